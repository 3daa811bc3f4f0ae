// The BIOS settings and the BIOS error-handling modes: each changes the
// adapter's copy of the BIOS data and writes it at once.

#include "commands/ctrlset/PropTemplates.h"

#include "parser/TokenIds.h"

#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

constexpr unsigned kMaxLdsByte = 1343;

// Calls the setter and, when it succeeded, writes the BIOS data; the first
// failure is the row's status.
void setAndWriteBios(StCtPrCp& cp, PropRun& run, int status, const char* failText, const std::string& shown)
{
    if (status == 0)
        status = run.adapter->endBIOSDataUpdate();
    cp.report(run, status, failText, shown);
}

void biosMode(StCtPrCp& cp, PropRun& run)
{
    run.label = "BIOS Mode";
    run.handled = true;
    // The option carries the token id of the mode keyword.
    static const struct {
        int token;
        std::uint8_t mode;
        const char* word;
    } kModes[] = {{TOKEN_STOPONERROR, 0, "SOE"},
                  {TOKEN_BYPASSERROR, 1, "PE"},
                  {TOKEN_HEADLESSCONTINUEONERROR, 2, "IE"},
                  {TOKEN_HEADLESSAFEMODE, 3, "SME"}};
    const long long token = getKeyValueLong(run.first(TOKEN_BIOSMODE));
    std::uint8_t mode = 0;
    std::string word;
    for (const auto& m : kModes)
        if (m.token == token) {
            mode = m.mode;
            word = m.word;
        }
    setAndWriteBios(cp, run, run.adapter->setBIOSBootMode(mode), "Set BIOS Boot Mode failed", word);
}

void biosDeviceExposure(StCtPrCp& cp, PropRun& run)
{
    run.label = "Device Exposure";
    run.handled = true;
    if (!inRange(run.wide, 0, 255)) {
        cp.refuse(run, "Valid range for  Maximum device is from 0 to 255");
        return;
    }
    if (run.wide > run.info[kMaxLdsByte]) {
        char text[100];
        std::snprintf(text, sizeof text, "MaxLDs supported by the Controller is %d", run.info[kMaxLdsByte]);
        cp.refuse(run, text);
        return;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "%d", static_cast<int>(run.wide));
    setAndWriteBios(cp, run, run.adapter->setbiosDeviceExposure(static_cast<std::uint8_t>(run.wide)),
                    "setbios Device exposure failed", shown);
}

// The on/off settings of the BIOS data; the error-handling switches all set
// byte 3, the error mode.
struct BiosSwitch {
    std::uint16_t token;
    const char* label;
    std::uint8_t onValue;
    std::uint8_t offValue;
    int (Adapter::*set)(std::uint8_t);
    const char* failText;
};

const BiosSwitch kBiosSwitches[] = {
    {TOKEN_BIOS, "BIOS", 1, 0, &Adapter::setbiosStatus, "setbiosStatus failed"},
    {TOKEN_ABS, "Auto Select Boot Logical Drive", 0, 1, &Adapter::setbiosABS, "setbiosABS failed"},
    {TOKEN_STOPONERROR, "Stop On Error", 1, 0, &Adapter::setbiosSOEStatus, "setbiosSOEStatus failed"},
    {TOKEN_HEADLESSCONTINUEONERROR, "Head Less Continue On Error", 2, 0, &Adapter::setbiosHCOEStatus,
     "setbiosIEStatus failed"},
    {TOKEN_HEADLESSAFEMODE, "HeadLess Safe Mode", 3, 0, &Adapter::setbiosHSMStatus, "setbiosSMEStatus failed"},
};

void biosSwitch(StCtPrCp& cp, PropRun& run)
{
    for (const BiosSwitch& row : kBiosSwitches) {
        if (row.token != run.subTokenID)
            continue;
        run.label = row.label;
        run.handled = true;
        const std::uint8_t value = run.on() ? row.onValue : row.offValue;
        setAndWriteBios(cp, run, (run.adapter->*row.set)(value), row.failText, run.upper);
    }
}

} // namespace

void addBiosCases(PropCaseTable& table)
{
    table.add(TOKEN_BIOSMODE, &biosMode);
    table.add(TOKEN_DEVICEEXPOSURE, &biosDeviceExposure);
    for (const BiosSwitch& row : kBiosSwitches)
        table.add(row.token, &biosSwitch);
}

} // namespace quovarn::ctrlset
