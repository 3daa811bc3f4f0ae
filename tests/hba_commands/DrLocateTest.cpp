// /cN[/eE]/sS start|stop locate on an HBA, run end to end: one locate
// request per disk through the enclosure processor (its slot status read and
// written with the identify bit), the stop served by its own processor, and
// the refused operations.

#include "tests/hba_commands/DriveRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace drlocate {

constexpr const char* kSep = "name=SCSI_ENCLOSURE_PROCESSOR";

class HbaDriveLocate : public DriveRun {
protected:
    std::size_t sepLines(const std::string& slot, const char* what) const
    {
        const std::string s = "slot=" + slot + " ";
        return traced({kSep, s.c_str(), what}).size();
    }
};

TEST_F(HbaDriveLocate, StartThenStopLocateEveryDiskOfTheEnclosure)
{
    test::RunResult r = fresh({"/c2/e0/sall", "start", "locate", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "Start Drive Locate Succeeded");
    for (const char* slot : {"0", "1", "2", "3", "4", "5"}) {
        EXPECT_EQ(sepLines(slot, "action=read"), 1u) << slot;
        EXPECT_EQ(sepLines(slot, "action=write flags=0x01"), 1u) << slot;
        EXPECT_EQ(sepLines(slot, "status=0x00020001"), 1u) << slot;
    }
    EXPECT_NE(debugLog().find("Entering ITDrlocateCp::pdlocate"), std::string::npos);

    // The stop, on the state the start left, clears the identify bit.
    r = again({"/c2/e0/sall", "stop", "locate", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Stop Drive Locate Succeeded");
    for (const char* slot : {"0", "1", "2", "3", "4", "5"}) {
        EXPECT_EQ(sepLines(slot, "slotstatus=0x00020001"), 1u) << slot; // the read
        EXPECT_EQ(sepLines(slot, "status=0x00000001 iocstatus"), 1u) << slot;
    }
    const std::string log = debugLog();
    EXPECT_NE(log.find("Entering ITStopDrCp::process"), std::string::npos);
    EXPECT_NE(log.find("ITStopDrCp::pdlocate - Issuing locate on device id:1"), std::string::npos);
    EXPECT_EQ(log.find("ITDrlocateCp"), std::string::npos);
}

// The enclosure processor refuses the status reads of slot 2: the write
// still goes out, on status 0, so it carries exactly the identify bit to
// start and nothing to stop; the command succeeds, in text and J.
TEST_F(HbaDriveLocate, AFailedStatusReadStillLocatesOnStatusZero)
{
    Json m = directNvme();
    hba(m, 2)["faults"] = Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004"}])");
    test::RunResult r = fresh({"/c2/e0/s2", "start", "locate", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "Start Drive Locate Succeeded");
    EXPECT_FALSE(status.contains("Detailed Status"));
    EXPECT_EQ(sepLines("2", "action=read"), 1u);
    EXPECT_EQ(sepLines("2", "iocstatus=0x0004"), 1u);
    const auto writes = traced({kSep, "slot=2 ", "action=write"});
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(" status=0x00020000 iocstatus=0x0000"), std::string::npos) << writes[0];

    r = fresh({"/c2/e0/s2", "stop", "locate"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Stop Drive Locate Succeeded\n"), std::string::npos) << r.out;
    const auto stops = traced({kSep, "slot=2 ", "action=write"});
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NE(stops[0].find(" status=0x00000000 iocstatus=0x0000"), std::string::npos) << stops[0];

    // IR3: the status of the drive's RAID data instead, no error for the
    // online member, 0 for the unconfigured drive of no volume.
    m = directNvme();
    hba(m, 3)["faults"] = Json::parse(R"([{"function": "0x18", "action": 1, "iocStatus": "0x0004"}])");
    r = fresh({"/c3/e0/s0,3", "start", "locate", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Start Drive Locate Succeeded");
    const auto ir3 = traced({kSep, "action=write"});
    ASSERT_EQ(ir3.size(), 2u);
    EXPECT_NE(ir3[0].find("slot=0 handle=0x0000 status=0x00020001 "), std::string::npos) << ir3[0];
    EXPECT_NE(ir3[1].find("slot=3 handle=0x0000 status=0x00020000 "), std::string::npos) << ir3[1];
}

TEST_F(HbaDriveLocate, AMissingSlotFailsAfterTheOthersAreLocated)
{
    test::RunResult r = fresh({"/c2/e0/s3,7", "start", "locate", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Start Drive Locate Failed.");
    EXPECT_EQ(status["Detailed Status"],
              Json::array({Json{{"Drive", "/c2/e0/s7"}, {"Status", "Failure"}, {"ErrCd", 255}, {"ErrMsg", "Drive not found"}},
                           Json{{"Drive", "/c2/e0/s3"}, {"Status", "Success"}, {"ErrCd", 0}, {"ErrMsg", ""}}}));
    EXPECT_EQ(sepLines("3", "action=write"), 1u);
}

TEST_F(HbaDriveLocate, OnlyLocateIsServed)
{
    for (const char* verb : {"start", "stop"}) {
        test::RunResult r = fresh({"/c2/e0/s1", verb, "rebuild", "J"});
        EXPECT_EQ(r.exitStatus, 255) << verb;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command") << verb;
        EXPECT_TRUE(traced({kSep}).empty()) << verb;
        EXPECT_EQ(debugLog().find("slExtractDriveList"), std::string::npos) << verb;
    }
}

} // namespace drlocate
} // namespace quovarn::hbacmd

#endif
