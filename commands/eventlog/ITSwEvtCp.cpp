#include "commands/eventlog/ITSwEvtCp.h"

#include "driver/CpController.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace quovarn {

namespace {

// IO unit pages 250 as read: the 8-byte extended header (ExtPageLength in
// 4-byte words at 4), the valid-counter flags at 8, 32-bit counters from 12.
constexpr std::size_t kSasPageBytes = 72;
constexpr std::size_t kPciePageBytes = 64;
constexpr std::size_t kExtPageLengthAt = 4;
constexpr std::size_t kFlagsAt = 8;
constexpr std::size_t kCountersAt = 12;

const char* const kSasCounterNames[] = {
    "Power Performance Change Counter",
    "SAS Device Status Change Event Counter",
    "SAS Discovery Event Counter",
    "SAS Initiator Status Change Event Counter",
    "SAS Initiator Table Overflow Event Counter",
    "SAS Topology Change List Event Counter",
    "Enclosure Device Status Change Event Counter",
    "SAS Phy Event Counter",
    "SAS Discovery Error Event Counter",
};
const char* const kPcieCounterNames[] = {
    "PCIe Device Status Change Event Counter",
    "PCIe topology Change List Event Counter",
    "PCIe Link Event Counter",
};
constexpr std::size_t kSasCounters = sizeof kSasCounterNames / sizeof *kSasCounterNames;
constexpr std::size_t kPcieCounters = sizeof kPcieCounterNames / sizeof *kPcieCounterNames;
static_assert(kCountersAt + 4 * kSasCounters <= kSasPageBytes, "SAS counters within the page");
static_assert(kCountersAt + 4 * kPcieCounters <= kPciePageBytes, "PCIe counters within the page");

// The library operations of request 1/48 that clear the counters.
constexpr std::uint8_t kClearSasCounters = 4;
constexpr std::uint8_t kClearPcieCounters = 5;

// A page read whose own length does not reach its last counter: its bytes
// there are not the device's.
constexpr int kShortPage = -1;

// Whether the page as read holds every counter (its stated length reaches
// them); a shorter page's tail is the buffer's zeros, not counters.
bool holdsCounters(const std::uint8_t* page, std::size_t counters)
{
    const std::size_t stated = 4u * hba::le16(page + kExtPageLengthAt);
    return stated >= kCountersAt + 4 * counters;
}

} // namespace

CommandProcessor* ITSwEvtCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(1);
    return hba::createIfAccepted<ITSwEvtCp>(kind, accepted, {hba::kKindIt});
}

ArrayList<unsigned short>* ITSwEvtCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_CTRL_EVNT_INFO});
}

void ITSwEvtCp::fillCtrlOpRow(std::uint8_t ctrl, int code, const std::string& method, const std::string& message,
                              json::Object& row)
{
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failed" : "Success");
    row["Method"] = json::TrivialType_T<std::string>(method);
    if (code != 0) {
        row["ErrMsg"] = json::TrivialType_T<std::string>(message);
        row["ErrCd"] = json::TrivialType_T<long>(code);
    } else {
        row["Value"] = json::TrivialType_T<std::string>(message);
    }
}

void ITSwEvtCp::fillCounterRow(const std::string& name, std::uint32_t value, json::Object& row)
{
    row.Clear();
    row["Ctrl_Prop"] = json::TrivialType_T<std::string>(name);
    row["Value"] = json::TrivialType_T<long>(static_cast<long>(value));
}

void ITSwEvtCp::failureRow(std::uint8_t ctrl, int code, const std::string& method)
{
    char message[256];
    std::snprintf(message, sizeof message, "%s", ITUtils::retrieveHXErrorString(code).c_str());
    json::Object row;
    fillCtrlOpRow(ctrl, code, method, message, row);
    detailedStatus->Clear();
    detailedStatus->Insert(row);
}

void ITSwEvtCp::counterRows(const std::uint8_t* page, const char* const* names, std::size_t count,
                            const char* arrayName)
{
    const std::uint16_t flags = hba::le16(page + kFlagsAt);
    json::Array rows;
    for (std::size_t bit = 0; bit < count; ++bit) {
        if ((flags & (1u << bit)) == 0)
            continue;
        json::Object row;
        fillCounterRow(names[bit], hba::le32(page + kCountersAt + 4 * bit), row);
        rows.Insert(row);
    }
    if (!rows.Empty())
        (*responseData)[arrayName] = rows;
}

int ITSwEvtCp::showEventCounters(int kind, std::uint32_t ctrlId, int counterType)
{
    debugPrint(3, "Entering ITSwEvtCp::showEventCounters evtType=%d", counterType);
    // Without a type both pages are read and the answer is the first failed
    // read's: the PCIe rows stand beside an unreadable SAS page, and the
    // command fails.
    int result = 0;
    if (counterType == kCountersBoth || counterType == kCountersSas) {
        std::uint8_t page[kSasPageBytes] = {};
        int code = ITUtils::GetConfigSasIoUnitPage250(kind, ctrlId, page);
        if (code == 0 && !holdsCounters(page, kSasCounters))
            code = kShortPage;
        if (code == 0)
            counterRows(page, kSasCounterNames, kSasCounters, "SAS Event Counters");
        hba::noteFirstFailure(result, code);
    }
    if (counterType == kCountersBoth || counterType == kCountersPcie) {
        std::uint8_t page[kPciePageBytes] = {};
        int code = ITUtils::GetConfigPcieIoUnitPage250(kind, ctrlId, page);
        if (code == 0 && !holdsCounters(page, kPcieCounters))
            code = kShortPage;
        if (code == 0)
            counterRows(page, kPcieCounterNames, kPcieCounters, "PCIe Event Counters");
        hba::noteFirstFailure(result, code);
    }
    debugPrint(3, "Exiting ITSwEvtCp::showEventCounters retCode=%d", result);
    return result;
}

int ITSwEvtCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITSwEvtCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    parser::OptionQuery query(command->getOptionList());
    const std::uint16_t verb = command->getVerb();

    for (int refused : {static_cast<int>(parser::TOKEN_CCINCON), static_cast<int>(parser::TOKEN_FILTER),
                        static_cast<int>(parser::TOKEN_HARD), static_cast<int>(parser::TOKEN_EVENTLOG_INFO),
                        static_cast<int>(parser::TOKEN_FILEPATH)})
        if (query.getTokenCount(refused) > 0)
            return handleOuput(-1, hba::kUnsupportedCommandCapital);
    const bool events = query.getTokenCount(parser::TOKEN_EVENTS) > 0;
    const bool counters = query.getTokenCount(parser::TOKEN_EVENT_COUNTERS) > 0;
    const parser::KeyValue* type = query.getKeyValue(parser::TOKEN_RAID_TYPE, 0);
    // The IR3 flavour has no event counter pages.
    if (hba.kind == hba::kKindIr3 && counters)
        return handleOuput(-1, hba::kUnsupportedCommandCapital);
    if (events && type != nullptr)
        return handleOuput(-1, hba::kUnsupportedCommandCapital);

    const int counterType = type != nullptr ? parser::getKeyValueInt(type) : kCountersBoth;
    debugPrint(4, "ITSwEvtCp::process operation=%d evtType=%d", verb, counterType);

    bool failed = false;
    if (verb == parser::TOKEN_SHOW && (events || counters)) {
        const char* operation = events ? "Show Events" : "Show Event Counters";
        const int code = events ? ITUtils::displayCtrlEvents(hba.kind, hba.ctrlId, this)
                                : showEventCounters(hba.kind, hba.ctrlId, counterType);
        if (code != 0) {
            failureRow(hba.ctrlNumber, code, operation);
            failed = true;
        }
    } else if (verb == parser::TOKEN_DELETE && (events || counters)) {
        const char* operation = events ? "Delete Events" : "Delete Event Counters";
        int code = 0;
        if (events) {
            code = ITUtils::hxCtrlDeleteEvents(hba.kind, hba.ctrlId);
        } else {
            // Both clears are sent; the first failure is the answer.
            for (const auto& step : {std::pair<int, std::uint8_t>{kCountersSas, kClearSasCounters},
                                     std::pair<int, std::uint8_t>{kCountersPcie, kClearPcieCounters}}) {
                if (counterType != kCountersBoth && counterType != step.first)
                    continue;
                const int result = ITUtils::hxCtrlDeleteEventCounters(controller, step.second, 0);
                debugPrint(4, "ITSwEvtCp::hxCtrlDeleteEventCounters retCode=%d", result);
                if (code == 0)
                    code = result;
            }
        }
        if (code != 0) {
            failureRow(hba.ctrlNumber, code, operation);
            failed = true;
        } else {
            json::Object row;
            fillCtrlOpRow(hba.ctrlNumber, 0, operation, operation, row);
            json::Array rows;
            rows.Insert(row);
            (*responseData)["Controller Properties"] = rows;
        }
    }
    const int result = handleOuput(failed ? 1 : 0, "");
    debugPrint(3, "Exiting ITSwEvtCp::process retCode=%d", result);
    return result;
}

} // namespace quovarn
