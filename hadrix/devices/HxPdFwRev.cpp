// The drive firmware-revision monitor: the revision of every drive is
// recorded at discovery (flavour IT also settles the type of a device it
// kept as unknown), and flavour IR3's enclosure fault monitor compares the
// drives' revisions on every pass, raising event 300 for a changed one
// that is in no volume. The list holds at most 256 drives (others are not
// tracked) and an event is raised only while the controller's library
// event area has room.

#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/enclosures/HxEnclFault.h"
#include "hadrix/events/HxAen.h"
#include "hadrix/events/HxDescStr.h"
#include "hadrix/events/HxEventTime.h"
#include "hadrix/raid/HxPdVolume.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kInquiryBytes = 96;
constexpr std::size_t kRevisionAt = 32;
constexpr std::size_t kRevisionBytes = 4;
[[maybe_unused]] constexpr std::uint8_t kTypeUnknown = 0x1F;
[[maybe_unused]] constexpr std::uint8_t kTypeZoned = 0x14;
constexpr std::uint16_t kLocaleDrive = 0x0002;
constexpr std::uint32_t kEventPdFwDownloadComplete = 300;

HX_DEVICE_ADDRESS addressOf(std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& e)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = e.targetId;
    a.devHandle = e.devHandle;
    a.physDiskNum = 0xFF;
    return a;
}

void storeEntry(HXPdFwRevRecord& r, const std::uint8_t* inquiry, std::uint64_t sasAddress)
{
    std::memset(r.bytes, 0, sizeof r.bytes);
    std::memcpy(r.bytes, inquiry + kRevisionAt, kRevisionBytes);
    std::memcpy(r.bytes + 8, &sasAddress, 8);
}

std::uint64_t sasOf(const HXPdFwRevRecord& r)
{
    std::uint64_t v = 0;
    std::memcpy(&v, r.bytes + 8, 8);
    return v;
}

bool append(CHXCtrl* ctrl, const std::uint8_t* inquiry, std::uint64_t sasAddress)
{
    if (ctrl->m_pdFwRevCount >= HX_MAX_PD_FW_REV)
        return false;
    storeEntry(ctrl->m_pdFwRev[ctrl->m_pdFwRevCount++], inquiry, sasAddress);
    return true;
}

bool inVolume(std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& e)
{
    if constexpr (kIsIT) {
        (void)ctrlId;
        (void)e;
        return false;
    } else {
        HX_PD_VOL_INFO info{};
        GetPDVolumeInfo(ctrlId, e.targetId, &info);
        return info.volumeTargetId != HX_PD_VOL_NO_TARGET;
    }
}

} // namespace

void FillPdEventDetail(std::uint8_t ctrlIndex, KR_EVT_DETAIL* record, std::uint32_t code, std::int8_t eventClass,
                       std::uint8_t enclIndex, std::uint8_t slot, std::uint16_t deviceId)
{
    (void)ctrlIndex; // the number is the store's, given when the record is stored
    std::memset(record, 0, sizeof *record);
    record->timeStamp = GetCurrentEventTime();
    record->code = code;
    record->locale = kLocaleDrive;
    record->eventClass = eventClass;
    record->argType = KR_EVT_ARGS_PD_ONLY;
    record->args.pd.pd = MakeKrPdAddress(deviceId, enclIndex, slot);
    const HX_EVENT_DESC* desc = GetEventDesc(code);
    char text[HX_EVENT_DESC_BUF_SIZE] = {};
    GenerateDescStr(text, sizeof text, KR_EVT_ARGS_PD_ONLY, desc != nullptr ? desc->text : nullptr,
                    {record->args.pd.pd});
    SetEventDescription(*record, text);
}

std::uint32_t initPdFwRevList(std::uint32_t ctrlId, std::uint16_t deviceId)
{
    const char* f = "initPdFwRevList";
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ivalid CtrlId: %x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!entry)
        return HX_SUCCESS;
    bool keptUnknown = false;
#if defined(QUOVARN_HX_IT)
    if (entry->scsiDevType == kTypeUnknown && entry->unknownDevice == 0) {
        HXDebugLog(HX_DBG_DETAIL, "%s: (SPC_UNKNOWN) Exit ", f);
        return HX_SUCCESS;
    }
    keptUnknown = entry->scsiDevType == kTypeUnknown && entry->unknownDevice != 0;
#endif
    const bool member = inVolume(ctrlId, *entry);
    const HX_DEVICE_ADDRESS a = addressOf(ctrlId, *entry);
    std::uint8_t inquiry[kInquiryBytes] = {};
    const std::uint32_t rval = FireSCSIInquiry(&a, kInquiryBytes, inquiry, 0, member);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireSCSIInquiry failed!! pageCode 0, deviceId 0x%x, rval0x%x", f, deviceId,
                   rval);
        return rval;
    }
    if (!append(ctrl, inquiry, entry->sasAddr[0]))
        HXDebugLog(HX_DBG_WARNING, "%s: DeviceId 0x%x not tracked: the revision list is full", f, deviceId);
    else
        HXDebugLog(HX_DBG_DETAIL, "%s: DeviceId 0x%x Firmware Revision %.4s", f, deviceId,
                   reinterpret_cast<const char*>(inquiry + kRevisionAt));
#if defined(QUOVARN_HX_IT)
    {
        if (keptUnknown && HXSystem().m_supportUnknownSCSIDevice != 0 && deviceId < ctrl->m_pdCache.m_count) {
            HX_PD_CACHE_ENTRY& e = ctrl->m_pdCache.m_pdInfo[deviceId];
            std::uint8_t type = inquiry[0] & 0x1F;
            HXDebugLog(HX_DBG_DETAIL, "%s: updateScsiDevType %d", f, type);
            if (type == kTypeZoned) {
                HXDebugLog(HX_DBG_DETAIL, "%s: targetId 0x%x is SMR harddisk", f, e.targetId);
                type = 0;
            }
            e.unknownDevice = 0;
            e.scsiDevType = type;
            HXDebugLog(HX_DBG_DETAIL, "%s: pdi->scsiDevType %d", f, e.scsiDevType);
        }
    }
#else
    (void)keptUnknown;
#endif
    return HX_SUCCESS;
}

void monitorPdFwRev(std::uint32_t ctrlId, const std::vector<HXPdListEntry>& list)
{
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    const std::uint8_t slot = GetCtrlIndex(ctrlId);
    if (ctrl == nullptr || slot == HX_NO_INDEX)
        return;
    // The drives of the list, with their cache entries.
    std::vector<HX_PD_CACHE_ENTRY> drives;
    for (const HXPdListEntry& d : list) {
        const HXPdEntry e = GetPdInfoByDeviceId(ctrl, d.deviceId);
        if (e)
            drives.push_back(*e);
    }
    // Prune the entries of drives that are gone.
    std::uint16_t k = 0;
    for (std::uint16_t i = 0; i < ctrl->m_pdFwRevCount; ++i) {
        const std::uint64_t sas = sasOf(ctrl->m_pdFwRev[i]);
        bool present = false;
        for (const HX_PD_CACHE_ENTRY& e : drives)
            if (e.sasAddr[0] == sas)
                present = true;
        if (present)
            ctrl->m_pdFwRev[k++] = ctrl->m_pdFwRev[i];
    }
    ctrl->m_pdFwRevCount = k;
    for (const HX_PD_CACHE_ENTRY& e : drives) {
        if (e.scsiDevType != 0)
            continue;
        const bool member = inVolume(ctrlId, e);
        const HX_DEVICE_ADDRESS a = addressOf(ctrlId, e);
        std::uint8_t inquiry[kInquiryBytes] = {};
        const std::uint32_t rval = FireSCSIInquiry(&a, kInquiryBytes, inquiry, 0, member);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "monitorPdFwRev: FireSCSIInquiry failed!! pageCode 0, deviceId %d, rval %x\n",
                       e.deviceId, rval);
            continue;
        }
        HXPdFwRevRecord* found = nullptr;
        for (std::uint16_t i = 0; i < k; ++i)
            if (sasOf(ctrl->m_pdFwRev[i]) == e.sasAddr[0])
                found = &ctrl->m_pdFwRev[i];
        if (found == nullptr) {
            append(ctrl, inquiry, e.sasAddr[0]);
            continue;
        }
        if (std::memcmp(found->bytes, inquiry + kRevisionAt, kRevisionBytes) == 0) {
            HXDebugLog(HX_DBG_DETAIL, "monitorPdFwRev: Firmware Revision same as previous ");
            continue;
        }
        std::memcpy(found->bytes, inquiry + kRevisionAt, kRevisionBytes);
        HXDebugLog(HX_DBG_DETAIL, "monitorPdFwRev: Firmware Revision updated to %.4s",
                   reinterpret_cast<const char*>(inquiry + kRevisionAt));
        if (member)
            continue;
        KR_EVT_DETAIL record;
        const std::uint8_t enclIndex = static_cast<std::uint8_t>(e.enclIndex & 0xFF);
        FillPdEventDetail(slot, &record, kEventPdFwDownloadComplete, 0, enclIndex, e.slotNumber, e.deviceId);
        if (!AddLibEvent(slot, record)) {
            HXDebugLog(HX_DBG_WARNING, "monitorPdFwRev: event area full, event 300 of devId 0x%x dropped",
                       e.deviceId);
            continue;
        }
        HXDebugLog(HX_DBG_DETAIL, "monitorPdFwRev: KR_EVT_PD_FW_DOWNLOAD_COMPLETE -> devId = 0x%x, enclIndex = 0x%x, "
                                  "slot = 0x%x",
                   e.deviceId, enclIndex, e.slotNumber);
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR
