#pragma once
// /cN/vN stop cc (CPID 38) on an HBA with integrated RAID: the running
// consistency check of every selected virtual drive ends; other operations
// are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITStopVdOpCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 38; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStopVdOpCp() = default;
    ~ITStopVdOpCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
