/*
 * Builds the list of enclosures behind a controller, with type, position, cabled connector,
 * element counts and the ids of the drives in the slots. A request enters at GetEnclList, which
 * picks a fixed-size answer or one whose entries grow with their slot count. Both builders walk
 * the controller's drive list, look each enclosure up in the device cache, and fill an entry from
 * SAS enclosure page 0 and the SES configuration and status pages. On IT the slot count comes from
 * GetEnclSlotCount, otherwise from the slot type headers of the configuration page. The
 * variable-size builder walks the drive list twice, and its second pass must stay within the room
 * that the first one reserved.
 */
#include "hadrix/enclosures/HxEnclList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDiscovery.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/enclosures/HxSesPages.h"
#include "hadrix/os/HxOs.h"
#include "hadrix/raid/HxPdVolume.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kTypeDeviceSlot = 0x01;
// PhysDiskNum within RAID physical disk page 0.
[[maybe_unused]] constexpr std::size_t kPhysDiskNumAt = 7;
constexpr std::uint8_t kTypePowerSupply = 0x02;
constexpr std::uint8_t kTypeCooling = 0x03;
constexpr std::uint8_t kTypeTemperature = 0x04;
constexpr std::uint8_t kTypeAlarm = 0x06;
constexpr std::uint8_t kTypeSim = 0x07;
constexpr std::uint8_t kTypeArraySlot = 0x17;
constexpr std::uint8_t kProtocolSas = 0x06;
constexpr std::uint8_t kScsiTypeProcessor = 0x03;
constexpr std::uint8_t kInquiryBytes = 96;
constexpr std::uint32_t kOemCollectWaitMs = 5000;
// Marks an offset that no slot descriptor has supplied yet. Slot numbers read from the page are
// single bytes, so a real one cannot collide with it.
constexpr std::uint16_t kNoSlotOffset = 0xFFFF;
// Fills id tables before drives are entered, so a slot without a drive reads 0xFFFF and not device
// id 0.
constexpr std::uint16_t kEmptySlot = 0xFFFF;

// Reads eight bytes, most significant first, as SAS addresses are laid out in SES pages. It does
// no bounds check, so the caller must first make sure that all eight bytes lie inside the page.
std::uint64_t be64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

std::uint32_t readPdList(std::uint32_t ctrlId, HX_ENCL_PD_LIST* list)
{
    std::memset(list, 0, sizeof *list);
    const std::uint32_t rval = GetPDList(ctrlId, sizeof *list, reinterpret_cast<std::uint8_t*>(list));
    // The count comes from the answer and later bounds every loop over the entries, so it is held
    // to 256 here, even when the read failed.
    list->hdr.count = std::min<std::uint32_t>(list->hdr.count, 256);
    return rval;
}

// An enclosure appears in the drive list as an entry that names itself as its enclosure: deviceId
// 0x20 with enclDeviceId 0x20 is one, deviceId 0x21 with enclDeviceId 0x20 is a drive inside it.
bool isEnclosure(const KR_DRIVE_LIST_ENTRY& d) { return d.deviceId == d.enclDeviceId; }
bool inEnclosure(const KR_DRIVE_LIST_ENTRY& d, std::uint16_t enclDevId)
{
    // The enclosure's own entry also carries enclDevId, so it is excluded here. Otherwise it would
    // be counted as a drive and could take a slot.
    return d.enclDeviceId == enclDevId && d.deviceId != enclDevId;
}

// Element counts by kind, taken from the type headers of the configuration page. Both slot types
// share one field, and a kind with no header stays 0.
struct Counts {
    std::uint8_t ps = 0, fan = 0, temp = 0, alarm = 0, sim = 0, slots = 0;
};

// With a function name, a type that is not counted is logged under it.
Counts countsOf(const HX_ENCL_CONFIG& config, const char* logAs = nullptr)
{
    Counts c;
    for (std::uint32_t k = 0; k < HxEnclTypeHeaderCount(&config); ++k) {
        const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(&config, k);
        switch (h.elmtType) {
        case kTypePowerSupply:
            // Counts are assigned and not added up, so when two headers have the same type the
            // later one stands: power supply headers of 2 and then 1 give 1.
            c.ps = h.numPossibleElmts;
            break;
        case kTypeCooling:
            c.fan = h.numPossibleElmts;
            break;
        case kTypeTemperature:
            c.temp = h.numPossibleElmts;
            break;
        case kTypeAlarm:
            c.alarm = h.numPossibleElmts;
            break;
        case kTypeSim:
            c.sim = h.numPossibleElmts;
            break;
        case kTypeDeviceSlot:
        case kTypeArraySlot:
            c.slots = h.numPossibleElmts;
            // IT takes its slot count elsewhere, so the slot types are not
            // among its counted types.
            if (kIsIT && logAs != nullptr)
                HXDebugLog(HX_DBG_DETAIL, "%s: default case [pTypeDscrptHdr->elmtType] 0x%x", logAs, h.elmtType);
            break;
        default:
            if (logAs != nullptr)
                HXDebugLog(HX_DBG_DETAIL, "%s: default case [pTypeDscrptHdr->elmtType] 0x%x", logAs, h.elmtType);
            break;
        }
    }
    return c;
}

// Builds the address for an INQUIRY sent straight to the device. The 0xFF in physDiskNum stays
// unless enclosureType replaces it for a device that belongs to a volume.
HX_DEVICE_ADDRESS addressOf(std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& e)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = e.targetId;
    a.devHandle = e.devHandle;
    a.physDiskNum = 0xFF;
    return a;
}

// The device-type refresh of an entry that the rebuild could not type: only
// from this enclosure's own INQUIRY data.
void refreshDeviceType(const char* f, std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& entry)
{
#if defined(QUOVARN_HX_IT)
    {
        const HX_PD_CACHE_ENTRY& e = entry;
        // All three conditions must hold before a command is sent: the system setting allows
        // unknown devices, the entry is marked unknown, and its type is still the unknown one.
        // Once a refresh has succeeded the mark is cleared, so later calls stop here.
        if (HXSystem().m_supportUnknownSCSIDevice == 0 || e.unknownDevice == 0 ||
            e.scsiDevType != HX_SCSI_TYPE_UNKNOWN)
            return;
        HXDebugLog(HX_DBG_DETAIL, "%s: updateScsiDevType %d", f, 1);
        std::uint8_t inquiry[kInquiryBytes];
        const HX_DEVICE_ADDRESS a = addressOf(ctrlId, entry);
        if (FireSCSIInquiry(&a, kInquiryBytes, inquiry, 0) != HX_SUCCESS)
            return; // the entry keeps its type
        // The low five bits of the first INQUIRY byte hold the peripheral device type; the upper
        // three are the qualifier and must be masked off. A byte of 0x2D, for example, gives type
        // 0x0D.
        std::uint8_t type = inquiry[0] & 0x1F;
        // A zoned disk is stored as type 0, the ordinary disk type, so code that tests for disks
        // treats it like any other.
        if (type == HX_SCSI_TYPE_ZONED) {
            HXDebugLog(HX_DBG_DETAIL, "%s: targetId 0x%x is SMR harddisk", f, e.targetId);
            type = 0;
        }
        CHXCtrl* ctrl = GetCtrl(ctrlId);
        if (ctrl == nullptr)
            return;
        HXReadAccess access;
        // The cache is searched again by device id, and the loop runs on after a hit, so each
        // valid entry with this id gets the new type. The second bound keeps the index inside the
        // array whatever m_count says.
        for (std::uint32_t i = 0; i < ctrl->m_pdCache.m_count && i < HX_MAX_PD_CACHE; ++i) {
            auto& x = ctrl->m_pdCache.m_pdInfo[i];
            if (x.deviceId == e.deviceId && IsValidPd(x)) {
                x.scsiDevType = type;
                x.unknownDevice = 0;
            }
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: pdi->scsiDevType %d", f, type);
    }
#else
    (void)f;
    (void)ctrlId;
    (void)entry;
#endif
}

// The enclosure type: from the cache, else SAF-TE by its INQUIRY.
std::uint8_t enclosureType(const char* f, std::uint32_t ctrlId, const HX_PD_CACHE_ENTRY& e,
                           const KR_DRIVE_LIST_ENTRY& d, bool extended)
{
    // Result codes: cached kind 1 gives 2 and cached kind 2 gives 3. Anything else is settled by
    // INQUIRY and gives 1 for SAF-TE, or 0 when the device does not identify itself so or the
    // command fails. The extended flag affects logging alone.
    std::uint8_t type = 0;
    std::uint32_t rval = HX_SUCCESS;
    bool fromCache = true;
    if (e.enclType == 1) {
        type = 2;
    } else if (e.enclType == 2) {
        type = 3;
    } else {
        fromCache = false;
        HXDebugLog(extended ? HX_DBG_WARNING : HX_DBG_DETAIL, "%s: Unknown Enclosure Type 0x%x", f, e.enclType);
        std::uint8_t inquiry[kInquiryBytes];
        HX_DEVICE_ADDRESS a = addressOf(ctrlId, e);
        bool raidPassthrough = false;
#if !defined(QUOVARN_HX_IT)
        // A device that a volume hides is reached through RAID pass-through.
        HX_PD_VOL_INFO vol{};
        GetPDVolumeInfo(ctrlId, e.targetId, &vol);
        if (vol.volumeActivity != HX_PD_VOL_NONE) {
            a.physDiskNum = vol.physDiskPage0[kPhysDiskNumAt];
            raidPassthrough = true;
        }
#endif
        rval = FireSCSIInquiry(&a, kInquiryBytes, inquiry, 0, raidPassthrough);
        // The inquiry buffer is not initialised, so it may be read only after the command has
        // succeeded.
        if (rval == HX_SUCCESS) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Did FireSCSIInquiry: handle: 0x%x", f, e.devHandle);
            // A SAF-TE enclosure reports itself as a processor device and carries its identifier
            // from byte 44 on. Both signs are required, and the first three letters are enough for
            // a match.
            if (d.scsiDevType == kScsiTypeProcessor && std::memcmp(inquiry + 44, "SAF", 3) == 0)
                type = 1;
        }
    }
    // The refresh runs when the cache gave the answer or the INQUIRY failed. After a successful
    // INQUIRY the function goes straight to its return and the cached device type is left as it
    // was.
    if (fromCache || rval != HX_SUCCESS) {
        if (extended)
            HXDebugLog(HX_DBG_DETAIL, "%s: Enclosure Type: 0x%x, FireSCSIInquiry: pageCode 0, deviceId 0x%x, retVal 0x%x",
                       f, type, e.deviceId, rval);
        else
            HXDebugLog(HX_DBG_DETAIL,
                       "%s: Enclosure Type: 0x%x, DeviceId 0x%x, retVal 0x%x scsiDevType 0x%x, updateScsiDevType %d", f,
                       type, e.deviceId, rval, e.scsiDevType, HXSystem().m_supportUnknownSCSIDevice);
        refreshDeviceType(f, ctrlId, e);
    }
    return type;
}

// The controller connector cabled to the enclosure: receptacle id - 1, or
// 0xFF. False when the request must end for want of memory.
void matchConnector(const char* f, std::uint32_t ctrlId, std::uint16_t devHandle, std::uint8_t* index)
{
    // The index is written on a valid match and nowhere else, so the caller must preset it to
    // 0xFF. Each early return below leaves that value standing.
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.devHandle = devHandle;
    a.form = HX_PAGE_FORM_HANDLE;
    HXPage dev(HX_DEVICE_PAGE0_BYTES, 0);
    // The page must reach four bytes past the start of the connector name, because exactly four
    // are compared further down.
    if (GetSASDevicePage0(&a, dev) != HX_SUCCESS || dev.size() < HX_SAS_DEV0_CONNECTOR_NAME + 4)
        return;
    if (!kIsIT) {
        // IR3 matches the connector of the enclosure's parent device.
        a.devHandle = static_cast<std::uint16_t>(HxPageField(dev, HX_SAS_DEV0_PARENT_HANDLE, 2));
        // The same buffer now receives the parent's page, so the parent handle had to be taken
        // from it before this line wipes it.
        dev.assign(HX_DEVICE_PAGE0_BYTES, 0);
        if (GetSASDevicePage0(&a, dev) != HX_SUCCESS || dev.size() < HX_SAS_DEV0_CONNECTOR_NAME + 4)
            return;
    }
    HXPage mnf7;
    if (GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT) != HX_SUCCESS)
        return;
    // This pointer is taken after the last read into dev, since refilling the page could move its
    // storage and leave an earlier pointer dangling.
    const std::uint8_t* name = dev.data() + HX_SAS_DEV0_CONNECTOR_NAME;
    // A page too short to hold its phy count yields 0, so the loop does not run. The loop also
    // checks that each entry lies within the page, whatever the count claims.
    const unsigned phys = mnf7.size() > HX_MNF7_NUM_PHYS ? mnf7[HX_MNF7_NUM_PHYS] : 0;
    for (unsigned n = 0; n < phys && HxMnf7HasEntry(mnf7, n); ++n) {
        const std::uint8_t* text = mnf7.data() + HX_MNF7_CONNECTORS + n * HX_MNF7_CONNECTOR_BYTES +
                                   HX_MNF7_CONNECTOR_NAME;
        // Entries without a name are passed over. A device name that starts with a space is blank,
        // and without this test it would match the first named entry through the padding rule
        // below.
        if (text[0] == 0 || name[0] == ' ')
            continue;
        bool found = true;
        // The first differing byte decides. It still counts as equal when the device name has
        // reached its space padding or the table name has ended: "C0" padded with spaces equals
        // "C0" followed by a zero byte, since they differ first at index 2. "C0" against "C1"
        // differs at index 1 with neither ended, so it fails.
        for (int i = 0; i < 4; ++i)
            if (name[i] != text[i]) {
                found = name[i] == ' ' || text[i] == 0;
                break;
            }
        if (!found)
            continue;
        HXDebugLog(HX_DBG_DETAIL, "%s: index 0x%x, found = %d", f, n, 1);
        const std::uint8_t receptacle = HxReceptacleId(mnf7, n);
        // Receptacle ids count from 1 and the reported index from 0, so id 3 becomes index 2. An
        // id outside 1 to 8 is logged and the index keeps its 0xFF.
        if (receptacle >= 1 && receptacle <= 8) {
            *index = static_cast<std::uint8_t>(receptacle - 1);
            HXDebugLog(HX_DBG_DETAIL, "%s: connectorInfo Success: pDevPage0->PhyNum 0x%x pMnfPage7->NumPhys 0x%x, nPhy 0x%x",
                       f, static_cast<unsigned>(dev[HX_SAS_DEV0_PHY_NUM]), phys, n);
        } else {
            HXDebugLog(HX_DBG_WARNING, "%s: RceptacalID Invalid! 0x%x", f, receptacle);
        }
        // The first entry whose name matches ends the search, even if its receptacle id was out of
        // range.
        return;
    }
}

// IR3's position and kind of an enclosure from its SAS enclosure page 0.
void ir3Position(std::uint32_t ctrlId, std::uint16_t enclosureHandle, HX_ENCL_INFO_EXT* info)
{
    // Three sources are tried in falling priority: the chassis slot, the OEMRD value, then the
    // enclosure level. Each applies when the flags mark it valid, with the level as the last
    // resort. A failed read leaves info as the caller set it.
    HXPage page;
    if (ReadEnclosurePage(ctrlId, enclosureHandle, page) != HX_SUCCESS)
        return;
    const std::uint16_t flags = static_cast<std::uint16_t>(HxPageField(page, HX_ENCL0_FLAGS, 2));
    if ((flags & HX_ENCL0_FLAGS_CHASSIS_SLOT_VALID) != 0) {
        info->position = static_cast<std::uint8_t>(HxPageField(page, HX_ENCL0_CHASSIS_SLOT, 1));
        info->positionKind = 2;
        return;
    }
    if ((flags & HX_ENCL0_FLAGS_OEMRD_VALID) != 0) {
        info->position = static_cast<std::uint8_t>(HxPageField(page, HX_ENCL0_OEMRD, 1));
        if ((flags & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0) {
            // While the value is still being collected, the calling thread sleeps five seconds and
            // reads the page once more. If collection has finished the new value is used, if it is
            // still going on the enclosure level stands in, and if the second read fails the first
            // value is kept.
            HXOsSleepMs(kOemCollectWaitMs);
            if (ReadEnclosurePage(ctrlId, enclosureHandle, page) == HX_SUCCESS)
                info->position = static_cast<std::uint8_t>(
                    (HxPageField(page, HX_ENCL0_FLAGS, 2) & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0
                        ? HxPageField(page, HX_ENCL0_ENCLOSURE_LEVEL, 1)
                        : HxPageField(page, HX_ENCL0_OEMRD, 1));
        }
        // This replaces the type that enclosureType worked out, so the caller has to run this
        // function after that one.
        info->enclType = 2;
        info->positionKind = 0;
        return;
    }
    info->position = static_cast<std::uint8_t>(HxPageField(page, HX_ENCL0_ENCLOSURE_LEVEL, 1));
    // Management method 1 gives kind 5, and the other methods give kind 0.
    info->positionKind = (flags & HX_ENCL0_FLAGS_MNG_MASK) == 1 ? 5 : 0;
}

// Slots from the Additional Element Status page: counted descriptors, the
// lowest slot number, and the drives found in them.
std::uint32_t slotsFromPageA(const char* f, const std::uint8_t* page, std::uint32_t end, std::uint16_t enclDevId,
                             std::uint8_t* found, std::uint16_t* offset, std::uint16_t* table, std::uint16_t tableSize,
                             const HX_ENCL_PD_LIST* pdList)
{
    // The two counters differ on purpose: count rises for each accepted slot descriptor, empty
    // slots included, while used is the number of ids placed in the table. An id is added only
    // after its descriptor was counted, so used cannot exceed count.
    std::uint32_t count = 0;
    std::uint32_t used = 0;
    auto present = [&](std::uint16_t id) { return std::find(table, table + used, id) != table + used; };
    // Without a drive list there is nothing to match against, so the searches below run zero times
    // and slots are still counted.
    const std::uint32_t drives = pdList != nullptr ? std::min<std::uint32_t>(pdList->hdr.count, 256) : 0;
    // Descriptors start after the four-byte page header and the four-byte generation code. At
    // least two bytes must remain, because the flags and the length are read before anything else
    // can be checked.
    for (std::uint32_t at = 8; at + 2 <= end;) {
        const std::uint8_t b0 = page[at];
        const std::uint32_t length = page[at + 1];
        // The length byte does not count itself or the flags byte, hence the 2: a descriptor at 8
        // with length 34 ends at 44. Even a zero length moves forward by two bytes, so the loop
        // cannot stall.
        const std::uint32_t next = at + 2 + length;
        const bool invalid = (b0 & 0x80) != 0;
        const bool eip = (b0 & 0x10) != 0;
        const std::uint8_t protocol = b0 & 0x0F;
        if (next > end)
            break; // the descriptor reaches past the page
        // The descriptor type sits in the top two bits of byte 5 when the element index is
        // present, and of byte 3 when it is not. If that byte lies past the page the value becomes
        // 0xFF, which fails the test for type 0 below.
        const std::uint8_t descType = eip ? (at + 6 <= end ? page[at + 5] >> 6 : 0xFF)
                                          : (at + 4 <= end ? page[at + 3] >> 6 : 0xFF);
        HXDebugLog(HX_DBG_DETAIL, "%s: curr: %p, EIP: 0x%x, ProtocolID: 0x%x, DescriptorType: 0x%x, invalid: 0x%x, length: 0x%x",
                   f, static_cast<const void*>(page + at), eip ? 1 : 0, protocol, descType, invalid ? 1 : 0, length);
        // Accepted are valid, non-empty SAS descriptors of type 0, the kind that describes a
        // device slot. Others are stepped over by their length and leave the slot count unchanged.
        if (protocol == kProtocolSas && descType == 0 && !invalid && length != 0) {
            if (eip && at + 8 <= next) {
                const std::uint8_t slot = page[at + 7];
                ++count;
                HXDebugLog(HX_DBG_DETAIL, "%s: incremented slot count for index 0x%x, slot number is 0x%x", f,
                           page[at + 3], slot);
                // Keeps the lowest slot number seen, whatever order the page uses: slots 5, 3, 4
                // leave the offset at 3.
                if (*offset == kNoSlotOffset || slot < *offset) {
                    *found = 1;
                    *offset = slot;
                }
                // Bytes 20 to 27 hold the SAS address in the first phy descriptor, so the
                // descriptor must reach byte 28. A zero address means that no device answers
                // there: the slot has been counted, but no drive is looked up for it.
                if (table != nullptr && used < tableSize && at + 28 <= next && be64(page + at + 20) != 0) {
                    bool added = false;
                    for (std::uint32_t i = 0; i < drives; ++i) {
                        const KR_DRIVE_LIST_ENTRY& d = pdList->entry[i];
                        if (!inEnclosure(d, enclDevId) || d.slotNumber != slot)
                            continue;
                        if (present(d.deviceId)) {
                            HXDebugLog(HX_DBG_DETAIL, "%s: pd id %d already added to the list at %d, skip!", f,
                                       d.deviceId, static_cast<int>(std::find(table, table + used, d.deviceId) - table));
                            // The slot's drive is already in the table, so the search ends instead
                            // of trying further entries with the same slot number.
                            break;
                        }
                        // Ids are packed in page order and are not indexed by slot number. If the
                        // page lists an empty slot 4 and then slot 5 with drive 0x11, that id
                        // lands in table[0].
                        table[used++] = d.deviceId;
                        HXDebugLog(HX_DBG_DETAIL, "%s: 1. pdIdList[0x%x] = 0x%x", f, used - 1, d.deviceId);
                        added = true;
                        break;
                    }
                    if (!added)
                        HXDebugLog(HX_DBG_DETAIL, "%s: pd not found for this slot number or is already added", f);
                }
            } else if (!eip) {
                HXDebugLog(HX_DBG_DETAIL, "%s: no slot number exists! use attached sas address instead", f);
                ++count;
                // Without a slot number the offset stays unset although found becomes 1. A caller
                // that wants the offset must therefore test both values, while found alone says
                // that the page described slots.
                if (*offset == kNoSlotOffset)
                    *found = 1;
                // This shorter layout starts its phy descriptor four bytes earlier, so the
                // attached address is at byte 8 and the device's own address at byte 16.
                if (table != nullptr && used < tableSize && at + 24 <= next && be64(page + at + 16) != 0) {
                    const std::uint64_t attached = be64(page + at + 8);
                    bool added = false;
                    for (std::uint32_t i = 0; i < drives && attached != 0; ++i) {
                        const KR_DRIVE_LIST_ENTRY& d = pdList->entry[i];
                        // Either of the drive's two addresses may match. A drive already in the
                        // table is skipped and the search goes on, unlike in the slot number
                        // branch.
                        if (!inEnclosure(d, enclDevId) || (d.sasAddr[0] != attached && d.sasAddr[1] != attached) ||
                            present(d.deviceId))
                            continue;
                        table[used++] = d.deviceId;
                        HXDebugLog(HX_DBG_DETAIL, "%s: 2. pdIdList[0x%x] = 0x%x", f, used - 1, d.deviceId);
                        added = true;
                        break;
                    }
                    if (!added)
                        HXDebugLog(HX_DBG_DETAIL, "%s: pd not found for this slot number", f);
                }
            }
        }
        at = next;
    }
    return count;
}

// Entry fields shared by the two lists.
struct Built {
    bool configRead = false;
    Counts counts;
};

std::uint32_t statusBit(std::uint32_t ctrlId, std::uint16_t enclDevId, std::uint8_t* unrecov)
{
    // Reads the enclosure status page and returns bit 0 of its second byte, the unrecoverable
    // condition flag. An answer shorter than two bytes counts as 0, and a failed read leaves the
    // output unchanged.
    std::vector<std::uint8_t> page(HX_SES_PAGE_LEN, 0);
    std::uint32_t got = 0;
    const std::uint32_t rval = GetEnclosurePages(ctrlId, enclDevId, 0x02, HX_SES_PAGE_LEN, page.data(), &got);
    if (rval == HX_SUCCESS)
        *unrecov = got >= 2 ? page[1] & 0x01 : 0;
    return rval;
}

} // namespace

// Works out the slot count by the management method in SAS enclosure page 0. The slot count in
// that page is the base value, and most failures further down fall back to it. If a table is
// given, the SES page 0x0A path also fills it with the ids of the drives found. The other paths
// leave the table alone and report no offset.
std::uint32_t GetEnclSlotCount(std::uint32_t ctrlId, std::uint16_t enclDeviceId, const HX_ENCL_CONFIG* config,
                               std::uint8_t* slotOffsetFound, std::uint16_t* slotOffset, std::uint16_t* pdIdList,
                               std::uint16_t pdIdListSize, const HX_ENCL_PD_LIST* pdList)
{
    const char* f = "GetEnclSlotCount";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    std::uint8_t foundLocal = 0;
    std::uint16_t offsetLocal = kNoSlotOffset;
    // Both outputs are optional. Pointing at locals when they are absent lets the code below write
    // through them without testing for null.
    std::uint8_t* found = slotOffsetFound != nullptr ? slotOffsetFound : &foundLocal;
    std::uint16_t* offset = slotOffset != nullptr ? slotOffset : &offsetLocal;
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid ctrlID: 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    *found = 0;
    *offset = kNoSlotOffset;
    const HXPdEntry entry = GetPdInfoByDeviceId(ctrl, enclDeviceId);
    if (!entry) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetPdInfoByDeviceId failed for deviceId 0x%x", f, enclDeviceId);
        return 0;
    }
    HXPage encl;
    const std::uint32_t rval = ReadEnclosurePage(ctrlId, entry->enclIndex, encl);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetSASEnclosurePage0 failed for deviceId 0x%x with rval 0x%x", f, enclDeviceId,
                   rval);
        // Without enclosure page 0 there is no slot count to fall back on, so 0 is returned. The
        // sizing pass of GetEnclListFuncExt treats 0 as an error.
        return 0;
    }
    const std::uint16_t flags = static_cast<std::uint16_t>(HxPageField(encl, HX_ENCL0_FLAGS, 2));
    const std::uint32_t numSlots = static_cast<std::uint32_t>(HxPageField(encl, HX_ENCL0_NUM_SLOTS, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->Flags is 0x%x, slotCount is 0x%x\n", f, flags, numSlots);
    const std::uint8_t method = flags & HX_ENCL0_FLAGS_MNG_MASK;
    // For these methods the count in enclosure page 0 is final and no SES page is read. Method 1
    // goes on to page 0x0A, and other values go directly to the configuration page.
    if (method == 0 || method == 2 || method == 3 || method == 5)
        return numSlots;
    std::vector<std::uint8_t> page(HX_SES_PAGE_LEN, 0);
    if (method == 1) {
        std::uint32_t got = 0;
        std::uint32_t r = GetEnclosurePages(ctrlId, enclDeviceId, 0x00, HX_SES_PAGE_LEN, page.data(), &got);
        if (r != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Supported diagnostic pages failed with rval 0x%x", f, r);
            return numSlots;
        }
        HXDebugDump(HX_DBG_MORE_DETAIL, "SES page 0", page.data(), got);
        bool listsA = false;
        if (got >= 4) {
            // The list of supported pages ends at whichever is smaller, the bytes received or the
            // header plus the length in bytes 2 and 3. With 12 bytes received and a length of 4,
            // entries 4 to 7 are examined.
            const std::uint32_t end = std::min<std::uint32_t>(got, 4u + (page[2] << 8 | page[3]));
            for (std::uint32_t i = 4; i < end; ++i)
                listsA = listsA || page[i] == 0x0A;
        }
        if (listsA) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Supported diagnostic pages lists page 0xA", f);
            std::fill(page.begin(), page.end(), 0);
            r = GetEnclosurePages(ctrlId, enclDeviceId, 0x0A, HX_SES_PAGE_LEN, page.data(), &got);
            if (r != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: GetEnclosurePages for page code 0xA failed with rval 0x%x", f, r);
                return numSlots;
            }
            // The device may answer with a different page, so the page code is checked before the
            // length field is trusted to describe page 0x0A.
            if (got < 4 || page[0] != 0x0A) {
                HXDebugLog(HX_DBG_ERROR, "%s: Invalid page code 0x%x", f, got > 0 ? page[0] : 0);
                return numSlots;
            }
            std::uint32_t length = static_cast<std::uint32_t>(page[2] << 8 | page[3]);
            HXDebugLog(HX_DBG_DETAIL, "%s: nPageLength is 0x%x", f, length);
            // The length field leaves out the four header bytes, so the largest page that fits the
            // first buffer has a length of HX_SES_PAGE_LEN - 4.
            if (length > HX_SES_PAGE_LEN - 4u) {
                // A longer page is read again whole (as far as a read goes).
                const std::uint32_t bigger = std::min<std::uint32_t>(length + 4, 0xFFFF);
                // The read takes a 16-bit size, so a length of 0xFFFE asks for 0xFFFF bytes and
                // not 0x10002. The bigger buffer may fail to allocate, and the request then goes
                // on with the count from enclosure page 0.
                try {
                    page.assign(bigger, 0);
                } catch (const std::bad_alloc&) {
                    HXDebugLog(HX_DBG_ERROR, "%s: [newpBuffer] memory not allocated; returning slotCount as %d", f,
                               static_cast<int>(numSlots));
                    return numSlots;
                }
                r = GetEnclosurePages(ctrlId, enclDeviceId, 0x0A, static_cast<std::uint16_t>(bigger), page.data(), &got);
                if (r != HX_SUCCESS || got < 4) {
                    HXDebugLog(HX_DBG_ERROR, "%s: GetEnclosurePages failed for deviceId 0x%x with rval 0x%x", f,
                               enclDeviceId, r);
                    return numSlots;
                }
                // The length is taken again from the second answer, since the page may have
                // changed between the reads and the first buffer's contents are gone.
                length = static_cast<std::uint32_t>(page[2] << 8 | page[3]);
                HXDebugLog(HX_DBG_DETAIL, "%s: new nPageLength is 0x%x", f, length);
            }
            HXDebugLog(HX_DBG_DETAIL, "%s: reset slotCount to 0 since we will be filling in from SES page A", f);
            // Parsing stops at the bytes received or the length the page states, whichever comes
            // first, so leftover zeros in the buffer are not read as descriptors.
            const std::uint32_t end = std::min<std::uint32_t>(got, 4 + length);
            const std::uint32_t count =
                slotsFromPageA(f, page.data(), end, enclDeviceId, found, offset, pdIdList, pdIdListSize, pdList);
            HXDebugLog(HX_DBG_DETAIL, "%s: validSlotCount is 0x%x", f, count);
            if (*found != 0)
                HXDebugLog(HX_DBG_DETAIL, "%s: slot offset is %d\n", f, *offset);
            return count;
        }
    }
    // Declared outside the block that fills it, because config may point at it until the function
    // returns.
    HX_ENCL_CONFIG own;
    if (config == nullptr) {
        const std::uint32_t r = FireEnclConfig(ctrlId, enclDeviceId, &own);
        if (r != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: FireEnclConfig failed with rval 0x%x", f, r);
            return numSlots;
        }
        config = &own;
    }
    std::uint32_t slotCount = numSlots;
    for (std::uint32_t k = 0; k < HxEnclTypeHeaderCount(config); ++k) {
        const HX_SES_TYPE_DSRPT_HDR h = HxEnclTypeHeader(config, k);
        // The first array device slot header replaces the base count and ends the scan: with 24
        // from page 0 and 12 here, the result is 12. Headers of the plain device slot type are
        // ignored, so without an array header the 24 stands.
        if (h.elmtType == kTypeArraySlot) {
            slotCount = h.numPossibleElmts;
            HXDebugLog(HX_DBG_DETAIL, "%s: overwritten slotCount using SES page 0 = 0x%x", f, slotCount);
            break;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: default case pTypeDscrptHdr->elmtType = 0x%x", f, h.elmtType);
    }
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit slotCount is 0x%x", f, slotCount);
    return slotCount;
}

// Fills a fixed-size list, one entry per enclosure. An enclosure missing from the cache is left
// out and a failed configuration read still gives an entry, but a failed status page read ends the
// whole request with an error.
std::uint32_t GetEnclListFunc(std::uint32_t ctrlId, HX_ENCL_LIST* list)
{
    const char* f = "GetEnclListFunc";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid ctrlID: 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    if (list == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: No Enclosure List provided", f);
        return HX_ERR_NULL_POINTER;
    }
    std::memset(list, 0, sizeof *list);
    std::unique_ptr<HX_ENCL_PD_LIST> pdList(new (std::nothrow) HX_ENCL_PD_LIST);
    if (!pdList) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pPdList] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t rval = readPdList(ctrlId, pdList.get());
    if (rval != HX_SUCCESS)
        return rval;
    HXDebugLog(HX_DBG_DETAIL, "%s: pPdList->count: %d", f, static_cast<int>(pdList->hdr.count));
    bool full = false;
    for (std::uint32_t i = 0; i < pdList->hdr.count; ++i) {
        const KR_DRIVE_LIST_ENTRY& d = pdList->entry[i];
        HXDebugLog(HX_DBG_DETAIL, "%s: PdList[0x%x].devidId = 0x%x", f, i, d.deviceId);
        if (!isEnclosure(d))
            continue;
        // Once the array is full the remaining enclosures are dropped, the request still succeeds,
        // and the flag limits the warning to one line.
        if (list->count >= HX_MAX_ENCL_LIST) {
            if (!full)
                HXDebugLog(HX_DBG_WARNING, "%s: more than %u enclosures; enclosure 0x%x and later ones not listed", f,
                           HX_MAX_ENCL_LIST, d.deviceId);
            full = true;
            continue;
        }
        HX_ENCL_INFO info{};
        info.deviceId = d.deviceId;
        info.enclConnectorIndex = 0xFF;
        const HXPdEntry e = GetPdInfoByDeviceId(ctrl, d.deviceId);
        if (!e) {
            HXDebugLog(HX_DBG_DETAIL, "%s: DeviceId 0x%x not found, continue", f, d.deviceId);
            continue;
        }
        info.enclType = enclosureType(f, ctrlId, *e, d, false);
        HXDebugLog(HX_DBG_DETAIL, "%s: pdi->enclIndex 0x%x ", f, static_cast<unsigned>(e->enclIndex));
        HXPage encl;
        // The position is optional: if this read fails it stays 0 and the entry is still built.
        const std::uint32_t r = ReadEnclosurePage(ctrlId, e->enclIndex, encl);
        if (r == HX_SUCCESS)
            info.position = static_cast<std::uint8_t>(HxPageField(encl, HX_ENCL0_ENCLOSURE_LEVEL, 1));
        else
            HXDebugLog(HX_DBG_ERROR, "%s: GetSasEnclosurePage0 returned rval: 0x%x", f, r);
        // The connector is looked up on all builds except for IT entries whose level kind is 5.
        // Their index keeps its preset 0xFF.
        bool matchIt = !kIsIT;
        ForIT(*e, [&](const auto& x) { matchIt = x.enclLevelKind != 5; });
        if (matchIt)
            matchConnector(f, ctrlId, e->devHandle, &info.enclConnectorIndex);
        HX_ENCL_CONFIG config;
        if (FireEnclConfig(ctrlId, d.deviceId, &config) == HX_SUCCESS) {
            const Counts c = countsOf(config);
            // On IT, an enclosure with several secondary subenclosures keeps 0 in these five
            // counts. Its slot count and drives are still filled in below.
            if (!kIsIT || IsEnclHavingMultipleScdnrySubEncl(ctrlId, d.deviceId) == 0) {
                info.psCount = c.ps;
                info.fanCount = c.fan;
                info.tempSensorCount = c.temp;
                info.alarmCount = c.alarm;
                info.SIMCount = c.sim;
            }
            std::uint32_t slotCount = c.slots;
            std::uint8_t found = 0;
            std::uint16_t offset = kNoSlotOffset;
            if (kIsIT) {
                // No table is passed, so this call yields just the count and the lowest slot
                // number. The drives are placed by the loop further down.
                slotCount = GetEnclSlotCount(ctrlId, d.deviceId, &config, &found, &offset, nullptr, 0, nullptr);
                if (found != 0 && offset != kNoSlotOffset)
                    info.slotOffset = static_cast<std::uint8_t>(offset);
            }
            info.slotCount = static_cast<std::uint8_t>(slotCount);
            HXDebugLog(HX_DBG_DETAIL, "%s: [pEnclList->encl[pEnclList->count].slotCount] = %d", f,
                       static_cast<int>(info.slotCount));
            std::fill(std::begin(info.pdIn), std::end(info.pdIn), kEmptySlot);
            // Slot numbers need not start at 0, so the lowest one is subtracted: with an offset of
            // 5, the drive in slot 6 goes to pdIn[1]. With no known offset the slot number is the
            // index.
            const int base = found != 0 && offset != kNoSlotOffset ? offset : 0;
            for (std::uint32_t k = 0; k < pdList->hdr.count; ++k) {
                const KR_DRIVE_LIST_ENTRY& p = pdList->entry[k];
                if (!inEnclosure(p, d.deviceId))
                    continue;
                const int index = static_cast<int>(p.slotNumber) - base;
                // The index may be negative when a drive reports a slot below the offset, hence
                // the signed type. On IT the slot count is a second upper limit besides the array
                // size.
                if (index < 0 || index >= static_cast<int>(HX_ENCL_MAX_SLOTS) ||
                    (kIsIT && index >= static_cast<int>(info.slotCount))) {
                    if (kIsIT)
                        HXDebugLog(HX_DBG_WARNING, "%s: Enclosure slot count is outside the pdIn[0-0x%x] range", f,
                                   static_cast<unsigned>(info.slotCount) - 1);
                    else
                        HXDebugLog(HX_DBG_WARNING, "GetEnclListFunc: Enclosure slot count is outside the pdIn[0-%d] range",
                                   static_cast<int>(HX_ENCL_MAX_SLOTS) - 1);
                    // Outside IT a drive that has no place in pdIn is still counted, so pdCount
                    // can be larger than the number of ids stored.
                    if (!kIsIT)
                        ++info.pdCount;
                    continue;
                }
                info.pdIn[index] = p.deviceId;
                ++info.pdCount;
            }
        }
        rval = statusBit(ctrlId, d.deviceId, &info.unrecov);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: GetEnclosurePages Failed for page code 0x%x.  Encl Dev Id 0x%x, rval 0x%x", f,
                       0x02, d.deviceId, rval);
            return rval;
        }
        // The count rises only here, after every step that can skip or fail, so the list holds no
        // half-built entry.
        list->encl[list->count++] = info;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: pEnclList->count 0x%x", f, list->count);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, 0u);
    return HX_SUCCESS;
}

// Works in two passes over one drive list snapshot. The first asks each enclosure for its slot
// count and adds up the room, the second builds the entries in a private buffer. The caller's
// memory is written only once the outcome is certain, so an error leaves it untouched.
std::uint32_t GetEnclListFuncExt(std::uint32_t ctrlId, HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetEnclListFuncExt";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry ctrlId 0x%x", f, ctrlId);
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL, ctrlId 0x%x", f, ctrlId);
        return HX_ERR_INVALID_CTRL;
    }
    std::unique_ptr<HX_ENCL_PD_LIST> pdList(new (std::nothrow) HX_ENCL_PD_LIST);
    if (!pdList) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pEnclList] is NULL", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    std::uint32_t rval = readPdList(ctrlId, pdList.get());
    if (rval != HX_SUCCESS)
        return rval;
    // Sizing pass: the room of each entry, kept for the filling pass.
    std::map<std::uint16_t, std::uint32_t> slotsOf;
    std::uint32_t size = 0;
    std::uint8_t enclCount = 0;
    for (std::uint32_t i = 0; i < pdList->hdr.count; ++i) {
        const KR_DRIVE_LIST_ENTRY& d = pdList->entry[i];
        if (!isEnclosure(d))
            continue;
        // This counts every enclosure in the drive list, including those skipped below, and is
        // used for logging. The count in the answer is kept separately.
        ++enclCount;
        const HXPdEntry e = GetPdInfoByDeviceId(ctrl, d.deviceId);
        if (!e) {
            HXDebugLog(HX_DBG_DETAIL, "%s: deviceId not found : %x, continue", f, d.deviceId);
            continue;
        }
        std::uint32_t slots = 0;
        if (kIsIT) {
            slots = GetEnclSlotCount(ctrlId, d.deviceId, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        } else {
            HX_ENCL_CONFIG config;
            if (FireEnclConfig(ctrlId, d.deviceId, &config) == HX_SUCCESS)
                slots = countsOf(config).slots;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: [slotCount] = %d", f, static_cast<int>(slots));
        // One enclosure without a usable slot count fails the whole request. The upper limit
        // exists because the count is later narrowed to 16 bits, both in the entry and as the
        // table size passed to GetEnclSlotCount.
        if (slots == 0 || slots > 0xFFFF) {
            HXDebugLog(HX_DBG_ERROR, "%s: Failed to get the slotCount value for Enclosure", f);
            return HX_ERR_ENCL_SLOT_COUNT;
        }
        slotsOf[d.deviceId] = slots;
        HXDebugLog(HX_DBG_DETAIL, "%s: slotCount 0x%x", f, slots);
        // Each slot takes one 16-bit id after the fixed head, so 24 slots add 48 bytes to it.
        size += HX_ENCL_INFO_EXT_HEAD + 2 * slots;
        HXDebugLog(HX_DBG_DETAIL, "%s: enclSize 0x%x", f, size);
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: enclCount 0x%x", f, enclCount);
    // With no enclosure to report, the answer is a zero-filled block of the minimum size, whose
    // header gives that size and a count of 0. This is a success and not an error.
    if (slotsOf.empty()) {
        std::uint8_t block[HX_ENCL_LIST_EXT_MIN] = {};
        const HX_ENCL_LIST_EXT head{HX_ENCL_LIST_EXT_MIN, 0};
        std::memcpy(block, &head, sizeof head);
        std::memcpy(lplcp->pData, block, std::min<std::uint32_t>(lplcp->dataSize, sizeof block));
        HXDebugLog(HX_DBG_DETAIL, "%s: No Enclosure : pEnclList->totalSize = 0x%x, pEnclList->count = 0x%x", f,
                   head.totalSize, head.count);
        return HX_SUCCESS;
    }
    const std::uint32_t totalSize = size + 8;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.assign(totalSize, 0);
    } catch (const std::bad_alloc&) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pEnclList] Memory alloc failed", f);
        return HX_ERR_MEMORY_ALLOC;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: extEnclListSize 0x%x totalSize 0x%x", f, size, totalSize);
    std::uint32_t at = sizeof(HX_ENCL_LIST_EXT);
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < pdList->hdr.count; ++i) {
        const KR_DRIVE_LIST_ENTRY& d = pdList->entry[i];
        if (!isEnclosure(d))
            continue;
        // An enclosure is built only if the first pass reserved room for it and the cache still
        // knows it. A device id that appears twice in the drive list finds its reservation gone
        // the second time and is skipped.
        auto reserved = slotsOf.find(d.deviceId);
        const HXPdEntry e = GetPdInfoByDeviceId(ctrl, d.deviceId);
        if (reserved == slotsOf.end() || !e)
            continue;
        const std::uint32_t stored = reserved->second;
        slotsOf.erase(reserved); // one entry per reservation
        // The entry is built in its reserved room: head and stored ids.
        std::vector<std::uint16_t> table(stored, kEmptySlot);
        HX_ENCL_INFO_EXT info{};
        info.deviceId = d.deviceId;
        info.enclConnectorIndex = 0xFF;
        // The type must be set before ir3Position runs, because that function may override it.
        info.enclType = enclosureType(f, ctrlId, *e, d, true);
        ForIT(*e, [&](const auto& x) {
            info.position = x.enclLevel;
            info.positionKind = x.enclLevelKind;
        });
        if (!kIsIT)
            ir3Position(ctrlId, static_cast<std::uint16_t>(e->enclIndex), &info);
        if (info.positionKind != 5 || !kIsIT)
            matchConnector(f, ctrlId, e->devHandle, &info.enclConnectorIndex);
        std::uint32_t slotCount = 0;
        HX_ENCL_CONFIG config;
        if (FireEnclConfig(ctrlId, d.deviceId, &config) == HX_SUCCESS) {
            const bool counted = !kIsIT || IsEnclHavingMultipleScdnrySubEncl(ctrlId, d.deviceId) == 0;
            // When the counts will not be used, no name is passed and the uncounted types go
            // unlogged. The slot count is needed either way, so the headers are still scanned.
            const Counts c = countsOf(config, counted ? f : nullptr);
            if (counted) {
                info.psCount = c.ps;
                info.fanCount = c.fan;
                info.tempSensorCount = c.temp;
                info.alarmCount = c.alarm;
                info.SIMCount = c.sim;
            }
            std::uint8_t found = 0;
            std::uint16_t offset = kNoSlotOffset;
            if (kIsIT) {
                slotCount = GetEnclSlotCount(ctrlId, d.deviceId, &config, &found, &offset, table.data(),
                                             static_cast<std::uint16_t>(stored), pdList.get());
                // A larger second answer would pass the room reserved.
                slotCount = std::min(slotCount, stored);
                if (found != 0 && offset != kNoSlotOffset)
                    info.slotOffset = offset;
            } else {
                slotCount = std::min<std::uint32_t>(c.slots, stored);
            }
            info.slotCount = static_cast<std::uint16_t>(slotCount);
            HXDebugLog(HX_DBG_DETAIL, "%s: [pBeginEnclInfoExt->slotCount] = %d", f, static_cast<int>(slotCount));
            HXDebugLog(HX_DBG_DETAIL,
                       "%s: [pBeginEnclInfoExt->psCount] 0x%x, [pBeginEnclInfoExt->fanCount] 0x%x, "
                       "[pBeginEnclInfoExt->tempSensorCount] 0x%x, [pBeginEnclInfoExt->alarmCount] 0x%x, "
                       "[pBeginEnclInfoExt->SIMCount] 0x%x, [pBeginEnclInfoExt->slotCount] 0x%x",
                       f, info.psCount, info.fanCount, info.tempSensorCount, info.alarmCount, info.SIMCount, slotCount);
            // Tells how the table was filled. If page 0x0A described the slots, the ids are
            // already there in page order. Otherwise the loop below places them by slot number.
            const bool byPage = kIsIT && found != 0;
            // The ids the page put into the table, sorted once: every drive
            // of the enclosure is looked up among them.
            std::vector<std::uint16_t> listed;
            if (byPage) {
                // The range stays inside the table because slotCount was capped at the reserved
                // size. It also covers each id the page supplied, since these cannot outnumber the
                // counted slots.
                listed.assign(table.begin(), table.begin() + slotCount);
                std::sort(listed.begin(), listed.end());
            }
            for (std::uint32_t k = 0; k < pdList->hdr.count; ++k) {
                const KR_DRIVE_LIST_ENTRY& p = pdList->entry[k];
                if (!inEnclosure(p, d.deviceId))
                    continue;
                if (byPage) {
                    if (std::binary_search(listed.begin(), listed.end(), p.deviceId)) {
                        HXDebugLog(HX_DBG_DETAIL, "%s: index = 0x%x, pdId = 0x%x matches with PD list", f, k,
                                   p.deviceId);
                        // The table is left as it is here. A drive that belongs to the enclosure
                        // but was not matched through the page is neither added nor counted.
                        ++info.pdCount;
                    }
                } else if (p.slotNumber < slotCount) {
                    // The slot number is used directly as the index: without slot descriptors no
                    // offset was found, so slotOffset is 0 in this case.
                    table[p.slotNumber] = p.deviceId;
                    ++info.pdCount;
                } else {
                    HXDebugLog(HX_DBG_WARNING, "%s: pd id - 0x%x slot number %d is outside the pdIn[0-0x%x] range", f,
                               p.deviceId, p.slotNumber, slotCount - 1);
                    if (!kIsIT)
                        ++info.pdCount; // IR3 counts every drive of the enclosure
                }
            }
        }
        // The size follows the final slot count, which may be below the reserved one, so entries
        // are packed without gaps and the next one starts at this entry's end.
        info.size = HxEnclExtEntrySize(slotCount);
        HXDebugLog(HX_DBG_DETAIL, "%s: leastSlotOffset = %d", f, static_cast<int>(info.slotOffset));
        rval = statusBit(ctrlId, d.deviceId, &info.unrecov);
        if (rval != HX_SUCCESS) {
            HXDebugLog(HX_DBG_ERROR, "%s: Receive Diagnostic for page code 0x%x failed!!! Encl Dev Id 0x%x, rval 0x%x",
                       f, 0x02, d.deviceId, rval);
            return rval;
        }
        std::uint8_t* entry = buffer.data() + at;
        std::memcpy(entry, &info, HX_ENCL_INFO_EXT_HEAD);
        if (slotCount == 0) {
            // An entry without slots still carries one empty id after its head. This fits, because
            // the first pass rejected a slot count of 0 and so reserved at least one id.
            const std::uint16_t empty = kEmptySlot;
            std::memcpy(entry + HX_ENCL_INFO_EXT_HEAD, &empty, 2);
        } else {
            std::memcpy(entry + HX_ENCL_INFO_EXT_HEAD, table.data(), 2 * slotCount);
        }
        at += info.size;
        ++count;
    }
    // The header gets the bytes actually used and the entries actually built, both of which can be
    // lower than the first pass estimated.
    HX_ENCL_LIST_EXT head{at, count};
    std::memcpy(buffer.data(), &head, sizeof head);
    HXDebugLog(HX_DBG_DETAIL, "%s: pEnclList->count 0x%x enclCountTmp 0x%x", f, count, enclCount);
    // A buffer that is too small gets a truncated copy and the call still succeeds. With 300 bytes
    // built and room for 64, the caller receives 64 bytes and learns from totalSize that it should
    // ask again with 300.
    std::memcpy(lplcp->pData, buffer.data(), std::min(lplcp->dataSize, at));
    HXDebugDump(HX_DBG_MORE_DETAIL, "GetEnclList Buffer", buffer.data(), at);
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, 0u);
    return HX_SUCCESS;
}

std::uint32_t GetEnclList(HX_LIB_REQUEST* lplcp)
{
    // A first parameter byte of 1 asks for the variable-size list. There the buffer need only hold
    // the minimum answer, since a short copy still reports the full size.
    if (lplcp->cmdParam_1b[0] == 1) {
        if (lplcp->dataSize < HX_ENCL_LIST_EXT_MIN)
            return HX_ERR_INCORRECT_DATA_SIZE;
        if (lplcp->pData == nullptr)
            return HX_ERR_NULL_POINTER;
        return GetEnclListFuncExt(lplcp->ctrlId, lplcp);
    }
    // The fixed layout is copied whole, so unlike the variable one it needs room for the complete
    // structure.
    if (lplcp->dataSize < sizeof(HX_ENCL_LIST))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    // The list is built in separate memory and copied on success, so a request that fails halfway
    // leaves the caller's buffer unchanged.
    std::unique_ptr<HX_ENCL_LIST> list(new (std::nothrow) HX_ENCL_LIST);
    if (!list)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = GetEnclListFunc(lplcp->ctrlId, list.get());
    if (rval == HX_SUCCESS)
        std::memcpy(lplcp->pData, list.get(), sizeof *list);
    return rval;
}

// Both list forms are served under this one command code, with GetEnclList telling them apart by
// the request's parameter byte.
void RegisterEnclListHandlers(HXDispatchTable& table) { table.install(HX_CTRL_CMD_TYPE, HX_GET_ENCL_LIST, GetEnclList); }

} // namespace quovarn::hadrix::HX_FLAVOUR
