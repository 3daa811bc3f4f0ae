#include "commands/phy/ResetDrvPhyErrorCcounters.h"

#include "cvfdata/CvfRequest.h"
#include "driver/CpController.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr std::uint32_t kOpResetErrorCounters = 0x02020200;
constexpr std::uint8_t kResetAction = 1;
constexpr int kSlotCounters = 2;
constexpr std::uint16_t kMostSlots = 255;

} // namespace

CommandProcessor* ResetDrvPhyErrorCcounters::create(std::uint16_t kind)
{
    return createForCorvane<ResetDrvPhyErrorCcounters>(kind);
}

ArrayList<unsigned short>* ResetDrvPhyErrorCcounters::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_RESET_PHY_ERROR);
}

int ResetDrvPhyErrorCcounters::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ResetDrvPhyErrorCcounters::process");
    std::uint8_t status = 0;
    ArrayList<EnclSlotId*> emptySlots(4);
    int result = 0;
    if (!openManager(controller, command, "Memory Allocation Failed", &result))
        return result;
    const OptionQuery query(command->getOptionList());
    const bool errorCounters = vdpd::has(query, parser::TOKEN_ERRORCOUNTERS);
    const bool phyCounters = vdpd::has(query, parser::TOKEN_PHY_ERROR_COUNTERS);
    const int type = vdpd::value(query, parser::TOKEN_RAID_TYPE);

    ArrayList<PhysicalDevice*> drives(4);
    const int found = extractDriveList(controller, command, &drives, &emptySlots);
    if (found != 0) {
        // -1 alone stands for drives not found (in error-counter commands,
        // slots to reset); another code is a failed enclosure read, printed.
        if (!errorCounters || found != -1) {
            handleOuput(-1, "No drive found!");
            return found;
        }
        resetEmptySlots(controller, emptySlots, type, &status);
    }
    for (std::uint16_t i = 0; i < emptySlots.getCount(); ++i)
        delete emptySlots.get(i);
    // A row of the selection or of a slot fails the command; a slot's own
    // failure came first.
    if (!detailedStatus->Empty())
        noteFirstFailure(status, 255);
    if (drives.getCount() == 0)
        return handleOuput(-1, "No drives found\n");
    for (std::uint16_t i = 0; i < drives.getCount(); ++i)
        resetDrive(drives.get(i), phyCounters, type, &status);
    return handleOuput(status, "");
}

// The slots the selection named that hold no drive: only their slot
// counters can be reset.
void ResetDrvPhyErrorCcounters::resetEmptySlots(CpController* controller, ArrayList<EnclSlotId*>& slots, int type,
                                                std::uint8_t* status)
{
    *operationNameText = "Reset Cable Error Counters";
    for (std::uint16_t i = 0; i < slots.getCount() && i < kMostSlots; ++i) {
        const EnclSlotId& slot = *slots.get(i);
        const std::string name = vdpd::driveName(getCurrentCtrlNumber(), slot.getEnclId(), slot.getSlot());
        if (type != kSlotCounters) {
            crtDtldStatusForPd(name, "Drive is not present. Please use type = 2", -1);
            noteFirstFailure(*status, 255);
            continue;
        }
        resultRow(name, resetSlotCounters(controller, slot), status);
    }
}

int ResetDrvPhyErrorCcounters::resetSlotCounters(CpController* controller, const EnclSlotId& slot)
{
    Mailbox mbox;
    mbox.b[0] = kResetAction;
    mbox.b[1] = kSlotCounters;
    mbox.u16(2, slot.getSlot());
    mbox.u16(4, slot.getEnclId());
    return sendDcmd(controller->getController(), kOpResetErrorCounters, mbox, nullptr, 0);
}

void ResetDrvPhyErrorCcounters::resetDrive(PhysicalDevice* pd, bool phyCounters, int type, std::uint8_t* status)
{
    const std::string name = vdpd::driveName(getCurrentCtrlNumber(), pd);
    debugPrint(4, "Processing details of the drive %s", name.c_str());
    int code = 0;
    if (phyCounters) {
        *operationNameText = "Reset Drive PhyErrorCounters";
        code = pd->resetDrvErrCounters();
    } else {
        *operationNameText = "Reset Cable/Drive Error Counters";
        code = pd->resetCableDriveErrorCounters(static_cast<std::uint32_t>(type));
    }
    resultRow(name, code, status);
}

} // namespace quovarn
