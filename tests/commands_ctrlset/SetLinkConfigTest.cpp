// /c0 set linkconfig [conname=...] configid=...: the record reads, the
// checks that end the command, the crossbar group the connectors choose
// (mailbox of the change request), the link rows and the pending
// configuration a later show displays.

#include "tests/commands_ctrlset/PropSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Lanes 0-7 on connector 0, lanes 8-15 on connector 1 (entry byte 11).
std::string sixteenLanes()
{
    // Builds a bare "lanes" member for the controller's description. The connector changes at lane
    // 8, which is why c0 and c1 stand for groups 0 and 1 in the mailbox checks below.
    std::string lanes;
    for (int i = 0; i < 16; ++i)
        lanes += std::string(i ? ", " : "") + "\"" + hexRecord(16, {{11, static_cast<std::uint8_t>(i < 8 ? 0 : 1)}}) +
                 "\"";
    return "\"lanes\": [" + lanes + "]";
}

// Configurations 1 (two x4 links) and 2 (one x8 link).
std::string offering(int mode, const std::string& extra = "")
{
    // The mode picks the path of the command: 0 allows no change, 1 takes one without a group, 2
    // needs connectors to choose a group, and 3 and 7 are unknown.
    return "\"linkConfig\": {\"mode\": " + std::to_string(mode) +
           ", \"current\": [1, 1], \"pending\": [], \"entries\": [{\"id\": 1, \"startLane\": 0, \"widths\": [4, 4]}, "
           "{\"id\": 2, \"startLane\": 0, \"widths\": [8]}]" + extra + "}";
}

// Gives the common run a controller with lanes and link configurations. The command reads the
// configurations with 0x0C020000 and the lanes with 0x0C010000, and sends the change with
// 0x0C030000; counting these requests shows how far it got before it stopped.
class SetLinkConfig : public test::PropSetRun {
protected:
    void controller(int mode, const std::string& extraLink = "", const std::string& extra = "",
                    const std::string& info = "\"adpOp5Pcie\": 1")
    {
        // extraLink lands inside the linkConfig object and must bring its own leading comma; extra
        // becomes a member beside it and gets its comma here.
        machine(capable(info, sixteenLanes() + ", " + offering(mode, extraLink) + (extra.empty() ? "" : ", " + extra)));
    }
    ordered_json link(std::vector<std::string> words, RunResult* r)
    {
        words.insert(words.begin(), "linkconfig");
        return setJson(words, r);
    }
    static ordered_json linkRow(int status, const std::string& conn, int id, const std::string& text)
    {
        ordered_json row;
        row["Ctrl"] = 0;
        row["Status"] = status == 0 ? "Success" : "Failed";
        // With no connector named in the command the key is absent, not empty, and the row
        // comparison would notice the difference.
        if (!conn.empty())
            row["ConnName"] = conn;
        row["LinkCfgId"] = id;
        if (status == 0) {
            row["Description"] = text;
        } else {
            row["ErrMsg"] = text;
            row["ErrCd"] = status < 0 ? 255 : status;
        }
        return row;
    }
    // The ends of the command that print only a description.
    void expectEnded(const ordered_json& doc, const RunResult& r, const std::string& description)
    {
        // Callers pass link(..., &r) and r in the same call. As r is a reference, it holds the
        // finished run when this body starts; a copy could be taken before the run.
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], description);
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
        EXPECT_FALSE(doc.contains("Response Data"));
        EXPECT_TRUE(requests("0x0C030000").empty());
    }
    // A grouped controller has one entry per group, with 255 where no change is pending; an
    // ungrouped one has a single entry. The list is empty until a change is accepted.
    nlohmann::json pending() const { return controllerModel()["linkConfig"]["pending"]; }
};

const char* const kReboot = "Status ok and reboot is required to take effect";
const char* const kBadConnector = "Invalid connector index specified";

TEST_F(SetLinkConfig, ChecksThatEndTheCommandBeforeAnyChange)
{
    RunResult r;
    controller(2, "", "", "\"adpOp5Pcie\": 0");
    expectEnded(link({"configid=1"}, &r), r, "Controller does not support Lane Configuration");
    // The capability is checked first, so not even the configuration record is read.
    EXPECT_TRUE(requests("0x0C020000").empty());
    // With the OEM value 3 the same refusal says Adapter in place of Controller.
    controller(2, "", "\"oem\": 3", "\"adpOp5Pcie\": 0");
    expectEnded(link({"configid=1"}, &r), r, "Adapter does not support Lane Configuration");

    controller(0);
    expectEnded(link({"configid=1"}, &r), r, "Link Configuration changes not supported");
    // The head first, then the whole record of two entries.
    const auto reads = requests("0x0C020000");
    ASSERT_EQ(reads.size(), 2u);
    // offering() lists two entries, and the second read is 32 bytes longer than the first to take
    // them in.
    EXPECT_NE(reads[0].find(" len=80 "), std::string::npos) << reads[0];
    EXPECT_NE(reads[1].find(" len=112 "), std::string::npos) << reads[1];
    for (int mode : {3, 7}) {
        controller(mode);
        expectEnded(link({"configid=1"}, &r), r, "Unknown link configuration");
    }

    controller(2);
    // 257 and 65537 name no configuration, though their low bits are 1.
    for (const char* id : {"configid=3", "configid=257", "configid=65537"}) {
        SCOPED_TRACE(id);
        // c0 is a valid connector, which leaves the id as the only thing to refuse. Cut to 8 bits,
        // 257 would become 1; cut to 16 bits, so would 65537.
        expectEnded(link({"conname=c0", id}, &r), r, "Invalid config index");
    }

    controller(2, "", "\"faults\": [{\"opcode\": \"0x0C020000\", \"status\": 4}]");
    // A failed read ends with 255 and a fixed text, not with the firmware's 4; a failed change
    // request does pass its status on, as a later test shows.
    expectEnded(link({"configid=1"}, &r), r, "Failed to connect with Adapter");
}

TEST_F(SetLinkConfig, TheConnectorsChooseTheGroupAndTheChangeIsPending)
{
    RunResult r;
    controller(2);
    ordered_json doc = link({"conname=c1", "configid=2"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "System reboot required");
    // A single name fills both halves of the shown connector pair.
    EXPECT_EQ(rows(doc), ordered_json::array({linkRow(0, "c1'c1", 2, kReboot)}));
    auto changes = requests("0x0C030000");
    ASSERT_EQ(changes.size(), 1u);
    // Byte 0 is the group, 1 for c1, and byte 1 is the configuration, 2.
    EXPECT_EQ(mbox(changes[0]), "010200000000000000000000");
    // 0x74 (116) is the success that asks for a reboot, so the run still exits with 0.
    EXPECT_NE(changes[0].find("status=0x74"), std::string::npos);
    EXPECT_EQ(requests("0x0C010000").size(), 1u);
    EXPECT_TRUE(requests("0x01020200").empty());
    EXPECT_EQ(pending(), nlohmann::json::array({255, 2}));

    ordered_json shown = nlohmann::ordered_json::parse(run({"/c0", "show", "linkconfig", "J"}).out, nullptr, false);
    ASSERT_FALSE(shown.is_discarded());
    const ordered_json data = shown["Controllers"][0]["Response Data"];
    ASSERT_TRUE(data.contains("Pending Config")) << data.dump();
    // The pending list is [255, 2]. Group 0 gives no row, so the first row shown is configuration
    // 2 of group 1.
    EXPECT_EQ(data["Pending Config"].at(0)["ConfigID"], 2);

    // Two names are accepted when they lead to the same group. The run continues on the saved
    // state, so the change for group 1 stays and [255, 2] becomes [2, 2].
    doc = link({"conname=c0,c0", "configid=2"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({linkRow(0, "c0'c0", 2, kReboot)}));
    EXPECT_EQ(mbox(requests("0x0C030000").at(0)), "000200000000000000000000");
    EXPECT_EQ(pending(), nlohmann::json::array({2, 2}));

    // Text output.
    r = run({"/c0", "set", "linkconfig", "conname=c1", "configid=1"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text : {"Status = Success\n", "Description = System reboot required\n",
                             "\nController Properties :\n", "Ctrl Status  ConnName LinkCfgId Description",
                             "   0 Success c1'c1            1 Status ok and reboot is required to take effect \n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

TEST_F(SetLinkConfig, ConnectorsThatNameNoSingleGroupAreRefused)
{
    struct Case {
        std::vector<std::string> words;
        const char* shown;
        // Zero means the form of the name was refused before the lanes were read; one means the
        // refusal came after that read.
        size_t laneReads;
    };
    // c256 is listed because in a single byte it would wrap to 0 and pass for connector 0.
    const Case cases[] = {
        {{"conname=c0,c1", "configid=2"}, "c0'c1", 1}, // lanes of groups 0 and 1
        {{"conname=c5", "configid=2"}, "c5'c5", 1},    // on no lane
        {{"configid=2"}, "", 1},                       // a grouped controller needs names
        {{"conname=x1", "configid=2"}, "x1'x1", 0},    // not c and a number
        {{"conname=c1a", "configid=2"}, "c1a'c1a", 0},
        {{"conname=c256", "configid=2"}, "c256'c256", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        controller(2);
        RunResult r;
        ordered_json doc = link(c.words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(failures(doc), ordered_json::array({linkRow(-1, c.shown, 2, kBadConnector)}));
        EXPECT_EQ(requests("0x0C010000").size(), c.laneReads);
        EXPECT_TRUE(requests("0x0C030000").empty());
        EXPECT_EQ(pending(), nlohmann::json::array());
    }
    // A malformed name is refused on an ungrouped controller too.
    controller(1);
    RunResult r;
    ordered_json doc = link({"conname=x1", "configid=1"}, &r);
    EXPECT_EQ(failures(doc), ordered_json::array({linkRow(-1, "x1'x1", 1, kBadConnector)}));
    EXPECT_TRUE(requests("0x0C030000").empty());
}

TEST_F(SetLinkConfig, TheLaneCountIsBoundedByTheRecord)
{
    // The controller counts 30 lanes; its record holds 24, lanes 16 on of connector 2.
    std::string lanes;
    for (int i = 0; i < 30; ++i)
        lanes += std::string(i ? ", " : "") + "\"" +
                 hexRecord(16, {{11, static_cast<std::uint8_t>(i < 8 ? 0 : i < 16 ? 1 : 2)}}) + "\"";
    machine(capable("\"adpOp5Pcie\": 1", "\"lanes\": [" + lanes + "], " + offering(2)));
    RunResult r;
    ordered_json doc = link({"conname=c2", "configid=1"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({linkRow(0, "c2'c2", 1, kReboot)}));
    // c2 is first found at lane 16, inside the 24 lanes the record holds, and gives group 2. The
    // count of 30 must not lead the search past the record's end.
    EXPECT_EQ(mbox(requests("0x0C030000").at(0)), "020100000000000000000000");
}

TEST_F(SetLinkConfig, AnUngroupedControllerTakesTheChangeWithoutAGroup)
{
    RunResult r;
    controller(1);
    ordered_json doc = link({"conname=c0,c1", "configid=1"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc), ordered_json::array({linkRow(0, "c0'c1", 1, kReboot)}));
    // A group byte of ff stands for no group. With none to choose, c0,c1 is accepted here, though
    // a grouped controller refuses the same pair.
    EXPECT_EQ(mbox(requests("0x0C030000").at(0)), "ff0100000000000000000000");
    EXPECT_EQ(pending(), nlohmann::json::array({1}));

    doc = link({"configid=2"}, &r);
    EXPECT_EQ(rows(doc), ordered_json::array({linkRow(0, "", 2, kReboot)}));

    // A change in force at once shows no row.
    controller(1, ", \"rebootRequired\": false");
    doc = link({"configid=2"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    // The change request was sent all the same, as the count below shows; a missing row does not
    // mean a missing change.
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    EXPECT_FALSE(doc.contains("Response Data"));
    EXPECT_EQ(requests("0x0C030000").size(), 1u);

    // A refused change carries the firmware's status and text.
    controller(1, "", "\"faults\": [{\"opcode\": \"0x0C030000\", \"status\": 4}]");
    doc = link({"configid=2"}, &r);
    // The firmware's 4 appears both as the exit status and as the row's ErrCd.
    EXPECT_EQ(r.exitStatus, 4);
    EXPECT_EQ(failures(doc), ordered_json::array({linkRow(4, "", 2, "check the configuration and retry")}));
}

TEST_F(SetLinkConfig, OtherPropertiesOfTheCommandStand)
{
    using P = test::PropSetRun;
    RunResult r;
    controller(1);
    // 101 is one above the range. Its refusal sets the exit status to 255 but stops neither the
    // other property nor the link change.
    ordered_json doc = setJson({"rebuildrate=101", "ncq=off", "linkconfig", "configid=2"}, &r);
    // The earlier refusal stands beside the change; the property is written.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(failures(doc),
              ordered_json::array({P::failRow("Rebuildrate", "Valid range for Rebuild rate is from 0 to 100", -1)}));
    // The property's row comes before the link row, and the two kinds share one table although
    // their keys differ.
    EXPECT_EQ(rows(doc), ordered_json::array({P::okRow("NCQ", "OFF"), linkRow(0, "", 2, kReboot)}));
    EXPECT_EQ(requests("0x01020200").size(), 1u);
    // NCQ is stored inverted: off sets bit 0x10 of byte 32, which capable() starts at zero.
    EXPECT_EQ(properties().at(32) & 0x10, 0x10);
    EXPECT_EQ(pending(), nlohmann::json::array({2}));
}

} // namespace
} // namespace quovarn

#endif
