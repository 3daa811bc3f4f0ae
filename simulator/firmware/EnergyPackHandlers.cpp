// The energy pack (battery or capacitor module): status, capacity, design
// and properties records, built from the pack's fields in the description.

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStatusNoHardware = 0x22; // hardware component not present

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
    {"learnCycleRequested", 8, 1, 5, 1, FieldKind::Bits},
    {"learnCycleActive", 8, 1, 6, 1, FieldKind::Bits},
    {"learnCycleFailed", 8, 1, 7, 1, FieldKind::Bits},
    {"learnCycleTimeout", 9, 1, 0, 1, FieldKind::Bits},
    {"i2cErrors", 9, 1, 1, 1, FieldKind::Bits},
    {"replacePack", 9, 1, 2, 1, FieldKind::Bits},
    {"capacityLow", 9, 1, 3, 1, FieldKind::Bits},
    {"transparentLearn", 9, 1, 5, 1, FieldKind::Bits},
    {"relativeCharge", 34, 2, 0, 0, FieldKind::Uint},
    {"chargingCurrent", 40, 2, 0, 0, FieldKind::Uint},
    {"absoluteCharge", 42, 2, 0, 0, FieldKind::Uint},
};

const FieldDef kCapacityRecord[] = {
    {"relativeStateOfCharge", 0, 2, 0, 0, FieldKind::Uint},
    {"remainingCapacity", 4, 2, 0, 0, FieldKind::Uint},
    {"fullChargeCapacity", 6, 2, 0, 0, FieldKind::Uint},
    {"averageTimeToEmpty", 10, 2, 0, 0, FieldKind::Uint},
};

const FieldDef kDesignRecord[] = {
    {"deviceName", 26, 22, 0, 0, FieldKind::Text},
    {"transparentLearnSupported", 48, 1, 0, 0, FieldKind::Uint},
};

const FieldDef kPropertiesRecord[] = {
    {"autoLearnPeriod", 0, 4, 0, 0, FieldKind::Uint},
    {"nextLearnTime", 4, 4, 0, 0, FieldKind::Uint},
    {"autoLearnMode", 9, 1, 0, 0, FieldKind::Uint},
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

uint8_t typeCode(const EnergyPack& e) { return e.type == "CVPM" ? 6 : 2; }

void status(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const EnergyPack& e = ctx.ctrl().energyPack;
    Json d = {{"batteryType", typeCode(e)}, {"voltage", 4050}, {"current", 0}, {"temperature", 28},
              {"relativeCharge", 100}, {"absoluteCharge", 98}};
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
    Json d = {{"deviceName", e.type == "CVPM" ? "SimCap 02" : "SimCell BBU"}, {"transparentLearnSupported", 1}};
    ctx.reply(build(kDesignRecord, 64, d, e.fields));
}

void properties(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    Json d = {{"autoLearnPeriod", 2419200}, {"nextLearnTime", ctx.controllerTime() + 604800}, {"autoLearnMode", 0}};
    ctx.reply(build(kPropertiesRecord, 32, d, ctx.ctrl().energyPack.fields));
}

void setProperties(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < 32) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& f = ctx.ctrl().energyPack.fields;
    f["autoLearnPeriod"] = readLe(in.data(), in.size(), 0, 4);
    f["nextLearnTime"] = readLe(in.data(), in.size(), 4, 4);
    f["autoLearnMode"] = in[9];
    ctx.changed();
}

void startLearn(DcmdContext& ctx)
{
    if (!present(ctx))
        return;
    ctx.ctrl().energyPack.fields["learnCycleActive"] = 1;
    ctx.changed();
}

} // namespace

void registerEnergyPackHandlers(DcmdRegistry& reg)
{
    reg.add(0x05010000, status);
    reg.add(0x05020000, capacity);
    reg.add(0x05030000, design);
    reg.add(0x05040000, startLearn);
    reg.add(0x05050100, properties);
    reg.add(0x05050200, setProperties);
}

} // namespace quovarn::sim
