#pragma once
// The controller records of request 1/0, 1/1 and 1/11 in the controller
// family's layouts; flavour-neutral, so the tool reads the same records.

#include <cstddef>
#include <cstdint>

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

// One image component of the controller information record, 72 bytes.
#pragma pack(push, 1)
struct HX_INFO_IMAGE_COMPONENT {
    char name[8];             // "APP ", "BIOS", "NVDATA", "PSOC"
    char version[32];         // NUL-terminated
    std::uint8_t buildDate[32];
};
#pragma pack(pop)
static_assert(sizeof(HX_INFO_IMAGE_COMPONENT) == 72, "image component");
static_assert(offsetof(HX_INFO_IMAGE_COMPONENT, version) == 8, "component version");

// The controller information record of 1/0, 2488 bytes; every byte not
// named here is 0.
#pragma pack(push, 1)
struct KR_CTRL_INFO {
    std::uint16_t vendorId; // 0: PCI ids
    std::uint16_t deviceId; // 2
    std::uint16_t subVendorId; // 4
    std::uint16_t subDeviceId; // 6
    std::uint8_t reserved8[2];
    char chipRevision[2]; // 10: two characters, no terminator
    std::uint8_t reserved12[20];
    std::uint8_t hostInterface; // 32: bit 0 PCI-X, bit 1 PCI Express
    std::uint8_t reserved33[6];
    std::uint8_t hostPortCount; // 39
    std::uint64_t hostPortSasAddress; // 40: manufacturing page 5's first PHY
    std::uint8_t reserved48[56];
    std::uint8_t deviceInterface; // 104: 0x7A IT, 0x3E IR3
    std::uint8_t reserved105[1];
    std::uint8_t pcieLinkRate; // 106: highest PCIe link rate code 1-4
    std::uint8_t pcieSpeed; // 107: IO unit page 7
    std::uint8_t reserved108[3];
    std::uint8_t devicePortCount; // 111
    std::uint64_t devicePortAddress[8]; // 112: ports 0-7
    std::uint8_t reserved176[4];
    std::uint32_t imageComponentCount; // 180
    HX_INFO_IMAGE_COMPONENT imageComponent[16]; // 184
    std::uint8_t reserved1336[4];
    std::uint8_t volumeLimits[3]; // 1340: bits 4-11 of raid0Drives, 1, 2
    std::uint8_t maxVolumes; // 1343
    char productName[80]; // 1344
    char serialNumber[32]; // 1424
    std::uint8_t adapterFlags; // 1456
    std::uint8_t temperatureValid; // 1457: bit 2 IOC, bit 3 board
    std::uint8_t reserved1458[2];
    std::uint32_t reserved1460; // 1460
    std::uint16_t requestCredit; // 1464
    std::uint16_t maxChainDepth; // 1466
    std::uint32_t requestFrameSize; // 1468
    std::uint16_t volumeCount; // 1472
    std::uint16_t degradedVolumes; // 1474
    std::uint16_t failedVolumes; // 1476
    std::uint16_t deviceCount; // 1478
    std::uint16_t deviceCountFlagClear; // 1480
    std::uint16_t predictiveFailures; // 1482
    std::uint16_t failedMemberDisks; // 1484
    std::uint16_t nvramSize; // 1486
    std::uint16_t memorySize; // 1488
    std::uint16_t flashSize; // 1490: MiB
    std::uint8_t reserved1492[8];
    std::uint8_t raidLevels[2]; // 1500
    std::uint8_t reserved1502[2];
    std::uint8_t adapterOperations[5]; // 1504: 1504-1508
    std::uint8_t reserved1509[3];
    std::uint8_t minStripeCode; // 1512
    std::uint8_t maxStripeCode; // 1513
    std::uint8_t reserved1514[2];
    std::uint8_t raidOptions1516; // 1516
    std::uint8_t reserved1517[1];
    std::uint8_t capabilities1518[2]; // 1518
    std::uint8_t driveSupport; // 1520: bits 0 SAS, 1 SATA, 3, 5, 6 mixing
    std::uint8_t reserved1521[7];
    std::uint8_t capabilities1528; // 1528
    std::uint8_t reserved1529[7];
    KR_CTLR_PROP properties; // 1536
    char packageVersion[96]; // 1600
    std::uint64_t devicePortAddressHigh[16]; // 1696: ports 8-23
    std::uint8_t reserved1824[64];
    std::uint16_t raid0Drives; // 1888: (max << 4) | min
    std::uint16_t raid1Drives; // 1890
    std::uint8_t reserved1892[2];
    std::uint16_t raid1eDrives; // 1894
    std::uint8_t reserved1896[8];
    std::uint16_t raid1eDrivesAgain; // 1904
    std::uint8_t reserved1906[14];
    std::uint16_t word1920; // 1920
    std::uint8_t reserved1922[2];
    std::uint16_t maxGlobalHotSpares; // 1924
    std::uint16_t word1926; // 1926
    std::uint8_t byte1928; // 1928
    std::uint8_t maxVolumesCopy; // 1929
    std::uint8_t reserved1930[26];
    std::uint8_t piSupport; // 1956
    std::uint8_t reserved1957[2];
    std::uint8_t enclosureFlags; // 1959: bit 4 extended enclosure list
    std::uint8_t reserved1960[32];
    std::uint8_t spinupTime; // 1992
    std::uint8_t iocTemperature; // 1993: deg C, 0xFF none
    std::uint8_t boardTemperature; // 1994
    std::uint8_t reserved1995[32];
    std::uint8_t phyFlags; // 2027: bit 2 more than 16 PHYs
    std::uint8_t reserved2028[92];
    std::uint8_t adapterOperations2[6]; // 2120: 2120-2125
    std::uint8_t reserved2126[255];
    std::uint8_t adapterStatus2; // 2381
    std::uint8_t ioUnit12Byte5; // 2382
    std::uint8_t ioUnit12Flags; // 2383
    std::uint8_t reserved2384[64];
    std::uint16_t psocFirmwareVersion; // 2448
    std::uint8_t reserved2450[14];
    char psocPartNumber[5]; // 2464
    std::uint8_t reserved2469[19];
};
#pragma pack(pop)
static_assert(sizeof(KR_CTRL_INFO) == 2488, "controller information record");
static_assert(offsetof(KR_CTRL_INFO, vendorId) == 0, "vendorId");
static_assert(offsetof(KR_CTRL_INFO, deviceId) == 2, "deviceId");
static_assert(offsetof(KR_CTRL_INFO, subVendorId) == 4, "subVendorId");
static_assert(offsetof(KR_CTRL_INFO, subDeviceId) == 6, "subDeviceId");
static_assert(offsetof(KR_CTRL_INFO, chipRevision) == 10, "chipRevision");
static_assert(offsetof(KR_CTRL_INFO, hostInterface) == 32, "hostInterface");
static_assert(offsetof(KR_CTRL_INFO, hostPortCount) == 39, "hostPortCount");
static_assert(offsetof(KR_CTRL_INFO, hostPortSasAddress) == 40, "hostPortSasAddress");
static_assert(offsetof(KR_CTRL_INFO, deviceInterface) == 104, "deviceInterface");
static_assert(offsetof(KR_CTRL_INFO, pcieLinkRate) == 106, "pcieLinkRate");
static_assert(offsetof(KR_CTRL_INFO, pcieSpeed) == 107, "pcieSpeed");
static_assert(offsetof(KR_CTRL_INFO, devicePortCount) == 111, "devicePortCount");
static_assert(offsetof(KR_CTRL_INFO, devicePortAddress) == 112, "devicePortAddress");
static_assert(offsetof(KR_CTRL_INFO, imageComponentCount) == 180, "imageComponentCount");
static_assert(offsetof(KR_CTRL_INFO, imageComponent) == 184, "imageComponent");
static_assert(offsetof(KR_CTRL_INFO, volumeLimits) == 1340, "volumeLimits");
static_assert(offsetof(KR_CTRL_INFO, maxVolumes) == 1343, "maxVolumes");
static_assert(offsetof(KR_CTRL_INFO, productName) == 1344, "productName");
static_assert(offsetof(KR_CTRL_INFO, serialNumber) == 1424, "serialNumber");
static_assert(offsetof(KR_CTRL_INFO, adapterFlags) == 1456, "adapterFlags");
static_assert(offsetof(KR_CTRL_INFO, temperatureValid) == 1457, "temperatureValid");
static_assert(offsetof(KR_CTRL_INFO, reserved1460) == 1460, "reserved1460");
static_assert(offsetof(KR_CTRL_INFO, requestCredit) == 1464, "requestCredit");
static_assert(offsetof(KR_CTRL_INFO, maxChainDepth) == 1466, "maxChainDepth");
static_assert(offsetof(KR_CTRL_INFO, requestFrameSize) == 1468, "requestFrameSize");
static_assert(offsetof(KR_CTRL_INFO, volumeCount) == 1472, "volumeCount");
static_assert(offsetof(KR_CTRL_INFO, degradedVolumes) == 1474, "degradedVolumes");
static_assert(offsetof(KR_CTRL_INFO, failedVolumes) == 1476, "failedVolumes");
static_assert(offsetof(KR_CTRL_INFO, deviceCount) == 1478, "deviceCount");
static_assert(offsetof(KR_CTRL_INFO, deviceCountFlagClear) == 1480, "deviceCountFlagClear");
static_assert(offsetof(KR_CTRL_INFO, predictiveFailures) == 1482, "predictiveFailures");
static_assert(offsetof(KR_CTRL_INFO, failedMemberDisks) == 1484, "failedMemberDisks");
static_assert(offsetof(KR_CTRL_INFO, nvramSize) == 1486, "nvramSize");
static_assert(offsetof(KR_CTRL_INFO, memorySize) == 1488, "memorySize");
static_assert(offsetof(KR_CTRL_INFO, flashSize) == 1490, "flashSize");
static_assert(offsetof(KR_CTRL_INFO, raidLevels) == 1500, "raidLevels");
static_assert(offsetof(KR_CTRL_INFO, adapterOperations) == 1504, "adapterOperations");
static_assert(offsetof(KR_CTRL_INFO, minStripeCode) == 1512, "minStripeCode");
static_assert(offsetof(KR_CTRL_INFO, maxStripeCode) == 1513, "maxStripeCode");
static_assert(offsetof(KR_CTRL_INFO, raidOptions1516) == 1516, "raidOptions1516");
static_assert(offsetof(KR_CTRL_INFO, capabilities1518) == 1518, "capabilities1518");
static_assert(offsetof(KR_CTRL_INFO, driveSupport) == 1520, "driveSupport");
static_assert(offsetof(KR_CTRL_INFO, capabilities1528) == 1528, "capabilities1528");
static_assert(offsetof(KR_CTRL_INFO, properties) == 1536, "properties");
static_assert(offsetof(KR_CTRL_INFO, packageVersion) == 1600, "packageVersion");
static_assert(offsetof(KR_CTRL_INFO, devicePortAddressHigh) == 1696, "devicePortAddressHigh");
static_assert(offsetof(KR_CTRL_INFO, raid0Drives) == 1888, "raid0Drives");
static_assert(offsetof(KR_CTRL_INFO, raid1Drives) == 1890, "raid1Drives");
static_assert(offsetof(KR_CTRL_INFO, raid1eDrives) == 1894, "raid1eDrives");
static_assert(offsetof(KR_CTRL_INFO, raid1eDrivesAgain) == 1904, "raid1eDrivesAgain");
static_assert(offsetof(KR_CTRL_INFO, word1920) == 1920, "word1920");
static_assert(offsetof(KR_CTRL_INFO, maxGlobalHotSpares) == 1924, "maxGlobalHotSpares");
static_assert(offsetof(KR_CTRL_INFO, word1926) == 1926, "word1926");
static_assert(offsetof(KR_CTRL_INFO, byte1928) == 1928, "byte1928");
static_assert(offsetof(KR_CTRL_INFO, maxVolumesCopy) == 1929, "maxVolumesCopy");
static_assert(offsetof(KR_CTRL_INFO, piSupport) == 1956, "piSupport");
static_assert(offsetof(KR_CTRL_INFO, enclosureFlags) == 1959, "enclosureFlags");
static_assert(offsetof(KR_CTRL_INFO, spinupTime) == 1992, "spinupTime");
static_assert(offsetof(KR_CTRL_INFO, iocTemperature) == 1993, "iocTemperature");
static_assert(offsetof(KR_CTRL_INFO, boardTemperature) == 1994, "boardTemperature");
static_assert(offsetof(KR_CTRL_INFO, phyFlags) == 2027, "phyFlags");
static_assert(offsetof(KR_CTRL_INFO, adapterOperations2) == 2120, "adapterOperations2");
static_assert(offsetof(KR_CTRL_INFO, adapterStatus2) == 2381, "adapterStatus2");
static_assert(offsetof(KR_CTRL_INFO, ioUnit12Byte5) == 2382, "ioUnit12Byte5");
static_assert(offsetof(KR_CTRL_INFO, ioUnit12Flags) == 2383, "ioUnit12Flags");
static_assert(offsetof(KR_CTRL_INFO, psocFirmwareVersion) == 2448, "psocFirmwareVersion");
static_assert(offsetof(KR_CTRL_INFO, psocPartNumber) == 2464, "psocPartNumber");

} // namespace quovarn::hadrix
