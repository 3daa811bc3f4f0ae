#pragma once
// Files planted where the tool reads or writes, for the tests that show it
// refuses them at once: no hang, nothing read or written through them.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quovarn::test {

// A run given one of these files ends well within this many seconds; a
// run killed after it hung.
constexpr int kHostileRunSeconds = 20;

using NamedPaths = std::vector<std::pair<std::string, std::string>>;

// Files no command may take as its input (what, path): a FIFO nobody
// writes, a directory, an endless device, a link to nothing and a 5 GiB
// file that holds no data.
inline NamedPaths makeHostileInputs(const TempDir& dir)
{
    ::mkfifo(dir.file("in-fifo").c_str(), 0600);
    ::mkdir(dir.file("in-dir").c_str(), 0700);
    ::symlink(dir.file("in-nothing").c_str(), dir.file("in-dangling").c_str());
    const int fd = ::open(dir.file("in-sparse").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(fd >= 0 && ::ftruncate(fd, off_t(5) << 30) == 0);
    if (fd >= 0)
        ::close(fd);
    return {{"a FIFO", dir.file("in-fifo")},
            {"a directory", dir.file("in-dir")},
            {"/dev/zero", "/dev/zero"},
            {"a dangling link", dir.file("in-dangling")},
            {"a 5 GiB sparse file", dir.file("in-sparse")}};
}

// Names no command may write through (what, path), made anew: a link to
// the file "victim", a FIFO nobody reads, a directory and a file nobody may
// write. The victim and the read-only file hold "keep".
inline NamedPaths makeHostileOutputs(const TempDir& dir)
{
    for (const char* name : {"out-link", "out-fifo", "out-dir", "out-readonly"}) {
        ::unlink(dir.file(name).c_str());
        ::rmdir(dir.file(name).c_str());
    }
    dir.write("victim", "keep");
    ::symlink(dir.file("victim").c_str(), dir.file("out-link").c_str());
    ::mkfifo(dir.file("out-fifo").c_str(), 0600);
    ::mkdir(dir.file("out-dir").c_str(), 0700);
    dir.write("out-readonly", "keep");
    ::chmod(dir.file("out-readonly").c_str(), 0444);
    return {{"a link", dir.file("out-link")},
            {"a FIFO", dir.file("out-fifo")},
            {"a directory", dir.file("out-dir")},
            {"a read-only file", dir.file("out-readonly")}};
}

// A name that shares its file with another (a hard link): the victim
// "linked-victim" and the name "out-hardlink", both holding "keep". A
// writer may give the name new contents, never the victim.
inline std::string makeHardLinkedName(const TempDir& dir)
{
    ::unlink(dir.file("out-hardlink").c_str());
    dir.write("linked-victim", "keep");
    EXPECT_EQ(::link(dir.file("linked-victim").c_str(), dir.file("out-hardlink").c_str()), 0);
    return dir.file("out-hardlink");
}

// The victim of makeHardLinkedName kept what it had, and the name (when it
// was written) has a file of its own.
inline void expectHardLinkedVictimKept(const TempDir& dir)
{
    EXPECT_EQ(dir.read("linked-victim"), "keep");
    struct stat victim {}, name {};
    ASSERT_EQ(::lstat(dir.file("linked-victim").c_str(), &victim), 0);
    EXPECT_EQ(victim.st_nlink, 1u) << "the victim still shares its file";
    if (::lstat(dir.file("out-hardlink").c_str(), &name) == 0) {
        EXPECT_NE(name.st_ino, victim.st_ino);
    }
}

// A symbolic link "name" in dir to the folder "victim-folder", which holds
// the file "keep" ("keep"); nothing may be made or written through it.
inline std::string makeLinkedFolder(const TempDir& dir, const std::string& name)
{
    ::mkdir(dir.file("victim-folder").c_str(), 0700);
    dir.write("victim-folder/keep", "keep");
    EXPECT_EQ(::symlink(dir.file("victim-folder").c_str(), dir.file(name).c_str()), 0);
    return dir.file(name);
}

inline void expectLinkedFolderUntouched(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("victim-folder")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep"});
    EXPECT_EQ(dir.read("victim-folder/keep"), "keep");
}

// No file a writer made beside its target is left in dir.
inline void expectNothingPartialLeft(const TempDir& dir)
{
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
}

// What makeHostileOutputs made is as it made it, and nothing was left
// beside the names.
inline void expectHostileOutputsUnchanged(const TempDir& dir)
{
    struct stat st {};
    EXPECT_EQ(dir.read("victim"), "keep");
    EXPECT_EQ(dir.read("out-readonly"), "keep");
    EXPECT_TRUE(::lstat(dir.file("out-link").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_TRUE(::lstat(dir.file("out-fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(::lstat(dir.file("out-dir").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    expectNothingPartialLeft(dir);
}

// While it lives, no file of this process grows past the given size: a
// write beyond it fails as on a full disk (with the signal ignored).
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;
    ~DiskFullAfter()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace quovarn::test
