// Controller maintenance: flash regions, restart, shutdown, link speed,
// transform, preserved cache, cache flush, mirrors and connector modes.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;

TEST(CtrlMaintenanceFamily, FlashRegionErase)
{
    expectParses({
        {"/c0 erase nvsram", 173, 76, 1, 2, 0, {{305, "0"}, {640, ""}}},
        {"/c0 erase fwbackup", 173, 76, 1, 2, 0, {{305, "0"}, {313, ""}}},
        {"/c0 erase perconfpage", 173, 76, 1, 2, 0, {{305, "0"}, {641, ""}}},
        {"/c0 erase mpb", 173, 76, 1, 2, 0, {{305, "0"}, {316, ""}}},
        {"/c0 erase bootservices", 173, 76, 1, 2, 0, {{305, "0"}, {642, ""}}},
        {"/c0 erase krfw", 173, 76, 1, 2, 0, {{305, "0"}, {643, ""}}},
        {"/c0 erase all", 173, 76, 1, 2, 0, {{305, "0"}, {218, ""}}},
        {"/c0 erase all excludemfg", 173, 76, 1, 2, 0, {{305, "0"}, {644, ""}}},
        // A boot image makes it the erase of Corvane controllers.
        {"/c0 erase all file=boot.rom", 173, 93, 1, 2, 0, {{305, "0"}, {479, "boot.rom"}, {218, ""}}},
        {"/c0 erase all excludemfg file=boot.rom", 173, 93, 1, 2, 0, {{305, "0"}, {479, "boot.rom"}, {644, ""}}},
    });
}

TEST(CtrlMaintenanceFamily, SingleWordCommandsAndLinkSpeed)
{
    expectParses({
        {"/c0 flasherase", 140, 49, 1, 2, 0, {{305, "0"}}},
        {"/c0 restart", 160, 50, 1, 2, 0, {{305, "0"}}},
        {"/c0 shutdown", 162, 55, 1, 2, 0, {{305, "0"}}},
        {"/c0 flushcache", 137, 48, 1, 2, 0, {{305, "0"}}},
        {"/c0 transform iKR", 142, 53, 1, 2, 0, {{305, "0"}}},
        {"/c0 set pcilinkspeed=3", 147, 68, 1, 2, 0, {{305, "0"}, {144, "3"}}},
    });
}

TEST(CtrlMaintenanceFamily, PreservedCacheAndMirrors)
{
    expectParses({
        {"/c0 show preservedcache", 131, 46, 1, 2, 0, {{305, "0"}, {691, ""}}},
        {"/c0/vall del preservedcache force", 151, 46, 1, 2, 0, {{305, "0"}, {265, ""}, {451, "500"}, {691, ""}}},
        {"/c0/v1,2 delete preservedcache", 151, 46, 1, 2, 0, {{305, "0"}, {451, "1"}, {451, "2"}, {691, ""}}},
        {"/c0/v3 del preservedcache force", 151, 46, 1, 2, 0, {{305, "0"}, {451, "3"}, {265, ""}, {691, ""}}},
        {"/c0/dall add mirror src=1 force", 132, 72, 1, 2, 0, {{305, "0"}, {483, "500"}, {695, "1"}, {265, ""}}},
        {"/c0/d0,1 add mirror src=2", 132, 72, 1, 2, 0, {{305, "0"}, {483, "0"}, {483, "1"}, {695, "2"}}},
        {"/c0/d0 add mirror src=2 force", 132, 72, 1, 2, 0, {{305, "0"}, {483, "0"}, {695, "2"}, {265, ""}}},
        {"/c0/d2 split mirror", 169, 72, 1, 2, 0, {{305, "0"}, {483, "2"}}},
        {"/c0/dall split mirror", 169, 72, 1, 2, 0, {{305, "0"}, {483, "500"}}},
    });
}

TEST(CtrlMaintenanceFamily, ConnectorModes)
{
    expectParses({
        {"/c0/m0,1 show", 131, 23, 1, 2, 0, {{305, "0"}, {306, "0"}, {306, "1"}}},
        {"/c0/mall show", 131, 23, 1, 2, 0, {{305, "0"}, {306, "500"}}},
        // The mode travels as the id of its word.
        {"/c0/m1 set mode=auto", 147, 23, 1, 2, 0, {{305, "0"}, {306, "1"}, {274, "299"}}},
        {"/c0/mall set mode=auto", 147, 23, 1, 2, 0, {{305, "0"}, {274, "299"}, {306, "500"}}},
    });
}

TEST(CtrlMaintenanceFamily, RefusedForms)
{
    expectRejected({
        {"/c0 erase", "syntax error, unexpected $end"},
        {"/c0 erase nvsram file=x", "syntax error, unexpected TOKEN_FILEPATH, expecting $end"},
        {"/c0 erase all file=x excludemfg", "syntax error, unexpected TOKEN_EXCLUDEMFG, expecting $end"},
        {"/c0 transform", "syntax error, unexpected $end, expecting TOKEN_IKR"},
        {"/c0 show preservedcache force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/dall split mirror force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/d1 add mirror", "syntax error, unexpected $end, expecting TOKEN_SOURCE_PATH"},
        {"/c0/mall set mode=3", "syntax error, unexpected TOKEN_NUMBER, expecting TOKEN_MUXINTERNAL or TOKEN_MUXEXTERNAL or TOKEN_MUXAUTO"},
        {"/c0 restart force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0 flushcache force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0 set pcilinkspeed=2 force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0/v255 del preservedcache", "Invalid object range or count "},
    });
}

} // namespace
