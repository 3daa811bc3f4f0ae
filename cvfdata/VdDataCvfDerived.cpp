// VdDataCvf: values derived from the records, the spans and the drives of a
// virtual drive: the RAID-level text, the drive-based values, the creation
// date and the associated SSD-cache virtual drives.

#include <cstdio>
#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/TargetIdList.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrDateTime.h"
#include "cvfdata/records/KrLdInfo.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Span.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpSscdTargetIds = 0x03100200;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint8_t kFlashAcceleratorType = 2;

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Drives in the array of span 0; 0 when a span, array or list is missing.
uint16_t drivesOfFirstSpan(ArrayList<Span*>* spans)
{
    Array* array = nullptr;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (spans == nullptr || spans->getCount() == 0 || spans->get(0) == nullptr || spans->get(0)->getArray(&array) != 0 ||
        array == nullptr || array->getPdList(&pds) != 0 || pds == nullptr)
        return 0;
    return pds->getCount();
}

} // namespace

int VdDataCvf::getRAIDLvl(char* text)
{
    uint8_t level = 0;
    uint8_t depth = 0;
    int status;
    if ((status = getPrl(&level)) != 0 || (status = getSpanDepth(&depth)) != 0)
        return status;
    modelDebug(4, "VdDataCvf::getRAIDLvl ID=%d prl=%d, spanDepth=%d", targetByte(), level, depth);
    uint8_t treatR1EAsR10 = 0;
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager != nullptr && manager->getAdapter(&adapter) == 0 && adapter != nullptr)
        adapter->isTreatR1EAsR10(&treatR1EAsR10);
    const char* result = nullptr;
    if (depth >= 2) {
        switch (level) {
        case 0: result = "00"; break;
        case 1: result = "10"; break;
        case 5: result = "50"; break;
        case 6: result = "60"; break;
        default: break;
        }
    } else {
        switch (level) {
        case 0: result = "0"; break;
        case 1: result = treatR1EAsR10 != 0 && drivesOfFirstSpan(spans_) > 2 ? "10" : "1"; break;
        case 5: result = "5"; break;
        case 6: result = "6"; break;
        default: break;
        }
    }
    if (result != nullptr)
        std::strcpy(text, result);
    return 0;
}

int VdDataCvf::drivesOfVd(ArrayList<PhysicalDevice*>* pds)
{
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr)
        return -1;
    return manager->getPdListInLd(pds, targetByte());
}

int VdDataCvf::getBlockSizeOfVd(uint16_t* blockSize)
{
    ArrayList<PhysicalDevice*> pds(32);
    // A failed query leaves the list empty.
    drivesOfVd(&pds);
    *blockSize = 0;
    for (uint16_t i = 0; i < pds.getCount(); ++i) {
        bool missing = true;
        pds.get(i)->isPdMissing(&missing);
        if (!missing)
            return pds.get(i)->getBlockSize(blockSize);
    }
    return 0;
}

int VdDataCvf::isVdEmulated(uint16_t* emulated)
{
    ArrayList<PhysicalDevice*> pds(32);
    int status = drivesOfVd(&pds);
    if (status != 0)
        return status;
    *emulated = 0;
    for (uint16_t i = 0; i < pds.getCount(); ++i) {
        bool missing = true;
        uint16_t value = 0;
        if (pds.get(i)->isPdMissing(&missing) != 0 || missing)
            continue;
        if (pds.get(i)->getEmulatedBlockSize(&value) == 0 && value != 0) {
            *emulated = value;
            break;
        }
    }
    return 0;
}

int VdDataCvf::getNumberOfDrives(uint8_t* count)
{
    ArrayList<PhysicalDevice*> pds(32);
    int status = drivesOfVd(&pds);
    if (status != 0)
        return status;
    *count = static_cast<uint8_t>(pds.getCount());
    return 0;
}

bool VdDataCvf::isFenwaVd()
{
    if (ldParameters_ == nullptr && getKrLdParameters() != 0)
        return true;
    ArrayList<PhysicalDevice*> pds(32);
    if (drivesOfVd(&pds) != 0)
        return false;
    for (uint16_t i = 0; i < pds.getCount(); ++i) {
        uint8_t type = 0;
        if (pds.get(i)->getPhyDeviceType(&type) != 0 || type != kFlashAcceleratorType)
            return false;
    }
    return true;
}

int VdDataCvf::secondsToDateTime(uint32_t seconds, KrDateTime* out)
{
    if (out == nullptr)
        return -1;
    uint32_t days = seconds / kSecondsPerDay;
    const uint32_t rest = seconds % kSecondsPerDay;
    unsigned year = 2000;
    while (days > 364) {
        if (days == 365 && isLeapYear(year))
            break;
        days -= isLeapYear(year) ? 366 : 365;
        ++year;
    }
    static const uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned month = 0;
    for (; month < 11; ++month) {
        const uint32_t length = month == 1 && isLeapYear(year) ? 29 : kMonthDays[month];
        if (days < length)
            break;
        days -= length;
    }
    out->year = static_cast<uint16_t>(year);
    out->month = static_cast<uint8_t>(month + 1);
    out->day = static_cast<uint8_t>(days + 1);
    out->hour = static_cast<uint8_t>(rest / 3600);
    out->minute = static_cast<uint8_t>(rest % 3600 / 60);
    out->second = static_cast<uint8_t>(rest % 60);
    return 0;
}

int VdDataCvf::getVdCreatedDateTime(char* date, char* time)
{
    int status = getKrLdInfo();
    if (status != 0)
        return status;
    const uint8_t* p = ldInfo_ + kLdInfoCreationTime;
    const uint32_t t = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    if ((t >> 24) == 0xFF) {
        std::strcpy(date, "N/A");
        std::strcpy(time, "N/A");
        return 0;
    }
    if (t == 0)
        return -1;
    KrDateTime dt{};
    secondsToDateTime(t, &dt);
    const unsigned hour12 = dt.hour % 12 == 0 ? 12 : dt.hour % 12;
    std::snprintf(date, kVdDateTimeTextBytes, "%02d-%02d-%02d", dt.day, dt.month, dt.year);
    std::snprintf(time, kVdDateTimeTextBytes, "%02u:%02d:%02d %2s", hour12, dt.minute, dt.second, dt.hour < 12 ? "AM" : "PM");
    return 0;
}

int VdDataCvf::getSscdTargetIdsList(uint8_t** list)
{
    modelDebug(3, "VdDataCvf::getSscdTargetIdsList targetId=%d", targetByte());
    return readTargetIdList(getController(), kOpSscdTargetIds, targetByte(), list);
}

} // namespace quovarn
