/*
 * Supplies the steps HBA commands share: choosing the library flavour and controller, sending a
 * request, decoding the bytes that come back and shaping them into JSON rows or text. The kind and
 * controller id found by identityOf are what the sending functions and buildEnclosureRow take. A
 * controller request points straight at the caller's record, while a config page is wrapped in a
 * passthrough input first; both leave through send. No state is kept here between calls.
 */
#include "driver/ITCpFrame.h"

#include "driver/CpController.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/output/DisplayText.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace quovarn::hba {

namespace {
// Bounds how many drive entries are read, whatever count the list header gives.
constexpr std::uint32_t kMaxPdListEntries = 256;
} // namespace

// The list is allocated here and handed to the caller, with the ids in the order given.
ArrayList<unsigned short>* tokenList(std::initializer_list<unsigned short> cpids)
{
    auto* ids = new ArrayList<unsigned short>(4);
    for (unsigned short cpid : cpids)
        ids->add(cpid);
    return ids;
}

// A null controller, or one with no transport controller behind it, gives the default identity
// instead of a failure.
HbaIdentity identityOf(CpController* controller)
{
    HbaIdentity identity;
    if (controller == nullptr || controller->getController() == nullptr)
        return identity;
    const ::ControllerId* id = controller->getController()->getControllerId();
    identity.kind = static_cast<int>(id->getType());
    identity.ctrlId = hxCtrlIdOf(id);
    identity.ctrlNumber = id->getCtrlNum();
    return identity;
}

// With code 0 the text is ignored and ErrMsg becomes "-", so a caller may pass a text without
// testing the code first.
void buildStatusRow(std::uint8_t ctrl, int code, const std::string& text, json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code != 0 ? text : "-");
}

// The code decides both the row's shape and what text means. On 0 the text is the property's value
// and the row has two columns; otherwise the text is the error message, Value becomes "-" and the
// controller, status and code are added.
void buildPropRow(std::uint8_t ctrl, int code, const std::string& label, const std::string& text, json::Object& row)
{
    if (code == 0) {
        row["Ctrl_Prop"] = json::TrivialType_T<std::string>(label);
        row["Value"] = json::TrivialType_T<std::string>(text);
        return;
    }
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>("Failed");
    row["Ctrl_Prop"] = json::TrivialType_T<std::string>(label);
    row["Value"] = json::TrivialType_T<std::string>("-");
    row["ErrMsg"] = json::TrivialType_T<std::string>(text);
    row["ErrCd"] = json::TrivialType_T<long>(code);
}

void printRequestFailure(const char* requestName, int code)
{
    // With J the standard output is the one JSON document: the console's
    // lines go to standard error then.
    const std::string line = std::string("\nError executing command ") + requestName + ".\n";
    consoleMessage(line.c_str());
    // This piece ends without a line break so that the catalogue line carrying the code follows it
    // directly; the calls must keep this order.
    consoleMessage("Return Code: 0x");
    catalogueLine(4, code);
    consoleMessage("\n");
}

int buildEnclosureRow(int kind, std::uint32_t ctrlId, const EnclRecord& e, json::Object& row)
{
    // The drive query comes first, so a failure returns its code with the row untouched and the
    // caller can still fill it differently. The record serves only the inquiry texts below; the
    // numbers come from the enclosure record.
    KrPdInfo record{};
    if (const int code = ITUtils::getPdInfo(kind, ctrlId, e.deviceId, &record, 1); code != 0)
        return code;
    auto number = [&row](const char* name, long value) { row[name] = json::TrivialType_T<long>(value); };
    auto text = [&row](const char* name, const std::string& value) {
        row[name] = json::TrivialType_T<std::string>(value);
    };
    number("EID", e.deviceId);
    text("State", e.fault != 0 ? "Fault" : "OK");
    number("Slots", e.slotCount);
    number("PD", e.driveCount);
    number("PS", e.powerSupplies);
    number("Fans", e.fans);
    number("TSs", e.tempSensors);
    number("Alms", e.alarms);
    number("SIM", e.sims);
    HX_INQUIRY_STRINGS inquiry{};
    ITUtils::GetInquiryData(&record, &inquiry);
    text("ProdID", fieldText(inquiry.product, sizeof inquiry.product));
    text("VendorSpecific", fieldText(inquiry.vendorSpecific, sizeof inquiry.vendorSpecific));
    return 0;
}

// Fixed-size fields need not end in a null byte, so the search stops at size. The bytes 'A', 'B',
// 0, 'C' give "AB", and a field filled to its end gives all its bytes. Trailing blanks are kept.
std::string fieldText(const void* field, std::size_t size)
{
    const char* text = static_cast<const char*>(field);
    const void* end = std::memchr(text, '\0', size);
    return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : size);
}

std::string boardFieldText(const void* field, std::size_t size) { return displayText(fieldText(field, size)); }

// Joining single bytes works for any host byte order and alignment: the bytes 34 12 (hex) give
// 0x1234.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t le32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since it would otherwise promote to a signed int,
    // which cannot hold 0x80 << 24.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The upper half is widened first because shifting a 32-bit value by 32 is undefined.
std::uint64_t le64(const std::uint8_t* p) { return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32; }

std::string localTimeText()
{
    const std::time_t now = os::platform().time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900, so month 0, day 5, year 124 prints as
    // 01/05/2024.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::uint32_t pdListCount(const HX_PD_LIST_BUFFER& list)
{
    // A header count of 300 gives 256, so loops bounded by this result stop there.
    return std::min<std::uint32_t>(list.header.count, kMaxPdListEntries);
}

std::string hbaDriveName(std::uint8_t ctrl, std::uint16_t enclDeviceId, std::uint8_t slot)
{
    char text[64];
    // 0xFFFF stands for a drive without an enclosure, whose name omits that part: controller 0,
    // slot 3 gives /c0/s3, while enclosure 252 gives /c0/e252/s3.
    if (enclDeviceId == 0xFFFF)
        std::snprintf(text, sizeof text, "/c%d/s%d", ctrl, slot);
    else
        std::snprintf(text, sizeof text, "/c%d/e%d/s%d", ctrl, enclDeviceId, slot);
    return text;
}

// Whole records are swapped, so every field stays with its drive. Drives without an enclosure
// (0xFFFF) sort last.
std::vector<HbaDriveRecord> createSortedPdData(const HX_PD_LIST_BUFFER& list)
{
    const std::uint32_t count = pdListCount(list);
    std::vector<HbaDriveRecord> records(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const hadrix::KR_DRIVE_LIST_ENTRY& e = list.entries[i];
        records[i].enclDeviceId = e.enclDeviceId;
        records[i].slot = e.slotNumber;
        records[i].deviceId = e.deviceId;
        records[i].sasAddress = e.sasAddr[0];
        records[i].pathEnclId = e.enclDeviceId;
    }
    // Two stable bubble passes: by enclosure, then by slot within one.
    for (std::size_t round = 1; round < records.size(); ++round)
        for (std::size_t j = 0; j + round < records.size(); ++j)
            if (records[j].enclDeviceId > records[j + 1].enclDeviceId)
                std::swap(records[j], records[j + 1]);
    // This pass swaps only neighbours of the same enclosure, so it relies on the first pass having
    // grouped them. Enclosure/slot pairs 2/1, 1/5, 1/3 become 1/5, 1/3, 2/1 and then 1/3, 1/5,
    // 2/1.
    for (std::size_t round = 1; round < records.size(); ++round)
        for (std::size_t j = 0; j + round < records.size(); ++j)
            if (records[j].enclDeviceId == records[j + 1].enclDeviceId && records[j].slot > records[j + 1].slot)
                std::swap(records[j], records[j + 1]);
    return records;
}

// A null path counts as a failed write, as does every replace result other than Written.
bool writeRawFile(const char* path, const std::uint8_t* data, std::size_t size)
{
    return path != nullptr && replaceFileContents(path, data, size) == ReplaceFileResult::Written;
}

// A kind with no library flavour answers -1 and nothing is sent. The request holds the record's
// address, not a copy, so bytes must not exceed the record's real size.
int sendControllerRequest(int kind, std::uint32_t ctrlId, std::uint8_t code, void* record, std::uint32_t bytes)
{
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST request =
        libRequest(hadrix::HX_CTRL_CMD_TYPE, code, ctrlId, static_cast<std::uint8_t*>(record), bytes);
    return send(dp, request);
}

// The record is one buffer: the config head first, then the page. It must be larger than the head,
// or the answer is -1 with nothing sent. Only the head area is rewritten here, so page bytes the
// caller placed behind it go out as they are.
int sendConfigPage(int kind, std::uint32_t ctrlId, const ConfigPageHead& head, std::vector<std::uint8_t>& record)
{
    constexpr std::uint32_t kHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;
    constexpr std::uint8_t kDcmdPassthru = 3;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr || record.size() <= kHead)
        return -1;
    hadrix::KR_SAS_CONFIG_PAGE h;
    std::memset(&h, 0, sizeof h);
    h.action = head.action;
    h.reserved1[0] = 1;
    h.extPageLength = head.extPageLength;
    h.extPageType = head.extPageType;
    h.pageLength = head.pageLength;
    h.pageNumber = head.pageNumber;
    h.pageType = head.pageType;
    h.pageAddress = head.pageAddress;
    // Clearing the head area removes what an earlier answer left there when the same record is
    // used again.
    std::memset(record.data(), 0, kHead);
    std::memcpy(record.data(), &h, sizeof h);
    hadrix::HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    // The length covers head and page together, because pData points at the start of the record.
    input.dataTransferLength = static_cast<std::uint32_t>(record.size());
    input.opcode = hadrix::KR_DCMD_SAS_CONFIG_PAGE;
    input.mbox[4] = 3; // byte 12 of the input record
    input.pData = record.data();
    // The request carries the input structure, and that in turn points at the record. Both must
    // stay alive until send returns.
    HX_LIB_REQUEST request = libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, kDcmdPassthru, ctrlId,
                                        reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    request.cmdParam_1b[0] = 1;
    return send(dp, request);
}

// Page lengths count 4-byte words: a plain page whose length byte is 7 gives 28 bytes. A record
// too short to hold the head and a 4-byte page header gives 0.
std::uint32_t configPageBytes(const std::vector<std::uint8_t>& record, bool extended)
{
    constexpr std::size_t kHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;
    if (record.size() < kHead + 4)
        return 0;
    // An extended page's length comes back in the head, a plain page's in
    // the page header.
    return extended ? 4u * le16(record.data() + 4) : 4u * record[kHead + 1];
}

} // namespace quovarn::hba
