// The drive firmware transfer: the image file, the prepare DCMD (one
// device or a parallel set), the readiness probe, WRITE BUFFER (10) and
// (16) in chunks or whole, ATA DOWNLOAD MICROCODE through SAT
// pass-through for SATA drives, the offline control and the inquiry that
// follows an activation.

#include "commands/flash/DrvOrEncFWDwnldCp.h"

#include "commands/flash/ImageLimits.h"
#include "cvfdata/CvfRequest.h"
#include "driver/CpController.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"
#include "runtime/os/System.h"
#include "transport/controller/Controller.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/PassThroughParams.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpOffline = 0x01130100;
constexpr std::uint32_t kOpPrepare = 0x01130200;
constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kCtrlInfoBytes = 2488;
constexpr std::uint8_t kWrite = 1;
constexpr std::uint8_t kRead = 2;
constexpr std::uint8_t kSenseBytes = 32;
constexpr int kPrepareSends = 11;
constexpr unsigned kBusyWait = 30;
constexpr int kBusy = 50;
constexpr std::uint32_t kMessageNoProvider = 0x36016;

using microcode::kAtaOffsets;
using microcode::kAtaWhole;
using microcode::kModeActivate;
using microcode::kModeDeferred;
using microcode::kModeOffsets;
using microcode::kModeWhole;

const char* const kFileOpenFailed = "File open failed.";
const char* const kFileReadFailed = "File read failed.";

std::uint32_t roundUp512(std::uint32_t length)
{
    return static_cast<std::uint32_t>(microcode::roundUpToBlocks(length));
}

// Reads exactly count bytes, or fails: a file that ends early (it changed
// during the download, or an input error) is never sent short.
bool readExactly(FileHandle* file, std::uint8_t* buffer, std::uint32_t count)
{
    return count == 0 || FileIO::getInstance()->read(buffer, 1, count, file) == count;
}

} // namespace

int DrvOrEncFWDwnldCp::sendDcmd(std::uint32_t opcode, void* data, CpController* controller,
                                const std::uint8_t mbox[12])
{
    Mailbox box;
    std::memcpy(box.b, mbox, sizeof box.b);
    return quovarn::sendDcmd(controller->getController(), opcode, box, data, 0);
}

int DrvOrEncFWDwnldCp::getFileSize(const char* path, std::uint32_t* length)
{
    // The size of the file itself: nothing is read to find it.
    const std::int64_t size = inputFileSize(path);
    if (size < 0)
        return -1;
    *length = size > static_cast<std::int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(size);
    return static_cast<std::uint64_t>(size) > imagelimits::kMaxDeviceFirmwareBytes ? kFileTooLarge : 0;
}

int DrvOrEncFWDwnldCp::getFileLengthAndCdbCount(const char* path, std::uint32_t* length, std::uint32_t* cdbCount,
                                                std::uint8_t mode, bool forceActivate)
{
    const int rc = getFileSize(path, length);
    if (rc != 0 && rc != kFileTooLarge)
        return rc;
    if (mode != 7) {
        *cdbCount = 1;
        return rc;
    }
    if (chunkSize == 0)
        return -1;
    *cdbCount = static_cast<std::uint32_t>((static_cast<std::uint64_t>(*length) + chunkSize - 1) / chunkSize) +
                (forceActivate ? 1 : 0);
    return rc;
}

int DrvOrEncFWDwnldCp::prepareDriveFwDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                                              std::uint8_t mode, bool forceActivate, std::string& message)
{
    if (LinuxCvfDataProvider::getInstance() == nullptr)
        return -1;
    std::unique_ptr<PdFwDownloadParams> block(new PdFwDownloadParams{});
    std::uint32_t length = 0;
    std::uint32_t cdbCount = 0;
    if (getFileLengthAndCdbCount(path, &length, &cdbCount, mode, forceActivate) != 0) {
        message = kFileOpenFailed;
        return -1;
    }
    if (length == 0) {
        message = "Empty File provided.";
        return -1;
    }
    if (mode == 5)
        length = roundUp512(length);
    for (int send = 1;; ++send) {
        *block = PdFwDownloadParams{};
        block->imageLength = length;
        std::uint8_t mbox[12] = {};
        mbox[0] = static_cast<std::uint8_t>(deviceId);
        mbox[1] = static_cast<std::uint8_t>(deviceId >> 8);
        if (supportPDFWWriteBuffer16 != 0) {
            mbox[4] = static_cast<std::uint8_t>(cdbCount);
            mbox[5] = static_cast<std::uint8_t>(cdbCount >> 8);
        } else {
            block->cdbCount = static_cast<std::uint8_t>(cdbCount);
        }
        const int status = sendDcmd(kOpPrepare, block.get(), controller, mbox);
        switch (status) {
        case 0:
            return 0;
        case 1:
            message = "Firmware doesn't support microcode update to multiple drives";
            return 1;
        case 3:
            message = "One or more input Parameters is invalid";
            return 3;
        case 12:
            message = "Invalid device ID";
            return 12;
        case 32:
            message = "Firmware can't allocate sufficient memory";
            return 32;
        case kBusy:
            message = "A MicroCode Update is already in progress. Retrying...";
            System::getInstance()->sleep(kBusyWait);
            if (send < kPrepareSends)
                continue;
            message = "MicroCode Update failed due to another microcode update in progress. Try again later";
            return kBusy;
        case 61:
            message = "Unsupported Hardware";
            return 61;
        case 64:
            message = "Only one Drive can be updated within an array at once";
            return 64;
        default:
            message = "Prepare for download failed";
            return -1;
        }
    }
}

int DrvOrEncFWDwnldCp::prepareParallelFwDownload(CpController* controller, PdFwDownloadParams* block, bool force,
                                                 std::string& message, std::uint32_t cdbCount)
{
    std::uint8_t mbox[12] = {};
    mbox[0] = 1;
    mbox[2] = 1;
    mbox[3] = force ? 1 : 0;
    if (supportPDFWWriteBuffer16 != 0) {
        mbox[4] = static_cast<std::uint8_t>(cdbCount);
        mbox[5] = static_cast<std::uint8_t>(cdbCount >> 8);
    }
    const int status = sendDcmd(kOpPrepare, block, controller, mbox);
    message = getfwerrordescription(status);
    return status;
}

int DrvOrEncFWDwnldCp::checkControllerReady(CpController* controller)
{
    if (LinuxCvfDataProvider::getInstance() == nullptr) {
        catalogueMessage(kMessageNoProvider, getCurrentCtrlNumber());
        return -1;
    }
    std::unique_ptr<std::uint8_t[]> scratch(new std::uint8_t[kCtrlInfoBytes]());
    const std::uint8_t mbox[12] = {};
    const int status = sendDcmd(kOpCtrlInfo, scratch.get(), controller, mbox);
    if (status != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "Adapter #%d: Failed to Perform %s Operation.\n", getCurrentCtrlNumber(),
                      "Get Controller Info command failed");
        consoleMessage(text);
    }
    return status;
}

int DrvOrEncFWDwnldCp::IssueSCSIPassthroughCmd(CpController* controller, std::uint16_t deviceId,
                                               std::uint8_t direction, std::uint8_t cdbLength,
                                               const std::uint8_t* cdb, std::uint32_t dataLength, void* data,
                                               std::uint8_t* sense, std::uint8_t senseLength, std::string& message)
{
    if (LinuxCvfDataProvider::getInstance() == nullptr) {
        message = "Failed to get CVF DataProvider Instance.";
        return -1;
    }
    debugPrint(3,
               "IssueSCSIPassthroughCmd cdb %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X %02X "
               "%02X %02X datalength=%X",
               cdb[0], cdb[1], cdb[2], cdb[3], cdb[4], cdb[5], cdb[6], cdb[7], cdb[8], cdb[9], cdb[10], cdb[11],
               cdb[12], cdb[13], cdb[14], cdb[15], dataLength);
    DcdbCvfDpParams request(4, static_cast<std::uint8_t>(deviceId), 0, cdbLength, cdb, dataLength, data, direction,
                            senseLength, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sense)), 0, 0);
    return controller->getController()->execute(&request);
}

// One chunk per command at its offset; the ATA form for SATA drives where
// allowed, the 16-byte form for images above 16 MiB where the controller
// takes it. The last SATA chunk is padded to whole blocks and counted so.
int DrvOrEncFWDwnldCp::sendChunks(CpController* controller, std::uint16_t deviceId, FileHandle* file,
                                  std::uint32_t length, bool ata, std::uint8_t mode, std::string& message,
                                  const char* failure)
{
    const bool longForm = length > kLargeImage && supportPDFWWriteBuffer16 != 0;
    const std::uint32_t most = length < chunkSize ? length : chunkSize;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[roundUp512(most)]);
    std::uint8_t sense[kSenseBytes];
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t chunk = length - offset < chunkSize ? length - offset : chunkSize;
        std::memset(buffer.get(), 0, roundUp512(chunk));
        if (!readExactly(file, buffer.get(), chunk)) {
            message = kFileReadFailed;
            return -1;
        }
        std::uint32_t sent = chunk;
        microcode::Cdb cdb;
        if (ata) {
            sent = roundUp512(chunk);
            cdb = microcode::ataDownloadMicrocode(0, kAtaOffsets, sent / microcode::kBlock, offset / microcode::kBlock);
        } else {
            cdb = microcode::writeBuffer(longForm, mode, bufferId, offset, chunk);
        }
        std::memset(sense, 0, sizeof sense);
        const int status = IssueSCSIPassthroughCmd(controller, deviceId, kWrite, cdb.length, cdb.bytes, sent,
                                                   buffer.get(), sense, kSenseBytes, message);
        if (status != 0) {
            message = failure != nullptr ? failure : getfwerrordescription(status);
            return status;
        }
        offset += chunk;
    }
    return 0;
}

int DrvOrEncFWDwnldCp::sendActivate(CpController* controller, std::uint16_t deviceId, std::string& message)
{
    std::uint8_t sense[kSenseBytes] = {};
    const microcode::Cdb cdb = microcode::writeBuffer10(kModeActivate, bufferId, 0, 0);
    return IssueSCSIPassthroughCmd(controller, deviceId, kWrite, cdb.length, cdb.bytes, 0, nullptr, sense,
                                   kSenseBytes, message);
}

FileHandle* DrvOrEncFWDwnldCp::openImage(const char* path, std::uint32_t* length, std::string& message,
                                         const char* openFailure)
{
    if (getFileSize(path, length) != 0) {
        message = kFileOpenFailed;
        return nullptr;
    }
    // The image sent is the one sized: a file changed since is not sent.
    FileHandle* file = openInputFile(path);
    if (file != nullptr && FileIO::getInstance()->size(file) == *length)
        return file;
    FileIO::getInstance()->close(file);
    if (openFailure != nullptr) {
        message = openFailure;
    } else {
        const std::string text = std::string("ERROR: Failed to open file ") + path + ".\n";
        consoleMessage(text.c_str());
    }
    return nullptr;
}

int DrvOrEncFWDwnldCp::writeBufferDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                                           std::uint8_t interfaceType, bool deferred, std::string& message)
{
    std::uint32_t length = 0;
    FileHandle* file = openImage(path, &length, message, nullptr);
    if (file == nullptr)
        return -1;
    FileIO* io = FileIO::getInstance();
    int status = sendChunks(controller, deviceId, file, length, interfaceType == kSata,
                            deferred ? kModeDeferred : kModeOffsets, message, nullptr);
    io->close(file);
    if (status != 0)
        return status;
    if (deferred && interfaceType != kSata) {
        status = sendActivate(controller, deviceId, message);
        if (status != 0) {
            message = getfwerrordescription(status);
            return status;
        }
    }
    return 0;
}

int DrvOrEncFWDwnldCp::writeBufferFullDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                                               std::uint8_t interfaceType, std::string& message)
{
    std::uint32_t length = 0;
    FileHandle* file = openImage(path, &length, message, nullptr);
    if (file == nullptr)
        return -1;
    FileIO* io = FileIO::getInstance();
    const std::uint32_t padded = roundUp512(length);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[padded]());
    const bool read = readExactly(file, buffer.get(), length);
    io->close(file);
    if (!read) {
        message = kFileReadFailed;
        return -1;
    }
    microcode::Cdb cdb;
    if (interfaceType == kSata) {
        cdb = microcode::ataDownloadMicrocode(0, kAtaWhole, padded / microcode::kBlock, 0);
    } else {
        // The 10-byte form holds lengths below 16 MiB only.
        const bool longForm = !microcode::fitsWriteBuffer10(0, length);
        if (longForm && supportPDFWWriteBuffer16 == 0) {
            message = "Updating the drive firmware with more than 16MB file is not supported.";
            return 255;
        }
        cdb = microcode::writeBuffer(longForm, kModeWhole, bufferId, 0, length);
    }
    std::uint8_t sense[kSenseBytes] = {};
    const int status = IssueSCSIPassthroughCmd(controller, deviceId, kWrite, cdb.length, cdb.bytes, padded,
                                               buffer.get(), sense, kSenseBytes, message);
    message = getfwerrordescription(status);
    return status;
}

int DrvOrEncFWDwnldCp::ModeEPdFwDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                                         std::uint8_t interfaceType, std::string& message)
{
    if (interfaceType == kSata) {
        message = "ModeE PD FW Flash is not supported on SATA Drives.";
        return -1;
    }
    std::uint32_t length = 0;
    FileHandle* file = openImage(path, &length, message, "Failed to open file.");
    if (file == nullptr)
        return -1;
    FileIO* io = FileIO::getInstance();
    const int status =
        sendChunks(controller, deviceId, file, length, false, kModeDeferred, message, "ModeE PD FW Download failed.");
    io->close(file);
    return status;
}

int DrvOrEncFWDwnldCp::ModeFPdFwdownLoad(CpController* controller, std::uint16_t deviceId, std::uint8_t interfaceType,
                                         std::string& message)
{
    static_cast<void>(interfaceType);
    const int status = sendActivate(controller, deviceId, message);
    if (status != 0)
        message = "ModeF PD FW Download failed.";
    return status;
}

int DrvOrEncFWDwnldCp::sendEnableOfflineCmd(CpController* controller, std::uint8_t enable)
{
    std::uint8_t mbox[12] = {};
    mbox[0] = enable;
    return sendDcmd(kOpOffline, nullptr, controller, mbox);
}

int DrvOrEncFWDwnldCp::sendInquiryCommand(CpController* controller, std::uint16_t deviceId,
                                          std::uint32_t delaySeconds)
{
    System::getInstance()->sleep(delaySeconds);
    const std::uint8_t cdb[16] = {0x12, 0, 0, 0, 0xFF, 0};
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[256]());
    std::string message;
    return IssueSCSIPassthroughCmd(controller, deviceId, kRead, 6, cdb, 256, data.get(), nullptr, 0, message);
}

} // namespace quovarn
