// PdDataCvf: whether an operation is allowed on the drive (the controller's
// allowed-operations record and the drive record's permission bits), and
// the simple properties read from the drive-information record.

#include "cvfdata/PdDataCvf.h"

#include <cstring>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPdInfo.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

// Answers yes-or-no questions about a drive by testing single bits in two byte records, and hands
// out a few plain values. The allowed-operations questions go through doesFWSupportPdValidation
// before reading allowedOps_, while the permission and property questions load the drive record
// through getKrPdInfo and read pdInfo_. Many of the public methods are thin wrappers that choose a
// byte and a bit for allowedOpsBit, secureEraseAllowed or recordBit. Bits count from the least
// significant, so bit 5 of 0x20 is 1. Where an answer goes through an output pointer, it is
// written just on success.
bool bitOf(const uint8_t* rec, size_t offset, unsigned b) { return ((rec[offset] >> b) & 1u) != 0; }

// Byte offset of the permission field within the drive record. Callers of recordBit add 0 to 3 to
// reach its single bytes.
constexpr size_t kPermissions = offsetof(KrPdInfo, allowedOps);

} // namespace

// ---- the allowed-operations record

int PdDataCvf::allowedOpsBit(uint8_t* valid, size_t byte, unsigned bit, const char* name, uint16_t shownId)
{
    // There are three outcomes: a failed question returns its status and leaves *valid alone, a
    // controller without validation gives 1, and otherwise the bit decides.
    uint8_t supported = 0;
    int status = doesFWSupportPdValidation(&supported);
    if (status != 0)
        return status;
    if (supported == 0) {
        *valid = 1;
        return 0;
    }
    *valid = bitOf(allowedOps_, byte, bit) ? 1 : 0;
    // shownId serves this log line alone and has no influence on the answer.
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s) valid=%d", shownId, name, *valid);
    return 0;
}

// The operations are numbered through byte 0 and on into byte 1. With byte 0 equal to 0x21, bits 0
// and 5 are set, so making the drive online or a spare is allowed and making it offline is not.
int PdDataCvf::isPdValidToMakeOnLine(uint8_t* v) { return allowedOpsBit(v, 0, 0, "isPdValidToMakeOnLine", idDeviceId()); }
int PdDataCvf::isPdValidToMakeOffLine(uint8_t* v) { return allowedOpsBit(v, 0, 1, "isPdValidToMakeOffLine", idDeviceId()); }
int PdDataCvf::isPdValidToMakeFailed(uint8_t* v) { return allowedOpsBit(v, 0, 2, "isPdValidToMakeFailed", idDeviceId()); }
int PdDataCvf::isPdValidToMakeBad(uint8_t* v) { return allowedOpsBit(v, 0, 3, "isPdValidToMakeBad", idDeviceId()); }
int PdDataCvf::isPdValidToMakeUnConigured(uint8_t* v)
{
    return allowedOpsBit(v, 0, 4, "isPdValidToMakeUnConigured", idDeviceId());
}
int PdDataCvf::isPdValidToMakeSpare(uint8_t* v) { return allowedOpsBit(v, 0, 5, "isPdValidToMakeSpare", idDeviceId()); }
int PdDataCvf::isPdValidToRemoveSpare(uint8_t* v) { return allowedOpsBit(v, 0, 6, "isPdValidToRemoveSpare", idDeviceId()); }
int PdDataCvf::isPdValidToReplaceMissing(uint8_t* v)
{
    return allowedOpsBit(v, 0, 7, "isPdValidToReplaceMissing", idDeviceId());
}
// The numbering continues here with bit 0 of byte 1, directly after bit 7 of byte 0.
int PdDataCvf::isPdValidToMarkMising(uint8_t* v) { return allowedOpsBit(v, 1, 0, "isPdValidToMarkMising", idDeviceId()); }
int PdDataCvf::isPdValidToStartRebuild(uint8_t* v) { return allowedOpsBit(v, 1, 1, "isPdValidToStartRebuild", idDeviceId()); }
int PdDataCvf::isPdValidToStopRebuild(uint8_t* v) { return allowedOpsBit(v, 1, 2, "isPdValidToStopRebuild", idDeviceId()); }
int PdDataCvf::isPdValidToLocate(uint8_t* v) { return allowedOpsBit(v, 1, 3, "isPdValidToLocate", idDeviceId()); }
int PdDataCvf::isPdValidToClear(uint8_t* v) { return allowedOpsBit(v, 1, 4, "isPdValidToClear", idDeviceId()); }

// A question that failed is no permission: only a controller that does not
// validate allows the erase unasked.
bool PdDataCvf::secureEraseAllowed(unsigned bit, const char* name)
{
    uint8_t supported = 0;
    if (doesFWSupportPdValidation(&supported) != 0)
        return false;
    if (supported == 0)
        return true;
    // Byte 3 holds the two erase permissions in bits 0 and 1; isSMARTSupported reads bit 2 of the
    // same byte.
    const int value = bitOf(allowedOps_, 3, bit) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::%s) value=%d", idDeviceId(), name, value);
    return value != 0;
}

// With a validating controller and byte 3 equal to 0x02, starting an erase is refused and stopping
// one is allowed.
int PdDataCvf::isStartSecureEraseAllowed() { return secureEraseAllowed(0, "isStartSecureEraseAllowed") ? 1 : 0; }
int PdDataCvf::isStopSecureEraseAllowed() { return secureEraseAllowed(1, "isStopSecureEraseAllowed") ? 1 : 0; }

// The sense is the reverse of the isPdValid methods: 1 means that the download is barred.
int PdDataCvf::isPdFwDownloadNotAllowed(uint8_t* barred)
{
    uint8_t supported = 0;
    int status = doesFWSupportPdValidation(&supported);
    if (status != 0)
        return status;
    *barred = bitOf(allowedOps_, 2, 0) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isPdFwDownloadNotAllowed) valid=%d", idDeviceId(), *barred);
    return 0;
}

int PdDataCvf::isForeignSupported()
{
    if (getKrPdInfo() != 0)
        return 0;
    const int barred = bitOf(allowedOps_, 1, 5) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isForeignSupported) value=%d", idDeviceId(), barred);
    // Both conditions are needed: the drive is foreign and the barring bit is clear. A set bit
    // therefore gives 0 even for a foreign drive.
    return isForeign() != 0 && barred == 0 ? 1 : 0;
}

bool PdDataCvf::isSMARTSupported()
{
    uint8_t supported = 0;
    // The default is the opposite of allowedOpsBit: a controller that does not validate counts as
    // having no SMART support, and so does a failed question.
    if (doesFWSupportPdValidation(&supported) != 0 || supported == 0)
        return false;
    const int value = bitOf(allowedOps_, 3, 2) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isSMARTSupported) value=%d", idDeviceId(), value);
    return value != 0;
}

// ---- permission bits of the drive-information record

int PdDataCvf::recordBit(uint8_t* out, size_t byte, unsigned bit, const char* name, const char* tail)
{
    // The record has to be loaded before pdInfo_ is read; a failed load returns its status and
    // leaves *out as it was.
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *out = bitOf(pdInfo_, byte, bit) ? 1 : 0;
    // name and tail become part of the printf format. The tail must hold exactly one %d, for *out,
    // and the name no percent sign, or the arguments no longer match.
    std::string format = std::string("Drive deviceID=%d (PdDataCvf::") + name + ") " + tail;
    modelDebug(4, format.c_str(), idDeviceId(), *out);
    return 0;
}

int PdDataCvf::isPdValidToMakeGHS(uint8_t* v) { return recordBit(v, kPermissions, 5, "isPdValidToMakeGHS", "value=%d "); }
int PdDataCvf::isCopyBackAllowedToStop(uint8_t* v)
{
    return recordBit(v, kPermissions + 1, 7, "isCopyBackAllowedToStop", "value=%d");
}
// The line names abortCopyBack: the firmware's developers kept it so.
int PdDataCvf::isReprovisionAllowed(uint8_t* v)
{
    // A value of 0x06 in this byte sets bits 1 and 2, so both this method and isMakesystemAllowed
    // give 1.
    return recordBit(v, kPermissions + 2, 1, "abortCopyBack", "reprovisionAllowed=%d");
}
int PdDataCvf::isMakesystemAllowed(uint8_t* v)
{
    return recordBit(v, kPermissions + 2, 2, "isMakesystemAllowed", "makeSystemAllowed=%d");
}
int PdDataCvf::isRebuildSuspendAllowed(uint8_t* v)
{
    // Bits 4 to 7 of this byte are rebuild suspend, rebuild resume, copyback suspend and copyback
    // resume. A byte of 0x50 thus allows both suspends and neither resume.
    return recordBit(v, kPermissions + 2, 4, "isRebuildSuspendAllowed", "value=%d");
}
int PdDataCvf::isRebuildResumeAllowed(uint8_t* v)
{
    return recordBit(v, kPermissions + 2, 5, "isRebuildResumeAllowed", "value=%d");
}
int PdDataCvf::isCopyBackSuspendAllowed(uint8_t* v)
{
    return recordBit(v, kPermissions + 2, 6, "isCopyBackSuspendAllowed", "value=%d");
}
int PdDataCvf::isCopyBackResumeAllowed(uint8_t* v)
{
    return recordBit(v, kPermissions + 2, 7, "isCopyBackResumeAllowed", "value=%d");
}
int PdDataCvf::isenableSecurityOnJBODAllowed(uint8_t* v)
{
    return recordBit(v, kPermissions + 3, 4, "isenableSecurityOnJBODAllowed", "allowed=%d");
}

// There is no output pointer here: the return value is the bit once the record has loaded, and the
// load's own status otherwise.
int PdDataCvf::isPDprepareforRemoval()
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const int value = bitOf(pdInfo_, kPermissions + 3, 3) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isPDprepareforRemoval) value=%d", idDeviceId(), value);
    return value;
}

// ---- record properties

int PdDataCvf::getPdTemperatureValue(uint8_t* v)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *v = pdInfo_[offsetof(KrPdInfo, temperature)];
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPdTemperatureValue) value=%d", idDeviceId(), *v);
    return 0;
}

int PdDataCvf::isPartOfVD()
{
    // A record that cannot be loaded is answered as not part of a virtual drive; the caller does
    // not learn of the failure.
    if (getKrPdInfo() != 0)
        return 0;
    const int value = bitOf(pdInfo_, offsetof(KrPdInfo, ddfType), 1) ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::isPartOfVD) value=%d", idDeviceId(), value);
    return value;
}

int PdDataCvf::getPDConnectorIndexes(uint8_t* path0, uint8_t* path1)
{
    int status = getKrPdInfo();
    if (status == 0) {
        *path0 = pdInfo_[offsetof(KrPdInfo, connectorIndex)];
        *path1 = pdInfo_[offsetof(KrPdInfo, connectorIndex) + 1];
    }
    // This line is logged on failure too. The outputs have not been written then, so zeros are
    // printed instead of reading them.
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDConnectorIndexes) indexes=%d, %d", idDeviceId(),
               status == 0 ? *path0 : 0, status == 0 ? *path1 : 0);
    return status;
}

// The caller's buffer must hold sizeof(KrPdInfo) bytes; on failure nothing is copied into it.
int PdDataCvf::getPDInfo(uint8_t* copy)
{
    int status = getKrPdInfo();
    if (status == 0)
        std::memcpy(copy, pdInfo_, sizeof(KrPdInfo));
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDInfo) ", idDeviceId());
    return status;
}

// Reads the separate interfaceType byte, not the high nibble of interfaceByte from which the drive
// table takes the interface of a disk.
int PdDataCvf::getDeviceInterfaceType(uint8_t* v)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    *v = pdInfo_[offsetof(KrPdInfo, interfaceType)];
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDeviceInterfaceType) value=%d ", idDeviceId(), *v);
    return 0;
}

int PdDataCvf::doesItNdAttn(uint8_t* v)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    // pdInfo_ is addressed as bytes, so the state is put together low byte first: 0x11 followed by
    // 0x00 is state 0x11.
    const uint16_t state = le16(pdInfo_ + offsetof(KrPdInfo, fwState));
    // Bit 4 of ddfType is the same 0x10 that makes the drive table show F in its DG column.
    const bool foreign = bitOf(pdInfo_, offsetof(KrPdInfo, ddfType), 4);
    // In the drive table's words these are UBad, Sntze, Offln, Failed, Rbld and Cpybck. An online
    // drive, state 0x18, needs attention just when it is foreign.
    const bool attention = state == 0x01 || state == 0x04 || state == 0x10 || state == 0x11 || state == 0x14 ||
                           state == 0x20;
    *v = foreign || attention ? 1 : 0;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::doesItNdAttn) value=%d", idDeviceId(), *v);
    return 0;
}

} // namespace quovarn
