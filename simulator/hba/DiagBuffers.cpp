// The mpt3sas driver's host diagnostic buffers, per IOC and buffer type:
// registered with a unique id and a size, the firmware writing trace data
// into them until a release (by the user, or a trigger firing from the
// model), read back in ranges, unregistered. The state is kept in the
// HBA's "diagBuffers" member, like a loaded driver keeps it.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/Mpt3Driver.h"
#include "simulator/hba/SecurityModels.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

constexpr uint32_t kSlack = 15; // the library's ioctl header counts 15 bytes past the payload
constexpr size_t kRegisterPayload = 108, kIdPayload = 4, kQueryPayload = 112, kReadHead = 16, kAddnlPayload = 28;
constexpr uint8_t kTypes = 3;
constexpr uint64_t kDefaultMinSize = 4096;
constexpr uint64_t kDefaultMaxSize = 64u << 20;
constexpr uint64_t kDefaultResetMasterBits = 0x2;

// Application flags and released conditions.
constexpr uint16_t kOwned = 0x1, kValidData = 0x2, kFirmwareWriting = 0x4, kDynamicAllocation = 0x8;
constexpr uint16_t kReleasedValid = 0x1, kReleasedUser = 0x2, kReleasedTrigger = 0x4;
constexpr uint32_t kTriggerEvent = 0x6E;

Json& model(Hba& h)
{
    Json& d = h.fields["diagBuffers"];
    if (!d.is_object())
        d = Json::object();
    return d;
}

Json& buffers(Hba& h)
{
    Json& b = model(h)["buffers"];
    if (!b.is_object())
        b = Json::object();
    return b;
}

// The registered buffer of a unique id, or null.
Json* byId(Hba& h, uint32_t id, uint8_t* type = nullptr)
{
    for (auto& [key, b] : buffers(h).items()) {
        if (descriptionNumber(b, "uniqueId", 0) == id) {
            if (type != nullptr)
                *type = static_cast<uint8_t>(std::stoul(key));
            return &b;
        }
    }
    return nullptr;
}

uint32_t payload32(ControlCall& call, size_t at) { return static_cast<uint32_t>(readLe(call.payload(), at + 4, at, 4)); }

void put32(uint8_t* p, size_t at, uint64_t v)
{
    for (size_t i = 0; i < 4; ++i)
        p[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The common checks: faults of the ioctl, and the header's size for a
// payload of this many bytes.
int begin(ControlCall& call, size_t payload, bool exact = true)
{
    HbaFault* f = call.fault();
    if (int e = call.faultErrno(f))
        return e;
    const uint64_t expected = payload + kSlack;
    if (exact ? call.maxDataSize() != expected : call.maxDataSize() < expected)
        return call.refuse(EINVAL, "max-data-size");
    return 0;
}

void release(Json& b, uint16_t condition, uint32_t type, uint32_t info0, uint32_t info1)
{
    b["released"] = true;
    b["condition"] = condition;
    b["triggerType"] = type;
    b["triggerInfo"] = Json::array({info0, info1});
    b["flags"] = (descriptionNumber(b, "flags", kOwned) & ~kFirmwareWriting) | kValidData;
}

void fire(Simulator& sim, Hba& h, uint32_t type, uint32_t info0, uint32_t info1)
{
    std::string released;
    for (auto& [key, b] : buffers(h).items()) {
        if (descriptionBit(b, "released", false))
            continue;
        release(b, kReleasedValid | kReleasedTrigger, type, info0, info1);
        released += (released.empty() ? "" : ",") + key;
    }
    if (released.empty())
        return;
    sim.trace("mpt trigger ioc=" + std::to_string(h.ioc) + " type=" + std::to_string(type) + " info=" + hexNumberUpper(info0, 8) +
              "," + hexNumberUpper(info1, 8) + " released=" + released);
    sim.markChanged();
    if (h.flavour == HbaFlavour::IR3) {
        std::vector<uint8_t> data(8, 0);
        put32(data.data(), 0, type);
        put32(data.data(), 4, info0);
        raiseDriverEvent(sim, h, kTriggerEvent, data);
    }
}

// Entries of a trigger file: count at 0 (at most 20), entries from 4.
size_t entries(const std::vector<uint8_t>& file) { return std::min<size_t>(readLe(file.data(), file.size(), 0, 4), 20); }

} // namespace

uint8_t diagBufferByte(uint8_t type, uint32_t uniqueId, uint32_t offset)
{
    uint32_t x = offset * 2654435761u ^ (uniqueId + type * 0x9E3779B9u);
    x ^= x >> 15;
    return static_cast<uint8_t>(x ^ (x >> 8));
}

int diagRegisterIoctl(ControlCall& call)
{
    if (int e = begin(call, kRegisterPayload))
        return e;
    Hba& h = call.hba();
    const uint8_t* p = call.payload();
    const uint8_t type = p[1];
    const uint32_t size = payload32(call, 100);
    const uint32_t id = payload32(call, 104);
    const std::string line = call.head() + " type=" + std::to_string(type) + " id=" + hexNumberUpper(id, 8) +
                             " size=" + std::to_string(size);
    if (type >= kTypes) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    const Json& limits = model(h);
    if (size < descriptionNumber(limits, "minSize", kDefaultMinSize) || size % 4 != 0) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    if (size > descriptionNumber(limits, "maxSize", kDefaultMaxSize)) {
        call.sim().trace(line + " errno=ENOMEM");
        return -ENOMEM;
    }
    Json& all = buffers(h);
    const std::string key = std::to_string(type);
    if (all.contains(key) && descriptionNumber(all[key], "uniqueId", 0) != id) {
        call.sim().trace(line + " errno=EBUSY");
        return -EBUSY;
    }
    // The first seven product-specific words (the masks the tool passes).
    Json words = Json::array();
    for (size_t at = 8; at < 8 + 7 * 4; at += 4)
        words.push_back(payload32(call, at));
    all[key] = Json{{"uniqueId", id}, {"size", size}, {"flags", kOwned | kValidData | kFirmwareWriting}, {"released", false},
                    {"condition", 0}, {"triggerType", 0}, {"triggerInfo", Json::array({0, 0})},
                    {"productWords", words}};
    call.sim().markChanged();
    call.sim().trace(line + " rc=0");
    return 0;
}

int diagQueryIoctl(ControlCall& call)
{
    if (int e = begin(call, kQueryPayload))
        return e;
    uint8_t* p = call.payload();
    const uint8_t type = p[1];
    if (type >= kTypes)
        return call.refuse(EINVAL, "buffer-type");
    Json& all = buffers(call.hba());
    const std::string key = std::to_string(type);
    uint16_t flags = 0;
    uint32_t size = 0, id = 0;
    if (all.contains(key)) {
        flags = static_cast<uint16_t>(descriptionNumber(all[key], "flags", 0));
        size = static_cast<uint32_t>(descriptionNumber(all[key], "size", 0));
        id = static_cast<uint32_t>(descriptionNumber(all[key], "uniqueId", 0));
        const Json& limits = model(call.hba());
        if (limits.is_object() && descriptionBit(limits, "dynamicAllocation", false))
            flags |= kDynamicAllocation;
    }
    p[2] = static_cast<uint8_t>(flags);
    p[3] = static_cast<uint8_t>(flags >> 8);
    put32(p, 100, size);
    put32(p, 108, id);
    return call.done(" type=" + std::to_string(type) + " flags=" + std::to_string(flags) +
                     " size=" + std::to_string(size) + " id=" + hexNumberUpper(id, 8));
}

int diagReadBufferIoctl(ControlCall& call)
{
    // The data follows the 16-byte head: the header must hold both.
    const uint32_t count = payload32(call, 8);
    if (int e = begin(call, kReadHead + static_cast<size_t>(count), false))
        return e;
    uint8_t* p = call.payload();
    const uint32_t offset = payload32(call, 4);
    const uint32_t id = payload32(call, 12);
    uint8_t type = 0;
    Json* b = byId(call.hba(), id, &type);
    const std::string line =
        call.head() + " id=" + hexNumberUpper(id, 8) + " offset=" + std::to_string(offset) + " count=" + std::to_string(count);
    if (b == nullptr || static_cast<uint64_t>(offset) + count > descriptionNumber(*b, "size", 0)) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    for (uint32_t i = 0; i < count; ++i)
        p[kReadHead + i] = diagBufferByte(type, id, offset + i);
    call.sim().trace(line + " rc=0");
    return 0;
}

int diagReleaseIoctl(ControlCall& call)
{
    if (int e = begin(call, kIdPayload))
        return e;
    const uint32_t id = payload32(call, 0);
    Json* b = byId(call.hba(), id);
    const std::string line = call.head() + " id=" + hexNumberUpper(id, 8);
    if (b == nullptr) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    if (!descriptionValue(*b, "released", false)) {
        release(*b, kReleasedValid | kReleasedUser, 0, 0, 0);
        call.sim().markChanged();
    }
    call.sim().trace(line + " rc=0");
    return 0;
}

int diagUnregisterIoctl(ControlCall& call)
{
    if (int e = begin(call, kIdPayload))
        return e;
    const uint32_t id = payload32(call, 0);
    uint8_t type = 0;
    const std::string line = call.head() + " id=" + hexNumberUpper(id, 8);
    if (byId(call.hba(), id, &type) == nullptr) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    buffers(call.hba()).erase(std::to_string(type));
    call.sim().markChanged();
    call.sim().trace(line + " rc=0");
    return 0;
}

int diagAddnlQueryIoctl(ControlCall& call)
{
    if (int e = begin(call, kAddnlPayload))
        return e;
    uint8_t* p = call.payload();
    const uint32_t id = payload32(call, 0);
    Json* b = byId(call.hba(), id);
    const std::string line = call.head() + " id=" + hexNumberUpper(id, 8);
    if (b == nullptr) {
        call.sim().trace(line + " errno=EINVAL");
        return -EINVAL;
    }
    const auto condition = static_cast<uint16_t>(descriptionNumber(*b, "condition", 0));
    p[4] = static_cast<uint8_t>(condition);
    p[5] = static_cast<uint8_t>(condition >> 8);
    put32(p, 8, descriptionNumber(*b, "triggerType", 0));
    const Json info = descriptionValue(*b, "triggerInfo", Json::array({0, 0}));
    put32(p, 12, info.size() > 0 ? numberFrom(info[0]) : 0);
    put32(p, 16, info.size() > 1 ? numberFrom(info[1]) : 0);
    call.sim().trace(line + " condition=" + hexNumberUpper(condition, 8) + " rc=0");
    return 0;
}

void diagTriggerOnEvent(Simulator& sim, Hba& h, uint32_t event, const std::vector<uint8_t>&)
{
    const std::vector<uint8_t>& file = h.triggers[1];
    for (size_t i = 0; i < entries(file); ++i) {
        const size_t at = 4 + 4 * i;
        if (readLe(file.data(), file.size(), at, 2) == event) {
            fire(sim, h, 2, event, static_cast<uint32_t>(readLe(file.data(), file.size(), at + 2, 2)));
            return;
        }
    }
}

void diagTriggersAfterRequest(Simulator& sim, Hba& h, MpiRequest& req)
{
    const uint16_t status = req.iocStatus() & 0x7FFF;
    if (status != 0) {
        const std::vector<uint8_t>& file = h.triggers[3];
        for (size_t i = 0; i < entries(file); ++i) {
            const size_t at = 4 + 8 * i;
            const auto logInfo = static_cast<uint32_t>(readLe(file.data(), file.size(), at + 4, 4));
            if (readLe(file.data(), file.size(), at, 2) == status && (logInfo == 0 || logInfo == req.logInfo())) {
                fire(sim, h, 4, status, req.logInfo());
                return;
            }
        }
    }
    const std::vector<uint8_t>& sense = req.senseBytes();
    if (sense.size() < 14)
        return;
    const uint8_t key = sense[2] & 0x0F, asc = sense[12], ascq = sense[13];
    const std::vector<uint8_t>& file = h.triggers[2];
    for (size_t i = 0; i < entries(file); ++i) {
        const size_t at = 4 + 4 * i;
        const auto byte = [&file, at](size_t i) { return readLe(file.data(), file.size(), at + i, 1); };
        if (byte(0) == ascq && byte(1) == asc && byte(2) == key) {
            fire(sim, h, 3, key, (static_cast<uint32_t>(asc) << 8) | ascq);
            return;
        }
    }
}

void diagTriggerOnReset(Simulator& sim, Hba& h)
{
    const auto mask = static_cast<uint32_t>(readLe(h.triggers[0].data(), h.triggers[0].size(), 0, 4));
    const auto bits = static_cast<uint32_t>(mask & descriptionNumber(model(h), "resetMasterBits", kDefaultResetMasterBits));
    if (bits != 0)
        fire(sim, h, 1, bits, 0);
}

} // namespace quovarn::sim
