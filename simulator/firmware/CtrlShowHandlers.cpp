// The records that the controller property queries read themselves: SBR
// data (0x010EE100), power monitoring (0x01170300) and the PCIe link
// configuration (0x0C020000, changed by 0x0C030000), from the controller
// members
//
//   "sbr": "<256 bytes hex>"                  (absent: byte i holds i)
//   "powerDraw": 9500                         (milliwatts; absent: 0)
//   "linkConfig": {"mode": 1, "current": [2, 255, ...], "pending": [255, ...],
//                  "entries": [{"id": 2, "startLane": 0, "widths": [4, 4]}],
//                  "rebootRequired": true}      (false: a change answers 0)
//                                             (absent: a raw record of "records",
//                                              else the request is refused)

#include "simulator/Simulator.h"

namespace quovarn::sim {
namespace {

// SBR: the mailbox asks for kind 4 (byte 0) and 256 bytes (word 2); the
// answer is a 7-byte head (kind at 0, length at 1) and the 256 bytes.
constexpr uint8_t kSbrKind = 4;
constexpr uint32_t kSbrBytes = 256;
constexpr size_t kSbrHead = 7;

// Power monitoring: 44 bytes, the controller's draw in milliwatts at 16;
// the neighbouring words carry other readings.
constexpr size_t kPowerRecord = 44, kPowerDraw = 16;

// Link configuration: mode at 4 (bits 0-2), current config ids of eight
// CSW groups from 15, pending from 31, entry count at 47, 32-byte entries
// from 48 (config id at 0, start lane at 1, link count at 15, widths from
// 16, at most 16).
constexpr size_t kLinkHead = 48, kLinkEntry = 32, kLinkMode = 4, kLinkCurrent = 15, kLinkPending = 31,
                 kLinkCount = 47, kGroups = 8, kEntryId = 0, kEntryStart = 1, kEntryLinks = 15, kEntryWidths = 16,
                 kMaxWidths = 16;

// The private-parameters DCMD carries two reads: SBR data (kind 4) and the
// energy pack's gas-gauge EEPROM (kind 1).
void sbrData(DcmdContext& ctx)
{
    if (ctx.mbox8(0) != kSbrKind) {
        answerGasGauge(ctx);
        return;
    }
    if (ctx.mbox32(2) != kSbrBytes) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const Json& f = ctx.ctrl().fields;
    std::vector<uint8_t> data;
    if (descriptionMember(f, "sbr") != nullptr)
        data = descriptionValue(f, "sbr", std::vector<uint8_t>());
    else
        for (uint32_t i = 0; i < kSbrBytes; ++i)
            data.push_back(static_cast<uint8_t>(i));
    data.resize(kSbrBytes, 0);
    Record r(kSbrHead + kSbrBytes);
    r.u8(0, kSbrKind);
    r.u32(1, kSbrBytes);
    r.raw(kSbrHead, data);
    ctx.reply(r);
}

void powerMonitoring(DcmdContext& ctx)
{
    Record r(kPowerRecord);
    for (size_t i = 0; i < kPowerRecord; i += 2)
        r.u16(i, 0xA5A5);
    r.u16(kPowerDraw, descriptionNumber(ctx.ctrl().fields, "powerDraw", 0));
    ctx.reply(r);
}

void linkConfig(DcmdContext& ctx)
{
    const Json& f = ctx.ctrl().fields;
    if (!f.contains("linkConfig") || !f["linkConfig"].is_object()) {
        // A raw record of the description still answers, as for any opcode.
        auto raw = ctx.ctrl().records.find("0x0C020000");
        if (raw != ctx.ctrl().records.end() && raw->is_string())
            ctx.reply(bytesFromHex(raw->get<std::string>()));
        else
            ctx.fail(kStatusInvalidCommand);
        return;
    }
    const Json& l = f["linkConfig"];
    const Json entries = descriptionValue(l, "entries", Json::array());
    Record r(kLinkHead + kLinkEntry * entries.size());
    r.u8(kLinkMode, descriptionNumber(l, "mode", 0));
    for (size_t g = 0; g < kGroups; ++g) {
        const Json current = descriptionValue(l, "current", Json::array()), pending = descriptionValue(l, "pending", Json::array());
        r.u8(kLinkCurrent + g, g < current.size() ? descriptionItem(current, "current", g, uint64_t(0)) : 0xFF);
        r.u8(kLinkPending + g, g < pending.size() ? descriptionItem(pending, "pending", g, uint64_t(0)) : 0xFF);
    }
    r.u8(kLinkCount, entries.size());
    for (size_t j = 0; j < entries.size(); ++j) {
        const size_t o = kLinkHead + kLinkEntry * j;
        const Json widths = descriptionValue(entries[j], "widths", Json::array());
        r.u8(o + kEntryId, descriptionNumber(entries[j], "id", 0));
        r.u8(o + kEntryStart, descriptionNumber(entries[j], "startLane", 0));
        r.u8(o + kEntryLinks, descriptionNumber(entries[j], "links", widths.size()));
        for (size_t i = 0; i < widths.size() && i < kMaxWidths; ++i)
            r.u8(o + kEntryWidths + i, descriptionItem(widths, "widths", i, uint64_t(0)));
    }
    ctx.reply(r);
}

// A change of link configuration: mailbox byte 0 the CSW group (255 on a
// controller of mode 1, whose one switch is group 0), byte 1 a config id the
// controller offers. It becomes the group's pending configuration, in force
// after a reboot.
constexpr uint8_t kStatusRebootRequired = 116, kNoGroup = 0xFF, kNoConfig = 0xFF;

void linkChange(DcmdContext& ctx)
{
    Json& f = ctx.ctrl().fields;
    if (!f.contains("linkConfig") || !f["linkConfig"].is_object()) {
        ctx.fail(kStatusInvalidCommand);
        return;
    }
    Json& l = f["linkConfig"];
    const uint64_t mode = descriptionNumber(l, "mode", 0) & 0x07;
    const uint8_t group = ctx.mbox8(0), id = ctx.mbox8(1);
    if (mode != 1 && mode != 2) {
        ctx.fail(kStatusInvalidCommand);
        return;
    }
    bool offered = false;
    for (const Json& e : descriptionValue(l, "entries", Json::array()))
        offered = offered || descriptionNumber(e, "id", 0) == id;
    const bool groupValid = mode == 1 ? group == kNoGroup : group < kGroups;
    if (!offered || !groupValid) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json pending = descriptionValue(l, "pending", Json::array());
    const size_t slot = group == kNoGroup ? 0 : group;
    while (pending.size() <= slot)
        pending.push_back(kNoConfig);
    pending[slot] = id;
    l["pending"] = pending;
    ctx.changed();
    if (descriptionBit(l, "rebootRequired", true))
        ctx.fail(kStatusRebootRequired);
}

} // namespace

void registerCtrlShowHandlers(DcmdRegistry& reg)
{
    reg.add(0x010EE100, sbrData);
    reg.add(0x01170300, powerMonitoring);
    reg.add(0x0C020000, linkConfig);
    reg.add(0x0C030000, linkChange);
}

} // namespace quovarn::sim
