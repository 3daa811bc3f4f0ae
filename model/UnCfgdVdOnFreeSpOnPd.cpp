// A virtual drive to be created in a free segment of every array of an
// existing drive group: the level its first virtual drive fixes, and the
// sizes the segment allows.

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"

namespace quovarn {

namespace {

// The first virtual drive on the array; null when there is none.
VirtualDisk* firstVdOf(Array* array, int* status)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    *status = array->getVdList(&vds);
    // A failed read keeps its own code, while an empty list or a null first entry becomes -1.
    // Callers rely on this: they return the status as it is whenever the pointer is null.
    if (*status != 0)
        return nullptr;
    *status = -1;
    if (vds == nullptr || vds->getCount() == 0 || vds->get(0) == nullptr)
        return nullptr;
    *status = 0;
    return vds->get(0);
}

} // namespace

// Takes over the encryption type of the group's first virtual drive. When that cannot be read,
// construction still succeeds and the type set by the base class stays.
UnCfgdVdOnFreeSpOnPd::UnCfgdVdOnFreeSpOnPd(::Controller* controller, uint8_t stripe, uint8_t ioPolicy,
                                           uint8_t writePolicy, uint8_t readPolicy, uint8_t writeCacheBadBbu,
                                           DiskGroup* dg, uint8_t nonShared)
    : UnConfiguredVd(controller, stripe, ioPolicy, writePolicy, readPolicy, writeCacheBadBbu, nonShared), dg_(dg)
{
    uint8_t type = 0;
    if (getArrayEncryptionType(&type) == 0)
        setEncryptionType(type);
}

// Starts from the controller's default policies and returns null when they cannot be read. The
// caller receives a new object; the group is kept as a plain pointer and must outlive it.
UnCfgdVdOnFreeSpOnPd* UnCfgdVdOnFreeSpOnPd::create(::Controller* controller, DiskGroup* dg)
{
    Defaults d;
    if (controller == nullptr || dg == nullptr || !readDefaults(controller, &d))
        return nullptr;
    return new UnCfgdVdOnFreeSpOnPd(controller, d.stripe, d.cache, d.write, d.read, d.badBbu, dg, 0);
}

// Returns the group's first array if it admits a virtual drive on free space, and also hands out
// the whole list. A null result always comes with a nonzero status.
Array* UnCfgdVdOnFreeSpOnPd::firstArray(ArrayList<Array*>** arrays, int* status) const
{
    *arrays = nullptr;
    *status = dg_ != nullptr ? dg_->getArrayList(arrays) : -1;
    if (*status != 0)
        return nullptr;
    *status = -1;
    if (*arrays == nullptr || (*arrays)->getCount() == 0 || (*arrays)->get(0) == nullptr ||
        !(*arrays)->get(0)->allowsVdOnFreeSpace())
        return nullptr;
    *status = 0;
    return (*arrays)->get(0);
}

// Gives 0 when no drive reports a block size. The break leaves just the inner loop, so the last
// array with a readable drive decides.
uint16_t UnCfgdVdOnFreeSpOnPd::blockSizeOf(ArrayList<Array*>* arrays)
{
    uint16_t block = 0;
    for (uint16_t i = 0; arrays != nullptr && i < arrays->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (arrays->get(i) == nullptr || arrays->get(i)->getPdList(&pds) != 0 || pds == nullptr)
            continue;
        for (uint16_t k = 0; k < pds->getCount(); ++k) {
            uint16_t b = 0;
            if (pds->get(k) != nullptr && pds->get(k)->getBlockSize(&b) == 0) {
                block = b;
                break;
            }
        }
    }
    return block;
}

int UnCfgdVdOnFreeSpOnPd::getArrayEncryptionType(uint8_t* type)
{
    ArrayList<Array*>* arrays = nullptr;
    int status = 0;
    Array* array = firstArray(&arrays, &status);
    if (array == nullptr)
        return status;
    VirtualDisk* vd = firstVdOf(array, &status);
    if (vd == nullptr)
        return status;
    return vd->getEncryptionType(type);
}

// Offers a single level, since a new virtual drive must follow the one already on the group. It
// also stores that level in this object, which getMaxVdSize and computeVdSize need: they fail
// while the level is unset. The caller receives a new list.
int UnCfgdVdOnFreeSpOnPd::getPossibleRaidLevels(ArrayList<uint8_t>** levels, uint8_t ssdOnly)
{
    (void)ssdOnly;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    if (levels == nullptr || managerAndAdapter(&rm, &adapter) != 0)
        return -1;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    ArrayList<Array*>* arrays = nullptr;
    int status = 0;
    Array* array = firstArray(&arrays, &status);
    if (array == nullptr)
        return status;
    VirtualDisk* vd = firstVdOf(array, &status);
    if (vd == nullptr)
        return status;
    uint8_t prl = 0, depth = 0;
    if ((status = vd->getPrl(&prl)) != 0 || (status = vd->getSpanDepth(&depth)) != 0)
        return status;
    // The span depth picks between the plain and the spanned form: primary level 5 with depth 1
    // gives kRaid5, with depth 3 kRaid50.
    const bool one = depth == 1;
    uint8_t level;
    switch (prl) {
    case 0: level = one ? kRaid0 : kRaid00; break;
    // With enhanced RAID 1E support a mirror stays kRaid1 at any depth; without it, depth 2 gives
    // kRaid10.
    case 1: level = one || e ? kRaid1 : kRaid10; break;
    case 5: level = one ? kRaid5 : kRaid50; break;
    case 6: level = one ? kRaid6 : kRaid60; break;
    default: return -1;
    }
    setRaidLevel(level);
    auto* list = new ArrayList<uint8_t>(4);
    list->add(level);
    *levels = list;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getFreeSpaceList(ArrayList<ArraySpaceInfo*>** list)
{
    if (list == nullptr)
        return -1;
    ArrayList<Array*>* arrays = nullptr;
    int status = dg_ != nullptr ? dg_->getArrayList(&arrays) : -1;
    if (status != 0)
        return status;
    Array* array = arrays != nullptr && arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    // The cast also yields null for a null array, so an empty group and an array of another type
    // both end here.
    if (dynamic_cast<ArrayHmg*>(array) == nullptr)
        return -1;
    if ((status = array->getFreeSpaceList(list)) != 0)
        return status;
    // The sizes themselves are not used here; the loop makes the call fail when the usable size of
    // any segment cannot be determined.
    for (uint16_t i = 0; *list != nullptr && i < (*list)->getCount(); ++i) {
        uint64_t usable = 0;
        if ((status = array->getUsableSize((*list)->get(i), &usable)) != 0)
            return status;
    }
    return 0;
}

// Needs setFreeSpace and a RAID level first. The segment counts as the space on each drive of each
// array, and every array adds its net share. With a masked segment of 1000 blocks and two arrays
// of 4 drives, kRaid50 gives 2 * 3 * 1000 = 6000 and kRaid10 gives 2 * 4 * 1000 / 2 = 4000.
int UnCfgdVdOnFreeSpOnPd::getMaxVdSize(uint64_t* size)
{
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (size == nullptr || freeSpace_ == nullptr || dg_ == nullptr || level == kRaidUnset)
        return -1;
    ArrayList<Array*>* arrays = nullptr;
    int status = dg_->getArrayList(&arrays);
    if (status != 0)
        return status;
    if (arrays == nullptr)
        return -1;
    uint64_t mask = 0;
    getPdBlkSzMask(&mask, blockSizeOf(arrays));
    // Masking can only clear bits, so the result never exceeds the real segment.
    const uint64_t seg = freeSpace_->getNumBlocks() & mask;
    uint64_t sum = 0;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        if (arrays->get(i) == nullptr)
            return -1;
        ArrayList<PhysicalDevice*>* pds = nullptr;
        status = arrays->get(i)->getPdList(&pds);
        if (status != 0 || pds == nullptr)
            return status != 0 ? status : -1;
        const uint64_t n = pds->getCount();
        switch (level) {
        case kRaid0:
        case kRaid00: sum += n * seg; break;
        case kRaid1:
        case kRaid10: sum += n * seg / 2; break;
        case kRaid5:
        // The counts are unsigned; without the guard an array with no drives would wrap to a huge
        // size.
        case kRaid50: sum += (n >= 1 ? n - 1 : 0) * seg; break;
        case kRaid6:
        case kRaid60: sum += (n >= 2 ? n - 2 : 0) * seg; break;
        default: return -1;
        }
    }
    *size = sum;
    return 0;
}

int UnCfgdVdOnFreeSpOnPd::getConfigurableSize(uint64_t* size) { return configurableSizeOf(*this, size); }

// Turns a requested size into the one the arrays can really hold, by rounding each drive's part
// with the block mask. For kRaid10 on two arrays of 4 drives without enhanced RAID 1E, a request
// of 1000 gives 500 per array and 250 per drive; if the mask keeps multiples of 8, that becomes
// 248, and the sum is 2 * 4 * 248 / 2 = 992.
int UnCfgdVdOnFreeSpOnPd::computeVdSize(uint64_t* size, uint64_t requested)
{
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    if (size == nullptr || level == kRaidUnset)
        return -1;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    ArrayList<Array*>* arrays = nullptr;
    status = dg_ != nullptr ? dg_->getArrayList(&arrays) : -1;
    if (status != 0)
        return status;
    if (arrays == nullptr || arrays->getCount() == 0 || arrays->get(0) == nullptr)
        return -1;
    // The virtual drive is not used further; the call just insists that the group already has one.
    if (firstVdOf(arrays->get(0), &status) == nullptr)
        return -1;
    uint64_t mask = 0;
    getPdBlkSzMask(&mask, blockSizeOf(arrays));
    const uint64_t a = arrays->getCount();
    const uint64_t p = requested / a;
    uint64_t t = 0;
    if (e && isMirror(level)) {
        for (uint16_t i = 0; i < arrays->getCount(); ++i) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (arrays->get(i) != nullptr && arrays->get(i)->getPdList(&pds) == 0 && pds != nullptr)
                t += pds->getCount();
        }
    }
    uint64_t sum = 0;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (arrays->get(i) == nullptr)
            return -1;
        if ((status = arrays->get(i)->getPdList(&pds)) != 0 || pds == nullptr)
            return status != 0 ? status : -1;
        const uint64_t n = pds->getCount();
        if (isMirror(level)) {
            // With enhanced RAID 1E a mirror spreads evenly over all drives of the group, except
            // for a lone array of at most two. For arrays of 2 and 4 drives and a request of 600,
            // each drive gets 2 * 600 / 6 = 200, and the arrays add 200 and 400. Otherwise each
            // array gets 300, so the drives hold 300 and 150.
            const bool shared = e && !(a <= 1 && t <= 2);
            // Whichever count is the divisor below must not be zero.
            if ((shared && t == 0) || (!shared && n == 0))
                return -1;
            const uint64_t w = shared ? (2 * requested / t) & mask : (2 * p / n) & mask;
            sum += n * w / 2;
            continue;
        }
        uint64_t share = 0;
        if (stripedShare(level, n, p, mask, &share) != 0)
            return -1;
        sum += share;
    }
    *size = sum;
    return 0;
}

// The flag becomes true only together with status 0; a size that breaks a rule gives a nonzero
// status, not just a false flag.
int UnCfgdVdOnFreeSpOnPd::isSizeValid(bool* valid)
{
    if (valid == nullptr)
        return -1;
    *valid = false;
    RaidManager* rm = nullptr;
    Adapter* adapter = nullptr;
    int status = managerAndAdapter(&rm, &adapter);
    if (status != 0)
        return status;
    uint64_t maximum = 0;
    if ((status = getMaxVdSize(&maximum)) != 0)
        return status;
    uint64_t requested = 0;
    getSize(&requested);
    // The exemption needs both the controller type and the flag, and it lifts just the zero and
    // maximum checks. The rounding and slicing checks below still apply.
    const bool skip = adapter->isCtrlFenwaCorvane() != 0 && skipSizeCheck_ != 0;
    if (!skip && (requested > maximum || requested == 0))
        return -1;
    uint64_t configurable = 0;
    if ((status = getConfigurableSize(&configurable)) != 0)
        return status;
    // The size must already be rounded, so a caller should first set what getConfigurableSize
    // returns.
    if (configurable != requested)
        return -1;
    uint8_t level = kRaidUnset;
    getRaidLevel(&level);
    bool slicing = false;
    adapter->isSlicingSupportedWithSpanning(&slicing);
    // This virtual drive shares its arrays with others, which on a multi-span level needs slicing
    // support.
    if (adapter->isMultiSpanRaidLevel(level) == 1 && !slicing)
        return -1;
    *valid = true;
    return 0;
}

// Returns a status and not a truth value: 0 means there is a virtual drive, -1 means there is none
// or it cannot be read.
int UnCfgdVdOnFreeSpOnPd::hasVd()
{
    ArrayList<Array*>* arrays = nullptr;
    int status = 0;
    Array* array = firstArray(&arrays, &status);
    if (array == nullptr)
        return -1;
    return firstVdOf(array, &status) != nullptr ? 0 : -1;
}

// Succeeds with a null segment when none was chosen yet.
int UnCfgdVdOnFreeSpOnPd::getFreeSpace(ArraySpaceInfo** segment) const
{
    if (segment == nullptr)
        return -1;
    *segment = freeSpace_;
    return 0;
}

// Keeps the pointer without copying, so the segment must live as long as it is used here. Null is
// refused and leaves the earlier choice in place.
int UnCfgdVdOnFreeSpOnPd::setFreeSpace(ArraySpaceInfo* segment)
{
    if (segment == nullptr)
        return -1;
    freeSpace_ = segment;
    return 0;
}

} // namespace quovarn
