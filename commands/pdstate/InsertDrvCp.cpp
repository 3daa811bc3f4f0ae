#include "commands/pdstate/InsertDrvCp.h"

#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

#include <cstdio>
#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 34;

} // namespace

CommandProcessor* InsertDrvCp::create(std::uint16_t kind) { return createForCorvane<InsertDrvCp>(kind); }

ArrayList<unsigned short>* InsertDrvCp::getTokenList() { return cpidTokenList(kCpid); }

InsertDrvCp::InsertDrvCp() { *operationNameText = "Insert Drive"; }

std::string InsertDrvCp::groupWord()
{
    return Resource::getInstance()->getPersonality() == 3 ? "Array" : "Drive Group";
}

int InsertDrvCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering InsertDrvCp::process");
    int result = 0;
    if (!openManager(controller, command, "Memory Allocation Failed", &result))
        return result;
    OptionQuery query(command->getOptionList());
    if (query.getTokenCount(parser::TOKEN_OBJ_SLOT) >= 2)
        return handleOuput(-1, "Invalid Drive Count");
    Target target;
    if (!findMissingRow(command, &target, &result))
        return result;

    ArrayList<PhysicalDevice*> drives(4);
    if (int found = extractDriveList(controller, command, &drives, nullptr); found != 0) {
        handleOuput(-1, "No drive found!");
        return found;
    }
    if (!detailedStatus->Empty() || drives.getCount() == 0)
        return handleOuput(-1, "");
    return handleOuput(replaceWith(drives.get(0), target), "");
}

bool InsertDrvCp::findMissingRow(CmdObject* command, Target* target, int* result)
{
    OptionQuery query(command->getOptionList());
    target->group = static_cast<std::uint8_t>(vdpd::value(query, parser::TOKEN_DG));
    target->array = static_cast<std::uint16_t>(vdpd::value(query, parser::TOKEN_ARRAY));
    target->row = static_cast<std::uint8_t>(vdpd::value(query, parser::TOKEN_ROWNUM));
    char text[200];

    ArrayList<DiskGroup*>* all = nullptr;
    if (currentRaidManager->getDiskGroupList(&all) != 0 || all == nullptr || all->getCount() == 0) {
        std::snprintf(text, sizeof text, "No %s found.", groupWord().c_str());
        *result = handleOuput(-1, text);
        return false;
    }
    const std::vector<DiskGroup*> groups = numberedDiskGroups(currentRaidManager);
    if (target->group >= groups.size()) {
        std::snprintf(text, sizeof text, "Invalid %s number.\n", groupWord().c_str());
        *result = handleOuput(-1, text);
        return false;
    }
    ArrayList<Array*>* arrays = nullptr;
    if (int status = groups[target->group]->getArrayList(&arrays); status != 0 || arrays == nullptr) {
        *result = status != 0 ? status : -1;
        return false;
    }
    if (target->array >= arrays->getCount()) {
        *result = handleOuput(-1, "Invalid Array number.\n");
        return false;
    }
    arrays->get(target->array)->getArrayRef(&target->arrayRef);
    if (currentRaidManager->isDriveMissing(target->arrayRef, target->row) != 1) {
        std::snprintf(text, sizeof text, "There is no drive missing in DG %d Array %d Row %d \n", target->group,
                      target->array, target->row);
        *result = handleOuput(-1, text);
        return false;
    }
    return true;
}

int InsertDrvCp::replaceWith(PhysicalDevice* pd, const Target& target)
{
    const std::string name = vdpd::driveName(getCurrentCtrlNumber(), pd);
    std::uint8_t valid = 0;
    pd->isPdValidToReplaceMissing(&valid);
    if (valid == 0) {
        crtDtldStatusForPd(name, "Operation not allowed.", -1);
        return -1;
    }
    const int status = pd->replaceMissingDrive(target.arrayRef, target.row);
    resultRow(name, status, nullptr);
    return status;
}

} // namespace quovarn
