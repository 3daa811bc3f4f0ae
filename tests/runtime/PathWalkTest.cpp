// The one walk of a path's folders (os::Folder::walk) and the writers of
// the OS layer that take it, on the simulated platform, which stands for
// the user running the tool (its euid 1000): which links on the way are
// followed, where the walk ends and what name it leaves, and that a file
// reached through another user's link, or through too many links, is
// never written while one reached through the user's or root's is.

#include "runtime/os/FileIO.h"
#include "runtime/os/Folder.h"
#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"
#include "simulator/Simulator.h"
#include "simulator/machine/Machine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quovarn::path_walk_test {

using quovarn::os::Folder;
using quovarn::os::LastComponent;
using quovarn::os::WalkEnd;
using quovarn::test::TempDir;
using Refusal = FileIO::LinkRefusal;

constexpr uid_t kUser = 1000;
constexpr uid_t kOther = 1234;

quovarn::sim::Simulator& sim() { return quovarn::sim::Simulator::instance(); }

// In the test's folder: "files" (holding "v1" and the folder "sub") and
// "victim" (holding "v1", "VICTIM"), and links to them of the user, of
// root and of another user, at the first component and further on, and a
// chain of the user's folder links: "hop8" reaches "files" through nine
// links, "hop7" through eight.
class PathWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim().useMachine(quovarn::sim::machineFromJson(nlohmann::json::parse(
            R"({"euid": 1000, "host": {"release": "5.14.0-sim"}, "clock": {"now": 1767225600}, "controllers": []})")));
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        saved_ = cwd;
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        ASSERT_EQ(::mkdir(dir_.file("files").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir_.file("files/sub").c_str(), 0755), 0);
        dir_.write("files/v1", "keep");
        ASSERT_EQ(::mkdir(dir_.file("victim").c_str(), 0755), 0);
        dir_.write("victim/v1", "VICTIM");
        link("files", "user-folder", kUser);
        link("files", "root-folder", 0);
        link(dir_.file("files"), "absolute-folder", kUser);
        link("victim", "other-folder", kOther);
        link("../../victim", "files/sub/other-inner", kOther);
        link("other-folder", "root-to-other", 0);
        link("files/v1", "user-link", kUser);
        link("victim/v1", "other-link", kOther);
        link("files", "hop0", kUser);
        for (int i = 1; i <= 8; ++i)
            link("hop" + std::to_string(i - 1), "hop" + std::to_string(i), kUser);
    }
    void TearDown() override { ASSERT_EQ(::chdir(saved_.c_str()), 0); }

    void link(const std::string& target, const std::string& name, uid_t owner) const
    {
        ASSERT_EQ(::symlink(target.c_str(), dir_.file(name).c_str()), 0);
        ASSERT_EQ(::lchown(dir_.file(name).c_str(), owner, 0), 0);
    }
    // The folder the descriptor holds, by its inode, as a name of the test's
    // folder ("." for the folder itself), or empty when it is none of them.
    std::string folderOf(int fd) const
    {
        struct stat held {}, st {};
        if (quovarn::os::platform().fstatat(fd, ".", &held, 0) != 0)
            return std::string();
        for (const char* name : {".", "files", "files/sub", "victim"})
            if (::stat(dir_.file(name).c_str(), &st) == 0 && st.st_ino == held.st_ino && st.st_dev == held.st_dev)
                return name;
        return ::stat("/", &st) == 0 && st.st_ino == held.st_ino ? "/" : "?";
    }
    // The victim is as it was, with nothing beside it.
    void expectVictimUntouched() const
    {
        EXPECT_EQ(dir_.read("victim/v1"), "VICTIM");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.file("victim")))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"v1"});
    }

    TempDir dir_;
    std::string saved_;
};

TEST_F(PathWalkTest, LinksOnTheWayAreFollowedOnlyWhenTheyBelongToTheUserOrRoot)
{
    const struct {
        const char* what;
        std::string path;
        LastComponent last;
        WalkEnd end;
        int error;          // errno of a walk that did not end at a name
        const char* folder; // where a walk that found its name ended
        const char* name;
    } cases[] = {
        {"no link", "files/v1", LastComponent::Name, WalkEnd::Found, 0, "files", "v1"},
        {"the user's folder link", "user-folder/v1", LastComponent::Name, WalkEnd::Found, 0, "files", "v1"},
        {"root's folder link", "root-folder/v1", LastComponent::Name, WalkEnd::Found, 0, "files", "v1"},
        {"the user's link to an absolute folder", "absolute-folder/sub/x", LastComponent::Name, WalkEnd::Found, 0,
         "files/sub", "x"},
        {"the whole path absolute", dir_.file("user-folder/v1"), LastComponent::Name, WalkEnd::Found, 0, "files",
         "v1"},
        {"up and down again", "files/sub/../v1", LastComponent::Name, WalkEnd::Found, 0, "files", "v1"},
        {"eight links", "hop7/v1", LastComponent::Name, WalkEnd::Found, 0, "files", "v1"},
        {"nine links", "hop8/v1", LastComponent::Name, WalkEnd::TooManyLinks, ELOOP, nullptr, nullptr},
        {"another user's folder link first", "other-folder/v1", LastComponent::Name, WalkEnd::LinkOfOtherUser,
         EACCES, nullptr, nullptr},
        {"another user's folder link further on", "files/sub/other-inner/v1", LastComponent::Name,
         WalkEnd::LinkOfOtherUser, EACCES, nullptr, nullptr},
        {"root's link to another user's folder link", "root-to-other/v1", LastComponent::Name,
         WalkEnd::LinkOfOtherUser, EACCES, nullptr, nullptr},
        {"another user's folder link in an absolute path", dir_.file("other-folder/v1"), LastComponent::Name,
         WalkEnd::LinkOfOtherUser, EACCES, nullptr, nullptr},
        {"a writer's name is never followed", "other-link", LastComponent::Name, WalkEnd::Found, 0, ".",
         "other-link"},
        {"a reader's name is followed", "user-link", LastComponent::Followed, WalkEnd::Found, 0, "files", "v1"},
        {"a reader's name of another user", "other-link", LastComponent::Followed, WalkEnd::LinkOfOtherUser, EACCES,
         nullptr, nullptr},
        {"a missing folder", "missing/v1", LastComponent::Name, WalkEnd::Missing, ENOENT, nullptr, nullptr},
        {"a file in the way", "files/v1/x", LastComponent::Name, WalkEnd::Missing, ENOTDIR, nullptr, nullptr},
        {"a slash after the name stays with it", "files/v1/", LastComponent::Name, WalkEnd::Found, 0, "files",
         "v1/"},
        {"the top folder", "/", LastComponent::Name, WalkEnd::Found, 0, "/", "."},
        {"no name at all", "", LastComponent::Name, WalkEnd::Missing, ENOENT, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        std::string name = "untouched";
        errno = 0;
        EXPECT_EQ(Folder::walk(AT_FDCWD, c.path, c.last, folder, name), c.end);
        if (c.end == WalkEnd::Found) {
            EXPECT_EQ(folderOf(folder.fd()), c.folder);
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(name, "untouched");
        }
    }
    // A walk from a folder held open names from it, whatever its path is.
    Folder files;
    ASSERT_TRUE(Folder::enter(dir_.file("files"), false, files));
    Folder folder;
    std::string name;
    EXPECT_EQ(Folder::walk(files.fd(), "sub/../v1", LastComponent::Name, folder, name), WalkEnd::Found);
    EXPECT_EQ(folderOf(folder.fd()), "files");
    EXPECT_EQ(name, "v1");
    // The status of what a reader's name holds comes with it.
    struct stat st {};
    ASSERT_EQ(Folder::walk(AT_FDCWD, "user-link", LastComponent::Followed, folder, name, &st), WalkEnd::Found);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 4);
}

// Every writer of the OS layer, given a new file's path through the
// user's, root's or another user's links: written in "files", or refused
// with the victim as it was.
TEST_F(PathWalkTest, EveryWriterTakesTheWalk)
{
    using Writer = std::function<bool(const std::string& path, Refusal* why)>;
    FileIO* io = FileIO::getInstance();
    int platformError = 0; // the platform's errno when its open failed
    const auto closed = [io](FileHandle* f) {
        const bool opened = f != nullptr && io->write("new", 1, 3, f) == 3;
        return io->close(f) == 0 && opened;
    };
    const struct {
        const char* what;
        Writer write;
    } writers[] = {
        {"replaceFileContents",
         [](const std::string& path, Refusal*) {
             return quovarn::replaceFileContents(path, "new", 3) == quovarn::ReplaceFileResult::Written;
         }},
        {"ReplacementFile::openKeeping",
         [](const std::string& path, Refusal*) {
             quovarn::ReplacementFile f;
             return f.openKeeping(AT_FDCWD, path) == quovarn::ReplaceFileResult::Written && f.write("new", 3) &&
                    f.commit() == quovarn::ReplaceFileResult::Written;
         }},
        {"FileIO::openNoFollow w",
         [io, closed](const std::string& path, Refusal* why) { return closed(io->openNoFollow(path.c_str(), "w", why)); }},
        {"FileIO::openNoFollow a",
         [io, closed](const std::string& path, Refusal* why) { return closed(io->openNoFollow(path.c_str(), "a", why)); }},
        {"openForAppend",
         [closed](const std::string& path, Refusal* why) {
             return closed(quovarn::openForAppend(AT_FDCWD, path, "a", why));
         }},
        {"Platform::fopenNoFollow",
         [&platformError](const std::string& path, Refusal*) {
             FILE* f = quovarn::os::platform().fopenNoFollow(path.c_str(), "wb");
             platformError = f == nullptr ? errno : 0;
             const bool opened = f != nullptr && std::fwrite("new", 1, 3, f) == 3;
             return f != nullptr && std::fclose(f) == 0 && opened;
         }},
    };
    const struct {
        const char* what;
        const char* path;
        Refusal refusal; // a refusal for a link on the way, or None
        bool written;    // in files/new
    } ways[] = {
        {"the user's folder link", "user-folder/new", Refusal::None, true},
        {"root's folder link", "root-folder/new", Refusal::None, true},
        {"eight links", "hop7/new", Refusal::None, true},
        {"another user's folder link first", "other-folder/v1", Refusal::OfOtherUser, false},
        {"another user's folder link further on", "files/sub/other-inner/v1", Refusal::OfOtherUser, false},
        {"nine links", "hop8/new", Refusal::TooMany, false},
        {"a link at the name", "other-link", Refusal::None, false},
    };
    for (const auto& writer : writers) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(writer.what) + " through " + way.what);
            std::remove(dir_.file("files/new").c_str());
            Refusal why = Refusal::None;
            EXPECT_EQ(writer.write(way.path, &why), way.written);
            EXPECT_EQ(dir_.read("files/new"), way.written ? "new" : "");
            if (std::string(writer.what).find("FileIO") == 0 || std::string(writer.what) == "openForAppend") {
                EXPECT_EQ(why, way.refusal);
            }
            if (std::string(writer.what) == "Platform::fopenNoFollow" && !way.written) {
                EXPECT_EQ(platformError, way.refusal == Refusal::OfOtherUser ? EACCES : ELOOP);
            }
            expectVictimUntouched();
            EXPECT_EQ(dir_.read("files/v1"), "keep");
        }
    }
}

// A replacement refused for a link on the way says why in its refusal and
// on standard error, once for each name; other refusals say nothing there.
TEST_F(PathWalkTest, ARefusalForALinkOnTheWayIsSaidOnceForEachName)
{
    const std::string name = dir_.file("other-folder/v1");
    quovarn::ReplacementFile f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(f.open(name), quovarn::ReplaceFileResult::OpenFailed);
    EXPECT_EQ(f.refusal(), "it is reached through a symbolic link that another user owns");
    EXPECT_TRUE(f.refusalSaid());
    EXPECT_EQ(f.open(name), quovarn::ReplaceFileResult::OpenFailed);
    EXPECT_EQ(quovarn::openOutputFile(FileIO::getInstance(), AT_FDCWD, name, "a"), nullptr);
    const std::string far = dir_.file("hop8/v1");
    EXPECT_EQ(f.open(far), quovarn::ReplaceFileResult::OpenFailed);
    EXPECT_EQ(f.refusal(), "it is reached through more than 8 symbolic links");
    EXPECT_EQ(f.open("other-link"), quovarn::ReplaceFileResult::OpenFailed);
    EXPECT_EQ(f.refusal(), "it is a symbolic link");
    EXPECT_FALSE(f.refusalSaid());
    EXPECT_EQ(f.open("missing/v1"), quovarn::ReplaceFileResult::OpenFailed);
    EXPECT_EQ(f.refusal(), "the file beside it cannot be made: No such file or directory");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              name + " is not written: it is reached through a symbolic link that another user owns\n" + far +
                  " is not written: it is reached through more than 8 symbolic links\n");
    expectVictimUntouched();
}

// A walk to a file inside the directory the simulated runs are confined to
// passes the folders above it, opened only to walk on: a file it reaches
// inside is read and written, and a folder beside it is not entered.
TEST_F(PathWalkTest, AWalkPassesTheFoldersAboveTheConfinement)
{
    quovarn::os::Platform& p = quovarn::os::platform();
    sim().confineHostFiles(dir_.file("files"));
    Folder folder;
    std::string name;
    ASSERT_EQ(Folder::walk(AT_FDCWD, dir_.file("files/v1"), LastComponent::Followed, folder, name), WalkEnd::Found);
    EXPECT_EQ(name, "v1");
    FileHandle* read = FileIO::getInstance()->openRegular(dir_.file("files/v1").c_str());
    EXPECT_NE(read, nullptr);
    FileIO::getInstance()->close(read);
    EXPECT_EQ(quovarn::replaceFileContents(dir_.file("files/new"), "new", 3), quovarn::ReplaceFileResult::Written);
    EXPECT_EQ(dir_.read("files/new"), "new");

    EXPECT_EQ(Folder::walk(AT_FDCWD, dir_.file("victim/v1"), LastComponent::Name, folder, name),
              WalkEnd::Unreadable);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(p.openat(AT_FDCWD, dir_.file("victim/v1").c_str(), O_RDONLY | O_NOFOLLOW), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(p.fopenNoFollow(dir_.file("victim/v2").c_str(), "w"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(p.open(dir_.file("victim").c_str(), O_RDONLY | O_DIRECTORY), -1);
    EXPECT_EQ(errno, EACCES);
    sim().confineHostFiles("");
    expectVictimUntouched();
}

} // namespace quovarn::path_walk_test
