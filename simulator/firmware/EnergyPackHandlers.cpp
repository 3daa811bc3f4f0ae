// The energy pack (battery or Holdcell module): status, capacity, design
// and properties records, the mode list, the Holdcell module records and
// the gas-gauge EEPROM, built from the pack's fields in the description.
// Property writes, learn start, sleep and seal change the pack's fields.

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStatusNoHardware = 0x22; // hardware component not present
constexpr uint8_t kTypeHoldcell = 6;

// The status record. The gauge detail (32-45) is laid out by module type:
// types 1, 3, 4, 5 and 2 share the gauge word, the relative charge and
// the charger state; the other names are those of one layout each.
const FieldDef kStatusRecord[] = {
    {"batteryType", 0, 1, 0, 0, FieldKind::Uint},
    {"subType", 1, 1, 0, 0, FieldKind::Uint},
    {"voltage", 2, 2, 0, 0, FieldKind::Uint},
    {"current", 4, 2, 0, 0, FieldKind::Uint},
    {"temperature", 6, 2, 0, 0, FieldKind::Uint},
    {"fwStatus", 8, 4, 0, 0, FieldKind::Uint},
    {"packMissing", 8, 1, 0, 1, FieldKind::Bits},
    {"voltageLow", 8, 1, 1, 1, FieldKind::Bits},
    {"temperatureHigh", 8, 1, 2, 1, FieldKind::Bits},
    {"charging", 8, 1, 3, 1, FieldKind::Bits},
    {"discharging", 8, 1, 4, 1, FieldKind::Bits},
    {"learnCycleRequested", 8, 1, 5, 1, FieldKind::Bits},
    {"learnCycleActive", 8, 1, 6, 1, FieldKind::Bits},
    {"learnCycleFailed", 8, 1, 7, 1, FieldKind::Bits},
    {"learnCycleTimeout", 9, 1, 0, 1, FieldKind::Bits},
    {"i2cErrors", 9, 1, 1, 1, FieldKind::Bits},
    {"replacePack", 9, 1, 2, 1, FieldKind::Bits},
    {"capacityLow", 9, 1, 3, 1, FieldKind::Bits},
    {"periodicLearn", 9, 1, 4, 1, FieldKind::Bits},
    {"transparentLearn", 9, 1, 5, 1, FieldKind::Bits},
    {"noCacheOffloadSpace", 9, 1, 6, 1, FieldKind::Bits},
    {"packAboutToFail", 9, 1, 7, 1, FieldKind::Bits},
    {"microcodeUpdate", 10, 1, 1, 1, FieldKind::Bits},
    {"nvCacheFaulty", 10, 1, 2, 1, FieldKind::Bits},
    {"gaugeStatus", 32, 2, 0, 0, FieldKind::Uint},
    {"relativeCharge", 34, 2, 0, 0, FieldKind::Uint},
    {"chargerState", 36, 2, 0, 0, FieldKind::Uint},
    {"chargerControl", 38, 2, 0, 0, FieldKind::Uint},
    {"chargingCurrent", 40, 2, 0, 0, FieldKind::Uint},
    {"absoluteCharge", 42, 2, 0, 0, FieldKind::Uint},
    {"gaugeMaxError", 44, 2, 0, 0, FieldKind::Uint},
    // Type 2: remaining and full charge capacity, state of health.
    {"gaugeRemainingCapacity", 38, 2, 0, 0, FieldKind::Uint},
    {"gaugeFullChargeCapacity", 40, 2, 0, 0, FieldKind::Uint},
    {"stateOfHealthGood", 42, 1, 0, 0, FieldKind::Uint},
    {"autoLearnSupport", 43, 1, 0, 0, FieldKind::Uint},
    // Type 6 (Holdcell).
    {"packEnergyLow", 32, 1, 0, 0, FieldKind::Uint},
    {"capacitance", 33, 1, 0, 0, FieldKind::Uint},
    {"reserveSpace", 34, 1, 0, 0, FieldKind::Uint},
    {"packEnergyHigh", 35, 1, 0, 0, FieldKind::Uint},
    {"backupHours", 46, 1, 0, 0, FieldKind::Uint},
};

const FieldDef kCapacityRecord[] = {
    {"relativeStateOfCharge", 0, 2, 0, 0, FieldKind::Uint},
    {"absoluteStateOfCharge", 2, 2, 0, 0, FieldKind::Uint},
    {"remainingCapacity", 4, 2, 0, 0, FieldKind::Uint},
    {"fullChargeCapacity", 6, 2, 0, 0, FieldKind::Uint},
    {"runTimeToEmpty", 8, 2, 0, 0, FieldKind::Uint},
    {"averageTimeToEmpty", 10, 2, 0, 0, FieldKind::Uint},
    {"averageTimeToFull", 12, 2, 0, 0, FieldKind::Uint},
    {"cycleCount", 14, 2, 0, 0, FieldKind::Uint},
    {"maxError", 16, 2, 0, 0, FieldKind::Uint},
    {"remainingCapacityAlarm", 18, 2, 0, 0, FieldKind::Uint},
    {"remainingTimeAlarm", 20, 2, 0, 0, FieldKind::Uint},
};

const FieldDef kDesignRecord[] = {
    {"mfgDate", 0, 4, 0, 0, FieldKind::Uint}, // day bits 0-4, month 5-8, year 9-24
    {"designCapacity", 4, 2, 0, 0, FieldKind::Uint},
    {"designVoltage", 6, 2, 0, 0, FieldKind::Uint},
    {"specificationInfo", 8, 2, 0, 0, FieldKind::Uint},
    {"designSerial", 10, 2, 0, 0, FieldKind::Uint},
    {"packStatConfiguration", 12, 2, 0, 0, FieldKind::Uint},
    {"manufacturerName", 14, 12, 0, 0, FieldKind::Text},
    {"deviceName", 26, 8, 0, 0, FieldKind::Text},
    {"deviceChemistry", 34, 13, 0, 0, FieldKind::Text},
    {"modeSupport", 47, 1, 0, 0, FieldKind::Uint},
    {"transparentLearnSupported", 48, 1, 0, 0, FieldKind::Uint},
    {"moduleVersion", 49, 8, 0, 0, FieldKind::Text},
    {"appData", 57, 1, 0, 0, FieldKind::Uint},
};

const FieldDef kPropertiesRecord[] = {
    {"autoLearnPeriod", 0, 4, 0, 0, FieldKind::Uint},
    {"nextLearnTime", 4, 4, 0, 0, FieldKind::Uint},
    {"learnDelayInterval", 8, 1, 0, 0, FieldKind::Uint},
    {"autoLearnMode", 9, 1, 0, 0, FieldKind::Uint},
    {"bbuMode", 10, 1, 0, 0, FieldKind::Uint},
    {"lastLearnTime", 12, 4, 0, 0, FieldKind::Uint},
};

// A Holdcell module record (memory module, then capacitor pack); the
// serial number is big-endian and written apart.
const FieldDef kModuleRecord[] = {
    {"pcbVersion", 2, 2, 0, 0, FieldKind::Text},
    {"batteryVersion", 4, 2, 0, 0, FieldKind::Text},
    {"mfgDate", 8, 2, 0, 0, FieldKind::Uint}, // day bits 0-4, month 5-8, year - 1980 in 9-15
    {"pcbAssembly", 10, 11, 0, 0, FieldKind::Text},
    {"packAssembly", 21, 10, 0, 0, FieldKind::Text},
};

template <size_t N>
Record build(const FieldDef (&table)[N], size_t size, const Json& defaults, const Json& fields)
{
    Record r(size);
    applyFields(r, table, N, defaults);
    applyFields(r, table, N, fields);
    return r;
}

bool present(DcmdContext& ctx)
{
    if (ctx.ctrl().energyPack.present)
        return true;
    ctx.fail(kStatusNoHardware);
    return false;
}

// The module type: the description's batteryType, else from its kind.
uint8_t typeCode(const EnergyPack& e)
{
    if (e.fields.is_object() && e.fields.contains("batteryType"))
        return static_cast<uint8_t>(numberFrom(e.fields["batteryType"]));
    return e.type == "CVPM" || e.type == "Holdcell" ? kTypeHoldcell : 2;
}

void status(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const EnergyPack& e = ctx.ctrl().energyPack;
    Json d = {{"batteryType", typeCode(e)}, {"temperature", 28}};
    if (typeCode(e) != kTypeHoldcell)
        d.update({{"voltage", 4050}, {"current", 0}, {"relativeCharge", 100}, {"absoluteCharge", 98}});
    ctx.reply(build(kStatusRecord, 64, d, e.fields));
}

void capacity(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    Json d = {{"relativeStateOfCharge", 100}, {"remainingCapacity", 1180}, {"fullChargeCapacity", 1200},
              {"averageTimeToEmpty", 65535}};
    ctx.reply(build(kCapacityRecord, 48, d, ctx.ctrl().energyPack.fields));
}

void design(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const EnergyPack& e = ctx.ctrl().energyPack;
    Json d = {{"deviceName", typeCode(e) == kTypeHoldcell ? "SimCap02" : "SimCell"},
              {"transparentLearnSupported", 1}};
    ctx.reply(build(kDesignRecord, 64, d, e.fields));
}

void packProperties(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    Json d = {{"autoLearnPeriod", 2419200}, {"nextLearnTime", ctx.controllerTime() + 604800}, {"autoLearnMode", 0}};
    ctx.reply(build(kPropertiesRecord, 32, d, ctx.ctrl().energyPack.fields));
}

// A properties write keeps every field of the record the host sent.
void setPackProperties(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 32) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& f = ctx.ctrl().energyPack.fields;
    for (const FieldDef& def : kPropertiesRecord)
        f[def.name] = readLe(in.data(), in.size(), def.offset, def.width);
    ctx.changed();
}

// Start learn, sleep and seal: each leaves its mark in the pack's fields.
DcmdHandler setFlag(const char* name)
{
    return [name](DcmdContext& ctx) {
        if (!present(ctx))
            return;
        ctx.ctrl().energyPack.fields[name] = 1;
        ctx.changed();
    };
}

// The mode list: "modes" [{"id", "retention", "serviceLife", "transparent"}];
// "modeCount" overrides the count the list reports.
void modes(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const Json& f = ctx.ctrl().energyPack.fields;
    const Json list = f.is_object() && f.contains("modes") ? f["modes"] : Json::array();
    Record r(4 + 8 * list.size());
    r.u32(0, f.is_object() && f.contains("modeCount") ? numberFrom(f["modeCount"]) : list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& m = list[i];
        r.u8(4 + 8 * i, descriptionNumber(m, "id", 0));
        r.u8(5 + 8 * i, descriptionNumber(m, "retention", 0));
        r.u8(6 + 8 * i, descriptionNumber(m, "serviceLife", 0));
        r.u8(8 + 8 * i, descriptionNumber(m, "transparent", 0) ? 1 : 0);
    }
    ctx.reply(r);
}

// Mailbox byte 0 = 1 the memory-module record, 2 the capacitor pack's,
// from "hcModules" [first, second] of a Holdcell.
void moduleInfo(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const EnergyPack& e = ctx.ctrl().energyPack;
    const unsigned which = ctx.mbox8(0);
    const Json modules = e.fields.is_object() && e.fields.contains("hcModules") ? e.fields["hcModules"] : Json::array();
    if (typeCode(e) != kTypeHoldcell || which < 1 || which > 2 || modules.size() < which) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const Json& m = modules[which - 1];
    Record r = build(kModuleRecord, 64, Json::object(), m);
    const uint64_t serial = descriptionNumber(m, "serial", 0);
    r.u8(6, serial >> 8);
    r.u8(7, serial & 0xFF);
    ctx.reply(r);
}

} // namespace

// Gas-gauge EEPROM read (mailbox byte 0 = 1, offset at 4-5, count at 8-11):
// the word at the offset of "gasGaugeEeprom" (hex) in answer bytes 7-8.
void answerGasGauge(DcmdContext& ctx)
{
    const Json& f = ctx.ctrl().energyPack.fields;
    if (!ctx.ctrl().energyPack.present || !f.is_object() || !f.contains("gasGaugeEeprom")) {
        ctx.fail(kStatusInvalidCommand);
        return;
    }
    const std::vector<uint8_t> eeprom = descriptionValue(f, "gasGaugeEeprom", std::vector<uint8_t>());
    const size_t offset = ctx.mbox16(4);
    if (ctx.mbox8(0) != 1 || offset + 2 > eeprom.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Record r(9);
    r.u8(7, eeprom[offset]);
    r.u8(8, eeprom[offset + 1]);
    ctx.reply(r);
}

void checkEnergyPackFields(const EnergyPack& e)
{
    readingAt("batteryType", [&e] { typeCode(e); });
    build(kStatusRecord, 64, Json::object(), e.fields);
    build(kCapacityRecord, 48, Json::object(), e.fields);
    build(kDesignRecord, 64, Json::object(), e.fields);
    build(kPropertiesRecord, 32, Json::object(), e.fields);
}

void registerEnergyPackHandlers(DcmdRegistry& reg)
{
    reg.add(0x05010000, status);
    reg.add(0x05020000, capacity);
    reg.add(0x05030000, design);
    reg.add(0x05040000, setFlag("learnCycleActive"));
    reg.add(0x05050100, packProperties);
    reg.add(0x05050200, setPackProperties);
    reg.add(0x05060100, setFlag("sleeping"));
    reg.add(0x05060200, setFlag("sealed"));
    reg.add(0x05070100, modes);
    reg.add(0x05070200, moduleInfo);
}

} // namespace quovarn::sim
