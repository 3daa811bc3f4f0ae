// Images, VPD, SBR, persistent page, lane clock mode and the smart poll
// interval of directly attached drives.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;

TEST(CtrlImagesFamily, SingleFileImagesUseTheSetVerb)
{
    expectParses({
        {"/c0 get bios file=b.rom", 147, 74, 1, 2, 0, {{305, "0"}, {479, "b.rom"}, {476, ""}}},
        {"/c0 get firmware file=f.bin", 147, 74, 1, 2, 0, {{305, "0"}, {479, "f.bin"}, {370, ""}}},
        {"/c1 get fwbackup file=/tmp/x", 147, 74, 1, 2, 0, {{305, "1"}, {479, "/tmp/x"}, {313, ""}}},
        {"/c0 get nvdata file=n", 147, 74, 1, 2, 0, {{305, "0"}, {479, "n"}, {314, ""}}},
        {"/c0 get flash file=fl", 147, 74, 1, 2, 0, {{305, "0"}, {479, "fl"}, {315, ""}}},
        {"/c0 get mpb file=m", 147, 74, 1, 2, 0, {{305, "0"}, {479, "m"}, {316, ""}}},
    });
}

TEST(CtrlImagesFamily, TwoFileFlashImageCarriesFirmwareTypes)
{
    expectParses({
        {"/c0 get flash fileone=a filetwo=b", 148, 96, 1, 2, 0,
         {{305, "0"}, {754, "a"}, {702, "0"}, {755, "b"}, {702, "0"}, {315, ""}}},
        // fwtype=2 sets the module flash id for a moment; the form's own id wins.
        {"/c0 get flash fileone=a fwtype=2 filetwo=b fwtype=5", 148, 96, 1, 2, 0,
         {{305, "0"}, {754, "a"}, {702, "2"}, {755, "b"}, {702, "5"}, {315, ""}}},
    });
}

TEST(CtrlImagesFamily, VpdAndSbr)
{
    expectParses({
        {"/c0 set vpd file=v.bin", 147, 83, 1, 2, 0, {{305, "0"}, {479, "v.bin"}, {734, ""}}},
        {"/c0 set vpd region=3 file=v.bin", 147, 83, 1, 2, 0,
         {{305, "0"}, {479, "v.bin"}, {734, ""}, {769, "3"}}},
        {"/c0 get vpd region=1 file=v.bin", 148, 84, 1, 2, 0,
         {{305, "0"}, {479, "v.bin"}, {734, ""}, {769, "1"}}},
        {"/c0 get vpd file=v.bin", 148, 84, 1, 2, 0, {{305, "0"}, {479, "v.bin"}, {734, ""}}},
        {"/c0 show vpd", 148, 86, 1, 2, 0, {{305, "0"}, {734, ""}}},
        {"/c0 get sbr primary file=s", 148, 85, 1, 2, 0, {{305, "0"}, {479, "s"}, {753, ""}, {761, ""}}},
        {"/c0 get sbr secondary file=s", 148, 85, 1, 2, 0, {{305, "0"}, {479, "s"}, {753, ""}, {762, ""}}},
        {"/c0 set persistentpage file=p", 147, 87, 1, 2, 0, {{305, "0"}, {479, "p"}}},
    });
}

TEST(CtrlImagesFamily, PollIntervalAndClockMode)
{
    expectParses({
        {"/c0 set smartpolldainterval=30", 147, 113, 1, 2, 0,
         {{305, "0"}, {147, "smartpolldainterval"}, {805, "30"}}},
        // Both options carry the keyword exactly as typed.
        {"/c0 show SmartPollDaInterval", 131, 113, 1, 2, 0,
         {{305, "0"}, {131, "SmartPollDaInterval"}, {805, "SmartPollDaInterval"}}},
        {"/c0/ln0-3 set clockmode=2", 147, 113, 1, 2, 0,
         {{305, "0"}, {716, "0"}, {716, "1"}, {716, "2"}, {716, "3"}, {787, "2"}}},
        {"/c0/lnall set clockmode=1", 147, 113, 1, 2, 0, {{305, "0"}, {716, "500"}, {787, "1"}}},
    });
}

TEST(CtrlImagesFamily, RefusedForms)
{
    expectRejected({
        {"/c0 get bios", "syntax error, unexpected $end, expecting TOKEN_FILEPATH"},
        {"/c0 get sbr file=s", "syntax error, unexpected TOKEN_FILEPATH, expecting TOKEN_PRIMARY or TOKEN_SECONDARY"},
        {"/c0 get vpd file=v region=1", "syntax error, unexpected TOKEN_REGION, expecting $end"},
        {"/c0 show vpd file=v", "syntax error, unexpected TOKEN_FILEPATH, expecting $end"},
        {"/c0 get flash fileone=a", "syntax error, unexpected $end, expecting TOKEN_FILEPATHTWO"},
        {"/c0 set clockmode=2", "syntax error, unexpected TOKEN_CLOCKMODE"},
    });
}

} // namespace
