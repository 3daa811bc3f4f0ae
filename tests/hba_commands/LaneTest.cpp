// The PCIe lane show on the bundled machine's HBAs, run end to end: the
// lane rows built from the library's lane record, PCIe IO unit page 0 and
// the PCIe device pages of switches and NVMe end devices; the lanes beyond
// the record, an HBA without lanes, the refused forms and the failed reads.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace lane_test {

const std::vector<std::string> kKeys = {"LaneNo",      "LaneId",       "Enbl",           "Conn", "Link",
                                        "CurrSpeed",   "Wwid",         "SupSpeed",       "Device_Type",
                                        "Attach_PhyID", "Attach_DevHndl", "Port",        "DIRAD", "DTYPE",
                                        "ABS",         "Access"};
const std::vector<std::string> kAttached = {"Attach_PhyID", "Attach_DevHndl", "Port", "DIRAD", "DTYPE", "ABS",
                                            "Access"};

const char* const kLegend =
    "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE LinkNumber\n"
    "CurrSpeed-Current Speed|Wwid-WWID|SupSpeed-Supported Lane Speed|Device_Type-PCIE Device Type\n"
    "Attach_PhyID-Attached Phy Identifier|Attach_DevHndl-Attached Device Handle|Port-Physical Port\n"
    "DIRAD-Device Info Direct Attached|DTYPE-Device Type|ABS-Access Status Device Blocked\n";

const char* const kBadLane = "Either LaneNo is Invalid or Exceeded Max lanes per controller";

class HbaLane : public BundledRun {
protected:
    static const Json& statusOf(const Json& doc) { return doc["Command Status"]; }
    // The handle the saved state gives the bundled NVMe drive.
    unsigned nvmeHandle() const
    {
        const Json state = Json::parse(dir.read("state.json"));
        return state["hbas"][0]["pcieDevices"][0]["handle"].get<unsigned>();
    }
    static std::string hex8(unsigned v)
    {
        char t[16];
        std::snprintf(t, sizeof t, "0x%08X", v);
        return t;
    }
    // The IT HBA with eight lanes: a switch that is blocked on lane 0, a
    // SCSI device on lane 1, an NVMe drive on lane 2 of the SRIS clocking
    // and no maximum rate, nothing on lanes 3-7.
    static Json eightLanes()
    {
        Json m = bundledMachine();
        Json& h = hba(m, 2);
        h["lanes"] = 8;
        h["pcieLanes"] = Json::parse(R"([
            {"attached": "0x00000000000000a1", "link": 4},
            {"attached": "0x00000000000000a2"},
            {"attached": "0x0025385a71b00001", "linkFlags": 1, "maxMinLinkRate": "0x00"},
            {}, {}, {}, {}, {}])");
        h["pcieDevices"].push_back(Json::parse(
            R"({"wwid": "0x00000000000000a1", "deviceType": 1, "fields": {"AccessStatus": 7, "PhysicalPort": 6}})"));
        h["pcieDevices"].push_back(Json::parse(R"({"wwid": "0x00000000000000a2", "deviceType": 4})"));
        return m;
    }
    // The baseline of a run that sends nothing for its command.
    std::size_t discoveryLines(int ctrl)
    {
        run({"/c" + std::to_string(ctrl), "show", "mfg", "J"});
        return traced({"mpi "}).size();
    }
};

TEST_F(HbaLane, LnallListsEveryLaneOfTheBundledItHba)
{
    test::RunResult r = run({"/c2/lnall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Success");
    EXPECT_EQ(statusOf(doc)["Description"], "None");
    EXPECT_FALSE(statusOf(doc).contains("Detailed Status"));
    // The legend is a text of the text form only.
    ASSERT_EQ(keysOf(doc["Response Data"]), (std::vector<std::string>{"LaneInformation"}));
    const Json& rows = doc["Response Data"]["LaneInformation"];
    ASSERT_EQ(rows.size(), 16u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keysOf(rows[i]), kKeys);
        EXPECT_EQ(rows[i]["LaneNo"], i);
        // The library knows no lane identifier and reports every speed.
        EXPECT_EQ(rows[i]["LaneId"], 0xFFFF);
        EXPECT_EQ(rows[i]["SupSpeed"], "2.5,5,8,16");
        // Connectors of four lanes, receptacles 1-4.
        EXPECT_EQ(rows[i]["Conn"], i / 4);
        // The basic format: the speed of byte 14, the maximum rate 0x40.
        EXPECT_EQ(rows[i]["CurrSpeed"], "8GT/s");
    }
    const Json& nvme = rows[8];
    EXPECT_EQ(nvme["Enbl"], "Yes");
    EXPECT_EQ(nvme["Link"], 8);
    EXPECT_EQ(nvme["Wwid"], "0x0025385a71b00001");
    EXPECT_EQ(nvme["Device_Type"], "NVMe End Device");
    const unsigned handle = nvmeHandle();
    char handleText[8];
    std::snprintf(handleText, sizeof handleText, "%04x", handle);
    EXPECT_EQ(nvme["Attach_PhyID"], "8");
    EXPECT_EQ(nvme["Attach_DevHndl"], handleText);
    EXPECT_EQ(nvme["Port"], "8");
    EXPECT_EQ(nvme["DIRAD"], "1");
    EXPECT_EQ(nvme["DTYPE"], "3");
    EXPECT_EQ(nvme["ABS"], "N");
    EXPECT_EQ(nvme["Access"], "0");
    // Lane 15 is disabled: no link number, no WWID.
    EXPECT_EQ(rows[15]["Enbl"], "No");
    EXPECT_EQ(rows[15]["Wwid"], "");
    EXPECT_EQ(rows[15]["Link"], "--");
    EXPECT_EQ(rows[0]["Link"], 0);
    EXPECT_EQ(rows[0]["Wwid"], "0x0000000000000000");
    for (const std::string& c : kAttached)
        EXPECT_EQ(rows[0][c], "-") << c;

    // The device page of the NVMe drive is read by its handle (after its
    // header), that of an empty lane never.
    const std::string address = "address=" + hex8(0x20000000 + handle);
    EXPECT_FALSE(traced({"action=HEADER", "ext=0x1D", address.c_str()}).empty());
    EXPECT_EQ(traced({"action=READ_CURRENT", "ext=0x1D", address.c_str()}).size(), 2u); // library, then tool
    EXPECT_TRUE(traced({"action=HEADER", "ext=0x1D", "address=0x20000000"}).empty());

    r = run({"/c2/lnall", "show"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Description = None"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LaneInformation :"), std::string::npos);
    EXPECT_EQ(countOf(r.out, kLegend), 1u) << r.out;
}

TEST_F(HbaLane, DevicesOfEachTypeAndALaneBeyondTheRecord)
{
    test::RunResult r = run({"/c2/ln0,40,1,2", "show", "J"}, eightLanes());
    EXPECT_EQ(r.exitStatus, 1) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Failure");
    EXPECT_EQ(statusOf(doc)["Description"], "None");
    const Json& detail = statusOf(doc)["Detailed Status"];
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(keysOf(detail[0]), (std::vector<std::string>{"Ctrl", "Status", "Lane No", "ErrMsg", "ErrCd"}));
    EXPECT_EQ(detail[0]["Ctrl"], 2);
    EXPECT_EQ(detail[0]["Status"], "Failed");
    EXPECT_EQ(detail[0]["Lane No"], 40);
    EXPECT_EQ(detail[0]["ErrMsg"], kBadLane);
    EXPECT_EQ(detail[0]["ErrCd"], 255); // -1, as the writers show a negative code

    const Json& rows = doc["Response Data"]["LaneInformation"];
    ASSERT_EQ(rows.size(), 3u);
    // The switch: blocked, not directly attached, not an NVMe device.
    const Json& sw = rows[0];
    EXPECT_EQ(sw["LaneNo"], 0);
    EXPECT_EQ(sw["Link"], 4);
    EXPECT_EQ(sw["Device_Type"], "Switch");
    EXPECT_EQ(sw["Attach_PhyID"], "6");
    EXPECT_EQ(sw["Port"], "0");
    EXPECT_EQ(sw["DIRAD"], "0");
    EXPECT_EQ(sw["DTYPE"], "0");
    EXPECT_EQ(sw["ABS"], "Y");
    EXPECT_EQ(sw["Access"], "7");
    // The SCSI device: its own type, nothing of its page.
    const Json& scsi = rows[1];
    EXPECT_EQ(scsi["LaneNo"], 1);
    EXPECT_EQ(scsi["Device_Type"], "SCSI Device");
    for (const std::string& c : kAttached)
        EXPECT_EQ(scsi[c], "-") << c;
    // No maximum rate: no speed in byte 14.
    EXPECT_EQ(rows[2]["CurrSpeed"], "NA");
    EXPECT_EQ(rows[2]["Device_Type"], "NVMe End Device");
    EXPECT_EQ(rows[2]["Port"], "2");
    // Only the switch's and the NVMe drive's device pages are read.
    EXPECT_EQ(traced({"action=HEADER", "ext=0x1D"}).size(), 1u + 2 * 3);
}

TEST_F(HbaLane, AnHbaWithoutLanesShowsNoTable)
{
    Json m = bundledMachine();
    Json& h = hba(m, 2);
    h["lanes"] = 0;
    h.erase("pcieLanes");
    // PCIe IO unit pages of no lane.
    h["configPages"].push_back({{"extType", "0x1B"}, {"number", 0}, {"length", 16}});
    h["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"length", 20}});
    test::RunResult r = run({"/c2/lnall", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Success");
    EXPECT_EQ(statusOf(doc)["Description"], "None");
    EXPECT_FALSE(doc.contains("Response Data"));
}

TEST_F(HbaLane, RefusedFormsSendNoLaneRequest)
{
    const std::size_t ir3Baseline = discoveryLines(3);
    test::RunResult r = run({"/c3/ln0", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(statusOf(document(r))["Status"], "Failure");
    EXPECT_EQ(statusOf(document(r))["Description"], "Un-supported command");
    EXPECT_EQ(traced({"mpi "}).size(), ir3Baseline);

    // A set is refused after the controller information was read (its IO
    // unit page 12), before the lane record (the device page of an empty
    // lane).
    run({"/c2", "show", "mfg", "J"});
    const std::size_t infoReads = traced({"READ_CURRENT", "type=0x00 number=12 "}).size();
    r = run({"/c2/ln0", "set", "lanespeed=8", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(statusOf(document(r))["Description"], "Un-supported command");
    EXPECT_EQ(traced({"READ_CURRENT", "type=0x00 number=12 "}).size(), infoReads + 1);
    EXPECT_TRUE(traced({"ext=0x1D", "address=0x20000000"}).empty());

    Json m = bundledMachine();
    hba(m, 2)["pcieSupport"] = false;
    r = run({"/c2/lnall", "show", "J"}, m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(statusOf(document(r))["Description"], "FW doesnt support NVMe/PCIe devices");
    EXPECT_TRUE(traced({"ext=0x1D", "address=0x20000000"}).empty());
}

TEST_F(HbaLane, UnreadablePagesEndTheShow)
{
    Json m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 0}, {"iocStatus", "0x22"}});
    test::RunResult r = run({"/c2/lnall", "show", "J"}, m);
    Json doc = document(r);
    EXPECT_EQ(statusOf(doc)["Status"], "Failure");
    EXPECT_EQ(statusOf(doc)["Description"], "Unable to retrieve PcieIoUnitPage0 information");
    EXPECT_EQ(r.exitStatus, 0x22);
    EXPECT_FALSE(doc.contains("Response Data"));

    // PCIe IO unit page 1 is part of the lane record.
    m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"iocStatus", "0x22"}});
    r = run({"/c2/ln8", "show", "J"}, m);
    doc = document(r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(statusOf(doc)["Description"], "Failed to get pcie Lane Information");
    EXPECT_FALSE(doc.contains("Response Data"));
}

} // namespace lane_test
} // namespace quovarn::hbacmd

#endif
