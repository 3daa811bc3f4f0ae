// Background operations of virtual drives.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;

// Builds the expected options of a command on controller 0: the controller first, the virtual
// drive next, then the given extras in their own order. It adds a single 451 entry, so it suits
// one drive or vall, passed as 500, but not a list such as v1,2.
Options vd(const char* number, Options more)
{
    Options o{{305, "0"}, {451, number}};
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

TEST(VdOperationsFamily, Start)
{
    // For init and cc the operation marker comes first and full and force follow. Migration is the
    // other way round: the RAID level leads and 535 closes the list, after force. With option=add
    // the drives and their count come before 617, followed by 132; remove has 536 in that place. A
    // plain erase gives 613, and thorough gives 615 with the pattern after it; both stand before
    // 173.
    expectParses({
        {"/c0/v1 start init", 145, 37, 1, 2, 0, vd("1", {{533, ""}})},
        {"/c0/v1 start init force", 145, 37, 1, 2, 0, vd("1", {{533, ""}, {265, ""}})},
        {"/c0/v1 start init full", 145, 37, 1, 2, 0, vd("1", {{533, ""}, {264, ""}})},
        {"/c0/v1 start init full force", 145, 37, 1, 2, 0, vd("1", {{533, ""}, {264, ""}, {265, ""}})},
        {"/c0/v1 start cc", 145, 37, 1, 2, 0, vd("1", {{477, ""}})},
        {"/c0/v1 start consistencycheck force", 145, 37, 1, 2, 0, vd("1", {{477, ""}, {265, ""}})},
        {"/c0/v0 start migrate type=raid5", 145, 37, 1, 2, 0, vd("0", {{319, "5"}, {535, ""}})},
        {"/c0/v0 start migrate r1 force", 145, 37, 1, 2, 0, vd("0", {{319, "1"}, {265, ""}, {535, ""}})},
        // The drives list is followed by its count.
        {"/c0/v1 start migrate type=r5 option=add drives=32:1", 145, 37, 1, 2, 0,
         vd("1", {{319, "5"}, {441, "1"}, {442, "32"}, {445, "1"}, {617, "add"}, {132, ""}, {535, ""}})},
        {"/c0/v1 start migrate raid0 option=remove drives=32:1-2 force", 145, 37, 1, 2, 0,
         vd("1", {{319, "0"}, {441, "1"}, {442, "32"}, {441, "2"}, {442, "32"}, {445, "2"}, {617, "remove"},
                  {536, ""}, {265, ""}, {535, ""}})},
        {"/c0/vall start erase", 145, 37, 1, 2, 0, vd("500", {{613, ""}, {173, ""}})},
        {"/c0/v0 start erase force", 145, 37, 1, 2, 0, vd("0", {{613, ""}, {173, ""}, {265, ""}})},
        {"/c0/vall start erase thorough patterna=5 force", 145, 37, 1, 2, 0,
         vd("500", {{615, ""}, {550, "5"}, {173, ""}, {265, ""}})},
    });
}

TEST(VdOperationsFamily, StopPauseResume)
{
    // Abort gives the same verb as stop. The family number changes with the action, 38, 39 or 40,
    // while the marker names the operation.
    expectParses({
        {"/c0/v0 stop init", 146, 38, 1, 2, 0, vd("0", {{533, ""}})},
        {"/c0/v0 abort bgi", 146, 38, 1, 2, 0, vd("0", {{534, ""}})},
        {"/c0/vall stop cc", 146, 38, 1, 2, 0, vd("500", {{477, ""}})},
        {"/c0/v0 stop erase", 146, 38, 1, 2, 0, vd("0", {{173, ""}})},
        {"/c0/v0 pause bgi", 150, 39, 1, 2, 0, vd("0", {{534, ""}})},
        {"/c0/vall pause cc", 150, 39, 1, 2, 0, vd("500", {{477, ""}})},
        {"/c0/v0 resume cc", 149, 40, 1, 2, 0, vd("0", {{477, ""}})},
        {"/c0/vall resume bgi", 149, 40, 1, 2, 0, vd("500", {{534, ""}})},
    });
}

TEST(VdOperationsFamily, RefusedForms)
{
    // A background initialisation can be stopped, paused or resumed but not started by command,
    // and init and erase cannot be paused or resumed. In a migration, force ends the command, so
    // option=add has to come before it.
    expectRejected({
        {"/c0/v0 start", "syntax error, unexpected $end, expecting TOKEN_ERASE or TOKEN_CC or TOKEN_INIT or TOKEN_MIGRATE"},
        {"/c0/v0 pause init", "syntax error, unexpected TOKEN_INIT, expecting TOKEN_CC or TOKEN_BGI"},
        {"/c0/v0 resume erase", "syntax error, unexpected TOKEN_ERASE, expecting TOKEN_CC or TOKEN_BGI"},
        {"/c0/v0 start migrate", "syntax error, unexpected $end, expecting TOKEN_RAID or TOKEN_RAID_TYPE or TOKEN_RAID_STR"},
        {"/c0/v0 start migrate r5 force option=add drives=1:1", "syntax error, unexpected TOKEN_OPTION, expecting $end"},
        {"/c0/v0 start cc full", "syntax error, unexpected TOKEN_FULL, expecting $end"},
        {"/c0/v0 start bgi", "syntax error, unexpected TOKEN_BGI, expecting TOKEN_ERASE or TOKEN_CC or TOKEN_INIT or TOKEN_MIGRATE"},
    });
}

} // namespace
