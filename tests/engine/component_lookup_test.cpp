// Components found by type: by their own class, by a base and by a second base that sits part-way
// into the object, the same answer every time and for every object of a class.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/world_fixture.h"

namespace lw {
namespace {

struct Hittable {
    virtual ~Hittable() = default;
    virtual std::string hit() const = 0;
    int hits = 0;
};

struct Glowing {
    virtual ~Glowing() = default;
    float glow = 0.f;
};

class Part : public Component {
  public:
    int id = 0;
};

// Its Hittable and Glowing sit after the Component part: a cast to them moves the pointer.
class Armour : public Part, public Glowing, public Hittable {
  public:
    std::string hit() const override { return "armour " + std::to_string(id); }
};

class Target : public Component, public Hittable {
  public:
    std::string hit() const override { return "target"; }
};

class Plain : public Component {};

class ComponentLookupTest : public test::WorldTest {};

TEST_F(ComponentLookupTest, EveryKindOfBaseIsFoundOnEveryObjectOfAClass) {
    std::vector<Armour*> pieces;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
        GameObject& g = world->createObject("piece " + std::to_string(i));
        g.addComponent<Plain>();
        Armour& a = g.addComponent<Armour>();
        a.id = i;
        pieces.push_back(&a);
        objects.push_back(&g);
    }
    // Asked twice over, so that the second round is answered from what the first learnt.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            GameObject& g = *objects[static_cast<std::size_t>(i)];
            Armour* a = pieces[static_cast<std::size_t>(i)];
            EXPECT_EQ(g.getComponent<Armour>(), a);
            EXPECT_EQ(g.getComponent<Part>(), static_cast<Part*>(a));
            Hittable* h = g.getComponent<Hittable>();
            ASSERT_EQ(h, static_cast<Hittable*>(a)) << "round " << round;
            EXPECT_EQ(h->hit(), "armour " + std::to_string(i));
            Glowing* glow = g.getComponent<Glowing>();
            ASSERT_EQ(glow, static_cast<Glowing*>(a));
            EXPECT_NE(static_cast<void*>(glow), static_cast<void*>(a)) << "a base part-way in";
            EXPECT_EQ(g.getComponent<Target>(), nullptr);
            EXPECT_EQ(g.getComponents<Component>().size(), 2u);
            const std::vector<Hittable*> all = g.getComponents<Hittable>();
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0], static_cast<Hittable*>(a));
        }
    }
    // Another class with the same base at another place in it.
    GameObject& other = world->createObject("target");
    Target& t = other.addComponent<Target>();
    EXPECT_EQ(other.getComponent<Hittable>(), static_cast<Hittable*>(&t));
    EXPECT_EQ(other.getComponent<Hittable>()->hit(), "target");
    EXPECT_EQ(other.getComponent<Glowing>(), nullptr);
    EXPECT_EQ(other.getComponent<Armour>(), nullptr);
}

// Many classes asked about one base: the memo of answers grows without mixing them up.
template <int N>
class Numbered : public Component, public Hittable {
  public:
    std::string hit() const override { return std::to_string(N); }
};

template <int... N>
void addNumbered(GameObject& g, std::integer_sequence<int, N...>) {
    (g.addComponent<Numbered<N>>(), ...);
}

TEST_F(ComponentLookupTest, ManyClassesKeepTheirOwnAnswers) {
    GameObject& g = world->createObject("many");
    addNumbered(g, std::make_integer_sequence<int, 40>{});
    for (int round = 0; round < 2; ++round) {
        const std::vector<Hittable*> all = g.getComponents<Hittable>();
        ASSERT_EQ(all.size(), 40u);
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->hit(), std::to_string(i));
        EXPECT_EQ(g.getComponent<Numbered<17>>()->hit(), "17");
        EXPECT_EQ(g.getComponent<Glowing>(), nullptr);
    }
}

}  // namespace
}  // namespace lw
