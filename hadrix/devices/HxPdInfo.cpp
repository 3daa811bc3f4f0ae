// The drive information record (request 2/0) and, in flavour IT, the
// allowed-operations word (request 2/20): the record zeroed, then filled
// from the device cache, standard INQUIRY and the device identification
// page, the SAS or PCIe device pages with the enclosure, expander and PHY
// pages behind them, the capacity read once per cache rebuild, the device
// speed and the media type.

#include "hadrix/devices/HxPdInfo.h"

#include <algorithm>
#include <cstring>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxLibRequest.h"
#include "hadrix/core/HxMutex.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/core/HxConfigPage.h"
#include "hadrix/devices/HxCache.h"
#include "hadrix/devices/HxDiscovery.h"
#include "hadrix/devices/HxScsiCmd.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

[[maybe_unused]] unsigned pageField(const HXPage& p, std::size_t at, std::size_t width)
{
    return static_cast<unsigned>(HxPageField(p, at, width));
}

[[maybe_unused]] std::uint64_t be64At(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

[[maybe_unused]] void setInterface(KR_PD_INFO* r, std::uint8_t code)
{
    r->driveType = static_cast<std::uint16_t>((r->driveType & ~KR_DRIVE_TYPE_INTERFACE_MASK) |
                                              (static_cast<unsigned>(code) << KR_DRIVE_TYPE_INTERFACE_SHIFT));
}

[[maybe_unused]] std::uint8_t interfaceOf(const KR_PD_INFO* r)
{
    return static_cast<std::uint8_t>((r->driveType & KR_DRIVE_TYPE_INTERFACE_MASK) >> KR_DRIVE_TYPE_INTERFACE_SHIFT);
}

} // namespace

#if defined(QUOVARN_HX_IT)
namespace {

HX_DEVICE_ADDRESS pageAddress(std::uint32_t ctrlId, std::uint16_t handle)
{
    HX_DEVICE_ADDRESS a{};
    a.ctrlId = ctrlId;
    a.targetId = handle;
    a.devHandle = handle;
    a.physDiskNum = 0xFF;
    a.form = HX_PAGE_FORM_HANDLE;
    return a;
}

bool hasPartner(const HX_PD_CACHE_ENTRY_IT& e) { return e.partnerEnclDeviceId != KR_NO_PARTNER; }

bool isPcieEntry(const HX_PD_CACHE_ENTRY_IT& e)
{
    return e.deviceInfo == HX_PCIE_DEVINFO_NVME || e.deviceInfo == HX_PCIE_DEVINFO_SCSI;
}

// Writes into the cache entry of deviceId while no rebuild can run: the
// rebuild lock held and the slot found again (a rebuild in between may
// have handed the number to another device or dropped it).
template <class F>
void updateEntry(std::uint32_t ctrlId, std::uint16_t deviceId, std::uint16_t devHandle, F&& change)
{
    CHXSystem& s = HXSystem();
    if (HXAcquireMutex(&s.m_CacheUpdateMutex) != HX_SUCCESS)
        return;
    if (CHXCtrl* ctrl = GetCtrl(ctrlId); ctrl != nullptr) {
        CHXPDCache& cache = ctrl->m_pdCache;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(cache.m_count, HX_MAX_PD_CACHE); ++i) {
            HX_PD_CACHE_ENTRY& e = cache.m_pdInfo[i];
            if (IsValidPd(e) && e.deviceId == deviceId && e.devHandle == devHandle) {
                change(e);
                break;
            }
        }
    }
    HXReleaseMutex(&s.m_CacheUpdateMutex);
}

// The connector of a device page's 4-character ConnectorName in
// manufacturing page 7: ReceptacleID - 1, or none. Only the PHY entries
// the page holds are compared.
void matchConnector(const char* f, const HXPage& mnf7, const std::uint8_t* name, std::uint8_t* index, int which)
{
    const std::size_t numPhys = pageField(mnf7, HX_MNF7_NUM_PHYS, 1);
    for (std::size_t i = 0; i < numPhys; ++i) {
        const std::size_t at = HX_MNF7_CONNECTORS + i * HX_MNF7_CONNECTOR_BYTES;
        if (at + HX_MNF7_CONNECTOR_BYTES > mnf7.size())
            break;
        const std::uint8_t* connector = mnf7.data() + at + HX_MNF7_CONNECTOR_NAME;
        if (connector[0] == 0 || name[0] == ' ')
            continue;
        bool found = true;
        for (std::size_t k = 0; k < 4; ++k) {
            if (connector[k] == name[k])
                continue;
            found = name[k] == ' ' || connector[k] == 0;
            break;
        }
        HXDebugLog(HX_DBG_MORE_DETAIL,
                   "%s: nPhy 0x%x : ManPage 7 Connector:%.16s, pDevPage0->ConnectorName:%.4s, "
                   "sizeof(pDevPage0->ConnectorName) 0x%x",
                   f, static_cast<unsigned>(i), reinterpret_cast<const char*>(connector),
                   reinterpret_cast<const char*>(name), 4u);
        HXDebugLog(HX_DBG_MORE_DETAIL, "%s: index 0x%x found = %d", f, static_cast<unsigned>(i), found ? 1 : 0);
        if (!found)
            continue;
        const std::uint8_t receptacle = mnf7[at + HX_MNF7_RECEPTACLE_ID];
        if (receptacle >= 1 && receptacle <= 8) {
            *index = static_cast<std::uint8_t>(receptacle - 1);
            if (which == 0)
                HXDebugLog(HX_DBG_DETAIL, "%s: filling pPdInfo->pathInfo.connectorIndex[0] to 0x%x", f, *index);
            else
                HXDebugLog(HX_DBG_DETAIL, "%s: filling pPdInfo->pathInfo.connectorIndex[1] = %x", f, *index);
        } else {
            HXDebugLog(HX_DBG_WARNING, "%s: RceptacalID Invalid! 0x%x", f, receptacle);
        }
        return;
    }
}

// The connector indexes of both paths (the device pages' ConnectorName at
// nameAt); the partner's page from `reader`.
template <class Reader>
void connectorIndexes(const char* f, std::uint32_t ctrlId, KR_PD_INFO* r, const HX_PD_CACHE_ENTRY_IT& e,
                      const HXPage& devPage, std::size_t nameAt, Reader reader, const char* partnerFailure)
{
    HXPage mnf7(64, 0);
    if (GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT) != HX_SUCCESS)
        return;
    std::uint8_t name[4] = {};
    for (std::size_t k = 0; k < 4; ++k)
        name[k] = static_cast<std::uint8_t>(pageField(devPage, nameAt + k, 1));
    matchConnector(f, mnf7, name, &r->connectorIndex[0], 0);
    if (!hasPartner(e))
        return;
    HXDebugLog(HX_DBG_DETAIL, "%s: Entered multipath case to fill connectorIndex", f);
    HX_DEVICE_ADDRESS a = pageAddress(ctrlId, e.altDevHandle);
    HXPage partner(HX_DEVICE_PAGE0_BYTES, 0);
    const std::uint32_t rval = reader(&a, partner);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, partnerFailure, f, rval);
        return;
    }
    for (std::size_t k = 0; k < 4; ++k)
        name[k] = static_cast<std::uint8_t>(pageField(partner, nameAt + k, 1));
    matchConnector(f, mnf7, name, &r->connectorIndex[1], 1);
}

// The ports of both paths: PHY numbers on a controller of more than 16
// PHYs, else the two nibbles of the connected port byte.
template <class Reader>
void ports(const char* f, std::uint32_t ctrlId, KR_PD_INFO* r, const HX_PD_CACHE_ENTRY_IT& e, bool manyPhys,
           std::uint8_t physicalPort, std::size_t portAt, Reader reader)
{
    auto partnerPort = [&](std::uint8_t* out) {
        HX_DEVICE_ADDRESS a = pageAddress(ctrlId, e.altDevHandle);
        HXPage partner(HX_DEVICE_PAGE0_BYTES, 0);
        if (reader(&a, partner) != HX_SUCCESS)
            return false;
        *out = static_cast<std::uint8_t>(pageField(partner, portAt, 1));
        return true;
    };
    if (manyPhys) {
        r->connectedPortNumber[0] = physicalPort;
        HXDebugLog(HX_DBG_DETAIL, "%s: Entered m_portCount >16 case; filling connectedPortNumbers[0] to 0x%x", f,
                   physicalPort);
        if (hasPartner(e)) {
            HXDebugLog(HX_DBG_DETAIL, "%s: Entered multipath case to fill connectedPortNumbers[1]", f);
            std::uint8_t port = 0;
            if (partnerPort(&port))
                r->connectedPortNumber[1] = port;
        }
        return;
    }
    r->connectedPort = physicalPort;
    HXDebugLog(HX_DBG_DETAIL, "%s: set lower nibble using PhysicalPort 0x%x", f, physicalPort);
    if (hasPartner(e)) {
        HXDebugLog(HX_DBG_DETAIL, "%s: Entered multipath case to fill connectedPortNumbers", f);
        std::uint8_t port = 0;
        if (partnerPort(&port)) {
            r->connectedPort = static_cast<std::uint8_t>(r->connectedPort | (port << 4));
            HXDebugLog(HX_DBG_DETAIL, "%s: set upper nibble using PhysicalPort 0x%x after oring with 0xF", f, port);
        }
    }
}

bool manyPhysOf(const char* f, std::uint32_t ctrlId)
{
    HXPage mnf5(32, 0);
    const std::uint32_t rval = GetManufacturingPage5(ctrlId, mnf5);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", f, rval);
        return false;
    }
    const unsigned numPhys = pageField(mnf5, HX_MNF5_NUM_PHYS, 1);
    HXDebugLog(HX_DBG_DETAIL, "%s: pMnfPage5->NumPhys: %d", f, numPhys);
    return numPhys > 16;
}

void entryFields(KR_PD_INFO* r, const HX_PD_CACHE_ENTRY_IT& e)
{
    r->enclDeviceId = e.enclDeviceId;
    r->enclIndex = static_cast<std::uint8_t>(e.enclIndex);
    r->slotNumber = e.slotNumber;
    r->partnerDeviceId = e.partnerEnclDeviceId;
    r->mediaErrorCount = 0;
    r->scsiDevType = e.scsiDevType;
}

} // namespace

void fillSasDeviceInfo(std::uint32_t ctrlId, KR_PD_INFO* r, const HX_PD_CACHE_ENTRY_IT& e)
{
    const char* f = "fillSasDeviceInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HX_DEVICE_ADDRESS a = pageAddress(ctrlId, e.devHandle);
    HXPage dev(HX_DEVICE_PAGE0_BYTES, 0);
    std::uint32_t rval = GetSASDevicePage0(&a, dev);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s:  GetSASDevicePage0 failed, devSel.TargetID: 0x%x, rval %x", f, e.targetId, rval);
        return;
    }
    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", f, ctrlId);
        return;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: m_portCount: %d", f, ctrl->m_portCount);
    const bool manyPhys = manyPhysOf(f, ctrlId);

    const std::uint16_t enclosure = e.enclIndex != 0 ? e.enclIndex : e.sgpioEnclHandle;
    HXDebugLog(HX_DBG_DETAIL, "%s: fillSasDeviceInfo : pdi->enclIndex = %x ", f, e.enclIndex);
    HXPage encl(HX_SAS_ENCL0_BYTES, 0);
    HX_DEVICE_ADDRESS ea{};
    ea.ctrlId = ctrlId;
    ea.devHandle = enclosure;
    ea.form = HX_PAGE_FORM_BY_HANDLE;
    // A drive of an enclosure without management has no enclosure handle in
    // its entry, so the page cannot be read: its management type stays
    // unknown, and the rest of the record, which does not depend on it, is
    // still filled.
    rval = GetSASEnclosurePage0(&ea, encl);
    std::uint8_t mng = 0;
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_ERROR, "%s:  GetSasEnclosurePage0 failed returned rval: 0x%x", f, rval);
    else
        mng = static_cast<std::uint8_t>(pageField(encl, HX_ENCL0_FLAGS, 2) & HX_ENCL0_FLAGS_MNG_MASK);

    // Rates: the low nibble physical, the high nibble logical.
    std::uint8_t negotiated = 0;
    bool fromExpander = false;
    const std::uint16_t devHandle = static_cast<std::uint16_t>(pageField(dev, HX_SAS_DEV0_DEV_HANDLE, 2));
    const std::uint8_t phyNum = static_cast<std::uint8_t>(pageField(dev, HX_SAS_DEV0_PHY_NUM, 1));
    if (mng != 1 || e.enclDeviceId == e.deviceId) {
        fromExpander = true;
        HX_DEVICE_ADDRESS xa{};
        xa.ctrlId = ctrlId;
        xa.targetId = static_cast<std::uint16_t>(pageField(dev, HX_SAS_DEV0_PARENT_HANDLE, 2));
        xa.phyNum = phyNum;
        xa.form = HX_PAGE_FORM_PHY_AND_HANDLE;
        HXPage exp1(HX_SAS_EXP1_BYTES, 0);
        rval = GetSASExpanderPage1(&xa, exp1);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s:  GetSASExpanderPage1 failed, rval %x", f, rval);
        else if (pageField(exp1, HX_EXP1_ATTACHED_DEV_HANDLE, 2) == devHandle)
            negotiated = static_cast<std::uint8_t>(pageField(exp1, HX_EXP1_NEGOTIATED_RATE, 1));
    } else {
        HXPage phy0(32, 0);
        rval = GetSASPhyPage0(ctrlId, phyNum, phy0);
        if (rval != HX_SUCCESS)
            HXDebugLog(HX_DBG_ERROR, "%s:  GetSASPhyPage0 failed, rval %x", f, rval);
        else
            negotiated = static_cast<std::uint8_t>(pageField(phy0, HX_SAS_PHY0_NEGOTIATED_RATE, 1));
    }
    const std::uint8_t physical = negotiated & 0x0F;
    const std::uint8_t logical = negotiated >> 4;

    bool edfb = false;
    HXPage mnf30(40, 0);
    rval = GetManufacturingPage30(ctrlId, mnf30);
    if (rval == HX_SUCCESS) {
        const unsigned flags = pageField(mnf30, HX_MNF30_EDFB_FLAGS, 2);
        HXDebugLog(HX_DBG_DETAIL, "%s: GetManufacturingPage30 EDFBFlags is 0x%x", f, flags);
        edfb = (flags & HX_MNF30_EDFB_PHYSICAL) == 0;
    } else {
        HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage30 failed returned rval: 0x%x", f, rval);
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: isEdfbEnabled is 0x%x", f, edfb ? 1u : 0u);
    r->linkSpeed = HxSasRateCode(edfb ? logical : physical, false);
    r->physicalLinkSpeed = HxSasRateCode(physical, false);
    r->deviceSpeed = KR_SPEED_UNKNOWN;
    if (fromExpander)
        HXDebugLog(HX_DBG_DETAIL, "%s:  EXP Page: linkSpeed 0x%x linkSpeedPhysical 0x%x ", f, r->linkSpeed,
                   r->physicalLinkSpeed);
    else
        HXDebugLog(HX_DBG_DETAIL, "%s:  linkSpeed 0x%x physicalLinkSpeed 0x%x", f, r->linkSpeed, r->physicalLinkSpeed);

    ports(f, ctrlId, r, e, manyPhys, static_cast<std::uint8_t>(pageField(dev, HX_SAS_DEV0_PHYSICAL_PORT, 1)),
          HX_SAS_DEV0_PHYSICAL_PORT, GetSASDevicePage0);

    entryFields(r, e);
    r->enclLogicalId = e.enclLogicalId;
    HXDebugLog(HX_DBG_DETAIL, "%s: enclosureLogicalID %llx", f, static_cast<unsigned long long>(e.enclLogicalId));

    const std::uint32_t info = pageField(dev, HX_SAS_DEV0_DEVICE_INFO, 4);
    const bool sata = (info & (HX_DEVINFO_STP_TARGET | HX_DEVINFO_SATA_DEVICE)) != 0;
    const bool ssp = (info & HX_DEVINFO_SSP_TARGET) != 0;
    if (e.scsiDevType == HX_SCSI_TYPE_DISK) {
        r->driveType &= static_cast<std::uint16_t>(~(KR_DRIVE_TYPE_IN_VOLUME | KR_DRIVE_TYPE_GLOBAL_SPARE));
        setInterface(r, KR_INTERFACE_NONE);
        r->interfaceType = KR_INTERFACE_NONE;
        HXDebugLog(HX_DBG_DETAIL, "%s: pSasDevPg0->DeviceInfo 0x%x", f, info);
        if (sata) {
            setInterface(r, KR_INTERFACE_SATA);
            r->interfaceType = KR_INTERFACE_SATA;
        }
        if (ssp) {
            setInterface(r, KR_INTERFACE_SAS);
            r->interfaceType = KR_INTERFACE_SAS;
        }
    } else {
        setInterface(r, KR_INTERFACE_NONE);
        if (sata)
            setInterface(r, KR_INTERFACE_SATA);
        if (ssp) {
            setInterface(r, KR_INTERFACE_SAS);
            r->interfaceType = KR_INTERFACE_SAS;
        }
    }

    connectorIndexes(f, ctrlId, r, e, dev, HX_SAS_DEV0_CONNECTOR_NAME, GetSASDevicePage0,
                     "%s: GetSASDevicePage0 failed; rval 0x%x");
}

void fillPcieDeviceInfo(std::uint32_t ctrlId, KR_PD_INFO* r, const HX_PD_CACHE_ENTRY_IT& e)
{
    const char* f = "fillPcieDeviceInfo";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    HX_DEVICE_ADDRESS a = pageAddress(ctrlId, e.devHandle);
    HXPage dev(HX_DEVICE_PAGE0_BYTES, 0);
    const std::uint32_t rval = GetPCIEDevicePage0(&a, dev);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s:  GetSASDevicePage0 failed, devSel.TargetID: 0x%x, rval %x", f, e.targetId, rval);
        return;
    }
    r->linkSpeed = HxPcieRateCode(static_cast<std::uint8_t>(pageField(dev, HX_PCIE_DEV0_NEGOTIATED_RATE, 1) & 0x0F));
    r->physicalLinkSpeed = r->linkSpeed;
    HXDebugLog(HX_DBG_DETAIL, "%s:  linkSpeed 0x%x physicalLinkSpeed 0x%x", f, r->linkSpeed, r->physicalLinkSpeed);
    const unsigned supported = pageField(dev, HX_PCIE_DEV0_SUPPORTED_RATES, 1);
    r->deviceSpeed = KR_SPEED_UNKNOWN;
    for (int bit = 4; bit >= 0; --bit)
        if ((supported & (1u << bit)) != 0) {
            r->deviceSpeed = static_cast<std::uint8_t>(KR_SPEED_PCIE_2_5GT + bit);
            break;
        }
    HXDebugLog(HX_DBG_DETAIL, "%s:  deviceSpeed 0x%x ", f, r->deviceSpeed);

    entryFields(r, e);
    if (e.scsiDevType == HX_SCSI_TYPE_DISK || e.scsiDevType == HX_SCSI_TYPE_SEP) {
        r->driveType &= static_cast<std::uint16_t>(~(KR_DRIVE_TYPE_IN_VOLUME | KR_DRIVE_TYPE_GLOBAL_SPARE));
        setInterface(r, KR_INTERFACE_NONE);
        if (e.deviceInfo == HX_PCIE_DEVINFO_NVME) {
            setInterface(r, KR_INTERFACE_NVME);
            r->interfaceType = KR_INTERFACE_NVME;
        } else if (e.deviceInfo == HX_PCIE_DEVINFO_SCSI) {
            setInterface(r, KR_INTERFACE_PCIE_SCSI);
            r->interfaceType = KR_INTERFACE_PCIE_SCSI;
        }
    }
    const std::uint8_t maxWidth = HxPcieWidthCode(static_cast<std::uint8_t>(pageField(dev, HX_PCIE_DEV0_MAX_WIDTH, 1)));
    const std::uint8_t width =
        HxPcieWidthCode(static_cast<std::uint8_t>(pageField(dev, HX_PCIE_DEV0_NEGOTIATED_WIDTH, 1)));
    r->pcieWidths = static_cast<std::uint8_t>(maxWidth | (width << 4));
    HXDebugLog(HX_DBG_DETAIL, "%s: maxWidth: 0x%x, negotiatedWidth: 0x%x", f, maxWidth, width);
    HXDebugLog(HX_DBG_DETAIL, "%s: interfaceType: 0x%x, deviceSpeed: 0x%x", f, r->interfaceType, r->deviceSpeed);

    if (r->interfaceType == KR_INTERFACE_NVME || r->deviceSpeed == KR_SPEED_PCIE_2_5GT) {
        HXPage page2(HX_PCIE_DEV2_BYTES, 0);
        HX_DEVICE_ADDRESS a2 = pageAddress(ctrlId, e.devHandle);
        const std::uint32_t r2 = GetPCIEDevicePage2(&a2, page2);
        if (r2 == HX_SUCCESS) {
            r->pciVendorId = static_cast<std::uint16_t>(pageField(page2, HX_PCIE_DEV2_VENDOR_ID, 2));
            r->pciDeviceId = static_cast<std::uint16_t>(pageField(page2, HX_PCIE_DEV2_DEVICE_ID, 2));
            r->pciSubsystemVendorId = static_cast<std::uint16_t>(pageField(page2, HX_PCIE_DEV2_SUBSYSTEM_VENDOR_ID, 2));
            r->pciSubsystemId = static_cast<std::uint16_t>(pageField(page2, HX_PCIE_DEV2_SUBSYSTEM_ID, 2));
            r->pciRevisionId = static_cast<std::uint8_t>(pageField(page2, HX_PCIE_DEV2_REVISION_ID, 1));
        } else {
            HXDebugLog(HX_DBG_ERROR, "%s: GetPCIEDevicePage2 failed rval 0x%x", f, r2);
        }
    }

    connectorIndexes(f, ctrlId, r, e, dev, HX_PCIE_DEV0_CONNECTOR_NAME, GetPCIEDevicePage0,
                     "%s: GetPCIEDevicePage0 failed rval 0x%x");

    if (GetCtrl(ctrlId) == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", f, ctrlId);
        return;
    }
    const bool manyPhys = manyPhysOf(f, ctrlId);
    const std::uint8_t port = static_cast<std::uint8_t>(pageField(dev, HX_PCIE_DEV0_PHYSICAL_PORT, 1));
    if (manyPhys || !hasPartner(e)) {
        ports(f, ctrlId, r, e, manyPhys, port, HX_PCIE_DEV0_PHYSICAL_PORT, GetPCIEDevicePage0);
        return;
    }
    // A partner path of a PCIe device logs its nibble without the mask text.
    r->connectedPort = port;
    HXDebugLog(HX_DBG_DETAIL, "%s: set lower nibble using PhysicalPort 0x%x", f, port);
    HXDebugLog(HX_DBG_DETAIL, "%s: Entered multipath case to fill connectedPortNumbers", f);
    HX_DEVICE_ADDRESS pa = pageAddress(ctrlId, e.altDevHandle);
    HXPage partner(HX_DEVICE_PAGE0_BYTES, 0);
    if (GetPCIEDevicePage0(&pa, partner) == HX_SUCCESS) {
        const std::uint8_t other = static_cast<std::uint8_t>(pageField(partner, HX_PCIE_DEV0_PHYSICAL_PORT, 1));
        r->connectedPort = static_cast<std::uint8_t>(r->connectedPort | (other << 4));
        HXDebugLog(HX_DBG_DETAIL, "%s: set upper nibble using PhysicalPort 0x%x", f, other);
    }
}

std::uint8_t GetDeviceSpeed(const HX_DEVICE_ADDRESS* address, const KR_PD_INFO* r)
{
    const char* f = "GetDeviceSpeed";
    constexpr std::uint32_t kBytes = 512;
    std::uint8_t data[kBytes] = {};
    std::uint32_t copied = 0;
    const std::uint8_t iface = interfaceOf(r);
    const std::uint32_t rval = FireSCSIModesense(address, kBytes, data, iface, &copied);
    if (rval != HX_SUCCESS)
        HXDebugLog(HX_DBG_DETAIL, "%s: FireSCSIModesense failed!! deviceId %d, rval 0x%x", f, r->deviceId, rval);
    std::uint8_t speed = 0;
    if (iface == KR_INTERFACE_SAS) {
        // A descriptor counts only when the drive sent all of it.
        auto descriptor = [&](std::size_t i) -> const std::uint8_t* {
            const std::size_t at = HX_MODE_PHY_DESCRIPTORS + i * HX_MODE_PHY_DESCRIPTOR_BYTES;
            return at + HX_MODE_PHY_DESCRIPTOR_BYTES <= copied ? data + at : nullptr;
        };
        auto hwMax = [](const std::uint8_t* d) -> std::uint8_t {
            return d == nullptr ? 0 : static_cast<std::uint8_t>(d[HX_MODE_PHY_HW_MAX_RATE] & 0x0F);
        };
        std::uint8_t rate = 0;
        if (r->pathCount == 2 && r->sasAddr[0] != 0 && r->sasAddr[1] != 0) {
            rate = std::min(hwMax(descriptor(0)), hwMax(descriptor(1)));
            HXDebugLog(HX_DBG_DETAIL, "%s: Device is connected in multipath, devSpeed = 0x%x", f, rate);
        } else {
            for (std::size_t i = 0; i < 2; ++i) {
                const std::uint8_t* d = descriptor(i);
                if (d != nullptr && be64At(d + HX_MODE_PHY_SAS_ADDRESS) == r->sasAddr[0]) {
                    rate = hwMax(d);
                    break;
                }
            }
            HXDebugLog(HX_DBG_DETAIL, "%s: GetDeviceSpeed : Device is connected in singlepath, devSpeed = 0x%x", f,
                       rate);
        }
        speed = HxSasRateCode(rate, false);
    } else {
        const std::uint8_t caps = HX_ATA_INFO_SATA_CAPABILITIES < copied ? data[HX_ATA_INFO_SATA_CAPABILITIES] : 0;
        HXDebugLog(HX_DBG_DETAIL, "%s: GetDeviceSpeed : devSpeed = 0x%x", f, caps);
        speed = HxSataCapabilityCode(caps);
    }
    if (speed == KR_SPEED_UNKNOWN)
        HXDebugLog(HX_DBG_DETAIL, "%s: Device Speed is unknown", f);
    return speed;
}

std::uint32_t GetPDMediaType(std::uint32_t ctrlId, std::uint16_t targetId, std::uint16_t devHandle,
                             std::uint8_t* mediaType)
{
    const char* f = "GetPDMediaType";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (mediaType == nullptr)
        return HX_ERR_NULL_POINTER;
    HX_DEVICE_ADDRESS a = pageAddress(ctrlId, targetId);
    a.devHandle = devHandle;
    std::uint8_t page[64] = {};
    if (FireSCSIInquiry(&a, sizeof page, page, 0xB1) != HX_SUCCESS) {
        *mediaType = KR_MEDIA_UNKNOWN;
        return HX_SUCCESS;
    }
    const unsigned rotation = static_cast<unsigned>(page[4]) << 8 | page[5];
    *mediaType = rotation == 1 ? KR_MEDIA_SOLID_STATE : KR_MEDIA_ROTATING;
    return HX_SUCCESS;
}

std::uint32_t GetPDInfoFunc(std::uint32_t ctrlId, std::uint16_t deviceId, KR_PD_INFO* r)
{
    const char* f = "GetPDInfoFunc";
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    if (r == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(r, 0, sizeof *r);
    r->connectorIndex[0] = KR_CONNECTOR_NONE;
    r->connectorIndex[1] = KR_CONNECTOR_NONE;
    r->partnerDeviceId = KR_NO_PARTNER;
    r->state = KR_PD_STATE_JBOD;

    CHXCtrl* ctrl = GetCtrl(ctrlId);
    if (ctrl == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: No ctrlId found 0x%x", f, ctrlId);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    HXPdEntry found = GetPdInfoByDeviceId(ctrl, deviceId);
    if (!found) {
        HXDebugLog(HX_DBG_ERROR, "%s: No PD found for deviceId 0x%x", f, deviceId);
        return HX_ERR_DEVICE_NOT_FOUND;
    }
    HX_PD_CACHE_ENTRY e = *found;
    r->deviceId = e.deviceId;
    r->slotNumber = e.slotNumber;
    HXDebugLog(HX_DBG_DETAIL, "%s: slot number 0x%x, ScsiDevType 0x%x", f, e.slotNumber, e.scsiDevType);

    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.targetId = e.targetId;
    address.devHandle = e.devHandle;
    address.physDiskNum = 0xFF;
    std::uint32_t rval = FireSCSIInquiry(&address, sizeof r->inquiry, r->inquiry, 0);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireSCSIInquiry failed!! pageCode 0, deviceId 0x%x, rval 0x%x", f, deviceId,
                   rval);
        return rval;
    }

    if (HXSystem().m_supportUnknownSCSIDevice != 0 && e.unknownDevice == 1 && e.scsiDevType == HX_SCSI_TYPE_UNKNOWN) {
        e.unknownDevice = 0;
        e.scsiDevType = r->inquiry[0] & 0x1F;
        if (e.scsiDevType == HX_SCSI_TYPE_ZONED) {
            HXDebugLog(HX_DBG_DETAIL, "%s: targetId 0x%x is SMR harddisk", f, e.targetId);
            e.scsiDevType = HX_SCSI_TYPE_DISK;
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: updateScsiDevType %d", f, e.scsiDevType);
        const std::uint8_t type = e.scsiDevType;
        updateEntry(ctrlId, deviceId, e.devHandle, [type](HX_PD_CACHE_ENTRY& x) {
            x.unknownDevice = 0;
            x.scsiDevType = type;
        });
        HXDebugLog(HX_DBG_DETAIL, "%s: pdi->scsiDevType %d", f, e.scsiDevType);
    }

    rval = FireSCSIInquiry(&address, sizeof r->vpd83, r->vpd83, 0x83);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireSCSIInquiry failed!! pageCode:0x%x deviceId:0x%x rval:0x%x", f, 0x83,
                   deviceId, rval);
        if (rval == HX_ERR_DEVICE_NOT_FOUND)
            return rval;
    }

    r->notCertified = 0;
    const bool pcie = isPcieEntry(e);
    if (pcie)
        fillPcieDeviceInfo(ctrlId, r, e);
    else
        fillSasDeviceInfo(ctrlId, r, e);

    if (e.scsiDevType == HX_SCSI_TYPE_DISK) {
        HXDebugLog(HX_DBG_DETAIL, "%s: readCapDone 0x%x", f, e.readCapDone);
        if (e.readCapDone == 0) {
            std::uint8_t lunCount = 1;
            std::uint8_t luns[HX_MAX_LUN_LIST] = {};
            if (r->interfaceType == KR_INTERFACE_SAS) {
                rval = GetLunInfo(ctrlId, e.targetId, &lunCount, luns);
                if (rval != HX_SUCCESS) {
                    HXDebugLog(HX_DBG_ERROR, "%s: GetLunInfo failed rval 0x%x", f, rval);
                    lunCount = 0;
                }
            }
            std::uint64_t total = 0;
            std::uint16_t blockLength = 0;
            std::uint8_t exponent = 0;
            rval = HX_SUCCESS;
            const std::size_t n = std::min<std::size_t>(lunCount, HX_MAX_LUN_LIST);
            for (std::size_t i = 0; i < n; ++i) {
                std::uint64_t size = 0;
                rval = FireReadCapacity(ctrlId, e.targetId, &size, &blockLength, &exponent, luns[i]);
                HXDebugLog(HX_DBG_DETAIL, "%s: rawsize 0x%llx", f, static_cast<unsigned long long>(size));
                total += size;
            }
            e.capacity = total;
            e.blockLength = blockLength;
            e.blockExponent = exponent;
            if (total == 0 || n == 0)
                r->state = KR_PD_STATE_UNCONFIGURED_BAD;
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: Error: FireReadCapacity rval:0x%x.  Assume 0", f, rval);
                if (rval == HX_ERR_DEVICE_NOT_FOUND)
                    return rval;
            } else {
                if (n != 0 && (r->inquiry[0] >> 5) != 0)
                    r->state = KR_PD_STATE_JBOD;
                HXDebugLog(HX_DBG_DETAIL, "%s: FireReadCapacity successful", f);
                e.readCapDone = 1;
                updateEntry(ctrlId, deviceId, e.devHandle, [&e](HX_PD_CACHE_ENTRY& x) {
                    x.capacity = e.capacity;
                    x.blockLength = e.blockLength;
                    x.blockExponent = e.blockExponent;
                    x.readCapDone = 1;
                });
            }
        } else if (e.capacity == 0) {
            r->state = KR_PD_STATE_UNCONFIGURED_BAD;
        }
        r->rawSize = e.capacity;
        r->nonCoercedSize = e.capacity;
        r->coercedSize = e.capacity;
        r->blockSize = e.blockLength;
        r->emulatedBlockSize = e.blockExponent;
    } else {
        HXDebugLog(HX_DBG_DETAIL, "%s:  This is not a hard disk. Getting various sizes does not make sense", f);
    }

    r->pathCount = e.sasAddrCount;
    r->brokenPaths = static_cast<std::uint8_t>(e.brokenPaths & 0x0F);
    r->sasAddr[0] = e.sasAddr[0];
    r->sasAddr[1] = e.sasAddr[1];
    r->otherLinkSpeed = r->linkSpeed;

    const bool target = (e.deviceInfo & (HX_DEVINFO_SSP_TARGET | HX_DEVINFO_SATA_DEVICE)) != 0;
    const bool ownSep = target && (e.deviceInfo & (HX_DEVINFO_SEP | HX_DEVINFO_MAKERS_DEVICE)) != 0 &&
                        (e.enclFlags & HX_ENCL0_FLAGS_MNG_MASK) == 1;
    if (!pcie && !ownSep)
        r->deviceSpeed = GetDeviceSpeed(&address, r);
    HXDebugLog(HX_DBG_DETAIL, "%s: pPdInfo->deviceSpeed = %d", f, r->deviceSpeed);

    r->allowedOps = KR_PD_ALLOWED_FOREIGN_IMPORT_REFUSED;
    HXDebugLog(HX_DBG_DETAIL, "%s:  pdi->deviceInfo 0x%x", f, e.deviceInfo);
    if (e.scsiDevType == HX_SCSI_TYPE_TAPE) {
        r->allowedOps &= ~KR_PD_ALLOWED_LOCATE;
        r->mediaType = KR_MEDIA_UNKNOWN;
    } else {
        if (e.enclType != 0 && (r->enclDeviceId != HX_NO_HANDLE || e.enclType == 2))
            r->allowedOps |= KR_PD_ALLOWED_LOCATE;
        if (e.scsiDevType == HX_SCSI_TYPE_SEP) {
            r->mediaType = KR_MEDIA_UNKNOWN;
        } else {
            rval = GetPDMediaType(ctrlId, e.targetId, e.devHandle, &r->mediaType);
            if (rval != HX_SUCCESS)
                HXDebugLog(HX_DBG_ERROR, "%s:  GetPdMediaType returned 0x%x", f, rval);
        }
    }
    r->properties &= ~KR_PD_PROP_PI_BITS;
    r->properties |= KR_PD_PROP_PHYSICAL_LINK_SPEED;
    r->enclPosition = e.enclLevel;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: exit", f);
    return HX_SUCCESS;
}

std::uint32_t GetPDInfo(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetPDInfo";
    if (lplcp == nullptr || lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pclp] OR [pData] is NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (lplcp->dataSize < KR_D_INFO) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < KR_D_INFO (0x%lx)", f, lplcp->dataSize,
                   static_cast<unsigned long>(KR_D_INFO));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    return GetPDInfoFunc(lplcp->ctrlId, lplcp->deviceId, reinterpret_cast<KR_PD_INFO*>(lplcp->pData));
}

std::uint32_t GetPDAllowedOperation(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetPDAllowedOperation";
    if (lplcp == nullptr || lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [pclp] OR [pData] NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (lplcp->dataSize < 4)
        return HX_ERR_INCORRECT_DATA_SIZE;
    std::memset(lplcp->pData, 0, 4);
    KR_PD_INFO record;
    const std::uint32_t rval = GetPDInfoFunc(lplcp->ctrlId, lplcp->deviceId, &record);
    if (rval != HX_SUCCESS)
        return rval;
    if (record.enclDeviceId == record.deviceId) {
        HXDebugLog(HX_DBG_ERROR, "%s: Device is an Enclosure enclId 0x%x", f, record.enclDeviceId);
        return HX_ERR_INVALID_PARAMETER;
    }
    std::memcpy(lplcp->pData, &record.allowedOps, 4);
    return HX_SUCCESS;
}

void RegisterPdInfoHandlers(HXDispatchTable& table)
{
    table.install(HX_PD_CMD_TYPE, HX_GET_PD_INFO, GetPDInfo);
    table.install(HX_PD_CMD_TYPE, HX_GET_PD_ALLOWED_OPS, GetPDAllowedOperation);
}

#else // flavour IR3: GetPDInfoFunc is the integrated-RAID builder (hadrix/raid)

std::uint32_t GetPDInfo(HX_LIB_REQUEST* lplcp)
{
    if (lplcp->dataSize < KR_D_INFO)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    return GetPDInfoFunc(lplcp->ctrlId, lplcp->deviceId, reinterpret_cast<KR_PD_INFO*>(lplcp->pData));
}

void RegisterPdInfoHandlers(HXDispatchTable& table) { table.install(HX_PD_CMD_TYPE, HX_GET_PD_INFO, GetPDInfo); }

#endif

} // namespace quovarn::hadrix::HX_FLAVOUR
