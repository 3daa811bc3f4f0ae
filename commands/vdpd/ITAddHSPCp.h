#pragma once
// /cN[/eE]/sS add hotsparedrive (CPID 16) on an HBA with integrated RAID: every
// selected drive becomes a global hot spare.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITAddHSPCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 16; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITAddHSPCp() = default;
    ~ITAddHSPCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
