#pragma once
// The pages and messages of the devices behind an HBA (little-endian,
// packed), written down on the IOC's side: SAS enclosure page 0, SAS
// expander pages 0 and 1, PCIe device page 2, SAS port page 0, SAS device
// page 1, driver mapping page 0, and the SCSI IO request and
// reply that the SCSI IO and RAID pass-through functions share.

#include <cstddef>
#include <cstdint>

#include "simulator/hba/MpiLayout.h"

namespace quovarn::sim::mpi {

#pragma pack(push, 1)
// SAS enclosure page 0 (extended 0x15, number 0, address 0x10000000 + handle).
struct SasEnclosurePage0 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint64_t enclosureLogicalId;
    uint16_t flags;           // bits 0-3 management; 0x10 level, 0x20 chassis slot, 0x40 OEM value
                              // still being collected, 0x80 OEM value valid
    uint16_t enclosureHandle;
    uint16_t numSlots;
    uint16_t startSlot;
    uint8_t chassisSlot;
    uint8_t enclosureLevel;
    uint16_t sepDevHandle;
    uint8_t oemRd;
    uint8_t reserved33;
    uint16_t reserved34;
    uint32_t reserved36;
};

// SAS expander page 0 (extended 0x11, number 0, address 0x20000000 + handle).
struct SasExpanderPage0 {
    ConfigExtPageHeader header;
    uint8_t physicalPort;
    uint8_t reportGenLength;
    uint16_t enclosureHandle;
    uint64_t sasAddress;
    uint32_t discoveryStatus;
    uint16_t devHandle;
    uint16_t parentDevHandle;
    uint16_t expanderChangeCount;
    uint16_t expanderRouteIndexes;
    uint8_t numPhys;
    uint8_t sasLevel;
    uint16_t flags;
    uint16_t stpBusInactivityTimeLimit;
    uint16_t stpMaxConnectTimeLimit;
    uint16_t stpSmpNexusLossTime;
    uint16_t maxNumRoutedSasAddresses;
    uint64_t activeZoneManagerSasAddress;
    uint16_t zoneLockInactivityTimeLimit;
    uint16_t reserved54;
    uint8_t timeToReducedFunc;
    uint8_t initialTimeToReducedFunc;
    uint8_t maxReducedFuncTime;
    uint8_t reserved59;
};

// SAS expander page 1 (extended 0x11, number 1, address 0x10000000 + PHY << 16 + handle).
struct SasExpanderPage1 {
    ConfigExtPageHeader header;
    uint8_t physicalPort;
    uint8_t reserved9;
    uint16_t reserved10;
    uint8_t numPhys;
    uint8_t phy;
    uint16_t numTableEntriesProgrammed;
    uint8_t programmedLinkRate;
    uint8_t hwLinkRate;
    uint16_t attachedDevHandle;
    uint32_t phyInfo;
    uint32_t attachedDeviceInfo;
    uint16_t expanderDevHandle;
    uint8_t changeCount;
    uint8_t negotiatedLinkRate;
    uint8_t phyIdentifier;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved34;
    uint8_t discoveryInfo;
    uint32_t attachedPhyInfo;
    uint8_t zoneGroup;
    uint8_t selfConfigStatus;
    uint16_t reserved42;
};

// PCIe device page 2 (extended 0x1D, number 2, address 0x20000000 + handle).
struct PcieDevicePage2 {
    ConfigExtPageHeader header;
    uint16_t devHandle;
    uint8_t controllerResetTo;
    uint8_t reserved11;
    uint32_t maximumDataTransferSize;
    uint32_t capabilities;
    uint16_t noiob;
    uint16_t shutdownLatency;
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint8_t revisionId;
    uint8_t reserved33[3];
};

// SCSI IO (function 0x00) and RAID SCSI IO pass-through (0x16) request:
// the 96-byte frame before the SGL.
struct ScsiIoRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t senseBufferLowAddress;
    uint16_t sglFlags;
    uint8_t senseBufferLength;
    uint8_t reserved19;
    uint8_t sglOffset0;
    uint8_t sglOffset1;
    uint8_t sglOffset2;
    uint8_t sglOffset3;
    uint32_t skipCount;
    uint32_t dataLength;
    uint32_t bidirectionalDataLength;
    uint16_t ioFlags;         // bits 0-9: CDB length
    uint16_t eedpFlags;
    uint32_t eedpBlockSize;
    uint32_t secondaryReferenceTag;
    uint16_t secondaryApplicationTag;
    uint16_t applicationTagTranslationMask;
    uint8_t lun[8];
    uint32_t control;         // bits 24-25: 1 write, 2 read
    uint8_t cdb[32];
};

struct ScsiIoReply {
    uint16_t devHandle;
    uint8_t msgLength;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint8_t scsiStatus;
    uint8_t scsiState;        // bit 0: autosense valid
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t transferCount;
    uint32_t senseCount;
    uint32_t responseInfo;
    uint16_t taskTag;
    uint16_t scsiStatusQualifier;
    uint32_t bidirectionalTransferCount;
    uint32_t eedpErrorOffset;
    uint16_t eedpObservedAppTag;
    uint16_t eedpObservedGuard;
    uint32_t eedpObservedRefTag;
};
#pragma pack(pop)

static_assert(sizeof(SasEnclosurePage0) == 40, "SAS enclosure page 0");
static_assert(offsetof(SasEnclosurePage0, enclosureLogicalId) == 12, "EnclosureLogicalID");
static_assert(offsetof(SasEnclosurePage0, flags) == 20, "enclosure Flags");
static_assert(offsetof(SasEnclosurePage0, enclosureHandle) == 22, "EnclosureHandle");
static_assert(offsetof(SasEnclosurePage0, numSlots) == 24, "NumSlots");
static_assert(offsetof(SasEnclosurePage0, startSlot) == 26, "StartSlot");
static_assert(offsetof(SasEnclosurePage0, chassisSlot) == 28, "ChassisSlot");
static_assert(offsetof(SasEnclosurePage0, enclosureLevel) == 29, "EnclosureLevel");
static_assert(offsetof(SasEnclosurePage0, sepDevHandle) == 30, "SEPDevHandle");
static_assert(offsetof(SasEnclosurePage0, oemRd) == 32, "OEMRD");
static_assert(sizeof(SasExpanderPage0) == 60, "SAS expander page 0");
static_assert(offsetof(SasExpanderPage0, enclosureHandle) == 10, "expander EnclosureHandle");
static_assert(offsetof(SasExpanderPage0, sasAddress) == 12, "expander SASAddress");
static_assert(offsetof(SasExpanderPage0, devHandle) == 24, "expander DevHandle");
static_assert(offsetof(SasExpanderPage0, parentDevHandle) == 26, "expander ParentDevHandle");
static_assert(offsetof(SasExpanderPage0, numPhys) == 32, "expander NumPhys");
static_assert(offsetof(SasExpanderPage0, flags) == 34, "expander Flags");
static_assert(sizeof(SasExpanderPage1) == 44, "SAS expander page 1");
static_assert(offsetof(SasExpanderPage1, numPhys) == 12, "expander page 1 NumPhys");
static_assert(offsetof(SasExpanderPage1, phy) == 13, "Phy");
static_assert(offsetof(SasExpanderPage1, attachedDevHandle) == 18, "expander AttachedDevHandle");
static_assert(offsetof(SasExpanderPage1, phyInfo) == 20, "expander PhyInfo");
static_assert(offsetof(SasExpanderPage1, attachedDeviceInfo) == 24, "AttachedDeviceInfo");
static_assert(offsetof(SasExpanderPage1, expanderDevHandle) == 28, "ExpanderDevHandle");
static_assert(offsetof(SasExpanderPage1, negotiatedLinkRate) == 31, "expander NegotiatedLinkRate");
static_assert(offsetof(SasExpanderPage1, attachedPhyIdentifier) == 33, "expander AttachedPhyIdentifier");
static_assert(sizeof(PcieDevicePage2) == 36, "PCIe device page 2");
static_assert(offsetof(PcieDevicePage2, vendorId) == 24, "VendorID");
static_assert(offsetof(PcieDevicePage2, subsystemId) == 30, "SubsystemID");
static_assert(offsetof(PcieDevicePage2, revisionId) == 32, "RevisionID");
static_assert(sizeof(ScsiIoRequest) == 96, "SCSI IO request");
static_assert(offsetof(ScsiIoRequest, sglOffset0) == 20, "SGLOffset0");
static_assert(offsetof(ScsiIoRequest, dataLength) == 28, "DataLength");
static_assert(offsetof(ScsiIoRequest, ioFlags) == 36, "IoFlags");
static_assert(offsetof(ScsiIoRequest, lun) == 52, "LUN");
static_assert(offsetof(ScsiIoRequest, control) == 60, "Control");
static_assert(offsetof(ScsiIoRequest, cdb) == 64, "CDB");
static_assert(sizeof(ScsiIoReply) == 52, "SCSI IO reply");
static_assert(offsetof(ScsiIoReply, scsiStatus) == 12, "SCSIStatus");
static_assert(offsetof(ScsiIoReply, scsiState) == 13, "SCSIState");
static_assert(offsetof(ScsiIoReply, iocStatus) == 14, "SCSI IO IOCStatus");
static_assert(offsetof(ScsiIoReply, transferCount) == 20, "TransferCount");
static_assert(offsetof(ScsiIoReply, senseCount) == 24, "SenseCount");

#pragma pack(push, 1)
// SAS port page 0 (extended 0x18, number 0, address 0x10000000 + port).
struct SasPortPage0 {
    ConfigExtPageHeader header;
    uint8_t portNumber;
    uint8_t physicalPort;
    uint8_t portWidth;
    uint8_t physicalPortWidth;
    uint8_t zoneGroup;
    uint8_t reserved13[3];
    uint64_t sasAddress;
    uint16_t deviceInfo;
    uint16_t reserved26;
    uint32_t reserved28;
};

// SAS device page 1 (extended 0x12, number 1, address 0x20000000 + handle).
struct SasDevicePage1 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint64_t sasAddress;
    uint32_t reserved20;
    uint16_t devHandle;
    uint16_t reserved26;
    uint8_t initialRegDeviceFis[20];
};

// Driver mapping page 0 (extended 0x17, number 0, address 0x00010000 +
// entry index): one entry of the firmware's persistent device mapping.
struct DriverMappingPage0 {
    ConfigExtPageHeader header;
    uint64_t physicalIdentifier; // 0: the entry maps nothing
    uint16_t mappingInformation;
    uint16_t deviceIndex;
    uint32_t physicalBitsMapping;
    uint32_t reserved24;
};
#pragma pack(pop)
static_assert(sizeof(SasPortPage0) == 32, "SAS port page 0");
static_assert(offsetof(SasPortPage0, portNumber) == 8, "PortNumber");
static_assert(offsetof(SasPortPage0, portWidth) == 10, "PortWidth");
static_assert(offsetof(SasPortPage0, sasAddress) == 16, "port SASAddress");
static_assert(sizeof(SasDevicePage1) == 48, "SAS device page 1");
static_assert(offsetof(SasDevicePage1, sasAddress) == 12, "page 1 SASAddress");
static_assert(offsetof(SasDevicePage1, devHandle) == 24, "page 1 DevHandle");
static_assert(sizeof(DriverMappingPage0) == 28, "driver mapping page 0");
static_assert(offsetof(DriverMappingPage0, physicalIdentifier) == 8, "PhysicalIdentifier");
static_assert(offsetof(DriverMappingPage0, deviceIndex) == 18, "DeviceIndex");

enum : uint8_t { kExtSasEnclosure = 0x15, kExtDriverMapping = 0x17, kExtSasPort = 0x18 };
constexpr uint32_t kAddressFormPort = 0x10000000;
constexpr uint32_t kAddressFormMappingEntry = 0x00010000;

// Page address forms of the expander and enclosure pages.
constexpr uint32_t kAddressFormHandlePhy = 0x10000000; // expander page 1; enclosure by handle

// IOC statuses of SCSI IO replies.
enum : uint16_t {
    kIocStatusScsiRecoveredError = 0x0040,
    kIocStatusScsiInvalidDevHandle = 0x0042,
    kIocStatusScsiDeviceNotThere = 0x0043,
    kIocStatusScsiDataUnderrun = 0x0045,
    kIocStatusScsiIocTerminated = 0x004B,
    kIocStatusScsiExtTerminated = 0x004C,
};

constexpr uint8_t kScsiStateAutosenseValid = 0x01;
constexpr uint32_t kControlWrite = 0x01000000;
constexpr uint32_t kControlRead = 0x02000000;

} // namespace quovarn::sim::mpi
