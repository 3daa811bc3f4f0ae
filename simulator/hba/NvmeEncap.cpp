// NVMe encapsulated requests (function 0x33) of the simulated IOC: the
// submission queue entry behind the 32-byte head goes to the NVMe drive of
// the frame's DevHandle and is answered from its model (Identify
// Controller and Namespace, the error and health log pages). A command
// the drive refuses gets its completion queue entry in the sense buffer
// (the error response) with ErrorResponseCount 16. The drive's "faults"
// match by opcode ("cdb") and CNS or log page ("page"): `iocStatus`
// answers that IOC status with an error response, `scsiStatus` the NVMe
// status code.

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

// The submission queue entry starts right behind the request head, so each command field is read
// at kCommandAt plus its NVMe offset: opcode at 0, command id at 2, CDW10 at 40.
constexpr size_t kCommandAt = sizeof(NvmeEncapsulatedRequest);
constexpr uint8_t kOpGetLogPage = 0x02;
constexpr uint8_t kOpIdentify = 0x06;
constexpr uint16_t kScInvalidOpcode = 0x01;
constexpr uint16_t kScInvalidField = 0x02;
constexpr uint16_t kScInternalError = 0x06;
constexpr size_t kCompletionBytes = 16;

std::vector<uint8_t> healthLog(const Drive& d)
{
    // The full 512-byte health page; byte 0, the critical warning, stays zero.
    std::vector<uint8_t> p(512, 0);
    // The temperature is a 16-bit little-endian Kelvin value at bytes 1 and 2: 0x013F is 319 K,
    // about 46 degrees Celsius.
    p[1] = 0x3F; // 319 K
    p[2] = 0x01;
    p[3] = 100;  // available spare
    p[4] = 10;   // spare threshold
    (void)d;
    return p;
}

// The completion queue entry of a refused command.
std::vector<uint8_t> completion(uint16_t commandId, uint16_t statusCode)
{
    // Only the last four bytes are filled: the id that lets the caller match the answer to its
    // command, and the status.
    std::vector<uint8_t> c(kCompletionBytes, 0);
    c[12] = static_cast<uint8_t>(commandId);
    c[13] = static_cast<uint8_t>(commandId >> 8);
    // The code sits one bit up, above the phase bit, so it can reach into byte 15: 0x06 gives
    // 0x000C, 0x81 gives 0x0102.
    const uint16_t status = static_cast<uint16_t>((statusCode & 0xFF) << 1); // phase bit 0 clear, SCT 0
    c[14] = static_cast<uint8_t>(status);
    c[15] = static_cast<uint8_t>(status >> 8);
    return c;
}

std::string describeNvme(const std::vector<uint8_t>& frame)
{
    auto f = [&frame](size_t off, size_t width) { return readLe(frame.data(), frame.size(), off, width); };
    char line[160];
    std::snprintf(line, sizeof line, " handle=0x%04X opcode=0x%02X cdw10=0x%08X length=%u",
                  static_cast<unsigned>(f(offsetof(NvmeEncapsulatedRequest, devHandle), 2)),
                  static_cast<unsigned>(f(kCommandAt, 1)), static_cast<unsigned>(f(kCommandAt + 40, 4)),
                  static_cast<unsigned>(f(offsetof(NvmeEncapsulatedRequest, dataLength), 4)));
    return line;
}

// Checks run in a fixed order: the device, the command's length, the drive's configured faults,
// then the command itself. A fault therefore also acts on opcodes the model would refuse. Each
// path calls finish exactly once.
void nvmeEncapsulated(MpiRequest& req)
{
    Hba& h = req.hba();
    const uint16_t handle = static_cast<uint16_t>(req.field(offsetof(NvmeEncapsulatedRequest, devHandle), 2));
    const size_t commandLength = req.field(offsetof(NvmeEncapsulatedRequest, encapsulatedCommandLength), 2);
    const uint32_t length = static_cast<uint32_t>(req.field(offsetof(NvmeEncapsulatedRequest, dataLength), 4));
    const uint8_t opcode = static_cast<uint8_t>(req.field(kCommandAt, 1));
    const uint16_t commandId = static_cast<uint16_t>(req.field(kCommandAt + 2, 2));
    const uint32_t cdw10 = static_cast<uint32_t>(req.field(kCommandAt + 40, 4));

    Record reply(sizeof(NvmeEncapsulatedErrorReply));
    reply.u16(offsetof(NvmeEncapsulatedErrorReply, devHandle), handle);
    reply.u8(offsetof(NvmeEncapsulatedErrorReply, msgLength), sizeof(NvmeEncapsulatedErrorReply) / 4);
    reply.u8(offsetof(NvmeEncapsulatedErrorReply, function), req.function());
    reply.u16(offsetof(NvmeEncapsulatedErrorReply, encapsulatedCommandLength), commandLength);
    // Completes the request on every path. An empty error means no error response, so the count is
    // 0, else the 16 bytes of completion(). The size and status code must be read before the
    // vector is moved into req.sense().
    auto finish = [&](uint16_t ioc, std::vector<uint8_t> error, bool faulted) {
        reply.u16(offsetof(NvmeEncapsulatedErrorReply, errorResponseCount), error.size());
        req.reply(reply);
        char note[96];
        // Undoes the shift made in completion(): 0x000C becomes 0x06 again. Without an error entry
        // the trace shows 0x00.
        const unsigned sc = error.size() >= kCompletionBytes ? ((error[14] | (error[15] << 8)) >> 1) & 0xFF : 0;
        std::snprintf(note, sizeof note, " nvmestatus=0x%02X", sc);
        req.sense(std::move(error));
        req.status(ioc);
        req.note(note);
        if (faulted)
            req.note(" fault");
    };

    std::optional<EndDeviceRef> ref = findEndDevice(h, handle);
    // The order matters: ref must hold a value before its members are read. Each of these cases
    // answers the same IOC status without an error response, since no drive was there to refuse
    // the command.
    if (!ref || !ref->pcie || !ref->own->present || !ref->model->present || ref->accessStatus == 7 ||
        !ref->model->drive.isNvme()) {
        finish(kIocStatusScsiDeviceNotThere, {}, false);
        return;
    }
    // Both the declared length and the bytes that arrived must cover a whole 64-byte submission
    // entry; behind the 32-byte head that takes a frame of at least 96 bytes.
    if (commandLength < 64 || req.frame().size() < kCommandAt + 64) {
        finish(kIocStatusInvalidField, {}, false);
        return;
    }
    // Shaped like a CDB, with the opcode at byte 0 and the page at byte 2. The low byte of CDW10
    // is the CNS for Identify and the log page for Get Log Page, so a health log read gives 02 00
    // 02.
    const uint8_t key[3] = {opcode, 0, static_cast<uint8_t>(cdw10)};
    if (ScsiIoFault* f = matchEndDeviceFault(*ref->model, 0, key)) {
        // An IOC status takes precedence over a configured NVMe status; the completion then
        // carries internal error, 0x06.
        if (f->iocStatus) {
            finish(*f->iocStatus, completion(commandId, kScInternalError), true);
            return;
        }
        // The IOC delivered the command and the drive refused it, so the IOC status is success and
        // the failure shows only in the completion entry.
        finish(kIocStatusSuccess, completion(commandId, f->effects.scsiStatus.value_or(kScInternalError)), true);
        return;
    }
    const Drive& d = ref->model->drive;
    std::vector<uint8_t> data;
    if (opcode == kOpIdentify && (cdw10 & 0xFF) == 1) {
        data = nvmeIdentifyController(d);
    } else if (opcode == kOpIdentify && (cdw10 & 0xFF) == 0) {
        data = nvmeIdentifyNamespace(d);
    } else if (opcode == kOpGetLogPage) {
        const uint8_t lid = static_cast<uint8_t>(cdw10);
        // Bits 16-31 of CDW10 hold the number of 32-bit words less one: 0x007F0002 asks for (127 +
        // 1) * 4 = 512 bytes of log page 2.
        const size_t bytes = (((cdw10 >> 16) & 0xFFFF) + 1) * 4;
        if (lid == 0x01)
            data.assign(64, 0);
        else if (lid == 0x02)
            data = healthLog(d);
        else {
            finish(kIocStatusSuccess, completion(commandId, kScInvalidField), false);
            return;
        }
        // This can only shorten the page; asking for more than it holds returns the page as it is.
        data.resize(std::min(data.size(), bytes));
    } else if (opcode == kOpIdentify) {
        // Reached only for CNS values other than 0 and 1, which the branches above took: the
        // opcode is known but its field is not, hence a different code than below.
        finish(kIocStatusSuccess, completion(commandId, kScInvalidField), false);
        return;
    } else {
        finish(kIocStatusSuccess, completion(commandId, kScInvalidOpcode), false);
        return;
    }
    // The transfer is also bounded by the frame's data length and the caller's buffer: a 512-byte
    // health log with a length of 64 returns 64 bytes.
    data.resize(std::min<size_t>(data.size(), std::min<size_t>(length, req.dataInCapacity())));
    req.data(std::move(data));
    finish(kIocStatusSuccess, {}, false);
}

} // namespace

void registerNvmeEncapHandlers(MpiRegistry& reg)
{
    // The size given here covers the head alone, which is why the handler checks for the 64-byte
    // command itself.
    reg.add(kFunctionNvmeEncapsulated, "NVME_ENCAPSULATED", sizeof(NvmeEncapsulatedRequest), nvmeEncapsulated,
            describeNvme);
}

} // namespace quovarn::sim
