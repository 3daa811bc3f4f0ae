#pragma once
// The working values of one enclosure command.

#include "commands/enclosure/ShowEncInfoCp.h"
#include "cvfdata/ExtEnclList.h"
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
    bool failed = false;
    bool propertiesAdded = false;
    bool phyRowAdded = false;
    ExtEnclList* table = nullptr;
    std::unique_ptr<ArrayList<unsigned short>> ids;
    json::Array listTable;
    json::Array phyRows;
};

} // namespace quovarn
