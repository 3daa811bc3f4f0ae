#pragma once
// The simulated machine: host identity, kernel drivers, device nodes and the
// Corvane controllers with everything behind them. Loaded from a JSON
// description (or the working state), changed by the firmware model, and
// saved back as JSON.
//
// Every object keeps, besides its typed members, a `fields` object holding
// the description's other members unchanged. Record builders look record
// fields up there by name (so a description can set any field of a record
// without a code change) and the members survive a save.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quovarn::sim {

using Json = nlohmann::json;

// An errno as a description gives it: its name (EBUSY, EIO, ENODEV, EACCES,
// EPERM, ENXIO, EAGAIN, ...) or its number.
int errnoFrom(const Json& v);
// The name the trace gives an errno ("errno" for one without a name).
const char* errnoName(int e);

// A fault: which requests it matches and what it does to them.
struct Fault {
    // Match (all given conditions must hold).
    std::optional<uint32_t> opcode;   // DCMD or driver-command opcode; absent: any
    std::optional<uint8_t> frameCmd;  // frame command (3 4 5 7 8 9); absent: any
    std::optional<uint8_t> cdbOpcode; // first CDB byte, for SCSI requests
    uint32_t skip = 0;                // let this many matching requests pass first
    uint32_t times = UINT32_MAX;      // then affect at most this many
    // Effects.
    int errnoValue = 0;               // the ioctl fails with this errno (EBUSY: 16)
    std::optional<uint8_t> status;    // command status in the frame
    bool withData = false;            // with a failure status, still return the data
    std::optional<uint8_t> scsiStatus;
    std::vector<uint8_t> sense;       // sense bytes (SCSI frames and /dev/sdX)
    struct Patch {
        uint32_t offset = 0;
        uint8_t width = 4;
        uint64_t value = 0;
    };
    std::vector<Patch> patch;         // overwrite reply fields (short or oversized counts)
    std::optional<uint32_t> truncate; // return at most this many bytes
    std::optional<uint32_t> shorten;  // return this many bytes fewer than the host would get
    bool garbage = false;             // return pseudo-random bytes instead
    std::optional<std::vector<uint8_t>> data; // return these bytes instead (then patch and truncate)
    Json source;                      // the description, written back on save

    uint32_t hits = 0;                // matches seen in this run (not saved)
};

struct PciAddress {
    uint16_t domain = 0;
    uint8_t bus = 0;
    uint8_t device = 0;
    uint8_t function = 0;
    std::string text() const; // "0000:03:00.0"
};

struct Enclosure {
    uint16_t deviceId = 252;
    uint8_t index = 1;
    uint16_t slots = 8; // the extended enclosure list carries 16 bits, the legacy one the low 8
    uint8_t position = 1;
    std::string vendor = "QVNSIM";
    std::string product = "SimBay 8";
    std::string revision = "0100";
    uint64_t sasAddress = 0;
    Json fields = Json::object();
};

struct Drive {
    uint16_t deviceId = 0;
    uint16_t sequence = 1;
    uint16_t enclosureId = 0xFFFF; // 0xFFFF: not in an enclosure
    uint8_t enclosureIndex = 0;
    uint8_t slot = 0;
    std::string interface = "SAS"; // SAS, SATA, NVMe
    std::string media = "HDD";     // HDD, SSD
    uint16_t state = 0x00;         // firmware state: 0x00 UGood, 0x01 UBad, 0x02 hot spare, 0x10 offline,
                                   // 0x11 failed, 0x14 rebuild, 0x18 online, 0x20 copyback, 0x40 JBOD
    uint8_t powerState = 0;        // 0 spun up, 1 spun down, 0xFF in transition
    uint8_t deviceType = 0;        // SCSI peripheral type: 0 disk, 1 tape
    uint64_t rawBlocks = 0;
    uint64_t nonCoercedBlocks = 0;
    uint64_t coercedBlocks = 0;
    uint16_t blockSize = 512;
    uint8_t physicalBlockExp = 0;
    std::string vendor = "QVNSIM";
    std::string product = "SIMDISK";
    std::string revision = "0001";
    std::string serial;
    uint64_t sasAddress[2] = {0, 0};
    uint8_t deviceSpeed = 0;       // speed codes as the drive record gives them
    uint8_t linkSpeed = 0;
    uint8_t temperature = 30;
    uint32_t mediaErrors = 0;
    uint32_t otherErrors = 0;
    uint32_t predictiveFailures = 0;
    bool foreign = false;
    std::vector<uint8_t> inquiry;  // 96 bytes of standard inquiry data; empty: built
    std::vector<uint8_t> vpd83;    // device identification page (up to 128 bytes); empty: built
    std::vector<uint8_t> smart;    // SMART data as the drive reports it
    std::vector<Fault> faults;     // SCSI answers of this drive
    Json fields = Json::object();

    bool isSsd() const { return media == "SSD"; }
    bool isNvme() const { return interface == "NVMe"; }
    bool isSata() const { return interface == "SATA"; }
};

struct ArrayMember {
    uint16_t deviceId = 0xFFFF; // 0xFFFF: missing
    uint16_t sequence = 0;
};

struct DriveArray {
    uint16_t ref = 0;
    uint64_t blocksPerDrive = 0; // size used on each drive
    std::vector<ArrayMember> members;
    Json fields = Json::object();
};

struct Span {
    uint64_t startBlock = 0;
    uint64_t blocks = 0;
    uint16_t arrayRef = 0;
};

struct LogicalDrive {
    uint8_t targetId = 0;
    uint16_t sequence = 1;
    std::string name;
    uint8_t raidLevel = 0;      // primary level: 0, 1, 5, 6, 17
    uint8_t raidQualifier = 0;
    uint8_t secondaryLevel = 0; // 3 for spanned drives
    uint8_t stripeCode = 7;     // stripe = 2^n x 512 bytes
    uint8_t drivesPerSpan = 0;
    std::vector<Span> spans;
    uint8_t state = 3;          // 0 offline, 1 partially degraded, 2 degraded, 3 optimal
    uint8_t defaultCache = 0x05;
    uint8_t currentCache = 0x05;
    uint8_t accessPolicy = 0;
    uint8_t diskCache = 0;
    bool consistent = true;
    bool bgiDisabled = false;
    uint64_t sizeBlocks = 0;    // 0: computed from the spans
    std::vector<uint8_t> vpd83; // empty: built from the controller and target id
    Json fields = Json::object();
};

struct Spare {
    uint16_t deviceId = 0;
    uint16_t sequence = 0;
    uint8_t type = 0;               // bit 0 dedicated, bit 1 revertible, bit 2 enclosure affinity
    std::vector<uint16_t> arrays;   // array references of a dedicated spare
    Json fields = Json::object();
};

struct EnergyPack {
    bool present = false;
    std::string type = "BBU";       // BBU (battery) or CVPM (capacitor module)
    Json fields = Json::object();
};

struct Event {
    uint32_t sequence = 0;
    uint32_t time = 0;              // seconds since 2000-01-01, controller clock
    uint16_t code = 0;
    uint16_t locale = 0;
    int8_t eventClass = 0;
    std::string description;
    Json fields = Json::object();
};

struct ImageComponent {
    std::string name;
    std::string version;
};

struct Controller {
    uint16_t hostNo = 0;
    std::string driver = "corvane_sas"; // kernel driver: corvane_sas (hardware RAID) or corvane_swr
    std::string procName = "corvane_sas";
    bool procNameMissing = false;       // "procName": null: the host has no proc_name file
    // Successive answers of proc_name reads (the last one repeats); empty:
    // every read answers procName.
    std::vector<std::string> procNameAnswers;
    // The host's device link: normally to its PCI function's hostN
    // directory; "deviceLink": null leaves it out, a text is its target.
    bool deviceLinkMissing = false;
    std::string deviceLink;
    // Successive targets of the device link, each time it is followed or
    // read (the last one repeats); empty: deviceLink.
    std::vector<std::string> deviceLinkAnswers;
    // Whether successive listings of /sys/class/scsi_host show the host
    // (the last answer repeats); empty: every listing does.
    std::vector<bool> listingAnswers;
    PciAddress pci;
    uint64_t sasAddress = 0;
    uint8_t oem = 0;                    // byte 0 of the OEM information record
    std::vector<uint8_t> oemRecord;     // the 24-byte OEM record; empty: built from oem
    Json info = Json::object();         // controller-information fields by name
    std::vector<ImageComponent> images;
    std::vector<ImageComponent> pendingImages;
    std::vector<uint8_t> properties;    // 64-byte controller properties record
    int64_t clockOffset = 0;            // controller clock minus the machine clock, seconds
    EnergyPack energyPack;
    std::vector<Enclosure> enclosures;
    std::vector<Drive> drives;
    std::vector<DriveArray> arrays;
    std::vector<LogicalDrive> lds;
    std::vector<Spare> spares;
    std::vector<Event> events;
    std::vector<Fault> faults;
    Json records = Json::object();      // raw records by opcode ("0x010C0100": "hex")
    Json fields = Json::object();

    Drive* findDrive(uint16_t deviceId);
    LogicalDrive* findLd(uint8_t targetId);
    DriveArray* findArray(uint16_t ref);
    Enclosure* findEnclosure(uint16_t deviceId);
    bool isHardwareRaid() const { return driver == "corvane_sas"; }
};

struct KernelDriver {
    std::string name;     // corvane_sas_ioctl, corvane_swr_ioctl
    int major = 0;        // 0: not loaded
    // The majors successive reads of /proc/devices list it with (0: not
    // listed; the last one repeats); empty: major. The driver's nodes
    // answer at major whatever they say.
    std::vector<int> majorAnswers;
};

struct DevNode {
    std::string path;     // /dev/...
    bool charDevice = true;
    int major = 0;
    int minor = 0;
    unsigned mode = 0400;
    int openErrno = 0;    // an open of the node fails with this errno
};

struct HostInfo {
    std::string nodename = "qvsim";
    std::string sysname = "Linux";
    std::string release = "5.14.0-sim";
    std::string version = "#1 SMP PREEMPT_DYNAMIC";
    std::string machine = "x86_64";
    std::string procVersion;      // empty: built from the above
    std::string driverVersion = "07.727.03.00";
    int supportDeviceChange = 0;  // /sys/bus/pci/drivers/corvane_sas/support_device_change
    uint8_t swrSupportDeviceChange = 0;
    unsigned ipv4 = 0;            // first IPv4 address, network order; 0: none
    std::string cpuModel = "Simulated CPU @ 2.40GHz"; // /proc/cpuinfo "model name"; empty: no such line
    uint64_t memTotalKiB = 16384000;                   // /proc/meminfo MemTotal
    // Files and folders of /sys and /proc the kernel does not show (a
    // driver that left an attribute out, a map that is gone).
    std::vector<std::string> absentPaths;
};

struct ClockSettings {
    int64_t now = 1767225600;     // machine time, seconds since 1970 (2026-01-01 00:00:00 UTC)
    bool realTime = false;        // take the time of day from the real clock
    bool realSleep = false;       // really sleep
};

// One record of the kernel's message log.
struct KernelLogRecord {
    unsigned priority = 6;     // facility and level (6: kernel, informational)
    uint64_t sequence = 0;     // default: one more than the record before
    uint64_t usec = 0;         // microseconds since boot
    std::string text;
};

// The kernel's message log ("kernelLog"), served at /dev/kmsg.
struct KernelLog {
    int64_t bootTime = 0;      // seconds since 1970; default: an hour before the clock's first time
    bool restricted = false;   // opening /dev/kmsg is refused (EPERM), as under restricted log access
    std::vector<KernelLogRecord> records;
};

struct Machine {
    HostInfo host;
    ClockSettings clock;
    KernelLog kernelLog;
    std::vector<KernelDriver> drivers;
    std::vector<DevNode> devNodes;     // nodes under /dev that persist between runs
    std::vector<Controller> controllers;
    Json fields = Json::object();
    // How often this run has read each answer the description gives in
    // turn (by a name of the answer): counted with the model, so that a
    // file tree built afresh goes on where the last one stopped; not kept
    // in the state.
    std::map<std::string, std::size_t> answerReads;

    Controller* findByHost(uint16_t hostNo);
    DevNode* findNode(const std::string& path);
    int driverMajor(const std::string& name) const;
};

// JSON form of the machine (description and state share it).
Machine machineFromJson(Json j);  // throws std::exception with a message
Json machineToJson(const Machine& m);
Fault faultFromJson(const Json& j);
// One drive of the description, and its JSON form (the HBA side's drive
// models use them too).
Drive driveFromJson(Json j);
Json driveToJson(const Drive& d);
// "0000:03:00.0" (domain, bus, device, function in hex).
PciAddress pciFromJson(const Json& v);

// Identification pages, built the same way for the firmware records and for
// the OS disks, so that the tool's mapping by VPD page 0x83 can match them.
std::vector<uint8_t> ldVpd83(const Controller& c, const LogicalDrive& ld);
std::vector<uint8_t> driveVpd83(const Drive& d);
// Standard inquiry data (96 bytes) of a drive.
std::vector<uint8_t> driveInquiry(const Drive& d);
// Size of a virtual drive in blocks.
uint64_t ldSizeBlocks(const LogicalDrive& ld);

} // namespace quovarn::sim
