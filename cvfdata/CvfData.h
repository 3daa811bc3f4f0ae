#pragma once
// The per-controller cache of the firmware lists the configuration data
// reads again and again during one command: drive list, system-drive list,
// LD list and the configuration record. One per controller, in a registry
// of 32 entries; emptied at every refresh of the controller's RaidManager.

#include <cstdint>

#include "runtime/os/List.h"

class Controller;

namespace quovarn {

class VirtualDisk;
class PhysicalDevice;
struct VdAddRequest;

class CvfData {
public:
    static constexpr uint8_t kMaxEntries = 32;
    // Spin-up waits and retries (whole seconds, through the OS layer).
    static constexpr unsigned kSpinUpPauseSeconds = 5;

    // The controller's cache, made and registered on first use; null only
    // when the registry is full.
    static CvfData* getInstance(::Controller* controller);
    // 0, or -1 when the controller has no cache.
    static int releaseInstance(::Controller* controller);

    explicit CvfData(::Controller* controller) : controller_(controller) {}
    CvfData(const CvfData&) = delete;
    CvfData& operator=(const CvfData&) = delete;
    virtual ~CvfData();

    ::Controller* getController() const { return controller_; }
    int clearCache();

    // The cached buffers stay owned by the cache and valid until clearCache,
    // a new read of the configuration record, or the cache's destruction.
    // Each hands out the buffer and its size in bytes (as read).
    int getKrPdList(uint8_t** list, uint32_t* size = nullptr);
    int getKrSystemPdList(uint8_t** list, uint32_t* size = nullptr);
    int getKrLdList(uint8_t** list);
    // Read when absent or when refresh is not 0. The record handed out has
    // been checked: its sections lie inside the bytes read and the record
    // sizes are those of the layout the controller uses.
    int getKrCfgData(uint8_t** record, uint8_t refresh, uint32_t* size = nullptr);
    // A new 4616-byte buffer owned by the caller (delete[]), read every call.
    int getKrEnclList(uint8_t** buffer);
    // Whether the peer controller of a high-availability pair uses the
    // target id (its list is read once and cached until clearCache).
    bool isTargetIdAlreadyUsedOnAnotherNode(uint8_t targetId);
    // Spins up n drives; the firmware's count is handed out.
    int SpinUpPds(uint32_t count, const uint16_t* deviceIds, uint32_t* outCount);

    // A virtual drive built and written by the cache itself: on one array
    // (addVd; on the existing array that holds a named drive) or spanned
    // (CreateSvd, one new array per span, policies from a template VD).
    // The drive list and the configuration record must be cached.
    int addVd(VdAddRequest* request);
    int CreateSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans, VdAddRequest* request);
    int fillWrConfigStruct(VdAddRequest* request, uint8_t diskCache);
    int fillWrConfigStructForSpan(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                                  VdAddRequest* request, uint8_t diskCache);
    int getAvailableTargetId(uint8_t* targetId);
    bool isTargetIdAlreadyUsed(uint8_t targetId);
    bool isTargetIdPinned(uint8_t targetId);
    int getPinnedTargetIdsList(uint8_t** list);
    int getDeviceIdFromEnclSlotId(uint16_t enclDeviceId, uint8_t slot);
    bool isDeviceAlreadyConfigured(uint16_t enclDeviceId, uint8_t slot);
    static int getPdBlkSzMask(uint8_t stripe, uint64_t* mask);
    static int fillPolicies(VdAddRequest* request, uint8_t* cachePolicy, uint8_t* stripe);
    const uint8_t* getCfgUnderConstruction() const { return cfgUnderConstruction_; }
    // Counts the configuration records read: a record getKrCfgData hands
    // out is the one read last while this number stays the same.
    uint32_t cfgGeneration() const { return cfgGeneration_; }

private:
    int readDriveList(uint32_t opcode, uint8_t** cache, uint32_t* cacheSize, const char* name);
    int readCfgData(bool extended);

    uint8_t* peerTargetIds_ = nullptr;
    uint32_t peerTargetIdsSize_ = 0;
    ::Controller* controller_;
    uint8_t* pdList_ = nullptr;
    uint32_t pdListSize_ = 0;
    uint8_t* ldList_ = nullptr;
    uint8_t* systemPdList_ = nullptr;
    uint32_t systemPdListSize_ = 0;
    uint8_t* cfgData_ = nullptr;
    uint32_t cfgDataSize_ = 0;
    uint32_t cfgGeneration_ = 0;
    uint8_t* cfgUnderConstruction_ = nullptr;
    // Scratch values of one add operation.
    uint16_t existingArrayIndex_ = 0;
    uint8_t driveInArray_ = 0;
    uint64_t smallestDriveSize_ = 0;
    uint64_t spanSmallest_[256] = {};

    // The written record is released and its status handed back.
    int writeCfgUnderConstruction();
    void releaseCfgUnderConstruction();
    int readDriveInfo(uint16_t deviceId, uint8_t* info);
};

// Checks a configuration record of size bytes against the layout the
// controller uses: the header's record sizes, every section inside the
// buffer, every array's drive count at most 32, every LD's span depth at
// most 8 and every spare's array-reference count at most 16. 0 when sound.
int checkCfgRecord(const uint8_t* record, uint32_t size, bool extended);

} // namespace quovarn
