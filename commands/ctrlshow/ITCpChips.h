#pragma once
// The HBA chips by PCI device id, shared by the controller report and the
// system rows so that both name a controller's chip alike. Names are the
// tool's own chip designations.

#include <cstdint>

namespace quovarn::hba {

struct HbaChip {
    std::uint16_t deviceId;
    const char* name;      // with 16 PHYs (or the only name)
    const char* fewerPhys; // taken when the HBA has not 16 PHYs; null: none
};

// Device ids 0x0090-0x00E6; ids without an entry are "UNKNOWN".
inline constexpr HbaChip kHbaChips[] = {
    {0x0090, "HX2004", nullptr},  {0x0091, "HX2008", nullptr},  {0x0092, "HX2016", nullptr},
    {0x0093, "HX2108", nullptr},  {0x0094, "HX2116", nullptr},  {0x0095, "HX2208", nullptr},
    {0x0096, "HX2216", nullptr},  {0x0097, "HX2224", nullptr},  {0x00AA, "HX3004", nullptr},
    {0x00AB, "HX3008", nullptr},  {0x00AC, "HX3016", nullptr},  {0x00AD, "HX3108", nullptr},
    {0x00AE, "HX3116", nullptr},  {0x00AF, "HX3208", nullptr},  {0x00C0, "HX3216", nullptr},
    {0x00C1, "HX3224", nullptr},  {0x00C2, "HX3316", nullptr},  {0x00C3, "HX3324", nullptr},
    {0x00C4, "HX3408", nullptr},  {0x00C5, "HX3416", nullptr},  {0x00C6, "HX3516", nullptr},
    {0x00C7, "HX3616", nullptr},  {0x00C8, "HX3616", nullptr},  {0x00C9, "HX3716", nullptr},
    {0x00D0, "HX3816", nullptr},  {0x00D1, "HX3916", nullptr},  {0x00E1, "HX4016", nullptr},
    {0x00E5, "HX4116", "HX4108"}, {0x00E6, "HX4116", "HX4108"},
};

// The chip name of a device id; phys is byte 4 of manufacturing page 5.
inline const char* hbaChipName(std::uint16_t deviceId, std::uint8_t phys)
{
    for (const HbaChip& chip : kHbaChips)
        if (chip.deviceId == deviceId)
            return chip.fewerPhys == nullptr || phys == 0x10 ? chip.name : chip.fewerPhys;
    return "UNKNOWN";
}

} // namespace quovarn::hba
