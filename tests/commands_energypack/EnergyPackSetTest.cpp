// /cN/bbu set and start learn end to end: each setting writes the whole
// properties record, the simulator keeps it, and the next show shows it;
// the checks refuse before any write.

#include "tests/commands_energypack/EnergyPackRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;

// Controller clock: 2026-01-05 09:30:00, a Monday (the machine clock is
// 2026-01-01 00:00:00, a Thursday).
constexpr long kMonday0930 = 820920600;
// Turns a wanted controller time, in seconds since 2000-01-01, into the controller member that the
// tests hand to pack() as its extra text.
std::string clockAt(long controllerSeconds)
{
    // 820540800 is the machine clock, 9497 days after 2000-01-01, and the offset counts from it:
    // kMonday0930 gives 379800, which is four days (345600) plus nine and a half hours (34200).
    return "\"clockOffset\": " + std::to_string(controllerSeconds - 820540800);
}

// Auto learn starts disabled (mode 1), so a test can see learnStartTime switch it to 0. The period
// and next learn time are nonzero so that a write which dropped them would show in the state.
const std::string kSetBattery = "{\"type\": \"BBU\", \"autoLearnPeriod\": 604800, \"nextLearnTime\": 5097600, "
                             "\"learnDelayInterval\": 5, \"autoLearnMode\": 1, \"transparentLearnSupported\": 0}";
const std::string kSetHoldcell = "{\"type\": \"Holdcell\"}";
std::string batteryWithMode() { return "{\"type\": \"BBU\", \"transparentLearnSupported\": 0}"; }

class EnergyPackSet : public test::EnergyPackRun {
protected:
    // Counts the property writes of the last run only, because again() removes the trace before it
    // starts. The exact match works since packRequests() adds no mailbox suffix to this opcode.
    size_t writes() const
    {
        std::vector<std::string> r = packRequests();
        return static_cast<size_t>(std::count(r.begin(), r.end(), "0x05050200"));
    }
};

TEST_F(EnergyPackSet, LearnDelayIntervalIsWrittenAndShownNextTime)
{
    // 24 differs from the 5 in kSetBattery, so the value read back can only come from this write.
    RunResult r = pack(kSetBattery, {"/c0/bbu", "set", "learnDelayInterval=24", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    // The raw string needs its own delimiter: the text "hour(s)" followed by a quote would end a
    // plain R"( )" literal early.
    EXPECT_EQ(doc["Response Data"],
              ojson::parse(R"j({"BBU_Set_Prop": [{"BBU-Prop": "learnDelayInterval", "Description": "24 hour(s)"}]})j"));
    // The order matters: the properties record is read before the single write, which is how the
    // fields the command does not name keep their values.
    EXPECT_EQ(packRequests(),
              (std::vector<std::string>{"0x05010000", "0x05030000", "0x05050100", "0x05010000", "0x05050200"}));
    // The whole record went back: the other fields are kept.
    ojson state = statePack();
    EXPECT_EQ(state["learnDelayInterval"], 24);
    EXPECT_EQ(state["autoLearnPeriod"], 604800);
    EXPECT_EQ(state["nextLearnTime"], 5097600);

    // again() points a new process at the saved state file, so the value shown has survived the
    // end of the run that set it.
    r = again({"/c0/bbu", "show", "properties"});
    EXPECT_EQ(textValue(r.out, "Learn Delay Interval"), "24 hour(s)") << r.out;

    // 168 hours is seven days, the highest value accepted; the next test has 169 refused.
    r = again({"/c0/bbu", "set", "learnDelayInterval=168", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(statePack()["learnDelayInterval"], 168);
}

// Each case pairs a pack with a command it must not accept: a value out of range, a setting the
// module lacks, the path of the other module type, or no module at all.
TEST_F(EnergyPackSet, ChecksRefuseBeforeAnyWrite)
{
    const struct {
        std::string pack;
        std::vector<std::string> args;
        // Compared whole with the Description of the command status, so the space that ends some
        // of these texts counts.
        std::string description;
    } cases[] = {
        {kSetBattery, {"/c0/bbu", "set", "learnDelayInterval=169", "J"},
         "learnDelayInterval shouldn't be not greater than 168 hours (7days)"},
        {kSetHoldcell, {"/c0/hc", "set", "learnDelayInterval=2", "J"}, "learnDelayInterval Not supported "},
        {kSetBattery, {"/c0/bbu", "set", "bbumode=3", "J"}, "BBU Mode not supported "},
        // A mode is one byte: 258 is refused, not taken as 2.
        {kSetBattery, {"/c0/bbu", "set", "autolearnmode=258", "J"}, "Invalid AutoLearn mode."},
        {kSetBattery, {"/c0/bbu", "set", "autolearnmode=3", "J"}, "Invalid AutoLearn mode."},
        {"{\"type\": \"BBU\", \"transparentLearnSupported\": 1}", {"/c0/bbu", "set", "autolearnmode=2", "J"},
         "Invalid AutoLearn mode."},
        {kSetBattery, {"/c0/bbu", "set", "learnStartTime=SUN", "24", "J"}, "not valid hour."},
        {kSetHoldcell, {"/c0/hc", "set", "learnStartTime=off", "J"}, "learnStartTime Not supported "},
        {kSetHoldcell, {"/c0/hc", "set", "powermode=sleep", "J"}, "Power Mode Not supported "},
        {kSetHoldcell, {"/c0/hc", "set", "writeaccess=sealed", "J"}, "write access Not supported "},
        {kSetHoldcell, {"/c0/bbu", "start", "learn", "J"}, "use /cx/hc"},
        {kSetBattery, {"/c0/hc", "set", "powermode=sleep", "J"}, "Holdcell doesn't exist"},
        {"{\"present\": false}", {"/c0/bbu", "start", "learn", "J"}, "BBU not present"},
        {"{\"present\": false}", {"/c0/hc", "start", "learn", "J"}, "Holdcell not present"},
    };
    for (const auto& c : cases) {
        RunResult r = pack(c.pack, c.args);
        EXPECT_EQ(r.exitStatus, 255) << c.description << r.out;
        ojson status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        EXPECT_EQ(status["Description"], c.description);
        // A refusal is told in the Description alone; rows under Detailed Status belong to
        // settings that were sent and failed.
        EXPECT_FALSE(status.contains("Detailed Status")) << c.description;
        std::vector<std::string> requests = packRequests();
        // All four opcodes begin with 0x05, so packRequests() would list them, and a count of zero
        // means that none was sent.
        for (const char* action : {"0x05050200", "0x05040000", "0x05060100", "0x05060200"})
            EXPECT_EQ(std::count(requests.begin(), requests.end(), action), 0) << c.description << " " << action;
    }
}

TEST_F(EnergyPackSet, LearnStartTimeFromTheControllerClock)
{
    // 30 minutes ahead; auto learn comes on; the Description is the day and hour given.
    for (const char* tz : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        // This show run only puts the machine and its state in place with the clock set; the
        // setting itself goes through again(), the helper that takes a time zone.
        pack(kSetBattery, {"/c0/bbu", "show", "J"}, clockAt(kMonday0930));
        RunResult r = again({"/c0/bbu", "set", "learnStartTime=MON", "10", "J"}, tz);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Response Data"],
                  ojson::parse(R"j({"BBU_Set_Prop": [{"BBU-Prop": "learnStartTime", "Description": "MON 10"}]})j"));
        // From 09:30 to 10:00 is 1800 seconds. In January the second zone is one hour off UTC, so
        // a detour through local time would miss this value by 3600.
        EXPECT_EQ(statePack()["nextLearnTime"], kMonday0930 + 1800) << tz;
        EXPECT_EQ(statePack()["autoLearnMode"], 0);
    }
    // Past the hour: the same hour a week later.
    pack(kSetBattery, {"/c0/bbu", "set", "learnStartTime=mon", "10", "J"}, clockAt(kMonday0930 + 2700));
    // The clock stands at 10:15, 900 seconds past the hour: a week on, less those 900 seconds, is
    // 10:00 next Monday. The lower-case day name is accepted as well.
    EXPECT_EQ(statePack()["nextLearnTime"], kMonday0930 + 2700 + 7 * 86400 - 900);
    // At the very hour the command ends.
    RunResult r = pack(kSetBattery, {"/c0/bbu", "set", "learnStartTime=MON", "10", "J"}, clockAt(kMonday0930 + 1800));
    // With the clock at exactly 10:00 the distance is zero, and the command picks neither today
    // nor next week.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(writes(), 0u);
    // Off disables auto learn.
    r = pack("{\"type\": \"BBU\", \"autoLearnMode\": 0}", {"/c0/bbu", "set", "learnStartTime=Off", "J"});
    // The pack starts with auto learn enabled (0), so the 1 below is a real change. "Off" is
    // accepted in mixed case and reported in capitals.
    EXPECT_EQ(document(r)["Response Data"]["BBU_Set_Prop"][0]["Description"], "OFF");
    EXPECT_EQ(statePack()["autoLearnMode"], 1);
    // An unreadable clock.
    r = pack(kSetBattery, {"/c0/bbu", "set", "learnStartTime=MON", "10", "J"},
             "\"faults\": [{\"opcode\": \"0x01080201\", \"status\": 3}]");
    // The exit status is the status of the injected fault. Without the controller time no learn
    // time can be worked out, so nothing is written.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to get controller time");
    EXPECT_EQ(writes(), 0u);
}

TEST_F(EnergyPackSet, StartLearnSleepAndSealChangeThePack)
{
    RunResult r = pack(kSetBattery, {"/c0/bbu", "start", "learn", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"j({"BBU_Set_Prop": [{"BBU-Prop": "Start Learn", "Description": "Success"}]})j"));
    // The learn cycle has to be visible in both views, and both read the state which the start
    // command left.
    r = again({"/c0/bbu", "show", "status"});
    EXPECT_EQ(textValue(r.out, "Learn Cycle Active"), "Yes") << r.out;
    r = again({"/c0/bbu", "show", "learn"});
    EXPECT_EQ(textValue(r.out, "Learn Cycle Active"), "Yes") << r.out;

    // Two settings in one command run in the order given, and each adds its own row to the same
    // list.
    r = again({"/c0/bbu", "set", "powermode=sleep", "writeaccess=sealed", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"], ojson::parse(R"j({"BBU_Set_Prop": [
        {"BBU-Prop": "Power Mode Sleep", "Description": "Success"},
        {"BBU-Prop": "set write access to Sealed", "Description": "Success"}]})j"));
    EXPECT_EQ(statePack()["sleeping"], 1);
    EXPECT_EQ(statePack()["sealed"], 1);

    r = pack(kSetHoldcell, {"/c0/hc", "start", "learn", "J"});
    // For this module type both the list and the label inside each row carry the Holdcell name.
    EXPECT_EQ(document(r)["Response Data"],
              ojson::parse(R"j({"Holdcell_Set_Prop": [{"Holdcell-Prop": "Start Learn", "Description": "Success"}]})j"));
}

TEST_F(EnergyPackSet, AFailedSettingIsAFailureRowAndTheWalkGoesOn)
{
    RunResult r = pack(kSetBattery, {"/c0/bbu", "start", "learn", "J"},
                       "\"faults\": [{\"opcode\": \"0x05040000\", \"status\": 3}]");
    // The fault's status 3 comes back twice, as the exit status and as ErrCd in the failure row.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    ojson status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Detailed Status"], ojson::parse(R"j([{"Ctrl": 0, "Status": "Failed", "Bbu-Prop": "Start Learn",
        "ErrMsg": "Start bbu learn failed", "ErrCd": 3}])j"));

    // The first write fails, the second succeeds: the result is the last one's.
    r = pack(batteryWithMode(), {"/c0/bbu", "set", "learnDelayInterval=7", "autolearnmode=2", "J"},
             "\"faults\": [{\"opcode\": \"0x05050200\", \"status\": 3, \"times\": 1}]");
    // "times": 1 spends the fault on the first write, so the second goes through and the exit
    // status is 0, while the command status below still says Failure because of the first.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Bbu-Prop"], "learnDelayInterval");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["ErrMsg"], "BBU set prop failed");
    EXPECT_EQ(doc["Response Data"],
              ojson::parse(R"j({"BBU_Set_Prop": [{"BBU-Prop": "autolearnmode", "Description": "2"}]})j"));
    // Mode 2 is accepted here because the pack has transparentLearnSupported 0; the refusal table
    // has the same value turned down when it is 1.
    EXPECT_EQ(statePack()["autoLearnMode"], 2);
}

} // namespace
} // namespace quovarn

#endif
