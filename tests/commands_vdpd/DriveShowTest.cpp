// /cN/eN/sN show end to end: the drive table with its legend, a selection
// naming a missing slot, show all with the hot-spare section, the JBOD
// view, poh in text and JSON, the key id behind the security check, and a
// drive list the firmware does not give.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class DriveShow : public test::VdPdRun {
protected:
    DriveShow()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(4, 1, "UGood", "SATA"), test::vdpdDrive(9, 3, "Onln"),
                                             test::vdpdDrive(5, 5, "HSP"), test::vdpdDrive(6, 0, "JBOD")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {9})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "r0")});
        controller["spares"] = OJson::array({{{"deviceId", 5}, {"type", 0}, {"arrays", OJson::array()}}});
    }
};

TEST_F(DriveShow, AllDrivesInEnclosureAndSlotOrderWithTheLegend)
{
    RunResult r = cmd({"/c0/eall/sall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive Information Succeeded.");
    EXPECT_EQ(keys(d["Response Data"]), (std::vector<std::string>{"Drive Information"}));
    EXPECT_EQ(column(d["Response Data"]["Drive Information"], "EID:Slt"),
              (std::vector<std::string>{"252:0", "252:1", "252:3", "252:5"}));
    RunResult text = again({"/c0/eall/sall", "show"});
    EXPECT_NE(text.out.find("\nDrive Information :\n=================\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"), std::string::npos);
}

TEST_F(DriveShow, AMissingSlotFailsWithBothRows)
{
    RunResult r = cmd({"/c0/e252/s1,2", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive Information Failed.");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"Drive": "/c0/e252/s2", "Status": "Failure", "ErrCd": 255, "ErrMsg": "Drive not found"},
        {"Drive": "/c0/e252/s1", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"}])"));
    EXPECT_EQ(column(d["Response Data"]["Drive Information"], "EID:Slt"), (std::vector<std::string>{"252:1"}));
}

TEST_F(DriveShow, ADriveWithoutEnclosureSelectedAsSuchIsNotFound)
{
    RunResult r = cmd({"/c0/s3", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out; // nothing selected: the selection's own document
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Description"], "No drive found!");
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["Drive"], "/c0/s3");
}

TEST_F(DriveShow, ShowAllOnTheHotSpareAddsItsSection)
{
    RunResult r = cmd({"/c0/e252/s5", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    std::vector<std::string> k = keys(doc(r)["Response Data"]);
    ASSERT_FALSE(k.empty());
    EXPECT_EQ(k.front(), "Drive /c0/e252/s5");
    EXPECT_EQ(k.back(), "Drive /c0/e252/s5 Hot Spare Information");
}

TEST_F(DriveShow, TheJbodView)
{
    RunResult r = cmd({"/c0/eall/sall", "show", "jbod", "J"});
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Show JBOD Information Succeeded.");
    EXPECT_EQ(column(d["Response Data"]["JBOD List"], "EID:Slt"), (std::vector<std::string>{"252:0"}));

    r = cmd({"/c0/e252/s3", "show", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "No JBODs have been configured");
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["ErrMsg"], "Drive is not a JBOD");

    controller["drives"][3]["state"] = "UGood";
    r = cmd({"/c0/eall/sall", "show", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "No JBODs have been configured");
}

TEST_F(DriveShow, PowerOnHoursNoticeOnlyInText)
{
    controller["drives"][1]["powerOnHours"] = 1234;
    RunResult r = cmd({"/c0/e252/s3", "show", "poh", "J"});
    OJson d = doc(r); // no notice before the document: it parses
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive's Accumulated power on hours Info Succeeded.");
    EXPECT_EQ(d["Response Data"], OJson::parse(R"([{"Drive-ID": "/c0/e252/s3", "POH": 1234}])")) << r.out;
    // The self-test has run: its result holds the hours without a new one.
    r = again({"/c0/e252/s3", "show", "poh", "ignoreselftest", "J"});
    EXPECT_EQ(doc(r)["Response Data"][0]["POH"], 1234) << r.out;
    RunResult text = cmd({"/c0/e252/s3", "show", "poh"});
    EXPECT_EQ(text.out.rfind("Starting self test and retrieving POH of the drive.Please wait..\n\n", 0), 0u) << text.out;
    text = again({"/c0/e252/s3", "show", "poh", "ignoreselftest"});
    EXPECT_EQ(text.out.find("Starting self test"), std::string::npos);
}

TEST_F(DriveShow, KeyIdNeedsSecurityFirst)
{
    controller["info"]["adpOpSecurity"] = 0;
    RunResult r = cmd({"/c0/eall/sall", "show", "securitykey", "keyid", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "On Controller 0, Security is disabled.");
    EXPECT_TRUE(dcmds("0x01150301").empty());

    controller["info"]["adpOpSecurity"] = 1;
    controller["drives"][1]["keyId"] = "key-9";
    r = cmd({"/c0/e252/s3", "show", "securitykey", "keyid", "J"});
    EXPECT_EQ(doc(r)["Response Data"], OJson::parse(R"([{"Drive-ID": "/c0/e252/s3", "Key-ID": "key-9"}])")) << r.out;
}

TEST_F(DriveShow, ADriveListTheFirmwareRefusesIsAFailure)
{
    controller["faults"] = OJson::array({{{"opcode", "0x02010000"}, {"status", 3}}});
    RunResult r = cmd({"/c0/eall/sall", "show", "J"});
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure") << r.out;
    EXPECT_NE(d["Command Status"]["Description"], "No drive found!");
}

} // namespace
} // namespace quovarn

#endif

#ifdef QUOVARN_SIM_BIN
namespace quovarn {
namespace {

// The bundled machine: the hot spare's sections and the JBOD list of the
// second controller.
class BundledMachine : public test::SimMachineRun {
protected:
    test::RunResult onBundled(std::vector<std::string> args)
    {
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json"},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
};

TEST_F(BundledMachine, HotSpareSectionsAndTheJbodList)
{
    test::RunResult r = onBundled({"/c0/e252/s5", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    test::OJson d = test::OJson::parse(r.out)["Controllers"][0];
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive Information Succeeded.");
    EXPECT_TRUE(d["Response Data"].contains("Drive /c0/e252/s5 Hot Spare Information")) << r.out;

    r = onBundled({"/c1/sall", "show", "jbod"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Show JBOD Information Succeeded.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nJBOD List :\n=========\n"), std::string::npos);
    EXPECT_NE(r.out.find(" :0      10 JBOD "), std::string::npos);
}

} // namespace
} // namespace quovarn
#endif
