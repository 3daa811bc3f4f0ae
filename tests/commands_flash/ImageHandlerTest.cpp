// The image handler's scan and environment lookup, the version comparison
// and the CRC on their own, on images the test builds in memory.

#include "commands/flash/CtFlshCp.h"
#include "commands/flash/CtGGFlashCp.h"
#include "commands/flash/ImageHandler.h"
#include "tests/commands_flash/ImageMaker.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quovarn {
namespace {

using test::Bytes;
using test::ComponentSpec;

// Hands the bytes to a handler as if read from a file.
void load(ImageHandler& h, const Bytes& b)
{
    delete[] h.buffer;
    h.buffer = new std::uint8_t[b.size()];
    std::memcpy(h.buffer, b.data(), b.size());
    h.length = static_cast<std::uint32_t>(b.size());
}

ComponentSpec small(const char* code, const char* signature = test::kSignature)
{
    ComponentSpec c{code, "1.0", {}, 2048};
    c.signature = signature;
    return c;
}

TEST(ImageHandlerScan, SixtyFiveComponentsGiveSixtyFourSlots)
{
    std::vector<ComponentSpec> parts(65, small("BIOS"));
    ImageHandler h;
    load(h, test::package(parts));
    EXPECT_EQ(h.getFlashHeadersInMem(), 64u);
    EXPECT_EQ(h.slots[63].offset, 63u * 2048);
    EXPECT_EQ(h.positionOf(h.slots[63]), 63u * 2048);
}

TEST(ImageHandlerScan, SignatureInForceAndUnlistedCodes)
{
    // Once the first component is taken, another table signature is not;
    // an unlisted code is skipped and the scan resumes after its header.
    Bytes b = test::package({small("APP "), small("BIOS", "QVA1"), small("CPLD"), small("NVDT")});
    ImageHandler h;
    load(h, b);
    ASSERT_EQ(h.getFlashHeadersInMem(), 2u);
    EXPECT_EQ(std::string(h.slots[0].header.componentCode, 4), "APP ");
    EXPECT_EQ(std::string(h.slots[1].header.componentCode, 4), "NVDT");
    EXPECT_EQ(h.positionOf(h.slots[1]), 3u * 2048);
    // The offset is the sum of the lengths taken before, not the position.
    EXPECT_EQ(h.slots[1].offset, 2048u);
    EXPECT_TRUE(h.componentsInside());
}

TEST(ImageHandlerScan, UnalignedLengthAndShortOrLongComponents)
{
    ComponentSpec first = small("APP ");
    first.length = 2050; // leaves the cursor unaligned: it reads at 2050, 2054, ...
    Bytes b = test::component(first);
    b.resize(2054, 0);
    const Bytes second = test::component(small("BIOS"));
    b.insert(b.end(), second.begin(), second.end());
    ImageHandler h;
    load(h, b);
    ASSERT_EQ(h.getFlashHeadersInMem(), 2u);
    EXPECT_EQ(h.positionOf(h.slots[1]), 2054u);

    ComponentSpec tooLong = small("APP ");
    tooLong.lengthField = 9000;
    load(h, test::component(tooLong));
    ASSERT_EQ(h.getFlashHeadersInMem(), 1u);
    EXPECT_FALSE(h.componentsInside());

    ComponentSpec empty = small("APP ");
    empty.lengthField = 0;
    load(h, test::component(empty));
    EXPECT_EQ(h.getFlashHeadersInMem(), 64u);
    EXPECT_FALSE(h.componentsInside());

    // A header cut by the end of the file is not taken.
    Bytes cut = test::component(small("APP "));
    cut.resize(1000);
    load(h, cut);
    EXPECT_EQ(h.getFlashHeadersInMem(), 0u);
}

TEST(ImageHandlerEnv, LookupNeedsTheEqualsSignAndStaysInTheBlock)
{
    ComponentSpec c = small("PBLP");
    c.env = {"FWX=1", "FW=7", "BASE_PART_NUMBER=12"};
    ImageHandler h;
    load(h, test::component(c));
    ASSERT_EQ(h.getFlashHeadersInMem(), 1u);
    const std::uint8_t* block = nullptr;
    std::size_t bytes = 0;
    ASSERT_TRUE(h.environmentOf(h.slots[0], &block, &bytes));
    EXPECT_STREQ(ImageHandler::findEnvValue("FW", block, bytes), "7");
    EXPECT_STREQ(ImageHandler::findEnvValue("BASE_PART_NUMBER", block, bytes), "12");
    EXPECT_EQ(ImageHandler::findEnvValue("PACKAGE", block, bytes), nullptr);
    // A block cut before the NUL of its last text matches nothing there.
    EXPECT_EQ(ImageHandler::findEnvValue("BASE_PART_NUMBER", block, bytes - 2), nullptr);

    c.envCountField = 5000;
    load(h, test::component(c));
    h.getFlashHeadersInMem();
    EXPECT_FALSE(h.environmentOf(h.slots[0], &block, &bytes));
    c.envCountField = -1;
    c.envField = 2046;
    load(h, test::component(c));
    h.getFlashHeadersInMem();
    EXPECT_FALSE(h.environmentOf(h.slots[0], &block, &bytes));
}

TEST(ImageHandlerVersion, TextMustEndInsideTheHeader)
{
    ComponentSpec c = small("APP ");
    _FLASH_HDR header{};
    Bytes b = test::component(c);
    std::memcpy(&header, b.data(), sizeof header);
    const char* text = nullptr;
    ASSERT_TRUE(ImageHandler::versionText(header, &text));
    EXPECT_STREQ(text, "1.0");
    header.versionOffset = 1084;
    EXPECT_FALSE(ImageHandler::versionText(header, &text));
    header.versionOffset = 1080;
    std::memset(reinterpret_cast<char*>(&header) + 1080, 'x', 4);
    EXPECT_FALSE(ImageHandler::versionText(header, &text));
}

TEST(CompareVersion, FieldsAreNumbers)
{
    EXPECT_LT(CtFlshCp::CompareVersion("1.2", "1.10"), 0);
    EXPECT_GT(CtFlshCp::CompareVersion("1.2.3", "1.2"), 0);
    EXPECT_LT(CtFlshCp::CompareVersion("1.2", "1.2.3"), 0);
    EXPECT_EQ(CtFlshCp::CompareVersion("52.30.0-5220", "52.30.0-5220"), 0);
    EXPECT_GT(CtFlshCp::CompareVersion("52.31.0-5300", "52.30.0-5220"), 0);
    EXPECT_EQ(CtFlshCp::CompareVersion("007", "7"), 0);
    // No wrap at 16 bits: 65536 is greater than 1.
    EXPECT_GT(CtFlshCp::CompareVersion("65536", "1"), 0);
    EXPECT_GT(CtFlshCp::CompareVersion("1.99999999999999999999", "1.9"), 0);
    // Texts longer than the copies compare on what the copies hold.
    const std::string longText(300, '9');
    EXPECT_EQ(CtFlshCp::CompareVersion(longText.c_str(), longText.c_str()), 0);
}

TEST(Crc32, ReflectedFromZeroWithoutTheCrcField)
{
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(crc32Buffer(abc, 3), 0xCA6598D0u);
    test::PackImage pack;
    Bytes b = test::energyPackImage(pack);
    auto* header = reinterpret_cast<_FLASH_HDR*>(b.data());
    const std::uint32_t crc = computeImageCrc(header);
    EXPECT_EQ(crc, test::imageCrc(b, b.size()));
    EXPECT_EQ(test::get32(b, 56), crc);
    // Bytes 56-59 do not enter it.
    test::put32(b, 56, 0x12345678);
    EXPECT_EQ(computeImageCrc(header), crc);
}

TEST(ModuleVersion, SplitAtTheFirstSeparator)
{
    char first[10] = {}, second[10] = {};
    CtGGFlashCp::extractModuleVersion("41023.056", first, second);
    EXPECT_STREQ(first, "41023");
    EXPECT_STREQ(second, "05");
    CtGGFlashCp::extractModuleVersion("1023_7", first, second);
    EXPECT_STREQ(first, "1023");
    EXPECT_STREQ(second, "7");
    const char full[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    char copy[10] = {};
    std::memcpy(copy, full, 8);
    CtGGFlashCp::extractModuleVersion(copy, first, second);
    EXPECT_STREQ(first, "ABCDEFGH");
    EXPECT_STREQ(second, "");
}

} // namespace
} // namespace quovarn
