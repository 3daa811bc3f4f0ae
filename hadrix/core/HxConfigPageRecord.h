#pragma once
// The caller's configuration-page record of the page DCMDs; flavour-neutral,
// so the tool builds the same record.

#include <cstddef>
#include <cstdint>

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
