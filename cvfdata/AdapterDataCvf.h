#pragma once
// The data object of one Corvane controller: the controller's firmware
// records, fetched on first use and kept for the object's life, and the
// answers of every controller question built on them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/AdapterData.h"

struct KrCtrlTime;
struct KrSchedProgress;
struct KrBoardData;

namespace quovarn {

class AdapterDataCvf : public AdapterData {
public:
    AdapterDataCvf(::Controller* controller, RaidElementId* id);
    ~AdapterDataCvf() override;

    // Makes sure the 2488-byte controller-information record is held:
    // 0 when it is, else the status of the failed fetch (nothing is kept).
    int getCtlrInfo();
    // The held record (null before a successful getCtlrInfo).
    const uint8_t* ctrlInfo() const { return ctrlInfo_; }
    // Reads the configuration allowed-operations word (every call).
    int getConfigAllowedOps();
    int fwSupportsAllowedOps(bool* supported);
    // Byte 0 of the 64-byte BIOS information record (read every call).
    int readBiosInfoByte(uint8_t* value);
    bool isIbuttonLessSupported();
    // The same bits under the names the interface gives them.
    int isSSDWearGaugeSupported(bool* v) { return isPdLifeRemainingSupported(v); }
    int isPhysicalLinkSpeedSupported(bool* v) { return isPdLinkSpeedPhysicalSupported(v); }
    int isDualFwImageSupported(bool* v) { return isSupportDualFwImage(v); }

#include "cvfdata/AdapterDataCvfOps.inc"

    // The text of a PHY link-speed code ("N/A" for a code without one).
    static const char* GetSASPhyLinkSpeed(uint8_t code);
    // Loaders of the connector and PHY connection records.
    int getConnectors();
    int getAllPhyConnections();
    // Loaders of the cached property records (0 when held, else the
    // status of the failed fetch; nothing is kept then).
    int getKrCtlrProp();
    int getBIOSData();
    int getMFCdata();
    // The 4-byte MPI header of a configuration page; -1 without an output.
    int getConfigPageHeader(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber, uint32_t pageAddress,
                            uint32_t* header);
    // Refresh and write-back of the connector multiplexer record.
    int beginMuxInfoUpdate();
    int endMuxInfoUpdate();
    // Energy-pack loaders: each record is read once and kept.
    int getBatteryInfo();
    int getBatteryCapacityInfo();
    int getBatteryDesignInfo();
    int getBBUProperties();
    // Schedule records: patrol read read afresh on every call, the
    // consistency check once; the writes answer 1 when nothing is held.
    int getPrProperties();
    int setPrProperties();
    int getCcScProperties();
    int setCcScProperties();
    int getPrStatus(KrSchedProgress* record);
    int getCcScStatus(KrSchedProgress* record);
    int getCtrlTime(KrCtrlTime* record);
    // Local time of 2000-01-01 00:00:00 without daylight saving, and the
    // host's daylight-saving shift in seconds.
    static time_t y2kTime();
    static long getdstInSec();
    // Reads the active, backup and pending component lists afresh.
    int getFlashComponentInfo();
    // The controller's PCI slot number (byte 0 of the 64-byte record, read every call).
    int getPciSlotNumber(uint8_t* slot) { return readBiosInfoByte(slot); }
    struct FlagRow;
    // One row of the policies table: "Policy", "Current", "Default".
    static void fillPolicyRow(const char* policy, const char* current, const char* defaultText, json::Object& row);

private:
    // Helpers of the report sections. beginSection writes the entry line
    // and makes sure the controller information (after the manufacturing
    // data, when asked) is held: 0, or the status of the failed load.
    int beginSection(const char* builder, bool withMfcData = false);
    bool onSoftwareRaid() const;
    std::string serialNumberText(const KrBoardData& board) const;
    int addIdentityRows(json::Object& section, const char* nameKey, const KrBoardData& board);
    int addDriverRows(json::Object& section, bool failOnSoftwareRaid);
    static std::string showPersonality(uint8_t bits, uint32_t oem, const char* oemTwoJbod);
    void addSupportedRows(json::Object& section, uint32_t oem);
    int flagSection(const char* builder, const FlagRow* rows, size_t count, json::Object* section);

    // A field of the properties record: byte offset (64 and above: the
    // extended record), width in bytes, first bit and bit count (0: whole).
    struct PropField {
        uint8_t offset;
        uint8_t width;
        uint8_t bitLow;
        uint8_t bitCount;
    };
    uint8_t* propRecord(const char* name, const PropField& f, int* status);
    int propRead(const char* name, const PropField& f, uint32_t* value);
    int propSet(const char* name, const PropField& f, uint32_t value);
    template <typename T>
    int propGet(const char* name, const PropField& f, T* out)
    {
        uint32_t v = 0;
        int status = propRead(name, f, &v);
        if (status == 0)
            *out = static_cast<T>(v);
        return status;
    }
    int writeBack(uint8_t*& record, uint8_t& changed, bool extended);
    // Fetches a record into a zeroed buffer kept at *slot; 0 at once when held.
    int loadRecord(uint8_t** slot, uint32_t opcode, size_t size);
    int biosGet(const char* name, uint8_t* out, uint8_t (*convert)(const uint8_t*));
    int biosSet(const char* name, size_t offset, uint8_t value);
    int setBootDevice(uint16_t id, uint8_t isPd);
    int mfcGet(const char* name, size_t offset, uint8_t* out);
    int personalityBit(uint8_t bit);
    const KrBatteryStatus* batteryStatus() const;
    int capacityField(size_t offset, uint16_t* v);
    int prField(size_t offset);
    int setPrByte(size_t offset, uint8_t value);
    void dropCcSchedule();
    int readComponentList(uint8_t which, uint8_t** slot, uint32_t* count);
    static void put32le(uint8_t* p, uint32_t v);
    json::Object versionSection(const uint8_t* list) const;
    static void copyPackageVersion(const uint8_t* list, char* version);
    int sendLockKey(const char* securityKey, const char* passPhrase, const char* keyId, uint8_t mode);
    int sendKeyText(uint32_t opcode, const char* key, uint8_t mode);
    int queryBit(const char* name, uint16_t byte, uint8_t bit, bool* out);
    int queryBit(const char* name, uint16_t byte, uint8_t bit, uint32_t* out);
    int queryBit(const char* name, uint16_t byte, uint8_t bit, uint16_t* out);
    int queryBitB(const char* name, uint16_t byte, uint8_t bit);
    int queryBitV(const char* name, uint16_t byte, uint8_t bit);
    int queryField(const char* name, uint16_t byte, uint8_t* out);
    int queryField(const char* name, uint16_t byte, uint16_t* out);
    // Bit b of record byte n; the record must be held.
    bool infoBit(uint16_t byte, uint8_t bit) const { return ((ctrlInfo_[byte] >> bit) & 1u) != 0; }
    int componentVersion(const char* name, char* version);
    uint16_t pdsPerRaidLevel(unsigned entry) const;
    // The held PHY entry of a PHY number within the record's count.
    int phyEntry(const char* name, int32_t phy, const struct ::KrPhyConnection** entry);
    int sendPhyPage(int32_t phy, bool secondGeneration, uint8_t* page);
    int aecMaskCommand(uint32_t action, uint32_t mask, uint8_t selector);

    // Records of the other parts of this object, fetched by their loaders.
    uint8_t* ctrlProp_ = nullptr;
    uint8_t* ctrlPropExt_ = nullptr;
    uint8_t* eventLogInfo_ = nullptr;
    uint8_t* biosData_ = nullptr;
    uint8_t* activeComponents_ = nullptr;
    uint8_t* backupComponents_ = nullptr;
    uint8_t* pendingComponents_ = nullptr;
    uint8_t* ctrlInfo_ = nullptr;
    uint8_t* batteryStatus_ = nullptr;
    uint8_t* batteryCapacity_ = nullptr;
    uint8_t* batteryDesign_ = nullptr;
    uint8_t* bbuProperties_ = nullptr;
    uint8_t* mfcData_ = nullptr;
    uint8_t* prProperties_ = nullptr;
    uint8_t* prPropertiesShort_ = nullptr;
    uint8_t configAllowedOps_[4] = {};
    uint8_t* muxInfo_ = nullptr;
    uint8_t* connectors_ = nullptr;
    uint8_t* ccSchedule_ = nullptr;
    uint8_t* ccScheduleShort_ = nullptr;
    uint8_t* phyConnections_ = nullptr;
    uint8_t propChanged_ = 0;
    uint8_t muxChanged_ = 0;
    uint8_t propExtChanged_ = 0;
    uint8_t biosChanged_ = 0;
    uint32_t pendingComponentCount_ = 0;
};

// The management application's own compatibility level.
constexpr uint16_t kAppCompatLevel = 0;

} // namespace quovarn
