// The world's kept lists of components by type answer what a walk of the whole scene from its
// roots finds, in the same order (and the first of them what a walk finds first), however the
// scene changed since the list was first asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

class Person : public Component {};
// Derives from Person, so a question for Person has to return hostages too. Lamp stands apart from
// both, so its list shows whether changes among people disturb another type.
class Hostage : public Person {};
class Lamp : public Component {};

class ObjectsOfTypeTest : public test::WorldTest {
  protected:
    // The reference answer, gathered afresh from the hierarchy on each call: the roots in the
    // world's order, and below each root the order getComponentsInChildren gives.
    template <class T>
    std::vector<T*> walked(bool includeInactive) {
        std::vector<T*> out;
        for (GameObject* root : world->roots()) {
            for (T* t : root->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
        }
        return out;
    }
    template <class T>
    void expectAsWalked(const std::string& after) {
        for (const bool inactive : {false, true}) {
            const std::vector<T*> all = walked<T>(inactive);
            EXPECT_EQ(world->findObjectsOfType<T>(inactive), all)
                << "after " << after << (inactive ? ", inactive ones too" : "");
            // With nothing to find the answer must be null, as for Lamp once the lamp post is
            // destroyed and before the second lamp is made.
            EXPECT_EQ(world->findObjectOfType<T>(inactive), all.empty() ? nullptr : all.front())
                << "the first, after " << after << (inactive ? ", inactive ones too" : "");
        }
    }
    // Asks for all three types each time, so every list has already been asked for when the next
    // change comes and has to follow it.
    void expectAllAsWalked(const std::string& after) {
        expectAsWalked<Person>(after);
        expectAsWalked<Hostage>(after);
        expectAsWalked<Lamp>(after);
    }

    // Dereferences the lookup unchecked, so the name must belong to an object still in the scene
    // when a change runs.
    GameObject& object(const std::string& name) { return *world->findByName(name); }
};

TEST_F(ObjectsOfTypeTest, AnswersAsAWalkOfTheSceneThroughEveryKindOfChange) {
    // A street: two houses with people inside, a lamp post, a square with a crowd.
    GameObject& houseA = world->createObject("house A");
    GameObject& houseB = world->createObject("house B");
    GameObject& lamp = world->createObject("lamp");
    lamp.addComponent<Lamp>();
    GameObject& square = world->createObject("square");
    for (int i = 0; i < 3; ++i) {
        GameObject& g = world->createObject("a" + std::to_string(i), &houseA.transform());
        // The hostage sits between two plain people, so the Person list must mix base and derived
        // in walk order (a0, a1, a2), not one kind after the other.
        if (i == 1) {
            g.addComponent<Hostage>();
        } else {
            g.addComponent<Person>();
        }
    }
    world->createObject("b0", &houseB.transform()).addComponent<Hostage>();
    GameObject& crowd = world->createObject("crowd", &square.transform());
    crowd.addComponent<Person>();  // on the parent, before its children in a walk
    for (int i = 0; i < 2; ++i)
        world->createObject("c" + std::to_string(i), &crowd.transform()).addComponent<Person>();
    frames(1);
    // Asked for the first time once the scene is there, then after each change.
    expectAllAsWalked("the scene was built");

    // One instantiate adds people at two depths: a Person on the copied root and a Hostage on a
    // child the builder creates under it.
    const ObjectTemplate family{"family", [](GameObject& root) {
                                    root.addComponent<Person>();
                                    GameObject& child =
                                        root.world()->createObject("child", &root.transform());
                                    child.addComponent<Hostage>();
                                }};
    struct Change {
        std::string what;
        std::function<void()> apply;
    };
    // The changes pile up on one scene, so their order matters: a2 must lose its component before
    // house A is destroyed with it, and no entry may use houseA or lamp after the one that
    // destroys it.
    const std::vector<Change> changes{
        {"a second component on one object, attached later",
         [&] { object("a0").addComponent<Hostage>(); }},
        {"a person put in the first house, before its others",
         [&] {
             GameObject& g = world->createObject("a-new");
             // The component arrives while the object is still a root; the two moves below then
             // change its place in the walk without adding anything.
             g.addComponent<Person>();
             g.transform().setParent(&houseA.transform(), false);
             g.transform().setSiblingIndex(0);
         }},
        {"the last of the first house moved to its front, no one new",
         [&] { object("a2").transform().setSiblingIndex(0); }},
        {"a family copied from its template into the square",
         [&] { world->instantiate(family, &square.transform()); }},
        {"a house shut (its people inactive)", [&] { houseA.setActive(false); }},
        {"the house opened again", [&] { houseA.setActive(true); }},
        {"one person inactive on their own", [&] { object("c0").setActive(false); }},
        {"the crowd moved out of the square to a root of its own",
         [&] { crowd.transform().setParent(nullptr); }},
        {"the crowd moved into the second house",
         [&] { crowd.transform().setParent(&houseB.transform()); }},
        {"a component marked for destruction, not yet gone",
         [&] { world->destroy(*object("a2").getComponent<Person>()); }},
        {"the end of the frame", [&] { frames(1); }},
        {"an object with people below it destroyed",
         [&] {
             world->destroy(houseA);
             frames(1);
         }},
        {"a component destroyed at once with its object", [&] { world->destroyImmediate(lamp); }},
        {"a lamp lit again", [&] { world->createObject("lamp 2").addComponent<Lamp>(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        expectAllAsWalked(c.what);
    }
    // Derived kinds come with their base's.
    EXPECT_GT(world->findObjectsOfType<Person>(true).size(),
              world->findObjectsOfType<Hostage>(true).size());
    // By now six people are left (the family's two, b0, crowd, c0 and c1), two of them hostages
    // (b0 and the family's child). Without this check the comparison above would also pass with no
    // hostages at all.
    EXPECT_FALSE(world->findObjectsOfType<Hostage>(true).empty());
}

TEST_F(ObjectsOfTypeTest, ASceneLoadLeavesOnlyWhatSurvivesIt) {
    SceneDefinition next;
    next.name = "next";
    next.build = [](World& w, const std::shared_ptr<void>&) {
        w.createObject("newcomer").addComponent<Person>();
    };
    world->scenes().add(0, next);
    GameObject& keeper = world->createObject("keeper");
    keeper.addComponent<Person>();
    world->dontDestroyOnLoad(keeper);
    world->createObject("passer-by").addComponent<Person>();
    // Asking here makes sure the list was in use before the load, so the answer after it has to
    // lose passer-by and gain newcomer.
    ASSERT_EQ(world->findObjectsOfType<Person>().size(), 2u);
    ASSERT_TRUE(world->loadScene(0));
    frames(1);
    std::vector<std::string> names;
    for (Person* p : world->findObjectsOfType<Person>()) names.push_back(p->name());
    // Only who is left matters here, so sorting makes the comparison independent of the order of
    // the roots.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keeper", "newcomer"}));
}

}  // namespace
}  // namespace lw
