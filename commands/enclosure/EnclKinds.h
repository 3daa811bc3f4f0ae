#pragma once
// The kinds of enclosure the enclosure commands tell apart by the type and
// subtype of an enclosure record.

#include "cvfdata/records/KrEnclList.h"

#include <cstdint>

namespace quovarn::encl {

constexpr std::uint8_t kTypeSes = 2;
constexpr std::uint8_t kTypeSgpio = 3;
constexpr std::uint8_t kTypeCarrier = 4;
constexpr std::uint8_t kSubtypeDirect = 14; // direct-attached backplane: a port number only
constexpr std::uint8_t kNoConnector = 0xFF;

inline bool isCarrier(const EnclRecord& r) { return r.type == kTypeCarrier && (r.subtype == 1 || r.subtype == 4); }
inline bool isUbm(const EnclRecord& r) { return r.type == kTypeSes && r.subtype >= 8 && r.subtype <= 13; }
// Its port text comes from the SES connector descriptors.
inline bool isPortNamed(const EnclRecord& r) { return r.subtype >= 8 && r.subtype <= 14; }
inline bool hasNoConnector(const EnclRecord& r)
{
    return (r.type == kTypeSgpio || r.subtype == 5 || r.subtype == 6) && r.connectorIndex == kNoConnector;
}
// Carriers and backplanes are never shown as multipath.
inline bool neverMultipath(const EnclRecord& r) { return r.subtype == 1 || r.subtype == 4 || isPortNamed(r); }

} // namespace quovarn::encl
