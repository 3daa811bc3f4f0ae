// The parse driver: the older syntax's single word, token lists, and that
// one parse leaves nothing behind for the next.

#include "tests/parser/ParseTable.h"

#include "parser/CmdObject.h"
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"

#include <gtest/gtest.h>

using namespace quovarn::parser;
using namespace quovarn::parser::test;

namespace {

// Runs whole command texts through the parser and checks the result, the message and the shared
// grammar state left behind. The first test gathers messages in this string through capture, while
// later ones read them from the result of parseText. The last test calls the older grammar
// directly on a scanner, without the driver.
std::string g_printed;
void capture(const char* text) { g_printed += text; }

TEST(ParseDriver, LoneOlderWordVIsDiscardedSilently)
{
    for (const char* text : {"V", " V ", "-V", "v "}) {
        SCOPED_TRACE(text);
        g_printed.clear();
        // The printer outlives a single parse, so it is reset right after the call; capture only
        // appends, hence the clear before it.
        setParserMessagePrinter(capture);
        CmdObject command;
        TokenList* tokens = parseCommand(text, &command);
        setParserMessagePrinter(nullptr);
        // Null without a message: a caller that takes null for a syntax error has nothing to show
        // here.
        EXPECT_EQ(tokens, nullptr);
        EXPECT_EQ(g_printed, "");
        EXPECT_FALSE(command.isNewSyntax());
        EXPECT_EQ(command.getOptionList()->getCount(), 0);
    }
}

TEST(ParseDriver, EmptyCommandIsAcceptedWithNewSyntaxOnly)
{
    for (const char* text : {"", "   ", "\t"}) {
        SCOPED_TRACE(text);
        CmdObject command;
        TokenList* tokens = parseCommand(text, &command);
        // Accepted but empty is a list of no tokens, not null, and the caller deletes it.
        ASSERT_NE(tokens, nullptr);
        EXPECT_EQ(tokens->getCount(), 0);
        delete tokens;
        EXPECT_TRUE(command.isNewSyntax());
        EXPECT_EQ(command.getVerb(), 0xFFFF);
        EXPECT_EQ(command.getCpid(), 0);
        EXPECT_TRUE(runUsesNewSyntax());
    }
}

TEST(ParseDriver, RejectedThenNextParseStartsClean)
{
    // A rejected parse must not leave drives-list state, option lists or
    // scanner flags to the next one.
    ParseResult r = parseText("foo");
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.printed, "\nsyntax error, unexpected TOKEN_UNKNOWN, expecting $end\n\n");
    // Planted by hand as leftovers of a drives list; the next parse has to put back 65535 and 0 by
    // itself.
    grammarState().pdListEnclosure = 7;
    grammarState().pdListCount = 9;
    r = parseText("");
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(grammarState().pdListEnclosure, 65535);
    EXPECT_EQ(grammarState().pdListCount, 0);
    // The command object belongs to the caller, so no pointer to it may stay in the shared state
    // once the parse is over.
    EXPECT_EQ(grammarState().command, nullptr);
}

TEST(ParseDriver, AnyBytesEndInAResult)
{
    // Never a crash or a hang, whatever the argument bytes.
    std::vector<std::string> texts = {
        std::string(100000, 'a'), std::string(100000, '9'), std::string(5000, '/'), "\xff\xfe\x80 /c0",
        "= = = =", ",,,,", "\"", "\"\"", "[", "[1:", "-", "- -", "?", "/c99999999999999999999 show",
        "/c0-99999999999999 show", "\n\n/c0\n", std::string("\0abc", 4),
    };
    std::string all;
    // Zero is left out here; the four-byte string above covers it, its explicit length keeping the
    // characters after the NUL.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    texts.push_back(all);
    std::string splits;
    for (int i = 0; i < 3000; ++i)
        splits += "/ ";
    texts.push_back(splits);
    for (const std::string& text : texts) {
        ParseResult r = parseText(text);
        // A refusal must come with a message. The failure text is cut to 40 characters because
        // some inputs run to 100000.
        EXPECT_TRUE(r.accepted || !r.printed.empty()) << text.substr(0, 40);
    }
}

} // namespace

#include "parser/Scanner.h"

namespace {

TEST(ParseDriver, OlderSyntaxGrammar)
{
    struct Case {
        const char* text;
        int result;
        int tokensRead;  // the older grammar reads at most two tokens
    };
    // 0 means V stood alone, 1 that something followed it, -1 that the first token was not V. The
    // count covers listed tokens only: "foo " is read but, as an unknown word, never listed, so it
    // gives 0.
    const Case cases[] = {
        {"V ", 0, 1}, {"-v ", 0, 1}, {"V , ", 0, 1}, {"V show ", 1, 2}, {"V V ", 1, 1},
        {"", -1, 0}, {"   ", -1, 0}, {"foo ", -1, 0}, {"show ", -1, 1}, {"/ c 0 show ", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, since a first keyword noted here changes how a later scanner reads
        // V.
        ScannerCarryOver carry;
        TokenList tokens;
        const std::string text = c.text;
        Scanner scanner(text, ScanPass::Legacy, carry, &tokens);
        EXPECT_EQ(legacyParse(&scanner), c.result);
        EXPECT_EQ(tokens.getCount(), c.tokensRead);
    }
}

} // namespace
