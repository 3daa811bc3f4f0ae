// Firmware image validation: component and legacy images for the test HBA
// checked against it, one table of refusals, the CRC, the device families.

#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using Recipe = img::FirmwareRecipe;
using Change = std::function<void(Recipe&)>;
using Damage = std::function<void(img::Bytes&)>;

struct ImageCase {
    const char* name;
    bool component;          // else legacy
    Change change;           // on the recipe before building
    Damage damage;           // on the built bytes
    std::uint8_t flashMask;
    std::uint32_t expected;
};

void putWord(img::Bytes& b, std::size_t at, std::uint32_t v) { img::putLe(b, at, v, 4); }

class ImageTest : public FirmwareTest {
protected:
    void SetUp() override
    {
        FirmwareTest::SetUp();
        if (!kIsIT)
            GTEST_SKIP() << "the second flavour checks images in its flash worker";
        initWith();
    }
    static img::Bytes build(const ImageCase& c)
    {
        img::FirmwareRecipe s = recipe();
        if (c.change)
            c.change(s);
        img::Bytes b = c.component ? img::componentImage(s) : img::legacyImage(s);
        if (c.damage)
            c.damage(b);
        return b;
    }
};

TEST(ImageCrc, CheckValueAndComponentRuns)
{
    const std::string digits = "123456789";
    EXPECT_EQ(CalcImageCrc(0, reinterpret_cast<const std::uint8_t*>(digits.data()), 9), 0x2DFD2D88u);
    // The CRC of a component skips its own field: a byte changed there
    // leaves the computed value, a byte at 0x3C changes it.
    img::Bytes b = img::componentImage(img::recipeFor(0x1F5C, 0xE6, 2, 0x1F5C, 0x4100, 0x19000000, 0x02000000));
    EXPECT_TRUE(IsImageCrcGood(b.data(), static_cast<std::uint32_t>(b.size())));
    const auto computed = [](const img::Bytes& x) {
        return CalcImageCrc(CalcImageCrc(0, x.data(), 0x38), x.data() + 0x3C, 0x1000 - 0x3C);
    };
    const std::uint32_t before = computed(b);
    b[0x39] ^= 0x5A;
    EXPECT_EQ(computed(b), before);
    b[0x39] ^= 0x5A;
    b[0x3C] ^= 1;
    EXPECT_NE(computed(b), before);
    EXPECT_FALSE(IsImageCrcGood(b.data(), static_cast<std::uint32_t>(b.size())));
    // A component longer than the image is never read past it.
    EXPECT_FALSE(IsImageCrcGood(b.data(), 0x800));
}

TEST(ImageDeviceIds, Families)
{
    struct {
        std::uint16_t image, ctrl;
        bool generic;
        std::uint8_t expected;
    } const cases[] = {
        {0xA0, 0xE5, true, 1}, {0xE1, 0xE6, true, 1}, {0xE5, 0xA0, true, 0}, {0xA0, 0xA0, true, 1},
        {0xE7, 0xE6, true, 0}, {0x97, 0x97, true, 1}, {0xAB, 0xD1, false, 1}, {0xD2, 0xAA, false, 1},
        {0xE6, 0xAB, false, 0}, {0xAB, 0xE6, false, 0}, {0x97, 0x97, false, 1}, {0xA0, 0xE5, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceIdCompare(c.image, c.ctrl, c.generic), c.expected)
            << std::hex << c.image << " " << c.ctrl << " " << c.generic;
}

TEST_F(ImageTest, ValidImagesOfBothKinds)
{
    std::uint8_t flag = 0;
    EXPECT_EQ(validate(img::componentImage(recipe()), &flag), HX_SUCCESS);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(logged("ValidateFirmwareImage: Checkword matched with MPI26_IMAGE_HEADER_SIGNATURE0_MPI26, isGenericImage 1"));
    EXPECT_TRUE(logged("ValidateFirmwareImage: Firmware Version 25.00.00.00"));
    EXPECT_TRUE(logged("GetFirmwareExtendedImage: Rev IDs Matched for generic image"));
    EXPECT_EQ(validate(img::legacyImage(recipe()), &flag), HX_SUCCESS);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(logged("GetFirmwareExtendedImage: Rev IDs Matched for non-generic image"));
}

TEST_F(ImageTest, Refusals)
{
    const auto otherSubsystem = [](Recipe& s) { s.hw->subsystemId = 0x4101; };
    const ImageCase cases[] = {
        {"app header first", true, nullptr, [](img::Bytes& b) { putWord(b, 0x10, img::kSigApp); }, 0, 0x8155},
        {"byte at 0x3C", true, nullptr, [](img::Bytes& b) { b[0x3C] ^= 1; }, 0, 0x8109},
        {"CRC field", true, nullptr, [](img::Bytes& b) { b[0x39] ^= 1; }, 0, 0x8109},
        {"component past the image", true, nullptr, [](img::Bytes& b) { b.resize(0x800); }, 0, 0x8109},
        {"other device", true, [](Recipe& s) { s.devices = {{0x00E7, 0, 0xFF}}; }, nullptr, 0, 0x810F},
        {"revision above range", true, [](Recipe& s) { s.devices = {{kFwDevice, 0, 1}}; }, nullptr, 0,
         0x810F},
        {"no supported devices", true, [](Recipe& s) { s.hasSupportedDevices = false; }, nullptr, 0, 0x810F},
        {"no NVDATA", true, [](Recipe& s) { s.nvdata.clear(); }, nullptr, 0, 0x810B},
        {"NVDATA without revision", true, [](Recipe& s) { s.nvdata[0].product.revisionId = 0xFF; },
         nullptr, 0, 0x810B},
        {"NVDATA revision ceiling below", true, [](Recipe& s) { s.nvdata[0].product.revisionCeiling = 1; },
         nullptr, 0, 0x810B},
        {"NVDATA revision equal", true,
         [](Recipe& s) { s.nvdata[0].product.revisionCeiling = 0; s.nvdata[0].product.revisionId = 2; },
         nullptr, 0, 0},
        {"second NVDATA matches", true,
         [](Recipe& s) {
             s.nvdata.insert(s.nvdata.begin(), s.nvdata[0]);
             s.nvdata[0].product.revisionId = 0xFF;
         },
         nullptr, 0, 0},
        {"other subsystem", true, otherSubsystem, nullptr, 0, 0x800F},
        {"other subsystem, mask 8", true, otherSubsystem, nullptr, 8, 0},
        {"device low bits", true, [](Recipe& s) { s.hw->deviceId = 0x00E5; }, nullptr, 0, 0},
        {"other vendor", true, [](Recipe& s) { s.hw->vendorId = 0x1000; }, nullptr, 0, 0x800F},
        {"no settings block", true, [](Recipe& s) { s.hw.reset(); }, nullptr, 0, 0x800F},
        {"settings area below its head", true, [](Recipe& s) { s.hw->areaSize = 39; }, nullptr, 0, 0x800F},
        {"settings area without elements", true, [](Recipe& s) { s.hw->areaSize = 45; }, nullptr, 0, 0},
        {"settings past the image", true,
         [](Recipe& s) { s.hw->areaSize = 40 + 6 * 100000; }, nullptr, 0, 0x800F},
        {"settings offset past the image", true, nullptr,
         [](img::Bytes& b) {
             putWord(b, 0x404, 0xFFFFFFF0);
             img::setComponentCrc(b, 0);
         },
         0, 0x800F},
        // Chains of an APP component whose CRC holds: the walk itself.
        {"chain loops", true, nullptr,
         [](img::Bytes& b) {
             putWord(b, img::kAppHeaderOffset + 0x100 + 0x0C, 0x100);
             img::setComponentCrc(b, img::kAppHeaderOffset);
         },
         0, 0x810B},
        {"chain leaves the image", true, nullptr,
         [](img::Bytes& b) {
             putWord(b, img::kAppHeaderOffset + 0x7C, 0x7FFFFFF0);
             img::setComponentCrc(b, img::kAppHeaderOffset);
         },
         0, 0x810F},
        {"device count past the image", true, nullptr,
         [](img::Bytes& b) {
             b[img::kAppHeaderOffset + 0x100 + 0x42] = 0xFF;
             img::setComponentCrc(b, img::kAppHeaderOffset);
         },
         0, 0},
        {"APP header past the image", true, nullptr, [](img::Bytes& b) { putWord(b, 0x18, 0xFFFFFF00); }, 0, 0x8109},
        {"legacy IR product", false, [](Recipe& s) { s.productId = 0x0700; }, nullptr, 0, 0x8149},
        {"legacy sum", false, nullptr, [](img::Bytes& b) { b[0x2000] ^= 1; }, 0, 0x8109},
        {"legacy MPI 2 form, bad sum", false, [](Recipe& s) { s.mpi2Form = true; },
         [](img::Bytes& b) { b[0x2000] ^= 1; }, 0, 0x8109},
        {"legacy MPI 2 form, other device", false,
         [](Recipe& s) { s.mpi2Form = true; s.devices = {{0x00E7, 0, 0xFF}}; }, nullptr, 0, 0x810F},
        {"legacy MPI 2 form", false, [](Recipe& s) { s.mpi2Form = true; }, nullptr, 0, 0},
        {"legacy leading signature", false, nullptr, [](img::Bytes& b) { putWord(b, 4, 0x1AEAA500); }, 0, 0x8155},
        {"legacy header past the image", false, nullptr, [](img::Bytes& b) { putWord(b, 0x2C, 0x00FFFFF0); }, 0,
         0x8155},
        {"legacy device low bits", false, [](Recipe& s) { s.hw->deviceId = 0x00E5; }, nullptr, 0, 0x800F},
        {"legacy no NVDATA", false, [](Recipe& s) { s.nvdata.clear(); }, nullptr, 0, 0x810B},
    };
    for (const ImageCase& c : cases) {
        std::uint8_t flag = 0;
        EXPECT_EQ(validate(build(c), &flag, c.flashMask), c.expected) << c.name;
    }
}

TEST_F(ImageTest, RevisionOutOfRangeIsLogged)
{
    img::FirmwareRecipe s = recipe();
    s.devices = {{kFwDevice, 0, 1}};
    EXPECT_EQ(validate(img::componentImage(s)), HX_ERR_IMAGE_INCOMPATIBLE);
    EXPECT_TRUE(logged("DoesFwImageMatchController: Firmware revision out of supported range HighPCIRev 0x1 LowPCIRev 0x0 "));
    clearLog();
    s.devices = {{0x00C0, 0, 0xFF}, {0x00C1, 0, 0xFF}};
    EXPECT_EQ(validate(img::componentImage(s)), HX_ERR_IMAGE_INCOMPATIBLE);
    EXPECT_TRUE(logged("DoesFwImageMatchController: ERROR: Firmware image does not support Target Adapter Device ID (e6) "));
    EXPECT_TRUE(logged("DoesFwImageMatchController: Supported DeviceID (c1)"));
}

TEST_F(ImageTest, ExtendedImageSearch)
{
    const img::Bytes b = img::componentImage(recipe());
    const std::uint8_t* header = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(GetFirmwareExtendedImage(ctrl, b.data(), static_cast<std::uint32_t>(b.size()), &header, &size, 3, true),
              HX_SUCCESS);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header[0], 3);
    EXPECT_EQ(size, 0xC0u);
    EXPECT_EQ(img::getLe(img::Bytes(header, header + 0x4C), 0x48, 4), 0x02000000u);
    EXPECT_EQ(GetFirmwareExtendedImage(ctrl, b.data(), static_cast<std::uint32_t>(b.size()), &header, &size, 9, true),
              HX_ERR_EXT_IMAGE_NOT_FOUND);
    img::Bytes none = b;
    putWord(none, img::kAppHeaderOffset + 0x7C, 0);
    EXPECT_EQ(GetFirmwareExtendedImage(ctrl, none.data(), static_cast<std::uint32_t>(none.size()), &header, &size, 3,
                                       true),
              HX_ERR_EXT_IMAGE_NOT_FOUND);
    EXPECT_TRUE(logged("GetFirmwareExtendedImage: NextImageHeaderOffset is zero"));
    EXPECT_EQ(GetFirmwareExtendedImage(ctrl, b.data(), static_cast<std::uint32_t>(b.size()), &header, &size, 3, false),
              HX_ERR_IMAGE_SIGNATURE);
    EXPECT_EQ(GetFirmwareExtendedImage(ctrl + 0x33, b.data(), static_cast<std::uint32_t>(b.size()), &header, &size, 3,
                                       true),
              HX_ERR_INVALID_CTRL);
}

TEST_F(ImageTest, DeviceOfTheSameFamily)
{
    // A controller of device 0xE5 takes an image that lists only 0xA0.
    CleanupAenHandler();
    initWith([](Json& h) { h["deviceId"] = "0x00E5"; });
    img::FirmwareRecipe s = recipe();
    s.devices = {{0x00A0, 0, 0xFF}};
    s.nvdata[0].product.deviceId = 0x00A0;
    s.hw->deviceId = 0x00E5;
    EXPECT_EQ(validate(img::componentImage(s)), HX_SUCCESS);
}

class Ir3ImageTest : public FirmwareTest {};

TEST_F(Ir3ImageTest, HeaderFirstChainMatchesNvdataByIds)
{
    if (kIsIT)
        GTEST_SKIP() << "the second flavour's search";
    initWith();
    img::FirmwareRecipe s = recipe();
    s.nvdata.insert(s.nvdata.begin(), s.nvdata[0]);
    s.nvdata[0].product.deviceId = 0x0098;
    s.nvdata[1].version = 0x02010000;
    const img::Bytes b = img::headerFirstImage(s);
    const std::uint8_t* header = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(GetFirmwareExtendedImage(ctrl, b.data(), static_cast<std::uint32_t>(b.size()), &header, &size, 3, false),
              HX_SUCCESS);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(img::getLe(img::Bytes(header, header + 0x4C), 0x48, 4), 0x02010000u);
    s.nvdata.resize(1);
    s.nvdata[0].product.revisionId = 3;
    const img::Bytes other = img::headerFirstImage(s);
    EXPECT_EQ(GetFirmwareExtendedImage(ctrl, other.data(), static_cast<std::uint32_t>(other.size()), &header, &size, 3,
                                       false),
              HX_SUCCESS);
    EXPECT_EQ(header, nullptr);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
