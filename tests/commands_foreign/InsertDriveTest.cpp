// /cN/eE/sS insert dg=A array=B row=C end to end: the replacement request
// in the trace, the drive joining the row in the next show, and the
// refusals that send nothing.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class InsertDrive : public test::VdPdRun {
protected:
    InsertDrive()
    {
        // An EPD group (drive 0), then RAID 1 on drives 1 and 2 whose row 1
        // lost its drive; drives 3 and 4 unconfigured good.
        controller["drives"] = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(2, 2, "UBad"), test::vdpdDrive(3, 3, "UGood"),
                                             test::vdpdDrive(4, 4, "UGood")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {0}), test::vdpdArray(1, {1, 0xFFFF})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "e0", 4), test::vdpdLd(1, 1, 1, 2, "m1")});
    }
    std::string description(const RunResult& r) { return doc(r)["Command Status"]["Description"]; }
};

TEST_F(InsertDrive, TheDriveReplacesTheMissingRowAndRebuilds)
{
    RunResult r = cmd({"/c0/e252/s3", "insert", "dg=0", "array=0", "row=1", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Insert Drive Succeeded.");
    ASSERT_EQ(dcmds("0x02080200").size(), 1u);
    // Device id 3, its sequence number, array reference 1 (the EPD group is
    // not numbered), row 1.
    const std::string m = mbox(dcmds("0x02080200")[0]);
    EXPECT_EQ(m.substr(0, 4), "0300");
    EXPECT_EQ(m.substr(8, 6), "010001");
    EXPECT_EQ(m.substr(14), "0000000000");
    r = again({"/c0/e252/s3", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "Rbld") << r.out;
    r = again({"/c0", "show", "J"});
    const OJson pdList = doc(r)["Response Data"]["PD LIST"];
    EXPECT_EQ(column(pdList, "EID:Slt").at(3), "252:3") << r.out;
    EXPECT_EQ(column(pdList, "DG").at(3), "1");
    EXPECT_EQ(column(pdList, "State").at(3), "Rbld");
}

TEST_F(InsertDrive, RefusalsSendNoReplacement)
{
    struct Case {
        std::vector<std::string> args;
        const char* description;
    } cases[] = {
        {{"/c0/e252/s3,4", "insert", "dg=0", "array=0", "row=1"}, "Invalid Drive Count"},
        {{"/c0/e252/s3", "insert", "dg=1", "array=0", "row=1"}, "Invalid Drive Group number.\n"},
        {{"/c0/e252/s3", "insert", "dg=0", "array=1", "row=1"}, "Invalid Array number.\n"},
        {{"/c0/e252/s3", "insert", "dg=0", "array=0", "row=0"}, "There is no drive missing in DG 0 Array 0 Row 0 \n"},
        {{"/c0/e252/s3", "insert", "dg=0", "array=0", "row=5"}, "There is no drive missing in DG 0 Array 0 Row 5 \n"},
        {{"/c0/e252/s1", "insert", "dg=0", "array=0", "row=1"}, "Insert Drive Failed."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 255) << args[0] << " " << args[2] << args[3] << args[4];
        EXPECT_EQ(description(r), c.description) << args[0] << args[4];
        EXPECT_TRUE(dcmds("0x02080200").empty());
    }
    // The online drive is refused in its row.
    RunResult r = cmd({"/c0/e252/s1", "insert", "dg=0", "array=0", "row=1", "J"});
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::parse(R"([{"Drive":"/c0/e252/s1","Status":"Failure","ErrCd":255,"ErrMsg":"Operation not allowed."}])"));
}

TEST_F(InsertDrive, AHealthyArrayHasNoMissingRow)
{
    controller["arrays"][1]["members"] = OJson::array({1, 2});
    controller["drives"][2]["state"] = "Onln";
    RunResult r = cmd({"/c0/e252/s3", "insert", "dg=0", "array=0", "row=1"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = There is no drive missing in DG 0 Array 0 Row 1 \n"), std::string::npos)
        << r.out;
    EXPECT_TRUE(dcmds("0x02080200").empty());
}

} // namespace
} // namespace quovarn

#endif
