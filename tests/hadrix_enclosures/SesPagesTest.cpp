// SES pages through the enclosure requests: the configuration record of
// 8/0, the sub-enclosure recovery of flavour IT, the power-supply shutdown
// of 8/4 and the thresholds of 8/2, with the simulator's SES device
// answering and changing its model.

#include <string>
#include <vector>

#include "hadrix/enclosures/HxSesPages.h"
#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Sends enclosure requests to a simulated SEP and checks the answer buffer together with the SCSI
// commands that reached the device. Derived fixtures override sesContent() to reshape the element
// types or devices() to plant a fault, so each test varies one input. A test clears the trace
// after fetching the SEP's id, so the command list holds just what follows. Byte positions
// throughout derive from one element order: slots, power supplies, fans, temperature sensors, then
// types 6 and 7. The constant is the page 1 read, whose allocation length is 0x0800 (2048) for IT
// and 0x07f0 (2032) for IR3.
const std::string kConfigCdb = kIsIT ? "1c0101080000" : "1c010107f000";

class SesConfigTest : public EnclTest {};

TEST_F(SesConfigTest, TheConfigurationRecordHoldsThePrimarysDescriptorHeadersAndTexts)
{
    const std::uint16_t sep = sepId();
    clearTrace();
    // Below 2048 bytes only the header; the rest of the buffer stays as it was.
    Answer small = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, sep, 100);
    ASSERT_EQ(small.result, HX_SUCCESS);
    EXPECT_EQ(small.dataSize, 100u);
    // Page: 8 header + 40 descriptor + 6 headers + 19 text bytes = 91, length 87.
    EXPECT_EQ(small.at(0, 4), 0x5700u + 19);
    EXPECT_EQ(small.at(4, 4), 0u);
    // Six type headers of 4 bytes give 24; the next field counts the 19 text bytes behind them.
    EXPECT_EQ(small.at(8, 4), 24u);
    EXPECT_EQ(small.at(12, 4), 19u);
    // Offset 16 is the first byte after the record's header and still holds the fill pattern, so
    // nothing of the page was copied.
    EXPECT_EQ(small.data[16], 0xA5);
    EXPECT_EQ(cdbs(), std::vector<std::string>{kConfigCdb});

    Answer whole = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, sep, 2048);
    ASSERT_EQ(whole.result, HX_SUCCESS);
    // The page itself starts at record offset 16, so page byte n is at data[16 + n]; 0x57 is the
    // length 87, which leaves out the page's first 4 bytes.
    const std::vector<std::uint8_t> head(whole.data.begin() + 16, whole.data.begin() + 24);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x57, 0, 0, 0, 0}));
    EXPECT_EQ(whole.data[26], 6);  // type descriptor headers
    EXPECT_EQ(whole.data[27], 36); // descriptor length
    EXPECT_EQ(std::string(whole.data.begin() + 36, whole.data.begin() + 44), "QVNSIM  ");
    EXPECT_EQ(std::string(whole.data.begin() + 44, whole.data.begin() + 60), "SimBay 12       ");
    const std::vector<std::uint8_t> headers(whole.data.begin() + 64, whole.data.begin() + 88);
    // Each header is type, element count, sub-enclosure id and text length. The text lengths 5 + 3
    // + 4 + 4 + 0 + 3 add up to the 19 bytes checked next, and type 6 has no text.
    EXPECT_EQ(headers, (std::vector<std::uint8_t>{1, 12, 0, 5, 2, 2, 0, 3, 3, 3, 0, 4, 4, 2, 0, 4, 6, 1, 0, 0, 7, 1,
                                                  0, 3}));
    EXPECT_EQ(std::string(whole.data.begin() + 88, whole.data.begin() + 107), "SlotsPSUFansTempSIM");
    EXPECT_EQ(whole.data[107], 0);
    EXPECT_EQ(whole.data[2047], 0);
}

TEST_F(SesConfigTest, RequestChecksComeInTheirOrder)
{
    // One byte short of the 16-byte record header, the least a caller must have room for.
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, sepId(), 15).result, HX_ERR_INCORRECT_DATA_SIZE);
    // A drive is no enclosure; an unknown device is not found.
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, idOf(kDriveAddress), 2048).result, HX_ERR_INVALID_CMD);
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_CONFIG, 200, 2048).result, HX_ERR_DEVICE_NOT_FOUND);
    // Locating an enclosure stays refused by the entry.
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_LOCATE_ENCL, sepId(), 64).result, HX_ERR_INVALID_CMD);
}

TEST_F(SesConfigTest, ElementOffsetsCountEveryEarlierElementAtFullWidth)
{
    HX_ENCL_CONFIG config;
    // Offsets are worked out from this configuration alone, so a stale one would point into the
    // wrong element of a status page.
    ASSERT_EQ(FireEnclConfig(kCacheCtrl, sepId(), &config), HX_SUCCESS);
    // Header 8, slots overall+12, power supplies overall+2, fans overall+3.
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x01, 0), 12);
    // The slots take 13 elements with their overall one, so the supplies' overall element is at 8
    // + 4 * 13 = 60 and their first at 64.
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x02, 0), 64);
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x03, 1), 80);
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x04, 0), 92);
    // A type the page does not list has no position.
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x17, 0), 0);
    std::uint8_t raw[4] = {1, 2, 3, 4}, reversed[4] = {};
    CopyBytesReversed(raw, reversed, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(reversed, reversed + 4), (std::vector<std::uint8_t>{4, 3, 2, 1}));
}

// Earlier types with more than 255 elements together.
class ManyElementsTest : public EnclTest {
protected:
    Json sesContent() const override
    {
        return Json::parse(R"({"types": [{"type": 1, "count": 200}, {"type": 23, "count": 200},
                                         {"type": 2, "count": 1, "elements": ["01000000"]}]})");
    }
};

TEST_F(ManyElementsTest, OffsetsPassTwoHundredAndFiftyFiveElements)
{
    HX_ENCL_CONFIG config;
    ASSERT_EQ(FireEnclConfig(kCacheCtrl, sepId(), &config), HX_SUCCESS);
    // In 4-byte units: 2 for the header, 400 earlier elements and 3 overall elements, which gives
    // 1620. A sum kept in 8 bits would turn 400 into 144 and give 596.
    EXPECT_EQ(SESEnclGetElemOffset(&config, 0x02, 0), 4 * (2 + 400 + 0 + 3));
}

// Two secondary sub-enclosures; the SEP answers the first page-2 read with
// a unit attention for the changed configuration.
class RecoveryTest : public EnclTest {
protected:
    virtual int secondaries() const { return 2; }
    virtual Json fault() const
    {
        // The fault fires once, so a repeated page 2 read succeeds; the result therefore tells
        // whether the read was repeated.
        return Json::parse(R"({"cdb": "0x1C", "page": 2, "senseKey": 6, "asc": "0x3F", "ascq": 0, "times": 1})");
    }
    Json sesContent() const override
    {
        Json ses = defaultSes();
        Json secondary = Json::array();
        for (int i = 0; i < secondaries(); ++i)
            secondary.push_back({{"subEnclosureId", i + 1},
                                 {"types", Json::array({{{"type", 23}, {"count", 4}}})}});
        ses["secondary"] = secondary;
        return ses;
    }
    Json devices() const override
    {
        Json d = EnclTest::devices();
        d[0]["drive"]["faults"] = Json::array({fault()});
        return d;
    }
};

TEST_F(RecoveryTest, AUnitAttentionReadsTheConfigurationAgainAndRepeatsTheRead)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 has no sub-enclosure recovery";
    const std::uint16_t sep = sepId();
    clearTrace();
    const Answer a = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 4096);
    EXPECT_EQ(a.result, HX_SUCCESS);
    // The first four commands also appear when the sense is a different one; the last two are the
    // recovery, page 1 again and then the repeated page 2.
    EXPECT_EQ(cdbs(), (std::vector<std::string>{"1c0101080000", "1c0101080000", "1c0102080000", "1c0101080000",
                                                "1c0101080000", "1c0102080000"}));
    EXPECT_TRUE(logged("GetEnclosurePages: SenseFormat:0x70 SenseKey:0x6 ASC:0x3f ASCQ:0x0"));
    EXPECT_EQ(scsiLines("1c0102080000")[0].find("scsistatus=0x02") != std::string::npos, true);
}

class OtherSenseTest : public RecoveryTest {
protected:
    Json fault() const override
    {
        return Json::parse(R"({"cdb": "0x1C", "page": 2, "senseKey": 5, "asc": "0x24", "ascq": 0, "times": 1})");
    }
};

TEST_F(OtherSenseTest, OtherSenseKeepsTheFirstResult)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 has no sub-enclosure recovery";
    const std::uint16_t sep = sepId();
    clearTrace();
    // A second page 2 read would have succeeded, as this fault also fires once, so the failure
    // shows that the first result was kept.
    EXPECT_NE(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 4096).result, HX_SUCCESS);
    EXPECT_EQ(cdbs(),
              (std::vector<std::string>{"1c0101080000", "1c0101080000", "1c0102080000", "1c0101080000"}));
}

class OneSecondaryTest : public RecoveryTest {
protected:
    int secondaries() const override { return 1; }
};

TEST_F(OneSecondaryTest, OneSecondarySubEnclosureRunsNoRecovery)
{
    const std::uint16_t sep = sepId();
    // Asked before the trace is cleared, so that commands of this direct call do not mix with
    // those of the request.
    EXPECT_EQ(IsEnclHavingMultipleScdnrySubEncl(kCacheCtrl, sep), 0);
    clearTrace();
    // The unit attention is the same as with two secondaries; with one it is not retried and the
    // request fails.
    EXPECT_NE(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 4096).result, HX_SUCCESS);
    const std::vector<std::string> expected =
        kIsIT ? std::vector<std::string>{"1c0101080000", "1c0101080000", "1c0102080000", "1c0101080000"}
              : std::vector<std::string>{"1c010107f000", "1c0102080000"};
    EXPECT_EQ(cdbs(), expected);
}

TEST_F(RecoveryTest, TwoSecondarySubEnclosuresCountAsMultiple)
{
    EXPECT_EQ(IsEnclHavingMultipleScdnrySubEncl(kCacheCtrl, sepId()), 1);
    // The record keeps only the primary's descriptor and headers.
    HX_ENCL_CONFIG config;
    ASSERT_EQ(FireEnclConfig(kCacheCtrl, sepId(), &config), HX_SUCCESS);
    EXPECT_EQ(config.pageHdr[1], 2);
    // Still 24, the primary's six headers, although the page now lists eight.
    EXPECT_EQ(config.typeDsrptHdrLen, 24u);
    if (kIsIT) { // the texts from the start of the text area, behind all eight headers
        // Record offset 88 is 16 for the record header, 8 for the page header, 40 for the
        // descriptor and 24 for the kept headers, the same place as without secondaries.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&config) + 88, 19), "SlotsPSUFansTempSIM");
    }
}

class ShutdownTest : public EnclTest {};

TEST_F(ShutdownTest, ShutdownSwitchesThePowerSuppliesOff)
{
    const std::uint16_t sep = sepId();
    clearTrace();
    ASSERT_EQ(send(HX_ENCL_CMD_TYPE, HX_SHUTDOWN_ENCL, sep, 0).result, HX_SUCCESS);
    // The control page: 8 + 27 elements of 4 bytes.
    const std::vector<std::string> writes = scsiLines("1d1000007400");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find("dir=write"), std::string::npos);
    EXPECT_NE(writes[0].find("transfer=116"), std::string::npos);
    // The next status shows both supplies OFF, the fans untouched.
    const Answer s = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 4096);
    ASSERT_EQ(s.result, HX_SUCCESS);
    // Entries are 8 bytes and leave out the overall elements, so the supplies follow the 12 slots
    // as entries 12 and 13. OFF is the 0x10 bit of the top byte; the status codes 1 and 2 in the
    // low byte remain.
    EXPECT_EQ(s.at(28 + 8 * 12, 4), 0x30000001u);
    EXPECT_EQ(s.at(28 + 8 * 13, 4), 0x32000002u);
    EXPECT_EQ(s.at(28 + 8 * 14, 4), 0x210A0001u);
}

class NoSupplyTest : public EnclTest {
protected:
    Json sesContent() const override
    {
        return Json::parse(R"({"types": [{"type": 1, "count": 12}, {"type": 3, "count": 1}]})");
    }
};

TEST_F(NoSupplyTest, AnEnclosureWithoutPowerSuppliesIsNotWritten)
{
    const std::uint16_t sep = sepId();
    clearTrace();
    // Type 2 is absent here, so there is no supply element to switch and the request must fail
    // before any SEND DIAGNOSTIC (opcode 1d).
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_SHUTDOWN_ENCL, sep, 0).result, HX_ERR_INVALID_PARAMETER);
    for (const std::string& c : cdbs())
        EXPECT_NE(c.substr(0, 2), "1d");
}

// A status page that ends before the power supplies' overall element: 40
// bytes, its page length (bytes 2-3, big-endian) saying so.
class ShortStatusTest : public EnclTest {
protected:
    Json devices() const override
    {
        Json d = EnclTest::devices();
        // The fault has no "times", since both the shutdown and the later status request must meet
        // the short page. The supplies' overall element would start at byte 60, past the 40 bytes
        // returned.
        d[0]["drive"]["faults"] = Json::parse(
            R"([{"cdb": "0x1C", "page": 2, "truncate": 40, "patch": [{"offset": 2, "width": 2, "value": 9216}]}])");
        return d;
    }
};

TEST_F(ShortStatusTest, AnElementBeyondThePageIsNeitherReadNorWritten)
{
    const std::uint16_t sep = sepId();
    clearTrace();
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_SHUTDOWN_ENCL, sep, 0).result, HX_ERR_INVALID_PARAMETER);
    for (const std::string& c : cdbs())
        EXPECT_NE(c.substr(0, 2), "1d");
    // The status: entries the page holds (slots 0-6), the others zero.
    const Answer s = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 4096);
    ASSERT_EQ(s.result, HX_SUCCESS);
    // Slot 0 starts at byte 12, so slot 6 takes bytes 36 to 39 and is the last one that fits.
    EXPECT_EQ(s.at(28 + 8 * 6, 8), 0x0000000500000005u);
    EXPECT_EQ(s.at(28 + 8 * 7, 8), 0u);
    EXPECT_EQ(s.at(28 + 8 * 12, 8), 0u);
}

class ThresholdTest : public EnclTest {
protected:
    Answer setThresholds(std::uint8_t high, std::uint8_t low, std::uint8_t type = 0x04)
    {
        // Only the first two bytes carry values, the high and the low warning; the element type
        // travels as the request's parameter.
        std::vector<std::uint8_t> input(32, 0);
        input[0] = high;
        input[1] = low;
        return send(HX_ENCL_CMD_TYPE, HX_SET_ENCL_ELEMENT, sepId(), 32, input, type);
    }
    // The temperature sensors' overall element of Threshold In.
    std::vector<std::uint8_t> overallThreshold()
    {
        std::vector<std::uint8_t> page(2048, 0);
        std::uint32_t got = 0;
        EXPECT_EQ(GetEnclosurePages(kCacheCtrl, sepId(), 0x05, 2048, page.data(), &got), HX_SUCCESS);
        // The first sensor is at 92, so the overall element is the 4 bytes before it: high
        // critical, high warning, low warning, low critical.
        return std::vector<std::uint8_t>(page.begin() + 88, page.begin() + 92);
    }
};

TEST_F(ThresholdTest, NewWarningsAreSentAndTheNextThresholdInShowsThem)
{
    clearTrace();
    ASSERT_EQ(setThresholds(0x48, 0x1A).result, HX_SUCCESS);
    const std::vector<std::string> writes = scsiLines("1d1000007400");
    EXPECT_EQ(writes.size(), 1u);
    // Only the two warnings change; the critical limits 0x50 and 0x14 must come through the write
    // as they were.
    EXPECT_EQ(overallThreshold(), (std::vector<std::uint8_t>{0x50, 0x48, 0x1A, 0x14}));
}

TEST_F(ThresholdTest, ValuesAtTheCriticalLimitsOrOtherTypesAreRefused)
{
    struct Case {
        std::uint8_t high, low, type;
        bool pagesRead;
    };
    // A high warning must stay below 0x50 and a low one above 0x14, so equality is refused too.
    // Types 3 and 2 are turned down before any page is read, which pagesRead tells apart from a
    // refusal that needed the current limits.
    const Case cases[] = {{0x50, 0x1A, 0x04, true}, {0x48, 0x14, 0x04, true}, {0x60, 0x10, 0x04, true},
                          {0x48, 0x1A, 0x03, false}, {0x48, 0x1A, 0x02, false}};
    for (const Case& c : cases) {
        clearTrace();
        EXPECT_EQ(setThresholds(c.high, c.low, c.type).result, HX_ERR_INVALID_PARAMETER) << int(c.high);
        for (const std::string& cdb : cdbs())
            EXPECT_NE(cdb.substr(0, 2), "1d");
        EXPECT_EQ(!cdbs().empty(), c.pagesRead) << int(c.type);
    }
    // After all the refusals the device still has its initial warnings, 0x46 and 0x19.
    EXPECT_EQ(overallThreshold(), (std::vector<std::uint8_t>{0x50, 0x46, 0x19, 0x14}));
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_SET_ENCL_ELEMENT, sepId(), 31, std::vector<std::uint8_t>(31, 0), 4).result,
              HX_ERR_INCORRECT_DATA_SIZE);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
