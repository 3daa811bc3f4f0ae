// AdapterDataCvf: controller settings and actions that keep no record:
// alarm, factory defaults, shutdown and restart, maintenance mode, high
// availability, personality, automatic configuration, preserved cache, a
// fresh controller-information copy, the manufacturing serial, IOV, the VD
// span list, the 64-VD check and the out-of-band settings.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrCtrlInfo.h"
#include "cvfdata/records/KrCtrlMisc.h"
#include "cvfdata/records/KrCtrlProp.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

// Issues controller-wide commands: a method fills a mailbox, a record or both, calls sendDcmd and
// passes the status on. Results go to the caller; the one cached value changed is the alarm byte
// in ctrlProp_. Several methods share an opcode and differ just in mailbox bytes or record size,
// so look at its other users before changing one. The yes/no methods return no status and fold a
// failed command into their answer.
constexpr uint32_t kOpAlarmGet = 0x01030100;
constexpr uint32_t kOpAlarmEnable = 0x01030200;
constexpr uint32_t kOpAlarmDisable = 0x01030300;
constexpr uint32_t kOpAlarmSilence = 0x01030400;
constexpr uint32_t kOpFactoryDefaults = 0x010D0000;
constexpr uint32_t kOpShutdown = 0x01050000;
constexpr uint32_t kOpMaintenance = 0x011B0100;
constexpr uint32_t kOpHaGet = 0x011A0100;
constexpr uint32_t kOpHaSet = 0x011A0200;
constexpr uint32_t kOpPersonalityGet = 0x011C0100;
constexpr uint32_t kOpPersonalitySet = 0x011C0200;
constexpr uint32_t kOpAutoConfig = 0x04070100;
constexpr uint32_t kOpPinnedCacheMap = 0x030D0000;
constexpr uint32_t kOpPinnedCacheDiscard = 0x030D0100;
constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpMfgSerial = 0x010E0301;
constexpr uint32_t kOpIovInfo = 0x01190200;
constexpr uint32_t kOpSpanList = 0x03020200;
constexpr uint32_t kOpTargetIds = 0x03010100;
constexpr uint32_t kOpOobGet = 0x0B060000;
constexpr uint32_t kOpOobSet = 0x0B050000;
constexpr int kStatusNotPresent = 34; // hardware component not present
// Lies outside the 0 to 2 that getalarmState accepts from the controller, so it cannot be confused
// with a reported state.
constexpr uint8_t kAlarmAbsent = 3;
// The largest target-id list asked for: the head plus one byte per id.
constexpr uint32_t kMaxTargetIdList = 64 * 1024;

Mailbox mailboxByte(unsigned index, uint8_t value)
{
    Mailbox m;
    m.b[index] = value;
    return m;
}

} // namespace

int AdapterDataCvf::getalarmState(uint8_t* state)
{
    modelDebug(3, "Entering AdapterDataCvf::getalarmState");
    uint8_t value = 0;
    int status = sendDcmd(getController(), kOpAlarmGet, Mailbox(), &value, 1);
    // Missing hardware counts as an answer and not as a failure: the state becomes 3 and the call
    // returns 0.
    if (status == kStatusNotPresent) {
        *state = kAlarmAbsent;
        return 0;
    }
    if (status == 0 && value <= 2)
        *state = value;
    return status;
}

int AdapterDataCvf::setalarmState(uint8_t state)
{
    modelDebug(3, "Entering AdapterDataCvf::setalarmState");
    // Indexed by state, so the order matters: 0 disables, 1 enables, 2 silences. The check below
    // keeps the index inside the table.
    static const uint32_t kOps[] = {kOpAlarmDisable, kOpAlarmEnable, kOpAlarmSilence};
    if (state > 2)
        return -1;
    int status = sendDcmd(getController(), kOps[state], Mailbox(), nullptr, 0);
    // The cached properties follow the switch without being marked changed.
    if (status == 0 && state <= 1 && ctrlProp_ != nullptr)
        ctrlProp_[offsetof(KrCtrlProp, alarmEnabled)] = state;
    return status;
}

int AdapterDataCvf::setfactoryDefaults() { return sendDcmd(getController(), kOpFactoryDefaults, Mailbox(), nullptr, 0); }

int AdapterDataCvf::adpShutDown(uint8_t value)
{
    return sendDcmd(getController(), kOpShutdown, mailboxByte(0, value), nullptr, 0);
}

// Uses the opcode of adpShutDown. The value goes in mailbox byte 1 instead of byte 0, and that
// position is the whole difference between the two.
int AdapterDataCvf::adpRestart(uint8_t value)
{
    return sendDcmd(getController(), kOpShutdown, mailboxByte(1, value), nullptr, 0);
}

int AdapterDataCvf::setMaintenanceMode(uint8_t value)
{
    return sendDcmd(getController(), kOpMaintenance, mailboxByte(0, value), nullptr, 0);
}

int AdapterDataCvf::getControllerHA(uint8_t* value)
{
    // The local byte is copied out whatever the status, so after a failure that delivered nothing
    // *value is 0.
    uint8_t local = 0;
    int status = sendDcmd(getController(), kOpHaGet, Mailbox(), &local, 1);
    *value = local;
    return status;
}

int AdapterDataCvf::setControllerHA(uint8_t value)
{
    return sendDcmd(getController(), kOpHaSet, mailboxByte(0, value), nullptr, 0);
}

int AdapterDataCvf::getPersonality(KrPersonality* record)
{
    if (record == nullptr)
        return -1;
    return sendDcmd(getController(), kOpPersonalityGet, Mailbox(), record, sizeof *record);
}

int AdapterDataCvf::setPersonality(uint16_t value)
{
    Mailbox m;
    m.u16(0, value);
    return sendDcmd(getController(), kOpPersonalitySet, m, nullptr, 0);
}

// Same opcode as the one-value overload, with the second value in bytes 2 and 3.
int AdapterDataCvf::setPersonality(uint16_t first, uint16_t second)
{
    Mailbox m;
    m.u16(0, first);
    m.u16(2, second);
    return sendDcmd(getController(), kOpPersonalitySet, m, nullptr, 0);
}

// Tests one bit of the current personality: 0x08 gives 1 for bit 3 and 0 for bit 2. A failed read
// also gives 0.
int AdapterDataCvf::personalityBit(uint8_t bit)
{
    KrPersonality record{};
    if (getPersonality(&record) != 0)
        return 0;
    return ((record.current >> bit) & 1u) != 0 ? 1 : 0;
}

int AdapterDataCvf::isSDSsupported() { return personalityBit(2); }
int AdapterDataCvf::isJBODPersonalitysupported() { return personalityBit(3); }

int AdapterDataCvf::getAutoPDCache(uint8_t* value)
{
    KrAutoConfig record{};
    int status = sendDcmd(getController(), kOpAutoConfig, Mailbox(), &record, sizeof record);
    // Hands out the low byte of behaviour; higher bits are dropped.
    if (status == 0)
        *value = static_cast<uint8_t>(record.behaviour & 0xFF);
    return status;
}

int AdapterDataCvf::setAutoPDCache(const uint8_t* value, uint8_t flag)
{
    if (value == nullptr)
        return -1;
    KrAutoConfig record{};
    // The write sends the whole record, so it is read first and the fields other than behaviour go
    // back as they were.
    int status = sendDcmd(getController(), kOpAutoConfig, Mailbox(), &record, sizeof record);
    if (status != 0)
        return status;
    // Reads and writes share this opcode, and mailbox byte 0 tells them apart: 1, or 2 for a
    // nonzero flag, writes here and in setAutoConfigParam, while getAutoConfigParam reads with 0
    // or 3.
    record.behaviour = *value;
    // A write of the record answers no bytes back.
    return sendDcmd(getController(), kOpAutoConfig, mailboxByte(0, flag != 0 ? 2 : 1), &record, sizeof record, 0,
                    nullptr);
}

int AdapterDataCvf::getAutoConfigParam(KrAutoConfig* record, uint8_t support, uint8_t target, uint8_t option)
{
    if (record == nullptr)
        return -1;
    std::memset(record, 0, sizeof *record);
    Mailbox m;
    m.b[0] = support != 0 ? 3 : 0;
    m.b[4] = target;
    m.b[5] = option;
    return sendDcmd(getController(), kOpAutoConfig, m, record, sizeof *record);
}

int AdapterDataCvf::setAutoConfigParam(const KrAutoConfig* record, uint8_t flag)
{
    if (record == nullptr)
        return -1;
    KrAutoConfig copy = *record;
    // A write of the record answers no bytes back.
    return sendDcmd(getController(), kOpAutoConfig, mailboxByte(0, flag != 0 ? 2 : 1), &copy, sizeof copy, 0, nullptr);
}

int AdapterDataCvf::getPreservedCacheVDBits(KrPinnedCacheMap* map)
{
    if (map == nullptr)
        return -1;
    return sendDcmd(getController(), kOpPinnedCacheMap, mailboxByte(0, 1), map, sizeof *map);
}

// Sends the same opcode and mailbox as getPreservedCacheVDBits; the larger or smaller answer is
// requested through the record size alone.
int AdapterDataCvf::getPreservedCacheVDBitsExt(KrPinnedCacheMapExt* map)
{
    if (map == nullptr)
        return -1;
    return sendDcmd(getController(), kOpPinnedCacheMap, mailboxByte(0, 1), map, sizeof *map);
}

int AdapterDataCvf::clearPreservedCacheData(uint8_t targetId)
{
    Mailbox m;
    m.b[0] = targetId;
    m.b[1] = 1;
    m.b[2] = 1;
    return sendDcmd(getController(), kOpPinnedCacheDiscard, m, nullptr, 0);
}

// Fills the caller's record and leaves ctrlInfo_ alone, so it neither uses nor refreshes the
// cached copy.
int AdapterDataCvf::getControllerInfo(KrCtrlInfo* record)
{
    if (record == nullptr)
        return -1;
    std::memset(record, 0, sizeof *record);
    return sendDcmd(getController(), kOpCtrlInfo, mailboxByte(0, 1), record, sizeof *record);
}

int AdapterDataCvf::getCtrlManfactureSno(char** serial, uint8_t selector)
{
    KrMfgSerial record{};
    int status = sendDcmd(getController(), kOpMfgSerial, mailboxByte(0, selector), &record, sizeof record);
    if (status != 0) {
        *serial = nullptr;
        return status;
    }
    // One byte longer than the field, to leave room for a terminator after a serial that fills it.
    // The caller owns the array and releases it with delete[]; after a failure it gets null
    // instead.
    auto* text = new char[sizeof record.serial + 1];
    copyTextField(text, sizeof record.serial + 1, record.serial, sizeof record.serial);
    *serial = text;
    return 0;
}

int AdapterDataCvf::getIOVPrivateInfo(KrIovInfo* record)
{
    if (record == nullptr)
        return -1;
    return sendDcmd(getController(), kOpIovInfo, Mailbox(), record, sizeof *record);
}

int AdapterDataCvf::getLDSpanList(uint8_t** buffer)
{
    if (buffer == nullptr || *buffer == nullptr)
        return -1;
    // The caller puts the buffer's total size, little-endian, into its first 4 bytes. That many
    // bytes must really be allocated, because the same buffer is handed to the command. A value
    // below 4 could not even cover the length field.
    const uint32_t length = le32(*buffer);
    if (length < 4)
        return -1;
    return sendDcmd(getController(), kOpSpanList, Mailbox(), *buffer, length);
}

int AdapterDataCvf::isCtrlhas64VDLimit()
{
    modelDebug(3, "Entering AdapterDataCvf::isCtrlhas64VDLimit");
    // Works in two passes: the head gives the list size, then a buffer of that size is filled and
    // walked. A failure on the way returns 1, as does an id above 63; 0 means the ids read were at
    // most 63.
    KrLdTargetIdListHead head{};
    // The list is as long as its ids: each read takes its head, and the ids
    // its count names must have come.
    const uint32_t first = offsetof(KrLdTargetIdListHead, firstIds);
    if (sendDcmd(getController(), kOpTargetIds, mailboxByte(2, 1), &head, sizeof head, first, nullptr) != 0)
        return 1;
    const uint32_t size = head.size;
    // The size comes from the controller, so it is bounded before the allocation. The lower bound
    // also keeps size - first from wrapping below zero further down.
    if (size < sizeof head || size > kMaxTargetIdList)
        return 1;
    // With nothrow a failed allocation gives null, answered with 1 like other failures. The
    // unique_ptr frees the list on the returns that follow.
    std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[size]());
    if (!list)
        return 1;
    uint32_t answered = 0;
    if (sendDcmd(getController(), kOpTargetIds, mailboxByte(2, 1), list.get(), size, first, &answered) != 0)
        return 1;
    // The ids start at byte 11; the count is walked only within the bytes read.
    const uint32_t count = le32(list.get() + offsetof(KrLdTargetIdListHead, count));
    // A size of 27 has room for 27 - 11 = 16 ids. A count of 10 needs 21 answered bytes; a count
    // of 40 is cut to 16 and needs 27. Without this test, zeroes left in the fresh buffer would
    // pass for small ids.
    if (uint64_t(first) + std::min(count, size - first) > answered)
        return 1;
    // The count ends the walk at the list and size ends it at the buffer, whichever comes first.
    // Id 63 still passes, 64 does not.
    for (uint32_t i = 0; i < count && first + i < size; ++i)
        if (list[first + i] > 63)
            return 1;
    return 0;
}

int AdapterDataCvf::getOOBInfo(uint8_t* mode, uint16_t* maxPayload, uint16_t* maxPacket, uint8_t which)
{
    KrOobInfo record{};
    int status = sendDcmd(getController(), kOpOobGet, mailboxByte(0, which), &record, sizeof record);
    // The three outputs are written together on success; on failure the caller's values stay.
    if (status == 0) {
        *mode = record.oobMode;
        *maxPayload = record.maxPayloadSize;
        *maxPacket = record.maxPacketSize;
    }
    return status;
}

int AdapterDataCvf::setOOBInfo(uint8_t mode, uint16_t maxPayload, uint16_t maxPacket)
{
    // Fields not set below go out as 0. The current settings are not read first, unlike in
    // setAutoPDCache.
    KrOobInfo record{};
    record.maxPayloadSize = maxPayload;
    record.maxPacketSize = maxPacket;
    record.oobMode = mode;
    return sendDcmd(getController(), kOpOobSet, Mailbox(), &record, sizeof record);
}

} // namespace quovarn
