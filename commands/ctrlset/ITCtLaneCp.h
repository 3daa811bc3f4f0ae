#pragma once
// /cN/lnX show and /cN/lnall show on an HBA of the IT flavour (CPID 111):
// one row per selected PCIe lane from the library's lane record (DCMD
// 0x0C010000), PCIe IO unit page 0 (the handle of the device on each lane)
// and, for a switch or an NVMe end device, its PCIe device page 0. Lane
// settings are not changed on HBAs.

#include "cvfdata/LaneTable.h"
#include "driver/ITCpFrame.h"
#include "hbadata/ITUtilsConnectorRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class ITCtLaneCp : public MWCliRootCp {
public:
    // Kind 15 only; an IR3 HBA is refused inside process.
    static CommandProcessor* create(std::uint16_t kind);
    // 111; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITCtLaneCp() = default;
    ~ITCtLaneCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // 0 when every selected lane was shown, 1 when a selected lane number
    // was out of range, or the code of a failed read (the document is then
    // printed already).
    int handleShowCommand(CpController* controller, CmdObject* command);
    // The lane record (request 6/3, DCMD 0x0C010000, 392 bytes) into
    // record; 0, or -1 with the record released.
    static int getAllLaneConnectionInfo(CpController* controller, std::unique_ptr<KR_PCIE_LANE_CONNECTIONS>& record);
    // "2.5,5,8,16" for mask 0x0F; empty when no speed bit is set.
    static std::string mapSpeed(std::uint8_t mask);
    static std::string getLaneLegend();

    // The texts of the six attached-device columns and "Access": "-" each
    // unless the lane has a switch or an NVMe end device whose PCIe device
    // page 0 was read whole.
    struct AttachedDevice {
        std::string phyId = "-", handle = "-", port = "-", dirad = "-", dtype = "-", abs = "-", access = "-";
    };
    // The lane's attached device: its handle from PCIe IO unit page 0 (the
    // page's bytes only), then its device page; nothing is read for other
    // device types.
    static AttachedDevice readAttachedDevice(int kind, std::uint32_t ctrlId, const lanes::LaneEntry& entry,
                                             std::uint32_t lane, const std::uint8_t* ioUnit0,
                                             std::uint32_t ioUnit0Bytes);
    // The whole row of a lane into row (cleared first). The collection's
    // variant has no "Access", and a disabled lane's row there has no
    // "Wwid".
    static void buildLaneRow(json::Object& row, std::uint32_t lane, const KR_PCIE_LANE_CONNECTION& entry,
                             bool extended, const AttachedDevice& device, bool collection);

    void addLaneRow(std::uint32_t lane, const KR_PCIE_LANE_CONNECTION& entry, const AttachedDevice& device);
    void addLaneStatusRow(int code, std::uint32_t lane, const std::string& message);

private:
    // The rows of the selected lanes and the status rows of those beyond
    // the record; 1 when there is one, else 0.
    int showLanes(CmdObject* command, const KR_PCIE_LANE_CONNECTIONS& record, const std::uint8_t* ioUnit0,
                  std::uint32_t ioUnit0Bytes);

    json::Object statusRow_;
    json::Object laneRow_;
    json::Array statusRows_;
    json::Array laneRows_;
    bool pcieSupported_ = false;
    bool allLanes_ = false;
    bool laneError_ = false;
    bool extendedFormat_ = false;

    hba::HbaIdentity hba_;
};

} // namespace quovarn
