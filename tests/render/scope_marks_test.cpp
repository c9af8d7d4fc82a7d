// The scope's drop marks as laid out for drawing: every mark in the circle gets its tick, and the
// distances that are drawn keep clear of each other and of the circle's edge, however closely a
// rifle's marks bunch at low zoom.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/scope_marks.h"

namespace lw {
namespace {

// Marks every 100 m whose offsets (fractions of the radius) grow by `step` from `first`.
std::vector<ScopeMark> evenMarks(int count, float first, float step) {
    std::vector<ScopeMark> marks;
    for (int i = 0; i < count; ++i) {
        marks.push_back(
            {100.f * static_cast<float>(i + 1), first + step * static_cast<float>(i), ""});
    }
    return marks;
}

bool overlap(const Rect2& a, const Rect2& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Case {
    const char* name;
    std::vector<ScopeMark> marks;
    float scale;
    std::size_t fewestLabels;
};

class DropMarkLayoutTest : public ::testing::TestWithParam<Case> {};

TEST_P(DropMarkLayoutTest, DistancesStayApartAndInsideTheCircle) {
    const Case& c = GetParam();
    const Vec2 centre(640.f * c.scale, 360.f * c.scale);
    const float radius = 331.f * c.scale;
    const float size = 15.f * c.scale;
    const DropMarkLayout layout = layoutDropMarks(c.marks, centre, radius, c.scale, size);
    std::size_t inCircle = 0;
    for (const ScopeMark& m : c.marks) inCircle += m.offset > 0.f && m.offset < 0.98f;
    EXPECT_EQ(layout.ticks.size(), inCircle) << "a tick for every mark in the circle";
    EXPECT_GE(layout.labels.size(), c.fewestLabels);
    for (std::size_t a = 0; a < layout.labels.size(); ++a) {
        const DropMarkLayout::Label& l = layout.labels[a];
        SCOPED_TRACE(l.text);
        const ScopeMark& m = c.marks[l.mark];
        EXPECT_EQ(l.text, std::to_string(static_cast<int>(m.distance)));
        // On its tick's line, beside the ticks, not across the vertical post.
        EXPECT_NEAR(l.box.centre().y, centre.y + m.offset * radius, 0.01f);
        if (l.right) {
            EXPECT_GT(l.box.min.x, centre.x + 6.f * c.scale);
        } else {
            EXPECT_LT(l.box.max.x, centre.x - 6.f * c.scale);
        }
        // Its box lies inside the lens.
        for (Vec2 corner : {l.box.min, l.box.max, Vec2(l.box.min.x, l.box.max.y),
                            Vec2(l.box.max.x, l.box.min.y)}) {
            EXPECT_LT(glm::distance(corner, centre), radius);
        }
        EXPECT_GE(l.box.size().y, size) << "a whole line of text";
        for (std::size_t b = a + 1; b < layout.labels.size(); ++b) {
            const DropMarkLayout::Label& o = layout.labels[b];
            EXPECT_FALSE(overlap(l.box, o.box)) << "runs into " << o.text;
            if (o.right == l.right) {
                // A clear band between two labels of one column.
                const float apart = std::abs(o.box.centre().y - l.box.centre().y);
                EXPECT_GE(apart, l.box.size().y + 0.3f * size) << "crowds " << o.text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rifles, DropMarkLayoutTest,
    ::testing::Values(
        // A flat round at low zoom: ten marks within a few pixels of each other.
        Case{"Bunched", evenMarks(10, 0.005f, 0.012f), 1.f, 2},
        Case{"BunchedOnALargeScreen", evenMarks(10, 0.005f, 0.012f), 1.5f, 2},
        // A close pair and a far one.
        Case{"Pair", {{300.f, 0.2f, ""}, {400.f, 0.21f, ""}, {500.f, 0.65f, ""}}, 1.f, 3},
        // Spread out at high zoom: every distance fits, the last ones past the edge are dropped.
        Case{"Spread", evenMarks(12, 0.08f, 0.09f), 1.f, 10}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lw
