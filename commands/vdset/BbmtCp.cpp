#include "commands/vdset/BbmtCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpVdLog = 0x030E0100;
constexpr std::uint32_t kOpLogList = 0x030E0200;
constexpr int kAllVds = 500;
constexpr int kStatusNotEnabled = 1;
constexpr int kStatusNoSuchVd = 12;
constexpr std::uint8_t kNoTarget = 0xFF;

std::string message(int id) { return Resource::getInstance()->getMessage(id); }

} // namespace

CommandProcessor* BbmtCp::create(std::uint16_t kind) { return createForCorvane<BbmtCp>(kind); }

ArrayList<unsigned short>* BbmtCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_BBMT); }

void BbmtCp::fillStatusRow(std::uint8_t ctrl, std::uint8_t target, int code, const std::string& message,
                           json::Object& row)
{
    vdset::ctrlVdStatusRow(ctrl, target, code, message, row);
}

int BbmtCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering BbmtCp::process");
    Run run;
    run.controller = controller;
    run.ctrl = getCurrentCtrlNumber();
    if (!prepare(controller, command, run))
        return run.status;
    if (command->getVerb() == parser::TOKEN_SHOW)
        return run.all ? showAll(run) : showNumbers(run);
    return remove(run);
}

bool BbmtCp::prepare(CpController* controller, CmdObject* command, Run& run)
{
    run.status = -1;
    run.manager = RaidManager::getInstance(controller->getController());
    if (run.manager == nullptr) {
        handleOuput(-1, "Memory allocation failed");
        return false;
    }
    if (const int status = run.manager->getVdCount(&run.vdCount); status != 0) {
        const std::string text = getfwerrordescription(status);
        handleOuput(-1, text.empty() ? "Show BBMT failed" : text);
        return false;
    }
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr) {
        handleOuput(-1, message(45));
        return false;
    }
    parser::OptionQuery options(command->getOptionList());
    const int given = options.getTokenCount(parser::TOKEN_OBJ_VD);
    for (int k = 0; k < given; ++k) {
        const int value = parser::getKeyValueInt(options.getKeyValue(parser::TOKEN_OBJ_VD, k));
        if (k == 0 && value == kAllVds)
            run.all = true;
        run.numbers.push_back(static_cast<std::uint8_t>(value));
    }
    if (run.all && run.vdCount == 0) {
        // Nothing to show or clear is no failure: the command ends as the
        // success it reports.
        handleOuput(0, "No VDs have been configured");
        run.status = 0;
        return false;
    }
    if (run.manager->getVdList(&run.vds) != 0 || run.vds == nullptr) {
        handleOuput(-1, message(46));
        return false;
    }
    run.manager->sortVdList(run.vds);
    run.status = 0;
    return true;
}

int BbmtCp::readVdLog(CpController* controller, VirtualDisk* vd, KrBbmLog& log)
{
    auto* id = dynamic_cast<VdIdCvf*>(vd->getId());
    DcmdMbox mbox;
    const std::uint16_t target = vdset::targetOf(vd);
    const std::uint16_t sequence = id != nullptr ? id->getSeqNum() : 0;
    mbox.b[0] = static_cast<std::uint8_t>(target);
    mbox.b[1] = static_cast<std::uint8_t>(target >> 8);
    mbox.b[2] = static_cast<std::uint8_t>(sequence);
    mbox.b[3] = static_cast<std::uint8_t>(sequence >> 8);
    log = KrBbmLog {};
    DcmdCvfDpParams request(kOpVdLog, mbox, &log, sizeof log, 0, 0);
    return controller->getController()->execute(&request);
}

int BbmtCp::readLogList(CpController* controller, KrBbmLogList& list)
{
    std::memset(&list, 0, sizeof list);
    DcmdCvfDpParams request(kOpLogList, 0, 0, 0, &list, sizeof list, 0, 0);
    return controller->getController()->execute(&request);
}

void BbmtCp::logRow(Run& run, VirtualDisk* vd, const KrBbmLog& log)
{
    char* name = nullptr;
    vd->getName(&name);
    json::Object row;
    row["VD"] = json::Number(vdset::targetOf(vd));
    row["Name"] = json::String(name != nullptr ? name : "");
    row["Corrected entries"] = json::UNumber(log.corrected);
    row["Un-Corrected entries"] = json::UNumber(log.uncorrected);
    responseArray->Insert(json::UnknownElement(row));
    run.rows.Insert(json::UnknownElement(row));
}

void BbmtCp::statusRow(Run& run, std::uint8_t target, int code, const std::string& message)
{
    json::Object row;
    fillStatusRow(run.ctrl, target, code, message, row);
    detailedStatus->Insert(json::UnknownElement(row));
    run.partial = true;
}

void BbmtCp::tableWithLegend(Run& run)
{
    if (Resource::getInstance()->getPersonality() == 3 && !run.invalid) {
        (*responseData)["VD Status"] = run.rows;
        (*responseData)["Legacy Message"] = json::String(getLegend());
    }
}

int BbmtCp::finish(Run& run)
{
    if (Resource::getInstance()->getPersonality() == 3 && run.partial)
        (*responseData)["Legacy Message"] = json::String(getLegend());
    handleOuput(run.partial ? 1 : 0, run.text);
    return firstFailureOr(run.firstFailure, run.status);
}

// One read of the controller's log serves every virtual drive.
int BbmtCp::showAll(Run& run)
{
    std::unique_ptr<KrBbmLogList> list(new (std::nothrow) KrBbmLogList);
    if (list == nullptr)
        return handleOuput(-1, message(48));
    run.status = readLogList(run.controller, *list);
    if (run.status == kStatusNotEnabled) {
        handleOuput(-1, message(47));
        return run.status;
    }
    if (run.status != 0) {
        statusRow(run, 0, -1, message(48));
        return run.status;
    }
    const std::uint32_t walk = std::min<std::uint32_t>(run.vds->getCount(), list->count);
    std::uint32_t epds = 0;
    for (std::uint32_t i = 0; i < walk; ++i) {
        VirtualDisk* vd = run.vds->get(static_cast<std::uint16_t>(i));
        if (vd->isVolumeEPD() == 1) {
            ++epds;
            continue;
        }
        const std::uint8_t target = vdset::targetOf(vd);
        if (target == kNoTarget) {
            handleOuput(-1, message(30));
            continue;
        }
        logRow(run, vd, list->entries[target]);
    }
    if (epds == walk)
        run.text = message(2);
    tableWithLegend(run);
    return finish(run);
}

int BbmtCp::showNumbers(Run& run)
{
    for (std::uint8_t number : run.numbers) {
        VirtualDisk* vd = addressed(run, number, false);
        if (vd == nullptr)
            continue;
        if (vd->isVolumeEPD() == 1) {
            statusRow(run, number, -1, message(30));
            run.invalid = true;
            continue;
        }
        KrBbmLog log;
        run.status = readVdLog(run.controller, vd, log);
        if (run.status == 0) {
            logRow(run, vd, log);
            continue;
        }
        const int status = run.status;
        if (status == kStatusNotEnabled)
            handleOuput(-1, message(47));
        else
            handleOuput(status, message(status == kStatusNoSuchVd ? 30 : 48));
        return status;
    }
    tableWithLegend(run);
    return finish(run);
}

// The virtual drive of a typed number; null when it is not there, with a
// row (an operation row for the delete form) when no virtual drive uses
// the target id.
VirtualDisk* BbmtCp::addressed(Run& run, std::uint8_t number, bool operationRow)
{
    if (run.manager->isTargetIdAlreadyUsed(number, 0) == 0) {
        if (operationRow) {
            json::Object row;
            crtDtldStatusForLdOp(number, "", -1, message(30), row, true, false);
            detailedStatus->Insert(json::UnknownElement(row));
            run.partial = true;
        } else {
            statusRow(run, number, -1, message(30));
            run.invalid = true;
        }
        return nullptr;
    }
    return vdset::findByTarget(run.vds, number);
}

int BbmtCp::remove(Run& run)
{
    // With vall, no more than the firmware counts and the list holds.
    const std::uint32_t count =
        run.all ? std::min<std::uint32_t>(run.vdCount, run.vds->getCount()) : static_cast<std::uint32_t>(run.numbers.size());
    for (std::uint32_t k = 0; k < count; ++k) {
        VirtualDisk* vd = run.all ? run.vds->get(static_cast<std::uint16_t>(k)) : addressed(run, run.numbers[k], true);
        if (vd == nullptr)
            continue;
        bool stop = false;
        removeOne(run, vd, stop);
        if (stop)
            return firstFailureOr(run.firstFailure, run.status);
    }
    // One document at the end: every failed row, else the success.
    run.text = run.partial ? std::string() : run.done;
    return finish(run);
}

void BbmtCp::removeOne(Run& run, VirtualDisk* vd, bool& stop)
{
    bool supported = false;
    run.adapter->isBBMSupported(&supported);
    if (!supported) {
        run.status = -1;
        handleOuput(-1, message(48));
        stop = true;
        return;
    }
    const std::uint8_t target = vdset::targetOf(vd);
    std::uint8_t entries = 0;
    run.status = vd->getBadBlockStatus(&entries);
    // Nothing is cleared on a status that was not read.
    if (run.status != 0) {
        noteFirstFailure(run.firstFailure, run.status);
        const std::string text = getfwerrordescription(run.status);
        statusRow(run, target, run.status, text.empty() ? "Failed to Clear BBM log." : text);
        return;
    }
    if (entries == 0) {
        statusRow(run, target, -1, "There is no Bad Block to clear.");
        return;
    }
    run.status = vd->clearVdBadBlock();
    noteFirstFailure(run.firstFailure, run.status);
    if (run.status != 0)
        statusRow(run, target, -1, "Failed to Clear BBM log.");
    else
        run.done = "Successfully cleared BBM Log.";
}

} // namespace quovarn
