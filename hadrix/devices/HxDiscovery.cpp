// The enclosure, expander and PCIe device page 2 readers, and the device
// adders of the cache rebuild.

#include "hadrix/devices/HxDiscovery.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "hadrix/os/HxOs.h"
#if !defined(QUOVARN_HX_IT)
#include "hadrix/raid/HxPdVolume.h"
#include "hadrix/raid/HxRaid.h"
#endif

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kExtExpander = 0x11;
constexpr std::uint8_t kExtEnclosure = 0x15;
constexpr std::uint8_t kExtPcieDevice = 0x1D;
constexpr std::uint32_t kOemCollectWaitMs = 5000;

// The page address of a reader's get-next form (the handle itself) or of
// its by-handle form (the form's base plus the handle); 0 for another form.
std::uint32_t pageAddressOf(std::uint8_t form, std::uint16_t handle, std::uint8_t byHandleForm,
                            std::uint32_t byHandleBase)
{
    if (form == HX_PAGE_FORM_GET_NEXT_HANDLE)
        return handle;
    if (form == byHandleForm)
        return byHandleBase + handle;
    return 0;
}

unsigned field(const HXPage& p, std::size_t at, std::size_t width)
{
    return static_cast<unsigned>(HxPageField(p, at, width));
}

// ---- the device adders ----------------------------------------------------

// What the adders take of a SAS or PCIe device page 0.
struct DeviceFields {
    std::uint16_t slot;
    std::uint16_t enclosureHandle;
    std::uint64_t address; // SAS address or WWID
    std::uint16_t devHandle;
    std::uint32_t deviceInfo;
    char connectorName[4];
};

DeviceFields sasFields(const HXPage& p)
{
    DeviceFields d{};
    d.slot = static_cast<std::uint16_t>(field(p, HX_SAS_DEV0_SLOT, 2));
    d.enclosureHandle = static_cast<std::uint16_t>(field(p, HX_SAS_DEV0_ENCLOSURE_HANDLE, 2));
    d.address = HxPageField(p, HX_SAS_DEV0_SAS_ADDRESS, 8);
    d.devHandle = static_cast<std::uint16_t>(field(p, HX_SAS_DEV0_DEV_HANDLE, 2));
    d.deviceInfo = field(p, HX_SAS_DEV0_DEVICE_INFO, 4);
    if (p.size() >= HX_SAS_DEV0_CONNECTOR_NAME + 4)
        std::memcpy(d.connectorName, p.data() + HX_SAS_DEV0_CONNECTOR_NAME, 4);
    return d;
}

[[maybe_unused]] DeviceFields pcieFields(const HXPage& p) // IT's PCIe walk
{
    DeviceFields d{};
    d.slot = static_cast<std::uint16_t>(field(p, HX_PCIE_DEV0_SLOT, 2));
    d.enclosureHandle = static_cast<std::uint16_t>(field(p, HX_PCIE_DEV0_ENCLOSURE_HANDLE, 2));
    d.address = HxPageField(p, HX_PCIE_DEV0_WWID, 8);
    d.devHandle = static_cast<std::uint16_t>(field(p, HX_PCIE_DEV0_DEV_HANDLE, 2));
    d.deviceInfo = field(p, HX_PCIE_DEV0_DEVICE_INFO, 4) & 0x0F;
    if (p.size() >= HX_PCIE_DEV0_CONNECTOR_NAME + 4)
        std::memcpy(d.connectorName, p.data() + HX_PCIE_DEV0_CONNECTOR_NAME, 4);
    return d;
}

enum class Kind { Sas, Pcie };

// Step 4 of the add: every field the device's pages set afresh.
void resetForAdd(HX_PD_CACHE_ENTRY& e)
{
    e.enclDeviceId = HX_NO_HANDLE;
    e.volumeTargetId = HX_NO_HANDLE;
    e.partnerEnclDeviceId = HX_NO_HANDLE;
    e.enclIndex = 0;
    e.sgpioEnclHandle = 0;
    e.enclType = 0;
    e.sasAddrCount = 0;
    e.scsiDevType = 0;
    e.sepBus = 0xFF;
    e.sepId = 0xFF;
    ForIT(e, [](auto& x) {
        x.altDevHandle = HX_NO_HANDLE;
        x.zonedEnclIndex = 0;
        x.brokenPaths = 0;
        x.unknownDevice = 0;
        std::memset(x.connectorName, 0, sizeof x.connectorName);
        x.zonedSepDevHandle = HX_NO_HANDLE;
        x.mediaType = 0xFF;
    });
    ForIR3(e, [](auto& x) { x.pathMask = 0; });
}

// Enclosure position from the page's Flags (flavour IT).
template <class E>
void enclosurePosition(E& e, std::uint32_t ctrlId, std::uint16_t enclosureHandle, HXPage& encl, std::uint8_t mng,
                       Kind kind)
{
    const char* f = kind == Kind::Sas ? "AddPd" : "AddPciePd";
    const std::uint16_t flags = static_cast<std::uint16_t>(field(encl, HX_ENCL0_FLAGS, 2));
    if ((flags & HX_ENCL0_FLAGS_CHASSIS_SLOT_VALID) != 0) {
        e.enclLevel = static_cast<std::uint8_t>(field(encl, HX_ENCL0_CHASSIS_SLOT, 1));
        e.enclLevelKind = 2;
        HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->ChassisSlot = 0x%x", f, e.enclLevel);
        return;
    }
    if ((flags & HX_ENCL0_FLAGS_OEMRD_VALID) != 0) {
        if ((flags & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0) {
            // The enclosure is still collecting its OEM value: look again later.
            HXOsSleepMs(kOemCollectWaitMs);
            const std::uint32_t rval = ReadEnclosurePage(ctrlId, enclosureHandle, encl);
            if (rval != HX_SUCCESS) {
                if (kind == Kind::Sas)
                    HXDebugLog(HX_DBG_WARNING, "%s: GetSasEnclosurePage0 failed returned rval: %d", f,
                               static_cast<int>(rval));
                else
                    HXDebugLog(HX_DBG_WARNING, "%s: GetSasEnclosurePage0 failed returned rval: 0x%x", f, rval);
            } else if ((field(encl, HX_ENCL0_FLAGS, 2) & HX_ENCL0_FLAGS_OEMRD_COLLECTING) != 0) {
                e.enclLevel = static_cast<std::uint8_t>(field(encl, HX_ENCL0_ENCLOSURE_LEVEL, 1));
                HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->EnclosureLevel = 0x%x", f, e.enclLevel);
            } else {
                e.enclLevel = static_cast<std::uint8_t>(field(encl, HX_ENCL0_OEMRD, 1));
                HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->OEMRD = 0x%x", f, e.enclLevel);
            }
        } else {
            e.enclLevel = static_cast<std::uint8_t>(field(encl, HX_ENCL0_OEMRD, 1));
            HXDebugLog(HX_DBG_DETAIL, "%s: 2 pSasEnclPg0->OEMRD = 0x%x", f, e.enclLevel);
        }
    } else {
        e.enclLevel = static_cast<std::uint8_t>(field(encl, HX_ENCL0_ENCLOSURE_LEVEL, 1));
        HXDebugLog(HX_DBG_DETAIL, "%s: 2 pSasEnclPg0->EnclosureLevel = 0x%x", f, e.enclLevel);
    }
    e.enclLevelKind = mng == 1 ? 5 : mng == 6 ? 7 : 0;
}

// Step 5: the enclosure fields from the device's enclosure page.
void enclosureStep(HX_PD_CACHE_ENTRY& e, std::uint32_t ctrlId, const DeviceFields& d, HXPage& encl, Kind kind)
{
    const char* f = kind == Kind::Sas ? "AddPd" : "AddPciePd";
    if (d.enclosureHandle == 0 || ReadEnclosurePage(ctrlId, d.enclosureHandle, encl) != HX_SUCCESS)
        return;
    const std::uint16_t flags = static_cast<std::uint16_t>(field(encl, HX_ENCL0_FLAGS, 2));
    const std::uint8_t mng = static_cast<std::uint8_t>(flags & HX_ENCL0_FLAGS_MNG_MASK);
    const std::uint16_t handle = static_cast<std::uint16_t>(field(encl, HX_ENCL0_ENCLOSURE_HANDLE, 2));
    const std::uint16_t sep = static_cast<std::uint16_t>(field(encl, HX_ENCL0_SEP_DEV_HANDLE, 2));
    const bool isSep = sep == d.devHandle;
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->Flags & MPI_SAS_ENCLS0_FLAGS_MNG_MASK %x", f, mng);
    const auto sepFields = [&] {
        e.enclIndex = static_cast<decltype(e.enclIndex)>(handle);
        e.enclLogicalId = HxPageField(encl, HX_ENCL0_LOGICAL_ID, 8);
        e.sepDevHandle = sep;
    };
    const auto ownSep = [&] {
        e.enclDeviceId = e.deviceId;
        std::uint32_t bus = 0;
        std::uint32_t target = 0;
        if (MapDevHandleToBusTarget(ctrlId, &bus, &target, sep, 0) == HX_SUCCESS) {
            e.sepBus = static_cast<std::uint8_t>(bus);
            e.sepId = static_cast<std::uint8_t>(target);
        }
    };
    const auto sgpio = [&] {
        e.enclType = 2;
        e.sgpioEnclHandle = static_cast<decltype(e.sgpioEnclHandle)>(d.enclosureHandle);
        e.enclIndex = 0;
    };
    if (mng != 0) {
        sepFields();
        if (isSep) {
            ownSep();
            const bool ses = kind == Kind::Sas ? (mng == 1 || mng == 4) : (mng == 1 || mng == 6);
            if (ses)
                e.enclType = 1;
            if (kind == Kind::Pcie && mng == 2)
                sgpio();
        } else if (mng == 2) {
            sgpio();
        }
    } else if (isSep && kind == Kind::Sas) {
        e.enclType = 0;
        sepFields();
        ownSep();
    }
    ForIT(e, [&](auto& x) {
        enclosurePosition(x, ctrlId, handle, encl, mng, kind);
        x.enclFlags = static_cast<std::uint16_t>(field(encl, HX_ENCL0_FLAGS, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: pSasEnclPg0->Flags = 0x%x", f, x.enclFlags);
    });
}

bool unknownDevicesAccepted() { return kIsIT && HXSystem().m_supportUnknownSCSIDevice != 0; }

void clearSlotAtCount(CHXPDCache* cache)
{
    if (cache->m_count >= HX_MAX_PD_CACHE)
        return;
    HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[cache->m_count];
    std::memset(&e, 0, sizeof e);
    e.devHandle = HX_NO_HANDLE;
}

#if !defined(QUOVARN_HX_IT)
// The drive's RAID role: the volume that holds it, or its hot-spare phys
// disk number; for either the paths of phys disk page 1 and the state of
// page 0, and the drive is then reached through RAID pass-through.
void raidRole(HX_PD_CACHE_ENTRY& e, std::uint32_t ctrlId, bool* raidPassthrough)
{
    HX_PD_VOL_INFO vol{};
    GetPDVolumeInfo(ctrlId, e.targetId, &vol);
    e.volumeTargetId = vol.volumeTargetId;
    if (vol.volumeActivity != HX_PD_VOL_NONE) {
        e.physDiskNum = vol.physDiskPage0[offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskNum)];
    } else {
        std::uint16_t number = 0xFF;
        if (IsPdHSPByTargetId(ctrlId, e.targetId, &number) == 1)
            e.physDiskNum = static_cast<std::uint8_t>(number);
    }
    if (e.physDiskNum == 0xFF)
        return;
    *raidPassthrough = true;

    HX_DEVICE_ADDRESS pa{};
    pa.ctrlId = ctrlId;
    pa.bus = 1;
    pa.devHandle = HX_NO_HANDLE;
    pa.physDiskNum = e.physDiskNum;
    HXPage page1(HX_RAID_PD_PAGE1_BYTES, 0);
    if (GetPhysDiskPage1(&pa, page1) == HX_SUCCESS) {
        const std::size_t room = page1.size() > HX_RAID_PD_PATHS_AT ? (page1.size() - HX_RAID_PD_PATHS_AT) / 24 : 0;
        const std::size_t paths =
            std::min<std::size_t>({static_cast<std::size_t>(field(page1, offsetof(MPI2_RAID_PHYS_DISK_PAGE1_HEAD, NumPhysDiskPaths), 1)), room, std::size_t{8}});
        for (std::size_t i = 0; i < paths; ++i) {
            const std::size_t at = HX_RAID_PD_PATHS_AT + 24 * i;
            const std::uint64_t flags = field(page1, at + offsetof(MPI2_RAID_PHYS_DISK_PATH, Flags), 2);
            if ((flags & 0x1) != 0 || (flags & 0x2) == 0)
                continue;
            e.pathMask = static_cast<std::uint8_t>(e.pathMask | (1u << i));
            if (e.sasAddrCount < 2)
                e.sasAddr[e.sasAddrCount] = HxPageField(page1, at + offsetof(MPI2_RAID_PHYS_DISK_PATH, WWID), 8);
        }
    }
    HXPage page0(HX_RAID_PD_PAGE0_BYTES, 0);
    if (GetPhysDiskPage0(&pa, page0) == HX_SUCCESS)
        e.physDiskState = static_cast<std::uint8_t>(field(page0, offsetof(MPI2_RAID_PHYS_DISK_PAGE0, PhysDiskState), 1));
}
#endif

void addDevice(CHXPDCache* cache, std::uint32_t ctrlId, const DeviceFields& d, HXPage* enclPage, Kind kind)
{
    const char* f = kind == Kind::Sas ? "AddPd" : "AddPciePd";
    if (kind == Kind::Pcie)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (enclPage == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pSasEnclPg0] Memory alloc failed", f);
        return;
    }
    // Step 2: a SAS address seen earlier in this rebuild refreshes its entry.
    std::uint32_t slot = cache->m_count;
    bool isNew = true;
    if (kind == Kind::Sas && d.address != 0) {
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(cache->m_count, HX_MAX_PD_CACHE); ++i)
            if (cache->m_pdInfo[i].sasAddr[0] == d.address || cache->m_pdInfo[i].sasAddr[1] == d.address) {
                slot = i;
                isNew = false;
                break;
            }
    }
    if (slot >= HX_MAX_PD_CACHE)
        return;
    HX_PD_CACHE_ENTRY& e = cache->m_pdInfo[slot];
    if (isNew)
        e.deviceId = static_cast<std::uint16_t>(slot);

    // Step 3.
    std::uint32_t bus = 0;
    std::uint32_t target = 0;
    const bool mapped = MapDevHandleToBusTarget(ctrlId, &bus, &target, d.devHandle, 0) == HX_SUCCESS;
    if (mapped) {
        if (!kIsIT) {
        } else if (kind == Kind::Sas) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Inside AddPd SUCCESS target=0x%x pDevPage0->handle=0x%x", f, target,
                       d.devHandle);
        } else {
            HXDebugLog(HX_DBG_DETAIL, "%s: Inside AddPd SUCCESS bus=0x%x target=0x%x pDevPage0->handle=0x%x", f, bus,
                       target, d.devHandle);
        }
        e.bus = static_cast<std::uint8_t>(bus);
    }
    // Steps 4 to 7.
    resetForAdd(e);
    enclosureStep(e, ctrlId, d, *enclPage, kind);
    e.slotNumber = static_cast<std::uint8_t>(d.slot);
    if (e.sasAddrCount < 2)
        e.sasAddr[e.sasAddrCount++] = d.address;
    if (mapped)
        e.targetId = static_cast<std::uint16_t>(target);
    e.physDiskNum = 0xFF;
    ForIR3(e, [](auto& x) { x.volumeTargetId = HX_NO_HANDLE; });

    // Step 8: INQUIRY.
    if (GetCtrl(ctrlId) == nullptr) {
        if (kind == Kind::Pcie) {
            HXDebugLog(HX_DBG_ERROR, "%s:  FireSCSIInquiry failed!! DevHandle 0x%x, rval %x", f, d.devHandle,
                       HX_ERR_INVALID_CTRL);
            clearSlotAtCount(cache);
        } else if (kIsIT) {
            HXDebugLog(HX_DBG_ERROR, "%s: pCtrl is NULL", f);
        }
        return;
    }
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.targetId = e.targetId;
    address.devHandle = d.devHandle;
    address.physDiskNum = 0xFF;
    bool raidPassthrough = false;
#if !defined(QUOVARN_HX_IT)
    raidRole(e, ctrlId, &raidPassthrough);
    address.physDiskNum = e.physDiskNum;
#endif
    std::uint8_t inquiry[HX_ADD_PD_INQUIRY_BYTES] = {};
    const std::uint32_t rval = FireSCSIInquiry(&address, HX_ADD_PD_INQUIRY_BYTES, inquiry, 0, raidPassthrough);
    if (rval != HX_SUCCESS) {
        const int unknown = HXSystem().m_supportUnknownSCSIDevice;
        if (!kIsIT)
            HXDebugLog(HX_DBG_ERROR, "AddPd: FireSCSIInquiry failed!! targetId %d, rval %x\n", e.targetId, rval);
        else if (kind == Kind::Sas)
            HXDebugLog(HX_DBG_ERROR, "%s:  FireSCSIInquiry failed!! targetId 0x%x, m_supportUnknownSCSIDevice %d rval %x",
                       f, e.targetId, unknown, rval);
        else
            HXDebugLog(HX_DBG_ERROR,
                       "%s:  FireSCSIInquiry failed!! DevHandle 0x%x, m_supportUnknownSCSIDevice %d, rval %x", f,
                       d.devHandle, unknown, rval);
        if (!unknownDevicesAccepted()) {
            clearSlotAtCount(cache);
            return;
        }
        e.scsiDevType = HX_SCSI_TYPE_UNKNOWN;
        ForIT(e, [](auto& x) { x.unknownDevice = 1; });
    } else if (kind == Kind::Pcie) {
        e.scsiDevType = inquiry[0] & 0x0F;
    } else {
        e.scsiDevType = inquiry[0] & 0x1F;
        if (e.scsiDevType == HX_SCSI_TYPE_ZONED) {
            // A host-managed zoned disk is handled as a disk.
            if (kIsIT)
                HXDebugLog(HX_DBG_DETAIL, "%s: targetId 0x%x is SMR harddisk", f, e.targetId);
            e.scsiDevType = HX_SCSI_TYPE_DISK;
        }
    }
    // Step 9: only now is the slot in use.
    e.devHandle = d.devHandle;
    ForIT(e, [&d](auto& x) {
        x.deviceInfo = d.deviceInfo;
        x.zonedEnclIndex = x.enclIndex;
        x.zonedSepDevHandle = x.sepDevHandle;
        std::memcpy(x.connectorName, d.connectorName, sizeof x.connectorName);
    });
    if (isNew)
        ++cache->m_count;
    if (kind == Kind::Pcie)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit SUCCESS", f);
}

// ---- page reader logs -----------------------------------------------------

void logEnclosurePage(const char* f, std::uint32_t ctrlId, const HXPage& p)
{
    // Read for every enclosure of every enclosure list: formatted only when
    // the level writes the lines.
    if (!HXDebugWants(HX_DBG_DETAIL))
        return;
    HXDebugLog(HX_DBG_DETAIL, "%s: *  SAS Enclosure Page 0 Settings - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tFlags              - 0x%x", f, field(p, HX_ENCL0_FLAGS, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureHandle    - 0x%x", f, field(p, HX_ENCL0_ENCLOSURE_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSEPDevHandle       - 0x%x", f, field(p, HX_ENCL0_SEP_DEV_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tNumSlots           - 0x%x", f, field(p, HX_ENCL0_NUM_SLOTS, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tStartSlot          - 0x%x", f, field(p, HX_ENCL0_START_SLOT, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureLevel     - 0x%x", f, field(p, HX_ENCL0_ENCLOSURE_LEVEL, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureLogicalID - 0x%llx", f,
               static_cast<unsigned long long>(HxPageField(p, HX_ENCL0_LOGICAL_ID, 8)));
}

} // namespace

// ---- page readers ---------------------------------------------------------

std::uint32_t GetPCIEDevicePage2(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetPCIEDevicePage2";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t pageAddress =
        pageAddressOf(address->form, address->devHandle, HX_PAGE_FORM_HANDLE, 0x20000000u);
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: PageAddress(Form:Handle) : 0x%x ", f, pageAddress);
    const std::uint32_t rval =
        HxReadExtendedPage(address->ctrlId, kExtPcieDevice, 2, pageAddress, HX_PCIE_DEV2_BYTES, page);
    if (kIsIT && rval == HX_SUCCESS) {
        HXDebugLog(HX_DBG_DETAIL, "%s: *  PCIE Device Page 2 Settings - MPI Adapter 0x%x", f, address->ctrlId);
        HXDebugLog(HX_DBG_DETAIL, "%s: \tDevHandle         - 0x%x", f, field(page, HX_PCIE_DEV2_DEV_HANDLE, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tVendorID          - 0x%x", f, field(page, HX_PCIE_DEV2_VENDOR_ID, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tDeviceID          - 0x%x", f, field(page, HX_PCIE_DEV2_DEVICE_ID, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tSubsystemVendorID - 0x%x", f,
                   field(page, HX_PCIE_DEV2_SUBSYSTEM_VENDOR_ID, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tSubsystemID       - 0x%x", f, field(page, HX_PCIE_DEV2_SUBSYSTEM_ID, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tRevisionID        - 0x%x", f, field(page, HX_PCIE_DEV2_REVISION_ID, 1));
    }
    return rval;
}

std::uint32_t GetSASEnclosurePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetSASEnclosurePage0";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t pageAddress =
        pageAddressOf(address->form, address->devHandle, HX_PAGE_FORM_BY_HANDLE, 0x10000000u);
    const std::uint32_t rval =
        HxReadExtendedPage(address->ctrlId, kExtEnclosure, 0, pageAddress, HX_SAS_ENCL0_BYTES, page);
    if (!kIsIT)
        return rval;
    if (rval == HX_SUCCESS)
        logEnclosurePage(f, address->ctrlId, page);
    else
        HXDebugLog(HX_DBG_ERROR, "%s: Error getting SAS Enclosure Page 0 for Page Address 0x%x   rval 0x%x", f,
                   pageAddress, rval);
    return rval;
}

std::uint32_t GetSASExpanderPage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetSASExpanderPage0";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    const std::uint32_t pageAddress =
        pageAddressOf(address->form, address->targetId, HX_PAGE_FORM_BY_HANDLE, 0x20000000u);
    const std::uint32_t rval =
        HxReadExtendedPage(address->ctrlId, kExtExpander, 0, pageAddress, HX_SAS_EXP0_BYTES, page);
    if (!kIsIT)
        return rval;
    if (rval == HX_SUCCESS) {
        HXDebugLog(HX_DBG_DETAIL, "%s: *  SAS Expander Page 0 Settings - MPI Adapter 0x%x", f, address->ctrlId);
        HXDebugLog(HX_DBG_DETAIL, "%s: \tDevHandle       - 0x%x", f, field(page, HX_EXP0_DEV_HANDLE, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tPhysicalPort    - 0x%x", f, field(page, HX_EXP0_PHYSICAL_PORT, 1));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureHandle - 0x%x", f, field(page, HX_EXP0_ENCLOSURE_HANDLE, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tNumPhys         - 0x%x", f, field(page, HX_EXP0_NUM_PHYS, 1));
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: Error getting SAS Expander Page 0 for Page Address 0x%x   rval 0x%x", f,
                   pageAddress, rval);
    }
    return rval;
}

std::uint32_t GetSASExpanderPage1(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetSASExpanderPage1";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    std::uint32_t pageAddress =
        pageAddressOf(address->form, address->targetId, HX_PAGE_FORM_BY_HANDLE, 0x10000000u);
    if (address->form == HX_PAGE_FORM_PHY_AND_HANDLE)
        pageAddress = 0x10000000u + (static_cast<std::uint32_t>(address->phyNum) << 16) + address->targetId;
    const std::uint32_t rval =
        HxReadExtendedPage(address->ctrlId, kExtExpander, 1, pageAddress, HX_SAS_EXP1_BYTES, page);
    if (!kIsIT)
        return rval;
    if (rval == HX_SUCCESS) {
        HXDebugLog(HX_DBG_DETAIL, "%s: *  SAS Expander Page 1 Settings - MPI Adapter 0x%x", f, address->ctrlId);
        HXDebugLog(HX_DBG_DETAIL, "%s: \tPhysicalPort       - 0x%x", f, field(page, HX_EXP1_PHYSICAL_PORT, 1));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tExpanderDevHandle  - 0x%x", f, field(page, HX_EXP1_EXPANDER_DEV_HANDLE, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tAttachedDevHandle  - 0x%x", f, field(page, HX_EXP1_ATTACHED_DEV_HANDLE, 2));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tAttachedDeviceInfo - 0x%x", f, field(page, HX_EXP1_ATTACHED_DEVICE_INFO, 4));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tPhyInfo            - 0x%x", f, field(page, HX_EXP1_PHY_INFO, 4));
        HXDebugLog(HX_DBG_DETAIL, "%s: \tPhy                - 0x%x", f, field(page, HX_EXP1_PHY, 1));
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: Error getting SAS Expander Page 1 for Page Address 0x%x rval 0x%x", f,
                   pageAddress, rval);
    }
    return rval;
}

std::uint32_t ReadEnclosurePage(std::uint32_t ctrlId, std::uint16_t enclosureHandle, HXPage& page)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.devHandle = enclosureHandle;
    a.form = HX_PAGE_FORM_BY_HANDLE;
    page.assign(HX_SAS_ENCL0_BYTES, 0);
    return GetSASEnclosurePage0(&a, page);
}

// ---- adders ---------------------------------------------------------------

void AddPd(CHXPDCache* cache, std::uint32_t ctrlId, const HXPage& devPage0, HXPage* enclPage)
{
    addDevice(cache, ctrlId, sasFields(devPage0), enclPage, Kind::Sas);
}

#if defined(QUOVARN_HX_IT)
void AddPciePd(CHXPDCache* cache, std::uint32_t ctrlId, const HXPage& pciePage0, HXPage* enclPage)
{
    addDevice(cache, ctrlId, pcieFields(pciePage0), enclPage, Kind::Pcie);
}
#endif

void CHXPDCache::AddPd(std::uint32_t ctrlId, const std::vector<std::uint8_t>& devPage0)
{
    HXPage encl(HX_SAS_ENCL0_BYTES, 0);
    addDevice(this, ctrlId, sasFields(devPage0), &encl, Kind::Sas);
}

int FindSlotByTargetId(const CHXPDCache* cache, std::uint16_t targetId)
{
    const std::uint32_t n = std::min<std::uint32_t>(cache->m_count, HX_MAX_PD_CACHE);
    for (std::uint32_t i = 0; i < n; ++i)
        if (IsValidPd(cache->m_pdInfo[i]) && cache->m_pdInfo[i].targetId == targetId)
            return static_cast<int>(i);
    return -1;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
