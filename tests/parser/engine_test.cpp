// The grammar engine and the core's shared forms, on a grammar of the core
// and the probe family (tests/parser/probe/probe.y).

#include "tests/parser/ParseTable.h"

#include "parser/CmdObject.h"
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"
#include "parser/Tokenizer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quovarn::parser::test;

namespace {

const int kText = 2;
const int kJson = 1;

TEST(GrammarEngine, TopLevelAndGlobalOptions)
{
    expectParses({
        {"page", 135, 1, 0, kText, 0, {{561, "561"}}},
        {"/c0 show", 131, 12, 1, kText, 0, {{305, "0"}}},
        {"/c0 show J", 131, 12, 1, kJson, 0, {{305, "0"}}},
        {"/c0 show page=30", 131, 12, 1, kText, 30, {{305, "0"}}},
        {"/c0 show page", 131, 12, 1, kText, 20, {{305, "0"}}},
        {"/c0 show logfile", 131, 12, 1, kText, 0, {{305, "0"}, {758, "QuovarnSAS.log"}}},
        {"/c0 show logfile=out.txt", 131, 12, 1, kText, 0, {{305, "0"}, {758, "out.txt"}}},
        {"/c0 show logfile=/tmp/x.log", 131, 12, 1, kText, 0, {{305, "0"}, {758, "/tmp/x.log"}}},
        {"/c0 show nolog J", 131, 12, 1, kJson, 0, {{305, "0"}, {228, ""}}},
        {"/c0 show J nolog", 131, 12, 1, kJson, 0, {{305, "0"}, {228, ""}}},
        {"/c0 show KRONLY J", 131, 12, 1, kJson, 0, {{305, "0"}, {764, ""}}},
        {"/c0 show kronly nolog logfile", 131, 12, 1, kText, 0,
         {{305, "0"}, {764, ""}, {228, ""}, {758, "QuovarnSAS.log"}}},
    });
}

TEST(GrammarEngine, SyntaxErrorMessages)
{
    expectRejected({
        {"foo", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {"/c0 show J page", "syntax error, unexpected TOKEN_PAGE, expecting $end"},
        {"/c0 show page J", "syntax error, unexpected TOKEN_JSON, expecting $end"},
        {"/c0 show logfile J", "syntax error, unexpected TOKEN_JSON, expecting $end"},
        {"/c0 show nolog nolog", "syntax error, unexpected TOKEN_NOLOG, expecting $end"},
        {"/c0 show J KRONLY", "syntax error, unexpected TOKEN_KRONLY, expecting $end"},
        {"page = 5", "syntax error, unexpected TOKEN_EQUAL, expecting $end"},
        // page=5 as one argument is one first word, which no keyword matches.
        {"page=5", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {"/c0 show page=abc", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_ALPHANUM_CONSTANT or TOKEN_NUMBER"},
        {"page J", "syntax error, unexpected TOKEN_JSON, expecting $end"},
        // Four expected terminals are listed, in declaration order; five are not.
        {"erase foo",
         "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_SNAPSHOT or TOKEN_SHOW or TOKEN_ADD or TOKEN_SET"},
        {"reset foo", "syntax error, unexpected TOKEN_UNKNOWN"},
        {"erase", "syntax error, unexpected $end, expecting TOKEN_SNAPSHOT or TOKEN_SHOW or TOKEN_ADD or TOKEN_SET"},
        // PAGEBRK is a keyword but no terminal of the command grammar.
        {"erase pagebrk",
         "syntax error, unexpected $undefined, expecting TOKEN_SNAPSHOT or TOKEN_SHOW or TOKEN_ADD or TOKEN_SET"},
        {"/c0 shw", "syntax error, unexpected TOKEN_UNKNOWN"},
    });
}

TEST(GrammarEngine, FixedStackIsExhaustedNotGrown)
{
    std::string deep;
    for (int i = 0; i < 1997; ++i)
        deep += "split ";
    ParseResult r = parseText(deep);
    EXPECT_TRUE(r.accepted) << r.printed;
    EXPECT_EQ(r.verb, 169);

    deep += "split split ";
    r = parseText(deep);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.printed, "\nmemory exhausted\n\n");
}

TEST(GrammarEngine, ControllerPaths)
{
    Options c0_255;
    for (int i = 0; i <= 254; ++i)
        c0_255.emplace_back(305, std::to_string(i));
    expectParses({
        {"/c0,2 show", 131, 12, 1, kText, 0, {{305, "0"}, {305, "2"}}},
        {"/c1-3 show", 131, 12, 1, kText, 0, {{305, "1"}, {305, "2"}, {305, "3"}}},
        {"/c3-1 show", 131, 12, 1, kText, 0, {{305, "1"}, {305, "2"}, {305, "3"}}},
        {"/call show", 131, 12, 1, kText, 0, {{305, "500"}}},
        {"/c255 show", 131, 12, 1, kText, 0, {{305, "255"}}},
        {"/c007 show", 131, 12, 1, kText, 0, {{305, "007"}}},
        {"/c0-254 show", 131, 12, 1, kText, 0, c0_255},
        // A controller named again acts once, where first named.
        {"/c0,0 show", 131, 12, 1, kText, 0, {{305, "0"}}},
        {"/c2,0,2,1-2 show", 131, 12, 1, kText, 0, {{305, "2"}, {305, "0"}, {305, "1"}}},
    });
    expectRejected({
        {"/c256 show", "Invalid object range or count "},
        {"/c300 show", "Invalid object range or count "},
        {"/c1,300 show", "Invalid object range or count "},
        {"/c0-255 show", "Invalid object range or count"},
        {"/c2147483647 show", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS"},
    });
}

TEST(GrammarEngine, PhyLaneEnclosureAndSlotPaths)
{
    expectParses({
        {"/c0/p0-2 show", 131, 110, 1, kText, 0, {{305, "0"}, {711, "0"}, {711, "1"}, {711, "2"}}},
        {"/c0/pall show", 131, 110, 1, kText, 0, {{305, "0"}, {711, "500"}}},
        {"/c0/ln1,3 show", 131, 111, 1, kText, 0, {{305, "0"}, {716, "1"}, {716, "3"}}},
        {"/c0/lnall show", 131, 111, 1, kText, 0, {{305, "0"}, {716, "500"}}},
        {"/c0/e252/s3 show", 131, 15, 1, kText, 0, {{305, "0"}, {442, "252"}, {443, "3"}}},
        {"/c0/s3 show", 131, 15, 1, kText, 0, {{305, "0"}, {443, "3"}, {442, "65535"}}},
        {"/c0/sall show", 131, 15, 1, kText, 0, {{305, "0"}, {442, "65535"}, {443, "500"}}},
        {"/c0/e252/sall show", 131, 15, 1, kText, 0, {{305, "0"}, {442, "252"}, {443, "500"}}},
        {"/c0/eall show", 131, 25, 1, kText, 0, {{305, "0"}, {442, "500"}}},
        {"/c0/e252,253/s1,2 show", 131, 15, 1, kText, 0,
         {{305, "0"}, {442, "252"}, {442, "253"}, {443, "1"}, {443, "2"}}},
        {"/c0/e65535/s1 show", 131, 15, 1, kText, 0, {{305, "0"}, {442, "65535"}, {443, "1"}}},
        {"/c0/e252/s1,256 show", 131, 15, 1, kText, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {443, "256"}}},
        {"/c0/bbu show", 131, 29, 1, kText, 0, {{305, "0"}, {307, ""}}},
        {"/c0/hc show", 131, 29, 1, kText, 0, {{305, "0"}, {308, ""}}},
    });
    expectRejected({
        {"/c0/p0-255 show", "Invalid object range or count"},
        {"/c0/e65536/s1 show", "Invalid object range or count "},
        {"/c0/e252/s256 show", "Invalid object range or count "},
        {"/c0/e252/s250-260 show", "Invalid object range or count"},
        {"/c0/e65530-65540 show", "Invalid object range or count"},
    });

    // 256 single PHY numbers are accepted, a 257th is refused.
    std::string list;
    for (int i = 0; i < 256; ++i)
        list += (i ? "," : "") + std::to_string(i);
    ParseResult r = parseLikeTheTool("/c0/p" + list + " show");
    EXPECT_TRUE(r.accepted) << r.printed;
    EXPECT_EQ(r.options.size(), 257u);
    r = parseLikeTheTool("/c0/p" + list + ",7 show");
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.printed, "\nInvalid object range or count \n\n");
}

TEST(GrammarEngine, FamilyNumberLists)
{
    expectParses({
        {"/c0/v1,255 show", 131, 26, 1, kText, 0, {{305, "0"}, {451, "1"}, {451, "255"}}},
        {"/c0/v0-2 show", 131, 26, 1, kText, 0, {{305, "0"}, {451, "0"}, {451, "1"}, {451, "2"}}},
        {"/c0/d1,3 show", 131, 3, 1, kText, 0, {{305, "0"}, {483, "1"}, {483, "3"}}},
        {"/c0/m0-1 show", 131, 23, 1, kText, 0, {{305, "0"}, {306, "0"}, {306, "1"}}},
        {"/c0/f1 2,3 show", 131, 32, 1, kText, 0, {{305, "0"}, {522, "1"}, {522, "2"}, {522, "3"}}},
        {"/c0/jbod5,7 show", 131, 78, 1, kText, 0, {{305, "0"}, {667, "5"}, {667, "7"}}},
        {"/c0/jbod1 show", 131, 78, 1, kText, 0, {{305, "0"}, {667, "1"}}},
    });
    expectRejected({
        {"/c0/v255 show", "Invalid object range or count "},
        {"/c0/v1,256 show", "Invalid object range or count "},
        {"/c0/jbod1,1 show", "Duplicate objects not accepted "},
        {"/c0/jbod1-3,2 show", "Duplicate objects not accepted "},
        {"/c0/jbod255 show", "Invalid object range or count "},
        {"/c0/f256 show", "Invalid object range or count "},
    });
}

TEST(GrammarEngine, DrivesLists)
{
    expectParses({
        {"/c0 add drives=252:1-3,5", 132, 16, 1, kText, 0,
         {{305, "0"}, {441, "1"}, {442, "252"}, {441, "2"}, {442, "252"}, {441, "3"}, {442, "252"}, {441, "5"},
          {442, "252"}}},
        {"/c0 add drives=252:1,2,253:4,5", 132, 16, 1, kText, 0,
         {{305, "0"}, {441, "1"}, {442, "252"}, {441, "2"}, {442, "252"}, {441, "4"}, {442, "253"}, {441, "5"},
          {442, "253"}}},
        {"/c0 add drives=d:4,7", 132, 16, 1, kText, 0,
         {{305, "0"}, {441, "4"}, {442, "65535"}, {441, "7"}, {442, "65535"}}},
        {"/c0 add drives=3", 132, 16, 1, kText, 0, {{305, "0"}, {441, "3"}, {442, "65535"}}},
    });
    ParseResult r = parseLikeTheTool("/c0 add drives=252:1-3,5");
    EXPECT_EQ(quovarn::parser::grammarState().pdListCount, 4);
    expectRejected({{"/c0 add drives=252:0-255", "Invalid object range or count "}});
}

TEST(GrammarEngine, SharedValueForms)
{
    expectParses({
        {"/c0 add type size=100gb,remaining", 132, 2, 1, kText, 0,
         {{305, "0"}, {272, "209715200"}, {272, "REMAINING"}}},
        {"/c0 add type size=1.5gb", 132, 2, 1, kText, 0, {{305, "0"}, {272, "3145728"}}},
        {"/c0 add type size=512kb", 132, 2, 1, kText, 0, {{305, "0"}, {272, "1024"}}},
        {"/c0 add type size=2", 132, 2, 1, kText, 0, {{305, "0"}, {272, "4096"}}},
        {"/c0 add type size=all", 132, 2, 1, kText, 0, {{305, "0"}}},
        {"/c0 add type name=a,,b", 132, 2, 1, kText, 0, {{305, "0"}, {247, "a"}, {247, "b"}}},
        {"/c0 add type name=,,", 132, 2, 1, kText, 0, {{305, "0"}}},
        {"/c0 add type=raid5", 132, 11, 1, kText, 0, {{305, "0"}, {319, "5"}}},
        {"/c0 add r5", 132, 11, 1, kText, 0, {{305, "0"}, {319, "5"}}},
        {"/c0 add r7", 132, 11, 1, kText, 0, {{305, "0"}, {319, "7"}}},
        {"/c0 set autoconfig=r0 immediate", 147, 27, 1, kText, 0, {{305, "0"}, {747, ""}, {207, ""}}},
        {"/c0 set autoconfig=0", 147, 27, 1, kText, 0, {{305, "0"}}},
        {"/c0 set autoconfig=wbr0 usecurrent", 147, 27, 1, kText, 0, {{305, "0"}, {749, ""}, {803, ""}}},
        {"/c0 set autoconfig=off", 147, 27, 1, kText, 0, {{305, "0"}, {429, ""}}},
        {"/c0 set autoconfig=jbod", 147, 27, 1, kText, 0, {{305, "0"}, {682, ""}}},
        {"/c0 set conname=a,b", 147, 27, 1, kText, 0, {{305, "0"}, {721, "a"}, {721, "b"}}},
        {"/c0 download file=/tmp/fw.rom", 153, 105, 1, kText, 0, {{305, "0"}, {479, "/tmp/fw.rom"}}},
        {"/c0 insert dgs=1,3-4", 158, 16, 1, kText, 0,
         {{305, "0"}, {446, "1"}, {446, "3"}, {446, "4"}, {445, ""}}},
        {"/c0 insert", 158, 16, 1, kText, 0, {{305, "0"}}},
    });
    expectRejected({{"/c0 set autoconfig=r1", "Invalid type"}});
    ParseResult r = parseLikeTheTool("/c0 set autoconfig=r1");
    EXPECT_EQ(r.options, (Options{{305, "0"}, {747, ""}}));  // appended before the check failed
}

TEST(GrammarEngine, TokenizerFallsBackToHelpWithoutLeftovers)
{
    using namespace quovarn::parser;
    std::string printed;
    static std::string* sink;
    sink = &printed;
    setParserMessagePrinter([](const char* t) { *sink += t; });
    CmdObject command;
    {
        Tokenizer tokenizer;
        TokenList* list = tokenizer.tokenize("/ c 0 shw ", &command);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(tokenizer.hasFailed());
        ASSERT_EQ(list->getCount(), 2);
        EXPECT_EQ(list->get(0)->getId(), 561);
        EXPECT_EQ(list->get(1)->getId(), 164);
        EXPECT_EQ(command.getVerb(), 135);
        EXPECT_EQ(command.getCpid(), 1);
    }
    setParserMessagePrinter(nullptr);
    EXPECT_EQ(printed, "\nsyntax error, unexpected TOKEN_UNKNOWN\n\n");
}

} // namespace

namespace {

TEST(GrammarEngine, ChecksCountEveryOptionOfTheCommand)
{
    // Options already in the command (what a rejected parse left behind)
    // count towards the limits of the next parse into it.
    using namespace quovarn::parser;
    std::vector<std::unique_ptr<KeyValue>> earlier;
    CmdObject command;
    for (int i = 0; i < 250; ++i) {
        earlier.push_back(std::make_unique<KeyValue>(305, "1"));
        command.getOptionList()->append(earlier.back().get());
    }
    std::string printed;
    static std::string* sink;
    sink = &printed;
    setParserMessagePrinter([](const char* t) { *sink += t; });
    TokenList* tokens = parseCommand("/ c 0-4 show ", &command);
    EXPECT_NE(tokens, nullptr) << printed;
    delete tokens;
    tokens = parseCommand("/ c 0 show ", &command);
    EXPECT_EQ(tokens, nullptr);
    setParserMessagePrinter(nullptr);
    EXPECT_EQ(printed, "\nInvalid object range or count \n\n");
    command.getOptionList()->clear();
}

} // namespace
