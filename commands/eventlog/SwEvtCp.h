#pragma once
// The event-log processor (CPID 7) of Corvane controllers: the log's
// sequence numbers (show eventloginfo), clearing (delete events), the event
// walks to the console or a text file (show events), and the drive
// predictive-failure events to the console or their CSV file (show
// pdfailevents). The walks print while they run; the response document
// follows at the end.

#include "cvfdata/records/KrEvents.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quovarn {

class Adapter;
class CpController;
class FileHandle;
class RaidManager;

namespace parser {
class OptionQuery;
}

class SwEvtCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (7); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SwEvtCp() = default;
    ~SwEvtCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    int handleGetEventLogSuboption(CpController* controller, CmdObject* command);
    int handleDeleteSuboption(CpController* controller, CmdObject* command);
    // type: 1 since reboot, 2 since shutdown, 3 including cleared, 4 since clear.
    int handleSuboption(int type, CpController* controller, CmdObject* command);
    int handleGetLatestSuboption(CpController* controller, CmdObject* command);
    int handleGetCCInconSuboption(CpController* controller, CmdObject* command);
    int handleGetPDFailEventLogSuboption(CpController* controller, CmdObject* command);

    static void addResultRow(std::uint8_t ctrl, int code, const std::string& method, const std::string& text,
                             json::Object& row);

    // One event as lines of text: on the console (always 0), or into an
    // open file (0, or -1 at the first failed write).
    int printEventDetail(const KrEvtDetail& event);
    int printEventDetailToFile(const KrEvtDetail& event, FileHandle* file);
    int printPdDetails(const KrEvtPdRef& pd, FileHandle* file);
    int printLdDetails(const KrEvtLdRef& ld, FileHandle* file);
    // The daylight-saving shift of the local zone in seconds.
    static std::uint32_t getDstShift();
    // Whether the event's time stamp is at most one day old.
    static bool isEventInLast24Hours(const KrEvtDetail& event);
    // The fixed 24-character time text of a firmware time stamp and its
    // newline; the daylight correction is left out for the power-on time.
    static std::string timeText(std::uint32_t stamp, bool dstCorrection);

    int readLastSeqNumFromFile(FileHandle* file);
    int printEventDetailToCSVFile(const KrEvtDetail& event, FileHandle* file);
    static void trimLeft(std::string& line);
    static void trimRight(std::string& line);
    static void trimLine(std::string& line);

    // Records per list request and the batch buffer that holds them.
    static constexpr std::uint32_t kBatchRecords = 128;
    static constexpr std::uint32_t kRecordBytes = 256;
    static constexpr std::uint32_t kListHeaderBytes = 8;
    static constexpr std::uint32_t kBatchBytes = kListHeaderBytes + kBatchRecords * kRecordBytes;

private:
    // What one walk works with: the model, the log's sequence numbers and
    // the options that shape the listing.
    struct Walk {
        RaidManager* manager = nullptr;
        Adapter* adapter = nullptr;
        KrEventLogInfo info{};
        std::uint8_t index = 0;     // the command's controller index, for messages
        bool classFilter = false;   // at least one class chosen with filter=
        bool classes[4] = {};       // info, warning, critical, fatal
        std::string fileName;       // the last file=; empty: the console
    };

    static void readWalkOptions(CmdObject* command, Walk& walk);
    static bool passesFilter(const KrEvtDetail& event, const Walk& walk);
    static FileHandle* openEventFile(const std::string& name);
    static void closeEventFile(FileHandle*& file);
    // Closes the file at the end of a walk: a walk that went well but whose
    // text did not all reach the file (a full disk) fails with -1.
    static int finishEventFile(FileHandle*& file, int status);

    // The walk's options, manager, adapter and event-log information;
    // reports the failures with the controller index when verbose.
    int startWalk(CpController* controller, CmdObject* command, Walk& walk, bool verbose);
    // The log's sequence numbers into the walk.
    static int readLogInfo(Walk& walk);
    // The events of a locale from a sequence number, in batches, at most
    // count of them.
    int collectEvents(Walk& walk, std::uint32_t start, std::uint32_t word, std::uint32_t count,
                      std::vector<KrEvtDetail>& events);
    // Counts the events of a locale from a sequence number and collects
    // them; when there is none it says so and logged stays false.
    int collectLocale(Walk& walk, std::uint32_t start, std::uint32_t word, const char* kind,
                      std::vector<KrEvtDetail>& events, bool& logged);
    int printSelected(const KrEvtDetail& event, FileHandle* file);
    int finishCommand(int code, const std::string& method, const std::string& value, const std::string& failure,
                      bool propertiesOnFailure);
    std::string csvRow(const KrEvtDetail& event) const;
    // The CSV file's two first lines, once.
    int writeCsvHeaderLines(FileHandle* file);
    int collectPdFailEvents(Walk& walk, FileHandle* file);

    std::uint8_t lastOneDay = 0;
    std::int32_t lastSeqNum = 0;
    std::int32_t lastSeqNumInFile = 0;
    std::uint8_t writeCsvHeader = 0;
    std::uint8_t sasAddressFound = 0;
    std::uint64_t ctrlSasAddress = 0;
    std::uint8_t ctrlNumber = 0;
};

} // namespace quovarn
