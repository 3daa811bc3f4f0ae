// The sysfs and procfs helpers on the simulated machine's tree (and, for
// the lexical link resolution, on links in the test's directory): the
// root, paths and links, bus ids, host numbers, PCI configuration spaces,
// the hosts found by SAS address, the trigger files and /proc/scsi/scsi.

#include <algorithm>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The bundled machine's HBA side with a second IT HBA whose SAS address
// differs from the first one's in its last digit only.
class SysfsTest : public HadrixOsTest {
protected:
    Json machine() const override
    {
        Json m = sim::testing::hbaMachine();
        m["hbas"].push_back(Json::parse(R"({"flavour": "IT", "ioc": 2, "hostNo": 4, "pci": "0001:41:00.0",
                                            "deviceId": "0x00E7", "sasAddress": "0x5fffff1000e0f001"})"));
        return m;
    }
    void useMachineWith(const std::function<void(Json&)>& change)
    {
        Json m = machine();
        change(m);
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        clearLog();
        clearTrace();
    }
    std::string linkTo(const std::string& link, const std::string& target)
    {
        const std::string path = dir.file(link);
        for (std::size_t at = dir.path().size() + 1; (at = path.find('/', at)) != std::string::npos; ++at)
            ::mkdir(path.substr(0, at).c_str(), 0700);
        EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        return path;
    }
};

TEST_F(SysfsTest, RootFollowsSysfsPath)
{
    struct Case {
        const char* env; // null: unset
        const char* root;
        const char* classPath;
        std::uint32_t classResult;
    };
    const Case cases[] = {
        {nullptr, "/sys", "/sys/class/scsi_host", HX_SUCCESS},
        {"/srv/sys///", "/srv/sys", "/srv/sys/class/scsi_host", HX_SUCCESS},
        {"/", "", "/class/scsi_host", HX_ERR_SYSFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env != nullptr ? c.env : "unset");
        if (c.env != nullptr)
            ::setenv("SYSFS_PATH", c.env, 1);
        else
            ::unsetenv("SYSFS_PATH");
        char root[HX_PATH_BYTES];
        EXPECT_EQ(hx_get_sysfs_mnt_path(root, sizeof root), HX_SUCCESS);
        EXPECT_STREQ(root, c.root);
        char path[HX_PATH_BYTES];
        EXPECT_EQ(hx_get_sysfs_class_path(path, "scsi_host"), c.classResult);
        EXPECT_STREQ(path, c.classPath);
    }
    char root[4];
    EXPECT_EQ(hx_get_sysfs_mnt_path(nullptr, 4), HX_ERR_SYSFS);
    EXPECT_EQ(hx_get_sysfs_mnt_path(root, 0), HX_ERR_SYSFS);
    ::unsetenv("SYSFS_PATH");
    char path[HX_PATH_BYTES];
    EXPECT_EQ(hx_get_sysfs_bus_path(path, "pci"), HX_SUCCESS);
    EXPECT_STREQ(path, "/sys/bus/pci");
    EXPECT_EQ(hx_get_sysfs_bus_path(path, "nobus"), HX_ERR_SYSFS);
    // A name that would make the path longer than 255 characters.
    EXPECT_EQ(hx_get_sysfs_class_path(path, std::string(250, 'x').c_str()), HX_ERR_SYSFS);
}

TEST_F(SysfsTest, BusIdsAndNames)
{
    struct Case {
        const char* busId;
        std::uint32_t bus;
        std::uint8_t device, function;
    };
    for (const Case c : {Case{"0000:83:00.1", 0x83, 0, 1}, Case{"0000:03", 3, 0xAA, 0xBB},
                         Case{"0001:41:1f.7", 0x41, 0x1F, 7}}) {
        SCOPED_TRACE(c.busId);
        std::uint32_t bus = 0xFFFF;
        std::uint8_t device = 0xAA, function = 0xBB;
        EXPECT_EQ(GetBDFfromBusId(&bus, &device, &function, c.busId), HX_SUCCESS);
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(device, c.device);
        EXPECT_EQ(function, c.function);
    }
    std::uint32_t bus = 0;
    std::uint8_t device = 0, function = 0;
    EXPECT_EQ(GetBDFfromBusId(&bus, &device, &function, nullptr), HX_ERR_NULL_POINTER);

    char name[8];
    EXPECT_EQ(hx_get_sysfs_name_from_path("/sys/devices/0000:03:00.0/", name, sizeof name), HX_SUCCESS);
    EXPECT_STREQ(name, "0000:03"); // cut to the output's size
    EXPECT_EQ(hx_get_sysfs_name_from_path("/a/host2", name, sizeof name), HX_SUCCESS);
    EXPECT_STREQ(name, "host2");
    EXPECT_EQ(hx_get_sysfs_name_from_path("host2", name, sizeof name), HX_ERR_SYSFS);
    EXPECT_EQ(hx_get_sysfs_name_from_path("/a/b", name, 0), HX_ERR_SYSFS);
}

TEST_F(SysfsTest, PathKinds)
{
    EXPECT_EQ(hx_is_path_dir("/sys/class/scsi_host"), 1);
    EXPECT_EQ(hx_is_path_link("/sys/class/scsi_host/host2"), 1);
    EXPECT_EQ(hx_is_path_dir("/sys/class/scsi_host/host2"), 0); // links are not followed
    EXPECT_EQ(hx_is_path_file("/sys/class/scsi_host/host2/proc_name"), 1);
    EXPECT_EQ(hx_is_path_file(nullptr), 0);
    EXPECT_EQ(hx_is_path_file("/sys/nothing"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"hx_is_path_file: stat on /sys/nothing failed "});
}

TEST_F(SysfsTest, RelativeLinksResolveAgainstTheLinksDirectory)
{
    const std::string link =
        linkTo("sys/bus/pci/devices/0000:03:00.0", "../../../devices/pci0000:00/0000:00:01.0/0000:03:00.0");
    char target[HX_PATH_BYTES];
    ASSERT_EQ(hx_get_sysfs_link(link.c_str(), target, sizeof target), HX_SUCCESS);
    EXPECT_EQ(std::string(target), dir.file("sys/devices/pci0000:00/0000:00:01.0/0000:03:00.0"));
    // An absolute target leaves the output empty.
    const std::string absolute = linkTo("abs", "/sys/devices/x");
    ASSERT_EQ(hx_get_sysfs_link(absolute.c_str(), target, sizeof target), HX_SUCCESS);
    EXPECT_STREQ(target, "");
    // Refused instead of a wrong or cut path: more ".." than components,
    // a target that fills the buffer, a result longer than the output.
    std::string climb;
    for (int i = 0; i < 60; ++i)
        climb += "../";
    const std::string high = linkTo("high", climb + "x");
    EXPECT_EQ(hx_get_sysfs_link(high.c_str(), target, sizeof target), HX_ERR_SYSFS);
    const std::string longer = linkTo("long", "../" + std::string(300, 'y'));
    EXPECT_EQ(hx_get_sysfs_link(longer.c_str(), target, sizeof target), HX_ERR_SYSFS);
    char small[16];
    EXPECT_EQ(hx_get_sysfs_link(link.c_str(), small, sizeof small), HX_ERR_SYSFS);
    EXPECT_EQ(hx_get_sysfs_link(dir.file("none").c_str(), target, sizeof target), HX_ERR_SYSFS);
    EXPECT_EQ(hx_get_sysfs_link(link.c_str(), target, 0), HX_ERR_SYSFS);
    // And the simulated machine's PCI links.
    ASSERT_EQ(hx_get_sysfs_link("/sys/bus/pci/devices/0000:41:00.0", target, sizeof target), HX_SUCCESS);
    char resolved[4096];
    ASSERT_NE(os::platform().realpath("/sys/bus/pci/devices/0000:41:00.0", resolved), nullptr);
    EXPECT_STREQ(target, resolved);
}

TEST_F(SysfsTest, HostNumberOfAnIocNumber)
{
    const std::uint32_t it = addController(0), ir3 = addController(1), none = addController(9);
    std::uint32_t host = 255;
    // The Corvane host 0 has unique_id 0 too; its proc_name is not mpt3sas.
    EXPECT_EQ(hx_sysfs_get_host_no(it, &host), HX_SUCCESS);
    EXPECT_EQ(host, 2u);
    EXPECT_EQ(hx_sysfs_get_host_no(ir3, &host), HX_SUCCESS);
    EXPECT_EQ(host, 3u);
    host = 255;
    EXPECT_EQ(hx_sysfs_get_host_no(none, &host), HX_SUCCESS);
    EXPECT_EQ(host, 255u);
    EXPECT_EQ(hx_sysfs_get_host_no(0x05000040, &host), HX_ERR_INVALID_CTRL);
    ::setenv("SYSFS_PATH", "/", 1);
    EXPECT_EQ(hx_sysfs_get_host_no(it, &host), HX_ERR_SYSFS);
}

TEST_F(SysfsTest, PciConfigurationSpaceOfTheControllersFunction)
{
    const std::uint32_t seg0 = addController(0, 0x41, 0), seg1 = addController(2, 0x41, 1),
                        seg2 = addController(3, 0x41, 2);
    std::uint8_t config[256];
    ASSERT_EQ(GetPCIInfoFunc(seg0, config, sizeof config), HX_SUCCESS);
    EXPECT_EQ(config[0] | config[1] << 8, 0x1F5C);
    EXPECT_EQ(config[2] | config[3] << 8, 0x00E6);
    // Same bus, device and function in another PCI domain.
    ASSERT_EQ(GetPCIInfoFunc(seg1, config, sizeof config), HX_SUCCESS);
    EXPECT_EQ(config[2] | config[3] << 8, 0x00E7);
    EXPECT_EQ(GetPCIInfoFunc(seg2, config, sizeof config), HX_ERR_SYSFS);
    EXPECT_EQ(GetPCIInfoFunc(seg0, nullptr, 256), HX_ERR_NULL_POINTER);
    EXPECT_EQ(GetPCIInfoFunc(0x05000040, config, sizeof config), HX_ERR_INVALID_CTRL);

    useMachineWith([](Json& m) { m["hbas"][0]["pciConfigSize"] = 255; });
    EXPECT_EQ(GetPCIInfoFunc(seg0, config, sizeof config), HX_ERR_SYSFS);
    EXPECT_EQ(messages().back(), "hx_sysfs_get_pci_info: PCI config space buffer from sysfs not complete, len 0xff ");
    EXPECT_EQ(GetPCIInfoFunc(seg0, config, 64), HX_SUCCESS);

    useMachineWith([](Json& m) { m["host"]["release"] = "2.4.37"; });
    EXPECT_EQ(GetPCIInfoFunc(seg0, config, sizeof config), HX_ERR_INVALID_CMD);
    EXPECT_EQ(messages(), std::vector<std::string>{"GetPCIInfoFunc: works only if kernel is >= 2.5"});
}

TEST_F(SysfsTest, HostsFoundBySasAddress)
{
    char path[HX_TRIGGER_PATH_BYTES];
    EXPECT_EQ(FindHostBySasAddress("0x5fffff1000e0f001", path), HX_SUCCESS);
    EXPECT_STREQ(path, "/sys/class/scsi_host/host4");
    EXPECT_EQ(FindHostBySasAddress("0x5fffff1000e0f000", path), HX_SUCCESS);
    EXPECT_STREQ(path, "/sys/class/scsi_host/host2");
    EXPECT_EQ(FindHostBySasAddress("0x5fffff1000e0f002", path), HX_ERR_SAS_ADDRESS_MISMATCH);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(messages().back(),
              "GetTriggerFilePath: Unable to find any host (/sys/scsi_host/host<0..7>) retVal 0x816f");
    EXPECT_EQ(ValidateSasAddress("0x5fffff1000e0f001", "host99"), HX_ERR_SCSI_HOST_NOT_FOUND);

    char mapped[HX_PATH_BYTES];
    EXPECT_EQ(MapScsiHostBySasAddress("5fffff1000e0f001", sizeof mapped, mapped), HX_SUCCESS);
    EXPECT_STREQ(mapped, "/sys/class/scsi_host//host4");
    EXPECT_EQ(MapScsiHostBySasAddress("5fffff1000e0f002", sizeof mapped, mapped), HX_ERR_SCSI_HOST_NOT_FOUND);
    EXPECT_EQ(MapScsiHostBySasAddress("5fffff1000e0f001", 16, mapped), HX_ERR_SCSI_HOST_NOT_FOUND); // no cut path

    // The controller's own address comes from its manufacturing page 5.
    openDriver();
    const std::uint32_t second = addController(2, 0x41, 1);
#if defined(QUOVARN_HX_IT)
    EXPECT_EQ(GetTriggerFilePath(second, path), HX_SUCCESS);
    EXPECT_STREQ(path, "/sys/class/scsi_host/host4");
#else
    EXPECT_EQ(GetSysFsScsiHostMapping(second, sizeof mapped, mapped), HX_SUCCESS);
    EXPECT_STREQ(mapped, "/sys/class/scsi_host//host4");
    EXPECT_EQ(GetSysFsScsiHostMapping(0x04000040, sizeof mapped, mapped), HX_ERR_INVALID_CTRL);
#endif
    EXPECT_EQ(traced("mpi ioc=2 function=0x04").size(), 2u); // the header, then the read
}

TEST_F(SysfsTest, TriggerFilesOfAHost)
{
    const char* host = "/sys/class/scsi_host/host2";
    std::uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(AccessTriggerFile(host, HX_TRIGGER_EVENT, HX_TRIGGER_SET, record, 8), HX_SUCCESS);
    std::uint8_t read[8] = {};
    EXPECT_EQ(AccessTriggerFile(host, HX_TRIGGER_EVENT, HX_TRIGGER_GET, read, 8), HX_SUCCESS);
    EXPECT_EQ(std::memcmp(read, record, 8), 0);
    EXPECT_EQ(AccessTriggerFile(host, HX_TRIGGER_EVENT, HX_TRIGGER_CLEAR, record, 8), HX_SUCCESS);
    EXPECT_EQ(std::count(record, record + 8, 0), 8);
    const auto writes = traced("sysfs write ");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].find("/diag_trigger_event text=\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08"), std::string::npos)
        << writes[0];
    EXPECT_TRUE(writes[1].size() > 32 &&
                writes[1].compare(writes[1].size() - 32, 32, "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00") == 0 &&
                writes[1].find("/diag_trigger_event text=") != std::string::npos)
        << writes[1];
    // A get of more than the 4-byte master record leaves no stale bytes.
    std::uint8_t master[8];
    std::memset(master, 0xEE, sizeof master);
    EXPECT_EQ(AccessTriggerFile(host, HX_TRIGGER_MASTER, HX_TRIGGER_GET, master, 8), HX_SUCCESS);
    EXPECT_EQ(std::count(master, master + 8, 0), 8);

    EXPECT_EQ(AccessTriggerFile(host, 5, HX_TRIGGER_GET, read, 8), HX_ERR_TRIGGER_PATH);
    EXPECT_EQ(AccessTriggerFile(host, 0, HX_TRIGGER_GET, read, 8), HX_ERR_TRIGGER_PATH);
    EXPECT_EQ(AccessTriggerFile(host, HX_TRIGGER_MPI, 3, read, 8), HX_ERR_SCSI_HOST_NOT_FOUND);
    EXPECT_EQ(AccessTriggerFile("/sys/class/scsi_host/host9", HX_TRIGGER_MPI, HX_TRIGGER_GET, read, 8),
              HX_ERR_SCSI_HOST_NOT_FOUND);
    EXPECT_EQ(AccessTriggerFile("/sys/class/scsi_host/host9", HX_TRIGGER_MPI, HX_TRIGGER_SET, read, 8),
              HX_ERR_SCSI_HOST_NOT_FOUND);
}

TEST_F(SysfsTest, ProcScsiCommands)
{
    const std::uint32_t ir3 = addController(1);
    SetCtrlHostNo(GetCtrl(ir3), 3);
    const std::uint16_t removals[] = {5, 7, 0xFFFF, 9};
    const std::uint16_t additions[] = {11, 0xFFFF};
    EXPECT_EQ(hx_proc_add_new_ld(ir3, removals, additions), HX_SUCCESS);
    EXPECT_EQ(hx_proc_remove_ld(ir3, 4), HX_SUCCESS);
    EXPECT_EQ(hx_proc_add_new_ld(ir3, nullptr, nullptr), HX_SUCCESS);
    EXPECT_EQ(traced("sysfs write "),
              (std::vector<std::string>{
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_5_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_7_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_add-single-device_3_0_11_0\\n",
                  "sysfs write path=/proc/scsi/scsi text=scsi_remove-single-device_3_0_4_0\\n",
              }));
    EXPECT_EQ(hx_proc_remove_ld(0x04000040, 4), HX_ERR_INVALID_CTRL);
    EXPECT_EQ(hx_proc_add_new_ld(0x04000040, removals, additions), HX_ERR_INVALID_CTRL);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
