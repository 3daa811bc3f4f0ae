#pragma once
// The insert processor of Corvane controllers (CPID 34): puts one drive
// into an array row whose drive is missing, so that it replaces it.

#include "commands/vdpd/VdPdCommon.h"

#include <cstdint>

namespace quovarn {

class InsertDrvCp : public DriveSelectionCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    InsertDrvCp();
    ~InsertDrvCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    struct Target {
        std::uint8_t group = 0;
        std::uint16_t array = 0;
        std::uint8_t row = 0;
        std::uint16_t arrayRef = 0;
    };
    // Checks the numbers against the configuration and the row against the
    // firmware; false when the run ends here with *result.
    bool findMissingRow(CmdObject* command, Target* target, int* result);
    int replaceWith(PhysicalDevice* pd, const Target& target);
    static std::string groupWord();
};

} // namespace quovarn
