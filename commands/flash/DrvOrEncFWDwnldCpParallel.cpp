// The parallel drive firmware update (one prepare for a map of drives,
// one transfer) and the status of a parallel update.

#include "commands/flash/DrvOrEncFWDwnldCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "runtime/log/DebugLog.h"

#include <memory>

namespace quovarn {
namespace {

constexpr std::uint32_t kOpParallelStatus = 0x01130300;
constexpr std::uint16_t kMapIds = 8 * 1024;
constexpr std::uint16_t kStatusIds = 256;

bool inMap(const std::uint8_t* map, std::uint16_t id) { return (map[id / 8] >> (id % 8) & 1) != 0; }

} // namespace

int DrvOrEncFWDwnldCp::updateParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run)
{
    if (adapter_ == nullptr || adapter_->isParallelPDFwUpdateSupported() == 0)
        return refuse(-1, "FW does not support Parallel Drive FW Update.");
    std::unique_ptr<PdFwDownloadParams> block(new PdFwDownloadParams{});
    progressLine(kStarting);
    std::uint8_t type = 0;
    if (drives.getCount() > 0)
        drives.get(0)->getDeviceInterface(&type);
    bool mapped = false;
    std::uint16_t target = 0;
    for (std::uint16_t i = 0; i < drives.getCount(); ++i) {
        PhysicalDevice* pd = drives.get(i);
        std::uint8_t own = 0;
        pd->getDeviceInterface(&own);
        if (own != type)
            return refuse(-1, "Mix of SAS and SATA drives in FW download is not allowed");
        std::uint16_t enclosure = 0xFFFF;
        std::uint8_t slot = 0;
        pd->getEnclDeviceId(&enclosure);
        pd->getSlotNumber(&slot);
        const std::string name = pathText(enclosure, slot);
        if (!waitUntilAllowed(pd)) {
            failRow(name, "Operation not allowed.", "", 255, run);
            continue;
        }
        std::uint16_t deviceId = 0;
        const int rc = pd->getDeviceId(&deviceId);
        if (rc != 0) {
            failRow(name, "Failed to get device ID.", "", rc, run);
            continue;
        }
        if (const char* refusal = imageRefusal(type, run.mode, false)) {
            failRow(name, refusal, "", 255, run);
            continue;
        }
        // The map holds device ids below 8192; no drive may take another's bit.
        if (deviceId >= kMapIds) {
            failRow(name, "Invalid device ID", "", 255, run);
            continue;
        }
        // Once a drive has failed the rows are shown, so a drive that goes
        // into the map after that gets its own row.
        if (run.result != 0)
            crtDtldStatusForPd(name, "-", 0);
        block->pdFwDownloadMap[deviceId / 8] |= static_cast<std::uint8_t>(1u << (deviceId % 8));
        mapped = true;
        target = deviceId;
    }
    // Without a drive in the map there is nothing to send.
    if (!mapped)
        return refuse(run.result, "");
    if (run.mode == 5)
        fileLength = static_cast<std::uint32_t>((static_cast<std::uint64_t>(fileLength) + 511) / 512 * 512);
    block->cdbCount = static_cast<std::uint8_t>(run.cdbCount);
    block->imageLength = fileLength;
    return transferParallel(controller, drives, run, *block, target, type);
}

int DrvOrEncFWDwnldCp::transferParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, Run& run,
                                        PdFwDownloadParams& block, std::uint16_t target, std::uint8_t type)
{
    std::string message;
    int rc = prepareParallelFwDownload(controller, &block, run.force, message, run.cdbCount);
    if (rc != 0) {
        run.result = 255;
        return endParallel(controller, drives, rc,
                           message.empty() ? std::string("Prepare for download failed.") : message);
    }
    if ((rc = checkControllerReady(controller)) != 0) {
        run.result = 255;
        return endParallel(controller, drives, rc, "Controller not yet ready for download.");
    }
    progressLine(kFlashing);
    if (run.mode == 7)
        rc = writeBufferDownload(controller, target, run.path.c_str(), type, false, message);
    else if (run.mode == 5)
        rc = writeBufferFullDownload(controller, target, run.path.c_str(), type, message);
    else
        return refuse(-1, "Invalid mode.");
    if (rc != 0) {
        run.result = static_cast<std::uint8_t>(rc);
        return endParallel(controller, drives, rc, shownMessage(rc, message));
    }
    return refuse(run.result, "Drive Firmware Download Initiated");
}

// A failure after the drive loop: the controller's view of the update
// reports the drives (the status display), the failure is the command's.
int DrvOrEncFWDwnldCp::endParallel(CpController* controller, ArrayList<PhysicalDevice*>& drives, int code,
                                   const std::string& description)
{
    DisplayFWDwnloadStatus(controller, &drives);
    return refuse(code, description);
}

int DrvOrEncFWDwnldCp::DisplayFWDwnloadStatus(CpController* controller, ArrayList<PhysicalDevice*>* drives)
{
    debugPrint(3, "Entering DrvOrEncFWDwnldCp::DisplayFWDwnloadStatus");
    *operationNameText = "Firmware Download Status";
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return refuse(-1, "Failed to communicate with the controller.");
    if (adapter->isParallelPDFwUpdateSupported() == 0)
        return refuse(-1, "FW does not support Parallel Drive FW Update.");
    std::unique_ptr<PdFwDownloadStatus> record(new PdFwDownloadStatus{});
    const std::uint8_t mbox[12] = {};
    const int status = sendDcmd(kOpParallelStatus, record.get(), controller, mbox);
    if (status != 0)
        return refuse(status, getfwerrordescription(status));
    delete fwDownloadStatusList;
    fwDownloadStatusList = new std::vector<FwDownloadStatusEntry>();
    for (std::uint16_t id = 0; id < kStatusIds; ++id)
        if (inMap(record->deviceMap, id))
            fwDownloadStatusList->push_back({id, record->deviceStatus[id]});
    if (fwDownloadStatusList->empty())
        return refuse(-1, statusRequested != 0 ? "Parallel Drive FW Update is not in progress" : "");
    json::Array table;
    for (std::uint16_t i = 0; i < drives->getCount(); ++i)
        table.Insert(statusRow(drives->get(i)));
    if (!table.Empty()) {
        (*responseData)["Drive Firmware Download status"] = table;
        (*responseData)[json::Object::kLegacyMessage] = json::String(getLegend());
    }
    return status;
}

json::Object DrvOrEncFWDwnldCp::statusRow(PhysicalDevice* pd)
{
    std::uint16_t deviceId = 0;
    std::uint16_t enclosure = 0xFFFF;
    std::uint8_t slot = 0;
    pd->getDeviceId(&deviceId);
    pd->getSlotNumber(&slot);
    pd->getEnclDeviceId(&enclosure);
    json::Object info;
    pd->PdInfo(info);
    const FwDownloadStatusEntry* entry = nullptr;
    for (const FwDownloadStatusEntry& e : *fwDownloadStatusList)
        if (e.deviceId == deviceId)
            entry = &e;
    json::Object row;
    row["EID:Slot"] = info["EID:Slt"];
    row["DeviceID"] = json::Number(deviceId);
    if (entry == nullptr) {
        row["RetCode"] = json::Number(-1);
        row["Description"] = json::String("Firmware update not in progress");
    } else {
        row["RetCode"] = json::Number(entry->status);
        row["Description"] = json::String(entry->status == 0 ? "Success" : getfwerrordescription(entry->status));
    }
    if (statusRequested != 0)
        crtDtldStatusForPd(pathText(enclosure, slot), "-", 0);
    return row;
}

} // namespace quovarn
