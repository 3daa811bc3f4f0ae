#include "commands/diag/SnapdumpCp.h"

#include "cvfdata/CvfRequest.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace quovarn {
namespace {

using namespace parser;

constexpr std::uint32_t kOpClear = 0x01200400;
constexpr std::uint32_t kOpTrigger = 0x01200600;
constexpr int kStatusRebootRequired = 116;
constexpr std::size_t kShortList = 40;

constexpr std::uint8_t kPropReadOnly = 0x01;
constexpr std::uint8_t kPropSaveCountNotApplicable = 0x02;
constexpr std::uint8_t kPropPrebootTraceOff = 0x04;

constexpr int kMostSaveCount = 255;
constexpr int kFewestDelay = 15;
constexpr int kMostDelay = 60;

constexpr const char* kShow = "Show Snapdump";
constexpr const char* kSet = "Set Snapdump";
constexpr const char* kDelete = "Snapdump delete";
constexpr const char* kSaveCount = "SaveCount";
constexpr const char* kDelayOcr = "DelayOCR";
constexpr const char* kPrebootTrace = "Preboot trace Buffer";
constexpr const char* kNotSupported = "Snapdump not supported";

bool isOn(const std::string& value) { return strcasecmp(value.c_str(), "ON") == 0; }

int sendNoData(CpController* controller, std::uint32_t opcode)
{
    return sendDcmd(controller->getController(), opcode, Mailbox{}, nullptr, 0);
}

std::string timeText(const KrSnapDumpHdrEntry& e)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", e.date[0], e.date[1], e.year, e.hour, e.minute,
                  e.second);
    return text;
}

} // namespace

std::vector<KrSnapDumpHdrEntry> snapdumpEntries(const std::vector<std::uint8_t>& list)
{
    std::vector<KrSnapDumpHdrEntry> entries;
    if (list.size() < offsetof(KrSnapDumpHdrList, first))
        return entries;
    const std::size_t room = (list.size() - offsetof(KrSnapDumpHdrList, first)) / sizeof(KrSnapDumpHdrEntry);
    const std::size_t count = list[0] < room ? list[0] : room;
    entries.resize(count);
    if (count != 0)
        std::memcpy(entries.data(), list.data() + offsetof(KrSnapDumpHdrList, first),
                    count * sizeof(KrSnapDumpHdrEntry));
    return entries;
}

CommandProcessor* SnapdumpCp::create(std::uint16_t kind) { return createForCorvane<SnapdumpCp>(kind); }

ArrayList<unsigned short>* SnapdumpCp::getTokenList()
{
    return cpidTokenList(TOKEN_CPID_SNAPDUMP);
}

void SnapdumpCp::crtDtldStatus(std::uint8_t ctrl, int code, const std::string& name, const std::string& text,
                               json::Object& row)
{
    row["Ctrl"] = json::Number(ctrl);
    row["Status"] = json::String(code == 0 ? "Success" : "Failed");
    row["Ctrl_Prop"] = json::String(name);
    row["ErrCd"] = json::Number(code);
    row["ErrMsg"] = json::String(text);
}

void SnapdumpCp::addRow(int code, const std::string& name, const std::string& text)
{
    json::Object row;
    crtDtldStatus(ctrl_, code, name, text, row);
    detailedStatus->Insert(json::UnknownElement(row));
}

void SnapdumpCp::addProperty(json::Array& properties, const std::string& name, const json::UnknownElement& value)
{
    json::Object row;
    row["Ctrl_Prop"] = json::String(name);
    row["Value"] = value;
    properties.Insert(json::UnknownElement(row));
}

// The controller's adapter; none after the document said why.
Adapter* SnapdumpCp::findAdapter(CpController* controller)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        handleOuput(-1, "Failed to get RAID Manager Instance");
        return nullptr;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        handleOuput(-1, "Failed to communicate with the adapter");
        return nullptr;
    }
    return adapter;
}

int SnapdumpCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SnapdumpCp::process");
    description_.clear();
    const std::uint16_t verb = command->getVerb();
    ctrl_ = controller->getController()->getControllerId()->getCtrlNum();
    debugPrint(3, "SnapdumpCp::process operation=%d", verb);
    Adapter* adapter = findAdapter(controller);
    if (adapter == nullptr)
        return -1;
    if (oemWording && verb != TOKEN_GET)
        return handleOuput(-1, "Unsupported Command");

    int code = 0;
    switch (verb) {
    case TOKEN_SHOW: code = handleShowSnapdump(controller); break;
    case TOKEN_SET: code = handleSetSnapdump(controller, command); break;
    case TOKEN_GET: code = handleGetSnapdump(controller, command) != 0 ? -1 : 0; break;
    case TOKEN_DELETE: return runDelete(controller, command, adapter);
    default: break;
    }
    // A successful get shows its final row as a table.
    if (code == 0 && !detailedStatus->Empty())
        (*responseData)["Snapdump"] = json::UnknownElement(*detailedStatus);
    return handleOuput(code, description_);
}

int SnapdumpCp::runDelete(CpController* controller, CmdObject* command, Adapter* adapter)
{
    if (adapter->isClearSnapDumpSupported() == 0) {
        addRow(-1, kDelete, "Delete Snapdump is not supported.");
        return -1;
    }
    OptionQuery options(command->getOptionList());
    if (options.getTokenCount(TOKEN_FORCE) == 0)
        return handleOuput(-1, "This command deletes snapdumps on controller, use 'force' option to confirm.");
    const int code = handleClearSnapdump(controller);
    if (code != 0) {
        addRow(code, kDelete, getfwerrordescription(code));
        return code;
    }
    return handleOuput(code, description_);
}

int SnapdumpCp::handleClearSnapdump(CpController* controller)
{
    debugPrint(3, "Entering SnapdumpCp::handleClearSnapdump");
    description_ = kDelete;
    return sendNoData(controller, kOpClear);
}

int SnapdumpCp::handleTriggerSnapdump(CpController* controller)
{
    debugPrint(3, "Entering SnapdumpCp::handleTriggerSnapdump");
    description_ = "Download Support Log";
    return sendNoData(controller, kOpTrigger);
}

// ---- show

int SnapdumpCp::handleShowSnapdump(CpController* controller)
{
    debugPrint(3, "Entering SnapdumpCp::handleShowSnapdump");
    Adapter* adapter = findAdapter(controller);
    if (adapter == nullptr)
        return -1;
    if (adapter->isSnapDumpSupported() == 0) {
        addRow(-1, kShow, kNotSupported);
        return -1;
    }
    int result = 0;
    json::Array properties;
    json::Array details;
    std::uint8_t enabled = 0;
    const int status = adapter->getEnableSnapDump(&enabled);
    debugPrint(4, "SnapdumpCp::handleShowSnapdump snapdump=%d retcode=%d", enabled, status);
    if (status != 0) {
        addRow(status, "Show Snpadump", getfwerrordescription(status));
        result = 1;
    } else {
        addProperty(properties, "Snapdump", json::String(enabled != 0 ? "ON" : "OFF"));
        if (enabled != 0) {
            showProperties(adapter, properties);
            result = showDetails(adapter, properties, details);
        }
    }
    if (!properties.Empty())
        (*responseData)["SnapDump Properties"] = json::UnknownElement(properties);
    if (!details.Empty())
        (*responseData)["SnapDump Details"] = json::UnknownElement(details);
    return result;
}

void SnapdumpCp::showProperties(Adapter* adapter, json::Array& properties)
{
    KrSnapDumpProp prop{};
    if (adapter->getSnapDumpInfo(&prop) != 0)
        prop = KrSnapDumpProp{};
    debugPrint(3, "showsnapdump snapDumpNum=%d, trigSnapdumpMinNumSecBforeOcr=%d, isSnapPropRO=%d disableOffloadNum=%d",
               prop.snapDumpNum, prop.trigSnapdumpMinNumSecBforeOcr, prop.flags & kPropReadOnly,
               (prop.flags & kPropSaveCountNotApplicable) != 0);
    if ((prop.flags & kPropSaveCountNotApplicable) != 0)
        addProperty(properties, "Snapdump Save Count", json::String("N/A"));
    else
        addProperty(properties, "Snapdump Save Count", json::Number(prop.snapDumpNum));
    addProperty(properties, "Snapdump Delay OCR", json::Number(prop.trigSnapdumpMinNumSecBforeOcr));
    addProperty(properties, "Snapdump properties",
                json::String((prop.flags & kPropReadOnly) != 0 ? "Read-Only" : "Read-Write"));
    if (adapter->isSnapDumpPTBToggleSupported() != 0)
        addProperty(properties, "Snapdump Preboot Trace Buffer",
                    json::String((prop.flags & kPropPrebootTraceOff) != 0 ? "OFF" : "ON"));
}

int SnapdumpCp::showDetails(Adapter* adapter, json::Array& properties, json::Array& details)
{
    std::vector<std::uint8_t> list(kShortList, 0);
    const int status = adapter->getSnapDumpHDR(list.data(), static_cast<std::uint32_t>(list.size()));
    const std::uint8_t count = list[0];
    debugPrint(4, "handleShowSnapdump retcode=%d of getSnapdumpHDR and coutOfHDRs=%d", status, count);
    addProperty(properties, "Snapdump Current Count", json::Number(count));
    if (status != 0)
        return 0;
    if (count > 1) {
        list.assign(std::size_t(count) * sizeof(KrSnapDumpHdrEntry) + offsetof(KrSnapDumpHdrList, first), 0);
        if (adapter->getSnapDumpHDR(list.data(), static_cast<std::uint32_t>(list.size())) != 0)
            list.assign(list.size(), 0);
    }
    const std::vector<KrSnapDumpHdrEntry> entries = snapdumpEntries(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const KrSnapDumpHdrEntry& e = entries[i];
        debugPrint(4, "handleShowSnapdump getSnapdumpHDR idx=%d num=%d size=%ld type=%d", static_cast<int>(i), e.id,
                   static_cast<long>(e.size), e.type);
        json::Object row;
        row["ID"] = json::Number(e.id);
        row["Snapdump Size"] = json::Number(e.size);
        row["Snapdump time"] = json::String(timeText(e));
        if (e.type != 0)
            row["OnDemand"] = json::String(e.type == 2 ? "Yes" : "No");
        details.Insert(json::UnknownElement(row));
    }
    return 0;
}

// ---- set

int SnapdumpCp::handleSetSnapdump(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SnapdumpCp::handleSetSnapdump");
    Adapter* adapter = findAdapter(controller);
    if (adapter == nullptr)
        return -1;
    if (adapter->isSnapDumpSupported() == 0) {
        addRow(-1, kSet, kNotSupported);
        return -1;
    }
    json::Array properties;
    OptionQuery options(command->getOptionList());
    const KeyValue* state = options.getKeyValue(TOKEN_STATE, 0);
    const int result = state != nullptr ? setState(adapter, state->getValue(), properties)
                                        : setProperties(adapter, command, properties);
    if (!properties.Empty())
        (*responseData)["Controller Properties"] = json::UnknownElement(properties);
    return result;
}

// The enable bit lives in the controller properties. A bit that could not
// be set (the properties unreadable) is a failed write, not a success with
// nothing sent.
int SnapdumpCp::setState(Adapter* adapter, const std::string& value, json::Array& properties)
{
    adapter->beginCtlrPropUpdate();
    int status = adapter->setEnableSnapDump(isOn(value) ? 1 : 0);
    if (status == 0)
        status = adapter->endCtlrPropUpdate();
    if (status != 0) {
        addRow(status, kSet, getfwerrordescription(status));
        return 1;
    }
    addProperty(properties, kSet, json::String(value));
    return 0;
}

bool SnapdumpCp::checkDelay(Adapter* adapter, int delay)
{
    const int ranged = adapter->isReportDelayOcrRangeSupported();
    debugPrint(3, "SnapdumpCp::handleSetSnapdump adpPtr->isReportDelayOcrRangeSupported = %d\n", ranged);
    int fewest = kFewestDelay;
    int most = kMostDelay;
    if (ranged != 0) {
        std::uint8_t minimum = 0;
        std::uint8_t maximum = 0;
        adapter->getReportDelayOcrRangeforSD(&minimum, &maximum);
        debugPrint(3, "SnapdumpCp::handleSetSnapdump minReqTimeForSD = %d maxReqTimeForSD = %d\n", minimum, maximum);
        fewest = minimum;
        most = maximum;
    }
    if (delay >= fewest && delay <= most)
        return true;
    char text[80];
    std::snprintf(text, sizeof text, "Valid range for delayocr is from %d to %d", fewest, most);
    addRow(-1, kDelayOcr, text);
    return false;
}

// Every option is checked (a row for each one that is wrong) before the
// single write; a wrong one writes nothing.
int SnapdumpCp::setProperties(Adapter* adapter, CmdObject* command, json::Array& properties)
{
    OptionQuery options(command->getOptionList());
    const KeyValue* saveOption = options.getKeyValue(TOKEN_SAVECOUNT, 0);
    const KeyValue* delayOption = options.getKeyValue(TOKEN_DELAYOCR, 0);
    const KeyValue* prebootOption = options.getKeyValue(TOKEN_PREBOOTTRACE, 0);
    bool failed = false;
    KrSnapDumpProp prop{};
    if (const int status = adapter->getSnapDumpInfo(&prop); status != 0) {
        addRow(status, kSet, getfwerrordescription(status));
        failed = true;
        prop = KrSnapDumpProp{};
    }
    int saveCount = prop.snapDumpNum;
    int delay = prop.trigSnapdumpMinNumSecBforeOcr;
    std::uint8_t prebootOff = 0;
    std::string name = kSet;
    if (saveOption != nullptr) {
        const int n = saveOption->getValueAsInt();
        name = kSaveCount;
        if ((prop.flags & kPropSaveCountNotApplicable) != 0) {
            addRow(-1, kSaveCount, "Snapdump savecount is not supported");
            return -1;
        }
        if (n < 0 || n > kMostSaveCount) {
            addRow(-1, kSaveCount, "Valid range for savecount is from 0 to 255");
            failed = true;
        }
        saveCount = n;
    }
    if (delayOption != nullptr) {
        const int n = delayOption->getValueAsInt();
        name = kDelayOcr;
        if (!checkDelay(adapter, n))
            failed = true;
        delay = n;
    }
    if (prebootOption != nullptr) {
        name = kPrebootTrace;
        prebootOff = isOn(prebootOption->getValue()) ? 0 : 1;
        if (adapter->isSnapDumpPTBToggleSupported() == 0) {
            addRow(-1, kPrebootTrace, "Snapdump Preboot trace buffer is not supported");
            return -1;
        }
    }
    if (failed)
        return -1;

    const int status = adapter->setSnapDumpInfo(static_cast<std::uint8_t>(saveCount), static_cast<std::uint8_t>(delay),
                                                prebootOff);
    if (status != 0 && status != kStatusRebootRequired) {
        addRow(status, name, getfwerrordescription(status));
        return 1;
    }
    if (status == kStatusRebootRequired)
        description_ = getfwerrordescription(status);
    if (saveOption != nullptr)
        addProperty(properties, kSaveCount, json::Number(saveCount));
    if (delayOption != nullptr)
        addProperty(properties, kDelayOcr, json::Number(delay));
    if (prebootOption != nullptr)
        addProperty(properties, kPrebootTrace, json::String(prebootOption->getValue()));
    return 0;
}

} // namespace quovarn
