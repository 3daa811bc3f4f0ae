#pragma once
// Enclosure status from the SES Enclosure Status page: the compact record
// (request 8/1) and the extended record (request 8/5), and new warning
// thresholds of the first temperature sensor (request 8/2).

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/enclosures/HxEnclRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// The page read of the extended status.
constexpr std::uint16_t HX_SES_STATUS_EX_READ_LEN = kIsIT ? 2048 : 4096;

// Build the record in statusLength bytes at record: the header always,
// the entries when Size fits.
std::uint32_t GetEnclStatusFunc(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint32_t statusLength,
                                HX_ENCL_STATUS* record);
std::uint32_t GetEnclStatusExFunc(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint32_t statusLength,
                                  HX_ENCL_STATUS_EX* record);
// Fill the entries of a record whose counts and Size are set from a status
// page of pageLength bytes transferred; an element the page does not hold
// leaves its entry zero.
std::uint32_t FillEnclStatus(const HX_ENCL_CONFIG* config, HX_ENCL_STATUS* record, const std::uint8_t* page,
                             std::uint32_t pageLength);
std::uint32_t FillEnclStatusEx(const HX_ENCL_CONFIG* config, HX_ENCL_STATUS_EX* record, std::uint8_t* page,
                               std::uint32_t pageLength);

// Element entry j of a record (after its header).
inline HX_ENCL_ELEM_STATUS* HxEnclStatusEntry(HX_ENCL_STATUS* record, std::uint32_t j)
{
    return reinterpret_cast<HX_ENCL_ELEM_STATUS*>(reinterpret_cast<std::uint8_t*>(record) + HX_ENCL_STATUS_HDR_SIZE) + j;
}
inline HX_ENCL_ELEM_STATUS* HxEnclStatusExEntry(HX_ENCL_STATUS_EX* record, std::uint32_t j)
{
    return reinterpret_cast<HX_ENCL_ELEM_STATUS*>(reinterpret_cast<std::uint8_t*>(record) +
                                                  HX_ENCL_STATUS_EX_HDR_SIZE) + j;
}

// Requests 8/1, 8/5 and 8/2.
std::uint32_t GetEnclStatus(HX_LIB_REQUEST* lplcp);
std::uint32_t GetEnclStatusEx(HX_LIB_REQUEST* lplcp);
std::uint32_t SetEnclElement(HX_LIB_REQUEST* lplcp);

} // namespace quovarn::hadrix::HX_FLAVOUR
