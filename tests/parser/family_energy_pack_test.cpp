// The energy pack of a controller: battery (bbu) or Holdcell (hc) module.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

// The module word gives 307 for bbu or 308 for hc right after the controller, and the views follow
// it. Views are not reduced to one each: show all all keeps two 218 entries.
TEST(EnergyPackFamily, ShowViewsInTheOrderTyped)
{
    // energypack and ep are one command, sent to processor 98 and not 29. It addresses the
    // controller itself, so neither 307 nor 308 appears. A gas gauge view needs its offset before
    // the byte count and adds 419, 176, 177.
    expectParses({
        // Only a show without a view word carries the summary marker.
        {"/c0/bbu show", 131, 29, 1, 2, 0, {{305, "0"}, {307, ""}, {417, ""}}},
        {"/c0/hc show all status", 131, 29, 1, 2, 0, {{305, "0"}, {308, ""}, {218, ""}, {312, ""}}},
        {"/c0/bbu show all all", 131, 29, 1, 2, 0, {{305, "0"}, {307, ""}, {218, ""}, {218, ""}}},
        {"/c0/bbu show learn properties modes", 131, 29, 1, 2, 0,
         {{305, "0"}, {307, ""}, {434, ""}, {418, ""}, {723, ""}}},
        {"/c0/bbu show gasgauge offset=0x10 numbytes=4", 131, 29, 1, 2, 0,
         {{305, "0"}, {307, ""}, {419, ""}, {176, "0x10"}, {177, "4"}}},
        {"/c0 show energypack", 131, 98, 1, 2, 0, {{305, "0"}, {636, ""}}},
        {"/c0 show ep", 131, 98, 1, 2, 0, {{305, "0"}, {636, ""}}},
        // Global options follow a show without a view word.
        {"/c0/bbu show J", 131, 29, 1, 1, 0, {{305, "0"}, {307, ""}, {417, ""}}},
    });
}

// The processor depends on the operation and not just on the verb: settings and start learn use
// 30, the retention test 65, and manufacturing data 22.
TEST(EnergyPackFamily, SettingsLearnCycleAndManufacturingData)
{
    // learnstarttime=sat 5 gives two entries numbered 420, while off gives one, so a reader must
    // look at the first value before it expects an hour. A repeated bbumode stays as two 414
    // entries.
    expectParses({
        // The hour follows its day directly: the processor reads them as a pair.
        {"/c0/bbu set learnstarttime=sat 5 learndelayinterval=24", 147, 30, 1, 2, 0,
         {{305, "0"}, {307, ""}, {420, "sat"}, {420, "5"}, {413, "24"}}},
        {"/c0/bbu set bbumode=2 bbumode=3", 147, 30, 1, 2, 0, {{305, "0"}, {307, ""}, {414, "2"}, {414, "3"}}},
        {"/c0/hc set autolearnmode=1 powermode=sleep writeaccess=SEALED learnstarttime=off", 147, 30, 1, 2, 0,
         {{305, "0"}, {308, ""}, {415, "1"}, {432, "sleep"}, {433, "SEALED"}, {420, "off"}}},
        {"/c0/bbu start learn", 145, 30, 1, 2, 0, {{305, "0"}, {307, ""}, {434, ""}}},
        {"/c0/hc start retentiontest", 145, 65, 1, 2, 0, {{305, "0"}, {308, ""}, {435, ""}}},
        {"/c0/bbu set mfg file=mfg.txt", 147, 22, 1, 2, 0, {{305, "0"}, {307, ""}, {479, "mfg.txt"}, {336, ""}}},
    });
}

// A day without an hour is refused, which keeps the pair of 420 entries complete. Manufacturing
// data cannot share a command with other settings, and start takes one operation at a time.
TEST(EnergyPackFamily, RefusedForms)
{
    expectRejected({
        {"/c0/bbu set", "syntax error, unexpected $end"},
        {"/c0/bbu set learnstarttime=sun", "syntax error, unexpected $end, expecting TOKEN_NUMBER"},
        {"/c0/bbu set powermode=off", "syntax error, unexpected TOKEN_OFF, expecting TOKEN_SLEEP"},
        {"/c0/bbu set mfg file=x bbumode=2", "syntax error, unexpected TOKEN_BBUMODE, expecting $end"},
        {"/c0/bbu start learn retentiontest", "syntax error, unexpected TOKEN_RETENTIONTEST, expecting $end"},
        {"/c0 show energypack all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
        {"/c0/bbu show gasgauge numbytes=4", "syntax error, unexpected TOKEN_NUMBYTES, expecting TOKEN_OFFSET"},
    });
}

// A long list of views ends and keeps every view.
TEST(EnergyPackFamily, LongViewListEnds)
{
    std::string command = "/c0/bbu show";
    for (int i = 0; i < 300; ++i)
        command += " status";
    auto r = parseLikeTheTool(command);
    // Stops the test on a refused command, so that the count below is checked only on a list from
    // a successful parse.
    ASSERT_TRUE(r.accepted) << r.printed;
    // 300 status entries plus 305 for the controller and 307 for the battery make 302. The summary
    // marker 417 would make it 303, but it is left out once a view word is present.
    EXPECT_EQ(r.options.size(), 302u);
}

} // namespace
