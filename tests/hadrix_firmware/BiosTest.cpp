// Option ROM images: the device families, the checks of a new image, the
// split of a ROM set, the fix-up, the FCode version text and the version
// words of the BIOS region.

#include <cstring>
#include <numeric>

#include "hadrix/core/HxRecordServices.h"
#include "hadrix/firmware/HxBios.h"
#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

std::uint8_t byteSum(const std::uint8_t* p, std::size_t n)
{
    return static_cast<std::uint8_t>(std::accumulate(p, p + n, 0u));
}

img::RomRecipe rom(std::uint8_t code, std::uint16_t device, std::uint32_t version, std::size_t blocks = 2)
{
    img::RomRecipe r;
    r.codeType = code;
    r.deviceId = device;
    r.version = version;
    r.blocks = blocks;
    return r;
}

TEST(BiosFamilies, FamiliesAndCompatibility)
{
    if (kIsIT) {
        EXPECT_TRUE(IsBiosDeviceCompatible(0xD1, 0xAB, 0));
        EXPECT_FALSE(IsBiosDeviceCompatible(0xE1, 0xE2, 0));
        EXPECT_TRUE(IsBiosDeviceCompatible(0x1234, 0xE6, 3)); // EFI on any controller
        EXPECT_EQ(GetBiosDeviceFamily(0xE6), 10u);
        EXPECT_EQ(GetBiosDeviceFamily(0x97), 0x97u + 100);
    } else {
        EXPECT_TRUE(IsBiosDeviceCompatible(0xC3, 0x94, 0));
        EXPECT_FALSE(IsBiosDeviceCompatible(0x1234, 0x97, 3));
        EXPECT_TRUE(IsBiosDeviceCompatible(0xC9, 0x20, 3));
        EXPECT_EQ(GetBiosDeviceFamily(0x91), 6u);
    }
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('b'), 11);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), 0xFF);
}

TEST(BiosImages, VerifyRefusals)
{
    const std::uint16_t dev = kFwDevice;
    struct Case {
        const char* name;
        std::function<void(img::Bytes&)> damage;
        std::uint8_t codeType;
        bool skip;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"good", nullptr, 0, false, 0},
        {"blank", [](img::Bytes& b) { b[1] = 0xBB; }, 0, false, 0},
        {"signature", [](img::Bytes& b) { b[0] = 0x56; }, 0, false, 0x810C},
        {"PCIR offset", [](img::Bytes& b) { img::putLe(b, 0x18, 0x3F0, 2); }, 0, false, 0x810E},
        {"PCIR signature", [](img::Bytes& b) { b[0x40] = 'X'; }, 0, false, 0x810C},
        {"other family", [](img::Bytes& b) { img::putLe(b, 0x46, 0x0033, 2); }, 0, false, 0x810E},
        {"type", nullptr, 1, false, 0x810E},
        {"type skipped", nullptr, 1, true, 0},
        {"checksum", [](img::Bytes& b) { b[0x100] ^= 1; }, 0, false, 0x810D},
    };
    for (const Case& c : cases) {
        img::Bytes b = img::romImage(rom(0, dev, 0x0A000000));
        if (c.damage)
            c.damage(b);
        EXPECT_EQ(verifyBiosFcodeImage(dev, b.data(), static_cast<std::uint32_t>(b.size()), c.codeType, c.skip),
                  c.expected)
            << c.name;
    }
}

TEST(BiosImages, SplitFixAndFcodeVersion)
{
    const img::Bytes set = img::romSet({rom(0, 0x11, 0x0A000000, 4), rom(3, 0x11, 0x0B000001, 2), rom(1, 0x11, 0x04010203, 2)});
    HX_ROM_PARTS parts;
    ASSERT_EQ(GetCoreImage(set.data(), static_cast<std::uint32_t>(set.size()), parts), HX_SUCCESS);
    EXPECT_EQ(parts.x86.bytes.size(), 2048u);
    EXPECT_EQ(parts.efi.offset, 2048u);
    EXPECT_EQ(parts.fcode.offset, 3072u);
    EXPECT_TRUE(parts.extra.bytes.empty());
    EXPECT_EQ(FcodeVersionOf(HxImageView(parts.fcode.bytes.data(), parts.fcode.bytes.size())), 0x04010203u);
    img::RomRecipe open = rom(1, 0x11, 0, 2);
    open.what = "FCode Version 4.01.02 (beta)";
    const img::Bytes f = img::romImage(open);
    EXPECT_EQ(FcodeVersionOf(HxImageView(f.data(), f.size())), 0x04010200u);
    // A PCIR missing in the middle ends the walk with what it found.
    img::Bytes broken = set;
    broken[2048 + 0x40] = 'X';
    ASSERT_EQ(GetCoreImage(broken.data(), static_cast<std::uint32_t>(broken.size()), parts), HX_ERR_BIOS_INCOMPATIBLE);
    EXPECT_EQ(parts.x86.bytes.size(), 2048u);
    EXPECT_TRUE(parts.efi.bytes.empty());
    // The tail after the first image.
    std::vector<std::uint8_t> buffer(set.begin(), set.end());
    std::vector<std::uint8_t> tail;
    SplitRomTail(buffer, tail);
    EXPECT_EQ(buffer.size(), 2048u);
    EXPECT_EQ(tail.size(), 2048u);
    // Device id, last flag and checksum of a 1024-byte image.
    img::Bytes one = img::romImage(rom(0, 0x11, 0x0A000000, 2));
    one[0x200] = 0x77;
    fixupBiosFcodeImage(0x00E6, one.data(), 1024, true);
    EXPECT_EQ(img::getLe(one, 0x46, 2), 0x00E6u);
    EXPECT_EQ(one[0x55] & 0x80, 0x80);
    EXPECT_EQ(byteSum(one.data(), 1024), 0);
    fixupBiosFcodeImage(0x00E6, one.data(), 1024, false);
    EXPECT_EQ(one[0x55] & 0x80, 0);
    EXPECT_EQ(byteSum(one.data(), 1024), 0);
}

class BiosVersionTest : public FirmwareTest {
protected:
    // The BIOS region's uploads since the trace was cleared: "offset size".
    std::vector<std::string> biosUploads() const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            if (l.find("name=FW_UPLOAD") == std::string::npos || l.find(" type=0x02 ") == std::string::npos)
                continue;
            const auto field = [&l](const char* key) {
                const auto at = l.find(key) + std::strlen(key);
                return l.substr(at, l.find(' ', at) - at);
            };
            out.push_back(field(" offset=") + " " + field(" size="));
        }
        return out;
    }
    // The versions of a region given as its bytes, read on a fresh library.
    void versionsOf(const img::Bytes& region, std::uint32_t& x86, std::uint32_t& efi, std::uint32_t& fcode)
    {
        CleanupAenHandler();
        initWith([&region](Json& h) { h["flash"]["regions"]["2"] = sim::hexOf(region.data(), region.size()); });
        x86 = efi = fcode = 1;
        ASSERT_EQ(GetAllBiosVersions(ctrl, &x86, &efi, &fcode), HX_SUCCESS);
    }
};

TEST_F(BiosVersionTest, VersionWordsOfTheRegion)
{
    initWith();
    std::uint32_t x86 = 1, efi = 1, fcode = 1;
    ASSERT_EQ(GetAllBiosVersions(ctrl, &x86, &efi, &fcode), HX_SUCCESS);
    if (kIsIT) {
        EXPECT_EQ(x86, 0x0A000000u);
        EXPECT_EQ(efi, 0x0B000001u);
        EXPECT_EQ(fcode, 0x04010203u);
    } else { // no option ROM on the second flavour's HBA
        EXPECT_EQ(x86 | efi | fcode, 0u);
    }
    CleanupAenHandler();
    img::Bytes region = img::romSet({rom(0, kFwDevice, 0x0C000102, 4), rom(1, kFwDevice, 0x05000000, 2)});
    region.insert(region.begin(), 256, 0);
    img::putLe(region, 0, 0xEB000042, 4);
    initWith([&region](Json& h) { h["flash"]["regions"]["2"] = sim::hexOf(region.data(), region.size()); });
    ASSERT_EQ(GetAllBiosVersions(ctrl, &x86, &efi, &fcode), HX_SUCCESS);
    EXPECT_EQ(x86, 0x0C000102u);
    EXPECT_EQ(efi, 0u);
    EXPECT_EQ(fcode, 0x05000000u);
}

// The region is read in 512-byte windows, one at each image: its length
// first, then the x86 image (2048 bytes), the EFI image (2048) and the
// FCode image (1024), which is read again whole for its version text; the
// last image ends the walk.
TEST_F(BiosVersionTest, WindowsFollowTheImagesOfTheRegion)
{
    if (!kIsIT)
        GTEST_SKIP() << "no option ROM on the second flavour's HBA";
    initWith();
    std::uint32_t x86 = 0, efi = 0, fcode = 0;
    clearTrace();
    ASSERT_EQ(GetAllBiosVersions(ctrl, &x86, &efi, &fcode), HX_SUCCESS);
    EXPECT_EQ(biosUploads(),
              (std::vector<std::string>{"0 0", "0 512", "2048 512", "4096 512", "4096 1024"}));
    EXPECT_EQ(fcode, 0x04010203u);

    // Behind a component header the ROM set begins 256 bytes in; a PCIR
    // beyond the window makes the window reach it.
    img::Bytes farPcir = img::romImage(rom(0, kFwDevice, 0x0C000102, 4));
    std::memcpy(farPcir.data() + 0x300, farPcir.data() + 0x40, 0x20);
    std::memset(farPcir.data() + 0x40, 0, 0x20);
    img::putLe(farPcir, 0x18, 0x300, 2);
    img::Bytes region = farPcir;
    const img::Bytes last = img::romSet({rom(1, kFwDevice, 0x05000000, 2)});
    region.insert(region.end(), last.begin(), last.end());
    region.insert(region.begin(), 256, 0);
    img::putLe(region, 0, 0xEB000042, 4);
    versionsOf(region, x86, efi, fcode);
    EXPECT_EQ(x86, 0x0C000102u);
    EXPECT_EQ(fcode, 0x05000000u);
    EXPECT_EQ(biosUploads(), (std::vector<std::string>{"0 0", "0 512", "256 512", "256 798", "2304 512",
                                                       "2304 1024"}));
    // A region that is not a ROM image at all is passed over block by block.
    versionsOf(img::Bytes(1536, 0x00), x86, efi, fcode);
    EXPECT_EQ(x86 | efi | fcode, 0u);
    EXPECT_EQ(biosUploads(), (std::vector<std::string>{"0 0", "0 512", "512 512", "1024 512"}));
}

// The x86 version bytes of the PCI data structure sit at 0x18 up to its
// revision 2 and at 0x1C from revision 3; the other pair holds something
// else in both.
TEST_F(BiosVersionTest, X86VersionBytesByPcirRevision)
{
    if (!kIsIT)
        GTEST_SKIP() << "no option ROM on the second flavour's HBA";
    for (const std::uint8_t revision : {2, 3}) {
        SCOPED_TRACE(revision);
        img::RomRecipe r = rom(0, kFwDevice, 0x0C004711, 2);
        r.pcirRevision = revision;
        r.last = true;
        img::Bytes b = img::romImage(r);
        const std::size_t other = 0x40 + (revision <= 2 ? 0x1C : 0x18);
        b[other] = 0x99;
        b[other + 1] = 0x88;
        std::uint32_t x86 = 0, efi = 0, fcode = 0;
        versionsOf(b, x86, efi, fcode);
        EXPECT_EQ(x86, 0x0C004711u);
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
