// The one SCSI command sender of the library and its builders. A command
// travels as an MPI SCSI IO request (or, in flavour IR3, a RAID SCSI IO
// pass-through to a drive hidden in a volume); a target that reports
// itself busy is asked again after a one-second pause on the OS layer's
// clock, up to the configured retry counts.

#include "hadrix/devices/HxScsiCmd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "hadrix/core/HxDebug.h"
#include "hadrix/core/HxMpiIoctl.h"
#include "hadrix/core/HxResultCodes.h"
#include "hadrix/core/HxSystem.h"
#include "hadrix/devices/HxCacheUse.h"
#include "hadrix/devices/HxMpiScsi.h"
#include "hadrix/os/HxOs.h"

namespace quovarn::hadrix::HX_FLAVOUR {
namespace {

constexpr std::uint8_t kOpInquiry = 0x12;
constexpr std::uint8_t kOpModeSense6 = 0x1A;
constexpr std::uint8_t kOpReadCapacity10 = 0x25;
constexpr std::uint8_t kOpServiceActionIn16 = 0x9E;
constexpr std::uint8_t kSaReadCapacity16 = 0x10;
constexpr std::uint8_t kOpReportLuns = 0xA0;

constexpr std::uint8_t kScsiGood = 0x00;
constexpr std::uint8_t kScsiCheckCondition = 0x02;
constexpr std::uint8_t kScsiStateAutosenseValid = 0x01;

constexpr std::uint16_t kIocDeviceNotThere = 0x43;
constexpr std::uint16_t kIocDataUnderrun = 0x45;
constexpr std::uint16_t kIocExtTerminated = 0x4C;
constexpr std::uint16_t kIocIocTerminated = 0x4B;
constexpr std::uint32_t kCheckConditionResult = HX_MPI_STATUS_BASE + 0x4C;

constexpr std::uint32_t kReplyBytes = 256;
constexpr std::uint32_t kSenseBytes = 256;
constexpr std::uint32_t kBusySleepMs = 1000;
// Repeats of a SCSI status other than GOOD and CHECK CONDITION (attempts 0-2).
constexpr std::uint32_t kOtherStatusRepeats = 3;

// The builders' time-outs (seconds).
constexpr std::uint16_t kInquiryTimeout = kIsIT ? 180 : 10;
[[maybe_unused]] constexpr std::uint16_t kLongTimeout = 180;
constexpr std::uint16_t kShortTimeout = 10;

struct Sense {
    bool valid = false;
    std::uint8_t format = 0;
    std::uint8_t key = 0;
    std::uint8_t asc = 0;
    std::uint8_t ascq = 0;
};

Sense decodeSense(const char* f, const std::uint8_t* s)
{
    Sense d;
    d.valid = true;
    d.format = static_cast<std::uint8_t>(s[0] & 0x7F);
    if (d.format == 0x70 || d.format == 0x71) {
        d.key = static_cast<std::uint8_t>(s[2] & 0x0F);
        d.asc = s[12];
        d.ascq = s[13];
    } else if (d.format == 0x72 || d.format == 0x73) {
        d.key = static_cast<std::uint8_t>(s[1] & 0x0F);
        d.asc = s[2];
        d.ascq = s[3];
    } else {
        HXDebugLog(HX_DBG_ERROR,
                   "%s: Sense data does not have valid response format, SenseData[0]:x%x set to 0x05/0x20/0x00", f,
                   s[0]);
        d.key = 0x05;
        d.asc = 0x20;
        d.ascq = 0x00;
    }
    return d;
}

// Whether a sense says the target is getting ready (worth asking again).
bool senseIsBusy(const Sense& s)
{
    if (s.key == 0x02 && s.asc == 0x00 && s.ascq == 0x00)
        return true;
    if (s.key == 0x02 && s.asc == 0x04) {
        switch (s.ascq) {
        case 0x00: case 0x01: case 0x02: case 0x07: case 0x09: case 0x11: case 0x1A: case 0xF2:
            return true;
        case 0x1C:
            return kIsIT;
        default:
            return false;
        }
    }
    if (s.asc == 0x29)
        return true;
    return s.key == 0x06 && s.asc == 0x2A && s.ascq == 0x10;
}

std::uint32_t be32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::uint64_t be64(const std::uint8_t* p)
{
    return (static_cast<std::uint64_t>(be32(p)) << 32) | be32(p + 4);
}

constexpr std::uint8_t kOpReceiveDiagnostic = 0x1C;
constexpr std::uint8_t kOpLogSense = 0x4D;
constexpr std::uint8_t kOpModeSense10 = 0x5A;

std::uint32_t be16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }

// The bytes the data of a read says it holds, by its command: the length
// fields of INQUIRY (standard data and VPD pages), MODE SENSE, LOG SENSE,
// RECEIVE DIAGNOSTIC RESULTS and REPORT LUNS data (at least their
// header), and READ CAPACITY's fixed parameter data; 0 for a command whose
// data states no length of its own.
std::uint32_t statedLength(const HX_SCSI_CMD& cmd, std::uint32_t came)
{
    const std::uint8_t* d = cmd.data();
    const auto headed = [came](std::uint32_t header, auto length) -> std::uint32_t {
        return came < header ? header : header + length();
    };
    switch (cmd.cdb[0]) {
    case kOpInquiry:
        if ((cmd.cdb[1] & 0x01) != 0)
            return headed(4, [d] { return be16(d + 2); });
        return headed(5, [d] { return static_cast<std::uint32_t>(d[4]); });
    case kOpModeSense6: return headed(1, [d] { return static_cast<std::uint32_t>(d[0]); });
    case kOpModeSense10: return headed(2, [d] { return be16(d); });
    case kOpLogSense:
    case kOpReceiveDiagnostic: return headed(4, [d] { return be16(d + 2); });
    case kOpReportLuns: return headed(8, [d] { return be32(d); });
    case kOpReadCapacity10: return 8;
    case kOpServiceActionIn16: return (cmd.cdb[1] & 0x1F) == kSaReadCapacity16 ? 32 : 0;
    default: return 0;
    }
}

// The one length check of the data a read brought: it holds as many
// bytes as it says it has, up to the transfer length asked for (a device
// answers less only when its data is shorter).
std::uint32_t checkDataLength(const char* f, const HX_SCSI_CMD& cmd, std::uint32_t asked)
{
    const std::uint32_t needed = std::min(statedLength(cmd, cmd.dataSize), asked);
    if (cmd.dataSize >= needed)
        return HX_SUCCESS;
    HXDebugLog(HX_DBG_ERROR, "%s: CDB 0x%x answered 0x%x bytes of the 0x%x its data holds", f, cmd.cdb[0],
               cmd.dataSize, needed);
    HxNoteShortAnswer();
    return HX_ERR_SHORT_ANSWER;
}

// The command of one attempt, as the reply told it.
struct Attempt {
    std::uint32_t result = HX_SUCCESS;
    bool busy = false;
    bool done = false; // the routine ends with result at once
};

// Sends the command until it is done, no longer busy or out of repeats.
// devHandle and function name the target of the request frame.
std::uint32_t runScsiCmd(std::uint32_t ctrlId, HX_SCSI_CMD* cmd, std::uint8_t function, std::uint16_t devHandle)
{
    const char* f = "FireScsiCmd";
    if (cmd == nullptr)
        return HX_ERR_NULL_POINTER;
    // A CDB that does not fit the record is refused before anything is sent.
    if (cmd->cdbLength > HX_SCSI_MAX_CDB) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid cdbLength %d", f, cmd->cdbLength);
        return HX_ERR_INCORRECT_DATA_SIZE;
    }
    if (cmd->direction == HX_SCSI_DIR_INVALID) {
        HXDebugLog(HX_DBG_ERROR, "%s: Invalid direction. Must be either read or write. dir %d", f, cmd->direction);
        return HX_ERR_INVALID_DIRECTION;
    }

    MPI2_SCSI_IO_REQUEST request{};
    request.DevHandle = devHandle;
    request.Function = function;
    request.SGLOffset0 = sizeof(MPI2_SCSI_IO_REQUEST) / 4;
    request.DataLength = cmd->dataSize;
    request.IoFlags = cmd->cdbLength;
    request.LUN[1] = cmd->lun;
    if (cmd->direction == HX_SCSI_DIR_READ && cmd->readFlag <= 1)
        request.Control = MPI2_SCSIIO_CONTROL_READ;
    else if (cmd->direction == HX_SCSI_DIR_WRITE)
        request.Control = MPI2_SCSIIO_CONTROL_WRITE;
    std::memcpy(request.CDB, cmd->cdb, cmd->cdbLength);
    const bool isInquiry = cmd->cdb[0] == kOpInquiry;
    const bool hasData = cmd->direction == HX_SCSI_DIR_READ || cmd->direction == HX_SCSI_DIR_WRITE;

    HX_MPI_IOCTL mpiIoctl{};
    mpiIoctl.ctrlId = ctrlId;
    mpiIoctl.timeout = cmd->timeout;
    mpiIoctl.messageFrameSize = sizeof request;
    mpiIoctl.pMessageFrame = AllocMpiBuffer(mpiIoctl.messageFrameSize);
    std::memcpy(mpiIoctl.pMessageFrame, &request, sizeof request);
    if (hasData && cmd->dataSize != 0) {
        if (cmd->direction == HX_SCSI_DIR_READ) {
            mpiIoctl.dataReadSize = cmd->dataSize;
            mpiIoctl.pDataRead = AllocMpiBuffer(cmd->dataSize);
        } else {
            mpiIoctl.direction = HX_MPI_DIRECTION_WRITE;
            mpiIoctl.dataWriteSize = cmd->dataSize;
            mpiIoctl.pDataWrite = AllocMpiBuffer(cmd->dataSize);
            std::memcpy(mpiIoctl.pDataWrite, cmd->data(), cmd->dataSize);
        }
    }
    mpiIoctl.direction = static_cast<std::uint16_t>(mpiIoctl.direction | 0x4000);
    mpiIoctl.replyFrameSize = kReplyBytes;
    mpiIoctl.replyBytesRead = sizeof(MPI2_SCSI_IO_REPLY);
    mpiIoctl.pReplyFrame = AllocMpiBuffer(kReplyBytes);
    mpiIoctl.senseDataSize = kSenseBytes;
    mpiIoctl.pSenseData = AllocMpiBuffer(kSenseBytes);

    const std::uint32_t asked = cmd->dataSize;
    Attempt last;
    for (std::uint32_t attempt = 0;; ++attempt) {
        Attempt now;
        now.busy = last.busy; // a failed send decides with the busy state left before
        std::memset(mpiIoctl.pReplyFrame, 0, kReplyBytes);
        std::memset(mpiIoctl.pSenseData, 0, kSenseBytes);
        const std::uint32_t sent = SendMpiIoctl(&mpiIoctl);
        if (sent != HX_SUCCESS) {
            now.result = sent;
        } else {
            MPI2_SCSI_IO_REPLY reply{};
            std::memcpy(&reply, mpiIoctl.pReplyFrame, sizeof reply);
            const std::uint16_t ioc = static_cast<std::uint16_t>(reply.IOCStatus & 0x7FFF);
            cmd->scsiStatus = reply.SCSIStatus;
            if (cmd->direction == HX_SCSI_DIR_READ && mpiIoctl.pDataRead != nullptr)
                std::memcpy(cmd->data(), mpiIoctl.pDataRead, cmd->dataSize);

            const bool checkCondition = reply.SCSIStatus == kScsiCheckCondition;
            const bool otherStatus = reply.SCSIStatus != kScsiGood && !checkCondition;
            // Only a CHECK CONDITION with valid autosense has a sense key,
            // ASC and ASCQ; without autosense the attempt's result stays
            // the driver's.
            Sense sense;
            now.busy = false;
            if (checkCondition && (reply.SCSIState & kScsiStateAutosenseValid) != 0) {
                std::memcpy(cmd->senseData, mpiIoctl.pSenseData, sizeof cmd->senseData);
                sense = decodeSense(f, mpiIoctl.pSenseData);
                now.result = kCheckConditionResult;
                now.busy = senseIsBusy(sense);
                if (now.busy) {
                    if (sense.key == 0x06 && sense.asc == 0x2A && sense.ascq == 0x10)
                        HXDebugLog(HX_DBG_WARNING,
                                   "%s: SenseFormat:0x%x SenseKey:0x%x ASC:0x%x ASCQ:0x%x, Retry:%d set busy_state", f,
                                   sense.format, sense.key, sense.asc, sense.ascq, attempt);
                    else
                        HXDebugLog(HX_DBG_WARNING, "%s: Retry:0x%x set busy_state", f, attempt);
                    HXOsSleepMs(kBusySleepMs);
                }
            }

            if (kIsIT) {
                if (ioc == 0) {
                    // the result of the sense stands
                } else if (ioc == kIocDeviceNotThere) {
                    HXDebugLog(HX_DBG_ERROR, "%s: device is not present, it might be removed", f);
                    FreeMpiIoctlBuffers(&mpiIoctl);
                    return HX_ERR_DEVICE_NOT_FOUND;
                } else if (ioc == kIocIocTerminated || ioc == kIocExtTerminated) {
                    HXDebugLog(HX_DBG_WARNING, "%s: MPI2_IOCSTATUS_SCSI_EXT/INT_TERMINATED maskedIOCStatus 0x%x", f,
                               ioc);
                    now.result = HxMpiStatusResult(ioc);
                    now.busy = true;
                } else if (ioc == kIocDataUnderrun && reply.TransferCount != 0 && !sense.valid) {
                    cmd->dataSize = std::min<std::uint32_t>(reply.TransferCount, cmd->dataSize);
                    now.result = HX_SUCCESS;
                } else {
                    now.result = HxMpiStatusResult(ioc);
                }
                if (otherStatus) {
                    now.result = HxMpiStatusResult(ioc);
                    now.busy = attempt < kOtherStatusRepeats;
                }
            } else if (otherStatus) {
                // BUSY, RESERVATION CONFLICT, TASK SET FULL and the like: the
                // command was not carried out, whatever the IOC's word.
                now.result = HxMpiStatusResult(ioc);
                now.done = true;
            } else if (sense.valid && (ioc == 0 || ioc == kIocDataUnderrun)) {
                // The drive's sense data says it did not carry the command
                // out (a refused firmware segment, an unknown page): never a
                // success, whatever the IOC's word, and a busy sense is asked
                // again. The sense's result and the CHECK CONDITION status
                // stand.
            } else if (ioc == 0 || (ioc == kIocDataUnderrun && reply.TransferCount != 0)) {
                // The IOC's word decides: a completed command without sense
                // data is a success and is not asked again. A CHECK
                // CONDITION without its sense keeps its status, as in IT, so
                // that a pass-through's caller still sees the refusal.
                if (ioc != 0)
                    cmd->dataSize = std::min<std::uint32_t>(reply.TransferCount, cmd->dataSize);
                now.result = HX_SUCCESS;
                now.done = true;
            } else {
                // Asked again only while the sense says busy.
                now.result = HxMpiStatusResult(ioc);
            }
        }
        HXDebugLog(HX_DBG_DETAIL, "%s: attempt %u busy_state %d rval 0x%x", f, attempt, now.busy ? 1 : 0,
                   now.result);
        last = now;
        const std::uint32_t limit = (kIsIT && isInquiry) ? GetInquiryBusyRetryCount() : GetScsiBusyRetryCount();
        if (now.done || !now.busy || now.result == HX_SUCCESS || attempt >= limit)
            break;
    }
    FreeMpiIoctlBuffers(&mpiIoctl);
    if (last.result == HX_SUCCESS && cmd->direction == HX_SCSI_DIR_READ)
        return checkDataLength(f, *cmd, asked);
    return last.result;
}

#if defined(QUOVARN_HX_IT)
std::uint32_t fire(const HX_DEVICE_ADDRESS* address, HX_SCSI_CMD* cmd, bool)
{
    return FireScsiCmd(address->ctrlId, cmd);
}
#else
std::uint32_t fire(const HX_DEVICE_ADDRESS* address, HX_SCSI_CMD* cmd, bool raidPassthrough)
{
    return FireScsiCmd(address, cmd, raidPassthrough);
}
#endif

// A record for a read command of dataSize bytes with the CDB.
HxScsiCmdPtr readCommand(std::uint32_t dataSize, std::uint16_t devHandle, std::uint8_t lun, std::uint16_t timeout,
                         const std::uint8_t* cdb, std::uint8_t cdbLength)
{
    HxScsiCmdPtr cmd = AllocScsiCmd(dataSize);
    if (!cmd)
        return cmd;
    cmd->devHandle = devHandle;
    cmd->readFlag = 1;
    cmd->lun = lun;
    cmd->direction = HX_SCSI_DIR_READ;
    cmd->timeout = timeout;
    cmd->cdbLength = cdbLength;
    std::memcpy(cmd->cdb, cdb, cdbLength);
    return cmd;
}

} // namespace

#if defined(QUOVARN_HX_IT)
std::uint32_t FireScsiCmd(std::uint32_t ctrlId, HX_SCSI_CMD* cmd)
{
    if (cmd == nullptr)
        return HX_ERR_NULL_POINTER;
    return runScsiCmd(ctrlId, cmd, MPI2_FUNCTION_SCSI_IO_REQUEST, cmd->devHandle);
}
#else
std::uint32_t FireScsiCmd(const HX_DEVICE_ADDRESS* address, HX_SCSI_CMD* cmd, bool raidPassthrough)
{
    if (address == nullptr || cmd == nullptr)
        return HX_ERR_NULL_POINTER;
    if (raidPassthrough)
        return runScsiCmd(address->ctrlId, cmd, MPI2_FUNCTION_RAID_SCSI_IO_PASSTHROUGH, address->devHandle);
    // The record names the target by its target id; a drive's device
    // handle is the same number.
    if (GetCtrl(address->ctrlId) == nullptr)
        return HX_ERR_INVALID_CTRL;
    return runScsiCmd(address->ctrlId, cmd, MPI2_FUNCTION_SCSI_IO_REQUEST, cmd->devHandle);
}
#endif

std::uint32_t FireSCSIInquiry(const HX_DEVICE_ADDRESS* address, std::uint8_t length, std::uint8_t* buffer,
                              std::uint8_t pageCode, bool raidPassthrough)
{
    const char* f = "FireSCSIInquiry";
    if (address == nullptr || buffer == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(buffer, 0, length);
    std::uint8_t cdb[6] = {kOpInquiry, 0, 0, 0, length, 0};
    if (pageCode != 0) {
        cdb[1] = 0x01; // EVPD
        cdb[2] = pageCode == HX_INQ_SUPPORTED_VPD_PAGES ? 0 : pageCode;
    }
    std::uint16_t handle = address->targetId;
    if (!kIsIT && raidPassthrough)
        handle = address->physDiskNum;
    HxScsiCmdPtr cmd = readCommand(length, handle, 0, kInquiryTimeout, cdb, sizeof cdb);
    if (!cmd)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = fire(address, cmd.get(), raidPassthrough);
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireSCSIInquiry failed!! retVal 0x%X", f, rval);
        return rval;
    }
    std::memcpy(buffer, cmd->data(), std::min<std::uint32_t>(length, cmd->dataSize));
    return HX_SUCCESS;
}

#if defined(QUOVARN_HX_IT)
std::uint32_t FireReadCapacity(std::uint32_t ctrlId, std::uint16_t targetId, std::uint64_t* size,
                               std::uint16_t* blockLength, std::uint8_t* lbpbe, std::uint8_t lun)
{
    const char* f = "FireReadCapacity";
    if (size == nullptr || blockLength == nullptr || lbpbe == nullptr)
        return HX_ERR_NULL_POINTER;
    *size = 0;
    *blockLength = 0;
    *lbpbe = 0;
    {
        const std::uint8_t cdb[16] = {kOpServiceActionIn16, kSaReadCapacity16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32,
                                      0, 0};
        HxScsiCmdPtr cmd = readCommand(32, targetId, lun, kLongTimeout, cdb, sizeof cdb);
        if (!cmd)
            return HX_ERR_MEMORY_ALLOC;
        const std::uint32_t rval = FireScsiCmd(ctrlId, cmd.get());
        // Fields beyond a short answer read as zero (the record was zeroed).
        if (rval == HX_SUCCESS) {
            *size = be64(cmd->data());
            *blockLength = static_cast<std::uint16_t>(be32(cmd->data() + 8));
            *lbpbe = static_cast<std::uint8_t>(cmd->data()[13] & 0x0F);
            return HX_SUCCESS;
        }
        HXDebugLog(HX_DBG_WARNING, "%s: ReadCap16 failed retVal 0x%x, Try ReadCap10", f, rval);
    }
    // The same LUN again: LUN 0's size would be summed for another LUN.
    const std::uint8_t cdb[10] = {kOpReadCapacity10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    HxScsiCmdPtr cmd = readCommand(8, targetId, lun, kLongTimeout, cdb, sizeof cdb);
    if (!cmd)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = FireScsiCmd(ctrlId, cmd.get());
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint32_t last = be32(cmd->data());
    if (last == 0xFFFFFFFFu) {
        HXDebugLog(HX_DBG_WARNING, "%s: size was all F's but ReadCap16 failed", f);
        return HX_SUCCESS;
    }
    *size = last;
    *blockLength = static_cast<std::uint16_t>(be32(cmd->data() + 4));
    return HX_SUCCESS;
}

std::uint32_t FireSCSIModesense(const HX_DEVICE_ADDRESS* address, std::uint32_t length, std::uint8_t* buffer,
                                std::uint8_t kind, std::uint32_t* copied)
{
    const char* f = "FireSCSIModesense";
    if (copied != nullptr)
        *copied = 0;
    if (address == nullptr || buffer == nullptr)
        return HX_ERR_NULL_POINTER;
    std::memset(buffer, 0, length);
    constexpr std::uint32_t kBytes = 512;
    const std::uint8_t sas[6] = {kOpModeSense6, 0x08, 0x19, 0x01, 0xFF, 0x00};
    const std::uint8_t sata[6] = {kOpInquiry, 0x01, 0x89, 0x02, 0x00, 0x00};
    HxScsiCmdPtr cmd = readCommand(kBytes, address->targetId, 0, kShortTimeout, kind == HX_DRIVE_KIND_SAS ? sas : sata,
                                   6);
    if (!cmd)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = FireScsiCmd(address->ctrlId, cmd.get());
    if (rval != HX_SUCCESS) {
        HXDebugLog(HX_DBG_ERROR, "%s: FireSCSIModesense failed!! retVal 0x%X", f, rval);
        return rval;
    }
    const std::uint32_t n = std::min<std::uint32_t>({length, kBytes, cmd->dataSize});
    std::memcpy(buffer, cmd->data(), n);
    if (copied != nullptr)
        *copied = n;
    return HX_SUCCESS;
}

std::uint32_t GetLunInfo(std::uint32_t ctrlId, std::uint16_t targetId, std::uint8_t* lunCount,
                         std::uint8_t lunList[HX_MAX_LUN_LIST])
{
    if (lunCount == nullptr || lunList == nullptr)
        return HX_ERR_NULL_POINTER;
    HxPdCopy pd;
    if (!HxFindPdByTargetId(ctrlId, targetId, &pd))
        return HX_ERR_DEVICE_NOT_FOUND;
    const auto reportLuns = [&](std::uint32_t allocation, HxScsiCmdPtr& cmd) {
        std::uint8_t cdb[12] = {kOpReportLuns, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        cdb[6] = static_cast<std::uint8_t>(allocation >> 24);
        cdb[7] = static_cast<std::uint8_t>(allocation >> 16);
        cdb[8] = static_cast<std::uint8_t>(allocation >> 8);
        cdb[9] = static_cast<std::uint8_t>(allocation);
        cmd = readCommand(allocation, targetId, 0, kShortTimeout, cdb, sizeof cdb);
        if (!cmd)
            return HX_ERR_MEMORY_ALLOC;
        return FireScsiCmd(ctrlId, cmd.get());
    };
    // The list length in the answer counts 8 bytes per LUN; a count byte
    // holds at most 255 of them.
    const auto countOf = [](const HX_SCSI_CMD& cmd) {
        const std::uint32_t listBytes = cmd.dataSize >= 4 ? be32(cmd.data()) : 0;
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(listBytes / 8, 255));
    };
    HxScsiCmdPtr first;
    std::uint32_t rval = reportLuns(16, first);
    if (rval != HX_SUCCESS)
        return rval;
    std::uint8_t n = countOf(*first);
    *lunCount = n;
    HxScsiCmdPtr second;
    rval = reportLuns(8 + 8 * static_cast<std::uint32_t>(n), second);
    if (rval != HX_SUCCESS)
        return rval;
    n = countOf(*second);
    *lunCount = n;
    const std::uint32_t held = second->dataSize > 8 ? (second->dataSize - 8) / 8 : 0;
    const std::uint32_t listed = std::min<std::uint32_t>({n, HX_MAX_LUN_LIST, held});
    for (std::uint32_t i = 0; i < listed; ++i)
        lunList[i] = second->data()[8 + 8 * i + 1];
    return HX_SUCCESS;
}
#else
std::uint32_t FireReadCapacity(const HX_DEVICE_ADDRESS* address, std::uint16_t targetId, std::uint64_t* size,
                               bool raidPassthrough)
{
    const char* f = "FireReadCapacity";
    if (address == nullptr || size == nullptr)
        return HX_ERR_NULL_POINTER;
    *size = 0;
    const std::uint8_t cdb10[10] = {kOpReadCapacity10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    HxScsiCmdPtr cmd = readCommand(8, targetId, 0, kShortTimeout, cdb10, sizeof cdb10);
    if (!cmd)
        return HX_ERR_MEMORY_ALLOC;
    std::uint32_t rval = FireScsiCmd(address, cmd.get(), raidPassthrough);
    if (rval != HX_SUCCESS)
        return rval;
    const std::uint32_t last = be32(cmd->data());
    if (last != 0xFFFFFFFFu) {
        *size = last;
        return HX_SUCCESS;
    }
    HXDebugLog(HX_DBG_DETAIL, "%s: size was all F's, Try ReadCap16", f);
    const std::uint8_t cdb16[16] = {kOpServiceActionIn16, kSaReadCapacity16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
    HxScsiCmdPtr cmd16 = readCommand(32, targetId, 0, kShortTimeout, cdb16, sizeof cdb16);
    if (!cmd16)
        return HX_ERR_MEMORY_ALLOC;
    rval = FireScsiCmd(address, cmd16.get(), raidPassthrough);
    if (rval == HX_SUCCESS)
        *size = be64(cmd16->data());
    return rval;
}

std::uint32_t GetBlockSizeUsingReadCapacity(std::uint32_t ctrlId, std::uint16_t targetId,
                                            std::uint16_t* blockLength, bool raidPassthrough)
{
    if (blockLength == nullptr)
        return HX_ERR_NULL_POINTER;
    *blockLength = 0;
    HX_DEVICE_ADDRESS address{};
    address.ctrlId = ctrlId;
    address.targetId = targetId;
    // A drive the cache does not know has no handle to be asked through.
    HxPdCopy pd;
    if (!HxFindPdByTargetId(ctrlId, targetId, &pd))
        return HX_ERR_DEVICE_NOT_FOUND;
    address.devHandle = pd.devHandle;
    address.physDiskNum = pd.physDiskNum;
    const std::uint8_t cdb[10] = {kOpReadCapacity10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    HxScsiCmdPtr cmd = readCommand(8, raidPassthrough ? address.physDiskNum : targetId, 0, kShortTimeout, cdb,
                                   sizeof cdb);
    if (!cmd)
        return HX_ERR_MEMORY_ALLOC;
    const std::uint32_t rval = FireScsiCmd(&address, cmd.get(), raidPassthrough);
    if (rval == HX_SUCCESS)
        *blockLength = static_cast<std::uint16_t>(be32(cmd->data() + 4));
    return rval;
}
#endif

} // namespace quovarn::hadrix::HX_FLAVOUR
