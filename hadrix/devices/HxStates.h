#pragma once
// The controller family's codes for RAID volume and drive states, and the
// texts of states and drive addresses that event descriptions show.

#include <cstdint>
#include <string>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// Controller-family LD states.
constexpr std::uint8_t HX_LD_STATE_OFFLINE = 0;
constexpr std::uint8_t HX_LD_STATE_PARTIALLY_DEGRADED = 1;
constexpr std::uint8_t HX_LD_STATE_DEGRADED = 2;
constexpr std::uint8_t HX_LD_STATE_OPTIMAL = 3;

// Controller-family drive states.
constexpr std::uint8_t HX_PD_STATE_UNCONFIGURED_GOOD = 0x00;
constexpr std::uint8_t HX_PD_STATE_UNCONFIGURED_BAD = 0x01;
constexpr std::uint8_t HX_PD_STATE_HOT_SPARE = 0x02;
constexpr std::uint8_t HX_PD_STATE_OFFLINE = 0x10;
constexpr std::uint8_t HX_PD_STATE_FAILED = 0x11;
constexpr std::uint8_t HX_PD_STATE_REBUILD = 0x14;
constexpr std::uint8_t HX_PD_STATE_ONLINE = 0x18;

// MPI volume state into the LD state: 0 and 1 offline, 4 degraded,
// 5 optimal; any other state leaves the caller's value as it is.
void MapVolumeStateToLdState(std::uint8_t volumeState, std::uint8_t& ldState);
void MapVolumeStateToLdState(std::uint8_t volumeState, std::uint16_t& ldState);

// MPI PhysDiskState (with its OfflineReason) into the drive state. States
// 0 and above 7 keep the caller's value; an offline result (new or kept)
// becomes failed when the drive is missing, failed or failed on request.
void MapPhysDiskStateToPdState(std::uint8_t physDiskState, std::uint8_t offlineReason, std::uint8_t& pdState);
void MapPhysDiskStateToPdState(std::uint8_t physDiskState, std::uint8_t offlineReason, std::uint16_t& pdState);

// "PD %02x(e%d/s%d)" of the drive address word (device id bits 0-15,
// enclosure index 16-23, slot 24-31).
std::string FormatPdAddressText(std::uint32_t pdAddress);
// The drive state's name with the state in hexadecimal; IT knows only the
// two unconfigured states.
std::string FormatPdStateText(std::uint32_t pdState);
// The LD state's name with the state in hexadecimal.
std::string FormatLdStateText(std::uint32_t ldState);

} // namespace quovarn::hadrix::HX_FLAVOUR
