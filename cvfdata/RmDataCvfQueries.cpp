// RmDataCvf: the questions about a controller's configuration as a whole:
// free and pinned target ids, the SSD-caching list, the LD to virtual
// function map, snapshot and view records, sorting of virtual-drive lists,
// the one-number health summary, missing drives of an array and whether
// any virtual drive holds an operating system.

#include <algorithm>
#include <cstring>
#include <memory>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/RmDataCvf.h"
#include "cvfdata/TargetIdList.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "cvfdata/records/KrLdOps.h"
#include "cvfdata/records/KrLists.h"
#include "cvfdata/VdDataCvf.h"
#include "model/Adapter.h"
#include "model/ElementFactory.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/support/RunFlags.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpPinnedIds = 0x03010100;
constexpr uint32_t kOpSscdListSet = 0x03100100;
constexpr uint32_t kOpSscdListGet = 0x03100200;
constexpr uint32_t kOpLdInfo = 0x03020000;
constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpVfMapGet = 0x03150100;
constexpr uint32_t kOpVfAffiliationGet = 0x03150200;
constexpr uint32_t kOpVfMapSet = 0x03150300;
constexpr uint32_t kOpVfAffiliationSet = 0x03150400;
constexpr uint32_t kOpSnapshotData = 0x030F0300;
constexpr uint32_t kOpSnapshotInfo = 0x030F0800;
constexpr uint32_t kOpViewInfo = 0x030F0900;
constexpr uint32_t kOpViewList = 0x030F0A00;

constexpr uint32_t kLdInfoSize = 384;
constexpr uint32_t kCtrlInfoSize = 2488;
constexpr uint32_t kSnapshotProbe = 288;
constexpr uint32_t kViewEntry = 152;
constexpr uint32_t kLegacyEnclListSize = 4616;
constexpr uint32_t kLegacyEnclEntries = 8, kLegacyEnclEntry = 144, kLegacyEnclFlag = 9, kMaxLegacyEncl = 32;
constexpr uint32_t kExtEnclFlag = 16;

// Fields of the controller information the health summary reads.
constexpr size_t kMemUncorrectable = 1494, kStatusBits = 1529, kExtEnclBits = 1959, kFlashValidBits = 2027,
                 kNvmeErrorBits = 2123, kCertificateBits = 2381;

constexpr uint8_t kHealthOptimal = 0, kHealthAttention = 1, kHealthSafeMode = 2, kHealthCertificate = 3,
                  kHealthFailed = 15;
// A failed read is reported by the low 8 bits of its status, unless those
// read as a health code (0 would even read as optimal): then as a code no
// summary uses ("Unknown").
constexpr uint8_t kHealthUnknown = 0xFE;
// The energy-pack status bits that make the controller need attention;
// a capacity below the threshold (bit 11) alone does not.
constexpr uint32_t kPackAttentionBits = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 9) | (1u << 10) | (1u << 19);

// Ids of a target-id list, walked within the bytes that were read.
bool listHolds(const uint8_t* list, uint32_t size, uint8_t targetId)
{
    if (list == nullptr || size < kTargetIdListIds)
        return false;
    const uint64_t count = le32(list + kTargetIdListCount);
    for (uint64_t i = 0; i < count && kTargetIdListIds + i < size; ++i)
        if (list[kTargetIdListIds + i] == targetId)
            return true;
    return false;
}

void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint8_t lowByteStatus(int status)
{
    const uint8_t low = static_cast<uint8_t>(status);
    const bool healthCode = low == kHealthOptimal || low == kHealthAttention || low == kHealthSafeMode ||
                            low == kHealthCertificate || low == kHealthFailed;
    return healthCode ? kHealthUnknown : low;
}

} // namespace

// ---- target-id lists

namespace {

// The bytes a target-id list read holds: the probe, or count x 16.
uint32_t listSize(const uint8_t* list)
{
    const uint32_t count = le32(list + kTargetIdListCount);
    return count == 0 ? kTargetIdListProbe : count * 16;
}

// The list read for a target id, with the bytes it holds.
int readIds(::Controller* controller, uint32_t opcode, uint8_t mboxByte0, uint8_t** out, uint32_t* size)
{
    int status = readTargetIdList(controller, opcode, mboxByte0, out);
    if (status == 0)
        *size = listSize(*out);
    return status;
}

} // namespace

int RmDataCvf::getPinnedTargetIdsList(uint8_t** list)
{
    modelDebug(3, "Entering RmDataCvf::getPinnedTargetIdsList");
    int status = readTargetIdList(getController(), kOpPinnedIds, 2, list);
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::getPinnedTargetIdsList");
    return status;
}

int RmDataCvf::getSscdTargetIdsList(uint8_t** list, uint8_t mboxValue)
{
    modelDebug(3, "Entering RmDataCvf::getSscdTargetIdsList");
    int status = readTargetIdList(getController(), kOpSscdListGet, mboxValue, list);
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::getSscdTargetIdsList");
    return status;
}

uint8_t RmDataCvf::isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh)
{
    modelDebug(3, "Entering RmDataCvf::isTargetIdAlreadyUsed");
    uint8_t* record = nullptr;
    uint32_t size = 0;
    // A record that cannot be read holds no LD records.
    if (cvfData_->getKrCfgData(&record, refresh, &size) != 0 || record == nullptr)
        return 0;
    const auto* header = reinterpret_cast<const KrConfigHeader*>(record);
    const uint64_t first = sizeof(KrConfigHeader) + uint64_t(header->arrayCount) * header->arrayRecordSize;
    for (uint16_t i = 0; i < header->ldCount; ++i) {
        const uint64_t at = first + uint64_t(i) * kLdRecordSize;
        if (at + kLdRecordSize > size)
            break;
        if (record[at] == targetId)
            return 1;
    }
    modelDebug(3, "Exiting RmDataCvf::isTargetIdAlreadyUsed");
    return 0;
}

bool RmDataCvf::isTargetIdPinned(uint8_t targetId)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return true;
    uint8_t snapshots = 0;
    bool ssc = false;
    if (adapter->isSnapshotSupported(&snapshots) != 0)
        snapshots = 0;
    if (adapter->isSSCSupported(&ssc) != 0)
        ssc = false;
    if (!snapshots && !ssc)
        return false;
    uint8_t* list = nullptr;
    uint32_t size = 0;
    // An unreadable list pins every id: no id is handed out on a guess.
    if (readIds(getController(), kOpPinnedIds, 2, &list, &size) != 0)
        return true;
    const bool pinned = listHolds(list, size, targetId);
    delete[] list;
    return pinned;
}

int RmDataCvf::getAvailableTargetId(uint8_t* targetId)
{
    modelDebug(3, "Entering RmDataCvf::getAvailableTargetId");
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (targetId == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    uint8_t limit = 0;
    if (adapter->getMaxAllowedVd(&limit) != 0)
        limit = 0;
    for (unsigned t = 0; t < limit; ++t) {
        const uint8_t id = static_cast<uint8_t>(t);
        if (isTargetIdAlreadyUsed(id, 0) || cvfData_->isTargetIdAlreadyUsedOnAnotherNode(id) || isTargetIdPinned(id))
            continue;
        *targetId = id;
        modelDebug(3, "Exiting RmDataCvf::getAvailableTargetId");
        return 0;
    }
    *targetId = limit;
    return -1;
}

// ---- SSD caching

int RmDataCvf::setSscdTargetIdsList(uint8_t targetId, uint8_t add)
{
    modelDebug(3, "Entering RmDataCvf::setSscdTargetIdsList");
    uint8_t* raw = nullptr;
    uint32_t size = 0;
    int status = readIds(getController(), kOpSscdListGet, targetId, &raw, &size);
    if (status != 0)
        return status;
    std::unique_ptr<uint8_t[]> list(raw);
    const uint64_t count = le32(list.get() + kTargetIdListCount);
    const bool found = listHolds(list.get(), size, targetId);
    if (found == (add == 1))
        return 0;
    // Only ids inside the bytes read are copied or sent.
    if (kTargetIdListIds + count > size)
        return -1;
    uint32_t newSize = 0;
    std::unique_ptr<uint8_t[]> out;
    if (!found) {
        // The list grows by the one id: its ids and header plus one byte.
        newSize = static_cast<uint32_t>(std::max<uint64_t>(kTargetIdListProbe, kTargetIdListIds + count + 1));
        out.reset(new uint8_t[newSize]());
        std::memcpy(out.get(), list.get(), std::min<uint64_t>(size, newSize));
        out[kTargetIdListIds + count] = targetId;
        putLe32(out.get() + kTargetIdListCount, static_cast<uint32_t>(count + 1));
        putLe32(out.get(), le32(list.get()) + 1);
    } else {
        newSize = static_cast<uint32_t>(std::max<uint64_t>(kTargetIdListProbe, count + kTargetIdListProbe - 1));
        out.reset(new uint8_t[newSize]());
        std::memcpy(out.get(), list.get(), kTargetIdListIds);
        uint64_t k = 0;
        for (uint64_t i = 0; i < count; ++i)
            if (list[kTargetIdListIds + i] != targetId)
                out[kTargetIdListIds + k++] = list[kTargetIdListIds + i];
        putLe32(out.get() + kTargetIdListCount, static_cast<uint32_t>(count - 1));
        putLe32(out.get(), le32(list.get()) - 1);
    }
    Mailbox mbox;
    mbox.b[0] = targetId;
    status = sendDcmd(getController(), kOpSscdListSet, mbox, out.get(), newSize);
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::setSscdTargetIdsList");
    return status;
}

int RmDataCvf::getSSDCachingStatus(uint8_t targetId, uint8_t* cached)
{
    modelDebug(3, "Entering RmDataCvf::getSSDCachingStatus");
    if (cached == nullptr)
        return -1;
    *cached = 0;
    uint8_t* list = nullptr;
    uint32_t size = 0;
    int status = readIds(getController(), kOpSscdListGet, targetId, &list, &size);
    if (status == 0) {
        *cached = listHolds(list, size, targetId) ? 1 : 0;
        delete[] list;
        modelDebug(3, "Exiting RmDataCvf::getSSDCachingStatus");
    }
    return status;
}

// Walks the LD information of every LD of the list; visit answers false to stop.
template <typename Visit>
static int walkSsdCacheLds(::Controller* controller, CvfData* cache, Visit visit)
{
    uint8_t* ldList = nullptr;
    int status = cache->getKrLdList(&ldList);
    if (status != 0)
        return status;
    const auto* list = reinterpret_cast<const KrLdList*>(ldList);
    const uint32_t count = std::min<uint32_t>(list->ldCount, sizeof list->ld / sizeof list->ld[0]);
    std::unique_ptr<uint8_t[]> info(new uint8_t[kLdInfoSize]);
    for (uint32_t i = 0; i < count; ++i) {
        std::memset(info.get(), 0, kLdInfoSize);
        Mailbox mbox;
        mbox.b[0] = list->ld[i].targetId;
        status = sendDcmd(controller, kOpLdInfo, mbox, info.get(), kLdInfoSize);
        if (status != 0)
            return status;
        const uint8_t type = info[offsetof(KrLdRecord, sscType)];
        if ((type == 1 || type == 2) && !visit(info.get()))
            break;
    }
    return 0;
}

int RmDataCvf::getLumatierState(uint8_t* state)
{
    modelDebug(3, "Entering RmDataCvf::getLumatierState");
    if (state == nullptr)
        return -1;
    *state = 0;
    int status = walkSsdCacheLds(getController(), cvfData_, [state](const uint8_t* info) {
        if ((info[offsetof(KrLdRecord, currentCachePolicy)] & 1u) != 0) {
            *state = 2;
            return false;
        }
        *state = 1;
        return true;
    });
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::getLumatierState");
    return status;
}

int RmDataCvf::getCCVdCount(uint8_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getCCVdCount");
    if (count == nullptr)
        return -1;
    *count = 0;
    int status = walkSsdCacheLds(getController(), cvfData_, [count](const uint8_t*) {
        ++*count;
        return true;
    });
    if (status == 0)
        modelDebug(3, "Exiting RmDataCvf::getCCVdCount");
    return status;
}

// ---- LD to virtual-function map, snapshots and views

int RmDataCvf::getKrLDVFMapAffiliationList(uint8_t** out, uint8_t entries)
{
    modelDebug(3, "Entering RmDataCvf::getKrLDVFMapAffiliationList");
    if (out == nullptr)
        return -1;
    const uint32_t length = 32 + 32u * entries;
    auto* buffer = new uint8_t[length]();
    int status = sendDcmd(getController(), kOpVfAffiliationGet, Mailbox(), buffer, length);
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    *out = buffer;
    modelDebug(3, "Exiting RmDataCvf::getKrLDVFMapAffiliationList");
    return 0;
}

// The caller's buffer carries its own length in its first 32-bit value.
static int sendSizedBuffer(::Controller* controller, uint32_t opcode, const Mailbox& mbox, uint8_t** buffer)
{
    if (buffer == nullptr || *buffer == nullptr)
        return -1;
    return sendDcmd(controller, opcode, mbox, *buffer, le32(*buffer));
}

int RmDataCvf::setKrLDVFMapAffiliationList(uint8_t** list)
{
    modelDebug(3, "Entering RmDataCvf::setKrLDVFMapAffiliationList");
    return sendSizedBuffer(getController(), kOpVfAffiliationSet, Mailbox(), list);
}

int RmDataCvf::getLdVfMap(uint8_t** buffer, uint8_t value)
{
    modelDebug(3, "Entering RmDataCvf::getLdVfMap");
    Mailbox mbox;
    mbox.b[0] = value;
    return sendSizedBuffer(getController(), kOpVfMapGet, mbox, buffer);
}

int RmDataCvf::setLdVfMap(uint8_t** map, uint8_t value, uint16_t word)
{
    modelDebug(3, "Entering RmDataCvf::setLdVfMap");
    Mailbox mbox;
    mbox.b[0] = value;
    mbox.u16(2, word);
    return sendSizedBuffer(getController(), kOpVfMapSet, mbox, map);
}

int RmDataCvf::readSnapshotData(uint32_t mboxWord, uint8_t* buffer, uint32_t length)
{
    modelDebug(3, "Entering RmDataCvf::readSnapshotData");
    if (buffer == nullptr)
        return -1;
    Mailbox mbox;
    mbox.u32(0, mboxWord);
    return sendDcmd(getController(), kOpSnapshotData, mbox, buffer, length == 0 ? 72 : length);
}

// The probe answer gives the full size; the full record goes to the caller.
static int readSized(::Controller* controller, uint32_t opcode, const Mailbox& mbox, uint64_t size, uint8_t** out)
{
    if (size > UINT32_MAX)
        return -1;
    auto* buffer = new uint8_t[size]();
    int status = sendDcmd(controller, opcode, mbox, buffer, static_cast<uint32_t>(size));
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    *out = buffer;
    return 0;
}

int RmDataCvf::getSnapshotInfo(uint8_t value, uint8_t** out)
{
    modelDebug(3, "Entering RmDataCvf::getSnapshotInfo");
    if (out == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[0] = value;
    uint8_t probe[kSnapshotProbe] = {};
    int status = sendDcmd(getController(), kOpSnapshotInfo, mbox, probe, sizeof probe);
    if (status != 0)
        return status;
    const uint64_t size = uint64_t(probe[32]) * 88 + uint64_t(probe[33]) * 144 + kSnapshotProbe;
    return readSized(getController(), kOpSnapshotInfo, mbox, size, out);
}

int RmDataCvf::getViewInfo(uint8_t value, uint8_t* buffer)
{
    modelDebug(3, "Entering RmDataCvf::getViewInfo");
    if (buffer == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[0] = value;
    return sendDcmd(getController(), kOpViewInfo, mbox, buffer, 0);
}

int RmDataCvf::getViewList(uint8_t** out)
{
    modelDebug(3, "Entering RmDataCvf::getViewList");
    if (out == nullptr)
        return -1;
    uint8_t probe[kViewEntry] = {};
    int status = sendDcmd(getController(), kOpViewList, Mailbox(), probe, sizeof probe);
    if (status != 0)
        return status;
    const uint64_t size = (uint64_t(le32(probe + 4)) + 1) * kViewEntry;
    return readSized(getController(), kOpViewList, Mailbox(), size, out);
}

// ---- elements and sorting

int RmDataCvf::getEmptyVd(VirtualDisk** out, uint8_t raidLevel, uint8_t a, uint8_t b, uint8_t defaultCache, uint8_t c)
{
    modelDebug(3, "Entering RmDataCvf::getEmptyVd");
    if (out == nullptr)
        return -1;
    auto* id = new VdIdCvf(255, 255, 0xFFFF);
    auto* data = new VdDataCvf(getController(), id, raidLevel, a, b, defaultCache, c, 0);
    *out = static_cast<VirtualDisk*>(RaidElementFactory::getInstance()->create(RAID_ELEMENT_VD, data, getController()));
    modelDebug(3, "Exiting RmDataCvf::getEmptyVd");
    return 0;
}


int RmDataCvf::vdSortFunc(const void* a, const void* b)
{
    auto targetOf = [](const void* item) -> unsigned {
        VirtualDisk* vd = *static_cast<VirtualDisk* const*>(item);
        auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
        return id != nullptr ? id->getTargetId() : 0xFFFFu;
    };
    return targetOf(a) < targetOf(b) ? -1 : 1;
}

void RmDataCvf::sortVdList(ArrayList<VirtualDisk*>* list)
{
    modelDebug(3, "Entering RmDataCvf::sortVdList");
    if (list != nullptr)
        list->sort(vdSortFunc);
    modelDebug(3, "Exiting RmDataCvf::sortVdList");
}

// ---- controller health

int RmDataCvf::getControllerStatus(uint8_t* /*unused*/)
{
    modelDebug(3, "Entering RmDataCvf::getControllerStatus");
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return kHealthUnknown;
    ArrayList<VirtualDisk*>* vds = nullptr;
    getVdList(&vds);
    std::unique_ptr<ArrayList<VirtualDisk*>, void (*)(ArrayList<VirtualDisk*>*)> vdGuard(
        vds, [](ArrayList<VirtualDisk*>* l) {
            if (l == nullptr)
                return;
            for (uint16_t i = 0; i < l->getCount(); ++i)
                delete l->get(i);
            delete l;
        });
    const uint8_t code = healthOf(adapter, vds);
    modelDebug(3, "Exiting RmDataCvf::getControllerStatus");
    return code;
}

uint8_t RmDataCvf::healthOf(Adapter* adapter, ArrayList<VirtualDisk*>* vds)
{
    std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoSize]());
    int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), info.get(), kCtrlInfoSize);
    if (status != 0)
        return lowByteStatus(status);
    if ((info[kFlashValidBits] & 0x02) != 0) {
        const uint8_t flash = (info[kStatusBits] >> 5) & 0x03;
        if (flash == 1)
            return kHealthAttention;
        if (flash == 2)
            return kHealthFailed;
    }
    if ((info[kNvmeErrorBits] & 0x20) != 0) {
        uint8_t* errors = nullptr;
        if (adapter->getNVMEErrorList(&errors) != 0 || errors == nullptr)
            return kHealthFailed;
        const bool any = le16(errors + 2) != 0;
        delete[] errors;
        if (any)
            return kHealthAttention;
    }
    if ((info[kStatusBits] & 0x04) != 0)
        return kHealthSafeMode;
    if ((info[kCertificateBits] & 0x02) != 0)
        return kHealthCertificate;
    if (le16(info.get() + kMemUncorrectable) != 0)
        return kHealthAttention;
    if (oemWording) {
        KrBatteryStatus bbu{};
        if (adapter->getBbuStatus(&bbu) == 0 && (bbu.fwStatus & kPackAttentionBits) != 0)
            return kHealthAttention;
    } else {
        uint32_t batteryState = 0;
        status = adapter->getBatteryState(&batteryState);
        if (status != 0)
            return lowByteStatus(status);
        if (batteryState >= 2)
            return kHealthAttention;
    }
    if (uint8_t code = enclosureHealth(info.get()); code != kHealthOptimal)
        return code;
    for (uint16_t i = 0; pdList_ != nullptr && i < pdList_->getCount(); ++i) {
        PhysicalDevice* pd = pdList_->get(i);
        if (pd == nullptr)
            continue;
        uint16_t state = 0;
        if (pd->getFwState(&state) == 0 && (state == 0x01 || state == 0x10 || state == 0x11))
            return kHealthAttention;
        uint32_t predictive = 0;
        if (oemWording && pd->getPredFailCount(&predictive) == 0 && predictive != 0)
            return kHealthAttention;
    }
    for (uint16_t i = 0; vds != nullptr && i < vds->getCount(); ++i) {
        uint8_t state = 3;
        if (vds->get(i) != nullptr && vds->get(i)->getState(&state) == 0 && state != 3) {
            auto* id = dynamic_cast<VdId*>(vds->get(i)->getId());
            modelDebug(3, "RmDataCvf::getControllerStatus VD %d is not optimal", id != nullptr ? id->getTargetId() : -1);
            return kHealthAttention;
        }
    }
    return kHealthOptimal;
}

uint8_t RmDataCvf::enclosureHealth(const uint8_t* info)
{
    if ((info[kExtEnclBits] & 0x10) == 0) {
        std::unique_ptr<uint8_t[]> list(new uint8_t[kLegacyEnclListSize]());
        int status = getEnclListInfo(list.get());
        if (status != 0)
            return lowByteStatus(status);
        const uint32_t count = std::min<uint32_t>(le32(list.get()), kMaxLegacyEncl);
        for (uint32_t i = 0; i < count; ++i)
            if (list[kLegacyEnclEntries + kLegacyEnclEntry * i + kLegacyEnclFlag] != 0)
                return kHealthAttention;
        return kHealthOptimal;
    }
    uint8_t* raw = nullptr;
    int status = getKrExtEnclList(&raw);
    if (status != 0)
        return lowByteStatus(status);
    std::unique_ptr<uint8_t[]> list(raw);
    // Each entry's own length steps the walk; a zero or over-long length ends it.
    const uint64_t size = uint64_t(le32(list.get())) + 8;
    const uint32_t count = le32(list.get() + 4);
    uint64_t at = 8;
    for (uint32_t i = 0; i < count && at + 4 <= size; ++i) {
        const uint32_t length = le32(list.get() + at);
        if (length == 0 || at + length > size)
            break;
        if (length > kExtEnclFlag && list[at + kExtEnclFlag] != 0)
            return kHealthAttention;
        at += length;
    }
    return kHealthOptimal;
}

// ---- drives and operating systems

int RmDataCvf::isDriveMissing(uint16_t arrayRef, uint8_t row)
{
    modelDebug(3, "Entering RmDataCvf::isDriveMissing");
    uint8_t* record = nullptr;
    uint32_t size = 0;
    if (cvfData_->getKrCfgData(&record, 0, &size) != 0 || record == nullptr)
        return 0;
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 1;
    const bool ext = adapter->isSupportKrArrayExt() != 0;
    const auto* header = reinterpret_cast<const KrConfigHeader*>(record);
    const uint32_t arraySize = ext ? kArrayRecordSizeExt : kArrayRecordSizeLegacy;
    for (uint16_t i = 0; i < header->arrayCount; ++i) {
        const uint64_t at = sizeof(KrConfigHeader) + uint64_t(i) * header->arrayRecordSize;
        if (header->arrayRecordSize != arraySize || at + arraySize > size)
            return 0;
        const uint8_t* a = record + at;
        if (ext) {
            const auto* rec = reinterpret_cast<const KrArrayRecordExt*>(a);
            if (rec->arrayRef != arrayRef)
                continue;
            if (row >= rec->numDrives || row >= kMaxDrivesPerArray)
                return 0;
            return rec->pd[row].deviceId == 0xFFFF ? 1 : 0;
        }
        const auto* rec = reinterpret_cast<const KrArrayRecord*>(a);
        if (rec->arrayRef != arrayRef)
            continue;
        if (row >= rec->numDrives || row >= kMaxDrivesPerArray)
            return 0;
        return rec->pd[row].deviceId == 0xFFFF ? 1 : 0;
    }
    return 0;
}

int RmDataCvf::isAnyVDhasOS(uint8_t* /*unused*/)
{
    modelDebug(3, "Entering RmDataCvf::isAnyVDhasOS");
    RaidManager* rm = RaidManager::getInstance(getController());
    if (rm == nullptr)
        return -1;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (rm->getVdList(&vds) != 0 || vds == nullptr)
        return 0;
    sortVdList(vds);
    for (uint16_t i = 0; i < vds->getCount(); ++i) {
        if (vds->get(i) == nullptr)
            continue;
        if (int answer = vds->get(i)->hasOS(); answer != 0)
            return answer;
    }
    modelDebug(3, "Exiting RmDataCvf::isAnyVDhasOS");
    return 0;
}

} // namespace quovarn
