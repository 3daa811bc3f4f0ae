// 1/1: the controller properties record, and IR3's manufacturing defaults
// of DCMD 0x010E0201.

#include <cstdio>

#include "hadrix/core/HxCtrlInfo.h"
#include "tests/hadrix_records_info/RecordsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Requests the controller properties record and the manufacturing defaults from a simulated HBA
// and compares them byte by byte. Buffers start out filled with 0xEE, so a byte the library left
// alone differs from one it cleared. Each test starts the library with initWith; changeMachine
// then swaps the configuration pages under the controller object, which stays, so a personality
// set on that object holds to the end of the test. The two flavours fill the record from different
// pages, hence the split on kIsIT.
class PropTest : public RecordsTest {
protected:
    std::vector<std::uint8_t> props(std::uint32_t expected, std::uint32_t size = 64)
    {
        std::vector<std::uint8_t> b(64, 0xEE);
        EXPECT_EQ(request(HX_GET_CTRL_PROP, b, size), expected);
        return b;
    }
    // The bytes of the record that are not 0, as offset=value.
    static std::map<std::size_t, int> written(const std::vector<std::uint8_t>& b)
    {
        std::map<std::size_t, int> out;
        // A byte left at 0xEE would show up here as 238, so an exact match also proves that the
        // library cleared the rest of the record.
        for (std::size_t i = 0; i < b.size(); ++i)
            if (b[i] != 0)
                out[i] = b[i];
        return out;
    }
};

using Bytes = std::map<std::size_t, int>;

TEST_F(PropTest, ShortOrMissingBufferWritesNothing)
{
    initWith(testHba);
    const auto b = props(HX_ERR_INCORRECT_DATA_SIZE, 63);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), 64);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_PROP, kRecordsCtrl, nullptr, 64), HX_ERR_NULL_POINTER);
    if (kIsIT) {
        EXPECT_TRUE(logged("GetCtrlProp: [plcp] or [pData] NULL"));
    }
}

TEST_F(PropTest, PropertiesOfTheFlavours)
{
    // The added pages repeat the type and number of two pages testHba already lists, and the later
    // entry is the one answered. Coercion 3 comes from it: 0x0C in byte 9 makes the word 0x0C00,
    // and 0x0C00 >> 10 is 3, expected by IR3 at byte 17.
    initWith([](Json& h) {
        testHba(h);
        // Manufacturing page 4: rates 30, coercion 3 (bits 10-12 of the
        // word at 8), automatic rebuild by bit 2 of the word at 80;
        // manufacturing page 10: protection information.
        h["configPages"].push_back(page(9, 4, 108, {{9, {0x0C}}, {80, {0x04}}, {101, {30}}}));
        h["configPages"].push_back(page(9, 10, 104, {{4, {1}}, {13, {1}}}));
    });
    if (kIsIT) {
        // Bytes 14 and 15 carry bytes 8 and 9 of IO unit page 11, 4 and 2 in testHba, so they are
        // the two that drop out once that page is missing.
        EXPECT_EQ(written(props(HX_SUCCESS)),
                  (Bytes{{14, 4}, {15, 2}, {19, 1}, {20, 1}, {29, 1}, {32, 1}, {33, 0x20}}));
        // IO unit page 11 answered 0x22: the failure, the fixed bytes kept.
        changeMachine([](Json& h) {
            testHba(h);
            h["configPages"].push_back({{"type", 0}, {"number", 11}, {"absent", true}});
        });
        EXPECT_EQ(written(props(0x4022)), (Bytes{{19, 1}, {20, 1}, {29, 1}, {32, 1}, {33, 0x20}}));
        EXPECT_TRUE(logged("GetCtrlProp: GetIoUnitPage11 failed rval 0x4022"));
    } else {
        EXPECT_EQ(written(props(HX_SUCCESS)),
                  (Bytes{{8, 30}, {10, 30}, {11, 30}, {17, 3}, {19, 1}, {20, 1}, {29, 1}, {32, 1}, {34, 1}}));
        // Manufacturing page 10 missing: its failure answered.
        changeMachine([](Json& h) {
            testHba(h);
            h["configPages"].push_back({{"type", 9}, {"number", 10}, {"absent", true}});
        });
        EXPECT_EQ(written(props(0x4022)), (Bytes{{8, 30}, {10, 30}, {11, 30}, {20, 1}, {29, 1}, {32, 1}}));
        // A controller running IT firmware.
        GetCtrl(kRecordsCtrl)->personality = HX_PERSONALITY_IT;
        // Manufacturing page 10 is still absent on this machine, yet the request succeeds, and
        // bytes 8, 10 and 11 no longer hold the rates.
        EXPECT_EQ(written(props(HX_SUCCESS)), (Bytes{{19, 1}, {20, 1}, {29, 1}, {32, 1}}));
    }
}

TEST_F(PropTest, ManufacturingDefaults)
{
    initWith(testHba);
    std::vector<std::uint8_t> b(80, 0xEE);
    EXPECT_EQ(GetMFCDefaults(kRecordsCtrl, b.data(), 75), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(GetMFCDefaults(kRecordsCtrl, nullptr, 80), HX_ERR_NULL_POINTER);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), 80);
    if (kIsIT)
        return; // IT answers the DCMD with its own zero-fill
    // The test HBA's page 10: byte 4 = 1, byte 12 = 0x05 (bit 2 set).
    ASSERT_EQ(GetMFCDefaults(kRecordsCtrl, b.data(), 76), HX_SUCCESS);
    EXPECT_EQ(b[50], 1);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), 79);
    EXPECT_TRUE(logged("GetMFCDefaults: ctrlID:67108864 treatR1EAsR10:1"));

    struct Defaults {
        const char* what;
        Json page10;
        std::uint32_t result;
        // 0xEE means the caller's byte must survive: with byte 4 of the page zero the call
        // succeeds and writes nothing. With 0x03 in byte 12, bit 2 is clear and byte 50 is written
        // as 0.
        int byte50;
    };
    const Defaults cases[] = {
        {"byte 4 zero", page(9, 10, 104, {{12, {0x04}}}), HX_SUCCESS, 0xEE},
        {"bit 2 clear", page(9, 10, 104, {{4, {1}}, {12, {0x03}}}), HX_SUCCESS, 0},
        {"no page", Json{{"type", 9}, {"number", 10}, {"absent", true}}, 0x4022, 0xEE},
    };
    for (const Defaults& c : cases) {
        SCOPED_TRACE(c.what);
        changeMachine([&c](Json& h) {
            testHba(h);
            h["configPages"].push_back(c.page10);
        });
        std::fill(b.begin(), b.end(), 0xEE);
        EXPECT_EQ(GetMFCDefaults(kRecordsCtrl, b.data(), 80), c.result);
        EXPECT_EQ(b[50], c.byte50);
        EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), c.byte50 == 0xEE ? 80 : 79);
    }

    // A controller running IT firmware: the whole buffer zeroed.
    GetCtrl(kRecordsCtrl)->personality = HX_PERSONALITY_IT;
    std::fill(b.begin(), b.end(), 0xEE);
    // The given size bounds the clearing, so byte 78 keeps its fill. The current machine has no
    // page 10, and the call still succeeds.
    EXPECT_EQ(GetMFCDefaults(kRecordsCtrl, b.data(), 78), HX_SUCCESS);
    EXPECT_EQ(std::count(b.begin(), b.begin() + 78, 0), 78);
    EXPECT_EQ(b[78], 0xEE);
}

TEST_F(PropTest, ControllerResetLines)
{
    initWith(testHba);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, kRecordsCtrl), HX_SUCCESS);
    EXPECT_TRUE(logged("ResetController: Entry"));
    changeMachine([](Json& h) {
        testHba(h);
        h["faults"] = Json::parse(R"([{"ioctl": "MPT3HARDRESET", "errno": "EIO"}])");
    });
    const std::uint32_t rval = send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, kRecordsCtrl);
    EXPECT_NE(rval, HX_SUCCESS);
    char line[64];
    // The code is taken from the call itself. logged compares whole lines, so the trailing space
    // is part of the match.
    std::snprintf(line, sizeof line, "ResetController: retVal = 0x%x ", rval);
    EXPECT_TRUE(logged("ResetController: Entry"));
    EXPECT_TRUE(logged(line));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
