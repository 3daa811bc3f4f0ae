#pragma once
// What an HBA's events are made of: the mpt3sas driver's event mask and
// ring of the IOC's MPI events (DriverEvents.cpp), and the firmware's own
// log, log page 0 (FirmwareLog.cpp). Both are loaded from the HBA's
// description ("events", "firmwareLog") and kept in the state, so a mask
// that one run enabled is in force in the next, the ring and its running
// context go on, and a cleared log stays cleared.
//
// The model raises events as it changes (a device leaves or comes back, a
// link rate changes, a drive predicts its failure, a reset, a flash); tests
// and later models raise them directly through the functions below.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quovarn::sim {

class Simulator;
struct Hba;
struct HbaSide;
struct ConfigPage;
class ControlCall;

constexpr size_t kDriverEventSlots = 200;

struct DriverEvent {
    uint32_t event = 0;
    uint32_t context = 0;
    std::array<uint8_t, 192> data{};
};

// A change the description holds back until the run's control requests
// reached a count ("after"): an event, a device leaving or coming back, ...
struct PendingEvent {
    uint64_t after = 0;
    nlohmann::json desc;
    // Due once the simulated clock has run this many seconds since the
    // model was loaded (slept or advanced), instead of after a count of
    // requests.
    std::optional<uint64_t> atSeconds;
};

struct DriverEvents {
    std::array<uint32_t, 4> mask{};   // event n is bit n % 32 of word n / 32
    uint32_t context = 0;             // the context of the last recorded event
    std::vector<DriverEvent> ring;    // slot order; at most kDriverEventSlots
    size_t nextSlot = 0;              // the slot a full ring overwrites next
    std::vector<PendingEvent> pending;
    // Records recorded since the last MPT3EVENTREPORT of this IOC: while
    // any IOC has some, a poll on the control node is ready. Not kept in
    // the state (a new run starts with nothing unread).
    bool unread = false;
};

struct FirmwareLogEntry {
    uint64_t stamp = 0;
    uint16_t sequence = 0;
    uint16_t qualifier = 0;
    uint32_t code = 0;
    std::array<uint8_t, 20> data{};   // the entry's bytes 28-47
};

struct FirmwareLog {
    bool present = true;              // false: the firmware has no log page 0
    uint8_t attribute = 0x10;         // changeable
    uint16_t capacity = 64;           // entries the page holds; the oldest go first
    uint16_t nextSequence = 1;        // LogSequence of the next entry (wraps after 0xFFFF)
    bool uptimeStamps = false;        // stamps: seconds since the IOC started, not milliseconds
    std::optional<int64_t> startedAt; // machine seconds of the IOC's last start
    std::vector<FirmwareLogEntry> entries; // oldest first
};

// ---- Driver events (DriverEvents.cpp) ----

// Whether the driver records the event (its bit in the mask).
bool driverEventEnabled(const Hba& h, uint32_t event);
// Records one event in the ring with the next context when its bit is
// enabled (or `force`); traces "mpt event ioc=N event=0xEE context=C" or
// "... masked". Returns whether it was recorded.
bool raiseDriverEvent(Simulator& sim, Hba& h, uint32_t event, const std::vector<uint8_t>& data, bool force = false);
// The event data of a compact description form ({"event": "0x1C", ...},
// simulator/README.md), and its event number. Throws std::invalid_argument.
std::vector<uint8_t> driverEventData(const nlohmann::json& desc, uint32_t* event);

// Model changes that raise their events (as far as the mask lets them):
// an end device leaving or coming back (its pages go and come; discovery
// or enumeration start and end around a topology change list, and for the
// SEP of an enclosure its status change), a SAS PHY's link rate, a drive's
// predictive failure, an integrated-RAID operation's progress. False: no
// such device or PHY, or nothing changed.
bool removeEndDevice(Simulator& sim, Hba& h, uint16_t handle);
bool addEndDevice(Simulator& sim, Hba& h, uint16_t handle);
bool changeLinkRate(Simulator& sim, Hba& h, size_t phy, uint8_t rate);
bool predictiveFailure(Simulator& sim, Hba& h, uint16_t handle);
void volumeProgress(Simulator& sim, Hba& h, uint16_t volume, uint8_t operation, uint8_t percent, uint32_t elapsed);
// One change of a pending entry's form, now. Throws std::invalid_argument.
void applyEventChange(Simulator& sim, Hba& h, const nlohmann::json& desc);
// After each control request: counts it and raises the pending entries due.
void controlRequestDone(Simulator& sim, HbaSide& side);
// After each advance of the simulated clock: the entries due by "at".
void clockChangesDue(Simulator& sim, HbaSide& side);

// Model changes without an event of their own (ModelChanges.cpp): an
// enclosure's SES element types replaced ({"ses": {"enclosure": handle,
// "types": [...]}}), a drive's product revision ({"revision": "0200",
// "handle": handle}). Throws std::invalid_argument.
bool isModelChange(const nlohmann::json& desc);
void checkModelChange(const Hba& h, const nlohmann::json& desc);
void applyModelChange(Simulator& sim, Hba& h, const nlohmann::json& desc);

// The event ioctls.
int eventQueryIoctl(ControlCall& call);
int eventEnableIoctl(ControlCall& call);
int eventReportIoctl(ControlCall& call);

// Loading and saving: takes "events" out of an HBA's members.
void loadDriverEvents(Hba& h, nlohmann::json& members);
void driverEventsToJson(const Hba& h, nlohmann::json& j);

// ---- Firmware log (FirmwareLog.cpp) ----

// Adds an entry with the next LogSequence, stamped now; the oldest goes
// past the capacity; the page follows. `data` are the bytes from entry
// offset 28 (at most 20 taken).
void logFirmwareEvent(Simulator& sim, Hba& h, uint32_t code, const std::vector<uint8_t>& data);
// The entries the model adds: a reset (code 1 with the PCI ids, and the
// IOC's start), a completed flash (code 3 with the version text, then 4),
// a certificate operation (codes 96 to 101 with the slot and group).
void logIocReset(Simulator& sim, Hba& h);
void logFlashCompleted(Simulator& sim, Hba& h, const std::string& version);
void logCertificateEvent(Simulator& sim, Hba& h, uint32_t code, uint8_t slot, uint8_t group);
// Adds entries of the description's compact form (one entry or a
// generator) to the log. Throws std::invalid_argument.
void addFirmwareLogEntries(Simulator* sim, Hba& h, const nlohmann::json& desc);

// The log page as the log stands (built with the model's pages); whether a
// page is the log's own; a host's write to it (NumLogEntries 0 clears).
void buildFirmwareLogPage(Hba& h);
bool isFirmwareLogPage(const ConfigPage& p);
// Whether the bytes a host writes to the log page begin with the page's own
// extended header (type, number, extended type and length as the header
// request answers them).
bool firmwareLogHeaderMatches(const ConfigPage& p, const std::vector<uint8_t>& written);
void firmwareLogWritten(Simulator& sim, Hba& h, ConfigPage& p);

void loadFirmwareLog(Hba& h, nlohmann::json& members);
void firmwareLogToJson(const Hba& h, nlohmann::json& j);

// ---- For library-level tests ----
// Through the process-wide simulator: the HBA of an ioc number; an event
// of the compact form raised as the driver would (mask obeyed unless
// force); a firmware log entry of the compact form. False: no such HBA,
// or the event was masked.
bool injectDriverEvent(uint32_t ioc, const nlohmann::json& desc, bool force = false);
bool injectFirmwareLogEntry(uint32_t ioc, const nlohmann::json& desc);

} // namespace quovarn::sim
