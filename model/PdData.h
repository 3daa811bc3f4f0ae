#pragma once
// The PdData interface: every operation in slot order after the two
// destructors. One line per operation; keep the order: it is the slot order.

#include <cstdint>
#include <string>

#include "model/ModelTypes.h"
#include "model/RaidElement.h"

namespace quovarn {

class PdData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    ~PdData() override = default;

    virtual int PdInfo(json::Object&) = 0;
    virtual int PdInfoDetail(json::Object&) = 0;
    virtual std::string getPdTableLegend() = 0;
    virtual std::string getJbodTableLegend() = 0;
    virtual int PdJbodInfo(json::Object&) = 0;
    virtual int getPDPowerOnHours(uint64_t*, std::string*, bool) = 0;
    virtual int getSmartCarrierInfo(json::Object*) = 0;
    virtual int PdSmartInfo(uint8_t*, uint32_t, uint8_t) = 0;
    virtual int makeSpare(ArrayList<Array*>*, uint8_t, uint8_t) = 0;
    virtual int getPredFailCount(uint32_t*) = 0;
    virtual int spinUp() = 0;
    virtual int spinDown() = 0;
    virtual int setState(uint8_t) = 0;
    virtual int getEnclIndex(uint8_t*) = 0;
    virtual int isPdWidePortCapable() = 0;
    virtual int getMediaErrorCount(uint32_t*) = 0;
    virtual int getOtherErrorCount(uint32_t*) = 0;
    virtual int getLastPredFailEventSeqnum(uint32_t*) = 0;
    virtual int startRebuild() = 0;
    virtual int abortRebuild() = 0;
    virtual int startClear() = 0;
    virtual int abortClear() = 0;
    virtual int markMissing() = 0;
    virtual int prepareForRemoval() = 0;
    virtual int undoPrepareForRemoval() = 0;
    virtual int getDpmDataLCT(uint8_t*, uint16_t) = 0;
    virtual int isPdValidToMakeOnLine(uint8_t*) = 0;
    virtual int isPdValidToMakeOffLine(uint8_t*) = 0;
    virtual int isPdValidToMakeFailed(uint8_t*) = 0;
    virtual int isPdValidToMakeBad(uint8_t*) = 0;
    virtual int isPdValidToMakeUnConigured(uint8_t*) = 0;
    virtual int isPdValidToMakeSpare(uint8_t*) = 0;
    virtual int isPdValidToRemoveSpare(uint8_t*) = 0;
    virtual int isPdValidToReplaceMissing(uint8_t*) = 0;
    virtual int isPdValidToMarkMising(uint8_t*) = 0;
    virtual int isPdValidToStartRebuild(uint8_t*) = 0;
    virtual int isPdValidToStopRebuild(uint8_t*) = 0;
    virtual int isPdValidToClear(uint8_t*) = 0;
    virtual int isCommissionedSpare() = 0;
    virtual int isEmergencySpare() = 0;
    virtual int startCopyBack(PhysicalDevice*) = 0;
    virtual int abortCopyBack() = 0;
    virtual int isCopyBackAllowedToStop(uint8_t*) = 0;
    virtual int isReprovisionAllowed(uint8_t*) = 0;
    virtual int isMakesystemAllowed(uint8_t*) = 0;
    virtual int isenableSecurityOnJBODAllowed(uint8_t*) = 0;
    virtual int setJBODSecure() = 0;
    virtual int pdReprovision() = 0;
    virtual int RecoverLocked() = 0;
    virtual int getDpmHistDataSum(uint8_t*) = 0;
    virtual int getWidePortCapable(bool*) = 0;
    virtual int isStartSecureEraseAllowed() = 0;
    virtual int startSecureErase(uint8_t, uint8_t, uint8_t) = 0;
    virtual int issuePdInfoCommand() = 0;
    virtual int isStopSecureEraseAllowed() = 0;
    virtual int stopSecureErase() = 0;
    virtual int isRebuildSuspendAllowed(uint8_t*) = 0;
    virtual int isRebuildResumeAllowed(uint8_t*) = 0;
    virtual int suspendRebuild() = 0;
    virtual int resumeRebuild() = 0;
    virtual int isCopyBackSuspendAllowed(uint8_t*) = 0;
    virtual int isCopyBackResumeAllowed(uint8_t*) = 0;
    virtual int suspendCopyBack() = 0;
    virtual int resumeCopyBack() = 0;
    virtual int isPDprepareforRemoval() = 0;
    virtual int isPdValidToMakeGHS(uint8_t*) = 0;
    virtual int resetDrvErrCounters() = 0;
    virtual int getCableDriveErrorCounters(uint32_t*, uint32_t*) = 0;
    virtual int resetCableDriveErrorCounters(uint32_t) = 0;
    virtual int isCopyBackAllowedToStart(bool*) = 0;
    virtual int isPDdisabledForRemoval() = 0;
    virtual int getEnclDeviceId(uint16_t*) = 0;
    virtual int getSlotNumber(uint8_t*) = 0;
    virtual int getSeqNum(uint16_t*) = 0;
    virtual int getDeviceId(uint16_t*) = 0;
    virtual int getEnclosurePosition(uint8_t*, uint8_t) = 0;
    virtual int getEnclosureConnectorIndex(uint8_t*, uint8_t) = 0;
    virtual int getEnclosureConnectorName(char*, uint8_t) = 0;
    virtual int isPdInEnclosure() = 0;
    virtual int getRawSize(uint64_t*) = 0;
    virtual int getNonCoercedSize(uint64_t*) = 0;
    virtual int getCoercedSize(uint64_t*) = 0;
    virtual int getFwState(uint16_t*) = 0;
    virtual int getPathInfoSasAddr(uint8_t**) = 0;
    virtual int getInquiryData(uint8_t**) = 0;
    virtual int getKeyID(char*) = 0;
    virtual int startLocate(uint16_t) = 0;
    virtual int stopLocate() = 0;
    virtual int getProgress(uint8_t*) = 0;
    virtual int getDpmDataSum(uint32_t, uint8_t*) = 0;
    virtual int getDeviceType(uint8_t*) = 0;
    virtual int getSATAIdentifyData(uint8_t*) = 0;
    virtual int isPdMissing(bool*) = 0;
    virtual int getDeviceInterface(uint8_t*) = 0;
    virtual int getPhyDeviceType(uint8_t*) = 0;
    virtual int getBlockSize(uint16_t*) = 0;
    virtual int getEmulatedBlockSize(uint16_t*) = 0;
    virtual int getPdSpeed(uint8_t*) = 0;
    virtual int getCpyBkPartnerPD(PhysicalDevice**) = 0;
    virtual int getPdLinkSpeed(uint8_t*) = 0;
    virtual int getPdCertfiedStatus(uint8_t*) = 0;
    virtual int getPdSuppordedStatus(uint8_t*) = 0;
    virtual int removeHsp() = 0;
    virtual int isConfigurable(uint8_t*) = 0;
    virtual int doesPdContainFrnCfg(bool*) = 0;
    virtual int isPdValidToLocate(uint8_t*) = 0;
    virtual void setFrnFwState(uint16_t) = 0;
    virtual int getFrnFwState(uint16_t*) = 0;
    virtual int isFrnSeqNumZero() = 0;
    virtual int isForeign() = 0;
    virtual void setFrnSeqNumZero() = 0;
    virtual int getBoxNumber(uint16_t*) = 0;
    virtual int isForeignSupported() = 0;
    virtual int getEnclPartnerDevId(uint16_t*) = 0;
    virtual int getPdRef(uint32_t*) = 0;
    virtual int isPdFwDownloadNotAllowed(uint8_t*) = 0;
    virtual int getPDPowerState(uint16_t*) = 0;
    virtual int getPDfdeState(uint16_t*) = 0;
    virtual int getPDSecuredState(uint16_t*) = 0;
    virtual bool isLockedByForeignKey(bool*) = 0;
    virtual bool isLocked(bool*) = 0;
    virtual int isSatBridgeExists(bool*) = 0;
    virtual int getEnclosureConnectorLocation(uint8_t*) = 0;
    virtual int isLockedByEKM(bool*) = 0;
    virtual int isPDPIEligibile(uint16_t*) = 0;
    virtual int isPdServiceable(bool*) = 0;
    virtual int getPDPIType(uint16_t*) = 0;
    virtual int getPdTemperatureValue(uint8_t*) = 0;
    virtual int startSanitize(uint8_t, uint8_t*) = 0;
    virtual int startSanitizeExt(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) = 0;
    virtual int checkifOMBRELdrive(uint8_t*, char*) = 0;
    virtual int checkifOMBRELEnclosure(uint8_t*, char*, uint8_t*, char*, char*, uint8_t*) = 0;
    virtual int doesItNdAttn(uint8_t*) = 0;
    virtual int isGlobalHSP() = 0;
    virtual int isDedicatedHSP() = 0;
    virtual int replaceMissingDrive(uint16_t, uint8_t) = 0;
    virtual int isPartOfVD() = 0;
    virtual int scanPdPartitions() = 0;
    virtual int getDeviceInterfaceType(uint8_t*) = 0;
    virtual int getPDConnectorIndexes(uint8_t*, uint8_t*) = 0;
    virtual int getPDInfo(uint8_t*) = 0;
    virtual void getVPDPage80SNo(char*) = 0;
    virtual int getDrvErrCounters(uint8_t**) = 0;
    virtual int getPhyEnclErrorCounters(uint64_t, uint8_t, uint8_t**, uint8_t, uint8_t) = 0;
    virtual int getEnclExpanderData(uint8_t*, uint8_t) = 0;
    virtual int getDiskCacheInfo(uint8_t*) = 0;
    virtual int getDedicatedDGList(ArrayList<uint8_t>*) = 0;
    virtual int makeDriveAsEPD() = 0;
    virtual int getPDConnectorName(char*) = 0;
    virtual int getPDVendorName(char*) = 0;
    virtual int isPdEpd(bool*) = 0;
    virtual int getPdVdConfig(VirtualDisk**) = 0;
    virtual int getExpanderPsocVersion(uint8_t, uint8_t*) = 0;
};

} // namespace quovarn
