#include "commands/ctrlset/ITMfgProgramming.h"

#include "commands/ctrlset/ITStCtPrCp.h"
#include "driver/ITCpFrame.h"
#include "hadrix/core/HxConfigPageRecord.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/output/DisplayText.h"

#include <algorithm>
#include <cstring>

namespace quovarn::hba {
namespace {

constexpr std::size_t kHead = hadrix::HX_SAS_CONFIG_PAGE_DATA;
constexpr std::uint8_t kExtSasIoUnit = 0x10;
constexpr std::uint32_t kOperationFailed = 0x36113;
// The room of a header request's record.
constexpr std::size_t kHeaderRoom = 32;

// Manufacturing page 0: the board texts.
constexpr std::size_t kPage0Bytes = 76;
constexpr std::size_t kAssemblyAt = 44;
constexpr std::size_t kTracerAt = 60;
constexpr std::size_t kBoardTextBytes = 16;
constexpr std::size_t kMaxBoardText = 17;
// Manufacturing page 5: the PHY count and 16-byte entries from 16.
constexpr std::size_t kPage5PhysAt = 4;
constexpr std::size_t kPage5EntriesAt = 16;
constexpr std::size_t kPage5Entry = 16;
constexpr std::size_t kPage5DeviceNameAt = 8;
// SAS IO unit page 1: the PHY count at 16 and 12-byte entries from 20, the
// port number first.
constexpr std::size_t kIoUnit1PhysAt = 16;
constexpr std::size_t kIoUnit1EntriesAt = 20;
constexpr std::size_t kIoUnit1Entry = 12;
// The address text: at most 16 characters, the prefix counted, 8 digits
// to a word; the partial form takes the 7 characters of the high part and
// the first 9 of the low part.
constexpr std::size_t kMaxAddressText = 16;
constexpr std::size_t kWordDigits = 8;
constexpr std::size_t kHighDigits = 7;
constexpr std::size_t kLowDigits = 9;

std::vector<std::uint8_t> newRecord(std::size_t bytes) { return std::vector<std::uint8_t>(kHead + bytes, 0); }
std::uint8_t* pageOf(std::vector<std::uint8_t>& record) { return record.data() + kHead; }

ConfigPageHead manufacturingHead(std::uint8_t action, std::uint8_t number, std::size_t bytes)
{
    ConfigPageHead h;
    h.action = action;
    h.pageType = kPageTypeManufacturing;
    h.pageNumber = number;
    h.pageLength = static_cast<std::uint8_t>(bytes / 4);
    return h;
}

// The header of a manufacturing page, then its length in bytes (a multiple
// of 4); the header request's result.
int manufacturingPageBytes(int kind, std::uint32_t ctrlId, std::uint8_t number, std::uint32_t* bytes)
{
    std::vector<std::uint8_t> header = newRecord(kHeaderRoom);
    const int result = sendConfigPage(kind, ctrlId, manufacturingHead(kPageActionHeader, number, kHeaderRoom), header);
    *bytes = result == 0 ? configPageBytes(header, false) / 4 * 4 : 0;
    return result;
}

// A whole manufacturing page of bytes bytes; the record holds it, and
// *read the bytes the answer's own header covers.
int readManufacturingPage(int kind, std::uint32_t ctrlId, std::uint8_t number, std::uint8_t action,
                          std::uint32_t bytes, std::vector<std::uint8_t>& record, std::uint32_t* read)
{
    record = newRecord(bytes);
    const int result = sendConfigPage(kind, ctrlId, manufacturingHead(action, number, bytes), record);
    *read = result == 0 ? std::min(configPageBytes(record, false), bytes) : 0;
    return result;
}

// The port number of each PHY from the whole SAS IO unit page 1 in NVRAM;
// the result of a failed request, or -1 when the page holds no entry for
// one of the PHYs.
int readPorts(int kind, std::uint32_t ctrlId, std::size_t numPhys, std::vector<std::uint8_t>& ports)
{
    ConfigPageHead h;
    h.action = kPageActionHeader;
    h.pageType = kPageTypeExtended;
    h.extPageType = kExtSasIoUnit;
    h.pageNumber = 1;
    std::vector<std::uint8_t> header = newRecord(kHeaderRoom);
    int result = sendConfigPage(kind, ctrlId, h, header);
    if (result != 0)
        return result;
    const std::uint32_t bytes = configPageBytes(header, true) / 4 * 4;
    if (bytes <= kIoUnit1PhysAt)
        return -1;
    std::vector<std::uint8_t> record = newRecord(bytes);
    h.action = kPageActionReadNvram;
    h.extPageLength = static_cast<std::uint16_t>(bytes / 4);
    result = sendConfigPage(kind, ctrlId, h, record);
    if (result != 0)
        return result;
    const std::uint32_t read = std::min(configPageBytes(record, true), bytes);
    const std::uint8_t* page = pageOf(record);
    if (read <= kIoUnit1PhysAt || page[kIoUnit1PhysAt] < numPhys ||
        kIoUnit1EntriesAt + kIoUnit1Entry * numPhys > read)
        return -1;
    ports.resize(numPhys);
    for (std::size_t i = 0; i < numPhys; ++i)
        ports[i] = page[kIoUnit1EntriesAt + kIoUnit1Entry * i];
    return 0;
}

bool isHexDigit(char c) { return ITUtils::hexCharValue(c, 16) != 255; }

void putLe64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

bool ConvertHex(const char* text, std::uint32_t* low, std::uint32_t* high)
{
    if (text == nullptr || low == nullptr || high == nullptr)
        return false;
    const std::size_t prefix = text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    std::size_t end = prefix;
    while (text[end] != '\0' && text[end] != ' ')
        ++end;
    // Whatever follows the first blank must be blank too: a digit there is
    // part of an address that would otherwise be cut.
    for (std::size_t i = end; text[i] != '\0'; ++i)
        if (text[i] != ' ')
            return false;
    // The length counts the prefix; no digit at all is no address.
    const std::size_t digits = end - prefix;
    if (end > kMaxAddressText || digits == 0)
        return false;
    for (std::size_t i = prefix; i < end; ++i)
        if (!isHexDigit(text[i]))
            return false;
    auto valueOf = [text](std::size_t from, std::size_t to) {
        std::uint32_t v = 0;
        for (std::size_t i = from; i < to; ++i)
            v = v << 4 | ITUtils::hexCharValue(text[i], 16);
        return v;
    };
    if (end <= kWordDigits) {
        // A short text is the low word alone; the high word stays.
        *low = valueOf(prefix, end);
        return true;
    }
    // A longer one gives its first 8 digits to the high word, the rest to
    // the low word.
    const std::size_t split = prefix + std::min(digits, kWordDigits);
    *high = valueOf(prefix, split);
    *low = valueOf(split, end);
    return true;
}

std::string getSASaddress(ITStCtPrCp* processor, CpController*, CmdObject* command)
{
    parser::OptionQuery query(command->getOptionList());
    const int token = processor->isPartialAddress() ? parser::TOKEN_SASADDHI : parser::TOKEN_SASADD;
    const KeyValue* option = query.getKeyValue(token, 0);
    return option != nullptr ? option->getValue() : std::string();
}

bool ComparePageData(const std::uint8_t* first, const std::uint8_t* second, std::size_t length)
{
    return std::memcmp(first, second, length) == 0;
}

std::vector<PhyAddress> spreadSasAddress(std::uint32_t low, std::uint32_t high, std::size_t numPhys,
                                         SasAddressMethod method, const std::vector<std::uint8_t>& ports)
{
    std::vector<PhyAddress> out(numPhys);
    const std::uint64_t base = static_cast<std::uint64_t>(high) << 32 | low;
    std::uint32_t runningHigh = high;
    for (std::size_t i = 0; i < numPhys; ++i) {
        if (method == SasAddressMethod::Port) {
            const std::uint32_t l = low + (i < ports.size() ? ports[i] : 0u);
            out[i].wwid = static_cast<std::uint64_t>(high) << 32 | l;
            continue;
        }
        if (method == SasAddressMethod::DeviceName) {
            out[i].deviceName = base;
            out[i].deviceNameSet = true;
        }
        const std::uint32_t l = low + static_cast<std::uint32_t>(i);
        out[i].wwid = static_cast<std::uint64_t>(runningHigh) << 32 | l;
        // The low 36 bits count and wrap: past a low word of all ones the
        // high word's lowest 4 bits step on, the upper 28 never change.
        if (l == 0xFFFFFFFFu)
            runningHigh = (runningHigh & 0xF) == 0xF ? runningHigh & ~0xFu : runningHigh + 1;
    }
    return out;
}

int SetManufacturingPage0(ITStCtPrCp* processor, CpController* controller, CmdObject* command,
                          std::uint32_t ctrlId)
{
    debugPrint(3, "Entering SetManufacturingPage0");
    const HbaIdentity hba = identityOf(controller);
    std::vector<std::uint8_t> record;
    std::uint32_t read = 0;
    int result = readManufacturingPage(hba.kind, ctrlId, 0, kPageActionReadNvram, kPage0Bytes, record, &read);
    // The board texts end at byte 76: a shorter page cannot hold them.
    if (result != 0 || read < kPage0Bytes) {
        debugPrint(1, "SetManufacturingPage0: reading manufacturing page 0 failed retCode=%d length=%u", result, read);
        catalogueLine(kOperationFailed, static_cast<int>(hba.ctrlNumber));
        return -1;
    }
    parser::OptionQuery query(command->getOptionList());
    const bool assembly = query.getTokenCount(parser::TOKEN_ASSEMBLYNUMBER) > 0;
    const KeyValue* option = query.getKeyValue(assembly ? parser::TOKEN_ASSEMBLYNUMBER : parser::TOKEN_TRACERNUMBER, 0);
    const std::string value = option != nullptr ? option->getValue() : std::string();
    // The show prints the field as stored: a control byte or a byte that is
    // no UTF-8 there would act on the terminal, and a cut that splits a
    // character stores one.
    if (value.size() > kMaxBoardText || !isDisplayText(value) ||
        !isDisplayText(value.data(), std::min(value.size(), kBoardTextBytes))) {
        processor->handleOuput(-1, assembly ? "Invalid Assembly Number. \n" : "Invalid Tracer Number. \n");
        return -1;
    }
    char text[24] = {};
    std::memcpy(text, value.data(), value.size());
    std::memcpy(pageOf(record) + (assembly ? kAssemblyAt : kTracerAt), text, kBoardTextBytes);
    // The length travels in 4-byte units, as in every page request.
    result = sendConfigPage(hba.kind, ctrlId, manufacturingHead(kPageActionWriteNvram, 0, kPage0Bytes), record);
    if (result != 0) {
        debugPrint(1, "SetManufacturingPage0: writing manufacturing page 0 failed retCode=%d", result);
        catalogueLine(kOperationFailed, static_cast<int>(hba.ctrlNumber));
        return -1;
    }
    debugPrint(3, "Exiting SetManufacturingPage0");
    return 0;
}

int SetManufacturingPage5(ITStCtPrCp* processor, CpController* controller, CmdObject* command,
                          std::uint32_t ctrlId)
{
    debugPrint(3, "Entering SetManufacturingPage5");
    const HbaIdentity hba = identityOf(controller);
    std::uint32_t bytes = 0;
    if (manufacturingPageBytes(hba.kind, ctrlId, 5, &bytes) != 0 || bytes == 0)
        return -1;
    std::vector<std::uint8_t> record;
    std::uint32_t read = 0;
    if (readManufacturingPage(hba.kind, ctrlId, 5, kPageActionReadNvram, bytes, record, &read) != 0)
        return -1;
    // Only entries within the page read are written.
    const std::size_t numPhys = read > kPage5PhysAt ? pageOf(record)[kPage5PhysAt] : 0;
    if (read <= kPage5PhysAt || kPage5EntriesAt + kPage5Entry * numPhys > read) {
        debugPrint(1, "SetManufacturingPage5: %u bytes hold no entry for each of %u PHYs", read,
                   static_cast<unsigned>(numPhys));
        return -1;
    }
    std::vector<std::uint8_t> work(pageOf(record), pageOf(record) + bytes);

    std::vector<std::uint8_t> ports;
    if (processor->isPortMethod()) {
        const int result = readPorts(hba.kind, ctrlId, numPhys, ports);
        if (result != 0) {
            processor->handleOuput(result, "Failed to get GetSasIoUnit1");
            return result;
        }
    }

    parser::OptionQuery query(command->getOptionList());
    std::string text = getSASaddress(processor, controller, command);
    if (processor->isPartialAddress()) {
        const KeyValue* lowOption = query.getKeyValue(parser::TOKEN_SASADDLOW, 0);
        const std::string lowText = lowOption != nullptr ? lowOption->getValue() : std::string();
        // A low part of fewer than nine characters would shift the address.
        if (lowText.size() < kLowDigits) {
            processor->handleOuput(-1, "Invalid SAS Address");
            return -1;
        }
        text = text.substr(0, kHighDigits) + lowText.substr(0, kLowDigits);
    } else {
        text = text.substr(0, kMaxAddressText);
    }
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (!ConvertHex(text.c_str(), &low, &high)) {
        processor->handleOuput(-1, "Invalid SAS Address");
        return -1;
    }
    const SasAddressMethod method = processor->isDeviceNameMethod() ? SasAddressMethod::DeviceName
                                    : processor->isPortMethod()     ? SasAddressMethod::Port
                                                                    : SasAddressMethod::Counting;
    const std::vector<PhyAddress> addresses = spreadSasAddress(low, high, numPhys, method, ports);
    for (std::size_t i = 0; i < numPhys; ++i) {
        std::uint8_t* entry = work.data() + kPage5EntriesAt + kPage5Entry * i;
        putLe64(entry, addresses[i].wwid);
        if (addresses[i].deviceNameSet)
            putLe64(entry + kPage5DeviceNameAt, addresses[i].deviceName);
    }

    std::vector<std::uint8_t> out = newRecord(bytes);
    std::copy(work.begin(), work.end(), pageOf(out));
    const int written = sendConfigPage(hba.kind, ctrlId, manufacturingHead(kPageActionWriteNvram, 5, bytes), out);
    if (written != 0) {
        debugPrint(1, "SetManufacturingPage5: writing manufacturing page 5 failed retCode=%d", written);
        return written;
    }
    const int reset = ITUtils::hxResetCtrl(hba.kind, ctrlId);
    if (reset != 0) {
        // The page is in NVRAM: the addresses take effect at the next reset.
        processor->noteWritten(hba.ctrlNumber, reset, "SAS Address",
                               "The SAS addresses were written to NVRAM; they take effect once the controller is "
                               "reset.");
        processor->handleOuput(reset, "Reset Controller failed.");
        return -1;
    }
    debugPrint(3, "Exiting SetManufacturingPage5");
    return 0;
}

int SetSbr(ITStCtPrCp*, CpController* controller, CmdObject*, std::uint32_t ctrlId, std::uint8_t* updated)
{
    debugPrint(3, "Entering SetSbr");
    const HbaIdentity hba = identityOf(controller);
    *updated = 0;
    std::uint32_t bytes = 0;
    int result = manufacturingPageBytes(hba.kind, ctrlId, 2, &bytes);
    if (result != 0)
        return result;
    if (bytes == 0)
        return 0;
    std::vector<std::uint8_t> current;
    std::vector<std::uint8_t> nvram;
    std::uint32_t read = 0;
    result = readManufacturingPage(hba.kind, ctrlId, 2, kPageActionReadCurrent, bytes, current, &read);
    if (result != 0)
        return result;
    result = readManufacturingPage(hba.kind, ctrlId, 2, kPageActionReadNvram, bytes, nvram, &read);
    if (result != 0)
        return result;
    if (ComparePageData(pageOf(current), pageOf(nvram), bytes)) {
        debugPrint(3, "SetSbr: the SBR matches NVRAM");
        return 0;
    }
    // Writing the NVRAM copy again has the firmware program the SBR from it.
    result = sendConfigPage(hba.kind, ctrlId, manufacturingHead(kPageActionWriteNvram, 2, bytes), nvram);
    if (result == 0)
        *updated = 1;
    debugPrint(3, "Exiting SetSbr retCode=%d", result);
    return result;
}

} // namespace quovarn::hba
