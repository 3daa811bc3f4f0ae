// RAID ACTIONs that change the configuration: volumes (create 0x02,
// delete 0x03, activate 0x11), their write cache (0x17) and name (0x18),
// hot spares (create 0x1D, delete 0x1E) and the RAID functions (start
// 0x21, stop 0x22). Every change persists in the state file; a request the
// model cannot carry out is answered with IOC status 0x0007 (invalid
// field) and changes nothing.

#include <algorithm>
#include <cstdio>

#include "simulator/hba/HbaModel.h"
#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {
namespace {

constexpr uint16_t kInvalidField = 0x0007;

// The volume creation structure: NumPhysDisks 0, VolumeType 1,
// VolumeCreationFlags 4, VolumeSettings 8, ResyncRate 13,
// DataScrubDuration 14, VolumeMaxLBA 16, StripeSize 24, Name 28 (16
// bytes); members of 4 bytes from 44 (PhysDiskMap 1, PhysDiskDevHandle 2).
constexpr size_t kCreationHead = 44;
constexpr size_t kMemberBytes = 4;
constexpr uint8_t kTypeRaid0 = 0;
constexpr uint8_t kTypeRaid1E = 1;
constexpr uint8_t kTypeRaid1 = 2;

// RAID functions of 0x21 and 0x22, and the volume indicator's kinds.
constexpr uint32_t kFunctionCapacityExpansion = 1;
constexpr uint32_t kFunctionConsistencyCheck = 2;
constexpr uint8_t kOperationCapacityExpansion = 1;
constexpr uint8_t kOperationConsistencyCheck = 2;
// A consistency check walks the volume in 100 simulated seconds.
constexpr uint64_t kCheckSeconds = 100;

const EndDevice* endDeviceByHandle(const Hba& h, uint16_t handle)
{
    for (const SasDevice& d : h.sasDevices)
        if (d.handle == handle)
            return &d.end;
    for (const PcieDevice& d : h.pcieDevices)
        if (d.handle == handle)
            return &d.end;
    return nullptr;
}

// A disk the host sees and the RAID model does not use.
const EndDevice* freeDisk(RaidActionCall& call, uint16_t handle)
{
    const EndDevice* e = endDeviceByHandle(call.hba(), handle);
    if (e == nullptr || !e->present || e->drive.deviceType != 0 || call.raid().diskByHandle(handle) != nullptr)
        return nullptr;
    return e;
}

uint64_t le(const std::vector<uint8_t>& d, size_t off, size_t width) { return readLe(d.data(), d.size(), off, width); }

// A WWID of the NAA 6 form, unique per HBA and volume handle.
uint64_t volumeWwid(const Hba& h, uint16_t handle)
{
    return 0x6000000000000000ull | ((h.sasAddress & 0x0000000FFFFFFFFFull) << 16) | handle;
}

void refuse(RaidActionCall& call, const char* why)
{
    call.note(why);
    call.status(kInvalidField);
}

// ActionDataWord bit 31 of 0x02: the volume uses protection information.
constexpr uint32_t kCreateWithPi = 0x80000000u;

// 0x02: the structure is checked whole before the model changes: a known
// volume type, its member count, members that are free disks of one block
// size (capable of protection information when the volume is to use it),
// and a VolumeMaxLBA the members can hold. The new handle (below
// MaxDevHandle) goes to reply byte 20; the members leave the host's view.
void createVolume(RaidActionCall& call)
{
    const bool withPi = (call.actionDataWord() & kCreateWithPi) != 0;
    const std::vector<uint8_t>& d = call.dataOut();
    if (d.size() < kCreationHead)
        return refuse(call, "creation structure too short");
    const size_t n = d[0];
    const uint8_t type = d[1];
    if (n == 0 || d.size() < kCreationHead + n * kMemberBytes)
        return refuse(call, "creation structure lists more members than it holds");
    if (type != kTypeRaid0 && type != kTypeRaid1E && type != kTypeRaid1)
        return refuse(call, "unknown volume type");
    if ((type == kTypeRaid1 && n != 2) || (type == kTypeRaid1E && n < 3))
        return refuse(call, "member count does not fit the volume type");
    std::vector<uint16_t> handles;
    uint64_t smallest = UINT64_MAX;
    uint16_t blockSize = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t handle = static_cast<uint16_t>(le(d, kCreationHead + i * kMemberBytes + 2, 2));
        const EndDevice* e = freeDisk(call, handle);
        if (e == nullptr || std::find(handles.begin(), handles.end(), handle) != handles.end())
            return refuse(call, "member is no free disk");
        if (blockSize != 0 && e->drive.blockSize != blockSize)
            return refuse(call, "members of different block sizes");
        if (withPi && !drivePiCapable(e->drive))
            return refuse(call, "member without protection information");
        blockSize = e->drive.blockSize;
        smallest = std::min(smallest, e->drive.rawBlocks);
        handles.push_back(handle);
    }
    const uint64_t capacity = type == kTypeRaid0 ? smallest * n : type == kTypeRaid1E ? smallest * n / 2 : smallest;
    const uint64_t maxLba = le(d, 16, 8);
    if (capacity == 0 || maxLba >= capacity)
        return refuse(call, "VolumeMaxLBA beyond the members");
    const uint16_t handle = call.raid().freeVolumeHandle(maxDevHandleOf(call.hba()));
    if (handle == 0)
        return refuse(call, "no volume handle left");

    RaidVolume v;
    v.handle = handle;
    v.type = type;
    v.state = kVolumeOptimal;
    v.statusFlags = 0x1;
    v.settings = static_cast<uint16_t>(le(d, 8, 4));
    v.maxLba = maxLba;
    v.stripeSize = type == kTypeRaid1 ? 0 : static_cast<uint32_t>(le(d, 24, 4));
    v.blockSize = blockSize;
    v.resyncRate = d[13];
    v.dataScrubDuration = static_cast<uint16_t>(le(d, 14, 2));
    v.name.assign(reinterpret_cast<const char*>(&d[28]), 16);
    v.name.resize(v.name.find('\0') == std::string::npos ? 16 : v.name.find('\0'));
    v.wwid = volumeWwid(call.hba(), handle);
    v.configNum = call.raid().activeConfigNum;
    for (uint16_t member : handles) {
        RaidPhysDisk disk;
        disk.number = call.raid().freeDiskNumber();
        disk.handle = member;
        disk.state = kDiskOptimal;
        if (drivePiCapable(endDeviceByHandle(call.hba(), member)->drive))
            disk.oemAttributes = kOemPiCapable | (withPi ? kOemPiEnabled : 0);
        call.raid().physDisks.push_back(disk);
        v.members.push_back(disk.number);
    }
    call.raid().volumes.push_back(v);
    call.replyData(20, handle, 2);
    call.changed();
}

// 0x03: the volume goes, its members come back to the host.
void deleteVolume(RaidActionCall& call)
{
    RaidModel& r = call.raid();
    auto it = std::find_if(r.volumes.begin(), r.volumes.end(),
                           [&](const RaidVolume& v) { return v.handle == call.volumeHandle(); });
    if (it == r.volumes.end())
        return refuse(call, "no such volume");
    const std::vector<uint8_t> members = it->members;
    const bool foreign = it->inactive();
    const uint8_t configNum = it->configNum;
    r.volumes.erase(it);
    r.physDisks.erase(std::remove_if(r.physDisks.begin(), r.physDisks.end(),
                                     [&](const RaidPhysDisk& d) {
                                         return std::find(members.begin(), members.end(), d.number) !=
                                                members.end();
                                     }),
                      r.physDisks.end());
    if (foreign)
        foreignVolumeDeleted(r, configNum);
    call.changed();
}

// 0x11: an inactive volume joins the active configuration.
void activateVolume(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    if (v == nullptr || !v->inactive())
        return refuse(call, "no inactive volume");
    const uint8_t foreignNum = v->configNum;
    v->statusFlags &= ~0x4u;
    v->statusFlags |= 0x1u;
    v->inactiveStatus = 0;
    v->configNum = call.raid().activeConfigNum;
    foreignVolumeImported(call.raid(), foreignNum);
    call.changed();
}

// 0x17: ActionDataWord 1 disables write caching, 2 enables it.
void changeWriteCache(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    const uint32_t setting = call.actionDataWord();
    if (v == nullptr || (setting != 1 && setting != 2))
        return refuse(call, "no volume or no cache setting");
    v->settings = static_cast<uint16_t>((v->settings & ~0x3u) | setting);
    call.changed();
}

// 0x18: the written text, up to its terminator and at most 16 characters.
void setVolumeName(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    const std::vector<uint8_t>& d = call.dataOut();
    const auto end = std::find(d.begin(), d.end(), 0);
    if (v == nullptr || end == d.end() || end - d.begin() > 16)
        return refuse(call, "no volume or no terminated name of 16 characters");
    v->name.assign(d.begin(), end);
    call.changed();
}

// 0x1D: ActionDataWord byte 0 the pool, bytes 2-3 the disk's handle.
void createHotSpare(RaidActionCall& call)
{
    const uint16_t handle = static_cast<uint16_t>(call.actionDataWord() >> 16);
    if (freeDisk(call, handle) == nullptr)
        return refuse(call, "hot spare is no free disk");
    RaidPhysDisk disk;
    disk.number = call.raid().freeDiskNumber();
    disk.handle = handle;
    disk.state = kDiskHotSpare;
    disk.hotSparePool = static_cast<uint8_t>(call.actionDataWord() & 0xFF);
    call.raid().physDisks.push_back(disk);
    call.changed();
}

// 0x1E: the hot spare of PhysDiskNum goes back to the host.
void deleteHotSpare(RaidActionCall& call)
{
    RaidModel& r = call.raid();
    auto it = std::find_if(r.physDisks.begin(), r.physDisks.end(), [&](const RaidPhysDisk& d) {
        return d.number == call.physDiskNum() && d.hotSpare();
    });
    if (it == r.physDisks.end())
        return refuse(call, "no such hot spare");
    r.physDisks.erase(it);
    call.changed();
}

// 0x21: a consistency check (2) of a mirrored volume in good health, or a
// capacity expansion (1) where the volume allows one; one operation at a
// time.
void startRaidFunction(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    if (v == nullptr || v->inactive() || v->operation)
        return refuse(call, "no volume free for a RAID function");
    RaidOperation op;
    op.totalBlocks = v->maxLba + 1;
    op.remaining = op.totalBlocks;
    if (call.actionDataWord() == kFunctionConsistencyCheck) {
        if (v->type == kTypeRaid0 || v->state != kVolumeOptimal)
            return refuse(call, "no consistency check on this volume");
        op.kind = kOperationConsistencyCheck;
        op.blocksPerSecond = std::max<uint64_t>(1, op.totalBlocks / kCheckSeconds);
    } else if (call.actionDataWord() == kFunctionCapacityExpansion) {
        if ((v->statusFlags & 0x40) == 0)
            return refuse(call, "no capacity expansion on this volume");
        op.kind = kOperationCapacityExpansion;
        op.blocksPerSecond = std::max<uint64_t>(1, op.totalBlocks / kCheckSeconds);
    } else {
        return refuse(call, "unknown RAID function");
    }
    v->operation = op;
    call.changed();
}

// 0x22: stops the running consistency check (ActionDataWord 2).
void stopRaidFunction(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    if (v == nullptr || call.actionDataWord() != kFunctionConsistencyCheck || !v->operation ||
        v->operation->kind != kOperationConsistencyCheck)
        return refuse(call, "no consistency check to stop");
    v->operation.reset();
    call.changed();
}

} // namespace

void registerRaidConfigActions(RaidActionTable& t)
{
    t.add(0x02, "CREATE_VOLUME", createVolume);
    t.add(0x03, "DELETE_VOLUME", deleteVolume);
    t.add(0x11, "ACTIVATE_VOLUME", activateVolume);
    t.add(0x17, "CHANGE_VOL_WRITE_CACHE", changeWriteCache);
    t.add(0x18, "SET_VOLUME_NAME", setVolumeName);
    t.add(0x1D, "CREATE_HOT_SPARE", createHotSpare);
    t.add(0x1E, "DELETE_HOT_SPARE", deleteHotSpare);
    t.add(0x21, "START_RAID_FUNCTION", startRaidFunction);
    t.add(0x22, "STOP_RAID_FUNCTION", stopRaidFunction);
}

} // namespace quovarn::sim
