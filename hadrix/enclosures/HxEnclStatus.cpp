#include "hadrix/enclosures/HxEnclStatus.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/enclosures/HxSesPages.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kTypeDeviceSlot = 0x01;
constexpr std::uint8_t kTypePowerSupply = 0x02;
constexpr std::uint8_t kTypeCooling = 0x03;
constexpr std::uint8_t kTypeTemperature = 0x04;
constexpr std::uint8_t kTypeAlarm = 0x06;
constexpr std::uint8_t kTypeSim = 0x07;
constexpr std::uint8_t kTypeCommPort = 0x11;
constexpr std::uint8_t kTypeVoltage = 0x12;
constexpr std::uint8_t kTypeArraySlot = 0x17;
constexpr std::uint8_t kLastStandardType = 0x19;

// The largest records the counts of a configuration page can ask for.
constexpr std::uint32_t kMaxStatus = HX_ENCL_STATUS_HDR_SIZE + 8 * 6 * 255;
constexpr std::uint32_t kMaxStatusEx = HX_ENCL_STATUS_EX_HDR_SIZE + 8 * kLastStandardType * 255;

bool elementIn(std::uint32_t offset, std::uint32_t pageLength) { return offset >= 8 && offset + 4 <= pageLength; }

void entryFrom(HX_ENCL_ELEM_STATUS* entry, const std::uint8_t* element)
{
    std::memcpy(entry->status, element, 4);
    entry->statusCode = element[0] & 0x0F;
}

// The type the compact record's slots are looked up by: array device
// slots, or device slots when the page lists only those.
std::uint8_t slotType(const HX_ENCL_CONFIG* config)
{
    bool device = false;
    for (std::uint32_t k = 0; k < HxEnclTypeHeaderCount(config); ++k) {
        const std::uint8_t t = HxEnclTypeHeader(config, k).elmtType;
        if (t == kTypeArraySlot)
            return kTypeArraySlot;
        device = device || t == kTypeDeviceSlot;
    }
    return device ? kTypeDeviceSlot : kTypeArraySlot;
}

// A record built in an aligned buffer of its own and copied out: the
// header always, the whole record when it fits the caller's data.
template <class Record, class Build>
std::uint32_t buildAndCopy(HX_LIB_REQUEST* lplcp, std::uint32_t header, std::uint32_t most, Build build)
{
    const std::uint32_t room = std::min(lplcp->dataSize, most);
    std::vector<std::uint64_t> local((room + 7) / 8 + 1, 0);
    Record* record = reinterpret_cast<Record*>(local.data());
    const std::uint32_t rval = build(room, record);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint32_t size = record->Size;
    std::memcpy(lplcp->pData, record, size <= room ? size : header);
    lplcp->dataSize = size;
    return HX_SUCCESS;
}

} // namespace

std::uint32_t FillEnclStatus(const HX_ENCL_CONFIG* config, HX_ENCL_STATUS* record, const std::uint8_t* page,
                             std::uint32_t pageLength)
{
    const char* f = "FillEnclStatus";
    struct Group {
        std::uint8_t type;
        std::uint32_t count;
        const char* name;
    };
    const Group groups[] = {{kTypePowerSupply, record->psCount, "ps"},
                            {kTypeCooling, record->fanCount, "fan"},
                            {kTypeTemperature, record->tempSensorCount, "temp sensor"},
                            {kTypeAlarm, record->alarmCount, "alarm"},
                            {kTypeSim, record->SIMCount, "sim"}};
    std::uint32_t base = record->slotCount;
    for (const Group& g : groups) {
        for (std::uint32_t j = 0; j < g.count; ++j) {
            const std::uint16_t offset = SESEnclGetElemOffset(config, g.type, static_cast<std::uint8_t>(j));
            if (offset == 0 || !elementIn(offset, pageLength)) {
                HXDebugLog(HX_DBG_ERROR, "%s: SESEnclGetElemOffset returned 0 for %s 0x%x!!!", f, g.name, j);
                continue;
            }
            entryFrom(HxEnclStatusEntry(record, base + j), page + offset);
        }
        base += g.count;
    }
    const std::uint8_t slots = slotType(config);
    for (std::uint32_t j = 0; j < record->slotCount; ++j) {
        const std::uint16_t offset = SESEnclGetElemOffset(config, slots, static_cast<std::uint8_t>(j));
        if (offset == 0 || !elementIn(offset, pageLength)) {
            HXDebugLog(HX_DBG_ERROR, "%s: SESEnclGetElemOffset returned 0 for slot 0x%x!!!", f, j);
            continue;
        }
        entryFrom(HxEnclStatusEntry(record, j), page + offset);
    }
    return HX_SUCCESS;
}

std::uint32_t GetEnclStatusFunc(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint32_t statusLength,
                                HX_ENCL_STATUS* record)
{
    const char* f = "GetEnclStatusFunc";
    if (record == nullptr || statusLength < HX_ENCL_STATUS_HDR_SIZE)
        return HX_ERR_NULL_POINTER;
    HX_ENCL_CONFIG config;
    std::uint32_t rval = FireEnclConfig(ctrlId, enclDevId, &config);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x01, enclDevId, rval);
        return rval;
    }
    // Counts start from zero whatever the caller's buffer held.
    std::memset(record, 0, HX_ENCL_STATUS_HDR_SIZE);
    const bool multiple = kIsIT && IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) != 0;
    for (std::uint32_t k = 0; k < HxEnclTypeHeaderCount(&config); ++k) {
        const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(&config, k);
        if (h.elmtType == kTypeDeviceSlot || h.elmtType == kTypeArraySlot) {
            record->slotCount = h.numPossibleElmts;
            continue;
        }
        if (multiple)
            continue;
        switch (h.elmtType) {
        case kTypePowerSupply:
            record->psCount = h.numPossibleElmts;
            break;
        case kTypeCooling:
            record->fanCount = h.numPossibleElmts;
            break;
        case kTypeTemperature:
            record->tempSensorCount = h.numPossibleElmts;
            break;
        case kTypeAlarm:
            record->alarmCount = h.numPossibleElmts;
            break;
        case kTypeSim:
            record->SIMCount = h.numPossibleElmts;
            break;
        default:
            break;
        }
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: [pEnclStatus->slotCount] = %d", f, static_cast<int>(record->slotCount));
    record->Size = HX_ENCL_STATUS_HDR_SIZE + 8 * (record->slotCount + record->psCount + record->fanCount +
                                                  record->tempSensorCount + record->alarmCount + record->SIMCount);
    if (record->Size > statusLength) {
        HXDebugLog(HX_DBG_DETAIL, "%s: enclStatusLen : 0x%x  < pEnclStatus->Size : 0x%x ", f, statusLength,
                   record->Size);
        return HX_SUCCESS;
    }
    std::vector<std::uint8_t> page(HX_SES_PAGE_LEN, 0);
    std::uint32_t got = 0;
    rval = GetEnclosurePages(ctrlId, enclDevId, 0x02, HX_SES_PAGE_LEN, page.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x02, enclDevId, rval);
        return rval;
    }
    FillEnclStatus(&config, record, page.data(), got);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit enclDeviceId 0x%x ", f, enclDevId);
    return HX_SUCCESS;
}

std::uint32_t FillEnclStatusEx(const HX_ENCL_CONFIG* config, HX_ENCL_STATUS_EX* record, std::uint8_t* page,
                               std::uint32_t pageLength)
{
    const char* f = "FillEnclStatusEx";
    struct Kind {
        std::uint8_t type;
        const char* name;
    };
    // Communication ports get entries too: the fault monitor looks at
    // their DISABLED bit.
    static const Kind kinds[] = {{0x02, "PowerSupply"},
                                 {0x03, "Cooling fans"},
                                 {0x04, "temp sensor"},
                                 {0x05, "doorlock"},
                                 {0x06, "alarm"},
                                 {0x07, "SES Ctrl Electronics"},
                                 {0x08, "SCC Ctrl Electronics"},
                                 {0x09, "Non volatile cache"},
                                 {0x0A, "invalid operation"},
                                 {0x0B, "uninterruptible power supply"},
                                 {0x0C, "Display"},
                                 {0x0D, "key pad entry"},
                                 {kTypeCommPort, "Communication port"},
                                 {kTypeVoltage, "Voltage entry"},
                                 {kTypeDeviceSlot, "slot"}};
    for (const Kind& k : kinds) {
        std::uint32_t base = 0;
        for (std::uint8_t t = 1; t < k.type; ++t)
            base += record->count[t];
        for (std::uint32_t j = 0; j < record->count[k.type]; ++j) {
            const std::uint16_t offset = SESEnclGetElemOffset(config, k.type, static_cast<std::uint8_t>(j));
            if (offset == 0 || !elementIn(offset, pageLength)) {
                HXDebugLog(HX_DBG_ERROR, "%s: SESEnclGetElemOffset returned 0 for %s 0x%x!!!", f, k.name, j);
                break;
            }
            std::uint8_t* element = page + offset;
            if (k.type == kTypeVoltage)
                std::swap(element[2], element[3]); // the voltage in host order
            entryFrom(HxEnclStatusExEntry(record, base + j), element);
        }
    }
    return HX_SUCCESS;
}

std::uint32_t GetEnclStatusExFunc(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint32_t statusLength,
                                  HX_ENCL_STATUS_EX* record)
{
    const char* f = "GetEnclStatusExFunc";
    if (record == nullptr || statusLength < HX_ENCL_STATUS_EX_HDR_SIZE)
        return HX_ERR_NULL_POINTER;
    HX_ENCL_CONFIG config;
    std::uint32_t rval = FireEnclConfig(ctrlId, enclDevId, &config);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x01, enclDevId, rval);
        return rval;
    }
    std::memset(record, 0, HX_ENCL_STATUS_EX_HDR_SIZE);
    const bool multiple = kIsIT && IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) != 0;
    bool device = false, array = false;
    const char* both = "%s: Both Array Device and Device Elements found!! One will override the other depending upon "
                       "occurrence in config struct";
    for (std::uint32_t k = 0; k < HxEnclTypeHeaderCount(&config); ++k) {
        const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(&config, k);
        const std::uint8_t t = h.elmtType;
        if (t == 0 || t > kLastStandardType) {
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL,
                           "%s: Unknown SES element type 0x%x. Anything >= 0x80 is Vendor Defined, so ignore.", f, t);
            else
                HXDebugLog(HX_DBG_DETAIL, "GetEnclStatusExFunc: Unknown SES element type %d", t);
            continue;
        }
        if (multiple && t != kTypeArraySlot) {
            HXDebugLog(HX_DBG_WARNING, both, f);
            continue;
        }
        device = device || t == kTypeDeviceSlot;
        array = array || t == kTypeArraySlot;
        record->count[t] = h.numPossibleElmts;
    }
    if (device && array)
        HXDebugLog(HX_DBG_WARNING, both, f);
    std::uint32_t sum = 0;
    for (std::uint8_t t = 1; t <= kLastStandardType; ++t)
        sum += record->count[t];
    record->Size = HX_ENCL_STATUS_EX_HDR_SIZE + 8 * sum;
    if (record->Size > statusLength) {
        HXDebugLog(HX_DBG_DETAIL, "%s: enclStatusLen : 0x%x  < pEnclStatus->Size : 0x%x ", f, statusLength,
                   record->Size);
        return HX_SUCCESS;
    }
    std::vector<std::uint8_t> page(HX_SES_STATUS_EX_READ_LEN, 0);
    std::uint32_t got = 0;
    rval = GetEnclosurePages(ctrlId, enclDevId, 0x02, HX_SES_STATUS_EX_READ_LEN, page.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed. Encl Dev Id 0x%x, rval 0x%x", f,
                   0x02, enclDevId, rval);
        return rval;
    }
    FillEnclStatusEx(&config, record, page.data(), got);
    return HX_SUCCESS;
}

std::uint32_t GetEnclStatus(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetEnclStatus";
    const std::uint32_t checked = CheckEnclRecordRequest(f, lplcp, HX_ENCL_STATUS_HDR_SIZE, "HX_ENCL_STATUS_HDR_SIZE");
    if (checked != HX_SUCCESS)
        return checked;
    const std::uint32_t rval = buildAndCopy<HX_ENCL_STATUS>(
        lplcp, HX_ENCL_STATUS_HDR_SIZE, kMaxStatus, [&](std::uint32_t room, HX_ENCL_STATUS* record) {
            return GetEnclStatusFunc(lplcp->ctrlId, lplcp->deviceId, room, record);
        });
    if (rval == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s: data size 0x%x", f, lplcp->dataSize);
    return rval;
}

std::uint32_t GetEnclStatusEx(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetEnclStatusEx";
    // The status record's name in the line, as the plain status has it.
    const std::uint32_t checked =
        CheckEnclRecordRequest(f, lplcp, HX_ENCL_STATUS_EX_HDR_SIZE, "HX_ENCL_STATUS_HDR_SIZE");
    if (checked != HX_SUCCESS)
        return checked;
    const std::uint32_t rval = buildAndCopy<HX_ENCL_STATUS_EX>(
        lplcp, HX_ENCL_STATUS_EX_HDR_SIZE, kMaxStatusEx, [&](std::uint32_t room, HX_ENCL_STATUS_EX* record) {
            return GetEnclStatusExFunc(lplcp->ctrlId, lplcp->deviceId, room, record);
        });
    if (rval == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s: data size 0x%x", f, lplcp->dataSize);
    return rval;
}

std::uint32_t SetEnclElement(HX_LIB_REQUEST* lplcp)
{
    const char* f = "SetEnclElement";
    if (lplcp == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [plcp] was NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (lplcp->dataSize < HX_ENCL_SET_ELEM_DATA_LEN) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < HX_ENCL_SET_ELEM_DATA_S (0x%lx) ", f, lplcp->dataSize,
                   static_cast<unsigned long>(HX_ENCL_SET_ELEM_DATA_LEN));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint8_t type = lplcp->cmdParam_1b[0];
    if (type != kTypeTemperature) {
        HXDebugLog(HX_DBG_ERROR, "%s: invalid element type 0x%x", f, type);
        return HX_ERR_INVALID_PARAMETER;
    }
    const std::uint32_t ctrlId = lplcp->ctrlId;
    const std::uint16_t enclDevId = lplcp->deviceId;
    if (kIsIT && IsEnclHavingMultipleScdnrySubEncl(ctrlId, enclDevId) != 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: OEM not supported", f);
        return HX_ERR_INVALID_PARAMETER;
    }
    HX_ENCL_SET_ELEM_DATA_S input;
    std::memcpy(&input, lplcp->pData, sizeof input);
    HX_ENCL_CONFIG config;
    std::uint32_t rval = FireEnclConfig(ctrlId, enclDevId, &config);
    if (rval != HX_SUCCESS)
        return rval;
    std::vector<std::uint8_t> in(HX_SES_PAGE_LEN, 0), out(HX_SES_PAGE_LEN, 0);
    std::uint32_t got = 0;
    rval = GetEnclosurePages(ctrlId, enclDevId, 0x05, HX_SES_PAGE_LEN, in.data(), &got);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x", f,
                   0x05, enclDevId, rval);
        return rval;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "Threshold In", in.data(), got);
    const std::uint16_t offset = SESEnclGetElemOffset(&config, kTypeTemperature, 0);
    if (offset == 0) {
        HXDebugLog(HX_DBG_ERROR, "%s: SESEnclGetElemOffset returned 0!!! Encl Dev Id 0x%x, element index 0x%x", f,
                   enclDevId, 0);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::uint16_t pageLength = 0;
    CopyBytesReversed(in.data() + 2, reinterpret_cast<std::uint8_t*>(&pageLength), 2);
    const std::uint32_t length = static_cast<std::uint32_t>(pageLength) + 4;
    // The sensor must lie in what came, its overall element in what goes.
    if (got < 8 || !elementIn(offset, got) || offset > length || length > HX_SES_PAGE_LEN) {
        HXDebugLog(HX_DBG_ERROR, "%s: temperature sensor element 0x%x lies beyond the page (0x%x bytes)", f, offset,
                   got);
        return HX_ERR_INVALID_PARAMETER;
    }
    const std::uint8_t highCritical = in[offset];
    const std::uint8_t lowCritical = in[offset + 3];
    if (!(input.highWarning < highCritical && lowCritical < input.lowWarning)) {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: Temperature values not within permissible limits!!! Encl Dev Id 0x%x, element index 0x%x High "
                   "Critical Temp 0x%x, Low Critical 0x%x, High Warning 0x%x, Low Warning 0x%x",
                   f, enclDevId, 0, highCritical, lowCritical, in[offset + 1], in[offset + 2]);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::memcpy(out.data(), in.data(), 8);
    out[0] = 0x05;
    out[1] = 0;
    out[2] = in[2];
    out[3] = in[3];
    const std::uint32_t overall = offset - 4u;
    out[overall] = highCritical;
    out[overall + 1] = input.highWarning;
    out[overall + 2] = input.lowWarning;
    out[overall + 3] = lowCritical;
    rval = SetEnclosurePages(ctrlId, enclDevId, static_cast<std::uint16_t>(length), out.data());
    if (rval == HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL,
                   "%s: Send Threshold out succeeded. page code 0x%x, Encl Dev Id 0x%x, element index 0x%x, rval 0x%x",
                   f, 0x05, enclDevId, 0, rval);
    else
        HXDebugLog(HX_DBG_ERROR, "%s: Send Threshold out failed!!! page code 0x%x, Encl Dev Id 0x%x, rval 0x%x", f,
                   0x05, enclDevId, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
