// The automatic configuration: every free unconfigured drive is grouped by
// exact size, media, interface, encryption capability and protection
// information within the controller's limits, each group becomes an array
// with one LD whose level follows from the group size, all in one record
// that commitAutoConfig writes.

#include <algorithm>
#include <cstring>

#include "cvfdata/CfgView.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpCfgRead = 0x04010000;
constexpr uint32_t kOpCfgWrite = 0x04020000;
constexpr size_t kMaxArmsByte = 1340, kMaxArraysByte = 1342, kMaxLdsByte = 1343, kHwByte = 1456,
                 kRaidLevelsByte = 1500, kMixByte = 1520, kSecurityRuleByte = 1568, kPowerPolicyByte = 1576,
                 kMaxDrivesInArraysWord = 1920;
constexpr uint8_t kFree = 0, kPlaced = 0x18, kUnusable = 0xFF;
constexpr unsigned kTableSize = 256;

bool bit(const uint8_t* info, size_t byte, unsigned b) { return (info[byte] & (1u << b)) != 0; }

struct Group {
    uint8_t ids[kTableSize] = {};
    uint8_t media[kTableSize] = {};
    uint8_t interfaces[kTableSize] = {};
    uint16_t count = 0;
    uint64_t size = 0;
    uint8_t interfaceCode = 0, mediaType = 0, security = 0, protection = 0;
};

struct DriveFacts {
    uint16_t id = 0, encl = 0, fde = 0, pi = 0;
    uint8_t media = 0, interfaceCode = 0;
    bool foreign = false;
    bool ssd() const { return media == 1; }
};

bool factsOf(PhysicalDevice* pd, DriveFacts* f)
{
    return pd != nullptr && pd->getDeviceId(&f->id) == 0 && pd->getPhyDeviceType(&f->media) == 0 &&
           pd->getDeviceInterface(&f->interfaceCode) == 0 && pd->getPDfdeState(&f->fde) == 0 &&
           pd->getPDPIType(&f->pi) == 0 && pd->doesPdContainFrnCfg(&f->foreign) == 0;
}

// Media and interface rule for a drive joining the group.
bool mediaFits(const uint8_t* info, const Group& g, const DriveFacts& d)
{
    const bool hddIfMix = bit(info, kMixByte, 3), ssdIfMix = bit(info, kMixByte, 5), mediaMix = bit(info, kMixByte, 6);
    const bool groupSsd = g.mediaType == 1;
    if (!mediaMix) {
        if (d.media != g.mediaType)
            return false;
        const bool sameInterface = (!groupSsd && !hddIfMix) || (groupSsd && !ssdIfMix);
        return !sameInterface || d.interfaceCode == g.interfaceCode;
    }
    if (!hddIfMix && !ssdIfMix) {
        for (uint16_t k = 0; k < g.count; ++k)
            if (g.media[k] == d.media && g.interfaces[k] != d.interfaceCode)
                return false;
        return true;
    }
    if (!hddIfMix && !d.ssd())
        return d.interfaceCode == g.interfaceCode;
    if (!ssdIfMix && d.ssd())
        return d.interfaceCode == g.interfaceCode;
    return true;
}

void addMember(Group& g, const DriveFacts& d)
{
    g.ids[g.count] = static_cast<uint8_t>(d.id);
    g.media[g.count] = d.media;
    g.interfaces[g.count] = d.interfaceCode;
    ++g.count;
}

KrConfigHeader* headerOf(uint8_t* record) { return reinterpret_cast<KrConfigHeader*>(record); }

} // namespace

int RmDataCvf::AddToArray(uint8_t* record, const uint8_t* info, uint8_t* statuses, uint8_t* group, uint8_t count,
                          uint8_t* arraySecurity, uint8_t* arrayProtection, bool* uneven)
{
    modelDebug(3, "Entering RmDataCvf::AddToArray");
    (void)arraySecurity;
    (void)arrayProtection;
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (record == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr ||
        cvfData_ == nullptr)
        return -1;
    const bool extended = adapter->isSupportKrArrayExt() != 0;
    uint8_t* current = nullptr;
    int status = cvfData_->getKrCfgData(&current, 0);
    if (status != 0)
        return status;
    KrConfigHeader* h = headerOf(record);
    const uint16_t maxArrays = std::min<uint16_t>(info[kMaxArraysByte], kAutoConfigMaxArrays);
    if (h->arrayCount >= maxArrays)
        return 0;
    const CfgView view{record, extended};
    uint8_t* rec = const_cast<uint8_t*>(view.array(h->arrayCount));
    std::memset(rec, 0, view.arrayStride());
    *uneven = false;
    uint32_t total = count;
    for (uint16_t i = 0; i < h->arrayCount; ++i)
        total += view.driveCount(view.array(i));
    const uint16_t limit = le16(info + kMaxDrivesInArraysWord);
    uint16_t entries = 0;
    uint64_t size = 0;
    for (uint8_t k = 0; k < count; ++k) {
        if (group[k] == kUnusable)
            continue;
        PhysicalDevice* pd = getPd(uint16_t(group[k]));
        uint16_t id = 0, fw = 0, seq = 0;
        uint64_t coerced = 0;
        if (pd == nullptr || pd->getDeviceId(&id) != 0 || pd->getFwState(&fw) != 0 || pd->getSeqNum(&seq) != 0 ||
            pd->getCoercedSize(&coerced) != 0)
            return -1;
        if (total > limit) {
            group[k] = kUnusable;
            continue;
        }
        if (fw != 0 || statuses[id] != kFree) {
            std::memset(rec, 0, view.arrayStride());
            for (uint8_t j = 0; j < k; ++j)
                if (group[j] != kUnusable)
                    statuses[group[j]] = kFree;
            return 0;
        }
        if (entries >= kMaxDrivesPerArray) {
            std::memset(rec, 0, view.arrayStride());
            return 0;
        }
        auto* e = reinterpret_cast<KrArrayDrive*>(const_cast<uint8_t*>(view.drive(rec, entries)));
        e->deviceId = id;
        e->seqNum = seq;
        e->fwState = kPlaced;
        if (size == 0) {
            size = coerced;
        } else if (size != coerced) {
            *uneven = true;
            size = std::min(size, coerced);
        }
        statuses[id] = kPlaced;
        ++entries;
    }
    if (entries > info[kMaxArmsByte]) {
        std::memset(rec, 0, view.arrayStride());
        return 0;
    }
    if (entries > 0) {
        const uint16_t ref = static_cast<uint16_t>(h->arrayCount + CfgView{current, extended}.arrays());
        if (extended) {
            auto* a = reinterpret_cast<KrArrayRecordExt*>(rec);
            a->numDrives = entries;
            a->arrayRef = ref;
            a->size = size;
        } else {
            auto* a = reinterpret_cast<KrArrayRecord*>(rec);
            a->numDrives = static_cast<uint8_t>(entries);
            a->arrayRef = ref;
            a->size = size;
        }
    }
    modelDebug(3, "Exiting RmDataCvf::AddToArray");
    return entries;
}

int RmDataCvf::GetNextLdParams(uint8_t* record, const uint8_t* info, uint8_t* level, uint64_t* raid0Size,
                               uint64_t* redundantSize)
{
    modelDebug(3, "Entering RmDataCvf::GetNextLdParams");
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (record == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    const CfgView view{record, adapter->isSupportKrArrayExt() != 0};
    KrConfigHeader* h = headerOf(record);
    if (h->ldCount >= h->arrayCount)
        return -1;
    const uint8_t* array = view.array(h->ldCount);
    const uint64_t n = view.driveCount(array);
    const uint64_t s = le64(array);
    *raid0Size = n * s;
    *level = 0;
    *redundantSize = 0;
    if (n == 2) {
        *level = 1;
        *redundantSize = s;
    } else if (n > 2 && bit(info, kRaidLevelsByte, 4)) {
        *level = 6;
        *redundantSize = (n - 2) * s;
    } else if (n > 2 && bit(info, kRaidLevelsByte, 2)) {
        *level = 5;
        *redundantSize = (n - 1) * s;
    }
    for (unsigned t = 0; t < info[kMaxLdsByte]; ++t) {
        const auto id = static_cast<uint8_t>(t);
        bool inRecord = false;
        for (uint16_t i = 0; i < h->ldCount && !inRecord; ++i)
            inRecord = view.ld(i)[offsetof(KrLdRecord, targetId)] == id;
        if (inRecord || isTargetIdAlreadyUsed(id, 0) || isTargetIdPinned(id))
            continue;
        modelDebug(3, "Exiting RmDataCvf::GetNextLdParams");
        return id;
    }
    return -1;
}

int RmDataCvf::AddLogicalDrive(uint8_t* record, uint8_t targetId, uint8_t level, uint16_t drives, uint8_t stripe,
                               uint8_t access, uint8_t cache, uint8_t diskCache, uint8_t bgi, uint8_t unused,
                               uint64_t size, int16_t encryption, uint8_t power, int16_t protection)
{
    modelDebug(3, "Entering RmDataCvf::AddLogicalDrive");
    (void)unused;
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (record == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    const CfgView view{record, adapter->isSupportKrArrayExt() != 0};
    KrConfigHeader* h = headerOf(record);
    if (h->ldCount >= h->arrayCount || h->ldCount >= kAutoConfigMaxLds)
        return -1;
    const uint8_t* array = view.array(h->ldCount);
    auto* ld = reinterpret_cast<KrLdRecord*>(const_cast<uint8_t*>(view.ld(h->ldCount)));
    ld->primaryRaidLevel = level;
    ld->secondaryRaidLevel = 0;
    ld->raidLevelQualifier = level == 5 || level == 6 ? 3 : 0;
    ld->numDrivesPerSpan = static_cast<uint8_t>(view.driveCount(array));
    ld->state = 3;
    ld->stripeSize = stripe;
    ld->spanDepth = 1;
    ld->targetId = targetId;
    ld->seqNum = 0;
    ld->accessPolicy = access;
    ld->defaultCachePolicy = cache;
    ld->currentCachePolicy = cache;
    ld->diskCachePolicy = diskCache;
    ld->noBgi = bgi;
    ld->powerSavingPolicy = power;
    if (encryption != -1)
        ld->encryptionType = static_cast<uint8_t>(encryption);
    if (protection != -1)
        ld->piEnabled = static_cast<uint8_t>(protection);
    const uint64_t n = drives;
    uint64_t blocks = size;
    if (level == 0 && n > 0)
        blocks = size / n;
    else if (level == 5 && n > 1)
        blocks = size / (n - 1);
    else if (level == 6 && n > 2)
        blocks = size / (n - 2);
    else if ((level == 0 && n == 0) || (level == 5 && n <= 1) || (level == 6 && n <= 2))
        return -1;
    ld->span[0].arrayRef = view.arrayRef(array);
    ld->span[0].startBlock = 0;
    ld->span[0].numBlocks = blocks & (~uint64_t(0) << (stripe & 63));
    ++h->ldCount;
    modelDebug(3, "Exiting RmDataCvf::AddLogicalDrive");
    return 0;
}

int RmDataCvf::createAutoConfig(uint8_t* record, uint8_t mode, uint8_t security, uint8_t protection)
{
    modelDebug(3, "Entering RmDataCvf::createAutoConfig");
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (record == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    const bool extended = adapter->isSupportKrArrayExt() != 0;
    auto* info = new uint8_t[kCtrlInfoSize]();
    int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), info, 0);
    uint8_t vdCount = 0;
    if (status == 0)
        status = getVdCount(&vdCount);
    if (status == 0 && pdList_ == nullptr && getPdList(&pdList_) != 0)
        status = -1;
    ArrayList<PhysicalDevice*>* pds = pdList_;
    if (status == 0 && pds == nullptr)
        status = -1;
    if (status != 0) {
        delete[] info;
        return status;
    }
    uint8_t statuses[kTableSize] = {};
    uint64_t sizes[kTableSize] = {};
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        uint16_t id = 0, encl = 0, fw = 0;
        // The tables hold one entry per device id below 256.
        if (pd == nullptr || pd->getDeviceId(&id) != 0 || id >= kTableSize)
            continue;
        pd->getEnclDeviceId(&encl);
        if (id == encl || pd->getFwState(&fw) != 0) {
            statuses[id] = kUnusable;
            continue;
        }
        statuses[id] = fw == 0 ? kFree : (fw == kPlaced ? kPlaced : kUnusable);
        pd->getCoercedSize(&sizes[id]);
    }
    KrConfigHeader* h = headerOf(record);
    const uint16_t maxArrays = std::min<uint16_t>(info[kMaxArraysByte], kAutoConfigMaxArrays);
    const uint16_t maxArms = std::min<uint16_t>(info[kMaxArmsByte], kMaxDrivesPerArray);
    const bool raid5 = bit(info, kRaidLevelsByte, 2), raid6 = bit(info, kRaidLevelsByte, 4);
    uint8_t arraySecurity[kAutoConfigMaxArrays] = {}, arrayProtection[kAutoConfigMaxArrays] = {};
    bool retry = true;
    while (retry && h->arrayCount < maxArrays) {
        retry = false;
        bool progress = false;
        Group g;
        for (uint16_t i = 0; i < pds->getCount(); ++i) {
            DriveFacts d;
            if (!factsOf(pds->get(i), &d) || d.id >= kTableSize || d.foreign || statuses[d.id] != kFree)
                continue;
            bool counted = true;
            if (g.count == 0) {
                g.size = sizes[d.id];
                g.interfaceCode = d.interfaceCode;
                g.mediaType = d.media;
                g.protection = protection != 0 && d.pi != 0 ? protection : 0;
                if (bit(info, kSecurityRuleByte, 3))
                    g.security = security == 1 && d.fde != 0 ? 1 : 0;
                else
                    g.security = security == 1 && d.fde == 0 ? 0 : security;
                addMember(g, d);
            } else if (sizes[d.id] != g.size) {
                retry = true;
            } else if (!mediaFits(info, g, d) || (g.security == 1 && d.fde == 0) ||
                       (security == 1 && g.security != 1 && d.fde != 0) || (g.protection != 0 && d.pi == 0) ||
                       (protection != 0 && g.protection == 0 && d.pi != 0)) {
                retry = true;
                counted = false;
            } else {
                addMember(g, d);
            }
            if (!counted)
                continue;
            if (g.count >= maxArms)
                break;
            if (mode != 0 && g.count == 2 && !raid5 && !raid6) {
                retry = true;
                break;
            }
        }
        if ((mode != 0 && g.count >= 2) || (mode != 1 && g.count >= 1)) {
            bool uneven = false;
            const int placed = AddToArray(record, info, statuses, g.ids, static_cast<uint8_t>(g.count), arraySecurity,
                                          arrayProtection, &uneven);
            if (placed > 0) {
                arraySecurity[h->arrayCount] = g.security;
                arrayProtection[h->arrayCount] = g.protection;
                ++h->arrayCount;
                progress = true;
            }
        } else if (mode == 1 && g.count == 1) {
            statuses[g.ids[0]] = kUnusable;
            progress = true;
        }
        // A pass that changed nothing would repeat itself.
        if (!progress)
            break;
    }
    if (vdCount >= info[kMaxLdsByte]) {
        delete[] info;
        return -1;
    }
    uint8_t read = 0, write = 0, badBbu = 0, stripe = 0;
    if ((status = adapter->getDefaultRdPolicy(&read)) != 0 || (status = adapter->getDefaultWrPolicy(&write)) != 0 ||
        (status = adapter->getDefaultWriteCacheBadBBU(&badBbu)) != 0 ||
        (status = adapter->getDefaultStrpSz(&stripe)) != 0) {
        delete[] info;
        return status;
    }
    const uint8_t readPart = read == 0 ? 0 : 4;
    uint8_t writePart = write == 0 ? 0 : (write == 2 ? 2 : 0);
    if (write == 1)
        writePart = bit(info, kHwByte, 0) || badBbu != 0 ? 1 : 0;
    if (writePart == 1 && badBbu != 0)
        writePart = 0x11;
    const uint8_t cache = static_cast<uint8_t>((writePart & 0x13) | (readPart & 0x0C));
    const CfgView view{record, extended};
    unsigned added = 0;
    uint16_t a = 0;
    for (unsigned m = h->ldCount; m < unsigned(info[kMaxLdsByte]) - vdCount; ++m) {
        if (a >= h->arrayCount)
            break;
        uint8_t power = 0xFE;
        if (extended || h->arrayRecordSize == kArrayRecordSizeLegacy) {
            const uint8_t* array = view.array(a);
            for (uint16_t k = 0; k < view.driveCount(array) && k < kMaxDrivesPerArray; ++k) {
                PhysicalDevice* pd = getPd(le16(view.drive(array, k)));
                uint8_t media = 1;
                if (pd != nullptr && pd->getPhyDeviceType(&media) == 0 && media != 1)
                    power = info[kPowerPolicyByte];
            }
        }
        uint8_t level = 0;
        uint64_t raid0 = 0, redundant = 0;
        const int target = GetNextLdParams(record, info, &level, &raid0, &redundant);
        if (target < 0) {
            ++a;
            continue;
        }
        if (raid0 == 0)
            break;
        if (!(mode == 1 && level == 0)) {
            const uint8_t ldLevel = mode == 0 ? 0 : level;
            const uint64_t size = mode != 0 && level != 0 ? redundant : raid0;
            if (AddLogicalDrive(record, static_cast<uint8_t>(target), ldLevel, view.driveCount(view.array(a)), stripe,
                                0, cache, 2, 0, 0, size, arraySecurity[a], power, arrayProtection[a]) == 0)
                ++added;
        }
        ++a;
    }
    delete[] info;
    auto* probe = new uint8_t[kConfigProbeSize]();
    Mailbox mbox;
    mbox.b[0] = extended ? 2 : 0;
    status = sendDcmd(getController(), kOpCfgRead, mbox, probe, 0);
    const KrConfigHeader p = *reinterpret_cast<const KrConfigHeader*>(probe);
    delete[] probe;
    if (status != 0)
        return status;
    if (p.arrayRecordSize != (extended ? kArrayRecordSizeExt : kArrayRecordSizeLegacy) || p.ldRecordSize != kLdRecordSize)
        return -1;
    h->arrayRecordSize = p.arrayRecordSize;
    h->ldRecordSize = kLdRecordSize;
    h->spareRecordSize = kSpareRecordSize;
    h->size = sizeof(KrConfigHeader) + uint32_t(h->arrayCount) * p.arrayRecordSize + uint32_t(h->ldCount) * p.ldRecordSize +
              uint32_t(h->spareCount) * p.spareRecordSize;
    modelDebug(3, "Exiting RmDataCvf::createAutoConfig");
    return added > 0 ? 0 : -1;
}

int RmDataCvf::commitAutoConfig(uint8_t* record)
{
    modelDebug(3, "Entering RmDataCvf::commitAutoConfig");
    if (record == nullptr)
        return -1;
    int status = sendDcmd(getController(), kOpCfgWrite, Mailbox(), record, le32(record));
    delete[] record;
    modelDebug(3, "Exiting RmDataCvf::commitAutoConfig");
    return status;
}

} // namespace quovarn
