#pragma once
// The HBA side of the simulated machine: whether the mpt3sas driver is
// loaded, and per host bus adapter its identity (flavour, ioc number, SCSI
// host, PCI function, versions, SAS address), the IOC's facts by name, its
// configuration pages, its faults and what the runs changed (trigger files,
// resets, page writes). Loaded from the
// description's "mpt3sas" and "hbas" members and saved back with the state.
//
// Like the Corvane objects, an HBA keeps the description's other members in
// `fields`, so later models can take any member by name.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaDevices.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/PciConfig.h"
#include "simulator/hba/RaidModel.h"
#include "simulator/machine/Machine.h"

namespace quovarn::sim {

// A fault of an HBA: which control ioctls or MPI requests it matches and
// what it does to them.
struct HbaFault {
    std::optional<std::string> ioctl;  // "MPT3COMMAND", "MPT3IOCINFO", ...; absent: any
    std::optional<uint8_t> function;   // MPI function of an MPT3COMMAND request
    // A CONFIG request's page and action (given: the function is CONFIG).
    std::optional<uint8_t> pageType;    // the PageType byte's low nibble (0x0F extended)
    std::optional<uint8_t> extPageType;
    std::optional<uint8_t> pageNumber;
    std::optional<uint8_t> action;
    std::optional<uint8_t> operation;  // frame byte 0: an IO UNIT CONTROL Operation (0x1B), a RAID ACTION Action (0x15, "raidAction")
    std::optional<uint8_t> cdb;        // a SCSI IO (0x00) or RAID SCSI IO pass-through (0x16) request's first CDB byte
    std::optional<uint16_t> iocStatus; // the reply's IOCStatus, as given
    std::optional<uint32_t> iocLogInfo;
    bool onData = false;               // truncate, patch and garbage act on the data-in bytes, not the reply
    // skip, times, errno, withData, patch, truncate and garbage, as for the
    // Corvane faults; its hits count the matches of the run.
    Fault effects;
    Json source;                       // the description, written back on save
};

enum class HbaFlavour { IT, IR3 };

// The four error counters of a SAS PHY (SAS PHY page 1).
struct PhyCounters {
    uint32_t invalidDword = 0;
    uint32_t runningDisparity = 0;
    uint32_t lossDwordSynch = 0;
    uint32_t phyResetProblem = 0;

    bool operator==(const PhyCounters& o) const
    {
        return invalidDword == o.invalidDword && runningDisparity == o.runningDisparity &&
               lossDwordSynch == o.lossDwordSynch && phyResetProblem == o.phyResetProblem;
    }
};

// One entry of an event page (SAS PHY page 2, PCIe link page 2).
struct LinkEvent {
    uint8_t code = 0;
    uint32_t info = 0;
};

// One SAS PHY of the controller, from the description's "sasPhys" (by
// position; PHYs not described take the defaults).
struct SasPhy {
    uint8_t port = 0;              // default: the PHY's number
    uint8_t portFlags = 0;
    uint8_t phyFlags = 0;          // bit 3: disabled
    // The physical rate in the low nibble, the logical one in the high
    // nibble. Absent: 0xBB (12 Gbit/s both) with a device attached, else 0.
    std::optional<uint8_t> negotiatedLinkRate;
    uint32_t deviceInfo = 0x71;    // ControllerPhyDeviceInfo: SMP, STP and SSP initiator, end device
    uint8_t maxMinLinkRate = 0xB8; // 12 Gbit/s maximum, 1.5 minimum
    uint8_t programmedLinkRate = 0xB8;
    uint8_t hwLinkRate = 0xB8;
    bool isVirtual = false;        // PhyInfo bit 12
    uint32_t phyInfo = 0;          // the other PhyInfo bits
    std::optional<uint64_t> attached; // SAS address of an entry of "sasDevices"
    uint8_t attachedPhy = 0;       // the attached device's PHY identifier
    PhyCounters counters;
    PhyCounters loopbackErrors;    // the counters after a loopback diagnostic
    uint32_t linkResets = 0;
    uint32_t hardResets = 0;
    std::vector<LinkEvent> events; // SAS PHY page 2
    // Disabled by a host's write of SAS IO unit page 1: the link is down
    // as "PHY disabled" (0x11) until a write enables it again.
    bool hostDisabled = false;

    uint8_t linkRate() const
    {
        if (hostDisabled)
            return 0x11;
        return negotiatedLinkRate.value_or(attached ? 0xBB : 0x00);
    }
};

// A device named as attached by a PHY ("sasDevices"): its handle (given or
// assigned once and kept in the state), address and DeviceInfo, and other
// named fields of its SAS device page 0.
struct SasDevice {
    uint16_t handle = 0;
    uint64_t sasAddress = 0;
    uint32_t deviceInfo = 0x401; // an SSP target end device
    Json fields = Json::object();
    EndDevice end;                    // an end device's drive model
    std::optional<Expander> expander; // an expander's PHYs
};

// The SAS devices by address, for the requests that name a device by its
// address (SMP pass-through, the topology's links): the positions in
// sasDevices of every entry of an address, in list order, and of every
// expander one of whose PHYs names the address. Devices, their addresses
// and the expanders' links are fixed once the model is loaded; built again
// when the list's length is not the one it was built from.
struct SasAddressIndex {
    std::unordered_map<uint64_t, std::vector<uint32_t>> entries;
    std::unordered_map<uint64_t, std::vector<uint32_t>> upstream;
    size_t of = SIZE_MAX;
};

// One PCIe lane of the controller ("pcieLanes", by position; "lanes" counts them).
struct PcieLane {
    uint8_t link = 0;               // default: the lane's number
    uint8_t linkFlags = 0;          // bits 0-1: clocking
    uint8_t phyFlags = 0;           // bit 3: disabled
    std::optional<uint8_t> negotiatedLinkRate; // absent: 0x04 (8 GT/s) with a device attached, else 0
    uint8_t maxMinLinkRate = 0x40;  // 8 GT/s maximum
    uint32_t deviceInfo = 0;        // ControllerPhyDeviceInfo
    std::optional<uint64_t> attached; // WWID of an entry of "pcieDevices"

    uint8_t linkRate() const { return negotiatedLinkRate.value_or(attached ? 0x04 : 0x00); }
};

// A PCIe link of the lanes ("pcieLinks" by link number; every link a lane
// names exists): PCIe link pages 1 and 2.
struct HbaPcieLink {
    uint8_t link = 0;
    uint32_t correctableErrors = 0;
    uint16_t nonFatalErrors = 0;
    uint16_t fatalErrors = 0;
    std::vector<LinkEvent> events;
};

struct PcieDevice {
    uint16_t handle = 0;
    uint64_t wwid = 0;
    uint32_t deviceInfo = 3; // bits 0-3: 1 switch, 3 NVMe
    Json fields = Json::object();
    EndDevice end;
};

// A connector of the board (manufacturing page 7): its name, location,
// receptacle and the PHYs wired to it.
struct Connector {
    std::string name;
    uint8_t location = 2;   // 2 internal, 4 external
    uint8_t receptacleId = 0;
    uint32_t pinout = 0;
    uint16_t slot = 0;
    std::vector<uint8_t> phys;
};

// The four diagnostic trigger files of a SCSI host, in trigger-kind order.
struct TriggerFile {
    const char* key;  // member of the description's "triggers"
    const char* name; // file name
    size_t size;      // record size
};
constexpr size_t kTriggerKinds = 4;
extern const TriggerFile kTriggerFiles[kTriggerKinds];

struct Hba {
    HbaFlavour flavour = HbaFlavour::IT;
    uint8_t ioc = 0;
    uint16_t hostNo = 0;
    bool scsiHost = true;            // false: the driver registered no SCSI host for it
    // The PCI function (address, ids, class, interrupt line, link); by
    // default a SAS controller of the maker's.
    PciFunction pci = defaultFunction();
    std::vector<uint8_t> pciConfig;  // the whole config file (hex); empty: built
    std::optional<uint32_t> pciConfigSize; // the built config cut or padded to this length
    std::string firmware = "24.00.00.00";
    std::string bios = "10.00.00.00";
    std::string driverVersion;       // IOC information text; empty: "mpt3sas-" and the driver's version
    uint64_t sasAddress = 0;
    uint8_t phys = 8;
    uint8_t portType = 0x30;         // PORT FACTS port type; 0x31 a switch
    std::vector<SasPhy> sasPhys;     // one per PHY (phys of them)
    std::vector<SasDevice> sasDevices;
    uint8_t lanes = 0;               // PCIe lanes
    std::vector<PcieLane> pcieLanes; // one per lane
    std::vector<HbaPcieLink> pcieLinks; // one per link the lanes name, by number
    std::vector<PcieDevice> pcieDevices;
    std::vector<HbaEnclosure> enclosures;
    std::vector<Connector> connectors;
    std::string enclosureName;       // manufacturing page 7
    std::string boardName;           // manufacturing page 0
    std::string boardAssembly;
    std::string tracerNumber;
    std::string nvdataDefault = "01.00.00.00";    // IO unit page 0
    std::string nvdataPersistent = "01.00.00.00";
    std::optional<bool> pcieSupport; // manufacturing page 9; absent: lanes > 0
    std::vector<uint8_t> vpd;        // manufacturing page 1's VPD area (256 bytes); empty: not programmed
    uint16_t edfbFlags = 0x0001;     // manufacturing page 30; bit 0 set: physical link rates reported
    Json iocFacts = Json::object();  // IOC FACTS reply fields by name
    // The IOC FACTS reply as built for the firmware named (FactsHandlers.cpp
    // lays it out once per firmware: the description's fields never change).
    mutable std::vector<uint8_t> builtFacts;
    mutable std::string builtFactsFirmware;
    Json iocInfo = Json::object();   // IOC information answer fields by name
    std::vector<HbaFault> faults;
    std::vector<uint8_t> triggers[kTriggerKinds]; // trigger file contents
    uint32_t resets = 0;             // hard resets the IOC went through
    ConfigPageList configPages;      // the IOC's configuration pages
    DriverEvents events;             // the driver's event mask and ring ("events")
    FirmwareLog firmwareLog;         // log page 0 ("firmwareLog")
    RaidModel raid;                  // integrated RAID ("raid", RaidModel.h)
    mutable EndDeviceIndex endDeviceIndex; // findEndDevice's lookups (HbaDevices.cpp)
    Json fields = Json::object();

    mutable SasAddressIndex sasAddressIndex; // HbaTopology.cpp

    const SasDevice* findSasDevice(uint64_t sasAddress) const;
    // The positions in sasDevices of the entries of the address, and of
    // the expanders that name it on a PHY (SasAddressIndex).
    const std::vector<uint32_t>& sasEntriesOf(uint64_t sasAddress) const;
    const std::vector<uint32_t>& expandersNaming(uint64_t sasAddress) const;
    const PcieDevice* findPcieDevice(uint64_t wwid) const;
    uint32_t adapterType() const { return flavour == HbaFlavour::IT ? 7 : 6; }
    static PciFunction defaultFunction()
    {
        PciFunction f;
        f.vendorId = 0x1F5C;
        f.deviceId = 0x00E6;
        f.subsystemVendorId = 0x1F5C;
        f.classCode = 0x010700;
        f.interruptLine = 11;
        return f;
    }
};

struct HbaSide {
    bool driverLoaded = false;            // "mpt3sas" given and not "loaded": false
    bool described = false;               // the description has an "mpt3sas" member
    std::string driverVersion = "43.100.00.00";
    bool scsiHostClass = true;            // /sys/class/scsi_host exists (for every driver's hosts)
    std::vector<Fault> pollFaults;        // a poll on the node fails with their errno (skip, times)
    std::vector<Fault> openFaults;        // an open of the node fails with their errno (skip, times)
    std::vector<Hba> hbas;
    uint64_t controlRequests = 0;         // control ioctls the node answered in this run

    Hba* findIoc(uint32_t ioc);
    // The text of the IOC information answer.
    std::string driverText(const Hba& h) const;
};

// The HBA side of a description or state: takes "mpt3sas", "hbas" and
// "scsiHostClass" out of the machine's other members and checks them against the machine's
// controllers (host numbers, PCI addresses). Throws std::invalid_argument.
HbaSide hbaSideFrom(Json& machineFields, const Machine& m);
// The PHYs, lanes, attached devices, connectors and board of an HBA: takes
// their members out of its description (after "phys"), assigns the device
// handles not given. Throws std::invalid_argument.
void loadTopology(Hba& h, Json& members);
// Writes them back into the HBA's JSON form, handles included.
void topologyToJson(const Hba& h, Json& j);
// The end of a run: every device takes the segmented microcode image it
// was receiving (DeviceMicrocode.cpp).
void finishDeviceMicrocode(Simulator& sim, HbaSide& side);
// The 256-byte VPD area a description's "vpd" gives (hex, or an object of
// an identifier string and keywords); empty for null. Throws
// std::invalid_argument.
std::vector<uint8_t> vpdAreaFrom(const Json& vpd);
// Writes the HBA side into a machine's JSON form.
void hbaSideToJson(const HbaSide& side, Json& machine);
// "24.00.00.00" as the 32-bit word the IOC reports (major in the top byte);
// throws std::invalid_argument for a text of another form.
uint32_t versionWord(const std::string& text);

} // namespace quovarn::sim
