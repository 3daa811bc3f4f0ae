// The RAID pages the IOC builds from its RAID model: RAID configuration
// page 0 (extended type 0x16), RAID volume pages 0 and 1 (type 0x08) and
// RAID physical disk pages 0 and 1 (type 0x0A), each in its address forms:
// the get-next form (form 0, the walk starting at the all-ones number or
// handle), the form by number or handle, and the active configuration. A
// walk past the last page, or a page of no volume or disk, is absent
// (IOC status 0x0022); no walk wraps round.

#include <algorithm>
#include <ctime>

#include "simulator/Simulator.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/RaidModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kTypeVolume = 0x08;
constexpr uint8_t kTypePhysDisk = 0x0A;
constexpr uint8_t kTypeExtended = 0x0F;
constexpr uint8_t kExtRaidConfig = 0x16;
// The top four bits of a page address select the form and the low bits carry the key: 0x10000063
// asks for the volume with handle 0x63, and 0x0000FFFF starts a walk over the volumes.
constexpr uint32_t kFormMask = 0xF0000000;
constexpr uint32_t kFormNext = 0x00000000;
constexpr uint32_t kFormByNumber = 0x10000000; // a volume's handle, a disk's or a configuration's number
constexpr uint32_t kFormActiveOrHandle = 0x20000000; // the active configuration; a disk by its handle

// Element types of the configuration page.
constexpr uint16_t kElementVolume = 0x0000;
constexpr uint16_t kElementVolumeMember = 0x0001;
constexpr uint16_t kElementHotSpare = 0x0002;

// Writes address and slot only when it finds something to put there, so callers must initialise
// both. A slot comes only from a SAS device that has a "Slot" field; a PCIe device leaves it
// untouched.
const EndDevice* endDeviceAndSlot(const Hba& h, uint16_t handle, uint64_t* address, uint16_t* slot)
{
    if (const SasDevice* d = sasDeviceByHandle(h, handle)) {
        *address = d->sasAddress;
        if (auto it = d->fields.find("Slot"); it != d->fields.end())
            *slot = static_cast<uint16_t>(numberFrom(*it));
        return &d->end;
    }
    if (const PcieDevice* d = pcieDeviceByHandle(h, handle)) {
        *address = d->wwid;
        return &d->end;
    }
    return nullptr;
}

// These bits are worked out when page 0 is built and are not stored in the volume's statusFlags,
// so they vanish with the operation. The loader accepts kinds up to 15, and those above 3 set no
// bit.
uint32_t operationFlag(const RaidOperation& op)
{
    switch (op.kind) {
    case 0: return 0x00020000; // background initialisation
    case 1: return 0x00040000; // capacity expansion (reconstruction)
    case 2: return 0x00080000; // consistency check
    case 3: return 0x00010000; // resynchronisation
    default: return 0;
    }
}

// The configurations by number: the active one (when it holds a volume or
// a hot spare) and one per foreign configuration number.
std::vector<uint8_t> configNumbers(const RaidModel& r)
{
    std::vector<uint8_t> nums;
    bool active = false;
    for (const RaidVolume& v : r.volumes) {
        if (v.inactive())
            nums.push_back(v.configNum);
        else
            active = true;
    }
    for (const RaidPhysDisk& d : r.physDisks) {
        if (!d.hotSpare())
            continue;
        // A spare that belongs to the active configuration makes that configuration exist even
        // without a volume. Any other spare brings in its own number.
        if (spareOfConfig(r, d, r.activeConfigNum))
            active = true;
        else
            nums.push_back(d.configNum);
    }
    if (active)
        nums.push_back(r.activeConfigNum);
    // raidPageFor walks this list and takes the first number above the last one seen, so it must
    // be ascending, and unique needs equal numbers side by side. An active configuration 1 and two
    // inactive volumes of 7 give 1, 7.
    std::sort(nums.begin(), nums.end());
    nums.erase(std::unique(nums.begin(), nums.end()), nums.end());
    return nums;
}

// Builds a 48-byte head followed by 8-byte elements. A two-member volume plus one spare gives 1
// volume, 3 disks, 1 spare and 4 elements, 80 bytes in all.
std::vector<uint8_t> raidConfigPage(const Hba& h, uint8_t num)
{
    const RaidModel& r = h.raid;
    const bool active = num == r.activeConfigNum;
    Record page(48);
    uint8_t volumes = 0, disks = 0, spares = 0;
    std::vector<Record> elements;
    auto element = [&](uint16_t flags, uint16_t volume, uint8_t pool, uint8_t disk, uint16_t diskHandle) {
        Record e(8);
        e.u16(0, flags);
        e.u16(2, volume);
        e.u8(4, pool);
        e.u8(5, disk);
        e.u16(6, diskHandle);
        elements.push_back(std::move(e));
    };
    for (const RaidVolume& v : r.volumes) {
        // The number alone does not decide: the active configuration's page takes only active
        // volumes, and a foreign one's only inactive volumes.
        if (v.configNum != num || v.inactive() == active)
            continue;
        ++volumes;
        element(kElementVolume, v.handle, v.hotSparePool, 0, 0);
        for (uint8_t n : v.members) {
            const RaidPhysDisk* d = nullptr;
            for (const RaidPhysDisk& p : r.physDisks)
                if (p.number == n)
                    d = &p;
            ++disks;
            // A member number without a physical disk still gets an element and is counted, with
            // 0xFFFF as its device handle.
            element(kElementVolumeMember, v.handle, 0, n, d != nullptr ? d->handle : 0xFFFF);
        }
    }
    for (const RaidPhysDisk& d : r.physDisks)
        if (spareOfConfig(r, d, num)) {
                ++spares;
                // A spare counts among the disks as well as among the spares.
                ++disks;
                element(kElementHotSpare, 0, d.hotSparePool, d.number, d.handle);
            }
    page.u8(8, spares);
    page.u8(9, disks);
    page.u8(10, volumes);
    page.u8(11, num);
    page.u32(12, active ? 0 : 1); // bit 0: a foreign configuration
    page.u64(16, h.sasAddress);   // the configuration's GUID: the controller's address and the number
    page.u8(24, num);
    // The count is one byte, so it stops at 255. The loop below has the same bound, which keeps
    // the count equal to the elements that really follow.
    page.u8(44, static_cast<uint8_t>(std::min<size_t>(elements.size(), 255)));
    std::vector<uint8_t> bytes = page.bytes();
    for (size_t i = 0; i < elements.size() && i < 255; ++i)
        bytes.insert(bytes.end(), elements[i].bytes().begin(), elements[i].bytes().end());
    return bytes;
}

std::vector<uint8_t> volumePage0(const RaidVolume& v)
{
    // Each member adds 4 bytes after the 40-byte head, so a two-member volume gives a 48-byte
    // page.
    Record p(40 + 4 * v.members.size());
    p.u16(4, v.handle);
    p.u8(6, v.state);
    p.u8(7, v.type);
    // The operation's bit is merged in only here, so the page shows it exactly as long as
    // v.operation is set.
    p.u32(8, v.statusFlags | (v.operation ? operationFlag(*v.operation) : 0));
    p.u16(12, v.settings);
    p.u8(14, v.hotSparePool);
    p.u64(16, v.maxLba);
    p.u32(24, v.stripeSize);
    p.u16(28, v.blockSize);
    p.u8(32, static_cast<uint8_t>(v.members.size()));
    p.u8(33, v.resyncRate);
    p.u16(34, v.dataScrubDuration);
    p.u8(36, static_cast<uint8_t>(v.members.size()));
    p.u8(39, v.inactiveStatus);
    for (size_t i = 0; i < v.members.size(); ++i) {
        const size_t at = 40 + 4 * i;
        p.u8(at + 0, 0);
        p.u8(at + 1, static_cast<uint8_t>(v.type == 2 ? (i == 0 ? 1 : 2) : 0)); // RAID 1: primary, secondary
        p.u8(at + 2, v.members[i]);
    }
    return p.bytes();
}

// The WWID appears twice, inside the GUID after the handle and again in a field of its own, and
// both copies must stay equal.
std::vector<uint8_t> volumePage1(const RaidVolume& v)
{
    Record p(64);
    p.u16(6, v.handle);
    p.u16(8, v.handle); // GUID
    p.u64(10, v.wwid);
    p.text(32, 16, v.name);
    p.u64(48, v.wwid);
    return p.bytes();
}

std::vector<uint8_t> physDiskPage0(const Hba& h, const RaidPhysDisk& d)
{
    Record p(120);
    uint64_t address = 0;
    uint16_t slot = 0;
    const EndDevice* e = endDeviceAndSlot(h, d.handle, &address, &slot);
    // The drive's own size is what its LUN 0 answers to READ CAPACITY.
    uint64_t blocks = 0;
    // The size of LUN 0 wins over the drive model's rawBlocks. Without an end device the count
    // stays 0, and the next line keeps that from wrapping to a huge address.
    if (e != nullptr)
        blocks = e->lunBlocks.empty() ? e->drive.rawBlocks : e->lunBlocks.front();
    const uint64_t raw = blocks != 0 ? blocks - 1 : 0;
    // Each size falls back to the one before it: device to the drive's, host to device, coerced to
    // host. For a drive of 1000 blocks with only hostMaxLba 899 given, the page shows 999, 899 and
    // 899.
    const uint64_t device = d.deviceMaxLba.value_or(raw);
    const uint64_t host = d.hostMaxLba.value_or(device);
    p.u16(4, d.handle);
    p.u8(7, d.number);
    p.u8(10, d.hotSparePool);
    // A missing disk has no drive to describe, so its identification texts are not filled in.
    if (e != nullptr) {
        p.padded(16, 8, e->drive.vendor);
        p.padded(24, 16, e->drive.product);
        p.padded(40, 4, e->drive.revision);
        p.padded(48, 32, e->drive.serial);
    }
    p.u8(80, d.state);
    p.u8(81, d.offlineReason);
    p.u8(82, d.incompatibleReason);
    p.u32(84, d.statusFlags);
    p.u64(88, device);
    p.u64(96, host);
    p.u64(104, d.coercedMaxLba.value_or(host));
    p.u16(112, d.blockSize.value_or(e != nullptr ? e->drive.blockSize : 512));
    return p.bytes();
}

std::vector<uint8_t> physDiskPage1(const Hba& h, const RaidPhysDisk& d)
{
    std::vector<RaidPath> paths = d.paths;
    // Tests the flag and not whether the list is empty, so a disk described with no paths reports
    // none. The made-up path leads from the device's address to this HBA's own.
    if (!d.pathsGiven) {
        uint64_t address = 0;
        uint16_t slot = 0;
        endDeviceAndSlot(h, d.handle, &address, &slot);
        RaidPath p;
        p.devHandle = d.handle;
        p.wwid = address;
        p.ownerWwid = h.sasAddress;
        p.ownerIdentifier = static_cast<uint8_t>(slot);
        paths.push_back(p);
    }
    // The page grows with its paths: 36 bytes for one and 60 for two.
    Record p(12 + 24 * paths.size());
    p.u8(4, static_cast<uint8_t>(paths.size()));
    p.u8(5, d.number);
    for (size_t i = 0; i < paths.size(); ++i) {
        const size_t at = 12 + 24 * i;
        p.u16(at + 0, paths[i].devHandle);
        p.u64(at + 4, paths[i].wwid);
        p.u64(at + 12, paths[i].ownerWwid);
        p.u8(at + 20, paths[i].ownerIdentifier);
        p.u16(at + 22, paths[i].flags);
    }
    return p.bytes();
}

// The volume or disk a page address names: the exact one, or in the
// get-next form the one with the next higher key (none after the last).
template <typename T, typename Key>
const T* pick(const std::vector<T>& items, Key key, uint32_t address, uint32_t mask, uint32_t exactForm,
              bool* known)
{
    const uint32_t form = address & kFormMask;
    *known = true;
    const T* chosen = nullptr;
    // Every item is compared, so should two share a key the later one is returned.
    if (form == exactForm) {
        for (const T& t : items)
            if (key(t) == (address & mask))
                chosen = &t;
        return chosen;
    }
    // In the get-next form the bits between the form and the key must be zero. For a disk, whose
    // key has 8 bits, 0x00000100 is therefore not a walk from number 0.
    if (form != kFormNext || (address & ~(kFormMask | mask)) != 0) {
        *known = false;
        return nullptr;
    }
    const uint32_t after = address & mask;
    for (const T& t : items) {
        const uint32_t k = key(t);
        // Finds the smallest key above the last one, so the order of the vector does not matter.
        // With handles 99 and 98, a walk from 0xFFFF gives 98, then 99, then nothing. An item
        // whose key is all ones is passed over, since its key would start the walk again.
        if ((after == mask || k > after) && k != mask && (chosen == nullptr || k < key(*chosen)))
            chosen = &t;
    }
    return chosen;
}

} // namespace

bool raidPageFor(Simulator& sim, Hba& h, uint8_t type, uint8_t extType, uint8_t number, uint32_t address,
                 std::optional<ConfigPage>& page)
{
    // Cleared first, because returning true with an empty page is the answer for an absent page.
    // The early returns below depend on it.
    page.reset();
    if (!h.raid.described)
        return false;
    const bool config = type == kTypeExtended && extType == kExtRaidConfig;
    if (!config && type != kTypeVolume && type != kTypePhysDisk)
        return false;
    // Has to come before any page is built: it can lower an operation's remaining blocks or end
    // it, which changes volume and disk states that the pages show.
    advanceRaidOperations(sim, h);
    const RaidModel& r = h.raid;
    bool known = true;
    if (config) {
        if (number != 0)
            return true;
        const std::vector<uint8_t> nums = configNumbers(r);
        std::optional<uint8_t> chosen;
        const uint32_t form = address & kFormMask;
        // The active configuration is answered only if it is in the list, so it is absent while it
        // holds neither a volume nor a hot spare.
        if (form == kFormActiveOrHandle) {
            if (std::find(nums.begin(), nums.end(), r.activeConfigNum) != nums.end())
                chosen = r.activeConfigNum;
        } else if (form == kFormByNumber || form == kFormNext) {
            const uint32_t n = address & 0xFF;
            // The list is ascending and the first hit is kept, so get-next yields the nearest
            // higher number. With 1 and 7 listed, 0xFF gives 1, 1 gives 7 and 7 gives nothing.
            for (uint8_t c : nums)
                if (!chosen && (form == kFormByNumber ? c == n : (n == 0xFF || c > n)))
                    chosen = c;
        }
        if (chosen)
            page = makeModelPage(kTypeExtended, kExtRaidConfig, 0, address, 0x00, raidConfigPage(h, *chosen));
        return true;
    }
    if (type == kTypeVolume) {
        if (number > 1)
            return true;
        const RaidVolume* v = pick(r.volumes, [](const RaidVolume& x) { return uint32_t{x.handle}; }, address,
                                   0xFFFF, kFormByNumber, &known);
        if (v != nullptr)
            page = makeModelPage(kTypeVolume, 0, number, address, number == 0 ? 0x0A : 0x03,
                                 number == 0 ? volumePage0(*v) : volumePage1(*v));
        return true;
    }
    if (number > 1)
        return true;
    const RaidPhysDisk* d = nullptr;
    // Declared out here because d may point to it until the page is built. Inside the branch below
    // it would be gone by then.
    RaidPhysDisk unconfigured;
    if ((address & kFormMask) == kFormActiveOrHandle) {
        for (const RaidPhysDisk& p : r.physDisks)
            if (p.handle == (address & 0xFFFF))
                d = &p;
        // A disk outside the configuration: its page by handle, with no
        // number and state 0 (not configured), its sizes the drive's.
        if (d == nullptr)
            if (std::optional<EndDeviceRef> ref = findEndDevice(h, static_cast<uint16_t>(address & 0xFFFF)))
                if (isOsDisk(*ref)) {
                    // 0xFF lies outside the numbers a described disk may have, so this page cannot
                    // be taken for a configured disk's. Such a disk is reached by its handle
                    // alone; the walk and the form by number see only listed disks.
                    unconfigured.number = 0xFF;
                    unconfigured.handle = ref->handle;
                    unconfigured.state = 0;
                    d = &unconfigured;
                }
    } else {
        d = pick(r.physDisks, [](const RaidPhysDisk& x) { return uint32_t{x.number}; }, address, 0xFF, kFormByNumber,
                 &known);
    }
    if (d != nullptr)
        page = makeModelPage(kTypePhysDisk, 0, number, address, number == 0 ? 0x05 : 0x02,
                             number == 0 ? physDiskPage0(h, *d) : physDiskPage1(h, *d));
    return true;
}

void advanceRaidOperations(Simulator& sim, Hba& h)
{
    struct timespec ts {};
    sim.monotonic(&ts);
    const int64_t now = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    for (RaidVolume& v : h.raid.volumes) {
        if (!v.operation || v.operation->blocksPerSecond == 0)
            continue;
        RaidOperation& op = *v.operation;
        // The first look only records where the operation stands and changes nothing, so progress
        // counts from this moment and not from the clock's zero.
        if (!op.startNs) {
            op.startNs = now;
            op.startRemaining = op.remaining;
            op.startElapsed = op.elapsedSeconds;
            continue;
        }
        // Whole seconds since the start mark, and 0 should the clock be behind it. Working from
        // the mark on each call keeps frequent calls from losing their fractions of a second.
        const uint64_t seconds = static_cast<uint64_t>(std::max<int64_t>(0, now - *op.startNs) / 1000000000);
        const uint64_t done = seconds * op.blocksPerSecond;
        // Compared before subtracting, as the unsigned difference would wrap. From 1000 blocks at
        // 300 a second, 2.5 seconds leave 400, and after 4 seconds 1200 are done, so 0 are left.
        const uint64_t left = done >= *op.startRemaining ? 0 : *op.startRemaining - done;
        op.elapsedSeconds = op.startElapsed + static_cast<uint32_t>(seconds);
        if (left == op.remaining)
            continue;
        const uint64_t before = op.remaining;
        op.remaining = left;
        sim.markChanged();
        // Runs before raidOperationEnded because that call destroys the operation, which also
        // makes op unusable afterwards. It gets the old count since op.remaining already holds the
        // new one.
        raidOperationAdvanced(sim, h, v, before);
        if (left == 0)
            raidOperationEnded(sim, h, v);
    }
}

void raidOperationEnded(Simulator& sim, Hba& h, RaidVolume& v)
{
    // Saved before the reset, which discards it. With no operation the kind becomes 0xFF, so only
    // the reset and the change mark take effect.
    const uint8_t kind = v.operation ? v.operation->kind : 0xFF;
    v.operation.reset();
    if (kind == 3) {
        // A finished resynchronisation: the rebuilding members are
        // optimal, and the volume with them.
        bool allOptimal = true;
        for (uint8_t n : v.members)
            if (RaidPhysDisk* d = h.raid.diskByNumber(n)) {
                // Degraded and rebuilding members become optimal, and online ones count as good as
                // they are. With members in states 7 and 6 the volume becomes optimal; with 7 and
                // 2, an offline member, it keeps its state.
                if (d->state == 6 || d->state == 5)
                    d->state = 7;
                allOptimal = allOptimal && (d->state == 7 || d->state == 3);
            }
        if (allOptimal)
            v.state = 5;
    }
    sim.markChanged();
}

} // namespace quovarn::sim
