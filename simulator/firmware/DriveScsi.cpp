// SCSI pass-through to the controller's drives (frame 4, by device id) and
// to its virtual drives (frame 3, by target id).

#include "simulator/Simulator.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

ScsiUnit driveUnit(const Drive& d)
{
    ScsiUnit u;
    u.inquiry = driveInquiry(d);
    u.vpd83 = driveVpd83(d);
    u.serial = d.serial;
    u.blocks = d.rawBlocks;
    u.blockSize = d.blockSize == 0 ? 512 : d.blockSize;
    return u;
}

void answer(Simulator& sim, const ScsiUnit& unit, std::vector<Fault>* faults, PassThrough& pt)
{
    const uint8_t* cdb = pt.frame + 32;
    size_t len = pt.frame[6] > 16 ? 16 : pt.frame[6];
    if (faults != nullptr) {
        if (Fault* f = sim.matchFault(*faults, std::nullopt, pt.frameCmd, cdb[0])) {
            pt.faulted = true;
            pt.scsiStatus = f->scsiStatus ? *f->scsiStatus : 2;
            pt.sense = f->sense;
            pt.status = f->status ? *f->status : static_cast<uint8_t>(pt.scsiStatus == 0 ? kStatusOk : kStatusScsiDoneWithError);
            return;
        }
    }
    std::vector<uint8_t> data;
    pt.scsiStatus = scsiRespond(unit, cdb, len, data, pt.sense);
    pt.status = pt.scsiStatus == 0 ? kStatusOk : kStatusScsiDoneWithError;
    pt.out[0] = std::move(data);
}

void driveScsi(Simulator& sim, Controller& c, PassThrough& pt)
{
    Drive* d = c.findDrive(pt.frame[4]);
    if (d == nullptr) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    answer(sim, driveUnit(*d), &d->faults, pt);
}

void ldScsi(Simulator& sim, Controller& c, PassThrough& pt)
{
    LogicalDrive* ld = c.findLd(pt.frame[4]);
    if (ld == nullptr) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    ScsiUnit u;
    Drive pseudo;
    pseudo.vendor = "QVNSIM";
    pseudo.product = "Virtual Drive";
    pseudo.revision = "5.30";
    u.inquiry = driveInquiry(pseudo);
    u.vpd83 = ldVpd83(c, *ld);
    u.blocks = ldSizeBlocks(*ld);
    answer(sim, u, nullptr, pt);
}

} // namespace

void registerDriveScsiHandlers(DcmdRegistry& reg)
{
    reg.addFrame(4, driveScsi);
    reg.addFrame(3, ldScsi);
}

} // namespace quovarn::sim
