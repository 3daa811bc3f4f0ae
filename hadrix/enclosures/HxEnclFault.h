#pragma once
// The enclosure fault monitor (HxEnclFaultMonitor.cpp) and the drive
// firmware-revision check its IR3 pass runs first.

#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/events/HxEventRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// The baseline of one enclosure (index 0-31) at discovery: the status
// read, or none when the read fails.
std::uint32_t initEnclosureStatus(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t enclIndex);
// One comparison of an enclosure's status with its baseline, raising its
// events into the library event store.
std::uint32_t getEnclosureFault(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t enclIndex);
// The enclosure-event builder: time, code, locale 4, class, argument type
// 23 with the enclosure's SES device id and index (the element number and
// description are the caller's; the sequence number is given when the
// record is stored).
void FillEnclEventDetail(std::uint8_t ctrlIndex, KR_EVT_DETAIL* record, std::uint32_t code, std::int8_t eventClass,
                         std::uint8_t enclIndex, std::uint16_t deviceId);
// The drive-event builder: time, code, locale 2, class, argument type 10
// with the drive's address word, the table's description (the sequence
// number is given when the record is stored).
void FillPdEventDetail(std::uint8_t ctrlIndex, KR_EVT_DETAIL* record, std::uint32_t code, std::int8_t eventClass,
                       std::uint8_t enclIndex, std::uint8_t slot, std::uint16_t deviceId);
// IR3: the drives' firmware revisions compared with the list (events 300)
// (hadrix/devices/HxPdFwRev.cpp).
void monitorPdFwRev(std::uint32_t ctrlId, const std::vector<HXPdListEntry>& list);

} // namespace quovarn::hadrix::HX_FLAVOUR
