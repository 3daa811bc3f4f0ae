#pragma once
// The devices behind a simulated HBA beyond their SAS and PCIe device
// pages: enclosures (SAS enclosure page 0), expanders (SAS expander pages 0
// and 1), and for every end device a drive model that answers SCSI IO (and
// RAID pass-through) requests and backs the host's "/dev/sdX" nodes of the
// HBA's disks. Loaded from the HBA's "enclosures" member and the "drive",
// "expander", "sameDeviceAs", "enclosure", "slot" and "present" members of
// its "sasDevices" and "pcieDevices" entries (simulator/README.md).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulator/machine/Machine.h"
#include "simulator/scsi/Microcode.h"

namespace quovarn::sim {

class Simulator;
struct Hba;
struct ConfigPage;
struct SasDevice;
struct PcieDevice;

// A fault of an end device's SCSI answers: which requests it matches
// (operation code, page byte, LUN; skip and times in `effects`) and what
// the IOC answers instead.
struct ScsiIoFault {
    std::optional<uint8_t> cdb;      // operation code
    std::optional<uint8_t> page;     // CDB byte 2 (the VPD page of an INQUIRY)
    std::optional<uint8_t> lun;
    std::optional<uint8_t> mode;     // the download mode of a microcode command (WRITE BUFFER byte 1)
    std::optional<uint16_t> iocStatus;
    std::optional<uint8_t> sasStatus; // SATA and NVMe pass-through: the reply's SASStatus
    std::optional<uint32_t> transferCount; // with the real answer cut to it
    bool autosense = true;           // false: SCSIState without autosense, no sense bytes
    bool gone = false;               // the device leaves at this request (IOC status 0x43)
    Fault effects;                   // skip, times, scsiStatus, sense (hex)
    Json source;
};

// What answers SCSI commands on an end device: the drive's identity and
// capacity (the Corvane drive record's members), its logical units, and its
// faults.
struct EndDevice {
    bool described = false;          // the entry had a "drive" member
    bool typeGiven = false;          // the drive named its deviceType (else a SEP is 0x0D, others 0)
    Drive drive;                     // vendor, product, revision, serial, deviceType, rawBlocks, ...
    uint8_t luns = 1;
    bool refusesInquiry = false;
    uint16_t rotationRate = 0;       // VPD page 0xB1; 0: 1 for a solid-state drive, else 7200
    uint8_t formFactor = 0;          // VPD page 0xB1 byte 7 (low nibble)
    std::vector<uint64_t> lunBlocks; // blocks of LUN 0, 1, ...; LUNs not listed have rawBlocks
    std::optional<uint16_t> sataCapabilities; // IDENTIFY DEVICE word 76 of a SATA drive
    std::vector<uint8_t> hwMaxLinkRates; // per port: the PHY mode page's hardware maximum (default 0x0B)
    std::vector<uint8_t> lunTypes;   // peripheral device type of LUN 0, 1, ...; LUNs not listed: the drive's
    std::optional<std::vector<uint8_t>> vpdPages; // the VPD pages offered (page 0x00's list); unset: the model's
    std::string nameString;          // VPD page 0x83: a SCSI name string designator after the others
    std::vector<uint8_t> boardVersion; // READ BUFFER mode 1 buffer 5: the board microcontroller's version
    Json partitions;                 // "mbr" or "gpt" of the drive (null: blank disk)
    std::vector<ScsiIoFault> faults;
    bool present = true;             // false: pulled (no pages, SCSI answers 0x43)
    std::optional<uint64_t> sameDeviceAs; // another path of the device with this SAS address
    Json page2 = Json::object();     // a PCIe device's page 2 fields by name
    // Run-time: the microcode image the device is receiving (DeviceMicrocode.cpp).
    MicrocodeSegments microcode;
};

// An expander's PHYs and what each has attached.
struct ExpanderPhy {
    std::optional<uint64_t> attached; // SAS address of a device of "sasDevices", or the HBA's
    uint8_t attachedPhy = 0;
    // Physical rate in the low nibble, logical in the high one: 12 Gbit/s
    // both, as the HBA's own PHYs (only a PHY with a device attached has a
    // link; the others read 0).
    uint8_t negotiatedLinkRate = 0xBB;
};

// A fault of an expander's SMP answers: which requests it matches (SMP
// function, PHY of a DISCOVER or REPORT PHY ERROR LOG) and what is
// answered instead.
struct SmpFault {
    std::optional<uint8_t> function;
    std::optional<uint8_t> phy;
    std::optional<uint8_t> functionResult; // the response's FUNCTION RESULT
    std::optional<uint8_t> sasStatus;      // the reply's SASStatus (no response)
    std::optional<uint16_t> iocStatus;     // the reply's IOCStatus (no response)
    std::optional<uint32_t> responseBytes; // the response cut to this many bytes
    Fault effects;                         // skip, times
    Json source;
};

struct Expander {
    uint8_t phys = 0;
    std::vector<ExpanderPhy> phyList;
    Json phyErrors = Json::object(); // REPORT PHY ERROR LOG counters: {"<phy>": {"invalidDwords": n, ...}}
    std::vector<SmpFault> faults;
};
// An expander's "faults" entry (SmpPassthru.cpp); throws std::invalid_argument.
SmpFault smpFaultFrom(const Json& source, const std::string& what);

struct HbaEnclosure {
    uint16_t handle = 0;
    uint64_t logicalId = 0;
    std::optional<uint64_t> sep;     // SAS address of the SEP device (its handle goes into the page)
    uint16_t flags = 0;              // bits 0-3 management type, 0x10/0x20/0x40/0x80 as the page has them
    uint16_t numSlots = 0;
    uint16_t startSlot = 0;
    uint8_t chassisSlot = 0;
    uint8_t level = 0;
    uint8_t oemRd = 0;
    std::map<uint16_t, uint32_t> slotStatus; // SEP slot status by slot; written by SEP requests, kept by the state
    std::optional<uint64_t> timestampMs; // SET TIMESTAMP of its SES device: milliseconds since 1970, kept by the state
    std::optional<uint32_t> collectingSeconds; // bit 0x40 clears this many seconds after the run's first read
    Json fields = Json::object();    // other named fields of the page
    Json ses;                        // SES content of its SEP (SesDevice.cpp); null: none
    // Run-time: when the page was first read in this run (monotonic ns).
    mutable std::optional<int64_t> firstReadNs;
    // Run-time (SesDevice.cpp): the diagnostic pages built from "ses", kept
    // until the content changes (whoever writes "ses" clears them), and the
    // positions in sasDevices of the devices of each slot, for as many
    // devices as were listed when it was built.
    mutable std::map<uint8_t, std::vector<uint8_t>> sesPages;
    mutable std::map<uint16_t, std::vector<uint32_t>> slotDevices;
    mutable size_t slotDevicesOf = SIZE_MAX;
};

// Loading and saving (HbaTopology.cpp calls these for each entry).
// Takes the device members above out of a "sasDevices" or "pcieDevices"
// entry; throws std::invalid_argument.
void takeEndDevice(Json& entry, EndDevice& d, std::optional<Expander>* expander, const std::string& what);
void endDeviceToJson(const EndDevice& d, const std::optional<Expander>* expander, Json& entry);
// The HBA's "enclosures" list, and the checks of what the devices name.
void loadEnclosures(Hba& h, Json& members);
void checkDeviceReferences(const Hba& h);
Json enclosuresJson(const Hba& h);

// Pages: SAS enclosure page 0, SAS expander pages 0 and 1, PCIe device
// page 2, and the device pages 0 of devices behind expanders or in
// enclosures completed; pages of pulled devices removed. Called after the
// topology pages are built.
void buildDevicePages(Hba& h);
// A page's bytes that change with time (an enclosure's collecting bit),
// brought up to date before a read.
void refreshDevicePage(Simulator& sim, Hba& h, ConfigPage& p);

// An end device of the HBA by handle (present or not), its SAS address or
// WWID, and the device whose model answers for it.
struct EndDeviceRef {
    uint16_t handle = 0;
    uint64_t address = 0;
    uint32_t deviceInfo = 0;
    bool pcie = false;
    EndDevice* own = nullptr;   // the path's own entry
    EndDevice* model = nullptr; // the device answering (own, or the one it is a path of)
    uint8_t accessStatus = 0;
};
std::optional<EndDeviceRef> findEndDevice(Hba& h, uint16_t handle);
// Every end device of the HBA in handle order (SAS, then PCIe).
std::vector<EndDeviceRef> endDevices(Hba& h);

// What the two lookups above answer from, built once from the HBA's device
// lists (a request names its device by handle, so a lookup that walked
// every device made a command's cost grow with the square of the drives).
// The devices, their handles, kinds and paths are fixed once the model is
// loaded (pulled devices stay listed, not present); positions rather than
// pointers, so a copy of the HBA reads its own devices. Built again when
// the lists' lengths are not the ones it was built from.
struct EndDeviceIndex {
    struct Entry {
        uint16_t handle = 0;
        bool pcie = false;
        uint32_t own = 0;   // position in sasDevices or pcieDevices
        uint32_t model = 0; // position of the device answering (sameDeviceAs), same list
        uint8_t accessStatus = 0;
    };
    std::vector<Entry> order;      // handle order, SAS then PCIe
    std::vector<int32_t> byHandle; // position in order by handle; -1: no end device
    // Every entry (expanders too) by handle: the first position in
    // sasDevices or pcieDevices with that handle; -1: none.
    std::vector<int32_t> sasByHandle;
    std::vector<int32_t> pcieByHandle;
    size_t sasCount = SIZE_MAX;
    size_t pcieCount = SIZE_MAX;
};
// The entry of sasDevices or pcieDevices with the handle (any kind of
// device); null when there is none.
const SasDevice* sasDeviceByHandle(const Hba& h, uint16_t handle);
const PcieDevice* pcieDeviceByHandle(const Hba& h, uint16_t handle);
// Whether the device is a disk the host gives a "/dev/sdX" node.
bool isOsDisk(const EndDeviceRef& r);

// The first of the device's faults that acts on a request keyed like a
// SCSI command: key[0] the operation code (a FIS command, an NVMe opcode),
// key[2] the page byte, mode the download mode of a microcode command (a
// fault with a mode matches only those); counts the hit.
ScsiIoFault* matchEndDeviceFault(EndDevice& e, uint8_t lun, const uint8_t* key,
                                 std::optional<uint8_t> mode = std::nullopt);

// One SCSI command to a device model: data, SCSI status, sense (fixed).
uint8_t endDeviceRespond(const EndDeviceRef& r, uint8_t lun, const uint8_t* cdb, size_t cdbLength,
                         std::vector<uint8_t>& data, std::vector<uint8_t>& sense);
// A download microcode command (WRITE BUFFER, ATA DOWNLOAD MICROCODE) to
// the device (DeviceMicrocode.cpp): its SCSI status and sense; none for
// any other CDB. dataLength is the request's, dataOut the bytes it wrote.
std::optional<uint8_t> microcodeRespond(Simulator& sim, const EndDeviceRef& r, uint8_t lun, const uint8_t* cdb,
                                        size_t cdbLength, uint32_t dataLength, const std::vector<uint8_t>& dataOut,
                                        std::vector<uint8_t>& sense);
// The download mode a CDB carries (the ATA subcommands as 05h and 07h);
// none for any other CDB.
std::optional<uint8_t> microcodeModeOf(const uint8_t* cdb, size_t cdbLength);
// A fault refused a download command: the device drops what it was receiving.
void microcodeRefused(EndDevice& e);
// The first sectors of the disk as its partitions describe them (sector 0
// on), and its size in bytes.
std::vector<uint8_t> diskImage(const EndDevice& d);
// The same for a disk of blocks 512-byte sectors whose "mbr", "gpt" and
// "sectors" members are those of partitions (a volume's, for one).
std::vector<uint8_t> diskImage(const Json& partitions, uint64_t blocks);
uint64_t diskBytes(const EndDevice& d);

} // namespace quovarn::sim
