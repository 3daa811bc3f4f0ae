/*
 * Builds the PHY table and the PCIe lane table of one HBA and writes each as a text file into that
 * HBA's folder. setHbaFolder must have succeeded first, because printHbaDocument names its files
 * from the folder handle it opened. Both process methods read the controller's pages, turn them
 * into rows of a JSON array, place that in the shared response document and hand over to
 * printHbaDocument. That helper steers the program-wide output settings to the file and puts them
 * back afterwards. The speed and lane-record methods forward to the PHY and lane processors, so
 * both commands decode alike.
 */
#include "commands/diag/SystemGetCp.h"

#include "commands/ctrlset/ITCtLaneCp.h"
#include "commands/diag/SystemGetCpFiles.h"
#include "commands/phy/ITCtPhyCp.h"
#include "driver/support/RuntimeBridge.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {

namespace {

// Byte layout of SAS IO unit page 0: a 16-byte head, then 20 bytes per PHY. A page of 96 bytes
// thus holds four entries (16 + 4 * 20), and the PHY loop stops after four even when the count
// says eight.
constexpr std::uint32_t kIo0Entries = 16;
constexpr std::uint32_t kIo0Entry = 20;

} // namespace

SystemGetCp::SystemGetCp() { std::memset(hbaFolder_, 0, sizeof hbaFolder_); }

bool SystemGetCp::setHbaFolder(const std::string& folder)
{
    // A longer path is cut to 511 characters, and the cut text is what gets entered, so the handle
    // and the path shown in failure messages agree.
    std::snprintf(hbaFolder_, sizeof hbaFolder_, "%s", folder.c_str());
    return os::Folder::enter(hbaFolder_, false, hbaDir_);
}

int SystemGetCp::printHbaDocument(const char* name)
{
    outputFolderFd = hbaDir_.fd();
    outputFileName = name;
    // Both flags are shared by the whole program; clearing them first means that a failure seen
    // below belongs to this file.
    DriveFull = false;
    LogFileFailed = false;
    // The file holds the text tables whatever the output mode; J changes
    // only what goes to standard output (the document as JSON).
    if (OutputMode == OUTPUT_JSON) {
        // The file must be written and closed before the document goes out as JSON, or the two
        // forms would share one output.
        printTextToOutputFile(*responseData);
        closeOutputFile();
    }
    printResponseData();
    // Restored before the result is looked at, so the failure path cannot leave later output
    // pointed into the HBA folder.
    outputFolderFd = kOutputFolderCurrent;
    outputFileName = "";
    if (!DriveFull && !LogFileFailed)
        return 0;
    // The step fails; the command's own answer says so.
    DriveFull = false;
    // Cleared again once reported, so this file's failure is not charged to output that follows.
    LogFileFailed = false;
    const std::string line = std::string("    Failed to write ") + hbaFolder_ + "/" + name + "\n";
    consoleMessage(line.c_str());
    return -1;
}

std::string SystemGetCp::GetSASPhyLinkSpeed(std::uint8_t code) { return ITCtPhyCp::GetSASPhyLinkSpeed(code); }

int SystemGetCp::processPhyInfo(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processPhyInfo");
    const hba::HbaIdentity hba = hba::identityOf(controller);

    debugPrint(3, "SystemGetCp::process - Getting SASIOUnitPage0 ...");
    std::uint8_t* io0 = nullptr;
    std::uint32_t io0Bytes = 0;
    const int code = ITUtils::GetSasIoUnitPage0(controller, &io0, &io0Bytes);
    debugPrint(3, "SystemGetCp::process - Getting SASIOUnitPage0 retCode:%d", code);
    // Takes ownership before the check, so the early returns release the page too.
    std::unique_ptr<std::uint8_t[]> io0Owner(io0);
    if (code != 0 || io0 == nullptr) {
        consoleMessage("    Unable to retrieve SASIOUnitPage0 information\n");
        return -1;
    }
    std::uint8_t mfg5[32] = {};
    if (ITUtils::GetManufacturingPage5(hba.kind, hba.ctrlId, mfg5) != 0) {
        consoleMessage("    Unable to retrieve man page information\n");
        return -1;
    }
    const std::uint32_t count = mfg5[4];
    debugPrint(3, "SystemGetCp::process - Total phys:%d", count);

    json::Array table;
    json::Object row;
    // The PHYs both the count and SAS IO unit page 0 hold.
    for (std::uint32_t phy = 0; phy < count && kIo0Entries + kIo0Entry * (phy + 1) <= io0Bytes; ++phy) {
        const std::uint8_t* entry = io0 + kIo0Entries + kIo0Entry * phy;
        std::uint8_t* p0 = nullptr;
        std::uint16_t p0Bytes = 0;
        std::uint8_t* own = nullptr;
        std::uint16_t ownBytes = 0;
        std::uint8_t* att = nullptr;
        std::uint16_t attBytes = 0;
        const bool pRead = ITCtPhyCp::readPhyPage0(hba.kind, hba.ctrlId, phy, &p0, &p0Bytes) == 0;
        std::unique_ptr<std::uint8_t[]> p0Owner(p0);
        // The PHY's own device page is asked for by handle, which is the PHY number plus one: PHY
        // 0 reads handle 1.
        const bool hRead = ITCtPhyCp::readDevicePage0(hba.kind, hba.ctrlId, static_cast<std::uint16_t>(phy + 1),
                                                      &own, &ownBytes) == 0;
        std::unique_ptr<std::uint8_t[]> ownOwner(own);
        // One of the two pages is enough for a row; a PHY that answers neither is left out of the
        // table.
        if (!pRead && !hRead)
            continue;
        bool aRead = false;
        if (pRead)
            aRead = ITCtPhyCp::readDevicePage0(hba.kind, hba.ctrlId, hba::le16(p0 + 12), &att, &attBytes) == 0;
        // The attached device's handle comes from bytes 12 and 13 of PHY page 0, so without that
        // page no attached device is looked up and this stays empty.
        std::unique_ptr<std::uint8_t[]> attOwner(att);
        ITCtPhyCp::PhyPages pages;
        pages.phy0 = p0;
        pages.phy0Bytes = p0Bytes;
        pages.own = own;
        pages.ownBytes = ownBytes;
        pages.attached = aRead ? att : nullptr;
        pages.attachedBytes = aRead ? attBytes : 0;
        // The link rate is the high half of byte 3: 0xB5 passes code 0xB. Bit 3 of byte 2 goes
        // along as a flag.
        ITCtPhyCp::buildPhyInfoRow(row, phy, GetSASPhyLinkSpeed(static_cast<std::uint8_t>(entry[3] >> 4)),
                                   (entry[2] & 0x08) != 0, pages, true, true);
        table.Insert(row);
    }
    (*responseData)["Phy Info"] = table;
    (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getPhyLegend());
    const int printed = printHbaDocument("phy_info.txt");
    debugPrint(3, "Exiting SystemGetCp::processPhyInfo");
    return printed;
}

std::string SystemGetCp::mapSpeed(std::uint8_t mask) { return ITCtLaneCp::mapSpeed(mask); }

int SystemGetCp::getAllLaneConnectionInfo(CpController* controller, std::unique_ptr<KR_PCIE_LANE_CONNECTIONS>& record)
{
    return ITCtLaneCp::getAllLaneConnectionInfo(controller, record);
}

int SystemGetCp::processLaneInfo(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processLaneInfo");
    const hba::HbaIdentity hba = hba::identityOf(controller);

    hadrix::KR_CTRL_INFO info;
    std::memset(&info, 0, sizeof info);
    const int code = ITUtils::getHxCtrlInfo(hba.kind, hba.ctrlId, &info);
    if (code != 0) {
        consoleMessage("Failed to get controller information.");
        return code;
    }
    // No lane table for an HBA without PCIe devices.
    if ((info.adapterOperations2[0] & 0x10) == 0)
        return 0;
    const bool extended = (info.adapterOperations2[3] & 0x02) != 0;

    std::uint8_t* io0 = nullptr;
    std::uint32_t io0Bytes = 0;
    const int pageCode = ITUtils::GetPcieIoUnitPage0(controller, &io0, &io0Bytes);
    std::unique_ptr<std::uint8_t[]> io0Owner(io0);
    if (pageCode != 0 || io0 == nullptr) {
        consoleMessage("Unable to retrieve PcieIoUnitPage0 information");
        // A read that reports success but yields no page still returns -1, so 0 is kept for a
        // table that was written or not needed.
        return pageCode != 0 ? pageCode : -1;
    }
    std::unique_ptr<KR_PCIE_LANE_CONNECTIONS> record;
    if (getAllLaneConnectionInfo(controller, record) != 0) {
        consoleMessage("Failed to get pcie Lane Information");
        return -1;
    }

    json::Array table;
    json::Object row;
    // The count comes from the controller, so it is capped at the lanes the record has room for
    // before it indexes the array.
    const std::uint32_t count = std::min<std::uint32_t>(record->count, lanes::kLaneRoom);
    for (std::uint32_t lane = 0; lane < count; ++lane) {
        const KR_PCIE_LANE_CONNECTION& entry = record->lane[lane];
        lanes::LaneEntry e;
        // Copies the raw bytes into the lane code's own entry type; LaneEntry must therefore keep
        // the record entry's layout and be no larger.
        std::memcpy(&e, &entry, sizeof e);
        ITCtLaneCp::buildLaneRow(row, lane, entry, extended,
                                 ITCtLaneCp::readAttachedDevice(hba.kind, hba.ctrlId, e, lane, io0, io0Bytes), true);
        table.Insert(row);
    }
    // With no lanes neither the table nor its legend is added, yet the document is still printed.
    if (!table.Empty()) {
        (*responseData)["LaneInformation"] = table;
        (*responseData)["Legacy Message"] = json::TrivialType_T<std::string>(ITUtils::getLaneLegend());
    }
    const int printed = printHbaDocument("lane_info.txt");
    debugPrint(3, "Exiting SystemGetCp::processLaneInfo");
    return printed;
}

} // namespace quovarn
