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
