// Controller properties with sub-options, alone and mixed with the others.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;

// Builds the option list expected for a command on /c0: entry 305 with "0" comes first, then the
// caller's entries in the order given. ctrl({{351, "1"}}) returns {305, "0"}, {351, "1"}, so a
// case states only what follows the path.
Options ctrl(Options more)
{
    Options o{{305, "0"}};
    // Appending at the end keeps the path entry in front, which is how the lists in this file
    // begin. Inserting at the beginning would put the sub-options ahead of the controller they
    // belong to.
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

// Entry 488 leads here and holds the state. With ds=on or ds=off it stores on or off, and a type
// (319) has to follow. Without a value it stores the keyword as typed, so ds gives {488, "ds"} and
// dorizidurida gives {488, "dorizidurida"}, and the spin words follow directly with no type.
TEST(CtrlSubOptionsFamily, DriveStandby)
{
    // The last row shows that a standby setting can be followed by another property in the same
    // set command: on gives 488, type=0 gives 319, spinupencdelay=1 gives 354, and ocr=on then
    // appends 392.
    expectParses({
        {"/c0 set ds=on type=1 spindowntime=30", 147, 27, 1, 2, 0, ctrl({{488, "on"}, {319, "1"}, {353, "30"}})},
        {"/c0 set ds=on type=2", 147, 27, 1, 2, 0, ctrl({{488, "on"}, {319, "2"}})},
        {"/c0 set ds spindowntime=30 spinupencdelay=5", 147, 27, 1, 2, 0,
         ctrl({{488, "ds"}, {353, "30"}, {354, "5"}})},
        {"/c0 set dorizidurida spinupencdrvcnt=4", 147, 27, 1, 2, 0, ctrl({{488, "dorizidurida"}, {646, "4"}})},
        {"/c0 set ds=off type=4", 147, 27, 1, 2, 0, ctrl({{488, "off"}, {319, "4"}})},
        {"/c0 set ds=on type=0 spinupencdelay=1 ocr=on", 147, 27, 1, 2, 0,
         ctrl({{488, "on"}, {319, "0"}, {354, "1"}, {392, "on"}})},
    });
}

// Unlike the standby settings, the mode entry 351 is typed first but stored last, after the tuning
// words. perfmode=1 maxpdlatencyms=3 maxflushlines=2 therefore gives 542, 541, 351.
TEST(CtrlSubOptionsFamily, PerformanceModeTuning)
{
    // The tuning entries keep their typed order among themselves: maxflushlines=1 numiostoorder=2
    // gives 541, 543, and the swapped command gives 543, 541. In these rows maxflushlines pairs
    // with either of the other two words, before or after it.
    expectParses({
        {"/c0 set perfmode=1", 147, 27, 1, 2, 0, ctrl({{351, "1"}})},
        {"/c0 set perfmode=1 maxpdlatencyms=3 maxflushlines=2", 147, 27, 1, 2, 0,
         ctrl({{542, "3"}, {541, "2"}, {351, "1"}})},
        // Without a mode number the keyword stands in.
        {"/c0 set perfmode maxflushlines=3", 147, 27, 1, 2, 0, ctrl({{541, "3"}, {351, "perfmode"}})},
        {"/c0 set perfmode numiostoorder=4", 147, 27, 1, 2, 0, ctrl({{543, "4"}, {351, "perfmode"}})},
        {"/c0 set perfmode=0 maxflushlines=1 numiostoorder=2", 147, 27, 1, 2, 0,
         ctrl({{541, "1"}, {543, "2"}, {351, "0"}})},
        {"/c0 set perfmode=0 numiostoorder=2 maxflushlines=1", 147, 27, 1, 2, 0,
         ctrl({{543, "2"}, {541, "1"}, {351, "0"}})},
        {"/c0 set perfmode=0 maxflushlines=1 maxpdlatencyms=2", 147, 27, 1, 2, 0,
         ctrl({{541, "1"}, {542, "2"}, {351, "0"}})},
    });
}

// The place of the state differs by property. Copyback stores it first (399, then type 319), while
// eghs and bios store theirs last: eghs state=off eug=on smarter=off gives 364, 365, 363. A
// repeated copyback keeps both pairs, on/all and then off/smarthdd, and nothing is merged.
TEST(CtrlSubOptionsFamily, CopybackSparesBiosAndTime)
{
    // Bios mode words are stored as numbers, and several words share one: soe gives 178, be and pe
    // give 179, hcoe and ie give 454, headlesssafemode and sme give 455. Likewise abs and
    // autobootselect both give 460. A time is split into four entries of the same number 645, so
    // 20240101 10:11:12 becomes 20240101, 10, 11, 12, and only their position tells them apart.
    expectParses({
        {"/c0 set copyback=on type=smartssd", 147, 27, 1, 2, 0, ctrl({{399, "on"}, {319, "smartssd"}})},
        {"/c0 set copyback=off type=ctrl", 147, 27, 1, 2, 0, ctrl({{399, "off"}, {319, "ctrl"}})},
        {"/c0 set copyback=on type=all copyback=off type=smarthdd", 147, 27, 1, 2, 0,
         ctrl({{399, "on"}, {319, "all"}, {399, "off"}, {319, "smarthdd"}})},
        {"/c0 set eghs state=on", 147, 27, 1, 2, 0, ctrl({{363, "on"}})},
        {"/c0 set eghs state=off eug=on smarter=off", 147, 27, 1, 2, 0,
         ctrl({{364, "on"}, {365, "off"}, {363, "off"}})},
        {"/c0 set eghs eug=on", 147, 27, 1, 2, 0, ctrl({{364, "on"}})},
        {"/c0 set eghs smarter=on eug=off", 147, 27, 1, 2, 0, ctrl({{365, "on"}, {364, "off"}})},
        {"/c0 set bios state=on", 147, 27, 1, 2, 0, ctrl({{476, "on"}})},
        {"/c0 set bios mode=soe", 147, 27, 1, 2, 0, ctrl({{648, "178"}})},
        {"/c0 set bios mode=be", 147, 27, 1, 2, 0, ctrl({{648, "179"}})},
        {"/c0 set bios mode=hcoe", 147, 27, 1, 2, 0, ctrl({{648, "454"}})},
        {"/c0 set bios mode=headlesssafemode", 147, 27, 1, 2, 0, ctrl({{648, "455"}})},
        {"/c0 set bios state=off mode=pe abs=on", 147, 27, 1, 2, 0, ctrl({{648, "179"}, {460, "on"}, {476, "off"}})},
        {"/c0 set bios autobootselect=off mode=ie", 147, 27, 1, 2, 0, ctrl({{460, "off"}, {648, "454"}})},
        {"/c0 set bios deviceexposure=1 mode=soe abs=on", 147, 27, 1, 2, 0,
         ctrl({{745, "1"}, {648, "178"}, {460, "on"}})},
        {"/c0 set bios abs=on deviceexposure=2 mode=sme", 147, 27, 1, 2, 0,
         ctrl({{460, "on"}, {745, "2"}, {648, "455"}})},
        {"/c0 set bios mode=soe deviceexposure=2", 147, 27, 1, 2, 0, ctrl({{648, "178"}, {745, "2"}})},
        {"/c0 set bios deviceexposure=2", 147, 27, 1, 2, 0, ctrl({{745, "2"}})},
        {"/c0 set time=20240101 10:11:12", 147, 27, 1, 2, 0,
         ctrl({{645, "20240101"}, {645, "10"}, {645, "11"}, {645, "12"}})},
        {"/c0 set time=systemtime", 147, 27, 1, 2, 0, ctrl({{645, "systemtime"}})},
    });
}

// Except for backplane, these properties add an entry of their own after the sub-options: 590,
// 720, 520 or 853. Debug is the odd one: its type is typed first but stored after 520, so type=1
// option=2 gives 617, 520, 319.
TEST(CtrlSubOptionsFamily, BackplaneFailureDetectionLinksDebugAndSpindown)
{
    // A conname list gives one 721 entry per name and then one more with the whole text, so c0,c1
    // yields three entries for two names. Repeated words stay too: sashdd=on followed later by
    // sashdd=off leaves two 854 entries in typed order.
    expectParses({
        {"/c0 set backplane mode=1", 147, 27, 1, 2, 0, ctrl({{698, "1"}})},
        {"/c0 set backplane expose=on", 147, 27, 1, 2, 0, ctrl({{699, "on"}})},
        {"/c0 set backplane mode=1 expose=off", 147, 27, 1, 2, 0, ctrl({{698, "1"}, {699, "off"}})},
        {"/c0 set pdfaileventoptions detectiontype=1 correctiveaction=2 errorthreshold=3 detectiontype=4", 147, 27,
         1, 2, 0, ctrl({{591, "1"}, {592, "2"}, {593, "3"}, {591, "4"}, {590, ""}})},
        {"/c0 set linkconfig conname=c0,c1 configid=2", 147, 27, 1, 2, 0,
         ctrl({{721, "c0"}, {721, "c1"}, {721, "c0,c1"}, {722, "2"}, {720, ""}})},
        {"/c0 set linkconfig configid=7", 147, 27, 1, 2, 0, ctrl({{722, "7"}, {720, ""}})},
        {"/c0 set debug type=1 option=2", 147, 27, 1, 2, 0, ctrl({{617, "2"}, {520, ""}, {319, "1"}})},
        {"/c0 set debug type=1 option=2 level=0x1f", 147, 27, 1, 2, 0,
         ctrl({{617, "2"}, {733, "0x1f"}, {520, ""}, {319, "1"}})},
        {"/c0 set debug reset all", 147, 27, 1, 2, 0, ctrl({{161, ""}, {520, ""}})},
        {"/c0 set pdspindownatshutdown sashdd=on satassd=off nvmessd=on sashdd=off", 147, 27, 1, 2, 0,
         ctrl({{854, "on"}, {857, "off"}, {858, "on"}, {854, "off"}, {853, ""}})},
        {"/c0 set pdspindownatshutdown satahdd=on sasssd=on", 147, 27, 1, 2, 0,
         ctrl({{855, "on"}, {856, "on"}, {853, ""}})},
    });
}

// There are two kinds of refusal: a value check that prints "Invalid value", and a syntax error
// naming the word out of place. The value check comes first where both could apply: ds=off type=3
// spindowntime=1 reports the value, while the same command with type=1 reports TOKEN_SPINDOWNTIME.
TEST(CtrlSubOptionsFamily, RefusedForms)
{
    // The expected texts include the list of tokens that would have fitted, so adding an
    // alternative to a grammar rule can change a message here even though the command is still
    // refused. Among the orders fixed by these rows, backplane takes mode before expose, and a
    // bios command that opens with deviceexposure and then mode must go on to abs.
    expectRejected({
        {"/c0 set ds=on type=3", "Invalid value"},
        {"/c0 set ds=off type=3 spindowntime=1", "Invalid value"},
        {"/c0 set ds=off type=1 spindowntime=1", "syntax error, unexpected TOKEN_SPINDOWNTIME, expecting $end"},
        {"/c0 set ds=on", "syntax error, unexpected $end, expecting TOKEN_RAID_TYPE"},
        {"/c0 set ds", "syntax error, unexpected $end, expecting TOKEN_SPINDOWNTIME or TOKEN_SPINUPENCDELAY or TOKEN_SPINUPENCDRVCNT"},
        {"/c0 set copyback=on", "syntax error, unexpected $end, expecting TOKEN_RAID_TYPE"},
        {"/c0 set copyback=on type=1", "syntax error, unexpected TOKEN_NUMBER, expecting TOKEN_ALL or TOKEN_CTRL or TOKEN_SMART_SSD or TOKEN_SMART_HDD"},
        {"/c0 set bios deviceexposure=1 mode=soe", "syntax error, unexpected $end, expecting TOKEN_ABS"},
        {"/c0 set bios mode=soe mode=pe", "syntax error, unexpected TOKEN_MODE, expecting $end"},
        {"/c0 set perfmode=1 numiostoorder=1 maxpdlatencyms=2", "syntax error, unexpected TOKEN_MAXPDLATENCYMS, expecting $end"},
        {"/c0 set backplane expose=on mode=1", "syntax error, unexpected TOKEN_MODE, expecting $end"},
        {"/c0 set pdfaileventoptions", "syntax error, unexpected $end, expecting TOKEN_DETECTION_TYPE or TOKEN_CORRECTIVE_ACTION or TOKEN_ERROR_THRESOLD"},
        {"/c0 set debug type=1", "syntax error, unexpected $end, expecting TOKEN_OPTION"},
        {"/c0 set time=20240101 10:11", "syntax error, unexpected $end, expecting TOKEN_COLON"},
    });
}

} // namespace
