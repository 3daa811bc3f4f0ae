// RAID ACTIONs on physical disks: offline (0x0A), online (0x0B) and the
// rebuild that online starts on a redundant volume: the volume's operation
// of kind 3 (resynchronisation), which progresses on the simulated clock
// and, when no block is left, ends with the member and the volume optimal
// (raidOperationEnded). The start raises the 0x14 event of the volume,
// and so does every tenth of the blocks rebuilt; the rebuilding member is
// out of sync (PhysDiskStatusFlags bit 0) until the rebuild ends.

#include "simulator/hba/RaidModel.h"

#include <algorithm>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"

namespace quovarn::sim {
namespace {

constexpr uint16_t kIocStatusInvalidField = 0x0007;
constexpr uint16_t kIocStatusInvalidState = 0x0008;

// OfflineReason "requested".
constexpr uint8_t kOfflineRequested = 5;
constexpr uint8_t kOperationRebuild = 3; // the indicator's resynchronisation
constexpr uint8_t kEventRebuild = 0;     // RAIDOperation of the 0x14 event
constexpr uint32_t kOutOfSync = 0x1;      // PhysDiskStatusFlags: the member's data is not current
// Simulated seconds a rebuild of any volume takes.
constexpr uint64_t kRebuildSeconds = 100;

bool healthy(const RaidPhysDisk& d) { return d.state == kDiskOnline || d.state == kDiskOptimal; }

// The volume and its member the request names, or an invalid-field answer.
bool memberOf(RaidActionCall& call, RaidVolume*& v, RaidPhysDisk*& d)
{
    v = call.raid().volumeByHandle(call.volumeHandle());
    d = call.raid().diskByNumber(call.physDiskNum());
    if (v == nullptr || d == nullptr || v->inactive() ||
        std::find(v->members.begin(), v->members.end(), d->number) == v->members.end()) {
        call.status(kIocStatusInvalidField);
        return false;
    }
    return true;
}

// The volume's state from its members: optimal when all are healthy,
// failed for RAID 0 or when none is, else degraded.
void settleVolume(RaidModel& r, RaidVolume& v)
{
    size_t good = 0;
    for (uint8_t n : v.members)
        if (const RaidPhysDisk* m = r.diskByNumber(n); m != nullptr && healthy(*m))
            ++good;
    if (good == v.members.size())
        v.state = kVolumeOptimal;
    else if (v.type == 0 || good == 0)
        v.state = kVolumeFailed;
    else
        v.state = kVolumeDegraded;
}

void physDiskOffline(RaidActionCall& call)
{
    RaidVolume* v = nullptr;
    RaidPhysDisk* d = nullptr;
    if (!memberOf(call, v, d))
        return;
    d->state = kDiskOffline;
    d->offlineReason = kOfflineRequested;
    // A rebuild of this member stops with it.
    if (v->operation && v->operation->kind == kOperationRebuild)
        v->operation.reset();
    settleVolume(call.raid(), *v);
    call.changed();
}

void physDiskOnline(RaidActionCall& call)
{
    RaidVolume* v = nullptr;
    RaidPhysDisk* d = nullptr;
    if (!memberOf(call, v, d))
        return;
    if (healthy(*d) || d->state == kDiskRebuilding) {
        call.status(kIocStatusInvalidState);
        return;
    }
    d->offlineReason = 0;
    if (v->type == 0) {
        // Nothing to rebuild from: the member comes back as it is.
        d->state = kDiskOptimal;
        settleVolume(call.raid(), *v);
        call.changed();
        return;
    }
    d->state = kDiskRebuilding;
    d->statusFlags |= kOutOfSync;
    settleVolume(call.raid(), *v);
    if (v->state == kVolumeFailed) {
        call.changed();
        return;
    }
    RaidOperation op;
    op.kind = kOperationRebuild;
    op.totalBlocks = v->maxLba + 1;
    op.remaining = op.totalBlocks;
    op.blocksPerSecond = std::max<uint64_t>(1, (op.totalBlocks + kRebuildSeconds - 1) / kRebuildSeconds);
    v->operation = op;
    volumeProgress(call.sim(), call.hba(), v->handle, kEventRebuild, 0, 0);
    call.changed();
}

// Whole tenths of an operation's blocks done with `remaining` left.
uint64_t tenthsDone(const RaidOperation& op, uint64_t remaining)
{
    if (op.totalBlocks == 0)
        return 10;
    return (op.totalBlocks - std::min(remaining, op.totalBlocks)) * 10 / op.totalBlocks;
}

} // namespace

void raidOperationAdvanced(Simulator& sim, Hba& h, RaidVolume& v, uint64_t remainingBefore)
{
    if (!v.operation || v.operation->kind != kOperationRebuild)
        return;
    const RaidOperation& op = *v.operation;
    if (op.remaining == 0)
        for (uint8_t n : v.members)
            if (RaidPhysDisk* d = h.raid.diskByNumber(n); d != nullptr && d->state == kDiskRebuilding)
                d->statusFlags &= ~kOutOfSync;
    // One event however far the clock jumped: the percentage reached.
    if (tenthsDone(op, op.remaining) == tenthsDone(op, remainingBefore))
        return;
    const uint64_t percent =
        op.totalBlocks == 0 ? 100 : (op.totalBlocks - std::min(op.remaining, op.totalBlocks)) * 100 / op.totalBlocks;
    volumeProgress(sim, h, v.handle, kEventRebuild, static_cast<uint8_t>(percent), op.elapsedSeconds);
}

void registerRaidDriveActions(RaidActionTable& t)
{
    t.add(0x0A, "PHYSDISK_OFFLINE", physDiskOffline);
    t.add(0x0B, "PHYSDISK_ONLINE", physDiskOnline);
}

} // namespace quovarn::sim
