// A prop's look is drawing only: its pieces stay on the prop's box (a little trim proud of its
// faces at most), every look adds more than the plain shape, and the names read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/visual/mesh_builder.h"
#include "scenes/templates/prop_looks.h"
#include "tests/support/world_fixture.h"

namespace lw::templates {
namespace {

const PropLook kDressed[] = {
    PropLook::house,     PropLook::block, PropLook::stall,      PropLook::awning, PropLook::crate,
    PropLook::container, PropLook::wall,  PropLook::fence,      PropLook::hull,   PropLook::cabin,
    PropLook::tent,      PropLook::rock,  PropLook::crown,      PropLook::pine,   PropLook::trunk,
    PropLook::frond,     PropLook::car,   PropLook::glasshouse, PropLook::cab,    PropLook::cargo,
    PropLook::leg,       PropLook::deck,  PropLook::crag};

// A size each look is given in the levels.
Vec3 typicalSize(PropLook look) {
    switch (look) {
        case PropLook::block:
            return {22.f, 60.f, 18.f};
        case PropLook::stall:
            return {2.2f, 1.f, 1.2f};
        case PropLook::awning:
            return {1.6f, 0.1f, 8.f};
        case PropLook::crate:
            return Vec3(0.9f);
        case PropLook::container:
            return {12.2f, 2.6f, 2.45f};
        case PropLook::wall:
            return {0.8f, 3.f, 40.f};
        case PropLook::fence:
            return {0.05f, 1.6f, 12.f};
        case PropLook::hull:
            return {3.8f, 1.6f, 12.f};
        case PropLook::cabin:
            return {2.6f, 1.3f, 3.4f};
        case PropLook::tent:
            return {2.9f, 2.9f, 5.f};
        case PropLook::rock:
            return {6.f, 3.6f, 5.4f};
        case PropLook::crown:
            return Vec3(5.f);
        case PropLook::pine:
            return {5.5f, 3.3f, 5.5f};
        case PropLook::trunk:
            return {0.35f, 8.f, 0.35f};
        case PropLook::frond:
            return {0.7f, 0.12f, 3.6f};
        case PropLook::car:
            return {1.8f, 0.8f, 4.3f};
        case PropLook::glasshouse:
            return {1.6f, 0.6f, 2.2f};
        case PropLook::cab:
            return {2.4f, 2.2f, 2.2f};
        case PropLook::cargo:
            return {2.5f, 2.8f, 6.f};
        case PropLook::leg:
            return {0.3f, 16.f, 0.3f};
        case PropLook::deck:
            return {8.f, 0.3f, 8.f};
        case PropLook::crag:
            return {60.f, 28.f, 47.f};
        default:
            return {10.f, 6.f, 8.f};
    }
}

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
    for (PropLook look : kDressed) {
        const Vec3 size = typicalSize(look);
        SCOPED_TRACE(static_cast<int>(look));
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
    auto piecesOf = [&](std::uint32_t seed) {
        GameObject& prop = world->createObject("Prop");
        dressProp(prop, PropLook::rock, {6.f, 3.6f, 5.4f}, Colour{0.5f, 0.5f, 0.5f, 1.f}, seed);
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
    for (PropLook look : kDressed) {
        bool found = false;
        std::string names = propLookNames();
        for (std::size_t at = 0; at <= names.size();) {
            const std::size_t end = std::min(names.find(", ", at), names.size());
            const auto read = propLookFromName(names.substr(at, end - at));
            ASSERT_TRUE(read.has_value()) << names.substr(at, end - at);
            found = found || *read == look;
            at = end + 2;
        }
        EXPECT_TRUE(found) << static_cast<int>(look) << " has no name in " << names;
    }
    for (const char* name : {"", "plain", "House", "houses", "tower"}) {
        EXPECT_FALSE(propLookFromName(name).has_value()) << name;
    }
    EXPECT_EQ(lookShape(PropLook::rock), MeshKind::Sphere);
    EXPECT_EQ(lookShape(PropLook::house), MeshKind::Box);
    EXPECT_EQ(lookShape(PropLook::trunk), MeshKind::Cylinder);
    EXPECT_EQ(lookShape(PropLook::crag), MeshKind::Sphere);
}

}  // namespace
}  // namespace lw::templates
