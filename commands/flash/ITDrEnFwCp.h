#pragma once
// /cN[/eE]/sS download and /cN/eE download on an HBA (CPID 45): a firmware
// file to drives (SAS, SATA, NVMe) or to expanders, device by device: the
// library prepares the HBA, then WRITE BUFFER in modes 05h, 07h, 0Eh and
// 0Fh (ATA DOWNLOAD MICROCODE for SATA drives) travels as SCSI
// pass-through; a row per device.

#include "commands/flash/MicrocodeCdb.h"
#include "driver/ITCpFrame.h"
#include "hbadata/ITScsiPassthru.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quovarn {

class FileHandle;

namespace parser {
class OptionQuery;
}

class ITDrEnFwCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 45; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITDrEnFwCp();
    ~ITDrEnFwCp() override = default;

    // 0 or 255 once the devices were done; -1 for a refused form and when
    // no drive was selected; the library's result when the controller
    // information or the enclosure list cannot be read.
    int process(CpController* controller, CmdObject* command) override;

    // 0 with the number of bytes the file gives in size; -1 when it cannot
    // be opened or measured.
    // kFileTooLarge (nothing read) for a file larger than drive or
    // expander firmware can be.
    static constexpr int kFileTooLarge = -4;
    int readFileSize(const std::string& path, std::uint32_t& size);

    // Request 6/3 (0x01130200) for the device, after the record's count
    // and size are filled from the file (not in mode f): 0, the library's
    // result, -2 (the file cannot be opened) or -3 (it is empty).
    int PrepareForPDFirmwareDownload(std::uint32_t idType, std::uint32_t ctrlId, std::uint16_t deviceId,
                                     std::uint8_t mode, PdFwDownloadParams* record, const std::string& path);
    // Mode 7 in chunks from offset 0, any other mode the whole file in one
    // command: 0, -1 (the file cannot be opened, or is not the file
    // prepared) or the result of the first failing command.
    int DoPDFirmwareDownload(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type, std::uint8_t mode,
                             const std::string& path, PdFwDownloadParams record);
    // One chunk of length bytes at offset, read from the file's position:
    // the command's result, -1 when the file does not give them all,
    // 0x8015 without a record.
    int DoPDFirmwareDownloadMode7(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type, FileHandle* file,
                                  std::uint32_t offset, const PdFwDownloadParams& record, std::uint32_t length);
    // The whole file of fileSize bytes in one command: as above.
    int DoPDFirmwareDownloadMode5(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type, FileHandle* file,
                                  std::uint32_t fileSize, const PdFwDownloadParams& record);
    // Mode e (0Eh) in chunks: 0, -1 (no file, not the file prepared, no
    // record) or the result of the first failing command.
    int ModeEPdFwdownLoad(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type, const std::string& path,
                          const PdFwDownloadParams& record);
    // The activation (0Fh), the same for every device type: the command's
    // result, or -1 without a record.
    int ModeFPdFwdownLoad(std::uint16_t deviceId, std::uint32_t ctrlId, std::uint8_t type);
    // The pass-through road with the flavour recorded for the command.
    int IssueSCSIPassthroughCmd(hadrix::HX_LIB_REQUEST* request);

    // Interface types of the drive record (the high nibble of byte 189);
    // an expander counts as SAS.
    static constexpr std::uint8_t kSas = 2;
    static constexpr std::uint8_t kSata = 3;
    static constexpr std::uint8_t kNvme = 5;
    // Modes e and f.
    static constexpr std::uint8_t kModeE = 14;
    static constexpr std::uint8_t kModeF = 15;

protected:
    // What the download routines read, set by process.
    std::uint32_t controllerIdType = 0;
    std::uint8_t bufferId = 0;
    bool forceActivate = false;
    std::uint32_t chunkSize = 32768;
    std::uint8_t lun = 0;
    std::uint32_t fileSize = 0;
    bool chunkedTransfer = false;

private:
    // What one run was asked, read once from its options.
    struct Run {
        std::uint8_t mode = 7;
        bool modeE = false;
        bool modeF = false;
        bool activateNow = false;
        bool noMode = true;
        std::string path;
        PdFwDownloadParams record{};
        std::uint8_t status = 0;
    };

    // The checks before any device: the refusal's result, or none.
    std::optional<int> readRun(const hba::HbaIdentity& hba, const parser::OptionQuery& query, Run& run);
    std::optional<int> readMode(const parser::OptionQuery& query, Run& run);
    std::optional<int> measureFile(const parser::OptionQuery& query, Run& run);

    int downloadDrives(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, Run& run);
    void downloadDrive(const hba::HbaIdentity& hba, std::uint16_t deviceId, Run& run);
    // Modes 5 and 7 to a drive, with the fall-back to mode 5; the row
    // text of a failure.
    int transferDrive(const hba::HbaIdentity& hba, std::uint16_t deviceId, std::uint8_t type, Run& run,
                      const char*& failure);
    int downloadExpanders(const hba::HbaIdentity& hba, const parser::OptionQuery& query, Run& run);
    int downloadExpander(const hba::HbaIdentity& hba, std::uint16_t enclDeviceId, Run& run, const char*& failure);
    void failRow(Run& run, const std::string& name, const std::string& message, int code);
    static const char* prepareFailure(int code);

    // The file sent, open at its start, when it still is the file
    // prepared (record.imageLength bytes); null otherwise, and the console
    // message when it cannot be opened.
    FileHandle* openPrepared(const std::string& path, const PdFwDownloadParams& record);
    // WRITE BUFFER of the mode: the 16-byte form for a file above 16 MiB
    // and for any offset or length beyond 24 bits.
    microcode::Cdb writeBufferFor(std::uint8_t mode, std::uint32_t offset, std::uint32_t length) const;
    // Sends the record (its CDB, data length and data filled) to the
    // device: the routine's result.
    int sendRecord(hadrix::HX_SCSI_CMD& cmd, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint32_t recordBytes);
    void fillHeader(hadrix::HX_SCSI_CMD& cmd, std::uint16_t deviceId, std::uint16_t timeout) const;
};

} // namespace quovarn
