#pragma once
// KR_SAS_CONFIG_PAGE: the configuration-page pass-through record of DCMDs
// 0x07040000 (ordinary and manufacturing pages) and 0x01400100 (extended
// pages): a 31-byte request head followed by the page data. The whole
// record goes to the controller and comes back with the page.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KrSasConfigPageHead {
    uint8_t action;              // 0: 0 header, 1 read current, 2 write current, 3 default,
                                 //    4 write NVRAM, 5 read default, 6 read NVRAM
    uint8_t mpi2;                // 1: 1 for the MPI 2 page requests of 0x07040000, else 0
    uint8_t reserved2[2];        // 2
    uint16_t extPageLength;      // 4: in 4-byte units
    uint8_t extPageType;         // 6
    uint8_t reserved7[14];       // 7
    uint8_t pageLength;          // 21
    uint8_t pageNumber;          // 22
    uint8_t pageType;            // 23: 0x0F extended, 9 manufacturing
    uint32_t pageAddress;        // 24
    uint8_t upperPhys;           // 28: 1 when the address counts from PHY 8 (SAS PHY pages)
    uint8_t reserved29[2];       // 29
};
#pragma pack(pop)

static_assert(sizeof(KrSasConfigPageHead) == 31, "the request head is 31 bytes");
static_assert(offsetof(KrSasConfigPageHead, extPageLength) == 4, "extPageLength");
static_assert(offsetof(KrSasConfigPageHead, extPageType) == 6, "extPageType");
static_assert(offsetof(KrSasConfigPageHead, pageLength) == 21, "pageLength");
static_assert(offsetof(KrSasConfigPageHead, pageNumber) == 22, "pageNumber");
static_assert(offsetof(KrSasConfigPageHead, pageType) == 23, "pageType");
static_assert(offsetof(KrSasConfigPageHead, pageAddress) == 24, "pageAddress");
static_assert(offsetof(KrSasConfigPageHead, upperPhys) == 28, "upperPhys");

constexpr uint32_t kConfigPageOpcode = 0x07040000;
constexpr uint32_t kExtConfigPageOpcode = 0x01400100;
constexpr uint8_t kConfigActionHeader = 0;
constexpr uint8_t kConfigActionReadCurrent = 1;
constexpr uint8_t kConfigActionWriteCurrent = 2;
constexpr uint8_t kConfigActionWriteNvram = 4;
constexpr uint8_t kConfigActionReadNvram = 6;
constexpr uint8_t kConfigPageTypeExtended = 0x0F;
constexpr uint8_t kConfigPageTypeManufacturing = 9;
// Manufacturing page 8: the entry count at page byte 24, 20-byte entries from byte 28.
constexpr size_t kMfgPage8BaseLength = 48;
constexpr size_t kMfgPage8CountOffset = 24;
constexpr size_t kMfgPage8EntrySize = 20;
