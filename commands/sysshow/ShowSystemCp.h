#pragma once
// The system processor (CPID 14, no controller): show prints the system
// summary, show all the system overview with the drives that need
// attention, show ctrlcount the number of controllers and show file= the
// report of a firmware image file. It prints its own documents.

#include "driver/MWCliRootCp.h"
#include "cvfdata/records/FlashHdr.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class CpController;
class PhysicalDevice;

class ShowSystemCp : public MWCliRootCp {
public:
    // Serves controller kind 0 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (14); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ShowSystemCp();
    ~ShowSystemCp() override;

    int process(CpController* controller, CmdObject* command) override;

    // Host facts and documents.
    void getHeadline(json::Object& status);
    void PrintCtrlCount(std::uint8_t count);
    void ShowSystemSummary(std::uint8_t count);
    void ShwSystemOverview(CpController* controller, std::uint8_t count);
    int getBasicSystemInfo(std::uint8_t count, json::Object& out);
    int getHXITVersion(char* out);
    int getHXIR3Version(char* out);

    // Drives that need attention.
    int GetNAPdInfo(json::Object& out);
    int getCtrlNAPdInfo(CpController* controller, json::Array& rows);
    static int comparePdEnclSlot(const void* first, const void* second);

    static std::string getOverviewLegend();
    // The value of the first name=value entry of the block named exactly
    // name; bytes is the size of the block as far as it lies in memory.
    static const char* findKeyValue(const char* name, const std::uint8_t* block, std::size_t bytes);

    // Controller rows. ISqtx is set right before the row of a Corvane
    // controller is asked for; GetBasicCtrlInfo clears it.
    static bool ISqtx;
    int GetBasicCtrlInfo(int kind, CpController* controller, json::Array& rows);
    int GetCtrlInfo(CpController* controller, json::Object& row);
    int GetITCtrlInfo(int idType, CpController* controller, json::Object& row);
    // The row of a controller that could not be brought up, in the table
    // of its kind: its number, "Could not be initialized" as its model and
    // "-" in every other column.
    static json::Object failedCtrlRow(bool hba, CpController* controller);
    int getITPciInfo(int idType, std::uint32_t libraryCtrlId, std::uint8_t* block);

    // The firmware image-file report.
    int ShowFirmwareImage(CmdObject* command);
    const std::uint8_t* readImageFile(const char* path);
    void getFlashHeadersInMem(const std::uint8_t* image, std::uint32_t size);
    void readSbrPnpId(std::uint32_t headerPosition);
    static char* trimTrailingSpaces(char* text);
    static void addStatusMembers(int code, const std::string& description, const json::Object& objectInfo,
                                 json::Object& status);

    // The HBA image analysis.
    static bool isSignedImage(const std::uint8_t* image, std::uint32_t size);
    int checkSignatureFields(const std::uint8_t* image, std::uint32_t size);
    bool isITFirmware(const std::uint8_t* image, std::uint32_t size, std::uint32_t headerCount);
    static int checkITImageHeader(const std::uint8_t* image, std::uint32_t size, std::uint32_t limit);
    bool isCompleteFlashImage(const std::uint8_t* image, std::uint32_t size, bool& layoutPresent, bool quick);
    void readFWVersionFromFlash(const std::uint8_t* image, std::uint32_t size, std::uint32_t offset,
                                std::uint32_t regionSize);
    void readNVDATAVersionFromFlash(const std::uint8_t* image, std::uint32_t size, std::uint32_t offset,
                                    std::uint32_t regionSize);
    void readBIOSVersionFromFlash(const std::uint8_t* image, std::uint32_t size, std::uint32_t offset,
                                  std::uint32_t regionSize);
    int checkITNVDATASignature(const std::uint8_t* image, std::uint32_t size, std::uint32_t& version,
                               std::uint16_t ids[4], std::uint32_t offset);
    int readITImageContents(const std::uint8_t* image, std::uint32_t size);

    // One entry of the flash header table.
    struct FlashHeaderEntry {
        _FLASH_HDR header;
        std::uint32_t position;
    };
    static constexpr std::uint32_t kMaxFlashHeaders = 64;
    std::uint32_t getFlashHeaderCount() const { return flashHeaderCount_; }
    const FlashHeaderEntry& getFlashHeader(std::uint32_t i) const { return flashHeaders_[i]; }

    // One option ROM of the BIOS region (69 bytes in the image report's table).
    struct OpRomEntry {
        std::uint32_t codeType;
        std::uint8_t present;
        char name[32];
        char version[32];
    };

private:
    static void addRow(json::Array& rows, const json::Object& row);
    // The controller loop of the summary and the overview; answers the last
    // row's result and whether a Corvane controller was met.
    int listControllers(json::Object& status, json::Object& response, json::Array& ctrlRows, json::Array& hbaRows,
                        const std::string& errorText, bool& corvaneMet, bool logged);
    std::string textOrFallback(int code, const char* fallback);

    // Image report helpers.
    int refuse(json::Object& status, const char* text);
    // Whether every version text and package environment block that the
    // component report reads lies inside the file.
    bool headersInsideImage() const;
    void componentReport(json::Object& data);
    void packageVersion(const FlashHeaderEntry& entry, json::Object& data);
    std::string headerText(const FlashHeaderEntry& entry, std::uint32_t offsetField, std::size_t maxChars) const;
    void fillVersionsFromHeader(const std::uint8_t* image, std::uint32_t size, std::uint32_t headerAt, bool signedImage);
    std::uint32_t fcodeVersion(const std::uint8_t* rom, std::uint32_t length);
    void imageOverviewRows(json::Object& data);
    // Takes the NVDATA version and identity just read as found.
    void keepNvdata();

    ArrayList<CpController*>* controllers_ = nullptr;
    PhysicalDevice* lastNeedAttention_ = nullptr;

    std::unique_ptr<std::uint8_t[]> image_;
    std::uint32_t imageSize_ = 0;
    // Set by readImageFile for a file larger than any image it reports.
    bool imageTooLarge_ = false;
    std::unique_ptr<FlashHeaderEntry[]> flashHeaders_;
    std::uint32_t flashHeaderCount_ = 0;

    // The IT state of the image analysis.
    std::uint8_t bootBlockVerified_ = 0;
    std::uint8_t fwVerified_ = 0;
    std::uint8_t isValidFWChecksum_ = 1;
    std::uint8_t nvdataVerified_ = 0;
    std::uint8_t fwPresent_ = 0;
    std::uint8_t isFlashImage_ = 0;
    std::uint8_t itBiosPresent_ = 0;
    std::uint16_t nvdataIds_[4] = {};
    std::uint32_t nvdataVersion_ = 0;
    char fwVersion_[32] = {};
    char nvdataVersionText_[32] = {};
    char packageVersion_[32] = {};
    char spareText_[128] = {};
    char pnpId_[128] = {};
    std::unique_ptr<OpRomEntry[]> opRoms_;
};

} // namespace quovarn
