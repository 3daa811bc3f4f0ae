// reset phyerrorcounters and reset errorcounters type=1|2 on a simulated
// controller: the requests of drives and empty slots, the rows, the
// descriptions and exit statuses, and the show that sees the counters go.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Both type=1 and type=2 send this request. The fault rules below repeat it as literal text, so
// the two must change together.
constexpr const char* kReset = "0x02020200";

// The members are those of a Detailed Status entry. A success is written as code 0 with a dash as
// the message.
OJson pdRow(const std::string& drive, const char* status, int code, const char* message)
{
    return {{"Drive", drive}, {"Status", status}, {"ErrCd", code}, {"ErrMsg", message}};
}

// The controller member describes the machine that cmd starts from, so each cmd begins with full
// counters and unused faults. A run through again carries on with the state the previous run left,
// which is how a show can see a reset.
class ResetCounters : public test::VdPdRun {
protected:
    ResetCounters()
    {
        // Device 17 is the SAS drive in slot 3 and device 20 the SATA drive in slot 4. The
        // counters set below are nonzero and mostly different, so a reset to 0 shows, and it shows
        // which counter was hit.
        controller["drives"] = OJson::array({test::vdpdDrive(17, 3, "UGood"), test::vdpdDrive(20, 4, "UGood", "SATA")});
        controller["drives"][0]["errorCount"] = 12;
        controller["drives"][0]["slotErrorCount"] = 34;
        controller["drives"][0]["phyErrors"] = {{"invalidDwords", 5}, {"disparity", 6}, {"lossOfSync", 7},
                                                {"resetProblems", 8}};
        controller["drives"][1]["phyErrors"] = {{"crcErrors", 9}, {"resetProblems", 2}};
        // Slot 5 holds no drive, so its count has to be kept with the enclosure.
        controller["enclosures"][0]["slotErrorCounts"] = {{"5", 7}};
    }
    static OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    // The mailboxes of the counter resets (byte 0 = 1) of the last run.
    std::vector<std::string> resets() const
    {
        std::vector<std::string> v;
        // A mailbox is hex text, so its first two characters are byte 0; finding "01" at position
        // 0 is a test for that prefix.
        for (const std::string& line : dcmds(kReset))
            if (mbox(line).rfind("01", 0) == 0)
                v.push_back(mbox(line));
        return v;
    }
    // Cuts the piece from target= up to len= out of each frame 4 line. Adding and subtracting 1
    // drops the blank before target: with that blank at 10 and the one before len at 27, it takes
    // 16 characters from 11 on, "target=17 cdb=4c".
    std::vector<std::string> passThroughs() const
    {
        std::vector<std::string> v;
        for (const std::string& line : cvfLines())
            if (line.find(" frame=4 ") != std::string::npos)
                v.push_back(line.substr(line.find(" target=") + 1, line.find(" len=") - line.find(" target=") - 1));
        return v;
    }
    // This is a run of its own and replaces the record that resets() reads, so a test must check
    // the requests of a reset before it calls this.
    OJson counters(const std::string& slots)
    {
        RunResult r = again({"/c0/e252/s" + slots, "show", "errorcounters", "J"});
        return doc(r)["Response Data"]["Error Counters"];
    }
};

TEST_F(ResetCounters, PhyCountersOfSasAndSataDrives)
{
    RunResult r = cmd({"/c0/e252/s3,4", "reset", "phyerrorcounters", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Reset Drive PhyErrorCounters Succeeded.");
    EXPECT_FALSE(status(r).contains("Detailed Status"));
    // LOG SELECT with the parameter code reset for the SAS drive, READ LOG
    // EXT of log 11h with the reset feature bit for the SATA drive.
    EXPECT_EQ(passThroughs(), (std::vector<std::string>{"target=17 cdb=4c024000000000000000",
                                                        "target=20 cdb=85080e00010001001100000000002f00"}));
    // The PHY counters live in the drives and are cleared by pass-through alone; the controller's
    // counter reset is not sent.
    EXPECT_TRUE(resets().empty());

    r = again({"/c0/e252/s3", "show", "phyerrorcounters", "J"});
    // The SAS drive answers with an array of rows and numeric counts, the SATA drive with one
    // object whose values are text, hence 0 here and "0" below.
    EXPECT_EQ(doc(r)["Response Data"]["/c0/e252/s3"][0]["InvalDwdCnt"], 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["/c0/e252/s3"][0]["PhyResetPrbCnt"], 0);
    r = again({"/c0/e252/s4", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["/c0/e252/s4"]["CRC errors within host-to-device FIS"], "0") << r.out;

    r = cmd({"/c0/e252/s3", "reset", "phyerrorcounters"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Reset Drive PhyErrorCounters Succeeded.\n"), std::string::npos) << r.out;
}

TEST_F(ResetCounters, DriveAndSlotCountersOfADrive)
{
    RunResult r = cmd({"/c0/e252/s3", "reset", "errorcounters", "type=1", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "Reset Cable/Drive Error Counters Succeeded.");
    // Byte 1 is the type and byte 2 the device number: 0x11 is 17, the drive in slot 3.
    EXPECT_EQ(resets(), std::vector<std::string>{"010111000000000000000000"});
    // Type 1 clears the drive's 12 and leaves the slot's 34 alone.
    EXPECT_EQ(counters("3"), OJson::parse(R"([{"Drive": "/c0/e252/s3", "Error counter for Drive": 0,
                                                "Error counter for Slot": 34}])"));

    r = again({"/c0/e252/s3", "reset", "errorcounters", "type=2", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // Type 2 names the place and not the device: slot 3 in byte 2, then enclosure 252 as fc 00
    // from byte 4, low byte first.
    EXPECT_EQ(resets(), std::vector<std::string>{"01020300fc00000000000000"});
    EXPECT_EQ(counters("3")[0]["Error counter for Slot"], 0);
}

TEST_F(ResetCounters, EmptySlots)
{
    // Type 1 cannot reach an empty slot.
    RunResult r = cmd({"/c0/e252/s5", "reset", "errorcounters", "type=1", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "No drives found\n");
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({pdRow("/c0/e252/s5", "Failure", 255, "Drive is not present. Please use type = 2")}));
    // The slot is found empty before anything is sent, so the refusal costs no request.
    EXPECT_TRUE(resets().empty());

    // Type 2 resets the slot's counter, then finds no drive.
    r = cmd({"/c0/e252/s5", "reset", "errorcounters", "type=2", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "No drives found\n");
    // The row reports the slot's reset as a success although the command as a whole fails for want
    // of a drive.
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({pdRow("/c0/e252/s5", "Success", 0, "-")}));
    EXPECT_EQ(resets(), std::vector<std::string>{"01020500fc00000000000000"});
    EXPECT_EQ(counters("5"), OJson::parse(R"([{"Drive": "/c0/e252/s5", "Error counter for Drive": "-",
                                                "Error counter for Slot": 0}])"));

    // The empty slot comes first; its row makes the command's status 255.
    r = cmd({"/c0/e252/s3,5", "reset", "errorcounters", "type=2", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Reset Cable/Drive Error Counters Failed.");
    // Slot 5 was given last but is handled first, in the rows as in the requests. Both rows are
    // successes, and the command still fails.
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({pdRow("/c0/e252/s5", "Success", 0, "-"), pdRow("/c0/e252/s3", "Success", 0, "-")}));
    EXPECT_EQ(resets(), (std::vector<std::string>{"01020500fc00000000000000", "01020300fc00000000000000"}));

    r = cmd({"/c0/e252/s5", "reset", "errorcounters", "type=2"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = No drives found\n"), std::string::npos) << r.out;
}

TEST_F(ResetCounters, FailuresGiveTheirRowsAndTheOtherDrivesGoOn)
{
    controller["faults"] = OJson::parse(R"([{"opcode": "0x02020200", "times": 1, "status": 12}])");
    RunResult r = cmd({"/c0/e252/s3,4", "reset", "errorcounters", "type=1", "J"});
    // The rule fires once, so only the first drive fails. Its status 12 becomes the exit status,
    // and the second drive is still reset: 0x14 is 20, the drive in slot 4.
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_EQ(status(r)["Description"], "Reset Cable/Drive Error Counters Failed.");
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({pdRow("/c0/e252/s3", "Failure", 12, "device does not exist"),
                            pdRow("/c0/e252/s4", "Success", 0, "-")}));
    EXPECT_EQ(resets(), (std::vector<std::string>{"010111000000000000000000", "010114000000000000000000"}));

    // A failing slot request.
    r = cmd({"/c0/e252/s5,6", "reset", "errorcounters", "type=2", "J"});
    // The new cmd arms the fault again, and it hits slot 5. Both slots are empty, so the exit
    // status is 255 and the 12 appears only in the row.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({pdRow("/c0/e252/s5", "Failure", 12, "device does not exist"),
                            pdRow("/c0/e252/s6", "Success", 0, "-")}));

    // The drive's own pass-through fails.
    controller["faults"] = OJson::parse(R"([{"frame": 4, "cdb": "0x4C", "status": 3}])");
    // The rule matches commands that start with 0x4C, which only the SAS drive gets. The SATA
    // drive's command starts with 0x85 and goes through.
    r = cmd({"/c0/e252/s3,4", "reset", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Description"], "Reset Drive PhyErrorCounters Failed.");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({pdRow("/c0/e252/s3", "Failure", 3, "invalid arguments "),
                                                          pdRow("/c0/e252/s4", "Success", 0, "-")}));

    // The drive answers BUSY under a command status of 0: not a success.
    controller["faults"] = OJson::parse(R"([{"frame": 4, "cdb": "0x4C", "status": 0, "scsiStatus": 8, "times": 1}])");
    r = cmd({"/c0/e252/s3,4", "reset", "phyerrorcounters", "J"});
    // Code 45 stands for the drive's answer, in the exit status and in the row alike, since the
    // command status of 0 would otherwise read as a success.
    EXPECT_EQ(r.exitStatus, 45) << r.out;
    EXPECT_EQ(status(r)["Description"], "Reset Drive PhyErrorCounters Failed.");
    EXPECT_EQ(status(r)["Detailed Status"][0]["Status"], "Failure") << r.out;
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrCd"], 45) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"][1], pdRow("/c0/e252/s4", "Success", 0, "-"));
}

TEST_F(ResetCounters, DriveWithoutEnclosureAndNoDrive)
{
    // This drive shares slot number 3 with device 17 but has no enclosure, so it is addressed as
    // /c0/s3 and its row uses the same short path.
    OJson direct = test::vdpdDrive(30, 3, "UGood");
    direct["enclosure"] = 0xFFFF;
    controller["drives"].push_back(direct);
    controller["faults"] = OJson::parse(R"([{"opcode": "0x02020200", "status": 12}])");
    RunResult r = cmd({"/c0/s3", "reset", "errorcounters", "type=2", "J"});
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({pdRow("/c0/s3", "Failure", 12, "device does not exist")}));
    // The enclosure field holds ffff, the value set on the drive, where a drive in enclosure 252
    // has fc00.
    EXPECT_EQ(resets(), std::vector<std::string>{"01020300ffff000000000000"});

    // Without errorcounters an empty slot is no drive.
    controller["faults"] = OJson::array();
    r = cmd({"/c0/e252/s6", "reset", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // This text differs from the "No drives found" of errorcounters, and there is no slot counter
    // to reset, so nothing is sent.
    EXPECT_EQ(status(r)["Description"], "No drive found!");
    EXPECT_TRUE(passThroughs().empty());
}

} // namespace
} // namespace quovarn

#endif
