// VdDataCvf: the LD records of one virtual drive, their loaders and the
// property getters, its spans and the sizes derived from them.

#include "cvfdata/VdDataCvf.h"

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrLdInfo.h"
#include "model/Array.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/Span.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpLdInfo = 0x03020000;
constexpr size_t kLdPartSize = 32;
constexpr size_t kParameters = offsetof(KrLdRecord, primaryRaidLevel);

// Parameters byte k is LD record byte 32 + k.
constexpr size_t param(size_t recordOffset) { return recordOffset - kParameters; }

} // namespace

VdDataCvf::VdDataCvf(::Controller* controller, VdIdCvf* id, uint8_t prl, uint8_t stripeSize,
                     uint8_t currentCachePolicy, uint8_t defaultCachePolicy, uint8_t encryptionType,
                     uint8_t powerPolicy)
    : VdData(controller, id), vdId_(id)
{
    modelDebug(3, "VdDataCvf::VdDataCvf created VD prl=%d defCachePolicy=%d", prl, defaultCachePolicy);
    ownParameters_ = new uint8_t[kLdPartSize]();
    ownParameters_[param(offsetof(KrLdRecord, primaryRaidLevel))] = prl;
    ownParameters_[param(offsetof(KrLdRecord, stripeSize))] = stripeSize;
    ownParameters_[param(offsetof(KrLdRecord, encryptionType))] = encryptionType;
    ownProperties_ = new uint8_t[kLdPartSize]();
    ownProperties_[offsetof(KrLdRecord, defaultCachePolicy)] = defaultCachePolicy;
    ownProperties_[offsetof(KrLdRecord, currentCachePolicy)] = currentCachePolicy;
    ownProperties_[offsetof(KrLdRecord, powerSavingPolicy)] = powerPolicy;
    ldParameters_ = ownParameters_;
    ldProperties_ = ownProperties_;
}

VdDataCvf::~VdDataCvf()
{
    delete[] ldInfo_;
    for (uint8_t* record : retired_)
        delete[] record;
    // Owned by the object that made them, whatever its id says.
    delete[] ownParameters_;
    delete[] ownProperties_;
    if (spans_ != nullptr) {
        for (uint16_t i = 0; i < spans_->getCount(); ++i)
            delete spans_->get(i);
        delete spans_;
    }
}

uint8_t VdDataCvf::targetByte() const { return vdId_ != nullptr ? static_cast<uint8_t>(vdId_->getFullTargetId()) : 0xFF; }

void VdDataCvf::releaseRetired()
{
    auto inside = [](const uint8_t* p, const uint8_t* record) {
        return p != nullptr && p >= record && p < record + kLdInfoSize;
    };
    for (auto it = retired_.begin(); it != retired_.end();) {
        if (inside(ldProperties_, *it) || inside(ldParameters_, *it)) {
            ++it;
        } else {
            delete[] *it;
            it = retired_.erase(it);
        }
    }
}

int VdDataCvf::getKrLdInfo()
{
    if (ldInfo_ != nullptr && useCfgRecord_ != 0)
        return 0;
    auto* record = new uint8_t[kLdInfoSize]();
    modelDebug(3, "VdDataCvf::getKrLdInfo targetId=%d", vdId_ != nullptr ? vdId_->getFullTargetId() : 0xFFFF);
    Mailbox mbox;
    mbox.b[0] = targetByte();
    int status = sendDcmd(getController(), kOpLdInfo, mbox, record, kLdInfoSize);
    if (status != 0 && useCfgRecord_ == 0) {
        delete[] record;
        return status;
    }
    // The record it replaces may still be pointed into; it waits in the
    // retired list until nothing does.
    if (ldInfo_ != nullptr)
        retired_.push_back(ldInfo_);
    ldInfo_ = record;
    if (status != 0) {
        std::memset(record, 0, kLdInfoSize);
    } else {
        ldProperties_ = record;
        if (useCfgRecord_ == 0)
            ldParameters_ = record + kParameters;
    }
    releaseRetired();
    return 0;
}

int VdDataCvf::currentLdInfo() { return ldInfo_ != nullptr ? 0 : getKrLdInfo(); }

int VdDataCvf::getKrLdProperties()
{
    if (ldProperties_ != nullptr && useCfgRecord_ != 0)
        return 0;
    int status = getKrLdInfo();
    if (status != 0)
        return status;
    ldProperties_ = ldInfo_;
    releaseRetired();
    modelDebug(3, "VdDataCvf::getKrLdProperties targetId=%d", targetByte());
    return 0;
}

int VdDataCvf::getKrLdParameters()
{
    if (ldParameters_ != nullptr && useCfgRecord_ != 0)
        return 0;
    if (ldInfo_ == nullptr) {
        int status = getKrLdInfo();
        if (status != 0)
            return status;
    }
    ldParameters_ = ldInfo_ + kParameters;
    releaseRetired();
    modelDebug(3, "VdDataCvf::getKrLdParameters targetId=%d", targetByte());
    return 0;
}

int VdDataCvf::propertiesByte(size_t offset, uint8_t* out)
{
    if (ldProperties_ == nullptr) {
        int status = getKrLdProperties();
        if (status != 0)
            return status;
    }
    *out = ldProperties_[offset];
    return 0;
}

int VdDataCvf::parametersByte(size_t offset, uint8_t* out)
{
    if (ldParameters_ == nullptr) {
        int status = getKrLdParameters();
        if (status != 0)
            return status;
    }
    *out = ldParameters_[offset];
    return 0;
}

int VdDataCvf::setUseCfgRecord()
{
    useCfgRecord_ = 1;
    return 0;
}

int VdDataCvf::getName(char** name)
{
    if (ldProperties_ == nullptr) {
        int status = getKrLdProperties();
        if (status != 0)
            return status;
    }
    // The field holds at most 15 characters; its last byte ends the text.
    ldProperties_[offsetof(KrLdRecord, name) + sizeof KrLdRecord::name - 1] = 0;
    *name = reinterpret_cast<char*>(ldProperties_ + offsetof(KrLdRecord, name));
    return 0;
}

int VdDataCvf::getDefaultCachePolicy(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, defaultCachePolicy), v); }
int VdDataCvf::getAccessPolicy(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, accessPolicy), v); }
int VdDataCvf::getDiskCachePolicy(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, diskCachePolicy), v); }
int VdDataCvf::getCurrentCachePolicy(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, currentCachePolicy), v); }
int VdDataCvf::getNoBgi(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, noBgi), v); }
int VdDataCvf::getPowerPolicy(uint8_t* v) { return propertiesByte(offsetof(KrLdRecord, powerSavingPolicy), v); }
int VdDataCvf::getCurrentPowerSavingsPolicy(uint8_t* v)
{
    return propertiesByte(offsetof(KrLdRecord, curPowerSavingPolicy), v);
}

static int flagBit(int status, uint8_t byte, unsigned bit, uint8_t* out)
{
    if (status == 0)
        *out = (byte >> bit) & 1u;
    return status;
}

int VdDataCvf::getNonShared(uint8_t* v)
{
    uint8_t flags = 0;
    const int status = propertiesByte(offsetof(KrLdRecord, flags), &flags);
    return flagBit(status, flags, 2, v);
}

int VdDataCvf::getScsiUnmapConfig(uint8_t* v)
{
    uint8_t flags = 0;
    const int status = propertiesByte(offsetof(KrLdRecord, flags), &flags);
    return flagBit(status, flags, 4, v);
}

int VdDataCvf::getEmulationType(uint8_t* v)
{
    if (ldProperties_ == nullptr)
        return -1;
    return flagBit(0, ldProperties_[offsetof(KrLdRecord, flags)], 3, v);
}

int VdDataCvf::getForceEmulation(uint8_t* v)
{
    if (ldProperties_ == nullptr)
        return -1;
    return flagBit(0, ldProperties_[offsetof(KrLdRecord, flags)], 5, v);
}

int VdDataCvf::getCachebypassType(uint8_t* size, uint8_t* mode)
{
    uint8_t byte = 0;
    int status = propertiesByte(offsetof(KrLdRecord, cacheBypass), &byte);
    if (status != 0)
        return status;
    if (ldProperties_ == nullptr)
        return -1;
    *size = (byte >> 2) & 0x07;
    *mode = (byte >> 5) & 0x07;
    return 0;
}

int VdDataCvf::getPrlR1E(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, primaryRaidLevel)), v); }

int VdDataCvf::getPrl(uint8_t* v)
{
    uint8_t prl = 0;
    int status = parametersByte(param(offsetof(KrLdRecord, primaryRaidLevel)), &prl);
    if (status != 0)
        return status;
    if (prl == 17) {
        const bool cacheType2 = ldParameters_[param(offsetof(KrLdRecord, raidLevelQualifier))] == 1 &&
                                ldParameters_[param(offsetof(KrLdRecord, sscType))] == 2;
        prl = cacheType2 ? 0 : 1;
    }
    *v = prl;
    return 0;
}

int VdDataCvf::getRlq(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, raidLevelQualifier)), v); }
int VdDataCvf::getSrl(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, secondaryRaidLevel)), v); }
int VdDataCvf::getStripeSize(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, stripeSize)), v); }
int VdDataCvf::getNumDrivesPerSpan(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, numDrivesPerSpan)), v); }
int VdDataCvf::getSpanDepth(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, spanDepth)), v); }
int VdDataCvf::getState(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, state)), v); }
int VdDataCvf::getConsistentState(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, isConsistent)), v); }
int VdDataCvf::getEncryptionType(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, encryptionType)), v); }
int VdDataCvf::getBadBlockStatus(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, badBlockStatus)), v); }

int VdDataCvf::getSSCDType(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, sscType)), v); }
int VdDataCvf::getPowerSavingsOptions(uint8_t* v)
{
    return parametersByte(param(offsetof(KrLdRecord, powerSavingOptions)), v);
}
int VdDataCvf::getDsblPIInfo(uint8_t* v) { return parametersByte(param(offsetof(KrLdRecord, piEnabled)), v); }
int VdDataCvf::getAccessPolicyStatus(uint8_t* v)
{
    return parametersByte(param(offsetof(KrLdRecord, accessPolicyStatus)), v);
}
int VdDataCvf::getCurrentAccessPolicy(uint8_t* v)
{
    return parametersByte(param(offsetof(KrLdRecord, currentAccessPolicy)), v);
}

// The truth-valued queries answer true when their record cannot be had.
int VdDataCvf::isVdSSCD()
{
    uint8_t type = 0;
    if (getSSCDType(&type) != 0)
        return 1;
    return type == 1 || type == 2 ? 1 : 0;
}

bool VdDataCvf::isSSCDTypeTwo()
{
    uint8_t type = 0;
    return getSSCDType(&type) != 0 || type == 2;
}

int VdDataCvf::isVolumeEPD()
{
    uint8_t flags = 0;
    if (parametersByte(param(offsetof(KrLdRecord, ldFlags)), &flags) != 0)
        return 1;
    return (flags >> 2) & 1u;
}

int VdDataCvf::isSnapshotEnabled()
{
    int status = currentLdInfo();
    if (status != 0)
        return status;
    return ldInfo_[offsetof(KrLdRecord, snapshotEnabled)] != 0 ? 1 : 0;
}

int VdDataCvf::isExclusiveToPeer()
{
    if (currentLdInfo() != 0)
        return 0;
    return (ldInfo_[offsetof(KrLdInfo, peerFlags)] >> 2) & 1u;
}

int VdDataCvf::isPeerAccessDenied()
{
    if (currentLdInfo() != 0)
        return 0;
    return (ldInfo_[offsetof(KrLdInfo, peerFlags)] >> 3) & 1u;
}

int VdDataCvf::getLdSize(uint64_t* size)
{
    int status = currentLdInfo();
    if (status != 0)
        return status;
    *size = le64(ldInfo_ + offsetof(KrLdInfo, size));
    return 0;
}

// ---- spans and sizes

int VdDataCvf::addSpan(Span* span)
{
    if (span == nullptr)
        return -1;
    if (spans_ == nullptr)
        spans_ = new ArrayList<Span*>(4);
    return spans_->add(span) == 0 ? 0 : -1;
}

int VdDataCvf::getSpanList(ArrayList<Span*>** spans)
{
    if (spans_ == nullptr)
        return -1;
    *spans = spans_;
    return 0;
}

int VdDataCvf::getStartBlock(uint64_t* start)
{
    if (spans_ == nullptr || spans_->getCount() == 0 || spans_->get(0) == nullptr)
        return -1;
    return spans_->get(0)->getStartBlock(start);
}

int VdDataCvf::getSpanNumBlocks(uint64_t* blocks, uint8_t index)
{
    if (spans_ == nullptr || index >= spans_->getCount() || spans_->get(index) == nullptr)
        return -1;
    return spans_->get(index)->getNumBlocks(blocks);
}

int VdDataCvf::getSize(uint64_t* size)
{
    uint8_t n = 0, depth = 0, level = 0, stored = 0;
    int status;
    if ((status = getNumDrivesPerSpan(&n)) != 0 || (status = getSpanDepth(&depth)) != 0 ||
        (status = getPrl(&level)) != 0 || (status = getPrlR1E(&stored)) != 0)
        return status;
    *size = 0;
    for (uint8_t i = 0; i < depth; ++i) {
        uint64_t b = 0;
        if ((status = getSpanNumBlocks(&b, i)) != 0)
            return status;
        uint64_t drives = n;
        switch (level) {
        case 0:
            *size += drives * b;
            break;
        case 1:
            if (stored == 17) {
                Array* array = nullptr;
                ArrayList<PhysicalDevice*>* pds = nullptr;
                if (spans_->get(i)->getArray(&array) == 0 && array != nullptr && array->getPdList(&pds) == 0 &&
                    pds != nullptr)
                    drives = pds->getCount();
            }
            *size += drives * b / 2;
            break;
        case 5:
            if (drives < 1)
                return -1;
            *size += (drives - 1) * b;
            break;
        case 6:
            if (drives < 2)
                return -1;
            *size += (drives - 2) * b;
            break;
        default:
            return -1;
        }
    }
    return 0;
}

int VdDataCvf::getDataAndParitySize(uint64_t* data, uint64_t* redundancy)
{
    uint8_t n = 0, depth = 0, level = 0;
    int status;
    if ((status = getNumDrivesPerSpan(&n)) != 0 || (status = getSpanDepth(&depth)) != 0 ||
        (status = getPrl(&level)) != 0)
        return status;
    *data = 0;
    *redundancy = 0;
    for (uint8_t i = 0; i < depth; ++i) {
        uint64_t b = 0;
        if ((status = getSpanNumBlocks(&b, i)) != 0)
            return status;
        switch (level) {
        case 0: *data += uint64_t(n) * b; break;
        case 1: *data += uint64_t(n) * b / 2; *redundancy += uint64_t(n) * b / 2; break;
        case 5: if (n < 1) return -1; *data += uint64_t(n - 1) * b; *redundancy += b; break;
        case 6: if (n < 2) return -1; *data += uint64_t(n - 2) * b; *redundancy += 2 * b; break;
        default: return -1;
        }
    }
    return 0;
}

} // namespace quovarn
