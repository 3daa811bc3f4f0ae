#pragma once
// The controller records of an HBA in the controller family's layouts: the
// controller information record (1/0), the controller properties (1/1),
// the manufacturing defaults of DCMD 0x010E0201 (IR3) and the PCI
// information record (1/11).

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

// The PCI information record of 1/11, 112 bytes. Bytes 7 and 84-111 are
// never written (IR3 leaves 72-83 as the caller gave them too).
#pragma pack(push, 1)
struct HX_PCI_INFO {
    std::uint32_t busNumber;        // 0
    std::uint8_t deviceNumber;      // 4
    std::uint8_t functionNumber;    // 5
    std::uint8_t interruptLine;     // 6: configuration byte 0x3C
    std::uint8_t reserved7;         // 7
    std::uint8_t configSpace[64];   // 8: configuration bytes 0-63
    std::uint32_t linkCapabilities; // 72: PCI Express capability bytes 0x0C-0x0F
    std::uint32_t linkStatus;       // 76: PCI Express capability bytes 0x12-0x15
    std::uint32_t domainId;         // 80: PCI domain (segment)
    std::uint8_t reserved84[28];    // 84
};
#pragma pack(pop)
static_assert(sizeof(HX_PCI_INFO) == 112, "PCI information record");
static_assert(offsetof(HX_PCI_INFO, deviceNumber) == 4, "device number");
static_assert(offsetof(HX_PCI_INFO, functionNumber) == 5, "function number");
static_assert(offsetof(HX_PCI_INFO, interruptLine) == 6, "interrupt line");
static_assert(offsetof(HX_PCI_INFO, configSpace) == 8, "configuration bytes");
static_assert(offsetof(HX_PCI_INFO, linkCapabilities) == 72, "link capabilities");
static_assert(offsetof(HX_PCI_INFO, linkStatus) == 76, "link status");
static_assert(offsetof(HX_PCI_INFO, domainId) == 80, "domain");

// The controller properties record of 1/1 (and the copy at byte 1536 of the
// controller information record), 64 bytes; only these bytes are written.
#pragma pack(push, 1)
struct KR_CTLR_PROP {
    std::uint8_t reserved0[8];
    std::uint8_t rebuildRate;          // 8
    std::uint8_t reserved9;
    std::uint8_t bgiRate;              // 10: background initialisation
    std::uint8_t ccRate;               // 11: consistency check
    std::uint8_t reserved12[2];
    std::uint8_t spinupDriveCount;     // 14
    std::uint8_t spinupDelay;          // 15: seconds between spin-up groups
    std::uint8_t reserved16;
    std::uint8_t coercionMode;         // 17
    std::uint8_t reserved18;
    std::uint8_t autoRebuild;          // 19
    std::uint8_t batteryWarning;       // 20
    std::uint8_t reserved21[8];
    std::uint8_t loadBalanceMode;      // 29
    std::uint8_t reserved30[2];
    std::uint8_t flags32;              // 32: bit 0 copy back
    std::uint8_t flags33;              // 33: bit 5 JBOD
    std::uint8_t flags34;              // 34: bit 0 protection information
    std::uint8_t reserved35[29];
};
#pragma pack(pop)
static_assert(sizeof(KR_CTLR_PROP) == 64, "controller properties record");
static_assert(offsetof(KR_CTLR_PROP, rebuildRate) == 8, "rebuild rate");
static_assert(offsetof(KR_CTLR_PROP, bgiRate) == 10, "background initialisation rate");
static_assert(offsetof(KR_CTLR_PROP, ccRate) == 11, "consistency check rate");
static_assert(offsetof(KR_CTLR_PROP, spinupDriveCount) == 14, "drives spun up at once");
static_assert(offsetof(KR_CTLR_PROP, spinupDelay) == 15, "spin-up delay");
static_assert(offsetof(KR_CTLR_PROP, coercionMode) == 17, "coercion mode");
static_assert(offsetof(KR_CTLR_PROP, autoRebuild) == 19, "automatic rebuild");
static_assert(offsetof(KR_CTLR_PROP, batteryWarning) == 20, "battery warning");
static_assert(offsetof(KR_CTLR_PROP, loadBalanceMode) == 29, "load balancing");
static_assert(offsetof(KR_CTLR_PROP, flags32) == 32, "copy back");
static_assert(offsetof(KR_CTLR_PROP, flags33) == 33, "JBOD");
static_assert(offsetof(KR_CTLR_PROP, flags34) == 34, "protection information");

// The manufacturing defaults record of DCMD 0x010E0201, 80 bytes; the
// library writes byte 50 alone.
constexpr std::uint32_t HX_MFC_DEFAULTS_MIN_BYTES = 76;
constexpr std::size_t HX_MFC_TREAT_R1E_AS_R10_AT = 50;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// 1/11: the PCI information record.
std::uint32_t GetPCIInfo(HX_LIB_REQUEST* lplcp);
// 1/1: the controller properties record.
std::uint32_t GetCtrlProp(HX_LIB_REQUEST* lplcp);
// IR3's properties worker: zeroes and fills the 64 bytes (the caller has
// checked the record); the result is manufacturing page 10's read, or 0.
std::uint32_t FillCtrlPropIR3(std::uint32_t ctrlId, KR_CTLR_PROP* prop);
// DCMD 0x010E0201 in flavour IR3: the buffer and dataTransferLength of the
// DCMD input. 0x800C below 76 bytes, 0x800B without a buffer; an IT-firmware
// controller's buffer zeroed; else byte 50 from manufacturing page 10.
std::uint32_t GetMFCDefaults(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length);

// Installs 1/1 and 1/11.
void RegisterCtrlRecordHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
