#pragma once
// The simulated mpt3sas driver: the control ioctls of "/dev/mpt3ctl",
// checked as the driver checks them and answered from the HBA side of the
// model, and the event line a poll on the node waits on.
//
// The control ioctls are one table (Mpt3Driver.cpp). An ioctl without a
// handler answers ENOTTY; a later model gives its entry a handler:
//
//     int eventQuery(ControlCall& call)
//     {
//         if (int e = call.faultErrno()) return e;   // errno faults of the HBA
//         ... read call.payload(), answer into it ...
//         return call.done();                       // traces rc=0
//     }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulator/hba/HbaModel.h"

namespace quovarn::sim {

class Simulator;
struct ControlIoctl;

// One control ioctl that passed the common checks (known code, record
// size, readable record, served ioc number, max_data_size).
class ControlCall {
public:
    ControlCall(Simulator& sim, HbaSide& side, Hba& hba, const ControlIoctl& ioctl, void* arg);

    Simulator& sim() { return sim_; }
    HbaSide& side() { return side_; }
    Hba& hba() { return hba_; }
    const ControlIoctl& ioctl() const { return ioctl_; }
    uint32_t iocNumber() const;
    uint32_t maxDataSize() const;
    // The record as the caller passed it, and the bytes after its header.
    uint8_t* record() { return static_cast<uint8_t*>(arg_); }
    uint8_t* payload() { return record() + 12; }
    // "mpt ioctl=NAME ioc=N", the head of this ioctl's trace line (built
    // on demand: most calls trace nothing).
    std::string head() const;

    // The first of the HBA's faults that acts on this ioctl (every match
    // is counted); function narrows it to the faults of one MPI function,
    // and a CONFIG frame to those of its page and action.
    HbaFault* fault(std::optional<uint8_t> function = std::nullopt, const std::vector<uint8_t>* frame = nullptr);
    // When the fault makes the ioctl fail: traces it and answers -errno;
    // else 0.
    int faultErrno(HbaFault* f, const std::string& line);
    // The same with the call's own head as the line.
    int faultErrno(HbaFault* f);
    // A refused record: traced with the check it failed, -errno.
    int refuse(int err, const char* why);
    // Success: traces the line with rc=0 and what follows.
    int done(const std::string& tail = std::string());

private:
    Simulator& sim_;
    HbaSide& side_;
    Hba& hba_;
    const ControlIoctl& ioctl_;
    void* arg_;
};

struct ControlIoctl {
    unsigned number;
    const char* name;
    unsigned recordSize;
    bool sizedByMaxData;           // the driver answers the whole record: max_data_size must hold it
    int (*handler)(ControlCall&);  // null: not modelled, ENOTTY
};

// The entry of a known name ("MPT3COMMAND", ...), or null.
const ControlIoctl* controlIoctlNamed(const std::string& name);

// The control node's ioctl: 0 or -errno.
int mptIoctl(Simulator& sim, unsigned long request, void* arg);

// The driver's event line. The node is ready while an IOC has ring records
// recorded since its last MPT3EVENTREPORT, whichever IOC: one line serves
// every IOC, so a thread that watches one IOC is woken by another's events
// too, and nothing it reads makes them read.
//
// A thread of the tool that was woken for such records and came back to
// poll() without asking for that IOC's ring does not watch that IOC: on
// Linux it would wake at once again and again while the records stay
// unread, each pass finding nothing of its own; here the line lets it wait
// until that IOC records its next event (or another IOC records one), so
// the simulated machine can go idle and the thread that reads that IOC
// can run. A thread that asked for the ring, whatever the answer, is woken
// again as on Linux.
void mptEventRecorded(uint32_t ioc);
void mptRingRead(uint32_t ioc);
// The calling thread asks for the ring of the IOC (before the answer).
void mptRingAsked(uint32_t ioc);
// The calling thread of the tool has ended: what the line knew of it goes.
void mptPollerEnded();
// Whether the node is ready for the thread (a thread of the tool that
// waits in poll(), for the idle check).
bool mptReadyFor(std::thread::id thread);
// Readiness as a test sets it, for no IOC in particular.
void setMptEventsPending(bool pending);

// One poll() of the calling thread on the node: a descriptor that becomes
// readable when the line changes, and whether the node is ready for the
// thread now. A thread of the tool (passesOver) has the records it was
// last woken for and passed over set aside first.
class MptPollWait {
public:
    explicit MptPollWait(bool passesOver);
    ~MptPollWait();
    MptPollWait(const MptPollWait&) = delete;
    MptPollWait& operator=(const MptPollWait&) = delete;
    int fd() const { return fd_; }
    // Takes the change the descriptor shows; whether the node is ready.
    bool ready();
    // The node's readiness was answered to the caller.
    void reported();

private:
    int fd_ = -1;
    bool passesOver_;
};

} // namespace quovarn::sim
