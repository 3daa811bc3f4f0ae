#pragma once
// The create-virtual-drive processor (CPID 2) of Corvane controllers: a VD
// on unconfigured drives, further VDs on the free space of a drive group,
// one RAID 0 VD or one EPD per drive, Lumatier cache VDs, and the SSD-cache
// association of VDs (also used by the VD property command).

#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Adapter;
class Array;
class ArraySpaceInfo;
class CpController;
class DiskGroup;
class PhysicalDevice;
class RaidManager;
class UnCfgdVdOnFreeSpOnPd;
class UnCfgdVdOnFreshPd;
class UnConfiguredVd;
class VdIdCvf;
class VirtualDisk;
namespace parser {
class OptionQuery;
}

class AddVDCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (2); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    AddVDCp();
    ~AddVDCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // Sets the command's status and description; returns code unchanged.
    int reportResult(int code, const std::string& message, bool isVd, bool isEpd);
    static int deleteSpaceInfoList(ArrayList<ArraySpaceInfo*>* list);

    int getPropertiesFromKeyval(CmdObject* command, CpController* controller);
    bool needsWritePolicyCheck(CpController* controller);

    int createUserPdList(CpController* controller, CmdObject* command);
    int SpinUpDrives(ArrayList<ArrayList<PhysicalDevice*>*>* spanLists);
    int cfgOnNewArray(CpController* controller, VdIdCvf** idOut, CmdObject* command);

    int validatenCreateSpareList(CpController* controller, CmdObject* command, std::uint16_t blockSizeOfVd);
    int validateUserGivenSize(CpController* controller, CmdObject* command, std::uint64_t userGivenSizeInBlock,
                              std::uint16_t numDrives, bool isRemaining);
    int setHSP(CmdObject* command, VdIdCvf* vdId);

    int cfgOnFreeSpace(CpController* controller, DiskGroup* dg, VdIdCvf** newVd, std::uint8_t sizeIndex,
                       std::uint8_t afterTargetId, CmdObject* command);

    int processR0each(CpController* controller, CmdObject* command);
    int processEPDEach(CpController* controller, CmdObject* command);

    int processcc(CpController* controller, CmdObject* command);
    int configSSSCD(CpController* controller, CmdObject* command);
    int associateVDToCachePool(CpController* controller, std::uint8_t targetId);
    // Adds (enable) or removes one VD in the pool of the cache VD.
    int enblDsblSSDCaching(std::uint8_t targetId, bool enable, CpController* controller, std::uint8_t cacheTargetId);
    static void fillVdPropertyRow(std::uint8_t targetId, const std::string& property, const std::string& value,
                                  int code, const std::string& message, json::Object& row);

    // Spin-up is asked at most this many times while the firmware answers
    // that it is still under way (each try waits the model's pause).
    static constexpr int kSpinUpTries = 12;

private:
    struct SizeStep;
    // process, after the options: the choice of path and the loop of sizes.
    int runCreation(CpController* controller, CmdObject* command);
    int checkController(CmdObject* command, bool* r1e);
    int checkStripAgainstController();
    int validateSpans(DiskGroup** dg, bool r1e);
    int sizeAt(CmdObject* command, DiskGroup* dg, std::uint8_t index, bool* remaining, std::uint64_t* blocks);
    void addSizeRow(CmdObject* command, std::uint8_t index, int code, bool freeSpace);
    void addInvalidSizeRow(CmdObject* command, std::uint8_t index, int code);
    std::string sizeText(CmdObject* command, std::uint8_t index);
    int loopOverSizes(CpController* controller, CmdObject* command, std::uint8_t start, VdIdCvf* previous,
                      DiskGroup* group, std::uint8_t afterVd, bool r1e, bool remaining, int code);

    // Option parser steps.
    int readDriveGroups(const parser::OptionQuery& q);
    int readRaidLevel(const parser::OptionQuery& q);
    int readSpans(const parser::OptionQuery& q);
    int readStrip(const parser::OptionQuery& q, Adapter* adapter);
    int readWritePolicy(const parser::OptionQuery& q, Adapter* adapter, CpController* controller);
    int readAccessAndBypass(const parser::OptionQuery& q, Adapter* adapter);

    // cfgOnNewArray steps.
    int copySpans(CmdObject* command);
    int applyNewSettings(CmdObject* command);
    int newArraySize(CmdObject* command, std::uint16_t blockSize);
    void releaseFreshVd();

    // Checks and settings both creation kinds share after the size: the
    // manufacturing defaults and controller information, power saving,
    // emulation, cache bypass, protection information and unmap.
    int applyFeatureSettings(CmdObject* command, UnConfiguredVd* vd, bool freeSpaceWording);
    int applyReuseTargetId(CmdObject* command, UnConfiguredVd* vd);

    // cfgOnFreeSpace steps.
    int chooseSegment(ArrayList<ArraySpaceInfo*>* segments, std::uint8_t afterTargetId, ArraySpaceInfo** chosen);
    int freeSpaceChecks(CmdObject* command, ArraySpaceInfo* segment, Array* first, std::uint16_t* blockSize);
    int freeSpaceSize(CmdObject* command, std::uint8_t sizeIndex, std::uint16_t blockSize);
    int freeSpacePolicies(CmdObject* command, std::uint16_t blockSize);

    // The drive list of the per-drive forms.
    struct DriveAddress;
    int perDriveList(CmdObject* command, ArrayList<DriveAddress>** out);
    static void fillDriveRow(const std::string& drive, int code, const std::string& status,
                             const std::string& description, json::Object& row);
    // The row of a drive the firmware was asked about; true when it failed.
    bool fillResultRow(const std::string& drive, int code, const std::string& success, json::Object& row);
    // 0 when a VD may be made on unconfigured drives, else the reported code.
    int freshPdsAllowed();

    // The cache-pool list of a cache VD, read and written whole.
    int readCachePool(Adapter* adapter, std::uint8_t cacheTargetId, ArrayList<unsigned char>** ids);
    int writeCachePool(Adapter* adapter, ArrayList<unsigned char>& ids);
    // A copy of the VD list in the manager's order; the caller deletes it.
    int sortedVds(ArrayList<VirtualDisk*>** vds);
    int cacheSizeLimit(Adapter* adapter, std::uint64_t largest, std::uint64_t maxBlocks, std::uint64_t* size);
    int buildCacheSpans(CmdObject* command);
    int assignVds(CpController* controller, CmdObject* command);

    ArrayList<ArrayList<PhysicalDevice*>*>* userPdListListPtr_;
    std::uint8_t allSSDs;
    std::uint8_t anySSD;
    std::uint8_t raidLevel;
    std::uint8_t stripSize;
    std::uint8_t writePolicy;
    std::uint8_t readPolicy;
    std::uint8_t diskCachePolicy;
    std::uint8_t wrCacheBadBbu;
    std::uint8_t powerSavePolicy;
    std::uint8_t ioPolicy;
    std::int32_t cbSize;
    std::int32_t cbMode;
    std::int32_t stripErrCode;
    std::int32_t spareStartIndex;
    std::int32_t totalDrives;
    std::int32_t dg_cnt;
    std::int32_t pd_perarray;
    std::uint8_t nameIndex;
    std::uint8_t exclusiveAccess;
    std::uint8_t isSscd;
    std::int32_t oemValue;
    std::uint8_t spareCount;
    ArrayList<PhysicalDevice*>* sparePdList;
    char sizeMsgBuf[150];
    UnCfgdVdOnFreeSpOnPd* freeSpaceVd;
    UnCfgdVdOnFreshPd* freshPdVd;

    // Working state of one run.
    CpController* cp_ = nullptr;
    RaidManager* manager_ = nullptr;
    ArrayList<ArrayList<PhysicalDevice*>*>* copiedSpans_ = nullptr;
};

} // namespace quovarn
