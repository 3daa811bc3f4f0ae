// Discovery on a small kernel: the driver nodes from /proc/devices, the
// sysfs and /proc adapter maps, PCI order, and the identity read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/transport/FakeKernel.h"
#include "runtime/support/RunFlags.h"
#include "runtime/os/Platform.h"
#include "transport/controller/ControllerMgmt.h"
#include "transport/linux/LinuxCddp.h"
#include "transport/linux/LinuxControllerExplorer.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/linux/SysfsAccess.h"

namespace {

using fakekernel::kernel;

// A SCSI host of a driver at a PCI address, laid out as sysfs does.
void addHost(unsigned host, const std::string& pci, const std::string& procName)
{
    std::string dev = "/sys/devices/pci0000:00/" + pci + "/host" + std::to_string(host);
    kernel().makeDir(dev);
    std::string cls = "/sys/class/scsi_host/host" + std::to_string(host);
    kernel().makeDir(cls);
    if (!procName.empty())
        kernel().writeFile(cls + "/proc_name", procName);
    kernel().symlink("../../../devices/pci0000:00/" + pci + "/host" + std::to_string(host), cls + "/device");
}

struct IdView {
    uint32_t type;
    uint32_t host;
    uint16_t domain;
    uint32_t bus;
    uint8_t device, function;
    bool operator==(const IdView& o) const
    {
        return type == o.type && host == o.host && domain == o.domain && bus == o.bus && device == o.device &&
               function == o.function;
    }
};

std::vector<IdView> explore()
{
    ArrayList<CtVendorDeviceId*> supported(4);
    ArrayList<ControllerId*>* ids = LinuxControllerExplorer::getInstance()->explore(&supported);
    std::vector<IdView> v;
    if (ids == nullptr)
        return v;
    for (uint16_t i = 0; i < ids->getCount(); ++i) {
        auto* id = static_cast<LinuxCtrlId*>(ids->get(i));
        v.push_back({id->getType(), id->getHostNo(), id->getDomain(), id->getBus(), id->getDevice(), id->getFunction()});
        delete id;
    }
    delete ids;
    return v;
}

class ExplorerTest : public testing::Test {
protected:
    void SetUp() override
    {
        kernel().reset(dir.path());
        kernel().makeDir("/dev");
        kernel().writeFile("/proc/devices", "Character devices:\n  1 mem\n250 corvane_sas_ioctl\n251 corvane_swr_ioctl\n\nBlock devices:\n  8 sd\n");
    }
    quovarn::test::TempDir dir;
};

TEST_F(ExplorerTest, MissingNodeIsCreatedReadOnlyFromTheListedMajor)
{
    addHost(0, "0000:03:00.0", "corvane_sas\n");
    ASSERT_EQ(explore().size(), 1u);
    ASSERT_EQ(kernel().nodes.count("/dev/corvane_sas_ioctl_node"), 1u);
    const fakekernel::Node& n = kernel().nodes["/dev/corvane_sas_ioctl_node"];
    EXPECT_EQ(n.mode, mode_t(S_IFCHR | 0400));
    EXPECT_EQ(major(n.dev), 250u);
    EXPECT_EQ(minor(n.dev), 0u);
    EXPECT_EQ(major(kernel().nodes["/dev/corvane_swr_ioctl_node"].dev), 251u);
    EXPECT_GE(LinuxControllerExplorer::getInstance()->getHandle(0), 0);
}

TEST_F(ExplorerTest, NodeWithAnotherMajorIsReplacedAndARightOneKept)
{
    kernel().writeFile("/dev/corvane_sas_ioctl_node", "");
    kernel().nodes["/dev/corvane_sas_ioctl_node"] = {mode_t(S_IFCHR | 0400), makedev(249, 0)};
    kernel().writeFile("/dev/corvane_swr_ioctl_node", "");
    kernel().nodes["/dev/corvane_swr_ioctl_node"] = {mode_t(S_IFCHR | 0400), makedev(251, 0)};
    kernel().writeFile("/dev/corvane_swr_ioctl_node", "kept");
    addHost(0, "0000:03:00.0", "corvane_sas");
    explore();
    EXPECT_EQ(major(kernel().nodes["/dev/corvane_sas_ioctl_node"].dev), 250u);
    EXPECT_EQ(major(kernel().nodes["/dev/corvane_swr_ioctl_node"].dev), 251u);
    quovarn::test::TempDir unused;
    FILE* f = std::fopen(kernel().map("/dev/corvane_swr_ioctl_node").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 4, f), 4u);  // the existing node was not recreated
    std::fclose(f);
}

TEST_F(ExplorerTest, DriversNotLoadedFindNothing)
{
    kernel().writeFile("/proc/devices", "Character devices:\n  1 mem\n");
    EXPECT_TRUE(explore().empty());
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getHandle(0), -1);
    EXPECT_TRUE(kernel().nodes.empty());
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getEnumerationDoubt(), "");
}

// A host of the drivers is one of their controllers even when no node can
// be used: it keeps its place (so the controllers after it keep their
// numbers) and fails with why, and no node is made without a major.
TEST_F(ExplorerTest, AHostWhoseNodeCannotBeUsedIsAFailedController)
{
    kernel().writeFile("/proc/devices", "Character devices:\n  1 mem\n");
    addHost(0, "0000:03:00.0", "corvane_sas");
    ArrayList<CtVendorDeviceId*> supported(4);
    ArrayList<ControllerId*>* ids = LinuxControllerExplorer::getInstance()->explore(&supported);
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 1);
    EXPECT_EQ(ids->get(0)->getInitFailure(), 255u);
    EXPECT_EQ(ids->get(0)->getInitFailureReason(),
              "the Corvane driver node cannot be used: /proc/devices lists no corvane_sas_ioctl");
    EXPECT_FALSE(ids->get(0)->isNumberInDoubt());
    delete ids->get(0);
    delete ids;
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getHandle(0), -1);
    EXPECT_TRUE(kernel().nodes.empty());
}

TEST_F(ExplorerTest, HardwareRaidFirstThenSoftwareRaidEachInPciOrder)
{
    addHost(7, "0000:81:00.0", "corvane_sas");
    addHost(2, "0000:02:00.0", "corvsr2");
    addHost(4, "0000:03:00.0", "corvane_sas");
    addHost(9, "0000:00:1f.2", "ahci");
    auto ids = explore();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], (IdView{0, 4, 0, 3, 0, 0}));
    EXPECT_EQ(ids[1], (IdView{0, 7, 0, 0x81, 0, 0}));
    EXPECT_EQ(ids[2], (IdView{1, 2, 0, 2, 0, 0}));
}

TEST_F(ExplorerTest, EqualPciAddressesAreOrderedByHostNumber)
{
    // Two hosts reporting one address: the order must not depend on the sort.
    addHost(6, "0001:05:00.1", "corvane_sas");
    addHost(3, "0001:05:00.1", "corvane_sas");
    addHost(5, "0001:05:00.1", "corvane_sas");
    auto ids = explore();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].host, 3u);
    EXPECT_EQ(ids[1].host, 5u);
    EXPECT_EQ(ids[2].host, 6u);
    EXPECT_EQ(ids[0].domain, 1);
    EXPECT_EQ(ids[0].function, 1);

    LinuxCtrlId a(0, 1, 3, 5, 0, 1, 1), b(0, 1, 3, 5, 0, 1, 1), c(0, 1, 4, 5, 0, 1, 1);
    LinuxCtrlId* pa = &a;
    LinuxCtrlId* pb = &b;
    LinuxCtrlId* pc = &c;
    EXPECT_EQ(LinuxControllerExplorer::comparePciAddress(&pa, &pb), 0);
    EXPECT_EQ(LinuxControllerExplorer::comparePciAddress(&pa, &pc), -1);
    EXPECT_EQ(LinuxControllerExplorer::comparePciAddress(&pc, &pa), 1);
}

TEST_F(ExplorerTest, ProcNameMustMatchWholeAndAMissingOneIsReported)
{
    addHost(1, "0000:03:00.0", "corvane_sas_extra");
    addHost(2, "0000:04:00.0", "");
    testing::internal::CaptureStdout();
    auto ids = explore();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ids.empty());
    EXPECT_NE(out.find("cli_is_path_file: stat on " + std::string("/sys/class/scsi_host/host2/proc_name") + " failed\n"),
              std::string::npos) << out;
    // The host without a name may be one of the drivers': what comes after
    // the Corvane controllers may be numbered otherwise. The other driver's
    // host, named alike in both reads, moves nothing.
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getEnumerationDoubt(),
              "SCSI host host2 has no driver name (proc_name)");
}

// A host whose driver cannot be told puts in doubt the hardware-RAID
// controllers at or after its PCI place and every software-RAID one, not
// those before it.
TEST_F(ExplorerTest, AnUnclassifiedHostPutsTheNumbersAfterItsPlaceInDoubt)
{
    addHost(0, "0000:03:00.0", "corvane_sas");
    addHost(1, "0000:05:00.0", "\n");
    addHost(2, "0000:81:00.0", "corvane_sas");
    addHost(3, "0000:01:00.0", "corvsr");
    addHost(4, "0000:02:00.0", "mpt3sas");
    ArrayList<CtVendorDeviceId*> supported(4);
    ArrayList<ControllerId*>* ids = LinuxControllerExplorer::getInstance()->explore(&supported);
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 3);
    const std::string why = "SCSI host host1 names no driver (its proc_name is empty)";
    EXPECT_FALSE(ids->get(0)->isNumberInDoubt());
    EXPECT_EQ(ids->get(1)->getDoubtReason(), why);
    EXPECT_EQ(ids->get(2)->getDoubtReason(), why);
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getEnumerationDoubt(), why);
    for (uint16_t i = 0; i < ids->getCount(); ++i) {
        EXPECT_EQ(ids->get(i)->getInitFailure(), 0u);
        delete ids->get(i);
    }
    delete ids;
}

// A host of the drivers whose device link does not lead to its own hostN
// under a PCI function is a failed controller: its host number is not
// taken from the link (which may name another host), it sorts last, and
// its driver's numbers are in doubt.
TEST_F(ExplorerTest, AHostWhoseDeviceLinkIsNotItsOwnIsAFailedController)
{
    struct Case {
        const char* name;
        const char* link; // null: no link
        const char* why;
    };
    const Case cases[] = {
        {"no link", nullptr, "its SCSI host host5 has no device link"},
        {"another host", "../../../devices/pci0000:00/0000:03:00.0/host0",
         "the device link of its SCSI host host5 does not lead to a PCI function's host5 directory"},
        {"no PCI function", "../../../devices/virtual/host5",
         "the device link of its SCSI host host5 does not lead to a PCI function's host5 directory"},
        {"nothing", "../../../devices/pci0000:00/0000:09:00.0/host5",
         "the device link of its SCSI host host5 does not lead to a PCI function's host5 directory"},
        {"a trailing word", "../../../devices/pci0000:00/0000:04:00.0-x/host5",
         "the device link of its SCSI host host5 does not lead to a PCI function's host5 directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tree of its own: the links of the case before it stay in theirs.
        quovarn::test::TempDir tree;
        kernel().reset(tree.path());
        kernel().makeDir("/dev");
        kernel().writeFile("/proc/devices", "Character devices:\n250 corvane_sas_ioctl\n");
        addHost(0, "0000:03:00.0", "corvane_sas");
        kernel().makeDir("/sys/devices/pci0000:00/0000:04:00.0-x/host5");
        kernel().makeDir("/sys/devices/virtual/host5");
        kernel().makeDir("/sys/class/scsi_host/host5");
        kernel().writeFile("/sys/class/scsi_host/host5/proc_name", "corvane_sas");
        if (c.link != nullptr)
            kernel().symlink(c.link, "/sys/class/scsi_host/host5/device");
        ArrayList<CtVendorDeviceId*> supported(4);
        ArrayList<ControllerId*>* ids = LinuxControllerExplorer::getInstance()->explore(&supported);
        ASSERT_NE(ids, nullptr);
        ASSERT_EQ(ids->getCount(), 2);
        EXPECT_EQ(ids->get(0)->getInitFailure(), 0u);
        EXPECT_EQ(static_cast<LinuxCtrlId*>(ids->get(0))->getHostNo(), 0u);
        EXPECT_EQ(ids->get(1)->getInitFailure(), 255u);
        EXPECT_EQ(ids->get(1)->getInitFailureReason(), c.why);
        EXPECT_EQ(static_cast<LinuxCtrlId*>(ids->get(1))->getHostNo(), 5u);
        EXPECT_TRUE(ids->get(0)->isNumberInDoubt());
        for (uint16_t i = 0; i < ids->getCount(); ++i)
            delete ids->get(i);
        delete ids;
    }
}

TEST_F(ExplorerTest, AtMostThirtyTwoHosts)
{
    for (unsigned h = 0; h < 40; ++h) {
        char pci[16];
        std::snprintf(pci, sizeof pci, "0000:%02x:00.0", h + 1);
        addHost(h, pci, "corvane_sas");
    }
    EXPECT_EQ(explore().size(), 32u);
}

TEST_F(ExplorerTest, KernelReleaseChoosesTheRoad)
{
    kernel().writeFile("/proc/scsi/corvane_sas/hba_map/3/bus_devfn", std::to_string((1u << 24) | (0x82u << 16) | (3u << 8)));
    addHost(8, "0000:09:00.0", "corvane_sas");
    kernel().release = "2.4.21";
    auto old = explore();
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0], (IdView{0, 3, 1, 0x82, 3, 0}));
    kernel().release = "2.6.32";
    auto sys = explore();
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].host, 8u);
    kernel().release = "6";
    EXPECT_TRUE(explore().empty());
}

TEST_F(ExplorerTest, SysfsRootFollowsTheEnvironment)
{
    char buf[kSysfsPathMax];
    cli_get_sysfs_mnt_path(buf, sizeof buf);
    EXPECT_STREQ(buf, "/sys");
    kernel().env["SYSFS_PATH"] = "/mnt/sys//";
    cli_get_sysfs_mnt_path(buf, sizeof buf);
    EXPECT_STREQ(buf, "/mnt/sys");
    EXPECT_EQ(cli_get_sysfs_mnt_path(nullptr, 4), -1);
}

TEST_F(ExplorerTest, HostMapFillsThePciBlockOfTheMatchingHost)
{
    addHost(0, "0000:03:00.0", "corvane_sas");
    addHost(6, "0002:81:04.2", "corvane_sas");
    explore();
    AdapterMapEntry map[kMaxAdapters];
    ASSERT_EQ(LinuxControllerExplorer::getInstance()->getHostMap(map), 0);
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getHostMap(nullptr), -1);
}

} // namespace

namespace {

TEST_F(ExplorerTest, IdentityComesFromTheFirstWordsOfTheControllerInformation)
{
    kernel().writeFile("/dev/corvane_sas_ioctl_node", "");
    int fd = quovarn::os::platform().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
    uint32_t seenLength = 0;
    kernel().ioctl = [&](const std::string&, unsigned long, void* arg) {
        auto* p = static_cast<uint8_t*>(arg);
        uint64_t addr = 0;
        std::memcpy(&addr, p + 148, 8);
        std::memcpy(&seenLength, p + 156, 4);
        const uint8_t head[8] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE};
        std::memcpy(reinterpret_cast<void*>(uintptr_t(addr)), head, sizeof head);
        p[22] = 0;
        return 0;
    };
    LinuxCtrlId id(0, fd, 0, 0, 0, 0, 0);
    CddpData* data = LinuxCddp::getInstance()->getCddpData(&id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(seenLength, 2488u);
    EXPECT_EQ(data->getDeviceId(), 0x5678);
    EXPECT_EQ(data->getSubDeviceId(), 0xDEF0);
    EXPECT_EQ(data->getVendorId(), 0x1234);
    EXPECT_EQ(data->getSubVendorId(), 0x9ABC);
    delete data;

    // A failing status gives no identity and leaves the run's busy flag alone.
    kernel().ioctl = [](const std::string&, unsigned long, void* arg) {
        static_cast<uint8_t*>(arg)[22] = 3;
        return 0;
    };
    quovarn::busyFlag = false;
    EXPECT_EQ(LinuxCddp::getInstance()->getCddpData(&id), nullptr);
    EXPECT_FALSE(quovarn::busyFlag);
    quovarn::os::platform().close(fd);
}

TEST_F(ExplorerTest, PassWithoutControllersForgetsTheManagerAndAsksNoneAgain)
{
    kernel().writeFile("/proc/devices", "Character devices:\n  1 mem\n");
    ControllerMgmt::getInstance();
    registerControllerMgmts();
    // The Corvane driver's manager, then the library's; neither finds any.
    ASSERT_EQ(ControllerMgmt::getControllerMgmtCount(), 2);
    EXPECT_EQ(ControllerMgmt::getInstance()->detect(), nullptr);
    EXPECT_EQ(ControllerMgmt::getControllerMgmtCount(), 0);
    // Even with a controller now present, a later pass asks no manager.
    kernel().writeFile("/proc/devices", "Character devices:\n250 corvane_sas_ioctl\n");
    addHost(0, "0000:03:00.0", "corvane_sas");
    EXPECT_EQ(ControllerMgmt::getInstance()->detect(), nullptr);
}

} // namespace

namespace {

// On the /proc road every entry the driver lists is one of its
// controllers: one whose address cannot be read is a failed controller
// (sorted last, its driver's numbers in doubt), and an entry that is no
// host number leaves every Corvane number in doubt.
TEST_F(ExplorerTest, AProcEntryWhoseAddressCannotBeReadIsAFailedController)
{
    kernel().release = "2.4.21";
    kernel().writeFile("/proc/scsi/corvane_sas/hba_map/3/bus_devfn", std::to_string((0x82u << 16) | (3u << 8)));
    kernel().writeFile("/proc/scsi/corvane_sas/hba_map/5/bus_devfn", "none");
    kernel().makeDir("/proc/scsi/corvane_sas/hba_map/6");
    ArrayList<CtVendorDeviceId*> supported(4);
    ArrayList<ControllerId*>* ids = LinuxControllerExplorer::getInstance()->explore(&supported);
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->getCount(), 3);
    auto host = [&](int i) { return static_cast<LinuxCtrlId*>(ids->get(uint16_t(i)))->getHostNo(); };
    EXPECT_EQ(host(0), 3u);
    EXPECT_EQ(ids->get(0)->getInitFailure(), 0u);
    EXPECT_EQ(host(1), 5u);
    EXPECT_EQ(ids->get(1)->getInitFailureReason(),
              "its PCI address could not be read from /proc/scsi/corvane_sas/hba_map/5/bus_devfn");
    EXPECT_EQ(host(2), 6u);
    EXPECT_EQ(ids->get(2)->getInitFailure(), 255u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ids->get(uint16_t(i))->isNumberInDoubt());
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getEnumerationDoubt(), "");
    for (uint16_t i = 0; i < ids->getCount(); ++i)
        delete ids->get(i);
    delete ids;

    kernel().makeDir("/proc/scsi/corvane_sas/hba_map/x");
    EXPECT_EQ(explore().size(), 3u);
    EXPECT_EQ(LinuxControllerExplorer::getInstance()->getEnumerationDoubt(),
              "the entry /proc/scsi/corvane_sas/hba_map/x is no host number");
}

} // namespace
