/*
 * Fixes the byte layout of event records and of firmware log page 0, so that both can be handled
 * as raw memory. A mapper reads one log entry, fills the member of the argument union that belongs
 * to the event's argument type, and the code, class and text go around it in a KR_EVT_DETAIL.
 * Drives are named by one packed 32-bit word, which small constexpr functions build and split. The
 * structures are packed to one byte, so gaps exist only where a reserved field spells them out,
 * and the static checks stop the build when a checked offset or size changes.
 */
#pragma once
// The controller-family event records the library hands out: the sequence
// summary of request 7/0, the 256-byte event record with every layout of
// its argument area, the drive address word and the drive address record,
// and the fields of firmware log page 0 the library reads. The records are
// the same in both flavours; the time functions are in HxEventTime.h.

#include <cstddef>
#include <cstdint>

namespace quovarn::hadrix {

#pragma pack(push, 1)

// Answer of request 7/0, 20 bytes. A field that cannot be found stays 0.
struct KR_EVT_LOG_INFO {
    std::uint32_t newestSeqNum;    // 0
    std::uint32_t oldestSeqNum;    // 4
    std::uint32_t clearSeqNum;     // 8: same as oldestSeqNum
    std::uint32_t shutdownSeqNum;  // 12: newest entry with a zero stamp
    std::uint32_t bootSeqNum;      // 16: same as shutdownSeqNum
};
static_assert(sizeof(KR_EVT_LOG_INFO) == 20, "KR_EVT_LOG_INFO size");
static_assert(offsetof(KR_EVT_LOG_INFO, oldestSeqNum) == 4, "oldestSeqNum offset");
static_assert(offsetof(KR_EVT_LOG_INFO, clearSeqNum) == 8, "clearSeqNum offset");
static_assert(offsetof(KR_EVT_LOG_INFO, shutdownSeqNum) == 12, "shutdownSeqNum offset");
static_assert(offsetof(KR_EVT_LOG_INFO, bootSeqNum) == 16, "bootSeqNum offset");

// The drive address word: bits 0-15 the library device id, 16-23 the
// enclosure index, 24-31 the slot; 0xFFFF / 0xFF / 0xFF when unknown.
using KR_EVT_ARGS_PD = std::uint32_t;

constexpr std::uint16_t KR_PD_UNKNOWN_DEVICE_ID = 0xFFFF;
constexpr std::uint8_t KR_PD_UNKNOWN_ENCL_INDEX = 0xFF;
constexpr std::uint8_t KR_PD_UNKNOWN_SLOT = 0xFF;
// The three unknown parts put together: 0xFFFF in the low half, 0xFF << 16 and 0xFF << 24 give
// 0xFFFFFFFF, so one compare finds a fully unknown drive.
constexpr KR_EVT_ARGS_PD KR_PD_ADDRESS_UNKNOWN = 0xFFFFFFFFu;

// Each part is widened to 32 unsigned bits before its shift; a slot of 128 or more would otherwise
// be shifted into the sign bit of an int. Device 0x0012, enclosure 2, slot 5 gives 0x05020012.
constexpr KR_EVT_ARGS_PD MakeKrPdAddress(std::uint16_t deviceId, std::uint8_t enclIndex, std::uint8_t slot) {
    return static_cast<KR_EVT_ARGS_PD>(deviceId) | (static_cast<KR_EVT_ARGS_PD>(enclIndex) << 16) |
           (static_cast<KR_EVT_ARGS_PD>(slot) << 24);
}
constexpr std::uint16_t KrPdDeviceId(KR_EVT_ARGS_PD pd) { return static_cast<std::uint16_t>(pd & 0xFFFFu); }
// Shifting first drops the device id and the mask then drops the slot: 0x05020012 becomes 0x0502,
// then 0x02.
constexpr std::uint8_t KrPdEnclIndex(KR_EVT_ARGS_PD pd) { return static_cast<std::uint8_t>((pd >> 16) & 0xFFu); }
constexpr std::uint8_t KrPdSlot(KR_EVT_ARGS_PD pd) { return static_cast<std::uint8_t>((pd >> 24) & 0xFFu); }

// The drive address record, 24 bytes.
struct KR_EVT_ARGS_PD_ADDRESS {
    // This record spells the drive out in separate fields and is not the packed address word, so
    // the KrPd functions do not apply to it.
    std::uint16_t deviceId;             // 0: 0xFFFF for a removed drive
    std::uint16_t enclDeviceId;         // 2
    std::uint8_t enclIndex;             // 4: or the connector position
    std::uint8_t slotNumber;            // 5: or the receptacle index
    std::uint8_t scsiDevType;           // 6: 0x1F until filled
    // One byte serves both paths: port 2 on the first and port 3 on the second are held as 0x32.
    std::uint8_t connectedPortNumbers;  // 7: first path low nibble, second path high nibble
    std::uint64_t sasAddr[2];           // 8, 16: first and second path
};
static_assert(sizeof(KR_EVT_ARGS_PD_ADDRESS) == 24, "KR_EVT_ARGS_PD_ADDRESS size");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, enclDeviceId) == 2, "enclDeviceId offset");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, enclIndex) == 4, "enclIndex offset");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, slotNumber) == 5, "slotNumber offset");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, scsiDevType) == 6, "scsiDevType offset");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, connectedPortNumbers) == 7, "connectedPortNumbers offset");
static_assert(offsetof(KR_EVT_ARGS_PD_ADDRESS, sasAddr) == 8, "sasAddr offset");

// In SCSI, type 0 is a disk, so a zeroed field would look like a real answer; an unfilled type
// needs a value of its own.
constexpr std::uint8_t KR_SCSI_DEV_TYPE_UNFILLED = 0x1F;

// Argument types the library fills and formats.
enum KrEvtArgType : std::uint8_t {
    // The value is kept in the record's one-byte argType and tells a reader which union member
    // holds the arguments, so renumbering an entry makes existing records read through the wrong
    // layout. Zero means no arguments, which a record that was only cleared already says.
    KR_EVT_ARGS_NONE = 0,
    KR_EVT_ARGS_CDB_SENSE = 1,
    KR_EVT_ARGS_LD = 2,
    KR_EVT_ARGS_LD_LBA_PD_LBA = 6,
    KR_EVT_ARGS_LD_PROG = 7,
    KR_EVT_ARGS_LD_STATE = 8,
    KR_EVT_ARGS_PD_ONLY = 10,
    KR_EVT_ARGS_PD_ERR = 11,
    KR_EVT_ARGS_PD_LBA = 12,
    KR_EVT_ARGS_PD_LBA_LD = 13,
    KR_EVT_ARGS_PD_PROG = 14,
    KR_EVT_ARGS_PD_STATE = 15,
    KR_EVT_ARGS_PCI = 16,
    KR_EVT_ARGS_STR = 18,
    KR_EVT_ARGS_LD_PROP = 21,
    KR_EVT_ARGS_PD_SPARE = 22,
    KR_EVT_ARGS_ENCL_ELEMENT = 23,
    KR_EVT_ARGS_PD_LBA_LBA = 26,
    KR_EVT_ARGS_PORT_PHY = 27,
    KR_EVT_ARGS_PD_ADDRESS_TYPE = 29,
    KR_EVT_ARGS_PD_PATHINFO_TYPE = 34,
};

// Argument layouts, by argument type.
struct KR_EVT_ARGS_CDB_SENSE_S {  // 1, 88 bytes
    KR_EVT_ARGS_PD pd;            // 0
    // Counts bytes of cdb and must stay at 16 or below; senseLength has the same bond to the 64
    // bytes of sense.
    std::uint8_t cdbLength;       // 4
    std::uint8_t senseLength;     // 5
    std::uint8_t reserved6[2];    // 6
    std::uint8_t cdb[16];         // 8
    std::uint8_t sense[64];       // 24
};
static_assert(sizeof(KR_EVT_ARGS_CDB_SENSE_S) == 88, "cdb/sense size");
static_assert(offsetof(KR_EVT_ARGS_CDB_SENSE_S, cdbLength) == 4, "cdbLength offset");
static_assert(offsetof(KR_EVT_ARGS_CDB_SENSE_S, senseLength) == 5, "senseLength offset");
static_assert(offsetof(KR_EVT_ARGS_CDB_SENSE_S, cdb) == 8, "cdb offset");
static_assert(offsetof(KR_EVT_ARGS_CDB_SENSE_S, sense) == 24, "sense offset");

// Two bytes in all. Types 7, 8 and 21 also begin with the volume's target id, whereas types 6 and
// 13 keep it behind the block addresses.
struct KR_EVT_ARGS_LD_S {  // 2
    std::uint16_t ldTargetId;  // 0
};

// The two 64-bit addresses come first; reserved18 then moves the drive word from 18 to 20, a
// multiple of four.
struct KR_EVT_ARGS_LD_LBA_PD_LBA_S {  // 6, 24 bytes
    std::uint64_t ldLba;       // 0
    std::uint64_t pdLba;       // 8
    std::uint16_t ldTargetId;  // 16
    std::uint16_t reserved18;  // 18
    KR_EVT_ARGS_PD pd;         // 20
};
static_assert(sizeof(KR_EVT_ARGS_LD_LBA_PD_LBA_S) == 24, "ld/pd lba size");
static_assert(offsetof(KR_EVT_ARGS_LD_LBA_PD_LBA_S, pdLba) == 8, "pdLba offset");
static_assert(offsetof(KR_EVT_ARGS_LD_LBA_PD_LBA_S, ldTargetId) == 16, "ld offset");
static_assert(offsetof(KR_EVT_ARGS_LD_LBA_PD_LBA_S, pd) == 20, "pd offset");

struct KR_EVT_ARGS_LD_PROG_S {  // 7, 8 bytes
    std::uint16_t ldTargetId;      // 0
    std::uint16_t reserved2;       // 2
    // A fraction of 65535, not a percentage: 16384 stands for about 25 %.
    std::uint16_t progress;        // 4: 0 to 65535 for 0 to 100 %
    // Sixteen bits of seconds reach 65535, a little over 18 hours.
    std::uint16_t elapsedSeconds;  // 6
};
static_assert(sizeof(KR_EVT_ARGS_LD_PROG_S) == 8, "ld progress size");
static_assert(offsetof(KR_EVT_ARGS_LD_PROG_S, progress) == 4, "progress offset");
static_assert(offsetof(KR_EVT_ARGS_LD_PROG_S, elapsedSeconds) == 6, "elapsed offset");

struct KR_EVT_ARGS_LD_STATE_S {  // 8, 12 bytes
    std::uint16_t ldTargetId;  // 0
    std::uint16_t reserved2;   // 2
    // States are 32 bits wide here, although firmware log code 12 fills them from single bytes, so
    // the upper 24 bits are 0 for that event.
    std::uint32_t prevState;   // 4
    std::uint32_t newState;    // 8
};
static_assert(sizeof(KR_EVT_ARGS_LD_STATE_S) == 12, "ld state size");
static_assert(offsetof(KR_EVT_ARGS_LD_STATE_S, prevState) == 4, "prevState offset");
static_assert(offsetof(KR_EVT_ARGS_LD_STATE_S, newState) == 8, "newState offset");

// The drive word is at offset 0 here and in types 1, 11, 14, 15, 22, 26 and 34. In types 12 and 13
// it is at 8 and in type 6 at 20, so those cannot be read through this member.
struct KR_EVT_ARGS_PD_S {  // 10
    KR_EVT_ARGS_PD pd;  // 0
};

struct KR_EVT_ARGS_PD_ERR_S {  // 11: the mappers fill only the drive
    KR_EVT_ARGS_PD pd;    // 0
    // Stays 0 when only the drive is filled, because the whole record is cleared beforehand.
    std::uint8_t type;    // 4
};
static_assert(offsetof(KR_EVT_ARGS_PD_ERR_S, type) == 4, "pd type offset");

// Twelve bytes only because of the packing; with 8-byte alignment for the address the compiler
// would round the size up to 16.
struct KR_EVT_ARGS_PD_LBA_S {  // 12, 12 bytes
    std::uint64_t lba;   // 0
    KR_EVT_ARGS_PD pd;   // 8
};
static_assert(sizeof(KR_EVT_ARGS_PD_LBA_S) == 12, "pd lba size");
static_assert(offsetof(KR_EVT_ARGS_PD_LBA_S, pd) == 8, "pd lba pd offset");

struct KR_EVT_ARGS_PD_LBA_LD_S {  // 13, 14 bytes
    std::uint64_t lba;         // 0
    KR_EVT_ARGS_PD pd;         // 8
    std::uint16_t ldTargetId;  // 12
};
static_assert(sizeof(KR_EVT_ARGS_PD_LBA_LD_S) == 14, "pd lba ld size");
static_assert(offsetof(KR_EVT_ARGS_PD_LBA_LD_S, pd) == 8, "pd lba ld pd offset");
static_assert(offsetof(KR_EVT_ARGS_PD_LBA_LD_S, ldTargetId) == 12, "pd lba ld ld offset");

struct KR_EVT_ARGS_PD_PROG_S {  // 14, 8 bytes
    KR_EVT_ARGS_PD pd;             // 0
    std::uint16_t progress;        // 4
    std::uint16_t elapsedSeconds;  // 6
};
static_assert(sizeof(KR_EVT_ARGS_PD_PROG_S) == 8, "pd progress size");
static_assert(offsetof(KR_EVT_ARGS_PD_PROG_S, progress) == 4, "pd progress offset");
static_assert(offsetof(KR_EVT_ARGS_PD_PROG_S, elapsedSeconds) == 6, "pd elapsed offset");

// The states are at 4 and 8 as in type 8, but the first four bytes are a drive word instead of a
// volume id and a reserved half.
struct KR_EVT_ARGS_PD_STATE_S {  // 15, 12 bytes
    KR_EVT_ARGS_PD pd;        // 0
    std::uint32_t prevState;  // 4
    std::uint32_t newState;   // 8
};
static_assert(sizeof(KR_EVT_ARGS_PD_STATE_S) == 12, "pd state size");
static_assert(offsetof(KR_EVT_ARGS_PD_STATE_S, prevState) == 4, "pd prevState offset");
static_assert(offsetof(KR_EVT_ARGS_PD_STATE_S, newState) == 8, "pd newState offset");

struct KR_EVT_ARGS_PCI_S {  // 16: in the order of the log data
    // id[n] is the log word at 28 + 2n. The description prints them as id[1], id[0], id[3], id[2],
    // so swapping them here would also change which numbers the text shows.
    std::uint16_t id[4];  // 0, 2, 4, 6
};
static_assert(sizeof(KR_EVT_ARGS_PCI_S) == 8, "pci size");

struct KR_EVT_ARGS_STR_S {  // 18
    // Holds 95 characters and the NUL. It fills the argument area completely, so a longer string
    // would need a larger record.
    char str[96];  // NUL-terminated
};
static_assert(sizeof(KR_EVT_ARGS_STR_S) == 96, "string size");

// A logical drive's property block as event 73 carries it, 32 bytes.
struct KR_EVT_LD_PROP_BLOCK {
    // Firmware log code 11 writes only byte 22 of each block; the other 31 bytes keep the zeros of
    // the cleared record and do not describe the volume.
    std::uint8_t bytes[32];  // 0 id, 21 ap, 22 dc, 23 cp, 24 dbgi
};
static_assert(sizeof(KR_EVT_LD_PROP_BLOCK) == 32, "property block size");

struct KR_EVT_ARGS_LD_PROP_S {  // 21, 68 bytes
    std::uint16_t ldTargetId;     // 0
    std::uint16_t reserved2;      // 2
    // Two full blocks, before and after the change, lie back to back: 4 + 32 = 36 and 36 + 32 =
    // 68.
    KR_EVT_LD_PROP_BLOCK prev;    // 4
    KR_EVT_LD_PROP_BLOCK next;    // 36
};
static_assert(sizeof(KR_EVT_ARGS_LD_PROP_S) == 68, "ld properties size");
static_assert(offsetof(KR_EVT_ARGS_LD_PROP_S, prev) == 4, "first block offset");
static_assert(offsetof(KR_EVT_ARGS_LD_PROP_S, next) == 36, "second block offset");

struct KR_EVT_ARGS_PD_SPARE_S {  // 22, 9 bytes
    KR_EVT_ARGS_PD pd;          // 0
    std::uint8_t reserved4[4];  // 4
    // The meaning is inverted: a cleared record already reads as a global spare, and any other
    // kind has to set bit 0.
    std::uint8_t spareFlags;    // 8: bit 0 clear = global spare
};
static_assert(offsetof(KR_EVT_ARGS_PD_SPARE_S, spareFlags) == 8, "spare flags offset");

struct KR_EVT_ARGS_ENCL_ELEMENT_S {  // 23, 8 bytes
    // The device id here is the enclosure's own, and the index follows it at once, so these four
    // bytes are not a drive address word with a slot.
    std::uint16_t enclDeviceId;   // 0
    std::uint8_t enclIndex;       // 2
    std::uint8_t reserved3;       // 3
    std::uint32_t elementNumber;  // 4
};
static_assert(sizeof(KR_EVT_ARGS_ENCL_ELEMENT_S) == 8, "enclosure element size");
static_assert(offsetof(KR_EVT_ARGS_ENCL_ELEMENT_S, enclIndex) == 2, "enclosure index offset");
static_assert(offsetof(KR_EVT_ARGS_ENCL_ELEMENT_S, elementNumber) == 4, "element offset");

struct KR_EVT_ARGS_PD_LBA_LBA_S {  // 26, 24 bytes: the drive keeps its own word
    // Unlike types 12 and 13, the drive comes before the addresses, and reserved4 keeps them at 8
    // and 16. Filling this type through the type 12 member would put the address over the drive
    // word.
    KR_EVT_ARGS_PD pd;          // 0
    std::uint32_t reserved4;    // 4
    std::uint64_t lba[2];       // 8, 16
};
static_assert(sizeof(KR_EVT_ARGS_PD_LBA_LBA_S) == 24, "pd two lba size");
static_assert(offsetof(KR_EVT_ARGS_PD_LBA_LBA_S, lba) == 8, "pd two lba offset");

struct KR_EVT_ARGS_PORT_PHY_S {  // 27, 8 bytes
    std::uint32_t port;  // 0
    std::uint32_t phy;   // 4
};
static_assert(sizeof(KR_EVT_ARGS_PORT_PHY_S) == 8, "port/phy size");

struct KR_EVT_ARGS_PD_PATHINFO {  // 34, 16 bytes
    KR_EVT_ARGS_PD pd;        // 0
    // Also picks the address: the IR3 mapper uses the same 0 or 1 as index into the cached drive's
    // two SAS addresses.
    std::uint32_t pathIndex;  // 4: 0 first path, 1 second path
    std::uint64_t sasAddr;    // 8
};
static_assert(sizeof(KR_EVT_ARGS_PD_PATHINFO) == 16, "path info size");
static_assert(offsetof(KR_EVT_ARGS_PD_PATHINFO, pathIndex) == 4, "path index offset");
static_assert(offsetof(KR_EVT_ARGS_PD_PATHINFO, sasAddr) == 8, "path sas offset");

// The argument area, 96 bytes.
union KR_EVT_ARGS {
    // Overlays all the layouts, so only the member named by argType has meaning. As the first
    // member and as long as the union, raw lets empty braces clear the whole area and lets log
    // bytes be copied in as a block.
    std::uint8_t raw[96];
    KR_EVT_ARGS_CDB_SENSE_S cdbSense;       // 1
    KR_EVT_ARGS_LD_S ld;                    // 2
    KR_EVT_ARGS_LD_LBA_PD_LBA_S ldPdLba;    // 6
    KR_EVT_ARGS_LD_PROG_S ldProg;           // 7
    KR_EVT_ARGS_LD_STATE_S ldState;         // 8
    KR_EVT_ARGS_PD_S pd;                    // 10
    KR_EVT_ARGS_PD_ERR_S pdErr;             // 11
    KR_EVT_ARGS_PD_LBA_S pdLba;             // 12
    KR_EVT_ARGS_PD_LBA_LD_S pdLbaLd;        // 13
    KR_EVT_ARGS_PD_PROG_S pdProg;           // 14
    KR_EVT_ARGS_PD_STATE_S pdState;         // 15
    KR_EVT_ARGS_PCI_S pci;                  // 16
    KR_EVT_ARGS_STR_S str;                  // 18
    KR_EVT_ARGS_LD_PROP_S ldProp;           // 21
    KR_EVT_ARGS_PD_SPARE_S pdSpare;         // 22
    KR_EVT_ARGS_ENCL_ELEMENT_S enclElement; // 23
    KR_EVT_ARGS_PD_LBA_LBA_S pdLbaLba;      // 26
    KR_EVT_ARGS_PORT_PHY_S portPhy;         // 27
    KR_EVT_ARGS_PD_ADDRESS pdAddress;       // 29
    KR_EVT_ARGS_PD_PATHINFO pdPath;         // 34
};
static_assert(sizeof(KR_EVT_ARGS) == 96, "argument area size");

constexpr std::size_t KR_EVT_DESC_SIZE = 128;
// One of the 128 bytes is kept for the NUL, leaving 127 for text.
constexpr std::size_t KR_EVT_DESC_MAX_CHARS = KR_EVT_DESC_SIZE - 1;

// One event, 256 bytes, zeroed in full before it is filled.
struct KR_EVT_DETAIL {
    // An event queue of type HX_QUEUE_EVT_DETAIL uses the 32 bits at offset 0 as its key and steps
    // by 256 bytes, so neither this position nor the record size can change alone.
    std::uint32_t seqNum;         // 0
    // A top byte of 0xFF marks seconds since controller start; otherwise the value counts from the
    // year 2000, and 0 means the log gave no time.
    std::uint32_t timeStamp;      // 4: the event time base
    // Row 0 is a real event, the controller start, so a code of 0 does not mean an empty record.
    std::uint32_t code;           // 8: row of the description table
    std::uint16_t locale;         // 12
    std::uint8_t reserved14;      // 14
    // Signed, so that classes below zero rank under 0 in a compare. On a little-endian machine the
    // four bytes from locale on have the arrangement of a registration's classLocale: locale in
    // bits 0-15, class in bits 24-31.
    std::int8_t eventClass;       // 15
    std::uint8_t argType;         // 16
    std::uint8_t reserved17[15];  // 17
    // The area runs from 32 to 127, which puts the description at 128 and ends the record at 256.
    KR_EVT_ARGS args;             // 32
    char description[KR_EVT_DESC_SIZE];  // 128: NUL-terminated
};
static_assert(sizeof(KR_EVT_DETAIL) == 256, "KR_EVT_DETAIL size");
static_assert(offsetof(KR_EVT_DETAIL, timeStamp) == 4, "timeStamp offset");
static_assert(offsetof(KR_EVT_DETAIL, code) == 8, "code offset");
static_assert(offsetof(KR_EVT_DETAIL, locale) == 12, "locale offset");
static_assert(offsetof(KR_EVT_DETAIL, eventClass) == 15, "eventClass offset");
static_assert(offsetof(KR_EVT_DETAIL, argType) == 16, "argType offset");
static_assert(offsetof(KR_EVT_DETAIL, args) == 32, "args offset");
static_assert(offsetof(KR_EVT_DETAIL, description) == 128, "description offset");

// Firmware log page 0 (extended page 0x14, number 0): the header up to the
// first entry and one 48-byte entry.
constexpr std::uint8_t HX_LOG_PAGE0_EXT_PAGE_TYPE = 0x14;
constexpr std::uint8_t HX_LOG_PAGE0_NUMBER = 0;

struct HX_LOG_PAGE0_HEADER {  // 20 bytes
    std::uint8_t pageVersion;      // 0
    std::uint8_t reserved1;        // 1
    std::uint8_t pageNumber;       // 2
    // The attribute bits have to be masked off before the type is compared.
    std::uint8_t pageType;         // 3: attribute bits in the high nibble
    // A value of 125 stands for 500 bytes, the room that this header and ten entries take (20 + 10
    // * 48).
    std::uint16_t extPageLength;   // 4: in 4-byte units
    std::uint8_t extPageType;      // 6
    std::uint8_t reserved7;        // 7
    std::uint32_t reserved8;       // 8
    std::uint32_t reserved12;      // 12
    std::uint16_t numLogEntries;   // 16
    std::uint16_t reserved18;      // 18
};
static_assert(sizeof(HX_LOG_PAGE0_HEADER) == 20, "log page 0 header size");
static_assert(offsetof(HX_LOG_PAGE0_HEADER, extPageLength) == 4, "extPageLength offset");
static_assert(offsetof(HX_LOG_PAGE0_HEADER, extPageType) == 6, "extPageType offset");
static_assert(offsetof(HX_LOG_PAGE0_HEADER, numLogEntries) == 16, "numLogEntries offset");

struct HX_LOG_PAGE0_ENTRY {  // 48 bytes
    // ConvertLogTimeStamp tells the two meanings apart by size: above 0xFFFFFFFF it is
    // milliseconds since 1970, below that seconds since controller start.
    std::uint64_t timeStamp;            // 0
    std::uint32_t reserved8;            // 8
    // Wraps from 65535 to 0, so a plain compare does not tell which of two entries is newer; the
    // queue of log entries works with a wrap of 2^16 for this reason.
    std::uint16_t logSequence;          // 12
    std::uint16_t logEntryQualifier;    // 14
    std::uint8_t vpId;                  // 16
    std::uint8_t vfId;                  // 17
    std::uint16_t reserved18;           // 18
    std::uint32_t eventCode;            // 20: first word of the log data
    std::uint32_t reserved24;           // 24: rest of the first log data words
    // Covers bytes 28 to 47 of the entry. The mapper counts its offsets from the start of the
    // entry, so its byte 28 is eventData[0] and its byte 47 is eventData[19].
    std::uint8_t eventData[20];         // 28
};
static_assert(sizeof(HX_LOG_PAGE0_ENTRY) == 48, "log entry size");
static_assert(offsetof(HX_LOG_PAGE0_ENTRY, logSequence) == 12, "LogSequence offset");
static_assert(offsetof(HX_LOG_PAGE0_ENTRY, eventCode) == 20, "event code offset");
static_assert(offsetof(HX_LOG_PAGE0_ENTRY, eventData) == 28, "event data offset");

// Entry i starts at 20 + 48 * i, so entry 2 is at byte 116 of the page.
constexpr std::size_t HX_LOG_PAGE0_ENTRIES_OFFSET = sizeof(HX_LOG_PAGE0_HEADER);
constexpr std::size_t HX_LOG_PAGE0_ENTRY_SIZE = sizeof(HX_LOG_PAGE0_ENTRY);

#pragma pack(pop)

} // namespace quovarn::hadrix
