#pragma once
// /cN/vN show [all] (CPID 26) on an HBA with integrated RAID: one table
// row per selected virtual drive under "Virtual Drives" with the legend,
// or the detailed display of each; the progress and property forms of the
// same CPID are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITShowVdInfoCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 26; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITShowVdInfoCp() = default;
    ~ITShowVdInfoCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
