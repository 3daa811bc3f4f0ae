// AdapterDataCvf report sections of the controller's configuration:
// hardware configuration, policies, boot settings, factory defaults and
// capabilities.

#include <cstdio>
#include <string>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/AdapterShow.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/StripSize.h"
#include "cvfdata/records/KrShowRecords.h"
#include "model/ModelDebug.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpMfgPage2 = 0x010E0302;
constexpr uint32_t kOpOemInfo = 0x010E8481;

// A separate switch from oemWording: it selects "Transformation" over "Reconstruction" and "Spare"
// over "Hot Spare" in the labels below.
bool alternateWords() { return Resource::getInstance()->getPersonality() == 3; }
const char* presence(bool v) { return v ? "Present" : "Absent"; }
// Any nonzero value counts as allowed, whereas exactlyOne takes only the value 1.
const char* allowed(uint8_t v) { return v != 0 ? "Allowed" : "Not Allowed"; }
// Stricter than a test for nonzero: a stored 2 or 255 reads "No".
const char* exactlyOne(uint8_t v) { return show::yesNo(v == 1); }

// The format must hold exactly one conversion, and it must be for a long, such as %ld; a literal
// percent sign is written %%. "%ld %%" with 30 gives "30 %". Texts longer than 99 characters are
// cut.
std::string printf1(const char* format, long value)
{
    char t[100] = {};
    std::snprintf(t, sizeof t, format, value);
    return t;
}

// Takes the size in KiB, so callers holding another unit must convert first.
std::string sizeText(uint64_t kb)
{
    char t[25] = {};
    formatSize(kb, t, sizeof t);
    return t;
}

} // namespace

// ---- HwCfg

int AdapterDataCvf::getShowHwConfig(json::Object* section)
{
    int status = beginSection("getShowHwConfig");
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* info = ctrlInfo_;
    char chip[50] = {};
    // The revision is two characters with no guaranteed NUL, hence the bounded read; "B0" is shown
    // as " B0", with the leading blank from the format.
    std::snprintf(chip, sizeof chip, " %.2s", show::fieldText(info + 10, 2).c_str());
    show::text(s, "ChipRevision", onSoftwareRaid() ? "NA" : chip);
    std::string fru = "N/A";
    // The page is requested only when this bit is set. A failed read or an empty number leaves the
    // "N/A" from above.
    if (infoBit(1504, 7)) {
        KrMfgPage2 page{};
        if (sendDcmd(getController(), kOpMfgPage2, Mailbox(), &page, 0) == 0 && page.batteryFru[0] != '\0')
            fru = show::fieldText(page.batteryFru, sizeof page.batteryFru);
    }
    show::text(s, "BatteryFRU", fru);
    show::number(s, "Front End Port Count", info[39]);
    show::number(s, "Backend Port Count", info[111]);
    // The OEM form is stricter: the battery bit must be set, the battery status must be readable,
    // and bit 0 of the word at offset 8 must be clear. The plain form looks at the battery bit
    // alone.
    if (oemWording) {
        bool present = false;
        // The bit is tested first, so no battery request is sent without a battery, and
        // batteryStatus_ is read only after getBatteryInfo succeeded.
        if (infoBit(1456, 0) && getBatteryInfo() == 0)
            present = (le32(batteryStatus_ + 8) & 1u) == 0;
        show::text(s, "Energy Pack", presence(present));
    } else {
        show::text(s, "BBU", presence(infoBit(1456, 0)));
    }
    const uint8_t kUnset = 0xFF;
    uint8_t alarm = kUnset;
    const char* alarmText = "On";
    if (getalarmState(&alarm) != 0) {
        alarmText = "Unknown";
    } else {
        static const char* const kAlarm[4] = {"Disable", "On", "Silent", "Absent"};
        // Only codes 0-3 have a text. A larger one, including the 0xFF set before the call, keeps
        // the "On" chosen above, while a failed call gives "Unknown".
        if (alarm < 4)
            alarmText = kAlarm[alarm];
    }
    show::text(s, "Alarm", alarmText);
    show::text(s, "Serial Debugger", presence(infoBit(1456, 3)));
    show::text(s, "NVRAM Size", printf1("%ldKB", le16(info + 1486)));
    show::text(s, "Flash Size", printf1("%ldMB", le16(info + 1490)));
    show::text(s, "On Board Memory Size", printf1("%ldMB", le16(info + 1488)));
    // Only the query form (erase false): the same command with the erase
    // form would wipe the controller's cache flash.
    // The flash size comes in KiB, the unit of the size texts.
    uint64_t badBlocks = 0, flashKiB = 0;
    std::string holdcell = "NA";
    // The query runs first, whatever the battery bit says; the size is shown only if both hold,
    // otherwise the row stays "NA".
    if (adpFlashErase(&badBlocks, false, &flashKiB) == 0 && infoBit(1456, 0))
        holdcell = sizeText(flashKiB);
    show::text(s, "Holdcell Flash Size", holdcell);
    show::text(s, "TPM", presence(infoBit(1456, 6)));
    show::text(s, "On Board Expander", presence(infoBit(1456, 7)));
    show::text(s, "Temperature Sensor for ROC", presence(infoBit(1457, 2)));
    show::text(s, "Temperature Sensor for Controller", presence(infoBit(1457, 3)));
    show::text(s, "Upgradable CPLD", presence(infoBit(1457, 6)));
    show::text(s, "Upgradable PSOC", presence(infoBit(1457, 7)));
    uint64_t blocks = 0;
    getCurrentConfigSSCSize(&blocks);
    // A zero block count, which is also the starting value if the call sets nothing, falls back to
    // the number in the controller information.
    if (blocks == 0)
        show::number(s, "Current Size of Lumatier (GB)", le16(info + 1938));
    else
        show::text(s, "Current Size of Lumatier (GB)", sizeText(blocks >> 1));
    show::number(s, "Current Size of FW Cache (MB)", le16(info + 1954));
    // A temperature is shown only when the matching sensor bit is set, the same bit that the
    // sensor rows above report as "Present".
    if (infoBit(1457, 2))
        show::number(s, "ROC temperature(Degree Celsius)", info[1993]);
    if (infoBit(1457, 3))
        show::number(s, "Ctrl temperature(Degree Celsius)", info[1994]);
    modelDebug(3, "Exiting AdapterDataCvf::getShowHwConfig");
    return 0;
}

// ---- Policies

void AdapterDataCvf::fillPolicyRow(const char* policy, const char* current, const char* defaultText, json::Object& row)
{
    // All three members are assigned on each call, so a row object can be used again without
    // keeping values of the previous policy.
    show::text(row, "Policy", policy);
    show::text(row, "Current", current);
    show::text(row, "Default", defaultText);
}

int AdapterDataCvf::getShowPolicies(json::Object* section)
{
    int status = beginSection("getShowPolicies");
    if (status != 0)
        return status;
    // The properties fill ctrlProp_, from which most rows below are taken; both reads are done
    // before the first row.
    status = getKrCtlrProp();
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* p = ctrlProp_;
    const bool alt = alternateWords();
    json::Array table;
    json::Object row;
    // Fills the shared row and inserts it in one step, so the order of the add calls is the order
    // of the table.
    auto add = [&](const char* policy, const std::string& current, const char* def) {
        fillPolicyRow(policy, current.c_str(), def, row);
        table.Insert(row);
    };
    // The empty last argument leaves the "Default" column blank for policies without a default
    // text here.
    add("Predictive Fail Poll Interval", printf1("%ld sec", le16(p + 2)), "");
    add("Interrupt Throttle Active Count", printf1("%ld", le16(p + 4)), "");
    add("Interrupt Throttle Completion", printf1("%ld us", le16(p + 6)), "");
    // Each rate has its own support bit in byte 1504, and the bits do not run in step with the
    // property bytes: bytes 8 to 12 go with bits 0, 4, 2, 1 and 3. The "30%" defaults are fixed
    // texts, not values read from the controller.
    if (infoBit(1504, 0))
        add("Rebuild Rate", printf1("%ld %%", p[8]), "30%");
    if (infoBit(1504, 4))
        add("PR Rate", printf1("%ld %%", p[9]), "30%");
    if (infoBit(1504, 2))
        add("BGI Rate", printf1("%ld %%", p[10]), "30%");
    if (infoBit(1504, 1))
        add("Check Consistency Rate", printf1("%ld %%", p[11]), "30%");
    if (infoBit(1504, 3)) {
        char label[100] = {};
        std::snprintf(label, sizeof label, "%s Rate", alt ? "Transformation" : "Reconstruction");
        add(label, printf1("%ld %%", p[12]), "30%");
    }
    add("Cache Flush Interval", printf1("%lds", p[13]), "");
    // This interval comes from the controller information and not from the properties, like its
    // support bit.
    if (infoBit(2124, 1))
        add("SmartPoll Interval for DirectAttached", printf1("%ld sec", le16(ctrlInfo_ + 2384)), "");
    // Both extended rows need the extended record, read only when the
    // controller has one; without it they are left out.
    if (infoBit(2127, 3) && ctrlPropExt_ != nullptr)
        add("NVMe thermal poll Interval", printf1("%ld sec", le16(ctrlPropExt_ + 72)), "");
    if (!table.Empty())
        s["Policies Table"] = table;

    // A fixed text; the configured value is the "Cache Flush Interval" row of the table.
    show::text(s, "Flush Time(Default)", "4s");
    show::text(s, "Drive Coercion Mode", p[17] == 1 ? "128MB" : p[17] == 2 ? "1GB" : "none");
    // Stored the other way round: 0 means on. The battery warning and the reordering of host
    // requests follow the same rule, while the settings passed to onOff with != 0 do not.
    show::text(s, "Auto Rebuild", p[19] == 0 ? "On" : "Off");
    show::text(s, "Battery Warning", p[20] == 0 ? "On" : "Off");
    show::number(s, "ECC Bucket Size", p[21]);
    // The stored value is in minutes, and the division drops the remainder: 1440 gives 24 hours
    // and 90 gives 1.
    show::number(s, "ECC Bucket Leak Rate (hrs)", le16(p + 22) / 60);
    char label[100] = {};
    std::snprintf(label, sizeof label, "Restore %s on Insertion", alt ? "Spare" : "Hot Spare");
    show::text(s, label, show::onOff(p[24] != 0));
    show::text(s, "Expose Enclosure Devices", show::onOff(p[25] != 0));
    show::text(s, oemWording ? "Maintain Drive Fail History" : "Maintain PD Fail History", show::onOff(p[26] != 0));
    show::text(s, "Reorder Host Requests", p[27] == 0 ? "On" : "Off");
    static const char* const kBackplane[4] = {"SGPIO/i2c SEP", "disable auto detect SGPIO",
                                              "disable i2c SEP auto detect", "disable both auto detect"};
    // Values above 3 show the first text, so the index stays inside the table.
    show::text(s, "Auto detect BackPlane", kBackplane[p[30] < 4 ? p[30] : 0]);
    show::text(s, "Load Balance Mode", p[29] == 0 ? "Auto" : "None");
    // Loads the controller information again before the capability bits below are read. If this
    // fails, the rows above remain in the section.
    status = getCtlrInfo();
    if (status != 0)
        return status;
    show::text(s, "Security Key Assigned", show::onOff(infoBit(1528, 1)));
    show::text(s, "Disable Online Controller Reset", show::onOff(show::bit(p, 33, 2)));
    show::text(s, "Use drive activity for locate", show::onOff(show::bit(p, 33, 7)));
    // The support bit alone is not enough: the extended record must also have been loaded, or the
    // pointer would be null.
    if (infoBit(2127, 5) && ctrlPropExt_ != nullptr)
        show::text(s, "Inactivity Print", show::onOff(show::bit(ctrlPropExt_, 68, 0)));
    modelDebug(3, "Exiting AdapterDataCvf::getShowPolicies retcode = %d", 0);
    return 0;
}

// ---- Boot

int AdapterDataCvf::getShowBoot(json::Object* section)
{
    // Passing true also loads the MFC data, which supplies more than half of the rows below.
    int status = beginSection("getShowBoot", true);
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* mfc = mfcData_;
    show::number(s, "BIOS Enumerate VDs", mfc[32]);
    // The BIOS data is read after the first row, so a failure here returns with that row already
    // in the section.
    status = getBIOSData();
    if (status != 0)
        return status;
    const uint8_t* bios = biosData_;
    // A stored 0 means that the BIOS does stop on errors.
    show::text(s, "Stop BIOS on Error", bios[3] == 0 ? "On" : "Off");
    show::number(s, "Delay during POST", mfc[46]);
    static const char* const kSpinDown[4] = {"None", "Internal Only", "external only", "all"};
    // Codes above 3 are shown as "None".
    show::text(s, "Spin Down Mode", kSpinDown[mfc[22] < 4 ? mfc[22] : 0]);
    // Ctrl-R, the preboot CLI and the BIOS are stored as disable flags, so 0 reads "Yes". Tambrel
    // in the next row is an enable flag and reads "Yes" when it is not 0; copying the test from
    // one row to another would invert the answer.
    show::text(s, "Enable Ctrl-R", show::yesNo(mfc[28] == 0));
    show::text(s, "Enable Tambrel", show::yesNo(mfc[29] != 0));
    show::text(s, "Enable PreBoot CLI", show::yesNo(mfc[38] == 0));
    show::text(s, "Enable BIOS", show::yesNo(bios[2] == 0));
    // Needed for the spin-up and preserved-cache rows only, so a failure leaves the BIOS rows
    // above in place.
    status = getKrCtlrProp();
    if (status != 0)
        return status;
    const uint8_t* p = ctrlProp_;
    show::number(s, "Max Drives to Spinup at One Time", p[14]);
    show::number(s, "Maximum number of direct attached drives to spin up in 1 min", ctrlInfo_[1992]);
    show::number(s, "Delay Among Spinup Groups (sec)", p[15]);
    show::text(s, "Allow Boot with Preserved Cache", show::onOff(show::bit(p, 33, 3)));
    modelDebug(3, "Exiting AdapterDataCvf::getShowBoot retCode = %d", 0);
    return 0;
}

// ---- Defaults

int AdapterDataCvf::getShowDefaults(json::Object* section)
{
    int status = beginSection("getShowDefaults", true);
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* m = mfcData_;
    show::number(s, "Phy Polarity", m[8]);
    show::number(s, "Phy PolaritySplit", m[30]);
    show::text(s, "Strip Size", stripSizeWholeKbText(m[10]));
    // "WB" stands for 1 and also for any value above 2; the read policy in the next row treats
    // "RA" the same way.
    show::text(s, "Write Policy", m[12] == 0 ? "WT" : m[12] == 2 ? "Adaptive" : "WB");
    show::text(s, "Read Policy", m[13] == 0 ? "No Read Ahead" : m[13] == 2 ? "Adaptive" : "RA");
    show::text(s, "Cache When BBU Bad", show::onOff(m[14] != 0));
    show::text(s, "Cached IO", show::onOff(m[15] != 0));
    // The properties are needed only for the power-save policy and the spin-down time; the other
    // rows come from the MFC data, partly chosen by capability bits.
    status = getKrCtlrProp();
    if (status != 0)
        return status;
    const uint8_t* p = ctrlProp_;
    // Stays in place for each code the switch does not list, such as 0 or 3.
    const char* powerSave = "Controller Defined";
    switch (p[40]) {
    case 1:
    case 5: powerSave = "Automatic"; break;
    case 2: powerSave = "Maximum with caching"; break;
    // The longer wording appears only when the controller reports this capability bit; the code
    // itself is the same in both cases.
    case 6: powerSave = infoBit(1509, 5) ? "Maximum without caching" : "Maximum"; break;
    case 255: powerSave = "None"; break;
    default: break;
    }
    show::text(s, "VD PowerSave Policy", powerSave);
    show::number(s, "Default spin down time (mins)", le16(p + 38));
    show::text(s, "Coercion Mode", m[18] == 1 ? "128 MB" : m[18] == 2 ? "1 GB" : "None");
    // The whole range 16 to 31 means IDSEL, so 20 gives "IDSEL", while 15 and 32 give "Unknown".
    show::text(s, "ZCR Config", m[19] == 1 ? "RADIOS" : (m[19] >= 16 && m[19] <= 31) ? "IDSEL" : "Unknown");
    show::number(s, "Max Chained Enclosures", m[27]);
    // These defaults count as set only for the value 1, unlike the policies section, which takes
    // any nonzero property as on.
    show::text(s, oemWording ? "Direct Drive Mapping" : "Direct PD Mapping", exactlyOne(m[31]));
    char label[100] = {};
    std::snprintf(label, sizeof label, "Restore %s on Insertion", alternateWords() ? "Spare" : "Hot Spare");
    show::text(s, label, exactlyOne(m[33]));
    show::text(s, "Expose Enclosure Devices", exactlyOne(m[34]));
    show::text(s, oemWording ? "Maintain Drive Fail History" : "Maintain PD Fail History", exactlyOne(m[35]));
    show::text(s, "Zero Based Enclosure Enumeration", exactlyOne(m[37]));
    show::text(s, "Disable Puncturing", exactlyOne(m[36]));
    show::text(s, "EnableLDBBM", exactlyOne(m[48]));
    show::text(s, "DisableHII", show::yesNo(show::bit(m, 65, 5)));
    // "Block" is the answer for each value other than 1 and 2, including 0.
    show::text(s, "Un-Certified Hard Disk Drives", m[49] == 1 ? "Allow" : m[49] == 2 ? "Warn & Allow" : "Block");
    show::text(s, "SMART Mode", m[16] == 1 ? "Disable" : m[16] == 2 ? "Mode 2" : "Mode 6");
    show::text(s, "Enable LED Header", exactlyOne(m[43]));
    show::text(s, "LED Show Drive Activity", exactlyOne(m[40]));
    show::text(s, "Dirty LED Shows Drive Activity", exactlyOne(m[20]));
    show::text(s, "EnableCrashDump", exactlyOne(m[47]));
    show::text(s, "Disable Online Controller Reset", exactlyOne(m[54]));
    show::text(s, "Treat Single span R1E as R10", exactlyOne(m[50]));
    // Only 255 means disabled; 0 therefore reads "Enabled".
    show::text(s, "Power Saving option", m[55] == 255 ? "Disabled" : "Enabled");
    show::text(s, oemWording ? "Serial Log In Flash" : "TTY Log In Flash", show::yesNo(show::bit(m, 64, 0)));
    show::text(s, "Auto Enhanced Import", show::yesNo(show::bit(m, 64, 1)));
    static const char* const kBreakMirror[4] = {"supported for all redundant RAID levels", "single span R1",
                                                "all R1 and R10 combinations", "N/A"};
    // Bits 2 and 3 of byte 64 hold the choice: 0x08 shifted right by 2 is 2, "all R1 and R10
    // combinations". The mask keeps the index within 0-3. Without the capability bit the stored
    // choice is ignored.
    show::text(s, "BreakMirror RAID Support", infoBit(1509, 6) ? kBreakMirror[(m[64] >> 2) & 3] : "No");
    show::text(s, "Disable Join Mirror", show::yesNo(show::bit(m, 64, 4)));
    show::text(s, "Enable Shield State", show::yesNo(show::bit(m, 64, 7)));
    // A stored 0 stands for the default and is shown as 60 seconds. The explicit std::string gives
    // both branches the same type.
    show::text(s, "Time taken to detect CME", m[68] == 0 ? std::string("60 sec") : printf1("%ld sec", m[68]));
    modelDebug(3, "Exiting AdapterDataCvf::getShowDefaults retCode = %d", 0);
    return 0;
}

// ---- Capabilities

int AdapterDataCvf::getShowCapabilities(json::Object* section)
{
    int status = beginSection("getShowCapabilities", true);
    if (status != 0)
        return status;
    json::Object& s = *section;
    const uint8_t* info = ctrlInfo_;
    const uint8_t* mfc = mfcData_;
    // Read afresh: the OEM record is never cached. A failed read is not
    // reported; the section then shows the record as the buffer holds it.
    KrOemInfo oem{};
    if (sendDcmd(getController(), kOpOemInfo, Mailbox(), &oem, 0) != 0) {
        // Clearing the flag makes "SAS Disable" read "No" after a failed read.
        oem.readFailed = 1;
        oem.sasDisabled = 0;
    }
    // Puts the separator before each item but the first, so the list has no trailing comma and an
    // empty list stays empty.
    auto join = [](std::string& list, const char* item) {
        if (!list.empty())
            list += ", ";
        list += item;
    };
    std::string drives;
    if (infoBit(1520, 0))
        join(drives, "SAS");
    if (infoBit(1520, 1))
        join(drives, "SATA");
    if (infoBit(2120, 4))
        join(drives, "NVMe");
    // Only the drive list has a text for "nothing supported"; the RAID level list below is written
    // as it is, even if empty.
    show::text(s, "Supported Drives", drives.empty() ? "NONE" : drives);
    std::string levels;
    if (infoBit(1500, 0))
        join(levels, "RAID0");
    // The longer text needs both a 0 in MFC byte 50 and the capability bit; if either is missing,
    // plain "RAID1" is listed.
    if (infoBit(1500, 1))
        join(levels, mfc[50] == 0 && infoBit(1501, 2) ? "RAID1(2 or more drives)" : "RAID1");
    if (infoBit(1500, 2))
        join(levels, "RAID5");
    if (infoBit(1500, 3))
        join(levels, "RAID1E");
    if (infoBit(1500, 4))
        join(levels, "RAID6");
    // This bit works in reverse: RAID00 is listed when it is clear, while the other levels are
    // listed when theirs is set.
    if (!infoBit(1501, 1))
        join(levels, "RAID00");
    if (infoBit(1500, 5))
        join(levels, infoBit(1501, 3) ? "RAID10(2 or more drives per span)" : "RAID10");
    if (infoBit(1500, 6))
        join(levels, "RAID50");
    if (infoBit(1500, 7))
        join(levels, "RAID60");
    show::text(s, "RAID Level Supported", levels);
    show::text(s, oem.oemCode == 2 ? "Enable SystemPD" : "Enable JBOD", show::yesNo(infoBit(1569, 5)));
    // Asks for the MFC data again before the mixing rows, although beginSection has loaded it; a
    // failure here ends the section after the rows above.
    status = getMFCdata();
    if (status != 0)
        return status;
    show::text(s, "Mix in Enclosure", allowed(mfc[24]));
    show::text(s, "Mix of SAS/SATA of HDD type in VD", allowed(mfc[25]));
    show::text(s, "Mix of SAS/SATA of SSD type in VD", allowed(mfc[44]));
    show::text(s, "Mix of SSD/HDD in VD", allowed(mfc[45]));
    show::text(s, "SAS Disable", show::yesNo(oem.sasDisabled != 0));
    show::number(s, "Max Arms Per VD", info[1340]);
    show::number(s, "Max Spans Per VD", info[1341]);
    show::number(s, "Max Arrays", info[1342]);
    show::number(s, "Max VD per array", info[1928]);
    show::number(s, "Max Number of VDs", info[1343]);
    show::number(s, "Max Parallel Commands", le16(info + 1464));
    show::number(s, "Max SGE Count", le16(info + 1466));
    // A sector count, never negative: 0x80000000 is 2147483648 sectors.
    char t[100] = {};
    std::snprintf(t, sizeof t, "%u sectors", le32(info + 1468));
    show::text(s, "Max Data Transfer Size", t);
    show::number(s, "Max Strips PerIO", le16(info + 1498));
    show::number(s, "Max Configurable Lumatier Size(GB)", le16(info + 1936));
    show::number(s, "Max Transportable DGs", info[1998]);
    show::text(s, "Enable Snapdump", show::yesNo(infoBit(1572, 4)));
    // The bit is inverted: when it is set, SCSI unmap is off, so a clear bit reads "Yes". The rows
    // before and after it use their bits directly.
    show::text(s, "Enable SCSI Unmap", show::yesNo(!infoBit(1572, 5)));
    show::text(s, "Read cache bypass enabled for Parity RAID LDs", show::yesNo(infoBit(1572, 7)));
    modelDebug(3, "Exiting AdapterDataCvf::getShowCapabilities retCode = %d", 0);
    show::text(s, "FDE Drive Mix Support", show::yesNo(infoBit(2121, 1)));
    return 0;
}

} // namespace quovarn
