/*
 * Runs small /bin/sh scripts through runProgram and checks that arguments, environment, directory
 * and standard input reach the child, and that its output, exit status and timeout come back in
 * the result.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using quovarn::test::RunOptions;
using quovarn::test::runProgram;

TEST(RunProgram, GivesOutputStatusEnvironmentAndDirectory)
{
    quovarn::test::TempDir dir;
    RunOptions o;
    o.args = {"-c", "echo \"$QV_X\"; pwd; echo err >&2; cat; exit 3"};
    o.env = {{"QV_X", "value"}};
    o.cwd = dir.path();
    o.stdinText = "typed\n";
    auto r = runProgram("/bin/sh", o);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.out, "value\n" + dir.path() + "\ntyped\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_FALSE(r.timedOut);
}

TEST(RunProgram, KillsAProgramThatHangs)
{
    RunOptions o;
    o.args = {"-c", "sleep 30"};
    // Far below the script's 30 seconds, so the time limit ends the run.
    o.timeoutSeconds = 1;
    auto r = runProgram("/bin/sh", o);
    EXPECT_TRUE(r.timedOut);
}
