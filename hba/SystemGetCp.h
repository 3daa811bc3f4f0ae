#pragma once
// get otc: the system-wide collection of every IT HBA's reports into a
// folder tree. This holds the PHY and lane report steps ("phy_info.txt",
// "lane_info.txt"); the other steps, the creator and process come with the
// collection command.

#include "driver/MWCliRootCp.h"
#include "hba/ITCpFrame.h"
#include "hba/ITUtilsConnectorRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quovarn {

class SystemGetCp : public MWCliRootCp {
public:
    SystemGetCp();
    ~SystemGetCp() override = default;

    // The PHY table of one HBA into "<HBA folder>/phy_info.txt"; 0, or -1
    // when SAS IO unit page 0 or manufacturing page 5 cannot be read.
    int processPhyInfo(CpController* controller);
    // The link rate table of the PHY show.
    static std::string GetSASPhyLinkSpeed(std::uint8_t code);

    // The lane table of one HBA into "<HBA folder>/lane_info.txt" (none for
    // an HBA without PCIe devices); 0, the controller information's or PCIe
    // IO unit page 0's code, or -1 when the lane record cannot be read.
    int processLaneInfo(CpController* controller);
    // The lane processor's speed text and lane record read.
    static std::string mapSpeed(std::uint8_t mask);
    static int getAllLaneConnectionInfo(CpController* controller, std::unique_ptr<KR_PCIE_LANE_CONNECTIONS>& record);

    // The folder of the HBA being collected (at most 511 characters kept).
    void setHbaFolder(const std::string& folder);
    const char* hbaFolder() const { return hbaFolder_; }

protected:
    int result_ = 0;
    char hbaFolder_[512];
};

} // namespace quovarn
