/*
 * Puts one cache object behind the RaidManager interface, which callers reach through virtual
 * calls. Where an override takes a pointer argument for its answer, the int it returns is a
 * status, and the pointer is how the element or list comes back. Callers therefore end up holding
 * plain pointers into what the manager keeps, and the private part is mainly about lifetime. Raw
 * pointers describe the current cache, while the unique_ptr vectors keep alive what was handed out
 * beside it or before it. Replacing a cached element and retiring the old one belong together.
 */
#pragma once
// The RaidManager of a controller: caches the controller element, the drive
// lists and a configuration snapshot, answers lookups from that cache,
// applies the drive-selection rules, and forwards the rest to RmData.

#include "model/RaidManager.h"

#include <memory>
#include <vector>

namespace quovarn {

// Cannot be copied: the vectors of unique_ptr below make a copy fail to compile, so the elements
// they own have a single owner. Each override must match its RaidManager signature exactly, or the
// compiler rejects it.
class SnapShotRaidManager : public RaidManager {
public:
    SnapShotRaidManager(RmData* rmData, ::Controller* controller);

    // The two getPd overloads differ just in the key. A literal 0 fits both, as a null pointer and
    // as a number, and does not compile without a cast.
    PhysicalDevice* getPd(EnclSlotId* id) override;
    PhysicalDevice* getPd(uint16_t deviceId) override;
    int refresh() override;
    int getRmCfg(RmCfg** cfg) override;
    int getAdapter(Adapter** adapter) override;
    int getDiskGroupList(ArrayList<DiskGroup*>** list) override;
    int getVd(VdId* id, VirtualDisk** vd) override;
    int deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache) override;
    int getVdCount(uint8_t* count) override;
    int getVdList(ArrayList<VirtualDisk*>** list) override;
    int getArrayList(ArrayList<Array*>** list) override;
    int getSpareList(ArrayList<Spare*>** list) override;
    int getPdList(ArrayList<PhysicalDevice*>** list) override;
    // UnCfgdVdOnFreshPd::getConfigurablePdList copies the element pointers of this list into its
    // own candidate list, so the drives must outlive every draft that was filled from them.
    int getUncfgPdList(ArrayList<PhysicalDevice*>** list) override;
    int getSystemPdList(ArrayList<PhysicalDevice*>** list) override;
    int getConfigurablePdList(ArrayList<PhysicalDevice*>** list, bool sataOnly) override;
    int readPdList(ArrayList<PhysicalDevice*>** list) override;
    int getPdCount(uint16_t* count) override;
    int isCopyBackPairValid(PhysicalDevice* a, PhysicalDevice* b, bool* valid) override;
    int SpinUpPds(SpanPdLists* spans, uint32_t* accepted, uint32_t* asked) override;
    int clearConfiguration(uint8_t force) override;
    int saveConfiguration(const char* fileName) override;
    int restoreConfiguration(const char* fileName) override;
    int getFrnCfgCount(uint8_t* fwStatus) override;
    int getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode) override;
    int importFrnCfg(uint8_t index) override;
    int clearFrnCfg(uint8_t index) override;
    // Takes the list itself and not the address of a list pointer, so the caller brings the list
    // object. getPdListInLd works the same way.
    int getOrphanPdList(ArrayList<PhysicalDevice*>* list) override;
    int canCreateVdOnFreshPds(bool* canCreate, bool* notPiEligible) override;
    int canCreateVdOnFreeSpace(DiskGroup* dg, bool* canCreate) override;
    int commitConfig(UnCfgdVdOnFreshPd* vd) override;
    int commitConfig(UnCfgdVdOnFreeSpOnPd* vd) override;
    int isPdConfigurable(PhysicalDevice* pd, bool* configurable) override;
    int isPdUsableAsSpare(PhysicalDevice* pd, Array* array, bool* usable) override;
    int isSpareUsable(Spare* spare, Array* array, bool* usable) override;
    // The bool leaves no room for a status: a caller such as UnCfgdVdOnFreshPd::isPdPairMixAllowed
    // cannot tell a refused mix from a failed lookup.
    bool isPdMixAllowed(PhysicalDevice* a, PhysicalDevice* b) override;
    bool isPdCompatible(PhysicalDevice* pd, ArrayList<PhysicalDevice*>* list) override;
    int getLockedForeignPDCount(uint16_t* count) override;
    int getEKMLockedFrgPDCnt(uint16_t* count) override;
    int validatePdLists(ArrayList<ArrayList<PhysicalDevice*>*>* spans, DiskGroup** dg, uint8_t unequalAllowed) override;
    uint32_t getLastFwStatus() override;
    int getPinnedTargetIdsList(uint8_t** list) override;
    uint8_t isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh) override;
    void sortVdList(ArrayList<VirtualDisk*>* list) override;
    int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) override;
    ~SnapShotRaidManager() override;
    // The signature carries no buffer length, so caller and implementation must agree on the size
    // of what is written. readSnapshotData below does take a length.
    int getEnclPDInfo(uint16_t enclDeviceId, uint8_t* out) override;
    int getEnclListInfo(uint8_t* out) override;
    int getControllerStatus(uint8_t* out) override;
    int getLumatierState(uint8_t* out) override;
    int getSscdTargetIdsList(uint8_t** out, uint8_t flag) override;
    int getSSDCachingStatus(uint8_t targetId, uint8_t* out) override;
    int isAnyVDhasOS(uint8_t* out) override;
    int isVdOptimal(bool* optimal) override;
    int isPdOptimal(bool* optimal) override;
    int getNonOptVdCount(uint16_t* count) override;
    int isDriveMissing(uint16_t arrayRef, uint8_t row) override;
    int getKrCfgData(uint8_t** record) override;
    int getKrExtEnclList(uint8_t** out) override;
    int addVd(VdAddRequest* request) override;
    int readSnapshotData(uint32_t mbox, uint8_t* buffer, uint32_t length) override;
    int getSnapshotInfo(uint8_t targetId, uint8_t** out) override;
    int getViewInfo(uint8_t targetId, uint8_t* out) override;
    int getViewList(uint8_t** out) override;
    int createRmCfg(uint8_t* record) override;
    int createAutoConfig(uint8_t* record, uint8_t mode, uint8_t security, uint8_t protection) override;
    int commitAutoConfig(uint8_t* record) override;
    int getCCVdCount(uint8_t* count) override;
    int setSscdTargetIdsList(uint8_t a, uint8_t b) override;
    int getKrLDVFMapAffiliationList(uint8_t** out, uint8_t flag) override;
    int setKrLDVFMapAffiliationList(uint8_t** list) override;
    int getLdVfMap(uint8_t** buffer, uint8_t flag) override;
    int setLdVfMap(uint8_t** map, uint8_t a, uint16_t b) override;
    int CreateSvd(VirtualDisk* vdTemplate, SpanPdLists* spans, VdAddRequest* request) override;
    int getEmptyVd(VirtualDisk** out, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) override;

private:
    void clearCache();
    int getKind(PhysicalDevice* pd, uint8_t* kind);
    int checkDiskGroup(DiskGroup* dg, ArrayList<ArrayList<PhysicalDevice*>*>* spans);
    int foreignCheck(uint8_t index);
    // A drive list RmData answered because no snapshot is cached: the
    // manager keeps it until its end, so that a caller never owns a list
    // it was handed, whichever way the manager answered.
    int keepFresh(int status, ArrayList<PhysicalDevice*>** list, bool ownsDrives);

    // The raw pointers start null, so a cache that was not filled yet can be told from a filled
    // one. Member destruction does not release them, unlike the vectors below.
    DriveMixMatrix* mixMatrix_ = nullptr;
    Adapter* adapter_ = nullptr;
    ArrayList<PhysicalDevice*>* allPds_ = nullptr;
    RmCfg* rmCfg_ = nullptr;
    ArrayList<PhysicalDevice*>* uncfgPds_ = nullptr;
    ArrayList<PhysicalDevice*>* systemPds_ = nullptr;
    // Signed and wider than a byte, so that the start value -1 cannot be mistaken for a count, not
    // even for 0.
    int32_t frnCfgCount_ = -1;
    // The lists keepFresh took, and the drive elements of fresh full drive
    // lists (RmData builds new elements for each such read).
    std::vector<std::unique_ptr<ArrayList<PhysicalDevice*>>> freshLists_;
    // Members are destroyed in reverse order, so these drives go before the lists in freshLists_
    // that may point at them; destroying a list must not follow its entries.
    std::vector<std::unique_ptr<PhysicalDevice>> freshDrives_;
    // Virtual drives RmData made for getVd when the snapshot had none, and
    // the snapshots createRmCfg replaced: their elements may still be held.
    std::vector<std::unique_ptr<VirtualDisk>> freshVds_;
    // Grows by one for each snapshot moved here.
    std::vector<std::unique_ptr<RmCfg>> retiredCfgs_;
};

} // namespace quovarn
