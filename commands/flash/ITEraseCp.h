#pragma once
// /cN erase nvsram|fwbackup|perconfpage|mpb|bootservices|krfw|all
// [excludemfg] on an HBA: one region of the adapter's flash erased by the
// library (1/45, IT flavour).

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITEraseCp : public MWCliRootCp {
public:
    // Kind 15 only: every HBA is dispatched with it, both flavours included.
    static CommandProcessor* create(std::uint16_t kind);
    // 76; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITEraseCp() = default;
    ~ITEraseCp() override = default;

    // 0, or -1 for every failure.
    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
