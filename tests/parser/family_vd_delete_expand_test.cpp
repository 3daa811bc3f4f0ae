// Virtual-drive delete and expansion, drive-group show, free space and the
// configuration delete.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Deleting a virtual drive expects kDel, while deleting the configuration expects kDelete.
// Expansion has no verb of its own and uses kAdd, so its family number is what separates it from a
// creation.
constexpr int kShow = 131, kAdd = 132, kDel = 133, kDelete = 151;
constexpr int kShowDg = 3, kDelVd = 4, kFreeSpace = 5, kExpansion = 44;

TEST(VdDeleteExpandFamily, Delete)
{
    // The options force and discardcache may come in either order and are listed as typed. In the
    // configuration delete, force stands before marker 334 although config is typed first. The
    // lumatier and cc words keep their typed spelling under 126.
    expectParses({
        {"/c0/v1,2 delete force", kDel, kDelVd, 1, 2, 0, {{305, "0"}, {451, "1"}, {451, "2"}, {265, "force"}}},
        {"/c0/v1 del", kDel, kDelVd, 1, 2, 0, {{305, "0"}, {451, "1"}}},
        {"/c0/v1 delete", kDel, kDelVd, 1, 2, 0, {{305, "0"}, {451, "1"}}},
        {"/c0/vall del discardcache force", kDel, kDelVd, 1, 2, 0,
         {{305, "0"}, {451, "500"}, {504, "discardcache"}, {265, "force"}}},
        {"/c0/v1 del force discardcache", kDel, kDelVd, 1, 2, 0,
         {{305, "0"}, {451, "1"}, {265, "force"}, {504, "discardcache"}}},
        {"/c0/v1 del discardcache", kDel, kDelVd, 1, 2, 0, {{305, "0"}, {451, "1"}, {504, "discardcache"}}},
        {"/c0/v0-2 delete LumaTier", kDel, kDelVd, 1, 2, 0,
         {{305, "0"}, {451, "0"}, {451, "1"}, {451, "2"}, {126, "LumaTier"}}},
        {"/c0/vall delete cc", kDel, kDelVd, 1, 2, 0, {{305, "0"}, {451, "500"}, {126, "cc"}}},
        // The configuration delete has its own verb and marker.
        {"/c0 delete config force", kDelete, kDelVd, 1, 2, 0, {{305, "0"}, {265, "force"}, {334, ""}}},
        {"/c0 del config", kDelete, kDelVd, 1, 2, 0, {{305, "0"}, {334, ""}}},
    });
}

TEST(VdDeleteExpandFamily, ExpandShowAndFreeSpace)
{
    // The size is counted in units of 512 bytes: 512kb is 1024, and a bare 2 is taken as
    // megabytes, giving 2 * 2048 = 4096. The expandarray option carries its own number as value
    // and comes before the size even though it is typed after it. The mirror and all words of a
    // drive-group show carry their own numbers too, and a repeated all is recorded twice.
    expectParses({
        {"/c0/vall expand size=100gb expandarray", kAdd, kExpansion, 1, 2, 0,
         {{305, "0"}, {555, "555"}, {451, "500"}, {272, "209715200"}}},
        {"/c0/v1 expand size=remaining", kAdd, kExpansion, 1, 2, 0, {{305, "0"}, {451, "1"}, {272, "REMAINING"}}},
        {"/c0/v1 expand sz=512kb expandarray", kAdd, kExpansion, 1, 2, 0,
         {{305, "0"}, {451, "1"}, {555, "555"}, {272, "1024"}}},
        {"/c0/v2 expand size=2", kAdd, kExpansion, 1, 2, 0, {{305, "0"}, {451, "2"}, {272, "4096"}}},
        {"/c0/dall show mirror all", kShow, kShowDg, 1, 2, 0,
         {{305, "0"}, {483, "500"}, {300, "300"}, {218, "218"}}},
        {"/c0/dall show", kShow, kShowDg, 1, 2, 0, {{305, "0"}, {483, "500"}}},
        {"/c0/d0 show all all", kShow, kShowDg, 1, 2, 0, {{305, "0"}, {483, "0"}, {218, "218"}, {218, "218"}}},
        {"/c0/d0,1 show lumatier", kShow, kShowDg, 1, 2, 0,
         {{305, "0"}, {483, "0"}, {483, "1"}, {126, "lumatier"}}},
        {"/c0 show freespace", kShow, kFreeSpace, 1, 2, 0, {{305, "0"}}},
        {"/call show freespace J", kShow, kFreeSpace, 1, 1, 0, {{305, "500"}}},
    });
}

TEST(VdDeleteExpandFamily, OutOfPlaceWordsDoNotParse)
{
    // Neither force nor lumatier can be combined here: force may not repeat, and lumatier stands
    // alone. Expansion needs exactly one size, typed before expandarray, and does not take
    // size=all, which creation accepts.
    for (const char* command : {"/c0/v1 del force force", "/c0/v1 del lumatier force", "/c0/v1 del force lumatier",
                                "/c0/v1 expand size=all", "/c0/v1 expand size=1gb,2gb", "/c0/v1 expand",
                                "/c0/v1 expand expandarray size=1gb", "/c0 show freespace all",
                                "/c0 del config config", "/c0/dall show force"}) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

TEST(VdDeleteExpandFamily, ObjectListChecksRefuse)
{
    // The command is well formed, so the refusal comes from the drive number 255 and prints the
    // range message instead of a syntax error.
    auto result = parseLikeTheTool("/c0/v255 del");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.printed, "\nInvalid object range or count \n\n");
}

// The parser's message names the word out of place.
TEST(VdDeleteExpandFamily, SyntaxErrorMessages)
{
    // The size message lists a decimal number among the accepted tokens, so the grammar takes
    // fractions there as well as whole numbers and remaining.
    expectRejected({
        {"/c0/v1 del lumatier force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/v1 expand size=all", "syntax error, unexpected TOKEN_ALL, expecting TOKEN_NUMBER or TOKEN_DEC_NUMBER or TOKEN_REMAINING"},
    });
}

} // namespace
