// The microcode of the HBA's end devices (drives, SATA drives through the
// IOC's ATA translation, NVMe drives, enclosures' SES devices) as SCSI IO
// and RAID pass-through reach them, on the devices' microcode model
// (scsi/Microcode.h). The device takes mode 05h whole at offset 0 and
// activates it; modes 07h and 0Eh segment by segment, each where the one
// before ended; 0Fh activates the deferred image. A device learns that a
// segmented download is complete when no further segment follows: at the
// end of the run an image of mode 07h is activated and one of 0Eh waits as
// the device's "deferredFirmware" (kept by the state) for a later 0Fh. The
// MPI DataLength must be the length the CDB gives (the ATA form counts
// 512-byte blocks). Refusals answer CHECK CONDITION, ILLEGAL REQUEST, and
// drop what the device was receiving.

#include "simulator/hba/HbaModel.h"

#include "simulator/Simulator.h"
#include "simulator/scsi/Microcode.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kIllegalRequest = 0x05;
constexpr uint8_t kInvalidOpcode = 0x20;
constexpr uint8_t kInvalidField = 0x24;
constexpr uint8_t kLunNotSupported = 0x25;
constexpr uint8_t kParameterLength = 0x1A;
constexpr uint8_t kSequenceError = 0x2C;

uint8_t refuseMicrocode(Simulator& sim, EndDevice& e, uint16_t handle, const char* why, uint8_t asc,
               std::vector<uint8_t>& sense)
{
    traceRefusal(sim, handle, why);
    e.microcode = MicrocodeSegments();
    sense = fixedSense(kIllegalRequest, asc, 0x00);
    return kCheckCondition;
}

void activate(Simulator& sim, EndDevice& e, uint16_t handle, uint8_t mode, const std::vector<uint8_t>& image)
{
    applyRevision(e.drive, traceActivation(sim, handle, mode, image));
    e.described = true; // the new revision is saved with the device
    sim.markChanged();
}

uint8_t activateDeferredImage(Simulator& sim, EndDevice& e, uint16_t handle, std::vector<uint8_t>& sense)
{
    if (e.microcode.mode == microcode::kDeferred && !e.microcode.image.empty()) {
        const MicrocodeSegments s = std::move(e.microcode);
        e.microcode = MicrocodeSegments();
        activate(sim, e, handle, microcode::kActivate, s.image);
        return kGood;
    }
    const std::optional<std::string> revision = activateDeferred(sim, e.drive.fields, handle);
    if (!revision)
        return refuseMicrocode(sim, e, handle, "nothing-deferred", kSequenceError, sense);
    applyRevision(e.drive, *revision);
    return kGood;
}

void finishSegments(Simulator& sim, EndDevice& e)
{
    const MicrocodeSegments s = std::move(e.microcode);
    e.microcode = MicrocodeSegments();
    if (s.image.empty())
        return;
    if (s.mode == microcode::kOffsets) {
        activate(sim, e, s.target, s.mode, s.image);
    } else if (s.mode == microcode::kDeferred) {
        keepDeferred(sim, e.drive.fields, s.target, s.image);
        e.described = true;
    }
}

} // namespace

std::optional<uint8_t> microcodeModeOf(const uint8_t* cdb, size_t cdbLength)
{
    MicrocodeCommand c;
    if (!parseMicrocodeCommand(cdb, cdbLength, c))
        return std::nullopt;
    return c.mode;
}

std::optional<uint8_t> microcodeRespond(Simulator& sim, const EndDeviceRef& r, uint8_t lun, const uint8_t* cdb,
                                        size_t cdbLength, uint32_t dataLength, const std::vector<uint8_t>& dataOut,
                                        std::vector<uint8_t>& sense)
{
    MicrocodeCommand c;
    if (!parseMicrocodeCommand(cdb, cdbLength, c))
        return std::nullopt;
    EndDevice& e = *r.model;
    const uint16_t handle = r.handle;
    if (lun >= e.luns) {
        sense = fixedSense(kIllegalRequest, kLunNotSupported, 0x00);
        return kCheckCondition;
    }
    if (c.ata && (r.pcie || !e.drive.isSata()))
        return refuseMicrocode(sim, e, handle, "not-sata", kInvalidOpcode, sense);
    if (dataLength != c.length || dataOut.size() < c.length)
        return refuseMicrocode(sim, e, handle, "data-length", kParameterLength, sense);
    switch (c.mode) {
    case microcode::kWhole:
        if (c.offset != 0)
            return refuseMicrocode(sim, e, handle, "offset", kInvalidField, sense);
        e.microcode = MicrocodeSegments();
        activate(sim, e, handle, c.mode, std::vector<uint8_t>(dataOut.begin(), dataOut.begin() + c.length));
        return kGood;
    case microcode::kOffsets:
    case microcode::kDeferred:
        if (const char* why = addMicrocodeSegment(e.microcode, handle, c, dataOut.data()))
            return refuseMicrocode(sim, e, handle, why, kInvalidField, sense);
        return kGood;
    default:
        return activateDeferredImage(sim, e, handle, sense);
    }
}

void microcodeRefused(EndDevice& e) { e.microcode = MicrocodeSegments(); }

void finishDeviceMicrocode(Simulator& sim, HbaSide& side)
{
    for (Hba& h : side.hbas) {
        for (SasDevice& d : h.sasDevices)
            finishSegments(sim, d.end);
        for (PcieDevice& d : h.pcieDevices)
            finishSegments(sim, d.end);
    }
}

} // namespace quovarn::sim
