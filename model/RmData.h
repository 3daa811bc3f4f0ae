/*
 * Defines the abstract contract through which the controller-independent rules reach one
 * controller's configuration, drives and virtual drives. The base class holds only the controller
 * and its id, so an implementation has to supply each pure virtual method before it can be
 * instantiated. Methods returning int report a status and pass their results back through pointer
 * parameters. SnapShotRaidManager runs its own limit and drive checks first and then asks this
 * interface for the final word on creating a virtual drive. The order of the virtual declarations
 * fixes the slot numbers noted beside them, so a new method inserted in the middle would shift
 * those that follow.
 */
#pragma once
// The per-controller source of configuration data behind a RaidManager,
// in slot order. The Corvane implementation is RmDataCvf.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

// Forward declarations are enough here because the interface uses these types only through
// pointers; an implementation needs the full definitions.
class UnCfgdVdOnFreshPd;
struct VdAddRequest;
class UnCfgdVdOnFreeSpOnPd;
using SpanPdLists = ArrayList<ArrayList<PhysicalDevice*>*>;

class RmData {
public:
    // The class stores two raw pointers and its destructor is defaulted, so destroying an RmData
    // releases neither the controller nor its id.
    explicit RmData(::Controller* controller);
    RmData(const RmData&) = delete;
    RmData& operator=(const RmData&) = delete;

    ::Controller* getController() const { return controller_; }
    ::ControllerId* getControllerId() const { return controllerId_; }

    // The two getPd overloads differ only in parameter type. A literal 0 converts equally well to
    // a pointer and to uint16_t, so such a call does not compile; pass a typed value.
    virtual PhysicalDevice* getPd(EnclSlotId* id) = 0;                                  // 0
    virtual PhysicalDevice* getPd(uint16_t deviceId) = 0;                               // 1
    virtual int getPdCount(uint16_t* count) = 0;                                        // 2
    virtual int getLockedForeignPDCount(uint16_t* count) = 0;                           // 3
    virtual int getEKMLockedFrgPDCnt(uint16_t* count) = 0;                              // 4
    virtual int getVd(VdId* id, VirtualDisk** vd) = 0;                                  // 5
    virtual int getVd(VdId* id, VirtualDisk* vd, uint8_t exists) = 0;                   // 6
    virtual int getVdCount(uint8_t* count) = 0;                                         // 7
    // The outer list has one entry per span and each inner list holds the drives of that span, the
    // same shape that validatePdLists checks.
    virtual int SpinUpPds(SpanPdLists* spans, uint32_t* accepted, uint32_t* asked) = 0;  // 8
    virtual int initialize() = 0;                                                       // 9
    virtual int clearConfiguration(uint8_t force) = 0;                                  // 10
    virtual int saveConfiguration(const char* fileName) = 0;                            // 11
    virtual int restoreConfiguration(const char* fileName) = 0;                         // 12
    virtual int createAdapter(Adapter** adapter) = 0;                                   // 13
    virtual int getPdList(ArrayList<PhysicalDevice*>** list) = 0;                       // 14
    virtual int getUncfgPdList(ArrayList<PhysicalDevice*>** list) = 0;                  // 15
    // RmCfg cannot be copied, so a snapshot travels as a pointer. Deleting it also releases its
    // arrays, disk groups, virtual drives and spares, so pointers taken from its lists must not
    // outlive it.
    virtual int getRmCfg(RmCfg** cfg) = 0;                                              // 16
    virtual int deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache) = 0; // 17
    virtual int getFrnCfgCount(uint8_t* fwStatus) = 0;                                  // 18
    virtual int getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode) = 0;              // 19
    virtual int importFrnCfg(uint8_t index) = 0;                                        // 20
    virtual int clearFrnCfg(uint8_t index) = 0;                                         // 21
    // Takes the list itself instead of the address of a list pointer, so the caller has to provide
    // the list and an implementation cannot hand back a different one.
    virtual int getOrphanPdList(ArrayList<PhysicalDevice*>* list) = 0;                  // 22
    virtual int canCreateVdOnFreshPds(bool* canCreate) = 0;                             // 23
    // The manager passes a DiskGroup pointer. The void parameter hides that type from the
    // compiler, so an implementation must convert it back to exactly DiskGroup.
    virtual int canCreateVdOnFreeSpace(void* dg, bool* canCreate) = 0;                  // 24
    // The overload is chosen by the static type of the plan, so a bare nullptr is ambiguous
    // between the two.
    virtual int commitConfig(UnCfgdVdOnFreshPd* vd) = 0;                                // 25
    virtual int commitConfig(UnCfgdVdOnFreeSpOnPd* vd) = 0;                             // 26
    virtual int getSystemPdList(ArrayList<PhysicalDevice*>** list) = 0;                 // 27
    virtual int getPinnedTargetIdsList(uint8_t** list) = 0;                                 // 28
    // The destructor takes two slots because the Itanium C++ ABI emits a complete-object and a
    // deleting variant. Being virtual, it lets an implementation be deleted through an RmData
    // pointer.
    virtual ~RmData() = default;                                                        // 29, 30
    // The return type is unsigned, so unlike the int methods around it this one cannot report a
    // negative status such as -1.
    virtual uint8_t isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh) = 0;       // 31
    virtual void sortVdList(ArrayList<VirtualDisk*>* list) = 0;                         // 32
    virtual int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) = 0;  // 33
    virtual int getEnclPDInfo(uint16_t enclDeviceId, uint8_t* out) = 0;                    // 34
    virtual int getEnclListInfo(uint8_t* out) = 0;                                         // 35
    virtual int getControllerStatus(uint8_t* out) = 0;                                     // 36
    virtual int getLumatierState(uint8_t* out) = 0;                                        // 37
    virtual int getSscdTargetIdsList(uint8_t** out, uint8_t flag) = 0;                      // 38
    virtual int getSSDCachingStatus(uint8_t targetId, uint8_t* out) = 0;                   // 39
    virtual int isAnyVDhasOS(uint8_t* out) = 0;                                            // 40
    virtual int isVdOptimal(bool* optimal) = 0;                                         // 41
    virtual int isPdOptimal(bool* optimal) = 0;                                         // 42
    virtual int getNonOptVdCount(uint16_t* count) = 0;                                  // 43
    virtual int isDriveMissing(uint16_t arrayRef, uint8_t row) = 0;                     // 44
    virtual int getKrCfgData(uint8_t** record) = 0;                                     // 45
    virtual int getKrExtEnclList(uint8_t** out) = 0;                                        // 46
    virtual int addVd(VdAddRequest* request) = 0;                                       // 47
    virtual int createAutoConfig(uint8_t* record, uint8_t mode, uint8_t security, uint8_t protection) = 0; // 48
    virtual int commitAutoConfig(uint8_t* record) = 0;                                  // 49
    virtual int readSnapshotData(uint32_t mbox, uint8_t* buffer, uint32_t length) = 0;     // 50
    virtual int getSnapshotInfo(uint8_t targetId, uint8_t** out) = 0;                       // 51
    virtual int getViewInfo(uint8_t targetId, uint8_t* out) = 0;                           // 52
    virtual int getViewList(uint8_t** out) = 0;                                             // 53
    virtual int createRmCfg(uint8_t* record, RmCfg** cfg) = 0;                          // 54
    virtual int getCCVdCount(uint8_t* count) = 0;                                          // 55
    virtual int setSscdTargetIdsList(uint8_t a, uint8_t b) = 0;                         // 56
    virtual int getKrLDVFMapAffiliationList(uint8_t** out, uint8_t flag) = 0;               // 57
    virtual int setKrLDVFMapAffiliationList(uint8_t** list) = 0;                            // 58
    virtual int getLdVfMap(uint8_t** buffer, uint8_t flag) = 0;                            // 59
    virtual int setLdVfMap(uint8_t** map, uint8_t a, uint16_t b) = 0;                       // 60
    virtual int CreateSvd(VirtualDisk* vdTemplate, SpanPdLists* spans, VdAddRequest* request) = 0; // 61
    virtual int getEmptyVd(VirtualDisk** out, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) = 0; // 62

private:
    ::Controller* controller_;
    ::ControllerId* controllerId_;
};

} // namespace quovarn
