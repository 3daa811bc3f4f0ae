// The controller's ports as the description gives them (controller
// members "connectors", "phys", "lanes", "muxModes", "loopback"): the
// connector, PHY connection, PCIe lane and MUX records, link-speed and MUX
// writes, the SAS PHY error-counter page, the PHY loopback test and the
// controller SAS-address change.
//
//   "connectors": [{"name": "C0.0", "location": 1}]   (absent: C0.0 and C0.1)
//   "phys": [{"sasAddress": "0x5000c50012345678", "connector": 0, "port": 1,
//             "portValid": true, "linkSpeed": 8,
//             "attachedPhy": 3, "deviceType": 1, "protocols": ["sspTarget"],
//             "disabled": false, "currentSpeed": 8,
//             "errors": {"invalidDword": 1, "disparity": 2, "lossSync": 3, "resetProblem": 4}}]
//   (linkSpeed is the maximum link speed code, currentSpeed the negotiated
//   one; deviceType 0 none, 1 end device, 2 edge, 3 fanout expander;
//   protocols any of sata, smpInitiator, stpInitiator, sspInitiator,
//   smpTarget, stpTarget, sspTarget.)
//   "lanes": ["<16 bytes hex>"], "lanePendingSpeeds": {"<lane>": <speed bit>}, "laneSpeedReboot": true
//   "muxModes": [1, 0]
//   "loopback": [{"skipped": false, "failed": true, "linkSpeed": 8, "invalidDword": 1,
//                 "disparity": 2, "lossSync": 3, "resetProblem": 4}]

#include "simulator/Simulator.h"
#include "simulator/firmware/Firmware.h"

namespace quovarn::sim {
namespace {

// Connector record: count at 0, 20-byte entries from 8 (location at 0,
// 16-byte name at 4), room for 8.
constexpr size_t kConnectorRecord = 168, kConnectorEntry = 20, kConnectorName = 4, kConnectorRoom = 8;
// PHY connection and lane records: count at 0, 16-byte entries from 8,
// room for 24. PHY entry: SAS address at 0, attached PHY at 8, connector at
// 11, device word at 12: device type bits 0-2, protocol bits 3-9, disabled
// bit 10, port bits 11-16, port valid 17, maximum speed 18-23, current
// speed 24-31.
constexpr size_t kPhyRecord = 392;
constexpr uint8_t kAllPhys = 255;
const char* const kPhyProtocols[] = {"sata",      "smpInitiator", "stpInitiator", "sspInitiator",
                                     "smpTarget", "stpTarget",    "sspTarget"};
constexpr size_t kMuxRecord = 5, kMuxRoom = 4;
// The configuration-page record of the error-counter page: head of 31
// bytes (action 0, second-generation flag 1, extended length at 4, page type
// 6, page number 22, extended type 23, address at 24, upper-PHY flag at 28),
// 28 page bytes from 31.
constexpr size_t kPageRecord = 59, kPageData = 31, kPageLength = 28;
// Loopback record: result count at 69, 24-byte results from 72.
constexpr size_t kLoopHead = 72, kLoopEntry = 24, kLoopCount = 69;

const uint8_t kLinkSpeeds[] = {0, 1, 2, 4, 8, 16};

// A controller always has connectors: without the member, two.
const Json& connectorList(Controller& c)
{
    if (!c.fields.contains("connectors"))
        c.fields["connectors"] = Json::array({{{"name", "C0.0"}, {"location", 0}}, {{"name", "C0.1"}, {"location", 1}}});
    return fieldArray(c, "connectors");
}

void connectors(DcmdContext& ctx)
{
    const Json& l = connectorList(ctx.ctrl());
    Record r(kConnectorRecord);
    r.u32(0, l.size());
    for (size_t i = 0; i < l.size() && i < kConnectorRoom; ++i) {
        const size_t o = 8 + kConnectorEntry * i;
        r.u8(o, descriptionNumber(l[i], "location", 0));
        r.text(o + kConnectorName, 16, descriptionValue(l[i], "name", std::string()));
    }
    ctx.reply(r);
}

uint32_t phyWord(const Json& phy)
{
    uint32_t word = static_cast<uint32_t>(descriptionNumber(phy, "deviceType", 0) & 0x7);
    const Json protocols = descriptionValue(phy, "protocols", Json::array());
    for (size_t bit = 0; bit < sizeof kPhyProtocols / sizeof kPhyProtocols[0]; ++bit)
        for (const Json& p : protocols)
            if (p.is_string() && p.get<std::string>() == kPhyProtocols[bit])
                word |= 1u << (3 + bit);
    word |= static_cast<uint32_t>((descriptionNumber(phy, "disabled", 0) & 1) << 10);
    word |= static_cast<uint32_t>((descriptionNumber(phy, "port", 0) & 0x3F) << 11);
    word |= static_cast<uint32_t>((descriptionNumber(phy, "portValid", 0) & 1) << 17);
    word |= static_cast<uint32_t>((descriptionNumber(phy, "linkSpeed", 0) & 0x3F) << 18);
    word |= static_cast<uint32_t>((descriptionNumber(phy, "currentSpeed", 0) & 0xFF) << 24);
    return word;
}

void phyConnections(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "phys");
    Record r(kPhyRecord);
    r.u32(0, l.size());
    for (size_t i = 0; i < l.size() && i < kPhyRoom; ++i) {
        const size_t o = 8 + kPhyEntry * i;
        r.u64(o, descriptionNumber(l[i], "sasAddress", 0));
        r.u8(o + 8, descriptionNumber(l[i], "attachedPhy", 0));
        r.u8(o + 11, descriptionNumber(l[i], "connector", 0));
        r.u32(o + 12, phyWord(l[i]));
    }
    ctx.reply(r);
}

void lanes(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "lanes");
    Record r(kPhyRecord);
    r.u32(0, l.size());
    for (size_t i = 0; i < l.size() && i < kPhyRoom; ++i) {
        std::vector<uint8_t> b = descriptionItem(l, "lanes", i, std::vector<uint8_t>());
        b.resize(kPhyEntry, 0);
        r.raw(8 + kPhyEntry * i, b);
    }
    ctx.reply(r);
}

// A lane speed (mailbox byte 0 the lane, byte 1 one speed bit) the lane
// supports is taken for the next boot: it waits in lanePendingSpeeds by
// lane number and is answered "done, reboot needed" unless the description
// says laneSpeedReboot false. A disabled lane or a speed it does not
// support is refused.
void setLaneSpeed(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    const Json& l = fieldArray(c, "lanes");
    const uint8_t lane = ctx.mbox8(0), code = ctx.mbox8(1);
    const bool oneBit = code == 1 || code == 2 || code == 4 || code == 8;
    std::vector<uint8_t> entry = lane < l.size() && lane < kPhyRoom ? descriptionItem(l, "lanes", lane, std::vector<uint8_t>())
                                                                    : std::vector<uint8_t>();
    entry.resize(kPhyEntry, 0);
    if (lane >= l.size() || !oneBit || (entry[13] & 0x01) != 0 || (entry[12] & code) == 0) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& pending = c.fields["lanePendingSpeeds"];
    if (!pending.is_object())
        pending = Json::object();
    pending[std::to_string(lane)] = code;
    ctx.changed();
    if (descriptionBit(c.fields, "laneSpeedReboot", true))
        ctx.fail(116);
}

void setLinkSpeed(DcmdContext& ctx)
{
    Json& l = fieldArray(ctx.ctrl(), "phys");
    const uint8_t phy = ctx.mbox8(0), code = ctx.mbox8(1);
    bool known = false;
    for (uint8_t s : kLinkSpeeds)
        known = known || s == code;
    if (phy >= l.size() || !known) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    l[phy]["linkSpeed"] = code;
    ctx.changed();
}

// Mailbox byte 0 the PHY (255: every PHY), byte 1 1 to enable, 0 to disable.
void setPhyState(DcmdContext& ctx)
{
    Json& l = fieldArray(ctx.ctrl(), "phys");
    const uint8_t phy = ctx.mbox8(0), state = ctx.mbox8(1);
    if ((phy != kAllPhys && phy >= l.size()) || state > 1) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    for (size_t i = 0; i < l.size(); ++i)
        if (phy == kAllPhys || i == phy)
            l[i]["disabled"] = state == 0;
    ctx.changed();
}

void muxRead(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "muxModes");
    Record r(kMuxRecord);
    r.u8(0, l.size());
    for (size_t m = 0; m < l.size() && m < kMuxRoom; ++m)
        r.u8(1 + m, numberFrom(l[m]));
    ctx.reply(r);
}

void muxWrite(DcmdContext& ctx)
{
    Json& l = fieldArray(ctx.ctrl(), "muxModes");
    const std::vector<uint8_t>& in = ctx.input();
    if (in.size() < kMuxRecord || in[0] != l.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    // A multiplexer that cannot be switched keeps mode 0.
    for (size_t m = 0; m < l.size() && m < kMuxRoom; ++m)
        if ((numberFrom(l[m]) == 0) != (in[1 + m] == 0)) {
            ctx.fail(kStatusInvalidArguments);
            return;
        }
    for (size_t m = 0; m < l.size() && m < kMuxRoom; ++m)
        l[m] = in[1 + m];
    ctx.changed();
}

// The request of SAS PHY page 1 (extended type 0x13), read current.
bool isPhyErrorPage(const std::vector<uint8_t>& in)
{
    return in.size() >= kPageRecord && in[0] == 1 && readLe(in.data(), in.size(), 4, 2) == kPageLength &&
           in[6] == 0x13 && in[22] == 1 && in[23] == 0x0F;
}

void phyErrorPage(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    const bool secondGeneration = in[1] == 1;
    uint64_t phy = readLe(in.data(), in.size(), 24, 4);
    if (!secondGeneration && in[28] == 1)
        phy += 8;
    const Json& l = fieldArray(ctx.ctrl(), "phys");
    if (phy >= l.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Record r(kPageRecord);
    r.raw(0, in.data(), kPageData);
    const Json errors = descriptionValue(l[phy], "errors", Json::object());
    const size_t p = kPageData;
    r.u8(p + 7, 0x13);  // extended page type in the page header
    r.u8(p + 2, 1);     // page number
    r.u8(p + 9, static_cast<uint8_t>(phy));
    r.u32(p + 12, descriptionNumber(errors, "invalidDword", 0));
    r.u32(p + 16, descriptionNumber(errors, "disparity", 0));
    r.u32(p + 20, descriptionNumber(errors, "lossSync", 0));
    r.u32(p + 24, descriptionNumber(errors, "resetProblem", 0));
    ctx.reply(r);
}

void phyLoopback(DcmdContext& ctx)
{
    const Json& l = fieldArray(ctx.ctrl(), "loopback");
    Record r(kLoopHead + kLoopEntry * l.size());
    r.u32(0, r.size());
    r.u8(kLoopCount, l.size());
    for (size_t i = 0; i < l.size(); ++i) {
        const size_t o = kLoopHead + kLoopEntry * i;
        r.u8(o, descriptionNumber(l[i], "skipped", 0) & 1);
        r.u8(o + 1, descriptionNumber(l[i], "failed", 0));
        r.u16(o + 2, descriptionNumber(l[i], "linkSpeed", 0));
        r.u32(o + 4, descriptionNumber(l[i], "invalidDword", 0));
        r.u32(o + 8, descriptionNumber(l[i], "disparity", 0));
        r.u32(o + 12, descriptionNumber(l[i], "lossSync", 0));
        r.u32(o + 16, descriptionNumber(l[i], "resetProblem", 0));
    }
    ctx.reply(r);
}

// Mailbox word 0 the high half, word 1 the low half of the new address; the
// manufacturing data (bytes 0-7) and the controller's address follow it.
void setSasAddress(DcmdContext& ctx)
{
    const uint64_t address = (static_cast<uint64_t>(ctx.mbox32(0)) << 32) | ctx.mbox32(1);
    Controller& c = ctx.ctrl();
    auto it = c.records.find("0x010E0201");
    std::vector<uint8_t> mfc =
        it != c.records.end() && it->is_string() ? bytesFromHex(it->get<std::string>()) : std::vector<uint8_t>();
    mfc.resize(kMfcDataSize, 0);
    for (size_t i = 0; i < 8; ++i)
        mfc[i] = static_cast<uint8_t>(address >> (8 * i));
    c.records["0x010E0201"] = hexOf(mfc.data(), mfc.size());
    c.sasAddress = address;
    ctx.changed();
}

} // namespace

Json& fieldArray(Controller& c, const char* key)
{
    Json& j = c.fields[key];
    if (j.is_null())
        j = Json::array();
    readingAt(key, [&j] { return descriptionAs(j, Json::array()); });
    return j;
}

void registerPortHandlers(DcmdRegistry& reg)
{
    reg.add(0x07010000, phyConnections);
    reg.add(0x07020100, muxRead);
    reg.add(0x07020200, muxWrite);
    reg.add(0x07030000, connectors);
    reg.add(0x07050000, setLinkSpeed);
    reg.add(0x07060000, setPhyState);
    reg.add(0x0C010000, lanes);
    reg.add(0x0C040000, setLaneSpeed);
    reg.add(0x01120600, phyLoopback);
    reg.add(0x010E0204, setSasAddress);
}

void registerPortPageHandler(DcmdRegistry& reg)
{
    // The other configuration pages go to the handler registered before.
    const DcmdHandler* prior = reg.find(0x07040000);
    DcmdHandler other = prior != nullptr ? *prior : DcmdHandler();
    reg.add(0x07040000, [other](DcmdContext& ctx) {
        if (isPhyErrorPage(ctx.input()))
            phyErrorPage(ctx);
        else if (other)
            other(ctx);
        else
            ctx.fail(kStatusInvalidArguments);
    });
}

} // namespace quovarn::sim
