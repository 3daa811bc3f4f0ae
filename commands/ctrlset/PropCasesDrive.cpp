// Drive, cache, PCIe and NVMe options, the extended properties written at
// once, host LED management for JBOD drives, drive spin-down at shutdown,
// the drive failure event options and the keywords of other commands.

#include "commands/ctrlset/PropTemplates.h"

#include "cvfdata/records/KrCtrlMisc.h"
#include "parser/TokenIds.h"

#include <cstdio>

namespace quovarn::ctrlset {
namespace {

using namespace parser;

const SwitchRow kSwitches[] = {
    {TOKEN_IMMEDIATE_IO, "Immediate IO", 2024, 3, "Controller does not support enable/disable Legacy ImmeditateIO", 0,
     1, &callSetter<&Adapter::setImmediateIO>, "setImmediateIO failed", kFixed},
    {TOKEN_DRIVEACTIVITY_LED, "Drive Activity LED", 2025, 5, "Controller does not support Drive activity LED setting", 1,
     0, &callSetter<&Adapter::setDriveActivityLED>, "setDriveActivityLED failed", kFixed},
    {TOKEN_ENABLEFLUSHWRITEVERIFY, "Flush write verify", 2027, 3,
     "Controller does not support write verify during cache flush", 1, 0, &callSetter<&Adapter::setFlushWriteVerify>,
     "set FlushWriteVerify failed", kFixed},
    {TOKEN_LARGEQDEPTH, "Large Queue Depth", 2027, 4, "Controller does not support enable/disable Large Queue Depth", 1,
     0, &callSetter<&Adapter::setLargeQDepth>, "setting Large Queue Depth failed", kFixed},
    {TOKEN_FIRMWAREDEVICEORDER, "Firmware based device ordering", 2122, 5,
     "Controller does not support enable/disable of firmware based device ordering", 1, 0,
     &callSetter<&Adapter::setFirmwareBasedDeviceOrdering>, "", kFirmware},
    {TOKEN_PARITYREAD_CACHEBYPASS, "Parity Read Cache bypass", 2124, 7,
     "Controller does not support Parity Read Cache bypass", 1, 0, &callSetter<&Adapter::setParityReadCacheByPass>, "",
     kFirmware},
    {TOKEN_CAPTURE_SODPLLOGS, "Capture Start of day PL logs", 2126, 4,
     "Controller does not support Capture Start of day PL logs", 1, 0,
     &callSetter<&Adapter::setCaptureSodPlLogsSetting>, "set Capture Sod PL Logs failed", kFixed},
};

const NumberRow kNumbers[] = {
    {TOKEN_REFCLOCK, "PCIe Reference Clock", 2125, 7, "Controller does not support PCIe Reference Clock settings", 2,
     "Valid range for PCIe reference clock setting is from 0 to 2", &callSetter<&Adapter::setReferenceClockSetting>,
     "Set PCIe Reference clock setting failed", Shown::Text},
    {TOKEN_PERST, "PERST", 2126, 1, "Controller does not support PERST Override feature", 2,
     "Valid range for PERST setting is from 0 to 2", &callSetter<&Adapter::setPerstSetting>, "Set PERST setting failed",
     Shown::Text},
};

void jbodWriteCache(StCtPrCp& cp, PropRun& run)
{
    run.label = "JBOD Write Cache";
    if (!run.infoBit(2026, 6)) {
        cp.refuse(run, "Controller does not support write cache for JBODs");
        return;
    }
    const std::uint8_t value = run.upper == "ON" ? 1 : run.upper == "OFF" ? 2 : 0;
    cp.report(run, run.adapter->setJbodWriteCache(&value), "set JBOD write cache failed", run.upper);
}

void slowArrayThreshold(StCtPrCp& cp, PropRun& run)
{
    run.label = "Slow array threshold calculation";
    if (!run.infoBit(2125, 6)) {
        cp.refuse(run, "Controller does not support Override Slow array threshold logic");
        return;
    }
    if (run.on() && !run.has(TOKEN_FORCE)) {
        cp.refuse(run, "This command can have side effects. Please use 'force' option to confirm");
        return;
    }
    const int status = run.adapter->setOverRideSlowArrayThreshold(run.on() ? 1 : 0);
    cp.report(run, status, cp.fwText(status), run.upper);
}

// ---- the extended properties, written by the case itself

// Writes the extended copy; its status is the row's.
void writeExtended(StCtPrCp& cp, PropRun& run, const char* writeText, const std::string& shown)
{
    const int status = run.adapter->endCtlrPropExtUpdate();
    run.handled = true;
    cp.report(run, status, writeText != nullptr ? writeText : shown, shown);
}

void inactivityPrint(StCtPrCp& cp, PropRun& run)
{
    run.label = "Inactivity Print";
    if (!run.infoBit(2127, 5)) {
        cp.refuse(run, "Controller does not support Inactivity Print property");
        return;
    }
    const int status = run.adapter->setEnableInactivityPrint(run.on() ? 1 : 0);
    if (status != 0) {
        cp.report(run, status, "Failed to set Inactivity Print property", std::string());
        return;
    }
    writeExtended(cp, run, "Failed to configure Inactivity Print property.", run.upper);
}

void nvmeThermalPollInterval(StCtPrCp& cp, PropRun& run)
{
    run.label = "NVMe ThermalPollInterval";
    if (run.adapter->isSupportNVMeThermalPollInterval() == 0) {
        cp.refuse(run, "Controller does not support NVMe ThermalPollInterval feature");
        return;
    }
    if (!inRange(run.wide, 1, 65535)) {
        cp.refuse(run, "Valid range for NVMe ThermalPollInterval is from 1 to 65535");
        return;
    }
    if (run.adapter->setNVMeThermalPollInterval(static_cast<std::uint16_t>(run.wide)) != 0) {
        cp.refuse(run, "Set NVMe ThermalPollInterval failed");
        return;
    }
    char shown[48];
    std::snprintf(shown, sizeof shown, "%d second(s)", static_cast<int>(run.wide));
    writeExtended(cp, run, nullptr, shown);
}

void autoSelectBootDrive(StCtPrCp& cp, PropRun& run)
{
    run.label = "Auto select boot drive";
    if (run.adapter->isSupportDisableAutoSelectBootDrive() == 0) {
        cp.refuse(run, "Controller does not support changing Auto select boot drive settings");
        return;
    }
    const int status = run.adapter->setAutoSelectBootDrive(run.on() ? 0 : 1);
    if (status != 0) {
        cp.report(run, status, "Set auto select boot drive setting failed", std::string());
        return;
    }
    writeExtended(cp, run, nullptr, run.upper);
}

// ---- host LED management: the auto-configuration record, then byte 25

void jbodHostLedManagement(StCtPrCp& cp, PropRun& run)
{
    run.label = "Host LED Management for JBOD";
    KrAutoConfig supported{}, current{};
    int status = run.adapter->getAutoConfigParam(&supported, 1, 0, 0);
    if (status == 0 && (supported.options12 & 0x04) == 0) {
        cp.refuse(run, "Controller does not support Host LED Management for JBOD");
        return;
    }
    // A record that could not be read is never written back.
    if (status == 0)
        status = run.adapter->getAutoConfigParam(&current, 0, 0, 0);
    if (status != 0) {
        cp.report(run, status, cp.fwText(status), std::string());
        return;
    }
    const std::uint8_t value = run.on() ? 1 : 0;
    current.options12 = static_cast<std::uint8_t>(value ? (current.options12 | 0x04) : (current.options12 & ~0x04));
    status = run.adapter->setAutoConfigParam(&current, 0);
    if (status == 0)
        status = run.adapter->setExposeEnclDevicesState(&value);
    cp.report(run, status, cp.fwText(status), run.upper);
}

// ---- drive spin-down at shutdown: a drive-type mask of the extended record

void pdSpindownAtShutdown(StCtPrCp& cp, PropRun& run)
{
    run.label = "Spin Down PDs At Shutdown";
    if (!run.infoBit(2126, 7)) {
        cp.refuse(run, "FW doesn't support PD spin down at shutdown.");
        return;
    }
    std::uint8_t mask = 0;
    if (run.adapter->getEnablePdSpindownAtShutdown(&mask) != 0) {
        cp.refuse(run, "failed to read current config of EnablePdSpindownAtShutdown.");
        return;
    }
    static const struct {
        std::uint16_t token;
        std::uint8_t bit;
        const char* name;
    } kTypes[] = {{TOKEN_PD_SAS_HDD, 1, "SAS HDDs"},
                  {TOKEN_PD_SATA_HDD, 0, "SATA HDDs"},
                  {TOKEN_PD_SAS_SSD, 3, "SAS SSDs"},
                  {TOKEN_PD_SATA_SSD, 2, "SATA SSDs"},
                  {TOKEN_PD_NVME_SSD, 4, "NVME SSDs"}};
    std::string shown;
    for (const auto& t : kTypes) {
        KeyValue* o = run.first(t.token);
        if (o == nullptr)
            continue;
        const std::string v = o->getValue();
        const auto bit = static_cast<std::uint8_t>(1u << t.bit);
        if (v == "ON" || v == "on" || v == "oN" || v == "On") {
            mask |= bit;
            shown += (shown.empty() ? "" : ", ") + std::string(t.name);
        } else {
            mask = static_cast<std::uint8_t>(mask & ~bit);
        }
    }
    const int status = run.adapter->setEnablePdSpindownAtShutdown(mask);
    if (status != 0) {
        cp.report(run, status, "Failed to Set EnablePdSpindownAtShutdown property.", std::string());
        return;
    }
    writeExtended(cp, run, "Failed to config the EnablePdSpindownAtShutdown.", shown.empty() ? "None" : shown);
}

// ---- drive failure event options

void pdFailEventOptions(StCtPrCp& cp, PropRun& run)
{
    run.label = "Drive Failure Event Options";
    if (!run.infoBit(1518, 0)) {
        cp.refuse(run, "Controller does not support Drive Failure Event Options");
        return;
    }
    static const struct {
        std::uint16_t token;
        long long high;
        const char* rangeText;
        const char* label;
        int (Adapter::*set)(std::uint8_t);
        const char* failText;
    } kOptions[] = {
        {TOKEN_DETECTION_TYPE, 3, "Valid range for Detection Physical drive is from 0 to 3", "Drive Detection Type",
         &Adapter::setPDDgdDetectionType, "setPDDgdDetectionType failed"},
        {TOKEN_CORRECTIVE_ACTION, 1, "Valid range for Drive corrective Action is from 0 to 1", "Drive Corrective Action",
         &Adapter::setPDDgdCorrectiveAction, "setPDDgdCorrectiveAction failed"},
        {TOKEN_ERROR_THRESOLD, 3, "Valid range for Drive Error Threshold is from 0 to 3", "Drive Error Threshold",
         &Adapter::setPDDgdErrorThreshold, "setPDDgdErrorThreshold failed"},
    };
    for (const auto& o : kOptions) {
        KeyValue* option = run.first(o.token);
        if (option == nullptr)
            continue;
        // Each row, refused or set, carries its own sub-option's label.
        run.label = o.label;
        const long long v = getKeyValueLong(option);
        if (!inRange(v, 0, o.high)) {
            cp.refuse(run, o.rangeText);
            continue;
        }
        char shown[24];
        std::snprintf(shown, sizeof shown, "%d", static_cast<int>(v));
        cp.report(run, (run.adapter->*o.set)(static_cast<std::uint8_t>(v)), o.failText, shown);
    }
}

// ---- keywords of other commands

void otherCommand(StCtPrCp&, PropRun& run)
{
    run.description = "Un-supported command";
    run.handled = true;
    run.rejected = true;
    run.code = -1;
    run.failed = true;
}

const CaseRow kCases[] = {
    {TOKEN_JBODWRITECACHE, &jbodWriteCache},
    {TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, &slowArrayThreshold},
    {TOKEN_ENABLE_INACTIVITY_PRINT, &inactivityPrint},
    {TOKEN_NVMETHERMALPOLLINTERVAL, &nvmeThermalPollInterval},
    {TOKEN_AUTOSELECTBOOTDRIVE, &autoSelectBootDrive},
    {TOKEN_JBODHOSTLEDMGMT, &jbodHostLedManagement},
    {TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, &pdSpindownAtShutdown},
    {TOKEN_PDFAILEVENT_OPT, &pdFailEventOptions},
};

} // namespace

void addDriveCases(PropCaseTable& table)
{
    table.add(kSwitches);
    table.add(kNumbers);
    table.add(kCases);
    for (std::uint16_t id : {TOKEN_UPDATE_VPD, TOKEN_SASADD, TOKEN_SASADDHI, TOKEN_TRACERNUMBER, TOKEN_ASSEMBLYNUMBER,
                             TOKEN_SBR, TOKEN_HTB, TOKEN_DB})
        table.add(id, &otherCommand);
    // Read by the cases above, or parts of the refused forms.
    table.passOver({TOKEN_PD_SAS_HDD, TOKEN_PD_SATA_HDD, TOKEN_PD_SAS_SSD, TOKEN_PD_SATA_SSD,
                             TOKEN_PD_NVME_SSD, TOKEN_DETECTION_TYPE, TOKEN_CORRECTIVE_ACTION, TOKEN_ERROR_THRESOLD,
                             TOKEN_HTB_MAX, TOKEN_HTB_MIN, TOKEN_HTB_DEC_SIZE, TOKEN_DEVICENAME, TOKEN_METHODPORT,
                             TOKEN_SASADDLOW});
}

} // namespace quovarn::ctrlset
