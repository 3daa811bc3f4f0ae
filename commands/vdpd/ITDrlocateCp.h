#pragma once
// /cN[/eE]/sS start locate (CPID 19; its listing of 20 is served by ITStopDrCp, registered first) on an HBA: the
// locate indication of every selected disk.

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITDrlocateCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 19 and 20; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITDrlocateCp() = default;
    ~ITDrlocateCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    // Names the operation and sends the locate request; the library's
    // result (the slot is not used).
    int pdlocate(int kind, std::uint32_t ctrlId, std::uint16_t deviceId, std::uint8_t slot);
};

} // namespace quovarn
