#pragma once
// SES diagnostic pages of an enclosure behind an HBA, read and written as
// SCSI commands to the enclosure's SEP, the configuration record built
// from page 0x01, the position of an element inside a status, control or
// threshold page, and the enclosure requests 8/0 and 8/4.

#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/enclosures/HxEnclRecords.h"

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The page reads' buffer, and the configuration page read of the flavour.
constexpr std::uint16_t HX_SES_PAGE_LEN = 2048;
constexpr std::uint16_t HX_SES_CONFIG_READ_LEN = kIsIT ? 2048 : 2032;

// One diagnostic page into buffer; on success it holds what the device
// transferred (at most length bytes), and transferred (when given) says
// how many.
std::uint32_t GetEnclosurePages(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint8_t pageCode,
                                std::uint16_t length, std::uint8_t* buffer, std::uint32_t* transferred = nullptr);
// One control page of length bytes.
std::uint32_t SetEnclosurePages(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint16_t length,
                                const std::uint8_t* page);
// 1 when the configuration page reports more than one secondary
// sub-enclosure, else 0 (also when it cannot be read).
std::uint8_t IsEnclHavingMultipleScdnrySubEncl(std::uint32_t ctrlId, std::uint16_t enclDevId);
// The configuration record of the enclosure; the page read's result.
std::uint32_t FireEnclConfig(std::uint32_t ctrlId, std::uint16_t enclDevId, HX_ENCL_CONFIG* config);
// The type descriptor headers the record holds (at most what fits).
std::uint32_t HxEnclTypeHeaderCount(const HX_ENCL_CONFIG* config);
HX_SES_TYPE_DSRPT_HDR HxEnclTypeHeader(const HX_ENCL_CONFIG* config, std::uint32_t index);
// Byte offset of an individual element in a status, control or threshold
// page; 0 when the record holds no configuration page or does not list the
// type.
std::uint16_t SESEnclGetElemOffset(const HX_ENCL_CONFIG* config, std::uint8_t elementType, std::uint8_t index);
// destination[i] = source[length - 1 - i].
void CopyBytesReversed(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t length);

// Request 8/0.
// The first checks of a request that reads a record into pData: the
// request and its buffer (0x800B), then at least `minSize` bytes (0x800C,
// logged with the record's name `minName`); 0 when both hold.
std::uint32_t CheckEnclRecordRequest(const char* f, const HX_LIB_REQUEST* lplcp, std::uint32_t minSize,
                                     const char* minName);

std::uint32_t GetEnclConfig(HX_LIB_REQUEST* lplcp);
// Request 8/4, and its work: the enclosure's power supplies switched off.
std::uint32_t ShutdownEncl(HX_LIB_REQUEST* lplcp);
std::uint32_t ShutdownEnclWithId(std::uint32_t ctrlId, std::uint16_t enclDevId);

} // namespace quovarn::hadrix::HX_FLAVOUR
