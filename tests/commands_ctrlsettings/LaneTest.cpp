// /c0/lnN show, /c0/lnall show and /c0/lnN set lanespeed=<v> end to end:
// the lane table from the controller's 392-byte lane record and the
// per-lane speed requests.

#include "tests/commands_ctrlsettings/SettingsRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// A 16-byte lane entry: WWID, lane id, clock mode | device type << 2,
// connector, supported speeds, link byte, speed bytes 14 and 15.
std::string laneHex(std::uint64_t wwid, std::uint16_t id, std::uint8_t clockType, std::uint8_t connector,
                    std::uint8_t supported, std::uint8_t link, std::uint8_t speed14, std::uint8_t speed15)
{
    std::vector<std::pair<size_t, std::uint8_t>> b;
    // Numbers go in low byte first: WWID 0x1234 becomes bytes 34 12 and six zeros, and the cast
    // keeps just the low 8 bits of each shift.
    for (size_t i = 0; i < 8; ++i)
        b.push_back({i, static_cast<std::uint8_t>(wwid >> (8 * i))});
    b.push_back({8, static_cast<std::uint8_t>(id)});
    b.push_back({9, static_cast<std::uint8_t>(id >> 8)});
    b.push_back({10, clockType});
    b.push_back({11, connector});
    b.push_back({12, supported});
    b.push_back({13, link});
    b.push_back({14, speed14});
    b.push_back({15, speed15});
    return test::hexRecord(16, b);
}

// Fixture for the lane commands: lanes() puts lane records into a fresh simulated controller,
// lanesJson() runs a command on a lane object, and setOk() and setFailed() build the expected
// rows. Tests read a table through member() and the mailboxes of sent speeds through
// speedRequests().
class Lanes : public test::SettingsRun {
protected:
    // Lane 0: NVMe end device on common clocking, link 5, 16 max and 8 now;
    // lane 1: disabled; lane 2: a switch on SRIS without a valid link number.
    void lanes(bool speedAndClock, const std::string& extra = "", int count = 3)
    {
        // In lane 0, 0x0D is clock mode 1 plus device type 3 << 2, and link byte 0x8A is the valid
        // bit 0x80 plus link 5 << 1. Bit 0 of the link byte disables a lane, as in lane 1. Lane 2
        // has 0x06, mode 2 plus type 1 << 2, and link byte 0, so it is enabled but shows no link
        // number.
        std::vector<std::string> l = {laneHex(0x5000000000000001ull, 0x10, 0x0D, 2, 0x0F, 0x8A, 0x08, 0x04),
                                      laneHex(0x1234, 0, 0, 0, 0x03, 0x01, 0, 0),
                                      laneHex(0xABC, 7, 0x06, 1, 0x07, 0x00, 0x04, 0x02)};
        // Extra lanes take their index as WWID and id; a count of 25 adds 22 of them, one more
        // than the record's 24 entries can take.
        while (static_cast<int>(l.size()) < count)
            l.push_back(laneHex(l.size(), static_cast<std::uint16_t>(l.size()), 0, 0, 0x0F, 0, 0x08, 0x08));
        std::string list;
        for (const auto& e : l)
            list += (list.empty() ? "\"" : ", \"") + e + "\"";
        // The second flag decides which of the two table layouts is printed, with or without the
        // maximum speed and clock mode columns.
        std::string info = "\"adpOp5Pcie\": 1, \"adpOp5LaneCurrentSpeed\": " + std::to_string(speedAndClock ? 1 : 0);
        machine(capable(info, "\"lanes\": [" + list + "]" + (extra.empty() ? "" : ", " + extra)));
    }
    ordered_json lanesJson(const std::string& object, std::vector<std::string> words, RunResult* result = nullptr)
    {
        words.insert(words.begin(), object);
        return commandJson(words, result);
    }
    static ordered_json member(const ordered_json& doc, const char* name)
    {
        // An absent table comes back as an empty array, so callers can compare sizes; indexing a
        // const document with a missing key would be undefined.
        if (!doc.contains("Response Data") || !doc["Response Data"].contains(name))
            return ordered_json::array();
        return doc["Response Data"][name];
    }
    std::vector<std::string> speedRequests() const
    {
        std::vector<std::string> v;
        for (const std::string& line : requests("0x0C040000"))
            v.push_back(mbox(line));
        return v;
    }
    static ordered_json setOk(ordered_json lane, const std::string& speed, const std::string& text)
    {
        ordered_json r;
        r["Lane No"] = lane;
        r["LaneSpeed"] = speed;
        r["Description"] = text;
        return r;
    }
    // The lane is a JSON value because a row can carry a number or the word all. A negative code
    // stands in the row as 255, others unchanged.
    static ordered_json setFailed(ordered_json lane, const std::string& speed, const std::string& text, int code)
    {
        ordered_json r;
        r["Ctrl"] = 0;
        r["Status"] = "Failed";
        r["Lane No"] = lane;
        r["LaneSpeed"] = speed;
        r["ErrMsg"] = text;
        r["ErrCd"] = code < 0 ? 255 : code;
        return r;
    }
};

const char* const kReboot = "Status ok and reboot is required to take effect";
const char* const kBadLane = "Either LaneNo is Invalid or Exceeded Max lanes per controller";

TEST_F(Lanes, TableWithCurrentSpeedAndClockMode)
{
    lanes(true);
    RunResult r;
    ordered_json doc = lanesJson("/c0/lnall", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    // A speed byte holds one bit: 0x08 is 16GT/s, 0x04 8GT/s and 0x02 5GT/s. Lane 1 is disabled
    // and its WWID 0x1234 is left blank, while its supported speeds 0x03 still show as 2.5,5.
    ordered_json expected = ordered_json::parse(R"([
      {"LaneNo": 0, "LaneId": 16, "Enbl": "Yes", "Conn": 2, "Link": 5, "CurrSpeed": "8GT/s",
       "Wwid": "0x5000000000000001", "SupSpeed": "2.5,5,8,16", "MaxSpeed": "16GT/s", "ClockMode": "Common Clocking",
       "Device_Type": "NVMe End Device"},
      {"LaneNo": 1, "LaneId": 0, "Enbl": "No", "Conn": 0, "Link": "--", "CurrSpeed": "NA", "Wwid": "",
       "SupSpeed": "2.5,5", "MaxSpeed": "NA", "ClockMode": "Unknown", "Device_Type": "-"},
      {"LaneNo": 2, "LaneId": 7, "Enbl": "Yes", "Conn": 1, "Link": "--", "CurrSpeed": "5GT/s",
       "Wwid": "0x0000000000000abc", "SupSpeed": "2.5,5,8", "MaxSpeed": "8GT/s", "ClockMode": "SRIS",
       "Device_Type": "Switch"}])");
    EXPECT_EQ(member(doc, "LaneInformation"), expected);
    EXPECT_EQ(requests("0x0C010000").size(), 1u);

    r = run({"/c0/ln0", "show"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text :
         {"LaneInformation :\n", "LaneNo LaneId Enbl Conn Link CurrSpeed", "MaxSpeed ClockMode",
          "\nLaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE Link Number\n"
          "CurrSpeed-Current Speed in GT/s|Wwid-WWID|SupSpeed-Supported Lane Speed in GT/s|MaxSpeed-Maximum Speed in "
          "GT/s\nClockMode-Current Clock Mode|Device_Type-PCIE Device Type\n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST_F(Lanes, TableWithoutCurrentSpeedTakesByte14AndHasNoClockColumns)
{
    lanes(false);
    ordered_json doc = lanesJson("/c0/ln0,2", {"show"});
    ordered_json rows = member(doc, "LaneInformation");
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> keys;
    for (auto it = rows[0].begin(); it != rows[0].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"LaneNo", "LaneId", "Enbl", "Conn", "Link", "CurrSpeed", "Wwid",
                                              "SupSpeed", "Device_Type"}));
    // Lane 0 shows 16GT/s from 0x08 in byte 14, not the 8GT/s of byte 15, and lane 2 shows 8GT/s
    // from 0x04, not 5GT/s.
    EXPECT_EQ(rows[0]["CurrSpeed"], "16GT/s");
    EXPECT_EQ(rows[1]["CurrSpeed"], "8GT/s");
}

TEST_F(Lanes, LanesBeyondTheRecordFailTheirOwnRows)
{
    lanes(true);
    RunResult r;
    ordered_json doc = lanesJson("/c0/ln30", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    ordered_json failed;
    failed["Ctrl"] = 0;
    failed["Status"] = "Failed";
    failed["Lane No"] = 30;
    failed["ErrMsg"] = kBadLane;
    failed["ErrCd"] = 255;
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], (ordered_json::array({failed})));
    EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("LaneInformation"));

    // A bad lane in the list does not hold back the good one: lane 2 keeps its row, but the
    // command as a whole is a Failure with exit status 1.
    doc = lanesJson("/c0/ln2,30", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], (ordered_json::array({failed})));
    ASSERT_EQ(member(doc, "LaneInformation").size(), 1u);
    EXPECT_EQ(member(doc, "LaneInformation")[0]["LaneNo"], 2);

    // A record claiming more lanes than it has room for: only its 24 entries count.
    lanes(true, "", 25);
    // 24 entries of 16 bytes take 384 of the record's 392 bytes. The count of 25 has to be capped,
    // or a 25th entry would be read past the end.
    doc = lanesJson("/c0/lnall", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(member(doc, "LaneInformation").size(), 24u);
    // Lanes count from 0, so 24 is the first number past the last entry.
    doc = lanesJson("/c0/ln24", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    failed["Lane No"] = 24;
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], (ordered_json::array({failed})));
}

TEST_F(Lanes, FailedReadsAndMissingSupport)
{
    lanes(true, "\"faults\": [{\"opcode\": \"0x0C010000\", \"status\": 3}]");
    RunResult r;
    ordered_json doc = lanesJson("/c0/lnall", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(description(doc), "Failed to get Lane Information");
    // Without the record nothing is set, and the answer says why.
    doc = lanesJson("/c0/lnall", {"set", "lanespeed=8"}, &r);
    // Set reads the lane record before it sends a speed, so the same fault stops both commands.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(description(doc), "Failed to get Lane Information");
    EXPECT_TRUE(speedRequests().empty());

    // The lane data is there, so the refusal comes from the support flag, and it comes before the
    // record is read.
    machine(capable("\"adpOp5Pcie\": 0", "\"lanes\": [\"" + laneHex(1, 1, 0, 0, 0x0F, 0, 8, 8) + "\"]"));
    doc = lanesJson("/c0/ln0", {"show"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc), "Controller does not support Lane Configuration");
    EXPECT_TRUE(requests("0x0C010000").empty());
}

TEST_F(Lanes, SpeedTextsAndTheirCodes)
{
    const struct {
        const char* typed;
        const char* code;   // mailbox byte 1; empty: refused
        const char* shown;  // LaneSpeed of the row, or the refusal
    } cases[] = {
        {"2.5", "01", "2.5GT/s"},
        {"5", "02", "5.0GT/s"},
        {"5.0", "02", "5.0GT/s"},
        {"8.00", "04", "8.0GT/s"},
        {"16", "08", "16.0GT/s"},
        {"2.55", "", "LaneSpeed can have only 5 values(2.5,5,8 and 16)"},
        {"3", "", "LaneSpeed can have only values(2.5,5,8 and 16)"},
        {"32", "", "LaneSpeed can have only values(2.5,5,8 and 16)"},
    };
    // The machine is built once, while each case expects just its own request or none; this works
    // because requests() covers the latest run alone.
    lanes(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        RunResult r;
        ordered_json doc = lanesJson("/c0/ln0", {"set", std::string("lanespeed=") + c.typed}, &r);
        // With an empty code, shown holds the refusal text, not a row's speed.
        if (*c.code == 0) {
            EXPECT_EQ(r.exitStatus, 255);
            EXPECT_EQ(description(doc), c.shown);
            EXPECT_TRUE(speedRequests().empty());
            continue;
        }
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(description(doc), "System reboot required");
        // Mailbox byte 0 is the lane and byte 1 the speed code, one bit per speed: 8.00 gives 04.
        EXPECT_EQ(speedRequests(), (std::vector<std::string>{std::string("00") + c.code + "00000000000000000000"}));
        EXPECT_EQ(member(doc, "Lane Info"), (ordered_json::array({setOk(0, c.shown, kReboot)})));
        nlohmann::json model = controllerModel();
        // The simulator keeps the accepted code as pending, under the lane number as text; the
        // expected value is parsed as hex like the mailbox byte.
        EXPECT_EQ(model["lanePendingSpeeds"]["0"], std::stoi(c.code, nullptr, 16));
    }
    // A number ending in its decimal point does not get past the parser.
    for (const char* typed : {"2.", "16."}) {
        RunResult r = run({"/c0/ln0", "set", std::string("lanespeed=") + typed});
        EXPECT_NE(r.exitStatus, 0) << typed;
        EXPECT_TRUE(speedRequests().empty()) << typed;
    }
}

TEST_F(Lanes, AllLanesSetsEveryLaneTheControllerTakes)
{
    lanes(true, "\"laneSpeedReboot\": false");
    RunResult r;
    // Lane 1, the disabled one, is refused with status 3, and the command still goes on to lane 2,
    // so three requests are sent. The mix of good and failed rows gives exit status 1. With
    // laneSpeedReboot false a good row shows - in place of the reboot text, while the description
    // stays the same.
    ordered_json doc = lanesJson("/c0/lnall", {"set", "lanespeed=8"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(speedRequests(), (std::vector<std::string>{"000400000000000000000000", "010400000000000000000000",
                                                         "020400000000000000000000"}));
    EXPECT_EQ(member(doc, "Lane Info"), (ordered_json::array({setOk(0, "8.0GT/s", "-"), setOk(2, "8.0GT/s", "-")})));
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              (ordered_json::array({setFailed(1, "8.0GT/s", "invalid arguments ", 3)})));
    EXPECT_EQ(description(doc), "System reboot required");

    // Lane 24 is one past the record's room: it names every lane in the rows.
    lanes(true, "", 25);
    doc = lanesJson("/c0/ln24", {"set", "lanespeed=16"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], (ordered_json::array({setFailed("all", "16.0GT/s", kBadLane, -1)})));
    EXPECT_TRUE(speedRequests().empty());

    // A record with too high a count still lets a lane inside it be set.
    r = run({"/c0/ln0", "set", "lanespeed=16"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"Description = System reboot required\n", "Lane Info :\n", "Lane No LaneSpeed"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

} // namespace
} // namespace quovarn

#endif
