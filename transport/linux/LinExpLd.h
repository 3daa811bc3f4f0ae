#pragma once
// OS drive mapping: finds the SCSI disk of a virtual drive or of a drive the
// controller exposes, by comparing the firmware's VPD page 0x83 with the
// page each OS disk answers, and keeps the kernel's view in step after
// configuration changes.

#include <cstdint>
#include <string>
#include <vector>

class Controller;

class ExpLd {
public:
    virtual int rescan(Controller* controller, uint16_t targetId, int operation) = 0;
    virtual int GetOSDriveName(uint16_t targetId, char* name, Controller* controller) = 0;
    virtual int GetOSPDDriveName(uint16_t deviceId, char* name, Controller* controller) = 0;
    virtual int reserved() { return 0; }
    virtual ~ExpLd() = default;
};

struct VpdListEntry {
    uint32_t id;
    uint8_t vpd[64];
};

struct OsMapEntry {
    uint32_t id;
    uint32_t osDiskNumber;
    uint32_t channel;
    uint32_t target;
    char path[16];
};

struct ScsiAddress {
    uint8_t host = 0, channel = 0, target = 0, lun = 0;
};

// Removing a virtual drive's OS device is split around the firmware
// request: the lookups run while the drive still exists, and the kernel is
// told only once the firmware has taken the change.
struct OsRemovalPlan {
    struct Device {
        bool found = false;
        ScsiAddress address;
    };
    int result = 0;              // a lookup's answer when nothing is left to do
    std::vector<Device> devices; // the devices removed through /proc, in target order
};

class LinExpLd : public ExpLd {
public:
    static constexpr int kMaxVpdEntries = 256;
    static constexpr int kMaxOsMapEntries = 300;
    static constexpr int kOsDisks = 300;
    static constexpr int kScanTries = 10;
    static constexpr int kNotAllFound = 41;

    enum Operation { kRescanAdd = 0, kRemoveOne = 1, kRemoveAll = 3 };

    static LinExpLd* getInstance();

    int rescan(Controller* controller, uint16_t targetId, int operation) override;
    int GetOSDriveName(uint16_t targetId, char* name, Controller* controller) override;
    int GetOSPDDriveName(uint16_t deviceId, char* name, Controller* controller) override;

    static int getSdName(int n, std::string& letters);
    static bool vpdMatches(const uint8_t* a, const uint8_t* b);
    int getScsiAddress(const char* path, ScsiAddress& address);
    int GetDeviceSCSIAddress(int devNum, ScsiAddress& address);
    int inquiry(const char* path, uint8_t page, uint32_t allocLength, uint8_t* buffer);
    int GetOSVPD83(int devNum, ScsiAddress& address, std::string& path, uint8_t* vpd64);
    int GetOSDriveFunc(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map);
    int GetOSPDDriveFunc(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map);
    int GetLDDistributionFunc(Controller* controller, std::vector<OsMapEntry>& map, uint32_t targetId);
    int GetPDDistributionFunc(Controller* controller, std::vector<OsMapEntry>& map, uint32_t deviceId);
    int findCtrlScsiHost(uint8_t ctrlNum, uint32_t& hostNo);
    int sysfsScanHost(uint32_t hostNo);
    int proc_add_new_ld(uint32_t hostNo, uint32_t ldCount);
    int getProcHostNo(uint8_t ctrlNum, uint32_t& hostNo);
    int procRemoveLd(uint32_t targetId, const std::vector<OsMapEntry>& map);
    int procLookup(uint32_t targetId, const std::vector<OsMapEntry>& map, ScsiAddress& address);
    int procRemoveAddress(const ScsiAddress& address);
    int waitForOsDevice(const uint8_t* vpd64);
    int prepareRemoval(Controller* controller, uint16_t targetId, int operation, OsRemovalPlan& plan);
    int completeRemoval(const OsRemovalPlan& plan);
    int getSupportDeviceChange(Controller* controller);
    static int isKernelVersionAtLeast(int major, int minor);

private:
    LinExpLd() = default;
    int readLdList(Controller* controller, std::vector<uint8_t>& targets);
    // The checks every OS change starts with: a controller that handles
    // device changes itself, its LD list and the kernel generation. False
    // with rc set when the change ends there (emptyResult for no LDs).
    bool startOsChange(Controller* controller, int emptyResult, std::vector<uint8_t>& targets, int& kernel, int& rc);
    int readLdInfo(Controller* controller, uint8_t targetId, uint8_t* info384);
    int readPdList(Controller* controller, std::vector<uint16_t>& deviceIds);
    int mapDrives(const std::vector<VpdListEntry>& list, std::vector<OsMapEntry>& map);
};

// One OS-device removal around a firmware delete or clear: the plan is
// taken on construction (when wanted), and complete() is called only after
// the firmware accepted the change. A failed lookup is kept as the answer.
class OsRemoval {
public:
    OsRemoval(Controller* controller, bool wanted, uint16_t targetId, int operation);
    int complete();

private:
    bool wanted_;
    int prepared_ = 0;
    OsRemovalPlan plan_;
};
