// The ISTWI bus to the board microcontroller (TOOLBOX tool 3): reserve and
// release of the channel, reads of the part number and the version, and
// reads and writes of the channel through the description's byte queue;
// with a bootloader described, each write is its command and its reply
// the queue (BoardBootloader.h).

#include <algorithm>
#include <cstdio>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/hba/BoardBootloader.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// The reply's size in bytes. Its length field counts 32-bit words, so 28 goes out as 7 and the
// size has to stay a multiple of four.
constexpr size_t kReplyBytes = 28;
constexpr uint8_t kRead = 0x01, kWrite = 0x02, kReserve = 0x10, kRelease = 0x11;
constexpr uint32_t kChannel = 0x006E01E1, kPartNumber = 0x006001E1, kVersion = 0x006001E2;
// Part number and version are both answered from an area of this size, whatever length the
// description gives them.
constexpr size_t kIdentityBytes = 8;
constexpr size_t kWrittenMax = 65536; // what the model keeps of the bytes written

} // namespace

// The reply goes out with its fixed header first; the checks that follow then set the IOC status,
// a note or the data on the request. The channel's state (reserved, queue, written) is kept in the
// description's JSON object, which is how one request sees what an earlier one left.
void istwiTool(MpiRequest& req)
{
    Hba& h = req.hba();
    Record reply(kReplyBytes);
    reply.u8(0, 3);
    reply.u8(2, kReplyBytes / 4);
    reply.u8(3, mpi::kFunctionToolbox);
    req.reply(reply);
    auto model = h.fields.find("boardMicrocontroller");
    // A described iocStatus takes precedence over the rest of the model: every action then ends
    // with that status. Without a model object the answer is invalid field.
    if (model == h.fields.end() || !model->is_object() || model->contains("iocStatus")) {
        const uint64_t status = model != h.fields.end() && model->is_object() && model->contains("iocStatus")
                                    ? numberFrom((*model)["iocStatus"])
                                    : static_cast<uint64_t>(mpi::kIocStatusInvalidField);
        req.status(static_cast<uint16_t>(status));
        req.note(" no-microcontroller");
        return;
    }
    Json& m = *model;
    const auto action = static_cast<uint8_t>(req.field(21, 1));
    const auto target = static_cast<uint32_t>(req.field(32, 4));
    const bool reserved = descriptionBit(m, "reserved", false);
    if (action == kWrite && !req.dataOut().empty())
        req.sim().trace("mpidata ioc=" + std::to_string(h.ioc) + " tool=3 bytes=" +
                        hexOf(req.dataOut().data(), req.dataOut().size()));
    switch (action) {
    case kReserve:
        // No owner is recorded, so a second reserve is refused as busy even when it comes from the
        // same requester.
        if (reserved) {
            req.status(mpi::kIocStatusInvalidField);
            req.note(" busy");
            return;
        }
        m["reserved"] = true;
        return;
    // Erasing an absent key does nothing, so releasing a free channel succeeds too.
    case kRelease: m.erase("reserved"); return;
    case kRead: {
        const size_t want = std::min<size_t>(req.field(26, 2), req.dataInCapacity());
        // The version can be read at any time; the part number needs the channel reserved first.
        if (target == kVersion || target == kPartNumber) {
            if (target == kPartNumber && !reserved) {
                req.status(mpi::kIocStatusInvalidField);
                req.note(" not-reserved");
                return;
            }
            std::vector<uint8_t> id = bytesFromHex(descriptionValue(m, target == kVersion ? "version" : "partNumber", ""));
            // Pad first, then cut: 3 described bytes become 8 with zeros, of which a request for 4
            // gets 4 and a request for 20 gets 8.
            id.resize(kIdentityBytes, 0);
            id.resize(std::min(want, id.size()));
            req.data(std::move(id));
            return;
        }
        if (target != kChannel || !reserved) {
            req.status(mpi::kIocStatusInvalidField);
            req.note(reserved ? " unknown-target" : " not-reserved");
            return;
        }
        // A read consumes what it returns. With 6 bytes queued and 4 wanted, the first 4 go out
        // and 2 wait for the next read; an empty queue gives a successful read of no bytes.
        std::vector<uint8_t> queue = bytesFromHex(descriptionValue(m, "queue", ""));
        const size_t n = std::min(want, queue.size());
        req.data(std::vector<uint8_t>(queue.begin(), queue.begin() + n));
        queue.erase(queue.begin(), queue.begin() + n);
        m["queue"] = hexOf(queue.data(), queue.size());
        req.note(" read=" + std::to_string(n));
        req.changed();
        return;
    }
    case kWrite: {
        if (target != kChannel || !reserved) {
            req.status(mpi::kIocStatusInvalidField);
            req.note(reserved ? " unknown-target" : " not-reserved");
            return;
        }
        std::vector<uint8_t> written = bytesFromHex(descriptionValue(m, "written", ""));
        // Bounded by the data actually supplied, so the iterators below stay inside the buffer
        // when the request states a longer length.
        const size_t n = std::min<size_t>(req.field(24, 2), req.dataOut().size());
        written.insert(written.end(), req.dataOut().begin(), req.dataOut().begin() + n);
        // The newest bytes are kept: 65530 held plus 10 written is 65540, so the oldest 4 are
        // dropped.
        if (written.size() > kWrittenMax)
            written.erase(written.begin(), written.end() - kWrittenMax);
        m["written"] = hexOf(written.data(), written.size());
        // The bootloader gets the bytes of this write alone, not the accumulated log.
        if (m.contains("bootloader"))
            bootloaderCommand(req.sim(), h, m,
                              std::vector<uint8_t>(req.dataOut().begin(), req.dataOut().begin() + n));
        req.changed();
        return;
    }
    default: req.status(mpi::kIocStatusInvalidField); return;
    }
}

// Reads the raw request at the same offsets as istwiTool, so the two have to change together.
std::string describeIstwi(const std::vector<uint8_t>& f)
{
    char line[128];
    const auto at = [&f](size_t o, size_t w) { return static_cast<unsigned>(readLe(f.data(), f.size(), o, w)); };
    std::snprintf(line, sizeof line, " tool=3 msgflags=0x%02X action=0x%02X target=0x%08X write=%u read=%u", at(7, 1),
                  at(21, 1), at(32, 4), at(24, 2), at(26, 2));
    return line;
}

} // namespace quovarn::sim
