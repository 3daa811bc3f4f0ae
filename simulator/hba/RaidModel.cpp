// The integrated-RAID model of an HBA: loading and saving its "raid"
// member, and the lookups the pages and actions share.

#include "simulator/hba/RaidModel.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// Takes a number member out of an object (range checked).
template <typename T>
void take(Json& j, const char* key, T& out, uint64_t max, const std::string& what)
{
    // An absent member leaves the caller's default in place. A present one is erased once it is
    // stored, which is how noneLeft can later tell an unknown member from one that was read.
    auto it = j.find(key);
    if (it == j.end())
        return;
    const uint64_t v = numberFrom(*it);
    // The check comes before the cast because the cast would silently cut the value: 300 given for
    // an 8-bit field with max 0xFF is refused here instead of becoming 44. Callers must pass a max
    // that fits T.
    if (v > max)
        throw DescriptionError(what, std::string("") + key + " is out of range");
    out = static_cast<T>(v);
    j.erase(it);
}

// Keeps "not given" apart from "given as zero": an absent member leaves the optional empty, while
// an explicit 0 fills it. The pages and raidToJson rely on that difference.
template <typename T>
void takeOptional(Json& j, const char* key, std::optional<T>& out, uint64_t max, const std::string& what)
{
    if (!j.contains(key))
        return;
    T v{};
    take(j, key, v, max, what);
    out = v;
}

// Must run after the last take on the object, since it treats whatever is still there as unknown.
// It names only the first leftover, and expects callers to have checked that j is an object.
void noneLeft(const Json& j, const std::string& what)
{
    if (!j.empty())
        throw DescriptionError(what, std::string("unknown member ") + j.begin().key());
}

// The handle of the end device a physical disk names ("handle" or "sasAddress").
uint16_t deviceHandle(const Hba& h, Json& e, const std::string& what)
{
    // sasAddress is tried first. If the description gives both, "handle" stays in the object and
    // the noneLeft call in diskFrom refuses it, so a disk is named in exactly one way.
    if (e.contains("sasAddress")) {
        uint64_t address = 0;
        take(e, "sasAddress", address, UINT64_MAX, what);
        // An entry whose low three deviceInfo bits are zero does not count as a match, even when
        // its address is equal.
        for (const SasDevice& d : h.sasDevices)
            if (d.sasAddress == address && (d.deviceInfo & 7) != 0)
                return d.handle;
        throw DescriptionError(what, std::string("no SAS device ") + hexNumberUpper(address, 16));
    }
    uint16_t handle = 0;
    if (!e.contains("handle"))
        throw DescriptionError(what, "handle or sasAddress is needed");
    take(e, "handle", handle, 0xFFFF, what);
    return handle;
}

// The result points into the HBA's own device lists, SAS searched before PCIe, so it must not be
// kept across a change to them. Null means that neither list has the handle.
const EndDevice* endDeviceOf(const Hba& h, uint16_t handle)
{
    for (const SasDevice& d : h.sasDevices)
        if (d.handle == handle)
            return &d.end;
    for (const PcieDevice& d : h.pcieDevices)
        if (d.handle == handle)
            return &d.end;
    return nullptr;
}

RaidOperation operationFrom(Json& o, const std::string& what)
{
    if (!o.is_object())
        throw DescriptionError(what, "must be an object");
    RaidOperation op;
    take(o, "kind", op.kind, 0x0F, what);
    take(o, "totalBlocks", op.totalBlocks, UINT64_MAX, what);
    // Set before "remaining" is read, so an operation described by totalBlocks 1000 alone starts
    // with all 1000 blocks left, while an added "remaining" of 400 makes it 60 percent done.
    op.remaining = op.totalBlocks;
    take(o, "remaining", op.remaining, UINT64_MAX, what);
    take(o, "blocksPerSecond", op.blocksPerSecond, UINT64_MAX, what);
    take(o, "elapsedSeconds", op.elapsedSeconds, 0xFFFFFFFF, what);
    noneLeft(o, what);
    if (op.remaining > op.totalBlocks)
        throw DescriptionError(what, "remaining exceeds totalBlocks");
    return op;
}

// Takes the JSON by value, because reading consumes members and the caller's list must stay whole
// while it is being walked.
RaidPhysDisk diskFrom(const Hba& h, Json e, const std::string& what)
{
    if (!e.is_object())
        throw DescriptionError(what, "must be an object");
    RaidPhysDisk d;
    // The limit is 0xFE because 0xFF is no disk's number: it starts a get-next walk, marks an
    // unconfigured disk's page and is what freeDiskNumber returns when nothing is free.
    take(e, "number", d.number, 0xFE, what);
    // A missing disk has no end device to find, so the lookup and the existence check are both
    // skipped for it. The check is still needed for other disks, as deviceHandle returns a given
    // "handle" without looking it up.
    if (!loadForeignDiskFields(e, d, what)) {
        d.handle = deviceHandle(h, e, what);
        if (endDeviceOf(h, d.handle) == nullptr)
            throw DescriptionError(what, std::string("no end device with handle ") + std::to_string(d.handle));
    }
    take(e, "state", d.state, 0xFF, what);
    take(e, "offlineReason", d.offlineReason, 0xFF, what);
    take(e, "incompatibleReason", d.incompatibleReason, 0xFF, what);
    take(e, "statusFlags", d.statusFlags, 0xFFFFFFFF, what);
    take(e, "hotSparePool", d.hotSparePool, 0xFF, what);
    takeOptional(e, "deviceMaxLba", d.deviceMaxLba, UINT64_MAX, what);
    takeOptional(e, "hostMaxLba", d.hostMaxLba, UINT64_MAX, what);
    takeOptional(e, "coercedMaxLba", d.coercedMaxLba, UINT64_MAX, what);
    takeOptional(e, "blockSize", d.blockSize, 0xFFFF, what);
    take(e, "genericAttributes", d.genericAttributes, 0xFFFFFFFF, what);
    take(e, "oemAttributes", d.oemAttributes, 0xFFFFFFFF, what);
    takeOptional(e, "fwUpdateTimeout", d.fwUpdateTimeout, 0xFF, what);
    if (auto it = e.find("paths"); it != e.end()) {
        if (!it->is_array())
            throw DescriptionError(what, "paths must be a list");
        // Set by the presence of the key, not by its content. An empty list therefore means a disk
        // with no paths, whereas an absent list makes physical disk page 1 build one from the
        // device.
        d.pathsGiven = true;
        for (size_t i = 0; i < it->size(); ++i) {
            Json p = (*it)[i];
            const std::string pw = what + ".paths[" + std::to_string(i) + "]";
            if (!p.is_object())
                throw DescriptionError(pw, "must be an object");
            RaidPath path;
            // A path without its own devHandle belongs to the disk's handle, so d.handle has to be
            // settled before the paths are read.
            path.devHandle = d.handle;
            take(p, "devHandle", path.devHandle, 0xFFFF, pw);
            take(p, "wwid", path.wwid, UINT64_MAX, pw);
            take(p, "ownerWwid", path.ownerWwid, UINT64_MAX, pw);
            take(p, "ownerIdentifier", path.ownerIdentifier, 0xFF, pw);
            take(p, "flags", path.flags, 0xFFFF, pw);
            noneLeft(p, pw);
            d.paths.push_back(path);
        }
        e.erase(it);
    }
    noneLeft(e, what);
    return d;
}

// Checks only what a volume can tell about itself. Handle, members, configuration number, size and
// partitions depend on the HBA or on other volumes, and loadRaid settles those afterwards.
RaidVolume volumeFrom(Json e, const std::string& what)
{
    if (!e.is_object())
        throw DescriptionError(what, "must be an object");
    RaidVolume v;
    take(e, "handle", v.handle, 0xFFFF, what);
    take(e, "type", v.type, 0xFF, what);
    take(e, "state", v.state, 0xFF, what);
    take(e, "statusFlags", v.statusFlags, 0xFFFFFFFF, what);
    take(e, "settings", v.settings, 0xFFFF, what);
    take(e, "hotSparePool", v.hotSparePool, 0xFF, what);
    take(e, "maxLba", v.maxLba, UINT64_MAX, what);
    take(e, "stripeSize", v.stripeSize, 0xFFFFFFFF, what);
    take(e, "blockSize", v.blockSize, 0xFFFF, what);
    take(e, "resyncRate", v.resyncRate, 0xFF, what);
    take(e, "dataScrubDuration", v.dataScrubDuration, 0xFFFF, what);
    take(e, "inactiveStatus", v.inactiveStatus, 0xFF, what);
    take(e, "wwid", v.wwid, UINT64_MAX, what);
    take(e, "configNum", v.configNum, 0xFE, what);
    if (auto it = e.find("name"); it != e.end()) {
        // Volume page 1 has a 16-byte text field for the name, and size() counts bytes, so a name
        // with multi-byte characters reaches the limit sooner.
        if (!it->is_string() || it->get<std::string>().size() > 16)
            throw DescriptionError(what, "name must be a text of at most 16 characters");
        v.name = it->get<std::string>();
        e.erase(it);
    }
    if (auto it = e.find("members"); it != e.end()) {
        if (!it->is_array())
            throw DescriptionError(what, "members must be a list of physical disk numbers");
        // The order of the list is kept because it has meaning: volume page 0 reports the first
        // member of a type 2 volume as the primary.
        for (const Json& m : *it) {
            const uint64_t n = numberFrom(m);
            if (n > 0xFE)
                throw DescriptionError(what, "a member number is out of range");
            v.members.push_back(static_cast<uint8_t>(n));
        }
        e.erase(it);
    }
    if (auto it = e.find("operation"); it != e.end()) {
        if (!it->is_null())
            v.operation = operationFrom(*it, what + ".operation");
        e.erase(it);
    }
    // The partition members are moved over unread, since they can only be checked against the
    // volume's size, which may not be known yet. With none of them given, v.partitions stays null.
    for (const char* key : {"mbr", "gpt", "sectors"})
        if (auto it = e.find(key); it != e.end()) {
            v.partitions[key] = std::move(*it);
            e.erase(it);
        }
    noneLeft(e, what);
    return v;
}

// A volume's size when the description gives none: from its members'
// host sizes by its type.
uint64_t defaultMaxLba(const Hba& h, const RaidModel& r, const RaidVolume& v)
{
    uint64_t smallest = 0;
    bool any = false;
    for (uint8_t n : v.members)
        for (const RaidPhysDisk& d : r.physDisks)
            if (d.number == n) {
                uint64_t blocks = 0;
                // hostMaxLba is the last block's address, so one is added to get a count
                // comparable with rawBlocks. A disk with neither a hostMaxLba nor an end device
                // counts as 0 blocks, and that makes the whole result 0.
                if (d.hostMaxLba)
                    blocks = *d.hostMaxLba + 1;
                else if (const EndDevice* e = endDeviceOf(h, d.handle))
                    blocks = e->drive.rawBlocks;
                smallest = any ? std::min(smallest, blocks) : blocks;
                any = true;
            }
    if (!any || smallest == 0)
        return 0;
    const uint64_t n = v.members.size();
    // With three members whose smallest has 1000 blocks, type 0 gives 3000, type 1 gives 1500 and
    // any other type 1000. The result is the last address, so 2999, 1499 or 999.
    const uint64_t total = v.type == 0 ? smallest * n : v.type == 1 ? smallest * n / 2 : smallest;
    return total == 0 ? 0 : total - 1;
}

} // namespace

// Reads the field out of a freshly built IOC FACTS reply, so the model and the host work with the
// same number. The record is built anew on each call, which is why loadRaid asks once and keeps
// the value.
uint16_t maxDevHandleOf(const Hba& h)
{
    const Record facts = buildIocFacts(h);
    return static_cast<uint16_t>(facts.get(offsetof(mpi::IocFactsReply, maxDevHandle), 2));
}

// The pointer goes into the volumes vector, so adding or removing a volume can leave it dangling.
// The same holds for the other lookups that return a pointer into the model.
RaidVolume* RaidModel::volumeByHandle(uint16_t handle)
{
    for (RaidVolume& v : volumes)
        if (v.handle == handle)
            return &v;
    return nullptr;
}

RaidPhysDisk* RaidModel::diskByNumber(uint8_t number)
{
    for (RaidPhysDisk& d : physDisks)
        if (d.number == number)
            return &d;
    return nullptr;
}

// Handles are not strictly unique here, since loadRaid lets missing disks share one. For such a
// handle the first disk in the list is returned.
RaidPhysDisk* RaidModel::diskByHandle(uint16_t handle)
{
    for (RaidPhysDisk& d : physDisks)
        if (d.handle == handle)
            return &d;
    return nullptr;
}

RaidVolume* RaidModel::volumeOf(uint8_t physDiskNum)
{
    for (RaidVolume& v : volumes)
        if (std::find(v.members.begin(), v.members.end(), physDiskNum) != v.members.end())
            return &v;
    return nullptr;
}

// Gives the lowest unused number: with 0, 1 and 3 taken it returns 2. When all 255 numbers from 0
// to 0xFE are in use it returns 0xFF, which callers must treat as failure.
uint8_t RaidModel::freeDiskNumber() const
{
    for (unsigned n = 0; n < 0xFF; ++n) {
        bool used = false;
        for (const RaidPhysDisk& d : physDisks)
            used = used || d.number == n;
        if (!used)
            return static_cast<uint8_t>(n);
    }
    return 0xFF;
}

uint16_t RaidModel::freeVolumeHandle(uint16_t maxDevHandle) const
{
    // The decrement happens in the test, so the body first sees maxDevHandle - 1. With a maximum
    // of 100 the first volume gets 99 and the next 98. A result of 0 means none is left, and
    // loadRaid refuses it.
    for (unsigned handle = maxDevHandle; handle-- > 0;) {
        bool used = false;
        for (const RaidVolume& v : volumes)
            used = used || v.handle == handle;
        if (!used)
            return static_cast<uint16_t>(handle);
    }
    return 0;
}

// Being listed as a physical disk is enough, whatever the disk's state and whether or not a volume
// has it as a member.
bool raidHidesDevice(const Hba& h, uint16_t handle)
{
    for (const RaidPhysDisk& d : h.raid.physDisks)
        if (d.handle == handle)
            return true;
    return false;
}

// The end devices must already be in h, because disks are matched against them. Within the member
// the order is fixed too: the active configuration number first, then disks, then volumes, as
// volumes refer to both.
void loadRaid(Hba& h, Json& members)
{
    auto it = members.find("raid");
    if (it == members.end())
        return;
    Json raid = *it;
    members.erase(it);
    if (!raid.is_object())
        throw DescriptionError("raid", "must be an object");
    if (h.flavour != HbaFlavour::IR3)
        throw std::invalid_argument("raid: only an IR3 HBA has integrated RAID");
    RaidModel& r = h.raid;
    // Set even for an empty object, so such an HBA has a RAID model without content: its RAID
    // pages are answered as absent, and saving writes the member back.
    r.described = true;
    take(raid, "configNum", r.activeConfigNum, 0xFE, "raid");
    if (auto p = raid.find("physDisks"); p != raid.end()) {
        if (!p->is_array())
            throw DescriptionError("raid.physDisks", "must be a list");
        for (size_t i = 0; i < p->size(); ++i) {
            const std::string what = "raid.physDisks[" + std::to_string(i) + "]";
            RaidPhysDisk d = diskFrom(h, (*p)[i], what);
            for (const RaidPhysDisk& o : r.physDisks)
                if (o.number == d.number || (o.handle == d.handle && !d.missing))
                    throw DescriptionError(what, "number or device used twice");
            r.physDisks.push_back(std::move(d));
        }
        raid.erase(p);
    }
    const uint16_t maxDevHandle = maxDevHandleOf(h);
    if (auto p = raid.find("volumes"); p != raid.end()) {
        if (!p->is_array())
            throw DescriptionError("raid.volumes", "must be a list");
        for (size_t i = 0; i < p->size(); ++i) {
            const std::string what = "raid.volumes[" + std::to_string(i) + "]";
            // Remembered before parsing because volumeFrom leaves the handle at 0 when it is
            // absent. Otherwise an explicit 0, which must be refused, would look like a request
            // for a free handle.
            const bool handleGiven = (*p)[i].is_object() && (*p)[i].contains("handle");
            RaidVolume v = volumeFrom((*p)[i], what);
            // Handles are given out in list order, so a later volume that names a handle already
            // assigned here fails the uniqueness check.
            if (!handleGiven)
                v.handle = r.freeVolumeHandle(maxDevHandle);
            if (v.handle == 0 || v.handle > maxDevHandle || r.volumeByHandle(v.handle) != nullptr)
                throw DescriptionError(what, "the handle must be unique and not above MaxDevHandle");
            for (uint8_t n : v.members) {
                if (r.diskByNumber(n) == nullptr)
                    throw DescriptionError(what, std::string("member ") + std::to_string(n) + " is no physical disk");
                if (r.volumeOf(n) != nullptr)
                    throw DescriptionError(what, std::string("member ") + std::to_string(n) + " is in another volume");
            }
            // An active volume takes the active number whatever its description says. An inactive
            // one needs a nonzero number different from it, because the configuration pages group
            // volumes by that number.
            if (!v.inactive())
                v.configNum = r.activeConfigNum;
            else if (v.configNum == 0 || v.configNum == r.activeConfigNum)
                throw DescriptionError(what, "an inactive volume needs a configNum of its own");
            if (v.maxLba == 0)
                v.maxLba = defaultMaxLba(h, r, v);
            // Needs the final handle, which makes the WWID differ between volumes of this HBA. The
            // top digit becomes 6 and the low 16 bits the handle: address 0x5123456789ABCDEF with
            // handle 0x0063 gives 0x6123456789AB0063.
            if (v.wwid == 0)
                v.wwid = 0x6000000000000000ull | (h.sasAddress & 0x0FFFFFFFFFFF0000ull) | v.handle;
            try {
                diskImage(v.partitions, v.maxLba + 1); // a mistaken partition table is refused here
            } catch (...) {
                rethrowBelow(what);
            }
            r.volumes.push_back(std::move(v));
        }
        raid.erase(p);
    }
    noneLeft(raid, "raid");
}

void raidToJson(const Hba& h, Json& j)
{
    const RaidModel& r = h.raid;
    // An HBA loaded without the member is saved without it, so a round trip does not turn it into
    // one with a RAID model.
    if (!r.described)
        return;
    Json disks = Json::array();
    for (const RaidPhysDisk& d : r.physDisks) {
        Json e = {{"number", d.number}, {"handle", d.handle}, {"state", d.state}};
        // Fields left out when zero are those whose default is zero, so loading restores them
        // unchanged. The optional ones below are tested for presence instead, because a given 0
        // has to survive.
        if (d.offlineReason != 0)
            e["offlineReason"] = d.offlineReason;
        if (d.incompatibleReason != 0)
            e["incompatibleReason"] = d.incompatibleReason;
        if (d.statusFlags != 0)
            e["statusFlags"] = hexNumberUpper(d.statusFlags, 8);
        if (d.hotSparePool != 0)
            e["hotSparePool"] = d.hotSparePool;
        if (d.deviceMaxLba)
            e["deviceMaxLba"] = *d.deviceMaxLba;
        if (d.hostMaxLba)
            e["hostMaxLba"] = *d.hostMaxLba;
        if (d.coercedMaxLba)
            e["coercedMaxLba"] = *d.coercedMaxLba;
        if (d.blockSize)
            e["blockSize"] = *d.blockSize;
        if (d.genericAttributes != 0)
            e["genericAttributes"] = hexNumberUpper(d.genericAttributes, 8);
        if (d.oemAttributes != 0)
            e["oemAttributes"] = hexNumberUpper(d.oemAttributes, 8);
        if (d.fwUpdateTimeout)
            e["fwUpdateTimeout"] = *d.fwUpdateTimeout;
        foreignDiskToJson(d, e);
        // Only described paths are saved. The path that page 1 makes up is left out, so it keeps
        // following the device after a reload.
        if (d.pathsGiven) {
            Json paths = Json::array();
            for (const RaidPath& p : d.paths)
                paths.push_back({{"devHandle", p.devHandle},
                                 {"wwid", hexNumberUpper(p.wwid, 16)},
                                 {"ownerWwid", hexNumberUpper(p.ownerWwid, 16)},
                                 {"ownerIdentifier", p.ownerIdentifier},
                                 {"flags", p.flags}});
            e["paths"] = paths;
        }
        disks.push_back(e);
    }
    Json volumes = Json::array();
    for (const RaidVolume& v : r.volumes) {
        // These are written every time, partly because several have nonzero defaults. It also
        // fixes the handle, size and WWID that loading worked out, so a reload does not derive
        // them again.
        Json e = {{"handle", hexNumberUpper(v.handle, 4)},
                  {"type", v.type},
                  {"state", v.state},
                  {"statusFlags", hexNumberUpper(v.statusFlags, 8)},
                  {"settings", hexNumberUpper(v.settings, 4)},
                  {"maxLba", v.maxLba},
                  {"stripeSize", v.stripeSize},
                  {"blockSize", v.blockSize},
                  {"name", v.name},
                  {"wwid", hexNumberUpper(v.wwid, 16)},
                  {"members", v.members}};
        if (v.hotSparePool != 0)
            e["hotSparePool"] = v.hotSparePool;
        if (v.resyncRate != 0)
            e["resyncRate"] = v.resyncRate;
        if (v.dataScrubDuration != 0)
            e["dataScrubDuration"] = v.dataScrubDuration;
        if (v.inactiveStatus != 0)
            e["inactiveStatus"] = v.inactiveStatus;
        // Saved only for inactive volumes, since loadRaid gives an active one the active number
        // anyway.
        if (v.inactive())
            e["configNum"] = v.configNum;
        if (v.operation) {
            // The run-time start marks are not saved. After a reload the first
            // advanceRaidOperations call sets new ones and goes on from the saved remaining and
            // elapsedSeconds.
            const RaidOperation& op = *v.operation;
            e["operation"] = {{"kind", op.kind},
                              {"totalBlocks", op.totalBlocks},
                              {"remaining", op.remaining},
                              {"blocksPerSecond", op.blocksPerSecond},
                              {"elapsedSeconds", op.elapsedSeconds}};
        }
        for (auto it = v.partitions.begin(); it != v.partitions.end(); ++it)
            e[it.key()] = it.value();
        volumes.push_back(e);
    }
    j["raid"] = {{"configNum", r.activeConfigNum}, {"physDisks", disks}, {"volumes", volumes}};
}

} // namespace quovarn::sim
