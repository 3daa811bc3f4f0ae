/*
 * Shows the drives behind an HBA, either as one table or as a detailed display per drive. The
 * command is first reduced to a list of device ids; process then reads each drive's record and
 * takes the detail or the table path from it. A failing drive does not stop the others: the code
 * variable carries the outcome to the final answer, and a later failure replaces an earlier one.
 */
#include "commands/vdpd/ITShwDrvCp.h"

#include "commands/vdpd/ITVdCommon.h"

#include "cvfdata/PdDataCvf.h"
#include "cvfdata/records/KrPdInfo.h"
#include "driver/CpController.h"
#include "model/RaidElement.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

// The SCSI device types the drive table shows: disk, tape, CD/DVD and
// host-managed zoned disk.
bool tableDeviceType(std::uint8_t type) { return type == 0 || type == 5 || type == 20 || type == 1; }

bool firstIs(const OptionQuery& query, int token, int value)
{
    const KeyValue* option = query.getKeyValue(token, 0);
    return option != nullptr && parser::getKeyValueInt(option) == value;
}

} // namespace

CommandProcessor* ITShwDrvCp::create(std::uint16_t kind)
{
    // Static, so repeated calls hand the same list to createIfAccepted.
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITShwDrvCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITShwDrvCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_SHOW_DRIVE_INFO});
}

ITShwDrvCp::ITShwDrvCp() { *operationNameText = "Show Drive Information"; }

int ITShwDrvCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITShwDrvCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    std::uint8_t code = 0;
    OptionQuery query(command->getOptionList());
    ArrayList<unsigned short> ids(4);

    // The key-id and power-on-hours forms are refused before any drive is looked up.
    if (query.getKeyValue(parser::TOKEN_KEYID, 0) != nullptr || query.getKeyValue(parser::TOKEN_POH, 0) != nullptr)
        return handleOuput(-1, hba::kUnsupportedCommandSmall);

    // A named enclosure that is not there leaves its code; the drives
    // found in the others are still shown.
    const int selected = slExtractDriveList(controller, command, &ids);
    if (selected != 0 && ids.getCount() == 0)
        return hba::answerDriveSelection(*this, selected);

    // Both flags matter only at the end, when the selection turns out empty.
    const bool allSlots = firstIs(query, parser::TOKEN_OBJ_SLOT, parser::TOKEN_OBJ_ALL);
    const bool allEnclosures = firstIs(query, parser::TOKEN_OBJ_ENCLOSURE, parser::TOKEN_OBJ_ALL);
    // Rows written so far come from before the first drive is read, so the command reports 255
    // even if each drive found is then shown.
    if (!detailedStatus->Empty())
        code = 255;
    debugPrint(4, "ITShwDrvCp::process - Drive count:%d", ids.getCount());

    const bool showAll = query.getKeyValue(parser::TOKEN_ALL, 0) != nullptr;
    ::Controller* hw = controller->getController();
    json::Array table;
    std::string legend;
    auto record = std::make_unique<KrPdInfo>();
    for (std::uint16_t i = 0; i < ids.getCount(); ++i) {
        const std::uint16_t deviceId = ids.get(i);
        // The record is reused from drive to drive; zeroing keeps one drive's fields from showing
        // up in the next.
        std::memset(record.get(), 0, sizeof *record);
        const int read = ITUtils::getPdInfo(hba.kind, hba.ctrlId, deviceId, record.get(), 1);
        debugPrint(4, "ITShwDrvCp::process deviceId=%d retCode=%d devType=%d", deviceId, read, record->scsiDevType);
        if (read != 0) {
            // Narrowed to a byte, so -1 becomes 255. With results 5, 0 and 7 for three drives the
            // command ends with 7.
            code = static_cast<std::uint8_t>(read);
            continue;
        }
        const std::string name = hba::hbaDriveName(hba.ctrlNumber, record->enclDeviceId, record->slotNumber);
        // This comes before the device type test, so the detailed display also covers types the
        // table leaves out.
        if (showAll) {
            const int shown = ITUtils::hxPdInfoDetail(hw, *responseData, deviceId, std::string(), false);
            crtDtldStatusForPd(name, "", shown);
            if (shown != 0)
                code = static_cast<std::uint8_t>(shown);
            continue;
        }
        if (!tableDeviceType(record->scsiDevType))
            continue;
        // The legend is the drive data object's; building it asks nothing
        // of the controller.
        PdDataCvf pdData(hw, new PdIdCvf(255, record->slotNumber, deviceId, 255)); // owns the id
        json::Object row;
        bool isEnclosure = false;
        std::uint64_t identifier = 0;
        const int rowCode = ITUtils::hxGetPdInfo(hba.kind, hba.ctrlId, deviceId, row, isEnclosure, identifier);
        // An enclosure is dropped before its row, status or result can count.
        if (isEnclosure)
            continue;
        // The row goes in even when rowCode is not 0; the status row and the code then tell of the
        // failure.
        table.Insert(json::UnknownElement(row));
        legend = pdData.getPdTableLegend();
        crtDtldStatusForPd(name, "", rowCode);
        if (rowCode != 0)
            code = static_cast<std::uint8_t>(rowCode);
    }
    if (!table.Empty()) {
        (*responseData)["Drive Information"] = json::UnknownElement(table);
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(legend);
    }

    // Reached with no ids only if the selection itself succeeded. Finding nothing is a success
    // when all enclosures and all slots were asked for, and 255 when either was named.
    if (ids.getCount() == 0)
        return handleOuput(allEnclosures && allSlots ? 0 : 255, "No drive found!");
    debugPrint(3, "Exiting ITShwDrvCp::process");
    return handleOuput(code, std::string());
}

} // namespace quovarn
