#include "hadrix/firmware/HxBios.h"

#include <cstring>
#include <string>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxFwImage.h"
#include "hadrix/firmware/HxFwTransfer.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

bool inRange(std::uint16_t v, std::uint16_t low, std::uint16_t high) { return v >= low && v <= high; }

std::uint32_t romLength(const PCI_DATA_STRUCTURE& p) { return static_cast<std::uint32_t>(p.imageLength) * HX_ROM_BLOCK; }

// The text after the first "@(#)" of the view: up to NUL, newline, double
// quote, '>' or the end. npos when there is none.
std::size_t whatString(const HxImageView& v, std::size_t& end)
{
    const std::uint8_t* d = v.data();
    for (std::size_t i = 0; i + 4 <= v.size(); ++i) {
        if (std::memcmp(d + i, "@(#)", 4) != 0)
            continue;
        std::size_t e = i + 4;
        while (e < v.size() && d[e] != 0 && d[e] != '\n' && d[e] != '"' && d[e] != '>')
            ++e;
        end = e;
        return i + 4;
    }
    return std::string::npos;
}

// The BIOS region is read the way its ROM images lie in it: a window at
// each image, of `window` bytes at first, grown and read again when the
// image's PCIR lies beyond it or when the caller needs the image whole;
// never past the region (so a window grows at most twice).
constexpr std::uint32_t kVersionWindow = 512;
constexpr std::uint32_t kUploadWindow = 64 * 1024;

struct RegionRom {
    enum Kind { Image, NoSignature, NoPcir, NoLength, Failed } kind = Failed;
    std::uint32_t rval = HX_SUCCESS;
    PCI_DATA_STRUCTURE pcir{};
    HxImageView window; // the bytes read: at most the image
};

RegionRom readRegionRom(const char* f, std::uint32_t ctrlId, std::uint32_t regionSize, std::uint32_t offset,
                        std::uint32_t window, bool (*whole)(const PCI_DATA_STRUCTURE&),
                        std::vector<std::uint8_t>& buffer)
{
    RegionRom r;
    const std::uint32_t left = regionSize - offset;
    std::uint32_t want = std::min(window, left);
    for (;;) {
        buffer.assign(want, 0);
        std::uint32_t got = 0;
        r.rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, buffer.data(), want, offset, &got);
        if (r.rval != HX_SUCCESS)
            return r;
        const HxImageView v(buffer.data(), buffer.size());
        r.window = v;
        const std::uint32_t signature = v.u16(0);
        if (!v.has(0, 2) || (signature != HX_ROM_SIGNATURE && signature != HX_ROM_SIGNATURE_BLANK)) {
            r.kind = RegionRom::NoSignature;
            return r;
        }
        const std::uint64_t pcirEnd =
            static_cast<std::uint64_t>(v.u16(offsetof(PCI_ROM_HEADER, pcirOffset))) + sizeof(PCI_DATA_STRUCTURE);
        const std::uint64_t need = std::max<std::uint64_t>(sizeof(PCI_ROM_HEADER), pcirEnd);
        if (need > want) {
            if (need > left) {
                r.kind = RegionRom::NoPcir;
                return r;
            }
            HXDebugLog(HX_DBG_DETAIL, "%s: first break loop 0x%x 0x%x ", f, offset, static_cast<unsigned>(need));
            want = static_cast<std::uint32_t>(need);
            continue;
        }
        if (!ReadPcir(v, 0, r.pcir)) {
            r.kind = RegionRom::NoPcir;
            return r;
        }
        if (r.pcir.imageLength == 0) {
            r.kind = RegionRom::NoLength;
            return r;
        }
        const std::uint32_t image = std::min(romLength(r.pcir), left);
        if (whole != nullptr && whole(r.pcir) && image > want) {
            want = image;
            continue;
        }
        r.kind = RegionRom::Image;
        r.window = v.sub(0, romLength(r.pcir));
        return r;
    }
}

std::uint32_t regionSize(const char* f, std::uint32_t ctrlId, std::uint32_t* size)
{
    *size = 0;
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, nullptr, 0, 0, size);
    if (rval == HX_SUCCESS)
        rval = CheckRegionLength(f, *size);
    return rval;
}

} // namespace

std::uint32_t GetBiosDeviceFamily(std::uint16_t id)
{
    if constexpr (kIsIT) {
        if (inRange(id, 0xAA, 0xAF) || inRange(id, 0xD0, 0xD2))
            return 6;
        switch (id) {
        case 0xE1: return 7;
        case 0xE2: return 8;
        case 0xE5: return 9;
        case 0xE6: return 10;
        default: return id + 100u;
        }
    } else {
        if (id == 0x90 || id == 0x91 || inRange(id, 0x94, 0x97) || inRange(id, 0xC0, 0xC9))
            return 6;
        return id + 100u;
    }
}

bool IsBiosDeviceCompatible(std::uint16_t imageDeviceId, std::uint16_t ctrlDeviceId, std::uint8_t codeType)
{
    if (codeType == HX_CODE_TYPE_EFI) {
        if constexpr (kIsIT)
            return true;
        else
            return inRange(imageDeviceId, 0x90, 0x97) || inRange(imageDeviceId, 0xC0, 0xC9);
    }
    return GetBiosDeviceFamily(imageDeviceId) == GetBiosDeviceFamily(ctrlDeviceId);
}

std::uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return 0xFF;
}

bool ReadPcir(const HxImageView& view, std::size_t offset, PCI_DATA_STRUCTURE& pcir)
{
    PCI_ROM_HEADER rom;
    if (!view.read(offset, rom))
        return false;
    return view.read(offset + rom.pcirOffset, pcir) && std::memcmp(pcir.signature, "PCIR", 4) == 0;
}

std::uint32_t verifyBiosFcodeImage(std::uint16_t ctrlDeviceId, const std::uint8_t* image, std::uint32_t length,
                                   std::uint8_t codeType, bool skip)
{
    const char* f = "verifyBiosFcodeImage";
    if (kIsIT && codeType == HX_CODE_TYPE_WHOLE_REGION)
        return HX_SUCCESS;
    const HxImageView v(image, length);
    PCI_ROM_HEADER rom;
    if (!v.read(0, rom)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's ROM signature %04x is invalid!", f, rom.signature);
        return HX_ERR_ROM_SIGNATURE;
    }
    if (rom.signature == HX_ROM_SIGNATURE_BLANK) {
        HXDebugLog(HX_DBG_DETAIL, "%s: This appears to be the special non-functional (blank) image!", f);
        return HX_SUCCESS;
    }
    if (rom.signature != HX_ROM_SIGNATURE) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's ROM signature %04x is invalid!", f, rom.signature);
        return HX_ERR_ROM_SIGNATURE;
    }
    if (static_cast<std::uint32_t>(rom.pcirOffset) + 24 >= length) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's PCIR offset %04x is invalid!", f, rom.pcirOffset);
        return HX_ERR_BIOS_INCOMPATIBLE;
    }
    PCI_DATA_STRUCTURE pcir;
    if (!ReadPcir(v, 0, pcir)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's PCIR signature is invalid!", f);
        return HX_ERR_ROM_SIGNATURE;
    }
    if (!IsBiosDeviceCompatible(pcir.deviceId, ctrlDeviceId, pcir.codeType)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's PCI Device ID %04x is not compatible!", f, pcir.deviceId);
        return HX_ERR_BIOS_INCOMPATIBLE;
    }
    if (skip)
        return HX_SUCCESS;
    if (pcir.codeType != codeType) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's PCI Type 0x%x is not correct!", f, pcir.codeType);
        return HX_ERR_BIOS_INCOMPATIBLE;
    }
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        sum = static_cast<std::uint8_t>(sum + image[i]);
    if (sum != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's checksum is invalid!", f);
        HXDebugLog(HX_DBG_ERROR, "%s: The image appears to be corrupted, proceed with caution", f);
        return HX_ERR_ROM_CHECKSUM;
    }
    return HX_SUCCESS;
}

std::uint32_t CheckRomLayout(const HxImageView& image)
{
    const char* f = "CheckRomLayout";
    std::size_t at = 0;
    if (kIsIT && (image.u32(0) >> 24) == 0xEB) {
        const std::uint32_t size = image.u32(0x18);
        if (size != image.size() || size <= 256) {
            HXDebugLog(HX_DBG_ERROR, "%s: BIOS component of 0x%x bytes, image of 0x%zx bytes", f, size, image.size());
            return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
        }
        at = 256;
    }
    const std::size_t first = at;
    // Each image is at least one 512-byte block long: the walk ends within
    // size / 512 steps.
    for (bool last = false; at < image.size();) {
        const std::uint32_t signature = image.u16(at);
        if (last || !image.has(at, 2) ||
            (signature != HX_ROM_SIGNATURE && signature != HX_ROM_SIGNATURE_BLANK)) {
            HXDebugLog(HX_DBG_ERROR, "%s: No ROM image at 0x%zx of 0x%zx bytes", f, at, image.size());
            return last || at != first ? HX_ERR_INVALID_FLASH_IMAGE_SIZE : HX_ERR_ROM_SIGNATURE;
        }
        const HxImageView rest = image.sub(at, image.size() - at);
        PCI_ROM_HEADER rom;
        PCI_DATA_STRUCTURE pcir;
        if (!rest.read(0, rom) || static_cast<std::size_t>(rom.pcirOffset) + 24 >= rest.size()) {
            HXDebugLog(HX_DBG_ERROR, "%s: Image's PCIR offset %04x is invalid at 0x%zx!", f, rom.pcirOffset, at);
            return HX_ERR_BIOS_INCOMPATIBLE;
        }
        if (!ReadPcir(rest, 0, pcir)) {
            HXDebugLog(HX_DBG_ERROR, "%s: Image's PCIR signature is invalid at 0x%zx!", f, at);
            return HX_ERR_ROM_SIGNATURE;
        }
        const std::uint32_t length = romLength(pcir);
        if (length == 0 || length > rest.size()) {
            HXDebugLog(HX_DBG_ERROR, "%s: ROM image at 0x%zx of 0x%x bytes, 0x%zx left", f, at, length, rest.size());
            return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
        }
        last = (pcir.indicator & HX_PCIR_LAST_IMAGE) != 0;
        at += length;
    }
    return HX_SUCCESS;
}

std::uint32_t GetCoreImage(const std::uint8_t* image, std::uint32_t length, HX_ROM_PARTS& parts)
{
    const char* f = "GetCoreImage";
    parts = HX_ROM_PARTS{};
    const HxImageView v(image, length);
    std::uint32_t offset = 0;
    while (offset < length) {
        PCI_DATA_STRUCTURE pcir;
        // An image without its PCIR or without a length cannot be stepped
        // over: the walk ends with what it found.
        if (!ReadPcir(v, offset, pcir) || pcir.imageLength == 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: ROM image at 0x%x has no PCIR or no length", f, offset);
            return HX_ERR_BIOS_INCOMPATIBLE;
        }
        HX_ROM_PART* part = pcir.codeType == HX_CODE_TYPE_X86     ? &parts.x86
                            : pcir.codeType == HX_CODE_TYPE_EFI   ? &parts.efi
                            : pcir.codeType == HX_CODE_TYPE_FCODE ? &parts.fcode
                                                                  : nullptr;
        if (part == nullptr) {
            HXDebugLog(HX_DBG_DETAIL, "%s: EXTRA BUFFER at 0x%x", f, offset);
            parts.extra.bytes.assign(image + offset, image + length);
            parts.extra.offset = offset;
            break;
        }
        const HxImageView one = v.sub(offset, romLength(pcir));
        part->bytes.assign(one.data(), one.data() + one.size());
        part->offset = offset;
        offset += static_cast<std::uint32_t>(one.size());
    }
    return HX_SUCCESS;
}

void SplitRomTail(std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& tail)
{
    tail.clear();
    PCI_DATA_STRUCTURE pcir;
    const HxImageView v(buffer.data(), buffer.size());
    if (!ReadPcir(v, 0, pcir) || pcir.imageLength == 0 || romLength(pcir) >= buffer.size())
        return;
    tail.assign(buffer.begin() + romLength(pcir), buffer.end());
    buffer.resize(romLength(pcir));
}

void fixupBiosFcodeImage(std::uint16_t ctrlDeviceId, std::uint8_t* image, std::uint32_t length, bool last)
{
    const char* f = "fixupBiosFcodeImage";
    const HxImageView v(image, length);
    PCI_ROM_HEADER rom;
    PCI_DATA_STRUCTURE pcir;
    if (!v.read(0, rom) || static_cast<std::uint32_t>(rom.pcirOffset) + 24 >= length || !ReadPcir(v, 0, pcir))
        return;
    HXDebugLog(HX_DBG_DETAIL, "%s: before pcir->deviceId 0x%x", f, pcir.deviceId);
    if (pcir.codeType != HX_CODE_TYPE_CONTAINER)
        pcir.deviceId = ctrlDeviceId;
    pcir.indicator = static_cast<std::uint8_t>(last ? pcir.indicator | HX_PCIR_LAST_IMAGE
                                                    : pcir.indicator & ~HX_PCIR_LAST_IMAGE);
    std::memcpy(image + rom.pcirOffset, &pcir, sizeof pcir);
    HXDebugLog(HX_DBG_DETAIL, "%s: after pcir->deviceId 0x%x", f, pcir.deviceId);
    // The checksum byte closes the image as its PCIR sizes it, never past
    // the bytes held.
    const std::uint32_t sized = std::min<std::uint32_t>(romLength(pcir), length);
    if (sized == 0)
        return;
    std::uint8_t sum = 0;
    for (std::uint32_t i = 0; i + 1 < sized; ++i)
        sum = static_cast<std::uint8_t>(sum + image[i]);
    image[sized - 1] = static_cast<std::uint8_t>(0u - sum);
}

std::uint32_t FcodeVersionOf(const HxImageView& image)
{
    std::size_t end = 0;
    const std::size_t text = whatString(image, end);
    if (text == std::string::npos)
        return 0;
    const std::string s(reinterpret_cast<const char*>(image.data()) + text, end - text);
    const std::size_t at = s.find("Version");
    if (at == std::string::npos)
        return 0;
    const std::size_t v = text + at; // from the image start
    if (v + 17 + 9 > image.size())
        return 0;
    const auto d = [&](std::size_t k) -> std::uint32_t {
        if (at + k >= s.size())
            return 0;
        const std::uint8_t x = HexDigitValue(s[at + k]);
        return x == 0xFF ? 0 : x;
    };
    const std::uint32_t last = at + 16 < s.size() && s[at + 16] == '(' ? 0 : 10 * d(16) + d(17);
    return d(8) << 24 | (10 * d(10) + d(11)) << 16 | (10 * d(13) + d(14)) << 8 | last;
}

std::uint32_t GetAllBiosVersions(std::uint32_t ctrlId, std::uint32_t* x86Bios, std::uint32_t* efiBios,
                                 std::uint32_t* fcode)
{
    const char* f = "GetAllBiosVersions";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::uint32_t bios = 0, efi = 0, fc = 0;
    std::uint32_t size = 0;
    std::uint32_t rval = regionSize(f, ctrlId, &size);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed. Return value = 0x%x", f, rval);
    // An FCode image is read whole: its version text may lie anywhere in it.
    const auto fcodeWhole = [](const PCI_DATA_STRUCTURE& p) { return p.codeType == HX_CODE_TYPE_FCODE; };
    std::vector<std::uint8_t> buffer;
    for (std::uint32_t offset = 0; rval == HX_SUCCESS && offset < size;) {
        const RegionRom rom = readRegionRom(f, ctrlId, size, offset, kVersionWindow, fcodeWhole, buffer);
        if (rom.kind == RegionRom::Failed) {
            rval = rom.rval;
            HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed. Return value = 0x%x", f, rval);
            break;
        }
        if (rom.kind == RegionRom::NoSignature) {
            // A component header at the region's start: the ROM set
            // begins 256 bytes in. Anything else is passed over by 512.
            offset = offset == 0 && rom.window.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 ? 256
                                                                                             : offset + HX_ROM_BLOCK;
            continue;
        }
        if (rom.kind != RegionRom::Image)
            break;
        const PCI_DATA_STRUCTURE& pcir = rom.pcir;
        if (pcir.codeType == HX_CODE_TYPE_FCODE) {
            fc = FcodeVersionOf(rom.window);
        } else if (pcir.codeType == HX_CODE_TYPE_EFI) {
            efi = static_cast<std::uint32_t>(pcir.codeRevision) << 16 |
                  rom.window.u16(offsetof(PCI_ROM_HEADER, efiVersion));
        } else if (pcir.codeType == HX_CODE_TYPE_X86) {
            const std::uint8_t* v = pcir.revision <= 2 ? pcir.versionOld : pcir.versionNew;
            bios = static_cast<std::uint32_t>(pcir.codeRevision) << 16 | static_cast<std::uint32_t>(v[0]) << 8 | v[1];
        }
        if ((pcir.indicator & HX_PCIR_LAST_IMAGE) != 0)
            break;
        offset += romLength(pcir);
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Versions: BIOS:0x%x, EFI:0x%x FCODE:0x%x", f, bios, efi, fc);
    if (x86Bios != nullptr)
        *x86Bios = bios;
    if (efiBios != nullptr)
        *efiBios = efi;
    if (fcode != nullptr)
        *fcode = fc;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit: retVal 0x%x", f, rval);
    return rval;
}

std::uint32_t GetBiosVersions(std::uint32_t ctrlId, std::uint32_t* bios, std::uint32_t* efi, std::uint32_t* fcode)
{
    return GetAllBiosVersions(ctrlId, bios, efi, fcode);
}


bool IsBiosImageCrcGood(const std::uint8_t* image, std::uint32_t length)
{
    const HxImageView v(image, length);
    if (!v.has(0, 0x3C))
        return false;
    std::uint32_t crc = CalcImageCrc(0, image, 0x38);
    crc = CalcImageCrc(crc, image + 0x3C, length - 0x3C);
    return crc == v.u32(0x38);
}

std::uint32_t ValidateBiosImage(const std::uint8_t* image, std::uint32_t length, std::uint32_t ctrlId)
{
    const char* f = "ValidateBiosImage";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ", f);
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    const HxImageView v(image, length);
    if ((v.u32(0) >> 24) != 0xEB) {
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit ", f);
        return HX_SUCCESS;
    }
    PCI_DATA_STRUCTURE pcir{};
    const bool hasPcir = ReadPcir(v, 256, pcir);
    if (!hasPcir || !DeviceIdCompare(pcir.deviceId, static_cast<std::uint16_t>(ctrl->pciDeviceId), true)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Bios image(imageDeviceID)%x does not support Target Adapter Device ID %x", f,
                   pcir.deviceId, ctrl->pciDeviceId);
        return HX_ERR_BIOS_INCOMPATIBLE;
    }
    // The CRC covers the component as its header sizes it, never past the
    // bytes handed over.
    const std::uint32_t size = v.u32(0x18);
    if (size > length || !IsBiosImageCrcGood(image, size)) {
        HXDebugLog(HX_DBG_ERROR, "%s: CRC check failed", f);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: CRC verified successfully", f);
    return HX_SUCCESS;
}

std::uint32_t printWhatString(const char* name, const std::uint8_t* image, std::uint32_t length)
{
    const char* f = "printWhatString";
    const HxImageView v(image, length);
    std::size_t end = 0;
    std::size_t text = whatString(v, end);
    if (text != std::string::npos) {
        const std::string first(reinterpret_cast<const char*>(image) + text, end - text);
        HXDebugLog(HX_DBG_DETAIL, "%s: %s image's version is %s", f, name, first.c_str());
        while (end < length) {
            const HxImageView rest = v.sub(end, length - end);
            std::size_t e = 0;
            const std::size_t t = whatString(rest, e);
            if (t == std::string::npos)
                break;
            const std::string more(reinterpret_cast<const char*>(rest.data()) + t, e - t);
            HXDebugLog(HX_DBG_DETAIL, "%s: 'buf + i + 4' contains string %s", f, more.c_str());
            end += e;
        }
        return length;
    }
    PCI_DATA_STRUCTURE pcir;
    if (!ReadPcir(v, 0, pcir))
        return 0;
    if (pcir.codeType == HX_CODE_TYPE_FCODE) {
        for (std::uint32_t i = 0; i + 5 <= length; ++i) {
            if (image[i] != 0x12 || std::memcmp(image + i + 2, "QTX", 3) != 0)
                continue;
            const std::uint32_t n = image[i + 1];
            if (i + 2 + n > length)
                break;
            const std::string counted(reinterpret_cast<const char*>(image) + i + 2, n);
            HXDebugLog(HX_DBG_DETAIL, "%s: %s image's version is %s", f, name, counted.c_str());
            return length;
        }
    } else if (pcir.codeType == HX_CODE_TYPE_EFI && v.u16(offsetof(PCI_ROM_HEADER, efiSignature)) == HX_EFI_SIGNATURE) {
        const std::uint16_t r = pcir.codeRevision;
        HXDebugLog(HX_DBG_DETAIL, "%s: %s image's version is %d.%02d.%02d.%02d", f, name, r >> 13, (r >> 8) & 0x1F,
                   (r >> 4) & 0xF, r & 0xF);
    }
    return 0;
}

namespace {

bool isContainerOf(const HxImageView& one, const PCI_DATA_STRUCTURE& pcir, std::uint8_t codeType)
{
    if (pcir.codeType != HX_CODE_TYPE_CONTAINER || !one.has(0x04, 4) ||
        std::memcmp(one.data() + 4, "QTXL", 4) != 0 || one.u8(HX_ROM_CONTAINER_FORM) != 2)
        return false;
    const std::uint8_t kind = static_cast<std::uint8_t>(one.u8(HX_ROM_CONTAINER_KIND) >> 4);
    return (kind == 0x1 && codeType == HX_CODE_TYPE_X86) || (kind == 0x3 && codeType == HX_CODE_TYPE_EFI);
}

} // namespace

std::uint32_t doBiosFcodeUpload(const HX_LIB_REQUEST* component, std::vector<std::uint8_t>& out,
                                std::uint8_t codeType)
{
    const char* f = "doBiosFcodeUpload";
    out.clear();
    const std::uint32_t ctrlId = component->ctrlId;
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::uint32_t size = 0;
    std::uint32_t rval = regionSize(f, ctrlId, &size);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Upload failed, retVal = 0x%x", f, rval);
        return rval;
    }
    std::vector<std::uint8_t> buffer;
    std::uint32_t first = 0;
    for (std::uint32_t offset = 0; offset < size;) {
        const RegionRom rom = readRegionRom(f, ctrlId, size, offset, kUploadWindow,
                                            [](const PCI_DATA_STRUCTURE&) { return true; }, buffer);
        switch (rom.kind) {
        case RegionRom::Failed:
            HXDebugLog(HX_DBG_ERROR, "%s: Upload failed, retVal = 0x%x", f, rom.rval);
            return rom.rval;
        case RegionRom::NoSignature:
            if (kIsIT && offset == 0 && rom.window.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26) {
                offset = first = 256;
                continue;
            }
            // Nothing but ROM images is walked over: what lies after the
            // last of them ends the walk.
            if (offset == first) {
                HXDebugLog(HX_DBG_ERROR, "%s: Image's ROM signature %04x is invalid, retVal = 0x%x", f,
                           rom.window.u16(0), HX_ERR_ROM_SIGNATURE);
                return HX_ERR_ROM_SIGNATURE;
            }
            return HX_SUCCESS;
        case RegionRom::NoPcir:
            HXDebugLog(HX_DBG_ERROR, "%s: Image's PCIR signature is invalid, retVal = 0x%x", f, HX_ERR_ROM_SIGNATURE);
            return offset == first ? HX_ERR_ROM_SIGNATURE : HX_SUCCESS;
        case RegionRom::NoLength: return HX_SUCCESS;
        case RegionRom::Image: break;
        }
        if (rom.pcir.codeType == codeType || isContainerOf(rom.window, rom.pcir, codeType))
            out.insert(out.end(), rom.window.data(), rom.window.data() + rom.window.size());
        offset += romLength(rom.pcir);
    }
    return HX_SUCCESS;
}

std::uint32_t doBiosFcodeDownload(const HX_LIB_REQUEST* component, const std::uint8_t* iocPage0,
                                  std::uint32_t iocPage0Length, bool isGenericImage)
{
    const char* f = "doBiosFcodeDownload";
    const std::uint32_t ctrlId = component->ctrlId;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry, Full length of the image = %x", f, component->dataSize);
    if (component->pData == nullptr || component->dataSize == 0)
        return HX_ERR_NULL_POINTER;
    const std::vector<std::uint8_t> work(component->pData, component->pData + component->dataSize);
    const std::uint32_t length = static_cast<std::uint32_t>(work.size());
    const std::uint8_t flashType = component->cmdParam_1b[0];
    std::uint8_t codeType = 0xFF;
    switch (flashType) {
    case 1: codeType = HX_CODE_TYPE_X86; break;
    case 2: codeType = HX_CODE_TYPE_FCODE; break;
    case 3: codeType = HX_CODE_TYPE_EFI; break;
    case 6: codeType = kIsIT ? HX_CODE_TYPE_WHOLE_REGION : 0xFF; break;
    default: break;
    }
    if (codeType == 0xFF) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Type = 0x%x", f, flashType);
        return HX_ERR_BIOS_INCOMPATIBLE;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Type = 0x%x", f, flashType);
    const HxImageView page(iocPage0, iocPage0Length);
    const std::uint16_t deviceId = static_cast<std::uint16_t>(page.u16(0x0E));
    if (kIsIT && isGenericImage && flashType == 1) {
        if (!IsImageCrcGood(work.data(), length)) {
            HXDebugLog(HX_DBG_ERROR, "%s: CRC check failed", f);
            return HX_ERR_ROM_CHECKSUM;
        }
        if (length <= 256)
            return HX_ERR_BIOS_INCOMPATIBLE;
        const std::uint32_t rval = verifyBiosFcodeImage(deviceId, work.data() + 256, length - 256, codeType, true);
        if (rval != HX_SUCCESS)
            return rval;
        return doFwDownload(ctrlId, MPI2_FW_DOWNLOAD_ITYPE_BIOS, work.data(), length, 0);
    }
    if (codeType == HX_CODE_TYPE_WHOLE_REGION)
        return doFwDownload(ctrlId, MPI2_FW_DOWNLOAD_ITYPE_BIOS, work.data(), length, 0);

    std::uint32_t rval = verifyBiosFcodeImage(deviceId, work.data(), length, codeType, isGenericImage);
    if (rval != HX_SUCCESS)
        return rval;
    HX_ROM_PARTS parts;
    rval = GetCoreImage(work.data(), length, parts);
    if (rval != HX_SUCCESS)
        return rval;

    struct Slot {
        std::uint8_t codeType;
        const char* name;
        const char* none;
        bool splitsTail;
        HX_ROM_PART* part;
        std::vector<std::uint8_t> image, tail;
    } slots[3] = {
        {HX_CODE_TYPE_X86, "x86 BIOS", "No x86 BIOS image exists in FLASH, and image won't be downloaded", true,
         &parts.x86, {}, {}},
        {HX_CODE_TYPE_EFI, "EFI BIOS", "No EFI BIOS image exists in FLASH, and image won't be downloaded", true,
         &parts.efi, {}, {}},
        {HX_CODE_TYPE_FCODE, "FCODE", "No FCODE image exists in FLASH, and image won't be downloaded", false,
         &parts.fcode, {}, {}},
    };
    bool keptFromFlash = false;
    for (Slot& s : slots) {
        if (!s.part->bytes.empty()) {
            // A kind the new image carries replaces the one in flash.
            s.image = s.part->bytes;
            printWhatString(s.name, s.image.data(), static_cast<std::uint32_t>(s.image.size()));
            rval = verifyBiosFcodeImage(deviceId, s.image.data(), static_cast<std::uint32_t>(s.image.size()),
                                        s.codeType, isGenericImage);
            if (rval != HX_SUCCESS)
                return rval;
            continue;
        }
        rval = doBiosFcodeUpload(component, s.image, s.codeType);
        if (rval == HX_ERR_ROM_SIGNATURE) {
            // A region holding no ROM image keeps nothing.
            s.image.clear();
            rval = HX_SUCCESS;
        }
        if (rval != HX_SUCCESS)
            return rval;
        if (s.image.empty()) {
            HXDebugLog(HX_DBG_DETAIL, "%s: %s", f, s.none);
            continue;
        }
        keptFromFlash = true;
        if (s.splitsTail)
            SplitRomTail(s.image, s.tail);
    }
    std::vector<std::uint8_t>& x86 = slots[0].image;
    std::vector<std::uint8_t>& efi = slots[1].image;
    std::vector<std::uint8_t>& fcode = slots[2].image;
    if (!x86.empty())
        fixupBiosFcodeImage(deviceId, x86.data(), static_cast<std::uint32_t>(x86.size()), efi.empty() && fcode.empty());
    if (!efi.empty())
        fixupBiosFcodeImage(deviceId, efi.data(), static_cast<std::uint32_t>(efi.size()), fcode.empty());
    if (!fcode.empty())
        fixupBiosFcodeImage(deviceId, fcode.data(), static_cast<std::uint32_t>(fcode.size()), true);
    HXDebugLog(HX_DBG_DETAIL,
               "%s: image1Len = 0x%x, image2Len = 0x%x, image3Len = 0x%x extraSize = 0x%x image4Len = 0x%x "
               "image5Len = 0x%x",
               f, static_cast<unsigned>(x86.size()), static_cast<unsigned>(efi.size()),
               static_cast<unsigned>(fcode.size()), static_cast<unsigned>(parts.extra.bytes.size()),
               static_cast<unsigned>(slots[0].tail.size()), static_cast<unsigned>(slots[1].tail.size()));
    std::vector<std::uint8_t> region;
    for (const std::vector<std::uint8_t>* p : {&x86, &efi, &fcode, &parts.extra.bytes, &slots[0].tail, &slots[1].tail})
        region.insert(region.end(), p->begin(), p->end());
    if (region.empty()) {
        if (!keptFromFlash)
            return 1;
        region.assign(HX_ROM_BLOCK, 0xFF);
    }
    return doFwDownload(ctrlId, MPI2_FW_DOWNLOAD_ITYPE_BIOS, region.data(), static_cast<std::uint32_t>(region.size()),
                        0);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
