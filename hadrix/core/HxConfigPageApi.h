#pragma once
// The configuration-page request of the library's API over the caller's
// KR_SAS_CONFIG_PAGE record.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

// The head of the caller's record (the layout of the CONFIG request up to
// PageAddress); page data follows from byte 31.
#pragma pack(push, 1)
struct KR_SAS_CONFIG_PAGE {
    std::uint8_t action;
    std::uint8_t reserved1[3];
    std::uint16_t extPageLength; // 32-bit words: in the room offered (0 all), out the page's
    std::uint8_t extPageType;
    std::uint8_t reserved7[14];
    std::uint8_t pageLength;     // 32-bit words
    std::uint8_t pageNumber;
    std::uint8_t pageType;
    std::uint32_t pageAddress;
};
#pragma pack(pop)
static_assert(sizeof(KR_SAS_CONFIG_PAGE) == 28, "configuration page record head");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, extPageLength) == 4, "extPageLength");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, extPageType) == 6, "extPageType");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageLength) == 21, "pageLength");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageNumber) == 22, "pageNumber");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageType) == 23, "pageType");
static_assert(offsetof(KR_SAS_CONFIG_PAGE, pageAddress) == 24, "pageAddress");

constexpr std::uint32_t HX_SAS_CONFIG_PAGE_DATA = 31;

} // namespace quovarn::hadrix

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
