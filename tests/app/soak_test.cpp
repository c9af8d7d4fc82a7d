// The soak through longwatch-sim, short: two bot missions of each mode in one process, the main
// menu loaded between them, under the suite's sanitizers (a leak or an error fails the run). Every
// mission after a reload has to start and end as the first one did.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace lw {
namespace {

TEST(Soak, TwoMissionsOfEachModeInOneProcessAllEnd) {
    test::TempDir data;
    const auto r = test::runProgram(
        LW_SIM_PATH, {"--soak", "8", "--data-dir", data.path().string(), "--offline"}, {}, 1200);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    const std::regex mission(
        R"(soak: mission (\d+) mode (\d) level (\d+) weapon (\d+): result: (won|lost \w+) time .*; ([0-9.]+) MB resident)");
    std::istringstream in(r.out);
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("soak: mission ", 0) != 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, mission)) << line;
        // The modes in turn, each mode's levels in order, the rifles in turn.
        EXPECT_EQ(std::stoi(m[1]), seen + 1) << line;
        EXPECT_EQ(std::stoi(m[2]), seen % 4) << line;
        EXPECT_EQ(std::stoi(m[3]), seen / 4 + 1) << line;
        EXPECT_EQ(std::stoi(m[4]), seen / 4) << line;
        EXPECT_GT(std::stod(m[6]), 0.0) << line;
        ++seen;
    }
    EXPECT_EQ(seen, 8) << r.out;
    const std::regex summary(
        R"(soak: 8 missions \(won (\d+), lost (\d+), unfinished 0\); resident memory after the first [0-9.]+ MB, after the last [0-9.]+ MB, at most [0-9.]+ MB)");
    EXPECT_TRUE(std::regex_search(r.out, summary)) << r.out;
}

// --soak-from begins further along the same order: mission 6 is the second round's second mode.
TEST(Soak, BeginsAtTheMissionItIsToldOfTheOrder) {
    test::TempDir data;
    const auto r = test::runProgram(
        LW_SIM_PATH,
        {"--soak", "2", "--soak-from", "6", "--data-dir", data.path().string(), "--offline"}, {},
        1200);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::regex mission(R"(soak: mission (\d+) mode (\d) level (\d+) weapon (\d+): )");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), mission);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        seen.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"6 1 2 1", "7 2 2 1"})) << r.out;
    EXPECT_NE(r.out.find("soak: 2 missions"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace lw
