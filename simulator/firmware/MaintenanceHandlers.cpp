// Controller maintenance commands from the controller's description:
// AEC control; the SSD-cache target list, cache
// flushes and flush statistics; self-diagnostics and memory scrub patterns.
//
//   "sscForceFlushCount": 4, "sscDirtyWindows": 9
//   "diagResults": [{"name": "Memory test", "type": 3, "result": 0}]
//   "termLog": "<text>", "termLogHistory": 1        terminal log, served in 1016-byte chunks
//   "vpdRegions": [{"region": 0, "image": "<256 bytes hex>", "badChecksum": false}]
//   "dequeueLog": {"baseLength": 4096, "unitLength": 64, "unitCount": 16,
//                  "header": "<hex>", "data": "<hex>"}   header fields and data of the dequeue log
//   "scrubPatterns": ["<64 bytes hex>"], "scrubPattern": 0, "scrubValue": 0

#include <algorithm>

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

constexpr size_t kFlushStats = 24;
constexpr size_t kDiagHead = 8, kDiagResult = 72;
constexpr size_t kScrubHead = 8, kScrubPattern = 64;

// ---- AEC: actions 0 disable, 1 stop, 2 start, 3 capture mode, 4 filter, 5 clear

void aecControl(DcmdContext& ctx)
{
    const uint32_t action = ctx.mbox32(0);
    if (action > 5) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Controller& c = ctx.ctrl();
    c.fields["aecAction"] = action;
    if (action == 3)
        c.fields["aecCaptureMode"] = ctx.mbox32(1);
    ctx.changed();
}

void aecRead(DcmdContext& ctx) { ctx.reply(Record(std::min<size_t>(ctx.capacity(), 32768))); }

void aecSettings(DcmdContext& ctx)
{
    Record r(40);
    r.u8(0, descriptionNumber(ctx.ctrl().fields, "aecAction", 0));
    r.u8(1, descriptionNumber(ctx.ctrl().fields, "aecCaptureMode", 0));
    ctx.reply(r);
}

// ---- SSD cache

// Mailbox byte 0: 3 the controller cache, 7 a forced and 4 a plain SSD-cache flush.
void cacheFlush(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    switch (ctx.mbox8(0)) {
    case 3: // the controller and drive caches: nothing the tool reads changes
        return;
    case 7:
        c.fields["sscForceFlushCount"] = descriptionNumber(c.fields, "sscForceFlushCount", 0) + 1;
        [[fallthrough]];
    case 4:
        c.fields["sscDirtyWindows"] = 0;
        ctx.changed();
        return;
    default:
        ctx.fail(kStatusInvalidArguments);
    }
}

void flushStats(DcmdContext& ctx)
{
    Record r(kFlushStats);
    r.u32(4, descriptionNumber(ctx.ctrl().fields, "sscForceFlushCount", 0));
    r.u32(8, descriptionNumber(ctx.ctrl().fields, "sscDirtyWindows", 0));
    ctx.reply(r);
}

// ---- terminal log

constexpr size_t kTtyChunk = 1024, kTtyText = 1016;

// The dequeue log: a 192-byte header whose bytes 20, 24 and 28 size the data
// block (base + unit x units), and the block itself.
constexpr size_t kDequeueHeader = 192;

// The length as the header's fields hold it.
uint64_t dequeueLength(const Json& log)
{
    const uint64_t base = static_cast<uint32_t>(descriptionNumber(log, "baseLength", 0));
    const uint64_t unit = static_cast<uint32_t>(descriptionNumber(log, "unitLength", 0));
    return base + unit * static_cast<uint8_t>(descriptionNumber(log, "unitCount", 0));
}

Record dequeueHeader(const Json& log)
{
    Record r(kDequeueHeader);
    if (auto it = log.find("header"); it != log.end() && it->is_string()) {
        std::vector<uint8_t> b = bytesFromHex(it->get<std::string>());
        b.resize(kDequeueHeader, 0);
        r.raw(0, b);
    }
    r.u32(20, descriptionNumber(log, "baseLength", 0));
    r.u32(24, descriptionNumber(log, "unitLength", 0));
    r.u8(28, descriptionNumber(log, "unitCount", 0));
    return r;
}

// Mailbox word 1 = 1 the header, 2 the data block; each read asks for
// exactly its size. Data without "data" in the description: byte k = 7k + 3.
void dequeueRead(DcmdContext& ctx)
{
    const Json& log = ctx.ctrl().fields.contains("dequeueLog") ? ctx.ctrl().fields["dequeueLog"] : Json::object();
    if (ctx.mbox32(1) == 1) {
        if (ctx.capacity() != kDequeueHeader) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        ctx.reply(dequeueHeader(log));
        return;
    }
    const uint64_t length = dequeueLength(log);
    if (ctx.mbox32(1) != 2 || ctx.mbox32(0) != 0 || length == 0 || ctx.capacity() != length) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    std::vector<uint8_t> b;
    if (auto it = log.find("data"); it != log.end() && it->is_string())
        b = bytesFromHex(it->get<std::string>());
    const size_t given = b.size();
    b.resize(static_cast<size_t>(length));
    for (size_t k = given; k < b.size(); ++k)
        b[k] = static_cast<uint8_t>(7 * k + 3);
    ctx.reply(std::move(b));
}

// Mailbox word 0 the byte offset into the log; the chunk counts the text it
// carries. Word 1 other than 0 reads the dequeue log.
void ttyRead(DcmdContext& ctx)
{
    if (ctx.mbox32(1) != 0) {
        dequeueRead(ctx);
        return;
    }
    const Json& log = ctx.ctrl().fields["termLog"];
    const std::string text = log.is_string() ? log.get<std::string>() : std::string();
    const size_t offset = ctx.mbox32(0);
    const std::string piece = offset < text.size() ? text.substr(offset, kTtyText) : std::string();
    Record r(kTtyChunk);
    r.u32(4, piece.size());
    r.raw(8, piece.data(), piece.size());
    ctx.reply(r);
}

void ttyClear(DcmdContext& ctx)
{
    ctx.ctrl().fields["termLog"] = "";
    ctx.changed();
}

// The history setting: 0 off, 1 on, 2 off until the next boot.
void ttyHistoryRead(DcmdContext& ctx)
{
    Record r(1);
    r.u8(0, descriptionNumber(ctx.ctrl().fields, "termLogHistory", 1));
    ctx.reply(r);
}

DcmdHandler ttyHistorySet(int value)
{
    return [value](DcmdContext& ctx) {
        ctx.ctrl().fields["termLogHistory"] = value;
        ctx.changed();
    };
}

// ---- VPD

constexpr size_t kVpdImage = 256;
constexpr uint8_t kStatusVpdChecksum = 0xB0;

// Mailbox byte 0 the region (0 or 1), the other bytes 0, a 256-byte buffer.
// A region the description does not give reads as unprogrammed flash.
void vpdRead(DcmdContext& ctx)
{
    const uint8_t region = ctx.mbox8(0);
    bool otherBytes = false;
    for (unsigned i = 1; i < 12; ++i)
        otherBytes = otherBytes || ctx.mbox8(i) != 0;
    if (region > 1 || otherBytes || ctx.capacity() != kVpdImage) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    std::vector<uint8_t> image(kVpdImage, 0xFF);
    for (const Json& v : fieldArray(ctx.ctrl(), "vpdRegions")) {
        if (descriptionNumber(v, "region", 0) != region)
            continue;
        if (auto it = v.find("image"); it != v.end() && it->is_string()) {
            image = bytesFromHex(it->get<std::string>());
            image.resize(kVpdImage, 0);
        }
        if (descriptionBit(v, "badChecksum", false))
            ctx.fail(kStatusVpdChecksum);
    }
    ctx.reply(std::move(image));
}

// ---- diagnostics

// Mailbox word 0 the duration, word 1 = 1 when the host takes results.
void diagnostics(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "diagResults");
    const bool results = ctx.mbox32(1) == 1;
    Record r(kDiagHead + (results ? kDiagResult * l.size() : 0));
    if (results) {
        r.u16(4, l.size());
        for (size_t i = 0; i < l.size(); ++i) {
            const size_t o = kDiagHead + kDiagResult * i;
            r.text(o, 63, descriptionValue(l[i], "name", std::string()));
            r.u8(o + 64, descriptionNumber(l[i], "type", 0));
            r.u8(o + 65, descriptionNumber(l[i], "result", 0));
        }
    }
    ctx.reply(r);
}

void scrubPatterns(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "scrubPatterns");
    Record r(kScrubHead + kScrubPattern * std::max<size_t>(l.size(), 1));
    r.u32(4, l.size());
    for (size_t p = 0; p < l.size(); ++p) {
        std::vector<uint8_t> b = descriptionItem(l, "scrubPatterns", p, std::vector<uint8_t>());
        b.resize(kScrubPattern, 0);
        r.raw(kScrubHead + kScrubPattern * p, b);
    }
    ctx.reply(r);
}

// Mailbox word 1 has exactly the bit of the pattern chosen.
void selectScrubPattern(DcmdContext& ctx)
{
    const uint32_t bits = ctx.mbox32(1);
    const size_t patterns = fieldArray(ctx.ctrl(), "scrubPatterns").size();
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    unsigned p = 0;
    while ((bits >> p) != 1)
        ++p;
    if (p >= patterns) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    ctx.ctrl().fields["scrubPattern"] = p;
    ctx.ctrl().fields["scrubValue"] = ctx.mbox8(0);
    ctx.changed();
}

} // namespace

void registerMaintenanceHandlers(DcmdRegistry& reg)
{
    reg.add(0x01180100, aecControl);
    reg.add(0x01180200, aecRead);
    reg.add(0x01180300, aecSettings);
    reg.add(0x01101000, cacheFlush);
    reg.add(0x01102000, flushStats);
    reg.add(0x01120100, diagnostics);
    reg.add(0x01090200, ttyRead);
    reg.add(0x01090100, ttyClear);
    reg.add(0x010A0100, ttyHistoryRead);
    reg.add(0x010A0200, ttyHistorySet(0));
    reg.add(0x010A0300, ttyHistorySet(1));
    reg.add(0x010A0400, ttyHistorySet(2));
    reg.add(0x010E0384, vpdRead);
    reg.add(0x01120400, scrubPatterns);
    reg.add(0x01120500, selectScrubPattern);
}

} // namespace quovarn::sim
