// SATA pass-through (function 0x1C) of the simulated IOC: the register FIS
// of the frame goes to the SATA drive of the frame's DevHandle and is
// answered from its model (IDENTIFY DEVICE, the SMART commands, cache
// flushes); the device-to-host status FIS comes back from reply byte 20.
// The drive's "faults" match by FIS command ("cdb") and features ("page").

#include <algorithm>
#include <cstdio>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/record/FieldTable.h"
#include "simulator/scsi/AtaNvme.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

// A pass-through request runs straight through sataPassthrough: it copies the FIS out of the
// frame, looks up the drive, lets a matching fault pre-empt the command, and otherwise asks
// ataRespond for registers and data. ataRespond knows nothing of the request; it only reads the
// drive model. Each exit of the handler goes through its finish lambda, so reply record, IOC
// status and trace note are set together. The registration at the end ties the handler and the
// frame formatter describeSata to the function code.
constexpr uint8_t kFisHostToDevice = 0x27;
constexpr uint8_t kFisDeviceToHost = 0x34;
constexpr uint8_t kAtaReady = 0x50;
constexpr uint8_t kAtaError = 0x51;
constexpr uint8_t kAtaAborted = 0x04;

// The defaults describe a command that succeeded without data, so ataRespond sets only what
// differs from that.
struct AtaAnswer {
    uint8_t status = kAtaReady;
    uint8_t error = 0;
    uint8_t lbaMid = 0;
    uint8_t lbaHigh = 0;
    std::vector<uint8_t> data;
};

// Reads the register FIS by position: byte 2 is the command, 3 the features, 5 and 6 the LBA mid
// and high registers. The caller must pass at least 7 bytes.
AtaAnswer ataRespond(const Drive& d, const uint8_t* fis)
{
    AtaAnswer a;
    const uint8_t command = fis[2];
    if (command == 0xEC) { // IDENTIFY DEVICE
        a.data = ataIdentify(d);
    } else if (command == 0xB0 && fis[5] == 0x4F && fis[6] == 0xC2) { // SMART
        // Reached only with the SMART signature 0x4F/0xC2 in LBA mid and high; a 0xB0 command
        // without it falls to the last branch and is aborted.
        switch (fis[3]) {
        case 0xD0: // read data
            // The answer is one 512-byte sector whatever the model holds: shorter data is padded
            // with zeros, longer data is cut.
            a.data = d.smart;
            a.data.resize(512, 0);
            if (d.smart.empty())
                a.data[0] = 0x10;
            break;
        case 0xD1: // thresholds
        case 0xD5: // read log
            a.data.assign(512, 0);
            break;
        case 0xD6: // write log
        case 0xDA: // return status
        case 0xD8: // enable operations
            // The signature handed back unchanged is how SMART RETURN STATUS says that no
            // threshold was exceeded.
            a.lbaMid = 0x4F;
            a.lbaHigh = 0xC2;
            break;
        default:
            a.status = kAtaError;
            a.error = kAtaAborted;
            break;
        }
    } else if (command == 0xE7 || command == 0xEA || command == 0x00) { // flush cache (ext), NOP
    } else {
        // A command without a model is aborted by the drive itself, so the error travels in the
        // status FIS while the IOC status stays a success.
        a.status = kAtaError;
        a.error = kAtaAborted;
    }
    return a;
}

std::string describeSata(const std::vector<uint8_t>& frame)
{
    auto f = [&frame](size_t off, size_t width) { return readLe(frame.data(), frame.size(), off, width); };
    const size_t fis = offsetof(SataPassthroughRequest, commandFis);
    char line[160];
    std::snprintf(line, sizeof line, " handle=0x%04X command=0x%02X features=0x%02X flags=0x%04X length=%u",
                  static_cast<unsigned>(f(offsetof(SataPassthroughRequest, devHandle), 2)),
                  static_cast<unsigned>(f(fis + 2, 1)), static_cast<unsigned>(f(fis + 3, 1)),
                  static_cast<unsigned>(f(offsetof(SataPassthroughRequest, passthroughFlags), 2)),
                  static_cast<unsigned>(f(offsetof(SataPassthroughRequest, dataLength), 4)));
    return line;
}

void sataPassthrough(MpiRequest& req)
{
    Hba& h = req.hba();
    const uint16_t handle = static_cast<uint16_t>(req.field(offsetof(SataPassthroughRequest, devHandle), 2));
    const uint32_t length = static_cast<uint32_t>(req.field(offsetof(SataPassthroughRequest, dataLength), 4));
    uint8_t fis[20] = {};
    for (size_t i = 0; i < sizeof fis; ++i)
        fis[i] = static_cast<uint8_t>(req.field(offsetof(SataPassthroughRequest, commandFis) + i, 1));

    Record reply(sizeof(SataPassthroughReply));
    reply.u16(offsetof(SataPassthroughReply, devHandle), handle);
    reply.u8(offsetof(SataPassthroughReply, msgLength), sizeof(SataPassthroughReply) / 4);
    reply.u8(offsetof(SataPassthroughReply, function), req.function());
    reply.u16(offsetof(SataPassthroughReply, passthroughFlags),
              req.field(offsetof(SataPassthroughRequest, passthroughFlags), 2));
    // Completes the reply begun above. With a null answer the status FIS keeps its zeros, which is
    // the case where no drive answered; the note then shows 0x00/0x00.
    auto finish = [&](uint16_t ioc, uint8_t sasStatus, const AtaAnswer* a, uint32_t moved, bool faulted) {
        reply.u8(offsetof(SataPassthroughReply, sasStatus), sasStatus);
        if (a != nullptr) {
            const size_t at = offsetof(SataPassthroughReply, statusFis);
            reply.u8(at, kFisDeviceToHost);
            reply.u8(at + 2, a->status);
            reply.u8(at + 3, a->error);
            reply.u8(at + 5, a->lbaMid);
            reply.u8(at + 6, a->lbaHigh);
        }
        reply.u32(offsetof(SataPassthroughReply, transferCount), moved);
        req.reply(reply);
        req.status(ioc);
        char note[96];
        std::snprintf(note, sizeof note, " sasstatus=0x%02X ata=0x%02X/0x%02X transfer=%u", sasStatus,
                      a != nullptr ? a->status : 0, a != nullptr ? a->error : 0, moved);
        req.note(note);
        if (faulted)
            req.note(" fault");
    };

    std::optional<EndDeviceRef> ref = findEndDevice(h, handle);
    if (!ref || ref->pcie || !ref->own->present || !ref->model->present || ref->accessStatus == 7 ||
        !ref->model->drive.isSata()) {
        finish(kIocStatusScsiDeviceNotThere, 0, nullptr, 0, false);
        return;
    }
    // Byte 1 bit 7 marks a FIS that carries a command rather than a device control update; without
    // it there is nothing to execute.
    if (fis[0] != kFisHostToDevice || (fis[1] & 0x80) == 0) {
        finish(kIocStatusInvalidField, 0, nullptr, 0, false);
        return;
    }
    // matchEndDeviceFault reads bytes 0 and 2 of a CDB, so command and features are put there.
    // SMART READ DATA gives {0xB0, 0, 0xD0} and meets a fault with cdb 0xB0 and page 0xD0.
    const uint8_t key[3] = {fis[2], 0, fis[3]};
    if (ScsiIoFault* f = matchEndDeviceFault(*ref->model, 0, key)) {
        // A fault with an IOC or SAS status fails the transport, so no FIS comes back; whichever
        // of the two is absent reads as success or 0.
        if (f->iocStatus || f->sasStatus) {
            finish(f->iocStatus.value_or(kIocStatusSuccess), f->sasStatus.value_or(0), nullptr, 0, true);
            return;
        }
        // Any other fault is an error of the drive: the IOC succeeds, the FIS has status 0x51, and
        // the fault's scsiStatus serves as the ATA error register, 0x04 when not given.
        AtaAnswer a;
        a.status = kAtaError;
        a.error = f->effects.scsiStatus.value_or(kAtaAborted);
        finish(kIocStatusSuccess, 0, &a, 0, true);
        return;
    }
    AtaAnswer a = ataRespond(ref->model->drive, fis);
    const bool toHost = req.dataInCapacity() != 0;
    std::vector<uint8_t> data = toHost ? a.data : std::vector<uint8_t>{};
    // Cut to the smallest of answer, DataLength and host buffer: 512 bytes of IDENTIFY with length
    // 512 and a 256-byte buffer give 256.
    data.resize(std::min<size_t>(data.size(), std::min<size_t>(length, req.dataInCapacity())));
    // Must be taken before data is moved away below. Without a data-in buffer the count is what
    // the host sent, 0 for a command without data.
    const uint32_t moved = toHost ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(req.dataOut().size());
    req.data(std::move(data));
    finish(kIocStatusSuccess, 0, &a, moved, false);
}

} // namespace

void registerSataPassthruHandlers(MpiRegistry& reg)
{
    reg.add(kFunctionSataPassthrough, "SATA_PASSTHROUGH", sizeof(SataPassthroughRequest), sataPassthrough,
            describeSata);
}

} // namespace quovarn::sim
