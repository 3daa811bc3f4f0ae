#pragma once
// The orderings with which an event queue sorts its records (oldest, that
// is lowest sequence number, first), the big-endian 16-bit swap of the
// enclosure code, and the element-status counter of the health records.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// Record sizes of the sorted tables and the offsets of their keys.
constexpr std::size_t HX_DRV_EVENT_RECORD_BYTES = 200; // driver event record
constexpr std::size_t HX_DRV_EVENT_KEY_OFFSET = 4;     // event context, 32-bit
constexpr std::size_t HX_FW_LOG_ENTRY_BYTES = 48;      // firmware log page 0 entry
constexpr std::size_t HX_FW_LOG_KEY_OFFSET = 12;       // log sequence number, 16-bit
constexpr std::size_t HX_EVT_DETAIL_BYTES = 256;       // controller-family event record
constexpr std::size_t HX_EVT_DETAIL_KEY_OFFSET = 0;    // seqNum, 32-bit

// Three-way comparisons of one unsigned key of each record: -1 when the
// first key is smaller, 1 when greater, 0 when equal. Nothing but the key
// is read.
std::int32_t CompareDrvEvtSeqNum(const std::uint8_t* first, const std::uint8_t* second);
std::int32_t CompareFwLogSeqNum(const std::uint8_t* first, const std::uint8_t* second);
std::int32_t CompareEvtDetailSeqNum(const std::uint8_t* first, const std::uint8_t* second);
// Elements of the queue's array of 32-bit sequence numbers.
std::int32_t CompareSeqNum(const std::uint32_t* first, const std::uint32_t* second);

// Exchanges the high and the low byte of the value in place.
void SwapBytes16(std::uint16_t* value);

// Seven counters, one per SES element status code 1 to 7 (OK, critical,
// non-critical, unrecoverable, not installed, unknown, not available).
using HXElementStatusCounts = std::uint16_t[7];
// Adds 1 (16-bit, wrapping) to the counter of codes 1 to 7; any other code
// is not counted.
void CountElementStatus(std::uint8_t statusCode, HXElementStatusCounts& counts);

} // namespace quovarn::hadrix::HX_FLAVOUR
