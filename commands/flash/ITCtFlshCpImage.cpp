// The HBA flash command's view of a firmware file: its kind, its version
// words and its sum, each read only where the file holds the bytes.

#include "commands/flash/ITCtFlshCp.h"

#include "runtime/log/DebugLog.h"

namespace quovarn {
namespace {

constexpr std::uint32_t kCbbSignature = 0xEB000042;
constexpr std::uint32_t kCbbTag = 0x20424243; // "CBB "
constexpr std::uint32_t kPackageMarker0 = 0x5ABC1234;
constexpr std::uint32_t kPackageMarker1 = 0x5ADE5678;
constexpr std::uint32_t kIr3Markers[4] = {0xEA000000, 0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA};
constexpr std::uint32_t kItMarkerMask = 0xA5155AFF;

constexpr std::uint32_t kCbbBlockAt = 24;
constexpr std::uint32_t kCbbFirmwareAt = 84;
constexpr std::uint32_t kCbbNvdataAt = 88;
constexpr std::uint32_t kItBlockAt = 44;
constexpr std::uint32_t kImageFirmwareAt = 20;
constexpr std::uint32_t kImageNvdataAt = 24;
constexpr std::uint32_t kPackageVersionEnd = 16;

// The word at offset, when the file holds all four of its bytes.
bool wordIn(const std::uint8_t* data, std::uint32_t length, std::uint64_t offset, std::uint32_t* word)
{
    if (offset + 4 > length)
        return false;
    *word = ImageHandler::wordAt(data + offset);
    return true;
}

bool wordIs(const std::uint8_t* data, std::uint32_t length, std::uint64_t offset, std::uint32_t expected)
{
    std::uint32_t word = 0;
    return wordIn(data, length, offset, &word) && word == expected;
}

// The firmware and NVDATA words of a version block at block.
bool blockWords(const std::uint8_t* data, std::uint32_t length, std::uint64_t block, std::uint32_t firmwareAt,
                std::uint32_t nvdataAt, std::uint32_t* firmware, std::uint32_t* nvdata)
{
    return wordIn(data, length, block + firmwareAt, firmware) && wordIn(data, length, block + nvdataAt, nvdata);
}

} // namespace

ITCtFlshCp::ImageKind ITCtFlshCp::imageKindOf(const std::uint8_t* data, std::uint32_t length)
{
    std::uint32_t first = 0;
    if (!wordIn(data, length, 0, &first))
        return ImageKind::None;
    if (first == kCbbSignature)
        return wordIs(data, length, 16, kCbbTag) ? ImageKind::Cbb : ImageKind::None;
    if (first == kPackageMarker0 && wordIs(data, length, 4, kPackageMarker1)) {
        debugPrint(4, "ITCtFlshCp::process - It's a package file");
        return ImageKind::Package;
    }
    bool ir3 = true;
    for (std::uint32_t i = 0; i < 4 && ir3; ++i)
        ir3 = wordIs(data, length, 4 * i, kIr3Markers[i]);
    if (ir3)
        return ImageKind::Ir3;
    std::uint32_t second = 0;
    if (wordIn(data, length, 4, &second) && (second & kItMarkerMask) <= 1)
        return ImageKind::It;
    return ImageKind::None;
}

bool ITCtFlshCp::versionWords(ImageKind kind, const std::uint8_t* data, std::uint32_t length,
                              std::uint32_t* firmware, std::uint32_t* nvdata)
{
    std::uint32_t block = 0;
    switch (kind) {
    case ImageKind::Cbb:
        return wordIn(data, length, kCbbBlockAt, &block) &&
               blockWords(data, length, block, kCbbFirmwareAt, kCbbNvdataAt, firmware, nvdata);
    case ImageKind::It:
        return wordIn(data, length, kItBlockAt, &block) &&
               blockWords(data, length, block, kImageFirmwareAt, kImageNvdataAt, firmware, nvdata);
    case ImageKind::Ir3: return blockWords(data, length, 0, kImageFirmwareAt, kImageNvdataAt, firmware, nvdata);
    case ImageKind::Package: *firmware = *nvdata = 0; return length >= kPackageVersionEnd;
    case ImageKind::None: break;
    }
    return false;
}

bool ITCtFlshCp::checksumValid(ImageKind kind, const std::uint8_t* data, std::uint32_t length)
{
    if (kind == ImageKind::Cbb)
        return true;
    if (kind == ImageKind::Package) {
        std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < length; ++i)
            sum = static_cast<std::uint8_t>(sum + data[i]);
        return sum == 0;
    }
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i + 4 <= length; i += 4)
        sum += ImageHandler::wordAt(data + i);
    return sum == 0;
}

int ITCtFlshCp::checkImage(const hba::HbaIdentity& hba, Comparison& comparison)
{
    const std::uint8_t* data = fileBuffer_.get();
    comparison.kind = imageKindOf(data, fileLength_);
    const bool ir3Controller = hba.kind == hba::kKindIr3;
    if (comparison.kind == ImageKind::Package && ir3Controller)
        return refuse(-1, "Unsupported image.");
    const bool signature = ir3Controller ? comparison.kind == ImageKind::Ir3
                                         : comparison.kind == ImageKind::It || comparison.kind == ImageKind::Cbb ||
                                               comparison.kind == ImageKind::Package;
    std::uint32_t firmware = 0;
    std::uint32_t nvdata = 0;
    if (!signature || !versionWords(comparison.kind, data, fileLength_, &firmware, &nvdata))
        return refuse(-1, "The image signature is invalid.");
    if (!checksumValid(comparison.kind, data, fileLength_))
        return refuse(-1, "The image checksum is invalid.");
    return 0;
}

void ITCtFlshCp::compareVersions(const Running& running, Comparison& comparison)
{
    const std::uint8_t* data = fileBuffer_.get();
    if (comparison.kind == ImageKind::Package) {
        const unsigned ctrl = (running.package[0] * 256 + running.package[1]) & 0xFFFF;
        const unsigned image = data[15] * 256u + data[14];
        comparison.packageDowngrade = image < ctrl;
        debugPrint(4, "ITCtFlshCp::process - package version controller 0x%04x image 0x%04x", ctrl, image);
        return;
    }
    std::uint32_t firmware = 0;
    versionWords(comparison.kind, data, fileLength_, &firmware, &comparison.nvdataWord);
    const unsigned major = firmware >> 24;
    comparison.firmwareDowngrade = major < running.firmwareMajor;
    comparison.sameMajor = major == running.firmwareMajor;
    debugPrint(4, "ITCtFlshCp::process - firmware major controller %u image %u", running.firmwareMajor, major);
}

} // namespace quovarn
