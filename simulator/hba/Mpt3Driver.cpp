// The mpt3sas driver as the library meets it through "/dev/mpt3ctl". The
// records come from user space: each is checked before anything is read
// through it (its code and size, the ioc number, max_data_size, the packet's
// sizes and buffers), and data moves only through the buffers the packet
// names, bounded by their sizes.

#include "simulator/hba/Mpt3Driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/FlashRegions.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MptLayout.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// What the driver will map for one data buffer of a request.
constexpr uint32_t kMaxDataBytes = 16u << 20;
// The CDB of a SCSI IO request (a RAID SCSI IO pass-through has it there too).
constexpr size_t kCdbOffset = offsetof(mpi::ScsiIoRequest, cdb);

// Copies no more than capacity bytes and leaves the rest of the caller's buffer as it was when the
// answer is shorter. With nothing to copy the address is never used, so a zero address paired with
// a zero size is accepted.
void toUser(uint64_t address, const std::vector<uint8_t>& bytes, uint32_t capacity)
{
    size_t n = std::min<size_t>(bytes.size(), capacity);
    if (n != 0)
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), bytes.data(), n);
}

// The caller must have bounded size and checked the address first, because the vector is allocated
// at the full size and filled without another look. Size 0 gives an empty vector and reads
// nothing.
std::vector<uint8_t> fromUser(uint64_t address, uint32_t size)
{
    std::vector<uint8_t> v(size);
    if (size != 0)
        std::memcpy(v.data(), reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), size);
    return v;
}

int iocInfo(ControlCall& call)
{
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    // The answer is built whole before the data faults are applied, so a fault alters only this
    // copy and not the HBA's state.
    std::vector<uint8_t> answer = buildIocInfo(call.side(), call.hba()).bytes();
    applyDataFaults(f != nullptr ? &f->effects : nullptr, answer, mpt::kIocInfoPayload, mpt::kIocInfo);
    toUser(reinterpret_cast<uintptr_t>(call.payload()), answer, mpt::kIocInfoPayload);
    return call.done(f != nullptr ? " fault" : "");
}

int hardReset(ControlCall& call)
{
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    // An errno fault has returned by now, so a failed reset leaves the count, the config pages and
    // any pending firmware alone. The text commitPendingFirmware returns ends up on the trace
    // line.
    ++call.hba().resets;
    resetConfigPages(call.hba());
    const std::string flashed = commitPendingFirmware(call.sim(), call.hba());
    logIocReset(call.sim(), call.hba());
    diagTriggerOnReset(call.sim(), call.hba());
    call.sim().markChanged();
    return call.done(" resets=" + std::to_string(call.hba().resets) + flashed);
}

// MPT3COMMAND: the packet, then the request frame behind it.
int command(ControlCall& call)
{
    mpt::Command pkt;
    std::memcpy(&pkt, call.record(), mpt::kFrameOffset);
    Hba& h = call.hba();
    // The offset counts dwords, so 24 means a 96-byte frame. The product is taken in 64 bits
    // because 0x40000001 times 4 would wrap to 4 in 32 bits and pass the limit check below.
    const uint64_t frameBytes = static_cast<uint64_t>(pkt.dataSgeOffset) * 4;
    const uint64_t frameLimit = iocFactsField(h, offsetof(mpi::IocFactsReply, iocRequestFrameSize), 2) * 4;
    if (frameBytes == 0 || frameBytes > frameLimit)
        return call.refuse(EINVAL, "frame-size");
    if (pkt.dataInSize > kMaxDataBytes || pkt.dataOutSize > kMaxDataBytes)
        return call.refuse(EINVAL, "data-size");
    if ((pkt.dataInSize != 0 && pkt.dataInBuf == 0) || (pkt.dataOutSize != 0 && pkt.dataOutBuf == 0))
        return call.refuse(EFAULT, "data-buffer");
    if (pkt.maxReplyBytes != 0 && pkt.replyFrameBuf == 0)
        return call.refuse(EFAULT, "reply-buffer");
    if (pkt.maxSenseBytes != 0 && pkt.senseDataBuf == 0)
        return call.refuse(EFAULT, "sense-buffer");
    // The copy comes after the limit check, since the frame lies behind the fixed record and its
    // length is the caller's word. From here on the request works on this copy.
    std::vector<uint8_t> frame(call.record() + mpt::kFrameOffset, call.record() + mpt::kFrameOffset + frameBytes);
    const uint8_t function = frame[offsetof(mpi::RequestHeader, function)];
    const MpiFunction* known = mpiRegistry().find(function);
    // Only a registered function has a minimum length to meet; an unknown one goes on to
    // runMpiRequest with whatever frame it brought.
    if (known != nullptr && frameBytes < known->minFrame)
        return call.refuse(EINVAL, "frame-length");

    // Read once, so that the head and the tail of the trace line are either both built or both
    // left out. The head has to be built here because the frame is moved into the request further
    // down.
    const bool traced = call.sim().tracing();
    std::string line;
    if (traced) {
        char head[256];
        std::snprintf(head, sizeof head,
                      "mpi ioc=%u function=0x%02X%s%s frame=%u timeout=%u in=%u out=%u reply=%u sense=%u",
                      call.iocNumber(), function, known != nullptr ? " name=" : "",
                      known != nullptr ? known->name.c_str() : "", static_cast<unsigned>(frameBytes), pkt.timeout,
                      pkt.dataInSize, pkt.dataOutSize, pkt.maxReplyBytes, pkt.maxSenseBytes);
        line = head;
        if (known != nullptr && known->describe)
            line += known->describe(frame);
    }
    // Faults are matched against the frame as sent, before the request runs, so an errno fault
    // ends the call with no data read from the caller and nothing carried out.
    HbaFault* f = call.fault(function, &frame);
    if (int e = call.faultErrno(f, line))
        return e;

    MpiRequest req(call.sim(), call.side(), h, std::move(frame), fromUser(pkt.dataOutBuf, pkt.dataOutSize),
                   pkt.dataInSize, pkt.timeout);
    req.setReplyCapacity(pkt.maxReplyBytes);
    req.setTracing(traced);
    bool unsupported = false;
    // The second argument is false only when a fault sets an IOC status without withData. A fault
    // with just a log info, or none at all, passes true.
    runMpiRequest(req, f == nullptr || !f->iocStatus || f->effects.withData, unsupported);
    // A fault may name only one of the two values; the other keeps what the request itself
    // produced. This comes before stampStatus and the diag triggers, so both work with the
    // overridden status.
    if (f != nullptr && (f->iocStatus || f->iocLogInfo))
        req.status(f->iocStatus.value_or(req.iocStatus()), f->iocLogInfo.value_or(req.logInfo()));
    stampStatus(req);
    diagTriggersAfterRequest(call.sim(), h, req);
    if (f != nullptr) {
        // A fault damages either the data or the reply, never both. The reference points into the
        // request, so the changed bytes are the ones reported and copied out below; the size taken
        // next is what shows that they were cut short.
        std::vector<uint8_t>& damaged = f->onData ? req.dataInBytes() : req.replyBytes();
        const size_t before = damaged.size();
        applyDataFaults(&f->effects, damaged, f->onData ? pkt.dataInSize : req.replyBytes().size(), function);
        // Data cut short: the reply says so where the function's has a word
        // for it.
        if (f->onData && damaged.size() < before && known != nullptr && known->dataCut)
            known->dataCut(req, damaged.size());
        // A reply cut short is one the IOC wrote short: its MsgLength (the
        // dwords written) says how much of it there is.
        if (!f->onData && damaged.size() < before && damaged.size() > offsetof(mpi::DefaultReply, msgLength))
            damaged[offsetof(mpi::DefaultReply, msgLength)] = static_cast<uint8_t>(damaged.size() / 4);
    }
    call.sim().answered({Simulator::Answer::Road::Mpi, call.iocNumber(), req.frame().data(), req.frame().size(),
                         &req.replyBytes(), &req.dataInBytes(), req.iocStatus()});
    // Copied last, after faults and status are settled. Each buffer has its own limit, and a zero
    // address can only come with a zero limit here, which toUser turns into no copy.
    toUser(pkt.replyFrameBuf, req.replyBytes(), pkt.maxReplyBytes);
    toUser(pkt.dataInBuf, req.dataInBytes(), pkt.dataInSize);
    toUser(pkt.senseDataBuf, req.senseBytes(), pkt.maxSenseBytes);

    if (!traced)
        return 0;
    // The status is taken from the reply bytes, not from the request, so the trace shows what the
    // caller received even after a fault has changed the reply.
    std::string tail = " iocstatus=" + hexNumberUpper(readLe(req.replyBytes().data(), req.replyBytes().size(),
                                                  offsetof(mpi::DefaultReply, iocStatus), 2), 4);
    if (req.logInfo() != 0)
        tail += " loginfo=" + hexNumberUpper(req.logInfo(), 8);
    tail += req.noteText();
    if (unsupported)
        tail += " unsupported";
    if (f != nullptr)
        tail += " fault";
    call.sim().trace(line + tail);
    return 0;
}

// Each row gives the ioctl number, the name used by traces and faults, the exact record size the
// request code must carry, whether max_data_size must cover that size, and the handler.
// MPT3IOCINFO with a max_data_size of 91 is refused because its record has 92 bytes, while
// MPT3HARDRESET is not held to that test. Lookups hand out pointers to these rows, which last as
// long as the program.
const ControlIoctl kControlIoctls[] = {
    {mpt::kIocInfo, "MPT3IOCINFO", 92, true, iocInfo},
    {mpt::kCommand, "MPT3COMMAND", 72, false, command},
    {mpt::kEventQuery, "MPT3EVENTQUERY", 32, true, eventQueryIoctl},
    {mpt::kEventEnable, "MPT3EVENTENABLE", 28, true, eventEnableIoctl},
    {mpt::kEventReport, "MPT3EVENTREPORT", 212, true, eventReportIoctl},
    {mpt::kHardReset, "MPT3HARDRESET", 12, false, hardReset},
    {mpt::kDiagRegister, "MPT3DIAGREGISTER", 120, true, diagRegisterIoctl},
    {mpt::kDiagUnregister, "MPT3DIAGUNREGISTER", 16, true, diagUnregisterIoctl},
    {mpt::kDiagRelease, "MPT3DIAGRELEASE", 16, true, diagReleaseIoctl},
    {mpt::kDiagQuery, "MPT3DIAGQUERY", 124, true, diagQueryIoctl},
    {mpt::kDiagReadBuffer, "MPT3DIAGREADBUFFER", 32, true, diagReadBufferIoctl},
    {mpt::kAddnlDiagQuery, "MPT3ADDNLDIAGQUERY", 40, true, diagAddnlQueryIoctl},
};

const ControlIoctl* controlIoctlNumbered(unsigned number)
{
    for (const ControlIoctl& c : kControlIoctls)
        if (c.number == number)
            return &c;
    return nullptr;
}

} // namespace

ControlCall::ControlCall(Simulator& sim, HbaSide& side, Hba& hba, const ControlIoctl& ioctl, void* arg)
    : sim_(sim), side_(side), hba_(hba), ioctl_(ioctl), arg_(arg)
{
}

std::string ControlCall::head() const
{
    return std::string("mpt ioctl=") + ioctl_.name + " ioc=" + std::to_string(iocNumber());
}

// Read from the caller's record on each call, so arg must stay valid for the life of the
// ControlCall, which does not own it. The 12 bounds the read to the common header.
uint32_t ControlCall::iocNumber() const
{
    return static_cast<uint32_t>(readLe(static_cast<const uint8_t*>(arg_), 12, offsetof(mpt::Header, iocNumber), 4));
}

uint32_t ControlCall::maxDataSize() const
{
    return static_cast<uint32_t>(readLe(static_cast<const uint8_t*>(arg_), 12, offsetof(mpt::Header, maxDataSize), 4));
}

// Returns the first fault in list order that matches and acts, or null. A condition the fault
// leaves unset matches everything, while a set one that needs a function or frame fails when the
// handler passed none. The pointer refers into the HBA's own list, so it holds only while that
// list is unchanged.
HbaFault* ControlCall::fault(std::optional<uint8_t> function, const std::vector<uint8_t>* frame)
{
    HbaFault* chosen = nullptr;
    for (HbaFault& f : hba_.faults) {
        if (f.ioctl && *f.ioctl != ioctl_.name)
            continue;
        // A handler that calls fault() without a function therefore never gets a fault meant for
        // one MPI function.
        if (f.function && (!function || *f.function != *function))
            continue;
        if (f.function && *f.function == mpi::kFunctionConfig && (frame == nullptr || !configFaultMatches(f, *frame)))
            continue;
        if (f.operation && (frame == nullptr || frame->empty() || (*frame)[0] != *f.operation))
            continue;
        // Only the first CDB byte, the SCSI opcode, is compared, and a frame too short to hold it
        // does not match.
        if (f.cdb && (frame == nullptr || frame->size() <= kCdbOffset || (*frame)[kCdbOffset] != *f.cdb))
            continue;
        // An enclosure-processor request's Action (1 read, 0 write status).
        if (f.action && f.function && *f.function == 0x18 && (frame == nullptr || frame->size() < 5 || (*frame)[4] != *f.action))
            continue;
        // faultActs stands first on purpose of order: it is asked for every matching fault, even
        // once one is chosen. Swapping the two tests would skip it for the later faults.
        if (faultActs(f.effects) && chosen == nullptr)
            chosen = &f;
    }
    return chosen;
}

// Returns 0 when the handler should carry on, otherwise the negated errno it must return at once;
// EIO, which is 5 on Linux, comes back as -5.
int ControlCall::faultErrno(HbaFault* f, const std::string& line)
{
    if (f == nullptr || f->effects.errnoValue == 0)
        return 0;
    sim_.trace(line + " fault errno=" + errnoName(f->effects.errnoValue));
    return -f->effects.errnoValue;
}

int ControlCall::faultErrno(HbaFault* f)
{
    if (f == nullptr || f->effects.errnoValue == 0)
        return 0;
    return faultErrno(f, head());
}

// Returns the negated errno for the handler to pass on, whether or not tracing is on; tracing only
// decides if the reason is written.
int ControlCall::refuse(int err, const char* why)
{
    if (sim_.tracing())
        sim_.trace(head() + " malformed=" + why + " errno=" + errnoName(err));
    return -err;
}

int ControlCall::done(const std::string& tail)
{
    if (sim_.tracing())
        sim_.trace(head() + " rc=0" + tail);
    return 0;
}

const ControlIoctl* controlIoctlNamed(const std::string& name)
{
    for (const ControlIoctl& c : kControlIoctls)
        if (name == c.name)
            return &c;
    return nullptr;
}

int mptIoctl(Simulator& sim, unsigned long request, void* arg)
{
    // Direction 3 is read and write together in Linux's request encoding. A wrong magic, direction
    // or number all end as the same ENOTTY.
    const ControlIoctl* c = mpt::magicOf(request) == mpt::kMagic && mpt::directionOf(request) == 3
                                ? controlIoctlNumbered(mpt::numberOf(request))
                                : nullptr;
    if (c == nullptr) {
        sim.trace("mpt bad-request=" + hexNumberUpper(request, 8) + " errno=ENOTTY");
        return -ENOTTY;
    }
    auto head = [c] { return std::string("mpt ioctl=") + c->name; };
    if (c->handler == nullptr) {
        sim.trace(head() + " errno=ENOTTY unsupported");
        return -ENOTTY;
    }
    // The size is checked before the pointer, and the pointer before the header is copied, so each
    // step relies only on what the earlier ones settled.
    if (mpt::sizeOf(request) != c->recordSize) {
        sim.trace(head() + " malformed=record-size errno=EINVAL");
        return -EINVAL;
    }
    if (arg == nullptr) {
        sim.trace(head() + " errno=EFAULT");
        return -EFAULT;
    }
    HbaSide& side = sim.hbaSide();
    mpt::Header header;
    std::memcpy(&header, arg, sizeof header);
    Hba* h = side.findIoc(header.iocNumber);
    if (h == nullptr) {
        sim.trace(head() + " ioc=" + std::to_string(header.iocNumber) + " errno=ENODEV");
        return -ENODEV;
    }
    ControlCall call(sim, side, *h, *c, arg);
    // A refusal here still reaches controlRequestDone, unlike the returns above, which leave
    // before an HBA is found.
    const int rc = c->sizedByMaxData && header.maxDataSize < c->recordSize ? call.refuse(EINVAL, "max-data-size")
                                                                           : c->handler(call);
    // The description's pending changes count the requests an HBA answered.
    controlRequestDone(sim, side);
    return rc;
}

namespace {

// What the line knows of one thread of the tool that polls the node.
struct Poller {
    std::map<uint32_t, uint64_t> offered;    // the unread IOCs its last wake reported
    std::set<uint32_t> asked;                // the rings it asked for since
    std::map<uint32_t, uint64_t> passedOver; // unread records it does not read
};

// A test's readiness, for no IOC.
constexpr uint32_t kNoIoc = 0xFFFFFFFF;

struct EventLine {
    std::mutex mutex;
    // The IOCs with unread records, each with the number of its last
    // recorded event (numbered across the line, so a new one differs).
    std::map<uint32_t, uint64_t> unread;
    // Raised before use, so the first event is 1. It is not set back when the unread records are
    // cleared, so an old number held by a poller cannot match a new event.
    uint64_t recorded = 0;
    std::map<std::thread::id, Poller> pollers;
    std::vector<int> waits; // the descriptors of the polls waiting now

    // Called with the mutex held.
    void changed()
    {
        // An eventfd takes 8-byte writes. The result can be dropped: a write that fails because
        // the counter is full leaves the descriptor readable anyway.
        const uint64_t one = 1;
        for (int fd : waits)
            (void)!::write(fd, &one, sizeof one);
    }
    // Needs the mutex held. Without a poller any unread record counts; with one, a record counts
    // unless its number equals the one passed over for that IOC.
    bool readyFor(const Poller* p) const
    {
        for (const auto& u : unread) {
            if (p == nullptr)
                return true;
            auto it = p->passedOver.find(u.first);
            if (it == p->passedOver.end() || it->second != u.second)
                return true;
        }
        return false;
    }
};

EventLine& eventLine()
{
    // Never deleted, so threads still running while the program's static objects are destroyed can
    // go on using it.
    static EventLine* line = new EventLine;
    return *line;
}

} // namespace

void mptEventRecorded(uint32_t ioc)
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Events of one IOC share a single entry that holds the latest number, so one read of the ring
    // clears them all.
    l.unread[ioc] = ++l.recorded;
    l.changed();
}

void mptRingRead(uint32_t ioc)
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Waiting polls are woken here too, so that they test their readiness again now that a record
    // is gone.
    if (l.unread.erase(ioc) != 0)
        l.changed();
}

void mptRingAsked(uint32_t ioc)
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Only a thread that already has a poller entry is noted; calls from other threads change
    // nothing.
    auto it = l.pollers.find(std::this_thread::get_id());
    if (it != l.pollers.end())
        it->second.asked.insert(ioc);
}

void mptPollerEnded()
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Must run on the polling thread itself. A thread id can be reused once its thread has ended,
    // and a new thread would otherwise inherit the old one's passed-over records.
    l.pollers.erase(std::this_thread::get_id());
}

bool mptReadyFor(std::thread::id thread)
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.pollers.find(thread);
    return l.readyFor(it != l.pollers.end() ? &it->second : nullptr);
}

void setMptEventsPending(bool pending)
{
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Setting adds a record under no real IOC, which no ring read of a real IOC removes; clearing
    // drops the records of every IOC, not only that one.
    if (pending)
        l.unread[kNoIoc] = ++l.recorded;
    else
        l.unread.clear();
    l.changed();
}

// One poll goes through the constructor, ready(), and reported() when it wakes. The rings asked
// for after that are judged by the same thread's next constructor. Registering the descriptor
// before the first readiness test means an event arriving in between still wakes the poll.
MptPollWait::MptPollWait(bool passesOver) : passesOver_(passesOver)
{
    fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (fd_ >= 0)
        l.waits.push_back(fd_);
    if (!passesOver_)
        return;
    // Back from the pass its last wake started: the records it was woken
    // for, still unread, of an IOC whose ring it did not ask for.
    // A pass that asked for no ring at all (its registration not made yet)
    // watches nothing yet: as on Linux it is woken again at once, and
    // reads what it was woken for once it watches that IOC.
    Poller& p = l.pollers[std::this_thread::get_id()];
    // Say the last wake offered event 5 of IOC 0 and event 6 of IOC 1, and the thread asked only
    // for ring 0. If event 6 is still unread, it is passed over; had IOC 1 moved on to event 7,
    // the numbers would differ and it would count as new.
    for (const auto& o : p.offered) {
        auto u = l.unread.find(o.first);
        if (u != l.unread.end() && u->second == o.second && !p.asked.empty() && p.asked.count(o.first) == 0)
            p.passedOver[o.first] = o.second;
    }
    p.offered.clear();
    p.asked.clear();
    // Drops entries whose record was read or replaced by a newer event. erase already returns the
    // next element, so only a kept entry is stepped over.
    for (auto it = p.passedOver.begin(); it != p.passedOver.end();) {
        auto u = l.unread.find(it->first);
        it = u == l.unread.end() || u->second != it->second ? p.passedOver.erase(it) : std::next(it);
    }
}

MptPollWait::~MptPollWait()
{
    EventLine& l = eventLine();
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        // Taken off the list under the mutex before the close; otherwise changed() could write to
        // a descriptor number that had been closed or reused.
        l.waits.erase(std::remove(l.waits.begin(), l.waits.end(), fd_), l.waits.end());
    }
    if (fd_ >= 0)
        ::close(fd_);
}

bool MptPollWait::ready()
{
    uint64_t value = 0;
    // Reading sets the counter back to zero, without which the descriptor would stay readable and
    // the poll would spin. It comes before the readiness test so that an event recorded after the
    // read signals again and is not lost.
    if (fd_ >= 0)
        (void)!::read(fd_, &value, sizeof value);
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!passesOver_)
        return l.readyFor(nullptr);
    auto it = l.pollers.find(std::this_thread::get_id());
    return l.readyFor(it != l.pollers.end() ? &it->second : nullptr);
}

void MptPollWait::reported()
{
    if (!passesOver_)
        return;
    EventLine& l = eventLine();
    std::lock_guard<std::mutex> lock(l.mutex);
    Poller& p = l.pollers[std::this_thread::get_id()];
    // Takes all unread records, also those already passed over, as what this wake offered.
    // Clearing the asked rings makes the next constructor judge only what the thread does from
    // here on.
    p.offered = l.unread;
    p.asked.clear();
}

} // namespace quovarn::sim
