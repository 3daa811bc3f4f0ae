// The configuration pages an HBA's model builds from its board, its
// connectors, its SAS PHYs and PCIe lanes and what they name as attached:
// manufacturing pages 0, 4, 7, 9 and 10, IO unit pages 0, 7, 11 and 12, SAS
// IO unit pages 0 and 1, SAS PHY pages 0 and 1 per PHY, SAS device page 0
// per device, PCIe IO unit pages 0 and 1, PCIe device page 0 per device,
// extended manufacturing page 49 and the key-management helper page. The
// description's "configPages" change them by named field or offset.

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

// These macros take offset and size from the page's struct, so a table follows its layout when a
// member moves. The two zeros are the bit position and the bit width, which only the Bits entries
// use.
#define QV_FIELD(layout, name, member) \
    {name, offsetof(layout, member), sizeof(layout::member), 0, 0, FieldKind::Uint}
#define QV_TEXT(layout, name, member) \
    {name, offsetof(layout, member), sizeof(layout::member), 0, 0, FieldKind::Text}
// Counts entries from the array's full size, so it has to be given the array itself; a pointer to
// the table would give a wrong count.
#define QV_COUNT(table) (sizeof table / sizeof(FieldDef))

// The field tables pair the names a description may use with places in a page. A name that is
// missing here can't be looked up through its table, though the page may still hold the bytes.
const FieldDef kMfg0Fields[] = {
    QV_TEXT(ManufacturingPage0, "ChipName", chipName),
    QV_TEXT(ManufacturingPage0, "ChipRevision", chipRevision),
    QV_TEXT(ManufacturingPage0, "BoardName", boardName),
    QV_TEXT(ManufacturingPage0, "BoardAssembly", boardAssembly),
    QV_TEXT(ManufacturingPage0, "BoardTracerNumber", boardTracerNumber),
};

// HwSettings is addressed as raw bytes because boardPages fills it with more than one 32-bit word.
const FieldDef kMfg2Fields[] = {
    QV_FIELD(ManufacturingPage2, "DeviceID", deviceId),
    QV_FIELD(ManufacturingPage2, "PCIRevisionID", pciRevisionId),
    {"HwSettings", offsetof(ManufacturingPage2, hwSettings), sizeof(ManufacturingPage2::hwSettings), 0, 0,
     FieldKind::Bytes},
};

// Flags is a little-endian 32-bit word, and a bit field is given by the byte that holds it.
// OOBEnabled is byte 3, bit 7, which is 0x80000000 of the whole word; SPDMEnabled is byte 2, bit
// 7, which is 0x00800000. These have to agree with the kOob constants below.
const FieldDef kMfg19Fields[] = {
    QV_FIELD(ManufacturingPage19, "Flags", flags),
    {"OOBEnabled", offsetof(ManufacturingPage19, flags) + 3, 1, 7, 1, FieldKind::Bits},
    {"Mode", offsetof(ManufacturingPage19, flags), 1, 0, 3, FieldKind::Bits},
    {"SPDMEnabled", offsetof(ManufacturingPage19, flags) + 2, 1, 7, 1, FieldKind::Bits},
    {"PLDMEnabled", offsetof(ManufacturingPage19, flags) + 3, 1, 3, 1, FieldKind::Bits},
    QV_FIELD(ManufacturingPage19, "MaxPayloadSize", maxPayloadSize),
    QV_FIELD(ManufacturingPage19, "MaxPacketSize", maxPacketSize),
};

// Several names cover the same storage. ExtFlags is bytes 1 and 2 of Flags taken as one number, so
// it overlaps CoercionMode in byte 1 and the two mix bits in byte 2, and Flags overlaps them all.
// Setting one of them changes what the others read.
const FieldDef kMfg4Fields[] = {
    QV_FIELD(ManufacturingPage4, "Flags", flags),
    {"RAID0Disabled", offsetof(ManufacturingPage4, flags), 1, 3, 1, FieldKind::Bits},
    {"RAID1Disabled", offsetof(ManufacturingPage4, flags), 1, 4, 1, FieldKind::Bits},
    {"RAID1EDisabled", offsetof(ManufacturingPage4, flags), 1, 5, 1, FieldKind::Bits},
    {"CoercionMode", offsetof(ManufacturingPage4, flags) + 1, 1, 2, 3, FieldKind::Bits},
    {"ExtFlags", offsetof(ManufacturingPage4, flags) + 1, 2, 0, 0, FieldKind::Uint},
    {"DriveTypeMixAllowed", offsetof(ManufacturingPage4, flags) + 2, 1, 6, 1, FieldKind::Bits},
    {"SolidStateMixAllowed", offsetof(ManufacturingPage4, flags) + 2, 1, 7, 1, FieldKind::Bits},
    QV_FIELD(ManufacturingPage4, "RAID0VolumeSettings", raid0VolumeSettings),
    QV_FIELD(ManufacturingPage4, "RAID1EVolumeSettings", raid1EVolumeSettings),
    QV_FIELD(ManufacturingPage4, "RAID1VolumeSettings", raid1VolumeSettings),
    QV_FIELD(ManufacturingPage4, "RAID10VolumeSettings", raid10VolumeSettings),
    QV_FIELD(ManufacturingPage4, "MaxOCEDisks", maxOceDisks),
    QV_FIELD(ManufacturingPage4, "ResyncRate", resyncRate),
    QV_FIELD(ManufacturingPage4, "DataScrubDuration", dataScrubDuration),
    QV_FIELD(ManufacturingPage4, "MaxHotSpares", maxHotSpares),
    QV_FIELD(ManufacturingPage4, "MaxPhysDisksPerVol", maxPhysDisksPerVol),
    QV_FIELD(ManufacturingPage4, "MaxPhysDisks", maxPhysDisks),
    QV_FIELD(ManufacturingPage4, "MaxVolumes", maxVolumes),
};

const FieldDef kMfg7Fields[] = {
    QV_FIELD(ManufacturingPage7, "Flags", flags),
    QV_TEXT(ManufacturingPage7, "EnclosureName", enclosureName),
    QV_FIELD(ManufacturingPage7, "NumPhys", numPhys),
};

// PCIeSupported is bit 4 of the first flags byte, the same bit that boardPages sets from the lanes
// or from the described override.
const FieldDef kMfg9Fields[] = {
    QV_FIELD(ManufacturingPage9, "FeatureFlags", featureFlags),
    {"PCIeSupported", offsetof(ManufacturingPage9, featureFlags), 1, 4, 1, FieldKind::Bits},
};

const FieldDef kMfg30Fields[] = {
    QV_FIELD(ManufacturingPage30, "EDFBFlags", edfbFlags),
};

// PISupported lies in the second byte of RAIDFlags, so it is 0x0100 of the whole field, while
// TreatRAID1EAsRAID10 is 0x0004.
const FieldDef kMfg10Fields[] = {
    QV_FIELD(ManufacturingPage10, "FlagsValid", flagsValid),
    QV_FIELD(ManufacturingPage10, "RAIDFlags", raidFlags),
    {"TreatRAID1EAsRAID10", offsetof(ManufacturingPage10, raidFlags), 1, 2, 1, FieldKind::Bits},
    {"PISupported", offsetof(ManufacturingPage10, raidFlags) + 1, 1, 0, 1, FieldKind::Bits},
};

const FieldDef kIoUnit0Fields[] = {
    QV_FIELD(IoUnitPage0, "UniqueValue", uniqueValue),
    QV_FIELD(IoUnitPage0, "NvdataVersionDefault", nvdataVersionDefault),
    QV_FIELD(IoUnitPage0, "NvdataVersionPersistent", nvdataVersionPersistent),
};

const FieldDef kIoUnit7Fields[] = {
    QV_FIELD(IoUnitPage7, "CurrentPowerMode", currentPowerMode),
    QV_FIELD(IoUnitPage7, "PreviousPowerMode", previousPowerMode),
    QV_FIELD(IoUnitPage7, "PCIeWidth", pcieWidth),
    QV_FIELD(IoUnitPage7, "PCIeSpeed", pcieSpeed),
    QV_FIELD(IoUnitPage7, "ProcessorState", processorState),
    QV_FIELD(IoUnitPage7, "PowerManagementCapabilities", powerManagementCapabilities),
    QV_FIELD(IoUnitPage7, "IOCTemperature", iocTemperature),
    QV_FIELD(IoUnitPage7, "IOCTemperatureUnits", iocTemperatureUnits),
    QV_FIELD(IoUnitPage7, "IOCSpeed", iocSpeed),
    QV_FIELD(IoUnitPage7, "BoardTemperature", boardTemperature),
    QV_FIELD(IoUnitPage7, "BoardTemperatureUnits", boardTemperatureUnits),
    QV_FIELD(IoUnitPage7, "BoardPowerRequirement", boardPowerRequirement),
    QV_FIELD(IoUnitPage7, "PCISlotPowerAllocation", pciSlotPowerAllocation),
    QV_FIELD(IoUnitPage7, "Flags", flags),
};

const FieldDef kIoUnit11Fields[] = {
    QV_FIELD(IoUnitPage11, "MaxTargetSpinup", maxTargetSpinup),
    QV_FIELD(IoUnitPage11, "SpinupDelay", spinupDelay),
    QV_FIELD(IoUnitPage11, "SpinupFlags", spinupFlags),
};

// The mode takes two bits between two single ones: enabled is 0x01, the mode 0x06 and the pending
// update 0x08. A flags byte of 0x0B therefore reads as enabled, mode 1, update pending.
const FieldDef kIoUnit12Fields[] = {
    QV_FIELD(IoUnitPage12, "KeySlotsLeft", keySlotsLeft),
    QV_FIELD(IoUnitPage12, "SecureBootFlags", secureBootFlags),
    {"SecureBootEnabled", offsetof(IoUnitPage12, secureBootFlags), 1, 0, 1, FieldKind::Bits},
    {"SecureBootMode", offsetof(IoUnitPage12, secureBootFlags), 1, 1, 2, FieldKind::Bits},
    {"KeyUpdatePending", offsetof(IoUnitPage12, secureBootFlags), 1, 3, 1, FieldKind::Bits},
};

// These names reach only the fixed head of the page. The per-PHY entries that follow it have no
// names here and are filled in by sasPages.
const FieldDef kSasIoUnit1Fields[] = {
    QV_FIELD(SasIoUnitPage1, "ControlFlags", controlFlags),
    QV_FIELD(SasIoUnitPage1, "SASNarrowMaxQueueDepth", sasNarrowMaxQueueDepth),
    QV_FIELD(SasIoUnitPage1, "AdditionalControlFlags", additionalControlFlags),
    QV_FIELD(SasIoUnitPage1, "SASWideMaxQueueDepth", sasWideMaxQueueDepth),
    QV_FIELD(SasIoUnitPage1, "SATAMaxQDepth", sataMaxQDepth),
    QV_FIELD(SasIoUnitPage1, "ReportDeviceMissingDelay", reportDeviceMissingDelay),
    QV_FIELD(SasIoUnitPage1, "IODeviceMissingDelay", ioDeviceMissingDelay),
};

// Bits 9-11 of ControlFlags: the reference clock; bits 12-14: the PERST override.
const FieldDef kPcieIoUnit1Fields[] = {
    QV_FIELD(PcieIoUnitPage1, "ControlFlags", controlFlags),
    // (bits of the flags' second byte: a bit field lies within one byte)
    {"ReferenceClock", offsetof(PcieIoUnitPage1, controlFlags) + 1, 1, 1, 3, FieldKind::Bits},
    {"PerstOverride", offsetof(PcieIoUnitPage1, controlFlags) + 1, 1, 4, 3, FieldKind::Bits},
    QV_FIELD(PcieIoUnitPage1, "AdditionalControlFlags", additionalControlFlags),
    QV_FIELD(PcieIoUnitPage1, "NVMeMaxQueueDepth", nvmeMaxQueueDepth),
};

// sasPages applies these names after it has derived the page, so a described field replaces a
// derived one such as PhyNum or ParentDevHandle. The SAS address, the device handle and the device
// info have no name here: they come from the device itself.
const FieldDef kSasDevice0Fields[] = {
    QV_FIELD(SasDevicePage0, "Slot", slot),
    QV_FIELD(SasDevicePage0, "EnclosureHandle", enclosureHandle),
    QV_FIELD(SasDevicePage0, "ParentDevHandle", parentDevHandle),
    QV_FIELD(SasDevicePage0, "PhyNum", phyNum),
    QV_FIELD(SasDevicePage0, "AccessStatus", accessStatus),
    QV_FIELD(SasDevicePage0, "AttachedPhyIdentifier", attachedPhyIdentifier),
    QV_FIELD(SasDevicePage0, "ZoneGroup", zoneGroup),
    QV_FIELD(SasDevicePage0, "Flags", flags),
    QV_FIELD(SasDevicePage0, "PhysicalPort", physicalPort),
    QV_FIELD(SasDevicePage0, "MaxPortConnections", maxPortConnections),
    QV_FIELD(SasDevicePage0, "DeviceName", deviceName),
    QV_FIELD(SasDevicePage0, "PortGroups", portGroups),
    QV_FIELD(SasDevicePage0, "DmaGroup", dmaGroup),
    QV_FIELD(SasDevicePage0, "ControlGroup", controlGroup),
    QV_FIELD(SasDevicePage0, "EnclosureLevel", enclosureLevel),
    QV_TEXT(SasDevicePage0, "ConnectorName", connectorName),
};

// The widths and the supported link rates are not derived by pciePages, so they stay zero unless
// the description names them.
const FieldDef kPcieDevice0Fields[] = {
    QV_FIELD(PcieDevicePage0, "Slot", slot),
    QV_FIELD(PcieDevicePage0, "EnclosureHandle", enclosureHandle),
    QV_FIELD(PcieDevicePage0, "ParentDevHandle", parentDevHandle),
    QV_FIELD(PcieDevicePage0, "PortNum", portNum),
    QV_FIELD(PcieDevicePage0, "AccessStatus", accessStatus),
    QV_FIELD(PcieDevicePage0, "PhysicalPort", physicalPort),
    QV_FIELD(PcieDevicePage0, "Flags", flags),
    QV_FIELD(PcieDevicePage0, "SupportedLinkRates", supportedLinkRates),
    QV_FIELD(PcieDevicePage0, "MaxPortWidth", maxPortWidth),
    QV_FIELD(PcieDevicePage0, "NegotiatedPortWidth", negotiatedPortWidth),
    QV_FIELD(PcieDevicePage0, "NegotiatedLinkRate", negotiatedLinkRate),
    QV_FIELD(PcieDevicePage0, "EnclosureLevel", enclosureLevel),
    QV_TEXT(PcieDevicePage0, "ConnectorName", connectorName),
};

const FieldDef kExtMfg49Fields[] = {
    QV_FIELD(ExtManufacturingPage49, "Flags", flags),
    {"SecurityProtocolSPDM", offsetof(ExtManufacturingPage49, flags), 1, 2, 1, FieldKind::Bits},
};

const FieldDef kExtMfg50Fields[] = {
    QV_FIELD(ExtManufacturingPage50, "NumSlotGroups", numSlotGroups),
    QV_FIELD(ExtManufacturingPage50, "NumSlots", numSlots),
    QV_FIELD(ExtManufacturingPage50, "NumCertAlgoRecords", numCertAlgoRecords),
};
const FieldDef kExtMfg51Fields[] = {QV_FIELD(ExtManufacturingPage51, "NumMeasAlgoRecords", numMeasAlgoRecords)};
const FieldDef kExtMfg52Fields[] = {QV_FIELD(ExtManufacturingPage52, "NumVersions", numVersions)};

// The page is built as all zeros, so both support bits read as no until a description sets them.
const FieldDef kEkmHelperFields[] = {
    QV_FIELD(EkmHelperPage0, "SecurityFlags", securityFlags),
    {"SecuritySupported", offsetof(EkmHelperPage0, securityFlags), 1, 0, 1, FieldKind::Bits},
    {"EKMSupported", offsetof(EkmHelperPage0, securityFlags), 1, 1, 1, FieldKind::Bits},
};

// Manufacturing page 19's flags.
constexpr uint32_t kOobEnabled = 0x80000000;
// The low three bits of the flags are the field named Mode; the factory default that boardPages
// builds leaves them at 0.
constexpr uint32_t kOobModePcie = 0x00000001;
constexpr uint32_t kOobSpdm = 0x00800000;

// This page has no struct and no field table here, so its size is given directly.
constexpr size_t kSecurityPage0Size = 4264;

// One row per page whose fields can be named, keyed by page type, extended type and number. Pages
// that are not extended carry 0 as their extended type. For pages with an entry per PHY or per
// connector the size is that of the fixed head alone, while the built page is longer. The field
// tables have to be defined above this one, since QV_COUNT needs their complete arrays.
const PageLayout kModelLayouts[] = {
    {kPageTypeManufacturing, 0, 0, sizeof(ManufacturingPage0), kMfg0Fields, QV_COUNT(kMfg0Fields)},
    {kPageTypeManufacturing, 0, 2, sizeof(ManufacturingPage2), kMfg2Fields, QV_COUNT(kMfg2Fields)},
    {kPageTypeManufacturing, 0, 19, sizeof(ManufacturingPage19), kMfg19Fields, QV_COUNT(kMfg19Fields)},
    {kPageTypeManufacturing, 0, 4, sizeof(ManufacturingPage4), kMfg4Fields, QV_COUNT(kMfg4Fields)},
    {kPageTypeManufacturing, 0, 7, sizeof(ManufacturingPage7), kMfg7Fields, QV_COUNT(kMfg7Fields)},
    {kPageTypeManufacturing, 0, 9, sizeof(ManufacturingPage9), kMfg9Fields, QV_COUNT(kMfg9Fields)},
    {kPageTypeManufacturing, 0, 10, sizeof(ManufacturingPage10), kMfg10Fields, QV_COUNT(kMfg10Fields)},
    {kPageTypeManufacturing, 0, 30, sizeof(ManufacturingPage30), kMfg30Fields, QV_COUNT(kMfg30Fields)},
    {kPageTypeIoUnit, 0, 0, sizeof(IoUnitPage0), kIoUnit0Fields, QV_COUNT(kIoUnit0Fields)},
    {kPageTypeIoUnit, 0, 7, sizeof(IoUnitPage7), kIoUnit7Fields, QV_COUNT(kIoUnit7Fields)},
    {kPageTypeIoUnit, 0, 11, sizeof(IoUnitPage11), kIoUnit11Fields, QV_COUNT(kIoUnit11Fields)},
    {kPageTypeIoUnit, 0, 12, sizeof(IoUnitPage12), kIoUnit12Fields, QV_COUNT(kIoUnit12Fields)},
    {kPageTypeExtended, kExtSasIoUnit, 1, sizeof(SasIoUnitPage1), kSasIoUnit1Fields, QV_COUNT(kSasIoUnit1Fields)},
    {kPageTypeExtended, kExtPcieIoUnit, 1, sizeof(PcieIoUnitPage1), kPcieIoUnit1Fields, QV_COUNT(kPcieIoUnit1Fields)},
    {kPageTypeExtended, kExtSasDevice, 0, sizeof(SasDevicePage0), kSasDevice0Fields, QV_COUNT(kSasDevice0Fields)},
    {kPageTypeExtended, kExtPcieDevice, 0, sizeof(PcieDevicePage0), kPcieDevice0Fields, QV_COUNT(kPcieDevice0Fields)},
    {kPageTypeExtended, kExtManufacturing, 49, sizeof(ExtManufacturingPage49), kExtMfg49Fields,
     QV_COUNT(kExtMfg49Fields)},
    {kPageTypeExtended, kExtManufacturing, 50, sizeof(ExtManufacturingPage50), kExtMfg50Fields,
     QV_COUNT(kExtMfg50Fields)},
    {kPageTypeExtended, kExtManufacturing, 51, sizeof(ExtManufacturingPage51), kExtMfg51Fields,
     QV_COUNT(kExtMfg51Fields)},
    {kPageTypeExtended, kExtManufacturing, 52, sizeof(ExtManufacturingPage52), kExtMfg52Fields,
     QV_COUNT(kExtMfg52Fields)},
    {kPageTypeExtended, kExtEkmHelper, 0, sizeof(EkmHelperPage0), kEkmHelperFields, QV_COUNT(kEkmHelperFields)},
    {kPageTypeExtended, kExtSecurity, 0, kSecurityPage0Size, nullptr, 0},
};
#undef QV_FIELD
#undef QV_TEXT

// The way the builders in this file file a page. It appends without looking for an earlier page of
// the same key, so running a builder twice on one list would leave duplicates. A page is read-only
// unless the caller passes another attribute.
void add(Hba& h, uint8_t type, uint8_t extType, uint8_t number, uint32_t address, uint8_t version, const Record& r,
         uint8_t attribute = kPageAttributeReadOnly)
{
    h.configPages.push_back(makeModelPage(type, extType, number, address, version, r.bytes(), attribute));
}

// Builds the pages that depend on the board and not on what is attached. Values that the HBA's
// model holds are taken from it, so the pages agree with the PCI function and the IOC facts; the
// remaining ones are fixed defaults that a description may change.
void boardPages(Hba& h)
{
    Record m0(sizeof(ManufacturingPage0));
    char chip[17];
    // The chip name is made up from the PCI device ID: 0x00C4 gives "SIM00C4". The buffer holds
    // the field's 16 characters and a terminator, and is used again for the revision, where 2
    // gives "02".
    std::snprintf(chip, sizeof chip, "SIM%04X", h.pci.deviceId);
    m0.text(offsetof(ManufacturingPage0, chipName), 16, chip);
    std::snprintf(chip, sizeof chip, "%02X", h.pci.revision);
    m0.text(offsetof(ManufacturingPage0, chipRevision), 8, chip);
    m0.text(offsetof(ManufacturingPage0, boardName), 16, h.boardName);
    m0.text(offsetof(ManufacturingPage0, boardAssembly), 16, h.boardAssembly);
    m0.text(offsetof(ManufacturingPage0, boardTracerNumber), 16, h.tracerNumber);
    // The board texts are programmed into NVRAM.
    add(h, kPageTypeManufacturing, 0, 0, 0, 0, m0, kPageAttributePersistent);

    // The vital product data live in NVRAM; an HBA without them has an
    // unprogrammed (zero) area.
    Record m1(sizeof(ManufacturingPage1));
    // Bounded on both sides: a shorter description leaves the rest of the area zero, and a longer
    // one is cut at the end of the page's array.
    for (size_t i = 0; i < h.vpd.size() && i < sizeof(ManufacturingPage1::vpd); ++i)
        m1.u8(offsetof(ManufacturingPage1, vpd) + i, h.vpd[i]);
    add(h, kPageTypeManufacturing, 0, 1, 0, 0, m1, kPageAttributePersistent);

    // The serial boot ROM's settings: its copy (current) and NVRAM's agree
    // until a description makes them differ.
    Record m2(sizeof(ManufacturingPage2));
    m2.u16(offsetof(ManufacturingPage2, deviceId), h.pci.deviceId);
    m2.u8(offsetof(ManufacturingPage2, pciRevisionId), h.pci.revision);
    m2.u32(offsetof(ManufacturingPage2, hwSettings), 0x00000001);
    m2.u32(offsetof(ManufacturingPage2, hwSettings) + 4, 0x0000A5A5);
    add(h, kPageTypeManufacturing, 0, 2, 0, 0, m2, kPageAttributePersistent);

    // The out-of-band interface: configured for PCIe with SPDM, the factory
    // default I2C.
    Record m19(sizeof(ManufacturingPage19));
    // The three flags make 0x80800001. The defaults built below hold 0x80000000, with mode 0 and
    // no SPDM, and payload and packet sizes of 32 instead of 64, so reading the page's default and
    // its current copy gives different answers.
    m19.u32(offsetof(ManufacturingPage19, flags), kOobEnabled | kOobModePcie | kOobSpdm);
    m19.u16(offsetof(ManufacturingPage19, maxPayloadSize), 64);
    m19.u16(offsetof(ManufacturingPage19, maxPacketSize), 64);
    // Built by hand instead of through add because its default copy has to be changed before the
    // page is filed.
    ConfigPage page19 = makeModelPage(kPageTypeManufacturing, 0, 19, 0, 0, m19.bytes(), kPageAttributePersistent);
    Record m19Default(sizeof(ManufacturingPage19));
    m19Default.u32(offsetof(ManufacturingPage19, flags), kOobEnabled);
    m19Default.u16(offsetof(ManufacturingPage19, maxPayloadSize), 32);
    m19Default.u16(offsetof(ManufacturingPage19, maxPacketSize), 32);
    // Starts behind the page header, so the header that makeModelPage put into the default copy
    // stays in place and only the contents are replaced.
    for (size_t i = sizeof(ConfigPageHeader); i < page19.defaults.size(); ++i)
        page19.defaults[i] = m19Default.bytes()[i];
    h.configPages.push_back(std::move(page19));

    const size_t head = sizeof(ManufacturingPage7);
    const size_t entry = sizeof(ManufacturingPage7Connector);
    // The page has one connector entry for each PHY of the board, whether or not a connector names
    // it; the entries of the others stay zero.
    Record m7(head + entry * h.phys);
    m7.text(offsetof(ManufacturingPage7, enclosureName), 16, h.enclosureName);
    m7.u8(offsetof(ManufacturingPage7, numPhys), h.phys);
    for (const Connector& c : h.connectors)
        for (uint8_t phy : c.phys) {
            // The PHY number itself selects the entry, not the order of the connectors: PHY 5 lies
            // at head + 5 * entry. It therefore has to be below h.phys. A connector with four PHYs
            // is written four times with the same texts, and if two connectors name one PHY the
            // later one stays.
            const size_t at = head + entry * phy;
            m7.u32(at + offsetof(ManufacturingPage7Connector, pinout), c.pinout);
            m7.text(at + offsetof(ManufacturingPage7Connector, connector), 16, c.name);
            m7.u8(at + offsetof(ManufacturingPage7Connector, location), c.location);
            m7.u8(at + offsetof(ManufacturingPage7Connector, receptacleId), c.receptacleId);
            m7.u16(at + offsetof(ManufacturingPage7Connector, slot), c.slot);
        }
    add(h, kPageTypeManufacturing, 0, 7, 0, 1, m7);

    Record m9(sizeof(ManufacturingPage9));
    // A described PCIe support decides in either direction; without one, the board supports PCIe
    // when it has lanes.
    m9.bit(offsetof(ManufacturingPage9, featureFlags), 4, h.pcieSupport.value_or(h.lanes > 0));
    add(h, kPageTypeManufacturing, 0, 9, 0, 0, m9);

    Record m30(sizeof(ManufacturingPage30));
    m30.u16(offsetof(ManufacturingPage30, edfbFlags), h.edfbFlags);
    add(h, kPageTypeManufacturing, 0, 30, 0, 0, m30);

    // The two RAID pages exist only for this flavour; on another one they are absent, not zero.
    if (h.flavour == HbaFlavour::IR3) {
        const Record facts = buildIocFacts(h);
        Record m4(sizeof(ManufacturingPage4));
        m4.u8(offsetof(ManufacturingPage4, resyncRate), 30);
        m4.u8(offsetof(ManufacturingPage4, maxHotSpares), 2);
        m4.u8(offsetof(ManufacturingPage4, maxPhysDisksPerVol), 8);
        m4.u8(offsetof(ManufacturingPage4, maxPhysDisks), 16);
        // Taken from the IOC facts built for the same HBA, so the page and the facts reply can't
        // state different volume limits.
        m4.u8(offsetof(ManufacturingPage4, maxVolumes), facts.get(offsetof(IocFactsReply, maxVolumes), 1));
        add(h, kPageTypeManufacturing, 0, 4, 0, 5, m4);
        add(h, kPageTypeManufacturing, 0, 10, 0, 0, Record(sizeof(ManufacturingPage10)));
    }

    Record io0(sizeof(IoUnitPage0));
    io0.u64(offsetof(IoUnitPage0, uniqueValue), h.sasAddress);
    io0.u32(offsetof(IoUnitPage0, nvdataVersionDefault), versionWord(h.nvdataDefault));
    io0.u32(offsetof(IoUnitPage0, nvdataVersionPersistent), versionWord(h.nvdataPersistent));
    add(h, kPageTypeIoUnit, 0, 0, 0, 2, io0);

    // The link as the PCI function reports it: speeds 1-4 (2.5 to 16 GT/s)
    // are the page's codes 0-3.
    Record io7(sizeof(IoUnitPage7));
    io7.u8(offsetof(IoUnitPage7, pcieWidth), h.pci.link.width);
    // Speed 4 becomes code 3. A speed of 0 is kept at 0, since subtracting from it would wrap to
    // 255 in the byte.
    io7.u8(offsetof(IoUnitPage7, pcieSpeed), h.pci.link.speed > 0 ? h.pci.link.speed - 1 : 0);
    add(h, kPageTypeIoUnit, 0, 7, 0, 5, io7);

    Record io11(sizeof(IoUnitPage11));
    io11.u8(offsetof(IoUnitPage11, maxTargetSpinup), 2);
    io11.u8(offsetof(IoUnitPage11, spinupDelay), 2);
    add(h, kPageTypeIoUnit, 0, 11, 0, 0, io11);
    // An all-zero page: secure boot reads as disabled and no key slots are left until a
    // description sets the fields.
    add(h, kPageTypeIoUnit, 0, 12, 0, 0, Record(sizeof(IoUnitPage12)));

    buildPlatformSecurityPages(h);
    add(h, kPageTypeExtended, kExtEkmHelper, 0, 0, 0, Record(sizeof(EkmHelperPage0)));
}

// The controller PHY that names a device first (its parent's PHY), and how
// many PHYs name it.
int firstPhyOf(const Hba& h, uint64_t sasAddress, unsigned* count)
{
    // Returns -1 with a count of 0 when no PHY names the address. For a wide port on PHYs 4 to 7
    // the result is 4 with a count of 4, which become the device's PHY number and its maximum port
    // connections. The count is written without a check, so the caller has to pass a valid
    // pointer.
    int first = -1;
    *count = 0;
    for (size_t i = 0; i < h.sasPhys.size(); ++i)
        if (h.sasPhys[i].attached && *h.sasPhys[i].attached == sasAddress) {
            if (first < 0)
                first = static_cast<int>(i);
            ++*count;
        }
    return first;
}

// Shared by the first build of the page and by refreshPhyCounters, so both lay the counters out
// alike.
Record phyCounters(const SasPhy& p)
{
    Record r(sizeof(SasPhyPage1));
    r.u32(offsetof(SasPhyPage1, invalidDwordCount), p.counters.invalidDword);
    r.u32(offsetof(SasPhyPage1, runningDisparityErrorCount), p.counters.runningDisparity);
    r.u32(offsetof(SasPhyPage1, lossDwordSynchCount), p.counters.lossDwordSynch);
    r.u32(offsetof(SasPhyPage1, phyResetProblemCount), p.counters.phyResetProblem);
    return r;
}

// Serves the SAS PHYs and the PCIe links alike, as their event pages have the same form: a head
// with the number of events, then one entry each in the order of the list. Without events the page
// is the head alone.
Record eventPage(const std::vector<LinkEvent>& events)
{
    Record r(sizeof(EventPageHead) + sizeof(EventPageEntry) * events.size());
    r.u8(offsetof(EventPageHead, numEvents), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const size_t at = sizeof(EventPageHead) + sizeof(EventPageEntry) * i;
        r.u8(at + offsetof(EventPageEntry, code), events[i].code);
        r.u32(at + offsetof(EventPageEntry, info), events[i].info);
    }
    return r;
}

// Walks the PHYs once for the two IO unit pages and the three pages of each PHY, then files device
// page 0 for the controller's own devices and for the described ones. The IO unit pages are filed
// after the loop, because each PHY adds its entry to them.
void sasPages(Hba& h)
{
    const size_t n = h.sasPhys.size();
    Record io0(sizeof(SasIoUnitPage0) + sizeof(SasIoUnitPage0Phy) * n);
    Record io1(sizeof(SasIoUnitPage1) + sizeof(SasIoUnitPage1Phy) * n);
    io0.u8(offsetof(SasIoUnitPage0, numPhys), n);
    io1.u16(offsetof(SasIoUnitPage1, sasNarrowMaxQueueDepth), 32);
    io1.u16(offsetof(SasIoUnitPage1, sasWideMaxQueueDepth), 128);
    io1.u8(offsetof(SasIoUnitPage1, numPhys), n);
    io1.u8(offsetof(SasIoUnitPage1, sataMaxQDepth), 32);
    for (size_t i = 0; i < n; ++i) {
        const SasPhy& p = h.sasPhys[i];
        // A PHY may name an address that no described device has. The lookup then gives null, and
        // the PHY shows handle 0, the same as one with nothing attached.
        const SasDevice* d = p.attached ? h.findSasDevice(*p.attached) : nullptr;
        const uint16_t handle = d != nullptr ? d->handle : 0;
        const size_t e0 = sizeof(SasIoUnitPage0) + sizeof(SasIoUnitPage0Phy) * i;
        io0.u8(e0 + offsetof(SasIoUnitPage0Phy, port), p.port);
        io0.u8(e0 + offsetof(SasIoUnitPage0Phy, portFlags), p.portFlags);
        io0.u8(e0 + offsetof(SasIoUnitPage0Phy, phyFlags), p.phyFlags);
        io0.u8(e0 + offsetof(SasIoUnitPage0Phy, negotiatedLinkRate), p.linkRate());
        io0.u32(e0 + offsetof(SasIoUnitPage0Phy, controllerPhyDeviceInfo), p.deviceInfo);
        io0.u16(e0 + offsetof(SasIoUnitPage0Phy, attachedDevHandle), handle);
        io0.u16(e0 + offsetof(SasIoUnitPage0Phy, controllerDevHandle), kControllerDevHandle);
        const size_t e1 = sizeof(SasIoUnitPage1) + sizeof(SasIoUnitPage1Phy) * i;
        io1.u8(e1 + offsetof(SasIoUnitPage1Phy, port), p.port);
        io1.u8(e1 + offsetof(SasIoUnitPage1Phy, portFlags), p.portFlags);
        io1.u8(e1 + offsetof(SasIoUnitPage1Phy, phyFlags), p.phyFlags);
        io1.u8(e1 + offsetof(SasIoUnitPage1Phy, maxMinLinkRate), p.maxMinLinkRate);
        io1.u32(e1 + offsetof(SasIoUnitPage1Phy, controllerPhyDeviceInfo), p.deviceInfo);

        Record phy0(sizeof(SasPhyPage0));
        phy0.u16(offsetof(SasPhyPage0, ownerDevHandle), kControllerDevHandle);
        phy0.u16(offsetof(SasPhyPage0, attachedDevHandle), handle);
        // Only meaningful with a device that was found, so it is zeroed together with the handle.
        phy0.u8(offsetof(SasPhyPage0, attachedPhyIdentifier), d != nullptr ? p.attachedPhy : 0);
        phy0.u32(offsetof(SasPhyPage0, attachedPhyInfo), 0);
        phy0.u8(offsetof(SasPhyPage0, programmedLinkRate), p.programmedLinkRate);
        phy0.u8(offsetof(SasPhyPage0, hwLinkRate), p.hwLinkRate);
        // Bit 12 follows isVirtual alone, whatever the described value holds: 0x1003 on a PHY that
        // is not virtual becomes 0x0003, and 0x0003 on a virtual one becomes 0x1003.
        phy0.u32(offsetof(SasPhyPage0, phyInfo), (p.phyInfo & ~0x1000u) | (p.isVirtual ? 0x1000u : 0));
        phy0.u8(offsetof(SasPhyPage0, negotiatedLinkRate), p.linkRate());
        // The PHY pages are filed under the plain PHY number; refreshPhyCounters relies on that to
        // find them again.
        add(h, kPageTypeExtended, kExtSasPhy, 0, static_cast<uint32_t>(i), 3, phy0);
        add(h, kPageTypeExtended, kExtSasPhy, 1, static_cast<uint32_t>(i), 1, phyCounters(p));
        add(h, kPageTypeExtended, kExtSasPhy, 2, static_cast<uint32_t>(i), 1, eventPage(p.events));
    }
    add(h, kPageTypeExtended, kExtSasIoUnit, 0, 0, 5, io0);
    // Page 1 holds settings, so it is changeable where page 0 is read-only. writableBytes narrows
    // which of its bytes may be written, and pageWritten carries the result back into the PHYs.
    add(h, kPageTypeExtended, kExtSasIoUnit, 1, 0, 9, io1, kPageAttributeChangeable);

    // The controller's own device on each PHY (handle PHY + 1, the HBA's
    // address), unless a described device took the handle.
    for (size_t i = 0; i < n; ++i) {
        // PHY 0 gets handle 1, PHY 7 gets handle 8. A described device with the same handle takes
        // the place, since two pages at one address would make the lookup ambiguous.
        const auto handle = static_cast<uint16_t>(i + 1);
        bool taken = false;
        for (const SasDevice& d : h.sasDevices)
            taken = taken || d.handle == handle;
        if (taken)
            continue;
        Record own(sizeof(SasDevicePage0));
        own.u64(offsetof(SasDevicePage0, sasAddress), h.sasAddress);
        own.u8(offsetof(SasDevicePage0, phyNum), i);
        own.u16(offsetof(SasDevicePage0, devHandle), handle);
        own.u32(offsetof(SasDevicePage0, deviceInfo), h.sasPhys[i].deviceInfo);
        own.u16(offsetof(SasDevicePage0, flags), 0x0001);
        own.u8(offsetof(SasDevicePage0, physicalPort), h.sasPhys[i].port);
        own.u64(offsetof(SasDevicePage0, deviceName), h.sasAddress);
        // The address combines the form bits with the handle, so the page is found by handle. The
        // described devices use the same form.
        add(h, kPageTypeExtended, kExtSasDevice, 0, kAddressFormHandle | handle, 9, own);
    }
    for (const SasDevice& d : h.sasDevices) {
        Record dev(sizeof(SasDevicePage0));
        unsigned links = 0;
        const int phy = firstPhyOf(h, d.sasAddress, &links);
        dev.u64(offsetof(SasDevicePage0, sasAddress), d.sasAddress);
        dev.u16(offsetof(SasDevicePage0, devHandle), d.handle);
        dev.u32(offsetof(SasDevicePage0, deviceInfo), d.deviceInfo);
        dev.u16(offsetof(SasDevicePage0, flags), 0x0001); // present
        dev.u64(offsetof(SasDevicePage0, deviceName), d.sasAddress);
        // A device that no controller PHY names, for example one behind an expander, keeps zeros
        // for its parent, PHY and port; its described fields can supply them.
        if (phy >= 0) {
            const SasPhy& p = h.sasPhys[static_cast<size_t>(phy)];
            dev.u16(offsetof(SasDevicePage0, parentDevHandle), kControllerDevHandle);
            dev.u8(offsetof(SasDevicePage0, phyNum), phy);
            dev.u8(offsetof(SasDevicePage0, attachedPhyIdentifier), p.attachedPhy);
            dev.u8(offsetof(SasDevicePage0, physicalPort), p.port);
            dev.u8(offsetof(SasDevicePage0, maxPortConnections), links);
        }
        // Comes after the derived values so that the description has the last word. The index in
        // the error path is computed from the element's address, which is why the loop has to run
        // over references: a copy would give a meaningless index.
        applyNamedFields(dev, kSasDevice0Fields, QV_COUNT(kSasDevice0Fields), d.fields,
              "sasDevices" + itemKey(static_cast<size_t>(&d - h.sasDevices.data())) + ".fields");
        add(h, kPageTypeExtended, kExtSasDevice, 0, kAddressFormHandle | d.handle, 9, dev);
    }
}

void pciePages(Hba& h)
{
    const size_t n = h.pcieLanes.size();
    // Without lanes there are no PCIe IO unit pages at all. The link and device pages below don't
    // depend on this and are built from their own lists.
    if (n != 0) {
        Record io0(sizeof(PcieIoUnitPage0) + sizeof(PcieIoUnitPage0Phy) * n);
        Record io1(sizeof(PcieIoUnitPage1) + sizeof(PcieIoUnitPage1Phy) * n);
        io0.u8(offsetof(PcieIoUnitPage0, numPhys), n);
        io1.u8(offsetof(PcieIoUnitPage1, numPhys), n);
        for (size_t i = 0; i < n; ++i) {
            const PcieLane& l = h.pcieLanes[i];
            // As with the SAS PHYs, a lane whose address matches no described device shows handle
            // 0.
            const PcieDevice* d = l.attached ? h.findPcieDevice(*l.attached) : nullptr;
            const size_t e0 = sizeof(PcieIoUnitPage0) + sizeof(PcieIoUnitPage0Phy) * i;
            io0.u8(e0 + offsetof(PcieIoUnitPage0Phy, link), l.link);
            io0.u8(e0 + offsetof(PcieIoUnitPage0Phy, linkFlags), l.linkFlags);
            io0.u8(e0 + offsetof(PcieIoUnitPage0Phy, phyFlags), l.phyFlags);
            io0.u8(e0 + offsetof(PcieIoUnitPage0Phy, negotiatedLinkRate), l.linkRate());
            io0.u32(e0 + offsetof(PcieIoUnitPage0Phy, controllerPhyDeviceInfo), l.deviceInfo);
            io0.u16(e0 + offsetof(PcieIoUnitPage0Phy, attachedDevHandle), d != nullptr ? d->handle : 0);
            io0.u16(e0 + offsetof(PcieIoUnitPage0Phy, controllerDevHandle), kControllerDevHandle);
            const size_t e1 = sizeof(PcieIoUnitPage1) + sizeof(PcieIoUnitPage1Phy) * i;
            io1.u8(e1 + offsetof(PcieIoUnitPage1Phy, link), l.link);
            io1.u8(e1 + offsetof(PcieIoUnitPage1Phy, linkFlags), l.linkFlags);
            io1.u8(e1 + offsetof(PcieIoUnitPage1Phy, phyFlags), l.phyFlags);
            io1.u8(e1 + offsetof(PcieIoUnitPage1Phy, maxMinLinkRate), l.maxMinLinkRate);
        }
        add(h, kPageTypeExtended, kExtPcieIoUnit, 0, 0, 0, io0);
        add(h, kPageTypeExtended, kExtPcieIoUnit, 1, 0, 0, io1, kPageAttributeChangeable);
    }
    // Links have their own list, with the error counters and the events of each, and their pages
    // are addressed by link number instead of by lane.
    for (const HbaPcieLink& k : h.pcieLinks) {
        Record errors(sizeof(PcieLinkPage1));
        errors.u32(offsetof(PcieLinkPage1, correctableErrorCount), k.correctableErrors);
        errors.u16(offsetof(PcieLinkPage1, nonFatalErrorCount), k.nonFatalErrors);
        errors.u16(offsetof(PcieLinkPage1, fatalErrorCount), k.fatalErrors);
        add(h, kPageTypeExtended, kExtPcieLink, 1, kAddressFormLink | k.link, 0, errors);
        add(h, kPageTypeExtended, kExtPcieLink, 2, kAddressFormLink | k.link, 0, eventPage(k.events));
    }
    for (const PcieDevice& d : h.pcieDevices) {
        Record dev(sizeof(PcieDevicePage0));
        dev.u64(offsetof(PcieDevicePage0, wwid), d.wwid);
        dev.u16(offsetof(PcieDevicePage0, devHandle), d.handle);
        dev.u32(offsetof(PcieDevicePage0, deviceInfo), d.deviceInfo);
        dev.u32(offsetof(PcieDevicePage0, flags), 0x0001); // present
        // The first lane that names the device gives its port and link rate, and the break keeps
        // later lanes of a wider link from replacing them. A device on lanes 4 to 7 gets port
        // number 4. With no lane found, the parent and the port stay zero.
        for (size_t i = 0; i < n; ++i)
            if (h.pcieLanes[i].attached && *h.pcieLanes[i].attached == d.wwid) {
                dev.u16(offsetof(PcieDevicePage0, parentDevHandle), kControllerDevHandle);
                dev.u8(offsetof(PcieDevicePage0, portNum), i);
                dev.u8(offsetof(PcieDevicePage0, physicalPort), h.pcieLanes[i].link);
                dev.u8(offsetof(PcieDevicePage0, negotiatedLinkRate), h.pcieLanes[i].linkRate());
                break;
            }
        // Applied last, as for the SAS devices, so described fields replace those taken from the
        // lane.
        applyNamedFields(dev, kPcieDevice0Fields, QV_COUNT(kPcieDevice0Fields), d.fields,
              "pcieDevices" + itemKey(static_cast<size_t>(&d - h.pcieDevices.data())) + ".fields");
        add(h, kPageTypeExtended, kExtPcieDevice, 0, kAddressFormHandle | d.handle, 0, dev);
    }
}

} // namespace

// Appends the complete set of model pages to h.configPages and clears nothing itself, so it needs
// a list without them. That is why refreshTopologyPages runs it on an emptied copy.
void buildBoardAndTopologyPages(Hba& h)
{
    boardPages(h);
    sasPages(h);
    pciePages(h);
    buildDevicePages(h);
    buildPortAndMappingPages(h);
    buildFirmwareLogPage(h);
    buildUtilityPages(h);
}

// Rebuilds the pages that show what is attached after the model's PHYs or devices have changed.
// The pages left alone matter as much: SAS IO unit page 1 keeps what the host wrote, and PHY pages
// 1 and 2 keep their counters and events. Erasing and appending moves pages around, so pointers or
// references into h.configPages are no longer valid afterwards.
void refreshTopologyPages(Hba& h)
{
    auto topology = [](const ConfigPage& p) {
        if (p.type != kPageTypeExtended)
            return false;
        // The number is tested only for the IO unit and PHY pages, whose page 0 shows state;
        // device and expander pages match with any number.
        return ((p.extType == kExtSasIoUnit || p.extType == kExtSasPhy) && p.number == 0) ||
               p.extType == kExtSasDevice || p.extType == kExtSasExpander || p.extType == kExtPcieDevice;
    };
    // The builders work on a copy of the whole HBA, so the existing list stays intact until the
    // new pages are complete.
    Hba scratch = h;
    scratch.configPages.clear();
    buildBoardAndTopologyPages(scratch);
    // The same predicate selects what is removed here and what is taken over below. If the two
    // differed, pages would be lost or appear twice. The replaced pages end up at the back of the
    // list.
    h.configPages.erase(std::remove_if(h.configPages.begin(), h.configPages.end(), topology), h.configPages.end());
    for (ConfigPage& p : scratch.configPages)
        if (topology(p))
            h.configPages.push_back(std::move(p));
}

// Looks through this file's table first and leaves every other key to the utility pages. A match
// points into a constant table, so the caller may keep the pointer.
const PageLayout* modelPageLayout(uint8_t type, uint8_t extType, uint8_t number)
{
    for (const PageLayout& l : kModelLayouts)
        if (l.type == type && l.extType == extType && l.number == number)
            return &l;
    return utilityPageLayout(type, extType, number);
}

// Copies one PHY's counters from the model into its existing page 1, without rebuilding any other
// page. A PHY number beyond the list throws from at() before any page is touched.
void refreshPhyCounters(Hba& h, size_t phy)
{
    const Record r = phyCounters(h.sasPhys.at(phy));
    for (ConfigPage& p : h.configPages) {
        // Only pages built by the model are updated, so a page that did not come from it keeps its
        // own bytes.
        if (!p.model || p.type != kPageTypeExtended || p.extType != kExtSasPhy || p.number != 1 || p.address != phy)
            continue;
        // All copies are updated, so a read shows the same counters whichever one it asks for. The
        // loop starts at the first counter to leave the header as it is, and also stops at the
        // copy's own end in case that is shorter than the struct.
        for (std::vector<uint8_t>* copy : {&p.current, &p.defaults, &p.nvram})
            for (size_t i = offsetof(SasPhyPage1, invalidDwordCount); i < sizeof(SasPhyPage1) && i < copy->size(); ++i)
                (*copy)[i] = r.bytes()[i];
    }
}

// Returns true and fills the mask, one flag per byte, only for the model's SAS IO unit page 1. For
// another page it returns false and leaves the mask as it was.
bool writableBytes(const ConfigPage& p, std::vector<bool>& mask)
{
    if (!p.model || p.type != kPageTypeExtended || p.extType != kExtSasIoUnit || p.number != 1)
        return false;
    // SAS IO unit page 1: the control flags, the two missing-device delays
    // and every PHY's PhyFlags.
    mask.assign(p.length(), false);
    // Starts at the first PHY's PhyFlags and moves on by one whole entry each time, so the port,
    // link rate and device info beside it stay closed. The mask's length ends the walk, so no PHY
    // count is needed.
    for (size_t at = sizeof(SasIoUnitPage1) + offsetof(SasIoUnitPage1Phy, phyFlags); at < mask.size();
         at += sizeof(SasIoUnitPage1Phy))
        mask[at] = true;
    // Both bytes of each 16-bit flags field have to be listed, because the mask works by byte; the
    // delays take one byte each. The queue depths are left out and so can't be written.
    for (size_t at : {offsetof(SasIoUnitPage1, controlFlags), offsetof(SasIoUnitPage1, controlFlags) + 1,
                      offsetof(SasIoUnitPage1, additionalControlFlags),
                      offsetof(SasIoUnitPage1, additionalControlFlags) + 1,
                      offsetof(SasIoUnitPage1, reportDeviceMissingDelay), offsetof(SasIoUnitPage1, ioDeviceMissingDelay)})
        if (at < mask.size())
            mask[at] = true;
    return true;
}

// Called with the key of a page that was written; only SAS IO unit page 1 has an effect on the
// model. The PHY flags are taken from its current copy, and the topology pages are then rebuilt,
// as IO unit page 0 repeats those flags.
void pageWritten(Hba& h, uint8_t type, uint8_t extType, uint8_t number)
{
    if (type != kPageTypeExtended || extType != kExtSasIoUnit || number != 1)
        return;
    const ConfigPage* io1 = nullptr;
    for (const ConfigPage& p : h.configPages)
        if (p.model && p.type == type && p.extType == extType && p.number == number && p.address == 0)
            io1 = &p;
    if (io1 == nullptr)
        return;
    // The disable bit of the current copy is the PHY's state.
    bool changed = false;
    // Entry i of the page belongs to PHY i, the order in which sasPages wrote them. A current copy
    // that ends early leaves the remaining PHYs unchanged.
    for (size_t i = 0; i < h.sasPhys.size(); ++i) {
        const size_t at = sizeof(SasIoUnitPage1) + sizeof(SasIoUnitPage1Phy) * i + offsetof(SasIoUnitPage1Phy, phyFlags);
        if (at >= io1->current.size())
            break;
        SasPhy& phy = h.sasPhys[i];
        const uint8_t flags = io1->current[at];
        const bool disabled = (flags & 0x08) != 0;
        // An unchanged PHY is skipped, so writing the same settings again doesn't cause a rebuild.
        if (flags == phy.phyFlags && disabled == phy.hostDisabled)
            continue;
        // hostDisabled follows only a change of the disable bit. Flags going from 0x00 to 0x08 set
        // it, and going back clears it. A PHY described with 0x08 from the start keeps
        // hostDisabled false when 0x08 is written again. The test needs the old flags, so it has
        // to stand before the assignment below.
        if (disabled != ((phy.phyFlags & 0x08) != 0))
            phy.hostDisabled = disabled;
        phy.phyFlags = flags;
        changed = true;
    }
    // One rebuild after the loop covers all changed PHYs. It also has to come last because it
    // rearranges h.configPages, after which io1 may no longer point at its page.
    if (changed)
        refreshTopologyPages(h);
}

} // namespace quovarn::sim
