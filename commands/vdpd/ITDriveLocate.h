#pragma once
// The one algorithm of start locate (ITDrlocateCp) and stop locate
// (ITStopDrCp): the selected disks' locate requests, a row per disk.

#include "driver/ITCpFrame.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quovarn::hba {

struct DriveLocateTexts {
    const char* className;     // in the debug lines
    const char* successText;   // the description when every request succeeded
};

// The processor's own pdlocate: (kind, library controller id, device id, slot).
using PdLocate = std::function<int(int, std::uint32_t, std::uint16_t, std::uint8_t)>;

// process of both processors; detailed is the processor's "Detailed Status".
int runDriveLocate(MWCliRootCp& processor, json::Array& detailed, const DriveLocateTexts& texts,
                   const PdLocate& pdlocate, CpController* controller, CmdObject* command);

// One request 2/8 (start) or 2/9 (stop) with no data; the library's result.
int sendDriveLocate(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t code);

} // namespace quovarn::hba
