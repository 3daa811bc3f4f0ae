#pragma once
// The controller family's logical-drive and configuration records as the
// integrated-RAID flavour fills and reads them, and the library's own
// in-memory lists of logical drives. Every layout is fixed byte by byte,
// little-endian.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

constexpr std::size_t KR_MAX_LDS = 256;
constexpr std::size_t KR_MAX_ARRAY_DRIVES = 32;
constexpr std::size_t KR_MAX_SPANS = 8;
constexpr std::size_t KR_MAX_FOREIGN = 8;
constexpr std::uint16_t KR_NO_DEVICE = 0xFFFF;

// Controller-family RAID levels.
constexpr std::uint8_t KR_PRL_RAID0 = 0x00;
constexpr std::uint8_t KR_PRL_RAID1 = 0x01;
constexpr std::uint8_t KR_PRL_RAID1E = 0x11;

#pragma pack(push, 1)

struct KR_LD_LIST_ENTRY {
    std::uint8_t targetId;     // 0
    std::uint8_t reserved1;    // 1
    std::uint16_t seqNum;      // 2: stays 0
    std::uint8_t state;        // 4: LD state
    std::uint8_t reserved5[3]; // 5
    std::uint64_t size;        // 8: blocks
};
static_assert(sizeof(KR_LD_LIST_ENTRY) == 16, "LD list entry");
static_assert(offsetof(KR_LD_LIST_ENTRY, state) == 4, "LD list state");
static_assert(offsetof(KR_LD_LIST_ENTRY, size) == 8, "LD list size");

struct KR_LD_LIST {
    std::uint32_t count;    // 0
    std::uint32_t reserved; // 4
    KR_LD_LIST_ENTRY ld[KR_MAX_LDS];
};
static_assert(sizeof(KR_LD_LIST) == 4104, "LD list size");
static_assert(offsetof(KR_LD_LIST, ld) == 8, "LD list entries");

struct KR_LD_PROPERTIES {
    std::uint8_t targetId;        // 0
    std::uint8_t reserved1;       // 1
    std::uint16_t seqNum;         // 2
    char name[16];                // 4
    std::uint8_t reserved20[2];   // 20
    std::uint8_t diskCachePolicy; // 22: 0 unchanged, 1 enable, 2 disable
    std::uint8_t reserved23;      // 23
    std::uint8_t noBGI;           // 24
    std::uint8_t reserved25[7];   // 25
};
static_assert(sizeof(KR_LD_PROPERTIES) == 32, "LD properties size");
static_assert(offsetof(KR_LD_PROPERTIES, name) == 4, "LD properties name");
static_assert(offsetof(KR_LD_PROPERTIES, diskCachePolicy) == 22, "LD properties cache policy");
static_assert(offsetof(KR_LD_PROPERTIES, noBGI) == 24, "LD properties noBGI");

struct KR_LD_PARAMETERS {
    std::uint8_t PRL;            // 0
    std::uint8_t RLQ;            // 1
    std::uint8_t SRL;            // 2
    std::uint8_t stripeSize;     // 3: stripe of 2^code x 512 bytes
    std::uint8_t numDrives;      // 4: drives per span
    std::uint8_t spanDepth;      // 5
    std::uint8_t state;          // 6
    std::uint8_t initState;      // 7: 0 none, 1 fast, 2 full (input)
    std::uint8_t reserved8[9];   // 8
    std::uint8_t PI;             // 17: 2 supported (output); 8 asks for it (input)
    std::uint8_t reserved18[14]; // 18
};
static_assert(sizeof(KR_LD_PARAMETERS) == 32, "LD parameters size");
static_assert(offsetof(KR_LD_PARAMETERS, spanDepth) == 5, "LD parameters span depth");
static_assert(offsetof(KR_LD_PARAMETERS, initState) == 7, "LD parameters init state");
static_assert(offsetof(KR_LD_PARAMETERS, PI) == 17, "LD parameters PI");

struct KR_SPAN {
    std::uint64_t startBlock;   // 0
    std::uint64_t numBlocks;    // 8
    std::uint16_t arrayRef;     // 16
    std::uint8_t reserved18[6]; // 18
};
static_assert(sizeof(KR_SPAN) == 24, "span size");
static_assert(offsetof(KR_SPAN, arrayRef) == 16, "span arrayRef");

struct KR_LD_CONFIG {
    KR_LD_PROPERTIES properties; // 0
    KR_LD_PARAMETERS params;     // 32
    KR_SPAN span[KR_MAX_SPANS];  // 64
};
static_assert(sizeof(KR_LD_CONFIG) == 256, "LD configuration size");
static_assert(offsetof(KR_LD_CONFIG, params) == 32, "LD configuration parameters");
static_assert(offsetof(KR_LD_CONFIG, span) == 64, "LD configuration spans");

struct KR_PROGRESS {
    std::uint16_t progress; // 0: units of 1/65535
    std::uint16_t elapsed;  // 2: seconds
};
static_assert(sizeof(KR_PROGRESS) == 4, "progress entry");

struct KR_LD_PROGRESS {
    std::uint32_t active;      // 0: bit 0 CC, bit 1 BGI, bit 3 reconstruction
    KR_PROGRESS cc;            // 4
    KR_PROGRESS bgi;           // 8
    KR_PROGRESS reserved12;    // 12
    KR_PROGRESS recon;         // 16
    KR_PROGRESS reserved20[4]; // 20
};
static_assert(sizeof(KR_LD_PROGRESS) == 36, "LD progress size");
static_assert(offsetof(KR_LD_PROGRESS, cc) == 4, "LD progress cc");
static_assert(offsetof(KR_LD_PROGRESS, bgi) == 8, "LD progress bgi");
static_assert(offsetof(KR_LD_PROGRESS, recon) == 16, "LD progress recon");

constexpr std::uint32_t KR_LD_ACTIVE_CC = 0x1;
constexpr std::uint32_t KR_LD_ACTIVE_BGI = 0x2;
constexpr std::uint32_t KR_LD_ACTIVE_RECON = 0x8;

// Bits of the LD allowed-operations word (KR_LD_ALLOWED_OPS) and byte.
using KR_LD_ALLOWED_OPS = std::uint32_t;
constexpr std::uint32_t KR_LD_OP_START_CC = 0x04;
constexpr std::uint32_t KR_LD_OP_STOP_CC = 0x08;
constexpr std::uint32_t KR_LD_OP_START_RECON = 0x10;
constexpr std::uint32_t KR_LD_OP_DELETE = 0x20;

struct KR_LD_INFO {
    KR_LD_CONFIG config;         // 0: properties, parameters, spans
    std::uint64_t size;          // 256: blocks
    KR_LD_PROGRESS progress;     // 264
    std::uint8_t reserved300[4]; // 300
    char vpdPage83[64];          // 304: the WWID as 16 hex digits
    std::uint8_t allowedOps;     // 368
    std::uint8_t reserved369[15];
};
static_assert(sizeof(KR_LD_INFO) == 384, "LD info size");
static_assert(offsetof(KR_LD_INFO, size) == 256, "LD info size field");
static_assert(offsetof(KR_LD_INFO, progress) == 264, "LD info progress");
static_assert(offsetof(KR_LD_INFO, vpdPage83) == 304, "LD info VPD text");
static_assert(offsetof(KR_LD_INFO, allowedOps) == 368, "LD info allowed operations");

struct KR_LD_RECON {
    std::uint8_t targetId;     // 0
    std::uint8_t reserved1[3]; // 1
    std::uint8_t operation;    // 4
    std::uint8_t raidLevel;    // 5
    std::uint8_t reserved6[130];
};
static_assert(sizeof(KR_LD_RECON) == 136, "reconstruction record size");
static_assert(offsetof(KR_LD_RECON, operation) == 4, "reconstruction operation");
static_assert(offsetof(KR_LD_RECON, raidLevel) == 5, "reconstruction RAID level");

struct KR_ARRAY_PD {
    std::uint16_t deviceId; // 0
    std::uint16_t seqNum;   // 2
    std::uint16_t state;    // 4: drive state
    std::uint8_t encl;      // 6
    std::uint8_t slot;      // 7
};
static_assert(sizeof(KR_ARRAY_PD) == 8, "array drive entry");

struct KR_ARRAY {
    std::uint64_t size;          // 0: blocks
    std::uint8_t numDrives;      // 8
    std::uint8_t reserved9;      // 9
    std::uint16_t arrayRef;      // 10
    std::uint8_t reserved12[20]; // 12
    KR_ARRAY_PD pd[KR_MAX_ARRAY_DRIVES];
};
static_assert(sizeof(KR_ARRAY) == 288, "array size");
static_assert(offsetof(KR_ARRAY, numDrives) == 8, "array drive count");
static_assert(offsetof(KR_ARRAY, arrayRef) == 10, "array reference");
static_assert(offsetof(KR_ARRAY, pd) == 32, "array drives");

struct KR_SPARE {
    std::uint16_t deviceId;      // 0
    std::uint8_t reserved2[38];  // 2
};
static_assert(sizeof(KR_SPARE) == 40, "spare size");

struct KR_CONFIG_DATA {
    std::uint32_t size;          // 0: bytes of the whole record
    std::uint16_t arrayCount;    // 4
    std::uint16_t arraySize;     // 6: 288
    std::uint16_t logDrvCount;   // 8
    std::uint16_t logDrvSize;    // 10: 256
    std::uint16_t sparesCount;   // 12
    std::uint16_t sparesSize;    // 14: 40
    std::uint8_t reserved16[16]; // 16
};
static_assert(sizeof(KR_CONFIG_DATA) == 32, "configuration header size");
static_assert(offsetof(KR_CONFIG_DATA, arrayCount) == 4, "configuration array count");
static_assert(offsetof(KR_CONFIG_DATA, logDrvCount) == 8, "configuration LD count");
static_assert(offsetof(KR_CONFIG_DATA, sparesCount) == 12, "configuration spare count");
static_assert(offsetof(KR_CONFIG_DATA, sparesSize) == 14, "configuration spare size");

// A volume costs one array and one LD record in the configuration read.
constexpr std::uint32_t KR_CONFIG_PER_VOLUME = sizeof(KR_ARRAY) + sizeof(KR_LD_CONFIG);
// Header, one array, one LD and one spare: what GetConfigSize reads into.
constexpr std::uint32_t KR_CONFIG_PROBE_BYTES =
    sizeof(KR_CONFIG_DATA) + sizeof(KR_ARRAY) + sizeof(KR_LD_CONFIG) + sizeof(KR_SPARE);
static_assert(KR_CONFIG_PER_VOLUME == 544 && KR_CONFIG_PROBE_BYTES == 616, "configuration sizes");

// Bits of the configuration allowed-operations word (request 4/9).
using KR_CONFIG_ALLOWED_OPS = std::uint32_t;
constexpr std::uint32_t KR_CONFIG_OP_ADD = 0x1;
constexpr std::uint32_t KR_CONFIG_OP_CLEAR = 0x2;

struct KR_FOREIGN_SCAN {
    std::uint32_t count;            // 0
    std::uint8_t cfgId[KR_MAX_FOREIGN][24]; // 4: a volume device handle in the first 2 bytes
};
static_assert(sizeof(KR_FOREIGN_SCAN) == 196, "foreign scan size");
static_assert(offsetof(KR_FOREIGN_SCAN, cfgId) == 4, "foreign scan entries");

// ---- the library's own lists ------------------------------------------

constexpr std::size_t HX_LD_OS_MAP_ENTRIES = 300;

struct HX_LD_OS_MAP_ENTRY {
    std::uint32_t ldTargetId;     // 0: the volume's target id
    std::uint32_t osDeviceNumber; // 4: N of the matched node (0 sda)
    std::uint32_t channel;        // 8: of the node
    std::uint32_t target;         // 12: of the node
    char nodePath[16];            // 16: "/dev/sd<letters>"
    std::uint8_t reserved32[4];   // 32
};
static_assert(sizeof(HX_LD_OS_MAP_ENTRY) == 36, "LD OS map entry");
static_assert(offsetof(HX_LD_OS_MAP_ENTRY, nodePath) == 16, "LD OS map node path");

struct HX_LD_OS_MAP {
    std::uint32_t count;
    HX_LD_OS_MAP_ENTRY entries[HX_LD_OS_MAP_ENTRIES];
};
static_assert(sizeof(HX_LD_OS_MAP) == 10804, "LD OS map size");

struct HX_LD_WWID_ENTRY {
    std::uint32_t targetId;      // 0
    std::uint8_t wwid[8];        // 4: volume page 1 bytes 48-55
    std::uint8_t reserved12[88]; // 12
};
static_assert(sizeof(HX_LD_WWID_ENTRY) == 100, "WWID entry");

struct HX_LD_WWID_LIST {
    std::uint32_t count;
    HX_LD_WWID_ENTRY ld[KR_MAX_LDS];
};
static_assert(sizeof(HX_LD_WWID_LIST) == 25604, "WWID list size");

// The drives of one LD (request 3/11); also hx_proc_add_pds's list.
struct HX_PD_IN_LD {
    std::uint32_t count;
    std::uint16_t deviceId[256];
};
static_assert(sizeof(HX_PD_IN_LD) == 516, "drives of an LD size");

struct HX_LD_ALLOWED_OPS_ENTRY {
    std::uint32_t targetId;   // 0
    std::uint32_t allowedOps; // 4
};
struct HX_ALL_LD_ALLOWED_OPS {
    std::uint32_t count;
    HX_LD_ALLOWED_OPS_ENTRY ld[KR_MAX_LDS];
};
static_assert(sizeof(HX_ALL_LD_ALLOWED_OPS) == 2052, "all LDs' allowed operations size");

#pragma pack(pop)

} // namespace quovarn::hadrix
