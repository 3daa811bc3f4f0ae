// 1/11: the PCI information record from the controller's address and its
// configuration space.

#include "tests/hadrix_records_info/RecordsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class PciInfoTest : public RecordsTest {
protected:
    std::vector<std::uint8_t> pciInfo(std::uint32_t expected, std::uint32_t size = 112)
    {
        std::vector<std::uint8_t> b(112, 0xEE);
        EXPECT_EQ(request(HX_GET_PCI_INFO, b, size), expected);
        return b;
    }
};

TEST_F(PciInfoTest, AddressConfigurationBytesAndTheExpressLinkAtTheEndOfTheList)
{
    // The model's list: power management at 0x40, MSI-X at 0x50, PCI
    // Express last at 0x68.
    initWith([](Json& h) {
        h["pci"] = "0001:41:02.3";
        h["interruptLine"] = 11;
        h["pcie"] = {{"maxSpeed", 4}, {"maxWidth", 8}, {"speed", 3}, {"width", 4}};
    });
    const auto b = pciInfo(HX_SUCCESS);
    EXPECT_EQ(at(b, 0, 4), 0x41u);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[5], 3);
    EXPECT_EQ(b[6], 11);
    EXPECT_EQ(b[7], 0xEE);
    EXPECT_EQ(at(b, 8, 2), 0x1F5Cu);                // vendor
    EXPECT_EQ(at(b, 10, 2), kIsIT ? 0x00E6u : 0x0097u);
    EXPECT_EQ(b[8 + 0x34], 0x40);                    // capability pointer
    EXPECT_EQ(b[8 + 0x3C], 11);
    if (kIsIT) {
        EXPECT_EQ(at(b, 72, 4), 0x84u);              // 16 GT/s, x8
        EXPECT_EQ(at(b, 76, 4), 0x43u);              // 8 GT/s, x4
        EXPECT_EQ(at(b, 80, 4), 1u);
        EXPECT_TRUE(logged("GetPCIInfo: pPciInfo->domainID 0x1"));
    } else {
        EXPECT_EQ(std::count(b.begin() + 72, b.begin() + 84, 0xEE), 12);
    }
    EXPECT_EQ(std::count(b.begin() + 84, b.end(), 0xEE), 28);
}

TEST_F(PciInfoTest, CapabilityListsWithoutAnExpressCapability)
{
    initWith();
    // Configuration spaces: vendor 0x1F5C, capability pointer at 0x34,
    // link-looking bytes in the header (0x0C-0x0F, 0x12-0x15) never taken.
    struct Space {
        const char* what;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> caps; // (offset, id); each points to the next
        std::uint8_t lastNext;                                    // the last capability's next pointer
        std::uint32_t linkCapabilities;
        std::uint32_t linkStatus;
    };
    const Space spaces[] = {
        {"no express", {{0x40, 0x01}, {0x50, 0x05}}, 0, 0, 0},
        {"looped list", {{0x40, 0x01}, {0x50, 0x05}}, 0x40, 0, 0},
        {"pointer into the header", {{0x40, 0x01}}, 0x10, 0, 0},
        {"express at the top", {{0x40, 0x01}, {0xF0, 0x10}}, 0, 0x0000A1A2u, 0},
    };
    for (const Space& s : spaces) {
        SCOPED_TRACE(s.what);
        std::vector<std::uint8_t> config(256, 0);
        config[0] = 0x5C;
        config[1] = 0x1F;
        for (std::uint8_t i = 0x0C; i < 0x16; ++i)
            config[i] = 0x77;
        config[0x34] = s.caps.front().first;
        config[0x3C] = 5;
        for (std::size_t i = 0; i < s.caps.size(); ++i) {
            const std::uint8_t off = s.caps[i].first;
            config[off] = s.caps[i].second;
            config[off + 1] = i + 1 < s.caps.size() ? s.caps[i + 1].first : s.lastNext;
        }
        if (std::string(s.what) == "express at the top") {
            config[0xFC] = 0xA2; // link capabilities at 0xFC; link status would lie beyond
            config[0xFD] = 0xA1;
        }
        changeMachine([&config](Json& h) { h["pciConfig"] = recordsHex(config); });
        const auto b = pciInfo(HX_SUCCESS);
        EXPECT_EQ(b[6], 5);
        EXPECT_EQ(b[8 + 0x0C], 0x77);
        if (kIsIT) {
            EXPECT_EQ(at(b, 72, 4), s.linkCapabilities);
            EXPECT_EQ(at(b, 76, 4), s.linkStatus);
        }
    }
}

TEST_F(PciInfoTest, SizeBufferAndConfigurationFailuresWriteNothing)
{
    initWith();
    auto b = pciInfo(HX_ERR_INCORRECT_DATA_SIZE, 111);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), 112);
    EXPECT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_PCI_INFO, kRecordsCtrl, nullptr, 112), HX_ERR_NULL_POINTER);
    changeMachine([](Json& h) { h["pciConfigSize"] = 255; });
    b = pciInfo(HX_ERR_SYSFS);
    EXPECT_EQ(std::count(b.begin(), b.end(), 0xEE), 112);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
