// The one way the tool and the library open a configuration file
// (FileIO::openConfiguration), on the simulated platform, which counts the
// bytes read through it and stands for the user running the tool (its
// euid): how much of a file is read, what is never opened, and which
// symbolic links are followed; and the tool's own reader of
// "quovarnconf.ini" on it.

#include "runtime/log/DebugLog.h"
#include "runtime/os/FileIO.h"
#include "simulator/Simulator.h"
#include "simulator/machine/Machine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using quovarn::test::TempDir;
using Refusal = FileIO::ConfigurationRefusal;

constexpr size_t kBound = FileIO::kConfigurationBytes;
// The user the simulated machine runs the tool as, and another one.
constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1234;

quovarn::sim::Simulator& sim() { return quovarn::sim::Simulator::instance(); }

class ConfigurationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim().useMachine(quovarn::sim::machineFromJson(nlohmann::json::parse(
            R"({"euid": 1000, "host": {"release": "5.14.0-sim"}, "clock": {"now": 1767225600}, "controllers": []})")));
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        saved_ = cwd;
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override
    {
        DebugLog::destroyInstance();
        quovarn::DEBUGLEVEL = 4;
        std::strcpy(quovarn::debugLogFileName, "quovarn.log");
        ASSERT_EQ(::chdir(saved_.c_str()), 0);
    }

    // A file of the running user, private to it, made of text and then
    // nothing (a hole) up to size bytes: no byte of the hole is written.
    void sparse(const std::string& name, const std::string& text, off_t size) const
    {
        dir_.write(name, text);
        ASSERT_EQ(::truncate(dir_.file(name).c_str(), size), 0);
        own(name, kUser, 0600);
    }
    void own(const std::string& name, uid_t owner, mode_t mode) const
    {
        ASSERT_EQ(::chmod(dir_.file(name).c_str(), mode), 0);
        ASSERT_EQ(::chown(dir_.file(name).c_str(), owner, 0), 0);
    }
    void link(const std::string& target, const std::string& name, uid_t owner) const
    {
        ASSERT_EQ(::symlink(target.c_str(), dir_.file(name).c_str()), 0);
        ASSERT_EQ(::lchown(dir_.file(name).c_str(), owner, 0), 0);
    }

    // What the handle of a configuration reads, the bytes read through the
    // platform to open it, and why it was refused.
    struct Opened {
        bool open = false;
        std::string text;
        uint64_t bytesRead = 0;
        Refusal refusal = Refusal::None;
    };
    static Opened open(const std::string& path)
    {
        Opened o;
        FileIO* io = FileIO::getInstance();
        const uint64_t before = sim().hostBytesRead();
        FileHandle* f = io->openConfiguration(path.c_str(), &o.refusal);
        o.bytesRead = sim().hostBytesRead() - before;
        o.open = f != nullptr;
        char piece[4096];
        size_t n = 0;
        while (f != nullptr && (n = io->read(piece, 1, sizeof piece, f)) > 0)
            o.text.append(piece, n);
        io->close(f);
        return o;
    }

    TempDir dir_;
    std::string saved_;
};

TEST_F(ConfigurationFileTest, AtMostTheFirstMebibyteIsRead)
{
    const std::string line = "DEBUGLEVEL=2\n";
    const struct {
        const char* what;
        std::string text;
        off_t size;
        std::string reads;
        uint64_t bytesRead;
    } cases[] = {
        {"a small file", line + "X=1", 16, line + "X=1", 16},
        {"a file of the bound's size", line, off_t(kBound), line + std::string(kBound - line.size(), '\0'), kBound},
        // Beyond the bound only whole lines count: the one the bound cuts
        // goes with the rest.
        {"a byte more than the bound", line, off_t(kBound) + 1, line, kBound},
        {"a line across the bound", std::string(kBound - 2, '\n') + "A=1\n", off_t(kBound) + 2,
         std::string(kBound - 2, '\n'), kBound},
        {"a line ending at the bound", std::string(kBound - 4, '\n') + "A=1\nB=2\n", off_t(kBound) + 4,
         std::string(kBound - 4, '\n') + "A=1\n", kBound},
        {"4 GiB that hold nothing", line, off_t(4) << 30, line, kBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(dir_.file("conf.ini").c_str());
        sparse("conf.ini", c.text, c.size);
        const Opened o = open("conf.ini");
        EXPECT_TRUE(o.open);
        EXPECT_EQ(o.refusal, Refusal::None);
        EXPECT_EQ(o.text.size(), c.reads.size());
        EXPECT_TRUE(o.text == c.reads);
        EXPECT_EQ(o.bytesRead, c.bytesRead);
    }
}

TEST_F(ConfigurationFileTest, WhatIsNoRegularFileIsNeverOpened)
{
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0700), 0);
    link("/dev/zero", "zero", 0);
    link(dir_.file("nothing"), "dangling", 0);
    const struct {
        const char* what;
        std::string path;
        Refusal refusal;
    } cases[] = {
        {"a FIFO nobody writes", "fifo", Refusal::NotOwn},
        {"a directory", "folder", Refusal::NotOwn},
        {"a link to an endless device", "zero", Refusal::NotOwn},
        {"no file", "missing", Refusal::None},
        {"a link to nothing", "dangling", Refusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Opened o = open(c.path);
        EXPECT_FALSE(o.open);
        EXPECT_EQ(o.refusal, c.refusal);
        EXPECT_EQ(o.bytesRead, 0u);
    }
}

// A link is followed only when it belongs to the running user or to root,
// every link on the way; the file it leads to must pass the owner and mode
// check as a file named directly would.
TEST_F(ConfigurationFileTest, ALinkIsFollowedOnlyWhenItsOwnerMayChooseTheFile)
{
    dir_.write("root-file", "DEBUGLEVEL=2\n");
    own("root-file", 0, 0644);
    dir_.write("user-file", "DEBUGLEVEL=2\n");
    own("user-file", kUser, 0600);
    dir_.write("open-file", "DEBUGLEVEL=2\n");
    own("open-file", 0, 0666);
    dir_.write("other-file", "DEBUGLEVEL=2\n");
    own("other-file", kOther, 0644);
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    link(dir_.file("root-file"), "other-link", kOther);
    // Folder links on the way, of root and of another user.
    ASSERT_EQ(::mkdir(dir_.file("folder").c_str(), 0755), 0);
    dir_.write("folder/root-file", "DEBUGLEVEL=2\n");
    own("folder/root-file", 0, 0644);
    link(dir_.file("folder"), "other-folder", kOther);
    link("folder", "root-folder", 0);
    link("other-folder", "root-to-other-folder", 0);
    const struct {
        const char* what;
        std::string target;
        uid_t linkOwner;
        Refusal refusal; // None: read
    } cases[] = {
        {"a link of another user to a file of root", dir_.file("root-file"), kOther, Refusal::LinkOfOtherUser},
        {"a link of root to a file of root", dir_.file("root-file"), 0, Refusal::None},
        {"a link of the user to its own file", dir_.file("user-file"), kUser, Refusal::None},
        {"a relative link of the user", "user-file", kUser, Refusal::None},
        {"a link of root to a file others may write", dir_.file("open-file"), 0, Refusal::NotOwn},
        {"a link of root to a file of another user", dir_.file("other-file"), 0, Refusal::NotOwn},
        {"a link of root to a link of another user", "other-link", 0, Refusal::LinkOfOtherUser},
        {"a link of root to a FIFO", "fifo", 0, Refusal::NotOwn},
        {"a link of root through a folder link of another user", "other-folder/root-file", 0,
         Refusal::LinkOfOtherUser},
        {"a link of root through a folder link of root", dir_.file("root-folder/root-file"), 0, Refusal::None},
        {"a link of root through root's folder link to another user's", "root-to-other-folder/root-file", 0,
         Refusal::LinkOfOtherUser},
        {"a link of root up from root's folder link to another user's", "root-folder/../other-folder/root-file", 0,
         Refusal::LinkOfOtherUser},
        {"a link of the user through root's folder link and back up", "root-folder/../user-file", kUser,
         Refusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(dir_.file("conf.ini").c_str());
        link(c.target, "conf.ini", c.linkOwner);
        const Opened o = open("conf.ini");
        EXPECT_EQ(o.refusal, c.refusal);
        EXPECT_EQ(o.open, c.refusal == Refusal::None);
        EXPECT_EQ(o.text, c.refusal == Refusal::None ? "DEBUGLEVEL=2\n" : "");
    }
    // Links that lead on and on are given up: eight are followed, folder
    // links counted with the others.
    for (int i = 0; i < 10; ++i)
        link("hop" + std::to_string(i + 1), "hop" + std::to_string(i), 0);
    link("root-file", "hop10", 0);
    EXPECT_EQ(open("hop0").refusal, Refusal::TooManyLinks);
    EXPECT_EQ(open("hop2").refusal, Refusal::TooManyLinks);
    EXPECT_EQ(open("hop3").refusal, Refusal::None);
    for (int i = 0; i < 8; ++i)
        link("up" + std::to_string(i + 1), "up" + std::to_string(i), 0);
    link("folder", "up8", 0);
    EXPECT_EQ(open("up0/root-file").refusal, Refusal::TooManyLinks);
    EXPECT_EQ(open("up1/root-file").refusal, Refusal::None);
    EXPECT_EQ(open("up1/root-file").text, "DEBUGLEVEL=2\n");
}

TEST_F(ConfigurationFileTest, TheToolReadsTheFirstMebibyteOfItsConfiguration)
{
    sparse("quovarnconf.ini", "DEBUGLEVEL=2\n", off_t(4) << 30);
    const uint64_t before = sim().hostBytesRead();
    DebugLog* log = DebugLog::getInstance(false);
    EXPECT_EQ(sim().hostBytesRead() - before, kBound);
    EXPECT_TRUE(log->configPresent());
    EXPECT_EQ(quovarn::DEBUGLEVEL, 2);
}

} // namespace
