// Controller set forms besides the property list: schedules, factory
// settings, SAS addresses, SBR, out-of-band management and HBA settings.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;

Options ctrl(Options more)
{
    Options o{{305, "0"}};
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

TEST(CtrlSetMiscFamily, PatrolReadSchedule)
{
    expectParses({
        {"/c0 set patrolread=on mode=auto", 147, 27, 1, 2, 0, ctrl({{274, "auto"}, {466, ""}})},
        {"/c0 set pr=on mode=Manual", 147, 27, 1, 2, 0, ctrl({{274, "Manual"}, {466, ""}})},
        {"/c0 set patrolread=off", 147, 27, 1, 2, 0, ctrl({{466, "off"}})},
        {"/c0 set patrolread mode=manual", 147, 27, 1, 2, 0, ctrl({{274, "manual"}, {466, ""}})},
        {"/c0 set patrolread starttime=2024/01/01 10 maxconcurrentpd=3", 147, 27, 1, 2, 0,
         ctrl({{461, "2024"}, {461, "01"}, {461, "01"}, {461, "10"}, {206, "3"}, {466, ""}})},
        // The =on property may stand anywhere in the list.
        {"/c0 set patrolread delay=3 =on mode=auto", 147, 27, 1, 2, 0, ctrl({{480, "3"}, {274, "auto"}, {466, ""}})},
        {"/c0 set patrolread includessds=onlymixed uncfgareas=on excludevd=1,2 delay=1 delay=2", 147, 27, 1, 2, 0,
         ctrl({{452, "onlymixed"}, {458, "on"}, {451, "1"}, {451, "2"}, {474, "excludevd"}, {480, "1"}, {480, "2"},
               {466, ""}})},
        {"/c0 set patrolread excludevd=none", 147, 27, 1, 2, 0, ctrl({{474, "none"}, {466, ""}})},
    });
}

TEST(CtrlSetMiscFamily, ConsistencyCheckSchedule)
{
    expectParses({
        {"/c0 set cc=conc delay=1 excludevd=1,2", 147, 27, 1, 2, 0,
         ctrl({{274, "conc"}, {480, "1"}, {451, "1"}, {451, "2"}, {474, "excludevd"}, {477, ""}})},
        {"/c0 set cc delay=5", 147, 27, 1, 2, 0, ctrl({{480, "5"}, {477, ""}})},
        {"/c0 set consistencycheck=seq starttime=2025/12/31 23", 147, 27, 1, 2, 0,
         ctrl({{274, "seq"}, {461, "2025"}, {461, "12"}, {461, "31"}, {461, "23"}, {477, ""}})},
        {"/c0 set cc=off", 147, 27, 1, 2, 0, ctrl({{274, "off"}, {477, ""}})},
    });
}

TEST(CtrlSetMiscFamily, FactorySettings)
{
    expectParses({
        {"/c0 set factory defaults", 147, 60, 1, 2, 0, ctrl({{658, ""}, {659, ""}})},
        {"/c0 set factory file=f.bin", 147, 61, 1, 2, 0, ctrl({{658, ""}, {479, "f.bin"}})},
        {"/c0 set factory setpcidata file=f", 147, 61, 1, 2, 0, ctrl({{658, ""}, {661, ""}, {479, "f"}})},
        {"/c0 set factory pcidata file=f", 147, 61, 1, 2, 0, ctrl({{658, ""}, {661, ""}, {479, "f"}})},
        {"/c0 set factory mfgdata file=f", 147, 61, 1, 2, 0, ctrl({{658, ""}, {660, ""}, {479, "f"}})},
        {"/c0 set factory setmfcdata file=f", 147, 61, 1, 2, 0, ctrl({{658, ""}, {662, ""}, {479, "f"}})},
        {"/c0 set factory sasaddress file=f", 147, 61, 1, 2, 0, ctrl({{658, ""}, {369, ""}, {479, "f"}})},
        // A compare is carried by the set verb and marked by the compare id.
        {"/c0 compare factory file=x", 147, 61, 1, 2, 0, ctrl({{479, "x"}, {152, ""}})},
    });
}

TEST(CtrlSetMiscFamily, SasAddressesAndSbr)
{
    expectParses({
        {"/c0 set sasaddhi=0x5000 sasaddlow=0x1234", 147, 27, 1, 2, 0, ctrl({{377, "0x5000"}, {378, "0x1234"}})},
        {"/c0 set sasaddhi=1 sasaddlow=2 devicename", 147, 27, 1, 2, 0, ctrl({{377, "1"}, {378, "2"}, {383, ""}})},
        {"/c0 set sasaddhi=1 sasaddlow=2 methodport", 147, 27, 1, 2, 0, ctrl({{377, "1"}, {378, "2"}, {382, ""}})},
        {"/c0 set sasadd=0x500605b0", 147, 27, 1, 2, 0, ctrl({{376, "0x500605b0"}})},
        {"/c0 set sasadd=0x5 devicename", 147, 27, 1, 2, 0, ctrl({{376, "0x5"}, {383, ""}})},
        {"/c0 set sasadd=0x5 methodport", 147, 27, 1, 2, 0, ctrl({{376, "0x5"}, {382, ""}})},
        {"/c0 set sbr", 147, 27, 1, 2, 0, ctrl({{753, ""}})},
        // The form fixes its processor after the firmware type.
        {"/c0 set sbr file=s.bin fwtype=2", 147, 27, 1, 2, 0, ctrl({{479, "s.bin"}, {702, "2"}, {753, ""}})},
        {"/c0 set sbr file=s.bin locale=active", 147, 27, 1, 2, 0,
         ctrl({{479, "s.bin"}, {632, "active"}, {634, "active"}, {702, "0"}, {753, ""}})},
    });
}

TEST(CtrlSetMiscFamily, OutOfBandManagement)
{
    expectParses({
        {"/c0 set oob mode=pcie maxpayloadsize=64 maxpacketsize=128 spdm=on", 147, 94, 1, 2, 0,
         ctrl({{796, "on"}, {147, "pcie"}, {389, "64"}, {390, "128"}})},
        {"/c0 set oob mode=PCIe maxpayloadsize=64 maxpacketsize=128 spdm=off pldm=on", 147, 94, 1, 2, 0,
         ctrl({{796, "off"}, {808, "on"}, {147, "PCIe"}, {389, "64"}, {390, "128"}})},
        {"/c0 set oob mode=pcie maxpayloadsize=1 maxpacketsize=2", 147, 94, 1, 2, 0,
         ctrl({{147, "pcie"}, {389, "1"}, {390, "2"}})},
        {"/c0 set oob mode=I2C maxpayloadsize=1 maxpacketsize=2", 147, 94, 1, 2, 0,
         ctrl({{387, "2"}, {147, "I"}, {389, "1"}, {390, "2"}})},
        {"/c0 show oob", 131, 94, 1, 2, 0, ctrl({{131, ""}})},
    });
}

TEST(CtrlSetMiscFamily, HbaSettingsTakeExactlyOne)
{
    expectParses({
        {"/c0 set assemblynumber=A123", 147, 27, 1, 2, 0, ctrl({{381, "A123"}})},
        {"/c0 set tracernumber=T-9", 147, 27, 1, 2, 0, ctrl({{379, "T-9"}})},
        {"/c0 set htbparams maxsize=1024 minsize=128 decrementsize=0", 147, 27, 1, 2, 0,
         ctrl({{777, "428"}, {778, "1024"}, {779, "128"}, {780, "0"}})},
        {"/c0 set htbparams=on maxsize=1 minsize=2 decrementsize=3", 147, 27, 1, 2, 0,
         ctrl({{777, "428"}, {778, "1"}, {779, "2"}, {780, "3"}})},
        {"/c0 set htbparams=off", 147, 27, 1, 2, 0, ctrl({{777, "429"}})},
        {"/c0 set refclk=1", 147, 27, 1, 2, 0, ctrl({{817, "1"}})},
        {"/c0 set perst=0", 147, 27, 1, 2, 0, ctrl({{849, "0"}})},
    });
}

TEST(CtrlSetMiscFamily, RefusedForms)
{
    expectRejected({
        {"/c0 set oob mode=i3c maxpayloadsize=1 maxpacketsize=2", "Invalid object range or count "},
        {"/c0 set oob mode=i2 maxpayloadsize=1 maxpacketsize=2", "syntax error, unexpected TOKEN_PAYLOAD, expecting TOKEN_OBJ_CONTROLLER"},
        {"/c0 set oob mode=pcie maxpayloadsize=1 maxpacketsize=2 pldm=on spdm=on", "syntax error, unexpected TOKEN_SPDM, expecting $end"},
        {"/c0 set oob mode=i2c maxpayloadsize=1 maxpacketsize=2 spdm=on", "syntax error, unexpected TOKEN_SPDM, expecting $end"},
        {"/c0 set patrolread=on", "syntax error, unexpected $end, expecting TOKEN_MODE"},
        {"/c0 set patrolread=off delay=1", "syntax error, unexpected TOKEN_DELAY, expecting $end"},
        {"/c0 set patrolread delay=1 cc delay=2", "syntax error, unexpected TOKEN_CC, expecting $end"},
        {"/c0 set cc=seq mode=auto", "syntax error, unexpected TOKEN_MODE, expecting $end"},
        {"/c0 set sasaddlow=1 sasaddhi=2", "syntax error, unexpected TOKEN_SASADDLOW"},
        {"/c0 set refclk=1 rebuildrate=30", "syntax error, unexpected TOKEN_REBUILDRATE, expecting $end"},
        {"/c0 set htbparams=off maxsize=1 minsize=2 decrementsize=3", "syntax error, unexpected TOKEN_HTB_MAX, expecting $end"},
        {"/c0 set factory defaults file=x", "syntax error, unexpected TOKEN_FILEPATH, expecting $end"},
        {"/c0 set factory pcidata mfgdata file=x", "syntax error, unexpected TOKEN_SETMFGDATA, expecting TOKEN_FILEPATH"},
    });
}

} // namespace
