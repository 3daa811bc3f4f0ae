// Packages taken apart into flash components: the sum, the type, the
// component table and where the firmware component goes.

#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Builds small packages from recipes, decodes them with ImageDecode and checks the list of flash
// components or the refusal code. Each component is filled with one byte value, so the first byte
// of a decoded part tells which entry it came from. The request borrows the package's memory and
// the decoded parts point into it, so the package has to outlive both.
img::Bytes bytesOf(std::size_t n, std::uint8_t v) { return img::Bytes(n, v); }

HX_LIB_REQUEST flashRequest(img::Bytes& package)
{
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = 3;
    r.ctrlId = 0x05000000;
    // This parameter byte has to turn up again in every decoded component, which the first test
    // checks.
    r.cmdParam_1b[4] = 8;
    r.dataSize = static_cast<std::uint32_t>(package.size());
    r.pData = package.data();
    return r;
}

img::PackageRecipe threeComponents()
{
    img::PackageRecipe p;
    p.entries = {{1, bytesOf(0x40, 0x11), {}, {}}, {2, bytesOf(0x30, 0x22), {}, {}}, {5, bytesOf(0x20, 0x55), {}, {}}};
    return p;
}

TEST(ImageDecodeTest, FirmwareComponentGoesLast)
{
    img::Bytes pkg = img::package(threeComponents());
    const HX_LIB_REQUEST r = flashRequest(pkg);
    std::vector<FlashComponent> c;
    ASSERT_EQ(ImageDecode(&r, c), HX_SUCCESS);
    ASSERT_EQ(c.size(), 3u);
    // The package lists types 1, 2 and 5; the firmware, filled with 0x11, moves from first to last
    // and the other two keep their order.
    const std::uint8_t firstBytes[] = {0x22, 0x55, 0x11};
    const std::uint8_t flashTypes[] = {1, 2, 0};
    const std::uint32_t sizes[] = {0x30, 0x20, 0x40};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i].cmdParam_1b[0], flashTypes[i]) << i;
        EXPECT_EQ(c[i].dataSize, sizes[i]) << i;
        ASSERT_NE(c[i].pData, nullptr);
        EXPECT_EQ(c[i].pData[0], firstBytes[i]) << i;
        EXPECT_GE(c[i].pData, pkg.data());
        EXPECT_EQ(c[i].cmdParam_1b[4], 8) << i;
        EXPECT_EQ(c[i].ctrlId, 0x05000000u);
    }
}

TEST(ImageDecodeTest, FlashTypesOfComponentTypes)
{
    const std::uint8_t expected[] = {0, 0, 1, 3, 3, 2, 6};
    for (std::uint8_t t = 0; t < 7; ++t)
        EXPECT_EQ(FlashTypeOfComponent(t), expected[t]) << int(t);
}

TEST(ImageDecodeTest, Refusals)
{
    struct Case {
        const char* name;
        std::function<void(img::PackageRecipe&)> change;
        std::uint32_t expected;
    };
    // The recipe is changed before the package is built. An offset of 0xFFFFFFF0 plus the size
    // 0x40 wraps to 0x30 in 32 bits, so a bounds check on the plain sum would let that entry
    // through.
    const Case cases[] = {
        {"sum of 1", [](img::PackageRecipe& p) { p.sumOffset = 1; }, 0x8109},
        {"package type 4", [](img::PackageRecipe& p) { p.type = 4; }, 0x8109},
        {"package type 0", [](img::PackageRecipe& p) { p.type = 0; }, 0x8109},
        {"component type 7", [](img::PackageRecipe& p) { p.entries[1].type = 7; }, 0x8113},
        {"entry past the package", [](img::PackageRecipe& p) { p.entries[2].size = 0x10000; }, 0x800F},
        {"entry offset past the package", [](img::PackageRecipe& p) { p.entries[0].offset = 0xFFFFFFF0; }, 0x800F},
        {"entry of no bytes", [](img::PackageRecipe& p) { p.entries[0].size = 0; }, 0x800F},
        {"firmware twice", [](img::PackageRecipe& p) { p.entries[2].type = 1; }, 0x800F},
        {"type 0 firmware", [](img::PackageRecipe& p) { p.entries[0].type = 0; }, 0},
    };
    for (const Case& c : cases) {
        img::PackageRecipe p = threeComponents();
        c.change(p);
        img::Bytes pkg = img::package(p);
        const HX_LIB_REQUEST r = flashRequest(pkg);
        std::vector<FlashComponent> out;
        EXPECT_EQ(ImageDecode(&r, out), c.expected) << c.name;
    }
    // A table longer than the package.
    img::Bytes pkg = img::package(threeComponents());
    pkg[0x34] = 40;
    // The entry count rose from 3 to 40, so 37 is taken off another byte. The byte sum stays as it
    // was and the refusal comes from the table's length.
    pkg[0x37] = static_cast<std::uint8_t>(pkg[0x37] - 37);
    const HX_LIB_REQUEST r = flashRequest(pkg);
    std::vector<FlashComponent> out;
    EXPECT_EQ(ImageDecode(&r, out), HX_ERR_INVALID_FLASH_IMAGE);
    // A package shorter than its header.
    img::Bytes tiny(0x20, 0);
    const HX_LIB_REQUEST t = flashRequest(tiny);
    EXPECT_EQ(ImageDecode(&t, out), HX_ERR_INVALID_FLASH_IMAGE);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
