#pragma once
// The firmware's event log (log page 0) and the event requests of type 7:
// 7/0 the sequence numbers of the log, 7/1 its entries from a number on as
// event records, 7/2 clearing it; and the four wrappers through which the
// event registration and delivery read the log and the driver's ring and
// run the mappers under the controller's own mutex.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/events/HxEventRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;
struct CMapEvt;

// The page buffer first handed to the page reader: the header and room
// for one entry.
constexpr std::uint32_t HX_LOG_PAGE0_MIN_BYTES = 68;
// The 7/1 event list: a 32-bit count, 4 reserved bytes, records from 8.
constexpr std::uint32_t HX_EVENT_LIST_HEADER_BYTES = 8;

// Reads log page 0 (current) into page, which grows to the page's length.
std::uint32_t GetLogPage0(std::uint32_t ctrlId, HXPage& page);
// The entries of a page read: NumLogEntries, but never more than the bytes
// read hold.
std::uint16_t LogPage0EntryCount(const HXPage& page);
// The entries of the page (LogPage0EntryCount of them).
inline const std::uint8_t* LogPage0Entries(const HXPage& page)
{
    return page.size() > HX_LOG_PAGE0_ENTRIES_OFFSET ? page.data() + HX_LOG_PAGE0_ENTRIES_OFFSET : nullptr;
}

// Request 7/0: newest, oldest (= clear) and the first zero-stamped entry
// from the newest back (shutdown = boot); zeros for an empty log.
std::uint32_t GetEventSequenceInfoFunc(std::uint32_t ctrlId, KR_EVT_LOG_INFO* info);
// Request 7/1: the count at 0 and the records from 8 of a buffer of
// dataSize bytes (zeroed first).
std::uint32_t GetEventDetailsFunc(std::uint32_t ctrlId, std::uint32_t startSeqNum, std::uint32_t dataSize,
                                  std::uint32_t classLocale, std::uint8_t* buffer);
// Request 7/2: writes an empty page when the page is changeable and resets
// the registrations' firmware positions of the controller.
std::uint32_t ClearLogPage0(std::uint32_t ctrlId);

// The wrappers: 0x800A for an unknown controller, 0x8027 when the mutex
// cannot be taken, the inner failure of a reader, else the release's
// result.
std::uint32_t GetFirmwareLogWithMutex(std::uint32_t ctrlId, HXPage& page);
std::uint32_t GetDriverEventsWithMutex(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length);
std::uint32_t MapFirmwareLogWithMutex(std::uint32_t ctrlId, CMapEvt* map, KR_EVT_DETAIL* out);
std::uint32_t MapDriverEventsWithMutex(std::uint32_t ctrlId, CMapEvt* map, KR_EVT_DETAIL* out);

// Sets the firmware log position of every registration entry of the
// controller to 0 (hadrix/events/HxAenRegistration.cpp).
void CAenRegistration_ResetFwSeqNum(std::uint32_t ctrlId);
// Resets left by clears that found the table busy; the caller holds the table.
void CAenRegistration_ApplyLogClears();

void RegisterEventLogHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
