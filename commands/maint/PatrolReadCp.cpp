#include "commands/maint/PatrolReadCp.h"

#include "commands/maint/MaintCommon.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "driver/CpController.h"

namespace quovarn {
namespace {

constexpr int kPrIdle = 0;

} // namespace

int PatrolReadCp::runFrame(CpController* controller, CmdObject* command, const char* name)
{
    debugPrint(3, "Entering %s::process", name);
    Rows rows;
    rows.ctrl = controller->getController()->getControllerId()->getCtrlNum();

    maint::AdapterLookup found = maint::findAdapter(controller, true);
    if (found.status != 0)
        return handleOuput(found.status, maint::communicationFailureText());

    parser::OptionQuery options(command->getOptionList());
    const std::uint32_t count = options.getCount();
    int code = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const int tokenId = options.getKeyValueAt(static_cast<int>(i))->getKey();
        debugOption(tokenId, i, count);
        if (tokenId != parser::TOKEN_PATROLREAD)
            continue;
        code = act(found.adapter, rows);
        if (rows.atOnce)
            return code;
    }

    finishRows(rows);
    return code;
}

void PatrolReadCp::finishRows(Rows& rows)
{
    detailedStatus->Clear();
    *detailedStatus = rows.failures;
    if (!rows.successes.Empty())
        (*responseData)["Controller Properties"] = rows.successes;
    handleOuput(rows.failed ? 1 : 0, "");
}

void PatrolReadCp::addRow(Rows& rows, std::int32_t status, const std::string& method, const std::string& message,
                          bool toFailures)
{
    rows.row.Clear();
    maint::buildMethodResultRow(rows.ctrl, status, method, message, failureMark(), rows.row);
    if (toFailures) {
        rows.failures.Insert(json::UnknownElement(rows.row));
        rows.failed = true;
    } else {
        rows.successes.Insert(json::UnknownElement(rows.row));
    }
}

std::string PatrolReadCp::firmwareText(int status, const char* fallback)
{
    std::string text = getfwerrordescription(status);
    return text.empty() ? std::string(fallback) : text;
}

// ---- start

CommandProcessor* StrtCtrP::create(std::uint16_t kind) { return createForCorvane<StrtCtrP>(kind); }
ArrayList<unsigned short>* StrtCtrP::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_START); }
int StrtCtrP::process(CpController* controller, CmdObject* command) { return runFrame(controller, command, "StrtCtrP"); }

void StrtCtrP::debugOption(int tokenId, std::uint32_t index, std::uint32_t count)
{
    if (index == 0)
        debugPrint(3, "StrtCtrP::process attr_count=%d", static_cast<int>(count));
    debugPrint(3, "StrtCtrP::process subTokenId=%d", tokenId);
}

int StrtCtrP::act(Adapter* adapter, Rows& rows)
{
    const int status = adapter->startPr();
    debugPrint(3, "StrtCtrP::process startPr returned=%d", status);
    if (status != 0)
        addRow(rows, status, "Start PatrolRead", firmwareText(status, "startPr failed"), true);
    else
        addRow(rows, 0, "Start PatrolRead", "Success", false);
    return status;
}

// ---- stop

CommandProcessor* StopCtrP::create(std::uint16_t kind) { return createForCorvane<StopCtrP>(kind); }
ArrayList<unsigned short>* StopCtrP::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_STOP); }
int StopCtrP::process(CpController* controller, CmdObject* command) { return runFrame(controller, command, "StopCtrP"); }

void StopCtrP::debugOption(int tokenId, std::uint32_t index, std::uint32_t count)
{
    static_cast<void>(index);
    static_cast<void>(count);
    debugPrint(4, "StopCtrP::process subTokenId =%d", tokenId);
}

int StopCtrP::act(Adapter* adapter, Rows& rows)
{
    const int state = adapter->getPrState();
    debugPrint(4, "StopCtrP::process prSt=%d", state);
    if (state == kPrIdle) {
        // Nothing to stop: the row says so, the command still counts as done.
        addRow(rows, 0, "Stop PatrolRead", "Patrol Read not in progress", true);
        return 0;
    }
    const int status = adapter->stopPr();
    if (status != 0)
        addRow(rows, status, "Stop PatrolRead", "stopPr failed", true);
    else
        addRow(rows, 0, "Stop PatrolRead", "Success", false);
    return status;
}

// ---- pause and resume

int SuspendResumePr::suspendOrResume(Adapter* adapter, Rows& rows, bool resume)
{
    const char* method = resume ? "Resume PatrolRead" : "Pause PatrolRead";
    bool supported = false;
    const int query = adapter->isSuspendResumeBGOpsSupported(&supported);
    if (query != 0) {
        rows.atOnce = true;
        return query;
    }
    if (!resume)
        debugPrint(4, "SusCtrP::process isSuspendResumeBGOpsSupported =%d", supported ? 1 : 0);
    if (!supported) {
        addRow(rows, -1, method, "Not Supported", true);
        return -1;
    }
    const int status = resume ? adapter->resumePr() : adapter->suspendPr();
    if (!resume)
        debugPrint(4, "SusCtrP::process suspendPr returned with=%d", status);
    if (status != 0)
        addRow(rows, status, method, firmwareText(status, "-"), true);
    else
        addRow(rows, 0, method, "Success", false);
    return status;
}

CommandProcessor* SusCtrP::create(std::uint16_t kind)
{
    static_cast<void>(kind);
    return new SusCtrP();
}
ArrayList<unsigned short>* SusCtrP::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_SUSPEND); }
int SusCtrP::process(CpController* controller, CmdObject* command) { return runFrame(controller, command, "SusCtrP"); }

void SusCtrP::debugOption(int tokenId, std::uint32_t index, std::uint32_t count)
{
    static_cast<void>(index);
    static_cast<void>(count);
    debugPrint(4, "SusCtrP::process processing subTokenID=%d", tokenId);
}

int SusCtrP::act(Adapter* adapter, Rows& rows) { return suspendOrResume(adapter, rows, false); }

CommandProcessor* ResCtrP::create(std::uint16_t kind) { return createForCorvane<ResCtrP>(kind); }
ArrayList<unsigned short>* ResCtrP::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_RESUME); }
int ResCtrP::process(CpController* controller, CmdObject* command) { return runFrame(controller, command, "ResCtrP"); }

void ResCtrP::debugOption(int tokenId, std::uint32_t index, std::uint32_t count)
{
    static_cast<void>(index);
    static_cast<void>(count);
    debugPrint(4, "ResCtrP::process processing token=%d", tokenId);
}

int ResCtrP::act(Adapter* adapter, Rows& rows) { return suspendOrResume(adapter, rows, true); }

} // namespace quovarn
