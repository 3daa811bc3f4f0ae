// SCSI ENCLOSURE PROCESSOR requests (function 0x18) of the simulated IOC:
// the status of an enclosure slot, read or written, addressed by the
// enclosure's handle and the slot number (or by a device's handle). The
// IOC answers for SES and SGPIO enclosures alike; each slot's status is
// kept in the enclosure's model and in the state file. A slot never
// written reads 0x00000001 (no error) when a present device sits in it,
// else 0.

#include <cstddef>
#include <cstdio>

#include "simulator/hba/HbaDevices.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

constexpr uint8_t kFunctionScsiEnclosureProcessor = 0x18;
constexpr uint8_t kActionWriteStatus = 0x00;
constexpr uint8_t kActionReadStatus = 0x01;
constexpr uint8_t kFlagsEnclosureSlot = 0x01;
constexpr uint32_t kSlotNoError = 0x00000001;

// Describes the wire layout only: the code below uses it for offsetof and sizeof and reads each
// field from the frame by offset. Field order and widths are therefore the protocol, and a new or
// resized member shifts what follows it.
struct SepRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    uint8_t action;
    uint8_t flags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t slotStatus;
    uint32_t reserved16;
    uint32_t reserved20;
    uint32_t reserved24;
    uint16_t slot;
    uint16_t enclosureHandle;
};
// Same 32-byte size as the request, but IOCStatus and IOCLogInfo push SlotStatus from offset 12 to
// 20, so request offsets can't be reused for the reply.
struct SepReply {
    uint16_t devHandle;
    uint8_t msgLength;
    uint8_t function;
    uint8_t action;
    uint8_t flags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t slotStatus;
    uint32_t reserved24;
    uint16_t slot;
    uint16_t enclosureHandle;
};
// These stop the build if an edit or padding moves a field that the handler addresses by offset.
static_assert(sizeof(SepRequest) == 32, "SEP request");
static_assert(offsetof(SepRequest, action) == 4, "SEP Action");
static_assert(offsetof(SepRequest, flags) == 5, "SEP Flags");
static_assert(offsetof(SepRequest, slotStatus) == 12, "SEP SlotStatus");
static_assert(offsetof(SepRequest, slot) == 28, "SEP Slot");
static_assert(offsetof(SepRequest, enclosureHandle) == 30, "SEP EnclosureHandle");
static_assert(sizeof(SepReply) == 32, "SEP reply");
static_assert(offsetof(SepReply, iocStatus) == 14, "SEP reply IOCStatus");
static_assert(offsetof(SepReply, slotStatus) == 20, "SEP reply SlotStatus");

// Whether a present end device sits in the enclosure's slot.
bool occupied(Hba& h, uint16_t enclosure, uint16_t slot)
{
    // A description without "EnclosureHandle" or "Slot" counts as 0 for that field. Devices that
    // aren't present are skipped, so an emptied slot reads as unoccupied.
    for (const SasDevice& d : h.sasDevices)
        if (d.end.present && descriptionNumber(d.fields, "EnclosureHandle", 0) == enclosure && descriptionNumber(d.fields, "Slot", 0) == slot)
            return true;
    for (const PcieDevice& d : h.pcieDevices)
        if (d.end.present && descriptionNumber(d.fields, "EnclosureHandle", 0) == enclosure && descriptionNumber(d.fields, "Slot", 0) == slot)
            return true;
    return false;
}

// The enclosure and slot a request by device handle names.
bool slotOfDevice(Hba& h, uint16_t handle, uint16_t& enclosure, uint16_t& slot)
{
    // SAS devices are searched before PCIe ones, so a SAS device wins if both lists hold the
    // handle. The two outputs are written only on a match.
    for (const SasDevice& d : h.sasDevices)
        if (d.handle == handle && d.end.present) {
            enclosure = static_cast<uint16_t>(descriptionNumber(d.fields, "EnclosureHandle", 0));
            slot = static_cast<uint16_t>(descriptionNumber(d.fields, "Slot", 0));
            return true;
        }
    for (const PcieDevice& d : h.pcieDevices)
        if (d.handle == handle && d.end.present) {
            enclosure = static_cast<uint16_t>(descriptionNumber(d.fields, "EnclosureHandle", 0));
            slot = static_cast<uint16_t>(descriptionNumber(d.fields, "Slot", 0));
            return true;
        }
    return false;
}

std::string describeSep(const std::vector<uint8_t>& frame)
{
    auto f = [&frame](size_t off, size_t width) { return readLe(frame.data(), frame.size(), off, width); };
    const uint8_t action = static_cast<uint8_t>(f(offsetof(SepRequest, action), 1));
    char line[128];
    // The longest result is about 60 characters, well inside the buffer.
    std::snprintf(line, sizeof line, " action=%s flags=0x%02X encl=0x%04X slot=%u handle=0x%04X",
                  action == kActionReadStatus ? "read" : action == kActionWriteStatus ? "write" : "other",
                  static_cast<unsigned>(f(offsetof(SepRequest, flags), 1)),
                  static_cast<unsigned>(f(offsetof(SepRequest, enclosureHandle), 2)),
                  static_cast<unsigned>(f(offsetof(SepRequest, slot), 2)),
                  static_cast<unsigned>(f(offsetof(SepRequest, devHandle), 2)));
    std::string out = line;
    // The status word is traced for writes alone, since the handler ignores that field of a read.
    if (action == kActionWriteStatus) {
        std::snprintf(line, sizeof line, " status=0x%08X", static_cast<unsigned>(f(offsetof(SepRequest, slotStatus), 4)));
        out += line;
    }
    return out;
}

void sepRequest(MpiRequest& req)
{
    Hba& h = req.hba();
    const uint8_t action = static_cast<uint8_t>(req.field(offsetof(SepRequest, action), 1));
    const uint8_t flags = static_cast<uint8_t>(req.field(offsetof(SepRequest, flags), 1));
    // Not const: a request by device handle has both replaced by slotOfDevice below.
    uint16_t enclosure = static_cast<uint16_t>(req.field(offsetof(SepRequest, enclosureHandle), 2));
    uint16_t slot = static_cast<uint16_t>(req.field(offsetof(SepRequest, slot), 2));

    Record reply(sizeof(SepReply));
    reply.u16(offsetof(SepReply, devHandle), req.field(offsetof(SepRequest, devHandle), 2));
    // The length is counted in 32-bit words: 32 / 4 = 8.
    reply.u8(offsetof(SepReply, msgLength), sizeof(SepReply) / 4);
    reply.u8(offsetof(SepReply, function), req.function());
    reply.u8(offsetof(SepReply, action), action);
    reply.u8(offsetof(SepReply, flags), flags);
    reply.u8(offsetof(SepReply, vpId), req.field(offsetof(SepRequest, vpId), 1));
    reply.u8(offsetof(SepReply, vfId), req.field(offsetof(SepRequest, vfId), 1));
    reply.u16(offsetof(SepReply, slot), slot);
    reply.u16(offsetof(SepReply, enclosureHandle), enclosure);
    // Set before any check, so a refused request already has a reply with its own fields echoed
    // and SlotStatus 0.
    req.reply(reply);

    auto refuse = [&req](const char* why) {
        req.status(kIocStatusInvalidField);
        req.note(std::string(" refused=") + why);
    };
    // With the slot bit set, the lookup is skipped and the device handle is merely echoed. With it
    // clear, the handle must name a present device, whose enclosure and slot then pass through the
    // same checks as given ones.
    if ((flags & kFlagsEnclosureSlot) == 0 &&
        !slotOfDevice(h, static_cast<uint16_t>(req.field(offsetof(SepRequest, devHandle), 2)), enclosure, slot))
        return refuse("device");
    // The loop runs to the end, so the last enclosure with the handle is taken.
    HbaEnclosure* e = nullptr;
    for (HbaEnclosure& x : h.enclosures)
        if (x.handle == enclosure)
            e = &x;
    // An enclosure whose low four flag bits are all zero is refused just like an unknown handle.
    if (e == nullptr || (e->flags & 0x000F) == 0)
        return refuse("enclosure");
    // A slot count of 0 turns the range check off. With startSlot 1 and numSlots 12, slots 1 to 12
    // pass while 0 and 13 are refused.
    if (e->numSlots != 0 && (slot < e->startSlot || slot >= e->startSlot + e->numSlots))
        return refuse("slot");
    // Must stay ahead of the write, so that an unknown action leaves the model untouched.
    if (action != kActionReadStatus && action != kActionWriteStatus)
        return refuse("action");
    if (action == kActionWriteStatus) {
        // The whole word replaces the earlier one, with no merging of bits, and the lookup below
        // then returns it as the answer to the write.
        e->slotStatus[slot] = static_cast<uint32_t>(req.field(offsetof(SepRequest, slotStatus), 4));
        req.changed();
    }
    // Uses find, not indexing, because a read that created an entry of 0 would hide the occupancy
    // default from then on.
    auto it = e->slotStatus.find(slot);
    // A stored value wins even when it is 0: after 0 is written to an occupied slot it reads 0,
    // whereas the same slot never written reads 0x00000001.
    const uint32_t status = it != e->slotStatus.end() ? it->second : occupied(h, enclosure, slot) ? kSlotNoError : 0;
    reply.u32(offsetof(SepReply, slotStatus), status);
    req.reply(reply);
    char note[40];
    std::snprintf(note, sizeof note, " slotstatus=0x%08X", static_cast<unsigned>(status));
    req.note(note);
}

} // namespace

// The handler and its trace function are local to this file, so this registration is what makes
// them reachable. The size passed is that of the full 32-byte request.
void registerSepHandlers(MpiRegistry& reg)
{
    reg.add(kFunctionScsiEnclosureProcessor, "SCSI_ENCLOSURE_PROCESSOR", sizeof(SepRequest), sepRequest, describeSep);
}

} // namespace quovarn::sim
