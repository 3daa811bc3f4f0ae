// The registry of managers and the snapshot manager's cache, lookups and
// forwarders. The drive-selection rules are in SelectionRules.cpp.

#include "model/RaidManager.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DriveMixMatrix.h"
#include "model/ElementFactory.h"
#include "model/EnclSlotId.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/RmData.h"
#include "model/SnapShotRaidManager.h"
#include "model/VirtualDisk.h"
#include "transport/controller/Controller.h"
#include "transport/request/DpParams.h"

namespace quovarn {

namespace {

struct Registry {
    RaidManager* managers[RaidManager::kMaxManagers] = {};
    uint8_t count = 0;
    uint8_t initialised = 0;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

RmData::RmData(::Controller* controller)
    : controller_(controller), controllerId_(controller != nullptr ? controller->getControllerId() : nullptr)
{
}

RaidManager* RaidManager::getInstance(::Controller* controller)
{
    Registry& r = registry();
    if (r.initialised != 1) {
        for (auto*& m : r.managers)
            m = nullptr;
        registerCvfElementCreators();
        r.initialised = 1;
    }
    for (uint8_t i = 0; i < r.count; ++i) {
        if (r.managers[i] != nullptr && r.managers[i]->getController() == controller)
            return r.managers[i];
    }
    if (r.count >= kMaxManagers) {
        modelDebug(4, "RaidManager registry is full (%d managers)", r.count);
        return nullptr;
    }
    modelDebug(4, "initializing the RaidManager Instance ");
    RmDataFactory* factory = RmDataFactory::getInstance();
    if (factory == nullptr)
        return nullptr;
    RmData* rmData = factory->create(controller);
    if (rmData == nullptr)
        return nullptr;
    RaidManager* manager = new SnapShotRaidManager(rmData, controller);
    r.managers[r.count++] = manager;
    return manager;
}

void RaidManager::releaseAll()
{
    Registry& r = registry();
    for (uint8_t i = 0; i < r.count; ++i) {
        delete r.managers[i];
        r.managers[i] = nullptr;
    }
    r.count = 0;
}

RaidManager::~RaidManager() { delete rmData_; }

// ---- SnapShotRaidManager: cache

SnapShotRaidManager::SnapShotRaidManager(RmData* rmData, ::Controller* controller) : RaidManager(rmData, controller) {}

SnapShotRaidManager::~SnapShotRaidManager()
{
    delete allPds_;
    allPds_ = nullptr;
    delete uncfgPds_;
    uncfgPds_ = nullptr;
    delete rmCfg_;
    rmCfg_ = nullptr;
    delete adapter_;
    adapter_ = nullptr;
    delete systemPds_;
    systemPds_ = nullptr;
    // The fresh lists go before the drives they hold.
    freshLists_.clear();
    freshDrives_.clear();
    freshVds_.clear();
    retiredCfgs_.clear();
}

void SnapShotRaidManager::clearCache()
{
    delete allPds_;
    allPds_ = nullptr;
    delete uncfgPds_;
    uncfgPds_ = nullptr;
    delete systemPds_;
    systemPds_ = nullptr;
    delete rmCfg_;
    rmCfg_ = nullptr;
    delete adapter_;
    adapter_ = nullptr;
}

int SnapShotRaidManager::refresh()
{
    clearCache();
    getRmData()->initialize();
    int status = getRmData()->createAdapter(&adapter_);
    if (status != 0)
        return status;
    status = getRmData()->getUncfgPdList(&uncfgPds_);
    if (status == 0) {
        allPds_ = new ArrayList<PhysicalDevice*>(4);
        for (uint16_t i = 0; i < uncfgPds_->getCount(); ++i)
            allPds_->add(uncfgPds_->get(i));
        if (getRmData()->getSystemPdList(&systemPds_) == 0 && systemPds_ != nullptr) {
            for (uint16_t i = 0; i < systemPds_->getCount(); ++i)
                allPds_->add(systemPds_->get(i));
        }
        status = getRmData()->getRmCfg(&rmCfg_);
        if (status == 0 && rmCfg_ != nullptr && rmCfg_->getArrayList() != nullptr) {
            ArrayList<Array*>* arrays = rmCfg_->getArrayList();
            for (uint16_t i = 0; i < arrays->getCount(); ++i) {
                ArrayList<PhysicalDevice*>* pds = nullptr;
                status = arrays->get(i)->getPdList(&pds);
                if (status != 0 || pds == nullptr)
                    continue;
                for (uint16_t k = 0; k < pds->getCount(); ++k)
                    allPds_->add(pds->get(k));
            }
        }
    }
    mixMatrix_ = DriveMixMatrix::getInstance();
    if (adapter_ != nullptr) {
        bool mediaMix = false;
        bool hddMix = false;
        bool ssdMix = false;
        if (adapter_->isAllowHDDSSDMix(&mediaMix) != 0)
            mediaMix = false;
        if (adapter_->isAllowMixInLd(&hddMix) != 0)
            hddMix = false;
        if (adapter_->isAllowSSDMixInLd(&ssdMix) != 0)
            ssdMix = false;
        mixMatrix_->set(mediaMix ? 1 : 0, ssdMix ? 1 : 0, hddMix ? 1 : 0);
    }
    return status;
}

int SnapShotRaidManager::getRmCfg(RmCfg** cfg)
{
    if (rmCfg_ == nullptr) {
        int status = getRmData()->getRmCfg(&rmCfg_);
        if (status != 0)
            return status;
    }
    *cfg = rmCfg_;
    return 0;
}

int SnapShotRaidManager::getAdapter(Adapter** adapter)
{
    if (adapter_ == nullptr) {
        int status = getRmData()->createAdapter(&adapter_);
        if (status != 0)
            return status;
    }
    *adapter = adapter_;
    return 0;
}

int SnapShotRaidManager::getDiskGroupList(ArrayList<DiskGroup*>** list)
{
    // Without a snapshot the manager is refreshed, unless it holds an
    // adapter already (a refresh whose configuration read failed): then only
    // the configuration is read again, since a whole refresh would delete
    // the adapter and the drives that callers still hold, such as a foreign
    // configuration's members.
    if (rmCfg_ == nullptr && adapter_ == nullptr) {
        refresh();
    } else if (rmCfg_ == nullptr) {
        const int status = getRmData()->getRmCfg(&rmCfg_);
        if (status != 0)
            return status;
    }
    if (rmCfg_ == nullptr)
        return -1;
    *list = rmCfg_->getDiskGroupList();
    return 0;
}

// ---- lookups

PhysicalDevice* SnapShotRaidManager::getPd(EnclSlotId* id)
{
    if (id == nullptr)
        return nullptr;
    if (allPds_ != nullptr) {
        for (uint16_t i = 0; i < allPds_->getCount(); ++i) {
            PhysicalDevice* pd = allPds_->get(i);
            uint8_t type = 255;
            if (pd->getDeviceType(&type) != 0 || (type != 0 && type != 1))
                continue;
            uint16_t enclId = 0;
            uint8_t slot = 0;
            if (pd->getEnclDeviceId(&enclId) != 0 || pd->getSlotNumber(&slot) != 0)
                break;
            if (enclId == id->getEnclId() && slot == id->getSlot())
                return pd;
        }
    }
    return getRmData()->getPd(id);
}

PhysicalDevice* SnapShotRaidManager::getPd(uint16_t deviceId)
{
    if (allPds_ != nullptr) {
        for (uint16_t i = 0; i < allPds_->getCount(); ++i) {
            uint16_t devId = 0;
            if (allPds_->get(i)->getDeviceId(&devId) != 0)
                break;
            if (devId == deviceId)
                return allPds_->get(i);
        }
    }
    return getRmData()->getPd(deviceId);
}

int SnapShotRaidManager::getVd(VdId* id, VirtualDisk** vd)
{
    if (id == nullptr)
        return -1;
    VirtualDisk* found = nullptr;
    ArrayList<VirtualDisk*>* vds = rmCfg_ != nullptr ? rmCfg_->getVdList() : nullptr;
    if (vds != nullptr) {
        for (uint16_t i = 0; i < vds->getCount(); ++i) {
            auto* vdId = dynamic_cast<VdId*>(vds->get(i)->getId());
            if (vdId == nullptr)
                break;
            if (vdId->getFullTargetId() == id->getFullTargetId()) {
                found = vds->get(i);
                break;
            }
        }
    }
    if (found != nullptr) {
        int status = getRmData()->getVd(id, found, 1);
        *vd = found;
        return status;
    }
    VirtualDisk* created = nullptr;
    if (getRmData()->getVd(id, &created) != 0)
        return -1;
    // Kept here as the fresh lists are: no caller frees what it was handed.
    if (created != nullptr)
        freshVds_.emplace_back(created);
    *vd = created;
    return 0;
}

int SnapShotRaidManager::getVdList(ArrayList<VirtualDisk*>** list)
{
    if (rmCfg_ == nullptr)
        return -1;
    *list = rmCfg_->getVdList();
    return 0;
}

int SnapShotRaidManager::getArrayList(ArrayList<Array*>** list)
{
    if (rmCfg_ == nullptr)
        return -1;
    *list = rmCfg_->getArrayList();
    return 0;
}

int SnapShotRaidManager::getSpareList(ArrayList<Spare*>** list)
{
    if (rmCfg_ == nullptr)
        return -1;
    *list = rmCfg_->getSpareList();
    return 0;
}

int SnapShotRaidManager::keepFresh(int status, ArrayList<PhysicalDevice*>** list, bool ownsDrives)
{
    if (status != 0 || list == nullptr || *list == nullptr)
        return status;
    freshLists_.emplace_back(*list);
    if (ownsDrives)
        for (uint16_t i = 0; i < (*list)->getCount(); ++i)
            freshDrives_.emplace_back((*list)->get(i));
    return status;
}

int SnapShotRaidManager::getPdList(ArrayList<PhysicalDevice*>** list)
{
    if (rmCfg_ != nullptr) {
        *list = allPds_;
        return 0;
    }
    return keepFresh(getRmData()->getPdList(list), list, true);
}

int SnapShotRaidManager::getUncfgPdList(ArrayList<PhysicalDevice*>** list)
{
    if (rmCfg_ != nullptr) {
        *list = uncfgPds_;
        return 0;
    }
    // The drives of this list belong to RmData; the list itself is new.
    return keepFresh(getRmData()->getUncfgPdList(list), list, false);
}

int SnapShotRaidManager::getSystemPdList(ArrayList<PhysicalDevice*>** list)
{
    if (rmCfg_ != nullptr) {
        *list = systemPds_;
        return 0;
    }
    return keepFresh(getRmData()->getSystemPdList(list), list, false);
}

int SnapShotRaidManager::readPdList(ArrayList<PhysicalDevice*>** list)
{
    return keepFresh(getRmData()->getPdList(list), list, true);
}

int SnapShotRaidManager::getFrnCfgCount(uint8_t* fwStatus)
{
    if (frnCfgCount_ == -1)
        frnCfgCount_ = getRmData()->getFrnCfgCount(fwStatus);
    return frnCfgCount_;
}

int SnapShotRaidManager::foreignCheck(uint8_t index)
{
    Adapter* adapter = nullptr;
    int status = getAdapter(&adapter);
    if (status != 0)
        return status;
    bool supported = false;
    status = adapter->isNewFrnCfgAPISupported(&supported);
    if (status != 0)
        return status;
    if (!supported && index == 255)
        return -1;
    return 0;
}

int SnapShotRaidManager::getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode)
{
    if (mode == 1) {
        int status = foreignCheck(index);
        if (status != 0)
            return status;
    }
    return getRmData()->getFrnRmCfg(cfg, index, mode);
}

int SnapShotRaidManager::importFrnCfg(uint8_t index)
{
    int status = foreignCheck(index);
    if (status != 0)
        return status;
    return getRmData()->importFrnCfg(index);
}

uint32_t SnapShotRaidManager::getLastFwStatus()
{
    uint32_t word = TrvError::getAndClear();
    if (word != 0 && ((word >> 16) & 0xFF) == 1 && (word & 0xFFFF) != 0)
        return word;
    return 0;
}

int SnapShotRaidManager::isPdConfigurable(PhysicalDevice* pd, bool* configurable)
{
    if (pd == nullptr)
        return -1;
    uint8_t answer = 0;
    int status = pd->isConfigurable(&answer);
    if (status == 0)
        *configurable = answer != 0;
    return status;
}

int SnapShotRaidManager::createRmCfg(uint8_t* record)
{
    // The previous snapshot may still be held by callers: it is kept until
    // the manager ends rather than released here.
    if (rmCfg_ != nullptr)
        retiredCfgs_.emplace_back(rmCfg_);
    return getRmData()->createRmCfg(record, &rmCfg_);
}

// ---- plain forwarders

int SnapShotRaidManager::deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache)
{
    return getRmData()->deleteVd(id, sscd, force, discardCache);
}
int SnapShotRaidManager::getVdCount(uint8_t* count) { return getRmData()->getVdCount(count); }
int SnapShotRaidManager::getPdCount(uint16_t* count) { return getRmData()->getPdCount(count); }
int SnapShotRaidManager::SpinUpPds(SpanPdLists* s, uint32_t* a, uint32_t* b) { return getRmData()->SpinUpPds(s, a, b); }
int SnapShotRaidManager::clearConfiguration(uint8_t force) { return getRmData()->clearConfiguration(force); }
int SnapShotRaidManager::saveConfiguration(const char* f) { return getRmData()->saveConfiguration(f); }
int SnapShotRaidManager::restoreConfiguration(const char* f) { return getRmData()->restoreConfiguration(f); }
int SnapShotRaidManager::clearFrnCfg(uint8_t index) { return getRmData()->clearFrnCfg(index); }
int SnapShotRaidManager::getOrphanPdList(ArrayList<PhysicalDevice*>* list) { return getRmData()->getOrphanPdList(list); }
int SnapShotRaidManager::commitConfig(UnCfgdVdOnFreshPd* v) { return getRmData()->commitConfig(v); }
int SnapShotRaidManager::commitConfig(UnCfgdVdOnFreeSpOnPd* v) { return getRmData()->commitConfig(v); }
int SnapShotRaidManager::getLockedForeignPDCount(uint16_t* c) { return getRmData()->getLockedForeignPDCount(c); }
int SnapShotRaidManager::getEKMLockedFrgPDCnt(uint16_t* c) { return getRmData()->getEKMLockedFrgPDCnt(c); }
int SnapShotRaidManager::getPinnedTargetIdsList(uint8_t** l) { return getRmData()->getPinnedTargetIdsList(l); }
uint8_t SnapShotRaidManager::isTargetIdAlreadyUsed(uint8_t t, uint8_t r) { return getRmData()->isTargetIdAlreadyUsed(t, r); }
void SnapShotRaidManager::sortVdList(ArrayList<VirtualDisk*>* list) { getRmData()->sortVdList(list); }
int SnapShotRaidManager::getPdListInLd(ArrayList<PhysicalDevice*>* l, uint8_t t) { return getRmData()->getPdListInLd(l, t); }
int SnapShotRaidManager::getEnclPDInfo(uint16_t e, uint8_t* o) { return getRmData()->getEnclPDInfo(e, o); }
int SnapShotRaidManager::getEnclListInfo(uint8_t* o) { return getRmData()->getEnclListInfo(o); }
int SnapShotRaidManager::getControllerStatus(uint8_t* o) { return getRmData()->getControllerStatus(o); }
int SnapShotRaidManager::getLumatierState(uint8_t* o) { return getRmData()->getLumatierState(o); }
int SnapShotRaidManager::getSscdTargetIdsList(uint8_t** o, uint8_t f) { return getRmData()->getSscdTargetIdsList(o, f); }
int SnapShotRaidManager::getSSDCachingStatus(uint8_t t, uint8_t* o) { return getRmData()->getSSDCachingStatus(t, o); }
int SnapShotRaidManager::isAnyVDhasOS(uint8_t* o) { return getRmData()->isAnyVDhasOS(o); }
int SnapShotRaidManager::isVdOptimal(bool* o) { return getRmData()->isVdOptimal(o); }
int SnapShotRaidManager::isPdOptimal(bool* o) { return getRmData()->isPdOptimal(o); }
int SnapShotRaidManager::getNonOptVdCount(uint16_t* c) { return getRmData()->getNonOptVdCount(c); }
int SnapShotRaidManager::isDriveMissing(uint16_t a, uint8_t r) { return getRmData()->isDriveMissing(a, r); }
int SnapShotRaidManager::getKrCfgData(uint8_t** r) { return getRmData()->getKrCfgData(r); }
int SnapShotRaidManager::getKrExtEnclList(uint8_t** o) { return getRmData()->getKrExtEnclList(o); }
int SnapShotRaidManager::addVd(VdAddRequest* r) { return getRmData()->addVd(r); }
int SnapShotRaidManager::readSnapshotData(uint32_t m, uint8_t* b, uint32_t l) { return getRmData()->readSnapshotData(m, b, l); }
int SnapShotRaidManager::getSnapshotInfo(uint8_t t, uint8_t** o) { return getRmData()->getSnapshotInfo(t, o); }
int SnapShotRaidManager::getViewInfo(uint8_t t, uint8_t* o) { return getRmData()->getViewInfo(t, o); }
int SnapShotRaidManager::getViewList(uint8_t** o) { return getRmData()->getViewList(o); }
int SnapShotRaidManager::createAutoConfig(uint8_t* r, uint8_t m, uint8_t s, uint8_t p)
{
    return getRmData()->createAutoConfig(r, m, s, p);
}
int SnapShotRaidManager::commitAutoConfig(uint8_t* r) { return getRmData()->commitAutoConfig(r); }
int SnapShotRaidManager::getCCVdCount(uint8_t* c) { return getRmData()->getCCVdCount(c); }
int SnapShotRaidManager::setSscdTargetIdsList(uint8_t a, uint8_t b) { return getRmData()->setSscdTargetIdsList(a, b); }
int SnapShotRaidManager::getKrLDVFMapAffiliationList(uint8_t** o, uint8_t f) { return getRmData()->getKrLDVFMapAffiliationList(o, f); }
int SnapShotRaidManager::setKrLDVFMapAffiliationList(uint8_t** l) { return getRmData()->setKrLDVFMapAffiliationList(l); }
int SnapShotRaidManager::getLdVfMap(uint8_t** b, uint8_t f) { return getRmData()->getLdVfMap(b, f); }
int SnapShotRaidManager::setLdVfMap(uint8_t** m, uint8_t a, uint16_t b) { return getRmData()->setLdVfMap(m, a, b); }
int SnapShotRaidManager::CreateSvd(VirtualDisk* t, SpanPdLists* s, VdAddRequest* r)
{
    return getRmData()->CreateSvd(t, s, r);
}
int SnapShotRaidManager::getEmptyVd(VirtualDisk** o, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e)
{
    return getRmData()->getEmptyVd(o, a, b, c, d, e);
}

} // namespace quovarn
