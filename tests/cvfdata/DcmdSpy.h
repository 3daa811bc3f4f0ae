#pragma once
// Records the data bytes of every DCMD of one opcode that reaches the
// simulated firmware, then lets the firmware's own handler answer it; the
// handler is put back when the spy goes.

#include <cstdint>
#include <vector>

#include "simulator/Simulator.h"

namespace quovarn::testing {

class DcmdSpy {
public:
    explicit DcmdSpy(uint32_t opcode) : opcode_(opcode)
    {
        auto& reg = sim::Simulator::instance().registry();
        if (const sim::DcmdHandler* h = reg.find(opcode))
            original_ = *h;
        reg.add(opcode, [this](sim::DcmdContext& ctx) {
            sent.push_back(ctx.input());
            mailboxes.emplace_back(ctx.mbox(), ctx.mbox() + 12);
            if (original_)
                original_(ctx);
        });
    }
    ~DcmdSpy()
    {
        auto& reg = sim::Simulator::instance().registry();
        if (original_)
            reg.add(opcode_, original_);
        else
            reg.add(opcode_, [](sim::DcmdContext& ctx) { ctx.fail(sim::kStatusInvalidCommand); });
    }
    DcmdSpy(const DcmdSpy&) = delete;
    DcmdSpy& operator=(const DcmdSpy&) = delete;

    std::vector<std::vector<uint8_t>> sent;
    std::vector<std::vector<uint8_t>> mailboxes;

private:
    uint32_t opcode_;
    sim::DcmdHandler original_;
};

} // namespace quovarn::testing
