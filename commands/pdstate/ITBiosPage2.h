#pragma once
// BIOS configuration page 2 of an HBA, where its BIOS finds the requested,
// alternate and current boot devices: the page and its transfer record,
// the one read and write both boot selections (a drive, a volume) send,
// and the volume named by a SAS address entry.

#include "driver/ITCpFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct HX_LD_INFO;

namespace quovarn::hba {

#pragma pack(push, 1)
// One boot device of the page: a form and either a SAS address (a volume:
// its WWID) or an enclosure logical id with a slot.
struct BiosPage2BootDevice {
    std::uint8_t form;              // 0 (28 in the page): 0 none, 5 SAS address, 6 enclosure/slot
    std::uint8_t reserved1[3];      // 1
    std::uint64_t addressOrLogicalId; // 4 (32)
    std::uint8_t reserved12[8];     // 12: the LUN of form 5
    std::uint16_t slot;             // 20 (48)
    std::uint8_t reserved22[6];     // 22
};
// BIOS configuration page 2 (112 bytes with its 4-byte header).
struct BiosPage2 {
    std::uint8_t head[28];                  // 0: header and the BIOS settings
    BiosPage2BootDevice requested;          // 28
    BiosPage2BootDevice alternate;          // 56
    BiosPage2BootDevice current;            // 84
};
// The page as the emulated configuration command carries it: the 31-byte
// head (action, length, number, type) and the page data.
struct BiosPage2Transfer {
    std::uint8_t action;            // 0: 1 read current, 4 write NVRAM
    std::uint8_t one;               // 1: 1
    std::uint8_t reserved2[2];      // 2
    std::uint16_t extPageLength;    // 4: 0
    std::uint8_t extPageType;       // 6: 0
    std::uint8_t reserved7[13];     // 7
    std::uint8_t pageVersion;       // 20: 0
    std::uint8_t pageLength;        // 21: 112
    std::uint8_t pageNumber;        // 22: 2
    std::uint8_t pageType;          // 23: 2
    std::uint32_t pageAddress;      // 24: 0
    std::uint8_t reserved28[3];     // 28
    BiosPage2 page;                 // 31
};
#pragma pack(pop)
static_assert(sizeof(BiosPage2BootDevice) == 28, "boot device entry");
static_assert(offsetof(BiosPage2BootDevice, addressOrLogicalId) == 4, "boot device address");
static_assert(offsetof(BiosPage2BootDevice, slot) == 20, "boot device slot");
static_assert(sizeof(BiosPage2) == 112, "BIOS page 2");
static_assert(offsetof(BiosPage2, requested) == 28, "requested boot device");
static_assert(offsetof(BiosPage2, alternate) == 56, "alternate boot device");
static_assert(offsetof(BiosPage2, current) == 84, "current boot device");
static_assert(offsetof(BiosPage2, requested) + offsetof(BiosPage2BootDevice, addressOrLogicalId) == 32, "requested 64-bit");
static_assert(offsetof(BiosPage2, alternate) + offsetof(BiosPage2BootDevice, slot) == 76, "alternate slot");
static_assert(offsetof(BiosPage2, current) + offsetof(BiosPage2BootDevice, slot) == 104, "current slot");
static_assert(sizeof(BiosPage2Transfer) == 143, "BIOS page 2 transfer");
static_assert(offsetof(BiosPage2Transfer, extPageType) == 6, "extended page type");
static_assert(offsetof(BiosPage2Transfer, pageVersion) == 20, "page version");
static_assert(offsetof(BiosPage2Transfer, pageLength) == 21, "page length");
static_assert(offsetof(BiosPage2Transfer, pageNumber) == 22, "page number");
static_assert(offsetof(BiosPage2Transfer, pageType) == 23, "page type");
static_assert(offsetof(BiosPage2Transfer, pageAddress) == 24, "page address");
static_assert(offsetof(BiosPage2Transfer, page) == 31, "page data");

inline constexpr std::uint8_t kBootFormNone = 0;
inline constexpr std::uint8_t kBootFormSasAddress = 5;
inline constexpr std::uint8_t kBootFormEnclosureSlot = 6;

// BIOS page 2 read (action 1) or written to NVRAM (action 4): one request
// 6/3 of the emulated configuration command; only the 112 page bytes
// move, and page is filled only by a successful read. The library's
// result, -1 without a flavour.
int transferBiosPage2(const HbaIdentity& hba, std::uint8_t action, BiosPage2& page);

// The volume's WWID from its 16 hexadecimal digits in the logical-drive
// record, as the 8 bytes of its RAID volume page (the form a SAS address
// entry of the page holds); false when the record holds no such text.
bool volumeWwid(const HX_LD_INFO& info, std::uint64_t& wwid);

// "/c%d/v%d" of the volume whose WWID is address, found through the
// logical-drive list and records of an IR3 HBA, into name (empty when no
// volume is). 0, or the code of the list or of a record that could not be
// read when no volume read matched: then no volume can be said to be none.
int bootVolumeName(int kind, std::uint32_t ctrlId, std::uint8_t ctrl, std::uint64_t address, std::string& name);

} // namespace quovarn::hba
