#pragma once
// /cN compare firmware|bios|ssid|fwprodid ver=<value> on an HBA: what the
// adapter runs compared with the value given. A comparison answers 0
// whether it matched or not (the document's status tells which).

#include "driver/ITCpFrame.h"

#include <cstdint>

namespace quovarn {

class ITtestCp : public MWCliRootCp {
public:
    // Kinds 15 and 16.
    static CommandProcessor* create(std::uint16_t kind);
    // 152 (compare) and 81; the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    ITtestCp() = default;
    ~ITtestCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

    // At most 16 characters of hexadecimal digits, the letter x skipped
    // wherever it stands; any other character ends the number.
    static std::uint64_t parseHex(const char* text);

private:
    int compareComponent(const hadrix::KR_CTRL_INFO& info, const char* name, const std::string& value);
    int compareSubsystem(const hadrix::KR_CTRL_INFO& info, const std::string& value);
    int compareProductId(const hba::HbaIdentity& hba, const std::string& value);
};

} // namespace quovarn
