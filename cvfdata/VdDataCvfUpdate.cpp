// VdDataCvf: changes of the cached LD properties and their write-back with
// one command.

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "model/ModelDebug.h"
#include "model/RaidElement.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpSetLdProperties = 0x03040000;
constexpr uint32_t kLdPropertiesSize = 32;
constexpr size_t kParameters = offsetof(KrLdRecord, primaryRaidLevel);
constexpr size_t kNameBytes = sizeof KrLdRecord::name;

} // namespace

int VdDataCvf::setPropertiesByte(size_t offset, uint8_t value)
{
    dirty_ = 1;
    if (ldProperties_ == nullptr)
        return -1;
    ldProperties_[offset] = value;
    return 0;
}

int VdDataCvf::setPropertiesBit(size_t offset, unsigned bit, uint8_t value)
{
    dirty_ = 1;
    if (ldProperties_ == nullptr)
        return -1;
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    ldProperties_[offset] = static_cast<uint8_t>((ldProperties_[offset] & ~mask) | ((value & 1u) << bit));
    return 0;
}

int VdDataCvf::setName(const char* name)
{
    if (ldProperties_ == nullptr || name == nullptr)
        return -1;
    // The field holds 15 characters and its terminating zero; a longer
    // name would run into the cache policies.
    const size_t length = strnlen(name, kNameBytes);
    if (length >= kNameBytes) {
        modelDebug(4, "VdDataCvf::setName targetId=%d name too long", targetByte());
        return -1;
    }
    std::memset(ldProperties_ + offsetof(KrLdRecord, name), 0, kNameBytes);
    std::memcpy(ldProperties_ + offsetof(KrLdRecord, name), name, length);
    dirty_ = 1;
    modelDebug(4, "VdDataCvf::setName targetId=%d", targetByte());
    return 0;
}

int VdDataCvf::setdefaultCachePolicy(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, defaultCachePolicy), v); }
int VdDataCvf::setAccessPolicy(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, accessPolicy), v); }
int VdDataCvf::setDiskCachePolicy(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, diskCachePolicy), v); }
int VdDataCvf::setCurrentCachePolicy(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, currentCachePolicy), v); }
int VdDataCvf::setNoBgi(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, noBgi), v); }
int VdDataCvf::setPowerPolicy(uint8_t v) { return setPropertiesByte(offsetof(KrLdRecord, powerSavingPolicy), v); }
int VdDataCvf::setNonShared(uint8_t v) { return setPropertiesBit(offsetof(KrLdRecord, flags), 2, v); }
int VdDataCvf::setEmulationType(uint8_t v) { return setPropertiesBit(offsetof(KrLdRecord, flags), 3, v); }
int VdDataCvf::setScsiUnmap(uint8_t v) { return setPropertiesBit(offsetof(KrLdRecord, flags), 4, v); }
int VdDataCvf::setForceEmulation(uint8_t v) { return setPropertiesBit(offsetof(KrLdRecord, flags), 5, v); }

int VdDataCvf::setCachebypassType(uint8_t size, uint8_t mode)
{
    dirty_ = 1;
    if (ldProperties_ == nullptr)
        return -1;
    uint8_t& byte = ldProperties_[offsetof(KrLdRecord, cacheBypass)];
    byte = static_cast<uint8_t>((byte & 0x03) | ((size & 0x07) << 2) | ((mode & 0x07) << 5));
    return 0;
}

// Cached only: the write-back sends the properties alone.
int VdDataCvf::setDsblPIInfo(uint8_t v)
{
    dirty_ = 1;
    if (ldProperties_ == nullptr || ldParameters_ == nullptr)
        return -1;
    ldParameters_[offsetof(KrLdRecord, piEnabled) - kParameters] = v;
    return 0;
}

void VdDataCvf::dropLdProperties()
{
    dirty_ = 0;
    if (ldInfo_ != nullptr)
        retired_.push_back(ldInfo_);
    ldInfo_ = nullptr;
    ldProperties_ = nullptr;
    releaseRetired();
    modelDebug(4, "VdDataCvf::dropLdProperties targetId=%d", targetByte());
}

int VdDataCvf::beginUpdate() { return getKrLdProperties(); }

int VdDataCvf::endUpdate()
{
    if (dirty_ == 0)
        return 0;
    dirty_ = 0;
    if (ldProperties_ == nullptr) {
        // Nothing was loaded to send: the setters failed already.
        modelDebug(4, "VdDataCvf::endUpdate targetId=%d without LD properties", targetByte());
        return -1;
    }
    modelDebug(3, "VdDataCvf::endUpdate targetId=%d", targetByte());
    Mailbox mbox;
    mbox.b[0] = targetByte();
    mbox.u16(2, vdId_ != nullptr ? vdId_->getSeqNum() : 0xFFFF);
    return sendDcmd(getController(), kOpSetLdProperties, mbox, ldProperties_, kLdPropertiesSize);
}

} // namespace quovarn
