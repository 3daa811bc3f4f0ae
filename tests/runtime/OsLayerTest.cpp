/*
 * Exercises the operating system wrappers against the real file system: opening, reading,
 * replacing and appending to files, entering folders, system queries, the allocation wrapper and
 * the tool's log. Tests that touch files build them in a TempDir of their own, and the sets of
 * awkward inputs and outputs come from shared helpers, so that one loop checks how each entry is
 * refused and that nothing was changed by it. Several tests hand links to user 65534 and assert
 * that this worked, so the run needs root's rights. FileIO, System and the logs are process-wide
 * objects, so what a test sets on them has to be put back before the next one.
 */
#include "runtime/log/AppLog.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Folder.h"
#include "runtime/os/HelpEntry.h"
#include "runtime/os/InputFile.h"
#include "runtime/os/Memory.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/os/System.h"

#include "tests/support/HostileFiles.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Let the sanitizer's allocator answer null for an impossible size, so that
// the wrapper's own handling is what runs.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using quovarn::test::TempDir;

// Takes one "w+" stream through its whole life, write, seek, read back and close, and then repeats
// the calls with a null handle, where each returns its neutral value (0 or null) instead of
// crashing.
TEST(FileIO, HandlesAndStreams)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    // Closing null counts as success, which lets later tests close the result of a refused open
    // without checking it first.
    EXPECT_EQ(io->close(nullptr), 0);
    EXPECT_EQ(io->open(dir.file("missing").c_str(), "r"), nullptr);
    EXPECT_EQ(io->open(nullptr, "r"), nullptr);

    FileHandle* f = io->open(dir.file("a.txt").c_str(), "w+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(io->printf(f, "%s %d\n", "line", 1), 7);
    EXPECT_EQ(io->write("xyz", 1, 3, f), 3u);
    EXPECT_EQ(io->flush(f), 0);
    EXPECT_EQ(io->seek(f, 0, FileIO::kSeekFromEnd), 0);
    EXPECT_EQ(io->tell(f), 10);
    // A stream open for update must be repositioned or flushed between writing and reading, so
    // this seek is required by the C library and not only a way back to the first line.
    EXPECT_EQ(io->seek(f, 0, FileIO::kSeekFromStart), 0);
    char line[64];
    ASSERT_NE(io->gets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 1\n");
    char word[8] = {};
    // The width 7 leaves the eighth byte of word for the terminator. "xyz" has no line end after
    // it, so this read runs up to the end of the file.
    EXPECT_EQ(io->scanf(f, "%7s", word), 1);
    EXPECT_STREQ(word, "xyz");
    // Nothing is left to read, so gets() returns null. The two checks after it tell the end of the
    // file from a failed read: eof is set, error is not.
    EXPECT_EQ(io->gets(line, sizeof line, f), nullptr);
    EXPECT_NE(io->eof(f), 0);
    EXPECT_EQ(io->error(f), 0);
    EXPECT_EQ(io->close(f), 0);

    // Operations on a null handle refuse.
    EXPECT_EQ(io->read(line, 1, 4, nullptr), 0u);
    EXPECT_EQ(io->write("x", 1, 1, nullptr), 0u);
    EXPECT_EQ(io->printf(nullptr, "x"), 0);
    EXPECT_EQ(io->scanf(nullptr, "%s", line), 0);
    EXPECT_EQ(io->gets(line, sizeof line, nullptr), nullptr);
    EXPECT_EQ(io->tell(nullptr), 0);
}

// Renaming onto an existing name replaces that file, and removing works for files and empty
// directories alike. A source that is gone gives -1 in both calls.
TEST(FileIO, RenameReplacesAndRemoveTakesEmptyDirectories)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    dir.write("old", "new content");
    dir.write("target", "old content");
    EXPECT_EQ(io->rename(dir.file("old").c_str(), dir.file("target").c_str()), 0);
    EXPECT_EQ(dir.read("target"), "new content");
    // "old" went away with the first rename, so this one has no source.
    EXPECT_EQ(io->rename(dir.file("old").c_str(), dir.file("x").c_str()), -1);
    EXPECT_EQ(io->remove(dir.file("target").c_str()), 0);
    EXPECT_EQ(io->remove(dir.file("target").c_str()), -1);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    EXPECT_EQ(io->remove(dir.file("sub").c_str()), 0);
}

// The same file is opened for appending twice, once through a link and once by its own name, so
// the refusal can only be due to the link.
TEST(FileIO, OpenNoFollowRefusesALink)
{
    TempDir dir;
    dir.write("real", "x");
    ASSERT_EQ(symlink(dir.file("real").c_str(), dir.file("link").c_str()), 0);
    FileIO* io = FileIO::getInstance();
    EXPECT_EQ(io->openNoFollow(dir.file("link").c_str(), "a"), nullptr);
    FileHandle* f = io->openNoFollow(dir.file("real").c_str(), "a");
    ASSERT_NE(f, nullptr);
    io->close(f);
    // "x": only a file that does not exist yet is created.
    EXPECT_EQ(io->openNoFollow(dir.file("real").c_str(), "wbx"), nullptr);
    // The content still stands, so neither the append open nor the refused "wbx" open truncated
    // the file.
    EXPECT_EQ(dir.read("real"), "x");
    f = io->openNoFollow(dir.file("fresh").c_str(), "wbx");
    ASSERT_NE(f, nullptr);
    io->close(f);
}

// On the real system too: of a configuration only a regular file that may
// steer the run is opened, at most its first mebibyte is read, and a link
// only of the running user or root is followed.
TEST(FileIO, AConfigurationIsOpenedOnlyWhenItMaySteerTheRun)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    using Refusal = FileIO::ConfigurationRefusal;
    // One variable serves all the calls, so openConfiguration has to write it each time. In the
    // link cases below, an accepted link follows a refused one and must read None again.
    Refusal why = Refusal::None;
    for (const auto& [what, path] : quovarn::test::makeHostileInputs(dir)) {
        FileHandle* f = io->openConfiguration(path.c_str(), &why);
        if (what == std::string("a 5 GiB sparse file")) {
            // Its first mebibyte holds no line end: nothing of it is read.
            ASSERT_NE(f, nullptr);
            // The size reported is that of the text taken over, not of the file on disk: 5 GiB
            // there, 0 here.
            EXPECT_EQ(io->size(f), 0);
            io->close(f);
            continue;
        }
        EXPECT_EQ(f, nullptr) << what;
        // A dangling link gives no handle but no refusal either. A caller that wants to report a
        // refused configuration must therefore look at the reason and not only at the null handle.
        EXPECT_EQ(why, what == std::string("a dangling link") ? Refusal::None : Refusal::NotOwn) << what;
    }
    dir.write("conf", "DEBUGLEVEL=2\n");
    // The mode is set explicitly, because the one given at creation depends on the umask of
    // whoever runs the tests.
    ASSERT_EQ(chmod(dir.file("conf").c_str(), 0644), 0);
    // User 65534 stands for somebody who is neither root nor the running user. When root runs the
    // tests, the last two rows name the same owner.
    const struct {
        uid_t linkOwner;
        Refusal refusal;
    } cases[] = {{65534, Refusal::LinkOfOtherUser}, {0, Refusal::None}, {geteuid(), Refusal::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linkOwner);
        // symlink() fails when the name exists, so the link of the previous round goes first. In
        // the first round there is none, and the result is ignored.
        std::remove(dir.file("link").c_str());
        ASSERT_EQ(symlink(dir.file("conf").c_str(), dir.file("link").c_str()), 0);
        // lchown() changes the owner of the link itself; chown() would follow it and change
        // "conf", leaving the link's owner untested.
        ASSERT_EQ(lchown(dir.file("link").c_str(), c.linkOwner, 0), 0);
        FileHandle* f = io->openConfiguration(dir.file("link").c_str(), &why);
        EXPECT_EQ(why, c.refusal);
        EXPECT_EQ(f != nullptr, c.refusal == Refusal::None);
        if (f != nullptr) {
            char line[32] = {};
            EXPECT_STREQ(io->gets(line, sizeof line, f), "DEBUGLEVEL=2\n");
            EXPECT_EQ(io->gets(line, sizeof line, f), nullptr);
        }
        io->close(f);
    }
}

// Covers openRegular, which reads through links of accepted owners, and then openNoFollow for
// writing, which takes no link at all. The final append to "plain" shows that an ordinary file
// still passes.
TEST(FileIO, OnlyARegularFileIsOpenedAndNeverBlocks)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    dir.write("plain", "12345");
    FileHandle* f = io->openRegular(dir.file("plain").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(io->size(f), 5);
    io->close(f);
    // A link is followed when it is the running user's or root's, at the
    // name and on the way; one of another user is refused and said so.
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    // This file has 3 bytes and the one above it 5, so the size expected in the table also proves
    // which of the two files was reached.
    dir.write("folder/plain", "123");
    const struct {
        const char* what;
        const char* link;   // made to its target, of the owner
        const char* target;
        const char* opened; // the name opened
        uid_t owner;
        FileIO::LinkRefusal refusal;
        int64_t size; // -1: not opened
    } links[] = {
        {"the user's link", "own-link", "plain", "own-link", geteuid(), FileIO::LinkRefusal::None, 5},
        {"root's link", "root-link", "plain", "root-link", 0, FileIO::LinkRefusal::None, 5},
        {"another user's link", "other-link", "plain", "other-link", 65534, FileIO::LinkRefusal::OfOtherUser, -1},
        {"the user's folder link", "own-folder", "folder", "own-folder/plain", geteuid(), FileIO::LinkRefusal::None,
         3},
        {"another user's folder link", "other-folder", "folder", "other-folder/plain", 65534,
         FileIO::LinkRefusal::OfOtherUser, -1},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.what);
        // The targets are relative, and a relative target is resolved from the folder that holds
        // the link, here the test directory.
        ASSERT_EQ(symlink(l.target, dir.file(l.link).c_str()), 0);
        ASSERT_EQ(lchown(dir.file(l.link).c_str(), l.owner, 0), 0);
        // No row expects TooMany, so a call that left the reason unwritten would fail the
        // comparison below.
        FileIO::LinkRefusal why = FileIO::LinkRefusal::TooMany;
        f = io->openRegular(dir.file(l.opened).c_str(), &why);
        EXPECT_EQ(why, l.refusal);
        // Folds both outcomes into one number: the size when a handle came back, otherwise -1,
        // which no opened file in the table has.
        EXPECT_EQ(f != nullptr ? io->size(f) : -1, l.size);
        if (f == nullptr) {
            // Checked only after a refusal, since errno says nothing reliable after a call that
            // succeeded.
            EXPECT_EQ(errno, EACCES);
        }
        io->close(f);
    }

    // Nothing of these is opened; the FIFO would block an open for reading.
    for (const auto& [what, path] : quovarn::test::makeHostileInputs(dir)) {
        if (what == std::string("a 5 GiB sparse file")) {
            f = io->openRegular(path.c_str());
            ASSERT_NE(f, nullptr);
            // The value is 5368709120, more than 32 bits hold, so the 5 is widened before the
            // shift. A sparse file is still a regular file, which is why it opens here and reports
            // its full length.
            EXPECT_EQ(io->size(f), int64_t(5) << 30);
            io->close(f);
            continue;
        }
        EXPECT_EQ(io->openRegular(path.c_str()), nullptr) << what;
    }
    // No write goes through a link, to a FIFO, a directory or a file nobody
    // may write (the run is root's, who could), in any mode.
    for (const char* mode : {"w", "a", "a+", "wb"}) {
        for (const auto& [what, path] : quovarn::test::makeHostileOutputs(dir))
            EXPECT_EQ(io->openNoFollow(path.c_str(), mode), nullptr) << what << " " << mode;
        // Run after each mode, because a null handle alone would not show that a truncating open
        // had already emptied the target before it was refused.
        quovarn::test::expectHostileOutputsUnchanged(dir);
    }
    f = io->openNoFollow(dir.file("plain").c_str(), "a");
    ASSERT_NE(f, nullptr);
    // The stream was opened with "a", so the byte lands behind the five that are there: "12345"
    // becomes "123456".
    EXPECT_EQ(io->write("6", 1, 1, f), 1u);
    EXPECT_EQ(io->close(f), 0);
    EXPECT_EQ(dir.read("plain"), "123456");
}

// The limit passed to readInputFile is inclusive: four bytes pass with a limit of 4 and are
// TooLarge with a limit of 3. The buffer stays empty whenever the result is not Read.
TEST(InputFile, TheSizeComesFromTheFileAndBoundsTheRead)
{
    TempDir dir;
    std::vector<uint8_t> bytes;
    dir.write("four", "abcd");
    EXPECT_EQ(quovarn::readInputFile(dir.file("four"), 4, bytes), quovarn::InputFileResult::Read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcd");
    // Emptied by hand, so that the check after the next call shows that the refused read put
    // nothing in.
    bytes.clear();
    EXPECT_EQ(quovarn::readInputFile(dir.file("four"), 3, bytes), quovarn::InputFileResult::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(quovarn::readInputFile(dir.file("missing"), 3, bytes), quovarn::InputFileResult::OpenFailed);
    for (const auto& [what, path] : quovarn::test::makeHostileInputs(dir)) {
        // The sparse file is regular and opens, so it fails on its size against 4096. The other
        // entries already fail at the open.
        const auto expected = what == std::string("a 5 GiB sparse file") ? quovarn::InputFileResult::TooLarge
                                                                          : quovarn::InputFileResult::OpenFailed;
        EXPECT_EQ(quovarn::readInputFile(path, 4096, bytes), expected) << what;
        EXPECT_TRUE(bytes.empty()) << what;
    }
}

// A replacement is first written to a file beside the target, under a name that is new each time,
// and takes the target's name only on success. The test checks the naming, the commit, the dropped
// write and the refused targets.
TEST(ReplacementFile, ItsOwnFileBesideAndNothingElseIsTouched)
{
    TempDir dir;
    // Names beside a path differ from run to run and from each other.
    const std::string a = quovarn::besideName(dir.file("t"));
    const std::string b = quovarn::besideName(dir.file("t"));
    EXPECT_NE(a, b);
    // rfind() with position 0 can only match at the very start, so this asks whether the name
    // begins with the target's path and a dot.
    EXPECT_EQ(a.rfind(dir.file("t."), 0), 0u) << a;
    // ".partial" has 8 characters, hence the 8 taken from the end.
    EXPECT_EQ(a.substr(a.size() - 8), ".partial") << a;

    // A user's "t.partial" is kept, whether the write is committed or dropped.
    dir.write("t", "old");
    dir.write("t.partial", "user's");
    EXPECT_EQ(quovarn::replaceFileContents(dir.file("t"), "new", 3), quovarn::ReplaceFileResult::Written);
    EXPECT_EQ(dir.read("t"), "new");
    {
        // The object leaves its scope with data written but no commit, and its destructor has to
        // discard that data. The target still reads "new" afterwards.
        quovarn::ReplacementFile file;
        ASSERT_EQ(file.open(dir.file("t")), quovarn::ReplaceFileResult::Written);
        EXPECT_TRUE(file.write("dropped", 7));
    }
    EXPECT_EQ(dir.read("t"), "new");
    EXPECT_EQ(dir.read("t.partial"), "user's");
    // The user's file goes before the search for leftovers, so that only a file left by the writes
    // themselves could be found.
    std::remove(dir.file("t.partial").c_str());
    quovarn::test::expectNothingPartialLeft(dir);

    // A link, a FIFO, a directory and a read-only file are refused and kept.
    for (const auto& [what, path] : quovarn::test::makeHostileOutputs(dir))
        EXPECT_EQ(quovarn::replaceFileContents(path, "x", 1), quovarn::ReplaceFileResult::OpenFailed) << what;
    quovarn::test::expectHostileOutputsUnchanged(dir);
}

// The test directory by a path without links, as Folder::enter wants it.
std::string realDir(const TempDir& dir) { return std::filesystem::canonical(dir.path()).string(); }

// Follows one Folder from creation through the refusal of links to a swap of its name. Folder f
// stays open throughout, because the last part depends on its descriptor being older than the
// swap.
TEST(Folder, EnteredWithoutFollowingALinkAndWrittenFromItsDescriptor)
{
    TempDir dir;
    const std::string base = realDir(dir);
    quovarn::os::Folder f;
    // Missing folders are made on the way; ".", ".." and doubled slashes
    // are only path.
    ASSERT_TRUE(quovarn::os::Folder::enter(base + "/a//./b/../b/c", true, f));
    // path() gives back the text as it was passed in, while the walk resolved it: down to a and b,
    // up to a again, then b and c, which is the a/b/c checked next.
    EXPECT_EQ(f.path(), base + "/a//./b/../b/c");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    EXPECT_EQ(quovarn::replaceFileContents(f, "one", "1", 1), quovarn::ReplaceFileResult::Written);
    EXPECT_EQ(dir.read("a/b/c/one"), "1");
    // Without create nothing is made.
    quovarn::os::Folder none;
    EXPECT_FALSE(quovarn::os::Folder::enter(base + "/a/x", false, none));
    EXPECT_FALSE(dir.exists("a/x"));

    // A link anywhere on the way is refused, whether it is the last
    // component or one above it; so is a file in the way.
    quovarn::test::makeLinkedFolder(dir, "a/link");
    // The three paths put the link last, above a folder still to be made, and before a "/.", a
    // spelling that makes an ordinary path lookup follow the link.
    for (const std::string& path : {base + "/a/link", base + "/a/link/new", base + "/a/link/."}) {
        quovarn::os::Folder refused;
        // Cleared in each round, so that ELOOP must come from this call and not from the one
        // before.
        errno = 0;
        EXPECT_FALSE(quovarn::os::Folder::enter(path, true, refused)) << path;
        EXPECT_EQ(errno, ELOOP) << path;
    }
    quovarn::test::expectLinkedFolderUntouched(dir);
    dir.write("a/file", "");
    quovarn::os::Folder blocked;
    EXPECT_FALSE(quovarn::os::Folder::enter(base + "/a/file/d", true, blocked));
    // A plain file in the way is told apart from a link by its error: ENOTDIR here, ELOOP above.
    EXPECT_EQ(errno, ENOTDIR);

    // Once entered, the folder is written from its descriptor: a link put
    // at its name afterwards is not followed.
    ASSERT_EQ(std::rename(dir.file("a/b/c").c_str(), dir.file("a/b/moved").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("victim-folder").c_str(), dir.file("a/b/c").c_str()), 0);
    EXPECT_EQ(quovarn::replaceFileContents(f, "two", "2", 1), quovarn::ReplaceFileResult::Written);
    // The name is resolved relative to f's descriptor. Opening f.path() with "/three" added would
    // have gone through the new link into the victim folder.
    FileHandle* appended = FileIO::getInstance()->openNoFollowAt(f.fd(), "three", "a");
    ASSERT_NE(appended, nullptr);
    FileIO::getInstance()->close(appended);
    EXPECT_EQ(dir.read("a/b/moved/two"), "2");
    EXPECT_TRUE(dir.exists("a/b/moved/three"));
    quovarn::test::expectLinkedFolderUntouched(dir);
    quovarn::os::Folder below;
    // Going deeper also starts at the descriptor, so d/e appears under a/b/moved.
    ASSERT_TRUE(f.enterBelow("d/e", true, below));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/moved/d/e")));
}

// A name that shares its file with another may be replaced, since that gives the name a new file,
// but it may not be opened for writing in place, since that would change the other name's content
// too.
TEST(ReplacementFile, AHardLinkedNameIsReplacedAndItsVictimKept)
{
    TempDir dir;
    const std::string name = quovarn::test::makeHardLinkedName(dir);
    EXPECT_EQ(quovarn::replaceFileContents(name, "new", 3), quovarn::ReplaceFileResult::Written);
    EXPECT_EQ(dir.read("out-hardlink"), "new");
    quovarn::test::expectHardLinkedVictimKept(dir);
    // A truncating open never empties a file that another name shares.
    quovarn::test::makeHardLinkedName(dir);
    FileIO* io = FileIO::getInstance();
    // "r+" does not truncate, yet it is refused with the others, because its writes would go
    // straight into the shared file.
    for (const char* mode : {"w", "wb", "wb+", "r+"}) {
        errno = 0;
        EXPECT_EQ(io->openNoFollow(name.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, EMLINK) << mode;
    }
    EXPECT_EQ(dir.read("linked-victim"), "keep");
    // The successor of an existing file keeps its permission bits.
    dir.write("private", "old");
    ASSERT_EQ(::chmod(dir.file("private").c_str(), 0600), 0);
    EXPECT_EQ(quovarn::replaceFileContents(dir.file("private"), "new", 3), quovarn::ReplaceFileResult::Written);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("private").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the nine permission
    // bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    quovarn::test::expectNothingPartialLeft(dir);
}

// Appending cannot be answered with an empty new file, because the earlier content has to stay.
// The open therefore detaches the name with a copy, and the writes go to that copy.
TEST(FileIO, AppendingToAHardLinkedNameGoesOnInACopyOfItsOwn)
{
    TempDir dir;
    FileIO* io = FileIO::getInstance();
    for (const char* mode : {"a", "a+"}) {
        const std::string name = quovarn::test::makeHardLinkedName(dir);
        FileHandle* f = io->openNoFollow(name.c_str(), mode);
        ASSERT_NE(f, nullptr) << mode;
        EXPECT_EQ(io->write(" more", 1, 5, f), 5u);
        EXPECT_EQ(io->close(f), 0);
        // "keep" came over from the shared file and " more" was added behind it. The victim,
        // checked next, still holds the old text alone.
        EXPECT_EQ(dir.read("out-hardlink"), "keep more") << mode;
        quovarn::test::expectHardLinkedVictimKept(dir);
        // A file of its own is appended to in place.
        f = io->openNoFollow(name.c_str(), mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(io->write("!", 1, 1, f), 1u);
        EXPECT_EQ(io->close(f), 0);
        EXPECT_EQ(dir.read("out-hardlink"), "keep more!");
    }
    quovarn::test::expectNothingPartialLeft(dir);
}

TEST(System, Queries)
{
    // The test sets this variable in the environment of the whole process, so it is held by a
    // scoped object for the length of the test.
    const quovarn::test::ScopedEnvironment keptVariable("QUOVARN_TEST_VAR");
    System* s = System::getInstance();
    EXPECT_EQ(s->init(), 0);
    EXPECT_STREQ(s->getInstallDir(), "/usr/bin");
    // An unset variable reads as an empty string, so a caller of getEnv cannot tell it from one
    // that is set but empty.
    EXPECT_EQ(s->getEnv("QUOVARN_SURELY_UNSET_VARIABLE"), "");
    setenv("QUOVARN_TEST_VAR", "value", 1);
    EXPECT_EQ(s->getEnv("QUOVARN_TEST_VAR"), "value");
    char name[256] = "unchanged";
    ASSERT_EQ(s->getOsName(name), 0);
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Linux \S+)"))) << name;
    // Six bytes hold "Linux" and its terminator and no more. The longer name is cut to fit, and
    // the call still reports success.
    char small[6];
    ASSERT_EQ(s->getOsName(small, sizeof small), 0);
    EXPECT_STREQ(small, "Linux");
    char driver[32];
    EXPECT_EQ(s->getDriverName(driver), 0);
    EXPECT_STREQ(driver, "corvane_sas");
    char version[50] = "unchanged";
    // A failed query must leave the caller's buffer alone, which the text put there beforehand
    // makes visible.
    EXPECT_EQ(s->getDriverVersion(version), -1); // no such driver here
    EXPECT_STREQ(version, "unchanged");
    uint32_t address = 0;
    EXPECT_EQ(s->getLocalIpAddress(&address), 0);
    EXPECT_NE(address, 0u);
    s->sleepMilliseconds(1);
    s->sleep(0);
    s->syslog(7, 0, "quovarn runtime test");
    EXPECT_STREQ(getProgramName(1), "Quovarn");
    EXPECT_STREQ(getProgramName(0), "quovarn");
}

// Shows that plain and array forms of new and delete work in pairs, that release() accepts null,
// and that a request for zero bytes still yields a pointer that can be released.
TEST(Memory, OperatorsUseTheWrapper)
{
    int* one = new int(5);
    // The empty parentheses set the ten elements to zero. Without them many[9] would be
    // indeterminate and the sum of 5 below would not be certain.
    int* many = new int[10]();
    EXPECT_EQ(*one + many[9], 5);
    delete one;
    delete[] many;
    quovarn::release(nullptr);
    void* p = quovarn::allocate(0);
    EXPECT_NE(p, nullptr);
    quovarn::release(p);
}

// Where the death tests' allocations go: a pointer that leaves through a
// volatile object keeps an optimizer from dropping the allocation, which it
// may do for a new-expression whose memory is never read (clang does, from
// -O1 on).
void* volatile allocated = nullptr;

// Each way of asking for memory must end the process with status 1 and the message. That holds for
// the nothrow forms too, so code that checks them for null never gets to its own handling.
TEST(MemoryDeathTest, ExhaustedMemoryEndsTheRunWithStatusOne)
{
    // The lambdas capture nothing and so convert to plain function pointers, which lets five
    // differently typed expressions share one table.
    const struct {
        const char* form;
        void* (*take)(size_t);
    } forms[] = {
        {"allocate", [](size_t n) { return quovarn::allocate(n); }},
        {"new", [](size_t n) { return ::operator new(n); }},
        {"new[]", [](size_t n) -> void* { return new char[n]; }},
        {"nothrow new", [](size_t n) { return ::operator new(n, std::nothrow); }},
        {"nothrow new[]", [](size_t n) -> void* { return new (std::nothrow) char[n]; }},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        TempDir dir;
        const std::string out = dir.file("stdout.txt");
        // The statement runs in a child process, so redirecting stdout does not disturb the test
        // program, and the parent reads the message from the file. If the redirection fails,
        // abort() ends the child by a signal, which cannot be mistaken for exit status 1.
        EXPECT_EXIT(
            {
                if (std::freopen(out.c_str(), "w", stdout) == nullptr)
                    std::abort();
                allocated = f.take(SIZE_MAX / 2);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(dir.read("stdout.txt"), "Not enough memory to continue.\n\n");
    }
}

TEST(MemoryDeathTest, UnderJsonTheExhaustedMemoryLineGoesToStandardError)
{
    TempDir dir;
    const std::string out = dir.file("stdout.txt");
    const std::string err = dir.file("stderr.txt");
    // The JSON setting is made inside the child and ends with it, so the tests that follow in the
    // parent do not see it.
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr || std::freopen(err.c_str(), "w", stderr) == nullptr)
                std::abort();
            quovarn::setJsonOutputRequested(true);
            allocated = quovarn::allocate(SIZE_MAX / 2);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("stdout.txt"), "");
    // Searched for and not compared as a whole, since a sanitizer may write its own warning about
    // the huge request to the same stream.
    EXPECT_NE(dir.read("stderr.txt").find("Not enough memory to continue.\n\n"), std::string::npos);
}

// The first argument of the list is its count and the other two are its values. Clearing the
// source afterwards shows that the entry keeps a list of its own.
TEST(HelpEntry, CopiesItsKeywordList)
{
    LinkedList<int32_t> ids(2, 131, 305);
    HelpEntry entry(ids, "text %s", 12);
    ids.clear();
    EXPECT_EQ(entry.keywords.getCount(), 2);
    EXPECT_EQ(entry.processor, 12);
    EXPECT_EQ(entry.edition, 0);
}

// Points the process-wide tool log at a file in the test's own directory and sets mode, threshold
// and state to known values before each test, because all of them outlive a single test.
class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quovarn::cmdToolLog().setFileName(dir_.file("CmdTool.log"));
        quovarn::cmdToolLog().setOpenMode(FileLogger::APPEND);
        quovarn::cmdToolLog().setThreshold(0);
        setCmdToolLogState(0);
    }
    void TearDown() override
    {
        // TearDown runs before dir_ is destroyed, so the log is already turned away from the
        // temporary path when the directory object goes.
        quovarn::cmdToolLog().setFileName("./CmdTool.log");
        setCmdToolLogState(0);
        quovarn::cmdToolLog().setOpenMode(FileLogger::APPEND);
    }
    TempDir dir_;
};

// Numbers passed by the caller become names in the line: module 12 is unknown and level 7 is
// Fatal, while module 3 is Command Tool and level 1 is Info.
TEST_F(AppLogTest, LineLayoutNamesAndStates)
{
    writeCmdToolLog("file.cpp", 12, 12, 7, "hello");
    // An empty message writes no line at all. The pattern below has to match the whole file and
    // allows for only one line.
    writeCmdToolLog("file.cpp", 13, 3, 1, "");
    std::string text = dir_.read("CmdTool.log");
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d  \(Unknown Module\)\(Fatal\) file\.cpp 12 : hello\n)")))
        << text;

    setCmdToolLogState(2);
    writeCmdToolLog("f", 1, 3, 4, "suppressed");
    // State 2 is off, so the file is still exactly what was read before.
    EXPECT_EQ(dir_.read("CmdTool.log"), text);

    setCmdToolLogState(9); // counts as off
    EXPECT_EQ(quovarn::cmdToolLogState(), 2u);

    setCmdToolLogState(1); // newfile: each line replaces the content
    writeCmdToolLog("f", 1, 3, 1, "first");
    writeCmdToolLog("f", 2, 3, 1, "second");
    EXPECT_NE(dir_.read("CmdTool.log").find("(Command Tool)(Info) f 2 : second\n"), std::string::npos);
    EXPECT_EQ(dir_.read("CmdTool.log").find("first"), std::string::npos);

    // A level beyond the range is cut down: 9 ends up as a threshold of 4. The debug log is shared
    // as well, so the level is set to 0 again at the end.
    setCtDbgLogLevel(9);
    EXPECT_EQ(quovarn::ctDbgLog().getThreshold(), 4);
    setCtDbgLogLevel(0);
}

// The size is tested before a line is written, not after, so a file may grow past the limit by one
// line before it is moved away.
TEST_F(AppLogTest, RotatesAtHalfAMebibyte)
{
    // One byte short of 524288. The first line finds the file still under the limit and is
    // appended, which carries it over.
    dir_.write("CmdTool.log", std::string(524287, 'x'));
    writeCmdToolLog("f", 1, 3, 1, "a");
    EXPECT_FALSE(dir_.exists("CmdTool.log.1"));
    EXPECT_EQ(dir_.read("CmdTool.log").size() > 524288u, true);
    // Now the file is over the limit, so it becomes CmdTool.log.1 first and this line opens a new
    // file. That is why "b" is there and "a" is not.
    writeCmdToolLog("f", 2, 3, 1, "b");
    EXPECT_TRUE(dir_.exists("CmdTool.log.1"));
    EXPECT_NE(dir_.read("CmdTool.log").find(" f 2 : b\n"), std::string::npos);
    EXPECT_EQ(dir_.read("CmdTool.log").find(" f 1 : a\n"), std::string::npos);
}

} // namespace
