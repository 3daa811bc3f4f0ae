#pragma once
// The PCIe lane record of the controller family (the 392-byte answer of
// DCMD 0x0C010000) as the lane tables read it: the fields of one entry,
// the text of a speed bit set and the columns of a lane row from "LaneNo"
// to "Device_Type", shared by the Corvane and the HBA lane commands.

#include "runtime/json/Elements.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn::lanes {

#pragma pack(push, 1)
// One lane of the record. Little-endian.
struct LaneEntry {
    std::uint64_t wwid;           // 0: the attached device
    std::uint16_t laneId;         // 8
    std::uint8_t clockAndType;    // 10: bits 0-1 clock mode, 2-5 device type
    std::uint8_t connector;       // 11
    std::uint8_t supportedSpeeds; // 12: speed bit set
    std::uint8_t link;            // 13: bit 0 disabled, 1-6 link number, 7 link number valid
    std::uint8_t speed14;         // 14: maximum speed, or the current one without byte 15
    std::uint8_t speed15;         // 15: current speed in the extended format
};
#pragma pack(pop)
static_assert(sizeof(LaneEntry) == 16, "lane entry is 16 bytes");
static_assert(offsetof(LaneEntry, laneId) == 8, "lane identifier at 8");
static_assert(offsetof(LaneEntry, clockAndType) == 10, "clock mode and device type at 10");
static_assert(offsetof(LaneEntry, connector) == 11, "connector at 11");
static_assert(offsetof(LaneEntry, supportedSpeeds) == 12, "supported speeds at 12");
static_assert(offsetof(LaneEntry, link) == 13, "link at 13");
static_assert(offsetof(LaneEntry, speed14) == 14, "speed at 14");
static_assert(offsetof(LaneEntry, speed15) == 15, "current speed at 15");

// The record holds this many entries, whatever its count says.
constexpr std::uint32_t kLaneRoom = 24;
// The lane option's value that names every lane (lnall).
constexpr int kAllLanes = 500;
// The device types of bits 2-5 of byte 10.
constexpr unsigned kTypeSwitch = 1;
constexpr unsigned kTypeNvme = 3;

inline bool isDisabled(const LaneEntry& e) { return (e.link & 0x01) != 0; }
inline unsigned deviceType(const LaneEntry& e) { return (e.clockAndType >> 2) & 0x0F; }

// The speeds of a speed bit set ("2.5", "5", "8", "16" for bits 0-3),
// comma-separated in bit order; empty when no bit is set.
std::string speedText(std::uint8_t bits);

// What a disabled lane's row holds for its WWID: an empty "Wwid" (the lane
// tables of the commands) or no "Wwid" member at all (the HBA lane report
// of the system-wide collection).
enum class DisabledWwid { Empty, Absent };

// Appends the columns of the entry to row: "LaneNo", "LaneId", "Enbl",
// "Conn", "Link", "CurrSpeed", "Wwid", "SupSpeed", with the extended
// format "MaxSpeed" and "ClockMode" (and the current speed from byte 15),
// then "Device_Type". A disabled lane's "Wwid" is as disabledWwid says.
void addLaneColumns(json::Object& row, std::uint32_t lane, const LaneEntry& entry, bool extended,
                    DisabledWwid disabledWwid = DisabledWwid::Empty);

} // namespace quovarn::lanes
