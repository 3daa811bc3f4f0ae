// The field printers of the energy-pack show: status, capacity, design,
// properties, the gas-gauge EEPROM value and the design-mode lines.

#include "commands/energypack/BbuShared.h"
#include "commands/energypack/SwBbuCp.h"

#include "cvfdata/records/KrCtrlInfo.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

// The offset is applied to the raw bytes of KrCtrlInfo in printBbuStatus, so it holds only as long
// as that record keeps its layout.
constexpr unsigned kNvCacheInfoByte = 2120; // bit 3: the NV cache state is reported
constexpr std::uint8_t kNvCacheInfoBit = 0x08;
// For this OEM number a zero backup time or a zero time to full is shown as N/A instead of as a
// number.
constexpr int kOemNoBackupTime = 6;

// The format must take exactly one long. Bytes and 16-bit values are widened by the parameter,
// which is why callers use %ld or %lX for them too. Text beyond 63 characters is cut.
std::string printf1(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string yesNo(bool set) { return set ? "Yes" : "No"; }

// A text field: up to its first zero byte or the end of its width.
std::string fieldText(const char* p, std::size_t width) { return std::string(p, strnlen(p, width)); }

std::string deviceName(const bbu::BbuDesignInfo& d) { return fieldText(d.deviceName, sizeof d.deviceName); }

// The limit is above 48, not at it: 48 gives "48 hour(s)" and 49 gives "48 hours +". Zero prints
// as "0 hour(s)" except for the one OEM.
std::string backupTime(unsigned hours, int oem)
{
    if (oem == kOemNoBackupTime && hours == 0)
        return "N/A";
    if (hours > 48)
        return "48 hours +";
    return printf1("%ld hour(s)", hours);
}

// The two bytes are characters, not numbers: '1' and '2' with the prefix "0x" give "0x12". Two
// zero bytes give "0x0" whatever the prefix is, and a single zero byte ends the text where it
// stands.
std::string versionText(const char* two, const char* prefix)
{
    if (two[0] == 0 && two[1] == 0)
        return "0x0";
    char text[8];
    std::snprintf(text, sizeof text, "%s%c%c", prefix, two[0], two[1]);
    return text;
}

// The retention, service-life and learn words of a mode-list entry.
const char* retentionWord(unsigned hours) { return hours == 24 ? "24+" : hours == 48 ? "48+" : "12+"; }
// Codes other than 3 and 5 fall back to "moderate", so an unknown code still yields a word.
const char* serviceLifeWord(unsigned code) { return code == 3 ? "balanced" : code == 5 ? "best" : "moderate"; }
const char* learnWord(const bbu::BbuModeEntry& e) { return (e.flags & 1) ? "transparent" : "non-transparent"; }

} // namespace

// ---- status

void SwBbuCp::statusRow(int code, const std::string& label, const std::string& value)
{
    // With a nonzero code the value is dropped: the label goes into a failure row with a dash as
    // its message, and the current section gains nothing.
    fillRow(code, label, value, "-");
    addRow(code);
}

void SwBbuCp::statusRowNum(int code, const std::string& label, long value)
{
    fillRowNum(code, label, value, "-");
    addRow(code);
}

void SwBbuCp::printBbuStatus(CpController* controller)
{
    debugPrint(3, "Entering SwBbuCp::printBbuStatus");
    // The controller info is needed only for the NV cache bit, yet it is read first, so when it
    // fails no status section is written at all.
    KrCtrlInfo info{};
    if (adapter->getControllerInfo(&info) != 0)
        return;
    sectionRows.Clear();
    int stateCode = 0;
    printStatusSummary(controller, stateCode);
    // printStatusSummary stops after the Type row for this type. That row is thrown away here, so
    // a pack of no type leaves no section and no stray row for the next printer.
    if (status.batteryType == bbu::kTypeNone) {
        sectionRows.Clear();
        return;
    }
    storeSection(isHC ? "Holdcell_Info" : "BBU_Info");
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&info);
    // stateCode comes from the battery state query in printStatusSummary, which therefore has to
    // run first. When it is nonzero, this printer and printGaugeStatus file their rows as
    // failures, and their sections are stored empty.
    printFirmwareStatus(stateCode, (raw[kNvCacheInfoByte] & kNvCacheInfoBit) != 0);
    storeSection(isHC ? "Firmware_Status" : "BBU_Firmware_Status");
    printGaugeStatus(stateCode);
    storeSection("GasGaugeStatus");
}

void SwBbuCp::printStatusSummary(CpController* controller, int& stateCode)
{
    static const char* const names[] = {"No_Batt", "Kesmor", "BBU", "Zcr_Legacy", "Trelwyn3", "Kesmor08"};
    const unsigned type = status.batteryType;
    // Types 0 to 4 index the name table directly, so type 3 prints "Zcr_Legacy". Kesmor08 takes
    // its table name only with subtype 0. Everything else shows the device name from the design
    // record, which is empty when that record could not be read.
    const bool named = type < 5 || (type == bbu::kTypeKesmor08 && status.subType == 0);
    row("Type", named ? names[type] : deviceName(design));
    if (type == bbu::kTypeNone)
        return;
    if (!isHC) {
        row("Voltage", printf1("%ld mV", status.voltage));
        row("Current", printf1("%ld mA", status.current));
    }
    row("Temperature", printf1("%ld C", status.temperature));

    std::uint32_t state = 0;
    // The result goes back through the reference so that the caller can mark the later status rows
    // with it. The state's own row is the one that carries a readable error text; the rows after
    // it have only a dash.
    stateCode = adapter->getBatteryState(&state);
    const char* stateLabel = isHC ? "State" : "Battery State";
    if (stateCode != 0) {
        fillRow(stateCode, stateLabel, "", isHC ? "Unable to get Status" : "Unable to get battery Status");
        addRow(stateCode);
    } else {
        static const char* const states[] = {"Missng",     "Optimal",    "Failed",     "Learning",     "Dgrd-NdAtn",
                                             "Dgrd-NdAtn", "Dgrd-NdAtn", "Dgrd-NdAtn", "Dgrd-Charging", "Dgrd-Comm Fail"};
        // The table covers states 0 to 9, and 4 to 7 share one text. State 255 prints "Unknown",
        // and other values print an empty string rather than reading past the table.
        statusRow(0, stateLabel, state < 10 ? states[state] : state == 255 ? "Unknown" : "");
    }
    std::string line1, line2;
    // A result of 1 means that the lines are to be shown, not that an error occurred. The second
    // row has an empty label because it continues the sentence of the first.
    if (printBbuDesignMode(controller, line1, line2) == 1) {
        statusRow(stateCode, "Design Mode", line1);
        statusRow(stateCode, "", line2);
    }
}

void SwBbuCp::printFirmwareStatus(int code, bool nvCacheRow)
{
    const bool battery = !isHC;
    // Bit 3 is tested before bit 4, so a status with both set reads as "Charging".
    const std::string charging =
        bbu::statusBit(status, 3) ? "Charging" : bbu::statusBit(status, 4) ? "Discharging" : "None";
    struct Line {
        bool shown;
        const char* label;
        std::string value;
    };
    // The order of this table is the order of the printed rows. A battery gets every line but the
    // NV cache one. A Holdcell gets the three marked true, plus the NV cache line when the
    // controller reports that state.
    const Line lines[] = {
        {battery, "Charging Status", charging},
        {battery, "Voltage", bbu::statusBit(status, 1) ? "Low" : "OK"},
        {battery, "Temperature", bbu::statusBit(status, 2) ? "High" : "OK"},
        {battery, "Learn Cycle Requested", yesNo(bbu::statusBit(status, 5))},
        {battery, "Learn Cycle Active", yesNo(bbu::statusBit(status, bbu::kBitLearnActive))},
        {battery, "Learn Cycle Status", bbu::statusBit(status, 7) ? "Failed" : "OK"},
        {battery, "Learn Cycle Timeout", yesNo(bbu::statusBit(status, 8))},
        {battery, "I2C Errors Detected", yesNo(bbu::statusBit(status, 9))},
        {battery, "Battery Pack Missing", yesNo(bbu::statusBit(status, 0))},
        {isHC && nvCacheRow, "NVCache State", bbu::statusBit(status, 18) ? "Faulty" : "OK"},
        {true, "Replacement required", yesNo(bbu::statusBit(status, 10))},
        {battery, "Remaining Capacity Low", yesNo(bbu::statusBit(status, 11))},
        {battery, "Periodic Learn Required", yesNo(bbu::statusBit(status, 12))},
        {battery, "Transparent Learn", yesNo(bbu::statusBit(status, 13))},
        {true, "No space to cache offload", yesNo(bbu::statusBit(status, 14))},
        {battery, "Pack is about to fail & should be replaced", yesNo(bbu::statusBit(status, 15))},
        {true, "Module microcode update required", yesNo(bbu::statusBit(status, 17))},
    };
    for (const Line& l : lines)
        if (l.shown)
            statusRow(code, l.label, l.value);
}

void SwBbuCp::printGaugeStatus(int code)
{
    const unsigned type = status.batteryType;
    const unsigned word = bbu::gauge16(status, 32);
    static const char* const labels[] = {"Fully Discharged",         "Fully Charged",    "Discharging",
                                         "Initialized",              "Remaining Time Alarm",
                                         "Terminate Discharge Alarm", "Over Temperature", "Charging Terminated",
                                         "Over Charged"};
    // Each position pairs with the label at the same index, so both arrays must keep the same
    // order and length as the loop bound of 9. For example, a word of 0x0020 has only bit 5 set
    // and gives Yes for "Fully Charged" and No for the other eight.
    static const unsigned bits[] = {4, 5, 6, 7, 8, 11, 12, 14, 15};
    // For these packs the word is printed in hex and not decoded, but the nine bit rows still
    // appear, each as N/A. A Holdcell matches neither test and gets no such rows.
    const bool rawCode = type == bbu::kTypeKesmor08 || (type == bbu::kTypeBbu && status.subType != 0);
    const bool bitRows = type == 1 || type == 3 || type == 4 || (type == bbu::kTypeBbu && status.subType == 0);
    if (rawCode)
        statusRow(code, "GasGauge StatusCode", printf1("0x%lX", word));
    if (rawCode || bitRows)
        for (unsigned i = 0; i < 9; ++i)
            statusRow(code, labels[i], rawCode ? "N/A" : yesNo((word >> bits[i]) & 1));

    // The gauge bytes are laid out by pack type, so one offset has different meanings in these
    // branches: offset 38 is the charger control value here but the remaining capacity for
    // kTypeBbu. An offset must not be carried from one branch to another.
    if (type == 1 || type == 3 || type == 4 || type == 5) {
        const unsigned relative = bbu::gauge16(status, 34);
        // This charge is capped at 100, so a reading of 104 prints as 100%. The absolute charge
        // below is printed as read.
        statusRow(code, "Relative State of Charge", printf1("%ld%%", relative > 100 ? 100 : relative));
        statusRowNum(code, "Charger System State", bbu::gauge16(status, 36));
        statusRowNum(code, "Charger System Ctrl", bbu::gauge16(status, 38));
        statusRow(code, "Charging current", printf1("%ld mA", bbu::gauge16(status, 40)));
        statusRow(code, "Absolute state of charge", printf1("%ld%%", bbu::gauge16(status, 42)));
        statusRow(code, "Max Error", printf1("%ld%%", bbu::gauge16(status, 44)));
    } else if (type == bbu::kTypeBbu) {
        static const char* const charger[] = {"Off", "Complete", "In Progress"};
        const unsigned state = bbu::gauge16(status, 36);
        statusRow(code, "Relative State of Charge", printf1("%ld%%", bbu::gauge16(status, 34)));
        // States 0 to 2 index the table; the check keeps larger values from reading past its end.
        statusRow(code, "Charger System State", state < 3 ? charger[state] : "Unknown");
        statusRowNum(code, "Remaining Capacity", bbu::gauge16(status, 38));
        statusRowNum(code, "Full Charge Capacity", bbu::gauge16(status, 40));
        statusRow(code, "Is SOH Good", yesNo(bbu::gauge8(status, 42) != 0));
    } else if (type == bbu::kTypeHoldcell) {
        const unsigned capacitance = bbu::gauge8(status, 33);
        // The high and low bytes of the energy are not neighbours: byte 35 is the high one and
        // byte 32 the low one. With 1 and 44 in them the sum is 256 + 44, printed as "300 J".
        statusRow(code, "Pack Energy", printf1("%ld J", bbu::gauge8(status, 35) * 256 + bbu::gauge8(status, 32)));
        statusRow(code, "Capacitance", capacitance <= 99 ? printf1("%ld %%", capacitance) : "100 %");
        statusRowNum(code, "Remaining Reserve Space", bbu::gauge8(status, 34));
    }
    if (!isHC) {
        // The zero is what remains if the OEM read fails, and it keeps backupTime from choosing
        // N/A.
        int oem = 0;
        getBbuGetOem(oem);
        statusRow(code, "Battery backup charge time", backupTime(status.backupHours, oem));
    }
}

// ---- capacity and design

void SwBbuCp::printBbuCapInfo()
{
    debugPrint(3, "Entering SwBbuCp::printBbuCapInfo");
    std::uint32_t oem = 0;
    // A failed read counts as OEM 0, so the N/A case for the time to full does not apply and the
    // minutes are printed.
    if (adapter->getOem(&oem) != 0)
        oem = 0;
    sectionRows.Clear();
    // The value 0xFFFF stands for a time that is not available, while 0 is printed as "0 min".
    auto minutes = [](unsigned v) { return v == 0xFFFF ? std::string("Unavailable") : printf1("%ld min", v); };
    row("Relative State of Charge", printf1("%ld%%", capacity.relativeCharge));
    row("Absolute State of charge", printf1("%ld%%", capacity.absoluteCharge));
    row("Remaining Capacity", printf1("%ld mAh", capacity.remainingCapacity));
    row("Full Charge Capacity", printf1("%ld mAh", capacity.fullChargeCapacity));
    row("Run time to empty", minutes(capacity.runTimeToEmpty));
    row("Average time to empty", minutes(capacity.avgTimeToEmpty));
    row("Average Time to full", oem == static_cast<std::uint32_t>(kOemNoBackupTime) && capacity.avgTimeToFull == 0
                                    ? std::string("N/A ")
                                    : minutes(capacity.avgTimeToFull));
    row("Cycle Count", printf1("%ld", capacity.cycleCount));
}

void SwBbuCp::printModuleRows(const char* prefix, const bbu::HcModuleInfo& m, bool pcbPrefix)
{
    const std::string p = prefix;
    // The date is packed with the day in bits 0 to 4, the month in bits 5 to 8 and the years since
    // 1980 above them. For example, 17615 is 34 * 512 + 6 * 32 + 15 and prints as 15/06/2014.
    const unsigned day = m.mfgDate & 0x1F, month = (m.mfgDate >> 5) & 0x0F, year = 1980 + (m.mfgDate >> 9);
    char date[32];
    std::snprintf(date, sizeof date, "%02u/%02u/%u", day, month, year);
    row(p + "BatversionNo", versionText(m.batteryVersion, "0x"));
    // The first serial byte is the high one, so the bytes 1 and 2 give 258, padded to "00258".
    row(p + "SerialNo", printf1("%05ld", (m.serialNumber[0] << 8) | m.serialNumber[1]));
    row(p + " Date of Manufacture", date);
    row(p + "PcbAssmNo", fieldText(m.pcbAssembly, sizeof m.pcbAssembly));
    row(p + "PCBversionNo", versionText(m.pcbVersion, pcbPrefix ? "0x" : ""));
    row(p + "BatPackAssmNo", fieldText(m.packAssembly, sizeof m.packAssembly));
}

void SwBbuCp::printBbuDesignInfo()
{
    debugPrint(3, "Entering SwBbuCp::printBbuDesignInfo");
    // A first byte of zero means that there is no number. readRecords zeroes the record when its
    // read fails, so that case ends as N/A too.
    const std::string batteryFru = mfg.batteryFru[0] ? fieldText(mfg.batteryFru, 8) : "N/A";
    const std::string memoryFru = mfg.memoryFru[0] ? fieldText(mfg.memoryFru, 8) : "N/A";
    char date[32];
    std::snprintf(date, sizeof date, "%02u/%02u/%u", design.mfgDate & 0x1F, (design.mfgDate >> 5) & 0x0F,
                  (design.mfgDate >> 9) & 0xFFFF);
    if (status.batteryType == bbu::kTypeHoldcell) {
        row("Date of Manufacture", date);
        rowNum("Serial Number", design.serialNumber);
        row("Manufacture Name", fieldText(design.manufacturer, sizeof design.manufacturer));
        row("Design Capacity", printf1("%ld J", design.designCapacity));
        row("Device Name", deviceName(design));
        row("tmmFru", memoryFru);
        // Only the report form (erase false) of the cache-flash command.
        std::uint64_t badBlocks = 0, flashSize = 0;
        // This text stays when the flash report fails; the failure adds no failure row and does
        // not change the command's result.
        std::string size = "N/A";
        if (adapter->adpFlashErase(&badBlocks, false, &flashSize) == 0) {
            // The firmware counts the flash in KiB, the unit formatSize takes.
            char text[kSizeTextBytes];
            formatSize(flashSize, text);
            size = text;
        }
        row("Holdcell Flash Size", size);
        // A module whose read failed is left out instead of being printed from its zeroed record.
        if (moduleRecord1Valid)
            printModuleRows("tmm", modules[0], true);
        if (moduleRecord2Valid)
            printModuleRows("scap", modules[1], false);
    } else {
        row("Date of Manufacture", date);
        row("Design Capacity", printf1("%ld mAh", design.designCapacity));
        row("Design Voltage", printf1("%ld mV", design.designVoltage));
        rowNum("Specification Info", design.specInfo);
        rowNum("Serial Number", design.serialNumber);
        row("Pack Stat Configuration", printf1("%0lX", design.packStat));
        row("Manufacture Name", fieldText(design.manufacturer, sizeof design.manufacturer));
        row("Device Name", deviceName(design));
        row("Device Chemistry", fieldText(design.chemistry, sizeof design.chemistry));
        row("Battery FRU", batteryFru);
        rowNum("Transparent Learn", design.transparentLearn);
        rowNum("App Data", design.appData);
    }
    if (design.moduleVersion[0] != 0)
        row("Module Version", fieldText(design.moduleVersion, sizeof design.moduleVersion));
    storeSection(isHC ? "Design_Info" : "BBU_Design_Info");
}

// ---- properties, gas gauge, design mode

void SwBbuCp::printBbuProperties()
{
    debugPrint(3, "Entering SwBbuCp::printBbuProperties");
    // Without the record the whole section is left out, so zeros are not shown as settings.
    if (!stat_kr_bbu_properties)
        return;
    const unsigned mode = properties.autoLearnMode;
    char date[24] = "None";
    if (mode == 0 || mode == 2)
        formatFwTime(properties.nextLearnTime, date);
    char text[96];
    // The days are whole days, rounded down, and the exact seconds follow: 2592000 gives "30d
    // (2592000 seconds)" and 90000 gives "1d (90000 seconds)".
    if (mode != 1)
        std::snprintf(text, sizeof text, "%ud (%u seconds)", properties.autoLearnPeriod / 86400,
                      properties.autoLearnPeriod);
    else
        std::snprintf(text, sizeof text, "None");
    row("Auto Learn Period", text);
    // oemValue was read by process before the handlers ran. For OEM 2 the row is left out
    // altogether.
    if (oemValue != 2) {
        if (mode != 1 && properties.nextLearnTime != 0)
            std::snprintf(text, sizeof text, "%s (%u seconds)", date, properties.nextLearnTime);
        else
            std::snprintf(text, sizeof text, "%s ", date);
        row("Next Learn time", text);
    }
    row("Learn Delay Interval", printf1("%ld hour(s)", properties.learnDelayInterval));
    // For mode 0 the word depends on the design record. If that record could not be read it is
    // zero, and the mode shows as "Enabled".
    row("Auto-Learn Mode", mode == 0   ? (design.transparentLearn ? "Transparent" : "Enabled")
                           : mode == 2 ? "Warn via Event"
                                       : "Disabled");
    if (properties.lastLearnTime != 0)
        row("Last Successful Learn Time", bbu::lastLearnText(properties.lastLearnTime));
    if (status.batteryType == bbu::kTypeKesmor08 && design.moduleMode != 0)
        row("BBU Mode", printf1("%ld", properties.bbuMode));
    storeSection(isHC ? "Properties" : "BBU_Properties");
}

namespace {

// "Offset" is hexadecimal: blanks, an optional 0x, then hex digits. Values
// beyond 16 bits (or no digits) are refused rather than cut.
bool gaugeOffset(const std::string& text, unsigned& offset)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // The prefix is skipped only when both of its characters are present. A text of just "0x" then
    // has no digits left and is refused.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    unsigned long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Each digit shifts the earlier ones up by four bits: "1F" goes from 1 to 1 * 16 + 15 =
        // 31.
        value = value * 16 + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(text[i]))
                                                            ? text[i] - '0'
                                                            : std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10);
        // Testing after each digit stops the loop before value can overflow, however long the text
        // is. "10000" is refused at its fifth digit, and offset is then left unchanged.
        if (value > 0xFFFF)
            return false;
        digits = true;
    }
    offset = static_cast<unsigned>(value);
    return digits;
}

} // namespace

int SwBbuCp::printGaugeEEPData(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwBbuCp::printGaugeEEPData");
    parser::OptionQuery query(command->getOptionList());
    const parser::KeyValue* offsetOption = query.getKeyValue(parser::TOKEN_OFFSET, 0);
    const parser::KeyValue* countOption = query.getKeyValue(parser::TOKEN_NUMBYTES, 0);
    unsigned offset = 0;
    // The test order matters, as both pointers must be known to be set before their values are
    // read. The description set here is what process prints with the returned code.
    if (offsetOption == nullptr || countOption == nullptr || !gaugeOffset(offsetOption->getValue(), offset)) {
        description = "Invalid input";
        return -1;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(countOption->getValueAsInt());
    DcmdMbox mbox;
    mbox.b[0] = 1;
    // Offset and count go into the mailbox byte by byte, low byte first, so the layout does not
    // depend on the host. An offset of 0x1234 puts 0x34 in byte 4 and 0x12 in byte 5.
    mbox.b[4] = static_cast<std::uint8_t>(offset);
    mbox.b[5] = static_cast<std::uint8_t>(offset >> 8);
    for (unsigned i = 0; i < 4; ++i)
        mbox.b[8 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    std::uint8_t answer[9] = {};
    DcmdCvfDpPrvParams request(bbu::kDcmdGasGaugeRead, mbox, answer, sizeof answer, 0, 0);
    const int code = controller->getController()->execute(&request);
    if (code != 0) {
        description = "BBU GasGuage not supported.";
        return code;
    }
    sectionRows.Clear();
    // Bytes 7 and 8 of the answer form one 16-bit number, low byte first: 0x10 and 0x01 print as
    // 272.
    row("Data Received (in decimal) = ", printf1(" %ld", answer[7] | (answer[8] << 8)));
    storeSection("GasGauge");
    return 0;
}

int SwBbuCp::printBbuDesignMode(CpController* controller, std::string& line1, std::string& line2)
{
    debugPrint(3, "Entering SwBbuCp::printBbuDesignMode");
    // The mode comes from a fresh read into a local record, so the properties member and its flag
    // stay as they were.
    bbu::BbuProperties props{};
    if (sendCmd(bbu::kDcmdPropertiesGet, props, controller) != 0)
        return 0;
    std::vector<std::uint8_t> list;
    // An empty list is asked to count as a failure, since no mode could be described from it.
    // Failures here give 0, and the caller then simply prints no design mode rows.
    if (getBBUModeList(controller, list, true) != 0)
        return 0;
    const unsigned mode = props.bbuMode;
    // Mode 0 is not looked up in the list. Both lines stay empty, but the result of 1 still makes
    // the caller print the two rows.
    if (mode == 0)
        return 1;
    // A successful getBBUModeList leaves at least the four count bytes, so the subtraction cannot
    // wrap below zero.
    const std::uint32_t count = static_cast<std::uint32_t>((list.size() - 4) / sizeof(bbu::BbuModeEntry));
    for (std::uint32_t i = 0; i < count; ++i) {
        bbu::BbuModeEntry e;
        // The entries lie in a plain byte buffer behind a four-byte count, so each is copied out
        // rather than accessed through a cast pointer.
        std::memcpy(&e, list.data() + 4 + i * sizeof e, sizeof e);
        if (e.modeId != mode)
            continue;
        const char* retention = e.retentionHours == 24 ? "24+ Hrs" : e.retentionHours == 48 ? "48+ Hrs" : "12+ Hrs";
        char text[160];
        std::snprintf(text, sizeof text, "%u: %s retention with a %s learn cycle", mode, retention, learnWord(e));
        line1 = text;
        std::snprintf(text, sizeof text, "   and %s service life.", serviceLifeWord(e.serviceLife));
        line2 = text;
        return 1;
    }
    return 0;
}

// ---- mode list

int SwBbuCp::getBBUModeList(CpController* controller, std::vector<std::uint8_t>& list, bool emptyFails)
{
    // The list is read in two steps: the head alone gives the count, and the second read fetches a
    // buffer sized from it.
    bbu::BbuModeListHead head{};
    // The head read takes the count: a list of no mode is shorter than it.
    logSend(bbu::kDcmdModesGet);
    int code = bbu::sendVariable(controller, bbu::kDcmdModesGet, reinterpret_cast<std::uint8_t*>(&head), sizeof head,
                                 sizeof head.count);
    if (code != 0) {
        debugPrint(4, "SwBbuCp::getBBUModeList KR_DCMD_BBU_MODES_GET failed with retCode=%d", code);
        return code;
    }
    debugPrint(4, "SwBbuCp::getBBUModeList KR_DCMD_BBU_MODES_GET returned with mode count=%d",
               static_cast<int>(head.count));
    if (head.count == 0 && emptyFails)
        return -1;
    // Mode ids are one byte: a larger count is no list this command can hold.
    if (head.count > 255)
        return -1;
    // Three modes take 4 + 24 = 28 bytes. The limit of 255 above keeps the length at 2044 bytes or
    // less. A count of 0 that is allowed reads just the four count bytes again.
    const std::uint32_t length = 4 + 8 * head.count;
    list.assign(length, 0);
    logSend(bbu::kDcmdModesGet);
    code = bbu::sendDcmd(controller, bbu::kDcmdModesGet, list.data(), length);
    if (code != 0) {
        list.clear();
        return code;
    }
    // Only the entries that both the count and the bytes read hold.
    std::uint32_t count = 0;
    std::memcpy(&count, list.data(), 4);
    // The count can differ between the two reads. If it fell from 3 to 2, the list is cut to 20
    // bytes so that the unused tail is not taken for a mode. If it grew, the list keeps the
    // entries there was room for.
    if (count < head.count)
        list.resize(4 + 8 * static_cast<std::size_t>(count));
    return 0;
}

void SwBbuCp::printBbuModes(const std::vector<std::uint8_t>& list)
{
    json::Object modes;
    // A list shorter than its count field has no entries; without this test the subtraction would
    // wrap to a huge number.
    const std::size_t count = list.size() < 4 ? 0 : (list.size() - 4) / sizeof(bbu::BbuModeEntry);
    for (std::size_t i = 0; i < count; ++i) {
        bbu::BbuModeEntry e;
        std::memcpy(&e, list.data() + 4 + i * sizeof e, sizeof e);
        // The modes become members of one object, named by their id, and not rows in sectionRows.
        // An empty list therefore still stores the heading, with nothing under it.
        char name[16], text[160];
        std::snprintf(name, sizeof name, "Mode-%u", e.modeId);
        // The learn and service-life words stand in each other's place here.
        std::snprintf(text, sizeof text, "%s Hrs retention with a %s learn cycle and %s service life.",
                      retentionWord(e.retentionHours), serviceLifeWord(e.serviceLife), learnWord(e));
        modes.Insert(json::Object::Member(name, json::TrivialType_T<std::string>(text)));
    }
    (*responseData)["Available BBU Modes"] = modes;
}

} // namespace quovarn
