// OS drive mapping on a small kernel: sd names, VPD page 0x83 matching,
// the retry scans, the support_device_change switch and the rescan of the
// changed controller's own SCSI host.

#include <gtest/gtest.h>

#include <scsi/scsi.h>
#include <scsi/sg.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/transport/FakeKernel.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/DataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

namespace {

using fakekernel::kernel;

// Builds a 64-byte page with its length in byte 3 and a pattern from byte 4 on: seed 1 gives 5, 6,
// 7 and so on. Two seeds differ in every pattern byte. The buffer stays 64 bytes long even when
// the length byte claims more.
std::vector<uint8_t> page83(uint8_t length, uint8_t seed)
{
    std::vector<uint8_t> p(64, 0);
    p[1] = 0x83;
    p[3] = length;
    for (int i = 4; i < 64; ++i)
        p[i] = uint8_t(seed + i);
    return p;
}

// Firmware records answered from memory, written at the Parts' offsets.
class FirmwareStub : public DataProvider {
public:
    struct Vd {
        uint8_t target;
        uint8_t state;
        std::vector<uint8_t> vpd;
    };
    struct Pd {
        uint16_t device;
        uint8_t type, power;
        std::vector<uint8_t> vpd;
    };
    std::vector<Vd> vds;
    std::vector<Pd> pds;
    // Zero means that the true number of drives is reported.
    uint32_t pdCountOverride = 0;
    std::vector<uint32_t> opcodes;
    std::vector<uint32_t> lengths;

    bool canHandle(uint8_t kind) override { return kind == 0 || kind == 2; }
    // Reads the opcode at frame offset 24 and the first mailbox word at 28, builds the matching
    // record and copies it out. Each request is logged before it is answered, so a test also sees
    // refused ones. An unknown opcode returns 1.
    int execute(DpParams* r) override
    {
        auto* c = static_cast<CvfDpParams*>(r);
        uint32_t opcode = c->getFrame()->getU32(24);
        uint32_t mbox0 = c->getFrame()->getU32(28);
        opcodes.push_back(opcode);
        lengths.push_back(c->getDataLength());
        auto* d = static_cast<uint8_t*>(r->getData());
        uint32_t cap = c->getBufferCapacity();
        std::vector<uint8_t> rec;
        if (opcode == 0x03010000) {
            // Eight header bytes and 256 entries of 16 bytes make 4104. The count is in byte 0,
            // and the target of entry i is at 8 + 16 * i, so entry 1 has it at 24.
            rec.assign(4104, 0);
            rec[0] = uint8_t(vds.size());
            for (size_t i = 0; i < vds.size(); ++i)
                rec[8 + 16 * i] = vds[i].target;
        } else if (opcode == 0x03020000) {
            // A target that is not in the list still succeeds, with a record of zeros. The page
            // fills bytes 304 to 367.
            rec.assign(384, 0);
            for (const Vd& v : vds)
                if (v.target == mbox0) {
                    rec[38] = v.state;
                    std::memcpy(&rec[304], v.vpd.data(), 64);
                }
        } else if (opcode == 0x02010000) {
            // The count may be overridden while the record holds only the real entries, which lets
            // a test claim more drives than there are. Room for one entry is kept even for an
            // empty list.
            uint32_t count = pdCountOverride ? pdCountOverride : uint32_t(pds.size());
            rec.assign(8 + 24 * std::max<size_t>(pds.size(), 1), 0);
            std::memcpy(&rec[4], &count, 4);
            for (size_t i = 0; i < pds.size(); ++i)
                std::memcpy(&rec[8 + 24 * i], &pds[i].device, 2);
        } else if (opcode == 0x02020000) {
            rec.assign(512, 0);
            for (const Pd& p : pds)
                if (p.device == mbox0) {
                    std::memcpy(&rec[100], p.vpd.data(), 64);
                    rec[165] = p.type;
                    rec[358] = p.power;
                }
        } else if (opcode == 0xF0040500) {
            rec.assign(8, 0);
            rec[1] = switchByte;
        } else {
            return 1;
        }
        // A short buffer gets only the start of the record, as when a caller first asks for a
        // list's header and one entry to learn the count.
        std::memcpy(d, rec.data(), std::min<size_t>(cap, rec.size()));
        return 0;
    }
    uint8_t switchByte = 0;
};

class OsMappingTest : public testing::Test {
protected:
    // The reset comes first because it sets the root that makeDir needs and clears the handler
    // that is installed after it.
    void SetUp() override
    {
        kernel().reset(dir.path());
        kernel().makeDir("/dev");
        kernel().ioctl = [this](const std::string& path, unsigned long request, void* arg) {
            // Only disks added by the test answer; any other path fails with ENOTTY through the
            // fake platform.
            auto it = disks.find(path);
            if (it == disks.end())
                return -ENOTTY;
            if (request == SCSI_IOCTL_GET_IDLUN) {
                // Packs the address as host, channel, LUN and target, one byte each from the top.
                // Host 4 and target 1 on channel 2 give 0x04020001, with LUN 0.
                static_cast<int*>(arg)[0] = (it->second.host << 24) | (2 << 16) | it->second.target;
                return 0;
            }
            if (request == SG_GET_VERSION_NUM) {
                *static_cast<int*>(arg) = 30527;
                return 0;
            }
            if (request == SG_IO) {
                auto* io = static_cast<sg_io_hdr_t*>(arg);
                // Counted before the check, so a rejected inquiry counts as well.
                ++inquiries;
                // The command must be an INQUIRY (0x12) with the vital product data bit set, for
                // page 0x83 and 96 bytes. Any other value fails the call, and the disk then gives
                // no page to match.
                if (io->cmdp[0] != 0x12 || io->cmdp[1] != 1 || io->cmdp[2] != 0x83 || io->cmdp[4] != 96 ||
                    io->dxfer_len != 96 || io->timeout != 20000)
                    return -EINVAL;
                std::memcpy(io->dxferp, it->second.page.data(), std::min<size_t>(96, it->second.page.size()));
                return 0;
            }
            if (request == 1) {  // SCSI_IOCTL_SEND_COMMAND of older kernels
                auto* b = static_cast<uint8_t*>(arg);
                uint32_t outLen = 0;
                // The output length is at byte 4 and the command starts at byte 8, so b[10] is the
                // page code. The answer is written over the command in the same place.
                std::memcpy(&outLen, b + 4, 4);
                ++inquiries;
                if (b[8] != 0x12 || b[10] != 0x83 || outLen != 96)
                    return -EINVAL;
                std::memcpy(b + 8, it->second.page.data(), std::min<size_t>(outLen, it->second.page.size()));
                return 0;
            }
            return -ENOTTY;
        };
        controller.addDataProvider(&firmware);
    }

    // A disk needs both parts: the empty file lets it be found and opened under /dev, and the
    // table entry under the same unmapped path answers its ioctls. The host is 4 unless a test
    // changes it afterwards.
    void addDisk(const std::string& name, uint8_t target, std::vector<uint8_t> page)
    {
        kernel().writeFile("/dev/" + name, "");
        disks["/dev/" + name] = Disk{4, target, std::move(page)};
    }

    struct Disk {
        int host;
        int target;
        std::vector<uint8_t> page;
    };
    quovarn::test::TempDir dir;
    std::map<std::string, Disk> disks;
    int inquiries = 0;
    FirmwareStub firmware;
    // Declared before the controller, which is built with its address, so that it also outlives
    // it. The 7 is the SCSI host number the rescan tests use.
    LinuxCtrlId id{0, 3, 7, 0, 0, 0, 0};
    QtxSasHwrController controller{&id};
};

TEST(SdName, LettersOfTheNthDisk)
{
    struct Case {
        int n;
        const char* name;
    };
    // Two letters start after the 26 single ones: for 52, 52 - 26 = 26, which is 1 * 26 + 0 and so
    // "ba". The last name is 26 + 26 * 26 - 1 = 701, "zz".
    const Case cases[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {51, "az"}, {52, "ba"}, {701, "zz"}};
    for (const Case& c : cases) {
        std::string s;
        EXPECT_EQ(LinExpLd::getSdName(c.n, s), 0);
        EXPECT_EQ(s, c.name) << c.n;
    }
    std::string s;
    // 702 would need a third letter; it is refused like a negative number.
    EXPECT_EQ(LinExpLd::getSdName(702, s), -1);
    EXPECT_EQ(LinExpLd::getSdName(-1, s), -1);
}

TEST(VpdMatch, LengthByteAndAtMostSixtyFourBytes)
{
    // A length byte of 20 means that 24 bytes are compared, the four header bytes included.
    auto a = page83(20, 1);
    EXPECT_TRUE(LinExpLd::vpdMatches(a.data(), page83(20, 1).data()));
    EXPECT_FALSE(LinExpLd::vpdMatches(a.data(), page83(20, 2).data()));
    EXPECT_FALSE(LinExpLd::vpdMatches(a.data(), page83(24, 1).data()));
    auto b = page83(20, 1);
    b[30] ^= 0xFF;  // past length + 4: not compared
    EXPECT_TRUE(LinExpLd::vpdMatches(a.data(), b.data()));
    // A page longer than 64 bytes is compared over its first 64 only.
    auto longA = page83(100, 5), longB = page83(100, 5);
    // The length byte claims 104 bytes but the buffers hold 64, so comparing by the length alone
    // would read past their end.
    EXPECT_TRUE(LinExpLd::vpdMatches(longA.data(), longB.data()));
    // Byte 63 is the last one that is compared.
    longB[63] ^= 1;
    EXPECT_FALSE(LinExpLd::vpdMatches(longA.data(), longB.data()));
}

TEST_F(OsMappingTest, VirtualDrivesFindTheirDisks)
{
    // The page of sda belongs to no virtual drive. Drive 0 has the page of sdc and drive 1 that of
    // sdf, while the disks' own targets are 1 and 2, so matching by target number would give other
    // results.
    addDisk("sda", 0, page83(20, 9));
    addDisk("sdc", 1, page83(20, 1));
    addDisk("sdf", 2, page83(20, 2));
    firmware.vds = {{0, 3, page83(20, 1)}, {1, 3, page83(20, 2)}};
    char name[32];
    std::vector<OsMapEntry> map;
    EXPECT_EQ(LinExpLd::getInstance()->GetLDDistributionFunc(&controller, map, 0xFFFF), 0);
    ASSERT_EQ(map.size(), 2u);
    // The disk number is the place of the letter: c is 2 and f is 5. The target comes from the
    // disk's address, not from the virtual drive's number.
    EXPECT_EQ(map[0].osDiskNumber, 2u);
    EXPECT_EQ(map[1].osDiskNumber, 5u);
    EXPECT_EQ(map[1].target, 2u);
    EXPECT_EQ(LinExpLd::getInstance()->GetOSDriveName(1, name, &controller), 0);
    EXPECT_STREQ(name, "/dev/sdf");
    // Everything is found in the first scan, so there is no wait for another.
    EXPECT_EQ(kernel().sleeps, 0);
}

TEST_F(OsMappingTest, VirtualDriveWithoutDiskShowsNotAvailableAfterTenScans)
{
    addDisk("sda", 0, page83(20, 9));
    firmware.vds = {{0, 3, page83(20, 1)}};
    char name[32];
    EXPECT_EQ(LinExpLd::getInstance()->GetOSDriveName(0, name, &controller), 41);
    EXPECT_STREQ(name, "N/A");
    // Ten scans have nine waits between them, and one disk gives one inquiry in each scan.
    EXPECT_EQ(kernel().sleeps, 9);
    EXPECT_EQ(inquiries, 10);
}

TEST_F(OsMappingTest, DriveThatIsNotSpunUpMatchesNothing)
{
    addDisk("sdb", 0, page83(20, 4));
    // The third value is the power byte. The second half of the test changes only this byte, from
    // 1 to 0, and the same page then matches.
    firmware.pds = {{12, 0, 1, page83(20, 4)}};
    char name[32];
    EXPECT_EQ(LinExpLd::getInstance()->GetOSPDDriveName(12, name, &controller), 41);
    EXPECT_STREQ(name, "N/A");
    firmware.pds = {{12, 0, 0, page83(20, 4)}};
    EXPECT_EQ(LinExpLd::getInstance()->GetOSPDDriveName(12, name, &controller), 0);
    EXPECT_STREQ(name, "/dev/sdb");
}

TEST_F(OsMappingTest, DriveListCountIsBoundedByTheRecord)
{
    firmware.pds = {{3, 0, 0, page83(20, 4)}};
    // Taken unbounded, 24 * 0x40000000 would wrap to 0 in 32 bits.
    firmware.pdCountOverride = 0x40000000;  // far more than any list holds
    std::vector<OsMapEntry> map;
    LinExpLd::getInstance()->GetPDDistributionFunc(&controller, map, 0xFFFF);
    ASSERT_GE(firmware.lengths.size(), 2u);
    // The first request has room for the header and one entry, 8 + 24. The second is sized from
    // the count, held to 256 entries: 8 + 24 * 256 = 6152.
    EXPECT_EQ(firmware.lengths[0], 32u);
    EXPECT_EQ(firmware.lengths[1], 8u + 24u * 256u);
}

TEST_F(OsMappingTest, RescanGoesToTheChangedControllersOwnHost)
{
    // Directory order would put host2 (another Corvane host) first.
    for (unsigned h : {2u, 7u}) {
        std::string cls = "/sys/class/scsi_host/host" + std::to_string(h);
        // Both hosts give the same driver name, so only the host number tells the controller's own
        // one from the other.
        kernel().writeFile(cls + "/proc_name", "corvane_sas\n");
        kernel().writeFile(cls + "/scan", "");
        kernel().makeDir("/sys/devices/pci0000:00/0000:0" + std::to_string(h) + ":00.0/host" + std::to_string(h));
        // Three steps up from /sys/class/scsi_host/host7 lead to /sys, so the relative link stays
        // inside the temporary root.
        kernel().symlink("../../../devices/pci0000:00/0000:0" + std::to_string(h) + ":00.0/host" + std::to_string(h),
                         cls + "/device");
    }
    firmware.vds = {{0, 3, page83(20, 1)}};
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, LinExpLd::kRescanAdd), 0);
    quovarn::test::TempDir unused;
    // Gives an empty text for a missing file as well as for an empty one.
    auto read = [](const std::string& p) {
        FILE* f = std::fopen(kernel().map(p).c_str(), "r");
        char b[16] = {};
        if (f) {
            size_t n = std::fread(b, 1, sizeof b - 1, f);
            b[n] = 0;
            std::fclose(f);
        }
        return std::string(b);
    };
    // The three dashes stand for any channel, target and LUN. The other host's file must stay
    // empty.
    EXPECT_EQ(read("/sys/class/scsi_host/host7/scan"), "- - -");
    EXPECT_EQ(read("/sys/class/scsi_host/host2/scan"), "");
}

TEST_F(OsMappingTest, ScanFileReplacedByALinkIsNotWritten)
{
    std::string cls = "/sys/class/scsi_host/host7";
    kernel().writeFile(cls + "/proc_name", "corvane_sas");
    kernel().writeFile("/proc/elsewhere", "");
    // The target is mapped here because symlink() stores it as given. Unmapped, it would lead to
    // the real /proc.
    kernel().symlink(kernel().map("/proc/elsewhere"), cls + "/scan");
    firmware.vds = {{0, 3, page83(20, 1)}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, LinExpLd::kRescanAdd), -1);
    testing::internal::GetCapturedStdout();
    FILE* f = std::fopen(kernel().map("/proc/elsewhere").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // End of file at the first character shows that nothing was written through the link.
    EXPECT_EQ(std::fgetc(f), EOF);
    std::fclose(f);
}

TEST_F(OsMappingTest, DriverThatFollowsChangesItselfNeedsNoRescan)
{
    kernel().writeFile("/sys/bus/pci/drivers/corvane_sas/support_device_change", "1\n");
    for (int op : {0, 1, 3})
        EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, op), 0);
    // The setting in the driver's file is enough: the firmware is not asked, not even for the list
    // of virtual drives.
    EXPECT_TRUE(firmware.opcodes.empty());

    LinuxCtrlId swr(1, 3, 8, 0, 0, 0, 0);
    QtxSasHwrController software(&swr);
    software.addDataProvider(&firmware);
    // For this controller the answer comes from the firmware, in byte 1 of the record. The single
    // logged opcode shows that the rescan ends after that question.
    firmware.switchByte = 1;
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&software, 0, 0), 0);
    EXPECT_EQ(firmware.opcodes, (std::vector<uint32_t>{0xF0040500}));
}

TEST_F(OsMappingTest, WithoutVirtualDrivesOnlyClearingAllSucceeds)
{
    // With an empty list, clearing everything has nothing left to do, while adding or removing has
    // no virtual drive to work on and fails.
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, 3), 0);
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, 0), -1);
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 0, 1), -1);
}

TEST_F(OsMappingTest, RemovingAnOfflineVirtualDriveTouchesNothing)
{
    // Target 4 is in state 0 here, where the other tests use 3. Removal then succeeds without one
    // disk being asked for its page.
    firmware.vds = {{4, 0, page83(20, 1)}};
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&controller, 4, 1), 0);
    EXPECT_EQ(inquiries, 0);
}

TEST_F(OsMappingTest, OlderKernelsAddAndRemoveThroughProcScsi)
{
    // The release selects the older way, where single devices are named in /proc/scsi/scsi. The
    // folder name 4 under hba_map agrees with the host number in the controller's id below.
    kernel().release = "2.4.21";
    kernel().writeFile("/proc/scsi/corvane_sas/hba_map/4/bus_devfn", "0");
    kernel().writeFile("/proc/scsi/scsi", "");
    LinuxCtrlId old(0, 3, 4, 0, 0, 0, 0);
    QtxSasHwrController c(&old);
    c.addDataProvider(&firmware);
    firmware.vds = {{0, 3, page83(20, 1)}, {1, 3, page83(20, 2)}, {2, 3, page83(20, 3)}};
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&c, 0, LinExpLd::kRescanAdd), 0);
    auto read = [] {
        std::string text;
        FILE* f = std::fopen(kernel().map("/proc/scsi/scsi").c_str(), "r");
        for (int ch; f && (ch = std::fgetc(f)) != EOF;)
            text += char(ch);
        if (f)
            std::fclose(f);
        return text;
    };
    // One line for each virtual drive, with host 4, channel 2, the drive's target and LUN 0. All
    // three remain because the fake platform opens this file for appending.
    EXPECT_EQ(read(), "scsi add-single-device 4 2 0 0\n"
                      "scsi add-single-device 4 2 1 0\n"
                      "scsi add-single-device 4 2 2 0\n");

    // Emptied so that the next read shows only what the removal writes.
    kernel().writeFile("/proc/scsi/scsi", "");
    // Seed 2 is the page of virtual drive 1, so this disk is the one to remove. Its address, host
    // 4, channel 2, target 1 and LUN 0, is the one expected in the line.
    addDisk("sdc", 1, page83(20, 2));
    disks["/dev/sdc"].host = 4;
    EXPECT_EQ(LinExpLd::getInstance()->rescan(&c, 1, LinExpLd::kRemoveOne), 0);
    EXPECT_EQ(read(), "scsi remove-single-device 4 2 1 0\n");
}

} // namespace
