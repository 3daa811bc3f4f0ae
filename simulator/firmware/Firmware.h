#pragma once
// The firmware model behind the simulated driver: one request at a time,
// dispatched by opcode (DCMDs and driver commands) or by frame command
// (SCSI, STP, SMP and NVMe pass-through) to handlers that read and change
// the machine model.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "simulator/machine/Machine.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

// The PHY connection records of controllers and expanders: 16-byte
// entries, room for 24.
constexpr size_t kPhyEntry = 16, kPhyRoom = 24;

class Simulator;

// Command status bytes the model answers with.
enum : uint8_t {
    kStatusOk = 0x00,
    kStatusInvalidCommand = 0x01, // the opcode is not known to the firmware
    kStatusInvalidArguments = 0x03,
    kStatusDeviceNotFound = 0x0C,
    kStatusScsiDoneWithError = 0x2D,
};

// One DCMD or driver command as the firmware sees it.
class DcmdContext {
public:
    DcmdContext(Simulator& sim, Controller& ctrl, uint32_t opcode, const uint8_t* mbox, uint16_t flags,
                std::vector<uint8_t> input, size_t capacity);

    Simulator& sim() { return sim_; }
    Machine& machine();
    Controller& ctrl() { return ctrl_; }
    uint32_t opcode() const { return opcode_; }
    uint8_t mbox8(unsigned i) const { return i < 12 ? mbox_[i] : 0; }
    uint16_t mbox16(unsigned byteOffset) const;
    uint32_t mbox32(unsigned word) const; // word 0, 1 or 2
    const uint8_t* mbox() const { return mbox_; }
    bool isRead() const { return (flags_ & 0x10) != 0; }   // controller to host
    bool isWrite() const { return (flags_ & 0x08) != 0; }  // host to controller
    // Bytes the host sent (write and bidirectional commands).
    const std::vector<uint8_t>& input() const { return input_; }
    // Size of the host's buffer: at most this many bytes reach the host.
    size_t capacity() const { return capacity_; }

    // The answer: data for the host (cut to capacity by the driver) and the
    // command status.
    void reply(const Record& rec) { output_ = rec.bytes(); }
    void reply(std::vector<uint8_t> bytes) { output_ = std::move(bytes); }
    void fail(uint8_t status) { status_ = status; }
    // The model was changed: the state file is written at the end of the run.
    void changed();
    // The machine clock (seconds since 1970) and the controller's clock
    // (seconds since 2000-01-01).
    int64_t now() const;
    uint32_t controllerTime() const;

    uint8_t status() const { return status_; }
    std::vector<uint8_t>& output() { return output_; }

private:
    Simulator& sim_;
    Controller& ctrl_;
    uint32_t opcode_;
    uint8_t mbox_[12];
    uint16_t flags_;
    std::vector<uint8_t> input_;
    size_t capacity_;
    uint8_t status_ = kStatusOk;
    std::vector<uint8_t> output_;
};

using DcmdHandler = std::function<void(DcmdContext&)>;

// A pass-through frame (SCSI 3 and 4, SMP 7, STP 8, NVMe 9) as the firmware
// sees it: the 64-byte frame and the data of its scatter-gather entries.
struct PassThrough {
    uint8_t frameCmd = 0;
    uint8_t frame[64] = {};
    // Entry i: bytes the host sent through it (when the direction says so)
    // and the size of the host's buffer behind it.
    std::vector<std::vector<uint8_t>> in;
    std::vector<size_t> capacity;
    // Answer: bytes per entry back to the host, status, SCSI status, sense,
    // and the transfer length to report (default: bytes of entry 0 or 1).
    std::vector<std::vector<uint8_t>> out;
    uint8_t status = kStatusOk;
    uint8_t scsiStatus = 0;
    std::vector<uint8_t> sense;
    int64_t transferLength = -1;
    bool changed = false;
    bool faulted = false; // a fault of the model gave the answer
};

using PassThroughHandler = std::function<void(Simulator&, Controller&, PassThrough&)>;

class DcmdRegistry {
public:
    void add(uint32_t opcode, DcmdHandler handler) { dcmds_[opcode] = std::move(handler); }
    const DcmdHandler* find(uint32_t opcode) const
    {
        auto it = dcmds_.find(opcode);
        return it == dcmds_.end() ? nullptr : &it->second;
    }
    void addFrame(uint8_t frameCmd, PassThroughHandler handler) { frames_[frameCmd] = std::move(handler); }
    const PassThroughHandler* findFrame(uint8_t frameCmd) const
    {
        auto it = frames_.find(frameCmd);
        return it == frames_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<uint32_t, DcmdHandler> dcmds_;
    std::unordered_map<uint8_t, PassThroughHandler> frames_;
};

// The registrations of each handler family, called once by the simulator.
void registerControllerHandlers(DcmdRegistry& registry);
void registerDriveScsiHandlers(DcmdRegistry& registry);
void registerSmpHandlers(DcmdRegistry& registry);
// The described expanders' SMP answers and the PHY attachments they imply,
// over the handlers registered before.
void registerExpanderSmpHandlers(DcmdRegistry& registry);
// An SMP response to the host: frame type and function in bytes 0 and 1,
// cut to the host's buffer; an empty response answers an unknown function.
void smpReply(PassThrough& pt, uint8_t function, std::vector<uint8_t> response);
void registerEnergyPackHandlers(DcmdRegistry& registry);
// The energy pack's named record fields, checked when the description is
// loaded (a DescriptionError naming the field).
void checkEnergyPackFields(const EnergyPack& e);
// The gas-gauge EEPROM read of the private-parameters DCMD (0x010EE100),
// which the SBR read shares.
void answerGasGauge(DcmdContext& ctx);
void registerEventHandlers(DcmdRegistry& registry);
void registerPortHandlers(DcmdRegistry& registry);
// The SAS PHY error-counter page within the configuration pages registered before.
void registerPortPageHandler(DcmdRegistry& registry);
void registerMaintenanceHandlers(DcmdRegistry& registry);
void registerSnapdumpHandlers(DcmdRegistry& registry);
void registerPropertyHandlers(DcmdRegistry& registry);
void registerDriveOpsHandlers(DcmdRegistry& registry);
void registerDpmHandlers(DcmdRegistry& registry);
// The drive a DCMD names by its reference in mailbox bytes 0-3 (device id,
// sequence number); null, the command refused, for an unknown drive (0x0C)
// or a stale sequence number (0x0E).
Drive* referencedDrive(DcmdContext& ctx);
void registerReportGuards(DcmdRegistry& registry);
void registerCtrlShowHandlers(DcmdRegistry& registry);
// The flash transfer; wraps the restart registered before it.
void registerFlashHandlers(DcmdRegistry& registry);
// Makes the controller's pending firmware (components and package
// version) the running one.
void completePendingFlash(Controller& c);
// Drive and enclosure firmware download; wraps the drive SCSI registered before it.
void registerDriveFwHandlers(DcmdRegistry& registry);

// The 256-byte event record of an event, and a new event at the end of the
// controller's log (next sequence number, the controller's clock).
Record buildEventRecord(const Event& e);
Event& addEvent(DcmdContext& ctx, uint32_t code, int8_t eventClass, uint16_t locale, const std::string& description);

// A controller member of the description that holds a list (made an empty
// one when absent; a value of another kind ends the run naming the key).
Json& fieldArray(Controller& c, const char* key);

// Records the simulator's own handlers build (field tables in the .cpp files).
Record buildControllerInfo(Simulator& sim, const Controller& c);
std::vector<uint8_t> buildOemRecord(const Controller& c);
// The field table of the controller-information record.
const FieldDef* controllerInfoFields(size_t* count);
const FieldDef* controllerPropertyFields(size_t* count);
const FieldDef* biosDataFields(size_t* count);
const FieldDef* mfcDataFields(size_t* count);
constexpr size_t kControllerInfoSize = 2488;
constexpr size_t kExtendedPropertiesSize = 128;
constexpr size_t kBiosDataSize = 64;
constexpr size_t kMfcDataSize = 80;

// Turns the description's named record fields (propertyFields, biosFields,
// mfcFields) into the controllers' records and checks the info names;
// false with a message for a mistake of the description.
bool prepareMachine(Machine& m, std::string& error);
constexpr size_t kOemRecordSize = 24;
constexpr size_t kPropertiesSize = 64;

} // namespace quovarn::sim
