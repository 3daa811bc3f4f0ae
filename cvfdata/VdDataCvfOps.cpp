// VdDataCvf: the operations on a virtual drive (initialisation, consistency
// check, reconstruction, suspend and resume, secure erase, PI, mirrors,
// hiding and transport, blocked access, bad blocks, consistent flag) and
// the questions asked before them: the allowed-operations word and the LD
// progress record, both read again for every question.

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrLdOps.h"
#include "model/Adapter.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpAllowedOps = 0x030B0000;
constexpr uint32_t kOpProgress = 0x03080000;
constexpr uint32_t kOpInitStart = 0x03060100;
constexpr uint32_t kOpInitStop = 0x03060200;
constexpr uint32_t kOpCcStart = 0x03050100;
constexpr uint32_t kOpCcStop = 0x03050200;
constexpr uint32_t kOpMakeSecure = 0x030C0000;
constexpr uint32_t kOpHide = 0x03040020;
constexpr uint32_t kOpUnhide = 0x03040030;
constexpr uint32_t kOpTransport = 0x03040070;
constexpr uint32_t kOpClearTransport = 0x03040080;
constexpr uint32_t kOpRemoveBlockedAccess = 0x03040010;
constexpr uint32_t kOpSuspendResumeCcBgi = 0x03120200;
constexpr uint32_t kOpSuspendResumeRecon = 0x03120100;
constexpr uint32_t kOpSetConsistent = 0x0305E100;
constexpr uint32_t kOpClearBadBlocks = 0x030E0000;
constexpr uint32_t kOpRecon = 0x03070100;
constexpr uint32_t kOpBreakMirror = 0x03110100;
constexpr uint32_t kOpMirrorCfg = 0x03110200;
constexpr uint32_t kOpJoinMirror = 0x03110300;
constexpr uint32_t kOpEraseStart = 0x03130100;
constexpr uint32_t kOpEraseStop = 0x03130200;
constexpr uint32_t kOpDisablePi = 0x03140100;

constexpr uint32_t kMirrorProbeSize = 872;

// Active and paused bits of the progress record.
enum : unsigned { kProgCc = 0, kProgBgi = 1, kProgFgi = 2, kProgRecon = 3, kProgErase = 4 };

} // namespace

void VdDataCvf::ldReference(uint8_t* mbox) const
{
    mbox[0] = targetByte();
    mbox[1] = 0;
    const uint16_t seq = vdId_ != nullptr ? vdId_->getSeqNum() : 0xFFFF;
    mbox[2] = static_cast<uint8_t>(seq);
    mbox[3] = static_cast<uint8_t>(seq >> 8);
}

int VdDataCvf::ldCommand(uint32_t opcode, uint8_t byte4)
{
    Mailbox mbox;
    ldReference(mbox.b);
    mbox.b[4] = byte4;
    return sendDcmd(getController(), opcode, mbox, nullptr, 0);
}

// ---- allowed operations

int VdDataCvf::readAllowedOps(uint8_t* supported)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool validates = false;
    int status = adapter->doesFWSupportAllowedOpValdation(&validates);
    if (status != 0)
        return status;
    if (supported != nullptr)
        *supported = validates ? 1 : 0;
    if (!validates)
        return 0;
    allowedOps_ = 0;
    std::memset(extAllowedOps_, 0, sizeof extAllowedOps_);
    Mailbox mbox;
    mbox.b[0] = targetByte();
    uint8_t word[4] = {};
    status = sendDcmd(getController(), kOpAllowedOps, mbox, word, sizeof word);
    if (status != 0)
        return status;
    allowedOps_ = le32(word);
    if (adapter->isSupportExtLDAllowedOps() == 0)
        return 0;
    return sendDcmd(getController(), kOpAllowedOps, mbox, extAllowedOps_, sizeof(KrLdAllowedOpsExt));
}

int VdDataCvf::getAllowedOps(uint32_t* word)
{
    uint8_t supported = 0;
    int status = readAllowedOps(&supported);
    if (status != 0)
        return status;
    if (supported != 0 && word != nullptr)
        *word = allowedOps_;
    return 0;
}

int VdDataCvf::allowedTest(const char* name, unsigned bit, uint8_t* valid)
{
    uint8_t supported = 0;
    int status = readAllowedOps(&supported);
    if (status != 0)
        return status;
    uint8_t v = 1;
    if (supported != 0) {
        // Bit 24 forbids a full foreground initialisation; every other bit allows.
        v = static_cast<uint8_t>((allowedOps_ >> bit) & 1u);
        if (bit == 24)
            v ^= 1;
    }
    if (valid != nullptr)
        *valid = v;
    modelDebug(3, "VdDataCvf::%s ID=%d valid=%d", name, targetByte(), v);
    return 0;
}

// The truth-valued tests: true when the read fails, notSupported when the
// controller does not validate.
bool VdDataCvf::allowedTruth(const char* name, unsigned bit, bool notSupported, int debugLevel)
{
    uint8_t supported = 0;
    bool result = true;
    int status = readAllowedOps(&supported);
    if (status == 0)
        result = supported == 0 ? notSupported : ((allowedOps_ >> bit) & 1u) != 0;
    modelDebug(debugLevel, "VdDataCvf::%s ID=%d valid=%d", name, targetByte(), result ? 1 : 0);
    return result;
}

int VdDataCvf::isVdValidToStartInit(uint8_t* v) { return allowedTest("isVdValidToStartInit", 0, v); }
int VdDataCvf::isVdValidToStopInit(uint8_t* v) { return allowedTest("isVdValidToStopInit", 1, v); }
int VdDataCvf::isVdValidToStartCC(uint8_t* v) { return allowedTest("isVdValidToStartCC", 2, v); }
int VdDataCvf::isVdValidToStopCC(uint8_t* v) { return allowedTest("isVdValidToStopCC", 3, v); }
int VdDataCvf::isVdValidToStartRecon(uint8_t* v) { return allowedTest("isVdValidToStartRecon", 4, v); }
int VdDataCvf::isVdValidToDelete(uint8_t* v) { return allowedTest("isVdValidToDelete", 5, v); }
int VdDataCvf::isVdValidToMakeSecure(uint8_t* v) { return allowedTest("isVdValidToMakeSecure", 6, v); }
int VdDataCvf::isVdValidToFullFGInit(uint8_t* v) { return allowedTest("isVdValidToFullFGInit", 24, v); }
int VdDataCvf::isVdValidToStartErase(uint8_t* v) { return allowedTest("isVdValidToStartErase", 21, v); }
int VdDataCvf::isDisassociatedSSC(uint8_t* v) { return allowedTest("isDisassociatedSSC", 25, v); }
int VdDataCvf::validToSuspendCCBGI(uint8_t* v) { return allowedTest("validToSuspendCCBGI", 17, v); }
int VdDataCvf::validToResumeCCBGI(uint8_t* v) { return allowedTest("validToResumeCCBGI", 18, v); }
int VdDataCvf::validToSuspendRecon(uint8_t* v) { return allowedTest("validToSuspendRecon", 19, v); }
int VdDataCvf::validToResumeRecon(uint8_t* v) { return allowedTest("validToResumeRecon", 20, v); }

int VdDataCvf::canBeAsstdToSSC(uint8_t* v)
{
    uint8_t supported = 0;
    int status = readAllowedOps(&supported);
    if (status != 0)
        return status;
    // Without validation the word was never read: not allowed.
    const uint8_t valid = supported != 0 ? static_cast<uint8_t>((allowedOps_ >> 14) & 1u) : 0;
    if (v != nullptr)
        *v = valid;
    modelDebug(3, "VdDataCvf::canBeAsstdToSSC ID=%d valid=%d", targetByte(), valid);
    return 0;
}

int VdDataCvf::isJoinMirrorSet() { return allowedTruth("isJoinMirrorSet", 16, true); }
int VdDataCvf::isBreakMirrorSet() { return allowedTruth("isBreakMirrorSet", 15, true); }
int VdDataCvf::isDisablePIAllowed() { return allowedTruth("isDisablePIAllowed", 26, false); }
int VdDataCvf::isAllowedOpBit29() { return allowedTruth("isAllowedOpBit29", 29, true); }
int VdDataCvf::isAllowedOpBit30() { return allowedTruth("isAllowedOpBit30", 30, true); }

// Secure erase may only be started or stopped on a word that was actually
// read: a failed read answers not allowed (destructive operation).
int VdDataCvf::isStartSecureEraseAllowed()
{
    uint8_t supported = 0;
    bool result = false;
    if (readAllowedOps(&supported) == 0)
        result = supported == 0 || ((allowedOps_ >> 21) & 1u) != 0;
    modelDebug(4, "VdDataCvf::isStartSecureEraseAllowed ID=%d valid=%d", targetByte(), result ? 1 : 0);
    return result;
}

int VdDataCvf::isStopSecureEraseAllowed()
{
    uint8_t supported = 0;
    bool result = false;
    if (readAllowedOps(&supported) == 0)
        result = supported == 0 || ((allowedOps_ >> 22) & 1u) != 0;
    modelDebug(3, "VdDataCvf::isStopSecureEraseAllowed ID=%d valid=%d", targetByte(), result ? 1 : 0);
    return result;
}

static bool extBit(int status, uint8_t supported, const uint8_t* ext, unsigned bit)
{
    if (status != 0 || supported == 0)
        return true;
    return ((ext[offsetof(KrLdAllowedOpsExt, ext)] >> bit) & 1u) != 0;
}

int VdDataCvf::isExtAllowedOpBit32()
{
    uint8_t supported = 0;
    int status = readAllowedOps(&supported);
    return extBit(status, supported, extAllowedOps_, 0);
}

int VdDataCvf::isExtAllowedOpBit34()
{
    uint8_t supported = 0;
    int status = readAllowedOps(&supported);
    return extBit(status, supported, extAllowedOps_, 2);
}

// ---- progress

int VdDataCvf::getProgress(uint8_t* record)
{
    if (record == nullptr)
        return -1;
    Mailbox mbox;
    mbox.b[0] = targetByte();
    return sendDcmd(getController(), kOpProgress, mbox, record, sizeof(KrLdProgress));
}

int VdDataCvf::progressTest(const char* name, unsigned bit, uint8_t* inProgress)
{
    uint8_t record[sizeof(KrLdProgress)] = {};
    int status = getProgress(record);
    if (status != 0)
        return status;
    // A paused operation counts as in progress.
    const uint8_t active = record[offsetof(KrLdProgress, active)];
    const uint8_t paused = record[offsetof(KrLdProgress, paused)];
    const uint8_t v = static_cast<uint8_t>(((active | paused) >> bit) & 1u);
    if (inProgress != nullptr)
        *inProgress = v;
    modelDebug(3, "VdDataCvf::%s ID=%d prog=%d ", name, targetByte(), v);
    return 0;
}

int VdDataCvf::isCCInProgress(uint8_t* v) { return progressTest("isCCInProgress", kProgCc, v); }
int VdDataCvf::isBGIInProgress(uint8_t* v) { return progressTest("isBGIInProgress", kProgBgi, v); }
int VdDataCvf::isFGIInProgress(uint8_t* v) { return progressTest("isFGIInProgress", kProgFgi, v); }
int VdDataCvf::isReconInProgress(uint8_t* v) { return progressTest("isReconInProgress", kProgRecon, v); }
int VdDataCvf::isERASEInProgress(uint8_t* v) { return progressTest("isERASEInProgress", kProgErase, v); }

// ---- the VD operation command and its wrappers

int VdDataCvf::startVdOperations(uint32_t opcode, uint32_t argument)
{
    modelDebug(3, "VdDataCvf::startVdOperations type=%d opcode=%x", targetByte(), opcode);
    return ldCommand(opcode, static_cast<uint8_t>(argument));
}

int VdDataCvf::startFastInit() { return startVdOperations(kOpInitStart, 0); }
int VdDataCvf::startFullInit() { return startVdOperations(kOpInitStart, 1); }
int VdDataCvf::stopInit() { return startVdOperations(kOpInitStop, 0); }
int VdDataCvf::startCC() { return startVdOperations(kOpCcStart, 0); }
int VdDataCvf::stopCC() { return startVdOperations(kOpCcStop, 0); }
int VdDataCvf::makeSecure() { return startVdOperations(kOpMakeSecure, 0); }
int VdDataCvf::hideVd() { return startVdOperations(kOpHide, 0); }
int VdDataCvf::unHideVd() { return startVdOperations(kOpUnhide, 0); }
int VdDataCvf::hideDG() { return startVdOperations(kOpHide, 1); }
int VdDataCvf::unHideDG() { return startVdOperations(kOpUnhide, 1); }
int VdDataCvf::transportDG(uint32_t options) { return startVdOperations(kOpTransport, options); }
int VdDataCvf::clearTransportDG() { return startVdOperations(kOpClearTransport, 0); }
int VdDataCvf::suspendCCBGI() { return startVdOperations(kOpSuspendResumeCcBgi, 0); }
int VdDataCvf::resumeCCBGI() { return startVdOperations(kOpSuspendResumeCcBgi, 1); }
int VdDataCvf::suspendRecon() { return startVdOperations(kOpSuspendResumeRecon, 0); }
int VdDataCvf::resumeRecon() { return startVdOperations(kOpSuspendResumeRecon, 1); }

// ---- operations with their own command

int VdDataCvf::setConsistentState(uint32_t state)
{
    const uint16_t target = vdId_ != nullptr ? vdId_->getFullTargetId() : 0xFFFF;
    DcmdMbox box;
    std::memset(box.b, 0, sizeof box.b);
    box.b[0] = static_cast<uint8_t>(target);
    box.b[1] = static_cast<uint8_t>(target >> 8);
    box.b[4] = static_cast<uint8_t>(state);
    DcmdCvfDpPrvParams request(kOpSetConsistent, box, nullptr, 0, 0, 0);
    int status = getController() != nullptr ? getController()->execute(&request) : -1;
    modelDebug(4, "VdDataCvf::setConsistentState ID=%d state=%u retcode=%d", target, state & 0xFFu, status);
    return status;
}

int VdDataCvf::setRemoveBlockedAccess(bool allVds)
{
    Mailbox mbox;
    ldReference(mbox.b);
    if (allVds)
        mbox.b[0] = 0xFF;
    int status = sendDcmd(getController(), kOpRemoveBlockedAccess, mbox, nullptr, 0);
    modelDebug(3, "VdDataCvf::setRemoveBlockedAccess ID=%d retcode=%d", targetByte(), status);
    return status;
}

int VdDataCvf::clearVdBadBlock()
{
    modelDebug(3, "VdDataCvf::clearVdBadBlock type=%d opcode=%x", targetByte(), kOpClearBadBlocks);
    return ldCommand(kOpClearBadBlocks);
}

int VdDataCvf::startRecons(uint8_t newRaidLevel, uint8_t kind, ArrayList<PhysicalDevice*>* drives, uint8_t percentage)
{
    modelDebug(3, "VdDataCvf::startRecons ID=%dtype=%d perCentage=%d", targetByte(), kind, percentage);
    const uint16_t count = drives != nullptr ? drives->getCount() : 0;
    // The request has room for 32 drives; a longer list is refused whole
    // rather than cut.
    if (count > kMaxReconDrives)
        return -1;
    KrReconRequest request;
    std::memset(&request, 0, sizeof request);
    for (uint16_t i = 0; i < count; ++i) {
        PhysicalDevice* pd = drives->get(i);
        uint16_t deviceId = 0xFFFF, seq = 0;
        if (pd != nullptr) {
            pd->getDeviceId(&deviceId);
            pd->getSeqNum(&seq);
        }
        request.pd[i].deviceId = deviceId;
        request.pd[i].seqNum = seq;
    }
    request.numDrives = static_cast<uint8_t>(count);
    if (kind == 1 || kind == 2) {
        request.kind = kind;
    } else {
        request.kind = 0;
        request.percentage = percentage;
    }
    uint8_t ref[4];
    ldReference(ref);
    request.targetId = ref[0];
    request.seqNum = static_cast<uint16_t>(ref[2] | (ref[3] << 8));
    request.newRaidLevel = newRaidLevel;
    Mailbox mbox;
    ldReference(mbox.b);
    return sendDcmd(getController(), kOpRecon, mbox, &request, sizeof request);
}

int VdDataCvf::VdBreakMirror() { return ldCommand(kOpBreakMirror); }
int VdDataCvf::VdJoinMirror(uint8_t source) { return ldCommand(kOpJoinMirror, source); }

int VdDataCvf::getMirrorCfg(uint8_t** out)
{
    if (out == nullptr)
        return -1;
    Mailbox mbox;
    ldReference(mbox.b);
    auto* probe = new uint8_t[kMirrorProbeSize]();
    int status = sendDcmd(getController(), kOpMirrorCfg, mbox, probe, kMirrorProbeSize);
    if (status != 0) {
        delete[] probe;
        return status;
    }
    const uint64_t arrays = le16(probe + 4), arraySize = le16(probe + 6), lds = le16(probe + 8),
                   ldSize = le16(probe + 10), spares = le16(probe + 12), spareSize = le16(probe + 14);
    uint64_t size = 0;
    if (lds != 0) {
        size = arrays * arraySize + lds * ldSize + spares * spareSize + 32;
    } else if (spares <= 1) {
        *out = probe;
        return 0;
    } else {
        size = arraySize + ldSize + spares * spareSize + kMirrorProbeSize;
    }
    delete[] probe;
    if (size > UINT32_MAX)
        return -1;
    auto* full = new uint8_t[size]();
    status = sendDcmd(getController(), kOpMirrorCfg, mbox, full, static_cast<uint32_t>(size));
    if (status != 0) {
        delete[] full;
        return status;
    }
    *out = full;
    return 0;
}

int VdDataCvf::startSecureErase(uint8_t type, uint8_t option, uint8_t patternA, uint8_t patternB)
{
    Mailbox mbox;
    ldReference(mbox.b);
    mbox.b[4] = type;
    mbox.b[5] = patternA == 0 ? 0xAA : patternA;
    mbox.b[6] = patternB == 0 ? 0x55 : patternB;
    mbox.b[7] = option;
    int status = sendDcmd(getController(), kOpEraseStart, mbox, nullptr, 0);
    modelDebug(3, "VdDataCvf::startSecureErase ID=%d retcode=%d", targetByte(), status);
    return status;
}

int VdDataCvf::stopSecureErase()
{
    int status = ldCommand(kOpEraseStop);
    modelDebug(3, "VdDataCvf::stopSecureErase ID=%d retcode=%d", targetByte(), status);
    return status;
}

int VdDataCvf::disablePI()
{
    int status = ldCommand(kOpDisablePi);
    modelDebug(3, "VdDataCvf::disablePI ID=%d retcode=%d", targetByte(), status);
    return status;
}

} // namespace quovarn
