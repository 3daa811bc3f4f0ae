// Flavour IR3's debug log and "hadrixconf.ini": off without a file, the
// search through HADRIX_INI_FILE_PATH, decimal keys, its line and dump
// formats.

#include <pthread.h>

#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::ir3::testing {
namespace {

using Lines = std::vector<std::string>;
using Ir3DebugTest = HadrixCoreTest;

// The fixture leaves the configuration variable unset and its directories empty, so the search
// ends without a file.
TEST_F(Ir3DebugTest, WithoutAFileNothingIsWritten)
{
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 0);
    // Level 0 must silence errors too, so each class is tried.
    for (std::uint32_t c : {HX_DBG_ENTRY_EXIT, HX_DBG_DETAIL, HX_DBG_WARNING, HX_DBG_ERROR})
        HXDebugLog(c, "class %u", c);
    // Both places are checked because without DEBUGDIR the log would land in the current
    // directory, not in /var/log.
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugir-3.txt"));
    EXPECT_FALSE(dir.exists("hadrixdebugir-3.txt"));
}

TEST_F(Ir3DebugTest, KeysAreDecimal)
{
    struct Row {
        const char* config;
        int level;
        int manPages;
        int retries;
    };
    // 11 and 20 are the values when the keys are absent. "0x2" gives 0, level 3 gives 0 rather
    // than 2, a blank before "=" spoils the key, and a page count of 100 is held to 64.
    const Row rows[] = {
        {"DEBUGLEVEL=0x2\n", 0, 11, 20},
        {"DEBUGLEVEL=3\n", 0, 11, 20},
        {"DEBUGLEVEL=2\n", 2, 11, 20},
        {"DEBUGLEVEL =1\n", 0, 11, 20},
        {"=DEBUGLEVEL=2\n", 0, 11, 20},
        {"MAXMANPAGECOUNT=100\nSCSI_COMMAND_RETRY_COUNT=7\n", 0, 64, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config);
        // Without the reset, the level 2 of the third row could pass into the rows after it that
        // expect 0.
        HXDebugReset();
        configure(std::string(r.config) + "DEBUGDIR=/var/log\n");
        EXPECT_EQ(HXDebug().debugLevel, r.level);
        EXPECT_EQ(GetMaxManPageCount(), r.manPages);
        EXPECT_EQ(GetScsiBusyRetryCount(), r.retries);
    }
    // Keys of flavour IT only are not read.
    configure("ENCLOSUREPOLLING=5\nDISABLELOG=1\nLIBPATH=/opt/lib\n");
    EXPECT_EQ(+HXSystem().libParameters.enclosurePollInterval, 0);
    EXPECT_EQ(HXDebug().disableLog, 0);
    // LIBPATH is taken in this flavour as well, which shows that the file was read and the zeros
    // above are not those of a missing file.
    EXPECT_STREQ(HXSystem().libPath, "/opt/lib");
}

TEST_F(Ir3DebugTest, TheFileIsFoundThroughTheEnvironment)
{
    ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0700), 0);
    writeConfig("DEBUGLEVEL=1\nDEBUGDIR=/var/log\n", "conf");
    ::setenv("HADRIX_INI_FILE_PATH", dir.file("conf").c_str(), 1);
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 1);
    // The current directory comes first, /var/log last.
    writeConfig("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    // Both files now exist and the variable is still set; level 2 can only come from the current
    // directory.
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 2);
    ::unsetenv("HADRIX_INI_FILE_PATH");
    ::unlink(dir.file("hadrixconf.ini").c_str());
    writeConfig("DEBUGLEVEL=1\n", "var/log");
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 1);
}

// A file that others may change is passed over as absent, wherever the
// search finds it.
TEST_F(Ir3DebugTest, AFileOthersMayChangeIsPassedOver)
{
    ASSERT_EQ(::mkdir(dir.file("conf").c_str(), 0700), 0);
    writeConfig("DEBUGLEVEL=1\n", "var/log");
    writeConfig("DEBUGLEVEL=2\n", "conf");
    writeConfig("DEBUGLEVEL=2\n");
    // One file is spoilt by its mode, the other by its owner. Both ask for level 2, so the 1 below
    // can only come from /var/log. The chown needs root.
    ASSERT_EQ(::chmod(dir.file("conf/hadrixconf.ini").c_str(), 0666), 0);
    ASSERT_EQ(::chown(dir.file("hadrixconf.ini").c_str(), 1234, 0), 0);
    ::setenv("HADRIX_INI_FILE_PATH", dir.file("conf").c_str(), 1);
    readConfig();
    ::unsetenv("HADRIX_INI_FILE_PATH");
    EXPECT_EQ(HXDebug().debugLevel, 1);
}

TEST_F(Ir3DebugTest, TheLogGoesToTheCurrentDirectoryUnlessADirectoryIsGiven)
{
    configure("DEBUGLEVEL=1\n");
    // The message brings its own line end and the log adds another; messagesOf skips the empty
    // line this leaves.
    HXDebugLog(HX_DBG_ERROR, "in the current directory\n");
    EXPECT_EQ(messagesOf(dir.read("hadrixdebugir-3.txt")), Lines({"in the current directory"}));
    // One whole line: "%s:%s\n" with milliseconds without leading zeros.
    EXPECT_EQ(dir.read("hadrixdebugir-3.txt"), "Thu Jan  1 00:00:00.0 2026 :in the current directory\n\n");

    configure("DEBUGLEVEL=2\nDEBUGDIR=" + dir.file("missing") + "\n");
    // A directory that does not exist turns the log off, although the file asks for level 2.
    EXPECT_EQ(HXDebug().debugLevel, 0);
}

TEST_F(Ir3DebugTest, DumpsHaveNoOffsetLabelsAndOnlyLevelTwo)
{
    std::uint8_t bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    configure("DEBUGLEVEL=1\nDEBUGDIR=/var/log\n");
    HXDebugDump(HX_DBG_DETAIL, "Frame", bytes, sizeof bytes);
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugir-3.txt"));
    configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    HXDebugDump(HX_DBG_DETAIL, "Frame", bytes, sizeof bytes);
    // Twenty bytes make a row of 16 and a row of 4. Each row starts with a line end and keeps a
    // blank after its last byte.
    EXPECT_EQ(logText(), "Thu Jan  1 00:00:00.0 2026 : Name: Frame; Length: 20\n"
                         "\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                         "\n10 11 12 13 \n\n");
}

} // namespace
} // namespace quovarn::hadrix::ir3::testing
