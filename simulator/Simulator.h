#pragma once
// The simulated machine as a whole: the model, where it is loaded from and
// saved to, the clock, the request trace, the firmware registry, and the
// driver entry points the simulated platform calls.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "simulator/firmware/Firmware.h"
#include "simulator/machine/Machine.h"

namespace quovarn::sim {

struct ScsiUnit;
struct HbaSide;

// A SCSI disk of the host (/dev/sdX): a virtual drive or an exposed (JBOD)
// drive of a controller, or a disk behind an HBA (one per path).
struct OsDisk {
    std::string name;      // "sda"
    int index = 0;         // n of the n-th sd name; minor = 16 n
    uint16_t hostNo = 0;
    uint8_t channel = 0;   // 2 virtual drives, 0 drives
    uint16_t target = 0;   // a drive's device id may exceed one byte
    uint8_t lun = 0;
    size_t controller = 0; // index into Machine::controllers
    bool isLd = true;
    uint16_t id = 0;       // target id or device id; an HBA disk: its device handle
    int hba = -1;          // an HBA's disk: index into HbaSide::hbas (controller then unused)
};

class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The process-wide simulator of quovarn-sim; never destroyed, and the
    // state is written back by an exit handler.
    static Simulator& instance();

    // The model, loaded from the state or the description on first use.
    Machine& machine();
    // The HBA side of the model (the mpt3sas driver and the HBAs), loaded
    // with it.
    HbaSide& hbaSide();
    // Replaces the model (for tests in the same process); nothing is saved.
    void useMachine(Machine m);
    // The whole model (both sides) as it stands, and the model put back
    // from such a copy with a fresh clock and nothing to save: for many
    // runs in one process that each start from the same machine (the fuzz
    // targets).
    struct ModelCopy;
    std::shared_ptr<const ModelCopy> copyModel();
    void restoreModel(const ModelCopy& copy);
    // Loads QUOVARN_SIM_MACHINE / QUOVARN_SIM_STATE now; false with a
    // message in error when the description cannot be used. (A run's own
    // load on first use also locks the state until save.)
    bool load(std::string& error);
    // Writes the state back when the run changed the model, and lets the
    // state's lock go (taken by load).
    void save();

    DcmdRegistry& registry() { return registry_; }

    // The model changed (state to be saved, device tree to be rebuilt).
    void markChanged();
    // The model changed in what neither the file tree nor the disks show
    // (the driver's event mask, say): the state is saved, nothing is built
    // afresh.
    void markStateChanged() { changed_ = true; }
    bool changed() const { return changed_; }
    uint64_t generation() const { return generation_; }
    // The generation of the model as last restored from a copy (0 before
    // any): what is built for it holds again at its next restore.
    uint64_t restoredGeneration() const { return restoredGeneration_; }

    // Clock: machine time and a monotonic clock, both advanced by sleeps.
    int64_t now() const;
    void now(struct timespec* ts) const;
    // The machine time as now() gives it, read without any lock, once a
    // read under the model's lock has published it (publishNow); false
    // when there is nothing published to read (before the model is loaded,
    // on a machine of real time, after a change of the model or of its
    // clock): the caller then reads it the locked way.
    bool nowUnlocked(struct timespec* ts) const;
    // With the model's lock held: makes the machine time readable through
    // nowUnlocked until the model or its clock changes (sleeps and advances
    // keep it exact).
    void publishNow();
    void monotonic(struct timespec* ts) const;
    void sleepFor(int64_t ns);
    // The simulated nanoseconds slept or advanced so far (the clock's own
    // part, without real time).
    int64_t simulatedNs() const;
    // Simulated seconds since the model was loaded (or replaced).
    int64_t modelSeconds() const;

    // Timed waits of the tool's threads (simulator/SimThreads.cpp): a wait
    // ends on a notify of cv or when the simulated clock reaches its
    // deadline through other threads' sleeps or advanceClock. A wait of the
    // main thread (a thread not started as one of the tool's background
    // threads) that no running background thread can end passes its time
    // as a sleep would: advance moves the clock on (with the platform's
    // lock, which the waiter does not hold).
    bool timedWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned int milliseconds,
                   const std::function<bool()>& done, const std::function<void(int64_t)>& advance = nullptr);
    // Moves the clock on without sleeping and ends the waits that reached
    // their deadline (the platform's lock held by the caller).
    void advanceClock(int64_t ns);
    // The tool's background threads (see os::Platform).
    void threadAnnounced(int delta);
    void threadStarted(const char* name);
    void threadEnded();
    // A thread of the tool enters or leaves poll() on the driver's control
    // node.
    void threadPolls(bool polling);
    // The name of the calling thread, or null for one not named.
    static const char* threadName();
    // Waits (in real time, at most `realMs`) until every named thread of
    // the tool waits in poll() with nothing to read or in a timed wait that
    // has not reached its deadline, and none is announced or running;
    // false when that did not happen in time.
    bool waitUntilIdle(int realMs = 20000);
    // Called after each advance of the clock, with the platform's lock held
    // (the HBA model's changes due at a time).
    void onClockAdvance(std::function<void()> listener) { clockListener_ = std::move(listener); }

    // The lock that orders every use of the model (the platform's, which
    // it sets once it exists): a test's replacement of the model or of
    // "/var/log" takes it too, so the tool's threads never meet a model
    // half replaced.
    void guardModelWith(std::recursive_mutex* mutex) { modelMutex_ = mutex; }
    // That lock, held until the result goes (none before the platform
    // exists): for the test helpers that change the model in place.
    std::unique_lock<std::recursive_mutex> holdModel();

    // A value of the description that cannot be used, met while a request
    // is answered: the message on standard error and exit status 70, as
    // for one met at load (the state is not saved).
    [[noreturn]] void descriptionFailed(const std::string& text);

    // One line to the request trace (QUOVARN_SIM_TRACE), when tracing.
    void trace(const std::string& line);
    // Whether lines go to a trace: the requests most often answered build
    // their lines only then.
    bool tracing();
    // Trace to this file from now on (empty: stop); for tests in the same process.
    void traceTo(const std::string& path);

    // The bytes the tool has read through the platform from files of the
    // host (read on a descriptor the simulator did not hand out: the
    // current directory, /tmp, the machine's "/var/log"), in this process.
    uint64_t hostBytesRead() const { return hostBytesRead_.load(std::memory_order_relaxed); }
    void countHostRead(uint64_t bytes) { hostBytesRead_.fetch_add(bytes, std::memory_order_relaxed); }

    // The host directory that holds the simulated machine's "/var/log":
    // "var/log" beside the state file (created on first use, private to the
    // user), or the one set by varLogTo; empty when there is none (a model
    // set with useMachine and no varLogTo), and "/var/log" does not exist.
    const std::string& varLogDirectory();
    // Keeps "/var/log" in this host directory from now on (empty: none); for
    // tests in the same process.
    void varLogTo(const std::string& directory);

    // Files of the host (every path the simulated machine does not
    // provide) only inside this directory from now on; any other path is
    // refused with EACCES, except /dev/null, /dev/zero, /dev/urandom and
    // /dev/random. Empty: every path (the default). For runs whose input
    // names files (the fuzz targets).
    void confineHostFiles(const std::string& directory) { hostFilesRoot_ = directory; }
    const std::string& hostFilesRoot() const { return hostFilesRoot_; }

    // One answer of a driver to the tool: the request it answers (the CVF
    // frame, or the MPI request frame) and what went back (the MPI reply
    // frame, the data moved to the tool's buffer, the frame's status).
    struct Answer {
        enum class Road { Cvf, Mpi };
        Road road = Road::Cvf;
        unsigned node = 0;            // the Corvane host number, or the HBA's ioc number
        const uint8_t* request = nullptr;
        size_t requestBytes = 0;
        const std::vector<uint8_t>* reply = nullptr; // MPI only
        const std::vector<uint8_t>* data = nullptr;  // data to the tool (empty: none)
        unsigned status = 0;          // CVF frame status, MPI IOCStatus
    };
    // Every answer is shown to the observer while one is set (empty: none);
    // the fuzz corpus is seeded from them.
    void observeAnswers(std::function<void(const Answer&)> observer) { answerObserver_ = std::move(observer); }
    void answered(const Answer& a)
    {
        if (answerObserver_)
            answerObserver_(a);
    }

    // The OS disks, in sd order.
    const std::vector<OsDisk>& disks();

    // Driver entry points: 0 or -errno.
    int corvaneIoctl(int nodeType, unsigned long request, void* arg);
    int diskIoctl(int diskIndex, unsigned long request, void* arg);
    int hbaDiskCommand(const OsDisk& disk, unsigned long request, void* arg);
    int legacyCommand(const std::string& node, const ScsiUnit& unit, std::vector<Fault>* faults, uint8_t* buffer);

    // The first fault of the list that matches; counts the match.
    Fault* matchFault(std::vector<Fault>& faults, std::optional<uint32_t> opcode, uint8_t frameCmd,
                      std::optional<uint8_t> cdb);

    // Run one DCMD on a controller (the driver uses this; tests may too).
    void runDcmd(DcmdContext& ctx, const Fault* fault, bool& unsupported);

private:
    void ensureLoaded();
    // The clock back at the model's start (no sleep, no advance).
    void resetClock();
    void rebuildDisks();

    std::unique_ptr<Machine> machine_;
    std::unique_ptr<HbaSide> hba_;
    DcmdRegistry registry_;
    bool changed_ = false;
    bool saveAllowed_ = false;
    // Every state of the model that the caches built from it (the file tree,
    // the disks) may see has a generation number of its own, never given
    // twice: lastGeneration_ is the last one given.
    uint64_t generation_ = 1;
    uint64_t lastGeneration_ = 1;
    uint64_t disksGeneration_ = 0;
    // The copy last restored and the generation its state was given, so that
    // restoring it again brings back that generation and what was built for it.
    uint64_t restoredCopy_ = 0; // its number (ModelCopy::number), 0 for none
    uint64_t restoredGeneration_ = 0;
    uint64_t copiesMade_ = 0;
    void newGeneration() { generation_ = ++lastGeneration_; }
    std::vector<OsDisk> disks_;
    std::string statePath_;
    std::string descriptionPath_;
    // The lock on the state held from load to save: a run's changes are
    // made to the state the run before it saved, never to one another run
    // is about to replace.
    int stateLockFd_ = -1;
    bool lockOnLoad_ = false; // a run's own load (not a test's load())
    void lockState();
    void discardEmptyState();
    void writeState();
    void unlockState();
    // Under the waits' mutex; 0 again whenever the model is loaded or
    // replaced, so it is also the time since then.
    int64_t sleptNs_ = 0;
    // The clock's slept time handed to the model (save): sleptNs_ becomes 0.
    int64_t takeSleptNs();
    // The machine time in nanoseconds for nowUnlocked, or kNotPublished.
    // Published and advanced under the waits' mutex, withdrawn whenever
    // the model or its clock's base changes.
    static constexpr int64_t kNotPublished = INT64_MIN;
    mutable std::atomic<int64_t> publishedNowNs_{kNotPublished};
    void withdrawNow() { publishedNowNs_.store(kNotPublished, std::memory_order_release); }
    std::recursive_mutex* modelMutex_ = nullptr;
    struct Waits;
    std::shared_ptr<Waits> waits_; // made on first use (SimThreads.cpp)
    // waits_ once made: every clock read asks for it, most without a lock.
    mutable std::atomic<Waits*> waitsMade_{nullptr};
    Waits& waits() const;
    bool backgroundIdle(const Waits& w) const;
    std::function<void()> clockListener_;
    void wakeExpired();
    struct timespec monoStart_ {};
    std::string tracePath_;
    bool traceChecked_ = false;
    int traceFd_ = -1;
    std::mutex traceMutex_;
    void openTraceLocked();
    // The description's "hostChanges": what another process does to the
    // host's files at the moment a request is traced (under traceMutex_).
    struct HostChange {
        std::string when;      // the trace line's beginning
        bool rename = false;   // rename from to; else a symbolic link at to naming from
        std::string from;
        std::string to;
        bool done = false;     // once a run
    };
    std::vector<HostChange> hostChanges_;
    void setHostChanges(const Json& machineFields);
    void runHostChangesLocked(const std::string& line);
    std::string varLogDir_;
    std::string hostFilesRoot_;
    std::atomic<uint64_t> hostBytesRead_{0};
    std::function<void(const Answer&)> answerObserver_;
    bool varLogSet_ = false;
    bool varLogMade_ = false;
};

} // namespace quovarn::sim
