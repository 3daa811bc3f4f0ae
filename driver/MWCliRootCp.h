#pragma once
// The root processor of the command syntax and the base class of every
// command processor: it resets the shared response state, finds the
// processor for the command's CPID on the controller's kind, runs it and
// prints the response document.

#include "driver/CommandProcessor.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>
#include <vector>


struct KrPdInfo; // the 512-byte drive-information record
struct HX_PD_LIST_BUFFER; // the HBA drive list of 6152 bytes

namespace quovarn::hba {
struct HbaDriveRecord;
}

namespace quovarn::parser {
class OptionQuery;
}

namespace quovarn {

class RaidManager;
class Adapter;
class DiskGroup;
class EnclSlotId;
class PhysicalDevice;
class VirtualDisk;



class MWCliRootCp : public CommandProcessor {
public:
    static CommandProcessor* create(std::uint16_t kind);
    // The verbs the root processor is registered under; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    MWCliRootCp();
    ~MWCliRootCp() override;

    int process(CpController* controller, CmdObject* command) override;
    virtual int printError(std::uint8_t code, std::uint8_t ctrlNumber, const char* text);

    // Builds and prints the response document of this command and
    // controller (only the first call per command prints); returns code.
    // A command during which an HBA answer came short prints that failure
    // alone and returns its code, unless its processor answered it.
    int handleOuput(int code, std::string description);
    void printOutput(const json::Object& document);
    void printCmdStatusResponse(const json::Object& status, const json::Object& data);
    void printResponseData();

    void crtDtldStatusForPd(const std::string& drive, const std::string& message, int code);
    void crtDtldStatusForVd(const std::string& vd, const std::string& message, int code);
    void crtDtldStatusForLdOp(std::uint8_t number, const std::string& operation, int code,
                              const std::string& message, json::Object& row, bool isVd, bool isEpd);

    // Firmware status texts: the first writes "-" for codes outside 1..254
    // into a caller buffer of 256 characters, the second answers "" there.
    void getFWErrorMsg(int statusCode, char* buffer);
    std::string getfwerrordescription(int statusCode);

    // The response document of a controller on which the command could not
    // run (its model could not be read): a failure with the firmware's
    // status text for code, or the incomplete-data text when it has none.
    static void printControllerFailure(std::uint8_t ctrlNumber, int code);
    // The document of a controller that could not be initialised: the
    // library's code and its text in the controller's detailed-status row
    // (the code as the library or the firmware gave it, unsigned).
    static void printInitFailure(std::uint8_t ctrlNumber, std::uint32_t code, const std::string& reason);
    // The document of a command that was not sent because the controller's
    // number may name another controller than in a run in which nothing
    // fails (why, and what to do, go to standard error).
    static void printNumberDoubt(std::uint8_t ctrlNumber);
    static void printControllerRefusal(std::uint8_t ctrlNumber, long code, const std::string& reason,
                                       const char* description);

    // The description of a command whose controller's enclosure list could
    // not be read: no enclosure, drive or slot of it can be said missing.
    static constexpr const char* kEnclosuresUnread = "Failed to get enclosure information";

    // Drive selection on a RAID controller: the drives the command's
    // enclosure and slot options name, sorted by enclosure and slot; rows
    // for parts that name nothing. In error-counter commands a missing
    // drive goes to missing (the caller owns its objects) instead of a row.
    // Nothing found: prints the document with "No drive found!"; -1. The
    // controller's enclosure tables not read: prints the document with
    // kEnclosuresUnread and that read's code, and returns it (a negative
    // code as 255), so that callers tell it from nothing found.
    int extractDriveList(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives,
                         ArrayList<EnclSlotId*>* missing);
    // The descriptions of HBA selections whose drive list or virtual-drive
    // list could not be read.
    static constexpr const char* kDrivesUnread = "Failed to get drive information";
    static constexpr const char* kVdsUnread = "Failed to get VD information";

    // Drive selection on an HBA (defined with the HBA processors): the
    // library device ids the command's enclosure and slot options name, in
    // enclosure and slot order; rows for parts that name nothing. 0, -1
    // (nothing found; the document may be printed already) or, with ids
    // non-empty, the code of the last named enclosure that is not there. A
    // drive list, enclosure list or named enclosure that could not be read
    // selects nothing: the document is printed with kDrivesUnread or
    // kEnclosuresUnread and the read's code, which is returned (a negative
    // code as 255); listUnread tells it from nothing found.
    int slExtractDriveList(CpController* controller, CmdObject* command, ArrayList<unsigned short>* deviceIds);
    // Virtual-drive selection on an HBA (defined with the HBA processors):
    // the library target ids the command's virtual-drive options name, in
    // the order of the library's list ("VD not found" rows for the numbers
    // that name none). 0 (also with nothing found), -1 (no virtual drive
    // at all) or, for a list that could not be read, its code after the
    // document is printed with kVdsUnread (a negative code as 255).
    int slExtractVDList(CpController* controller, CmdObject* command, ArrayList<unsigned short>* targetIds);
    // Whether a selection that selected nothing stopped at a list it could
    // not read (its document printed, selected the command's code) rather
    // than finding nothing.
    static bool listUnread(int selected) { return selected != 0 && selected != -1; }
    // The drives of the list sorted by enclosure and slot into records; 0.
    int sortDriveRecords(const ::HX_PD_LIST_BUFFER& list, std::vector<hba::HbaDriveRecord>& records);
    // Request 8/0 for one enclosure (2048-byte answer); the library's result.
    int GetEnclConfigInfo(int kind, std::uint16_t enclDeviceId, std::uint32_t ctrlId);

    // Drive order: enclosure device id, then slot, then device id; 0 for
    // equal or unreadable pairs.
    static int compareDrivesByEnclSlot(const void* first, const void* second);

    // Whether the controller has the volumes the command names at all: 0 to
    // go on; -1 when a failure was printed; kNothingConfigured when "all"
    // found none of the kind, printed as "Success" with its text, so that
    // the command ends there with the exit status of a success.
    static constexpr int kNothingConfigured = 1;
    int validateVDorEPDList(CpController* controller, const parser::OptionQuery& query,
                            const std::string& operation, bool* vdNamed, bool* allNamed);
    // Whether the volume is of the kind the user named; a row unless quiet.
    int validateIsVDorEPD(VirtualDisk* vd, bool userNamedVd, const std::string& operation, bool quiet,
                          std::uint16_t number, bool userNamedEpd);
    bool isVdInUsrList(VirtualDisk* vd, const parser::OptionQuery& query);
    bool GivenPdsValid(const parser::OptionQuery& query);
    bool isDgInGivenDgList(int group, const parser::OptionQuery& query);
    bool isVdInGivenDgList(VirtualDisk* vd, const parser::OptionQuery& query);
    bool isPdInGivenDgList(PhysicalDevice* pd, const parser::OptionQuery& query);
    static std::string getLegend();
    // The drive groups as /dN numbers them: groups whose arrays can be read
    // and whose first array's first volume is not an EPD, in configuration order.
    static std::vector<DiskGroup*> numberedDiskGroups(RaidManager* manager);

    void setError(int code, const std::string& text);
    static std::uint8_t getCurrentCtrlNumber() { return currentCtrlNumber; }
    static void setCurrentCtrl(CpController* controller);

    // Class-wide state read by every processor.
    static std::uint8_t currentCtrlNumber;
    static bool noController;
    static RaidManager* currentRaidManager;
    static CpController* currentCpController;
    // The code of an answer that came short when the printed document is
    // its failure, else 0.
    static int shortAnswerPrinted;
    static bool responsePrinted;
    // Set while routines run as steps of another command's work (the
    // system-wide collection): an answer they give early is not the
    // command's document but a console line, its description with a
    // four-blank indent; handleOuput then only returns the code.
    static bool answersHeld;
    static int processorCode;
    static bool detailedOnSuccess;
    static ArrayList<::KrPdInfo>* pdInfoList;
    // Forgets the answers that came short (both roads'): a new command, or
    // a new controller's document, begins.
    static void clearShortAnswerNotes();

protected:
    void printOutputFailure(const char* text);
    // The document's code, description and rows become the failure of an
    // answer that came short during the command, unless code is it.
    void answerShortAnswer(int& code, std::string& description);
    // The shared document emptied for a document of the controller's own,
    // printed before or instead of a processor's.
    void startControllerDocument(std::uint8_t ctrlNumber);
    static void replacePdInfoList();
    // A drive selection that found nothing: the all-slots row when given,
    // then the document with "No drive found!"; -1.
    int reportNoDrive(const std::string& allSlotsObject);
    // The document of a selection whose enclosure tables could not be read;
    // the code the selection returns.
    int reportEnclosuresUnread(int status);
    // The same for any list a selection rests on, with its description.
    int reportListUnread(int status, const char* description);

    json::Array* detailedStatus;
    json::Array* responseArray;
    json::Object* responseData;
    std::string* descriptionText;
    std::string* operationNameText;
    char messageBuffer[200];
    void* driveRecords = nullptr;
    bool enclNotFound = false;
};

} // namespace quovarn
