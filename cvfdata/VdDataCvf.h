#pragma once
// The data object of one virtual drive of a Corvane controller. It points
// at the LD properties and parameters of a configuration record and keeps
// the virtual drive's spans.

#include <cstdint>
#include <vector>

#include "model/VdData.h"

namespace quovarn {

class VdIdCvf;

// Room for the text of getCacheDetails.
constexpr size_t kCacheDetailsBytes = 4;
// Room the callers of getVdCreatedDateTime give each of the two texts.
constexpr size_t kVdDateTimeTextBytes = 16;

class VdDataCvf : public VdData {
public:
    VdDataCvf(::Controller* controller, VdIdCvf* id) : VdData(controller, id), vdId_(id) {}
    // A virtual drive to be created: own zeroed LD properties and parameters
    // seeded with the requested values.
    VdDataCvf(::Controller* controller, VdIdCvf* id, uint8_t prl, uint8_t stripeSize, uint8_t currentCachePolicy,
              uint8_t defaultCachePolicy, uint8_t encryptionType, uint8_t powerPolicy);
    // Deletes the records and spans it keeps.
    ~VdDataCvf() override;

    // Caller-owned 32-byte records (the configuration's LD record and +32).
    void setLdProperties(uint8_t* properties) { ldProperties_ = properties; }
    void setLdParameters(uint8_t* parameters) { ldParameters_ = parameters; }
    VdIdCvf* getVdId() const { return vdId_; }

    // Record loaders: 0, or the status of the failed LD information read.
    int getKrLdInfo();
    int getKrLdProperties();
    int getKrLdParameters();
    // Forgets the cached LD properties and any change not yet written: the
    // next read takes the firmware's record again.
    void dropLdProperties();

#include "cvfdata/VdDataCvfOps.inc"

    // The RAID level as the virtual-drive rows show it ("0", "1", "10",
    // "5", "50", ...); text needs room for 3 bytes.
    int getRAIDLvl(char* text);
    int getNumberOfDrives(uint8_t* count);
    // Whether every drive of the virtual drive is of the flash-accelerator kind.
    bool isFenwaVd();
    int getSSCDType(uint8_t* type);
    bool isSSCDTypeTwo();
    bool isDirty() const { return dirty_ != 0; }

    // Operations and validity checks.
    // Reads the allowed-operations word (and the extended record where the
    // controller has one); supported tells whether the controller validates.
    int readAllowedOps(uint8_t* supported);
    // Sends the opcode with the LD reference and the argument's low byte.
    int startVdOperations(uint32_t opcode, uint32_t argument);
    // Sets _hasBootPartition and _hasUserPartition from the partition tables.
    int scanPartitions();

    // Rows and details.
    // The drive-group number of the target id (EPD groups take none); left
    // unchanged when no VD matches.
    int getDgIndex(uint16_t targetId, uint8_t* dgNum);
    // "RW", "R" or "-": text needs room for kCacheDetailsBytes.
    int getCacheDetails(uint8_t targetId, char* text);
    int isCcScheduled(bool* scheduled);

private:
    int propertiesByte(size_t offset, uint8_t* out);
    int parametersByte(size_t offset, uint8_t* out);
    // The LD information record, read only when none is current.
    int currentLdInfo();
    // Setters of the LD properties: mark dirty, then -1 without properties.
    int setPropertiesByte(size_t offset, uint8_t value);
    int setPropertiesBit(size_t offset, unsigned bit, uint8_t value);
    // Releases the replaced LD information records nothing points into any more.
    void releaseRetired();
    int drivesOfVd(ArrayList<PhysicalDevice*>* pds);
    uint8_t targetByte() const;

    uint8_t useCfgRecord_ = 0;
    uint8_t dirty_ = 0;
    uint8_t* ldInfo_ = nullptr;
    // Replaced LD information records that the properties or parameters may still point into.
    std::vector<uint8_t*> retired_;
    // The own records of a virtual drive to be created.
    uint8_t* ownProperties_ = nullptr;
    uint8_t* ownParameters_ = nullptr;
    VdIdCvf* vdId_;
    uint8_t* ldProperties_ = nullptr;
    uint8_t* ldParameters_ = nullptr;
    ArrayList<Span*>* spans_ = nullptr;

    // Operations and the partition scan.
    int allowedTest(const char* name, unsigned bit, uint8_t* valid);
    bool allowedTruth(const char* name, unsigned bit, bool notSupported, int debugLevel = 3);
    int progressTest(const char* name, unsigned bit, uint8_t* inProgress);
    int ldCommand(uint32_t opcode, uint8_t byte4 = 0);
    void ldReference(uint8_t* mbox) const;
    int fillVdRow(json::Object* row, bool foreign);
    int addDriveRows(json::Object& out, uint16_t targetId);
    int fillProperties(json::Object& p, Adapter* adapter);
    void addAssociatedVds(json::Object& p);
    void addCreation(json::Object& p);
    void addHaMembers(json::Object& p, Adapter* adapter);
    void addEmulationType(json::Object& p, Adapter* adapter, const uint8_t* mfg, bool emulatedDrives);
    int addCacheBypass(json::Object& p, Adapter* adapter, int& soft);
    PhysicalDevice* volumeDrive();
    int softStatus_ = 0;
    uint32_t allowedOps_ = 0;
    uint8_t extAllowedOps_[8] = {};
    uint8_t _hasBootPartition = 0;
    uint8_t _hasUserPartition = 0;
};

} // namespace quovarn
