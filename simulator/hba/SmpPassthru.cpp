// SMP pass-through (function 0x1A) of the simulated IOC: the request bytes
// behind the 32-byte head go to the expander of "sasDevices" with the
// frame's SAS address (through the named controller port, or any with
// 0xFF), and the expander answers from its model: REPORT GENERAL (its PHY
// count), DISCOVER (what each PHY has attached) and REPORT PHY ERROR LOG
// (its "phyErrors"). The response follows the 24-byte reply head; a reply
// buffer larger than the IOC's ReplyFrameSize gets IOCStatus 0x0004 (the
// response is still there), a response longer than the room 0x0091.

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

// Answers an SMP request in one pass: smpPassthrough reads the frame's fields, finds the expander
// entry for the address and has one builder per function make a full response from the model. A
// matching fault may then replace the statuses, the result byte or the length, and only after that
// is the response cut to the reply buffer. Each exit goes through the same finish step, which
// joins reply head and response and sets the IOC status. smpFaultFrom makes the faults from a
// description.
constexpr uint8_t kSmpRequestFrame = 0x40;
constexpr uint8_t kSmpResponseFrame = 0x41;
constexpr uint8_t kReportGeneral = 0x00;
constexpr uint8_t kReportPhyErrorLog = 0x11;
constexpr uint8_t kDiscover = 0x10;
constexpr uint8_t kResultUnknownFunction = 0x01;
constexpr uint8_t kResultPhyVacant = 0x10;
constexpr uint32_t kHbaInfo = 0x71; // what an expander PHY sees of the HBA
constexpr size_t kMaxCascade = 16;

// A response of the function with its length byte (dwords between the
// 4-byte head and the CRC); total bytes include the CRC.
std::vector<uint8_t> response(uint8_t function, size_t total)
{
    // The total must be a multiple of 4 and at least 8, since head and CRC are taken off it: 32
    // gives length 6, 64 gives 14 and 8 gives 0.
    std::vector<uint8_t> r(total, 0);
    r[0] = kSmpResponseFrame;
    r[1] = function;
    r[3] = static_cast<uint8_t>((total - 8) / 4);
    return r;
}

// Whether the expander is reached through the controller port (directly
// or through the expanders above it).
bool reachedThrough(const Hba& h, uint64_t address, uint8_t port, size_t depth = 0)
{
    // Ends the climb when expanders of the model name each other in a ring, where the recursion
    // would otherwise not return.
    if (depth > kMaxCascade)
        return false;
    for (const SasPhy& p : h.sasPhys)
        if (p.attached && *p.attached == address && p.port == port)
            return true;
    for (uint32_t at : h.expandersNaming(address)) {
        const SasDevice& up = h.sasDevices[at];
        // An expander that names its own address is skipped, as climbing to it would only repeat
        // this search.
        if (up.sasAddress != address && reachedThrough(h, up.sasAddress, port, depth + 1))
            return true;
    }
    return false;
}

uint8_t initiatorBits(uint32_t info)
{
    // Moves bits 3 to 6 of the device info to bits 0 to 3: kHbaInfo 0x71 has bits 4, 5 and 6 set
    // and gives 0x0E.
    return static_cast<uint8_t>(((info >> 6) & 1) << 3 | ((info >> 5) & 1) << 2 | ((info >> 4) & 1) << 1 |
                                ((info >> 3) & 1));
}
uint8_t targetBits(uint32_t info)
{
    // Moves bits 7 to 10 down the same way: 0x400 gives 0x08, and kHbaInfo gives 0.
    return static_cast<uint8_t>(((info >> 10) & 1) << 3 | ((info >> 9) & 1) << 2 | ((info >> 8) & 1) << 1 |
                                ((info >> 7) & 1));
}

std::vector<uint8_t> smpReportGeneral(const SasDevice& d)
{
    // The expander must be set here and in the other two builders; smpPassthrough picks only such
    // entries.
    std::vector<uint8_t> r = response(kReportGeneral, 32);
    r[9] = d.expander->phys;
    writeBe(r, 12, d.sasAddress, 8); // enclosure logical identifier: the expander's own
    return r;
}

std::vector<uint8_t> smpDiscover(const Hba& h, const SasDevice& d, uint8_t phy)
{
    std::vector<uint8_t> r = response(kDiscover, 64);
    r[9] = phy;
    // Must stay ahead of the phyList access: with 8 PHYs, 0 to 7 pass and 8 gets the vacant
    // result. The list must hold at least phys entries.
    if (phy >= d.expander->phys) {
        r[2] = kResultPhyVacant;
        return r;
    }
    writeBe(r, 16, d.sasAddress, 8);
    const ExpanderPhy& link = d.expander->phyList[phy];
    // A PHY without a link keeps the zeros of response(): the result byte stays 0 and only the PHY
    // number and the expander's own address are filled in.
    if (!link.attached)
        return r;
    uint32_t info = 0;
    if (*link.attached == h.sasAddress) {
        info = kHbaInfo;
    } else if (const SasDevice* a = h.findSasDevice(*link.attached); a != nullptr && a->end.present) {
        info = a->deviceInfo;
    } else {
        return r; // nothing there any more
    }
    r[12] = static_cast<uint8_t>((info & 0x7) << 4);
    r[13] = static_cast<uint8_t>(link.negotiatedLinkRate & 0x0F);
    r[14] = initiatorBits(info);
    r[15] = targetBits(info);
    writeBe(r, 24, *link.attached, 8);
    r[32] = link.attachedPhy;
    return r;
}

std::vector<uint8_t> smpPhyErrorLog(const SasDevice& d, uint8_t phy)
{
    std::vector<uint8_t> r = response(kReportPhyErrorLog, 32);
    r[9] = phy;
    if (phy >= d.expander->phys) {
        r[2] = kResultPhyVacant;
        return r;
    }
    // A PHY without an entry in phyErrors gets an empty object, so its four counters read 0.
    const Json counters = descriptionValue(d.expander->phyErrors, std::to_string(phy).c_str(), Json::object());
    auto count = [&counters](const char* key) { return descriptionNumber(counters, key, 0); };
    writeBe(r, 12, count("invalidDwords"), 4);
    writeBe(r, 16, count("disparity"), 4);
    writeBe(r, 20, count("lossOfSync"), 4);
    writeBe(r, 24, count("resetProblems"), 4);
    return r;
}

SmpFault* matchFault(SasDevice& d, uint8_t function, uint8_t phy)
{
    // The first acting match in list order wins; a fault without function or phy matches any value
    // of it.
    SmpFault* chosen = nullptr;
    for (SmpFault& f : d.expander->faults) {
        if (f.function && *f.function != function)
            continue;
        if (f.phy && *f.phy != phy)
            continue;
        // faultActs stands before the null test, so it is called for each matching fault, even
        // after one was chosen. Swapping the operands would drop those calls.
        if (faultActs(f.effects) && chosen == nullptr)
            chosen = &f;
    }
    return chosen;
}

std::string describeSmp(const std::vector<uint8_t>& frame)
{
    auto f = [&frame](size_t off, size_t width) { return readLe(frame.data(), frame.size(), off, width); };
    const size_t head = sizeof(SmpPassthroughRequest);
    char line[160];
    std::snprintf(line, sizeof line, " sasaddress=0x%016llx port=0x%02X smpfunction=0x%02X",
                  static_cast<unsigned long long>(f(offsetof(SmpPassthroughRequest, sasAddress), 8)),
                  static_cast<unsigned>(f(offsetof(SmpPassthroughRequest, physicalPort), 1)),
                  static_cast<unsigned>(f(head + 1, 1)));
    std::string s = line;
    if (f(head + 1, 1) != kReportGeneral)
        s += " phy=" + std::to_string(f(head + 9, 1));
    return s;
}

void smpPassthrough(MpiRequest& req)
{
    Hba& h = req.hba();
    const size_t head = sizeof(SmpPassthroughRequest);
    const uint64_t address = req.field(offsetof(SmpPassthroughRequest, sasAddress), 8);
    const uint8_t port = static_cast<uint8_t>(req.field(offsetof(SmpPassthroughRequest, physicalPort), 1));
    const size_t requestLength = req.field(offsetof(SmpPassthroughRequest, requestDataLength), 2);
    const uint8_t frameType = static_cast<uint8_t>(req.field(head, 1));
    const uint8_t function = static_cast<uint8_t>(req.field(head + 1, 1));
    const uint8_t phy = static_cast<uint8_t>(req.field(head + 9, 1));

    Record reply(sizeof(SmpPassthroughReply));
    reply.u8(offsetof(SmpPassthroughReply, passthroughFlags), req.field(0, 1));
    reply.u8(offsetof(SmpPassthroughReply, physicalPort), port);
    reply.u8(offsetof(SmpPassthroughReply, msgLength), sizeof(SmpPassthroughReply) / 4);
    reply.u8(offsetof(SmpPassthroughReply, function), req.function());
    // The response must already fit the room, as nothing here limits it. ResponseDataLength counts
    // the response alone, MsgLength the head too: 64 bytes of DISCOVER after the 24-byte head make
    // 88 bytes, so 22 words.
    auto finish = [&](uint16_t ioc, uint8_t sasStatus, const std::vector<uint8_t>& resp, bool faulted) {
        reply.u8(offsetof(SmpPassthroughReply, sasStatus), sasStatus);
        reply.u16(offsetof(SmpPassthroughReply, responseDataLength), resp.size());
        std::vector<uint8_t> bytes;
        bytes.reserve(reply.bytes().size() + resp.size());
        bytes.insert(bytes.end(), reply.bytes().begin(), reply.bytes().end());
        bytes.insert(bytes.end(), resp.begin(), resp.end());
        // The response is part of the reply: MsgLength counts its words.
        bytes[offsetof(SmpPassthroughReply, msgLength)] =
            static_cast<uint8_t>(std::min<size_t>((bytes.size() + 3) / 4, 255));
        req.reply(std::move(bytes));
        req.status(ioc);
        if (!req.tracing())
            return;
        char note[96];
        // An empty or shortened response may have no result byte, and the trace then shows 0.
        std::snprintf(note, sizeof note, " sasstatus=0x%02X result=0x%02X response=%u", sasStatus,
                      resp.size() > 2 ? resp[2] : 0, static_cast<unsigned>(resp.size()));
        req.note(note);
        if (faulted)
            req.note(" fault");
    };

    SasDevice* target = nullptr;
    // The loop does not stop at a match, so with several entries for the address the last present
    // expander is used.
    for (uint32_t at : h.sasEntriesOf(address))
        if (SasDevice& d = h.sasDevices[at]; d.expander && d.end.present)
            target = &d;
    if (target == nullptr || (port != 0xFF && !reachedThrough(h, address, port))) {
        finish(kIocStatusScsiDeviceNotThere, 0, {}, false);
        return;
    }
    // Both the stated length and the real frame must cover the 4-byte SMP head.
    if (requestLength < 4 || req.frame().size() < head + 4 || frameType != kSmpRequestFrame) {
        finish(kIocStatusInvalidField, 0, {}, false);
        return;
    }
    std::vector<uint8_t> resp;
    switch (function) {
    case kReportGeneral: resp = smpReportGeneral(*target); break;
    case kDiscover: resp = smpDiscover(h, *target, phy); break;
    case kReportPhyErrorLog: resp = smpPhyErrorLog(*target, phy); break;
    default:
        resp = response(function, 8);
        resp[2] = kResultUnknownFunction;
        break;
    }
    bool faulted = false;
    if (SmpFault* f = matchFault(*target, function, phy)) {
        faulted = true;
        // Either status ends the command without response bytes; the one not given becomes success
        // or 0.
        if (f->iocStatus || f->sasStatus) {
            finish(f->iocStatus.value_or(kIocStatusSuccess), f->sasStatus.value_or(0), {}, true);
            return;
        }
        // Comes before the cut below, since responseBytes may leave fewer than 3 bytes and resp[2]
        // would then not exist.
        if (f->functionResult)
            resp[2] = *f->functionResult;
        if (f->responseBytes && resp.size() > *f->responseBytes)
            resp.resize(*f->responseBytes);
    }
    uint16_t ioc = kIocStatusSuccess;
    // A buffer no larger than the head gives room 0 instead of an unsigned wrap. With 44 bytes, 20
    // remain, and a 32-byte response is cut to 20 with the overrun status.
    const size_t room = req.replyCapacity() > sizeof(SmpPassthroughReply)
                            ? req.replyCapacity() - sizeof(SmpPassthroughReply)
                            : 0;
    if (resp.size() > room) {
        resp.resize(room);
        ioc = kIocStatusSmpDataOverrun;
    }
    // The facts field counts 4-byte words, so 32 means 128 bytes. This test comes last, so its
    // status replaces an overrun.
    const size_t frameLimit = iocFactsField(h, offsetof(IocFactsReply, replyFrameSize), 1) * 4;
    if (req.replyCapacity() > frameLimit)
        ioc = kIocStatusInternalError;
    finish(ioc, 0, resp, faulted);
}

} // namespace

SmpFault smpFaultFrom(const Json& source, const std::string& what)
{
    SmpFault f;
    f.source = source;
    if (!source.is_object())
        throw DescriptionError(what, "must be an object");
    // take removes the SMP keys from this copy, so faultFromJson gets just the remaining ones,
    // while f.source keeps the whole object.
    Json r = source;
    auto take = [&r, &what](const char* key, uint64_t max, auto& out) {
        auto it = r.find(key);
        if (it == r.end())
            return;
        const uint64_t v = numberFrom(*it);
        // Tested before the cast, which would turn a function of 0x110 into 0x10.
        if (v > max)
            throw DescriptionError(what + "." + key, "is out of range");
        out = static_cast<typename std::remove_reference_t<decltype(out)>::value_type>(v);
        r.erase(it);
    };
    take("function", 0xFF, f.function);
    take("phy", 0xFF, f.phy);
    take("functionResult", 0xFF, f.functionResult);
    take("sasStatus", 0xFF, f.sasStatus);
    take("iocStatus", 0xFFFF, f.iocStatus);
    take("responseBytes", 0xFFFFFFFF, f.responseBytes);
    f.effects = faultFromJson(r);
    return f;
}

void registerSmpPassthruHandlers(MpiRegistry& reg)
{
    reg.add(kFunctionSmpPassthrough, "SMP_PASSTHROUGH", sizeof(SmpPassthroughRequest), smpPassthrough, describeSmp);
}

} // namespace quovarn::sim
