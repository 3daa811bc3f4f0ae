#include "simulator/Simulator.h"
#include "simulator/machine/StateText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/firmware/NvmeRepairHandlers.h"
#include "simulator/firmware/raid/LdOperations.h"
#include "simulator/firmware/raid/AddConfig.h"
#include "simulator/firmware/raid/ForeignHandlers.h"
#include "simulator/firmware/raid/RaidHandlers.h"

#ifndef QUOVARN_SIM_DEFAULT_MACHINE
#define QUOVARN_SIM_DEFAULT_MACHINE ""
#endif

namespace quovarn::sim {
namespace {

bool readWholeFd(int fd, std::string& out)
{
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

int64_t mtimeNs(const struct stat& st)
{
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::string defaultStatePath()
{
    const char* xdg = ::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/quovarn/sim-state.json";
    const char* home = ::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.cache/quovarn/sim-state.json";
    return "/tmp/quovarn-sim-" + std::to_string(::geteuid()) + "/sim-state.json";
}

// mkdir -p of the directory part of path, private to the user.
void makeParents(const std::string& path)
{
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos)
        ::mkdir(path.substr(0, pos).c_str(), 0700);
}

void warn(const std::string& text) { std::fprintf(stderr, "quovarn-sim: %s\n", text.c_str()); }

void atExitSave() { Simulator::instance().save(); }

} // namespace

Simulator::Simulator() : hba_(std::make_unique<HbaSide>())
{
    ::clock_gettime(CLOCK_MONOTONIC, &monoStart_);
    clockListener_ = [this] { clockChangesDue(*this, hbaSide()); };
    registerControllerHandlers(registry_);
    registerDriveScsiHandlers(registry_);
    registerSmpHandlers(registry_);
    registerEnergyPackHandlers(registry_);
    registerEventHandlers(registry_);
    registerPortHandlers(registry_);
    registerMaintenanceHandlers(registry_);
    registerNvmeRepairHandlers(registry_);
    registerSnapdumpHandlers(registry_);
    registerRaidHandlers(registry_);
    registerPropertyHandlers(registry_);
    registerPortPageHandler(registry_);
    registerDriveOpsHandlers(registry_);
    registerDpmHandlers(registry_);
    registerLdOperationHandlers(registry_);
    registerAddConfigHandlers(registry_);
    registerForeignHandlers(registry_);
    registerReportGuards(registry_);
    registerCtrlShowHandlers(registry_);
    registerFlashHandlers(registry_);
    registerExpanderSmpHandlers(registry_);
    registerDriveFwHandlers(registry_);
}

Simulator::~Simulator()
{
    unlockState();
    if (traceFd_ >= 0)
        ::close(traceFd_);
}

// An advisory lock (flock) on the state file itself, made empty when there
// is none yet (a state that cannot be read starts from the description).
// A save replaces the file by a rename, so a run that waited for the lock
// may hold a file that is no longer the state: it locks the one at the
// name then. A run that finds the lock held says so and waits as long as
// the other run lasts: every run ends, and the kernel lets the lock go when
// its holder ends, however it ends, so the wait is never for a run that is
// gone; a time limit would only fail a slow run that was doing well. A
// state that cannot be locked (no regular file at the name, a folder that
// cannot be written) is not saved.
void Simulator::lockState()
{
    if (stateLockFd_ >= 0)
        return;
    makeParents(statePath_);
    bool told = false;
    for (;;) {
        const int fd = ::open(statePath_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        const int openError = errno;
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            warn("cannot lock the state file " + statePath_ + " (" +
                 (fd < 0 ? std::strerror(openError) : "not a regular file") + "); the state is not saved");
            if (fd >= 0)
                ::close(fd);
            saveAllowed_ = false;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && !told) {
                warn("the state file " + statePath_ + " is in use by another run; waiting until it ends");
                told = true;
            }
            int rc;
            while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (rc != 0) {
                warn("cannot lock the state file " + statePath_ + " (" + std::strerror(errno) +
                     "); the state is not saved");
                ::close(fd);
                saveAllowed_ = false;
                return;
            }
        }
        struct stat now {};
        if (::stat(statePath_.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            stateLockFd_ = fd;
            return;
        }
        ::close(fd); // replaced while this run waited: the file at the name now
    }
}

void Simulator::unlockState()
{
    if (stateLockFd_ >= 0)
        ::close(stateLockFd_); // lets the lock go
    stateLockFd_ = -1;
}

Simulator& Simulator::instance()
{
    static Simulator* sim = [] {
        auto* s = new Simulator();
        std::atexit(atExitSave);
        return s;
    }();
    return *sim;
}

const std::string& Simulator::varLogDirectory()
{
    if (!varLogSet_) {
        ensureLoaded();
        varLogSet_ = true;
        varLogMade_ = false;
        varLogDir_.clear();
        std::string state = statePath_;
        if (!state.empty() && state[0] != '/') {
            char cwd[PATH_MAX];
            state = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + state : std::string();
        }
        const size_t slash = state.rfind('/');
        // Never the host's own /var/log (a state file in the root directory).
        if (slash != std::string::npos && slash > 0)
            varLogDir_ = state.substr(0, slash) + "/var/log";
    }
    if (!varLogDir_.empty() && !varLogMade_) {
        makeParents(varLogDir_ + "/");
        varLogMade_ = true;
    }
    return varLogDir_;
}

std::unique_lock<std::recursive_mutex> Simulator::holdModel()
{
    return modelMutex_ != nullptr ? std::unique_lock<std::recursive_mutex>(*modelMutex_)
                                  : std::unique_lock<std::recursive_mutex>();
}

void Simulator::varLogTo(const std::string& directory)
{
    const auto hold = holdModel();
    varLogDir_ = directory;
    varLogSet_ = true;
    varLogMade_ = false;
}

Machine& Simulator::machine()
{
    ensureLoaded();
    return *machine_;
}

HbaSide& Simulator::hbaSide()
{
    ensureLoaded();
    return *hba_;
}

void Simulator::useMachine(Machine m)
{
    std::string error;
    if (!prepareMachine(m, error))
        throw std::invalid_argument(error);
    auto side = std::make_unique<HbaSide>(hbaSideFrom(m.fields, m));
    setHostChanges(m.fields);
    const auto hold = holdModel();
    machine_ = std::make_unique<Machine>(std::move(m));
    hba_ = std::move(side);
    saveAllowed_ = false;
    changed_ = false;
    // The clock starts again with the model: its times ("at") count from 0.
    resetClock();
    newGeneration();
}

struct Simulator::ModelCopy {
    Machine machine;
    HbaSide hba;
    uint64_t number; // unique in the process
};

std::shared_ptr<const Simulator::ModelCopy> Simulator::copyModel()
{
    ensureLoaded();
    return std::make_shared<const ModelCopy>(ModelCopy{*machine_, *hba_, ++copiesMade_});
}

void Simulator::restoreModel(const ModelCopy& copy)
{
    const auto hold = holdModel();
    ensureLoaded();
    *machine_ = copy.machine;
    *hba_ = copy.hba;
    resetClock();
    saveAllowed_ = false;
    changed_ = false;
    // The model is the copy again: the tree and the disks built from it
    // after its last restore hold again, unless the model changed since
    // (a change gives a new generation, and the caches are built afresh).
    if (restoredCopy_ == copy.number) {
        generation_ = restoredGeneration_;
    } else {
        newGeneration();
        restoredCopy_ = copy.number;
        restoredGeneration_ = generation_;
    }
}

void Simulator::descriptionFailed(const std::string& text)
{
    const std::string line = "quovarn-sim: machine description " + descriptionPath_ + ": " + text + "\n";
    ssize_t n = ::write(2, line.data(), line.size());
    (void)n;
    discardEmptyState();
    std::_Exit(70);
}

// The empty state lockState made for a run that ends before it saved: no
// file is left where there was none.
void Simulator::discardEmptyState()
{
    struct stat held {}, now {};
    if (stateLockFd_ >= 0 && ::fstat(stateLockFd_, &held) == 0 && held.st_size == 0 &&
        ::stat(statePath_.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
        ::unlink(statePath_.c_str());
}

void Simulator::ensureLoaded()
{
    if (machine_)
        return;
    std::string error;
    lockOnLoad_ = true;
    if (!load(error)) {
        warn(error);
        discardEmptyState();
        std::exit(70);
    }
}

bool Simulator::load(std::string& error)
{
    // The model (and with it the clock's base) is replaced.
    withdrawNow();
    const char* env = ::getenv("QUOVARN_SIM_MACHINE");
    descriptionPath_ = env != nullptr && env[0] != '\0' ? env : QUOVARN_SIM_DEFAULT_MACHINE;
    env = ::getenv("QUOVARN_SIM_STATE");
    statePath_ = env != nullptr && env[0] != '\0' ? env : defaultStatePath();

    char resolved[PATH_MAX];
    if (::realpath(descriptionPath_.c_str(), resolved) == nullptr) {
        error = "cannot open machine description " + descriptionPath_ + ": " + std::strerror(errno);
        return false;
    }
    descriptionPath_ = resolved;
    struct stat dst {};
    if (::stat(descriptionPath_.c_str(), &dst) != 0) {
        error = "cannot open machine description " + descriptionPath_ + ": " + std::strerror(errno);
        return false;
    }

    saveAllowed_ = true;
    // The description itself is never written, whatever the state path says.
    if (::realpath(statePath_.c_str(), resolved) != nullptr && descriptionPath_ == resolved) {
        warn("the state file " + statePath_ + " is the machine description; the state is not saved");
        saveAllowed_ = false;
    }

    // A run of the tool that may write the state takes its lock (readers
    // need none: a state is replaced whole; a test that loads in its own
    // process orders its runs itself). A link at the state path is never
    // written.
    struct stat lst {};
    if (lockOnLoad_ && saveAllowed_ && !(::lstat(statePath_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)))
        lockState();

    // The working state, when it is ours, current and regular.
    std::string text;
    bool fromState = false;
    int fd = ::open(statePath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ELOOP) {
        warn("the state file " + statePath_ + " is a symbolic link; it is not used");
        saveAllowed_ = false;
    }
    if (fd >= 0) {
        struct stat sst {};
        if (::fstat(fd, &sst) == 0 && S_ISREG(sst.st_mode) && mtimeNs(sst) >= mtimeNs(dst) &&
            readWholeFd(fd, text)) {
            Json j = Json::parse(text, nullptr, false);
            if (!j.is_discarded())
                unescapeStateTexts(j);
            if (!j.is_discarded() && j.is_object() && j.contains("_state") &&
                j["_state"].value("description", "") == descriptionPath_) {
                try {
                    auto m = std::make_unique<Machine>(machineFromJson(j));
                    hba_ = std::make_unique<HbaSide>(hbaSideFrom(m->fields, *m));
                    setHostChanges(m->fields);
                    machine_ = std::move(m);
                    fromState = true;
                } catch (const std::exception&) {
                    machine_.reset(); // a damaged state: start again from the description
                }
            }
        }
        ::close(fd);
    }
    if (!fromState) {
        fd = ::open(descriptionPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !readWholeFd(fd, text)) {
            error = "cannot read machine description " + descriptionPath_ + ": " + std::strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        ::close(fd);
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            error = "machine description " + descriptionPath_ + " is not valid JSON";
            return false;
        }
        try {
            machine_ = std::make_unique<Machine>(machineFromJson(j));
            hba_ = std::make_unique<HbaSide>(hbaSideFrom(machine_->fields, *machine_));
            setHostChanges(machine_->fields);
        } catch (const std::exception& ex) {
            machine_.reset();
            error = "machine description " + descriptionPath_ + ": " + ex.what();
            return false;
        }
        if (!prepareMachine(*machine_, error)) {
            error = "machine description " + descriptionPath_ + ": " + error;
            machine_.reset();
            return false;
        }
        // A fresh state is written on first use.
        changed_ = true;
    }
    newGeneration();
    return true;
}

void Simulator::save()
{
    writeState();
    unlockState();
}

void Simulator::writeState()
{
    // The devices learn here that no further microcode segment follows.
    if (machine_)
        finishDeviceMicrocode(*this, *hba_);
    const int64_t slept = simulatedNs();
    if (!machine_ || !saveAllowed_ || (!changed_ && slept == 0))
        return;
    const int64_t before = machine_->clock.now;
    if (!machine_->clock.realTime)
        machine_->clock.now += slept / 1000000000;
    const int64_t after = machine_->clock.now;
    machine_->clock.now = before;
    Json j = machineToJson(*machine_);
    hbaSideToJson(*hba_, j);
    j["clock"]["now"] = after;
    j["_state"] = {{"description", descriptionPath_}};
    // Texts the tool sent are bytes: those that are not UTF-8 are kept escaped.
    escapeStateTexts(j);
    std::string text = j.dump();
    text.push_back('\n');

    makeParents(statePath_);
    std::string tmp = statePath_ + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        warn("cannot write the state file " + statePath_ + ": " + std::strerror(errno));
        return;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            warn("cannot write the state file " + statePath_ + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(name.data());
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(name.data(), statePath_.c_str()) != 0) {
        warn("cannot write the state file " + statePath_ + ": " + std::strerror(errno));
        ::unlink(name.data());
        return;
    }
    changed_ = false;
    machine_->clock.now = after;
    takeSleptNs();
}

void Simulator::markChanged()
{
    changed_ = true;
    newGeneration();
}

int64_t Simulator::now() const
{
    struct timespec ts;
    now(&ts);
    return ts.tv_sec;
}

void Simulator::now(struct timespec* ts) const
{
    if (machine_ && machine_->clock.realTime) {
        ::clock_gettime(CLOCK_REALTIME, ts);
        return;
    }
    int64_t base = machine_ ? machine_->clock.now : 1767225600;
    int64_t ns = simulatedNs();
    ts->tv_sec = static_cast<time_t>(base + ns / 1000000000);
    ts->tv_nsec = static_cast<long>(ns % 1000000000);
}

void Simulator::monotonic(struct timespec* ts) const
{
    struct timespec real;
    ::clock_gettime(CLOCK_MONOTONIC, &real);
    int64_t ns = (static_cast<int64_t>(real.tv_sec) * 1000000000 + real.tv_nsec) + simulatedNs();
    ts->tv_sec = static_cast<time_t>(ns / 1000000000);
    ts->tv_nsec = static_cast<long>(ns % 1000000000);
}

void Simulator::sleepFor(int64_t ns)
{
    if (ns <= 0)
        return;
    ensureLoaded();
    if (machine_->clock.realSleep) {
        struct timespec req {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        while (::nanosleep(&req, &req) != 0 && errno == EINTR) {
        }
        return;
    }
    advanceClock(ns);
}

void Simulator::openTraceLocked()
{
    if (traceChecked_)
        return;
    traceChecked_ = true;
    const char* path = ::getenv("QUOVARN_SIM_TRACE");
    if (path != nullptr && path[0] != '\0') {
        tracePath_ = path;
        traceFd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (traceFd_ < 0)
            warn("cannot open the trace file " + tracePath_ + ": " + std::strerror(errno));
    }
}

bool Simulator::tracing()
{
    std::lock_guard<std::mutex> lock(traceMutex_);
    openTraceLocked();
    return traceFd_ >= 0;
}

void Simulator::trace(const std::string& line)
{
    std::lock_guard<std::mutex> lock(traceMutex_);
    openTraceLocked();
    if (traceFd_ < 0)
        return;
    std::string l;
    if (const char* name = threadName()) {
        l = "[";
        l += name;
        l += "] ";
    }
    l += line;
    l.push_back('\n');
    // One write per line, so that concurrent appenders never interleave a line.
    ssize_t n = ::write(traceFd_, l.data(), l.size());
    (void)n;
    if (!hostChanges_.empty())
        runHostChangesLocked(line);
}

namespace {

// A host path of a host change: a relative name that stays below the
// current directory.
std::string hostChangePath(const Json& change, const char* key, const std::string& where)
{
    auto it = change.find(key);
    if (it == change.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::invalid_argument(where + "." + key + ": must be a text (a path)");
    const std::string path = it->get<std::string>();
    bool up = path[0] == '/';
    for (size_t at = 0; at <= path.size() && !up;) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        up = path.compare(at, end - at, "..") == 0;
        at = end + 1;
    }
    if (up)
        throw std::invalid_argument(where + "." + key + ": must be a path below the current directory");
    return path;
}

} // namespace

void Simulator::setHostChanges(const Json& machineFields)
{
    std::vector<HostChange> changes;
    if (auto list = machineFields.find("hostChanges"); list != machineFields.end()) {
        if (!list->is_array())
            throw std::invalid_argument("hostChanges: must be a list");
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& c = (*list)[i];
            const std::string where = "hostChanges[" + std::to_string(i) + "]";
            if (!c.is_object())
                throw std::invalid_argument(where + ": must be an object");
            HostChange h;
            auto when = c.find("when");
            if (when == c.end() || !when->is_string() || when->get<std::string>().empty())
                throw std::invalid_argument(where + ".when: must be a text (the beginning of a trace line)");
            h.when = when->get<std::string>();
            const bool rename = c.contains("rename"), link = c.contains("symlink");
            if (rename == link)
                throw std::invalid_argument(where + ": must hold one of rename and symlink");
            const std::string key = rename ? "rename" : "symlink";
            const Json& what = c[key];
            if (!what.is_object())
                throw std::invalid_argument(where + "." + key + ": must be an object");
            h.rename = rename;
            if (rename) {
                h.from = hostChangePath(what, "from", where + "." + key);
            } else {
                // The link's text, which nothing here follows.
                auto target = what.find("target");
                if (target == what.end() || !target->is_string() || target->get<std::string>().empty())
                    throw std::invalid_argument(where + ".symlink.target: must be a text");
                h.from = target->get<std::string>();
            }
            h.to = hostChangePath(what, rename ? "to" : "path", where + "." + key);
            for (auto m = c.begin(); m != c.end(); ++m)
                if (m.key() != "when" && m.key() != key)
                    throw std::invalid_argument(where + ": unknown member " + m.key());
            changes.push_back(std::move(h));
        }
    }
    std::lock_guard<std::mutex> lock(traceMutex_);
    hostChanges_ = std::move(changes);
}

void Simulator::runHostChangesLocked(const std::string& line)
{
    for (HostChange& h : hostChanges_) {
        if (h.done || line.compare(0, h.when.size(), h.when) != 0)
            continue;
        h.done = true;
        const int rc = h.rename ? ::rename(h.from.c_str(), h.to.c_str()) : ::symlink(h.from.c_str(), h.to.c_str());
        const int error = errno;
        std::string l = std::string("host ") + (h.rename ? "rename from=" : "symlink target=") + h.from +
                        (h.rename ? " to=" : " path=") + h.to +
                        (rc == 0 ? std::string(" rc=0") : std::string(" errno=") + errnoName(error)) + "\n";
        ssize_t n = ::write(traceFd_, l.data(), l.size());
        (void)n;
    }
}

void Simulator::traceTo(const std::string& path)
{
    std::lock_guard<std::mutex> lock(traceMutex_);
    if (traceFd_ >= 0)
        ::close(traceFd_);
    traceFd_ = -1;
    traceChecked_ = true;
    tracePath_ = path;
    if (!path.empty())
        traceFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
}

const std::vector<OsDisk>& Simulator::disks()
{
    ensureLoaded();
    if (disksGeneration_ != generation_)
        rebuildDisks();
    return disks_;
}

void Simulator::rebuildDisks()
{
    disks_.clear();
    int index = 0;
    for (size_t ci = 0; ci < machine_->controllers.size(); ++ci) {
        Controller& c = machine_->controllers[ci];
        std::vector<const LogicalDrive*> lds;
        for (const LogicalDrive& ld : c.lds)
            lds.push_back(&ld);
        std::sort(lds.begin(), lds.end(),
                  [](const LogicalDrive* a, const LogicalDrive* b) { return a->targetId < b->targetId; });
        for (const LogicalDrive* ld : lds) {
            if (ld->state == 0 || index >= 702)
                continue; // an offline virtual drive has no OS disk
            OsDisk d;
            d.index = index++;
            d.hostNo = c.hostNo;
            d.channel = 2;
            d.target = ld->targetId;
            d.controller = ci;
            d.isLd = true;
            d.id = ld->targetId;
            disks_.push_back(d);
        }
        for (const Drive& dr : c.drives) {
            if (dr.state != 0x40 || index >= 702)
                continue;
            OsDisk d;
            d.index = index++;
            d.hostNo = c.hostNo;
            d.channel = 0;
            d.target = dr.deviceId;
            d.controller = ci;
            d.isLd = false;
            d.id = dr.deviceId;
            disks_.push_back(d);
        }
    }
    // The HBAs' disks follow, in the controllers' order (flavour IT, then
    // IR3, each by ioc number): one node per path, targets numbered per host.
    std::vector<size_t> order;
    for (size_t i = 0; i < hba_->hbas.size(); ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Hba& x = hba_->hbas[a];
        const Hba& y = hba_->hbas[b];
        if (x.flavour != y.flavour)
            return x.flavour == HbaFlavour::IT;
        return x.ioc < y.ioc;
    });
    for (size_t hi : order) {
        Hba& h = hba_->hbas[hi];
        if (!hba_->driverLoaded || !h.scsiHost)
            continue;
        uint16_t target = 0;
        for (const EndDeviceRef& r : endDevices(h)) {
            if (!isOsDisk(r) || raidHidesDevice(h, r.handle) || index >= 702)
                continue;
            OsDisk d;
            d.index = index++;
            d.hostNo = h.hostNo;
            d.channel = 0;
            d.target = target++;
            d.isLd = false;
            d.id = r.handle;
            d.hba = static_cast<int>(hi);
            disks_.push_back(d);
        }
        // Integrated-RAID volumes: one node each on the RAID channel (1),
        // in handle order; an inactive or failed volume has none.
        std::vector<const RaidVolume*> volumes;
        for (const RaidVolume& v : h.raid.volumes)
            if (!v.inactive() && v.state != 0 && v.state != 1)
                volumes.push_back(&v);
        std::sort(volumes.begin(), volumes.end(),
                  [](const RaidVolume* a, const RaidVolume* b) { return a->handle < b->handle; });
        uint16_t volumeTarget = 0;
        for (const RaidVolume* v : volumes) {
            if (index >= 702)
                break;
            OsDisk d;
            d.index = index++;
            d.hostNo = h.hostNo;
            d.channel = 1;
            d.target = volumeTarget++;
            d.isLd = true;
            d.id = v->handle;
            d.hba = static_cast<int>(hi);
            disks_.push_back(d);
        }
    }
    for (OsDisk& d : disks_) {
        int n = d.index;
        if (n < 26)
            d.name = std::string("sd") + static_cast<char>('a' + n);
        else
            d.name = std::string("sd") + static_cast<char>('a' + n / 26 - 1) + static_cast<char>('a' + n % 26);
    }
    disksGeneration_ = generation_;
}

Fault* Simulator::matchFault(std::vector<Fault>& faults, std::optional<uint32_t> opcode, uint8_t frameCmd,
                             std::optional<uint8_t> cdb)
{
    // Every matching fault counts the request, so that skip and times of
    // several faults on one opcode describe a sequence of answers.
    Fault* chosen = nullptr;
    for (Fault& f : faults) {
        if (f.opcode && (!opcode || *f.opcode != *opcode))
            continue;
        if (f.frameCmd && *f.frameCmd != frameCmd)
            continue;
        if (f.cdbOpcode && (!cdb || *f.cdbOpcode != *cdb))
            continue;
        if (faultActs(f) && chosen == nullptr)
            chosen = &f;
    }
    return chosen;
}

void Simulator::runDcmd(DcmdContext& ctx, const Fault* fault, bool& unsupported)
{
    unsupported = false;
    if (fault != nullptr && fault->status && !fault->withData) {
        ctx.fail(*fault->status);
        return;
    }
    const DcmdHandler* h = registry_.find(ctx.opcode());
    if (h != nullptr) {
        (*h)(ctx);
    } else {
        // A raw record of the description answers a read of its opcode, and
        // a write of the same opcode replaces it.
        char key[16];
        std::snprintf(key, sizeof key, "0x%08X", ctx.opcode());
        auto& records = ctx.ctrl().records;
        auto it = records.find(key);
        if (it != records.end() && it->is_string()) {
            if (ctx.isWrite() && !ctx.isRead()) {
                // Security-key commands carry keys and pass phrases: the
                // state never keeps what they send.
                if ((ctx.opcode() >> 16) != 0x0115) {
                    *it = hexOf(ctx.input().data(), ctx.input().size());
                    ctx.changed();
                }
            } else {
                ctx.reply(bytesFromHex(it->get<std::string>()));
            }
        } else {
            unsupported = true;
            ctx.fail(kStatusInvalidCommand);
        }
    }
    if (fault != nullptr && fault->status)
        ctx.fail(*fault->status);
}

} // namespace quovarn::sim
