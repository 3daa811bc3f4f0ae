// The controller's list of NVMe drives that failed initialisation, from
// its description, and the repairs of them:
//
//   "nvmeInitErrors": [{"enclosure": 252, "slot": 3, "reason": 4, "correctable": true,
//                       "repairing": false, "connector": 1}]
//
// A start marks a correctable entry as under repair, a stop clears the
// mark, and a status query answers 0xA2 (in progress) or 0xA3 (not in
// progress). The mark is part of the model, so a later run sees it.

#include "simulator/firmware/NvmeRepairHandlers.h"

#include <algorithm>

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

// List: 16-bit size of the whole list at 0, 16-bit count at 2, entries of
// 16 bytes from 16: enclosure 0, slot 2, flags 4 (bit 0 under repair, bit
// 1 correctable), reason 5, connector index 6.
constexpr size_t kHead = 16, kEntry = 16;
constexpr size_t kEnclosure = 0, kSlot = 2, kFlags = 4, kReason = 5, kConnector = 6;
// Request: 16 bytes, enclosure at 0, slot at 2, zeros after them; the
// operation in mailbox byte 0, the other mailbox bytes zero.
constexpr size_t kRequest = 16;
enum : uint8_t { kOpStart = 1, kOpStatus = 2, kOpStop = 3 };
constexpr uint8_t kStatusInProgress = 0xA2;
constexpr uint8_t kStatusNotInProgress = 0xA3;

bool flag(const Json& entry, const char* name) { return (descriptionNumber(entry, name, 0) & 1) != 0; }

void errorList(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "nvmeInitErrors");
    Record r(kHead + kEntry * l.size());
    r.u16(0, r.size());
    r.u16(2, l.size());
    for (size_t i = 0; i < l.size(); ++i) {
        const size_t o = kHead + kEntry * i;
        r.u16(o + kEnclosure, descriptionNumber(l[i], "enclosure", 0));
        r.u16(o + kSlot, descriptionNumber(l[i], "slot", 0));
        r.u8(o + kFlags, (flag(l[i], "repairing") ? 1 : 0) | (flag(l[i], "correctable") ? 2 : 0));
        r.u8(o + kReason, descriptionNumber(l[i], "reason", 0));
        r.u8(o + kConnector, descriptionNumber(l[i], "connector", 0));
    }
    ctx.reply(r);
}

bool wellFormed(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    for (unsigned i = 1; i < 12; ++i)
        if (ctx.mbox8(i) != 0)
            return false;
    return in.size() >= kRequest && std::all_of(in.begin() + 4, in.begin() + kRequest, [](uint8_t b) { return b == 0; });
}

void repair(DcmdContext& ctx)
{
    if (!wellFormed(ctx)) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const std::vector<uint8_t>& in = ctx.input();
    const uint64_t encl = readLe(in.data(), in.size(), 0, 2), slot = readLe(in.data(), in.size(), 2, 2);
    Json& l = fieldArray(ctx.ctrl(), "nvmeInitErrors");
    auto it = std::find_if(l.begin(), l.end(), [&](const Json& e) {
        return descriptionNumber(e, "enclosure", 0) == encl && descriptionNumber(e, "slot", 0) == slot;
    });
    if (it == l.end()) {
        ctx.fail(kStatusDeviceNotFound);
        return;
    }
    Json& entry = *it;
    const bool repairing = flag(entry, "repairing");
    switch (ctx.mbox8(0)) {
    case kOpStart:
        if (!flag(entry, "correctable"))
            ctx.fail(kStatusInvalidArguments);
        else if (repairing)
            ctx.fail(kStatusInProgress);
        else {
            entry["repairing"] = true;
            ctx.changed();
        }
        return;
    case kOpStatus:
        ctx.fail(repairing ? kStatusInProgress : kStatusNotInProgress);
        return;
    case kOpStop:
        if (!repairing) {
            ctx.fail(kStatusNotInProgress);
            return;
        }
        entry["repairing"] = false;
        ctx.changed();
        return;
    default:
        ctx.fail(kStatusInvalidArguments);
    }
}

} // namespace

void registerNvmeRepairHandlers(DcmdRegistry& reg)
{
    reg.add(0x0C050000, errorList);
    reg.add(0x0C060000, repair);
}

} // namespace quovarn::sim
