// A replaced file whose write fails part-way (the disk full after a number
// of bytes) and is then committed: the commit reports the failure, the old
// file stays whole (or no file appears where there was none) and nothing
// is left beside it, however the bytes came (one piece, small pieces the
// stream keeps until its flush, pieces after the failing one); contents
// that end exactly at the limit are written.

#include "runtime/os/Folder.h"
#include "runtime/os/ReplaceFile.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using quovarn::ReplacementFile;
using quovarn::ReplaceFileResult;
using quovarn::test::DiskFullAfter;
using quovarn::test::TempDir;

constexpr rlim_t kLimit = 4096;

struct Case {
    const char* what;
    std::vector<std::size_t> pieces; // the sizes written one after the other
    bool fits;                       // all of them within the limit
};

const Case kCases[] = {
    {"one piece past the limit", {kLimit + 1}, false},
    {"one piece far past the limit", {4 * kLimit}, false},
    {"small pieces that cross the limit in the stream's buffer", std::vector<std::size_t>(100, 41), false},
    {"a piece that fills the file, then one byte", {kLimit, 1}, false},
    {"pieces after the one that failed", {kLimit - 10, 100, 5, 5}, false},
    {"exactly the limit in pieces", {1000, 1000, 2096}, true},
    {"exactly the limit in one piece", {kLimit}, true},
};

std::string contentsOf(const std::vector<std::size_t>& pieces)
{
    std::string all;
    for (std::size_t n : pieces)
        for (std::size_t i = 0; i < n; ++i)
            all += static_cast<char>('a' + (all.size() * 7) % 26);
    return all;
}

// Writes the pieces through a replacement of target and commits; the
// commit's result and whether every write said it succeeded.
ReplaceFileResult replace(ReplacementFile& file, const std::vector<std::size_t>& pieces, bool& allWritten)
{
    const std::string all = contentsOf(pieces);
    std::size_t at = 0;
    allWritten = true;
    DiskFullAfter full(kLimit);
    for (std::size_t n : pieces) {
        allWritten = file.write(all.data() + at, n) && allWritten;
        at += n;
    }
    return file.commit();
}

TEST(ReplacementFailure, AWriteThatFailsPartWayAndIsCommittedKeepsTheOldFile)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        for (const bool existed : {true, false}) {
            SCOPED_TRACE(existed ? "over an old file" : "where there was none");
            TempDir dir;
            const std::string old = "old contents\n";
            if (existed)
                dir.write("target", old);
            ReplacementFile file;
            ASSERT_EQ(file.open(dir.file("target")), ReplaceFileResult::Written);
            bool allWritten = false;
            const ReplaceFileResult result = replace(file, c.pieces, allWritten);
            if (c.fits) {
                EXPECT_TRUE(allWritten);
                EXPECT_EQ(result, ReplaceFileResult::Written);
                EXPECT_EQ(dir.read("target"), contentsOf(c.pieces));
            } else {
                EXPECT_EQ(result, ReplaceFileResult::WriteFailed);
                if (existed)
                    EXPECT_EQ(dir.read("target"), old);
                else
                    EXPECT_FALSE(dir.exists("target"));
            }
            // A second commit changes nothing either.
            EXPECT_EQ(file.commit(), ReplaceFileResult::WriteFailed);
            quovarn::test::expectNothingPartialLeft(dir);
        }
    }
}

TEST(ReplacementFailure, TheWholeFileWritersReportTheFailure)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("target", "old contents\n");
        quovarn::os::Folder folder;
        ASSERT_TRUE(quovarn::os::Folder::enter(std::filesystem::canonical(dir.path()).string(), false, folder));
        const std::string all = contentsOf(c.pieces);
        ReplaceFileResult byPath, inFolder;
        {
            DiskFullAfter full(kLimit);
            byPath = quovarn::replaceFileContents(dir.file("target"), all.data(), all.size());
            inFolder = quovarn::replaceFileContents(folder, "other", all.data(), all.size());
        }
        const ReplaceFileResult expected = c.fits ? ReplaceFileResult::Written : ReplaceFileResult::WriteFailed;
        EXPECT_EQ(byPath, expected);
        EXPECT_EQ(inFolder, expected);
        EXPECT_EQ(dir.read("target"), c.fits ? all : "old contents\n");
        EXPECT_EQ(dir.exists("other"), c.fits);
        quovarn::test::expectNothingPartialLeft(dir);
    }
}

} // namespace
