// The collection's steps in process, over answers of the library entry
// that a test sets where the simulated IOC (or the library) would never
// give them: core-dump regions whose records reach beyond the bytes, trace
// buffers of sizes the collection must not read, and the show-all report
// whose early answers are held back while it runs as a step.

#include "tests/hba_utils/UtilsFixture.h"

#include "commands/diag/ITDiagBuf.h"
#include "commands/diag/SystemGetCp.h"
#include "driver/CpController.h"
#include "driver/CpControllerMgmt.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quovarn::hbatest {
namespace system_get_cp_test {

using Bytes = std::vector<std::uint8_t>;

// Stores a value low byte first, as the parser of these records reads it: 0xEB000042 at offset 0
// becomes 42 00 00 EB.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    // A buffer too short for the four bytes grows with zeros. The records built by region() start
    // at 136 bytes, so even the write at 132 fits without growing.
    if (b.size() < at + 4)
        b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One core-dump record: a 128-byte head (signatures at 0, 16 and 48, data
// end at 8, data start at 20, the names' offset at 36, the compressed flag
// at 61, the record's size at 124), the names at 128, the data from 136.
struct Rec {
    // The bytes are stored as given even when compressed is set; the flag changes the head's byte
    // 61 and with it the extension of the file written, .zip instead of .txt.
    std::string data;
    std::uint32_t a = 0, b = 0;
    bool compressed = false;
    // The marker for "use the default" is -1 and not 0, because a size of 0 is itself a case to
    // test.
    long size = -1;        // default: the record's own bytes
    long dataEnd = -1;     // default: the end of its data
    long nameOffset = 128;
};

// Builds each record on its own, so its offsets count from the record's start, and then joins them
// without gaps. With the data "first" a record has 136 + 5 = 141 bytes, so data end and size are
// both 141 and the next record begins at 141.
Bytes region(const std::vector<Rec>& records)
{
    Bytes out;
    for (const Rec& r : records) {
        Bytes rec(136, 0);
        rec.insert(rec.end(), r.data.begin(), r.data.end());
        put32(rec, 0, 0xEB000042);
        // The defaults use rec.size(), so the data must already be inserted here; any stated value
        // from 0 up goes in unchecked, which is how a test builds a broken head.
        put32(rec, 8, r.dataEnd >= 0 ? static_cast<std::uint32_t>(r.dataEnd) : static_cast<std::uint32_t>(rec.size()));
        put32(rec, 16, 0x504D5544);
        put32(rec, 20, 136);
        put32(rec, 36, static_cast<std::uint32_t>(r.nameOffset));
        put32(rec, 48, 0x50584546);
        rec[61] = r.compressed ? 1 : 0;
        put32(rec, 124, r.size >= 0 ? static_cast<std::uint32_t>(r.size) : static_cast<std::uint32_t>(rec.size()));
        put32(rec, 128, r.a);
        put32(rec, 132, r.b);
        out.insert(out.end(), rec.begin(), rec.end());
    }
    return out;
}

class CollectionSteps : public HbaUtilsTest {
protected:
    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
        ::mkdir("hba", 0755);
        // The folder is relative while files() looks under dir.file("hba"), so both agree only as
        // long as the working directory is the test's own directory.
        collection.setHbaFolder("hba");
        controller = std::make_unique<CpController>(it_, nullptr);
    }
    void TearDown() override
    {
        // These are static or global and outlive the fixture; left set, they would carry over into
        // the next test of the same process.
        MWCliRootCp::answersHeld = false;
        outputToFile = false;
        outputFileName = "";
        HbaUtilsTest::TearDown();
    }

    // The region's answers to 1/44 for region 23: its length without data,
    // as much of it as the data holds with.
    void answerCoreDump(Bytes bytes, std::uint32_t lengthResult = 0, std::uint32_t uploadResult = 0,
                        std::uint32_t claimedLength = 0)
    {
        dump_ = std::move(bytes);
        g_standIn = [=](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType != 1 || r->cmd != 44 || r->cmdParam_1b[0] != 23)
                return std::nullopt;
            // A request without a buffer asks for the length. claimedLength overrides the real
            // size, so a test can claim 64 MiB + 1 without holding that many bytes; 0 means the
            // real size.
            if (r->pData == nullptr) {
                r->dataSize = claimedLength != 0 ? claimedLength : static_cast<std::uint32_t>(dump_.size());
                return lengthResult;
            }
            // The copy is bounded by both the caller's buffer and the bytes held, so a claimed
            // length above the real one never reads past dump_. The bytes are copied even when
            // uploadResult is a failure.
            std::memcpy(r->pData, dump_.data(), std::min<std::size_t>(r->dataSize, dump_.size()));
            return uploadResult;
        };
    }
    std::size_t requests(int type, int code) const
    {
        // Counts since g_seen was last cleared, so a test that loops over cases has to clear it
        // before each one.
        std::size_t n = 0;
        for (const Seen& s : g_seen)
            n += s.type == type && s.code == code ? 1 : 0;
        return n;
    }
    // A step's code and what it printed.
    template <class Step>
    int printing(Step step, std::string& printed)
    {
        // GoogleTest allows one stdout capture at a time, so a step must not be run through
        // printing() from inside another one.
        testing::internal::CaptureStdout();
        const int code = step();
        printed = testing::internal::GetCapturedStdout();
        return code;
    }
    // Every file of the HBA folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.file("hba")))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order; sorting makes the result comparable with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    SystemGetCp collection;
    std::unique_ptr<CpController> controller;
    Bytes dump_;
};

// File names carry the record's position, then b, then a: this one gives coredump_id1_2_1.txt, and
// kSecond gives coredump_id2_4_3.zip.
const Rec kFirst{"first", 1, 2};
const Rec kSecond{"second", 3, 4, true};
const Rec kThird{"third", 5, 6};

// A bad record ends the walk quietly: the step still returns 0, prints nothing and keeps the files
// written before it.
TEST_F(CollectionSteps, TheCoreDumpWalkStaysInsideTheRegionAndEnds)
{
    struct Case {
        const char* what;
        std::vector<Rec> records;
        std::vector<std::string> files;
    };
    // The size is the step to the next record, so 0 would leave the walk on the same record for
    // ever. The file is still written, then the walk ends before kThird.
    Rec sizeZero = kSecond;
    sizeZero.size = 0;
    // The region has 141 + 142 + 141 = 424 bytes, so a data end of 4096 lies outside it; the
    // record gets no file and the one after it is not reached.
    Rec pastTheEnd = kSecond;
    pastTheEnd.dataEnd = 4096;
    Rec namesOutside = kSecond;
    namesOutside.nameOffset = 4000;
    // Only the step onwards is bad: the next record would start at 1 MiB in a region of 283 bytes,
    // so the first file is written and kSecond is never found.
    Rec nextOutside = kFirst;
    nextOutside.size = 1 << 20;
    const Case cases[] = {
        {"three records", {kFirst, kSecond, kThird}, {"coredump_id1_2_1.txt", "coredump_id2_4_3.zip", "coredump_id3_6_5.txt"}},
        {"a record of size 0 ends after its file", {kFirst, sizeZero, kThird}, {"coredump_id1_2_1.txt", "coredump_id2_4_3.zip"}},
        {"data beyond the region", {kFirst, pastTheEnd, kThird}, {"coredump_id1_2_1.txt"}},
        {"names beyond the region", {kFirst, namesOutside, kThird}, {"coredump_id1_2_1.txt"}},
        {"the next record beyond the region", {nextOutside, kSecond}, {"coredump_id1_2_1.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected list is the folder's whole content, so files of the previous case must go
        // first.
        for (const std::string& f : files())
            std::filesystem::remove_all(dir.file("hba/" + f));
        answerCoreDump(region(c.records));
        std::string printed;
        EXPECT_EQ(printing([&] { return collection.processImageCoreDump(controller.get()); }, printed), 0);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(files(), c.files);
        EXPECT_EQ(dir.read("hba/coredump_id1_2_1.txt"), "first");
        // In every case with more than one file the second is kSecond's, stored byte for byte.
        if (c.files.size() > 1) {
            EXPECT_EQ(dir.read("hba/coredump_id2_4_3.zip"), "second");
        }
    }
}

TEST_F(CollectionSteps, CoreDumpFailuresAndEmptyRegions)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::uint32_t lengthResult, uploadResult, claimedLength;
        int code;
        const char* printed;
        // Counts both kinds of 1/44 request: 1 means that only the length was asked for, 2 that
        // the data was requested as well.
        std::size_t uploads;
    };
    // Only a refused request gives a non-zero code here; an empty region, one without a record and
    // one that is too large print their line and return 0. The last case claims one byte over 64
    // MiB and is turned down before any upload.
    const Case cases[] = {
        {"no length", region({kFirst}), 0x8001, 0, 0, 0x8001, "    Failed to Get the Length of Image.\n", 1},
        {"no upload", region({kFirst}), 0, 0x8003, 0, 0x8003, "    Failed to upload the image \n", 2},
        {"an empty region", {}, 0, 0, 0, 0, "    Coredump data not available\n", 1},
        {"no record at the start", Bytes(512, 0xA5), 0, 0, 0, 0, "    Coredump data not available\n", 2},
        {"more than the collection reads", region({kFirst}), 0, 0, (64u << 20) + 1, 0,
         "    Failed to Allocate memory.\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerCoreDump(c.bytes, c.lengthResult, c.uploadResult, c.claimedLength);
        g_seen.clear();
        std::string printed;
        EXPECT_EQ(printing([&] { return collection.processImageCoreDump(controller.get()); }, printed), c.code);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(requests(1, 44), c.uploads);
        EXPECT_TRUE(files().empty());
    }

    // A record whose file cannot be made ends the step with -1.
    ::mkdir("hba/coredump_id1_2_1.txt", 0755);
    // A directory already has the first file's name, so that file cannot be opened for writing.
    // The step stops there and does not go on to the second record.
    answerCoreDump(region({kFirst, kSecond}));
    std::string printed;
    EXPECT_EQ(printing([&] { return collection.processImageCoreDump(controller.get()); }, printed), -1);
    EXPECT_FALSE(dir.exists("hba/coredump_id2_4_3.zip"));
}

// The step queries with 1/52 and reads with 1/55 only if the query succeeded, the buffer is
// registered and its size is neither 0 nor above the limit.
TEST_F(CollectionSteps, TheTraceBufferIsReadOnlyIntoAnAllocationOfItsSize)
{
    struct Case {
        const char* what;
        std::uint32_t queryResult, flags, size, readResult;
        int code;
        const char* printed;
        std::size_t reads;
        bool file;
    };
    // Flags 7 and 5 differ only in bit 0x2, and 5 is answered as not registered. An empty buffer
    // still leaves an empty file without a read. Too large a size returns -1 here, whereas the
    // core dump step returns 0 with the same message.
    const Case cases[] = {
        {"registered, empty", 0, 7, 0, 0, 0, "", 0, true},
        {"larger than the collection reads", 0, 7, (64u << 20) + 4, 0, -1, "    Failed to Allocate memory.\n", 0, false},
        {"not registered", 0, 5, 4096, 0, 0, "    Buffer not registered\n", 0, false},
        {"no query", 0x8002, 7, 4096, 0, 0x8002, "    Failed to query the host trace buffer\n", 0, false},
        {"no read", 0, 7, 4096, 0x8004, 0x8004, "", 1, false},
        {"read", 0, 7, 4096, 0, 0, "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("hba/htb.bin");
        g_seen.clear();
        g_standIn = [&c](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == 1 && r->cmd == 52) {
                auto* q = reinterpret_cast<hba::HBA_DIAG_QUERY_RECORD*>(r->pData);
                EXPECT_EQ(q->bufferType, 0);
                q->applicationFlags = static_cast<std::uint16_t>(c.flags);
                q->totalBufferSize = c.size;
                // An arbitrary id that the read request has to bring back, which shows that the
                // step carries it over from the query.
                q->uniqueId = 0x1234;
                return c.queryResult;
            }
            if (r->cmdType == 1 && r->cmd == 55) {
                const auto* read = reinterpret_cast<const hba::HBA_DIAG_READ_RECORD*>(r->pData);
                EXPECT_EQ(read->uniqueId, 0x1234u);
                EXPECT_EQ(read->length, c.size);
                // The record holds the caller's buffer as an integer address. The fill byte 0x5A
                // is 'Z', so a read of 4096 bytes must give a file of 4096 times 'Z'.
                std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(read->address)), 0x5A, read->length);
                return c.readResult;
            }
            return std::nullopt;
        };
        std::string printed;
        EXPECT_EQ(printing([&] { return collection.processHTB(controller.get()); }, printed), c.code);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(requests(1, 55), c.reads);
        EXPECT_EQ(dir.exists("hba/htb.bin"), c.file);
        if (c.file) {
            EXPECT_EQ(dir.read("hba/htb.bin"), std::string(c.size, 'Z'));
        }
    }
}

TEST_F(CollectionSteps, TheShowAllsEarlyAnswersAreConsoleLinesAndAFailedReportGoesNowhere)
{
    // The PCI information fails: both its sections answer early.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 11)
            return 0x800Au;
        return std::nullopt;
    };
    // With answers held, an early answer must become a plain console line and leave
    // responsePrinted false. The lines reach stdout even though outputToFile is set, while the
    // report itself goes to show_all.txt.
    MWCliRootCp::answersHeld = true;
    MWCliRootCp::responsePrinted = false;
    outputToFile = true;
    std::string printed;
    // A failed section does not fail the report: the code is 0 and the other sections, such as
    // Basics, are still written.
    EXPECT_EQ(printing([&] { return collection.processITShowAll(controller.get()); }, printed), 0);
    EXPECT_EQ(printed, "    GetPciInfo Failed\n    GetPciInfo Failed\n");
    EXPECT_FALSE(MWCliRootCp::responsePrinted);
    const std::string report = dir.read("hba/show_all.txt");
    EXPECT_NE(report.find("Basics :"), std::string::npos) << report;
    EXPECT_EQ(report.find("Command Status"), std::string::npos);

    // The drive step fails: the report's code, nothing printed or kept.
    std::remove("hba/show_all.txt");
    // The held state and outputToFile still apply from the first half. The old report was removed
    // above, as it would otherwise pass for one kept by this run.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        if (r->cmdType == 1 && r->cmd == 4)
            return 0x8017u;
        return std::nullopt;
    };
    const int code = printing([&] { return collection.processITShowAll(controller.get()); }, printed);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(dir.exists("hba/show_all.txt"));
    // The response parts are shared between commands, so what a failed report had gathered must
    // not stay behind in them.
    EXPECT_TRUE(sharedResponseParts().responseData->Empty());
}

// get otc through the command driver, in process: an empty folder option
// (which the command line cannot carry) is refused before any folder is made.
class OtcCommand : public HbaUtilsTest {};

TEST_F(OtcCommand, AnEmptyFolderNameIsNotValid)
{
    parser::KeyValue folder(parser::TOKEN_FOLDER, "");
    parser::KeyValue otc(parser::TOKEN_OTC, "");
    parser::CmdObject base;
    base.setVerb(parser::TOKEN_GET);
    base.setCpid(parser::TOKEN_CPID_SYSTEM_GET);
    // The list is given the addresses of locals, which therefore have to stay in scope until
    // process() has returned.
    base.getOptionList()->append(&folder);
    base.getOptionList()->append(&otc);
    auto* list = new ArrayList<ParsedObject*>(1);
    list->add(new parser::CmdObject(base, 255));
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    testing::internal::CaptureStdout();
    const int rc = CpControllerMgmt::getInstance()->process(list);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 255);
    EXPECT_NE(out.find("Status = Failure\nDescription = Folder Name is not valid\n"), std::string::npos) << out;
    // The missing cli_logs folder shows that the refusal comes before anything is created on disk.
    EXPECT_FALSE(dir.exists("cli_logs"));
}

} // namespace system_get_cp_test
} // namespace quovarn::hbatest
