#pragma once
// Records of the library's system requests and of its controller objects,
// laid out byte by byte: the controller list (0/3, also returned by 0/0),
// the library parameter record (0/6, 0/7) and the IOC FACTS reply that
// every controller object keeps.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

constexpr std::size_t HX_MAX_CTRLS = 64;

// Controller list, 260 bytes, cleared before it is filled.
struct HX_CTRL_LIST {
    std::uint16_t count;                 // 0: controllers listed
    std::uint16_t reserved2;             // 2
    std::uint32_t ctrlId[HX_MAX_CTRLS];  // 4: in slot order; 0 beyond the count
};
static_assert(sizeof(HX_CTRL_LIST) == 260, "controller list size");
static_assert(offsetof(HX_CTRL_LIST, count) == 0, "count offset");
static_assert(offsetof(HX_CTRL_LIST, ctrlId) == 4, "ctrlId offset");

// Library parameter record, 2569 bytes.
#pragma pack(push, 1)
struct HX_LIB_PARAMETERS {
    std::uint8_t debugLevel;              // 0: 0 to 2
    std::uint8_t flags;                   // 1: bit 0 the log is overwritten at start
    std::uint8_t reserved2[7];            // 2
    char debugDir[1024];                  // 9: NUL-terminated, at most 1023 characters
    std::uint8_t reserved1033[1024];      // 1033
    std::uint16_t maxDriverBufferSize;    // 2057: MAXDRVRBUFSIZE
    std::uint16_t vendorId;               // 2059: VENDORID
    std::uint8_t reserved2061[24];        // 2061
    std::uint16_t enclosurePollInterval;  // 2085: seconds; 0 = no enclosure monitor
    std::uint16_t uploadSize;             // 2087: UPLOADSIZE
    std::uint8_t disableLog;              // 2089: non-zero turns the debug log off
    std::uint8_t reserved2090[479];       // 2090
};
#pragma pack(pop)
static_assert(sizeof(HX_LIB_PARAMETERS) == 2569, "library parameter record size");
static_assert(offsetof(HX_LIB_PARAMETERS, flags) == 1, "flags offset");
static_assert(offsetof(HX_LIB_PARAMETERS, debugDir) == 9, "debugDir offset");
static_assert(offsetof(HX_LIB_PARAMETERS, maxDriverBufferSize) == 2057, "MAXDRVRBUFSIZE offset");
static_assert(offsetof(HX_LIB_PARAMETERS, vendorId) == 2059, "VENDORID offset");
static_assert(offsetof(HX_LIB_PARAMETERS, enclosurePollInterval) == 2085, "poll interval offset");
static_assert(offsetof(HX_LIB_PARAMETERS, uploadSize) == 2087, "UPLOADSIZE offset");
static_assert(offsetof(HX_LIB_PARAMETERS, disableLog) == 2089, "DISABLELOG offset");

constexpr std::uint8_t HX_LIB_PARAM_FLAG_OVERWRITE = 0x01;

// IOC FACTS reply, 68 bytes, kept whole in each controller object. Only the
// fields the library reads are named.
struct HX_IOC_FACTS_REPLY {
    std::uint16_t MsgVersion;              // 0x00
    std::uint8_t reserved02[2];            // 0x02
    std::uint16_t HeaderVersion;           // 0x04
    std::uint8_t reserved06[6];            // 0x06
    std::uint16_t IOCExceptions;           // 0x0C
    std::uint8_t reserved0E[6];            // 0x0E
    std::uint8_t MaxChainDepth;            // 0x14
    std::uint8_t reserved15[3];            // 0x15
    std::uint16_t RequestCredit;           // 0x18
    std::uint8_t reserved1A[2];            // 0x1A
    std::uint32_t IOCCapabilities;         // 0x1C: bit 12 (0x1000) integrated RAID
    std::uint32_t FWVersion;               // 0x20
    std::uint16_t IOCRequestFrameSize;     // 0x24
    std::uint16_t IOCMaxChainSegmentSize;  // 0x26
    std::uint16_t MaxInitiators;           // 0x28
    std::uint16_t MaxTargets;              // 0x2A
    std::uint16_t MaxSasExpanders;         // 0x2C
    std::uint16_t MaxEnclosures;           // 0x2E
    std::uint8_t reserved30[2];            // 0x30
    std::uint16_t HighPriorityCredit;      // 0x32
    std::uint8_t reserved34[2];            // 0x34
    std::uint8_t ReplyFrameSize;           // 0x36
    std::uint8_t reserved37;               // 0x37
    std::uint16_t MaxDevHandle;            // 0x38
    std::uint16_t MaxPersistentEntries;    // 0x3A
    std::uint8_t reserved3C[8];            // 0x3C
};
static_assert(sizeof(HX_IOC_FACTS_REPLY) == 68, "IOC FACTS reply size");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCExceptions) == 0x0C, "IOCExceptions offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxChainDepth) == 0x14, "MaxChainDepth offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, RequestCredit) == 0x18, "RequestCredit offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCCapabilities) == 0x1C, "IOCCapabilities offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, FWVersion) == 0x20, "FWVersion offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, IOCRequestFrameSize) == 0x24, "IOCRequestFrameSize offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxInitiators) == 0x28, "MaxInitiators offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxEnclosures) == 0x2E, "MaxEnclosures offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, HighPriorityCredit) == 0x32, "HighPriorityCredit offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, ReplyFrameSize) == 0x36, "ReplyFrameSize offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxDevHandle) == 0x38, "MaxDevHandle offset");
static_assert(offsetof(HX_IOC_FACTS_REPLY, MaxPersistentEntries) == 0x3A, "MaxPersistentEntries offset");

constexpr std::uint32_t HX_IOC_CAP_INTEGRATED_RAID = 0x1000;

// The ioc walk of a flavour's enumeration (0/13), 4104 bytes: every ioc
// number the driver answered for (ENODEV aside, unless a SCSI host of the
// driver carries the number) with what the walk learnt
// of it, in ioc order. The two flavours walk the same ioc numbers; the tool
// puts their walks side by side, so that an HBA one flavour could not
// identify keeps the place the other flavour's walk gives it.
constexpr std::size_t HX_MAX_WALKED_IOCS = 256;

// What the walk learnt of an ioc number.
enum HX_IOC_OUTCOME : std::uint8_t {
    HX_IOC_LISTED = 1,        // the flavour's adapter type: in the controller list under ctrlId
    HX_IOC_NO_ADAPTER_INFO = 2, // its adapter information failed (result, osError); ctrlId when listed as failed
    HX_IOC_OTHER_TYPE = 3,    // another adapter type (adapterType): not the flavour's
    HX_IOC_SWITCH = 4,        // the flavour's adapter type, but a switch (two PORT FACTS agree): left out
    // Another adapter type at the first read (adapterType) that a second
    // read did not confirm (result and osError: its failure, else 0): the
    // HBA's kind is not known; listed as failed under ctrlId, if at all.
    HX_IOC_TYPE_UNCONFIRMED = 5,
    // The flavour's adapter type, but whether it is a switch is not known:
    // its PORT FACTS answered a switch once and not a second time (listed
    // as failed under ctrlId; result: the second read's failure, else 0),
    HX_IOC_SWITCH_UNKNOWN = 6,
    // or could not be read twice (listed under ctrlId; result: the failure).
    HX_IOC_SWITCH_UNREAD = 7,
    // ENODEV ("not served") at both reads of its adapter information while
    // a SCSI host of the driver carries the ioc number: the two sources
    // disagree, so whether the driver serves it is not known (result and
    // osError: the failure); not listed.
    HX_IOC_NOT_SERVED_DISPUTED = 8,
};

struct HX_IOC_WALK_ENTRY {
    std::uint16_t ioc;        // 0
    std::uint8_t outcome;     // 2: HX_IOC_OUTCOME
    std::uint8_t adapterType; // 3: as the driver answered it (outcomes 1, 3 and 4)
    std::uint32_t result;     // 4: the library's code of the failed adapter information (outcome 2)
    std::uint32_t osError;    // 8: the errno the driver answered it with (outcome 2)
    std::uint32_t ctrlId;     // 12: the id the controller list names it by; 0 when it is not listed
};
static_assert(sizeof(HX_IOC_WALK_ENTRY) == 16, "ioc walk entry size");
static_assert(offsetof(HX_IOC_WALK_ENTRY, outcome) == 2, "outcome offset");
static_assert(offsetof(HX_IOC_WALK_ENTRY, adapterType) == 3, "adapterType offset");
static_assert(offsetof(HX_IOC_WALK_ENTRY, result) == 4, "result offset");
static_assert(offsetof(HX_IOC_WALK_ENTRY, osError) == 8, "osError offset");
static_assert(offsetof(HX_IOC_WALK_ENTRY, ctrlId) == 12, "ctrlId offset");

struct HX_IOC_WALK {
    std::uint16_t count;           // 0: entries
    std::uint16_t walkedIocs;      // 2: the walk asked ioc numbers 0 to walkedIocs - 1 (0: no walk yet)
    std::uint32_t reserved4;       // 4
    HX_IOC_WALK_ENTRY entry[HX_MAX_WALKED_IOCS]; // 8
};
static_assert(sizeof(HX_IOC_WALK) == 4104, "ioc walk size");
static_assert(offsetof(HX_IOC_WALK, walkedIocs) == 2, "walkedIocs offset");
static_assert(offsetof(HX_IOC_WALK, entry) == 8, "entry offset");

// The answers the enumeration placed the HBAs by, read once more (0/14):
// for every ioc number from firstIoc to lastIoc, one read of its adapter
// information and, for the IT flavour's adapter type, one of its PORT
// FACTS (by either flavour), taken as they come (no second read, nothing listed or
// removed). The tool compares them with the walks before a command that
// may change a controller, so that a number is confirmed by answers read
// twice alike.
enum HX_PORT_FACTS_READING : std::uint8_t {
    HX_PORT_FACTS_NOT_READ = 0,
    HX_PORT_FACTS_NO_SWITCH = 1,
    HX_PORT_FACTS_SWITCH = 2,
    HX_PORT_FACTS_FAILED = 3, // portFactsResult: the failure
};

struct HX_IOC_READING {
    std::uint16_t ioc;             // 0
    std::uint8_t adapterType;      // 2: as the driver answered it (result 0)
    std::uint8_t portFacts;        // 3: HX_PORT_FACTS_READING
    std::uint32_t result;          // 4: the library's code of the adapter information (0: answered)
    std::uint32_t osError;         // 8: the errno it failed with
    std::uint32_t portFactsResult; // 12: the library's code of PORT FACTS
};
static_assert(sizeof(HX_IOC_READING) == 16, "ioc reading size");
static_assert(offsetof(HX_IOC_READING, adapterType) == 2, "adapterType offset");
static_assert(offsetof(HX_IOC_READING, portFacts) == 3, "portFacts offset");
static_assert(offsetof(HX_IOC_READING, result) == 4, "result offset");
static_assert(offsetof(HX_IOC_READING, osError) == 8, "osError offset");
static_assert(offsetof(HX_IOC_READING, portFactsResult) == 12, "portFactsResult offset");

struct HX_IOC_READINGS {
    std::uint16_t firstIoc;  // 0: in: the first ioc number to read
    std::uint16_t lastIoc;   // 2: in: the last (at most the flavour's walk's last)
    std::uint16_t count;     // 4: out: readings, one per ioc number in order
    std::uint16_t reserved6; // 6
    HX_IOC_READING reading[HX_MAX_WALKED_IOCS]; // 8
};
static_assert(sizeof(HX_IOC_READINGS) == 4104, "ioc readings size");
static_assert(offsetof(HX_IOC_READINGS, lastIoc) == 2, "lastIoc offset");
static_assert(offsetof(HX_IOC_READINGS, count) == 4, "count offset");
static_assert(offsetof(HX_IOC_READINGS, reading) == 8, "reading offset");

} // namespace quovarn::hadrix
