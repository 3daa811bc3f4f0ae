// AdapterDataCvf: the SSD cache (Lumatier): the list of cached VD target
// ids, the configured cache size from the configuration header, forced
// flushes and the flush statistics.

#include <cstring>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrSscd.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpSscdTargetsSet = 0x03100100;
constexpr uint32_t kOpSscdTargetsGet = 0x03100200;
constexpr uint8_t kSscdAllTargets = 0xFF;
constexpr uint32_t kOpConfigRead = 0x04010000;
constexpr size_t kConfigProbe = 872;
constexpr uint32_t kOpCacheFlush = 0x01101000;
constexpr uint8_t kFlushSscForced = 7;
constexpr uint8_t kFlushSscNormal = 4;
constexpr uint32_t kOpSscFlushStats = 0x01102000;
constexpr size_t kTargetListAllocUnit = 16;
constexpr uint32_t kMaxTargetIds = 256;

} // namespace

int AdapterDataCvf::getSscdTargetIds(uint8_t** list, uint8_t selector)
{
    modelDebug(3, "Entering AdapterDataCvf::getSscdTargetIds");
    Mailbox m;
    m.b[0] = selector;
    KrSscdTargetList head = {};
    // The list is as long as its ids: the first read takes its head, the
    // second the ids its count names.
    int status = sendDcmd(getController(), kOpSscdTargetsGet, m, &head, sizeof head, kSscdTargetIdOffset, nullptr);
    if (status != 0)
        return status;
    if (head.count == 0) {
        auto* copy = new uint8_t[sizeof head];
        std::memcpy(copy, &head, sizeof head);
        *list = copy;
        return 0;
    }
    // count x 16 bytes always hold the 11-byte head and count one-byte ids.
    // Target ids are 8-bit, so a larger count is no list the firmware keeps.
    if (head.count > kMaxTargetIds)
        return -1;
    const uint32_t length = head.count * static_cast<uint32_t>(kTargetListAllocUnit);
    auto* buffer = new uint8_t[length]();
    uint32_t answered = 0;
    status = sendDcmd(getController(), kOpSscdTargetsGet, m, buffer, length, kSscdTargetIdOffset, &answered);
    // The ids the callers walk stay within the bytes read.
    auto* got = reinterpret_cast<KrSscdTargetList*>(buffer);
    if (status == 0 && got->count > length - kSscdTargetIdOffset)
        got->count = static_cast<uint32_t>(length - kSscdTargetIdOffset);
    if (status == 0 && kSscdTargetIdOffset + uint64_t(got->count) > answered) {
        modelDebug(4, "AdapterDataCvf::getSscdTargetIds %u ids do not lie in the %u bytes answered", got->count,
                   answered);
        status = shortAnswerFound();
    }
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    *list = buffer;
    modelDebug(3, "Exiting AdapterDataCvf::getSscdTargetIds");
    return 0;
}

int AdapterDataCvf::setSscdTargetIds(const uint8_t* list, uint32_t bufferLength)
{
    modelDebug(3, "Entering AdapterDataCvf::setSscdTargetIds");
    if (list == nullptr || bufferLength < kSscdTargetIdOffset)
        return static_cast<uint8_t>(-1);
    const uint32_t length = le32(list + offsetof(KrSscdTargetList, length));
    const uint32_t count = le32(list + offsetof(KrSscdTargetList, count));
    // The length sent must hold the ids and stay within the caller's buffer.
    if (count > bufferLength || length < kSscdTargetIdOffset + count || length > bufferLength) {
        modelDebug(3, "Exiting AdapterDataCvf::setSscdTargetIds length %u does not fit", length);
        return static_cast<uint8_t>(-1);
    }
    Mailbox m;
    m.b[0] = kSscdAllTargets;
    int status = sendDcmd(getController(), kOpSscdTargetsSet, m, const_cast<uint8_t*>(list), length);
    modelDebug(3, "Exiting AdapterDataCvf::setSscdTargetIds");
    return static_cast<uint8_t>(status);
}

int AdapterDataCvf::getCurrentConfigSSCSize(uint64_t* size)
{
    auto* buffer = new uint8_t[kConfigProbe]();
    Mailbox m;
    m.b[0] = isSupportKrArrayExt() == 1 ? 2 : 0;
    int status = sendDcmd(getController(), kOpConfigRead, m, buffer, kConfigProbe);
    *size = 0;
    if (status == 0)
        *size = le64(buffer + offsetof(KrConfigHeader, lumatierSize));
    delete[] buffer;
    modelDebug(3, "Exiting AdapterDataCvf::getCurrentConfigSSCSize");
    return status;
}

int AdapterDataCvf::sscForceFlush(uint8_t flag, uint16_t value)
{
    modelDebug(3, "Entering AdapterDataCvf::sscForceFlush");
    Mailbox m;
    m.b[0] = flag != 0 ? kFlushSscForced : kFlushSscNormal;
    m.b[1] = static_cast<uint8_t>(value);
    modelDebug(3, "Exiting AdapterDataCvf::sscForceFlush");
    return sendDcmd(getController(), kOpCacheFlush, m, nullptr, 0);
}

int AdapterDataCvf::showSSCDFlush(json::Array* out)
{
    modelDebug(3, "Entering AdapterDataCvf::showSSCDFlush");
    KrSscFlushStats stats = {};
    int status = sendDcmd(getController(), kOpSscFlushStats, Mailbox(), &stats, sizeof stats);
    if (status != 0)
        return status;
    json::Object o;
    o["ForceFlushCount"] = json::UNumber(stats.forceFlushCount, json::FORMAT_UNSIGNED);
    o["CurrentDirtyWindows"] = json::UNumber(stats.dirtyWindows, json::FORMAT_UNSIGNED);
    if (out != nullptr)
        out->Insert(o);
    modelDebug(3, "Exiting AdapterDataCvf::showSSCDFlush");
    return 0;
}

} // namespace quovarn
