// The simulated driver's event ring: the three event ioctls at the offsets
// of their records, the ring's order and overwriting, the mask and ring in
// the state, and the events the model raises as its devices change, each
// seen against the device pages that a cache rebuild reads.

#include <cstdlib>

#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"

namespace quovarn::sim::testing {
namespace {

// The codes follow the Linux _IOWR layout, where bits 16 to 29 hold the record size: 0x20 is the
// 32 bytes of the query, 0x1C the 28 of the enable, and 0xD4 the 212 of a report with its 12-byte
// header and one 200-byte record. Longer reports keep the same code and state their room in the
// header.
constexpr unsigned long kEventQuery = 0xC0204C15;
constexpr unsigned long kEventEnable = 0xC01C4C16;
constexpr unsigned long kEventReport = 0xC0D44C17;
// One bit per event number, 32 to a word: bit n of word w is event 32 * w + n. The IT mask enables
// 0x0F, 0x16, 0x1C and 0x1D in word 0 and 0x30 to 0x33 in word 1. The IR3 mask has no NVMe events
// but adds 0x14 (bit 20 of word 0) and 0x6E (bit 14 of word 3, 96 + 14 = 110), a difference
// OnlyEnabledEventsAreRecorded relies on.
constexpr uint32_t kItMask[4] = {0x30408000, 0x000F0000, 0, 0};
constexpr uint32_t kIr3Mask[4] = {0x30508000, 0, 0, 0x00004000};

// An IT HBA with a drive on PHY 2 (handle 20, enclosure 1, slot 3), an
// enclosure's SEP on PHY 5 (handle 21, enclosure 2) and an NVMe drive on
// lane 1 (handle 30); an IR3 HBA beside it.
Json eventMachine()
{
    Json m = hbaMachine();
    Json& it = m["hbas"][0];
    it["lanes"] = 2;
    // The position in the list is the PHY number, so the empty entries matter: they put the drive
    // on PHY 2 and the SEP on PHY 5, the numbers expected later at offset 17 of event 0x1C.
    it["sasPhys"] = Json::parse(R"([{}, {}, {"attached": "0x5000c50000000020", "port": 2, "negotiatedLinkRate": "0x0A"},
        {}, {}, {"attached": "0x5000c50000000021", "port": 5}])");
    it["sasDevices"] = Json::parse(R"([
        {"sasAddress": "0x5000c50000000020", "handle": 20, "enclosure": 1, "slot": 3},
        {"sasAddress": "0x5000c50000000021", "handle": 21, "deviceInfo": "0x4411", "enclosure": 2}])");
    // Enclosure 2 names the address of handle 21 as its sep, while enclosure 1 names none.
    // Removing handle 21 therefore raises an additional event 0x1D for the enclosure; removing
    // drive 20 does not.
    it["enclosures"] = Json::parse(R"([{"handle": 1, "numSlots": 8},
        {"handle": 2, "sep": "0x5000c50000000021", "logicalId": "0x5000c500000000ff", "numSlots": 12,
         "managementType": 1}])");
    it["pcieLanes"] = Json::parse(R"([{}, {"attached": "0x0011223344556677"}])");
    it["pcieDevices"] = Json::parse(R"([{"wwid": "0x0011223344556677", "handle": 30, "enclosure": 1, "slot": 6}])");
    return m;
}

// Describes the events as already enabled, so a test gets them without an MPT3EVENTENABLE first.
// It changes the description alone and has to run before the machine is put in use.
void putMask(Json& hba, const uint32_t (&mask)[4])
{
    hba["events"]["mask"] = {mask[0], mask[1], mask[2], mask[3]};
}

int evIoctl(unsigned long code, ControlRecord& rec)
{
    return mptIoctl(Simulator::instance(), code, rec.bytes.data());
}

// MPT3EVENTREPORT with room for `records` records; the slots as read.
struct Report {
    ControlRecord rec;
    // The payload is 200 bytes per slot and the record adds the 12-byte header: the default 200
    // slots, the whole ring, make 12 + 200 * 200 = 40012 bytes.
    explicit Report(uint32_t ioc, size_t records = 200) : rec(ioc, records * 200, 12 + records * 200) {}
    uint32_t event(size_t i) const { return static_cast<uint32_t>(rec.payload(200 * i, 4)); }
    uint32_t context(size_t i) const { return static_cast<uint32_t>(rec.payload(200 * i + 4, 4)); }
    // A byte of the event data (offset within the 200-byte record).
    uint64_t at(size_t i, size_t off, size_t width) const { return rec.payload(200 * i + off, width); }
};

class HbaEventTest : public HbaNodeTest {
protected:
    Hba& hba(uint32_t ioc) { return *Simulator::instance().hbaSide().findIoc(ioc); }
    // Reads the full ring in slot order, which is no longer the order of age once the ring has
    // wrapped. Unused slots read as event 0.
    Report report(uint32_t ioc)
    {
        Report r(ioc);
        EXPECT_EQ(evIoctl(kEventReport, r.rec), 0);
        return r;
    }
    // The SAS or PCIe device page 0 of a handle: its IOC status.
    uint16_t devicePage(uint32_t ioc, uint8_t ext, uint16_t handle)
    {
        // 0x20000000 in the page address selects the page by handle, and kHeader asks for the
        // header alone, which is enough to learn whether the page exists. The ioctl returns 0 even
        // for a missing page; the answer is the IOC status, 0 for a known handle and 0x22 for one
        // that is gone.
        Command c(ioc, configFrame(kHeader, 0x0F, 0, 0x20000000u | handle, ext));
        EXPECT_EQ(mptIoctl(Simulator::instance(), kCommand, c.packet()), 0);
        return c.iocStatus();
    }
};

TEST_F(HbaEventTest, QueryEnableAndReportAnswerTheRecordsAtTheirOffsets)
{
    Json m = eventMachine();
    putMask(m["hbas"][0], kItMask);
    // The repeat counts the context on from 100, so slot i holds context 100 + i, up to 199 in
    // slot 99, and the slots from 100 on stay empty.
    m["hbas"][0]["events"]["ring"] =
        Json::parse(R"([{"event": "0x0F", "context": 100, "repeat": 100, "reason": 5, "handle": 20}])");
    use(m);

    ControlRecord q(0, 20, 32);
    // Filled with 0xEE behind the 12-byte header, so that a field the driver leaves unwritten
    // shows; the zero expected at offset 2 could otherwise come from the buffer itself.
    std::fill(q.bytes.begin() + 12, q.bytes.end(), 0xEE);
    ASSERT_EQ(evIoctl(kEventQuery, q), 0);
    EXPECT_EQ(q.payload(0, 2), 200u);
    EXPECT_EQ(q.payload(2, 2), 0u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(q.payload(4 + 4 * i, 4), kItMask[i]) << i;

    Report r = report(0);
    for (size_t i : {0u, 57u, 99u}) {
        EXPECT_EQ(r.event(i), 0x0Fu) << i;
        EXPECT_EQ(r.context(i), 100 + i) << i;
        EXPECT_EQ(r.at(i, 10, 1), 5u) << i;  // ReasonCode
        EXPECT_EQ(r.at(i, 14, 2), 20u) << i; // DevHandle
    }
    EXPECT_EQ(r.event(100), 0u);
    EXPECT_EQ(r.context(199), 0u);

    // A smaller buffer takes the first slots only and nothing past them.
    Report few(0, 3);
    // The buffer grows by one slot of 0xEE, but the header still states room for three. A driver
    // that went past the stated size would overwrite this guard, which is read below as event 3.
    few.rec.bytes.resize(few.rec.bytes.size() + 200, 0xEE);
    ASSERT_EQ(evIoctl(kEventReport, few.rec), 0);
    EXPECT_EQ(few.context(2), 102u);
    EXPECT_EQ(few.event(3), 0xEEEEEEEEu);

    ControlRecord e(1, 16, 28);
    for (size_t i = 0; i < 4; ++i)
        put(e.bytes.data(), 12 + 4 * i, kIr3Mask[i], 4);
    ASSERT_EQ(evIoctl(kEventEnable, e), 0);
    EXPECT_EQ(hba(1).events.mask[3], 0x00004000u);
    ControlRecord tooSmall(0, 20, 31);
    EXPECT_EQ(mptIoctl(Simulator::instance(), kEventQuery, tooSmall.bytes.data()), -EINVAL);

    const std::vector<std::string> t = trace();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0], "mpt ioctl=MPT3EVENTQUERY ioc=0 rc=0 size=32 entries=200 mask=0x30408000,0x000F0000,0x00000000,"
                    "0x00000000");
    EXPECT_EQ(t[1], "mpt ioctl=MPT3EVENTREPORT ioc=0 rc=0 size=40012 records=100 mask=0x30408000,0x000F0000,"
                    "0x00000000,0x00000000");
    EXPECT_EQ(t[2], "mpt ioctl=MPT3EVENTREPORT ioc=0 rc=0 size=612 records=3 mask=0x30408000,0x000F0000,0x00000000,"
                    "0x00000000");
    EXPECT_EQ(t[3], "mpt ioctl=MPT3EVENTENABLE ioc=1 rc=0 size=28 mask=0x30508000,0x00000000,0x00000000,0x00004000");
    EXPECT_EQ(t[4], "mpt ioctl=MPT3EVENTQUERY ioc=0 malformed=max-data-size errno=EINVAL");
}

TEST_F(HbaEventTest, AFullRingOverwritesItsOldestSlotInContextOrder)
{
    Json m = eventMachine();
    putMask(m["hbas"][0], kItMask);
    // Contexts 1 to 199 fill slots 0 to 198 and leave one free. The first new event takes slot 199
    // with context 200, and the next two go round to slots 0 and 1 with 201 and 202. Slot 2 with
    // context 3 is then the oldest and the next to be overwritten, which is what nextSlot says.
    m["hbas"][0]["events"]["ring"] = Json::parse(R"([{"event": "0x16", "repeat": 199, "reason": 1}])");
    use(m);
    Simulator& sim = Simulator::instance();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(predictiveFailure(sim, hba(0), 20));
    Report r = report(0);
    EXPECT_EQ(r.context(0), 201u);
    EXPECT_EQ(r.context(1), 202u);
    EXPECT_EQ(r.context(2), 3u);
    EXPECT_EQ(r.context(198), 199u);
    EXPECT_EQ(r.context(199), 200u);
    EXPECT_EQ(r.event(199), 0x0Fu);
    EXPECT_EQ(r.event(2), 0x16u);
    EXPECT_EQ(hba(0).events.nextSlot, 2u);
}

TEST_F(HbaEventTest, TheMaskRingAndContextAreKeptSoOnlyAFirstRunEnables)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    Json described = eventMachine();
    // The delay counts requests, and the two runs together send four, so the change cannot come
    // due and must still be waiting after the reload.
    described["hbas"][0]["events"]["pending"] = Json::parse(R"([{"after": 50, "event": "0x0F", "reason": 5}])");
    dir.write("machine.json", described.dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    {
        // A simulator of its own rather than the shared instance: leaving the block after save()
        // ends the first run, and the second block starts from what the state file kept.
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        ControlRecord q(0, 20, 32);
        ASSERT_EQ(mptIoctl(s, kEventQuery, q.bytes.data()), 0);
        EXPECT_EQ(q.payload(4, 4), 0u); // no mask before the first enable
        Hba& h = *s.hbaSide().findIoc(0);
        // An event raised before the enable is dropped and uses up no context number; otherwise
        // the third one recorded, in the second run, would not have context 3.
        predictiveFailure(s, h, 20);
        EXPECT_EQ(h.events.ring.size(), 0u); // masked
        ControlRecord e(0, 16, 28);
        for (size_t i = 0; i < 4; ++i)
            put(e.bytes.data(), 12 + 4 * i, kItMask[i], 4);
        ASSERT_EQ(mptIoctl(s, kEventEnable, e.bytes.data()), 0);
        ASSERT_TRUE(predictiveFailure(s, h, 20));
        ASSERT_TRUE(predictiveFailure(s, h, 30));
        s.save();
    }
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        ControlRecord q(0, 20, 32);
        ASSERT_EQ(mptIoctl(s, kEventQuery, q.bytes.data()), 0);
        EXPECT_EQ(q.payload(4, 4), kItMask[0]);
        EXPECT_EQ(q.payload(8, 4), kItMask[1]);
        Hba& h = *s.hbaSide().findIoc(0);
        // Recorded with no enable in this run, because the mask came from the state. It takes slot
        // 2, behind the two events of the first run.
        ASSERT_TRUE(predictiveFailure(s, h, 20));
        Report r(0);
        ASSERT_EQ(mptIoctl(s, kEventReport, r.rec.bytes.data()), 0);
        EXPECT_EQ(r.event(1), 0x30u);
        EXPECT_EQ(r.at(1, 14, 2), 30u);
        EXPECT_EQ(r.at(1, 20, 8), 0x0011223344556677u); // the WWID
        EXPECT_EQ(r.context(2), 3u);                    // the context went on
        EXPECT_EQ(h.events.pending.size(), 1u);         // not yet due, still waiting
    }
}

// The events of one model change as the ring holds them: event number,
// then (offset, width, value) of the record's fields.
struct Field {
    // Offsets count from the start of the record, where event number and context take 4 bytes
    // apiece, so the event data begins at 8. A field that is not listed is not compared.
    size_t offset, width;
    uint64_t value;
};
struct Expected {
    uint32_t event;
    std::vector<Field> fields;
};

TEST_F(HbaEventTest, DeviceChangesShowInTheirPagesBeforeTheirEventsAreRead)
{
    struct Case {
        const char* what;
        Json pending;
        uint8_t ext;      // the device page checked afterwards
        uint16_t handle;
        uint16_t status;  // its IOC status then
        // In slot order from 0. Event 0x16 (0x31 for NVMe) with 1 and then 2 at offset 9 brackets
        // a removal. In 0x1C, offset 22 holds the new link rate in the high four bits and the
        // previous one in the low four: 0x9A goes from 0x0A to 0x09, and 0x0A from 0x0A to no
        // link. Offset 23 is 2 for a device removed and 3 for a changed link. A lost link leaves
        // the device page in place, hence its status 0.
        std::vector<Expected> events;
    } cases[] = {
        {"drive removed", {{"after", 1}, {"remove", 20}}, 0x12, 20, 0x22,
         {{0x16, {{9, 1, 1}}},
          {0x1C, {{8, 2, 1}, {10, 2, 0}, {16, 1, 1}, {17, 1, 2}, {19, 1, 2}, {20, 2, 20}, {22, 1, 0x0A}, {23, 1, 2}}},
          {0x16, {{9, 1, 2}, {12, 4, 0}}}}},
        {"enclosure removed", {{"after", 1}, {"remove", 21}}, 0x12, 21, 0x22,
         {{0x16, {{9, 1, 1}}},
          {0x1D, {{8, 2, 2}, {10, 1, 2}, {12, 8, 0x5000c500000000ffu}, {20, 2, 12}}},
          {0x1C, {{8, 2, 2}, {17, 1, 5}, {20, 2, 21}, {23, 1, 2}}},
          {0x16, {{9, 1, 2}}}}},
        {"NVMe drive removed", {{"after", 1}, {"remove", 30}}, 0x1D, 30, 0x22,
         {{0x31, {{9, 1, 1}}},
          {0x32, {{8, 2, 1}, {16, 1, 1}, {17, 1, 1}, {20, 2, 30}, {22, 1, 2}, {26, 1, 4}}},
          {0x31, {{9, 1, 2}}}}},
        {"link rate", {{"after", 1}, {"phy", 2}, {"linkRate", "0x09"}}, 0x12, 20, 0,
         {{0x1C, {{8, 2, 1}, {16, 1, 1}, {17, 1, 2}, {19, 1, 2}, {20, 2, 20}, {22, 1, 0x9A}, {23, 1, 3}}}}},
        {"link lost", {{"after", 1}, {"phy", 2}, {"linkRate", 0}}, 0x12, 20, 0,
         {{0x1C, {{22, 1, 0x0A}, {23, 1, 3}}}}},
        {"predictive failure", {{"after", 1}, {"predictiveFailure", 20}}, 0x12, 20, 0,
         {{0x0F, {{10, 1, 5}, {11, 1, 2}, {14, 2, 20}, {20, 8, 0x5000c50000000020u}}}}},
        {"a raw event", {{"after", 1}, {"event", "0x1D"}, {"enclosure", 2}, {"reason", 1}}, 0x12, 20, 0,
         {{0x1D, {{8, 2, 2}, {10, 1, 1}}}}},
    };
    for (const Case& c : cases) {
        Json m = eventMachine();
        putMask(m["hbas"][0], kItMask);
        m["hbas"][0]["events"]["pending"] = Json::array({c.pending});
        use(m);
        // The first request lets the change happen; the page shows it at once.
        ControlRecord q(0, 20, 32);
        // A query serves as the request because it does not read the ring. The page is checked
        // ahead of the report since a reader that rebuilds its cache on an event must already find
        // the new state there.
        ASSERT_EQ(evIoctl(kEventQuery, q), 0);
        EXPECT_EQ(devicePage(0, c.ext, c.handle), c.status) << c.what;
        Report r = report(0);
        size_t n = 0;
        // Event 0 marks an empty slot and ends the list; the bound keeps the reads inside the 200
        // slots. The count is asserted before the loop because i also indexes c.events.
        while (n < 200 && r.event(n) != 0)
            ++n;
        ASSERT_EQ(n, c.events.size()) << c.what;
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(r.event(i), c.events[i].event) << c.what << " " << i;
            EXPECT_EQ(r.context(i), i + 1) << c.what;
            for (const Field& f : c.events[i].fields)
                EXPECT_EQ(r.at(i, f.offset, f.width), f.value) << c.what << " event " << i << " offset " << f.offset;
        }
    }
}

TEST_F(HbaEventTest, ADeviceComingBackGetsItsPagesAndItsAddedEvents)
{
    Json m = eventMachine();
    putMask(m["hbas"][0], kItMask);
    // The SEP of enclosure 2 stays described but hidden, so addEndDevice can bring it back by its
    // handle. The enclosure's event then follows the PHY's, while on removal it comes before it.
    m["hbas"][0]["sasDevices"][1]["present"] = false;
    use(m);
    EXPECT_EQ(devicePage(0, 0x12, 21), 0x22u);
    ASSERT_TRUE(addEndDevice(Simulator::instance(), hba(0), 21));
    EXPECT_EQ(devicePage(0, 0x12, 21), 0u);
    Report r = report(0);
    EXPECT_EQ(r.event(0), 0x16u);
    EXPECT_EQ(r.event(1), 0x1Cu);
    EXPECT_EQ(r.at(1, 22, 1), 0xB0u); // now 12 Gbit/s, no link before
    EXPECT_EQ(r.at(1, 23, 1), 1u);    // target added
    EXPECT_EQ(r.event(2), 0x1Du);
    EXPECT_EQ(r.at(2, 10, 1), 1u);    // enclosure added
    EXPECT_EQ(r.event(3), 0x16u);
    EXPECT_FALSE(addEndDevice(Simulator::instance(), hba(0), 21)); // nothing changes twice
}

TEST_F(HbaEventTest, OnlyEnabledEventsAreRecorded)
{
    Json m = eventMachine();
    putMask(m["hbas"][0], kItMask);
    putMask(m["hbas"][1], kIr3Mask);
    use(m);
    Simulator& sim = Simulator::instance();
    // The last four arguments come back in the record at offsets 8, 12, 13 and 16. Event 0x14 is
    // in the IR3 mask alone, so the same call leaves a record on IOC 1 and just a "masked" trace
    // line on IOC 0.
    volumeProgress(sim, hba(0), 0x140, 0, 40, 90);
    volumeProgress(sim, hba(1), 0x140, 0, 40, 90);
    EXPECT_FALSE(injectDriverEvent(0, Json::parse(R"({"event": "0x6E", "data": "0102030405060708"})")));
    EXPECT_TRUE(injectDriverEvent(1, Json::parse(R"({"event": "0x6E", "data": "0102030405060708ff000000"})")));
    // The third argument records the event in spite of the mask, which made the same event number
    // return false on this IOC just above.
    EXPECT_TRUE(injectDriverEvent(0, Json::parse(R"({"event": "0x6E"})"), true));
    EXPECT_FALSE(injectDriverEvent(7, Json::parse(R"({"event": "0x0F"})")));
    Report it = report(0);
    EXPECT_EQ(it.event(0), 0x6Eu); // the forced one alone
    EXPECT_EQ(it.event(1), 0u);
    Report ir = report(1);
    EXPECT_EQ(ir.event(0), 0x14u);
    EXPECT_EQ(ir.at(0, 8, 2), 0x140u);
    EXPECT_EQ(ir.at(0, 12, 1), 0u);
    EXPECT_EQ(ir.at(0, 13, 1), 40u);
    EXPECT_EQ(ir.at(0, 16, 4), 90u);
    EXPECT_EQ(ir.event(1), 0x6Eu);
    // The hex digits are stored byte by byte from offset 8, so 01 to 08 read back little-endian as
    // 0x0807060504030201 and the following ff 00 00 00 as 0xFF.
    EXPECT_EQ(ir.at(1, 8, 8), 0x0807060504030201u);
    EXPECT_EQ(ir.at(1, 16, 4), 0xFFu);
    const std::vector<std::string> t = trace();
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], "mpt event ioc=0 event=0x14 masked");
    EXPECT_EQ(t[1], "mpt event ioc=1 event=0x14 context=1");
}

TEST_F(HbaEventTest, AScsiDeviceThatLeavesRaisesItsRemoval)
{
    Json m = eventMachine();
    putMask(m["hbas"][0], kItMask);
    m["hbas"][0]["sasDevices"][0]["drive"] = {{"faults", Json::parse(R"([{"cdb": 0, "gone": true}])")}};
    use(m);
    // The CDB bytes stay zero, which is TEST UNIT READY and the opcode the fault's "cdb": 0
    // matches. Beyond that the frame needs the handle at 0, the function at 3 and the CDB length
    // of 6 at 36.
    std::vector<uint8_t> frame(96, 0);
    put(frame.data(), 0, 20, 2);
    frame[3] = 0x00; // SCSI IO
    put(frame.data(), 36, 6, 2);
    Command tur(0, frame);
    ASSERT_EQ(mptIoctl(Simulator::instance(), kCommand, tur.packet()), 0);
    // The ioctl itself succeeds, and status 0x43 reports that the device is not there. The removal
    // is in the ring by then: slot 0 holds the start of discovery, slot 1 the PHY's change.
    EXPECT_EQ(tur.iocStatus(), 0x0043u);
    EXPECT_EQ(devicePage(0, 0x12, 20), 0x22u);
    Report r = report(0);
    EXPECT_EQ(r.event(1), 0x1Cu);
    EXPECT_EQ(r.at(1, 20, 2), 20u);
    EXPECT_EQ(r.at(1, 23, 1), 2u);
}

TEST_F(HbaEventTest, MistakenEventDescriptionsAreRefused)
{
    struct Case {
        const char* what;
        // Replaces the whole events object. The two entry counts lie one past what a 200-byte
        // record holds: entries begin at offset 20, so 45 PHY entries of 4 bytes end exactly at
        // 200, and 22 port entries of 8 bytes end at 196 while 23 would need 204.
        const char* events;
    } cases[] = {
        {"three mask words", R"({"mask": [1, 2, 3]})"},
        {"an empty slot", R"({"ring": [{"event": 0}]})"},
        {"46 PHY entries", R"({"ring": [{"event": "0x1C", "entries": [)"
                           R"({},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},)"
                           R"({},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]}]})"},
        {"23 port entries", R"({"ring": [{"event": "0x32", "entries": [)"
                            R"({},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]}]})"},
        {"unknown member", R"({"ring": [{"event": "0x0F", "slot": 1}]})"},
        {"data too long", R"({"ring": [{"event": "0x6E", "data": "00"}]})"},
        {"next slot of a ring not full", R"({"ring": [{"event": "0x0F"}], "nextSlot": 4})"},
        {"pending without after", R"({"pending": [{"remove": 20}]})"},
        {"pending of an unknown form", R"({"pending": [{"after": 1, "event": "0x16", "handle": 3}]})"},
    };
    for (const Case& c : cases) {
        Json m = eventMachine();
        m["hbas"][0]["events"] = Json::parse(c.events);
        // 386 digits are 193 bytes, one more than the 192 a record has left after its first 8.
        if (std::string(c.what) == "data too long")
            m["hbas"][0]["events"]["ring"][0]["data"] = std::string(386, '0');
        EXPECT_THROW(useMachine(m), std::invalid_argument) << c.what;
    }
}

} // namespace
} // namespace quovarn::sim::testing
