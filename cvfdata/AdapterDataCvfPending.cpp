// The AdapterDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/AdapterDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int AdapterDataCvf::getDPMCfg(void*, void*)
{
    return notYetBuilt("AdapterDataCvf::getDPMCfg");
}

int AdapterDataCvf::setDPMState(uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setDPMState");
}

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

int AdapterDataCvf::getEventLogInfo(void*)
{
    return notYetBuilt("AdapterDataCvf::getEventLogInfo");
}

int AdapterDataCvf::getEventList(uint32_t, void*, uint32_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::getEventList");
}

int AdapterDataCvf::getConnectorCount(uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getConnectorCount");
}

int AdapterDataCvf::getConnectorLocation(uint8_t, uint8_t*)
{
    return notYetBuilt("AdapterDataCvf::getConnectorLocation");
}

int AdapterDataCvf::getConnectorName(uint8_t, char*)
{
    return notYetBuilt("AdapterDataCvf::getConnectorName");
}

int AdapterDataCvf::getConnectorsValue(void*)
{
    return notYetBuilt("AdapterDataCvf::getConnectorsValue");
}

int AdapterDataCvf::getPhyCount(void*)
{
    return notYetBuilt("AdapterDataCvf::getPhyCount");
}

int AdapterDataCvf::getConfigPageInfo(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getConfigPageInfo");
}

int AdapterDataCvf::getConfigPageInfoMPI2(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getConfigPageInfoMPI2");
}

int AdapterDataCvf::getPhyConnection(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getPhyConnection");
}

int AdapterDataCvf::getSASAddress(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getSASAddress");
}

int AdapterDataCvf::getSASPortNumber(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getSASPortNumber");
}

int AdapterDataCvf::getSASPortNumberValid(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getSASPortNumberValid");
}

int AdapterDataCvf::getConnectorIndex(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getConnectorIndex");
}

int AdapterDataCvf::getLinkSpeed(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getLinkSpeed");
}

int AdapterDataCvf::setLinkSpeed(uint32_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::setLinkSpeed");
}

int AdapterDataCvf::getAllLaneConnectionInfo(void*)
{
    return notYetBuilt("AdapterDataCvf::getAllLaneConnectionInfo");
}

int AdapterDataCvf::getLaneConnectionInfo(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getLaneConnectionInfo");
}

int AdapterDataCvf::isPhyDisable(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::isPhyDisable");
}

int AdapterDataCvf::startAEC(uint32_t)
{
    return notYetBuilt("AdapterDataCvf::startAEC");
}

int AdapterDataCvf::stopAEC()
{
    return notYetBuilt("AdapterDataCvf::stopAEC");
}

int AdapterDataCvf::disableAEC()
{
    return notYetBuilt("AdapterDataCvf::disableAEC");
}

int AdapterDataCvf::setAECCaptureMode(uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setAECCaptureMode");
}

int AdapterDataCvf::getAEC(void*, uint8_t, void*)
{
    return notYetBuilt("AdapterDataCvf::getAEC");
}

int AdapterDataCvf::showAECSettings(void*)
{
    return notYetBuilt("AdapterDataCvf::showAECSettings");
}

int AdapterDataCvf::filterAECMask(uint32_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::filterAECMask");
}

int AdapterDataCvf::clearAECMask(uint32_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::clearAECMask");
}

int AdapterDataCvf::GetExpanderNumPhy(void*, void*)
{
    return notYetBuilt("AdapterDataCvf::GetExpanderNumPhy");
}

int AdapterDataCvf::getSscdTargetIds(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getSscdTargetIds");
}

int AdapterDataCvf::setSscdTargetIds(void*)
{
    return notYetBuilt("AdapterDataCvf::setSscdTargetIds");
}

int AdapterDataCvf::isSSDLumatierEnabled(void*)
{
    return notYetBuilt("AdapterDataCvf::isSSDLumatierEnabled");
}

int AdapterDataCvf::getCurrentConfigSSCSize(void*)
{
    return notYetBuilt("AdapterDataCvf::getCurrentConfigSSCSize");
}

int AdapterDataCvf::getNVMEErrorList(void*)
{
    return notYetBuilt("AdapterDataCvf::getNVMEErrorList");
}

int AdapterDataCvf::showSSCDFlush(json::Object*)
{
    return notYetBuilt("AdapterDataCvf::showSSCDFlush");
}

int AdapterDataCvf::startDiagPhyLoopBackTest(uint32_t, void*, void*)
{
    return notYetBuilt("AdapterDataCvf::startDiagPhyLoopBackTest");
}

int AdapterDataCvf::getPackageComponentVersion(char*)
{
    return notYetBuilt("AdapterDataCvf::getPackageComponentVersion");
}

int AdapterDataCvf::flushCache()
{
    return notYetBuilt("AdapterDataCvf::flushCache");
}

int AdapterDataCvf::clearEventLog()
{
    return notYetBuilt("AdapterDataCvf::clearEventLog");
}

int AdapterDataCvf::getEventCnt(void*, uint32_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::getEventCnt");
}

int AdapterDataCvf::startDiag(uint32_t, void*)
{
    return notYetBuilt("AdapterDataCvf::startDiag");
}

int AdapterDataCvf::getMuxCount(void*)
{
    return notYetBuilt("AdapterDataCvf::getMuxCount");
}

int AdapterDataCvf::getMuxMode(void*, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::getMuxMode");
}

int AdapterDataCvf::setMuxMode(uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setMuxMode");
}

int AdapterDataCvf::getMuxInfo()
{
    return notYetBuilt("AdapterDataCvf::getMuxInfo");
}

int AdapterDataCvf::endMuxModeUpdate()
{
    return notYetBuilt("AdapterDataCvf::endMuxModeUpdate");
}

int AdapterDataCvf::isSetLinkSpeedSupported(void*)
{
    return notYetBuilt("AdapterDataCvf::isSetLinkSpeedSupported");
}

int AdapterDataCvf::getMemScrubPatterns(void*)
{
    return notYetBuilt("AdapterDataCvf::getMemScrubPatterns");
}

int AdapterDataCvf::setMemScrubPattern(uint32_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setMemScrubPattern");
}

int AdapterDataCvf::adpSetSASAdd(uint64_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::adpSetSASAdd");
}

int AdapterDataCvf::sscForceFlush(uint8_t, uint16_t)
{
    return notYetBuilt("AdapterDataCvf::sscForceFlush");
}

int AdapterDataCvf::getAdpSASAddress(void*)
{
    return notYetBuilt("AdapterDataCvf::getAdpSASAddress");
}

int AdapterDataCvf::getSnapDumpInfo(void*)
{
    return notYetBuilt("AdapterDataCvf::getSnapDumpInfo");
}

int AdapterDataCvf::setSnapDumpInfo(uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::setSnapDumpInfo");
}

int AdapterDataCvf::getSnapDumpHDR(void*, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::getSnapDumpHDR");
}

int AdapterDataCvf::getSnapDumpData(void*, uint8_t, uint32_t, uint32_t)
{
    return notYetBuilt("AdapterDataCvf::getSnapDumpData");
}

int AdapterDataCvf::sendNVMeRepairRequest(uint16_t, uint16_t, uint8_t)
{
    return notYetBuilt("AdapterDataCvf::sendNVMeRepairRequest");
}

} // namespace quovarn
