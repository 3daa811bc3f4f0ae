// Controller firmware flash: image operands, check and reset words, boot
// images, packages, complete flash and components.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;

TEST(CtrlFlashFamily, FirmwareTypeChoosesTheModuleFlash)
{
    expectParses({
        {"/c0 download file=fw.rom", 153, 105, 1, 2, 0, {{305, "0"}, {479, "fw.rom"}, {702, "0"}}},
        {"/c0 download file=gg.bin fwtype=2", 153, 73, 1, 2, 0, {{305, "0"}, {479, "gg.bin"}, {702, "2"}}},
        {"/c0 download file=gg.bin fwtype=02", 153, 73, 1, 2, 0, {{305, "0"}, {479, "gg.bin"}, {702, "02"}}},
        {"/c0 download file=x fwtype=3", 153, 105, 1, 2, 0, {{305, "0"}, {479, "x"}, {702, "3"}}},
        {"/c0 download file=x KRONLY logfile=a.txt", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "x"}, {702, "0"}, {764, ""}, {758, "a.txt"}}},
        {"/c0 download file=fw.rom locale=dual resetnow nosigchk force", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "fw.rom"}, {631, "dual"}, {634, "dual"}, {702, "0"}, {213, "nosigchk"},
          {703, "resetnow"}, {265, "force"}}},
        {"/c0 download file=x locale=Active fwtype=1 forcehcb", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "x"}, {632, "Active"}, {634, "Active"}, {702, "1"}, {771, "forcehcb"}}},
        {"/c0 download file=x locale=backup forceclose", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "x"}, {633, "backup"}, {634, "backup"}, {702, "0"}, {793, "forceclose"}}},
    });
}

// Each accepted combination appends in its own fixed order.
TEST(CtrlFlashFamily, CheckAndResetWords)
{
    auto image = [](quovarn::parser::test::Options words) {
        quovarn::parser::test::Options o{{305, "0"}, {479, "x"}, {702, "0"}};
        o.insert(o.end(), words.begin(), words.end());
        return o;
    };
    expectParses({
        {"/c0 download file=x noreset", 153, 105, 1, 2, 0, image({{384, "noreset"}})},
        {"/c0 download file=x nosigchk", 153, 105, 1, 2, 0, image({{213, "nosigchk"}})},
        {"/c0 download file=x noverchk", 153, 105, 1, 2, 0, image({{212, "noverchk"}})},
        {"/c0 download file=x resetnow", 153, 105, 1, 2, 0, image({{703, "resetnow"}})},
        {"/c0 download file=x masterbb", 153, 105, 1, 2, 0, image({{635, "masterbb"}})},
        {"/c0 download file=x nosigchk noverchk", 153, 105, 1, 2, 0, image({{213, "nosigchk"}, {212, "noverchk"}})},
        {"/c0 download file=x noverchk nosigchk", 153, 105, 1, 2, 0, image({{213, "nosigchk"}, {212, "noverchk"}})},
        {"/c0 download file=x noverchk noreset", 153, 105, 1, 2, 0, image({{212, "noverchk"}, {384, "noreset"}})},
        {"/c0 download file=x noreset noverchk", 153, 105, 1, 2, 0, image({{384, "noreset"}, {212, "noverchk"}})},
        {"/c0 download file=x resetnow noverchk", 153, 105, 1, 2, 0, image({{703, "resetnow"}, {212, "noverchk"}})},
        {"/c0 download file=x resetnow nosigchk", 153, 105, 1, 2, 0, image({{213, "nosigchk"}, {703, "resetnow"}})},
        {"/c0 download file=x resetnow noverchk nosigchk", 153, 105, 1, 2, 0,
         image({{703, "resetnow"}, {212, "noverchk"}, {213, "nosigchk"}})},
        {"/c0 download file=x resetnow nosigchk noverchk", 153, 105, 1, 2, 0,
         image({{213, "nosigchk"}, {703, "resetnow"}, {212, "noverchk"}})},
    });
}

TEST(CtrlFlashFamily, BootImagesAndPackage)
{
    expectParses({
        {"/c0 download bios file=bios.rom noreset", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "bios.rom"}, {702, "0"}, {476, ""}, {384, "noreset"}}},
        {"/c0 download efibios file=e.rom", 153, 105, 1, 2, 0, {{305, "0"}, {479, "e.rom"}, {702, "0"}, {374, ""}}},
        {"/c0 download cpld file=c fwtype=2 noreset", 153, 73, 1, 2, 0,
         {{305, "0"}, {479, "c"}, {702, "2"}, {766, ""}, {384, "noreset"}}},
        {"/c0 download fcode file=f", 153, 105, 1, 2, 0, {{305, "0"}, {479, "f"}, {702, "0"}, {373, ""}}},
        {"/c0 download psoc file=p force", 153, 105, 1, 2, 0,
         {{305, "0"}, {479, "p"}, {702, "0"}, {784, ""}, {265, "force"}}},
        {"/c0 download file=pkg.bin package", 153, 107, 1, 2, 0, {{305, "0"}, {479, "pkg.bin"}, {751, "package"}}},
    });
}

TEST(CtrlFlashFamily, CompleteFlashAndComponentsKeepTheirProcessor)
{
    expectParses({
        {"/c0 download completeflash fileone=a.rom filetwo=b.rom forcehcb", 153, 106, 1, 2, 0,
         {{305, "0"}, {754, "a.rom"}, {702, "0"}, {755, "b.rom"}, {702, "0"}, {385, ""}, {771, ""}}},
        {"/c0 download completeflash fileone=a fwtype=2 filetwo=b", 153, 106, 1, 2, 0,
         {{305, "0"}, {754, "a"}, {702, "2"}, {755, "b"}, {702, "0"}, {385, ""}}},
        {"/c0 download completeflash file=a fwtype=2", 153, 106, 1, 2, 0,
         {{305, "0"}, {479, "a"}, {702, "2"}, {385, ""}}},
        {"/c0 download completeflash file=a locale=dual forcehcb", 153, 106, 1, 2, 0,
         {{305, "0"}, {479, "a"}, {631, "dual"}, {634, "dual"}, {702, "0"}, {385, ""}, {771, ""}}},
        {"/c0 download component fileone=a filetwo=b fwtype=2", 153, 88, 1, 2, 0,
         {{305, "0"}, {754, "a"}, {702, "0"}, {755, "b"}, {702, "2"}, {776, ""}}},
    });
}

TEST(CtrlFlashFamily, RefusedForms)
{
    expectRejected({
        {"/c0 download file=x noreset nosigchk", "syntax error, unexpected TOKEN_NOSIGCHK, expecting $end"},
        {"/c0 download psoc file=x noreset", "syntax error, unexpected TOKEN_NORESET, expecting $end"},
        {"/c0 download file=x package fwtype=1", "syntax error, unexpected TOKEN_FWTYPE, expecting $end"},
        {"/c0 download file=x force forceclose", "syntax error, unexpected TOKEN_FORCECLOSE, expecting $end"},
        {"/c0 download completeflash fileone=x", "syntax error, unexpected $end, expecting TOKEN_FILEPATHTWO"},
        {"/c0 download component file=x", "syntax error, unexpected TOKEN_FILEPATH, expecting TOKEN_FILEPATHONE"},
        {"/c0 download file=x fwtype=1 locale=dual", "syntax error, unexpected TOKEN_LOCALE, expecting $end"},
        {"/c0 download component fileone=a filetwo=b forcehcb", "syntax error, unexpected TOKEN_FORCE_HCB, expecting $end"},
    });
}

} // namespace
