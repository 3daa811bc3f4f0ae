// PdDataCvf: the record loaders and the drive properties read from the
// drive-information record.

#include "cvfdata/PdDataCvf.h"

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPdSmall.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/os/Platform.h"
#include "transport/request/DpParams.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpPdInfo = 0x02020000;
constexpr uint32_t kOpPdSmartCarrier = 0x02020300;
constexpr uint32_t kOpPdSmartInfo = 0x02020100;
constexpr uint32_t kOpPdAllowedOps = 0x020A0000;
constexpr uint32_t kOpPdProgress = 0x02060000;
constexpr uint32_t kOpLockKeyId = 0x01150301;
constexpr size_t kKeyIdSize = 256;
constexpr size_t kProgressSize = 32;
constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpSpinUp = 0x020D0200;
constexpr size_t kCtrlInfoRecordSize = 2488;
constexpr size_t kSpinUpRequiredByte = 1517;
constexpr unsigned kSpinUpRequiredBit = 1;
constexpr size_t kSpinUpListSize = 12;
constexpr int kStatusPowerChangeBusy = 0x55;
constexpr int kStatusPowerChangePending = 0x56;
constexpr unsigned kSpinUpPauseSeconds = 5;
// 36 attempts five seconds apart: three minutes at most.
constexpr unsigned kSpinUpMaxAttempts = 36;

bool bit(const uint8_t* rec, size_t offset, unsigned b) { return ((rec[offset] >> b) & 1u) != 0; }

} // namespace

PdDataCvf::PdDataCvf(::Controller* controller, PdIdCvf* id) : PdData(controller, id), pdId_(id) {}

PdDataCvf::~PdDataCvf()
{
    delete[] pdInfo_;
    delete[] carrierInfo_;
    delete[] dffInfo_;
}

uint16_t PdDataCvf::idDeviceId() const { return pdId_ != nullptr ? pdId_->getDeviceId() : 0xFFFF; }

int PdDataCvf::loadRecord(uint32_t opcode, uint32_t size, uint8_t** field)
{
    if (pdId_ == nullptr)
        return -1;
    if (*field != nullptr)
        return 0;
    auto* buffer = new uint8_t[size]();
    Mailbox mbox;
    mbox.u16(0, pdId_->getDeviceId());
    int status = sendDcmd(getController(), opcode, mbox, buffer, 0);
    if (status != 0)
        delete[] buffer;
    else
        *field = buffer;
    return status;
}

int PdDataCvf::getKrPdInfo()
{
    if (pdInfo_ != nullptr)
        return 0;
    int status = loadRecord(kOpPdInfo, sizeof(KrPdInfo), &pdInfo_);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getKrPdInfo) retCode=%d", idDeviceId(), status);
    return status;
}

int PdDataCvf::getKrPdSmartCarrierInfo()
{
    return loadRecord(kOpPdSmartCarrier, sizeof(KrPdSmartCarrierInfo), &carrierInfo_);
}

int PdDataCvf::getKrPdDFFInfo()
{
    if (dffInfo_ != nullptr)
        return 0;
    int status = loadRecord(kOpPdSmartInfo, sizeof(KrPdSmartInfo), &dffInfo_);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getKrPdDFFInfo) calling KR_DCMD_PD_GET_SMART_INFO returned with=%d",
               idDeviceId(), status);
    return status;
}

int PdDataCvf::getAdapter(Adapter** adapter)
{
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* found = nullptr;
    if (manager != nullptr && manager->getAdapter(&found) == 0 && found != nullptr) {
        *adapter = found;
        return 0;
    }
    *adapter = nullptr;
    return -1;
}

int PdDataCvf::doesFWSupportPdValidation(uint8_t* supported)
{
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    bool answer = false;
    int status = adapter->doesFWSupportAllowedOpValdation(&answer);
    if (status == 0)
        *supported = answer ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::doesFWSupportPdValidation) val=%d", idDeviceId(), *supported);
    if (status != 0 || *supported == 0)
        return status;
    std::memset(allowedOps_, 0, sizeof allowedOps_);
    uint16_t deviceId = 0;
    status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    Mailbox mbox;
    mbox.u16(0, deviceId);
    return sendDcmd(getController(), kOpPdAllowedOps, mbox, allowedOps_, 0);
}

template <typename T>
int PdDataCvf::readField(T* out, size_t offset, const char* name)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | (static_cast<T>(pdInfo_[offset + i]) << (8 * i)));
    *out = value;
    if (name != nullptr)
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s) value=%lld", idDeviceId(), name,
                   static_cast<long long>(value));
    return 0;
}

// ---- identity and location

int PdDataCvf::getDeviceId(uint16_t* v) { return readField(v, offsetof(KrPdInfo, deviceId), nullptr); }
int PdDataCvf::getSeqNum(uint16_t* v) { return readField(v, offsetof(KrPdInfo, seqNum), "getSeqNum"); }
int PdDataCvf::getPdRef(uint32_t* v) { return readField(v, offsetof(KrPdInfo, deviceId), nullptr); }
int PdDataCvf::getEnclDeviceId(uint16_t* v) { return readField(v, offsetof(KrPdInfo, enclDeviceId), "getEnclDeviceId"); }
int PdDataCvf::getEnclIndex(uint8_t* v) { return readField(v, offsetof(KrPdInfo, enclIndex), "getEnclIndex"); }
int PdDataCvf::getSlotNumber(uint8_t* v) { return readField(v, offsetof(KrPdInfo, slotNumber), "getSlotNumber"); }

int PdDataCvf::getBoxNumber(uint16_t* v)
{
    uint8_t box = 0;
    int status = readField(&box, offsetof(KrPdInfo, boxNumber), nullptr);
    if (status == 0)
        *v = box;
    return status;
}

int PdDataCvf::getInquiryData(uint8_t** data)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *data = pdInfo_ + offsetof(KrPdInfo, inquiryData);
    return 0;
}

int PdDataCvf::getPathInfoSasAddr(uint8_t** data)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *data = pdInfo_ + offsetof(KrPdInfo, sasAddr);
    return 0;
}

// ---- sizes and blocks

int PdDataCvf::getRawSize(uint64_t* v) { return readField(v, offsetof(KrPdInfo, rawSize), "getRawSize"); }
int PdDataCvf::getNonCoercedSize(uint64_t* v) { return readField(v, offsetof(KrPdInfo, nonCoercedSize), "getNonCoercedSize"); }
int PdDataCvf::getCoercedSize(uint64_t* v) { return readField(v, offsetof(KrPdInfo, coercedSize), "getCoercedSize"); }

int PdDataCvf::getBlockSize(uint16_t* v)
{
    int status = readField(v, offsetof(KrPdInfo, userDataBlockSize), "getBlockSize");
    if (status == 0 && *v == 0)
        *v = 512;
    return status;
}

int PdDataCvf::getEmulatedBlockSize(uint16_t* v)
{
    uint8_t exp = 0;
    int status = readField(&exp, offsetof(KrPdInfo, emulatedBlockSize), "getEmulatedBlockSize");
    if (status == 0)
        *v = exp;
    return status;
}

// ---- state, roles and removal

int PdDataCvf::getFwState(uint16_t* v) { return readField(v, offsetof(KrPdInfo, fwState), "getFwState"); }

int PdDataCvf::isGlobalHSP()
{
    if (getKrPdInfo() != 0)
        return 0;
    int value = bit(pdInfo_, offsetof(KrPdInfo, ddfType), 2) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isGlobalHSP) value=%d ", idDeviceId(), value);
    return value;
}

int PdDataCvf::isDedicatedHSP()
{
    if (getKrPdInfo() != 0)
        return 0;
    int value = bit(pdInfo_, offsetof(KrPdInfo, ddfType), 3) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isDedicatedHSP) value=%d ", idDeviceId(), value);
    return value;
}

int PdDataCvf::isCommissionedSpare()
{
    return getKrPdInfo() == 0 && bit(pdInfo_, offsetof(KrPdInfo, properties), 7) ? 1 : 0;
}

int PdDataCvf::isEmergencySpare()
{
    return getKrPdInfo() == 0 && bit(pdInfo_, offsetof(KrPdInfo, properties) + 1, 0) ? 1 : 0;
}

int PdDataCvf::isPDdisabledForRemoval()
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    return pdInfo_[offsetof(KrPdInfo, disabledForRemoval)];
}

int PdDataCvf::getPDPowerState(uint16_t* v)
{
    uint8_t state = 0;
    int status = readField(&state, offsetof(KrPdInfo, powerState), "getPDPowerState");
    if (status == 0)
        *v = state;
    return status;
}

// ---- interface, media and speed

int PdDataCvf::getDeviceType(uint8_t* v) { return readField(v, offsetof(KrPdInfo, scsiDevType), "getDeviceType"); }

int PdDataCvf::getDeviceInterface(uint8_t* v)
{
    uint8_t raw = 0;
    int status = readField(&raw, offsetof(KrPdInfo, interfaceByte), "getDeviceInterface");
    if (status == 0)
        *v = static_cast<uint8_t>(raw >> 4);
    return status;
}

int PdDataCvf::getPhyDeviceType(uint8_t* v) { return readField(v, offsetof(KrPdInfo, mediaType), "getPhyDeviceType"); }
int PdDataCvf::getPdSpeed(uint8_t* v) { return readField(v, offsetof(KrPdInfo, deviceSpeed), "getPdSpeed"); }
int PdDataCvf::getPdLinkSpeed(uint8_t* v) { return readField(v, offsetof(KrPdInfo, linkSpeed), "getPdLinkSpeed"); }
int PdDataCvf::getPdSuppordedStatus(uint8_t* v) { return readField(v, offsetof(KrPdInfo, notSupported), "getPdSuppordedStatus"); }
int PdDataCvf::getPdCertfiedStatus(uint8_t* v) { return readField(v, offsetof(KrPdInfo, notCertified), "getPdCertfiedStatus"); }

int PdDataCvf::isSatBridgeExists(bool* v)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *v = pdInfo_[offsetof(KrPdInfo, satBridgeExists)] != 0;
    return 0;
}

int PdDataCvf::isPdWidePortCapable()
{
    return getKrPdInfo() == 0 && bit(pdInfo_, offsetof(KrPdInfo, pathFlags), 7) ? 1 : 0;
}

int PdDataCvf::getWidePortCapable(bool* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = bit(pdInfo_, offsetof(KrPdInfo, pathFlags), 7);
    return status;
}

// ---- errors and failure prediction

int PdDataCvf::getMediaErrorCount(uint32_t* v) { return readField(v, offsetof(KrPdInfo, mediaErrCount), "getMediaErrorCount"); }
int PdDataCvf::getOtherErrorCount(uint32_t* v) { return readField(v, offsetof(KrPdInfo, otherErrCount), "getOtherErrorCount"); }
int PdDataCvf::getPredFailCount(uint32_t* v) { return readField(v, offsetof(KrPdInfo, predFailCount), "getPredFailCount"); }
int PdDataCvf::getLastPredFailEventSeqnum(uint32_t* v)
{
    return readField(v, offsetof(KrPdInfo, lastPredFailEventSeqNum), "getLastPredFailEventSeqnum");
}

// ---- security and protection information

static int bitInto16(const uint8_t* rec, size_t offset, unsigned b, uint16_t* out)
{
    *out = ((rec[offset] >> b) & 1u) != 0 ? 1 : 0;
    return 0;
}

int PdDataCvf::getPDfdeState(uint16_t* v)
{
    int status = getKrPdInfo();
    return status != 0 ? status : bitInto16(pdInfo_, offsetof(KrPdInfo, security), 0, v);
}

int PdDataCvf::getPDSecuredState(uint16_t* v)
{
    int status = getKrPdInfo();
    return status != 0 ? status : bitInto16(pdInfo_, offsetof(KrPdInfo, security), 2, v);
}

bool PdDataCvf::isLocked(bool* v)
{
    if (getKrPdInfo() != 0)
        return true;
    *v = bit(pdInfo_, offsetof(KrPdInfo, security), 3);
    return false;
}

bool PdDataCvf::isLockedByForeignKey(bool* v)
{
    if (getKrPdInfo() != 0)
        return true;
    *v = bit(pdInfo_, offsetof(KrPdInfo, security), 4);
    return false;
}

int PdDataCvf::isLockedByEKM(bool* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = bit(pdInfo_, offsetof(KrPdInfo, security), 5);
    return status;
}

int PdDataCvf::isPDPIEligibile(uint16_t* v)
{
    int status = getKrPdInfo();
    return status != 0 ? status : bitInto16(pdInfo_, offsetof(KrPdInfo, properties), 4, v);
}

int PdDataCvf::getPDPIType(uint16_t* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = pdInfo_[offsetof(KrPdInfo, properties)] & 0x07;
    return status;
}

int PdDataCvf::isPdServiceable(bool* v)
{
    int status = getKrPdDFFInfo();
    if (status == 0)
        *v = bit(dffInfo_, offsetof(KrPdSmartInfo, flags), 2);
    return status;
}

int PdDataCvf::isPdEpd(bool* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = bit(pdInfo_, offsetof(KrPdInfo, properties) + 1, 7);
    return status;
}

// ---- roles for configuration

int PdDataCvf::isConfigurable(uint8_t* v)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const bool configurable = pdInfo_[offsetof(KrPdInfo, notSupported)] == 0 &&
                              le16(pdInfo_ + offsetof(KrPdInfo, fwState)) == 0 &&
                              (pdInfo_[offsetof(KrPdInfo, ddfType)] & 0x1E) == 0 &&
                              pdInfo_[offsetof(KrPdInfo, scsiDevType)] == 0;
    *v = configurable ? 1 : 0;
    modelDebug(4, configurable ? "Drive is configurable deviceID=%d (PdDataCvf::isConfigurable)"
                               : "Drive is not configurable deviceID=%d (PdDataCvf::isConfigurable)",
               idDeviceId());
    return 0;
}

int PdDataCvf::isForeign()
{
    return getKrPdInfo() == 0 && bit(pdInfo_, offsetof(KrPdInfo, ddfType), 4) ? 1 : 0;
}

int PdDataCvf::isForeignSupported()
{
    if (getKrPdInfo() != 0)
        return 0;
    // The allowed-operations record in its present content: all zero until a validity test read it.
    const int barred = bit(allowedOps_, 1, 5) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isForeignSupported) value=%d", idDeviceId(), barred);
    return isForeign() == 1 && barred == 0 ? 1 : 0;
}

int PdDataCvf::doesPdContainFrnCfg(bool* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = bit(pdInfo_, offsetof(KrPdInfo, ddfType), 4);
    return status;
}

int PdDataCvf::isCopyBackAllowedToStart(bool* v)
{
    int status = getKrPdInfo();
    if (status == 0)
        *v = bit(pdInfo_, offsetof(KrPdInfo, allowedOps) + 1, 6);
    return status;
}

// ---- state kept in the object

void PdDataCvf::setFrnFwState(uint16_t state)
{
    frnFwState_ = state;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::setFrnFwState) frnFwState=%d", idDeviceId(), state);
}

int PdDataCvf::getFrnFwState(uint16_t* v)
{
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::setFrnFwState) frnFwState=%d", idDeviceId(), *v);
    *v = frnFwState_;
    return 0;
}

void PdDataCvf::setFrnSeqNumZero() { frnSeqNumZero_ = 1; }
int PdDataCvf::isFrnSeqNumZero() { return frnSeqNumZero_; }

// ---- questions that combine the record with the controller

int PdDataCvf::isPdMissing(bool* missing)
{
    int status = getKrPdInfo();
    if (status != 0) {
        *missing = true;
        if (status == 12)
            setLastStatus(0);
    } else {
        *missing = false;
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isPdMissing) value=%d", idDeviceId(), *missing ? 1 : 0);
    return 0;
}

int PdDataCvf::getCpyBkPartnerPD(PhysicalDevice** partner)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr)
        return -1;
    const uint16_t partnerId = le16(pdInfo_ + offsetof(KrPdInfo, copyBackPartnerId));
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getCpyBkPartnerPD) value=%d", idDeviceId(), partnerId);
    if (partnerId == 0xFFFF)
        return -1;
    *partner = manager->getPd(partnerId);
    return 0;
}

int PdDataCvf::getEnclPartnerDevId(uint16_t* v)
{
    Adapter* adapter = nullptr;
    if (RaidManager::getInstance(getController()) == nullptr || getAdapter(&adapter) != 0)
        return -1;
    bool supported = false;
    if (adapter->isEnclPartnerDevIdSupported(&supported) != 0 || !supported)
        return -1;
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const uint16_t partner = le16(pdInfo_ + offsetof(KrPdInfo, enclPartnerDevId));
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getEnclPartnerDevId) enclPartnerDevID=%d PartnerDevIdsupported=%d",
               idDeviceId(), partner, 1);
    *v = partner;
    return 0;
}

int PdDataCvf::enclosurePreamble(bool checkInEnclosure, Adapter** adapter)
{
    if (checkInEnclosure && isPdInEnclosure() == 0)
        return -1;
    if (RaidManager::getInstance(getController()) == nullptr || getAdapter(adapter) != 0)
        return -1;
    bool enumeration = false;
    if ((*adapter)->isEnclEnumSupported(&enumeration) != 0 || !enumeration)
        return -1;
    return getKrPdInfo();
}

int PdDataCvf::enclosureConnectorIndex(uint8_t* index, uint8_t skipCheck)
{
    const uint16_t own = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
    const uint16_t encl = le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId));
    if (encl == own) {
        const uint8_t paths = pdInfo_[offsetof(KrPdInfo, pathCount)];
        const uint8_t passive = pdInfo_[offsetof(KrPdInfo, pathFlags)] & 0x0F;
        // Only paths 0 and 1 have connector fields.
        for (uint8_t i = 0; i < paths && i < 2; ++i) {
            if ((passive >> i) & 1u)
                continue;
            const uint8_t c = pdInfo_[offsetof(KrPdInfo, connectorIndex) + i];
            if (c != 255) {
                *index = c;
                break;
            }
        }
        return 0;
    }
    RaidManager* manager = RaidManager::getInstance(getController());
    PhysicalDevice* enclosure = manager != nullptr ? manager->getPd(encl) : nullptr;
    // An enclosure record that names this drive again would recurse for ever.
    if (enclosure == nullptr || enclosure->getData() == this)
        return -1;
    return enclosure->getEnclosureConnectorIndex(index, skipCheck) != 0 ? -1 : 0;
}

int PdDataCvf::getEnclosurePosition(uint8_t* position, uint8_t skipCheck)
{
    Adapter* adapter = nullptr;
    int status = enclosurePreamble(skipCheck == 0, &adapter);
    if (status != 0)
        return status;
    const uint16_t own = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
    const uint16_t encl = le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId));
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getEnclosurePosition) encID=%d pos=%d", idDeviceId(), encl,
               pdInfo_[offsetof(KrPdInfo, enclPosition)]);
    if (encl == own) {
        *position = pdInfo_[offsetof(KrPdInfo, enclPosition)];
        return 0;
    }
    RaidManager* manager = RaidManager::getInstance(getController());
    PhysicalDevice* enclosure = manager != nullptr ? manager->getPd(encl) : nullptr;
    if (enclosure == nullptr || enclosure->getData() == this)
        return -1;
    return enclosure->getEnclosurePosition(position, skipCheck) == 0 ? 0 : -1;
}

int PdDataCvf::getEnclosureConnectorIndex(uint8_t* index, uint8_t skipCheck)
{
    Adapter* adapter = nullptr;
    int status = enclosurePreamble(skipCheck == 0, &adapter);
    if (status != 0)
        return status;
    status = enclosureConnectorIndex(index, skipCheck);
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getEnclosureConnectorIndex) encID=%d pos=%d", idDeviceId(),
               le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId)), *index);
    return 0;
}

int PdDataCvf::getEnclosureConnectorName(char* name, uint8_t skipCheck)
{
    Adapter* adapter = nullptr;
    int status = enclosurePreamble(skipCheck == 0, &adapter);
    if (status != 0)
        return status;
    uint8_t c = 255;
    if (enclosureConnectorIndex(&c, skipCheck) != 0)
        return -1;
    if (c == 255) {
        bool partner = false;
        if (adapter->isEnclPartnerDevIdSupported(&partner) != 0)
            return -1;
        if (partner) {
            c = pdInfo_[offsetof(KrPdInfo, connectorIndex)];
            if (c == 255)
                c = pdInfo_[offsetof(KrPdInfo, connectorIndex) + 1];
            if (c == 255)
                c = 0;
        } else {
            c = 0;
        }
    }
    if (adapter->getConnectorName(c, name) != 0)
        return -1;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getEnclosureConnectorName) connName=%s", idDeviceId(), name);
    return 0;
}

int PdDataCvf::getEnclosureConnectorLocation(uint8_t* location)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getEnclosureConnectorLocation) ", idDeviceId());
    Adapter* adapter = nullptr;
    int status = enclosurePreamble(true, &adapter);
    if (status != 0)
        return status;
    uint8_t c = 255;
    if (enclosureConnectorIndex(&c, 0) != 0)
        return -1;
    return adapter->getConnectorLocation(c, location) == 0 ? 0 : -1;
}

int PdDataCvf::isPdInEnclosure()
{
    if (getKrPdInfo() != 0)
        return 0;
    const uint16_t own = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
    const uint16_t encl = le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId));
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isPdInEnclosure) value=%d", idDeviceId(), encl);
    if (encl == 0xFFFF)
        return 0;
    if (encl == own)
        return 1;
    Adapter* adapter = nullptr;
    bool enumeration = false;
    if (getAdapter(&adapter) != 0 || adapter->isEnclEnumSupported(&enumeration) != 0 || !enumeration)
        return 1;
    RaidManager* manager = RaidManager::getInstance(getController());
    PhysicalDevice* enclosure = manager != nullptr ? manager->getPd(encl) : nullptr;
    if (enclosure == nullptr || enclosure->getData() == this)
        return 1;
    uint8_t index = 255;
    if (enclosure->getEnclosureConnectorIndex(&index, 0) != 0)
        return 1;
    uint8_t connectors = 0;
    if (adapter->getConnectorCount(&connectors) != 0)
        return 1;
    return index < connectors ? 1 : 0;
}

int PdDataCvf::getKeyID(char* keyId)
{
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    uint8_t reply[kKeyIdSize] = {};
    Mailbox mbox;
    mbox.u16(0, deviceId);
    status = sendDcmd(getController(), kOpLockKeyId, mbox, reply, 0);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getKeyID) calling KR_DCMD_CTRL_LOCK_KEY_KEYID_GET returned with=%d",
               idDeviceId(), status);
    if (status == 0)
        copyTextField(keyId, kKeyIdSize, reply, sizeof reply);
    return status;
}

int PdDataCvf::getProgress(uint8_t* progress)
{
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    std::memset(progress, 0, kProgressSize);
    Mailbox mbox;
    mbox.u16(0, deviceId);
    return sendDcmd(getController(), kOpPdProgress, mbox, progress, kProgressSize);
}

int PdDataCvf::spinUp()
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::spinUp) ", idDeviceId());
    // The capability is read afresh, not from a cached copy.
    auto* info = new uint8_t[kCtrlInfoRecordSize]();
    int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), info, 0);
    const bool required = status == 0 && ((info[kSpinUpRequiredByte] >> kSpinUpRequiredBit) & 1u) != 0;
    delete[] info;
    if (status != 0 || !required)
        return status;
    uint16_t power = 0;
    if ((status = getPDPowerState(&power)) != 0 || power == 0)
        return status;
    uint16_t deviceId = 0;
    if ((status = getDeviceId(&deviceId)) != 0)
        return status;
    uint8_t first[kSpinUpListSize] = {};
    first[0] = kSpinUpListSize;
    first[4] = 1;
    first[10] = static_cast<uint8_t>(deviceId);
    first[11] = static_cast<uint8_t>(deviceId >> 8);
    uint8_t list[kSpinUpListSize];
    // A power-state change already in progress is waited out, but not for ever.
    for (unsigned attempt = 0;; ++attempt) {
        std::memcpy(list, first, sizeof list);
        status = sendDcmd(getController(), kOpSpinUp, Mailbox(), list, sizeof list);
        if ((status != kStatusPowerChangeBusy && status != kStatusPowerChangePending) ||
            attempt + 1 >= kSpinUpMaxAttempts)
            break;
        os::platform().sleep(kSpinUpPauseSeconds);
    }
    if (status != 0)
        return status;
    return le32(list + 4) == 0 ? -1 : 0;
}

int PdDataCvf::spinDown()
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::spinDown) ", idDeviceId());
    return -1;
}

int PdDataCvf::passThroughTarget(uint8_t* target)
{
    uint16_t deviceId = 0;
    int status = getDeviceId(&deviceId);
    if (status != 0)
        return status;
    // The frame's target field holds one byte: a higher device id would
    // address another drive.
    if (deviceId > 0xFF) {
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::passThroughTarget) device id does not fit the target field",
                   deviceId);
        return -1;
    }
    *target = static_cast<uint8_t>(deviceId);
    return 0;
}

int PdDataCvf::getPDVendorName(char* vendor)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    copyTextField(vendor, 9, pdInfo_ + kPdInfoVendorOffset, 8);
    return 0;
}

} // namespace quovarn
