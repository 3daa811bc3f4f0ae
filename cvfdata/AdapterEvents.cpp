// AdapterDataCvf: the event log (information, list, count, clear), the
// controller cache flush and snapdump access (properties, headers, data).
// Thin wrappers: paging, buffer sizes and presentation are the callers'.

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
    // Length 0 takes the command's own 20 bytes.
    int status = sendDcmd(getController(), kOpEventList, words(startSeq, filter), buffer, length);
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
    int status = sendDcmd(getController(), kOpSnapDumpRead, m, buffer, length);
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
    int status = sendDcmd(getController(), kOpSnapDumpRead, m, buffer, length);
    modelDebug(3, "Exiting AdapterDataCvf::getSnapDumpData retCode = %d", status);
    return status;
}

} // namespace quovarn
