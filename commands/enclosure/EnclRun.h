#pragma once
// The working values of one enclosure command.

#include "commands/enclosure/ShowEncInfoCp.h"
#include "cvfdata/ExtEnclList.h"
#include "driver/FirstFailure.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <memory>

namespace quovarn {

struct ShowEncInfoCp::Run {
    CpController* cp = nullptr;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    std::uint32_t oem = 0;
    std::uint8_t ctrl = 0;
    bool showAll = false;
    bool status = false;
    bool extended = false;
    bool phyCounters = false;
    bool allEnclosures = false;
    // Whether an enclosure failed, and the status of the first status or
    // counter request that failed: the command's code, whatever the
    // enclosures after it answer (a refused enclosure sets none; the table
    // rows' reads keep theirs in the processor).
    bool failed = false;
    int firstFailure = 0;
    bool propertiesAdded = false;
    bool phyRowAdded = false;
    ExtEnclList* table = nullptr;
    std::unique_ptr<ArrayList<unsigned short>> ids;
    json::Array listTable;
    json::Array phyRows;

    // A failed enclosure; status is that of the request behind it, 0 when
    // none failed.
    void fail(int status)
    {
        failed = true;
        noteFirstFailure(firstFailure, status);
    }
};

} // namespace quovarn
