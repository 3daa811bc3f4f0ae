#pragma once
// /cN[/eE]/sS delete hotsparedrive (CPID 17) on an HBA with integrated RAID:
// every selected hot spare goes back to the unconfigured drives.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITDeleteHSPCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 17; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITDeleteHSPCp() = default;
    ~ITDeleteHSPCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
