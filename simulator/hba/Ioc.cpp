/*
 * Finds the handler for an MPI request by its function code, runs it and sees to it that a reply
 * with a status exists. The registry is a table with one slot per code, filled on first use and
 * constant from then on. runMpiRequest and stampStatus share the MpiRequest, where the handler
 * leaves its reply, status and log information. stampStatus has to come last, because a reply set
 * later would replace the bytes it wrote.
 */
#include "simulator/hba/Ioc.h"

#include "simulator/hba/FlashRegions.h"

#include "simulator/Simulator.h"
#include "simulator/hba/MpiLayout.h"

namespace quovarn::sim {

MpiRequest::MpiRequest(Simulator& sim, HbaSide& side, Hba& hba, std::vector<uint8_t> frame,
                       std::vector<uint8_t> dataOut, size_t dataInCapacity, uint32_t timeout)
    : sim_(sim), side_(side), hba_(hba), frame_(std::move(frame)), dataOut_(std::move(dataOut)),
      dataInCapacity_(dataInCapacity), timeout_(timeout)
{
}

void MpiRequest::changed() { sim_.markChanged(); }

void MpiRegistry::add(uint8_t function, std::string name, size_t minFrame, MpiHandler handler,
                      MpiDescriber describe)
{
    functions_[function] = MpiFunction{std::move(name), minFrame, std::move(handler), std::move(describe), nullptr};
}

// Must follow add() for the same function, since add() overwrites the whole slot and clears the
// cut.
void MpiRegistry::setDataCut(uint8_t function, MpiDataCut cut) { functions_[function].dataCut = std::move(cut); }

// A slot without a handler counts as unknown, even if a data cut was set for it.
const MpiFunction* MpiRegistry::find(uint8_t function) const
{
    const MpiFunction& f = functions_[function];
    return f.handler ? &f : nullptr;
}

const MpiRegistry& mpiRegistry()
{
    static const MpiRegistry registry = [] {
        MpiRegistry r;
        registerFactsHandlers(r);
        registerConfigHandlers(r);
        registerIoUnitControlHandlers(r);
        registerScsiIoHandlers(r);
        registerSepHandlers(r);
        registerSmpPassthruHandlers(r);
        registerSataPassthruHandlers(r);
        registerNvmeEncapHandlers(r);
        registerFlashHandlers(r);
        registerRaidActionHandler(r);
        return r;
    }();
    return registry;
}

namespace {

// The reply of a function without a reply of its own: the message header
// echoed, the length in 32-bit words.
Record defaultReply(const MpiRequest& req)
{
    Record r(sizeof(mpi::DefaultReply));
    r.u8(offsetof(mpi::DefaultReply, msgLength), sizeof(mpi::DefaultReply) / 4);
    r.u8(offsetof(mpi::DefaultReply, function), req.function());
    r.u8(offsetof(mpi::DefaultReply, msgFlags), req.field(offsetof(mpi::RequestHeader, msgFlags), 1));
    r.u8(offsetof(mpi::DefaultReply, vpId), req.field(offsetof(mpi::RequestHeader, vpId), 1));
    r.u8(offsetof(mpi::DefaultReply, vfId), req.field(offsetof(mpi::RequestHeader, vfId), 1));
    return r;
}

} // namespace

void runMpiRequest(MpiRequest& req, bool runHandler, bool& unsupported)
{
    const MpiFunction* f = mpiRegistry().find(req.function());
    unsupported = f == nullptr;
    if (f == nullptr)
        req.status(mpi::kIocStatusInvalidFunction);
    else if (runHandler)
        f->handler(req);
    // Also covers a handler that set no reply. When the handler is not run, the default reply
    // replaces whatever was there.
    if (req.replyBytes().empty() || !runHandler)
        req.reply(defaultReply(req));
}

void stampStatus(MpiRequest& req)
{
    std::vector<uint8_t>& r = req.replyBytes();
    // Pads a short reply with zeros so that the status and log information written below lie
    // inside it.
    if (r.size() < sizeof(mpi::DefaultReply))
        r.resize(sizeof(mpi::DefaultReply), 0);
    uint16_t status = req.iocStatus();
    if (req.logInfo() != 0)
        status |= mpi::kIocStatusLogInfoAvailable;
    const size_t s = offsetof(mpi::DefaultReply, iocStatus);
    const size_t l = offsetof(mpi::DefaultReply, iocLogInfo);
    // Low byte first: status 0x0001 with log information becomes 0x8001 and is stored as 01 80.
    r[s] = static_cast<uint8_t>(status);
    r[s + 1] = static_cast<uint8_t>(status >> 8);
    for (size_t i = 0; i < 4; ++i)
        r[l + i] = static_cast<uint8_t>(req.logInfo() >> (8 * i));
}

} // namespace quovarn::sim
