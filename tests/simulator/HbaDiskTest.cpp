// The host's "/dev/sdX" nodes of the disks behind the simulated HBAs:
// numbered after the Corvane nodes, in the controllers' order, one per
// path; their SCSI address on the HBA's host, the SCSI generic version,
// INQUIRY through SG_IO answered by the drive model, and sectors carrying
// the description's MBR or GPT.

#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <scsi/sg.h>

#include "simulator/Simulator.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"

namespace quovarn::sim::testing {
namespace {

// Behind the IT HBA (host 2): a SEP, a dual-ported drive, a GPT disk with
// 200 of 256 entries used, a drive refusing INQUIRY and an NVMe drive;
// behind the IR3 HBA (host 3): a drive whose MBR uses its third slot, and
// a blank one.
Json diskMachine()
{
    Json m = hbaMachine();
    m["hbas"][0]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000e0f000", "numSlots": 16}])");
    m["hbas"][0]["sasDevices"] = Json::parse(R"([
      {"handle": 20, "sasAddress": "0x5000c50000000001", "deviceInfo": "0x4401", "enclosure": 1},
      {"handle": 21, "sasAddress": "0x5000c50000000011", "enclosure": 1, "slot": 1},
      {"handle": 22, "sasAddress": "0x5000c50000000012", "enclosure": 1, "slot": 1, "sameDeviceAs": "0x5000c50000000011"},
      {"handle": 23, "sasAddress": "0x5000c50000000021", "enclosure": 1, "slot": 2,
       "drive": {"rawBlocks": 4000000, "gpt": {"entries": 256, "generate": 199,
                 "partitions": [{"type": "C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "first": 34, "last": 2047,
                                 "name": "EFI", "index": 199}]}}},
      {"handle": 24, "sasAddress": "0x5000c50000000031", "enclosure": 1, "slot": 3, "drive": {"refusesInquiry": true}}
    ])");
    m["hbas"][0]["pcieDevices"] = Json::parse(R"([{"handle": 30, "wwid": "0x0025380000000001", "enclosure": 1, "slot": 4}])");
    m["hbas"][1]["enclosures"] = Json::parse(R"([{"handle": 1, "logicalId": "0x5fffff1000f10000", "numSlots": 8}])");
    m["hbas"][1]["sasDevices"] = Json::parse(R"([
      {"handle": 9, "sasAddress": "0x5000c50000000101", "enclosure": 1, "slot": 0,
       "drive": {"mbr": [null, null, {"status": 128, "type": 7, "start": 2048, "sectors": 4294967295}]}},
      {"handle": 10, "sasAddress": "0x5000c50000000111", "enclosure": 1, "slot": 1}
    ])");
    return m;
}

class HbaDisks : public ::testing::Test {
protected:
    void SetUp() override { useMachine(diskMachine()); }
    void TearDown() override
    {
        for (int fd : fds)
            P().close(fd);
    }
    int node(const std::string& name)
    {
        int fd = P().open(("/dev/" + name).c_str(), O_RDONLY);
        EXPECT_GE(fd, 0) << name;
        if (fd >= 0)
            fds.push_back(fd);
        return fd;
    }
    std::vector<uint8_t> inquiry(int fd, uint8_t page)
    {
        uint8_t cdb[6] = {0x12, static_cast<uint8_t>(page != 0 ? 1 : 0), page, 0, 96, 0};
        std::vector<uint8_t> data(96, 0);
        uint8_t sense[32] = {};
        sg_io_hdr_t h{};
        h.interface_id = 'S';
        h.dxfer_direction = SG_DXFER_FROM_DEV;
        h.cmd_len = 6;
        h.mx_sb_len = 32;
        h.dxfer_len = 96;
        h.dxferp = data.data();
        h.cmdp = cdb;
        h.sbp = sense;
        h.timeout = 180000;
        EXPECT_EQ(P().ioctl(fd, SG_IO, &h), 0);
        EXPECT_EQ(h.status, 0);
        return data;
    }
    std::vector<uint8_t> sectors(int fd, size_t count)
    {
        std::vector<uint8_t> s(512 * count, 0xEE);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(P().read(fd, s.data() + 512 * i, 512), 512);
        return s;
    }

    std::vector<int> fds;
};

TEST_F(HbaDisks, NodesFollowTheCorvaneNodesOnePerPathOnTheirHbasHost)
{
    struct Want {
        const char* name;
        int host;
        int target;
        uint16_t handle;
    } wants[] = {{"sdb", 2, 0, 21}, {"sdc", 2, 1, 22}, {"sdd", 2, 2, 23}, {"sde", 2, 3, 30},
                 {"sdf", 3, 0, 9},  {"sdg", 3, 1, 10}};
    const std::vector<OsDisk>& disks = Simulator::instance().disks();
    ASSERT_EQ(disks.size(), 7u); // the Corvane virtual drive is sda
    EXPECT_EQ(disks[0].hba, -1);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(disks[i + 1].name, wants[i].name);
        EXPECT_EQ(disks[i + 1].id, wants[i].handle);
        int fd = node(wants[i].name);
        int idlun[2] = {0, 0};
        ASSERT_EQ(P().ioctl(fd, 0x5382, idlun), 0); // SCSI_IOCTL_GET_IDLUN
        EXPECT_EQ(idlun[0], wants[i].target | (0 << 8) | (0 << 16) | (wants[i].host << 24)) << wants[i].name;
        int version = 0;
        ASSERT_EQ(P().ioctl(fd, SG_GET_VERSION_NUM, &version), 0);
        EXPECT_GE(version, 30000);
    }
    EXPECT_LT(P().open("/dev/sdh", O_RDONLY), 0);
    char buf[256];
    ssize_t n = P().readlink("/sys/block/sdf/device", buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("/host3/target3:0:0/3:0:0:0"), std::string::npos);
}

TEST_F(HbaDisks, InquiryThroughTheNodeIsTheDrivesOwnPage)
{
    // Both paths of the dual-ported drive give the page the IOC gives.
    Command mpi(0, [] {
        std::vector<uint8_t> f(96, 0);
        put(f.data(), 0, 21, 2);
        f[20] = 24;
        put(f.data(), 28, 96, 4);
        put(f.data(), 36, 6, 2);
        put(f.data(), 60, 0x02000000, 4);
        const uint8_t cdb[6] = {0x12, 1, 0x83, 0, 96, 0};
        std::copy(cdb, cdb + 6, f.begin() + 64);
        return f;
    }());
    mpi.dataIn.assign(96, 0);
    ASSERT_EQ(mptIoctl(Simulator::instance(), kCommand, mpi.packet()), 0);
    const std::vector<uint8_t> b = inquiry(node("sdb"), 0x83);
    const std::vector<uint8_t> c = inquiry(node("sdc"), 0x83);
    EXPECT_EQ(b[1], 0x83);
    EXPECT_EQ(b, mpi.dataIn);
    EXPECT_EQ(c, b);
    EXPECT_NE(inquiry(node("sdf"), 0x83), b);
    EXPECT_EQ(inquiry(node("sde"), 0)[0], 0x00); // the NVMe drive is a disk
}

TEST_F(HbaDisks, SectorsCarryTheDescribedPartitionTables)
{
    const std::vector<uint8_t> mbr = sectors(node("sdf"), 1);
    EXPECT_EQ(get(mbr.data(), 446 + 12, 4), 0u); // slot 1 unused
    EXPECT_EQ(get(mbr.data(), 462 + 12, 4), 0u);
    EXPECT_EQ(mbr[478], 0x80);
    EXPECT_EQ(mbr[478 + 4], 0x07);
    EXPECT_EQ(get(mbr.data(), 478 + 8, 4), 2048u);
    EXPECT_EQ(get(mbr.data(), 478 + 12, 4), 0xFFFFFFFFu);
    EXPECT_EQ(mbr[510], 0x55);
    EXPECT_EQ(mbr[511], 0xAA);

    const std::vector<uint8_t> gpt = sectors(node("sdd"), 2 + 64);
    EXPECT_EQ(gpt[450], 0xEE); // protective MBR
    EXPECT_EQ(std::string(gpt.begin() + 512, gpt.begin() + 520), "EFI PART");
    EXPECT_EQ(get(gpt.data(), 512 + 72, 8), 2u);   // entry array LBA
    EXPECT_EQ(get(gpt.data(), 512 + 80, 4), 256u); // entries
    EXPECT_EQ(get(gpt.data(), 512 + 84, 4), 128u); // entry size
    size_t used = 0;
    for (size_t e = 0; e < 256; ++e) {
        const uint8_t* entry = gpt.data() + 1024 + 128 * e;
        used += std::any_of(entry, entry + 16, [](uint8_t b) { return b != 0; }) ? 1 : 0;
    }
    EXPECT_EQ(used, 200u);
    const uint8_t* efi = gpt.data() + 1024 + 128 * 199;
    EXPECT_EQ(std::vector<uint8_t>(efi, efi + 16),
              (std::vector<uint8_t>{0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11, 0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E,
                                    0xC9, 0x3B}));
    EXPECT_EQ(get(efi, 32, 8), 34u);
    EXPECT_EQ(get(efi, 40, 8), 2047u);
    EXPECT_EQ(efi[56], 'E');
    // A blank disk reads zeros; the read ends at the disk's last byte.
    const std::vector<uint8_t> blank = sectors(node("sdg"), 1);
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace quovarn::sim::testing
