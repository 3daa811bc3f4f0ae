// /cN show all on the bundled machine's HBAs, run end to end: the sections
// and their order, the flavour's additions, the members of the sections of
// the processor's own, a faulted section keeping its place, and an unknown
// chip.

#include "tests/hba_commands/BundledRun.h"

#include <algorithm>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace {

class HbaShowAll : public BundledRun {};

TEST_F(HbaShowAll, ItReportSectionsInOrder)
{
    test::RunResult r = run({"/c2", "show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    const Json& data = doc["Response Data"];
    // The bundled IT chip supports secure boot, not platform security.
    EXPECT_EQ(keysOf(data),
              (std::vector<std::string>{"Basics", "Version", "PCI Version", "Pending Images in Flash", "Status",
                                        "Supported Adapter Operations", "Supported PD Operations", "HwCfg", "Boot",
                                        "Capabilities", "Secure Boot", "Security Protocol properties",
                                        "Enclosure Information", "Physical Device Information"}));

    const Json& basics = data["Basics"];
    EXPECT_EQ(keysOf(basics), (std::vector<std::string>{"Controller", "Adapter Type", "Model", "Serial Number",
                                                         "Current System Date/time", "Concurrent commands supported",
                                                         "SAS Address", "PCI Address"}));
    EXPECT_EQ(basics["Controller"], 2);
    EXPECT_EQ(basics["Adapter Type"], " HX4116(A0)");
    EXPECT_EQ(basics["Serial Number"], "SIMHBA2IT0001");
    EXPECT_EQ(basics["SAS Address"], " 5fffff1000e0f000");
    EXPECT_EQ(basics["PCI Address"], "00:41:00:00");
    EXPECT_EQ(basics["Concurrent commands supported"], 1024);

    EXPECT_EQ(data["Version"], Json::parse(R"J({"Firmware Package Build": "24.00.00.00",
        "Firmware Version": "24.00.00.00", "Bios Version": "10.00.00.00", "NVDATA Version": "05.01.02.03",
        "PSOC FW Version": "0x000C", "PSOC Part Number": "24130", "Driver Name": "mpt3sas",
        "Driver Version": "43.100.00.00"})J"));
    EXPECT_EQ(data["PCI Version"], Json::parse(R"J({"Vendor Id": 8028, "Device Id": 230, "SubVendor Id": 8028,
        "SubDevice Id": 16662, "Host Interface": "PCIE", "Device Interface": "PCIe-8GT/s", "Bus Number": 65,
        "Device Number": 0, "Function Number": 0, "Domain ID": 0})J"));
    EXPECT_EQ(data["Pending Images in Flash"], Json::parse(R"J({"Image name": "No pending images"})J"));
    EXPECT_EQ(data["Status"], Json::parse(R"J({"Controller has booted into certificate provision mode": "No",
                                             "Package Stamp Mismatch": "No"})J"));
    EXPECT_EQ(keysOf(data["Supported Adapter Operations"]).size(), 12u);
    EXPECT_EQ(data["Supported Adapter Operations"]["Support Secure Boot"], "Yes");
    EXPECT_EQ(data["Supported Adapter Operations"]["Support Platform Security"], "No");
    EXPECT_EQ(data["Supported PD Operations"], Json::parse(R"J({"Support Physical Link Speed": "Yes"})J"));
    const Json& hw = data["HwCfg"];
    EXPECT_EQ(hw["ChipRevision"], " A0");
    EXPECT_EQ(hw["BatteryFRU"], "N/A");
    EXPECT_EQ(hw["Backend Port Count"], 16);
    EXPECT_EQ(hw["Temperature Sensor for ROC"], "Present");
    EXPECT_EQ(hw["ROC temperature(Degree Celsius)"], 52);
    EXPECT_EQ(data["Boot"], Json::parse(R"J({"Max Drives to Spinup at One Time": 2,
        "Maximum number of direct attached drives to spin up in 1 min": 60, "Delay Among Spinup Groups (sec)": 2})J"));
    EXPECT_EQ(data["Capabilities"], Json::parse(R"J({"Supported Drives": "SAS, SATA, NVMe", "Enable JBOD": "Yes",
        "Max Parallel Commands": 1024, "Max SGE Count": 128, "Max Data Transfer Size": "32 sectors"})J"));
    EXPECT_EQ(keysOf(data["Secure Boot"]).front(), "Secure Boot Enabled");
    EXPECT_EQ(data["Security Protocol properties"], Json::parse(R"J({"Security Protocol": "None"})J"));
    EXPECT_EQ(data["Enclosure Information"],
              Json::parse(R"J([{"EID": 0, "State": "OK", "Slots": 12, "PD": 7, "PS": 2, "Fans": 3, "TSs": 2,
                               "Alms": 1, "SIM": 1, "ProdID": "SimBay 12 SEP", "VendorSpecific": "SIM00E0F0FE"}])J"));
    // The drives in enclosure and slot order, each with its details.
    const std::vector<std::string> drives = keysOf(data["Physical Device Information"]);
    ASSERT_GE(drives.size(), 2u);
    EXPECT_EQ(drives[0], "Drive /c2/e0/s0");
    EXPECT_EQ(drives[1], "Drive /c2/e0/s0 - Detailed Information");
    EXPECT_EQ(drives.back(), "Drive /c2/e0/s6 - Detailed Information");
    EXPECT_FALSE(data.contains("Virtual Drives"));
}

TEST_F(HbaShowAll, Ir3ReportAddsTheVirtualDrivesAndTheirLimits)
{
    test::RunResult r = run({"/c3", "show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json data = document(r)["Response Data"];
    EXPECT_EQ(keysOf(data),
              (std::vector<std::string>{"Basics", "Version", "PCI Version", "Pending Images in Flash", "Status",
                                        "Supported Adapter Operations", "Supported PD Operations", "HwCfg", "Boot",
                                        "Capabilities", "Security Protocol properties", "Enclosure Information",
                                        "Virtual Drives", "VD LIST", "Physical Device Information"}));
    EXPECT_EQ(data["Basics"]["Adapter Type"], " HX2224(A0)");
    const std::vector<std::string> caps = keysOf(data["Capabilities"]);
    EXPECT_EQ(std::vector<std::string>(caps.end() - 5, caps.end()),
              (std::vector<std::string>{"Max Arms Per VD", "Max Spans Per VD", "Max Arrays", "Max VD per array",
                                        "Max Number of VDs"}));
    EXPECT_EQ(data["Capabilities"]["Max Number of VDs"], 2);
    EXPECT_EQ(data["VD LIST"][0]["Name"], "SimMirror");
    // The IR3 flavour reads no IO unit page 11 (the HBA has one): its
    // properties and information give no spin-up values.
    EXPECT_EQ(data["Boot"], Json::parse(R"J({"Max Drives to Spinup at One Time": 0,
        "Maximum number of direct attached drives to spin up in 1 min": 0, "Delay Among Spinup Groups (sec)": 0})J"));
    EXPECT_TRUE(traced({"mpi ioc=1 ", "type=0x00 number=11 "}).empty());
}

TEST_F(HbaShowAll, FaultedSectionKeepsItsPlaceAndItsCodeIsTheRuns)
{
    // Manufacturing page 5 read from NVRAM only by the basic section: the
    // section keeps its place, the report goes on, and the failure is the
    // run's (once it ended with 0 and "Success" whatever such a section
    // answered).
    Json m = bundledMachine();
    hba(m, 2)["faults"] = Json::parse(R"J([{"pageType": 9, "pageNumber": 5, "action": 6, "iocStatus": "0x0022"}])J");
    test::RunResult r = run({"/c2", "show", "all", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0x22) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 16418, "ErrMsg": "Failed to get Basic Info"}])J"))
        << r.out;
    EXPECT_EQ(keysOf(doc["Response Data"]).front(), "Basics");
    EXPECT_EQ(doc["Response Data"]["Basics"], Json::parse(R"J({"Controller": 2})J"));
    EXPECT_EQ(doc["Response Data"]["Version"]["Firmware Version"], "24.00.00.00");
    EXPECT_TRUE(doc["Response Data"].contains("Physical Device Information")) << r.out;
}

// The IO unit page 7 entry of an HBA's description (added when missing).
Json& ioUnitPage7(Json& hbaDescription)
{
    for (Json& page : hbaDescription["configPages"])
        if (page.value("type", -1) == 0 && page.value("number", -1) == 7)
            return page;
    hbaDescription["configPages"].push_back({{"type", 0}, {"number", 7}, {"fields", Json::object()}});
    return hbaDescription["configPages"].back();
}

TEST_F(HbaShowAll, HardwareBlockOfBothFlavours)
{
    Json m = bundledMachine();
    Json& it = hba(m, 2);
    Json& ir3 = hba(m, 3);
    // Flash of 32 and 8 MiB; the IT HBA's ROC temperature in Fahrenheit
    // and no board sensor, the IR3 HBA's board sensor only; two virtual
    // PHYs of 16 on the IT HBA, one disabled PHY of 8 on the IR3 HBA.
    it["flash"]["size"] = 32 * 1024 * 1024;
    ir3["flash"] = {{"size", 8 * 1024 * 1024}};
    for (Json* h : {&it, &ir3})
        while ((*h)["sasPhys"].size() < (*h)["phys"].get<std::size_t>())
            (*h)["sasPhys"].push_back(Json::object());
    it["sasPhys"][14]["virtual"] = true;
    it["sasPhys"][15]["virtual"] = true;
    ir3["sasPhys"][7]["phyFlags"] = 8;
    ioUnitPage7(it)["fields"].update(
        {{"IOCTemperature", 212}, {"IOCTemperatureUnits", 1}, {"BoardTemperatureUnits", 0}});
    ioUnitPage7(ir3)["fields"].update(
        {{"IOCTemperatureUnits", 0}, {"BoardTemperature", 41}, {"BoardTemperatureUnits", 2}});

    // One host port, the PHYs less the virtual (IT) or disabled (IR3) ones,
    // no serial debugger and no NVRAM on an HBA; a ROC sensor that reports
    // nothing leaves 255.
    const struct {
        const char* ctrl;
        const char* block;
    } cases[] = {
        {"/c2", R"J({"ChipRevision": " A0", "BatteryFRU": "N/A", "Front End Port Count": 1, "Backend Port Count": 14,
                   "Serial Debugger": "Absent", "NVRAM Size": "0KB", "Flash Size": "32MB",
                   "Temperature Sensor for ROC": "Present", "Temperature Sensor for Controller": "Absent",
                   "ROC temperature(Degree Celsius)": 100})J"},
        {"/c3", R"J({"ChipRevision": " A0", "BatteryFRU": "N/A", "Front End Port Count": 1, "Backend Port Count": 7,
                   "Serial Debugger": "Absent", "NVRAM Size": "0KB", "Flash Size": "8MB",
                   "Temperature Sensor for ROC": "Absent", "Temperature Sensor for Controller": "Present",
                   "ROC temperature(Degree Celsius)": 255})J"},
    };
    for (const auto& c : cases) {
        test::RunResult r = run({c.ctrl, "show", "all", "J"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(document(r)["Response Data"]["HwCfg"], Json::parse(c.block)) << c.ctrl;
    }
    test::RunResult r = run({"/c3", "show", "all"}, m);
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("HwCfg :\n=====\nChipRevision =  A0\nBatteryFRU = N/A\nFront End Port Count = 1\n"
                         "Backend Port Count = 7\nSerial Debugger = Absent\nNVRAM Size = 0KB\nFlash Size = 8MB\n"
                         "Temperature Sensor for ROC = Absent\nTemperature Sensor for Controller = Present\n"
                         "ROC temperature(Degree Celsius) = 255\n\n"),
              std::string::npos)
        << r.out;
}

TEST_F(HbaShowAll, ADrivesFailureFailsTheReportWhereverTheDriveStands)
{
    // A drive that is gone when its identification page is asked for: the
    // library's code of a device that is not there, without firmware text.
    const Json gone = Json::parse(R"J([{"cdb": "0x12", "page": "0x83", "iocStatus": "0x0043"}])J");
    Json m = bundledMachine();
    // The drive of slot 3 moved to slot 11: the last one shown.
    hba(m, 2)["sasDevices"][5]["slot"] = 11;
    hba(m, 2)["sasDevices"][5]["drive"]["faults"] = gone;
    test::RunResult r = run({"/c2", "show", "all", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x0C) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 33292,
                              "ErrMsg": "Failed to get Physical Drive Information"}])J"));
    std::vector<std::string> drives = keysOf(doc["Response Data"]["Physical Device Information"]);
    EXPECT_EQ(drives.back(), "Drive /c2/e0/s6 - Detailed Information");
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "Drive /c2/e0/s11"), 0);

    // An earlier drive's failure fails the report as well, though the
    // drives after it are read: the first failure is the report's.
    m = bundledMachine();
    hba(m, 2)["sasDevices"][3]["drive"]["faults"] = gone;
    r = run({"/c2", "show", "all", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x0C) << r.out;
    doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "Status": "Failed", "ErrCd": 33292,
                              "ErrMsg": "Failed to get Physical Drive Information"}])J"));
    drives = keysOf(doc["Response Data"]["Physical Device Information"]);
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "Drive /c2/e0/s1"), 0);
    EXPECT_EQ(drives.back(), "Drive /c2/e0/s6 - Detailed Information");
}

TEST_F(HbaShowAll, DeviceIdOutsideTheChipTableIsUnknown)
{
    Json m = bundledMachine();
    hba(m, 2)["deviceId"] = "0x0050";
    test::RunResult r = run({"/c2", "show", "all", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json data = document(r)["Response Data"];
    // The revision's two characters, as the hardware section shows them.
    const std::string revision = data["HwCfg"]["ChipRevision"].get<std::string>().substr(1);
    ASSERT_EQ(revision.size(), 2u);
    EXPECT_EQ(data["Basics"]["Adapter Type"], " UNKNOWN(" + revision + ")");
    r = run({"show", "J"}, m);
    EXPECT_EQ(document(r)["Response Data"]["IT System Overview"][0]["AdapterType"], "  UNKNOWN(" + revision + ")");
}

} // namespace
} // namespace quovarn::hbacmd

#endif
