// The per-controller caches: read sizes of the configuration record, what
// failed or inconsistent reads leave behind, the drive, LD and enclosure
// lists, and the spin-up request.

#include <gtest/gtest.h>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

// LDs 0 and 1 share array 0, split at block 500000, LD 2 fills array 1 and drive 4 is a spare. The
// legacy record is therefore 32 + 2 * 288 + 3 * 256 + 40 = 1416 bytes.
// InconsistentRecordsFailCleanly computes its patch offsets from these counts, so a change here
// moves them.
Json lds3Arrays2(bool extended)
{
    Json c = {
        {"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln"),
                                drive(4, 4, "HSP")})},
        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0, 1}}},
                                {{"ref", 1}, {"blocksPerDrive", 1000000}, {"members", {2, 3}}}})},
        {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                              {"spans", Json::array({{{"startBlock", 0}, {"blocks", 500000}, {"arrayRef", 0}}})}},
                             {{"targetId", 1}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                              {"spans", Json::array({{{"startBlock", 500000}, {"blocks", 500000}, {"arrayRef", 0}}})}},
                             {{"targetId", 2}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                              {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 1}}})}}})},
        {"spares", Json::array({{{"deviceId", 4}, {"type", 0}}})},
    };
    // With both flags set an array record grows from 288 to 544 bytes, and the whole record from
    // 1416 to 1928, while the drives, arrays and LDs stay the same.
    if (extended)
        c["info"] = {{"adpOp4CtrlInfoExt", 1}, {"adpOp5KrArrayExt", 1}};
    return machineWith(c);
}

// A machine without arrays or LDs whose drives are all hot spares, the device id equal to the
// slot. With 0 the drive and spare lists are empty, which leaves the enclosure as the one device.
Json sparesOnly(int spares)
{
    Json drives = Json::array();
    Json list = Json::array();
    for (int i = 0; i < spares; ++i) {
        drives.push_back(drive(i, i, "HSP"));
        list.push_back({{"deviceId", i}, {"type", 0}});
    }
    return machineWith({{"drives", drives}, {"spares", list}});
}

struct ReadSizeCase {
    const char* name;
    Json machine;
    std::vector<unsigned> lengths; // of the 0x04010000 requests, in order
};

TEST(CvfDataConfig, ReadSizesFollowTheProbe)
{
    // The 872-byte probe has room for a header, one array record of the larger layout, one LD and
    // one spare: 32 + 544 + 256 + 40. It is enough when there is no LD and at most one spare. With
    // three spares the second length still counts one array and one LD record, 32 + 288 + 256 +
    // 120 = 696, though the machine has neither.
    const std::vector<ReadSizeCase> cases = {
        {"no LD, one spare", sparesOnly(1), {872}},
        {"no LD, no spare", sparesOnly(0), {872}},
        {"no LD, three spares", sparesOnly(3), {872, 32 + 288 + 256 + 3 * 40}},
        {"two arrays, three LDs, one spare", lds3Arrays2(false), {872, 32 + 2 * 288 + 3 * 256 + 40}},
        {"extended arrays", lds3Arrays2(true), {872, 32 + 2 * 544 + 3 * 256 + 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(c.machine);
        CvfData* cache = CvfData::getInstance(sim.ctrl());
        uint8_t* record = nullptr;
        ASSERT_EQ(cache->getKrCfgData(&record, 0), 0);
        ASSERT_EQ(cache->getKrCfgData(&record, 0), 0); // cached: nothing more is sent
        std::vector<unsigned> lengths;
        for (const auto& line : sim.requests("0x04010000"))
            lengths.push_back(SimController::length(line));
        EXPECT_EQ(lengths, c.lengths);
        // The refresh flag reads it again.
        ASSERT_EQ(cache->getKrCfgData(&record, 1), 0);
        // A refresh starts over with the probe, so the count doubles: from 1 to 2 where the probe
        // was enough, from 2 to 4 otherwise.
        EXPECT_EQ(sim.count("0x04010000"), 2 * c.lengths.size());
        CvfData::releaseInstance(sim.ctrl());
    }
}

TEST(CvfDataConfig, LegacyAndExtendedArraysGiveTheSameModel)
{
    // One row per array: its reference, its size in thousands of blocks, then the device ids of
    // its members in list order. Index 0 is the legacy layout, index 1 the extended one.
    std::vector<std::vector<uint16_t>> models[2];
    for (int ext = 0; ext < 2; ++ext) {
        SimController sim(lds3Arrays2(ext == 1));
        RaidManager* rm = sim.manager();
        ASSERT_NE(rm, nullptr);
        ASSERT_EQ(rm->refresh(), 0);
        ArrayList<Array*>* arrays = nullptr;
        ASSERT_EQ(rm->getArrayList(&arrays), 0);
        for (uint16_t i = 0; i < arrays->getCount(); ++i) {
            std::vector<uint16_t> row;
            uint16_t ref = 0;
            uint64_t size = 0;
            ASSERT_EQ(arrays->get(i)->getArrayRef(&ref), 0);
            ASSERT_EQ(arrays->get(i)->getSize(&size), 0);
            row.push_back(ref);
            // 1000000 blocks do not fit a 16-bit element; divided by 1000 they become 1000.
            row.push_back(static_cast<uint16_t>(size / 1000));
            ArrayList<PhysicalDevice*>* pds = nullptr;
            ASSERT_EQ(arrays->get(i)->getPdList(&pds), 0);
            for (uint16_t k = 0; k < pds->getCount(); ++k) {
                uint16_t id = 0;
                pds->get(k)->getDeviceId(&id);
                row.push_back(id);
            }
            models[ext].push_back(row);
        }
    }
    EXPECT_EQ(models[0], models[1]);
    // Two models could be equal and still both be empty, so the content is pinned as well.
    EXPECT_EQ(models[0], (std::vector<std::vector<uint16_t>>{{0, 1000, 0, 1}, {1, 1000, 2, 3}}));
}

TEST(CvfDataConfig, FailedReadIsReportedNotAnEmptyConfiguration)
{
    for (int skip = 0; skip < 2; ++skip) {
        SCOPED_TRACE(skip == 0 ? "probe fails" : "second read fails");
        Json m = lds3Arrays2(false);
        // "skip" lets that many matching requests through and "times" ends the fault after one, so
        // 0 hits the probe, 1 hits the full read, and the retry below gets a good answer.
        m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x04010000"}, {"skip", skip}, {"times", 1}, {"status", 1}}});
        SimController sim(m);
        CvfData* cache = CvfData::getInstance(sim.ctrl());
        uint8_t* record = nullptr;
        EXPECT_EQ(cache->getKrCfgData(&record, 0), 1);
        // Nothing was kept: the next read asks the firmware again and succeeds.
        ASSERT_EQ(cache->getKrCfgData(&record, 0), 0);
        EXPECT_EQ(reinterpret_cast<KrConfigHeader*>(record)->ldCount, 3);
        CvfData::releaseInstance(sim.ctrl());
    }
}

struct BadRecordCase {
    const char* name;
    Json faults;
};

TEST(CvfDataConfig, InconsistentRecordsFailCleanly)
{
    // Array records begin at 32, LD records at 32 + 2 * 288 = 608 and the spare at 608 + 3 * 256 =
    // 1376. With "skip" 1 the probe stays intact and the bad value first shows in the second
    // answer, which was sized for 1416 bytes; 50 arrays, for instance, would need 14400. The wrong
    // array record size is already in the probe.
    const std::vector<BadRecordCase> cases = {
        {"array count larger than the record",
         Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 4}, {"width", 2}, {"value", 50}}})}}})},
        {"LD count larger than the record",
         Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 8}, {"width", 2}, {"value", 400}}})}}})},
        {"drive count of an array above 32",
         Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 32 + 8}, {"width", 1}, {"value", 200}}})}}})},
        {"span depth above 8",
         Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 32 + 2 * 288 + 37}, {"width", 1}, {"value", 9}}})}}})},
        {"wrong array record size",
         Json::array({{{"opcode", "0x04010000"}, {"patch", Json::array({{{"offset", 6}, {"width", 2}, {"value", 544}}})}}})},
        {"spare array references above 16",
         Json::array({{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 32 + 2 * 288 + 3 * 256 + 7}, {"width", 1}, {"value", 40}}})}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = lds3Arrays2(false);
        // These faults have no "times", so the refresh below meets the same damage after the
        // direct read has failed.
        m["controllers"][0]["faults"] = c.faults;
        SimController sim(m);
        uint8_t* record = nullptr;
        EXPECT_EQ(CvfData::getInstance(sim.ctrl())->getKrCfgData(&record, 0), -1);
        RaidManager* rm = sim.manager();
        ASSERT_NE(rm, nullptr);
        EXPECT_NE(rm->refresh(), 0);
        ArrayList<VirtualDisk*>* vds = nullptr;
        EXPECT_EQ(rm->getVdList(&vds), -1);
    }
}

TEST(CvfDataConfig, SpareNamingAMissingArrayFailsTheSnapshot)
{
    Json m = lds3Arrays2(false);
    // The configuration has arrays 0 and 1, so one of the two references resolves and 9 does not;
    // a single dangling reference is enough to reject the whole snapshot.
    m["controllers"][0]["spares"] = Json::array({{{"deviceId", 4}, {"type", 1}, {"arrays", {0, 9}}}});
    SimController sim(m);
    RaidManager* rm = sim.manager();
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->refresh(), -1);
    RmCfg* cfg = nullptr;
    EXPECT_NE(rm->getRmCfg(&cfg), 0);
}

TEST(CvfDataLists, DriveListIsReadTwiceAndFailuresAreNotCached)
{
    {
        SimController sim(sparesOnly(0)); // the enclosure is the only device
        uint8_t* list = nullptr;
        ASSERT_EQ(CvfData::getInstance(sim.ctrl())->getKrPdList(&list), 0);
        auto reqs = sim.requests("0x02010000");
        ASSERT_EQ(reqs.size(), 2u);
        // The first request has room for the 8-byte header and one 24-byte entry. The enclosure
        // alone fills that, yet the second read is still sent, sized from the count: 8 + 1 * 24.
        EXPECT_EQ(SimController::length(reqs[0]), 32u);
        EXPECT_EQ(SimController::length(reqs[1]), 8u + 24u);
        CvfData::releaseInstance(sim.ctrl());
    }
    {
        Json m = sparesOnly(2);
        m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x02010000"}, {"skip", 1}, {"times", 1}, {"status", 3}}});
        SimController sim(m);
        CvfData* cache = CvfData::getInstance(sim.ctrl());
        uint8_t* list = nullptr;
        EXPECT_EQ(cache->getKrPdList(&list), 3);
        ASSERT_EQ(cache->getKrPdList(&list), 0);
        EXPECT_EQ(le32(list + 4), 3u); // two drives and the enclosure
        CvfData::releaseInstance(sim.ctrl());
    }
    {
        // The list grows between the probe and the read: not all entries were read.
        Json m = sparesOnly(2);
        // The probe reports 3 devices, so 8 + 3 * 24 = 80 bytes are read. The patched count of 9
        // would need 224, and a caller looping up to it would run past the buffer.
        m["controllers"][0]["faults"] =
            Json::array({{{"opcode", "0x02010000"}, {"skip", 1}, {"times", 1},
                          {"patch", Json::array({{{"offset", 4}, {"width", 4}, {"value", 9}}})}}});
        SimController sim(m);
        uint8_t* list = nullptr;
        EXPECT_EQ(CvfData::getInstance(sim.ctrl())->getKrPdList(&list), -1);
        CvfData::releaseInstance(sim.ctrl());
    }
}

TEST(CvfDataLists, LdListFailuresAreNotCached)
{
    Json m = lds3Arrays2(false);
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x03010000"}, {"times", 1}, {"status", 0x0C}}});
    SimController sim(m);
    CvfData* cache = CvfData::getInstance(sim.ctrl());
    uint8_t* list = nullptr;
    EXPECT_EQ(cache->getKrLdList(&list), 0x0C);
    ASSERT_EQ(cache->getKrLdList(&list), 0);
    EXPECT_EQ(le32(list), 3u);
    // Request 0 is the one that failed, so request 1 is the first of the retry, and it asks for
    // the full length at once instead of probing. The count is at offset 0 here, not at 4 as in
    // the drive list.
    EXPECT_EQ(SimController::length(sim.requests("0x03010000").at(1)), 4104u);
    CvfData::releaseInstance(sim.ctrl());

    Json bad = lds3Arrays2(false);
    bad["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x03010000"}, {"patch", Json::array({{{"offset", 0}, {"width", 4}, {"value", 300}}})}}});
    SimController sim2(bad);
    EXPECT_EQ(CvfData::getInstance(sim2.ctrl())->getKrLdList(&list), -1);
    CvfData::releaseInstance(sim2.ctrl());
}

TEST(CvfDataSpinUp, SendsTheDriveListAndPausesThroughTheOsLayer)
{
    Json m = sparesOnly(3);
    for (auto& d : m["controllers"][0]["drives"])
        d["powerState"] = 1;
    SimController sim(m);
    const uint16_t ids[3] = {0, 1, 2};
    uint32_t count = 0;
    // The pause is measured on the simulator's clock; a sleep that went round the OS layer would
    // not show up as the 5 expected below.
    const int64_t before = sim::Simulator::instance().now();
    ASSERT_EQ(CvfData::getInstance(sim.ctrl())->SpinUpPds(3, ids, &count), 0);
    EXPECT_EQ(sim::Simulator::instance().now() - before, 5);
    EXPECT_EQ(count, 3u);
    auto reqs = sim.requests("0x020D0200");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(SimController::length(reqs[0]), 16u);
    for (const auto& d : sim.model().drives)
        EXPECT_EQ(d.powerState, 0);
    // An empty list succeeds without a request: the total stays at the 1 sent by the call above.
    EXPECT_EQ(CvfData::getInstance(sim.ctrl())->SpinUpPds(0, ids, &count), 0);
    EXPECT_EQ(sim.count("0x020D0200"), 1u);
    CvfData::releaseInstance(sim.ctrl());
}

TEST(CvfDataEnclosures, ExtendedListEntryLengthsAreChecked)
{
    // The count is at offset 4 and the entries start at 8, each beginning with its own 4-byte
    // length. The first has length 8 and ends at 16, the second has length 4 and ends at 20,
    // exactly the end of the buffer.
    const uint8_t good[] = {0, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 4, 0, 0, 0};
    EXPECT_EQ(checkExtEnclList(good, sizeof good), 0);
    // A length of 0 would leave a walk over the entries standing on the same one.
    const uint8_t zero[] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_EQ(checkExtEnclList(zero, sizeof zero), -1);
    const uint8_t past[] = {0, 0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 0};
    EXPECT_EQ(checkExtEnclList(past, sizeof past), -1);
    // Two entries of 4 bytes fill the 16 bytes, so the third one counted would start at the end of
    // the buffer.
    const uint8_t tooMany[] = {0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(checkExtEnclList(tooMany, sizeof tooMany), -1);

    Json m = sparesOnly(1);
    SimController sim(m);
    RaidManager* rm = sim.manager();
    uint8_t* list = nullptr;
    ASSERT_EQ(rm->getKrExtEnclList(&list), 0);
    EXPECT_EQ(le32(list + 4), 1u);
    EXPECT_EQ(le16(list + 8 + 6), 252);
    delete[] list;
    auto reqs = sim.requests("0x09010000");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(SimController::length(reqs[0]), 40u);
    EXPECT_EQ(SimController::mbox(reqs[0]).substr(0, 2), "01");

    Json z = sparesOnly(1);
    z["controllers"][0]["faults"] =
        Json::array({{{"opcode", "0x09010000"}, {"skip", 1}, {"times", 1}, {"patch", Json::array({{{"offset", 8}, {"width", 4}, {"value", 0}}})}}});
    SimController sim2(z);
    list = nullptr;
    EXPECT_EQ(sim2.manager()->getKrExtEnclList(&list), -1);
    EXPECT_EQ(list, nullptr);

    // The legacy call fills a buffer of the caller's, with the count at offset 0 and the first
    // device id at 8. It still works on the controller whose extended list was just refused.
    uint8_t legacy[4616];
    ASSERT_EQ(sim2.manager()->getEnclListInfo(legacy), 0);
    EXPECT_EQ(le32(legacy), 1u);
    EXPECT_EQ(le16(legacy + 8), 252);
}

} // namespace
} // namespace quovarn::testing
