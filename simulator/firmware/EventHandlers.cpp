// The controller's event log: information (sequence numbers), count and
// list of events from a sequence number, filtered by locale and class, and
// clear.

#include <algorithm>

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

// Each answer is worked out from the controller's events at the time of the request, by scanning
// all of them, so their stored order does not matter. The count and list commands share one
// selection, so equal mailbox words pick the same events in both. New events are numbered from the
// highest sequence present, while a clear only records a sequence number in the controller's
// fields and leaves the events in place.
constexpr size_t kEventSize = 256;
constexpr size_t kListHeader = 8;
constexpr uint8_t kStatusNoEvents = 0x23; // object does not exist

uint32_t newest(const Controller& c)
{
    uint32_t n = 0;
    for (const Event& e : c.events)
        n = std::max(n, e.sequence);
    return n;
}

uint32_t oldest(const Controller& c)
{
    if (c.events.empty())
        return 0;
    // Starts at the maximum so that any event lowers it; the empty log has to return earlier, or
    // it would report 0xFFFFFFFF.
    uint32_t n = UINT32_MAX;
    for (const Event& e : c.events)
        n = std::min(n, e.sequence);
    return n;
}

uint32_t seqField(const Controller& c, const char* name, uint32_t dflt)
{
    auto it = c.fields.find(name);
    return it != c.fields.end() ? static_cast<uint32_t>(numberFrom(*it)) : dflt;
}

// Locale 0xFFFF takes all; otherwise the event's locale must share a bit.
// The class is the lowest class wanted (signed: -1 and -2 take all).
bool matches(const Event& e, uint32_t start, uint32_t word)
{
    // Bits 16-23 of the word are ignored. For example 0x02000021 takes events of class 2 and up
    // whose locale has bit 0x01 or 0x20.
    uint16_t locale = static_cast<uint16_t>(word & 0xFFFF);
    int8_t cls = static_cast<int8_t>(word >> 24);
    return e.sequence >= start && (locale == 0xFFFF || (e.locale & locale) != 0) && e.eventClass >= cls;
}

std::vector<const Event*> selectedEvents(const Controller& c, uint32_t start, uint32_t word)
{
    std::vector<const Event*> v;
    for (const Event& e : c.events)
        if (matches(e, start, word))
            v.push_back(&e);
    // The list may be cut to the host's buffer, so ascending order makes the lowest sequences the
    // ones that are kept.
    std::sort(v.begin(), v.end(), [](const Event* a, const Event* b) { return a->sequence < b->sequence; });
    return v;
}

void info(DcmdContext& ctx)
{
    const Controller& c = ctx.ctrl();
    Record r(20);
    r.u32(0, newest(c));
    r.u32(4, oldest(c));
    // Until its field is set, each of these three markers reports the oldest sequence.
    r.u32(8, seqField(c, "eventClearSeq", oldest(c)));
    r.u32(12, seqField(c, "eventShutdownSeq", oldest(c)));
    r.u32(16, seqField(c, "eventRebootSeq", oldest(c)));
    ctx.reply(r);
}

void count(DcmdContext& ctx)
{
    size_t n = selectedEvents(ctx.ctrl(), ctx.mbox32(0), ctx.mbox32(1)).size();
    if (n == 0) {
        ctx.fail(kStatusNoEvents);
        return;
    }
    Record r(4);
    r.u32(0, n);
    ctx.reply(r);
}

void list(DcmdContext& ctx)
{
    std::vector<const Event*> v = selectedEvents(ctx.ctrl(), ctx.mbox32(0), ctx.mbox32(1));
    // The comparison keeps the unsigned subtraction from wrapping on a small buffer. A capacity of
    // 1032 gives (1032 - 8) / 256 = 4 events.
    size_t room = ctx.capacity() > kListHeader ? (ctx.capacity() - kListHeader) / kEventSize : 0;
    size_t n = std::min(room, v.size());
    // Tests the matches, not n: when events match but none fits, the answer is a header with count
    // 0.
    if (v.empty()) {
        ctx.fail(kStatusNoEvents);
        return;
    }
    Record r(kListHeader + n * kEventSize);
    r.u32(0, n);
    for (size_t i = 0; i < n; ++i)
        r.raw(kListHeader + i * kEventSize, buildEventRecord(*v[i]).bytes());
    ctx.reply(r);
}

void clear(DcmdContext& ctx)
{
    // One past the newest event, so 1 on an empty log.
    ctx.ctrl().fields["eventClearSeq"] = newest(ctx.ctrl()) + 1;
    ctx.changed();
}

} // namespace

Record buildEventRecord(const Event& e)
{
    Record r(kEventSize);
    r.u32(0, e.sequence);
    r.u32(4, e.time);
    r.u32(8, e.code);
    r.u16(12, e.locale);
    r.u8(15, static_cast<uint8_t>(e.eventClass));
    r.u8(16, e.fields.contains("argType") ? numberFrom(e.fields["argType"]) : 0);
    if (auto it = e.fields.find("args"); it != e.fields.end() && it->is_string())
        r.raw(32, [&] {
            std::vector<uint8_t> a = bytesFromHex(it->get<std::string>());
            // At most 96 bytes from offset 32, which ends at 128 where the description begins.
            a.resize(std::min<size_t>(a.size(), 96));
            return a;
        }());
    r.text(128, 128, e.description); // a description may fill its field: no terminator then
    return r;
}

Event& addEvent(DcmdContext& ctx, uint32_t code, int8_t cls, uint16_t locale, const std::string& description)
{
    Controller& c = ctx.ctrl();
    Event e;
    // Must be read before the push; the first event of an empty log gets 1.
    e.sequence = newest(c) + 1;
    e.time = ctx.controllerTime();
    e.code = code;
    e.eventClass = cls;
    e.locale = locale;
    e.description = description;
    c.events.push_back(std::move(e));
    ctx.changed();
    return c.events.back();
}

void registerEventHandlers(DcmdRegistry& reg)
{
    reg.add(0x01040100, info);
    reg.add(0x01040200, clear);
    reg.add(0x01040300, list);
    reg.add(0x01040400, count);
}

} // namespace quovarn::sim
