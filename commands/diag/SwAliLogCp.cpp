#include "commands/diag/SwAliLogCp.h"

#include "commands/diag/AliLogMessages.h"
#include "commands/diag/AliLogFile.h"
#include "commands/maint/TrmLgCP.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"
#include "runtime/json/Elements.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpBatteryStatus = 0x05010000;
constexpr std::uint32_t kOpCtrlInfo = 0x01010000;
constexpr std::uint32_t kOpCtrlTime = 0x01080101;
constexpr std::uint32_t kOpBatteryDesign = 0x05030000;


constexpr const char* kVersionFile = "/proc/version";
constexpr const char* kMemInfoFile = "/proc/meminfo";
constexpr const char* kCpuInfoFile = "/proc/cpuinfo";
constexpr const char* kDriverVersionFile = "/sys/bus/pci/drivers/corvane_sas/version";
constexpr const char* kDriverName = "corvane_sas";
constexpr std::size_t kVersionBytes = 100;
constexpr std::size_t kLineBytes = 512;
constexpr std::size_t kDriverLineBytes = 255;

// The report's own title words.
constexpr const char* kTitleWords = " Controller Report";

// The terminal log is read as far as the termlog dump reads it.
constexpr std::uint32_t kFullChunk = sizeof(TtyLogChunk::text);

int sendDcmd(CpController* controller, std::uint32_t opcode, void* buffer, std::uint32_t length)
{
    DcmdCvfDpParams request(opcode, 0, 0, 0, buffer, length, 0, 0);
    return controller->getController()->execute(&request);
}

// The first line of a file that holds the key, without its line end: 1 when
// found, 0 when the file has no such line, -1 when it cannot be read.
int findLine(const char* path, const char* key, std::string& line)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(path, "r");
    if (file == nullptr)
        return -1;
    char buffer[kLineBytes];
    bool found = false;
    while (!found && io->gets(buffer, sizeof buffer, file) != nullptr) {
        if (std::strstr(buffer, key) == nullptr)
            continue;
        line = buffer;
        found = true;
    }
    io->close(file);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return found ? 1 : 0;
}

// The text after the first colon, leading blanks removed.
std::string valueAfterColon(const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return std::string();
    const std::size_t start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
}

} // namespace

CommandProcessor* SwAliLogCp::create(std::uint16_t kind) { return createForCorvane<SwAliLogCp>(kind); }

ArrayList<unsigned short>* SwAliLogCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_CTRL_MW_ALILOG);
}

SwAliLogCp::SwAliLogCp() = default;

int SwAliLogCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwAliLogCp::process ");
    manager_ = RaidManager::getInstance(controller->getController());
    if (manager_ == nullptr)
        return handleOuput(-1, "Failed to get RAID Manager Instance.");
    Adapter* adapter = nullptr;
    if (manager_->getAdapter(&adapter) != 0)
        return handleOuput(-1, "Failed to communicate with the adapter.");

    if (!oemWording) {
        std::memset(&battery_, 0, sizeof battery_);
        if (sendDcmd(controller, kOpBatteryStatus, &battery_, sizeof battery_) != 0)
            std::memset(&battery_, 0, sizeof battery_);
    }
    if (int status = sendDcmd(controller, kOpCtrlInfo, &ctrlInfo_, sizeof ctrlInfo_); status != 0) {
        std::memset(&ctrlInfo_, 0, sizeof ctrlInfo_);
        handleOuput(-1, "Failed to get ALILog Information.");
        return status;
    }
    sendDcmd(controller, kOpCtrlTime, ctrlTime_, sizeof ctrlTime_);
    std::memset(&batteryDesign_, 0, sizeof batteryDesign_);
    sendDcmd(controller, kOpBatteryDesign, &batteryDesign_, sizeof batteryDesign_);
    return print(controller, command->getIndex());
}

int SwAliLogCp::print(CpController* controller, std::uint8_t ctrlIndex)
{
    debugPrint(3, "Entering SwAliLogCp::print ");
    startFileCopy();

    char title[512];
    std::snprintf(title, sizeof title, "\n      %s%s \n     %s", getProgramName(1), kTitleWords,
                  std::string(51, '=').c_str());
    emit(title);
    say(kMsgNewLine);
    say(kMsgNewLine);
    say(kMsgAdapterHead, static_cast<int>(ctrlIndex));

    PrintDateTime();
    GetOSVersion(true);
    GetMemInfo();
    GetOSVersion(false);
    GetDrvInfo();
    say(kMsgNewLine);
    GetProcessorInfo();
    say(kMsgNewLine);
    say(kMsgNewLine);

    PrintAdapterInfo();
    int status = PrintPDInfo(controller, ctrlIndex);
    if (status == 0) {
        say(kMsgNewLine);
        status = PrintLDInfo(controller, ctrlIndex);
    }
    if (status == 0) {
        say(kMsgNewLine);
        status = PrintEventDetails(controller);
    }
    if (status == 0) {
        say(kMsgNewLine);
        say(kMsgNewLine);
        say(kMsgText, "                              Online History");
        say(kMsgText, "\n                            ===============");
        for (int i = 0; i < 4; ++i)
            say(kMsgNewLine);
        printTermLog(controller, ctrlIndex);
        say(kMsgNewLine);
        say(kMsgNewLine);
        PrintDateTime();
        say(kMsgNewLine);
        say(kMsgNewLine);
    }
    return finishFileCopy(status);
}

// ---- output

void SwAliLogCp::say(std::uint32_t code, ...)
{
    std::string text;
    va_list args;
    va_start(args, code);
    const bool known = formatMessage(code, args, text);
    va_end(args);
    if (known)
        emit(text);
}

std::string SwAliLogCp::formatted(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

void SwAliLogCp::emit(const std::string& text)
{
    if (copyToFile_ || jsonReport_)
        fileText_ += text;
    if (!jsonReport_)
        CtPrint::getInstance()->print(text, false);
}

void SwAliLogCp::startFileCopy()
{
    fileText_.clear();
    // A JSON answer carries the report in its document.
    jsonReport_ = getOutputMode() == OUTPUT_JSON;
    CtPrint* printer = CtPrint::getInstance();
    if (jsonReport_ || (printer->getMode() & CtPrint::MODE_FILE) == 0 || printer->getFileName().empty())
        return;
    copyToFile_ = true;
    fileName_ = printer->getFileName();
    printer->setMode(static_cast<std::uint8_t>(printer->getMode() & ~CtPrint::MODE_FILE));
}

int SwAliLogCp::finishFileCopy(int status)
{
    if (jsonReport_) {
        jsonReport_ = false;
        (*responseData)["Controller Report"] = json::TrivialType_T<std::string>(fileText_);
        fileText_.clear();
        return status;
    }
    if (copyToFile_) {
        copyToFile_ = false;
        CtPrint* printer = CtPrint::getInstance();
        printer->setMode(static_cast<std::uint8_t>(printer->getMode() | CtPrint::MODE_FILE));
        const bool written = appendWholeFile(fileName_, fileText_);
        fileText_.clear();
        if (!written) {
            // The report is in the file whole or not at all: say it is not.
            LogFileFailed = true;
            return status != 0 ? status : -1;
        }
    }
    // A written report is the whole answer.
    if (status == 0)
        responsePrinted = true;
    return status;
}

// ---- the host's lines

void SwAliLogCp::PrintDateTime()
{
    const std::time_t now = os::platform().time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const bool afternoon = local.tm_hour >= 12;
    local.tm_hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char stamp[64];
    asctime_r(&local, stamp);
    char line[128];
    std::snprintf(line, sizeof line, "%-20s%.19s %s\n", "Date/Time:", stamp, afternoon ? "PM" : "AM");
    say(kMsgText, line);
}

void SwAliLogCp::GetOSVersion(bool systemLabel)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(kVersionFile, "r");
    if (file == nullptr)
        return;
    char bytes[kVersionBytes];
    const std::size_t got = io->read(bytes, 1, sizeof bytes, file);
    io->close(file);
    std::string text(bytes, got);
    text = text.substr(0, text.find('('));
    debugPrint(4, "SwAliLogCp::GetOSVersion =%s", text.c_str());
    char line[256];
    std::snprintf(line, sizeof line, "%-20s%s\n", systemLabel ? "Operating System:" : "Operating Version:",
                  text.c_str());
    say(kMsgText, line);
}

void SwAliLogCp::GetMemInfo()
{
    std::string line;
    if (findLine(kMemInfoFile, "MemTotal", line) != 1)
        return;
    const std::string value = valueAfterColon(line);
    const std::string digits = value.substr(0, value.find_first_not_of("0123456789"));
    char text[256];
    std::snprintf(text, sizeof text, "%-20s%s KB\n", "Physical Memory:", digits.c_str());
    say(kMsgText, text);
}

void SwAliLogCp::GetDrvInfo()
{
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->open(kDriverVersionFile, "r");
    if (file == nullptr)
        return;
    char buffer[kDriverLineBytes] = {};
    if (io->gets(buffer, sizeof buffer, file) == nullptr)
        buffer[0] = '\0';
    io->close(file);
    std::string version = buffer;
    if (!version.empty() && version.back() == '\n')
        version.pop_back();
    say(kMsgText, "Driver Name:        ");
    say(kMsgText, kDriverName);
    say(kMsgNewLine);
    say(kMsgText, "Driver Version:     ");
    say(kMsgText, version.c_str());
}

void SwAliLogCp::GetProcessorInfo()
{
    std::string line;
    const int found = findLine(kCpuInfoFile, "model name", line);
    if (found < 0)
        return;
    const std::string value = found == 1 ? valueAfterColon(line) + "\n" : std::string();
    char text[kLineBytes + 32];
    std::snprintf(text, sizeof text, "%-20s%s", "Processor:", value.c_str());
    say(kMsgText, text);
}

// ---- the terminal log

void SwAliLogCp::printTermLog(CpController* controller, std::uint8_t ctrlIndex)
{
    auto* chunk = new std::uint8_t[sizeof(TtyLogChunk) + 4];
    say(kMsgTermLogHead, static_cast<int>(ctrlIndex));
    say(kMsgNewLine);
    std::uint32_t count = kFullChunk;
    for (std::uint64_t offset = 0; count == kFullChunk && offset < TrmLgCP::kMaxLogBytes; offset += count) {
        std::memset(chunk, 0, sizeof(TtyLogChunk) + 4);
        if (TrmLgCP::readTtyLog(sizeof(TtyLogChunk), static_cast<std::uint32_t>(offset), chunk, controller) != 0) {
            say(kMsgTermLogError);
            break;
        }
        std::memcpy(&count, chunk + offsetof(TtyLogChunk, count), sizeof count);
        // More text than the chunk has room for is no chunk.
        if (count > kFullChunk) {
            say(kMsgTermLogError);
            break;
        }
        say(kMsgText, reinterpret_cast<const char*>(chunk + offsetof(TtyLogChunk, text)));
    }
    delete[] chunk;
}

} // namespace quovarn
