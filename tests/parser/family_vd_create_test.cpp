// Virtual-drive creation: the plain, each and Lumatier forms, their drive
// groups with counts, sizes, names, spares and the option words.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// The plain, each and lumatier forms share this verb and family; the form shows in the options, as
// 485 for each or 126 for lumatier.
constexpr int kAdd = 132, kAddVd = 2;

TEST(VdCreateFamily, WorkedOrders)
{
    // Every drive is a pair, 441 for the slot and then 442 for its enclosure, and the list is
    // closed by its count under 445. So 252:0-1 gives slots 0 and 1, both with enclosure 252, and
    // a count of 2. Spares use the same pairs but close with 502, which is what separates them
    // from member drives. For drives=all there is a lone 441 of 500 with no enclosure, and the
    // count is 0 because no list came before it.
    expectParses({
        {"/c0 add vd r1 drives=252:0-1 wb ra", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {441, "1"}, {442, "252"}, {445, "2"},
          {248, "wb"}, {252, "ra"}}},
        {"/c0 add vd r10 drives=252:0-1 drives=252:2-3 pdperarray=2 spares=252:5", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "10"},
          {441, "0"}, {442, "252"}, {441, "1"}, {442, "252"}, {445, "2"},
          {441, "2"}, {442, "252"}, {441, "3"}, {442, "252"}, {445, "2"},
          {496, "2"}, {441, "5"}, {442, "252"}, {502, "1"}}},
        {"/c0 add vd each r0 drives=all", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {485, "each"}, {319, "0"}, {441, "500"}, {445, "0"}}},
        {"/c0 add vd lumatier r0 drives=252:4 wb assignvds=0,1", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {126, "lumatier"}, {319, "0"}, {441, "4"}, {442, "252"}, {445, "1"}, {248, "wb"},
          {451, "0"}, {451, "1"}, {497, "assignvds"}}},
    });
}

TEST(VdCreateFamily, PartsAndCounts)
{
    // Sizes are stored in units of 512 bytes: 100gb is 100 * 1024 * 1024 * 2 = 209715200. The
    // empty name between the commas in a,,b is dropped. Within one list an enclosure holds until
    // the next one is typed, so 252:1,2,253:4,5 puts slots 1 and 2 in 252 and slots 4 and 5 in
    // 253, with a count of 4. A drive typed without an enclosure gets 65535. The each form may
    // leave out its drives, which the plain form may not.
    expectParses({
        // size=all is no size; sizes and names in their place.
        {"/c0 add vd r1 size=all drives=252:0", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"}}},
        {"/c0 add vd type=raid5 size=100gb,remaining name=a,,b drives=252:0-2", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "5"}, {272, "209715200"}, {272, "REMAINING"}, {247, "a"}, {247, "b"},
          {441, "0"}, {442, "252"}, {441, "1"}, {442, "252"}, {441, "2"}, {442, "252"}, {445, "3"}}},
        // Each spares list starts afresh: 3 has no enclosure.
        {"/c0 add vd r1 drives=252:0 spares=252:1,2 spares=3", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"},
          {441, "1"}, {442, "252"}, {441, "2"}, {442, "252"}, {502, "2"},
          {441, "3"}, {442, "65535"}, {502, "1"}}},
        // drives=all carries the count of the list before it.
        {"/c0 add vd r1 drives=252:0 drives=all", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"}, {441, "500"}, {445, "1"}}},
        {"/c0 add vd r1 drives=252:1,2,253:4,5 drive=d:7", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"},
          {441, "1"}, {442, "252"}, {441, "2"}, {442, "252"}, {441, "4"}, {442, "253"}, {441, "5"},
          {442, "253"}, {445, "4"}, {441, "7"}, {442, "65535"}, {445, "1"}}},
        {"/c0 add vd each r0", kAdd, kAddVd, 1, 2, 0, {{305, "0"}, {485, "each"}, {319, "0"}}},
        {"/c0 add vd cc r0 drives=252:4", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {126, "cc"}, {319, "0"}, {441, "4"}, {442, "252"}, {445, "1"}}},
        {"/c0 add vd consistencycheck r1 drives=4,5 wt", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {126, "consistencycheck"}, {319, "1"}, {441, "4"}, {442, "65535"}, {441, "5"},
          {442, "65535"}, {445, "2"}, {249, "wt"}}},
        {"/call add vd r0 drives=252:0", kAdd, kAddVd, 1, 2, 0,
         {{305, "500"}, {319, "0"}, {441, "0"}, {442, "252"}, {445, "1"}}},
    });
}

TEST(VdCreateFamily, OptionWords)
{
    // Most option words are stored as typed, so FWB stays in capitals. The values of pdcache and
    // ds become word numbers instead: default is 278 for both, pdcache on is 428 and off is 429.
    // Different spellings can share one option or value: strip and strpsz both give 273, aftervd
    // and afterld both give 255, and maxnocache and maximumwithoutcaching both give 499. The
    // cbsize and cbmode options are typed as a pair, with the size first.
    expectParses({
        // Any order, repeats allowed, each appended as typed.
        {"/c0 add vd r1 drives=252:0 force pdcache=default pdcache=On emulationtype=2 cbsize=1 cbmode=3 "
         "FWB awb strip=64 aftervd=3 exclusiveaccess force",
         kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"}, {265, "force"}, {493, "278"},
          {493, "428"}, {724, "2"}, {491, "1"}, {492, "3"}, {529, "FWB"}, {530, "awb"}, {273, "64"},
          {255, "3"}, {725, "exclusiveaccess"}, {265, "force"}}},
        {"/c0 add vd r1 drives=252:0 pi sed ra nora direct cached secure cachevd unmap reusetargetid "
         "pdcache=off strpsz=128 afterld=1",
         kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"}, {494, "pi"}, {486, "sed"},
          {252, "ra"}, {254, "nora"}, {251, "direct"}, {250, "cached"}, {183, "secure"},
          {484, "cachevd"}, {464, "unmap"}, {845, "reusetargetid"}, {493, "429"}, {273, "128"},
          {255, "1"}}},
        // The power-saving policy carries the id of its word.
        {"/c0 add vd r1 drives=252:0 ds=default ds=auto dorizidurida=none ds=max ds=maxnocache "
         "ds=maximumwithoutcaching",
         kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {319, "1"}, {441, "0"}, {442, "252"}, {445, "1"}, {488, "278"}, {488, "299"},
          {488, "279"}, {488, "275"}, {488, "499"}, {488, "499"}}},
        {"/c0 add vd each r0 drives=252:0-1 wt pdcache=on strip=256 exclusiveaccess", kAdd, kAddVd, 1, 2, 0,
         {{305, "0"}, {485, "each"}, {319, "0"}, {441, "0"}, {442, "252"}, {441, "1"}, {442, "252"},
          {445, "2"}, {249, "wt"}, {493, "428"}, {273, "256"}, {725, "exclusiveaccess"}}},
    });
}

TEST(VdCreateFamily, PartsOutOfPlaceDoNotParse)
{
    // The fixed order is RAID level, size, name, drives, then the option words. The last two
    // commands have an empty drive list and no RAID level.
    for (const char* command : {
             "/c0 add vd r1",                                   // no drive group
             "/c0 add vd r1 name=a size=10GB drives=252:0",     // size after the name
             "/c0 add vd r1 drives=252:0 size=10gb",            // size after the drives
             "/c0 add vd each r0 drives=252:0 pdperarray=2",    // not in the each form
             "/c0 add vd each r0 drives=252:0 spares=252:1",
             "/c0 add vd each r0 drives=252:0 ds=auto",
             "/c0 add vd r1 drives=252:0 ds=on",
             "/c0 add vd each r0 size=10gb drives=252:0",
             "/c0 add vd r1 drives=252:0 cbsize=1",             // cbsize without cbmode
             "/c0 add vd r1 drives=252:0 cbmode=1 cbsize=1",
             "/c0 add vd lumatier r0 drives=252:4 wb wt",       // a second write policy
             "/c0 add vd lumatier r0 drives=252:4 ra",
             "/c0 add vd lumatier r0 size=1gb drives=252:4",
             "/c0 add vd lumatier r0 drives=252:4 assignvd=0 wb",
             "/c0 add vd r1 drives=",
             "/c0 add vd drives=252:0",
         }) {
        // One command failing does not end the loop, so several traces can appear in a single run.
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

TEST(VdCreateFamily, DriveListChecksRefuse)
{
    // The grammar accepts this command; it is the range ending at 255 that gets refused. That is
    // why the message differs from a syntax error.
    auto result = parseLikeTheTool("/c0 add vd r0 drives=252:0-255");
    EXPECT_FALSE(result.accepted);
    // The whole output is compared, including the space before the two closing newlines, so any
    // extra text fails the test.
    EXPECT_EQ(result.printed, "\nInvalid object range or count \n\n");
}

// The parser's message names the word out of place.
TEST(VdCreateFamily, SyntaxErrorMessages)
{
    // The message names the drives token alone, although a size may also stand at this point, as
    // the rows above show.
    expectRejected({
        {"/c0 add vd r1", "syntax error, unexpected $end, expecting TOKEN_DRIVES"},
    });
}

} // namespace
