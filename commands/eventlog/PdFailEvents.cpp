// The drive predictive-failure events (code 543 of the drive locale): to
// the console in the event layout, or as rows of a CSV file that later runs
// extend after its last sequence number.

#include "commands/eventlog/SwEvtCp.h"

#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quovarn {
namespace {

constexpr std::uint32_t kWordPdEvents = 0x00000002; // drive locale, class 0
constexpr std::uint32_t kCodePdPredictiveFailure = 543;

enum : std::uint32_t {
    kMsgText = 0x1,
    kMsgColumns = 0x37236,
    kMsgColumnsOem = 0x37239,
    kMsgNoMediaErrors = 0x37237,
};

constexpr int kLineBytes = 500;
constexpr int kHeaderLines = 6;
constexpr int64_t kTailBytes = 1000;
constexpr int64_t kWholeFileBelow = 1024;
constexpr size_t kRowLineAbove = 100;
constexpr int kRegions = 16;

std::string sasText(std::uint64_t address)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(address));
    return text;
}

// The column line of the current wording, without its newline.
std::string columnText()
{
    CtMessage message(oemWording ? kMsgColumnsOem : kMsgColumns);
    std::string text = message.getText();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool startsWith(const std::string& line, const std::string& prefix)
{
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The sequence number a row starts with ("0x" allowed), up to its first comma.
std::int32_t rowSequence(const std::string& line)
{
    const std::string first = line.substr(0, line.find(','));
    return static_cast<std::int32_t>(std::strtoul(first.c_str(), nullptr, 16));
}

// A bounded field of the record as a text.
template <size_t N>
std::string field(const char (&bytes)[N])
{
    size_t n = 0;
    while (n < N && bytes[n] != '\0')
        ++n;
    return std::string(bytes, n);
}

} // namespace

void SwEvtCp::trimLeft(std::string& line)
{
    size_t n = 0;
    while (n < line.size() && std::isspace(static_cast<unsigned char>(line[n])))
        ++n;
    line.erase(0, n);
}

void SwEvtCp::trimRight(std::string& line)
{
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
}

void SwEvtCp::trimLine(std::string& line)
{
    trimLeft(line);
    trimRight(line);
}

int SwEvtCp::readLastSeqNumFromFile(FileHandle* file)
{
    FileIO* io = FileIO::getInstance();
    if (io->seek(file, 0, 2) != 0)
        return -2;
    const int64_t size = io->tell(file);
    if (size == 0)
        return 0;
    const std::string sas = sasText(ctrlSasAddress);
    const std::string columns = columnText();

    if (io->seek(file, 0, 0) != 0)
        return -2;
    char buffer[kLineBytes];
    for (int examined = 0;; ++examined) {
        if (io->gets(buffer, sizeof buffer, file) == nullptr)
            break;
        if (examined == kHeaderLines)
            return -2;
        std::string line = buffer;
        trimLine(line);
        if (line.size() <= 2)
            continue;
        if (sasAddressFound == 0 && startsWith(line, sas)) {
            sasAddressFound = 1;
        } else if (startsWith(line, columns)) {
            writeCsvHeader = 0;
            break;
        }
    }
    if (sasAddressFound == 0)
        return -4;
    if (writeCsvHeader != 0)
        return -1;

    if (io->seek(file, size > kWholeFileBelow ? size - kTailBytes : 0, 0) != 0)
        return -2;
    if (lastSeqNum != -1)
        return 0;
    std::int32_t parsed = 0;
    while (io->gets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        trimLine(line);
        if (line == sas || line == columns)
            continue;
        if (line.size() > kRowLineAbove)
            parsed = rowSequence(line);
        lastSeqNum = parsed;
    }
    lastSeqNumInFile = lastSeqNum;
    return 0;
}

std::string SwEvtCp::csvRow(const KrEvtDetail& event) const
{
    const KrEvtPdFail& f = event.args.pdFail;
    const int capacity = f.capacity >> 1;
    const int unitTb = f.capacity & 1;
    const char* unit = unitTb != 0 ? "TB" : "GB";
    std::string time;
    if ((event.timeStamp >> 24) == 0xFF) {
        time = std::to_string(event.timeStamp & 0x00FFFFFF);
    } else {
        time = timeText(event.timeStamp, true);
        if (!time.empty() && time.back() == '\n')
            time.pop_back();
    }
    char text[1024];
    std::string row;
    std::snprintf(text, sizeof text, "0x%08x,%s,%s,%s,%s,%d,%d,%d", static_cast<unsigned>(event.seqNum),
                  time.c_str(), field(f.vendor).c_str(), field(f.model).c_str(), field(f.serial).c_str(), capacity,
                  unitTb, static_cast<int>(f.badMediaCount));
    row = text;
    const float size = static_cast<float>(capacity) / kRegions;
    for (int i = 0; i < kRegions; ++i) {
        std::snprintf(text, sizeof text, ",%.2f %s,%d", static_cast<double>(i * size), unit,
                      static_cast<int>(f.regionErrors[i]));
        row += text;
    }
    std::snprintf(text, sizeof text, ",%d,%d,%d\n", static_cast<int>(f.deviceId), static_cast<int>(f.enclId),
                  static_cast<int>(f.slotNumber));
    return row + text;
}

int SwEvtCp::writeCsvHeaderLines(FileHandle* file)
{
    if (writeCsvHeader != 1)
        return 0;
    writeCsvHeader = 0;
    const std::string sas = sasText(ctrlSasAddress) + "\n";
    if (printMessageToFile(file, kMsgText, sas.c_str()) == -1 ||
        printMessageToFile(file, oemWording ? kMsgColumnsOem : kMsgColumns) == -1)
        return -1;
    return 0;
}

int SwEvtCp::printEventDetailToCSVFile(const KrEvtDetail& event, FileHandle* file)
{
    if (writeCsvHeaderLines(file) != 0)
        return -1;
    if (event.seqNum == static_cast<std::uint32_t>(lastSeqNumInFile))
        return 0;
    return printMessageToFile(file, kMsgText, csvRow(event).c_str());
}

int SwEvtCp::handleGetPDFailEventLogSuboption(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwEvtCp::handleGetPDFailEventLogSuboption");
    Walk walk;
    readWalkOptions(command, walk);
    walk.manager = RaidManager::getInstance(controller->getController());
    if (walk.manager == nullptr || walk.manager->getAdapter(&walk.adapter) != 0 || walk.adapter == nullptr)
        return -1;
    walk.adapter->getAdpSASAddress(&ctrlSasAddress);

    FileHandle* file = nullptr;
    if (!walk.fileName.empty()) {
        if ((file = openEventFile(walk.fileName)) == nullptr)
            return -2;
        int status = readLastSeqNumFromFile(file);
        if (status != 0) {
            closeEventFile(file);
            return status;
        }
    }
    return finishEventFile(file, collectPdFailEvents(walk, file));
}

int SwEvtCp::collectPdFailEvents(Walk& walk, FileHandle* file)
{
    int status = readLogInfo(walk);
    if (status != 0)
        return status;

    std::uint32_t start = walk.info.oldestSeqNum;
    if (lastSeqNum != -1) {
        if (static_cast<std::uint32_t>(lastSeqNum) > walk.info.newestSeqNum)
            return -3;
        start = static_cast<std::uint32_t>(lastSeqNum);
    }
    std::vector<KrEvtDetail> events;
    bool logged = false;
    status = collectLocale(walk, start, kWordPdEvents, "PD", events, logged);
    if (status != 0 || !logged)
        return status;

    bool reached = false;
    for (const KrEvtDetail& e : events) {
        if (e.code != kCodePdPredictiveFailure)
            continue;
        if (lastOneDay == 1 && !isEventInLast24Hours(e))
            continue;
        reached = true;
        if (file == nullptr) {
            // Events on the console are text: a JSON document after them
            // would not be one JSON text, so the document follows as text.
            setOutputMode(OUTPUT_TEXT);
            printEventDetail(e);
        } else if (printEventDetailToCSVFile(e, file) != 0)
            return -1;
    }
    if (file != nullptr && !reached) {
        // A new file gets its two first lines all the same, so that the next
        // run can resume from it.
        if (writeCsvHeaderLines(file) != 0 || printMessageToFile(file, kMsgNoMediaErrors) == -1)
            return -1;
    }
    return 0;
}

} // namespace quovarn
