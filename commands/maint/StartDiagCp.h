#pragma once
// /cN start diag [duration=<seconds>]: the controller's self-diagnostic,
// reported per test when the controller gives results, else as one row.

#include "commands/maint/MaintOperCp.h"

#include <cstdint>

namespace quovarn {

class StartDiagCp : public MaintOperCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();
    ~StartDiagCp() override = default;
    int process(CpController* controller, CmdObject* command) override;

    static constexpr std::int32_t kDefaultSeconds = 20;
    // Longer runs can make the driver give up on the controller.
    static constexpr std::uint32_t kMaxSeconds = 180;

private:
    static std::int32_t readDuration(CmdObject* command);
    int runDiagnostic(Adapter* adapter, std::uint8_t ctrl, std::int32_t seconds);
};

} // namespace quovarn
