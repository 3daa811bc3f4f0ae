#pragma once
// /cN[/eE]/sS set bootdrive=on|off and set online|offline on an HBA
// (CPID 33): the BIOS's requested boot device in BIOS configuration page 2,
// and the drive-state requests.

#include "hba/ITCpFrame.h"

#include <cstddef>
#include <cstdint>

struct KrPdInfo;

namespace quovarn {

namespace hba {
#pragma pack(push, 1)
// BIOS configuration page 2 (112 bytes with its 4-byte header): the
// requested, alternate and current boot devices, each a form and either a
// SAS address or an enclosure logical id with a slot.
struct BiosPage2BootDevice {
    std::uint8_t form;              // 0 (28 in the page): 0 none, 5 SAS address, 6 enclosure/slot
    std::uint8_t reserved1[3];      // 1
    std::uint64_t addressOrLogicalId; // 4 (32)
    std::uint8_t reserved12[8];     // 12
    std::uint16_t slot;             // 20 (48)
    std::uint8_t reserved22[6];     // 22
};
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

// (value >> (firstBit - 1)) masked to count bits; bits counted from 1.
constexpr std::uint32_t bitField(std::uint32_t value, unsigned firstBit, unsigned count)
{
    return (value >> (firstBit - 1)) & ((1u << count) - 1u);
}
} // namespace hba

class ITStBootDevCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 33; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStBootDevCp() = default;
    ~ITStBootDevCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    int setBootDrive(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, bool off);
    int setDriveState(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, bool online);
    // BIOS page 2 read (action 1) or written to NVRAM (action 4) through
    // the processor's own request; only the 112 page bytes move.
    int transferBiosPage2(const hba::HbaIdentity& hba, std::uint8_t action, hba::BiosPage2& page);
};

} // namespace quovarn
