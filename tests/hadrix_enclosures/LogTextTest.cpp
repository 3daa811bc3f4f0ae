// The library log's texts of the enclosure paths where the two flavours
// word their lines differently: each case sets up the enclosure, sends one
// request and looks for the flavour's lines. "{id}" stands for the SEP's
// device id in hex, "{dec}" in decimal; a line ending in "*" is matched as
// a prefix (the rest carries a result code of the transport).

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

struct LogTextCase {
    const char* name;
    const char* fault;        // of the SEP, JSON, or empty
    bool vendorType;          // a vendor-specific type (0x80) in the configuration
    bool farSlot;             // one more drive in slot 70
    std::uint8_t type, cmd, param0;
    bool toSep;               // the request addresses the SEP
    std::uint32_t size;
    std::vector<std::string> itLines, ir3Lines;
};

void PrintTo(const LogTextCase& c, std::ostream* os) { *os << c.name; }

const LogTextCase kLogTextCases[] = {
    {"UnknownPageCode", R"({"cdb": "0x1C", "page": 1, "patch": [{"offset": 0, "width": 1, "value": 5}]})", false,
     false, HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, 0, true, 2048,
     {"SESEnclGetElemOffset: Unknown page code 0x5"},
     {"SESEnclGetElemOffset: Unknown page code PgCode = 0x5"}},
    {"VendorTypeInExtendedStatus", "", true, false, HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, 0, true, 8192,
     {"GetEnclStatusExFunc: Unknown SES element type 0x80. Anything >= 0x80 is Vendor Defined, so ignore."},
     {"GetEnclStatusExFunc: Unknown SES element type 128"}},
    {"VendorTypeInExtendedList", "", true, false, HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 1, false, 8192,
     {"GetEnclListFuncExt: default case [pTypeDscrptHdr->elmtType] 0x1",
      "GetEnclListFuncExt: default case [pTypeDscrptHdr->elmtType] 0x80"},
     {"GetEnclListFuncExt: default case [pTypeDscrptHdr->elmtType] 0x80"}},
    // The settings of the pages a list reads are written at level 2.
    {"PageSettingsOfTheExtendedList", "", false, false, HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 1, false, 8192,
     {"GetSASEnclosurePage0: *  SAS Enclosure Page 0 Settings - MPI Adapter 0x*",
      "GetManufacturingPage7: *  Manufacturing Page 7 Settings - MPI Adapter 0x*"},
     {}},
    {"SlotBeyondTheTable", "", false, true, HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, false, sizeof(HX_ENCL_LIST),
     {"GetEnclListFunc: Enclosure slot count is outside the pdIn[0-0xb] range"},
     {"GetEnclListFunc: Enclosure slot count is outside the pdIn[0-63] range"}},
    // The failed reads end with an IOC status.
    {"SilentStatusInHealth",
     R"({"cdb": "0x1C", "page": 2, "skip": 1, "senseKey": 4, "asc": "0x44", "ascq": 0, "iocStatus": "0x0048"})",
     false, false, HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, false, 4096,
     {"GetCtrlHealthwithId: GetEnclStatusFunc failed. Encl deviceId 0x{id} may be turned off, rval 0x*"},
     {"GetCtrlHealth: GetEnclStatusFunc failed. Encl deviceId {dec} may be turned off, rval 0x*"}},
    {"ConfigurationUnreadable",
     R"({"cdb": "0x1C", "page": 1, "senseKey": 4, "asc": "0x44", "ascq": 0, "iocStatus": "0x0048"})", false,
     false, HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, 0, true, 2048,
     {"FireEnclConfig: Receive Diagnostic for page code 0x1 failed!!! Encl Dev Id 0x{id}, rval 0x*"},
     {"FireEnclConfig: Receive Diagnostic for page code 0x1 failed!!! Encl Dev Id 0x{id}, rval 0x*"}},
};

class LogTextTest : public EnclTest, public ::testing::WithParamInterface<LogTextCase> {
protected:
    Json sesContent() const override
    {
        Json ses = defaultSes();
        if (GetParam().vendorType)
            ses["types"].push_back(Json::parse(R"({"type": 128, "count": 1, "elements": ["01000000"]})"));
        return ses;
    }
    std::vector<std::uint16_t> driveSlots() const override
    {
        std::vector<std::uint16_t> slots = EnclTest::driveSlots();
        if (GetParam().farSlot)
            slots.push_back(70);
        return slots;
    }
    Json devices() const override
    {
        Json d = EnclTest::devices();
        if (*GetParam().fault != '\0')
            d[0]["drive"]["faults"] = Json::array({Json::parse(GetParam().fault)});
        return d;
    }

    static std::string withId(std::string line, std::uint16_t id)
    {
        std::ostringstream hex, dec;
        hex << std::hex << id;
        dec << id;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{id}", hex.str()}, {"{dec}", dec.str()}})
            for (std::size_t at; (at = line.find(mark)) != std::string::npos;)
                line.replace(at, mark.size(), value);
        return line;
    }
    bool hasLine(const std::string& wanted) const
    {
        const bool prefix = !wanted.empty() && wanted.back() == '*';
        const std::string text = prefix ? wanted.substr(0, wanted.size() - 1) : wanted;
        for (const std::string& l : messages())
            if (prefix ? l.compare(0, text.size(), text) == 0 : l == text)
                return true;
        return false;
    }
};

TEST_P(LogTextTest, TheFlavourWordsItsLine)
{
    const LogTextCase& c = GetParam();
    const std::uint16_t sep = sepId();
    clearLog();
    send(c.type, c.cmd, c.toSep ? sep : 0, c.size, {}, c.param0);
    for (const std::string& line : kIsIT ? c.itLines : c.ir3Lines)
        EXPECT_TRUE(hasLine(withId(line, sep))) << withId(line, sep);
    // The other flavour's wording never appears.
    for (const std::string& line : kIsIT ? c.ir3Lines : c.itLines) {
        const std::string other = withId(line, sep);
        const auto& own = kIsIT ? c.itLines : c.ir3Lines;
        if (std::find(own.begin(), own.end(), line) == own.end()) {
            EXPECT_FALSE(hasLine(other)) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, LogTextTest, ::testing::ValuesIn(kLogTextCases),
                         [](const ::testing::TestParamInfo<LogTextCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
