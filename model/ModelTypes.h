#pragma once
// Forward declarations shared by the RAID object model headers.

#include "runtime/os/List.h"

class Controller;
class ControllerId;

namespace quovarn {

namespace json {
class Object;
class Array;
}

class RaidElement;
class RaidElementData;
class RaidElementId;
class Adapter;
class PhysicalDevice;
class VirtualDisk;
class Array;
class DiskGroup;
class Span;
class Spare;
class ArraySpaceInfo;
class EnclSlotId;
class VdId;
class RaidManager;
class RmCfg;
class RmData;

// Element types: the index of the element factory.
enum RaidElementType : uint8_t {
    RAID_ELEMENT_ADAPTER = 0,
    RAID_ELEMENT_PD = 1,
    RAID_ELEMENT_VD = 2,
    RAID_ELEMENT_ARRAY = 3,
    RAID_ELEMENT_DISK_GROUP = 4,
    RAID_ELEMENT_SPARE = 5,
    RAID_ELEMENT_SPAN = 6,
};
constexpr uint8_t kRaidElementTypeSlots = 16;

} // namespace quovarn
