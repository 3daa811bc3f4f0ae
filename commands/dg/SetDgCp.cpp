#include "commands/dg/SetDgCp.h"

#include "commands/dg/DgCommon.h"
#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"
#include "runtime/output/Output.h"
#include "runtime/support/RunFlags.h"

#include <vector>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 36;
enum : std::uint8_t { kTransportAllSpares = 0, kTransportNoSpares = 1, kTransportExclusiveSpares = 2 };

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

bool alternativeWords() { return Resource::getInstance()->getPersonality() == 3; }
std::string groupWord() { return alternativeWords() ? "Array" : "Drive Group"; }

bool isOn(const OptionQuery& query, int token) { return vdpd::value(query, token) == parser::TOKEN_ON; }

std::string statusText(MWCliRootCp& cp, int status, const std::string& fallback)
{
    std::string text = cp.getfwerrordescription(status);
    return text.empty() ? fallback : text;
}

std::string propertyName(const OptionQuery& query)
{
    if (vdpd::has(query, parser::TOKEN_SECURITY))
        return "Security";
    if (vdpd::has(query, parser::TOKEN_HIDE))
        return "Hidden";
    return vdpd::has(query, parser::TOKEN_TRANSPORT) ? "Transport" : "";
}

} // namespace

CommandProcessor* SetDgCp::create(std::uint16_t kind) { return createForCorvane<SetDgCp>(kind); }

ArrayList<unsigned short>* SetDgCp::getTokenList() { return cpidTokenList(kCpid); }

int SetDgCp::reportResult(int code, std::string description)
{
    if (code != 0 && description.empty() && processorCode != 0 && !descriptionText->empty())
        description = *descriptionText;
    setError(code, dg::completeDescription(*this, code, description, "Set Security Succeeded", "Set Security Failed"));
    return code;
}

int SetDgCp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering SetDgCp::process");
    RaidManager* manager =
        command != nullptr && controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr)
        return reportResult(255, "");
    currentRaidManager = manager;
    OptionQuery query(command->getOptionList());
    const std::vector<DiskGroup*> groups = dg::candidateGroups(manager);
    const bool all = vdpd::value(query, parser::TOKEN_OBJ_DG, 0) == vdpd::kAllObjects;
    const int count = all ? static_cast<int>(groups.size()) : query.getTokenCount(parser::TOKEN_OBJ_DG);
    bool failed = false;
    std::string description;
    for (int i = 0; i < count; ++i) {
        const long number = all ? i : vdpd::value(query, parser::TOKEN_OBJ_DG, i);
        Row row;
        DiskGroup* group = dg::candidate(groups, number);
        if (group == nullptr) {
            row.property = propertyName(query);
            row.result = -1;
            row.description = groupWord() + " does not exist";
        } else if (!applyProperty(query, group, number, &row)) {
            continue;
        }
        description = group == nullptr ? row.description : std::string();
        json::Object out;
        out["DG"] = value<long>(number);
        out["Property"] = value<std::string>(row.property.empty() ? "-" : row.property);
        out["Value"] = value<std::string>(row.value.empty() ? "-" : row.value);
        out["Status"] = value<std::string>(row.result == 0 ? "Success" : "Failed");
        out["Description"] = value<std::string>(row.description);
        detailedStatus->Insert(json::UnknownElement(out));
        failed = failed || row.result != 0;
        detailedOnSuccess = detailedOnSuccess || (row.result == 0 && row.showOnSuccess);
    }
    if (!detailedStatus->Empty())
        (*responseData)["Legacy Message"] = value<std::string>(oemWording ? "DG=Arrays\n" : "DG=Drive Group\n");
    else if (getOutputMode() == OUTPUT_TEXT)
        (*responseData)["Legacy Message"] = value<std::string>("No diskgroups found");
    handleOuput(failed ? 1 : 0, description);
    return failed ? reportResult(-1, "Some of the mentioned drive groups doesn't support specified property")
                  : reportResult(0, "");
}

bool SetDgCp::applyProperty(const OptionQuery& query, DiskGroup* group, long number, Row* row)
{
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (group->getArrayList(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0 ||
        arrays->get(0) == nullptr || arrays->get(0)->getVdList(&vds) != 0 || vds == nullptr ||
        vds->getCount() == 0 || vds->get(0) == nullptr)
        return false;
    Array* first = arrays->get(0);
    VirtualDisk* vd = vds->get(0);
    const bool exclusiveSpare = hasExclusiveSpare(first, number);
    Adapter* adapter = nullptr;
    if (currentRaidManager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return false;
    auto outcome = [&](int status, const std::string& success, const std::string& fallback) {
        row->result = status;
        row->description = status == 0 ? success : statusText(*this, status, fallback);
    };
    const std::string word = groupWord();
    if (vdpd::has(query, parser::TOKEN_SECURITY)) {
        row->property = "Security";
        if (!isOn(query, parser::TOKEN_SECURITY)) {
            row->value = "Off";
            row->result = -1;
            row->description = "disabling security is not supported";
            return true;
        }
        row->value = "On";
        outcome(vd->makeSecure(), "Success", "Failed to enable security");
    } else if (vdpd::has(query, parser::TOKEN_HIDE)) {
        const bool on = isOn(query, parser::TOKEN_HIDE);
        row->property = "Hidden";
        if (adapter->isLDHideSupported() == 0) {
            row->value = on ? "on" : "off";
            row->result = -1;
            row->description = (on ? "Hide " : "UnHide ") + word + " not Supported";
            return true;
        }
        row->value = on ? "On" : "Off";
        row->showOnSuccess = true;
        if (on)
            outcome(vd->hideDG(), "hide success", "Failed to hide");
        else
            outcome(vd->unHideDG(), "unhide success", "Failed to unhide");
    } else if (vdpd::has(query, parser::TOKEN_TRANSPORT)) {
        row->property = "Transport";
        if (adapter->isTransportReadySupported() == 0) {
            row->result = -1;
            row->description = "Transport " + word + " is not Supported";
            return true;
        }
        row->showOnSuccess = true;
        if (!isOn(query, parser::TOKEN_TRANSPORT)) {
            row->value = "OFF";
            outcome(vd->clearTransportDG(), "Transport Clear success", "Failed to clear Transport ");
            return true;
        }
        row->value = "ON";
        bool sharedOnly = false;
        const std::uint8_t options = transportOptions(query, &sharedOnly);
        if (sharedOnly && exclusiveSpare) {
            row->result = -1;
            row->description = "Invalid option given, Exclusive hotspares present.";
            return true;
        }
        outcome(vd->transportDG(options), "Transport " + word + " success", "Failed to transport " + word);
    }
    return true;
}

std::uint8_t SetDgCp::transportOptions(const OptionQuery& query, bool* sharedOnly)
{
    const bool named = vdpd::has(query, parser::TOKEN_EXCLUSIVE_DHSP) || vdpd::has(query, parser::TOKEN_SHARED_DHSP);
    bool exclusive = !named, shared = !named;
    if (vdpd::has(query, parser::TOKEN_EXCLUSIVE_DHSP))
        exclusive = isOn(query, parser::TOKEN_EXCLUSIVE_DHSP);
    if (vdpd::has(query, parser::TOKEN_SHARED_DHSP))
        shared = isOn(query, parser::TOKEN_SHARED_DHSP);
    *sharedOnly = !exclusive && shared;
    if (exclusive && !shared)
        return kTransportExclusiveSpares;
    if (!exclusive && !shared)
        return kTransportNoSpares;
    return kTransportAllSpares;
}

bool SetDgCp::hasExclusiveSpare(Array* array, long number)
{
    ArrayList<Spare*>* spares = nullptr;
    if (array->getSpareList(&spares) != 0 || spares == nullptr)
        return false;
    for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
        PhysicalDevice* pd = nullptr;
        if (spares->get(i) == nullptr || spares->get(i)->getPd(&pd) != 0 || pd == nullptr)
            continue;
        ArrayList<std::uint8_t> groups(4);
        if (pd->getDedicatedDGList(&groups) == 0 && groups.getCount() == 1 && groups.get(0) == number)
            return true;
    }
    return false;
}

} // namespace quovarn
