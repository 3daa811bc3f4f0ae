#include "hadrix/enclosures/HxSesPages.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxScsiCmd.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint16_t kSesTimeout = 180;
constexpr std::uint8_t kCheckCondition = 0x02;
constexpr std::uint8_t kReceiveDiagnostic = 0x1C;
constexpr std::uint8_t kSendDiagnostic = 0x1D;
constexpr std::uint8_t kTypePowerSupply = 0x02;
// Where the record keeps the primary's enclosure descriptor.
constexpr std::size_t kDescriptorAt = 24;

std::uint32_t fire(std::uint32_t ctrlId, HX_SCSI_CMD* cmd)
{
#if defined(QUOVARN_HX_IT)
    return FireScsiCmd(ctrlId, cmd);
#else
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.targetId = cmd->devHandle;
    return FireScsiCmd(&address, cmd, false);
#endif
}

void fillRead(HX_SCSI_CMD* cmd, std::uint16_t targetId, std::uint8_t pageCode, std::uint16_t length)
{
    cmd->devHandle = targetId;
    cmd->readFlag = 1;
    cmd->direction = HX_SCSI_DIR_READ;
    cmd->timeout = kSesTimeout;
    cmd->cdbLength = 6;
    std::memset(cmd->cdb, 0, sizeof cmd->cdb);
    cmd->cdb[0] = kReceiveDiagnostic;
    // IR3 sets PCV only where a page code means something to the device.
    cmd->cdb[1] = kIsIT || pageCode != 0x00 ? 0x01 : 0x00;
    cmd->cdb[2] = pageCode;
    cmd->cdb[3] = static_cast<std::uint8_t>(length >> 8);
    cmd->cdb[4] = static_cast<std::uint8_t>(length);
    cmd->scsiStatus = 0;
    std::memset(cmd->senseData, 0, sizeof cmd->senseData);
    cmd->dataSize = length;
}

void fillWrite(HX_SCSI_CMD* cmd, std::uint16_t targetId, std::uint16_t length, const std::uint8_t* page)
{
    cmd->devHandle = targetId;
    cmd->readFlag = 1;
    cmd->direction = HX_SCSI_DIR_WRITE;
    cmd->timeout = kSesTimeout;
    cmd->cdbLength = 6;
    std::memset(cmd->cdb, 0, sizeof cmd->cdb);
    cmd->cdb[0] = kSendDiagnostic;
    cmd->cdb[1] = 0x10;
    cmd->cdb[3] = static_cast<std::uint8_t>(length >> 8);
    cmd->cdb[4] = static_cast<std::uint8_t>(length);
    cmd->scsiStatus = 0;
    std::memset(cmd->senseData, 0, sizeof cmd->senseData);
    cmd->dataSize = length;
    if (length != 0 && page != nullptr)
        std::memcpy(cmd->data(), page, length);
}

// The IT flavour's answer to enclosures built of several secondary
// sub-enclosures: after a unit attention for a changed configuration or an
// illegal request for a changed generation code, the configuration page is
// read once more and the command repeated.
std::uint32_t subEnclosureRecovery(const char* f, std::uint32_t ctrlId, std::uint16_t enclDevId, HX_SCSI_CMD* cmd,
                                   std::uint32_t rval, std::uint16_t targetId, const std::uint8_t* writePage)
{
    if (!kIsIT || IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) == 0)
        return rval;
    HXDebugLog(HX_DBG_DETAIL, "%s: inside multiple secondary subenclosure scenario", f);
    if (cmd->scsiStatus != kCheckCondition)
        return rval;
    const std::uint8_t* s = cmd->senseData;
    const std::uint8_t format = s[0] & 0x7F;
    std::uint8_t key = 0, asc = 0, ascq = 0;
    bool known = true;
    if (format == 0x70 || format == 0x71) {
        key = s[2] & 0x0F;
        asc = s[12];
        ascq = s[13];
    } else if (format == 0x72 || format == 0x73) {
        key = s[1] & 0x0F;
        asc = s[2];
        ascq = s[3];
    } else {
        known = false;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: SenseFormat:0x%x SenseKey:0x%x ASC:0x%x ASCQ:0x%x", f, format, key, asc, ascq);
    if (!known || !((key == 0x06 && asc == 0x3F && ascq == 0x00) || (key == 0x05 && asc == 0x35 && ascq == 0x04)))
        return rval;
    const bool write = cmd->direction == HX_SCSI_DIR_WRITE;
    const std::uint16_t length = static_cast<std::uint16_t>(cmd->cdb[3] << 8 | cmd->cdb[4]);
    const std::uint8_t pageCode = cmd->cdb[2];
    fillRead(cmd, targetId, 0x01, length);
    HXDebugLog(HX_DBG_DETAIL, "%s: refiring SCSI cmd page code 0x1 inside OEM enclosure scenario", f);
    std::uint32_t again = fire(ctrlId, cmd);
    HXDebugLog(HX_DBG_DETAIL, "%s: rval 1: 0x%x", f, again);
    if (again != HX_SUCCESS)
        return HX_ERR_INVALID_PARAMETER;
    if (write)
        fillWrite(cmd, targetId, length, writePage);
    else
        fillRead(cmd, targetId, pageCode, length);
    HXDebugLog(HX_DBG_DETAIL, "%s: refiring SCSI cmd inside OEM enclosure scenario", f);
    again = fire(ctrlId, cmd);
    HXDebugLog(HX_DBG_DETAIL, "%s: rval 2: 0x%x", f, again);
    return again == HX_SUCCESS ? HX_SUCCESS : HX_ERR_INVALID_PARAMETER;
}

} // namespace

std::uint32_t GetEnclosurePages(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint8_t pageCode,
                                std::uint16_t length, std::uint8_t* buffer, std::uint32_t* transferred)
{
    const char* f = "GetEnclosurePages";
    if (transferred != nullptr)
        *transferred = 0;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter: enclDevId 0x%x pageCode 0x%x  buffLen 0x%x", f, enclDevId, pageCode,
                   length);
    HxScsiCmdPtr cmd = AllocScsiCmd(length);
    if (!cmd) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pspt] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Controller not found", f);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, enclDevId);
    if (!entry) {
        HXDebugLog(HX_DBG_ERROR, "%s: Device not found", f);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    if (entry->deviceId != entry->enclDeviceId) {
        HXDebugLog(HX_DBG_ERROR, "%s: Error: Device is not the enclosure device: deviceId:enclDeviceId 0x%x:0x%x", f,
                   entry->deviceId, entry->enclDeviceId);
        return HX_ERR_INVALID_CMD;
    }
    fillRead(cmd.get(), entry->targetId, pageCode, length);
    std::uint32_t rval = fire(ctrlId, cmd.get());
    if (pageCode != 0x01)
        rval = subEnclosureRecovery(f, ctrlId, enclDevId, cmd.get(), rval, entry->targetId, nullptr);
    if (rval == HX_SUCCESS) {
        const std::uint32_t n = std::min<std::uint32_t>(cmd->dataSize, length);
        if (buffer != nullptr && n != 0)
            std::memcpy(buffer, cmd->data(), n);
        if (transferred != nullptr)
            *transferred = n;
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit: enclDevId 0x%x pageCode 0x%x", f, enclDevId, pageCode);
    return rval;
}

std::uint32_t SetEnclosurePages(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint16_t length,
                                const std::uint8_t* page)
{
    const char* f = "SetEnclosurePages";
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter: enclDevId 0x%x buffLen 0x%x", f, enclDevId, length);
    HxScsiCmdPtr cmd = AllocScsiCmd(length);
    if (!cmd) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pspt] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ctrlId not found: %x", f, ctrlId);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, enclDevId);
    if (!entry) {
        HXDebugLog(HX_DBG_ERROR, "%s: Device not found", f);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    fillWrite(cmd.get(), entry->targetId, length, page);
    std::uint32_t rval = fire(ctrlId, cmd.get());
    rval = subEnclosureRecovery(f, ctrlId, enclDevId, cmd.get(), rval, entry->targetId, page);
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit enclDevId 0x%x buffLen 0x%x", f, enclDevId, length);
    return rval;
}

std::uint8_t IsEnclHavingMultipleScdnrySubEncl(std::uint32_t ctrlId, std::uint16_t enclDevId)
{
    const char* f = "IsEnclHavingMultipleScdnrySubEncl";
    std::vector<std::uint8_t> page;
    try {
        page.assign(HX_SES_PAGE_LEN, 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: pBuffer Memory alloc failed", f);
        return 0;
    }
    std::uint32_t got = 0;
    const std::uint32_t rval = GetEnclosurePages(ctrlId, enclDevId, 0x01, HX_SES_PAGE_LEN, page.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireEnclConfig failed rval 0x%x", f, rval);
        return 0;
    }
    // A page too short to hold the count has no secondary sub-enclosures.
    const std::uint8_t count = got >= 2 ? page[1] : 0;
    HXDebugLog(HX_DBG_DETAIL, "%s: subEnclCnt: %d", f, count);
    return count > 1 ? 1 : 0;
}

std::uint32_t FireEnclConfig(std::uint32_t ctrlId, std::uint16_t enclDevId, HX_ENCL_CONFIG* config)
{
    const char* f = "FireEnclConfig";
    if (config == nullptr)
        return HX_ERR_NULL_POINTER;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter: enclDeviceId 0x%x", f, enclDevId);
    std::vector<std::uint8_t> page(HX_SES_PAGE_LEN, 0);
    std::memset(config, 0, sizeof *config);
    std::uint32_t got = 0;
    const std::uint32_t rval = GetEnclosurePages(ctrlId, enclDevId, 0x01, HX_SES_CONFIG_READ_LEN, page.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x01, enclDevId, rval);
        return rval;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "pEnclExtConfig", page.data(), got);
    std::uint8_t* rec = reinterpret_cast<std::uint8_t*>(config);
    // The page length as it stands in the page, read in host byte order.
    config->pageLenPlus19 = static_cast<std::uint32_t>(page[2] | page[3] << 8) + 19;
    if (!kIsIT) {
        // IR3 keeps the page as read behind the header.
        std::memcpy(rec + HX_ENCL_CONFIG_HDR_LEN, page.data(),
                    std::min<std::uint32_t>(got, HX_ENCL_CONFIG_LEN - HX_ENCL_CONFIG_HDR_LEN));
    } else {
        std::memcpy(config->pageHdr, page.data(), std::min<std::uint32_t>(got, 8));
    }
    if (got < 8 + 4)
        return HX_SUCCESS; // no enclosure descriptor came
    // Walk the enclosure descriptors, never past the bytes transferred.
    const std::uint32_t descriptors = 1u + page[1];
    std::uint32_t at = 8;
    std::uint32_t headersTotal = 0;
    std::uint32_t primaryHeaders = 0;
    std::uint32_t primaryLength = 0;
    bool complete = true;
    for (std::uint32_t i = 0; i < descriptors; ++i) {
        if (at + 4 > got || at + 4 + page[at + 3] > got) {
            complete = false;
            break;
        }
        const std::uint32_t length = page[at + 3];
        if (i == 0) {
            primaryHeaders = page[at + 2];
            primaryLength = length;
            if (kIsIT)
                std::memcpy(rec + kDescriptorAt, page.data() + at, 4 + length);
            HXDebugDump(HX_DBG_MORE_DETAIL, "pEnclConfig->dsrptHdr", page.data() + at, 4 + length);
            config->vendorSpecificLen = length >= 36 ? length - 36 : 0;
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "vendorSpecificLen %d, dsrptLen %d elmtTypeCnt %d pAddrEnclDescr %p",
                           static_cast<int>(config->vendorSpecificLen), static_cast<int>(length),
                           static_cast<int>(primaryHeaders), static_cast<const void*>(page.data() + at));
            if (!kIsIT)
                break; // IR3 takes the headers right behind the first descriptor
        }
        headersTotal += page[at + 2];
        at += 4 + length;
    }
    if (kIsIT && (!complete || headersTotal == 0))
        return HX_SUCCESS;
    if (!kIsIT) {
        at = 8 + 4 + primaryLength;
        headersTotal = primaryHeaders;
        if (at > got)
            return HX_SUCCESS;
    }
    // The primary's headers right behind its descriptor in the record; as
    // many whole headers as the page and the record hold.
    const std::uint32_t recordAt = kDescriptorAt + 4 + primaryLength;
    std::uint32_t headers = primaryHeaders;
    headers = std::min<std::uint32_t>(headers, (got - at) / 4);
    headers = std::min<std::uint32_t>(headers, (HX_ENCL_CONFIG_LEN - recordAt) / 4);
    if (kIsIT)
        std::memcpy(rec + recordAt, page.data() + at, 4 * headers);
    HXDebugDump(HX_DBG_MORE_DETAIL, "pEnclConfig->typeDsrptHdr", page.data() + at, 4 * headers);
    config->typeDsrptHdrLen = 4 * headers;
    std::uint32_t textLength = 0;
    for (std::uint32_t k = 0; k < headers; ++k)
        textLength += page[at + 4 * k + 3];
    // The text area follows every header of the page.
    const std::uint32_t textAt = at + 4 * headersTotal;
    const std::uint32_t textRecordAt = recordAt + 4 * headers;
    std::uint32_t text = textLength;
    text = textAt <= got ? std::min(text, got - textAt) : 0;
    text = std::min(text, HX_ENCL_CONFIG_LEN - textRecordAt);
    if (kIsIT) {
        config->typeDsrptTextLen = text;
        if (config->typeDsrptHdrLen != 0 && text != 0)
            std::memcpy(rec + textRecordAt, page.data() + textAt, text);
    } else {
        config->typeDsrptTextLen = textLength;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "pEnclConfig", rec, HX_ENCL_CONFIG_LEN);
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit: enclDeviceId 0x%x", f, enclDevId);
    return HX_SUCCESS;
}

std::uint32_t HxEnclTypeHeaderCount(const HX_ENCL_CONFIG* config)
{
    const std::uint8_t* rec = reinterpret_cast<const std::uint8_t*>(config);
    const std::uint32_t at = kDescriptorAt + 4 + rec[kDescriptorAt + 3];
    const std::uint32_t room = at <= HX_ENCL_CONFIG_LEN ? (HX_ENCL_CONFIG_LEN - at) / 4 : 0;
    return std::min<std::uint32_t>(config->typeDsrptHdrLen / 4, room);
}

HX_SES_TYPE_DSRPT_HDR HxEnclTypeHeader(const HX_ENCL_CONFIG* config, std::uint32_t index)
{
    const std::uint8_t* rec = reinterpret_cast<const std::uint8_t*>(config);
    const std::uint32_t at = kDescriptorAt + 4 + rec[kDescriptorAt + 3] + 4 * index;
    HX_SES_TYPE_DSRPT_HDR h{};
    if (index < HxEnclTypeHeaderCount(config))
        std::memcpy(&h, rec + at, sizeof h);
    return h;
}

std::uint16_t SESEnclGetElemOffset(const HX_ENCL_CONFIG* config, std::uint8_t elementType, std::uint8_t index)
{
    const char* f = "SESEnclGetElemOffset";
    if (config->pageHdr[0] != 0x01) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Unknown page code 0x%x", f, config->pageHdr[0]);
        else
            HXDebugLog(HX_DBG_ERROR, "SESEnclGetElemOffset: Unknown page code PgCode = 0x%X\n", config->pageHdr[0]);
        return 0;
    }
    const std::uint32_t headers = HxEnclTypeHeaderCount(config);
    std::uint32_t passed = 0;
    std::uint32_t elements = 0;
    for (; passed < headers; ++passed) {
        const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(config, passed);
        if (h.elmtType == elementType)
            break;
        elements += h.numPossibleElmts;
    }
    // A type the page does not list has no element to point at.
    if (passed == headers)
        return 0;
    const std::uint32_t offset = 4 * (passed + elements + index + 3);
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: SES element Offset 0x%x", f, offset);
    return offset > 0xFFFF ? 0 : static_cast<std::uint16_t>(offset);
}

void CopyBytesReversed(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length; ++i)
        destination[i] = source[length - 1 - i];
}

std::uint32_t CheckEnclRecordRequest(const char* f, const HX_LIB_REQUEST* lplcp, std::uint32_t minSize,
                                     const char* minName)
{
    if (lplcp == nullptr || lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [plcp] OR [pData] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (lplcp->dataSize < minSize) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < %s (0x%lx) ", f, lplcp->dataSize, minName,
                   static_cast<unsigned long>(minSize));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    return HX_SUCCESS;
}

std::uint32_t GetEnclConfig(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetEnclConfig";
    const std::uint32_t checked = CheckEnclRecordRequest(f, lplcp, HX_ENCL_CONFIG_HDR_LEN, "HX_ENCL_CONFIG_HDR_LEN");
    if (checked != HX_SUCCESS)
        return checked;
    HX_ENCL_CONFIG config;
    const std::uint32_t rval = FireEnclConfig(lplcp->ctrlId, lplcp->deviceId, &config);
    if (rval != HX_SUCCESS)
        return rval;
    std::memcpy(lplcp->pData, &config, lplcp->dataSize < HX_ENCL_CONFIG_LEN ? HX_ENCL_CONFIG_HDR_LEN : HX_ENCL_CONFIG_LEN);
    return HX_SUCCESS;
}

std::uint32_t ShutdownEnclWithId(std::uint32_t ctrlId, std::uint16_t enclDevId)
{
    const char* f = "ShutdownEnclWithId";
    HX_ENCL_CONFIG config;
    std::uint32_t rval = FireEnclConfig(ctrlId, enclDevId, &config);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x01, enclDevId, rval);
        return rval;
    }
    if (kIsIT) {
        const std::uint32_t headers = HxEnclTypeHeaderCount(&config);
        std::uint32_t psCount = 0;
        for (std::uint32_t k = 0; k < headers; ++k) {
            const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(&config, k);
            if (h.elmtType == kTypePowerSupply)
                psCount = h.numPossibleElmts;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: psCount is %d", f, static_cast<int>(psCount));
        if (headers == 0 || psCount == 0)
            return HX_ERR_INVALID_PARAMETER;
    }
    const std::uint16_t offset = SESEnclGetElemOffset(&config, kTypePowerSupply, 0);
    if (offset == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: SESEnclGetElemOffset returned 0!!! Encl Dev Id 0x%x, rval 0x%x", f, enclDevId,
                   HX_ERR_INVALID_PARAMETER);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> page(HX_SES_PAGE_LEN, 0);
    std::uint32_t got = 0;
    rval = GetEnclosurePages(ctrlId, enclDevId, 0x02, HX_SES_PAGE_LEN, page.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x02, enclDevId, rval);
        return rval;
    }
    std::uint8_t lengthBytes[2] = {got >= 4 ? page[2] : std::uint8_t{0}, got >= 4 ? page[3] : std::uint8_t{0}};
    std::uint16_t pageLength = 0;
    CopyBytesReversed(lengthBytes, reinterpret_cast<std::uint8_t*>(&pageLength), 2);
    const std::uint32_t length = static_cast<std::uint32_t>(pageLength) + 4;
    // The overall element must lie in what came and in what goes out.
    const std::uint32_t overall = offset - 4u;
    if (got < 4 || overall + 4 > got || overall + 4 > length || length > HX_SES_PAGE_LEN) {
        HXDebugLog(HX_DBG_ERROR, "%s: power supply element 0x%x lies beyond the page (0x%x bytes)", f, overall, got);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::fill(page.begin(), page.end(), 0);
    page[0] = 0x02;
    page[2] = lengthBytes[0];
    page[3] = lengthBytes[1];
    page[overall] |= 0x80;                                 // SELECT
    page[overall + 3] &= static_cast<std::uint8_t>(~0x10); // no RQST ON: off
    HXDebugLog(HX_DBG_DETAIL, "%s: tBuff 0x%x", f, length);
    rval = SetEnclosurePages(ctrlId, enclDevId, static_cast<std::uint16_t>(length), page.data());
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s: Send Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x02, enclDevId, rval);
    return rval;
}

std::uint32_t ShutdownEncl(HX_LIB_REQUEST* lplcp)
{
    if (lplcp == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [plcp] was NULL", "ShutdownEncl");
        return HX_ERR_NULL_POINTER;
    }
    return ShutdownEnclWithId(lplcp->ctrlId, lplcp->deviceId);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
