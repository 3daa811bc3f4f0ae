// /c0/jbodN show [all|unmap] and /c0/jbodall show end to end: JBOD drives
// are logical drives with the EPD flag, numbered by their target id.

#include "tests/commands_vdpd/VdPdMachine.h"
#include "tests/driver/BundledMachine.h"
#include "tests/support/TempDir.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class JbodShow : public test::VdPdRun {
protected:
    // An ordinary RAID 0 volume at target 0 and JBOD drives at targets 3 and 1.
    void mixed()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(10, 0, "Onln"), test::vdpdDrive(11, 1, "Onln"),
                                            test::vdpdDrive(12, 2, "Onln")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {10}), test::vdpdArray(1, {11}), test::vdpdArray(2, {12})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "vd"), test::vdpdLd(3, 1, 0, 1, "j3", 4),
                                          test::vdpdLd(1, 2, 0, 1, "j1", 4)});
    }
    static OJson statusRow(int number, const char* operation, int code, const char* message)
    {
        return OJson{{"JBOD", number}, {"Operation", operation}, {"Status", code == 0 ? "Success" : "Failed"},
                     {"ErrCd", code < 0 ? 255 : code}, {"ErrMsg", message}};
    }
    static OJson detailed(const OJson& d) { return d["Command Status"].value("Detailed Status", OJson::array()); }
};

TEST_F(JbodShow, AllListsTheJbodDrivesInTargetOrderAndSkipsVolumes)
{
    mixed();
    RunResult r = cmd({"/c0/jbodall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    // The legend is a text-only member.
    EXPECT_EQ(keys(d["Response Data"]), (std::vector<std::string>{"JBOD List"}));
    const OJson& table = d["Response Data"]["JBOD List"];
    EXPECT_EQ(column(table, "ID"), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(column(table, "EID:Slt"), (std::vector<std::string>{"252:2", "252:1"}));
    EXPECT_EQ(keys(table.at(0)), (std::vector<std::string>{"ID", "EID:Slt", "DID", "State", "Intf", "Med", "Size",
                                                           "SeSz", "Model", "Vendor", "Port"}));
    // A successful command prints no detailed status; its rows show beside a failure (below).
    EXPECT_TRUE(detailed(d).empty());

    r = cmd({"/c0/jbodall", "show"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"JBOD List :\n", "\nID=JBOD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST_F(JbodShow, WrongNumbersFailTheirEntriesAndTheOthersAreShown)
{
    mixed();
    RunResult r = cmd({"/c0/jbod0,1,9", "show", "J"});
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(detailed(d), (OJson::array({statusRow(0, "-", -1, "Invalid JBOD number"), statusRow(1, "Show", 0, "-"),
                                  statusRow(9, "-", -1, "Invalid JBOD number")})));
    EXPECT_EQ(column(d["Response Data"]["JBOD List"], "ID"), (std::vector<std::string>{"1"}));
}

TEST_F(JbodShow, UnmapRowsFollowTheControllerSetting)
{
    mixed();
    controller["info"]["vdOpScsiUnmap"] = 1;
    // Properties byte 36 bit 5: the controller's unmap is off.
    controller["properties"] = std::string(72, '0') + "20" + std::string(128 * 2 - 74, '0');
    RunResult r = cmd({"/c0/jbod1,3", "show", "unmap", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    OJson d = doc(r);
    EXPECT_EQ(d["Response Data"]["JBOD Operation Status"],
              (OJson{{{"JBOD", 1}, {"Unmap Enabled", "N/A"}}, {{"JBOD", 3}, {"Unmap Enabled", "N/A"}}}));
    EXPECT_FALSE(d["Response Data"].contains("Legacy Message"));

    controller["properties"] = std::string(256, '0');
    r = cmd({"/c0/jbod1", "show", "unmap", "J"});
    d = doc(r);
    EXPECT_EQ(d["Response Data"]["JBOD Operation Status"], (OJson{{{"JBOD", 1}, {"Unmap Enabled", "No"}}}));

    controller["info"]["vdOpScsiUnmap"] = 0;
    r = cmd({"/c0/jbod1", "show", "unmap", "J"});
    d = doc(r);
    EXPECT_EQ(detailed(d), (OJson::array({statusRow(1, "Show", -1, "SCSI Unmap not supported.")})));
    EXPECT_FALSE(d.contains("Response Data") && d["Response Data"].contains("JBOD Operation Status"));
}

TEST_F(JbodShow, DetailAddsOnlyTheDriveSections)
{
    mixed();
    RunResult r = cmd({"/c0/jbod3", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    OJson d = doc(r);
    EXPECT_FALSE(d["Response Data"].contains("JBOD List"));
    EXPECT_TRUE(d["Response Data"].contains("JBOD /c0/e252/s1"));
    EXPECT_TRUE(detailed(d).empty());
}

TEST_F(JbodShow, NoJbodDriveAnswersTheAllForm)
{
    controller["drives"] = OJson::array({test::vdpdDrive(10, 0, "Onln")});
    controller["arrays"] = OJson::array({test::vdpdArray(0, {10})});
    controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "vd")});
    RunResult r = cmd({"/c0/jbodall", "show", "J"});
    // Nothing to list is no failure: the exit status agrees with the status.
    EXPECT_EQ(r.exitStatus, 0);
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "No JBODs have been configured");
    EXPECT_FALSE(d.contains("Response Data") && d["Response Data"].contains("JBOD List"));
}

// The "all" forms on a controller without a volume of the kind they name
// (drives in the firmware's JBOD state are no JBOD volumes): each says so
// as a success, exits 0 and sends no write.
TEST_F(JbodShow, AllFormsWithNothingOfTheirKindSucceed)
{
    struct Case {
        std::vector<std::string> args;
        const char* description;
    };
    const char* const noJbod = "No JBODs have been configured";
    const char* const noVd = "No VD's have been configured.";
    const Case jbodCases[] = {
        {{"/c0/jbodall", "show"}, noJbod},          {{"/c0/jbodall", "show", "all"}, noJbod},
        {{"/c0/jbodall", "show", "init"}, noJbod},  {{"/c0/jbodall", "set", "unmap=on"}, noJbod},
        {{"/c0/jbodall", "start", "init"}, noJbod}, {{"/c0/jbodall", "stop", "init"}, noJbod},
        {{"/c0/jbodall", "del"}, noJbod},
    };
    const Case vdCases[] = {
        {{"/c0/vall", "show"}, noVd},          {{"/c0/vall", "set", "wrcache=wt"}, noVd},
        {{"/c0/vall", "start", "init"}, noVd}, {{"/c0/vall", "stop", "init"}, noVd},
        {{"/c0/vall", "pause", "cc"}, noVd},   {{"/c0/vall", "del"}, noVd},
        {{"/c0/vall", "show", "bbmt"}, noVd},
    };
    // A virtual drive and two drives in the JBOD state, no JBOD volume.
    controller["drives"] = OJson::array({test::vdpdDrive(10, 0, "Onln"), test::vdpdDrive(11, 1, "JBOD"),
                                        test::vdpdDrive(12, 2, "JBOD")});
    controller["arrays"] = OJson::array({test::vdpdArray(0, {10})});
    controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "vd")});
    controller["info"]["adpOp2SuspendResumeBgOps"] = 1;
    auto check = [&](const Case& c) {
        std::string words;
        for (const auto& a : c.args)
            words += a + " ";
        SCOPED_TRACE(words);
        std::vector<std::string> args = c.args;
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        OJson d = doc(r);
        EXPECT_EQ(d["Command Status"]["Status"], "Success");
        EXPECT_EQ(d["Command Status"]["Description"], c.description);
        EXPECT_TRUE(writeRequests().empty());
        r = cmd(c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_NE(r.out.find("Status = Success\nDescription = " + std::string(c.description) + "\n"),
                  std::string::npos)
            << r.out;
    };
    for (const Case& c : jbodCases)
        check(c);
    // JBOD volumes only: the forms naming all virtual drives.
    controller["lds"] = OJson::array({test::vdpdLd(1, 0, 0, 1, "j1", 4)});
    for (const Case& c : vdCases)
        check(c);
}

// The bundled machine's second controller shows two drives in the JBOD
// state and has no JBOD volume: the JBOD objects, which are volumes, find
// none, and the all form says so as the success it is.
TEST(BundledMachineJbods, TheAllFormOfTheSecondControllerSucceeds)
{
    test::TempDir dir;
    dir.write("machine.json", test::bundledDescription().dump());
    RunResult r = test::runProgram(QUOVARN_SIM_BIN, test::simRunOptions(dir, {"/c1", "show", "J"}));
    const OJson table = OJson::parse(r.out)["Controllers"][0]["Response Data"]["JBOD LIST"];
    EXPECT_EQ(table.size(), 2u) << r.out;

    r = test::runProgram(QUOVARN_SIM_BIN, test::simRunOptions(dir, {"/c1/jbodall", "show", "J"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson status = OJson::parse(r.out)["Controllers"][0]["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "No JBODs have been configured");
    r = test::runProgram(QUOVARN_SIM_BIN, test::simRunOptions(dir, {"/c1/jbodall", "show"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = No JBODs have been configured\n"), std::string::npos)
        << r.out;

    // A JBOD number names a volume; the drives in the JBOD state are none.
    r = test::runProgram(QUOVARN_SIM_BIN, test::simRunOptions(dir, {"/c1/jbod0", "show", "J"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson one = OJson::parse(r.out)["Controllers"][0]["Command Status"];
    EXPECT_EQ(one["Status"], "Failure");
    EXPECT_EQ(one["Detailed Status"][0]["ErrMsg"], "Invalid JBOD number");
}

} // namespace
} // namespace quovarn

#endif
