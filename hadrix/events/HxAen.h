#pragma once
// Event registration and delivery: the registration records of request
// 0/1, the registration table and its processors (one per registration,
// with the client's filter, callback and positions in the three event
// sources of each controller), the library event store the enclosure
// fault monitor fills, the callback record, and the pump and delivery
// threads.
//
// One source for both flavours: flavour IT uses the C-style functions over
// the plain structures, flavour IR3 the same code as the methods of its
// classes.
//
// Lock order: registration mutex, then a processor mutex; registration
// mutex, then a controller mutex (inside the readers); the store's own
// mutex is taken last and alone, only to copy records in or out.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/events/HxEventQueue.h"
#include "hadrix/events/HxEventRecords.h"

namespace quovarn::hadrix {

// The output record of 0/1 (the request's data buffer).
#pragma pack(push, 1)
struct HX_REG_AEN_OUTPUT_S {
    std::uint32_t regCtrlCount;
    std::uint32_t ctrlIds[HX_MAX_REG_CTRLS];
    std::uint32_t regId; // in: 0xFFFFFFFE marks the internal registration
};
#pragma pack(pop)
static_assert(sizeof(HX_REG_AEN_OUTPUT_S) == 264, "registration output record");
static_assert(offsetof(HX_REG_AEN_OUTPUT_S, ctrlIds) == 4, "accepted ids");
static_assert(offsetof(HX_REG_AEN_OUTPUT_S, regId) == 260, "registration id");

// The callback record, one per delivered event.
#pragma pack(push, 1)
struct HX_EVENT_DATA_S {
    std::uint16_t status; // 0, or (IT) the failure of an event source's read
    std::uint8_t flags;   // bit 0 driver ring and library events, bit 1 library events
    std::uint8_t reserved3;
    std::uint32_t ctrlId;
    std::uint32_t regId;
    KR_EVT_DETAIL evtDetail;
};
#pragma pack(pop)
static_assert(sizeof(HX_EVENT_DATA_S) == 268, "callback record");
static_assert(offsetof(HX_EVENT_DATA_S, flags) == 2, "flags");
static_assert(offsetof(HX_EVENT_DATA_S, ctrlId) == 4, "ctrlId");
static_assert(offsetof(HX_EVENT_DATA_S, regId) == 8, "regId");
static_assert(offsetof(HX_EVENT_DATA_S, evtDetail) == 12, "event record");

constexpr std::uint8_t HX_EVENT_FLAG_NOTIFY = 0x01;
constexpr std::uint8_t HX_EVENT_FLAG_LIBRARY = 0x02;

constexpr std::uint32_t HX_INTERNAL_REG_ID = 0xFFFFFFFEu;
constexpr std::uint32_t HX_MAX_REGISTRATIONS = 128;
// The internal registration's filter: class 0, every locale.
constexpr std::uint32_t HX_INTERNAL_CLASS_LOCALE = 0x0000FFFFu;

// Records of the library event store per controller slot.
constexpr std::uint32_t HX_LIB_EVENT_SLOTS = 64;
constexpr std::uint32_t HX_LIB_EVENTS_PER_CTRL = 128;

// Whether a filter word names a valid class (-2 to 4) and locale set
// (0x0000-0x00FF or 0xFFFF).
constexpr bool IsEventMaskValid(std::uint32_t classLocale)
{
    const auto eventClass = static_cast<std::int8_t>(classLocale >> 24);
    const auto locale = static_cast<std::uint16_t>(classLocale & 0xFFFFu);
    return eventClass >= -2 && eventClass <= 4 && (locale <= 0x00FF || locale == 0xFFFF);
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// One registration.
struct CAenProcessor {
#if !defined(QUOVARN_HX_IT)
    CAenProcessor() = default;
    virtual ~CAenProcessor() = default;
#endif
    // Counted by the pump under the processor mutex, taken by the delivery
    // thread at the start of each cycle.
    std::atomic<std::uint32_t> m_newEventFound{0};
    std::uint32_t m_callbackInProgress = 0; // under the processor mutex
    HX_REG_AEN_INPUT_S m_regAenInput = {};   // accepted entries; seqNum the firmware position
    std::uint32_t m_drvEvtSeqNum[HX_MAX_REG_CTRLS] = {};
    std::uint32_t m_libEvtSeqNum[HX_MAX_REG_CTRLS] = {};
    HX_MUTEX m_mutex;
    std::uint32_t m_regId = 0;
};

// The registration table.
struct CAenRegistration {
#if !defined(QUOVARN_HX_IT)
    virtual ~CAenRegistration() = default;
    std::uint32_t Register(HX_REG_AEN_INPUT_S* input, HX_REG_AEN_OUTPUT_S* output);
    std::uint32_t UnRegister(std::uint32_t regId);
    void CleanUp();
#endif
    std::uint32_t m_count = 0;
    CAenProcessor* m_aenProcessors[HX_MAX_REGISTRATIONS] = {};
    std::uint32_t nextRegId = 0;
    HX_MUTEX m_mutex;
    std::uint32_t m_initAenDOne = 0;
};

// The flavour's table (process-wide, never destroyed).
CAenRegistration& AenRegistrationTable();

std::uint32_t CAenRegistration_Register(CAenRegistration* table, HX_REG_AEN_INPUT_S* input,
                                        HX_REG_AEN_OUTPUT_S* output);
std::uint32_t CAenRegistration_UnRegister(CAenRegistration* table, std::uint32_t regId);
void CAenRegistration_CleanUp(CAenRegistration* table);
HX_MUTEX* CAenRegistration_GetMutex(CAenRegistration* table);
HX_MUTEX* CAenProcessor_GetMutex(CAenProcessor* processor);
std::uint32_t CAenProcessor_GetRegId(const CAenProcessor* processor);
void CAenProcessor_SetRegId(CAenProcessor* processor, std::uint32_t regId);
void CAenProcessor_Destroy(CAenProcessor* processor);

// A delivery thread tells the exit's waits that it has finished.
void DeliveryFinished();

// Request handlers 0/1 and 0/2, and their installation.
void RegisterAenHandlers(HXDispatchTable& table);
std::uint32_t RegisterForAEN(HX_LIB_REQUEST* lplcp);
std::uint32_t UnRegisterForAEN(HX_LIB_REQUEST* lplcp);

// ---- the library event store --------------------------------------------

struct HXLibEventStore {
    std::uint32_t count[HX_LIB_EVENT_SLOTS] = {};
    // A slot's HX_LIB_EVENTS_PER_CTRL records (32 KiB), made zero-filled
    // when the slot stores its first record: the store of a run in which
    // no enclosure raises an event takes no room for them.
    std::unique_ptr<KR_EVT_DETAIL[]> records[HX_LIB_EVENT_SLOTS];
    std::uint32_t nextSeqNum[HX_LIB_EVENT_SLOTS] = {};
};
// The store and its mutex: every reader copies under it, the fault
// monitor fills under it.
HXLibEventStore& gLibEventStore();
HX_MUTEX& LibEventStoreMutex();
// Empties the record counts of every slot (IR3 also the records); the
// monitor does so before it examines each controller.
void ClearLibEventStore();
// Appends a copy of the record to the slot of a controller, numbered with
// the slot's next sequence number (written into the record too); false,
// with nothing stored or numbered, when the slot is full or unknown.
bool AddLibEvent(std::uint8_t ctrlIndex, KR_EVT_DETAIL& record);
// Whether the slot has room for one more record.
bool LibEventSlotHasRoom(std::uint8_t ctrlIndex);
// A copy of a slot's records (count written to *count, at most 128).
std::uint32_t CopyLibEvents(std::uint8_t ctrlIndex, KR_EVT_DETAIL* out, std::uint32_t* nextSeqNum);
// The slot's next sequence number.
std::uint32_t LibEventNextSeqNum(std::uint8_t ctrlIndex);
// Puts the store back to its start (tests that start a fresh library).
void ResetLibEventStore();

} // namespace quovarn::hadrix::HX_FLAVOUR
