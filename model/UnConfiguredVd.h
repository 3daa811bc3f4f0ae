#pragma once
// A virtual drive a command is about to create: its drives, RAID level,
// stripe, size, policies, name and flags. On unconfigured drives
// (UnCfgdVdOnFreshPd, one array per span) or in a free segment of every
// array of an existing drive group (UnCfgdVdOnFreeSpOnPd). Controller facts
// come from the controller's RaidManager and its Adapter.

#include <cstdint>

#include "model/ModelTypes.h"

namespace quovarn {

class VdIdCvf;

// RAID level codes of the creation path.
enum : uint8_t {
    kRaid0 = 0,
    kRaid1 = 1,
    kRaid5 = 5,
    kRaid6 = 6,
    kRaid1Many = 17,
    kRaid10 = 32,
    kRaid50 = 33,
    kRaid60 = 34,
    kRaid1Alt = 35,
    kRaid00 = 36,
    kRaidUnset = 255,
};

class UnConfiguredVd {
public:
    UnConfiguredVd(::Controller* controller, uint8_t stripe, uint8_t ioPolicy, uint8_t writePolicy,
                   uint8_t readPolicy, uint8_t writeCacheBadBbu, uint8_t nonShared);
    UnConfiguredVd(const UnConfiguredVd&) = delete;
    UnConfiguredVd& operator=(const UnConfiguredVd&) = delete;

    virtual int getPossibleRaidLevels(ArrayList<uint8_t>** levels, uint8_t ssdOnly) = 0;
    virtual int getConfigurableSize(uint64_t* size) = 0;
    virtual int isSizeValid(bool* valid) = 0;
    virtual ~UnConfiguredVd();

    // Stripe code to KiB: 0 gives 0, 1..13 give 2^(code-1), others 0xFFFFFFFF.
    static int getStripeSize(uint8_t stripeCode, uint32_t* kib);
    // 0 (true) when sizeKib holds at least one stripe per data drive, else -1.
    static int isGreaterThanMinVdSize(uint64_t sizeKib, uint16_t drives, uint8_t raidLevel, uint32_t stripeCode,
                                      uint8_t spans);
    // The mask that rounds a per-drive block count down to whole stripes.
    int getPdBlkSzMask(uint64_t* mask, uint16_t blockSize);

    int getPdList(ArrayList<PhysicalDevice*>** list) const;
    int getSize(uint64_t* v) const { return get(size_, v); }
    int setSize(uint64_t v) { return set(size_, v); }
    int getRaidLevel(uint8_t* v) const { return get(raidLevel_, v); }
    int setRaidLevel(uint8_t level);
    int getStrpSz(uint8_t* v) const { return get(stripe_, v); }
    int setStrpSz(uint8_t v) { return set(stripe_, v); }
    int getDsblPIInfo(uint8_t* v) const { return get(piInfo_, v); }
    int setDsblPIInfo(uint8_t v) { return set(piInfo_, v); }
    int getIoPolicy(uint8_t* v) const { return get(ioPolicy_, v); }
    int setIoPolicy(uint8_t v) { return set(ioPolicy_, v); }
    int getReadPolicy(uint8_t* v) const { return get(readPolicy_, v); }
    int setReadPolicy(uint8_t v) { return set(readPolicy_, v); }
    int getWritePolicy(uint8_t* v) const { return get(writePolicy_, v); }
    int setWritePolicy(uint8_t v) { return set(writePolicy_, v); }
    int getWriteCacheBadBBU(uint8_t* v) const { return get(writeCacheBadBbu_, v); }
    int setWriteCacheBadBBU(uint8_t v) { return set(writeCacheBadBbu_, v); }
    int getDiskCachePolicy(uint8_t* v) const { return get(diskCachePolicy_, v); }
    int setDiskCachePolicy(uint8_t v) { return set(diskCachePolicy_, v); }
    int getEmulationType(uint8_t* v) const { return get(emulationType_, v); }
    int setEmulationType(uint8_t v) { return set(emulationType_, v); }
    int getCacheBypass(uint8_t* sizeCode, uint8_t* mode) const;
    int setCacheBypass(uint8_t sizeCode, uint8_t mode);
    int getName(const char** name) const;
    // -1 when the text is longer than 15 characters (the name stays).
    int setName(const char* name);
    int getVdId(VdIdCvf** v) const { return get(vdId_, v); }
    int setVdId(VdIdCvf* id);
    int getEncryptionType(uint8_t* v) const { return get(encryptionType_, v); }
    int setEncryptionType(uint8_t v) { return set(encryptionType_, v); }
    int getPowerPolicy(uint8_t* v) const { return get(powerPolicy_, v); }
    int setPowerPolicy(uint8_t v) { return set(powerPolicy_, v); }
    int isSSCD(uint8_t* v) const { return get(sscd_, v); }
    int setSSCD(uint8_t v) { return set(sscd_, v); }
    int getRlqMode(uint8_t* v) const { return get(rlqMode_, v); }
    int setRlqMode() { return set(rlqMode_, uint8_t(2)); }
    int getNonShared(uint8_t* v) const { return get(nonShared_, v); }
    int setNonShared(uint8_t v) { return set(nonShared_, v); }
    int getNoBgi(uint8_t* v) const { return get(noBgi_, v); }
    int setNoBgi(uint8_t v) { return set(noBgi_, v); }
    int getVolumeEPD(uint8_t* v) const { return get(volumeEpd_, v); }
    int setVolumeEPD(uint8_t v) { return set(volumeEpd_, v); }
    int getScsiUnmap(uint8_t* v) const { return get(scsiUnmap_, v); }
    int setScsiUnmap(uint8_t v) { return set(scsiUnmap_, v); }
    uint8_t getSpareCount() const { return spareCount_; }
    int setSpareCount(uint8_t v) { return set(spareCount_, v); }
    int getReuseTargetId(uint8_t* v) const { return get(reuseTargetId_, v); }
    int setReuseTargetId(uint8_t v) { return set(reuseTargetId_, v); }

    // Forwarded to the controller's Adapter; -1 without manager or adapter.
    int getValidStrpSzLst(ArrayList<uint8_t>** list);
    int getValidWrPolicyLst(ArrayList<uint8_t>** list);
    int getValidRdPolicyLst(ArrayList<uint8_t>** list);
    int getValidCachePolicy(ArrayList<uint8_t>** list);

    ::Controller* getController() const { return controller_; }

protected:
    // The controller's creation defaults, read in order (stripe, cache,
    // read, write, bad-pack policies, slicing with spanning, SRL-03); false
    // when one cannot be read or both of the last two are set.
    struct Defaults {
        uint8_t stripe = 0, cache = 0, read = 0, write = 0, badBbu = 0;
    };
    static bool readDefaults(::Controller* controller, Defaults* d);
    // The requested size when it is the maximum, else the computed size.
    template <typename Vd>
    static int configurableSizeOf(Vd& vd, uint64_t* size)
    {
        uint8_t level = kRaidUnset;
        vd.getRaidLevel(&level);
        if (size == nullptr || level == kRaidUnset)
            return -1;
        uint64_t maximum = 0;
        int status = vd.getMaxVdSize(&maximum);
        if (status != 0)
            return status;
        uint64_t requested = 0;
        vd.getSize(&requested);
        if (requested == maximum) {
            *size = requested;
            return 0;
        }
        return vd.computeVdSize(size, requested);
    }

    // The controller's manager and adapter; -1 without a manager, else the
    // adapter's status.
    int managerAndAdapter(RaidManager** rm, Adapter** adapter) const;

    template <typename T, typename U>
    static int get(const T& field, U* out)
    {
        if (out == nullptr)
            return -1;
        *out = field;
        return 0;
    }
    template <typename T, typename U>
    static int set(T& field, U value)
    {
        field = value;
        return 0;
    }

private:
    ArrayList<PhysicalDevice*>* pdList_;
    ::Controller* controller_;
    uint64_t size_ = 0;
    uint8_t raidLevel_ = kRaidUnset;
    uint8_t stripe_;
    uint8_t piInfo_ = 0;
    uint8_t ioPolicy_;
    uint8_t readPolicy_;
    uint8_t writePolicy_;
    uint8_t writeCacheBadBbu_;
    uint8_t diskCachePolicy_ = 0;
    uint8_t emulationType_ = 0;
    uint8_t cacheBypassSize_ = 0;
    uint8_t cacheBypassMode_ = 0;
    char name_[16] = {};
    VdIdCvf* vdId_ = nullptr;
    uint8_t encryptionType_ = 0;
    uint8_t powerPolicy_ = 0;
    uint8_t sscd_ = 0;
    uint8_t rlqMode_ = 0;
    uint8_t nonShared_;
    uint8_t noBgi_ = 0;
    uint8_t volumeEpd_ = 0;
    uint8_t scsiUnmap_ = 0;
    uint8_t spareCount_ = 0;
    uint8_t reuseTargetId_ = 0;
};

using SpanPdLists = ArrayList<ArrayList<PhysicalDevice*>*>;

class UnCfgdVdOnFreshPd : public UnConfiguredVd {
public:
    using UnConfiguredVd::UnConfiguredVd;
    ~UnCfgdVdOnFreshPd() override;

    // Null without a manager or adapter, when a default cannot be read, or on
    // a controller with both SRL-03 and slicing with spanning.
    static UnCfgdVdOnFreshPd* create(::Controller* controller);

    int getPossibleRaidLevels(ArrayList<uint8_t>** levels, uint8_t ssdOnly) override;
    int getConfigurableSize(uint64_t* size) override;
    int isSizeValid(bool* valid) override;

    int getPdPerSpan(uint8_t* v) const;
    int setPdPerSpan(uint8_t v);
    SpanPdLists** getSpanPdLists() { return &spans_; }

    int getConfigurablePdList(ArrayList<PhysicalDevice*>** list);
    bool isPdMixAllowed(PhysicalDevice* pd);
    bool canAddPdToSpan(PhysicalDevice* pd);
    int getMaxVdSize(uint64_t* size);
    int isSpanConfigValid(bool* valid);
    static int getMinPdSize(ArrayList<PhysicalDevice*>* list, uint64_t* size);
    static int getMinPdSizeOfSpans(SpanPdLists* spans, uint64_t* size);
    int computeVdSize(uint64_t* size, uint64_t requested);

    int getPdPerSpanForMinSpans(uint8_t* v);
    int getSasCandidateList(ArrayList<PhysicalDevice*>** list) { return candidatesWith(2, list); }
    int getSataCandidateList(ArrayList<PhysicalDevice*>** list) { return candidatesWith(3, list); }
    bool isPdPairMixAllowed(PhysicalDevice* a, PhysicalDevice* b);

private:
    bool checkPdMix(PhysicalDevice* pd);
    bool hasRoomForPd(ArrayList<PhysicalDevice*>* span);
    int candidatesWith(uint8_t interfaceCode, ArrayList<PhysicalDevice*>** list);

    uint8_t pdPerSpan_ = 0;
    SpanPdLists* spans_ = nullptr;
    ArrayList<PhysicalDevice*>* candidates_ = nullptr;
};

class UnCfgdVdOnFreeSpOnPd : public UnConfiguredVd {
public:
    UnCfgdVdOnFreeSpOnPd(::Controller* controller, uint8_t stripe, uint8_t ioPolicy, uint8_t writePolicy,
                         uint8_t readPolicy, uint8_t writeCacheBadBbu, DiskGroup* dg, uint8_t nonShared);

    // Null when either argument is null or a default cannot be read.
    static UnCfgdVdOnFreeSpOnPd* create(::Controller* controller, DiskGroup* dg);

    int getPossibleRaidLevels(ArrayList<uint8_t>** levels, uint8_t ssdOnly) override;
    int getConfigurableSize(uint64_t* size) override;
    int isSizeValid(bool* valid) override;

    int getArrayEncryptionType(uint8_t* type);
    int getFreeSpaceList(ArrayList<ArraySpaceInfo*>** list);
    bool validateFreeSpace() { return true; }
    int getMaxVdSize(uint64_t* size);
    int computeVdSize(uint64_t* size, uint64_t requested);
    int hasVd();

    int getDiskGroup(DiskGroup** dg) const { return get(dg_, dg); }
    int getFreeSpace(ArraySpaceInfo** segment) const;
    int setFreeSpace(ArraySpaceInfo* segment);
    int getSkipSizeCheck(uint8_t* v) const { return get(skipSizeCheck_, v); }
    int setSkipSizeCheck(uint8_t v) { return set(skipSizeCheck_, v); }

private:
    // The first array of the group when it takes VDs on its free space.
    Array* firstArray(ArrayList<Array*>** arrays, int* status) const;
    // The block size of the arrays' drives (a later array overrides).
    static uint16_t blockSizeOf(ArrayList<Array*>* arrays);

    DiskGroup* dg_;
    ArraySpaceInfo* freeSpace_ = nullptr;
    uint8_t skipSizeCheck_ = 0;
};

// Data drives of a span of n drives at the level (0 for levels outside the tables).
uint32_t dataDrivesOf(uint8_t level, uint32_t n);

// RAID 1 and RAID 10: the levels whose sizes follow the mirror rules.
inline bool isMirror(uint8_t level) { return level == kRaid1 || level == kRaid10; }

// The blocks a span of n drives gives to a VD of a striped or parity level
// (0, 00, 5, 50, 6, 60) when each span holds perSpan blocks: the data
// drives times the per-drive share cut to the block-size mask. -1 for
// another level or too few drives.
int stripedShare(uint8_t level, uint64_t n, uint64_t perSpan, uint64_t mask, uint64_t* share);

} // namespace quovarn
