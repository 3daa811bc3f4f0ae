#include "commands/ctrlset/StCtPrCp.h"

#include "commands/ctrlset/PropTemplates.h"
#include "commands/ctrlshow/SwCtPrCp.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>

namespace quovarn {

using namespace ctrlset;

namespace {

constexpr std::uint32_t kDcmdCtrlInfo = 0x01010000;
constexpr std::uint32_t kDcmdCtrlPropGet = 0x01020100;
constexpr int kStatusRebootRequired = 116;
constexpr int kMsgNoCommunication = 61;

const PropCaseTable& caseTable()
{
    static const PropCaseTable table = [] {
        PropCaseTable t;
        // The ids the walk passes over without touching the code: read by
        // the cases of their main options (or by cases still to come).
        t.passOver({parser::TOKEN_MAXCONCURRENT_PD, parser::TOKEN_MODE, parser::TOKEN_OBJ_CONTROLLER,
              parser::TOKEN_INCLUDESSDS, parser::TOKEN_UNCFGAREAS, parser::TOKEN_STARTTIME, parser::TOKEN_EXCLUDE_VD,
              parser::TOKEN_DELAY, parser::TOKEN_INCLUDEEPDS, parser::TOKEN_FORCE,
              parser::TOKEN_OBJ_VD});
        // The run-wide options (no debug log, output file, Corvane only)
        // are no properties: the dispatcher has already applied them.
        t.passOver({parser::TOKEN_NOLOG, parser::TOKEN_LOG_FILE, parser::TOKEN_KRONLY});
        addSwitchCases(t);
        addBiosCases(t);
        addModeCases(t);
        addPolicyCases(t);
        addDriveCases(t);
        addDebugCases(t);
        addPatrolCases(t);
        addCheckCases(t);
        addPersonalityCases(t);
        addTimeCases(t);
        addPowerCases(t);
        addLinkCases(t);
        return t;
    }();
    return table;
}

} // namespace

namespace ctrlset {

KeyValue* PropRun::first(int tokenId) const { return options->getKeyValue(tokenId, 0); }

PropCaseTable::Entry& PropCaseTable::slot(std::uint16_t tokenId)
{
    if (tokenId >= kFirst && tokenId <= kLast)
        return entries_[tokenId - kFirst];
    return outside_; // never consulted: find answers ids outside the range itself
}

void PropCaseTable::add(std::uint16_t tokenId, PropCase handler) { slot(tokenId).handler = handler; }

void PropCaseTable::passOver(std::uint16_t tokenId) { slot(tokenId).passedOver = true; }

std::uint16_t PropCaseTable::rowToken(const SwitchRow& row) { return row.token; }
std::uint16_t PropCaseTable::rowToken(const NumberRow& row) { return row.token; }

const PropCaseTable::Entry& PropCaseTable::find(std::uint16_t tokenId) const
{
    static const Entry outside = [] {
        Entry e;
        e.passedOver = true; // sub-options of other forms
        return e;
    }();
    if (tokenId >= kFirst && tokenId <= kLast)
        return entries_[tokenId - kFirst];
    return outside;
}

} // namespace ctrlset

CommandProcessor* StCtPrCp::create(std::uint16_t kind)
{
    return createForCorvane<StCtPrCp>(kind);
}

ArrayList<unsigned short>* StCtPrCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_SET_CTRL_PROPS);
}

void StCtPrCp::buildCtrlPropRow(std::uint8_t ctrl, int status, const std::string& label, const std::string& text,
                                json::Object& row)
{
    SwCtPrCp::fillCtrlPropRow(ctrl, status, label, text, row);
}

void StCtPrCp::addRow(PropRun& run, int status, const std::string& text)
{
    run.row.Clear();
    buildCtrlPropRow(run.ctrl, status, run.label, text, run.row);
    if (status != 0) {
        run.failures.Insert(json::UnknownElement(run.row));
        run.failed = true;
    } else {
        run.successes.Insert(json::UnknownElement(run.row));
    }
}

void StCtPrCp::refuse(PropRun& run, const std::string& text)
{
    run.code = -1;
    addRow(run, -1, text);
}

void StCtPrCp::report(PropRun& run, int status, const std::string& failText, const std::string& shown)
{
    run.code = status;
    addRow(run, status, status != 0 ? failText : shown);
}

std::string StCtPrCp::fwText(int status, const std::string& fallback)
{
    std::string text = getfwerrordescription(status);
    return text.empty() ? fallback : text;
}

void StCtPrCp::addFailureObject(PropRun& run, const json::Object& row)
{
    run.failures.Insert(json::UnknownElement(row));
    run.failed = true;
}

void StCtPrCp::endRun(PropRun& run, int code, const std::string& description)
{
    run.stop = true;
    run.stopCode = code;
    run.description = description;
    handleOuput(code, description);
}

void StCtPrCp::endRunWithLists(PropRun& run, int code)
{
    if (!run.failures.Empty())
        *detailedStatus = run.failures;
    if (!run.successes.Empty() && code == 0)
        (*responseData)["Controller Properties"] = json::UnknownElement(run.successes);
    endRun(run, code, run.description);
}

int StCtPrCp::readController(PropRun& run)
{
    run.hw = run.cp->getController();
    run.ctrl = run.hw->getControllerId()->getCtrlNum();
    run.manager = RaidManager::getInstance(run.hw);
    if (run.manager != nullptr) {
        run.manager->refresh();
        run.manager->getAdapter(&run.adapter);
    }

    DcmdCvfDpParams info(kDcmdCtrlInfo, 0, 0, 0, run.info, kCtrlInfoBytes, 0, 0);
    int status = run.hw->execute(&info);
    if (status != 0)
        return endRun(run, status, "CTRL_GET_INFO failed"), status;

    DcmdCvfDpParams props(kDcmdCtrlPropGet, 0, 0, 0, run.props, kCtrlPropBytes, 0, 0);
    status = run.hw->execute(&props);
    if (status != 0)
        return endRun(run, status, "CTRL_PROPERTIES_GET failed"), status;

    // Every case goes through the adapter: without one nothing can be set.
    if (run.adapter == nullptr)
        return endRun(run, -1, Resource::getInstance()->getMessage(kMsgNoCommunication)), -1;

    status = run.adapter->getOem(&run.oem);
    if (status != 0)
        return endRun(run, status, "getOem failed"), status;

    status = run.adapter->beginCtlrPropUpdate();
    if (status != 0)
        return endRun(run, status, "beginCtlrPropUpdate failed with error code "), status;
    return 0;
}

void StCtPrCp::prepareOption(PropRun& run, KeyValue* option)
{
    run.subTokenID = option->getKey();
    run.text = option->getValue();
    run.upper = run.text;
    for (char& c : run.upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    run.wide = parser::getKeyValueLong(option);
}

void StCtPrCp::walkOptions(PropRun& run)
{
    const PropCaseTable& table = caseTable();
    for (run.index = 0; run.index < run.attrCount && !run.stop; ++run.index) {
        KeyValue* option = run.options->getKeyValueAt(run.index);
        if (option == nullptr)
            continue;
        prepareOption(run, option);
        debugPrint(4, "StCtPrCp::process processing subTokenID=%d", static_cast<int>(run.subTokenID));
        const PropCaseTable::Entry& entry = table.find(run.subTokenID);
        if (entry.handler != nullptr) {
            entry.handler(*this, run);
        } else if (entry.switchRow != nullptr) {
            runSwitch(*this, run, *entry.switchRow);
        } else if (entry.numberRow != nullptr) {
            runNumber(*this, run, *entry.numberRow);
        } else if (!entry.passedOver) {
            // A property the grammar accepts but no case serves is refused,
            // never reported as set.
            run.label = "-";
            refuse(run, "Un-supported command");
        }
    }
}

void StCtPrCp::finalWrite(PropRun& run)
{
    debugPrint(4, "StCtPrCp::process splFlagAlreadHandled=%d", run.handled ? 1 : 0);
    // The properties changed by the setters are written whatever handled
    // case ran; only a command refused as a whole writes nothing.
    const int casesCode = run.code;
    const int write = run.rejected ? 0 : run.adapter->endCtlrPropUpdate();
    // When a handled case ran and the write went through (or was not
    // needed), the code the cases left stands.
    run.code = write != 0 && write != kStatusRebootRequired ? write : run.handled ? casesCode : 0;
    debugPrint(4, "StCtPrCp::process endCtlrPropUpdate return with=%d", run.code);
    if (write == kStatusRebootRequired) {
        run.description = "Please reboot the system for the changes to take effect";
    } else if (write != 0) {
        const std::string text = fwText(write, "Failed to set controller properties");
        run.label = "-";
        addRow(run, write, "Failed to set controller properties");
        run.description = text;
        // What the setters changed did not reach the controller.
        run.successes.Clear();
    }
}

int StCtPrCp::result(PropRun& run)
{
    if (!run.failures.Empty())
        *detailedStatus = run.failures;
    if (!run.successes.Empty() && !run.rejected)
        (*responseData)["Controller Properties"] = json::UnknownElement(run.successes);
    if (run.failed && (run.code == 0 || run.code == -1))
        run.code = -1;
    debugPrint(3, "Exiting StCtPrCp::process");
    return handleOuput(run.failed ? run.code : 0, run.description);
}

int StCtPrCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering StCtPrCp::process");
    PropRun run;
    run.cp = controller;
    run.command = command;
    parser::OptionQuery options(command->getOptionList());
    run.options = &options;

    int status = readController(run);
    if (status != 0)
        return status;

    run.attrCount = static_cast<int>(options.getCount());
    debugPrint(4, "StCtPrCp::process OEM=%d attr_count=%d", static_cast<int>(run.oem), run.attrCount);
    walkOptions(run);
    if (run.stop)
        return run.stopCode;
    finalWrite(run);
    return result(run);
}

} // namespace quovarn
