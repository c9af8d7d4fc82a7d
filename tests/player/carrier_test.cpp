// A rig riding on something that moves and turns (the gunship's helicopter): the view turns with
// what carries it, look input, smoothing and pitch limits stay relative to it, and a shot goes
// where the crosshair was when Fire was pressed.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/collider.h"
#include "tests/player/player_scene.h"

namespace lw::test {
namespace {

// Moves and turns its object at a steady rate in its per-frame step, like a path follower.
class Carrier : public Component {
  public:
    Vec3 velocity{0.f};     // m/s, world
    float yawRate = 0.f;    // degrees per second about its own up axis
    float pitchRate = 0.f;  // degrees per second about its own right axis

  protected:
    void update() override {
        const float dt = Time::deltaTime();
        transform().setPosition(transform().position() + velocity * dt);
        transform().rotate(kUp, yawRate * dt);
        transform().rotate(kRight, pitchRate * dt);
    }
};

// Where a ray first meets a plane, or nothing when it runs along it or away from it.
std::optional<Vec3> rayOnPlane(Vec3 from, Vec3 direction, Vec3 planePoint, Vec3 normal) {
    const float along = glm::dot(direction, normal);
    if (std::abs(along) < 1e-6f) return std::nullopt;
    const float t = glm::dot(planePoint - from, normal) / along;
    if (t <= 0.f) return std::nullopt;
    return from + direction * t;
}

class CarrierTest : public PlayerTest {
  protected:
    // Starts the mission with the selected rig on a carrier made before the rig wakes, so that
    // the carrier steps before the weapon in each frame (as the helicopter does), unless
    // `carrierStepsLast`, which puts the rig's steps first.
    void startOnCarrier(bool carrierStepsLast = false, Vec3 carrierAt = Vec3(0.f),
                        Quat carrierRotation = identityRotation()) {
        startMission(
            {.configure = [this, carrierAt, carrierRotation](PlayerWeaponController& controller) {
                GameObject& rig = controller.gameObject();
                GameObject& carrierObject = rig.world()->createObject("Carrier");
                carrierObject.transform().setPositionAndRotation(carrierAt, carrierRotation);
                rig.transform().setParent(&carrierObject.transform(), false);
                carrier = &carrierObject.addComponent<Carrier>();
            }});
        if (carrierStepsLast) {
            // Enabled again, the carrier steps after the rig's components.
            carrier->setEnabled(false);
            carrier->setEnabled(true);
        }
    }

    void drag(float x, float y, int settleFrames = 30) {
        input().feedAxis(Input::kMouseX, x);
        input().feedAxis(Input::kMouseY, y);
        frames(1 + settleFrames);
    }

    // The camera's forward in the carrier's frame, as yaw (right positive) and pitch (down
    // positive) in degrees.
    Vec2 viewOnCarrier() const {
        const Vec3 f =
            glm::inverse(carrier->transform().rotation()) * aimCamera().transform().forward();
        return {glm::degrees(std::atan2(f.x, f.z)),
                glm::degrees(std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)))};
    }

    Carrier* carrier = nullptr;
};

TEST_F(CarrierTest, TheViewTurnsWithItsCarrierAndLookInputStaysRelative) {
    struct Case {
        const char* name;
        Vec3 carrierEuler;  // pitch, yaw, roll of the carrier, degrees
    };
    const Case cases[] = {
        {"level, turned right", {0.f, 30.f, 0.f}},
        {"turned round", {0.f, 180.f, 0.f}},
        {"turned left and nose down", {12.f, -90.f, 0.f}},
        {"banked", {0.f, 45.f, 20.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnCarrier();
        drag(50.f, 20.f);  // 15 degrees right, 6 up
        ASSERT_NEAR(look().yaw(), 15.f, 1e-3f);
        ASSERT_NEAR(look().pitch(), -6.f, 1e-3f);

        // The carrier turns between two frames: the view goes with it in that very frame, the
        // smoothing is only for the look input, which has not changed.
        carrier->transform().setRotation(fromEuler(c.carrierEuler));
        frames(1);
        EXPECT_NEAR(look().yaw(), 15.f, 1e-3f);
        EXPECT_NEAR(look().pitch(), -6.f, 1e-3f);
        const Vec2 seen = viewOnCarrier();
        EXPECT_NEAR(seen.x, 15.f, 0.01f);
        EXPECT_NEAR(seen.y, -6.f, 0.01f);

        // Further look input turns the view from there, by the same amounts.
        drag(-100.f, 0.f);
        EXPECT_NEAR(viewOnCarrier().x, -15.f, 0.01f);
    }
}

TEST_F(CarrierTest, PitchIsLimitedAgainstTheCarrierNotTheWorld) {
    // The carrier pitches nose up by 30 degrees; a hard look down stops 80 degrees below its deck.
    startOnCarrier(false, Vec3(0.f, 40.f, 0.f));
    carrier->transform().setRotation(angleAxis(-30.f, kRight));
    drag(0.f, -1000.f, 60);
    EXPECT_FLOAT_EQ(look().targetPitch(), 80.f);
    EXPECT_NEAR(viewOnCarrier().y, 80.f, 0.01f);
    const Vec3 f = aimCamera().transform().forward();
    EXPECT_NEAR(glm::degrees(std::asin(-f.y)), 50.f, 0.05f) << "80 below the deck, 50 below level";
}

TEST_F(CarrierTest, ASteadyTurnOfTheCarrierIsNotSmoothed) {
    // Turning at 90 degrees a second, the view keeps its place on the carrier every frame.
    startOnCarrier();
    drag(30.f, 0.f);
    carrier->yawRate = 90.f;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        ASSERT_NEAR(viewOnCarrier().x, 9.f, 0.01f) << "frame " << i;
    }
}

// The shot from a moving carrier: the crosshair is put on a still target with look input, and
// the bullet must strike where the crosshair was in the last frame shown before Fire.
TEST_F(CarrierTest, TheShotGoesWhereTheCrosshairWasWhileTheCarrierMoves) {
    struct Case {
        const char* name;
        Vec3 velocity;
        float yawRate;
        bool carrierStepsLast;
    };
    const Case cases[] = {
        {"still", Vec3(0.f), 0.f, false},
        {"7 m/s across the line of fire", {7.f, 0.f, 0.f}, 0.f, false},
        {"12 m/s, climbing, turning", {-9.f, 2.f, 7.5f}, 8.f, false},
        {"turning on the spot", Vec3(0.f), -15.f, false},
        {"12 m/s, turning, the carrier stepping after the rig", {-9.f, 2.f, 7.5f}, 8.f, true},
    };
    constexpr float kRange = 180.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOnCarrier(c.carrierStepsLast, Vec3(0.f, 35.f, 0.f));
        ballistics::CatalogSettings air = scene.bulletTime->environment();
        air.zeroRange = kRange;  // the bullet crosses the line of sight at the target
        scene.bulletTime->setEnvironment(air);
        carrier->velocity = c.velocity;
        carrier->yawRate = c.yawRate;
        drag(40.f, -10.f);  // 12 degrees right, 3 down
        frames(10);

        // The crosshair, as the last frame showed it, on a still target standing across it.
        const Transform& eye = aimCamera().transform();
        const Vec3 from = eye.position(), along = eye.forward();
        GameObject& target = wallAhead(kRange, Vec3(6.f, 6.f, 0.5f));
        const Vec3 face = target.transform().position() - along * 0.25f;
        const std::optional<Vec3> crosshair = rayOnPlane(from, along, face, -along);
        ASSERT_TRUE(crosshair);

        press("Fire");
        for (int i = 0; i < 120 && hits.empty(); ++i) frames(1);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].hitTransform, &target.transform());
        EXPECT_LT(glm::distance(hits[0].point, *crosshair), 0.005f)
            << "struck " << glm::distance(hits[0].point, *crosshair) << " m from the crosshair";
    }
}

}  // namespace
}  // namespace lw::test
