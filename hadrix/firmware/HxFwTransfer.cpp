#include "hadrix/firmware/HxFwTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/firmware/HxFwImage.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kSenseBytes = 256;
// Upload segments: 64 KiB, the second flavour 16 KiB.
constexpr std::uint32_t kUploadSegment = kIsIT ? 0x10000 : 0x4000;
constexpr std::uint32_t kCoreDumpHeaderRead = 512;

std::uint16_t masked(std::uint16_t status) { return static_cast<std::uint16_t>(status & MPI2_IOCSTATUS_MASK); }

void versionText(char* text, std::uint8_t major, std::uint8_t minor, std::uint8_t unit, std::uint8_t dev)
{
    // Bytes above 99 take three digits: callers hold 16 bytes.
    std::snprintf(text, 16, "%.2d.%.2d.%.2d.%.2d", major, minor, unit, dev);
}
// A version word with its major byte on top, as text.
void versionText(char* text, std::uint32_t v)
{
    versionText(text, static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
}

bool imageTypeAccepted(std::uint8_t type)
{
    if constexpr (!kIsIT)
        return type <= 3 || type == 5 || type == 6 || type == 10;
    if (type == 4 || type == 7 || type == 8 || type == 12)
        return false;
    if (type >= 24 && type <= 239)
        return false;
    if (type >= 241 && type <= 254)
        return false;
    return true;
}

// The uploaded bytes handed to the caller: never more than either side
// holds. A buffer the image does not fill (the region became shorter
// than the caller was told) would hand back bytes that are not the
// image's: that upload is short, and fails.
std::uint32_t copyOut(HX_LIB_REQUEST* r, const std::uint8_t* data, std::uint32_t length)
{
    const char* f = "UploadCtrlImage";
    if (r->dataSize == length) {
        std::memcpy(r->pData, data, length);
        HXDebugLog(HX_DBG_DETAIL, "%s: Uploaded the image to buffer ", f);
    } else if (r->dataSize > length) {
        HXDebugLog(HX_DBG_ERROR, "%s: Buffer OverRun: 0x%x bytes for a buffer of 0x%x", f, length, r->dataSize);
        return HX_ERR_INCORRECT_DATA_SIZE;
    } else {
        std::memcpy(r->pData, data, r->dataSize);
        HXDebugLog(HX_DBG_WARNING, "%s: Buffer UnderRun", f);
    }
    return HX_SUCCESS;
}

// A region read whole must be the length asked for it: one that grew
// between the two requests was not read whole.
std::uint32_t wholeRegion(std::uint32_t length, std::uint32_t actual)
{
    if (actual == length)
        return HX_SUCCESS;
    HXDebugLog(HX_DBG_ERROR, "%s: region of 0x%x bytes read, the controller holds 0x%x", "UploadCtrlImage", length,
               actual);
    return HX_ERR_INCORRECT_DATA_SIZE;
}

std::uint32_t uploadNvdata(HX_LIB_REQUEST* r)
{
    const char* f = "UploadCtrlImage";
    HXDebugLog(HX_DBG_DETAIL, "%s: MPI2_EXT_IMAGE_TYPE_NVDATA", f);
    std::uint32_t length = 0;
    std::uint32_t rval = UploadImage(r->ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, nullptr, 0, 0, &length);
    if (rval != HX_SUCCESS || length == 0) {
        if (r->dataSize == 0 || rval == HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Requested image does not exist", f);
            return HX_ERR_IMAGE_NOT_PRESENT;
        }
        return rval;
    }
    if ((rval = CheckRegionLength(f, length)) != HX_SUCCESS)
        return rval;
    std::vector<std::uint8_t> region(length, 0);
    std::uint32_t got = 0;
    rval = UploadImage(r->ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, region.data(), length, 0, &got);
    if (rval == HX_SUCCESS)
        rval = wholeRegion(length, got);
    if (rval != HX_SUCCESS)
        return r->dataSize == 0 ? HX_ERR_IMAGE_NOT_PRESENT : rval;
    const HxImageView view(region.data(), region.size());
    const bool generic = view.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26;
    const std::uint8_t* header = nullptr;
    std::uint32_t size = 0;
    if (GetFirmwareExtendedImage(r->ctrlId, region.data(), length, &header, &size, MPI2_EXT_IMAGE_TYPE_NVDATA,
                                 generic) != HX_SUCCESS ||
        header == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetFirmwareExtendedImage not present", f);
        return HX_ERR_IMAGE_NOT_PRESENT;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: GetFirmwareExtendedImage present", f);
    if (r->dataSize == 0) {
        r->dataSize = size;
        return HX_SUCCESS;
    }
    return copyOut(r, header, size);
}

bool isCoreDumpHeader(const HxImageView& v)
{
    MPI26_COMPONENT_IMAGE_HEADER h;
    return v.read(0, h) && h.signature0 == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26 && h.signature1 == HX_SIGNATURE1_DUMP &&
           h.signature2 == HX_SIGNATURE2_FEXP;
}

std::uint32_t uploadCoreDump(HX_LIB_REQUEST* r)
{
    const char* f = "UploadCtrlImage";
    std::uint32_t length = 0;
    std::uint32_t rval = UploadImage(r->ctrlId, MPI2_FW_UPLOAD_ITYPE_CORE_DUMP, nullptr, 0, 0, &length);
    if (rval == HX_SUCCESS)
        rval = CheckRegionLength(f, length);
    if (r->pData == nullptr) {
        r->dataSize = length;
        HXDebugLog(HX_DBG_DETAIL, "%s: pData is NULL: actualImageLen 0x%x retVal 0x%x", f, length, rval);
        return rval;
    }
    if (rval != HX_SUCCESS)
        return rval;
    if (length == 0 || r->dataSize == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Requested image does not exist", f);
        return HX_ERR_IMAGE_NOT_PRESENT;
    }
    std::vector<std::uint8_t> dump(length, 0);
    std::uint32_t offset = 0;
    while (offset < length) {
        const std::uint32_t headBytes = std::min(kCoreDumpHeaderRead, length - offset);
        std::uint32_t got = 0;
        rval = UploadImage(r->ctrlId, MPI2_FW_UPLOAD_ITYPE_CORE_DUMP, dump.data() + offset, headBytes, offset, &got);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: core dump upload at 0x%x failed retVal = 0x%x", f, offset, rval);
            return rval;
        }
        const HxImageView head(dump.data() + offset, headBytes);
        const std::uint32_t segment = head.u32(offsetof(MPI26_COMPONENT_IMAGE_HEADER, nextImageHeaderOffset));
        // A segment of no bytes, or one longer than the dump, ends the walk
        // like a header that is not one.
        if (!isCoreDumpHeader(head) || segment == 0 || segment > length - offset) {
            HXDebugDump(HX_DBG_MORE_DETAIL, "SIgnature Mismatch Header", dump.data() + offset,
                        std::min<std::uint32_t>(256, headBytes));
            HXDebugLog(HX_DBG_DETAIL, "%s: retVal = 0x%x", f, rval);
            std::fill(dump.begin() + offset, dump.begin() + offset + headBytes, 0);
            break;
        }
        rval = UploadImage(r->ctrlId, MPI2_FW_UPLOAD_ITYPE_CORE_DUMP, dump.data() + offset, segment, offset, &got);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: core dump upload at 0x%x failed retVal = 0x%x", f, offset, rval);
            return rval;
        }
        offset += segment;
    }
    return copyOut(r, dump.data(), length);
}

std::uint32_t uploadRegion(HX_LIB_REQUEST* r, std::uint8_t type)
{
    const char* f = "UploadCtrlImage";
    std::uint32_t length = 0;
    std::uint32_t rval = UploadImage(r->ctrlId, type, nullptr, 0, 0, &length);
    if (rval == HX_SUCCESS)
        rval = CheckRegionLength(f, length);
    HXDebugLog(HX_DBG_DETAIL, "%s: imagetype = 0x%x imageLen 0x%x actualImageLen 0x%x", f, type, r->dataSize, length);
    if (r->pData == nullptr) {
        r->dataSize = length;
        HXDebugLog(HX_DBG_DETAIL, "%s: pData is NULL: actualImageLen 0x%x retVal 0x%x", f, length, rval);
        return rval;
    }
    if (rval != HX_SUCCESS)
        return rval;
    if (length == 0 || r->dataSize == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: Requested image does not exist", f);
        return HX_ERR_IMAGE_NOT_PRESENT;
    }
    std::vector<std::uint8_t> region(length, 0);
    std::uint32_t got = 0;
    rval = UploadImage(r->ctrlId, type, region.data(), length, 0, &got);
    if (rval == HX_SUCCESS)
        rval = wholeRegion(length, got);
    if (rval != HX_SUCCESS)
        return rval;
    return copyOut(r, region.data(), length);
}

} // namespace

std::uint32_t doFwDownload(std::uint32_t ctrlId, std::uint8_t imageType, const std::uint8_t* data,
                           std::uint32_t length, std::uint32_t startOffset)
{
    const char* f = "doFwDownload";
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is Null, ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    if (data == nullptr && length != 0)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_DETAIL, "%s: Downloading image...", f);
    const std::uint32_t timeout = kIsIT ? GetFwDownloadTimeout() : 0;
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: Firmware Download Timeout 0x%x", f, timeout);
    std::uint32_t done = 0;
    bool powerCycle = false;
    std::uint32_t rval = HX_SUCCESS;
    while (done < length) {
        const std::uint32_t segment = std::min(HX_FW_DOWNLOAD_SEGMENT, length - done);
        MPI2_FW_DOWNLOAD_REQUEST request{};
        request.ImageType = imageType;
        request.Function = MPI2_FUNCTION_FW_DOWNLOAD;
        request.MsgFlags = segment == length - done ? MPI2_FW_DOWNLOAD_MSGFLGS_LAST_SEGMENT : 0;
        request.TotalImageSize = length;
        request.ImageOffset = startOffset + done;
        request.ImageSize = segment;
        HX_MPI_IOCTL m{};
        m.ctrlId = ctrlId;
        m.direction = HX_MPI_DIRECTION_WRITE;
        m.timeout = timeout;
        m.messageFrameSize = sizeof request;
        m.replyFrameSize = sizeof(MPI2_FW_DOWNLOAD_REPLY);
        m.replyBytesRead = sizeof(MPI2_FW_DOWNLOAD_REPLY);
        m.dataWriteSize = segment;
        m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
        m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
        m.pDataWrite = AllocMpiBuffer(segment);
        if constexpr (!kIsIT) {
            m.senseDataSize = kSenseBytes;
            m.pSenseData = AllocMpiBuffer(kSenseBytes);
        }
        std::memcpy(m.pMessageFrame, &request, sizeof request);
        std::memcpy(m.pDataWrite, data + done, segment);
        rval = SendMpiIoctl(&m);
        MPI2_FW_DOWNLOAD_REPLY reply{};
        if (rval == HX_SUCCESS)
            std::memcpy(&reply, m.pReplyFrame, sizeof reply);
        FreeMpiIoctlBuffers(&m);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: SendMpiIoctl failed retVal 0x%x", f, rval);
            break;
        }
        const std::uint16_t status = masked(reply.IOCStatus);
        if (status != 0) {
            if (kIsIT && status == 0x0002) {
                HXDebugLog(HX_DBG_ERROR, "%s: SendMpiIoctl IO Status returns busy", f);
                rval = HxMpiStatusResult(status);
            } else if (kIsIT && status == 0x0007 && reply.IOCLogInfo == HX_LOGINFO_HASH_KEY_MISMATCH) {
                HXDebugLog(HX_DBG_ERROR, "%s: SendMpiIoctl IO Status returns hashkey mismatch", f);
                rval = HX_ERR_INVALID_HASH_KEY;
            } else {
                HXDebugLog(HX_DBG_ERROR,
                           "%s: Download failed, maskedIOCStatus = %04x (%s) pFwDownloadReply->IOCStatus 0x%x "
                           "pFwDownloadReply->IOCLogInfo 0x%x",
                           f, status, GetIOCStatusName(status), reply.IOCStatus, reply.IOCLogInfo);
                rval = HxMpiStatusResult(status);
            }
            break;
        }
        // The image was taken but needs a power cycle: the rest still goes,
        // so the flash never holds half an image.
        if (kIsIT && reply.IOCLogInfo == HX_LOGINFO_POWER_CYCLE) {
            HXDebugLog(HX_DBG_WARNING, "%s: Power on reset required", f);
            powerCycle = true;
        }
        done += segment;
    }
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Download Failed, retVal 0x%x", f, rval);
        return rval;
    }
    if (powerCycle)
        rval = HX_ERR_POWER_CYCLE_REQUIRED;
    else
        HXDebugLog(HX_DBG_DETAIL, "%s: Download succeeded", f);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit, retVal = 0x%x", f, rval);
    return rval;
}

std::uint32_t CheckRegionLength(const char* caller, std::uint32_t length)
{
    if (length <= HX_MAX_REGION_BYTES)
        return HX_SUCCESS;
    HXDebugLog(HX_DBG_ERROR, "%s: region length 0x%x is more than any flash holds", caller, length);
    return HX_ERR_INCORRECT_DATA_SIZE;
}

std::uint32_t UploadImage(std::uint32_t ctrlId, std::uint8_t imageType, std::uint8_t* buffer,
                          std::uint32_t bufferSize, std::uint32_t offset, std::uint32_t* bytesRead)
{
    const char* f = "UploadImage";
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is Null, ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    if (bytesRead == nullptr || (buffer == nullptr && bufferSize != 0))
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_DETAIL, "%s: Uploading image...", f);
    HXDebugLog(HX_DBG_DETAIL, "%s: type 0x%x bufferSize 0x%x pImageBuf 0x%x ", f, imageType, bufferSize,
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(buffer)));
    std::uint32_t remaining = bufferSize;
    std::uint32_t position = 0;
    do {
        const std::uint32_t segment = std::min(remaining, kUploadSegment);
        HXDebugLog(HX_DBG_DETAIL, "%s: fwUpload.ImageSize 0x%x", f, segment);
        MPI2_FW_UPLOAD_REQUEST request{};
        request.ImageType = imageType;
        request.Function = MPI2_FUNCTION_FW_UPLOAD;
        request.ImageOffset = offset + position;
        request.ImageSize = segment;
        HX_MPI_IOCTL m{};
        m.ctrlId = ctrlId;
        m.messageFrameSize = sizeof request;
        m.replyFrameSize = sizeof(MPI2_FW_UPLOAD_REPLY);
        m.replyBytesRead = sizeof(MPI2_FW_UPLOAD_REPLY);
        m.senseDataSize = kSenseBytes;
        m.dataReadSize = segment;
        m.pMessageFrame = AllocMpiBuffer(m.messageFrameSize);
        m.pReplyFrame = AllocMpiBuffer(m.replyFrameSize);
        m.pSenseData = AllocMpiBuffer(kSenseBytes);
        if (segment != 0)
            m.pDataRead = AllocMpiBuffer(segment);
        std::memcpy(m.pMessageFrame, &request, sizeof request);
        std::uint32_t rval = SendMpiIoctl(&m);
        MPI2_FW_UPLOAD_REPLY reply{};
        if (rval == HX_SUCCESS) {
            std::memcpy(&reply, m.pReplyFrame, sizeof reply);
            if (masked(reply.IOCStatus) == 0 && segment != 0)
                std::memcpy(buffer + position, m.pDataRead, segment);
        }
        FreeMpiIoctlBuffers(&m);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: SendMpiIoctl failed retVal %x", f, rval);
            HXDebugLog(HX_DBG_ERROR, "%s: Upload Failed, retVal 0x%x", f, rval);
            return rval;
        }
        const std::uint16_t status = masked(reply.IOCStatus);
        if (status != 0) {
            HXDebugLog(HX_DBG_ERROR, "%s: Upload failed, maskedIOCStatus = %04x (%s) pFwUploadReply->ActualImageSize 0x%x",
                       f, status, GetIOCStatusName(status), reply.ActualImageSize);
            if (bufferSize < reply.ActualImageSize) {
                HXDebugLog(HX_DBG_ERROR, "%s: HX_ERR_INCORRECT_DATA_SIZE 0x%x (U32)bufferSize 0x%x bufferSize 0x%x", f,
                           reply.ActualImageSize, bufferSize, bufferSize);
                *bytesRead = reply.ActualImageSize;
                rval = HX_ERR_INCORRECT_DATA_SIZE;
            } else {
                rval = HxMpiStatusResult(status);
            }
            HXDebugLog(HX_DBG_ERROR, "%s: Upload Failed, retVal 0x%x", f, rval);
            return rval;
        }
        *bytesRead = reply.ActualImageSize;
        // A region that ends inside the segment answered it short: the
        // bytes after its end are not the region's.
        if (segment != 0 && reply.ActualImageSize < static_cast<std::uint64_t>(request.ImageOffset) + segment) {
            HXDebugLog(HX_DBG_ERROR, "%s: Upload short, ImageOffset 0x%x ImageSize 0x%x ActualImageSize 0x%x", f,
                       request.ImageOffset, segment, reply.ActualImageSize);
            HxNoteShortAnswer();
            return HX_ERR_SHORT_ANSWER;
        }
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: uploaded image of length currentChunkSize 0x%x, pFwUploadReply->ActualImageSize 0x%x",
                       f, segment, reply.ActualImageSize);
        else
            HXDebugLog(HX_DBG_DETAIL, "%s: Upload succeeded", f);
        position += segment;
        remaining -= segment;
    } while (remaining != 0);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit", f);
    return HX_SUCCESS;
}

std::uint32_t UploadCtrlImage(HX_LIB_REQUEST* r)
{
    const char* f = "UploadCtrlImage";
    const std::uint8_t type = r->cmdParam_1b[0];
    HXDebugLog(HX_DBG_DETAIL, "%s: Image type to be uploaded = 0x%x", f, type);
    if (GetCtrl(r->ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    if (!imageTypeAccepted(type)) {
        HXDebugLog(HX_DBG_ERROR, "%s: imagetype entered is not Supported", f);
        return HX_ERR_INVALID_PARAMETER;
    }
    if (type == MPI2_FW_UPLOAD_ITYPE_NVDATA) {
        if (r->pData == nullptr && r->dataSize != 0)
            return HX_ERR_NULL_POINTER;
        return uploadNvdata(r);
    }
    if (kIsIT && type == MPI2_FW_UPLOAD_ITYPE_CORE_DUMP)
        return uploadCoreDump(r);
    return uploadRegion(r, type);
}

void GetPackageVersion(std::uint32_t ctrlId, char* text)
{
    const char* f = "GetPackageVersion";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    text[0] = '\0';
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Controller ", f);
        return;
    }
    constexpr std::uint32_t kBytes = kIsIT ? 48 : 32;
    std::uint8_t head[48] = {};
    std::uint32_t got = 0;
    const std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, head, kBytes, 0, &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, rval:0x%x, bytesRead = 0x%x", f, rval, got);
        return;
    }
    const HxImageView v(head, kBytes);
    HXDebugLog(HX_DBG_DETAIL, "%s: Checkword 0x%x", f, v.u32(0));
    if (kIsIT && v.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26) {
        HXDebugDump(HX_DBG_MORE_DETAIL, "pCompImageHeader", head, kBytes);
        versionText(text, v.u32(offsetof(MPI26_COMPONENT_IMAGE_HEADER, packageVersion)));
    } else {
        versionText(text, v.u32(offsetof(MPI2_FW_IMAGE_HEADER, packageVersion)));
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: FW Package Ver [%s]", f, text);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit 0x%x", f, rval);
}

std::uint32_t GetFirmwareVersion(std::uint32_t ctrlId, char* text)
{
    const char* f = "GetFirmwareVersion";
    const CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Controller ", f);
        return HX_SUCCESS;
    }
    constexpr std::uint32_t kBytes = kIsIT ? 256 : 512;
    std::vector<std::uint8_t> head(kBytes, 0);
    std::uint32_t got = 0;
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, head.data(), kBytes, 0, &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", f, rval, got);
        return rval;
    }
    HxImageView v(head.data(), head.size());
    if (kIsIT && v.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26) {
        versionText(text, v.u32(offsetof(MPI26_COMPONENT_IMAGE_HEADER, componentVersion)));
        HXDebugLog(HX_DBG_DETAIL, "%s: FW Package Ver %s", f, text);
        return HX_SUCCESS;
    }
    if (kIsIT) {
        if (ctrl->m_iocFactsReply.MsgVersion != 0x0206)
            return HX_SUCCESS;
        const std::uint32_t at = v.u32(offsetof(MPI2_FW_IMAGE_HEADER, imageSize));
        rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, head.data(), kBytes, at, &got);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", f, rval, got);
            return rval;
        }
    }
    versionText(text, v.u32(offsetof(MPI2_FW_IMAGE_HEADER, fwVersion)));
    HXDebugLog(HX_DBG_DETAIL, "%s: FW Version %s", f, text);
    return HX_SUCCESS;
}

std::uint8_t is64BitProcessorCapable(std::uint32_t ctrlId)
{
    const char* f = "is64BitProcessorCapable";
    if constexpr (!kIsIT)
        return 0;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid Controller", f);
        return 0;
    }
    std::vector<std::uint8_t> head(256, 0);
    std::uint32_t regionLength = 0;
    std::uint32_t rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, head.data(), 256, 0, &regionLength);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", f, rval, regionLength);
        return 0;
    }
    const HxImageView v(head.data(), head.size());
    if (v.u32(0) == MPI26_IMAGE_HEADER_SIGNATURE0_MPI26)
        return 0;
    // The leading block must leave room for the header inside the region.
    const std::uint32_t leading = v.u32(offsetof(MPI2_FW_IMAGE_HEADER, imageSize));
    if (CheckRegionLength(f, regionLength) != HX_SUCCESS || leading > regionLength || regionLength - leading < 256)
        return 0;
    std::vector<std::uint8_t> image(leading + 256u, 0);
    std::uint32_t got = 0;
    rval = UploadImage(ctrlId, MPI2_FW_UPLOAD_ITYPE_FW_FLASH, image.data(), leading + 256u, 0, &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", f, rval, got);
        return 0;
    }
    MPI2_FW_IMAGE_HEADER fw;
    HxImageView(image.data(), image.size()).read(leading, fw);
    HXDebugLog(HX_DBG_DETAIL, "%s: UploadImage suceeded, fwHeader->signature 0x%x", f, fw.signature);
    if ((fw.signature0 & ~MPI26_FW_HEADER_SIGNATURE0_MASK) == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: UploadImage suceeded, fwHeader->ProdcutID 0x%x", f, fw.productId);
        return 1;
    }
    return 0;
}

void RegisterFirmwareHandlers(HXDispatchTable& table)
{
    table.install(HX_CTRL_CMD_TYPE, HX_UPLOAD_CTRL_IMAGE, UploadCtrlImage);
    table.install(HX_CTRL_CMD_TYPE, HX_FLASH_CTRL, DecideFlashCommand);
    if constexpr (kIsIT)
        table.install(HX_CTRL_CMD_TYPE, HX_CLEAR_CTRL_FLASH, ClearCtrlFlash);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
