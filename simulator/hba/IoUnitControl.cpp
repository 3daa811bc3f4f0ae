// IO UNIT CONTROL (function 0x1B) of the simulated IOC, the PHY operations
// the library sends: a link or hard reset of one PHY (counted on the PHY),
// the clear of one PHY's error log (its four counters zeroed), the loopback
// diagnostic (every PHY's counters become the errors the description gives
// for a loopback), and the clears of the SAS and of the PCIe event counters
// of IO unit pages 250 (sent naming a PHY, 0 from the library). Any other
// operation, or a PHY beyond the IOC's PHYs, is an invalid field.

#include <cstdio>

#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiPages.h"

namespace quovarn::sim {
namespace {

using Req = mpi::IoUnitControlRequest;
using Rep = mpi::IoUnitControlReply;

void ioUnitControl(MpiRequest& req)
{
    Record r(sizeof(Rep));
    const uint8_t operation = static_cast<uint8_t>(req.field(offsetof(Req, operation), 1));
    const uint8_t phy = static_cast<uint8_t>(req.field(offsetof(Req, phyNum), 1));
    r.u8(offsetof(Rep, operation), operation);
    r.u8(offsetof(Rep, msgLength), sizeof(Rep) / 4);
    r.u8(offsetof(Rep, function), mpi::kFunctionIoUnitControl);
    r.u16(offsetof(Rep, devHandle), req.field(offsetof(Req, devHandle), 2));
    r.u8(offsetof(Rep, iocParameter), req.field(offsetof(Req, iocParameter), 1));
    r.u8(offsetof(Rep, msgFlags), req.field(offsetof(Req, msgFlags), 1));
    r.u8(offsetof(Rep, vpId), req.field(offsetof(Req, vpId), 1));
    r.u8(offsetof(Rep, vfId), req.field(offsetof(Req, vfId), 1));
    req.reply(r);

    Hba& h = req.hba();
    switch (operation) {
    case mpi::kIoUnitPhyLinkReset:
    case mpi::kIoUnitPhyHardReset:
    case mpi::kIoUnitPhyClearErrorLog:
    case mpi::kIoUnitClearSasEventCounters:
    case mpi::kIoUnitClearPcieEventCounters: {
        if (phy >= h.sasPhys.size()) {
            req.status(mpi::kIocStatusInvalidField);
            return;
        }
        SasPhy& p = h.sasPhys[phy];
        if (operation == mpi::kIoUnitPhyLinkReset) {
            ++p.linkResets;
            req.changed();
        } else if (operation == mpi::kIoUnitPhyHardReset) {
            ++p.hardResets;
            req.changed();
        } else if (operation == mpi::kIoUnitPhyClearErrorLog && !(p.counters == PhyCounters{})) {
            p.counters = PhyCounters{};
            refreshPhyCounters(h, phy);
            req.changed();
        } else if (operation == mpi::kIoUnitClearSasEventCounters && clearEventCounters(h, mpi::kExtSasIoUnit)) {
            req.changed();
        } else if (operation == mpi::kIoUnitClearPcieEventCounters && clearEventCounters(h, mpi::kExtPcieIoUnit)) {
            req.changed();
        }
        return;
    }
    case mpi::kIoUnitPhyLoopbackDiag:
        for (size_t i = 0; i < h.sasPhys.size(); ++i) {
            SasPhy& p = h.sasPhys[i];
            if (p.counters == p.loopbackErrors)
                continue;
            p.counters = p.loopbackErrors;
            refreshPhyCounters(h, i);
            req.changed();
        }
        return;
    default:
        req.status(mpi::kIocStatusInvalidField);
        return;
    }
}

std::string describeIoUnitControl(const std::vector<uint8_t>& frame)
{
    char line[64];
    std::snprintf(line, sizeof line, " operation=0x%02X phy=%u",
                  static_cast<unsigned>(readLe(frame.data(), frame.size(), offsetof(Req, operation), 1)),
                  static_cast<unsigned>(readLe(frame.data(), frame.size(), offsetof(Req, phyNum), 1)));
    return line;
}

} // namespace

void registerIoUnitControlHandlers(MpiRegistry& reg)
{
    reg.add(mpi::kFunctionIoUnitControl, "IO_UNIT_CONTROL", sizeof(Req), ioUnitControl, describeIoUnitControl);
}

} // namespace quovarn::sim
