// /c0 set cc ...: the consistency-check schedule's rows, record writes and
// the schedule the controller's model holds afterwards.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Runs set cc commands against a simulated controller and compares the printed rows, the traced
// 0x01140300 writes and the schedule in the saved model. A test describes the machine once and
// then sends it several commands, so the steps depend on the schedule the earlier ones left and
// cannot be reordered freely. The trace covers the latest run, while the model gathers the effect
// of the runs so far.
class SetCheckSchedule : public test::PropSetRun {
protected:
    nlohmann::json schedule() const
    {
        nlohmann::json c = controllerModel();
        // Without a schedule in the model this is an empty object, so a lookup such as
        // schedule()["mode"] gives null and the comparison fails instead of throwing.
        return c.contains("ccSchedule") ? c["ccSchedule"] : nlohmann::json::object();
    }
};

TEST_F(SetCheckSchedule, EnablingNeedsAStartTimeAndADisabledScheduleRefusesOnce)
{
    using P = test::PropSetRun;
    // The record's short form; the schedule starts off.
    machine(capable("", "\"ccSchedule\": {\"mode\": 0, \"execDelay\": 0}"));
    RunResult r;
    ordered_json doc = setJson({"cc=seq"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("CC Mode", "Set start time while enabling CC", -1)}));
    EXPECT_TRUE(requests("0x01140300").empty());

    // The refused cc=seq left the mode at 0, so a start time or a delay is turned away on its own.
    // Mode and start time have to come in one command to enable the schedule.
    doc = setJson({"cc", "starttime=2026/01/10 02"}, &r);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("CC Starttime", "CC Schedule mode Disabled", -1)}));
    doc = setJson({"cc", "delay=5"}, &r);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("CC delay", "CC Schedule mode Disabled", -1)}));
    EXPECT_TRUE(requests("0x01140300").empty());

    doc = setJson({"cc=seq", "starttime=2026/01/10 02"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("CC Mode", "SEQ"),
                                              P::okRow("CC Starttime", "2026/01/10 02:00:00")}));
    EXPECT_EQ(schedule()["mode"], 1);
    // Seconds since 2000-01-01 00:00: 9506 days * 86400 + 2 hours * 3600 = 821325600.
    EXPECT_EQ(schedule()["nextStart"], 821325600);
    for (const std::string& line : requests("0x01140300")) {
        EXPECT_NE(line.find(" len=120 "), std::string::npos) << line;
        EXPECT_EQ(mbox(line).substr(0, 2), "01") << line;
    }

    doc = setJson({"cc", "delay=0"}, &r);
    // A delay of 0 is stored as the largest 32-bit number. Shown in hours, that is 4294967295 /
    // 3600 = 1193046, rounded down.
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("CC delay", "1193046")}));
    EXPECT_EQ(schedule()["execDelay"], 0xFFFFFFFFu);
    // The first number of hours that no longer fits: 1193047 * 3600 = 4294969200, just above the
    // 32-bit limit of 4294967295.
    doc = setJson({"cc", "delay=1193047"}, &r);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("CC delay", "Invalid Delay", -1)}));
}

TEST_F(SetCheckSchedule, ExcludedVdsWriteOncePerAcceptedNumber)
{
    using P = test::PropSetRun;
    // Targets 1 and 2 get 4096 blocks each, starting at 4096 and 8192, so they do not overlap on
    // the one array they share.
    std::string lds;
    for (int t : {1, 2})
        lds += std::string(t > 1 ? ", " : "") + "{\"targetId\": " + std::to_string(t) +
               ", \"sequence\": 1, \"name\": \"v\", \"raidLevel\": 0, \"drivesPerSpan\": 1, \"spans\": "
               "[{\"startBlock\": " + std::to_string(t * 4096) + ", \"blocks\": 4096, \"arrayRef\": 0}]}";
    // capable() already gives adpOp3ExtendedLd as 1; this later member gives it as 0, and the
    // writes are then 168 bytes long instead of 120. Mode 1 is set because a disabled schedule
    // refuses changes.
    machine(capable("\"adpOp3ExtendedLd\": 0",
                    "\"ccSchedule\": {\"mode\": 1}, \"drives\": [{\"deviceId\": 20, \"enclosure\": 252, \"slot\": 0, "
                    "\"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"Onln\", \"rawBlocks\": 41943040}], "
                    "\"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 20971520, \"members\": [{\"deviceId\": 20, "
                    "\"sequence\": 1}]}], \"lds\": [" + lds + "]"));
    RunResult r;
    ordered_json doc = setJson({"cc", "excludevd=1,2"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("CC ExcludeVD", "Success"), P::okRow("CC ExcludeVD", "Success")}));
    EXPECT_EQ(schedule()["excluded"], nlohmann::json::array({1, 2}));
    // One write goes out per number, and the model must hold both numbers after the second.
    EXPECT_EQ(requests("0x01140300").size(), 2u);
    for (const std::string& line : requests("0x01140300"))
        EXPECT_NE(line.find(" len=168 "), std::string::npos) << line;

    doc = setJson({"cc", "excludevd=7"}, &r);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("CC ExcludeVD", "Invalid VD Number", -1)}));
    // The word none empties the whole list but prints a single row, although two numbers leave it.
    doc = setJson({"cc", "excludevd=none"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("CC ExcludeVD", "Success")}));
    EXPECT_EQ(schedule()["excluded"], nlohmann::json::array());
}

} // namespace
} // namespace quovarn

#endif
