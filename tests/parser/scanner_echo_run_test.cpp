// Characters that no rule of the scanner takes, end to end on the bundled
// machine: written unchanged to standard output where they stood, ahead of
// the parser's message or of the command's answer, once; with J on standard
// error instead, so that standard output stays the JSON document alone.

#include "tests/hba_commands/BundledRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

class ScannerEchoRun : public hbacmd::BundledRun {};

TEST_F(ScannerEchoRun, RefusedCommandLines)
{
    const RunResult help = run({});
    struct Case {
        std::vector<std::string> args;
        std::string echoed;
        std::string message;
    };
    const Case cases[] = {
        // A lone "-": the blank after it stands alone, an unknown word.
        {{"/c0", "show", "-"}, "-", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {{"show", "-"}, "-", "syntax error, unexpected TOKEN_UNKNOWN"},
        // After the older syntax's V only its pass reads on: once all the
        // same, before the command grammar's message or the general help.
        {{" V | foo"}, "|", "syntax error, unexpected TOKEN_OBJ_VD, expecting $end"},
        // A "-" before "=".
        {{"/c0", "show", "-=1"}, "-", "syntax error, unexpected TOKEN_EQUAL, expecting $end"},
        // A vertical bar before a blank and a number.
        {{"/c0/v0", "del", "|", "5"}, "|", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        // A word of such characters as the last word: the blank after it.
        {{"/c0", "show", "|"}, "|", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {{"/c0", "show", "all", "\x01"}, "\x01", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {{"/c0", "show", "\xff\x7f"}, "\xff\x7f", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(r.out, c.echoed + "\n" + c.message + "\n\n" + help.out);
        EXPECT_TRUE(traced({"cvf "}).empty());
    }
    // The older syntax's lone V (here with a bar after it) is answered
    // with the general help.
    const RunResult r = run({" V |"});
    EXPECT_EQ(r.out, "|" + help.out);
}

TEST_F(ScannerEchoRun, AcceptedCommandLines)
{
    struct Case {
        std::vector<std::string> args;
        std::string echoed;
        std::vector<std::string> without;  // the same command without them
    };
    const Case cases[] = {
        {{"/c0", "|show"}, "|", {"/c0", "show"}},
        {{"/c0", "\x7f\x01show"}, "\x7f\x01", {"/c0", "show"}},
        {{"/c0", "\xc2\xa0show"}, "\xc2\xa0", {"/c0", "show"}},
        // The newline of the value condition (after name=).
        {{"/c0/v0", "set", "name=\nabc"}, "\n", {"/c0/v0", "set", "name=abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without[0] + " " + c.without.back());
        const RunResult plain = run(c.without);
        ASSERT_EQ(plain.exitStatus, 0) << plain.out;
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.out, c.echoed + plain.out);
        EXPECT_EQ(r.err, plain.err);
    }
    // The command acted: the name reached the controller.
    run({"/c0/v0", "set", "name=\nabc"});
    EXPECT_FALSE(traced({"cvf ", "dir=write"}).empty());
}

// With J standard output carries the JSON text alone, whether the command
// runs or is refused: the characters go to standard error, ahead of what
// the run writes there.
TEST_F(ScannerEchoRun, WithJsonTheCharactersGoToStandardError)
{
    struct Case {
        std::vector<std::string> args;
        std::string echoed;
        std::vector<std::string> without;
        size_t writes; // requests that write to the controller
    };
    const Case cases[] = {
        {{"/c0", "|show", "J"}, "|", {"/c0", "show", "J"}, 0},
        {{"/c0/v0", "|show", "J"}, "|", {"/c0/v0", "show", "J"}, 0},
        // A bell after the value: the rate is set all the same.
        {{"/c0", "set", "bgirate=30\a", "J"}, "\a", {"/c0", "set", "bgirate=30", "J"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without[0] + " " + c.without[1]);
        const RunResult plain = run(c.without);
        ASSERT_EQ(plain.exitStatus, 0);
        ASSERT_TRUE(nlohmann::json::accept(plain.out)) << plain.out;
        const std::vector<std::string> plainWrites = traced({"cvf ", "dir=write"});
        EXPECT_EQ(plainWrites.size(), c.writes);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(r.err, c.echoed + plain.err);
        EXPECT_EQ(traced({"cvf ", "dir=write"}), plainWrites);
    }
    // A command that does not parse: the refusal is the document, the
    // characters and the parser's message stand on standard error.
    const RunResult r = run({"/c0/v0", "del", "|", "5", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    ASSERT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "syntax error, unexpected TOKEN_UNKNOWN, expecting $end");
    EXPECT_EQ(r.err.rfind("|\nsyntax error, unexpected TOKEN_UNKNOWN, expecting $end\n", 0), 0u) << r.err;
    EXPECT_TRUE(traced({"cvf ", "dir=write"}).empty());
}

} // namespace
} // namespace quovarn

#endif
