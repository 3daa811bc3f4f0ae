#pragma once
// The RAID configuration of the integrated-RAID flavour in the controller
// family's configuration record: read (4/0), add (4/1), clear (4/2),
// delete one LD (3/3), hot spares (2/10, 2/13), the allowed operations
// (4/9), and the OS device steps after each change.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/raid/HxConfigRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// Request 4/0 into a cleared buffer of dataSize bytes: the header always,
// the records when they fit.
std::uint32_t ReadConfigFunc(std::uint32_t ctrlId, std::uint8_t* data, std::uint32_t dataSize);
// One array and one LD record of a volume page 0.
std::uint32_t FillArrayAndLd(std::uint32_t ctrlId, KR_ARRAY* array, KR_LD_CONFIG* ld, std::uint16_t arrayRef,
                             const HXPage& volume0);

// Request 4/1's work on the caller's record (LD target ids written back).
std::uint32_t AddConfigFunc(std::uint32_t ctrlId, std::uint8_t* config, std::uint32_t size);
std::uint32_t AddLogicalDrive(std::uint32_t ctrlId, KR_LD_CONFIG* ld, const KR_ARRAY* array);
// Undo of a failed 4/1: phase 0 the first count LDs' volumes; phase 1
// every LD's volume and the first count spares.
void CleanUp(std::uint32_t ctrlId, std::uint8_t phase, std::uint32_t count, const std::uint8_t* config);
std::uint32_t CreateHotSpare(std::uint32_t ctrlId, std::uint16_t deviceId);
std::uint32_t RemoveHotSpare(std::uint32_t ctrlId, std::uint16_t deviceId);
std::uint32_t ClearConfig(std::uint32_t ctrlId);
std::uint32_t DeleteAllVolumes(std::uint32_t ctrlId);
std::uint32_t DeleteLDFunc(std::uint32_t ctrlId, std::uint16_t targetId);

// Adds the listed drives back as SCSI devices of the controller's host.
std::uint32_t hx_proc_add_pds(std::uint32_t ctrlId, const HX_PD_IN_LD* list);

// Installs 4/0, 4/1, 4/2, 4/9, 3/3, 2/10 and 2/13 (IR3 only).
void RegisterRaidConfigHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
