// /cN/eE set time=systemtime on the bundled IT HBA through the real binary:
// SET TIMESTAMP with the simulated clock's time, the property rows of the
// two forms, the stored timestamp, and the enclosure's failures.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace itstenccp_test {

// 2026-12-14 21:22:28 UTC.
constexpr std::int64_t kNow = 1797283348;

// The fixture fixes the simulated clock, so each test knows the time to be sent to the
// millisecond. A test builds a machine description with clocked(), may put faults into it through
// sep(), runs the command on it, and then compares the printed document with the SET TIMESTAMP
// requests that timestamps() finds in the trace.
class HbaEnclosureTime : public BundledRun {
protected:
    static Json clocked()
    {
        Json machine = bundledMachine();
        machine["clock"] = {{"now", kNow}, {"realTime", false}, {"realSleep", false}};
        return machine;
    }
    // Returns a reference into the caller's machine, so what is written through it changes the
    // description that is run next. It throws when no device has the address, because a fault case
    // without its device would otherwise run with no fault in place.
    static Json& sep(Json& machine)
    {
        for (Json& d : hba(machine, 2)["sasDevices"])
            if (d["sasAddress"] == "0x5fffff3000e0f0fe")
                return d;
        throw std::runtime_error("no SEP");
    }
    std::vector<std::string> timestamps() const
    {
        // A4 with service action 0F is SET TIMESTAMP, and the 0c near the end of the CDB is its
        // parameter length of 12 bytes. Matching the whole CDB keeps other A4 commands out of the
        // count.
        return traced({"cdb=a40f000000000000000c0000", "dir=write"});
    }
};

TEST_F(HbaEnclosureTime, ANamedEnclosureGetsTheHostTime)
{
    const test::RunResult r = run({"/c2/e0", "set", "time=systemtime", "J"}, clocked());
    EXPECT_EQ(r.exitStatus, 0);
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_EQ(doc["Response Data"]["Properties"],
              Json::parse(R"J([{"Ctrl": 2, "EID": 0, "Prop": "Enclosure Time", "Value": "2026/12/14 21:22:28"}])J"));
    const std::vector<std::string> lines = timestamps();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" length=12 "), std::string::npos) << lines[0];
    // The parameter list carries milliseconds, big-endian, in bytes 4 to 9: 1797283348 s * 1000 =
    // 1797283348000 = 0x01A2766F7E20, hence 01 A2 76 6F 7E 20 between the zero bytes.
    EXPECT_NE(lines[0].find("settimestamp target=0x0012 param=00 00 00 00 01 A2 76 6F 7E 20 00 00 "
                            "timestamp=1797283348000"),
              std::string::npos)
        << lines[0];
    // The enclosure keeps it in the saved state.
    const Json state = Json::parse(dir.read("state.json"));
    // The state is searched as compact text, which has no space after the colon, so the check
    // doesn't depend on where in the state the enclosure is kept.
    EXPECT_NE(state.dump().find("\"timestampMs\":1797283348000"), std::string::npos);
    EXPECT_NE(dir.read("quovarn.log").find("Returned SCSI status for the command : Success"), std::string::npos);

    const test::RunResult text = run({"/c2/e0", "set", "time=systemtime"}, clocked());
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Description = None\n"), std::string::npos);
    EXPECT_NE(text.out.find("  2   0 Enclosure Time 2026/12/14 21:22:28 \n"), std::string::npos) << text.out;
}

TEST_F(HbaEnclosureTime, EveryEnclosureRowReadsEnclsoureTime)
{
    const test::RunResult r = run({"/c2/eall", "set", "time=systemtime", "J"}, clocked());
    EXPECT_EQ(r.exitStatus, 0);
    // The comparison is exact: the property text of the eall form differs from the "Enclosure
    // Time" of a named enclosure, and the two expectations must not be made alike.
    EXPECT_EQ(document(r)["Response Data"]["Properties"],
              Json::parse(R"J([{"Ctrl": 2, "EID": 0, "Prop": "Enclsoure Time", "Value": "2026/12/14 21:22:28"}])J"));
    EXPECT_EQ(timestamps().size(), 1u);
}

TEST_F(HbaEnclosureTime, AMissingEnclosureFailsWhileTheOthersAreSet)
{
    const test::RunResult r = run({"/c2/e0,7", "set", "time=systemtime", "J"}, clocked());
    // One missing enclosure is enough for exit status 255, though enclosure 0 is set and keeps its
    // property row below.
    EXPECT_EQ(r.exitStatus, 255);
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "EID": 7, "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "Enclosure  not found"}])J"));
    EXPECT_EQ(doc["Response Data"]["Properties"].size(), 1u);
    EXPECT_EQ(timestamps().size(), 1u);
}

TEST_F(HbaEnclosureTime, TheDevicesStatusIsTheFailureCode)
{
    // The code expected is the SCSI status byte, not the sense data: sense key 5 arrives with a
    // check condition, so ErrCd is 2. Status 64 is 0x40, which has no name in the log and is
    // printed as a number.
    const struct {
        const char* fault;
        int code;
        const char* logged;
    } cases[] = {
        {R"({"cdb": "0xA4", "senseKey": 5, "asc": "0x24", "ascq": 0})", 2,
         "Returned SCSI status for the command : Check condition"},
        {R"({"cdb": "0xA4", "scsiStatus": 8})", 8, "Returned SCSI status for the command : Busy"},
        {R"({"cdb": "0xA4", "scsiStatus": 64})", 64, "Returned SCSI status for the command : 0x40 (Not Defined)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Json machine = clocked();
        sep(machine)["drive"]["faults"] = Json::array({Json::parse(c.fault)});
        // Without the removal, a status line left by an earlier case could satisfy the search
        // below.
        std::remove(dir.file("quovarn.log").c_str());
        const test::RunResult r = run({"/c2/e0", "set", "time=systemtime", "J"}, machine);
        EXPECT_EQ(r.exitStatus, 255);
        const Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::array({{{"Ctrl", 2}, {"EID", 0}, {"Status", "Failed"}, {"ErrCd", c.code}, {"ErrMsg", ""}}}));
        // The outer key is tested first because doc is const, and indexing a const document by an
        // absent key is not allowed.
        EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("Properties"));
        EXPECT_NE(dir.read("quovarn.log").find(c.logged), std::string::npos);
        // Nothing reaches the user's screen but the document.
        EXPECT_EQ(r.out.find("Returned SCSI status"), std::string::npos);
        // A refused command must leave no timestamp in the saved state.
        EXPECT_EQ(Json::parse(dir.read("state.json")).dump().find("timestampMs"), std::string::npos);
    }
}

} // namespace itstenccp_test
} // namespace quovarn::hbacmd

#endif
