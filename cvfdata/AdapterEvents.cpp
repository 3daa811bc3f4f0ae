// AdapterDataCvf: the event log (information, list, count, clear), the
// controller cache flush and snapdump access (properties, headers, data).
// Thin wrappers: paging, buffer sizes and presentation are the callers'.

#include <algorithm>
#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrEvents.h"
#include "model/ModelDebug.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpEventLogInfo = 0x01040100;
constexpr uint32_t kOpEventLogClear = 0x01040200;
constexpr uint32_t kOpEventList = 0x01040300;
constexpr uint32_t kOpEventCount = 0x01040400;
constexpr uint32_t kOpCacheFlush = 0x01101000;
constexpr uint8_t kFlushControllerCache = 3;
constexpr uint32_t kOpSnapDumpProp = 0x01200100;
constexpr uint32_t kOpSnapDumpPropSet = 0x01200200;
constexpr uint32_t kOpSnapDumpRead = 0x01200300;
constexpr uint8_t kSnapDumpHeaders = 1;
constexpr uint8_t kSnapDumpData = 2;

// The event list: a head of 8 bytes (the count at 0), then the events.
constexpr uint32_t kEventListHead = 8;

// The bytes a list answer must hold: its head and the entries its count
// names that the buffer has room for (a first read with room for a few
// takes only those).
uint64_t listBytesNeeded(uint32_t count, uint32_t head, uint32_t entry, uint32_t length)
{
    const uint64_t room = length > head ? (length - head) / entry : 0;
    return head + std::min<uint64_t>(count, room) * entry;
}

Mailbox words(uint32_t w0, uint32_t w1)
{
    Mailbox m;
    m.u32(0, w0);
    m.u32(4, w1);
    return m;
}

} // namespace

int AdapterDataCvf::getEventLogInfo(KrEventLogInfo** info)
{
    modelDebug(3, "Entering AdapterDataCvf::getEventLogInfo");
    if (eventLogInfo_ == nullptr)
        eventLogInfo_ = new uint8_t[sizeof(KrEventLogInfo)];
    std::memset(eventLogInfo_, 0, sizeof(KrEventLogInfo));
    int status = sendDcmd(getController(), kOpEventLogInfo, Mailbox(), eventLogInfo_, sizeof(KrEventLogInfo));
    if (status != 0) {
        delete[] eventLogInfo_;
        eventLogInfo_ = nullptr;
    } else if (info != nullptr) {
        *info = reinterpret_cast<KrEventLogInfo*>(eventLogInfo_);
    }
    modelDebug(3, "Exiting AdapterDataCvf::getEventLogInfo retCode = %d", status);
    return status;
}

int AdapterDataCvf::getEventList(uint32_t startSeq, uint8_t* buffer, uint32_t length, uint32_t filter)
{
    modelDebug(3, "Entering AdapterDataCvf::getEventList");
    // Length 0 takes the command's own 20 bytes. The list is as long as its
    // events: every event its count names that the buffer holds must have come.
    uint32_t answered = 0;
    int status = sendDcmd(getController(), kOpEventList, words(startSeq, filter), buffer, length, kEventListHead,
                          &answered);
    if (status == 0 && buffer != nullptr &&
        listBytesNeeded(le32(buffer), kEventListHead, sizeof(KrEvtDetail), length != 0 ? length : 20) > answered) {
        modelDebug(4, "AdapterDataCvf::getEventList %u events do not lie in the %u bytes answered", le32(buffer),
                   answered);
        status = shortAnswerFound();
    }
    modelDebug(3, "Exiting AdapterDataCvf::getEventList retCode = %d", status);
    return status;
}

int AdapterDataCvf::getEventCnt(uint32_t* count, uint32_t word0, uint32_t word1)
{
    modelDebug(3, "Entering AdapterDataCvf::getEventCnt");
    uint8_t record[4] = {};
    int status = sendDcmd(getController(), kOpEventCount, words(word0, word1), record, sizeof record);
    if (status == 0 && count != nullptr)
        *count = le32(record);
    modelDebug(3, "Exiting AdapterDataCvf::getEventCnt retCode = %d", status);
    return status;
}

int AdapterDataCvf::clearEventLog()
{
    modelDebug(3, "Entering AdapterDataCvf::clearEventLog");
    int status = sendDcmd(getController(), kOpEventLogClear, Mailbox(), nullptr, 0);
    modelDebug(3, "Exiting AdapterDataCvf::clearEventLog retCode = %d", status);
    return status;
}

int AdapterDataCvf::flushCache()
{
    modelDebug(3, "Entering AdapterDataCvf::flushCache");
    Mailbox m;
    m.b[0] = kFlushControllerCache;
    int status = sendDcmd(getController(), kOpCacheFlush, m, nullptr, 0);
    modelDebug(3, "Exiting AdapterDataCvf::flushCache retCode = %d", status);
    return status;
}

int AdapterDataCvf::getSnapDumpInfo(KrSnapDumpProp* prop)
{
    modelDebug(3, "Entering AdapterDataCvf::getSnapDumpInfo");
    if (prop == nullptr)
        return -1;
    int status = sendDcmd(getController(), kOpSnapDumpProp, Mailbox(), prop, sizeof(KrSnapDumpProp));
    if (status == 0)
        modelDebug(3, "Exiting AdapterDataCvf::getSnapDumpInfo retCode %d", status);
    return status;
}

int AdapterDataCvf::setSnapDumpInfo(uint8_t saveCount, uint8_t delayOcr, uint8_t prebootTrace)
{
    modelDebug(3, "Entering AdapterDataCvf::setSnapDumpInfo %d %d %d", saveCount, delayOcr, prebootTrace);
    KrSnapDumpProp prop = {};
    int status = sendDcmd(getController(), kOpSnapDumpProp, Mailbox(), &prop, sizeof prop);
    modelDebug(3, "AdapterDataCvf::setSnapDumpInfo Getting snapdump property retCode = %d", status);
    if (status != 0)
        return status;
    prop.snapDumpNum = saveCount;
    prop.trigSnapdumpMinNumSecBforeOcr = delayOcr;
    prop.flags = static_cast<uint8_t>((prop.flags & ~kSnapPropPrebootTrace) |
                                      ((prebootTrace & 1u) != 0 ? kSnapPropPrebootTrace : 0));
    status = sendDcmd(getController(), kOpSnapDumpPropSet, Mailbox(), &prop, sizeof prop);
    modelDebug(3, "Exiting AdapterDataCvf::setSnapDumpInfo retCode = %d", status);
    return status;
}

int AdapterDataCvf::getSnapDumpHDR(uint8_t* buffer, uint32_t length)
{
    modelDebug(3, "Entering AdapterDataCvf::getSnapDumpHDR");
    Mailbox m;
    m.b[0] = kSnapDumpHeaders;
    uint32_t answered = 0;
    int status = sendDcmd(getController(), kOpSnapDumpRead, m, buffer, length, offsetof(KrSnapDumpHdrList, first),
                          &answered);
    if (status == 0 && buffer != nullptr &&
        listBytesNeeded(buffer[offsetof(KrSnapDumpHdrList, count)], offsetof(KrSnapDumpHdrList, first),
                        sizeof(KrSnapDumpHdrEntry), length) > answered) {
        modelDebug(4, "AdapterDataCvf::getSnapDumpHDR %u headers do not lie in the %u bytes answered",
                   unsigned(buffer[offsetof(KrSnapDumpHdrList, count)]), answered);
        status = shortAnswerFound();
    }
    modelDebug(3, "Exiting AdapterDataCvf::getSnapDumpHDR retCode = %d", status);
    return status;
}

int AdapterDataCvf::getSnapDumpData(uint8_t* buffer, uint8_t id, uint32_t offset, uint32_t length)
{
    modelDebug(3, "Entering AdapterDataCvf::getSnapDumpData");
    Mailbox m;
    m.b[0] = kSnapDumpData;
    m.b[1] = id;
    m.u32(4, offset);
    // A chunk is as long as the data its count gives.
    uint32_t answered = 0;
    int status =
        sendDcmd(getController(), kOpSnapDumpRead, m, buffer, length, sizeof(KrSnapDumpChunkHead), &answered);
    if (status == 0 && buffer != nullptr && length >= sizeof(KrSnapDumpChunkHead)) {
        const uint32_t count = le32(buffer + offsetof(KrSnapDumpChunkHead, count));
        if (count <= length - sizeof(KrSnapDumpChunkHead) && sizeof(KrSnapDumpChunkHead) + uint64_t(count) > answered) {
            modelDebug(4, "AdapterDataCvf::getSnapDumpData %u data bytes do not lie in the %u bytes answered", count,
                       answered);
            status = shortAnswerFound();
        }
    }
    modelDebug(3, "Exiting AdapterDataCvf::getSnapDumpData retCode = %d", status);
    return status;
}

} // namespace quovarn
