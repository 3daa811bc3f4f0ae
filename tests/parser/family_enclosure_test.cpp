// Enclosure show, clock and firmware download.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;

// Every enclosure named in a list gets its own 442 entry, so e8,9 gives "8" and "9", while eall
// gives one entry with "500". The word extended adds 518 behind the 312 of status and does not
// replace it.
TEST(EnclosureFamily, ShowViews)
{
    expectParses({
        {"/c0/e252 show", 131, 25, 1, 2, 0, {{305, "0"}, {442, "252"}}},
        {"/c0/eall show all", 131, 25, 1, 2, 0, {{305, "0"}, {442, "500"}, {218, ""}}},
        {"/c0/e252 show status", 131, 25, 1, 2, 0, {{305, "0"}, {442, "252"}, {312, ""}}},
        {"/c0/e252 show status extended", 131, 25, 1, 2, 0,
         {{305, "0"}, {442, "252"}, {312, ""}, {518, ""}}},
        {"/c0/e8,9 show phyerrorcounters", 131, 25, 1, 2, 0,
         {{305, "0"}, {442, "8"}, {442, "9"}, {611, ""}}},
    });
}

// The keyword is matched without regard to case: SystemTime parses just like systemtime. This
// clock has its own processor, 104, and takes no date, as the refused 20240101 below shows.
TEST(EnclosureFamily, ClockToSystemTime)
{
    expectParses({
        {"/c0/e3 set time=systemtime", 147, 104, 1, 2, 0, {{305, "0"}, {442, "3"}, {645, ""}}},
        {"/c0/eall set time=SystemTime", 147, 104, 1, 2, 0, {{305, "0"}, {442, "500"}, {645, ""}}},
    });
}

// forceactivate is typed right after the source when the mode is a number, but after the mode when
// it is e. In both cases 286 is stored before 274, so code reading the list meets the activation
// first.
TEST(EnclosureFamily, FirmwareDownloadKeepsTheOrderOfItsParts)
{
    // page=30 adds no option; it fills the field before the list, which is 0 in the other rows. In
    // the longest row, e8,9 gives two 442 entries, offline and delay=30 give 508 and 480,
    // forceactivate gives 286, mode=e gives 274 and 310, and the chunk size closes the list. A
    // delay may stand without offline for mode=f, but not for mode=e.
    expectParses({
        {"/c0/e8 download src=fw.bin forceactivate mode=7 bufferid=2 chunksize=4096", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "8"}, {695, "fw.bin"}, {286, ""}, {274, "7"}, {786, "2"}, {815, "4096"}}},
        {"/c0/e3 download src=x forceactivate", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "3"}, {695, "x"}, {286, ""}}},
        {"/c0/e3 download src=x", 153, 45, 1, 2, 0, {{305, "0"}, {442, "3"}, {695, "x"}}},
        {"/c0/e3 download src=x page=30", 153, 45, 1, 2, 30, {{305, "0"}, {442, "3"}, {695, "x"}}},
        {"/c0/e3 download src=x mode=5 chunksize=3", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "3"}, {695, "x"}, {274, "5"}, {815, "3"}}},
        {"/c0/e8,9 download src=fw.bin mode=e offline forceactivate delay=30 chunksize=512", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "8"}, {442, "9"}, {695, "fw.bin"}, {508, ""}, {480, "30"}, {286, ""},
          {274, ""}, {310, ""}, {815, "512"}}},
        {"/c0/e3 download src=x mode=e", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "3"}, {695, "x"}, {274, ""}, {310, ""}}},
        {"/c0/e3 download src=x mode=e forceactivate bufferid=1", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "3"}, {695, "x"}, {286, ""}, {274, ""}, {310, ""}, {786, "1"}}},
        {"/c0/e8 download mode=f offline bufferid=3", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "8"}, {508, ""}, {274, ""}, {311, ""}, {786, "3"}}},
        {"/c0/e8 download mode=f delay=4", 153, 45, 1, 2, 0,
         {{305, "0"}, {442, "8"}, {480, "4"}, {274, ""}, {311, ""}}},
    });
}

// eall works for show and for the clock but not for a download: after it the grammar allows just
// show, set or a further path part, so the word download itself is the error.
TEST(EnclosureFamily, RefusedForms)
{
    // The last row passes the grammar and fails on a number. One enclosure out of range refuses
    // the whole command, even though 8 in the same list is accepted on its own above.
    expectRejected({
        {"/c0/e252 show status all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
        {"/c0/e3 download src=x mode=7 forceactivate", "syntax error, unexpected TOKEN_FORCEACTIVATE, expecting $end"},
        {"/c0/e3 download src=x mode=e delay=3", "syntax error, unexpected TOKEN_DELAY, expecting $end"},
        {"/c0/e3 download mode=f delay=3 offline", "syntax error, unexpected TOKEN_OFFLINE, expecting $end"},
        {"/c0/e3 download src=x chunksize=3 mode=5", "syntax error, unexpected TOKEN_MODE, expecting $end"},
        {"/c0/eall download src=x", "syntax error, unexpected TOKEN_DOWNLOAD, expecting TOKEN_SHOW or TOKEN_SET or TOKEN_SLASH"},
        {"/c0/e3 set time=20240101", "syntax error, unexpected TOKEN_NUMBER, expecting TOKEN_SYSTEMTIME"},
        {"/c0/e3 download", "syntax error, unexpected $end, expecting TOKEN_MODE or TOKEN_SOURCE_PATH"},
        // Firmware goes only to enclosures that exist as numbers.
        {"/c0/e8,70000 download src=x", "Invalid object range or count "},
    });
}

} // namespace
