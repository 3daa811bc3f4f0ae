#include "hadrix/firmware/HxFwImage.h"

#include <algorithm>
#include <array>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/firmware/HxBios.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

// The ids of IOC page 0 the checks compare.
struct IocIds {
    std::uint16_t vendorId = 0;
    std::uint16_t deviceId = 0;
    std::uint8_t revisionId = 0;
    std::uint16_t subsystemVendorId = 0;
    std::uint16_t subsystemId = 0;
};

std::uint32_t readIocIds(std::uint32_t ctrlId, IocIds& ids)
{
    HXPage page(28, 0);
    const std::uint32_t rval = GetIOCPage0(ctrlId, page);
    if (rval != HX_SUCCESS)
        return rval;
    const HxImageView v(page.data(), page.size());
    ids.vendorId = static_cast<std::uint16_t>(v.u16(0x0C));
    ids.deviceId = static_cast<std::uint16_t>(v.u16(0x0E));
    ids.revisionId = static_cast<std::uint8_t>(v.u8(0x10));
    ids.subsystemVendorId = static_cast<std::uint16_t>(v.u16(0x18));
    ids.subsystemId = static_cast<std::uint16_t>(v.u16(0x1A));
    return HX_SUCCESS;
}

const char* packageTypeText(std::uint8_t type)
{
    switch (type) {
    case 1: return "Gen3 Package";
    case 2: return "Gen35 Package";
    case 3: return "eMaxPkgType Package ";
    default: return nullptr;
    }
}

bool isMpi26Signature0(std::uint32_t signature0) { return (signature0 & ~MPI26_FW_HEADER_SIGNATURE0_MASK) == 0; }

// The NVDATA record of the extended image at header matches the
// controller's revision (IT) or its ids (IR3).
bool nvdataMatches(const HxImageView& ext, const IocIds& ids, bool isGenericImage)
{
    const std::size_t record = 0x40 + 4 * static_cast<std::size_t>(ext.u16(HX_NVDATA_RECORD_WORDS));
    cfgiProdIdFile r;
    if (!ext.has(HX_NVDATA_RECORD_WORDS, 2) || !ext.read(record, r)) {
        HXDebugLog(HX_DBG_WARNING, "%s: NVDATA product record outside the image", "GetFirmwareExtendedImage");
        return false;
    }
    HXDebugLog(HX_DBG_DETAIL,
               "%s: cfgiProdIdFile VendorId 0x%x DeviceId 0x%x SubsysVendorId 0x%x SubsysId 0x%x RevisionId 0x%x "
               "RevisionCeiling 0x%x",
               "GetFirmwareExtendedImage", r.vendorId, r.deviceId, r.subsystemVendorId, r.subsystemId, r.revisionId,
               r.revisionCeiling);
    if constexpr (!kIsIT)
        return r.deviceId == ids.deviceId && r.revisionId == ids.revisionId && r.vendorId == ids.vendorId;
    if (r.revisionId == 0xFF)
        return false;
    const bool match = (r.revisionCeiling != 0 && r.revisionCeiling >= ids.revisionId) ||
                       (r.revisionCeiling == 0 && r.revisionId == ids.revisionId);
    if (match)
        HXDebugLog(HX_DBG_DETAIL, "%s: %s", "GetFirmwareExtendedImage",
                   isGenericImage ? "Rev IDs Matched for generic image" : "Rev IDs Matched for non-generic image");
    return match;
}

std::uint32_t checkHardwareSettings(const HxImageView& image, std::uint32_t ctrlId, bool isGenericImage,
                                    std::uint8_t flashMask)
{
    const char* f = "ValidateFirmwareImage";
    IocIds ids;
    if (const std::uint32_t rval = readIocIds(ctrlId, ids); rval != HX_SUCCESS)
        return rval;
    HX_HW_SETTINGS_HEAD head;
    if (!image.read(HX_HW_SETTINGS_BLOCK, head) || head.hwSignature != HX_HW_SIGNATURE ||
        head.pceHwSettingsOffset == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Hardware settings signature 0x%x offset 0x%x invalid", f, head.hwSignature,
                   head.pceHwSettingsOffset);
        return HX_ERR_INVALID_FLASH_IMAGE;
    }
    if (head.areaSize < HX_HW_SETTINGS_HEAD_BYTES) {
        HXDebugLog(HX_DBG_ERROR, "%s: Hardware settings area of 0x%x bytes is below its head", f, head.areaSize);
        return HX_ERR_INVALID_FLASH_IMAGE;
    }
    const std::size_t count = (head.areaSize - HX_HW_SETTINGS_HEAD_BYTES) / sizeof(HX_HW_SETTING);
    if (count == 0)
        return HX_SUCCESS;
    const std::uint64_t first = HX_HW_SETTINGS_ELEMENTS + static_cast<std::uint64_t>(head.pceHwSettingsOffset);
    if (first > image.size() || count > (image.size() - first) / sizeof(HX_HW_SETTING)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Hardware settings elements reach past the image", f);
        return HX_ERR_INVALID_FLASH_IMAGE;
    }
    for (std::size_t i = 0; i < count; ++i) {
        HX_HW_SETTING e;
        image.read(static_cast<std::size_t>(first) + i * sizeof e, e);
        if (e.offset == 0) {
            const bool device = isGenericImage ? (e.high & ~3u) == (ids.deviceId & ~3u) : e.high == ids.deviceId;
            if (e.low != ids.vendorId || !device) {
                HXDebugLog(HX_DBG_ERROR, "%s: Image VendorId 0x%x DeviceId 0x%x, controller 0x%x 0x%x", f, e.low,
                           e.high, ids.vendorId, ids.deviceId);
                return HX_ERR_INVALID_FLASH_IMAGE;
            }
        } else if (e.offset == 11 && flashMask != 8) {
            if (e.low != ids.subsystemVendorId || e.high != ids.subsystemId) {
                HXDebugLog(HX_DBG_ERROR, "%s: Image SubsysVendorId 0x%x SubsysId 0x%x, controller 0x%x 0x%x", f,
                           e.low, e.high, ids.subsystemVendorId, ids.subsystemId);
                return HX_ERR_INVALID_FLASH_IMAGE;
            }
        }
    }
    return HX_SUCCESS;
}

// A component image's components follow one another from its start to its
// end: each a component header whose size covers the header and stays in
// the image, the boot component ("CBB ") first and only there (a second
// one begins a second image), each with its CRC. A cut image, one with
// bytes after its last component or one written twice is refused.
std::uint32_t componentImageLayout(const HxImageView& image)
{
    const char* f = "ValidateFirmwareImage";
    MPI26_COMPONENT_IMAGE_HEADER h;
    image.read(0, h);
    if (h.signature1 != HX_SIGNATURE1_CBB) {
        HXDebugLog(HX_DBG_ERROR, "%s: Failed  0x%x", f, h.signature1);
        return HX_ERR_IMAGE_SIGNATURE;
    }
    if (!IsImageCrcGood(image.data(), static_cast<std::uint32_t>(image.size()))) {
        HXDebugLog(HX_DBG_ERROR, "%s: CRC check failed", f);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    // The firmware component follows the boot component.
    if (h.componentSize == image.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: No firmware component after the boot component of 0x%x bytes", f,
                   h.componentSize);
        return HX_ERR_INVALID_FLASH_IMAGE_FW;
    }
    // Each component holds at least its header: the walk ends within
    // size / 256 steps.
    unsigned index = 1;
    for (std::size_t at = h.componentSize; at < image.size(); at += h.componentSize, ++index) {
        if (!image.read(at, h) || h.signature0 != MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 ||
            h.signature1 == HX_SIGNATURE1_CBB || h.componentSize < sizeof h ||
            h.componentSize > image.size() - at) {
            HXDebugLog(HX_DBG_ERROR, "%s: Component %u at 0x%zx does not fit the image of 0x%zx bytes", f, index, at,
                       image.size());
            return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
        }
        if (index == 1 && h.signature1 != HX_SIGNATURE1_APP) {
            HXDebugLog(HX_DBG_ERROR, "%s: Component 1 at 0x%zx is 0x%x, not the firmware component", f, at,
                       h.signature1);
            return HX_ERR_INVALID_FLASH_IMAGE_FW;
        }
        if (!IsImageCrcGood(image.data() + at, static_cast<std::uint32_t>(image.size() - at))) {
            HXDebugLog(HX_DBG_ERROR, "%s: CRC check failed for component %u at 0x%zx", f, index, at);
            return HX_ERR_IMAGE_CHECKSUM;
        }
    }
    return HX_SUCCESS;
}

std::uint32_t validateComponentImage(const HxImageView& image, std::uint32_t ctrlId, const CHXCtrl* ctrl)
{
    const char* f = "ValidateFirmwareImage";
    if (const std::uint32_t rval = componentImageLayout(image); rval != HX_SUCCESS)
        return rval;
    MPI26_COMPONENT_IMAGE_HEADER h;
    image.read(0, h);
    HXDebugLog(HX_DBG_DETAIL, "%s: Firmware Version %02d.%02d.%02d.%02d", f, h.componentVersion >> 24,
               (h.componentVersion >> 16) & 0xFF, (h.componentVersion >> 8) & 0xFF, h.componentVersion & 0xFF);
    if (DoesFwImageMatchController(image.data(), static_cast<std::uint32_t>(image.size()), ctrl, true) != 1) {
        HXDebugLog(HX_DBG_ERROR, "%s: Firmware Image not compatible with Controller.", f);
        return HX_ERR_IMAGE_INCOMPATIBLE;
    }
    const std::uint8_t* nvdata = nullptr;
    if (GetFirmwareExtendedImage(ctrlId, image.data(), static_cast<std::uint32_t>(image.size()), &nvdata, nullptr,
                                 MPI2_EXT_IMAGE_TYPE_NVDATA, true) != HX_SUCCESS ||
        nvdata == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Firmware Image does not have a valid NVDATA image! ", f);
        return HX_ERR_IMAGE_NVDATA;
    }
    const std::uint32_t v = image.u32(static_cast<std::size_t>(nvdata - image.data()) + HX_NVDATA_VERSION);
    HXDebugLog(HX_DBG_DETAIL, "%s: NVDATA Version %02d.%02d.%02d.%02d", f, v >> 24, (v >> 16) & 0xFF,
               (v >> 8) & 0xFF, v & 0xFF);
    return HX_SUCCESS;
}

// A legacy image is its leading block (as long as the leading header's word
// at 0x2C says) and the firmware behind it (as long as the firmware
// header's ImageSize says), nothing more, and its 32-bit words sum to 0.
std::uint32_t legacyImageLayout(const HxImageView& image, MPI2_FW_IMAGE_HEADER& fw)
{
    const char* f = "ValidateFirmwareImage";
    MPI2_FW_IMAGE_HEADER leading;
    image.read(0, leading);
    if ((leading.signature0 & MPI26_FW_HEADER_SIGNATURE0_BASE) != MPI26_FW_HEADER_SIGNATURE0_BASE) {
        HXDebugLog(HX_DBG_ERROR, "%s: Failed  0x%x", f, leading.signature0);
        return HX_ERR_IMAGE_SIGNATURE;
    }
    if (!image.read(leading.imageSize, fw)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Firmware header offset 0x%x outside the image", f, leading.imageSize);
        return HX_ERR_IMAGE_SIGNATURE;
    }
    // Both header forms go through every stage: an image of the older
    // form is checked as fully as one of the newer.
    if (!isMpi26Signature0(fw.signature0))
        HXDebugLog(HX_DBG_DETAIL, "%s: STAGE 1 Failed", f);
    if (static_cast<std::uint64_t>(leading.imageSize) + fw.imageSize != image.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: Leading block of 0x%x bytes and firmware of 0x%x bytes, image of 0x%zx bytes", f,
                   leading.imageSize, fw.imageSize, image.size());
        return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= image.size(); i += 4)
        sum += image.u32(i);
    if (sum != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's checksum is invalid!", f);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    return HX_SUCCESS;
}

std::uint32_t validateLegacyImage(const HxImageView& image, std::uint32_t ctrlId, const CHXCtrl* ctrl)
{
    const char* f = "ValidateFirmwareImage";
    MPI2_FW_IMAGE_HEADER fw;
    if (const std::uint32_t rval = legacyImageLayout(image, fw); rval != HX_SUCCESS)
        return rval;
    if (((fw.productId >> 8) & 0xF) == 0x7) {
        HXDebugLog(HX_DBG_ERROR, "%s: IR FW flashing unsupported!!!", f);
        return HX_ERR_IR_FIRMWARE;
    }
    if (DoesFwImageMatchController(image.data(), static_cast<std::uint32_t>(image.size()), ctrl, false) != 1) {
        HXDebugLog(HX_DBG_ERROR, "%s: Firmware Image not compatible with Controller.", f);
        return HX_ERR_IMAGE_INCOMPATIBLE;
    }
    const std::uint8_t* nvdata = nullptr;
    if (GetFirmwareExtendedImage(ctrlId, image.data(), static_cast<std::uint32_t>(image.size()), &nvdata, nullptr,
                                 MPI2_EXT_IMAGE_TYPE_NVDATA, false) != HX_SUCCESS ||
        nvdata == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Firmware Image does not have a valid NVDATA image! ", f);
        return HX_ERR_IMAGE_NVDATA;
    }
    return HX_SUCCESS;
}

// The second flavour's image begins with its firmware header, whose
// ImageSize is the whole image.
[[maybe_unused]] std::uint32_t headerFirstLayout(const HxImageView& image)
{
    MPI2_FW_IMAGE_HEADER fw;
    if (!image.read(0, fw) || fw.imageSize != image.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: ImageSize 0x%x, image of 0x%zx bytes", "FlashCtrlFirmware", fw.imageSize,
                   image.size());
        return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
    }
    return HX_SUCCESS;
}

} // namespace

std::uint32_t ImageDecode(const HX_LIB_REQUEST* request, std::vector<FlashComponent>& components)
{
    const char* f = "ImageDecode";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    components.clear();
    if (request == nullptr || request->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    const HxImageView package(request->pData, request->dataSize);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < package.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + package.data()[i]);
    if (sum != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's checksum is invalid!", f);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    HX_PACKAGE_HEADER header;
    if (!package.read(0, header)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Package of 0x%x bytes is shorter than its header", f, request->dataSize);
        return HX_ERR_INVALID_FLASH_IMAGE;
    }
    const char* typeText = packageTypeText(header.packageType);
    if (typeText == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Unknown Package PackageType = 0x%x", f, header.packageType);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: %s", f, typeText);
    const std::size_t n = header.numComponents;
    if (n == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Package without components", f);
        return HX_ERR_INVALID_FLASH_IMAGE;
    }
    std::vector<FlashComponent> slots(n);
    std::uint64_t end = 0;
    bool firmwareSeen = false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        HX_PACKAGE_ENTRY e;
        if (!package.read(HX_PACKAGE_TABLE + i * sizeof e, e)) {
            HXDebugLog(HX_DBG_ERROR, "%s: Component table entry %zu past the package", f, i);
            return HX_ERR_INVALID_FLASH_IMAGE;
        }
        if (e.componentType > 6) {
            HXDebugLog(HX_DBG_ERROR, "%s: Image Type unknown 0x%x", f, e.componentType);
            return HX_ERR_IMAGE_NOT_ALLOWED;
        }
        if (!package.has(e.offset, e.size) || e.size == 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: Component at offset 0x%x size 0x%x outside the package", f, e.offset, e.size);
            return HX_ERR_INVALID_FLASH_IMAGE;
        }
        end = std::max<std::uint64_t>(end, static_cast<std::uint64_t>(e.offset) + e.size);
        std::size_t slot;
        if (e.componentType == 1) {
            if (firmwareSeen) {
                HXDebugLog(HX_DBG_ERROR, "%s: Package lists the firmware component twice", f);
                return HX_ERR_INVALID_FLASH_IMAGE;
            }
            firmwareSeen = true;
            slot = n - 1;
        } else {
            slot = next++;
        }
        FlashComponent& c = slots[slot];
        c = *request;
        c.cmdParam_1b[0] = FlashTypeOfComponent(e.componentType);
        c.dataSize = e.size;
        c.pData = request->pData + e.offset;
        HXDebugLog(HX_DBG_DETAIL, "%s: Component %zu type 0x%x offset 0x%x size 0x%x", f, i, e.componentType, e.offset,
                   e.size);
    }
    // The package ends with its last component: a cut one is refused
    // above, one with bytes after it (or written twice) here.
    if (end != package.size()) {
        HXDebugLog(HX_DBG_ERROR, "%s: Package of 0x%zx bytes, its components end at 0x%llx", f, package.size(),
                   static_cast<unsigned long long>(end));
        return HX_ERR_INVALID_FLASH_IMAGE_SIZE;
    }
    components = std::move(slots);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, HX_SUCCESS);
    return HX_SUCCESS;
}

std::uint32_t CheckImageLayout(const FlashComponent& c)
{
    const HxImageView view(c.pData, c.dataSize);
    switch (c.cmdParam_1b[0]) {
    case 0:
        if constexpr (!kIsIT)
            return headerFirstLayout(view);
        if (view.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26)
            return componentImageLayout(view);
        MPI2_FW_IMAGE_HEADER fw;
        return legacyImageLayout(view, fw);
    case 1:
    case 2:
    case 3: return CheckRomLayout(view);
    default: return HX_SUCCESS;
    }
}

std::uint32_t ValidateFirmwareImage(const std::uint8_t* image, std::uint32_t length, std::uint32_t ctrlId,
                                    std::uint8_t* imageFlag, std::uint8_t flashMask)
{
    const char* f = "ValidateFirmwareImage";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    if (image == nullptr || imageFlag == nullptr)
        return HX_ERR_NULL_POINTER;
    const HxImageView view(image, length);
    const bool generic = view.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26;
    std::uint32_t rval;
    if (generic) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Checkword matched with MPI26_IMAGE_HEADER_SIGNATURE0_MPI26, isGenericImage %d", f,
                   1);
        rval = validateComponentImage(view, ctrlId, ctrl);
    } else {
        rval = validateLegacyImage(view, ctrlId, ctrl);
    }
    if (rval != HX_SUCCESS)
        return rval;
    *imageFlag = generic ? 1 : 0;
    rval = checkHardwareSettings(view, ctrlId, generic, flashMask);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit imageFlag %d rval 0x%x", f, *imageFlag, rval);
    return rval;
}

std::uint32_t GetFirmwareExtendedImage(std::uint32_t ctrlId, const std::uint8_t* image, std::uint32_t length,
                                       const std::uint8_t** header, std::uint32_t* size, std::uint8_t type,
                                       bool isGenericImage)
{
    const char* f = "GetFirmwareExtendedImage";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (header == nullptr || image == nullptr)
        return HX_ERR_NULL_POINTER;
    *header = nullptr;
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    IocIds ids;
    if (const std::uint32_t rval = readIocIds(ctrlId, ids); rval != HX_SUCCESS)
        return rval;
    const HxImageView view(image, length);
    std::size_t base = 0;
    std::uint32_t next = 0;
    if constexpr (!kIsIT) {
        MPI2_FW_IMAGE_HEADER fw;
        view.read(0, fw);
        next = fw.nextImageHeaderOffset;
    } else if (!isGenericImage) {
        MPI2_FW_IMAGE_HEADER fw;
        base = view.u32(offsetof(MPI2_FW_IMAGE_HEADER, imageSize));
        bool good = view.read(base, fw);
        if (good && fw.signature == MPI2_FW_HEADER_SIGNATURE && fw.signature0 == MPI2_FW_HEADER_SIGNATURE0)
            good = fw.signature1 == MPI2_FW_HEADER_SIGNATURE1 && fw.signature2 == MPI2_FW_HEADER_SIGNATURE2;
        else
            good = good && isMpi26Signature0(fw.signature0);
        if (!good) {
            HXDebugLog(HX_DBG_ERROR, "%s: Firmware header signature invalid", f);
            return HX_ERR_IMAGE_SIGNATURE;
        }
        next = fw.nextImageHeaderOffset;
    } else {
        MPI26_COMPONENT_IMAGE_HEADER first;
        MPI26_COMPONENT_IMAGE_HEADER app;
        view.read(0, first);
        base = first.componentSize;
        const bool good = first.signature0 == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 &&
                          first.signature1 == HX_SIGNATURE1_CBB && base != 0 && view.read(base, app) &&
                          app.signature0 == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 && app.signature1 == HX_SIGNATURE1_APP;
        if (!good) {
            HXDebugLog(HX_DBG_ERROR, "%s: Component header signature invalid", f);
            return HX_ERR_IMAGE_SIGNATURE;
        }
        next = app.nextImageHeaderOffset;
    }
    if (next == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: NextImageHeaderOffset is zero", f);
        return kIsIT ? HX_ERR_EXT_IMAGE_NOT_FOUND : HX_SUCCESS;
    }
    // Each link must lead forward inside the image: a chain that loops or
    // leaves the image ends like one that ran out.
    std::uint64_t previous = 0;
    while (next != 0) {
        const std::uint64_t at = static_cast<std::uint64_t>(base) + next;
        MPI2_EXT_IMAGE_HEADER ext;
        if (next <= previous || at > view.size() || !view.read(static_cast<std::size_t>(at), ext)) {
            HXDebugLog(HX_DBG_WARNING, "%s: Extended image chain leaves the image at 0x%llx", f,
                       static_cast<unsigned long long>(at));
            break;
        }
        previous = next;
        next = ext.nextImageHeaderOffset;
        if (ext.imageType != type)
            continue;
        if (ext.imageSize < sizeof ext || !view.has(static_cast<std::size_t>(at), ext.imageSize)) {
            HXDebugLog(HX_DBG_WARNING, "%s: ImageType 0x%x of 0x%x bytes leaves the image", f, type, ext.imageSize);
            continue;
        }
        const HxImageView extView = view.sub(static_cast<std::size_t>(at), ext.imageSize);
        if (type == MPI2_EXT_IMAGE_TYPE_NVDATA && !nvdataMatches(extView, ids, isGenericImage))
            continue;
        if (type != MPI2_EXT_IMAGE_TYPE_NVDATA)
            HXDebugLog(HX_DBG_DETAIL, "%s: Found required ImageType 0x%x", f, type);
        *header = image + at;
        if (size != nullptr)
            *size = ext.imageSize;
        return HX_SUCCESS;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: ImageType 0x%x not found", f, type);
    return kIsIT ? HX_ERR_EXT_IMAGE_NOT_FOUND : HX_SUCCESS;
}

std::uint8_t DoesFwImageMatchController(const std::uint8_t* image, std::uint32_t length, const CHXCtrl* ctrl,
                                        bool isGenericImage)
{
    const char* f = "DoesFwImageMatchController";
    if (ctrl == nullptr)
        return 0;
    const std::uint16_t deviceId = static_cast<std::uint16_t>(ctrl->pciDeviceId);
    const std::uint32_t revision = ctrl->pciRevisionId;
    const std::uint8_t* header = nullptr;
    std::uint32_t size = 0;
    if (GetFirmwareExtendedImage(ctrl->ctrlId, image, length, &header, &size, MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES,
                                 isGenericImage) != HX_SUCCESS ||
        header == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Failed to find Supported Devices Extended Image", f);
        return 0;
    }
    const HxImageView ext(header, size);
    std::size_t count = ext.u8(HX_SUPPORTED_COUNT);
    const std::size_t room = ext.size() > HX_SUPPORTED_ENTRIES
                                 ? (ext.size() - HX_SUPPORTED_ENTRIES) / sizeof(MPI2_SUPPORTED_DEVICE)
                                 : 0;
    if (count > room) {
        HXDebugLog(HX_DBG_WARNING, "%s: %zu supported devices listed, %zu fit the image", f, count, room);
        count = room;
    }
    bool found = false;
    bool matched = false;
    std::uint8_t high = 0, low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        MPI2_SUPPORTED_DEVICE d;
        ext.read(HX_SUPPORTED_ENTRIES + i * sizeof d, d);
        if (DeviceIdCompare(d.deviceId, deviceId, isGenericImage) == 0)
            continue;
        found = true;
        high = d.highPciRev;
        low = d.lowPciRev;
        if (d.lowPciRev <= revision && revision <= d.highPciRev)
            matched = true;
    }
    if (matched)
        return 1;
    if (found) {
        HXDebugLog(HX_DBG_ERROR, "%s: Firmware revision out of supported range HighPCIRev 0x%x LowPCIRev 0x%x ", f, high,
                   low);
        return 0;
    }
    HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Firmware image does not support Target Adapter Device ID (%x) ", f, deviceId);
    for (std::size_t i = 0; i < count; ++i) {
        MPI2_SUPPORTED_DEVICE d;
        ext.read(HX_SUPPORTED_ENTRIES + i * sizeof d, d);
        HXDebugLog(HX_DBG_ERROR, "%s: Supported DeviceID (%x)", f, d.deviceId);
    }
    return 0;
}

std::uint8_t DeviceIdCompare(std::uint16_t imageDeviceId, std::uint16_t ctrlDeviceId, bool isGenericImage)
{
    const auto in = [](std::uint16_t v, std::initializer_list<std::uint16_t> set) {
        for (std::uint16_t s : set)
            if (s == v)
                return true;
        return false;
    };
    if (isGenericImage) {
        if (in(ctrlDeviceId, {0xE1, 0xE2, 0xE5, 0xE6})) {
            if (in(imageDeviceId, {0xE1, 0xE2, 0xE5, 0xE6, 0xA0})) {
                HXDebugLog(HX_DBG_DETAIL, "%s: Match1", "DeviceIdCompare");
                HXDebugLog(HX_DBG_DETAIL, "%s: Device Ids matches with the support list", "DeviceIdCompare");
                return 1;
            }
            return 0;
        }
        return imageDeviceId == ctrlDeviceId ? 1 : 0;
    }
    const auto family = [](std::uint16_t v) { return (v >= 0xAA && v <= 0xAF) || (v >= 0xD0 && v <= 0xD2); };
    if (family(ctrlDeviceId))
        return family(imageDeviceId) ? 1 : 0;
    return imageDeviceId == ctrlDeviceId ? 1 : 0;
}

std::uint32_t CalcImageCrc(std::uint32_t crc, const std::uint8_t* data, std::uint32_t length)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    if (data == nullptr)
        return crc;
    for (std::uint32_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return crc;
}

bool IsImageCrcGood(const std::uint8_t* image, std::uint32_t length)
{
    const HxImageView view(image, length);
    MPI26_COMPONENT_IMAGE_HEADER h;
    if (!view.read(0, h))
        return false;
    // The component must lie inside the image and hold its CRC field.
    if (h.componentSize < offsetof(MPI26_COMPONENT_IMAGE_HEADER, crc) + 4 || h.componentSize > length) {
        HXDebugLog(HX_DBG_ERROR, "%s: component size 0x%x outside the image of 0x%x bytes", "IsImageCrcGood",
                   h.componentSize, length);
        return false;
    }
    std::uint32_t crc = CalcImageCrc(0, image, offsetof(MPI26_COMPONENT_IMAGE_HEADER, crc));
    crc = CalcImageCrc(crc, image + 0x3C, h.componentSize - 0x3C);
    return crc == h.crc;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
