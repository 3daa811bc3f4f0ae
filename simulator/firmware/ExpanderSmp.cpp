// The SAS expanders behind a controller (controller member "expanders"),
// answering SMP REPORT GENERAL, DISCOVER and REPORT PHY ERROR LOG in the
// SAS-2 layout, and the attachment facts of the controller's PHY
// connection record that follow from them:
//
//   "expanders": [{"sasAddress": "0x500605b000e00000", "logicalId": "0x500605b000e000ff",
//                  "phys": 12, "zoning": false, "port": 0, "fanout": false,
//                  "links": [{"phy": 0, "controllerPhy": 0},
//                            {"phy": 4, "drive": 0, "path": 0},
//                            {"phy": 8, "expander": "0x500605b000e10000", "remotePhy": 0},
//                            {"phy": 11, "enclosure": 252}],
//                  "phyErrors": {"4": {"invalidDwords": 1, "disparity": 2, "lossOfSync": 3,
//                                      "resetProblems": 4, "functionResult": 0}}}]
//
// An enclosure link is its SES device on a virtual PHY (an SSP target at
// the enclosure's SAS address). REPORT PHY ERROR LOG sent with a port
// number answers only for the expander's "port". Requests to other
// addresses go to the enclosure expanders of Smp.cpp.

#include "simulator/Simulator.h"
#include "simulator/firmware/Firmware.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

// SMP frame: connection byte (bit 0 port number valid, bits 1-7 the port) at 4, address at 24.
constexpr size_t kConnection = 4, kAddress = 24;
// PHY connection record: count at 0, 16-byte entries from 8; attached PHY
// identifier at 8, device-information word at 12 (bits 0-2 device type,
// 3 SATA device, 4-6 SMP/STP/SSP initiator, 7-9 SMP/STP/SSP target).
constexpr size_t kPhyEntries = 8;
// Responses: REPORT GENERAL PHY count at 9, logical identifier at 12,
// zoning byte at 36; DISCOVER device type at 12 (bits 4-6), initiator bits
// at 14, target bits at 15, attached address at 24, attached PHY at 32,
// virtual PHY at 43 bit 7; error counters from 12.
constexpr size_t kGeneralBytes = 76, kDiscoverBytes = 64, kErrorLogBytes = 28;
constexpr uint8_t kResultPhyVacant = 0x10;

Json* findExpander(Controller& c, uint64_t address)
{
    Json& list = fieldArray(c, "expanders");
    for (Json& x : list)
        if (descriptionNumber(x, "sasAddress", 0) == address)
            return &x;
    return nullptr;
}

const Json* linkOf(const Json& expander, uint64_t phy)
{
    auto links = expander.find("links");
    if (links == expander.end() || !links->is_array())
        return nullptr;
    for (const Json& l : *links)
        if (descriptionNumber(l, "phy", 0) == phy)
            return &l;
    return nullptr;
}

// What is attached to one PHY of an expander.
struct Attached {
    uint8_t deviceType = 0; // 1 end device, 2 edge expander, 3 fanout expander
    uint8_t initiators = 0; // DISCOVER byte 14: SSP 3, STP 2, SMP 1, SATA host 0
    uint8_t targets = 0;    // DISCOVER byte 15: SSP 3, STP 2, SMP 1, SATA device 0
    uint64_t address = 0;
    uint8_t phy = 0;
    bool virtualPhy = false;
};

Attached attached(Controller& c, const Json& link)
{
    Attached a;
    if (link.contains("controllerPhy")) {
        a.deviceType = 1;
        a.initiators = 0x0E;
        a.address = c.sasAddress;
        a.phy = static_cast<uint8_t>(descriptionNumber(link, "controllerPhy", 0));
    } else if (link.contains("drive")) {
        if (Drive* d = c.findDrive(static_cast<uint16_t>(descriptionNumber(link, "drive", 0)))) {
            a.deviceType = 1;
            a.targets = d->isSata() ? 0x01 : 0x08;
            a.address = d->sasAddress[descriptionNumber(link, "path", 0) & 1];
        }
    } else if (link.contains("expander")) {
        const uint64_t address = descriptionNumber(link, "expander", 0);
        if (Json* x = findExpander(c, address)) {
            a.deviceType = descriptionValue(*x, "fanout", false) ? 3 : 2;
            a.targets = 0x02;
            a.address = address;
            a.phy = static_cast<uint8_t>(descriptionNumber(link, "remotePhy", 0));
        }
    } else if (link.contains("enclosure")) {
        if (Enclosure* e = c.findEnclosure(static_cast<uint16_t>(descriptionNumber(link, "enclosure", 0)))) {
            a.deviceType = 1;
            a.targets = 0x08;
            a.address = e->sasAddress;
            a.virtualPhy = true;
        }
    }
    return a;
}

std::vector<uint8_t> reportGeneral(const Json& x)
{
    std::vector<uint8_t> r(kGeneralBytes, 0);
    r[3] = 0x11;
    r[9] = static_cast<uint8_t>(descriptionNumber(x, "phys", 0));
    writeBe(r, 12, descriptionNumber(x, "logicalId", 0), 8);
    r[36] = static_cast<uint8_t>(0x02 | (descriptionNumber(x, "zoning", 0) & 1));
    return r;
}

std::vector<uint8_t> discover(Controller& c, const Json& x, uint8_t phy)
{
    std::vector<uint8_t> r(kDiscoverBytes, 0);
    r[3] = 0x0F;
    r[9] = phy;
    if (phy >= descriptionNumber(x, "phys", 0)) {
        r[2] = kResultPhyVacant;
        return r;
    }
    writeBe(r, 16, descriptionNumber(x, "sasAddress", 0), 8);
    if (const Json* link = linkOf(x, phy)) {
        const Attached a = attached(c, *link);
        r[12] = static_cast<uint8_t>(a.deviceType << 4);
        r[14] = a.initiators;
        r[15] = a.targets;
        writeBe(r, 24, a.address, 8);
        r[32] = a.phy;
        r[43] = a.virtualPhy ? 0x80 : 0;
    }
    return r;
}

std::vector<uint8_t> phyErrorLog(const Json& x, uint8_t phy)
{
    std::vector<uint8_t> r(kErrorLogBytes, 0);
    r[3] = 0x06;
    r[9] = phy;
    if (phy >= descriptionNumber(x, "phys", 0)) {
        r[2] = kResultPhyVacant;
        return r;
    }
    const Json counters = descriptionValue(descriptionValue(x, "phyErrors", Json::object()), std::to_string(phy).c_str(), Json::object());
    writeBe(r, 12, descriptionNumber(counters, "invalidDwords", 0), 4);
    writeBe(r, 16, descriptionNumber(counters, "disparity", 0), 4);
    writeBe(r, 20, descriptionNumber(counters, "lossOfSync", 0), 4);
    writeBe(r, 24, descriptionNumber(counters, "resetProblems", 0), 4);
    r[2] = static_cast<uint8_t>(descriptionNumber(counters, "functionResult", 0));
    return r;
}

void answerSmp(Controller& c, Json& x, PassThrough& pt)
{
    const std::vector<uint8_t>& req = pt.in[1];
    if (req.size() < 4 || req[0] != 0x40) {
        pt.status = kStatusInvalidArguments;
        return;
    }
    const uint8_t phy = req.size() > 9 ? req[9] : 0;
    const uint8_t connection = pt.frame[kConnection];
    std::vector<uint8_t> r;
    switch (req[1]) {
    case 0x00:
        r = reportGeneral(x);
        break;
    case 0x10:
        r = discover(c, x, phy);
        break;
    case 0x11:
        // Sent with a port number, the request reaches the expander only through its own port.
        if ((connection & 1) != 0 && (connection >> 1) != descriptionNumber(x, "port", 0)) {
            pt.status = kStatusDeviceNotFound;
            return;
        }
        r = phyErrorLog(x, phy);
        break;
    default:
        break;
    }
    smpReply(pt, req[1], std::move(r));
}

// The controller PHY's attachment, where the record leaves it open: the
// expander PHY that links back to it, else the drive at its address.
void attachControllerPhy(Controller& c, size_t phy, std::vector<uint8_t>& rec)
{
    const size_t o = kPhyEntries + kPhyEntry * phy;
    if (o + kPhyEntry > rec.size())
        return;
    const uint64_t address = readLe(rec.data(), rec.size(), o, 8);
    uint32_t word = static_cast<uint32_t>(readLe(rec.data(), rec.size(), o + 12, 4));
    if (address == 0 || (word & 0x7) != 0)
        return;
    if (Json* x = findExpander(c, address)) {
        for (const Json& l : descriptionValue(*x, "links", Json::array()))
            if (l.contains("controllerPhy") && descriptionNumber(l, "controllerPhy", 0) == phy)
                rec[o + 8] = static_cast<uint8_t>(descriptionNumber(l, "phy", 0));
        word |= (descriptionValue(*x, "fanout", false) ? 3u : 2u) | 1u << 7; // SMP target
    } else {
        for (const Drive& d : c.drives)
            if (d.sasAddress[0] == address || d.sasAddress[1] == address)
                word |= 1u | (d.isSata() ? 1u << 3 : 1u << 9);
    }
    for (size_t i = 0; i < 4; ++i)
        rec[o + 12 + i] = static_cast<uint8_t>(word >> (8 * i));
}

} // namespace

void registerExpanderSmpHandlers(DcmdRegistry& reg)
{
    const PassThroughHandler* prior = reg.findFrame(7);
    PassThroughHandler other = prior != nullptr ? *prior : PassThroughHandler();
    reg.addFrame(7, [other](Simulator& sim, Controller& c, PassThrough& pt) {
        if (Json* x = findExpander(c, readLe(pt.frame, 64, kAddress, 8)))
            answerSmp(c, *x, pt);
        else if (other)
            other(sim, c, pt);
        else
            pt.status = kStatusDeviceNotFound;
    });
    const DcmdHandler* table = reg.find(0x07010000);
    DcmdHandler phys = table != nullptr ? *table : DcmdHandler();
    reg.add(0x07010000, [phys](DcmdContext& ctx) {
        if (!phys) {
            ctx.fail(kStatusInvalidCommand);
            return;
        }
        phys(ctx);
        std::vector<uint8_t>& rec = ctx.output();
        const size_t count = readLe(rec.data(), rec.size(), 0, 4);
        for (size_t i = 0; i < count && i < kPhyRoom; ++i)
            attachControllerPhy(ctx.ctrl(), i, rec);
    });
}

} // namespace quovarn::sim
