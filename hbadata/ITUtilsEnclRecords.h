#pragma once
// The library's enclosure lists (request 1/5) as the HBA layer receives
// them: the plain list of at most 32 fixed 144-byte entries and the head of
// the extended list, whose entries carry their own size. The entries share
// the layouts of the controller family's lists (cvfdata/records/KrEnclList.h).

#include <cstddef>
#include <cstdint>

#include "cvfdata/records/KrEnclList.h"

#pragma pack(push, 1)
// The plain list: the count and room for 32 entries.
struct HX_ENCL_LIST_BUFFER {
    std::uint32_t count;                          // 0
    std::uint32_t reserved4;                      // 4
    KrLegacyEnclEntry encl[kLegacyEnclMax];       // 8
};
// The extended list's head; the entries follow back to back from byte 8,
// each at the previous one plus its size (KrExtEnclEntry::length).
struct HX_ENCL_LIST_EXT_HEADER {
    std::uint32_t totalSize;                      // 0: 8 + the entry sizes
    std::uint32_t count;                          // 4
};
#pragma pack(pop)
static_assert(sizeof(HX_ENCL_LIST_BUFFER) == 4616, "plain enclosure list");
static_assert(offsetof(HX_ENCL_LIST_BUFFER, encl) == 8, "plain enclosure entries");
static_assert(sizeof(HX_ENCL_LIST_EXT_HEADER) == 8, "extended list head");
static_assert(offsetof(HX_ENCL_LIST_EXT_HEADER, count) == 4, "extended list count");

// The first request's block of the extended list.
inline constexpr std::uint32_t ITU_ENCL_LIST_EXT_FIRST_BYTES = 40;
