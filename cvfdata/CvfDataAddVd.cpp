// Virtual drives the configuration cache builds by itself: one LD on one
// array from drives named by enclosure and slot (addVd), or a spanned LD
// from drive elements and a template VD (CreateSvd); each written as one
// configuration record. Also the cache's own target-id choice.

#include <algorithm>
#include <cstring>

#include "cvfdata/CfgView.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/TargetIdList.h"
#include "model/VdAddRequest.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrLists.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/Adapter.h"
#include "model/EnclSlotId.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpPdInfo = 0x02020000;
constexpr uint32_t kOpTargetIds = 0x03010100;
constexpr uint32_t kOpCfgRead = 0x04010000;
constexpr uint32_t kOpCfgWrite = 0x04020000;
constexpr uint8_t kListPinned = 1;
constexpr uint16_t kFwStateOnline = 0x18;
constexpr uint8_t kPrlRaid1Many = 0x11;
// Byte offsets into the controller-information record. Bit 0x40 of the first decides whether
// isTargetIdPinned asks for the pinned list at all; bit 0x10 of the second lets mirrored spans
// share the requested size over all their drives.
constexpr size_t kSnapshotByte = 1507, kRaid1EByte = 1958;

// Chooses between the two array-record layouts. When the adapter cannot be reached the answer is
// true, so the extended layout is the fallback. Reading and building a record must use the same
// answer, since it fixes the array stride and with it where the LD records begin.
bool extendedArrays(::Controller* controller)
{
    RaidManager* rm = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return true;
    return adapter->isSupportKrArrayExt() != 0;
}

// A fresh controller-information record; the status of the read.
int readCtrlInfo(::Controller* controller, uint8_t* info)
{
    // Zeroed before the read because isTargetIdPinned tests a byte of the buffer without looking
    // at the returned status.
    std::memset(info, 0, kCtrlInfoSize);
    return sendDcmd(controller, kOpCtrlInfo, Mailbox(), info, 0);
}

// The probe's header when its record sizes are those of the layout the
// record is written in; -1 otherwise.
int probeConfig(::Controller* controller, bool extended, KrConfigHeader* header)
{
    auto* probe = new uint8_t[kConfigProbeSize]();
    Mailbox mbox;
    mbox.b[0] = extended ? 2 : 0;
    int status = sendDcmd(controller, kOpCfgRead, mbox, probe, 0);
    std::memcpy(header, probe, sizeof *header);
    delete[] probe;
    // newRecord spaces the arrays by the size the firmware reports, while setArrayHeader and
    // setDrive write through the fixed structures. If the two disagreed, drives would land at
    // wrong offsets, so a mismatch ends the operation before a record is built.
    if (status == 0 && (header->arrayRecordSize != (extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy) ||
                        header->ldRecordSize != kLdRecordSize))
        status = -1;
    return status;
}

// Writes only the fixed head of an array record; the drive entries follow through setDrive. The
// legacy head keeps the drive count in one byte, which the callers' limit of kMaxDrivesPerArray
// fits.
void setArrayHeader(uint8_t* rec, bool extended, uint64_t size, uint16_t drives, uint16_t ref)
{
    if (extended) {
        auto* a = reinterpret_cast<KrArrayRecordExt*>(rec);
        a->size = size;
        a->numDrives = drives;
        a->arrayRef = ref;
    } else {
        auto* a = reinterpret_cast<KrArrayRecord*>(rec);
        a->size = size;
        a->numDrives = static_cast<uint8_t>(drives);
        a->arrayRef = ref;
    }
}

void setDrive(uint8_t* rec, bool extended, uint16_t k, uint16_t id, uint16_t seq, uint16_t state)
{
    // The two layouts differ in where the entries start and in their stride, but entry k is
    // written through KrArrayDrive in both. This needs the id, sequence number and state to lie at
    // the same offsets in KrArrayDriveExt.
    auto* e = reinterpret_cast<KrArrayDrive*>(rec + (extended ? offsetof(KrArrayRecordExt, pd) + k * sizeof(KrArrayDriveExt)
                                                              : offsetof(KrArrayRecord, pd) + k * sizeof(KrArrayDrive)));
    e->deviceId = id;
    e->seqNum = seq;
    e->fwState = state;
}

// LD byte 25 bits 2, 3 and 5 and byte 24 from the request.
void setRequestFlags(KrLdRecord* ld, const VdAddRequest* r)
{
    ld->noBgi = r->noBgi;
    if ((r->nonShared & 1) != 0)
        ld->flags |= 0x04;
    // Emulation 1 and 2 exclude each other, and any other value sets neither bit. The flags are
    // only ORed in, so the byte must start at zero, which newRecord guarantees.
    if (r->emulation == 1)
        ld->flags |= 0x08;
    else if (r->emulation == 2)
        ld->flags |= 0x20;
}

// Lays out header, arrays and exactly one LD, without spares. The buffer is zeroed, so every field
// the fill methods leave alone is sent as 0. The caller owns it; here it goes into
// cfgUnderConstruction_ and is freed by releaseCfgUnderConstruction.
uint8_t* newRecord(uint16_t arrays, uint16_t arraySize)
{
    const uint32_t size = sizeof(KrConfigHeader) + uint32_t(arrays) * arraySize + kLdRecordSize;
    auto* rec = new uint8_t[size]();
    auto* h = reinterpret_cast<KrConfigHeader*>(rec);
    h->size = size;
    h->arrayCount = arrays;
    h->arrayRecordSize = arraySize;
    h->ldCount = 1;
    h->ldRecordSize = kLdRecordSize;
    h->spareCount = 0;
    h->spareRecordSize = kSpareRecordSize;
    return rec;
}

} // namespace

// Builds a mask that rounds a block count down to a multiple of 2^stripe. With stripe 7 the low
// seven bits are cleared, so 1000 becomes 896 (7 * 128). The & 63 keeps the shift below the 64-bit
// width, where C++ would leave it undefined.
int CvfData::getPdBlkSzMask(uint8_t stripe, uint64_t* mask)
{
    *mask = ~uint64_t(0) << (stripe & 63);
    return 0;
}

// Packs the request's policies into one cache-policy byte. The added values share no bits, so the
// sum equals an OR: writePolicy 0, readPolicy 1 and ioPolicy 0 give 0x01 + 0x0C + 0x60 = 0x6D.
// Policy values not tested here add nothing.
int CvfData::fillPolicies(VdAddRequest* r, uint8_t* cachePolicy, uint8_t* stripe)
{
    uint8_t b = 0;
    if (r->writePolicy == 0)
        b += 0x01;
    if (r->readPolicy == 0)
        b += 0x04;
    else if (r->readPolicy == 1)
        b += 0x0C;
    if (r->ioPolicy == 0)
        b += 0x60;
    if (r->writeCacheBadBbu == 1)
        b += 0x10;
    *cachePolicy = b;
    *stripe = r->stripe;
    return 0;
}

// Searches the cached drive list only and sends no command, so the list must have been read
// before. The result is an int so that -1 can stand for "no list" or "not found" beside the whole
// 16-bit id range.
int CvfData::getDeviceIdFromEnclSlotId(uint16_t enclDeviceId, uint8_t slot)
{
    if (pdList_ == nullptr || pdListSize_ < sizeof(KrPdListHeader))
        return -1;
    const uint32_t count = le32(pdList_ + offsetof(KrPdListHeader, count));
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = sizeof(KrPdListHeader) + size_t(i) * sizeof(KrPdListEntry);
        // The count comes from the firmware's data, so each entry is checked against the bytes
        // really read; the search ends at the first one that would reach past them.
        if (at + sizeof(KrPdListEntry) > pdListSize_)
            break;
        const auto* e = reinterpret_cast<const KrPdListEntry*>(pdList_ + at);
        // Device type 0 is the SCSI code for a direct-access block device, so an entry of another
        // type at the same enclosure and slot is passed over.
        if (e->enclDeviceId == enclDeviceId && e->slotNumber == slot && e->scsiDevType == 0)
            return e->deviceId;
    }
    return -1;
}

// Besides answering, a hit stores the position of the holding array in existingArrayIndex_, which
// addVd and fillWrConfigStruct then use. On false the field keeps its former value, so it means
// something only together with driveInArray_. False also covers a drive missing from the list and
// an absent configuration record.
bool CvfData::isDeviceAlreadyConfigured(uint16_t enclDeviceId, uint8_t slot)
{
    const int id = getDeviceIdFromEnclSlotId(enclDeviceId, slot);
    if (id < 0 || cfgData_ == nullptr)
        return false;
    const CfgView view{cfgData_, extendedArrays(controller_)};
    for (uint16_t i = 0; i < view.arrays(); ++i)
        for (uint16_t k = 0; k < view.driveCount(view.array(i)) && k < kMaxDrivesPerArray; ++k)
            if (le16(view.drive(view.array(i), k)) == id) {
                existingArrayIndex_ = i;
                return true;
            }
    return false;
}

// Looks at the cached configuration record alone; without one, every id counts as unused. Ids held
// by the peer controller or pinned are covered by separate checks in getAvailableTargetId.
bool CvfData::isTargetIdAlreadyUsed(uint8_t targetId)
{
    if (cfgData_ == nullptr)
        return false;
    const CfgView view{cfgData_, extendedArrays(controller_)};
    for (uint16_t i = 0; i < view.lds(); ++i)
        if (view.ld(i)[offsetof(KrLdRecord, targetId)] == targetId)
            return true;
    return false;
}

// Read anew on every call and not kept by the cache. On success the caller frees the list with
// delete[], as isTargetIdPinned does.
int CvfData::getPinnedTargetIdsList(uint8_t** list)
{
    modelDebug(3, "Entering CvfData::getPinnedTargetIdsList");
    int status = readTargetIdList(controller_, kOpTargetIds, kListPinned, list);
    modelDebug(3, "Exiting CvfData::getPinnedTargetIdsList");
    return status;
}

bool CvfData::isTargetIdPinned(uint8_t targetId)
{
    auto* info = new uint8_t[kCtrlInfoSize];
    readCtrlInfo(controller_, info);
    const bool snapshots = (info[kSnapshotByte] & 0x40) != 0;
    delete[] info;
    // Without this bit no list is requested and no id counts as pinned.
    if (!snapshots)
        return false;
    // A list that cannot be read makes the id count as pinned. getAvailableTargetId then refuses
    // it rather than handing out an id that may be taken, and ends with -1 if this happens for
    // each candidate.
    uint8_t* list = nullptr;
    if (getPinnedTargetIdsList(&list) != 0 || list == nullptr)
        return true;
    // readTargetIdList has checked the count against the bytes read.
    bool pinned = false;
    const uint32_t count = le32(list + kTargetIdListCount);
    for (uint32_t i = 0; i < count && !pinned; ++i)
        pinned = list[kTargetIdListIds + i] == targetId;
    delete[] list;
    return pinned;
}

// Finds the lowest id below the controller's maxLds that is free in all three checks: with 0 and 1
// in the configuration and 2 pinned, the result is 3. When none is free it returns -1 and leaves
// *targetId untouched.
int CvfData::getAvailableTargetId(uint8_t* targetId)
{
    modelDebug(3, "Entering CvfData::getAvailableTargetId");
    auto* info = new uint8_t[kCtrlInfoSize];
    int status = readCtrlInfo(controller_, info);
    const uint8_t limit = info[offsetof(KrCtrlInfo, maxLds)];
    delete[] info;
    if (status != 0)
        return status;
    for (unsigned t = 0; t < limit; ++t) {
        const auto id = static_cast<uint8_t>(t);
        // The order matters for cost: the first two checks work on cached data once it is there,
        // while the pinned check sends commands to the controller for every id that gets that far.
        if (isTargetIdAlreadyUsed(id) || isTargetIdAlreadyUsedOnAnotherNode(id) || isTargetIdPinned(id))
            continue;
        *targetId = id;
        modelDebug(3, "Exiting CvfData::getAvailableTargetId");
        return 0;
    }
    return -1;
}

int CvfData::readDriveInfo(uint16_t deviceId, uint8_t* info)
{
    std::memset(info, 0, sizeof(KrPdInfo));
    Mailbox mbox;
    mbox.u16(0, deviceId);
    return sendDcmd(controller_, kOpPdInfo, mbox, info, 0);
}

void CvfData::releaseCfgUnderConstruction()
{
    delete[] cfgUnderConstruction_;
    cfgUnderConstruction_ = nullptr;
}

int CvfData::writeCfgUnderConstruction()
{
    Mailbox mbox;
    // The transfer length is taken from the record's own first four bytes, the total size
    // newRecord stored there. The record is released whatever the status, so a retry has to build
    // it again.
    int status = sendDcmd(controller_, kOpCfgWrite, mbox, cfgUnderConstruction_, le32(cfgUnderConstruction_));
    releaseCfgUnderConstruction();
    return status;
}

int CvfData::addVd(VdAddRequest* r)
{
    modelDebug(3, "Entering CvfData::addVd");
    if (r == nullptr || r->drives == nullptr)
        return -1;
    // Both values are left over from the previous add on this cache and must be reset before the
    // drives are examined.
    driveInArray_ = 0;
    smallestDriveSize_ = 0;
    bool first = true;
    auto* info = new uint8_t[sizeof(KrPdInfo)];
    for (uint16_t i = 0; i < r->drives->getCount(); ++i) {
        EnclSlotId* es = r->drives->get(i);
        if (es == nullptr)
            continue;
        // One drive that already belongs to an array is enough: the new LD goes onto that array,
        // and the sizes of the remaining drives no longer matter.
        if (isDeviceAlreadyConfigured(es->getEnclId(), es->getSlot())) {
            driveInArray_ = 1;
            break;
        }
        const int id = getDeviceIdFromEnclSlotId(es->getEnclId(), es->getSlot());
        // A drive that is not listed or cannot be read is merely left out of the size search.
        // fillWrConfigStruct looks each one up again and decides there whether the request fails.
        if (id < 0 || readDriveInfo(static_cast<uint16_t>(id), info) != 0)
            continue;
        const uint64_t coerced = reinterpret_cast<const KrPdInfo*>(info)->coercedSize;
        // The smallest coerced size limits the array, as each member must offer the same space:
        // 1000, 900 and 950 blocks give 900. The first flag is needed because the start value 0
        // would otherwise win every comparison.
        if (first || coerced < smallestDriveSize_)
            smallestDriveSize_ = coerced;
        first = false;
    }
    delete[] info;
    if (driveInArray_ != 0 && cfgData_ != nullptr) {
        const CfgView view{cfgData_, extendedArrays(controller_)};
        // The existing array's own size, the first eight bytes of its record, replaces whatever
        // the loop had gathered before it stopped.
        smallestDriveSize_ = le64(view.array(existingArrayIndex_));
    }
    int status = fillWrConfigStruct(r, r->diskCachePolicy);
    if (status != 0) {
        releaseCfgUnderConstruction();
        return status;
    }
    status = writeCfgUnderConstruction();
    modelDebug(3, "Exiting CvfData::addVd");
    return status;
}

// Builds the record for addVd but does not send it. It relies on driveInArray_,
// existingArrayIndex_ and smallestDriveSize_ as addVd left them. A failure may leave a half-filled
// record behind, which addVd releases.
int CvfData::fillWrConfigStruct(VdAddRequest* r, uint8_t diskCache)
{
    modelDebug(3, "Entering CvfData::fillWrConfigStruct");
    if (r == nullptr || r->drives == nullptr || cfgData_ == nullptr)
        return -1;
    const uint16_t n = r->drives->getCount();
    if (n == 0 || n > kMaxDrivesPerArray)
        return -1;
    const bool extended = extendedArrays(controller_);
    KrConfigHeader probe{};
    int status = probeConfig(controller_, extended, &probe);
    if (status != 0)
        return status;
    uint64_t mask = 0;
    getPdBlkSzMask(r->stripe, &mask);
    uint64_t perDrive;
    // Turns the usable size into the share of one drive, by the drives' worth of data each level
    // holds. For RAID 5, 1000000 blocks on 5 drives give 1000000 / 4 = 250000; RAID 1 doubles the
    // size first, since everything is stored twice. The minimum counts keep the divisors above
    // zero.
    switch (r->raidLevel) {
    case 0: perDrive = r->size / n; break;
    case 1: perDrive = r->size * 2 / n; break;
    case 5:
        if (n < 2)
            return -1;
        perDrive = r->size / (n - 1);
        break;
    case 6:
        if (n < 3)
            return -1;
        perDrive = r->size / (n - 2);
        break;
    default: return -1;
    }
    // Rounded down to whole strips: with stripe 7, 250000 becomes 249984. The LD can therefore
    // turn out slightly smaller than requested, never larger.
    perDrive &= mask;
    releaseCfgUnderConstruction();
    cfgUnderConstruction_ = newRecord(1, probe.arrayRecordSize);
    const CfgView current{cfgData_, extended};
    const CfgView view{cfgUnderConstruction_, extended};
    uint8_t* array = const_cast<uint8_t*>(view.array(0));
    // The LD's span must name the same reference as the array header, so it is computed once. A
    // new array takes the number after those in the cached record: with three arrays, numbered
    // from 0, it gets 3.
    const uint16_t ref = driveInArray_ != 0 ? existingArrayIndex_ : current.arrays();
    setArrayHeader(array, extended, smallestDriveSize_, n, ref);
    auto* info = new uint8_t[sizeof(KrPdInfo)];
    for (uint16_t i = 0; i < n; ++i) {
        EnclSlotId* es = r->drives->get(i);
        const int id = es != nullptr ? getDeviceIdFromEnclSlotId(es->getEnclId(), es->getSlot()) : -1;
        if (id < 0) {
            // Only an existing array can name a drive the list does not hold.
            if (driveInArray_ == 0 || existingArrayIndex_ >= current.arrays() ||
                i >= current.driveCount(current.array(existingArrayIndex_))) {
                delete[] info;
                return -1;
            }
            // Id and sequence number are copied from entry i of the existing array, as there is no
            // drive information to read for a drive the list lacks.
            const uint8_t* old = current.drive(current.array(existingArrayIndex_), i);
            setDrive(array, extended, i, le16(old), le16(old + 2), 0);
            continue;
        }
        if ((status = readDriveInfo(static_cast<uint16_t>(id), info)) != 0) {
            delete[] info;
            return status;
        }
        const auto* pd = reinterpret_cast<const KrPdInfo*>(info);
        // Members of a new array are declared online; those of an existing array keep the state
        // the firmware just reported for them.
        setDrive(array, extended, i, static_cast<uint16_t>(id), pd->seqNum,
                 driveInArray_ != 0 ? pd->fwState : kFwStateOnline);
    }
    delete[] info;
    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0)
        return -1;
    // Set before the record is sent, so the presence of an id does not mean the drive was created;
    // only the status of addVd tells that.
    r->newVdId = new VdIdCvf(0, targetId, 0xFFFF);
    uint8_t cache = 0, stripe = 0;
    fillPolicies(r, &cache, &stripe);
    auto* ld = reinterpret_cast<KrLdRecord*>(const_cast<uint8_t*>(view.ld(0)));
    ld->targetId = targetId;
    ld->seqNum = 0;
    ld->defaultCachePolicy = cache;
    ld->currentCachePolicy = cache;
    ld->accessPolicy = 0;
    ld->diskCachePolicy = diskCache;
    ld->powerSavingPolicy = r->powerPolicy;
    ld->curPowerSavingPolicy = r->powerPolicy;
    setRequestFlags(ld, r);
    // A mirror over three or more drives is written with the level 0x11, while a two-drive mirror
    // stays at 1.
    ld->primaryRaidLevel = r->raidLevel == 1 && n >= 3 ? kPrlRaid1Many : r->raidLevel;
    ld->raidLevelQualifier = r->raidLevel == 5 || r->raidLevel == 6 ? 3 : 0;
    ld->secondaryRaidLevel = 0;
    ld->stripeSize = stripe;
    ld->numDrivesPerSpan = static_cast<uint8_t>(n);
    ld->spanDepth = 1;
    ld->state = 3;
    ld->initState = 0;
    ld->encryptionType = r->encryptionType;
    ld->sscType = r->sscType;
    ld->piEnabled = static_cast<uint8_t>(r->protection);
    ld->span[0].startBlock = r->startBlock;
    ld->span[0].numBlocks = perDrive;
    ld->span[0].arrayRef = ref;
    modelDebug(3, "vd PRL = %d, Target ID = %d", r->raidLevel, targetId);
    modelDebug(3, "Exiting CvfData::fillWrConfigStruct");
    return 0;
}

// Checks the spans and gathers each one's smallest coerced drive size into spanSmallest_, then has
// the record filled and written. A null, empty or oversized span, or a null drive, ends it before
// any command for the new LD is sent from here.
int CvfData::CreateSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans, VdAddRequest* r)
{
    modelDebug(3, "Entering CvfData::CreateSvd");
    if (vdTemplate == nullptr || spans == nullptr || r == nullptr || spans->getCount() == 0 ||
        spans->getCount() > kMaxSpansPerLd)
        return -1;
    for (uint16_t i = 0; i < spans->getCount(); ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(i);
        if (span == nullptr || span->getCount() == 0 || span->getCount() > kMaxDrivesPerArray)
            return -1;
        for (uint16_t k = 0; k < span->getCount(); ++k) {
            uint64_t size = 0;
            if (span->get(k) == nullptr)
                return -1;
            int status = span->get(k)->getCoercedSize(&size);
            if (status != 0)
                return status;
            if (k == 0 || size < spanSmallest_[i])
                spanSmallest_[i] = size;
        }
    }
    int status = fillWrConfigStructForSpan(vdTemplate, spans, r, r->diskCachePolicy);
    if (status != 0) {
        releaseCfgUnderConstruction();
        return status;
    }
    status = writeCfgUnderConstruction();
    modelDebug(3, "Exiting CvfData::CreateSvd");
    return status;
}

// Fills one array per span plus the LD that joins them. spanSmallest_ must already hold the sizes
// of these very spans, which CreateSvd sees to. Early returns can leave a partial record for the
// caller to release.
int CvfData::fillWrConfigStructForSpan(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                                       VdAddRequest* r, uint8_t diskCache)
{
    modelDebug(3, "Entering CvfData::fillWrConfigStructForSpan");
    if (vdTemplate == nullptr || spans == nullptr || r == nullptr || spans->getCount() == 0 ||
        spans->getCount() > kMaxSpansPerLd)
        return -1;
    const auto s = static_cast<uint8_t>(spans->getCount());
    auto* ctrlInfo = new uint8_t[kCtrlInfoSize];
    int status = readCtrlInfo(controller_, ctrlInfo);
    const bool raid1E = (ctrlInfo[kRaid1EByte] & 0x10) != 0;
    delete[] ctrlInfo;
    if (status != 0)
        return status;
    const bool extended = extendedArrays(controller_);
    KrConfigHeader probe{};
    if ((status = probeConfig(controller_, extended, &probe)) != 0)
        return status;
    releaseCfgUnderConstruction();
    cfgUnderConstruction_ = newRecord(s, probe.arrayRecordSize);
    const CfgView view{cfgUnderConstruction_, extended};
    uint64_t smallest = ~uint64_t(0);
    // One size serves all spans: if their smallest drives have 1000 and 900 blocks, every array is
    // sized from 900.
    for (uint8_t i = 0; i < s; ++i)
        smallest = std::min(smallest, spanSmallest_[i]);
    // A size of 0, or one at or above capacityLimit, means the full capacity; each span then uses
    // the rounded smallest drive size instead of a computed share.
    const bool explicitSize = r->size != 0 && r->size < r->capacityLimit;
    const uint64_t perSpan = explicitSize ? r->size / s : 0;
    uint8_t stripe = 0, encryption = 0, current = 0, deflt = 0, prl = 0;
    if ((status = vdTemplate->getStripeSize(&stripe)) != 0)
        return status;
    uint64_t mask = 0;
    getPdBlkSzMask(stripe, &mask);
    uint16_t largest = 0, total = 0;
    bool uneven = false;
    auto* info = new uint8_t[sizeof(KrPdInfo)];
    for (uint8_t i = 0; i < s; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(i);
        if (span == nullptr || span->getCount() == 0 || span->getCount() > kMaxDrivesPerArray) {
            delete[] info;
            return -1;
        }
        uint8_t* array = const_cast<uint8_t*>(view.array(i));
        // References continue after the arrays the firmware reported in the probe: with two
        // present, a two-span LD gets 2 and 3. The span entries below repeat the same sum and must
        // stay in step with it.
        setArrayHeader(array, extended, mask & smallest, span->getCount(), static_cast<uint16_t>(i + probe.arrayCount));
        largest = std::max(largest, span->getCount());
        total = static_cast<uint16_t>(total + span->getCount());
        uneven = uneven || span->getCount() != spans->get(0)->getCount();
        for (uint16_t j = 0; j < span->getCount(); ++j) {
            uint16_t id = 0;
            if (span->get(j) == nullptr || (status = span->get(j)->getDeviceId(&id)) != 0 ||
                (status = readDriveInfo(id, info)) != 0) {
                delete[] info;
                // A null drive leaves status at 0, which would read as success, so it is turned
                // into -1.
                return status != 0 ? status : -1;
            }
            setDrive(array, extended, j, id, reinterpret_cast<const KrPdInfo*>(info)->seqNum, kFwStateOnline);
        }
    }
    delete[] info;
    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0)
        return -1;
    // The chosen target id is also stored in the template VD, provided its id object is a VdIdCvf;
    // any other kind is left alone. This too happens before the record is written.
    if (auto* id = dynamic_cast<VdIdCvf*>(vdTemplate->getId()))
        id->setTargetId(uint16_t(targetId));
    auto* ld = reinterpret_cast<KrLdRecord*>(const_cast<uint8_t*>(view.ld(0)));
    ld->targetId = targetId;
    ld->seqNum = 0;
    ld->accessPolicy = 0;
    if ((status = vdTemplate->getCurrentCachePolicy(&current)) != 0 ||
        (status = vdTemplate->getDefaultCachePolicy(&deflt)) != 0 ||
        (status = vdTemplate->getEncryptionType(&encryption)) != 0 || (status = vdTemplate->getPrl(&prl)) != 0)
        return status;
    // Both policy bytes end up as the default policy with the 0x60 bits added, so a default of
    // 0x01 makes both 0x61.
    if (r->ioPolicy == 0)
        current = deflt = static_cast<uint8_t>(deflt | 0x60);
    ld->currentCachePolicy = current;
    ld->defaultCachePolicy = deflt;
    ld->diskCachePolicy = diskCache;
    setRequestFlags(ld, r);
    ld->state = 3;
    ld->initState = 0;
    ld->numDrivesPerSpan = static_cast<uint8_t>(spans->get(0)->getCount());
    ld->sscType = r->sscType;
    ld->piEnabled = static_cast<uint8_t>(r->protection);
    // Must come before the size switch, which treats 17 (0x11) differently from 1. The largest
    // span decides, so one span with more than two drives is enough.
    if (prl == 1 && largest > 2)
        prl = kPrlRaid1Many;
    ld->primaryRaidLevel = prl;
    ld->raidLevelQualifier = prl == 5 || prl == 6 ? 3 : 0;
    ld->spanDepth = s;
    ld->stripeSize = stripe;
    ld->encryptionType = encryption;
    ld->secondaryRaidLevel = 0;
    // Kept in a local because the loop may set numDrivesPerSpan to 0 for uneven spans; later
    // rounds still need the first span's count as divisor.
    const uint64_t d = ld->numDrivesPerSpan;
    for (uint8_t k = 0; k < s; ++k) {
        uint64_t blocks = mask & smallest;
        if (explicitSize) {
            switch (prl) {
            case 0:
            case 36: blocks = perSpan / d; break;
            case 1:
            case 17:
            case 32:
                if (raid1E && prl == 17 && total > 2) {
                    // Here the size is spread over all drives of all spans instead of span by
                    // span: 9000 blocks on 3 + 2 drives give 9000 * 2 / 5 = 3600 each. As the
                    // spans differ in length, no single per-span count holds and 0 is written.
                    blocks = r->size * 2 / total;
                    if (uneven)
                        ld->numDrivesPerSpan = 0;
                } else {
                    blocks = perSpan * 2 / d;
                }
                break;
            case 5:
            case 33:
                if (d < 2)
                    return -1;
                // For example, 12000 blocks over two spans of four drives make perSpan 6000 and
                // 6000 / 3 = 2000 blocks per drive.
                blocks = perSpan / (d - 1);
                break;
            case 6:
            case 34:
                if (d < 3)
                    return -1;
                blocks = perSpan / (d - 2);
                break;
            default:
                modelDebug(3, "Raid level not of span type");
                // The user is told why nothing was created; a JSON text
                // stays one document.
                if (getOutputMode() == OUTPUT_TEXT)
                    printThroughCtPrint("\nRaid level not of span type");
                return -1;
            }
        }
        ld->span[k].startBlock = 0;
        ld->span[k].numBlocks = blocks;
        ld->span[k].arrayRef = static_cast<uint16_t>(k + probe.arrayCount);
    }
    modelDebug(3, "vd PRL = %d, Target ID = %d", prl, targetId);
    modelDebug(3, "Exiting CvfData::fillWrConfigStructForSpan");
    return 0;
}

} // namespace quovarn
