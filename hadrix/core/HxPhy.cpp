// The SAS PHY and PCIe lane connection tables, built from SAS IO unit
// page 0, manufacturing pages 5 and 7, SAS PHY page 0 and the device
// pages of what each PHY or lane names as attached; and the PHY table's
// DCMD handler.

#include "hadrix/core/HxPhy.h"

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDcmd.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDevicePages.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxPhyPages.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

std::uint32_t deviceBits(std::uint32_t deviceInfo)
{
    const auto bit = [deviceInfo](unsigned from, unsigned to) { return ((deviceInfo >> from) & 1u) << to; };
    return (deviceInfo & KR_PHY_DEVICE_TYPE_MASK) | bit(7, 3) | bit(4, 4) | bit(5, 5) | bit(6, 6) | bit(8, 7) |
           bit(9, 8) | bit(10, 9);
}

} // namespace

std::uint32_t GetSASPhyConnection(std::uint32_t ctrlId, KR_SAS_PHY_CONNECTIONS* record,
                                  [[maybe_unused]] bool fromIoUnitPage0)
{
    const char* f = "GetSASPhyConnection";
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter", f);
    HXPage ioUnit0(HX_SAS_IO_UNIT0_BYTES, 0);
    std::uint32_t rval = GetSasIOUnitPage0(ctrlId, ioUnit0);
    if (rval != HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_ERROR, "%s: GetSasIOUnitPage0 failed rval 0x%x", f, rval);
        else
            HXDebugLog(HX_DBG_ERROR, "GetSASPhyConnection: GetSasIOUnitPage0 failed\n");
        return rval;
    }
    HXDebugDump(HX_DBG_MORE_DETAIL, "SasIOUnitPage0: ", ioUnit0.data(), static_cast<std::uint32_t>(ioUnit0.size()));
    const unsigned ioUnitPhys = HxIoUnitNumPhys(ioUnit0);
    unsigned phys = ioUnitPhys;
    HXPage mnf7;
    if (kIsIT) {
        if (!fromIoUnitPage0) {
            HXPage mnf5(32, 0);
            rval = GetManufacturingPage5(ctrlId, mnf5);
            if (rval != HX_SUCCESS) {
                HXDebugLog(HX_DBG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", f, rval);
                return rval;
            }
            phys = mnf5.size() > 4 ? mnf5[4] : 0;
        }
        mnf7.assign(64, 0);
        rval = GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
        if (rval != HX_SUCCESS)
            return rval;
    }
    // The record holds 24 PHYs, and its count never claims more.
    const unsigned stored = phys < KR_MAX_PHY_CONNECTIONS ? phys : KR_MAX_PHY_CONNECTIONS;
    record->count = stored;
    for (unsigned i = 0; i < stored; ++i) {
        HXPage phy0(32, 0);
        if (GetSASPhyPage0(ctrlId, static_cast<std::uint8_t>(i), phy0) == HX_SUCCESS)
            HXDebugDump(HX_DBG_MORE_DETAIL, "SASPhyPage0: ", phy0.data(), static_cast<std::uint32_t>(phy0.size()));
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = ctrlId;
        address.devHandle = static_cast<std::uint16_t>(HxPageField(phy0, HX_SAS_PHY0_ATTACHED_HANDLE, 2));
        address.form = HX_PAGE_FORM_HANDLE;
        HXPage device(HX_DEVICE_PAGE0_BYTES, 0);
        if (GetSASDevicePage0(&address, device) != HX_SUCCESS)
            continue;
        const auto deviceInfo = static_cast<std::uint32_t>(HxPageField(device, HX_SAS_DEV0_DEVICE_INFO, 4));
        const std::uint32_t type = deviceInfo & KR_PHY_DEVICE_TYPE_MASK;
        if (type == 0 || type > 3)
            continue;
        KR_SAS_PHY_CONNECTION& e = record->phy[i];
        e.sasAddress = HxPageField(device, HX_SAS_DEV0_SAS_ADDRESS, 8);
        e.attachedPhyId = static_cast<std::uint8_t>(HxPageField(phy0, HX_SAS_PHY0_ATTACHED_PHY, 1));
        if (!kIsIT) {
            e.bits = (e.bits & ~0x3FFu) | deviceBits(deviceInfo);
            continue;
        }
        e.connectorIndex = HxConnectorIndex(mnf7, i);
        std::uint32_t bits = deviceBits(deviceInfo);
        std::uint32_t port = 0;
        std::uint32_t portValid = 0;
        // Only PHYs that SAS IO unit page 0 itself describes have a port.
        if (i < ioUnitPhys) {
            const std::size_t at = HX_SAS_IO_UNIT0_PHYS + i * HX_SAS_IO_UNIT0_PHY_BYTES;
            port = ioUnit0[at + HX_IO_UNIT0_PORT] & 0x3Fu;
            portValid = (ioUnit0[at + HX_IO_UNIT0_PORT_FLAGS] & 0x08) == 0 ? 1 : 0;
        }
        bits |= port << KR_PHY_PORT_SHIFT;
        if (portValid != 0)
            bits |= KR_PHY_PORT_VALID;
        e.bits = bits;
        HXDebugLog(HX_DBG_DETAIL, "%s: count: 0x%x, connectorIndex: 0x%x, sasPortNumber: 0x%x, sasPortNumberValid: 0x%x",
                   f, i, e.connectorIndex, port, portValid);
    }
    return HX_SUCCESS;
}

std::uint32_t GetPCIeLaneConnection(std::uint32_t ctrlId, KR_PCIE_LANE_CONNECTIONS* record)
{
    const char* f = "GetPCIeLaneConnection";
    if (record == nullptr)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Enter", f);
    HXPage ioUnit0(HX_PCIE_IO_UNIT0_BYTES, 0);
    std::uint32_t rval = GetPcieIOUnitPage0(ctrlId, ioUnit0);
    if (rval != HX_SUCCESS)
        return rval;
    HXPage mnf7(64, 0);
    rval = GetManufacturingPage7(ctrlId, mnf7, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval != HX_SUCCESS)
        return rval;
    const unsigned lanes = HxIoUnitNumPhys(ioUnit0);
    const unsigned stored = lanes < KR_MAX_PHY_CONNECTIONS ? lanes : KR_MAX_PHY_CONNECTIONS;
    record->count = stored;
    for (unsigned i = 0; i < stored; ++i) {
        const std::size_t at = HX_PCIE_IO_UNIT0_PHYS + i * HX_PCIE_IO_UNIT0_PHY_BYTES;
        HX_DEVICE_ADDRESS address{};
        address.ctrlId = ctrlId;
        address.devHandle = static_cast<std::uint16_t>(HxPageField(ioUnit0, at + HX_IO_UNIT0_ATTACHED_HANDLE, 2));
        address.form = HX_PAGE_FORM_HANDLE;
        if (address.devHandle == 0)
            continue;
        HXPage device(HX_DEVICE_PAGE0_BYTES, 0);
        if (GetPCIEDevicePage0(&address, device) != HX_SUCCESS)
            continue;
        const auto type = static_cast<std::uint8_t>(HxPageField(device, HX_PCIE_DEV0_DEVICE_INFO, 4) & 0x0F);
        if (type != 1 && type != 3)
            continue;
        KR_PCIE_LANE_CONNECTION& e = record->lane[i];
        e.wwid = HxPageField(device, HX_PCIE_DEV0_WWID, 8);
        e.reserved8 = 0xFFFF;
        e.typeAndClocking = static_cast<std::uint8_t>((e.typeAndClocking & ~0x3Cu) | (type << 2));
        e.connectorIndex = HxConnectorIndex(mnf7, i);
        if ((ioUnit0[at + HX_IO_UNIT0_PHY_FLAGS] & 0x08) == 0)
            e.linkAndEnabled |= 0x80;
        HXDebugLog(HX_DBG_DETAIL, "%s: count: 0x%x, lane->connectorIndex: 0x%x", f, i, e.connectorIndex);
    }
    return HX_SUCCESS;
}

std::uint32_t GetPhyConnections(HX_LIB_REQUEST* lplcp)
{
    const char* f = kIsIT ? "GetPhyConnections" : "GetPHYConnections";
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Entry", f);
    else
        HXDebugLog(HX_DBG_ENTRY_EXIT, "GetPHYConnections: Entry\n");
    HX_DCMD_INPUT_S* in = DcmdInputOf(lplcp);
    std::uint32_t rval = HX_SUCCESS;
    if (in == nullptr || in->pData == nullptr)
        rval = HX_ERR_NULL_POINTER;
    else if (in->dataTransferLength < sizeof(KR_SAS_PHY_CONNECTIONS))
        rval = HX_ERR_INCORRECT_DATA_SIZE;
    else
        rval = GetSASPhyConnection(lplcp->ctrlId, reinterpret_cast<KR_SAS_PHY_CONNECTIONS*>(in->pData), false);
    if (rval == HX_SUCCESS) {
        if (kIsIT)
            HXDebugLog(HX_DBG_DETAIL, "%s: Successfully retrieved phyconnections", f);
        else
            HXDebugLog(HX_DBG_DETAIL, "GetPHYConnections: Successfully Retrieved\n");
    }
    if (kIsIT)
        HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: Exit rval 0x%x", f, rval);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
