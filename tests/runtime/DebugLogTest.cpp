#include "runtime/log/DebugLog.h"

#include "tests/support/KeyOrderings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using quovarn::test::joinedWords;
using quovarn::test::KeyOrdering;
using quovarn::test::TempDir;

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

// Each test runs in a directory of its own with the default settings.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        resetSettings();
    }
    void TearDown() override
    {
        DebugLog::destroyInstance();
        resetSettings();
        ASSERT_EQ(chdir(saved_.c_str()), 0);
    }
    static void resetSettings()
    {
        quovarn::DEBUGLEVEL = 4;
        std::strcpy(quovarn::debugLogFileName, "quovarn.log");
        quovarn::debugRotateSize = 3145728;
        quovarn::debugRotateCount = 3;
    }
    // A log written by an earlier run: starts with the start line.
    void writeOldLog(const std::string& name, size_t bytes)
    {
        std::string text = "------------Debug log started ini=0 level=4-----\n";
        text.resize(std::max(bytes, text.size()), 'x');
        dir_.write(name, text);
    }

    TempDir dir_;
    std::string saved_;
};

const std::regex kLine(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 1-3][0-9] \d\d:\d\d:\d\d\.\d{3} \d{4} : (.*)$)");

TEST_F(DebugLogTest, WithoutConfigurationLinesCollectUntilTheEnd)
{
    DebugLog::getInstance(false);
    debugPrint(1, "first %d", 1);
    debugPrint(4, "%s", "second");
    EXPECT_EQ(dir_.read("quovarn.log"), "------------Debug log started ini=0 level=4-----\n");
    DebugLog::destroyInstance();
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 4u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l[1], m, kLine)) << l[1];
    EXPECT_EQ(m[2], "first 1");
    ASSERT_TRUE(std::regex_match(l[2], m, kLine)) << l[2];
    EXPECT_EQ(m[2], "second");
    EXPECT_EQ(l[3], ""); // the block ends with an empty line
    // Lines after the end are dropped, not a new log.
    debugPrint(1, "late");
    EXPECT_EQ(lines(dir_.read("quovarn.log")).size(), 4u);
}

TEST_F(DebugLogTest, WithConfigurationEveryLineIsWrittenAtOnce)
{
    dir_.write("quovarnconf.ini", "");
    DebugLog::getInstance(false);
    debugPrint(2, "now");
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "------------Debug log started ini=1 level=4-----");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l[1], m, kLine));
    EXPECT_EQ(m[2], "now");
}

TEST_F(DebugLogTest, ConfigurationLines)
{
    const struct {
        const char* conf;
        int level;
        const char* logName;
        uint32_t rotateSize;
        int rotateCount;
    } cases[] = {
        {"DEBUGLEVEL = 2 # comment\n", 2, "quovarn.log", 3145728, 3},
        {"debuglevel=2\n", 4, "quovarn.log", 3145728, 3},
        {"LOGFILENAME=a=b\n", 4, "a", 3145728, 3},
        {"   \n# DEBUGLEVEL=1\nDEBUGLEVEL 1\n=\n==3\n", 4, "quovarn.log", 3145728, 3},
        {"DEBUGLEVEL=1\nDEBUGLEVEL=3\n", 3, "quovarn.log", 3145728, 3},
        {"ROTATELOGSIZE=10\nROTATELOGCOUNT=7\n", 4, "quovarn.log", 10240, 7},
        {"DEBUGLEVEL=abc\n", 0, "quovarn.log", 3145728, 3},
        {"\x01\xff garbage \x7f=\x02\n\n\n", 4, "quovarn.log", 3145728, 3},
        // Absurd numbers are clamped, never overflowed.
        {"DEBUGLEVEL=99999999999999999999\n", 2147483647, "quovarn.log", 3145728, 3},
        {"ROTATELOGSIZE=-1\n", 4, "quovarn.log", 4294967295u, 3},
        {"ROTATELOGSIZE=99999999999\n", 4, "quovarn.log", 4294967295u, 3},
        // A name longer than 63 characters is ignored.
        {"LOGFILENAME=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", 4, "quovarn.log",
         3145728, 3},
    };
    for (const auto& c : cases) {
        resetSettings();
        dir_.write("quovarnconf.ini", c.conf);
        DebugLog::getInstance(false);
        EXPECT_EQ(quovarn::DEBUGLEVEL, c.level) << c.conf;
        EXPECT_STREQ(quovarn::debugLogFileName, c.logName) << c.conf;
        EXPECT_EQ(quovarn::debugRotateSize, c.rotateSize) << c.conf;
        EXPECT_EQ(quovarn::debugRotateCount, c.rotateCount) << c.conf;
        DebugLog::destroyInstance();
    }
}

TEST_F(DebugLogTest, ConfigurationLinesTooLongAreSkippedWhole)
{
    // A line takes at most 254 characters before its line end; a longer
    // one, comment or setting, is skipped to its end and nothing of its
    // tail is read as a setting.
    const std::string pad254 = "DEBUGLEVEL=2" + std::string(254 - 12, ' ');
    const struct { std::string conf; int level; } cases[] = {
        {"#" + std::string(253, 'x') + "DEBUGLEVEL=2\n", 4},
        {"#" + std::string(254, 'x') + "DEBUGLEVEL=2\n", 4},
        {"#" + std::string(508, 'x') + "DEBUGLEVEL=2\n", 4},
        {std::string(254, 'x') + "DEBUGLEVEL=2\n" + std::string(5000, '=') + "\n", 4},
        {std::string(255, 'x') + "DEBUGLEVEL=2\n", 4},
        {"#" + std::string(600, 'c') + "\nDEBUGLEVEL=1\n", 1},
        {pad254 + "\n", 2},
        {pad254 + " \n", 4},
        {pad254, 2},                              // the last line, without its line end
        {"DEBUGLEVEL=" + std::string(300, '3') + "\nROTATELOGCOUNT=7\n", 4},
        {std::string("DEBUGLEVEL=3\0junk", 17) + "\nDEBUGLEVEL=1\n", 1},
        {std::string(254, '\0') + "DEBUGLEVEL=2\n", 4}, // zero bytes count as characters
    };
    for (const auto& c : cases) {
        resetSettings();
        dir_.write("quovarnconf.ini", c.conf);
        DebugLog::getInstance(false);
        EXPECT_EQ(quovarn::DEBUGLEVEL, c.level) << c.conf.size() << " bytes: " << c.conf.substr(0, 40);
        DebugLog::destroyInstance();
    }
}

TEST_F(DebugLogTest, ConfigurationIsReadUpToOneMebibyte)
{
    // Comment lines of 100 bytes; the setting after them is read only when
    // it lies within the first 1048576 bytes.
    const std::string comment = "#" + std::string(98, 'c') + "\n";
    const struct { size_t comments; int level; } cases[] = {
        {10485, 1},  // 1048500 bytes of comments, the setting ends at 1048513
        {10486, 4},  // the setting starts at byte 1048600
    };
    for (const auto& c : cases) {
        resetSettings();
        std::string conf;
        for (size_t i = 0; i < c.comments; ++i)
            conf += comment;
        conf += "DEBUGLEVEL=1\n";
        dir_.write("quovarnconf.ini", conf);
        DebugLog::getInstance(false);
        EXPECT_EQ(quovarn::DEBUGLEVEL, c.level) << c.comments;
        DebugLog::destroyInstance();
    }
}

TEST_F(DebugLogTest, OnlyARegularFileIsReadAsConfiguration)
{
    // A FIFO would wait for a writer, a device never ends, a directory is
    // no text: each is left alone and the defaults apply (collecting mode).
    ASSERT_EQ(mkfifo(dir_.file("quovarnconf.ini").c_str(), 0600), 0);
    DebugLog::getInstance(false);
    EXPECT_FALSE(DebugLog::getInstance(false)->configPresent());
    DebugLog::destroyInstance();
    ASSERT_EQ(unlink(dir_.file("quovarnconf.ini").c_str()), 0);

    ASSERT_EQ(symlink("/dev/zero", dir_.file("quovarnconf.ini").c_str()), 0);
    DebugLog::getInstance(false);
    EXPECT_FALSE(DebugLog::getInstance(false)->configPresent());
    DebugLog::destroyInstance();
    ASSERT_EQ(unlink(dir_.file("quovarnconf.ini").c_str()), 0);

    // A link to a regular file is followed.
    dir_.write("real.ini", "DEBUGLEVEL=2\n");
    ASSERT_EQ(symlink(dir_.file("real.ini").c_str(), dir_.file("quovarnconf.ini").c_str()), 0);
    DebugLog::getInstance(false);
    EXPECT_TRUE(DebugLog::getInstance(false)->configPresent());
    EXPECT_EQ(quovarn::DEBUGLEVEL, 2);
}

TEST_F(DebugLogTest, ControlBytesInMessagesAreEscaped)
{
    dir_.write("quovarnconf.ini", "");
    DebugLog::getInstance(false);
    const struct { std::string text; std::string logged; } cases[] = {
        {"a\nFri Jan  1 00:00:00.000 2027 : forged", "a\\nFri Jan  1 00:00:00.000 2027 : forged"},
        {"tab\there\rcr", "tab\\there\\rcr"},
        {"esc\x1b[2Jbell\x07" "del\x7f", "esc\\x1B[2Jbell\\x07del\\x7F"},
        {"utf8 \xc3\xa9 stays", "utf8 \xc3\xa9 stays"},
        {"back\\slash", "back\\slash"},
        // The format's own closing line feed is the line's end, not an escape.
        {"Exiting X::run retCode=0\n", "Exiting X::run retCode=0"},
        {"two\n\n", "two\\n"},
        {"mid\nend\n", "mid\\nend"},
    };
    for (const auto& c : cases)
        debugPrint(1, "%s", c.text.c_str());
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 1 + sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        size_t at = l[i + 1].find(" : ");
        ASSERT_NE(at, std::string::npos) << l[i + 1];
        EXPECT_EQ(l[i + 1].substr(at + 3), cases[i].logged);
    }
    // A message full of line feeds still fits its line.
    debugPrint(1, "%s", std::string(3000, '\n').c_str());
    l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 2 + sizeof cases / sizeof cases[0]);
    EXPECT_LE(l.back().size(), 2047u);
}

TEST_F(DebugLogTest, LevelFilterAndCutMessages)
{
    dir_.write("quovarnconf.ini", "DEBUGLEVEL=2\n");
    DebugLog::getInstance(false);
    debugPrint(3, "hidden");
    debugPrint(2, "%s", std::string(5000, 'm').c_str());
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].size(), 2047u); // the composed line stays within its field
    EXPECT_EQ(l[1].substr(31), std::string(2047 - 31, 'm'));
}

// The message part of a line as the log has always made it: formatted into
// 2046 characters at most, its closing line feed dropped, control bytes
// and DEL escaped (an escape that does not fit ends the text), and the
// whole line cut at 2047 characters after the 31 of the time prefix.
std::string messageAsEverLogged(const std::string& formatted)
{
    std::string m = formatted.substr(0, std::min<size_t>(formatted.find('\0'), 2046));
    if (!m.empty() && m.back() == '\n')
        m.pop_back();
    std::string e;
    for (unsigned char c : m) {
        char esc[8];
        if (c == '\n')
            std::snprintf(esc, sizeof esc, "\\n");
        else if (c == '\t')
            std::snprintf(esc, sizeof esc, "\\t");
        else if (c == '\r')
            std::snprintf(esc, sizeof esc, "\\r");
        else if (c < 0x20 || c == 0x7F)
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
        else
            std::snprintf(esc, sizeof esc, "%c", c);
        if (e.size() + std::strlen(esc) >= 2046)
            break;
        e += esc;
    }
    return e.substr(0, 2047 - 31);
}

TEST_F(DebugLogTest, LinesNearTheirLimitsAreCutAsEver)
{
    dir_.write("quovarnconf.ini", "");
    DebugLog::getInstance(false);
    const std::string cases[] = {
        "",
        "\n",
        std::string(2016, 'a'),                 // fills the line exactly
        std::string(2016, 'a') + "\n",          // and its own line feed
        std::string(2017, 'a'),                 // one too many
        std::string(2015, 'a') + "\n\n",
        std::string(2045, 'b') + "\n",          // the line feed is the 2046th character
        std::string(2046, 'b') + "\n",          // the line feed is cut off first
        std::string(2010, 'c') + "\x01" "dd",   // an escape across the end of the line
        std::string(2014, 'c') + "\t",
        std::string(2044, 'c') + "\x02",        // an escape that does not fit the message
        std::string(700, '\x1b'),
        "tab\there",
        "del\x7f",
        "utf8 \xc3\xa9",
    };
    for (const std::string& text : cases)
        debugPrint(1, "%s", text.c_str());
    // A zero byte ends the message.
    debugPrint(1, "before%cafter", 0);
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 2 + sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(l[i + 1].size(), 31u);
        EXPECT_EQ(l[i + 1].substr(28, 3), " : ");
        EXPECT_EQ(l[i + 1].substr(31), messageAsEverLogged(cases[i]));
    }
    EXPECT_EQ(l.back().substr(31), "before");
}

// Each message reads as snprintf writes it, whatever its conversions
// (the common ones are written by the log itself, the others by the C
// library), and is then escaped and cut as always.
TEST_F(DebugLogTest, MessagesReadAsPrintfWritesThem)
{
    dir_.write("quovarnconf.ini", "");
    DebugLog::getInstance(false);
    std::vector<std::string> expected;
    const char* volatile none = nullptr;
    const std::string longText(1500, 'L');
#define QV_LOGGED_AS_PRINTF(...)                                    \
    do {                                                            \
        char want[8192];                                            \
        std::snprintf(want, sizeof want, __VA_ARGS__);              \
        debugPrint(1, __VA_ARGS__);                                 \
        expected.push_back(want);                                   \
    } while (0)
    QV_LOGGED_AS_PRINTF("plain text");
    QV_LOGGED_AS_PRINTF("%d %d %d %d %i", INT_MIN, INT_MAX, 0, -1, 42);
    QV_LOGGED_AS_PRINTF("%u %x %X %x", UINT_MAX, 0xdeadbeefu, 0xabcdefu, 0u);
    QV_LOGGED_AS_PRINTF("%ld %lu %lx %li", LONG_MIN, ULONG_MAX, 0x1234abcdUL, -7L);
    QV_LOGGED_AS_PRINTF("%lld %llu %llx %llX", LLONG_MIN, ULLONG_MAX, 0xfedcba9876543210ULL, 0xabcULL);
    QV_LOGGED_AS_PRINTF("%zu %zd %zx", SIZE_MAX, static_cast<ssize_t>(-5), static_cast<size_t>(255));
    QV_LOGGED_AS_PRINTF("[%s] [%s] %c%c", "", "text", 'A', 'z');
    QV_LOGGED_AS_PRINTF("100%% done %d%%", 7);
    QV_LOGGED_AS_PRINTF("null %s here", none);
    QV_LOGGED_AS_PRINTF("%5d|%-3s|%02x|%#x|%+d|% d", 42, "a", 5u, 255u, 3, 4);
    QV_LOGGED_AS_PRINTF("%p %hu %hhx %.3s %*d %f", static_cast<void*>(nullptr), static_cast<unsigned short>(65535),
                        static_cast<unsigned char>(0xAB), "abcdef", 6, 12, 1.5);
    QV_LOGGED_AS_PRINTF("a %s b %d c %c d %lx e %% f %u", "mixed", -12, '!', 0xffUL, 9u);
    QV_LOGGED_AS_PRINTF("escaped %s and %d", "tab\there", 3);
    QV_LOGGED_AS_PRINTF("%s%s", longText.c_str(), longText.c_str()); // longer than the line
    QV_LOGGED_AS_PRINTF("%s %5s", longText.c_str(), "cut"); // the C library's, longer than the line
    QV_LOGGED_AS_PRINTF("ends with its own line feed %d\n", 1);
#undef QV_LOGGED_AS_PRINTF
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 1 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].substr(0, 60));
        ASSERT_GE(l[i + 1].size(), 31u);
        EXPECT_EQ(l[i + 1].substr(31), messageAsEverLogged(expected[i]));
    }
}

// Every byte that is escaped is found wherever it stands in a message (the
// log looks at eight bytes at a time, then at the rest one by one), and
// the bytes next to them are not.
TEST_F(DebugLogTest, EveryControlByteIsFoundAtEveryPlace)
{
    dir_.write("quovarnconf.ini", "");
    DebugLog::getInstance(false);
    const unsigned char bytes[] = {0x01, 0x0F, 0x10, 0x1B, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0x9F, 0xFF};
    std::vector<std::string> expected;
    for (unsigned char b : bytes) {
        for (size_t at = 0; at < 19; ++at) {
            std::string text(19, 'q');
            text[at] = static_cast<char>(b);
            debugPrint(1, "%s", text.c_str());
            expected.push_back(messageAsEverLogged(text));
        }
    }
    auto l = lines(dir_.read("quovarn.log"));
    ASSERT_EQ(l.size(), 1 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i + 1].substr(31), expected[i]);
    }
}

// A line that no longer fits the buffer is written out first; at level 0
// nothing is written out, and such a line is dropped instead of running
// past the end of the buffer, whether it comes through debugPrint (a line
// of level 0) or is handed to the log directly.
TEST_F(DebugLogTest, LinesThatCannotBeWrittenOutAtLevelZeroAreDropped)
{
    const struct {
        const char* what;
        bool direct;
    } ways[] = {{"debugPrint at level 0", false}, {"writeLine", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        DebugLog::destroyInstance();
        resetSettings();
        std::remove(dir_.file("quovarn.log").c_str());
        DebugLog* log = DebugLog::getInstance(false);
        ASSERT_FALSE(log->configPresent());
        debugPrint(1, "kept");
        quovarn::DEBUGLEVEL = 0;
        const std::string text(1000, 'z');
        for (int i = 0; i < 100; ++i) { // about three buffers full
            if (way.direct)
                log->writeLine(text.c_str());
            else
                debugPrint(0, "%s", text.c_str());
        }
        EXPECT_EQ(dir_.read("quovarn.log"), "------------Debug log started ini=0 level=4-----\n");
        // Back at a level that writes: the buffer (what fitted) goes out.
        quovarn::DEBUGLEVEL = 4;
        DebugLog::destroyInstance();
        auto l = lines(dir_.read("quovarn.log"));
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[1].substr(31), "kept");
        EXPECT_LE(dir_.read("quovarn.log").size(), 32768u + 100u);
        EXPECT_EQ(l.back(), "");
    }
}

TEST_F(DebugLogTest, ScreenEchoesEveryLine)
{
    dir_.write("quovarnconf.ini", "SCREEN=1\n");
    DebugLog::getInstance(false);
    testing::internal::CaptureStdout();
    debugPrint(1, "shown %s", "here");
    std::string out = testing::internal::GetCapturedStdout();
    std::smatch m;
    std::string first = out.substr(0, out.find('\n'));
    ASSERT_TRUE(std::regex_match(first, m, kLine)) << out;
    EXPECT_EQ(m[2], "shown here");
}

TEST_F(DebugLogTest, NoLogWritesNothingButStillRotates)
{
    dir_.write("quovarnconf.ini", "DEBUGLEVEL=4\nROTATELOGSIZE=1\n");
    writeOldLog("quovarn.log", 4 * 1024 * 1024);
    quovarn::DEBUGLEVEL = 0;
    DebugLog::getInstance(true);
    debugPrint(1, "nothing");
    DebugLog::destroyInstance();
    EXPECT_FALSE(dir_.exists("quovarn.log"));
    EXPECT_TRUE(dir_.exists("quovarn.log.1"));
    EXPECT_EQ(quovarn::DEBUGLEVEL, 0); // the keys were not read
}

TEST_F(DebugLogTest, Rotation)
{
    struct Case {
        const char* conf;
        size_t logBytes;
        std::vector<std::string> before; // old numbered logs present
        std::vector<std::string> after;  // files expected afterwards (besides the new log)
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"ROTATELOGSIZE=1\n", 1024, {}, {"quovarn.log.1"}, {"quovarn.log.2"}},
        {"ROTATELOGSIZE=1\n", 1023, {}, {}, {"quovarn.log.1"}},
        {"ROTATELOGSIZE=0\n", 0, {}, {"quovarn.log.1"}, {}},
        {"ROTATELOGSIZE=-5\n", 8192, {}, {}, {"quovarn.log.1"}},
        {"ROTATELOGSIZE=1\nROTATELOGCOUNT=1\n", 2048, {"quovarn.log.1"}, {"quovarn.log.1"}, {"quovarn.log.2"}},
        {"ROTATELOGSIZE=1\n", 2048, {"quovarn.log.1"}, {"quovarn.log.1", "quovarn.log.2"}, {"quovarn.log.3"}},
        {"ROTATELOGSIZE=1\n", 2048, {"quovarn.log.1", "quovarn.log.2", "quovarn.log.3"},
         {"quovarn.log.1", "quovarn.log.2", "quovarn.log.3"}, {"quovarn.log.4"}},
    };
    for (const auto& c : cases) {
        TempDir d;
        ASSERT_EQ(chdir(d.path().c_str()), 0);
        resetSettings();
        d.write("quovarnconf.ini", c.conf);
        if (c.logBytes == 0) {
            d.write("quovarn.log", "");
        } else {
            std::string text = "------------Debug log started ini=0 level=4-----\n";
            text.resize(c.logBytes, 'x');
            d.write("quovarn.log", text);
        }
        for (const auto& name : c.before)
            d.write(name, "------------Debug log started old " + name + "\n");
        DebugLog::getInstance(false);
        DebugLog::destroyInstance();
        for (const auto& name : c.after)
            EXPECT_TRUE(d.exists(name)) << c.conf << " " << name;
        for (const auto& name : c.absent)
            EXPECT_FALSE(d.exists(name)) << c.conf << " " << name;
        const bool rotated = std::find(c.after.begin(), c.after.end(), "quovarn.log.1") != c.after.end() &&
                             std::find(c.before.begin(), c.before.end(), "quovarn.log.1") == c.before.end();
        if (rotated && c.logBytes > 0) {
            EXPECT_EQ(d.read("quovarn.log.1").size(), c.logBytes);
        }
        if (rotated) {
            EXPECT_EQ(d.read("quovarn.log"), "------------Debug log started ini=1 level=4-----\n") << c.conf;
        }
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
}

TEST_F(DebugLogTest, RotationShiftsTheNumberedLogs)
{
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=1\n");
    writeOldLog("quovarn.log", 4096);
    dir_.write("quovarn.log.1", "------------Debug log started one\n");
    dir_.write("quovarn.log.2", "------------Debug log started two\n");
    dir_.write("quovarn.log.3", "------------Debug log started three\n");
    DebugLog::getInstance(false);
    EXPECT_EQ(dir_.read("quovarn.log.3"), "------------Debug log started two\n");
    EXPECT_EQ(dir_.read("quovarn.log.2"), "------------Debug log started one\n");
    EXPECT_EQ(dir_.read("quovarn.log.1").size(), 4096u);
}

TEST_F(DebugLogTest, RotationNeverTouchesFilesItDidNotWrite)
{
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=1\n");
    writeOldLog("quovarn.log", 4096);
    dir_.write("quovarn.log.1", "------------Debug log started one\n");
    dir_.write("quovarn.log.2", "------------Debug log started two\n");
    dir_.write("quovarn.log.3", "precious data of someone else\n");
    DebugLog::getInstance(false);
    EXPECT_EQ(dir_.read("quovarn.log.3"), "precious data of someone else\n");
    // The newest log is not lost either way.
    EXPECT_EQ(dir_.read("quovarn.log.1").size(), 4096u);

    // A log that is someone else's file is neither rotated nor replaced.
    DebugLog::destroyInstance();
    resetSettings();
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=0\nLOGFILENAME=data.txt\n");
    dir_.write("data.txt", "not a log\n");
    DebugLog::getInstance(false);
    EXPECT_FALSE(dir_.exists("data.txt.1"));
    EXPECT_EQ(lines(dir_.read("data.txt"))[0], "not a log");
}

TEST_F(DebugLogTest, SymbolicLinkInPlaceOfTheLogIsNotFollowed)
{
    dir_.write("target", "keep me\n");
    ASSERT_EQ(symlink(dir_.file("target").c_str(), dir_.file("quovarn.log").c_str()), 0);
    dir_.write("quovarnconf.ini", "ROTATELOGSIZE=0\n");
    DebugLog::getInstance(false);
    debugPrint(1, "secret place");
    DebugLog::destroyInstance();
    EXPECT_EQ(dir_.read("target"), "keep me\n");
    EXPECT_FALSE(dir_.exists("quovarn.log.1"));
    struct stat st;
    ASSERT_EQ(lstat(dir_.file("quovarn.log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(DebugLogTest, UnwritableDirectoryAndFullDiskDoNotStopTheRun)
{
    // No file can be created in /proc, even by root.
    ASSERT_EQ(chdir("/proc"), 0);
    DebugLog::getInstance(false);
    EXPECT_FALSE(DebugLog::getInstance(false)->isOpen());
    EXPECT_EQ(debugPrint(1, "dropped"), 0);
    DebugLog::destroyInstance();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);

    dir_.write("quovarnconf.ini", "LOGFILENAME=/dev/full\n");
    DebugLog::getInstance(false);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(debugPrint(1, "line %d", i), 0);
}

TEST(MaskSecrets, HidesKeysAndPassPhrases)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/ c 0 set securitykey=Abc123! keyid=k1 J ", "/ c 0 set securitykey=**** keyid=**** J "},
        {"/ c 0 set securitykey = Abc passphrase=Xyz ", "/ c 0 set securitykey = **** passphrase=**** "},
        {"/ c 0 set SecurityKey=a oldsecuritykey=b ", "/ c 0 set SecurityKey=**** oldsecuritykey=**** "},
        {"/ c 0 compare securitykey=  x", "/ c 0 compare securitykey=  ****"},
        {"/ c 0 show securitykey ", "/ c 0 show securitykey "},
        {"securitykey=", "securitykey="},
        {"", ""},
        // Bytes the scanner passes over, inside the word and before the value.
        {"/ c 0 set securitykey|=Secret ", "/ c 0 set securitykey|=**** "},
        {"/ c 0 set secu\x01rity\x7fkey=Secret ", "/ c 0 set secu\x01rity\x7fkey=**** "},
        {"/ c 0 set securitykey=\x80\xffSecret J ", "/ c 0 set securitykey=**** J "}, // the bytes are the key's
        {"/ c 0 set my|securitykey=Secret ", "/ c 0 set my|securitykey=**** "},
        // Separators the grammar refuses, the older syntax and quoting.
        {"/ c 0 set securitykey:Secret ", "/ c 0 set securitykey:**** "},
        {"/ c 0 set securitykey Secret ", "/ c 0 set securitykey **** "},
        {"-CreateSecurityKey -SecurityKey Secret -Passphrase Phrase -a0 ",
         "-CreateSecurityKey -SecurityKey **** -Passphrase **** -a0 "},
        {"/ c 0 set securitykey=\"Two words\" passphrase = \"x y\" ",
         "/ c 0 set securitykey=**** passphrase = **** "},
        {"/ c 0 set securitykey=\tSecret\npassphrase\n=\nP ", "/ c 0 set securitykey=\t****\npassphrase\n=\n**** "},
        {"/ c 0 set securitykey==:=Secret ", "/ c 0 set securitykey==:=**** "},
        // No separator at all: whatever follows the word is its value.
        {"/ c 0 set securitykeyAbc1%Secret J ", "/ c 0 set securitykey**** J "},
        {"/ c 0 set passphraseAbc1% J ", "/ c 0 set passphrase**** J "},
        // After a key word a word with a value straight after it is no word
        // of the grammar: it is hidden whole.
        {"-CreateSecurityKey -SecurityKeyAbc -PassphraseXyz -a0 ", "-CreateSecurityKey **** **** -a0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

// Every word that holds a key or pass-phrase word hides the value after
// it: the older syntax's verbs that take the key straight after them, a
// letter in front, a byte the scanner passes over, a word mistyped; the
// words the grammar takes after a bare word stay as they are.
TEST(MaskSecrets, EveryWordThatHoldsASecretWord)
{
    const struct { const char* what; const char* in; const char* out; } cases[] = {
        {"older verify", "-VerifySecurityKey Abc1%Secret -a0 ", "-VerifySecurityKey **** -a0 "},
        {"older create", "-CreateSecurityKey Abc1%Secret -a0 ", "-CreateSecurityKey **** -a0 "},
        {"older create, upper case", "-CREATESECURITYKEY Abc1%Secret -aALL ", "-CREATESECURITYKEY **** -aALL "},
        {"older delete", "-DeleteSecurityKey -a0 ", "-DeleteSecurityKey -a0 "},
        {"older destroy", "-DestroySecurityKey Abc1%Secret -a0 ", "-DestroySecurityKey **** -a0 "},
        {"older create, key words", "-CreateSecurityKey -SecurityKey Abc1%Secret -a0 ",
         "-CreateSecurityKey -SecurityKey **** -a0 "},
        {"e acute, its two bytes passed over", "/c0 set s\xc3\xa9" "curitykey=Abc1%Secret J ",
         "/c0 set s\xc3\xa9" "curitykey=**** J "},
        {"e acute for an i", "/c0 set secur\xc3\xa9" "tykey=Abc1%Secret J ",
         "/c0 set secur\xc3\xa9" "tykey=**** J "},
        {"a letter in front", "/c0 set xsecuritykey=Abc1%Secret ", "/c0 set xsecuritykey=**** "},
        {"letters in front", "/c0 set mysecuritykey=x ", "/c0 set mysecuritykey=**** "},
        {"older words in front", "/c0 set oldoldsecuritykey=Abc1%Secret ", "/c0 set oldoldsecuritykey=**** "},
        {"a letter missing", "/c0 set securtykey=Abc1%Secret ", "/c0 set securtykey=**** "},
        {"two letters missing", "/c0 set scurtykey=Abc1%Secret ", "/c0 set scurtykey=**** "},
        {"a letter doubled", "/c0 set securrritykey=Abc1%Secret ", "/c0 set securrritykey=**** "},
        {"a letter wrong", "/c0 set securitykay=Abc1%Secret ", "/c0 set securitykay=**** "},
        {"a pair swapped", "/c0 set passpharse=Abc1%Secret ", "/c0 set passpharse=**** "},
        {"two pairs swapped", "/c0 set psaspharse=Abc1%Secret ", "/c0 set psaspharse=**** "},
        {"pass phrase apart", "/c0 set pass phrase=Abc1%Secret ", "/c0 set pass **** "},
        {"mixed case", "/c0 set SeCuRiTyKeY=Abc1%Secret ", "/c0 set SeCuRiTyKeY=**** "},
        {"value straight after a mistyped word", "/c0 set securtykeyAbc1%Secret J ", "/c0 set securtykey**** J "},
        // Words the grammar takes after a bare securitykey are no value;
        // the values they take are hidden too.
        {"show keyid", "/c0 show securitykey keyid J ", "/c0 show securitykey keyid J "},
        {"set keyid", "/c0 set securitykey keyid=Abc1%Id ", "/c0 set securitykey keyid=**** "},
        {"file", "/c0 set securitykey file=/tmp/keys ", "/c0 set securitykey file=**** "},
        {"useekms", "/c0 set securitykey useekms J ", "/c0 set securitykey useekms J "},
        {"delete", "/c0 delete securitykey J ", "/c0 delete securitykey J "},
        {"nolog", "/c0 delete securitykey nolog ", "/c0 delete securitykey nolog "},
        // Every word that holds key or pass is a key word, the grammar's
        // own among them; further from them nothing is taken for a secret.
        {"security", "/c0/e252/s1 set security=on ", "/c0/e252/s1 set security=on "},
        {"volatilekey", "/c0 set volatilekey=Abc1%Secret ", "/c0 set volatilekey=**** "},
        {"sensekey", "/c0 set sensekey=Abc1 ", "/c0 set sensekey=**** "},
        {"key alone", "/c0 set key=Abc1%Secret J ", "/c0 set key=**** J "},
        {"key letters inside a word, the rest hidden", "/c0 set MyKEYs=Abc1%Secret J ", "/c0 set MyKEY**** J "},
        {"pass letters", "/c0 set pAsS=Abc1%Secret J ", "/c0 set pAsS=**** J "},
        {"key letters with a value after them", "/c0 set keyAbc1% J ", "/c0 set key**** J "},
        {"key letters around bytes passed over", "/c0 set k\x80" "e|y=Abc1%Secret ", "/c0 set k\x80" "e|y=**** "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.what;
}

// A key after a key word typed whole, split, mistyped or with a dash, in
// both syntaxes, at every place among up to three of the words that may
// stand after the key word, typed as one text and as arguments: the key is
// hidden wherever it stands, with every word that is not the grammar's own
// and every value, and the grammar's words stay as typed. Masking the
// masked arguments once more as a text, as the log's line is made, changes
// nothing.
TEST(MaskSecrets, KeysAmongTheirFollowersInEveryOrder)
{
    using W = std::vector<std::string>;
    std::vector<std::string> wrong;
    size_t tried = 0;
    for (const KeyOrdering& o : quovarn::test::keyOrderings()) {
        const std::string expected = joinedWords(o.logged);
        const std::string text = maskSecrets(o.text);
        if (text != expected)
            wrong.push_back(o.text + "-> " + text);
        W args = {"quovarn"};
        args.insert(args.end(), o.args.begin(), o.args.end());
        W masked = quovarn::maskSecretArguments(args);
        if (masked.front() != "quovarn" || W(masked.begin() + 1, masked.end()) != o.logged)
            wrong.push_back("arguments " + joinedWords(args) + "-> " + joinedWords(masked));
        const std::string again = maskSecrets(joinedWords(W(masked.begin() + 1, masked.end())));
        if (again != expected)
            wrong.push_back("masked again " + joinedWords(masked) + "-> " + again);
        tried += 3;
        // Neither word of the key, whatever the expectation above says.
        for (const std::string& piece : {o.key.substr(0, o.key.find(' ')), o.key.substr(o.key.find(' ') + 1)})
            if (text.find(piece) != std::string::npos || joinedWords(masked).find(piece) != std::string::npos)
                wrong.push_back("the key in " + text + "| " + joinedWords(masked));
    }
    EXPECT_EQ(tried, 26982u);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << tried << ", the first: " << wrong.front();
}

// A key typed after a key word split, mistyped or typed in part is hidden
// as one typed after the whole word, in both syntaxes, with the words
// after it that are no words of the grammar.
TEST(MaskSecrets, KeysAfterSplitAndMistypedKeyWords)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"-CreateSecurityKey -Security Key KEY1%x -a0 ", "-CreateSecurityKey **** **** **** -a0 "},
        {"-CreateSecurityKey -Secur ityKey KEY1%x -a0 ", "-CreateSecurityKey **** **** **** -a0 "},
        {"-CreateSecurityKey -Security -Key KEY1%x -a0 ", "-CreateSecurityKey **** **** **** -a0 "},
        {"/c0 set secrtkey=KEY1%x ", "/c0 set secrtkey=**** "},
        {"/c0 set seckey=KEY1%x ", "/c0 set seckey=**** "},
        {"/c0 set key=KEY1%x ", "/c0 set key=**** "},
        // The key word's letters split over two words, or only in part.
        {"/c0 set secu ritykey=KEY1%x J ", "/c0 set secu ritykey=**** J "},
        {"/c0 set security ke y=KEY1%x J ", "/c0 set security ke **** J "},
        {"/c0 set securityk ey=KEY1%x J ", "/c0 set securityk **** J "},
        {"/c0 set Secur ityKey KEY1%x J ", "/c0 set Secur ityKey **** J "},
        {"/c0 set passp hrase=PP1%x J ", "/c0 set pass**** **** J "},
        {"/c0 set pa ssphrase=PP1%x J ", "/c0 set pa ssphrase=**** J "},
        {"/c0 set security-key=KEY1%x ", "/c0 set security-key=**** "},
        {"/c0 set security_key KEY1%x ", "/c0 set security_key **** "},
        // After the first key word, a second one mistyped hides its value
        // with it.
        {"/c0 set securitykey=KEY1%x pasphrase=PP1%x J ", "/c0 set securitykey=**** **** J "},
        {"/c0 set securitykey=KEY1%x oldsecurtykey OLD1%x ", "/c0 set securitykey=**** **** **** "},
        {"-ChangeSecurityKey -OldSecurityKey OLD1%x -Secur ityKey KEY1%x -a0 ",
         "-ChangeSecurityKey -OldSecurityKey **** **** **** **** -a0 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

// After a key word the grammar's own words stay as typed, but a word in a
// value's place is hidden even when it is one of them (a key may be J or
// show), and an object path right after a key word typed alone may be the
// key.
TEST(MaskSecrets, TheGrammarsWordsStayValuesAreHiddenWhatever)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/c0 compare securitykey=J J ", "/c0 compare securitykey=**** J "},
        {"/c0 compare securitykey=show ", "/c0 compare securitykey=**** "},
        {"/c0 compare securitykey=/c1 ", "/c0 compare securitykey=**** "},
        {"/c0 set securitykey=K1%x oldsecuritykey=-a0 ", "/c0 set securitykey=**** oldsecuritykey=**** "},
        {"/c0 set securitykey=K1%x passphrase=securitykey J ", "/c0 set securitykey=**** passphrase=**** J "},
        {"/c0 compare securitykey show ", "/c0 compare securitykey **** "},
        {"/c0 compare securitykey delete ", "/c0 compare securitykey **** "},
        // Object paths.
        {"/c0 set securitykey=K1%x /c1 J ", "/c0 set securitykey=**** /c1 J "},
        {"/c0 set securitykey=K1%x /c0/e252/s1-3,5 /call /cx ", "/c0 set securitykey=**** /c0/e252/s1-3,5 /call /cx "},
        {"/c0 set securitykey=K1%x / c1/ v0 ", "/c0 set securitykey=**** / c1/ v0 "},
        {"-CreateSecurityKey /C0/E252/s1 -a0 ", "-CreateSecurityKey **** -a0 "},
        {"-CreateSecurityKey -SecurityKey /C0/E252/s1 -a0 ", "-CreateSecurityKey -SecurityKey **** -a0 "},
        {"/c0 set securitykey=K1%x /c0x1 /shoe /c0=1 /c0/ ", "/c0 set securitykey=**** **** **** **** **** "},
        // Only a word of the grammar typed as it is stays.
        {"/c0 set securitykey=K1%x J| -a0\x80 -aB nolo g ", "/c0 set securitykey=**** **** **** **** **** **** "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

// The words around a key that the table above leaves out: a follower that
// takes a value typed alone before the key, key words one after another,
// the help forms, and the pieces of an argument list.
TEST(MaskSecrets, KeysAfterFollowersTypedAlone)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"/c0 set securitykey J 'KEY1%' ", "/c0 set securitykey J **** "},
        {"/c0 set securitykey J keyid=abc KEY1% ", "/c0 set securitykey J keyid=**** **** "},
        {"/c0 set securitykey=old J passphrase J KEY1% ", "/c0 set securitykey=**** J passphrase J **** "},
        {"-CreateSecurityKey -SecurityKey -a0 KEY1% ", "-CreateSecurityKey -SecurityKey -a0 **** "},
        // keyid, page or -KeyID typed alone: the next word may be the key.
        {"/c0 set securitykey keyid KEY1% J ", "/c0 set securitykey keyid **** J "},
        {"/c0 set securitykey page KEY1% ", "/c0 set securitykey page **** "},
        {"-CreateSecurityKey -SecurityKey -KeyID KEY1% -a0 ", "-CreateSecurityKey -SecurityKey -KeyID **** -a0 "},
        {"-CreateSecurityKey -KeyID Id7 KEY1% -a0 ", "-CreateSecurityKey -KeyID **** **** -a0 "},
        {"/c0 set securitykey keyid = Id7 KEY1% ", "/c0 set securitykey keyid = **** **** "},
        {"/c0 set securitykey keyid|=|Id7 KEY1% ", "/c0 set securitykey keyid|=**** **** "},
        // A "=" after a follower that takes none: the value follows it.
        {"/c0 set securitykey J=KEY1% ", "/c0 set securitykey J=**** "},
        // Key words one after another each wait for a value of their own.
        {"/c0 set securitykey passphrase=PP1% KEY1% J ", "/c0 set securitykey passphrase=**** **** J "},
        {"/c0 set securitykey passphrase PP1% KEY1% ", "/c0 set securitykey passphrase **** **** "},
        {"-CreateSecurityKey -SecurityKey KEY1% -Passphrase PP1% -a0 ",
         "-CreateSecurityKey -SecurityKey **** -Passphrase **** -a0 "},
        // The valid forms keep every word but the secrets.
        {"/c0 set securitykey=KEY1% passphrase=PP1% keyid=Id7 volatilekey=off J ",
         "/c0 set securitykey=**** passphrase=**** keyid=**** volatilekey=**** J "},
        {"/c0 set securitykey useekms nolog ", "/c0 set securitykey useekms nolog "},
        {"help securitykey keyid detailed page=5 ", "help securitykey keyid detailed page=**** "},
        {"/cx set securitykey ? ", "/cx set securitykey ? "},
        {"/c0 compare securitykey \"Two J -a0 x\" J ", "/c0 compare securitykey **** J "},
        // Once every key word has its value, a word after it may still be a
        // key typed after a word split or mistyped: hidden.
        {"/c0 set securitykey KEY1% Plain ", "/c0 set securitykey **** **** "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;

    using Args = std::vector<std::string>;
    const struct { Args in; Args out; } pieces[] = {
        {{"q", "/c0", "set", "securitykey", "keyid", "=", "Id7", "KEY1%"},
         {"q", "/c0", "set", "securitykey", "keyid", "=", "****", "****"}},
        {{"q", "/c0", "set", "securitykey", "J", "\"Two", "1%Words\"", "nolog"},
         {"q", "/c0", "set", "securitykey", "J", "****", "****", "nolog"}},
        {{"q", "-CreateSecurityKey", "-SecurityKey", "-KeyID", "Id7", "KEY1%"},
         {"q", "-CreateSecurityKey", "-SecurityKey", "-KeyID", "****", "****"}},
        // Words of the grammar inside a quoted key are the key's.
        {{"q", "/c0", "compare", "securitykey", "\"Two", "J", "-a0", "x\"", "J"},
         {"q", "/c0", "compare", "securitykey", "****", "****", "****", "****", "J"}},
        {{"q", "/c0", "set", "securitykey=\"Two", "J\"", "J"}, {"q", "/c0", "set", "securitykey=****", "****", "J"}},
    };
    for (const auto& c : pieces)
        EXPECT_EQ(quovarn::maskSecretArguments(c.in), c.out) << c.in.back();
}

TEST(MaskSecrets, ArgumentsHideTheirWholeValue)
{
    using Args = std::vector<std::string>;
    const struct { Args in; Args out; } cases[] = {
        {{"q", "/c0", "set", "PASSPHRASE=Quoted 3Secret"}, {"q", "/c0", "set", "PASSPHRASE=****"}},
        {{"q", "/c0", "set", "securitykey", "=", "Spaced"}, {"q", "/c0", "set", "securitykey", "=", "****"}},
        {{"q", "/c0", "set", "oldsecuritykey=", "Apart"}, {"q", "/c0", "set", "oldsecuritykey=", "****"}},
        {{"q", "/c0 set securitykey=K1 passphrase=P1"}, {"q", "/c0 set securitykey=****"}},
        {{"q", "/c0", "set", "securitykey|", "|=|", "K2", "J"}, {"q", "/c0", "set", "securitykey|", "|=****", "****", "J"}},
        {{"q", "/c0", "show", "securitykey"}, {"q", "/c0", "show", "securitykey"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quovarn::maskSecretArguments(c.in), c.out) << c.in.back();
}

} // namespace
