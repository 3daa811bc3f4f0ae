#pragma once
// Flash erase: the TOOLBOX clean tool and request 1/45 (IT).

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

constexpr std::uint8_t MPI2_FUNCTION_TOOLBOX = 0x17;
constexpr std::uint8_t MPI2_TOOLBOX_CLEAN_TOOL = 0x00;
constexpr std::uint32_t MPI2_TOOLBOX_CLEAN_BOOT_SERVICES = 0x20000000;
constexpr std::uint32_t MPI2_TOOLBOX_CLEAN_PERSIST_MANUFACT_PAGES = 0x04000000;
constexpr std::uint32_t HX_ERR_CLEAN_FLAGS_REFUSED = 0x8146;

struct MPI2_TOOLBOX_CLEAN_REQUEST {
    std::uint8_t Tool;        // 0x00
    std::uint8_t Reserved1;
    std::uint8_t ChainOffset; // 0x02
    std::uint8_t Function;    // 0x03
    std::uint8_t Reserved4[4];
    std::uint8_t VP_ID;       // 0x08
    std::uint8_t VF_ID;       // 0x09
    std::uint8_t Reserved10[2];
    std::uint32_t Flags;      // 0x0C
};
static_assert(sizeof(MPI2_TOOLBOX_CLEAN_REQUEST) == 16, "TOOLBOX clean frame");
static_assert(offsetof(MPI2_TOOLBOX_CLEAN_REQUEST, Function) == 0x03, "Function");
static_assert(offsetof(MPI2_TOOLBOX_CLEAN_REQUEST, Flags) == 0x0C, "Flags");

struct MPI2_TOOLBOX_REPLY {
    std::uint8_t Tool;
    std::uint8_t Reserved1;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint8_t Reserved4[10];
    std::uint16_t IOCStatus;  // 0x0E
    std::uint32_t IOCLogInfo; // 0x10
};
static_assert(sizeof(MPI2_TOOLBOX_REPLY) == 20, "TOOLBOX reply");
static_assert(offsetof(MPI2_TOOLBOX_REPLY, IOCStatus) == 0x0E, "IOCStatus");

// The clean flags of erase options 1-10 (0 for any other option).
inline std::uint32_t EraseOptionFlags(std::uint8_t option)
{
    constexpr std::uint32_t kFlags[] = {0x00000001, 0x08000000, 0x20000000, 0x40000000, 0x80000000,
                                        0x00000004, 0xC0000004, 0x02000000, 0x00000010, 0x00000008};
    return option >= 1 && option <= 10 ? kFlags[option - 1] : 0;
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// One TOOLBOX clean request: only 0x20000000 and 0x04000000 go out (else
// 0x8146); status 7 gives 0x4007, any other failed status 0x4000 + status.
std::uint32_t UseToolBoxToClean(std::uint32_t ctrlId, std::uint32_t flags);
// Request 1/45.
std::uint32_t ClearCtrlFlash(HX_LIB_REQUEST* request);

// Request 1/3: image types 0 (firmware or package), 1 x86 BIOS, 2 FCode,
// 3 EFI, 5 CPLD (IT; IR3 0-3). A firmware image written whose reset then
// fails answers 0x8157: it is in flash but not running.
std::uint32_t DecideFlashCommand(HX_LIB_REQUEST* request);
std::uint32_t FlashCtrlFirmware(HX_LIB_REQUEST* request);
// The downgrade: manufacturing pages saved, the persistent region erased,
// the image downloaded, the controller reset (0x8157 when the reset fails)
// and the pages restored.
std::uint32_t DownloadFirmware(std::uint32_t ctrlId, const std::uint8_t* image, std::uint32_t length);
// The IR3 NVDATA image's data begins with this word.
constexpr std::uint32_t HX_NVDATA_DATA_SIGNATURE = 0x5444564E; // "NVDT"

} // namespace quovarn::hadrix::HX_FLAVOUR
