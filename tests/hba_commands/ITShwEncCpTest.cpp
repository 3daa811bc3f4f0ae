// /cN/eE show [all] and /cN/eall show on the bundled IT HBA through the real
// binary: the enclosure table and legend, the not-found row, the detailed
// block with the board microcontroller version, and the refused forms.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace itshwenccp_test {

const char* const kRow = R"J({"EID": 0, "State": "OK", "Slots": 12, "PD": 7, "PS": 2, "Fans": 3, "TSs": 2,
    "Alms": 1, "SIM": 1, "ProdID": "SimBay 12 SEP", "VendorSpecific": "SIM00E0F0FE"})J";

class HbaEnclosureShow : public BundledRun {
protected:
    // The SEP of the bundled IT HBA's enclosure.
    static Json& sep(Json& machine)
    {
        for (Json& d : hba(machine, 2)["sasDevices"])
            if (d["sasAddress"] == "0x5fffff3000e0f0fe")
                return d;
        throw std::runtime_error("no SEP");
    }
    Json blockOf(const test::RunResult& r, const char* name = "Enclosure /c2/e0 ")
    {
        return document(r)["Response Data"][name];
    }
};

TEST_F(HbaEnclosureShow, AllEnclosuresGiveOneRowEachAndTheLegend)
{
    const test::RunResult text = run({"/c2/eall", "show"});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Description = None\n"), std::string::npos);
    EXPECT_NE(text.out.find("EID State Slots PD PS Fans TSs Alms SIM ProdID        VendorSpecific \n"
                            "---------------------------------------------------------------------\n"
                            "  0 OK       12  7  2    3   2    1   1 SimBay 12 SEP SIM00E0F0FE    \n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nEID-Enclosure Device ID |PD-Physical drive count |PS-Power Supply count\n"
                            "TSs-Temperature sensor count |Alms-Alarm count |SIM-SIM Count| ProdID=Product ID \n"),
              std::string::npos);
    const test::RunResult j = run({"/c2/eall", "show", "J"});
    EXPECT_EQ(j.exitStatus, 0);
    EXPECT_EQ(document(j)["Response Data"]["Properties"], Json::array({Json::parse(kRow)}));
}

TEST_F(HbaEnclosureShow, AMissingNamedEnclosureAddsItsRowAndFails)
{
    const test::RunResult r = run({"/c2/e0,99", "show", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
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
    EXPECT_EQ(keysOf(block), (std::vector<std::string>{"Information", "Inquiry Data", "EnclSasAddress", "Properties"}));
    EXPECT_EQ(block["Information"], Json::parse(R"J({"Device ID": 0, "Position": "1", "Enclosure Type": "SES",
        "Status": "OK", "FRU Part Number": "N/A", "Enclosure Serial Number": "SIM00E0F0FE", "ESM Serial Number": "N/A",
        "Enclosure Zoning Mode": "N/A", "Partner Device ID": "Unavailable", "Device Type": "Enclosure",
        "PSOC Version": "12005.03.12", "EnclLogicalID": "0x5FFFFF3000E0F0FD"})J"));
    EXPECT_EQ(block["Inquiry Data"], Json::parse(R"J({"Vendor Identification": "QVNSIM",
        "Product Identification": "SimBay 12 SEP", "Product Revision Level": "0100"})J"));
    EXPECT_EQ(block["EnclSasAddress"], Json::parse(R"J([{"Index": 0, "SAS address": "0x5FFFFF3000E0F0FE"}])J"));
    EXPECT_EQ(block["Properties"], Json::array({Json::parse(kRow)}));
    EXPECT_EQ(traced({"cdb=3c01050000000000100", "handle=0x0012"}).size(), 1u);
}

TEST_F(HbaEnclosureShow, TheVersionNeedsTheSignatureStructureOneZeroAndAConnector)
{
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
        Json& d = sep(machine);
        d["drive"]["boardVersion"] = c.block;
        if (!c.connector)
            d.erase("fields");
        const Json info = blockOf(run({"/c2/e0", "show", "all", "J"}, machine))["Information"];
        EXPECT_EQ(info["Device Type"], c.deviceType);
        if (*c.version != 0) {
            EXPECT_EQ(info.value("PSOC Version", ""), c.version);
        } else {
            EXPECT_FALSE(info.contains("PSOC Version"));
        }
        EXPECT_EQ(keysOf(info).back(), "EnclLogicalID");
    }
}

TEST_F(HbaEnclosureShow, TheIr3HbaShowsTheChassisSlotOfItsEnclosure)
{
    Json machine = bundledMachine();
    Json& enclosure = hba(machine, 3)["enclosures"][0];
    enclosure["flags"] = "0x0021"; // chassis slot valid
    enclosure["chassisSlot"] = 7;
    const test::RunResult r = run({"/c3/eall", "show", "all", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0);
    const Json info = blockOf(r, "Enclosure /c3/e0 ")["Information"];
    EXPECT_EQ(keysOf(info), (std::vector<std::string>{"Device ID", "Chassis slot ID", "Enclosure Type", "Status",
                                                      "FRU Part Number", "Enclosure Serial Number",
                                                      "ESM Serial Number", "Enclosure Zoning Mode",
                                                      "Partner Device ID", "Device Type", "EnclLogicalID"}));
    EXPECT_EQ(info["Chassis slot ID"], "7");
    EXPECT_EQ(info["Device Type"], "Backplane");
    EXPECT_EQ(info["EnclLogicalID"], "0x5FFFFF1000F10000");
}

TEST_F(HbaEnclosureShow, StatusAndPhyErrorCountersAreRefused)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"/c2/e0", "show", "status"}, {"/c2/e0", "show", "status", "extended"},
          {"/c2/e0", "show", "phyerrorcounters"}}) {
        std::vector<std::string> args = words;
        args.push_back("J");
        const test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported command") << words.back();
        EXPECT_FALSE(document(r).contains("Response Data") &&
                     document(r)["Response Data"].contains("Properties"));
    }
}

} // namespace itshwenccp_test
} // namespace quovarn::hbacmd

#endif
