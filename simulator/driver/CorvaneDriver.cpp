// The Corvane kernel driver as the tool meets it: one ioctl per request
// carrying the 404-byte packet. The packet comes from user space and is
// checked before anything is read through it; data moves only through its
// scatter-gather entries, bounded by their lengths.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/driver/PacketLayout.h"

namespace quovarn::sim {
namespace {

const char* dirName(uint16_t flags)
{
    switch (flags & 0x18) {
    case 0x08:
        return "write";
    case 0x10:
        return "read";
    case 0x18:
        return "both";
    default:
        return "none";
    }
}

std::vector<uint8_t> fromHost(const CorvaneSgEntry& e)
{
    std::vector<uint8_t> v(static_cast<size_t>(e.length));
    if (e.length != 0)
        std::memcpy(v.data(), reinterpret_cast<const void*>(static_cast<uintptr_t>(e.address)), v.size());
    return v;
}

size_t toHost(const CorvaneSgEntry& e, const std::vector<uint8_t>& data)
{
    size_t n = data.size() < e.length ? data.size() : static_cast<size_t>(e.length);
    if (n != 0)
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(e.address)), data.data(), n);
    return n;
}

// The fault that answers a request, taken out of the controller's list: a
// handler may replace the controller (a configuration write does), and its
// list of faults with it.
std::optional<Fault> chosenFault(const Fault* f) { return f != nullptr ? std::optional<Fault>(*f) : std::nullopt; }

uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
void wr32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string hexBytes(const uint8_t* p, size_t n) { return hexOf(p, n); }

// The bytes a configuration write carries, on a line of their own after
// its request line; only for the writes listed (never key material).
void traceWrittenData(uint32_t opcode, const std::vector<uint8_t>& data)
{
    static const uint32_t kTraced[] = {0x04020000, 0x03100100, 0x03020200, 0x03040000, 0x03070100,
                                       0x0B050000, 0x01300100, 0x01300200, 0x01300300, 0x01080102,
                                       0x010E0202, 0x07040000, 0x01190500};
    if (data.empty() || std::find(std::begin(kTraced), std::end(kTraced), opcode) == std::end(kTraced))
        return;
    char head[40];
    std::snprintf(head, sizeof head, "cvfdata dcmd=0x%08X bytes=", opcode);
    Simulator::instance().trace(head + hexBytes(data.data(), data.size()));
}

} // namespace

int Simulator::corvaneIoctl(int nodeType, unsigned long request, void* arg)
{
    const unsigned long expected = nodeType == 0 ? kIocFirmware : kSwrIocFirmware;
    const char* node = nodeType == 0 ? "sas" : "swr";
    if (request != expected) {
        trace(std::string("cvf node=") + node + " bad-request=0x" + [&] {
            char b[24];
            std::snprintf(b, sizeof b, "%lX", request);
            return std::string(b);
        }() + " errno=ENOTTY");
        return -ENOTTY;
    }
    if (arg == nullptr) {
        trace(std::string("cvf node=") + node + " errno=EFAULT");
        return -EFAULT;
    }
    CorvanePacket pkt;
    std::memcpy(&pkt, arg, sizeof pkt);
    uint8_t* fr = pkt.frame;
    const uint8_t cmd = fr[frame::kCmd];
    const uint16_t flags = static_cast<uint16_t>(fr[frame::kFlags] | (fr[frame::kFlags + 1] << 8));
    char head[96];
    std::snprintf(head, sizeof head, "cvf node=%s host=%u frame=%u", node, pkt.hostNo, cmd);

    auto reject = [&](int e, const char* why) {
        trace(std::string(head) + " malformed=" + why + " errno=" + errnoName(e));
        return -e;
    };
    Machine& m = machine();
    Controller* c = m.findByHost(pkt.hostNo);
    if (c == nullptr || (nodeType == 0) != c->isHardwareRaid())
        return reject(ENODEV, "host");
    if (cmd != 3 && cmd != 4 && cmd != 5 && cmd != 7 && cmd != 8 && cmd != 9)
        return reject(EINVAL, "frame-command");
    if (pkt.sgCount > kMaxSgEntries)
        return reject(EINVAL, "sg-count");
    if (pkt.sgCount != 0 && pkt.sgOffset >= sizeof pkt.frame)
        return reject(EINVAL, "sg-offset");
    for (uint32_t i = 0; i < pkt.sgCount; ++i) {
        if (pkt.sg[i].length > kMaxSgLength)
            return reject(EINVAL, "sg-length");
        if (pkt.sg[i].length != 0 && pkt.sg[i].address == 0)
            return reject(EFAULT, "sg-address");
    }
    uint64_t senseAddress = 0;
    if (pkt.senseLength != 0) {
        if (pkt.senseLength > kMaxSenseLength || pkt.senseOffset + 8 > sizeof pkt.frame)
            return reject(EINVAL, "sense");
        std::memcpy(&senseAddress, fr + pkt.senseOffset, 8);
        if (senseAddress == 0)
            return reject(EFAULT, "sense-address");
    }
    auto entry = [&](uint32_t i) -> CorvaneSgEntry {
        return i < pkt.sgCount ? pkt.sg[i] : CorvaneSgEntry{0, 0};
    };

    char line[512];
    if (cmd == 5) {
        const uint32_t opcode = rd32(fr + frame::kOpcode);
        const bool driverCmd = (opcode >> 24) == 0xF0;
        std::snprintf(line, sizeof line, "%s %s=0x%08X mbox=%s len=%u dir=%s", head, driverCmd ? "drvcmd" : "opcode",
                      opcode, hexBytes(fr + frame::kMbox, 12).c_str(), rd32(fr + frame::kTransferLength),
                      dirName(flags));
        const std::optional<Fault> fault = chosenFault(matchFault(c->faults, opcode, cmd, std::nullopt));
        const Fault* f = fault ? &*fault : nullptr;
        if (f != nullptr && f->errnoValue != 0) {
            trace(std::string(line) + " fault errno=" + errnoName(f->errnoValue));
            return -f->errnoValue;
        }
        CorvaneSgEntry e0 = entry(0);
        std::vector<uint8_t> input;
        if ((flags & 0x08) != 0)
            input = fromHost(e0);
        DcmdContext ctx(*this, *c, opcode, fr + frame::kMbox, flags, std::move(input),
                        (flags & 0x10) != 0 ? static_cast<size_t>(e0.length) : 0);
        bool unsupported = false;
        runDcmd(ctx, f, unsupported);
        std::vector<uint8_t>& out = ctx.output();
        const bool cut = applyDataFaults(f, out, ctx.capacity(), opcode);
        uint32_t moved = 0;
        if ((flags & 0x10) != 0)
            moved = static_cast<uint32_t>(toHost(e0, out));
        else if ((flags & 0x08) != 0)
            moved = static_cast<uint32_t>(e0.length);
        answered({Answer::Road::Cvf, pkt.hostNo, fr, sizeof pkt.frame, nullptr, &out, ctx.status()});
        fr[frame::kStatus] = ctx.status();
        fr[frame::kScsiStatus] = 0;
        wr32(fr + frame::kTransferLength, moved);
        char tail[64];
        std::snprintf(tail, sizeof tail, " status=0x%02X%s%s%s", ctx.status(), unsupported ? " unsupported" : "",
                      f != nullptr ? " fault" : "", cut ? " cut" : "");
        trace(std::string(line) + tail);
        traceWrittenData(opcode, ctx.input());
    } else {
        PassThrough pt;
        pt.frameCmd = cmd;
        std::memcpy(pt.frame, fr, 64);
        // Which entries carry data towards the controller.
        const uint32_t entries = cmd == 3 || cmd == 4 ? 1 : 2;
        for (uint32_t i = 0; i < entries; ++i) {
            CorvaneSgEntry e = entry(i);
            bool toController = false;
            if (cmd == 3 || cmd == 4)
                toController = (flags & 0x08) != 0;
            else if (cmd == 7)
                toController = i == 1;
            else if (cmd == 8)
                toController = i == 1 && (flags & 0x08) != 0;
            else if (cmd == 9)
                toController = i == 0 || (flags & 0x08) != 0;
            pt.in.push_back(toController ? fromHost(e) : std::vector<uint8_t>());
            pt.capacity.push_back(static_cast<size_t>(e.length));
        }
        pt.out.resize(entries);
        std::optional<uint8_t> cdb;
        if (cmd == 3 || cmd == 4) {
            cdb = fr[frame::kCdb];
            std::snprintf(line, sizeof line, "%s target=%u cdb=%s len=%u dir=%s", head, fr[frame::kTarget],
                          hexBytes(fr + frame::kCdb, fr[frame::kCdbLength] > 16 ? 16 : fr[frame::kCdbLength]).c_str(),
                          rd32(fr + frame::kTransferLength), dirName(flags));
        } else if (cmd == 7) {
            uint64_t sas = 0;
            std::memcpy(&sas, fr + frame::kSasAddress, 8);
            std::snprintf(line, sizeof line, "%s sas=0x%016llX req=%s len=%u dir=%s", head,
                          static_cast<unsigned long long>(sas),
                          pt.in[1].empty() ? "" : hexBytes(pt.in[1].data(), pt.in[1].size() < 16 ? pt.in[1].size() : 16).c_str(),
                          rd32(fr + frame::kTransferLength), dirName(flags));
        } else if (cmd == 8) {
            std::snprintf(line, sizeof line, "%s target=%u fis=%s len=%u dir=%s", head, fr[frame::kTarget],
                          hexBytes(fr + frame::kFis, 20).c_str(), rd32(fr + frame::kTransferLength), dirName(flags));
        } else {
            unsigned dev = fr[frame::kTarget] | (fr[frame::kTarget + 1] << 8);
            std::snprintf(line, sizeof line, "%s device=%u cmd=%s len=%u dir=%s", head, dev,
                          pt.in[0].empty() ? "" : hexBytes(pt.in[0].data(), pt.in[0].size() < 64 ? pt.in[0].size() : 64).c_str(),
                          rd32(fr + 24), dirName(flags));
        }
        const std::optional<Fault> fault = chosenFault(matchFault(c->faults, std::nullopt, cmd, cdb));
        const Fault* f = fault ? &*fault : nullptr;
        if (f != nullptr && f->errnoValue != 0) {
            trace(std::string(line) + " fault errno=" + errnoName(f->errnoValue));
            return -f->errnoValue;
        }
        bool unsupported = false;
        if (f != nullptr && f->status && !f->withData) {
            pt.status = *f->status;
        } else if (const PassThroughHandler* h = registry_.findFrame(cmd)) {
            (*h)(*this, *c, pt);
        } else {
            pt.status = kStatusInvalidCommand;
            unsupported = true;
        }
        if (f != nullptr) {
            if (f->status)
                pt.status = *f->status;
            if (f->scsiStatus)
                pt.scsiStatus = *f->scsiStatus;
            if (!f->sense.empty()) {
                pt.sense = f->sense;
                if (!f->scsiStatus)
                    pt.scsiStatus = 2;
                if (!f->status)
                    pt.status = kStatusScsiDoneWithError;
            }
        }
        if (pt.changed)
            markChanged();
        // Data back to the host: SCSI entry 0 when reading; SMP the
        // response (entry 0); STP the FIS answer (entry 0) and the data
        // (entry 1) when reading; NVMe the data (entry 1) when reading.
        uint32_t moved = 0;
        bool cut = false;
        for (uint32_t i = 0; i < entries; ++i) {
            bool toHostEntry = false;
            if (cmd == 3 || cmd == 4)
                toHostEntry = (flags & 0x10) != 0;
            else if (cmd == 7)
                toHostEntry = i == 0;
            else if (cmd == 8)
                toHostEntry = i == 0 || (flags & 0x10) != 0;
            else
                toHostEntry = i == 1 && (flags & 0x10) != 0;
            if (!toHostEntry)
                continue;
            if ((cmd == 3 || cmd == 4 || cmd == 7 || (cmd == 8 && i == 1)) && f != nullptr)
                cut = applyDataFaults(f, pt.out[i], pt.capacity[i], cmd) || cut;
            size_t n = toHost(entry(i), pt.out[i]);
            if (cmd == 3 || cmd == 4 || cmd == 7 || i == 1)
                moved = static_cast<uint32_t>(n);
        }
        // The entry with the device's data: the SCSI, SMP and FIS answer
        // (entry 0), the STP and NVMe data (entry 1).
        answered({Answer::Road::Cvf, pkt.hostNo, fr, sizeof pkt.frame, nullptr,
                  &pt.out[cmd == 3 || cmd == 4 || cmd == 7 ? 0 : 1], pt.status});
        if ((flags & 0x10) == 0 && cmd != 7)
            moved = static_cast<uint32_t>(entry(entries - 1).length);
        if (pt.transferLength >= 0)
            moved = static_cast<uint32_t>(pt.transferLength);
        fr[frame::kStatus] = pt.status;
        fr[frame::kScsiStatus] = pt.scsiStatus;
        if (cmd == 9)
            wr32(fr + 24, moved);
        else
            wr32(fr + frame::kTransferLength, moved);
        size_t senseWritten = 0;
        if ((cmd == 3 || cmd == 4) && !pt.sense.empty() && senseAddress != 0) {
            senseWritten = pt.sense.size() < pkt.senseLength ? pt.sense.size() : pkt.senseLength;
            std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(senseAddress)), pt.sense.data(), senseWritten);
            fr[frame::kSenseLength] = static_cast<uint8_t>(senseWritten);
        }
        char tail[96];
        std::snprintf(tail, sizeof tail, " status=0x%02X scsi=0x%02X%s%s%s%s", pt.status, pt.scsiStatus,
                      senseWritten != 0 ? " sense" : "", unsupported ? " unsupported" : "",
                      f != nullptr || pt.faulted ? " fault" : "", cut ? " cut" : "");
        trace(std::string(line) + tail);
    }
    // The answer goes back into the caller's packet: the frame only.
    std::memcpy(static_cast<uint8_t*>(arg) + offsetof(CorvanePacket, frame), pkt.frame, sizeof pkt.frame);
    return 0;
}

} // namespace quovarn::sim
