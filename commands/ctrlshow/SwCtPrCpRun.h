#pragma once
// The state of one SwCtPrCp::process run, shared by the summary and the
// property queries.

#include "commands/ctrlshow/SwCtPrCp.h"
#include "runtime/json/Elements.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class CpController;
class RaidManager;

struct SwCtPrCp::Run {
    CpController* cp = nullptr;
    CmdObject* command = nullptr;
    std::uint8_t ctrl = 0;
    std::uint8_t info[kCtrlInfoBytes] = {};
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    std::uint32_t oem = 0;
    std::uint8_t recorded = 0;
    bool failed = false;
    bool epdLabel = false;
    json::Object row;

    // The property queries: the rows gathered for "Controller Properties"
    // and "Detailed Status", the label and texts of the current row, the
    // power-monitoring row and the manufacturing-data work buffer.
    json::Array properties;
    json::Array failures;
    json::Object powerRow;
    std::string label;
    std::string value;
    std::string message;
    std::string description;
    std::uint8_t mfcData[80] = {};

    bool infoBit(unsigned byte, unsigned bit) const { return byte < kCtrlInfoBytes && ((info[byte] >> bit) & 1u) != 0; }
};

} // namespace quovarn
