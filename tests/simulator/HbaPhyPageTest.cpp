// The pages a simulated HBA builds from its PHYs, lanes and what they name
// as attached, read with CONFIG requests on /dev/mpt3ctl at the offsets of
// their layouts: SAS IO unit pages 0 and 1, SAS PHY pages 0 and 1 per PHY,
// SAS device page 0 by handle and in the get-next form, PCIe IO unit pages
// 0 and 1 and PCIe device page 0; the bytes a host may write; handles and
// writes kept by the state; and the description mistakes refused at load.

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// The IT HBA with 8 PHYs and 4 lanes: PHY 0 on an end device, PHYs 1 and 2
// a wide port to a fanout expander (PHY 2 still discovering), PHY 3
// disabled, PHYs 6 and 7 virtual; lane 1 on an NVMe drive, lane 2 on a
// switch, lane 3 disabled with a minimum rate. The devices are described
// out of handle order, one with its own handle.
Json topologyMachine()
{
    // The description has two adapters: index 0 is the IT HBA that every member set here belongs
    // to, and index 1 is the IR3 HBA, which keeps its base description.
    Json m = hbaMachine();
    Json& h = m["hbas"][0];
    h["phys"] = 8;
    // Position gives the PHY number, so the empty objects hold the places of PHYs 4 and 5. What an
    // entry leaves out takes a default the tests rely on: the port is the PHY's own number, and
    // the rate is 0xBB when something is attached and 0 when not. PHYs 1 and 2 form one wide port
    // because they name the same address.
    h["sasPhys"] = Json::parse(R"([
      {"attached": "0x5000c50000000001", "attachedPhy": 0,
       "counters": {"invalidDwordCount": 1, "runningDisparityErrorCount": 2, "lossDwordSynchCount": 3,
                    "phyResetProblemCount": 4},
       "loopbackErrors": {"invalidDwordCount": 7}},
      {"port": 1, "attached": "0x500605b000000010", "attachedPhy": 4, "negotiatedLinkRate": "0x0A"},
      {"port": 1, "portFlags": 8, "attached": "0x500605b000000010", "attachedPhy": 5},
      {"phyFlags": 8},
      {}, {},
      {"virtual": true, "phyInfo": "0x00000002"},
      {"virtual": true, "maxMinLinkRate": "0xA8", "deviceInfo": "0x00000001"}
    ])");
    // Devices without a handle are numbered from 9 in the order described: the expander gets 9 and
    // the last drive 10, while the middle one keeps 0x20. No PHY names the last drive, yet it
    // still has a handle and a page.
    h["sasDevices"] = Json::parse(R"([
      {"sasAddress": "0x500605b000000010", "deviceInfo": "0x00000103"},
      {"sasAddress": "0x5000c50000000001", "handle": "0x20", "deviceInfo": "0x00000401",
       "fields": {"Slot": 5, "EnclosureHandle": 2}},
      {"sasAddress": "0x5000c50000000099", "deviceInfo": "0x00000081"}
    ])");
    h["lanes"] = 4;
    h["pcieLanes"] = Json::parse(R"([
      {}, {"attached": "0x0011223344556677", "linkFlags": 1},
      {"attached": "0x00aa000000000001", "negotiatedLinkRate": 5, "maxMinLinkRate": "0x50"},
      {"phyFlags": 8, "maxMinLinkRate": "0x41", "linkFlags": 2}
    ])");
    // Numbering goes on after the SAS devices, so the NVMe drive gets handle 11 and the switch 12.
    h["pcieDevices"] = Json::parse(R"([
      {"wwid": "0x0011223344556677", "deviceType": 3},
      {"wwid": "0x00aa000000000001", "deviceType": 1}
    ])");
    return m;
}

// Requests of this fixture go to adapter 0. A test that wants the IR3 HBA builds its own Command
// with index 1.
class HbaPhyPageTest : public HbaNodeTest {
protected:
    // Sends one frame and returns the command with its reply and data. The ioctl must return 0
    // even for a page that does not exist; that refusal shows only in iocStatus(), which the
    // caller has to check.
    Command config(const std::vector<uint8_t>& frame, size_t dataIn = 0, const std::vector<uint8_t>& dataOut = {})
    {
        Command c(0, frame);
        // The fill is not zero, so a byte the driver never wrote cannot pass for a page field that
        // is expected to be 0.
        c.dataIn.assign(dataIn, 0xEE);
        c.dataOut = dataOut;
        errno = 0;
        EXPECT_EQ(P().ioctl(fd, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    // An extended page read whole: its length from the header action.
    std::vector<uint8_t> ext(uint8_t extType, uint8_t number, uint32_t address = 0)
    {
        Command head = config(configFrame(kHeader, 0x0F, number, address, extType));
        // A helper that returns a value cannot use ASSERT, so a refused header is only recorded
        // here. Callers assert the size of the returned page before they trust its fields.
        EXPECT_EQ(head.iocStatus(), 0u) << std::hex << int(extType) << "/" << int(number) << "/" << address;
        // The length is in 4-byte words: SAS IO unit page 0 for 8 PHYs gives 44, which reads as
        // 176 bytes.
        const uint16_t words = static_cast<uint16_t>(head.r(4, 2));
        Command c = config(configFrame(kReadCurrent, 0x0F, number, address, extType, words), words * 4u);
        EXPECT_EQ(c.iocStatus(), 0u);
        return c.dataIn;
    }
    // Reads a field only when it lies wholly inside the page. A short page records a failure and
    // gives 0 instead of reading past the vector.
    static uint64_t at(const std::vector<uint8_t>& v, size_t off, size_t width)
    {
        EXPECT_LE(off + width, v.size());
        return off + width <= v.size() ? get(v.data(), off, width) : 0;
    }
};

TEST_F(HbaPhyPageTest, SasIoUnitPagesCarryEveryPhyOfTheModel)
{
    use(topologyMachine());
    std::vector<uint8_t> p0 = ext(0x10, 0);
    ASSERT_EQ(p0.size(), 16u + 20 * 8);
    EXPECT_EQ(at(p0, 12, 1), 8u); // NumPhys
    // Expected values for the PHYs that differ in kind. PHYs 1 and 2 share handle 9, PHY 1's
    // described rate 0x0A replaces the default, and an unattached PHY has rate 0 and handle 0. PHY
    // 7 shows its described device info 1 instead of the default 0x71.
    struct Want {
        unsigned phy, port, portFlags, phyFlags, rate;
        uint32_t deviceInfo;
        unsigned handle;
    } wants[] = {
        // An attached PHY's rate: 12 Gbit/s physical and logical by default.
        {0, 0, 0, 0, 0xBB, 0x71, 0x20}, {1, 1, 0, 0, 0x0A, 0x71, 9}, {2, 1, 8, 0, 0xBB, 0x71, 9},
        {3, 3, 0, 8, 0x00, 0x71, 0},    {4, 4, 0, 0, 0x00, 0x71, 0},  {7, 7, 0, 0, 0x00, 0x01, 0},
    };
    for (const Want& w : wants) {
        // Entries are 20 bytes after a 16-byte head: PHY 2 starts at 56, so its rate is byte 59
        // and its handle bytes 64 and 65.
        const size_t e = 16 + 20 * w.phy;
        EXPECT_EQ(at(p0, e + 0, 1), w.port) << w.phy;      // Port
        EXPECT_EQ(at(p0, e + 1, 1), w.portFlags) << w.phy; // PortFlags
        EXPECT_EQ(at(p0, e + 2, 1), w.phyFlags) << w.phy;  // PhyFlags
        EXPECT_EQ(at(p0, e + 3, 1), w.rate) << w.phy;      // NegotiatedLinkRate
        EXPECT_EQ(at(p0, e + 4, 4), w.deviceInfo) << w.phy; // ControllerPhyDeviceInfo
        EXPECT_EQ(at(p0, e + 8, 2), w.handle) << w.phy;    // AttachedDevHandle
    }

    Command head = config(configFrame(kHeader, 0x0F, 1, 0, 0x10));
    EXPECT_EQ(head.r(23, 1), 0x1Fu); // extended, changeable
    std::vector<uint8_t> p1 = ext(0x10, 1);
    // This is 116 bytes, or 29 words, the length the state tests below put into their frames by
    // hand.
    ASSERT_EQ(p1.size(), 20u + 12 * 8);
    EXPECT_EQ(at(p1, 16, 1), 8u);          // NumPhys
    EXPECT_EQ(at(p1, 18, 1), 0u);          // ReportDeviceMissingDelay
    EXPECT_EQ(at(p1, 20 + 12 * 1, 1), 1u); // Port of PHY 1
    EXPECT_EQ(at(p1, 20 + 12 * 2 + 1, 1), 8u);
    EXPECT_EQ(at(p1, 20 + 12 * 3 + 2, 1), 8u);
    // PHY 0 describes no maximum and minimum rate, so this is the default; PHY 7 below has its
    // own.
    EXPECT_EQ(at(p1, 20 + 12 * 0 + 3, 1), 0xB8u); // MaxMinLinkRate
    EXPECT_EQ(at(p1, 20 + 12 * 7 + 3, 1), 0xA8u);
    EXPECT_EQ(at(p1, 20 + 12 * 7 + 4, 4), 1u);

    // The IR3 HBA of 8 PHYs has the pages too, nothing attached.
    Command ir(1, configFrame(kReadCurrent, 0x0F, 0, 0, 0x10, 44));
    // 176 bytes match the 44 words in the frame. The request is built here because config()
    // addresses only adapter 0.
    ir.dataIn.assign(176, 0xEE);
    ASSERT_EQ(P().ioctl(fd, kCommand, ir.packet()), 0);
    EXPECT_EQ(ir.iocStatus(), 0u);
    EXPECT_EQ(ir.dataIn[12], 8);
    // The last PHY's handle, at byte 164: a zero here, over the 0xEE fill, shows the page was
    // written as far as its last entry.
    EXPECT_EQ(get(ir.dataIn.data(), 16 + 20 * 7 + 8, 2), 0u);
}

TEST_F(HbaPhyPageTest, SasPhyPagesGiveTheAttachedPhyTheVirtualBitAndTheCounters)
{
    use(topologyMachine());
    // PHY 0 also describes a loopback count of 7, which must stay out of page 1: its first counter
    // is 1. A virtual PHY gets bit 0x1000 added to its described PhyInfo, so PHY 6 with 2 answers
    // 0x1002 and PHY 7 without one answers 0x1000.
    struct Want {
        unsigned phy, handle, attachedPhy;
        uint32_t phyInfo;
        unsigned rate;
        uint32_t counters[4];
    } wants[] = {
        {0, 0x20, 0, 0, 0xBB, {1, 2, 3, 4}},
        {1, 9, 4, 0, 0x0A, {0, 0, 0, 0}},
        {2, 9, 5, 0, 0xBB, {0, 0, 0, 0}},
        {3, 0, 0, 0, 0x00, {0, 0, 0, 0}},
        {6, 0, 0, 0x1002, 0x00, {0, 0, 0, 0}},
        {7, 0, 0, 0x1000, 0x00, {0, 0, 0, 0}},
    };
    for (const Want& w : wants) {
        std::vector<uint8_t> p0 = ext(0x13, 0, w.phy);
        ASSERT_EQ(p0.size(), 32u);
        EXPECT_EQ(at(p0, 12, 2), w.handle) << w.phy;      // AttachedDevHandle
        EXPECT_EQ(at(p0, 14, 1), w.attachedPhy) << w.phy; // AttachedPhyIdentifier
        EXPECT_EQ(at(p0, 24, 4), w.phyInfo) << w.phy;     // PhyInfo
        EXPECT_EQ(at(p0, 28, 1), w.rate) << w.phy;        // NegotiatedLinkRate
        std::vector<uint8_t> p1 = ext(0x13, 1, w.phy);
        ASSERT_EQ(p1.size(), 28u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(at(p1, 12 + 4 * k, 4), w.counters[k]) << w.phy << "/" << k;
    }
    // PHY numbers run from 0 to 7, so address 8 is the first with no page.
    EXPECT_EQ(config(configFrame(kReadCurrent, 0x0F, 0, 8, 0x13, 8), 32).iocStatus(), 0x0022u);
    EXPECT_EQ(config(configFrame(kReadCurrent, 0x0F, 1, 8, 0x13, 7), 28).iocStatus(), 0x0022u);
}

TEST_F(HbaPhyPageTest, SasDevicePageByHandleAndGetNextHandle)
{
    use(topologyMachine());
    // By handle (form 2): what the PHY names as attached.
    std::vector<uint8_t> end = ext(0x12, 0, 0x20000020);
    // 56 bytes are the 14 words used in the frames below. The top four bits of the address are the
    // form and the low 16 the handle, so 0x20000020 asks for handle 0x20.
    ASSERT_EQ(end.size(), 56u);
    EXPECT_EQ(at(end, 12, 8), 0x5000c50000000001u); // SASAddress
    EXPECT_EQ(at(end, 24, 2), 0x20u);               // DevHandle
    EXPECT_EQ(at(end, 28, 4), 0x401u);              // DeviceInfo
    EXPECT_EQ(at(end, 20, 2), 1u);                  // ParentDevHandle: the controller
    EXPECT_EQ(at(end, 22, 1), 0u);                  // PhyNum
    EXPECT_EQ(at(end, 8, 2), 5u);                   // Slot, a named field
    EXPECT_EQ(at(end, 10, 2), 2u);                  // EnclosureHandle
    std::vector<uint8_t> expander = ext(0x12, 0, 0x20000009);
    EXPECT_EQ(at(expander, 12, 8), 0x500605b000000010u);
    // Two PHYs lead to the expander, attached to its PHYs 4 and 5. The page reports the lower one,
    // PHY 1, and so the attached PHY 4.
    EXPECT_EQ(at(expander, 26, 1), 4u); // AttachedPhyIdentifier of its first link
    EXPECT_EQ(at(expander, 22, 1), 1u);
    EXPECT_EQ(at(expander, 28, 4) & 7, 3u); // a fanout expander
    EXPECT_EQ(at(expander, 34, 1), 1u);     // PhysicalPort
    EXPECT_EQ(at(expander, 35, 1), 2u);     // MaxPortConnections: a wide port
    // Handle 10 is the drive that no PHY names; it is answered from its description.
    EXPECT_EQ(at(ext(0x12, 0, 0x2000000A), 28, 4), 0x81u);
    // Handle 11 is in use, but by the NVMe drive, so the SAS page must not answer for it.
    EXPECT_EQ(config(configFrame(kReadCurrent, 0x0F, 0, 0x2000000B, 0x12, 14), 56).iocStatus(), 0x0022u);

    // Get-next (form 0): from 0xFFFF the lowest handle, then each higher one, 0x22 after the last.
    std::vector<unsigned> walk;
    uint32_t handle = 0xFFFF;
    // Three devices and the closing 0x22 need four requests. The bound keeps a walk that wraps
    // around from running forever and lets the comparison below fail instead.
    for (int i = 0; i < 6; ++i) {
        Command c = config(configFrame(kReadCurrent, 0x0F, 0, handle, 0x12, 14), 56);
        if (c.iocStatus() != 0) {
            EXPECT_EQ(c.iocStatus(), 0x0022u);
            break;
        }
        // The handle found becomes the next address; with its top bits zero it is again a get-next
        // request.
        handle = static_cast<uint32_t>(get(c.dataIn.data(), 24, 2));
        walk.push_back(handle);
    }
    // Ascending by handle, although the description lists them as 9, 0x20, 10.
    EXPECT_EQ(walk, (std::vector<unsigned>{9, 10, 0x20}));
}

TEST_F(HbaPhyPageTest, PcieLanePagesAndPcieDevicePage)
{
    use(topologyMachine());
    std::vector<uint8_t> p0 = ext(0x1B, 0);
    ASSERT_EQ(p0.size(), 16u + 20 * 4);
    EXPECT_EQ(at(p0, 12, 1), 4u);                  // NumPhys
    EXPECT_EQ(at(p0, 16 + 20 * 1 + 0, 1), 1u);     // Link
    EXPECT_EQ(at(p0, 16 + 20 * 1 + 1, 1), 1u);     // LinkFlags
    EXPECT_EQ(at(p0, 16 + 20 * 1 + 3, 1), 4u);     // NegotiatedLinkRate: 8 GT/s by default
    EXPECT_EQ(at(p0, 16 + 20 * 1 + 8, 2), 11u);    // AttachedDevHandle, after the SAS devices
    EXPECT_EQ(at(p0, 16 + 20 * 2 + 3, 1), 5u);
    EXPECT_EQ(at(p0, 16 + 20 * 2 + 8, 2), 12u);
    EXPECT_EQ(at(p0, 16 + 20 * 3 + 2, 1), 8u);     // PhyFlags: disabled
    EXPECT_EQ(at(p0, 16 + 20 * 0 + 8, 2), 0u);
    std::vector<uint8_t> p1 = ext(0x1B, 1);
    ASSERT_EQ(p1.size(), 20u + 12 * 4);
    EXPECT_EQ(at(p1, 16, 1), 4u);
    // Entries start at byte 20, so 23 is the rate in lane 0's entry and 21 its LinkFlags. Lane 0
    // describes no rate and shows the default.
    EXPECT_EQ(at(p1, 23 + 12 * 0, 1), 0x40u); // MaxMinLinkRate
    EXPECT_EQ(at(p1, 23 + 12 * 2, 1), 0x50u);
    EXPECT_EQ(at(p1, 23 + 12 * 3, 1), 0x41u);
    EXPECT_EQ(at(p1, 21 + 12 * 3, 1), 2u);    // LinkFlags: clocking

    std::vector<uint8_t> nvme = ext(0x1D, 0, 0x2000000B);
    ASSERT_EQ(nvme.size(), 56u);
    EXPECT_EQ(at(nvme, 12, 8), 0x0011223344556677u); // WWID
    EXPECT_EQ(at(nvme, 24, 2), 11u);
    EXPECT_EQ(at(nvme, 28, 4) & 0x0F, 3u);           // NVMe
    EXPECT_EQ(at(ext(0x1D, 0, 0x2000000C), 28, 4) & 0x0F, 1u); // a switch
    // The PCIe walk skips SAS handles 9 and 10 and starts at 11.
    Command first = config(configFrame(kReadCurrent, 0x0F, 0, 0xFFFF, 0x1D, 14), 56);
    EXPECT_EQ(get(first.dataIn.data(), 24, 2), 11u);
    // From 12 the walk ends, although SAS handle 0x20 is higher: each device page walks only its
    // own kind.
    Command next = config(configFrame(kReadCurrent, 0x0F, 0, 12, 0x1D, 14), 56);
    EXPECT_EQ(next.iocStatus(), 0x0022u);
    // Without lanes there are no PCIe IO unit pages.
    Command none(1, configFrame(kHeader, 0x0F, 0, 0, 0x1B));
    ASSERT_EQ(P().ioctl(fd, kCommand, none.packet()), 0);
    EXPECT_EQ(none.iocStatus(), 0x0022u);
}

TEST_F(HbaPhyPageTest, SasIoUnitPage1WritesOnlyItsControlFlagsDelaysAndPhyFlags)
{
    use(topologyMachine());
    const std::vector<uint8_t> before = ext(0x10, 1);
    // The write covers the whole page, header and NumPhys included, so a protected byte that gave
    // way would show.
    std::vector<uint8_t> page(before.size(), 0x77);
    Command w = config(configFrame(kWriteCurrent, 0x0F, 1, 0, 0x10, static_cast<uint16_t>(page.size() / 4)), 0, page);
    // Bytes that may not change are dropped silently; the write as a whole still succeeds.
    EXPECT_EQ(w.iocStatus(), 0u);
    std::vector<uint8_t> after = ext(0x10, 1);
    for (size_t i = 0; i < after.size(); ++i) {
        // PhyFlags is byte 2 of each 12-byte entry: bytes 22, 34 and so on up to 106.
        const bool phyFlags = i >= 20 && (i - 20) % 12 == 2;
        // Bytes 8 and 9 are ControlFlags, and byte 18 is ReportDeviceMissingDelay.
        const bool writable = i == 8 || i == 9 || i == 12 || i == 13 || i == 18 || i == 19 || phyFlags;
        EXPECT_EQ(after[i], writable ? 0x77 : before[i]) << i;
    }
}

// Runs of the simulator on one description and one state file.
class HbaPhyRuns : public ::testing::Test {
protected:
    // Both variables must be set before a test loads its Simulator, since load() is given no
    // paths.
    void SetUp() override
    {
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        describe(topologyMachine());
    }
    void TearDown() override
    {
    }
    void describe(const Json& m)
    {
        dir.write("machine.json", m.dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    }
    // Goes straight to the given Simulator rather than through the process-wide one, so a test can
    // run two in turn on the same state file.
    static Command send(Simulator& s, const std::vector<uint8_t>& frame, size_t dataIn = 0,
                        const std::vector<uint8_t>& dataOut = {})
    {
        Command c(0, frame);
        c.dataIn.assign(dataIn, 0);
        c.dataOut = dataOut;
        EXPECT_EQ(mptIoctl(s, kCommand, c.packet()), 0);
        return c;
    }
    Json state() const { return Json::parse(dir.read("state.json")); }

    // Declared before dir, these are built before SetUp changes the variables and destroyed after
    // the directory is gone.
    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
};

TEST_F(HbaPhyRuns, HandlesAndPageWritesAreKeptByTheState)
{
    {
        // The block ends this run before the next one loads, so only the state file can carry
        // anything over.
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        std::vector<uint8_t> page(20 + 12 * 8, 0);
        page[18] = 60;
        page[12] = 0x00;
        // The low byte comes first: 0x00 and 0x80 read back as 0x8000.
        page[13] = 0x80;
        ASSERT_EQ(send(s, configFrame(kWriteCurrent, 0x0F, 1, 0, 0x10, 29), 0, page).iocStatus(), 0u);
        // The state file is read right after this block, so the write has to be saved here.
        s.save();
    }
    const Json saved = state();
    // Handles given at load are stored with their devices. Device 1 is left out because its handle
    // was described.
    EXPECT_EQ(saved["hbas"][0]["sasDevices"][0]["handle"], 9);
    EXPECT_EQ(saved["hbas"][0]["sasDevices"][2]["handle"], 10);
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        Command p1 = send(s, configFrame(kReadCurrent, 0x0F, 1, 0, 0x10, 29), 116);
        EXPECT_EQ(p1.dataIn[18], 60);
        EXPECT_EQ(get(p1.dataIn.data(), 12, 2), 0x8000u);
        // The page written had 0 in this byte.
        EXPECT_EQ(p1.dataIn[16], 8); // NumPhys untouched by the write
        // The reloaded page is still the model's: a write changes only its writable bytes.
        ASSERT_EQ(send(s, configFrame(kWriteCurrent, 0x0F, 1, 0, 0x10, 29), 0, std::vector<uint8_t>(116, 0x55))
                      .iocStatus(),
                  0u);
        p1 = send(s, configFrame(kReadCurrent, 0x0F, 1, 0, 0x10, 29), 116);
        EXPECT_EQ(p1.dataIn[19], 0x55);
        EXPECT_EQ(p1.dataIn[16], 8);
        // Handle 10 still names the same drive after the reload.
        Command dev = send(s, configFrame(kReadCurrent, 0x0F, 0, 0x2000000A, 0x12, 14), 56);
        EXPECT_EQ(dev.iocStatus(), 0u);
        EXPECT_EQ(get(dev.dataIn.data(), 12, 8), 0x5000c50000000099u);
    }
}

TEST_F(HbaPhyPageTest, AnEntryWithALengthGivesThePageAnewOneWithoutChangesTheModels)
{
    Json m = topologyMachine();
    // The first entry has no length, so its fields are laid over the model's page. The second has
    // one and replaces the model's page with a blank page of 36 bytes.
    m["hbas"][0]["configPages"] = Json::parse(R"([
      {"extType": "0x10", "number": 1, "fields": {"ReportDeviceMissingDelay": 30, "ControlFlags": "0x0200"}},
      {"extType": "0x10", "number": 0, "length": 36}])");
    use(m);
    std::vector<uint8_t> p1 = ext(0x10, 1);
    ASSERT_EQ(p1.size(), 20u + 12 * 8);
    EXPECT_EQ(at(p1, 18, 1), 30u);
    EXPECT_EQ(at(p1, 8, 2), 0x200u);
    EXPECT_EQ(at(p1, 16, 1), 8u); // the model's PHYs kept
    EXPECT_EQ(config(configFrame(kHeader, 0x0F, 1, 0, 0x10)).r(23, 1), 0x1Fu);
    Command head = config(configFrame(kHeader, 0x0F, 0, 0, 0x10));
    EXPECT_EQ(head.r(23, 1), 0x0Fu); // read-only
    EXPECT_EQ(head.r(20, 1), 0u);    // version 0
    // Only the header is filled: type 0x0F, a length of 9 words (36 / 4) and extended type 0x10.
    // NumPhys at byte 12 is 0 although the model has 8 PHYs.
    EXPECT_EQ(ext(0x10, 0), std::vector<uint8_t>({0, 0, 0, 0x0F, 9, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(HbaPhyDescription, MistakesAreRefusedAtLoad)
{
    // Each case puts one mistake into an otherwise valid description, often just past a limit: 17
    // PHY entries or PHY number 16 where 16 PHYs exist, a single lane where there are none, a name
    // of 17 characters.
    struct Case {
        const char* what;
        const char* member;
        const char* value;
    } cases[] = {
        {"a PHY names a device that is not described", "sasPhys", R"([{"attached": "0x5000000000000001"}])"},
        {"more PHYs than phys", "sasPhys", "[{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]"},
        {"unknown PHY member", "sasPhys", R"([{"speed": 3}])"},
        {"unknown counter", "sasPhys", R"([{"counters": {"crcErrors": 1}}])"},
        {"two devices with one handle", "sasDevices",
         R"([{"sasAddress": 1, "handle": 9}, {"sasAddress": 2, "handle": 9}])"},
        {"two devices with one address", "sasDevices", R"([{"sasAddress": 1}, {"sasAddress": 1}])"},
        {"a device without an address", "sasDevices", R"([{"deviceInfo": 1}])"},
        {"handle 0xFFFF", "sasDevices", R"([{"sasAddress": 1, "handle": "0xFFFF"}])"},
        {"unknown device page field", "sasDevices", R"([{"sasAddress": 1, "fields": {"Color": 1}}])"},
        {"more lanes than lanes", "pcieLanes", "[{}]"},
        {"a connector PHY beyond the PHYs", "connectors", R"([{"name": "C0", "phys": [16]}])"},
        {"a PHY on two connectors", "connectors", R"([{"phys": [0, 1]}, {"phys": [1]}])"},
        {"a connector name beyond 16 characters", "connectors", R"([{"name": "ABCDEFGHIJKLMNOPQ"}])"},
        {"a board name beyond 16 characters", "boardName", R"("ABCDEFGHIJKLMNOPQ")"},
        {"an NVDATA version of another form", "nvdataDefault", R"("5.1")"},
    };
    for (const Case& c : cases) {
        // A new description for each case, so an earlier mistake cannot cause a later refusal.
        Json m = hbaMachine();
        m["hbas"][0][c.member] = Json::parse(c.value);
        EXPECT_THROW(useMachine(m), std::invalid_argument) << c.what;
    }
}

} // namespace
} // namespace quovarn::sim::testing
