// AdapterDataCvf: the controller-information loader, the configuration
// allowed operations, and the queries that are more than one field: image
// component versions, RAID-level, stripe-size and policy lists, per-level
// drive and span limits, the OEM value and the compatibility checks.

#include "cvfdata/AdapterDataCvf.h"

#include <cstdio>
#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpConfigAllowedOps = 0x04070000;
constexpr uint32_t kOpBiosInfo = 0x010C0700;
constexpr uint32_t kOpOemInfo = 0x010E8481;
constexpr size_t kBiosInfoSize = 64;
constexpr size_t kOemInfoSize = 24;
constexpr uint8_t kOemSpecialLimits = 2;

bool isMultiSpan(uint8_t level) { return level == 32 || level == 33 || level == 34 || level == 36; }

ArrayList<uint8_t>* newCodeList() { return new ArrayList<uint8_t>(4); }

} // namespace

AdapterDataCvf::AdapterDataCvf(::Controller* controller, RaidElementId* id) : AdapterData(controller, id) {}

AdapterDataCvf::~AdapterDataCvf()
{
    for (uint8_t* record : {ctrlProp_, ctrlPropExt_, eventLogInfo_, biosData_, activeComponents_, backupComponents_,
                            pendingComponents_, ctrlInfo_, batteryStatus_, batteryCapacity_, batteryDesign_,
                            bbuProperties_, mfcData_, prProperties_, prPropertiesShort_, muxInfo_, connectors_,
                            ccSchedule_, ccScheduleShort_, phyConnections_})
        delete[] record;
}

int AdapterDataCvf::getCtlrInfo()
{
    modelDebug(3, "Entering AdapterDataCvf::getCtlrInfo");
    if (ctrlInfo_ != nullptr)
        return 0;
    auto* record = new uint8_t[kCtrlInfoSize]();
    int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), record, 0);
    if (status != 0)
        delete[] record;
    else
        ctrlInfo_ = record;
    modelDebug(3, "Exiting AdapterDataCvf::getCtlrInfo retCode = %d", status);
    return status;
}

// ---- the query forms

int AdapterDataCvf::queryBit(const char* name, uint16_t byte, uint8_t bit, bool* out)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *out = infoBit(byte, bit);
    modelDebug(3, "Exiting AdapterDataCvf::%s value=%d", name, *out ? 1 : 0);
    return 0;
}

int AdapterDataCvf::queryBit(const char* name, uint16_t byte, uint8_t bit, uint32_t* out)
{
    bool value = false;
    int status = queryBit(name, byte, bit, &value);
    if (status == 0)
        *out = value ? 1 : 0;
    return status;
}

int AdapterDataCvf::queryBit(const char* name, uint16_t byte, uint8_t bit, uint16_t* out)
{
    bool value = false;
    int status = queryBit(name, byte, bit, &value);
    if (status == 0)
        *out = value ? 1 : 0;
    return status;
}

int AdapterDataCvf::queryBitB(const char* name, uint16_t byte, uint8_t bit)
{
    bool value = false;
    return queryBit(name, byte, bit, &value) == 0 && value ? 1 : 0;
}

int AdapterDataCvf::queryBitV(const char* name, uint16_t byte, uint8_t bit)
{
    bool value = false;
    int status = queryBit(name, byte, bit, &value);
    return status != 0 ? status : (value ? 1 : 0);
}

int AdapterDataCvf::queryField(const char* name, uint16_t byte, uint8_t* out)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *out = ctrlInfo_[byte];
    modelDebug(3, "Exiting AdapterDataCvf::%s value=%d", name, *out);
    return 0;
}

int AdapterDataCvf::queryField(const char* name, uint16_t byte, uint16_t* out)
{
    modelDebug(3, "Entering AdapterDataCvf::%s", name);
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *out = le16(ctrlInfo_ + byte);
    modelDebug(3, "Exiting AdapterDataCvf::%s value=%d", name, *out);
    return 0;
}

// ---- queries that are more than one field

int AdapterDataCvf::istempSensorRocSpt(bool* present, uint8_t* temperature)
{
    int status = queryBit("istempSensorRocSpt", 1457, 2, present);
    if (status == 0)
        *temperature = ctrlInfo_[offsetof(KrCtrlInfo, rocTemperature)];
    return status;
}

int AdapterDataCvf::istempSensorCtrlSpt(bool* present, uint8_t* temperature)
{
    int status = queryBit("istempSensorCtrlSpt", 1457, 3, present);
    if (status == 0)
        *temperature = ctrlInfo_[offsetof(KrCtrlInfo, ctrlTemperature)];
    return status;
}

int AdapterDataCvf::isCtrlASD()
{
    if (getCtlrInfo() != 0)
        return 0;
    return infoBit(1457, 4) || infoBit(1510, 2) ? 1 : 0;
}

int AdapterDataCvf::isupgradableCPLD(uint32_t* v)
{
    queryBit("isupgradableCPLD", 1457, 6, v);
    return 0;
}

int AdapterDataCvf::isSRL03Supported(bool* v)
{
    bool bitSet = false;
    int status = queryBit("isSRL03Supported", 1501, 0, &bitSet);
    if (status == 0)
        *v = false; // never offered, whatever the bit says
    return status;
}

int AdapterDataCvf::isPRL11Supported(bool* v)
{
    modelDebug(3, "Entering AdapterDataCvf::isPRL11Supported");
    int status = getCtlrInfo();
    if (status == 0)
        *v = infoBit(1501, 2) || infoBit(1501, 3);
    return status;
}

int AdapterDataCvf::getMaxLdPerArray(uint8_t* v)
{
    int status = queryField("getMaxLdPerArray", 1928, v);
    if (status == 0 && *v == 0)
        *v = 16;
    return status;
}

int AdapterDataCvf::getPartitionsInDDF(uint8_t* v)
{
    int status = queryField("getPartitionsInDDF", 1929, v);
    if (status == 0 && *v == 0)
        *v = ctrlInfo_[1928];
    return status;
}

int AdapterDataCvf::isSSCSupported(bool* v)
{
    uint16_t size = 0;
    int status = queryField("isSSCSupported", 1936, &size);
    if (status == 0)
        *v = size != 0;
    return status;
}

int AdapterDataCvf::getMaxConfigurablePDs(uint16_t* v)
{
    int status = queryField("getMaxConfigurablePDs", 1996, v);
    if (status == 0 && *v == 0)
        *v = 16;
    return status;
}

int AdapterDataCvf::isTransportReadySupported()
{
    if (getCtlrInfo() != 0)
        return 0;
    return ctrlInfo_[offsetof(KrCtrlInfo, maxTransportableDgs)] != 0 ? 1 : 0;
}

int AdapterDataCvf::getDomainId(char* text)
{
    modelDebug(3, "Entering AdapterDataCvf::getDomainId");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    for (size_t i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", ctrlInfo_[offsetof(KrCtrlInfo, domainId) + i]);
    return 0;
}

int AdapterDataCvf::getPerfTunerValue(uint8_t index, uint8_t* first, uint8_t* second)
{
    modelDebug(3, "Entering AdapterDataCvf::getPerfTunerValue");
    if (index > 3)
        return -1;
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *first = ctrlInfo_[offsetof(KrCtrlInfo, ctrlProperties) + 48 + 2 * index];
    *second = ctrlInfo_[offsetof(KrCtrlInfo, ctrlProperties) + 49 + 2 * index];
    return 0;
}

int AdapterDataCvf::getPerfMode(uint8_t* v)
{
    int status = queryField("getPerfMode", 1583, v);
    if (status == 0)
        *v &= 0x03;
    return status;
}

int AdapterDataCvf::getMaintenanceMode(uint8_t* v)
{
    int status = queryField("getMaintenanceMode", 1529, v);
    if (status == 0)
        *v = (*v >> 3) & 0x03;
    return status;
}

int AdapterDataCvf::getsupportPersonalityChange(uint8_t* v)
{
    int status = queryField("getsupportPersonalityChange", 2024, v);
    if (status == 0)
        *v &= 0x03;
    return status;
}

int AdapterDataCvf::getProfileMgmtSupport(uint8_t* v)
{
    int status = queryField("getProfileMgmtSupport", 2120, v);
    if (status == 0)
        *v = (*v >> 1) & 0x03;
    return status;
}

int AdapterDataCvf::getProductName(char* text)
{
    modelDebug(3, "Entering AdapterDataCvf::getProductName");
    int status = getCtlrInfo();
    if (status == 0)
        copyTextField(text, sizeof KrCtrlInfo::productName, ctrlInfo_ + offsetof(KrCtrlInfo, productName),
                      sizeof KrCtrlInfo::productName);
    return status;
}

int AdapterDataCvf::getPackageVersion(char* text)
{
    modelDebug(3, "Entering AdapterDataCvf::getPackageVersion");
    int status = getCtlrInfo();
    if (status == 0)
        copyTextField(text, sizeof KrCtrlInfo::packageVersion, ctrlInfo_ + offsetof(KrCtrlInfo, packageVersion),
                      sizeof KrCtrlInfo::packageVersion);
    return status;
}

int AdapterDataCvf::isSupportKrArrayExt()
{
    if (getCtlrInfo() != 0)
        return 0;
    return infoBit(2044, 0) && infoBit(2120, 0) ? 1 : 0;
}

int AdapterDataCvf::getReportDelayOcrRangeforSD(uint8_t* minimum, uint8_t* maximum)
{
    modelDebug(3, "Entering AdapterDataCvf::getReportDelayOcrRangeforSD");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *minimum = ctrlInfo_[offsetof(KrCtrlInfo, minOcrDelay)];
    *maximum = ctrlInfo_[offsetof(KrCtrlInfo, maxOcrDelay)];
    modelDebug(3, "minOcrDelay = %d maxOcrDelay = %d", *minimum, *maximum);
    return 0;
}

// ---- image components

int AdapterDataCvf::componentVersion(const char* name, char* version)
{
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    const uint32_t count = le32(ctrlInfo_ + offsetof(KrCtrlInfo, imageComponentCount));
    const size_t nameLength = std::strlen(name);
    // The table has room for eight entries, whatever the count says.
    for (uint32_t i = 0; i < count && i < kMaxImageComponents; ++i) {
        const uint8_t* entry = ctrlInfo_ + offsetof(KrCtrlInfo, imageComponents) + i * sizeof(KrImageComponent);
        if (std::strncmp(reinterpret_cast<const char*>(entry), name, nameLength) == 0) {
            copyTextField(version, sizeof(KrImageComponent) - offsetof(KrImageComponent, version),
                          entry + offsetof(KrImageComponent, version),
                          sizeof(KrImageComponent) - offsetof(KrImageComponent, version));
            return 0;
        }
    }
    return -1;
}

int AdapterDataCvf::getFwVersion(char* v) { return componentVersion("APP", v); }
int AdapterDataCvf::getBIOSVersion(char* v) { return componentVersion("BIOS", v); }
int AdapterDataCvf::getBootBlkVersion(char* v) { return componentVersion("BTBL", v); }

// ---- lists

int AdapterDataCvf::getSupportedRaidLevels(ArrayList<uint8_t>** out)
{
    modelDebug(3, "Entering AdapterDataCvf::getSupportedRaidLevels");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    ArrayList<uint8_t>* list = newCodeList();
    if (infoBit(1500, 0))
        list->add(0);
    if (infoBit(1500, 1))
        list->add(1);
    if (infoBit(1500, 2))
        list->add(5);
    if (infoBit(1500, 4))
        list->add(6);
    if (!infoBit(1501, 1))
        list->add(36);
    if (infoBit(1500, 5))
        list->add(32);
    if (infoBit(1500, 6))
        list->add(33);
    if (infoBit(1500, 7))
        list->add(34);
    *out = list;
    return 0;
}

int AdapterDataCvf::getSupportedRaidLevelsForBV(uint8_t level)
{
    if (getCtlrInfo() != 0)
        return 0;
    switch (level) {
    case 0:
        return infoBit(1500, 0) && !infoBit(1501, 4) ? 1 : 0;
    case 1:
        return infoBit(1501, 5) && infoBit(1500, 1) ? 1 : 0;
    case 5:
        return infoBit(1501, 6) && infoBit(1500, 2) ? 1 : 0;
    case 35:
        return infoBit(1501, 7) && infoBit(1500, 3) ? 1 : 0;
    default:
        return 0;
    }
}

int AdapterDataCvf::isMultiSpanRaidLevel(uint8_t level) { return isMultiSpan(level) ? 1 : 0; }

int AdapterDataCvf::getMinSpanCount(uint8_t* count, uint8_t level)
{
    *count = isMultiSpan(level) ? 2 : 1;
    return 0;
}

int AdapterDataCvf::getMaxSpanCount(uint8_t* count, uint8_t level)
{
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    const uint8_t maxSpans = ctrlInfo_[offsetof(KrCtrlInfo, maxSpans)];
    if (isMultiSpan(level) || (level == 1 && infoBit(1958, 4)))
        *count = maxSpans;
    else
        *count = 1;
    return 0;
}

uint16_t AdapterDataCvf::pdsPerRaidLevel(unsigned entry) const
{
    return le16(ctrlInfo_ + offsetof(KrCtrlInfo, pdsPerRaidLevel) + 2 * entry);
}

int AdapterDataCvf::getMinPdPerSpan(uint8_t* count, uint8_t level)
{
    modelDebug(3, "Entering AdapterDataCvf::getMinPdPerSpan");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    int entry;
    bool halve = false;
    bool oemFour = false;
    switch (level) {
    case 0:
    case 36: entry = 0; break;
    case 1: entry = 1; break;
    case 5: entry = 2; break;
    case 17: entry = 3; break;
    case 35: entry = 8; break;
    case 6: entry = 4; oemFour = true; break;
    case 32: entry = 5; halve = true; break;
    case 33: entry = 6; halve = true; break;
    case 34: entry = 7; halve = true; oemFour = true; break;
    default: return -1;
    }
    uint8_t value = pdsPerRaidLevel(entry) & 0x0F;
    if (halve)
        value = static_cast<uint8_t>(value / 2);
    uint32_t oem = 0;
    if (oemFour && getOem(&oem) == 0 && oem == kOemSpecialLimits)
        value = 4;
    *count = value;
    modelDebug(3, "Exiting AdapterDataCvf::getMinPdPerSpan value=%d", value);
    return 0;
}

int AdapterDataCvf::getMaxPdPerSpan(uint8_t* count, uint8_t level)
{
    modelDebug(3, "Entering AdapterDataCvf::getMaxPdPerSpan");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    bool prl11 = false;
    isPRL11Supported(&prl11);
    uint32_t oem = 0;
    getOem(&oem);
    const uint8_t maxArms = ctrlInfo_[offsetof(KrCtrlInfo, maxArms)];
    const uint8_t maxSpans = ctrlInfo_[offsetof(KrCtrlInfo, maxSpans)];
    unsigned value;
    switch (level) {
    case 0:
    case 36: value = pdsPerRaidLevel(0) >> 4; break;
    case 5: value = pdsPerRaidLevel(2) >> 4; break;
    case 6: value = pdsPerRaidLevel(4) >> 4; break;
    case 17: value = pdsPerRaidLevel(3) >> 4; break;
    case 35: value = pdsPerRaidLevel(8) >> 4; break;
    case 1: value = pdsPerRaidLevel(prl11 ? 8 : 1) >> 4; break;
    case 32:
        // A controller that reports no span limit gives no per-span figure
        // to divide by; the per-array limit stands in for it.
        if (prl11 && oem == kOemSpecialLimits && maxSpans != 0)
            value = (pdsPerRaidLevel(9) >> 4) / maxSpans;
        else
            value = maxArms;
        break;
    case 33:
    case 34: value = maxArms; break;
    default: return -1;
    }
    *count = static_cast<uint8_t>(value > 0xFF ? 0xFF : value);
    modelDebug(3, "Exiting AdapterDataCvf::getMaxPdPerSpan value=%d", *count);
    return 0;
}

int AdapterDataCvf::getValidStrpSzLst(ArrayList<uint8_t>** out)
{
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    ArrayList<uint8_t>* list = newCodeList();
    const uint8_t low = ctrlInfo_[offsetof(KrCtrlInfo, minStripSize)];
    const uint8_t high = ctrlInfo_[offsetof(KrCtrlInfo, maxStripSize)];
    for (unsigned code = low; code <= high; ++code)
        list->add(static_cast<uint8_t>(code));
    *out = list;
    return 0;
}

static int fixedList(ArrayList<uint8_t>** out, uint8_t first, uint8_t second)
{
    ArrayList<uint8_t>* list = new ArrayList<uint8_t>(4);
    list->add(first);
    list->add(second);
    *out = list;
    return 0;
}

int AdapterDataCvf::getValidWrPolicyLst(ArrayList<uint8_t>** out) { return fixedList(out, 1, 0); }
int AdapterDataCvf::getValidRdPolicyLst(ArrayList<uint8_t>** out) { return fixedList(out, 2, 0); }
int AdapterDataCvf::getValidCachePolicy(ArrayList<uint8_t>** out) { return fixedList(out, 1, 0); }

int AdapterDataCvf::isWritePolicy(bool* v)
{
    modelDebug(3, "Entering AdapterDataCvf::isWritePolicy");
    auto* fresh = new uint8_t[kCtrlInfoSize]();
    int status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), fresh, 0);
    if (status == 0)
        *v = ((fresh[1508] >> 1) & 1u) != 0;
    delete[] fresh;
    return status;
}

int AdapterDataCvf::getValidWrPolicyLstChng(ArrayList<uint8_t>** out)
{
    uint8_t bbu = 0;
    int status = getCtrlInfoBbu(&bbu);
    if (status == 0) {
        uint8_t unused[8] = {};
        status = getDefaultWrPolicy(unused);
        if (status == 0)
            status = getDefaultWriteCacheBadBBU(unused);
    }
    if (status != 0)
        return status;
    bool writePolicy = false;
    isWritePolicy(&writePolicy);
    ArrayList<uint8_t>* list = newCodeList();
    list->add(1);
    if (bbu == 1 && writePolicy) {
        list->add(0);
        list->add(3);
    }
    *out = list;
    return 0;
}

int AdapterDataCvf::getOem(uint32_t* oem)
{
    modelDebug(3, "Entering AdapterDataCvf::getOem");
    uint8_t record[kOemInfoSize] = {};
    int status = sendDcmd(getController(), kOpOemInfo, Mailbox(), record, kOemInfoSize);
    if (status == 0)
        *oem = record[0];
    modelDebug(3, "Exiting AdapterDataCvf::getOem retCode = %d", status);
    return status;
}

int AdapterDataCvf::getDefaultDiskCachePolicy(uint8_t* policy)
{
    uint32_t oem = 0;
    int status = getOem(&oem);
    if (status != 0)
        return status;
    *policy = (oem == 6 || oem == 7 || oem == 9) ? 2 : 0;
    return 0;
}

int AdapterDataCvf::doesAppNeedToBeUpdated(bool* needed, uint16_t* fwValue, uint16_t* appValue)
{
    modelDebug(3, "Entering AdapterDataCvf::doesAppNeedToBeUpdated");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *fwValue = le16(ctrlInfo_ + offsetof(KrCtrlInfo, minAppCompatLevel));
    *appValue = kAppCompatLevel;
    *needed = *fwValue > *appValue;
    return 0;
}

int AdapterDataCvf::doesFwNeedToBeUpdated(bool* needed, uint16_t* fwValue, uint16_t* appValue)
{
    modelDebug(3, "Entering AdapterDataCvf::doesFwNeedToBeUpdated");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *fwValue = le16(ctrlInfo_ + offsetof(KrCtrlInfo, fwCompatLevel));
    *appValue = kAppCompatLevel;
    *needed = *fwValue < *appValue;
    return 0;
}

int AdapterDataCvf::isSlicingSupportedWithSpanning(bool* v)
{
    *v = true;
    return 0;
}

// ---- allowed operations and the BIOS information byte

int AdapterDataCvf::getConfigAllowedOps()
{
    std::memset(configAllowedOps_, 0, sizeof configAllowedOps_);
    return sendDcmd(getController(), kOpConfigAllowedOps, Mailbox(), configAllowedOps_, sizeof configAllowedOps_);
}

int AdapterDataCvf::fwSupportsAllowedOps(bool* supported) { return doesFWSupportAllowedOpValdation(supported); }

static int allowedOpsBit(AdapterDataCvf& a, const uint8_t* word, unsigned bit, bool* allowed)
{
    bool supported = false;
    int status = a.fwSupportsAllowedOps(&supported);
    if (status != 0)
        return status;
    if (!supported) {
        *allowed = true;
        return 0;
    }
    status = a.getConfigAllowedOps();
    if (status != 0)
        return status;
    *allowed = ((word[0] >> bit) & 1u) != 0;
    return 0;
}

int AdapterDataCvf::isClearConfigAllowed(bool* allowed) { return allowedOpsBit(*this, configAllowedOps_, 1, allowed); }
int AdapterDataCvf::isAddConfigAllowed(bool* allowed) { return allowedOpsBit(*this, configAllowedOps_, 0, allowed); }

int AdapterDataCvf::readBiosInfoByte(uint8_t* value)
{
    uint8_t record[kBiosInfoSize] = {};
    int status = sendDcmd(getController(), kOpBiosInfo, Mailbox(), record, 0);
    if (status == 0)
        *value = record[0];
    return status;
}

int AdapterDataCvf::getBiosExtData(uint8_t* value) { return readBiosInfoByte(value); }

} // namespace quovarn
