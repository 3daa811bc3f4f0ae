// PdDataCvf: the operations that change a drive or start, stop, pause and
// resume its background operations, and the controller's error counts of
// the drive. Each sends one DCMD (two for some) with the drive reference.

#include "cvfdata/PdDataCvf.h"

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPdOps.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/controller/Controller.h"
#include "transport/request/PassThroughParams.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpSetState = 0x02030100;
constexpr uint32_t kOpRebuildStart = 0x02040100;
constexpr uint32_t kOpRebuildAbort = 0x02040200;
constexpr uint32_t kOpClearStart = 0x02050100;
constexpr uint32_t kOpClearAbort = 0x02050200;
constexpr uint32_t kOpLocateStart = 0x02070100;
constexpr uint32_t kOpLocateStop = 0x02070200;
constexpr uint32_t kOpMarkMissing = 0x02080100;
constexpr uint32_t kOpReplaceMissing = 0x02080200;
constexpr uint32_t kOpPrepareRemoval = 0x02090100;
constexpr uint32_t kOpUndoPrepareRemoval = 0x02090200;
constexpr uint32_t kOpCopyBackStart = 0x020B0100;
constexpr uint32_t kOpCopyBackAbort = 0x020B0200;
constexpr uint32_t kOpRecoverLocked = 0x020C0100;
constexpr uint32_t kOpReprovision = 0x020C0300;
constexpr uint32_t kOpSecureJbod = 0x020C0500;
constexpr uint32_t kOpRebuildSuspendResume = 0x020E0100;
constexpr uint32_t kOpCopyBackSuspendResume = 0x020E0200;
constexpr uint32_t kOpSecureEraseStart = 0x020F0100;
constexpr uint32_t kOpSecureEraseAbort = 0x020F0200;
constexpr uint32_t kOpSanitizeExt = 0x020F0300;
constexpr uint32_t kOpPdCmd02020400 = 0x02020400;
constexpr uint32_t kOpErrorStats = 0x02020200;
constexpr uint32_t kOpMakeSpare = 0x04040000;
constexpr uint32_t kOpRemoveSpare = 0x04050000;
constexpr uint32_t kOpMakeEpd = 0x04070200;

constexpr uint8_t kErasePatternA = 0xAA;
constexpr uint8_t kErasePatternB = 0x55;
constexpr uint8_t kStatsByDevice = 1;
constexpr uint8_t kStatsBySlot = 2;

constexpr uint8_t kInterfaceMask = 0xF0;
constexpr uint8_t kInterfaceSata = 0x30;
constexpr uint8_t kInterfaceNvme = 0x50;
constexpr uint32_t kPassThroughSize = 512;
// READ LOG EXT of the SATA PHY event counters with the reset feature bit.
constexpr uint8_t kResetSataCounters[16] = {0x85, 0x08, 0x0E, 0x00, 0x01, 0x00, 0x01, 0x00,
                                            0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x00};
// LOG SELECT: parameter code reset of the cumulative values.
constexpr uint8_t kResetScsiCounters[10] = {0x4C, 0x02, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // namespace

int PdDataCvf::sendMailbox(uint32_t opcode, const uint8_t mbox[12])
{
    Mailbox box;
    std::memcpy(box.b, mbox, sizeof box.b);
    return sendDcmd(getController(), opcode, box, nullptr, 0);
}

int PdDataCvf::startPdOperations(uint32_t opcode, const uint8_t mbox[12])
{
    modelDebug(4, "Performing clear on drive deviceID=%d (PdDataCvf::startPdOperations)", idDeviceId());
    return sendMailbox(opcode, mbox);
}

int PdDataCvf::refMailbox(uint8_t mbox[12])
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    std::memset(mbox, 0, 12);
    std::memcpy(mbox, pdInfo_, 4);
    return 0;
}

int PdDataCvf::refOperation(uint32_t opcode, const char* name, int level, const char* text)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    modelDebug(level, "Drive deviceID=%d (PdDataCvf::%s) %s", idDeviceId(), name, text);
    return startPdOperations(opcode, mbox);
}

int PdDataCvf::startRebuild()
{
    return refOperation(kOpRebuildStart, "startRebuild", 4, "calling KR_DCMD_PD_REBUILD_START ");
}
int PdDataCvf::abortRebuild()
{
    return refOperation(kOpRebuildAbort, "abortRebuild", 4, "calling KR_DCMD_PD_REBUILD_ABORT ");
}
int PdDataCvf::startClear() { return refOperation(kOpClearStart, "startClear", 4, "calling KR_DCMD_PD_CLEAR_START "); }
int PdDataCvf::abortClear() { return refOperation(kOpClearAbort, "abortClear", 4, "calling KR_DCMD_PD_CLEAR_ABORT "); }
int PdDataCvf::markMissing() { return refOperation(kOpMarkMissing, "markMissing", 3, ""); }
int PdDataCvf::prepareForRemoval() { return refOperation(kOpPrepareRemoval, "prepareForRemoval", 3, ""); }
int PdDataCvf::undoPrepareForRemoval() { return refOperation(kOpUndoPrepareRemoval, "undoPrepareForRemoval", 3, ""); }
int PdDataCvf::abortCopyBack() { return refOperation(kOpCopyBackAbort, "abortCopyBack", 4, ""); }
int PdDataCvf::setJBODSecure()
{
    return refOperation(kOpSecureJbod, "setJBODSecure", 4, "calling DCMD KR_DCMD_PD_SECURE_JBOD");
}
int PdDataCvf::pdReprovision()
{
    return refOperation(kOpReprovision, "pdReprovision", 4, "calling DCMD KR_DCMD_PD_REPROVISION");
}
int PdDataCvf::RecoverLocked()
{
    return refOperation(kOpRecoverLocked, "RecoverLocked", 4, "calling DCMD KR_DCMD_PD_RECOVER_LOCKED");
}
int PdDataCvf::removeHsp()
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    modelDebug(4, "Remove HSP on drive deviceID=%d (PdDataCvf::removeHsp)", idDeviceId());
    return sendMailbox(kOpRemoveSpare, mbox);
}

int PdDataCvf::startLocate(uint16_t argument)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    // Bytes 0-1 keep the device id; the argument takes the place of the sequence number.
    mbox[2] = static_cast<uint8_t>(argument);
    mbox[3] = static_cast<uint8_t>(argument >> 8);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::startLocate) calling KR_DCMD_PD_LOCATE_START ", idDeviceId());
    return startPdOperations(kOpLocateStart, mbox);
}

int PdDataCvf::stopLocate()
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    mbox[2] = mbox[3] = 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::stopLocate) calling KR_DCMD_PD_LOCATE_STOP ", idDeviceId());
    return startPdOperations(kOpLocateStop, mbox);
}

int PdDataCvf::startCopyBack(PhysicalDevice* target)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    uint32_t targetRef = 0;
    status = target != nullptr ? target->getPdRef(&targetRef) : -1;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::startCopyBack) ret=%d", idDeviceId(), status);
    if (status != 0)
        return status;
    std::memcpy(mbox + 4, pdInfo_, 4);
    for (int i = 0; i < 4; ++i)
        mbox[i] = static_cast<uint8_t>(targetRef >> (8 * i));
    status = startPdOperations(kOpCopyBackStart, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isCopyBackAllowedToStart) DCMD=KR_DCMD_PD_COPYBACK_START return with=%d",
               idDeviceId(), status);
    return status;
}

int PdDataCvf::pauseResume(uint32_t opcode, uint8_t resume, const char* name, const char* kind)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    uint32_t ref = 0;
    status = getPdRef(&ref);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s) ret=%d", idDeviceId(), name, status);
    if (status != 0)
        return status;
    uint8_t mbox[12] = {};
    for (int i = 0; i < 4; ++i)
        mbox[i] = static_cast<uint8_t>(ref >> (8 * i));
    mbox[4] = resume;
    status = startPdOperations(opcode, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s) DCMD=KR_DCMD_PD_%s_SUSPEND_RESUME return with=%d", idDeviceId(),
               name, kind, status);
    return status;
}

int PdDataCvf::suspendRebuild() { return pauseResume(kOpRebuildSuspendResume, 0, "suspendRebuild", "REBUILD"); }
int PdDataCvf::resumeRebuild() { return pauseResume(kOpRebuildSuspendResume, 1, "resumeRebuild", "REBUILD"); }
int PdDataCvf::suspendCopyBack() { return pauseResume(kOpCopyBackSuspendResume, 0, "suspendCopyBack", "COPYBACK"); }
int PdDataCvf::resumeCopyBack() { return pauseResume(kOpCopyBackSuspendResume, 1, "resumeCopyBack", "COPYBACK"); }

int PdDataCvf::setState(uint8_t state)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    if (le16(pdInfo_ + offsetof(KrPdInfo, fwState)) == state)
        return -1;
    mbox[4] = state;
    status = sendMailbox(kOpSetState, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::setState) reqState=%d retCode=%d", idDeviceId(), state, status);
    if (status != 0)
        return status;
    pdInfo_[offsetof(KrPdInfo, fwState)] = state;
    pdInfo_[offsetof(KrPdInfo, fwState) + 1] = 0;
    return 0;
}

int PdDataCvf::startSecureErase(uint8_t type, uint8_t patternA, uint8_t patternB)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    mbox[4] = type;
    mbox[5] = patternA != 0 ? patternA : kErasePatternA;
    mbox[6] = patternB != 0 ? patternB : kErasePatternB;
    status = sendMailbox(kOpSecureEraseStart, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::startSecureErase) start erase KR_DCMD_PD_SECURE_ERASE_START retCode=%d",
               idDeviceId(), status);
    return status;
}

int PdDataCvf::stopSecureErase()
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    status = sendMailbox(kOpSecureEraseAbort, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::stopSecureErase) start erase KR_DCMD_PD_SECURE_ERASE_ABORT retCode=%d",
               idDeviceId(), status);
    return status;
}

// A record that cannot be loaded is reported, not taken for success.
int PdDataCvf::sendPdCmd02020400()
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    return sendMailbox(kOpPdCmd02020400, mbox);
}

int PdDataCvf::issuePdInfoCommand() { return sendPdCmd02020400(); }

int PdDataCvf::makeSpare(ArrayList<Array*>* arrays, uint8_t revertible, uint8_t enclAffinity)
{
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr)
        return -1;
    Adapter* adapter = nullptr;
    int status = manager->getAdapter(&adapter);
    if (status != 0)
        return status;
    if (adapter == nullptr)
        return -1;
    uint16_t revertibleSupport = 1;
    status = adapter->getRevertibleHotSparesState(&revertibleSupport);
    if (status != 0)
        return status;
    status = getKrPdInfo();
    if (status != 0)
        return status;
    const unsigned count = arrays != nullptr ? arrays->getCount() : 0;
    // The record has room for 16 array references only.
    if (count > kSpareMaxArrays) {
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::makeSpare) %u arrays do not fit the spare record", idDeviceId(),
                   count);
        return -1;
    }
    KrSpareRecord spare{};
    spare.deviceId = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
    spare.seqNum = le16(pdInfo_ + offsetof(KrPdInfo, seqNum));
    uint8_t type = 0;
    if (arrays != nullptr)
        type |= 0x01;
    if (revertibleSupport != 0 && (revertible & 1u) != 0)
        type |= 0x02;
    if ((enclAffinity & 1u) != 0)
        type |= 0x04;
    spare.type = type;
    spare.arrayCount = static_cast<uint8_t>(count);
    for (unsigned i = 0; i < count; ++i) {
        Array* array = arrays->get(i);
        uint16_t ref = 0;
        if (array == nullptr || (status = array->getArrayRef(&ref)) != 0)
            return status != 0 ? status : -1;
        spare.arrayRef[i] = ref;
    }
    modelDebug(4, "Making HSP on drive deviceID=%d (PdDataCvf::makeSpare) with isRevertible=%d, isEnclAffinity=%d",
               idDeviceId(), revertible, enclAffinity);
    return sendDcmd(getController(), kOpMakeSpare, Mailbox(), &spare, sizeof spare);
}

int PdDataCvf::resetDrvErrCounters()
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::resetDrvErrCounters) ", idDeviceId());
    const uint8_t intf = pdInfo_[offsetof(KrPdInfo, interfaceByte)] & kInterfaceMask;
    if (intf == kInterfaceNvme)
        return -1;
    uint8_t target = 0;
    if ((status = passThroughTarget(&target)) != 0)
        return status;
    uint8_t data[kPassThroughSize] = {};
    if (intf == kInterfaceSata)
        return sendScsi(target, kResetSataCounters, sizeof kResetSataCounters, data, sizeof data, 2);
    return sendScsi(target, kResetScsiCounters, sizeof kResetScsiCounters, data, sizeof data, 1);
}

int PdDataCvf::getPdErrorStats(uint32_t* driveCount, uint32_t* slotCount)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const uint16_t deviceId = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
    const uint8_t slot = pdInfo_[offsetof(KrPdInfo, slotNumber)];
    // The reply has 256 counters: a higher device id has none.
    if (deviceId >= kErrorStatsCounters)
        return -1;
    KrPdErrorStats stats{};
    Mailbox mbox;
    mbox.b[1] = kStatsByDevice;
    mbox.u16(2, deviceId);
    status = sendDcmd(getController(), kOpErrorStats, mbox, &stats, sizeof stats);
    if (status != 0)
        return status;
    const uint32_t byDevice = stats.counter[deviceId];
    std::memset(&stats, 0, sizeof stats);
    mbox = Mailbox();
    mbox.b[1] = kStatsBySlot;
    mbox.u16(2, slot);
    mbox.u16(4, le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId)));
    status = sendDcmd(getController(), kOpErrorStats, mbox, &stats, sizeof stats);
    if (status != 0)
        return status;
    *driveCount = byDevice;
    *slotCount = stats.counter[slot];
    return 0;
}

int PdDataCvf::getCableDriveErrorCounters(uint32_t* driveCount, uint32_t* slotCount)
{
    return getPdErrorStats(driveCount, slotCount);
}

int PdDataCvf::clearPdErrorStats(uint32_t kind)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    if (kind != kStatsByDevice && kind != kStatsBySlot)
        return 0;
    Mailbox mbox;
    mbox.b[0] = 1;
    mbox.b[1] = static_cast<uint8_t>(kind);
    if (kind == kStatsByDevice) {
        const uint16_t deviceId = le16(pdInfo_ + offsetof(KrPdInfo, deviceId));
        if (deviceId >= kErrorStatsCounters)
            return -1;
        mbox.u16(2, deviceId);
    } else {
        mbox.u16(2, pdInfo_[offsetof(KrPdInfo, slotNumber)]);
        mbox.u16(4, le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId)));
    }
    return sendDcmd(getController(), kOpErrorStats, mbox, nullptr, 0);
}

int PdDataCvf::resetCableDriveErrorCounters(uint32_t kind) { return clearPdErrorStats(kind); }

// ---- commands of the drive-operation, insert and EPD commands

int PdDataCvf::startSanitize(uint8_t kind, uint8_t* ause)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    mbox[4] = kind;
    mbox[7] = ause != nullptr && *ause != 0 ? 1 : 0;
    return sendMailbox(kOpSecureEraseStart, mbox);
}

int PdDataCvf::startSanitizeExt(uint8_t kind, uint8_t byte7, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    mbox[4] = kind;
    mbox[5] = byte7;
    mbox[6] = a;
    mbox[7] = b;
    mbox[8] = c;
    mbox[9] = d;
    modelDebug(4, "PdDataCvf::startSanitizeExt  deviceID=%d byte7=%d, pattA=%d, pattB=%d, pattC=%d, pattD=%d",
               idDeviceId(), byte7, a, b, c, d);
    return sendMailbox(kOpSanitizeExt, mbox);
}

int PdDataCvf::replaceMissingDrive(uint16_t arrayRef, uint8_t row)
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    mbox[4] = static_cast<uint8_t>(arrayRef);
    mbox[5] = static_cast<uint8_t>(arrayRef >> 8);
    mbox[6] = row;
    status = sendMailbox(kOpReplaceMissing, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::replaceMissingDrive) DCMD KR_DCMD_PD_MISSING_REPLACE retCode=%d",
               idDeviceId(), status);
    return status;
}

int PdDataCvf::makeDriveAsEPD()
{
    uint8_t mbox[12];
    int status = refMailbox(mbox);
    if (status != 0)
        return status;
    status = sendMailbox(kOpMakeEpd, mbox);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::makeDriveAsEPD) KR_DCMD_CFG_MAKE_EPD retcode=%d ", idDeviceId(),
               status);
    return status;
}

// ---- pass-through plumbing shared by the readers

int PdDataCvf::sendScsi(uint8_t target, const uint8_t* cdb, uint8_t cdbLength, void* data, uint32_t length,
                        uint8_t direction, uint8_t senseLength, void* sense)
{
    if (getController() == nullptr)
        return -1;
    DcdbCvfDpParams request(4, target, 0, cdbLength, cdb, length, data, direction, senseLength,
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sense)), 0, 0);
    return getController()->execute(&request);
}

} // namespace quovarn
