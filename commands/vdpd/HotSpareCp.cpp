#include "commands/vdpd/HotSpareCp.h"

#include "commands/vdpd/VdPdCommon.h"
#include "cvfdata/records/KrPdOps.h"
#include "driver/CpController.h"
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
#include <cstring>
#include <functional>
#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kAddCpid = 16;
constexpr unsigned short kDeleteCpid = 17;
constexpr int kMsgStateInvalid = 10;
constexpr int kMsgGroupNotFound = 14;
constexpr int kMsgNoArrayList = 15;

bool alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }
std::string spareWord() { return alternativeWords() ? "Spare" : "Hot Spare"; }
std::string groupWord() { return alternativeWords() ? "Array" : "Drive Group"; }

std::string withNumber(int templateId, int number)
{
    char text[200];
    std::snprintf(text, sizeof text, Resource::getInstance()->getMessage(templateId), number);
    return text;
}

} // namespace

CommandProcessor* AddHSPCp::create(std::uint16_t kind) { return createForCorvane<AddHSPCp>(kind); }

ArrayList<unsigned short>* AddHSPCp::getTokenList() { return cpidTokenList(kAddCpid); }

AddHSPCp::AddHSPCp()
{
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    *operationNameText = "Add " + spareWord();
}

int AddHSPCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering AddHSPCp::process");
    if (int result = 0; !openManager(controller, command, "Memory allocation failed", &result))
        return result;
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    OptionQuery query(command->getOptionList());
    ArrayList<Array*>* arrays = nullptr;
    if (vdpd::has(query, parser::TOKEN_DG) || vdpd::has(query, parser::TOKEN_ARRAYS)) {
        getDedicatedArrayList(command, &arrays);
        if (arrays == nullptr)
            return -1;
    }
    std::unique_ptr<ArrayList<Array*>> owned(arrays);
    const std::uint8_t revertible = vdpd::has(query, parser::TOKEN_NONREVERTIBLE) ? 0 : 1;
    const std::uint8_t affinity = vdpd::has(query, parser::TOKEN_ENCL_AFFINITY) ? 1 : 0;
    const std::string invalid = Resource::getInstance()->getMessage(kMsgStateInvalid);
    bool resolved = false;
    const int code = runOnSelectedDrives(
        controller, command,
        [&](PhysicalDevice* pd, const std::string& name) {
            std::uint8_t valid = 0, configurable = 0;
            pd->isPdValidToMakeSpare(&valid);
            if (valid != 0)
                pd->isConfigurable(&configurable);
            if (valid == 0 || configurable == 0) {
                crtDtldStatusForPd(name, invalid, -1);
                return -1;
            }
            const int status = pd->makeSpare(arrays, revertible, affinity);
            resultRow(name, status, nullptr);
            return status;
        },
        &resolved);
    return endRun(code, resolved);
}

int AddHSPCp::getDedicatedArrayList(CmdObject* command, ArrayList<Array*>** arrays)
{
    *arrays = nullptr;
    ArrayList<DiskGroup*>* groups = nullptr;
    if (currentRaidManager->getDiskGroupList(&groups) != 0 || groups == nullptr || groups->getCount() == 0) {
        handleOuput(-1, "No " + groupWord() + " found.");
        return -1;
    }
    const std::vector<DiskGroup*> eligible = numberedDiskGroups(currentRaidManager);
    OptionQuery query(command->getOptionList());
    auto list = std::make_unique<ArrayList<Array*>>(4);
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_ARRAYS); ++n) {
        const std::uint16_t number = static_cast<std::uint16_t>(vdpd::value(query, parser::TOKEN_ARRAYS, n));
        if (number >= eligible.size()) {
            handleOuput(-1, withNumber(kMsgGroupNotFound, number));
            return -1;
        }
        ArrayList<Array*>* members = nullptr;
        if (eligible[number]->getArrayList(&members) != 0 || members == nullptr) {
            handleOuput(-1, withNumber(kMsgNoArrayList, number));
            return -1;
        }
        for (std::uint16_t a = 0; a < members->getCount(); ++a) {
            // The spare record names at most 16 arrays: refuse more before
            // any drive is touched.
            if (list->getCount() == kSpareMaxArrays) {
                handleOuput(-1, "A dedicated " + spareWord() + " can serve at most 16 arrays.");
                return -1;
            }
            list->add(members->get(a));
        }
    }
    *arrays = list.release();
    return 0;
}

CommandProcessor* DeleteHSPCp::create(std::uint16_t kind) { return createForCorvane<DeleteHSPCp>(kind); }

ArrayList<unsigned short>* DeleteHSPCp::getTokenList() { return cpidTokenList(kDeleteCpid); }

DeleteHSPCp::DeleteHSPCp()
{
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    *operationNameText = "Delete " + spareWord();
}

int DeleteHSPCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering DeleteHSPCp::process");
    if (int result = 0; !openManager(controller, command, "Memory allocation failed", &result))
        return result;
    bool resolved = false;
    const int code = runOnSelectedDrives(
        controller, command,
        [&](PhysicalDevice* pd, const std::string& name) {
            std::uint8_t valid = 0;
            pd->isPdValidToRemoveSpare(&valid);
            if (valid == 0) {
                crtDtldStatusForPd(name, "Device state invalid", -1);
                return -1;
            }
            const int status = pd->removeHsp();
            resultRow(name, status, nullptr);
            return status;
        },
        &resolved);
    return endRun(code, resolved);
}

} // namespace quovarn
