#include "commands/dg/MirrorCp.h"

#include "commands/dg/DgCommon.h"
#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/support/RunFlags.h"

#include <cstdio>
#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 72;
constexpr long kMaxSource = 2;
constexpr int kSourceFromMirror = 1;

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

bool alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }
std::string groupWord() { return alternativeWords() ? "Array" : "Drive Group"; }
std::string groupsWord() { return alternativeWords() ? "Arrays" : "Drive Groups"; }
std::string controllerWord() { return alternativeWords() ? "Adapter" : "Controller"; }

} // namespace

CommandProcessor* MirrorCp::create(std::uint16_t kind) { return createForCorvane<MirrorCp>(kind); }

ArrayList<unsigned short>* MirrorCp::getTokenList() { return cpidTokenList(kCpid); }

void MirrorCp::fillDgStatusRow(json::Object& row, long number, int code, const std::string& text)
{
    row.Clear();
    row["DG"] = value<long>(number);
    row["Status"] = value<std::string>(code == 0 ? "Success" : "Failed");
    row["Description"] = value<std::string>(text);
}

int MirrorCp::reportResult(int code, std::string description)
{
    if (code != 0 && description.empty() && processorCode != 0 && !descriptionText->empty())
        description = *descriptionText;
    setError(code, dg::completeDescription(*this, code, description, "Split mirror Succeeded", "Split Mirror Failed"));
    return code;
}

int MirrorCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering MirrorCp::process");
    RaidManager* manager =
        command != nullptr && controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr)
        return reportResult(-1, "");
    currentRaidManager = manager;
    currentCpController = controller;
    OptionQuery query(command->getOptionList());
    if (command->getVerb() == parser::TOKEN_SPLIT)
        return reportResult(-1, "Invalid Operation. Break mirror is an offline operation.");
    Adapter* adapter = nullptr;
    bool supported = false;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr || adapter->isBreakMirrorSupported(&supported) != 0 ||
        !supported)
        return reportResult(-1, "Break Mirror feature is not supported");
    const std::vector<DiskGroup*> groups = dg::candidateGroups(manager);
    // src= is compared in full: 258 is no source, not 2.
    const long source = vdpd::has(query, parser::TOKEN_SOURCE_PATH) ? vdpd::value(query, parser::TOKEN_SOURCE_PATH) : -1;
    if (source < 0 || source > kMaxSource)
        return reportResult(-1, "Invalid SRC Value Specified");
    if (source == kSourceFromMirror && !vdpd::has(query, parser::TOKEN_FORCE))
        return reportResult(-1, "This will change Data on Source VD. Use 'force' option.\n");
    const bool all = vdpd::value(query, parser::TOKEN_OBJ_DG, 0) == vdpd::kAllObjects;
    const int count = all ? static_cast<int>(groups.size()) : query.getTokenCount(parser::TOKEN_OBJ_DG);
    if (all && count == 0) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "No %s are present on the %s", groupsWord().c_str(),
                      controllerWord().c_str());
        return reportResult(-1, messageBuffer);
    }
    bool failed = false;
    std::string last;
    for (int i = 0; i < count; ++i) {
        json::Object row;
        const long number = all ? i : vdpd::value(query, parser::TOKEN_OBJ_DG, i);
        DiskGroup* group = dg::candidate(groups, number);
        if (group == nullptr) {
            last = groupWord() + " not Found";
            fillDgStatusRow(row, number, -1, last);
            failed = true;
        } else {
            ArrayList<Array*>* arrays = nullptr;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (group->getArrayList(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0 ||
                arrays->get(0)->getVdList(&vds) != 0 || vds == nullptr || vds->getCount() == 0)
                return -1;
            VirtualDisk* vd = vds->get(0);
            if (vd->isJoinMirrorSet() == 0) {
                last = "DG does not have mirror or join mirror is not supported";
                fillDgStatusRow(row, number, -1, last);
                failed = true;
            } else if (int status = vd->VdJoinMirror(static_cast<std::uint8_t>(source)); status != 0) {
                last = getfwerrordescription(status);
                if (last.empty())
                    last = "Failed to Join the mirror";
                fillDgStatusRow(row, number, status, last);
                failed = true;
            } else {
                last = "Join mirror Succeeded";
                fillDgStatusRow(row, number, 0, last);
            }
        }
        detailedStatus->Insert(json::UnknownElement(row));
    }
    if (failed && oemWording)
        (*responseData)["Legacy Message"] =
            value<std::string>("DG=Arrays|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID");
    handleOuput(failed ? 1 : 0, last);
    return failed ? reportResult(-1, "Some of the mentioned drive groups doesn't support specified property")
                  : reportResult(0, "");
}

} // namespace quovarn
