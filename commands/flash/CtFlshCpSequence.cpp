// The controller flash command's transfer: the open with its retries, the
// file streamed in 32 KiB chunks with the progress line, the controller
// information read again, and the flash with its flags.

#include "commands/flash/CtFlshCp.h"

#include "cvfdata/records/KrCtrlInfo.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/System.h"
#include "transport/request/DcmdTable.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

constexpr int kOpenAttempts = 3;
constexpr unsigned kOpenRetrySeconds = 30;
constexpr std::uint32_t kChunkBytes = ImageHandler::kChunkBytes;
constexpr int kStatusPreservedCache = 0x54;
constexpr int kStatusNoFlashMemory = 0x0E;
constexpr int kStatusFlashInUse = 0x0F;
constexpr int kStatusImageNotSupported = 0x68;
constexpr int kStatusNoOnlineReset = 0x69;
constexpr int kStatusShutdownRequired = 0x99;
constexpr int kStatusReorderingWouldStop = 0x9E;
constexpr std::uint32_t kMessageDownloadFailed = 0x3180C;
constexpr std::uint32_t kMessageFlashing = 0x3180D;
const char* const kFlashFailed = "Firmware flash failed";

} // namespace

int CtFlshCp::flashSequence(CpController* controller, const Request& request)
{
    int rc = openTransfer(controller);
    if (rc != 0)
        return rc;
    rc = streamFile(controller);
    FileIO::getInstance()->close(file_);
    file_ = nullptr;
    if (rc != 0)
        return closeAfterFailure(controller, rc, true);
    std::unique_ptr<KrCtrlInfo> info(new KrCtrlInfo{});
    rc = SendFlashCmd(KR_DCMD_CTRL_GET_INFO, 0, info.get(), controller, sizeof *info);
    if (rc != 0) {
        handleOuput(rc, statusText(rc, kFlashFailed));
        SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
        return rc;
    }
    catalogueMessage(kMessageFlashing, 0);
    return flashWithFlags(controller, request, *info);
}

int CtFlshCp::openTransfer(CpController* controller)
{
    int rc = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        rc = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_OPEN, sendBytes_, nullptr, controller, 0);
        if (rc == 0)
            return 0;
        consoleMessage("Controller FLASH Open Failed. Retrying...");
        System::getInstance()->sleep(kOpenRetrySeconds);
    }
    if (rc == kStatusPreservedCache) {
        char text[200];
        std::snprintf(text, sizeof text, "Controller has preserved cache for offline or missing %s's.",
                      Resource::getInstance()->getPersonality() == 3 ? "LD" : "VD");
        return refuse(rc, text);
    }
    if (rc == kStatusNoFlashMemory)
        return refuse(rc, "Firmware Failed to Allocate Memory for Flash. Stop!!!");
    if (rc == kStatusFlashInUse)
        return refuse(rc, "Flash download is already in progress. Stop!!!");
    return refuse(rc, statusText(rc, kFlashFailed));
}

int CtFlshCp::streamFile(CpController* controller)
{
    FileIO* io = FileIO::getInstance();
    if (io->seek(file_, sendStart_, SEEK_SET) != 0) {
        consoleMessage("\nFile Read Error!!!!!!");
        catalogueMessage(kMessageDownloadFailed, 0);
        return -1;
    }
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kChunkBytes]);
    std::uint64_t total = 0;
    std::uint32_t percent = 0;
    for (std::uint32_t index = 0;; ++index) {
        std::uint64_t left = 0;
        if (wholeFile_) {
            const std::int64_t at = io->tell(file_);
            left = at >= 0 && static_cast<std::uint64_t>(at) < sendBytes_ ? sendBytes_ - at : 0;
        } else {
            left = sendBytes_ - total;
        }
        const std::size_t want = left < kChunkBytes ? static_cast<std::size_t>(left) : kChunkBytes;
        const std::size_t got = want == 0 ? 0 : io->read(chunk.get(), 1, want, file_);
        if (got == 0 && want == 0 && total == sendBytes_) {
            consoleMessage("\rDownload Completed.     \n");
            return 0;
        }
        // A file that ends before the announced length was sent is a read
        // error: a short image is never flashed.
        if (got == 0 || (got < want && io->error(file_) != 0)) {
            consoleMessage("\nFile Read Error!!!!!!");
            catalogueMessage(kMessageDownloadFailed, 0);
            return -1;
        }
        const int rc = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_DOWNLOAD, kChunkBytes * index, chunk.get(), controller,
                                    static_cast<std::uint32_t>(got));
        if (rc != 0)
            return refuse(rc, statusText(rc, kFlashFailed));
        total += got;
        while (total * 100 > static_cast<std::uint64_t>(percent + 5) * sendBytes_) {
            percent += 5;
            char line[64];
            std::snprintf(line, sizeof line, "\r%d %%  Download Completed", static_cast<int>(percent));
            consoleMessage(line);
        }
    }
}

int CtFlshCp::closeAfterFailure(CpController* controller, int status, bool reportClose)
{
    static_cast<void>(status);
    const int rc = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
    if (rc == 0)
        return -1;
    if (reportClose)
        handleOuput(rc, statusText(rc, kFlashFailed));
    return rc;
}

int CtFlshCp::flashWithFlags(CpController* controller, const Request& request, const KrCtrlInfo& info)
{
    std::uint8_t flags[4] = {};
    if (request.force) {
        if (!infoBit(info, 2025, 7)) {
            SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
            return refuse(-1, "FW force flash is not supported");
        }
        flags[1] = 1;
    }
    if (infoBit(info, 2045, 1)) {
        if (request.locale)
            flags[2] = request.localeValue;
        if (request.fwType == 3)
            flags[1] = 2;
    }
    if (request.resetNow) {
        if (!infoBit(info, 1958, 0)) {
            SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
            return refuse(-1, "Online FW update not supported");
        }
        flags[0] = 1;
    }
    const std::uint32_t word = static_cast<std::uint32_t>(flags[0]) | static_cast<std::uint32_t>(flags[1]) << 8 |
                               static_cast<std::uint32_t>(flags[2]) << 16;
    std::uint8_t none[4] = {};
    const int rc = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_FLASH, word, none, controller, 0);
    if (rc == 0)
        return 0;
    if (rc == kStatusShutdownRequired && !request.resetNow) {
        shutdownRequired_ = true;
        return 0;
    }
    SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
    const std::string hint = request.force ? "." : ", Try 'force' option.";
    if (rc == kStatusReorderingWouldStop || (rc == kStatusImageNotSupported && !request.resetNow))
        return refuse(rc, statusText(rc, "") + hint);
    if (request.resetNow) {
        if (rc == kStatusShutdownRequired) {
            shutdownRequired_ = true;
            return 0;
        }
        if (rc == kStatusImageNotSupported)
            return refuse(rc, "flash image is not supported\n");
        if (rc == kStatusNoOnlineReset)
            return refuse(rc, "Online FW update is not possible.Please reboot the system for the changes to take "
                              "effect\n");
    }
    return refuse(rc, statusText(rc, kFlashFailed));
}

} // namespace quovarn
