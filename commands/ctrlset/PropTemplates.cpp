#include "commands/ctrlset/PropTemplates.h"

#include "commands/ctrlshow/SwCtPrCp.h"

#include <cstdio>

namespace quovarn::ctrlset {

const char* vocabularyWord(const char* standard, const char* alternative)
{
    return alternativeVocabulary() ? alternative : standard;
}

void runSwitch(StCtPrCp& cp, PropRun& run, const SwitchRow& row)
{
    run.label = row.label;
    if (row.capByte != kNoCapability && !run.infoBit(static_cast<unsigned>(row.capByte), row.capBit)) {
        cp.refuse(run, row.refusal);
        return;
    }
    const int status = row.set(*run.adapter, run.on() ? row.onValue : row.offValue);
    const std::string failText = row.failKind == FailText::Firmware ? cp.fwText(status, row.failText) : row.failText;
    cp.report(run, status, failText, run.upper);
}

namespace {

std::string shownNumber(const PropRun& run, Shown shown)
{
    char text[128];
    const int value = static_cast<int>(run.wide);
    switch (shown) {
    case Shown::Text:
        return run.upper;
    case Shown::TextPercent:
        std::snprintf(text, sizeof text, "%s%%", run.upper.c_str());
        break;
    case Shown::ValuePercent:
        std::snprintf(text, sizeof text, "%d%%", value);
        break;
    case Shown::TextSeconds:
        std::snprintf(text, sizeof text, "%s second(s)", run.upper.c_str());
        break;
    case Shown::ValueSeconds:
        std::snprintf(text, sizeof text, "%d second(s)", value);
        break;
    case Shown::ValueMinutes:
        std::snprintf(text, sizeof text, "%d minutes", value);
        break;
    }
    return text;
}

} // namespace

void runNumber(StCtPrCp& cp, PropRun& run, const NumberRow& row)
{
    run.label = row.label;
    if (row.capByte != kNoCapability && !run.infoBit(static_cast<unsigned>(row.capByte), row.capBit)) {
        cp.refuse(run, row.refusal != nullptr ? row.refusal : "Operation not supported");
        return;
    }
    // The whole number is checked: a value is never cut to fit its field.
    if (!inRange(run.wide, 0, row.bound)) {
        cp.refuse(run, row.rangeText);
        return;
    }
    const int status = row.set(*run.adapter, static_cast<std::uint32_t>(run.wide));
    cp.report(run, status, row.failText, shownNumber(run, row.shown));
}

} // namespace quovarn::ctrlset
