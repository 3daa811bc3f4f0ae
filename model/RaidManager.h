#pragma once
// One RaidManager per controller: the process-wide registry and the
// interface every command uses to reach the RAID object model.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class DriveMixMatrix;
class UnCfgdVdOnFreshPd;
struct VdAddRequest;
class UnCfgdVdOnFreeSpOnPd;
using SpanPdLists = ArrayList<ArrayList<PhysicalDevice*>*>;

// Result codes of validatePdLists.
enum PdListValidation : int {
    PDLIST_OK = 0,
    PDLIST_MIXED_NEW_AND_CONFIGURED = 1,
    PDLIST_BAD_DRIVE = 2,
    PDLIST_UNEQUAL_SPANS = 3,
    PDLIST_SPAN_MISMATCH = 5,
    PDLIST_NULL_LIST = 6,
    PDLIST_EMPTY = 7,
    PDLIST_NO_DISK_GROUP = 8,
    PDLIST_DG_ARRAYS = 9,
    PDLIST_DG_SPAN_COUNT = 10,
    PDLIST_DG_NO_FREE_SPACE = 11,
    PDLIST_DG_FREE_SPACE_DIFFERS = 12,
};

class RaidManager {
public:
    // The registry holds at most this many managers.
    static constexpr uint8_t kMaxManagers = 32;

    // The manager of the controller, made on first use; null when no
    // configuration source can be made or the registry is full.
    static RaidManager* getInstance(::Controller* controller);
    // Deletes every registered manager and empties the registry.
    static void releaseAll();

    RaidManager(RmData* rmData, ::Controller* controller) : controller_(controller), rmData_(rmData) {}
    RaidManager(const RaidManager&) = delete;
    RaidManager& operator=(const RaidManager&) = delete;

    ::Controller* getController() const { return controller_; }
    RmData* getRmData() const { return rmData_; }

    virtual PhysicalDevice* getPd(EnclSlotId* id) = 0;                                          // 0
    virtual PhysicalDevice* getPd(uint16_t deviceId) = 0;                                       // 1
    virtual int refresh() = 0;                                                                  // 2
    virtual int getRmCfg(RmCfg** cfg) = 0;                                                      // 3
    virtual int getAdapter(Adapter** adapter) = 0;                                              // 4
    virtual int getDiskGroupList(ArrayList<DiskGroup*>** list) = 0;                             // 5
    virtual int getVd(VdId* id, VirtualDisk** vd) = 0;                                          // 6
    virtual int deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache) = 0;      // 7
    virtual int getVdCount(uint8_t* count) = 0;                                                 // 8
    virtual int getVdList(ArrayList<VirtualDisk*>** list) = 0;                                  // 9
    virtual int getArrayList(ArrayList<Array*>** list) = 0;                                     // 10
    virtual int getSpareList(ArrayList<Spare*>** list) = 0;                                     // 11
    virtual int getPdList(ArrayList<PhysicalDevice*>** list) = 0;                               // 12
    virtual int getUncfgPdList(ArrayList<PhysicalDevice*>** list) = 0;                          // 13
    virtual int getSystemPdList(ArrayList<PhysicalDevice*>** list) = 0;                         // 14
    virtual int getConfigurablePdList(ArrayList<PhysicalDevice*>** list, bool sataOnly) = 0;    // 15
    virtual int readPdList(ArrayList<PhysicalDevice*>** list) = 0;                              // 16
    virtual int getPdCount(uint16_t* count) = 0;                                                // 17
    virtual int isCopyBackPairValid(PhysicalDevice* a, PhysicalDevice* b, bool* valid) = 0;     // 18
    virtual int SpinUpPds(SpanPdLists* spans, uint32_t* accepted, uint32_t* asked) = 0;          // 19
    virtual int clearConfiguration(uint8_t force) = 0;                                          // 20
    virtual int saveConfiguration(const char* fileName) = 0;                                    // 21
    virtual int restoreConfiguration(const char* fileName) = 0;                                 // 22
    virtual int getFrnCfgCount(uint8_t* fwStatus) = 0;                                          // 23
    virtual int getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode) = 0;                      // 24
    virtual int importFrnCfg(uint8_t index) = 0;                                                // 25
    virtual int clearFrnCfg(uint8_t index) = 0;                                                 // 26
    virtual int getOrphanPdList(ArrayList<PhysicalDevice*>* list) = 0;                          // 27
    virtual int canCreateVdOnFreshPds(bool* canCreate, bool* notPiEligible) = 0;                // 28
    virtual int canCreateVdOnFreeSpace(DiskGroup* dg, bool* canCreate) = 0;                     // 29
    virtual int commitConfig(UnCfgdVdOnFreshPd* vd) = 0;                                        // 30
    virtual int commitConfig(UnCfgdVdOnFreeSpOnPd* vd) = 0;                                     // 31
    virtual int isPdConfigurable(PhysicalDevice* pd, bool* configurable) = 0;                   // 32
    virtual int isPdUsableAsSpare(PhysicalDevice* pd, Array* array, bool* usable) = 0;          // 33
    virtual int isSpareUsable(Spare* spare, Array* array, bool* usable) = 0;                    // 34
    virtual bool isPdMixAllowed(PhysicalDevice* a, PhysicalDevice* b) = 0;                     // 35
    virtual bool isPdCompatible(PhysicalDevice* pd, ArrayList<PhysicalDevice*>* list) = 0;      // 36
    virtual int getLockedForeignPDCount(uint16_t* count) = 0;                                   // 37
    virtual int getEKMLockedFrgPDCnt(uint16_t* count) = 0;                                      // 38
    virtual int validatePdLists(ArrayList<ArrayList<PhysicalDevice*>*>* spans, DiskGroup** dg,
                                uint8_t unequalAllowed) = 0;                                    // 39
    virtual uint32_t getLastFwStatus() = 0;                                                     // 40
    virtual int getPinnedTargetIdsList(uint8_t** list) = 0;                                         // 41
    virtual uint8_t isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh) = 0;               // 42
    virtual void sortVdList(ArrayList<VirtualDisk*>* list) = 0;                                 // 43
    virtual int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) = 0;          // 44
    virtual ~RaidManager();                                                                     // 45, 46
    virtual int getEnclPDInfo(uint16_t enclDeviceId, uint8_t* out) = 0;                            // 47
    virtual int getEnclListInfo(uint8_t* out) = 0;                                                 // 48
    virtual int getControllerStatus(uint8_t* out) = 0;                                             // 49
    virtual int getLumatierState(uint8_t* out) = 0;                                                // 50
    virtual int getSscdTargetIdsList(uint8_t** out, uint8_t flag) = 0;                              // 51
    virtual int getSSDCachingStatus(uint8_t targetId, uint8_t* out) = 0;                           // 52
    virtual int isAnyVDhasOS(uint8_t* out) = 0;                                                    // 53
    virtual int isVdOptimal(bool* optimal) = 0;                                                 // 54
    virtual int isPdOptimal(bool* optimal) = 0;                                                 // 55
    virtual int getNonOptVdCount(uint16_t* count) = 0;                                          // 56
    virtual int isDriveMissing(uint16_t arrayRef, uint8_t row) = 0;                             // 57
    virtual int getKrCfgData(uint8_t** record) = 0;                                             // 58
    virtual int getKrExtEnclList(uint8_t** out) = 0;                                                // 59
    virtual int addVd(VdAddRequest* request) = 0;                                               // 60
    virtual int readSnapshotData(uint32_t mbox, uint8_t* buffer, uint32_t length) = 0;             // 61
    virtual int getSnapshotInfo(uint8_t targetId, uint8_t** out) = 0;                               // 62
    virtual int getViewInfo(uint8_t targetId, uint8_t* out) = 0;                                   // 63
    virtual int getViewList(uint8_t** out) = 0;                                                     // 64
    virtual int createRmCfg(uint8_t* record) = 0;                                               // 65
    virtual int createAutoConfig(uint8_t* record, uint8_t mode, uint8_t security, uint8_t protection) = 0; // 66
    virtual int commitAutoConfig(uint8_t* record) = 0;                                          // 67
    virtual int getCCVdCount(uint8_t* count) = 0;                                                  // 68
    virtual int setSscdTargetIdsList(uint8_t a, uint8_t b) = 0;                                 // 69
    virtual int getKrLDVFMapAffiliationList(uint8_t** out, uint8_t flag) = 0;                       // 70
    virtual int setKrLDVFMapAffiliationList(uint8_t** list) = 0;                                    // 71
    virtual int getLdVfMap(uint8_t** buffer, uint8_t flag) = 0;                                    // 72
    virtual int setLdVfMap(uint8_t** map, uint8_t a, uint16_t b) = 0;                               // 73
    virtual int CreateSvd(VirtualDisk* vdTemplate, SpanPdLists* spans, VdAddRequest* request) = 0; // 74
    virtual int getEmptyVd(VirtualDisk** out, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) = 0; // 75

private:
    ::Controller* controller_;
    RmData* rmData_;
};

} // namespace quovarn
