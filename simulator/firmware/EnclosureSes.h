#pragma once
// The SES content of an enclosure (its description's "ses" member) as the
// enclosure's SES device answers it, and the enclosure facts other records
// take from the same description.

#include <cstdint>
#include <vector>

#include "simulator/machine/Machine.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

// Diagnostic page 01h, 02h or 07h of the enclosure; false when the
// enclosure has no SES content or the page is another.
bool sesPage(const Enclosure& e, uint8_t page, std::vector<uint8_t>& out);

// Element counts of the SES content the enclosure lists report.
struct SesCounts {
    uint8_t powerSupplies = 0, fans = 0, tempSensors = 0, alarms = 0, sims = 0;
};
SesCounts sesCounts(const Enclosure& e);

// The enclosure's drive-information record fields beyond the common ones:
// second path, ports, logical identifier, bay count, box number.
void applyEnclosureInfo(Record& r, const Enclosure& e);

} // namespace quovarn::sim
