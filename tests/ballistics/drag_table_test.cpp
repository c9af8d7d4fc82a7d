/*
 * Compares the drag curves built into the library with the CSV files in the source tree, then
 * checks the shape of the interpolation. Each parameterised test reads the CSV afresh and fetches
 * the curve of the same model, so the file serves as the reference for values, monotone pieces,
 * smooth joins and behaviour beyond the ends. A separate test builds a curve from a small
 * hand-made table, where overshoot would be easy to see.
 */
#include "platform/ballistics/drag_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace lw::ballistics {
namespace {

// The CSV as a reader of the data file sees it, independently of the build-time embedding.
std::vector<DragSample> readCsv(const std::string& name) {
    std::ifstream in(test::sourceDir() / "content" / "ballistics" / name);
    EXPECT_TRUE(in) << name;
    std::vector<DragSample> rows;
    std::string line;
    std::getline(in, line);
    // The first line must be this exact header, since the loop below takes the columns by
    // position.
    EXPECT_EQ(line, "mach,cd");
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto comma = line.find(',');
        DragSample s{};
        std::from_chars(line.data(), line.data() + comma, s.mach);
        std::from_chars(line.data() + comma + 1, line.data() + line.size(), s.cd);
        rows.push_back(s);
    }
    return rows;
}

struct ModelCase {
    DragModel model;
    const char* file;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.file;
}

class DragTableTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DragTableTest, EmbeddedTableIsTheCsvAndTheCurvePassesThroughEveryRow) {
    const auto rows = readCsv(GetParam().file);
    const DragCurve& curve = dragCurve(GetParam().model);
    ASSERT_EQ(curve.samples().size(), rows.size());
    ASSERT_GE(rows.size(), 50u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Exact equality is right here: both sides come from the same decimal text, read to the
        // nearest double. The curve's own result goes through arithmetic and so gets a small
        // tolerance.
        EXPECT_EQ(curve.samples()[i].mach, rows[i].mach) << "row " << i;
        EXPECT_EQ(curve.samples()[i].cd, rows[i].cd) << "row " << i;
        EXPECT_NEAR(curve(rows[i].mach), rows[i].cd, 1e-12) << "Mach " << rows[i].mach;
    }
}

// Between two rows the curve moves one way only and stays between their values: no overshoot at
// the transonic rise. And it is smooth: the slope just left and just right of a row agree.
TEST_P(DragTableTest, InterpolationIsMonotoneBetweenRowsAndSmoothAcrossThem) {
    const auto rows = readCsv(GetParam().file);
    const DragCurve& curve = dragCurve(GetParam().model);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const double lo = std::min(rows[i].cd, rows[i + 1].cd);
        const double hi = std::max(rows[i].cd, rows[i + 1].cd);
        const double direction = rows[i + 1].cd - rows[i].cd;
        double previous = rows[i].cd;
        // Twenty steps from just after one row up to the next; k = 20 lands on the next row
        // itself.
        for (int k = 1; k <= 20; ++k) {
            const double mach = rows[i].mach + (rows[i + 1].mach - rows[i].mach) * k / 20.0;
            const double cd = curve(mach);
            EXPECT_GE(cd, lo - 1e-12) << "Mach " << mach;
            EXPECT_LE(cd, hi + 1e-12) << "Mach " << mach;
            // The product is negative only when the curve moves against the direction of the two
            // rows. If both rows are equal it is 0 and proves nothing, and the bounds above then
            // hold the curve flat.
            EXPECT_GE((cd - previous) * direction, -1e-15) << "Mach " << mach;
            previous = cd;
        }
    }
    const double eps = 1e-6;
    // The first and last rows are left out because they have a neighbouring row on one side only.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const double m = rows[i].mach;
        const double left = (curve(m) - curve(m - eps)) / eps;
        const double right = (curve(m + eps) - curve(m)) / eps;
        // The margin grows with the slope, as the error of a difference over a finite step does: a
        // slope of 4 may differ by 0.005.
        EXPECT_NEAR(left, right, 1e-3 * (1.0 + std::abs(left))) << "Mach " << m;
    }
}

TEST_P(DragTableTest, EndRowsHoldOutsideTheTable) {
    const auto rows = readCsv(GetParam().file);
    const DragCurve& curve = dragCurve(GetParam().model);
    // Exact equality, because beyond the last row its value is held and nothing is extrapolated,
    // however large the Mach number.
    for (double mach : {rows.back().mach + 1e-9, rows.back().mach + 0.5, 12.0, 1e9})
        EXPECT_EQ(curve(mach), rows.back().cd) << "Mach " << mach;
    // NaN must give the first row's value too, so a bad Mach number does not spread through the
    // drag. Code that picks the row has to allow for comparisons with NaN being false.
    for (double mach : {-1.0, -1e-9, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(curve(mach), rows.front().cd) << "Mach " << mach;
}

INSTANTIATE_TEST_SUITE_P(Models, DragTableTest,
                         ::testing::Values(ModelCase{DragModel::G1, "drag_g1.csv"},
                                           ModelCase{DragModel::G7, "drag_g7.csv"}),
                         [](const auto& param_info) {
                             return dragModelName(param_info.param.model);
                         });

// A curve from a hand-made table: a plateau and a steep step, where a plain cubic overshoots.
TEST(DragCurveTest, StepInTheDataGivesNoOvershoot) {
    // The slope jumps from 0 to (3 - 1) / 0.1 = 20 and back to 0 at the two ends of the step.
    const std::vector<DragSample> step{{0.0, 1.0}, {1.0, 1.0}, {1.1, 3.0}, {2.0, 3.0}, {3.0, 3.0}};
    const DragCurve curve(step);
    for (double m = 0.0; m <= 3.0; m += 0.01) {
        EXPECT_GE(curve(m), 1.0 - 1e-12) << m;
        EXPECT_LE(curve(m), 3.0 + 1e-12) << m;
    }
    // Inside a plateau both end values are equal and the curve may not leave them, so it must give
    // that value.
    EXPECT_DOUBLE_EQ(curve(0.5), 1.0);
    EXPECT_DOUBLE_EQ(curve(2.5), 3.0);
}

}  // namespace
}  // namespace lw::ballistics
