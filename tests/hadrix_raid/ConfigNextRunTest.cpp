// RAID configuration changes that must outlast the run: the machine is
// loaded from its description and state files as the tool's runs load it,
// the run's changes are written back, and the next run (the real binary's
// discovery, then the library again in this process) finds them. Also the
// OS steps of an import without sysfs, and the configuration checks made
// before anything is sent.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxDriveMap.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxPdOps.h"
#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "tests/hadrix_raid/LdFixture.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RunProgram.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace config_next_run_test {
namespace {

#if !defined(QUOVARN_HX_IT)

constexpr std::size_t kHead = 32, kArray = 288, kLd = 256, kSpare = 40;

// The mirror and an inactive RAID 1 of disks D and E from another
// controller.
Json guestRaid()
{
    Json raid = mirrorRaid();
    raid["physDisks"].push_back({{"number", 3}, {"handle", kDiskD}});
    raid["physDisks"].push_back({{"number", 4}, {"handle", kDiskE}});
    raid["volumes"].push_back({{"type", 2}, {"members", {3, 4}}, {"name", "guest"}, {"statusFlags", "0x4"},
                               {"inactiveStatus", 2}, {"configNum", 2}});
    return raid;
}

class NextRunTest : public LdTest {
protected:
    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};

    void SetUp() override
    {
        LdTest::SetUp();
        dir.write("machine.json", machine().dump());
        ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
        ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
        nextRun();
    }
    // The run ends: the library's threads stop and the state is written.
    void endRun()
    {
        CleanupAenHandler();
        close_ioctl_handler();
        sim::Simulator::instance().save();
    }
    // A new run of the tool in this process: the machine from the state
    // file, the library initialised afresh.
    void nextRun()
    {
        CleanupAenHandler();
        close_ioctl_handler();
        ResetSystemObject();
        ResetInitState();
        std::string error;
        ASSERT_TRUE(sim::Simulator::instance().load(error)) << error;
        configure(configuration());
        initLibrary();
    }
    // A run of the real binary on the same files; the IR3 HBA's handles
    // that answered its INQUIRY through plain SCSI IO (0x00: the host sees
    // them) and those it asked through RAID pass-through (0x16).
    struct Discovery {
        std::set<std::uint16_t> plain, passthrough;
    };
    Discovery binaryRun()
    {
        std::remove(dir.file("bintrace").c_str());
        test::RunOptions o;
        o.args = {"show"};
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("bintrace")}};
        o.cwd = dir.path();
        const test::RunResult r = test::runProgram(QUOVARN_SIM_BIN, o);
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        Discovery d;
        for (const std::string& l : test::splitLines(dir.read("bintrace"))) {
            if (l.rfind("mpi ioc=1 ", 0) != 0 || l.find(" cdb=12") == std::string::npos)
                continue;
            const std::size_t h = l.find(" handle=0x");
            if (h == std::string::npos)
                continue;
            const auto handle = static_cast<std::uint16_t>(std::stoul(l.substr(h + 10, 4), nullptr, 16));
            if (l.find("function=0x00 ") != std::string::npos && l.find(" iocstatus=0x0000 ") != std::string::npos)
                d.plain.insert(handle);
            else if (l.find("function=0x16 ") != std::string::npos)
                d.passthrough.insert(handle);
        }
        return d;
    }
    // The handles of the drives the OS has a node of (request 1/21's map).
    std::set<std::uint16_t> drivesWithNodes() const
    {
        HX_DRIVE_MAP map{};
        EXPECT_EQ(GetDriveMapInfoFunc(kRaidCtrl, &map), HX_SUCCESS);
        std::set<std::uint16_t> out;
        for (std::uint32_t i = 0; i < map.count && i < HX_DRIVE_MAP_ENTRIES; ++i)
            out.insert(static_cast<std::uint16_t>(GetTargetIdByDeviceId(kRaidCtrl, map.entries[i].deviceId & 0xFFFF)));
        return out;
    }
    std::set<std::uint16_t> unconfigured() const
    {
        HX_UNCONFIG_PDS u{};
        EXPECT_EQ(GetUnconfigPds(kRaidCtrl, &u), HX_SUCCESS);
        std::set<std::uint16_t> out;
        for (std::uint32_t i = 0; i < u.count && i < 254; ++i)
            out.insert(static_cast<std::uint16_t>(GetTargetIdByDeviceId(kRaidCtrl, u.deviceId[i])));
        return out;
    }
    // 1/12: the volumes' {target id, node path}.
    std::vector<std::pair<std::uint32_t, std::string>> volumeNodes()
    {
        std::vector<std::uint8_t> map(sizeof(HX_LD_OS_MAP), 0);
        EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_OS_DRIVE_MAP, map), HX_SUCCESS);
        std::vector<std::pair<std::uint32_t, std::string>> out;
        for (std::uint64_t i = 0; i < at(map, 0, 4) && i < 10; ++i) {
            const std::size_t e = 4 + 36 * i;
            out.push_back({static_cast<std::uint32_t>(at(map, e, 4)),
                           std::string(reinterpret_cast<const char*>(&map[e + 16]))});
        }
        return out;
    }
    // A RAID 0 of the drives of the handles, on an array of its own.
    std::vector<std::uint8_t> raid0(const std::vector<std::uint16_t>& handles)
    {
        std::vector<std::uint8_t> r(kHead + kArray + kLd, 0);
        put(r, 0, r.size(), 4);
        put(r, 4, 1, 2);
        put(r, 6, kArray, 2);
        put(r, 8, 1, 2);
        put(r, 10, kLd, 2);
        put(r, 14, kSpare, 2);
        put(r, kHead, 1000, 8);
        r[kHead + 8] = static_cast<std::uint8_t>(handles.size());
        for (std::size_t d = 0; d < handles.size(); ++d)
            put(r, kHead + 32 + 8 * d, deviceIdOf(handles[d]), 2);
        const std::size_t l = kHead + kArray;
        r[l + 35] = 7;
        r[l + 36] = static_cast<std::uint8_t>(handles.size());
        r[l + 37] = 1;
        put(r, l + 72, 1000, 8);
        return r;
    }
    std::uint32_t ldCount()
    {
        std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0);
        EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), HX_SUCCESS);
        return static_cast<std::uint32_t>(at(list, 0, 4));
    }
};

using Handles = std::set<std::uint16_t>;

TEST_F(NextRunTest, ACreatedVolumeAndItsDeletionAreWhatTheNextRunsFind)
{
    Discovery d = binaryRun();
    EXPECT_EQ(d.passthrough, (Handles{kDiskA, kDiskB, kDiskC}));
    EXPECT_EQ(d.plain, (Handles{kDiskD, kDiskE, kDiskF}));
    nextRun();

    std::vector<std::uint8_t> r = raid0({kDiskD, kDiskE});
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_ADD_CONFIG, r), HX_SUCCESS);
    const std::uint8_t target = r[kHead + kArray];
    EXPECT_EQ(target, 2);
    endRun();

    // The binary's discovery reaches the new volume's drives only through
    // RAID pass-through.
    d = binaryRun();
    EXPECT_EQ(d.passthrough, (Handles{kDiskA, kDiskB, kDiskC, kDiskD, kDiskE}));
    EXPECT_EQ(d.plain, Handles{kDiskF});
    nextRun();
    EXPECT_EQ(ldCount(), 2u);
    const std::vector<std::uint8_t> c = readConfig();
    EXPECT_EQ(at(c, 0, 4), kHead + 2 * (kArray + kLd) + kSpare);
    const auto nodes = volumeNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].first, kMirrorTarget);
    EXPECT_EQ(nodes[1].first, target);
    EXPECT_EQ(nodes[1].second.rfind("/dev/sd", 0), 0u) << nodes[1].second;
    EXPECT_NE(nodes[1].second, nodes[0].second);
    EXPECT_EQ(drivesWithNodes(), Handles{kDiskF}) << "the new volume's drives are gone from the OS";
    EXPECT_EQ(unconfigured(), Handles{kDiskF});

    clearTrace();
    ASSERT_EQ(noData(HX_LD_CMD_TYPE, HX_DELETE_LD, target), HX_SUCCESS);
    EXPECT_EQ(raidActionNames(), std::vector<std::string>{"DELETE_VOLUME"});
    endRun();
    d = binaryRun();
    EXPECT_EQ(d.passthrough, (Handles{kDiskA, kDiskB, kDiskC}));
    EXPECT_EQ(d.plain, (Handles{kDiskD, kDiskE, kDiskF}));
    nextRun();
    EXPECT_EQ(ldCount(), 1u);
    EXPECT_EQ(volumeNodes().size(), 1u);
    EXPECT_EQ(drivesWithNodes(), (Handles{kDiskD, kDiskE, kDiskF})) << "back with their nodes";
    EXPECT_EQ(unconfigured(), (Handles{kDiskD, kDiskE, kDiskF}));
}

TEST_F(NextRunTest, AHotSpareMadeAndRemovedIsWhatTheNextRunsFind)
{
    ASSERT_EQ(noData(HX_PD_CMD_TYPE, HX_PD_MAKE_HOTSPARE, 0, deviceIdOf(kDiskD)), HX_SUCCESS);
    endRun();
    Discovery d = binaryRun();
    EXPECT_EQ(d.passthrough.count(kDiskD), 1u);
    EXPECT_EQ(d.plain.count(kDiskD), 0u);
    nextRun();
    std::vector<std::uint8_t> c = readConfig();
    ASSERT_EQ(at(c, 12, 2), 2u);
    std::set<std::uint16_t> spares;
    for (std::size_t s = 0; s < 2; ++s)
        spares.insert(static_cast<std::uint16_t>(
            GetTargetIdByDeviceId(kRaidCtrl, static_cast<std::uint16_t>(at(c, kHead + kArray + kLd + kSpare * s, 2)))));
    EXPECT_EQ(spares, (Handles{kDiskC, kDiskD}));
    EXPECT_EQ(unconfigured(), (Handles{kDiskE, kDiskF}));

    ASSERT_EQ(noData(HX_PD_CMD_TYPE, HX_PD_REMOVE_HOTSPARE, 0, deviceIdOf(kDiskD)), HX_SUCCESS);
    endRun();
    d = binaryRun();
    EXPECT_EQ(d.plain.count(kDiskD), 1u);
    nextRun();
    c = readConfig();
    EXPECT_EQ(at(c, 12, 2), 1u);
    EXPECT_EQ(unconfigured(), (Handles{kDiskD, kDiskE, kDiskF}));
}

class NextRunForeignTest : public NextRunTest {
protected:
    Json machine() const override { return raidMachine(guestRaid()); }
};

TEST_F(NextRunForeignTest, AnImportedVolumeIsNativeInTheNextRun)
{
    std::vector<std::uint8_t> scan(sizeof(KR_FOREIGN_SCAN), 0);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, scan), HX_SUCCESS);
    ASSERT_EQ(at(scan, 0, 4), 1u);
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, 0, 0), HX_SUCCESS);
    endRun();
    // The state holds the volume active.
    const Json state = Json::parse(dir.read("state.json"));
    bool active = false;
    for (const Json& h : state["hbas"])
        if (h.contains("raid"))
            for (const Json& v : h["raid"]["volumes"])
                if (v.value("name", "") == "guest")
                    active = (std::stoul(v["statusFlags"].get<std::string>(), nullptr, 16) & 0x4) == 0;
    EXPECT_TRUE(active);
    binaryRun();
    nextRun();
    EXPECT_EQ(ldCount(), 2u);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, scan), HX_SUCCESS);
    EXPECT_EQ(at(scan, 0, 4), 0u);
    EXPECT_EQ(volumeNodes().size(), 2u) << "the imported volume has its node";
}

// Without sysfs the library tells the SCSI layer of the imported volume;
// a cleared one touches nothing of the OS.
class ForeignNoSysfsTest : public LdTest {
protected:
    Json machine() const override { return raidMachine(guestRaid()); }
    void SetUp() override
    {
        LdTest::SetUp();
        HXSystem().setSysfsPresent(false);
    }
    std::uint16_t scanned()
    {
        std::vector<std::uint8_t> scan(sizeof(KR_FOREIGN_SCAN), 0);
        EXPECT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, scan), HX_SUCCESS);
        EXPECT_EQ(at(scan, 0, 4), 1u);
        return static_cast<std::uint16_t>(at(scan, 4, 2));
    }
};

TEST_F(ForeignNoSysfsTest, AnImportAddsTheVolumesDevice)
{
    const std::uint16_t handle = scanned();
    clearTrace();
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_IMPORT_FOREIGN_CONFIG, 0, 0), HX_SUCCESS);
    // The volume's target id: MaxDevHandle (0x400) less its handle.
    EXPECT_EQ(traced("sysfs write "),
              std::vector<std::string>{"sysfs write path=/proc/scsi/scsi text=scsi_add-single-device_3_0_" +
                                       std::to_string(0x400 - handle) + "_0\\n"});
}

TEST_F(ForeignNoSysfsTest, AClearTouchesNoDevice)
{
    scanned();
    clearTrace();
    ASSERT_EQ(noData(HX_CONFIG_CMD_TYPE, HX_CLEAR_FOREIGN_CONFIG, 0, 0), HX_SUCCESS);
    EXPECT_TRUE(traced("sysfs write ").empty());
}

// Checks made before any RAID ACTION or page read.
class ConfigCheckTest : public LdTest {};

TEST_F(ConfigCheckTest, AnArrayOfMoreThan32DrivesIsRefused)
{
    std::vector<std::uint8_t> r(kHead + kArray + kLd, 0);
    put(r, 0, r.size(), 4);
    put(r, 4, 1, 2);
    put(r, 6, kArray, 2);
    put(r, 8, 1, 2);
    put(r, 10, kLd, 2);
    r[kHead + 8] = 33;
    r[kHead + kArray + 36] = 33;
    r[kHead + kArray + 37] = 1;
    clearTrace();
    EXPECT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_ADD_CONFIG, r), HX_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(raidActions().empty());
}

TEST_F(ConfigCheckTest, TheVolumeSizeIsLoggedInFull)
{
    // 2 x 1000 blocks cut to 15 stripes of 128 blocks.
    std::vector<std::uint8_t> r(kHead + kArray + kLd, 0);
    put(r, 0, r.size(), 4);
    put(r, 4, 1, 2);
    put(r, 6, kArray, 2);
    put(r, 8, 1, 2);
    put(r, 10, kLd, 2);
    put(r, kHead, 1000, 8);
    r[kHead + 8] = 2;
    put(r, kHead + 32, deviceIdOf(kDiskD), 2);
    put(r, kHead + 40, deviceIdOf(kDiskE), 2);
    r[kHead + kArray + 35] = 7;
    r[kHead + kArray + 36] = 2;
    r[kHead + kArray + 37] = 1;
    put(r, kHead + kArray + 72, 1000, 8);
    ASSERT_EQ(ldRequest(HX_CONFIG_CMD_TYPE, HX_ADD_CONFIG, r), HX_SUCCESS);
    EXPECT_TRUE(logged("VolumeMaxLba: 1919"));
}

// A consistency check whose indicator counts no blocks.
class LdEmptyCheckTest : public LdTest {
protected:
    Json machine() const override
    {
        Json raid = mirrorRaid();
        raid["volumes"][0]["operation"] = {{"kind", 2}, {"totalBlocks", 0}, {"remaining", 0}};
        return raidMachine(raid);
    }
};

TEST_F(LdEmptyCheckTest, NoBlocksToCheckIsNoProgress)
{
    std::vector<std::uint8_t> progress(sizeof(KR_LD_PROGRESS), 0xEE);
    ASSERT_EQ(ldRequest(HX_LD_CMD_TYPE, HX_GET_LD_PROGRESS, progress, kMirrorTarget), HX_SUCCESS);
    EXPECT_EQ(at(progress, 0, 4), 0x1u);
    EXPECT_EQ(at(progress, 4, 2), 0u);
}

// Firmware whose every RAID configuration page says ConfigNum 1 and whose
// every volume page says handle 0x3F0: walks by next configuration or next
// handle that would never end.
class StuckWalksTest : public LdTest {
protected:
    Json machine() const override
    {
        Json m = raidMachine(guestRaid());
        m["hbas"][1]["faults"] = Json::parse(R"([
          {"extPageType": "0x16", "action": 1, "part": "data", "patch": [{"offset": 11, "width": 1, "value": 1}]},
          {"pageType": 8, "pageNumber": 0, "action": 1, "part": "data",
           "patch": [{"offset": 4, "width": 2, "value": "0x3F0"}]}])");
        return m;
    }
    std::size_t pageReads() const
    {
        std::size_t n = 0;
        for (const std::string& l : traced("mpi "))
            n += l.find("action=READ_CURRENT") != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(StuckWalksTest, EveryWalkEndsWhenTheFirmwareRepeatsItself)
{
    struct Case {
        std::uint8_t type, cmd;
        std::size_t size;
        std::uint16_t deviceId;
    };
    const Case cases[] = {
        {HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, sizeof(KR_LD_LIST), 0},
        {HX_CONFIG_CMD_TYPE, HX_READ_CONFIG, 4096, 0},
        {HX_CONFIG_CMD_TYPE, HX_SCAN_FOREIGN_CONFIG, sizeof(KR_FOREIGN_SCAN), 0},
        {HX_CONFIG_CMD_TYPE, HX_READ_FOREIGN_CONFIG, 4096, 0},
        {HX_PD_CMD_TYPE, HX_GET_PD_INFO, 512, deviceIdOf(kDiskD)},
        {HX_PD_CMD_TYPE, HX_GET_PD_INFO, 512, deviceIdOf(kDiskF)},
    };
    for (const Case& c : cases) {
        clearTrace();
        std::vector<std::uint8_t> data(c.size, 0);
        ldRequest(c.type, c.cmd, data, 1, c.deviceId);
        EXPECT_LT(pageReads(), 200u) << int(c.type) << "/" << int(c.cmd);
    }
}

TEST_F(ConfigCheckTest, AFailedConfigurationReadIsTheLdListsAnswer)
{
    sim::HbaFault f;
    f.function = 0x04;
    f.pageType = 0x0F;
    f.extPageType = 0x16;
    f.iocStatus = 0x0008;
    sim::Simulator::instance().hbaSide().findIoc(1)->faults.push_back(f);
    std::vector<std::uint8_t> list(sizeof(KR_LD_LIST), 0xEE);
    EXPECT_EQ(ldRequest(HX_CTRL_CMD_TYPE, HX_GET_LD_LIST, list), 0x4008u);
}

#endif

} // namespace
} // namespace config_next_run_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
