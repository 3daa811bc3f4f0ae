#pragma once
// The counter resets of Corvane controllers: /cN[/eM]/sK reset
// phyerrorcounters (the drives' own PHY counters) and reset errorcounters
// type=1|2 (the firmware's drive and slot counters, also of empty slots).

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>

namespace quovarn {

class EnclSlotId;
class PhysicalDevice;

class ResetDrvPhyErrorCcounters : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ResetDrvPhyErrorCcounters() = default;
    ~ResetDrvPhyErrorCcounters() override = default;
    int process(CpController* controller, CmdObject* command) override;

private:
    void resetEmptySlots(CpController* controller, ArrayList<EnclSlotId*>& slots, int type, std::uint8_t* status);
    int resetSlotCounters(CpController* controller, const EnclSlotId& slot);
    void resetDrive(PhysicalDevice* pd, bool phyCounters, int type, std::uint8_t* status);
};

} // namespace quovarn
