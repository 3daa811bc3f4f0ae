// /cN/eX show all: the "Information", "Inquiry Data" and "EnclSasAddress"
// sections of each kind of enclosure, with the table row under them.

#include "tests/commands_enclosure/EnclMachine.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Json;
using test::RunResult;

// Shows one enclosure at a time with all its details and compares each section with literal JSON.
// A test takes the base description from enclosure, adds members, stores it in ctrl and calls
// showAll. The store makes a copy, so later changes to the local object need another assignment.
// The JSON type keeps insertion order and compares by it, so the order of the rows is checked
// along with their values.
const char* const kPsoc = "33B96B380100000001020304050607F9"; // signature, version 1.0, digits 1-7, -7

class EnclProperties : public test::EnclMachine {
protected:
    // The connector name C0 and the four PHYs on connector index 0 together give the text "C0 x4"
    // that the first test expects.
    EnclProperties()
    {
        ctrl["connectors"] = {{{"name", "C0"}, {"location", 3}}};
        ctrl["phys"] = test::widePort(4, "0x500605b000e00000");
    }
    // The SES type list starts out empty; tests that depend on power supplies, slots or connector
    // descriptors fill it themselves.
    Json enclosure(int id, int type, int subtype)
    {
        return Json{{"deviceId", id},
                    {"slots", 4},
                    {"type", type},
                    {"subtype", subtype},
                    {"connector", 0},
                    {"position", 2},
                    {"serial", "QVB00252"},
                    {"sasAddress", "0x500605b000e0003e"},
                    {"ses", {{"logicalId", "0x500605b000e000ff"}, {"types", Json::array()}}}};
    }
    // The section name ends in a blank, which has to be part of the key. The section is returned
    // by value, since the parsed document is a temporary that ends with this call.
    Json showAll(const std::string& id)
    {
        RunResult r = runCmd({"/c0/e" + id, "show", "all", "J"});
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        return document(r)["Response Data"]["Enclosure /c0/e" + id + " "];
    }
};

TEST_F(EnclProperties, SesEnclosureInTextAndJson)
{
    Json e = enclosure(252, 2, 0);
    e["psocBlock"] = kPsoc;
    // SES element type 2 is a power supply, and its count of 1 comes back as PS in the properties
    // row.
    e["ses"]["types"] = {{{"type", 2}, {"count", 1}}};
    ctrl["enclosures"] = Json::array({e});
    const Json s = showAll("252");
    EXPECT_EQ(keys(s), (std::vector<std::string>{"Information", "Inquiry Data", "EnclSasAddress", "Properties"}));
    EXPECT_EQ(s["Information"], Json::parse(R"({"Device ID": 252, "Position": "2", "Connector Name": "C0 x4",
        "Enclosure Type": "SES", "Status": "OK", "FRU Part Number": "N/A", "Enclosure Serial Number": "QVB00252",
        "Enclosure Zoning Mode": "N/A", "Partner Device ID": "Unavailable", "Device Type": "Enclosure",
        "EnclLogicalID": "0x500605B000E000FF", "PSOC Version": "12345.67.-7"})"));
    EXPECT_EQ(s["Inquiry Data"], Json::parse(R"({"Vendor Identification": "QVNSIM",
        "Product Identification": "SimBay 8", "Product Revision Level": "0100"})"));
    EXPECT_EQ(s["EnclSasAddress"], Json::parse(R"([{"Index": 0, "SAS address": "0x500605B000E0003E"}])"));
    ASSERT_EQ(s["Properties"].size(), 1u);
    EXPECT_EQ(s["Properties"][0]["PS"], 1);

    // The two blanks before the colon are the one that ends the section name and the one that the
    // heading adds, as in "Information :".
    RunResult r = runCmd({"/c0/e252", "show", "all"});
    EXPECT_NE(r.out.find("Enclosure /c0/e252  :\n===================\n\nInformation :\n===========\n"
                         "Device ID = 252\nPosition = 2\nConnector Name = C0 x4\nEnclosure Type = SES\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("EID=Enclosure Device ID | PD=Physical drive count"), std::string::npos);
}

TEST_F(EnclProperties, UbmBackplaneNamesItsPortsFromTheConnectorDescriptors)
{
    Json e = enclosure(80, 2, 9);
    e["boxNumber"] = 3;
    e["inquiryName"] = "UBM Plane";
    // The first and third connector descriptors are equal, and the expected port text names that
    // connector once: "SlimSAS 0-3 & SlimSAS 4-7".
    e["ses"]["types"] = {{{"type", 23}, {"count", 4}},
                         {{"type", 25},
                          {"count", 3},
                          {"descriptors", {"SlimSAS 0-3", "SlimSAS 4-7", "SlimSAS 0-3"}}}};
    ctrl["enclosures"] = Json::array({e});
    const Json s = showAll("80");
    // Compared with the plain SES enclosure, this kind has box, location and backplane rows, but
    // no connector name, enclosure type, part number or zoning mode.
    EXPECT_EQ(s["Information"], Json::parse(R"({"Device ID": 80, "Position": "2",
        "Port Number": "SlimSAS 0-3 & SlimSAS 4-7", "Box": 3, "Location": "EXTERNAL",
        "UBM Backplane": "Direct UBM Basic Backplane", "Status": "OK", "Enclosure Serial Number": "QVB00252",
        "Partner Device ID": "Unavailable", "Device Type": "Enclosure", "EnclLogicalID": "0x500605B000E000FF"})"));
    EXPECT_EQ(s["Inquiry Data"], Json::parse(R"({"Name": "UBM Plane"})"));
    EXPECT_EQ(keys(s["Properties"][0]).back(), "Port#"); // no inquiry texts in the row
    // The connector descriptors of page 07h after the slots' (16 + 4 x 4).
    EXPECT_FALSE(traceWith("cdb=1c0107080000").empty());
}

TEST_F(EnclProperties, DirectBackplaneShowsItsPortOnly)
{
    Json e = enclosure(81, 2, 14);
    e["ses"]["types"] = {{{"type", 23}, {"count", 2}}, {{"type", 25}, {"count", 1}, {"descriptors", {"Port 2"}}}};
    // The version block is supplied although no version is expected. As the whole section is
    // compared, this proves that the row is left out for this kind, just like the position and
    // serial number.
    e["psocBlock"] = kPsoc;
    ctrl["enclosures"] = Json::array({e});
    const Json s = showAll("81");
    EXPECT_EQ(s["Information"], Json::parse(R"({"Device ID": 81, "Port Number": "Port 2", "Enclosure Type": "SES",
        "Status": "OK", "Device Type": "Enclosure"})"));
}

TEST_F(EnclProperties, EnumerationConnectorPartnerAndPaths)
{
    // No enumeration support: both texts unavailable, every other row still there.
    ctrl["info"]["adpOpEnclEnumeration"] = 0;
    ctrl["info"]["adpOpMultipath"] = 1;
    Json e = enclosure(252, 2, 0);
    e["partner"] = 253;
    // A path count of 3 goes with two address rows and 0 with no address section at all; the first
    // test leaves the member out and gets one row.
    e["pathCount"] = 3;
    e["sasAddress1"] = "0x500605b000e1003e";
    e["psocBlock"] = "33B96B380101000001020304050607F9"; // minor version 1: not shown
    ctrl["enclosures"] = Json::array({e});
    Json s = showAll("252");
    EXPECT_EQ(s["Information"]["Position"], "Unavailable");
    EXPECT_EQ(s["Information"]["Connector Name"], "Unavailable");
    // An existing partner is shown as a number, whereas a missing one gives the text
    // "Unavailable".
    EXPECT_EQ(s["Information"]["Partner Device ID"], 253);
    EXPECT_FALSE(s["Information"].contains("PSOC Version"));
    EXPECT_EQ(s["EnclSasAddress"], Json::parse(R"([{"Index": 0, "SAS address": "0x500605B000E0003E"},
        {"Index": 1, "SAS address": "0x500605B000E1003E"}])"));

    // An SGPIO backplane without a connector.
    ctrl["info"]["adpOpEnclEnumeration"] = 1;
    // Building the description anew drops the partner, the second address and the version block of
    // the first half; the multipath setting in ctrl stays.
    e = enclosure(9, 3, 0);
    e["connector"] = 255;
    e["pathCount"] = 0;
    ctrl["enclosures"] = Json::array({e});
    s = showAll("9");
    EXPECT_EQ(s["Information"]["Connector Name"], "N/A");
    EXPECT_EQ(s["Information"]["Enclosure Type"], "SGPIO");
    EXPECT_EQ(s["Information"]["Device Type"], "Backplane");
    EXPECT_FALSE(s.contains("EnclSasAddress"));
    // The missing connector is shown as "-" in the table row but as "N/A" in the information
    // section.
    EXPECT_EQ(s["Properties"][0]["Port#"], "-");
    // Nothing but the OEM value changes, and the same SGPIO device is then called Enclosure
    // instead of Backplane.
    ctrl["oem"] = 3;
    s = showAll("9");
    EXPECT_EQ(s["Information"]["Device Type"], "Enclosure");
}

} // namespace
} // namespace quovarn

#endif
