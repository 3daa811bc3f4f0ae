// AdapterDataCvf report sections of the controller's capability bits: the
// supported controller, drive and virtual-drive operations and the
// enterprise key management details.

#include <cstdio>
#include <string>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/AdapterShow.h"
#include "cvfdata/records/KrBiosData.h"
#include "model/ModelDebug.h"
#include "runtime/messages/Messages.h"

namespace quovarn {

// A "Yes"/"No" row of one controller-information bit.
struct AdapterDataCvf::FlagRow {
    // May be null, in which case addFlagRows supplies the reconstruction word that fits the
    // current personality.
    const char* key;
    uint16_t byte;
    uint8_t bit;
};

namespace {

using FlagRow = AdapterDataCvf::FlagRow;

// How a row of the controller operations shows its bit.
enum class Shown : uint8_t {
    Plain,       // "Yes" when set
    // For bits that report a missing ability, so the row still reads as support: a clear bit gives
    // "Yes".
    Reversed,    // "No" when set
    OnlyWhenSet, // present only when set, then "Yes"
};

// One row of the controller operations, read by addSupportedRows. The gate is checked first, then
// the bit, and only then is the key worked out.
struct OpRow {
    const char* key; // null: the key is composed (see `composedKey`)
    uint16_t byte;
    uint8_t bit;
    Shown shown;
    uint16_t gateByte; // 0: no gate; else present only when gateByte.gateBit is set
    uint8_t gateBit;
};

// Zero can serve as the marker because no row is gated by byte 0; a gate on that byte could not be
// expressed.
constexpr uint16_t kNoGate = 0;

// Rows are added in table order, which does not follow byte order. A row with a null key needs its
// own case in composedKey, or it falls to the default there and is labelled as the download chunk
// size. The rows at bytes 1456 and 2480 are picked out by byte number in addSupportedRows, so
// another row on either byte would get the same special value. Some gates are also rows of their
// own: 1956 bit 0 is "Support PI" and also decides whether the three LDPI type rows appear.
const OpRow kAdapterOps[] = {
    {"Rebuild Rate", 1504, 0, Shown::Plain, kNoGate, 0},
    {"CC Rate", 1504, 1, Shown::Plain, kNoGate, 0},
    {"BGI Rate ", 1504, 2, Shown::Plain, kNoGate, 0},
    {nullptr, 1504, 3, Shown::Plain, kNoGate, 0}, // "%s Rate"
    {"Patrol Read Rate", 1504, 4, Shown::Plain, kNoGate, 0},
    {"Alarm Control", 1504, 5, Shown::Plain, kNoGate, 0},
    {"Cluster Support", 1504, 6, Shown::Plain, kNoGate, 0},
    {nullptr, 1456, 0, Shown::Plain, kNoGate, 0}, // energy pack
    {"Spanning", 1505, 0, Shown::Plain, kNoGate, 0},
    {nullptr, 1505, 1, Shown::Plain, kNoGate, 0}, // "Dedicated %s"
    {nullptr, 1505, 2, Shown::Plain, kNoGate, 0}, // "Revertible %ss"
    {"Foreign Config Import", 1505, 3, Shown::Plain, kNoGate, 0},
    {"Self Diagnostic", 1505, 4, Shown::Plain, kNoGate, 0},
    {"Allow Mixed Redundancy on Array", 1505, 5, Shown::Plain, kNoGate, 0},
    {nullptr, 1505, 6, Shown::Plain, kNoGate, 0}, // "Global %ss"
    {"Deny SCSI Passthrough", 1505, 7, Shown::Plain, kNoGate, 0},
    {"Deny SMP Passthrough", 1506, 0, Shown::Plain, kNoGate, 0},
    {"Deny STP Passthrough", 1506, 1, Shown::Plain, kNoGate, 0},
    {"Support more than 8 Phys", 1506, 2, Shown::Plain, kNoGate, 0},
    {"FW and Event Time in GMT", 1506, 3, Shown::Plain, kNoGate, 0},
    {"Support Enhanced Foreign Import", 1506, 4, Shown::Plain, kNoGate, 0},
    {"Support Enclosure Enumeration", 1506, 5, Shown::Plain, kNoGate, 0},
    {"Support Allowed Operations", 1506, 6, Shown::Plain, kNoGate, 0},
    {"Abort CC on Error", 1506, 7, Shown::Plain, kNoGate, 0},
    {"Support Multipath", 1507, 0, Shown::Plain, kNoGate, 0},
    {"Support Odd & Even Drive count in RAID1E", 1507, 1, Shown::Plain, kNoGate, 0},
    {"Support Security", 1507, 2, Shown::Plain, kNoGate, 0},
    {"Support Config Page Model", 1507, 3, Shown::Plain, kNoGate, 0},
    {"Support the OCE without adding drives", 1507, 4, Shown::Plain, kNoGate, 0},
    {"Support EKM", 1507, 5, Shown::Plain, kNoGate, 0},
    {"Snapshot Enabled", 1507, 6, Shown::Plain, kNoGate, 0},
    {"Support PI", 1956, 0, Shown::Plain, kNoGate, 0},
    {"Support LDPI Type1", 1956, 1, Shown::Plain, 1956, 0},
    {"Support LDPI Type2", 1956, 2, Shown::Plain, 1956, 0},
    {"Support LDPI Type3", 1956, 3, Shown::Plain, 1956, 0},
    {"Support Ld BBM Info", 1956, 4, Shown::Plain, kNoGate, 0},
    {"Support Shield State", 1956, 5, Shown::Plain, kNoGate, 0},
    {"Block SSD Write Disk Cache Change", 1956, 6, Shown::Plain, kNoGate, 0},
    {"Support Suspend Resume BG ops", 1956, 7, Shown::Plain, kNoGate, 0},
    {"Support Emergency Spares", 1957, 0, Shown::Plain, kNoGate, 0},
    {"Support Set Link Speed", 1957, 1, Shown::Plain, kNoGate, 0},
    {nullptr, 1957, 3, Shown::Plain, kNoGate, 0}, // JBOD / SystemPD
    {"Support Perf Tuning", 1957, 5, Shown::Plain, kNoGate, 0},
    {"Support SSD PatrolRead", 1957, 6, Shown::Plain, kNoGate, 0},
    {"Real Time Scheduler", 1957, 7, Shown::Plain, kNoGate, 0},
    {"Support Reset Now", 1958, 0, Shown::Plain, kNoGate, 0},
    {"Support Emulated Drives", 1958, 1, Shown::Plain, kNoGate, 0},
    {"Headless Mode", 1958, 2, Shown::Plain, kNoGate, 0},
    {nullptr, 1958, 3, Shown::Plain, kNoGate, 0}, // "Dedicated %ss Limited"
    {"Point In Time Progress", 1958, 5, Shown::Plain, kNoGate, 0},
    {"Extended LD", 2024, 5, Shown::Plain, kNoGate, 0},
    {"Support Uneven span ", 1958, 4, Shown::Plain, kNoGate, 0},
    {"Support Maintenance Mode", 1959, 5, Shown::Plain, kNoGate, 0},
    {"Support Diagnostic results", 1959, 6, Shown::Plain, kNoGate, 0},
    {"Support Ext Enclosure", 1959, 4, Shown::Plain, kNoGate, 0},
    {"Support Sesmonitoring", 2026, 0, Shown::Plain, kNoGate, 0},
    {"Support SecurityonJBOD", 2026, 2, Shown::Plain, kNoGate, 0},
    {"Support ForceFlash", 2025, 7, Shown::Plain, kNoGate, 0},
    {"Support DisableImmediateIO", 2024, 3, Shown::Plain, kNoGate, 0},
    {"Support LargeIOSupport", 2027, 6, Shown::Plain, kNoGate, 0},
    {"Support DrvActivityLEDSetting", 2025, 5, Shown::Plain, kNoGate, 0},
    {"Support FlushWriteVerify", 2027, 3, Shown::Plain, kNoGate, 0},
    {"Support CPLDUpdate", 2026, 5, Shown::Plain, kNoGate, 0},
    {"Support ForceTo512e", 2025, 2, Shown::Plain, kNoGate, 0},
    {"Support discardCacheDuringLDDelete", 2026, 3, Shown::Plain, kNoGate, 0},
    {"Support JBOD Write cache", 2026, 6, Shown::Plain, kNoGate, 0},
    {"Support Large QD Support", 2027, 4, Shown::Plain, kNoGate, 0},
    {"Support Ctrl Info Extended", 2044, 0, Shown::Plain, kNoGate, 0},
    {"Support AES Encryption Algorithm", 2044, 2, Shown::Plain, kNoGate, 0},
    {"Support Encrypted MFC", 2044, 3, Shown::Plain, kNoGate, 0},
    {"Support Snapdump", 2121, 0, Shown::Plain, kNoGate, 0},
    {"Support Force Personality Change", 2121, 2, Shown::Plain, kNoGate, 0},
    {"Support Dual Fw Image", 2045, 1, Shown::Plain, kNoGate, 0},
    {"Support PSOC Update", 2121, 3, Shown::Plain, kNoGate, 0},
    {"Support Secure Boot", 2121, 4, Shown::Plain, kNoGate, 0},
    {"Support Debug Queue", 2025, 0, Shown::Plain, kNoGate, 0},
    {"Support Least Latency Mode", 2121, 7, Shown::Reversed, kNoGate, 0},
    {"Support OnDemand Snapdump", 2121, 5, Shown::Plain, kNoGate, 0},
    {"Support Clear Snapdump", 2121, 6, Shown::Plain, kNoGate, 0},
    {"Support FW Triggered Snapdump", 2122, 4, Shown::Reversed, 2121, 0},
    {"Support PHY current speed", 2123, 0, Shown::Plain, kNoGate, 0},
    {"Support Lane current speed", 2123, 1, Shown::Plain, kNoGate, 0},
    {"Support NVMe Width", 2123, 2, Shown::Plain, kNoGate, 0},
    {"Support Lane DeviceType", 2123, 3, Shown::Plain, kNoGate, 0},
    {"Support Extended Drive performance Monitoring", 2123, 4, Shown::Plain, kNoGate, 0},
    {"Support NVMe Repair", 2123, 5, Shown::Plain, kNoGate, 0},
    {"Support Platform Security", 2123, 6, Shown::Plain, kNoGate, 0},
    {"Support None Mode Params", 2123, 7, Shown::Plain, kNoGate, 0},
    {"Support Extended Controller Property", 2124, 3, Shown::Plain, kNoGate, 0},
    {"Support Smart Poll Interval for DirectAttached", 2124, 1, Shown::Plain, kNoGate, 0},
    {"Support Write Journal Pinning", 2124, 5, Shown::Plain, kNoGate, 0},
    {"Support SMP Passthru with Port Number", 2124, 4, Shown::Plain, kNoGate, 0},
    {"Support SnapDump Preboot Trace Buffer Toggle", 2124, 0, Shown::Plain, kNoGate, 0},
    {"Support Parity Read Cache Bypass", 2124, 7, Shown::Plain, kNoGate, 0},
    {"Support NVMe Init Error Device ConnectorIndex", 2124, 6, Shown::Plain, kNoGate, 0},
    {"Support VolatileKey", 2125, 4, Shown::Plain, kNoGate, 0},
    {"Support PSOC Part Information", 2125, 5, Shown::Plain, kNoGate, 0},
    {"Support Slow array threshold calculation", 2125, 6, Shown::Plain, kNoGate, 0},
    {"Support PCIe Reference Clock override", 2125, 7, Shown::Plain, kNoGate, 0},
    {"Support Target ID Reuse", 2126, 0, Shown::OnlyWhenSet, kNoGate, 0},
    {"Support PCIe PERST override", 2126, 1, Shown::Plain, kNoGate, 0},
    {"Support Drive FW Download Mask", 2126, 2, Shown::Plain, kNoGate, 0},
    {"Support Drive FW Download Mode-5", 2481, 0, Shown::Reversed, 2126, 2},
    {"Support Drive FW Download Mode-7", 2481, 1, Shown::Reversed, 2126, 2},
    {"Support Drive FW Download Mode-E", 2481, 2, Shown::Reversed, 2126, 2},
    {nullptr, 2480, 0, Shown::Plain, 2126, 3}, // chunk size
    {"Support Start of day PL log capture", 2126, 4, Shown::Plain, kNoGate, 0},
    {"Support Drive Unrecovered Medium Error Count", 2126, 5, Shown::Plain, kNoGate, 0},
    {"Support Report Delay OCR Range", 2127, 0, Shown::Plain, kNoGate, 0},
    {"Support Phy State Control", 2127, 1, Shown::Plain, kNoGate, 0},
    {"Support Drive Makers Authority", 2127, 2, Shown::Plain, kNoGate, 0},
    {"Support Inactivity Print", 2127, 5, Shown::Plain, kNoGate, 0},
    {"Support NVMe Thermal Poll", 2127, 3, Shown::Plain, kNoGate, 0},
    {"Support Disabling Auto Select Boot Drive", 2127, 6, Shown::Plain, kNoGate, 0},
};

// No key is null here, and none should be: addFlagRows would label such a row with the virtual
// drives' reconstruction word. These rows have no gate and no reversal, so a "Deny" row says "Yes"
// when the denial is in force.
const FlagRow kPdOps[] = {
    {"Force Online", 1516, 0},
    {"Force Offline", 1516, 1},
    {"Force Rebuild", 1516, 2},
    {"Deny Force Failed", 1516, 3},
    {"Deny Force Good/Bad", 1516, 4},
    {"Deny Missing Replace", 1516, 5},
    {"Deny Clear", 1516, 6},
    {"Deny Locate", 1516, 7},
    {"Support Power State", 1517, 0},
    {"Set Power State For Cfg", 1517, 1},
    {"Support T10 Power State", 1517, 2},
    {"Support Temperature", 1517, 3},
    {"NCQ", 1517, 6},
    {"Support Max Rate SATA", 1517, 7},
    {"Support Degraded Media", 1518, 0},
    {"Support Parallel FW Update", 1518, 1},
    {"Support Drive Crypto Erase", 1518, 2},
    {"Support SSD Wear Gauge", 1518, 4},
    {"Support Sanitize", 1518, 3},
    {"Support Extended Sanitize", 1518, 6},
    {"Support Physical Link Speed", 1518, 7},
    {"Support Write Buffer 16", 1519, 0},
};

// Byte 2026 bit 3 also feeds a row of kAdapterOps under a slightly different key, so a change to
// that bit's position has to be made in both tables. The one null key is the row whose wording
// depends on the personality.
const FlagRow kVdOps[] = {
    {"Read Policy", 1508, 0},
    {"Write Policy", 1508, 1},
    {"IO Policy", 1508, 2},
    {"Access Policy", 1508, 3},
    {"Disk Cache Policy", 1508, 4},
    {nullptr, 1508, 5}, // the reconstruction word
    {"Deny Locate", 1508, 6},
    {"Deny CC", 1508, 7},
    {"Allow Ctrl Encryption", 1509, 0},
    {"Enable LDBBM", 1509, 1},
    {"Support Swiftlane", 1509, 2},
    {"Performance Metrics", 1509, 3},
    {"Power Savings", 1509, 4},
    {"Support Powersave Max With Cache", 1509, 5},
    {"Support Breakmirror", 1509, 6},
    {"Support SSC WriteBack", 1509, 7},
    {"Support SSC Association", 1510, 0},
    {"Support VD Hide", 1510, 5},
    {"Support VD Cachebypass", 2026, 1},
    {"Support VD discardCacheDuringLDDelete", 2026, 3},
    {"Support VD Scsi Unmap", 1510, 4},
};

// Personality 3 replaces "Hot Spare" with "Spare", "BBU" with "Energy Pack" and "Reconstruction"
// with "Transformation" in the keys. Since the keys themselves change, code that looks rows up by
// name must know the personality.
bool alternateWords() { return Resource::getInstance()->getPersonality() == 3; }

// The key of a composed row of the controller operations.
std::string composedKey(const OpRow& r, uint32_t oem)
{
    const bool alt = alternateWords();
    const char* spare = alt ? "Spare" : "Hot Spare";
    // The "Limited" row spells the word without a space, unlike the other spare rows, so the two
    // forms are kept apart. Under the alternate wording both are "Spare".
    const char* spare2 = alt ? "Spare" : "HotSpare";
    char t[100] = {};
    // Byte and bit are folded into one number so that a single switch can tell the rows apart.
    // With bit below 8 no two pairs collide: byte 1505 bit 2 is 12042 and byte 1505 bit 6 is
    // 12046.
    switch (r.byte * 8 + r.bit) {
    // OEM code 3 gets the noun, in the wording of the personality; any other code gets
    // "Reconstruct Rate" even under the alternate wording.
    case 1504 * 8 + 3: std::snprintf(t, sizeof t, "%s Rate", oem == 3 ? (alt ? "Transformation" : "Reconstruction") : "Reconstruct"); break;
    case 1456 * 8 + 0: std::snprintf(t, sizeof t, "%s", alt ? "Energy Pack" : "BBU"); break;
    case 1505 * 8 + 1: std::snprintf(t, sizeof t, "Dedicated %s", spare); break;
    // The format is a %s followed by a literal s, which makes the plural: "Hot Spare" becomes
    // "Revertible Hot Spares".
    case 1505 * 8 + 2: std::snprintf(t, sizeof t, "Revertible %ss", spare); break;
    case 1505 * 8 + 6: std::snprintf(t, sizeof t, "Global %ss", spare); break;
    case 1957 * 8 + 3: std::snprintf(t, sizeof t, "%s", oem == 2 ? "Support SystemPD" : "Support JBOD"); break;
    case 1958 * 8 + 3: std::snprintf(t, sizeof t, "Dedicated %ss Limited", spare2); break;
    // Meant for the byte 2480 row, the only null-key row of kAdapterOps without a case above.
    default: std::snprintf(t, sizeof t, "%s", "Supported Drive FW Download Chunk Size"); break;
    }
    return t;
}

// Works on a plain buffer rather than on the object, so the caller must pass controller
// information that has been loaded and is long enough for the highest byte in rows. Every row
// gives exactly one "Yes" or "No"; none is skipped.
void addFlagRows(json::Object& s, const uint8_t* info, const FlagRow* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // A table handled here can carry only one kind of null key, because each of them turns
        // into this same word.
        const char* key = rows[i].key != nullptr ? rows[i].key : (alternateWords() ? "Transformation" : "Reconstruction");
        show::text(s, key, show::yesNo(show::bit(info, rows[i].byte, rows[i].bit)));
    }
}

} // namespace

// Shared body of the physical and virtual drive sections. The builder name goes to beginSection
// and into the exit trace, so it should match the public method that calls it. Nothing is added to
// the section when beginSection fails.
int AdapterDataCvf::flagSection(const char* builder, const FlagRow* rows, size_t count, json::Object* section)
{
    int status = beginSection(builder);
    if (status != 0)
        return status;
    addFlagRows(*section, ctrlInfo_, rows, count);
    modelDebug(3, "Exiting AdapterDataCvf::%s retcode = %d", builder, 0);
    return 0;
}

// Reports no status, so the caller must have the controller information loaded before calling. The
// OEM code affects only the composed keys, not which rows appear or their values.
void AdapterDataCvf::addSupportedRows(json::Object& s, uint32_t oem)
{
    for (const OpRow& r : kAdapterOps) {
        // A closed gate drops the row entirely instead of showing "No". For "Support FW Triggered
        // Snapdump", 2121 bit 0 clear means no row; with it set, 2122 bit 4 clear gives "Yes" and
        // set gives "No", as the row is reversed.
        if (r.gateByte != kNoGate && !infoBit(r.gateByte, r.gateBit))
            continue;
        const bool set = infoBit(r.byte, r.bit);
        // Used by "Support Target ID Reuse": a clear bit leaves no trace in the report, so a
        // missing row there means the bit is off.
        if (r.shown == Shown::OnlyWhenSet && !set)
            continue;
        const std::string key = r.key != nullptr ? std::string(r.key) : composedKey(r, oem);
        // This row shows the whole byte as a size, so the bit number in its table entry plays no
        // part in the value. A byte of 64 prints as "64 KB". Its gate, 2126 bit 3, has already
        // been checked above and has no row of its own.
        if (r.byte == 2480) {
            char t[100] = {};
            std::snprintf(t, sizeof t, "%d KB", ctrlInfo_[2480]);
            show::text(s, key, t);
        } else if (r.byte == 1456) {
            // The table bit is ignored here as well: presence comes from the hardware check, and
            // absence reads "NA" rather than "No".
            show::text(s, key, isBatteryHWPresent() ? "Yes" : "NA");
        } else {
            // Reversal happens only at this point, so set keeps the raw bit for the tests above.
            show::text(s, key, show::yesNo(r.shown == Shown::Reversed ? !set : set));
        }
    }
}

// Both the controller information and the OEM code must be obtained before the first row is added,
// so on any failure the section is left as it came in.
int AdapterDataCvf::getShowSupportedAdpOperations(json::Object* section)
{
    int status = beginSection("getShowSupportedAdpOperations");
    if (status != 0)
        return status;
    uint32_t oem = 0;
    status = getOem(&oem);
    if (status != 0)
        return status;
    addSupportedRows(*section, oem);
    return 0;
}

// The row count is taken from the array itself, so a row added to the table is picked up with no
// other change. This works only while kPdOps is a real array; on a pointer the division would give
// a wrong count.
int AdapterDataCvf::getShowSupportedPDOperations(json::Object* section)
{
    return flagSection("getShowSupportedPDOperations", kPdOps, sizeof kPdOps / sizeof kPdOps[0], section);
}

// Runs through the same path as the physical drive section; the "Reconstruction" or
// "Transformation" key is settled later, in addFlagRows.
int AdapterDataCvf::getShowSupportedVDOperations(json::Object* section)
{
    return flagSection("getShowSupportedVDOperations", kVdOps, sizeof kVdOps / sizeof kVdOps[0], section);
}

// Loads the controller information directly instead of through flagSection, because its rows have
// their own wording and two of them depend on the first.
int AdapterDataCvf::getSecureEKMSDetails(json::Object* section)
{
    int status = getCtlrInfo();
    if (status != 0)
        return status;
    json::Object& s = *section;
    // The same bit as the "Support EKM" row of kAdapterOps, so the two sections agree on it.
    const bool capable = infoBit(1507, 5);
    show::text(s, "Capability", capable ? "Supported" : "Not Supported");
    // Lack of support is a normal answer, not an error: the section ends with the single
    // "Capability" row and the BIOS data is never requested.
    if (!capable)
        return 0;
    // Must come before biosData_ is read. If it fails, the error is returned with the "Capability"
    // row already in the section.
    status = getBIOSData();
    if (status != 0)
        return status;
    const uint8_t ekms = biosData_[9];
    // Either of bits 0 and 4 is enough: 0x10 and 0x01 both give "Available", while 0x02 gives "Not
    // Available".
    show::text(s, "Boot Agent", (ekms & 0x11) != 0 ? "Available" : "Not Available");
    // An exact comparison, not a bit test, so a value such as 5 or 6 also reads "No".
    show::text(s, "Configured", show::yesNo(ctrlInfo_[1930] == 4));
    // The raw byte is traced next to the return code because the report keeps only the outcome of
    // the mask.
    modelDebug(3, "Exiting AdapterDataCvf::getSecureEKMSDetails retcode = %d %d", 0, ekms);
    return 0;
}

} // namespace quovarn
