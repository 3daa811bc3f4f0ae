/*
 * Works on one flavour's process-wide state directly: HX_FLAVOUR names the namespace, so each
 * build of the code calls that flavour's own functions. The page-length and image functions go
 * through the controllers an earlier initialisation found, and do nothing when there are none, as
 * after resetLibraryState.
 */
#include "fuzz/LibraryState.h"

#include <cstring>
#include <vector>

#include "hadrix/core/HxDebug.h"
#include "hadrix/firmware/HxBios.h"
#include "hadrix/firmware/HxFwImage.h"
#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/events/HxMapEvt.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {

void resetLibraryState()
{
    // The monitor threads go first, as they could still be using the node and the controllers
    // taken away below.
    CleanupAenHandler();
    close_ioctl_handler();
    ResetSystemObject();
    ResetInitState();
    ResetEventMapState();
}

void readConfiguration()
{
    HXDebugReset();
#if defined(QUOVARN_HX_IT)
    CHXDebug_ReadIniFile(&HXDebug());
#else
    ReadIniFile(&HXDebug());
#endif
    HXDebugLog(HX_DBG_WARNING, "%s: a warning after the configuration", "readConfiguration");
    HXDebugLog(HX_DBG_ERROR, "%s: an error after the configuration", "readConfiguration");
    // Settings read from the file must not carry over into the next input.
    HXDebugReset();
}

void stopThreads() { CleanupAenHandler(); }

void forgetPageLengths()
{
    for (std::uint8_t i = 0; i < GetCtrlCount(); ++i)
        if (CHXCtrl* c = GetCtrlByIndex(i))
            std::memset(c->configPageLength, 0, sizeof c->configPageLength);
}

void readImage(const unsigned char* data, unsigned long size, unsigned char codeType)
{
    const CHXCtrl* first = GetCtrlByIndex(0);
    if (first == nullptr)
        return;
    const std::uint32_t ctrlId = first->ctrlId;
    // The request takes a writable pointer, and a lone component points into this copy, so it has
    // to outlive the loop.
    std::vector<std::uint8_t> image(data, data + size);
    HX_LIB_REQUEST request{};
    request.ctrlId = ctrlId;
    request.dataSize = static_cast<std::uint32_t>(image.size());
    request.pData = image.data();
    std::vector<FlashComponent> components;
    // An image that does not decode as a package is still checked, whole, as the only component.
    if (ImageDecode(&request, components) != HX_SUCCESS || components.empty())
        components = {request};
    for (const FlashComponent& c : components) {
        std::uint8_t flag = 0;
        ValidateFirmwareImage(c.pData, c.dataSize, ctrlId, &flag, 0xFF);
        ValidateBiosImage(c.pData, c.dataSize, ctrlId);
        verifyBiosFcodeImage(static_cast<std::uint16_t>(first->pciDeviceId), c.pData, c.dataSize, codeType, false);
    }
}

} // namespace quovarn::hadrix::HX_FLAVOUR
