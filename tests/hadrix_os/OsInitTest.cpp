// OS initialisation and controller enumeration on the simulated machine:
// the kernel-version rule, the hypervisor refusal, the sysfs flag, the
// control node, and the walk over the driver's ioc numbers.

#include <algorithm>
#include <vector>

#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class OsInitTest : public HadrixOsTest {
protected:
    void useHost(const std::string& sysname, const std::string& release, bool hostClass = true, bool node = true)
    {
        Json m = machine();
        m["host"]["sysname"] = sysname;
        m["host"]["release"] = release;
        if (!hostClass)
            m["scsiHostClass"] = false;
        if (!node)
            m["mpt3sas"]["loaded"] = false;
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        clearLog();
    }
    bool has(const std::string& line) const
    {
        const auto lines = messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(OsInitTest, KernelReleaseRule)
{
    struct Case {
        const char* release;
        int version;  // hx_get_kernel_version
        int major, minor;
        int check;    // against 2.5
        std::uint32_t sysfsPresent; // hx_set_sysfs_present
        bool flag;
        std::uint32_t init;         // OSSpecificInit
    };
    const Case cases[] = {
        {"4.18.0-553.el8_10.x86_64", 0, 4, 18, 1, HX_SUCCESS, true, HX_SUCCESS},
        {"4.18.0-553.x86_64", 0, 4, 18, 1, HX_SUCCESS, true, HX_SUCCESS},
        {"2.5.0", 0, 2, 5, 1, HX_SUCCESS, true, HX_SUCCESS},
        {"2.4.37", 0, 2, 4, 0, HX_SUCCESS, false, HX_ERR_DRIVER_NOT_AVAILABLE},
        {"6", -1, 0, 0, -1, HX_ERR_IOCTL_FAILED, false, HX_ERR_DRIVER_NOT_AVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        useHost("Linux", c.release);
        int major = 0, minor = 0;
        EXPECT_EQ(hx_get_kernel_version(&major, &minor), c.version);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(hx_check_kernel_version(2, 5), c.check);
        HXSystem().setSysfsPresent(!c.flag);
        EXPECT_EQ(hx_set_sysfs_present(), c.sysfsPresent);
        EXPECT_EQ(HXSystem().sysfsPresent(), c.flag);
        EXPECT_EQ(OSSpecificInit(), c.init);
        EXPECT_EQ(HXDriverDescriptor() >= 0, c.init == HX_SUCCESS);
        if (c.init != HX_SUCCESS) {
            EXPECT_TRUE(has("OSSpecificInit: Kernel versions < 2.5 are not supported"));
        }
        if (c.version == -1) {
            EXPECT_TRUE(has("hx_get_kernel_version: hx_get_kernel_version: kernel version has no dots!!"));
        }
        close_ioctl_handler();
    }
}

TEST_F(OsInitTest, HypervisorHostsAreRefused)
{
    struct Case {
        const char* sysname;
        const char* release;
        std::uint32_t result;
    };
    const Case cases[] = {
        {"VMkernel", "6.7.0", HX_ERR_DRIVER_NOT_AVAILABLE},
        {"Linux", "6.0.0-ESXi-1", HX_ERR_DRIVER_NOT_AVAILABLE},
        {"vmkernel", "6.7.0", HX_SUCCESS},       // case-sensitive
        {"Linux", "5.14.0-esx.el9", HX_SUCCESS}, // lower case only
        {"Linux", "5.14.0-70.el9", HX_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sysname) + " " + c.release);
        useHost(c.sysname, c.release);
        EXPECT_EQ(OSSpecificInitialize(), c.result);
        EXPECT_EQ(HXRecordedProcessId(), os::platform().getpid());
        EXPECT_EQ(has("OSSpecificInitialize:Linux Library on VmWare System Exiting.."), c.result != HX_SUCCESS);
    }
    EXPECT_EQ(OSSkipInternalEventRegistration(), 0u);
}

TEST_F(OsInitTest, SysfsClassAndNodeMustExist)
{
    useHost("Linux", "5.14.0-sim", false);
    EXPECT_EQ(hx_set_sysfs_present(), HX_SUCCESS);
    EXPECT_FALSE(HXSystem().sysfsPresent());
    EXPECT_TRUE(has("hx_set_sysfs_present: /sys/class/scsi_host is not directory"));
    EXPECT_EQ(OSSpecificInit(), HX_ERR_SYSFS);
    EXPECT_EQ(HXDriverDescriptor(), -1);

    useHost("Linux", "5.14.0-sim", true, false);
    EXPECT_EQ(OSSpecificInit(), HX_ERR_DRIVER_NOT_AVAILABLE);
    EXPECT_TRUE(HXSystem().sysfsPresent());

    useHost("Linux", "5.14.0-sim");
    EXPECT_EQ(OSSpecificInit(), HX_SUCCESS);
    EXPECT_GE(HXDriverDescriptor(), 0);
    EXPECT_TRUE(HXSystem().sysfsPresent());
}

TEST_F(OsInitTest, EachFlavourKeepsItsOwnHba)
{
    ASSERT_EQ(OSSpecificInit(), HX_SUCCESS);
    clearTrace();
    const double start = simSeconds();
    ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
    ASSERT_EQ(GetCtrlCount(), 1);
    CHXCtrl* c = GetCtrlByIndex(0);
    ASSERT_NE(c, nullptr);
    // The Corvane host 0 has unique_id 0 as well: proc_name tells them apart.
    EXPECT_EQ(c->ctrlId, kIsIT ? 0x05000000u : 0x04000000u);
    EXPECT_EQ(c->m_handle, kIsIT ? 0u : 1u);
    EXPECT_EQ(GetCtrlHostNo(c), kIsIT ? 2u : 3u);
    EXPECT_EQ(GetCtrlAdapterType(c), kIsIT ? 7 : 6);
    // Every ioc number is asked once, the other flavour's HBA twice (its
    // adapter type takes it out of the list); the unserved ones cost no
    // sleep.
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO").size(), kIsIT ? 129u : 257u);
    EXPECT_EQ(traced(std::string("mpt ioctl=MPT3IOCINFO ioc=") + (kIsIT ? "1 " : "0 ")).size(), 2u);
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO ioc=127 errno=ENODEV").size(), 1u);
    EXPECT_EQ(simSeconds(), start);
    EXPECT_TRUE(has("OSSpecificDiscoverCtrl: Controller count = 1"));
    EXPECT_TRUE(has(std::string("OSSpecificDiscoverCtrl: GetAdapterInfo failed for scsi port ") + (kIsIT ? "1" : "0") +
                    ". rval 0x0"));
    if (kIsIT) {
        EXPECT_EQ(traced("mpi ioc=0 function=0x05 name=PORT_FACTS frame=12 timeout=180").size(), 1u);
    } else {
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: GetPortNo = 3, id = 0x4000000, handle = 1"));
    }
}

TEST_F(OsInitTest, RefusedPortFactsKeepsTheController)
{
    Json m = machine();
    m["hbas"][0]["faults"] = Json::parse(R"([{"ioctl": "MPT3COMMAND", "function": 5, "errno": "EIO"}])");
    sim::Simulator::instance().useMachine(sim::machineFromJson(m));
    ASSERT_EQ(OSSpecificInit(), HX_SUCCESS);
    clearLog();
    ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
    ASSERT_EQ(GetCtrlCount(), 1);
    EXPECT_EQ(GetCtrlByIndex(0)->m_handle, kIsIT ? 0u : 1u);
    if (kIsIT) {
        EXPECT_TRUE(has("isSwitchController: GetPortFacts failed rval 0x8017 ctrlId 0x5000000"));
    }
}

// An answer that takes an HBA out of the list is read twice before it is
// taken, and the walk says what was learnt: a switch answer the second
// PORT FACTS does not repeat lists the IT HBA as failed; PORT FACTS that
// cannot be read keep it; ENODEV for an ioc number a SCSI host of the
// driver carries is asked again (and answered twice, the two sources
// disagreeing, the walk says so), for one none carries it is not.
TEST_F(OsInitTest, AnswersThatTakeAnHbaOutAreReadTwice)
{
    struct Row {
        const char* name;
        const char* faults; // of the flavour's own HBA
        bool scsiHost;
        std::uint8_t outcome; // of its ioc in the walk; 0: none
        bool listed, failed;
        std::size_t adapterInfoReads, portFactsReads;
    };
    const std::uint32_t own = kIsIT ? 0 : 1;
    const Row rows[] = {
        {"one switch answer", R"([{"function": 5, "patch": [{"offset": 21, "width": 1, "value": 49}], "times": 1}])", true,
         kIsIT ? HX_IOC_SWITCH_UNKNOWN : HX_IOC_LISTED, !kIsIT, kIsIT, 1, kIsIT ? 2u : 0u},
        {"PORT FACTS unreadable", R"([{"ioctl": "MPT3COMMAND", "function": 5, "errno": "EIO"}])", true,
         kIsIT ? HX_IOC_SWITCH_UNREAD : HX_IOC_LISTED, true, false, 1, kIsIT ? 2u : 0u},
        {"ENODEV twice with a SCSI host", R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 2}])", true,
         HX_IOC_NOT_SERVED_DISPUTED, false, false, 2, 0},
        {"ENODEV once with a SCSI host", R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 1}])", true,
         HX_IOC_LISTED, true, false, 2, kIsIT ? 1u : 0u},
        {"ENODEV without a SCSI host", R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 1}])", false, 0,
         false, false, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json m = machine();
        Json& hba = m["hbas"][own];
        hba["faults"] = Json::parse(row.faults);
        hba["scsiHost"] = row.scsiHost;
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        sim::Simulator::instance().traceTo(dir.file("trace"));
        ResetSystemObject();
        ASSERT_EQ(OSSpecificInit(), HX_SUCCESS);
        clearTrace();
        ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
        const std::string ioc = std::to_string(own);
        EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO ioc=" + ioc + " ").size(), row.adapterInfoReads);
        EXPECT_EQ(traced("mpi ioc=" + ioc + " function=0x05 name=PORT_FACTS").size(), row.portFactsReads);
        EXPECT_EQ(GetCtrlCount(), row.listed ? 1 : 0);
        EXPECT_EQ(HXSystem().failedCount, row.failed ? 1u : 0u);
        HX_IOC_WALK walk{};
        CopyIocWalk(&walk);
        const HX_IOC_WALK_ENTRY* entry = nullptr;
        for (std::uint16_t i = 0; i < walk.count; ++i)
            if (walk.entry[i].ioc == own)
                entry = &walk.entry[i];
        EXPECT_EQ(entry != nullptr ? entry->outcome : 0, row.outcome);
        close_ioctl_handler();
    }
}

TEST_F(OsInitTest, AFullListAsksNoFurtherIoc)
{
    ASSERT_EQ(OSSpecificInit(), HX_SUCCESS);
    for (std::uint32_t i = 0; i < HX_MAX_CONTROLLERS - 1; ++i)
        addController(200 + i);
    clearTrace();
    ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
    EXPECT_EQ(GetCtrlCount(), 64);
    // The flavour's HBA fills the last slot; nothing after it is asked
    // (flavour IR3 asks the IT HBA before it twice).
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO").size(), kIsIT ? 1u : 3u);
    EXPECT_TRUE(has("OSSpecificDiscoverCtrl: controller count has reached HX_MAX_CONTROLLERS"));
    clearTrace();
    ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
    EXPECT_EQ(traced("mpt ").size(), 0u);
}

// Four IT HBAs on ioc 0, 2, 3 and 5 (ioc 3 a switch, ioc 5 without a SCSI
// host) and an IR3 HBA on ioc 1 between them.
class MixedHbaTest : public OsInitTest {
protected:
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        m["hbas"] = Json::parse(R"([
          {"flavour": "IT", "ioc": 0, "hostNo": 2, "pci": "0000:41:00.0", "sasAddress": "0x5fffff1000e0f000"},
          {"flavour": "IR3", "ioc": 1, "hostNo": 3, "pci": "0000:42:00.0", "sasAddress": "0x5fffff1000f10000"},
          {"flavour": "IT", "ioc": 2, "hostNo": 4, "pci": "0000:43:00.0", "sasAddress": "0x5fffff1000e0f001"},
          {"flavour": "IT", "ioc": 3, "hostNo": 5, "pci": "0000:44:00.0", "portType": "0x31"},
          {"flavour": "IT", "ioc": 5, "hostNo": 6, "pci": "0000:45:00.0", "scsiHost": false}
        ])");
        return m;
    }
};

TEST_F(MixedHbaTest, AcceptedControllersAreNumberedWithoutGaps)
{
    ASSERT_EQ(OSSpecificInit(), HX_SUCCESS);
    ASSERT_EQ(OSSpecificDiscoverCtrl(), HX_SUCCESS);
    struct Expected {
        std::uint32_t id, ioc, host;
    };
    const std::vector<Expected> expected =
        kIsIT ? std::vector<Expected>{{0x05000000, 0, 2}, {0x05000001, 2, 4}, {0x05000002, 5, 255}}
              : std::vector<Expected>{{0x04000000, 1, 3}};
    ASSERT_EQ(GetCtrlCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const CHXCtrl* c = GetCtrlByIndex(static_cast<std::uint8_t>(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ctrlId, expected[i].id);
        EXPECT_EQ(c->m_handle, expected[i].ioc);
        EXPECT_EQ(GetCtrlHostNo(c), expected[i].host);
    }
    if (kIsIT) {
        EXPECT_TRUE(has("isSwitchController:PORT_FACTS portType = 0x31"));
        EXPECT_TRUE(has("isSwitchController: Switch Id = 0x5000002 found"));
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: Switch id 0x5000002 removed"));
        EXPECT_TRUE(has("OSSpecificDiscoverCtrl: Controller count = 3"));
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
