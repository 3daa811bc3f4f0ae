// The virtual-drive show, consistency checks, boot selection, hot spares
// and foreign configurations of an HBA with integrated RAID, run end to
// end; and the answer of every integrated-RAID command on an IT HBA.

#include "tests/hba_commands/RaidRun.h"

#include <map>
#include <utility>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd::raidrun {
namespace vdops {

constexpr const char* kVdLegend =
    "VD=Virtual Drive|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
    "Optl=Optimal|RO=Read Only|RW=Read Write|Consist=Consistent|R=Read Ahead Always\n"
    "NR=No Read Ahead|WB=WriteBack|AWB=Always WriteBack|WT=WriteThrough|C=Cached IO\n"
    "D=Direct IO|Check Consistency\n";

class HbaVdOps : public RaidRun {
protected:
    // The library requests of a run that reaches no processor, on the same
    // machine: what every run sends whatever the command.
    std::vector<std::string> baseline()
    {
        again({"/c1", "show", "mfg"});
        return libraryRequests();
    }
    // BIOS page 2 of the IR3 HBA (/c1) in the saved state.
    std::vector<std::uint8_t> biosPage(const char* copy) const { return page(3, 2, 2, copy); }
    // The BIOS page 2 requests of the last run, without the header reads
    // and the NVRAM read the library makes before it writes.
    std::vector<std::string> biosPageActions() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"name=CONFIG", "type=0x02 number=2 "})) {
            const std::size_t at = line.find("action=") + 7;
            const std::string action = line.substr(at, line.find(' ', at) - at);
            if (action != "HEADER" && action != "READ_NVRAM")
                out.push_back(action);
        }
        return out;
    }
    // The WWID the model gave the saved state's volume n.
    std::uint64_t wwidOf(std::size_t n) const
    {
        return std::stoull(savedVolumes().at(n)["wwid"].get<std::string>(), nullptr, 16);
    }
    // The state a saved disk's drive is shown in by the next run.
    std::string stateOf(int slot)
    {
        const test::RunResult r = again({"/c1/e0/s" + std::to_string(slot), "show", "J"});
        return document(r)["Response Data"]["Drive Information"].at(0)["State"];
    }
    // Two foreign RAID 1 configurations beside twoMirrors: "guest" on
    // slots 4 and 5 (configuration 2) and "guest2" on slots 6 and 7
    // (configuration 3, the first the scan finds: its handle is lower).
    static Json foreignRaid()
    {
        Json raid = twoMirrors();
        for (int n = 4; n < 8; ++n)
            raid["physDisks"].push_back(physDisk(n, n));
        for (const auto& [name, a, config] : {std::tuple<const char*, int, int>{"guest", 4, 2}, {"guest2", 6, 3}}) {
            Json v = mirror(name, a, a + 1);
            v["statusFlags"] = "0x4";
            v["inactiveStatus"] = 2;
            v["configNum"] = config;
            raid["volumes"].push_back(v);
        }
        return raid;
    }
};

TEST_F(HbaVdOps, ShowPlainAllMissingAndRefused)
{
    test::RunResult r = start({"/c1/vall", "show", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json data = document(r)["Response Data"];
    // The legend is for the text output only.
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"Virtual Drives"}));
    ASSERT_EQ(data["Virtual Drives"].size(), 2u);
    EXPECT_EQ(keysOf(data["Virtual Drives"][0]),
              (std::vector<std::string>{"VD", "TYPE", "State", "Access", "Consist", "Cache", "Size", "Name"}));
    EXPECT_EQ(data["Virtual Drives"][0]["VD"], "1");
    EXPECT_EQ(data["Virtual Drives"][1]["Name"], "system");

    r = again({"/c1/vall", "show", "all", "J"});
    data = document(r)["Response Data"];
    EXPECT_FALSE(data.contains("Virtual Drives"));
    for (const char* key : {"/c1/v1", "PDs for VD 1", "VD1 Properties", "/c1/v2", "PDs for VD 2", "VD2 Properties"})
        EXPECT_TRUE(data.contains(key)) << key;

    r = again({"/c1/v7", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "No VD found!");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("VD", "/c1/v7", "Failure", 255, "VD not found")}));

    // Refused forms send nothing.
    watchLibrary();
    const std::vector<std::string> nothing = baseline();
    for (const char* form : {"cc", "bgi", "init"}) {
        r = again({"/c1/v1", "show", form, "J"});
        EXPECT_EQ(r.exitStatus, 255) << form << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command") << form;
        EXPECT_EQ(libraryRequests(), nothing) << form;
    }
}

TEST_F(HbaVdOps, TheVolumesWriteCachingIsItsDiskCachePolicy)
{
    // VolumeSettings bits 0-1 of RAID volume page 0: 0 unchanged, 1 write
    // caching disabled, 2 enabled.
    Json raid = twoMirrors();
    raid["physDisks"].push_back(physDisk(4, 4));
    raid["physDisks"].push_back(physDisk(5, 5));
    raid["volumes"].push_back(mirror("scratch", 4, 5));
    const char* settings[] = {"0x0000", "0x0001", "0x0002"};
    for (std::size_t i = 0; i < 3; ++i)
        raid["volumes"][i]["settings"] = settings[i];
    test::RunResult r = start({"/c1/vall", "show", "all", "J"}, raidMachine(raid));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json data = document(r)["Response Data"];
    const char* expected[] = {"Disk's Default", "Disabled", "Enabled"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string key = "VD" + std::to_string(i + 1) + " Properties";
        ASSERT_TRUE(data.contains(key)) << key << r.out;
        EXPECT_EQ(data[key]["Disk Cache Policy"], expected[i]) << key;
    }
    r = again({"/c1/v2", "show", "all"});
    EXPECT_NE(r.out.find("Disk Cache Policy = Disabled\n"), std::string::npos) << r.out;
}

TEST_F(HbaVdOps, TheBundledMirrorIsShownWithTheLegend)
{
    const test::RunResult r = run({"/c3/vall", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Virtual Drives :\n==============\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1  RAID1 Optl  RW     No      NRWTD 1.819 TB SimMirror \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kVdLegend), std::string::npos) << r.out;
}

TEST_F(HbaVdOps, ConsistencyChecksStartAndStop)
{
    watchLibrary();
    test::RunResult r = start({"/c1/vall", "start", "cc", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Start CC Operation Success");
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "3/0", "3/6", "3/0", "3/6"}));
    unwatchLibrary();
    EXPECT_EQ(raidActions(),
              (std::vector<std::string>{
                  "action=0x21 voldevhandle=0x03FF physdisknum=0 actiondataword=0x00000002 "
                  "raidaction=START_RAID_FUNCTION iocstatus=0x0000",
                  "action=0x21 voldevhandle=0x03FE physdisknum=0 actiondataword=0x00000002 "
                  "raidaction=START_RAID_FUNCTION iocstatus=0x0000"}));
    for (const Json& v : savedVolumes())
        EXPECT_EQ(v["operation"]["kind"], 2) << v.dump();

    r = again({"/c1/v1", "stop", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Stop CC Operation Success");
    EXPECT_FALSE(savedVolumes()[0].contains("operation"));
    // A check already running, and none to stop: the row of each; the
    // library's refusal stays the command's code.
    r = again({"/c1/v2", "start", "cc", "J"});
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"][0]["ErrMsg"], "Start CC failed") << r.out;
    r = again({"/c1/v1", "stop", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 0x4007 & 0xFF) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("Drive", "/c1/v1", "Failure", 0x4007, "CC not in progress")}));
    // A missing volume fails the command though the other was checked.
    r = again({"/c1/v7,1", "start", "cc", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("VD", "/c1/v7", "Failure", 255, "VD not found"), row("Drive", "/c1/v1", "Success", 0, "-")}));
    // Other operations are refused without a request.
    for (const char* verb : {"start", "stop"}) {
        r = again({"/c1/v1", verb, "init", "J"});
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command") << verb;
        EXPECT_TRUE(raidActions().empty());
    }
}

TEST_F(HbaVdOps, ARefusedStopIsToldByWhatTheVolumeRuns)
{
    // "data" runs a check whose stop the firmware refuses once; "system"
    // runs none, and the firmware refuses its stop as well.
    Json raid = twoMirrors();
    raid["volumes"][0]["operation"] = {{"kind", 2}, {"totalBlocks", 1000}, {"remaining", 600}};
    Json machine = raidMachine(raid);
    ir3Of(machine)["faults"] = Json::parse(R"([{"raidAction": 34, "iocStatus": "0x0008", "times": 1}])");
    const test::RunResult r = start({"/c1/vall", "stop", "cc", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0x4008 & 0xFF) << r.out; // the first refusal
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("Drive", "/c1/v1", "Failure", 0x4008, "Stop CC failed"),
                           row("Drive", "/c1/v2", "Failure", 0x4007, "CC not in progress")}));
    EXPECT_EQ(savedVolumes()[0]["operation"]["kind"], 2); // still running
}

TEST_F(HbaVdOps, TheBootVolumeIsSelectedAndTheNextRunShowsIt)
{
    watchLibrary();
    test::RunResult r = start({"/c1/v1", "set", "bootdrive=on", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "None");
    EXPECT_FALSE(status.contains("Detailed Status"));
    // The selection's list, the volume's record, BIOS page 2 read and then
    // written to NVRAM; no controller information.
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "3/0", "6/3", "6/3"}));
    EXPECT_EQ(biosPageActions(), (std::vector<std::string>{"READ_CURRENT", "WRITE_NVRAM"}));
    // A SAS address entry holding the volume's WWID, in both copies.
    const std::uint64_t first = wwidOf(0);
    for (const char* copy : {"nvram", "current"}) {
        const std::vector<std::uint8_t> bios = biosPage(copy);
        ASSERT_EQ(bios.size(), 112u) << copy;
        EXPECT_EQ(bios[28], 5) << copy;
        EXPECT_EQ(hbasetrun::le(bios, 32, 8), first) << copy;
        EXPECT_EQ(hbasetrun::le(bios, 40, 8), 0u) << copy;
        EXPECT_EQ(hbasetrun::le(bios, 48, 2), 0u) << copy;
    }
    unwatchLibrary();
    r = again({"/c1", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "/c1/v1") << r.out;
    r = again({"/c1", "show", "bootdrive", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"],
              Json::array({{{"Ctrl_Prop", "BootDrive"}, {"Value", "/c1/v1"}}}));
    r = again({"/c1", "show"});
    EXPECT_NE(r.out.find("Requested Boot Drive = /c1/v1\n"), std::string::npos) << r.out;

    // The other volume takes its place; off on the first then names no
    // boot device and writes nothing.
    r = again({"/c1/v2", "set", "bootdrive=on"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Controller = 1\nStatus = Success\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_EQ(hbasetrun::le(biosPage("nvram"), 32, 8), wwidOf(1));
    r = again({"/c1/v1", "set", "bootdrive=off"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/c1/v1 Failure   255 Set Boot VD failed \n"), std::string::npos) << r.out;
    r = again({"/c1/v1", "set", "bootdrive=off", "J"});
    status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "None");
    EXPECT_EQ(status["Detailed Status"], Json::array({row("Drive", "/c1/v1", "Failure", 255, "Set Boot VD failed")}));
    EXPECT_EQ(biosPageActions(), (std::vector<std::string>{"READ_CURRENT"}));
    EXPECT_EQ(hbasetrun::le(biosPage("nvram"), 32, 8), wwidOf(1));

    // Off on the boot volume clears the requested and current entries.
    r = again({"/c1/v2", "set", "bootdrive=off", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(biosPageActions(), (std::vector<std::string>{"READ_CURRENT", "WRITE_NVRAM"}));
    const std::vector<std::uint8_t> cleared = biosPage("nvram");
    ASSERT_EQ(cleared.size(), 112u);
    EXPECT_EQ(cleared[28], 0);
    EXPECT_EQ(hbasetrun::le(cleared, 32, 8), 0u);
    EXPECT_EQ(cleared[84], 0);
    r = again({"/c1", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "Not Set");
}

TEST_F(HbaVdOps, TheBootVolumeLeavesTheAlternateEntry)
{
    // The first volume is the alternate boot device: on clears that entry.
    Json m = raidMachine(twoMirrors());
    test::RunResult r = start({"/c1/vall", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    std::vector<std::uint8_t> address(8);
    for (std::size_t i = 0; i < 8; ++i)
        address[i] = static_cast<std::uint8_t>(wwidOf(0) >> (8 * i));
    ir3Of(m)["configPages"].push_back(
        {{"type", 2},
         {"number", 2},
         {"fields",
          {{"ReqAltBootDeviceForm", 5}, {"RequestedAltBootDevice", hbasetrun::hexOf(address) + std::string(32, '0')}}}});
    r = start({"/c1/v1", "set", "bootdrive=on"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::vector<std::uint8_t> bios = biosPage("nvram");
    ASSERT_EQ(bios.size(), 112u);
    EXPECT_EQ(bios[56], 0);
    EXPECT_EQ(hbasetrun::le(bios, 60, 8), 0u);
    EXPECT_EQ(bios[28], 5);
    EXPECT_EQ(hbasetrun::le(bios, 32, 8), wwidOf(0));
    // One write: the alternate entry goes with the requested one.
    EXPECT_EQ(traced({"name=CONFIG", "type=0x02 number=2 ", "action=WRITE_NVRAM"}).size(), 1u);
}

TEST_F(HbaVdOps, BootVolumeRefusalsAndFailures)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Json faults;
        int exitStatus;
        const char* description;
        Json rows; // null: no "Detailed Status"
    };
    // The IR3 flavour answers a refused page with 0x4000 and the IOC status.
    const Json readFault = {{{"pageType", 2}, {"pageNumber", 2}, {"action", 1}, {"iocStatus", "0x0022"}}};
    const Json writeFault = {{{"pageType", 2}, {"pageNumber", 2}, {"action", 4}, {"iocStatus", "0x0022"}}};
    const std::vector<Case> cases = {
        {"two volumes", {"/c1/vall", "set", "bootdrive=off", "J"}, Json::array(), 255,
         "Only one VD can be set/unset as Boot Drive.", nullptr},
        {"another property", {"/c1/v1", "set", "wrcache=wb", "J"}, Json::array(), 255, "Un-supported command", nullptr},
        {"BIOS page 2 unreadable", {"/c1/v1", "set", "bootdrive=on", "J"}, readFault, 0x4022 & 0xFF, "None",
         Json::array({row("Drive", "/c1/v1", "Failure", 0x4022, "Set Boot VD failed")})},
        {"BIOS page 2 not written", {"/c1/v1", "set", "bootdrive=on", "J"}, writeFault, 0x4022 & 0xFF, "None",
         Json::array({row("Drive", "/c1/v1", "Failure", 0x4022, "Set Boot VD failed")})},
        // A named volume that is not there fails the command, though the
        // other was set.
        {"a missing volume", {"/c1/v7,1", "set", "bootdrive=on", "J"}, Json::array(), 255, "None",
         Json::array({row("VD", "/c1/v7", "Failure", 255, "VD not found"), row("Drive", "/c1/v1", "Success", 0, "-")})},
    };
    watchLibrary();
    for (const Case& c : cases) {
        Json m = raidMachine(twoMirrors());
        ir3Of(m)["faults"] = c.faults;
        const test::RunResult r = start(c.args, m);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure") << c.name;
        EXPECT_EQ(status["Description"], c.description) << c.name;
        if (c.rows.is_null())
            EXPECT_FALSE(status.contains("Detailed Status")) << c.name;
        else
            EXPECT_EQ(status["Detailed Status"], c.rows) << c.name;
        if (c.rows.is_null()) {
            // Refused before any request on the volumes.
            EXPECT_EQ(libraryCount("3/0"), 0u) << c.name;
            EXPECT_TRUE(biosPageActions().empty()) << c.name;
        }
        if (std::string(c.name) != "a missing volume") {
            EXPECT_EQ(biosPage("nvram").at(28), 0) << c.name;
        }
    }
}

TEST_F(HbaVdOps, HotSparesAreMadeAndRemoved)
{
    watchLibrary();
    test::RunResult r = start({"/c1/e0/s4", "add", "hotsparedrive", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Add hotspare Operation Success");
    // The selection (drives, enclosures, the named one), the drive, the spare.
    EXPECT_EQ(requestsFrom("1/4"), (std::vector<std::string>{"1/4", "1/0", "1/5", "8/0", "2/0", "2/10"}));
    // The spare's device handle (slot 4: 14) in ActionDataWord bytes 2-3.
    EXPECT_EQ(raidActions(), (std::vector<std::string>{"action=0x1D voldevhandle=0x0000 physdisknum=0 "
                                                       "actiondataword=0x000E0001 raidaction=CREATE_HOT_SPARE "
                                                       "iocstatus=0x0000"}));
    EXPECT_EQ(stateOf(4), "Hotspare");

    r = again({"/c1/e0/s4", "delete", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Delete hotspare Operation Success");
    EXPECT_EQ(libraryCount("2/13"), 1u);
    EXPECT_EQ(stateOf(4), "UGood");
}

TEST_F(HbaVdOps, ARefusedSpareKeepsItsCodeAndTheOthersChange)
{
    Json m = raidMachine(twoMirrors());
    ir3Of(m)["faults"] = Json::array({{{"raidAction", "0x1D"}, {"skip", 1}, {"times", 1}, {"iocStatus", "0x0007"}}});
    test::RunResult r = start({"/c1/e0/s4-6", "add", "hotsparedrive", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x4007 & 0xFF) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "None");
    EXPECT_EQ(status["Detailed Status"], Json::array({row("Drive", "/c1/e0/s4", "Success", 0, "-"),
                                                      row("Drive", "/c1/e0/s5", "Failure", 0x4007, "Add hotspare failed"),
                                                      row("Drive", "/c1/e0/s6", "Success", 0, "-")}));
    EXPECT_EQ(stateOf(4), "Hotspare");
    EXPECT_EQ(stateOf(5), "UGood");
    EXPECT_EQ(stateOf(6), "Hotspare");

    // A named enclosure that is not there fails the command; the drives of
    // the other still change.
    r = start({"/c1/e0,5/s7", "add", "hotsparedrive", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("Drive", "/c1/e5/s7", "Failure", 255, "Enclosure 5 not found"),
                           row("Drive", "/c1/e0/s7", "Success", 0, "-")}));
    EXPECT_EQ(stateOf(7), "Hotspare");

    // A slot no enclosure has: nothing selected, the command fails.
    r = again({"/c1/eall/s9", "add", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "No drive found!");
    EXPECT_TRUE(raidActions().empty());
}

TEST_F(HbaVdOps, ForeignConfigurations)
{
    test::RunResult r = start({"/c1/fall", "show", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Couldn't find any foreign Configuration");

    watchLibrary();
    r = start({"/c1/fall", "show", "J"}, raidMachine(foreignRaid()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Operation on foreign configuration Succeeded");
    Json data = document(r)["Response Data"];
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"Foreign VD List"}));
    EXPECT_EQ(data["Foreign VD List"].at(0)["Name"], "guest2");
    r = again({"/c1/fall", "show", "all", "J"});
    data = document(r)["Response Data"];
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"Foreign VD List", "Foreign Drive List"}));
    EXPECT_EQ(data["Foreign Drive List"].size(), 2u);

    r = again({"/c1/fall", "import", "preview", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(libraryCount("4/5"), 2u); // its size, then the configuration
    EXPECT_EQ(libraryCount("4/6"), 0u);
    EXPECT_TRUE(raidActions().empty());

    // Index 0 (guest2) and then index 1 (guest) go.
    r = again({"/c1/fall", "del", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(libraryCount("4/7"), 2u);
    ASSERT_EQ(raidActions().size(), 2u);
    EXPECT_EQ(raidActions()[0].rfind("action=0x03 voldevhandle=0x03FC ", 0), 0u);
    EXPECT_EQ(raidActions()[1].rfind("action=0x03 voldevhandle=0x03FD ", 0), 0u);
    r = again({"/c1/fall", "show", "J"});
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Couldn't find any foreign Configuration");

    // A refused index 0 ends the deletion there.
    Json refusing = raidMachine(foreignRaid());
    ir3Of(refusing)["faults"] = Json::array({{{"raidAction", "0x03"}, {"times", 1}, {"iocStatus", "0x0007"}}});
    r = start({"/c1/fall", "del", "J"}, refusing);
    EXPECT_EQ(r.exitStatus, 0x4007 & 0xFF) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(libraryCount("4/7"), 1u);
    EXPECT_EQ(raidActions().size(), 1u);

    // Imported, both join the volumes the next run lists.
    r = start({"/c1/fall", "import", "J"}, raidMachine(foreignRaid()));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(libraryCount("4/6"), 2u);
    r = again({"/c1/vall", "show", "J"});
    const Json rows = document(r)["Response Data"]["Virtual Drives"];
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[2]["Name"], "guest");
    EXPECT_EQ(rows[3]["Name"], "guest2");
}

TEST_F(HbaVdOps, AnItHbaHoldsNoVirtualDrives)
{
    const std::vector<std::vector<std::string>> commands = {
        {"/c0/vall", "show"},
        {"/c0/v0", "del"},
        {"/c0", "delete", "config"},
        {"/c0/e0/s0", "add", "hotsparedrive"},
        {"/c0/e0/s0", "delete", "hotsparedrive"},
        {"/c0/fall", "show"},
        {"/c0/vall", "start", "cc"},
        {"/c0/vall", "stop", "cc"},
        {"/c0", "add", "vd", "r1", "drives=0:0,1"},
    };
    const Json machine = raidMachine(twoMirrors());
    for (std::vector<std::string> args : commands) {
        args.push_back("J");
        const test::RunResult r = start(args, machine);
        EXPECT_EQ(r.exitStatus, 255) << args[1] << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command") << args[0] << " " << args[1];
    }
    // The boot selection reads no controller information: the IT flavour
    // refuses the volume list, whose code (0x800E) is the command's.
    const test::RunResult r = start({"/c0/v0", "set", "bootdrive=on", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0x0E) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to get VD information");
}

// Commands on what an HBA does not have, or does not address one by one:
// JBODs (the virtual-drive commands on /jbodN and /jbodall, add jbod), one
// volume per drive (add vd each) and a single foreign configuration (/fN).
// Each is refused, in text and in J, with a failure and a non-zero exit,
// before it sends anything that acts on the controller: the run asks the
// library what a run that reaches no processor asks, and the reads named;
// it writes no page, sends no RAID action and leaves the state as it was.
TEST_F(HbaVdOps, CommandsOnWhatAnHbaDoesNotHaveAreRefused)
{
    constexpr const char* kOneForeign = "Individual foreign configuration display not supported. Use /fall";
    const struct {
        std::vector<std::string> args;
        bool foreign; // on foreignRaid(), else twoMirrors() (slots 4-7 free)
        const char* description;
        std::vector<std::string> reads;
    } cases[] = {
        {{"/c1/jbod1", "del"}, false, "Unsupported command", {}},
        {{"/c1/jbodall", "del", "force"}, false, "Unsupported command", {}},
        {{"/c1/jbod0", "set", "bootdrive=on"}, false, "Un-supported command", {}},
        {{"/c1", "add", "jbod", "drives=0:4-5"}, false, "Unsupported command", {}},
        {{"/c1/jbod0", "start", "init"}, false, "Unsupported command", {}},
        {{"/c1/jbodall", "show", "erase"}, false, "Unsupported command", {}},
        // The IT HBA (nothing reaches the IR3 flavour).
        {{"/c0/jbod0", "set", "bootdrive=on"}, false, "Un-supported command", {}},
        // The drive list and the controller information come first.
        {{"/c1", "add", "vd", "each", "r0", "drives=0:4-5"}, false, "Un-supported option provided", {"1/4", "1/0"}},
        {{"/c1/f1", "del"}, true, kOneForeign, {"1/0"}},
        {{"/c1/f0", "import"}, true, kOneForeign, {"1/0"}},
    };
    watchLibrary();
    const auto withoutExit = [this] {
        std::vector<std::string> out;
        for (const std::string& r : libraryRequests())
            if (r != "0/9")
                out.push_back(r);
        return out;
    };
    // A JBOD show has no HBA processor: the requests and the state of a run
    // on the same controller of the same machine that acts on nothing.
    struct Reference {
        Json machine;
        std::vector<std::string> requests;
        std::string state;
    };
    std::map<std::pair<bool, std::string>, Reference> references;
    const auto referenceFor = [&](bool foreign, const std::string& ctrl) -> const Reference& {
        const auto known = references.find({foreign, ctrl});
        if (known != references.end())
            return known->second;
        Reference& reference = references[{foreign, ctrl}];
        reference.machine = raidMachine(foreign ? foreignRaid() : twoMirrors());
        const test::RunResult r = start({"/" + ctrl + "/jbodall", "show", "J"}, reference.machine);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported command");
        reference.requests = withoutExit();
        reference.state = Json::parse(dir.read("state.json")).dump();
        return reference;
    };

    for (const auto& c : cases) {
        const Reference& reference = referenceFor(c.foreign, c.args[0].substr(1, 2));
        std::vector<std::string> expected = reference.requests;
        expected.insert(expected.end(), c.reads.begin(), c.reads.end());
        for (const bool json : {false, true}) {
            std::vector<std::string> args = c.args;
            if (json)
                args.push_back("J");
            SCOPED_TRACE(args[0] + " " + args[1] + (json ? " J" : ""));
            const test::RunResult r = start(args, reference.machine);
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            if (json) {
                const Json status = document(r)["Command Status"];
                EXPECT_EQ(keysOf(status), (std::vector<std::string>{"CLI Version", "Operating system", "Controller",
                                                                    "Status", "Description"}));
                EXPECT_EQ(status["Controller"], args[0][2] - '0');
                EXPECT_EQ(status["Status"], "Failure");
                EXPECT_EQ(status["Description"], c.description);
            } else {
                // Nothing follows the status block.
                const std::string tail = "\nController = " + args[0].substr(2, 1) +
                                         "\nStatus = Failure\nDescription = " + c.description + "\n\n";
                EXPECT_EQ(r.out.rfind("CLI Version = ", 0), 0u) << r.out;
                const bool endsThere = r.out.size() > tail.size() &&
                                       r.out.compare(r.out.size() - tail.size(), tail.size(), tail) == 0;
                EXPECT_TRUE(endsThere) << r.out;
            }
            EXPECT_EQ(withoutExit(), expected);
            EXPECT_TRUE(raidActions().empty());
            EXPECT_TRUE(traced({"name=CONFIG", "action=WRITE_"}).empty());
            EXPECT_EQ(Json::parse(dir.read("state.json")).dump(), reference.state);
        }
    }
}

} // namespace vdops
} // namespace quovarn::hbacmd::raidrun

#endif
