#pragma once
// get otc [folder=<name>] (CPID 95, run without a controller): the
// system-wide collection of every IT HBA's reports into a folder of its own
// ("<folder>/<N>-HBA-IT") inside one collection folder, then the HBA
// driver's kernel log lines once for the run. get rttdump is refused.

#include "driver/ITCpFrame.h"
#include "driver/MWCliRootCp.h"
#include "hbadata/ITUtilsConnectorRecords.h"
#include "runtime/os/Folder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class CpControllerMgmt;
class ReplacementFile;

class SystemGetCp : public MWCliRootCp {
public:
    // Kind 0 only (a command without a controller).
    static CommandProcessor* create(std::uint16_t kind);
    // 95; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    SystemGetCp();
    ~SystemGetCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // The collection over every IT HBA of the run; the ORed codes of the steps.
    int collectOtcOnITCards(CpController* controller, CmdObject* command);
    // Forms "<folder>/<index>-HBA-IT" and makes it with every missing folder
    // above it, entering each without following a link, and holds it open
    // for the HBA's files; 0, or -1 when a folder cannot be made or entered
    // (a file or a link is in the way).
    int createHbaFolder(int deviceIndex, const char* folder);

    // The steps of one HBA, each 0 on success.
    // The show-all document into "show_all.txt".
    int processITShowAll(CpController* controller);
    // The PHY table of one HBA into "<HBA folder>/phy_info.txt"; 0, or -1
    // when SAS IO unit page 0 or manufacturing page 5 cannot be read.
    int processPhyInfo(CpController* controller);
    // The configuration pages into "config_pages.txt"; -1 when the file
    // cannot be created, else 0.
    int processCfgDumpAll(CpController* controller);
    // The PCIe pages into the open dump file.
    void processCfgDumpPciePages(CpController* controller, ReplacementFile& file);
    // The host trace buffer into "htb.bin".
    int processHTB(CpController* controller);
    // One flash region into "fw.bin" (removed when the upload fails).
    int processImageUpload(CpController* controller, std::uint8_t region);
    // Every core-dump record into a "coredump_id..." file of its own.
    int processImageCoreDump(CpController* controller);
    // The lane table of one HBA into "<HBA folder>/lane_info.txt" (none for
    // an HBA without PCIe devices); 0, the controller information's or PCIe
    // IO unit page 0's code, or -1 when the lane record cannot be read.
    int processLaneInfo(CpController* controller);
    // The lane processor's speed text and lane record read.
    static std::string mapSpeed(std::uint8_t mask);
    static int getAllLaneConnectionInfo(CpController* controller, std::unique_ptr<KR_PCIE_LANE_CONNECTIONS>& record);
    // The kernel log lines that name "mpt3" into "<folder>/driver_logs.txt";
    // 0, or -1 when the file cannot be written (a log that cannot be read
    // gives an empty file).
    int processEventsLogs(const char* folder);

    // The link rate table of the PHY show.
    static std::string GetSASPhyLinkSpeed(std::uint8_t code);

    // The folder of the HBA being collected (at most 511 characters kept),
    // an existing one, entered as createHbaFolder enters it; false when it
    // cannot be.
    bool setHbaFolder(const std::string& folder);
    const char* hbaFolder() const { return hbaFolder_; }

protected:
    int result_ = 0;
    char hbaFolder_[512];
    // The HBA folder itself: every file of the HBA is named from it.
    os::Folder hbaDir_;

private:
    // The seven steps of one HBA, after its folder was made.
    int collectHba(int deviceIndex, CpController* controller, const char* folder);
    // Step 5's region.
    int processFirmwareImage(CpController* controller);
    // The shared "Response Data" as the named text document of the HBA
    // folder (with J the same text, and the document as JSON on standard
    // output besides); 0, or -1 when the file could not be written, which
    // the step's console line says.
    int printHbaDocument(const char* name);

    bool pcieWriteFailed_ = false;
    CpControllerMgmt* controllerMgmt_ = nullptr;
    ArrayList<CpController*>* controllers_ = nullptr;
};

} // namespace quovarn
