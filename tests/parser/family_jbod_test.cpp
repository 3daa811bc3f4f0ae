// JBOD commands (the virtual-drive CPIDs marked with 680 "1") and the
// controller personality.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Checks the parsing of JBOD and personality commands against literal rows of verb, CPID and
// options. The JBOD rows carry 680 "1" beside the object number in 667, and its place in the list
// depends on how the object was named. Personality commands act on the controller and carry no
// 680. Refused lines fall into two groups, those with words out of place and those whose words fit
// but whose object numbers repeat or are out of range.
constexpr int kShow = 131, kAdd = 132, kDel = 133, kStart = 145, kStop = 146, kSet = 147;

TEST(JbodFamily, CreateShowAndSet)
{
    // A numbered object puts 667 before 680, while jbodall puts 680 first and then 667 "500".
    // Drives become pairs of 441 and 442, closed by a count in 445: 252:0-1 gives 0 and 1, both
    // with 252, and count 2. A drive typed without the part before the colon gets 65535 there. On
    // and off are stored as 428 and 429, and a repeated unmap=on is kept twice.
    expectParses({
        {"/c0 add jbod", kAdd, 2, 1, 2, 0, {{305, "0"}, {680, "1"}, {667, "jbod"}}},
        {"/c0 add JBOD drives=252:0-1 drives=3", kAdd, 2, 1, 2, 0,
         {{305, "0"}, {680, "1"}, {667, "JBOD"}, {441, "0"}, {442, "252"}, {441, "1"}, {442, "252"}, {445, "2"},
          {441, "3"}, {442, "65535"}, {445, "1"}}},
        {"/c0/jbod5 show", kShow, 78, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}}},
        {"/c0/jbod5,7 show all", kShow, 78, 1, 2, 0, {{305, "0"}, {667, "5"}, {667, "7"}, {680, "1"}, {218, ""}}},
        {"/c0/jbod5-7 show unmap", kShow, 78, 1, 2, 0,
         {{305, "0"}, {667, "5"}, {667, "6"}, {667, "7"}, {680, "1"}, {464, ""}}},
        {"/c0/jbodall show", kShow, 78, 1, 2, 0, {{305, "0"}, {680, "1"}, {667, "500"}}},
        {"/c0/jbodall show init", kShow, 26, 1, 2, 0, {{305, "0"}, {680, "1"}, {667, "500"}, {533, ""}}},
        {"/c0/jbod2 show erase", kShow, 26, 1, 2, 0, {{305, "0"}, {667, "2"}, {680, "1"}, {173, ""}}},
        {"/c0/jbod5 set bootdrive=on unmap=off", kSet, 35, 1, 2, 0,
         {{305, "0"}, {667, "5"}, {680, "1"}, {468, "428"}, {464, "429"}}},
        {"/c0/jbodall set unmap=on unmap=on", kSet, 35, 1, 2, 0,
         {{305, "0"}, {680, "1"}, {667, "500"}, {464, "428"}, {464, "428"}}},
    });
}

TEST(JbodFamily, OperationsAndDelete)
{
    // Erase stores its level before 173: with no level given it is 613, and thorough gives 615.
    // Init does the reverse, with 533 first, then 264 for full and 265 for force. For a numbered
    // delete, force lands between 667 and 680, whereas for jbodall it comes last. Both del and
    // delete give verb 133, and abort and stop both give 146.
    expectParses({
        {"/c0/jbod5 start init", kStart, 37, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}, {533, ""}}},
        {"/c0/jbod5 start init force", kStart, 37, 1, 2, 0,
         {{305, "0"}, {667, "5"}, {680, "1"}, {533, ""}, {265, ""}}},
        {"/c0/jbod5 start init full force", kStart, 37, 1, 2, 0,
         {{305, "0"}, {667, "5"}, {680, "1"}, {533, ""}, {264, ""}, {265, ""}}},
        {"/c0/jbod5 start init full", kStart, 37, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}, {533, ""}, {264, ""}}},
        {"/c0/jbod5 start erase", kStart, 37, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}, {613, ""}, {173, ""}}},
        {"/c0/jbodall start erase thorough force", kStart, 37, 1, 2, 0,
         {{305, "0"}, {680, "1"}, {667, "500"}, {615, ""}, {173, ""}, {265, ""}}},
        {"/c0/jbod5 abort init", kStop, 38, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}, {533, ""}}},
        {"/c0/jbodall stop erase", kStop, 38, 1, 2, 0, {{305, "0"}, {680, "1"}, {667, "500"}, {173, ""}}},
        {"/c0/jbod5 delete force", kDel, 4, 1, 2, 0, {{305, "0"}, {667, "5"}, {265, "force"}, {680, "1"}}},
        {"/c0/jbod5 del", kDel, 4, 1, 2, 0, {{305, "0"}, {667, "5"}, {680, "1"}}},
        {"/c0/jbodall del force", kDel, 4, 1, 2, 0, {{305, "0"}, {680, "1"}, {667, "500"}, {265, "force"}}},
    });
}

TEST(JbodFamily, Personality)
{
    // A plain personality uses CPID 27, and the behavior forms use 77. With behavior=none the
    // settings come first and 669 last, although none is typed first. The bare behavior form adds
    // no 669 and lists its settings in typed order.
    expectParses({
        {"/c0 set personality=ehba", kSet, 27, 1, 2, 0, {{305, "0"}, {579, "ehba"}}},
        {"/c0 set personality=RAID", kSet, 27, 1, 2, 0, {{305, "0"}, {579, "RAID"}}},
        {"/c0 set personality behavior=jbod", kSet, 77, 1, 2, 0, {{305, "0"}, {669, "jbod"}}},
        {"/c0 set personality behavior=none multipath=on lowlatency=low immediate", kSet, 77, 1, 2, 0,
         {{305, "0"}, {684, "on"}, {670, "low"}, {207, ""}, {669, "none"}}},
        {"/c0 set personality behavior discardpinnedcache=1 failpdonreadme=off multiinit=on sesmgmt=off "
         "securesed=on lowlatency=off multipath=off",
         kSet, 77, 1, 2, 0,
         {{305, "0"}, {781, "1"}, {783, "off"}, {683, "on"}, {673, "off"}, {674, "on"}, {670, "off"}, {684, "off"}}},
        {"/c0 set personality behavior sesmgmt=on immediate", kSet, 77, 1, 2, 0, {{305, "0"}, {673, "on"}, {207, ""}}},
    });
}

TEST(JbodFamily, RefusedForms)
{
    // Small differences decide here: immediate is accepted after behavior=none when settings stand
    // between them, but not directly after it, and force has to follow full. The multipath setting
    // takes on or off, so low is refused although lowlatency accepts it.
    for (const char* command : {
             "/c0/jbod5 show all unmap", "/c0/jbod5 start", "/c0/jbod5 stop", "/c0/jbod5 set",
             "/c0/jbod5 start init force full", "/c0/jbod5 stop init force",
             "/c0 set personality behavior=none immediate", "/c0 set personality behavior=jbod multipath=low",
             "/c0 set personality behavior", "/c0 set personality=foo", "/c0 set personality behavior=raid",
         }) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
    // Ranges are spread out before duplicates are looked for: 1-3,2 names object 2 twice and is
    // refused like 1,1. Number 255 is already out of range for a JBOD.
    expectRejected({
        {"/c0/jbod1,1 show", "Duplicate objects not accepted "},
        {"/c0/jbod1-3,2 del", "Duplicate objects not accepted "},
        {"/c0/jbod255 show", "Invalid object range or count "},
    });
}

// The parser's message names the word out of place.
TEST(JbodFamily, SyntaxErrorMessages)
{
    // Both commands are complete before their last word, so the parser expects the end of the line
    // and names that word's token.
    expectRejected({
        {"/c0/jbod5 show all unmap", "syntax error, unexpected TOKEN_UNMAP, expecting $end"},
        {"/c0 set personality behavior=none immediate", "syntax error, unexpected TOKEN_IMMEDIATE, expecting $end"},
    });
}

} // namespace
