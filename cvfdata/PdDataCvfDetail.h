#pragma once
// The sections of the detailed drive output, built by PdDataCvf::PdInfoDetail.

#include <cstdint>

#include "runtime/json/Elements.h"

class Controller;

namespace quovarn {

class Adapter;
class PdDataCvf;

namespace pddetail {

// The drive's record in the controller's complete enclosure table.
struct EnclosureFacts {
    bool found = false;
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint8_t position = 0;
};

// The first record of the controller's complete enclosure table (rebuilt
// here) with the enclosure device id; found is false when there is none.
EnclosureFacts findEnclosure(::Controller* controller, uint16_t enclosureId);

// The section builders read the drive's loaded drive-information record;
// `adapter` may be null (every capability then counts as not offered).
json::Object stateSection(PdDataCvf& pd, Adapter* adapter);
// Also finds the drive's enclosure record, which the next section reuses.
json::Object deviceAttributesSection(PdDataCvf& pd, Adapter* adapter, EnclosureFacts* enclosure);
json::Object policiesSection(PdDataCvf& pd, Adapter* adapter, const EnclosureFacts& enclosure);

} // namespace pddetail
} // namespace quovarn
