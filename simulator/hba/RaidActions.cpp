// RAID ACTION requests (function 0x15): the frame's fields, the table of
// per-action handlers, and the core actions: the volume indicator (0x01)
// of a volume's operation on the simulated clock, the device firmware
// update mode of a physical disk (0x15) and the compatibility check of a
// volume's member (0x23). An HBA without a RAID model, or an action
// without a handler, answers IOC status 0x0001 (invalid function).

#include <algorithm>
#include <cstdio>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/RaidModel.h"

namespace quovarn::sim {
namespace {

// Request frame: Action 0, Function 3, VolDevHandle 4, PhysDiskNum 6,
// MsgFlags 7, VP_ID 8, VF_ID 9, ActionDataWord 16; reply: 44 bytes with
// the IOC status at 14 and the action data from 20.
constexpr size_t kAction = 0;
constexpr size_t kVolDevHandle = 4;
constexpr size_t kPhysDiskNum = 6;
constexpr size_t kMsgFlags = 7;
constexpr size_t kVpId = 8;
constexpr size_t kVfId = 9;
constexpr size_t kActionDataWord = 16;
constexpr size_t kReplyBytes = 44;
constexpr size_t kReplyMsgLength = 2;
constexpr size_t kReplyFunction = 3;

constexpr uint16_t kIocStatusInvalidFunction = 0x0001;
constexpr uint16_t kIocStatusInvalidField = 0x0007;
constexpr uint16_t kIocStatusRaidVolumeNotThere = 0x0007; // an unknown volume or disk: an invalid field

std::string describeRaidAction(const std::vector<uint8_t>& frame)
{
    auto f = [&](size_t off, size_t w) { return static_cast<unsigned>(readLe(frame.data(), frame.size(), off, w)); };
    char line[160];
    std::snprintf(line, sizeof line, " action=0x%02X voldevhandle=0x%04X physdisknum=%u actiondataword=0x%08X",
                  f(kAction, 1), f(kVolDevHandle, 2), f(kPhysDiskNum, 1), f(kActionDataWord, 4));
    std::string text = line;
    const std::string& name = raidActionTable().name(static_cast<uint8_t>(f(kAction, 1)));
    if (!name.empty())
        text += " raidaction=" + name;
    return text;
}

void raidAction(MpiRequest& req)
{
    RaidActionCall call(req);
    advanceRaidOperations(req.sim(), req.hba());
    const RaidActionHandler* handler = req.hba().raid.described ? raidActionTable().find(call.action()) : nullptr;
    if (handler == nullptr)
        call.status(kIocStatusInvalidFunction);
    else
        (*handler)(call);
    req.reply(call.reply());
}

// 0x01: the volume's indicator: TotalBlocks 20, BlocksRemaining 28,
// Flags 36 (the operation in bits 0-3; no operation: the volume's size and
// none remaining), ElapsedSeconds 40.
void volumeIndicator(RaidActionCall& call)
{
    RaidVolume* v = call.raid().volumeByHandle(call.volumeHandle());
    if (v == nullptr) {
        call.status(kIocStatusRaidVolumeNotThere);
        return;
    }
    if (v->operation) {
        const RaidOperation& op = *v->operation;
        call.replyData(20, op.totalBlocks, 8);
        call.replyData(28, op.remaining, 8);
        call.replyData(36, op.kind & 0x0F, 4);
        call.replyData(40, op.elapsedSeconds, 4);
    } else {
        call.replyData(20, v->maxLba + 1, 8);
        call.replyData(28, 0, 8);
        call.replyData(36, 0, 4);
    }
}

// 0x15: firmware update mode of a physical disk (ActionDataWord bit 0 on,
// bits 8-15 the timeout in seconds).
void deviceFwUpdateMode(RaidActionCall& call)
{
    RaidPhysDisk* d = call.raid().diskByNumber(call.physDiskNum());
    if (d == nullptr) {
        call.status(kIocStatusInvalidField);
        return;
    }
    std::optional<uint8_t> mode;
    if ((call.actionDataWord() & 1) != 0)
        mode = static_cast<uint8_t>(call.actionDataWord() >> 8);
    if (mode != d->fwUpdateTimeout) {
        d->fwUpdateTimeout = mode;
        call.changed();
    }
}

// The device a compatibility check names in its data: check type 1 (a
// drive on its own) has the drive's handle at 0, the volume check (type 2)
// the volume's handle at 0 and its member's at 2.
uint16_t checkedDevice(const std::vector<uint8_t>& data)
{
    const uint32_t type = static_cast<uint32_t>(readLe(data.data(), data.size(), 4, 4));
    return static_cast<uint16_t>(readLe(data.data(), data.size(), type == 1 ? 0 : 2, 2));
}

// GenericAttributes bit 4: the drive has 4096-byte blocks.
constexpr uint32_t kGeneric4K = 0x10;

// What the drive of a handle tells the check by itself: bit 4 for a disk
// of 4096-byte blocks. Empty when the handle names no disk of the host.
std::optional<uint32_t> driveAttributes(Hba& h, uint16_t handle)
{
    std::optional<EndDeviceRef> ref = findEndDevice(h, handle);
    if (!ref || ref->model == nullptr || !isOsDisk(*ref))
        return std::nullopt;
    return ref->model->drive.blockSize == 4096 ? kGeneric4K : 0;
}

// OEMSpecificAttributes of a free disk: bit 0 when its drive is capable of
// protection information.
uint32_t freeDiskOemAttributes(Hba& h, uint16_t handle)
{
    std::optional<EndDeviceRef> ref = findEndDevice(h, handle);
    return ref && ref->model != nullptr && drivePiCapable(ref->model->drive) ? kOemPiCapable : 0;
}

// 0x23: compatibility check of a drive for a volume: written 16 bytes
// (volume or drive handle, device handle, 32-bit check type); the reply
// carries the drive's GenericAttributes at 24 and OEMSpecificAttributes
// at 28. A physical disk answers what its description gives, with bit 4
// of GenericAttributes for 4096-byte blocks; a disk outside the
// configuration answers from its drive alone.
void compatibilityCheck(RaidActionCall& call)
{
    const std::vector<uint8_t>& data = call.dataOut();
    if (data.size() < 16) {
        call.status(kIocStatusInvalidField);
        return;
    }
    RaidPhysDisk* d = call.raid().diskByNumber(call.physDiskNum());
    const uint16_t handle = d != nullptr ? d->handle : checkedDevice(data);
    if (d == nullptr)
        d = call.raid().diskByHandle(handle);
    const std::optional<uint32_t> drive = driveAttributes(call.hba(), handle);
    if (d == nullptr && !drive) {
        call.status(kIocStatusInvalidField);
        return;
    }
    call.replyData(20, 0, 1); // compatible
    call.replyData(24, (d != nullptr ? d->genericAttributes : 0) | drive.value_or(0), 4);
    call.replyData(28, d != nullptr ? d->oemAttributes : freeDiskOemAttributes(call.hba(), handle), 4);
}

} // namespace

bool drivePiCapable(const Drive& d)
{
    auto it = d.fields.find("piCapable");
    return it != d.fields.end() && (it->is_boolean() ? it->get<bool>() : numberFrom(*it) != 0);
}

RaidActionCall::RaidActionCall(MpiRequest& req)
    : req_(req), action_(static_cast<uint8_t>(req.field(kAction, 1))),
      volumeHandle_(static_cast<uint16_t>(req.field(kVolDevHandle, 2))),
      physDiskNum_(static_cast<uint8_t>(req.field(kPhysDiskNum, 1))),
      actionDataWord_(static_cast<uint32_t>(req.field(kActionDataWord, 4))), reply_(kReplyBytes)
{
    reply_.u8(kAction, action_);
    reply_.u8(kReplyMsgLength, kReplyBytes / 4);
    reply_.u8(kReplyFunction, mpi::kFunctionRaidAction);
    reply_.u16(kVolDevHandle, volumeHandle_);
    reply_.u8(kPhysDiskNum, physDiskNum_);
    reply_.u8(kMsgFlags, req.field(kMsgFlags, 1));
    reply_.u8(kVpId, req.field(kVpId, 1));
    reply_.u8(kVfId, req.field(kVfId, 1));
}

Simulator& RaidActionCall::sim() { return req_.sim(); }
Hba& RaidActionCall::hba() { return req_.hba(); }
RaidModel& RaidActionCall::raid() { return req_.hba().raid; }
const std::vector<uint8_t>& RaidActionCall::dataOut() const { return req_.dataOut(); }
size_t RaidActionCall::dataInCapacity() const { return req_.dataInCapacity(); }
void RaidActionCall::dataIn(std::vector<uint8_t> bytes) { req_.data(std::move(bytes)); }
void RaidActionCall::status(uint16_t iocStatus, uint32_t logInfo) { req_.status(iocStatus, logInfo); }
void RaidActionCall::changed() { req_.changed(); }
void RaidActionCall::note(const std::string& text) { req_.note(text); }

void RaidActionCall::replyData(size_t offset, uint64_t value, size_t width)
{
    if (offset >= 20 && offset + width <= kReplyBytes)
        reply_.put(offset, value, width);
}

void RaidActionTable::add(uint8_t action, std::string name, RaidActionHandler handler)
{
    handlers_[action] = std::move(handler);
    names_[action] = std::move(name);
}

const RaidActionHandler* RaidActionTable::find(uint8_t action) const
{
    return handlers_[action] ? &handlers_[action] : nullptr;
}

const std::string& RaidActionTable::name(uint8_t action) const { return names_[action]; }

const RaidActionTable& raidActionTable()
{
    static const RaidActionTable table = [] {
        RaidActionTable t;
        registerRaidCoreActions(t);
        registerRaidConfigActions(t);
        registerRaidDriveActions(t);
        return t;
    }();
    return table;
}

void registerRaidCoreActions(RaidActionTable& t)
{
    t.add(0x01, "INDICATOR_STRUCT", volumeIndicator);
    t.add(0x15, "DEVICE_FW_UPDATE_MODE", deviceFwUpdateMode);
    t.add(0x23, "COMPATIBILITY_CHECK", compatibilityCheck);
}

void registerRaidActionHandler(MpiRegistry& reg)
{
    reg.add(mpi::kFunctionRaidAction, "RAID_ACTION", 20, raidAction, describeRaidAction);
}

} // namespace quovarn::sim
