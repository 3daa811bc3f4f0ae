// The walks over the controller's event log: every event from a start
// point chosen by the type, the latest N newest first, and the
// consistency-check inconsistencies of chosen virtual drives. Each event is
// printed on the console or appended to the file named by file=.

#include "commands/eventlog/SwEvtCp.h"

#include "commands/eventlog/EventSink.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <fcntl.h>

namespace quovarn {
namespace {

// Class and locale words of the count and list requests: locale in bytes
// 0-1, class in byte 3.
constexpr std::uint32_t kWordAllEvents = 0xFF00FFFF;   // every locale, class -1
constexpr std::uint32_t kWordLatest = 0xFE00FFFF;      // every locale, class -2
constexpr std::uint32_t kWordLdEvents = 0x00000001;    // virtual-drive locale, class 0

constexpr int kStatusNoEvents = 35;

enum : std::uint32_t {
    kMsgNewline = 0x2,
    kMsgAdapterHeading = 0x12,
    kMsgNoRaidManager = 0x30021,
    kMsgNoAdapter = 0x30023,
    kMsgFileHeading = 0x34002,
    kMsgNoEventsLogged = 0x34041,
    kMsgOperationFailed = 0x36017,
    kMsgNoCcErrors = 0x36202,
};

// Consistency-check inconsistencies: the code and the argument type that
// carries the virtual drive.
constexpr std::uint32_t kCodeCcInconsistentStrip = 63;
constexpr std::uint8_t kArgLdStrip = 9;
constexpr std::uint32_t kCodeCcInconsistentLd = 64;
constexpr std::uint8_t kArgLd = 2;

// The records of a list answer that may be used: never more than were
// asked for, however many the count claims.
std::uint32_t batchCount(const std::vector<std::uint8_t>& buffer, std::uint32_t requested)
{
    KrEvtListHeader header;
    std::memcpy(&header, buffer.data(), sizeof header);
    const std::uint32_t room = static_cast<std::uint32_t>((buffer.size() - sizeof header) / sizeof(KrEvtDetail));
    return std::min({header.count, requested, room});
}

KrEvtDetail recordAt(const std::vector<std::uint8_t>& buffer, std::uint32_t i)
{
    KrEvtDetail e;
    std::memcpy(&e, buffer.data() + sizeof(KrEvtListHeader) + static_cast<size_t>(i) * sizeof e, sizeof e);
    return e;
}

int countEvents(Adapter* adapter, std::uint32_t start, std::uint32_t word, std::uint32_t& count)
{
    count = 0;
    int status = adapter->getEventCnt(&count, start, word);
    if (status == kStatusNoEvents) {
        count = 0;
        return 0;
    }
    return status;
}

std::uint16_t fullTargetId(VirtualDisk* vd, bool& known)
{
    known = false;
    if (auto* cvf = dynamic_cast<VdIdCvf*>(vd->getId())) {
        known = true;
        return cvf->getFullTargetId();
    }
    if (auto* id = dynamic_cast<VdId*>(vd->getId())) {
        known = true;
        return id->getTargetId();
    }
    return 0;
}

bool isCcInconsistency(const KrEvtDetail& e, std::uint16_t targetId)
{
    if (e.code == kCodeCcInconsistentStrip && e.argType == kArgLdStrip)
        return e.args.ldStrip.ld.targetId == targetId;
    if (e.code == kCodeCcInconsistentLd && e.argType == kArgLd)
        return e.args.ld.ld.targetId == targetId;
    return false;
}

} // namespace

void SwEvtCp::readWalkOptions(CmdObject* command, Walk& walk)
{
    parser::OptionQuery query(command->getOptionList());
    walk.index = command->getIndex();
    if (query.getTokenCount(parser::TOKEN_FILTER) > 0) {
        const int classTokens[] = {parser::TOKEN_PRINFO, parser::TOKEN_EVENT_WARNING, parser::TOKEN_EVENT_CRITICAL,
                                   parser::TOKEN_EVENT_FATAL};
        for (int c = 0; c < 4; ++c)
            if (query.getTokenCount(classTokens[c]) > 0)
                walk.classes[c] = walk.classFilter = true;
    }
    const int files = query.getTokenCount(parser::TOKEN_FILEPATH);
    if (files > 0)
        walk.fileName = query.getKeyValue(parser::TOKEN_FILEPATH, files - 1)->getValue();
}

bool SwEvtCp::passesFilter(const KrEvtDetail& event, const Walk& walk)
{
    if (!walk.classFilter)
        return true;
    return event.eventClass >= 0 && event.eventClass < 4 && walk.classes[event.eventClass];
}

FileHandle* SwEvtCp::openEventFile(const std::string& name)
{
    // Appended to, never truncated; a link put in the file's place is not
    // followed, nor another user's link on the way.
    return name.empty() ? nullptr : openOutputFile(FileIO::getInstance(), AT_FDCWD, name, "a+");
}

void SwEvtCp::closeEventFile(FileHandle*& file)
{
    if (file != nullptr)
        FileIO::getInstance()->close(file);
    file = nullptr;
}

int SwEvtCp::finishEventFile(FileHandle*& file, int status)
{
    if (file == nullptr)
        return status;
    FileIO* io = FileIO::getInstance();
    // Buffered text reaches the file only now.
    const bool written = io->flush(file) == 0 && io->error(file) == 0;
    const bool closed = io->close(file) == 0;
    file = nullptr;
    return status == 0 && !(written && closed) ? -1 : status;
}

int SwEvtCp::startWalk(CpController* controller, CmdObject* command, Walk& walk, bool verbose)
{
    readWalkOptions(command, walk);
    walk.manager = RaidManager::getInstance(controller->getController());
    if (walk.manager == nullptr) {
        if (verbose)
            catalogueLine(kMsgNoRaidManager, static_cast<int>(walk.index));
        return -1;
    }
    if (walk.manager->getAdapter(&walk.adapter) != 0 || walk.adapter == nullptr) {
        if (verbose)
            catalogueLine(kMsgNoAdapter, static_cast<int>(walk.index));
        return -1;
    }
    return readLogInfo(walk);
}

int SwEvtCp::readLogInfo(Walk& walk)
{
    KrEventLogInfo* info = nullptr;
    int status = walk.adapter->getEventLogInfo(&info);
    if (status != 0)
        return status;
    if (info == nullptr)
        return -1;
    walk.info = *info;
    return 0;
}

int SwEvtCp::printSelected(const KrEvtDetail& event, FileHandle* file)
{
    return file != nullptr ? printEventDetailToFile(event, file) : printEventDetail(event);
}

int SwEvtCp::collectEvents(Walk& walk, std::uint32_t start, std::uint32_t word, std::uint32_t count,
                           std::vector<KrEvtDetail>& events)
{
    std::vector<std::uint8_t> batch(kBatchBytes);
    std::uint32_t remaining = count;
    events.reserve(std::min<std::uint32_t>(count, 16 * kBatchRecords));
    while (remaining > 0) {
        const std::uint32_t wanted = std::min(remaining, kBatchRecords);
        std::fill(batch.begin(), batch.end(), 0);
        int status = walk.adapter->getEventList(start, batch.data(), kListHeaderBytes + wanted * kRecordBytes, word);
        if (status != 0)
            return status;
        const std::uint32_t got = batchCount(batch, wanted);
        for (std::uint32_t i = 0; i < got; ++i)
            events.push_back(recordAt(batch, i));
        // Fewer than asked for: the log holds no more, whatever its count said.
        if (got < wanted)
            break;
        // A firmware that hands back what it gave before cannot hold the walk.
        const std::uint32_t next = recordAt(batch, got - 1).seqNum + 1;
        if (next <= start)
            break;
        start = next;
        remaining -= wanted;
    }
    return 0;
}

int SwEvtCp::collectLocale(Walk& walk, std::uint32_t start, std::uint32_t word, const char* kind,
                           std::vector<KrEvtDetail>& events, bool& logged)
{
    std::uint32_t count = 0;
    int status = countEvents(walk.adapter, start, word, count);
    logged = status == 0 && count != 0;
    if (status != 0)
        return status;
    if (count == 0) {
        // With J the standard output is the one JSON document: the console
        // line goes to standard error then.
        catalogueLine(kMsgNoEventsLogged, static_cast<int>(walk.index), kind);
        return 0;
    }
    return collectEvents(walk, start, word, count, events);
}

int SwEvtCp::handleSuboption(int type, CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwEvtCp::handleSuboption type=%d", type);
    Walk walk;
    int status = startWalk(controller, command, walk, false);
    if (status != 0)
        return status;

    std::uint32_t start = 0;
    switch (type) {
    case 1: start = walk.info.rebootSeqNum; break;
    case 2: start = walk.info.shutdownSeqNum; break;
    case 4: start = walk.info.clearSeqNum; break;
    default: break;
    }
    start = std::max(start, walk.info.oldestSeqNum);

    std::vector<std::uint8_t> batch(kBatchBytes);
    std::uint32_t count = 0;
    if (countEvents(walk.adapter, start, kWordAllEvents, count) != 0)
        return -1;

    FileHandle* file = nullptr;
    if (!walk.fileName.empty()) {
        file = openEventFile(walk.fileName);
        if (file == nullptr)
            return -1;
        if (printMessageToFile(file, kMsgNewline) == -1 ||
            printMessageToFile(file, kMsgFileHeading, static_cast<int>(walk.index),
                               static_cast<unsigned long>(count)) == -1) {
            closeEventFile(file);
            return -1;
        }
    }

    std::uint32_t previous = kBatchRecords;
    while (previous == kBatchRecords && start <= walk.info.newestSeqNum) {
        status = walk.adapter->getEventList(start, batch.data(), kBatchBytes, kWordAllEvents);
        if (status != 0)
            break;
        const std::uint32_t n = batchCount(batch, kBatchRecords);
        for (std::uint32_t i = 0; i < n; ++i) {
            const KrEvtDetail e = recordAt(batch, i);
            if (passesFilter(e, walk) && printSelected(e, file) != 0) {
                closeEventFile(file);
                return -1;
            }
        }
        previous = n;
        if (n == 0)
            break;
        const std::uint32_t next = recordAt(batch, n - 1).seqNum + 1;
        if (next <= start)
            break;
        start = next;
    }
    return finishEventFile(file, status);
}

int SwEvtCp::handleGetLatestSuboption(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwEvtCp::handleGetLatestSuboption");
    Walk walk;
    int status = startWalk(controller, command, walk, true);
    if (status != 0)
        return status;
    parser::OptionQuery query(command->getOptionList());
    const KeyValue* latest = query.getKeyValue(parser::TOKEN_LATEST, 0);
    const std::uint64_t wanted = latest != nullptr ? static_cast<std::uint32_t>(getKeyValueInt(latest)) : 0;
    const std::uint32_t oldest = walk.info.oldestSeqNum;
    const std::uint32_t newest = walk.info.newestSeqNum;

    FileHandle* file = nullptr;
    if (!walk.fileName.empty() && (file = openEventFile(walk.fileName)) == nullptr)
        return -1;
    std::vector<std::uint8_t> batch(kBatchBytes);
    std::uint32_t total = 0;
    if (countEvents(walk.adapter, oldest, kWordLatest, total) != 0) {
        closeEventFile(file);
        return -1;
    }

    std::uint32_t start = total <= kBatchRecords ? oldest : newest - (kBatchRecords - 1);
    std::uint64_t printed = 0;
    std::uint32_t kept = 0;
    std::uint32_t previous = kBatchRecords;
    while (previous == kBatchRecords && printed < wanted && printed < total && start >= oldest && start <= newest) {
        std::fill(batch.begin(), batch.end(), 0);
        status = walk.adapter->getEventList(start, batch.data(), kBatchBytes, kWordLatest);
        if (status != 0)
            break;
        std::uint32_t n = batchCount(batch, kBatchRecords);
        if (kept != 0)
            n = std::min(n, kept);
        for (std::uint32_t i = n; i > 0 && printed < wanted; --i) {
            const KrEvtDetail e = recordAt(batch, i - 1);
            if (!passesFilter(e, walk))
                continue;
            if (printSelected(e, file) != 0) {
                closeEventFile(file);
                return -1;
            }
            ++printed;
        }
        previous = n;
        if (n == 0 || start == oldest)
            break;
        const std::uint32_t first = recordAt(batch, 0).seqNum;
        std::uint32_t next = oldest;
        if (static_cast<std::uint64_t>(first) > static_cast<std::uint64_t>(oldest) + kBatchRecords)
            next = first - kBatchRecords;
        else
            kept = start - oldest;
        // Each batch lies below the one before it, or the walk ends.
        if (next >= start)
            break;
        start = next;
    }
    return finishEventFile(file, status);
}

int SwEvtCp::handleGetCCInconSuboption(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SwEvtCp::handleGetCCInconSuboption");
    Walk walk;
    int status = startWalk(controller, command, walk, true);
    if (status != 0)
        return status;
    std::uint8_t vdCount = 0;
    if (walk.manager->getVdCount(&vdCount) != 0) {
        catalogueLine(kMsgOperationFailed, static_cast<int>(walk.index), "VD count");
        return -1;
    }
    const std::uint32_t start = walk.info.rebootSeqNum;
    parser::OptionQuery query(command->getOptionList());
    std::vector<std::uint8_t> targets;
    for (int i = 0, n = query.getTokenCount(parser::TOKEN_OBJ_VD); i < n; ++i)
        targets.push_back(static_cast<std::uint8_t>(getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_VD, i))));

    std::vector<KrEvtDetail> events;
    bool logged = false;
    status = collectLocale(walk, start, kWordLdEvents, "VD", events, logged);
    if (status != 0 || !logged)
        return status;

    ArrayList<VirtualDisk*>* vds = nullptr;
    if (walk.manager->getVdList(&vds) != 0 || vds == nullptr)
        return -1;
    walk.manager->sortVdList(vds);

    // A file that cannot be opened leaves the listing on the console.
    FileHandle* file = openEventFile(walk.fileName);
    EventSink sink(file);
    sink.say(kMsgAdapterHeading, static_cast<int>(walk.index));
    if (sink.result() != 0) {
        closeEventFile(file);
        return -1;
    }
    bool printed = false;
    for (std::uint8_t target : targets) {
        if (walk.manager->isTargetIdAlreadyUsed(target, 0) == 0)
            continue;
        VirtualDisk* vd = nullptr;
        for (std::uint16_t i = 0; i < vds->getCount() && vd == nullptr; ++i) {
            auto* id = dynamic_cast<VdId*>(vds->get(i)->getId());
            if (id != nullptr && id->getTargetId() == target)
                vd = vds->get(i);
        }
        bool known = false;
        const std::uint16_t targetId = vd != nullptr ? fullTargetId(vd, known) : 0;
        if (!known)
            continue;
        for (const KrEvtDetail& e : events) {
            if (!isCcInconsistency(e, targetId))
                continue;
            if (printSelected(e, file) != 0) {
                closeEventFile(file);
                return -1;
            }
            printed = true;
        }
    }
    if (!printed)
        sink.say(kMsgNoCcErrors);
    return finishEventFile(file, sink.result());
}

} // namespace quovarn
