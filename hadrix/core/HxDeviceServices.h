#pragma once
// What the PHY, connector and DCMD code calls in other services: the RAID
// ACTION sender (hadrix/raid) and the device-cache lookups
// (hadrix/devices/HxCache.h).

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/raid/HxRaid.h"
