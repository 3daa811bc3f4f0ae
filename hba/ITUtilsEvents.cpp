// The event log requests of an HBA (sequence numbers, events from a
// sequence number, clearing), the RTT dump request and the print of one
// event record.

#include "hba/ITUtils.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hadrix/core/HxRequestCodes.h"
#include "hba/ITUtilsRequest.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

using quovarn::hadrix::KR_EVT_DETAIL;
using quovarn::hadrix::KR_EVT_LOG_INFO;
using quovarn::hba::flavourOf;
using quovarn::hba::libRequest;
using quovarn::hba::send;

namespace {

// Builds one library request per call, sends it to the flavour that serves the controller kind and
// returns the result of send as it is; a kind without a flavour, or a refused buffer, gives -1
// before anything is sent. The event reads pass the caller's own memory as the data block.
// Printing sends nothing: it takes a record already fetched and turns its time stamp into local
// time with the help of eventEpoch and getDstOffset.
constexpr std::uint8_t kEventSequence = 0;
constexpr std::uint8_t kEventGet = 1;
constexpr std::uint8_t kEventClear = 2;
constexpr std::uint8_t kRttDump = 51;
// Every locale, every class from -2 (debug) up.
constexpr std::uint32_t kAllEvents = 0xFE00FFFF;
// The event list's head: the count of records wanted and 4 reserved bytes.
constexpr std::uint32_t kEventListHead = 8;
constexpr std::uint32_t kSinceRebootTag = 0xFF000000;

// 1 January 2000 00:00:00 local time with the daylight-saving flag given.
std::time_t eventEpoch(int isDst)
{
    std::tm t;
    std::memset(&t, 0, sizeof t);
    // Days count from 1, so a 0 left here would make mktime step back to 31 December 1999. Years
    // count from 1900, hence 100 for 2000.
    t.tm_mday = 1;
    t.tm_mon = 0;
    t.tm_year = 100;
    t.tm_isdst = isDst;
    return std::mktime(&t);
}

} // namespace

int ITUtils::GetEventSequenceInfo(int kind, std::uint32_t ctrlId, KR_EVT_LOG_INFO* out)
{
    debugPrint(3, "Entering ITUtils::GetEventSequenceInfo");
    if (out == nullptr)
        return -1;
    // Cleared before the flavour lookup, so even a kind without a flavour leaves zeros in out, not
    // old sequence numbers.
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
    // The casts affect the log alone: a sequence number from 0x80000000 up shows as negative
    // there, while the request carries all 32 bits.
    debugPrint(3, "Entering ITUtils::GetEvents dataSize=%d, seqNum=%d", static_cast<int>(dataSize),
               static_cast<int>(seqNum));
    // The list needs at least its head.
    if (buffer == nullptr || dataSize < kEventListHead)
        return -1;
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    // Nothing here writes the list's head, so the caller sets the wanted record count in buffer
    // before the call.
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_EVENT_CMD_TYPE, kEventGet, ctrlId, buffer, dataSize);
    // The starting number is placed by byte offset, so this line depends on the layout of
    // HX_LIB_REQUEST; the event filter goes into a separate field below.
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

int ITUtils::issueRTTDumpRequest(int kind, std::uint32_t ctrlId, std::uint8_t parameter, std::uint8_t** buffer,
                                 std::uint32_t size)
{
    debugPrint(3, "ITUtils::issueRTTDumpRequest Entering");
    HadrixItDp* dp = flavourOf(kind);
    if (dp == nullptr)
        return -1;
    // The caller's pointer is only read, never allocated or replaced. With a null buffer the
    // request has a null data pointer, and size is still passed on as given.
    std::uint8_t* data = buffer != nullptr ? *buffer : nullptr;
    HX_LIB_REQUEST r = libRequest(quovarn::hadrix::HX_CTRL_CMD_TYPE, kRttDump, ctrlId, data, size);
    r.cmdParam_1b[0] = parameter;
    const int result = send(dp, r);
    debugPrint(3, "ITUtils::issueRTTDumpRequest Exiting retCode:%d", result);
    return result;
}

// The same midnight taken as standard and as daylight time, typically 3600 seconds apart; labs
// drops the sign, so the result is subtracted.
long ITUtils::getDstOffset() { return std::labs(static_cast<long>(eventEpoch(0) - eventEpoch(1))); }

void ITUtils::displayCtrlEvent(KR_EVT_DETAIL event)
{
    printMessage(0x34003, event.seqNum);
    // All eight top bits must be set, not just some: 0xFF00003C prints the count 60, while
    // 0x2F00003C is treated as a date.
    if ((event.timeStamp & kSinceRebootTag) == kSinceRebootTag) {
        printMessage(0x34004, static_cast<int>(event.timeStamp & 0x00FFFFFF));
    } else {
        const std::time_t base = eventEpoch(0);
        std::time_t t = base + static_cast<std::time_t>(event.timeStamp);
        std::tm local;
        std::memset(&local, 0, sizeof local);
        localtime_r(&t, &local);
        if (local.tm_isdst == 1) {
            // Stamps count wall-clock seconds without the summer shift. 15768000 is 182 days and
            // 12 hours, noon on 1 July 2000; with a one-hour shift localtime_r first gives 13:00,
            // and taking off 3600 brings back 12:00.
            t = base + static_cast<std::time_t>(event.timeStamp) - getDstOffset();
            localtime_r(&t, &local);
        }
        // asctime_r needs at least 26 bytes and ends its text with a newline, which goes into the
        // message too.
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
