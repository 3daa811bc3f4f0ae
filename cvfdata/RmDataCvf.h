#pragma once
// The Corvane configuration source behind a controller's RaidManager: turns
// the firmware lists and the configuration record cached by CvfData into
// elements of the RAID object model.

#include <cstdint>
#include <vector>

#include "model/DriveIdIndex.h"
#include "model/RmData.h"

namespace quovarn {

class ArrayIdCvf;
class CvfData;
class DiskGroupId;
class PdIdCvf;
class VdIdCvf;
class UnConfiguredVd;

class RmDataCvf : public RmData {
public:
    explicit RmDataCvf(::Controller* controller);
    ~RmDataCvf() override;

    PhysicalDevice* getPd(EnclSlotId* id) override;
    PhysicalDevice* getPd(uint16_t deviceId) override;
    int getPdCount(uint16_t* count) override;
    int getLockedForeignPDCount(uint16_t* count) override;
    int getEKMLockedFrgPDCnt(uint16_t* count) override;
    int getVd(VdId* id, VirtualDisk** vd) override;
    int getVd(VdId* id, VirtualDisk* vd, uint8_t exists) override;
    int getVdCount(uint8_t* count) override;
    int SpinUpPds(SpanPdLists* spans, uint32_t* accepted, uint32_t* asked) override;
    int initialize() override;
    int clearConfiguration(uint8_t force) override;
    int saveConfiguration(const char* fileName) override;
    int restoreConfiguration(const char* fileName) override;
    int createAdapter(Adapter** adapter) override;
    int getPdList(ArrayList<PhysicalDevice*>** list) override;
    int getUncfgPdList(ArrayList<PhysicalDevice*>** list) override;
    int getRmCfg(RmCfg** cfg) override;
    int deleteVd(VdId* id, uint8_t sscd, uint8_t force, uint8_t discardCache) override;
    int getFrnCfgCount(uint8_t* fwStatus) override;
    int getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode) override;
    int importFrnCfg(uint8_t index) override;
    int clearFrnCfg(uint8_t index) override;
    int getOrphanPdList(ArrayList<PhysicalDevice*>* list) override;
    int canCreateVdOnFreshPds(bool* canCreate) override;
    int canCreateVdOnFreeSpace(void* dg, bool* canCreate) override;
    int commitConfig(UnCfgdVdOnFreshPd* vd) override;
    int commitConfig(UnCfgdVdOnFreeSpOnPd* vd) override;
    int getSystemPdList(ArrayList<PhysicalDevice*>** list) override;
    int getPinnedTargetIdsList(uint8_t** list) override;
    uint8_t isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh) override;
    void sortVdList(ArrayList<VirtualDisk*>* list) override;
    int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) override;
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
    // The record: at least kAutoConfigRecordSize zeroed bytes, owned by the
    // caller until commitAutoConfig releases it (delete[]).
    int createAutoConfig(uint8_t* record, uint8_t mode, uint8_t security, uint8_t protection) override;
    int commitAutoConfig(uint8_t* record) override;
    int readSnapshotData(uint32_t mbox, uint8_t* buffer, uint32_t length) override;
    int getSnapshotInfo(uint8_t targetId, uint8_t** out) override;
    int getViewInfo(uint8_t targetId, uint8_t* out) override;
    int getViewList(uint8_t** out) override;
    int createRmCfg(uint8_t* record, RmCfg** cfg) override;
    int getCCVdCount(uint8_t* count) override;
    int setSscdTargetIdsList(uint8_t a, uint8_t b) override;
    int getKrLDVFMapAffiliationList(uint8_t** out, uint8_t flag) override;
    int setKrLDVFMapAffiliationList(uint8_t** list) override;
    int getLdVfMap(uint8_t** buffer, uint8_t flag) override;
    int setLdVfMap(uint8_t** map, uint8_t a, uint16_t b) override;
    int CreateSvd(VirtualDisk* vdTemplate, SpanPdLists* spans, VdAddRequest* request) override;
    int getEmptyVd(VirtualDisk** out, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) override;

    // The snapshot builder with the foreign flag (0 for the controller's own
    // configuration). The record is checked against size, the bytes read (0:
    // the total its header gives); one that does not fit gives -1.
    int createRmCfg(uint8_t* record, RmCfg** cfg, uint8_t foreign, uint32_t size = 0);
    // Every array record as an element, nothing attached; the caller owns the list and the arrays.
    int getReArrayList(ArrayList<Array*>** list);
    Array* createArray(ArrayIdCvf* id, uint8_t* record);
    Array* createArrayExt(ArrayIdCvf* id, uint8_t* record);
    DiskGroup* createDiskGroup(DiskGroupId* id);
    Span* createSpan(uint8_t* spanRecord);
    Spare* createSpare(uint8_t* spareRecord);
    static Array* searchArrayList(ArrayList<Array*>* list, uint16_t arrayRef);
    int assignPdToArray(uint8_t* record, uint16_t arrayRef, Array* array, uint8_t foreign);
    // The enclosure readers: getEnclPDInfo fills a 512-byte buffer,
    // getEnclListInfo a 4616-byte one, getKrExtEnclList hands out a new
    // buffer (uint8_t**, delete[] by the caller).

    // Every virtual drive of the LD list, new elements owned by the caller with the list.
    int getVdList(ArrayList<VirtualDisk*>** list);
    int createVd(VdIdCvf* id, VirtualDisk** vd, uint8_t* ldRecord);
    PhysicalDevice* searchPd(EnclSlotId* id);
    PhysicalDevice* searchPd(uint16_t deviceId);
    PhysicalDevice* createPd(PdIdCvf* id);
    CvfData* getCvfData() const { return cvfData_; }

    // Controller-wide queries.
    // The lowest target id below the limit that is neither used, used on
    // the peer node, nor pinned.
    int getAvailableTargetId(uint8_t* targetId);
    bool isTargetIdPinned(uint8_t targetId);
    // -1 when a's target id is below b's, else 1 (items are VirtualDisk*).
    static int vdSortFunc(const void* a, const void* b);

    // Building and writing a new virtual drive. Each builder hands out a new
    // record (delete[] by the caller, also on failure) and its size.
    int getCachePolicy(UnConfiguredVd* vd, uint8_t* policy);
    int fillWrCfgStructForFreshPds(UnCfgdVdOnFreshPd* vd, uint8_t** record);
    int fillWrCfgStructForFreeSpOnPds(UnCfgdVdOnFreeSpOnPd* vd, uint8_t** record);

    // The automatic configuration's steps.
    int AddToArray(uint8_t* record, const uint8_t* ctrlInfo, uint8_t* statuses, uint8_t* group, uint8_t count,
                   uint8_t* arraySecurity, uint8_t* arrayProtection, bool* uneven);
    // The target id for the next LD, or -1.
    int GetNextLdParams(uint8_t* record, const uint8_t* ctrlInfo, uint8_t* level, uint64_t* raid0Size,
                        uint64_t* redundantSize);
    int AddLogicalDrive(uint8_t* record, uint8_t targetId, uint8_t level, uint16_t drives, uint8_t stripe,
                        uint8_t access, uint8_t cache, uint8_t diskCache, uint8_t bgi, uint8_t unused, uint64_t size,
                        int16_t encryption, uint8_t power, int16_t protection);

private:
    bool extendedArrays();
    int countLockedForeign(uint16_t* count, bool ekm);
    PhysicalDevice* adoptPd(PdIdCvf* id);
    uint8_t healthOf(Adapter* adapter, ArrayList<VirtualDisk*>* vds);
    uint8_t enclosureHealth(const uint8_t* ctrlInfo);

    // The commit's shared steps: the probe's record sizes, the record's
    // buffer and header, the spare records, the write and the OS update.
    int probeRecordSizes(bool extended, uint16_t sizes[3]);
    uint8_t* newCfgRecord(uint16_t arrays, uint8_t spares, const uint16_t sizes[3]);
    int fillSpareRecords(UnConfiguredVd* vd, uint8_t* record, bool extended);
    int writeCfgRecord(UnConfiguredVd* vd, uint8_t* record, bool rescanOs, const char* what);

    CvfData* cvfData_;
    ArrayList<PhysicalDevice*>* pdList_ = nullptr;
    // Lookups of pdList_'s elements by device id; reset with the list.
    DriveIdIndex pdIndex_;
    // The member device ids of every target id's LDs, in span and array
    // order, as the configuration record of generation ldMembersGeneration_
    // (0: none yet) holds them; built again when another record was read.
    const std::vector<uint16_t>& ldMembers(const uint8_t* cfg, bool extended, uint8_t targetId);
    std::vector<std::vector<uint16_t>> ldMembers_;
    uint32_t ldMembersGeneration_ = 0;
    bool ldMembersExtended_ = false;
    // Drives still to be spun up on this controller: kept until a spin-up
    // request succeeds, so that a repeat sends the same drives.
    uint16_t spinUpIds_[256] = {};
    uint32_t spinUpCount_ = 0;
};

// The automatic configuration's record: room for the header, the most
// arrays and LDs a controller can report, in the larger array layout.
constexpr uint16_t kAutoConfigMaxArrays = 255;
constexpr uint16_t kAutoConfigMaxLds = 255;
constexpr uint32_t kAutoConfigRecordSize =
    32 + uint32_t(kAutoConfigMaxArrays) * 544 + uint32_t(kAutoConfigMaxLds) * 256;

// Checks an extended enclosure list of size bytes: every entry lies inside
// the buffer and is at least as long as its own length word. 0 when sound.
int checkExtEnclList(const uint8_t* list, uint32_t size);

} // namespace quovarn
