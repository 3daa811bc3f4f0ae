#pragma once
// Enclosure lists (request 1/5) and the slot count of an enclosure, also
// read by the SAS topology walk.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/enclosures/HxEnclRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The enclosure's slot count (0 when it cannot be determined; 0x800A for
// an unknown controller). config may be null (then built when needed);
// slotOffsetFound starts at 0 and slotOffset at 0xFFFF; with a slot table
// (pdIdList of pdIdListSize entries) and the drive list, the device ids of
// the enclosure's drives are entered as the SES slot descriptors name them.
std::uint32_t GetEnclSlotCount(std::uint32_t ctrlId, std::uint16_t enclDeviceId, const HX_ENCL_CONFIG* config,
                               std::uint8_t* slotOffsetFound, std::uint16_t* slotOffset, std::uint16_t* pdIdList,
                               std::uint16_t pdIdListSize, const HX_ENCL_PD_LIST* pdList);

// The plain list into list (4616 bytes).
std::uint32_t GetEnclListFunc(std::uint32_t ctrlId, HX_ENCL_LIST* list);
// The extended list: min(lplcp->dataSize, totalSize) bytes into lplcp->pData.
std::uint32_t GetEnclListFuncExt(std::uint32_t ctrlId, HX_LIB_REQUEST* lplcp);
// Request 1/5.
std::uint32_t GetEnclList(HX_LIB_REQUEST* lplcp);

void RegisterEnclListHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
