// SAS and PCIe device page 0, read by handle or as the next handle of a
// walk. Flavour IT logs the address and, on success, the page's fields;
// flavour IR3's SAS reader logs nothing.

#include "hadrix/core/HxDevicePages.h"

#include <cstring>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxResultCodes.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kExtSasDevice = 0x12;
constexpr std::uint8_t kExtPcieDevice = 0x1D;

std::uint32_t pageAddress(const HX_DEVICE_ADDRESS& a)
{
    switch (a.form) {
    case HX_PAGE_FORM_GET_NEXT_HANDLE: return a.devHandle;
    case HX_PAGE_FORM_HANDLE: return 0x20000000u + a.devHandle;
    default: return 0;
    }
}

std::uint32_t readDevicePage(const HX_DEVICE_ADDRESS& a, std::uint8_t extType, HXPage& page)
{
    return HxReadExtendedPage(a.ctrlId, extType, 0, pageAddress(a), HX_DEVICE_PAGE0_BYTES, page);
}

void connectorName(const HXPage& page, std::size_t at, char* text)
{
    std::memset(text, 0, 5);
    if (at + 4 <= page.size())
        std::memcpy(text, page.data() + at, 4);
}

void logSasDevicePage(const char* f, std::uint32_t ctrlId, const HXPage& p)
{
    // Read for every drive and enclosure many times a command: the fields
    // are formatted only when the level writes them.
    if (!HXDebugWants(HX_DBG_DETAIL))
        return;
    char name[5];
    connectorName(p, HX_SAS_DEV0_CONNECTOR_NAME, name);
    const auto v = [&p](std::size_t at, std::size_t w) { return static_cast<unsigned>(HxPageField(p, at, w)); };
    HXDebugLog(HX_DBG_DETAIL, "%s: *  SAS Device Page 0 Settings - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDevHandle               - 0x%x", f, v(HX_SAS_DEV0_DEV_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSlot                    - 0x%x", f, v(HX_SAS_DEV0_SLOT, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tAttached Phy Identifier - 0x%x", f, v(HX_SAS_DEV0_ATTACHED_PHY, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureHandle         - 0x%x", f, v(HX_SAS_DEV0_ENCLOSURE_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDeviceInfo              - 0x%x", f, v(HX_SAS_DEV0_DEVICE_INFO, 4));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPhyNum                  - 0x%x", f, v(HX_SAS_DEV0_PHY_NUM, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPhysicalPort            - 0x%x", f, v(HX_SAS_DEV0_PHYSICAL_PORT, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tParentDevHandle         - 0x%x", f, v(HX_SAS_DEV0_PARENT_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tFlags                   - 0x%x", f, v(HX_SAS_DEV0_FLAGS, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSas Address             - 0x%llx", f,
               static_cast<unsigned long long>(HxPageField(p, HX_SAS_DEV0_SAS_ADDRESS, 8)));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDeviceName              - 0x%llx", f,
               static_cast<unsigned long long>(HxPageField(p, HX_SAS_DEV0_DEVICE_NAME, 8)));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tConnectorName           - %s", f, name);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPortGroups              - 0x%x", f, v(HX_SAS_DEV0_PORT_GROUPS, 1));
}

void logPcieDevicePage(const char* f, std::uint32_t ctrlId, const HXPage& p)
{
    if (!HXDebugWants(HX_DBG_DETAIL))
        return;
    char name[5];
    connectorName(p, HX_PCIE_DEV0_CONNECTOR_NAME, name);
    const auto v = [&p](std::size_t at, std::size_t w) { return static_cast<unsigned>(HxPageField(p, at, w)); };
    HXDebugLog(HX_DBG_DETAIL, "%s: *  PCIE Device Page 0 Settings - MPI Adapter 0x%x", f, ctrlId);
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDevHandle       - 0x%x", f, v(HX_PCIE_DEV0_DEV_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tSlot            - 0x%x", f, v(HX_PCIE_DEV0_SLOT, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tAccessStatus    - 0x%x", f, v(HX_PCIE_DEV0_ACCESS_STATUS, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tEnclosureHandle - 0x%x", f, v(HX_PCIE_DEV0_ENCLOSURE_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tDeviceInfo      - 0x%x", f, v(HX_PCIE_DEV0_DEVICE_INFO, 4));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPortNum         - 0x%x", f, v(HX_PCIE_DEV0_PORT_NUM, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tPhysicalPort    - 0x%x", f, v(HX_PCIE_DEV0_PHYSICAL_PORT, 1));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tParentDevHandle - 0x%x", f, v(HX_PCIE_DEV0_PARENT_HANDLE, 2));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tFlags           - 0x%x", f, v(HX_PCIE_DEV0_FLAGS, 4));
    HXDebugLog(HX_DBG_DETAIL, "%s: \tConnectorName   - %s", f, name);
}

} // namespace

std::uint32_t HxReadExtendedPage(std::uint32_t ctrlId, std::uint8_t extType, std::uint8_t number,
                                 std::uint32_t pageAddress, std::uint32_t bytes, HXPage& page)
{
    HX_CONFIG_PAGE icp =
        MakeConfigPageRequest(ctrlId, MPI2_CONFIG_PAGETYPE_EXTENDED, extType, number, pageAddress, bytes);
    const std::uint32_t rval = GetConfigPage(&icp, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT);
    if (rval == HX_SUCCESS) {
        icp.pData.resize(icp.dataLen);
        page = std::move(icp.pData);
    }
    return rval;
}

std::uint64_t HxPageField(const HXPage& page, std::size_t offset, std::size_t width)
{
    std::uint64_t v = 0;
    if (offset + width > page.size() || width > 8)
        return 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= static_cast<std::uint64_t>(page[offset + i]) << (8 * i);
    return v;
}

std::uint32_t GetSASDevicePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetSASDevicePage0";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    if (kIsIT)
        HXDebugLog(HX_DBG_DETAIL, "%s: PageAddress(Form:Handle) : 0x%x ", f, pageAddress(*address));
    const std::uint32_t rval = readDevicePage(*address, kExtSasDevice, page);
    if (kIsIT && rval == HX_SUCCESS)
        logSasDevicePage(f, address->ctrlId, page);
    return rval;
}

std::uint32_t GetPCIEDevicePage0(const HX_DEVICE_ADDRESS* address, HXPage& page)
{
    const char* f = "GetPCIEDevicePage0";
    if (address == nullptr)
        return HX_ERR_NULL_POINTER;
    HXDebugLog(HX_DBG_ENTRY_EXIT, "%s: PageAddress(Form:Handle) : 0x%x ", f, pageAddress(*address));
    const std::uint32_t rval = readDevicePage(*address, kExtPcieDevice, page);
    if (rval == HX_SUCCESS)
        logPcieDevicePage(f, address->ctrlId, page);
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
