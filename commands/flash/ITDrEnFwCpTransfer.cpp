// The HBA firmware download's work on one device: the file measured, the
// library's preparation (request 6/3, opcode 0x01130200) and the microcode
// commands as SCSI pass-through records (request 6/0): WRITE BUFFER in
// chunks (07h, 0Eh), whole (05h) and the activation (0Fh), ATA DOWNLOAD
// MICROCODE for SATA drives. The file sent is the file prepared: each
// chunk is read whole before it is sent.

#include "commands/flash/ITDrEnFwCp.h"

#include "commands/flash/ImageLimits.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hadrix/core/HxResultCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"

#include <cstring>
#include <vector>

namespace quovarn {
namespace {

using hadrix::HX_SCSI_CMD;

constexpr int kFileNotPresent = -2;
constexpr int kFileEmpty = -3;
constexpr std::uint32_t kMsgOpenFailed = 0x30009;
// Files above this size take the 16-byte form.
constexpr std::uint32_t kLargeFile = 16u << 20;
constexpr std::uint8_t kPrepareByte12 = 1;
constexpr std::uint8_t kOfflineImmediate = 3; // ATA off-line value of the chunks
constexpr std::uint32_t kActivateDataBytes = 32;
constexpr std::size_t kReadBlock = 65536;

// The bytes the open file gives from its start, read in blocks; -1 when it
// cannot be measured or positioned, or is larger than firmware can be
// (then nothing is read).
std::int64_t readableBytes(FileIO* io, FileHandle* file)
{
    const std::int64_t size = io->size(file);
    if (size < 0 || static_cast<std::uint64_t>(size) > imagelimits::kMaxDeviceFirmwareBytes ||
        io->seek(file, 0, FileIO::kSeekFromStart) != 0)
        return -1;
    std::vector<std::uint8_t> block(kReadBlock);
    std::int64_t total = 0;
    for (;;) {
        const std::size_t n = io->read(block.data(), 1, block.size(), file);
        total += static_cast<std::int64_t>(n);
        if (n < block.size() || total > 0xFFFFFFFF)
            break;
    }
    return total > 0xFFFFFFFF ? -1 : total;
}

void logCdb(const char* routine, const std::uint8_t* cdb, std::uint32_t length)
{
    debugPrint(3, "%s cdb %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X datalength=%x", routine, cdb[0], cdb[1],
               cdb[2], cdb[3], cdb[4], cdb[5], cdb[6], cdb[7], cdb[8], cdb[9], length);
}

// The record's CDB (cdbLength bytes of it valid; 0: the CDB's own length)
// and its data length.
void putCdb(HX_SCSI_CMD& cmd, const microcode::Cdb& cdb, std::uint32_t dataSize, std::uint8_t cdbLength = 0)
{
    std::memcpy(cmd.cdb, cdb.bytes, sizeof cmd.cdb);
    cmd.cdbLength = cdbLength != 0 ? cdbLength : cdb.length;
    cmd.dataSize = dataSize;
}

bool readWhole(FileHandle* file, std::uint8_t* into, std::uint32_t length)
{
    return length != 0 && FileIO::getInstance()->read(into, 1, length, file) == length;
}

} // namespace

int ITDrEnFwCp::readFileSize(const std::string& path, std::uint32_t& size)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(path.c_str());
    if (file == nullptr)
        return -1;
    if (io->size(file) > static_cast<std::int64_t>(imagelimits::kMaxDeviceFirmwareBytes)) {
        io->close(file);
        return kFileTooLarge;
    }
    const std::int64_t bytes = readableBytes(io, file);
    io->close(file);
    if (bytes < 0)
        return -1;
    size = static_cast<std::uint32_t>(bytes);
    return 0;
}

int ITDrEnFwCp::PrepareForPDFirmwareDownload(std::uint32_t idType, std::uint32_t ctrlId, std::uint16_t deviceId,
                                             std::uint8_t mode, PdFwDownloadParams* record, const std::string& path)
{
    debugPrint(3, "Entering ITDrEnFwCp::PrepareForPDFirmwareDownload ");
    record->missingDelay = 0;
    if (mode != kModeF) {
        FileIO* io = FileIO::getInstance();
        FileHandle* file = openInputFile(path.c_str());
        if (file == nullptr)
            return kFileNotPresent;
        const std::int64_t size = io->size(file);
        const std::int64_t bytes = size > 0 ? readableBytes(io, file) : size;
        io->close(file);
        if (size < 0 || bytes < 0)
            return kFileNotPresent;
        if (bytes == 0)
            return kFileEmpty;
        record->imageLength = static_cast<std::uint32_t>(bytes);
        const std::uint64_t commands = (static_cast<std::uint64_t>(bytes) + chunkSize - 1) / chunkSize;
        record->cdbCount = static_cast<std::uint8_t>(mode == 5 ? 1 : commands);
    }
    debugPrint(3, "ITDrEnFwCp::PrepareForPDFirmwareDownload deviceId=%u cdbCount=%u fileSize=%u", deviceId,
               record->cdbCount, record->imageLength);

    hadrix::HX_DCMD_INPUT_S input;
    std::memset(&input, 0, sizeof input);
    input.dataTransferLength = sizeof *record;
    input.opcode = hadrix::KR_DCMD_PD_FW_DOWNLOAD_PREPARE;
    input.mbox[4] = kPrepareByte12; // record byte 12
    std::memcpy(input.mbox + hadrix::HX_DCMD_MBOX_DEVICE_ID, &deviceId, sizeof deviceId);
    input.pData = reinterpret_cast<std::uint8_t*>(record);
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, hadrix::HX_DCMD_PASSTHRU, ctrlId,
                                             reinterpret_cast<std::uint8_t*>(&input), sizeof input);
    HadrixItDp* dp = hba::flavourOf(static_cast<int>(idType));
    const int result = dp == nullptr ? -1 : hba::send(dp, request);
    debugPrint(3, "Exiting ITDrEnFwCp::PrepareForPDFirmwareDownload  rval=%d", result);
    return result;
}

FileHandle* ITDrEnFwCp::openPrepared(const std::string& path, const PdFwDownloadParams& record)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(path.c_str());
    if (file == nullptr) {
        catalogueText(kMsgOpenFailed, path.c_str());
        return nullptr;
    }
    // A file that changed since it was measured and prepared is not sent.
    const std::int64_t size = io->size(file);
    if (size != record.imageLength || record.imageLength != fileSize ||
        io->seek(file, 0, FileIO::kSeekFromStart) != 0) {
        debugPrint(1, "ITDrEnFwCp: %s holds %lld bytes, %u were prepared", path.c_str(), static_cast<long long>(size),
                   record.imageLength);
        io->close(file);
        return nullptr;
    }
    return file;
}

int ITDrEnFwCp::DoPDFirmwareDownload(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type,
                                     std::uint8_t mode, const std::string& path, PdFwDownloadParams record)
{
    debugPrint(3, "Entering ITDrEnFwCp::DoPDFirmwareDownload ");
    FileHandle* file = openPrepared(path, record);
    if (file == nullptr)
        return -1;
    int result = 0;
    if (mode == 7) {
        std::uint32_t offset = 0;
        std::uint32_t length = record.imageLength < chunkSize ? record.imageLength : chunkSize;
        do {
            result = DoPDFirmwareDownloadMode7(deviceId, ctrlId, type, file, offset, record, length);
            if (result != 0)
                break;
            offset += length;
            if (record.imageLength - offset < length)
                length = record.imageLength - offset;
        } while (offset < record.imageLength);
    } else {
        result = DoPDFirmwareDownloadMode5(deviceId, ctrlId, type, file, record.imageLength, record);
    }
    FileIO::getInstance()->close(file);
    debugPrint(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownload rval=%d", result);
    return result;
}

void ITDrEnFwCp::fillHeader(HX_SCSI_CMD& cmd, std::uint16_t deviceId, std::uint16_t timeout) const
{
    cmd.devHandle = deviceId;
    cmd.readFlag = 1;
    cmd.lun = lun;
    cmd.direction = hadrix::HX_SCSI_DIR_WRITE;
    cmd.timeout = timeout;
}

microcode::Cdb ITDrEnFwCp::writeBufferFor(std::uint8_t mode, std::uint32_t offset, std::uint32_t length) const
{
    const bool longForm = (chunkedTransfer && fileSize > kLargeFile) || !microcode::fitsWriteBuffer10(offset, length);
    return microcode::writeBuffer(longForm, mode, bufferId, offset, length);
}

int ITDrEnFwCp::sendRecord(HX_SCSI_CMD& cmd, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint32_t recordBytes)
{
    HX_LIB_REQUEST request = hba::libRequest(hadrix::HX_PASSTHRU_CMD_TYPE, hadrix::HX_SCSI_PASSTHRU, ctrlId,
                                             reinterpret_cast<std::uint8_t*>(&cmd), recordBytes);
    request.deviceId = deviceId;
    return IssueSCSIPassthroughCmd(&request);
}

int ITDrEnFwCp::DoPDFirmwareDownloadMode7(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type,
                                          FileHandle* file, std::uint32_t offset, const PdFwDownloadParams& record,
                                          std::uint32_t length)
{
    debugPrint(3, "Entering ITDrEnFwCp::DoPDFirmwareDownloadMode7 dataOffset=%X dataLength=%d", offset, length);
    // A SATA chunk goes in whole blocks, its tail padded with zeros.
    const auto carried =
        static_cast<std::uint32_t>(type == kSata ? microcode::roundUpToBlocks(length) : length);
    hadrix::HxScsiCmdPtr cmd = hadrix::AllocScsiCmd(carried);
    if (!cmd)
        return static_cast<int>(hadrix::HX_ERR_MEMORY_ALLOC);
    fillHeader(*cmd, deviceId, record.missingDelay);
    if (!readWhole(file, cmd->data(), length))
        return -1;
    const microcode::Cdb cdb =
        type == kSata ? microcode::ataDownloadMicrocode(kOfflineImmediate, microcode::kAtaOffsets,
                                                        carried / microcode::kBlock, offset / microcode::kBlock)
                      : writeBufferFor(forceActivate ? microcode::kModeDeferred : microcode::kModeOffsets, offset,
                                       length);
    putCdb(*cmd, cdb, carried);
    logCdb("DoPDFirmwareDownloadMode7", cmd->cdb, carried);
    const int result = sendRecord(*cmd, ctrlId, deviceId, static_cast<std::uint32_t>(sizeof(HX_SCSI_CMD)) + carried);
    debugPrint(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownloadMode7 rval=%d scsistat=%d", result, cmd->scsiStatus);
    return result;
}

int ITDrEnFwCp::DoPDFirmwareDownloadMode5(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type,
                                          FileHandle* file, std::uint32_t size, const PdFwDownloadParams& record)
{
    static_cast<void>(record);
    debugPrint(3, "Entering ITDrEnFwCp::DoPDFirmwareDownloadMode5");
    const auto padded = static_cast<std::uint32_t>(microcode::roundUpToBlocks(size));
    hadrix::HxScsiCmdPtr cmd = hadrix::AllocScsiCmd(padded);
    if (!cmd)
        return static_cast<int>(hadrix::HX_ERR_MEMORY_ALLOC);
    fillHeader(*cmd, deviceId, 0);
    if (!readWhole(file, cmd->data(), size))
        return -1;
    // Both WRITE BUFFER forms go as 16 bytes, the 10-byte one ending in six zeros.
    if (type == kSata)
        putCdb(*cmd, microcode::ataDownloadMicrocode(0, microcode::kAtaWhole, padded / microcode::kBlock, 0), padded);
    else
        putCdb(*cmd, writeBufferFor(microcode::kModeWhole, 0, size), size, 16);
    logCdb("DoPDFirmwareDownloadMode5", cmd->cdb, size);
    const int result = sendRecord(*cmd, ctrlId, deviceId, static_cast<std::uint32_t>(sizeof(HX_SCSI_CMD)) + padded);
    debugPrint(3, "Exiting ITDrEnFwCp::DoPDFirmwareDownloadMode5 rval=%d scsistat=%d", result, cmd->scsiStatus);
    return result;
}

int ITDrEnFwCp::ModeEPdFwdownLoad(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type,
                                  const std::string& path, const PdFwDownloadParams& record)
{
    static_cast<void>(type);
    debugPrint(3, "Entering ITDrEnFwCp::ModeEPdFwdownLoad");
    FileHandle* file = openPrepared(path, record);
    if (file == nullptr)
        return -1;
    FileIO* io = FileIO::getInstance();
    const std::uint32_t size = record.imageLength;
    std::uint32_t offset = 0;
    std::uint32_t length = size < chunkSize ? size : chunkSize;
    do {
        hadrix::HxScsiCmdPtr cmd = hadrix::AllocScsiCmd(length);
        if (cmd)
            fillHeader(*cmd, deviceId, record.missingDelay);
        if (!cmd || !readWhole(file, cmd->data(), length)) {
            io->close(file);
            return -1;
        }
        putCdb(*cmd, writeBufferFor(microcode::kModeDeferred, offset, length), length);
        logCdb("ModeEPdFwdownLoad", cmd->cdb, length);
        const int result =
            sendRecord(*cmd, ctrlId, deviceId, static_cast<std::uint32_t>(sizeof(HX_SCSI_CMD)) + length);
        if (result != 0) {
            debugPrint(3, "Exiting ITDrEnFwCp::ModeEPdFwdownLoad rval=%d scsistat=%d", result, cmd->scsiStatus);
            io->close(file);
            return result;
        }
        offset += length;
        if (size - offset < length)
            length = size - offset;
    } while (offset < size);
    io->close(file);
    debugPrint(3, "Exiting ITDrEnFwCp::ModeEPdFwdownLoad rval=%d ", 0);
    return 0;
}

int ITDrEnFwCp::ModeFPdFwdownLoad(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type)
{
    static_cast<void>(type);
    debugPrint(3, "Entering ITDrEnFwCp::ModeFPdFwdownLoad");
    hadrix::HxScsiCmdPtr cmd = hadrix::AllocScsiCmd(kActivateDataBytes);
    if (!cmd)
        return -1;
    fillHeader(*cmd, deviceId, 0);
    // The data area stays empty: nothing is carried.
    putCdb(*cmd, microcode::writeBuffer10(microcode::kModeActivate, bufferId, 0, 0), 0);
    logCdb("ModeFPdFwdownLoad", cmd->cdb, 0);
    const int result =
        sendRecord(*cmd, ctrlId, deviceId, static_cast<std::uint32_t>(sizeof(HX_SCSI_CMD)) + kActivateDataBytes);
    debugPrint(3, "Exiting ITDrEnFwCp::ModeFPdFwdownLoad rval=%d", result);
    return result;
}

int ITDrEnFwCp::IssueSCSIPassthroughCmd(hadrix::HX_LIB_REQUEST* request)
{
    if (request == nullptr)
        return -1;
    return hba::issueScsiPassthrough("ITDrEnFwCp", *request, static_cast<int>(controllerIdType));
}

} // namespace quovarn
