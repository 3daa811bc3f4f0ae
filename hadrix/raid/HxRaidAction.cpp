// The RAID ACTION sender and the one-action senders.

#include "hadrix/raid/HxRaid.h"

#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {

std::uint32_t RaidActionRequest(HX_RAID_ACTION*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t DeleteRAIDVolume(const HX_DEVICE_ADDRESS*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t SetVolumeWriteCache(const HX_DEVICE_ADDRESS*, std::uint32_t) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t SetVolumeName(const HX_DEVICE_ADDRESS*, const char*) { return HX_ERR_NOT_SUPPORTED; }

std::uint32_t DeleteHotSpare(const HX_DEVICE_ADDRESS*) { return HX_ERR_NOT_SUPPORTED; }

} // namespace quovarn::hadrix::HX_FLAVOUR
