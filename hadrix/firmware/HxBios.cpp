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
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, nullptr, 0, 0, &size);
    std::vector<std::uint8_t> region;
    if (rval == HX_SUCCESS && size != 0) {
        region.assign(size, 0);
        std::uint32_t got = 0;
        rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_BIOS_FLASH, region.data(), size, 0, &got);
    }
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed. Return value = 0x%x", f, rval);
        region.clear();
    }
    const HxImageView v(region.data(), region.size());
    std::size_t offset = v.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 ? 256 : 0;
    while (offset < v.size()) {
        const std::uint32_t signature = v.u16(offset);
        if (signature != HX_ROM_SIGNATURE && signature != HX_ROM_SIGNATURE_BLANK) {
            offset += HX_ROM_BLOCK;
            continue;
        }
        PCI_DATA_STRUCTURE pcir;
        if (!ReadPcir(v, offset, pcir) || pcir.imageLength == 0)
            break;
        const HxImageView one = v.sub(offset, romLength(pcir));
        if (pcir.codeType == HX_CODE_TYPE_FCODE) {
            fc = FcodeVersionOf(one);
        } else if (pcir.codeType == HX_CODE_TYPE_EFI) {
            efi = static_cast<std::uint32_t>(pcir.codeRevision) << 16 | one.u16(offsetof(PCI_ROM_HEADER, efiVersion));
        } else if (pcir.codeType == HX_CODE_TYPE_X86) {
            const std::uint8_t* b = pcir.revision <= 2 ? pcir.versionOld : pcir.versionNew;
            bios = static_cast<std::uint32_t>(pcir.codeRevision) << 16 | static_cast<std::uint32_t>(b[0]) << 8 | b[1];
        }
        if ((pcir.indicator & HX_PCIR_LAST_IMAGE) != 0)
            break;
        offset += one.size();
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

} // namespace quovarn::hadrix::HX_FLAVOUR
