#pragma once
// The configuration-page request of the library's API over the caller's
// KR_SAS_CONFIG_PAGE record.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxConfigPageRecord.h"

namespace quovarn::hadrix::HX_FLAVOUR {

// The record in the pass-through request's data buffer of
// dataTransferLength bytes. Bytes moved: at most the room the head offers,
// the page's length and dataTransferLength - 31. Actions IT 0x00-0x06, IR3
// 0x00, 0x01, 0x04, 0x06; any other HX_ERR_INVALID_PARAMETER, nothing sent.
std::uint32_t GetSASConfigPageFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataTransferLength);

// IR3's plain read current of a page the default length table offers,
// whole into the data area from byte 31 (0x800C when it does not fit).
std::uint32_t ReadSASConfigPageFunc(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataTransferLength);
// The default length table of ReadSASConfigPageFunc: bytes, 0 not offered.
std::uint32_t DefaultConfigPageSize(std::uint8_t pageTypeOrExtType, std::uint8_t pageNumber);

} // namespace quovarn::hadrix::HX_FLAVOUR
