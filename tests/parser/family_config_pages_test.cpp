// Configuration pages, hardware device pages and configuration files.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

constexpr int kSet = 147, kGet = 148, kConfigPage = 57, kHwDevice = 58, kConfigFile = 92;

TEST(ConfigPagesFamily, ConfigurationPages)
{
    expectParses({
        {"/c0 get configpage pagetype = 2 pagenumber=1 pageaddress=0 file=p.bin", kGet, kConfigPage, 1, 2, 0,
         {{305, "0"}, {651, "2"}, {652, "1"}, {653, "0"}, {479, "p.bin"}}},
        {"/c0 get configpage pagetype= 0x12 pagenumber=1 pageaddress=0 file=p.bin", kGet, kConfigPage, 1, 2, 0,
         {{305, "0"}, {651, "0x12"}, {652, "1"}, {653, "0"}, {479, "p.bin"}}},
        // Written together the value arrives joined with its equals sign.
        {"/c0 set configpage persistent pagetype=3 pagenumber=0 pageaddress=4 file=in.bin", kSet, kConfigPage, 1, 2, 0,
         {{305, "0"}, {650, ""}, {651, "3"}, {652, "0"}, {653, "4"}, {479, "in.bin"}}},
    });
    expectRejected({
        {"/c0 get configpage pagetype 2 pagenumber=1 pageaddress=0 file=p.bin",
         "syntax error, unexpected TOKEN_ALPHANUM_CONSTANT, expecting TOKEN_EQUAL"},
    });
}

TEST(ConfigPagesFamily, HardwareDevicePagesAndFiles)
{
    expectParses({
        {"/c0 get hwdevice devicetype=3 bus=1 slaveaddress=0xA0 offset=0x10 size=64 file=d.bin", kGet, kHwDevice, 1, 2,
         0, {{305, "0"}, {655, "1"}, {656, "0xA0"}, {176, "0x10"}, {272, "64"}, {479, "d.bin"}, {654, "3"}}},
        {"/c0 get hwdevice devicetype=3 offset=0 file=d.bin", kGet, kHwDevice, 1, 2, 0,
         {{305, "0"}, {176, "0"}, {479, "d.bin"}, {654, "3"}}},
        {"/c0 set hwdevice devicetype=2 file=d.bin", kSet, kHwDevice, 1, 2, 0, {{305, "0"}, {479, "d.bin"}, {654, "2"}}},
        // The firmware type 2 sets its own CPID; the form's CPID comes last.
        {"/c0 set hwdevice devicetype=1 fileone=a.bin fwtype=2 filetwo=b.bin", kSet, kHwDevice, 1, 2, 0,
         {{305, "0"}, {754, "a.bin"}, {702, "2"}, {755, "b.bin"}, {702, "0"}, {654, "1"}}},
        {"/c0 get config file=cfg.bin", kGet, kConfigFile, 1, 2, 0, {{305, "0"}, {479, "cfg.bin"}}},
        {"/c0 set config file=cfg.bin", kSet, kConfigFile, 1, 2, 0, {{305, "0"}, {479, "cfg.bin"}}},
    });
}

TEST(ConfigPagesFamily, MissingOrMisplacedPartsDoNotParse)
{
    for (const char* command : {
             "/c0 get configpage pagenumber=1 pagetype = 2 pageaddress=0 file=p.bin",
             "/c0 get configpage pagetype = 2 pagenumber=1 file=p.bin",
             "/c0 get configpage pagetype = 2 pagenumber=1 pageaddress=0",
             "/c0 get configpage pagetype = 2 pagenumber=1 pageaddress=0 file=p.bin persistent",
             "/c0 get hwdevice devicetype=3 size=64 file=d.bin", "/c0 get hwdevice devicetype=3 bus=1 file=d.bin",
             "/c0 get hwdevice devicetype=3", "/c0 set hwdevice devicetype=1 fileone=a.bin",
             "/c0 set config", "/c0 get config file=a file=b",
         }) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

// The parser's message names the word out of place.
TEST(ConfigPagesFamily, SyntaxErrorMessages)
{
    expectRejected({
        {"/c0 get hwdevice devicetype=3 size=64 file=d.bin", "syntax error, unexpected TOKEN_SIZE, expecting TOKEN_FILEPATH"},
        {"/c0 set config", "syntax error, unexpected $end, expecting TOKEN_FILEPATH"},
    });
}

} // namespace
