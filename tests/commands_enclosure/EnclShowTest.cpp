// /cN/eX show and /cN/eall show: the enclosure table rows with their port
// texts for each kind of enclosure, the legends of both vocabularies, the
// failure row of an unknown enclosure, the empty controller, and the
// enclosure list of /cN show.

#include "tests/commands_enclosure/EnclMachine.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Json;
using test::RunResult;

// Both lines are searched for as one string, so a changed blank or line end makes the match fail.
// This is the legend the tests expect while they leave ctrl's oem alone.
const char* const kListLegend = "EID=Enclosure Device ID | PD=Physical drive count | PS=Power Supply count\n"
                                "TSs=Temperature sensor count | Alms=Alarm count | SIM=SIM Count | ProdID=Product ID\n";
// The legend once oem is 3. Its uneven blanks, none before the bar after the PS entry and two
// before Alms, belong to the expected text and must not be tidied.
const char* const kOemListLegend = "Slot=Bay Count | SlotBP=Bays On Port | EID=Enclosure Device ID\n"
                                   "PD=Drive Count | PS=Power Supply Count| SIM=SIM Count\n"
                                   "TSs=Temperature Sensor Count |  Alms=Alarm Count | ProdID=Product ID\n";

// An SES enclosure with 2 power supplies, 3 fans, a sensor, an alarm and a SIM.
Json sesEnclosure(int id, const std::string& sas)
{
    // Counts alone are enough for the table row, so no element bytes are given. Types 2, 3, 4, 6
    // and 7 come out as PS 2, Fans 3, TSs 1, Alms 1 and SIM 1.
    return Json{{"deviceId", id},
                {"index", 1},
                {"slots", 12},
                {"product", "SimBay 12"},
                {"type", 2},
                {"subtype", 0},
                {"connector", 0},
                {"sasAddress", sas},
                {"ses",
                 {{"types",
                   {{{"type", 23}, {"count", 12}},
                    {{"type", 2}, {"count", 2}},
                    {{"type", 3}, {"count", 3}},
                    {{"type", 4}, {"count", 1}},
                    {{"type", 6}, {"count", 1}},
                    {{"type", 7}, {"count", 1}}}}}}};
}

// Each test shapes ctrl first and then runs commands. A later change to ctrl shows in the next
// runCmd, which lets one test compare several controller states.
class EnclShow : public test::EnclMachine {
protected:
    // A 16-PHY controller: PHYs 0-7 a wide port (connectors C0 and C1) to an expander.
    void sixteenPhys()
    {
        // With this at 0 the port text of an SES enclosure is Internal, and the connector names
        // would not appear in the rows.
        ctrl["info"]["adpOpMoreThan8Phys"] = 1;
        ctrl["connectors"] = {{{"name", "C0"}, {"location", 2}}, {{"name", "C1"}, {"location", 2}}};
        Json phys = test::widePort(8, "0x500605b000e00000");
        // These eight PHYs have a zero address and connector 255 and must not add to the width:
        // the expected port text ends in x8, not x16.
        for (int i = 8; i < 16; ++i)
            phys.push_back({{"sasAddress", "0x0"}, {"connector", 255}});
        ctrl["phys"] = phys;
    }
    // Runs the command in its J form and returns just the table rows. The arguments come by value,
    // so the added J does not reach the caller's list. A wrong exit status is recorded without
    // stopping the test, so a caller that indexes the rows checks their number first.
    Json properties(std::vector<std::string> args)
    {
        args.push_back("J");
        RunResult r = runCmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        return document(r)["Response Data"]["Properties"];
    }
};

TEST_F(EnclShow, TableRowOfAnSesEnclosureInTextAndJson)
{
    sixteenPhys();
    ctrl["enclosures"].push_back(sesEnclosure(252, "0x500605b000e0003e"));
    // PD counts the drives that name enclosure 252, not its slots: two drives give PD 2 beside
    // Slots 12.
    ctrl["drives"] = {test::enclDrive(0, 252, 0, "0x500605b000d00000"), test::enclDrive(1, 252, 1, "0x500605b000d00001")};

    RunResult r = runCmd({"/c0/e252", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    // An exact key list: the J form carries the table alone, while the text form also prints the
    // legend.
    EXPECT_EQ(keys(doc["Response Data"]), (std::vector<std::string>{"Properties"}));
    EXPECT_EQ(doc["Response Data"]["Properties"], Json::parse(R"([{"EID": 252, "State": "OK", "Slots": 12, "PD": 2,
        "PS": 2, "Fans": 3, "TSs": 1, "Alms": 1, "SIM": 1, "Port#": "C0 & C1 x8", "ProdID": "SimBay 12",
        "VendorSpecific": " "}])"));

    r = runCmd({"/c0/e252", "show"});
    ASSERT_EQ(r.exitStatus, 0);
    // One unbroken string from the status lines to the legend holds the blank lines, rules and
    // column widths together. The blanks after SimBay 12 in the row are the VendorSpecific column.
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n\n\nProperties :\n==========\n\n"
                         "----------------------------------------------------------------------------\n"
                         "EID State Slots PD PS Fans TSs Alms SIM Port#      ProdID    VendorSpecific \n"
                         "----------------------------------------------------------------------------\n"
                         "252 OK       12  2  2    3   1    1   1 C0 & C1 x8 SimBay 12                \n"
                         "----------------------------------------------------------------------------\n\n" +
                         std::string(kListLegend)),
              std::string::npos)
        << r.out;
}

TEST_F(EnclShow, EachCountColumnTakesItsOwnElementType)
{
    // A different count for every element type, so that no column can be
    // filled from another's field unnoticed.
    sixteenPhys();
    Json e = sesEnclosure(252, "0x500605b000e0003e");
    e["slots"] = 9;
    e["ses"]["types"] = Json::parse(R"([{"type": 23, "count": 9}, {"type": 2, "count": 2}, {"type": 3, "count": 3},
                                        {"type": 4, "count": 4}, {"type": 6, "count": 5}, {"type": 7, "count": 6}])");
    // Json::array keeps a list of one enclosure an array, instead of leaving that to how a single
    // braced value is read.
    ctrl["enclosures"] = Json::array({e});
    // One drive gives PD 1, which no other count in the row shares, so the drive count is told
    // apart as well.
    ctrl["drives"] = Json::array({test::enclDrive(0, 252, 0, "0x500605b000d00000")});
    const Json row = Json::parse(R"({"EID": 252, "State": "OK", "Slots": 9, "PD": 1, "PS": 2, "Fans": 3, "TSs": 4,
        "Alms": 5, "SIM": 6, "Port#": "C0 & C1 x8", "ProdID": "SimBay 12", "VendorSpecific": " "})");
    // The widths are those of the row with 12 slots: the single digit 9 is set to the right, with
    // one more blank before it.
    const std::string line = "252 OK        9  1  2    3   4    5   6 C0 & C1 x8 SimBay 12                \n";

    EXPECT_EQ(properties({"/c0/e252", "show"}), Json::array({row}));
    RunResult r = runCmd({"/c0/e252", "show"});
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;

    // The controller summary must show the same row as the enclosure command, so both are held
    // against the one row and the one line.
    r = runCmd({"/c0", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Enclosure LIST"], Json::array({row}));
    r = runCmd({"/c0", "show"});
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

TEST_F(EnclShow, PortTextFollowsTheKindOfEnclosure)
{
    // The cases that expect Internal are those that set adpOpMoreThan8Phys to 0. The carrier, type
    // 4 with subtype 1, stays Internal even with a partner and the multipath bit, while the SES
    // enclosure with both reads Multipath.
    const struct {
        const char* what;
        Json info;      // controller-information members
        Json enclosure; // members over an SES enclosure
        const char* port;
    } cases[] = {
        {"8 PHYs or fewer", {{"adpOpEnclEnumeration", 1}, {"adpOpMoreThan8Phys", 0}}, Json::object(), "Internal"},
        {"no enumeration", {{"adpOpEnclEnumeration", 0}}, Json::object(), "Unavailable"},
        {"SGPIO without connector", {{"adpOpEnclEnumeration", 1}}, {{"type", 3}, {"connector", 255}}, "-"},
        {"multipath", {{"adpOpEnclEnumeration", 1}, {"adpOpMultipath", 1}}, {{"partner", 253}}, "Multipath"},
        {"carrier never multipath",
         {{"adpOpEnclEnumeration", 1}, {"adpOpMultipath", 1}, {"adpOpMoreThan8Phys", 0}},
         {{"type", 4}, {"subtype", 1}, {"partner", 253}},
         "Internal"},
        {"more than 8 PHYs: port bits", {{"adpOpEnclEnumeration", 1}}, {{"portBitmap", 0x10}}, "C0 x1"},
        {"more than 16 PHYs: port byte",
         {{"adpOpEnclEnumeration", 1}, {"adpOp3MoreThan16Phys", 1}},
         {{"port0", 1}},
         "C1 x2"},
    };
    for (const auto& c : cases) {
        // Replacing info as a whole drops the bits of the previous case, so each case runs with
        // just the members it lists.
        ctrl["info"] = c.info;
        ctrl["connectors"] = {{{"name", "C0"}}, {{"name", "C1"}}};
        // One PHY on port 0 and two on port 1 let the width tell which port was picked: portBitmap
        // 0x10 must give C0 x1, and port0 = 1 must give C1 x2.
        ctrl["phys"] = {{{"sasAddress", "0x500605b000e00000"}, {"connector", 0}, {"port", 0}, {"portValid", true}},
                        {{"sasAddress", "0x500605b000e00000"}, {"connector", 1}, {"port", 1}, {"portValid", true}},
                        {{"sasAddress", "0x500605b000e00000"}, {"connector", 1}, {"port", 1}, {"portValid", true}}};
        Json e = sesEnclosure(252, "0x500605b000e0003e");
        // Members the base enclosure already has, such as type and connector, are overwritten;
        // partner, portBitmap and port0 are added.
        for (auto it = c.enclosure.begin(); it != c.enclosure.end(); ++it)
            e[it.key()] = it.value();
        ctrl["enclosures"] = Json::array({e});
        Json rows = properties({"/c0/e252", "show"});
        // A wrong row count leaves the whole test and skips the remaining cases, since rows[0]
        // could not be read. A wrong port text lets the loop go on.
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0]["Port#"], c.port) << c.what;
    }
}

TEST_F(EnclShow, CarrierRowShowsBaysAndNoInquiryTexts)
{
    // For a carrier, Slots comes from bayCount and SlotBP from slots, here 4 and 8. The two differ
    // so that a mix-up fails.
    ctrl["enclosures"] = {{{"deviceId", 70},
                           {"slots", 8},
                           {"type", 4},
                           {"subtype", 1},
                           {"bayCount", 4},
                           {"sasAddress", "0x500605b000e00046"}}};
    Json rows = properties({"/c0/e70", "show"});
    ASSERT_EQ(rows.size(), 1u);
    // SlotBP must come right after Slots, and ProdID and VendorSpecific must be absent, not blank.
    EXPECT_EQ(keys(rows[0]), (std::vector<std::string>{"EID", "State", "Slots", "SlotBP", "PD", "PS", "Fans", "TSs",
                                                       "Alms", "SIM", "Port#"}));
    EXPECT_EQ(rows[0]["Slots"], 4);
    EXPECT_EQ(rows[0]["SlotBP"], 8);
}

TEST_F(EnclShow, AllEnclosuresListedOnceWithTheLegendOfEitherVocabulary)
{
    // 252 is put before 8 to show that the rows keep the controller's order and are not sorted by
    // id.
    ctrl["enclosures"] = {sesEnclosure(252, "0x500605b000e0003e"), sesEnclosure(8, "0x500605b000e0003f")};
    ctrl["enclosures"][1]["fault"] = 1;
    Json rows = properties({"/c0/eall", "show"});
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0]["EID"], 252);
    EXPECT_EQ(rows[1]["EID"], 8);
    EXPECT_EQ(rows[1]["State"], "Fault");

    RunResult r = runCmd({"/c0/eall", "show"});
    EXPECT_NE(r.out.find(kListLegend), std::string::npos) << r.out;
    ctrl["oem"] = 3;
    r = runCmd({"/c0/eall", "show"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find(kOemListLegend), std::string::npos) << r.out;
}

TEST_F(EnclShow, UnknownEnclosureIsAFailureRowWithExitStatusZero)
{
    ctrl["enclosures"] = Json::array({sesEnclosure(252, "0x500605b000e0003e")});
    // The failure shows in the status and the detail row but not in the exit status, so a caller
    // has to read the output to notice it.
    RunResult r = runCmd({"/c0/e9", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "None");
    EXPECT_EQ(status["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "EID": 9, "Status": "Failed", "ErrCd": 255, "ErrMsg": "Enclosure not found"}])"));
    EXPECT_FALSE(document(r).contains("Response Data"));

    // A known and an unknown one: the row of the one, the failure of the other.
    r = runCmd({"/c0/e9,252", "show"});
    EXPECT_EQ(r.exitStatus, 0);
    // One missing enclosure turns the overall status to Failure although the row of 252 is still
    // printed.
    EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("   0   9 Failed   255 Enclosure not found \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n252 OK "), std::string::npos) << r.out;
}

TEST_F(EnclShow, NoEnclosureAtAll)
{
    // Nothing is added to ctrl, so the test relies on the fixture starting without enclosures.
    // Asking for all of none is a success, unlike asking for an id that does not exist.
    RunResult r = runCmd({"/c0/eall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "No Enclosure Found!");
    EXPECT_FALSE(doc.contains("Response Data"));
    r = runCmd({"/c0/eall", "show"});
    EXPECT_NE(r.out.find("Status = Success\nDescription = No Enclosure Found!\n"), std::string::npos) << r.out;
}

TEST_F(EnclShow, ControllerSummaryListsTheEnclosures)
{
    ctrl["enclosures"] = Json::array({sesEnclosure(252, "0x500605b000e0003e")});
    RunResult r = runCmd({"/c0", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json data = document(r)["Response Data"];
    EXPECT_EQ(data["Enclosures"], 1);
    EXPECT_EQ(data["Enclosure LIST"].size(), 1u);
    EXPECT_EQ(data["Enclosure LIST"][0]["EID"], 252);
    EXPECT_EQ(keys(data).back(), "Enclosure LIST");

    r = runCmd({"/c0", "show"});
    EXPECT_NE(r.out.find("Enclosures = 1\n\nEnclosure LIST :\n==============\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kListLegend), std::string::npos) << r.out;

    // No enclosure: none of the three.
    ctrl["enclosures"] = Json::array();
    r = runCmd({"/c0", "show", "J"});
    data = document(r)["Response Data"];
    // The keys are left out, not set to 0 or to an empty array.
    EXPECT_FALSE(data.contains("Enclosures"));
    EXPECT_FALSE(data.contains("Enclosure LIST"));
    r = runCmd({"/c0", "show"});
    EXPECT_EQ(r.out.find("EID=Enclosure Device ID | PD="), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif
