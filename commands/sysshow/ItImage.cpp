// The HBA image analysis of show file=: plain and signed IT firmware
// images and complete flash images, their firmware, package and NVDATA
// versions, the PnP ID kept in the NVDATA and the option ROMs of the BIOS
// region. Every position read from the file is tested against its size;
// a position outside ends its walk as if the chain ended there.

#include "commands/sysshow/ImageBytes.h"
#include "commands/sysshow/ShowSystemCp.h"

#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint32_t kSignedWord = 0xEB000042;
constexpr std::uint32_t kFirstFamily[3] = {0x5AEAA500, 0xA55AEAA5, 0x5AA55AEA};
constexpr std::uint32_t kSecondFamily[4] = {0xEA000000, 0x5AFAA55A, 0xA55AFAA5, 0x5AA55AFA};
constexpr std::uint32_t kLooseMask = 0xA5155AFF;
constexpr std::uint32_t kWhatMarker = 0x29232840; // "@(#)"
constexpr std::uint32_t kCbbCode = 0x20424243;    // "CBB "
constexpr std::uint32_t kAppCode = 0x20505041;    // "APP "
constexpr std::uint32_t kFexpWord = 0x50584546;   // "FEXP"
constexpr std::uint32_t kBootCode = 0x544F4F42;   // "BOOT"
constexpr std::uint32_t kNoHeader = 0xFFFFFFFF;

// Firmware image header fields.
constexpr std::uint32_t kFwVersionAt = 20, kPkgVersionAt = 28, kFlagsAt = 36, kImageSizeAt = 44, kNextHeaderAt = 48;
constexpr std::uint32_t kVersionMarkerAt = 100, kVendorMarkerAt = 136;
// Signed image head and its wrapped payload.
constexpr std::uint32_t kSignedCodeAt = 16, kPayloadOffsetAt = 24, kFexpAt = 48, kFexpVersionAt = 52;
constexpr std::uint32_t kPayloadFwVersionAt = 84, kPayloadPkgVersionAt = 44, kPayloadExtHeaderAt = 124;
// Extended image headers.
constexpr std::uint32_t kExtHeaderBytes = 64, kExtNextAt = 12;
constexpr std::uint8_t kExtNvdata = 3, kExtFlashLayout = 6;
constexpr std::uint32_t kSignedBlockStep = 128 * 1024, kPlainCandidateStep = 256 * 1024;
constexpr std::uint32_t kFwCheckLimit = 8 * 1024 * 1024, kSignedFwMaxBytes = 0x7D0000;
constexpr std::uint32_t kRomUnit = 512;

bool words(const ImageBytes& image, std::uint64_t at, const std::uint32_t* expected, unsigned count)
{
    if (!image.has(at, 4ull * count))
        return false;
    for (unsigned i = 0; i < count; ++i)
        if (image.u32(at + 4ull * i) != expected[i])
            return false;
    return true;
}

bool firstFamily(const ImageBytes& image, std::uint64_t header) { return words(image, header + 4, kFirstFamily, 3); }
bool secondFamily(const ImageBytes& image, std::uint64_t header) { return words(image, header, kSecondFamily, 4); }
bool secondFamilyTail(const ImageBytes& image, std::uint64_t header)
{
    return words(image, header + 4, kSecondFamily + 1, 3);
}
// The readers' loose test of a firmware image header.
bool looseFirstFamily(const ImageBytes& image, std::uint64_t header)
{
    return image.has(header, 8) && (image.u32(header + 4) & kLooseMask) <= 1;
}

bool isSigned(const ImageBytes& image, std::uint64_t at) { return image.has(at, 4) && image.u32(at) == kSignedWord; }

std::uint64_t firmwareHeader(const ImageBytes& image, std::uint32_t offset)
{
    return static_cast<std::uint64_t>(image.u32(kImageSizeAt)) + offset;
}

std::uint64_t signedPayload(const ImageBytes& image, std::uint32_t offset)
{
    return static_cast<std::uint64_t>(image.u32(kPayloadOffsetAt)) + offset;
}

// "%.2d.%.2d.%.2d.%.2d" of four version bytes, major at the highest offset.
void versionText(const ImageBytes& image, std::uint64_t at, char* out, std::size_t bytes)
{
    std::snprintf(out, bytes, "%.2d.%.2d.%.2d.%.2d", image.u8(at + 3), image.u8(at + 2), image.u8(at + 1), image.u8(at));
}

bool anyByte(const ImageBytes& image, std::uint64_t at) { return image.u32(at) != 0; }

void wordVersionText(std::uint32_t value, char* out, std::size_t bytes, bool hex)
{
    std::snprintf(out, bytes, hex ? "%.2x.%.2x.%.2x.%.2x" : "%.2d.%.2d.%.2d.%.2d", static_cast<int>(value >> 24),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>(value & 0xFF));
}

// An extended-header chain visits at most one header per 64 bytes of the
// file: a chain that loops ends there.
std::uint32_t chainLimit(const ImageBytes& image) { return image.size() / kExtHeaderBytes + 1; }

int digit(const std::string& text, std::size_t at)
{
    return at < text.size() && text[at] >= '0' && text[at] <= '9' ? text[at] - '0' : 0;
}

} // namespace

bool ShowSystemCp::isSignedImage(const std::uint8_t* data, std::uint32_t size)
{
    return isSigned(ImageBytes(data, size), 0);
}

int ShowSystemCp::checkSignatureFields(const std::uint8_t* data, std::uint32_t size)
{
    const ImageBytes image(data, size);
    if (isSigned(image, 0) || firstFamily(image, 0))
        return 0;
    if (secondFamilyTail(image, 0)) {
        const bool lonelyBoot = flashHeaderCount_ == 1 && flashComponentWord(flashHeaders_[0].header) == kBootCode &&
                                image.u32(0) == kSecondFamily[0];
        return lonelyBoot ? -1 : 0;
    }
    return -1;
}

bool ShowSystemCp::isITFirmware(const std::uint8_t* data, std::uint32_t size, std::uint32_t headerCount)
{
    debugPrint(3, "ShowSystemCp::isITFirmware Entering");
    const ImageBytes image(data, size);
    if (headerCount == 1 && flashComponentWord(flashHeaders_[0].header) == kBootCode && secondFamily(image, 0))
        return true;
    const bool signedImage = isSigned(image, 0);
    debugPrint(3, "ShowSystemCp::isITFirmware isSignedImage:%d", signedImage ? 1 : 0);
    if (signedImage) {
        if (headerCount == 0)
            return false;
        bool layoutPresent = false;
        isCompleteFlashImage(data, size, layoutPresent, true);
        debugPrint(3, "ShowSystemCp::isITFirmware isLayoutPresent:%d", layoutPresent ? 1 : 0);
        return layoutPresent;
    }
    if (headerCount != 0)
        return false;
    return secondFamily(image, 0) || looseFirstFamily(image, 0);
}

int ShowSystemCp::checkITImageHeader(const std::uint8_t* data, std::uint32_t size, std::uint32_t limit)
{
    if (limit < 256)
        return -3;
    const ImageBytes image(data, size);
    if (firstFamily(image, 0) && image.has(0, kVendorMarkerAt + 4) && image.u32(kVersionMarkerAt) == kWhatMarker &&
        image.u32(kVendorMarkerAt) == kWhatMarker && image.u32(kImageSizeAt) <= limit)
        return image.u16(kFlagsAt) == 0 ? 1 : 0;
    if (isSigned(image, 0) && image.u32(kFexpAt) == kFexpWord && image.u32(kFexpVersionAt) == 0x100 &&
        image.u32(kPayloadOffsetAt) <= limit) {
        const std::uint32_t code = image.u32(kSignedCodeAt);
        return code == kCbbCode ? 3 : code == kAppCode ? 2 : -1;
    }
    return -1;
}

bool ShowSystemCp::isCompleteFlashImage(const std::uint8_t* data, std::uint32_t size, bool& layoutPresent, bool quick)
{
    const ImageBytes image(data, size);
    std::uint64_t layout = 0;
    bool found = false;
    if (isSigned(image, 0)) {
        for (std::uint64_t block = 0; block < size && !found; block += kSignedBlockStep) {
            if (!isSigned(image, block))
                continue;
            const std::uint64_t payload = block + image.u32(block + kPayloadOffsetAt);
            const std::uint32_t ext = image.u32(payload + kPayloadExtHeaderAt);
            if (!image.has(payload + kPayloadExtHeaderAt, 4) || ext == kNoHeader || ext == 0)
                continue;
            if (image.has(payload + ext, kExtHeaderBytes) && image.u8(payload + ext) == kExtFlashLayout) {
                layout = payload + ext;
                found = true;
            }
        }
    } else {
        const std::uint64_t start = image.u32(kImageSizeAt);
        for (std::uint32_t step = 1; step <= size / kPlainCandidateStep && !found; ++step) {
            const std::uint64_t candidate = start + static_cast<std::uint64_t>(step) * kPlainCandidateStep;
            if (!image.has(candidate, kNextHeaderAt + 4))
                break;
            if (image.u32(candidate + kImageSizeAt) == kNoHeader ||
                !(secondFamily(image, candidate) || looseFirstFamily(image, candidate)))
                continue;
            std::uint32_t next = image.u32(candidate + kNextHeaderAt);
            for (std::uint32_t hops = 0; next != 0 && hops < chainLimit(image); ++hops) {
                const std::uint64_t ext = candidate + next;
                if (!image.has(ext, kExtHeaderBytes))
                    break;
                if (image.u8(ext) == kExtFlashLayout) {
                    layout = ext;
                    found = true;
                    break;
                }
                next = image.u32(ext + kExtNextAt);
            }
        }
    }
    if (!found)
        return false;
    layoutPresent = true;
    if (quick)
        return true;

    const std::uint64_t table = layout + kExtHeaderBytes;
    if (!image.has(table, 16))
        return false;
    const std::uint32_t entryBytes = image.u8(table + 2);
    const std::uint32_t layouts = image.u16(table + 4);
    const std::uint32_t regions = image.u16(table + 6);
    if (entryBytes < 12)
        return false;
    std::uint64_t at = table + 16;
    for (std::uint32_t l = 0; l < layouts; ++l) {
        const std::uint64_t regionBytes = static_cast<std::uint64_t>(regions) * entryBytes;
        if (!image.has(at, 16 + regionBytes))
            break;
        const std::uint32_t flashSize = image.u32(at);
        const std::uint64_t first = at + 16;
        if (flashSize == size) {
            for (std::uint32_t r = 0; r < regions; ++r) {
                const std::uint64_t region = first + static_cast<std::uint64_t>(r) * entryBytes;
                const std::uint32_t offset = image.u32(region + 4), bytes = image.u32(region + 8);
                isFlashImage_ = 1;
                if (image.u8(region) == 1) {
                    readFWVersionFromFlash(data, size, offset, bytes);
                    readNVDATAVersionFromFlash(data, size, offset, bytes);
                } else if (image.u8(region) == 2) {
                    readBIOSVersionFromFlash(data, size, offset, bytes);
                }
            }
            break;
        }
        std::uint64_t sum = 0;
        for (std::uint32_t r = 0; r < regions; ++r) {
            const std::uint64_t region = first + static_cast<std::uint64_t>(r) * entryBytes;
            sum += image.u32(region + 8);
            if (r + 1 < regions &&
                static_cast<std::uint64_t>(image.u32(region + 4)) + image.u32(region + 8) !=
                    image.u32(region + entryBytes + 4))
                return false;
        }
        if (sum != flashSize)
            return false;
        at = first + regionBytes;
    }
    return isFlashImage_ != 0;
}

void ShowSystemCp::fillVersionsFromHeader(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                                          bool signedImage)
{
    const ImageBytes image(data, size);
    const std::uint64_t base = signedImage ? signedPayload(image, offset) : firmwareHeader(image, offset);
    const std::uint64_t fw = base + (signedImage ? kPayloadFwVersionAt : kFwVersionAt);
    const std::uint64_t pkg = base + (signedImage ? kPayloadPkgVersionAt : kPkgVersionAt);
    versionText(image, fw, fwVersion_, sizeof fwVersion_);
    if (anyByte(image, pkg))
        versionText(image, pkg, packageVersion_, sizeof packageVersion_);
}

void ShowSystemCp::readFWVersionFromFlash(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                                          std::uint32_t /*regionSize*/)
{
    const ImageBytes image(data, size);
    const bool signedImage = isSigned(image, 0);
    // The version bytes must lie in the file for the firmware to count.
    const bool held = signedImage ? image.has(signedPayload(image, offset), kPayloadFwVersionAt + 4)
                                  : looseFirstFamily(image, firmwareHeader(image, offset)) &&
                                        image.has(firmwareHeader(image, offset), kPkgVersionAt + 4);
    fwVerified_ = held ? 1 : 0;
    if (!held)
        return;
    fwPresent_ = 1;
    fillVersionsFromHeader(data, size, offset, signedImage);
}

void ShowSystemCp::readNVDATAVersionFromFlash(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                                              std::uint32_t /*regionSize*/)
{
    const ImageBytes image(data, size);
    fwVerified_ = isSigned(image, 0) || looseFirstFamily(image, firmwareHeader(image, offset)) ? 1 : 0;
    if (!fwVerified_)
        return;
    const int rc = checkITNVDATASignature(data, size, nvdataVersion_, nvdataIds_, offset);
    debugPrint(3, "IT NVData signature checks fwVerified=%d ", fwVerified_);
    if (rc == 0)
        keepNvdata();
}

void ShowSystemCp::keepNvdata()
{
    nvdataVerified_ = 1;
    wordVersionText(nvdataVersion_, nvdataVersionText_, sizeof nvdataVersionText_, true);
    std::snprintf(pnpId_, sizeof pnpId_, "%x_%x_%x_%x", nvdataIds_[0], nvdataIds_[1], nvdataIds_[2], nvdataIds_[3]);
}

int ShowSystemCp::checkITNVDATASignature(const std::uint8_t* data, std::uint32_t size, std::uint32_t& version,
                                         std::uint16_t ids[4], std::uint32_t offset)
{
    const ImageBytes image(data, size);
    std::uint64_t base = 0;
    std::uint32_t next = 0;
    if (isSigned(image, 0)) {
        if (image.u32(kSignedCodeAt) == kCbbCode) {
            base = signedPayload(image, offset);
            next = image.u32(base + kPayloadExtHeaderAt);
            if (next == kNoHeader)
                next = 0;
        }
    } else {
        base = firmwareHeader(image, offset);
        if (looseFirstFamily(image, base))
            next = image.u32(base + kNextHeaderAt);
    }
    int rc = -1;
    for (std::uint32_t hops = 0; next != 0 && hops < chainLimit(image); ++hops) {
        const std::uint64_t ext = base + next;
        if (!image.has(ext, kExtHeaderBytes))
            break;
        if (image.u8(ext) == kExtNvdata) {
            debugPrint(3, "ShowSystemCp::checkITNVDATASignature - Found NVDATA EXT image type");
            const std::uint64_t nvdata = ext + kExtHeaderBytes;
            const std::uint64_t identity = nvdata + 4ull * image.u16(nvdata + 28);
            if (!image.has(nvdata, 32) || !image.has(identity + 40, 8))
                break;
            version = image.u32(nvdata + 8);
            for (unsigned i = 0; i < 4; ++i)
                ids[i] = image.u16(identity + 40 + 2 * i);
            rc = 0;
            break;
        }
        next = image.u32(ext + kExtNextAt);
    }
    debugPrint(3, "ShowSystemCp::checkITNVDATASignature - Exiting - retCode:%d\n", rc);
    return rc;
}

std::uint32_t ShowSystemCp::fcodeVersion(const std::uint8_t* rom, std::uint32_t length)
{
    const std::string bytes(reinterpret_cast<const char*>(rom), length);
    const std::size_t what = bytes.find("@(#)");
    if (what == std::string::npos)
        return 0;
    const std::size_t end = bytes.find_first_of(std::string("\0\">\n", 4), what);
    const std::string text = bytes.substr(what, end == std::string::npos ? std::string::npos : end - what);
    const std::size_t word = text.find("Version");
    if (word == std::string::npos)
        return 0;
    const std::size_t v = word + 8;
    const std::uint32_t major = digit(text, v);
    const std::uint32_t minor = digit(text, v + 2) * 10 + digit(text, v + 3);
    const std::uint32_t unit = digit(text, v + 5) * 10 + digit(text, v + 6);
    const std::uint32_t dev = v + 8 < text.size() && text[v + 8] == '(' ? 0 : digit(text, v + 8) * 10 + digit(text, v + 9);
    return major << 24 | minor << 16 | unit << 8 | dev;
}

void ShowSystemCp::readBIOSVersionFromFlash(const std::uint8_t* data, std::uint32_t size, std::uint32_t offset,
                                            std::uint32_t regionSize)
{
    const ImageBytes image(data, size);
    std::uint64_t base = offset;
    if (isSigned(image, base))
        base += 256;
    if (!opRoms_)
        opRoms_.reset(new OpRomEntry[3]());
    std::uint32_t versions[3] = {}; // legacy, EFI, FCode
    for (std::uint64_t p = 0; p < regionSize && image.has(base + p, 2);) {
        const std::uint64_t rom = base + p;
        const std::uint16_t signature = image.u16(rom);
        if (signature != 0xAA55 && signature != 0xBB55) {
            p += kRomUnit;
            continue;
        }
        const std::uint64_t pcir = image.u16(rom + 24);
        if (pcir + 24 >= regionSize || !image.has(rom + pcir, 32))
            break;
        itBiosPresent_ = 1;
        debugPrint(3, "ShowSystemCp::readBIOSVersionFromFlash IT-BIOS is present in flash");
        const std::uint64_t pci = rom + pcir;
        std::uint64_t length = kRomUnit;
        bool last = false;
        if (std::memcmp(image.at(pci), "PCIR", 4) == 0) {
            length = static_cast<std::uint64_t>(image.u16(pci + 16)) * kRomUnit;
            // A length of 0 would never move on; one beyond the region ends the walk.
            if (length == 0 || length > regionSize)
                break;
            const std::uint8_t revision = image.u8(pci + 12);
            const std::uint32_t level = image.u16(pci + 18);
            const std::uint64_t verAt = pci + (revision < 3 ? 24 : 28);
            switch (image.u8(pci + 20)) {
            case 0:
                versions[0] = level * 65536 + image.u8(verAt) * 256u + image.u8(verAt + 1);
                break;
            case 3:
                versions[1] = level * 65536 + image.u8(rom + 27) * 256u + image.u8(rom + 26);
                break;
            case 1: {
                const std::uint64_t held = image.has(rom, length) ? length : image.size() - rom;
                versions[2] = fcodeVersion(image.at(rom), static_cast<std::uint32_t>(held));
                break;
            }
            default:
                break;
            }
            last = (image.u8(pci + 21) & 0x80) != 0;
        }
        if (last)
            break;
        p += length;
    }
    static const struct {
        std::uint32_t type;
        const char* name;
    } kinds[3] = {{0, "Legacy BIOS"}, {3, "EFI BIOS"}, {1, "FCODE"}};
    for (unsigned i = 0; i < 3; ++i) {
        OpRomEntry& entry = opRoms_[i];
        entry.codeType = kinds[i].type;
        std::snprintf(entry.name, sizeof entry.name, "%s", kinds[i].name);
        entry.present = versions[i] != 0 ? 1 : 0;
        if (!entry.present)
            continue;
        if (kinds[i].type == 1)
            std::snprintf(entry.version, sizeof entry.version, "%08X", versions[i]);
        else
            wordVersionText(versions[i], entry.version, sizeof entry.version, false);
    }
}

void ShowSystemCp::imageOverviewRows(json::Object& data)
{
    json::Array rows;
    auto add = [&rows](const char* component, const char* version) {
        json::Object row;
        row["Component"] = json::TrivialType_T<std::string>(component);
        row["Version"] = json::TrivialType_T<std::string>(version);
        rows.Insert(json::UnknownElement(row));
    };
    if (fwPresent_) {
        add("Firmware", fwVersion_);
        if (packageVersion_[0] != '\0')
            add("FW Package", packageVersion_);
    }
    if (nvdataVerified_) {
        add("NVDATA", nvdataVersionText_);
        if (pnpId_[0] != '\0')
            add("PnP ID", pnpId_);
    }
    if (!rows.Empty())
        data["Image Overview"] = rows;
    if (!isFlashImage_)
        return;
    json::Array roms;
    for (unsigned i = 0; i < 3; ++i) {
        const OpRomEntry& entry = opRoms_[i];
        json::Object row;
        row["OpROM"] = json::TrivialType_T<std::string>(entry.name);
        row["Present"] = json::TrivialType_T<std::string>(entry.present ? "Yes" : "No");
        row["Version"] = json::TrivialType_T<std::string>(entry.present ? entry.version : "-");
        roms.Insert(json::UnknownElement(row));
    }
    data["OpROM Overview"] = roms;
}

int ShowSystemCp::readITImageContents(const std::uint8_t* data, std::uint32_t size)
{
    debugPrint(3, "ShowSystemCp::readITImageContents Entering");
    opRoms_.reset(new OpRomEntry[3]());
    static const char* const romNames[3] = {"Legacy BIOS", "EFI BIOS", "FCODE"};
    for (unsigned i = 0; i < 3; ++i)
        std::snprintf(opRoms_[i].name, sizeof opRoms_[i].name, "%s", romNames[i]);
    fwVersion_[0] = nvdataVersionText_[0] = packageVersion_[0] = pnpId_[0] = '\0';
    std::memset(spareText_, 0, sizeof spareText_);
    json::Object status, response;
    getHeadline(status);
    const ImageBytes image(data, size);

    const int rc = checkSignatureFields(data, size);
    debugPrint(3, "ShowSystemCp::readITImageContents CheckSignatureFields retCode:%d", rc);
    if (rc != 0) {
        addStatusMembers(-1, "Invalid header signature", json::Object(), status);
        printCmdStatusResponse(status, json::Object());
        return -1;
    }
    const bool signedImage = isSigned(image, 0);
    debugPrint(3, "ShowSystemCp::readITImageContents isSignedImage:%d", signedImage ? 1 : 0);
    if (signedImage) {
        bootBlockVerified_ = image.u32(kSignedCodeAt) == kCbbCode ? 1 : 0;
        debugPrint(3, "ShowSystemCp::readITImageContents bootBlockVerified:%d", bootBlockVerified_);
        if (checkITImageHeader(data, size, kFwCheckLimit) == 3 && size < kSignedFwMaxBytes &&
            image.has(signedPayload(image, 0), kPayloadFwVersionAt + 4)) {
            fwVerified_ = 1;
            debugPrint(3, "ShowSystemCp::readITImageContents fwVerified:%d", fwVerified_);
            isValidFWChecksum_ = 1;
        }
    } else {
        bootBlockVerified_ = looseFirstFamily(image, 0) ? 1 : 0;
        debugPrint(3, "ShowSystemCp::readITImageContents bootBlockVerified:%d", bootBlockVerified_);
        if (!bootBlockVerified_) {
            addStatusMembers(-1, "Invalid CBB signature", json::Object(), status);
            printCmdStatusResponse(status, json::Object());
            return -1;
        }
        const std::uint64_t header = firmwareHeader(image, 0);
        if (looseFirstFamily(image, header) && image.has(header, kPkgVersionAt + 4)) {
            fwVerified_ = 1;
            debugPrint(3, "ShowSystemCp::readITImageContents fwVerified:%d", fwVerified_);
            std::uint32_t sum = 0;
            for (std::uint64_t at = 0; at + 4 <= size; at += 4)
                sum += image.u32(at);
            if (sum != 0)
                isValidFWChecksum_ = 0;
        } else {
            fwVerified_ = 0;
        }
    }
    if (!fwVerified_) {
        debugPrint(3, "ShowSystemCp::readITImageContents - Checking if the image is a complete flash image");
        bool layoutPresent = false;
        isFlashImage_ = isCompleteFlashImage(data, size, layoutPresent, false) ? 1 : 0;
        debugPrint(3, "ShowSystemCp::readITImageContents - isFlashImage:%d", isFlashImage_);
    }
    debugPrint(3, "ShowSystemCp::readITImageContents - fwVerified:%d isValidFWChecksum:%d isFlashImage:%d",
               fwVerified_, isValidFWChecksum_, isFlashImage_);
    if (fwVerified_ && isValidFWChecksum_ && !isFlashImage_) {
        fwPresent_ = 1;
        fillVersionsFromHeader(data, size, 0, signedImage);
    }
    if (!isFlashImage_) {
        debugPrint(3, "ShowSystemCp::readITImageContents - Calling checkITNVDATASignature");
        const int nv = checkITNVDATASignature(data, size, nvdataVersion_, nvdataIds_, 0);
        debugPrint(3, "ShowSystemCp::readITImageContents - checkITNVDATASignature retCode:%d", nv);
        if (nv == 0)
            keepNvdata();
    }
    const char* text = "Unknown file";
    if (nvdataVerified_ && fwPresent_ && !isFlashImage_)
        text = "File is a IT Firmware image with NVDATA";
    else if (!nvdataVerified_ && fwPresent_ && !isFlashImage_)
        text = "File is a IT Firmware image without NVDATA";
    else if (isFlashImage_)
        text = "File is a IT Complete flash image";
    imageOverviewRows(response);
    addStatusMembers(0, text, json::Object(), status);
    printCmdStatusResponse(status, response);
    return 0;
}

} // namespace quovarn
