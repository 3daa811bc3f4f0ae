// The personality case: switches the controller between RAID, HBA and
// JBOD/eHBA presentation with its own firmware command and ends the run.

#include "commands/ctrlset/PropTemplates.h"

#include "parser/TokenIds.h"

#include <cstdint>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr std::uint32_t kOemEhba = 2;
constexpr std::uint8_t kChangeAllowed = 1;
constexpr std::uint16_t kNoCode = 0;
constexpr int kStatusReboot = 116;
constexpr int kStatusNotNow = 118;

// The code of a word, kNoCode when the word is not offered to this controller.
std::uint16_t personalityCode(const std::string& word, std::uint32_t oem)
{
    if (word == "RAID")
        return 1;
    if (word == "HBA")
        return 2;
    // One pass-through word per vocabulary: JBOD or eHBA, both code 8.
    if (word == "JBOD")
        return oem != kOemEhba ? 8 : kNoCode;
    if (word == "EHBA")
        return oem == kOemEhba ? 8 : kNoCode;
    return kNoCode;
}

void reportPersonality(StCtPrCp& cp, PropRun& run, int status)
{
    const std::string& word = run.upper;
    if (status == 0) {
        run.code = 0;
        cp.addRow(run, 0, word);
    } else if (status == kStatusReboot) {
        run.code = 0;
        run.failed = false;
        cp.addRow(run, 0, word + " (Reboot the system for the change to take effect.)");
    } else if (status == kStatusNotNow) {
        run.code = status;
        cp.addRow(run, status, word + " (The requested operation is not possible at this time.)");
    } else {
        run.code = status;
        cp.addRow(run, status, cp.fwText(status));
    }
}

void personality(StCtPrCp& cp, PropRun& run)
{
    run.label = "Set Personality";
    const std::uint16_t code = personalityCode(run.upper, run.oem);
    if (code == kNoCode) {
        cp.endRun(run, -1, "Invalid input");
        return;
    }
    run.handled = true;
    std::uint8_t allowed = 0;
    run.adapter->getsupportPersonalityChange(&allowed);
    if (allowed != kChangeAllowed) {
        cp.refuse(run, "Controller does not support setting personality");
        return;
    }
    reportPersonality(cp, run, run.adapter->setPersonality(code));
    // The new personality governs everything after it: the run ends here.
    cp.endRunWithLists(run, run.code);
}

} // namespace

void addPersonalityCases(PropCaseTable& table) { table.add(TOKEN_PERSONALITY, &personality); }

} // namespace quovarn::ctrlset
