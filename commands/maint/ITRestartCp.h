#pragma once
// /cN restart on an HBA: the adapter reset by the library (1/26) without a
// reboot of the system.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITRestartCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 50; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITRestartCp() = default;
    ~ITRestartCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // The reset request; its result, a failure reported in the document at
    // once with the library's code.
    int ResetController(CpController* controller, std::uint32_t ctrlId);
};

} // namespace quovarn
