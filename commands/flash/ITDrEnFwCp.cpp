// The HBA drive and expander firmware download: the checks every form
// shares, the drive-by-drive download and the expander download.

#include "commands/flash/ITDrEnFwCp.h"

#include "commands/flash/ImageLimits.h"
#include "cvfdata/records/KrPdInfo.h"
#include "hadrix/core/HxCtrlInfoRecords.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr const char* kExpanderUpdating = "Expander FW update is in progress. It takes several minutes to complete";
constexpr const char* kSataTooLarge = "Updating the drive firmware with more than 32MB file is not supported.";
constexpr int kFileNotPresent = -2;
constexpr int kFileEmpty = -3;

bool has(const OptionQuery& query, int token) { return query.getTokenCount(token) > 0; }

} // namespace

CommandProcessor* ITDrEnFwCp::create(std::uint16_t kind)
{
    static ArrayList<unsigned short> accepted(2);
    return hba::createIfAccepted<ITDrEnFwCp>(kind, accepted, {hba::kKindIt, hba::kKindIr3});
}

ArrayList<unsigned short>* ITDrEnFwCp::getTokenList()
{
    return hba::tokenList({parser::TOKEN_CPID_PD_FW_DOWNLOAD});
}

ITDrEnFwCp::ITDrEnFwCp() { *operationNameText = "Firmware Download"; }

int ITDrEnFwCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering ITDrEnFwCp::process");
    const hba::HbaIdentity hba = hba::identityOf(controller);
    // Every request of the command, the first included, goes to this flavour.
    controllerIdType = static_cast<std::uint32_t>(hba.kind);
    const OptionQuery query(command->getOptionList());
    Run run;
    if (const std::optional<int> refused = readRun(hba, query, run))
        return *refused;
    if (has(query, parser::TOKEN_OBJ_SLOT))
        return downloadDrives(controller, command, hba, run);
    return downloadExpanders(hba, query, run);
}

std::optional<int> ITDrEnFwCp::readRun(const hba::HbaIdentity& hba, const OptionQuery& query, Run& run)
{
    if (has(query, parser::TOKEN_STATUS))
        return handleOuput(-1, hba::kUnsupportedCommandSmall);
    // Read for the check that the controller answers; its content is not used.
    auto info = std::make_unique<hadrix::KR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    const int infoCode = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, info.get());
    if (infoCode != 0) {
        debugPrint(1, "ITDrEnFwCp::process - Getting controller info failed - retCode:%d", infoCode);
        return handleOuput(infoCode, hba::kCtrlInfoUnread);
    }
    if (const parser::KeyValue* chunk = query.getKeyValue(parser::TOKEN_CHUNK_SIZE, 0))
        if (!microcode::chunkBytesFromKib(parser::getKeyValueLong(chunk), chunkSize))
            return handleOuput(-1, "Chunksize given is invalid");
    if (const parser::KeyValue* src = query.getKeyValue(parser::TOKEN_SOURCE_PATH, 0)) {
        run.path = src->getValue();
        if (run.path.empty())
            return handleOuput(-1, "source file name is missing");
    } else if (!has(query, parser::TOKEN_MODE_F)) {
        return handleOuput(-1, "File option is missing");
    }
    for (int refused : {parser::TOKEN_SATA_BRIDGE, parser::TOKEN_PARALLEL, parser::TOKEN_FORCE, parser::TOKEN_DELAY,
                        parser::TOKEN_OFFLINE})
        if (has(query, refused))
            return handleOuput(-1, "Unsupported command option for IT controller");
    if (const std::optional<int> refusedMode = readMode(query, run))
        return refusedMode;
    // Files above 16 MiB always take the 16-byte form; none is refused for its size.
    chunkedTransfer = true;
    return measureFile(query, run);
}

std::optional<int> ITDrEnFwCp::readMode(const OptionQuery& query, Run& run)
{
    const parser::KeyValue* mode = query.getKeyValue(parser::TOKEN_MODE, 0);
    if (mode == nullptr)
        return std::nullopt;
    run.noMode = false;
    // The whole number decides: a value that only ends in the bits of a
    // served mode is not that mode.
    const long long value = parser::getKeyValueLong(mode);
    if (value == 0 && has(query, parser::TOKEN_MODE_E)) {
        run.mode = kModeE;
        run.modeE = true;
    } else if (value == 0 && has(query, parser::TOKEN_MODE_F)) {
        run.mode = kModeF;
        run.modeF = true;
    } else if (value == 5 || value == 7) {
        run.mode = static_cast<std::uint8_t>(value);
    } else {
        return handleOuput(-1, "Unsupported mode.");
    }
    if (run.mode == 5 && has(query, parser::TOKEN_CHUNK_SIZE))
        return handleOuput(-1, "Chunksize is not supported for this Mode.");
    return std::nullopt;
}

std::optional<int> ITDrEnFwCp::measureFile(const OptionQuery& query, Run& run)
{
    if (!run.modeF) {
        const int rc = readFileSize(run.path, fileSize);
        if (rc == kFileTooLarge)
            return handleOuput(-1, imagelimits::kDeviceFirmwareTooLarge);
        if (rc != 0)
            return handleOuput(-1, "File open failed.");
        if (fileSize == 0)
            return handleOuput(-1, "Empty File provided.");
    }
    forceActivate = has(query, parser::TOKEN_FORCEACTIVATE);
    if (forceActivate && run.mode == 5)
        return handleOuput(-1, "Unsupported mode with forceactivate.");
    run.activateNow = has(query, parser::TOKEN_ACTIVATENOW);
    return std::nullopt;
}

void ITDrEnFwCp::failRow(Run& run, const std::string& name, const std::string& message, int code)
{
    run.status = 255;
    crtDtldStatusForPd(name, message, code);
}

const char* ITDrEnFwCp::prepareFailure(int code)
{
    if (code == kFileNotPresent)
        return "File not present";
    if (code == kFileEmpty)
        return "Empty File provided";
    return "Prepare for download failed.";
}

int ITDrEnFwCp::downloadDrives(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, Run& run)
{
    debugPrint(3, "ITDrEnFwCp::process processing Drive FW download");
    ArrayList<unsigned short> ids(4);
    const int selected = slExtractDriveList(controller, command, &ids);
    // Nothing selected is no download: a list that could not be read ends
    // with its code (the selection printed the document), anything else
    // is no drive found.
    if (ids.getCount() == 0)
        return listUnread(selected) ? selected : handleOuput(-1, "No drive found!");
    if (!detailedStatus->Empty())
        run.status = 255;
    consoleMessage("Starting microcode update.please wait...\n");
    for (std::uint16_t i = 0; i < ids.getCount(); ++i)
        downloadDrive(hba, ids.get(i), run);
    debugPrint(3, "Exiting ITDrEnFwCp::process");
    return handleOuput(run.status, std::string());
}

void ITDrEnFwCp::downloadDrive(const hba::HbaIdentity& hba, std::uint16_t deviceId, Run& run)
{
    auto pd = std::make_unique<KrPdInfo>();
    std::memset(pd.get(), 0, sizeof *pd);
    if (ITUtils::getPdInfo(static_cast<int>(controllerIdType), hba.ctrlId, deviceId, pd.get(), 1) != 0)
        return failRow(run, "", "Failed to get PD Info", -1);
    const auto type = static_cast<std::uint8_t>(pd->interfaceByte >> 4);
    lun = 0;
    if (type == kSas)
        ITUtils::GetPDLunInfo(static_cast<int>(controllerIdType), hba.ctrlId, kSas, deviceId, &lun);
    const std::string name = hba::hbaDriveName(hba.ctrlNumber, pd->enclDeviceId, pd->slotNumber);
    if (type != kSas && type != kSata && type != kNvme)
        return failRow(run, name, "Device type should be either SAS or SATA or NVMe", -1);
    // The ATA form counts 16-bit blocks: a larger image would be cut.
    if (type == kSata && !run.modeE && !run.modeF &&
        microcode::roundUpToBlocks(fileSize) / microcode::kBlock > microcode::kMostAtaBlocks)
        return failRow(run, name, kSataTooLarge, -1);
    int code = PrepareForPDFirmwareDownload(controllerIdType, hba.ctrlId, deviceId, run.mode, &run.record, run.path);
    if (code != 0)
        return failRow(run, name, prepareFailure(code), code);
    const char* failure = nullptr;
    if (run.mode == 5 || run.mode == 7) {
        if ((code = transferDrive(hba, deviceId, type, run, failure)) != 0)
            return failRow(run, name, failure, code);
    } else if (type == kSata) {
        const char* what = run.modeE ? "ModeE" : "ModeF";
        debugPrint(1, "%s PD FW Flash is not supported on SATA Drives. type=%d", what, type);
        return failRow(run, name, std::string(what) + " PD FW Flash is not supported on SATA Drives.", -1);
    } else {
        if (run.modeE && (code = ModeEPdFwdownLoad(deviceId, hba.ctrlId, type, run.path, run.record)) != 0)
            return failRow(run, name, "Mode E download failed.", code);
        if ((run.modeF || run.activateNow) && (code = ModeFPdFwdownLoad(deviceId, hba.ctrlId, type)) != 0)
            return failRow(run, name, "Mode F activate failed.", code);
    }
    crtDtldStatusForPd(name, "-", 0);
}

int ITDrEnFwCp::transferDrive(const hba::HbaIdentity& hba, std::uint16_t deviceId, std::uint8_t type, Run& run,
                              const char*& failure)
{
    int code = 0;
    if (run.mode == 7)
        code = DoPDFirmwareDownload(deviceId, hba.ctrlId, type, 7, run.path, run.record);
    // Without a mode option a drive that refuses mode 7 gets the whole file.
    if ((run.mode == 7 && code != 0 && run.noMode) || run.mode == 5) {
        code = PrepareForPDFirmwareDownload(controllerIdType, hba.ctrlId, deviceId, 5, &run.record, run.path);
        if (code != 0) {
            failure = "Prepare for download failed.";
            return code;
        }
        code = DoPDFirmwareDownload(deviceId, hba.ctrlId, type, 5, run.path, run.record);
    }
    failure = "PD firmware download failed.";
    return code;
}

int ITDrEnFwCp::downloadExpanders(const hba::HbaIdentity& hba, const OptionQuery& query, Run& run)
{
    lun = 0;
    if (const parser::KeyValue* id = query.getKeyValue(parser::TOKEN_BUFFERID, 0))
        bufferId = static_cast<std::uint8_t>(parser::getKeyValueInt(id));
    EnclRecord* list = nullptr;
    std::uint32_t count = 0;
    const int listCode = ITUtils::GetCLIEnclListFunc(static_cast<int>(controllerIdType), hba.ctrlId, &list, &count, 0);
    const std::unique_ptr<EnclRecord[]> owned(list);
    if (listCode != 0)
        return handleOuput(listCode, "Failed to get expander information");
    const int named = query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE);
    for (int n = 0; n < named; ++n) {
        const int written = parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_ENCLOSURE, n));
        const auto enclDeviceId = static_cast<std::uint16_t>(written);
        char name[32];
        std::snprintf(name, sizeof name, "/c%d/e%d", hba.ctrlNumber, written);
        bool listed = false;
        for (std::uint32_t i = 0; i < count && owned && !listed; ++i)
            listed = owned[i].deviceId == enclDeviceId;
        if (!listed) {
            failRow(run, name, "Invalid expander Device ID.", -1);
            continue;
        }
        const char* failure = nullptr;
        const int code = downloadExpander(hba, enclDeviceId, run, failure);
        if (code != 0)
            failRow(run, name, failure, code);
        else
            crtDtldStatusForPd(name, kExpanderUpdating, 0);
    }
    if (run.status == 0)
        handleOuput(0, kExpanderUpdating);
    debugPrint(3, "Exiting ITDrEnFwCp::process");
    return handleOuput(run.status, std::string());
}

int ITDrEnFwCp::downloadExpander(const hba::HbaIdentity& hba, std::uint16_t enclDeviceId, Run& run,
                                 const char*& failure)
{
    int code = 0;
    if (!run.modeF &&
        (code = PrepareForPDFirmwareDownload(controllerIdType, hba.ctrlId, enclDeviceId, run.mode, &run.record,
                                             run.path)) != 0) {
        failure = prepareFailure(code);
        return code;
    }
    if (run.mode == 5 || run.mode == 7) {
        failure = "Expander firmware download failed.";
        if ((code = DoPDFirmwareDownload(enclDeviceId, hba.ctrlId, kSas, run.mode, run.path, run.record)) != 0)
            return code;
    } else if (run.modeE) {
        failure = "Mode E download failed.";
        if ((code = ModeEPdFwdownLoad(enclDeviceId, hba.ctrlId, kSas, run.path, run.record)) != 0)
            return code;
    }
    if (run.modeF || forceActivate) {
        failure = "Mode F activate failed.";
        return ModeFPdFwdownLoad(enclDeviceId, hba.ctrlId, kSas);
    }
    return 0;
}

} // namespace quovarn
