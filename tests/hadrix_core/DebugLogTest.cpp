// What both flavours' debug logs do alike: a message is cut to 1023
// characters, the log is created private and never through a link or a
// hard-linked file, the rotation moves only the log's own files, and
// cancellation stays off while a line is written.

#include <cstdlib>
#include <fstream>
#include <thread>
#include <pthread.h>

#include <sys/stat.h>

#include "tests/hadrix_core/HadrixFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class DebugLogTest : public HadrixCoreTest {
protected:
    void SetUp() override
    {
        HadrixCoreTest::SetUp();
        // Every line written, in the machine's /var/log.
        configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    }
};

TEST_F(DebugLogTest, LongMessagesAreCutTo1023Characters)
{
    const std::string message(2000, 'm');
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "%s", message.c_str()), HX_SUCCESS);
    EXPECT_EQ(messages(), std::vector<std::string>({std::string(1023, 'm')}));
}

TEST_F(DebugLogTest, TheLogIsCreatedPrivateAndNeverThroughALink)
{
    HXDebugLog(HX_DBG_DETAIL, "first");
    struct stat st {};
    ASSERT_EQ(::lstat(logPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    clearLog();
    dir.write("elsewhere", "keep\n");
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), logPath().c_str()), 0);
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "second"), HX_ERR_NULL_POINTER);
    EXPECT_EQ(dir.read("elsewhere"), "keep\n");

    // A log name that shares its file with another (a hard link) lets go of
    // it: the other name keeps what it had, and the log begins afresh.
    clearLog();
    dir.write("victim", "keep\n");
    ASSERT_EQ(::link(dir.file("victim").c_str(), logPath().c_str()), 0);
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "third"), HX_SUCCESS);
    EXPECT_EQ(dir.read("victim"), "keep\n");
    ASSERT_EQ(::lstat(logPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(messages(), std::vector<std::string>({"third"}));
}

TEST_F(DebugLogTest, RotationKeepsAtMostItsNumberOfOldFiles)
{
    const std::string log = logPath();
    auto put = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    auto get = [](const std::string& path) {
        std::ifstream in(path);
        std::string s;
        std::getline(in, s);
        return s;
    };
    put(log, "L");
    for (int n = 1; n <= 7; ++n)
        put(log + "." + std::to_string(n), std::to_string(n));
    EXPECT_EQ(RotateLog(log.c_str(), 8), 0u);
    EXPECT_EQ(get(log + ".1"), "L");
    EXPECT_EQ(get(log + ".2"), "1");
    EXPECT_EQ(get(log + ".7"), "6");
    EXPECT_FALSE(dir.exists("var/log/" + std::string(kDebugFileName) + ".8"));
    EXPECT_FALSE(dir.exists("var/log/" + std::string(kDebugFileName)));

    // Keep 1: the log replaces the one old file.
    put(log, "M");
    EXPECT_EQ(RotateLog(log.c_str(), 1), 0u);
    EXPECT_EQ(get(log + ".1"), "M");
    EXPECT_EQ(get(log + ".2"), "1");

    EXPECT_EQ(RotateLog(log.c_str(), 0), 1u);
    EXPECT_EQ(RotateLog(log.c_str(), 100), 1u);
    EXPECT_EQ(RotateLog(nullptr, 8), 1u);
    EXPECT_EQ(RotateLog(log.c_str(), 8), 2u); // no log to move
}

TEST_F(DebugLogTest, RotationMovesOnlyTheLogsOwnFiles)
{
    const std::string log = logPath();
    std::ofstream(log) << "L";
    std::ofstream(log + ".1") << "1";
    dir.write("outside", "outside\n");
    ASSERT_EQ(::symlink(dir.file("outside").c_str(), (log + ".2").c_str()), 0);
    EXPECT_EQ(RotateLog(log.c_str(), 3), 0u);
    // The link at .2 was not moved onto .3; the old .1 took its name.
    EXPECT_FALSE(dir.exists("var/log/" + std::string(kDebugFileName) + ".3"));
    EXPECT_EQ(dir.read("outside"), "outside\n");
    struct stat st {};
    ASSERT_EQ(::lstat((log + ".2").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DebugLogTest, CancellationIsOffOnlyWhileALineIsWritten)
{
    int state = -1;
    std::thread t([&state] {
        HXDebugLog(HX_DBG_DETAIL, "from a thread");
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &state);
    });
    t.join();
    EXPECT_EQ(state, PTHREAD_CANCEL_ENABLE);
    EXPECT_EQ(messages(), std::vector<std::string>({"from a thread"}));
}

TEST_F(DebugLogTest, ACancelRequestDoesNotStrikeInsideALine)
{
    // The cancel is pending when the line starts; opening and writing the
    // log are cancellation points, so only a line written with
    // cancellation off gets through and lets go of the debug mutex.
    bool returned = false;
    std::thread t([&returned] {
        pthread_cancel(pthread_self());
        HXDebugLog(HX_DBG_DETAIL, "despite the cancel");
        returned = true;
        pthread_testcancel();
    });
    t.join();
    if (HXDebug().mutex.held()) {
        ADD_FAILURE() << "the debug mutex was left held by a cancelled thread";
        std::_Exit(1); // every later line would wait for it forever
    }
    EXPECT_TRUE(returned);
    EXPECT_EQ(messages(), std::vector<std::string>({"despite the cancel"}));
}

// The library prints nothing: a line lost for what stands at the log's
// name (a link, anything but a regular file) is noted for the tool to
// tell, with the path, the first one until the flavour starts again; a
// line lost for another reason, or none lost, notes nothing.
std::uint8_t refusedLog(char* path, std::size_t size)
{
#if defined(QUOVARN_HX_IT)
    return RefusedLogIT(path, size);
#else
    return RefusedLogIR3(path, size);
#endif
}

TEST_F(DebugLogTest, ALogRefusedForWhatStandsAtItsNameIsToldToTheCaller)
{
    const auto told = [](std::size_t size = 1024) {
        char path[1024] = {};
        const std::uint8_t why = refusedLog(path, size);
        return std::make_pair(static_cast<int>(why), std::string(path));
    };
    const std::string path = HXDebug().logFilePath;
    const std::pair<int, std::string> none{HX_LOG_WRITTEN, ""};
    HXDebugLog(HX_DBG_DETAIL, "written");
    EXPECT_EQ(told(), none);

    enum class Name { Link, Fifo, Directory, HardLink };
    const struct {
        const char* what;
        Name name;
        int why;
    } cases[] = {
        {"a link", Name::Link, HX_LOG_IS_LINK},
        {"a FIFO", Name::Fifo, HX_LOG_NOT_REGULAR},
        {"a directory", Name::Directory, HX_LOG_NOT_REGULAR},
        {"a hard link, let go of", Name::HardLink, HX_LOG_WRITTEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(HXDebugReset(), HX_SUCCESS);
        configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
        clearLog();
        ::rmdir(logPath().c_str());
        dir.write("elsewhere", "keep\n");
        const std::string at = logPath();
        const std::string other = dir.file("elsewhere");
        switch (c.name) {
        case Name::Link: ASSERT_EQ(::symlink(other.c_str(), at.c_str()), 0); break;
        case Name::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
        case Name::Directory: ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); break;
        case Name::HardLink: ASSERT_EQ(::link(other.c_str(), at.c_str()), 0); break;
        }
        HXDebugLog(HX_DBG_DETAIL, "first");
        const std::uint8_t bytes[] = {0xAB, 0xCD};
        HXDebugDump(HX_DBG_DETAIL, "dump", bytes, sizeof bytes);
        EXPECT_EQ(told(), c.why == HX_LOG_WRITTEN ? none : std::make_pair(c.why, path));
        EXPECT_EQ(dir.read("elsewhere"), "keep\n");
        ::rmdir(logPath().c_str());
        clearLog();
    }
    // The path is cut to the caller's room; starting again forgets it.
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), logPath().c_str()), 0);
    HXDebugLog(HX_DBG_DETAIL, "lost");
    EXPECT_EQ(told(5), std::make_pair(static_cast<int>(HX_LOG_IS_LINK), std::string("/var")));
    ASSERT_EQ(HXDebugReset(), HX_SUCCESS);
    EXPECT_EQ(told(), none);
    // A folder that does not exist is not the name's fault.
    ASSERT_EQ(SetDebugDir(dir.path().c_str()), HX_SUCCESS);
    ASSERT_EQ(::rename(dir.path().c_str(), (dir.path() + ".gone").c_str()), 0);
    HXDebugLog(HX_DBG_DETAIL, "nowhere");
    ASSERT_EQ(::rename((dir.path() + ".gone").c_str(), dir.path().c_str()), 0);
    EXPECT_EQ(told(), none);
}

// The log's folder is walked as every file's folder is, and walked again
// once a link put on the way since leads elsewhere: another user's link
// refuses the log, root's is followed.
TEST_F(DebugLogTest, AFolderLinkPutOnTheWayLaterIsWalkedAgain)
{
    const std::string name = std::string("/") + kDebugFileName;
    ASSERT_EQ(::mkdir(dir.file("logs").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("victim").c_str(), 0755), 0);
    ASSERT_EQ(SetDebugDir(dir.file("logs").c_str()), HX_SUCCESS);
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "first"), HX_SUCCESS);
    ASSERT_EQ(::rename(dir.file("logs").c_str(), dir.file("moved").c_str()), 0);
    ASSERT_EQ(::symlink("victim", dir.file("logs").c_str()), 0);
    ASSERT_EQ(::lchown(dir.file("logs").c_str(), 1234, 0), 0);
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "second"), HX_ERR_NULL_POINTER);
    char path[1024] = {};
    EXPECT_EQ(refusedLog(path, sizeof path), HX_LOG_LINK_OF_OTHER_USER);
    EXPECT_EQ(path, dir.file("logs") + name);
    EXPECT_FALSE(dir.exists("victim" + name));
    EXPECT_EQ(messagesOf(dir.read("moved" + name)), std::vector<std::string>({"first"}));

    ASSERT_EQ(::unlink(dir.file("logs").c_str()), 0);
    ASSERT_EQ(::symlink("moved", dir.file("logs").c_str()), 0);
    EXPECT_EQ(HXDebugLog(HX_DBG_DETAIL, "third"), HX_SUCCESS);
    EXPECT_EQ(messagesOf(dir.read("moved" + name)), std::vector<std::string>({"first", "third"}));
}

TEST_F(DebugLogTest, ADirectoryWhoseLogPathWouldNotFitIsRefused)
{
    // A directory of 1010 characters: it fits, its log path does not.
    std::string deep = dir.path();
    while (deep.size() < 1010) {
        const std::size_t room = 1010 - deep.size() - 1;
        deep += "/" + std::string(room < 200 ? room : 200, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    }
    ASSERT_EQ(deep.size(), 1010u);
    const std::string before = HXDebug().logFilePath;
    EXPECT_EQ(SetDebugDir(deep.c_str()), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(HXDebug().logFilePath, before);
    EXPECT_EQ(SetDebugDir(dir.file("missing").c_str()), HX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(SetDebugDir((dir.path() + "/").c_str()), HX_SUCCESS);
    EXPECT_EQ(std::string(HXDebug().logFilePath), dir.path() + "/" + kDebugFileName);
}

// Reading the configuration removes the old log only for OVERWRITE=1 (with
// the log on); 0 and every other value append, the last line naming the key
// wins, and a line beginning with "=" names no key at all.
TEST_F(DebugLogTest, OnlyOverwriteOneRemovesTheOldLog)
{
    struct Row {
        const char* config;
        bool kept;
    };
    const Row rows[] = {
        {"", true},
        {"OVERWRITE=0\n", true},
        {"OVERWRITE=1\n", false},
        {"OVERWRITE=2\n", true},
        {"OVERWRITE=255\n", true},
        {"OVERWRITE=1\nOVERWRITE=7\n", true},
        {"=OVERWRITE=1\n", true},
        {"OVERWRITE =1\n", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.config);
        clearLog();
        HXDebugLog(HX_DBG_ERROR, "earlier");
        configure(std::string("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n") + r.config);
        EXPECT_EQ(dir.exists("var/log/" + std::string(kDebugFileName)), r.kept);
        HXDebugLog(HX_DBG_ERROR, "later");
        EXPECT_EQ(messages(), r.kept ? std::vector<std::string>({"earlier", "later"})
                                     : std::vector<std::string>({"later"}));
    }
    // "=DEBUGLEVEL=2" names no key: the level stays 0, and so does the log
    // of flavour IR3, which writes nothing at level 0.
    HXDebugReset();
    configure("=DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    EXPECT_EQ(HXDebug().debugLevel, 0);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
