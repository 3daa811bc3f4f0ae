#pragma once
// The one SCSI pass-through road of the HBA processors: a filled
// HX_SCSI_CMD record sent as request 6/0 to the flavour of a controller
// kind, its answer turned into one result. The enclosure clock and the
// drive and expander firmware download both go through it.

#include "hadrix/core/HxLibRequest.h"
#include "hadrix/devices/HxScsiCmdRecord.h"

#include <cstdint>

namespace quovarn::hba {

// The text of a SCSI status byte as the debug log shows it.
const char* scsiStatusName(std::uint8_t status);

// Sends request (its data a HX_SCSI_CMD record) through the flavour of
// kind (15 IT, 16 IR3); owner names the caller in the debug log. The
// device's status byte when it did not answer GOOD, else the library's
// result (0 when the command completed with GOOD status).
int issueScsiPassthrough(const char* owner, hadrix::HX_LIB_REQUEST& request, int kind);

} // namespace quovarn::hba
