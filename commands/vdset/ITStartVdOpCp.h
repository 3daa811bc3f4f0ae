#pragma once
// /cN/vN start cc (CPID 37) on an HBA with integrated RAID: a consistency
// check on every selected virtual drive; other operations are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITStartVdOpCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 37; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStartVdOpCp() = default;
    ~ITStartVdOpCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
