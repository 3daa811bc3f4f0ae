// The bundled machine's HBA enclosures answer as SES devices: the lists of
// request 1/5 and the health of 1/20 on each flavour's HBA.

#include <fstream>
#include <sstream>

#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class BundledEnclTest : public EnclTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
    // IT: the 12-slot enclosure behind the expander with seven drives;
    // IR3: the 4-slot enclosure with four.
    static constexpr unsigned kSlots = kIsIT ? 12 : 4;
    static constexpr unsigned kDrives = kIsIT ? 7 : 4;
};

TEST_F(BundledEnclTest, BothListsNameTheEnclosureWithItsDrivesAtTheirSlots)
{
    const Answer plain = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, sizeof(HX_ENCL_LIST));
    ASSERT_EQ(plain.result, HX_SUCCESS);
    ASSERT_EQ(plain.at(0, 4), 1u);
    EXPECT_EQ(plain.at(8, 2), 0u);
    EXPECT_EQ(plain.data[8 + 3], kSlots);
    const std::vector<std::uint8_t> counts(plain.data.begin() + 8 + 4, plain.data.begin() + 8 + 9);
    EXPECT_EQ(counts, kIsIT ? (std::vector<std::uint8_t>{2, 3, 2, 1, 1}) : (std::vector<std::uint8_t>{1, 2, 1, 0, 1}));
    EXPECT_EQ(plain.data[8 + 10], 2);
    EXPECT_EQ(plain.data[8 + 14], 0);
    EXPECT_EQ(plain.data[8 + 15], kDrives);
    for (unsigned s = 0; s < 64; ++s)
        EXPECT_EQ(plain.at(8 + 16 + 2 * s, 2), s < kDrives ? s + 1 : 0xFFFFu) << s;

    const Answer head = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, 40, {}, 1);
    ASSERT_EQ(head.result, HX_SUCCESS);
    const std::uint32_t total = static_cast<std::uint32_t>(head.at(0, 4));
    EXPECT_EQ(total, 8 + 30 + 2 * kSlots);
    const Answer ext = send(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, 0, total, {}, 1);
    ASSERT_EQ(ext.result, HX_SUCCESS);
    EXPECT_EQ(ext.at(8 + 8, 2), kSlots);
    EXPECT_EQ(ext.data[8 + 17], 2);
    EXPECT_EQ(ext.at(8 + 28, 2), kDrives);
    for (unsigned s = 0; s < kSlots; ++s)
        EXPECT_EQ(ext.at(8 + 30 + 2 * s, 2), s < kDrives ? s + 1 : 0xFFFFu) << s;
}

TEST_F(BundledEnclTest, TheHealthCountsTheEnclosureElements)
{
    const Answer a = send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_HEALTH, 0, 2070);
    ASSERT_EQ(a.result, HX_SUCCESS);
    EXPECT_EQ(a.at(14, 2), 1u);
    EXPECT_EQ(a.at(16, 2), kIsIT ? 2u : 1u);      // power supplies OK
    EXPECT_EQ(a.at(16 + 16, 2), kIsIT ? 3u : 2u); // fans OK
    EXPECT_EQ(a.at(16 + 32, 2), kIsIT ? 2u : 1u); // sensors OK
    EXPECT_EQ(a.at(16 + 48, 2), 1u);              // the SIM
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
