#pragma once
// The device-cache rebuild: the removed-drive list kept across rebuilds,
// the SAS and PCIe device walks, and the enclosure propagation.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// Rebuilds the controller's cache; IT answers 0, IR3 the walk's last
// status.
std::uint32_t UpdateCtrlCache(CHXCtrl* ctrl);
// Whether a rebuild of the flavour was started and is not complete.
bool CtrlCacheRebuildPending(const CHXCtrl* ctrl);
// Waits at most ms for a pending rebuild to end; the rebuild's end ends the
// wait early.
void WaitForCtrlCacheRebuild(const CHXCtrl* ctrl, std::uint32_t milliseconds);

// The answers of CheckIfPdInRemovedList.
constexpr std::uint32_t HX_PD_NOT_REMOVED = 0;
constexpr std::uint32_t HX_PD_IN_REMOVED_LIST = 1;
constexpr std::uint32_t HX_PD_MULTIPATH = 2;
// IR3's answers beside a position.
constexpr std::uint32_t HX_RMVD_NOT_FOUND = 0xFFFF;
constexpr std::uint32_t HX_RMVD_MULTIPATH = 0xFFFE;

// 0 not in the removed list, 1 found (its place in position), 2 a
// multipath drive that stays there.
std::uint32_t CheckIfPdInRemovedList(const CHXPDCache* cache, std::uint8_t noWait, std::uint32_t* position,
                                     HX_PD_CACHE_ENTRY entry);
// IR3: the position, 0xFFFF not found, 0xFFFE multipath.
std::uint32_t CheckIfPdWithSasAddressExistinPdRemovedList(const CHXPDCache* cache, std::uint8_t noWait,
                                                          HX_PD_CACHE_ENTRY entry);

// The steps of the rebuild (the caller holds the cache).
std::uint32_t SavePdInfo(CHXCtrl* ctrl);
std::uint32_t CleanRemovedPdInfo(CHXCtrl* ctrl);
std::uint32_t CollectSasDevInfo(CHXCtrl* ctrl);
#if defined(QUOVARN_HX_IT)
std::uint32_t CollectPcieDevInfo(CHXCtrl* ctrl);
#endif
std::uint32_t UpdateEnclInfo(CHXCtrl* ctrl);

} // namespace quovarn::hadrix::HX_FLAVOUR
