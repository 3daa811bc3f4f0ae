// SMP pass-through (frame 7) to the expanders of the controller's
// enclosures, addressed by SAS address: REPORT GENERAL, DISCOVER and
// REPORT PHY ERROR LOG.

#include "simulator/Simulator.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kSmpRequest = 0x40;
constexpr uint8_t kSmpResponse = 0x41;

void smp(Simulator&, Controller& c, PassThrough& pt)
{
    uint64_t sas = readLe(pt.frame, 64, 24, 8);
    Enclosure* expander = nullptr;
    for (Enclosure& e : c.enclosures)
        if (e.sasAddress != 0 && e.sasAddress == sas)
            expander = &e;
    if (expander == nullptr) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    const std::vector<uint8_t>& req = pt.in[1];
    if (req.size() < 4 || req[0] != kSmpRequest) {
        pt.status = kStatusInvalidArguments;
        return;
    }
    std::vector<uint8_t> r;
    switch (req[1]) {
    case 0x00: // REPORT GENERAL
        r.assign(32, 0);
        r[3] = 6; // response length in dwords after the header
        writeBe(r, 4, expander->index, 2);
        // PHYs of the expander: the description's "phys", else one per slot.
        r[9] = static_cast<uint8_t>(expander->fields.contains("phys") ? numberFrom(expander->fields["phys"]) : expander->slots);
        writeBe(r, 16, expander->sasAddress, 8);
        break;
    case 0x10: { // DISCOVER
        r.assign(64, 0);
        r[3] = 14;
        uint8_t phy = req.size() > 9 ? req[9] : 0;
        r[9] = phy;
        Drive* d = nullptr;
        for (Drive& x : c.drives)
            if (x.enclosureId == expander->deviceId && x.slot == phy)
                d = &x;
        if (d != nullptr) {
            r[12] = 0x10; // end device attached
            writeBe(r, 16, expander->sasAddress, 8);
            writeBe(r, 24, d->sasAddress[0], 8);
            r[13] = 0x0B; // 12 Gb/s
        }
        break;
    }
    case 0x11: { // REPORT PHY ERROR LOG: the expander's counters of one PHY
        r.assign(28, 0);
        r[3] = 6;
        const uint8_t phy = req.size() > 9 ? req[9] : 0;
        r[9] = phy;
        if (phy >= expander->slots) {
            r[2] = 0x10; // phy does not exist
            break;
        }
        const Json all = descriptionValue(expander->fields, "phyErrors", Json::object());
        const Json counters = descriptionValue(all, std::to_string(phy).c_str(), Json::object());
        writeBe(r, 12, descriptionValue(counters, "invalidDwords", 0u), 4);
        writeBe(r, 16, descriptionValue(counters, "disparity", 0u), 4);
        writeBe(r, 20, descriptionValue(counters, "lossOfSync", 0u), 4);
        writeBe(r, 24, descriptionValue(counters, "resetProblems", 0u), 4);
        break;
    }
    default:
        break;
    }
    smpReply(pt, req[1], std::move(r));
}

} // namespace

void smpReply(PassThrough& pt, uint8_t function, std::vector<uint8_t> r)
{
    if (r.empty()) {
        r.assign(8, 0);
        r[2] = 0x01; // unknown SMP function
    }
    r[0] = kSmpResponse;
    r[1] = function;
    pt.transferLength = static_cast<int64_t>(r.size() < pt.capacity[0] ? r.size() : pt.capacity[0]);
    pt.out[0] = std::move(r);
}

void registerSmpHandlers(DcmdRegistry& reg) { reg.addFrame(7, smp); }

} // namespace quovarn::sim
