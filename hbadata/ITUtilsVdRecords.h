#pragma once
// The logical-drive and configuration records of the integrated-RAID
// flavour as the HBA displays read them. The library fills them (little
// endian, fixed byte by byte); the tool reads only the named fields.

#include <cstddef>
#include <cstdint>

#include "hadrix/raid/HxConfigRecords.h"

#pragma pack(push, 1)

// The first 64 bytes of a logical drive: its properties (0-31) and
// parameters (32-63). A logical drive configuration of the configuration
// record begins with the same bytes.
struct HX_LD_HEAD {
    std::uint8_t targetId;            // 0
    std::uint8_t reserved1;           // 1
    std::uint16_t seqNum;             // 2
    char name[16];                    // 4: not terminated when 16 long
    std::uint8_t defaultCachePolicy;  // 20: bits below
    std::uint8_t reserved21;          // 21
    std::uint8_t diskCachePolicy;     // 22: 0 the disk's default, 1 enabled, other disabled
    std::uint8_t currentCachePolicy;  // 23: bits below
    std::uint8_t noBGI;               // 24: background initialisation disabled when non-zero
    std::uint8_t reserved25[7];       // 25
    std::uint8_t prl;                 // 32: primary RAID level
    std::uint8_t rlq;                 // 33: RAID level qualifier
    std::uint8_t srl;                 // 34
    std::uint8_t stripeSize;          // 35: the strip is 2^n blocks of 512 bytes
    std::uint8_t numDrvs;             // 36: drives per span
    std::uint8_t spanDepth;           // 37
    std::uint8_t state;               // 38: 0 offline, 1 partially degraded, 2 degraded, 3 optimal
    std::uint8_t initState;           // 39
    std::uint8_t isConsistent;        // 40
    std::uint8_t reserved41;          // 41
    std::uint8_t encryptionType;      // 42: 0 none, 1 full-disk, 2 controller based
    std::uint8_t reserved43[6];       // 43
    std::uint8_t dataProtection;      // 49: enabled when non-zero
    std::uint8_t reserved50;          // 50
    std::uint8_t currentAccessPolicy; // 51: 2 read only, 3 blocked, 15 hidden, other read write
    std::uint8_t reserved52[12];      // 52
};

// Bits of a cache policy byte.
constexpr std::uint8_t HX_CACHE_WRITE_BACK = 0x01;
constexpr std::uint8_t HX_CACHE_READ_AHEAD = 0x04;
constexpr std::uint8_t HX_CACHE_ADAPTIVE_READ_AHEAD = 0x08;
constexpr std::uint8_t HX_CACHE_ALWAYS_WRITE_BACK = 0x10;
constexpr std::uint8_t HX_CACHE_CACHED_IO_LOW = 0x20;
constexpr std::uint8_t HX_CACHE_CACHED_IO_HIGH = 0x40;

// Request 3/0.
struct HX_LD_INFO {
    HX_LD_HEAD head;                // 0
    std::uint8_t spans[192];        // 64
    std::uint64_t size;             // 256: blocks
    std::uint8_t reserved264[40];   // 264
    char wwid[64];                  // 304: the volume's WWID, 16 hexadecimal digits and a terminator
    std::uint8_t allowedOps;        // 368: HX_LD_OP_* bits
    std::uint8_t reserved369[15];   // 369
};

// A logical drive configuration of the configuration record.
struct HX_LD_CONFIG {
    HX_LD_HEAD head;         // 0
    std::uint8_t spans[192]; // 64
};

#pragma pack(pop)

static_assert(sizeof(HX_LD_HEAD) == 64, "LD head");
static_assert(offsetof(HX_LD_HEAD, name) == 4, "LD name");
static_assert(offsetof(HX_LD_HEAD, defaultCachePolicy) == 20, "default cache policy");
static_assert(offsetof(HX_LD_HEAD, diskCachePolicy) == 22, "disk cache policy");
static_assert(offsetof(HX_LD_HEAD, currentCachePolicy) == 23, "current cache policy");
static_assert(offsetof(HX_LD_HEAD, noBGI) == 24, "noBGI");
static_assert(offsetof(HX_LD_HEAD, prl) == 32, "prl");
static_assert(offsetof(HX_LD_HEAD, rlq) == 33, "rlq");
static_assert(offsetof(HX_LD_HEAD, stripeSize) == 35, "stripe size");
static_assert(offsetof(HX_LD_HEAD, numDrvs) == 36, "drives per span");
static_assert(offsetof(HX_LD_HEAD, spanDepth) == 37, "span depth");
static_assert(offsetof(HX_LD_HEAD, state) == 38, "state");
static_assert(offsetof(HX_LD_HEAD, isConsistent) == 40, "consistent");
static_assert(offsetof(HX_LD_HEAD, encryptionType) == 42, "encryption");
static_assert(offsetof(HX_LD_HEAD, dataProtection) == 49, "data protection");
static_assert(offsetof(HX_LD_HEAD, currentAccessPolicy) == 51, "access policy");
static_assert(sizeof(HX_LD_INFO) == 384, "LD info");
static_assert(offsetof(HX_LD_INFO, size) == 256, "LD size");
static_assert(offsetof(HX_LD_INFO, wwid) == 304, "LD WWID text");
static_assert(offsetof(HX_LD_INFO, allowedOps) == 368, "LD allowed operations");
static_assert(sizeof(HX_LD_CONFIG) == 256, "LD configuration");

// A bit of the allowed-operations byte: a consistency check runs, so one
// can be stopped.
constexpr std::uint8_t HX_LD_OP_STOP_CC = quovarn::hadrix::KR_LD_OP_STOP_CC;

// The library's records as the tool names them.
using HX_LD_LIST = quovarn::hadrix::KR_LD_LIST;                 // request 1/13, 4104 bytes
using HX_LD_PD_LIST = quovarn::hadrix::HX_PD_IN_LD;             // request 3/11, 516 bytes
using HX_LD_OS_DRIVE_LIST = quovarn::hadrix::HX_LD_OS_MAP;      // request 1/12, 10804 bytes
using HX_FOREIGN_SCAN = quovarn::hadrix::KR_FOREIGN_SCAN;       // request 4/3, 196 bytes
using HX_CONFIG_DATA = quovarn::hadrix::KR_CONFIG_DATA;         // the 32-byte head of requests 4/0, 4/4, 4/5
using HX_CONFIG_ARRAY = quovarn::hadrix::KR_ARRAY;              // 288 bytes
using HX_CONFIG_SPARE = quovarn::hadrix::KR_SPARE;              // 40 bytes

static_assert(sizeof(HX_LD_LIST) == 4104 && sizeof(HX_LD_PD_LIST) == 516 && sizeof(HX_LD_OS_DRIVE_LIST) == 10804 &&
                  sizeof(HX_FOREIGN_SCAN) == 196 && sizeof(HX_CONFIG_DATA) == 32 && sizeof(HX_CONFIG_ARRAY) == 288 &&
                  sizeof(HX_CONFIG_SPARE) == 40,
              "library records");

// The partition record buffer of requests 0/8 and 0/11.
constexpr std::uint32_t HX_PARTITION_INFO_BYTES = 14344;

#pragma pack(push, 1)

// The partition record as the tool reads it: an 8-byte head, then entries
// of 112 bytes (as many as the buffer holds).
struct HX_PARTITION_HEAD {
    std::uint32_t partitionStyle; // 0: 0 MBR, 1 GPT
    std::uint32_t partitionCount; // 4: partitions found (may exceed the entries written)
};
struct HX_PARTITION_RECORD_ENTRY {
    std::uint8_t bootable;        // 0: 1 for an active MBR partition or a GPT EFI system partition
    std::uint8_t partitionType;   // 1
    std::uint8_t reserved2[110];  // 2
};

// The record of request 4/1: the configuration head, one array and one
// logical drive, then reserved bytes.
struct HX_ADD_CONFIG_RECORD {
    HX_CONFIG_DATA header;                // 0
    quovarn::hadrix::KR_ARRAY array;      // 32
    quovarn::hadrix::KR_LD_CONFIG ld;     // 320
    std::uint8_t reserved576[296];        // 576
};

#pragma pack(pop)

constexpr std::uint32_t HX_PARTITION_ENTRIES =
    (HX_PARTITION_INFO_BYTES - sizeof(HX_PARTITION_HEAD)) / sizeof(HX_PARTITION_RECORD_ENTRY);

static_assert(sizeof(HX_PARTITION_HEAD) == 8, "partition record head");
static_assert(offsetof(HX_PARTITION_HEAD, partitionCount) == 4, "partition count");
static_assert(sizeof(HX_PARTITION_RECORD_ENTRY) == 112, "partition entry");
static_assert(HX_PARTITION_ENTRIES == 128, "partition entries of the record");
static_assert(sizeof(HX_ADD_CONFIG_RECORD) == 872, "add configuration record");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, array) == 32, "add configuration array");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, array) + offsetof(quovarn::hadrix::KR_ARRAY, arrayRef) == 42,
              "array reference");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, array) + offsetof(quovarn::hadrix::KR_ARRAY, pd) == 64,
              "array drives");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, ld) == 320, "add configuration logical drive");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, ld) + offsetof(quovarn::hadrix::KR_LD_CONFIG, properties) +
                      offsetof(quovarn::hadrix::KR_LD_PROPERTIES, name) == 324,
              "logical drive name");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, ld) + offsetof(quovarn::hadrix::KR_LD_CONFIG, params) == 352,
              "logical drive parameters");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, ld) + offsetof(quovarn::hadrix::KR_LD_CONFIG, params) +
                      offsetof(quovarn::hadrix::KR_LD_PARAMETERS, PI) == 369,
              "protection byte");
static_assert(offsetof(HX_ADD_CONFIG_RECORD, ld) + offsetof(quovarn::hadrix::KR_LD_CONFIG, span) == 384,
              "span 0");
