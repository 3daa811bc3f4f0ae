#pragma once
// The configuration pages that the model of an HBA builds from its PHYs,
// lanes, attached devices, board and connectors, and the IO UNIT CONTROL
// message (little-endian, packed), written down on the IOC's side.

#include <cstddef>
#include <cstdint>

#include "simulator/hba/MpiLayout.h"

namespace quovarn::sim::mpi {

#pragma pack(push, 1)
// Manufacturing page 0 (type 0x09, number 0): the board's identity.
struct ManufacturingPage0 {
    ConfigPageHeader header;
    char chipName[16];
    char chipRevision[8];
    char boardName[16];
    char boardAssembly[16];
    char boardTracerNumber[16];
};

// Manufacturing page 1 (type 0x09, number 1): the PCI vital product data.
struct ManufacturingPage1 {
    ConfigPageHeader header;
    uint8_t vpd[256];
};

// Manufacturing page 2 (type 0x09, number 2): the chip's identity and the
// hardware settings of the serial boot ROM (the current copy what the ROM
// holds, the NVRAM copy what it is to hold).
struct ManufacturingPage2 {
    ConfigPageHeader header;
    uint16_t deviceId;      // 4: ChipId.DeviceID
    uint8_t pciRevisionId;  // 6: ChipId.PCIRevisionID
    uint8_t reserved7;
    uint32_t hwSettings[6]; // 8
};

// Manufacturing page 19 (type 0x09, number 19): the out-of-band management
// interface.
struct ManufacturingPage19 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint32_t flags;          // 8: bit 31 enabled; bits 0-1 mode (0 I2C, 1 PCIe); bit 23 SPDM; bit 27 PLDM
    uint16_t maxPayloadSize; // 12
    uint16_t reserved14;
    uint16_t reserved16;
    uint16_t maxPacketSize;  // 18
    uint32_t reserved20;
};

// Manufacturing page 4 (type 0x09, number 4): integrated-RAID settings.
struct ManufacturingPage4 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint32_t flags;               // byte 8: bit 3 no RAID 0, bit 4 no RAID 1, bit 5 no RAID 1E;
                                  // bits 10-12 coercion mode; bit 22 drive-type mix, bit 23 solid-state mix
    uint8_t inquiryData[56];
    uint32_t raid0VolumeSettings;
    uint32_t raid1EVolumeSettings;
    uint32_t raid1VolumeSettings; // bit 2 with RAID10's: automatic rebuild
    uint32_t raid10VolumeSettings;
    uint32_t reserved84;
    uint32_t reserved88;
    uint8_t powerSaveSettings[8];
    uint8_t maxOceDisks;
    uint8_t resyncRate;           // the rebuild, initialisation and check rate
    uint16_t dataScrubDuration;
    uint8_t maxHotSpares;
    uint8_t maxPhysDisksPerVol;
    uint8_t maxPhysDisks;
    uint8_t maxVolumes;
};

// Manufacturing page 7 (type 0x09, number 7): one connector entry per PHY.
struct ManufacturingPage7 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint32_t reserved8;
    uint32_t flags;
    char enclosureName[16];
    uint8_t numPhys;
    uint8_t reserved33[3];
};

struct ManufacturingPage7Connector {
    uint32_t pinout;
    char connector[16];
    uint8_t location;     // 2 internal, 4 external
    uint8_t receptacleId; // 1-8; 0 none
    uint16_t slot;
    uint16_t slotx2;
    uint16_t slotx4;
};

// Manufacturing page 9 (type 0x09, number 9): resources and features.
struct ManufacturingPage9 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint32_t reserved8;
    uint16_t reserved12;
    uint16_t featureFlags; // bit 4: PCI Express devices supported
    uint8_t reserved16[340];
};

// Manufacturing page 30: the end-device frame buffering flags.
struct ManufacturingPage30 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint16_t edfbFlags; // bit 0 set: drives report their physical link rate
    uint16_t reserved10;
    uint8_t reserved12[28];
};

// Manufacturing page 10 (type 0x09, number 10): integrated-RAID options.
struct ManufacturingPage10 {
    ConfigPageHeader header;
    uint8_t flagsValid;    // non-zero: the flags below hold
    uint8_t reserved5[7];
    uint32_t raidFlags;    // bit 0, bit 1, bit 2 RAID 1E as RAID 10, bit 8 protection information
    uint8_t reserved16[88];
};

// IO unit page 0 (type 0x00, number 0).
struct IoUnitPage0 {
    ConfigPageHeader header;
    uint64_t uniqueValue;
    uint32_t nvdataVersionDefault;
    uint32_t nvdataVersionPersistent;
};

// IO unit page 7 (type 0x00, number 7): power, link and temperatures.
struct IoUnitPage7 {
    ConfigPageHeader header;
    uint8_t currentPowerMode;
    uint8_t previousPowerMode;
    uint8_t pcieWidth;
    uint8_t pcieSpeed;           // 0 2.5, 1 5.0, 2 8.0, 3 16.0 GT/s
    uint32_t processorState;
    uint32_t powerManagementCapabilities;
    uint16_t iocTemperature;
    uint8_t iocTemperatureUnits; // 0 none, 1 Fahrenheit, 2 Celsius
    uint8_t iocSpeed;
    uint16_t boardTemperature;
    uint8_t boardTemperatureUnits;
    uint8_t reserved23;
    uint32_t boardPowerRequirement;
    uint32_t pciSlotPowerAllocation;
    uint8_t flags;
    uint8_t reserved33[7];
};

// IO unit page 11 (type 0x00, number 11): drive spin-up.
struct IoUnitPage11 {
    ConfigPageHeader header;
    uint32_t reserved4;
    uint8_t maxTargetSpinup; // drives spun up at one time
    uint8_t spinupDelay;     // seconds between groups
    uint8_t spinupFlags;
    uint8_t reserved11;
    uint8_t reserved12[36];
};

// IO unit page 12 (type 0x00, number 12): secure boot.
struct IoUnitPage12 {
    ConfigPageHeader header;
    uint8_t reserved4;
    uint8_t keySlotsLeft;
    uint16_t reserved6;
    uint32_t secureBootFlags; // bit 0 enabled, bits 1-2 mode (1 soft, 2 hard), bit 3 key update pending
    uint8_t reserved12[76];
};

// SAS IO unit page 0 (extended 0x10, number 0): a 16-byte head, then one
// 20-byte entry per PHY.
struct SasIoUnitPage0 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint8_t numPhys;
    uint8_t reserved13[3];
};

struct SasIoUnitPage0Phy {
    uint8_t port;
    uint8_t portFlags;  // bit 3: discovery in progress (port number not valid)
    uint8_t phyFlags;   // bit 3: disabled
    uint8_t negotiatedLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t attachedDevHandle;
    uint16_t controllerDevHandle;
    uint32_t discoveryStatus;
    uint32_t reserved16;
};

// SAS IO unit page 1 (extended 0x10, number 1): a 20-byte head, then one
// 12-byte entry per PHY.
struct SasIoUnitPage1 {
    ConfigExtPageHeader header;
    uint16_t controlFlags;
    uint16_t sasNarrowMaxQueueDepth;
    uint16_t additionalControlFlags;
    uint16_t sasWideMaxQueueDepth;
    uint8_t numPhys;
    uint8_t sataMaxQDepth;
    uint8_t reportDeviceMissingDelay;
    uint8_t ioDeviceMissingDelay;
};

struct SasIoUnitPage1Phy {
    uint8_t port;
    uint8_t portFlags;
    uint8_t phyFlags;
    uint8_t maxMinLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t maxTargetPortConnectTime;
    uint16_t reserved10;
};

// SAS PHY page 0 (extended 0x13, number 0, address the PHY number).
struct SasPhyPage0 {
    ConfigExtPageHeader header;
    uint16_t ownerDevHandle;
    uint16_t reserved10;
    uint16_t attachedDevHandle;
    uint8_t attachedPhyIdentifier;
    uint8_t reserved15;
    uint32_t attachedPhyInfo;
    uint8_t programmedLinkRate;
    uint8_t hwLinkRate;
    uint8_t changeCount;
    uint8_t flags;
    uint32_t phyInfo; // bit 12: virtual PHY
    uint8_t negotiatedLinkRate;
    uint8_t reserved29[3];
};

// SAS PHY page 1 (extended 0x13, number 1): the PHY's error counters.
struct SasPhyPage1 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint32_t invalidDwordCount;
    uint32_t runningDisparityErrorCount;
    uint32_t lossDwordSynchCount;
    uint32_t phyResetProblemCount;
};

// The event pages (SAS PHY page 2, PCIe link page 2): a 16-byte head with
// the event count at 12, then one 8-byte entry per event.
struct EventPageHead {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint8_t numEvents;
    uint8_t reserved13[3];
};
struct EventPageEntry {
    uint8_t code;
    uint8_t reserved1[3];
    uint32_t info;
};

// PCIe link page 1 (extended 0x1E, number 1, address 0x10000000 + link):
// the link's error counts.
struct PcieLinkPage1 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint32_t correctableErrorCount;
    uint16_t nonFatalErrorCount;
    uint16_t reserved18;
    uint16_t fatalErrorCount;
    uint16_t reserved22;
};

// SAS device page 0 (extended 0x12, number 0, address 0x20000000 + handle).
struct SasDevicePage0 {
    ConfigExtPageHeader header;
    uint16_t slot;
    uint16_t enclosureHandle;
    uint64_t sasAddress;
    uint16_t parentDevHandle;
    uint8_t phyNum;
    uint8_t accessStatus;
    uint16_t devHandle;
    uint8_t attachedPhyIdentifier;
    uint8_t zoneGroup;
    uint32_t deviceInfo; // bits 0-2 type; 4-6 SMP, STP, SSP initiator; 7 SATA; 8-10 SMP, STP, SSP target
    uint16_t flags;
    uint8_t physicalPort;
    uint8_t maxPortConnections;
    uint64_t deviceName;
    uint8_t portGroups;
    uint8_t dmaGroup;
    uint8_t controlGroup;
    uint8_t enclosureLevel;
    char connectorName[4];
    uint32_t reserved52;
};

// PCIe IO unit page 0 (extended 0x1B, number 0): a 16-byte head, then one
// 20-byte entry per lane.
struct PcieIoUnitPage0 {
    ConfigExtPageHeader header;
    uint32_t reserved8;
    uint8_t numPhys;
    uint8_t initStatus;
    uint16_t reserved14;
};

struct PcieIoUnitPage0Phy {
    uint8_t link;
    uint8_t linkFlags;
    uint8_t phyFlags; // bit 3: disabled
    uint8_t negotiatedLinkRate;
    uint32_t controllerPhyDeviceInfo;
    uint16_t attachedDevHandle;
    uint16_t controllerDevHandle;
    uint32_t enumerationStatus;
    uint32_t reserved16;
};

// PCIe IO unit page 1 (extended 0x1B, number 1): a 20-byte head, then one
// 12-byte entry per lane.
struct PcieIoUnitPage1 {
    ConfigExtPageHeader header;
    uint16_t controlFlags;
    uint16_t reserved10;
    uint16_t additionalControlFlags;
    uint16_t nvmeMaxQueueDepth;
    uint8_t numPhys;
    uint8_t dmdReportPcie;
    uint16_t reserved18;
};

struct PcieIoUnitPage1Phy {
    uint8_t link;
    uint8_t linkFlags;      // bits 0-1: clocking
    uint8_t phyFlags;
    uint8_t maxMinLinkRate; // bits 4-7 maximum, 0-3 minimum
    uint32_t reserved4;
    uint32_t reserved8;
};

// PCIe device page 0 (extended 0x1D, number 0, address 0x20000000 + handle).
struct PcieDevicePage0 {
    ConfigExtPageHeader header;
    uint16_t slot;
    uint16_t enclosureHandle;
    uint64_t wwid;
    uint16_t parentDevHandle;
    uint8_t portNum;
    uint8_t accessStatus;
    uint16_t devHandle;
    uint8_t physicalPort;
    uint8_t reserved27;
    uint32_t deviceInfo; // bits 0-3: 1 switch, 3 NVMe
    uint32_t flags;
    uint8_t supportedLinkRates;
    uint8_t maxPortWidth;
    uint8_t negotiatedPortWidth;
    uint8_t negotiatedLinkRate;
    uint8_t enclosureLevel;
    uint8_t reserved41;
    uint16_t reserved42;
    char connectorName[4];
    uint32_t reserved48;
    uint32_t reserved52;
};

// Extended manufacturing page 49 (extended 0x1A, number 49).
struct ExtManufacturingPage49 {
    ConfigExtPageHeader header;
    uint16_t flags; // bit 2: SPDM security protocol
    uint16_t reserved10;
    uint32_t reserved12;
};

// Extended manufacturing page 50: the certificate slots and one algorithm
// record per slot group (at most 8 fit).
struct ExtManufacturingPage50Record {
    uint32_t baseAsymAlgo;
    uint32_t hashAlgo;
    uint8_t reserved8[12];
};
struct ExtManufacturingPage50 {
    ConfigExtPageHeader header;
    uint8_t numSlotGroups;
    uint8_t numSlots;
    uint16_t reserved10;
    uint8_t numCertAlgoRecords;
    uint8_t reserved13[3];
    ExtManufacturingPage50Record records[8];
};

// Extended manufacturing page 51: the measurement algorithms (one record fits).
struct ExtManufacturingPage51Record {
    uint8_t standard; // the body defining the algorithm: 1 DMTF
    uint8_t reserved1[3];
    uint8_t measurementAlgo;
    uint8_t reserved5[11];
};
struct ExtManufacturingPage51 {
    ConfigExtPageHeader header;
    uint8_t numMeasAlgoRecords;
    uint8_t reserved9[7];
    ExtManufacturingPage51Record records[1];
};

// Extended manufacturing page 52: the SPDM versions (one entry fits).
struct ExtManufacturingPage52Entry {
    uint8_t update;     // high nibble
    uint8_t majorMinor; // major in the high nibble, minor in the low one
    uint16_t reserved2;
};
struct ExtManufacturingPage52 {
    ConfigExtPageHeader header;
    uint8_t numVersions;
    uint8_t reserved9[7];
    ExtManufacturingPage52Entry entries[1];
};

// The key-management helper page (extended 0xE1, number 0).
struct EkmHelperPage0 {
    ConfigExtPageHeader header;
    uint16_t reserved8;
    uint8_t securityFlags; // bit 0 security supported, bit 1 external key management
    uint8_t reserved11;
    uint32_t reserved12;
};

// IO UNIT CONTROL (function 0x1B): the 44-byte request and 28-byte reply.
struct IoUnitControlRequest {
    uint8_t operation;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t devHandle;
    uint8_t iocParameter;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint8_t phyNum;
    uint8_t primFlags;
    uint32_t primitive;
    uint8_t lookupMethod;
    uint8_t reserved21;
    uint16_t slotNumber;
    uint64_t lookupAddress;
    uint32_t iocParameterValue;
    uint32_t reserved36;
    uint32_t reserved40;
};

struct IoUnitControlReply {
    uint8_t operation;
    uint8_t reserved1;
    uint8_t msgLength;
    uint8_t function;
    uint16_t devHandle;
    uint8_t iocParameter;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t reserved20;
    uint32_t reserved24;
};
#pragma pack(pop)

static_assert(sizeof(ManufacturingPage0) == 76, "manufacturing page 0");
static_assert(offsetof(ManufacturingPage0, boardName) == 28, "BoardName");
static_assert(offsetof(ManufacturingPage0, boardAssembly) == 44, "BoardAssembly");
static_assert(offsetof(ManufacturingPage0, boardTracerNumber) == 60, "BoardTracerNumber");
static_assert(sizeof(ManufacturingPage1) == 260, "manufacturing page 1");
static_assert(offsetof(ManufacturingPage1, vpd) == 4, "VPD area");
static_assert(sizeof(ManufacturingPage4) == 108, "manufacturing page 4");
static_assert(offsetof(ManufacturingPage4, flags) == 8, "manufacturing page 4 flags");
static_assert(offsetof(ManufacturingPage4, raid1VolumeSettings) == 76, "RAID1VolumeSettings");
static_assert(offsetof(ManufacturingPage4, raid10VolumeSettings) == 80, "RAID10VolumeSettings");
static_assert(offsetof(ManufacturingPage4, resyncRate) == 101, "ResyncRate");
static_assert(sizeof(ManufacturingPage7) == 36, "manufacturing page 7 head");
static_assert(offsetof(ManufacturingPage7, flags) == 12, "manufacturing page 7 flags");
static_assert(offsetof(ManufacturingPage7, enclosureName) == 16, "EnclosureName");
static_assert(offsetof(ManufacturingPage7, numPhys) == 32, "manufacturing page 7 NumPhys");
static_assert(sizeof(ManufacturingPage7Connector) == 28, "connector entry");
static_assert(offsetof(ManufacturingPage7Connector, connector) == 4, "Connector");
static_assert(offsetof(ManufacturingPage7Connector, location) == 20, "Location");
static_assert(offsetof(ManufacturingPage7Connector, receptacleId) == 21, "ReceptacleID");
static_assert(offsetof(ManufacturingPage7Connector, slot) == 22, "Slot");
static_assert(sizeof(ManufacturingPage9) == 356, "manufacturing page 9");
static_assert(sizeof(ManufacturingPage2) == 32, "manufacturing page 2");
static_assert(offsetof(ManufacturingPage2, deviceId) == 4, "ChipId");
static_assert(offsetof(ManufacturingPage2, hwSettings) == 8, "HwSettings");
static_assert(sizeof(ManufacturingPage19) == 24, "manufacturing page 19");
static_assert(offsetof(ManufacturingPage19, flags) == 8, "OOB flags");
static_assert(offsetof(ManufacturingPage19, maxPayloadSize) == 12, "OOB payload size");
static_assert(offsetof(ManufacturingPage19, maxPacketSize) == 18, "OOB packet size");
static_assert(sizeof(ManufacturingPage30) == 40, "manufacturing page 30");
static_assert(offsetof(ManufacturingPage30, edfbFlags) == 8, "EDFB flags");
static_assert(offsetof(ManufacturingPage9, featureFlags) == 14, "manufacturing page 9 flags");
static_assert(sizeof(ManufacturingPage10) == 104, "manufacturing page 10");
static_assert(offsetof(ManufacturingPage10, flagsValid) == 4, "manufacturing page 10 byte 4");
static_assert(offsetof(ManufacturingPage10, raidFlags) == 12, "manufacturing page 10 flags");
static_assert(sizeof(IoUnitPage0) == 20, "IO unit page 0");
static_assert(offsetof(IoUnitPage0, nvdataVersionDefault) == 12, "NvdataVersionDefault");
static_assert(offsetof(IoUnitPage0, nvdataVersionPersistent) == 16, "NvdataVersionPersistent");
static_assert(sizeof(IoUnitPage7) == 40, "IO unit page 7");
static_assert(offsetof(IoUnitPage7, pcieWidth) == 6, "PCIeWidth");
static_assert(offsetof(IoUnitPage7, pcieSpeed) == 7, "PCIeSpeed");
static_assert(offsetof(IoUnitPage7, iocTemperature) == 16, "IOCTemperature");
static_assert(offsetof(IoUnitPage7, iocTemperatureUnits) == 18, "IOCTemperatureUnits");
static_assert(offsetof(IoUnitPage7, boardTemperature) == 20, "BoardTemperature");
static_assert(offsetof(IoUnitPage7, boardTemperatureUnits) == 22, "BoardTemperatureUnits");
static_assert(sizeof(IoUnitPage11) == 48, "IO unit page 11");
static_assert(offsetof(IoUnitPage11, maxTargetSpinup) == 8, "spin-up drives");
static_assert(offsetof(IoUnitPage11, spinupDelay) == 9, "spin-up delay");
static_assert(sizeof(IoUnitPage12) == 88, "IO unit page 12");
static_assert(offsetof(IoUnitPage12, keySlotsLeft) == 5, "key slots");
static_assert(offsetof(IoUnitPage12, secureBootFlags) == 8, "secure boot flags");
static_assert(sizeof(SasIoUnitPage0) == 16, "SAS IO unit page 0 head");
static_assert(offsetof(SasIoUnitPage0, numPhys) == 12, "SAS IO unit page 0 NumPhys");
static_assert(sizeof(SasIoUnitPage0Phy) == 20, "SAS IO unit page 0 entry");
static_assert(offsetof(SasIoUnitPage0Phy, portFlags) == 1, "PortFlags");
static_assert(offsetof(SasIoUnitPage0Phy, phyFlags) == 2, "PhyFlags");
static_assert(offsetof(SasIoUnitPage0Phy, negotiatedLinkRate) == 3, "NegotiatedLinkRate");
static_assert(offsetof(SasIoUnitPage0Phy, controllerPhyDeviceInfo) == 4, "ControllerPhyDeviceInfo");
static_assert(offsetof(SasIoUnitPage0Phy, attachedDevHandle) == 8, "AttachedDevHandle");
static_assert(sizeof(SasIoUnitPage1) == 20, "SAS IO unit page 1 head");
static_assert(offsetof(SasIoUnitPage1, controlFlags) == 8, "ControlFlags");
static_assert(offsetof(SasIoUnitPage1, additionalControlFlags) == 12, "AdditionalControlFlags");
static_assert(offsetof(SasIoUnitPage1, numPhys) == 16, "SAS IO unit page 1 NumPhys");
static_assert(offsetof(SasIoUnitPage1, reportDeviceMissingDelay) == 18, "ReportDeviceMissingDelay");
static_assert(offsetof(SasIoUnitPage1, ioDeviceMissingDelay) == 19, "IODeviceMissingDelay");
static_assert(sizeof(SasIoUnitPage1Phy) == 12, "SAS IO unit page 1 entry");
static_assert(offsetof(SasIoUnitPage1Phy, maxMinLinkRate) == 3, "MaxMinLinkRate");
static_assert(sizeof(SasPhyPage0) == 32, "SAS PHY page 0");
static_assert(offsetof(SasPhyPage0, attachedDevHandle) == 12, "SAS PHY AttachedDevHandle");
static_assert(offsetof(SasPhyPage0, attachedPhyIdentifier) == 14, "AttachedPhyIdentifier");
static_assert(offsetof(SasPhyPage0, phyInfo) == 24, "PhyInfo");
static_assert(offsetof(SasPhyPage0, negotiatedLinkRate) == 28, "SAS PHY NegotiatedLinkRate");
static_assert(sizeof(SasPhyPage1) == 28, "SAS PHY page 1");
static_assert(offsetof(SasPhyPage1, invalidDwordCount) == 12, "InvalidDwordCount");
static_assert(offsetof(SasPhyPage1, runningDisparityErrorCount) == 16, "RunningDisparityErrorCount");
static_assert(offsetof(SasPhyPage1, lossDwordSynchCount) == 20, "LossDwordSynchCount");
static_assert(offsetof(SasPhyPage1, phyResetProblemCount) == 24, "PhyResetProblemCount");
static_assert(sizeof(EventPageHead) == 16, "event page head");
static_assert(offsetof(EventPageHead, numEvents) == 12, "NumPhyEvents / NumLinkEvents");
static_assert(sizeof(EventPageEntry) == 8, "event entry");
static_assert(offsetof(EventPageEntry, info) == 4, "event information");
static_assert(sizeof(PcieLinkPage1) == 24, "PCIe link page 1");
static_assert(offsetof(PcieLinkPage1, correctableErrorCount) == 12, "CorrectableErrorCount");
static_assert(offsetof(PcieLinkPage1, nonFatalErrorCount) == 16, "NonFatalErrorCount");
static_assert(offsetof(PcieLinkPage1, fatalErrorCount) == 20, "FatalErrorCount");
static_assert(sizeof(SasDevicePage0) == 56, "SAS device page 0");
static_assert(offsetof(SasDevicePage0, sasAddress) == 12, "SASAddress");
static_assert(offsetof(SasDevicePage0, parentDevHandle) == 20, "ParentDevHandle");
static_assert(offsetof(SasDevicePage0, phyNum) == 22, "PhyNum");
static_assert(offsetof(SasDevicePage0, devHandle) == 24, "DevHandle");
static_assert(offsetof(SasDevicePage0, attachedPhyIdentifier) == 26, "device AttachedPhyIdentifier");
static_assert(offsetof(SasDevicePage0, deviceInfo) == 28, "DeviceInfo");
static_assert(offsetof(SasDevicePage0, physicalPort) == 34, "PhysicalPort");
static_assert(offsetof(SasDevicePage0, deviceName) == 36, "DeviceName");
static_assert(offsetof(SasDevicePage0, connectorName) == 48, "ConnectorName");
static_assert(sizeof(PcieIoUnitPage0) == 16, "PCIe IO unit page 0 head");
static_assert(offsetof(PcieIoUnitPage0, numPhys) == 12, "PCIe IO unit page 0 NumPhys");
static_assert(sizeof(PcieIoUnitPage0Phy) == 20, "PCIe IO unit page 0 entry");
static_assert(offsetof(PcieIoUnitPage0Phy, linkFlags) == 1, "PCIe LinkFlags");
static_assert(offsetof(PcieIoUnitPage0Phy, phyFlags) == 2, "PCIe PhyFlags");
static_assert(offsetof(PcieIoUnitPage0Phy, negotiatedLinkRate) == 3, "PCIe NegotiatedLinkRate");
static_assert(offsetof(PcieIoUnitPage0Phy, attachedDevHandle) == 8, "PCIe AttachedDevHandle");
static_assert(sizeof(PcieIoUnitPage1) == 20, "PCIe IO unit page 1 head");
static_assert(offsetof(PcieIoUnitPage1, numPhys) == 16, "PCIe IO unit page 1 NumPhys");
static_assert(sizeof(PcieIoUnitPage1Phy) == 12, "PCIe IO unit page 1 entry");
static_assert(offsetof(PcieIoUnitPage1Phy, linkFlags) == 1, "PCIe page 1 LinkFlags");
static_assert(offsetof(PcieIoUnitPage1Phy, maxMinLinkRate) == 3, "PCIe MaxMinLinkRate");
static_assert(sizeof(PcieDevicePage0) == 56, "PCIe device page 0");
static_assert(offsetof(PcieDevicePage0, wwid) == 12, "WWID");
static_assert(offsetof(PcieDevicePage0, devHandle) == 24, "PCIe DevHandle");
static_assert(offsetof(PcieDevicePage0, deviceInfo) == 28, "PCIe DeviceInfo");
static_assert(offsetof(PcieDevicePage0, connectorName) == 44, "PCIe ConnectorName");
static_assert(sizeof(ExtManufacturingPage49) == 16, "extended manufacturing page 49");
static_assert(offsetof(ExtManufacturingPage49, flags) == 8, "page 49 flags");
static_assert(sizeof(ExtManufacturingPage50Record) == 20, "page 50 record");
static_assert(offsetof(ExtManufacturingPage50Record, hashAlgo) == 4, "page 50 hash mask");
static_assert(sizeof(ExtManufacturingPage50) == 176, "extended manufacturing page 50");
static_assert(offsetof(ExtManufacturingPage50, numSlotGroups) == 8, "page 50 slot groups");
static_assert(offsetof(ExtManufacturingPage50, numSlots) == 9, "page 50 slots");
static_assert(offsetof(ExtManufacturingPage50, numCertAlgoRecords) == 12, "page 50 record count");
static_assert(offsetof(ExtManufacturingPage50, records) == 16, "page 50 records");
static_assert(sizeof(ExtManufacturingPage51Record) == 16, "page 51 record");
static_assert(offsetof(ExtManufacturingPage51Record, measurementAlgo) == 4, "page 51 mask");
static_assert(sizeof(ExtManufacturingPage51) == 32, "extended manufacturing page 51");
static_assert(offsetof(ExtManufacturingPage51, numMeasAlgoRecords) == 8, "page 51 record count");
static_assert(offsetof(ExtManufacturingPage51, records) == 16, "page 51 records");
static_assert(sizeof(ExtManufacturingPage52Entry) == 4, "page 52 entry");
static_assert(offsetof(ExtManufacturingPage52Entry, majorMinor) == 1, "page 52 major and minor");
static_assert(sizeof(ExtManufacturingPage52) == 20, "extended manufacturing page 52");
static_assert(offsetof(ExtManufacturingPage52, numVersions) == 8, "page 52 version count");
static_assert(offsetof(ExtManufacturingPage52, entries) == 16, "page 52 entries");
static_assert(sizeof(EkmHelperPage0) == 16, "key-management helper page");
static_assert(offsetof(EkmHelperPage0, securityFlags) == 10, "security flags");
static_assert(sizeof(IoUnitControlRequest) == 44, "IO UNIT CONTROL request");
static_assert(offsetof(IoUnitControlRequest, function) == 3, "IO UNIT CONTROL function");
static_assert(offsetof(IoUnitControlRequest, phyNum) == 14, "PhyNum");
static_assert(sizeof(IoUnitControlReply) == 28, "IO UNIT CONTROL reply");
static_assert(offsetof(IoUnitControlReply, iocStatus) == 14, "IO UNIT CONTROL IOC status");
static_assert(offsetof(IoUnitControlReply, iocLogInfo) == 16, "IO UNIT CONTROL log info");

// Extended page types of the model's pages.
enum : uint8_t {
    kExtSasIoUnit = 0x10,
    kExtSasExpander = 0x11,
    kExtSasDevice = 0x12,
    kExtSasPhy = 0x13,
    kExtManufacturing = 0x1A,
    kExtPcieIoUnit = 0x1B,
    kExtPcieDevice = 0x1D,
    kExtPcieLink = 0x1E,
    kExtSecurity = 0x1F,
    kExtEkmHelper = 0xE1,
};

// IO UNIT CONTROL operations the IOC answers.
enum : uint8_t {
    kIoUnitPhyLinkReset = 0x06,
    kIoUnitPhyHardReset = 0x07,
    kIoUnitPhyClearErrorLog = 0x08,
    kIoUnitPhyLoopbackDiag = 0x83,
    kIoUnitClearSasEventCounters = 0x85,
    kIoUnitClearPcieEventCounters = 0x86,
};

// Page address forms: a device page by handle, a PHY page by PHY number.
constexpr uint32_t kAddressFormHandle = 0x20000000;
constexpr uint32_t kAddressFormLink = 0x10000000; // PCIe link pages: the link number
constexpr uint32_t kSecurityPageAddress = 0x10000000;
constexpr uint16_t kControllerDevHandle = 0x0001;

} // namespace quovarn::sim::mpi
