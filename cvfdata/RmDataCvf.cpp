// RmDataCvf: drive, controller and virtual-drive elements from the cached
// firmware lists, the manager's drive lists, counts, deletion of a virtual
// drive and the configuration snapshot.

#include "cvfdata/RmDataCvf.h"

#include <cstring>
#include <vector>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfData.h"
#include "cvfdata/CfgView.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/PdDataCvf.h"
#include "cvfdata/SmallDataCvf.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrLists.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/DriveIdIndex.h"
#include "model/ElementFactory.h"
#include "model/EnclSlotId.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

RmData* createRmDataCvf(::Controller* controller) { return new RmDataCvf(controller); }

namespace {

constexpr uint32_t kOpDeleteLd = 0x03090000;
constexpr uint32_t kOpPdInfo = 0x02020000;
constexpr uint32_t kOpEnclList = 0x09010000;
constexpr uint32_t kPdInfoSize = 512;
constexpr uint32_t kEnclListSize = 4616;
constexpr uint32_t kMaxLegacyEnclosures = 32;
constexpr uint32_t kExtEnclProbeSize = 40;
constexpr uint64_t kMaxExtEnclListSize = 1u << 20;
constexpr uint16_t kStateSystem = 0x40;
constexpr uint16_t kStateUnconfiguredBad = 0x01;
constexpr uint16_t kStateOffline = 0x10;
constexpr uint16_t kStateFailed = 0x11;

bool isShielded(uint16_t state) { return state == 0x80 || state == 0x82 || state == 0x90; }

const KrPdListEntry* pdEntry(const uint8_t* list, uint32_t i)
{
    return reinterpret_cast<const KrPdListEntry*>(list + sizeof(KrPdListHeader) + size_t(i) * sizeof(KrPdListEntry));
}

uint32_t pdCount(const uint8_t* list) { return le32(list + offsetof(KrPdListHeader, count)); }

const KrLdListEntry* ldEntry(const uint8_t* list, uint32_t k)
{
    return reinterpret_cast<const KrLdListEntry*>(list + offsetof(KrLdList, ld) + size_t(k) * sizeof(KrLdListEntry));
}

template <typename T>
void deleteAll(ArrayList<T*>* list)
{
    if (list == nullptr)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

} // namespace

RmDataCvf::RmDataCvf(::Controller* controller) : RmData(controller), cvfData_(CvfData::getInstance(controller)) {}

RmDataCvf::~RmDataCvf()
{
    CvfData::releaseInstance(getController());
    if (pdList_ != nullptr) {
        modelDebug(3, "Entering RmDataCvf::~RmDataCvf pdListPtr_=%lx count=%d",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pdList_)), pdList_->getCount());
        deleteAll(pdList_);
        pdList_ = nullptr;
    }
}

bool RmDataCvf::extendedArrays()
{
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return true;
    return adapter->isSupportKrArrayExt() != 0;
}

int RmDataCvf::initialize()
{
    modelDebug(3, "Entering RmDataCvf::initialize");
    if (cvfData_ == nullptr)
        return -1;
    cvfData_->clearCache();
    deleteAll(pdList_);
    pdList_ = nullptr;
    pdIndex_.reset();
    int status = getPdList(&pdList_);
    modelDebug(3, "Exiting RmDataCvf::initialize retCode=%d", status);
    return status;
}

PhysicalDevice* RmDataCvf::createPd(PdIdCvf* id)
{
    if (id == nullptr) {
        modelDebug(3, "Exiting RmDataCvf::createPd as pdIdCvfPtr is NULL");
        return nullptr;
    }
    auto* data = new PdDataCvf(getController(), id);
    RaidElement* element = RaidElementFactory::getInstance()->create(RAID_ELEMENT_PD, data, getController());
    auto* pd = dynamic_cast<PhysicalDevice*>(element);
    if (pd == nullptr) {
        delete element;
        if (element == nullptr)
            delete data;
        return nullptr;
    }
    return pd;
}

PhysicalDevice* RmDataCvf::adoptPd(PdIdCvf* id)
{
    PhysicalDevice* pd = createPd(id);
    if (pd != nullptr) {
        if (pdList_ == nullptr)
            pdList_ = new ArrayList<PhysicalDevice*>(4);
        if (pdList_->add(pd) != 0) {
            delete pd;
            return nullptr;
        }
    }
    return pd;
}

int RmDataCvf::getPdList(ArrayList<PhysicalDevice*>** out)
{
    modelDebug(3, "Entering RmDataCvf::getPdList");
    if (cvfData_ == nullptr)
        return -1;
    uint8_t* list = nullptr;
    int status = cvfData_->getKrPdList(&list);
    if (status != 0)
        return status;
    const uint32_t count = pdCount(list);
    auto* pds = new ArrayList<PhysicalDevice*>(static_cast<uint8_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const KrPdListEntry* e = pdEntry(list, i);
        PhysicalDevice* pd =
            createPd(new PdIdCvf(e->enclIndex, e->slotNumber, le16(reinterpret_cast<const uint8_t*>(&e->deviceId)),
                                 le16(reinterpret_cast<const uint8_t*>(&e->enclDeviceId))));
        if (pd == nullptr || pds->add(pd) != 0) {
            delete pd;
            deleteAll(pds);
            return -1;
        }
    }
    *out = pds;
    modelDebug(3, "Exiting RmDataCvf::getPdList");
    return 0;
}

PhysicalDevice* RmDataCvf::searchPd(EnclSlotId* id)
{
    if (pdList_ == nullptr || id == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < pdList_->getCount(); ++i) {
        PhysicalDevice* pd = pdList_->get(i);
        uint8_t type = 255;
        if (pd->getDeviceType(&type) != 0 || (type != 0 && type != 1))
            continue;
        uint16_t encl = 0;
        uint8_t slot = 0;
        if (pd->getEnclDeviceId(&encl) != 0 || pd->getSlotNumber(&slot) != 0)
            return nullptr;
        if (encl == id->getEnclId() && slot == id->getSlot())
            return pd;
    }
    return nullptr;
}

PhysicalDevice* RmDataCvf::searchPd(uint16_t deviceId)
{
    if (pdList_ == nullptr)
        return nullptr;
    // A null element or a failed read ends the search.
    int status = 0;
    PhysicalDevice* pd = pdIndex_.find(pdList_, deviceId, DriveIdIndex::OnFailure::kStop, &status);
    if (status != 0)
        modelDebug(4, "RmDataCvf::searchPd getDeviceId retCode=%d", status);
    return pd;
}

PhysicalDevice* RmDataCvf::getPd(EnclSlotId* id)
{
    modelDebug(3, "Entering RmDataCvf::getPd");
    if (id == nullptr)
        return nullptr;
    PhysicalDevice* pd = searchPd(id);
    if (pd != nullptr)
        return pd;
    uint8_t* list = nullptr;
    if (cvfData_ == nullptr || cvfData_->getKrPdList(&list) != 0 || list == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < pdCount(list); ++i) {
        const KrPdListEntry* e = pdEntry(list, i);
        if (le16(reinterpret_cast<const uint8_t*>(&e->enclDeviceId)) == id->getEnclId() &&
            e->slotNumber == id->getSlot() && e->scsiDevType == 0)
            return adoptPd(new PdIdCvf(e->enclIndex, id->getSlot(),
                                       le16(reinterpret_cast<const uint8_t*>(&e->deviceId)), id->getEnclId()));
    }
    return nullptr;
}

PhysicalDevice* RmDataCvf::getPd(uint16_t deviceId)
{
    if (pdList_ == nullptr) {
        modelDebug(3, "Exiting RmDataCvf::getPd using deviceId as pdListPtr_ is NULL");
        return nullptr;
    }
    PhysicalDevice* pd = searchPd(deviceId);
    if (pd != nullptr)
        return pd;
    return adoptPd(new PdIdCvf(0xFF, 0xFF, deviceId, 0xFFFF));
}

int RmDataCvf::getUncfgPdList(ArrayList<PhysicalDevice*>** out)
{
    modelDebug(3, "Entering RmDataCvf::getUncfgPdList");
    if (cvfData_ == nullptr)
        return -1;
    uint8_t* list = nullptr;
    int status = cvfData_->getKrPdList(&list);
    if (status != 0)
        return status;
    // The drive list answered now although initialize's read of it failed
    // (a busy controller): its elements come from this answer.
    if (pdList_ == nullptr && (status = getPdList(&pdList_)) != 0)
        return status;
    uint8_t* cfg = nullptr;
    status = cvfData_->getKrCfgData(&cfg, 0);
    modelDebug(3, "Entering RmDataCvf::getUncfgPdList- getKrCfgData - retCode:%d", status);
    if (status != 0)
        return -1;
    CfgView view{cfg, extendedArrays()};
    const uint32_t count = pdCount(list);
    auto* pds = new ArrayList<PhysicalDevice*>(static_cast<uint8_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const KrPdListEntry* e = pdEntry(list, i);
        if (e->scsiDevType != 0 && e->scsiDevType != 1)
            continue;
        const uint16_t devId = le16(reinterpret_cast<const uint8_t*>(&e->deviceId));
        bool inArray = false;
        for (uint16_t a = 0; a < view.arrays() && !inArray; ++a) {
            const uint8_t* rec = view.array(a);
            for (uint16_t k = 0; k < view.driveCount(rec) && !inArray; ++k)
                inArray = le16(view.drive(rec, k)) == devId;
        }
        if (inArray)
            continue;
        PhysicalDevice* pd = getPd(devId);
        if (pd == nullptr) {
            delete pds;
            return 3;
        }
        uint16_t state = 0;
        if (pd->getFwState(&state) == 0 && state != kStateSystem && !isShielded(state))
            pds->add(pd);
    }
    *out = pds;
    modelDebug(3, "Exiting RmDataCvf::getUncfgPdList");
    return 0;
}

int RmDataCvf::getSystemPdList(ArrayList<PhysicalDevice*>** out)
{
    modelDebug(3, "Entering RmDataCvf::getSystemPdList");
    if (cvfData_ == nullptr)
        return -1;
    uint8_t* list = nullptr;
    int status = cvfData_->getKrSystemPdList(&list);
    if (status != 0 || list == nullptr) {
        modelDebug(3, "Exiting RmDataCvf::getSystemPdList with retCode= %d and krPdSysListPtr is NULL", status);
        return status != 0 ? status : -1;
    }
    const uint32_t count = pdCount(list);
    auto* pds = new ArrayList<PhysicalDevice*>(static_cast<uint8_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const KrPdListEntry* e = pdEntry(list, i);
        const uint16_t devId = le16(reinterpret_cast<const uint8_t*>(&e->deviceId));
        modelDebug(4, "RmDataCvf::getSystemPdList slotNumber= %d, deviceId=%d", e->slotNumber, devId);
        PhysicalDevice* pd = getPd(devId);
        if (pd == nullptr) {
            delete pds;
            return 3;
        }
        uint16_t state = 0;
        if (pd->getFwState(&state) == 0 && state == kStateSystem)
            pds->add(pd);
    }
    *out = pds;
    return 0;
}

int RmDataCvf::createAdapter(Adapter** out)
{
    modelDebug(3, "Entering RmDataCvf::createAdapter");
    auto* data = new AdapterDataCvf(getController(), nullptr);
    RaidElement* element = RaidElementFactory::getInstance()->create(RAID_ELEMENT_ADAPTER, data, getController());
    auto* adapter = dynamic_cast<Adapter*>(element);
    if (adapter == nullptr) {
        if (element != nullptr)
            delete element;
        else
            delete data;
        return -1;
    }
    *out = adapter;
    return 0;
}

int RmDataCvf::getPdCount(uint16_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getPdCount");
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrPdList(&list) : -1;
    if (status != 0)
        return status;
    uint16_t n = 0;
    for (uint32_t i = 0; i < pdCount(list); ++i) {
        uint8_t type = pdEntry(list, i)->scsiDevType;
        if (type == 0 || type == 1)
            ++n;
    }
    *count = n;
    modelDebug(3, "Exiting RmDataCvf::getPdCount");
    return 0;
}

int RmDataCvf::countLockedForeign(uint16_t* count, bool ekm)
{
    *count = 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = getPdList(&pds);
    if (status != 0)
        return status;
    uint16_t n = 0;
    for (uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        bool foreignKey = false;
        bool locked = false;
        bool byEkm = false;
        // isLocked and isLockedByForeignKey answer false when their record was read.
        if (!pd->isLockedByForeignKey(&foreignKey) && !pd->isLocked(&locked) && foreignKey && locked) {
            if (!ekm || (pd->isLockedByEKM(&byEkm) == 0 && byEkm))
                ++n;
        }
    }
    deleteAll(pds);
    *count = n;
    return 0;
}

int RmDataCvf::getLockedForeignPDCount(uint16_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getLockedForeignPDCount");
    return countLockedForeign(count, false);
}

int RmDataCvf::getEKMLockedFrgPDCnt(uint16_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getEKMLockedFrgPDCnt");
    return countLockedForeign(count, true);
}

int RmDataCvf::getVdCount(uint8_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getVdCount");
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    *count = static_cast<uint8_t>(le32(list));
    modelDebug(3, "Exiting RmDataCvf::getVdCount");
    return 0;
}

int RmDataCvf::getNonOptVdCount(uint16_t* count)
{
    modelDebug(3, "Entering RmDataCvf::getNonOptVdCount");
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    uint16_t n = 0;
    for (uint32_t k = 0; k < le32(list); ++k)
        if (ldEntry(list, k)->state != kLdStateOptimal)
            ++n;
    *count = n;
    return 0;
}

int RmDataCvf::isVdOptimal(bool* optimal)
{
    modelDebug(3, "Entering RmDataCvf::isVdOptimal");
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    for (uint32_t k = 0; k < le32(list); ++k)
        if (ldEntry(list, k)->state != kLdStateOptimal)
            *optimal = false;
    return 0;
}

int RmDataCvf::isPdOptimal(bool* optimal)
{
    modelDebug(3, "Entering RmDataCvf::isPdOptimal");
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrPdList(&list) : -1;
    if (status != 0)
        return status;
    for (uint32_t i = 0; i < pdCount(list); ++i) {
        PhysicalDevice* pd = getPd(le16(reinterpret_cast<const uint8_t*>(&pdEntry(list, i)->deviceId)));
        uint16_t state = 0;
        if (pd != nullptr && pd->getFwState(&state) == 0 &&
            (state == kStateUnconfiguredBad || state == kStateOffline || state == kStateFailed))
            *optimal = false;
    }
    return 0;
}

int RmDataCvf::createVd(VdIdCvf* id, VirtualDisk** out, uint8_t* ldRecord)
{
    auto* data = new VdDataCvf(getController(), id);
    if (ldRecord != nullptr) {
        data->setLdProperties(ldRecord);
        data->setLdParameters(ldRecord + offsetof(KrLdRecord, primaryRaidLevel));
    }
    RaidElement* element = RaidElementFactory::getInstance()->create(RAID_ELEMENT_VD, data, getController());
    auto* vd = dynamic_cast<VirtualDisk*>(element);
    if (vd == nullptr) {
        if (element != nullptr)
            delete element;
        else
            delete data;
        return -1;
    }
    *out = vd;
    return 0;
}

int RmDataCvf::getVdList(ArrayList<VirtualDisk*>** out)
{
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    const uint32_t count = le32(list);
    auto* vds = new ArrayList<VirtualDisk*>(static_cast<uint8_t>(count));
    for (uint32_t k = 0; k < count; ++k) {
        const KrLdListEntry* e = ldEntry(list, k);
        VirtualDisk* vd = nullptr;
        if (createVd(new VdIdCvf(static_cast<uint8_t>(k), e->targetId, le16(reinterpret_cast<const uint8_t*>(&e->seqNum))),
                     &vd, nullptr) != 0) {
            deleteAll(vds);
            return -1;
        }
        vds->add(vd);
    }
    *out = vds;
    return 0;
}

int RmDataCvf::getVd(VdId* id, VirtualDisk** out)
{
    modelDebug(3, "Entering RmDataCvf::getVd");
    auto* cvfId = dynamic_cast<VdIdCvf*>(id);
    if (cvfId == nullptr || id->getTargetId() == 255)
        return -1;
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    for (uint32_t k = 0; k < le32(list); ++k) {
        const KrLdListEntry* e = ldEntry(list, k);
        if (e->targetId != id->getTargetId())
            continue;
        if (cvfId->getSeqNum() == 0xFFFF)
            cvfId->setSeqNum(le16(reinterpret_cast<const uint8_t*>(&e->seqNum)));
        // The new element owns a copy; the caller keeps its identifier.
        return createVd(new VdIdCvf(static_cast<uint8_t>(k), cvfId->getFullTargetId(), cvfId->getSeqNum()), out,
                        nullptr);
    }
    return -1;
}

int RmDataCvf::getVd(VdId* id, VirtualDisk* /*vd*/, uint8_t exists)
{
    auto* cvfId = dynamic_cast<VdIdCvf*>(id);
    if (exists == 0 || cvfId == nullptr || id->getTargetId() == 255)
        return -1;
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    if (cvfId->getSeqNum() == 0xFFFF) {
        for (uint32_t k = 0; k < le32(list); ++k) {
            const KrLdListEntry* e = ldEntry(list, k);
            if (e->targetId == id->getTargetId()) {
                cvfId->setSeqNum(le16(reinterpret_cast<const uint8_t*>(&e->seqNum)));
                break;
            }
        }
    }
    return 0;
}

int RmDataCvf::deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache)
{
    modelDebug(3, "Entering RmDataCvf::deleteVd");
    if (id == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[4] = force;
    mbox.b[6] = discardCache;
    const uint16_t targetId = id->getFullTargetId();
    uint8_t* list = nullptr;
    int status = cvfData_ != nullptr ? cvfData_->getKrLdList(&list) : -1;
    if (status != 0)
        return status;
    const KrLdListEntry* found = nullptr;
    for (uint32_t k = 0; k < le32(list) && found == nullptr; ++k)
        if (ldEntry(list, k)->targetId == targetId)
            found = ldEntry(list, k);
    if (found == nullptr)
        return -1;
    std::memcpy(mbox.b, found, 4); // the LD reference
    OsRemoval removal(getController(), sscd == 0, targetId, LinExpLd::kRemoveOne);
    status = sendDcmd(getController(), kOpDeleteLd, mbox, nullptr, 0);
    // A refused delete leaves the virtual drive and so its OS device.
    if (status != 0)
        return status;
    const int osStatus = removal.complete();
    modelDebug(3, "Exiting RmDataCvf::deleteVd");
    return osStatus != 0 ? -2 : 0;
}

const std::vector<uint16_t>& RmDataCvf::ldMembers(const uint8_t* cfg, bool extended, uint8_t targetId)
{
    if (ldMembersGeneration_ != cvfData_->cfgGeneration() || ldMembersExtended_ != extended || ldMembers_.empty()) {
        ldMembers_.assign(256, {});
        CfgView view{cfg, extended};
        for (uint16_t n = 0; n < view.lds(); ++n) {
            const uint8_t* ld = view.ld(n);
            std::vector<uint16_t>& members = ldMembers_[ld[offsetof(KrLdRecord, targetId)]];
            const uint8_t depth = ld[offsetof(KrLdRecord, spanDepth)];
            for (uint8_t s = 0; s < depth; ++s) {
                const uint16_t ref = le16(ld + offsetof(KrLdRecord, span) + s * sizeof(KrSpanRecord) +
                                          offsetof(KrSpanRecord, arrayRef));
                for (uint16_t a = 0; a < view.arrays(); ++a) {
                    const uint8_t* rec = view.array(a);
                    if (view.arrayRef(rec) != ref)
                        continue;
                    for (uint16_t k = 0; k < view.driveCount(rec); ++k)
                        members.push_back(le16(view.drive(rec, k)));
                }
            }
        }
        ldMembersGeneration_ = cvfData_->cfgGeneration();
        ldMembersExtended_ = extended;
    }
    return ldMembers_[targetId];
}

int RmDataCvf::getPdListInLd(ArrayList<PhysicalDevice*>* out, uint8_t targetId)
{
    modelDebug(3, "Entering RmDataCvf::getPdListInLd");
    if (out == nullptr || cvfData_ == nullptr)
        return -1;
    const bool extended = extendedArrays();
    if (pdList_ == nullptr && (getPdList(&pdList_) != 0 || pdList_ == nullptr))
        return -1;
    uint8_t* cfg = nullptr;
    int status = cvfData_->getKrCfgData(&cfg, 0);
    if (status != 0)
        return status;
    // The walk for a missing member (0xFFFF) ends at a drive whose record
    // cannot be read, but that drive is no member.
    for (uint16_t deviceId : ldMembers(cfg, extended, targetId)) {
        PhysicalDevice* pd = pdIndex_.find(pdList_, deviceId, DriveIdIndex::OnFailure::kAsMissing);
        if (pd != nullptr)
            out->add(pd);
    }
    return 0;
}

int RmDataCvf::getKrCfgData(uint8_t** record)
{
    return cvfData_ != nullptr ? cvfData_->getKrCfgData(record, 0) : -1;
}

// ---- enclosures

int RmDataCvf::getEnclPDInfo(uint16_t enclDeviceId, uint8_t* out)
{
    modelDebug(3, "Entering RmDataCvf::getEnclPDInfo");
    if (out == nullptr)
        return -1;
    std::memset(out, 0, kPdInfoSize);
    Mailbox mbox;
    mbox.u16(0, enclDeviceId);
    return sendDcmd(getController(), kOpPdInfo, mbox, out, 0);
}

int RmDataCvf::getEnclListInfo(uint8_t* out)
{
    modelDebug(3, "Entering RmDataCvf::getEnclListInfo");
    if (out == nullptr)
        return -1;
    uint8_t* list = out;
    std::memset(list, 0, kEnclListSize);
    int status = sendDcmd(getController(), kOpEnclList, Mailbox(), list, kEnclListSize);
    if (status == 0 && le32(list) > kMaxLegacyEnclosures) {
        // A count beyond the fixed table would walk past the buffer.
        std::memset(list, 0, kEnclListSize);
        modelDebug(4, "RmDataCvf::getEnclListInfo enclosure count exceeds the list");
        status = -1;
    }
    return status;
}

int RmDataCvf::getKrExtEnclList(uint8_t** out)
{
    modelDebug(3, "Entering RmDataCvf::getKrExtEnclList");
    if (out == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[0] = 1;
    uint8_t probe[kExtEnclProbeSize] = {};
    // The first read takes the list's head (its length and count): a list of
    // no enclosure is shorter than the probe.
    int status = sendDcmd(getController(), kOpEnclList, mbox, probe, sizeof probe, 8, nullptr);
    if (status != 0)
        return status;
    const uint64_t length = uint64_t(le32(probe)) + 8;
    if (length < 8 || length > kMaxExtEnclListSize)
        return -1;
    auto* list = new uint8_t[length]();
    status = sendDcmd(getController(), kOpEnclList, mbox, list, static_cast<uint32_t>(length));
    if (status == 0 && checkExtEnclList(list, static_cast<uint32_t>(length)) != 0) {
        modelDebug(4, "RmDataCvf::getKrExtEnclList extended enclosure list is inconsistent");
        status = -1;
    }
    if (status != 0) {
        delete[] list;
        return status;
    }
    *out = list;
    return 0;
}

int checkExtEnclList(const uint8_t* list, uint32_t size)
{
    if (list == nullptr || size < 8)
        return -1;
    const uint32_t count = le32(list + 4);
    uint64_t offset = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (offset + 4 > size)
            return -1;
        const uint32_t length = le32(list + offset);
        // An entry shorter than its own length word would never advance.
        if (length < 4 || offset + length > size)
            return -1;
        offset += length;
    }
    return 0;
}

// ---- operations of later parts


} // namespace quovarn
