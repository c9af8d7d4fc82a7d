/*
 * Tests the test helpers themselves: the tolerance of expectNear, and how child programs report
 * their output, exit code, timeout or ending signal. Where expectNear should fail,
 * EXPECT_NONFATAL_FAILURE catches the failure and checks its text. runProgram covers a child's
 * whole life in one call, while RunningProgram lets the test wait for output and send a signal
 * before it collects the result.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/support/expect_near.h"
#include "tests/support/run_program.h"

namespace lw {
namespace {

TEST(ExpectNearTest, FailsOnlyBeyondTheToleranceInAnyComponent) {
    test::expectNear(Vec3(1.f, 2.f, 3.f), Vec3(1.05f, 1.95f, 3.f), 0.1f);
    test::expectNear(Vec2(1.f, 2.f), Vec2(1.f, 2.09f), 0.1f);
    EXPECT_NONFATAL_FAILURE(test::expectNear(Vec3(1.f, 2.f, 3.f), Vec3(1.f, 2.f, 3.2f), 0.1f),
                            "(1, 2, 3) is not within");
    EXPECT_NONFATAL_FAILURE(test::expectNear(Vec2(0.f, 0.f), Vec2(-0.5f, 0.f), 0.1f),
                            "is not within");
}

TEST(RunProgramTest, SetsReplacesAndRemovesVariablesForTheChildOnly) {
    setenv("LW_SUPPORT_KEPT", "kept", 1);
    setenv("LW_SUPPORT_REPLACED", "old", 1);
    setenv("LW_SUPPORT_REMOVED", "here", 1);
    // An entry with "=" sets or replaces a variable, and a bare name removes it. env prints the
    // environment it was given, which makes the result readable from its output.
    const auto r =
        test::runProgram("/usr/bin/env", {},
                         {"LW_SUPPORT_REPLACED=new", "LW_SUPPORT_REMOVED", "LW_SUPPORT_ADDED=1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("LW_SUPPORT_KEPT=kept\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LW_SUPPORT_REPLACED=new\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LW_SUPPORT_REPLACED=old"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LW_SUPPORT_REMOVED"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LW_SUPPORT_ADDED=1\n"), std::string::npos) << r.out;
    EXPECT_STREQ(std::getenv("LW_SUPPORT_REMOVED"), "here") << "the test's own environment stays";
}

TEST(RunProgramTest, AProgramThatDoesNotEndIsKilledAtItsTimeout) {
    // The limit of 1 is far below the 30 s sleep, so only a kill can end this run; with no exit
    // status of its own, the code is -1.
    const auto r = test::runProgram("/bin/sleep", {"30"}, {}, 1);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitCode, -1);
    const auto quick = test::runProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.exitCode, 3);
    EXPECT_EQ(quick.out, "out\n");
    EXPECT_EQ(quick.err, "err\n");
}

TEST(RunningProgramTest, WaitsForALineWhileTheProgramRunsThenReportsTheSignalThatEndedIt) {
    // exec puts sleep in the shell's place, so the signal sent below reaches the sleeping process
    // itself.
    test::RunningProgram sh("/bin/sh", {"-c", "echo ready >&2; exec sleep 30"});
    ASSERT_TRUE(sh.started());
    EXPECT_FALSE(sh.waitForOutput("never printed", std::chrono::milliseconds(200)));
    ASSERT_TRUE(sh.waitForOutput("ready", std::chrono::seconds(30)));
    sh.sendSignal(SIGTERM);
    const auto r = sh.wait(30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.err, "ready\n");

    test::RunningProgram done("/bin/sh", {"-c", "echo bye"});
    EXPECT_FALSE(done.waitForOutput("ready", std::chrono::seconds(30))) << "ended first";
    EXPECT_EQ(done.wait(30).exitCode, 0);
}

}  // namespace
}  // namespace lw
