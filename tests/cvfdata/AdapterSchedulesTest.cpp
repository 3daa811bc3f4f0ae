// Patrol-read and consistency-check schedules on AdapterDataCvf against
// the simulated firmware, in both record forms, with start times under
// UTC and under a zone with daylight saving.

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/records/KrSchedule.h"
#include "tests/cvfdata/TimeZone.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

using A = AdapterDataCvf;

// Takes the calendar year and a month from 1 to 12 and converts them to the offsets struct tm
// uses, so 2026 and 7 become 126 and 6.
struct tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value leaves it to the C library to find out whether daylight saving applies on
    // that date. Zero would claim standard time and move a summer time by an hour.
    t.tm_isdst = -1;
    return t;
}

ArrayList<uint16_t> idList(std::initializer_list<uint16_t> ids)
{
    ArrayList<uint16_t> l;
    for (uint16_t id : ids)
        l.add(id);
    return l;
}

// Gives the ids in list order, so a comparison with a string checks order as well as content.
std::string joined(ArrayList<uint16_t>& l)
{
    std::string s;
    for (uint16_t i = 0; i < l.getCount(); ++i)
        s += (i ? "," : "") + std::to_string(l.get(i));
    return s;
}

// One call sets mode, exclusions, start time and delay together. A null list, a null time and a
// delay of -1 each mean "leave as it is".
TEST(AdapterSchedules, ConsistencyCheckInOneCallStandardForm)
{
    Zone utc("UTC");
    SimController sim(machineWith({{"info", {{"maxLds", 40}}}}));
    A a(sim.ctrl(), nullptr);
    ArrayList<uint16_t> list = idList({3, 1, 2});
    ASSERT_EQ(a.setCcSchedMode(2, &list, nullptr, 0), 0);
    const Json& cc = sim.model().fields["ccSchedule"];
    EXPECT_EQ(cc["mode"], 2);
    EXPECT_EQ(cc["concurrent"], 40); // the controller's VD limit
    EXPECT_EQ(cc["excluded"], Json::array({3, 1, 2}));
    EXPECT_EQ(cc["execDelay"], 0xFFFFFFFFu); // 0: continuously
    auto w = sim.requests("0x01140300");
    ASSERT_EQ(w.size(), 1u);
    // The standard form is 168 bytes long with an all-zero mailbox, and it keeps the excluded ids
    // as a list in the order given.
    EXPECT_EQ(SimController::length(w[0]), 168u);
    EXPECT_EQ(SimController::mbox(w[0]), "000000000000000000000000");

    ASSERT_EQ(a.setCcSchedMode(1, nullptr, nullptr, -1), 0);
    EXPECT_EQ(sim.model().fields["ccSchedule"]["execDelay"], 0xFFFFFFFFu); // -1 leaves it
    struct tm blank {};
    ASSERT_EQ(a.setCcSchedMode(1, nullptr, &blank, 7200), 0); // no day, no year: start unchanged
    EXPECT_EQ(sim.model().fields["ccSchedule"]["execDelay"], 7200); // seconds, as given

    A later(sim.ctrl(), nullptr);
    ArrayList<uint16_t> back;
    ASSERT_EQ(later.getCcSchedExcludedLdList(&back), 0);
    // The two later calls passed no list, and the exclusions of the first call are still there.
    EXPECT_EQ(joined(back), "3,1,2");
    uint32_t delay = 0;
    ASSERT_EQ(later.getCcSchedExecDelay(&delay), 0);
    EXPECT_EQ(delay, 7200u);
    // The first object made three updates on a single read, since a successful write does not make
    // it fetch the schedule again. The second object accounts for the other read.
    EXPECT_EQ(sim.count("0x01140200"), 2u); // once per object
}

// With the extended capability the exclusions are stored as a map of ids, which holds no order:
// 200,3 comes back as 3,200.
TEST(AdapterSchedules, ExtendedFormUsesTheMapAndListsRefusedBeforeAnyWrite)
{
    SimController sim(machineWith({{"info", {{"adpOp3ExtendedLd", 1}}}}));
    A a(sim.ctrl(), nullptr);
    ArrayList<uint16_t> list = idList({200, 3});
    ASSERT_EQ(a.setPRSchedExcludedLdList(&list), 0);
    EXPECT_EQ(sim.model().fields["patrolRead"]["excluded"], Json::array({3, 200}));
    ArrayList<uint16_t> back;
    ASSERT_EQ(a.getPRSchedExcludedLdList(&back), 0);
    EXPECT_EQ(joined(back), "3,200"); // ascending from the map
    auto r = sim.requests("0x01070200");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(SimController::length(r[0]), 120u);
    // A first mailbox byte of 1 selects the extended form, for the read as well as for the write
    // below.
    EXPECT_EQ(SimController::mbox(r[0]), "010000000000000000000000");
    auto w = sim.requests("0x01070300");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(SimController::mbox(w[0]), "010000000000000000000000");

    // 256 is refused by both schedules although 200 was accepted. The write counts that follow
    // stay as they were, so the check comes before anything is sent.
    ArrayList<uint16_t> tooHigh = idList({256});
    EXPECT_EQ(a.setPRSchedExcludedLdList(&tooHigh), -1);
    EXPECT_EQ(a.setCcSchedMode(1, &tooHigh, nullptr, -1), -1);
    EXPECT_EQ(sim.count("0x01070300"), 1u);
    EXPECT_EQ(sim.count("0x01140300"), 0u);

    // A controller without the capability uses the list form, where the number of entries is the
    // limit and not the size of an id.
    SimController plain(machineWith({}));
    A b(plain.ctrl(), nullptr);
    ArrayList<uint16_t> long97;
    for (uint16_t i = 0; i < 97; ++i)
        long97.add(i);
    EXPECT_EQ(b.setPRSchedExcludedLdList(&long97), -1); // 96 fit the patrol-read record
    // The list holds 0 to 96 in order, so this takes out the last entry and leaves exactly the 96
    // that fit.
    long97.remove(96);
    EXPECT_EQ(b.setPRSchedExcludedLdList(&long97), 0);
    ArrayList<uint16_t> long75;
    for (uint16_t i = 0; i < 75; ++i)
        long75.add(i);
    EXPECT_EQ(b.setCcSchedMode(1, &long75, nullptr, -1), -1); // 74 fit the consistency-check record
    EXPECT_EQ(plain.count("0x01140300"), 0u);
    EXPECT_EQ(plain.count("0x01070300"), 1u);
}

TEST(AdapterSchedules, StartTimesUnderUtc)
{
    Zone utc("UTC");
    SimController sim(machineWith({}));
    A a(sim.ctrl(), nullptr);
    // The record counts seconds from the start of 2000. 2026-01-02 lies 9498 days later, which is
    // 820627200 seconds, and 03:04:05 adds 11045, giving 820638245.
    struct tm when = localTime(2026, 1, 2, 3, 4, 5);
    ASSERT_EQ(a.setPrStartTime(&when), 0);
    EXPECT_EQ(sim.model().fields["patrolRead"]["nextStart"], 820638245u);
    struct tm shown {};
    ASSERT_EQ(a.getPatrolReadSchedStartTime(&shown), 0);
    EXPECT_EQ(shown.tm_year, 126);
    EXPECT_EQ(shown.tm_mon, 0);
    EXPECT_EQ(shown.tm_mday, 2);
    EXPECT_EQ(shown.tm_hour, 3);
    EXPECT_EQ(shown.tm_min, 4);
    EXPECT_EQ(shown.tm_sec, 5);
    EXPECT_EQ(A::getdstInSec(), 0);

    // One hour before the count begins, so the time cannot be expressed and every entry point
    // answers -2. A missing time is told apart by -1.
    struct tm early = localTime(1999, 12, 31, 23, 0, 0);
    EXPECT_EQ(a.setPrStartTime(&early), -2);
    EXPECT_EQ(a.setCcScStartTime(&early), -2);
    EXPECT_EQ(a.setCcSchedMode(1, nullptr, &early, -1), -2);
    EXPECT_EQ(a.setPrStartTime(nullptr), -1);
    EXPECT_EQ(sim.count("0x01140300"), 0u);
    // The one patrol-read write is the valid start time from above; the refused calls added none.
    EXPECT_EQ(sim.count("0x01070300"), 1u);
}

TEST(AdapterSchedules, ASummerStartTimeShowsAsItWasEntered)
{
    // A POSIX zone rule: one hour ahead of UTC, with summer time from the last Sunday of March to
    // the last Sunday of October.
    Zone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(A::getdstInSec(), 3600);
    SimController sim(machineWith({}));
    A a(sim.ctrl(), nullptr);
    // Noon on 2026-07-01 is 9678 days and 43200 seconds after the start of 2000 by the calendar,
    // 836222400 in all. The stored number thus follows the clock reading as entered, with no hour
    // taken off for summer time.
    struct tm when = localTime(2026, 7, 1, 12, 0, 0);
    ASSERT_EQ(a.setCcScStartTime(&when), 0);
    // Seconds since 2000-01-01 00:00 local standard time.
    EXPECT_EQ(sim.model().fields["ccSchedule"]["nextStart"], 836222400u);
    A later(sim.ctrl(), nullptr);
    struct tm shown {};
    ASSERT_EQ(later.getCcSchedStartTime(&shown), 0);
    EXPECT_EQ(shown.tm_mon, 6);
    EXPECT_EQ(shown.tm_mday, 1);
    EXPECT_EQ(shown.tm_hour, 12);
    EXPECT_EQ(shown.tm_min, 0);
}

// Unlike the consistency-check schedule, the patrol-read record is not kept between calls, so
// progress made by the firmware shows at once.
TEST(AdapterSchedules, PatrolReadIsReadAfreshAndItsActionsChangeTheProgress)
{
    SimController sim(machineWith({{"propertyFields", {{"ssdPatrolRead", 0}}}}));
    A a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.getPrMode(), 0);
    ASSERT_EQ(a.setPrMode(1), 0);
    EXPECT_EQ(a.getPrMode(), 1);
    ASSERT_EQ(a.setMaxConcurrentPD(6), 0);
    EXPECT_EQ(a.getPrConcurrentPd(), 6);
    ASSERT_EQ(a.setPrExecDelay(3 * 3600), 0);
    EXPECT_EQ(a.getPrExecDelay(), 10800u);
    // Four getters and three setters make seven reads: a setter also fetches the record first, so
    // that it changes only its own field.
    EXPECT_EQ(sim.count("0x01070200"), 7u); // every use reads it again
    EXPECT_EQ(a.setSSDPrStatus(1), -1);     // patrol read on SSDs not allowed
    // The writes are mode, drive limit and delay. The refused SSD flag sent nothing.
    EXPECT_EQ(sim.count("0x01070300"), 3u);
    ASSERT_EQ(a.startPr(), 0);
    EXPECT_EQ(a.getPrState(), 2);
    ASSERT_EQ(a.suspendPr(), 0);
    EXPECT_EQ(a.getPrState(), 3);
    ASSERT_EQ(a.resumePr(), 0);
    EXPECT_EQ(a.getPrState(), 2);
    // Suspending and resuming continue the same run, so only the start counted as an iteration.
    EXPECT_EQ(a.getPrNumIteration(), 1u);
    // Suspend and resume share one command and differ in the first mailbox byte, 0 for suspend and
    // 1 for resume.
    auto r = sim.requests("0x01070600");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(SimController::mbox(r[0]), "000000000000000000000000");
    EXPECT_EQ(SimController::mbox(r[1]), "010000000000000000000000");
    ASSERT_EQ(a.stopPr(), 0);
    EXPECT_EQ(a.getPrState(), 0);
}

TEST(AdapterSchedules, DriveClassFlagsAndProgressRecords)
{
    Json m = machineWith({{"propertyFields", {{"ssdPatrolRead", 1}}},
                          {"patrolRead", {{"state", 2}, {"done", 4}, {"iterations", 9}}},
                          {"ccSchedule", {{"state", 2}, {"done", 3}, {"iterations", 5}}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    ASSERT_EQ(a.setSSDPrStatus(1), 0);
    EXPECT_EQ(sim.model().fields["patrolRead"]["flags"], 1);
    EXPECT_EQ(sim.count("0x01020100"), 1u); // the properties read afresh for the check
    uint8_t flags = 0;
    ASSERT_EQ(a.getSSDPrStatus(&flags), 0);
    EXPECT_EQ(flags, 1);
    // Needs a patrol-read record that the object has already read, which the SSD calls above
    // provide.
    ASSERT_EQ(a.setEPDPrStatus(3), 0); // on the record just read
    EXPECT_EQ(sim.model().fields["patrolRead"]["flags"], 3);
    EXPECT_EQ(a.getPrNumPdComplete(), 4);
    EXPECT_EQ(a.getPrNumIteration(), 9u);
    uint8_t state = 0, done = 0;
    uint32_t iterations = 0;
    ASSERT_EQ(a.getCcSchedState(&state), 0);
    ASSERT_EQ(a.getCcSchedNumLdDone(&done), 0);
    ASSERT_EQ(a.getCcSchedNumIteration(&iterations), 0);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(iterations, 5u);
    A fresh(sim.ctrl(), nullptr);
    // Without an earlier read the call answers 1 and not a negative code, so a caller has to test
    // for non-zero.
    EXPECT_EQ(fresh.setEPDPrStatus(1), 1); // nothing read yet: nothing written
}

// The first fault has no hit limit and concerns patrol-read progress; the second fails one
// schedule write and is then used up.
TEST(AdapterSchedules, FailuresGiveNamelessStatesAndDropTheKeptRecord)
{
    Json m = machineWith({});
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01070100"}, {"status", 3}},
                                                 {{"opcode", "0x01140300"}, {"times", 1}, {"status", 3}}});
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    // The state getter returns its answer directly, so a command status must not be mistaken for a
    // state: status 3 handed through would look like the state after a suspend.
    const int state = a.getPrState();
    EXPECT_NE(state, 3); // not "paused"
    EXPECT_NE(state, 4);
    EXPECT_NE(state, 0);
    EXPECT_NE(state, 1);
    EXPECT_NE(state, 2);
    EXPECT_NE(state, 255);
    EXPECT_EQ(a.getPrNumIteration(), 0u);
    // The write's status is passed on and the changed copy is dropped. The next getter therefore
    // shows the controller's 604800, which is seven days, and not the 3600 that never arrived.
    EXPECT_EQ(a.setCcScExecDelay(3600), 3);
    uint32_t delay = 0;
    ASSERT_EQ(a.getCcSchedExecDelay(&delay), 0);
    EXPECT_EQ(delay, 604800u); // the firmware's value, read again
    // One read for the failed setter and one for the getter after it.
    EXPECT_EQ(sim.count("0x01140200"), 2u);

    Json swr = machineWith({});
    // Support is judged by whether the schedule can be read: a controller that answers the read
    // with status 2 counts as unsupported, one that delivers the record as supported.
    swr["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01140200"}, {"status", 2}}});
    SimController soft(swr);
    A b(soft.ctrl(), nullptr);
    EXPECT_EQ(b.ccSchedSupported(), 0);
    SimController hw(machineWith({}));
    A c(hw.ctrl(), nullptr);
    EXPECT_EQ(c.ccSchedSupported(), 1);
}

TEST(AdapterSchedules, ControllerTimeFollowsTheSimulatedClock)
{
    Json m = machineWith({});
    // This Unix time is midnight UTC on 2026-01-01. The controller's time record gives the full
    // year and counts months from 1, unlike struct tm.
    m["clock"] = {{"now", 1767225600}};
    SimController sim(m);
    A a(sim.ctrl(), nullptr);
    KrCtrlTime t{};
    ASSERT_EQ(a.getCtrlTime(&t), 0);
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
}

} // namespace
} // namespace quovarn::testing
