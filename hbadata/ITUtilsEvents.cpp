// The event log requests of an HBA (sequence numbers, events from a
// sequence number, clearing), the print of one event record and of the
// whole log, the clear of the event counters and the RTT dump request.

#include "hbadata/ITUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "driver/CpController.h"
#include "driver/MWCliRootCp.h"
#include "hadrix/core/HxRequestCodes.h"
#include "hbadata/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "transport/controller/Controller.h"
#include "transport/hadrix/HxItDiscovery.h"

using quovarn::hadrix::KR_EVT_DETAIL;
using quovarn::hadrix::KR_EVT_LOG_INFO;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

constexpr std::uint8_t kEventSequence = 0;
constexpr std::uint8_t kEventGet = 1;
constexpr std::uint8_t kEventClear = 2;
constexpr std::uint8_t kRttDump = 51;
// Every locale, every class from -2 (debug) up.
constexpr std::uint32_t kAllEvents = 0xFE00FFFF;
// The event list's head: the count of records wanted and 4 reserved bytes.
constexpr std::uint32_t kEventListHead = 8;
constexpr std::uint32_t kSinceRebootTag = 0xFF000000;
// The events asked for by one 7/1 request of the whole-log print.
constexpr std::uint32_t kEventsPerPage = 32;
constexpr std::uint32_t kEventRecordBytes = sizeof(KR_EVT_DETAIL);
constexpr std::uint32_t kEventPageBytes = kEventListHead + kEventsPerPage * kEventRecordBytes;
static_assert(kEventPageBytes == 8200, "the event page buffer");

// 1 January 2000 00:00:00 local time with the daylight-saving flag given.
std::time_t eventEpoch(int isDst)
{
    std::tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_mday = 1;
    t.tm_mon = 0;
    t.tm_year = 100;
    t.tm_isdst = isDst;
    return std::mktime(&t);
}

void reportNoEvents(quovarn::MWCliRootCp* reporter)
{
    if (reporter != nullptr) {
        reporter->handleOuput(0, "No events logged");
    } else {
        quovarn::MWCliRootCp root;
        root.handleOuput(0, "No events logged");
    }
}

} // namespace

int ITUtils::GetEventSequenceInfo(int kind, std::uint32_t ctrlId, KR_EVT_LOG_INFO* out)
{
    debugPrint(3, "Entering ITUtils::GetEventSequenceInfo");
    if (out == nullptr)
        return -1;
    std::memset(out, 0, sizeof *out);
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_EVENT_CMD_TYPE, kEventSequence, ctrlId,
                                  reinterpret_cast<std::uint8_t*>(out), sizeof *out);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::GetEventSequenceInfo rval=%d", result);
    return result;
}

int ITUtils::GetEvents(int kind, std::uint32_t ctrlId, std::uint8_t* buffer, std::uint32_t dataSize,
                       std::uint32_t seqNum)
{
    debugPrint(3, "Entering ITUtils::GetEvents dataSize=%d, seqNum=%d", static_cast<int>(dataSize),
               static_cast<int>(seqNum));
    // The list needs at least its head.
    if (buffer == nullptr || dataSize < kEventListHead)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_EVENT_CMD_TYPE, kEventGet, ctrlId, buffer, dataSize);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 8, &seqNum, sizeof seqNum);
    std::memcpy(r.cmdParam_1b, &kAllEvents, sizeof kAllEvents);
    const int result = send(dp, r);
    debugPrint(3, "Exiting ITUtils::GetEvents rval=%d", result);
    return result;
}

int ITUtils::hxCtrlDeleteEvents(int kind, std::uint32_t ctrlId)
{
    debugPrint(3, "Entering ITUtils::hxCtrlDeleteEvents");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_EVENT_CMD_TYPE, kEventClear, ctrlId, nullptr, 0);
    return send(dp, r);
}

int ITUtils::displayCtrlEvents(int kind, std::uint32_t ctrlId, quovarn::MWCliRootCp* reporter)
{
    debugPrint(3, "Entering ITUtils::displayCtrlEvents");
    KR_EVT_LOG_INFO info;
    int result = GetEventSequenceInfo(kind, ctrlId, &info);
    if (result != 0) {
        debugPrint(3, "Exiting ITUtils::displayCtrlEvents retCode=%d", result);
        return result;
    }
    // A log whose newest entry is its oldest answers that nothing is logged.
    if (info.newestSeqNum == info.oldestSeqNum) {
        reportNoEvents(reporter);
        debugPrint(3, "Exiting ITUtils::displayCtrlEvents retCode=0");
        return 0;
    }
    // In 64 bits: a newest number below the oldest is an empty walk, never
    // a count that wraps round.
    std::int64_t remaining =
        static_cast<std::int64_t>(info.newestSeqNum) - static_cast<std::int64_t>(info.oldestSeqNum) + 1;
    std::uint32_t seqNum = info.oldestSeqNum;
    std::vector<std::uint8_t> buffer(kEventPageBytes, 0);
    std::uint64_t printed = 0;
    while (remaining >= 1) {
        std::fill(buffer.begin(), buffer.end(), 0);
        const std::uint32_t asked =
            remaining < static_cast<std::int64_t>(kEventsPerPage) + 1 ? static_cast<std::uint32_t>(remaining)
                                                                       : kEventsPerPage;
        const std::uint32_t dataSize = asked < kEventsPerPage ? asked * kEventRecordBytes + kEventListHead
                                                              : kEventPageBytes;
        std::memcpy(buffer.data(), &asked, sizeof asked);
        result = GetEvents(kind, ctrlId, buffer.data(), dataSize, seqNum);
        if (result != 0) {
            debugPrint(3, "Exiting ITUtils::displayCtrlEvents retCode=%d", result);
            return result;
        }
        std::uint32_t answered = 0;
        std::memcpy(&answered, buffer.data(), sizeof answered);
        // Never more than were asked for or than the buffer holds.
        const std::uint32_t held = std::min({answered, asked, (dataSize - kEventListHead) / kEventRecordBytes});
        if (held == 0)
            break;
        for (std::uint32_t i = 0; i < held; ++i) {
            KR_EVT_DETAIL event;
            std::memcpy(&event, buffer.data() + kEventListHead + i * kEventRecordBytes, sizeof event);
            displayCtrlEvent(event);
        }
        printed += held;
        remaining -= kEventsPerPage;
        seqNum += kEventsPerPage;
    }
    if (printed == 0)
        reportNoEvents(reporter);
    debugPrint(3, "Exiting ITUtils::displayCtrlEvents retCode=0");
    return 0;
}

int ITUtils::hxCtrlDeleteEventCounters(quovarn::CpController* controller, std::uint8_t operation, std::uint8_t phy)
{
    debugPrint(3, "Entering ITUtils::hxCtrlDeleteEventCounters operation=%d phy=%d", operation, phy);
    if (controller == nullptr || controller->getController() == nullptr)
        return -1;
    const ControllerId* id = controller->getController()->getControllerId();
    if (id == nullptr || !isHxItCtrlId(id))
        return -1;
    HadrixItDp* dp = flavourOf(static_cast<int>(id->getType()));
    if (dp == nullptr)
        return -1;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, quovarn::hadrix::HX_RESET_PHY_LINK,
                                  hxCtrlIdOf(id), nullptr, 0);
    r.cmdParam_1b[0] = operation;
    r.cmdParam_1b[1] = phy;
    const int result = send(dp, r);
    if (result != 0)
        debugPrint(1, "hxCtrlDeleteEventCounters failed");
    debugPrint(3, "Exiting ITUtils::hxCtrlDeleteEventCounters retCode=%d", result);
    return result;
}

int ITUtils::issueRTTDumpRequest(int kind, std::uint32_t ctrlId, std::uint8_t parameter, std::uint8_t** buffer,
                                 std::uint32_t size)
{
    debugPrint(3, "ITUtils::issueRTTDumpRequest Entering");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    std::uint8_t* data = buffer != nullptr ? *buffer : nullptr;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, kRttDump, ctrlId, data, size);
    r.cmdParam_1b[0] = parameter;
    const int result = send(dp, r);
    debugPrint(3, "ITUtils::issueRTTDumpRequest Exiting retCode:%d", result);
    return result;
}

long ITUtils::getDstOffset() { return std::labs(static_cast<long>(eventEpoch(0) - eventEpoch(1))); }

void ITUtils::displayCtrlEvent(KR_EVT_DETAIL event)
{
    printMessage(0x34003, event.seqNum);
    if ((event.timeStamp & kSinceRebootTag) == kSinceRebootTag) {
        printMessage(0x34004, static_cast<int>(event.timeStamp & 0x00FFFFFF));
    } else {
        const std::time_t base = eventEpoch(0);
        std::time_t t = base + static_cast<std::time_t>(event.timeStamp);
        std::tm local;
        std::memset(&local, 0, sizeof local);
        localtime_r(&t, &local);
        if (local.tm_isdst == 1) {
            t = base + static_cast<std::time_t>(event.timeStamp) - getDstOffset();
            localtime_r(&t, &local);
        }
        char text[64] = {};
        asctime_r(&local, text);
        printMessage(0x34005, text);
    }
    printMessage(0x34006, event.code, static_cast<int>(event.eventClass), static_cast<unsigned>(event.locale));
    // The description may lack its terminator: the format cuts it at 127.
    char description[128];
    std::memcpy(description, event.description, 127);
    description[127] = '\0';
    printMessage(0x34007, description);
    printMessage(0x34008);
}
