// Bullet time: which shots get it, what runs in which order, and what is put back afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ballistics/dynamic_scope.h"
#include "tests/ballistics-game/ballistics_scene.h"

namespace lw::test {
namespace {

// Adds to the range a rig with a zoomed-in scope camera and a hidden bullet model, the two things
// a bullet time shot takes over and must give back. The handlers note each start and end in order,
// along with the time scale at that moment, because the scale changes around the events and could
// not be recovered afterwards.
class BulletTimeTest : public RangeTest {
  protected:
    BulletTimeTest() {
        rig = &world->createObject("rig");
        rig->transform().setPosition(Vec3(0.f, kEyeHeight, 0.f));
        GameObject& cameraObject = world->createObject("scope camera", &rig->transform());
        cameraObject.transform().setLocalPosition(Vec3(0.f, 0.1f, 0.f));
        camera = &cameraObject.addComponent<Camera>();
        camera->setFieldOfView(5.f);  // zoomed in
        // The shown path starts at this transform and not at the muzzle: the camera sits at height
        // 1.6, the muzzle at 1.5.
        service->setFireTransform(&cameraObject.transform());

        GameObject& modelObject = world->createObject("bullet model", &rig->transform());
        // An offset different from zero on each axis, so a model put back at the rig's origin
        // would be noticed.
        modelObject.transform().setLocalPosition(Vec3(0.2f, -0.1f, 0.5f));
        modelObject.setActive(false);
        bulletModel = &modelObject.transform();

        m_started = BulletTimeSystem::OnBulletTimeStarted.subscribe(
            [this](Transform* bullet, Transform* target, const std::vector<Vec3>& path,
                   float distance) {
                events.push_back("started");
                started.push_back({bullet, target, path, distance, world->timeScale()});
            });
        m_ended = BulletTimeSystem::OnBulletTimeEnded.subscribe([this] {
            events.push_back("ended");
            endedAtScale = world->timeScale();
        });
    }
    // The events are static and the handlers capture `this`, so a handler left subscribed would be
    // called on a destroyed fixture by a later test.
    ~BulletTimeTest() override {
        BulletTimeSystem::OnBulletTimeStarted.unsubscribe(m_started);
        BulletTimeSystem::OnBulletTimeEnded.unsubscribe(m_ended);
    }

    bool shoot() { return fire(match308(ballistics::DragModel::G7), bulletModel); }

    // Frames until bullet time is over (or `limit` seconds of real time).
    void untilOver(float limit = 30.f) {
        // Counts frames, 60 to the second, because game time crawls during slow motion. The
        // default of 30 s allows 1800 frames, after which the loop gives up instead of hanging.
        for (int i = 0; i < static_cast<int>(limit * 60.f) && service->isBulletTimeRunning(); ++i)
            frames(1);
    }

    struct Started {
        Transform* bullet;
        Transform* target;
        std::vector<Vec3> path;
        float distance;
        float timeScale;
    };

    GameObject* rig = nullptr;
    Camera* camera = nullptr;
    Transform* bulletModel = nullptr;
    std::vector<std::string> events;
    std::vector<Started> started;
    // Negative until the end event has fired, so a missing event cannot pass for a restored scale.
    float endedAtScale = -1.f;

  private:
    int m_started = 0;
    int m_ended = 0;
};

TEST_F(BulletTimeTest, RunsOnlyWithTheSwitchOnAndAnActiveTargetOnThePredictedPath) {
    // OnPart puts the target component on the object that has the collider. OnRoot puts it on the
    // parent, where the service must find it although the bullet meets the child.
    enum class Target { None, OnPart, OnRoot };
    struct Case {
        const char* name;
        bool enabled;
        Target target;
        bool active;
        bool wallInFront;
        bool expected;
    };
    const Case cases[] = {
        {"switch off", false, Target::OnPart, true, false, false},
        {"target inactive", true, Target::OnPart, false, false, false},
        {"no target", true, Target::None, true, false, false},
        {"all on", true, Target::OnPart, true, false, true},
        {"target on the character's root", true, Target::OnRoot, true, false, true},
        {"target behind a wall", true, Target::OnPart, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& part = bodyPart(std::string("enemy ") + c.name, 300.f);
        GameObject* wallObject =
            c.wallInFront ? &wall("wall", 150.f, Vec3(10.f, 10.f, 1.f)) : nullptr;
        if (c.target != Target::None) {
            GameObject& holder =
                c.target == Target::OnPart ? part : part.transform().parent()->gameObject();
            holder.addComponent<BulletTimeTarget>().SetActivation(c.active);
        }
        // Set on each pass because the cases share one service.
        service->bulletTimeEnabled = c.enabled;
        started.clear();
        hits.clear();

        shoot();
        // Checked before a single frame has run: fire() itself predicts the path and decides
        // whether the shot is shown.
        EXPECT_EQ(service->isBulletTimeRunning(), c.expected);
        EXPECT_EQ(started.size(), c.expected ? 1u : 0u);
        EXPECT_FLOAT_EQ(world->timeScale(), c.expected ? service->bulletTimeScale : 1.f);
        // flyOut waits for the bullet to land and untilOver for the show to finish, which can last
        // beyond the impact.
        flyOut();
        untilOver();
        ASSERT_EQ(hits.size(), 1u);  // every shot lands exactly once, shown or not
        // The wall at 150 stands in front of the part at 300 and takes the hit, which is also why
        // that case gets no bullet time.
        EXPECT_EQ(hits[0].hitTransform, wallObject ? &wallObject->transform() : &part.transform());
        EXPECT_EQ(hits[0].bulletTime, c.expected);
        EXPECT_FLOAT_EQ(world->timeScale(), 1.f);

        // Removed at once, and from the root down, so nothing of this case is left in the path of
        // the next shot.
        world->destroyImmediate(part.transform().root().gameObject());
        if (wallObject) world->destroyImmediate(*wallObject);
    }
}

TEST_F(BulletTimeTest, HooksThenTheStartedEventThenTheSlowMotion) {
    GameObject& part = bodyPart("enemy", 300.f);
    // A newly added target is active by default; nothing here switches it on.
    part.addComponent<BulletTimeTarget>();
    service->EnableBulletTime();
    EXPECT_TRUE(service->IsBulletTimeEnabled());
    // Not the usual 1, so a service that restored a fixed scale of 1 would fail at the end.
    world->setTimeScale(0.7f);
    std::vector<float> hookScales;
    service->beforeBulletTime.subscribe([&] {
        events.push_back("hide HUD");
        hookScales.push_back(world->timeScale());
    });
    service->beforeBulletTime.subscribe([&] { events.push_back("hide indicators"); });
    // Taken before the shot, because bullet time moves the camera.
    const Vec3 aimedFrom = camera->transform().position();

    shoot();
    EXPECT_EQ(events, (std::vector<std::string>{"hide HUD", "hide indicators", "started"}));
    // The hooks still see the game's own scale, so the slow motion may not begin before they have
    // run.
    EXPECT_EQ(hookScales, (std::vector<float>{0.7f}));
    ASSERT_EQ(started.size(), 1u);
    const Started& s = started[0];
    EXPECT_FLOAT_EQ(s.timeScale, 0.7f);  // the slow motion comes after the event
    EXPECT_FLOAT_EQ(world->timeScale(), service->bulletTimeScale);
    EXPECT_EQ(s.bullet, bulletModel);
    EXPECT_EQ(s.target, &part.transform());
    ASSERT_GE(s.path.size(), 3u);
    EXPECT_NEAR(glm::distance(s.path.front(), aimedFrom), 0.f, 1e-4f);
    // The path ends on the part's near face at 300, not at its centre, which lies at 300.2.
    EXPECT_NEAR(s.path.back().z, 300.f, 1e-3f);
    EXPECT_NEAR(s.distance, 300.f, 0.5f);

    untilOver();
    EXPECT_EQ(events.back(), "ended");
    // The scale was noted inside the end handler, so it has to be restored before that event
    // fires.
    EXPECT_FLOAT_EQ(endedAtScale, 0.7f);  // exactly what it was
    EXPECT_EQ(world->timeScale(), 0.7f);
}

TEST_F(BulletTimeTest, TheCameraFollowsTheBulletAndEverythingIsPutBack) {
    bodyPart("enemy", 300.f).addComponent<BulletTimeTarget>();
    CameraBrain& brain = camera->gameObject().addComponent<CameraBrain>();
    service->EnableBulletTime();
    const Vec3 cameraLocal = camera->transform().localPosition();
    const Quat cameraRotation = camera->transform().localRotation();

    shoot();
    ASSERT_TRUE(service->isBulletTimeRunning());
    EXPECT_FALSE(brain.enabled());
    EXPECT_TRUE(bulletModel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), service->bulletCameraFieldOfView);

    // The chase moves smoothly downrange, the camera behind the bullet, looking at it.
    float lastZ = -1.f;
    int moves = 0;
    for (int i = 0; i < 120 && service->isBulletTimeRunning(); ++i) {
        frames(1);
        const Vec3 bullet = bulletModel->position();
        const Vec3 eye = camera->transform().position();
        EXPECT_LT(eye.z, bullet.z);
        // A dot product above 0.999 keeps the bullet within about 2.6 degrees of the centre of the
        // view.
        EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(bullet - eye)), 0.999f);
        EXPECT_GE(bullet.z, lastZ);
        // Standing still for a frame is allowed, moving back is not. With more than 100 moves
        // required in 120 frames, at most 19 may show no progress.
        if (bullet.z > lastZ) ++moves;
        lastZ = bullet.z;
    }
    EXPECT_GT(moves, 100);  // between physics steps too, not only at them

    untilOver();
    EXPECT_TRUE(brain.enabled());
    EXPECT_FALSE(bulletModel->gameObject().activeSelf());
    // Compared exactly, so the saved local values have to be written back as they were; working
    // them out again from world positions could be off by rounding.
    EXPECT_EQ(bulletModel->localPosition(), Vec3(0.2f, -0.1f, 0.5f));
    EXPECT_EQ(camera->transform().localPosition(), cameraLocal);
    EXPECT_EQ(camera->transform().localRotation(), cameraRotation);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 5.f);
}

// The shot saves a field of view of 5 and shows its own meanwhile. When the impact handler sets
// 60, the service must see that the value is no longer its own and leave it, instead of writing 5
// back.
TEST_F(BulletTimeTest, AFieldOfViewTheGameSetsDuringTheShotIsKept) {
    bodyPart("enemy", 300.f).addComponent<BulletTimeTarget>();
    service->EnableBulletTime();
    // The mode's win: the last kill resets the zoom while the shot is still being shown.
    const int id = BulletTimeSystem::OnAnyHit.subscribe(
        [&](const HitRecord&) { camera->setFieldOfView(60.f); });
    shoot();
    untilOver();
    BulletTimeSystem::OnAnyHit.unsubscribe(id);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.f);
}

// Whatever the game does with the time scale during the shot, it gets what it last asked for.
TEST_F(BulletTimeTest, TheTimeScaleAfterwardsIsWhatTheGameLastAskedFor) {
    // Flight changes the scale while the bullet is still under way, Hold after the impact while
    // the show is still running.
    enum class When { Flight, Hold };
    struct Case {
        const char* name;
        When when;
        // Zero is a real value here, a pause, so a negative number stands for leaving the scale
        // alone.
        float set;     // what the game sets meanwhile
        float resume;  // and later (negative: nothing)
        float expected;
    };
    const Case cases[] = {
        {"paused and resumed in flight", When::Flight, 0.f, 1.f, 1.f},
        {"paused and resumed on the impact", When::Hold, 0.f, 1.f, 1.f},
        {"another scale in flight", When::Flight, 0.5f, -1.f, 0.5f},
        {"nothing", When::Flight, -1.f, -1.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->setTimeScale(1.f);
        GameObject& part = bodyPart("enemy", 300.f);
        part.addComponent<BulletTimeTarget>();
        service->EnableBulletTime();
        hits.clear();
        shoot();
        ASSERT_TRUE(service->isBulletTimeRunning());
        if (c.when == When::Flight) {
            frames(30);
            // Makes sure that after 30 frames the bullet is still flying, or the case would test
            // the wrong phase.
            ASSERT_TRUE(hits.empty());
        } else {
            for (int i = 0; i < 3000 && hits.empty(); ++i) frames(1);
            ASSERT_EQ(hits.size(), 1u);
        }
        if (c.set >= 0.f) {
            world->setTimeScale(c.set);
            // One frame lets the service notice the new scale. It keeps a value such as 0.5 as the
            // one to restore later and goes back to slow motion, but leaves a zero in place.
            frames(1);
            if (c.set == 0.f) {
                // Paused: the shot waits, and the pause is not overridden.
                const Vec3 bullet = bulletModel->position();
                const std::size_t hitCount = hits.size();
                // Ten seconds' worth of frames: neither the flight nor the hold after the impact
                // may run on while the game is paused.
                frames(600);
                EXPECT_TRUE(service->isBulletTimeRunning());
                EXPECT_EQ(world->timeScale(), 0.f);
                EXPECT_EQ(bulletModel->position(), bullet);
                EXPECT_EQ(hits.size(), hitCount);
            } else {
                EXPECT_FLOAT_EQ(world->timeScale(), service->bulletTimeScale);
            }
        }
        if (c.resume >= 0.f) {
            world->setTimeScale(c.resume);
            frames(1);
            EXPECT_FLOAT_EQ(world->timeScale(), service->bulletTimeScale);  // slow motion again
        }
        untilOver();
        EXPECT_FALSE(service->isBulletTimeRunning());
        EXPECT_EQ(hits.size(), 1u);
        // In the third case the game set 0.5 in flight, slow motion took over again one frame
        // later, and 0.5 rather than the original 1 comes back at the end.
        EXPECT_FLOAT_EQ(world->timeScale(), c.expected);
        world->destroyImmediate(part.transform().root().gameObject());
    }
}

// The impact that ends the shot pauses the game (a result panel): the shot ends in that same
// frame, and the pause stands.
TEST_F(BulletTimeTest, APauseFromTheEndingImpactIsNotUndone) {
    bodyPart("enemy", 300.f).addComponent<BulletTimeTarget>();
    service->EnableBulletTime();
    // Without a hold the show ends in the frame of the impact, right after the handler below has
    // paused the game.
    service->impactHold = 0.f;
    const int id =
        BulletTimeSystem::OnAnyHit.subscribe([&](const HitRecord&) { world->setTimeScale(0.f); });
    shoot();
    // Stops at the frame that brings the hit and runs no further one, so the checks below see the
    // state that very frame left behind.
    for (int i = 0; i < 3000 && hits.empty(); ++i) frames(1);
    BulletTimeSystem::OnAnyHit.unsubscribe(id);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FALSE(service->isBulletTimeRunning());
    EXPECT_EQ(events.back(), "ended");
    // The scale before the shot was 1; writing that back would resume the game behind the pause.
    EXPECT_EQ(world->timeScale(), 0.f);
}

TEST_F(BulletTimeTest, SwitchingTheServiceOffEndsTheShowAndRestores) {
    bodyPart("enemy", 300.f).addComponent<BulletTimeTarget>();
    service->EnableBulletTime();
    shoot();
    frames(10);
    ASSERT_TRUE(service->isBulletTimeRunning());
    service->setEnabled(false);
    // No frame runs between disabling and these checks, so everything must be restored during
    // setEnabled itself.
    EXPECT_FALSE(service->isBulletTimeRunning());
    EXPECT_EQ(world->timeScale(), 1.f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 5.f);
    EXPECT_FALSE(bulletModel->gameObject().activeSelf());
}

TEST_F(BulletTimeTest, TheScopeIsNotDrawnOverTheBulletCamera) {
    bodyPart("enemy", 300.f).addComponent<BulletTimeTarget>();
    GameObject& scopeObject = world->createObject("scope");
    auto& scope = scopeObject.addComponent<DynamicScopeSystem>();
    scope.ShowScope(0.f, match308(ballistics::DragModel::G7));
    EXPECT_TRUE(scope.overlay().visible);
    service->EnableBulletTime();
    shoot();
    // Hidden as soon as the shot is fired, without a frame in between.
    EXPECT_FALSE(scope.overlay().visible);
    untilOver();
    // The overlay returns without another ShowScope call, so bullet time hides it without ending
    // the scope's own shown state.
    EXPECT_TRUE(scope.overlay().visible);
}

}  // namespace
}  // namespace lw::test
