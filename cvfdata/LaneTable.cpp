/*
 * Turns one PCIe lane entry into the JSON columns of a table row: speed bit sets become lists and
 * small codes become names. addLaneColumns drives the work; the helpers decode one field apiece
 * and keep no state between lanes.
 */
#include "cvfdata/LaneTable.h"

#include <cinttypes>
#include <cstdio>

namespace quovarn::lanes {
namespace {

std::string withUnit(const std::string& speeds) { return speeds.empty() ? "NA" : speeds + "GT/s"; }

const char* clockModeName(unsigned mode)
{
    switch (mode) {
    case 1: return "Common Clocking";
    case 2: return "SRIS";
    case 3: return "SRNS";
    default: return "Unknown";
    }
}

const char* deviceTypeName(unsigned type)
{
    switch (type) {
    case 1: return "Switch";
    case 3: return "NVMe End Device";
    case 4: return "SCSI Device";
    default: return "-";
    }
}

} // namespace

std::string speedText(std::uint8_t bits)
{
    static const char* const kSpeeds[] = {"2.5", "5", "8", "16"};
    std::string text;
    // Bits 0 and 2 (0x05) give "2.5,8"; bits above 3 are ignored.
    for (unsigned i = 0; i < 4; ++i) {
        if ((bits & (1u << i)) == 0)
            continue;
        if (!text.empty())
            text += ",";
        text += kSpeeds[i];
    }
    return text;
}

void addLaneColumns(json::Object& row, std::uint32_t lane, const LaneEntry& e, bool extended,
                    DisabledWwid disabledWwid)
{
    const bool disabled = isDisabled(e);
    row["LaneNo"] = json::Number(lane);
    row["LaneId"] = json::Number(e.laneId);
    row["Enbl"] = json::String(disabled ? "No" : "Yes");
    row["Conn"] = json::Number(e.connector);
    // Bit 7 tells whether the number in bits 1-6 counts: 0x84 gives link 2, 0x04 gives "--".
    if ((e.link & 0x80) != 0)
        row["Link"] = json::Number((e.link >> 1) & 0x3F);
    else
        row["Link"] = json::String("--");
    row["CurrSpeed"] = json::String(withUnit(speedText(extended ? e.speed15 : e.speed14)));
    // The text is built anew for every lane: a disabled lane never shows
    // the WWID of the lane before it.
    char wwid[24] = "";
    if (!disabled)
        std::snprintf(wwid, sizeof wwid, "0x%016" PRIx64, e.wwid);
    // For a disabled lane the text is still empty here, so Empty adds an empty string and Absent
    // adds no member.
    if (!disabled || disabledWwid == DisabledWwid::Empty)
        row["Wwid"] = json::String(wwid);
    row["SupSpeed"] = json::String(speedText(e.supportedSpeeds));
    if (extended) {
        // Byte 14 is the maximum here; without the extended format it has already been shown as
        // the current speed.
        row["MaxSpeed"] = json::String(withUnit(speedText(e.speed14)));
        row["ClockMode"] = json::String(clockModeName(e.clockAndType & 0x03));
    }
    row["Device_Type"] = json::String(deviceTypeName(deviceType(e)));
}

} // namespace quovarn::lanes
