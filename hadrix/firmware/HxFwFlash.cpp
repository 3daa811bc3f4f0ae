#include "hadrix/firmware/HxFwFlash.h"

#include <cstring>

#include <algorithm>
#include <vector>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/firmware/HxBios.h"
#include "hadrix/firmware/HxFwImage.h"
#include "hadrix/firmware/HxFwTransfer.h"
#include "hadrix/firmware/HxManPages.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"


namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t UseToolBoxToClean(std::uint32_t ctrlId, std::uint32_t flags)
{
    const char* f = "UseToolBoxToClean";
    HXDebugLog(HX_DBG_DETAIL, "%s: flags = %x", f, flags);
    if (flags != MPI2_TOOLBOX_CLEAN_BOOT_SERVICES && flags != MPI2_TOOLBOX_CLEAN_PERSIST_MANUFACT_PAGES)
        return HX_ERR_CLEAN_FLAGS_REFUSED;
    if (GetCtrl(ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    MPI2_TOOLBOX_CLEAN_REQUEST request{};
    request.Tool = MPI2_TOOLBOX_CLEAN_TOOL;
    request.Function = MPI2_FUNCTION_TOOLBOX;
    request.Flags = flags;
    HX_MPI_IOCTL m{};
    m.ctrlId = ctrlId;
    m.direction = HX_MPI_DIRECTION_WRITE;
    m.timeout = kIsIT ? 180 : 0;
    m.messageFrameSize = sizeof request;
    m.replyFrameSize = sizeof(MPI2_TOOLBOX_REPLY);
    m.replyBytesRead = sizeof(MPI2_TOOLBOX_REPLY);
    m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
    m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
    std::memcpy(m.pMessageFrame, &request, sizeof request);
    std::uint32_t rval = SendMpiIoctl(&m);
    MPI2_TOOLBOX_REPLY reply{};
    if (rval == HX_SUCCESS)
        std::memcpy(&reply, m.pReplyFrame, sizeof reply);
    FreeMpiIoctlBuffers(&m);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Failed to erase man pages in persistent region", f);
        return rval;
    }
    const std::uint16_t status = static_cast<std::uint16_t>(reply.IOCStatus & MPI2_IOCSTATUS_MASK);
    HXDebugLog(HX_DBG_DETAIL, "%s: IOCStatus = %d", f, status);
    if (status == 0x0007) {
        HXDebugLog(HX_DBG_ERROR, "%s: Existing firmware does not support this operation", f);
        return HxMpiStatusResult(status);
    }
    // A clean the firmware refused is never reported as done: a downgrade
    // must not go on to the download after it.
    return status == 0 ? HX_SUCCESS : HxMpiStatusResult(status);
}

std::uint32_t ClearCtrlFlash(HX_LIB_REQUEST* r)
{
    const char* f = "ClearCtrlFlash";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(r->ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    const std::uint8_t option = r->cmdParam_1b[0];
    const std::uint32_t flags = kIsIT || option <= 8 ? EraseOptionFlags(option) : 0;
    if (flags == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Erase Option!", f);
        HXDebugLog(HX_DBG_ERROR, "%s: Erase option 0x%x", f, 0);
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid erase flag 0x%x", f, 0);
        return HX_ERR_INVALID_ERASE_OPTION;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Erase option 0x%x", f, option);
    const std::uint32_t rval = UseToolBoxToClean(r->ctrlId, flags);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: Clear Flash Failed 0x%x", f, rval);
    else
        HXDebugLog(HX_DBG_DETAIL, "%s: Clear Flash Successful", f);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x", f, rval);
    return rval;
}


namespace {

const char* const kFlash = "FlashCtrlFirmware";

std::uint32_t nvdataNumber(std::uint32_t version) { return (version >> 24) * 256 + ((version >> 16) & 0xFF); }

// After a successful BIOS flash the controller information reads the
// versions again.
void clearCachedVersions(CHXCtrl* ctrl)
{
    ctrl->biosVersionX86 = 0;
    ctrl->biosVersionEfi = 0;
    ctrl->biosVersionFcode = 0;
    std::memset(ctrl->packageVersion, 0, sizeof ctrl->packageVersion);
}

// The save file goes only once the pages it holds are back in NVRAM.
void endSaveFile(std::uint32_t ctrlId)
{
    const HX_MAN_SAVE_STATE& s = ManSaveState(ctrlId);
    if (s.fileName[0] == '\0' || !s.fileWritten)
        return;
    if (s.restored)
        DeleteManSaveFile(ctrlId);
    else
        HXDebugLog(HX_DBG_ERROR, "%s: The manufacturing pages were not restored; they are kept in the file %s", kFlash,
                   s.fileName);
}

std::uint32_t flashBios(CHXCtrl* ctrl, const FlashComponent& c, const HXPage& ioc0, bool generic)
{
    HXDebugLog(HX_DBG_DETAIL, "%s: Flashing BIOS - Type 0x%x ", kFlash, c.cmdParam_1b[0]);
    std::uint32_t rval = HX_SUCCESS;
    if constexpr (kIsIT) {
        rval = ValidateBiosImage(c.pData, c.dataSize, c.ctrlId);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: ValidateFirmware failed, retVal = 0x%x", kFlash, rval);
            return rval;
        }
    }
    rval = doBiosFcodeDownload(&c, ioc0.data(), static_cast<std::uint32_t>(ioc0.size()), generic);
    HXDebugLog(HX_DBG_DETAIL, "%s: Flashed BIOS - retVal 0x%x ", kFlash, rval);
    if (rval == HX_SUCCESS)
        clearCachedVersions(ctrl);
    return rval;
}

struct FwVersions {
    std::uint32_t curMajor = 0, newMajor = 0;
    std::uint32_t curNvdata = 0, newNvdata = 0;
};

// IT: the versions of the flashed and the new firmware.
std::uint32_t readVersions(const FlashComponent& c, std::uint8_t imageFlag, FwVersions& v)
{
    const std::uint32_t ctrlId = c.ctrlId;
    const HxImageView image(c.pData, c.dataSize);
    std::vector<std::uint8_t> flashed(256, 0);
    std::uint32_t actual = 0;
    HXDebugLog(HX_DBG_DETAIL, "%s: Upload FW image ", kFlash);
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, flashed.data(), 256, 0, &actual);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, retVal = 0x%x", kFlash, rval);
        return rval;
    }
    if (imageFlag == 1) {
        const HxImageView cur(flashed.data(), flashed.size());
        const std::uint32_t curVersion = cur.u32(0x54), newVersion = image.u32(0x54);
        HXDebugLog(HX_DBG_DETAIL, "%s: Current FW img ver: 0x%x, new FW img ver: 0x%x", kFlash, curVersion, newVersion);
        HXPage io0(20, 0);
        rval = GetIoUnitPage0(ctrlId, io0);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetIoUnitPage0 failed", kFlash);
            return rval;
        }
        const HxImageView io(io0.data(), io0.size());
        const std::uint8_t* ext = nullptr;
        std::uint32_t extSize = 0;
        rval = GetFirmwareExtendedImage(ctrlId, c.pData, c.dataSize, &ext, &extSize, MPI2_EXT_IMAGE_TYPE_NVDATA, true);
        if (rval != HX_SUCCESS || ext == nullptr) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetFirmwareExtendedImage failed", kFlash);
            return rval != HX_SUCCESS ? rval : HX_ERR_IMAGE_NVDATA;
        }
        const HxImageView nv(ext, static_cast<std::size_t>(c.pData + c.dataSize - ext));
        v.curNvdata = nvdataNumber(io.u32(12));
        v.newNvdata = nvdataNumber(nv.u32(HX_NVDATA_VERSION));
        v.curMajor = curVersion >> 24;
        v.newMajor = newVersion >> 24;
        return HX_SUCCESS;
    }
    // A legacy image: the flashed firmware header follows its leading block.
    const std::uint32_t lead = HxImageView(flashed.data(), flashed.size()).u32(0x2C);
    std::uint32_t regionLength = 0;
    rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, nullptr, 0, 0, &regionLength);
    if (rval == HX_SUCCESS)
        rval = CheckRegionLength(kFlash, regionLength);
    if (rval == HX_SUCCESS && (static_cast<std::uint64_t>(lead) + 256 > regionLength))
        rval = HX_ERR_INVALID_FLASH_IMAGE;
    if (rval == HX_SUCCESS) {
        flashed.assign(lead + 256, 0);
        rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, flashed.data(), lead + 256, 0, &actual);
    }
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, retVal = 0x%x", kFlash, rval);
        return rval;
    }
    MPI2_FW_IMAGE_HEADER cur{}, neu{};
    HxImageView(flashed.data(), flashed.size()).read(lead, cur);
    image.read(image.u32(0x2C), neu);
    HXDebugLog(HX_DBG_DETAIL, "%s: Current FW img ver: %x, new FW img ver: %x", kFlash, cur.fwVersion, neu.fwVersion);
    HXDebugLog(HX_DBG_DETAIL, "%s: Current FW package ver: %x, new FW package ver: %x", kFlash, cur.packageVersion,
               neu.packageVersion);
    v.curNvdata = nvdataNumber(cur.nvdataVersion);
    v.newNvdata = nvdataNumber(neu.nvdataVersion);
    v.curMajor = cur.fwVersion >> 24;
    v.newMajor = neu.fwVersion >> 24;
    return HX_SUCCESS;
}

// IT firmware steps of one component; *downloaded tells whether the result
// is a download's (which does not end the request), *written whether the
// controller took the image whole.
std::uint32_t flashFirmwareIT(const HX_LIB_REQUEST* r, const FlashComponent& c, bool* downloaded, bool* written)
{
    *downloaded = false;
    *written = false;
    const bool noReset = r->cmdParam_1b[2] != 0;
    HXDebugLog(HX_DBG_DETAIL, "%s: Flashing Firmware ", kFlash);
    std::uint8_t imageFlag = 0;
    std::uint32_t rval = ValidateFirmwareImage(c.pData, c.dataSize, c.ctrlId, &imageFlag, r->cmdParam_1b[4]);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: ValidateFirmware failed, retVal = 0x%x", kFlash, rval);
        return rval;
    }
    FwVersions v;
    rval = readVersions(c, imageFlag, v);
    if (rval != HX_SUCCESS)
        return rval;
    HXDebugLog(HX_DBG_DETAIL, "%s: Current NVDATA:%d", kFlash, v.curNvdata);
    HXDebugLog(HX_DBG_DETAIL, "%s: New NVDATA:%d", kFlash, v.newNvdata);
    if (r->cmdParam_1b[1] == 1 && v.newMajor >= v.curMajor) {
        HXDebugLog(HX_DBG_ERROR, "%s: Downgrading is not possible. Invalid firmware image", kFlash);
        return HX_ERR_IMAGE_NOT_ALLOWED;
    }
    if (v.newNvdata < v.curNvdata) {
        if (noReset) {
            HXDebugLog(HX_DBG_ERROR, "%s: Reset required ", kFlash);
            return HX_ERR_INVALID_PARAMETER;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: Downgrading !!!", kFlash);
        rval = DownloadFirmware(c.ctrlId, c.pData, c.dataSize);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s: DownloadFirmware failed retVal 0x%x", kFlash, rval);
        else
            HXDebugLog(HX_DBG_DETAIL, "%s: Firmware downgrade is successful", kFlash);
        // Its answers after a whole download: done, a power cycle needed,
        // or the reset that would make the image run failed.
        *written = rval == HX_SUCCESS || rval == HX_ERR_POWER_CYCLE_REQUIRED || rval == HX_ERR_RESET_FAILED;
        endSaveFile(c.ctrlId);
        return rval;
    }
    *downloaded = true;
    rval = doFwDownload(c.ctrlId, MPI2_FW_DOWNLOAD_ITYPE_FW, c.pData, c.dataSize, 0);
    *written = rval == HX_SUCCESS || rval == HX_ERR_POWER_CYCLE_REQUIRED;
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: doFwDownload failed retVal = 0x%x ", kFlash, rval);
    // The reset makes the written image the running one: a reset that
    // fails after a good download leaves the image written but not
    // active, which the request answers as such.
    if (!noReset && ResetControllerFunc(c.ctrlId) != HX_SUCCESS && rval == HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image written, reset failed: the image is not active", kFlash);
        rval = HX_ERR_RESET_FAILED;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Flashing firmware - retVal 0x%x noReset 0x%x", kFlash, rval, noReset ? 1 : 0);
    return rval;
}

// IR3: the extended images of a header-first image, offsets from the image
// start, each inside the image and each further on than the one before.
std::uint32_t checkExtendedImagesIR3(const HxImageView& image, const CHXCtrl* ctrl, const HXPage& ioc0)
{
    const HxImageView page(ioc0.data(), ioc0.size());
    const std::uint16_t deviceId = static_cast<std::uint16_t>(page.u16(0x0E));
    const std::uint8_t revision = static_cast<std::uint8_t>(page.u8(0x10));
    (void)ctrl;
    std::uint64_t offset = image.u32(0x30);
    std::uint64_t previous = 0;
    while (offset != 0 && offset > previous && image.size() >= 64 && offset <= image.size() - 64) {
        const HxImageView ext = image.sub(static_cast<std::size_t>(offset), image.size() - offset);
        const std::uint8_t type = static_cast<std::uint8_t>(ext.u8(0));
        if (type == MPI2_EXT_IMAGE_TYPE_SUPPORTED_DEVICES) {
            const std::uint32_t count = ext.u8(HX_SUPPORTED_COUNT);
            bool found = false;
            for (std::uint32_t i = 0; i < count && !found; ++i) {
                const std::size_t e = HX_SUPPORTED_ENTRIES + 16u * i;
                if (!ext.has(e, 16))
                    break;
                const std::uint16_t id = static_cast<std::uint16_t>(ext.u16(e));
                const std::uint16_t mask = static_cast<std::uint16_t>(ext.u16(e + 4));
                found = id == (deviceId & ~mask) && revision >= ext.u8(e + 8) && revision <= ext.u8(e + 9);
            }
            if (!found) {
                HXDebugLog(HX_DBG_ERROR, "%s: Image's Supported Device List appears to be wrong!", kFlash);
                return HX_ERR_IMAGE_NVDATA;
            }
        } else if (type == MPI2_EXT_IMAGE_TYPE_NVDATA) {
            const std::uint32_t signature = ext.u32(0x40);
            if (signature != HX_NVDATA_DATA_SIGNATURE) {
                HXDebugLog(HX_DBG_ERROR, "%s: invalid nvdata signature = %x", kFlash, signature);
                return HX_ERR_IMAGE_NVDATA;
            }
            const std::size_t record = 0x40 + 4 * static_cast<std::size_t>(ext.u16(HX_NVDATA_RECORD_WORDS));
            cfgiProdIdFile prod;
            if (!ext.read(record, prod) || prod.deviceId != deviceId) {
                HXDebugLog(HX_DBG_ERROR, "%s: NVDATA product record does not match the controller", kFlash);
                return HX_ERR_IMAGE_NVDATA;
            }
        }
        previous = offset;
        offset = ext.u32(0x0C);
    }
    return HX_SUCCESS;
}

[[maybe_unused]] std::uint32_t flashFirmwareIR3(const HX_LIB_REQUEST* r, const CHXCtrl* ctrl, const HXPage& ioc0)
{
    const std::uint32_t ctrlId = r->ctrlId;
    const HxImageView image(r->pData, r->dataSize);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= image.size(); i += 4)
        sum += image.u32(i);
    if (sum != 0 || image.size() % 4 != 0 || image.size() < sizeof(MPI2_FW_IMAGE_HEADER)) {
        HXDebugLog(HX_DBG_ERROR, "%s: Image's checksum is invalid!", kFlash);
        return HX_ERR_IMAGE_CHECKSUM;
    }
    std::vector<std::uint8_t> flashed(512, 0);
    std::uint32_t actual = 0;
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, flashed.data(), 512, 0, &actual);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, retVal = 0x%x", kFlash, rval);
        return rval;
    }
    const HxImageView cur(flashed.data(), flashed.size());
    const auto name = [](const HxImageView& v) {
        std::string s;
        for (std::size_t i = 0x68; i < 0x68 + 32 && v.has(i, 1) && v.u8(i) != 0; ++i)
            s.push_back(static_cast<char>(v.u8(i)));
        return s;
    };
    HXDebugLog(HX_DBG_DETAIL, "%s: Current FirmwareVersionName: %s", kFlash, name(cur).c_str());
    HXDebugLog(HX_DBG_DETAIL, "%s: New FirmwareVersionName: %s", kFlash, name(image).c_str());
    const std::uint16_t curProduct = static_cast<std::uint16_t>(cur.u16(0x22));
    const std::uint16_t newProduct = static_cast<std::uint16_t>(image.u16(0x22));
    if (curProduct != newProduct) {
        HXDebugLog(HX_DBG_ERROR, "%s: Current productID: %04x, new productID: %04x", kFlash, curProduct, newProduct);
        return HX_ERR_IMAGE_PRODUCT;
    }
    const std::uint32_t curMajor = cur.u32(0x14) >> 24, newMajor = image.u32(0x14) >> 24;
    const std::uint32_t curNv = cur.u32(0x18) >> 24, newNv = image.u32(0x18) >> 24;
    if (r->cmdParam_1b[1] != 1) {
        if (newMajor < curMajor) {
            HXDebugLog(HX_DBG_ERROR, "%s: Firmware downgrade is not supported !!!", kFlash);
            return HX_ERR_IMAGE_NOT_ALLOWED;
        }
        if (newMajor == curMajor && newNv < curNv) {
            HXDebugLog(HX_DBG_ERROR, "%s: NVDATA version mismatch!!!", kFlash);
            return HX_ERR_IMAGE_NVDATA;
        }
        rval = checkExtendedImagesIR3(image, ctrl, ioc0);
        if (rval != HX_SUCCESS)
            return rval;
        return doFwDownload(ctrlId, MPI2_FW_DOWNLOAD_ITYPE_FW, r->pData, r->dataSize, 0);
    }
    if (newMajor < curMajor) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Downgrading to older phase !!!", kFlash);
        rval = DownloadFirmware(ctrlId, r->pData, r->dataSize);
        endSaveFile(ctrlId);
        return rval;
    }
    HXDebugLog(HX_DBG_ERROR, "%s: Downgrading is not possible. Invalid firmware image", kFlash);
    return HX_ERR_IMAGE_NOT_ALLOWED;
}

bool isBiosType(std::uint8_t type) { return type == 1 || type == 2 || type == 3 || type == 6; }

// The checksum of an option ROM component, as the BIOS steps would find
// it once the components before it are flashed (generic: a component
// image came before it or is it): a BIOS component image's CRC whatever
// its kind; a bare ROM's byte sum where those steps sum it, and the CRC
// an x86 BIOS after a component image must carry, which a bare ROM has
// not. A blank ROM carries no sum.
std::uint32_t checkRomChecksum(const FlashComponent& c, bool generic)
{
    const std::uint8_t type = c.cmdParam_1b[0];
    const HxImageView view(c.pData, c.dataSize);
    if ((view.u32(0) >> 24) == 0xEB) {
        const std::uint32_t size = view.u32(0x18);
        return size <= c.dataSize && IsBiosImageCrcGood(c.pData, size) ? HX_SUCCESS : HX_ERR_IMAGE_CHECKSUM;
    }
    if (type == 6)
        return HX_SUCCESS;
    if (type == 1 && generic)
        return HX_ERR_ROM_CHECKSUM;
    if (generic || view.u16(0) == HX_ROM_SIGNATURE_BLANK)
        return HX_SUCCESS;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < view.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + view.data()[i]);
    return sum == 0 ? HX_SUCCESS : HX_ERR_ROM_CHECKSUM;
}

// Every component is checked before the first is sent, its layout and its
// checksum: a package whose firmware (flashed last) is damaged flashes
// none of its BIOS images, and one whose BIOS image is damaged does not
// flash the firmware listed before it.
std::uint32_t checkLayouts(const std::vector<FlashComponent>& components)
{
    bool generic = false;
    for (const FlashComponent& c : components) {
        if (HxImageView(c.pData, c.dataSize).u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26)
            generic = true;
        std::uint32_t rval = CheckImageLayout(c);
        if (rval == HX_SUCCESS && kIsIT && isBiosType(c.cmdParam_1b[0]))
            rval = checkRomChecksum(c, generic);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Image Type:0x%x Image Size:0x%x refused, retVal 0x%x", kFlash,
                       c.cmdParam_1b[0], c.dataSize, rval);
            return rval;
        }
    }
    return HX_SUCCESS;
}

std::uint32_t readIocPage0(std::uint32_t ctrlId, HXPage& page)
{
    page.assign(28, 0);
    const std::uint32_t rval = GetIOCPage0(ctrlId, page);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: GetIOCPage0 Failed, ctrlId 0x%x, retVal 0x%x", kFlash, ctrlId, rval);
    return rval;
}

} // namespace

std::uint32_t DownloadFirmware(std::uint32_t ctrlId, const std::uint8_t* image, std::uint32_t length)
{
    const char* f = "DownloadFirmware";
    ClearManSaveState(ctrlId);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    const std::uint8_t count = GetMaxManPageCount();
    if (count != 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Saving man pages gMaxManPage = 0x%x.", f, count);
        // Without their copy the pages would be lost with the erase.
        if (StoreOrRestoreConfigPage(ctrlId, HX_MAN_STORE) != 1) {
            HXDebugLog(HX_DBG_ERROR, "%s: Exit retVal 0x%x ", f, HX_ERR_IMAGE_NOT_ALLOWED);
            return HX_ERR_IMAGE_NOT_ALLOWED;
        }
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Erasing Persistent Configuration Pages Region...", f);
    HXDebugLog(HX_DBG_DETAIL, "%s: Do Not Power Off Or Unplug Your Computer", f);
    std::uint32_t rval = UseToolBoxToClean(ctrlId, MPI2_TOOLBOX_CLEAN_PERSIST_MANUFACT_PAGES);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Failed Erase Persistent region", f);
        HXDebugLog(HX_DBG_ERROR, "%s: Exit retVal 0x%x ", f, rval);
        return rval;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Done with the cleaning of the persistent data in NVRAM", f);
    const std::uint32_t download = doFwDownload(ctrlId, MPI2_FW_DOWNLOAD_ITYPE_FW, image, length, 0);
    if (download != HX_SUCCESS && download != HX_ERR_POWER_CYCLE_REQUIRED) {
        // The erase happened: the saved pages go back whatever firmware runs.
        ResetControllerFunc(ctrlId);
        HXDebugLog(HX_DBG_ERROR, "%s: Firmware Download Failed retVal 0x%x ", f, download);
        if (StoreOrRestoreConfigPage(ctrlId, HX_MAN_RESTORE) == 1)
            ManSaveState(ctrlId).restored = true;
        return download;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: Downgrading of the Firmware is completed succesfully", f);
    HXDebugLog(HX_DBG_DETAIL, "%s: Resetting Adapter...", f);
    rval = ResetControllerFunc(ctrlId);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Adapter Reset Failed!", f);
        // The older image is written; without the reset it is not active.
        rval = HX_ERR_RESET_FAILED;
    } else {
        HXDebugLog(HX_DBG_DETAIL, "%s: Adapter Successfully Reset.", f);
    }
    if (StoreOrRestoreConfigPage(ctrlId, HX_MAN_RESTORE) == 1)
        ManSaveState(ctrlId).restored = true;
    return download != HX_SUCCESS ? download : rval;
}

std::uint32_t FlashCtrlFirmware(HX_LIB_REQUEST* r)
{
    CHXCtrl* ctrl = GetCtrl(r->ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ", kFlash);
    HXPage ioc0;
    std::uint32_t rval = HX_SUCCESS;
    if constexpr (!kIsIT) {
        rval = checkLayouts({*r});
        if (rval == HX_SUCCESS)
            rval = readIocPage0(r->ctrlId, ioc0);
        if (rval != HX_SUCCESS)
            return rval;
        if (r->cmdParam_1b[0] != 0) {
            FlashComponent c = *r;
            rval = doBiosFcodeDownload(&c, ioc0.data(), static_cast<std::uint32_t>(ioc0.size()), false);
            if (rval == HX_SUCCESS)
                clearCachedVersions(ctrl);
        } else {
            rval = flashFirmwareIR3(r, ctrl, ioc0);
        }
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", kFlash, rval);
        return rval;
    }
    const HxImageView data(r->pData, r->dataSize);
    std::vector<FlashComponent> components;
    std::uint8_t packageType = 0;
    if (r->cmdParam_1b[0] == 0 && data.u32(0) == HX_PACKAGE_MAGIC0 && data.u32(4) == HX_PACKAGE_MAGIC1) {
        HXDebugLog(HX_DBG_DETAIL, "%s: FMP image", kFlash);
        HX_PACKAGE_HEADER head{};
        data.read(0, head);
        packageType = head.packageType;
        if (head.headerLevel > 1) {
            HXPage page;
            rval = readIocPage0(r->ctrlId, page);
            if (rval != HX_SUCCESS)
                return rval;
            const HxImageView p(page.data(), page.size());
            const std::uint32_t dev = p.u16(0x0E), ven = p.u16(0x0C), sub = p.u16(0x1A), subVen = p.u16(0x18);
            if (head.deviceId != dev || head.vendorId != ven || head.subsystemId != sub ||
                head.subsystemVendorId != subVen) {
                HXDebugLog(HX_DBG_ERROR, "%s: From ctrl, 0x%x, 0x%x, 0x%x, 0x%x ", kFlash, dev, ven, sub, subVen);
                HXDebugLog(HX_DBG_ERROR, "%s: From image, 0x%x, 0x%x, 0x%x, 0x%x ", kFlash, head.deviceId,
                           head.vendorId, head.subsystemId, head.subsystemVendorId);
                return HX_ERR_IMAGE_CTRL_MISMATCH;
            }
        }
        rval = ImageDecode(r, components);
        if (rval != HX_SUCCESS)
            return rval;
    } else {
        components.push_back(*r);
    }
    rval = checkLayouts(components);
    if (rval != HX_SUCCESS)
        return rval;
    rval = readIocPage0(r->ctrlId, ioc0);
    if (rval != HX_SUCCESS)
        return rval;
    bool generic = false;
    std::uint32_t downloadFailure = HX_SUCCESS;
    for (const FlashComponent& c : components) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Image Type:0x%x pData:0x%p Image Size:0x%x", kFlash, c.cmdParam_1b[0],
                   static_cast<const void*>(c.pData), c.dataSize);
        if (HxImageView(c.pData, c.dataSize).u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26)
            generic = true;
        bool downloaded = false;
        bool written = false;
        switch (c.cmdParam_1b[0]) {
        case 0:
            rval = flashFirmwareIT(r, c, &downloaded, &written);
            break;
        case 1:
            rval = flashBios(ctrl, c, ioc0, generic);
            break;
        case 2:
        case 3:
        case 6:
            if ((c.cmdParam_1b[0] == 6 && packageType == 3) || !generic) {
                rval = flashBios(ctrl, c, ioc0, generic);
                break;
            }
            HXDebugLog(HX_DBG_ERROR, "%s: Unsupported flash type 0x%x", kFlash, c.cmdParam_1b[0]);
            rval = HX_ERR_UNSUPPORTED_FLASH_TYPE;
            break;
        case 5:
            HXDebugLog(HX_DBG_DETAIL, "%s: Programming CPLD...", kFlash);
            rval = doFwDownload(c.ctrlId, MPI2_FW_DOWNLOAD_ITYPE_CPLD, c.pData, c.dataSize, 0);
            HXDebugLog(HX_DBG_DETAIL, "%s: CPLD Programming: doFwDownload returned with retVal: 0x%x ", kFlash, rval);
            downloaded = true;
            written = rval == HX_SUCCESS || rval == HX_ERR_POWER_CYCLE_REQUIRED;
            break;
        default:
            HXDebugLog(HX_DBG_WARNING, "%s: Unsupported flash type 0x%x ", kFlash, c.cmdParam_1b[0]);
            continue;
        }
        if (c.cmdParam_1b[0] != 0 && c.cmdParam_1b[0] != 5)
            written = rval == HX_SUCCESS;
        if (written)
            r->answerFlags |= HxWrittenFlagOfFlashType(c.cmdParam_1b[0]);
        if (rval != HX_SUCCESS && !downloaded)
            break;
        // A failed download stays the request's answer though the later
        // components are still flashed.
        if (rval != HX_SUCCESS && downloadFailure == HX_SUCCESS)
            downloadFailure = rval;
    }
    if (rval == HX_SUCCESS && downloadFailure != HX_SUCCESS)
        rval = downloadFailure;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit retVal 0x%x ", kFlash, rval);
    return rval;
}

std::uint32_t DecideFlashCommand(HX_LIB_REQUEST* r)
{
    const char* f = "DecideFlashCommand";
    const unsigned shown = kIsIT ? 4 : 3;
    for (unsigned i = 0; i < shown; ++i)
        HXDebugLog(HX_DBG_DETAIL, kIsIT ? "%s: CommandParam cmdParam_1b[%u] received:0x%x"
                                        : "%s: CommandParam cmdParam_1b[%u] received:%u",
                   f, i, r->cmdParam_1b[i]);
    const std::uint8_t type = r->cmdParam_1b[0];
    const bool known = kIsIT ? (type <= 3 || type == 5) : type <= 3;
    // An image type that flashes nothing is refused, never answered as done.
    if (!known) {
        HXDebugLog(HX_DBG_ERROR, "%s: Unsupported image type 0x%x", f, type);
        return HX_ERR_UNSUPPORTED_FLASH_TYPE;
    }
    if (r->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    if (r->dataSize == 0)
        return HX_ERR_INCORRECT_DATA_SIZE;
    return FlashCtrlFirmware(r);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
