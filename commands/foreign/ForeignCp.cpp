#include "commands/foreign/ForeignCp.h"

#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;
using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

constexpr std::uint16_t kCorvaneKind = 7;
constexpr unsigned short kCpid = 32;
constexpr int kAllObjects = 500;
constexpr std::uint8_t kAllConfigs = 255;
constexpr std::uint8_t kReadMode = 1;
// The escrow record holds the key and its terminator in 104 bytes.
constexpr std::size_t kMaxEscrowKey = 103;
constexpr int kImportedNotExposed = -2;

bool has(const OptionQuery& query, int token) { return query.getKeyValue(token, 0) != nullptr; }

} // namespace

CommandProcessor* ForeignCp::create(std::uint16_t kind) { return kind == kCorvaneKind ? new ForeignCp() : nullptr; }

ArrayList<unsigned short>* ForeignCp::getTokenList()
{
    return cpidTokenList(kCpid);
}

int ForeignCp::showSummary(const OptionQuery& query)
{
    std::unique_ptr<CommandProcessor> created(create(kCorvaneKind));
    auto* foreign = static_cast<ForeignCp*>(created.get());
    OptionQuery own = query;
    return foreign->process_show(own, 1);
}

ForeignCp::ForeignCp() { std::memset(legacyMsgBuf, 0, sizeof legacyMsgBuf); }

bool ForeignCp::alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }

bool ForeignCp::lockedForeign(PhysicalDevice* pd)
{
    bool byForeignKey = false, locked = false;
    pd->isLockedByForeignKey(&byForeignKey);
    pd->isLocked(&locked);
    return byForeignKey && locked;
}

int ForeignCp::process(CpController* controller, CmdObject* command)
{
    (void)controller;
    debugPrint(3, "Entering ForeignCp::process");
    OptionQuery query(command->getOptionList());
    int rc = verifySettings(query);
    if (rc != 0) {
        (*responseData)["Total Foreign PDs"] = Number(frgnPdCount);
        return setStatus(rc, "");
    }
    if (frgnCfgCount == 0 && lockPDCnt == 0) {
        (*responseData)["Total Foreign PDs"] = Number(frgnPdCount);
        return setStatus(0, "Couldn't find any foreign Configuration");
    }
    rc = runSubcommand(query);
    currentRaidManager->refresh();
    countForeignPds();
    (*responseData)["Total Foreign PDs"] = Number(frgnPdCount);
    if (has(query, parser::TOKEN_SHOW))
        (*responseData)["Total Locked Foreign PDs"] = Number(lockPDCnt);
    debugPrint(3, "Exiting ForeignCp::process retCode=%d", rc);
    return rc != 0 ? rc : setStatus(0, "");
}

int ForeignCp::runSubcommand(OptionQuery& query)
{
    if (has(query, parser::TOKEN_SHOW))
        return process_show(query, 1);
    if (has(query, parser::TOKEN_DEL))
        return process_del();
    if (has(query, parser::TOKEN_PREVIEW))
        return process_preview();
    if (has(query, parser::TOKEN_IMPORT))
        return process_import();
    return setStatus(-1, "");
}

int ForeignCp::verifySettings(OptionQuery& query)
{
    debugPrint(3, "Entering ForeignCp::verifySettings");
    securityEnabled = lockKeyAssigned = lockKeyFailed = 0;
    frgnCfgCount = 0;
    Adapter* adapter = nullptr;
    if (currentRaidManager == nullptr || currentRaidManager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool flag = false;
    adapter->isSecurityEnabled(&flag);
    securityEnabled = flag ? 1 : 0;
    if (securityEnabled == 1) {
        flag = false;
        adapter->isLockKeyAssigned(&flag);
        lockKeyAssigned = flag ? 1 : 0;
        flag = false;
        adapter->isLockKeyFailed(&flag);
        lockKeyFailed = flag ? 1 : 0;
    }
    countForeignPds();

    parser::KeyValue* object = query.getKeyValue(parser::TOKEN_OBJ_FOREIGN, 0);
    const bool allObjects = object != nullptr && object->getValueAsInt() == kAllObjects;
    if (int rc = applyEscrowKey(query, adapter); rc != 0)
        return rc;

    std::uint8_t status = 0;
    frgnCfgCount = static_cast<std::uint8_t>(currentRaidManager->getFrnCfgCount(&status));
    if (status != 0)
        return status;
    debugPrint(4, "ForeignCp::verifySettings - Foreign count:%d", frgnCfgCount);
    if (!allObjects)
        return setStatus(-1, kNotAll);
    currentRaidManager->refresh();
    countForeignPds();
    debugPrint(3, "Exiting ForeignCp::verifySettings");
    return 0;
}

int ForeignCp::applyEscrowKey(OptionQuery& query, Adapter* adapter)
{
    parser::KeyValue* key = query.getKeyValue(kKeyOption, 0);
    if (key == nullptr || key->getValue().empty())
        return 0;
    if (securityEnabled != 1)
        return setStatus(-1, "Security is not enabled on Controller");
    // The key reaches the controller only for a command that can run: a
    // single /fN is refused before the key is handed over.
    parser::KeyValue* object = query.getKeyValue(parser::TOKEN_OBJ_FOREIGN, 0);
    if (object == nullptr || object->getValueAsInt() != kAllObjects)
        return setStatus(-1, kNotAll);
    // A longer key would be cut to another key: refuse it.
    if (std::strlen(key->getValueCStr()) > kMaxEscrowKey)
        return setStatus(-1, "Invalid Key");
    const int rc = adapter->lockKeyFromEscrow(key->getValueCStr());
    if (rc != 0)
        return setStatus(rc, "Could not set escrow key");
    return 0;
}

void ForeignCp::countForeignPds()
{
    lockPDCnt = 0;
    frgnPdCount = 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (currentRaidManager != nullptr && currentRaidManager->getPdList(&pds) == 0 && pds != nullptr) {
        for (std::uint16_t i = 0; i < pds->getCount(); ++i) {
            PhysicalDevice* pd = pds->get(i);
            if (pd == nullptr)
                continue;
            if (lockedForeign(pd))
                ++lockPDCnt;
            if (pd->isForeign() == 1)
                ++frgnPdCount;
        }
    }
    debugPrint(3, "Exiting ForeignCp::verifySettings lockPDCnt=%d frgnPdCount=%d", lockPDCnt, frgnPdCount);
}

int ForeignCp::setStatus(int code, const std::string& description)
{
    std::string text = description;
    if (code == 0) {
        if (text.empty())
            text = "Operation on foreign configuration Succeeded";
    } else {
        const std::string firmware = getfwerrordescription(code);
        if (!text.empty()) {
            if (!firmware.empty())
                text = firmware;
        } else if (processorCode != 0 && !descriptionText->empty()) {
            text = *descriptionText;
        } else {
            text = firmware.empty() ? std::string("Operation on foreign configuration failed") : firmware;
        }
    }
    setError(code, text);
    return code;
}

void ForeignCp::addGroupTotal(int groups)
{
    const std::string name = std::string("Total foreign ") + (alternativeWords() ? "Arrays" : "Drive Groups");
    (*responseData)[name] = Number(groups);
}

std::string ForeignCp::legacyText(const std::string& legend)
{
    std::memset(legacyMsgBuf, 0, sizeof legacyMsgBuf);
    std::snprintf(legacyMsgBuf, sizeof legacyMsgBuf, "NoVDs - Number of %s in %s\n%s", alternativeWords() ? "LD" : "VD",
                  alternativeWords() ? "Array" : "Drive Group", legend.c_str());
    return legacyMsgBuf;
}

std::string ForeignCp::sizeText(std::uint64_t blocks, std::uint16_t blockSize)
{
    const std::uint64_t kib = blocksToKib(blocks, blockSize);
    Adapter* adapter = nullptr;
    std::uint32_t oem = 0;
    if (currentRaidManager->getAdapter(&adapter) == 0 && adapter != nullptr)
        adapter->getOem(&oem);
    char text[kSizeTextBytes] = {};
    if (oem == 3)
        formatSizeIec(kib, text, sizeof text);
    else
        formatSize(kib, text, sizeof text);
    return text;
}

int ForeignCp::process_show(OptionQuery& query, int summary)
{
    (void)summary;
    debugPrint(3, "Entering ForeignCp::process_show");
    if (has(query, parser::TOKEN_ALL))
        return process_show_all();
    std::uint8_t status = 0;
    frgnCfgCount = static_cast<std::uint8_t>(currentRaidManager->getFrnCfgCount(&status));
    if (frgnCfgCount == 0 && lockPDCnt == 0)
        return status;

    RmCfg* raw = nullptr;
    const int read = currentRaidManager->getFrnRmCfg(&raw, kAllConfigs, kReadMode);
    std::unique_ptr<RmCfg> cfg(raw);
    if (read != 0)
        return setStatus(read & 0xFF, "");
    ArrayList<DiskGroup*>* groups = cfg != nullptr ? cfg->getDiskGroupList() : nullptr;
    if (groups == nullptr)
        return -1;

    json::Array rows;
    int n = 0;
    for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
        DiskGroup* dg = groups->get(g);
        bool foreign = false;
        if (dg == nullptr || dg->doesContainFrnCfg(&foreign) != 0 || !foreign)
            continue;
        ArrayList<Array*>* arrays = nullptr;
        if (int rc = dg->getArrayList(&arrays); rc != 0 || arrays == nullptr)
            return (rc != 0 ? rc : -1) & 0xFF;
        json::Object vdRow;
        ArrayList<VirtualDisk*>* firstVds = nullptr;
        if (arrays->getCount() > 0 && arrays->get(0)->getVdList(&firstVds) == 0 && firstVds != nullptr &&
            firstVds->getCount() > 0)
            firstVds->get(0)->getVdInfo(&vdRow);
        for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (arrays->get(a)->getPdList(&pds) != 0 || pds == nullptr || pds->getCount() == 0)
                continue;
            std::uint16_t blockSize = 0;
            for (std::uint16_t p = 0; p < pds->getCount() && blockSize == 0; ++p)
                if (pds->get(p) != nullptr && pds->get(p)->getBlockSize(&blockSize) != 0)
                    blockSize = 0;
            json::Object row = rowTemplate(false);
            row["DG"] = Number(n);
            row["Type"] = vdRow.Find("TYPE") != vdRow.End() ? vdRow["TYPE"] : json::UnknownElement(Text("-"));
            row["State"] = Text("Frgn");
            row["Size"] = Text(sizeText(dg->getSize(), blockSize));
            row["NoVDs"] = Number(firstVds != nullptr ? firstVds->getCount() : 0);
            rows.Insert(json::UnknownElement(row));
            ++n;
            break;
        }
    }
    addSpareRows(cfg.get(), &rows, false, "frgn");
    const std::string legend = DiskGroup::getTopologyLegend();
    cfg.reset();
    addLockedRows(&rows, false);

    if (!rows.Empty()) {
        (*responseData)["FOREIGN CONFIGURATION"] = rows;
        (*responseData)["Legacy Message"] = Text(legacyText(legend));
    }
    addGroupTotal(n);
    debugPrint(3, "Exiting ForeignCp::process_show");
    return setStatus(0, "");
}

int ForeignCp::process_import()
{
    debugPrint(3, "Entering ForeignCp::process_import");
    RmCfg* raw = nullptr;
    const int read = currentRaidManager->getFrnRmCfg(&raw, kAllConfigs, kReadMode);
    std::unique_ptr<RmCfg> cfg(raw);
    if (read != 0)
        return setStatus(read, "Couldn't read foreign configuration");
    const int rc = currentRaidManager->importFrnCfg(kAllConfigs);
    if (rc == 0)
        return 0;
    if (rc == kImportedNotExposed)
        return setStatus(rc, "Successfully imported, failed exposing to OS");
    if (securityEnabled == 1 && lockKeyFailed == 1)
        return setStatus(rc, "Failed to get lock key");
    if (securityEnabled == 1 && lockKeyAssigned == 0)
        return setStatus(rc, "FW does not have Security key");
    return setStatus(rc, "Foreign import failed");
}

int ForeignCp::process_del()
{
    debugPrint(3, "Entering ForeignCp::process_del");
    const int rc = currentRaidManager->clearFrnCfg(kAllConfigs);
    return rc != 0 ? setStatus(rc, "Could not delete entire foreign configuration") : 0;
}

} // namespace quovarn
