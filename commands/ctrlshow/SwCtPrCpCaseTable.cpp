// The single-row property queries of /cN show: one table entry per keyword,
// run by one routine.

#include "commands/ctrlshow/SwCtPrCpCases.h"

#include "cvfdata/records/KrCtrlMisc.h"
#include "cvfdata/records/KrNvmeDpm.h"
#include "parser/TokenIds.h"
#include "runtime/messages/Messages.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>

namespace quovarn {
namespace {

using namespace parser;
using A = Adapter;

// A case getter for an accessor that does not fit caseGet, because getDPMCfg takes a second
// argument, passed as null here. The one-byte state is widened into the 32-bit value that the
// table routine works with. The value is written even on failure, which does no harm because
// runCase reads it after a recorded status of 0.
int dpmState(Adapter* adapter, std::uint32_t* value)
{
    std::uint8_t state = 0;
    const int status = adapter->getDPMCfg(&state, nullptr);
    *value = state;
    return status;
}

// Reduces the IOV record to bit 0 of its first byte, so a byte of 0x03 gives 1 ("Enabled" in the
// table) and 0xFE gives 0 ("Disabled"). The other bits must be masked off, because the value
// indexes the texts in valueText.
int iovEnabled(Adapter* adapter, std::uint32_t* value)
{
    KrIovInfo iov{};
    const int status = adapter->getIOVPrivateInfo(&iov);
    *value = iov.bytes[0] & 1u;
    return status;
}

// A support getter: any nonzero answer counts as yes, where caseSupport accepts exactly 1. The
// result is a constant 0, so a "no" shows up in the value and not as a failed query.
int ldExtension(Adapter* adapter, std::uint32_t* value)
{
    *value = adapter->isLDExtensionSupported() != 0 ? 1 : 0;
    return 0;
}

// Turns a bit mask into a comma-separated list in bit order: 0x05 has bits 0 and 2 set and reads
// "SATA HDDs, SATA SSDs". Bits above 4 have no name and are ignored, so both 0 and 0x20 read
// "None".
std::string driveKinds(std::uint32_t mask)
{
    static const char* const kinds[] = {"SATA HDDs", "SAS HDDs", "SATA SSDs", "SAS SSDs", "NVME SSDs"};
    std::string text;
    // The bound of 5 must match the number of names in kinds; a new drive kind needs both changed.
    // The separator is added once text has content, so the list has no leading comma.
    for (unsigned bit = 0; bit < 5; ++bit)
        if (mask & (1u << bit))
            text += (text.empty() ? "" : ", ") + std::string(kinds[bit]);
    return text.empty() ? "None" : text;
}

// The empty braces leave the texts of values 0 to 3 null, which has no effect because valueText
// looks at the format first. The doubled percent sign prints one, so 30 reads "30%".
const ValueTexts kRate{{}, nullptr, "%u%%"};

// Entries are initialized by position, so the field order of Case must be kept, and trailing
// fields left out take their defaults. Tokens must be unique, since findCase stops at the first
// match. A null label needs a label template or a branch in caseLabel. In the value texts a null
// entry falls through to the otherwise text: coercion mode 0 reads "Disabled", 1 reads "128MB", 2
// reads "1GB", and 3 or more reads "128MB" again.
const SwCtPrCp::Case kCases[] = {
    {TOKEN_REBUILDRATE, "Rebuildrate", caseGet<std::uint8_t, &A::getRebuildRate>, kPercent, "getRebuildRate failed"},
    {TOKEN_ABORTCCONERROR, "AbortCCOnError", caseGet<std::uint8_t, &A::getAbortCCOnError>, kOnWhenOne,
     "getAbortCCOnError failed"},
    {TOKEN_ECCBUCKETSIZE, "EccBucketSize", caseGet<std::uint8_t, &A::getEccBucketSize>, kDecimal,
     "getEccBucketSize failed"},
    {TOKEN_SPINUPDELAY, "Spin Up Delay", caseGet<std::uint8_t, &A::getspinupDelay>, kSeconds, "getspinupDelay failed"},
    {TOKEN_PATROLREADRATE, "Patrol Read Rate", caseGet<std::uint8_t, &A::getpatrolReadRate>, kPercent,
     "Failed to get Patrol Read Rate"},
    {TOKEN_BGIRATE, "BGI Rate", caseGet<std::uint8_t, &A::getbgiRate>, kPercent, "getbgiRate failed"},
    {TOKEN_DPM, "DPM", dpmState, kOnWhenSet, "", true, 2123, 4, "DPM Feature is not supported"},
    {TOKEN_SGPIOFORCE, "SGPIOFORCE", caseGet<std::uint8_t, &A::getForceSGPIO>, kOnWhenSet, "SGPIOFORCE failed"},
    {TOKEN_RECONRATE, nullptr, caseGet<std::uint8_t, &A::getreconRate>, kPercent, "get%s failed"},
    {TOKEN_AUTOREBUILD, "AutoRebuild", caseGet<std::uint8_t, &A::getautoRbldState>, {{nullptr, "OFF"}, "ON", nullptr},
     "getautoRbldState failed"},
    {TOKEN_USEFDEONLYENCRYPT, "Use FDE Only Encrypt", caseGet<std::uint32_t, &A::getUseFDEOnlyEncrypt>, kOnWhenOne,
     "getUseFDEOnlyEncrypt failed"},
    {TOKEN_ECCBUCKETLEAKRATE, "EccBucketLeakRate", caseGet<std::uint16_t, &A::getEccBucketLeakRate>,
     {{}, nullptr, "%u min"}, "getEccBucketLeakRate failed"},
    {TOKEN_ALLOWBOOTWITHPINNEDCACHE, "Boot With Pinned Cache", caseGet<std::uint8_t, &A::getBootWithPinnedCacheState>,
     kOnWhenOne, "getBootWithPinnedCacheState failed"},
    {TOKEN_LOADBALANCE, "Load Balance", caseGet<int, &A::getLoadBalanceState>, {{"ON", "OFF"}, "", nullptr},
     "getLoadBalanceState failed"},
    {TOKEN_SPINUPDRVCNT, "Spin Up Drive Count", caseGet<std::uint8_t, &A::getspinupDriveCount>, kDecimal,
     "getSpinupDriveCount failed"},
    {TOKEN_SMARTPOLLINTERVAL, "SmartPollInterval", caseGet<std::uint16_t, &A::getpredFailPollInterval>,
     {{}, nullptr, "%u sec"}, "getpredFailPollInterval failed"},
    {TOKEN_OCR, "Online Controller Reset", caseGet<std::uint8_t, &A::getOnlineCtrlResetState>, kOnWhenZero,
     "getOnlineCtrlResetState failed"},
    {TOKEN_JBOD, "JBOD", caseGet<int, &A::getJBODState>, kOnWhenOne, "getJBODState failed", false, 1957, 3, nullptr,
     nullptr, false, false, -1, 120},
    {TOKEN_CACHEBYPASS, "Cache By Pass", caseGet<int, &A::getCacheBypassState>, kOnWhenZero,
     "getCacheBypassState failed"},
    {TOKEN_PRCORRECTCONFGUREDAREAS, "PR Correct UnConfigured Areas", caseGet<int, &A::getPrCorrectUncfgdAreas>,
     kOnWhenOne, "getPrCorrectUncfgdAreas failed"},
    {TOKEN_MNCQ, "NCQ", caseGet<int, &A::getNCQState>, kOnWhenZero, "getNCQState failed"},
    {TOKEN_MAINTAINPDFAILHISTORY, "maintainPdFailHistory", caseGet<std::uint8_t, &A::getMaintPDFailHistState>,
     kOnWhenOne, "getMaintPDFailHistState failed"},
    {TOKEN_RESTOREHOTSPAREONINSERTION, nullptr, caseGet<std::uint8_t, &A::getRestoreHotSpareOnInsertState>, kOnWhenOne,
     "getRestoreHotSpareOnInsertState failed"},
    {TOKEN_BATTERYWARNING, "BatteryWarning", caseGet<std::uint8_t, &A::getBatteryWarningState>, kOnWhenZero,
     "getBatteryWarningState failed"},
    {TOKEN_CACHEFLUSH_INTERVAL, "Cache Flush Interval", caseGet<std::uint8_t, &A::getcacheFlushInterval>,
     {{}, nullptr, "%u sec"}, "getcacheFlushInterval failed"},
    {TOKEN_MCOERCIONMODE, "Coercion Mode", caseGet<std::uint8_t, &A::getcoercionMode>,
     {{"Disabled", nullptr, "1GB"}, "128MB", nullptr}, "getcoercionMode failed"},
    {TOKEN_ACTIVITYFORLOCATE, "Use Disk Activity For Locate", caseGet<std::uint8_t, &A::isDiskActivityUsedForLocate>,
     kOnWhenOne, "isDiskActivityUsedForLocate failed"},
    {TOKEN_UNMAP, "Scsi Unmap Support", caseGet<std::uint8_t, &A::getScsiUnmap>, kOnWhenOne, "getScsiUnmap failed", true,
     1510, 4, "Controller does not support enable/disable Scsi Unmap"},
    {TOKEN_PI, "PI Support", caseGet<std::uint8_t, &A::getPreventEnablePI>, kOnWhenSet, "getPreventEnablePI failed",
     false, 0, 0, nullptr, caseGet<bool, &A::isPISupported>, true},
    {TOKEN_LARGEQDEPTH, "Large Queue Depth", caseGet<std::uint8_t, &A::getLargeQDepth>, kOnWhenOne,
     "getLargeQDepth failed", false, 2027, 4, "Controller does not support enable/disable Large Queue Depth"},
    {TOKEN_LARGEIOSUPPORT, "Large IO Support", caseGet<std::uint8_t, &A::getLargeIOSupport>, kOnWhenOne,
     "getLargeIoSupport failed"},
    {TOKEN_MAINTENANCE, "Maintenance mode Support", caseGet<std::uint8_t, &A::getMaintenanceMode>,
     {{"Normal"}, "NoDevices", nullptr}, "getMaintenanceMode failed", false, 0, 0,
     "Controller does not support Maintenance mode.", caseGet<bool, &A::isMaintenanceModeSupported>, true},

    {TOKEN_CTRL_IOV, "IOV support Reset NowEx", iovEnabled, {{"Disabled", "Enabled"}, "Disabled", nullptr},
     "getIOVPrivateInfo failed"},
    {TOKEN_IMMEDIATE_IO, "Immediate IO", caseGet<std::uint8_t, &A::getImmediateIO>, kOnWhenZero,
     "getImmediateIO failed", false, 2024, 3, "Controller does not support enable/disable Legacy ImmeditateIO"},
    {TOKEN_DRIVEACTIVITY_LED, "Drive Activity LED", caseGet<std::uint8_t, &A::getDriveActivityLED>, kOnWhenOne,
     "getDriveActivityLED failed", false, 2025, 5, "Controller does not support Drive activity LED setting"},
    {TOKEN_SESMONITORING, "SesMonitoring", caseGet<std::uint8_t, &A::getDisableSESMonitoring>, kOnWhenZero,
     "getDisableSESMonitoring failed", false, 2026, 0, "Controller does not support sesMonitoring"},
    {TOKEN_SMARTERROR, "failPdOnSmartError", caseGet<std::uint8_t, &A::getfailPdOnSmartError>, kOnWhenSet,
     "failPdOnSmartError failed"},
    {TOKEN_JBODWRITECACHE, nullptr, caseGet<std::uint8_t, &A::getJbodWriteCache>,
     {{"Disk's Default", "Enabled", "Disabled"}, "", nullptr}, "getJbodWriteCache failed", false, 2026, 6, nullptr,
     nullptr, false, false, 121, 122},
    {TOKEN_CTRL_ALARM, "Alarm", caseGet<std::uint8_t, &A::getalarmState>, {{"OFF", "ON", nullptr, "ABSENT"}, "UNKNOWN", nullptr},
     "getalarmState failed"},
    {TOKEN_FOREIGNAUTOIMPORT, "ForeignAutoImport", caseGet<int, &A::getAutoEnhancedImportState>, kOnWhenOne,
     "getAutoEnhancedImportState failed"},
    {TOKEN_CCRATE, "CC Rate", caseGet<std::uint8_t, &A::getccRate>, kRate, "getccRate failed"},
    {TOKEN_LDRESTRICT, "LDLimit", caseGet<std::uint8_t, &A::getLDRestriction>, {{"Max"}, "Default", nullptr},
     "getLDLimit failed", false, 0, 0, "Unsupported", ldExtension},
    {TOKEN_ENABLEFLUSHWRITEVERIFY, "Flush Write Verify", caseGet<std::uint8_t, &A::getFlushWriteVerify>, kOnWhenOne,
     "get FlushWriteVerify failed", false, 2027, 3, nullptr, nullptr, false, false, -1, 123},
    {TOKEN_FIRMWAREDEVICEORDER, "Firmware based device ordering",
     caseGet<std::uint8_t, &A::getFirmwareBasedDeviceOrdering>, kOnWhenOne, "", true, 2122, 5,
     "Controller does not support firmware based device ordering"},
    {TOKEN_PARITYREAD_CACHEBYPASS, "Parity Read Cache bypass", caseGet<std::uint8_t, &A::getParityReadCacheByPass>,
     kOnWhenOne, "", true, 2124, 7, "Controller does not support Parity Read Cache bypass"},
    {TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, "Slow array threshold calculation",
     caseGet<std::uint8_t, &A::getOverRideSlowArrayThreshold>, kOnWhenOne, "", true, 2125, 6,
     "Controller does not support Override Slow array threshold logic"},
    {TOKEN_REFCLOCK, "PCIe Reference Clock", caseGet<std::uint8_t, &A::getReferenceClockSetting>,
     {{"Default", "Enable", "Disable"}, "Unknown", nullptr}, "Failed to get PCIe Reference Clock setting", true, 2125, 7,
     "Controller does not support PCIe Reference clock setting feature"},
    {TOKEN_PERST, "PERST", caseGet<std::uint8_t, &A::getPerstSetting>,
     {{"Default (No Override)", "Deasserted", "Asserted"}, "Unknown", nullptr}, "Failed to get PERST", true, 2126, 1,
     "Controller does not support PERST Override feature"},
    {TOKEN_CAPTURE_SODPLLOGS, "Capture Start of day PL logs", caseGet<std::uint8_t, &A::getCaptureSodPlLogsSetting>,
     kOnWhenOne, "Failed to get the state of Capture Start of day PL logs", true, 2126, 4,
     "Controller does not support Capture Start of day PL logs"},
    {TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, "Spin Down PDs At Shutdown",
     caseGet<std::uint8_t, &A::getEnablePdSpindownAtShutdown>, kDecimal, "Unable to get the requested information.",
     false, 2126, 7, "FW doesn't support PD spin down at shutdown", nullptr, false, false, -1, -1, driveKinds},
    {TOKEN_ENABLE_INACTIVITY_PRINT, "Inactivity Print", caseGet<std::uint8_t, &A::getEnableInactivityPrint>, kOnWhenOne,
     "Failed to get Inactivity Print property", true, 2127, 5, "Controller does not support Inactivity Print property"},
    {TOKEN_NVMETHERMALPOLLINTERVAL, "NVMe ThermalPollInterval", caseGet<std::uint16_t, &A::getNVMeThermalPollInterval>,
     kSeconds, "getNVMeThermalPollInterval failed", false, 0, 0, "Controller does not support NVMe ThermalPollInterval",
     caseSupport<&A::isSupportNVMeThermalPollInterval>, false, true},
    {TOKEN_AUTOSELECTBOOTDRIVE, "Auto select boot drive", caseGet<std::uint8_t, &A::getAutoSelectBootDrive>, kOnWhenZero,
     "getAutoSelectBootDrive failed", false, 0, 0,
     "Controller does not support changing auto select boot drive settings",
     caseSupport<&A::isSupportDisableAutoSelectBootDrive>, false, true},
};

// Picks the label from a message template, then from the wording that depends on the controller or
// product, then from the table. The wording is chosen at run time because the constant table
// cannot hold it. An entry with a null label must be caught before the last return, since building
// a std::string from null is undefined.
std::string caseLabel(const SwCtPrCp::Case& c)
{
    // Template numbers start at 0, which is why -1 stands for none.
    if (c.labelTemplate >= 0)
        return Resource::getInstance()->getMessage(c.labelTemplate);
    // This label also lands in the failure text "get%s failed", giving "getTransRate failed" or
    // "getReconRate failed".
    if (c.token == TOKEN_RECONRATE)
        return oemWording ? "TransRate" : "ReconRate";
    // The standard vocabulary yields "restoreHot SpareOnInsertion", the alternative one
    // "restoreSpareOnInsertion".
    if (c.token == TOKEN_RESTOREHOTSPAREONINSERTION)
        return std::string("restore") + word("Hot Spare", "Spare") + "OnInsertion";
    return c.label;
}

// Follows the same order as caseLabel: template, wording by vocabulary, table text. runCase asks
// for it when a support test says no, so entries without a support test need no refusal.
std::string caseRefusal(const SwCtPrCp::Case& c)
{
    if (c.refusalTemplate >= 0)
        return Resource::getInstance()->getMessage(c.refusalTemplate);
    // The table leaves the refusal of this entry null because the feature's name depends on the
    // vocabulary.
    if (c.token == TOKEN_PI)
        return std::string("Controller does not support ") + word("Data Protection", "Data Integrity");
    // A null refusal becomes an empty text, because a std::string must not be built from null.
    return c.refusal != nullptr ? c.refusal : "";
}

} // namespace

// Tries four sources in order: the printf format, the text for values 0 to 3, the otherwise text,
// and last the caller's unmapped text. Each entry of kCases without a format has an otherwise
// text, so the last source matters to callers with other tables.
std::string valueText(const ValueTexts& texts, std::uint32_t value, const std::string& unmapped)
{
    // Ample for the formats in use: the longest, "%u second(s)", needs at most 20 characters for a
    // 32-bit value, and snprintf would cut a longer one short.
    char text[64];
    if (texts.format != nullptr) {
        std::snprintf(text, sizeof text, texts.format, static_cast<unsigned>(value));
        return text;
    }
    // The range test must come first, as byValue has four elements. For the alarm state, 1 reads
    // "ON", 2 has a null text and falls through to "UNKNOWN", and 3 reads "ABSENT".
    if (value < 4 && texts.byValue[value] != nullptr)
        return texts.byValue[value];
    // An empty otherwise text is still a text: a load balance state of 2 reads as empty and does
    // not fall back to unmapped.
    return texts.otherwise != nullptr ? texts.otherwise : unmapped;
}

// The pointer refers to the static table, so it stays valid and must not be freed. Null means that
// the keyword has no entry here, so callers must test for it.
const SwCtPrCp::Case* findCase(std::uint16_t token)
{
    for (const SwCtPrCp::Case& c : kCases)
        if (c.token == token)
            return &c;
    return nullptr;
}

// Runs one table entry in a fixed order: label, support test, getter, value text. Each path ends
// in exactly one row, either a refusal, a failure or the value.
void SwCtPrCp::runCase(Run& run, const Case& c)
{
    // Set before any row is added, because addRow uses the current label and the failure text may
    // quote it.
    run.label = caseLabel(c);
    // Entries that use caseSupport need this: that getter's status is 0 and is not recorded, so
    // the 255 is what their refusal row carries. When the feature is supported, the getter's
    // result replaces it.
    if (c.preset255)
        record(run, 255);
    bool supported = true;
    // Byte 0 means no bit to test, so an entry without either test counts as supported. For Scsi
    // Unmap, bit 4 of byte 1510 decides.
    if (c.supportByte != 0)
        supported = run.infoBit(c.supportByte, c.supportBit);
    // The query's answer replaces that of the bit and is not combined with it; no entry in the
    // table sets both.
    if (c.supported != nullptr) {
        std::uint32_t yes = 0;
        const int status = c.supported(run.adapter, &yes);
        // With recordSupport, a query that fails and leaves yes at 0 gives a refusal row carrying
        // the query's own status.
        if (c.recordSupport)
            record(run, status);
        supported = yes != 0;
    }
    if (!supported) {
        // The final true files the row under failures and marks the command failed. The getter is
        // not called for an unsupported property.
        addRow(run, run.recorded, caseRefusal(c), true);
        return;
    }
    std::uint32_t value = 0;
    // The branch below tests the recorded status and not the raw result, so the decision and the
    // code shown in the row agree.
    record(run, c.get(run.adapter, &value));
    if (run.recorded != 0) {
        // With firmwareText set, the table's failure text is used when the firmware has no
        // description for the code. Some of those entries have an empty fallback, so their row can
        // have no text.
        std::string text = c.firmwareText ? getfwerrordescription(run.recorded) : std::string();
        if (text.empty()) {
            text = c.failure;
            // A plain text replacement, not a printf call, so other characters in the failure text
            // need no escaping. The 2 is the length of "%s", and the first occurrence alone is
            // replaced.
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, run.label);
        }
        addRow(run, run.recorded, text, true);
        return;
    }
    // A format function takes precedence over the value texts, so the kDecimal of the drive
    // spin-down entry goes unused and a mask of 0x03 reads "SATA HDDs, SAS HDDs". The old
    // run.value is read as the unmapped text before the new one is assigned.
    run.value = c.format != nullptr ? c.format(value) : valueText(c.texts, value, run.value);
    addRow(run, run.recorded, run.value, false);
}

} // namespace quovarn
