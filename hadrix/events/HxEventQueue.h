#pragma once
// The driver's event ring and the short-lived event queue: the three event
// ioctls (query, enable, report), the enabling of the library's events,
// and a queue built from one freshly read buffer of driver events,
// firmware log entries or event records, ordered by sequence number, that
// answers where a number lies, which record is the newest and the oldest,
// and how many records a reader has not seen yet.
//
// One source for both flavours: flavour IT uses the C-style functions,
// flavour IR3 calls the same code its class (CCircularQueue).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

// MPI event numbers the library enables and maps.
constexpr std::uint32_t MPI2_EVENT_SAS_DEVICE_STATUS_CHANGE = 0x0F;
constexpr std::uint32_t MPI2_EVENT_IR_OPERATION_STATUS = 0x14;
constexpr std::uint32_t MPI2_EVENT_SAS_DISCOVERY = 0x16;
constexpr std::uint32_t MPI2_EVENT_SAS_TOPOLOGY_CHANGE_LIST = 0x1C;
constexpr std::uint32_t MPI2_EVENT_SAS_ENCL_DEVICE_STATUS_CHANGE = 0x1D;
constexpr std::uint32_t MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE = 0x30;
constexpr std::uint32_t MPI2_EVENT_PCIE_ENUMERATION = 0x31;
constexpr std::uint32_t MPI2_EVENT_PCIE_TOPOLOGY_CHANGE_LIST = 0x32;
constexpr std::uint32_t MPI2_EVENT_PCIE_LINK_COUNTER = 0x33;
constexpr std::uint32_t HX_EVENT_DIAG_TRIGGER_FIRED = 0x6E; // the first product-specific event

// The event masks of the flavours (one bit per MPI event: word n / 32,
// bit n mod 32).
constexpr std::uint32_t HX_IT_EVENT_MASK_0 = 0x30408000;
constexpr std::uint32_t HX_IT_EVENT_MASK_1 = 0x000F0000;
constexpr std::uint32_t HX_IR3_EVENT_MASK_0 = 0x30508000;
constexpr std::uint32_t HX_IR3_EVENT_MASK_3 = 0x00004000;

// MPT3EVENTQUERY's payload.
#pragma pack(push, 1)
struct MPT3_EVENT_QUERY {
    std::uint16_t eventEntries; // records the driver's ring holds
    std::uint16_t reserved;
    std::uint32_t eventTypes[4]; // the mask in force
};
// MPT3EVENTENABLE's payload.
struct MPT3_EVENT_ENABLE {
    std::uint32_t eventTypes[4];
};
// One record of the driver's ring as MPT3EVENTREPORT copies it.
struct MPI_EVENTS_QUEUE {
    std::uint32_t event;   // MPI event number; 0 an empty slot
    std::uint32_t context; // the driver's running sequence number
    std::uint8_t data[192];
};
#pragma pack(pop)
static_assert(sizeof(MPT3_EVENT_QUERY) == 20, "event query payload");
static_assert(offsetof(MPT3_EVENT_QUERY, eventTypes) == 4, "event types");
static_assert(sizeof(MPT3_EVENT_ENABLE) == 16, "event enable payload");
static_assert(sizeof(MPI_EVENTS_QUEUE) == 200, "driver event record");
static_assert(offsetof(MPI_EVENTS_QUEUE, context) == 4, "context");
static_assert(offsetof(MPI_EVENTS_QUEUE, data) == 8, "event data");

// The ring's size when the driver reports none.
constexpr std::uint16_t HX_DEFAULT_DRIVER_EVENTS = 200;

// The registration input record of request 0/1: the controllers whose
// events a client wants, each with its filter and firmware log position.
struct HX_EVENT_DATA_S; // the callback record (event delivery)
using HX_AEN_CALLBACK = int (*)(HX_EVENT_DATA_S*);
constexpr std::size_t HX_MAX_REG_CTRLS = 64;
#pragma pack(push, 1)
struct HX_REG_AEN_CTRL {
    std::uint32_t ctrlId;
    std::uint32_t classLocale; // locale bits 0-15, signed minimum class in bits 24-31
    std::uint32_t seqNum;      // the next firmware log sequence number expected
};
struct HX_REG_AEN_INPUT_S {
    std::uint32_t count;
    HX_REG_AEN_CTRL ctrls[HX_MAX_REG_CTRLS];
    HX_AEN_CALLBACK pFunc;
};
#pragma pack(pop)
static_assert(sizeof(HX_REG_AEN_CTRL) == 12, "registration entry");
static_assert(offsetof(HX_REG_AEN_INPUT_S, ctrls) == 4, "registration entries");
static_assert(offsetof(HX_REG_AEN_INPUT_S, pFunc) == 772, "callback");
static_assert(sizeof(HX_REG_AEN_INPUT_S) == 780, "registration input record");

// The queue's buffer types, their record sizes and sequence-number keys.
constexpr std::uint8_t HX_QUEUE_DRIVER_EVENTS = 0; // MPI_EVENTS_QUEUE, u32 context at 4
constexpr std::uint8_t HX_QUEUE_FW_LOG = 1;        // log page 0 entries, u16 LogSequence at 12
constexpr std::uint8_t HX_QUEUE_EVT_DETAIL = 2;    // KR_EVT_DETAIL, u32 seqNum at 0
constexpr std::size_t HX_QUEUE_DRIVER_EVENT_BYTES = 200;
constexpr std::size_t HX_QUEUE_FW_LOG_ENTRY_BYTES = 48;
constexpr std::size_t HX_QUEUE_EVT_DETAIL_BYTES = 256;

// 0xFFFF800A: the 16-bit HX_ERR_INVALID_CTRL sign-extended, GetQueueCount's
// answer for an unknown controller.
constexpr std::uint32_t HX_QUEUE_COUNT_INVALID_CTRL = 0xFFFF800Au;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// The number of records of the driver's ring, from the last query (200 in
// flavour IT when the driver reports 0); 0 until the library's events are
// enabled. Every reader of the ring sizes its buffer by it.
std::uint16_t DriverEventCount();
void SetDriverEventCount(std::uint16_t count);
// The ring's buffer size in bytes: DriverEventCount() records of 200 bytes
// (the default 200 records while the count is still 0).
std::uint32_t DriverEventBufferBytes();

// ---- the driver's ring ------------------------------------------------------

// Zero-fills the record and sends MPT3EVENTQUERY.
std::uint32_t GetEventQuery(std::uint32_t ctrlId, MPT3_EVENT_QUERY* query);
// Sends MPT3EVENTENABLE with the mask.
std::uint32_t EnableEvent(std::uint32_t ctrlId, MPT3_EVENT_ENABLE* mask);
// Zero-fills the buffer and sends MPT3EVENTREPORT with its size.
std::uint32_t GetEventsPageFunc(std::uint32_t ctrlId, std::uint8_t* events, std::uint32_t length);
// Enables the flavour's events on every controller of the record and sets
// the ring's record count: the result of the last query made, or of a
// failed enable, which ends the walk.
std::uint32_t EnableIRAEN(const HX_REG_AEN_INPUT_S* input);

// ---- the queue ----------------------------------------------------------------

struct CCircularQueue {
    std::uint64_t m_seqWrap = 0;             // 2^32, or 2^16 for firmware log entries
    std::vector<std::uint32_t> m_seqQueue;    // the held numbers, ascending
    std::vector<std::uint8_t> m_evtDataQueue; // the held records, in the same order
    std::uint16_t m_count = 0;
    std::uint8_t m_bufferType = 0;
    std::size_t m_recordBytes = 0;

    // Record i of the held ones (i below m_count).
    const std::uint8_t* record(std::uint16_t i) const { return m_evtDataQueue.data() + m_recordBytes * i; }
};

// Builds a queue of count records of the buffer type copied from source
// (which holds count records): 0, or HX_ERR_MEMORY_ALLOC with no queue.
std::uint32_t CCircularQueue_Constructor(CCircularQueue** queue, std::uint8_t bufferType,
                                         const std::uint8_t* source, std::uint16_t count);
// Frees the queue; a null queue is ignored.
void CCircularQueue_Destroy(CCircularQueue* queue);

// The index of the held record with that number, or a negative value.
std::int16_t GetElementIndex(const CCircularQueue* queue, std::uint32_t seqNum);
std::int16_t GetNewestElementIndex(const CCircularQueue* queue);
std::int16_t GetOldestElementIndex(const CCircularQueue* queue);
// The held records at or after *seqNum (the next number the reader
// expects). A reader that fell behind the ring rebuilds the controller's
// device cache and is moved to the oldest held record.
// HX_QUEUE_COUNT_INVALID_CTRL for an unknown controller.
std::uint32_t GetQueueCount(const CCircularQueue* queue, std::uint32_t* seqNum, std::uint32_t ctrlId);

// Owns a queue for one scope.
class HXQueueHolder {
public:
    HXQueueHolder() = default;
    ~HXQueueHolder() { CCircularQueue_Destroy(queue_); }
    HXQueueHolder(const HXQueueHolder&) = delete;
    HXQueueHolder& operator=(const HXQueueHolder&) = delete;
    CCircularQueue** out() { return &queue_; }
    CCircularQueue* get() const { return queue_; }
    CCircularQueue* operator->() const { return queue_; }

private:
    CCircularQueue* queue_ = nullptr;
};

// ---- handles and targets --------------------------------------------------
// A drive's target id and its device handle are the same number: both
// store the low 16 bits of the value and return 0.
std::uint32_t MapDevHandleToTargetId(std::uint16_t* targetId, std::uint32_t devHandle);
std::uint32_t MapTargetIdToDevHandle(std::uint32_t targetId, std::uint16_t* devHandle);

// The longest wait for a rebuild that another request aborted, in 1 s
// steps, before the caller goes on with the cache as it is.
constexpr std::uint32_t HX_EVENT_REBUILD_WAIT_STEPS = 300;
// Waits (1 s steps, at most HX_EVENT_REBUILD_WAIT_STEPS) for an aborted
// rebuild to complete, logging the wait under the caller's name.
void WaitForAbortedRebuild(const char* caller);

} // namespace quovarn::hadrix::HX_FLAVOUR
