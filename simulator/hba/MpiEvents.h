#pragma once
// The driver's event records and the MPI event data the simulated IOC puts
// into them, and the firmware log page 0 (little-endian, packed), written
// down on the IOC's side: the event query and enable payloads of the control
// node, the 200-byte record of the driver's event ring, the data of the
// events the model raises, and the log page with its 48-byte entries.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim::mpi {

#pragma pack(push, 1)
// MPT3EVENTQUERY's payload after the control header.
struct EventQuery {
    uint16_t eventEntries; // records the driver's ring holds
    uint16_t reserved;
    uint32_t eventTypes[4];
};

// MPT3EVENTENABLE's payload.
struct EventEnable {
    uint32_t eventTypes[4];
};

// One slot of the driver's event ring, as MPT3EVENTREPORT copies it.
struct DriverEventRecord {
    uint32_t event;   // 0: an empty slot
    uint32_t context; // the driver's running number of the event
    uint8_t data[192];
};

// 0x0F SAS device status change; 0x30 PCIe device status change has the
// same head (a WWID where the SAS address is).
struct DeviceStatusChangeData {
    uint16_t taskTag;
    uint8_t reasonCode; // 5: SMART data (predictive failure)
    uint8_t physicalPort;
    uint8_t asc;
    uint8_t ascq;
    uint16_t devHandle;
    uint32_t reserved8;
    uint64_t address;
    uint8_t lun[8];
};

// 0x14 integrated-RAID operation status.
struct IrOperationStatusData {
    uint16_t volDevHandle;
    uint16_t reserved2;
    uint8_t raidOperation; // 0 rebuild, 1 check, 2 consistency, 3 background init, 4 ...
    uint8_t percentComplete;
    uint16_t reserved6;
    uint32_t elapsedSeconds;
};

// 0x16 SAS discovery and 0x31 PCIe enumeration.
struct DiscoveryData {
    uint8_t flags;
    uint8_t reasonCode; // 1 started, 2 completed
    uint8_t physicalPort;
    uint8_t reserved3;
    uint32_t discoveryStatus;
};

// 0x1C SAS topology change list: the head, then 4-byte PHY entries.
struct SasTopologyChangeData {
    uint16_t enclosureHandle;
    uint16_t expanderDevHandle;
    uint8_t numPhys;
    uint8_t reserved5[3];
    uint8_t numEntries;
    uint8_t startPhyNum;
    uint8_t expStatus;
    uint8_t physicalPort;
};
struct SasTopologyPhyEntry {
    uint16_t attachedDevHandle;
    uint8_t linkRate;  // current rate in the high nibble, previous in the low
    uint8_t phyStatus; // low nibble: 1 target added, 2 not responding, 3 PHY changed, 4 no change
};

// 0x1D SAS enclosure device status change.
struct EnclosureStatusChangeData {
    uint16_t enclosureHandle;
    uint8_t reasonCode; // 1 added, 2 not responding
    uint8_t physicalPort;
    uint64_t enclosureLogicalId;
    uint16_t numSlots;
    uint16_t startSlot;
    uint32_t phyBits;
};

// 0x32 PCIe topology change list: the head, then 8-byte port entries.
struct PcieTopologyChangeData {
    uint16_t enclosureHandle;
    uint16_t switchDevHandle;
    uint8_t numPorts;
    uint8_t reserved5[3];
    uint8_t numEntries;
    uint8_t startPortNum;
    uint8_t switchStatus;
    uint8_t physicalPort;
};
struct PcieTopologyPortEntry {
    uint16_t attachedDevHandle;
    uint8_t portStatus; // 1 added, 2 not responding, 3 port changed, 4 no change, 5 delayed not responding
    uint8_t reserved3;
    uint8_t currentPortInfo;
    uint8_t reserved5;
    uint8_t previousPortInfo;
    uint8_t reserved7;
};

// Firmware log page 0 (extended page 0x14): the header, then entries.
struct LogPage0 {
    uint8_t pageVersion;
    uint8_t reserved1;
    uint8_t pageNumber;
    uint8_t pageType;
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t reserved7;
    uint32_t reserved8;
    uint32_t reserved12;
    uint16_t numLogEntries;
    uint16_t reserved18;
};
struct LogEntry {
    uint64_t timeStamp; // milliseconds since the epoch, or seconds since the IOC started; 0 unknown
    uint32_t reserved8;
    uint16_t logSequence;
    uint16_t logEntryQualifier;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved18;
    uint32_t code;     // the first word of the log data
    uint32_t reserved24;
    uint8_t data[20];  // the rest of the log data
};
#pragma pack(pop)

static_assert(sizeof(EventQuery) == 20, "event query");
static_assert(offsetof(EventQuery, eventTypes) == 4, "event query types");
static_assert(sizeof(EventEnable) == 16, "event enable");

static_assert(sizeof(DriverEventRecord) == 200, "driver event record");
static_assert(offsetof(DriverEventRecord, context) == 4, "driver event context");
static_assert(offsetof(DriverEventRecord, data) == 8, "driver event data");
constexpr size_t kEventDataBytes = sizeof(DriverEventRecord::data);

static_assert(offsetof(DeviceStatusChangeData, reasonCode) == 2, "device status reason");
static_assert(offsetof(DeviceStatusChangeData, devHandle) == 6, "device status handle");
static_assert(offsetof(DeviceStatusChangeData, address) == 12, "device status address");
static_assert(sizeof(DeviceStatusChangeData) == 28, "device status change");

static_assert(offsetof(IrOperationStatusData, raidOperation) == 4, "IR operation");
static_assert(offsetof(IrOperationStatusData, percentComplete) == 5, "IR percent");
static_assert(offsetof(IrOperationStatusData, elapsedSeconds) == 8, "IR elapsed");
static_assert(sizeof(IrOperationStatusData) == 12, "IR operation status");

static_assert(offsetof(DiscoveryData, reasonCode) == 1, "discovery reason");
static_assert(offsetof(DiscoveryData, discoveryStatus) == 4, "discovery status");
static_assert(sizeof(DiscoveryData) == 8, "discovery");

static_assert(offsetof(SasTopologyChangeData, expanderDevHandle) == 2, "topology expander");
static_assert(offsetof(SasTopologyChangeData, numPhys) == 4, "topology PHY count");
static_assert(offsetof(SasTopologyChangeData, numEntries) == 8, "topology entries");
static_assert(offsetof(SasTopologyChangeData, startPhyNum) == 9, "topology start PHY");
static_assert(offsetof(SasTopologyChangeData, expStatus) == 10, "topology expander status");
static_assert(offsetof(SasTopologyChangeData, physicalPort) == 11, "topology port");
static_assert(sizeof(SasTopologyChangeData) == 12, "topology head");
static_assert(sizeof(SasTopologyPhyEntry) == 4, "topology PHY entry");
static_assert(offsetof(SasTopologyPhyEntry, linkRate) == 2, "topology link rate");
static_assert(offsetof(SasTopologyPhyEntry, phyStatus) == 3, "topology PHY status");
constexpr size_t kMaxSasTopologyEntries = (kEventDataBytes - sizeof(SasTopologyChangeData)) / sizeof(SasTopologyPhyEntry);
static_assert(kMaxSasTopologyEntries == 45, "45 PHY entries fit a record");

static_assert(offsetof(EnclosureStatusChangeData, reasonCode) == 2, "enclosure reason");
static_assert(offsetof(EnclosureStatusChangeData, enclosureLogicalId) == 4, "enclosure logical id");
static_assert(offsetof(EnclosureStatusChangeData, numSlots) == 12, "enclosure slots");
static_assert(sizeof(EnclosureStatusChangeData) == 20, "enclosure status change");

static_assert(offsetof(PcieTopologyChangeData, numEntries) == 8, "PCIe topology entries");
static_assert(offsetof(PcieTopologyChangeData, startPortNum) == 9, "PCIe topology start port");
static_assert(sizeof(PcieTopologyChangeData) == 12, "PCIe topology head");
static_assert(sizeof(PcieTopologyPortEntry) == 8, "PCIe topology port entry");
static_assert(offsetof(PcieTopologyPortEntry, portStatus) == 2, "PCIe port status");
static_assert(offsetof(PcieTopologyPortEntry, currentPortInfo) == 4, "PCIe current port info");
static_assert(offsetof(PcieTopologyPortEntry, previousPortInfo) == 6, "PCIe previous port info");
constexpr size_t kMaxPcieTopologyEntries =
    (kEventDataBytes - sizeof(PcieTopologyChangeData)) / sizeof(PcieTopologyPortEntry);
static_assert(kMaxPcieTopologyEntries == 22, "22 port entries fit a record");

static_assert(sizeof(LogPage0) == 20, "log page 0 head");
static_assert(offsetof(LogPage0, extPageLength) == 4, "log page length");
static_assert(offsetof(LogPage0, extPageType) == 6, "log page type");
static_assert(offsetof(LogPage0, numLogEntries) == 16, "log entry count");
static_assert(sizeof(LogEntry) == 48, "log entry");
static_assert(offsetof(LogEntry, logSequence) == 12, "log sequence");
static_assert(offsetof(LogEntry, logEntryQualifier) == 14, "log qualifier");
static_assert(offsetof(LogEntry, code) == 20, "log code");
static_assert(offsetof(LogEntry, data) == 28, "log data");

// MPI event numbers the model raises.
enum : uint32_t {
    kEventSasDeviceStatusChange = 0x0F,
    kEventIrOperationStatus = 0x14,
    kEventSasDiscovery = 0x16,
    kEventSasTopologyChangeList = 0x1C,
    kEventSasEnclDeviceStatusChange = 0x1D,
    kEventPcieDeviceStatusChange = 0x30,
    kEventPcieEnumeration = 0x31,
    kEventPcieTopologyChangeList = 0x32,
    kEventDiagnosticTrigger = 0x6E,
};

constexpr uint8_t kExtLog = 0x14;

} // namespace quovarn::sim::mpi
