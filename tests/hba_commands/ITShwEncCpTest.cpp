// /cN/eE show [all] and /cN/eall show on the bundled IT HBA through the real
// binary: the enclosure table and legend, the not-found row, the detailed
// block with the board microcontroller version, and the refused forms; eall
// on an HBA without enclosures, and enclosure numbers above 255.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace itshwenccp_test {

// The one row the bundled enclosure must give in the plain listing, in a listing with a missing
// neighbour and in show all. It is compared after parsing, so its spacing is free, but types
// count: EID is the number 0, not the text "0".
const char* const kRow = R"J({"EID": 0, "State": "OK", "Slots": 12, "PD": 7, "PS": 2, "Fans": 3, "TSs": 2,
    "Alms": 1, "SIM": 1, "ProdID": "SimBay 12 SEP", "VendorSpecific": "SIM00E0F0FE"})J";

// Each test runs the binary on the bundled machine or on a changed copy, then reads either the
// text output or the parsed J document. The helpers find the device to change and build the
// expected failure rows.
class HbaEnclosureShow : public BundledRun {
protected:
    // The SEP of the bundled IT HBA's enclosure.
    static Json& sep(Json& machine)
    {
        // The loop takes references so that a change made through the result lands in the caller's
        // machine, which therefore has to outlive it.
        for (Json& d : hba(machine, 2)["sasDevices"])
            if (d["sasAddress"] == "0x5fffff3000e0f0fe")
                return d;
        // Without this a renamed SEP in the bundled machine would leave a test with nothing to
        // edit; the exception ends that test with a plain reason.
        throw std::runtime_error("no SEP");
    }
    // The block is looked up by its exact key, and the space at the end of the default name
    // belongs to that key.
    Json blockOf(const test::RunResult& r, const char* name = "Enclosure /c2/e0 ")
    {
        return document(r)["Response Data"][name];
    }
    // The "Detailed Status" of one enclosure that is not found (-1 written
    // as 255).
    static Json notFound(int ctrl, int eid, const char* message)
    {
        // The message is a parameter because two spellings are expected: a named enclosure that is
        // missing gives two spaces after "Enclosure", eall with no enclosure at all gives one.
        return Json::array(
            {Json{{"Ctrl", ctrl}, {"EID", eid}, {"Status", "Failed"}, {"ErrCd", 255}, {"ErrMsg", message}}});
    }
};

TEST_F(HbaEnclosureShow, AllEnclosuresGiveOneRowEachAndTheLegend)
{
    const test::RunResult text = run({"/c2/eall", "show"});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Description = None\n"), std::string::npos);
    // Column widths follow the longer of heading and value. ProdID is 13 wide because of "SimBay
    // 12 SEP", while VendorSpecific is 14 wide because of its heading, so the 11 characters of
    // SIM00E0F0FE get three blanks of padding and one separator.
    EXPECT_NE(text.out.find("EID State Slots PD PS Fans TSs Alms SIM ProdID        VendorSpecific \n"
                            "---------------------------------------------------------------------\n"
                            "  0 OK       12  7  2    3   2    1   1 SimBay 12 SEP SIM00E0F0FE    \n"),
              std::string::npos)
        << text.out;
    // The legend is matched byte for byte, including its uneven separators and the "=" after
    // ProdID.
    EXPECT_NE(text.out.find("\nEID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count\n"
                            "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count| ProdID=Product ID \n"),
              std::string::npos);
    const test::RunResult j = run({"/c2/eall", "show", "J"});
    EXPECT_EQ(j.exitStatus, 0);
    // Comparing with a whole array of one element also proves that no second enclosure is listed.
    EXPECT_EQ(document(j)["Response Data"]["Properties"], Json::array({Json::parse(kRow)}));
}

TEST_F(HbaEnclosureShow, AMissingNamedEnclosureAddsItsRowAndFails)
{
    // One number of the list exists and one does not, so a partial result is tested: the exit
    // status reports the failure while the found enclosure is still shown.
    const test::RunResult r = run({"/c2/e0,99", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    // The reason stands in the detailed row; the description of the whole command stays "None".
    EXPECT_EQ(doc["Command Status"]["Description"], "None");
    // -1 is written as 255.
    EXPECT_EQ(doc["Command Status"]["Detailed Status"],
              Json::parse(R"J([{"Ctrl": 2, "EID": 99, "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "Enclosure  not found"}])J"));
    EXPECT_EQ(doc["Response Data"]["Properties"], Json::array({Json::parse(kRow)}));
}

TEST_F(HbaEnclosureShow, ShowAllGivesTheDetailedBlock)
{
    const test::RunResult r = run({"/c2/e0", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    const Json block = blockOf(r);
    // Vectors compare element by element, so this fixes the order of the sections as well as their
    // names.
    EXPECT_EQ(keysOf(block), (std::vector<std::string>{"Information", "Inquiry Data", "EnclSasAddress", "Properties"}));
    // EnclLogicalID ends in FD and the SAS address below ends in FE, so a mix-up of the two
    // identifiers would fail here.
    EXPECT_EQ(block["Information"], Json::parse(R"J({"Device ID": 0, "Position": "1", "Enclosure Type": "SES",
        "Status": "OK", "FRU Part Number": "N/A", "Enclosure Serial Number": "SIM00E0F0FE", "ESM Serial Number": "N/A",
        "Enclosure Zoning Mode": "N/A", "Partner Device ID": "Unavailable", "Device Type": "Enclosure",
        "PSOC Version": "12005.03.12", "EnclLogicalID": "0x5FFFFF3000E0F0FD"})J"));
    EXPECT_EQ(block["Inquiry Data"], Json::parse(R"J({"Vendor Identification": "QVNSIM",
        "Product Identification": "SimBay 12 SEP", "Product Revision Level": "0100"})J"));
    EXPECT_EQ(block["EnclSasAddress"], Json::parse(R"J([{"Index": 0, "SAS address": "0x5FFFFF3000E0F0FE"}])J"));
    EXPECT_EQ(block["Properties"], Json::array({Json::parse(kRow)}));
    // The version comes from a single command to the SEP. Its CDB begins with 3c, SCSI READ
    // BUFFER, and asks for 0x10 bytes, the 16 bytes of a full block in the next test.
    EXPECT_EQ(traced({"cdb=3c01050000000000100", "handle=0x0012"}).size(), 1u);
}

TEST_F(HbaEnclosureShow, TheVersionNeedsTheSignatureStructureOneZeroAndAConnector)
{
    // The first case is the good one and each later case spoils a single condition of it. In the
    // good block the last two bytes, 03 and 0c, match the ".03.12" that ends the version, 0c being
    // 12 in decimal; the 14-byte block lacks exactly those two.
    const struct {
        const char* block;
        bool connector;
        const char* version; // "" none
        const char* deviceType;
    } cases[] = {
        {"33b96b3801000000010200000500030c", true, "12005.03.12", "Enclosure"},
        {"33b96b3801010000010200000500030c", true, "", "Enclosure"},   // structure version 1.1
        {"33b96b3901000000010200000500030c", true, "", "Enclosure"},   // no signature
        {"33b96b3801000000010200000500", true, "", "Enclosure"},       // 14 bytes received
        {"33b96b3801000000010200000500030c", false, "", "Backplane"}, // not cabled to a connector
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        Json machine = bundledMachine();
        // A reference into this pass's machine, so the edits below have to come before run is
        // given the machine. A fresh copy per case keeps an erased connector from reaching the
        // next one.
        Json& d = sep(machine);
        d["drive"]["boardVersion"] = c.block;
        // Removing the connector data changes two things at once: the version disappears although
        // the block is good, and the device type becomes Backplane.
        if (!c.connector)
            d.erase("fields");
        const Json info = blockOf(run({"/c2/e0", "show", "all", "J"}, machine))["Information"];
        EXPECT_EQ(info["Device Type"], c.deviceType);
        if (*c.version != 0) {
            // The default "" turns a missing version into an ordinary mismatch instead of an
            // exception.
            EXPECT_EQ(info.value("PSOC Version", ""), c.version);
        } else {
            // The key itself must be absent; an empty version text would not do.
            EXPECT_FALSE(info.contains("PSOC Version"));
        }
        // The logical ID closes the section with or without a version before it.
        EXPECT_EQ(keysOf(info).back(), "EnclLogicalID");
    }
}

TEST_F(HbaEnclosureShow, TheIr3HbaShowsTheChassisSlotOfItsEnclosure)
{
    // The change is made before the run because the chassis slot is read from the enclosure's own
    // data: the flag marks it valid and the number is what gets shown.
    Json machine = bundledMachine();
    Json& enclosure = hba(machine, 3)["enclosures"][0];
    enclosure["flags"] = "0x0021"; // chassis slot valid
    enclosure["chassisSlot"] = 7;
    const test::RunResult r = run({"/c3/eall", "show", "all", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0);
    const Json info = blockOf(r, "Enclosure /c3/e0 ")["Information"];
    // The slot stands second, right after Device ID. The list has neither Position nor PSOC
    // Version, unlike the block of /c2/e0.
    EXPECT_EQ(keysOf(info), (std::vector<std::string>{"Device ID", "Chassis slot ID", "Enclosure Type", "Status",
                                                      "FRU Part Number", "Enclosure Serial Number",
                                                      "ESM Serial Number", "Enclosure Zoning Mode",
                                                      "Partner Device ID", "Device Type", "EnclLogicalID"}));
    // The slot is set as the number 7 and shown as text.
    EXPECT_EQ(info["Chassis slot ID"], "7");
    EXPECT_EQ(info["Device Type"], "Backplane");
    EXPECT_EQ(info["EnclLogicalID"], "0x5FFFFF1000F10000");
}

TEST_F(HbaEnclosureShow, StatusAndPhyErrorCountersAreRefused)
{
    // Naming the type of the first element lets the loop deduce its list, and the other two then
    // convert to it.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"/c2/e0", "show", "status"}, {"/c2/e0", "show", "status", "extended"},
          {"/c2/e0", "show", "phyerrorcounters"}}) {
        // Elements of an initializer list are const, so J is added to a copy.
        std::vector<std::string> args = words;
        args.push_back("J");
        const test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported command") << words.back();
        // Accepts a document without response data as well as one whose response data holds no
        // enclosure table.
        EXPECT_FALSE(document(r).contains("Response Data") &&
                     document(r)["Response Data"].contains("Properties"));
    }
}

// An IT HBA (the only controller, /c0) with one disk on PHY 0 in its own
// unmanaged enclosure: the library lists the disk without an enclosure and
// no enclosure at all.
Json withoutEnclosures()
{
    // The entries are tied together by value: the PHY's attached address is the disk's SAS
    // address, and the disk's enclosure 1 is the handle of the enclosure. Change both sides of a
    // pair together, or the disk is no longer where the test expects it.
    return Json::parse(R"J({"controllers": [], "mpt3sas": {"loaded": true}, "hbas": [{"flavour": "IT", "ioc": 0,
        "hostNo": 2, "pci": "0000:41:00.0", "deviceId": "0x00E6", "sasAddress": "0x5fffff1000e0f000", "phys": 8,
        "firmware": "24.00.00.00", "bios": "10.00.00.00",
        "enclosures": [{"handle": 1, "logicalId": "0x5fffff1000e0f000", "managementType": 0, "numSlots": 8}],
        "sasPhys": [{"attached": "0x5000c5a0aa000001", "attachedPhy": 0}],
        "sasDevices": [{"sasAddress": "0x5000c5a0aa000001", "deviceInfo": "0x00000401", "enclosure": 1, "slot": 0,
            "drive": {"vendor": "QVNSIM", "product": "SIMSAS HDD", "revision": "0002", "serial": "QVD00001",
                      "rawBlocks": 2000077, "media": "HDD"}}]}]})J");
}

TEST_F(HbaEnclosureShow, EallOnAnHbaWithoutEnclosures)
{
    const Json machine = withoutEnclosures();
    // The disk is there, attached without an enclosure.
    test::RunResult r = run({"/c0/sall", "show", "J"}, machine);
    // Checked first so that the not-found answers below cannot come from a machine that failed to
    // come up or lost its disk.
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    ASSERT_EQ(document(r)["Response Data"]["Drive Information"].size(), 1u);

    // The enclosure show: one not-found row for enclosure 0.
    for (const char* form : {"", "all"}) {
        SCOPED_TRACE(form);
        std::vector<std::string> args = {"/c0/eall", "show"};
        // The empty form stands for a plain show; passing it on would give the program an empty
        // argument.
        if (*form != 0)
            args.push_back(form);
        args.push_back("J");
        r = run(args, machine);
        EXPECT_EQ(r.exitStatus, 255);
        const Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "None");
        // The row names enclosure 0 although eall named no number.
        EXPECT_EQ(doc["Command Status"]["Detailed Status"], notFound(0, 0, "Enclosure not found"));
        EXPECT_FALSE(doc.contains("Response Data"));
    }
    r = run({"/c0/eall", "show"}, machine);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Ctrl EID Status ErrCd ErrMsg              \n"
                         "------------------------------------------\n"
                         "   0   0 Failed   255 Enclosure not found \n"),
              std::string::npos)
        << r.out;
    // With no table there is no legend to explain it.
    EXPECT_EQ(r.out.find("EID-Enclosure Device ID"), std::string::npos) << r.out;

    // A drive command over eall: the selection's own document, and the
    // command's code 0.
    for (const char* slots : {"/c0/eall/sall", "/c0/eall/s0"}) {
        SCOPED_TRACE(slots);
        r = run({slots, "show", "J"}, machine);
        // The exit status is 0 although the document says Failure, unlike the enclosure show
        // above, which gives 255 on the same machine.
        EXPECT_EQ(r.exitStatus, 0);
        const Json doc = document(r);
        // The full key list shows that no "Detailed Status" is added here.
        EXPECT_EQ(keysOf(doc["Command Status"]), (std::vector<std::string>{"CLI Version", "Operating system",
                                                                           "Controller", "Status", "Description"}));
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], "No Enclosure found.");
        EXPECT_FALSE(doc.contains("Response Data"));
        r = run({slots, "show"}, machine);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_NE(r.out.find("Controller = 0\nStatus = Failure\nDescription = No Enclosure found.\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Drive Information"), std::string::npos) << r.out;
    }
}

// Enclosure numbers are 16-bit on an HBA: 256 is not enclosure 0 cut to a
// byte, and shows unchanged in every row that names it.
TEST_F(HbaEnclosureShow, EnclosureNumbersAbove255)
{
    // Cut to a byte, 256 would become 0, an enclosure that exists, and the command would wrongly
    // succeed.
    test::RunResult r = run({"/c2/e256", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], notFound(2, 256, "Enclosure  not found"));
    // The document is not const, so indexing a missing key gives null and contains is then false:
    // the check holds with or without response data.
    EXPECT_FALSE(doc["Response Data"].contains("Properties"));

    // The missing number comes first, which shows that it does not stop the enclosure after it
    // from being shown.
    r = run({"/c2/e300,0", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], notFound(2, 300, "Enclosure  not found"));
    EXPECT_EQ(keysOf(doc["Response Data"]), (std::vector<std::string>{"Enclosure /c2/e0 "}));

    r = run({"/c2/e256", "show"});
    EXPECT_NE(r.out.find("   2 256 Failed   255 Enclosure  not found \n"), std::string::npos) << r.out;

    // The drive selection of an HBA: named enclosure 256 does not answer.
    for (const auto& [path, row] : {std::pair<const char*, const char*>{"/c2/e256/sall", "/c2/e256/sall"},
                                    {"/c2/e256/s1", "/c2/e256/s1"}}) {
        // The expected row repeats the path as typed, for sall and for a single slot alike.
        SCOPED_TRACE(path);
        r = run({path, "show", "J"});
        EXPECT_EQ(r.exitStatus, 0);
        doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Description"], "No drive found!");
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::array({Json{{"Drive", row}, {"Status", "Failure"}, {"ErrCd", 255},
                                    {"ErrMsg", "Enclosure 256 not found"}}}));
        EXPECT_FALSE(doc.contains("Response Data"));
    }
}

} // namespace itshwenccp_test
} // namespace quovarn::hbacmd

#endif
