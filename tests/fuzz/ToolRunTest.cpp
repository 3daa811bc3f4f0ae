// The fuzz targets run the tool again and again in one process: each run
// must answer exactly as a fresh quovarn-sim process on the bundled machine
// does, whatever ran before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/Answers.h"
#include "fuzz/ToolRun.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using Line = std::vector<std::string>;

quovarn::test::RunResult inFreshProcess(const Line& args)
{
    quovarn::test::TempDir dir;
    quovarn::test::RunOptions o;
    o.args = args;
    o.cwd = dir.path();
    o.env = {{"QUOVARN_SIM_STATE", dir.file("state.json")}};
    return quovarn::test::runProgram(QUOVARN_SIM_BIN, o);
}

TEST(ToolRun, EveryRunAnswersAsAFreshProcessInEitherOrder)
{
    const std::vector<Line> lines = {{"/c0", "show", "all", "KRONLY", "J", "nolog"},
                                     {"/c2", "show", "all", "J", "nolog"},
                                     {"/c3/eall/sall", "show", "J", "nolog"},
                                     {"/call", "show", "J", "nolog"},
                                     {"/c1/eall/sall", "show", "all", "KRONLY", "nolog"}};
    std::vector<quovarn::test::RunResult> fresh;
    for (const Line& l : lines)
        fresh.push_back(inFreshProcess(l));
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < lines.size(); ++k) {
            const size_t i = pass == 0 ? k : lines.size() - 1 - k;
            const quovarn::fuzz::ToolResult r = quovarn::fuzz::runTool(lines[i]);
            EXPECT_EQ(r.status, fresh[i].exitStatus) << lines[i][0] << " pass " << pass;
            EXPECT_EQ(r.out, fresh[i].out) << lines[i][0] << " pass " << pass;
        }
}

TEST(ToolRun, AnAnswerOfTheInputReachesOnlyItsOwnRun)
{
    const Line line = {"/c0", "show", "KRONLY", "J", "nolog"};
    const quovarn::fuzz::ToolResult plain = quovarn::fuzz::runTool(line);
    quovarn::fuzz::AnswerRecord info;
    info.kind = quovarn::fuzz::AnswerRecord::Dcmd;
    info.opcode = 0x01010000; // the controller information: the controller is left out
    info.mode = quovarn::fuzz::AnswerRecord::Status;
    info.status = 0x03;
    const quovarn::fuzz::ToolResult failed =
        quovarn::fuzz::runTool(line, [&info] { quovarn::fuzz::installAnswers({info}); });
    EXPECT_NE(failed.out, plain.out);
    EXPECT_EQ(quovarn::fuzz::runTool(line).out, plain.out);
}

} // namespace
