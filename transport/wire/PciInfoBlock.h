#pragma once
// The 112-byte PCI information block of a controller.

#include <cstddef>
#include <cstdint>

namespace cvfwire {

#pragma pack(push, 1)
struct PciInfoBlock {
    uint32_t bus;             // 0
    uint8_t device;           // 4
    uint8_t function;         // 5
    uint8_t zero1[74];        // 6
    uint32_t domain;          // 80
    uint8_t zero2[28];        // 84
};
#pragma pack(pop)

constexpr std::size_t kPciInfoSize = 112;
static_assert(sizeof(PciInfoBlock) == kPciInfoSize, "PCI information block");
static_assert(offsetof(PciInfoBlock, device) == 4, "");
static_assert(offsetof(PciInfoBlock, function) == 5, "");
static_assert(offsetof(PciInfoBlock, domain) == 80, "");

} // namespace cvfwire
