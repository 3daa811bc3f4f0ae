// Discovery and the transport against the simulated machine, in process:
// the simulator's trace is the witness of what reached the driver.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/support/RunFlags.h"
#include "simulator/Simulator.h"
#include "tests/support/TempDir.h"
#include "transport/controller/Controller.h"
#include "transport/controller/ControllerMgmt.h"
#include "transport/linux/LinExpLd.h"
#include "transport/linux/LinuxControllerExplorer.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace {

using Json = nlohmann::json;
using quovarn::sim::Simulator;

// Describes the least a simulated controller needs. Tests add faults, enclosures, drives or
// volumes to the object before they put it in the machine. The SAS address is the same for each
// controller, so tests tell them apart by host number and PCI address.
Json controllerJson(int host, const char* pci, const char* driver, const char* procName)
{
    return Json{{"hostNo", host}, {"pci", pci}, {"driver", driver}, {"procName", procName},
                {"sasAddress", "0x500605b000a0b000"}, {"oem", 0},
                {"info", {{"productName", "Sim Ctrl"}}}};
}

// A test edits machine, calls start() to hand it to the simulator, and then discover() to run the
// real discovery code over it. The trace file then shows which commands, device nodes and sysfs
// writes got through to the driver side. Controllers go back through release() at the end.
class SimDiscoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ControllerMgmt::getInstance();  // registers the controller classes once
        // The numbers 250 and 251 are the drivers' major numbers, which the device nodes made
        // during discovery have to match.
        machine = Json::parse(R"({"host": {"release": "5.14.0-sim"},
                                  "drivers": {"corvane_sas_ioctl": 250, "corvane_swr_ioctl": 251},
                                  "controllers": []})");
    }
    // The simulator is shared between tests, so it is turned away from a trace file that lies in
    // this test's own directory.
    void TearDown() override { Simulator::instance().traceTo(""); }

    // Converts the description as it stands now, so machine has to be complete before this call.
    // The trace begins after the machine is in place and before discovery, whose commands the
    // tests count.
    void start()
    {
        Simulator::instance().useMachine(quovarn::sim::machineFromJson(machine));
        Simulator::instance().traceTo(dir.file("trace"));
    }

    // Reads the file anew on each call, which lets a test compare the trace before and after a
    // step. A file that cannot be opened gives an empty list.
    std::vector<std::string> trace() const
    {
        std::ifstream in(dir.file("trace"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Picks the commands sent to a controller. The comparison of rfind with 0 accepts the prefix
    // at the start of a line and nowhere else.
    std::vector<std::string> cvfLines() const
    {
        std::vector<std::string> v;
        for (const auto& l : trace())
            if (l.rfind("cvf ", 0) == 0)
                v.push_back(l);
        return v;
    }

    // Explores and creates every controller, as the driver's numbering does.
    std::vector<Controller*> discover()
    {
        std::vector<Controller*> out;
        ArrayList<ControllerId*>* ids = LinuxControllerMgmt::getInstance()->detect();
        if (ids == nullptr)
            return out;
        for (uint16_t i = 0; i < ids->getCount(); ++i) {
            // The fixture takes over the ids before a controller is made, because create() may
            // give none and the id still has to be freed. They must also outlive the controllers,
            // which hand them out through getControllerId().
            ownedIds.emplace_back(ids->get(i));
            if (Controller* c = LinuxControllerMgmt::getInstance()->create(ids->get(i)))
                out.push_back(c);
        }
        // Frees the list; the ids it pointed to now belong to ownedIds.
        delete ids;
        return out;
    }

    // Gives the controllers back and empties the list, so that no released pointer is left in the
    // caller's hands.
    void release(std::vector<Controller*>& cs)
    {
        for (Controller* c : cs)
            c->release();
        cs.clear();
    }

    // Declared before ownedIds and so destroyed after it; the ids are gone before the directory is
    // removed.
    quovarn::test::TempDir dir;
    Json machine;
    std::vector<std::unique_ptr<ControllerId>> ownedIds;
};

// Hardware RAID comes first and then PCI order within a type. Hosts 5 (03:00.0) and 0 (81:00.0)
// therefore precede host 2, although its address 02:00.0 is the lowest of the three.
TEST_F(SimDiscoveryTest, ThreeHostsAreFoundInPciOrderHardwareRaidFirst)
{
    machine["controllers"] = Json::array({controllerJson(0, "0000:81:00.0", "corvane_sas", "corvane_sas"),
                                          controllerJson(2, "0000:02:00.0", "corvane_swr", "corvsr2"),
                                          controllerJson(5, "0000:03:00.0", "corvane_sas", "corvane_sas")});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 3u);
    auto host = [](Controller* c) { return static_cast<LinuxCtrlId*>(c->getControllerId())->getHostNo(); };
    EXPECT_EQ(host(cs[0]), 5u);
    EXPECT_EQ(host(cs[1]), 0u);
    EXPECT_EQ(host(cs[2]), 2u);
    EXPECT_EQ(cs[2]->getControllerId()->getType(), 1u);
    EXPECT_EQ(cs[0]->getTypeCode(), 7);

    for (Controller* c : cs) {
        uint8_t oem[24] = {};
        DcmdCvfDpParams r(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, oem, 0, 0, 0);
        EXPECT_EQ(c->execute(&r), 0);
    }
    std::vector<std::string> lines = cvfLines();
    // Discovery reads the information of the three controllers first, which gives three lines, and
    // the loop above adds one OEM read for each.
    ASSERT_EQ(lines.size(), 6u);
    // The mailbox begins with 01 because the request class forces that byte for this opcode, and
    // the length 2488 comes from the opcode too.
    EXPECT_EQ(lines[0], "cvf node=sas host=5 frame=5 opcode=0x01010000 mbox=010000000000000000000000 len=2488 dir=read status=0x00");
    EXPECT_EQ(lines[1], "cvf node=sas host=0 frame=5 opcode=0x01010000 mbox=010000000000000000000000 len=2488 dir=read status=0x00");
    EXPECT_EQ(lines[2], "cvf node=swr host=2 frame=5 opcode=0x01010000 mbox=010000000000000000000000 len=2488 dir=read status=0x00");
    EXPECT_EQ(lines[3], "cvf node=sas host=5 frame=5 opcode=0x010E8481 mbox=000000000000000000000000 len=24 dir=read status=0x00");
    EXPECT_EQ(lines[5], "cvf node=swr host=2 frame=5 opcode=0x010E8481 mbox=000000000000000000000000 len=24 dir=read status=0x00");

    // The PCI block comes from the adapter map of the controller's own host.
    uint8_t pci[112];
    // The controller at index 1 is host 0 at 0000:81:00.0, so its bus number 0x81 shows that the
    // block was not taken from the first controller.
    ASSERT_EQ(cs[1]->getPciInfo(pci), 0);
    EXPECT_EQ(pci[0], 0x81);
    EXPECT_EQ(pci[4], 0);
    release(cs);
}

// Four opcodes are answered with status 2 on the tool's side for this driver. The unchanged number
// of trace lines proves that the commands were not sent and then refused.
TEST_F(SimDiscoveryTest, SoftwareRaidDriverIsNotAskedForFourDcmds)
{
    machine["controllers"] = Json::array({controllerJson(3, "0000:05:00.0", "corvane_swr", "corvsr")});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 1u);
    // Discovery has already sent commands of its own, so the count starts after it.
    size_t before = cvfLines().size();
    for (uint32_t op : {0x01090100u, 0x01090200u, 0x01140100u, 0x01140200u}) {
        std::vector<uint8_t> buf(1024);
        DcmdCvfDpParams r(op, 0, 0, 0, buf.data(), 0, 0, 0);
        EXPECT_EQ(cs[0]->execute(&r), 2) << std::hex << op;
    }
    EXPECT_EQ(cvfLines().size(), before);
    release(cs);
}

// The hardware node is missing and is simply made. The software node exists with the right type
// and mode but with major 249 instead of 251, so it has to be unlinked before a new one can take
// its path. This happens without a software controller in the machine.
TEST_F(SimDiscoveryTest, MissingNodeIsMadeAndAStaleOneReplaced)
{
    machine["devNodes"] = Json::array({Json{{"path", "/dev/corvane_swr_ioctl_node"}, {"type", "char"},
                                            {"major", 249}, {"minor", 0}, {"mode", 256}}});
    machine["controllers"] = Json::array({controllerJson(0, "0000:03:00.0", "corvane_sas", "corvane_sas")});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 1u);
    std::vector<std::string> dev;
    for (const auto& l : trace())
        if (l.rfind("dev ", 0) == 0)
            dev.push_back(l);
    ASSERT_EQ(dev.size(), 3u);
    EXPECT_EQ(dev[0], "dev mknod path=/dev/corvane_sas_ioctl_node type=char major=250 minor=0 mode=0400");
    EXPECT_EQ(dev[1], "dev unlink path=/dev/corvane_swr_ioctl_node");
    EXPECT_EQ(dev[2], "dev mknod path=/dev/corvane_swr_ioctl_node type=char major=251 minor=0 mode=0400");
    release(cs);
}

// Two failures of the same first command have different outcomes. An errno means that the driver
// did not take the command, while status 3 is an answer from the firmware.
TEST_F(SimDiscoveryTest, BusyControllerInformationMarksTheRunBusyAndMakesNoController)
{
    Json busy = controllerJson(0, "0000:03:00.0", "corvane_sas", "corvane_sas");
    busy["faults"] = Json::array({Json{{"opcode", "0x01010000"}, {"errno", "EBUSY"}}});
    Json failing = controllerJson(1, "0000:04:00.0", "corvane_sas", "corvane_sas");
    failing["faults"] = Json::array({Json{{"opcode", "0x01010000"}, {"status", 3}}});
    machine["controllers"] = Json::array({busy, failing});
    // The flag is global to the process. It is cleared before discovery so that a true value must
    // come from this run, and again afterwards for the tests that follow.
    quovarn::busyFlag = false;
    start();
    std::vector<Controller*> cs = discover();
    // The busy one has none; the one whose information fails keeps a
    // controller, failed with the status, so that its number stays.
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0]->getControllerId()->getInitFailure(), 3u);
    EXPECT_TRUE(quovarn::busyFlag);
    quovarn::busyFlag = false;
    release(cs);
}

// The fault is on the OEM opcode alone, so discovery still succeeds. The busy answer then passes
// through the controller to the caller as 250, the value the provider gives for a DCMD.
TEST_F(SimDiscoveryTest, BusyDriverOnACommandGives250)
{
    Json c = controllerJson(0, "0000:03:00.0", "corvane_sas", "corvane_sas");
    c["faults"] = Json::array({Json{{"opcode", "0x010E8481"}, {"errno", "EBUSY"}}});
    machine["controllers"] = Json::array({c});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 1u);
    uint8_t oem[24];
    DcmdCvfDpParams r(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, oem, 0, 0, 0);
    EXPECT_EQ(cs[0]->execute(&r), 250);
    release(cs);
}

// Device 9 is the second exposed drive and therefore becomes sdb. The lookup goes through the
// disks in order and asks each for its identity until one matches.
TEST_F(SimDiscoveryTest, ExposedDriveIsFoundAmongTheSimulatedDisks)
{
    Json c = controllerJson(0, "0000:03:00.0", "corvane_sas", "corvane_sas");
    c["enclosures"] = Json::array({Json{{"deviceId", 252}, {"slots", 4}}});
    c["drives"] = Json::array({Json{{"deviceId", 4}, {"enclosure", 252}, {"slot", 0}, {"state", "JBOD"}, {"rawBlocks", 2000000}, {"serial", "J4"}},
                               Json{{"deviceId", 9}, {"enclosure", 252}, {"slot", 1}, {"state", "JBOD"}, {"rawBlocks", 2000000}, {"serial", "J9"}}});
    machine["controllers"] = Json::array({c});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 1u);
    char name[32] = {};
    EXPECT_EQ(LinExpLd::getInstance()->GetOSPDDriveName(9, name, cs[0]), 0);
    EXPECT_STREQ(name, "/dev/sdb");
    int inquiries = 0;
    // The CDB 12 01 83 00 60 00 is a SCSI INQUIRY for page 0x83, device identification, with room
    // for 0x60 or 96 bytes.
    for (const auto& l : trace())
        if (l.rfind("sd node=/dev/sd", 0) == 0 && l.find("cdb=120183006000") != std::string::npos)
            ++inquiries;
    EXPECT_EQ(inquiries, 2);  // sda, then sdb matches and the scan stops
    release(cs);
}

// The two controllers have a volume with the same target id 0, so the target alone cannot tell the
// hosts apart. The rescan must take the host number from the controller it is given.
TEST_F(SimDiscoveryTest, RescanWritesTheScanFileOfTheChangedControllersHost)
{
    auto withLd = [](int host, const char* pci) {
        Json c = controllerJson(host, pci, "corvane_sas", "corvane_sas");
        c["enclosures"] = Json::array({Json{{"deviceId", 252}, {"slots", 4}}});
        c["drives"] = Json::array({Json{{"deviceId", 0}, {"enclosure", 252}, {"slot", 0}, {"state", "Onln"}, {"rawBlocks", 2000000}, {"serial", "S0"}}});
        // The references have to agree: the array names drive 0 as its member, and the volume's
        // span names the array by its ref 0.
        c["arrays"] = Json::array({Json{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0}}}});
        c["lds"] = Json::array({Json{{"targetId", 0}, {"name", "r0"}, {"raidLevel", 0}, {"drivesPerSpan", 1},
                                     {"spans", Json::array({Json{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 0}}})}}});
        return c;
    };
    // Host 1 sorts after host 6 by PCI address; directory order would name host 1 first.
    machine["controllers"] = Json::array({withLd(1, "0000:82:00.0"), withLd(6, "0000:03:00.0")});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 2u);
    // Checked first, because the rest proves nothing unless index and host number differ in this
    // machine.
    ASSERT_EQ(static_cast<LinuxCtrlId*>(cs[1]->getControllerId())->getHostNo(), 1u);
    EXPECT_EQ(LinExpLd::getInstance()->rescan(cs[1], 0, LinExpLd::kRescanAdd), 0);
    std::vector<std::string> writes;
    for (const auto& l : trace())
        if (l.rfind("sysfs write", 0) == 0)
            writes.push_back(l);
    // One write in total: the other host's scan file must stay untouched. In Linux three dashes in
    // this file stand for every channel, target and LUN.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find("host1/scan text=-_-_-"), std::string::npos) << writes[0];
    release(cs);
}

// When the driver reports that it follows device changes itself, rescan() succeeds without sending
// the controller a command.
TEST_F(SimDiscoveryTest, DriverFollowingChangesItselfGetsNoRescan)
{
    machine["host"]["supportDeviceChange"] = 1;
    machine["controllers"] = Json::array({controllerJson(0, "0000:03:00.0", "corvane_sas", "corvane_sas")});
    start();
    std::vector<Controller*> cs = discover();
    ASSERT_EQ(cs.size(), 1u);
    // Taken after discovery, so that a difference can come from rescan() alone.
    size_t before = cvfLines().size();
    EXPECT_EQ(LinExpLd::getInstance()->rescan(cs[0], 0, LinExpLd::kRescanAdd), 0);
    EXPECT_EQ(cvfLines().size(), before);
    release(cs);
}

} // namespace
