/*
 * Runs the hot-spare and consistency-check commands of an HBA with integrated RAID, and holds the
 * checks and answers they share. Both commands follow one path: refuse a controller without
 * volumes, select the objects, read an object's record, then send the caller's request with the
 * sequence number from that record. The caller's change structure supplies the request and the
 * texts, so starting and stopping, or adding and deleting, differ only in that data. One object's
 * failure does not stop the rest.
 */
#include "commands/vdpd/ITVdCommon.h"

#include "cvfdata/records/KrPdInfo.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn::hba {
namespace {

using parser::OptionQuery;

bool firstIs(const OptionQuery& query, int token, int value)
{
    const KeyValue* option = query.getKeyValue(token, 0);
    return option != nullptr && parser::getKeyValueInt(option) == value;
}

// The row message of a consistency-check request the library refused: the
// stop of a check the volume's record says is not running is told as such,
// as the Corvane stop tells it; the code stays the library's.
const char* refusalText(const CheckChange& change, const HX_LD_INFO& info)
{
    // Needs both an idle text and a cleared stop bit in allowedOps. A refused start, whose
    // idleText is null, or the refused stop of a running check falls through to the general text.
    if (change.idleText != nullptr && (info.allowedOps & HX_LD_OP_STOP_CC) == 0)
        return change.idleText;
    return change.failureText;
}

} // namespace

bool namesJbod(CmdObject* command)
{
    const OptionQuery query(command->getOptionList());
    return query.getKeyValue(parser::TOKEN_OBJ_JBOD, 0) != nullptr;
}

int refuseWithoutVirtualDrives(MWCliRootCp& processor, const HbaIdentity& hba, hadrix::KR_CTRL_INFO* record)
{
    auto own = std::make_unique<hadrix::KR_CTRL_INFO>();
    // A caller that wants the record passes its own; otherwise the local one serves and is freed
    // on return.
    hadrix::KR_CTRL_INFO* info = record != nullptr ? record : own.get();
    std::memset(info, 0, sizeof *info);
    // A record that cannot be read says nothing of the controller's
    // volumes: its failure, not a controller without integrated RAID.
    if (const int code = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, info); code != 0) {
        debugPrint(4, "hba::refuseWithoutVirtualDrives getHxCtrlInfo retCode=%d", code);
        return processor.handleOuput(code, kCtrlInfoUnread);
    }
    debugPrint(4, "hba::refuseWithoutVirtualDrives maxVolumes=%d", info->maxVolumes);
    if (info->maxVolumes == 0)
        return processor.handleOuput(-1, kUnsupportedCommandPlain);
    return 0;
}

int readVdInfo(const HbaIdentity& hba, std::uint8_t targetId, HX_LD_INFO& info)
{
    // Zeroed first, so a field the library does not fill reads as 0 and not as a value of the
    // previous volume.
    std::memset(&info, 0, sizeof info);
    const int result = ITUtils::getLdInfo(hba.kind, hba.ctrlId, targetId, &info);
    if (result != 0)
        debugPrint(4, "hba::readVdInfo targetId=%d getLdInfo retCode=%d", targetId, result);
    return result;
}

std::string vdName(std::uint8_t ctrl, unsigned targetId)
{
    // The longest possible name, /c255/v4294967295, has 17 characters, so 32 bytes hold it with
    // its end.
    char text[32];
    std::snprintf(text, sizeof text, "/c%d/v%u", ctrl, targetId);
    return text;
}

int answerVdSelection(MWCliRootCp& processor, int selected)
{
    // The code is passed on without another handleOuput, which would print a second document.
    if (MWCliRootCp::listUnread(selected))
        return selected;
    return processor.handleOuput(0, "No VD is configured!");
}

int answerDriveSelection(MWCliRootCp& processor, int selected)
{
    if (MWCliRootCp::listUnread(selected))
        return selected;
    return processor.handleOuput(0, "No drive found!");
}

int changeHotSpares(MWCliRootCp& processor, const json::Array& detailed, const HotSpareChange& change,
                    CpController* controller, CmdObject* command)
{
    const HbaIdentity hba = identityOf(controller);
    // Asked before the selection, so a controller without volumes is refused whatever drives were
    // named. The refusal has already printed its document.
    if (const int refused = refuseWithoutVirtualDrives(processor, hba); refused != 0)
        return refused;

    ArrayList<unsigned short> ids(4);
    const int selected = processor.slExtractDriveList(controller, command, &ids);
    // A named enclosure that is not there leaves its code; the drives
    // found in the others still change, and its row fails the command.
    if (selected != 0 && ids.getCount() == 0)
        return answerDriveSelection(processor, selected);

    const OptionQuery query(command->getOptionList());
    const bool allSlots = firstIs(query, parser::TOKEN_OBJ_SLOT, parser::TOKEN_OBJ_ALL);
    const bool allEnclosures = firstIs(query, parser::TOKEN_OBJ_ENCLOSURE, parser::TOKEN_OBJ_ALL);
    // Every drive is tried; the first failure is the command's.
    int code = detailed.Empty() ? 0 : -1;

    auto pd = std::make_unique<KrPdInfo>();
    for (std::uint16_t i = 0; i < ids.getCount(); ++i) {
        const std::uint16_t deviceId = ids.get(i);
        std::memset(pd.get(), 0, sizeof *pd);
        // The record supplies the sequence number for the request and the enclosure and slot for
        // the row's name, so it has to be read before either is used.
        const int read = ITUtils::getPdInfo(hba.kind, hba.ctrlId, deviceId, pd.get(), 1);
        if (read != 0) {
            debugPrint(4, "hba::changeHotSpares deviceId=%d getPdInfo retCode=%d", deviceId, read);
            noteFirstFailure(code, read);
            // Without a record there is no sequence number to send, so this drive gets no request.
            continue;
        }
        const int result = change.request(hba.kind, hba.ctrlId, deviceId, pd->seqNum);
        const std::string name = hbaDriveName(hba.ctrlNumber, pd->enclDeviceId, pd->slotNumber);
        if (result != 0) {
            noteFirstFailure(code, result);
            processor.crtDtldStatusForPd(name, change.failureText, result);
        } else {
            processor.crtDtldStatusForPd(name, "-", 0);
        }
    }
    // An empty list gets here only from a selection that returned 0. It is a success if all slots
    // of all enclosures were asked for, else -1.
    if (ids.getCount() == 0)
        return processor.handleOuput(allSlots && allEnclosures ? 0 : -1, "No drive found!");
    // One failure is enough to withhold the success text; the rows then tell which drives did
    // change.
    return processor.handleOuput(code, code == 0 ? change.successText : "");
}

int changeConsistencyChecks(MWCliRootCp& processor, const json::Array& detailed, const CheckChange& change,
                            CpController* controller, CmdObject* command)
{
    const HbaIdentity hba = identityOf(controller);
    const OptionQuery query(command->getOptionList());
    // The cc option is required and is tested before anything is asked of the controller.
    if (query.getKeyValue(parser::TOKEN_CC, 0) == nullptr)
        return processor.handleOuput(-1, kUnsupportedCommandPlain);
    if (const int refused = refuseWithoutVirtualDrives(processor, hba); refused != 0)
        return refused;

    ArrayList<unsigned short> targets(4);
    const int selected = processor.slExtractVDList(controller, command, &targets);
    // Stricter than the drive selection in changeHotSpares: a failed selection ends the command
    // even if some targets were found.
    if (selected != 0)
        return answerVdSelection(processor, selected);
    int code = detailed.Empty() ? 0 : -1;

    auto info = std::make_unique<HX_LD_INFO>();
    for (std::uint16_t i = 0; i < targets.getCount(); ++i) {
        const auto target = static_cast<std::uint8_t>(targets.get(i));
        const int read = readVdInfo(hba, target, *info);
        if (read != 0) {
            noteFirstFailure(code, read);
            continue;
        }
        // The sequence number comes from the record read just above in the same turn, not from an
        // earlier target.
        const int result = change.request(hba.kind, hba.ctrlId, target, info->head.seqNum);
        const std::string name = vdName(hba.ctrlNumber, target);
        if (result != 0) {
            noteFirstFailure(code, result);
            // The record dates from before the request, so the text judges the volume as it was
            // when the request was sent.
            processor.crtDtldStatusForPd(name, refusalText(change, *info), result);
        } else {
            processor.crtDtldStatusForPd(name, "-", 0);
        }
    }
    return processor.handleOuput(code, code == 0 ? change.successText : "");
}

} // namespace quovarn::hba
