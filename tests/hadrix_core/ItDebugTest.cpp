// Flavour IT's debug log and "hadrixconfit.ini": where the file is found,
// how each key is read, the class filter of the levels, rotation and the
// hex dump.

#include <thread>

#include <pthread.h>
#include <sys/stat.h>

#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::it::testing {
namespace {

using Lines = std::vector<std::string>;
using ItDebugTest = HadrixCoreTest;

// The text carries the class as a number, so the messages a test reads back name the classes that
// passed the filter: 1, 2, 4, 8 and 16, each a bit of its own, in the order of this list.
void logEveryClass()
{
    for (std::uint32_t c : {HX_DBG_ENTRY_EXIT, HX_DBG_DETAIL, HX_DBG_WARNING, HX_DBG_ERROR, HX_DBG_MORE_DETAIL})
        HXDebugLog(c, "class %u", c);
}

TEST_F(ItDebugTest, WithoutAFileWarningsAndErrorsGoToVarLogAndRotateAbove500Bytes)
{
    // There is no file to read here, so what follows are the defaults: level 0 lets classes 4 and
    // 8 through and drops 1, 2 and 16.
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 0);
    EXPECT_STREQ(HXDebug().logFilePath, "/var/log/hadrixdebugit.txt");
    logEveryClass();
    EXPECT_EQ(messages(), Lines({"class 4", "class 8"}));
    // One whole line: the time stamp right-aligned in 30, the thread, the text.
    clearLog();
    HXDebugLog(HX_DBG_ERROR, "x");
    EXPECT_EQ(logText(), " Thu Jan  1 00:00:00.000 2026 : " + std::to_string(pthread_self()) + ": x\n");

    // Lines of 64 bytes: the ninth finds 512 bytes and rotates first.
    clearLog();
    // The fixed parts of a line take 35 bytes: 32 up to the thread number, then ": " and the
    // newline. With a thread number of 15 digits the text is 64 - 35 - 15 = 14 characters long.
    const std::string text(64 - 35 - std::to_string(pthread_self()).size(), 'r');
    for (int i = 0; i < 8; ++i)
        HXDebugLog(HX_DBG_ERROR, "%s", text.c_str());
    // The size is looked at before a line is written. The eighth line found 7 * 64 = 448 bytes,
    // under the limit of 500, and was appended, so the file may end above the limit until the next
    // line comes.
    ASSERT_EQ(logText().size(), 512u);
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt.1"));
    HXDebugLog(HX_DBG_ERROR, "after");
    EXPECT_EQ(dir.read("var/log/hadrixdebugit.txt.1").size(), 512u);
    EXPECT_EQ(messages(), Lines({"after"}));
    // Level 0 keeps one old file.
    for (int i = 0; i < 9; ++i)
        HXDebugLog(HX_DBG_ERROR, "%s", text.c_str());
    // Nine more lines are enough for a second rotation, since eight of them alone make 512 bytes.
    // The old ".1" is replaced and not moved on to ".2".
    EXPECT_TRUE(dir.exists("var/log/hadrixdebugit.txt.1"));
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt.2"));
}

TEST_F(ItDebugTest, EveryLineIsStampedWithTheTimeItIsWritten)
{
    readConfig();
    clearLog();
    const std::string thread = std::to_string(pthread_self());
    const auto line = [&thread](const char* stamp, const char* text) {
        return std::string(" ") + stamp + " : " + thread + ": " + text + "\n";
    };
    HXDebugLog(HX_DBG_ERROR, "a");
    // The simulated clock counts in nanoseconds and moves only when told to: 1500000000 is 1.5
    // seconds, so "b" is stamped 00:00:01.500.
    sim::Simulator::instance().sleepFor(1500000000); // into the next second
    HXDebugLog(HX_DBG_ERROR, "b");
    // "b" and "c" fall into the same second, .500 and .700. A stamp kept for the whole second
    // would show .500 twice.
    sim::Simulator::instance().sleepFor(200000000); // the same second
    HXDebugLog(HX_DBG_ERROR, "c");
    // 1.7 s + 59 s = 60.7 s, so the stamp has to carry into the minute: 00:01:00.700.
    sim::Simulator::instance().sleepFor(59000000000);
    HXDebugLog(HX_DBG_ERROR, "d");
    EXPECT_EQ(logText(), line("Thu Jan  1 00:00:00.000 2026", "a") + line("Thu Jan  1 00:00:01.500 2026", "b") +
                             line("Thu Jan  1 00:00:01.700 2026", "c") + line("Thu Jan  1 00:01:00.700 2026", "d"));
}

TEST_F(ItDebugTest, EachLevelWritesItsClasses)
{
    struct Row {
        const char* config;
        Lines written;
    };
    // The levels do not build on each other: level 1 writes class 1 alone and loses the warnings
    // and errors that level 0 shows. The mask names the classes to leave out at level 2: 0x12 is
    // 16 + 2, so 1, 4 and 8 remain. DISABLELOG silences every class, with 1 as with 2.
    const Row rows[] = {
        {"DEBUGLEVEL=1\n", {"class 1"}},
        {"DEBUGLEVEL=2\n", {"class 1", "class 2", "class 4", "class 8", "class 16"}},
        {"DEBUGLEVEL=2\nDEBUGLEVEL2MASK=0x12\n", {"class 1", "class 4", "class 8"}},
        {"DEBUGLEVEL=2\nDISABLELOG=1\n", {}},
        {"DEBUGLEVEL=2\nDISABLELOG=2\n", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config);
        clearLog();
        // This loop calls no HXDebugReset, unlike the key test below, so a new row should name
        // each key its result depends on.
        configure(r.config);
        logEveryClass();
        EXPECT_EQ(messages(), r.written);
    }
}

TEST_F(ItDebugTest, KeysAreReadAsTheirTableSays)
{
    // Each row gives all three settings, so it also shows that a key leaves the other two at their
    // defaults: level 0, the poll interval of 0 set in the loop, and 11 manual pages.
    struct Row {
        const char* config;
        int level;
        int pollInterval;
        int manPages;
    };
    // Numbers may be decimal or hexadecimal. Level 3 is refused and leaves 0, and a space is
    // accepted after the "=" but not before it. A poll interval of 5 is raised to 10, while an
    // empty or negative one becomes 300. A page count of 100 is cut to 64.
    const Row rows[] = {
        {"DEBUGLEVEL=0x2\n", 2, 0, 11},
        {"DEBUGLEVEL=3\n", 0, 0, 11},
        {"DEBUGLEVEL =1\n", 0, 0, 11},
        {"DEBUGLEVEL= 2\n", 2, 0, 11},
        {"#DEBUGLEVEL=2\n", 0, 0, 11},
        {"ENCLOSUREPOLLING=5\n", 0, 10, 11},
        {"ENCLOSUREPOLLING=\n", 0, 300, 11},
        {"ENCLOSUREPOLLING=-1\n", 0, 300, 11},
        {"ENCLOSUREPOLLING=0x1E\n", 0, 30, 11},
        {"MAXMANPAGECOUNT=100\n", 0, 0, 64},
        {"MAXMANPAGECOUNT=20\n", 0, 0, 20},
        // A line of "=" ends the reading.
        {"===\nDEBUGLEVEL=2\n", 0, 0, 11},
        // The key is the text before the first "=": here none.
        {"=DEBUGLEVEL=2\n", 0, 0, 11},
        {"==DEBUGLEVEL=2\nMAXMANPAGECOUNT=20\n", 0, 0, 20},
        // The part of a line beyond 99 characters is not a line of its own.
        {"#2345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678"
         "DEBUGLEVEL=2\n",
         0, 0, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config);
        HXDebugReset();
        // The poll interval lives in the system object and not in the debug object, so it is
        // cleared by hand. Otherwise a row without the key would see the value of the row before.
        HXSystem().libParameters.enclosurePollInterval = 0;
        configure(r.config);
        EXPECT_EQ(HXDebug().debugLevel, r.level);
        // The unary plus gives the macro a promoted copy of the field, as EXPECT_EQ takes its
        // arguments by reference.
        EXPECT_EQ(+HXSystem().libParameters.enclosurePollInterval, r.pollInterval);
        EXPECT_EQ(HXDebug().maxManPageCount, r.manPages);
    }
}

TEST_F(ItDebugTest, EveryOtherKeyReachesItsSetting)
{
    // Level 2 lets every class through, so the messages compared at the end do not depend on the
    // class they are logged with. The last key, "Debuglevel=0", must change nothing, because keys
    // are matched with their case.
    configure("DEBUGLEVEL=2\n"
              "VENDORID=-1\n"
              "MAXDRVRBUFSIZE=0x2000\n"
              "UPLOADSIZE=\n"
              "DEVICEIDS=0x10 0x20 -1 0x30\n"
              "SCSI_COMMAND_RETRY_COUNT=300\n"
              "SCSI_INQ_COMMAND_RETRY_COUNT=3\n"
              "FWDOWNLOADTIMEOUT=30\n"
              "FWDOWNLOADSIZE=4096\n"
              "FWUPLOADSIZE=1024\n"
              "ROTATELOGSIZE=2048\n"
              "EIDLISTCALLBACKINTERVAL=45\n"
              "SCSICOMMANDFILTER=0x12\n"
              "I2C_RETRY_COUNT=9\n"
              "I2C_DRIVER_NAME=i2c-sim\n"
              "I2CBMCI2CADDRESS=0x20\n"
              "LIBPATH=/opt/lib\n"
              "SIMULATION=1\n"
              "Debuglevel=0\n");
    const CHXDebug& d = HXDebug();
    const HX_LIB_PARAMETERS& p = HXSystem().libParameters;
    EXPECT_EQ(d.debugLevel, 2);
    // The -1 in the file is refused with a log line, and the vendor id stays at 0x1000.
    EXPECT_EQ(+p.vendorId, 0x1000);
    EXPECT_EQ(+p.maxDriverBufferSize, 0x2000);
    EXPECT_EQ(+p.uploadSize, 0);
    // The list ends at its first invalid entry: 0x10 and 0x20 are kept, -1 is reported, and 0x30
    // after it is not taken although it is valid.
    EXPECT_EQ(d.deviceIdCount, 2u);
    EXPECT_EQ(d.deviceIds, std::vector<std::uint16_t>({0x10, 0x20}));
    // Only the low byte of the retry count is kept: 300 - 256 = 44.
    EXPECT_EQ(GetScsiBusyRetryCount(), 300 & 0xFF);
    EXPECT_EQ(GetInquiryBusyRetryCount(), 3);
    EXPECT_EQ(GetFwDownloadTimeout(), 30);
    EXPECT_EQ(d.fwDownloadSize, 4096);
    EXPECT_EQ(d.fwUploadSize, 1024);
    EXPECT_EQ(d.rotateLogSizeKiB, 2048u);
    EXPECT_EQ(d.eidListCallbackInterval, 45u);
    EXPECT_EQ(d.scsiCommandFilter, 0x12u);
    EXPECT_EQ(d.i2c.retryCount, 9);
    EXPECT_STREQ(d.i2c.driverName, "i2c-sim");
    EXPECT_EQ(d.i2c.bmcI2cAddress, 0); // decimal only
    EXPECT_STREQ(HXSystem().libPath, "/opt/lib");
    // The messages come in the order of the keys in the file. The count of device ids is logged
    // even after an invalid one.
    EXPECT_EQ(messages(), Lines({"CHXDebug_ReadIniFile: Invalid VendorID: -1",
                                 "CHXDebug_ReadIniFile Invalid DeviceID:\"-1\"",
                                 "CHXDebug_ReadIniFile Found 2 device ids"}));
}

TEST_F(ItDebugTest, TheFileIsFoundInTheCurrentDirectoryThenInVarLog)
{
    writeConfig("DEBUGLEVEL=1\n", "var/log");
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 1);
    // The file in var/log stays in place, so a level of 2 can only have come from the current
    // directory.
    writeConfig("DEBUGLEVEL=2\n");
    readConfig();
    EXPECT_EQ(HXDebug().debugLevel, 2);
    // Only a regular file is read: a directory of that name is passed over.
    ::unlink(dir.file("hadrixconfit.ini").c_str());
    ASSERT_EQ(::mkdir(dir.file("hadrixconfit.ini").c_str(), 0700), 0);
    readConfig();
    // The level was 2 before this reading, so 1 shows that the search really went on to var/log
    // and did not just keep the old settings.
    EXPECT_EQ(HXDebug().debugLevel, 1);
}

// The file chooses where the log goes: one that another user owns or that
// others may write is passed over as absent, and the log says so.
TEST_F(ItDebugTest, AFileOthersMayChangeIsPassedOver)
{
    struct Case {
        mode_t mode;
        uid_t owner;
    };
    // One reason for refusal per case: the group may write (0664), all others may write (0646), or
    // the mode is fine but the owner is user 1234.
    for (const Case& c : {Case{0664, 0}, Case{0646, 0}, Case{0644, 1234}}) {
        // The trace prints the mode as a decimal number: 0664 appears as 436, 0646 as 422 and 0644
        // as 420.
        SCOPED_TRACE(c.mode);
        writeConfig("DEBUGLEVEL=1\n", "var/log");
        // The refused file also names another log directory. If any of its keys were taken, the
        // log path checked below would change along with the level.
        writeConfig("DEBUGLEVEL=2\nDEBUGDIR=" + dir.path() + "\n");
        ASSERT_EQ(::chmod(dir.file("hadrixconfit.ini").c_str(), c.mode), 0);
        // On Linux, giving a file to another user needs root or CAP_CHOWN. Without it this
        // assertion ends the test.
        ASSERT_EQ(::chown(dir.file("hadrixconfit.ini").c_str(), c.owner, 0), 0);
        clearLog();
        readConfig();
        EXPECT_EQ(HXDebug().debugLevel, 1);
        EXPECT_STREQ(HXDebug().logFilePath, "/var/log/hadrixdebugit.txt");
        EXPECT_EQ(messages(), Lines({"CHXDebug_ReadIniFile: hadrixconfit.ini is ignored: it is not a regular file of "
                                     "this user that no other user may write"}));
    }
}

TEST_F(ItDebugTest, ADebugDirThatDoesNotExistTurnsTheLogOff)
{
    // A missing directory is neither created nor replaced by the default one. The log is switched
    // off, so even at level 2 both places stay empty.
    configure("DEBUGLEVEL=2\nDEBUGDIR=" + dir.file("missing") + "\n");
    EXPECT_EQ(HXDebug().disableLog, 1);
    logEveryClass();
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt"));
    EXPECT_FALSE(dir.exists("missing/hadrixdebugit.txt"));

    // A directory that exists takes the log.
    ASSERT_EQ(::mkdir(dir.file("logs").c_str(), 0700), 0);
    // The first half left disableLog at 1. The reset makes the 0 below depend on the second file
    // alone.
    HXDebugReset();
    configure("DEBUGDIR=" + dir.file("logs") + "\n");
    EXPECT_EQ(HXDebug().disableLog, 0);
    HXDebugLog(HX_DBG_ERROR, "here");
    EXPECT_EQ(messagesOf(dir.read("logs/hadrixdebugit.txt")), Lines({"here"}));
}

TEST_F(ItDebugTest, OverwriteRemovesTheOldLogAtReading)
{
    HXDebugLog(HX_DBG_ERROR, "old");
    configure("OVERWRITE=0\n");
    EXPECT_EQ(messages(), Lines({"old"}));
    configure("OVERWRITE=1\n");
    // Nothing was logged since the reading, so the file was removed by the reading itself and not
    // by a next line.
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt"));
    // A link in the log's place is not the log: it stays.
    dir.write("target", "t\n");
    // The name must be free here, as symlink fails on an existing one. The OVERWRITE=1 reading
    // above has seen to that.
    ASSERT_EQ(::symlink(dir.file("target").c_str(), logPath().c_str()), 0);
    configure("OVERWRITE=1\n");
    EXPECT_TRUE(dir.exists("var/log/hadrixdebugit.txt"));
    EXPECT_EQ(dir.read("target"), "t\n");
}

TEST_F(ItDebugTest, RotateLogSizeIsInKibibytesAndLevelTwoKeepsSeven)
{
    configure("DEBUGLEVEL=2\nROTATELOGSIZE=1\n");
    const std::string text(200, 'k');
    // With a thread number of 15 digits a line is 200 + 35 + 15 = 250 bytes. Four lines make 1000,
    // the fifth brings the file to 1250, and the sixth rotates. Sixty lines thus rotate eleven
    // times, more than the seven files kept, so a ".8" would show if one were made.
    for (int i = 0; i < 60; ++i)
        HXDebugLog(HX_DBG_DETAIL, "%s", text.c_str());
    // The file may pass the limit by at most one line, because the size is checked before writing.
    EXPECT_LE(logText().size(), 1024u + 250u);
    EXPECT_TRUE(dir.exists("var/log/hadrixdebugit.txt.7"));
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt.8"));
}

TEST_F(ItDebugTest, DumpsCarryOffsetLabelsAtLevelTwoOnly)
{
    // Twenty bytes give one full row of 16 and a short one of 4, whose label 0010 is the offset 16
    // in hexadecimal.
    std::uint8_t bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    configure("DEBUGLEVEL=1\n");
    HXDebugDump(HX_DBG_DETAIL, "Frame", bytes, sizeof bytes);
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt"));
    configure("DEBUGLEVEL=2\n");
    HXDebugDump(HX_DBG_DETAIL, "Frame", bytes, sizeof bytes);
    // Each row begins with a newline and ends with a space, and the short row is not padded. The
    // dump starts with an empty line and closes with two newlines.
    EXPECT_EQ(logText(), "\n Thu Jan  1 00:00:00.000 2026 : " + std::to_string(pthread_self()) +
                             ": Frame: Length: 20\n"
                             "\n0000 : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
                             "\n0010 : 10 11 12 13 \n\n");
    clearLog();
    // The mask 2 takes out the detail class the dump is logged with, so a dump obeys the class
    // filter just as a line does. Not even an empty file may appear.
    configure("DEBUGLEVEL=2\nDEBUGLEVEL2MASK=2\n");
    HXDebugDump(HX_DBG_DETAIL, "Frame", bytes, sizeof bytes);
    EXPECT_FALSE(dir.exists("var/log/hadrixdebugit.txt"));
}

} // namespace
} // namespace quovarn::hadrix::it::testing
