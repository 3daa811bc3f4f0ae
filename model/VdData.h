/*
 * Declares the abstract contract through which the data of a virtual drive is read, changed and
 * acted on. It adds no state or logic of its own: a call through a VdData pointer is dispatched to
 * the concrete class behind it. Many results leave through pointer parameters, which frees the int
 * return for a status, while questions without such a parameter can answer only in the int itself.
 * Callers built separately reach an operation by its table position, so inserting, removing or
 * moving one sends them to the wrong function until they are rebuilt.
 */
#pragma once
// The VdData interface: every operation in slot order after the two
// destructors. One line per operation; keep the order: it is the slot order.

#include <cstdint>
#include <string>

#include "model/ModelTypes.h"
#include "model/RaidElement.h"

// The date-time record of a creation time (cvfdata/records/KrDateTime.h).
struct KrDateTime;

namespace quovarn {

// A derived class stays abstract until it implements every operation below, so adding one here
// breaks each concrete class until it follows.
class VdData : public RaidElementData {
public:
    using RaidElementData::RaidElementData;
    // Overrides a virtual base destructor, so deleting through a RaidElementData pointer also runs
    // the derived cleanup.
    ~VdData() override = default;

    // The info calls receive the JSON object from the caller, so one object can be passed to
    // several of them in turn.
    virtual int getVdInfo(json::Object*) = 0;
    virtual int getForeignVdInfo(json::Object*) = 0;
    virtual int getVdDetldInfo(json::Object*) = 0;
    virtual int getJbodDetldInfo(json::Object*) = 0;
    // Returns the text by value, so unlike the int operations it has no separate status for a
    // failure.
    virtual std::string getVdTableLegend(uint32_t) = 0;
    virtual std::string getEpdTableLegend(uint8_t) = 0;
    virtual int getEpdInfo(json::Object*) = 0;
    // The callee supplies a character pointer here, and the signature does not say who frees it;
    // check the implementation before keeping or releasing it.
    virtual int getName(char**) = 0;
    virtual int getDefaultCachePolicy(uint8_t*) = 0;
    virtual int getAccessPolicy(uint8_t*) = 0;
    virtual int getDiskCachePolicy(uint8_t*) = 0;
    virtual int getCurrentCachePolicy(uint8_t*) = 0;
    virtual int getPrlR1E(uint8_t*) = 0;
    virtual int getPrl(uint8_t*) = 0;
    virtual int getRlq(uint8_t*) = 0;
    virtual int getSrl(uint8_t*) = 0;
    virtual int getStripeSize(uint8_t*) = 0;
    virtual int getNumDrivesPerSpan(uint8_t*) = 0;
    virtual int getSpanDepth(uint8_t*) = 0;
    virtual int getState(uint8_t*) = 0;
    virtual int getConsistentState(uint8_t*) = 0;
    virtual int setConsistentState(uint32_t) = 0;
    virtual int getProgress(uint8_t*) = 0;
    virtual int getAllowedOps(uint32_t*) = 0;
    virtual int getSize(uint64_t*) = 0;
    // Two results of the same type: the compiler will not notice swapped arguments, so follow the
    // order in the name, data first and parity second.
    virtual int getDataAndParitySize(uint64_t*, uint64_t*) = 0;
    virtual int getSpanList(ArrayList<Span*>**) = 0;
    virtual int getStartBlock(uint64_t*) = 0;
    virtual int getSpanNumBlocks(uint64_t*, uint8_t) = 0;
    virtual int getEncryptionType(uint8_t*) = 0;
    virtual int getSscdTargetIdsList(uint8_t**) = 0;
    virtual int getBlockSizeOfVd(uint16_t*) = 0;
    // Neither buffer comes with a length, so the caller must provide room for the longest text the
    // implementation writes.
    virtual int getVdCreatedDateTime(char*, char*) = 0;
    // The record is only forward-declared above, which is enough for a pointer; an implementation
    // that fills it needs the full definition.
    virtual int secondsToDateTime(uint32_t, KrDateTime*) = 0;
    virtual int getEmulationType(uint8_t*) = 0;
    virtual int getCachebypassType(uint8_t*, uint8_t*) = 0;
    virtual int getForceEmulation(uint8_t*) = 0;
    virtual int setUseCfgRecord() = 0;
    virtual int addSpan(Span*) = 0;
    virtual int isSnapshotEnabled() = 0;
    virtual int isVdSSCD() = 0;
    // The verdict goes through the pointer and the status through the return value, so check the
    // status before trusting the verdict.
    virtual int isVdValidToStartInit(uint8_t*) = 0;
    virtual int isVdValidToFullFGInit(uint8_t*) = 0;
    virtual int startFastInit() = 0;
    virtual int startFullInit() = 0;
    virtual int setRemoveBlockedAccess(bool) = 0;
    virtual int clearVdBadBlock() = 0;
    virtual int getNoBgi(uint8_t*) = 0;
    virtual int getScsiUnmapConfig(uint8_t*) = 0;
    virtual int getBadBlockStatus(uint8_t*) = 0;
    virtual int getNonShared(uint8_t*) = 0;
    virtual int setName(const char*) = 0;
    virtual int setdefaultCachePolicy(uint8_t) = 0;
    virtual int setAccessPolicy(uint8_t) = 0;
    virtual int setDiskCachePolicy(uint8_t) = 0;
    virtual int setCurrentCachePolicy(uint8_t) = 0;
    virtual int setNoBgi(uint8_t) = 0;
    virtual int beginUpdate() = 0;
    virtual int endUpdate() = 0;
    virtual int startCC() = 0;
    virtual int stopCC() = 0;
    virtual int stopInit() = 0;
    // The three uint8_t arguments convert silently into one another, so a mistaken order still
    // compiles.
    virtual int startRecons(uint8_t, uint8_t, ArrayList<PhysicalDevice*>*, uint8_t) = 0;
    virtual int isVdValidToStopInit(uint8_t*) = 0;
    virtual int isVdValidToStartCC(uint8_t*) = 0;
    virtual int isVdValidToStopCC(uint8_t*) = 0;
    virtual int isVdValidToStartRecon(uint8_t*) = 0;
    virtual int isVdValidToDelete(uint8_t*) = 0;
    virtual int isVdValidToMakeSecure(uint8_t*) = 0;
    virtual int makeSecure() = 0;
    virtual int hideVd() = 0;
    virtual int unHideVd() = 0;
    virtual int hideDG() = 0;
    virtual int unHideDG() = 0;
    virtual int setNonShared(uint8_t) = 0;
    virtual int isJoinMirrorSet() = 0;
    virtual int isBreakMirrorSet() = 0;
    virtual int VdBreakMirror() = 0;
    virtual int getMirrorCfg(uint8_t**) = 0;
    virtual int VdJoinMirror(uint8_t) = 0;
    virtual int isDisassociatedSSC(uint8_t*) = 0;
    // With no out parameter, the answer and a failed read share one int; isVdValidToStartErase at
    // the end keeps them apart.
    virtual int isStartSecureEraseAllowed() = 0;
    // Four arguments of one type in a row: check their order against the implementation at each
    // call.
    virtual int startSecureErase(uint8_t, uint8_t, uint8_t, uint8_t) = 0;
    virtual int isStopSecureEraseAllowed() = 0;
    virtual int stopSecureErase() = 0;
    virtual int disablePI() = 0;
    virtual int isDisablePIAllowed() = 0;
    virtual int suspendCCBGI() = 0;
    virtual int resumeCCBGI() = 0;
    virtual int suspendRecon() = 0;
    virtual int resumeRecon() = 0;
    virtual int setDsblPIInfo(uint8_t) = 0;
    virtual int isFGIInProgress(uint8_t*) = 0;
    virtual int isCCInProgress(uint8_t*) = 0;
    virtual int isBGIInProgress(uint8_t*) = 0;
    virtual int isERASEInProgress(uint8_t*) = 0;
    virtual int isReconInProgress(uint8_t*) = 0;
    virtual int validToSuspendCCBGI(uint8_t*) = 0;
    virtual int validToSuspendRecon(uint8_t*) = 0;
    virtual int validToResumeCCBGI(uint8_t*) = 0;
    virtual int validToResumeRecon(uint8_t*) = 0;
    virtual int setEmulationType(uint8_t) = 0;
    virtual int setCachebypassType(uint8_t, uint8_t) = 0;
    virtual int setForceEmulation(uint8_t) = 0;
    virtual int setScsiUnmap(uint8_t) = 0;
    virtual int isExclusiveToPeer() = 0;
    virtual int isPeerAccessDenied() = 0;
    virtual int isAllowedOpBit29() = 0;
    virtual int isAllowedOpBit30() = 0;
    virtual int transportDG(uint32_t) = 0;
    virtual int clearTransportDG() = 0;
    virtual int isExtAllowedOpBit32() = 0;
    virtual int isExtAllowedOpBit34() = 0;
    virtual int getCurrentPowerSavingsPolicy(uint8_t*) = 0;
    virtual int getLdSize(uint64_t*) = 0;
    virtual int getPowerSavingsOptions(uint8_t*) = 0;
    virtual int setPowerPolicy(uint8_t) = 0;
    virtual int isVolumeEPD() = 0;
    virtual int isVdEmulated(uint16_t*) = 0;
    virtual int getPowerPolicy(uint8_t*) = 0;
    virtual int canBeAsstdToSSC(uint8_t*) = 0;
    virtual int getDsblPIInfo(uint8_t*) = 0;
    virtual int getCurrentAccessPolicy(uint8_t*) = 0;
    virtual int getAccessPolicyStatus(uint8_t*) = 0;
    // The buffer travels without its size, and both numbers are signed 32-bit values, so larger
    // block positions or counts must not be narrowed into them.
    virtual int readBlocks(uint8_t*, int32_t, int32_t) = 0;
    virtual int hasBootPartition() = 0;
    virtual int hasUserPartition() = 0;
    // Like the two partition questions before it, this returns its answer in the int; use checkOS
    // where a failed read must not pass for an answer.
    virtual int hasOS() = 0;
    // The answers of hasOS and isStartSecureEraseAllowed with the status of
    // their reads apart: a read that failed is no answer.
    virtual int checkOS(uint8_t* found) = 0;
    // Placed after the older operations together with checkOS, which leaves the positions of those
    // before them unchanged.
    virtual int isVdValidToStartErase(uint8_t* valid) = 0;
};

} // namespace quovarn
