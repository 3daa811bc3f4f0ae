#pragma once
// The simulated IOC behind each HBA: one MPI request at a time, dispatched
// by its function code to a handler that reads the request frame and the
// data the host sent, and answers a reply frame, data for the host, sense
// bytes and an IOC status from the HBA's model.
//
// A later model adds a function with one registration in its own file:
//
//     void registerRaidHandlers(MpiRegistry& reg)
//     {
//         reg.add(mpi::kFunctionRaidAction, "RAID_ACTION", 20, raidAction);
//     }
//
// and one call in `mpiRegistry()` (Ioc.cpp).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {

class Simulator;

class MpiRequest {
public:
    MpiRequest(Simulator& sim, HbaSide& side, Hba& hba, std::vector<uint8_t> frame, std::vector<uint8_t> dataOut,
               size_t dataInCapacity, uint32_t timeout);

    Simulator& sim() { return sim_; }
    HbaSide& side() { return side_; }
    Hba& hba() { return hba_; }
    uint8_t function() const { return frame_.size() > 3 ? frame_[3] : 0xFF; }
    // The request frame as the host sent it (its length is the packet's
    // data SGE offset in bytes) and a little-endian field of it (0 beyond).
    const std::vector<uint8_t>& frame() const { return frame_; }
    uint64_t field(size_t offset, size_t width) const { return readLe(frame_.data(), frame_.size(), offset, width); }
    // Bytes of the data-out buffer, and the size of the data-in buffer.
    const std::vector<uint8_t>& dataOut() const { return dataOut_; }
    size_t dataInCapacity() const { return dataInCapacity_; }
    uint32_t timeout() const { return timeout_; }
    // The room of the host's reply buffer (the driver cuts the reply to it).
    size_t replyCapacity() const { return replyCapacity_; }
    void setReplyCapacity(size_t bytes) { replyCapacity_ = bytes; }

    // The answer. The reply frame (without one the default reply of the
    // function is sent), data for the host (the driver cuts it to the
    // data-in buffer), sense bytes, and the IOC status and log information
    // that the driver writes into the reply.
    void reply(const Record& r) { reply_ = r.bytes(); }
    void reply(std::vector<uint8_t> bytes) { reply_ = std::move(bytes); }
    void data(std::vector<uint8_t> bytes) { dataIn_ = std::move(bytes); }
    void sense(std::vector<uint8_t> bytes) { sense_ = std::move(bytes); }
    void status(uint16_t iocStatus, uint32_t logInfo = 0)
    {
        iocStatus_ = iocStatus;
        logInfo_ = logInfo;
    }
    // The model was changed: the state file is written at the end of the run.
    void changed();

    // Appended to the request's trace line (what the answer was). A run
    // without a trace keeps no notes: a handler may skip making one.
    void note(const std::string& text)
    {
        if (tracing_)
            note_ += text;
    }
    bool tracing() const { return tracing_; }
    void setTracing(bool on) { tracing_ = on; }
    const std::string& noteText() const { return note_; }

    std::vector<uint8_t>& replyBytes() { return reply_; }
    std::vector<uint8_t>& dataInBytes() { return dataIn_; }
    std::vector<uint8_t>& senseBytes() { return sense_; }
    uint16_t iocStatus() const { return iocStatus_; }
    uint32_t logInfo() const { return logInfo_; }

private:
    Simulator& sim_;
    HbaSide& side_;
    Hba& hba_;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> dataOut_;
    size_t dataInCapacity_;
    uint32_t timeout_;
    size_t replyCapacity_ = 0;
    std::vector<uint8_t> reply_;
    std::vector<uint8_t> dataIn_;
    std::vector<uint8_t> sense_;
    uint16_t iocStatus_ = 0;
    uint32_t logInfo_ = 0;
    std::string note_;
    bool tracing_ = true;
};

using MpiHandler = std::function<void(MpiRequest&)>;

// What a function's trace line tells about the request, from its frame
// (a text beginning with a blank; may be empty).
using MpiDescriber = std::function<std::string(const std::vector<uint8_t>& frame)>;
// What a function's reply says when a fault cut the data it gives the
// host to `given` bytes (a short answer); none: the reply stays as it was.
using MpiDataCut = std::function<void(MpiRequest& req, size_t given)>;

struct MpiFunction {
    std::string name;     // for the trace
    size_t minFrame = 4;  // a shorter frame is refused by the driver (EINVAL)
    MpiHandler handler;
    MpiDescriber describe;
    MpiDataCut dataCut;
};

class MpiRegistry {
public:
    void add(uint8_t function, std::string name, size_t minFrame, MpiHandler handler,
             MpiDescriber describe = nullptr);
    // For a function added before.
    void setDataCut(uint8_t function, MpiDataCut cut);
    const MpiFunction* find(uint8_t function) const;

private:
    std::vector<MpiFunction> functions_ = std::vector<MpiFunction>(256);
};

// Every function the IOC knows, registered once.
const MpiRegistry& mpiRegistry();

// Runs one request through the registry: the handler's answer (when
// runHandler), or for an unknown function the default reply with IOC
// status 0x0001. Sets `unsupported` for an unknown function.
void runMpiRequest(MpiRequest& req, bool runHandler, bool& unsupported);
// Writes the request's IOC status (bit 15 set when there is log
// information) and log information into its reply.
void stampStatus(MpiRequest& req);

// The registrations of each handler family.
void registerFactsHandlers(MpiRegistry& reg);
void registerConfigHandlers(MpiRegistry& reg); // ConfigPages.cpp
void registerIoUnitControlHandlers(MpiRegistry& reg); // IoUnitControl.cpp
void registerScsiIoHandlers(MpiRegistry& reg);        // ScsiIo.cpp
void registerSepHandlers(MpiRegistry& reg);           // SepRequests.cpp
void registerSmpPassthruHandlers(MpiRegistry& reg);   // SmpPassthru.cpp
void registerSataPassthruHandlers(MpiRegistry& reg);  // SataPassthru.cpp
void registerNvmeEncapHandlers(MpiRegistry& reg);     // NvmeEncap.cpp
void registerRaidActionHandler(MpiRegistry& reg);     // RaidActions.cpp: function 0x15

// Named fields of the IOC FACTS reply (the description's "iocFacts") and
// of the IOC information answer ("iocInfo"); the reply and the answer as
// the HBA's model gives them.
const FieldDef* iocFactsFields(size_t* count);
const FieldDef* iocInfoFields(size_t* count);
Record buildIocFacts(const Hba& h);
// One little-endian field of those facts, without a copy of them.
uint64_t iocFactsField(const Hba& h, size_t offset, size_t width);
Record buildIocInfo(const HbaSide& side, const Hba& h);

} // namespace quovarn::sim
