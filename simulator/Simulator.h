#pragma once
// The simulated machine as a whole: the model, where it is loaded from and
// saved to, the clock, the request trace, the firmware registry, and the
// driver entry points the simulated platform calls.

#include <cstdint>
#include <ctime>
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
    // Loads QUOVARN_SIM_MACHINE / QUOVARN_SIM_STATE now; false with a
    // message in error when the description cannot be used.
    bool load(std::string& error);
    // Writes the state back when the run changed the model.
    void save();

    DcmdRegistry& registry() { return registry_; }

    // The model changed (state to be saved, device tree to be rebuilt).
    void markChanged();
    bool changed() const { return changed_; }
    uint64_t generation() const { return generation_; }

    // Clock: machine time and a monotonic clock, both advanced by sleeps.
    int64_t now() const;
    void now(struct timespec* ts) const;
    void monotonic(struct timespec* ts) const;
    void sleepFor(int64_t ns);

    // One line to the request trace (QUOVARN_SIM_TRACE), when tracing.
    void trace(const std::string& line);
    // Trace to this file from now on (empty: stop); for tests in the same process.
    void traceTo(const std::string& path);

    // The host directory that holds the simulated machine's "/var/log":
    // "var/log" beside the state file (created on first use, private to the
    // user), or the one set by varLogTo; empty when there is none (a model
    // set with useMachine and no varLogTo), and "/var/log" does not exist.
    std::string varLogDirectory();
    // Keeps "/var/log" in this host directory from now on (empty: none); for
    // tests in the same process.
    void varLogTo(const std::string& directory);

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
    void rebuildDisks();

    std::unique_ptr<Machine> machine_;
    std::unique_ptr<HbaSide> hba_;
    DcmdRegistry registry_;
    bool changed_ = false;
    bool saveAllowed_ = false;
    uint64_t generation_ = 1;
    uint64_t disksGeneration_ = 0;
    std::vector<OsDisk> disks_;
    std::string statePath_;
    std::string descriptionPath_;
    int64_t sleptNs_ = 0;
    struct timespec monoStart_ {};
    std::string tracePath_;
    bool traceChecked_ = false;
    int traceFd_ = -1;
    std::mutex traceMutex_;
    std::string varLogDir_;
    bool varLogSet_ = false;
    bool varLogMade_ = false;
};

} // namespace quovarn::sim
