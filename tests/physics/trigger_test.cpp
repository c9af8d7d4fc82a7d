/*
 * Checks when trigger contacts are reported, to whom and how often. The fixture puts a still
 * trigger volume at the origin and makes movers of several kinds; ContactRecorder components log
 * "enter:" or "exit:" with the other side's tag, and seconds() runs the simulation between
 * changes. The tests then end contacts in different ways, by moving away, deactivating,
 * destroying, disabling a collider or changing scene, and compare the logs and the physics world's
 * counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics_world.h"
#include "tests/physics/contact_recorder.h"
#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using test::ContactRecorder;

// KinematicSolid and KinematicTrigger differ only in the collider's trigger flag; StaticSolid is a
// collider with no Rigidbody.
enum class Mover { KinematicSolid, KinematicTrigger, Dynamic, StaticSolid };

// The helpers return references to objects the world owns, so a reference is no longer usable once
// its object has been destroyed.
class TriggerTest : public test::WorldTest {
  protected:
    // A still trigger volume at the origin.
    GameObject& volume(const std::string& tag, Vec3 size = Vec3(2.f)) {
        GameObject& g = world->createObject("volume");
        g.setTag(tag);
        g.addComponent<BoxCollider>(size).setTrigger(true);
        return g;
    }

    GameObject& mover(Mover kind, const std::string& tag, Vec3 at) {
        GameObject& g = world->createObject("mover");
        g.setTag(tag);
        g.transform().setPosition(at);
        auto& sphere = g.addComponent<SphereCollider>(0.3f);
        if (kind == Mover::KinematicTrigger) sphere.setTrigger(true);
        if (kind != Mover::StaticSolid) {
            auto& rb = g.addComponent<Rigidbody>();
            rb.setIsKinematic(kind != Mover::Dynamic);
            // Without this a dynamic mover would fall about 1.2 m in the half second it is meant
            // to stay inside, and carry its speed into the next pass.
            rb.setUseGravity(false);
        }
        return g;
    }
};

struct PassCase {
    const char* name;
    Mover mover;
    const char* moverTag;
    const char* volumeTag;
    bool reports;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

// The contacts of the game: a zombie's hand striking the gate, an escaping prisoner's trigger
// reaching the escape point, a body flying through a volume. Static against static never meets.
const PassCase kPassCases[] = {
    {"HandIntoGate", Mover::KinematicSolid, "Hand", "Gate", true},
    {"EnemyTriggerIntoEscapePoint", Mover::KinematicTrigger, "Enemy", "Untagged", true},
    {"FlyingPlayerBody", Mover::Dynamic, "Player", "Gate", true},
    {"StaticThroughStaticTrigger", Mover::StaticSolid, "Player", "Gate", false},
};

// Combines the fixture's helpers with a table parameter, leaving TriggerTest itself usable by the
// plain TEST_F cases.
class TriggerPass : public TriggerTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPass, EachEntryIsReportedOnceToBothSidesAndEachExitOnce) {
    const PassCase& c = GetParam();
    GameObject& v = volume(c.volumeTag);
    auto& volumeLog = v.addComponent<ContactRecorder>();
    // Starts well outside, so that the first move inside is an entry like the later ones.
    GameObject& m = mover(c.mover, c.moverTag, Vec3(5.f, 0.f, 0.f));
    auto& moverLog = m.addComponent<ContactRecorder>();

    for (int pass = 0; pass < 3; ++pass) {
        m.transform().setPosition(Vec3(0.5f, 0.f, 0.f));  // inside
        seconds(0.5f);                                    // staying inside reports nothing more
        // Each pass ends outside and is given time to be noticed, so entries and exits pair up:
        // three passes give three of each.
        m.transform().setPosition(Vec3(5.f, 0.f, 0.f));
        seconds(0.2f);
    }
    const int expected = c.reports ? 3 : 0;
    EXPECT_EQ(volumeLog.count(std::string("enter:") + c.moverTag), expected);
    EXPECT_EQ(volumeLog.count(std::string("exit:") + c.moverTag), expected);
    EXPECT_EQ(moverLog.count(std::string("enter:") + c.volumeTag), expected);
    EXPECT_EQ(moverLog.count(std::string("exit:") + c.volumeTag), expected);
    // The counts above look only for the expected text. The total, 6 for a reporting pair and 0
    // otherwise, also catches reports with another tag or of another kind.
    EXPECT_EQ(volumeLog.log.size(), static_cast<std::size_t>(2 * expected)) << "no stray reports";
}

INSTANTIATE_TEST_SUITE_P(Contacts, TriggerPass, ::testing::ValuesIn(kPassCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerTest, AMovingKinematicBodyEntersWithinTheStepItArrives) {
    GameObject& gate = volume("Gate");
    auto& gateLog = gate.addComponent<ContactRecorder>();
    GameObject& hand = mover(Mover::KinematicSolid, "Hand", Vec3(0.f, 0.f, -3.f));
    // Sweep the hand through the gate a little each physics step, as an animated strike does.
    struct Sweep : Component {
        // Runs once per physics step and moves the hand 0.1, so a crossing from -3 to 3 takes
        // about 60 steps. The direction turns after an end is passed.
        void fixedUpdate() override {
            Vec3 p = transform().position();
            p.z += 0.1f * direction;
            if (p.z > 3.f || p.z < -3.f) direction = -direction;
            transform().setPosition(p);
        }
        float direction = 1.f;
    };
    hand.addComponent<Sweep>();
    seconds(2.5f);  // 125 steps: there and back twice
    // In 125 steps the hand crosses the gate once each way and ends near z = -3, outside again, so
    // both entries have their exits.
    EXPECT_EQ(gateLog.count("enter:Hand"), 2);
    EXPECT_EQ(gateLog.count("exit:Hand"), 2);
}

TEST_F(TriggerTest, TwoDimensionalTriggersOnlyMeetTwoDimensionalColliders) {
    GameObject& pointer = volume("Untagged", Vec3(0.5f));
    // The flag is set before any time runs, so no step sees the pointer as a 3D trigger.
    pointer.getComponent<Collider>()->setIs2D(true);
    auto& log = pointer.addComponent<ContactRecorder>();
    GameObject& peg3d = mover(Mover::KinematicSolid, "Enemy", Vec3(0.f));
    GameObject& peg2d = mover(Mover::KinematicSolid, "Hand", Vec3(0.f));
    peg2d.getComponent<Collider>()->setIs2D(true);
    seconds(0.2f);
    // Both pegs sit on the pointer. Comparing the whole log shows that the 2D one was reported
    // once and the 3D one not at all.
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Hand"}));
    (void)peg3d;
}

TEST_F(TriggerTest, DestroyingOrDeactivatingOneSideMidContactReportsTheExitToTheOther) {
    GameObject& gate = volume("Gate");
    auto& gateLog = gate.addComponent<ContactRecorder>();
    GameObject& hand = mover(Mover::KinematicSolid, "Hand", Vec3(0.f));
    seconds(0.1f);
    ASSERT_EQ(gateLog.log, (std::vector<std::string>{"enter:Hand"}));

    hand.setActive(false);
    // Checked before any time runs: the exit must be delivered within setActive() itself, not at
    // the next step.
    EXPECT_EQ(gateLog.count("exit:Hand"), 1) << "reported as the hand leaves the simulation";
    seconds(0.1f);
    hand.setActive(true);
    seconds(0.1f);
    EXPECT_EQ(gateLog.count("enter:Hand"), 2) << "coming back is a new entry";

    // Here time passes before the check, so the exit may come later than the call. The hand must
    // not be used after this line.
    world->destroy(hand);
    seconds(0.2f);
    EXPECT_EQ(gateLog.count("exit:Hand"), 2);
    // Two entries and two exits: leaving by deactivation and leaving by destruction each give one
    // exit, with no repeats.
    EXPECT_EQ(gateLog.log.size(), 4u);
    EXPECT_EQ(world->system<PhysicsWorld>().stats().touchingPairs, 0);
}

TEST_F(TriggerTest, DestroyingTheTriggerWhileABodyIsInsideTellsTheBody) {
    GameObject& gate = volume("Gate");
    GameObject& hand = mover(Mover::KinematicSolid, "Hand", Vec3(0.f));
    // The log has to be on the hand, the side that survives; one on the gate would go with it.
    auto& handLog = hand.addComponent<ContactRecorder>();
    seconds(0.1f);
    world->destroy(gate);
    seconds(0.2f);
    EXPECT_EQ(handLog.log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
}

TEST_F(TriggerTest, AHandlerThatDestroysWhatEnteredDoesNotCrashAndTheExitFollows) {
    // The escape point removes the prisoner that reaches it.
    struct EscapePoint : Component {
        // Destroys the other object in the middle of the report about it, while the recorder on
        // the same point still has to get that entry and later the exit.
        void onTriggerEnter(Collider& other) override {
            if (other.gameObject().compareTag("Enemy"))
                World::current().destroy(other.gameObject());
            ++entries;
        }
        int entries = 0;
    };
    GameObject& point = volume("Untagged");
    auto& escape = point.addComponent<EscapePoint>();
    auto& log = point.addComponent<ContactRecorder>();
    // Held as a Ref because it can be tested after the object is gone, which a plain reference
    // can't.
    Ref<GameObject> prisoner = mover(Mover::KinematicTrigger, "Enemy", Vec3(0.f));
    seconds(0.3f);
    EXPECT_FALSE(prisoner);
    // The prisoner stays on the point until it is removed, and must not be reported as entering
    // again meanwhile.
    EXPECT_EQ(escape.entries, 1);
    EXPECT_EQ(log.log, (std::vector<std::string>{"enter:Enemy", "exit:Enemy"}));
}

TEST_F(TriggerTest, DisablingTheColliderComponentAloneReportsToBothSides) {
    GameObject& gate = volume("Gate");
    auto& gateLog = gate.addComponent<ContactRecorder>();
    GameObject& hand = mover(Mover::KinematicSolid, "Hand", Vec3(0.f));
    auto& handLog = hand.addComponent<ContactRecorder>();
    seconds(0.1f);
    // The object and its Rigidbody stay active. No time runs before the checks, so both sides must
    // hear the exit during this call.
    hand.getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(gateLog.log, (std::vector<std::string>{"enter:Hand", "exit:Hand"}));
    EXPECT_EQ(handLog.log, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
}

// Global because the component that counts is destroyed with its scene, and the test reads the
// number afterwards.
int g_exitsHeard = 0;
struct ExitCounter : Component {
    void onTriggerExit(Collider&) override { ++g_exitsHeard; }
};

TEST_F(TriggerTest, ASceneChangeEndsContactsSilently) {
    // The counter outlives a test, so a repeated run in the same process has to start from zero.
    g_exitsHeard = 0;
    world->scenes().add(0, {"a", nullptr, [](World& w, const auto&) {
                                GameObject& g = w.createObject("gate");
                                g.addComponent<BoxCollider>(Vec3(2.f)).setTrigger(true);
                                // The gate goes first: the hand would hear its exit.
                                GameObject& h = w.createObject("hand");
                                h.addComponent<ExitCounter>();
                                h.addComponent<SphereCollider>(0.3f);
                                h.addComponent<Rigidbody>().setIsKinematic(true);
                            }});
    world->scenes().add(1, {"b", nullptr, [](World&, const auto&) {}});
    ASSERT_TRUE(world->loadScene(0));
    seconds(0.1f);
    // Proves that a contact was open before the change; without it, the silence checked below
    // would mean nothing.
    EXPECT_EQ(world->system<PhysicsWorld>().stats().touchingPairs, 1);
    ASSERT_TRUE(world->loadScene(1));
    seconds(0.1f);
    // Silent doesn't mean forgotten: the pair and both colliders must be gone from the physics
    // world, though no exit was heard.
    EXPECT_EQ(world->system<PhysicsWorld>().stats().touchingPairs, 0);
    EXPECT_EQ(world->system<PhysicsWorld>().stats().ownColliders, 0);
    EXPECT_EQ(g_exitsHeard, 0);
}

}  // namespace
}  // namespace lw
