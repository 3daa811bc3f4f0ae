// SCSI pass-through to the controller's drives (frame 4, by device id) and
// to its virtual drives (frame 3, by target id).

#include "simulator/Simulator.h"
#include "simulator/firmware/raid/LdOperations.h"
#include "simulator/scsi/AtaNvme.h"
#include "simulator/scsi/DrivePages.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

// Built anew for each command from the drive's current fields, so a changed serial or revision
// shows in the next answer without any cache to refresh.
ScsiUnit driveUnit(const Drive& d)
{
    ScsiUnit u;
    u.inquiry = driveInquiry(d);
    u.vpd83 = driveVpd83(d);
    u.serial = d.serial;
    u.blocks = d.rawBlocks;
    // A model drive with no block size set (0) is presented with 512-byte blocks, so the unit
    // never reports a zero block length.
    u.blockSize = d.blockSize == 0 ? 512 : d.blockSize;
    if (d.isSata())
        u.ataIdentify = ataIdentify(d);
    return u;
}

// Both statuses of a fault are optional. With neither set, the command ends as SCSI status 2
// (check condition) and kStatusScsiDoneWithError; a fault giving only SCSI status 0 ends as
// kStatusOk.
void applyFault(const Fault& f, PassThrough& pt)
{
    pt.faulted = true;
    pt.scsiStatus = f.scsiStatus ? *f.scsiStatus : 2;
    pt.sense = f.sense;
    pt.status = f.status ? *f.status : static_cast<uint8_t>(pt.scsiStatus == 0 ? kStatusOk : kStatusScsiDoneWithError);
}

void answer(Simulator& sim, const ScsiUnit& unit, std::vector<Fault>* faults, PassThrough& pt)
{
    const uint8_t* cdb = pt.frame + 32;
    // The CDB field holds 16 bytes, so a larger length in frame byte 6 is cut: 32 becomes 16.
    size_t len = pt.frame[6] > 16 ? 16 : pt.frame[6];
    if (faults != nullptr) {
        if (Fault* f = sim.matchFault(*faults, std::nullopt, pt.frameCmd, cdb[0])) {
            applyFault(*f, pt);
            return;
        }
    }
    std::vector<uint8_t> data;
    pt.scsiStatus = scsiRespond(unit, cdb, len, data, pt.sense);
    pt.status = pt.scsiStatus == 0 ? kStatusOk : kStatusScsiDoneWithError;
    pt.out[0] = std::move(data);
}

// Moves the sense and data out of the answer, which the caller must not read afterwards.
void answerOwn(PassThrough& pt, ScsiAnswer& own)
{
    pt.scsiStatus = own.scsiStatus;
    pt.sense = std::move(own.sense);
    pt.status = pt.scsiStatus == 0 ? kStatusOk : kStatusScsiDoneWithError;
    pt.out[0] = std::move(own.data);
    // An earlier change mark on the command survives an answer that changed nothing.
    pt.changed = pt.changed || own.changed;
}

void driveScsi(Simulator& sim, Controller& c, PassThrough& pt)
{
    Drive* d = c.findDrive(pt.frame[4]);
    const uint8_t* cdb = pt.frame + 32;
    const size_t len = pt.frame[6] > 16 ? 16 : pt.frame[6];
    // Drives are looked up first, so an enclosure answers only when no drive has the id.
    if (d == nullptr) {
        // Enclosures answer as SCSI targets of their own.
        if (const Enclosure* e = c.findEnclosure(pt.frame[4])) {
            ScsiAnswer own;
            enclosureRespond(*e, cdb, len, own);
            answerOwn(pt, own);
            return;
        }
        pt.status = kStatusDeviceNotFound;
        return;
    }
    // Matched before any responder runs, so a fault replaces the drive's own answer entirely.
    if (Fault* f = sim.matchFault(d->faults, std::nullopt, pt.frameCmd, cdb[0])) {
        applyFault(*f, pt);
        return;
    }
    ScsiAnswer own;
    if (driveOwnRespond(*d, sim.now(), cdb, len, own)) {
        answerOwn(pt, own);
        return;
    }
    // Faults were matched above; passing null keeps this command from being matched a second time.
    answer(sim, driveUnit(*d), nullptr, pt);
}

void ldScsi(Simulator& sim, Controller& c, PassThrough& pt)
{
    LogicalDrive* ld = c.findLd(pt.frame[4]);
    if (ld == nullptr) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    ScsiUnit u;
    // A throwaway drive that only carries the three identity strings into driveInquiry.
    Drive pseudo;
    pseudo.vendor = "QVNSIM";
    pseudo.product = "Virtual Drive";
    pseudo.revision = "5.30";
    u.inquiry = driveInquiry(pseudo);
    u.vpd83 = ldVpd83(c, *ld);
    u.blocks = ldSizeBlocks(*ld);
    u.blockSize = ldBlockSize(c, *ld);
    // Blocks are read on demand. The captured reference and pointer stay valid because the unit
    // lives only until this call returns.
    u.readBlock = [&c, ld](uint64_t lba) { return ldBlock(c, *ld, lba); };
    answer(sim, u, nullptr, pt);
}

// SATA pass-through: a register FIS in frame bytes 24-43; entry 0 takes
// the device's answer FIS, entry 1 the data.
void stp(Simulator& sim, Controller& c, PassThrough& pt)
{
    Drive* d = c.findDrive(pt.frame[4]);
    if (d == nullptr || !d->isSata()) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    const uint8_t* fis = pt.frame + 24;
    // Faults are matched by the ATA command in FIS byte 2, since this frame carries no CDB opcode.
    if (Fault* f = sim.matchFault(d->faults, std::nullopt, 8, fis[2])) {
        pt.faulted = true;
        pt.status = f->status ? *f->status : static_cast<uint8_t>(kStatusScsiDoneWithError);
        return;
    }
    std::vector<uint8_t> answer(20, 0);
    answer[0] = 0x34; // device-to-host register FIS
    answer[2] = 0x50; // ready, no error
    std::vector<uint8_t> data;
    // Only a host-to-device register FIS (27h) with the command bit set is run; otherwise neither
    // output entry is filled.
    if (fis[0] != 0x27 || (fis[1] & 0x80) == 0) {
        pt.status = kStatusInvalidArguments;
        return;
    }
    if (fis[2] == 0xEC) {
        // SMART commands count only with the 4Fh/C2h signature in LBA mid and high; the feature
        // byte then picks the operation.
        data = ataIdentify(*d);
    } else if (fis[2] == 0xB0 && fis[5] == 0x4F && fis[6] == 0xC2) {
        switch (fis[3]) {
        case 0xD0: // read data
            data = d->smart;
            data.resize(512, 0);
            // Tests the stored page, as the copy already has 512 bytes after the resize.
            if (d->smart.empty())
                data[0] = 0x10; // data structure revision
            break;
        case 0xD1: // thresholds
        case 0xD5: // read log
            data.assign(512, 0);
            break;
        case 0xD6: // write log
        case 0xDA: // return status
            // An unchanged signature is how ATA reports that no SMART threshold was exceeded.
            answer[5] = 0x4F;
            answer[6] = 0xC2;
            break;
        default:
            answer[2] = 0x51;
            answer[3] = 0x04; // aborted
            pt.status = kStatusScsiDoneWithError;
            break;
        }
    } else {
        answer[2] = 0x51;
        answer[3] = 0x04;
    }
    pt.out[0] = answer;
    pt.out[1] = std::move(data);
}

// NVMe pass-through: entry 0 the command block (the submission queue entry
// from byte 4), entry 1 the data.
void nvme(Simulator&, Controller& c, PassThrough& pt)
{
    // The id is 16 bits, little-endian, but only ids below 256 are looked up: bytes 05h 01h make
    // 261, which is refused.
    unsigned dev = pt.frame[4] | (pt.frame[5] << 8);
    Drive* d = dev < 256 ? c.findDrive(static_cast<uint16_t>(dev)) : nullptr;
    if (d == nullptr || !d->isNvme()) {
        pt.status = kStatusDeviceNotFound;
        return;
    }
    const std::vector<uint8_t>& block = pt.in[0];
    // The last field read is command dword 10 at bytes 44-47, hence the 48-byte minimum.
    if (block.size() < 48) {
        pt.status = kStatusInvalidArguments;
        return;
    }
    const uint8_t opcode = block[4];
    const uint32_t cns = static_cast<uint32_t>(readLe(block.data(), block.size(), 44, 4)) & 0xFF;
    if (opcode == 0x06 && cns == 1)
        pt.out[1] = nvmeIdentifyController(*d);
    else if (opcode == 0x06 && cns == 0)
        pt.out[1] = nvmeIdentifyNamespace(*d);
    else
        pt.status = kStatusInvalidCommand;
}

} // namespace

// Must run before registerDriveFwHandlers, which looks up the frame 4 handler present at that
// moment and wraps it; driveScsi then gets the commands that are not microcode downloads.
void registerDriveScsiHandlers(DcmdRegistry& reg)
{
    reg.addFrame(4, driveScsi);
    reg.addFrame(3, ldScsi);
    reg.addFrame(8, stp);
    reg.addFrame(9, nvme);
}

} // namespace quovarn::sim
