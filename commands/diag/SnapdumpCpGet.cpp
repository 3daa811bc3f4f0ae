// The get road of the snapdump command: an on-demand capture when no id is
// named, then a copy of each stored snapdump asked for into its file. Each
// file is written beside its name and put in place only when the whole
// snapdump arrived, so a failed copy leaves no partial file and an earlier
// file at the name as it was.

#include "commands/diag/SnapdumpCp.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/ReplaceFile.h"
#include "runtime/support/RunFlags.h"
#include "transport/controller/Controller.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using namespace parser;

constexpr std::size_t kShortList = 40;
constexpr std::uint32_t kChunkRoom = sizeof(SnapDumpChunk::data);
constexpr std::uint8_t kFormatText = 1;
constexpr int kFailed = -1;

constexpr const char* kWriteFailed = "File write failed.";
// A chunk that claims more than it can hold or than is left, or nothing
// while data is still due: the copy cannot be trusted or would not end.
constexpr const char* kBadChunk = "Incomplete snapdump data received";

} // namespace

int SnapdumpCp::handleGetSnapdump(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SnapdumpCp::handleGetSnapdump");
    GetRequest request;
    request.operation = oemWording ? "Download Support Log" : "Get Snapdump";
    if (const int refused = readGetOptions(command, request); refused != 0)
        return refused;
    Adapter* adapter = nullptr;
    if (const int refused = checkGetAdapter(controller, request, adapter); refused != 0)
        return refused;

    if (!request.all && !request.idGiven) {
        if (adapter->isOnDemandSnapDumpSupported() == 0) {
            addRow(kFailed, request.operation,
                   "On demand snapdump not supported, please provide a valid snapdump Id or All.");
            return kFailed;
        }
        if (const int status = handleTriggerSnapdump(controller); status != 0) {
            addRow(kFailed, request.operation, getfwerrordescription(status));
            return status;
        }
        request.all = true;
    } else if (oemWording) {
        return handleOuput(kFailed, "Unsupported Command");
    }

    std::vector<std::uint8_t> list;
    bool none = false;
    if (const int status = readHeaderList(adapter, request.operation, list, none, request.all); status != 0)
        return status;
    if (none)
        return handleOuput(0, "No snapdumps present");

    GetOutcome outcome;
    if (const int refused = copySnapdumps(adapter, request, list, outcome); refused != 0)
        return refused;
    addRow(outcome.status, request.operation, outcome.message);
    return outcome.status;
}

int SnapdumpCp::readGetOptions(CmdObject* command, GetRequest& request)
{
    OptionQuery options(command->getOptionList());
    for (std::uint32_t i = 0; i < options.getCount(); ++i) {
        const KeyValue* option = options.getKeyValueAt(static_cast<int>(i));
        switch (option->getKey()) {
        case TOKEN_ID:
            // The whole number: an id past 255 names no snapdump rather
            // than another one.
            request.idGiven = true;
            request.id = getKeyValueLong(option);
            break;
        case TOKEN_ALL: request.all = true; break;
        case TOKEN_FILEPATH: request.file = option->getValue(); break;
        case TOKEN_NORTTDUMP:
            if (oemWording)
                return handleOuput(kFailed, "Unsupported Command");
            break;
        default: break;
        }
    }
    return 0;
}

int SnapdumpCp::checkGetAdapter(CpController* controller, const GetRequest& request, Adapter*& adapter)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        addRow(kFailed, request.operation, "Failed to get RAID Manager Instance");
        return kFailed;
    }
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr) {
        addRow(kFailed, request.operation, "Failed to communicate with the adapter");
        return kFailed;
    }
    if (adapter->isSnapDumpSupported() == 0) {
        addRow(kFailed, request.operation, "Snapdump not supported");
        return kFailed;
    }
    return 0;
}

// The list with room for one entry, then, when more are stored, again with
// room for all of them.
int SnapdumpCp::readHeaderList(Adapter* adapter, const std::string& name, std::vector<std::uint8_t>& list,
                               bool& none, bool all)
{
    list.assign(kShortList, 0);
    int status = adapter->getSnapDumpHDR(list.data(), static_cast<std::uint32_t>(list.size()));
    if (status != 0) {
        addRow(kFailed, name, getfwerrordescription(status));
        return kFailed;
    }
    const std::uint8_t count = list[0];
    debugPrint(4, "SnapdumpCp::handleGetSnapdump isAllReq=%d currentCount=%d", all ? 1 : 0, count);
    none = all && count == 0;
    if (count <= 1)
        return 0;
    list.assign(std::size_t(count) * sizeof(KrSnapDumpHdrEntry) + offsetof(KrSnapDumpHdrList, first), 0);
    status = adapter->getSnapDumpHDR(list.data(), static_cast<std::uint32_t>(list.size()));
    if (status != 0)
        addRow(status, name, getfwerrordescription(status));
    return status;
}

std::string SnapdumpCp::autoFileName(const KrSnapDumpHdrEntry& entry) const
{
    char name[96];
    std::snprintf(name, sizeof name, "snapdump_c%d_id%d_%04d_%02d_%02d_%02d_%02d_%02d.%s", ctrl_, entry.id,
                  entry.year, entry.date[0], entry.date[1], entry.hour, entry.minute, entry.second,
                  entry.format == kFormatText ? "txt" : "zip");
    return name;
}

// 0 when every asked-for snapdump was tried (the outcome tells how they
// went); else the result of a refusal that ends the command.
int SnapdumpCp::copySnapdumps(Adapter* adapter, const GetRequest& request, const std::vector<std::uint8_t>& list,
                              GetOutcome& outcome)
{
    const std::vector<KrSnapDumpHdrEntry> entries = snapdumpEntries(list);
    const auto asked = [&request](const KrSnapDumpHdrEntry& e) { return request.all || e.id == request.id; };
    bool found = request.all;
    for (const KrSnapDumpHdrEntry& e : entries)
        found = found || asked(e);
    if (!found) {
        addRow(kFailed, request.operation, "User given ID is not found in the snapdump database.");
        return kFailed;
    }
    // One chunk buffer serves every read of every snapdump.
    auto chunk = std::make_unique<SnapDumpChunk>();
    for (const KrSnapDumpHdrEntry& e : entries) {
        if (!asked(e))
            continue;
        if (!request.all && request.file.empty()) {
            addRow(kFailed, request.operation, "file name is not given.");
            return kFailed;
        }
        const std::string name = request.all ? autoFileName(e) : request.file;
        ReplacementFile file;
        if (file.open(name) != ReplaceFileResult::Written) {
            addRow(kFailed, request.operation, "Failed to open the file");
            return kFailed;
        }
        copyOne(adapter, e, file, *chunk, outcome);
    }
    return 0;
}

void SnapdumpCp::copyOne(Adapter* adapter, const KrSnapDumpHdrEntry& entry, ReplacementFile& file,
                         SnapDumpChunk& chunk, GetOutcome& outcome)
{
    const std::uint32_t size = entry.size;
    debugPrint(4, "SnapdumpCp::handleGetSnapdump processing snapdump for ID=%d datasize=%d ", entry.id,
               static_cast<int>(size));
    std::uint32_t offset = 0;
    while (offset < size) {
        std::memset(&chunk, 0, sizeof chunk);
        chunk.count = kChunkRoom;
        debugPrint(4, "SnapdumpCp::handleGetSnapdump reading snapdump ID=%d offset=%d 0x%x", entry.id,
                   static_cast<int>(offset), static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&chunk)));
        const int status =
            adapter->getSnapDumpData(reinterpret_cast<std::uint8_t*>(&chunk), entry.id, offset, sizeof chunk);
        if (status != 0) {
            outcome.status = status;
            outcome.message = getfwerrordescription(status);
            return;
        }
        const std::uint32_t count = chunk.count;
        if (count == 0 || count > kChunkRoom || count > size - offset) {
            outcome.status = kFailed;
            outcome.message = kBadChunk;
            return;
        }
        if (!file.write(chunk.data, count)) {
            outcome.status = kFailed;
            outcome.message = kWriteFailed;
            return;
        }
        offset += count;
    }
    if (file.commit() != ReplaceFileResult::Written) {
        outcome.status = kFailed;
        outcome.message = kWriteFailed;
    }
}

} // namespace quovarn
