// Virtual-drive and drive-group show, bad-block table and properties.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;
using quovarn::parser::test::parseLikeTheTool;

// Feeds virtual-drive and drive-group command lines to the parser and compares the resulting
// command object, or the refusal message, with a table row. An accepting row reads command, verb,
// cpid, level, mode, page, then the options as pairs of id and text. vd1 supplies the pairs of the
// path /c0/v1, so those rows list just what the words after the path add; rows for other paths
// spell the whole list out.
Options vd1(Options more)
{
    Options o{{305, "0"}, {451, "1"}};
    // The path's pairs go first because the path is parsed before the words that follow it:
    // vd1({{218, ""}}) gives {305, "0"}, {451, "1"}, {218, ""}.
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

// A view word adds one option with empty text, and its id tells the views apart while verb and
// cpid mostly stay 131 and 26. vall is stored as the single text 500, not as a list of drives. A
// bare page gives 20, where a show without it gives 0.
TEST(VdShowSetFamily, ShowViews)
{
    expectParses({
        {"/c0/v1 show", 131, 26, 1, 2, 0, vd1({})},
        {"/c0/vall show", 131, 26, 1, 2, 0, {{305, "0"}, {451, "500"}}},
        {"/c0/v1 show all", 131, 26, 1, 2, 0, vd1({{218, ""}})},
        {"/c0/v1 show page", 131, 26, 1, 2, 20, vd1({})},
        {"/c0/v1 show init", 131, 26, 1, 2, 0, vd1({{533, ""}})},
        {"/c0/v1 show cc", 131, 26, 1, 2, 0, vd1({{477, ""}})},
        {"/c0/v1 show consistencycheck", 131, 26, 1, 2, 0, vd1({{477, ""}})},
        {"/c0/v1 show bgi", 131, 26, 1, 2, 0, vd1({{534, ""}})},
        {"/c0/v1 show autobgi", 131, 26, 1, 2, 0, vd1({{532, ""}})},
        {"/c0/v1 show unmap", 131, 26, 1, 2, 0, vd1({{464, ""}})},
        {"/c0/vall show migrate", 131, 26, 1, 2, 0, {{305, "0"}, {451, "500"}, {535, ""}}},
        {"/c0/v1 show erase", 131, 26, 1, 2, 0, vd1({{173, ""}})},
        {"/c0/v1 show vfmap", 131, 109, 1, 2, 0, vd1({{752, ""}})},
        // The expansion information shares the verb of the expansion.
        {"/c0/v0 show expansion", 132, 44, 1, 2, 0, {{305, "0"}, {451, "0"}, {131, "131"}}},
        {"/c0/vall show expansion", 132, 44, 1, 2, 0, {{305, "0"}, {451, "500"}, {131, "131"}}},
    });
}

// Showing and deleting the table share cpid 69 and option 737, so the verb alone separates the
// harmless command from the destructive one: 131 against 151.
TEST(VdShowSetFamily, BadBlockTable)
{
    expectParses({
        {"/c0/v1 show bbmt", 131, 69, 1, 2, 0, vd1({{737, ""}})},
        {"/c0/vall show bbmt", 131, 69, 1, 2, 0, {{305, "0"}, {451, "500"}, {737, ""}}},
        {"/c0/v1 del bbmt", 151, 69, 1, 2, 0, vd1({{737, ""}})},
        {"/c0/vall del bbmt", 151, 69, 1, 2, 0, {{305, "0"}, {451, "500"}, {737, ""}}},
        {"/c0/vall delete bbmt", 151, 69, 1, 2, 0, {{305, "0"}, {451, "500"}, {737, ""}}},
    });
}

// A word value is stored as its token id in decimal text, so on is "428" and off is "429", while a
// typed number such as emulationtype=2 stays "2". A repeated property is kept each time, not
// overwritten: wrcache=wt wrcache=wb leaves 249 and then 248. The empty element of name=a,,b is
// dropped.
TEST(VdShowSetFamily, PropertiesInTheOrderTypedWithWordIds)
{
    // vfmap is the exception to typed order: its access pair is stored before the function it
    // applies to, so vf=3 access=rw gives {245, "256"} and then {175, "3"}.
    expectParses({
        {"/c0/v1,2 set wrcache=wb rdcache=ra", 147, 35, 1, 2, 0,
         {{305, "0"}, {451, "1"}, {451, "2"}, {321, "248"}, {525, "252"}}},
        {"/c0/v1 set wrcache=wt wrcache=wb", 147, 35, 1, 2, 0, vd1({{321, "249"}, {321, "248"}})},
        {"/c0/v1 set wrcache=fwb wrcache=awb rdcache=nora", 147, 35, 1, 2, 0,
         vd1({{321, "529"}, {321, "530"}, {525, "254"}})},
        {"/c0/v1 set iopolicy=cached iopolicy=direct", 147, 35, 1, 2, 0, vd1({{526, "250"}, {526, "251"}})},
        {"/c0/v1 set accesspolicy=rw accesspolicy=ro accesspolicy=blocked accesspolicy=rmvblkd", 147, 35, 1, 2, 0,
         vd1({{527, "256"}, {527, "257"}, {527, "258"}, {527, "531"}})},
        {"/c0/v1 set pdcache=on pdcache=off pdcache=default", 147, 35, 1, 2, 0,
         vd1({{493, "428"}, {493, "429"}, {493, "278"}})},
        {"/c0/v1 set name=a,,b", 147, 35, 1, 2, 0, vd1({{247, "a"}, {247, "b"}})},
        {"/c0/v1 set autobgi=on ssdcaching=off security=on hidden=off unmap=on bootdrive=off", 147, 35, 1, 2, 0,
         vd1({{532, "428"}, {547, "429"}, {549, "428"}, {259, "429"}, {464, "428"}, {468, "429"}})},
        {"/c0/v1 set emulationtype=2 hostaccess=sharedaccess hostaccess=exclusiveaccess pi=off", 147, 35, 1, 2, 0,
         vd1({{724, "2"}, {727, "726"}, {727, "725"}, {494, "429"}})},
        {"/c0/v1 set cbsize=1 cbmode=2", 147, 35, 1, 2, 0, vd1({{491, "1"}, {492, "2"}})},
        {"/c0/v1 set cachebypasssize=1 cachebypassmode=2", 147, 35, 1, 2, 0, vd1({{491, "1"}, {492, "2"}})},
        {"/c0/vall set vfmap vf=3 access=rw", 147, 109, 1, 2, 0,
         {{305, "0"}, {451, "500"}, {245, "256"}, {175, "3"}}},
        {"/c0/v1 set vfmap pf access=hidden", 147, 109, 1, 2, 0, vd1({{245, "259"}, {174, "pf"}})},
        {"/c0/v1 set vfmap vf=1 access=ro vfmap vf=2 access=blocked", 147, 109, 1, 2, 0,
         vd1({{245, "257"}, {175, "1"}, {245, "258"}, {175, "2"}})},
        // A later vfmap or consistent property decides the processor.
        {"/c0/v1 set consistent=on wrcache=wt", 147, 80, 1, 2, 0, vd1({{182, "428"}, {321, "249"}})},
        {"/c0/v1 set consistent=on force", 147, 80, 1, 2, 0, vd1({{182, "428"}, {265, ""}})},
        {"/c0/v1 set consistent=on vfmap pf access=rw", 147, 109, 1, 2, 0,
         vd1({{182, "428"}, {245, "256"}, {174, "pf"}})},
    });
}

// Here the position of the group's own option depends on the path: d0 and d1,2 put 483 straight
// after the controller, dall puts it last. The edhsp and sdhsp options come before transport (514)
// although they are typed after it.
TEST(VdShowSetFamily, DriveGroupProperties)
{
    expectParses({
        {"/c0/d0 set security=on", 147, 36, 1, 2, 0, {{305, "0"}, {483, "0"}, {549, "428"}}},
        {"/c0/dall set hidden=on", 147, 36, 1, 2, 0, {{305, "0"}, {259, "428"}, {483, "500"}}},
        {"/c0/d0 set transport=on", 147, 36, 1, 2, 0, {{305, "0"}, {483, "0"}, {514, "428"}}},
        {"/c0/d0 set transport=off", 147, 36, 1, 2, 0, {{305, "0"}, {483, "0"}, {514, "429"}}},
        {"/c0/dall set transport=on edhsp=on sdhsp=off", 147, 36, 1, 2, 0,
         {{305, "0"}, {519, "428"}, {515, "429"}, {514, "428"}, {483, "500"}}},
        {"/c0/d1,2 set transport=on sdhsp=on edhsp=off", 147, 36, 1, 2, 0,
         {{305, "0"}, {483, "1"}, {483, "2"}, {515, "428"}, {519, "429"}, {514, "428"}}},
    });
}

TEST(VdShowSetFamily, LongPropertyListEnds)
{
    std::string command = "/c0/v1 set";
    for (int i = 0; i < 400; ++i)
        command += " wrcache=wb name=a,b";
    auto r = parseLikeTheTool(command);
    ASSERT_TRUE(r.accepted) << r.printed;
    // Two options come from the path and three from each round, one wrcache and two names, so 2 +
    // 400 * 3 = 1202; a smaller count would mean that repeats were merged or lost.
    EXPECT_EQ(r.options.size(), 2u + 400 * 3);
}

// These rows pin the limits of each form: show takes one view word, set needs a property, and a
// cache bypass size must be followed by its mode. One number out of range refuses the whole list,
// as 256 does in v1,256.
TEST(VdShowSetFamily, RefusedForms)
{
    expectRejected({
        {"/c0/v1 show all init", "syntax error, unexpected TOKEN_INIT, expecting $end"},
        {"/c0/v1 set", "syntax error, unexpected $end"},
        {"/c0/v1 set pi=on", "syntax error, unexpected TOKEN_ON, expecting TOKEN_OFF"},
        {"/c0/v1 set cbsize=1", "syntax error, unexpected $end, expecting TOKEN_CACHEBYPASSMODE"},
        {"/c0/v1 set consistent=off", "syntax error, unexpected TOKEN_OFF, expecting TOKEN_ON"},
        {"/c0/v1 set vfmap vf=1", "syntax error, unexpected $end, expecting TOKEN_ACCESS"},
        {"/c0/d0 set hidden=on security=on", "syntax error, unexpected TOKEN_SECURITY, expecting $end"},
        {"/c0/d0 set transport=on edhsp=on edhsp=off", "syntax error, unexpected TOKEN_EXCLUSIVE_DHSP, expecting $end"},
        {"/c0/d0 set transport=off edhsp=on", "syntax error, unexpected TOKEN_EXCLUSIVE_DHSP, expecting $end"},
        {"/c0/v255 show", "Invalid object range or count "},
        {"/c0/v1,256 set wrcache=wt", "Invalid object range or count "},
    });
}

} // namespace
