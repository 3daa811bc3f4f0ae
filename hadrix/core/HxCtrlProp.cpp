// The controller properties record of an HBA (1/1) and flavour IR3's
// manufacturing defaults of DCMD 0x010E0201. An HBA has no properties of
// its own: fixed values and a few configuration pages.

#include <cstring>

#include "hadrix/core/HxCtrlInfo.h"
#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxPageReaders.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint32_t kMfgPage4Bytes = 108;
constexpr std::uint32_t kMfgPage10Bytes = 104;
constexpr std::uint32_t kIoUnitPage11Bytes = 48;
// The manufacturing defaults: the least buffer, and the byte written.
constexpr std::uint32_t kMfcDefaultsLeastBytes = 76;
constexpr std::size_t kTreatR1EAsR10At = 50;

std::uint8_t p8(const HXPage& p, std::size_t off) { return off < p.size() ? p[off] : 0; }
std::uint32_t p32(const HXPage& p, std::size_t off)
{
    return static_cast<std::uint32_t>(p8(p, off)) | static_cast<std::uint32_t>(p8(p, off + 1)) << 8 |
           static_cast<std::uint32_t>(p8(p, off + 2)) << 16 | static_cast<std::uint32_t>(p8(p, off + 3)) << 24;
}

[[maybe_unused]] std::uint32_t fillCtrlPropIT(HX_LIB_REQUEST* lplcp)
{
    const char* f = "GetCtrlProp";
    if (lplcp == nullptr || lplcp->pData == nullptr) {
        HXDebugLog(HX_DBG_ERROR, "%s: [plcp] or [pData] NULL", f);
        return HX_ERR_NULL_POINTER;
    }
    if (lplcp->dataSize < sizeof(KR_CTLR_PROP)) {
        HXDebugLog(HX_DBG_ERROR, "%s: dataSize (0x%x) < KR_CTLR_PROP (0x%lx)", f, lplcp->dataSize,
                   static_cast<unsigned long>(sizeof(KR_CTLR_PROP)));
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    auto* prop = reinterpret_cast<KR_CTLR_PROP*>(lplcp->pData);
    std::memset(prop, 0, sizeof *prop);
    prop->autoRebuild = 1;
    prop->loadBalanceMode = 1;
    prop->flags32 = 0x01;
    prop->flags33 = 0x20;
    prop->batteryWarning = 1;
    HXPage page(kIoUnitPage11Bytes, 0);
    const std::uint32_t rval = GetIoUnitPage11(lplcp->ctrlId, page);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: GetIoUnitPage11 failed rval 0x%x", f, rval);
        return rval;
    }
    prop->spinupDriveCount = p8(page, 8);
    prop->spinupDelay = p8(page, 9);
    return HX_SUCCESS;
}

} // namespace

std::uint32_t FillCtrlPropIR3(std::uint32_t ctrlId, KR_CTLR_PROP* prop)
{
    std::memset(prop, 0, sizeof *prop);
    std::uint32_t rval = HX_SUCCESS;
    if (IsCtrlIT(ctrlId) == 1) {
        prop->autoRebuild = 1;
        prop->rebuildRate = prop->bgiRate = prop->ccRate = 0;
        prop->flags34 &= 0xFE;
    } else {
        HXPage mfg4(kMfgPage4Bytes, 0);
        if (GetManufacturingPage4(ctrlId, mfg4) == HX_SUCCESS) {
            const std::uint8_t rate = p8(mfg4, 101);
            prop->rebuildRate = prop->bgiRate = prop->ccRate = rate;
            prop->coercionMode = static_cast<std::uint8_t>(p32(mfg4, 8) >> 10 & 0x07);
            prop->autoRebuild = ((p32(mfg4, 76) | p32(mfg4, 80)) & 0x04) != 0 ? 1 : 0;
        }
        HXPage mfg10(kMfgPage10Bytes, 0);
        rval = GetManufacturingPage10(ctrlId, mfg10);
        if (rval == HX_SUCCESS)
            prop->flags34 = static_cast<std::uint8_t>((prop->flags34 & 0xFE) | (p8(mfg10, 13) & 0x01));
    }
    prop->loadBalanceMode = 1;
    prop->flags32 |= 0x01;
    prop->batteryWarning = 1;
    return rval;
}

std::uint32_t GetCtrlProp(HX_LIB_REQUEST* lplcp)
{
    if constexpr (kIsIT) {
        return fillCtrlPropIT(lplcp);
    } else {
        if (lplcp == nullptr || lplcp->pData == nullptr)
            return HX_ERR_NULL_POINTER;
        if (lplcp->dataSize < sizeof(KR_CTLR_PROP))
            return HX_ERR_INCORRECT_DATA_SIZE;
        return FillCtrlPropIR3(lplcp->ctrlId, reinterpret_cast<KR_CTLR_PROP*>(lplcp->pData));
    }
}

std::uint32_t GetMFCDefaults(std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t length)
{
    if (length < kMfcDefaultsLeastBytes)
        return HX_ERR_INCORRECT_DATA_SIZE;
    if (buffer == nullptr)
        return HX_ERR_NULL_POINTER;
    if (IsCtrlIT(ctrlId) == 1) {
        std::memset(buffer, 0, length);
        return HX_SUCCESS;
    }
    HXPage page(kMfgPage10Bytes, 0);
    const std::uint32_t rval = GetManufacturingPage10(ctrlId, page);
    if (rval == HX_SUCCESS && p8(page, 4) != 0) {
        buffer[kTreatR1EAsR10At] = static_cast<std::uint8_t>(p8(page, 12) >> 2 & 0x01);
        HXDebugLog(HX_DBG_DETAIL, "GetMFCDefaults: ctrlID:%d treatR1EAsR10:%d\n", static_cast<int>(ctrlId),
                   buffer[kTreatR1EAsR10At]);
    }
    return rval;
}

} // namespace quovarn::hadrix::HX_FLAVOUR
