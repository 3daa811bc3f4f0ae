/*
 * Answers a show of JBOD or EPD drives by turning each addressed number into a logical drive and
 * adding its data to the response. process sets up one Run, readSelection completes it with the
 * sorted drive list and the entry count, and showEntry then handles one entry per pass in detail,
 * unmap or summary form. Summary and unmap rows gather in the Run until fillResponse publishes
 * them after the loop, while status rows go straight to detailedStatus. Two results are kept
 * apart: failed decides the printed status, firstFailure the return value.
 */
#include "commands/ctrlcfg/ShowEpdInfoCp.h"

#include "commands/energypack/BbuShared.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"

#include <cstdio>

namespace quovarn {
namespace {

using namespace parser;

// getScsiUnmap answers 0 when the controller has unmap turned off.
constexpr std::uint8_t kUnmapOff = 0;

// The target id byte of a logical drive; 255 (never a JBOD number) without one.
std::uint8_t targetOf(VirtualDisk* vd)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    return id != nullptr ? id->getTargetId() : 255;
}

} // namespace

// The state of one process call. options points at a local of process, so a Run must not outlive
// that call.
struct ShowEpdInfoCp::Run {
    const OptionQuery* options = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    bool epd = false;
    bool detail = false;
    bool unmap = false;
    bool vdSelection = false;
    bool all = false;
    std::uint8_t vdCount = 0;
    // The number of passes of the loop in process: the count of typed numbers, or vdCount when all
    // drives are addressed.
    std::uint32_t entries = 0;
    // The target id of the entry in hand; statusRow reads it, so it has to be set before any row
    // is added.
    std::uint8_t number = 0;
    bool failed = false;
    // The status of the first request that failed: the command's code,
    // whatever the entries after it answer (a refused entry sets none).
    int firstFailure = 0;
    std::string word;
    std::string description;
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Set before anything is put into rows, so it is not null whenever rows has content;
    // fillResponse relies on that for the legend.
    VirtualDisk* last = nullptr;
    json::Array rows;
};

CommandProcessor* ShowEpdInfoCp::create(std::uint16_t kind) { return createForCorvane<ShowEpdInfoCp>(kind); }

ArrayList<unsigned short>* ShowEpdInfoCp::getTokenList() { return cpidTokenList(TOKEN_CPID_SHOW_EPD_INFO); }

std::string ShowEpdInfoCp::fwTextOr(int status, const char* fallback)
{
    const std::string text = getfwerrordescription(status);
    return text.empty() ? std::string(fallback) : text;
}

// A nonzero code marks the run as failed but leaves firstFailure alone. Refusals such as an unused
// number call this directly; failed firmware requests go through failedRequest, which also records
// the status.
void ShowEpdInfoCp::statusRow(Run& run, const std::string& operation, int code, const std::string& message)
{
    json::Object row;
    crtDtldStatusForLdOp(run.number, operation, code, message, row, run.vdSelection, run.epd);
    detailedStatus->Insert(json::UnknownElement(row));
    if (code != 0) {
        run.failed = true;
        run.description.clear();
    }
}

int ShowEpdInfoCp::readSelection(Run& run, CpController* controller)
{
    std::uint8_t count = 0;
    const int status = run.manager->getVdCount(&count);
    if (status != 0) {
        handleOuput(status, fwTextOr(status, "Show Operation failed"));
        return -1;
    }
    run.vdCount = count;
    // A nonzero answer is handed on unchanged, because process tells kNothingConfigured, which
    // ends as 0, from other values, which end as -1.
    if (const int list = validateVDorEPDList(controller, *run.options, "Start", &run.vdSelection, &run.all); list != 0)
        return list;
    run.entries = static_cast<std::uint32_t>(run.options->getTokenCount(TOKEN_OBJ_EPD));
    debugPrint(4, "ShowEpdInfoCp::process userldCount=%d allLDorEPD=%d", static_cast<int>(run.entries),
               run.all ? 1 : 0);
    // With all, the typed entries no longer count: showEntry then uses its index as a position in
    // the drive list, not as an option number.
    if (run.all)
        run.entries = run.vdCount;
    if (run.manager->getVdList(&run.vds) != 0 || run.vds == nullptr) {
        handleOuput(-1, "Show " + run.word + " Operation failed");
        return -1;
    }
    run.manager->sortVdList(run.vds);
    return 0;
}

void ShowEpdInfoCp::failedRequest(Run& run, const std::string& operation, int status, const std::string& message)
{
    statusRow(run, operation, status, message);
    noteFirstFailure(run.firstFailure, status);
}

// Returns false only when the capability query itself fails, which ends the whole command. A
// controller without unmap, or a failed read of either setting, costs this entry a failed row and
// the loop goes on.
bool ShowEpdInfoCp::showUnmap(Run& run, VirtualDisk* vd, int& code)
{
    bool supported = false;
    const int capability = run.adapter->isUnmapVDSupported(&supported);
    if (capability != 0) {
        code = capability;
        return false;
    }
    if (!supported) {
        statusRow(run, "Show", -1, "SCSI Unmap not supported.");
        return true;
    }
    std::uint8_t controllerUnmap = 0;
    int status = run.adapter->getScsiUnmap(&controllerUnmap);
    if (status != 0) {
        failedRequest(run, "Show", status, fwTextOr(status, "Failed to get controller Unmap Configuration."));
        return true;
    }
    std::uint8_t driveUnmap = 0;
    status = vd->getScsiUnmapConfig(&driveUnmap);
    if (status != 0) {
        failedRequest(run, "Show", status, fwTextOr(status, "Failed to set SCSI Unmap Information."));
        return true;
    }
    json::Object row;
    // The controller setting outranks the drive's: with the controller at 0 the row says N/A even
    // if the drive reports 1; with the controller on, a drive value of 1 gives Yes and 0 gives No.
    row["JBOD"] = json::TrivialType_T<long>(run.number);
    row["Unmap Enabled"] = json::TrivialType_T<std::string>(
        controllerUnmap == kUnmapOff ? "N/A" : (driveUnmap != 0 ? "Yes" : "No"));
    run.rows.Insert(json::UnknownElement(row));
    statusRow(run, "Show", 0, std::string());
    return true;
}

// getEpdInfo writes the columns into a local row, which joins the table only on success, so a
// failed read adds a status row and no table row.
void ShowEpdInfoCp::showSummary(Run& run, VirtualDisk* vd)
{
    json::Object row;
    const int status = vd->getEpdInfo(&row);
    debugPrint(4, "ShowEpdInfoCp::process getting EPD info data ret=%d", status);
    if (status != 0) {
        failedRequest(run, "show", status,
                      fwTextOr(status, run.epd ? "Failed to get EPD information" : "Failed to get JBOD information"));
        return;
    }
    statusRow(run, "Show", 0, std::string());
    run.rows.Insert(json::UnknownElement(row));
}

bool ShowEpdInfoCp::showEntry(Run& run, std::uint32_t index, int& code)
{
    if (run.all) {
        run.number = targetOf(run.vds->get(static_cast<std::uint16_t>(index)));
    } else {
        KeyValue* option = run.options->getKeyValue(TOKEN_OBJ_EPD, static_cast<int>(index));
        run.number = static_cast<std::uint8_t>(getKeyValueLong(option));
        // A typed number has to be a target id in use. One that is not gets a row with -1, and the
        // entries after it are still shown.
        if (!run.manager->isTargetIdAlreadyUsed(run.number, 0)) {
            char text[40];
            std::snprintf(text, sizeof text, "Invalid %s number", run.word.c_str());
            statusRow(run, "", -1, text);
            return true;
        }
    }
    debugPrint(4, "ShowEpdInfoCp::process processing ldnumber=%d", static_cast<int>(run.number));
    VirtualDisk* vd = nullptr;
    // The list is searched by target id because a position in it is not the drive number: JBOD 5
    // may well be the second element.
    for (std::uint16_t i = 0; i < run.vds->getCount() && vd == nullptr; ++i)
        if (targetOf(run.vds->get(i)) == run.number)
            vd = run.vds->get(i);
    // The number passed the checks above but the list has no such drive; unlike a refused number,
    // this ends the command.
    if (vd == nullptr) {
        code = -1;
        return false;
    }
    run.last = vd;
    // A drive of the wrong kind is passed over. Under all that is expected and leaves the result
    // alone, but for a number the user typed it counts as a failure.
    if (validateIsVDorEPD(vd, run.vdSelection, "", run.all, run.number, run.epd) == -1) {
        if (!run.all)
            run.failed = true;
        return true;
    }
    // The detail form writes straight into responseData and adds nothing to rows, which is why
    // fillResponse returns early for it. It is tested first, so it wins if unmap is given as well.
    if (run.detail) {
        const int status = vd->getJbodDetldInfo(responseData);
        if (status != 0) {
            failedRequest(run, "show", status, fwTextOr(status, "Failed to get Jbod information"));
        }
        return true;
    }
    if (run.unmap)
        return showUnmap(run, vd, code);
    showSummary(run, vd);
    return true;
}

void ShowEpdInfoCp::fillResponse(Run& run)
{
    if (run.detail || run.rows.Empty())
        return;
    if (run.unmap) {
        (*responseData)[run.epd ? "EPD Operation Status" : "JBOD Operation Status"] = json::UnknownElement(run.rows);
        return;
    }
    (*responseData)[run.epd ? "Emulated Physical Drives" : "JBOD List"] = json::UnknownElement(run.rows);
    (*responseData)["Legacy Message"] =
        json::TrivialType_T<std::string>(run.last->getEpdTableLegend(run.epd ? 1 : 0));
}

int ShowEpdInfoCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ShowEpdInfoCp::process");
    Run run;
    run.manager = RaidManager::getInstance(controller->getController());
    if (run.manager == nullptr)
        return handleOuput(-1, "Failed to get Raid Manager instance."), -1;
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr)
        return handleOuput(-1, "Failed communicating with adapter."), -1;
    if (command == nullptr)
        return handleOuput(-1, "Dynamic Cast failed."), -1;
    OptionQuery options(command->getOptionList());
    run.options = &options;
    // EPD is the default: without a JBOD token the command counts as an EPD one, and the texts and
    // response keys follow from that.
    run.epd = options.getTokenCount(TOKEN_OBJ_JBOD) == 0;
    run.word = run.epd ? "EPD" : "JBOD";
    run.detail = options.getTokenCount(TOKEN_ALL) > 0;
    run.unmap = options.getTokenCount(TOKEN_UNMAP) > 0;
    if (const int selection = readSelection(run, controller); selection != 0)
        return selection == kNothingConfigured ? 0 : -1;
    for (std::uint32_t i = 0; i < run.entries; ++i) {
        int code = 0;
        if (!showEntry(run, i, code))
            return firstFailureOr(run.firstFailure, code);
    }
    fillResponse(run);
    // The printed status and the return value can differ. If one typed number is refused and the
    // others succeed, the output carries 1 while the return value stays 0, since no request
    // failed.
    handleOuput(run.failed ? 1 : 0, run.description);
    return run.firstFailure;
}

} // namespace quovarn
