// /cN get snapdump on a simulated controller: the on-demand capture, every
// stored snapdump into its auto-named file in the current directory, one
// snapdump into the named file; files equal the controller's data byte for
// byte, a failed copy leaves no file, and a link at a name is never followed.

#include "tests/commands_diag/SnapdumpRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

const char* const kTextName = "snapdump_c0_id3_2024_05_07_09_08_01.txt";
const char* const kZipName = "snapdump_c0_id5_2025_12_31_23_59_58.zip";
const char* const kEmptyName = "snapdump_c0_id6_2025_01_02_03_04_05.zip";
const char* const kHeaderShort = "0x01200300 010000000000000000000000 40";
const char* const kBadChunk = "Incomplete snapdump data received";

// id 3: 70000 bytes of text (three chunks); id 5: three given bytes in a
// zip; id 6: an empty snapdump of format 7 (a zip too).
const std::string kTextEntry =
    "{\"id\": 3, \"year\": 2024, \"month\": 5, \"day\": 7, \"hour\": 9, \"minute\": 8, \"second\": 1, \"type\": 2, "
    "\"format\": 1, \"size\": 70000}";
const std::string kStore =
    "[" + kTextEntry + ", "
    "{\"id\": 5, \"year\": 2025, \"month\": 12, \"day\": 31, \"hour\": 23, \"minute\": 59, \"second\": 58, "
    "\"format\": 0, \"data\": \"00ff10\"}, "
    "{\"id\": 6, \"year\": 2025, \"month\": 1, \"day\": 2, \"hour\": 3, \"minute\": 4, \"second\": 5, "
    "\"format\": 7, \"size\": 0}]";

// The data the controller keeps for a snapdump without given bytes.
std::string patterned(int id, size_t size)
{
    std::string b(size, '\0');
    for (size_t k = 0; k < size; ++k)
        b[k] = static_cast<char>((id + k) & 0xFF);
    return b;
}

std::string chunkRequest(int id, unsigned offset)
{
    char mbox[25];
    std::snprintf(mbox, sizeof mbox, "02%02x0000%02x%02x%02x%02x00000000", id, offset & 0xFF, (offset >> 8) & 0xFF,
                  (offset >> 16) & 0xFF, offset >> 24);
    return std::string("0x01200300 ") + mbox + " 32768";
}

std::vector<std::string> get(std::vector<std::string> options, bool json = true)
{
    std::vector<std::string> a = {"/c0", "get", "snapdump"};
    a.insert(a.end(), options.begin(), options.end());
    if (json)
        a.push_back("J");
    return a;
}

class SnapdumpGet : public test::SnapdumpRun {
protected:
    void SetUp() override { store = kStore; }

    // The names in the test's directory other than the fixture's own files.
    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string n = e.path().filename().string();
            // var/log holds the HBA library's own logs.
            if (n != "machine.json" && n != "state.json" && n != "trace" && n != "quovarn.log" && n != "var")
                names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool isLink(const std::string& name) const
    {
        struct stat st {};
        return ::lstat(dir.file(name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static std::string chunkFault(int skip, const std::string& effect)
    {
        return "{\"opcode\": \"0x01200300\", \"skip\": " + std::to_string(skip) + ", \"times\": 1, " + effect + "}";
    }
};

TEST_F(SnapdumpGet, AllWritesEveryStoredSnapdumpUnderItsName)
{
    dir.write(kTextName, "an older file of the same name\n");
    RunResult r = fresh(get({"id=all"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson d = document(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(d["Response Data"], (OJson{{"Snapdump", OJson::array({row(0, "Get Snapdump", "-")})}}));
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{kHeaderShort, "0x01200300 010000000000000000000000 104",
                                                    chunkRequest(3, 0), chunkRequest(3, 32756),
                                                    chunkRequest(3, 65512), chunkRequest(5, 0)}));
    EXPECT_EQ(written(), (std::vector<std::string>{kTextName, kZipName, kEmptyName}));
    EXPECT_EQ(dir.read(kTextName), patterned(3, 70000));
    EXPECT_EQ(dir.read(kZipName), std::string("\x00\xff\x10", 3));
    EXPECT_EQ(dir.read(kEmptyName), "");

    // In text the final row is a table; norttdump changes nothing.
    std::remove(dir.file(kZipName).c_str());
    RunResult text = again(get({"id=all", "norttdump"}, false));
    EXPECT_EQ(text.exitStatus, 0) << text.out;
    EXPECT_NE(text.out.find("Description = None\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nCtrl Status  Ctrl_Prop    ErrCd ErrMsg \n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n   0 Success Get Snapdump     0 -      \n"), std::string::npos) << text.out;
    EXPECT_EQ(dir.read(kZipName), std::string("\x00\xff\x10", 3));
}

TEST_F(SnapdumpGet, ACountAboveTheEntriesReadCopiesOnlyTheEntriesRead)
{
    // The list read sized for three entries claims nine.
    more = faults(chunkFault(1, "\"patch\": [{\"offset\": 0, \"width\": 1, \"value\": 9}]"));
    RunResult r = fresh(get({"id=all"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"], (OJson{{"Snapdump", OJson::array({row(0, "Get Snapdump", "-")})}}));
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{kHeaderShort, "0x01200300 010000000000000000000000 104",
                                                    chunkRequest(3, 0), chunkRequest(3, 32756),
                                                    chunkRequest(3, 65512), chunkRequest(5, 0)}));
    EXPECT_EQ(written(), (std::vector<std::string>{kTextName, kZipName, kEmptyName}));
}

TEST_F(SnapdumpGet, WithoutAnIdTheControllerCapturesOneFirst)
{
    store = "[" + kTextEntry + "]";
    RunResult r = fresh(get({}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Download Support Log");
    EXPECT_EQ(document(r)["Response Data"]["Snapdump"], OJson::array({row(0, "Get Snapdump", "-")}));
    const std::vector<std::string> sent = snapRequests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], "0x01200600 000000000000000000000000 0");
    EXPECT_EQ(sent[1], kHeaderShort);
    EXPECT_EQ(sent[2], "0x01200300 010000000000000000000000 72");
    // The new snapdump, stamped with the controller's clock, is copied too.
    const std::string captured = "snapdump_c0_id4_2026_03_05_12_30_15.zip";
    EXPECT_EQ(written(), (std::vector<std::string>{kTextName, captured}));
    EXPECT_EQ(dir.read(captured), patterned(4, 36864));
    EXPECT_EQ(dir.read(kTextName), patterned(3, 70000));

    RunResult shown = again({"/c0", "show", "snapdump", "J"});
    const OJson details = document(shown)["Response Data"]["SnapDump Details"];
    ASSERT_EQ(details.size(), 2u) << shown.out;
    EXPECT_EQ(details[1], (OJson{{"ID", 4}, {"Snapdump Size", 36864}, {"Snapdump time", "03-05-2026 12:30:15"},
                                 {"OnDemand", "Yes"}}));

    // A refused capture ends the command before any list is read.
    more = faults(fault("0x01200600", 3));
    r = fresh(get({}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Get Snapdump", "invalid arguments ")}));
    EXPECT_EQ(count("0x01200300"), 0u);

    // Without on-demand support nothing is asked for.
    more.clear();
    info = "\"adpOp5SnapDump\": 1";
    r = fresh(get({}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Get Snapdump",
                                "On demand snapdump not supported, please provide a valid snapdump Id or All.")}));
    EXPECT_EQ(count("0x01200600") + count("0x01200300"), 0u);
}

TEST_F(SnapdumpGet, OneIdGoesIntoTheNamedFile)
{
    RunResult r = fresh(get({"id=5", "file=five.bin"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Snapdump"], OJson::array({row(0, "Get Snapdump", "-")}));
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{kHeaderShort, "0x01200300 010000000000000000000000 104",
                                                    chunkRequest(5, 0)}));
    EXPECT_EQ(written(), std::vector<std::string>{"five.bin"});
    EXPECT_EQ(dir.read("five.bin"), std::string("\x00\xff\x10", 3));

    // An empty snapdump gives an empty file.
    r = again(get({"id=6", "file=" + dir.file("six.zip")}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(dir.exists("six.zip"));
    EXPECT_EQ(dir.read("six.zip"), "");
    EXPECT_EQ(count("0x01200300"), 2u);

    // An id that is not stored, and one whose low 8 bits would name id 3.
    for (const char* id : {"id=7", "id=259"}) {
        r = again(get({id, "file=x.bin"}));
        EXPECT_EQ(r.exitStatus, 255) << id << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "None") << id;
        EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
                  OJson::array({row(-1, "Get Snapdump", "User given ID is not found in the snapdump database.")}))
            << id;
        EXPECT_EQ(count("0x01200300"), 2u) << id; // the two list reads, no data
        EXPECT_FALSE(dir.exists("x.bin")) << id;
    }

    // Nothing stored: id=all answers so and writes nothing.
    store = "[]";
    r = fresh(get({"id=all"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "No snapdumps present");
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_EQ(snapRequests(), std::vector<std::string>{kHeaderShort});
}

TEST_F(SnapdumpGet, AFailingChunkLeavesNoFileAndTheOthersAreStillCopied)
{
    const std::string kOld = "the file as it was\n";
    dir.write(kTextName, kOld);
    // The two list reads and the first chunk pass; the second chunk fails.
    more = faults(chunkFault(3, "\"status\": 3"));
    RunResult r = fresh(get({"id=all"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(3, "Get Snapdump", "invalid arguments ")}));
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{kHeaderShort, "0x01200300 010000000000000000000000 104",
                                                    chunkRequest(3, 0), chunkRequest(3, 32756), chunkRequest(5, 0)}));
    EXPECT_EQ(dir.read(kTextName), kOld);
    EXPECT_EQ(written(), (std::vector<std::string>{kTextName, kZipName, kEmptyName}));
    EXPECT_EQ(dir.read(kZipName), std::string("\x00\xff\x10", 3));

    // Chunk counts the chunk cannot hold, beyond the snapdump, or none at
    // all: that snapdump ends at once, the next one is still copied. A count
    // beyond the bytes the chunk brought is a short answer.
    const std::string kZip("\x00\xff\x10", 3);
    const OJson kShort = row(0xFFFE, "Get Snapdump", "the controller's answer was shorter than its record");
    struct Case {
        const char* name;
        int skip; // requests before the patched chunk
        long count;
        size_t reads;
        std::string textFile;
        std::string zipFile;
        int exitStatus;
        OJson row;
    } cases[] = {{"above the room", 2, 32757, 4, kOld, kZip, 255, row(-1, "Get Snapdump", kBadChunk)},
                 {"beyond the size and the bytes that came", 5, 4, 6, patterned(3, 70000), "", 255, kShort},
                 {"nothing", 2, 0, 4, kOld, kZip, 255, row(-1, "Get Snapdump", kBadChunk)}};
    for (const Case& c : cases) {
        dir.write(kTextName, kOld);
        std::remove(dir.file(kZipName).c_str());
        more = faults(chunkFault(c.skip, "\"patch\": [{\"offset\": 8, \"width\": 4, \"value\": " +
                                             std::to_string(c.count) + "}]"));
        r = fresh(get({"id=all"}));
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Detailed Status"], OJson::array({c.row})) << c.name;
        EXPECT_EQ(count("0x01200300"), c.reads) << c.name;
        EXPECT_EQ(dir.read(kTextName), c.textFile) << c.name;
        EXPECT_EQ(dir.exists(kZipName), !c.zipFile.empty()) << c.name;
        EXPECT_EQ(dir.read(kZipName), c.zipFile) << c.name;
        EXPECT_EQ(written().size(), c.zipFile.empty() ? 2u : 3u) << c.name; // nothing half-written beside them
    }
}

TEST_F(SnapdumpGet, ALinkOrDirectoryAtTheNameIsRefusedAndNeverFollowed)
{
    dir.write("victim", "keep\n");
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file(kZipName).c_str()), 0);
    RunResult r = fresh(get({"id=all"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Get Snapdump", "Failed to open the file")}));
    EXPECT_EQ(dir.read("victim"), "keep\n");
    EXPECT_TRUE(isLink(kZipName));
    // The snapdump before it was copied whole; the one after was not tried.
    EXPECT_EQ(dir.read(kTextName), patterned(3, 70000));
    EXPECT_EQ(written(), (std::vector<std::string>{kTextName, kZipName, "victim"}));
    EXPECT_EQ(count("0x01200300"), 5u);

    // A link to a file that does not exist is not followed to make it.
    ASSERT_EQ(::symlink(dir.file("made").c_str(), dir.file("dangling").c_str()), 0);
    r = again(get({"id=5", "file=dangling"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_FALSE(dir.exists("made"));
    EXPECT_TRUE(isLink("dangling"));

    // A directory at the name.
    ASSERT_EQ(::mkdir(dir.file("adir").c_str(), 0755), 0);
    r = again(get({"id=5", "file=adir"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Get Snapdump", "Failed to open the file")}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));
    EXPECT_EQ(count("0x01200300"), 2u);
}

TEST_F(SnapdumpGet, OemVocabularyAllowsOnlyTheOnDemandForm)
{
    more = "\"oem\": 3";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"id=all"}, {"id=5", "file=f.bin"}, {"norttdump"}, {"id=all", "norttdump"}}) {
        RunResult r = fresh(get(options));
        EXPECT_EQ(r.exitStatus, 255) << options[0] << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported Command") << options[0];
        EXPECT_EQ(count("0x01200300") + count("0x01200600"), 0u) << options[0];
    }
    RunResult r = fresh(get({}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Download Support Log");
    EXPECT_EQ(document(r)["Response Data"]["Snapdump"], OJson::array({row(0, "Download Support Log", "-")}));
    EXPECT_EQ(count("0x01200600"), 1u);
}

} // namespace
} // namespace quovarn

#endif
