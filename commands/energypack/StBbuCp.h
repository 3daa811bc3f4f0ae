#pragma once
// The energy-pack settings processor (CPID 30) of Corvane controllers:
// /cN/bbu set learnDelayInterval, bbuMode, autolearnmode, learnStartTime,
// powermode=sleep and writeaccess=sealed, and /cN/bbu (or /cN/hc) start learn.

#include "commands/energypack/BbuRecords.h"
#include "driver/MWCliRootCp.h"
#include "runtime/json/Elements.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn {

class CpController;

namespace parser {
class OptionQuery;
class KeyValue;
} // namespace parser

class StBbuCp : public MWCliRootCp {
public:
    // Serves controller kind 7 only.
    static CommandProcessor* create(std::uint16_t kind);
    // The CPIDs the processor is registered under (30); the caller owns the list.
    static ArrayList<unsigned short>* getTokenList();

    StBbuCp() = default;
    ~StBbuCp() override = default;

    int process(CpController* controller, CmdObject* command) override;

private:
    struct Run;
    // Ends the command early: the text as description, no rows.
    int end(int code, const std::string& text);
    int readPack(Run& run, const parser::OptionQuery& query);
    void applySettings(Run& run, const parser::OptionQuery& query);
    // One setting; false when the command ended early.
    bool applySetting(Run& run, const parser::OptionQuery& query, std::uint32_t& position);
    bool learnStartTime(Run& run, const parser::OptionQuery& query, std::uint32_t& position);
    int getCtrlTime(CpController* controller, std::uint32_t& seconds);
    // Sends a setting's command and files its row.
    void sendSetting(Run& run, std::uint32_t opcode, const std::string& name, const std::string& failure,
                     const std::string& success);
    int writeProperties(Run& run);

    std::string message;
    bool isHC = false;
    bool ended = false;
    int endCode = 0; // what process returns after an early end
};

} // namespace quovarn
