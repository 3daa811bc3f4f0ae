#include "commands/ctrlset/ITStCtPrCp.h"

#include "commands/ctrlset/ITMfgProgramming.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>

namespace quovarn {
namespace {

// The host trace buffer limits in KB.
constexpr long long kHtbMaxLowest = 128;
constexpr long long kHtbSizeHighest = 65535;
constexpr long long kHtbDecrementHighest = 255;
// PCIe IO unit page 1: the control flags and the two 3-bit fields in them.
constexpr std::size_t kControlFlagsAt = 8;
constexpr unsigned kReferenceClockShift = 9;
constexpr unsigned kPerstShift = 12;
constexpr unsigned kFieldMask = 0x7;
constexpr long long kFieldHighest = 2;

const char* const kRebootText = "Please reboot the system for the changes to take effect";

long long optionLong(const parser::OptionQuery& query, int token)
{
    const KeyValue* option = query.getKeyValue(token, 0);
    return option != nullptr ? getKeyValueLong(option) : 0;
}

std::string kbText(long long value)
{
    char t[32];
    std::snprintf(t, sizeof t, "%lldKB", value);
    return t;
}

} // namespace

CommandProcessor* ITStCtPrCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITStCtPrCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITStCtPrCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SET_CTRL_PROPS});
}

int ITStCtPrCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITStCtPrCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    deviceNameMethod_ = false;
    validation_.Clear();
    description_.clear();
    failed_ = false;
    const parser::OptionQuery query(command->getOptionList());

    if (answerBeforeSending(*command, static_cast<unsigned>(hba.kind)) != nullptr)
        return unsupported();
    switch (formOf(query)) {
    case Form::BoardText:
        return boardText(hba, query, controller, command);
    case Form::Sbr:
        return sbr(hba, controller, command);
    case Form::SasAddress:
        return sasAddress(hba, query, controller, command);
    case Form::HostTraceBuffer:
        return hostTraceBuffer(hba, query);
    case Form::ReferenceClock:
        return pcieControl(hba, query, true);
    case Form::Perst:
        return pcieControl(hba, query, false);
    default:
        return unsupported();
    }
}

ITStCtPrCp::Form ITStCtPrCp::formOf(const parser::OptionQuery& query)
{
    using namespace parser;
    auto has = [&query](int token) { return query.getTokenCount(token) > 0; };
    if (has(TOKEN_ASSEMBLYNUMBER) || has(TOKEN_TRACERNUMBER))
        return Form::BoardText;
    if (has(TOKEN_SBR))
        return Form::Sbr;
    if (has(TOKEN_SASADD) || has(TOKEN_SASADDHI))
        return Form::SasAddress;
    if (has(TOKEN_HTB))
        return Form::HostTraceBuffer;
    if (has(TOKEN_REFCLOCK))
        return Form::ReferenceClock;
    if (has(TOKEN_PERST))
        return Form::Perst;
    // The grammar gives this id the controller family's whole property set.
    return Form::None;
}

const char* ITStCtPrCp::answerBeforeSending(const CmdObject& command, unsigned idType)
{
    const Form form = formOf(parser::OptionQuery(command.getOptionList()));
    // The NVRAM settings are the IT flavour's only.
    const bool itOnly = form == Form::HostTraceBuffer || form == Form::ReferenceClock || form == Form::Perst;
    if (form == Form::None || (itOnly && idType == hba::kKindIr3))
        return hba::kUnsupportedCommandCapital;
    return nullptr;
}

int ITStCtPrCp::boardText(const hba::HbaIdentity& hba, const parser::OptionQuery& query, CpController* controller,
                          CmdObject* command)
{
    const bool assembly = query.getTokenCount(parser::TOKEN_ASSEMBLYNUMBER) > 0;
    const char* label = assembly ? "Assembly Number" : "Tracer Number";
    const int code = hba::SetManufacturingPage0(this, controller, command, hba.ctrlId);
    if (code != 0) {
        addRow(hba.ctrlNumber, true, label,
               assembly ? "Failed to programmed Assembly Number" : "Failed to programmed Tracer Number ");
        debugPrint(3, "Exiting ITStCtPrCp::process");
        return code;
    }
    const KeyValue* option = query.getKeyValue(assembly ? parser::TOKEN_ASSEMBLYNUMBER : parser::TOKEN_TRACERNUMBER, 0);
    addRow(hba.ctrlNumber, false, label, option != nullptr ? option->getValue() : std::string());
    return finish(0);
}

int ITStCtPrCp::sbr(const hba::HbaIdentity& hba, CpController* controller, CmdObject* command)
{
    std::uint8_t updated = 0;
    const int code = hba::SetSbr(this, controller, command, hba.ctrlId, &updated);
    if (code != 0) {
        addRow(hba.ctrlNumber, true, "SBR", "Failed to update the SBR.");
        debugPrint(3, "Exiting ITStCtPrCp::process");
        return code;
    }
    addRow(hba.ctrlNumber, false, "SBR",
           updated != 0 ? "SBR has been updated.Please reset the adapter." : "SBR update is not required.");
    return finish(0);
}

int ITStCtPrCp::sasAddress(const hba::HbaIdentity& hba, const parser::OptionQuery& query, CpController* controller,
                           CmdObject* command)
{
    portMethod_ = false;
    if (query.getTokenCount(parser::TOKEN_DEVICENAME) > 0)
        deviceNameMethod_ = true;
    else if (query.getTokenCount(parser::TOKEN_METHODPORT) > 0)
        portMethod_ = true;
    partialAddress_ = query.getTokenCount(parser::TOKEN_SASADD) == 0;
    const std::string address = hba::getSASaddress(this, controller, command);
    if (!partialAddress_ && address.size() != 16) {
        handleOuput(-1, "Invalid SAS Address \n");
        return -1;
    }
    if (partialAddress_ && address.size() != 7) {
        handleOuput(-1, "Partial SAS Address should be 7 hex digits only\n");
        return -1;
    }
    const int code = hba::SetManufacturingPage5(this, controller, command, hba.ctrlId);
    if (code != 0) {
        addRow(hba.ctrlNumber, true, "SAS Address", "Failed to programmed SAS Address ");
        debugPrint(3, "Exiting ITStCtPrCp::process");
        return code;
    }
    addRow(hba.ctrlNumber, false, "SAS Address", "SAS Address Successfully programmed on this controller.");
    return finish(0);
}

int ITStCtPrCp::hostTraceBuffer(const hba::HbaIdentity& hba, const parser::OptionQuery& query)
{
    using namespace parser;
    const KeyValue* htb = query.getKeyValue(TOKEN_HTB, 0);
    const bool off = htb != nullptr && getKeyValueInt(htb) == TOKEN_OFF;
    long long maxSize = 0;
    long long minSize = 0;
    long long decrement = 0;
    if (!off) {
        maxSize = optionLong(query, TOKEN_HTB_MAX);
        minSize = optionLong(query, TOKEN_HTB_MIN);
        decrement = optionLong(query, TOKEN_HTB_DEC_SIZE);
        if (maxSize < kHtbMaxLowest || maxSize > kHtbSizeHighest)
            return refuse(hba.ctrlNumber, "Host Trace Buffer maximum size",
                          "valid range of Host trace buffer max size is 128<=val<=65535 KB");
        if (minSize < 0 || minSize > kHtbSizeHighest)
            return refuse(hba.ctrlNumber, "Host Trace Buffer minimum size",
                          "valid range of Host trace buffer min size is 0<=val<=65535 KB");
        if (minSize > maxSize)
            return refuse(hba.ctrlNumber, "Host Trace Buffer minimum size",
                          "Minimum trace buffer size is greater than maximum size");
        if (decrement < 0 || decrement > kHtbDecrementHighest)
            return refuse(hba.ctrlNumber, "Host Trace Buffer decrement size",
                          "valid range of Host trace buffer decrement size is 0<=val<=255 KB");
    }
    const int code = ITUtils::SetHTBInfo(hba.kind, hba.ctrlId, static_cast<std::uint32_t>(maxSize),
                                         static_cast<std::uint32_t>(minSize), static_cast<std::uint32_t>(decrement));
    if (code != 0) {
        // The firmware's text of the code; none above 254, and the
        // description then shows its default.
        const std::string text = code == -1 ? "man page 11 is not supported." : getfwerrordescription(code);
        addRow(hba.ctrlNumber, true, "Host Trace Buffer parameters", text);
        failed_ = true;
        description_ = text;
        return finish(code);
    }
    if (off) {
        description_ = "Host Trace Buffer disabled successfully on this controller. Please reboot the system for "
                       "the changes to take effect.";
        return finish(0);
    }
    addRow(hba.ctrlNumber, false, "Host Trace Buffer Maximum Size", kbText(maxSize));
    addRow(hba.ctrlNumber, false, "Host Trace Buffer Minimum Size", kbText(minSize));
    addRow(hba.ctrlNumber, false, "Host Trace Buffer Decrement Size", kbText(decrement));
    description_ = "Host Trace Buffer parameters successfully programmed on this controller. Please reboot the "
                   "system for the changes to take effect.";
    return finish(0);
}

int ITStCtPrCp::pcieControl(const hba::HbaIdentity& hba, const parser::OptionQuery& query, bool referenceClock)
{
    const char* label = referenceClock ? "PCIe Reference Clock" : "PERST";
    const long long value = optionLong(query, referenceClock ? parser::TOKEN_REFCLOCK : parser::TOKEN_PERST);
    if (value < 0 || value > kFieldHighest)
        return refuse(hba.ctrlNumber, label,
                      referenceClock ? "Valid range for reference clock is from 0 to 2"
                                     : "Valid range for PERST is from 0 to 2");
    std::uint8_t* page = nullptr;
    int code = ITUtils::getPcieIoUnitPage1(hba.kind, hba.ctrlId, &page);
    if (code != 0 || page == nullptr) {
        addRow(hba.ctrlNumber, true, label,
               referenceClock ? "Failed to set PcieIo Unit Page1" : "Failed to get PcieIo Unit Page1");
        failed_ = true;
        delete[] page;
        return finish(code != 0 ? code : -1);
    }
    const unsigned shift = referenceClock ? kReferenceClockShift : kPerstShift;
    std::uint16_t flags = hba::le16(page + kControlFlagsAt);
    if (((flags >> shift) & kFieldMask) == static_cast<unsigned>(value)) {
        addRow(hba.ctrlNumber, false, label, "Requested value is already set.");
        delete[] page;
        return finish(0);
    }
    flags = static_cast<std::uint16_t>((flags & ~(kFieldMask << shift)) | static_cast<unsigned>(value) << shift);
    page[kControlFlagsAt] = static_cast<std::uint8_t>(flags);
    page[kControlFlagsAt + 1] = static_cast<std::uint8_t>(flags >> 8);
    code = ITUtils::setPcieIoUnitPage1(hba.kind, hba.ctrlId, page);
    if (code != 0) {
        addRow(hba.ctrlNumber, true, label, referenceClock ? "Failed to set Reference clock " : "Failed to set PERST ");
        failed_ = true;
    } else {
        addRow(hba.ctrlNumber, false, label, kRebootText);
    }
    delete[] page;
    return finish(code);
}

void ITStCtPrCp::addRow(std::uint8_t ctrl, bool failure, const std::string& label, const std::string& text)
{
    json::Object row;
    hba::buildPropRow(ctrl, failure ? -1 : 0, label, text, row);
    detailedStatus->Insert(json::UnknownElement(row));
}

void ITStCtPrCp::noteWritten(std::uint8_t ctrl, int code, const std::string& label, const std::string& text)
{
    json::Object row;
    hba::buildPropRow(ctrl, code, label, text, row);
    detailedStatus->Insert(json::UnknownElement(row));
}

int ITStCtPrCp::refuse(std::uint8_t ctrl, const std::string& label, const std::string& text)
{
    json::Object row;
    hba::buildPropRow(ctrl, -1, label, text, row);
    validation_.Insert(json::UnknownElement(row));
    failed_ = true;
    return finish(-1);
}

int ITStCtPrCp::finish(int code)
{
    if (!validation_.Empty())
        *detailedStatus = validation_;
    else if (!detailedStatus->Empty() && code == 0)
        (*responseData)["Controller Properties"] = *detailedStatus;
    handleOuput(failed_ ? 1 : 0, description_);
    debugPrint(3, "Exiting ITStCtPrCp::process");
    return code;
}

int ITStCtPrCp::unsupported()
{
    handleOuput(-1, hba::kUnsupportedCommandCapital);
    debugPrint(3, "Exiting ITStCtPrCp::process");
    return -1;
}

} // namespace quovarn
