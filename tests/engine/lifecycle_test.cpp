/*
 * Checks the order in which a world calls the lifecycle methods of its components, and the rules
 * for activating, destroying, finding and re-parenting objects. Recorder components write the
 * steps they receive into a journal owned by the fixture. The tests act, compare the journal with
 * an exact sequence and clear it, so a comparison covers just what happened since the last clear.
 * The recorders hold a reference to the journal, so the world has to go before it does. The lookup
 * and re-parenting tests compare object addresses and positions instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

using Journal = std::vector<std::string>;

// Writes every lifecycle step it receives into a shared journal.
class Recorder : public Component {
  public:
    // The journal is kept by reference and must outlive the component, including its destruction,
    // since onDestroy writes too.
    Recorder(Journal& journal, std::string label) : m_journal(journal), m_label(std::move(label)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override {
        if (recordUpdates) note("update");
    }
    void lateUpdate() override {
        if (recordUpdates) note("late");
    }
    void fixedUpdate() override {
        if (recordUpdates && recordFixed) note("fixed");
    }
    void onDestroy() override { note("destroy"); }
    // Off silences update, lateUpdate and fixedUpdate together, so a test can step frames and
    // still journal just the one-time steps.
    bool recordUpdates = true;
    // Works only together with recordUpdates; off drops the physics steps alone and keeps update
    // and lateUpdate.
    bool recordFixed = true;

  private:
    // Entries read label, colon, step: the recorder "a1" waking writes "a1:awake".
    void note(const char* what) { m_journal.push_back(m_label + ":" + what); }
    Journal& m_journal;
    std::string m_label;
};

class LifecycleTest : public test::WorldTest {
  protected:
    // Members of this class are destroyed before those of the base. Left to the base, the world
    // would outlive the journal and the recorders' last entries would go into a dead vector.
    ~LifecycleTest() override { world.reset(); }  // the recorders write into the journal to the end
    Journal journal;
};

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStartThenStartsBeforeFirstUpdate) {
    world->scenes().add(0, {"scene", nullptr, [this](World& w, const auto&) {
                                GameObject& a = w.createObject("a");
                                a.addComponent<Recorder>(journal, "a1");
                                a.addComponent<Recorder>(journal, "a2");
                                GameObject& b = w.createObject("b", &a.transform());
                                b.addComponent<Recorder>(journal, "b1").recordUpdates = false;
                                GameObject& off = w.createObject("off");
                                // Deactivated before it gets its recorder; no "off" entry may turn
                                // up in any journal below.
                                off.setActive(false);
                                off.addComponent<Recorder>(journal, "off");
                                EXPECT_TRUE(journal.empty()) << "nothing wakes while building";
                            }});
    ASSERT_TRUE(world->loadScene(0));
    EXPECT_EQ(journal,
              (Journal{"a1:awake", "a1:enable", "a2:awake", "a2:enable", "b1:awake", "b1:enable"}));
    journal.clear();
    // The recorders had not started when the physics step ran, so this frame shows no "fixed"
    // entry. b1 still starts: its flag silences just the repeated steps.
    world->step(0.02f);  // exactly one physics step; starts come after it
    EXPECT_EQ(journal, (Journal{"a1:start", "a2:start", "b1:start", "a1:update", "a2:update",
                                "a1:late", "a2:late"}));
    journal.clear();
    // A step of the same length now shows the fixed updates too, ahead of the updates, because the
    // recorders have started.
    world->step(0.02f);
    EXPECT_EQ(journal,
              (Journal{"a1:fixed", "a2:fixed", "a1:update", "a2:update", "a1:late", "a2:late"}));
}

TEST_F(LifecycleTest, ActivationWakesComponentByComponentAndStartsNextFrame) {
    GameObject& o = world->createObject("o");
    o.setActive(false);
    auto& r1 = o.addComponent<Recorder>(journal, "r1");
    auto& r2 = o.addComponent<Recorder>(journal, "r2");
    r1.recordUpdates = r2.recordUpdates = false;
    // Disabled while the object is still inactive, so at this point r2 has neither woken nor been
    // enabled.
    r2.setEnabled(false);
    frames(2);
    EXPECT_TRUE(journal.empty()) << "inactive objects do not wake";

    o.setActive(true);
    EXPECT_EQ(journal, (Journal{"r1:awake", "r1:enable", "r2:awake"}))
        << "a disabled component wakes but is not enabled";
    journal.clear();
    // Only r1 starts: r2 is awake but disabled, and its start waits until it has been enabled.
    frames(1);
    EXPECT_EQ(journal, (Journal{"r1:start"}));
    journal.clear();

    r2.setEnabled(true);
    EXPECT_EQ(journal, (Journal{"r2:enable"}));
    journal.clear();
    // Both switches fall between two frames, yet each one is reported at once. r2 gets its disable
    // and enable even though it has not started.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(journal, (Journal{"r1:disable", "r2:disable", "r1:enable", "r2:enable"}))
        << "creation runs once only";
    journal.clear();
    // r1 started earlier and does not start again after the off and on; r2 gets the start it was
    // still owed.
    frames(1);
    EXPECT_EQ(journal, (Journal{"r2:start"}));
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndReactivationRestoresThem) {
    GameObject& parent = world->createObject("parent");
    GameObject& child = world->createObject("child", &parent.transform());
    child.addComponent<Recorder>(journal, "c").recordUpdates = false;
    // Drops the awake and enable entries written when the recorder was added to an active object.
    journal.clear();
    // Of the four switches that follow, the first and the last change whether the child is active
    // in the hierarchy. Clearing the child's own flag while its parent is off adds no second
    // disable, hence one "disable" and one "enable".
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    child.setActive(false);
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy()) << "the child's own flag still holds it back";
    child.setActive(true);
    EXPECT_EQ(journal, (Journal{"c:disable", "c:enable"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndRunsTheDisablingStep) {
    GameObject& o = world->createObject("o");
    GameObject& child = world->createObject("child", &o.transform());
    // Handles, not references, because the test looks at them after the objects have been
    // destroyed.
    Ref<Recorder> rec = &o.addComponent<Recorder>(journal, "o");
    Ref<Recorder> childRec = &child.addComponent<Recorder>(journal, "child");
    childRec->recordUpdates = false;
    rec->recordFixed = false;
    Ref<GameObject> handle = &o;
    // Gets the starts out of the way, so the frame under test shows updates and teardown alone.
    frames(1);
    journal.clear();

    // A component that destroys the object during its update: the rest of the frame still runs.
    class Killer : public Component {
      public:
        Ref<GameObject> victim;
        void update() override {
            // The handle turns empty once the victim is gone, so later updates of the killer do
            // nothing.
            if (victim) World::current().destroy(*victim);
        }
    };
    GameObject& k = world->createObject("killer");
    auto& killer = k.addComponent<Killer>();
    frames(1);  // starts the killer
    killer.victim = handle;
    journal.clear();
    // The killer was created after o, so o has updated before it is marked. Teardown goes in two
    // passes, parent first in both: o and child are disabled before either gets its destroy step.
    world->step(kFrame);
    EXPECT_EQ(journal, (Journal{"o:update", "o:late", "o:disable", "child:disable", "o:destroy",
                                "child:destroy"}));
    EXPECT_FALSE(handle) << "the handle is empty once the object is gone";
    EXPECT_FALSE(rec);
    EXPECT_FALSE(childRec);
    // The child was never marked itself; it goes with its parent.
    EXPECT_EQ(world->findByName("child"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject& o = world->createObject("o");
    Ref<Recorder> rec = &o.addComponent<Recorder>(journal, "r");
    rec->recordUpdates = false;
    frames(1);
    journal.clear();
    // Lookups stop finding the recorder at once. The handle is checked after the next frame, when
    // teardown has run.
    world->destroy(*rec);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr)
        << "a component marked for destruction is not found";
    frames(1);
    EXPECT_EQ(journal, (Journal{"r:disable", "r:destroy"}));
    EXPECT_FALSE(rec);
    EXPECT_TRUE(o.components().empty());
}

TEST_F(LifecycleTest, TemplateCopiesWakeInsideTheCallUnlessTheTemplateIsInactive) {
    ObjectTemplate active{"soldier", [this](GameObject& root) {
                              root.addComponent<Recorder>(journal, "root").recordUpdates = false;
                              GameObject& head = createObject("head", &root.transform());
                              head.setTag("Head");
                              head.addComponent<Recorder>(journal, "head").recordUpdates = false;
                          }};
    GameObject& parent = world->createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    // Position and rotation are meant in world space although a parent is given. With the parent
    // at (10, 0, 0), the copy reads back (1, 2, 3), so its local position has to be (-9, 2, 3);
    // yaw 90 makes it face +X.
    GameObject& copy =
        world->instantiate(active, {1, 2, 3}, fromEuler({0, 90, 0}), &parent.transform());
    // No frame has been stepped: everything woke before instantiate returned, the root ahead of
    // its child.
    EXPECT_EQ(journal, (Journal{"root:awake", "root:enable", "head:awake", "head:enable"}));
    EXPECT_EQ(copy.transform().parent(), &parent.transform());
    EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(1, 2, 3)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(copy.transform().forward(), Vec3(1, 0, 0)), 0.f, 1e-5f);
    EXPECT_EQ(world->findWithTag("Head"), &copy.transform().child(0).gameObject());

    journal.clear();
    ObjectTemplate inactive{"marker", [this](GameObject& root) {
                                // An inactive root keeps the finished copy asleep, so a caller can
                                // set it up before waking it.
                                root.setActive(false);
                                root.addComponent<Recorder>(journal, "marker");
                            }};
    GameObject& marker = world->instantiate(inactive);
    EXPECT_TRUE(journal.empty());
    marker.setActive(true);
    EXPECT_EQ(journal, (Journal{"marker:awake", "marker:enable"}));
}

TEST_F(LifecycleTest, LookupsFollowActivityAndHierarchy) {
    GameObject& root = world->createObject("root");
    GameObject& a = world->createObject("a", &root.transform());
    GameObject& b = world->createObject("b", &a.transform());
    // b's own flag stays on, but its parent makes it inactive in the hierarchy. The tag search
    // therefore passes over b and gives c, though b was created earlier.
    a.setActive(false);
    b.addComponent<Recorder>(journal, "b");
    b.setTag("Enemy");
    GameObject& c = world->createObject("c");
    c.setTag("Enemy");

    EXPECT_EQ(world->findWithTag("Enemy"), &c) << "the first active object with the tag";
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    // Passing true includes inactive objects, which is the only way to reach b from here.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), b.getComponent<Recorder>());
    EXPECT_EQ(root.getComponentsInChildren<Recorder>(true).size(), 1u);
    root.addComponent<Recorder>(journal, "root");
    // The upward search begins at the object itself: b finds its own recorder, while a has none
    // and goes on to root.
    EXPECT_EQ(b.getComponentInParent<Recorder>(), b.getComponent<Recorder>());
    EXPECT_EQ(a.getComponentInParent<Recorder>(), root.getComponent<Recorder>());
    // Paths are followed by child name from root, and inactive objects do not block them; a
    // missing name gives null.
    EXPECT_EQ(root.transform().find("a/b"), &b.transform());
    EXPECT_EQ(root.transform().find("a/x"), nullptr);
    a.setActive(true);
    EXPECT_EQ(world->findWithTag("Enemy"), &b) << "creation order decides between active ones";
}

// "First" is the earliest created, whatever was destroyed before: a new object takes the handle
// slot an older one freed, and the last object takes the freed place in the world's list.
TEST_F(LifecycleTest, TheFirstFoundIsTheEarliestCreatedAfterObjectsWereDestroyed) {
    GameObject& first = world->createObject("first");
    GameObject& spare = world->createObject("spare");
    GameObject& older = world->createObject("older");
    older.setTag("Enemy");
    // Destroyed at once, not at the end of the frame, so the next object created can take the
    // freed slot.
    world->destroyImmediate(spare);
    GameObject& newer = world->createObject("newer");
    newer.setTag("Enemy");
    ASSERT_LT(newer.handleIndex(), older.handleIndex()) << "the new object took a freed slot";
    EXPECT_EQ(world->findWithTag("Enemy"), &older);
    first.setTag("Enemy");
    EXPECT_EQ(world->findWithTag("Enemy"), &first) << "tagged last, created first";
    // The full list follows creation order too. Slot order would put newer before older, and
    // tagging order would put first at the end.
    EXPECT_EQ(world->findAllWithTag("Enemy"), (std::vector<GameObject*>{&first, &older, &newer}));

    GameObject& gap = world->createObject("gap");
    GameObject& sentry = world->createObject("Sentry");
    GameObject& relief = world->createObject("Sentry");
    world->destroyImmediate(gap);  // the relief takes its place in the list, before the sentry
    EXPECT_EQ(world->findByName("Sentry"), &sentry);
    // Lookup by name skips inactive objects, so the later sentry is found instead.
    sentry.setActive(false);
    EXPECT_EQ(world->findByName("Sentry"), &relief);
}

TEST_F(LifecycleTest, ReparentingKeepsOrReplacesTheWorldPose) {
    GameObject& p = world->createObject("p");
    p.transform().setPosition({5, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    // Offset, turn and scale together make a mistake in any part of the conversion show in the
    // numbers below.
    p.transform().setLocalScale(Vec3(2.f));
    GameObject& o = world->createObject("o");
    o.transform().setPosition({1, 1, 1});

    // Keeping the world pose means new local values: under a parent scaled by 2 the local scale
    // must become 0.5 for the world scale to stay 1.
    o.transform().setParent(&p.transform(), true);
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(1, 1, 1)), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(o.transform().lossyScale(), Vec3(1.f)), 0.f, 1e-5f);

    // Leaving the parent with the pose kept makes the local values equal the world ones, so the
    // next call starts from local (1, 1, 1).
    o.transform().setParent(nullptr, true);
    // The local (1, 1, 1) is now read in p's space: scaled to (2, 2, 2), turned to (2, 2, -2) and
    // moved by p to (7, 2, -2).
    o.transform().setParent(&p.transform(), false);
    EXPECT_NEAR(glm::distance(o.transform().localPosition(), Vec3(1, 1, 1)), 0.f, 1e-5f);
    // Yaw 90 turns local +Z onto world +X; the scale doubles the offset.
    EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(5 + 2, 2, -2)), 0.f, 1e-4f);
    EXPECT_EQ(world->roots().size(), 1u);
}

}  // namespace
}  // namespace lw
