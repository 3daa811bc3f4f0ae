// A new virtual drive written to a Corvane controller: the configuration
// record built from an UnConfiguredVd (on fresh drives or on free space),
// the write with DCMD 0x04020000 and the OS update after it, and the
// spin-up of drives in power-saving state before a configuration is made.

#include <algorithm>
#include <cstring>

#include "cvfdata/CfgView.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/UnConfiguredVd.h"
#include "model/VirtualDisk.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpCfgRead = 0x04010000;
constexpr uint32_t kOpCfgWrite = 0x04020000;
constexpr uint16_t kFwStateOnline = 0x18;
constexpr uint8_t kLdStateOptimal = 3;
constexpr uint8_t kSpareDedicatedRevertible = 0x03;
constexpr uint8_t kStatusNoTargetId = 26;
constexpr size_t kCacheMemoryByte = 1456, kSpinUpByte = 1517;

enum { kArraySizeIdx = 0, kLdSizeIdx = 1, kSpareSizeIdx = 2 };

bool isSpanned(uint8_t level) { return level == kRaid10 || level == kRaid50 || level == kRaid60 || level == kRaid00; }

// Cache memory is present: bit 4 of controller-information byte 1456 of a
// fresh read; a failed read counts as none.
bool hasCacheMemory(::Controller* controller)
{
    auto* info = new uint8_t[kCtrlInfoSize]();
    sendDcmd(controller, kOpCtrlInfo, Mailbox(), info, 0);
    const bool present = (info[kCacheMemoryByte] & 0x10) != 0;
    delete[] info;
    return present;
}

// Writers of the array record in the layout the controller uses.
struct ArrayWriter {
    uint8_t* rec;
    bool extended;
    void header(uint64_t blocks, uint16_t drives, uint16_t ref) const
    {
        if (extended) {
            auto* a = reinterpret_cast<KrArrayRecordExt*>(rec);
            a->size = blocks;
            a->numDrives = drives;
            a->arrayRef = ref;
        } else {
            auto* a = reinterpret_cast<KrArrayRecord*>(rec);
            a->size = blocks;
            a->numDrives = static_cast<uint8_t>(drives);
            a->arrayRef = ref;
        }
    }
    void drive(uint16_t k, uint16_t deviceId, uint16_t seq, uint16_t state) const
    {
        if (extended) {
            auto& d = reinterpret_cast<KrArrayRecordExt*>(rec)->pd[k];
            d.deviceId = deviceId;
            d.seqNum = seq;
            d.fwState = state;
        } else {
            auto& d = reinterpret_cast<KrArrayRecord*>(rec)->pd[k];
            d.deviceId = deviceId;
            d.seqNum = seq;
            d.fwState = state;
        }
    }
};

// Mirror blocks per drive shared over every drive: u = 2R / T rounded to
// whole stripes, up when more than half a stripe remains.
uint64_t sharedMirrorBlocks(uint64_t requested, uint64_t totalDrives, uint64_t mask, uint8_t stripe)
{
    const uint64_t u = 2 * requested / totalDrives;
    const uint64_t stripeBlocks = uint64_t(1) << (stripe & 63);
    return (u & mask) + ((u % stripeBlocks) > stripeBlocks / 2 ? stripeBlocks : 0);
}

// Blocks per drive for the levels whose share is R / data drives; 0 when
// the level leaves no data drive.
bool perDataDrive(uint8_t level, uint64_t amount, uint64_t n, uint64_t* blocks)
{
    const uint32_t data = dataDrivesOf(isMirror(level) ? uint8_t(kRaid0) : level, static_cast<uint32_t>(n));
    if (data == 0)
        return false;
    *blocks = isMirror(level) ? 2 * amount / n : amount / data;
    return true;
}

// The primary RAID level of the VD level; -1 outside the tables. A mirror
// is level 17 when the enhanced form covers all its drives (drives per
// span then 0 for unequal spans), else by its drives per span.
int primaryLevel(uint8_t level, bool enhancedAll, bool unequal, bool allow17, uint8_t* perSpan)
{
    switch (level) {
    case kRaid0:
    case kRaid00: return 0;
    case kRaid1:
    case kRaid10:
        if (enhancedAll) {
            if (unequal)
                *perSpan = 0;
            return kRaid1Many;
        }
        return *perSpan < 3 ? 1 : kRaid1Many;
    case kRaid5:
    case kRaid50: return 5;
    case kRaid6:
    case kRaid60: return 6;
    case kRaid1Many: return allow17 ? int(kRaid1Many) : -1;
    default: return -1;
    }
}

// The properties the LD record of both builders takes from the VD.
int fillCommonLd(UnConfiguredVd* vd, KrLdRecord* ld, uint8_t targetId, uint8_t cachePolicy)
{
    uint8_t nonShared = 0, emulation = 0, bypassSize = 0, bypassMode = 0, diskCache = 0, encryption = 0, sscd = 0,
            stripe = 0, unmap = 0;
    const char* name = nullptr;
    if (vd->getNonShared(&nonShared) != 0 || vd->getEmulationType(&emulation) != 0 ||
        vd->getCacheBypass(&bypassSize, &bypassMode) != 0 || vd->getDiskCachePolicy(&diskCache) != 0 ||
        vd->getName(&name) != 0 || vd->getEncryptionType(&encryption) != 0 || vd->isSSCD(&sscd) != 0 ||
        vd->getStrpSz(&stripe) != 0 || vd->getScsiUnmap(&unmap) != 0)
        return -1;
    ld->targetId = targetId;
    ld->seqNum = 0;
    if (nonShared != 0)
        ld->flags |= 0x04;
    if (emulation == 2)
        ld->flags |= 0x20;
    else if ((emulation & 1) != 0)
        ld->flags |= 0x08;
    ld->cacheBypass = static_cast<uint8_t>(((bypassSize & 7) << 2) | ((bypassMode & 7) << 5));
    ld->defaultCachePolicy = cachePolicy;
    ld->currentCachePolicy = cachePolicy;
    ld->accessPolicy = 0;
    ld->diskCachePolicy = diskCache;
    std::strncpy(ld->name, name, sizeof ld->name - 1);
    ld->state = kLdStateOptimal;
    ld->initState = 0;
    ld->encryptionType = encryption;
    ld->sscType = sscd;
    ld->stripeSize = stripe;
    if (sscd == 0 && unmap != 0)
        ld->flags |= 0x10;
    return 0;
}

} // namespace

int RmDataCvf::getCachePolicy(UnConfiguredVd* vd, uint8_t* policy)
{
    modelDebug(3, "Entering RmDataCvf::getCachePolicy");
    if (vd == nullptr || policy == nullptr)
        return -1;
    const bool memory = hasCacheMemory(getController());
    uint8_t read = 0, write = 0, io = 0, badBbu = 0;
    int status;
    if ((status = vd->getReadPolicy(&read)) != 0 || (status = vd->getWritePolicy(&write)) != 0 ||
        (status = vd->getIoPolicy(&io)) != 0 || (status = vd->getWriteCacheBadBBU(&badBbu)) != 0)
        return status;
    uint8_t b = 0;
    switch (read) {
    case 0: b = static_cast<uint8_t>((b | 0x04) & ~0x08); break;
    case 1: b |= 0x0C; break;
    case 2: b &= static_cast<uint8_t>(~0x0C); break;
    default: break;
    }
    switch (write) {
    case 0: b = memory ? (b | 0x01) : (b & ~0x01); break;
    case 1: b &= static_cast<uint8_t>(~0x01); break;
    case 3: b |= 0x11; break;
    default: break;
    }
    switch (io) {
    case 0: b = memory ? (b | 0x60) : (b & ~0x60); break;
    case 1: b &= static_cast<uint8_t>(~0x60); break;
    default: break;
    }
    if (memory) {
        if (badBbu == 0)
            b = write == 3 ? (b | 0x10) : (b & ~0x10);
        else if (badBbu == 1)
            b |= 0x10;
    }
    *policy = b;
    modelDebug(3, "Exiting RmDataCvf::getCachePolicy");
    return 0;
}

// The probe's array, LD and spare record sizes; -1 when they are not those
// of the layout this record is written in.
int RmDataCvf::probeRecordSizes(bool extended, uint16_t sizes[3])
{
    auto* probe = new uint8_t[kConfigProbeSize]();
    Mailbox mbox;
    mbox.b[0] = extended ? 2 : 0;
    int status = sendDcmd(getController(), kOpCfgRead, mbox, probe, 0);
    if (status == 0) {
        const auto* h = reinterpret_cast<const KrConfigHeader*>(probe);
        sizes[kArraySizeIdx] = h->arrayRecordSize;
        sizes[kLdSizeIdx] = h->ldRecordSize;
        sizes[kSpareSizeIdx] = h->spareRecordSize;
        if (h->arrayRecordSize != (extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy) ||
            h->ldRecordSize != kLdRecordSize || h->spareRecordSize != kSpareRecordSize) {
            modelDebug(4, "configuration probe record sizes %u %u %u do not match the layout", h->arrayRecordSize,
                       h->ldRecordSize, h->spareRecordSize);
            status = -1;
        }
    }
    delete[] probe;
    return status;
}

uint8_t* RmDataCvf::newCfgRecord(uint16_t arrays, uint8_t spares, const uint16_t sizes[3])
{
    modelDebug(3, "      creating the config_data sturct for arrays=%d lds=%d spares=%d", arrays, 1, spares);
    const uint32_t size = uint32_t(arrays) * sizes[kArraySizeIdx] + sizes[kLdSizeIdx] +
                          uint32_t(spares) * sizes[kSpareSizeIdx] + sizeof(KrConfigHeader);
    auto* record = new uint8_t[size]();
    auto* h = reinterpret_cast<KrConfigHeader*>(record);
    h->size = size;
    h->arrayCount = arrays;
    h->arrayRecordSize = sizes[kArraySizeIdx];
    h->ldCount = 1;
    h->ldRecordSize = kLdRecordSize;
    h->spareCount = spares;
    h->spareRecordSize = kSpareRecordSize;
    return record;
}

int RmDataCvf::fillSpareRecords(UnConfiguredVd* vd, uint8_t* record, bool extended)
{
    const CfgView view{record, extended};
    const uint8_t count = vd->getSpareCount();
    if (count == 0)
        return 0;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    vd->getPdList(&drives);
    if (drives == nullptr || drives->getCount() < count)
        return -1;
    for (uint8_t i = 0; i < count; ++i) {
        PhysicalDevice* pd = drives->get(i);
        if (pd == nullptr)
            return -1;
        auto* spare = reinterpret_cast<KrSpareRecord*>(const_cast<uint8_t*>(view.spare(i)));
        int status;
        if ((status = pd->getDeviceId(&spare->deviceId)) != 0 || (status = pd->getSeqNum(&spare->seqNum)) != 0)
            return status;
        spare->spareType = kSpareDedicatedRevertible;
        spare->arrayRefCount = static_cast<uint8_t>(view.arrays());
        for (uint16_t k = 0; k < view.arrays() && k < kMaxSpareArrayRefs; ++k)
            spare->arrayRef[k] = view.arrayRef(view.array(k));
    }
    return 0;
}

int RmDataCvf::fillWrCfgStructForFreshPds(UnCfgdVdOnFreshPd* vd, uint8_t** record)
{
    modelDebug(3, "Entering RmDataCvf::fillWrCfgStructForFreshPds");
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (vd == nullptr || record == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    *record = nullptr;
    bool srl03 = true, slicing = false, e = false;
    int status = adapter->isSRL03Supported(&srl03);
    if (status != 0)
        return status;
    const bool fenwa = adapter->isCtrlFenwaCorvane() != 0;
    const bool extended = adapter->isSupportKrArrayExt() != 0;
    SpanPdLists* spans = *vd->getSpanPdLists();
    if (spans == nullptr || spans->getCount() == 0 || spans->getCount() > kMaxSpansPerLd)
        return -1;
    for (uint16_t i = 0; i < spans->getCount(); ++i)
        if (spans->get(i) == nullptr || spans->get(i)->getCount() == 0 ||
            spans->get(i)->getCount() > kMaxDrivesPerArray)
            return -1;
    uint16_t sizes[3] = {};
    if ((status = probeRecordSizes(extended, sizes)) != 0)
        return status;
    if ((status = adapter->isSlicingSupportedWithSpanning(&slicing)) != 0)
        return status;
    if (srl03 && slicing)
        return -1;
    adapter->isEnhancedRaid1Esupported(&e);
    const uint16_t a = spans->getCount();
    uint8_t level = kRaidUnset;
    vd->getRaidLevel(&level);
    *record = newCfgRecord(a, vd->getSpareCount(), sizes);
    uint8_t* current = nullptr;
    if (cvfData_ == nullptr)
        return -1;
    if ((status = cvfData_->getKrCfgData(&current, 0)) != 0)
        return status;
    const uint16_t c0 = CfgView{current, extended}.arrays();

    uint64_t minSize[kMaxSpansPerLd] = {};
    uint64_t g = ~uint64_t(0);
    uint16_t block = 0;
    uint64_t total = 0;
    for (uint16_t i = 0; i < a; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(i);
        for (uint16_t k = 0; k < span->getCount(); ++k) {
            uint16_t b = 0;
            if (span->get(k) != nullptr && span->get(k)->getBlockSize(&b) == 0) {
                block = b;
                break;
            }
        }
        if ((status = UnCfgdVdOnFreshPd::getMinPdSize(span, &minSize[i])) != 0)
            return status;
        g = std::min(g, minSize[i]);
        total += span->getCount();
    }
    const bool unequal = a > 1 && spans->get(1)->getCount() != spans->get(0)->getCount();
    uint64_t mask = 0;
    vd->getPdBlkSzMask(&mask, block);
    uint8_t sscd = 0, stripe = 0;
    uint64_t requested = 0, maximum = 0;
    vd->isSSCD(&sscd);
    vd->getSize(&requested);
    vd->getStrpSz(&stripe);
    if (vd->getMaxVdSize(&maximum) != 0)
        maximum = 0;

    CfgView view{*record, extended};
    uint64_t whole[kMaxSpansPerLd] = {};
    for (uint16_t i = 0; i < a; ++i) {
        ArrayList<PhysicalDevice*>* span = spans->get(i);
        ArrayWriter w{const_cast<uint8_t*>(view.array(i)), extended};
        whole[i] = (srl03 ? minSize[i] : g) & mask;
        w.header(whole[i], span->getCount(), static_cast<uint16_t>(c0 + i));
        for (uint16_t k = 0; k < span->getCount(); ++k) {
            PhysicalDevice* pd = span->get(k);
            uint16_t id = 0, seq = 0;
            if (pd == nullptr)
                return -1;
            if ((status = pd->getDeviceId(&id)) != 0 || (status = pd->getSeqNum(&seq)) != 0)
                return status;
            w.drive(k, id, seq, kFwStateOnline);
        }
    }

    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0)
        return -1;
    vd->setVdId(new VdIdCvf(0, targetId, 0xFFFF));

    auto* ld = reinterpret_cast<KrLdRecord*>(const_cast<uint8_t*>(view.ld(0)));
    uint8_t cache = 0;
    if ((status = getCachePolicy(vd, &cache)) != 0)
        return status;
    if ((status = fillCommonLd(vd, ld, targetId, cache)) != 0)
        return status;
    const uint16_t n0 = spans->get(0)->getCount();
    uint8_t perSpan = static_cast<uint8_t>(n0);
    const int prl = primaryLevel(level, e && level == kRaid1 && total >= 3, unequal, true, &perSpan);
    if (prl < 0)
        return -1;
    uint8_t rlqMode = 0, epd = 0, pi = 0, power = 0;
    vd->getRlqMode(&rlqMode);
    vd->getVolumeEPD(&epd);
    vd->getDsblPIInfo(&pi);
    vd->getPowerPolicy(&power);
    ld->primaryRaidLevel = static_cast<uint8_t>(prl);
    ld->raidLevelQualifier = (prl == 5 || prl == 6) ? 3 : (prl == kRaid1Many && fenwa && rlqMode == 2 ? 1 : 0);
    ld->numDrivesPerSpan = perSpan;
    if (epd != 0)
        ld->ldFlags |= 0x04;
    ld->spanDepth = static_cast<uint8_t>(a);
    if (sscd == 0) {
        ld->powerSavingPolicy = power;
        ld->piEnabled = pi;
    }
    ld->secondaryRaidLevel = (level == kRaid10 || level == kRaid50 || level == kRaid60) && srl03 ? 3 : 0;

    const bool partial = requested < maximum;
    const uint64_t p = isSpanned(level) && partial ? requested / a : 0;
    const uint64_t n = perSpan;
    for (uint16_t k = 0; k < a; ++k) {
        uint64_t blocks = 0;
        switch (level) {
        case kRaid0:
        case kRaid1Many:
        case kRaid5:
        case kRaid6:
            if (!perDataDrive(level == kRaid1Many ? uint8_t(kRaid0) : level, requested, n, &blocks))
                return -1;
            break;
        case kRaid1:
            if (a == 1) {
                if (n == 0)
                    return -1;
                blocks = 2 * requested / n;
            } else {
                blocks = sharedMirrorBlocks(requested, total, mask, stripe);
            }
            break;
        case kRaid10:
        case kRaid50:
        case kRaid60:
        case kRaid00:
            if (!partial)
                blocks = whole[k];
            else if (!perDataDrive(level == kRaid00 ? uint8_t(kRaid0) : level, p, n, &blocks))
                return -1;
            break;
        default: return -1;
        }
        ld->span[k].startBlock = 0;
        ld->span[k].numBlocks = blocks;
        ld->span[k].arrayRef = static_cast<uint16_t>(c0 + k);
    }
    if ((status = fillSpareRecords(vd, *record, extended)) != 0)
        return status;
    modelDebug(3, "Exiting RmDataCvf::fillWrCfgStructForFreshPds");
    return 0;
}

int RmDataCvf::fillWrCfgStructForFreeSpOnPds(UnCfgdVdOnFreeSpOnPd* vd, uint8_t** record)
{
    modelDebug(3, "Entering RmDataCvf::fillWrCfgStructForFreeSpOnPds");
    if (vd == nullptr || record == nullptr)
        return -1;
    *record = nullptr;
    DiskGroup* dg = nullptr;
    vd->getDiskGroup(&dg);
    if (dg == nullptr)
        return -1;
    ArrayList<Array*>* arrays = nullptr;
    int status = dg->getArrayList(&arrays);
    if (status != 0)
        return status;
    if (arrays == nullptr || arrays->getCount() == 0 || arrays->getCount() > kMaxSpansPerLd)
        return -1;
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool e = false;
    adapter->isEnhancedRaid1Esupported(&e);
    const bool extended = adapter->isSupportKrArrayExt() != 0;
    uint16_t sizes[3] = {};
    if ((status = probeRecordSizes(extended, sizes)) != 0)
        return status;
    const uint16_t a = arrays->getCount();
    *record = newCfgRecord(a, vd->getSpareCount(), sizes);
    CfgView view{*record, extended};

    uint16_t block = 0;
    uint64_t total = 0;
    uint16_t counts[kMaxSpansPerLd] = {};
    for (uint16_t i = 0; i < a; ++i) {
        Array* array = arrays->get(i);
        uint16_t ref = 0;
        if (array == nullptr)
            return -1;
        if ((status = array->getArrayRef(&ref)) != 0)
            return status;
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (array->getVdList(&vds) != 0 || vds == nullptr || vds->getCount() == 0 || vds->get(0) == nullptr)
            return -1;
        uint8_t state = 0;
        vds->get(0)->getState(&state);
        uint8_t* out = const_cast<uint8_t*>(view.array(i));
        if (state == kLdStateOptimal) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if ((status = array->getPdList(&pds)) != 0)
                return status;
            if (pds == nullptr || pds->getCount() > kMaxDrivesPerArray)
                return -1;
            uint64_t size = 0;
            if ((status = array->getSize(&size)) != 0)
                return status;
            ArrayWriter w{out, extended};
            w.header(size, pds->getCount(), ref);
            for (uint16_t k = 0; k < pds->getCount(); ++k) {
                PhysicalDevice* pd = pds->get(k);
                uint16_t id = 0, seq = 0, fw = 0;
                if (pd == nullptr)
                    return -1;
                if ((status = pd->getDeviceId(&id)) != 0 || (status = pd->getSeqNum(&seq)) != 0 ||
                    (status = pd->getFwState(&fw)) != 0 || (status = pd->getBlockSize(&block)) != 0)
                    return status;
                w.drive(k, id, seq, fw);
            }
            counts[i] = pds->getCount();
        } else {
            uint8_t* current = nullptr;
            if (cvfData_ == nullptr)
                return -1;
            if ((status = cvfData_->getKrCfgData(&current, 0)) != 0)
                return status;
            const CfgView cur{current, extended};
            const uint8_t* found = cur.findArray(ref);
            if (found == nullptr)
                return -1;
            std::memcpy(out, found, cur.arrayStride());
            counts[i] = cur.driveCount(found);
        }
        total += counts[i];
    }
    const bool unequal = a > 1 && counts[1] != counts[0];
    uint64_t mask = 0;
    vd->getPdBlkSzMask(&mask, block);

    uint8_t targetId = 0;
    if (getAvailableTargetId(&targetId) != 0) {
        uint8_t limit = 0;
        return adapter->getMaxAllowedVd(&limit) == 0 && targetId == limit ? kStatusNoTargetId : -1;
    }
    vd->setVdId(new VdIdCvf(0, targetId, 0xFFFF));

    auto* ld = reinterpret_cast<KrLdRecord*>(const_cast<uint8_t*>(view.ld(0)));
    uint8_t cache = 0;
    if ((status = getCachePolicy(vd, &cache)) != 0)
        return status;
    if ((status = fillCommonLd(vd, ld, targetId, cache)) != 0)
        return status;
    uint8_t level = kRaidUnset, noBgi = 0, pi = 0, power = 0, stripe = 0;
    vd->getRaidLevel(&level);
    vd->getNoBgi(&noBgi);
    vd->getDsblPIInfo(&pi);
    vd->getPowerPolicy(&power);
    vd->getStrpSz(&stripe);
    uint8_t perSpan = static_cast<uint8_t>(counts[0]);
    const int prl = primaryLevel(level, e && total >= 3, unequal, false, &perSpan);
    if (prl < 0)
        return -1;
    ld->primaryRaidLevel = static_cast<uint8_t>(prl);
    ld->raidLevelQualifier = (prl == 5 || prl == 6) ? 3 : 0;
    ld->numDrivesPerSpan = perSpan;
    ld->spanDepth = static_cast<uint8_t>(a);
    ld->secondaryRaidLevel = 0;
    ld->powerSavingPolicy = power;
    ld->noBgi = noBgi;
    ld->piEnabled = pi;

    ArraySpaceInfo* segment = nullptr;
    vd->getFreeSpace(&segment);
    if (segment == nullptr)
        return -1;
    uint64_t requested = 0;
    vd->getSize(&requested);
    const uint64_t q = requested / a;
    for (uint16_t k = 0; k < a; ++k) {
        uint64_t blocks = 0;
        if (isMirror(level) && e && a >= 2) {
            if (total == 0)
                return -1;
            blocks = sharedMirrorBlocks(requested, total, mask, stripe);
        } else if (!perDataDrive(level == kRaid00 ? uint8_t(kRaid0) : level, q, perSpan, &blocks)) {
            return -1;
        }
        ld->span[k].startBlock = segment->getStartBlock();
        ld->span[k].numBlocks = blocks;
        ld->span[k].arrayRef = view.arrayRef(view.array(k));
    }
    if ((status = fillSpareRecords(vd, *record, extended)) != 0)
        return status;
    modelDebug(3, "Exiting RmDataCvf::fillWrCfgStructForFreeSpOnPds");
    return 0;
}

int RmDataCvf::writeCfgRecord(UnConfiguredVd* vd, uint8_t* record, bool rescanOs, const char* what)
{
    Mailbox mbox;
    uint8_t reuse = 0;
    vd->getReuseTargetId(&reuse);
    mbox.b[1] = reuse != 0 ? 1 : 0;
    modelDebug(3, "Entering RmDataCvf::commitConfig on %s mbox.b[1] :%d", what, mbox.b[1]);
    int status = sendDcmd(getController(), kOpCfgWrite, mbox, record, le32(record));
    if (status == 0 && rescanOs) {
        LinExpLd* mapper = LinExpLd::getInstance();
        if (mapper == nullptr || mapper->rescan(getController(), 0, LinExpLd::kRescanAdd) != 0)
            status = -2;
    }
    return status;
}

int RmDataCvf::commitConfig(UnCfgdVdOnFreshPd* vd)
{
    modelDebug(3, "Entering RmDataCvf::commitConfig on a fresh PD");
    if (vd == nullptr)
        return -1;
    uint8_t sscd = 0;
    vd->isSSCD(&sscd);
    bool valid = false;
    int status = vd->isSizeValid(&valid);
    if (status != 0)
        return status;
    if (!valid)
        return -1;
    uint8_t* record = nullptr;
    status = fillWrCfgStructForFreshPds(vd, &record);
    if (status == 0)
        status = writeCfgRecord(vd, record, sscd == 0, "a fresh PD");
    delete[] record;
    modelDebug(3, "Exiting RmDataCvf::commitConfig on a fresh PD");
    return status;
}

int RmDataCvf::commitConfig(UnCfgdVdOnFreeSpOnPd* vd)
{
    modelDebug(3, "Entering RmDataCvf::commitConfig on free space");
    if (vd == nullptr)
        return -1;
    bool valid = false;
    int status = vd->isSizeValid(&valid);
    if (status != 0)
        return status;
    if (!valid)
        return -1;
    uint8_t* record = nullptr;
    status = fillWrCfgStructForFreeSpOnPds(vd, &record);
    if (status == 0)
        status = writeCfgRecord(vd, record, true, "free space");
    delete[] record;
    modelDebug(3, "Exiting RmDataCvf::commitConfig on free space");
    return status;
}

int RmDataCvf::SpinUpPds(SpanPdLists* spans, uint32_t* accepted, uint32_t* asked)
{
    modelDebug(3, "Entering RmDataCvf::SpinUpPds");
    if (spinUpCount_ == 0) {
        auto* info = new uint8_t[kCtrlInfoSize]();
        int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), info, 0);
        const bool required = (info[kSpinUpByte] & 0x02) != 0;
        delete[] info;
        if (status != 0)
            return status;
        if (!required)
            return 0;
        if (spans == nullptr)
            return -1;
        uint32_t count = 0;
        for (uint16_t i = 0; i < spans->getCount(); ++i) {
            ArrayList<PhysicalDevice*>* span = spans->get(i);
            for (uint16_t k = 0; span != nullptr && k < span->getCount(); ++k) {
                PhysicalDevice* pd = span->get(k);
                uint16_t power = 0, id = 0;
                if (pd == nullptr)
                    return -1;
                if ((status = pd->getPDPowerState(&power)) != 0)
                    return status;
                if (power == 0)
                    continue;
                if ((status = pd->getDeviceId(&id)) != 0)
                    return status;
                if (count >= sizeof spinUpIds_ / sizeof spinUpIds_[0])
                    return -1;
                spinUpIds_[count++] = id;
            }
        }
        spinUpCount_ = count;
        if (asked != nullptr)
            *asked = count;
    }
    if (spinUpCount_ == 0)
        return 0;
    int status = cvfData_ != nullptr ? cvfData_->SpinUpPds(spinUpCount_, spinUpIds_, accepted) : -1;
    if (status == 0) {
        std::memset(spinUpIds_, 0, sizeof spinUpIds_);
        spinUpCount_ = 0;
    }
    modelDebug(3, "Exiting RmDataCvf::SpinUpPds");
    return status;
}

int RmDataCvf::addVd(VdAddRequest* request)
{
    modelDebug(3, "Entering RmDataCvf::addVd");
    return cvfData_ != nullptr ? cvfData_->addVd(request) : -1;
}

int RmDataCvf::CreateSvd(VirtualDisk* vdTemplate, SpanPdLists* spans, VdAddRequest* request)
{
    modelDebug(3, "Entering RmDataCvf::CreateSvd");
    return cvfData_ != nullptr ? cvfData_->CreateSvd(vdTemplate, spans, request) : -1;
}

} // namespace quovarn
