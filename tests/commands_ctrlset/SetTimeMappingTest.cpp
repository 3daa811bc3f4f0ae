// /c0 set time=... and /c0 set directpdmapping=...: the rows, the records
// the simulator receives (their bytes in the trace) and what a later show
// displays.

#include "tests/commands_ctrlset/PropSetRun.h"

#include <tuple>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Each test builds a simulated controller with machine(), runs a set command against it and checks
// the reply together with the traced requests, so a correct row with wrong bytes behind it still
// fails. A typed time meets two checks before sending, the year limit and the field widths; what
// passes goes out as an 8-byte record, and the controller decides whether the date exists. Direct
// mapping reads an 80-byte record, changes byte 31 and writes the whole back.
class SetTimeMapping : public test::PropSetRun {
protected:
    void expectOneRequest(const std::string& opcode, const std::string& len, const std::string& dir)
    {
        const auto lines = requests(opcode);
        ASSERT_EQ(lines.size(), 1u) << opcode;
        EXPECT_EQ(mbox(lines[0]), "000000000000000000000000");
        EXPECT_NE(lines[0].find(" len=" + len + " dir=" + dir + " "), std::string::npos) << lines[0];
    }
};

TEST_F(SetTimeMapping, TypedTimeSendsTheCalendarRecordAndTheShowFollows)
{
    using P = test::PropSetRun;
    machine(capable());
    RunResult r;
    ordered_json doc = setJson({"time=20260305", "09:05:00"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("Time", "2026/03/05 09:05:00")}));
    expectOneRequest("0x01080102", "8", "write");
    // Year 2026 is 0x07ea, sent low byte first as ea 07; month 03, day 05, hour 09, minute 05 and
    // second 00 follow, and a zero byte fills the record to 8.
    EXPECT_EQ(written("0x01080102"), "ea07030509050000");
    EXPECT_TRUE(requests("0x01020200").empty());

    r = run({"/c0", "show", "time"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("\nTime      2026/03/05 09:05:00 \n"), std::string::npos) << r.out;

    // Text output of the set.
    r = run({"/c0", "set", "time=20261231", "23:59:58"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"Status = Success\n", "Description = None\n", "\nController Properties :\n",
                             "\nTime      2026/12/31 23:59:58 \n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

struct Refused {
    std::vector<std::string> words;
    const char* reason;
};

TEST_F(SetTimeMapping, YearsBefore2000AndPartsBeyondTheirFieldSendNothing)
{
    using P = test::PropSetRun;
    // Hour, minute and second have one byte each, so 256, 300 and 999 do not fit. Year 70000 cut
    // to 16 bits would be 4464 and pass the limit of 2000, so the width has to be checked on the
    // full number.
    const Refused cases[] = {
        {{"time=19991231", "23:59:59"}, "Year should be greater than or equal to 2000"},
        {{"time=00000101", "00:00:00"}, "Year should be greater than or equal to 2000"},
        {{"time=20260305", "256:00:00"}, "Invalid Time"},
        {{"time=20260305", "09:300:00"}, "Invalid Time"},
        {{"time=20260305", "09:05:999"}, "Invalid Time"},
        {{"time=700000101", "00:00:00"}, "Invalid Time"}, // year 70000 does not fit 16 bits
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        machine(capable());
        RunResult r;
        ordered_json doc = setJson(c.words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        // A refusal before sending gives two rows, the reason and then a general one, both with
        // code -1, which the exit status shows as 255.
        EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("Time", c.reason, -1),
                                                      P::failRow("Time", "controller set time failed", -1)}));
        EXPECT_FALSE(doc.contains("Response Data"));
        EXPECT_TRUE(requests("0x01080102").empty());
    }
}

TEST_F(SetTimeMapping, TheControllerJudgesTheCalendar)
{
    using P = test::PropSetRun;
    machine(capable());
    RunResult r;
    // 2023 has no 29 February, but each part fits its field, so the record goes out (1d is day
    // 29). The controller answers status 3, which gives one row instead of the two of a local
    // refusal.
    ordered_json doc = setJson({"time=20230229", "10:00:00"}, &r);
    // The firmware status stands as the command's code.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("Time", "invalid arguments ", 3)}));
    ASSERT_EQ(requests("0x01080102").size(), 1u);
    EXPECT_NE(requests("0x01080102")[0].find("status=0x03"), std::string::npos);
    EXPECT_EQ(written("0x01080102"), "e707021d0a000000");
}

TEST_F(SetTimeMapping, SystemTimeCarriesTheHostsLocalTime)
{
    using P = test::PropSetRun;
    // The machine clock stands at 2026-01-01 00:00:00 UTC.
    for (const auto& [zone, shown, bytes] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"UTC", "2026/01/01 00:00:00", "ea07010100000000"},
             {"CET-1CEST,M3.5.0,M10.5.0/3", "2026/01/01 01:00:00", "ea07010101000000"}}) {
        SCOPED_TRACE(zone);
        // The zone must be set before the run that converts the clock. In POSIX form CET-1 is one
        // hour ahead of UTC, and 1 January lies outside summer time, so midnight UTC becomes
        // 01:00.
        extraEnv["TZ"] = zone;
        machine(capable());
        RunResult r;
        ordered_json doc = setJson({"time=systemtime"}, &r);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("systemtime", shown)}));
        EXPECT_EQ(written("0x01080102"), bytes);
    }
}

TEST_F(SetTimeMapping, TimeWithAnotherPropertyWritesBoth)
{
    using P = test::PropSetRun;
    // NCQ starts disabled (byte 32 bit 4).
    machine(capable("", "", hexRecord(128, {{32, 0x10}})));
    RunResult r;
    ordered_json doc = setJson({"time=20260305", "09:05:00", "ncq=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("Time", "2026/03/05 09:05:00"), P::okRow("NCQ", "ON")}));
    EXPECT_EQ(requests("0x01080102").size(), 1u);
    EXPECT_EQ(requests("0x01020200").size(), 1u);
    // The bit means disabled, so ncq=on has to clear it: 0x10 becomes 0.
    EXPECT_EQ(properties().at(32) & 0x10, 0);
}

// Manufacturing data whose byte i holds i, so every byte written back can be told.
std::string patternedMfc(std::uint8_t byte31)
{
    std::vector<std::pair<size_t, std::uint8_t>> set;
    // The pattern runs from 0x40 to 0x8f, so no other byte equals the 0 or 1 that byte 31 holds,
    // and a shifted or cleared byte shows up in the comparison.
    for (size_t i = 0; i < 80; ++i)
        set.emplace_back(i, i == 31 ? byte31 : static_cast<std::uint8_t>(i + 0x40));
    return hexRecord(80, set);
}

TEST_F(SetTimeMapping, DirectMappingWritesByte31AndKeepsTheRest)
{
    using P = test::PropSetRun;
    machine(capable("", "\"records\": {\"0x010E0201\": \"" + patternedMfc(0) + "\"}"));
    RunResult r;
    ordered_json doc = setJson({"directpdmapping=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("Directpdmapping", "ON (Requires reboot for effect)")}));
    expectOneRequest("0x010E0201", "80", "read");
    expectOneRequest("0x010E0202", "80", "write");
    EXPECT_EQ(written("0x010E0202"), patternedMfc(1));
    // The simulator keeps the written record under the opcode of the read, so the next show or set
    // starts from the changed data.
    EXPECT_EQ(modelRecord("records", "0x010E0201"), fromHex(patternedMfc(1)));

    r = run({"/c0", "show", "directpdmapping", "J"});
    EXPECT_NE(r.out.find("\"Ctrl_Prop\" : \"Directpdmapping\",\n\t\t\t\t\"Value\" : \"ON\""), std::string::npos)
        << r.out;

    r = run({"/c0", "set", "directpdmapping=off"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Directpdmapping OFF (Requires reboot for effect) \n"), std::string::npos) << r.out;
    EXPECT_EQ(modelRecord("records", "0x010E0201"), fromHex(patternedMfc(0)));
}

TEST_F(SetTimeMapping, DirectMappingReportsTheFailingRequest)
{
    using P = test::PropSetRun;
    for (const auto& [opcode, text, writes] : std::vector<std::tuple<std::string, std::string, size_t>>{
             {"0x010E0201", "Directpdmapping failed for get cmd", 0},
             {"0x010E0202", "Directpdmapping failed for set cmd", 1}}) {
        SCOPED_TRACE(opcode);
        machine(capable("", "\"faults\": [{\"opcode\": \"" + opcode + "\", \"status\": 4}]"));
        RunResult r;
        ordered_json doc = setJson({"directpdmapping=off"}, &r);
        // Status 4 stays in the row while the exit status is 255, unlike a time the controller
        // refuses, whose status is also the exit status.
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("Directpdmapping", text, 4)}));
        // A failed read stops the command before the write, hence 0 writes; a write the controller
        // refuses was still sent, hence 1.
        EXPECT_EQ(requests("0x010E0202").size(), writes);
    }
}

} // namespace
} // namespace quovarn

#endif
