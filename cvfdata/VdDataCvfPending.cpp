// The VdDataCvf operations whose behaviour belongs to parts of the data classes
// not built yet: each answers -1 and says so in the debug log.
// One line per operation; keep the order: it is the slot order.

#include "cvfdata/VdDataCvf.h"
#include "model/ModelDebug.h"

namespace quovarn {

int VdDataCvf::getVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdInfo");
}

int VdDataCvf::getForeignVdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getForeignVdInfo");
}

int VdDataCvf::getVdDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getVdDetldInfo");
}

int VdDataCvf::getJbodDetldInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getJbodDetldInfo");
}

std::string VdDataCvf::getVdTableLegend(uint32_t)
{
    notYetBuilt("VdDataCvf::getVdTableLegend");
    return std::string();
}

std::string VdDataCvf::getEpdTableLegend(uint8_t)
{
    notYetBuilt("VdDataCvf::getEpdTableLegend");
    return std::string();
}

int VdDataCvf::getEpdInfo(json::Object*)
{
    return notYetBuilt("VdDataCvf::getEpdInfo");
}

int VdDataCvf::setConsistentState(uint32_t)
{
    return notYetBuilt("VdDataCvf::setConsistentState");
}

int VdDataCvf::getProgress(void*)
{
    return notYetBuilt("VdDataCvf::getProgress");
}

int VdDataCvf::getAllowedOps(void*)
{
    return notYetBuilt("VdDataCvf::getAllowedOps");
}

int VdDataCvf::isVdValidToStartInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartInit");
}

int VdDataCvf::isVdValidToFullFGInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToFullFGInit");
}

int VdDataCvf::startFastInit()
{
    return notYetBuilt("VdDataCvf::startFastInit");
}

int VdDataCvf::startFullInit()
{
    return notYetBuilt("VdDataCvf::startFullInit");
}

int VdDataCvf::setRemoveBlockedAccess(uint8_t)
{
    return notYetBuilt("VdDataCvf::setRemoveBlockedAccess");
}

int VdDataCvf::clearVdBadBlock()
{
    return notYetBuilt("VdDataCvf::clearVdBadBlock");
}

int VdDataCvf::startCC()
{
    return notYetBuilt("VdDataCvf::startCC");
}

int VdDataCvf::stopCC()
{
    return notYetBuilt("VdDataCvf::stopCC");
}

int VdDataCvf::stopInit()
{
    return notYetBuilt("VdDataCvf::stopInit");
}

int VdDataCvf::startRecons(uint8_t, uint8_t, void*, uint8_t)
{
    return notYetBuilt("VdDataCvf::startRecons");
}

int VdDataCvf::isVdValidToStopInit(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStopInit");
}

int VdDataCvf::isVdValidToStartCC(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartCC");
}

int VdDataCvf::isVdValidToStopCC(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStopCC");
}

int VdDataCvf::isVdValidToStartRecon(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToStartRecon");
}

int VdDataCvf::isVdValidToDelete(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToDelete");
}

int VdDataCvf::isVdValidToMakeSecure(void*)
{
    return notYetBuilt("VdDataCvf::isVdValidToMakeSecure");
}

int VdDataCvf::makeSecure()
{
    return notYetBuilt("VdDataCvf::makeSecure");
}

int VdDataCvf::hideVd()
{
    return notYetBuilt("VdDataCvf::hideVd");
}

int VdDataCvf::unHideVd()
{
    return notYetBuilt("VdDataCvf::unHideVd");
}

int VdDataCvf::hideDG()
{
    return notYetBuilt("VdDataCvf::hideDG");
}

int VdDataCvf::unHideDG()
{
    return notYetBuilt("VdDataCvf::unHideDG");
}

int VdDataCvf::isJoinMirrorSet()
{
    return notYetBuilt("VdDataCvf::isJoinMirrorSet");
}

int VdDataCvf::isBreakMirrorSet()
{
    return notYetBuilt("VdDataCvf::isBreakMirrorSet");
}

int VdDataCvf::VdBreakMirror()
{
    return notYetBuilt("VdDataCvf::VdBreakMirror");
}

int VdDataCvf::getMirrorCfg(void*)
{
    return notYetBuilt("VdDataCvf::getMirrorCfg");
}

int VdDataCvf::VdJoinMirror(uint8_t)
{
    return notYetBuilt("VdDataCvf::VdJoinMirror");
}

int VdDataCvf::isDisassociatedSSC(void*)
{
    return notYetBuilt("VdDataCvf::isDisassociatedSSC");
}

int VdDataCvf::isStartSecureEraseAllowed()
{
    return notYetBuilt("VdDataCvf::isStartSecureEraseAllowed");
}

int VdDataCvf::startSecureErase(uint8_t, uint8_t, uint8_t, uint8_t)
{
    return notYetBuilt("VdDataCvf::startSecureErase");
}

int VdDataCvf::isStopSecureEraseAllowed()
{
    return notYetBuilt("VdDataCvf::isStopSecureEraseAllowed");
}

int VdDataCvf::stopSecureErase()
{
    return notYetBuilt("VdDataCvf::stopSecureErase");
}

int VdDataCvf::disablePI()
{
    return notYetBuilt("VdDataCvf::disablePI");
}

int VdDataCvf::isDisablePIAllowed()
{
    return notYetBuilt("VdDataCvf::isDisablePIAllowed");
}

int VdDataCvf::suspendCCBGI()
{
    return notYetBuilt("VdDataCvf::suspendCCBGI");
}

int VdDataCvf::resumeCCBGI()
{
    return notYetBuilt("VdDataCvf::resumeCCBGI");
}

int VdDataCvf::suspendRecon()
{
    return notYetBuilt("VdDataCvf::suspendRecon");
}

int VdDataCvf::resumeRecon()
{
    return notYetBuilt("VdDataCvf::resumeRecon");
}

int VdDataCvf::isFGIInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isFGIInProgress");
}

int VdDataCvf::isCCInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isCCInProgress");
}

int VdDataCvf::isBGIInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isBGIInProgress");
}

int VdDataCvf::isERASEInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isERASEInProgress");
}

int VdDataCvf::isReconInProgress(void*)
{
    return notYetBuilt("VdDataCvf::isReconInProgress");
}

int VdDataCvf::validToSuspendCCBGI(void*)
{
    return notYetBuilt("VdDataCvf::validToSuspendCCBGI");
}

int VdDataCvf::validToSuspendRecon(void*)
{
    return notYetBuilt("VdDataCvf::validToSuspendRecon");
}

int VdDataCvf::validToResumeCCBGI(void*)
{
    return notYetBuilt("VdDataCvf::validToResumeCCBGI");
}

int VdDataCvf::validToResumeRecon(void*)
{
    return notYetBuilt("VdDataCvf::validToResumeRecon");
}

int VdDataCvf::isAllowedOpBit29()
{
    return notYetBuilt("VdDataCvf::isAllowedOpBit29");
}

int VdDataCvf::isAllowedOpBit30()
{
    return notYetBuilt("VdDataCvf::isAllowedOpBit30");
}

int VdDataCvf::transportDG(uint32_t)
{
    return notYetBuilt("VdDataCvf::transportDG");
}

int VdDataCvf::clearTransportDG()
{
    return notYetBuilt("VdDataCvf::clearTransportDG");
}

int VdDataCvf::isExtAllowedOpBit32()
{
    return notYetBuilt("VdDataCvf::isExtAllowedOpBit32");
}

int VdDataCvf::isExtAllowedOpBit34()
{
    return notYetBuilt("VdDataCvf::isExtAllowedOpBit34");
}

int VdDataCvf::canBeAsstdToSSC(void*)
{
    return notYetBuilt("VdDataCvf::canBeAsstdToSSC");
}

int VdDataCvf::readBlocks(void*, uint32_t, uint32_t)
{
    return notYetBuilt("VdDataCvf::readBlocks");
}

int VdDataCvf::hasBootPartition()
{
    return notYetBuilt("VdDataCvf::hasBootPartition");
}

int VdDataCvf::hasUserPartition()
{
    return notYetBuilt("VdDataCvf::hasUserPartition");
}

int VdDataCvf::hasOS()
{
    return notYetBuilt("VdDataCvf::hasOS");
}

} // namespace quovarn
