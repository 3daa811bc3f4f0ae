#include "commands/vdset/PreservedCacheCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "commands/vdset/VdSetWords.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "driver/FirstFailure.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"

#include <cstring>

namespace quovarn {
namespace {

constexpr int kAllVds = 500;
constexpr int kVdNumbers = 256;
constexpr std::uint16_t kBehaviourEpd = 5;
constexpr std::uint8_t kAccessBlocked = 3;
constexpr std::uint8_t kAccessStatusBlocked = 1;

bool oemThree() { return Resource::getInstance()->getPersonality() == 3; }

} // namespace

CommandProcessor* PreservedCacheCp::create(std::uint16_t kind) { return createForCorvane<PreservedCacheCp>(kind); }

ArrayList<unsigned short>* PreservedCacheCp::getTokenList() { return cpidTokenList(parser::TOKEN_CPID_PRESERVED_CACHE); }

int PreservedCacheCp::getPrsrvdCacheBitmap(Adapter* adapter)
{
    if (adapter->isLDExtensionSupported() == 1) {
        isExtended_ = 1;
        return adapter->getPreservedCacheVDBitsExt(&extended_);
    }
    isExtended_ = 0;
    KrPinnedCacheMap map {};
    const int status = adapter->getPreservedCacheVDBits(&map);
    std::memcpy(&legacy_, map.bits, sizeof legacy_);
    return status;
}

bool PreservedCacheCp::isPrsrvdCacheEmpty() const
{
    if (isExtended_ == 0)
        return legacy_ == 0;
    for (std::uint8_t b : extended_.bits)
        if (b != 0)
            return false;
    return true;
}

bool PreservedCacheCp::isLDinBitMap(std::uint8_t number) const
{
    if (isExtended_ != 0)
        return ((extended_.bits[number / 8] >> (number % 8)) & 1) != 0;
    return number < 64 && ((legacy_ >> number) & 1) != 0;
}

void PreservedCacheCp::crtDtldStatusForCtrlVd(std::uint8_t ctrl, std::uint8_t vd, int code, const std::string& message,
                                              json::Object& row)
{
    vdset::ctrlVdStatusRow(ctrl, vd, code, message, row);
}

int PreservedCacheCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering PreservedCacheCp::process");
    Run run;
    run.ctrl = getCurrentCtrlNumber();
    if (!start(controller, run))
        return run.result;
    return command->getVerb() == parser::TOKEN_SHOW ? show(run) : remove(command, run);
}

bool PreservedCacheCp::start(CpController* controller, Run& run)
{
    run.result = -1;
    run.manager = RaidManager::getInstance(controller->getController());
    if (run.manager == nullptr) {
        handleOuput(-1, "Memory Allocation Failed.");
        return false;
    }
    if (run.manager->getAdapter(&run.adapter) != 0 || run.adapter == nullptr) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return false;
    }
    if (getPrsrvdCacheBitmap(run.adapter) != 0) {
        handleOuput(-1, "Failed to get preserved cache info.");
        return false;
    }
    if (isPrsrvdCacheEmpty()) {
        run.result = 0;
        handleOuput(0, "No " + std::string(vdset::vdDetailWord()) + " has Preserved Cache Data.");
        return false;
    }
    run.epdMode = isEpdMode(run.adapter);
    if (run.manager->getVdList(&run.vds) != 0 || run.vds == nullptr) {
        handleOuput(-1, "Could not get list of " + std::string(vdset::vdWord()) + "'s.");
        return false;
    }
    run.result = 0;
    return true;
}

bool PreservedCacheCp::isEpdMode(Adapter* adapter)
{
    std::uint8_t personality = 0;
    if (adapter->getsupportPersonalityChange(&personality) != 0 || personality != 1)
        return false;
    KrAutoConfig record {};
    return adapter->getAutoConfigParam(&record, 0, 0, 0) == 0 && record.behaviour == kBehaviourEpd;
}

std::string PreservedCacheCp::sizeText(VirtualDisk* vd)
{
    std::uint64_t blocks = 0;
    std::uint16_t blockSize = 0;
    vd->getSize(&blocks);
    vd->getBlockSizeOfVd(&blockSize);
    std::uint64_t kib = blocks >> 1;
    if (blockSize != 0 && blockSize != 512)
        kib = (blocks / 1024) * blockSize + (blocks % 1024) * blockSize / 1024;
    char text[kSizeTextBytes];
    if (oemThree())
        formatSizeIec(kib, text);
    else
        formatSize(kib, text);
    return text;
}

const char* PreservedCacheCp::stateText(Adapter* adapter, VirtualDisk* vd)
{
    bool writeBack = false;
    adapter->isSSCWriteBackEnabled(&writeBack);
    if (!writeBack)
        return "Offline";
    std::uint8_t state = 0;
    vd->getState(&state);
    switch (state) {
    case 0: return "Offline";
    case 1: return "Partially Degraded";
    case 2: return "Degraded";
    default: return "Optimal";
    }
}

int PreservedCacheCp::show(Run& run)
{
    json::Array rows;
    const std::string numberKey = run.epdMode ? "VD/EPD" : vdset::vdWord();
    for (int n = 0; n < kVdNumbers; ++n) {
        const auto number = static_cast<std::uint8_t>(n);
        if (!isLDinBitMap(number))
            continue;
        VirtualDisk* vd = vdset::findByTarget(run.vds, number);
        json::Object row;
        row[numberKey] = json::Number(number);
        row["Size"] = json::String(vd != nullptr ? sizeText(vd) : "-");
        row["State"] = json::String(vd != nullptr ? stateText(run.adapter, vd) : "Missing");
        responseArray->Insert(json::UnknownElement(row));
        rows.Insert(json::UnknownElement(row));
    }
    if (oemThree()) {
        (*responseData)["VD Status"] = rows;
        (*responseData)["Legacy Message"] = json::String(getLegend());
    }
    finish(run, "");
    return run.result;
}

int PreservedCacheCp::remove(CmdObject* command, Run& run)
{
    parser::OptionQuery options(command->getOptionList());
    const int given = options.getTokenCount(parser::TOKEN_OBJ_VD);
    const parser::KeyValue* first = options.getKeyValue(parser::TOKEN_OBJ_VD, 0);
    const bool all = first != nullptr && parser::getKeyValueInt(first) == kAllVds;
    const int count = all ? kVdNumbers : given;
    const bool force = options.getTokenCount(parser::TOKEN_FORCE) > 0;

    ArrayList<VirtualDisk*>* sorted = nullptr;
    if (run.manager->getVdList(&sorted) != 0 || sorted == nullptr) {
        run.result = -1;
        return handleOuput(-1, "Show Vd failed");
    }
    run.manager->sortVdList(sorted);
    run.vds = sorted;
    for (int k = 0; k < count; ++k) {
        const auto number = static_cast<std::uint8_t>(
            all ? k : parser::getKeyValueInt(options.getKeyValue(parser::TOKEN_OBJ_VD, k)));
        removeOne(run, number, all, force);
    }
    // One document at the end: every failed row, else the last success.
    finish(run, run.failed ? std::string() : run.done);
    return firstFailureOr(run.firstFailure, run.result);
}

void PreservedCacheCp::removeOne(Run& run, std::uint8_t number, bool all, bool force)
{
    if (!isLDinBitMap(number)) {
        if (!all)
            failRow(run, number, -1, std::string(vdset::vdDetailWord()) + " doesn't have Preserved Cache Data.");
        return;
    }
    VirtualDisk* vd = vdset::findByTarget(run.vds, number);
    bool refused = false;
    if (!unblockFirst(run, vd, number, all, refused) || refused)
        return;

    run.result = run.adapter->clearPreservedCacheData(number);
    if (run.result != 0) {
        noteFirstFailure(run.firstFailure, run.result);
        failRow(run, number, -1, std::string(vdset::vdDetailWord()) + " preserved Cache Data Not Cleared.");
        return;
    }
    run.done = std::string(vdset::vdDetailWord()) + " preserved Cache Data Cleared.";
    if (!force || vd == nullptr)
        return;
    std::uint8_t state = 0xFF;
    if (vd->getState(&state) != 0 || state != 0)
        return;
    const int status = run.manager->deleteVd(dynamic_cast<VdId*>(vd->getId()), vd->isVdSSCD(), 0, 0);
    if (status != 0) {
        noteFirstFailure(run.firstFailure, status);
        failRow(run, number, status, "Deletion of offline " + std::string(vdset::vdWord()) + " failed.");
    } else
        run.done = "Preserved cache data cleared and offline " + std::string(vdset::vdWord()) + " deleted.";
}

bool PreservedCacheCp::unblockFirst(Run& run, VirtualDisk* vd, std::uint8_t number, bool all, bool& refused)
{
    if (vd == nullptr)
        return true;
    std::uint8_t access = 0;
    std::uint8_t accessStatus = 0;
    vd->getCurrentAccessPolicy(&access);
    vd->getAccessPolicyStatus(&accessStatus);
    if (access == kAccessBlocked && accessStatus == kAccessStatusBlocked) {
        run.result = vd->setRemoveBlockedAccess(all);
        if (run.result != 0) {
            noteFirstFailure(run.firstFailure, run.result);
            failRow(run, number, -1, "Remove Blocked access failed");
            return false;
        }
    }
    // A blocked virtual drive keeps its cache in this command, unblocked or not.
    refused = access == kAccessBlocked || accessStatus == kAccessStatusBlocked;
    return true;
}

void PreservedCacheCp::failRow(Run& run, std::uint8_t number, int code, const std::string& message)
{
    json::Object row;
    crtDtldStatusForCtrlVd(run.ctrl, number, code, message, row);
    detailedStatus->Insert(json::UnknownElement(row));
    run.failed = true;
}

void PreservedCacheCp::finish(Run& run, const std::string& description)
{
    if (run.failed && oemThree())
        (*responseData)["Legacy Message"] = json::String(getLegend());
    handleOuput(run.failed ? 1 : 0, description);
}

} // namespace quovarn
