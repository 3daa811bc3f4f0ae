#pragma once
// /cN[/eE]/sS show [all] on an HBA (CPID 15): the drive table with its
// legend, or the detailed display of every selected drive.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITShwDrvCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 15; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITShwDrvCp();
    ~ITShwDrvCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
