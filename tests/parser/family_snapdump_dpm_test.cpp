// Snapdump, drive performance monitoring, NVMe repair and SPDM certificate
// slots.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Stopping is split over two of these verbs: stop dpm expects kStop, while stop repair expects
// kShow with a marker.
constexpr int kShow = 131, kStart = 145, kStop = 146, kSet = 147, kGet = 148, kDelete = 151, kImport = 163,
              kExport = 799;
constexpr int kSnapdump = 112, kDpm = 102, kNvme = 103, kSpdm = 114;

TEST(SnapdumpDpmFamily, Snapdump)
{
    // A repeated savecount is kept twice, 2 and then 4, with no merging. The options of get do not
    // follow the typed order: for id=3 file=d.zip norttdump the file comes first, then norttdump,
    // and the id last. With id=all, marker 218 takes the place of 690. The norttdump option
    // carries its own word as value, where force carries an empty one.
    expectParses({
        {"/c0 show snapdump", kShow, kSnapdump, 1, 2, 0, {{305, "0"}}},
        {"/c0 set snapdump state=on", kSet, kSnapdump, 1, 2, 0, {{305, "0"}, {495, "on"}}},
        {"/c0 set snapdump savecount=2 savecount=4", kSet, kSnapdump, 1, 2, 0, {{305, "0"}, {688, "2"}, {688, "4"}}},
        {"/c0 set snapdump delayocr=15 preboottrace=Off savecount=1", kSet, kSnapdump, 1, 2, 0,
         {{305, "0"}, {689, "15"}, {806, "Off"}, {688, "1"}}},
        {"/c0 get snapdump", kGet, kSnapdump, 1, 2, 0, {{305, "0"}}},
        {"/c0 get snapdump norttdump", kGet, kSnapdump, 1, 2, 0, {{305, "0"}, {772, "norttdump"}}},
        {"/c0 get snapdump id=all norttdump", kGet, kSnapdump, 1, 2, 0, {{305, "0"}, {772, "norttdump"}, {218, ""}}},
        {"/c0 get snapdump id=3 file=d.zip", kGet, kSnapdump, 1, 2, 0, {{305, "0"}, {479, "d.zip"}, {690, "3"}}},
        {"/c0 get snapdump id=3 file=d.zip norttdump", kGet, kSnapdump, 1, 2, 0,
         {{305, "0"}, {479, "d.zip"}, {772, "norttdump"}, {690, "3"}}},
        {"/c0 del snapdump force", kDelete, kSnapdump, 1, 2, 0, {{305, "0"}, {265, ""}}},
        {"/c0 delete snapdump", kDelete, kSnapdump, 1, 2, 0, {{305, "0"}}},
    });
}

TEST(SnapdumpDpmFamily, PerformanceMonitoringAndRepair)
{
    // The type word is stored as a number under 319: hist is 789, lct 790, ext 791, ra 252 and all
    // 218. The 252 of ra is therefore unrelated to the enclosure 252 stored under 442. When no
    // enclosure is typed, the slot comes first and 442 follows with 65535; with e252 the enclosure
    // comes first. Repair rows also carry a marker for the action, 131, 145 or 146, ahead of 795,
    // and this marker is what tells a stop from a show.
    expectParses({
        {"/c0 start dpm", kStart, kDpm, 1, 2, 0, {{305, "0"}}},
        {"/c0 stop dpm", kStop, kDpm, 1, 2, 0, {{305, "0"}}},
        {"/c0/e252/s1 show dpmstat type=lct", kShow, kDpm, 1, 2, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {319, "790"}}},
        {"/c0/s1 show dpmstat type=hist", kShow, kDpm, 1, 2, 0, {{305, "0"}, {443, "1"}, {442, "65535"}, {319, "789"}}},
        {"/c0/e252/sall show dpmstat type=ext", kShow, kDpm, 1, 2, 0,
         {{305, "0"}, {442, "252"}, {443, "500"}, {319, "791"}}},
        {"/c0/sall show dpmstat type=ra", kShow, kDpm, 1, 2, 0, {{305, "0"}, {442, "65535"}, {443, "500"}, {319, "252"}}},
        {"/c0 delete dpmstat type=all", kDelete, kDpm, 1, 2, 0, {{305, "0"}, {319, "218"}}},
        {"/c0 del dpmstat type=hist", kDelete, kDpm, 1, 2, 0, {{305, "0"}, {319, "789"}}},
        {"/c0 show failednvmedevices", kShow, kNvme, 1, 2, 0, {{305, "0"}, {794, ""}}},
        {"/c0/e252/s1 show repair", kShow, kNvme, 1, 2, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {131, ""}, {795, ""}}},
        {"/c0/e252/s1 start repair", kStart, kNvme, 1, 2, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {145, ""}, {795, ""}}},
        {"/c0/e252/s1 start repair force", kStart, kNvme, 1, 2, 0,
         {{305, "0"}, {442, "252"}, {443, "1"}, {145, ""}, {795, ""}, {265, ""}}},
        // A stop is a show verb carrying the stop marker; abort is the same word.
        {"/c0/e252/s1 stop repair", kShow, kNvme, 1, 2, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {146, ""}, {795, ""}}},
        {"/c0/e252/s1 abort repair", kShow, kNvme, 1, 2, 0, {{305, "0"}, {442, "252"}, {443, "1"}, {146, ""}, {795, ""}}},
    });
}

TEST(SnapdumpDpmFamily, SpdmSlots)
{
    // Although file is typed after the slot numbers, 479 stands before 797 and 798 in the list,
    // and so do seal and force. The subject and invalidate entries come after them. The subject
    // value runs to the next blank, so the equals signs and the comma in CN=host,O=x stay part of
    // one value.
    expectParses({
        {"/c0 show security spdm slotgroup=0 slot=1", kShow, kSpdm, 1, 2, 0, {{305, "0"}, {797, "0"}, {798, "1"}}},
        {"/c0 export security spdm slotgroup=1 slot=2 subject=CN=host,O=x file=csr.pem", kExport, kSpdm, 1, 2, 0,
         {{305, "0"}, {479, "csr.pem"}, {797, "1"}, {798, "2"}, {800, "CN=host,O=x"}}},
        {"/c0 import security spdm slotgroup=0 slot=1 file=c.der seal", kImport, kSpdm, 1, 2, 0,
         {{305, "0"}, {479, "c.der"}, {802, "seal"}, {797, "0"}, {798, "1"}}},
        {"/c0 import security spdm slotgroup=0 slot=1 file=c.der", kImport, kSpdm, 1, 2, 0,
         {{305, "0"}, {479, "c.der"}, {797, "0"}, {798, "1"}}},
        {"/c0 set security spdm slotgroup=0 slot=1 invalidate force", kSet, kSpdm, 1, 2, 0,
         {{305, "0"}, {265, ""}, {797, "0"}, {798, "1"}, {801, ""}}},
        {"/c0 set security spdm slotgroup=0 slot=1 invalidate", kSet, kSpdm, 1, 2, 0,
         {{305, "0"}, {797, "0"}, {798, "1"}, {801, ""}}},
        {"/c0 get security spdm slotgroup=2 slot=0 file=chain.bin", kGet, kSpdm, 1, 2, 0,
         {{305, "0"}, {479, "chain.bin"}, {797, "2"}, {798, "0"}}},
    });
}

TEST(SnapdumpDpmFamily, OutOfPlaceWordsDoNotParse)
{
    // State cannot be combined with savecount in either order. A numbered id needs a file, while
    // id=all refuses one. Slotgroup must come before slot, and both are required. Export also
    // needs a subject, import and get need a file, and set needs invalidate.
    for (const char* command : {
             "/c0 set snapdump state=on savecount=2", "/c0 set snapdump savecount=2 state=on",
             "/c0 get snapdump id=3", "/c0 get snapdump id=all file=x", "/c0 get snapdump id=hist",
             "/c0/e252/s1 show dpmstat type=all", "/c0/e252/s1 show dpmstat", "/c0 delete dpmstat",
             "/c0 show security spdm slot=1 slotgroup=0", "/c0 show security spdm slotgroup=0",
             "/c0 export security spdm slotgroup=0 slot=1 file=x", "/c0 import security spdm slotgroup=0 slot=1",
             "/c0 set security spdm slotgroup=0 slot=1", "/c0 get security spdm slotgroup=0 slot=1",
             "/c0 set snapdump",
         }) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        // The printed text is added to the failure output, so a different message can be read
        // without running the command by hand.
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

// The parser's message names the word out of place.
TEST(SnapdumpDpmFamily, SyntaxErrorMessages)
{
    // The drive form of show refuses all, although delete dpmstat accepts it, so the expected
    // tokens are just the four statistic types. Their order is part of the compared message.
    expectRejected({
        {"/c0/e252/s1 show dpmstat type=all", "syntax error, unexpected TOKEN_ALL, expecting TOKEN_RA or TOKEN_DPM_HIST or TOKEN_DPM_LCT or TOKEN_DPM_EXT"},
    });
}

} // namespace
