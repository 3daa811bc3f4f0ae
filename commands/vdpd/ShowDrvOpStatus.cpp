/*
 * Shows the progress of drive operations, or the phy, SMART and error counters of drives. process
 * runs start for the checks that need no drive, selects the drives, reads a drive's progress
 * record and then branches to the one view the options ask for. Run carries the state between
 * these steps. Progress rows go to responseArray, while the error-counter rows and the phy legend
 * wait in Run until finishMembers writes them after the loop. A failed drive is noted and the loop
 * goes on, except for an unexpected SAS page, which ends the command.
 */
#include "commands/vdpd/ShowDrvOpStatus.h"

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrLdOps.h"
#include "cvfdata/records/KrPdOps.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 18;
// Progress runs from 0 to 65535, and the top value marks a finished operation.
constexpr std::uint16_t kComplete = 0xFFFF;
constexpr std::uint32_t kOpErrorStats = 0x02020200;
constexpr std::uint8_t kStatsBySlot = 2;
constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;
// Size of the SMART buffer and the limit that both phy page walks keep to.
constexpr std::size_t kPageBytes = 512;
// The first byte a SAS phy page must have; walkSasPorts reads no further without it.
constexpr std::uint8_t kPortPageCode = 0x18;

// The sub-commands in the order they are recognised, with their operation
// names and the bit of their operation in the progress record.
struct Form {
    // One row per sub-command. The bit is the position in both the active and the paused masks of
    // the drive's progress record; -1 keeps the row out of progressView.
    int token;
    const char* name;
    int bit; // -1: no progress
};
// The order matters when several options are given: the first match names the operation and also
// decides which progress is shown.
constexpr Form kForms[] = {
    {parser::TOKEN_REBUILD, "Show Drive Rebuild Status", 0},
    {parser::TOKEN_COPYBACK, "Show Drive Copyback Status", 3},
    {parser::TOKEN_INITIALIZATION, "Show Drive Initialization Status", 2},
    {parser::TOKEN_ERASE, "Show Drive Erase Status", 4},
    {parser::TOKEN_SANITIZE, "Show Drive Sanitize Status", 6},
    {parser::TOKEN_PATROLREAD, "Show Drive Patrolread Status", 1},
    {parser::TOKEN_PHY_ERROR_COUNTERS, "Show Phy Error Counters", -1},
    {parser::TOKEN_SMART, "Show Drive Smart Information", -1},
    {parser::TOKEN_ERRORCOUNTERS, "Show Drive/Cable Error Counters", -1},
};
// Must equal the bit in the sanitize row above: the progress view uses it to leave sanitize out of
// the pause test and the time estimate.
constexpr int kSanitizeBit = 6;

// Most significant byte first: the bytes 0x01 0x02 give 258.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p)
{
    // Widened before the shift, because a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Keyed by the low 12 bits of a counter's identifier, without its length and vendor bits.
const struct {
    std::uint16_t id;
    const char* name;
} kSataCounterNames[] = {
    {0x002, "Response for data FIS"},
    {0x003, "Response for device-to-host data FIS"},
    {0x004, "Response for host-to-device data FIS"},
    {0x005, "Response for non-data FIS"},
    {0x006, "Response for device-to-host non-data FIS"},
    {0x007, "Response for host-to-device non-data FIS"},
    {0x008, "Device-to-host non-data FIS retries"},
    {0x009, "Transition from drive PHYRDY to drive PHYRDYn"},
    {0x00A, "Signature device-to-host register FISes due to COMRESET"},
    {0x00B, "CRC errors within host-to-device FIS"},
    {0x00D, "Non CRC errors within host-to-device FIS"},
    {0x00F, "Response for host-to-device data FIS, CRC"},
    {0x010, "Response for host-to-device data FIS, non-CRC"},
    {0x012, "Response for host-to-device non-data FIS, CRC"},
    {0x013, "Response for host-to-device non-data FIS, non-CRC"},
    {0xC00, "PM: host-to-device non-data FIS, R_ERR(p) due to collision"},
    {0xC01, "PM: signature register - device-to-host FISes"},
    {0xC02, "PM: corrupts CRC propagation of device-to-host FISes"},
};

// Null for an unlisted id, which sends the counter to the Details rows instead of a named member.
const char* sataCounterName(std::uint16_t id)
{
    for (const auto& entry : kSataCounterNames)
        if (entry.id == id)
            return entry.name;
    return nullptr;
}

std::string text(const char* format, long value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

// The state of one command. The drive's name, row and progress are reset on each turn of the loop,
// while code, legend and counterRows build up over all drives.
struct ShowDrvOpStatus::Run {
    const OptionQuery* query = nullptr;
    CmdObject* command = nullptr;
    Adapter* adapter = nullptr;
    std::uint8_t code = 0;
    bool pointInTime = false;
    // Set once a SAS drive has produced phy rows, the only case in which the legend is printed.
    bool legend = false;
    bool ended = false; // the document was printed and the command ends
    // The command's result when phyCounters returns false.
    int endResult = 0;
    // Shared by the empty slots and the drives, so both end up in one Error Counters table.
    json::Array counterRows;
    // The drive at hand.
    PhysicalDevice* pd = nullptr;
    std::string name;
    bool epd = false;
    KrPdProgress progress{};
    json::Object row;

    // Reads through query, which process therefore sets before it calls start.
    bool has(int token) const { return vdpd::has(*query, token); }
};

CommandProcessor* ShowDrvOpStatus::create(std::uint16_t kind) { return createForCorvane<ShowDrvOpStatus>(kind); }

ArrayList<unsigned short>* ShowDrvOpStatus::getTokenList() { return cpidTokenList(kCpid); }

int ShowDrvOpStatus::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ShowDrvOpStatus::process");
    if (command == nullptr)
        return handleOuput(-1, "");
    OptionQuery query(command->getOptionList());
    Run run;
    run.query = &query;
    run.command = command;
    if (int early = start(run, controller, command); early != 1)
        return early;

    ArrayList<PhysicalDevice*> drives(4);
    ArrayList<EnclSlotId*> emptySlots(4);
    const int found = extractDriveList(controller, command, &drives, &emptySlots);
    // Rows the selection wrote for parts that name nothing fail the command.
    if (!detailedStatus->Empty())
        run.code = 255;
    if (found != 0) {
        // -1 alone stands for drives not found (in error-counter commands,
        // slots to show); another code is a failed enclosure read, printed.
        if (!run.has(parser::TOKEN_ERRORCOUNTERS) || found != -1) {
            handleOuput(-1, "No drive found!");
            return static_cast<std::uint8_t>(found);
        }
        emptySlotCounters(run, emptySlots);
    }
    // The slot objects are released only now, since emptySlotCounters reads their enclosure and
    // slot.
    for (std::uint16_t i = 0; i < emptySlots.getCount(); ++i)
        delete emptySlots.get(i);

    // The first match in table order gives the name, and the break keeps a later option from
    // replacing it.
    for (const Form& form : kForms)
        if (run.has(form.token)) {
            *operationNameText = form.name;
            break;
        }
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        run.pd = drives.get(i);
        bool epd = false;
        // A drive whose query fails is treated as not EPD and so takes the ordinary progress path.
        run.epd = run.pd->isPdEpd(&epd) == 0 && epd;
        run.name = vdpd::driveName(getCurrentCtrlNumber(), run.pd);
        // The row object is shared by all drives, so the previous drive's fields must go before
        // this one's id is set.
        run.row.Clear();
        run.row["Drive-ID"] = json::TrivialType_T<std::string>(run.name);
        run.progress = KrPdProgress{};
        // Read for all sub-commands, including the counter views, so a drive that cannot give its
        // progress record gets only a failure row.
        if (int status = run.pd->getProgress(reinterpret_cast<std::uint8_t*>(&run.progress)); status != 0) {
            noteFirstFailure(run.code, status);
            char message[256] = {};
            getFWErrorMsg(status, message);
            crtDtldStatusForPd(run.name, message, status);
            continue;
        }
        if (run.has(parser::TOKEN_PHY_ERROR_COUNTERS)) {
            // False means the document has been printed, so neither finishMembers nor the final
            // handleOuput may run.
            if (!phyCounters(run))
                return run.endResult;
        } else if (run.has(parser::TOKEN_ERRORCOUNTERS)) {
            errorCounters(run);
        } else if (run.has(parser::TOKEN_SMART)) {
            smartData(run);
        } else {
            progressView(run);
        }
    }
    // Has to follow the loop, since the rows and the legend flag are complete only then.
    finishMembers(run);
    return handleOuput(run.code, "");
}

// The checks before the drives: 1 to go on, else the run's result.
int ShowDrvOpStatus::start(Run& run, CpController* controller, CmdObject* command)
{
    (void)command;
    // Set here for the whole command, ahead of the adapter lookup that depends on it.
    currentRaidManager = RaidManager::getInstance(controller->getController());
    if (currentRaidManager == nullptr)
        return handleOuput(-1, "Memory Allocation Failed");
    if (currentRaidManager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr) {
        handleOuput(-1, "Failed to communicate with the Controller");
        return -1;
    }
    // Asked once per command, before any drive is selected. Either kind of support is enough, and
    // a query that leaves its 0 in place counts as no support.
    if (run.has(parser::TOKEN_SANITIZE)) {
        std::uint32_t basic = 0, extended = 0;
        run.adapter->isSanitizeSupported(&basic);
        run.adapter->isSanitizeExtSupported(&extended);
        if (basic == 0 && extended == 0) {
            handleOuput(-1, "Sanitize is not supported on this controller.");
            return -1;
        }
    }
    // Decides later whether a drive's time value can be turned into an estimate.
    run.pointInTime = run.adapter->isPointInTimeProgressSupported() != 0;
    return 1;
}

// The slot counters of addressed slots that hold no drive, read straight
// from the controller's per-slot statistics; their rows come first.
void ShowDrvOpStatus::emptySlotCounters(Run& run, ArrayList<EnclSlotId*>& slots)
{
    *operationNameText = "Show Drive/Cable Error Counters";
    for (std::uint16_t i = 0; i < slots.getCount(); ++i) {
        const std::uint16_t enclosure = slots.get(i)->getEnclId();
        const std::uint8_t slot = slots.get(i)->getSlot();
        const std::string name = vdpd::driveName(getCurrentCtrlNumber(), enclosure, slot);
        std::uint32_t count = 0;
        const int status = slotCounter(enclosure, slot, &count);
        if (status != 0) {
            // A slot that cannot be read gets a failure row but no counter row, and the remaining
            // slots are still tried.
            noteFirstFailure(run.code, status);
            char message[256] = {};
            getFWErrorMsg(status, message);
            crtDtldStatusForPd(name, message, status);
            continue;
        }
        json::Object row;
        row["Drive"] = json::TrivialType_T<std::string>(name);
        // No drive sits in the slot, so only the slot side has a number.
        row["Error counter for Drive"] = json::TrivialType_T<std::string>("-");
        row["Error counter for Slot"] = json::TrivialType_T<long>(count);
        run.counterRows.Insert(json::UnknownElement(row));
        crtDtldStatusForPd(name, "-", 0);
    }
}

// Asks for the error statistics by slot and picks this slot's counter from the reply. The count is
// written only on success, so a caller's initial 0 survives a failure.
int ShowDrvOpStatus::slotCounter(std::uint16_t enclosure, std::uint8_t slot, std::uint32_t* count)
{
    KrPdErrorStats stats{};
    Mailbox mbox;
    // The mailbox holds the kind of statistics in byte 1, the slot at offset 2 and the enclosure
    // at offset 4.
    mbox.b[1] = kStatsBySlot;
    mbox.u16(2, slot);
    mbox.u16(4, enclosure);
    const int status = sendDcmd(currentCpController->getController(), kOpErrorStats, mbox, &stats, sizeof stats);
    // The statistics hold 256 counters and the slot is an 8-bit number, so the index stays in
    // range.
    if (status == 0)
        *count = stats.counter[slot];
    return status;
}

void ShowDrvOpStatus::progressView(Run& run)
{
    // Written first because the progress record has already been read; what follows only puts it
    // in words.
    crtDtldStatusForPd(run.name, "-", 0);
    // For an EPD drive these two operations are looked up on its virtual disk, not in the drive's
    // own record.
    if (run.epd && (run.has(parser::TOKEN_INITIALIZATION) || run.has(parser::TOKEN_ERASE))) {
        epdView(run);
        return;
    }
    const KrPdProgress& p = run.progress;
    bool idle = false, paused = false;
    const Form* form = nullptr;
    for (const Form& f : kForms) {
        if (f.bit < 0 || !run.has(f.token))
            continue;
        // The first requested operation is the one whose numbers are shown; the loop goes on only
        // to find out whether any other one is idle.
        if (form == nullptr)
            form = &f;
        const bool active = ((p.active >> f.bit) & 1u) != 0;
        // The pause bit is not looked at for sanitize, which here is either active or idle.
        const bool held = f.bit != kSanitizeBit && ((p.paused >> f.bit) & 1u) != 0;
        // One idle operation among those requested is enough. With copyback alone, active 0 and
        // paused 0x08, bit 3 is held, so idle stays false and the row says Paused.
        idle = idle || (!active && !held);
    }
    // No progress operation was asked for, so the drive gets its status row but no progress row.
    if (form == nullptr)
        return;
    paused = form->bit != kSanitizeBit && ((p.paused >> form->bit) & 1u) != 0;
    // Idle is tested before paused in the status text, so it wins when both are true.
    if (idle || paused) {
        run.row["Progress%"] = json::TrivialType_T<std::string>("-");
        run.row["Status"] = json::TrivialType_T<std::string>(idle ? "Not in progress" : "Paused");
        run.row["Estimated Time Left"] = json::TrivialType_T<std::string>("-");
    } else {
        // Rebuild and copyback share one progress pair and patrol read has its own;
        // initialization, erase and sanitize are read from the clear pair.
        const KrPdOpProgress& pair = (form->token == parser::TOKEN_REBUILD || form->token == parser::TOKEN_COPYBACK)
                                         ? p.rebuild
                                         : (form->token == parser::TOKEN_PATROLREAD ? p.patrolRead : p.clear);
        // Whole percent, rounded down: 32768 gives 50, and 65534 still gives 99, so 100 appears
        // only for a completed operation.
        run.row["Progress%"] = json::TrivialType_T<long>(pair.progress * 100L / 65535L);
        std::string left = "-";
        const char* state = "In progress";
        // A completed operation keeps the dash as its time. Otherwise an estimate is made only for
        // operations other than sanitize and only if the controller supports point-in-time
        // progress.
        if (pair.progress == kComplete)
            state = "Completed";
        else if (form->bit != kSanitizeBit && run.pointInTime)
            left = driveTimeLeft(pair.progress, pair.timeValue);
        run.row["Status"] = json::TrivialType_T<std::string>(state);
        run.row["Estimated Time Left"] = json::TrivialType_T<std::string>(left);
    }
    responseArray->Insert(json::UnknownElement(run.row));
}

// Shows the initialization or erase of an EPD drive from the progress record of its virtual disk.
// The status row for a good drive was written by progressView, so this method adds one only on
// failure.
void ShowDrvOpStatus::epdView(Run& run)
{
    VirtualDisk* vd = nullptr;
    int status = run.pd->getPdVdConfig(&vd);
    // A successful call without a virtual disk is made a failure, because the record is read
    // through that pointer.
    if (status == 0 && vd == nullptr)
        status = -1;
    if (status != 0) {
        crtDtldStatusForPd(run.name, "failed reading drive config info ", status);
        noteFirstFailure(run.code, status);
        return;
    }
    KrLdProgress record{};
    status = vd->getProgress(reinterpret_cast<std::uint8_t*>(&record));
    if (status != 0) {
        char message[256] = {};
        getFWErrorMsg(status, message);
        crtDtldStatusForPd(run.name, message, status);
        noteFirstFailure(run.code, status);
        return;
    }
    const bool erase = run.has(parser::TOKEN_ERASE);
    // Erase is bit 4 and initialization bit 2 of the virtual disk's active mask.
    const bool active = ((record.active >> (erase ? 4 : 2)) & 1u) != 0;
    // The pair has to match the bit tested above: erase takes its progress from cc, initialization
    // from fgi.
    const KrLdOpProgress& pair = erase ? record.cc : record.fgi;
    if (!active) {
        run.row["Progress%"] = json::TrivialType_T<std::string>("-");
        run.row["Status"] = json::TrivialType_T<std::string>("Not in progress");
        run.row["Estimated Time Left"] = json::TrivialType_T<std::string>("-");
    } else {
        run.row["Progress%"] = json::TrivialType_T<long>(pair.progress * 100L / 65535L);
        // The size must match the 128 bytes formatEstimatedTimeLeft may write; the dash stays when
        // the operation is complete.
        char left[128] = "-";
        if (pair.progress != kComplete)
            formatEstimatedTimeLeft(pair.progress, pair.elapsedSeconds, left, run.pointInTime);
        run.row["Status"] = json::TrivialType_T<std::string>(pair.progress == kComplete ? "Completed" : "In progress");
        run.row["Estimated Time Left"] = json::TrivialType_T<std::string>(left);
    }
    responseArray->Insert(json::UnknownElement(run.row));
}

// The caller must provide at least 128 bytes at out; a longer text is cut and still ends in a
// null.
void ShowDrvOpStatus::formatEstimatedTimeLeft(std::uint16_t progress, std::uint16_t timeValue, char* out,
                                              bool pointInTime)
{
    std::snprintf(out, 128, "%s", vdpd::estimatedTimeLeft(progress, timeValue, pointInTime).c_str());
}

std::string ShowDrvOpStatus::driveTimeLeft(std::uint16_t progress, std::uint16_t timeValue)
{
    // Passes true outright, since progressView calls this only when point-in-time progress is
    // supported.
    return vdpd::estimatedTimeLeft(progress, timeValue, true);
}

// Adds one row with the drive's and its slot's counter. The counter row is kept only if the read
// succeeded, while the status row is written either way.
void ShowDrvOpStatus::errorCounters(Run& run)
{
    std::uint16_t deviceId = 0;
    run.pd->getDeviceId(&deviceId);
    std::uint32_t byDrive = 0, bySlot = 0;
    int status = 0;
    json::Object row;
    row["Drive"] = json::TrivialType_T<std::string>(run.name);
    // A device id inside the statistics gets both counters from one call; 255 is the last such id.
    if (deviceId < kErrorStatsCounters) {
        status = run.pd->getCableDriveErrorCounters(&byDrive, &bySlot);
        row["Error counter for Drive"] = json::TrivialType_T<long>(byDrive);
    } else {
        // The statistics hold 256 drive counters: a higher device id has
        // none, but its slot still has one.
        std::uint16_t enclosure = 0xFFFF;
        std::uint8_t slot = 0;
        run.pd->getEnclDeviceId(&enclosure);
        run.pd->getSlotNumber(&slot);
        // The slot counter is asked for by enclosure and slot, so the high device id plays no part
        // in it.
        status = slotCounter(enclosure, slot, &bySlot);
        row["Error counter for Drive"] = json::TrivialType_T<std::string>("-");
    }
    if (status == 0) {
        row["Error counter for Slot"] = json::TrivialType_T<long>(bySlot);
        run.counterRows.Insert(json::UnknownElement(row));
    } else {
        noteFirstFailure(run.code, status);
    }
    crtDtldStatusForPd(run.name, "-", status);
}

// Reads a drive's phy page and reads it as the drive's interface requires. The result says whether
// the command may go on, not whether this drive succeeded: an unsupported interface or a failed
// read returns true.
bool ShowDrvOpStatus::phyCounters(Run& run)
{
    // Starts at 0, which is neither SAS nor SATA, so a failed interface query ends as unsupported.
    std::uint8_t intf = 0;
    run.pd->getDeviceInterface(&intf);
    if (intf != kInterfaceSas && intf != kInterfaceSata) {
        crtDtldStatusForPd(run.name, "phy error counters is not supported for the device", -1);
        noteFirstFailure(run.code, 255);
        return true;
    }
    std::uint8_t* raw = nullptr;
    const int status = run.pd->getDrvErrCounters(&raw);
    // Takes over the array before the status is looked at, so it is freed on all paths, including
    // a failed read that still returned a buffer.
    std::unique_ptr<std::uint8_t[]> page(raw);
    if (status != 0) {
        crtDtldStatusForPd(run.name, "failed reading drive phy error counters", status);
        noteFirstFailure(run.code, 255);
        return true;
    }
    if (page == nullptr) {
        crtDtldStatusForPd(run.name, "ResRepPhy is NULL", -1);
        noteFirstFailure(run.code, 255);
        return true;
    }
    if (intf == kInterfaceSata) {
        json::Object counters;
        walkSataCounters(page.get(), counters);
        (*responseData)[run.name] = counters;
        return true;
    }
    json::Array rows;
    // False means the page does not start with the expected code. That ends the whole command,
    // without the drives still to come.
    if (!walkSasPorts(page.get(), run.row, rows)) {
        run.endResult = handleOuput(-1, "Could not find Protocol Specific Code");
        return false;
    }
    // A page without usable phy entries adds no member and does not ask for the legend.
    if (!rows.Empty()) {
        (*responseData)[run.name] = rows;
        run.legend = true;
    }
    return true;
}

// Splits a SATA counter page into named members for the ids in the table and Details rows for the
// rest.
void ShowDrvOpStatus::walkSataCounters(const std::uint8_t* page, json::Object& counters)
{
    json::Array details;
    // The first four bytes are skipped; the counters begin after them.
    std::size_t pos = 4;
    // Each counter is its 16-bit identifier and a value of up to 14 bytes;
    // one that would cross the end of the page ends the walk.
    while (pos + 2 <= kPageBytes) {
        // Least significant byte first, unlike the SAS page. An identifier of 0 ends the list.
        const std::uint16_t identifier = static_cast<std::uint16_t>(page[pos] | (page[pos + 1] << 8));
        if (identifier == 0)
            break;
        // Bits 12 to 14 give the length in 16-bit words. Identifier 0x2009 means 2 words, so 4
        // bytes of value, and the id 0x009.
        const std::size_t length = ((identifier >> 12) & 0x7u) * 2;
        const bool vendor = (identifier & 0x8000u) != 0;
        const std::uint16_t id = identifier & 0x0FFFu;
        if (pos + 2 + length > kPageBytes)
            break;
        std::uint64_t value = 0;
        // Only the low 8 bytes fit the 64-bit value; a longer counter is cut there, but its full
        // length still counts for the next position.
        for (std::size_t i = 0; i < length && i < 8; ++i)
            value |= static_cast<std::uint64_t>(page[pos + 2 + i]) << (8 * i);
        const char* name = sataCounterName(id);
        // The vendor bit is tested too, because a vendor counter may share its low 12 bits with a
        // listed id and must not take that name.
        if (!vendor && name != nullptr) {
            counters[name] = json::TrivialType_T<std::string>(text("%ld", static_cast<long>(value)));
        } else if (id != 1) {
            json::Object row;
            row["ID"] = json::TrivialType_T<std::string>(text("0x%x", id));
            row["Vendor"] = json::TrivialType_T<long>(vendor ? 1 : 0);
            row["Data Length"] = json::TrivialType_T<long>(static_cast<long>(length));
            row["Value"] = json::TrivialType_T<std::string>(text("%4ld", static_cast<long>(value)));
            details.Insert(json::UnknownElement(row));
        }
        // Steps over the identifier and the value: from position 4, a counter of 4 bytes leads to
        // position 10.
        pos += length + 2;
    }
    if (!details.Empty())
        counters["Details"] = details;
}

// Turns a SAS port page into one row per phy. The page holds port parameters, and a parameter
// holds its phy descriptors, so two nested walks follow the lengths found in the data. False means
// only a wrong page code; a walk cut short still returns true with the rows found so far.
bool ShowDrvOpStatus::walkSasPorts(const std::uint8_t* page, json::Object& row, json::Array& rows)
{
    if (page[0] != kPortPageCode)
        return false;
    // The length in bytes 2 and 3 counts what follows the 4-byte header, which is where pos
    // starts.
    std::size_t remaining = be16(page + 2);
    std::size_t pos = 4;
    // Every length is checked against what is left of the page and of the
    // buffer: a length that would cross either ends the walk.
    while (remaining != 0 && pos + 8 <= kPageBytes) {
        // The length byte does not count the parameter's own first 4 bytes. With these added the
        // size is at least 4, so the walk moves forward on each turn and must end.
        const std::size_t paramSize = static_cast<std::size_t>(page[pos + 3]) + 4;
        if (paramSize > remaining || pos + paramSize > kPageBytes)
            break;
        row["PortNum"] = json::TrivialType_T<long>(be16(page + pos));
        const std::size_t paramEnd = pos + paramSize;
        // Descriptors start 8 bytes into the parameter, and byte 7 says how many are claimed.
        std::size_t d = pos + 8;
        for (unsigned n = 0; n < page[pos + 7]; ++n) {
            // The descriptor's own length is in its byte 3, so four bytes must be inside the
            // parameter before it is read.
            if (d + 4 > paramEnd)
                break;
            const std::size_t descSize = static_cast<std::size_t>(page[d + 3]) + 4;
            // The last counter read below takes bytes 44 to 47, so a shorter descriptor cannot
            // supply it.
            if (d + descSize > paramEnd || descSize < 48)
                break;
            row["PhyNo"] = json::TrivialType_T<long>(page[d + 1]);
            row["InvalDwdCnt"] = json::TrivialType_T<long>(be32(page + d + 32));
            row["RungDispartyErrCnt"] = json::TrivialType_T<long>(be32(page + d + 36));
            row["LosOfDwrdSynCnt"] = json::TrivialType_T<long>(be32(page + d + 40));
            row["PhyResetPrbCnt"] = json::TrivialType_T<long>(be32(page + d + 44));
            // The same row object is used for the next phy: the drive id and port number stay, and
            // the phy fields are overwritten.
            rows.Insert(json::UnknownElement(row));
            d += descSize;
        }
        remaining -= paramSize;
        // Continues from the parameter's stated end, so descriptors the inner loop gave up on do
        // not shift the next port.
        pos = paramEnd;
    }
    return true;
}

std::string ShowDrvOpStatus::phyLegend()
{
    return "PhyNO-Phy Number |InvalDwdCnt-Invalid Dword count\n"
           "RungDispartyErrCnt-Running Disparity error count \n"
           "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n";
}

// Adds the drive's SMART data as hex text, undecoded.
void ShowDrvOpStatus::smartData(Run& run)
{
    std::uint8_t intf = 0;
    run.pd->getDeviceInterface(&intf);
    // Zeroed, so bytes the read does not fill come out as 00 in the dump, which covers the whole
    // buffer.
    std::uint8_t data[kPageBytes] = {};
    const std::string member = "Smart Data Info " + run.name;
    const int status = run.pd->PdSmartInfo(data, sizeof data, intf);
    std::string message;
    if (status == 0) {
        std::string hex;
        // Two digits and a space per byte, 1536 characters for 512 bytes; byte has a fourth place
        // for the null.
        hex.reserve(sizeof data * 3);
        char byte[4];
        for (std::uint8_t b : data) {
            std::snprintf(byte, sizeof byte, "%02x ", b);
            hex += byte;
        }
        (*responseData)[member] = json::TrivialType_T<std::string>(hex, 1);
    } else {
        noteFirstFailure(run.code, status);
        message = getfwerrordescription(status);
    }
    *operationNameText = "Show Drive Smart Info";
    // The message is empty on success and holds the firmware's description on failure.
    crtDtldStatusForPd(run.name, message, status);
}

// Writes what the drive loop gathered but could not place earlier. Called once per command; for
// the progress and SMART views both conditions are false unless empty slots left counter rows.
void ShowDrvOpStatus::finishMembers(Run& run)
{
    if (!run.counterRows.Empty())
        (*responseData)["Error Counters"] = run.counterRows;
    if (run.legend)
        responseData->Insert(
            json::Object::Member(json::Object::kLegacyMessage, json::TrivialType_T<std::string>(phyLegend())));
}

} // namespace quovarn
