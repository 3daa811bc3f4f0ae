// The controller report's controller and energy-pack section, from the
// records process() read; it sends nothing of its own.

#include "commands/diag/SwAliLogCp.h"

#include "commands/diag/AliLogMessages.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace quovarn {
namespace {


// Texts of a record field, never read past the field.
std::string fieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

struct BitName {
    unsigned bit;
    const char* name;
};

const char* hostInterface(std::uint8_t bits)
{
    static const BitName kNames[] = {{0, "PCIX"}, {1, "PCIE"}, {2, "iSCSI"}, {3, "SAS-3G"}};
    for (const BitName& b : kNames)
        if ((bits >> b.bit) & 1)
            return b.name;
    return "UNKNOWN";
}

const char* deviceInterface(std::uint8_t bits, std::uint8_t pcieCode)
{
    static const char* const kPcie[] = {"PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};
    if (pcieCode != 0)
        return pcieCode <= 4 ? kPcie[pcieCode - 1] : "UNKNOWN";
    static const BitName kNames[] = {{7, "SAS-22.5G"}, {5, "SAS-12G"}, {4, "SAS-6G"},    {1, "SAS-3G"},
                                     {6, "SATA-6G"},   {3, "SATA-3G"}, {2, "SATA-1-5G"}, {0, "SPI"}};
    for (const BitName& b : kNames)
        if ((bits >> b.bit) & 1)
            return b.name;
    return "UNKNOWN";
}

// The levels in the order the report lists them: (byte, bit, name, listed when clear).
struct LevelName {
    int byte;
    unsigned bit;
    const char* name;
    bool whenClear;
};

std::string raidLevels(std::uint8_t first, std::uint8_t second)
{
    static const LevelName kLevels[] = {
        {0, 0, "0", false},      {0, 1, "1", false},  {0, 2, "5", false},  {0, 3, "1E", false},
        {0, 4, "6", false},      {1, 1, "00", true},  {0, 5, "10", false}, {0, 6, "50", false},
        {0, 7, "60", false},     {1, 2, "PRL 11", false}, {1, 3, "PRL 11 with spanning", false},
        {1, 0, "SRL 3 supported", false},
    };
    std::string text;
    for (const LevelName& l : kLevels) {
        const bool set = (((l.byte == 0 ? first : second) >> l.bit) & 1) != 0;
        if (set == l.whenClear)
            continue;
        if (!text.empty())
            text += " ";
        text += l.name;
    }
    return text.empty() ? "NONE" : text;
}

const char* batteryTypeName(std::uint8_t type)
{
    static const char* const kNames[] = {"No Battery", "Kesmor", "BBU", "ZCR Legacy", "Trelwyn3", "Kesmor08"};
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : nullptr;
}

} // namespace

void SwAliLogCp::PrintAdapterInfo()
{
    const KrCtrlInfo& ci = ctrlInfo_;
    const std::string product = fieldText(ci.productName, sizeof ci.productName);
    char text[256];

    say(kMsgText, "     RAID Controller ");
    say(kMsgText, product.c_str());
    say(kMsgText, " Information \n");
    say(kMsgText, "     =======================================================\n\n");
    // No board gets a name of its own: the product name stands for every one.
    say(kMsgPad20, "RAID Type:");
    std::snprintf(text, sizeof text, "%-25s\n", product.c_str());
    say(kMsgText, text);

    say(kMsgNewLine);
    say(kMsgPad20, "Host Intr:");
    say(kMsgPad25, hostInterface(ci.hostInterface));
    say(kMsgNewLine);
    say(kMsgPad20, "Device Intr:");
    say(kMsgText, deviceInterface(ci.deviceInterface, ci.maxPciLinkSpeed));
    say(kMsgNewLine);
    say(kMsgPad20, "Port Count:");
    std::snprintf(text, sizeof text, "%-25d", ci.backendPortCount);
    say(kMsgPad25, text);
    say(kMsgNewLine);
    say(kMsgPad20, "Serial #");
    say(kMsgPlain, fieldText(ci.serialNumber, sizeof ci.serialNumber).c_str());

    const std::uint32_t components = ci.imageComponentCount < kMaxImageComponents ? ci.imageComponentCount
                                                                                  : kMaxImageComponents;
    for (std::uint32_t i = 0; i < components; ++i) {
        const KrImageComponent& c = ci.imageComponents[i];
        say(kMsgNewLine);
        std::snprintf(text, sizeof text, "%-4s %-15s%-25s", fieldText(c.name, sizeof c.name).c_str(), "Version:",
                      fieldText(c.version, sizeof c.version).c_str());
        say(kMsgPad25, text);
    }

    say(kMsgNewLine);
    say(kMsgPad20, "NVRAM Size:");
    std::snprintf(text, sizeof text, "%d KB", ci.nvramSize);
    say(kMsgPad25, text);

    say(kMsgNewLine);
    say(kMsgPad20, "RAID Level:");
    say(kMsgText, raidLevels(ci.raidLevels, ci.raidLevels2).c_str());
    say(kMsgNewLine);
    say(kMsgPad20, "Cache Size:");
    std::snprintf(text, sizeof text, "%d MB", ci.memorySize);
    say(kMsgPad25, text);
    say(kMsgNewLine);
    say(kMsgPad20, "Flash Size:");
    std::snprintf(text, sizeof text, "%d MB", ci.flashSize);
    say(kMsgPad20, text);
    say(kMsgNewLine);
    std::snprintf(text, sizeof text, "%-20s%-25d", "RCV Error:", ci.memCorrectableErrorCount);
    say(kMsgPad25, text);
    say(kMsgNewLine);
    std::snprintf(text, sizeof text, "%-20s%d\n", "Un-RCV Error:", ci.memUnCorrectableErrorCount);
    say(kMsgPad20, text);

    printHighAvailability();
    printCtrlProperties();
    if (!oemWording)
        PrintBbuInfo();
    say(kMsgNewLine);
    say(kMsgNewLine);
}

void SwAliLogCp::printHighAvailability()
{
    const KrCtrlInfo& ci = ctrlInfo_;
    const bool cluster = ci.clusterPermitted >= 2;
    say(kMsgText, "                High Availability Properties\n");
    say(kMsgText, "                ");
    say(kMsgRule);
    say(kMsgPad20, "Topology Type:");
    say(kMsgPad20, cluster ? "Server Storage Cluster" : "None");
    say(kMsgNewLine);
    if (!cluster) {
        say(kMsgPad20, "Support Cluster:");
        say(kMsgPad25, ci.clusterPermitted != 0 ? "Yes" : "No");
        say(kMsgNewLine);
        say(kMsgPad20, "Cluster Mode:");
        say(kMsgPad20, ci.clusterActive != 0 ? "Active" : "Inactive");
        say(kMsgNewLine);
        return;
    }
    std::string domain;
    for (std::uint8_t b : ci.domainId) {
        if (b == 0xFF)
            continue;
        char hex[4];
        std::snprintf(hex, sizeof hex, b < 0x10 ? "0%x" : "%x", b);
        domain += hex;
    }
    say(kMsgText, "Domain Id                    : ");
    say(kMsgText, domain.c_str());
    say(kMsgNewLine);
    const std::uint8_t peer = ci.haStatus[0];
    say(kMsgText, "Peer Controller Status       : ");
    say(kMsgText, (peer & 0x03) == 0x03 ? "Incompatible" : (peer & 0x01) != 0 ? "Active" : "Inactive");
    say(kMsgNewLine);
    say(kMsgText, "Mamimum Controller Nodes      : ");
    say(kMsgNumber, static_cast<int>(ci.clusterPermitted));
    say(kMsgNewLine);
    say(kMsgText, "Incompatible Details          :\n");
    struct Reason {
        int byte;
        unsigned bit;
        const char* text;
    };
    static const Reason kReasons[] = {{0, 2, "Hardware Incompatibility.\n"},
                                      {0, 3, "FW Level Mismatch.\n"},
                                      {0, 4, "Controller Property Mismatch.\n"},
                                      {0, 6, "Cluster is Passive.\n"},
                                      {1, 0, "Security key mismatch between controllers.\n"}};
    bool any = false;
    for (const Reason& r : kReasons) {
        if (((ci.haStatus[r.byte] >> r.bit) & 1) == 0)
            continue;
        any = true;
        say(kMsgText, r.text);
        say(kMsgNewLine);
    }
    if (!any) {
        say(kMsgText, "None.\n");
        say(kMsgNewLine);
    }
}

void SwAliLogCp::printCtrlProperties()
{
    const KrCtrlInfo& ci = ctrlInfo_;
    // The controller properties ride in the record from byte 1536.
    auto prop = [&](std::size_t offset) { return ci.ctrlProperties[offset - offsetof(KrCtrlInfo, ctrlProperties)]; };
    auto flag = [&](const char* label, std::size_t offset, const char* yes, const char* no) {
        say(kMsgText, label);
        say(kMsgText, prop(offset) != 0 ? yes : no);
    };
    say(kMsgNewLine);
    say(kMsgText, "Controller Properties\n");
    say(kMsgText, "---------------------\n");
    static const struct {
        const char* label;
        std::size_t offset;
    } kNumbers[] = {
        {"Rebuild Rate                                  : ", 1544},
        {"\nPatrol Read Rate                              : ", 1545},
        {"\nBack Ground Initialization(BGI) Rate          : ", 1546},
        {"\nConsistency Check(CC) Rate                    : ", 1547},
        {"\nReconstruction Rate                           : ", 1548},
        {"\nMaximum # of drives to spin up at one time    : ", 1550},
        {"\n# of seconds to delay among spinup groups     : ", 1551},
    };
    for (const auto& n : kNumbers) {
        say(kMsgText, n.label);
        say(kMsgNumber, static_cast<int>(prop(n.offset)));
    }
    if (ci.clusterPermitted < 2)
        flag("\nCluster Enable                                : ", 1552, "TRUE", "FALSE");
    const std::uint8_t coercion = prop(1553);
    say(kMsgText, "\nDrive capacity coercion mode                  : ");
    say(kMsgText, coercion == 0 ? "None" : coercion == 2 ? "1GB" : "128MB");
    flag("\nAlarm Enable                                  : ", 1554, "TRUE", "FALSE");
    flag("\nDisable AutoRebuild                           : ", 1555, "TRUE", "FALSE");
    flag("\nDisable Battery Warning                       : ", 1556, "TRUE", "FALSE");
    flag("\nRestore Hotspare on Insertion                 : ", 1560, "YES", "NO");
    flag("\nExpose Enclosure Devices                      : ", 1561, "YES", "NO");
    say(kMsgNewLine);
    say(kMsgNewLine);
}

void SwAliLogCp::PrintBbuInfo()
{
    const KrBatteryStatus& b = battery_;
    say(kMsgText, "BBU Properties\n");
    say(kMsgText, "--------------");
    say(kMsgText, "\nBBU Battery Type:                             ");
    const char* name = batteryTypeName(b.type);
    if (name == nullptr || (b.type == 5 && b.subType != 0)) {
        // The name may run on to the end of the record, never beyond it.
        const std::size_t room = sizeof batteryDesign_ - offsetof(KrBatteryDesign, deviceName);
        say(kMsgText, fieldText(batteryDesign_.deviceName, room).c_str());
    } else {
        say(kMsgText, name);
    }
    if (b.type == 0)
        return;

    char text[64];
    const struct {
        const char* label;
        const char* format;
        int value;
    } kMeasures[] = {
        {"\nBBU Voltage:                                  ", "%d mV", b.voltage},
        {"\nBBU Current:                                  ", "%d mA", b.current},
        {"\nBBU Temperature:                              ", "%d C", b.temperature},
        {"\nKESMOR Relative State Of Charge:                ", "%d ", b.relativeCharge},
        {"\nKESMOR Charging Current:                        ", "%d mA", b.chargingCurrent},
        {"\nKESMOR Absolute State Of Charge:                ", "%d", b.absoluteCharge},
    };
    for (const auto& m : kMeasures) {
        say(kMsgText, m.label);
        std::snprintf(text, sizeof text, m.format, m.value);
        say(kMsgText, text);
    }
    say(kMsgNewLine);
    say(kMsgNewLine);
    say(kMsgText, "BBU Firmware Status\n");
    say(kMsgText, "-------------------");
    static const struct {
        const char* label;
        unsigned bit;
        const char* set;
        const char* clear;
    } kStatus[] = {
        {"\nvoltageLow:                                   ", 1, "Low", "OK"},
        {"\ntemperatureHigh                               ", 2, "High", "OK"},
        {"\nlearnCycleRequested:                          ", 5, "Yes", "No"},
        {"\nlearnCycleActive:                             ", 6, "Yes", "No"},
        {"\nlearnCycleFailed                              ", 7, "Failed", "OK"},
        {"\nlearnCycleTimeout:                            ", 8, "Yes", "No"},
    };
    for (const auto& s : kStatus) {
        say(kMsgText, s.label);
        say(kMsgPad10, ((b.fwStatus >> s.bit) & 1) != 0 ? s.set : s.clear);
    }
}

} // namespace quovarn
