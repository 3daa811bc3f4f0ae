#pragma once
// Library initialisation (0/0) with controller discovery, the library exit
// (0/9), the process finaliser and the controller reset (1/26), and what
// they call of the library's other parts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxRecords.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

std::uint32_t InitLib(HX_LIB_REQUEST* lplcp);
std::uint32_t DiscoverCtrl(HX_CTRL_LIST* list);
std::uint32_t ExitLib(HX_LIB_REQUEST* lplcp);
std::uint32_t CleanLibrary();
std::uint32_t ResetController(HX_LIB_REQUEST* lplcp);
// The flavour's finaliser (_Hadrixit_fini, Hadrixir_fini): cleans up only
// in the process that initialised the library.
void HXFinalise();
// Whether the library was cleaned (the exit or the finaliser ran).
bool HXLibraryCleaned();
// Puts the initialisation state back as at program start (tests).
void ResetInitState();

void RegisterInitHandlers(HXDispatchTable& table);
void RegisterSystemRequestHandlers(HXDispatchTable& table);
void RegisterDriverVersionHandlers(HXDispatchTable& table);

// The driver version record of 1/19, 112 bytes. Texts longer than their
// fields are cut and keep their terminator.
#pragma pack(push, 1)
struct HX_DRIVER_VER_INFO {
    std::uint8_t reserved0[12];
    std::uint8_t osName[16];        // 12: uname's system name
    std::uint8_t osVersion[12];     // 28: "%d.%d" of the kernel
    std::uint8_t driverName[20];    // 40: the driver text before the first "-"
    std::uint8_t driverVersion[32]; // 60: the text after it, up to the next "-"
    std::uint8_t reserved92[20];
};
#pragma pack(pop)
static_assert(sizeof(HX_DRIVER_VER_INFO) == 112, "driver version record");
static_assert(offsetof(HX_DRIVER_VER_INFO, osName) == 12, "OS name");
static_assert(offsetof(HX_DRIVER_VER_INFO, osVersion) == 28, "OS version");
static_assert(offsetof(HX_DRIVER_VER_INFO, driverName) == 40, "driver name");
static_assert(offsetof(HX_DRIVER_VER_INFO, driverVersion) == 60, "driver version");

std::uint32_t FillDriverVersion(std::uint32_t ctrlId, HX_DRIVER_VER_INFO* info);
// Logs the library, OS, driver and firmware component versions once
// initialisation has found the controllers, and keeps each controller's
// components (and in IT its PCI identity) from its information record.
void PrintVersions();
void GetOSVersion(HX_DRIVER_VER_INFO* info);

// The controller information record of 1/0.
constexpr std::uint32_t HX_CTRL_INFO_BYTES = 2488;
// Fills the 2488-byte controller information record (KR_CTRL_INFO):
// 0x800A for an unknown controller; a failure of IOC page 0, manufacturing
// page 0 or 5 (IR3 also the RAID configuration page) ends the fill with it.
std::uint32_t GetCtrlInfoFunc(std::uint32_t ctrlId, std::uint8_t* record);
// 0/7: the record of 2569 bytes; a poll interval of 1-9 is raised to 10 in
// the caller's record too (IT).
std::uint32_t SetLibParameters(std::uint8_t* record);

// The two header words every new event queue copies from the library;
// initialisation gives them their start values once discovery is done, and
// until then they are 0.
struct HXEventQueueStartWords {
    std::uint64_t word64;
    std::uint32_t word32;
};
HXEventQueueStartWords& EventQueueStartWords();
constexpr std::uint64_t HX_EVENT_QUEUE_START_WORD64 = 0x0000000100000000ull;
constexpr std::uint32_t HX_EVENT_QUEUE_START_WORD32 = 0x10000u;

// The longest wait for a device-cache rebuild at discovery, in seconds.
constexpr std::uint32_t HX_CACHE_REBUILD_WAIT_S = 300;

// ---- what initialisation calls in the library's other parts -------------
// The event registration, enclosure, device, firmware and controller
// record services (each defined with its part).
std::uint32_t CAenRegistration_GetMutex();
void CAenRegistration_ClearTable();
std::uint32_t InternalRegisterForAEN();
void CAenRegistration_CleanUp();
std::uint32_t initEnclosureStatus(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t enclIndex);
std::uint32_t initPdFwRevList(std::uint32_t ctrlId, std::uint16_t deviceId);
// The flashed firmware package version text "%.2d.%.2d.%.2d.%.2d" (text of 16 bytes).
void GetPackageVersion(std::uint32_t ctrlId, char* text);
std::uint8_t is64BitProcessorCapable(std::uint32_t ctrlId);
// The device cache's rebuild (hadrix/devices/HxRebuild.cpp).
std::uint32_t UpdateCtrlCache(CHXCtrl* ctrl);
// Whether a rebuild was started and has neither completed nor been aborted.
bool CtrlCacheRebuildPending(const CHXCtrl* ctrl);
// Waits at most ms for a pending rebuild to end; the rebuild's end ends the
// wait early.
void WaitForCtrlCacheRebuild(const CHXCtrl* ctrl, std::uint32_t milliseconds);
std::uint32_t SetSASAddresses(CHXCtrl* ctrl);
// The drive list's entries: device id, SCSI device type, enclosure id
// (hadrix/devices/HxPdList.cpp): 0x800A or 0x8015 when no list was built.
struct HXPdListEntry {
    std::uint16_t deviceId;
    std::uint8_t scsiDeviceType;
    std::uint16_t enclDeviceId;
};
std::uint32_t GetPDList(std::uint32_t ctrlId, std::vector<HXPdListEntry>& list);

} // namespace quovarn::hadrix::HX_FLAVOUR
