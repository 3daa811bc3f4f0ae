#pragma once
// get otc: the system-wide collection of every IT HBA's reports into a
// folder tree. This holds the PHY report step ("phy_info.txt"); the other
// steps, the creator and process come with the collection command.

#include "driver/MWCliRootCp.h"
#include "hba/ITCpFrame.h"

#include <cstdint>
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

    // The folder of the HBA being collected (at most 511 characters kept).
    void setHbaFolder(const std::string& folder);
    const char* hbaFolder() const { return hbaFolder_; }

protected:
    int result_ = 0;
    char hbaFolder_[512];
};

} // namespace quovarn
