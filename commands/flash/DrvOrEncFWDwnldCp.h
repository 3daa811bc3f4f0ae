#pragma once
// /cN[/eM]/sK download src=<image> and /cN/eM download src=<image>: drive
// and enclosure (expander) firmware download behind a Corvane controller,
// drive by drive, as one parallel update of several drives, or per
// enclosure, and the status of a parallel update (download status).

#include "commands/flash/MicrocodeCdb.h"
#include "driver/MWCliRootCp.h"
#include "runtime/os/List.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KrCtrlInfo;

namespace quovarn {

class Adapter;
class FileHandle;
class PhysicalDevice;

#pragma pack(push, 1)
// The parallel update status record of DCMD 0x01130300, as far as it is read.
struct PdFwDownloadStatus {
    std::uint8_t deviceMap[32];    // 0: bit (id mod 8) of byte (id div 8), ids 0-255
    std::uint8_t deviceStatus[256]; // 32: status of device id n at 32 + n
    std::uint8_t reserved[16640];  // 288
};
#pragma pack(pop)
static_assert(sizeof(PdFwDownloadStatus) == 16928, "parallel status record");
static_assert(offsetof(PdFwDownloadStatus, deviceStatus) == 32, "parallel status record");
static_assert(offsetof(PdFwDownloadStatus, reserved) == 288, "parallel status record");

class DrvOrEncFWDwnldCp : public MWCliRootCp {
public:
    // Serves the Corvane controller kind (7) only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPID the processor is registered under (45); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    DrvOrEncFWDwnldCp();
    ~DrvOrEncFWDwnldCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // One drive taking part in a parallel update.
    struct FwDownloadStatusEntry {
        std::uint16_t deviceId;
        std::uint8_t status;
    };

    // The transfer operations; 0, -1 for a local failure, else the status
    // of the firmware or the transport.
    // 0 and the length of the regular file at path, taken from the file
    // opened; -1 when it cannot be opened or sized; kFileTooLarge when it
    // holds more than drive or expander firmware can (the length then at
    // most 0xFFFFFFFF): the targets refuse it from its length, and nothing
    // of it is ever read.
    static constexpr int kFileTooLarge = -2;
    int getFileSize(const char* path, std::uint32_t* length);
    int getFileLengthAndCdbCount(const char* path, std::uint32_t* length, std::uint32_t* cdbCount, std::uint8_t mode,
                                 bool forceActivate);
    int prepareDriveFwDownload(CpController* controller, std::uint16_t deviceId, const char* path, std::uint8_t mode,
                               bool forceActivate, std::string& message);
    int prepareParallelFwDownload(CpController* controller, PdFwDownloadParams* block, bool force,
                                  std::string& message, std::uint32_t cdbCount);
    int checkControllerReady(CpController* controller);
    int IssueSCSIPassthroughCmd(CpController* controller, std::uint16_t deviceId, std::uint8_t direction,
                                std::uint8_t cdbLength, const std::uint8_t* cdb, std::uint32_t dataLength,
                                void* data, std::uint8_t* sense, std::uint8_t senseLength, std::string& message);
    int writeBufferDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                            std::uint8_t interfaceType, bool deferred, std::string& message);
    int writeBufferFullDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                                std::uint8_t interfaceType, std::string& message);
    int ModeEPdFwDownload(CpController* controller, std::uint16_t deviceId, const char* path,
                          std::uint8_t interfaceType, std::string& message);
    int ModeFPdFwdownLoad(CpController* controller, std::uint16_t deviceId, std::uint8_t interfaceType,
                          std::string& message);
    int sendEnableOfflineCmd(CpController* controller, std::uint8_t enable);
    int sendInquiryCommand(CpController* controller, std::uint16_t deviceId, std::uint32_t delaySeconds);
    int sendDcmd(std::uint32_t opcode, void* data, CpController* controller, const std::uint8_t mbox[12]);

    // The parallel update status of the drives of the list.
    int DisplayFWDwnloadStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives);

    // The interface type of SATA drives, and the largest image the 10-byte
    // chunk offsets reach.
    static constexpr std::uint8_t kSata = 3;
    static constexpr std::uint32_t kLargeImage = 16u << 20;

private:
    // The progress lines, each on a line of its own outside the response document.
    static constexpr const char* kStarting = "Starting microcode update .....please wait...";
    static constexpr const char* kFlashing = "Flashing PD image .....please wait...";
    static void progressLine(const char* text);

    // What one run was asked, read once from its options.
    struct Run {
        std::uint8_t mode = 7;
        bool isDefaultMode = true;
        bool modeE = false;
        bool modeF = false;
        std::uint32_t delay = 15;
        std::string path;
        std::uint32_t cdbCount = 0;
        bool parallel = false;
        bool force = false;
        bool activateNow = false;
        bool forceActivate = false;
        std::uint8_t result = 0;
    };

    int openController(CpController* controller, KrCtrlInfo& info);
    int readOptions(CmdObject* command, Run& run);
    int readMode(const parser::OptionQuery& query, Run& run);
    int applyCapabilities(const KrCtrlInfo& info, const parser::OptionQuery& query, Run& run);
    int measureImage(Run& run);
    int refuse(int code, const std::string& text);

    // Drive by drive.
    void updateDrives(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run);
    void updateDrive(CpController* controller, PhysicalDevice* pd, Run& run);
    bool waitUntilAllowed(PhysicalDevice* pd);
    int offlineDrive(CpController* controller, std::uint16_t deviceId, std::uint8_t type, const std::string& name,
                     Run& run);
    int transferDrive(CpController* controller, std::uint16_t deviceId, std::uint8_t type, const std::string& name,
                      Run& run, std::string& message);
    // Whether the image fits the forms the target can take; the refusal
    // text for a target that cannot take it.
    const char* imageRefusal(std::uint8_t type, std::uint8_t mode, bool enclosure) const;
    void failRow(const std::string& name, const std::string& message, const char* fallback, int code, Run& run);
    std::string statusTextOr(int code, const char* fallback);
    std::string shownMessage(int code, const std::string& message);

    // Parallel update.
    int updateParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run);
    int transferParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run,
                         PdFwDownloadParams& block, std::uint16_t target, std::uint8_t type);
    int endParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, int code,
                    const std::string& description);

    // One row of the status table (and its detailed row for the status form).
    json::Object statusRow(PhysicalDevice* pd);

    // Enclosures.
    int updateEnclosures(CpController* controller, CmdObject* command, Run& run);
    int updateEnclosure(CpController* controller, std::uint16_t enclosureId, const std::string& name, Run& run,
                        std::string& message);
    int offlineEnclosure(CpController* controller, std::uint16_t enclosureId, Run& run, std::string& message);

    // The chunk loop over an open image file, shared by the mode 7,
    // deferred and mode E transfers; failure replaces the status text.
    int sendChunks(CpController* controller, std::uint16_t deviceId, FileHandle* file, std::uint32_t length, bool ata,
                   std::uint8_t mode, std::string& message, const char* failure);
    // The image's length and the file open for reading; null after the
    // message of the failure (openFailure, or the console message when null).
    FileHandle* openImage(const char* path, std::uint32_t* length, std::string& message, const char* openFailure);
    int sendActivate(CpController* controller, std::uint16_t deviceId, std::string& message);
    static std::string pathText(std::uint16_t enclosureId, std::uint8_t slot);

    Adapter* adapter_ = nullptr;
    std::vector<FwDownloadStatusEntry>* fwDownloadStatusList = nullptr;
    std::uint8_t statusRequested = 0;
    std::uint8_t bufferId = 0;
    std::uint32_t chunkSize = 32768;
    std::uint32_t fileLength = 0;
    std::uint8_t supportPDFWWriteBuffer16 = 0;
};

} // namespace quovarn
