// AdapterDataCvf: the energy pack. Four records (status, capacity, design,
// BBU properties) are read once and kept; presence, firmware status and
// overall status read the status afresh. The pack state, the reason for a
// write-policy change and the overall status are rules over the firmware
// status word and the pack type.

#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "model/ModelDebug.h"
#include "transport/provider/LinuxCvfDataProvider.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpStatus = 0x05010000;
constexpr uint32_t kOpCapacity = 0x05020000;
constexpr uint32_t kOpDesign = 0x05030000;
constexpr uint32_t kOpLearn = 0x05040000;
constexpr uint32_t kOpPropertiesGet = 0x05050100;
constexpr uint32_t kOpPropertiesSet = 0x05050200;
constexpr uint32_t kOpPackTest = 0x01120200;
constexpr int kStatusNotPresent = 34;

// The status bits that make a pack of each type non-optimal.
uint32_t problemMask(uint8_t type)
{
    switch (type) {
    case 1:
    case 4: return 0x00000C73;
    case 2: return 0x00000C01;
    case 5: return 0x00000C03;
    case 6: return 0x00034C03;
    case 7: return 0x0008060B;
    default: return 0;
    }
}

bool bit(uint32_t word, unsigned n) { return ((word >> n) & 1u) != 0; }

// The answer of an accessor of the status record: the field when the
// record could be loaded, the output untouched otherwise.
template <typename T, typename F>
int answer(int status, const KrBatteryStatus* record, T* out, F field)
{
    if (status == 0)
        *out = static_cast<T>(field(*record));
    return status;
}

} // namespace

int AdapterDataCvf::getBatteryInfo()
{
    return loadRecord(&batteryStatus_, kOpStatus, sizeof(KrBatteryStatus));
}
int AdapterDataCvf::getBatteryCapacityInfo()
{
    return loadRecord(&batteryCapacity_, kOpCapacity, sizeof(KrBatteryCapacity));
}
int AdapterDataCvf::getBatteryDesignInfo()
{
    return loadRecord(&batteryDesign_, kOpDesign, sizeof(KrBatteryDesign));
}
int AdapterDataCvf::getBBUProperties()
{
    return loadRecord(&bbuProperties_, kOpPropertiesGet, sizeof(KrBbuProperties));
}

const KrBatteryStatus* AdapterDataCvf::batteryStatus() const
{
    return reinterpret_cast<const KrBatteryStatus*>(batteryStatus_);
}

// ---- fields of the cached records

// The temperature answers only while the pack's hardware is there; without
// it the output stays as it was and the answer is 0.
int AdapterDataCvf::getBatteryTemperature(uint8_t* v)
{
    modelDebug(3, "Entering AdapterDataCvf::getBatteryTemperature");
    int status = getCtlrInfo();
    if (status != 0 || !infoBit(1456, 0))
        return status;
    status = getBatteryInfo();
    return answer(status, batteryStatus(), v,
                  [](const KrBatteryStatus& r) { return static_cast<uint8_t>(r.temperature & 0xFF); });
}

int AdapterDataCvf::getBatteryTemperatureStatus(uint32_t* v)
{
    modelDebug(3, "Entering AdapterDataCvf::getBatteryTemperatureStatus");
    int status = getCtlrInfo();
    if (status != 0 || !infoBit(1456, 0))
        return status;
    status = getBatteryInfo();
    return answer(status, batteryStatus(), v,
                  [](const KrBatteryStatus& r) { return bit(r.fwStatus, 2) ? 1u : 0u; });
}

int AdapterDataCvf::getBatteryType(uint8_t* v)
{
    const int status = getBatteryInfo();
    return answer(status, batteryStatus(), v, [](const KrBatteryStatus& r) { return r.type; });
}

int AdapterDataCvf::getBatterySubType(uint8_t* v)
{
    const int status = getBatteryInfo();
    return answer(status, batteryStatus(), v, [](const KrBatteryStatus& r) { return r.subType; });
}

int AdapterDataCvf::isBBUTransparentLearnSet(bool* v)
{
    const int status = getBatteryInfo();
    return answer(status, batteryStatus(), v, [](const KrBatteryStatus& r) { return bit(r.fwStatus, 13); });
}

int AdapterDataCvf::isI2cErrorsDetected(bool* v)
{
    const int status = getBatteryInfo();
    return answer(status, batteryStatus(), v, [](const KrBatteryStatus& r) { return bit(r.fwStatus, 9); });
}

int AdapterDataCvf::getBatteryDeviceName(const char** name)
{
    int status = getBatteryDesignInfo();
    if (status == 0) {
        // The text ends within the record whatever the firmware filled in.
        batteryDesign_[sizeof(KrBatteryDesign) - 1] = 0;
        *name = reinterpret_cast<const char*>(batteryDesign_ + offsetof(KrBatteryDesign, deviceName));
    }
    return status;
}

int AdapterDataCvf::getBatteryDesignInfoTransparentLearnsSupport(bool* v)
{
    int status = getBatteryDesignInfo();
    if (status == 0)
        *v = batteryDesign_[offsetof(KrBatteryDesign, transparentLearn)] != 0;
    return status;
}

int AdapterDataCvf::capacityField(size_t offset, uint16_t* v)
{
    int status = getBatteryCapacityInfo();
    if (status == 0)
        *v = le16(batteryCapacity_ + offset);
    return status;
}

int AdapterDataCvf::getBatteryFullCapacity(uint16_t* v)
{
    return capacityField(offsetof(KrBatteryCapacity, fullChargeCapacity), v);
}
int AdapterDataCvf::getBatteryRemainingCapacity(uint16_t* v)
{
    return capacityField(offsetof(KrBatteryCapacity, remainingCapacity), v);
}
int AdapterDataCvf::getBattRelativeStateOfCharge(uint16_t* v)
{
    return capacityField(offsetof(KrBatteryCapacity, relativeStateOfCharge), v);
}
int AdapterDataCvf::getBattAvgTimeToEmpty(uint16_t* v)
{
    return capacityField(offsetof(KrBatteryCapacity, averageTimeToEmpty), v);
}

int AdapterDataCvf::getBatteryAutoLearnMode(uint8_t* v)
{
    int status = getBBUProperties();
    if (status == 0)
        *v = bbuProperties_[offsetof(KrBbuProperties, autoLearnMode)];
    return status;
}

int AdapterDataCvf::getBatteryAutoLearnPeriod(uint32_t* v)
{
    int status = getBBUProperties();
    if (status == 0)
        *v = le32(bbuProperties_ + offsetof(KrBbuProperties, autoLearnPeriod));
    return status;
}

int AdapterDataCvf::getBatteryNextLearnTime(uint32_t* v)
{
    int status = getBBUProperties();
    if (status == 0)
        *v = le32(bbuProperties_ + offsetof(KrBbuProperties, nextLearnTime));
    return status;
}

int AdapterDataCvf::setBatteryAutoLearnMode(uint8_t mode)
{
    modelDebug(3, "Entering AdapterDataCvf::setBatteryAutoLearnMode");
    int status = getBBUProperties();
    if (status != 0)
        return status;
    bbuProperties_[offsetof(KrBbuProperties, autoLearnMode)] = mode;
    status = sendDcmd(getController(), kOpPropertiesSet, Mailbox(), bbuProperties_, sizeof(KrBbuProperties));
    if (status != 0) {
        // The pack kept its own settings: the next use reads them.
        delete[] bbuProperties_;
        bbuProperties_ = nullptr;
    }
    modelDebug(3, "Exiting AdapterDataCvf::setBatteryAutoLearnMode retCode = %d", status);
    return status;
}

// ---- state rules

int AdapterDataCvf::getBatteryState(uint32_t* state)
{
    modelDebug(3, "Entering AdapterDataCvf::getBatteryState");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    *state = 255;
    status = getBatteryInfo();
    if (status == kStatusNotPresent || !infoBit(1456, 0)) {
        *state = 0;
        return 0;
    }
    if (status != 0)
        return -1;
    const uint8_t type = batteryStatus()->type;
    const uint32_t word = batteryStatus()->fwStatus;
    if (bit(word, 0) || type == 0) {
        *state = 0;
        return 0;
    }
    uint32_t problems = word & problemMask(type);
    if (type == 6 && problems == 0 && bit(word, 15))
        problems = 1u << 15;
    if (problems == 0) {
        *state = 1;
        return 0;
    }
    if ((type == 1 || type == 2 || type == 4) && bit(word, 10)) {
        *state = 2;
        return 0;
    }
    if ((type == 5 || type == 6) && bit(word, 10) && !bit(word, 5)) {
        *state = 2;
        return 0;
    }
    if (bit(word, 6) || bit(word, 1) || bit(word, 11) || bit(word, 4) || bit(word, 14)) {
        *state = 3;
        return 0;
    }
    if (bit(word, 5))
        *state = 4;
    if (bit(word, 16))
        *state = 5;
    else if (bit(word, 17))
        *state = 6;
    else if (bit(word, 15))
        *state = 7;
    return 0;
}

int AdapterDataCvf::getWritePolicyChngReason(uint8_t* reason)
{
    modelDebug(3, "Entering AdapterDataCvf::getWritePolicyChngReason");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    status = getBatteryInfo();
    if (!infoBit(1456, 0)) {
        *reason = 0;
        return status;
    }
    if (status != 0)
        return status;
    const uint8_t type = batteryStatus()->type;
    const uint32_t word = batteryStatus()->fwStatus;
    if (type == 0)
        *reason = 0;
    else if (bit(word, 10))
        *reason = 1;
    else if (bit(word, 11))
        *reason = 2;
    else if (type != 2) {
        if (bit(word, 5) || bit(word, 6) || bit(word, 4) || bit(word, 1))
            *reason = 3;
        else if (bit(word, 16))
            *reason = 4;
        else if (bit(word, 14))
            *reason = 5;
        else if (bit(word, 17))
            *reason = 6;
        else if (bit(word, 9))
            *reason = 7;
    }
    return status;
}

int AdapterDataCvf::getBbuStatus(KrBatteryStatus* record)
{
    if (record == nullptr)
        return -1;
    std::memset(record, 0, sizeof *record);
    return sendDcmd(getController(), kOpStatus, Mailbox(), record, sizeof *record);
}

int AdapterDataCvf::isBBUPresent(bool* present)
{
    modelDebug(3, "Entering AdapterDataCvf::isBBUPresent");
    KrBatteryStatus fresh{};
    int status = getBbuStatus(&fresh);
    int info = getCtlrInfo();
    if (info != 0)
        return info;
    if (status == 0)
        *present = true;
    else if (status == kStatusNotPresent || !infoBit(1456, 0))
        *present = false;
    return status;
}

int AdapterDataCvf::getBbuFwStatus(uint32_t* word)
{
    KrBatteryStatus fresh{};
    int status = getBbuStatus(&fresh);
    if (status == 0)
        *word = fresh.fwStatus;
    return status;
}

int AdapterDataCvf::getBbuOverallStatus(uint8_t* overall)
{
    modelDebug(3, "Entering AdapterDataCvf::getBbuOverallStatus");
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    if (!infoBit(1456, 0)) {
        *overall = 1;
        return 0;
    }
    KrBatteryStatus fresh{};
    status = getBbuStatus(&fresh);
    if (status != 0)
        return status;
    const uint8_t type = fresh.type;
    const uint32_t word = fresh.fwStatus;
    if (bit(word, 0) || type == 0) {
        *overall = 1;
        return 0;
    }
    const bool knownType = type == 1 || type == 2 || type == 4 || type == 5 || type == 6;
    if (knownType) {
        if ((word & problemMask(type)) == 0) {
            *overall = 0;
            return 0;
        }
        // A degraded pack of a known type: failed when its type's failure
        // bits are set, else degraded (while a learn cycle runs, or plainly).
        bool failed = false;
        switch (type) {
        case 2: failed = bit(word, 10) || bit(word, 11); break;
        case 1:
        case 4: failed = bit(word, 1) || bit(word, 10) || bit(word, 11); break;
        case 5: failed = (bit(word, 10) && !bit(word, 5)) || bit(word, 11) || bit(word, 1); break;
        case 6: failed = bit(word, 11) || bit(word, 1) || bit(word, 9) || bit(word, 14); break;
        default: break;
        }
        *overall = failed ? 2 : bit(word, 6) ? 3 : 5;
        return 0;
    }
    if (bit(word, 10) || bit(word, 5)) {
        if (bit(word, 16) || bit(word, 17) || bit(word, 15))
            *overall = 4;
    } else {
        *overall = bit(word, 6) ? 3 : 5;
    }
    return 0;
}

int AdapterDataCvf::isBatteryPackPresent(bool* present)
{
    int status = getBatteryInfo();
    if (status != 0) {
        *present = false;
        return status;
    }
    *present = !bit(batteryStatus()->fwStatus, 0);
    return 0;
}

int AdapterDataCvf::isBatteryHWPresent()
{
    if (getCtlrInfo() != 0)
        return 0;
    return infoBit(1456, 0) ? 1 : 0;
}

int AdapterDataCvf::getCtrlInfoBbu(uint8_t* v)
{
    modelDebug(3, "Entering AdapterDataCvf::getCtrlInfoBbu");
    int status = getCtlrInfo();
    if (status == 0)
        *v = infoBit(1504, 7) ? 1 : 0;
    return status;
}

int AdapterDataCvf::startManualLearnCycle() { return sendDcmd(getController(), kOpLearn, Mailbox(), nullptr, 0); }

int AdapterDataCvf::adpBBUTest()
{
    if (LinuxCvfDataProvider::getInstance() == nullptr)
        return -1;
    return sendDcmd(getController(), kOpPackTest, Mailbox(), nullptr, 0);
}

} // namespace quovarn
