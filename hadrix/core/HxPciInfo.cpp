// The PCI information record of 1/11: the controller's PCI address, the
// first 64 configuration bytes and (IT) the PCI Express link registers and
// the domain.

#include <cstring>

#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxDispatch.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::size_t kConfigBytes = 256;
constexpr std::uint8_t kCapabilityPointerAt = 0x34;
constexpr std::uint8_t kInterruptLineAt = 0x3C;
constexpr std::uint8_t kCapFirst = 0x40;
constexpr std::uint8_t kCapLast = 0xFC;
// More entries than the capability area can hold means a looped list.
constexpr int kMaxCapabilities = 48;
constexpr std::uint8_t kCapPciExpress = 0x10;
constexpr std::size_t kLinkCapabilitiesAt = 0x0C;
constexpr std::size_t kLinkStatusAt = 0x12;

// The 32-bit little-endian value at off, bytes beyond the configuration
// space read as 0.
std::uint32_t configWord(const std::uint8_t* config, std::size_t off)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (off + i < kConfigBytes)
            v |= static_cast<std::uint32_t>(config[off + i]) << (8 * i);
    return v;
}

// Offset of the PCI Express capability, 0 when the list has none.
std::size_t expressCapability(const std::uint8_t* config)
{
    std::uint8_t pointer = config[kCapabilityPointerAt];
    for (int seen = 0; pointer != 0 && seen < kMaxCapabilities; ++seen) {
        if (pointer < kCapFirst || pointer > kCapLast)
            break;
        if (config[pointer] == kCapPciExpress)
            return pointer;
        pointer = config[pointer + 1];
    }
    return 0;
}

} // namespace

std::uint32_t GetPCIInfo(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetPCIInfo";
    if (lplcp->dataSize < sizeof(HX_PCI_INFO))
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (lplcp->pData == nullptr)
        return HX_ERR_NULL_POINTER;
    const CHXCtrl* ctrl = GetCtrl(lplcp->ctrlId);
    if (ctrl == nullptr)
        return HX_ERR_INVALID_CTRL;
    std::uint8_t config[kConfigBytes] = {};
    const std::uint32_t rval = GetPCIInfoFunc(lplcp->ctrlId, config, sizeof config);
    if (rval != HX_SUCCESS)
        return rval;
    auto* info = reinterpret_cast<HX_PCI_INFO*>(lplcp->pData);
    std::memcpy(info->configSpace, config, sizeof info->configSpace);
    info->busNumber = ctrl->pciBus;
    info->deviceNumber = ctrl->pciDevice;
    info->functionNumber = ctrl->pciFunction;
    info->interruptLine = config[kInterruptLineAt];
    if (kIsIT) {
        // Without a PCI Express capability there are no link registers.
        const std::size_t express = expressCapability(config);
        info->linkCapabilities = express != 0 ? configWord(config, express + kLinkCapabilitiesAt) : 0;
        info->linkStatus = express != 0 ? configWord(config, express + kLinkStatusAt) : 0;
        info->domainId = ctrl->pciSegment;
        HXDebugLog(HX_DBG_DETAIL, "%s: pPciInfo->domainID 0x%x", f, info->domainId);
    }
    return HX_SUCCESS;
}

void RegisterCtrlRecordHandlers(HXDispatchTable& table)
{
    table.install(HX_CTRL_CMD_TYPE, HX_GET_CTRL_PROP, GetCtrlProp);
    table.install(HX_CTRL_CMD_TYPE, HX_GET_PCI_INFO, GetPCIInfo);
}

} // namespace quovarn::hadrix::HX_FLAVOUR
