#pragma once
// /cN/vN set bootdrive=on|off (CPID 35) on an HBA with integrated RAID:
// one virtual drive becomes the requested boot device of the HBA's BIOS
// (or stops being it) in BIOS configuration page 2, as its WWID. The JBOD
// forms (/cN/jbodN set ...) are refused.

#include "driver/ITCpFrame.h"

#include <cstdint>

struct HX_LD_INFO;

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

private:
    // The boot selection of one volume: BIOS page 2 read, its requested
    // entry made this volume (on) or cleared when it names this volume
    // (off), and written to NVRAM. 0, the library's result, or -1 when
    // nothing could be written.
    int selectBootVolume(const hba::HbaIdentity& hba, const HX_LD_INFO& info, bool off);
};

} // namespace quovarn
