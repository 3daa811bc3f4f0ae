#include "commands/ctrlset/SetGetConfigCp.h"

#include "commands/energypack/BbuShared.h"
#include "driver/CorvaneCreator.h"
#include "driver/CpController.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"

namespace quovarn {
namespace {

using namespace parser;

// The drive's firmware state while it is being rebuilt.
constexpr std::uint16_t kStateRebuild = 0x14;

} // namespace

CommandProcessor* SetGetConfigCp::create(std::uint16_t kind) { return createForCorvane<SetGetConfigCp>(kind); }

ArrayList<unsigned short>* SetGetConfigCp::getTokenList() { return cpidTokenList(TOKEN_CPID_SET_GET_CONFIG); }

SetGetConfigCp::SetGetConfigCp() { *operationNameText = "Adapter configuration"; }

RaidManager* SetGetConfigCp::refreshedManager(CpController* controller, std::string& description, int& code)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr) {
        // Told at once; the report at the end of process prints nothing more.
        code = handleOuput(-1, "Failed to get RAID Manager Instance");
        return nullptr;
    }
    currentRaidManager = manager;
    if (manager->refresh() != 0) {
        description = "Failed to initialize RM";
        code = -1;
        return nullptr;
    }
    return manager;
}

bool SetGetConfigCp::rebuildRunning(ArrayList<PhysicalDevice*>* drives)
{
    for (std::uint16_t i = 0; i < drives->getCount(); ++i) {
        PhysicalDevice* pd = drives->get(i);
        if (pd == nullptr)
            continue;
        // A question that cannot be answered keeps its preset answer.
        bool missing = true;
        pd->isPdMissing(&missing);
        if (missing)
            continue;
        std::uint16_t state = 0;
        pd->getFwState(&state);
        if (state == kStateRebuild)
            return true;
    }
    return false;
}

std::string SetGetConfigCp::fileNameOf(LinkedList<KeyValue*>* options)
{
    OptionQuery query(options);
    KeyValue* option = query.getKeyValue(TOKEN_FILEPATH, 0);
    return option != nullptr ? option->getValue() : std::string();
}

int SetGetConfigCp::saveCFG(CpController* controller, LinkedList<KeyValue*>* options, std::string& description)
{
    debugPrint(3, "Entering SetGetConfigCp::saveCFG");
    int code = -1;
    RaidManager* manager = refreshedManager(controller, description, code);
    if (manager == nullptr)
        return code;
    ArrayList<PhysicalDevice*>* drives = nullptr;
    if (manager->getPdList(&drives) != 0) {
        description = "Failed to get pdlist";
        return -1;
    }
    if (drives != nullptr && rebuildRunning(drives)) {
        description = "Rebuild is going on. Please save config later";
        return -1;
    }
    const std::string file = fileNameOf(options);
    const int status = manager->saveConfiguration(file.c_str());
    debugPrint(4, "SetGetConfigCp::saveCFG saveConfiguration returned with %d", status);
    if (status != 0) {
        description = "Failed to get config data";
        return -1;
    }
    description = "Config data is saved to the file";
    return 0;
}

int SetGetConfigCp::restoreCFG(CpController* controller, LinkedList<KeyValue*>* options, std::string& description)
{
    debugPrint(3, "Entering SetGetConfigCp::restoreCFG");
    int code = -1;
    RaidManager* manager = refreshedManager(controller, description, code);
    if (manager == nullptr)
        return code;
    const std::string file = fileNameOf(options);
    const int status = manager->restoreConfiguration(file.c_str());
    debugPrint(4, "SetGetConfigCp::restoreCFG returned with %d", status);
    if (status != 0) {
        // Empty for the tool's own codes: the operation name then reports it.
        description = getfwerrordescription(status);
        return -1;
    }
    description = "Config data is restored to the adapter";
    return 0;
}

int SetGetConfigCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetGetConfigCp::process");
    int result = -1;
    std::string description;
    if (command == nullptr)
        return handleOuput(result, description);
    debugPrint(4, "SetGetConfigCp::process processing tokenID=%d", static_cast<int>(command->getVerb()));
    if (command->getVerb() == TOKEN_GET)
        result = saveCFG(controller, command->getOptionList(), description);
    else if (command->getVerb() == TOKEN_SET)
        result = restoreCFG(controller, command->getOptionList(), description);
    return handleOuput(result, description);
}

} // namespace quovarn
