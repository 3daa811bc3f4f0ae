// The configuration-page request of the library's API: the caller's
// KR_SAS_CONFIG_PAGE record (a 28-byte head with the layout of the CONFIG
// request, page data from byte 31), and IR3's plain page read.

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxConfigPageApi.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr const char* kApi = "GetSASConfigPageFunc";
// The head and at least one data byte.
constexpr std::uint32_t kMinRecordBytes = 32;

bool isExtended(const KR_SAS_CONFIG_PAGE& r)
{
    return (r.pageType & MPI2_CONFIG_PAGETYPE_MASK) == MPI2_CONFIG_PAGETYPE_EXTENDED;
}

// Pages whose contents never reach the log: written pages, and the
// security and key-helper pages.
bool secretPage(const KR_SAS_CONFIG_PAGE& r)
{
    return isExtended(r) &&
           (r.extPageType == HX_CONFIG_EXTPAGETYPE_SECURITY || r.extPageType == HX_CONFIG_EXTPAGETYPE_EKM_HELPER);
}

void dumpHeaderOnly(const char* title, const HX_CONFIG_PAGE& icp)
{
    HXDebugLog(HX_DBG_MORE_DETAIL, "%s: %s: header 0x%02x%02x%02x%02x, length 0x%x", kApi, title,
               icp.request.Header.PageType, icp.request.Header.PageNumber, icp.request.Header.PageLength,
               icp.request.Header.PageVersion, icp.dataLen);
}

bool served(std::uint8_t action)
{
    switch (action) {
    case MPI2_CONFIG_ACTION_PAGE_HEADER:
    case MPI2_CONFIG_ACTION_PAGE_READ_CURRENT:
    case MPI2_CONFIG_ACTION_PAGE_READ_NVRAM:
    case MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM: return true;
    case MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT:
    case MPI2_CONFIG_ACTION_PAGE_DEFAULT:
    case MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT: return kIsIT;
    default: return false;
    }
}

// The read before a write, and the write of the whole image with the
// caller's bytes over it.
std::uint32_t writePage(HX_CONFIG_PAGE& icp, std::uint8_t readAction, std::uint8_t writeAction,
                        const std::uint8_t* data, std::uint32_t moved, const char* title)
{
    std::uint32_t rval = GetConfigPage(&icp, readAction);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetConfigPage failed. rval:0x%x", kApi, rval);
        return rval;
    }
    if (moved > icp.dataLen)
        moved = icp.dataLen;
    std::memcpy(icp.pData.data(), data, moved);
    dumpHeaderOnly(title, icp);
    return WriteConfigPage(&icp, writeAction);
}

struct DefaultSize {
    std::uint8_t type;
    std::uint8_t firstNumber;
    std::uint8_t lastNumber;
    std::uint32_t bytes;
};
// The page lengths IR3's plain read offers; every other page is not offered.
constexpr DefaultSize kDefaultSizes[] = {
    {0x00, 0, 0, 20}, {0x00, 1, 1, 8}, {0x00, 3, 3, 10}, {0x00, 5, 5, 48}, {0x00, 6, 6, 28}, {0x00, 7, 7, 40},
    {0x00, 8, 8, 40}, {0x00, 9, 9, 32}, {0x00, 10, 10, 20}, {0x00, 11, 11, 48},
    {0x01, 0, 0, 28}, {0x01, 1, 1, 24}, {0x01, 6, 6, 60}, {0x01, 7, 7, 32}, {0x01, 8, 8, 24},
    {0x02, 1, 1, 32}, {0x02, 2, 2, 112}, {0x02, 3, 3, 96}, {0x02, 4, 4, 24},
    {0x08, 0, 0, 44}, {0x08, 1, 1, 64},
    {0x09, 0, 0, 76}, {0x09, 1, 1, 260}, {0x09, 2, 2, 12}, {0x09, 3, 3, 12}, {0x09, 4, 4, 108}, {0x09, 5, 5, 32},
    {0x09, 6, 6, 8}, {0x09, 7, 7, 64}, {0x09, 8, 31, 8},
    {0x0A, 0, 0, 120}, {0x0A, 1, 1, 36},
    {0x10, 0, 0, 36}, {0x10, 1, 1, 32}, {0x10, 4, 4, 48}, {0x10, 5, 5, 28}, {0x10, 6, 6, 28}, {0x10, 7, 7, 32},
    {0x10, 8, 8, 20},
    {0x11, 0, 0, 60}, {0x11, 1, 1, 44}, {0x12, 0, 0, 56}, {0x12, 1, 1, 48},
    {0x13, 0, 0, 32}, {0x13, 1, 1, 28}, {0x13, 2, 2, 24}, {0x13, 3, 3, 32}, {0x13, 4, 4, 40},
    {0x14, 0, 0, 68}, {0x15, 0, 0, 40}, {0x16, 0, 0, 56}, {0x17, 0, 0, 28}, {0x18, 0, 0, 36},
    {0x19, 0, 0, 156}, {0x19, 1, 1, 156}, {0x1A, 0, 31, 12}, {0x1B, 0, 0, 12},
};

} // namespace

std::uint32_t DefaultConfigPageSize(std::uint8_t type, std::uint8_t number)
{
    for (const DefaultSize& d : kDefaultSizes)
        if (d.type == type && number >= d.firstNumber && number <= d.lastNumber)
            return d.bytes;
    return 0;
}

std::uint32_t ReadSASConfigPageFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataTransferLength)
{
    if (dataTransferLength <= HX_SAS_CONFIG_PAGE_DATA)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (buffer == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "GetSASConfigPageFunc: Input parameter to the command was invalid.");
        return HX_ERR_INVALID_PARAMETER;
    }
    KR_SAS_CONFIG_PAGE head;
    std::memcpy(&head, buffer, sizeof head);
    const bool extended = isExtended(head);
    const std::uint8_t row = extended ? head.extPageType : static_cast<std::uint8_t>(head.pageType & 0x0F);
    const std::uint32_t expected = DefaultConfigPageSize(row, head.pageNumber);
    if (expected == 0) {
        HXDebugLog(HX_DBG_ERROR,
                   "GetSASConfigPageFunc: Invalid configuration page requested. Page type = %x, Ext Page type = %x, Page number = %x",
                   head.pageType, head.extPageType, head.pageNumber);
        return HX_ERR_INVALID_CONFIG_PAGE;
    }
    if (dataTransferLength < expected) {
        HXDebugLog(HX_DBG_ERROR, "GetSASConfigPageFunc: Insufficient data size");
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    HX_CONFIG_PAGE icp =
        MakeConfigPageRequest(ctrlId, head.pageType, head.extPageType, head.pageNumber, head.pageAddress, expected);
    const std::uint32_t rval = GetConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval != HX_SUCCESS)
        return rval;
    // The page goes to the data area from byte 31: it must fit there.
    if (icp.dataLen > dataTransferLength - HX_SAS_CONFIG_PAGE_DATA) {
        HXDebugLog(HX_DBG_ERROR, "GetSASConfigPageFunc: Buffer Size smaller than the actual page Size \n");
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    std::memcpy(buffer + HX_SAS_CONFIG_PAGE_DATA, icp.pData.data(), icp.dataLen);
    return HX_SUCCESS;
}

std::uint32_t GetSASConfigPageFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataTransferLength)
{
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", kApi);
    if (buffer == nullptr) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: Either [plcp] or [pData] is NULL", kApi);
        else
            HXDebugLog(HX_DBG_ERROR, "GetSASConfigPageFunc: Either plcp or pData was NULL");
        return HX_ERR_NULL_POINTER;
    }
    if (dataTransferLength < kMinRecordBytes) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: dataTransferLength (0x%x) < KR_SAS_CONFIG_PAGE (0x%x)", kApi,
                       dataTransferLength, kMinRecordBytes);
        else
            HXDebugLog(HX_DBG_ERROR, "GetSASConfigPageFunc: dataTransferLength (%d) < KR_SAS_CONFIG_PAGE (%d)\n",
                       static_cast<int>(dataTransferLength), static_cast<int>(kMinRecordBytes));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    KR_SAS_CONFIG_PAGE head;
    std::memcpy(&head, buffer, sizeof head);
    std::uint8_t* data = buffer + HX_SAS_CONFIG_PAGE_DATA;
    const std::uint32_t dataRoom = dataTransferLength - HX_SAS_CONFIG_PAGE_DATA;

    HX_CONFIG_PAGE icp =
        MakeConfigPageRequest(ctrlId, head.pageType, head.extPageType, head.pageNumber, head.pageAddress, 0);
    std::uint32_t rval = GetConfigPageSize(&icp);
    if (rval != HX_SUCCESS || icp.dataLen == 0) {
        HXDebugLog(HX_DBG_ERROR,
                   rval != HX_SUCCESS
                       ? "%s: Getting configuration page size failed. Page type =0x%x, Ext Page type =0x%x, Page number =0x%x"
                       : "%s: Invalid configuration page requested. Page type =0x%x, Ext Page type =0x%x, Page number =0x%x",
                   kApi, head.pageType, head.extPageType, head.pageNumber);
        return HX_ERR_INVALID_CONFIG_PAGE;
    }
    // An action the flavour does not carry out does nothing, after the
    // header request has found the page: the record and its data area stay
    // as they are.
    if (!served(head.action)) {
        HXDebugLog(HX_DBG_DETAIL, "%s: action 0x%x: nothing to do", kApi, head.action);
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", kApi, HX_SUCCESS);
        return HX_SUCCESS;
    }
    const std::uint32_t pageBytes = icp.dataLen;
    std::uint32_t roomWords = isExtended(head) ? head.extPageLength : head.pageLength;
    if (roomWords == 0)
        roomWords = dataRoom / 4;
    std::uint32_t moved = roomWords * 4;
    if (moved > pageBytes)
        moved = pageBytes;
    if (moved > dataRoom)
        moved = dataRoom;
    icp.pData.assign(pageBytes, 0);

    switch (head.action) {
    case MPI2_CONFIG_ACTION_PAGE_HEADER: {
        rval = GetConfigPageSize(&icp);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetConfigPage failed. rval 0x%x", kApi, rval);
            break;
        }
        std::uint8_t header[8] = {};
        std::memcpy(header, &icp.request.Header, 4);
        std::memcpy(header + 4, &icp.request.PageAddress, 4);
        std::memset(data, 0, moved);
        std::memcpy(data, header, moved < sizeof header ? moved : sizeof header);
        break;
    }
    case MPI2_CONFIG_ACTION_PAGE_READ_CURRENT:
    case MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT:
    case MPI2_CONFIG_ACTION_PAGE_READ_NVRAM:
        rval = GetConfigPage(&icp, head.action);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetConfigPage failed. rval:0x%x", kApi, rval);
            break;
        }
        if (moved > icp.dataLen)
            moved = icp.dataLen;
        std::memcpy(data, icp.pData.data(), moved);
        if (secretPage(head))
            dumpHeaderOnly("The MPI2_CONFIG_ACTION_PAGE_READ", icp);
        else
            HXDebugDump(HX_DBG_MORE_DETAIL, "The MPI2_CONFIG_ACTION_PAGE_READ", data, moved);
        break;
    case MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT:
        rval = writePage(icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, head.action, data, moved,
                         "MPI2_CONFIG_ACTION_PAGE_WRITE_CURRENT dump icp.dataLen");
        break;
    case MPI2_CONFIG_ACTION_PAGE_DEFAULT:
        rval = writePage(icp, MPI2_CONFIG_ACTION_PAGE_DEFAULT, head.action, data, moved,
                         "MPI2_CONFIG_ACTION_PAGE_DEFAULT dump icp.dataLen");
        break;
    case MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM:
        rval = writePage(icp, MPI2_CONFIG_ACTION_PAGE_READ_NVRAM, head.action, data, moved,
                         "MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM dump icp.dataLen");
        break;
    default: break;
    }
    const bool headerOrRead = head.action == MPI2_CONFIG_ACTION_PAGE_HEADER ||
                              head.action == MPI2_CONFIG_ACTION_PAGE_READ_CURRENT ||
                              head.action == MPI2_CONFIG_ACTION_PAGE_READ_DEFAULT ||
                              head.action == MPI2_CONFIG_ACTION_PAGE_READ_NVRAM;
    if (rval == HX_SUCCESS && headerOrRead) {
        // The length fields after a header or read request.
        if (isExtended(head))
            head.extPageLength = static_cast<std::uint16_t>(pageBytes / 4);
        else if (kIsIT)
            head.pageLength = static_cast<std::uint8_t>(roomWords < pageBytes / 4 ? roomWords : pageBytes / 4);
        std::memcpy(buffer, &head, sizeof head);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", kApi, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
