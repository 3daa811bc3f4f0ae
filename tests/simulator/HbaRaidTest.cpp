// The integrated-RAID model of the simulated IR3 HBA through the OS layer:
// RAID configuration page 0 (active, by number, the walk with its foreign
// configuration), RAID volume pages 0 and 1 and RAID physical disk pages 0
// and 1 in their address forms with 0x0022 past the last, RAID ACTIONs
// (the volume indicator on the simulated clock, firmware update mode,
// compatibility check, an unknown action, a fault by action) with their
// trace, SCSI IO to members, spares and the volume, RAID pass-through, the
// host's disk nodes (a volume's with its partition table), protection
// information of free drives and of a volume created with it, and the
// state.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// The IR3 HBA with four SAS drives (handles 9-12, slots 0-3): a RAID 1 of
// drives 0 and 1 (MaxLBA 999, handle 0x3FE), drive 2 a hot spare, and an
// inactive foreign RAID 0 on drive 3 (configuration 5, handle 0x3F0).
Json raidMachine()
{
    Json m = hbaMachine();
    Json& h = m["hbas"][1];
    h["iocFacts"]["MaxDevHandle"] = 0x400;
    h["sasPhys"] = Json::parse(R"([{"attached": "0x5000c5a0cc000001"}, {"attached": "0x5000c5a0cc000011"},
                                    {"attached": "0x5000c5a0cc000021"}, {"attached": "0x5000c5a0cc000031"}])");
    h["sasDevices"] = Json::array();
    for (int i = 0; i < 4; ++i) {
        char address[24];
        std::snprintf(address, sizeof address, "0x5000c5a0cc0000%d1", i);
        h["sasDevices"].push_back({{"sasAddress", address}, {"deviceInfo", "0x401"}, {"handle", 9 + i}, {"slot", i},
                                   {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS HDD"}, {"revision", "0002"},
                                              {"serial", "QVR0000" + std::to_string(i)}, {"rawBlocks", 2000}}}});
    }
    h["raid"] = Json::parse(R"({"configNum": 1,
      "physDisks": [{"number": 0, "handle": 9, "state": 7, "hostMaxLba": 1099, "coercedMaxLba": 999},
                    {"number": 1, "sasAddress": "0x5000c5a0cc000011", "state": 7, "genericAttributes": "0x10",
                     "oemAttributes": "0x3"},
                    {"number": 2, "handle": 11, "state": 4, "hotSparePool": 1},
                    {"number": 4, "handle": 12, "state": 7,
                     "paths": [{"ownerIdentifier": 3, "flags": 0, "wwid": "0x5000c5a0cc000031"},
                               {"ownerIdentifier": 7, "flags": 1}]}],
      "volumes": [{"handle": "0x3FE", "type": 2, "state": 5, "statusFlags": "0x41", "maxLba": 999, "name": "Mirror",
                   "wwid": "0x600F5C0011223344", "members": [0, 1],
                   "operation": {"kind": 2, "totalBlocks": 1000, "remaining": 250, "blocksPerSecond": 10}},
                  {"handle": "0x3F0", "type": 0, "state": 3, "statusFlags": "0x5", "inactiveStatus": 2, "configNum": 5,
                   "members": [4]}]})");
    return m;
}

class HbaRaidTest : public HbaNodeTest {
protected:
    Command send(const std::vector<uint8_t>& frame, size_t dataIn = 0, const std::vector<uint8_t>& dataOut = {})
    {
        Command c(1, frame);
        c.dataIn.assign(dataIn, 0);
        c.dataOut = dataOut;
        errno = 0;
        EXPECT_EQ(P().ioctl(fd, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    Command page(uint8_t type, uint8_t number, uint32_t address, uint8_t extType = 0, size_t size = 256)
    {
        return send(configFrame(kReadCurrent, type, number, address, extType), size);
    }
    static std::vector<uint8_t> action(uint8_t code, uint16_t volume, uint8_t disk, uint32_t word)
    {
        std::vector<uint8_t> f(20, 0);
        f[0] = code;
        f[3] = 0x15;
        put(f.data(), 4, volume, 2);
        f[6] = disk;
        put(f.data(), 16, word, 4);
        return f;
    }
    // The SCSI IO frame: DevHandle 0, Function 3, SGLOffset0 20,
    // DataLength 28, IoFlags 36 (CDB length), Control 60 (read), CDB 64.
    static std::vector<uint8_t> scsi(uint8_t function, uint16_t handle, const std::vector<uint8_t>& cdb,
                                     uint32_t length)
    {
        std::vector<uint8_t> f(96, 0);
        put(f.data(), 0, handle, 2);
        f[3] = function;
        f[20] = 24;
        put(f.data(), 28, length, 4);
        put(f.data(), 36, cdb.size(), 2);
        put(f.data(), 60, 0x02000000, 4);
        std::copy(cdb.begin(), cdb.end(), f.begin() + 64);
        return f;
    }
};

TEST_F(HbaRaidTest, ConfigurationPagesAnswerTheActiveAndTheForeignConfigurationAndEndTheWalk)
{
    use(raidMachine());
    Command active = page(0x0F, 0, 0x20000000, 0x16);
    ASSERT_EQ(active.iocStatus(), 0u);
    const uint8_t* p = active.dataIn.data();
    EXPECT_EQ(active.r(4, 2), 80u / 4);           // ExtPageLength: 48 + 4 elements of 8 bytes
    EXPECT_EQ(get(p, 8, 1), 1u);                  // NumHotSpares
    EXPECT_EQ(get(p, 9, 1), 3u);                  // NumPhysDisks
    EXPECT_EQ(get(p, 10, 1), 1u);                 // NumVolumes
    EXPECT_EQ(get(p, 11, 1), 1u);                 // ConfigNum
    EXPECT_EQ(get(p, 12, 4), 0u);                 // Flags: native
    EXPECT_EQ(get(p, 44, 1), 4u);                 // NumElements
    EXPECT_EQ(get(p, 48, 2) & 0xF, 0u);           // element 0: the volume
    EXPECT_EQ(get(p, 50, 2), 0x3FEu);
    EXPECT_EQ(get(p, 56, 2) & 0xF, 1u);           // element 1: a member
    EXPECT_EQ(get(p, 56 + 5, 1), 0u);
    EXPECT_EQ(get(p, 64 + 5, 1), 1u);
    EXPECT_EQ(get(p, 72, 2) & 0xF, 2u);           // element 3: the hot spare
    EXPECT_EQ(get(p, 72 + 5, 1), 2u);
    EXPECT_EQ(get(p, 72 + 6, 2), 11u);

    // The walk from 0xFF: the active configuration 1, the foreign 5, then no page.
    Command first = page(0x0F, 0, 0xFF, 0x16);
    EXPECT_EQ(get(first.dataIn.data(), 11, 1), 1u);
    Command foreign = page(0x0F, 0, 0x01, 0x16);
    ASSERT_EQ(foreign.iocStatus(), 0u);
    EXPECT_EQ(get(foreign.dataIn.data(), 11, 1), 5u);
    EXPECT_EQ(get(foreign.dataIn.data(), 12, 4), 1u); // Flags bit 0: foreign
    EXPECT_EQ(get(foreign.dataIn.data(), 10, 1), 1u);
    EXPECT_EQ(get(foreign.dataIn.data(), 44, 1), 2u);
    EXPECT_EQ(get(foreign.dataIn.data(), 50, 2), 0x3F0u);
    EXPECT_EQ(page(0x0F, 0, 0x05, 0x16).iocStatus(), 0x0022u);
    EXPECT_EQ(page(0x0F, 0, 0x10000005, 0x16).iocStatus(), 0u);
    EXPECT_EQ(page(0x0F, 0, 0x10000002, 0x16).iocStatus(), 0x0022u);
}

TEST_F(HbaRaidTest, VolumeAndPhysDiskPagesAnswerEveryAddressFormAndNeverWrap)
{
    use(raidMachine());
    Command v0 = page(0x08, 0, 0x100003FE);
    ASSERT_EQ(v0.iocStatus(), 0u);
    const uint8_t* p = v0.dataIn.data();
    EXPECT_EQ(v0.r(21, 1), 48u / 4);               // PageLength: 40 + 2 members
    EXPECT_EQ(get(p, 4, 2), 0x3FEu);
    EXPECT_EQ(get(p, 6, 1), 5u);                   // VolumeState
    EXPECT_EQ(get(p, 7, 1), 2u);                   // VolumeType RAID 1
    EXPECT_EQ(get(p, 8, 4), 0x80041u);             // the consistency check running
    EXPECT_EQ(get(p, 16, 8), 999u);                // MaxLBA
    EXPECT_EQ(get(p, 28, 2), 512u);
    EXPECT_EQ(get(p, 36, 1), 2u);
    EXPECT_EQ(get(p, 40 + 2, 1), 0u);
    EXPECT_EQ(get(p, 44 + 2, 1), 1u);
    // The walk by handle: 0x3F0, 0x3FE, then no page.
    EXPECT_EQ(get(page(0x08, 0, 0xFFFF).dataIn.data(), 4, 2), 0x3F0u);
    EXPECT_EQ(get(page(0x08, 0, 0x3F0).dataIn.data(), 4, 2), 0x3FEu);
    EXPECT_EQ(page(0x08, 0, 0x3FE).iocStatus(), 0x0022u);
    EXPECT_EQ(page(0x08, 0, 0x10000001).iocStatus(), 0x0022u);
    Command v1 = page(0x08, 1, 0x100003FE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v1.dataIn.data() + 32)), "Mirror");
    EXPECT_EQ(get(v1.dataIn.data(), 48, 8), 0x600F5C0011223344u);

    Command d0 = page(0x0A, 0, 0x10000000);
    ASSERT_EQ(d0.iocStatus(), 0u);
    p = d0.dataIn.data();
    EXPECT_EQ(get(p, 4, 2), 9u);
    EXPECT_EQ(get(p, 7, 1), 0u);
    EXPECT_EQ(get(p, 80, 1), 7u);
    EXPECT_EQ(get(p, 88, 8), 1999u);  // DeviceMaxLBA from the drive
    EXPECT_EQ(get(p, 96, 8), 1099u);  // HostMaxLBA
    EXPECT_EQ(get(p, 104, 8), 999u);  // CoercedMaxLBA
    EXPECT_EQ(get(p, 112, 2), 512u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 16), 6), "QVNSIM");
    // By handle, and the walk by number: 0, 1, 2, 4, then no page.
    EXPECT_EQ(get(page(0x0A, 0, 0x2000000B).dataIn.data(), 80, 1), 4u);
    EXPECT_EQ(page(0x0A, 0, 0x2000000D).iocStatus(), 0x0022u);
    EXPECT_EQ(get(page(0x0A, 0, 0xFF).dataIn.data(), 7, 1), 0u);
    EXPECT_EQ(get(page(0x0A, 0, 0x02).dataIn.data(), 7, 1), 4u);
    EXPECT_EQ(page(0x0A, 0, 0x04).iocStatus(), 0x0022u);
    // Page 1: one path of the device by default, the described paths otherwise.
    Command d1 = page(0x0A, 1, 0x10000001);
    EXPECT_EQ(get(d1.dataIn.data(), 4, 1), 1u);
    EXPECT_EQ(get(d1.dataIn.data(), 12, 2), 10u);
    EXPECT_EQ(get(d1.dataIn.data(), 32, 1), 1u); // the slot
    Command d4 = page(0x0A, 1, 0x10000004);
    EXPECT_EQ(get(d4.dataIn.data(), 4, 1), 2u);
    EXPECT_EQ(get(d4.dataIn.data(), 32, 1), 3u);
    EXPECT_EQ(get(d4.dataIn.data(), 34, 2), 0u);
    EXPECT_EQ(get(d4.dataIn.data(), 56, 1), 7u);
    EXPECT_EQ(get(d4.dataIn.data(), 58, 2), 1u);
    // The pages are the model's: a write is refused.
    EXPECT_EQ(send(configFrame(kWriteCurrent, 0x08, 1, 0x100003FE), 0, std::vector<uint8_t>(64, 0)).iocStatus(),
              0x0020u);
}

TEST_F(HbaRaidTest, RaidActionsAnswerFromTheModelAndAreTraced)
{
    use(raidMachine());
    // The volume indicator: 250 of 1000 blocks left, 10 blocks a second.
    Command ind = send(action(0x01, 0x3FE, 0, 0));
    ASSERT_EQ(ind.iocStatus(), 0u);
    EXPECT_EQ(ind.r(2, 1), 11u);
    EXPECT_EQ(ind.r(3, 1), 0x15u);
    EXPECT_EQ(ind.r(4, 2), 0x3FEu);
    EXPECT_EQ(ind.r(20, 8), 1000u);
    EXPECT_EQ(ind.r(28, 8), 250u);
    EXPECT_EQ(ind.r(36, 4), 2u);
    P().sleep(20);
    EXPECT_EQ(send(action(0x01, 0x3FE, 0, 0)).r(28, 8), 50u);
    P().sleep(5);
    // Done: the volume has no operation left, its flags lose the bit.
    EXPECT_EQ(send(action(0x01, 0x3FE, 0, 0)).r(28, 8), 0u);
    EXPECT_EQ(get(page(0x08, 0, 0x100003FE).dataIn.data(), 8, 4), 0x41u);
    EXPECT_EQ(send(action(0x01, 0x123, 0, 0)).iocStatus(), 0x0007u);

    // Firmware update mode and the compatibility check of a member.
    EXPECT_EQ(send(action(0x15, 0, 1, 0x0000A01)).iocStatus(), 0u);
    EXPECT_EQ(send(action(0x15, 0, 9, 0x0000A01)).iocStatus(), 0x0007u);
    std::vector<uint8_t> check(16, 0);
    put(check.data(), 0, 0x3FE, 2);
    put(check.data(), 2, 10, 2);
    put(check.data(), 4, 2, 4);
    Command compat = send(action(0x23, 0x3FE, 1, 0), 0, check);
    ASSERT_EQ(compat.iocStatus(), 0u);
    EXPECT_EQ(compat.r(24, 4), 0x10u);
    EXPECT_EQ(compat.r(28, 4), 3u);
    // An action nobody answers.
    EXPECT_EQ(send(action(0x7F, 0x3FE, 0, 0)).iocStatus(), 0x0001u);

    bool traced = false;
    for (const std::string& l : trace())
        traced = traced || (l.find("name=RAID_ACTION") != std::string::npos &&
                            l.find(" action=0x15 voldevhandle=0x0000 physdisknum=1 actiondataword=0x00000A01 "
                                   "raidaction=DEVICE_FW_UPDATE_MODE iocstatus=0x0000") != std::string::npos);
    EXPECT_TRUE(traced);
}

TEST_F(HbaRaidTest, AFaultMatchesOneRaidAction)
{
    Json m = raidMachine();
    m["hbas"][1]["faults"] = Json::parse(R"([{"raidAction": "0x23", "iocStatus": "0x0004"}])");
    use(m);
    EXPECT_EQ(send(action(0x23, 0x3FE, 1, 0), 0, std::vector<uint8_t>(16, 0)).iocStatus(), 0x0004u);
    EXPECT_EQ(send(action(0x01, 0x3FE, 0, 0)).iocStatus(), 0u);
}

TEST_F(HbaRaidTest, MembersAndSparesAnswerOnlyPassThroughAndTheVolumeIsADiskNode)
{
    use(raidMachine());
    const std::vector<uint8_t> inquiry = {0x12, 0, 0, 0, 96, 0};
    struct Case {
        uint8_t function;
        uint16_t handle;
        uint16_t iocStatus;
    } cases[] = {
        {0x00, 9, 0x0043},  {0x00, 11, 0x0043}, {0x00, 12, 0x0043}, // member, spare, foreign member
        {0x16, 9, 0x0000},  {0x16, 11, 0x0000}, // RAID pass-through reaches them
        {0x00, 0x3FE, 0x0000}, {0x16, 0x3FE, 0x0043}, {0x00, 0x3F0, 0x0043}, // the volume; the inactive one
    };
    for (const Case& k : cases) {
        Command c = send(scsi(k.function, k.handle, inquiry, 96), 96);
        EXPECT_EQ(c.iocStatus(), k.iocStatus) << int(k.function) << " " << k.handle;
    }
    // The volume's device identification: NAA 6, the WWID in bytes 16-23.
    Command vpd = send(scsi(0x00, 0x3FE, {0x12, 1, 0x83, 0, 24, 0}, 24), 24);
    ASSERT_EQ(vpd.iocStatus(), 0u);
    EXPECT_EQ(vpd.dataIn[1], 0x83);
    EXPECT_EQ(vpd.dataIn[5] & 0x0F, 3);
    EXPECT_EQ(vpd.dataIn[8] >> 4, 6);
    EXPECT_EQ(get(vpd.dataIn.data(), 16, 8), 0x600F5C0011223344u);
    Command cap = send(scsi(0x00, 0x3FE, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8), 8);
    EXPECT_EQ(cap.dataIn[3], 0xE7); // last block 999
    EXPECT_EQ(cap.dataIn[2], 0x03);

    // The host's disks: none of the four drives (all are RAID disks), the
    // active volume on channel 1.
    std::vector<std::string> nodes;
    for (const OsDisk& d : Simulator::instance().disks())
        if (d.hba == 1)
            nodes.push_back(std::to_string(d.channel) + ":" + std::to_string(d.target) + ":" + std::to_string(d.id));
    EXPECT_EQ(nodes, std::vector<std::string>{"1:0:1022"});
}

// Drive 4 (handle 13), of 4096-byte blocks, is outside the configuration;
// the driver records 0x14 events.
Json rebuildMachine()
{
    Json m = raidMachine();
    Json& h = m["hbas"][1];
    h["sasPhys"].push_back({{"attached", "0x5000c5a0cc000041"}});
    h["sasDevices"].push_back({{"sasAddress", "0x5000c5a0cc000041"}, {"deviceInfo", "0x401"}, {"handle", 13},
                               {"slot", 4},
                               {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS 4K"}, {"serial", "QVR00004"},
                                          {"rawBlocks", 2000}, {"blockSize", 4096}}}});
    h["events"] = {{"mask", {0x00100000, 0, 0, 0}}};
    return m;
}

TEST_F(HbaRaidTest, TheCompatibilityCheckAnswersDisksOutsideTheConfiguration)
{
    use(rebuildMachine());
    // Check type 1, a drive on its own: its handle at data byte 0.
    std::vector<uint8_t> drive(16, 0);
    put(drive.data(), 0, 13, 2);
    put(drive.data(), 4, 1, 4);
    Command c = send(action(0x23, 13, 0xFF, 0), 0, drive);
    ASSERT_EQ(c.iocStatus(), 0u);
    EXPECT_EQ(c.r(24, 4), 0x10u) << "4096-byte blocks";
    EXPECT_EQ(c.r(28, 4), 0u);
    // A member of 512-byte blocks by its handle: its own attributes.
    put(drive.data(), 0, 9, 2);
    c = send(action(0x23, 9, 0xFF, 0), 0, drive);
    ASSERT_EQ(c.iocStatus(), 0u);
    EXPECT_EQ(c.r(24, 4), 0u);
    // No such device; a data buffer too short.
    put(drive.data(), 0, 0x77, 2);
    EXPECT_EQ(send(action(0x23, 0x77, 0xFF, 0), 0, drive).iocStatus(), 0x0007u);
    EXPECT_EQ(send(action(0x23, 13, 0xFF, 0), 0, std::vector<uint8_t>(8, 0)).iocStatus(), 0x0007u);
}

TEST_F(HbaRaidTest, ARebuildReportsEachTenthAndKeepsItsMemberOutOfSync)
{
    use(rebuildMachine());
    const auto percents = [] {
        std::vector<std::pair<uint32_t, int>> found;
        for (const DriverEvent& e : Simulator::instance().hbaSide().findIoc(1)->events.ring)
            if (e.event == 0x14 && get(e.data.data(), 0, 2) == 0x3FE && e.data[4] == 0)
                found.push_back({e.context, e.data[5]});
        std::sort(found.begin(), found.end());
        std::vector<int> out;
        for (const auto& f : found)
            out.push_back(f.second);
        return out;
    };
    const auto member0Flags = [this] { return get(page(0x0A, 0, 0x10000000).dataIn.data(), 84, 4); };
    ASSERT_EQ(send(action(0x0A, 0x3FE, 0, 0)).iocStatus(), 0u);
    EXPECT_EQ(member0Flags() & 1, 0u);
    ASSERT_EQ(send(action(0x0B, 0x3FE, 0, 0)).iocStatus(), 0u);
    EXPECT_EQ(percents(), std::vector<int>{0});
    EXPECT_EQ(member0Flags() & 1, 1u) << "out of sync";
    // 1000 blocks at 10 a second: 35 % after 35 s, one event for the three
    // tenths passed.
    P().sleep(35);
    EXPECT_EQ(get(page(0x0A, 0, 0x10000000).dataIn.data(), 80, 1), 6u);
    EXPECT_EQ(percents(), (std::vector<int>{0, 35}));
    P().sleep(4);
    EXPECT_EQ(send(action(0x01, 0x3FE, 0, 0)).r(28, 8), 610u);
    EXPECT_EQ(percents(), (std::vector<int>{0, 35})) << "still the same tenth";
    P().sleep(100);
    EXPECT_EQ(member0Flags() & 1, 0u);
    EXPECT_EQ(get(page(0x0A, 0, 0x10000000).dataIn.data(), 80, 1), 7u);
    EXPECT_EQ(percents(), (std::vector<int>{0, 35, 100}));
    P().sleep(10);
    page(0x08, 0, 0x100003FE);
    EXPECT_EQ(percents().size(), 3u);
}

TEST_F(HbaRaidTest, TheVolumesDiskReadsItsPartitionTableAndAMistakenOneIsRefused)
{
    Json m = raidMachine();
    m["hbas"][1]["raid"]["volumes"][0]["mbr"] = Json::parse(R"([{"status": "0x80", "type": "0x07", "sectors": 900}])");
    use(m);
    std::string node;
    for (const OsDisk& d : Simulator::instance().disks())
        if (d.hba == 1 && d.isLd)
            node = std::string("/dev/sd") + static_cast<char>('a' + d.index);
    ASSERT_FALSE(node.empty());
    const int disk = P().open(node.c_str(), O_RDONLY);
    ASSERT_GE(disk, 0) << node;
    std::vector<uint8_t> sector(512, 0);
    EXPECT_EQ(P().read(disk, sector.data(), sector.size()), 512);
    P().close(disk);
    EXPECT_EQ(sector[446], 0x80);
    EXPECT_EQ(sector[450], 0x07);
    EXPECT_EQ(get(sector.data(), 454, 4), 2048u); // the default start
    EXPECT_EQ(get(sector.data(), 458, 4), 900u);
    EXPECT_EQ(sector[510], 0x55);
    EXPECT_EQ(sector[511], 0xAA);

    m["hbas"][1]["raid"]["volumes"][0]["mbr"] = Json::array({nullptr, nullptr, nullptr, nullptr, nullptr});
    EXPECT_THROW(Simulator::instance().useMachine(machineFromJson(m)), std::invalid_argument);
}

// Three free drives beside raidMachine's (handles 14-16, slots 5-7), the
// first two capable of protection information.
Json protectionMachine()
{
    Json m = raidMachine();
    Json& h = m["hbas"][1];
    for (int i = 0; i < 3; ++i) {
        const std::string address = "0x5000c5a0cc0000" + std::to_string(5 + i) + "1";
        h["sasPhys"].push_back({{"attached", address}});
        h["sasDevices"].push_back({{"sasAddress", address}, {"deviceInfo", "0x401"}, {"handle", 14 + i},
                                   {"slot", 5 + i},
                                   {"drive", {{"vendor", "QVNSIM"}, {"product", "SIMSAS PI"}, {"rawBlocks", 2000},
                                              {"piCapable", i < 2}}}});
    }
    return m;
}

TEST_F(HbaRaidTest, ProtectionInformationOfFreeDrivesAndOfAVolumeCreatedWithIt)
{
    use(protectionMachine());
    auto oemOf = [this](uint16_t handle) {
        std::vector<uint8_t> drive(16, 0);
        put(drive.data(), 0, handle, 2);
        put(drive.data(), 4, 1, 4);
        Command c = send(action(0x23, handle, 0xFF, 0), 0, drive);
        EXPECT_EQ(c.iocStatus(), 0u) << handle;
        return c.r(28, 4);
    };
    EXPECT_EQ(oemOf(14), 1u);
    EXPECT_EQ(oemOf(16), 0u);
    // A RAID 1 of 999 blocks with protection information.
    auto create = [](uint16_t a, uint16_t b) {
        std::vector<uint8_t> d(44 + 8, 0);
        d[0] = 2;
        d[1] = 2;
        put(d.data(), 16, 998, 8);
        put(d.data(), 44 + 2, a, 2);
        d[44 + 4 + 1] = 1;
        put(d.data(), 44 + 4 + 2, b, 2);
        return d;
    };
    EXPECT_EQ(send(action(0x02, 0, 0, 0x80000000), 0, create(14, 16)).iocStatus(), 0x0007u);
    Command made = send(action(0x02, 0, 0, 0x80000000), 0, create(14, 15));
    ASSERT_EQ(made.iocStatus(), 0u);
    // Its members answer capable and in use.
    std::vector<uint8_t> member(16, 0);
    put(member.data(), 0, static_cast<uint16_t>(made.r(20, 2)), 2);
    put(member.data(), 2, 14, 2);
    put(member.data(), 4, 2, 4);
    Command c = send(action(0x23, static_cast<uint16_t>(made.r(20, 2)), 0xFF, 0), 0, member);
    ASSERT_EQ(c.iocStatus(), 0u);
    EXPECT_EQ(c.r(28, 4), 3u);
}

TEST(HbaRaidState, ChangesPersistAndTheBundledIr3HbaHasItsMirror)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    dir.write("machine.json", raidMachine().dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    auto sendTo = [](Simulator& s, Command& c) { return mptIoctl(s, kCommand, c.packet()); };
    std::vector<uint8_t> frame(20, 0);
    frame[0] = 0x15;
    frame[3] = 0x15;
    frame[6] = 1;
    put(frame.data(), 16, 0x1E01, 4);
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        Command c(1, frame);
        ASSERT_EQ(sendTo(s, c), 0);
        ASSERT_EQ(c.iocStatus(), 0u);
        s.save();
    }
    const Json state = Json::parse(dir.read("state.json"));
    bool kept = false;
    for (const Json& h : state["hbas"])
        if (h.contains("raid"))
            for (const Json& d : h["raid"]["physDisks"])
                kept = kept || (d["number"] == 1 && d.value("fwUpdateTimeout", 0) == 0x1E);
    EXPECT_TRUE(kept);
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err; // the state loads back
        Command c(1, configFrame(kReadCurrent, 0x08, 0, 0x100003FE));
        c.dataIn.assign(64, 0);
        ASSERT_EQ(sendTo(s, c), 0);
        EXPECT_EQ(get(c.dataIn.data(), 16, 8), 999u);
    }

    ::setenv("QUOVARN_SIM_MACHINE", (std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("bundled.json").c_str(), 1);
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err)) << err;
    Command c(1, configFrame(kReadCurrent, 0x0F, 0, 0x20000000, 0x16));
    c.dataIn.assign(128, 0);
    ASSERT_EQ(sendTo(s, c), 0);
    ASSERT_EQ(c.iocStatus(), 0u);
    EXPECT_EQ(get(c.dataIn.data(), 8, 1), 1u);  // the hot spare on slot 2
    EXPECT_EQ(get(c.dataIn.data(), 9, 1), 3u);
    EXPECT_EQ(get(c.dataIn.data(), 10, 1), 1u); // the RAID 1 on slots 0 and 1
    size_t ir3Disks = 0;
    for (const OsDisk& d : s.disks())
        if (d.hostNo == 3)
            ++ir3Disks;
    EXPECT_EQ(ir3Disks, 2u); // slot 3 and the volume
}

} // namespace
} // namespace quovarn::sim::testing
