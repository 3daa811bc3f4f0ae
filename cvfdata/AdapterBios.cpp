// AdapterDataCvf: the BIOS data (cached, written back with its checksum)
// and the manufacturing defaults (cached, read only here), with their
// accessors.

#include <cstddef>
#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrBiosData.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpBiosGet = 0x010C0100;
constexpr uint32_t kOpBiosSet = 0x010C0200;
constexpr uint32_t kOpMfcGet = 0x010E0201;
constexpr uint16_t kNoBootDevice = 0xFFFF;

constexpr size_t kBootDeviceId = offsetof(KrBiosData, bootDeviceId);
constexpr size_t kBiosDisabled = offsetof(KrBiosData, biosDisabled);
constexpr size_t kBootMode = offsetof(KrBiosData, bootMode);
constexpr size_t kDeviceExposure = offsetof(KrBiosData, deviceExposure);
constexpr size_t kBootDeviceIsPd = offsetof(KrBiosData, bootDeviceIsPd);
constexpr size_t kEkmStatus = offsetof(KrBiosData, ekmStatus);
constexpr size_t kAutoBootSelect = offsetof(KrBiosData, autoBootSelect);
constexpr size_t kChecksum = offsetof(KrBiosData, checksum);

} // namespace

int AdapterDataCvf::loadRecord(uint8_t** slot, uint32_t opcode, size_t size)
{
    if (*slot != nullptr)
        return 0;
    auto* record = new uint8_t[size]();
    int status = sendDcmd(getController(), opcode, Mailbox(), record, static_cast<uint32_t>(size));
    if (status != 0)
        delete[] record; // nothing kept: the next use fetches again
    else
        *slot = record;
    return status;
}

int AdapterDataCvf::getBIOSData() { return loadRecord(&biosData_, kOpBiosGet, sizeof(KrBiosData)); }

int AdapterDataCvf::getMFCdata() { return loadRecord(&mfcData_, kOpMfcGet, sizeof(KrMfcData)); }

int AdapterDataCvf::beginBIOSDataUpdate() { return getBIOSData(); }

int AdapterDataCvf::endBIOSDataUpdate()
{
    modelDebug(3, "Entering AdapterDataCvf::endBIOSDataUpdate");
    if (!biosChanged_)
        return 0;
    biosChanged_ = 0;
    if (biosData_ == nullptr)
        return -1;
    uint8_t sum = 0;
    for (size_t i = 0; i < kChecksum; ++i)
        sum = static_cast<uint8_t>(sum + biosData_[i]);
    biosData_[kChecksum] = static_cast<uint8_t>(0x100 - sum);
    int status = sendDcmd(getController(), kOpBiosSet, Mailbox(), biosData_, sizeof(KrBiosData));
    modelDebug(3, "Exiting AdapterDataCvf::endBIOSDataUpdate retCode = %d", status);
    return status;
}

// ---- BIOS accessors

int AdapterDataCvf::biosGet(const char* name, uint8_t* out, uint8_t (*convert)(const uint8_t*))
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getBIOSData();
    if (status == 0)
        *out = convert(biosData_);
    return status;
}

int AdapterDataCvf::biosSet(const char* name, size_t offset, uint8_t value)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getBIOSData();
    if (status != 0)
        return status;
    biosData_[offset] = value;
    biosChanged_ = 1;
    return 0;
}

int AdapterDataCvf::getbiosStatus(uint8_t* v)
{
    return biosGet("getbiosStatus", v, [](const uint8_t* b) -> uint8_t { return b[kBiosDisabled] == 0 ? 1 : 0; });
}
int AdapterDataCvf::setbiosStatus(uint8_t v) { return biosSet("setbiosStatus", kBiosDisabled, v != 0 ? 0 : 1); }

int AdapterDataCvf::getbiosABS(uint8_t* v)
{
    return biosGet("getbiosABS", v, [](const uint8_t* b) -> uint8_t { return b[kAutoBootSelect] != 0 ? 1 : 0; });
}
// The argument is a disable switch: the set command passes 0 for on.
int AdapterDataCvf::setbiosABS(uint8_t v) { return biosSet("setbiosABS", kAutoBootSelect, v == 0 ? 1 : 0); }

int AdapterDataCvf::getbiosDeviceExposure(uint8_t* v)
{
    return biosGet("getbiosDeviceExposure", v, [](const uint8_t* b) { return b[kDeviceExposure]; });
}
int AdapterDataCvf::setbiosDeviceExposure(uint8_t v) { return biosSet("setbiosDeviceExposure", kDeviceExposure, v); }

int AdapterDataCvf::getBIOSBootMode(uint8_t* v)
{
    return biosGet("getBIOSBootMode", v, [](const uint8_t* b) { return b[kBootMode]; });
}
int AdapterDataCvf::setBIOSBootMode(uint8_t v) { return biosSet("setBIOSBootMode", kBootMode, v); }

int AdapterDataCvf::getbiosSOEStatus(uint8_t* v)
{
    return biosGet("getbiosSOEStatus", v, [](const uint8_t* b) -> uint8_t { return b[kBootMode] == 1 ? 1 : 0; });
}
int AdapterDataCvf::setbiosSOEStatus(uint8_t v) { return biosSet("setbiosSOEStatus", kBootMode, v == 1 ? 0 : 1); }

int AdapterDataCvf::getbiosBEStatus(uint8_t* v)
{
    return biosGet("getbiosBEStatus", v, [](const uint8_t* b) -> uint8_t { return b[kBootMode] != 0 ? 1 : 0; });
}
int AdapterDataCvf::setbiosBEStatus(uint8_t v) { return biosSet("setbiosBEStatus", kBootMode, v != 0 ? 1 : 0); }

int AdapterDataCvf::getbiosHCOEStatus(uint8_t* v)
{
    return biosGet("getbiosHCOEStatus", v, [](const uint8_t* b) -> uint8_t { return b[kBootMode] == 2 ? 2 : 0; });
}
int AdapterDataCvf::setbiosHCOEStatus(uint8_t v) { return biosSet("setbiosHCOEStatus", kBootMode, v == 2 ? 2 : 0); }

int AdapterDataCvf::getbiosHSMStatus(uint8_t* v)
{
    return biosGet("getbiosHSMStatus", v, [](const uint8_t* b) -> uint8_t { return b[kBootMode] == 3 ? 3 : 0; });
}
int AdapterDataCvf::setbiosHSMStatus(uint8_t v) { return biosSet("setbiosHSMStatus", kBootMode, v == 3 ? 3 : 0); }

int AdapterDataCvf::getbiosEKMStatus(uint8_t* v)
{
    return biosGet("getbiosEKMStatus", v, [](const uint8_t* b) { return b[kEkmStatus]; });
}

int AdapterDataCvf::setBootDevice(uint16_t id, uint8_t isPd)
{
    int status = getBIOSData();
    if (status != 0)
        return status;
    biosData_[kBootDeviceId] = static_cast<uint8_t>(id);
    biosData_[kBootDeviceId + 1] = static_cast<uint8_t>(id >> 8);
    biosData_[kBootDeviceIsPd] = isPd;
    biosChanged_ = 1;
    return 0;
}

int AdapterDataCvf::setBootVd(VirtualDisk* vd)
{
    modelDebug(3, "Entering AdapterDataCvf::setBootVd");
    auto* id = vd != nullptr ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    if (id == nullptr)
        return -1;
    return setBootDevice(id->getFullTargetId(), 0);
}

int AdapterDataCvf::setBootVd(PhysicalDevice* pd)
{
    modelDebug(3, "Entering AdapterDataCvf::setBootVd");
    if (pd == nullptr)
        return -1;
    uint16_t deviceId = 0;
    int status = pd->getDeviceId(&deviceId);
    if (status != 0)
        return status;
    return setBootDevice(deviceId, 1);
}

int AdapterDataCvf::unsetBootVd() { return setBootDevice(kNoBootDevice, 0); }

int AdapterDataCvf::getBootVdId(VdId** out)
{
    modelDebug(3, "Entering AdapterDataCvf::getBootVdId");
    *out = nullptr;
    int status = getBIOSData();
    if (status != 0)
        return status;
    const uint16_t id = le16(biosData_ + kBootDeviceId);
    if (biosData_[kBootDeviceIsPd] == 0 && id != kNoBootDevice)
        *out = new VdIdCvf(0, id, 0xFFFF);
    return 0;
}

int AdapterDataCvf::getBootPdDevId(uint16_t* out)
{
    modelDebug(3, "Entering AdapterDataCvf::getBootPdDevId");
    int status = getBIOSData();
    if (status != 0)
        return status;
    if (biosData_[kBootDeviceIsPd] == 1)
        *out = le16(biosData_ + kBootDeviceId);
    else if (biosData_[kBootDeviceIsPd] == 0)
        *out = kNoBootDevice;
    return 0;
}

// ---- MFC accessors

int AdapterDataCvf::mfcGet(const char* name, size_t offset, uint8_t* out)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getMFCdata();
    if (status == 0)
        *out = mfcData_[offset];
    return status;
}

int AdapterDataCvf::getDefaultWrPolicy(uint8_t* v)
{
    uint8_t raw = 0;
    int status = mfcGet("getDefaultWrPolicy", offsetof(KrMfcData, defaultWritePolicy), &raw);
    if (status != 0)
        return status;
    static const uint8_t kCodes[] = {1, 0, 2};
    if (raw > 2)
        return -1;
    *v = kCodes[raw];
    return 0;
}

int AdapterDataCvf::getDefaultRdPolicy(uint8_t* v)
{
    int status = mfcGet("getDefaultRdPolicy", offsetof(KrMfcData, defaultReadPolicy), v);
    if (status != 0)
        return status;
    if (*v > 2)
        return -1; // the raw byte stays in the output
    *v = *v == 0 ? 2 : 0;
    return 0;
}

int AdapterDataCvf::getDefaultWriteCacheBadBBU(uint8_t* v)
{
    uint8_t raw = 0;
    int status = mfcGet("getDefaultWriteCacheBadBBU", offsetof(KrMfcData, cacheWhenBbuBad), &raw);
    if (status != 0)
        return status;
    if (raw > 1)
        return -1;
    *v = raw;
    return 0;
}

int AdapterDataCvf::getDefaultCachePolicy(uint8_t* v)
{
    int status = mfcGet("getDefaultCachePolicy", offsetof(KrMfcData, cachedIO), v);
    if (status == 0)
        *v = *v == 1 ? 0 : 1;
    return status;
}

int AdapterDataCvf::getDefaultStrpSz(uint8_t* v) { return mfcGet("getDefaultStrpSz", offsetof(KrMfcData, defaultStripeSize), v); }

int AdapterDataCvf::getDiskCertificationPolicy(uint8_t* v)
{
    return mfcGet("getDiskCertificationPolicy", offsetof(KrMfcData, diskCertificationPolicy), v);
}

int AdapterDataCvf::isTreatR1EAsR10(uint8_t* v)
{
    int status = mfcGet("isTreatR1EAsR10", offsetof(KrMfcData, treatR1EAsR10), v);
    if (status == 0)
        *v = *v != 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::isPowerSavingsSupported(uint8_t* v)
{
    return mfcGet("isPowerSavingsSupported", offsetof(KrMfcData, powerSavingOption), v);
}

int AdapterDataCvf::isJoinMirrorSupported(uint8_t* v)
{
    int status = mfcGet("isJoinMirrorSupported", offsetof(KrMfcData, flags64), v);
    if (status == 0)
        *v = ((*v >> 4) & 1u) == 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::is512EmulMFCSupported(uint8_t* v)
{
    int status = mfcGet("is512EmulMFCSupported", offsetof(KrMfcData, flags66), v);
    if (status == 0)
        *v = ((*v >> 2) & 1u) == 0 ? 1 : 0;
    return status;
}

int AdapterDataCvf::getWrPolicyDefaultChng(uint8_t* v)
{
    modelDebug(3, "Entering AdapterDataCvf::getWrPolicyDefaultChng");
    int status = getMFCdata();
    if (status != 0)
        return status;
    uint8_t bbu = 0;
    status = getCtrlInfoBbu(&bbu);
    if (status != 0)
        return status;
    const uint8_t policy = mfcData_[offsetof(KrMfcData, defaultWritePolicy)];
    const uint8_t cacheWhenBad = mfcData_[offsetof(KrMfcData, cacheWhenBbuBad)];
    if (policy == 0)
        *v = 1;
    else if (policy == 1 && bbu == 0 && cacheWhenBad == 0)
        *v = 1;
    else if (policy == 1 && bbu != 0 && cacheWhenBad == 0)
        *v = 0;
    else
        *v = 3;
    return 0;
}

} // namespace quovarn
