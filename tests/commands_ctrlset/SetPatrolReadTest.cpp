// /c0 set patrolread ...: the rows of each sub-option, the record reads and
// writes in the form the controller announces (length and mailbox byte in
// the trace) and the schedule the controller's model holds afterwards.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Two drives in one group with RAID 0 VDs of the given target ids.
std::string withVds(const std::vector<int>& targets)
{
    std::string lds;
    // Start blocks come from the position in the list, not from the id, so VDs whose ids have a
    // gap, as in {0, 2}, still lie back to back: the second starts at 2097152.
    for (size_t i = 0; i < targets.size(); ++i) {
        const std::string t = std::to_string(targets[i]);
        lds += std::string(i ? ", " : "") + "{\"targetId\": " + t + ", \"sequence\": 1, \"name\": \"v" + t +
               "\", \"raidLevel\": 0, \"drivesPerSpan\": 2, \"spans\": [{\"startBlock\": " +
               std::to_string(i * 2097152) + ", \"blocks\": 2097152, \"arrayRef\": 0}]}";
    }
    return "\"drives\": [{\"deviceId\": 20, \"enclosure\": 252, \"slot\": 0, \"interface\": \"SAS\", \"media\": "
           "\"HDD\", \"state\": \"Onln\", \"rawBlocks\": 41943040}, {\"deviceId\": 21, \"enclosure\": 252, \"slot\": "
           "1, \"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"Onln\", \"rawBlocks\": 41943040}], "
           "\"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 20971520, \"members\": [{\"deviceId\": 20, \"sequence\": "
           "1}, {\"deviceId\": 21, \"sequence\": 1}]}], \"lds\": [" + lds + "]";
}

// The standard (208-byte) record form; capable() announces the short one.
std::string standardForm(const std::string& extra = "")
{
    // With this capability at 0 the record travels as 208 bytes with mailbox byte 0 = 0, otherwise
    // as 120 bytes with 1; these are the pairs that the tests pass to expectForm().
    return capable("\"adpOp3ExtendedLd\": 0", extra);
}

class SetPatrolRead : public test::PropSetRun {
protected:
    // The controller's patrol-read schedule as the model holds it.
    nlohmann::json schedule() const
    {
        nlohmann::json c = controllerModel();
        // An empty object in place of a missing key lets schedule()["mode"] yield null, so a
        // comparison fails as a test result and does not throw.
        return c.contains("patrolRead") ? c["patrolRead"] : nlohmann::json::object();
    }
    // Every read and write of the record has this length and mailbox.
    void expectForm(size_t reads, size_t writes, const std::string& len, const std::string& mbox0)
    {
        const auto gets = requests("0x01070200");
        const auto sets = requests("0x01070300");
        EXPECT_EQ(gets.size(), reads);
        EXPECT_EQ(sets.size(), writes);
        for (const auto* list : {&gets, &sets})
            for (const std::string& line : *list) {
                // The spaces around the length stop 120 from matching part of a longer number.
                // When both counts are 0 the loop finds no lines, and the length and mailbox
                // arguments go unused.
                EXPECT_NE(line.find(" len=" + len + " "), std::string::npos) << line;
                EXPECT_EQ(mbox(line).substr(0, 2), mbox0) << line;
                EXPECT_NE(line.find("status=0x00"), std::string::npos) << line;
            }
    }
};

TEST_F(SetPatrolRead, OffDisablesAndModeSetsManual)
{
    using P = test::PropSetRun;
    machine(standardForm());
    RunResult r;
    ordered_json doc = setJson({"patrolread=off"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("patrolread mode", "disabled")}));
    // The stored modes are 0 for auto, 1 for manual and 2 for disabled. The one read beside the
    // one write shows that the record is fetched before it is changed.
    EXPECT_EQ(schedule()["mode"], 2);
    expectForm(1, 1, "208", "00");

    doc = setJson({"patrolread=on", "mode=manual"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("Patrol Read Mode", "manual")}));
    EXPECT_EQ(schedule()["mode"], 1);

    // pr is accepted as a short name for patrolread. This run prints plain text instead of JSON,
    // hence the search in the output.
    r = run({"/c0", "set", "pr", "mode=auto"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Patrol Read Mode auto"), std::string::npos) << r.out;
    EXPECT_EQ(schedule()["mode"], 0);
}

// One start time and its expected outcome. shown and seconds matter for accepted times alone;
// refused ones leave shown null, so it must not be used before accepted has been checked.
struct StartCase {
    const char* when;
    bool accepted;
    const char* shown;
    std::uint32_t seconds;
};

// 2024/02/29 10 is 8825 days and 10 hours after 2000/01/01: 8825 * 86400 + 36000 = 762516000. The
// refused times are a 29 February in a common year, days that their month lacks, a year before
// 2000 and the hour 24.
const StartCase kStarts[] = {
    {"2024/02/29 10", true, "2024/02/29 10:00:00", 762516000},
    {"2000/01/01 01", true, "2000/01/01 01:00:00", 3600},
    {"2023/02/29 10", false, nullptr, 0},
    {"2100/02/30 00", false, nullptr, 0},
    {"1999/12/31 23", false, nullptr, 0},
    {"2024/04/31 05", false, nullptr, 0},
    {"2024/01/01 24", false, nullptr, 0},
};

// Every zone stores the same seconds: daylight saving takes no part.
TEST_F(SetPatrolRead, StartTimesAreCheckedAndStoredAsSecondsSince2000InBothForms)
{
    using P = test::PropSetRun;
    for (const char* zone : {"UTC", "UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        // The CET zone is an hour ahead of UTC in February; a conversion through local time would
        // store 762512400 for the first case, 3600 too few.
        extraEnv["TZ"] = zone;
        for (bool shortForm : {false, true}) {
            for (const StartCase& c : kStarts) {
                SCOPED_TRACE(std::string(zone) + " " + c.when + (shortForm ? " short" : " standard"));
                machine(shortForm ? capable() : standardForm());
                RunResult r;
                ordered_json doc = setJson({"patrolread", std::string("starttime=") + c.when}, &r);
                if (c.accepted) {
                    EXPECT_EQ(r.exitStatus, 0);
                    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR Starttime", c.shown)}));
                    EXPECT_EQ(schedule()["nextStart"], c.seconds);
                    expectForm(1, 1, shortForm ? "120" : "208", shortForm ? "01" : "00");
                } else {
                    EXPECT_EQ(r.exitStatus, 255);
                    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR Starttime", "Invalid Time", -1)}));
                    // The time is checked before the record is touched: not even a read goes out.
                    expectForm(0, 0, "", "");
                }
            }
        }
    }
}

TEST_F(SetPatrolRead, DelayAndConcurrencyRowsAndStoredValues)
{
    using P = test::PropSetRun;
    machine(standardForm());
    RunResult r;
    ordered_json doc = setJson({"patrolread", "delay=0"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR delay", "0 hours")}));
    // A delay of 0 is stored as all ones, though the row says 0 hours. The delay of 24 below is
    // stored in seconds, 24 * 3600 = 86400.
    EXPECT_EQ(schedule()["execDelay"], 0xFFFFFFFFu);

    doc = setJson({"patrolread", "delay=24", "maxconcurrentpd=3"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR delay", "24 hours"), P::okRow("PR MaxConcurrentPd", "3")}));
    EXPECT_EQ(schedule()["execDelay"], 86400);
    EXPECT_EQ(schedule()["concurrent"], 3);
    // Two sub-options make two reads and two writes, as each changes the record on its own.
    // Without the second read, the second write would put the old delay back.
    expectForm(2, 2, "208", "00");

    doc = setJson({"patrolread", "delay=65536"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow(
                                 "PR delay", "Invalid value provided! Valid range is from 0 to 65535", -1)}));
    EXPECT_TRUE(requests("0x01070300").empty());

    // The controller's maximum of 32 configurable drives bounds the count;
    // no information value gives 16.
    for (const auto& [info, text] : std::vector<std::pair<std::string, std::string>>{
             {"\"maxConfigurablePds\": 32", "Valid range for Concurrent Physical drive is from 1 to 32"},
             {"\"maxConfigurablePds\": 0", "Valid range for Concurrent Physical drive is from 1 to 16"},
             {"\"maxConfigurablePds\": 600", "Valid range for Concurrent Physical drive is from 1 to 255"}}) {
        SCOPED_TRACE(info);
        machine(capable(info));
        // 0 lies below the range whatever the maximum is, so the refusal text reveals the bound in
        // use: 32 as given, 16 for 0 and 255 for 600.
        doc = setJson({"patrolread", "maxconcurrentpd=0"}, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR MaxConcurrentPd", text, -1)}));
        // 600 is capped at 255, so 256 is refused although the controller announces more; cut to
        // one byte it would be 0.
        if (info.find("600") != std::string::npos) {
            doc = setJson({"patrolread", "maxconcurrentpd=256"}, &r);
            EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR MaxConcurrentPd", text, -1)}));
        }
        EXPECT_TRUE(requests("0x01070300").empty());
    }
}

TEST_F(SetPatrolRead, ExcludedVdsNamedByTargetId)
{
    using P = test::PropSetRun;
    machine(capable());
    RunResult r;
    // With no VD on the controller even none is refused, although it names no VD.
    ordered_json doc = setJson({"patrolread", "excludevd=none"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR ExcludeVD", "Controller doesn't have any VD", -1)}));

    machine(standardForm(withVds({0, 1, 2})));
    doc = setJson({"patrolread", "excludevd=0-2"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR ExcludeVD", "Success")}));
    EXPECT_EQ(schedule()["excluded"], nlohmann::json::array({0, 1, 2}));
    expectForm(1, 1, "208", "00");
    // Any letter case clears the list.
    doc = setJson({"patrolread", "excludevd=NONE"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR ExcludeVD", "Success")}));
    EXPECT_EQ(schedule()["excluded"], nlohmann::json::array());

    machine(capable("", withVds({0, 2})));
    // The range includes id 1, which does not exist. The valid ids 0 and 2 are still stored with
    // one write, so the command reports a success row and a failure row and ends with 255.
    doc = setJson({"patrolread", "excludevd=0-2"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR ExcludeVD", "Success")}));
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR ExcludeVD", "Invalid Vd Number", -1)}));
    EXPECT_EQ(schedule()["excluded"], nlohmann::json::array({0, 2}));
    expectForm(1, 1, "120", "01");
}

TEST_F(SetPatrolRead, DriveClassesAndUnconfiguredAreas)
{
    using P = test::PropSetRun;
    // SSD patrol read on in the properties (byte 32 bit 6) lets the record take the SSD flag.
    machine(capable());
    RunResult r;
    // The property has to be on before the record is written, since the controller checks it when
    // the SSD flag changes. uncfgareas leaves the record's flags alone and sets bit 2 of byte 32,
    // the other half of the 0x44 mask.
    ordered_json doc = setJson({"patrolread", "includessds=on", "uncfgareas=on"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR IncludeSSDs", "ON"), P::okRow("PR UnCfgAreas", "ON")}));
    EXPECT_EQ(schedule()["flags"], 1);
    EXPECT_EQ(properties().at(32) & 0x44, 0x44);

    // Flags add up on the same model: 1 for SSDs from the run before plus 2 for EPDs gives 3. The
    // next run clears both.
    doc = setJson({"patrolread", "includeepds=on"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("PR IncludeEPDs", "ON")}));
    EXPECT_EQ(schedule()["flags"], 3);

    doc = setJson({"patrolread", "includessds=onlymixed", "includeepds=off"}, &r);
    EXPECT_EQ(rows(doc),
              ordered_json::array({P::okRow("PR IncludeSSDs", "ONLYMIXED"), P::okRow("PR IncludeEPDs", "OFF")}));
    EXPECT_EQ(schedule()["flags"], 0);

    // Off clears the record first: with SSD patrol read off in the
    // properties the controller refuses the record's change.
    machine(capable());
    doc = setJson({"patrolread", "includessds=off"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc), ordered_json::array({P::failRow("PR IncludeSSDs", "IncludeSSDs failed", -1)}));
}

} // namespace
} // namespace quovarn

#endif
