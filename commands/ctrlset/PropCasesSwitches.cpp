// The on/off switches and bounded numbers of the controller properties, the
// reconstruction rate, the spin-up drive count, the LD limit and JBOD mode.

#include "commands/ctrlset/PropTemplates.h"

#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "parser/TokenIds.h"

#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

const SwitchRow kSwitches[] = {
    {TOKEN_ALLOWBOOTWITHPINNEDCACHE, "Boot With Pinned Cache", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setBootWithPinnedCacheState>, "setBootWithPinnedCacheState failed", kFixed},
    {TOKEN_OCR, "Online Controller Reset", kNoCapability, 0, nullptr, 0, 1,
     &callSetter<&Adapter::setOnlineCtrlResetState>, "setOnlineCtrlResetState failed", kFixed},
    {TOKEN_SESMULTIPATHCFG, "SesMultiPathCfg", 2044, 5, "Controller does not support SesMultiPathCfg config", 1, 0,
     &callSetter<&Adapter::setMultiPathConfig>, "setMultiPathConfig failed", kFirmware},
    {TOKEN_ACTIVITYFORLOCATE, "Activity For Locate", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setUseDiskActivityForLocate>, "setUseDiskActivityForLocate failed", kFixed},
    {TOKEN_UNMAP, "Scsi Unmap", 1510, 4, "Controller does not support enable/disable Scsi Unmap", 1, 0,
     &callSetter<&Adapter::setScsiUnmap>, "setScsiUnmap failed", kFirmware},
    {TOKEN_LARGEIOSUPPORT, "Large IO Support", 2027, 6, "Controller does not support enable/disable Large IO Support",
     1, 0, &callSetter<&Adapter::setLargeIOSupport>, "SetLargeIOSupport failed", kFixed},
    {TOKEN_AUTOREBUILD, "AutoRebuild", kNoCapability, 0, nullptr, 0, 1, &callSetter<&Adapter::setautoRbldState>,
     "setautoRbldState failed", kFixed},
    {TOKEN_CACHEBYPASS, "Cache By Pass", kNoCapability, 0, nullptr, 0, 1, &callSetter<&Adapter::setCacheBypassState>,
     "setCacheBypassState failed", kFixed},
    {TOKEN_USEFDEONLYENCRYPT, "Use FDE Only Encrypt", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setUseFDEOnlyEncrypt>, "setUseFDEOnlyEncrypt failed", kFixed},
    {TOKEN_PRCORRECTCONFGUREDAREAS, "PR Correct UnConfigured Areas", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setPrCorrectUncfgdAreas>, "setPrCorrectUncfgdAreas failed", kFixed},
    {TOKEN_LOADBALANCE, "Load Balance", kNoCapability, 0, nullptr, 1, 0, &callSetter<&Adapter::setLoadBalanceState>,
     "setLoadBalanceState failed", kFixed},
    {TOKEN_ENBL_SMARTER, "EmergencySmarter", 1957, 0, "Controller doesn't support Emergency Spare", 1, 0,
     &callSetter<&Adapter::setUseEmergencySparesForSMARTer>, "setUseEmergencySparesForSMARTer failed", kFixed},
    {TOKEN_ENBL_GHSP, "EmergencyGHS", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setUseGlobalSparesForEmergency>, "setUseGlobalSparesForEmergency failed", kFixed},
    {TOKEN_ENBL_UG, "EmergencyUG", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setUseUnconfGoodForEmergency>, "setUseUnconfGoodForEmergency failed", kFixed},
    {TOKEN_SGPIOFORCE, "SGPIOFORCE ", kNoCapability, 0, nullptr, 1, 0, &callSetter<&Adapter::setForceSGPIO>,
     "SGPIOFORCE failed", kFixed},
    {TOKEN_SUPPORTSSDPATROLREAD, "SUPPORTSSDPATROLREAD ", kNoCapability, 0, nullptr, 1, 0,
     &callSetter<&Adapter::setSSDPatrolReadState>, "SUPPORTSSDPATROLREAD failed", kFixed},
    {TOKEN_BATTERYWARNING, "BatteryWarning", kNoCapability, 0, nullptr, 0, 1,
     &callSetter<&Adapter::setBatteryWarningState>, "setBatteryWarningState failed", kFixed},
};

const NumberRow kNumbers[] = {
    {TOKEN_REBUILDRATE, "Rebuildrate", 1504, 0, nullptr, 100, "Valid range for Rebuild rate is from 0 to 100",
     &callSetter<&Adapter::setRebuildRate>, "setRebuildRate failed", Shown::ValuePercent},
    {TOKEN_PATROLREADRATE, "Patrol Read Rate", 1504, 4, nullptr, 100, "Valid range for Patrol read rate is from 0 to 100",
     &callSetter<&Adapter::setpatrolReadRate>, "setpatrolReadRate failed", Shown::TextPercent},
    {TOKEN_BGIRATE, "BGI Rate", 1504, 2, nullptr, 100,
     "Valid range for Background initialization rate is from 0 to 100", &callSetter<&Adapter::setbgiRate>,
     "setbgiRate failed", Shown::TextPercent},
    {TOKEN_CCRATE, "CC Rate", 1504, 1, nullptr, 100, "Valid range for Check Consistency  is from 0 to 100",
     &callSetter<&Adapter::setccRate>, "Failed to set ccRate", Shown::TextPercent},
    {TOKEN_CACHEFLUSH_INTERVAL, "Cache Flush Interval", kNoCapability, 0, nullptr, 255,
     "Valid range for Cache flush interval is from 0 to 255", &callSetter<&Adapter::setcacheFlushInterval>,
     "setcacheFlushInterval failed", Shown::Text},
    {TOKEN_SPINUPDELAY, "Spin Up Delay", kNoCapability, 0, nullptr, 255, "Valid range for Spin up delay is from 0 to 255",
     &callSetter<&Adapter::setspinupDelay>, "setspinupDelay failed", Shown::TextSeconds},
    {TOKEN_MCOERCIONMODE, "Coercion Mode", kNoCapability, 0, nullptr, 2, "Valid range for Coercion mode is from 0 to 2",
     &callSetter<&Adapter::setcoercionMode>, "setcoercionMode failed", Shown::Text},
    {TOKEN_SMARTPOLLINTERVAL, "SmartPollInterval", kNoCapability, 0, nullptr, 65535,
     "Valid range for SmartPollInterval is from 0 to 65535", &callSetter<&Adapter::setpredFailPollInterval>,
     "setpredFailPollInterval failed", Shown::ValueSeconds},
};

constexpr unsigned kMaxSpinupDrivesByte = 1920;
constexpr unsigned kJbodCapabilityByte = 1957;
constexpr unsigned kJbodCapabilityBit = 3;
constexpr std::uint16_t kJbodDriveState = 64;

// The reconstruction rate speaks the controller's vocabulary.
void reconRate(StCtPrCp& cp, PropRun& run)
{
    const std::string label = vocabularyWord("ReconRate", "TransRate");
    char range[100];
    std::snprintf(range, sizeof range, "Valid range for %s rate is from 0 to 100",
                  vocabularyWord("Reconstruction", "Transformation"));
    const std::string failText = "set" + label + " failed";
    const NumberRow row{TOKEN_RECONRATE, label.c_str(), 1504, 3, nullptr, 100, range,
                        &callSetter<&Adapter::setreconRate>, failText.c_str(), Shown::TextPercent};
    runNumber(cp, run, row);
}

// The bound of the spin-up drive count is the controller's.
void spinupDriveCount(StCtPrCp& cp, PropRun& run)
{
    const std::uint16_t maximum = run.info16(kMaxSpinupDrivesByte);
    char range[100];
    std::snprintf(range, sizeof range, "Valid range for spinup drive count is from 0 to %d", maximum);
    const NumberRow row{TOKEN_SPINUPDRVCNT, "Spin Up Drive Count", kNoCapability, 0, nullptr, maximum, range,
                        &callSetter<&Adapter::setspinupDriveCount>, "setspinupDriveCount failed", Shown::Text};
    runNumber(cp, run, row);
}

void ldLimit(StCtPrCp& cp, PropRun& run)
{
    run.label = "LDLimit";
    // The grammar's max keyword also reads "maximum".
    const bool byDefault = run.upper != "MAX" && run.upper != "MAXIMUM";
    if (run.adapter->isLDExtensionSupported() == 0) {
        cp.refuse(run, "Unsupported");
        return;
    }
    cp.report(run, run.adapter->setLDRestriction(byDefault ? 1 : 0), "setLDLimit failed", run.upper);
}

// Whether a JBOD drive of the controller carries a partition table.
bool jbodDriveHoldsData(PropRun& run)
{
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (run.manager == nullptr || run.manager->getPdList(&drives) != 0 || drives == nullptr)
        return false;
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* pd = drives->get(i);
        if (pd == nullptr)
            continue;
        std::uint16_t state = 0;
        if (pd->getFwState(&state) == 0 && state == kJbodDriveState && pd->scanPdPartitions())
            return true;
    }
    return false;
}

void jbodMode(StCtPrCp& cp, PropRun& run)
{
    run.label = "JBOD";
    if (!run.infoBit(kJbodCapabilityByte, kJbodCapabilityBit)) {
        cp.refuse(run, "Controller does not support JBOD");
        return;
    }
    const int state = run.on() ? 1 : 0;
    if (state == 0 && !run.has(TOKEN_FORCE) && jbodDriveHoldsData(run))
        cp.refuse(run, "Drive has OS/FS! Use 'force' option to confirm");
    // Nothing is changed once the command has a failure.
    if (run.failed)
        return;
    cp.report(run, run.adapter->setJBODState(&state), "setJBODState failed", run.upper);
}

const CaseRow kCases[] = {
    {TOKEN_RECONRATE, &reconRate},
    {TOKEN_SPINUPDRVCNT, &spinupDriveCount},
    {TOKEN_LDRESTRICT, &ldLimit},
    {TOKEN_JBOD, &jbodMode},
};

} // namespace

void addSwitchCases(PropCaseTable& table)
{
    table.add(kSwitches);
    table.add(kNumbers);
    table.add(kCases);
}

} // namespace quovarn::ctrlset
