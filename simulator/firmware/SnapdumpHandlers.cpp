// The controller's snapdump store: its properties record, the stored
// snapdumps with their headers and data, the on-demand capture and the
// delete.
//
//   "records": {"0x01200100": "<16 bytes hex>"}      the properties record
//   "snapDumpRebootRequired": true                    a properties write answers 116
//   "snapDumps": [{"id": 3, "year": 2026, "month": 1, "day": 2, "hour": 3, "minute": 4,
//                  "second": 5, "type": 2, "format": 1, "size": 131072, "data": "<hex>"}]
//       byte k of a snapdump's data: byte k of "data" when it has one, else
//       (id + k) & 0xFF; "size" defaults to the length of "data"
//   "snapDumpOnDemand": {"size": 36864, "format": 0}  what a capture stores
//
// Header list (0x01200300, mailbox byte 0 = 1): the count at 0, 32-byte
// entries from 8 (id 0, year 8, month 10, day 11, hour 12, minute 13,
// second 14, trigger 16, format 17, size 28). Data chunk (mailbox byte 0 = 2,
// id in byte 1, byte offset in word 1): 12-byte head with the number of data
// bytes at 8, then the data from the offset, as much as the host's buffer
// and the chunk's room (32756) hold. A capture (0x01200600) adds an
// on-demand snapdump stamped with the controller's clock; a delete
// (0x01200400) empties the store.

#include <algorithm>
#include <ctime>

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

constexpr size_t kPropSize = 16;
constexpr size_t kListHead = 8, kEntry = 32;
constexpr size_t kChunkHead = 12, kChunkRoom = 32756;
constexpr uint8_t kHeaders = 1, kData = 2;
constexpr uint8_t kStatusRebootRequired = 116;
constexpr size_t kMostSnapdumps = 255;
constexpr uint8_t kTriggerOnDemand = 2;
constexpr uint64_t kOnDemandSize = 36864;
constexpr int64_t kEpoch2000 = 946684800;
const char* const kPropKey = "0x01200100";

uint64_t snapdumpSize(const Json& d)
{
    const auto data = d.find("data");
    const uint64_t dataBytes = data != d.end() && data->is_string() ? data->get<std::string>().size() / 2 : 0;
    return descriptionNumber(d, "size", dataBytes);
}

void headerList(DcmdContext& ctx, const Json& store)
{
    const size_t n = std::min(store.size(), kMostSnapdumps);
    Record r(kListHead + kEntry * std::max<size_t>(n, 1));
    r.u8(0, n);
    for (size_t i = 0; i < n; ++i) {
        const Json& d = store[i];
        const size_t o = kListHead + kEntry * i;
        r.u8(o, descriptionNumber(d, "id", 0));
        r.u16(o + 8, descriptionNumber(d, "year", 0));
        r.u8(o + 10, descriptionNumber(d, "month", 0));
        r.u8(o + 11, descriptionNumber(d, "day", 0));
        r.u8(o + 12, descriptionNumber(d, "hour", 0));
        r.u8(o + 13, descriptionNumber(d, "minute", 0));
        r.u8(o + 14, descriptionNumber(d, "second", 0));
        r.u8(o + 16, descriptionNumber(d, "type", 0));
        r.u8(o + 17, descriptionNumber(d, "format", 0));
        r.u32(o + 28, snapdumpSize(d));
    }
    ctx.reply(r);
}

void dataChunk(DcmdContext& ctx, const Json& store)
{
    const uint8_t id = ctx.mbox8(1);
    const uint32_t offset = ctx.mbox32(1);
    for (const Json& d : store) {
        if (descriptionNumber(d, "id", 0) != id)
            continue;
        const uint64_t size = snapdumpSize(d);
        if (offset >= size || ctx.capacity() < kChunkHead) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
        const size_t room = std::min(ctx.capacity() - kChunkHead, kChunkRoom);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size - offset, room));
        const auto hex = d.find("data");
        const std::vector<uint8_t> given =
            hex != d.end() && hex->is_string() ? bytesFromHex(hex->get<std::string>()) : std::vector<uint8_t>();
        Record r(kChunkHead + n);
        r.u32(8, n);
        for (size_t k = 0; k < n; ++k) {
            const uint64_t at = uint64_t(offset) + k;
            r.u8(kChunkHead + k, at < given.size() ? given[at] : static_cast<uint8_t>(id + at));
        }
        ctx.reply(r);
        return;
    }
    ctx.fail(kStatusDeviceNotFound);
}

void readStore(DcmdContext& ctx)
{
    const Json& store = fieldArray(ctx.ctrl(), "snapDumps");
    if (ctx.mbox8(0) == kHeaders)
        headerList(ctx, store);
    else if (ctx.mbox8(0) == kData)
        dataChunk(ctx, store);
    else
        ctx.fail(kStatusInvalidArguments);
}

void readProperties(DcmdContext& ctx)
{
    const Controller& c = ctx.ctrl();
    auto it = c.records.find(kPropKey);
    std::vector<uint8_t> b =
        it != c.records.end() && it->is_string() ? bytesFromHex(it->get<std::string>()) : std::vector<uint8_t>();
    b.resize(kPropSize, 0);
    ctx.reply(std::move(b));
}

// The whole record is kept as sent; a controller that takes the new values
// only after a reboot says so with 116.
void writeProperties(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    if (ctx.input().size() < kPropSize) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    c.records[kPropKey] = hexOf(ctx.input().data(), kPropSize);
    ctx.changed();
    if (descriptionNumber(c.fields, "snapDumpRebootRequired", 0) != 0)
        ctx.fail(kStatusRebootRequired);
}

void deleteAll(DcmdContext& ctx)
{
    fieldArray(ctx.ctrl(), "snapDumps") = Json::array();
    ctx.changed();
}

// The new snapdump takes the id after the highest one stored.
void captureOnDemand(DcmdContext& ctx)
{
    Json& store = fieldArray(ctx.ctrl(), "snapDumps");
    if (store.size() >= kMostSnapdumps) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    uint64_t next = 0;
    for (const Json& d : store)
        next = std::max(next, descriptionNumber(d, "id", 0) + 1);
    const auto settings = ctx.ctrl().fields.find("snapDumpOnDemand");
    const Json options = settings != ctx.ctrl().fields.end() && settings->is_object() ? *settings : Json::object();
    const time_t t = static_cast<time_t>(kEpoch2000 + int64_t(ctx.controllerTime()));
    struct tm when {};
    gmtime_r(&t, &when);
    store.push_back(Json{{"id", next & 0xFF},
                         {"year", when.tm_year + 1900},
                         {"month", when.tm_mon + 1},
                         {"day", when.tm_mday},
                         {"hour", when.tm_hour},
                         {"minute", when.tm_min},
                         {"second", when.tm_sec},
                         {"type", kTriggerOnDemand},
                         {"format", descriptionNumber(options, "format", 0)},
                         {"size", descriptionNumber(options, "size", kOnDemandSize)}});
    ctx.changed();
}

} // namespace

void registerSnapdumpHandlers(DcmdRegistry& reg)
{
    reg.add(0x01200100, readProperties);
    reg.add(0x01200200, writeProperties);
    reg.add(0x01200300, readStore);
    reg.add(0x01200400, deleteAll);
    reg.add(0x01200600, captureOnDemand);
}

} // namespace quovarn::sim
