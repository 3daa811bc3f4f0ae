// The controller-independent rules that decide which drives may be
// combined: drive mix, compatibility, configurable drives, spares,
// copyback pairs, creation permissions and the span-list check.

#include <cstdlib>

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/DriveMixMatrix.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/RmData.h"
#include "model/SnapShotRaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "transport/request/DpParams.h"

namespace quovarn {

namespace {

// Drive states as reported by PhysicalDevice::getFwState. The rules below compare against them for
// equality only, so their numeric order carries no meaning here.
constexpr uint16_t kStateUnconfiguredGood = 0x00;
constexpr uint16_t kStateUnconfiguredBad = 0x01;
constexpr uint16_t kStateHotSpare = 0x02;
constexpr uint16_t kStateFailed = 0x11;
constexpr uint16_t kStateRebuild = 0x14;
constexpr uint16_t kStateOnline = 0x18;
constexpr uint8_t kInterfaceSata = 3;
// Compared with VirtualDisk::getState. It shares the number 3 with kInterfaceSata, but the two
// belong to different scales and must not be interchanged.
constexpr uint8_t kVdStateOptimal = 3;
// Recorded through setLastStatus when canCreateVdOnFreeSpace stops at a virtual drive limit,
// alongside its return value 26.
constexpr uint32_t kStatusFull = 0x0201001A;

// Ascending order by coerced size for ArrayList::sort. The list elements are themselves pointers,
// so each argument is the address of a PhysicalDevice pointer and needs one more dereference.
int compareCoercedSize(const void* a, const void* b)
{
    auto* pa = *static_cast<PhysicalDevice* const*>(a);
    auto* pb = *static_cast<PhysicalDevice* const*>(b);
    uint64_t sa = 0;
    uint64_t sb = 0;
    pa->getCoercedSize(&sa);
    pb->getCoercedSize(&sb);
    // The sizes are compared, not subtracted, because a 64-bit difference does not fit the int
    // result: a gap of 4294967296 would be cut to 0 and make two different drives look equal.
    return sa > sb ? 1 : (sa < sb ? -1 : 0);
}

// Frees both the elements and the list, and accepts null. It is meant for the free-space lists,
// which the caller of getFreeSpaceList has to release; the drive and virtual drive lists obtained
// from an array are not freed here and must not be passed to it.
template <typename T>
void deleteSegments(ArrayList<T*>* list)
{
    if (list == nullptr)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

} // namespace

// Maps interface and media type to the kind that indexes the mix matrix. The getters' statuses are
// not looked at; instead 255 is preset as a marker, and if either value is still 255 afterwards
// the kind is unknown, -1 is returned and *kind stays unwritten.
int SnapShotRaidManager::getKind(PhysicalDevice* pd, uint8_t* kind)
{
    uint8_t interfaceCode = 255;
    uint8_t media = 255;
    pd->getDeviceInterface(&interfaceCode);
    pd->getPhyDeviceType(&media);
    if (interfaceCode == 255 || media == 255)
        return -1;
    *kind = DriveMixMatrix::kindOf(interfaceCode, media);
    return 0;
}

// A missing drive pointer or an undeterminable kind counts as a forbidden mix, so callers get a
// refusal and not an error code.
bool SnapShotRaidManager::isPdMixAllowed(PhysicalDevice* a, PhysicalDevice* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    uint8_t kindA = 0;
    uint8_t kindB = 0;
    if (getKind(a, &kindA) != 0 || getKind(b, &kindB) != 0)
        return false;
    // A matrix set on this manager takes precedence; the shared instance is only the fallback.
    DriveMixMatrix* matrix = mixMatrix_ != nullptr ? mixMatrix_ : DriveMixMatrix::getInstance();
    return matrix->isMixAllowed(kindA, kindB) != 0;
}

// Tests one candidate against each present drive in the list, by block size and then by kind. The
// list members are not compared with each other. A null or empty list imposes no restriction, so
// the result is true. A 4096-byte candidate against a list holding a present 512-byte drive is
// refused.
bool SnapShotRaidManager::isPdCompatible(PhysicalDevice* pd, ArrayList<PhysicalDevice*>* list)
{
    if (pd == nullptr)
        return false;
    if (list == nullptr)
        return true;
    uint16_t blockSize = 0;
    pd->getBlockSize(&blockSize);
    uint16_t otherBlockSize = 0;
    for (uint16_t i = 0; i < list->getCount(); ++i) {
        PhysicalDevice* other = list->get(i);
        if (other == nullptr)
            continue;
        // Preset to true so that a drive is compared only when isPdMissing has positively reported
        // it present. Missing drives must be skipped because they should not veto a candidate.
        bool missing = true;
        other->isPdMissing(&missing);
        if (missing)
            continue;
        other->getBlockSize(&otherBlockSize);
        if (otherBlockSize != blockSize)
            return false;
        if (!isPdMixAllowed(pd, other))
            return false;
    }
    return true;
}

// Builds a new list of the configurable drives, smallest first, which the caller must delete; its
// entries are the same drive pointers as in the unconfigured list. If nothing qualifies the result
// is 12, and on any nonzero return *out is left as it was.
int SnapShotRaidManager::getConfigurablePdList(ArrayList<PhysicalDevice*>** out, bool sataOnly)
{
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    int status = getUncfgPdList(&uncfg);
    if (status != 0)
        return status;
    if (uncfg == nullptr)
        return -1;
    auto* list = new ArrayList<PhysicalDevice*>(4);
    for (uint16_t i = 0; i < uncfg->getCount(); ++i) {
        PhysicalDevice* pd = uncfg->get(i);
        // A null entry abandons the whole request, unlike an unreadable drive below, which is
        // merely left out. The partly filled list has to be freed before leaving.
        if (pd == nullptr) {
            delete list;
            return -1;
        }
        uint8_t configurable = 0;
        if (pd->isConfigurable(&configurable) != 0 || configurable == 0)
            continue;
        if (sataOnly) {
            uint8_t interfaceCode = 0;
            if (pd->getDeviceInterface(&interfaceCode) != 0 || interfaceCode != kInterfaceSata)
                continue;
        }
        list->add(pd);
    }
    if (list->getCount() == 0) {
        delete list;
        return 12;
    }
    // Sorting happens after filtering, so the first entry is the smallest drive that can really be
    // used.
    list->sort(&compareCoercedSize);
    *out = list;
    return 0;
}

// Separates "cannot tell" from "no": a nonzero status means the question could not be answered and
// *usable was not written, while 0 means *usable holds the answer. The drive must be configurable,
// compatible with the array's present drives and large enough, and the array must be redundant,
// since a spare has nothing to rebuild from otherwise.
int SnapShotRaidManager::isPdUsableAsSpare(PhysicalDevice* pd, Array* array, bool* usable)
{
    if (pd == nullptr || array == nullptr)
        return -1;
    bool redundant = false;
    int status = array->isRedundant(&redundant);
    if (status != 0)
        return status;
    if (!redundant) {
        *usable = false;
        return 0;
    }
    uint8_t configurable = 0;
    status = pd->isConfigurable(&configurable);
    if (status != 0)
        return status;
    if (configurable == 0) {
        *usable = false;
        return 0;
    }
    ArrayList<PhysicalDevice*>* pds = nullptr;
    status = array->getPdList(&pds);
    if (status != 0)
        return status;
    if (!isPdCompatible(pd, pds)) {
        *usable = false;
        return 0;
    }
    // Equal size is sufficient: for an array size of 1000 a drive of 1000 is accepted and one of
    // 999 is refused.
    uint64_t pdSize = 0;
    uint64_t arraySize = 0;
    // The assignments inside the condition keep the status of whichever getter failed first; the
    // second is not called if the first fails.
    if ((status = pd->getCoercedSize(&pdSize)) != 0 || (status = array->getSize(&arraySize)) != 0)
        return status;
    *usable = pdSize >= arraySize;
    return 0;
}

// Applies the redundancy, compatibility and size rules of isPdUsableAsSpare to the drive behind an
// existing spare. There is no configurable test, because this drive is already assigned as a
// spare. A spare without a drive is an error, not an unusable spare.
int SnapShotRaidManager::isSpareUsable(Spare* spare, Array* array, bool* usable)
{
    if (spare == nullptr || array == nullptr)
        return -1;
    bool redundant = false;
    int status = array->isRedundant(&redundant);
    if (status != 0)
        return status;
    if (!redundant) {
        *usable = false;
        return 0;
    }
    PhysicalDevice* pd = nullptr;
    if (spare->getPd(&pd) != 0 || pd == nullptr)
        return -1;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    status = array->getPdList(&pds);
    if (status != 0)
        return status;
    if (!isPdCompatible(pd, pds)) {
        *usable = false;
        return 0;
    }
    uint64_t pdSize = 0;
    uint64_t arraySize = 0;
    if ((status = pd->getCoercedSize(&pdSize)) != 0 || (status = array->getSize(&arraySize)) != 0)
        return status;
    *usable = pdSize >= arraySize;
    return 0;
}

// The return value is 0 on each path, so the answer is found only in *valid, which starts as false
// and is raised only by a matching state pair. The pair is ordered: b is checked for compatibility
// against the array that a belongs to, so swapping the arguments can change the result.
int SnapShotRaidManager::isCopyBackPairValid(PhysicalDevice* a, PhysicalDevice* b, bool* valid)
{
    *valid = false;
    if (a == nullptr || b == nullptr)
        return 0;
    Array* array = nullptr;
    a->getArray(&array);
    if (array == nullptr)
        return 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (array->getPdList(&pds) != 0 || pds == nullptr)
        return 0;
    if (!isPdCompatible(b, pds))
        return 0;
    uint16_t stateA = 0;
    uint16_t stateB = 0;
    uint64_t sizeA = 0;
    uint64_t sizeB = 0;
    a->getFwState(&stateA);
    b->getFwState(&stateB);
    b->getCoercedSize(&sizeB);
    a->getCoercedSize(&sizeA);
    if (stateA == kStateOnline) {
        if (stateB == kStateUnconfiguredGood) {
            *valid = true;
        } else if (stateB == kStateHotSpare) {
            // Matches by pointer, so the spare must refer to the very same PhysicalDevice object
            // as b. A null list simply contains no match.
            auto isSpareDrive = [b](ArrayList<Spare*>* spares) {
                if (spares == nullptr)
                    return false;
                for (uint16_t i = 0; i < spares->getCount(); ++i) {
                    PhysicalDevice* pd = nullptr;
                    if (spares->get(i) != nullptr && spares->get(i)->getPd(&pd) == 0 && pd == b)
                        return true;
                }
                return false;
            };
            // A hot spare qualifies if it is in the snapshot's spare list or in the list of the
            // array that a belongs to. Without a loaded snapshot only the array's list can match.
            ArrayList<Spare*>* globals = rmCfg_ != nullptr ? rmCfg_->getSpareList() : nullptr;
            ArrayList<Spare*>* dedicated = nullptr;
            array->getSpareList(&dedicated);
            *valid = isSpareDrive(globals) || isSpareDrive(dedicated);
        }
    } else if (stateA == kStateUnconfiguredGood || stateA == kStateHotSpare) {
        // With a idle and b online, a must be at least as large as b: sizes 4000 and 3000 pass,
        // 3000 and 4000 do not. Drive b must also report that a copyback may start; a failed query
        // counts as a refusal.
        if (sizeA >= sizeB) {
            bool allowed = false;
            if (stateB == kStateOnline && b->isCopyBackAllowedToStart(&allowed) == 0 && allowed)
                *valid = true;
        }
    }
    return 0;
}

// Runs the cheap refusals first: 26 when the virtual drive limit is reached, then 11 when no
// unconfigured drive is configurable, both with *canCreate set to false. Only then does the
// controller-specific RmData decide. A getter failure returns its status without writing
// *canCreate.
int SnapShotRaidManager::canCreateVdOnFreshPds(bool* canCreate, bool* notPiEligible)
{
    *notPiEligible = false;
    uint8_t vdCount = 0;
    int status = getVdCount(&vdCount);
    if (status != 0)
        return status;
    Adapter* adapter = nullptr;
    if ((status = getAdapter(&adapter)) != 0)
        return status;
    uint8_t maxVd = 0;
    if ((status = adapter->getMaxAllowedVd(&maxVd)) != 0)
        return status;
    if (vdCount == maxVd) {
        *canCreate = false;
        return 26;
    }
    ArrayList<PhysicalDevice*>* uncfg = nullptr;
    if ((status = getUncfgPdList(&uncfg)) != 0)
        return status;
    // The scan stops at the first configurable drive, so *notPiEligible reflects only the drives
    // visited up to and including that one. A null list leaves found false and ends in 11.
    bool found = false;
    for (uint16_t i = 0; uncfg != nullptr && i < uncfg->getCount() && !found; ++i) {
        PhysicalDevice* pd = uncfg->get(i);
        uint8_t configurable = 0;
        if ((status = pd->isConfigurable(&configurable)) != 0)
            return status;
        // An eligibility that cannot be read counts as eligible.
        uint16_t eligible = 1;
        pd->isPDPIEligibile(&eligible);
        if (eligible == 0)
            *notPiEligible = true;
        found = configurable != 0;
    }
    if (!found) {
        *canCreate = false;
        return 11;
    }
    return getRmData()->canCreateVdOnFreshPds(canCreate);
}

// Each array of the group must pass, because a new virtual drive spans all of them; one full array
// is enough to refuse. Callers must look at the status before *canCreate, since a rebuilding
// member (28) and getter failures return without writing it.
int SnapShotRaidManager::canCreateVdOnFreeSpace(DiskGroup* dg, bool* canCreate)
{
    if (dg == nullptr)
        return -1;
    uint8_t vdCount = 0;
    int status = getVdCount(&vdCount);
    if (status != 0)
        return status;
    Adapter* adapter = nullptr;
    if ((status = getAdapter(&adapter)) != 0)
        return status;
    uint8_t maxVd = 0;
    if ((status = adapter->getMaxAllowedVd(&maxVd)) != 0)
        return status;
    if (vdCount == maxVd) {
        *canCreate = false;
        setLastStatus(kStatusFull);
        return 26;
    }
    ArrayList<Array*>* arrays = nullptr;
    if ((status = dg->getArrayList(&arrays)) != 0)
        return status;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(i);
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (array->getPdList(&pds) == 0 && pds != nullptr) {
            for (uint16_t k = 0; k < pds->getCount(); ++k) {
                uint16_t state = 0;
                if (pds->get(k)->getFwState(&state) == 0 && state == kStateRebuild)
                    return 28;
            }
        }
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (array->getVdList(&vds) != 0 || vds == nullptr) {
            *canCreate = false;
            return 3;
        }
        uint8_t maxLd = 0;
        if ((status = array->getMaxLdPerArray(&maxLd)) != 0)
            return status;
        // This limit is per array and separate from the controller-wide count tested above. With a
        // maximum of 16, an array already holding 16 virtual drives is refused.
        if (vds->getCount() >= maxLd) {
            *canCreate = false;
            setLastStatus(kStatusFull);
            return 26;
        }
        ArrayList<ArraySpaceInfo*>* free = nullptr;
        if ((status = array->getFreeSpaceList(&free)) != 0)
            return status;
        // Emptiness must be noted before the list is released on the next line. Releasing it right
        // away also means none of the later returns has to clean up.
        bool empty = free == nullptr || free->getCount() == 0;
        deleteSegments(free);
        if (empty) {
            *canCreate = false;
            return 3;
        }
    }
    return getRmData()->canCreateVdOnFreeSpace(dg, canCreate);
}

// Checks that the spans cover the group's arrays exactly and that the arrays offer matching free
// space. It relies on validatePdLists having ruled out null or empty spans, because it takes the
// first drive of each without testing. The result is 0 or a PDLIST code.
int SnapShotRaidManager::checkDiskGroup(DiskGroup* dg, ArrayList<ArrayList<PhysicalDevice*>*>* spans)
{
    ArrayList<Array*>* arrays = nullptr;
    if (dg->getArrayList(&arrays) != 0 || arrays == nullptr)
        return PDLIST_DG_ARRAYS;
    if (arrays->getCount() != spans->getCount())
        return PDLIST_DG_SPAN_COUNT;
    // Every array of the group must be the array of one span's first drive.
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(i);
        if (array == nullptr)
            return PDLIST_DG_ARRAYS;
        // Spans may come in any order: arrays A and B match spans whose first drives lie in B and
        // A. An array that no span starts in is reported as a span count problem even though the
        // counts agree.
        bool matched = false;
        for (uint16_t s = 0; s < spans->getCount() && !matched; ++s) {
            Array* spanArray = nullptr;
            spans->get(s)->get(0)->getArray(&spanArray);
            if (spanArray == nullptr)
                return PDLIST_DG_ARRAYS;
            DiskGroup* spanDg = nullptr;
            if (spanArray->getDiskGroup(&spanDg) != 0 || spanDg == nullptr)
                return PDLIST_NO_DISK_GROUP;
            matched = spanArray == array && spanDg == dg;
        }
        if (!matched)
            return PDLIST_DG_SPAN_COUNT;
    }
    // Array 0 serves as the reference that the others are compared with. It exists because the
    // array count equals the span count, which is at least 1 here. This list stays allocated until
    // the end, so the loop records a result instead of returning.
    ArrayList<ArraySpaceInfo*>* first = nullptr;
    if (arrays->get(0)->getFreeSpaceList(&first) != 0 || first == nullptr)
        return PDLIST_DG_NO_FREE_SPACE;
    int result = 0;
    for (uint16_t i = 1; i < arrays->getCount() && result == 0; ++i) {
        ArrayList<ArraySpaceInfo*>* other = nullptr;
        if (arrays->get(i)->getFreeSpaceList(&other) != 0 || other == nullptr) {
            result = PDLIST_DG_NO_FREE_SPACE;
            break;
        }
        // Checked in this order so that missing space is reported ahead of differing space. Counts
        // of 2 and 3 regions already differ, with no need to compare the regions.
        if (first->getCount() == 0 || other->getCount() == 0)
            result = PDLIST_DG_NO_FREE_SPACE;
        else if (first->getCount() != other->getCount())
            result = PDLIST_DG_FREE_SPACE_DIFFERS;
        // Looks for an equal region anywhere in the other list, so the two lists need not be in
        // the same order.
        for (uint16_t k = 0; k < first->getCount() && result == 0; ++k) {
            bool same = false;
            for (uint16_t j = 0; j < other->getCount() && !same; ++j)
                same = first->get(k)->isEqual(other->get(j));
            if (!same)
                result = PDLIST_DG_FREE_SPACE_DIFFERS;
        }
        deleteSegments(other);
    }
    // With a single array the loop above never runs, so its empty free-space list has to be caught
    // here.
    if (arrays->getCount() == 1 && first->getCount() == 0)
        result = PDLIST_DG_NO_FREE_SPACE;
    deleteSegments(first);
    return result;
}

// Works in two passes. The first checks the shape of the lists and the state of each drive and
// requires them to be all new or all configured. The second runs only for configured drives and
// requires each span to match a whole array of one disk group. On PDLIST_OK *dg is null for new
// drives or the group to extend; on any other result it is not written.
int SnapShotRaidManager::validatePdLists(ArrayList<ArrayList<PhysicalDevice*>*>* spans, DiskGroup** dg,
                                         uint8_t unequalAllowed)
{
    if (spans == nullptr)
        return PDLIST_NULL_LIST;
    if (spans->getCount() == 0)
        return PDLIST_EMPTY;
    uint8_t firstConfigurable = 0;
    bool haveMode = false;
    uint16_t firstCount = 0;
    for (uint16_t s = 0; s < spans->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* span = spans->get(s);
        if (span == nullptr)
            return PDLIST_NULL_LIST;
        if (span->getCount() == 0)
            return PDLIST_EMPTY;
        // Only the value 1 lifts the equal-length rule. Otherwise spans of 3 and 4 drives are
        // rejected at the second span.
        if (s == 0)
            firstCount = span->getCount();
        else if (unequalAllowed != 1 && span->getCount() != firstCount)
            return PDLIST_UNEQUAL_SPANS;
        for (uint16_t i = 0; i < span->getCount(); ++i) {
            PhysicalDevice* pd = span->get(i);
            if (pd == nullptr)
                return PDLIST_NULL_LIST;
            bool epd = false;
            uint16_t state = 0;
            // An unreadable firmware state rejects the drive, whereas a failed isPdEpd query does
            // not; the state then decides.
            if ((pd->isPdEpd(&epd) == 0 && epd) || pd->getFwState(&state) != 0 || state == kStateUnconfiguredBad ||
                state == kStateFailed)
                return PDLIST_BAD_DRIVE;
            // A drive whose answer cannot be read counts as not configurable.
            uint8_t configurable = 0;
            if (pd->isConfigurable(&configurable) != 0)
                configurable = 0;
            // Reduced to 0 or 1 so that two drives giving different nonzero answers still count as
            // the same mode.
            configurable = configurable != 0 ? 1 : 0;
            if (!haveMode) {
                firstConfigurable = configurable;
                haveMode = true;
            } else if (configurable != firstConfigurable) {
                return PDLIST_MIXED_NEW_AND_CONFIGURED;
            }
        }
    }
    if (firstConfigurable != 0) {
        *dg = nullptr;
        return PDLIST_OK;
    }
    bool tolerant = false;
    Array* lastArray = nullptr;
    for (uint16_t s = 0; s < spans->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* span = spans->get(s);
        Array* array = nullptr;
        // The first drive stands for its whole span when finding the array; the comparison further
        // down confirms that the remaining drives belong to it.
        span->get(0)->getArray(&array);
        if (array == nullptr)
            return PDLIST_MIXED_NEW_AND_CONFIGURED;
        lastArray = array;
        ArrayList<PhysicalDevice*>* arrayPds = nullptr;
        if (array->getPdList(&arrayPds) != 0 || arrayPds == nullptr)
            return PDLIST_SPAN_MISMATCH;
        for (uint16_t k = 0; k < arrayPds->getCount(); ++k) {
            // A member whose device id is unreadable or 0xFFFF is treated as missing. The array's
            // first virtual drive then decides: if it is not optimal, the drive-by-drive
            // comparison is skipped, since the missing member could not be matched. An array
            // without virtual drives gives -1, which is a plain failure.
            uint16_t devId = 0xFFFF;
            if (arrayPds->get(k)->getDeviceId(&devId) == 0 && devId != 0xFFFF)
                continue;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (array->getVdList(&vds) != 0 || vds == nullptr || vds->getCount() == 0)
                return -1;
            uint8_t vdState = 0;
            vds->get(0)->getState(&vdState);
            if (vdState != kVdStateOptimal)
                tolerant = true;
        }
        if (tolerant)
            continue;
        if (arrayPds->getCount() != span->getCount())
            return PDLIST_SPAN_MISMATCH;
        // Drives are identified by enclosure id and slot, not by pointer, so separate objects for
        // the same position match. Enclosure 32 slot 4 equals only enclosure 32 slot 4; the same
        // slot in enclosure 33 is a mismatch.
        for (uint16_t k = 0; k < arrayPds->getCount(); ++k) {
            uint16_t enclA = 0;
            uint8_t slotA = 0;
            arrayPds->get(k)->getEnclDeviceId(&enclA);
            arrayPds->get(k)->getSlotNumber(&slotA);
            bool present = false;
            for (uint16_t j = 0; j < span->getCount() && !present; ++j) {
                uint16_t enclB = 0;
                uint8_t slotB = 0;
                span->get(j)->getEnclDeviceId(&enclB);
                span->get(j)->getSlotNumber(&slotB);
                present = enclA == enclB && slotA == slotB;
            }
            if (!present)
                return PDLIST_SPAN_MISMATCH;
        }
    }
    // Any span's array could supply the group, because checkDiskGroup then verifies that the
    // group's arrays and the spans correspond.
    DiskGroup* group = nullptr;
    if (lastArray->getDiskGroup(&group) != 0 || group == nullptr)
        return PDLIST_NO_DISK_GROUP;
    int result = checkDiskGroup(group, spans);
    if (result != 0)
        return result;
    *dg = group;
    return PDLIST_OK;
}

} // namespace quovarn
