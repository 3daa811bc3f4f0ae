#pragma once
// The enclosure records of the library's request interface: the SES
// configuration record, the two status records, the threshold input, the
// plain and extended enclosure lists and the health records. Offsets are
// part of the interface.

#include <cstddef>
#include <cstdint>

#include "hadrix/devices/HxPdList.h"

namespace quovarn::hadrix {

// ---- configuration (request 8/0) -----------------------------------------

constexpr std::uint32_t HX_ENCL_CONFIG_LEN = 2048;
constexpr std::uint32_t HX_ENCL_CONFIG_HDR_LEN = 16;

struct HX_ENCL_CONFIG {
    std::uint32_t pageLenPlus19;     // 0: page length bytes in host order + 19
    std::uint32_t vendorSpecificLen; // 4: primary enclosure descriptor length - 36
    std::uint32_t typeDsrptHdrLen;   // 8: 4 x the primary's type descriptor headers
    std::uint32_t typeDsrptTextLen;  // 12: sum of their text lengths
    std::uint8_t pageHdr[8];         // 16: the page's first 8 bytes
    std::uint8_t body[HX_ENCL_CONFIG_LEN - 24]; // 24: descriptor, headers, texts
};
static_assert(sizeof(HX_ENCL_CONFIG) == 2048, "configuration record");
static_assert(offsetof(HX_ENCL_CONFIG, vendorSpecificLen) == 4, "vendorSpecificLen");
static_assert(offsetof(HX_ENCL_CONFIG, typeDsrptHdrLen) == 8, "type header list size");
static_assert(offsetof(HX_ENCL_CONFIG, typeDsrptTextLen) == 12, "text length");
static_assert(offsetof(HX_ENCL_CONFIG, pageHdr) == 16, "page header");
static_assert(offsetof(HX_ENCL_CONFIG, body) == 24, "enclosure descriptor");

// One type descriptor header of the configuration page.
struct HX_SES_TYPE_DSRPT_HDR {
    std::uint8_t elmtType;
    std::uint8_t numPossibleElmts;
    std::uint8_t subEnclId;
    std::uint8_t textLen;
};
static_assert(sizeof(HX_SES_TYPE_DSRPT_HDR) == 4, "type descriptor header");

// ---- status (requests 8/1 and 8/5) ---------------------------------------

struct HX_ENCL_ELEM_STATUS {
    std::uint8_t status[4];   // 0: the element's status bytes
    std::uint32_t statusCode; // 4: bits 3-0 of status byte 0
};
static_assert(sizeof(HX_ENCL_ELEM_STATUS) == 8, "element entry");
static_assert(offsetof(HX_ENCL_ELEM_STATUS, statusCode) == 4, "status code");

constexpr std::uint32_t HX_ENCL_STATUS_HDR_SIZE = 28;
struct HX_ENCL_STATUS {
    std::uint32_t Size;            // 0
    std::uint32_t slotCount;       // 4
    std::uint32_t psCount;         // 8
    std::uint32_t fanCount;        // 12
    std::uint32_t tempSensorCount; // 16
    std::uint32_t alarmCount;      // 20
    std::uint32_t SIMCount;        // 24
    // 28: the entries
};
static_assert(sizeof(HX_ENCL_STATUS) == HX_ENCL_STATUS_HDR_SIZE, "compact status header");
static_assert(offsetof(HX_ENCL_STATUS, SIMCount) == 24, "SIMCount");

constexpr std::uint32_t HX_ENCL_STATUS_EX_HDR_SIZE = 132;
struct HX_ENCL_STATUS_EX {
    std::uint32_t Size;         // 0
    std::uint8_t zero4;         // 4
    std::uint8_t count[127];    // 5 + t: count of element type t (t = 1..25 filled)
    // 132: the entries
};
static_assert(sizeof(HX_ENCL_STATUS_EX) == HX_ENCL_STATUS_EX_HDR_SIZE, "extended status header");
static_assert(offsetof(HX_ENCL_STATUS_EX, count) == 5, "counts");

constexpr std::uint32_t HX_ENCL_SET_ELEM_DATA_LEN = 32;
struct HX_ENCL_SET_ELEM_DATA_S {
    std::uint8_t highWarning; // 0
    std::uint8_t lowWarning;  // 1
    std::uint8_t reserved[30];
};
static_assert(sizeof(HX_ENCL_SET_ELEM_DATA_S) == HX_ENCL_SET_ELEM_DATA_LEN, "threshold input");

// ---- lists (request 1/5) -------------------------------------------------

constexpr std::uint32_t HX_MAX_ENCL_LIST = 32;
constexpr std::uint32_t HX_ENCL_MAX_SLOTS = 64;

#pragma pack(push, 1)
struct HX_ENCL_INFO {
    std::uint16_t deviceId;           // 0
    std::uint8_t reserved2;           // 2
    std::uint8_t slotCount;           // 3
    std::uint8_t psCount;             // 4
    std::uint8_t fanCount;            // 5
    std::uint8_t tempSensorCount;     // 6
    std::uint8_t alarmCount;          // 7
    std::uint8_t SIMCount;            // 8
    std::uint8_t unrecov;             // 9: bit 0 of status page byte 1
    std::uint8_t enclType;            // 10: 0 undetermined, 1 SAF-TE, 2 SES, 3 SGPIO
    std::uint8_t reserved11;          // 11
    std::uint8_t position;            // 12
    std::uint8_t enclConnectorIndex;  // 13: 0xFF not found
    std::uint8_t slotOffset;          // 14
    std::uint8_t pdCount;             // 15
    std::uint16_t pdIn[HX_ENCL_MAX_SLOTS]; // 16
};
struct HX_ENCL_LIST {
    std::uint32_t count;              // 0
    std::uint32_t reserved4;          // 4
    HX_ENCL_INFO encl[HX_MAX_ENCL_LIST]; // 8
};

// The extended entry: 30 bytes of head, then slotCount (at least one) ids.
struct HX_ENCL_INFO_EXT {
    std::uint32_t size;               // 0: 30 + 2 x slotCount, 32 when slotCount is 0
    std::uint16_t reserved4;          // 4
    std::uint16_t deviceId;           // 6
    std::uint16_t slotCount;          // 8
    std::uint8_t reserved10;          // 10
    std::uint8_t psCount;             // 11
    std::uint8_t fanCount;            // 12
    std::uint8_t tempSensorCount;     // 13
    std::uint8_t alarmCount;          // 14
    std::uint8_t SIMCount;            // 15
    std::uint8_t unrecov;             // 16
    std::uint8_t enclType;            // 17
    std::uint8_t reserved18;          // 18
    std::uint8_t position;            // 19
    std::uint8_t enclConnectorIndex;  // 20
    std::uint8_t positionKind;        // 21: 2 chassis slot, 5 IOC SES, 7 managed switch, 0 other
    std::uint8_t reserved22[4];       // 22
    std::uint16_t slotOffset;         // 26
    std::uint16_t pdCount;            // 28
    std::uint16_t pdIn[1];            // 30: slotCount entries (one when 0)
};
struct HX_ENCL_LIST_EXT {
    std::uint32_t totalSize;          // 0: 8 + the entry sizes
    std::uint32_t count;              // 4
    // 8: the entries back to back
};
#pragma pack(pop)
static_assert(sizeof(HX_ENCL_INFO) == 144, "plain entry");
static_assert(offsetof(HX_ENCL_INFO, slotCount) == 3, "slotCount");
static_assert(offsetof(HX_ENCL_INFO, unrecov) == 9, "unrecov");
static_assert(offsetof(HX_ENCL_INFO, enclType) == 10, "enclType");
static_assert(offsetof(HX_ENCL_INFO, position) == 12, "position");
static_assert(offsetof(HX_ENCL_INFO, slotOffset) == 14, "slot offset");
static_assert(offsetof(HX_ENCL_INFO, pdIn) == 16, "slot table");
static_assert(sizeof(HX_ENCL_LIST) == 4616, "plain list");
static_assert(offsetof(HX_ENCL_LIST, encl) == 8, "plain entries");
static_assert(sizeof(HX_ENCL_INFO_EXT) == 32, "extended entry without slots");
static_assert(offsetof(HX_ENCL_INFO_EXT, deviceId) == 6, "deviceId");
static_assert(offsetof(HX_ENCL_INFO_EXT, slotCount) == 8, "slotCount");
static_assert(offsetof(HX_ENCL_INFO_EXT, psCount) == 11, "psCount");
static_assert(offsetof(HX_ENCL_INFO_EXT, unrecov) == 16, "unrecov");
static_assert(offsetof(HX_ENCL_INFO_EXT, enclType) == 17, "enclType");
static_assert(offsetof(HX_ENCL_INFO_EXT, position) == 19, "position");
static_assert(offsetof(HX_ENCL_INFO_EXT, positionKind) == 21, "position kind");
static_assert(offsetof(HX_ENCL_INFO_EXT, slotOffset) == 26, "slot offset");
static_assert(offsetof(HX_ENCL_INFO_EXT, pdCount) == 28, "pd count");
static_assert(offsetof(HX_ENCL_INFO_EXT, pdIn) == 30, "slot table");
static_assert(sizeof(HX_ENCL_LIST_EXT) == 8, "extended list header");
constexpr std::uint32_t HX_ENCL_INFO_EXT_HEAD = 30;
constexpr std::uint32_t HX_ENCL_LIST_EXT_MIN = 40;

inline constexpr std::uint32_t HxEnclExtEntrySize(std::uint32_t slotCount)
{
    return slotCount == 0 ? 32 : HX_ENCL_INFO_EXT_HEAD + 2 * slotCount;
}

// The drive list as the library's own callers hold it (GetPDList).
struct HX_ENCL_PD_LIST {
    KR_DRIVE_LIST_HEADER hdr;
    KR_DRIVE_LIST_ENTRY entry[256];
};
static_assert(sizeof(HX_ENCL_PD_LIST) == HX_PD_LIST_BYTES, "drive list buffer");

// ---- health (requests 1/20 and 0/5) --------------------------------------

struct HX_ENCL_HEALTH_BLOCK {
    std::uint16_t ps[8];
    std::uint16_t fan[8];
    std::uint16_t temp[8];
    std::uint16_t sim[8];
};
static_assert(sizeof(HX_ENCL_HEALTH_BLOCK) == 64, "enclosure health block");

#pragma pack(push, 1)
struct HX_CTRL_HEALTH_S {
    std::uint16_t optimalVd;      // 0
    std::uint16_t degradedVd;     // 2
    std::uint16_t offlineVd;      // 4
    std::uint16_t reserved6;      // 6
    std::uint16_t usableDisks;    // 8
    std::uint16_t predictivePd;   // 10
    std::uint16_t failedPd;       // 12
    std::uint16_t enclCount;      // 14
    HX_ENCL_HEALTH_BLOCK encl[32]; // 16
    std::uint16_t reserved2064;   // 2064
    std::uint16_t reserved2066;   // 2066
    std::uint16_t memUncorrectableErrors; // 2068
};
struct HX_SYSTEM_HEALTH {
    std::uint16_t count;          // 0
    std::uint16_t reserved2;      // 2
    HX_CTRL_HEALTH_S ctrl[64];    // 4
};
#pragma pack(pop)
static_assert(sizeof(HX_CTRL_HEALTH_S) == 2070, "controller health");
static_assert(offsetof(HX_CTRL_HEALTH_S, usableDisks) == 8, "usable disks");
static_assert(offsetof(HX_CTRL_HEALTH_S, enclCount) == 14, "enclosure count");
static_assert(offsetof(HX_CTRL_HEALTH_S, encl) == 16, "enclosure blocks");
static_assert(offsetof(HX_CTRL_HEALTH_S, memUncorrectableErrors) == 2068, "memory errors");
static_assert(sizeof(HX_SYSTEM_HEALTH) == 132484, "system health");
static_assert(offsetof(HX_SYSTEM_HEALTH, ctrl) == 4, "controller records");

} // namespace quovarn::hadrix
