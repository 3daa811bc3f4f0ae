// /cN[/eE]/sS show [all] on an HBA, run end to end: the selection of
// enclosed and directly attached drives, the table with its legend, the
// rows of names that select nothing, the refused forms and the exit status.

#include "tests/hba_commands/DriveRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace shwdrv {

const char* const kLegend = "EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|DG=Arrays\n"
                            "DHS=Dedicated Spare Drive|UGood=Unconfigured Good|GHS=Global Spare Drive\n"
                            "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
                            "Med=Media Type|SED=Self Encryptive Drive|PI=Data Integrity Info\n"
                            "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
                            "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Spare shielded\n"
                            "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
                            "UBUnsp=UBad Unsupported|Rbld=Rebuild\n";

std::vector<std::string> column(const Json& table, const char* name)
{
    std::vector<std::string> v;
    for (const Json& row : table)
        v.push_back(row[name].is_string() ? row[name].get<std::string>() : row[name].dump());
    return v;
}

Json rowOf(const char* drive, const char* status, int code, const char* message)
{
    return Json{{"Drive", drive}, {"Status", status}, {"ErrCd", code}, {"ErrMsg", message}};
}

class HbaDriveShow : public DriveRun {};

TEST_F(HbaDriveShow, AllEnclosedDrivesSortedBySlotWithTheLegend)
{
    test::RunResult r = fresh({"/c2/eall/sall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Drive Information Succeeded.");
    EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
    const Json& table = doc["Response Data"]["Drive Information"];
    // Four SAS disks and two SATA SSDs; the enclosure's own device and the
    // directly attached NVMe drive are not among them.
    EXPECT_EQ(column(table, "EID:Slt"), (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5"}));
    EXPECT_EQ(column(table, "Intf"), (std::vector<std::string>{"SAS", "SAS", "SAS", "SAS", "SATA", "SATA"}));
    EXPECT_EQ(keysOf(table[0]), (std::vector<std::string>{"EID:Slt", "DID", "State", "DG", "Size", "Intf", "Med",
                                                          "SED", "PI", "SeSz", "Model", "Sp"}));

    r = fresh({"/c2/eall/sall", "show"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(countOf(r.out, kLegend), 1u) << r.out;
    EXPECT_NE(r.out.find("Drive Information :\n"), std::string::npos);
    // jbod and jbod all print the plain table.
    EXPECT_EQ(fresh({"/c2/eall/sall", "show", "jbod"}).out, r.out);
    EXPECT_EQ(fresh({"/c2/eall/sall", "show", "jbod", "all"}).out, r.out);
}

TEST_F(HbaDriveShow, EveryDiskRowReadsTheControllerInformationAgain)
{
    // Request 1/0 reads IOC page 0 each time it is sent: the table of six
    // disks sends it five times more than the row of one.
    const auto ioc0Reads = [this] { return traced({"mpi ioc=0 ", "action=READ_CURRENT type=0x01 number=0 "}).size(); };
    ASSERT_EQ(fresh({"/c2/e0/s0", "show", "J"}).exitStatus, 0);
    const std::size_t one = ioc0Reads();
    ASSERT_EQ(fresh({"/c2/eall/sall", "show", "J"}).exitStatus, 0);
    EXPECT_EQ(ioc0Reads(), one + 5);
}

TEST_F(HbaDriveShow, WithoutEnclosureOnlyTheDirectlyAttachedDrive)
{
    test::RunResult r = fresh({"/c2/sall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json table = document(r)["Response Data"]["Drive Information"];
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]["EID:Slt"], " :0");
    EXPECT_EQ(table[0]["Intf"], "NVMe");

    // On the bundled machine every drive is enclosed: the selection prints
    // its own document.
    r = fresh({"/c2/sall", "show", "J"}, bundledMachine());
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "No drive found!");
    EXPECT_EQ(status["Detailed Status"], Json::array({rowOf("/c2/sall", "Failure", 255, "Drives not found")}));
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(HbaDriveShow, AMissingSlotFailsBesideTheShownDrive)
{
    test::RunResult r = fresh({"/c2/e0/s1,9", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Drive Information Failed.");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::array({rowOf("/c2/e0/s9", "Failure", 255, "Drive not found"),
                           rowOf("/c2/e0/s1", "Success", 0, "")}));
    EXPECT_EQ(column(doc["Response Data"]["Drive Information"], "EID:Slt"), (std::vector<std::string>{"0:1"}));
}

// A named enclosure that does not answer fails the command, and the drives
// of the enclosures named before it are still shown.
TEST_F(HbaDriveShow, AnAbsentNamedEnclosureAfterAPresentOne)
{
    test::RunResult r = fresh({"/c2/e0,9/sall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Drive Information Failed.");
    const Json& rows = doc["Command Status"]["Detailed Status"];
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], rowOf("/c2/e9/sall", "Failure", 255, "Enclosure 9 not found"));
    EXPECT_EQ(doc["Response Data"]["Drive Information"].size(), 6u);

    // Nothing found: the selection's own failure document, and the
    // processor's code 0.
    r = fresh({"/c2/e9/s2", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "No drive found!");
    EXPECT_EQ(status["Detailed Status"], Json::array({rowOf("/c2/e9/s2", "Failure", 255, "Enclosure 9 not found")}));
}

TEST_F(HbaDriveShow, AnEmptySlotInEveryEnclosure)
{
    test::RunResult r = fresh({"/c2/eall/s9", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "No drive found!");
    EXPECT_EQ(status["Detailed Status"], Json::array({rowOf("/c2/e0/s9", "Failure", 255, "Drive not found")}));
}

// The disk of slot 1 answers its third standard INQUIRY (the first after
// the discovery) with CHECK CONDITION: its record read fails with 0x404C.
TEST_F(HbaDriveShow, AnUnreadableDriveGetsNoRowAndItsCodesLowByte)
{
    Json m = bundledMachine();
    Json& slot1 = hba(m, 2)["sasDevices"][3];
    ASSERT_EQ(slot1["slot"], 1);
    slot1["drive"]["faults"] = Json::array({{{"cdb", "0x12"}, {"page", 0}, {"senseKey", 5}, {"asc", 0x24},
                                             {"ascq", 0}, {"skip", 2}}});
    test::RunResult r = fresh({"/c2/e0/s1,2", "show", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x404C & 0xFF) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Drive Information Failed.");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({rowOf("/c2/e0/s2", "Success", 0, "")}));
    EXPECT_EQ(column(doc["Response Data"]["Drive Information"], "EID:Slt"), (std::vector<std::string>{"0:2"}));
    EXPECT_NE(debugLog().find("ITShwDrvCp::process deviceId=2 retCode=16460"), std::string::npos);
}

// The flavours' SCSI result rules as the drive table shows them. IT: a
// READ CAPACITY (16) answered CHECK CONDITION without autosense (IOC status
// 0) is a success, so no READ CAPACITY (10) follows and the size is the
// zeros' 0. A drive refusing INQUIRY (CHECK CONDITION with its sense, IOC
// status 0) is left out by both flavours: its sense says the INQUIRY
// failed.
TEST_F(HbaDriveShow, TheFlavoursScsiResultsInTheDriveTable)
{
    Json m = directNvme();
    hba(m, 2)["sasDevices"][3]["drive"]["faults"] = Json::parse(R"([{"cdb": "0x9E", "scsiStatus": 2, "autosense": false}])");
    test::RunResult r = fresh({"/c2/e0/s1", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"]["Drive Information"][0]["EID:Slt"], "0:1");
    EXPECT_EQ(doc["Response Data"]["Drive Information"][0]["Size"], "0 KB");
    EXPECT_EQ(traced({"name=SCSI_IO", "cdb=9e10", "scsistatus=0x02 scsistate=0x00"}).size(), 1u);
    EXPECT_TRUE(traced({"name=SCSI_IO", "cdb=25"}).empty());

    m = directNvme();
    hba(m, 2)["sasDevices"][3]["drive"]["refusesInquiry"] = true;
    hba(m, 3)["sasDevices"][4]["drive"]["refusesInquiry"] = true;
    r = fresh({"/c2/eall/sall", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(column(document(r)["Response Data"]["Drive Information"], "EID:Slt"),
              (std::vector<std::string>{"0:0", "0:2", "0:3", "0:4", "0:5"}));
    r = fresh({"/c3/eall/sall", "show", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(column(document(r)["Response Data"]["Drive Information"], "EID:Slt"),
              (std::vector<std::string>{"0:0", "0:1", "0:2"}));
}

TEST_F(HbaDriveShow, ShowAllGivesTheDetailedDisplay)
{
    test::RunResult r = fresh({"/c2/e0/s1", "show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json data = document(r)["Response Data"];
    EXPECT_TRUE(data.contains("Drive /c2/e0/s1"));
    EXPECT_TRUE(data.contains("Drive /c2/e0/s1 - Detailed Information"));
    EXPECT_FALSE(data.contains("Drive Information"));
}

TEST_F(HbaDriveShow, KeyIdAndPowerOnHoursAreRefusedBeforeAnyRequest)
{
    // The refused forms send exactly what a form refused before the drive
    // list does: nothing beyond the discovery.
    // A form that may change the drive (poh may start a self test) reads
    // the answers its number rests on once more first (adapter information
    // and PORT FACTS, as discovery does): not counted.
    const auto sent = [this] {
        std::size_t n = 0;
        for (const std::string& line : test::splitLines(dir.read("trace")))
            n += line.find("MPT3IOCINFO") == std::string::npos && line.find("PORT_FACTS") == std::string::npos;
        return n;
    };
    fresh({"/c2/e0/s1", "start", "rebuild"});
    const std::size_t baseline = sent();
    for (std::vector<std::string> form : {std::vector<std::string>{"securitykey", "keyid"},
                                          std::vector<std::string>{"poh"},
                                          std::vector<std::string>{"poh", "ignoreselftest"}}) {
        std::vector<std::string> args{"/c2/e0/s1", "show"};
        args.insert(args.end(), form.begin(), form.end());
        args.push_back("J");
        test::RunResult r = fresh(args);
        EXPECT_EQ(r.exitStatus, 255);
        Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        EXPECT_EQ(status["Description"], "Un-supported command");
        EXPECT_EQ(sent(), baseline) << form[0];
        EXPECT_EQ(debugLog().find("slExtractDriveList"), std::string::npos);
    }
}

// Drives behind an expander: the link speed of the detailed display and of
// the port row comes from the expander PHY's negotiated link rate, its
// physical rate (low nibble) on an IT HBA without end-device frame
// buffering, its logical rate (high nibble) with it and on an IR3 HBA.
// An attached expander PHY runs at 12 Gbit/s both unless the machine says
// otherwise; slot 1's PHY here reads 0x9B (3 Gbit/s logical, 12 physical).
TEST_F(HbaDriveShow, ExpanderDrivesShowTheRateOfTheirExpanderPhy)
{
    const auto slowSlot1 = [](Json& m) {
        for (Json& a : hba(m, 2)["sasDevices"][0]["expander"]["attached"])
            if (a["phy"] == 5)
                a["negotiatedLinkRate"] = "0x9B";
    };
    const Json bundled = bundledMachine();
    Json it = directNvme();
    slowSlot1(it);
    Json edfb = it;
    hba(edfb, 2)["edfbFlags"] = 0;
    // The IR3 HBA's four drives behind an expander of its own (PHYs 0-3 to
    // the HBA, 4-7 to slots 0-3), in an enclosure without a SEP.
    Json ir3 = directNvme();
    {
        Json& h = hba(ir3, 3);
        const std::string expander = "0x5fffff1000f1a0ff";
        Json attached = Json::array();
        h["sasPhys"] = Json::array();
        for (int i = 0; i < 4; ++i) {
            h["sasPhys"].push_back({{"attached", expander}, {"attachedPhy", i}});
            attached.push_back({{"phy", i}, {"sasAddress", h["sasAddress"]}, {"attachedPhy", i}});
        }
        int slot = 0;
        for (Json& d : h["sasDevices"])
            if (d["deviceInfo"] == "0x00000401") {
                d["enclosure"] = 2;
                Json link = {{"phy", 4 + slot}, {"sasAddress", d["sasAddress"]}};
                if (slot == 1)
                    link["negotiatedLinkRate"] = "0x9B";
                attached.push_back(link);
                ++slot;
            }
        h["sasDevices"].push_back({{"sasAddress", expander},
                                   {"deviceInfo", "0x00000102"},
                                   {"enclosure", 2},
                                   {"expander", {{"phys", 8}, {"attached", attached}}}});
        h["enclosures"].push_back(
            {{"handle", 2}, {"logicalId", "0x5fffff1000f1a0fd"}, {"managementType", 0}, {"numSlots", 4}});
    }
    const struct {
        const char* what;
        const Json& machine;
        const char* drive;
        const char* speed;
    } cases[] = {
        {"IT, the default rate", bundled, "/c2/e0/s0", "12.0Gb/s"},
        {"IT, physical 12 of 0x9B", it, "/c2/e0/s1", "12.0Gb/s"},
        {"IT with frame buffering, the default rate", edfb, "/c2/e0/s0", "12.0Gb/s"},
        {"IT with frame buffering, logical 3 of 0x9B", edfb, "/c2/e0/s1", "3.0Gb/s"},
        {"IR3, the default rate", ir3, "/c3/s0", "12.0Gb/s"},
        {"IR3, logical 3 of 0x9B", ir3, "/c3/s1", "3.0Gb/s"},
    };
    for (const auto& c : cases) {
        test::RunResult r = fresh({c.drive, "show", "all", "J"}, c.machine);
        ASSERT_EQ(r.exitStatus, 0) << c.what << r.out;
        const std::string name = std::string("Drive ") + c.drive;
        const Json detail = document(r)["Response Data"][name + " - Detailed Information"];
        EXPECT_EQ(detail[name + " Device attributes"]["Link Speed"], c.speed) << c.what;
        EXPECT_EQ(detail[name + " Policies/Settings"]["Port Information"].at(0)["Linkspeed"], c.speed) << c.what;
    }
    // Text: the same.
    const test::RunResult r = fresh({"/c3/s1", "show", "all"}, ir3);
    EXPECT_NE(r.out.find("Link Speed = 3.0Gb/s\n"), std::string::npos) << r.out;
}

} // namespace shwdrv
} // namespace quovarn::hbacmd

#endif
