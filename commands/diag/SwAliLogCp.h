#pragma once
// The controller report (CPID 91, /cN show alilog): one long plain-text
// report of the host, the controller and its energy pack, every drive,
// every virtual drive, the event history and the terminal log. A report
// that was written prints no response document; the failures before it
// starts do.

#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrEnergyPack.h"
#include "cvfdata/records/KrEvents.h"
#include "cvfdata/records/KrLdInfo.h"
#include "cvfdata/records/KrPdInfo.h"
#include "driver/MWCliRootCp.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Array;
class CpController;
struct AliLdListEntry;
class ExtEnclList;
class RaidManager;

class SwAliLogCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (91); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SwAliLogCp();
    ~SwAliLogCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The whole report; 0, or the code of the section that ended it.
    int print(CpController* controller, std::uint8_t ctrlIndex);

    // The host's lines.
    void PrintDateTime();
    void GetOSVersion(bool systemLabel);
    void GetMemInfo();
    void GetDrvInfo();
    void GetProcessorInfo();

    // The controller, its properties and the energy pack, from the records
    // process() read.
    void PrintAdapterInfo();
    void PrintBbuInfo();

    int PrintPDInfo(CpController* controller, std::uint8_t ctrlIndex);
    int SCSIReadDefect(CpController* controller, std::uint8_t targetId);

    int PrintLDInfo(CpController* controller, std::uint8_t ctrlIndex);
    int PrintLDDataReduSpaceInfo(CpController* controller, const KrLdInfo& ld);
    int PrintPdInLdInfo(CpController* controller, std::uint8_t targetId);

    int PrintEventDetails(CpController* controller);
    // The text of an event time stamp into a buffer of 100 bytes.
    static void FormatEventTime(std::uint32_t stamp, char* text);
    static bool IsLeapYear(int year);
    // A text formatted with printf rules (at most 511 characters).
    static std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

    static constexpr std::size_t kTimeTextBytes = 100;

    // Blocks to whole MB: halves for 512-byte blocks (also for a block size
    // of 0), whole KB per block otherwise.
    static std::uint64_t sizeInMb(std::uint64_t blocks, std::uint16_t blockSize);

private:
    // Formats a message of the table and prints it as part of the report.
    void say(std::uint32_t code, ...);
    // Prints a finished text as part of the report.
    void emit(const std::string& text);


    // While the report is copied into a log file, the console printer's own
    // copy is held back and the report is written whole at the end.
    void startFileCopy();
    int finishFileCopy(int status);

    // Parts of the controller section.
    void printHighAvailability();
    void printCtrlProperties();

    // Parts of the drive section.
    void printDeviceName(const KrPdInfo& pd);
    void printDiskBlock(CpController* controller, const KrPdInfo& pd);
    void printOtherDeviceBlock(const KrPdInfo& pd);
    void printSasAddresses(const KrPdInfo& pd);
    void printDriveProgress(const KrPdInfo& pd);
    const char* enclosureKind(const KrPdInfo& pd) const;
    int readDriveList(CpController* controller, std::uint8_t*& list, std::uint32_t& count);

    // Parts of the virtual-drive section.
    void printLdHeader(const KrLdInfo& ld, const AliLdListEntry& entry, std::uint16_t blockSize, int number);
    void printLdPolicies(const KrLdInfo& ld);
    void printLdGeometry(const KrLdInfo& ld);
    void printLdSpansAndProgress(const KrLdInfo& ld, std::uint16_t blockSize);
    std::uint16_t ldBlockSize(std::uint8_t targetId);
    int printArrayDrives(Array* array, std::uint8_t targetId);

    // Parts of the event section.
    void printSequenceInfo(const std::uint32_t numbers[5]);
    void printEvent(const KrEvtDetail& event, std::uint32_t sequence, char* timeText);

    // The terminal log, chunk by chunk.
    void printTermLog(CpController* controller, std::uint8_t ctrlIndex);

    RaidManager* manager_ = nullptr;
    KrCtrlInfo ctrlInfo_{};
    std::uint8_t ctrlTime_[8] = {};
    KrBatteryStatus battery_{};
    KrBatteryDesign batteryDesign_{};
    bool expanderPresent_ = false;
    ExtEnclList* enclosures_ = nullptr;

    bool copyToFile_ = false;
    bool jsonReport_ = false;
    std::string fileName_;
    std::string fileText_;
};

} // namespace quovarn
