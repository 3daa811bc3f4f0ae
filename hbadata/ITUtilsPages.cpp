// Configuration pages of an HBA through the library's emulated DCMD
// (request 6/3, opcode 0x07040000): fixed-size reads, header-first reads
// and read-modify-write, and the print of an Ethernet page 0.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/CpController.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

using quovarn::hadrix::HX_DCMD_INPUT_S;
using quovarn::hadrix::KR_SAS_CONFIG_PAGE;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;
using quovarn::kPageActionHeader;
using quovarn::kPageActionReadCurrent;
using quovarn::kPageActionReadNvram;
using quovarn::kPageActionWriteNvram;
using quovarn::kPageTypeExtended;
using quovarn::kPageTypeManufacturing;

static_assert(sizeof(KR_SAS_CONFIG_PAGE) == 28, "page record head up to the page address");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, extPageLength) == 4, "extPageLength");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, extPageType) == 6, "extPageType");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageLength) == 21, "pageLength");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageNumber) == 22, "pageNumber");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageType) == 23, "pageType");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageAddress) == 24, "pageAddress");
static_assert(sizeof(HX_DCMD_INPUT_S) == 36, "DCMD input");

namespace {

constexpr std::uint8_t kDcmdPassthru = 3;
constexpr std::uint32_t kHead = quovarn::hadrix::HX_SAS_CONFIG_PAGE_DATA;
constexpr std::uint8_t kTypeIoUnit = 0;
constexpr std::uint8_t kTypeIoc = 1;
constexpr std::size_t kIoUnitPage7Bytes = 40;
constexpr std::uint8_t kTypeBios = 2;
constexpr std::uint8_t kExtSasIoUnit = 0x10;
constexpr std::uint8_t kExtPcieIoUnit = 0x1B;
// The host trace buffer fields of manufacturing page 11.
constexpr std::size_t kHtbDecrement = 78;
constexpr std::size_t kHtbMax = 80;
constexpr std::size_t kHtbMin = 82;
constexpr std::size_t kHtbPageBytes = 84;

// Which page, and how the request carries it.
struct PageId {
    std::uint8_t type = 0;
    std::uint8_t extType = 0;
    std::uint8_t number = 0;
    std::uint32_t address = 0;
    std::uint8_t version = 0;
    std::uint8_t direction = 3; // the DCMD's direction byte
    bool actionParam = true;    // cmdParam_1b[0] = 1
    bool extended() const { return type == kPageTypeExtended; }
};

// A page record: the 31-byte head and room for the page data.
struct PageRecord {
    std::vector<std::uint8_t> bytes;

    explicit PageRecord(std::size_t dataBytes) : bytes(kHead + dataBytes, 0) {}
    KR_SAS_CONFIG_PAGE head() const
    {
        KR_SAS_CONFIG_PAGE h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    std::uint8_t* data() { return bytes.data() + kHead; }
    std::size_t dataBytes() const { return bytes.size() - kHead; }
};

// Fills the head for an action and a length in 4-byte units (a header
// request names 4 words in the standard length field only).
void fillHead(PageRecord& rec, const PageId& id, std::uint8_t action, std::uint32_t words)
{
    const bool header = action == kPageActionHeader;
    KR_SAS_CONFIG_PAGE h;
    std::memset(&h, 0, sizeof h);
    h.action = action;
    h.reserved1[0] = 1;
    h.pageType = id.type;
    h.pageNumber = id.number;
    h.pageAddress = id.address;
    h.reserved7[13] = id.version; // byte 20: the page version
    if (id.extended())
        h.extPageType = id.extType;
    if (id.extended() && !header) {
        h.extPageLength = static_cast<std::uint16_t>(words);
    } else {
        h.pageLength = static_cast<std::uint8_t>(words);
    }
    std::memcpy(rec.bytes.data(), &h, sizeof h);
}

// One 6/3 request carrying the record.
int sendPage(HadrixItDp* dp, std::uint32_t ctrlId, const PageId& id, PageRecord& rec)
{
    HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = static_cast<std::uint32_t>(rec.bytes.size());
    input.opcode = quovarn::hadrix::KR_DCMD_SAS_CONFIG_PAGE;
    input.mbox[4] = id.direction; // byte 12 of the record
    input.pData = rec.bytes.data();
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    r.cmdParam_1b[0] = id.actionParam ? 1 : 0;
    return send(dp, r);
}

// A fixed-size read of dataBytes into out.
int fixedRead(HadrixItDp* dp, std::uint32_t ctrlId, const PageId& id, std::uint8_t action, std::size_t dataBytes,
              std::uint8_t* out, std::uint32_t words)
{
    PageRecord rec(dataBytes);
    fillHead(rec, id, action, words);
    const int result = sendPage(dp, ctrlId, id, rec);
    if (result == 0 && out != nullptr)
        std::memcpy(out, rec.data(), dataBytes);
    return result;
}

// A plain page of a fixed size (type and number), read with the action
// into out by the ITUtils operation of that name (its entry and exit lines).
int namedFixedRead(const char* name, int kind, std::uint32_t ctrlId, std::uint8_t type, std::uint8_t number,
                   std::uint8_t action, std::size_t bytes, std::uint8_t* out)
{
    debugPrint(3, "Entering ITUtils::%s", name);
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = type;
    id.number = number;
    const int result = fixedRead(dp, ctrlId, id, action, bytes, out, static_cast<std::uint32_t>(bytes / 4));
    debugPrint(3, "Exiting ITUtils::%s retCode=%d", name, result);
    return result;
}

// The header read and then the whole page; rec gets a record of at least
// 31 + minData bytes (zero-filled past the page) and pageBytes the page's
// length. -1 when the header read fails, or its code when its answer came
// short (so the command says so).
int headerFirst(HadrixItDp* dp, std::uint32_t ctrlId, const PageId& id, std::size_t headerRecordBytes,
                std::uint8_t action, std::size_t minData, PageRecord& rec, std::uint32_t* pageBytes)
{
    PageRecord header(headerRecordBytes - kHead);
    fillHead(header, id, kPageActionHeader, 4);
    if (const int code = sendPage(dp, ctrlId, id, header); code != 0)
        return ITUtils::answerCameShort(code) ? code : -1;
    const std::uint32_t length =
        id.extended() ? 4u * header.head().extPageLength : 4u * header.data()[1];
    *pageBytes = length;
    rec = PageRecord(std::max<std::size_t>(length, minData));
    fillHead(rec, id, action, length / 4);
    return sendPage(dp, ctrlId, id, rec);
}

// The header read, the whole page, then its first copyBytes into out
// (zeros where the page is shorter).
int headerFirstCopy(HadrixItDp* dp, std::uint32_t ctrlId, const PageId& id, std::size_t headerRecordBytes,
                    std::uint8_t action, std::size_t copyBytes, std::uint8_t* out)
{
    PageRecord rec(0);
    std::uint32_t length = 0;
    const int result = headerFirst(dp, ctrlId, id, headerRecordBytes, action, copyBytes, rec, &length);
    if (result == 0)
        std::memcpy(out, rec.data(), copyBytes);
    return result;
}

// An IO unit page 250 (the event counters): a whole-page current read of
// the given size, with the action parameter left at 0.
int eventCountersPage(HadrixItDp* dp, std::uint32_t ctrlId, std::uint8_t extType, std::size_t bytes,
                      std::uint8_t* out)
{
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = extType;
    id.number = 250;
    id.direction = 2;
    id.actionParam = false;
    return fixedRead(dp, ctrlId, id, kPageActionReadCurrent, bytes, out, static_cast<std::uint32_t>(bytes / 4));
}

bool hbaIds(ControllerId* id, int* kind, std::uint32_t* ctrlId)
{
    auto* hx = dynamic_cast<HxItCtrlId*>(id);
    if (hx == nullptr)
        return false;
    *kind = static_cast<int>(hx->getType());
    *ctrlId = hx->getHxCtrlId();
    return true;
}

bool hbaIds(quovarn::CpController* controller, int* kind, std::uint32_t* ctrlId)
{
    if (controller == nullptr || controller->getController() == nullptr)
        return false;
    return hbaIds(controller->getController()->getControllerId(), kind, ctrlId);
}

// A copy of the page's bytes handed to the caller: 31 + L bytes, the page first.
int pageCopy(quovarn::CpController* controller, const PageId& id, std::uint8_t** page,
             std::uint32_t* pageBytes = nullptr)
{
    if (page == nullptr)
        return -1;
    int kind = 0;
    std::uint32_t ctrlId = 0;
    if (!hbaIds(controller, &kind, &ctrlId))
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageRecord rec(0);
    std::uint32_t length = 0;
    const int result = headerFirst(dp, ctrlId, id, 67, kPageActionReadCurrent, 0, rec, &length);
    if (result != 0) {
        *page = nullptr;
        return result;
    }
    auto* copy = new (std::nothrow) std::uint8_t[kHead + length]();
    if (copy == nullptr) {
        *page = nullptr;
        return -1;
    }
    std::memcpy(copy, rec.data(), length);
    *page = copy;
    if (pageBytes != nullptr)
        *pageBytes = length;
    return 0;
}

std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

void print(const std::string& text) { quovarn::consoleMessage(text.c_str()); }

} // namespace

int ITUtils::GetManufacturingPage0(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    return namedFixedRead("GetManufacturingPage0", kind, ctrlId, kPageTypeManufacturing, 0, kPageActionReadNvram, 76,
                          out);
}

int ITUtils::GetManufacturingPage5(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    debugPrint(3, "Entering ITUtils::GetManufacturingPage5");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeManufacturing;
    id.number = 5;
    const int result = headerFirstCopy(dp, ctrlId, id, 63, kPageActionReadNvram, 32, out);
    debugPrint(3, "Exiting ITUtils::GetManufacturingPage5 retCode=%d", result);
    return result;
}

int ITUtils::getNumPhys(ControllerId* controllerId)
{
    debugPrint(3, "Entering ITUtils::getNumPhys");
    int kind = 0;
    std::uint32_t ctrlId = 0;
    if (!hbaIds(controllerId, &kind, &ctrlId))
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeManufacturing;
    id.number = 5;
    PageRecord rec(0);
    std::uint32_t length = 0;
    const int result = headerFirst(dp, ctrlId, id, 71, kPageActionReadNvram, 8, rec, &length);
    const int phys = result == 0 ? rec.data()[4] : -1;
    debugPrint(3, "Exiting ITUtils::getNumPhys numPhys=%d", phys);
    return phys;
}

int ITUtils::getBiosPage2(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    return namedFixedRead("getBiosPage2", kind, ctrlId, kTypeBios, 2, kPageActionReadCurrent, 120, out);
}

int ITUtils::getIocPage8(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    return namedFixedRead("getIocPage8", kind, ctrlId, kTypeIoc, 8, kPageActionReadCurrent, 24, out);
}

int ITUtils::getIoUnitPage7(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    return namedFixedRead("getIoUnitPage7", kind, ctrlId, kTypeIoUnit, 7, kPageActionReadCurrent, kIoUnitPage7Bytes,
                          out);
}

int ITUtils::getHTBInfo(int kind, std::uint32_t ctrlId, std::uint32_t* maxSize, std::uint32_t* minSize,
                        std::uint32_t* decrementSize)
{
    debugPrint(3, "Entering ITUtils::getHTBInfo");
    if (maxSize == nullptr || minSize == nullptr || decrementSize == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeManufacturing;
    id.number = 11;
    PageRecord rec(0);
    std::uint32_t length = 0;
    const int result = headerFirst(dp, ctrlId, id, 123, kPageActionReadNvram, kHtbPageBytes, rec, &length);
    if (result == -1) {
        debugPrint(3, "ITUtils::getHTBInfo failed in reading the header information retCode=%d", result);
        return -1;
    }
    if (result != 0) {
        debugPrint(3, "ITUtils::getHTBInfo failed in reading the HTB information retCode=%d", result);
        return result;
    }
    // A page without the trace buffer fields gives nothing.
    if (length < kHtbPageBytes)
        return -1;
    const std::uint8_t* d = rec.data();
    *maxSize = static_cast<std::uint32_t>(d[kHtbMax] | d[kHtbMax + 1] << 8);
    *minSize = static_cast<std::uint32_t>(d[kHtbMin] | d[kHtbMin + 1] << 8);
    *decrementSize = d[kHtbDecrement];
    debugPrint(3, "Exiting ITUtils::getHTBInfo max=%u min=%u decrement=%u", *maxSize, *minSize, *decrementSize);
    return 0;
}

int ITUtils::SetHTBInfo(int kind, std::uint32_t ctrlId, std::uint32_t maxSize, std::uint32_t minSize,
                        std::uint32_t decrementSize)
{
    debugPrint(3, "Entering ITUtils::SetHTBInfo");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeManufacturing;
    id.number = 11;
    PageRecord rec(0);
    std::uint32_t length = 0;
    int result = headerFirst(dp, ctrlId, id, 123, kPageActionReadNvram, kHtbPageBytes, rec, &length);
    if (result == -1) {
        debugPrint(3, "ITUtils::setHTBInfo failed in reading the header information retCode=%d", result);
        return -1;
    }
    if (result != 0) {
        debugPrint(3, "ITUtils::setHTBInfo failed in setting the HTB information retCode=%d", result);
        return result;
    }
    if (length < kHtbPageBytes)
        return -1;
    std::uint8_t* d = rec.data();
    d[kHtbMax] = static_cast<std::uint8_t>(maxSize);
    d[kHtbMax + 1] = static_cast<std::uint8_t>(maxSize >> 8);
    d[kHtbMin] = static_cast<std::uint8_t>(minSize);
    d[kHtbMin + 1] = static_cast<std::uint8_t>(minSize >> 8);
    d[kHtbDecrement] = static_cast<std::uint8_t>(decrementSize);
    fillHead(rec, id, kPageActionWriteNvram, length / 4);
    result = sendPage(dp, ctrlId, id, rec);
    if (result != 0)
        debugPrint(3, "ITUtils::setHTBInfo failed in setting the HTB information retCode=%d", result);
    debugPrint(3, "Exiting ITUtils::SetHTBInfo retCode=%d", result);
    return result;
}

int ITUtils::GetSasIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page)
{
    return GetSasIoUnitPage0(controller, page, nullptr);
}

int ITUtils::GetSasIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page, std::uint32_t* pageBytes)
{
    debugPrint(3, "Entering ITUtils::GetSasIoUnitPage0");
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = kExtSasIoUnit;
    id.version = 5;
    if (pageBytes != nullptr)
        *pageBytes = 0;
    const int result = pageCopy(controller, id, page, pageBytes);
    debugPrint(3, "Exiting ITUtils::GetSasIoUnitPage0 retCode=%d", result);
    return result;
}

int ITUtils::GetSasIoUnit1(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    debugPrint(3, "Entering ITUtils::GetSasIoUnit1");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = kExtSasIoUnit;
    id.number = 1;
    id.version = 9;
    const int result = headerFirstCopy(dp, ctrlId, id, 63, kPageActionReadNvram, 32, out);
    debugPrint(3, "Exiting ITUtils::GetSasIoUnit1 retCode=%d", result);
    return result;
}

int ITUtils::GetConfigSasIoUnitPage250(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    debugPrint(3, "Entering ITUtils::GetConfigSasIoUnitPage250");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    const int result = eventCountersPage(dp, ctrlId, kExtSasIoUnit, 72, out);
    debugPrint(3, "Exiting ITUtils::GetConfigSasIoUnitPage250 retCode=%d", result);
    return result;
}

int ITUtils::GetPcieIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page)
{
    return GetPcieIoUnitPage0(controller, page, nullptr);
}

int ITUtils::GetPcieIoUnitPage0(quovarn::CpController* controller, std::uint8_t** page, std::uint32_t* pageBytes)
{
    debugPrint(3, "Entering ITUtils::GetPcieIoUnitPage0");
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = kExtPcieIoUnit;
    if (pageBytes != nullptr)
        *pageBytes = 0;
    const int result = pageCopy(controller, id, page, pageBytes);
    debugPrint(3, "Exiting ITUtils::GetPcieIoUnitPage0 retCode=%d", result);
    return result;
}

int ITUtils::getPcieIoUnitPage1(int kind, std::uint32_t ctrlId, std::uint8_t** page)
{
    debugPrint(3, "Entering ITUtils::getPcieIoUnitPage1");
    if (page == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = kExtPcieIoUnit;
    id.number = 1;
    PageRecord header(63 - kHead);
    fillHead(header, id, kPageActionHeader, 4);
    if (sendPage(dp, ctrlId, id, header) != 0)
        return -1;
    const std::uint32_t length = 4u * header.head().extPageLength;
    // The caller's buffer exists from here on, also when the read fails.
    auto* copy = new (std::nothrow) std::uint8_t[std::max<std::size_t>(kHead + length, 32)]();
    if (copy == nullptr)
        return -1;
    *page = copy;
    PageRecord rec(std::max<std::size_t>(length, 32));
    fillHead(rec, id, kPageActionReadCurrent, length / 4);
    const int result = sendPage(dp, ctrlId, id, rec);
    if (result == 0)
        std::memcpy(copy, rec.data(), 32);
    debugPrint(3, "Exiting ITUtils::getPcieIoUnitPage1 retCode=%d", result);
    return result;
}

int ITUtils::setPcieIoUnitPage1(int kind, std::uint32_t ctrlId, const std::uint8_t* page)
{
    debugPrint(3, "Entering ITUtils::setPcieIoUnitPage1");
    if (page == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = kPageTypeExtended;
    id.extType = kExtPcieIoUnit;
    id.number = 1;
    PageRecord rec(0);
    std::uint32_t length = 0;
    int result = headerFirst(dp, ctrlId, id, 63, kPageActionReadCurrent, 32, rec, &length);
    if (result == 0) {
        std::memcpy(rec.data(), page, 32);
        fillHead(rec, id, kPageActionWriteNvram, std::max<std::uint32_t>(length, 32) / 4);
        result = sendPage(dp, ctrlId, id, rec);
    }
    debugPrint(3, "Exiting ITUtils::setPcieIoUnitPage1 retCode=%d", result);
    return result;
}

int ITUtils::GetConfigPcieIoUnitPage250(int kind, std::uint32_t ctrlId, std::uint8_t* out)
{
    debugPrint(3, "Entering ITUtils::GetConfigPcieIoUnitPage250");
    if (out == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    const int result = eventCountersPage(dp, ctrlId, kExtPcieIoUnit, 64, out);
    debugPrint(3, "Exiting ITUtils::GetConfigPcieIoUnitPage250 retCode=%d", result);
    return result;
}

int ITUtils::GetConfigPageByPagenum(int kind, std::uint32_t ctrlId, std::uint8_t pageType, std::uint8_t extPageType,
                                    std::uint8_t pageNum, std::uint8_t** out, std::uint16_t* size,
                                    std::uint32_t pageAddress)
{
    debugPrint(3, "Entering ITUtils::GetConfigPageByPagenum");
    if (out == nullptr || size == nullptr)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    PageId id;
    id.type = pageType;
    id.extType = pageType == kPageTypeExtended ? extPageType : 0;
    id.number = pageNum;
    id.address = pageAddress;
    id.direction = 2;
    PageRecord rec(0);
    std::uint32_t length = 0;
    int result = headerFirst(dp, ctrlId, id, 67, kPageActionReadCurrent, 0, rec, &length);
    // The length travels as 16 bits: a longer page is not handed over cut.
    if (result == 0 && length > 0xFFFF)
        result = -1;
    if (result == 0) {
        auto* copy = new (std::nothrow) std::uint8_t[length == 0 ? 1 : length]();
        if (copy == nullptr) {
            result = -1;
        } else {
            std::memcpy(copy, rec.data(), length);
            *out = copy;
            *size = static_cast<std::uint16_t>(length);
        }
    }
    debugPrint(3, "Exiting ITUtils::GetConfigPageByPagenum retCode=%d", result);
    return result;
}

int ITUtils::displayEthernetPage0(const std::uint8_t* page, std::size_t pageLength)
{
    if (page == nullptr)
        pageLength = 0;
    auto has = [pageLength](std::size_t offset, std::size_t bytes) { return offset + bytes <= pageLength; };
    char line[160];
    if (pageLength > 124) {
        std::string host;
        for (std::size_t i = 124; i < pageLength && page[i] != 0; ++i)
            host.push_back(static_cast<char>(page[i]));
        print("\tHostName                           : " + host + "\n");
    }
    if (has(8, 1)) {
        std::snprintf(line, sizeof line, "\tNumber of Ethernet interfaces      : 0x%x\n", page[8]);
        print(line);
    }
    const bool haveFlags = has(12, 4);
    const std::uint32_t flags = haveFlags ? le32(page + 12) : 0;
    if (haveFlags)
        print(std::string("\tEthernet Status                    : ") + ((flags & 1) != 0 ? "Enabled" : "Disabled") +
              "\n");
    if (has(16, 1)) {
        const std::uint8_t media = page[16];
        const char* speed = "Not Connected";
        switch (media & 0x07) {
        case 1: speed = "Connected at 10 Mb/s"; break;
        case 2: speed = "Connected at 100 Mb/s"; break;
        case 3: speed = "Connected at 1 Gb/s"; break;
        default: break;
        }
        print(std::string("\tMedia State                        : ") +
              ((media & 0x80) != 0 ? "Full Duplex, " : "Half Duplex, ") + speed + "\n");
    }
    if (has(20, 6)) {
        std::snprintf(line, sizeof line, "\tMAC Address                        : %02x:%02x:%02x:%02x:%02x:%02x\n",
                      page[25], page[24], page[23], page[22], page[21], page[20]);
        print(line);
    }
    static const struct {
        std::size_t offset;
        const char* label;
    } kAddresses[] = {
        {28, "\tIP Address                         : "},  {44, "\tSubnet Mask                        : "},
        {60, "\tGateway IP Address                 : "},  {76, "\tDNS1 Address                       : "},
        {92, "\tDNS2 Address                       : "},  {108, "\tDHCP Address                       : "},
    };
    const bool ipv6 = (flags & 2) != 0;
    for (const auto& a : kAddresses) {
        if (!haveFlags || !has(a.offset, ipv6 ? 16 : 4))
            continue;
        const std::uint8_t* p = page + a.offset;
        if (!ipv6) {
            const std::uint32_t v = le32(p);
            std::snprintf(line, sizeof line, "%d.%d.%d.%d\n", static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 0xFF),
                          static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF));
        } else {
            const std::uint32_t w3 = le32(p + 12), w2 = le32(p + 8), w1 = le32(p + 4), w0 = le32(p);
            const char* format = a.offset == 108 ? "%4x:%4x:%4x:%4x:%4x:%4x:%4x:%4x\n"
                                                 : "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x\n";
            std::snprintf(line, sizeof line, format, w3 >> 16, w3 & 0xFFFF, w2 >> 16, w2 & 0xFFFF, w1 >> 16,
                          w1 & 0xFFFF, w0 >> 16, w0 & 0xFFFF);
        }
        print(std::string(a.label) + line);
    }
    print("\n");
    return 1;
}
