// Error handling, ECC, spare, foreign-import and enclosure policies, data
// protection, SES monitoring, maintenance mode and the alarm.

#include "commands/ctrlset/PropTemplates.h"

#include "parser/TokenIds.h"

#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

// The setter is bound at compile time through the template argument, so a new switch needs only a
// row. Watch the two numbers before the setter: the NCQ row has 0, 1 where the other rows have 1,
// 0, so a row copied from it reverses the values sent.
const SwitchRow kSwitches[] = {
    {TOKEN_ABORTCCONERROR, "AbortCCOnError", kNoCapability, 0, nullptr, 1, 0, &callSetter<&Adapter::setAbortCCOnError>,
     "setAbortCCOnError failed", kFixed},
    {TOKEN_MNCQ, "NCQ", kNoCapability, 0, nullptr, 0, 1, &callSetter<&Adapter::setNCQState>, "setNCQState failed",
     kFixed},
    {TOKEN_MAINTAINPDFAILHISTORY, "maintainPdFailHistory", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setMaintPDFailHistState>, "setMaintPDFailHistState failed", kFixed},
    {TOKEN_FOREIGNAUTOIMPORT, "ForeignAutoImport", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setAutoEnhancedImportState>, "setAutoEnhancedImportState failed", kFixed},
    {TOKEN_EXPOSE, "ExposeEnclDevice", kNoCapability, 0, nullptr, 1, 0, &callSetter<&Adapter::setExposeEnclDevicesState>,
     "setExposeEnclDevicesState failed", kFixed},
    {TOKEN_SMARTERROR, "failPdOnSmartError", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setfailPdOnSmartError>, "failPdOnSmartError failed", kFixed},
};

// The limit appears twice in each row, as a number and inside the refusal text. Change both
// together, or the message will name a range that is not the one enforced.
const NumberRow kNumbers[] = {
    {TOKEN_ECCBUCKETSIZE, "EccBucketSize", kNoCapability, 0, nullptr, 255,
     "Valid range for ECC Bucket size is from 0 to 255", &callSetter<&Adapter::setEccBucketSize>,
     "Failed to set EccBucketSize", Shown::Text},
    {TOKEN_ECCBUCKETLEAKRATE, "EccBucketLeakRate", kNoCapability, 0, nullptr, 65535,
     "Valid range for ECC Bucket Leak is from 0 to 65535", &callSetter<&Adapter::setEccBucketLeakRate>,
     "setEccBucketLeakRate failed", Shown::ValueMinutes},
};

// The format must hold exactly one %s and no other conversion, because a single argument is
// supplied. Results longer than 199 characters are cut.
std::string withWord(const char* format, const char* word)
{
    char text[200];
    std::snprintf(text, sizeof text, format, word);
    return text;
}

void restoreHotSpare(StCtPrCp& cp, PropRun& run)
{
    // The same word goes into the label and the failure text so that the two agree: "Spare" gives
    // "restoreSpareOnInsertion" and "setRestoreSpareOnInsertState failed".
    const char* spare = vocabularyWord("Hot Spare", "Spare");
    run.label = withWord("restore%sOnInsertion", spare);
    const int status = run.adapter->setRestoreHotSpareOnInsertState(run.on() ? 1 : 0);
    cp.report(run, status, withWord("setRestore%sOnInsertState failed", spare), run.upper);
}

void dataProtection(StCtPrCp& cp, PropRun& run)
{
    run.label = "Enable PI";
    // Starting from false means that a query which does not fill in the answer leads to the
    // refusal, not to a write. Maintenance mode below relies on the same default.
    bool supported = false;
    run.adapter->isPISupported(&supported);
    if (!supported) {
        cp.refuse(run, withWord("Controller does not support %s", vocabularyWord("Data Protection", "Data Integrity")));
        return;
    }
    const std::uint8_t value = run.on() ? 1 : 0;
    cp.report(run, run.adapter->setPreventEnablePI(&value), "setPreventEnablePI failed", run.upper);
}

void sesMonitoring(StCtPrCp& cp, PropRun& run)
{
    run.label = "SesMonitoring";
    // Only an answer of exactly 1 counts as support; any other value is refused.
    if (run.adapter->isSupportDisableSESMonitoring() != 1) {
        cp.refuse(run, "Controller does not support sesMonitoring");
        return;
    }
    // The value is inverted because the property disables monitoring: ON sends 0 and OFF sends 1.
    cp.report(run, run.adapter->setDisableSESMonitoring(run.on() ? 0 : 1), "set SesMonitoring failed", run.upper);
}

void maintenanceMode(StCtPrCp& cp, PropRun& run)
{
    run.label = "Maintenance Mode";
    bool supported = false;
    run.adapter->isMaintenanceModeSupported(&supported);
    if (!supported) {
        cp.refuse(run, "Controller don't support Maintenance mode");
        return;
    }
    // Only NORMAL leaves maintenance mode. Any other word that reaches this point sends 1.
    const int status = run.adapter->setMaintenanceMode(run.upper == "NORMAL" ? 0 : 1);
    cp.report(run, status, "setMaintenanceMode failed", run.upper);
}

void alarm(StCtPrCp& cp, PropRun& run)
{
    run.label = "Alarm";
    // OFF is 0, ON is 1 and SILENCE is 2. Every remaining word falls through to 3, so a new alarm
    // word needs its own test ahead of that default.
    const std::uint8_t state = run.upper == "ON" ? 1 : run.upper == "OFF" ? 0 : run.upper == "SILENCE" ? 2 : 3;
    const int status = run.adapter->setalarmState(state);
    if (status != 0)
        run.handled = true;
    cp.report(run, status, cp.fwText(status, "setalarmState failed"), run.upper);
}

void backplane(StCtPrCp& cp, PropRun& run)
{
    run.label = "BackPlaneState";
    static const char* const kShown[] = {"auto detect logic of backplanes like SGPIO & i2c SEP",
                                         "disable auto detect SGPIO", "disable i2c SEP auto detect",
                                         "disable both auto detect"};
    const long long value = getKeyValueLong(run.first(TOKEN_AUTOBACKPLANE));
    // This check must stay ahead of the cast and the lookup, since the value also indexes the four
    // texts above. For example, 2 is sent as mode 2 and shown as "disable i2c SEP auto detect",
    // while 4 or -1 is refused before either use.
    if (!inRange(value, 0, 3)) {
        cp.refuse(run, "Accetped value are 0,1,2 and 3");
        return;
    }
    const auto mode = static_cast<std::uint8_t>(value);
    cp.report(run, run.adapter->setautoDetectBackPlaneState(&mode), "setautoDetectBackPlaneState failed",
              kShown[mode]);
}

// These options need more than a table row can express: a support check, a label or text built
// from the vocabulary, or a word with its own mapping.
const CaseRow kCases[] = {
    {TOKEN_RESTOREHOTSPAREONINSERTION, &restoreHotSpare},
    {TOKEN_PI, &dataProtection},
    {TOKEN_SESMONITORING, &sesMonitoring},
    {TOKEN_MAINTENANCE, &maintenanceMode},
    {TOKEN_CTRL_ALARM, &alarm},
    {TOKEN_AUTOBACKPLANE, &backplane},
};

} // namespace

void addPolicyCases(PropCaseTable& table)
{
    table.add(kSwitches);
    table.add(kNumbers);
    table.add(kCases);
}

} // namespace quovarn::ctrlset
