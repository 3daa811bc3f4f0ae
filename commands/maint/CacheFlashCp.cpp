// /cN flushcache and /cN flasherase: the controller writes its cache and
// its drives' caches out, or erases the flash behind its cache.

#include "commands/maint/MaintCommon.h"
#include "commands/maint/MaintOperCp.h"
#include "model/Adapter.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

#include <cstring>

namespace quovarn {

CommandProcessor* FlushCacheCp::create(std::uint16_t kind) { return createForCorvane<FlushCacheCp>(kind); }
ArrayList<unsigned short>* FlushCacheCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_FLUSH_CACHE); }

int FlushCacheCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "Entering FlushCacheCp::process");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    Adapter* adapter =
        adapterOrFail(controller, "Memory Allocation Failed.", "Failed to communicate with the Controller.");
    if (adapter == nullptr)
        return -1;

    debugPrint(4, "FlushCacheCp::process - Issuing adapter flush cache");
    const int status = adapter->flushCache();
    json::Array rows;
    std::string description;
    if (status != 0) {
        json::Object row;
        maint::buildCtrlOperRow(ctrl, status, "Cache Flush", row);
        rows.Insert(json::UnknownElement(row));
    } else {
        description = "Controller and/or disk caches flushed successfully.";
    }
    finish(rows, status != 0 ? 1 : 0, description);
    debugPrint(3, "Exiting FlushCacheCp::process - retCode:%d", status);
    return status;
}

CommandProcessor* FlashEraseCp::create(std::uint16_t kind) { return createForCorvane<FlashEraseCp>(kind); }
ArrayList<unsigned short>* FlashEraseCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_CTRL_FLASHERASE); }

int FlashEraseCp::process(CpController* controller, CmdObject* command)
{
    static_cast<void>(command);
    debugPrint(3, "Entering FlashEraseCp::process");
    const std::uint8_t ctrl = getCurrentCtrlNumber();
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    Adapter* adapter =
        adapterOrFail(controller, "Failed to get RAID Manager Instance.", maint::communicationFailureText());
    if (adapter == nullptr)
        return -1;

    // Only a controller that says it can erase its NV cache (and whose
    // information could be read) is asked to: an erase is not undone.
    if (adapter->isSupportNVCacheErase() != 1)
        return handleOuput(-1, "Adapter does not support NV Cache Erase.");
    debugPrint(4, "FlashEraseCp::process - Adapter supports NV Cache Erase.");
    debugPrint(4, "FlashEraseCp::process - Issuing adapter flash erase");

    std::uint64_t badBlocks = 0;
    const int status = adapter->adpFlashErase(&badBlocks, true, nullptr);
    json::Array rows;
    json::Object row;
    std::string description;
    if (status != 0) {
        maint::buildCtrlOperRow(ctrl, status, "Flash Erase", row);
    } else {
        description = "Flash Erase Completed. Please reboot the system.";
        maint::buildCtrlOperResultRow(ctrl, "Bad Block Count", badBlocks, row);
        detailedOnSuccess = true;
    }
    rows.Insert(json::UnknownElement(row));
    finish(rows, status != 0 ? 1 : 0, description);
    debugPrint(4, "FlashEraseCp::process retCode=%d", status);
    debugPrint(3, "Exiting FlashEraseCp::process");
    return status;
}

} // namespace quovarn
