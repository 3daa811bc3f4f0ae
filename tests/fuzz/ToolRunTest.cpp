// The fuzz targets run the tool again and again in one process: each run
// must answer exactly as a fresh quovarn-sim process on the bundled machine
// does, whatever ran before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/Answers.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "simulator/Simulator.h"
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

// The requests a library input sends, with the machine's answers, and
// what the scratch directory holds afterwards.
struct LibraryRun {
    std::vector<std::vector<std::uint8_t>> requests;
    std::vector<std::vector<std::uint8_t>> replies;
    std::vector<std::uint8_t> leftIni;
};

LibraryRun runLibrary(const std::vector<std::uint8_t>& input)
{
    LibraryRun run;
    quovarn::sim::Simulator::instance().observeAnswers([&run](const quovarn::sim::Simulator::Answer& a) {
        run.requests.emplace_back(a.request, a.request + a.requestBytes);
        run.replies.push_back(a.reply != nullptr ? *a.reply : std::vector<std::uint8_t>{});
    });
    EXPECT_EQ(quovarn::fuzz::runLibraryInput(input.data(), input.size()), 0);
    quovarn::sim::Simulator::instance().observeAnswers(nullptr);
    run.leftIni = quovarn::fuzz::readScratchFile("hadrixconfit.ini");
    return run;
}

// The command of the list that shows the IT HBA: the library starts in its
// run, and the run's exit ends it.
std::uint8_t hbaShow()
{
    for (std::size_t i = 0; i < quovarn::fuzz::commandCount(); ++i)
        if (quovarn::fuzz::commandLine(static_cast<std::uint8_t>(i), 0) == Line{"/c2", "show", "nolog"})
            return static_cast<std::uint8_t>(i);
    ADD_FAILURE() << "no /c2 show in the command list";
    return 0;
}

// A library input after a whole-command input: the command's run ended the
// library and the reset before it forgot the providers, so the library
// target initialises both flavours again and sends the same requests as
// after its first initialisation (before, it called through a provider the
// reset had deleted). Its configuration file is gone with the
// initialisation either way.
TEST(ToolRun, ALibraryInputAfterAWholeCommandStartsFromAFreshLibrary)
{
    const std::vector<std::uint8_t> controllerInfo = {3, 0}; // the IT HBA's controller information
    const std::vector<std::uint8_t> command = {hbaShow(), 0};
    quovarn::fuzz::resetTool(); // the library target starts from its own initialisation
    const LibraryRun first = runLibrary(controllerInfo);
    const LibraryRun again = runLibrary(controllerInfo);
    ASSERT_FALSE(first.requests.empty());
    EXPECT_LT(again.requests.size(), first.requests.size()); // initialised once
    EXPECT_EQ(quovarn::fuzz::runCommandInput(command.data(), command.size()), 0);
    const LibraryRun afterCommand = runLibrary(controllerInfo);
    EXPECT_EQ(afterCommand.requests, first.requests);
    EXPECT_EQ(afterCommand.replies, first.replies);
    EXPECT_TRUE(first.leftIni.empty());
    EXPECT_TRUE(afterCommand.leftIni.empty());
    EXPECT_EQ(runLibrary(controllerInfo).requests, again.requests);
}

} // namespace
