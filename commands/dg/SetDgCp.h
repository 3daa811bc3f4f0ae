#pragma once
// The drive-group property processor of Corvane controllers (CPID 36):
// security=on, hidden=on|off and transport=on|off [EDHSP=..] [SDHSP=..],
// each applied to the first virtual drive of every named drive group.

#include "driver/MWCliRootCp.h"

#include <cstdint>
#include <string>

namespace quovarn {

class Array;

class SetDgCp : public MWCliRootCp {
public:
    static CommandProcessor* create(std::uint16_t kind);
    static ArrayList<unsigned short>* getTokenList();

    SetDgCp() = default;
    ~SetDgCp() override = default;

    int process(CpController* controller, CmdObject* command) override;
    int reportResult(int code, std::string description);

private:
    struct Row {
        std::string property, value, description;
        int result = 0;
        bool showOnSuccess = false;
    };
    // The row of one eligible drive group; false when it has no volume to act on.
    bool applyProperty(const parser::OptionQuery& query, DiskGroup* group, long number, Row* row);
    static std::uint8_t transportOptions(const parser::OptionQuery& query, bool* exclusiveOnly);
    static bool hasExclusiveSpare(Array* array, long number);
};

} // namespace quovarn
