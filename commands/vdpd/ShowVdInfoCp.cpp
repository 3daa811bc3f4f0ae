/*
 * Answers the show command for virtual drives, EPDs and JBODs with table rows, detail sections,
 * operation progress, or the automatic BGI and unmap settings. process lets prepare fetch the
 * manager, the adapter and the selection, then walks the selected volumes and hands those of the
 * right kind to showOne, which picks a view by the options given. The views share one Run: status
 * rows go to detailedStatus, while data rows gather in Run::rows until finish moves them into
 * responseData. prepare must run first because the views use the adapter and flags it fills in,
 * and finish last because it needs the gathered rows.
 */
#include "commands/vdpd/ShowVdInfoCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 26;
// Progress is counted in 65535ths, so this value means done; lower values are scaled to a
// percentage in showVdOpProgress.
constexpr std::uint16_t kComplete = 65535;

// Message catalogue entries.
constexpr int kMsgVdCount = 84, kMsgEpdCount = 85;
constexpr int kMsgVdInfo = 86, kMsgEpdInfo = 87, kMsgJbodInfo = 88;
constexpr int kMsgNotAVd = 89;
constexpr int kMsgInvalidVd = 90, kMsgInvalidEpd = 91, kMsgInvalidJbod = 92;

// Operation codes of the progress view.
enum : std::uint8_t { kOpInit = 0, kOpCc = 1, kOpBgi = 2, kOpMigrate = 4, kOpErase = 5 };

std::string message(int id) { return Resource::getInstance()->getMessage(id); }

// The firmware's text for a status, or the fallback when it has none.
std::string statusText(MWCliRootCp& cp, int status, const std::string& fallback)
{
    std::string text = cp.getfwerrordescription(status);
    return text.empty() ? fallback : text;
}

// Decides just the name shown for a migration: "Transformation" or "Migrate".
bool alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }

} // namespace

// State of a single process call. Two outcomes are kept apart: anyFailure picks the code given to
// handleOuput, while firstFailure and lastStatus make up the return value. A selection refused
// before any read sets just anyFailure.
struct ShowVdInfoCp::Run {
    CmdObject* command = nullptr;
    OptionQuery* query = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    bool vdKind = false;
    bool all = false;
    bool showAll = false;
    // Changes wording alone: when false, keys and messages say JBOD instead of EPD. Both kinds are
    // counted and read through TOKEN_OBJ_EPD.
    bool notJbod = true;
    bool anyFailure = false;
    // The status of the last read, and the first that failed: the
    // command's code whatever the virtual drives after it answer.
    int lastStatus = 0;
    int firstFailure = 0;
    bool stopped = false; // the unmap support could not be read
    int stopStatus = 0;
    // finish asks this drive for the table legend after the loop, so the drive objects must still
    // exist then.
    VirtualDisk* lastAdded = nullptr;
    std::uint32_t oem = 0;
    bool pointInTime = false;
    std::uint8_t vdCount = 0;
    // Reused from drive to drive. A view that set a key for some drives but not for others could
    // carry the previous drive's value over.
    json::Object row;
    json::Array rows;
    std::string description;

    // A later success replaces lastStatus but leaves the recorded failure alone: statuses 0, 5, 0
    // end with lastStatus 0 and firstFailure 5.
    void note(int status)
    {
        lastStatus = status;
        noteFirstFailure(firstFailure, status);
    }
    int result() const { return firstFailureOr(firstFailure, lastStatus); }

    // The message of the command's kind: VD, EPD or JBOD.
    int byKind(int vd, int epd, int jbod) const { return vdKind ? vd : (notJbod ? epd : jbod); }
};

CommandProcessor* ShowVdInfoCp::create(std::uint16_t kind) { return createForCorvane<ShowVdInfoCp>(kind); }

ArrayList<unsigned short>* ShowVdInfoCp::getTokenList() { return cpidTokenList(kCpid); }

int ShowVdInfoCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ShowVdInfoCp::process");
    OptionQuery query(command->getOptionList());
    Run run;
    run.command = command;
    run.query = &query;
    // Unlike Run, this member outlives the call. Left true by an earlier command, it would keep
    // finish from adding the general legend.
    vdRowAdded = false;
    if (int early = prepare(run, controller, command); early != 1)
        return early;

    ArrayList<VirtualDisk*>* vds = nullptr;
    if (run.manager->getVdList(&vds) != 0 || vds == nullptr) {
        handleOuput(-1, message(run.vdKind ? kMsgVdCount : kMsgEpdCount));
        return -1;
    }
    // Sorted before the loop, because with "all" the rows come out in list order.
    run.manager->sortVdList(vds);
    const int selections = run.all ? run.vdCount
                                   : query.getTokenCount(run.vdKind ? parser::TOKEN_OBJ_VD : parser::TOKEN_OBJ_EPD);
    for (int i = 0; i < selections; ++i) {
        std::uint16_t number = 0;
        VirtualDisk* vd = nullptr;
        if (run.all) {
            // The count and the list come from separate calls, so the list may be the shorter one;
            // this check keeps the index inside it.
            if (i >= vds->getCount())
                break;
            vd = vds->get(static_cast<std::uint16_t>(i));
            auto* id = dynamic_cast<VdId*>(vd->getId());
            number = id != nullptr ? id->getTargetId() : 0;
        } else {
            // selectionNumber has already added the failed row, so the loop just moves on.
            if (selectionNumber(run, i, &number) != 0)
                continue;
            // A target id is not a list position: target 5 may sit at index 2, so the list is
            // searched until the first match.
            for (std::uint16_t v = 0; v < vds->getCount() && vd == nullptr; ++v) {
                auto* id = dynamic_cast<VdId*>(vds->get(v)->getId());
                if (id != nullptr && id->getTargetId() == number)
                    vd = vds->get(v);
            }
            if (vd == nullptr)
                continue;
        }
        // With "all", drives of the other kind are passed over silently; a drive the user named
        // gets a failed row instead.
        if (validateIsVDorEPD(vd, run.vdKind, run.description, run.all, number, run.notJbod) != 0) {
            if (!run.all) {
                addRow(run, number, -1, message(run.byKind(kMsgInvalidVd, kMsgInvalidEpd, kMsgInvalidJbod)));
                run.anyFailure = true;
            }
            continue;
        }
        showOne(run, vd, number);
        // The question that failed concerns the adapter, not this drive, so the remaining drives
        // are not tried.
        if (run.stopped)
            return firstFailureOr(run.firstFailure, run.stopStatus);
    }
    finish(run);
    return run.result();
}

// Steps before the selections: manager, VD count, adapter, the kind
// check. 1 to go on; otherwise the run's result.
int ShowVdInfoCp::prepare(Run& run, CpController* controller, CmdObject* command)
{
    run.showAll = vdpd::has(*run.query, parser::TOKEN_ALL);
    run.notJbod = !vdpd::has(*run.query, parser::TOKEN_OBJ_JBOD);
    (void)command;
    run.manager = RaidManager::getInstance(controller->getController());
    if (run.manager == nullptr) {
        handleOuput(-1, "Memory allocation failed");
        return -1;
    }
    if (int status = run.manager->getVdCount(&run.vdCount); status != 0) {
        handleOuput(-1, statusText(*this, status, "Failed to get information"));
        return -1;
    }
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr) {
        handleOuput(-1, "Failed to Communicate with the Controller");
        return -1;
    }
    run.adapter->getOem(&run.oem);
    // A property of the adapter, so it is read once per run and passed on to the time estimates.
    run.pointInTime = run.adapter->isPointInTimeProgressSupported() != 0;
    // Fills in vdKind and all, on which the selection loop and byKind depend. Nothing configured
    // ends the command with 0, any other refusal with -1.
    if (const int list = validateVDorEPDList(controller, *run.query, "Show", &run.vdKind, &run.all); list != 0)
        return list == kNothingConfigured ? 0 : -1;
    return 1;
}

// The number of a named selection; a number not in use gets its row.
int ShowVdInfoCp::selectionNumber(Run& run, int i, std::uint16_t* number)
{
    *number = static_cast<std::uint16_t>(
        vdpd::value(*run.query, run.vdKind ? parser::TOKEN_OBJ_VD : parser::TOKEN_OBJ_EPD, i));
    // Just an answer of 1 counts as in use; any other value leads to the failed row.
    if (run.manager->isTargetIdAlreadyUsed(static_cast<std::uint8_t>(*number), 0) == 1)
        return 0;
    addRow(run, *number, -1, message(run.byKind(kMsgInvalidVd, kMsgInvalidEpd, kMsgInvalidJbod)));
    run.anyFailure = true;
    return -1;
}

// Returns 0 when the volume matches the wanted kind. With vdKind true, an EPD volume gives true ==
// true and so -1, an ordinary one true == false and so 0; with vdKind false the results swap.
int ShowVdInfoCp::validateIsVDorEPD(VirtualDisk* vd, bool vdKind, std::string& description, bool all,
                                    std::uint16_t number, bool notJbod)
{
    (void)description;
    (void)all;
    (void)number;
    (void)notJbod;
    const bool epd = vd->isVolumeEPD() != 0;
    return vdKind == epd ? -1 : 0;
}

// The options are tested in a fixed order and the first match decides, so a drive gets one view.
// The table is the fallback when none of them is given.
void ShowVdInfoCp::showOne(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    const OptionQuery& q = *run.query;
    if (vdpd::has(q, parser::TOKEN_INIT) || vdpd::has(q, parser::TOKEN_ERASE) || vdpd::has(q, parser::TOKEN_CC) ||
        vdpd::has(q, parser::TOKEN_BGI) || vdpd::has(q, parser::TOKEN_MIGRATE)) {
        progressRow(run, vd, number);
    } else if (vdpd::has(q, parser::TOKEN_AUTOBGI)) {
        autoBgiRow(run, vd, number);
    } else if (vdpd::has(q, parser::TOKEN_UNMAP)) {
        // Non-zero comes from the support question alone; failed reads of the settings return 0
        // and let the next drive be tried.
        if (int status = unmapRow(run, vd, number); status != 0) {
            run.stopped = true;
            run.stopStatus = status;
        }
    } else if (run.showAll) {
        detailSections(run, vd, number);
    } else if (vd->isVolumeEPD() != 0) {
        if (!run.all) {
            addRow(run, number, -1, message(run.byKind(kMsgNotAVd, kMsgInvalidEpd, kMsgInvalidJbod)));
            run.anyFailure = true;
        }
    } else {
        tableRow(run, vd, number);
    }
}

void ShowVdInfoCp::progressRow(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    // Zeroed first, so whatever the read leaves untouched counts as not active. getProgress is
    // given an address without a size, so the record must be large enough for what it writes.
    KrLdProgress record{};
    const int status = vd->getProgress(reinterpret_cast<std::uint8_t*>(&record));
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, "Could not get the progress"));
        run.anyFailure = true;
        return;
    }
    const OptionQuery& q = *run.query;
    // showOne comes here for five options and the four others are tested below, so erase is what
    // remains. If several are given, the order is INIT, CC, BGI, MIGRATE.
    std::uint8_t operation = kOpErase;
    if (vdpd::has(q, parser::TOKEN_INIT))
        operation = kOpInit;
    else if (vdpd::has(q, parser::TOKEN_CC))
        operation = kOpCc;
    else if (vdpd::has(q, parser::TOKEN_BGI))
        operation = kOpBgi;
    else if (vdpd::has(q, parser::TOKEN_MIGRATE))
        operation = kOpMigrate;
    showVdOpProgress(static_cast<std::uint8_t>(number), operation, run.row, run.pointInTime, run.vdKind, record,
                     run.notJbod);
    run.rows.Insert(json::UnknownElement(run.row));
    addRow(run, number, 0, "");
}

void ShowVdInfoCp::autoBgiRow(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    // The flag is negative: 1 is shown as OFF, 0 as ON.
    std::uint8_t noBgi = 0;
    const int status = vd->getNoBgi(&noBgi);
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, "Failed to get AutoBGI Information"));
        run.anyFailure = true;
        return;
    }
    run.row["VD"] = json::TrivialType_T<long>(number);
    run.row["AutoBGI"] = json::TrivialType_T<std::string>(noBgi != 0 ? "OFF" : "ON");
    run.rows.Insert(json::UnknownElement(run.row));
    addRow(run, number, 0, "");
}

// 0, or the status of the support question that ends the run.
int ShowVdInfoCp::unmapRow(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    bool supported = false;
    // Returned without note; process takes it from stopStatus.
    if (int status = run.adapter->isUnmapVDSupported(&supported); status != 0)
        return status;
    // Lack of support is an answer, not a failed read: the drive gets a row with -1, note is not
    // called and the run goes on.
    if (!supported) {
        addRow(run, number, -1, "SCSI Unmap not supported.");
        run.anyFailure = true;
        return 0;
    }
    std::uint8_t ctrlSetting = 0, vdSetting = 0;
    int status = run.adapter->getScsiUnmap(&ctrlSetting);
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, "Failed to get controller Unmap Configuration."));
        run.anyFailure = true;
        return 0;
    }
    status = vd->getScsiUnmapConfig(&vdSetting);
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, "Failed to get VD Unmap Configuration."));
        run.anyFailure = true;
        return 0;
    }
    run.row["VD"] = json::TrivialType_T<long>(number);
    // The controller setting comes first: with it at 0 the drive shows N/A whatever its own
    // setting. With it on, a drive setting of 0 gives No and any other Yes.
    run.row["Unmap Enabled"] =
        json::TrivialType_T<std::string>(ctrlSetting != 0 ? (vdSetting != 0 ? "Yes" : "No") : "N/A");
    run.rows.Insert(json::UnknownElement(run.row));
    addRow(run, number, 0, "");
    return 0;
}

void ShowVdInfoCp::detailSections(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    // The details go straight into responseData, so this view adds nothing to rows and finish
    // skips its row handling for showAll.
    const int status = vd->getVdDetldInfo(responseData);
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, message(kMsgVdInfo)));
        run.anyFailure = true;
        return;
    }
    addRow(run, number, 0, "");
}

void ShowVdInfoCp::tableRow(Run& run, VirtualDisk* vd, std::uint16_t number)
{
    const int status = vd->getVdInfo(&run.row);
    run.note(status);
    if (status != 0) {
        addRow(run, number, status, statusText(*this, status, message(run.byKind(kMsgVdInfo, kMsgEpdInfo, kMsgJbodInfo))));
        run.anyFailure = true;
        return;
    }
    // A successful read that leaves the row empty adds neither a table row nor a status row.
    if (run.row.Empty())
        return;
    addRow(run, number, 0, "");
    run.rows.Insert(json::UnknownElement(run.row));
    run.lastAdded = vd;
    vdRowAdded = true;
}

// Adds a status row, separate from the data rows in run.rows. The views call it on success too,
// with code 0.
void ShowVdInfoCp::addRow(Run& run, std::uint16_t number, int code, const std::string& text)
{
    json::Object row;
    crtDtldStatusForLd(number, code, text, row, run.vdKind, run.notJbod);
    detailedStatus->Insert(json::UnknownElement(row));
    if (code != 0)
        run.description.clear();
}

// Code 0 gives Success, 0 and "-", ignoring the text, which is why callers pass an empty one. Code
// -1 gives Failed, -1 and the text.
void ShowVdInfoCp::crtDtldStatusForLd(std::uint16_t number, int code, const std::string& text, json::Object& row,
                                      bool vdKind, bool notJbod)
{
    row[vdKind ? "VD" : (notJbod ? "EPD" : "JBOD")] = json::TrivialType_T<long>(number);
    row["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failed" : "Success");
    row["ErrCd"] = json::TrivialType_T<long>(code);
    row["ErrMsg"] = json::TrivialType_T<std::string>(code != 0 ? text : std::string("-"));
}

void ShowVdInfoCp::finish(Run& run)
{
    const OptionQuery& q = *run.query;
    const bool textLegend = oemWording && getOutputMode() == 2;
    if (!run.showAll) {
        // These are the options that showOne tests ahead of showAll. A new view added there must
        // be listed here as well, or its rows land under "Virtual Drives".
        const bool operationForm = vdpd::has(q, parser::TOKEN_INIT) || vdpd::has(q, parser::TOKEN_CC) ||
                                   vdpd::has(q, parser::TOKEN_BGI) || vdpd::has(q, parser::TOKEN_AUTOBGI) ||
                                   vdpd::has(q, parser::TOKEN_MIGRATE) || vdpd::has(q, parser::TOKEN_ERASE) ||
                                   vdpd::has(q, parser::TOKEN_UNMAP);
        // When no drive produced data, no section is written and the status rows alone tell the
        // outcome.
        if (!run.rows.Empty()) {
            if (operationForm) {
                (*responseData)[run.vdKind ? "VD Operation Status"
                                           : (run.notJbod ? "EPD Operation Status" : "JBOD Operation Status")] =
                    run.rows;
            } else {
                (*responseData)["Virtual Drives"] = run.rows;
                if (vdRowAdded && run.lastAdded != nullptr)
                    responseData->Insert(json::Object::Member(
                        json::Object::kLegacyMessage,
                        json::TrivialType_T<std::string>(run.lastAdded->getVdTableLegend(run.oem))));
            }
        }
    }
    // Needs vdRowAdded false, while the table legend above needs it true, so at most one of the
    // two is inserted.
    if (!vdRowAdded && textLegend)
        responseData->Insert(
            json::Object::Member(json::Object::kLegacyMessage, json::TrivialType_T<std::string>(getLegend())));
    handleOuput(run.anyFailure ? 1 : 0, run.description);
}

void ShowVdInfoCp::showVdOpProgress(std::uint8_t number, std::uint8_t operation, json::Object& row,
                                    bool pointInTime, bool vdKind, KrLdProgress record, bool notJbod)
{
    row[vdKind ? "VD" : (notJbod ? "EPD" : "JBOD")] = json::TrivialType_T<long>(number);
    struct Form {
        const char* name;
        unsigned runningBit;
        const KrLdOpProgress* values;
        bool pausable;
    };
    // Each case pairs a bit of active and paused with the member holding the progress. For BGI,
    // active 0x02 shifted right by 1 gives 1, so it is running. CC and erase both read cc and are
    // told apart by bits 0 and 4. values points into the by-value record, so it must not outlive
    // this call.
    Form form{};
    switch (operation) {
    case kOpInit: form = {"INIT", 2, &record.fgi, false}; break;
    case kOpCc: form = {"CC", 0, &record.cc, true}; break;
    case kOpBgi: form = {"BGI", 1, &record.bgi, true}; break;
    case kOpMigrate: form = {alternativeWords() ? "Transformation" : "Migrate", 3, &record.recon, true}; break;
    case kOpErase: form = {"ERASE", 4, &record.cc, false}; break;
    default: return;
    }
    row["Operation"] = json::TrivialType_T<std::string>(form.name);
    const bool running = ((record.active >> form.runningBit) & 1u) != 0;
    // For INIT and ERASE a set paused bit is ignored, and they show "Not in progress" when not
    // running.
    const bool paused = form.pausable && ((record.paused >> form.runningBit) & 1u) != 0;
    const std::uint16_t progress = form.values->progress;
    // Tested on the raw value, because the percentage is rounded down: 65534 still gives 99. Full
    // progress with the active bit clear is not reported as completed but falls to the last
    // branch.
    if (running && progress == kComplete) {
        row["Progress%"] = json::TrivialType_T<long>(100);
        row["Status"] = json::TrivialType_T<std::string>("Completed");
        row["Estimated Time Left"] = json::TrivialType_T<std::string>("-");
    } else if (running) {
        char text[128];
        formatEstimatedTimeLeft(progress, form.values->elapsedSeconds, text, form.values->elapsedSeconds,
                                pointInTime);
        // Integer division drops the fraction: 32768 * 100 / 65535 gives 50. The largest product,
        // 6553400, fits a 32-bit long.
        row["Progress%"] = json::TrivialType_T<long>(progress * 100L / 65535L);
        row["Status"] = json::TrivialType_T<std::string>("In progress");
        row["Estimated Time Left"] = json::TrivialType_T<std::string>(text);
    } else {
        // All three branches write the same three keys, so a reused row keeps nothing from the
        // drive before.
        row["Progress%"] = json::TrivialType_T<std::string>("-");
        row["Status"] = json::TrivialType_T<std::string>(paused ? "Paused" : "Not in progress");
        row["Estimated Time Left"] = json::TrivialType_T<std::string>("-");
    }
}

// text must have room for 128 bytes; a longer estimate is cut to 127 characters and still
// terminated.
void ShowVdInfoCp::formatEstimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, char* text,
                                           std::uint16_t timeAgain, bool pointInTime)
{
    (void)timeAgain;
    std::snprintf(text, 128, "%s", vdpd::estimatedTimeLeft(progress, timeValue, pointInTime).c_str());
}

} // namespace quovarn
