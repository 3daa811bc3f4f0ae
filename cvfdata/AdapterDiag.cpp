// AdapterDataCvf: the controller's self-diagnostics with their per-test
// results, and the memory scrub patterns (list and selection).

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrDiag.h"
#include "model/ModelDebug.h"
#include "runtime/json/Elements.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpDiagnostics = 0x01120100;
constexpr uint32_t kOpScrubPatterns = 0x01120400;
constexpr uint32_t kOpScrubSelect = 0x01120500;
constexpr uint16_t kDiagResultsByte = 1959;
constexpr uint8_t kDiagResultsBit = 6;
constexpr uint32_t kMaxTransfer = 65535;
constexpr uint32_t kDiagMaxResults = 255;

const char* testTypeText(uint8_t type)
{
    static const char* const names[] = {"DMA", "XOR", "DISK", "Memory", "NVRAM", "LINK"};
    return type < sizeof names / sizeof names[0] ? names[type] : "Unknown";
}

} // namespace

int AdapterDataCvf::startDiag(int32_t seconds, json::Array* results)
{
    modelDebug(3, "Entering AdapterDataCvf::startDiag duration = %d", seconds);
    auto* buffer = new (std::nothrow) uint8_t[kDiagBufferSize]();
    if (buffer == nullptr)
        return -1;
    bool withResults = false;
    if (getCtlrInfo() == 0)
        withResults = infoBit(kDiagResultsByte, kDiagResultsBit);
    Mailbox m;
    m.u32(0, static_cast<uint32_t>(seconds));
    if (withResults) {
        reinterpret_cast<KrDiagHead*>(buffer)->length = kDiagResultArea;
        m.u32(4, 1);
    }
    // The answer is as long as its results: the head, and the results its
    // count names, which must all have come.
    uint32_t answered = 0;
    int status = sendDcmd(getController(), kOpDiagnostics, m, buffer, kDiagBufferSize,
                          withResults ? uint32_t(sizeof(KrDiagHead)) : 0, &answered);
    if (status == 0 && withResults &&
        sizeof(KrDiagHead) + uint64_t(reinterpret_cast<const KrDiagHead*>(buffer)->count) * sizeof(KrDiagResult) >
            answered) {
        modelDebug(4, "AdapterDataCvf::startDiag %u results do not lie in the %u bytes answered",
                   unsigned(reinterpret_cast<const KrDiagHead*>(buffer)->count), answered);
        status = shortAnswerFound();
    }
    if (status == 0 && withResults && results != nullptr) {
        // The results the count names are walked, at most kDiagMaxResults
        // (the report's index is 8 bits wide).
        uint32_t count = reinterpret_cast<const KrDiagHead*>(buffer)->count;
        count = std::min(count, kDiagMaxResults);
        for (uint32_t i = 0; i < count; ++i) {
            const auto* r =
                reinterpret_cast<const KrDiagResult*>(buffer + sizeof(KrDiagHead) + i * sizeof(KrDiagResult));
            json::Object o;
            o["Type"] = json::String(testTypeText(r->type));
            o["Name"] = json::String(std::string(r->name, strnlen(r->name, sizeof r->name)));
            o["Status"] = json::String(r->result == 0 ? "Success" : "Failed");
            results->Insert(o);
        }
    }
    delete[] buffer;
    modelDebug(3, "Exiting AdapterDataCvf::startDiag retCode = %d", status);
    return status;
}

int AdapterDataCvf::getMemScrubPatterns(uint8_t** record)
{
    modelDebug(3, "Entering AdapterDataCvf::getMemScrubPatterns");
    KrMemScrubPatterns first = {};
    int status = sendDcmd(getController(), kOpScrubPatterns, Mailbox(), &first, sizeof first);
    if (status != 0)
        return status;
    if (first.count == 0) {
        auto* copy = new uint8_t[sizeof first];
        std::memcpy(copy, &first, sizeof first);
        *record = copy;
        return 0;
    }
    // The pattern count sizes the second read; a list larger than one
    // transfer of this command can carry is no list.
    constexpr uint32_t maxCount = (kMaxTransfer - sizeof first) / sizeof(KrMemScrubPattern) + 1;
    if (first.count > maxCount)
        return -1;
    const uint32_t length = sizeof first + sizeof(KrMemScrubPattern) * (first.count - 1);
    auto* buffer = new uint8_t[length]();
    status = sendDcmd(getController(), kOpScrubPatterns, Mailbox(), buffer, length);
    if (status != 0) {
        delete[] buffer;
        return status;
    }
    // The patterns the callers walk stay within the bytes read.
    auto* got = reinterpret_cast<KrMemScrubPatterns*>(buffer);
    const uint32_t room = (length - offsetof(KrMemScrubPatterns, first)) / sizeof(KrMemScrubPattern);
    if (got->count > room)
        got->count = room;
    *record = buffer;
    modelDebug(3, "Exiting AdapterDataCvf::getMemScrubPatterns");
    return 0;
}

int AdapterDataCvf::setMemScrubPattern(int32_t pattern, uint8_t value)
{
    modelDebug(3, "Entering AdapterDataCvf::setMemScrubPattern pattern = %d", pattern);
    if (pattern < 0 || pattern > 31)
        return -1;
    Mailbox m;
    m.b[0] = value;
    m.u32(4, 1u << pattern);
    int status = sendDcmd(getController(), kOpScrubSelect, m, nullptr, 0);
    modelDebug(3, "Exiting AdapterDataCvf::setMemScrubPattern retCode = %d", status);
    return status;
}

} // namespace quovarn
