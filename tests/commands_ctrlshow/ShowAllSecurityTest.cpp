// The platform security of /cN show all, from the manufacturing extended
// pages 49-52 of the simulated controller: the protocol and its versions,
// the slots, the measurement and certificate algorithms by name, and counts
// that claim more records than the pages hold.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// Each page: the 8-byte extended header, then its fields.
const std::string kHeader = "0000000000000000";
const std::string kSpdm = kHeader + "0400";
const std::string kTwoSlotGroups = kHeader + "02080000" + "02000000" +
                                   "11020000" "41000000" "000000000000000000000000" // base 0x211, hash 0x41
                                   "10000000" "02000000";                           // base 0x10, hash 0x02
const std::string kDmtfMaskZero = kHeader + "01000000000000000100000000";
const std::string kVersion120 = kHeader + "01000000000000000012";

class ShowAllSecurity : public test::SimMachineRun {
protected:
    Json security(const std::string& p49, const std::string& p50, const std::string& p51, const std::string& p52,
                  const std::string& faults = "[]")
    {
        last = run({test::simController(0, "0000:03:00.0",
                                        R"("info": {"adpOp5PlatformSecurity": 1}, "mfgExtPages": {"49": ")" + p49 +
                                            R"(", "50": ")" + p50 + R"(", "51": ")" + p51 + R"(", "52": ")" + p52 +
                                            R"("}, "faults": )" + faults)},
                   {"/c0", "show", "all", "J"});
        return Json::parse(last.out)["Controllers"].at(0);
    }
    RunResult last;
};

TEST_F(ShowAllSecurity, PagesGiveTheProtocolSlotsAndAlgorithms)
{
    const Json doc = security(kSpdm, kTwoSlotGroups, kDmtfMaskZero, kVersion120);
    ASSERT_EQ(last.exitStatus, 0) << last.out;
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"]["Security Protocol properties"], Json::parse(R"({
        "Security Protocol": "SPDM-1.02.00",
        "Slot Group count": 2,
        "Slot count": 8,
        "Number of Measurement Algorithm Records": 1,
        "Measurement Algorithms": [{"ID": 0, "Specification": "DMTF", "Algorithm": ""}],
        "Number of Certificate algorithm records": 2,
        "Certificate Algorithms": [
            {"SlotGroup No": 0, "Base Algorithm": "TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown",
             "Hash Algorithm": "TPM_ALG_SHA_256, Unknown"},
            {"SlotGroup No": 1, "Base Algorithm": "TPM_ALG_ECDSA_ECC_NIST_P256", "Hash Algorithm": "TPM_ALG_SHA_384"}]
    })"));
    // Pages 49, 50, 51 and 52, each once: the 31-byte request head and the page.
    std::vector<std::string> lengths;
    for (const std::string& line : cvfLines())
        if (line.find("opcode=0x01400100") != std::string::npos)
            lengths.push_back(line.substr(line.find("len="), line.find(" dir=") - line.find("len=")));
    EXPECT_EQ(lengths, (std::vector<std::string>{"len=47", "len=207", "len=63", "len=51"}));
}

TEST_F(ShowAllSecurity, MeasurementNamesAndSpecification)
{
    const struct {
        std::string record;
        const char* standard;
        const char* names;
    } cases[] = {
        {"0100000001", "DMTF", "TPM_ALG_RSASSA_2048"},
        {"02000000FF", "-",
         "TPM_ALG_RSASSA_2048, TPM_ALG_SHA_256, TPM_ALG_SHA_384, TPM_ALG_SHA_512, TPM_ALG_SHA3_256, TPM_ALG_SHA3_384, "
         "TPM_ALG_SHA3_512, Unknown"},
    };
    for (const auto& c : cases) {
        const Json doc = security(kSpdm, kHeader, kHeader + "0100000000000000" + c.record, kVersion120);
        const Json& row = doc["Response Data"]["Security Protocol properties"]["Measurement Algorithms"].at(0);
        EXPECT_EQ(row["Specification"], c.standard) << c.record;
        EXPECT_EQ(row["Algorithm"], c.names) << c.record;
    }
}

TEST_F(ShowAllSecurity, ProtocolTextFollowsPagesFortyNineAndFiftyTwo)
{
    const struct {
        std::string p49;
        std::string p52;
        std::string faults;
        const char* expected;
    } cases[] = {
        {kHeader + "0600", kVersion120, "[]", "SPDM-1.02.00"}, // SPDM wins over CERBERUS
        {kHeader + "0200", kVersion120, "[]", "CERBERUS"},     // versions belong to SPDM only
        {kHeader + "0000", kVersion120, "[]", ""},
        // Page 52 cannot be read: the protocol alone, and no failure.
        {kSpdm, kVersion120, R"([{"opcode": "0x01400100", "skip": 3, "times": 1, "status": 3}])", "SPDM"},
        // Five versions counted, the page read holds one.
        {kSpdm, kHeader + "05000000000000003421", "[]", "SPDM-2.01.03"},
    };
    for (const auto& c : cases) {
        const Json doc = security(c.p49, kHeader, kHeader, c.p52, c.faults);
        EXPECT_EQ(doc["Command Status"]["Status"], "Success") << c.p49 << c.faults;
        EXPECT_EQ(doc["Response Data"]["Security Protocol properties"]["Security Protocol"], c.expected)
            << c.p49 << c.faults;
    }
}

TEST_F(ShowAllSecurity, CountsBeyondThePagesAreWalkedOnlyAsFarAsTheyHold)
{
    // 200 certificate records and 9 measurement records counted.
    const Json doc = security(kSpdm, kHeader + "010100" "00" "C8000000" "10000000", kHeader + "09000000000000000100000004",
                              kVersion120);
    ASSERT_EQ(last.exitStatus, 0) << last.out << last.err;
    const Json& s = doc["Response Data"]["Security Protocol properties"];
    EXPECT_EQ(s["Number of Certificate algorithm records"], 200);
    ASSERT_EQ(s["Certificate Algorithms"].size(), 8u);
    EXPECT_EQ(s["Certificate Algorithms"][0]["Base Algorithm"], "TPM_ALG_ECDSA_ECC_NIST_P256");
    EXPECT_EQ(s["Certificate Algorithms"][7], Json::parse(R"({"SlotGroup No": 7, "Base Algorithm": "", "Hash Algorithm": ""})"));
    EXPECT_EQ(s["Number of Measurement Algorithm Records"], 9);
    EXPECT_EQ(s["Measurement Algorithms"], Json::parse(R"([{"ID": 0, "Specification": "DMTF", "Algorithm": "TPM_ALG_SHA_384"}])"));
}

TEST_F(ShowAllSecurity, APageThatCannotBeReadLeavesTheSectionOut)
{
    for (int failing : {0, 1, 2}) { // pages 49, 50, 51
        const Json doc = security(kSpdm, kHeader, kHeader, kVersion120,
                                  R"([{"opcode": "0x01400100", "skip": )" + std::to_string(failing) +
                                      R"(, "times": 1, "status": 3}])");
        EXPECT_FALSE(doc["Response Data"].contains("Security Protocol properties")) << failing;
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "ErrCd": 3, "ErrMsg": "invalid arguments "}])"))
            << failing;
        // The report goes on with its tables after the failed section.
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    }
}

} // namespace
} // namespace quovarn

#endif
