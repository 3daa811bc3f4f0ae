#include "hadrix/devices/HxStates.h"

#include <cstdio>

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kVolumeMissing = 0;
constexpr std::uint8_t kVolumeFailed = 1;
constexpr std::uint8_t kVolumeDegraded = 4;
constexpr std::uint8_t kVolumeOptimal = 5;

// Offline reasons that mean the drive failed rather than went offline.
bool OfflineMeansFailed(std::uint8_t offlineReason) {
    return offlineReason == 1 || offlineReason == 3 || offlineReason == 6;
}

template <typename T>
void MapVolumeState(std::uint8_t volumeState, T& ldState) {
    switch (volumeState) {
    case kVolumeMissing:
    case kVolumeFailed: ldState = HX_LD_STATE_OFFLINE; break;
    case kVolumeDegraded: ldState = HX_LD_STATE_DEGRADED; break;
    case kVolumeOptimal: ldState = HX_LD_STATE_OPTIMAL; break;
    default: break;
    }
}

template <typename T>
void MapPhysDiskState(std::uint8_t physDiskState, std::uint8_t offlineReason, T& pdState) {
    switch (physDiskState) {
    case 1: pdState = HX_PD_STATE_FAILED; return;
    case 2: pdState = HX_PD_STATE_OFFLINE; break;
    case 3:
    case 7: pdState = HX_PD_STATE_ONLINE; return;
    case 4: pdState = HX_PD_STATE_HOT_SPARE; return;
    case 5:
    case 6: pdState = HX_PD_STATE_REBUILD; return;
    default: break; // 0 and above 7: the caller's value stays
    }
    if (pdState == HX_PD_STATE_OFFLINE && OfflineMeansFailed(offlineReason))
        pdState = HX_PD_STATE_FAILED;
}

std::string StateText(const char* name, std::uint32_t state) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%x)", name, state);
    return text;
}

} // namespace

void MapVolumeStateToLdState(std::uint8_t volumeState, std::uint8_t& ldState) { MapVolumeState(volumeState, ldState); }
void MapVolumeStateToLdState(std::uint8_t volumeState, std::uint16_t& ldState) { MapVolumeState(volumeState, ldState); }

void MapPhysDiskStateToPdState(std::uint8_t physDiskState, std::uint8_t offlineReason, std::uint8_t& pdState) {
    MapPhysDiskState(physDiskState, offlineReason, pdState);
}
void MapPhysDiskStateToPdState(std::uint8_t physDiskState, std::uint8_t offlineReason, std::uint16_t& pdState) {
    MapPhysDiskState(physDiskState, offlineReason, pdState);
}

std::string FormatPdAddressText(std::uint32_t pdAddress) {
    char text[32];
    std::snprintf(text, sizeof text, "PD %02x(e%d/s%d)", static_cast<unsigned>(pdAddress & 0xFFFFu),
                  static_cast<int>((pdAddress >> 16) & 0xFFu), static_cast<int>((pdAddress >> 24) & 0xFFu));
    return text;
}

std::string FormatPdStateText(std::uint32_t pdState) {
    const char* name = "UNKNOWN";
    switch (pdState) {
    case HX_PD_STATE_UNCONFIGURED_GOOD: name = "UNCONFIGURED_GOOD"; break;
    case HX_PD_STATE_UNCONFIGURED_BAD: name = "UNCONFIGURED_BAD"; break;
    case HX_PD_STATE_HOT_SPARE: if (!kIsIT) name = "HOT SPARE"; break;
    case HX_PD_STATE_OFFLINE: if (!kIsIT) name = "OFFLINE"; break;
    case HX_PD_STATE_FAILED: if (!kIsIT) name = "FAILED"; break;
    case HX_PD_STATE_REBUILD: if (!kIsIT) name = "REBUILD"; break;
    case HX_PD_STATE_ONLINE: if (!kIsIT) name = "ONLINE"; break;
    default: break;
    }
    return StateText(name, pdState);
}

std::string FormatLdStateText(std::uint32_t ldState) {
    const char* name = "UNKNOWN";
    switch (ldState) {
    case HX_LD_STATE_OFFLINE: name = "OFFLINE"; break;
    case HX_LD_STATE_PARTIALLY_DEGRADED: name = "PARTIALLY DEGRADED"; break;
    case HX_LD_STATE_DEGRADED: name = "DEGRADED"; break;
    case HX_LD_STATE_OPTIMAL: name = "OPTIMAL"; break;
    default: break;
    }
    return StateText(name, ldState);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
