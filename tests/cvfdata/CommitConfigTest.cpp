// A new virtual drive committed to the simulated firmware: the record the
// builders lay out (checked byte by byte against the layout the firmware
// reads), the write and its refusals, the next refresh, and spin-up.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using Spans = std::vector<std::vector<int>>;

constexpr uint64_t kBlocks = 2097152; // 1 GiB: whole stripes and whole coercion units

// n unconfigured SAS drives of kBlocks blocks in slots 0..n-1, ids from first.
Json ugood(int n, int first = 0)
{
    Json d = Json::array();
    for (int i = 0; i < n; ++i)
        d.push_back(drive(first + i, first + i, "UGood", "SAS", "HDD", kBlocks));
    return d;
}

RmDataCvf* commitRmData(SimController& sim) { return static_cast<RmDataCvf*>(sim.manager()->getRmData()); }

// A fresh-drive VD with the given level and spans (drive ids), stripe code 7,
// read policy 1, write back, cached I/O; the span lists live in the holder.
struct FreshVd {
    std::unique_ptr<UnCfgdVdOnFreshPd> vd;
    SpanPdLists spans{4};
    std::vector<std::unique_ptr<ArrayList<PhysicalDevice*>>> lists;
    ~FreshVd()
    {
        if (vd != nullptr) {
            VdIdCvf* id = nullptr;
            vd->getVdId(&id);
            delete id;
        }
    }
};

void makeFresh(SimController& sim, FreshVd& f, uint8_t level, const Spans& spans)
{
    f.vd.reset(new UnCfgdVdOnFreshPd(sim.ctrl(), 7, 0, 0, 1, 0, 0));
    ArrayList<PhysicalDevice*>* candidates = nullptr;
    ASSERT_EQ(f.vd->getConfigurablePdList(&candidates), 0);
    f.vd->setRaidLevel(level);
    f.vd->setPdPerSpan(static_cast<uint8_t>(spans[0].size()));
    for (const auto& ids : spans) {
        f.lists.emplace_back(new ArrayList<PhysicalDevice*>(4));
        for (int id : ids) {
            PhysicalDevice* pd = sim.manager()->getPd(uint16_t(id));
            ASSERT_NE(pd, nullptr) << id;
            f.lists.back()->add(pd);
        }
        f.spans.add(f.lists.back().get());
    }
    *f.vd->getSpanPdLists() = &f.spans;
}

const KrConfigHeader* header(const uint8_t* r) { return reinterpret_cast<const KrConfigHeader*>(r); }
const KrArrayRecord* arrayAt(const uint8_t* r, int i)
{
    return reinterpret_cast<const KrArrayRecord*>(r + 32 + 288 * i);
}
const KrLdRecord* ldOf(const uint8_t* r) { return reinterpret_cast<const KrLdRecord*>(r + 32 + 288 * header(r)->arrayCount); }

Json existingRaid1(int ref, int target)
{
    return Json{{"targetId", target},
                {"raidLevel", 1},
                {"drivesPerSpan", 2},
                {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", ref}}})}};
}

struct RecordCase {
    const char* name;
    uint8_t level;
    Spans spans;
    bool full;          // R = the maximum, else R = 1000000
    uint8_t prl, rlq, perSpan;
    uint64_t blocks;    // blocks per drive of every span
};

TEST(CommitRecordFresh, LevelsSpansAndBlocksPerDrive)
{
    // 1 GiB drives, stripe code 7 (128 blocks): the whole drive is
    // whole stripes. Enhanced RAID 1 is off.
    const RecordCase cases[] = {
        {"raid0", 0, {{0, 1}}, true, 0, 0, 2, kBlocks},
        {"raid0 partial", 0, {{0, 1}}, false, 0, 0, 2, 500000},
        {"raid1", 1, {{0, 1}}, true, 1, 0, 2, kBlocks},
        {"raid5", 5, {{0, 1, 2}}, true, 5, 3, 3, kBlocks},
        {"raid5 partial", 5, {{0, 1, 2}}, false, 5, 3, 3, 500000},
        {"raid6", 6, {{0, 1, 2, 3}}, true, 6, 3, 4, kBlocks},
        {"raid10", 32, {{0, 1}, {2, 3}}, true, 1, 0, 2, kBlocks},
        {"raid10 four per span", 32, {{0, 1, 2, 3}, {4, 5, 6, 7}}, true, 17, 0, 4, kBlocks},
        {"raid50", 33, {{0, 1, 2}, {3, 4, 5}}, true, 5, 3, 3, kBlocks},
        {"raid50 partial", 33, {{0, 1, 2}, {3, 4, 5}}, false, 5, 3, 3, 250000},
        {"raid00 partial", 36, {{0, 1}, {2, 3}}, false, 0, 0, 2, 250000},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"drives", ugood(8)}, {"info", {{"adpOp2UnevenSpans", 0}}}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        FreshVd f;
        makeFresh(sim, f, c.level, c.spans);
        uint64_t max = 0;
        ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
        f.vd->setSize(c.full ? max : 1000000);
        uint8_t* rec = nullptr;
        ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), 0);
        std::unique_ptr<uint8_t[]> owned(rec);
        const size_t a = c.spans.size();
        EXPECT_EQ(header(rec)->size, 32 + 288 * a + 256);
        EXPECT_EQ(header(rec)->arrayCount, a);
        EXPECT_EQ(header(rec)->arrayRecordSize, 288);
        EXPECT_EQ(header(rec)->ldCount, 1);
        EXPECT_EQ(header(rec)->ldRecordSize, 256);
        EXPECT_EQ(header(rec)->spareCount, 0);
        EXPECT_EQ(header(rec)->spareRecordSize, 40);
        for (size_t i = 0; i < a; ++i) {
            const KrArrayRecord* ar = arrayAt(rec, int(i));
            EXPECT_EQ(ar->arrayRef, i);
            EXPECT_EQ(ar->numDrives, c.spans[i].size());
            EXPECT_EQ(ar->size, kBlocks);
            for (size_t k = 0; k < c.spans[i].size(); ++k) {
                EXPECT_EQ(ar->pd[k].deviceId, c.spans[i][k]);
                EXPECT_EQ(ar->pd[k].seqNum, 1);
                EXPECT_EQ(ar->pd[k].fwState, 24);
            }
        }
        const KrLdRecord* ld = ldOf(rec);
        EXPECT_EQ(ld->targetId, 0);
        EXPECT_EQ(ld->seqNum, 0);
        EXPECT_EQ(ld->primaryRaidLevel, c.prl);
        EXPECT_EQ(ld->raidLevelQualifier, c.rlq);
        EXPECT_EQ(ld->secondaryRaidLevel, 0);
        EXPECT_EQ(ld->numDrivesPerSpan, c.perSpan);
        EXPECT_EQ(ld->spanDepth, a);
        EXPECT_EQ(ld->state, 3);
        EXPECT_EQ(ld->stripeSize, 7);
        for (size_t k = 0; k < a; ++k) {
            EXPECT_EQ(ld->span[k].startBlock, 0u);
            EXPECT_EQ(ld->span[k].numBlocks, c.blocks) << k;
            EXPECT_EQ(ld->span[k].arrayRef, k);
        }
        VdIdCvf* id = nullptr;
        ASSERT_EQ(f.vd->getVdId(&id), 0);
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->getFullTargetId(), 0);
    }
}

TEST(CommitRecordFresh, EnhancedRaid1OnFourDrivesIsLevel17AndOnTwoLevel1)
{
    for (int n : {2, 4}) {
        SimController sim(machineWith({{"drives", ugood(4)}, {"info", {{"adpOp2UnevenSpans", 1}}}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        FreshVd f;
        makeFresh(sim, f, 1, {n == 2 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 3}});
        uint64_t max = 0;
        ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
        EXPECT_EQ(max, kBlocks * n / 2);
        f.vd->setSize(max);
        uint8_t* rec = nullptr;
        ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), 0);
        std::unique_ptr<uint8_t[]> owned(rec);
        EXPECT_EQ(ldOf(rec)->primaryRaidLevel, n == 4 ? 17 : 1) << n;
        EXPECT_EQ(ldOf(rec)->numDrivesPerSpan, n);
        EXPECT_EQ(ldOf(rec)->span[0].numBlocks, kBlocks);
    }
}

TEST(CommitRecordFresh, CacheByteWithAndWithoutCacheMemory)
{
    struct Case {
        uint8_t read, write, io, badBbu;
        bool memory;
        uint8_t expected;
    } cases[] = {
        {1, 0, 0, 0, true, 0x6D}, {1, 0, 0, 0, false, 0x0C}, {0, 1, 1, 0, true, 0x04},
        {2, 3, 1, 0, true, 0x11}, {2, 3, 1, 0, false, 0x11}, {2, 0, 1, 1, true, 0x11},
        {2, 0, 1, 1, false, 0x00},
    };
    for (const Case& c : cases) {
        SimController sim(machineWith({{"drives", ugood(2)}, {"info", {{"hwMemoryPresent", c.memory ? 1 : 0}}}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        UnCfgdVdOnFreshPd vd(sim.ctrl(), 7, c.io, c.write, c.read, c.badBbu, 0);
        sim.clearTrace();
        uint8_t b = 0xEE;
        ASSERT_EQ(commitRmData(sim)->getCachePolicy(&vd, &b), 0);
        EXPECT_EQ(b, c.expected) << int(c.read) << int(c.write) << int(c.io) << int(c.badBbu) << c.memory;
        // A fresh read of the controller information each time.
        EXPECT_EQ(sim.count("0x01010000"), 1u);
    }
}

TEST(CommitFresh, Raid50NextToTwoArraysUsesReferencesTwoAndThreeAndTheRefreshShowsIt)
{
    Json drives = Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln"), drive(2, 2, "Onln"), drive(3, 3, "Onln")});
    for (const auto& d : ugood(6, 4))
        drives.push_back(d);
    SimController sim(machineWith(
        {{"drives", drives},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0, 1}}},
                                 {{"ref", 1}, {"blocksPerDrive", 1000000}, {"members", {2, 3}}}})},
         {"lds", Json::array({existingRaid1(0, 0), existingRaid1(1, 1)})}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 33, {{4, 5, 6}, {7, 8, 9}});
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    EXPECT_EQ(max, 4 * kBlocks);
    f.vd->setSize(max);
    f.vd->setName("data50");
    uint8_t* rec = nullptr;
    ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), 0);
    {
        std::unique_ptr<uint8_t[]> owned(rec);
        EXPECT_EQ(arrayAt(rec, 0)->arrayRef, 2);
        EXPECT_EQ(arrayAt(rec, 1)->arrayRef, 3);
        EXPECT_EQ(ldOf(rec)->targetId, 2);
        EXPECT_EQ(ldOf(rec)->span[0].arrayRef, 2);
        EXPECT_EQ(ldOf(rec)->span[1].arrayRef, 3);
        EXPECT_EQ(ldOf(rec)->span[1].numBlocks, kBlocks);
    }
    VdIdCvf* first = nullptr;
    f.vd->getVdId(&first);
    delete first;
    sim.clearTrace();
    ASSERT_EQ(sim.manager()->commitConfig(f.vd.get()), 0);
    auto writes = sim.requests("0x04020000");
    ASSERT_EQ(writes.size(), 1u);
    // Byte 0 is the transport's for this opcode; byte 1 (reuse target id) is clear.
    EXPECT_EQ(SimController::mbox(writes[0]), "010000000000000000000000");
    EXPECT_EQ(SimController::length(writes[0]), 32u + 2 * 288 + 256);

    // The firmware's view: arrays appended densely, the LD with a new
    // sequence number, the members online with new sequence numbers.
    sim::Controller& m = sim.model();
    ASSERT_EQ(m.arrays.size(), 4u);
    ASSERT_EQ(m.lds.size(), 3u);
    const sim::LogicalDrive& ld = m.lds[2];
    EXPECT_EQ(ld.targetId, 2);
    EXPECT_NE(ld.sequence, 0);
    EXPECT_EQ(ld.name, "data50");
    EXPECT_EQ(ld.raidLevel, 5);
    EXPECT_EQ(ld.spans.size(), 2u);
    for (int id = 4; id < 10; ++id) {
        EXPECT_EQ(m.findDrive(uint16_t(id))->state, 0x18) << id;
        EXPECT_EQ(m.findDrive(uint16_t(id))->sequence, 2) << id;
    }

    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t count = 0;
    ASSERT_EQ(sim.manager()->getVdCount(&count), 0);
    EXPECT_EQ(count, 3);
    ArrayList<VirtualDisk*>* vds = nullptr;
    ASSERT_EQ(sim.manager()->getVdList(&vds), 0);
    ASSERT_EQ(vds->getCount(), 3);
    uint8_t prl = 0, depth = 0, state = 0;
    EXPECT_EQ(vds->get(2)->getPrl(&prl), 0);
    EXPECT_EQ(vds->get(2)->getSpanDepth(&depth), 0);
    EXPECT_EQ(vds->get(2)->getState(&state), 0);
    EXPECT_EQ(prl, 5);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(state, 3);
    uint16_t fw = 0;
    ASSERT_EQ(sim.manager()->getPd(uint16_t(7))->getFwState(&fw), 0);
    EXPECT_EQ(fw, 0x18);
}

TEST(CommitFresh, Raid5OfThreeThousandBlocksIsRoundedToWholeStripes)
{
    SimController sim(machineWith({{"drives", ugood(4)}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 5, {{0, 1, 2, 3}});
    f.vd->setSize(3000);
    uint64_t size = 0;
    ASSERT_EQ(f.vd->getConfigurableSize(&size), 0);
    EXPECT_EQ(size, 3u * 896); // 1000 per drive rounded down to 7 stripes of 128
    f.vd->setSize(size);
    f.vd->setReuseTargetId(1);
    sim.clearTrace();
    ASSERT_EQ(sim.manager()->commitConfig(f.vd.get()), 0);
    auto writes = sim.requests("0x04020000");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(SimController::mbox(writes[0]), "010100000000000000000000");
    ASSERT_EQ(sim.model().lds.size(), 1u);
    EXPECT_EQ(sim.model().lds[0].spans[0].blocks, 896u);
    // The LD information: capacity, and the creation time in big-endian
    // seconds since 2000 at 320.
    EXPECT_EQ(sim::ldSizeBlocks(sim.model().lds[0]), 2688u);
    EXPECT_NE(sim.model().lds[0].fields.value("createdTime", 0u), 0u);
}

TEST(CommitFresh, NoTargetIdLeftIsRefusedBeforeTheWrite)
{
    SimController sim(machineWith({{"drives", ugood(4)}, {"info", {{"maxLds", 0}}}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 0, {{0, 1}});
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    f.vd->setSize(max);
    EXPECT_EQ(sim.manager()->commitConfig(f.vd.get()), -1);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
}

TEST(CommitFresh, SimulatorRefusalsLeaveTheConfigurationUnchanged)
{
    struct Case {
        const char* name;
        void (*change)(sim::Controller&);
        int status;
    } cases[] = {
        {"stale sequence number", [](sim::Controller& c) { c.findDrive(1)->sequence = 7; }, 0x03},
        {"drive no longer unconfigured", [](sim::Controller& c) { c.findDrive(2)->state = 0x02; }, 0x03},
        {"drive gone", [](sim::Controller& c) { c.drives.erase(c.drives.begin()); }, 0x0C},
        {"target id taken",
         [](sim::Controller& c) {
             c.arrays.push_back({9, 1000, {{3, 0}}, Json::object()});
             sim::LogicalDrive ld;
             ld.targetId = 0;
             ld.spans.push_back({0, 1000, 9});
             c.lds.push_back(ld);
         },
         0x03},
        {"too many virtual drives", [](sim::Controller& c) { c.info["maxLds"] = 0; }, 0x1A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"drives", ugood(4)}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        FreshVd f;
        makeFresh(sim, f, 5, {{0, 1, 2}});
        uint64_t max = 0;
        ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
        f.vd->setSize(max);
        c.change(sim.model());
        const Json before = sim::machineToJson(sim::Simulator::instance().machine());
        EXPECT_EQ(sim.manager()->commitConfig(f.vd.get()), c.status);
        EXPECT_EQ(sim::machineToJson(sim::Simulator::instance().machine()), before);
    }
}

TEST(CommitFresh, ProbeWithForeignRecordSizesSendsNothing)
{
    SimController sim(machineWith({{"drives", ugood(4)}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 0, {{0, 1}});
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    f.vd->setSize(max);
    sim.model().faults.push_back(
        sim::faultFromJson({{"opcode", 0x04010000}, {"patch", Json::array({{{"offset", 6}, {"width", 2}, {"value", 544}}})}}));
    EXPECT_EQ(sim.manager()->commitConfig(f.vd.get()), -1);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
    EXPECT_TRUE(sim.model().lds.empty());
}

TEST(CommitFresh, NineSpansAreRefusedBeforeAnyRequest)
{
    SimController sim(machineWith({{"drives", ugood(9)}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 36, {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}});
    f.vd->setSize(1000);
    sim.clearTrace();
    uint8_t* rec = nullptr;
    EXPECT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), -1);
    delete[] rec;
    EXPECT_EQ(sim.count("0x04010000"), 0u);
}

TEST(CommitFresh, DedicatedSparesGetRecordsAndBecomeHotSpares)
{
    SimController sim(machineWith({{"drives", ugood(4)}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 1, {{0, 1}});
    ArrayList<PhysicalDevice*>* spares = nullptr;
    f.vd->getPdList(&spares);
    spares->add(sim.manager()->getPd(uint16_t(3)));
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    f.vd->setSize(max);
    // A count of 0 writes no spare record, whatever the list holds.
    uint8_t* rec = nullptr;
    ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), 0);
    EXPECT_EQ(header(rec)->spareCount, 0);
    EXPECT_EQ(header(rec)->size, 32u + 288 + 256);
    delete[] rec;
    VdIdCvf* id = nullptr;
    f.vd->getVdId(&id);
    delete id;
    f.vd->setSpareCount(1);
    ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreshPds(f.vd.get(), &rec), 0);
    std::unique_ptr<uint8_t[]> owned(rec);
    EXPECT_EQ(header(rec)->size, 32u + 288 + 256 + 40);
    const auto* sp = reinterpret_cast<const KrSpareRecord*>(rec + 32 + 288 + 256);
    EXPECT_EQ(sp->deviceId, 3);
    EXPECT_EQ(sp->seqNum, 1);
    EXPECT_EQ(sp->spareType, 0x03);
    EXPECT_EQ(sp->arrayRefCount, 1);
    EXPECT_EQ(sp->arrayRef[0], 0);
    f.vd->getVdId(&id);
    delete id;
    ASSERT_EQ(sim.manager()->commitConfig(f.vd.get()), 0);
    ASSERT_EQ(sim.model().spares.size(), 1u);
    EXPECT_EQ(sim.model().spares[0].deviceId, 3);
    EXPECT_EQ(sim.model().spares[0].type, 0x03);
    EXPECT_EQ(sim.model().findDrive(3)->state, 0x02);
}

// ---- free space

Json raid1Group(const Json& info, int lds)
{
    Json ldList = Json::array();
    for (int t = 0; t < lds; ++t)
        ldList.push_back({{"targetId", t}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                          {"spans", Json::array({{{"startBlock", 250000 * t}, {"blocks", 250000}, {"arrayRef", 0}}})}});
    return machineWith({{"drives", Json::array({drive(0, 0, "Onln"), drive(1, 1, "Onln")})},
                        {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 2000000}, {"members", {0, 1}}}})},
                        {"lds", ldList},
                        {"info", info}});
}

struct FreeVd {
    std::unique_ptr<UnCfgdVdOnFreeSpOnPd> vd;
    ArrayList<ArraySpaceInfo*>* segments = nullptr;
    ~FreeVd()
    {
        if (vd != nullptr) {
            VdIdCvf* id = nullptr;
            vd->getVdId(&id);
            delete id;
        }
        for (uint16_t i = 0; segments != nullptr && i < segments->getCount(); ++i)
            delete segments->get(i);
        delete segments;
    }
};

void makeFree(SimController& sim, FreeVd& f)
{
    ArrayList<DiskGroup*>* dgs = nullptr;
    ASSERT_EQ(sim.manager()->getDiskGroupList(&dgs), 0);
    ASSERT_EQ(dgs->getCount(), 1);
    f.vd.reset(new UnCfgdVdOnFreeSpOnPd(sim.ctrl(), 7, 0, 0, 1, 0, dgs->get(0), 0));
    ASSERT_EQ(f.vd->getFreeSpaceList(&f.segments), 0);
    ASSERT_NE(f.segments, nullptr);
    ASSERT_EQ(f.segments->getCount(), 1);
    ArrayList<uint8_t>* levels = nullptr;
    ASSERT_EQ(f.vd->getPossibleRaidLevels(&levels, 0), 0);
    ASSERT_EQ(levels->getCount(), 1);
    EXPECT_EQ(levels->get(0), 1);
    delete levels;
    ASSERT_EQ(f.vd->setFreeSpace(f.segments->get(0)), 0);
}

TEST(CommitFreeSpace, SecondVdInTheFreeSegmentOfAnOptimalGroup)
{
    SimController sim(raid1Group({{"adpOp2UnevenSpans", 0}}, 1));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreeVd f;
    makeFree(sim, f);
    EXPECT_EQ(f.segments->get(0)->getStartBlock(), 250000u);
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    EXPECT_EQ(max, f.segments->get(0)->getNumBlocks() & ~uint64_t(127));
    f.vd->setSize(max);
    uint8_t* rec = nullptr;
    ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreeSpOnPds(f.vd.get(), &rec), 0);
    {
        std::unique_ptr<uint8_t[]> owned(rec);
        EXPECT_EQ(header(rec)->arrayCount, 1);
        // Rebuilt from the live array: size, drives with their state.
        EXPECT_EQ(arrayAt(rec, 0)->size, 2000000u);
        EXPECT_EQ(arrayAt(rec, 0)->numDrives, 2);
        EXPECT_EQ(arrayAt(rec, 0)->pd[1].deviceId, 1);
        EXPECT_EQ(arrayAt(rec, 0)->pd[1].fwState, 0x18);
        EXPECT_EQ(ldOf(rec)->targetId, 1);
        EXPECT_EQ(ldOf(rec)->primaryRaidLevel, 1);
        EXPECT_EQ(ldOf(rec)->span[0].startBlock, 250000u);
        EXPECT_EQ(ldOf(rec)->span[0].numBlocks, max);
    }
    VdIdCvf* id = nullptr;
    f.vd->getVdId(&id);
    delete id;
    ASSERT_EQ(sim.manager()->commitConfig(f.vd.get()), 0);
    ASSERT_EQ(sim.model().lds.size(), 2u);
    EXPECT_EQ(sim.model().arrays.size(), 1u);
    EXPECT_EQ(sim.model().lds[1].spans[0].startBlock, 250000u);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    uint8_t count = 0;
    sim.manager()->getVdCount(&count);
    EXPECT_EQ(count, 2);
}

TEST(CommitFreeSpace, LevelsAndBlocksPerDriveOfTheExistingGroup)
{
    // One VD of 250000 blocks per drive at the start of each array of
    // 2000000; the new one takes the rest, 1749888 in whole stripes.
    struct Case {
        const char* name;
        int prl, perSpan, arrays;
        uint8_t level, rlq;
        uint64_t maxFactor; // maximum = factor x segment
    } cases[] = {
        {"raid0", 0, 2, 1, 0, 0, 2},   {"raid5", 5, 3, 1, 5, 3, 2},   {"raid6", 6, 4, 1, 6, 3, 2},
        {"raid10", 1, 2, 2, 32, 0, 2}, {"raid50", 5, 3, 2, 33, 3, 4}, {"raid00", 0, 2, 2, 36, 0, 4},
    };
    const uint64_t seg = 1749888;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json drives = Json::array(), arrays = Json::array(), spans = Json::array();
        int id = 0;
        for (int a = 0; a < c.arrays; ++a) {
            Json members = Json::array();
            for (int k = 0; k < c.perSpan; ++k, ++id) {
                drives.push_back(drive(id, id, "Onln"));
                members.push_back(id);
            }
            arrays.push_back({{"ref", a}, {"blocksPerDrive", 2000000}, {"members", members}});
            spans.push_back({{"startBlock", 0}, {"blocks", 250000}, {"arrayRef", a}});
        }
        SimController sim(machineWith(
            {{"drives", drives}, {"arrays", arrays}, {"info", {{"adpOp2UnevenSpans", 0}}},
             {"lds", Json::array({{{"targetId", 0}, {"raidLevel", c.prl}, {"drivesPerSpan", c.perSpan},
                                   {"spans", spans}}})}}));
        ASSERT_EQ(sim.manager()->refresh(), 0);
        ArrayList<DiskGroup*>* dgs = nullptr;
        ASSERT_EQ(sim.manager()->getDiskGroupList(&dgs), 0);
        FreeVd f;
        f.vd.reset(new UnCfgdVdOnFreeSpOnPd(sim.ctrl(), 7, 0, 0, 1, 0, dgs->get(0), 0));
        ASSERT_EQ(f.vd->getFreeSpaceList(&f.segments), 0);
        ArrayList<uint8_t>* levels = nullptr;
        ASSERT_EQ(f.vd->getPossibleRaidLevels(&levels, 0), 0);
        EXPECT_EQ(levels->get(0), c.level);
        delete levels;
        ASSERT_EQ(f.vd->setFreeSpace(f.segments->get(0)), 0);
        uint64_t max = 0;
        ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
        EXPECT_EQ(max, c.maxFactor * seg);
        f.vd->setSize(max);
        uint8_t* rec = nullptr;
        ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreeSpOnPds(f.vd.get(), &rec), 0);
        std::unique_ptr<uint8_t[]> owned(rec);
        EXPECT_EQ(header(rec)->arrayCount, c.arrays);
        const KrLdRecord* ld = ldOf(rec);
        EXPECT_EQ(ld->targetId, 1);
        EXPECT_EQ(ld->primaryRaidLevel, c.prl);
        EXPECT_EQ(ld->raidLevelQualifier, c.rlq);
        EXPECT_EQ(ld->numDrivesPerSpan, c.perSpan);
        EXPECT_EQ(ld->spanDepth, c.arrays);
        for (int k = 0; k < c.arrays; ++k) {
            EXPECT_EQ(ld->span[k].startBlock, 250000u);
            EXPECT_EQ(ld->span[k].numBlocks, seg) << k;
            EXPECT_EQ(ld->span[k].arrayRef, k);
        }
    }
}

TEST(CommitFreeSpace, DegradedGroupCopiesItsArrayRecord)
{
    Json m = raid1Group({{"adpOp2UnevenSpans", 0}}, 1);
    m["controllers"][0]["lds"][0]["state"] = 2;
    SimController sim(m);
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreeVd f;
    makeFree(sim, f);
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    f.vd->setSize(max);
    uint8_t* rec = nullptr;
    ASSERT_EQ(commitRmData(sim)->fillWrCfgStructForFreeSpOnPds(f.vd.get(), &rec), 0);
    std::unique_ptr<uint8_t[]> owned(rec);
    uint8_t* current = nullptr;
    ASSERT_EQ(commitRmData(sim)->getKrCfgData(&current), 0);
    EXPECT_EQ(std::memcmp(rec + 32, current + 32, 288), 0);
}

TEST(CommitFreeSpace, EveryTargetIdInUseAnswers26)
{
    SimController sim(raid1Group({{"maxLds", 1}}, 1));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreeVd f;
    makeFree(sim, f);
    uint64_t max = 0;
    ASSERT_EQ(f.vd->getMaxVdSize(&max), 0);
    f.vd->setSize(max);
    EXPECT_EQ(sim.manager()->commitConfig(f.vd.get()), 26);
    EXPECT_EQ(sim.count("0x04020000"), 0u);
}

// ---- spin-up

TEST(SpinUp, OnlySleepingDrivesAndARepeatAfterAPowerChange)
{
    Json d = ugood(3);
    d[0]["powerState"] = 1;
    d[2]["powerState"] = 1;
    SimController sim(machineWith({{"drives", d}, {"info", {{"pdOpSetPowerStateForCfg", 1}}},
                                   {"powerChangeRequests", 1}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 5, {{0, 1, 2}});
    sim.clearTrace();
    uint32_t accepted = 0, asked = 0;
    EXPECT_EQ(sim.manager()->SpinUpPds(&f.spans, &accepted, &asked), 0x55);
    EXPECT_EQ(asked, 2u);
    asked = 99;
    EXPECT_EQ(sim.manager()->SpinUpPds(&f.spans, &accepted, &asked), 0);
    EXPECT_EQ(asked, 99u); // delivered with the first call only
    EXPECT_EQ(accepted, 2u);
    auto sent = sim.requests("0x020D0200");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(SimController::length(sent[0]), 14u); // two device ids
    EXPECT_EQ(SimController::length(sent[1]), 14u);
    EXPECT_EQ(sim.count("0x01010000"), 1u);
    EXPECT_EQ(sim.model().findDrive(0)->powerState, 0);
    // The list is empty again: the next call reads the drives anew, which
    // are spun up now.
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd again;
    makeFresh(sim, again, 5, {{0, 1, 2}});
    asked = 99;
    EXPECT_EQ(sim.manager()->SpinUpPds(&again.spans, &accepted, &asked), 0);
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(sim.count("0x020D0200"), 2u);
}

TEST(SpinUp, NotRequiredSendsNothing)
{
    Json d = ugood(2);
    d[0]["powerState"] = 1;
    SimController sim(machineWith({{"drives", d}}));
    ASSERT_EQ(sim.manager()->refresh(), 0);
    FreshVd f;
    makeFresh(sim, f, 1, {{0, 1}});
    uint32_t accepted = 0, asked = 7;
    EXPECT_EQ(sim.manager()->SpinUpPds(&f.spans, &accepted, &asked), 0);
    EXPECT_EQ(asked, 7u);
    EXPECT_EQ(sim.count("0x020D0200"), 0u);
}

} // namespace
} // namespace quovarn::testing
