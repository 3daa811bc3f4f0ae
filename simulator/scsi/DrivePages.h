#pragma once
// The answers of a drive behind the controller that depend on the drive's
// own state: log pages, the caching mode page, sectors, the short
// self-test (on the machine clock) with its sense data, the SATA PHY event
// log, and the vendor page; the enclosures' own SCSI answers.

#include <cstdint>
#include <vector>

#include "simulator/machine/Machine.h"

namespace quovarn::sim {

struct ScsiAnswer {
    std::vector<uint8_t> data;
    std::vector<uint8_t> sense;
    uint8_t scsiStatus = 0;
    bool changed = false;
};

// True when the CDB is one of the drive's own; false leaves it to the
// generic unit.
bool driveOwnRespond(Drive& d, int64_t now, const uint8_t* cdb, size_t cdbLength, ScsiAnswer& answer);

// An enclosure addressed as a SCSI target (its device id).
void enclosureRespond(const Enclosure& e, const uint8_t* cdb, size_t cdbLength, ScsiAnswer& answer);

} // namespace quovarn::sim
