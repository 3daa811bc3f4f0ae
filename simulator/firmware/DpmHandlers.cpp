// Drive performance monitoring: the monitor's configuration (0x0A010000),
// its state command (0x0A030000: stop, start, clear statistics) and the
// data of one drive (0x0A020000: long time commands, histogram, summary).
// Mailbox byte 8 is 1 on all three.
//
// Controller members:
//   "dpmState": 1                       monitoring on (0 off)
//   "dpmCommandsKept": 8                long time commands kept per drive (default 8)
//   "dpmTickRate": 1000000              ticks per second of the command times (default 1000000)
//   "dpmBins": [[10, 1], [20, 1], ...]  bin bounds by bin number: [bound, unit 0 ns 1 us 2 ms 3 s];
//                                       absent: bound (i % 25 + 1) * 40 of unit i / 25
//   "dpmSettings": "<hex>"              raw bytes from offset 1 (the three members above
//                                       still apply when given; their defaults do not)
// Drive member "dpm":
//   {"iops", "xferRate", "totalRt", "queueDepth", "readRt", "writeRt",
//    "sectorsRead", "sectorsWritten", "sectorsWrittenFua", "readCommands",
//    "writeCommands", "writeCommandsFua", "flushCommands",
//    "histogram": {"<bin>": count},
//    "commands": [{"time": <seconds since 2000>, "start": ticks, "end": ticks, "cdb": "<16 bytes hex>"}]}
// A clear (state 2) removes from every drive what its mask names: 2 the
// commands, 4 the histogram, 8 the running averages (the first six
// members), 16 the extended counters (the seven after them).

#include <algorithm>
#include <cstdlib>
#include <string>

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kStatusDpmFormat = 0xA0; // the data type is not one the monitor has

// Configuration record.
constexpr size_t kConfigSize = 864, kCfgCommandsKept = 4, kCfgTickRate = 8, kCfgBins = 64, kBinSize = 8;
constexpr size_t kBinCount = 100;
// State command.
constexpr uint32_t kStart = 1, kClear = 2; // 0 stops
constexpr uint32_t kClearCommands = 2, kClearHistogram = 4, kClearAverages = 8, kClearExtended = 16;
constexpr uint32_t kClearable = kClearCommands | kClearHistogram | kClearAverages | kClearExtended;
// Data types and their records.
constexpr uint32_t kCommands = 2, kHistogram = 3, kSummary = 4;
constexpr size_t kCommandSize = 80, kCmdTime = 24, kCmdStart = 32, kCmdEnd = 40, kCmdCdb = 48, kCdbSize = 16;
constexpr size_t kHistogramSize = 800, kSummarySize = 256;

const FieldDef kSummaryFields[] = {
    {"iops", 0, 4, 0, 0, FieldKind::Uint},
    {"xferRate", 4, 4, 0, 0, FieldKind::Uint},
    {"totalRt", 8, 4, 0, 0, FieldKind::Uint},
    {"queueDepth", 12, 4, 0, 0, FieldKind::Uint},
    {"readRt", 32, 4, 0, 0, FieldKind::Uint},
    {"writeRt", 36, 4, 0, 0, FieldKind::Uint},
    {"sectorsRead", 64, 8, 0, 0, FieldKind::Uint},
    {"sectorsWritten", 72, 8, 0, 0, FieldKind::Uint},
    {"sectorsWrittenFua", 80, 8, 0, 0, FieldKind::Uint},
    {"readCommands", 88, 8, 0, 0, FieldKind::Uint},
    {"writeCommands", 96, 8, 0, 0, FieldKind::Uint},
    {"writeCommandsFua", 104, 8, 0, 0, FieldKind::Uint},
    {"flushCommands", 112, 8, 0, 0, FieldKind::Uint},
};
constexpr size_t kSummaryFieldCount = sizeof kSummaryFields / sizeof kSummaryFields[0];
constexpr size_t kAverageFields = 6; // the running averages come first in the table

// Mailbox byte 8 = 1 and bytes 9-11 = 0, as the monitor's commands carry them.
bool dpmMailbox(DcmdContext& ctx)
{
    if (ctx.mbox8(8) == 1 && ctx.mbox8(9) == 0 && ctx.mbox8(10) == 0 && ctx.mbox8(11) == 0)
        return true;
    ctx.fail(kStatusInvalidArguments);
    return false;
}

void dpmConfig(DcmdContext& ctx)
{
    if (!dpmMailbox(ctx))
        return;
    const Controller& c = ctx.ctrl();
    Record r(kConfigSize);
    const auto raw = c.fields.find("dpmSettings");
    const bool rawGiven = raw != c.fields.end() && raw->is_string();
    if (rawGiven) {
        std::vector<uint8_t> b = bytesFromHex(raw->get<std::string>());
        b.resize(std::min(b.size(), kConfigSize - 1));
        r.raw(1, b);
    }
    r.u8(0, descriptionNumber(c.fields, "dpmState", 0));
    if (!rawGiven || c.fields.contains("dpmCommandsKept"))
        r.u16(kCfgCommandsKept, descriptionNumber(c.fields, "dpmCommandsKept", 8));
    if (!rawGiven || c.fields.contains("dpmTickRate"))
        r.u32(kCfgTickRate, descriptionNumber(c.fields, "dpmTickRate", 1000000));
    const auto bins = c.fields.find("dpmBins");
    if (bins != c.fields.end() && bins->is_array()) {
        for (size_t i = 0; i < bins->size() && i < kBinCount; ++i) {
            const Json& bin = (*bins)[i];
            if (!bin.is_array() || bin.size() < 2)
                continue;
            r.u32(kCfgBins + kBinSize * i, numberFrom(bin[0]));
            r.u32(kCfgBins + kBinSize * i + 4, numberFrom(bin[1]));
        }
    } else if (!rawGiven) {
        for (size_t i = 0; i < kBinCount; ++i) {
            r.u32(kCfgBins + kBinSize * i, (i % 25 + 1) * 40);
            r.u32(kCfgBins + kBinSize * i + 4, i / 25);
        }
    }
    ctx.reply(r);
}

// What a clear takes from one drive's data.
void clearDrive(Json& dpm, uint32_t mask)
{
    if ((mask & kClearCommands) != 0)
        dpm.erase("commands");
    if ((mask & kClearHistogram) != 0)
        dpm.erase("histogram");
    for (size_t i = 0; i < kSummaryFieldCount; ++i) {
        const bool average = i < kAverageFields;
        if ((mask & (average ? kClearAverages : kClearExtended)) != 0)
            dpm.erase(kSummaryFields[i].name);
    }
}

void dpmState(DcmdContext& ctx)
{
    if (!dpmMailbox(ctx))
        return;
    const uint32_t state = ctx.mbox32(0), mask = ctx.mbox32(1);
    const bool clear = state == kClear;
    // Only a clear carries a mask, and only of the statistics there are.
    if (state > kClear || (!clear && mask != 0) || (clear && (mask == 0 || (mask & ~kClearable) != 0))) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    if (clear) {
        for (Drive& d : c.drives)
            if (auto it = d.fields.find("dpm"); it != d.fields.end() && it->is_object())
                clearDrive(*it, mask);
    } else {
        c.fields["dpmState"] = state == kStart ? 1 : 0;
    }
    ctx.changed();
}

Record commandRecords(DcmdContext& ctx, const Json& dpm)
{
    // As many records as the host's buffer holds; a record carries its
    // slot number in its first word.
    Record r(ctx.capacity() / kCommandSize * kCommandSize);
    const Json commands = descriptionValue(dpm, "commands", Json::array());
    for (size_t o = 0, i = 0; o + kCommandSize <= r.size(); o += kCommandSize, ++i) {
        r.u32(o, i + 1);
        if (!commands.is_array() || i >= commands.size())
            continue;
        const Json& cmd = commands[i];
        r.u32(o + kCmdTime, descriptionNumber(cmd, "time", 0));
        r.u64(o + kCmdStart, descriptionNumber(cmd, "start", 0));
        r.u64(o + kCmdEnd, descriptionNumber(cmd, "end", 0));
        std::vector<uint8_t> cdb = bytesFromHex(descriptionValue(cmd, "cdb", std::string()));
        cdb.resize(std::min(cdb.size(), kCdbSize));
        r.raw(o + kCmdCdb, cdb);
    }
    return r;
}

Record histogramRecord(const Json& dpm)
{
    Record r(kHistogramSize);
    const Json counts = descriptionValue(dpm, "histogram", Json::object());
    if (!counts.is_object())
        return r;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // A member that names no bin of the record counts nowhere.
        char* end = nullptr;
        const unsigned long bin = std::strtoul(it.key().c_str(), &end, 10);
        if (end != it.key().c_str() && *end == '\0' && bin < kBinCount)
            r.u64(8 * bin, numberFrom(it.value()));
    }
    return r;
}

void dpmData(DcmdContext& ctx)
{
    Drive* d = referencedDrive(ctx);
    if (d == nullptr || !dpmMailbox(ctx))
        return;
    const Json dpm = descriptionValue(d->fields, "dpm", Json::object());
    switch (ctx.mbox32(1)) {
    case kCommands: ctx.reply(commandRecords(ctx, dpm)); return;
    case kHistogram: ctx.reply(histogramRecord(dpm)); return;
    case kSummary: {
        Record r(kSummarySize);
        applyFields(r, kSummaryFields, kSummaryFieldCount, dpm);
        ctx.reply(r);
        return;
    }
    default: ctx.fail(kStatusDpmFormat); return;
    }
}

} // namespace

void registerDpmHandlers(DcmdRegistry& reg)
{
    reg.add(0x0A010000, dpmConfig);
    reg.add(0x0A020000, dpmData);
    reg.add(0x0A030000, dpmState);
}

} // namespace quovarn::sim
