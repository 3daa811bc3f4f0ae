// Enclosure status through requests 8/1 and 8/5: the two-pass size
// protocol, the entries at their places, the page reads of each flavour,
// and damaged pages answered without reading outside any buffer.

#include <string>
#include <vector>

#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class StatusTest : public EnclTest {
protected:
    // Entry j of a record with a header of hdr bytes: status bytes and code.
    static std::uint32_t bytesOf(const Answer& a, std::size_t hdr, std::size_t j)
    {
        return static_cast<std::uint32_t>(a.at(hdr + 8 * j, 4));
    }
    static std::uint32_t codeOf(const Answer& a, std::size_t hdr, std::size_t j)
    {
        return static_cast<std::uint32_t>(a.at(hdr + 8 * j + 4, 4));
    }
};

TEST_F(StatusTest, CompactStatusTakesTwoPasses)
{
    const std::uint16_t sep = sepId();
    clearTrace();
    const Answer head = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, 28);
    ASSERT_EQ(head.result, HX_SUCCESS);
    const std::uint32_t size = 28 + 8 * (12 + 2 + 3 + 2 + 1 + 1);
    EXPECT_EQ(head.dataSize, size);
    EXPECT_EQ(head.at(0, 4), size);
    const std::vector<std::uint64_t> counts = {head.at(4, 4),  head.at(8, 4),  head.at(12, 4),
                                               head.at(16, 4), head.at(20, 4), head.at(24, 4)};
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{12, 2, 3, 2, 1, 1}));
    // The first pass reads no status page.
    for (const std::string& c : cdbs())
        EXPECT_EQ(c.substr(0, 6), "1c0101");

    clearTrace();
    const Answer all = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS, sep, size);
    ASSERT_EQ(all.result, HX_SUCCESS);
    EXPECT_EQ(all.dataSize, size);
    // Slots first (device slots looked up as the page lists them), then
    // power supplies, fans, sensors, the alarm and the SIM.
    EXPECT_EQ(bytesOf(all, 28, 0), 0x00000001u);
    EXPECT_EQ(codeOf(all, 28, 6), 5u);
    EXPECT_EQ(bytesOf(all, 28, 12), 0x20000001u);
    EXPECT_EQ(codeOf(all, 28, 13), 2u);
    EXPECT_EQ(bytesOf(all, 28, 15), 0x220B0003u);
    EXPECT_EQ(codeOf(all, 28, 16), 6u);
    EXPECT_EQ(bytesOf(all, 28, 17), 0x002D0001u);
    EXPECT_EQ(bytesOf(all, 28, 18), 0x00300001u);
    EXPECT_EQ(codeOf(all, 28, 19), 1u);
    EXPECT_EQ(codeOf(all, 28, 20), 1u);
    const std::vector<std::string> c = cdbs();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c.front(), kIsIT ? "1c0101080000" : "1c010107f000");
    EXPECT_NE(std::find(c.begin(), c.end(), "1c0102080000"), c.end());
}

TEST_F(StatusTest, ExtendedStatusPlacesEachTypeBehindTheEarlierTypes)
{
    const std::uint16_t sep = sepId();
    EXPECT_EQ(send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, sep, 131).result, HX_ERR_INCORRECT_DATA_SIZE);
    clearTrace();
    const Answer head = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, sep, 132);
    ASSERT_EQ(head.result, HX_SUCCESS);
    const std::uint32_t size = 132 + 8 * 21;
    EXPECT_EQ(head.dataSize, size);
    EXPECT_EQ(head.at(0, 4), size);
    EXPECT_EQ(std::vector<std::uint8_t>(head.data.begin() + 4, head.data.begin() + 13),
              (std::vector<std::uint8_t>{0, 0, 12, 2, 3, 2, 0, 1, 1}));
    EXPECT_EQ(head.data[131], 0);

    clearTrace();
    const Answer all = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, sep, size);
    ASSERT_EQ(all.result, HX_SUCCESS);
    EXPECT_EQ(bytesOf(all, 132, 12), 0x20000001u); // power supply 0
    EXPECT_EQ(bytesOf(all, 132, 14), 0x210A0001u); // fan 0
    EXPECT_EQ(bytesOf(all, 132, 17), 0x002D0001u); // first temperature sensor
    EXPECT_EQ(codeOf(all, 132, 6), 5u);            // slot 6
    if (!kIsIT)
        EXPECT_EQ(cdbs(), (std::vector<std::string>{"1c010107f000", "1c0102100000"}));
    else
        EXPECT_EQ(cdbs().front(), "1c0101080000");
}

// Types the compact record does not know: key pad, invalid operation
// reason, SCSI port, communication port and voltage sensor.
class OtherTypesTest : public StatusTest {
protected:
    Json sesContent() const override
    {
        return Json::parse(R"({"types": [
          {"type": 13, "count": 1, "elements": ["01000001"]},
          {"type": 10, "count": 1, "elements": ["01000002"]},
          {"type": 14, "count": 1, "elements": ["01000003"]},
          {"type": 17, "count": 1, "elements": ["01000010"]},
          {"type": 18, "count": 1, "elements": ["01001234"]},
          {"type": 128, "count": 4}]})");
    }
};

TEST_F(OtherTypesTest, EveryStandardTypeIsCountedAndMostAreFilled)
{
    const Answer all = send(HX_ENCL_CMD_TYPE, HX_GET_ENCL_STATUS_EX, sepId(), 1024);
    ASSERT_EQ(all.result, HX_SUCCESS);
    EXPECT_EQ(all.dataSize, 132u + 8 * 5);
    EXPECT_EQ(bytesOf(all, 132, 0), 0x02000001u); // invalid operation reason (type 10)
    EXPECT_EQ(bytesOf(all, 132, 1), 0x01000001u); // key pad (type 13)
    EXPECT_EQ(all.at(132 + 8 * 2, 8), 0u);        // SCSI port: counted, not filled
    EXPECT_EQ(bytesOf(all, 132, 3), 0x10000001u); // communication port, its DISABLED bit visible
    EXPECT_EQ(bytesOf(all, 132, 4), 0x12340001u); // voltage in host order
}

// Damaged pages: each request runs on them and stays inside its buffers.
class DamagedPageTest : public StatusTest, public ::testing::WithParamInterface<std::string> {
protected:
    Json devices() const override
    {
        Json d = EnclTest::devices();
        d[0]["drive"]["faults"] = Json::array({Json::parse(GetParam())});
        return d;
    }
};

TEST_P(DamagedPageTest, RequestsStayInsideTheBytesTransferred)
{
    const std::uint16_t sep = sepId();
    for (std::uint8_t cmd : {HX_GET_ENCL_CONFIG, HX_GET_ENCL_STATUS, HX_GET_ENCL_STATUS_EX}) {
        for (std::uint32_t size : {132u, 2048u, 8192u}) {
            const Answer a = send(HX_ENCL_CMD_TYPE, cmd, sep, size);
            if (a.result == HX_SUCCESS && cmd != HX_GET_ENCL_CONFIG) {
                EXPECT_LE(a.at(0, 4), 52000u);
            }
        }
    }
    send(HX_ENCL_CMD_TYPE, HX_SHUTDOWN_ENCL, sep, 0);
    std::vector<std::uint8_t> input(32, 0);
    input[0] = 0x40;
    input[1] = 0x20;
    send(HX_ENCL_CMD_TYPE, HX_SET_ENCL_ELEMENT, sep, 32, input, 4);
    send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, sizeof(HX_ENCL_LIST));
    const Answer ext = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, 40, {}, 1);
    if (ext.result == HX_SUCCESS)
        send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, static_cast<std::uint32_t>(ext.at(0, 4)), {}, 1);
    send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, sizeof(HX_CTRL_HEALTH_S));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedPageTest,
    ::testing::Values(R"({"cdb": "0x1C", "garbage": true})", R"({"cdb": "0x1C", "page": 1, "garbage": true})",
                      R"({"cdb": "0x1C", "page": 1, "transferCount": 30})",
                      R"({"cdb": "0x1C", "page": 1, "patch": [{"offset": 1, "width": 1, "value": 255}]})",
                      R"({"cdb": "0x1C", "page": 1, "patch": [{"offset": 11, "width": 1, "value": 255}]})",
                      R"({"cdb": "0x1C", "page": 1, "patch": [{"offset": 10, "width": 1, "value": 255}]})",
                      R"({"cdb": "0x1C", "page": 2, "transferCount": 9})",
                      R"({"cdb": "0x1C", "page": 2, "patch": [{"offset": 2, "width": 2, "value": 65535}]})",
                      R"({"cdb": "0x1C", "page": 5, "transferCount": 12})",
                      R"({"cdb": "0x1C", "page": 10, "garbage": true})",
                      R"({"cdb": "0x1C", "page": 10, "patch": [{"offset": 9, "width": 1, "value": 0}]})",
                      R"({"cdb": "0x1C", "page": 0, "garbage": true})"));

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
