#pragma once
// /cN/vN set ... (CPID 35) on an HBA with integrated RAID: only
// bootdrive=on|off is known, for one virtual drive; how a volume becomes
// the boot device is not served yet, so it is refused without a request.

#include "hba/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITSetVdCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 35; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITSetVdCp() = default;
    ~ITSetVdCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
};

} // namespace quovarn
