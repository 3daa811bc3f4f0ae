#include "hbadata/ITScsiPassthru.h"

#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"

namespace quovarn::hba {

const char* scsiStatusName(std::uint8_t status)
{
    switch (status) {
    case 0x00: return "Success";
    case 0x02: return "Check condition";
    case 0x04: return "Condition met";
    case 0x08: return "Busy";
    case 0x10: return "Intermediate";
    case 0x14: return "Intermediate condition met";
    case 0x18: return "Reservation conflict";
    case 0x22: return "Command terminated";
    case 0x28: return "Task set full";
    case 0x30: return "ACA active";
    default: return nullptr;
    }
}

int issueScsiPassthrough(const char* owner, hadrix::HX_LIB_REQUEST& request, int kind)
{
    debugPrint(3, "Entering %s::IssueSCSIPassthroughCmd", owner);
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    if (request.pData == nullptr || request.dataSize < sizeof(hadrix::HX_SCSI_CMD))
        return -1;
    const int result = send(dp, request);
    const auto* cmd = reinterpret_cast<const hadrix::HX_SCSI_CMD*>(request.pData);
    // The library reports a device's non-GOOD answer with a code of its own
    // (CHECK CONDITION, other statuses); the device's status byte is the
    // answer the callers tell apart. A failure before the device answered
    // leaves the byte 0 and keeps the library's code.
    if (result != 0 && cmd->scsiStatus == 0)
        return result;
    const std::uint8_t status = cmd->scsiStatus;
    if (const char* name = scsiStatusName(status))
        debugPrint(3, "Returned SCSI status for the command : %s", name);
    else
        debugPrint(3, "Returned SCSI status for the command : 0x%X (Not Defined)", status);
    return status;
}

} // namespace quovarn::hba
