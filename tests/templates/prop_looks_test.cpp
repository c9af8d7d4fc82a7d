// A prop's look is drawing only: its pieces stay on the prop's box (a little trim proud of its
// faces at most), every look adds more than the plain shape, and the names read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/visual/mesh_builder.h"
#include "scenes/templates/prop_looks.h"
#include "tests/support/world_fixture.h"

namespace lw::templates {
namespace {

// A size each look is given in the levels, by the look's name: every look has one (see below).
const std::map<std::string_view, Vec3> kTypicalSizes = {
    {"house", {10.f, 6.f, 8.f}},    {"block", {22.f, 60.f, 18.f}},
    {"stall", {2.2f, 1.f, 1.2f}},   {"awning", {1.6f, 0.1f, 8.f}},
    {"crate", Vec3(0.9f)},          {"container", {12.2f, 2.6f, 2.45f}},
    {"wall", {0.8f, 3.f, 40.f}},    {"fence", {0.05f, 1.6f, 12.f}},
    {"hull", {3.8f, 1.6f, 12.f}},   {"cabin", {2.6f, 1.3f, 3.4f}},
    {"tent", {2.9f, 2.9f, 5.f}},    {"rock", {6.f, 3.6f, 5.4f}},
    {"crown", Vec3(5.f)},           {"pine", {5.5f, 3.3f, 5.5f}},
    {"trunk", {0.35f, 8.f, 0.35f}}, {"frond", {0.7f, 0.12f, 3.6f}},
    {"car", {1.8f, 0.8f, 4.3f}},    {"glasshouse", {1.6f, 0.6f, 2.2f}},
    {"cab", {2.4f, 2.2f, 2.2f}},    {"cargo", {2.5f, 2.8f, 6.f}},
    {"leg", {0.3f, 16.f, 0.3f}},    {"deck", {8.f, 0.3f, 8.f}},
    {"crag", {60.f, 28.f, 47.f}},
};

// Points on a piece's surface, in the prop's own space.
std::vector<Vec3> outline(const MeshRenderer& r, const Transform& prop) {
    const Mat4 model =
        glm::scale(glm::translate(r.transform().localToWorld(), r.offset), mesh::unitScale(r));
    std::vector<Vec3> unit;
    for (float x : {-0.5f, 0.f, 0.5f}) {
        for (float y : {-0.5f, 0.f, 0.5f}) {
            for (float z : {-0.5f, 0.f, 0.5f}) {
                const Vec3 p(x, y, z);
                if (p == Vec3(0.f)) continue;
                // a sphere's surface, a box's corners and the middles of its edges and faces
                unit.push_back(r.mesh == MeshKind::Sphere ? 0.5f * glm::normalize(p) : p);
            }
        }
    }
    std::vector<Vec3> out;
    for (const Vec3& p : unit)
        out.push_back(prop.inverseTransformPoint(Vec3(model * Vec4(p, 1.f))));
    return out;
}

class PropLooksTest : public test::WorldTest {};

TEST_F(PropLooksTest, EveryLookStaysOnItsPropsBoxAndDrawsMoreThanThePlainShape) {
    // The looks come from their table; a size is named for each of them and for no other.
    ASSERT_EQ(kTypicalSizes.size(), propLooks().size());
    for (const PropLook& look : propLooks()) {
        SCOPED_TRACE(std::string(look.name));
        const auto typical = kTypicalSizes.find(look.name);
        ASSERT_NE(typical, kTypicalSizes.end()) << "no size to try it at";
        const Vec3 size = typical->second;
        GameObject& prop = world->createObject("Prop");
        prop.transform().setPosition({40.f, 3.f, -20.f});
        prop.transform().setRotation(fromEuler({0.f, 35.f, 0.f}));
        dressProp(prop, look, size, Colour{0.6f, 0.5f, 0.4f, 1.f}, 7u);
        const std::vector<MeshRenderer*> pieces = prop.getComponentsInChildren<MeshRenderer>();
        EXPECT_GE(pieces.size(), 3u) << "dressed, not plain";
        // Trim may stand a few centimetres proud; a roof cap or a board a little more.
        const Vec3 lo(-0.5f * size.x - 0.2f, -0.05f, -0.5f * size.z - 0.2f);
        const Vec3 hi(0.5f * size.x + 0.2f, size.y + 0.05f, 0.5f * size.z + 0.2f);
        float highest = 0.f;
        for (const MeshRenderer* r : pieces) {
            for (const Vec3& p : outline(*r, prop.transform())) {
                highest = std::max(highest, p.y);
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo)) &&
                            glm::all(glm::lessThanEqual(p, hi)))
                    << "a piece reaches " << p.x << ", " << p.y << ", " << p.z << " of a box "
                    << size.x << " x " << size.y << " x " << size.z;
            }
        }
        EXPECT_GT(highest, 0.85f * size.y) << "the look fills its box, it does not shrink it";
        world->destroyImmediate(prop);
    }
}

TEST_F(PropLooksTest, TheSameSeedGivesTheSamePiecesAndAnotherMovesThem) {
    const PropLook* rock = propLookFromName("rock");
    ASSERT_NE(rock, nullptr);
    auto piecesOf = [&](std::uint32_t seed) {
        GameObject& prop = world->createObject("Prop");
        dressProp(prop, *rock, {6.f, 3.6f, 5.4f}, Colour{0.5f, 0.5f, 0.5f, 1.f}, seed);
        std::vector<Vec3> out;
        for (const MeshRenderer* r : prop.getComponentsInChildren<MeshRenderer>()) {
            for (const Vec3& p : outline(*r, prop.transform())) out.push_back(p);
        }
        world->destroyImmediate(prop);
        return out;
    };
    EXPECT_EQ(piecesOf(3u), piecesOf(3u));
    EXPECT_NE(piecesOf(3u), piecesOf(4u));
}

TEST(PropLookNamesTest, EveryLookReadsBackByItsNameAndOthersAreUnknown) {
    const std::string names = propLookNames();
    std::vector<std::string> listed;
    for (std::size_t at = 0; at <= names.size();) {
        const std::size_t end = std::min(names.find(", ", at), names.size());
        listed.push_back(names.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(listed.size(), propLooks().size()) << names;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const PropLook& look = propLooks()[i];
        EXPECT_EQ(listed[i], look.name) << "the message names the looks in their order";
        EXPECT_EQ(propLookFromName(look.name), &look) << look.name;
    }
    for (const char* name : {"", "plain", "House", "houses", "tower"}) {
        EXPECT_EQ(propLookFromName(name), nullptr) << name;
    }
    struct Case {
        const char* name;
        MeshKind shape;
    };
    for (const Case& c : {Case{"rock", MeshKind::Sphere}, Case{"house", MeshKind::Box},
                          Case{"trunk", MeshKind::Cylinder}, Case{"crag", MeshKind::Sphere}}) {
        const PropLook* look = propLookFromName(c.name);
        ASSERT_NE(look, nullptr) << c.name;
        EXPECT_EQ(look->shape, c.shape) << c.name;
    }
}

}  // namespace
}  // namespace lw::templates
