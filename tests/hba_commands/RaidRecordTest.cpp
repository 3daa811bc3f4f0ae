// The integrated-RAID processors of an HBA run in process on a small
// simulated IR3 HBA (the real library behind a recording entry): the
// 872-byte record of add vd byte by byte, and the bounds the processors
// keep on what the library answers, with answers a test crafts for the
// configuration, the drive map, the partition records and the volume list.

#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "driver/ProcessorTable.h"
#include "driver/support/RuntimeBridge.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "parser/CommandLine.h"
#include "parser/Tokenizer.h"
#include "tests/hba_utils/VdFixture.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace quovarn::hbatest {
namespace raidrecord {

using vd_fixture::diskAddress;

// vol0, a RAID 1 of A and B (physical disks 0 and 1, target id 1); C-H
// free, G and H of 1020 blocks of 4096 bytes; room for four volumes.
Json recordMachine()
{
    Json m = vd_fixture::raidHba(Json::parse(R"({
      "physDisks": [{"number": 0, "handle": 32}, {"number": 1, "handle": 33}],
      "volumes": [{"type": 2, "members": [0, 1], "name": "vol0"}]})"));
    Json& h = m["hbas"][1];
    h["iocFacts"]["MaxVolumes"] = 4;
    h["sasDevices"][7]["drive"]["blockSize"] = 4096;
    for (int disk : {6, 7})
        h["sasDevices"][disk]["drive"]["rawBlocks"] = 1020;
    return m;
}

std::uint64_t le(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(b.at(at + i)) << (8 * i);
    return v;
}
void put(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

class RaidRecord : public vd_fixture::VdTest {
protected:
    Json machine() const override { return recordMachine(); }

    void SetUp() override
    {
        VdTest::SetUp();
        registerItProcessors();
        disableFilePrint();
        setOutputMode(parser::kOutputJson);
        // Every request is kept; the 4/1 record whole, as it was sent; a
        // crafted answer replaces the library's where the test gives one.
        g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            requests.push_back(*r);
            const std::pair<int, int> key{r->cmdType, r->cmd};
            if (key == std::pair<int, int>{4, 1} && r->pData != nullptr)
                sentRecord.assign(r->pData, r->pData + r->dataSize);
            // A DCMD's input record and its buffer, as they were sent.
            if (key == std::pair<int, int>{6, 3} && r->pData != nullptr && r->dataSize >= sizeof(hadrix::HX_DCMD_INPUT_S)) {
                hadrix::HX_DCMD_INPUT_S in;
                std::memcpy(&in, r->pData, sizeof in);
                sentDcmds.push_back({in, std::vector<std::uint8_t>(in.pData, in.pData + std::min<std::uint32_t>(
                                                                                        in.dataTransferLength, 4096))});
            }
            // The library keeps no sequence numbers: a test may give the
            // drive and volume records one (byte 2) on top of its answer.
            if (sequenceNumber != 0 && r->cmd == 0 && (r->cmdType == 2 || r->cmdType == 3) && r->pData != nullptr) {
                const std::uint32_t result = hadrix::ProcessLibCommandIR3(r);
                if (result == 0 && r->dataSize >= 4)
                    std::memcpy(r->pData + 2, &sequenceNumber, 2);
                return result;
            }
            for (Refusal& refusal : refusals) {
                if (refusal.type != r->cmdType || refusal.code != r->cmd || refusal.targetId != r->targetId ||
                    (refusal.deviceId >= 0 && refusal.deviceId != r->deviceId) || refusal.times == 0)
                    continue;
                if (refusal.skip > 0) {
                    --refusal.skip;
                    continue;
                }
                if (refusal.times > 0)
                    --refusal.times;
                return refusal.result;
            }
            auto crafted = answers.find(key);
            if (crafted == answers.end() || r->pData == nullptr)
                return std::nullopt;
            std::memset(r->pData, 0, r->dataSize);
            std::memcpy(r->pData, crafted->second.data(), std::min<std::size_t>(crafted->second.size(), r->dataSize));
            return 0u;
        };
    }

    // The command on the IR3 HBA (controller 1), or with it the IT HBA
    // (controller 0), in process; its document.
    Json run(const std::string& text, int* code = nullptr, bool onIt = false)
    {
        requests.clear();
        sentDcmds.clear();
        auto* command = new CmdObject();
        parser::Tokenizer tokenizer;
        EXPECT_NE(tokenizer.tokenize(parser::normalizeCommand(text + " ", false).c_str(), command), nullptr) << text;
        ir3_->getControllerId()->setCtrlNum(1);
        it_->getControllerId()->setCtrlNum(0);
        ITCpController controller(onIt ? it_ : ir3_, command);
        setResponseCounts(1);
        ::testing::internal::CaptureStdout();
        const int rc = controller.execute();
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (code != nullptr)
            *code = rc;
        return Json::parse(out)["Controllers"][0];
    }

    // The library's device id and the sequence number of the disk in slot.
    std::pair<std::uint16_t, std::uint16_t> disk(int slot)
    {
        HX_PD_LIST_BUFFER list{};
        EXPECT_EQ(ITUtils::GetPdList(16, ir3Id, &list), 0);
        const std::uint64_t address = std::stoull(diskAddress(slot), nullptr, 16);
        for (std::uint32_t i = 0; i < list.header.count; ++i)
            if (list.entries[i].sasAddr[0] == address) {
                KrPdInfo pd{};
                EXPECT_EQ(ITUtils::getPdInfo(16, ir3Id, list.entries[i].deviceId, &pd, 1), 0);
                enclosure = list.entries[i].enclDeviceId;
                return {list.entries[i].deviceId, pd.seqNum};
            }
        ADD_FAILURE() << "no disk in slot " << slot;
        return {0xFFFF, 0};
    }
    // "drives=E:s,t" for the disks' enclosure.
    std::string drives(std::initializer_list<int> slots)
    {
        disk(*slots.begin());
        std::string text = "drives=" + std::to_string(enclosure) + ":";
        for (int s : slots)
            text += (text.back() == ':' ? "" : ",") + std::to_string(s);
        return text;
    }
    std::size_t sent(int type, int code) const { return kept(type, code).size(); }
    // A configuration answer: the head, then the arrays' references and the
    // logical drives' target ids at their offsets.
    static std::vector<std::uint8_t> configuration(std::uint32_t size, const std::vector<std::uint16_t>& arrayRefs,
                                                   const std::vector<std::uint8_t>& targets, std::size_t bytes = 872)
    {
        std::vector<std::uint8_t> c(bytes, 0);
        put(c, 0, size, 4);
        put(c, 4, arrayRefs.size(), 2);
        put(c, 6, 288, 2);
        put(c, 8, targets.size(), 2);
        put(c, 10, 256, 2);
        put(c, 14, 40, 2);
        for (std::size_t a = 0; a < arrayRefs.size(); ++a)
            put(c, 32 + 288 * a + 10, arrayRefs[a], 2);
        for (std::size_t l = 0; l < targets.size(); ++l)
            c.at(32 + 288 * arrayRefs.size() + 256 * l) = targets[l];
        return c;
    }

    // A request of the type and code for the target id (and, when given,
    // the device id) that the library refuses with the result: after skip
    // such requests, times of them (-1: all).
    struct Refusal {
        int type, code, targetId;
        std::uint32_t result;
        int deviceId = -1;
        int skip = 0;
        int times = -1;
    };
    std::vector<Refusal> refusals;
    std::uint16_t sequenceNumber = 0;
    std::map<std::pair<int, int>, std::vector<std::uint8_t>> answers;
    std::vector<std::uint8_t> sentRecord;
    std::vector<std::pair<hadrix::HX_DCMD_INPUT_S, std::vector<std::uint8_t>>> sentDcmds;
    std::uint16_t enclosure = 0;
};

TEST_F(RaidRecord, TheAddConfigurationRecordByteByByte)
{
    sequenceNumber = 0x0BCD;
    const auto [c, cSeq] = disk(2);
    const auto [d, dSeq] = disk(3);
    int code = 0;
    const Json doc = run("/c1 add vd r1 name=Fresh " + drives({3, 2}), &code);
    ASSERT_EQ(code, 0) << doc.dump();
    ASSERT_EQ(sent(4, 1), 1u);
    EXPECT_EQ(kept(4, 1)[0].dataSize, 872u);
    ASSERT_EQ(sentRecord.size(), 872u);

    // Disks of 1000 blocks report 999; whole strips of 128 blocks: 896.
    std::vector<std::uint8_t> expected(872, 0);
    put(expected, 4, 1, 2);     // one array
    put(expected, 6, 288, 2);
    put(expected, 8, 1, 2);     // one logical drive
    put(expected, 10, 256, 2);
    put(expected, 14, 40, 2);
    put(expected, 32, 896, 8);  // the array's size
    expected[40] = 2;
    put(expected, 42, 1, 2);    // vol0's array is 0: the free reference 1
    put(expected, 64, d, 2);    // command order: D, then C
    put(expected, 66, dSeq, 2);
    put(expected, 68, 24, 2);
    put(expected, 72, c, 2);
    put(expected, 74, cSeq, 2);
    put(expected, 76, 24, 2);
    expected[320] = 0;          // vol0 has target id 1: the free one is 0
    std::memcpy(&expected[324], "Fresh", 5);
    expected[352] = 1;          // RAID 1
    expected[355] = 7;          // the controller's strip code
    expected[356] = 2;
    expected[357] = 1;          // span depth
    expected[358] = 3;          // optimal
    put(expected, 392, 896, 8); // blocks on each drive
    put(expected, 400, 1, 2);   // the span's array
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sentRecord[i], expected[i]) << "byte " << i;
}

TEST_F(RaidRecord, RaidTenAndSectorsOf4096Bytes)
{
    ASSERT_EQ(run("/c1 add vd r10 " + drives({2, 3, 4, 5}))["Command Status"]["Status"], "Success");
    EXPECT_EQ(sentRecord.at(352), 17); // RAID 1E
    EXPECT_EQ(sentRecord.at(356), 4);
    EXPECT_EQ(le(sentRecord, 392, 8), 896u);

    // 4096-byte sectors: a strip of 64 KiB is 16 of them (1019 -> 1008).
    ASSERT_EQ(run("/c1 add vd r1 " + drives({6, 7}))["Command Status"]["Status"], "Success");
    EXPECT_EQ(le(sentRecord, 32, 8), 1008u);
    EXPECT_EQ(le(sentRecord, 392, 8), 1008u);
}

TEST_F(RaidRecord, TheConfigurationIsTrustedOnlyWithinItsBytes)
{
    const std::string command = "/c1 add vd r1 " + drives({2, 3});
    const struct {
        const char* what;
        std::vector<std::uint8_t> answer;
        std::size_t reads;
    } untrusted[] = {
        {"above 64 KiB", configuration(64 * 1024 + 1, {}, {}), 1},
        {"three arrays in 872 bytes", configuration(872, {0, 1, 2}, {}), 1},
        {"records beyond the stated size", configuration(400, {0}, {1}), 1},
        // Read again at its size, which still cannot hold the records.
        {"records beyond the size read again", configuration(900, {0, 1}, {1, 2}), 2},
    };
    for (const auto& c : untrusted) {
        answers[{4, 0}] = c.answer;
        const Json doc = run(command);
        EXPECT_EQ(doc["Command Status"]["Description"], "Unable to read the configuration") << c.what;
        EXPECT_EQ(sent(4, 0), c.reads) << c.what;
        if (c.reads == 2) {
            EXPECT_EQ(kept(4, 0)[1].dataSize, 900u) << c.what;
        }
        EXPECT_EQ(sent(2, 0), 0u) << c.what;
        EXPECT_EQ(sent(4, 1), 0u) << c.what;
    }

    // References of 256 and above mark no array id; target ids are 8-bit.
    answers[{4, 0}] = configuration(32 + 2 * 288 + 256, {257, 0}, {0});
    ASSERT_EQ(run(command)["Command Status"]["Status"], "Success");
    EXPECT_EQ(le(sentRecord, 42, 2), 1u);
    EXPECT_EQ(le(sentRecord, 400, 2), 1u);
    EXPECT_EQ(sentRecord.at(320), 1);
}

TEST_F(RaidRecord, TheDeletionWalksStayWithinTheirRecords)
{
    // A map that claims 5000 entries, all of vol0 (target 1): 300 are read.
    std::vector<std::uint8_t> map(10804, 0);
    put(map, 0, 5000, 4);
    for (std::size_t e = 0; e < 300; ++e)
        put(map, 4 + 36 * e, 1, 4);
    answers[{1, 12}] = map;
    // Partition records that claim 100000 entries, none bootable.
    std::vector<std::uint8_t> partitions(14344, 0);
    put(partitions, 4, 100000, 4);
    answers[{0, 8}] = partitions;
    int code = 0;
    Json doc = run("/c1/v1 del", &code);
    EXPECT_EQ(code, 0) << doc.dump();
    EXPECT_EQ(sent(0, 8), 300u);
    EXPECT_EQ(sent(3, 3), 1u);
}

TEST_F(RaidRecord, TheLastPartitionTheRecordHoldsCounts)
{
    std::vector<std::uint8_t> map(10804, 0);
    put(map, 0, 1, 4);
    put(map, 4, 1, 4);
    answers[{1, 12}] = map;
    std::vector<std::uint8_t> partitions(14344, 0);
    put(partitions, 4, 1000, 4);
    partitions.at(8 + 112 * 127) = 1; // entry 127, the last of the record
    answers[{0, 8}] = partitions;
    int code = 0;
    const Json doc = run("/c1/v1 del", &code);
    EXPECT_EQ(code, 255) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "VD has OS/FS, use 'force' option");
    EXPECT_EQ(sent(3, 3), 0u);
}

TEST_F(RaidRecord, AVolumeListThatClaimsTooMuch)
{
    std::vector<std::uint8_t> list(4104, 0);
    put(list, 0, 100000, 4);
    answers[{1, 13}] = list;
    int code = 0;
    const Json doc = run("/c1/v5 show", &code);
    EXPECT_EQ(code, 255) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Description"], "No VD found!");
    EXPECT_EQ(sent(3, 0), 0u);
}

TEST_F(RaidRecord, AVolumeThatCannotBeReadIsLeftOut)
{
    // Add a second volume, then refuse the record of the last one.
    ASSERT_EQ(run("/c1 add vd r1 " + drives({2, 3}))["Command Status"]["Status"], "Success");
    const std::vector<std::uint8_t> ids = targets();
    ASSERT_EQ(ids.size(), 2u);
    refusals.push_back({3, 0, ids[1], 0x8019});
    int code = 0;
    Json doc = run("/c1/vall show", &code);
    EXPECT_EQ(code, 0x8019) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    ASSERT_EQ(doc["Response Data"]["Virtual Drives"].size(), 1u);
    EXPECT_EQ(doc["Response Data"]["Virtual Drives"][0]["Name"], "vol0");
    // Its check is not tried (no row), its deletion fails with a row.
    for (const auto& [command, rows] : {std::pair<const char*, std::size_t>{"/c1/vall start cc", 1},
                                        {"/c1/vall del force", 2}}) {
        doc = run(command, &code);
        EXPECT_EQ(code, 0x8019) << command << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Detailed Status"].size(), rows) << command;
    }
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][1]["ErrMsg"], "Failed to get VD information");
    EXPECT_EQ(targets().size(), 1u);
}

TEST_F(RaidRecord, AnUnreadableVolumeList)
{
    // The list's code is the command's, and nothing is asked of a volume.
    refusals.push_back({1, 13, 0, 0x8017});
    for (const char* command : {"/c1/vall show", "/c1/v1 del", "/c1/vall start cc", "/c1/v1 set bootdrive=on"}) {
        int code = 0;
        const Json doc = run(command, &code);
        EXPECT_EQ(code, 0x8017) << command;
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << command;
        EXPECT_EQ(doc["Command Status"]["Description"], "Failed to get VD information") << command;
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status")) << command;
        for (const HX_LIB_REQUEST& r : requests)
            EXPECT_NE(r.cmdType, 3) << command << " sent 3/" << static_cast<int>(r.cmd);
    }
    // The reports name the volume table and end with the list's code; no
    // table says there is no volume.
    for (const char* command : {"/c1 show", "/c1 show all"}) {
        int code = 0;
        Json doc = run(command, &code);
        EXPECT_EQ(code, 0x8017) << command;
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << command;
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32791, "ErrMsg": "Failed to get VD Info"}])"))
            << command;
        EXPECT_FALSE(doc["Response Data"].contains("VD LIST")) << command;
        EXPECT_FALSE(doc["Response Data"].contains("Virtual Drives")) << command;
    }
    int code = 0;
    const Json doc = run("/c1 delete config", &code);
    EXPECT_EQ(code, 0x8017);
    EXPECT_EQ(doc["Command Status"]["Description"], "Configuration clear failed");
    // A volume record that cannot be read fails the table with its code;
    // the table keeps the volumes that could be read.
    refusals.clear();
    const std::uint8_t first = targets().at(0);
    refusals.push_back({3, 0, first, 0x8019});
    for (const char* command : {"/c1 show", "/c1 show all"}) {
        Json report = run(command, &code);
        EXPECT_EQ(code, 0x8019) << command;
        EXPECT_EQ(report["Command Status"]["Detailed Status"],
                  Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32793, "ErrMsg": "Failed to get VD Info"}])"))
            << command;
        EXPECT_FALSE(report["Response Data"].contains("VD LIST")) << command;
    }
}

TEST_F(RaidRecord, TheBootVolumesPageRequestsByteByByte)
{
    HX_LD_INFO vol0{};
    ASSERT_EQ(ITUtils::getLdInfo(16, ir3Id, 1, &vol0), 0);
    std::uint64_t wwid = 0;
    for (int i = 7; i >= 0; --i)
        wwid = wwid << 8 | std::stoul(std::string(vol0.wwid + 2 * i, 2), nullptr, 16);
    int code = 0;
    const Json doc = run("/c1/v1 set bootdrive=on", &code);
    ASSERT_EQ(code, 0) << doc.dump();
    ASSERT_EQ(sent(6, 3), 2u);
    for (const HX_LIB_REQUEST& r : kept(6, 3)) {
        EXPECT_EQ(r.dataSize, 36u);
        EXPECT_EQ(r.cmdParam_1b[0], 1);
        EXPECT_EQ(r.ctrlId, ir3Id);
    }
    ASSERT_EQ(sentDcmds.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        const auto& [in, page] = sentDcmds[n];
        EXPECT_EQ(in.dataTransferLength, 143u);
        EXPECT_EQ(in.opcode, 0x07040000u);
        EXPECT_EQ(in.mbox[4], 3); // record byte 12
        ASSERT_EQ(page.size(), 143u);
        std::vector<std::uint8_t> head(31, 0);
        head[0] = n == 0 ? 1 : 4; // read current, then write NVRAM
        head[1] = 1;
        head[21] = 112;
        head[22] = 2;
        head[23] = 2;
        EXPECT_EQ(std::vector<std::uint8_t>(page.begin(), page.begin() + 31), head) << n;
    }
    // The read carries no page; the write the volume's WWID in form 5.
    EXPECT_EQ(std::vector<std::uint8_t>(sentDcmds[0].second.begin() + 31, sentDcmds[0].second.end()),
              std::vector<std::uint8_t>(112, 0));
    const std::vector<std::uint8_t>& written = sentDcmds[1].second;
    EXPECT_EQ(written[31 + 28], 5);
    EXPECT_EQ(le(written, 31 + 32, 8), wwid);
}

TEST_F(RaidRecord, AVolumesDriveListThatCannotBeReadFailsItsDetail)
{
    const std::uint8_t vol0 = targets().at(0);
    const std::string name = "/c1/v" + std::to_string(vol0);
    int code = 0;
    Json doc = run(name + " show all", &code);
    ASSERT_EQ(code, 0) << doc.dump();
    ASSERT_TRUE(doc["Response Data"].contains("PDs for VD " + std::to_string(vol0))) << doc.dump();
    // No drive list is no volume without drives: its row fails with the
    // list's code, which is the command's.
    refusals.push_back({3, 11, vol0, 0x8019});
    doc = run(name + " show all", &code);
    EXPECT_EQ(code, 0x8019) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Drive": ")" + name + R"(", "Status": "Failure", "ErrCd": 32793, "ErrMsg": "-"}])"))
        << doc.dump();
    EXPECT_FALSE(doc["Response Data"].contains("PDs for VD " + std::to_string(vol0))) << doc.dump();
    EXPECT_TRUE(doc["Response Data"].contains("VD" + std::to_string(vol0) + " Properties")) << doc.dump();
}

// BIOS page 2 names a SAS address no drive has: only the volumes can say
// whether one of them is the boot device.
class RaidBootByAddress : public RaidRecord {
protected:
    Json machine() const override
    {
        Json m = recordMachine();
        m["hbas"][1]["configPages"].push_back(Json::parse(R"({"type": 2, "number": 2, "set": [
            {"offset": 28, "width": 1, "value": 5}, {"offset": 32, "width": 8, "value": "0x5000c5a0ffffff01"}]})"));
        return m;
    }
};

TEST_F(RaidBootByAddress, VolumesThatCannotBeReadLeaveTheBootDeviceUnknown)
{
    // Read: no volume is it.
    int code = 0;
    Json doc = run("/c1 show", &code);
    ASSERT_EQ(code, 0) << doc.dump();
    EXPECT_EQ(doc["Response Data"]["Requested Boot Drive"], "Not Set");
    doc = run("/c1 show bootdrive", &code);
    ASSERT_EQ(code, 0) << doc.dump();
    EXPECT_EQ(doc["Response Data"]["Controller Properties"][0]["Value"], "No Boot Drive");

    // The list or a volume's record refused: the boot device is neither
    // "Not Set" nor "No Boot Drive", and the refusal's code is the command's.
    const std::uint8_t vol0 = targets().at(0);
    for (const Refusal& refusal : {Refusal{1, 13, 0, 0x8017}, Refusal{3, 0, vol0, 0x8019}}) {
        refusals = {refusal};
        SCOPED_TRACE(refusal.type);
        doc = run("/c1 show bootdrive", &code);
        EXPECT_EQ(code, static_cast<int>(refusal.result)) << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        const Json row = {{"Ctrl", 1}, {"Status", "Failed"}, {"ErrCd", refusal.result},
                          {"ErrMsg", "Failed to get boot device"}};
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({row})) << doc.dump();
        doc = run("/c1 show", &code);
        EXPECT_EQ(code, static_cast<int>(refusal.result)) << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_FALSE(doc["Response Data"].contains("Requested Boot Drive")) << doc.dump();
        EXPECT_TRUE(doc["Response Data"].contains("PD LIST"));
    }
}

TEST_F(RaidRecord, ABootVolumeWithoutItsWwidWritesNothing)
{
    // The volume record as the library might answer it: the WWID text
    // short, long, unterminated or not hexadecimal.
    const std::vector<std::string> texts = {"", "0100f00010005c6", "0100f00010005c6f0", "0100f00010005c6g",
                                            std::string(64, 'a')};
    for (const std::string& wwid : texts) {
        std::vector<std::uint8_t> record(384, 0);
        record[0] = 1;
        std::memcpy(&record[304], wwid.data(), std::min<std::size_t>(wwid.size(), 64));
        answers[{3, 0}] = record;
        int code = 0;
        const Json doc = run("/c1/v1 set bootdrive=on", &code);
        EXPECT_EQ(code, 255) << wwid << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "Set Boot VD failed") << wwid;
        // The page is read, never written.
        ASSERT_EQ(sentDcmds.size(), 1u) << wwid;
        EXPECT_EQ(sentDcmds[0].second.at(0), 1) << wwid;
    }
}

TEST_F(RaidRecord, RefusedLevelsAndNamesSendNoRecord)
{
    for (const std::string& options : {std::string("r00"), std::string("r5"), std::string("r1 name=ABCDEFGHIJKLMNOP")}) {
        int code = 0;
        const Json doc = run("/c1 add vd " + options + " " + drives({2, 3}), &code);
        EXPECT_EQ(code, 255) << options;
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << options;
        EXPECT_EQ(sent(4, 0), 0u) << options;
        EXPECT_EQ(sent(4, 1), 0u) << options;
    }
}

TEST_F(RaidRecord, TheDriveAndVolumeRequestsCarryTheirSequenceNumbers)
{
    sequenceNumber = 0x1234;
    const auto [c, cSeq] = disk(2);
    ASSERT_EQ(cSeq, 0x1234);
    int code = 0;
    run("/c1/e" + std::to_string(enclosure) + "/s2 add hotsparedrive", &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(sent(2, 10), 1u);
    EXPECT_EQ(kept(2, 10)[0].deviceId, c);
    EXPECT_EQ(kept(2, 10)[0].targetId, cSeq); // the record's byte 10
    run("/c1/e" + std::to_string(enclosure) + "/s2 delete hotsparedrive", &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(sent(2, 13), 1u);
    EXPECT_EQ(kept(2, 13)[0].deviceId, c);

    for (const auto& [command, type, request] : {std::tuple<const char*, int, int>{"/c1/v1 start cc", 3, 6},
                                                {"/c1/v1 stop cc", 3, 7},
                                                {"/c1/v1 del", 3, 3}}) {
        run(command, &code);
        EXPECT_EQ(code, 0) << command;
        ASSERT_EQ(sent(type, request), 1u) << command;
        EXPECT_EQ(kept(type, request)[0].targetId, 1) << command;
        EXPECT_EQ(kept(type, request)[0].deviceId, 0x1234) << command; // byte 8
    }
}

// A controller information record that cannot be read says nothing of the
// controller's volumes: every integrated-RAID command ends there with the
// library's code, not "Unsupported command", and sends nothing after it.
TEST_F(RaidRecord, AControllerRecordThatCannotBeReadIsTheCommandsFailure)
{
    const std::string e = "/c1/e" + std::to_string((disk(6), enclosure));
    const std::string vdDrives = drives({2, 3});
    refusals.push_back({1, 0, 0, 0x8017});
    for (const std::string& command :
         {std::string("/c1/vall show"), std::string("/c1/v1 show all"), std::string("/c1/vall start cc"),
          std::string("/c1/v1 stop cc"), std::string("/c1/v1 del"), std::string("/c1 delete config"),
          std::string("/c1/fall show"), e + "/s6 add hotsparedrive", e + "/s6 delete hotsparedrive",
          e + "/s0 set offline", e + "/s0 set online", "/c1 add vd r1 " + vdDrives}) {
        SCOPED_TRACE(command);
        int code = 0;
        const Json doc = run(command, &code);
        EXPECT_EQ(code, 0x8017) << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "Failed to get controller information.");
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status")) << doc.dump();
        EXPECT_FALSE(doc.contains("Response Data")) << doc.dump();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(std::make_pair(static_cast<int>(requests.back().cmdType), static_cast<int>(requests.back().cmd)),
                  std::make_pair(1, 0));
    }
    // Nor does it say whether the controller has temperature sensors.
    int code = 0;
    const Json doc = run("/c1 show temperature", &code);
    EXPECT_EQ(code, 0x8017) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32791,
                               "ErrMsg": "Failed to get controller information."}])"))
        << doc.dump();
}

// show all: the record its security sections test (the one read between
// the boot section's properties and the capabilities) cannot be read: no
// "Security Protocol properties" member ("None" would say the controller
// has none), that read's row and code; the report goes on. The first
// failed section's code and row are the report's, whatever fails later.
TEST_F(RaidRecord, ShowAllEndsWithItsFirstFailedSection)
{
    int code = 0;
    Json doc = run("/c1 show all", &code);
    ASSERT_EQ(code, 0) << doc.dump();
    ASSERT_EQ(doc["Response Data"]["Security Protocol properties"], Json::parse(R"({"Security Protocol": "None"})"));
    int position = -1, infos = 0;
    bool properties = false;
    for (const HX_LIB_REQUEST& r : requests) {
        properties = properties || (r.cmdType == 1 && r.cmd == 1);
        if (r.cmdType == 1 && r.cmd == 0) {
            if (properties && position < 0)
                position = infos;
            ++infos;
        }
    }
    ASSERT_GT(position, 0);
    refusals.push_back({1, 0, 0, 0x8017, -1, position, 1});
    doc = run("/c1 show all", &code);
    EXPECT_EQ(code, 0x8017) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32791, "ErrMsg": "Failed to get HxCtrlInfo"}])"))
        << doc.dump();
    EXPECT_FALSE(doc["Response Data"].contains("Security Protocol properties")) << doc.dump();
    for (const char* section : {"Boot", "Capabilities", "VD LIST", "Physical Device Information"})
        EXPECT_TRUE(doc["Response Data"].contains(section)) << section;

    // The driver version (the second section) and then the volume list
    // refused: the first one's code and row.
    refusals = {{1, 19, 0, 0x8017}, {1, 13, 0, 0x8019}};
    doc = run("/c1 show all", &code);
    EXPECT_EQ(code, 0x8017) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32791, "ErrMsg": "Failed to get Version Info"}])"))
        << doc.dump();
    EXPECT_FALSE(doc["Response Data"].contains("VD LIST")) << doc.dump();
    EXPECT_TRUE(doc["Response Data"].contains("Physical Device Information"));

    // The summary alike: the drive list and then the volume list refused.
    refusals = {{1, 4, 0, 0x8017}, {1, 13, 0, 0x8019}};
    doc = run("/c1 show", &code);
    EXPECT_EQ(code, 0x8017) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 1, "Status": "Failed", "ErrCd": 32791, "ErrMsg": "Failed to get PD Info"}])"))
        << doc.dump();
}

// The IT HBA's two enclosure devices each managing an enclosure of its own
// (SES through the IOC).
class RaidEnclosures : public RaidRecord {
protected:
    Json machine() const override
    {
        Json m = recordMachine();
        Json& h = m["hbas"][0];
        const Json ses = Json::parse(R"({"types": [{"type": 1, "count": 8}, {"type": 2, "count": 2},
                                                   {"type": 3, "count": 3}, {"type": 4, "count": 1}]})");
        h["enclosures"] = Json::array();
        for (const auto& [handle, sep] : {std::pair<int, std::uint64_t>{1, kBareEnclosure}, {2, kSerialEnclosure}})
            h["enclosures"].push_back({{"handle", handle}, {"logicalId", sasText(0x5000c500000000e0 + handle)},
                                       {"managementType", 1}, {"numSlots", 8}, {"sep", sasText(sep)}, {"ses", ses}});
        for (Json& d : h["sasDevices"])
            if (d["sasAddress"] == sasText(kSerialEnclosure))
                d["enclosure"] = 2;
        return m;
    }
};

// An enclosure whose own drive-information record (2/0 for its device id)
// cannot be read when its row is made: no row with "-" for its identity,
// but a row of its own with the read's code, which is the command's; the
// enclosures read keep their rows. The first read of the record (the
// enclosure list's, folding partners) answers.
TEST_F(RaidEnclosures, AnEnclosureWhoseRecordCannotBeReadIsARowWithItsCode)
{
    int code = 0;
    Json doc = run("/c0/eall show", &code, true);
    ASSERT_EQ(code, 0) << doc.dump();
    const Json rows = doc["Response Data"]["Properties"];
    ASSERT_EQ(rows.size(), 2u) << doc.dump();
    const int failing = rows[0]["EID"];
    const int other = rows[1]["EID"];
    ASSERT_NE(rows[0]["ProdID"], "-");
    const Json row = {{"Ctrl", 0}, {"EID", failing}, {"Status", "Failed"}, {"ErrCd", 0x8019},
                      {"ErrMsg", "Failed to get Enclosure Physical drive Information"}};
    const std::string named = "/c0/e" + std::to_string(failing);
    for (const std::string& command : {std::string("/c0/eall show"), named + " show", named + " show all"}) {
        SCOPED_TRACE(command);
        refusals = {{2, 0, 0, 0x8019, failing, 1, 1}};
        doc = run(command, &code, true);
        EXPECT_EQ(code, 0x8019) << doc.dump();
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({row})) << doc.dump();
        const Json data = doc.value("Response Data", Json::object());
        EXPECT_FALSE(data.contains("Enclosure " + named + " ")) << doc.dump();
        if (command == "/c0/eall show") {
            ASSERT_EQ(data.value("Properties", Json::array()).size(), 1u) << doc.dump();
            EXPECT_EQ(data["Properties"][0]["EID"], other);
        } else {
            EXPECT_FALSE(data.contains("Properties")) << doc.dump();
        }
        // Nothing more is asked of that enclosure: the list's read and the
        // refused one.
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const HX_LIB_REQUEST& r) { return r.cmdType == 2 && r.deviceId == failing; }),
                  2);
    }
    // show all: the enclosure table fails with the read's code, the other
    // enclosure keeps its row.
    doc = run("/c0 show all", &code, true);
    ASSERT_EQ(code, 0) << doc.dump();
    ASSERT_EQ(doc["Response Data"]["Enclosure Information"].size(), 2u);
    refusals = {{2, 0, 0, 0x8019, failing, 1, 1}};
    doc = run("/c0 show all", &code, true);
    EXPECT_EQ(code, 0x8019) << doc.dump();
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "ErrCd": 32793, "ErrMsg": "Failed to get Enclosure Info"}])"))
        << doc.dump();
    ASSERT_EQ(doc["Response Data"]["Enclosure Information"].size(), 1u) << doc.dump();
    EXPECT_EQ(doc["Response Data"]["Enclosure Information"][0]["EID"], other);
}

} // namespace raidrecord
} // namespace quovarn::hbatest
