#pragma once
// The integrated-RAID model of an IR3 HBA (its description's "raid"
// member, simulator/README.md): volumes with their members, physical disks
// (the RAID view of end devices), hot spares and the foreign
// configurations of inactive volumes. From it the IOC answers RAID
// configuration page 0, RAID volume pages 0 and 1 and RAID physical disk
// pages 0 and 1 in every address form (0x0022 past the last, never
// wrapping), and RAID ACTION requests (function 0x15) through a table of
// per-action handlers.
//
// A later model adds actions in its own file:
//
//     void registerRaidConfigActions(RaidActionTable& t)
//     {
//         t.add(0x03, "DELETE_VOLUME", deleteVolume);
//     }
//
// where the handler reads call.volumeHandle(), call.physDiskNum(),
// call.actionDataWord() and call.dataOut(), changes call.raid() (then
// call.changed()), and answers with call.status(...) and the reply's
// action data (call.replyData(offset, value, width)). Three families are
// called by `raidActionTable()` (RaidActions.cpp): the core actions 0x01,
// 0x15, 0x23 (RaidActions.cpp), the configuration actions
// (RaidConfigActions.cpp) and the drive actions (RaidDriveActions.cpp).
//
// Every RAID ACTION is traced with its action, VolDevHandle, PhysDiskNum,
// ActionDataWord and IOC status; a fault with "raidAction" matches one
// action code.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulator/machine/Machine.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

class Simulator;
class MpiRequest;
struct Hba;
struct ConfigPage;

// A background operation of a volume (the volume indicator): its kind
// (the indicator's Flags & 0x0F: 0 background initialisation, 1 capacity
// expansion, 2 consistency check, 3 resynchronisation/rebuild), the blocks
// it covers and those left, and how fast it goes on the simulated clock
// (0: it never advances). When no block is left the operation ends.
struct RaidOperation {
    uint8_t kind = 2;
    uint64_t totalBlocks = 0;
    uint64_t remaining = 0;
    uint64_t blocksPerSecond = 0;
    uint32_t elapsedSeconds = 0;
    // Run-time: the simulated time the run's first look saw `remaining`.
    std::optional<int64_t> startNs;
    std::optional<uint64_t> startRemaining;
    uint32_t startElapsed = 0;
};

// A path of a physical disk (physical disk page 1).
struct RaidPath {
    uint16_t devHandle = 0;
    uint64_t wwid = 0;
    uint64_t ownerWwid = 0;
    uint8_t ownerIdentifier = 0; // the slot
    uint16_t flags = 0;          // bit 0: not valid
};

// A physical disk: an end device (by handle) that belongs to a volume or
// is a hot spare. Such a device has no "/dev/sdX" node and answers SCSI IO
// with IOC status 0x0043; only RAID pass-through (function 0x16) reaches it.
struct RaidPhysDisk {
    uint8_t number = 0;
    uint16_t handle = 0;
    uint8_t state = 7;            // 0 not configured, 1 not compatible, 2 offline, 3 online, 4 hot spare,
                                  // 5 degraded, 6 rebuilding, 7 optimal
    uint8_t offlineReason = 0;
    uint8_t incompatibleReason = 0;
    uint32_t statusFlags = 0;
    uint8_t hotSparePool = 0;
    std::optional<uint64_t> deviceMaxLba; // absent: from the drive model
    std::optional<uint64_t> hostMaxLba;
    std::optional<uint64_t> coercedMaxLba;
    std::optional<uint16_t> blockSize;
    std::vector<RaidPath> paths;  // absent in the description: one path of the device
    bool pathsGiven = false;
    uint32_t genericAttributes = 0; // compatibility check reply at 24 (bit 4: 4096-byte blocks)
    uint32_t oemAttributes = 0;     // compatibility check reply at 28 (bits 0 and 1: protection information)
    std::optional<uint8_t> fwUpdateTimeout; // action 0x15: firmware update mode with this timeout
    // A member of a foreign configuration whose drive is not there: no end
    // device (handle 0xFFFF), offline with OfflineReason 1 (missing).
    bool missing = false;
    // A hot spare of a foreign configuration: that configuration's number
    // (0: the active configuration's).
    uint8_t configNum = 0;
    bool hotSpare() const { return state == 4; }
};

struct RaidVolume {
    uint16_t handle = 0;          // below MaxDevHandle; target id = MaxDevHandle - handle
    uint8_t type = 2;             // 0 RAID 0, 1 RAID 1E, 2 RAID 1
    uint8_t state = 5;            // 0 missing, 1 failed, 2 initialising, 3 online, 4 degraded, 5 optimal
    uint32_t statusFlags = 0x1;   // bit 0 enabled, 0x4 inactive, ...; the operation bits follow the operation
    uint16_t settings = 0x2;      // bits 0-1: write cache 1 disabled, 2 enabled
    uint8_t hotSparePool = 0;
    uint64_t maxLba = 0;
    uint32_t stripeSize = 128;    // blocks
    uint16_t blockSize = 512;
    uint8_t resyncRate = 0;
    uint16_t dataScrubDuration = 0;
    uint8_t inactiveStatus = 0;
    std::string name;
    uint64_t wwid = 0;
    std::vector<uint8_t> members; // physical disk numbers, in member order
    uint8_t configNum = 0;        // the configuration it belongs to (foreign volumes: their own)
    std::optional<RaidOperation> operation;
    Json partitions;              // "mbr", "gpt" or "sectors" of its disk node (null: a blank disk)
    bool inactive() const { return (statusFlags & 0x4) != 0; }
};

struct RaidModel {
    bool described = false;       // the HBA's description has a "raid" member
    uint8_t activeConfigNum = 1;  // ConfigNum of the active configuration
    std::vector<RaidVolume> volumes;
    std::vector<RaidPhysDisk> physDisks;

    RaidVolume* volumeByHandle(uint16_t handle);
    RaidPhysDisk* diskByNumber(uint8_t number);
    RaidPhysDisk* diskByHandle(uint16_t handle);
    // The volume a physical disk belongs to, or null (a hot spare, a disk of none).
    RaidVolume* volumeOf(uint8_t physDiskNum);
    // A free physical disk number, a free volume handle below maxDevHandle.
    uint8_t freeDiskNumber() const;
    uint16_t freeVolumeHandle(uint16_t maxDevHandle) const;
};

// PhysDiskState and VolumeState values of the RAID pages.
constexpr uint8_t kDiskOffline = 2, kDiskOnline = 3, kDiskHotSpare = 4, kDiskRebuilding = 6, kDiskOptimal = 7;
constexpr uint8_t kVolumeFailed = 1, kVolumeDegraded = 4, kVolumeOptimal = 5;

// OEMSpecificAttributes bits of the compatibility check (reply byte 28):
// the drive is capable of protection information; the volume it belongs
// to was created with it.
constexpr uint32_t kOemPiCapable = 0x1;
constexpr uint32_t kOemPiEnabled = 0x2;
// A drive whose description marks it "piCapable" (RaidActions.cpp).
bool drivePiCapable(const Drive& d);

// The HBA's MaxDevHandle (IOC FACTS).
uint16_t maxDevHandleOf(const Hba& h);
// Whether the device of the handle is hidden from the host (a volume's
// member or a hot spare): no node, SCSI IO answered 0x0043.
bool raidHidesDevice(const Hba& h, uint16_t handle);

// Foreign configurations on drives (RaidForeign.cpp). A physical disk's
// "missing" and "configNum" members, taken out of its description (true
// when it is missing: it then names no end device), and written back.
bool loadForeignDiskFields(Json& e, RaidPhysDisk& d, const std::string& what);
void foreignDiskToJson(const RaidPhysDisk& d, Json& e);
// Whether the disk is a hot spare listed by configuration num.
bool spareOfConfig(const RaidModel& r, const RaidPhysDisk& d, uint8_t num);
// After the last inactive volume of a foreign configuration went (deleted:
// its spares go back to the host) or joined the active configuration
// (imported: its spares become the active configuration's).
void foreignVolumeDeleted(RaidModel& r, uint8_t configNum);
void foreignVolumeImported(RaidModel& r, uint8_t configNum);
// A test's way to put a foreign configuration on drives of the HBA of the
// ioc (kept in the state file until it is cleared or imported):
//   {"configNum": 7, "volumes": [{"type": 2, "name": "guest", "state": 4,
//     "drives": ["0x5000c50000b00004", "missing"]}], "spares": ["0x5000c50000b00006"]}
// Drives are SAS addresses of free disks, or "missing". Throws
// std::invalid_argument for a mistaken description.
void addForeignConfiguration(Simulator& sim, uint32_t ioc, const Json& description);

// Loading and saving the "raid" member (RaidModel.cpp). Throws
// std::invalid_argument for a mistaken description.
void loadRaid(Hba& h, Json& members);
void raidToJson(const Hba& h, Json& j);

// A RAID page the model answers: true when the request names a RAID page
// (page types 0x08 and 0x0A, extended type 0x16) of an HBA with a RAID
// model; `page` is then the page built for the address, or empty when the
// IOC answers 0x0022 (RaidPages.cpp).
bool raidPageFor(Simulator& sim, Hba& h, uint8_t type, uint8_t extType, uint8_t number, uint32_t address,
                 std::optional<ConfigPage>& page);

// Brings the volumes' operations up to the simulated clock (ending those
// with no block left); called before the model answers.
void advanceRaidOperations(Simulator& sim, Hba& h);
// An operation that has no block left ends: a resynchronisation leaves
// its rebuilding members and the volume optimal (RaidPages.cpp).
void raidOperationEnded(Simulator& sim, Hba& h, RaidVolume& v);
// An operation moved on from remainingBefore blocks left (called before
// it ends): a rebuild raises the volume's 0x14 event each time another
// tenth of its blocks is done (100 percent at the end), and at its end
// clears its members' out-of-sync flag (RaidDriveActions.cpp).
void raidOperationAdvanced(Simulator& sim, Hba& h, RaidVolume& v, uint64_t remainingBefore);

// SCSI commands to a volume (its node and SCSI IO to its handle): INQUIRY
// with VPD 0x00, 0x80 and 0x83 (NAA 6, the WWID in bytes 16-23), READ
// CAPACITY (10) and (16), TEST UNIT READY, REPORT LUNS (RaidVolumeDisk.cpp).
uint8_t volumeRespond(const RaidVolume& v, const uint8_t* cdb, size_t cdbLength, std::vector<uint8_t>& data,
                      std::vector<uint8_t>& sense);

// One RAID ACTION request.
class RaidActionCall {
public:
    RaidActionCall(MpiRequest& req);

    MpiRequest& request() { return req_; }
    Simulator& sim();
    Hba& hba();
    RaidModel& raid();
    uint8_t action() const { return action_; }
    uint16_t volumeHandle() const { return volumeHandle_; }
    uint8_t physDiskNum() const { return physDiskNum_; }
    uint32_t actionDataWord() const { return actionDataWord_; }
    // The data the host wrote (the action data SGE), and the room for data read.
    const std::vector<uint8_t>& dataOut() const;
    size_t dataInCapacity() const;
    void dataIn(std::vector<uint8_t> bytes);

    // The answer: the IOC status (0 success) and the reply's action data
    // (reply offsets 20-43).
    void status(uint16_t iocStatus, uint32_t logInfo = 0);
    void replyData(size_t offset, uint64_t value, size_t width);
    void changed();
    void note(const std::string& text);

    Record& reply() { return reply_; }

private:
    MpiRequest& req_;
    uint8_t action_;
    uint16_t volumeHandle_;
    uint8_t physDiskNum_;
    uint32_t actionDataWord_;
    Record reply_;
};

using RaidActionHandler = std::function<void(RaidActionCall&)>;

class RaidActionTable {
public:
    void add(uint8_t action, std::string name, RaidActionHandler handler);
    const RaidActionHandler* find(uint8_t action) const;
    const std::string& name(uint8_t action) const;

private:
    std::vector<RaidActionHandler> handlers_ = std::vector<RaidActionHandler>(256);
    std::vector<std::string> names_ = std::vector<std::string>(256);
};

// Every action the IOC knows, registered once.
const RaidActionTable& raidActionTable();

// The registrations of each action family.
void registerRaidCoreActions(RaidActionTable& t);   // RaidActions.cpp: 0x01, 0x15, 0x23
void registerRaidConfigActions(RaidActionTable& t); // RaidConfigActions.cpp
void registerRaidDriveActions(RaidActionTable& t);  // RaidDriveActions.cpp

} // namespace quovarn::sim
