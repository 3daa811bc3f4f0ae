#pragma once
// Logical drives of the integrated-RAID flavour: the LD list, information,
// properties, progress and allowed operations of its volumes in the
// controller family's records, the volumes' drives, their locate, the map
// of volumes to OS disks, and the small queries other parts ask.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/raid/HxConfigRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The volumes of the active configuration; a failed page read is the
// answer (the list then stays empty).
std::uint32_t GetLDListFunc(std::uint32_t ctrlId, KR_LD_LIST* list);
// Request 3/0's work for a target id.
std::uint32_t GetLDInfo(std::uint32_t ctrlId, std::uint16_t targetId, KR_LD_INFO* info);
// The LD information of a volume page 0, its span on array arrayRef.
std::uint32_t GetLDInfoFunc(std::uint32_t ctrlId, KR_LD_INFO* info, const HXPage& volume0, std::uint16_t arrayRef);
// The LD properties of a volume page 0; wwidText (64 bytes) or null.
std::uint32_t FillLdProperties(std::uint32_t ctrlId, KR_LD_PROPERTIES* props, const HXPage& volume0, char* wwidText);
std::uint32_t SetLDProperties(std::uint32_t ctrlId, const KR_LD_PROPERTIES* props);
// 1 when a consistency check may start on the volume.
std::uint8_t IsCcAllowed(const HXPage& volume0, std::uint32_t ctrlId);
// The allowed-operations word of one LD; list (or null: read here).
std::uint32_t GetLDAllowedOperation(std::uint32_t ctrlId, std::uint16_t targetId, std::uint32_t* ops,
                                    const KR_LD_LIST* list);
std::uint32_t GetAllLDsAllowedOperation(std::uint32_t ctrlId, HX_ALL_LD_ALLOWED_OPS* all);
std::uint32_t FillLdProgressInfo(std::uint32_t ctrlId, std::uint16_t targetId, KR_LD_PROGRESS* progress);
// data: target id at 0, operation at 4.
std::uint32_t StartRecon(std::uint32_t ctrlId, const std::uint8_t* data);
std::uint32_t GetPDInLDFunc(std::uint32_t ctrlId, std::uint16_t targetId, HX_PD_IN_LD* list);
std::uint32_t StartLocateLD(std::uint32_t ctrlId, std::uint16_t targetId);
std::uint32_t StopLocateLD(std::uint32_t ctrlId, std::uint16_t targetId);

// Request 1/12's steps.
std::uint32_t GetAllLdVpd83(std::uint32_t ctrlId, HX_LD_WWID_LIST* list);
std::uint32_t GetOSDriveFunc(std::uint32_t ctrlId, const HX_LD_WWID_LIST* list, HX_LD_OS_MAP* map);
std::uint32_t GetVpdPage83ByLdNumber(std::uint32_t ctrlId, const HX_LD_WWID_ENTRY& ld, HX_LD_OS_MAP* map);

// Services: a rebuild running on a volume that has not failed; a
// reconstruction or background initialisation running (0 also when the
// page cannot be read). GetPredictFailCount (declared in
// hadrix/core/HxRecordServices.h) is IR3's here: always 0.
std::uint32_t IsLdRebuildActive(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* active);
std::uint8_t IsReconInProgress(std::uint32_t ctrlId, std::uint16_t targetId);

// Installs 1/12, 1/13, 1/23 and the type 3 requests but 3/3 (IR3 only).
void RegisterLogicalDriveHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
