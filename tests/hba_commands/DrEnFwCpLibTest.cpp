// The HBA firmware download's requests over a stand-in library entry that
// keeps every record it is handed: the preparation (request 6/3 and its
// 1032-byte record), the pass-through records of each mode and device type,
// a file that changes between the preparation and the transfer or during
// it, the flavour the recorded id type picks, and the refusals the command
// grammar cannot reach.

#include "commands/flash/ITDrEnFwCp.h"

#include "driver/CpController.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"
#include "runtime/messages/CtPrint.h"
#include "simulator/record/FieldTable.h"
#include "tests/support/TempDir.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HadrixItDp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quovarn {
namespace drenfwcplibtest {

// One request as the entry saw it: its head, the bytes of its record and,
// for 6/3, the preparation record the DCMD input points to.
struct Seen {
    std::uint32_t flavour = 0;
    std::uint8_t type = 0, code = 0;
    std::uint16_t deviceId = 0;
    std::uint32_t ctrlId = 0, dataSize = 0;
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> prepared;
    const void* preparedAt = nullptr;
};

struct Library {
    std::uint32_t infoResult = 0; // the answer to request 1/0
    std::vector<Seen> seen;
    std::function<void(const Seen&)> then; // runs after each request is kept
};
Library* g_library = nullptr;

std::uint32_t keep(std::uint32_t flavour, hadrix::HX_LIB_REQUEST* r)
{
    if (r->cmdType == 0)
        return 0;
    Seen s;
    s.flavour = flavour;
    s.type = r->cmdType;
    s.code = r->cmd;
    s.deviceId = r->deviceId;
    s.ctrlId = r->ctrlId;
    s.dataSize = r->dataSize;
    if (r->cmdType == 6)
        s.record.assign(r->pData, r->pData + r->dataSize);
    if (r->cmdType == 6 && r->cmd == 3) {
        hadrix::HX_DCMD_INPUT_S in;
        std::memcpy(&in, r->pData, sizeof in);
        s.preparedAt = in.pData;
        s.prepared.assign(in.pData, in.pData + in.dataTransferLength);
    }
    g_library->seen.push_back(s);
    if (g_library->then)
        g_library->then(g_library->seen.back());
    return r->cmdType == 1 && r->cmd == 0 ? g_library->infoResult : 0;
}
std::uint32_t itEntry(hadrix::HX_LIB_REQUEST* r) { return keep(15, r); }
std::uint32_t ir3Entry(hadrix::HX_LIB_REQUEST* r) { return keep(16, r); }

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The processor with the settings process would record.
class Download : public ITDrEnFwCp {
public:
    Download(std::uint32_t idType, std::uint32_t chunk, std::uint32_t size, std::uint8_t buffer = 0,
             bool force = false, std::uint8_t unit = 0)
    {
        controllerIdType = idType;
        chunkSize = chunk;
        fileSize = size;
        bufferId = buffer;
        forceActivate = force;
        lun = unit;
        chunkedTransfer = true;
    }
};

class DrEnFwCpLib : public testing::Test {
protected:
    void SetUp() override
    {
        g_library = &library;
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, &itEntry);
        HadrixItDp::replaceEntryForTest(16, &ir3Entry);
    }
    void TearDown() override
    {
        HadrixItDp::forgetInstancesForTest();
        HadrixItDp::replaceEntryForTest(15, nullptr);
        HadrixItDp::replaceEntryForTest(16, nullptr);
        g_library = nullptr;
    }
    // A file of n bytes (byte i is i * 7 + 1), its path.
    std::string file(std::size_t n, const char* name = "fw.bin")
    {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(i * 7 + 1);
        dir.write(name, bytes);
        return dir.file(name);
    }
    std::vector<Seen> passThroughs() const
    {
        std::vector<Seen> v;
        for (const Seen& s : library.seen)
            if (s.type == 6 && s.code == 0)
                v.push_back(s);
        return v;
    }
    // The record's CDB (cdbLength bytes), data length and header fields.
    static std::string described(const Seen& s)
    {
        const std::vector<std::uint8_t>& r = s.record;
        char head[96];
        std::snprintf(head, sizeof head, " dev=%u rc=%u lun=%u dir=%u to=%u len=%u size=%u", r[0] | r[1] << 8, r[2],
                      r[3], r[4], r[8] | r[9] << 8, u32(r, 60), s.dataSize);
        return sim::hexOf(r.data() + 12, r[11]) + head;
    }
    static PdFwDownloadParams record(std::uint32_t length, std::uint8_t delay = 0)
    {
        PdFwDownloadParams p{};
        p.imageLength = length;
        p.missingDelay = delay;
        return p;
    }

    test::TempDir dir;
    Library library;
};

TEST_F(DrEnFwCpLib, PreparationSendsTheRecordOfTheFileThroughTheDcmdInput)
{
    const std::string path = file(40000);
    const struct {
        std::uint8_t mode;
        std::uint32_t chunk;
        std::uint8_t count;
    } cases[] = {{7, 32768, 2}, {5, 32768, 1}, {14, 65536, 1}, {7, 1024, 40}, {7, 128, 57} /* 313, low 8 bits */};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode) * 1000000 + c.chunk);
        library.seen.clear();
        Download cp(15, c.chunk, 40000);
        PdFwDownloadParams rec{};
        rec.missingDelay = 9;
        ASSERT_EQ(cp.PrepareForPDFirmwareDownload(15, 7, 0x0105, c.mode, &rec, path), 0);
        ASSERT_EQ(library.seen.size(), 1u);
        const Seen& s = library.seen[0];
        EXPECT_EQ(s.type, 6);
        EXPECT_EQ(s.code, 3);
        EXPECT_EQ(s.ctrlId, 7u);
        EXPECT_EQ(s.dataSize, 36u);
        // The DCMD input: length 1032, the opcode, byte 12 = 1, the device id
        // at 16, nothing else but the record's address at 28.
        std::vector<std::uint8_t> input(s.record.begin(), s.record.begin() + 28);
        std::vector<std::uint8_t> expected(28, 0);
        const std::uint32_t length = 1032, opcode = 0x01130200;
        std::memcpy(expected.data(), &length, 4);
        std::memcpy(expected.data() + 4, &opcode, 4);
        expected[12] = 1;
        expected[16] = 0x05;
        expected[17] = 0x01;
        EXPECT_EQ(input, expected);
        EXPECT_EQ(s.preparedAt, &rec);
        // The record: the count, delay 0, the bytes read; the rest zero.
        std::vector<std::uint8_t> prepared(1032, 0);
        prepared[0] = c.count;
        std::memcpy(prepared.data() + 4, "\x40\x9c\x00\x00", 4);
        EXPECT_EQ(s.prepared, prepared);
    }

    // Mode f reads no file; the record goes as it is.
    library.seen.clear();
    Download cp(15, 32768, 0);
    PdFwDownloadParams rec{};
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(16, 7, 3, ITDrEnFwCp::kModeF, &rec, ""), 0);
    ASSERT_EQ(library.seen.size(), 1u);
    EXPECT_EQ(library.seen[0].flavour, 16u);
    EXPECT_EQ(library.seen[0].prepared, std::vector<std::uint8_t>(1032, 0));

    // No file, an empty one: -2 and -3, and no request.
    library.seen.clear();
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(15, 7, 3, 7, &rec, dir.file("absent.bin")), -2);
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(15, 7, 3, 7, &rec, file(0, "empty.bin")), -3);
    EXPECT_EQ(cp.PrepareForPDFirmwareDownload(15, 7, 3, 7, &rec, dir.path()), -2);
    EXPECT_TRUE(library.seen.empty());
}

TEST_F(DrEnFwCpLib, EachModeAndDeviceTypeGetsItsRecords)
{
    const struct {
        const char* what;
        std::uint8_t type, mode;
        bool force;
        std::uint8_t buffer, lun;
        std::size_t bytes;
        std::uint32_t chunk;
        std::vector<std::string> records;
    } cases[] = {
        {"SAS mode 7", 2, 7, false, 0, 0, 40000, 32768,
         {"3b070000000000800000 dev=9 rc=1 lun=0 dir=1 to=4 len=32768 size=32832",
          "3b0700008000001c4000 dev=9 rc=1 lun=0 dir=1 to=4 len=7232 size=7296"}},
        {"NVMe deferred, buffer 2, LUN 3", 5, 7, true, 2, 3, 40000, 32768,
         {"3b0e0200000000800000 dev=9 rc=1 lun=3 dir=1 to=4 len=32768 size=32832",
          "3b0e02008000001c4000 dev=9 rc=1 lun=3 dir=1 to=4 len=7232 size=7296"}},
        // Whole 512-byte blocks: the tail is padded and counted.
        {"SATA mode 7", 3, 7, false, 0, 0, 1000, 32768,
         {"a10ac60302000000a0920000 dev=9 rc=1 lun=0 dir=1 to=4 len=1024 size=1088"}},
        {"SATA mode 7 in chunks", 3, 7, false, 0, 0, 3000, 2048,
         {"a10ac60304000000a0920000 dev=9 rc=1 lun=0 dir=1 to=4 len=2048 size=2112",
          "a10ac60302000400a0920000 dev=9 rc=1 lun=0 dir=1 to=4 len=1024 size=1088"}},
        {"SAS mode 5", 2, 5, false, 0, 0, 1000, 32768,
         {"3b05000000000003e800000000000000 dev=9 rc=1 lun=0 dir=1 to=0 len=1000 size=1088"}},
        {"SATA mode 5", 3, 5, false, 0, 0, 1000, 32768,
         {"a10a060702000000a0920000 dev=9 rc=1 lun=0 dir=1 to=0 len=1024 size=1088"}},
        {"mode e", 2, ITDrEnFwCp::kModeE, false, 1, 0, 40000, 32768,
         {"3b0e0100000000800000 dev=9 rc=1 lun=0 dir=1 to=4 len=32768 size=32832",
          "3b0e01008000001c4000 dev=9 rc=1 lun=0 dir=1 to=4 len=7232 size=7296"}},
        {"mode f", 3, ITDrEnFwCp::kModeF, false, 2, 0, 0, 32768,
         {"3b0f0200000000000000 dev=9 rc=1 lun=0 dir=1 to=0 len=0 size=96"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        library.seen.clear();
        const std::string path = file(c.bytes);
        Download cp(15, c.chunk, static_cast<std::uint32_t>(c.bytes), c.buffer, c.force, c.lun);
        const PdFwDownloadParams rec = record(static_cast<std::uint32_t>(c.bytes), 4);
        int result = -9;
        if (c.mode == ITDrEnFwCp::kModeE)
            result = cp.ModeEPdFwdownLoad(9, 7, c.type, path, rec);
        else if (c.mode == ITDrEnFwCp::kModeF)
            result = cp.ModeFPdFwdownLoad(9, 7, c.type);
        else
            result = cp.DoPDFirmwareDownload(9, 7, c.type, c.mode, path, rec);
        EXPECT_EQ(result, 0);
        std::vector<std::string> got;
        for (const Seen& s : passThroughs()) {
            got.push_back(described(s));
            EXPECT_EQ(s.deviceId, 9);
            EXPECT_EQ(s.ctrlId, 7u);
        }
        EXPECT_EQ(got, c.records);
    }

    // The data: the file's bytes, zeros behind them up to the block.
    library.seen.clear();
    const std::string path = file(1000);
    Download sata(15, 32768, 1000);
    ASSERT_EQ(sata.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSata, 5, path, record(1000)), 0);
    const std::vector<Seen> sent = passThroughs();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<std::uint8_t>& r = sent[0].record;
    ASSERT_EQ(r.size(), 64u + 1024u);
    const std::string bytes = dir.read("fw.bin");
    EXPECT_EQ(std::string(r.begin() + 64, r.begin() + 1064), bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(r.begin() + 1064, r.end()), std::vector<std::uint8_t>(24, 0));
}

TEST_F(DrEnFwCpLib, AFileThatChangesAfterItsPreparationIsNotSent)
{
    const std::string path = file(40000);
    Download cp(15, 32768, 40000);
    PdFwDownloadParams rec{};
    ASSERT_EQ(cp.PrepareForPDFirmwareDownload(15, 7, 9, 7, &rec, path), 0);
    // Shorter or longer than prepared: nothing goes to the device.
    for (std::size_t n : {30000u, 50000u}) {
        file(n);
        library.seen.clear();
        EXPECT_EQ(cp.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSas, 7, path, rec), -1);
        EXPECT_EQ(cp.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSas, 5, path, rec), -1);
        EXPECT_EQ(cp.ModeEPdFwdownLoad(9, 7, ITDrEnFwCp::kSas, path, rec), -1);
        EXPECT_TRUE(passThroughs().empty()) << n;
    }
    // Cut while the chunks go: the first was sent, the short rest is not.
    file(40000);
    library.then = [this](const Seen& s) {
        if (s.type == 6 && s.code == 0)
            file(35000);
    };
    library.seen.clear();
    EXPECT_EQ(cp.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSas, 7, path, rec), -1);
    EXPECT_EQ(passThroughs().size(), 1u);
    file(40000);
    library.seen.clear();
    EXPECT_EQ(cp.ModeEPdFwdownLoad(9, 7, ITDrEnFwCp::kSas, path, rec), -1);
    EXPECT_EQ(passThroughs().size(), 1u);
    library.then = nullptr;

    // A file that is gone: the console message, -1.
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(cp.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSas, 7, path, rec), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Failed to open file " + path + ".\n");
}

TEST_F(DrEnFwCpLib, EveryRequestGoesToTheRecordedFlavour)
{
    const std::string path = file(4096);
    Download cp(16, 32768, 4096);
    PdFwDownloadParams rec{};
    ASSERT_EQ(cp.PrepareForPDFirmwareDownload(16, 7, 9, 7, &rec, path), 0);
    ASSERT_EQ(cp.DoPDFirmwareDownload(9, 7, ITDrEnFwCp::kSas, 7, path, rec), 0);
    ASSERT_EQ(cp.ModeFPdFwdownLoad(9, 7, ITDrEnFwCp::kSas), 0);
    ASSERT_EQ(library.seen.size(), 3u);
    for (const Seen& s : library.seen)
        EXPECT_EQ(s.flavour, 16u);
}

// The refusals the grammar cannot reach (an option it never leaves out or
// empty, a mode number beyond 8 bits) and a controller that does not
// answer, through process on an HBA of the IT flavour: the text, the code,
// and no request but the controller information.
struct TestId : ControllerId {
    explicit TestId(std::uint8_t type) { setType(type); }
};

TEST_F(DrEnFwCpLib, RefusalsTheGrammarCannotReach)
{
    TestId id(15);
    Controller* hba = HxItController::create(&id);
    ASSERT_NE(hba, nullptr);
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    const struct {
        std::vector<std::pair<int, std::string>> options;
        std::uint32_t infoResult;
        int code;
        const char* description;
    } cases[] = {
        {{{parser::TOKEN_OBJ_ENCLOSURE, "0"}, {parser::TOKEN_OBJ_SLOT, "0"}}, 0, -1, "File option is missing"},
        {{{parser::TOKEN_OBJ_ENCLOSURE, "0"}, {parser::TOKEN_SOURCE_PATH, ""}}, 0, -1, "source file name is missing"},
        // A number that only ends in the bits of mode 7 is no mode 7.
        {{{parser::TOKEN_OBJ_ENCLOSURE, "0"}, {parser::TOKEN_SOURCE_PATH, "fw.bin"}, {parser::TOKEN_MODE, "263"}}, 0,
         -1, "Unsupported mode."},
        {{{parser::TOKEN_OBJ_ENCLOSURE, "0"}, {parser::TOKEN_SOURCE_PATH, "fw.bin"}}, 0x800A, 0x800A,
         "Failed to get controller information."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The run owns the command; the options stay the test's.
        auto* command = new CmdObject();
        std::vector<std::unique_ptr<KeyValue>> options;
        for (const auto& o : c.options) {
            options.push_back(std::make_unique<KeyValue>(o.first, o.second));
            command->getOptionList()->append(options.back().get());
        }
        CpController run(hba, command);
        library.seen.clear();
        library.infoResult = c.infoResult;
        MWCliRootCp::responsePrinted = false;
        ITDrEnFwCp cp;
        testing::internal::CaptureStdout();
        EXPECT_EQ(cp.process(&run, command), c.code);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(std::string("Status = Failure\nDescription = ") + c.description + "\n"),
                  std::string::npos)
            << printed;
        ASSERT_EQ(library.seen.size(), 1u);
        EXPECT_EQ(library.seen[0].type, 1);
        EXPECT_EQ(library.seen[0].code, 0);
    }
    MWCliRootCp::responsePrinted = false;
    hba->release();
}

} // namespace drenfwcplibtest
} // namespace quovarn
