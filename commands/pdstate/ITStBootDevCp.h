#pragma once
// /cN[/eE]/sS set bootdrive=on|off and set online|offline on an HBA
// (CPID 33): the BIOS's requested boot device in BIOS configuration page 2,
// and the drive-state requests.

#include "commands/pdstate/ITBiosPage2.h"
#include "driver/ITCpFrame.h"

#include <cstdint>

struct KrPdInfo;

namespace quovarn {

namespace hba {
// (value >> (firstBit - 1)) masked to count bits; bits counted from 1.
constexpr std::uint32_t bitField(std::uint32_t value, unsigned firstBit, unsigned count)
{
    return (value >> (firstBit - 1)) & ((1u << count) - 1u);
}
} // namespace hba

class ITStBootDevCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 33; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITStBootDevCp() = default;
    ~ITStBootDevCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    int setBootDrive(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, bool off);
    int setDriveState(CpController* controller, CmdObject* command, const hba::HbaIdentity& hba, bool online);
};

} // namespace quovarn
