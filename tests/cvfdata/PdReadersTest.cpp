// PdDataCvf pass-through readers, SMART data, power-on hours and the
// smart-carrier report against the simulated drives: the CDBs and FISes
// that reach them and the answers taken from their pages.

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "cvfdata/PdDataCvf.h"
#include "model/RaidElement.h"
#include "runtime/json/Elements.h"
#include "tests/model/SimController.h"
#include "transport/hadrix/HadrixItDp.h"

namespace quovarn::testing {
namespace {

// Drives PdDataCvf against a simulated controller that records each request as a trace line, and
// compares both the bytes sent and the values handed back. Apart from the trimSpaces test, each
// test turns a one-drive JSON machine built here into a SimController and puts a PdDataCvf for
// device 3 in enclosure 252 on top of it. The trace tells the pass-through kinds apart by frame
// number: 4 is SCSI, 7 SMP, 8 an ATA FIS and 9 NVMe. Lines pile up until clearTrace, so counts
// depend on what ran before them. Faults put into the JSON, or later into the live model, replace
// or alter single answers.
Json readerMachine(const char* intf, const Json& extra = Json::object(), const Json& enclosure = Json::object())
{
    Json d = drive(3, 2, "Onln", intf, "HDD");
    d["serial"] = "SER0003";
    d["product"] = "QVDISK-T42";
    d["revision"] = "R105";
    // The merge is shallow: a key given by the test replaces the default outright, nested objects
    // included, and unknown keys are added. A test can thus change just the serial and keep the
    // product and revision.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    // The SAS address here is the one the SMP test sends its request to, so the two must stay
    // equal.
    Json e = {{"deviceId", 252}, {"slots", 8}, {"sasAddress", "0x5000c0de00000fc0"}};
    for (auto it = enclosure.begin(); it != enclosure.end(); ++it)
        e[it.key()] = it.value();
    return machineWith({{"drives", Json::array({d})}, {"enclosures", Json::array({e})}});
}

// "target=T cdb=C len=L" of a SCSI pass-through trace line.
std::string scsi(const std::string& line)
{
    // A line without a target comes back whole, so a mismatch shows it in full. Without " dir="
    // the length is huge and substr stops at the end of the line.
    auto t = line.find("target=");
    auto d = line.find(" dir=");
    return t == std::string::npos ? line : line.substr(t, d - t);
}

// One row of the CDB table. The callback maps the expected outcome to 0, even where the reader
// itself is meant to return -1 or false. The frames are listed in sending order, and an empty list
// means that no SCSI frame may go out.
struct CdbCase {
    const char* name;
    const char* intf;
    std::function<int(PdDataCvf&)> read;
    std::vector<std::string> frames; // "target=.. cdb=.. len=.."
};

// Pins the exact CDB and transfer length of each reader, so that a change of an opcode, page code
// or allocation length shows up even if the simulator would still answer.
TEST(PdDataCvfReaders, EachReaderSendsItsCdb)
{
    // In the LOG SENSE rows (4d) byte 2 joins the page control 40 with the page code: 4d is page
    // 0d, 58 is page 18, 6f is page 2f. Bytes 7 and 8 hold the length, so 0200 matches len=512.
    // The two SATA counter rows send the same READ LOG EXT (2f) for log 11 and differ in byte 4
    // alone, where 01 asks for the reset. A read of three sectors becomes three READ(10) frames of
    // one block each, with the address rising from 01020304 to 01020306.
    const std::vector<CdbCase> cases = {
        {"temperature page", "SAS", [](PdDataCvf& p) { uint8_t b[32]; return p.getPdTemparatureData(b); },
         {"target=3 cdb=4d004d00000000002000 len=32"}},
        {"PHY counters of a SAS drive", "SAS",
         [](PdDataCvf& p) { uint8_t* b = nullptr; int s = p.getDrvErrCounters(&b); delete[] b; return s; },
         {"target=3 cdb=4d005800000000020000 len=512"}},
        {"PHY counters of a SATA drive", "SATA",
         [](PdDataCvf& p) { uint8_t* b = nullptr; int s = p.getDrvErrCounters(&b); delete[] b; return s; },
         {"target=3 cdb=85080e00000001001100000000002f00 len=512"}},
        {"counter reset of a SATA drive", "SATA", [](PdDataCvf& p) { return p.resetDrvErrCounters(); },
         {"target=3 cdb=85080e00010001001100000000002f00 len=512"}},
        {"counter reset of a SAS drive", "SAS", [](PdDataCvf& p) { return p.resetDrvErrCounters(); },
         {"target=3 cdb=4c024000000000000000 len=512"}},
        {"expander data of the enclosure", "SAS", [](PdDataCvf& p) { uint8_t b[255]; return p.getEnclExpanderData(b, 252); },
         {"target=252 cdb=1c010a00f200 len=255"}},
        {"ATA identify", "SATA", [](PdDataCvf& p) { uint8_t b[512]; return p.getSATAIdentifyData(b); },
         {"target=3 cdb=a1080b000000000000ec0000 len=512"}},
        {"bridge version", "SAS", [](PdDataCvf& p) { uint8_t b[158]; return p.getSasSataBridgeVersion(b, 3); },
         {"target=3 cdb=4d007500000000009e00 len=158"}},
        {"unit serial", "SAS", [](PdDataCvf& p) { char t[253]; p.getVPDPage80SNo(t); return 0; },
         {"target=3 cdb=120180004000 len=256"}},
        {"disk cache", "SAS", [](PdDataCvf& p) { uint8_t v = 0; return p.getDiskCacheInfo(&v); },
         {"target=3 cdb=1a0808002400 len=36"}},
        {"three sectors", "SAS", [](PdDataCvf& p) { uint8_t b[3 * 512]; return p.readSector(b, 0x01020304, 3); },
         {"target=3 cdb=28000102030400000100 len=512", "target=3 cdb=28000102030500000100 len=512",
          "target=3 cdb=28000102030600000100 len=512"}},
        {"no sectors", "SAS", [](PdDataCvf& p) { uint8_t b[512]; return p.readSector(b, 0, 0); }, {}},
        {"VPD page list", "SAS", [](PdDataCvf& p) { return p.isDrivePageSupported(0x80) ? 0 : 1; },
         {"target=3 cdb=12010000200000000000 len=32"}},
        {"log page list", "SAS", [](PdDataCvf& p) { return p.isDriveLogPageSupported(0x10) ? 0 : 1; },
         {"target=3 cdb=4d004000000000002000 len=32"}},
        {"expander microcontroller", "SAS", [](PdDataCvf& p) { uint8_t b[16]; return p.getExpanderPsocVersion(252, b); },
         {"target=252 cdb=3c010500000000001000 len=16"}},
        {"SMART of a SAS drive", "SAS", [](PdDataCvf& p) { uint8_t b[512]; return p.PdSmartInfo(b, 512, 2); },
         {"target=3 cdb=4d006f00000000020000 len=512"}},
        {"SMART of another interface", "SAS", [](PdDataCvf& p) { uint8_t b[512]; return p.PdSmartInfo(b, 512, 1); }, {}},
        {"NVMe drives have no PHY counters", "NVMe",
         [](PdDataCvf& p) { uint8_t* b = nullptr; return p.getDrvErrCounters(&b) == -1 && b == nullptr ? 0 : 1; }, {}},
        {"NVMe drives have no counter reset", "NVMe", [](PdDataCvf& p) { return p.resetDrvErrCounters() == -1 ? 0 : 1; },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own machine, because the interface is part of the drive description
        // and no trace may carry over.
        SimController sim(readerMachine(c.intf));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        ASSERT_EQ(pd.getKrPdInfo(), 0);
        // Drops what construction and the drive-information load left behind, so the count below
        // covers the reader alone.
        sim.clearTrace();
        EXPECT_EQ(c.read(pd), 0);
        const auto sent = sim.linesWith("frame=4");
        // The loop below indexes the expected frames by the number sent, so a differing count has
        // to end the test here.
        ASSERT_EQ(sent.size(), c.frames.size());
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(scsi(sent[i]), c.frames[i]);
    }
}

// Every reader that addresses the drive through the one-byte target must fail before sending, not
// cut the id down. The checks cover the return value, the output left behind and the trace.
TEST(PdDataCvfReaders, ReadersRefuseADeviceIdBeyondTheTargetField)
{
    Json wide = readerMachine("SAS");
    // The patch overwrites the first two bytes of each drive-information answer with 259, which is
    // 0x0103. Its low byte is 3, so a truncated id would reach the real drive 3 and the readers
    // would appear to work.
    wide["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x02020000"}, {"patch", Json::array({{{"offset", 0}, {"width", 2}, {"value", 259}}})}}});
    SimController sim(wide);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t b[4096] = {};
    uint8_t* counters = nullptr;
    char text[256] = {};
    EXPECT_EQ(pd.getPdTemparatureData(b), -1);
    EXPECT_EQ(pd.getDrvErrCounters(&counters), -1);
    EXPECT_EQ(pd.getSATAIdentifyData(b), -1);
    EXPECT_EQ(pd.readSector(b, 0, 1), -1);
    EXPECT_EQ(pd.resetDrvErrCounters(), -1);
    EXPECT_EQ(pd.getSASDriveInqInfo(text), -1);
    EXPECT_EQ(pd.getNVMeIdentityData(b), -1);
    EXPECT_FALSE(pd.isDrivePageSupported(0));
    // This reader has no status to return, so an empty text is its sign of refusal.
    pd.getVPDPage80SNo(text);
    EXPECT_STREQ(text, "");
    // The device id is an argument here and does not come from the patched record, and the refusal
    // value is 0xFF where the other readers give -1.
    EXPECT_EQ(pd.getSasSataBridgeVersion(b, 259), 0xFF);
    uint32_t drive = 0, slot = 0;
    EXPECT_EQ(pd.getPdErrorStats(&drive, &slot), -1);
    EXPECT_EQ(pd.clearPdErrorStats(1), -1);
    uint64_t hours = 0;
    std::string message;
    EXPECT_EQ(pd.getPDPowerOnHours(&hours, &message, true), -1);
    // The trace was not cleared, so these counts cover the whole test, construction included.
    EXPECT_TRUE(sim.linesWith("frame=4").empty());
    EXPECT_TRUE(sim.linesWith("frame=8").empty());
    EXPECT_TRUE(sim.linesWith("frame=9").empty());
    EXPECT_EQ(sim.count("0x02020200"), 0u);
}

// ATA identify data holds two characters per 16-bit word in swapped order, so "SE" arrives as
// "ES". The reader swaps them back and joins serial (20), model (40) and firmware revision (8)
// into 68 characters, keeping the padding spaces.
TEST(PdDataCvfReaders, AtaRevisionSwapsEveryWord)
{
    SimController sim(readerMachine("SATA"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    char text[69];
    // The buffer is one byte longer than the result. The filler that survives at index 68 shows
    // that the reader writes no terminator, so a caller has to go by the returned length.
    std::memset(text, '#', sizeof text);
    uint8_t length = 0;
    ASSERT_EQ(pd.getSATAPDRevision(text, &length), 0);
    EXPECT_EQ(length, 68);
    EXPECT_EQ(std::string(text, 68), std::string("SER0003             ") + "QVDISK-T42                              " +
                                         "R105    ");
    EXPECT_EQ(text[68], '#');
}

// The unit serial page is first asked for with an allocation length of 0x40, and a longer serial
// causes a second request. The text must end up terminated and hold printable characters only.
TEST(PdDataCvfReaders, UnitSerialInOneOrTwoRequests)
{
    struct Case {
        const char* name;
        std::string serial;
        size_t requests;
        const char* second;
    };
    const std::string long100(100, 'A');
    // For the long serial the page length is 100, or 0x64, as seen in the second CDB; with the
    // four header bytes inside that length, 96 characters remain. The last literal is split in two
    // because a C straight after \x01 would be read as a further hex digit.
    const std::vector<Case> cases = {
        {"short", "SER0003", 1, nullptr},
        // The second request asks for the page length, which leaves out the last four characters.
        {"longer than 64", long100, 2, "target=3 cdb=120180006400 len=256"},
        {"unprintable characters dropped", std::string("AB\x01" "C"), 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(readerMachine("SAS", {{"serial", c.serial}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        char text[253];
        // With no zero byte in the buffer beforehand, the comparison below works only if the
        // reader terminates the text itself.
        std::memset(text, 'x', sizeof text);
        pd.getVPDPage80SNo(text);
        std::string expected;
        // Mirrors the reader's filter: 0x20 to 0x7E stay and the rest vanishes without a
        // substitute, so the serial with the 0x01 byte gives "ABC".
        for (char ch : c.serial)
            if (ch >= 0x20 && ch < 0x7F)
                expected += ch;
        if (c.requests == 2)
            expected.resize(c.serial.size() - 4);
        EXPECT_EQ(std::string(text), expected);
        const auto sent = sim.linesWith("frame=4");
        ASSERT_EQ(sent.size(), c.requests);
        if (c.second != nullptr) {
            EXPECT_EQ(scsi(sent[1]), c.second);
        }
    }
}

// Three machines: a drive without the vendor page, a drive with vendor page, cache and sector
// contents set, and a drive whose second sector read fails.
TEST(PdDataCvfReaders, VendorPageDiskCacheSectorsAndPageLists)
{
    {
        SimController sim(readerMachine("SAS"));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        char text[9] = {};
        EXPECT_EQ(pd.getSASDriveInqInfo(text), 0);
        EXPECT_STREQ(text, "N/A");
        // The single frame is the query for the list of pages. Page C0 is not in that list, so the
        // reader settles for "N/A" without asking for the page.
        EXPECT_EQ(sim.linesWith("frame=4").size(), 1u);
        EXPECT_TRUE(pd.isDrivePageSupported(0x00));
        EXPECT_TRUE(pd.isDrivePageSupported(0x83));
        EXPECT_FALSE(pd.isDrivePageSupported(0xC0));
        EXPECT_TRUE(pd.isDriveLogPageSupported(0x2F));
        EXPECT_FALSE(pd.isDriveLogPageSupported(0x3E));
        // Starts at a value that is neither 0 nor 1, so that the answer must have been written by
        // the reader.
        uint8_t wce = 9;
        ASSERT_EQ(pd.getDiskCacheInfo(&wce), 0);
        EXPECT_EQ(wce, 1);
    }
    {
        // The sectors are keyed by block address and given as hex bytes. Reading two blocks from
        // address 8 puts block 8 at offset 0 and block 9 at offset 512.
        SimController sim(readerMachine("SAS", {{"vendorPageText", "QV12345678ZZ"}, {"writeCache", 0},
                                                {"sectors", {{"8", "a1b2"}, {"9", "c3"}}}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        char text[9] = {};
        EXPECT_EQ(pd.getSASDriveInqInfo(text), 0);
        // The vendor text is cut to eight characters, which with the terminator fills the
        // nine-byte buffer.
        EXPECT_STREQ(text, "QV123456");
        const auto sent = sim.linesWith("frame=4");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(scsi(sent[1]), "target=3 cdb=1201c0002000 len=32");
        uint8_t wce = 9;
        ASSERT_EQ(pd.getDiskCacheInfo(&wce), 0);
        EXPECT_EQ(wce, 0);
        uint8_t buffer[1024] = {};
        ASSERT_EQ(pd.readSector(buffer, 8, 2), 0);
        EXPECT_EQ(buffer[0], 0xA1);
        EXPECT_EQ(buffer[1], 0xB2);
        EXPECT_EQ(buffer[512], 0xC3);
    }
    {
        // A failing second block leaves the first in the buffer.
        Json m = readerMachine("SAS", {{"sectors", {{"0", "77"}}}});
        // Skipping one match and then failing one hits the second READ(10) only. A third would
        // succeed again, so exactly two traced reads prove that the loop stops at the first error
        // and returns its status.
        m["controllers"][0]["drives"][0]["faults"] =
            Json::array({{{"cdb", "0x28"}, {"skip", 1}, {"times", 1}, {"status", 0x0C}}});
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t buffer[3 * 512] = {};
        EXPECT_EQ(pd.readSector(buffer, 0, 3), 0x0C);
        EXPECT_EQ(buffer[0], 0x77);
        EXPECT_EQ(sim.linesWith("cdb=28").size(), 2u);
    }
}

// A unit attention makes the reader send its command again, and this test fixes the limit: after
// 30 frames it gives up, returns an error and leaves the caller's value alone.
TEST(PdDataCvfReaders, AUnitAttentionOnEveryAnswerCostsThirtyFrames)
{
    Json m = readerMachine("SAS");
    // In this fixed-format sense data byte 2 holds the key 6, unit attention, and byte 12 the
    // additional code 29. The fault has no repeat count, so it meets each retry as well.
    m["controllers"][0]["drives"][0]["faults"] =
        Json::array({{{"cdb", "0x1A"}, {"sense", "700006000000000a000000002900000000000000"}}});
    SimController sim(m);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t wce = 7;
    EXPECT_NE(pd.getDiskCacheInfo(&wce), 0);
    EXPECT_EQ(wce, 7);
    EXPECT_EQ(sim.linesWith("cdb=1a0808002400").size(), 30u);
}

// Covers the paths that do not use SCSI frames: SMP to the expander, NVMe identify, the lane width
// table, and the unit serial call on a controller that is not a library one.
TEST(PdDataCvfReaders, SmpNvmeAndTheLibraryPath)
{
    Json m = readerMachine("NVMe", {}, {{"phyErrors", {{"2", {{"invalidDwords", 5}, {"resetProblems", 9}}}}}});
    SimController sim(m);
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t* response = nullptr;
    ASSERT_EQ(pd.getPhyEnclErrorCounters(0x5000c0de00000fc0ull, 2, &response, 0, 0), 0);
    ASSERT_NE(response, nullptr);
    // The callee allocates the response with new[] and the caller has to free it. Taking ownership
    // at once keeps a later failed ASSERT from leaking it.
    std::unique_ptr<uint8_t[]> owned(response);
    // Byte 1 echoes the SMP function 11, report PHY error log, and byte 2 is the result, 00 for
    // accepted. The counters are big-endian 32-bit values, so the small test values sit in the
    // last byte of each: 5 at byte 15 of the field 12-15, 9 at byte 27 of the field 24-27.
    EXPECT_EQ(response[1], 0x11);
    EXPECT_EQ(response[2], 0x00);
    EXPECT_EQ(response[15], 5);
    EXPECT_EQ(response[27], 9);
    auto smp = sim.linesWith("frame=7");
    ASSERT_EQ(smp.size(), 1u);
    // Byte 9 of the request, the 02, is the PHY number passed in.
    EXPECT_NE(smp[0].find("sas=0x5000C0DE00000FC0 req=401100000000000000020000 len=1032 dir=both"), std::string::npos);

    // A failing request still hands the response out.
    response = nullptr;
    EXPECT_NE(pd.getPhyEnclErrorCounters(0x1234ull, 2, &response, 0, 0), 0);
    EXPECT_NE(response, nullptr);
    // Ownership passes to the caller on failure too, so error paths must free the response just
    // the same.
    delete[] response;

    std::unique_ptr<uint8_t[]> id(new uint8_t[4096]());
    ASSERT_EQ(pd.getNVMeIdentityData(id.get()), 0);
    // The NVMe identify controller data keeps its serial number from byte 4 on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(id.get()) + 4, 7), "SER0003");
    auto nvme = sim.linesWith("frame=9");
    ASSERT_EQ(nvme.size(), 1u);
    EXPECT_NE(nvme[0].find("device=3 cmd=01400030060000000000000000000000000000000000000000000000000000000000000000000000"
                           "0000000001000000"),
              std::string::npos);

    // Codes 1 to 4 stand for 1, 2, 4 and 8 lanes, doubling at each step; a code outside that
    // range, negative ones included, gives 0.
    const std::vector<std::pair<int, int>> widths = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 0}, {-1, 0}};
    for (const auto& [code, lanes] : widths)
        EXPECT_EQ(pd.getNVMeMaxWidth(code), lanes);

    // Not a library controller: nothing to read, an empty text.
    char serial[255];
    std::memset(serial, 'x', sizeof serial);
    EXPECT_EQ(pd.hxReadUnitSerialPage(serial, 0), 0);
    EXPECT_STREQ(serial, "");
}

// Controller types 15 and 16 lead the calls to the library path. The simulated controller's type
// is switched by hand, so a request that still took the ordinary path would show up in the trace.
TEST(PdDataCvfReaders, TheLibraryPathWithoutAnHbaSendsNothingToTheController)
{
    SimController sim(readerMachine("SATA"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    ASSERT_EQ(pd.getKrPdInfo(), 0);
    // Kept so that the type can be put back once the library checks are done.
    const uint32_t ownType = sim.ctrl()->getControllerId()->getType();
    // A machine without HBAs has no library to ask: -1 and an empty text.
    for (uint8_t type : {uint8_t(15), uint8_t(16)}) {
        sim.ctrl()->getControllerId()->setType(type);
        char serial[255];
        std::memset(serial, 'x', sizeof serial);
        EXPECT_EQ(pd.hxReadUnitSerialPage(serial, 0), -1);
        EXPECT_STREQ(serial, "");
    }
    sim.ctrl()->getControllerId()->setType(15);
    // A host-to-device register FIS: type 27, the command bit 80, then command B0, which is SMART.
    // The remaining bytes are zero.
    uint8_t fis[20] = {0x27, 0x80, 0xB0};
    uint8_t response[20] = {};
    uint8_t data[512] = {};
    // The library's 6/2 request; a write without its data builds none.
    std::unique_ptr<DpParams> request(pd.createStpRequest(3, 0, fis, 20, response, 512, data, 2, 0x11, nullptr));
    auto* library = dynamic_cast<HadrixItDpParams*>(request.get());
    ASSERT_NE(library, nullptr);
    const HX_LIB_REQUEST* r = library->getRequest();
    EXPECT_EQ(r->cmdType, 6);
    EXPECT_EQ(r->cmd, 2);
    // The payload is sized as FIS plus data plus 42 further bytes, here 574 in all.
    ASSERT_EQ(r->dataSize, 20u + 512 + 42);
    // The arguments can be traced into the payload: target 3 to byte 0, direction 2 to byte 1, the
    // value 0x11 to byte 4, the FIS from byte 8 on, its length to byte 32 and the data length to
    // bytes 36-37, low byte first (00 02 gives 512).
    EXPECT_EQ(r->pData[0], 3);
    EXPECT_EQ(r->pData[1], 2);
    EXPECT_EQ(r->pData[4], 0x11);
    EXPECT_EQ(r->pData[8], 0x27);
    EXPECT_EQ(r->pData[10], 0xB0);
    EXPECT_EQ(r->pData[32], 20);
    EXPECT_EQ(r->pData[36] | r->pData[37] << 8, 512);
    // Filled before the request is built, since for direction 1 the caller's data is copied into
    // the payload at that moment, from byte 60 on.
    std::memset(data, 0x5A, sizeof data);
    std::unique_ptr<DpParams> write(pd.createStpRequest(3, 0, fis, 20, response, 512, data, 1, 0x12, nullptr));
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(static_cast<HadrixItDpParams*>(write.get())->getRequest()->pData[60], 0x5A);
    EXPECT_EQ(pd.createStpRequest(3, 0, fis, 20, response, 512, nullptr, 1, 0x12, nullptr), nullptr);
    // The Corvane controller has no provider for it.
    EXPECT_EQ(pd.HandleSmartCommand(0, 0, data, 512), 1);
    sim.ctrl()->getControllerId()->setType(static_cast<uint8_t>(ownType));
    // All traced frames must be of type 5, which rules out each kind of pass-through over the
    // whole test.
    EXPECT_TRUE(sim.linesWith("frame=").size() == sim.linesWith("frame=5").size());
}

// Trimming takes tabs and newlines as well as blanks off both ends, keeps inner blanks, and copes
// with an empty text and a null pointer.
TEST(PdDataCvfReaders, TrimSpaces)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  QVO  ", "QVO"}, {"QVO", "QVO"}, {"\t\n", ""}, {"", ""}, {" A B ", "A B"}};
    for (const auto& [in, out] : cases) {
        // The text is changed in place, so it needs a writable, terminated copy.
        std::vector<char> text(in.begin(), in.end());
        text.push_back('\0');
        PdDataCvf::trimSpaces(text.data());
        EXPECT_EQ(std::string(text.data()), out);
    }
    PdDataCvf::trimSpaces(nullptr);
}

// The three performance readers share one opcode and differ in the mailbox and the length. Each
// buffer is filled with 0xEE first, so a zero found afterwards proves that the answer covered that
// byte.
TEST(PdDataCvfReaders, DriveDcmdsOfThePerformanceData)
{
    SimController sim(readerMachine("SAS", {{"sequence", 0x0102}, {"dpm", {{"iops", 77}, {"histogram", {{"0", 5}}}}}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t sum[256];
    std::memset(sum, 0xEE, sizeof sum);
    ASSERT_EQ(pd.getDpmDataSum(4, sum), 0);
    EXPECT_EQ(sum[0], 77);
    EXPECT_EQ(sum[8], 0);
    std::vector<uint8_t> hist(800, 0xEE);
    ASSERT_EQ(pd.getDpmHistDataSum(hist.data()), 0);
    EXPECT_EQ(hist[0], 5);
    EXPECT_EQ(hist[799], 0);
    std::vector<uint8_t> lct(3 * 80, 0xEE);
    ASSERT_EQ(pd.getDpmDataLCT(lct.data(), 3), 0);
    // The records are 80 bytes long, so offset 160 is the start of the third one.
    EXPECT_EQ(lct[160], 3);
    // Zero records are refused without a request, which is why three and not four are counted
    // below.
    EXPECT_EQ(pd.getDpmDataLCT(lct.data(), 0), -1);
    const auto sent = sim.requests("0x0A020000");
    ASSERT_EQ(sent.size(), 3u);
    // The mailbox starts with the device id and the sequence number, both low byte first: 0300 is
    // 3 and 0201 is 0x0102. Byte 4 tells the readers apart: 04 is the argument of the summary, 03
    // the histogram and 02 the LCT records.
    EXPECT_EQ(SimController::mbox(sent[0]), "030002010400000001000000");
    EXPECT_EQ(SimController::mbox(sent[1]), "030002010300000001000000");
    EXPECT_EQ(SimController::mbox(sent[2]), "030002010200000001000000");
    EXPECT_EQ(SimController::length(sent[0]), 256u);
    EXPECT_EQ(SimController::length(sent[1]), 800u);
    EXPECT_EQ(SimController::length(sent[2]), 240u);

    // A failure leaves the caller's summary untouched.
    sim.model().faults = {sim::faultFromJson({{"opcode", "0x0A020000"}, {"status", 0x01}})};
    // Refilled because the buffer still holds the earlier successful answer.
    std::memset(sum, 0xEE, sizeof sum);
    EXPECT_EQ(pd.getDpmDataSum(4, sum), 0x01);
    EXPECT_EQ(sum[0], 0xEE);
}

// ---- SMART and power-on hours

// SMART READ DATA with attribute 9 in the first entry.
const char* kSmartWithHours = "0a00" "093200" "6464" "10270000" "80ee36";

// One way to arrive at the power-on hours. With skip set no self-test is started; senses counts
// the REQUEST SENSE polls and slept the seconds that pass on the simulator's clock.
struct HoursCase {
    const char* name;
    const char* intf;
    Json extra;
    bool skip;
    int status;
    uint64_t hours;
    const char* message;
    size_t senses;
    int64_t slept;
};

TEST(PdDataCvfPowerOnHours, FromTheSmartAttributeOrTheSelfTestLog)
{
    // The SMART value 10 27 00 00 is 10000, low byte first, and the following 80 ee 36 is 3600000,
    // the milliseconds of one more hour, hence 10001. Polls come three seconds apart with the
    // first at once: a test of 9 seconds takes polls at 0, 3, 6 and 9. One that never ends is
    // given up after 61 polls and 180 seconds. A time stamp of 0 counts as an answer only if the
    // log shows a completed test.
    const std::vector<HoursCase> cases = {
        {"SATA attribute 9", "SATA", {{"smart", kSmartWithHours}}, true, 0, 10001, "", 0, 0},
        {"SATA without attribute 9", "SATA", {{"smart", "0a00" "053200"}}, true, 0, 0, "", 0, 0},
        {"SATA behind a bridge uses the log page", "SATA", {{"satBridge", 1}, {"selfTestHours", 5}, {"smart", kSmartWithHours}},
         true, 0, 5, "", 0, 0},
        {"log page 01 00", "SAS", {{"selfTestHours", 256}}, true, 0, 256, "", 0, 0},
        {"time stamp 0 after a completed test", "SAS", {{"selfTestResult", 0x20}}, true, 0, 0, "", 0, 0},
        {"time stamp 0 without a completed test", "SAS", {}, true, -1, 0,
         "Unable to retrieve accumulated power on hours from the drive", 0, 0},
        {"self-test polled until it ends", "SAS", {{"selfTestSeconds", 9}, {"powerOnHours", 4321}}, false, 0, 4321, "",
         4, 9},
        {"self-test that fails", "SAS", {{"selfTestSeconds", 3}, {"selfTestFails", true}}, false, -1, 0,
         "Self test failed on the drive", 2, 3},
        {"self-test that never ends", "SAS", {{"selfTestSeconds", 100000}}, false, -1, 0,
         "Self test failed on the drive", 61, 180},
        {"NVMe drive after the default self-test", "NVMe", {{"powerOnHours", 7}}, false, 0, 7, "", 4, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(readerMachine(c.intf, c.extra));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        // The simulator is one shared instance whose clock runs on from case to case, so only the
        // difference means anything.
        const int64_t before = sim::Simulator::instance().now();
        // A marker no case expects, which shows that a failure leaves the caller's value
        // untouched.
        uint64_t hours = 0xDEAD;
        std::string message;
        EXPECT_EQ(pd.getPDPowerOnHours(&hours, &message, c.skip), c.status);
        EXPECT_EQ(message, c.message);
        if (c.status == 0)
            EXPECT_EQ(hours, c.hours);
        else
            EXPECT_EQ(hours, 0xDEADu);
        EXPECT_EQ(sim.linesWith("cdb=1d2000000000").size(), c.skip ? 0u : 1u);
        EXPECT_EQ(sim.linesWith("cdb=030000001400").size(), c.senses);
        EXPECT_EQ(sim::Simulator::instance().now() - before, c.slept);
        // A SATA drive behind a bridge is asked through SCSI log pages like a SAS drive, so no FIS
        // is expected for it.
        const bool sata = std::string(c.intf) == "SATA" && !c.extra.contains("satBridge");
        EXPECT_EQ(sim.linesWith("fis=2780b0d0004fc200000000000100000000000000 len=512").size(), sata ? 1u : 0u);
    }
}

// A self-test refused at the start gives a different message from one that fails while being
// polled. The second block reads the raw SMART data of a SATA drive through PdSmartInfo.
TEST(PdDataCvfPowerOnHours, RejectedSelfTestAndSmartData)
{
    {
        Json m = readerMachine("SAS");
        m["controllers"][0]["drives"][0]["faults"] = Json::array({{{"cdb", "0x1D"}, {"status", 0x2D}, {"scsiStatus", 2}}});
        SimController sim(m);
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint64_t hours = 0;
        std::string message;
        EXPECT_NE(pd.getPDPowerOnHours(&hours, &message, false), 0);
        EXPECT_EQ(message, "Self test failed or un-supported on the drive.");
    }
    {
        SimController sim(readerMachine("SATA", {{"smart", kSmartWithHours}}));
        PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
        uint8_t data[512] = {};
        ASSERT_EQ(pd.PdSmartInfo(data, 512, 3), 0);
        // The attribute table starts at byte 2 with the id, and the raw value follows five bytes
        // later, so 10 27 appears at bytes 7 and 8.
        EXPECT_EQ(data[2], 0x09);
        EXPECT_EQ(data[7], 0x10);
        EXPECT_EQ(data[8], 0x27);
        const auto stp = sim.linesWith("frame=8");
        ASSERT_EQ(stp.size(), 1u);
        // Byte 7 of this FIS is 10, while the SMART read behind the power-on hours sends 00 there.
        EXPECT_NE(stp[0].find("target=3 fis=2780b0d0004fc210000000000100000000000000 len=512 dir=read"),
                  std::string::npos);
    }
}

// Follows the SMART log commands in the order they are sent. Byte 3 of the FIS is the feature, d5
// for reading a log and d6 for writing one, and byte 4 the log address: DiagIdentify writes log e0
// before it reads its data from log e1.
TEST(PdDataCvfSmart, VendorLogFamily)
{
    SimController sim(readerMachine("SATA"));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    uint8_t data[512] = {};
    EXPECT_EQ(pd.HandleSmartCommand(3, 0, data, 512), 1); // feature 00h: refused by the drive
    EXPECT_EQ(pd.SmartGetCommandStatus(), 0);
    uint8_t out[512] = {};
    EXPECT_EQ(pd.DiagIdentify(out), 0);
    // This copy is taken before GetBlockInfo runs, so the six frames do not include that call's
    // own.
    const auto stp = sim.linesWith("frame=8");
    ASSERT_EQ(stp.size(), 6u);
    EXPECT_NE(stp[0].find("fis=2780b000004fc200000000000100000000000000 len=512 dir=none"), std::string::npos);
    EXPECT_NE(stp[1].find("fis=2780b0d5e04fc200000000000100000000000000 len=512 dir=read"), std::string::npos);
    EXPECT_NE(stp[2].find("fis=2780b0d6e04fc200000000000100000000000000 len=512 dir=write"), std::string::npos);
    EXPECT_NE(stp[4].find("fis=2780b0d5e14fc200000000000100000000000000 len=512 dir=read"), std::string::npos);

    uint16_t flash[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0x123, 0, 0};
    uint32_t code = 0;
    EXPECT_EQ(pd.GetBlockInfo(0, flash, &code), 0);
    EXPECT_EQ(code, 0xA000u); // reply byte 3 is 0
}

// ---- smart-carrier report

TEST(PdDataCvfSmartCarrier, SectionsOfTheCarrierPage)
{
    // A hand-made 256-byte carrier page, zero except for the fields set below; the zero fields
    // serve to check what the report shows for missing data.
    std::vector<uint8_t> page(256, 0);
    page[0] = 2;
    // 5 is binary 101: two flags are set, reported as drive failure and drive install, and the
    // predictive failure stays 0.
    page[3] = 5;
    // Version bytes are printed in hex without leading zeros and joined by dots, giving
    // "1.2a.0.11".
    page[10] = 1, page[11] = 0x2A, page[12] = 0, page[13] = 0x11;
    // Sixteen characters reach right up to the next field with no terminator between them, so the
    // reader has to limit the length itself.
    std::memcpy(&page[18], "BOARDNAME-16CHAR", 16);
    std::memcpy(&page[34], "ASSY1", 5);
    for (int i = 0; i < 8; ++i)
        page[66 + i] = static_cast<uint8_t>(0x50 + i);
    page[122] = 0x34, page[123] = 0x12;
    std::memcpy(&page[170], "SERIAL-XYZ", 10);
    page[225] = 1, page[226] = 2, page[227] = 3, page[228] = 4, page[229] = 5;
    page[232] = 6, page[233] = 0x29;
    std::string hex;
    // Two hex digits and the terminator that snprintf adds.
    char b[3];
    for (uint8_t v : page) {
        std::snprintf(b, sizeof b, "%02x", v);
        hex += b;
    }
    SimController sim(readerMachine("SAS", {{"smartCarrier", hex}}));
    PdDataCvf pd(sim.ctrl(), new PdIdCvf(1, 2, 3, 252));
    json::Object out;
    ASSERT_EQ(pd.PdSmartCarrierInfo(out), 0);
    // Runs into the same object on purpose: a second report must work on top of sections that
    // already exist.
    ASSERT_EQ(pd.PdSmartCarrierInfo(out), 0);
    EXPECT_EQ(sim.count("0x02020300"), 2u); // read afresh each time
    const json::Object& basic = out["Smart Carrier Basic Info:"];
    const json::Object& ctrl = out["Controller Info:"];
    const json::Object& encl = out["Enclosure Info:"];
    const json::Object& target = out["Target Info:"];
    const json::Number& version = basic["Record Version"];
    EXPECT_EQ(version.Value(), 2);
    EXPECT_EQ(version.Format(), 1);
    EXPECT_EQ(static_cast<const json::Number&>(ctrl["Drive Failure"]).Value(), 1);
    EXPECT_EQ(static_cast<const json::Number&>(ctrl["Drive Predictive Failure"]).Value(), 0);
    EXPECT_EQ(static_cast<const json::Number&>(ctrl["Drive Install"]).Value(), 1);
    EXPECT_EQ(static_cast<const json::String&>(ctrl["Controller Firmware Version"]).Value(), "1.2a.0.11");
    EXPECT_EQ(static_cast<const json::String&>(ctrl["NVDATA Version"]).Value(), "0.0.0.0");
    EXPECT_EQ(static_cast<const json::String&>(ctrl["Board Name"]).Value(), "BOARDNAME-16CHAR");
    EXPECT_EQ(static_cast<const json::String&>(ctrl["Board Assembly"]).Value(), "ASSY1");
    EXPECT_EQ(static_cast<const json::String&>(ctrl["Board Trace Number"]).Value(), "N/A");
    EXPECT_EQ(static_cast<const json::String&>(ctrl["SASAddress"]).Value(), "5051525354555657");
    // Stored as 34 12, low byte first.
    EXPECT_EQ(static_cast<const json::Number&>(encl["BackPlane ID"]).Value(), 0x1234);
    EXPECT_EQ(static_cast<const json::String&>(target["Device Serial Number"]).Value(), "SERIAL-XYZ");
    EXPECT_EQ(static_cast<const json::String&>(target["Device Model Number"]).Value(), "N/A");
    EXPECT_EQ(static_cast<const json::String&>(target["Time of Device Failure"]).Value(), "1:2:3:4:5");
    EXPECT_EQ(static_cast<const json::Number&>(target["Device Power On Minutes"]).Value(), 0);
    EXPECT_EQ(static_cast<const json::Number&>(target["Check Condition ASC"]).Value(), 0x29);
    EXPECT_EQ(static_cast<const json::Number&>(target["Check Condition SenseKey"]).Value(), 6);

    // A failed load adds no section.
    sim.model().faults = {sim::faultFromJson({{"opcode", "0x02020300"}, {"status", 0x0C}})};
    json::Object none;
    // The firmware's status is passed on unchanged.
    EXPECT_EQ(pd.PdSmartCarrierInfo(none), 0x0C);
    EXPECT_TRUE(none.Empty());
}

} // namespace
} // namespace quovarn::testing
