// The AdapterDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::getShowBasic(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBasic");
}

int AdapterDataCvf::getShowVersion(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowVersion");
}

int AdapterDataCvf::getShowBus(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBus");
}

int AdapterDataCvf::getShowPendingImages(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowPendingImages");
}

int AdapterDataCvf::getShowStatus(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowStatus");
}

int AdapterDataCvf::getShowSupportedAdpOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedAdpOperations");
}

int AdapterDataCvf::getShowSupportedPDOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedPDOperations");
}

int AdapterDataCvf::getSecureEKMSDetails(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getSecureEKMSDetails");
}

int AdapterDataCvf::getShowSupportedVDOperations(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowSupportedVDOperations");
}

int AdapterDataCvf::getShowHwConfig(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowHwConfig");
}

int AdapterDataCvf::getShowPolicies(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowPolicies");
}

int AdapterDataCvf::getShowBoot(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowBoot");
}

int AdapterDataCvf::getShowClusterInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowClusterInfo");
}

int AdapterDataCvf::getShowDefaults(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowDefaults");
}

int AdapterDataCvf::getShowCapabilities(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowCapabilities");
}

int AdapterDataCvf::getShowNextSchdTask(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getShowNextSchdTask");
}

int AdapterDataCvf::getBasicCtrlInfo(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getBasicCtrlInfo");
}

int AdapterDataCvf::getSecureBootDetails(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::getSecureBootDetails");
}

int AdapterDataCvf::isSSDLumatierEnabled(void*)
{
    return notYetBuilt("AdapterDataCvf::isSSDLumatierEnabled");
}

int AdapterDataCvf::getPackageComponentVersion(char*)
{
    return notYetBuilt("AdapterDataCvf::getPackageComponentVersion");
}

int AdapterDataCvf::endMuxModeUpdate()
{
    return notYetBuilt("AdapterDataCvf::endMuxModeUpdate");
}

} // namespace quovarn
