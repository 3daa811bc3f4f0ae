#pragma once
// The drive information record of request 2/0 (the controller family's
// 512-byte drive record as the library fills it for a drive behind an HBA),
// the allowed-operations word of request 2/20 (IT), and the helpers that
// fill the record from the SAS or PCIe device pages, the device speed and
// the media type.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxLibRequest.h"

namespace quovarn::hadrix {

#pragma pack(push, 1)
struct KR_PD_INFO {
    std::uint16_t deviceId;            // 0
    std::uint8_t reserved2[2];         // 2
    std::uint8_t inquiry[96];          // 4: standard INQUIRY data
    std::uint8_t vpd83[64];            // 100: device identification VPD page
    std::uint8_t reserved164;          // 164
    std::uint8_t scsiDevType;          // 165
    std::uint8_t connectedPort;        // 166: low nibble this path's port, high nibble the partner's
    std::uint8_t deviceSpeed;          // 167: KR_SPEED_*
    std::uint32_t mediaErrorCount;     // 168
    std::uint8_t reserved172[12];      // 172
    std::uint16_t state;               // 184: KR_PD_STATE_*
    std::uint8_t reserved186;          // 186
    std::uint8_t linkSpeed;            // 187: KR_SPEED_*
    std::uint16_t driveType;           // 188: bits 12-15 interface
    std::uint8_t reserved190[2];       // 190
    std::uint8_t pathCount;            // 192
    std::uint8_t brokenPaths;          // 193: bits 0-3
    std::uint8_t connectorIndex[2];    // 194: 0xFF none
    std::uint8_t connectedPortNumber[2]; // 196: controllers with more than 16 PHYs
    std::uint8_t reserved198[2];       // 198
    std::uint64_t sasAddr[2];          // 200
    std::uint64_t enclLogicalId;       // 216
    std::uint8_t reserved224[8];       // 224
    std::uint64_t rawSize;             // 232: last LBA
    std::uint64_t nonCoercedSize;      // 240
    std::uint64_t coercedSize;         // 248
    std::uint16_t enclDeviceId;        // 256: own device id for an enclosure processor
    std::uint8_t enclIndex;            // 258
    std::uint8_t slotNumber;           // 259
    std::uint32_t activeOperations;    // 260: bit 0 rebuild
    std::uint16_t rebuildProgress;     // 264: units of 1/65535
    std::uint16_t rebuildElapsed;      // 266: seconds
    std::uint8_t reserved268[24];      // 268
    std::uint8_t badBlockTableFull;    // 292
    std::uint8_t reserved293[66];      // 293
    std::uint8_t enclPosition;         // 359
    std::uint32_t allowedOps;          // 360: KR_PD_ALLOWED_*
    std::uint8_t reserved364[2];       // 364
    std::uint16_t partnerDeviceId;     // 366: 0xFFFF none
    std::uint16_t securityWord;        // 368: always 0
    std::uint8_t mediaType;            // 370: KR_MEDIA_*
    std::uint8_t notCertified;         // 371
    std::uint8_t reserved372[29];      // 372
    std::uint8_t interfaceType;        // 401: KR_INTERFACE_*
    std::uint8_t reserved402;          // 402
    std::uint8_t emulatedBlockSize;    // 403: logical blocks per physical block exponent
    std::uint16_t blockSize;           // 404: user-data block size in bytes
    std::uint8_t pcieWidths;           // 406: low nibble maximum, high nibble negotiated
    std::uint8_t reserved407;          // 407
    std::uint32_t properties;          // 408: KR_PD_PROP_*
    std::uint8_t reserved412[9];       // 412
    std::uint8_t otherLinkSpeed;       // 421: link speed of the other path
    std::uint8_t reserved422[10];      // 422
    std::uint16_t pciVendorId;         // 432
    std::uint16_t pciDeviceId;         // 434
    std::uint16_t pciSubsystemVendorId; // 436
    std::uint16_t pciSubsystemId;      // 438
    std::uint8_t pciRevisionId;        // 440
    std::uint8_t reserved441[7];       // 441
    std::uint8_t physicalLinkSpeed;    // 448
    std::uint8_t reserved449[63];      // 449
};
#pragma pack(pop)
static_assert(sizeof(KR_PD_INFO) == 512, "drive information record");
static_assert(offsetof(KR_PD_INFO, inquiry) == 4, "inquiry");
static_assert(offsetof(KR_PD_INFO, vpd83) == 100, "vpd83");
static_assert(offsetof(KR_PD_INFO, scsiDevType) == 165, "scsiDevType");
static_assert(offsetof(KR_PD_INFO, connectedPort) == 166, "connectedPort");
static_assert(offsetof(KR_PD_INFO, deviceSpeed) == 167, "deviceSpeed");
static_assert(offsetof(KR_PD_INFO, mediaErrorCount) == 168, "mediaErrorCount");
static_assert(offsetof(KR_PD_INFO, state) == 184, "state");
static_assert(offsetof(KR_PD_INFO, linkSpeed) == 187, "linkSpeed");
static_assert(offsetof(KR_PD_INFO, driveType) == 188, "driveType");
static_assert(offsetof(KR_PD_INFO, pathCount) == 192, "pathCount");
static_assert(offsetof(KR_PD_INFO, brokenPaths) == 193, "brokenPaths");
static_assert(offsetof(KR_PD_INFO, connectorIndex) == 194, "connectorIndex");
static_assert(offsetof(KR_PD_INFO, connectedPortNumber) == 196, "connectedPortNumber");
static_assert(offsetof(KR_PD_INFO, sasAddr) == 200, "sasAddr");
static_assert(offsetof(KR_PD_INFO, enclLogicalId) == 216, "enclLogicalId");
static_assert(offsetof(KR_PD_INFO, rawSize) == 232, "rawSize");
static_assert(offsetof(KR_PD_INFO, nonCoercedSize) == 240, "nonCoercedSize");
static_assert(offsetof(KR_PD_INFO, coercedSize) == 248, "coercedSize");
static_assert(offsetof(KR_PD_INFO, enclDeviceId) == 256, "enclDeviceId");
static_assert(offsetof(KR_PD_INFO, enclIndex) == 258, "enclIndex");
static_assert(offsetof(KR_PD_INFO, slotNumber) == 259, "slotNumber");
static_assert(offsetof(KR_PD_INFO, activeOperations) == 260, "activeOperations");
static_assert(offsetof(KR_PD_INFO, rebuildProgress) == 264, "rebuildProgress");
static_assert(offsetof(KR_PD_INFO, rebuildElapsed) == 266, "rebuildElapsed");
static_assert(offsetof(KR_PD_INFO, badBlockTableFull) == 292, "badBlockTableFull");
static_assert(offsetof(KR_PD_INFO, enclPosition) == 359, "enclPosition");
static_assert(offsetof(KR_PD_INFO, allowedOps) == 360, "allowedOps");
static_assert(offsetof(KR_PD_INFO, partnerDeviceId) == 366, "partnerDeviceId");
static_assert(offsetof(KR_PD_INFO, securityWord) == 368, "securityWord");
static_assert(offsetof(KR_PD_INFO, mediaType) == 370, "mediaType");
static_assert(offsetof(KR_PD_INFO, notCertified) == 371, "notCertified");
static_assert(offsetof(KR_PD_INFO, interfaceType) == 401, "interfaceType");
static_assert(offsetof(KR_PD_INFO, emulatedBlockSize) == 403, "emulatedBlockSize");
static_assert(offsetof(KR_PD_INFO, blockSize) == 404, "blockSize");
static_assert(offsetof(KR_PD_INFO, pcieWidths) == 406, "pcieWidths");
static_assert(offsetof(KR_PD_INFO, properties) == 408, "properties");
static_assert(offsetof(KR_PD_INFO, otherLinkSpeed) == 421, "otherLinkSpeed");
static_assert(offsetof(KR_PD_INFO, pciVendorId) == 432, "pciVendorId");
static_assert(offsetof(KR_PD_INFO, pciDeviceId) == 434, "pciDeviceId");
static_assert(offsetof(KR_PD_INFO, pciSubsystemVendorId) == 436, "pciSubsystemVendorId");
static_assert(offsetof(KR_PD_INFO, pciSubsystemId) == 438, "pciSubsystemId");
static_assert(offsetof(KR_PD_INFO, pciRevisionId) == 440, "pciRevisionId");
static_assert(offsetof(KR_PD_INFO, physicalLinkSpeed) == 448, "physicalLinkSpeed");

// The record's size as callers pass it.
constexpr std::uint32_t KR_D_INFO = sizeof(KR_PD_INFO);

// Drive states.
constexpr std::uint16_t KR_PD_STATE_UNCONFIGURED_GOOD = 0x00;
constexpr std::uint16_t KR_PD_STATE_UNCONFIGURED_BAD = 0x01;
constexpr std::uint16_t KR_PD_STATE_HOT_SPARE = 0x02;
constexpr std::uint16_t KR_PD_STATE_OFFLINE = 0x10;
constexpr std::uint16_t KR_PD_STATE_FAILED = 0x11;
constexpr std::uint16_t KR_PD_STATE_REBUILD = 0x14;
constexpr std::uint16_t KR_PD_STATE_ONLINE = 0x18;
constexpr std::uint16_t KR_PD_STATE_JBOD = 0x40;

// Speed codes (device speed, link speeds).
constexpr std::uint8_t KR_SPEED_UNKNOWN = 0;
constexpr std::uint8_t KR_SPEED_1_5G = 1;
constexpr std::uint8_t KR_SPEED_3G = 2;
constexpr std::uint8_t KR_SPEED_6G = 3;
constexpr std::uint8_t KR_SPEED_12G = 4;
constexpr std::uint8_t KR_SPEED_22_5G = 5;
constexpr std::uint8_t KR_SPEED_PCIE_2_5GT = 128;
constexpr std::uint8_t KR_SPEED_PCIE_5GT = 129;
constexpr std::uint8_t KR_SPEED_PCIE_8GT = 130;
constexpr std::uint8_t KR_SPEED_PCIE_16GT = 131;
constexpr std::uint8_t KR_SPEED_PCIE_32GT = 132;

// Interface codes (drive-type bits 12-15 and the interface type byte).
constexpr std::uint8_t KR_INTERFACE_NONE = 0;
constexpr std::uint8_t KR_INTERFACE_SAS = 2;
constexpr std::uint8_t KR_INTERFACE_SATA = 3;
constexpr std::uint8_t KR_INTERFACE_NVME = 5;
constexpr std::uint8_t KR_INTERFACE_PCIE_SCSI = 8;
constexpr unsigned KR_DRIVE_TYPE_INTERFACE_SHIFT = 12;
constexpr std::uint16_t KR_DRIVE_TYPE_INTERFACE_MASK = 0xF000;
constexpr std::uint16_t KR_DRIVE_TYPE_IN_VOLUME = 0x0002;
constexpr std::uint16_t KR_DRIVE_TYPE_GLOBAL_SPARE = 0x0004;
constexpr std::uint16_t KR_DRIVE_TYPE_FOREIGN = 0x0010;

// PCIe width codes (the two nibbles of pcieWidths).
constexpr std::uint8_t KR_WIDTH_UNKNOWN = 0;
constexpr std::uint8_t KR_WIDTH_X1 = 1;
constexpr std::uint8_t KR_WIDTH_X2 = 2;
constexpr std::uint8_t KR_WIDTH_X4 = 3;
constexpr std::uint8_t KR_WIDTH_X8 = 4;

// Allowed-operations bits.
constexpr std::uint32_t KR_PD_ALLOWED_MAKE_ONLINE = 1u << 0;
constexpr std::uint32_t KR_PD_ALLOWED_MAKE_OFFLINE = 1u << 1;
constexpr std::uint32_t KR_PD_ALLOWED_MAKE_HOT_SPARE = 1u << 5;
constexpr std::uint32_t KR_PD_ALLOWED_REMOVE_HOT_SPARE = 1u << 6;
constexpr std::uint32_t KR_PD_ALLOWED_START_REBUILD = 1u << 9;
constexpr std::uint32_t KR_PD_ALLOWED_LOCATE = 1u << 11;
constexpr std::uint32_t KR_PD_ALLOWED_FOREIGN_IMPORT_REFUSED = 1u << 13;
constexpr std::uint32_t KR_PD_ALLOWED_VOLUME_NOT_HEALTHY = 1u << 16;

// Properties bits.
constexpr std::uint32_t KR_PD_PROP_PI_BITS = 0x1F; // type (0-2), formatted (3), eligible (4)
constexpr std::uint32_t KR_PD_PROP_PHYSICAL_LINK_SPEED = 1u << 25;

// Media types.
constexpr std::uint8_t KR_MEDIA_ROTATING = 0;
constexpr std::uint8_t KR_MEDIA_SOLID_STATE = 1;
constexpr std::uint8_t KR_MEDIA_UNKNOWN = 0xFF;

constexpr std::uint8_t KR_CONNECTOR_NONE = 0xFF;
constexpr std::uint16_t KR_NO_PARTNER = 0xFFFF;

// SCSI device types the builder tells apart.
constexpr std::uint8_t HX_SCSI_TYPE_TAPE = 0x01;

// MPI page fields the fill steps read that no other reader names.
constexpr std::size_t HX_SAS_PHY0_NEGOTIATED_RATE = 28;
constexpr std::size_t HX_EXP1_NEGOTIATED_RATE = 31;
constexpr std::size_t HX_MNF30_EDFB_FLAGS = 8;
constexpr std::uint16_t HX_MNF30_EDFB_PHYSICAL = 0x0001; // set: report the physical rate
constexpr std::size_t HX_PCIE_DEV0_SUPPORTED_RATES = 36;
constexpr std::size_t HX_PCIE_DEV0_MAX_WIDTH = 37;
constexpr std::size_t HX_PCIE_DEV0_NEGOTIATED_WIDTH = 38;
constexpr std::size_t HX_PCIE_DEV0_NEGOTIATED_RATE = 39;

// SAS DeviceInfo bits.
constexpr std::uint32_t HX_DEVINFO_SATA_DEVICE = 0x0080;
constexpr std::uint32_t HX_DEVINFO_STP_TARGET = 0x0200;
constexpr std::uint32_t HX_DEVINFO_SSP_TARGET = 0x0400;
constexpr std::uint32_t HX_DEVINFO_MAKERS_DEVICE = 0x1000;
constexpr std::uint32_t HX_DEVINFO_SEP = 0x4000;
// PCIe device kinds of a cache entry's deviceInfo.
constexpr std::uint32_t HX_PCIE_DEVINFO_NVME = 3;
constexpr std::uint32_t HX_PCIE_DEVINFO_SCSI = 4;

// The phy control and discover mode page as FireSCSIModesense returns it:
// 48-byte PHY descriptors after the 4-byte header and the 8-byte page head.
constexpr std::size_t HX_MODE_PHY_DESCRIPTORS = 12;
constexpr std::size_t HX_MODE_PHY_DESCRIPTOR_BYTES = 48;
constexpr std::size_t HX_MODE_PHY_SAS_ADDRESS = 8;
constexpr std::size_t HX_MODE_PHY_HW_MAX_RATE = 33;
// IDENTIFY DEVICE word 76 (SATA capabilities) within the ATA information page.
constexpr std::size_t HX_ATA_INFO_SATA_CAPABILITIES = 212;

// Codes of the MPI link rates (IR3 knows no 22.5 Gbit/s), the PCIe widths
// and a SATA drive's IDENTIFY word 76 low byte.
constexpr std::uint8_t HxSasRateCode(std::uint8_t rate, bool ir3)
{
    switch (rate) {
    case 0x8:
        return KR_SPEED_1_5G;
    case 0x9:
        return KR_SPEED_3G;
    case 0xA:
        return KR_SPEED_6G;
    case 0xB:
        return KR_SPEED_12G;
    case 0xC:
        return ir3 ? KR_SPEED_UNKNOWN : KR_SPEED_22_5G;
    default:
        return KR_SPEED_UNKNOWN;
    }
}

constexpr std::uint8_t HxPcieRateCode(std::uint8_t rate)
{
    switch (rate) {
    case 2:
        return KR_SPEED_PCIE_2_5GT;
    case 3:
        return KR_SPEED_PCIE_5GT;
    case 4:
        return KR_SPEED_PCIE_8GT;
    case 5:
        return KR_SPEED_PCIE_16GT;
    case 6:
        return KR_SPEED_PCIE_32GT;
    default:
        return KR_SPEED_UNKNOWN;
    }
}

constexpr std::uint8_t HxPcieWidthCode(std::uint8_t lanes)
{
    switch (lanes) {
    case 1:
        return KR_WIDTH_X1;
    case 2:
        return KR_WIDTH_X2;
    case 4:
        return KR_WIDTH_X4;
    case 8:
        return KR_WIDTH_X8;
    default:
        return KR_WIDTH_UNKNOWN;
    }
}

constexpr std::uint8_t HxSataCapabilityCode(std::uint8_t capabilities)
{
    switch (capabilities) {
    case 2:
        return KR_SPEED_1_5G;
    case 4:
    case 6:
        return KR_SPEED_3G;
    case 8:
    case 12:
    case 14:
        return KR_SPEED_6G;
    case 16:
    case 24:
    case 28:
    case 30:
        return KR_SPEED_12G;
    default:
        return KR_SPEED_UNKNOWN;
    }
}

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

class HXDispatchTable;

// The record of one drive; 0 or a result code.
std::uint32_t GetPDInfoFunc(std::uint32_t ctrlId, std::uint16_t deviceId, KR_PD_INFO* record);
// Request 2/0.
std::uint32_t GetPDInfo(HX_LIB_REQUEST* lplcp);

#if defined(QUOVARN_HX_IT)
struct HX_PD_CACHE_ENTRY_IT;
// Request 2/20.
std::uint32_t GetPDAllowedOperation(HX_LIB_REQUEST* lplcp);
void fillSasDeviceInfo(std::uint32_t ctrlId, KR_PD_INFO* record, const HX_PD_CACHE_ENTRY_IT& entry);
void fillPcieDeviceInfo(std::uint32_t ctrlId, KR_PD_INFO* record, const HX_PD_CACHE_ENTRY_IT& entry);
std::uint8_t GetDeviceSpeed(const HX_DEVICE_ADDRESS* address, const KR_PD_INFO* record);
std::uint32_t GetPDMediaType(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t devHandle,
                             std::uint8_t* mediaType);
#endif

void RegisterPdInfoHandlers(HXDispatchTable& table);

} // namespace quovarn::hadrix::HX_FLAVOUR
