// The real command grammar and the parse tool, end to end.

#include "tests/parser/ParseTable.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace quovarn::parser::test;
using quovarn::test::RunOptions;
using quovarn::test::runProgram;

namespace {

TEST(ParseTool, PrintsTheCommandObject)
{
    auto r = runProgram(QUOVARN_PARSE_BIN, RunOptions{{"nolog"}, {}, {}, {}, 30});
    ASSERT_FALSE(r.timedOut);
    // A run option alone is the help family's request for the usage text.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "verb=135\ncpid=1\nlevel=0\nmode=2\npage=0\nopt=561 561\n");
    // With nothing but a global option the grammar decides by its families;
    // the empty command is always accepted.
    auto empty = runProgram(QUOVARN_PARSE_BIN, RunOptions{{""}, {}, {}, {}, 30});
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.out, "verb=65535\ncpid=0\nlevel=0\nmode=2\npage=0\n");
}

TEST(ParseTool, PreparesArgumentsLikeTheTool)
{
    // -? becomes h, a help word after the first argument turns the numbers
    // of the path into x, and -v becomes the version word.
    const std::string vdHelp = "verb=135\ncpid=1\nlevel=0\nmode=2\npage=0\nopt=558 597\nopt=558 564\nopt=558 560\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0/v1", "show", "help"}, std::vector<std::string>{"/c3/v12", "show", "-?"}}) {
        auto r = runProgram(QUOVARN_PARSE_BIN, RunOptions{args, {}, {}, {}, 30});
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, vdHelp) << args[0];
    }
    auto version = runProgram(QUOVARN_PARSE_BIN, RunOptions{{"-v"}, {}, {}, {}, 30});
    EXPECT_EQ(version.out, "verb=135\ncpid=1\nlevel=0\nmode=2\npage=0\nopt=120 120\n");
}

TEST(ParseTool, RejectedCommandPrintsTheMessage)
{
    auto r = runProgram(QUOVARN_PARSE_BIN, RunOptions{{"foo"}, {}, {}, {}, 30});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "\nsyntax error, unexpected TOKEN_UNKNOWN, expecting $end\n\nrejected\n");
}

TEST(CommandGrammar, RepeatedListsEnd)
{
    // Lists whose elements could be empty would loop forever in an LALR
    // parser: the controller show words, the energy-pack views and the
    // power-saving properties must each end, accepted, however often and in
    // whatever order they are written.
    const std::vector<std::vector<std::string>> accepted = {
        {"/c0", "show", "ds", "ocr", "copyback", "ds", "pci", "ds"},
        {"/c0/bbu", "show", "all", "status", "properties", "modes", "status"},
        {"/c0/bbu", "show"},
        {"/c0", "set", "ds=on", "type=1", "spindowntime=30", "spinupencdrvcnt=2", "spindowntime=5"},
        {"/c0", "set", "ds", "spindowntime=30", "spindowntime=30"},
        {"/c0", "set", "ds=on", "type=1"},
    };
    for (const auto& args : accepted) {
        auto r = runProgram(QUOVARN_PARSE_BIN, RunOptions{args, {}, {}, {}, 20});
        EXPECT_FALSE(r.timedOut) << args[0] << " " << args[1] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_EQ(r.exitStatus, 0) << r.out;
    }
    // And the same lists cut short or padded with words they do not know.
    const std::vector<std::vector<std::string>> rejected = {
        {"/c0", "show", "ds", "ds", "nosuchword"},
        {"/c0/bbu", "show", "all", "all", "J", "J"},
        {"/c0", "set", "ds", "spindowntime="},
    };
    for (const auto& args : rejected) {
        auto r = runProgram(QUOVARN_PARSE_BIN, RunOptions{args, {}, {}, {}, 20});
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 1) << r.out;
    }
}

} // namespace

namespace {

TEST(CommandGrammar, ExamplesOfTheFullGrammar)
{
    expectParses({
        {"/c0 show", 131, 12, 1, 2, 0, {{305, "0"}}},
        {"/c0 show J", 131, 12, 1, 1, 0, {{305, "0"}}},
        {"/c0 show page=30", 131, 12, 1, 2, 30, {{305, "0"}}},
        {"/c0 show KRONLY J", 131, 12, 1, 1, 0, {{305, "0"}, {764, ""}}},
        {"/c0 show nolog logfile=out.txt", 131, 12, 1, 2, 0, {{305, "0"}, {228, ""}, {758, "out.txt"}}},
        {"/call show", 131, 12, 1, 2, 0, {{305, "500"}}},
        {"page", 135, 1, 0, 2, 0, {{561, "561"}}},
    });
    expectRejected({
        {"/c300 show", "Invalid object range or count "},
        {"/c0 shw", "syntax error, unexpected TOKEN_UNKNOWN"},
        {"foo", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {"/c0 show J page", "syntax error, unexpected TOKEN_PAGE, expecting $end"},
        {"/c0 show J nolog nolog", "syntax error, unexpected TOKEN_NOLOG, expecting $end"},
    });
}

TEST(CommandGrammar, GeneralHelpParsesAfterARejectedCommand)
{
    ParseResult rejected = parseText("/ c 0 shw ");
    EXPECT_FALSE(rejected.accepted);
    ParseResult help = parseText("pleh ? ");
    EXPECT_TRUE(help.accepted) << help.printed;
    EXPECT_EQ(help.verb, 135);
    EXPECT_EQ(help.cpid, 1);
    EXPECT_EQ(help.options, (Options{{561, "561"}, {558, "560"}}));
}

} // namespace

#ifdef QUOVARN_BIN
namespace {

// The tool itself reports a rejected command with the parser's message
// (a blank line, the message, a blank line) before the general help; under
// J both on standard error, standard output holding the JSON answer.
TEST(ToolParse, RejectedCommandsShowTheParserMessageFirst)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"/c300", "show"}, "Invalid object range or count "},
        {{"/c0", "shw"}, "syntax error, unexpected TOKEN_UNKNOWN"},
        {{"foo"}, "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {{"/c0", "show", "J", "page"}, "syntax error, unexpected TOKEN_PAGE, expecting $end"},
    };
    quovarn::test::TempDir dir;
    for (const Case& c : cases) {
        auto r = runProgram(QUOVARN_BIN, RunOptions{c.args, {}, dir.path(), {}, 60});
        ASSERT_FALSE(r.timedOut);
        const std::string expected = "\n" + c.message + "\n\n";
        const bool json = c.args.size() > 2 && c.args[2] == "J";
        const std::string& text = json ? r.err : r.out;
        EXPECT_EQ(text.substr(0, expected.size()), expected) << text.substr(0, 200);
        // Only one message: no syntax-error line follows a check's message.
        EXPECT_EQ(text.find("syntax error", expected.size()), std::string::npos);
    }
}

} // namespace
#endif
