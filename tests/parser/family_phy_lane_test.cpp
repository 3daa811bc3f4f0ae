// PHY and PCIe lane commands: show views, compare and set link speed, PHY
// state, reset, lane show and lane speed.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Every row in this file pairs one of these verb numbers with one of the two family numbers below,
// so a changed number here shifts the expectation of all rows that use it.
constexpr int kShow = 131, kSet = 147, kCompare = 152, kReset = 161;
constexpr int kPhyInfo = 110, kLaneInfo = 111;

TEST(PhyLaneFamily, PhyForms)
{
    // Option 711 is written once per phy: p0-2 gives 0, 1 and 2, p4,6 gives 4 and 6, and pall is
    // the single value 500. A bare show adds marker 712, which a following word replaces: all
    // gives 218 instead. Reset works the same way, with 161 when bare, 686 for hard and 846 for
    // errorlog. The value of state keeps its typed case, so OFF stays OFF. A trailing J changes
    // the fifth column from 2 to 1.
    expectParses({
        {"/c0/pall show", kShow, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "500"}, {712, ""}}},
        {"/c0/p1 show all", kShow, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "1"}, {218, ""}}},
        {"/c0/p0-2 show phyerrorcounters", kShow, kPhyInfo, 1, 2, 0,
         {{305, "0"}, {711, "0"}, {711, "1"}, {711, "2"}, {611, ""}}},
        {"/c0/p4,6 show phyevents", kShow, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "4"}, {711, "6"}, {848, ""}}},
        {"/c1/p0 compare linkspeed=12", kCompare, kPhyInfo, 1, 2, 0,
         {{305, "1"}, {711, "0"}, {152, ""}, {714, "12"}}},
        {"/c0/p3 set linkspeed=2.5", kSet, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "3"}, {714, "2.5"}}},
        {"/c0/p3 set linkspeed=6", kSet, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "3"}, {714, "6"}}},
        {"/c0/p3 set state=on", kSet, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "3"}, {495, "on"}}},
        {"/c0/p3 SET STATE=OFF", kSet, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "3"}, {495, "OFF"}}},
        {"/c0/p2 reset", kReset, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "2"}, {161, ""}}},
        {"/c0/p2 reset hard", kReset, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "2"}, {686, ""}}},
        {"/c0/p2 reset errorlog", kReset, kPhyInfo, 1, 2, 0, {{305, "0"}, {711, "2"}, {846, ""}}},
        {"/c0/pall show J", kShow, kPhyInfo, 1, 1, 0, {{305, "0"}, {711, "500"}, {712, ""}}},
    });
}

TEST(PhyLaneFamily, LaneForms)
{
    // Lanes use 716 the way phys use 711, so ln0-1 gives two entries followed by a single speed.
    // Show leaves marker 717, while set leaves nothing but the speed itself.
    expectParses({
        {"/c0/lnall show", kShow, kLaneInfo, 1, 2, 0, {{305, "0"}, {716, "500"}, {717, ""}}},
        {"/c0/ln3 show", kShow, kLaneInfo, 1, 2, 0, {{305, "0"}, {716, "3"}, {717, ""}}},
        {"/c0/lnall set lanespeed=8", kSet, kLaneInfo, 1, 2, 0, {{305, "0"}, {716, "500"}, {719, "8"}}},
        {"/c0/ln0-1 set lanespeed=2.5", kSet, kLaneInfo, 1, 2, 0,
         {{305, "0"}, {716, "0"}, {716, "1"}, {719, "2.5"}}},
    });
}

// A word that fits no form is a syntax error; these name the word.
TEST(PhyLaneFamily, OutOfPlaceWordsDoNotParse)
{
    for (const char* command : {"/c0/p0 compare linkspeed=2.5", "/c0/p0 set linkspeed=12 state=on",
                                "/c0/ln0 show all", "/c0/p0 set state=low", "/c0/p0 show all phyevents",
                                "/c0/p0 set", "/c0/ln0 set linkspeed=8", "/c0/p0 reset hard errorlog"}) {
        // The checks below do not stop the loop, so the trace is what ties a failure to its
        // command.
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_NE(result.printed.find("syntax error, unexpected "), std::string::npos) << result.printed;
    }
    // Compare takes whole numbers alone, whereas set also accepts 2.5; the lexer gives the two
    // spellings different tokens.
    expectRejected({
        {"/c0/p0 compare linkspeed=2.5", "syntax error, unexpected TOKEN_DEC_NUMBER, expecting TOKEN_NUMBER"},
    });
}

// The parser's message names the word out of place.
TEST(PhyLaneFamily, SyntaxErrorMessages)
{
    // Both commands are already complete before the refused word, which is why the parser expects
    // $end, the end of the input.
    expectRejected({
        {"/c0/p0 set linkspeed=12 state=on", "syntax error, unexpected TOKEN_STATE, expecting $end"},
        {"/c0/ln0 show all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
    });
}

} // namespace
