// Foreign configurations: configurations that drives brought from another
// controller carry. The description lists them under the controller member
// "foreignConfigs", each with its own "arrays", "lds" and "spares" in the
// form of the controller's own; their drives carry "foreign": true. The
// firmware counts them (0x04060100), answers each as a configuration record
// by index or all of them merged under 255 (0x04060200, 0x04060300),
// imports them into the controller's configuration (0x04060400) and clears
// them, returning their drives to unconfigured good (0x04060500).

#include "simulator/firmware/raid/ForeignHandlers.h"

#include <algorithm>

#include "simulator/Simulator.h"
#include "simulator/firmware/raid/RaidHandlers.h"

namespace quovarn::sim {

namespace {

constexpr size_t kScanSize = 196;
constexpr uint8_t kAll = 255;

struct ForeignConfig {
    std::vector<DriveArray> arrays;
    std::vector<LogicalDrive> lds;
    std::vector<Spare> spares;
};

Json& configsOf(Controller& c)
{
    if (!c.fields.contains("foreignConfigs") || !c.fields["foreignConfigs"].is_array())
        c.fields["foreignConfigs"] = Json::array();
    return c.fields["foreignConfigs"];
}

// One description entry read with the machine's own readers.
ForeignConfig parse(const Json& entry)
{
    Json ctrl = Json::object();
    for (const char* member : {"arrays", "lds", "spares"})
        if (entry.contains(member))
            ctrl[member] = entry[member];
    Machine m = machineFromJson(Json{{"controllers", Json::array({ctrl})}});
    Controller& c = m.controllers.at(0);
    return ForeignConfig{std::move(c.arrays), std::move(c.lds), std::move(c.spares)};
}

// The configurations mailbox byte 0 selects: one by index, or all under 255.
bool selected(Controller& c, uint8_t index, std::vector<size_t>* which)
{
    const size_t n = configsOf(c).size();
    if (index == kAll) {
        for (size_t i = 0; i < n; ++i)
            which->push_back(i);
        return true;
    }
    if (index >= n)
        return false;
    which->push_back(index);
    return true;
}

// Appends the configuration to the lists, its array references renumbered
// after the lists' own.
void merge(ForeignConfig cfg, std::vector<DriveArray>& arrays, std::vector<LogicalDrive>& lds,
           std::vector<Spare>& spares)
{
    uint16_t next = 0;
    for (const DriveArray& a : arrays)
        next = std::max<uint16_t>(next, a.ref + 1);
    auto renumber = [&](uint16_t ref) {
        for (size_t i = 0; i < cfg.arrays.size(); ++i)
            if (cfg.arrays[i].ref == ref)
                return static_cast<uint16_t>(next + i);
        return static_cast<uint16_t>(0xFFFF);
    };
    for (LogicalDrive& ld : cfg.lds)
        for (Span& s : ld.spans)
            s.arrayRef = renumber(s.arrayRef);
    for (Spare& s : cfg.spares)
        for (uint16_t& ref : s.arrays)
            ref = renumber(ref);
    for (size_t i = 0; i < cfg.arrays.size(); ++i)
        cfg.arrays[i].ref = static_cast<uint16_t>(next + i);
    arrays.insert(arrays.end(), cfg.arrays.begin(), cfg.arrays.end());
    lds.insert(lds.end(), cfg.lds.begin(), cfg.lds.end());
    spares.insert(spares.end(), cfg.spares.begin(), cfg.spares.end());
}

void scan(DcmdContext& ctx)
{
    Record r(kScanSize);
    r.u32(0, configsOf(ctx.ctrl()).size());
    ctx.reply(r);
}

// 0x04060200 and 0x04060300: the selected configurations as one record, the
// drives in the state the foreign configuration gives them.
void readForeign(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    std::vector<size_t> which;
    if (!selected(c, ctx.mbox8(0), &which)) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller view = c;
    view.arrays.clear();
    view.lds.clear();
    view.spares.clear();
    for (size_t i : which) {
        merge(parse(configsOf(c)[i]), view.arrays, view.lds, view.spares);
        // A member written with "sequence": 0 carries sequence number 0 in its entry.
        for (const Json& a : descriptionValue(configsOf(c)[i], "arrays", Json::array()))
            for (const Json& m : descriptionValue(a, "members", Json::array()))
                if (m.is_object() && m.contains("sequence") && numberFrom(m["sequence"]) == 0)
                    for (Drive& d : view.drives)
                        if (d.deviceId == descriptionNumber(m, "deviceId", 0xFFFF))
                            d.sequence = 0;
    }
    for (Drive& d : view.drives) {
        for (const DriveArray& a : view.arrays)
            for (const ArrayMember& m : a.members)
                if (m.deviceId == d.deviceId)
                    d.state = kStateOnline;
        for (const Spare& s : view.spares)
            if (s.deviceId == d.deviceId)
                d.state = kStateHotSpare;
    }
    ctx.reply(configRecord(ctx.sim(), view));
}

void forEachDrive(Controller& c, const ForeignConfig& cfg, uint16_t arrayState, uint16_t spareState)
{
    for (const DriveArray& a : cfg.arrays)
        for (const ArrayMember& m : a.members)
            for (Drive& d : c.drives)
                if (d.deviceId == m.deviceId) {
                    d.foreign = false;
                    d.state = arrayState;
                    ++d.sequence;
                }
    for (const Spare& s : cfg.spares)
        for (Drive& d : c.drives)
            if (d.deviceId == s.deviceId) {
                d.foreign = false;
                d.state = spareState;
                ++d.sequence;
            }
}

void removeConfigs(Controller& c, const std::vector<size_t>& which)
{
    Json& list = configsOf(c);
    for (auto it = which.rbegin(); it != which.rend(); ++it)
        list.erase(*it);
    if (list.empty())
        c.fields.erase("foreignConfigs");
}

// 0x04060400: the selected configurations join the controller's own; a
// target id already in use moves to the lowest free one.
void importForeign(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    std::vector<size_t> which;
    if (!selected(c, ctx.mbox8(0), &which) || which.empty()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // Without a virtual drive the firmware reports no array: none remains.
    if (c.lds.empty())
        c.arrays.clear();
    for (size_t i : which) {
        ForeignConfig cfg = parse(configsOf(c)[i]);
        forEachDrive(c, cfg, kStateOnline, kStateHotSpare);
        const size_t firstLd = c.lds.size();
        merge(std::move(cfg), c.arrays, c.lds, c.spares);
        for (size_t k = firstLd; k < c.lds.size(); ++k) {
            auto taken = [&](uint8_t t) {
                for (size_t j = 0; j < c.lds.size(); ++j)
                    if (j != k && c.lds[j].targetId == t)
                        return true;
                return false;
            };
            if (taken(c.lds[k].targetId))
                for (unsigned t = 0; t < 240; ++t)
                    if (!taken(static_cast<uint8_t>(t))) {
                        c.lds[k].targetId = static_cast<uint8_t>(t);
                        break;
                    }
        }
    }
    removeConfigs(c, which);
    ctx.changed();
}

// 0x04060500: the selected configurations are forgotten; their drives
// become unconfigured good with new sequence numbers.
void clearForeign(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    std::vector<size_t> which;
    if (!selected(c, ctx.mbox8(0), &which)) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    for (size_t i : which)
        forEachDrive(c, parse(configsOf(c)[i]), kStateUGood, kStateUGood);
    removeConfigs(c, which);
    ctx.changed();
}

} // namespace

void registerForeignHandlers(DcmdRegistry& registry)
{
    registry.add(0x04060100, scan);
    registry.add(0x04060200, readForeign);
    registry.add(0x04060300, readForeign);
    registry.add(0x04060400, importForeign);
    registry.add(0x04060500, clearForeign);
}

} // namespace quovarn::sim
