#pragma once
// Pass-through requests (type 6): a raw SCSI command (6/0), an SMP request
// to an expander (6/1, IT also 6/5 through a named controller port), a SATA
// command through STP (6/2) and, in flavour IT, an encapsulated NVMe
// command (6/4). The tool fills a command record; the handler checks it,
// turns the drive's device id into its target, sends one MPI request and
// writes status and data back into the same record.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/devices/HxPassthruRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// Request 6/0: the HX_SCSI_CMD of the request, run by FireScsiCmd; IR3
// reaches a volume's member drive through RAID pass-through.
std::uint32_t SendSCSIPassthru(HX_LIB_REQUEST* lplcp);
// Requests 6/1 and (IT, ext) 6/5.
std::uint32_t SendSMPPassthru(HX_LIB_REQUEST* lplcp, bool ext);
// Request 6/2.
std::uint32_t SendSTPPassthru(HX_LIB_REQUEST* lplcp);
#if defined(QUOVARN_HX_IT)
// Request 6/4.
std::uint32_t SendNVMEEncapPassthru(HX_LIB_REQUEST* lplcp);
#endif

// One SMP request of an HX_SMP_CMD (ext: an HX_SMP_CMD_EXT) whose areas the
// caller has checked: record points at the head, its response and request
// areas follow.
std::uint32_t FireSMPCmd(std::uint32_t ctrlId, std::uint8_t* record, bool ext);
// One SATA command to the drive of the target id; the status and data
// areas follow the head.
std::uint32_t FireSATACmd(std::uint32_t ctrlId, std::uint16_t targetId, HX_STP_CMD* cmd);
#if defined(QUOVARN_HX_IT)
// One encapsulated NVMe command; the record's deviceId holds the target id.
std::uint32_t FireNVMECmd(std::uint32_t ctrlId, HX_NVME_CMD* cmd);
#endif

void RegisterPassthruHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
