/*
 * Changes a controller's personality settings by reading its 16-byte auto-configuration record,
 * altering single bits and writing the whole record back. The process method sets up a Run, which
 * carries the adapter, the record, the result rows and the status through the steps. Option values
 * are checked first, then the behavior mode is applied, then the remaining options, and one write
 * at the end sends everything. The order matters because a mode change replaces the record in
 * hand. Each step adds a row to the result, and a failed step ends the command before the write.
 */
#include "commands/ctrlcfg/SetPersonalityCp.h"

#include "commands/energypack/BbuShared.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

// The record is handed to the adapter as a block of bytes, so a shifted member would change the
// wrong setting. These checks turn such a shift into a build error.
static_assert(sizeof(KrAutoConfig) == 16, "auto-configuration record is 16 bytes");
static_assert(offsetof(KrAutoConfig, behaviour) == 6, "behavior mode at byte 6");
static_assert(offsetof(KrAutoConfig, options8) == 8, "option byte 8");
static_assert(offsetof(KrAutoConfig, options9) == 9, "option byte 9");
static_assert(offsetof(KrAutoConfig, options12) == 12, "option byte 12");

namespace quovarn {
namespace {

using namespace parser;

constexpr std::uint32_t kOemEhba = 2;
constexpr int kStatusReboot = 116;
constexpr std::uint8_t kModeNone = 0;
constexpr std::uint8_t kModeJbod = 6;
constexpr std::uint8_t kImmediateAllowed = 0x01;
constexpr std::size_t kDescriptionMax = 79;
constexpr long long kDiscardPinnedCacheMax = 3;

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Writes value into the bits of byte under mask (mask's low bit is the field's).
void setField(std::uint8_t& byte, std::uint8_t mask, unsigned shift, unsigned value)
{
    // Clears the field, then puts in the new value and leaves the other bits alone. With byte
    // 0x41, mask 0x30, shift 4 and value 2 the result is 0x61. Value 5 would be cut by the mask to
    // 1, which is why checkOptions runs beforehand.
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

struct SetPersonalityCp::Run {
    std::uint8_t ctrl = 0;
    Adapter* adapter = nullptr;
    const OptionQuery* options = nullptr;
    std::uint32_t oem = 0;
    // Zeroed, so that the mode logged by readRecord is defined even when the read fails.
    KrAutoConfig record{};
    bool immediate = false;
    bool failed = false;
    int status = 0;
    std::string description;
    json::Array rows;
    json::Object row;
};

CommandProcessor* SetPersonalityCp::create(std::uint16_t kind) { return createForCorvane<SetPersonalityCp>(kind); }

ArrayList<unsigned short>* SetPersonalityCp::getTokenList() { return cpidTokenList(TOKEN_CPID_SET_PERSONALITY); }

void SetPersonalityCp::buildPersonalityRow(std::uint8_t ctrl, int status, const std::string& method,
                                           const std::string& result, json::Object& row)
{
    // The same row object serves all options of a run; without clearing, ErrMsg and ErrCd of a
    // failed row would show up in the next one.
    row.Clear();
    row["Ctrl"] = json::TrivialType_T<long>(ctrl);
    row["Method"] = json::TrivialType_T<std::string>(method);
    if (status == 0) {
        row["Result"] = json::TrivialType_T<std::string>(result);
        return;
    }
    row["Result"] = json::TrivialType_T<std::string>("-");
    row["ErrMsg"] = json::TrivialType_T<std::string>(result);
    row["ErrCd"] = json::TrivialType_T<long>(status);
}

void SetPersonalityCp::addRow(Run& run, int status, const std::string& method, const std::string& result)
{
    buildPersonalityRow(run.ctrl, status, method, result, run.row);
    run.rows.Insert(json::UnknownElement(run.row));
    if (status != 0)
        run.failed = true;
}

int SetPersonalityCp::readRecord(Run& run)
{
    // On success no row is added; on failure the row carries the controller's code and text, and
    // process ends the command.
    run.status = run.adapter->getAutoConfigParam(&run.record, 0, kModeNone, 0);
    debugPrint(4, "SetPersonalityCp::process called getAutoConfigParam and autoCfgParam=%d",
               static_cast<int>(run.record.behaviour & 0xFF));
    if (run.status != 0)
        addRow(run, run.status, "Personality Options", getfwerrordescription(run.status));
    return run.status;
}

int SetPersonalityCp::applyBehavior(Run& run)
{
    KeyValue* option = run.options->getKeyValue(TOKEN_BEHAVIOR, 0);
    if (option == nullptr || option->getValue().empty())
        return 0;
    const std::string shown = upper(option->getValue());
    // JBOD in upper or lower case selects mode 6; any other non-empty value selects mode 0. A
    // missing or empty option has already returned and leaves the mode as it is.
    const std::uint8_t mode = shown == "JBOD" ? kModeJbod : kModeNone;
    int status = 0;
    if (mode != (run.record.behaviour & 0xFF)) {
        // The record as the controller holds it for the new mode.
        KrAutoConfig forMode{};
        status = run.adapter->getAutoConfigParam(&forMode, 0, mode, 0);
        if (status == 0)
            run.record = forMode;
    }
    if (status != 0) {
        // Without the mode's own record nothing is written: the record in
        // hand holds the values of another mode.
        addRow(run, status, "Behavior Mode", getfwerrordescription(status));
        run.status = status;
        return status;
    }
    addRow(run, 0, "Behavior Mode", shown);
    // Byte 6 alone is the mode; byte 7 keeps what the controller gave.
    run.record.behaviour = static_cast<std::uint16_t>((run.record.behaviour & 0xFF00) | mode);
    return 0;
}

int SetPersonalityCp::checkOptions(Run& run)
{
    KeyValue* option = run.options->getKeyValue(TOKEN_AUTOPINNEDCACHEDISCARD, 0);
    // Index 0 is fetched before the loop and n starts at 1, so repeated options are tested one by
    // one until a lookup returns null.
    for (int n = 1; option != nullptr; option = run.options->getKeyValue(TOKEN_AUTOPINNEDCACHEDISCARD, n++)) {
        const long long value = getKeyValueLong(option);
        if (value >= 0 && value <= kDiscardPinnedCacheMax)
            continue;
        // A two-bit field: a larger value must not be cut to another setting.
        addRow(run, -1, "Discard PinnedCache ", "Invalid value, valid values are 0 to 3");
        run.status = -1;
        return -1;
    }
    return 0;
}

void SetPersonalityCp::applyOptions(Run& run)
{
    KrAutoConfig& p = run.record;
    const std::uint32_t count = run.options->getCount();
    // Follows the order of the command line, so when an option is repeated the last one decides
    // the bit, while each occurrence gets its own row.
    for (std::uint32_t i = 0; i < count; ++i) {
        KeyValue* option = run.options->getKeyValueAt(static_cast<int>(i));
        if (option == nullptr)
            continue;
        const std::string t = upper(option->getValue());
        // Anything but ON, in either case, counts as off for the switches below.
        const bool on = t == "ON";
        const char* method = nullptr;
        switch (option->getKey()) {
        case TOKEN_LOW_LATENCY:
            method = "Low Latency";
            setField(p.options8, 0x03, 0, t == "LOW" ? 1 : 0);
            break;
        case TOKEN_SESMGMT:
            method = "SES Management";
            // Stored the other way round: ON clears bit 2 and anything else sets it.
            setField(p.options12, 0x04, 2, on ? 0 : 1);
            break;
        case TOKEN_SECURE_SED:
            method = run.oem == kOemEhba ? "Auto Secure JBOD SED" : "Secure SED";
            setField(p.options12, 0x02, 1, on ? 1 : 0);
            break;
        case TOKEN_MULTI_INIT:
            method = "Multi Init";
            setField(p.options9, 0x04, 2, on ? 1 : 0);
            break;
        case TOKEN_MULTIPATH:
            method = "Multipath";
            setField(p.options9, 0x01, 0, on ? 1 : 0);
            break;
        case TOKEN_AUTOPINNEDCACHEDISCARD:
            method = "Discard PinnedCache ";
            setField(p.options9, 0x30, 4, static_cast<unsigned>(getKeyValueLong(option)) & 0x03);
            break;
        case TOKEN_FAILPDONREADME:
            method = "Fail Pd On Read Error";
            setField(p.options9, 0x08, 3, on ? 1 : 0);
            break;
        default:
            break;
        }
        if (method != nullptr)
            addRow(run, 0, method, t);
    }
}

int SetPersonalityCp::writeRecord(Run& run)
{
    const int status = run.adapter->setAutoConfigParam(&run.record, run.immediate ? 1 : 0);
    run.status = status;
    if (status == 0) {
        run.description = "Set personality property success";
        return output(run);
    }
    std::string message = getfwerrordescription(status);
    if (message.empty())
        message = "Set personality property failed";
    // This status counts as success: failed stays false, the status returned is 0, and the
    // controller's text, cut to 79 characters, still reaches the user.
    if (status == kStatusReboot)
        run.status = 0;
    else
        run.failed = true;
    run.description = message.substr(0, kDescriptionMax);
    // The rows describe a change that did not reach the controller.
    handleOuput(run.failed ? 1 : 0, run.description);
    return run.status;
}

int SetPersonalityCp::output(Run& run)
{
    // With status 0 the rows become the regular response, otherwise the detailed status. A bad
    // option value therefore appears in the detailed status, since checkOptions sets the status to
    // -1.
    if (!run.rows.Empty()) {
        if (run.status == 0)
            (*responseData)["Controller Properties"] = json::UnknownElement(run.rows);
        else
            *detailedStatus = run.rows;
    }
    handleOuput(run.failed ? 1 : 0, run.description);
    return run.status;
}

int SetPersonalityCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetPersonalityCp::process");
    Run run;
    run.ctrl = controller->getController()->getControllerId()->getCtrlNum();
    OptionQuery options(command->getOptionList());
    run.options = &options;

    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return handleOuput(-1, "Failed to get RAID Manager Instance."), -1;
    int code = manager->refresh();
    if (code == 0)
        code = manager->getAdapter(&run.adapter);
    // Tests the pointer as well as the code, because every later step uses the adapter without
    // checking it.
    if (code != 0 || run.adapter == nullptr)
        return handleOuput(-1, "Failed to communicate with the adapter."), -1;
    run.adapter->getOem(&run.oem);

    if (readRecord(run) != 0) {
        run.failed = true;
        return output(run);
    }
    run.immediate = options.getTokenCount(TOKEN_IMMEDIATE) > 0;
    // Needs the record, so it cannot move ahead of readRecord. Bit 0 of byte 12 tells whether
    // immediate is allowed.
    if (run.immediate && (run.record.options12 & kImmediateAllowed) == 0)
        return handleOuput(-1, "Option Immediate is not supported in this behavior mode."), -1;
    // The short circuit keeps applyBehavior from running after a bad value, so no success row for
    // the mode appears beside the error.
    if (checkOptions(run) != 0 || applyBehavior(run) != 0)
        return output(run);
    // Must follow applyBehavior, which may replace the whole record; bits set earlier would be
    // lost.
    applyOptions(run);
    return writeRecord(run);
}

} // namespace quovarn
