// The SES pages of an enclosure (RECEIVE DIAGNOSTIC RESULTS through the
// controller), the element status records filled from them and the status
// reports printed from the records.

#include "commands/enclosure/ShowEncInfoCp.h"

#include "driver/CpController.h"
#include "runtime/log/DebugLog.h"
#include "transport/controller/Controller.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/PassThroughParams.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {

namespace {

constexpr std::uint8_t kFramePhysicalDevice = 4;
constexpr std::uint8_t kDirectionRead = 2;
constexpr std::uint8_t kSenseBytes = 32;
constexpr std::size_t kPlainEntries = sizeof(EnclStatusHead);
constexpr std::size_t kExEntries = sizeof(EnclStatusExHead);
const char* const kPageFailed = "Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, rval 0x%X\n";

// The type descriptor headers of the primary sub-enclosure that lie within
// the page as read; none when the page is no configuration page or its
// enclosure descriptor is shorter than the standard one.
struct TypeHeaders {
    const std::uint8_t* first = nullptr;
    std::size_t count = 0;
};

TypeHeaders typeHeaders(const EnclConfigRecord* record)
{
    TypeHeaders h;
    const std::uint8_t* page = record->page;
    if (page[0] != 0x01 || page[kSesDescriptorLengthAt] < kSesStandardDescriptor)
        return h;
    const std::size_t start = kSesFirstTypeHeader + record->vendorSpecificLength;
    if (start >= kSesConfigBytes)
        return h;
    const std::size_t room = (kSesConfigBytes - start) / 4;
    h.first = page + start;
    h.count = page[kSesHeaderCountAt] < room ? page[kSesHeaderCountAt] : room;
    return h;
}

std::string formatted(const char* format, int page, int enclId, int code)
{
    char text[200];
    std::snprintf(text, sizeof text, format, page, enclId, static_cast<unsigned>(code));
    return text;
}

// Element i of a type into its entry, from the status page as read; false
// when the element cannot be located there.
bool copyElement(const EnclConfigRecord* config, const std::uint8_t* page, std::uint8_t type, std::uint32_t i,
                 ElementEntry* entry)
{
    const std::uint32_t offset = ShowEncInfoCp::SESEnclGetElemOffset(config, type, static_cast<std::uint8_t>(i));
    if (offset == 0 || offset + 4 > kSesStatusBytes)
        return false;
    std::memcpy(entry->element, page + offset, 4);
    entry->status = page[offset] & 0x0Fu;
    return true;
}

ElementEntry* plainEntry(std::uint8_t* record, std::size_t index)
{
    return reinterpret_cast<ElementEntry*>(record + kPlainEntries + sizeof(ElementEntry) * index);
}

// An entry of a record for printing: a zero entry for a place beyond the
// record's 2048 bytes (the counts of a record that did not fit).
ElementEntry entryAt(const std::uint8_t* record, std::size_t base, std::size_t place)
{
    ElementEntry e{};
    const std::size_t at = base + sizeof(ElementEntry) * place;
    if (at + sizeof e <= kEnclStatusRecordBytes)
        std::memcpy(&e, record + at, sizeof e);
    return e;
}

bool bit(const ElementEntry& e, int byte, int b) { return (e.element[byte] >> b & 1) != 0; }

// The flag of the last set bit of a list, in list order; null when none is set.
struct Flag {
    int byte;
    int bit;
    const char* text;
};

template <std::size_t N>
const char* lastFlag(const ElementEntry& e, const Flag (&flags)[N])
{
    const char* text = nullptr;
    for (const Flag& f : flags)
        if (bit(e, f.byte, f.bit))
            text = f.text;
    return text;
}

const Flag kPowerSupplyFlags[] = {{3, 0, "DC Failed"},        {3, 1, "AC Failed"},
                                  {3, 4, "Device is Off"},    {3, 3, "Over Temperature Failed"},
                                  {2, 1, "DC Over Current"},  {2, 2, "DC Under Voltage"},
                                  {2, 3, "DC Over Voltage"}};
const Flag kAlarmFlags[] = {{3, 6, "Alarm Muted"},
                            {3, 1, "Critical Sound if Alarm Not Muted"},
                            {3, 2, "Non Critical Sound if Alarm Not Muted"}};
const Flag kVoltageFlags[] = {{1, 1, "Crit Over"}, {1, 0, "Crit Under"}, {1, 3, "Warn Over"}, {1, 2, "Warn Under"}};

void fanSpeed(const ElementEntry& e, json::Object& row)
{
    switch (e.element[3] & 0x07) {
    case 1:
        row["Fan Speed"] = json::String("Low Speed");
        break;
    case 4:
        row["Fan Speed"] = json::String("Medium Speed");
        break;
    case 7:
        row["Fan Speed"] = json::String("High Speed");
        break;
    default:
        break;
    }
}

void temperature(const ElementEntry& e, json::Object& row)
{
    row["Temperature"] = json::Number(static_cast<long>(e.element[2]) - 20);
}

// One section of rows: the index under its name, then what fill adds.
template <typename Fill>
void section(json::Object& out, const char* name, const char* indexName, std::size_t count, Fill fill)
{
    json::Array rows;
    for (std::size_t i = 0; i < count; ++i) {
        json::Object row;
        row[indexName] = json::Number(static_cast<long>(i));
        fill(i, row);
        rows.Insert(json::UnknownElement(row));
        out[name] = json::UnknownElement(rows);
    }
}

} // namespace

int ShowEncInfoCp::GetEnclosurePages(std::uint8_t /*ctrl*/, std::uint16_t enclId, std::uint8_t page,
                                     std::uint16_t length, std::uint8_t* out, CpController* controller)
{
    debugPrint(3, "Entering ShowEncInfoCp::GetEnclosurePages");
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[length == 0 ? 1 : length]());
    std::uint8_t cdb[10] = {0x1C, static_cast<std::uint8_t>(page != 0 ? 1 : 0), page,
                            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF), 0};
    ::Controller* hardware = controller->getController();
    if (LinuxCvfDataProvider::getInstance(0) == nullptr || hardware == nullptr)
        return handleOuput(-1, "Memory allocation failed"), -1;
    std::uint8_t sense[kSenseBytes] = {};
    DcdbCvfDpParams request(kFramePhysicalDevice, static_cast<std::uint8_t>(enclId & 0xFF), 0, 6, cdb, length,
                            data.get(), kDirectionRead, kSenseBytes,
                            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sense)), 0, 0);
    const int status = hardware->execute(&request);
    if (status == 0)
        std::memcpy(out, data.get(), length);
    return status;
}

int ShowEncInfoCp::FireEnclConfig(std::uint8_t ctrl, std::uint16_t enclId, EnclConfigRecord* record,
                                  CpController* controller)
{
    debugPrint(3, "Entering ShowEncInfoCp::FireEnclConfig");
    std::memset(record, 0, sizeof *record);
    const int status = GetEnclosurePages(ctrl, enclId, 0x01, kSesConfigBytes, record->page, controller);
    if (status != 0) {
        handleOuput(-1, formatted(kPageFailed, 1, enclId, status));
        return status;
    }
    const std::uint8_t length = record->page[kSesDescriptorLengthAt];
    record->vendorSpecificLength = length >= kSesStandardDescriptor ? length - kSesStandardDescriptor : 0;
    return 0;
}

std::uint32_t ShowEncInfoCp::SESEnclGetElemOffset(const EnclConfigRecord* record, std::uint8_t type,
                                                  std::uint8_t index)
{
    debugPrint(3, "Entering ShowEncInfoCp::SESEnclGetElemOffset");
    const TypeHeaders h = typeHeaders(record);
    std::uint32_t before = 0;
    for (std::size_t k = 0; k < h.count; ++k) {
        const std::uint8_t* header = h.first + 4 * k;
        if (header[0] == type)
            return 4 * (before + static_cast<std::uint32_t>(k) + index + 3);
        before += header[1];
    }
    return 0;
}

int ShowEncInfoCp::GetEnclStatusFunc(std::uint8_t ctrl, std::uint16_t enclId, std::uint32_t size,
                                     std::uint8_t* record, CpController* controller)
{
    auto config = std::make_unique<EnclConfigRecord>();
    int status = FireEnclConfig(ctrl, enclId, config.get(), controller);
    if (status != 0) {
        handleOuput(-1, formatted("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, "
                                  "rval 0x%X\n",
                                  1, enclId, status));
        return status;
    }
    auto* head = reinterpret_cast<EnclStatusHead*>(record);
    const TypeHeaders h = typeHeaders(config.get());
    bool arraySlots = false, deviceSlots = false;
    for (std::size_t k = 0; k < h.count; ++k) {
        const std::uint8_t* header = h.first + 4 * k;
        switch (header[0]) {
        case kSesArrayDeviceSlot:
        case kSesDeviceSlot:
            (header[0] == kSesDeviceSlot ? deviceSlots : arraySlots) = true;
            head->slots = header[1];
            break;
        case kSesPowerSupply:
            head->powerSupplies = header[1];
            break;
        case kSesCooling:
            head->fans = header[1];
            break;
        case kSesTemperature:
            head->tempSensors = header[1];
            break;
        case kSesAlarm:
            head->alarms = header[1];
            break;
        case kSesControllerElectronics:
            head->sims = header[1];
            break;
        default:
            break;
        }
    }
    if (arraySlots && deviceSlots)
        debugPrint(3, "GetEnclStatusFunc: Both Array Device and Device Elements were found!! One will override the "
                      "other depending upon occurrence in config struct");
    head->size = 28 + 8 * (head->slots + head->powerSupplies + head->fans + head->tempSensors + head->alarms +
                           head->sims);
    if (size < head->size)
        return 0;
    std::unique_ptr<std::uint8_t[]> page(new std::uint8_t[kSesStatusBytes]());
    status = GetEnclosurePages(ctrl, enclId, 0x02, kSesStatusBytes, page.get(), controller);
    if (status != 0) {
        handleOuput(-1, formatted("GetEnclStatusFunc: Receive Diagnostic for page code %d failed!!! Encl Dev Id %d, "
                                  "rval 0x%X\n",
                                  2, enclId, status));
        return status;
    }
    return FillEnclStatus(config.get(), record, page.get());
}

int ShowEncInfoCp::FillEnclStatus(const EnclConfigRecord* config, std::uint8_t* record, const std::uint8_t* page)
{
    debugPrint(3, "Entering ShowEncInfoCp::FillEnclStatus");
    const auto* head = reinterpret_cast<const EnclStatusHead*>(record);
    const std::uint32_t base[6] = {0, head->slots, head->slots + head->powerSupplies,
                                   head->slots + head->powerSupplies + head->fans,
                                   head->slots + head->powerSupplies + head->fans + head->tempSensors,
                                   head->slots + head->powerSupplies + head->fans + head->tempSensors + head->alarms};
    const struct {
        std::uint8_t type;
        std::uint32_t count;
        std::uint32_t first;
    } groups[] = {{kSesPowerSupply, head->powerSupplies, base[1]}, {kSesCooling, head->fans, base[2]},
                  {kSesTemperature, head->tempSensors, base[3]},   {kSesAlarm, head->alarms, base[4]},
                  {kSesControllerElectronics, head->sims, base[5]}, {kSesArrayDeviceSlot, head->slots, 0},
                  {kSesDeviceSlot, head->slots, 0}};
    for (const auto& g : groups)
        for (std::uint32_t i = 0; i < g.count; ++i)
            if (!copyElement(config, page, g.type, i, plainEntry(record, g.first + i)))
                break;
    return 0;
}

int ShowEncInfoCp::GetEnclStatusExFunc(std::uint8_t ctrl, std::uint16_t enclId, std::uint32_t size,
                                       std::uint8_t* record, CpController* controller)
{
    debugPrint(3, "Entering ShowEncInfoCp::GetEnclStatusExFunc");
    auto config = std::make_unique<EnclConfigRecord>();
    int status = FireEnclConfig(ctrl, enclId, config.get(), controller);
    if (status != 0) {
        handleOuput(-1, formatted(kPageFailed, 1, enclId, status));
        return status;
    }
    auto* head = reinterpret_cast<EnclStatusExHead*>(record);
    const TypeHeaders h = typeHeaders(config.get());
    for (std::size_t k = 0; k < h.count; ++k) {
        const std::uint8_t* header = h.first + 4 * k;
        if (header[0] >= 1 && header[0] <= kSesTypeCount)
            head->counts[header[0] - 1] = header[1];
    }
    std::uint32_t total = 0;
    for (std::uint8_t count : head->counts)
        total += count;
    head->size = 28 + 8 * total;
    // The entries start at 32: the fit test is of that layout.
    if (kExEntries + 8 * total > size)
        return 0;
    std::unique_ptr<std::uint8_t[]> page(new std::uint8_t[kSesStatusBytes]());
    status = GetEnclosurePages(ctrl, enclId, 0x02, kSesStatusBytes, page.get(), controller);
    if (status != 0) {
        handleOuput(-1, formatted(kPageFailed, 2, enclId, status));
        return status;
    }
    return FillEnclStatusEx(config.get(), record, page.get());
}

int ShowEncInfoCp::FillEnclStatusEx(const EnclConfigRecord* config, std::uint8_t* record, const std::uint8_t* page)
{
    debugPrint(3, "Entering ShowEncInfoCp::FillEnclStatusEx");
    const auto* head = reinterpret_cast<const EnclStatusExHead*>(record);
    const struct {
        std::uint8_t type;
        const char* missing; // reported when an element cannot be located
    } order[] = {{kSesPowerSupply, "FillEnclStatus: SESEnclGetElemOffset returned 0 for PowerSupply %d!!!\n"},
                 {kSesCooling, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Cooling fans %d!!!\n"},
                 {kSesTemperature, "FillEnclStatus: SESEnclGetElemOffset returned 0 for temp sensor %d!!!\n"},
                 {kSesVoltage, nullptr},
                 {kSesEnclosure, "FillEnclStatus: SESEnclGetElemOffset returned 0 for SES Ctrl Electronics %d!!!\n"},
                 {kSesDoorLock, "FillEnclStatus: SESEnclGetElemOffset returned 0 for Door Status %d!!!\n"},
                 {kSesAlarm, nullptr},
                 {kSesControllerElectronics, nullptr},
                 {kSesSccElectronics, nullptr},
                 {kSesSasConnector, nullptr}};
    for (const auto& t : order) {
        std::size_t place = 0;
        for (std::uint8_t below = 1; below < t.type; ++below)
            place += head->counts[below - 1];
        for (std::uint32_t i = 0; i < head->counts[t.type - 1]; ++i) {
            auto* entry = reinterpret_cast<ElementEntry*>(record + kExEntries + sizeof(ElementEntry) * (place + i));
            if (copyElement(config, page, t.type, i, entry))
                continue;
            if (t.missing != nullptr && SESEnclGetElemOffset(config, t.type, static_cast<std::uint8_t>(i)) == 0) {
                char text[120];
                std::snprintf(text, sizeof text, t.missing, static_cast<int>(i));
                handleOuput(-1, text);
            }
            break;
        }
    }
    return 0;
}

void ShowEncInfoCp::PrintEnclEleStatus(std::uint32_t status, json::Object& row)
{
    static const char* const kTexts[] = {"Unsupported", "OK",      "Critical",      "Non Critical",     "Unrecoverable",
                                         "Missing",     "Unknown", "Not Available", "No access allowed"};
    row["Status"] = json::String(status < sizeof kTexts / sizeof kTexts[0] ? kTexts[status] : "INVALID STATUS VALUE");
}

int ShowEncInfoCp::PrintEnclStatus(const std::uint8_t* record, json::Object& out)
{
    debugPrint(3, "Entering ShowEncInfoCp::PrintEnclStatus");
    const auto* head = reinterpret_cast<const EnclStatusHead*>(record);
    std::size_t first = 0;
    auto at = [&](std::size_t i) { return entryAt(record, kPlainEntries, first + i); };
    section(out, "Slot Info", "Slot", head->slots, [&](std::size_t i, json::Object& row) {
        PrintEnclEleStatus(at(i).status, row);
    });
    first += head->slots;
    section(out, "Power Supply Info", "Power Supply", head->powerSupplies, [&](std::size_t i, json::Object& row) {
        const ElementEntry e = at(i);
        const char* state = lastFlag(e, kPowerSupplyFlags);
        row["State"] = json::String(state != nullptr ? state : "OK");
        PrintEnclEleStatus(e.status, row);
    });
    first += head->powerSupplies;
    section(out, "Fan Info", "Fan", head->fans, [&](std::size_t i, json::Object& row) {
        const ElementEntry e = at(i);
        fanSpeed(e, row);
        PrintEnclEleStatus(e.status, row);
    });
    first += head->fans;
    section(out, "Temperature Sensor Info", "Temperature Sensor", head->tempSensors,
            [&](std::size_t i, json::Object& row) {
                const ElementEntry e = at(i);
                temperature(e, row);
                PrintEnclEleStatus(e.status, row);
            });
    first += head->tempSensors;
    section(out, "Alarm Info", "Alarm", head->alarms, [&](std::size_t i, json::Object& row) {
        const ElementEntry e = at(i);
        PrintEnclEleStatus(e.status, row);
        if (const char* state = lastFlag(e, kAlarmFlags))
            row["State"] = json::String(state);
    });
    first += head->alarms;
    section(out, "SIM Info", "SIM Module", head->sims, [&](std::size_t i, json::Object& row) {
        const ElementEntry e = at(i);
        PrintEnclEleStatus(e.status, row);
        if (bit(e, 2, 0))
            row["Report Set"] = json::String("Yes");
    });
    return 0;
}

int ShowEncInfoCp::PrintEnclStatusEx(const std::uint8_t* record, json::Object& out)
{
    debugPrint(3, "Entering ShowEncInfoCp::PrintEnclStatusEx");
    const auto* head = reinterpret_cast<const EnclStatusExHead*>(record);
    auto placeOf = [&](std::uint8_t type) {
        std::size_t place = 0;
        for (std::uint8_t below = 1; below < type; ++below)
            place += head->counts[below - 1];
        return place;
    };
    auto entry = [&](std::uint8_t type, std::size_t i) { return entryAt(record, kExEntries, placeOf(type) + i); };
    auto count = [&](std::uint8_t type) { return static_cast<std::size_t>(head->counts[type - 1]); };
    section(out, "Voltage Sensor Info", "Voltage Sensor", count(kSesVoltage), [&](std::size_t i, json::Object& row) {
        const ElementEntry e = entry(kSesVoltage, i);
        if (const char* state = lastFlag(e, kVoltageFlags))
            row["State"] = json::String(state);
        PrintEnclEleStatus(e.status, row);
        const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(e.element[2] << 8 | e.element[3]));
        row["Voltage(in mV)"] = json::String(std::to_string(raw * 10));
    });
    section(out, "Power Supply Info", "Power Supply", count(kSesPowerSupply), [&](std::size_t i, json::Object& row) {
        const ElementEntry e = entry(kSesPowerSupply, i);
        if (const char* state = lastFlag(e, kPowerSupplyFlags))
            row["State"] = json::String(state);
        PrintEnclEleStatus(e.status, row);
    });
    section(out, "Fan Info", "Fan", count(kSesCooling), [&](std::size_t i, json::Object& row) {
        const ElementEntry e = entry(kSesCooling, i);
        fanSpeed(e, row);
        PrintEnclEleStatus(e.status, row);
    });
    section(out, "Temperature Sensor Info", "Temperature Sensor", count(kSesTemperature),
            [&](std::size_t i, json::Object& row) {
                const ElementEntry e = entry(kSesTemperature, i);
                temperature(e, row);
                PrintEnclEleStatus(e.status, row);
            });
    const struct {
        std::uint8_t type;
        const char* name;
        const char* index;
    } plain[] = {{kSesEnclosure, "Chassis Info", "Chassis"},
                 {kSesDoorLock, "Door Lock Info", "Door Lock"},
                 {kSesAlarm, "Alarm Info", "Alarm "},
                 {kSesControllerElectronics, "SES Ctrl Elec Info", "SES Ctrl Elec"},
                 {kSesSccElectronics, "SCC Ctrl Elec Info", "SCC Ctrl Elec"}};
    for (const auto& s : plain)
        section(out, s.name, s.index, count(s.type),
                [&](std::size_t i, json::Object& row) { PrintEnclEleStatus(entry(s.type, i).status, row); });
    return 0;
}

} // namespace quovarn
