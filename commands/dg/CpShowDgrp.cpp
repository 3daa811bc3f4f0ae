#include "commands/dg/CpShowDgrp.h"

#include "commands/dg/CpShowFreeSpc.h"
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

#include <algorithm>
#include <cstring>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 3;
constexpr int kMsgNotFound = 3, kMsgShown = 58, kMsgShowFailed = 59, kMsgSomeMissing = 60;
constexpr std::uint16_t kStateHotSpare = 2, kStateJbod = 64;
const char* const kTopologyKeys[] = {"DG",  "Arr", "Row", "EID:Slot", "DID", "Type",  "State", "BT",
                                     "Size", "PDC", "PI",  "SED",      "LW3", "FSpace", "TR"};

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

std::string message(int id) { return Resource::getInstance()->getMessage(id); }
bool textOutput() { return getOutputMode() == OUTPUT_TEXT; }

bool allGroups(const OptionQuery& query) { return vdpd::value(query, parser::TOKEN_OBJ_DG, 0) == vdpd::kAllObjects; }

// Whether candidate number is selected: every one with dall, else the named ones.
bool selected(const OptionQuery& query, std::size_t number)
{
    if (allGroups(query))
        return true;
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_DG); ++n)
        if (vdpd::value(query, parser::TOKEN_OBJ_DG, n) == static_cast<long>(number))
            return true;
    return false;
}

VirtualDisk* firstVd(DiskGroup* group)
{
    ArrayList<Array*>* arrays = nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (group->getArrayList(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0 ||
        arrays->get(0) == nullptr || arrays->get(0)->getVdList(&vds) != 0 || vds == nullptr || vds->getCount() == 0)
        return nullptr;
    return vds->get(0);
}

// Drives without a readable enclosure, then slot, come first.
bool drivesBefore(PhysicalDevice* a, PhysicalDevice* b)
{
    std::uint16_t ea = 0, eb = 0;
    if (a->getEnclDeviceId(&ea) != 0)
        return b->getEnclDeviceId(&eb) == 0;
    if (b->getEnclDeviceId(&eb) != 0)
        return false;
    if (ea != eb)
        return ea < eb;
    std::uint8_t sa = 0, sb = 0;
    if (a->getSlotNumber(&sa) != 0)
        return b->getSlotNumber(&sb) == 0;
    if (b->getSlotNumber(&sb) != 0)
        return false;
    return sa < sb;
}

} // namespace

CommandProcessor* CpShowDgrp::create(std::uint16_t kind) { return createForCorvane<CpShowDgrp>(kind); }

ArrayList<unsigned short>* CpShowDgrp::getTokenList() { return cpidTokenList(kCpid); }

int CpShowDgrp::reportResult(int code, std::string description)
{
    if (code != 0 && description.empty()) {
        const std::string fw = code > 0 && code <= 254 ? getfwerrordescription(code) : std::string();
        if (processorCode != 0 && !descriptionText->empty())
            description = *descriptionText;
        else
            description = fw.empty() ? message(kMsgShowFailed) : fw;
    } else {
        description = dg::completeDescription(*this, code, description, message(kMsgShown), message(kMsgShowFailed));
    }
    setError(code, description);
    return code;
}

int CpShowDgrp::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CpShowDgrp::process");
    std::memset(messageBuffer, 0, sizeof messageBuffer);
    RaidManager* manager =
        command != nullptr && controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr)
        return reportResult(255, "");
    std::uint32_t oem = 0;
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) == 0 && adapter != nullptr)
        adapter->getOem(&oem);
    currentRaidManager = manager;
    currentCpController = controller;
    OptionQuery query(command->getOptionList());
    const bool lumatier = vdpd::has(query, parser::TOKEN_LUMATIER);
    const bool all = vdpd::has(query, parser::TOKEN_ALL);
    if (lumatier && (!allGroups(query) || all)) {
        reportResult(255, "");
        return 255;
    }
    const std::vector<DiskGroup*> groups = dg::candidateGroups(manager);
    if (lumatier)
        return static_cast<std::uint8_t>(process_cc(controller, groups));
    if (vdpd::has(query, parser::TOKEN_MIRROR))
        return static_cast<std::uint8_t>(process_mirror(controller, query, groups));

    json::Array topology;
    for (std::size_t i = 0; i < groups.size() && i <= 0xFF; ++i)
        if (selected(query, i))
            groups[i]->getTopology(&topology, static_cast<std::uint8_t>(i), false, false);
    const bool missing = notFoundRows(query, groups.size());
    spareRows(manager, topology);
    json::Object out;
    if (!topology.Empty()) {
        out["TOPOLOGY"] = topology;
        out["Legacy Message"] = value<std::string>(DiskGroup::getTopologyLegend());
    } else if (textOutput()) {
        out["Legacy Message"] = value<std::string>(message(kMsgNotFound));
    }
    if (all)
        allSections(manager, query, oem, out);
    if (!out.Empty())
        (*responseData)["Response Data"] = out;
    return missing ? reportResult(-1, message(kMsgSomeMissing)) : reportResult(0, "");
}

bool CpShowDgrp::notFoundRows(const OptionQuery& query, std::size_t candidates)
{
    if (allGroups(query))
        return false;
    bool missing = false;
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_DG); ++n) {
        // Compared in full: /d256 is no drive group 0.
        const long number = vdpd::value(query, parser::TOKEN_OBJ_DG, n);
        if (number >= 0 && static_cast<unsigned long>(number) < candidates)
            continue;
        json::Object row;
        row["DG"] = value<long>(number);
        row["Status"] = value<std::string>("Not found");
        detailedStatus->Insert(json::UnknownElement(row));
        missing = true;
    }
    return missing;
}

void CpShowDgrp::spareRows(RaidManager* manager, json::Array& rows)
{
    ArrayList<Spare*>* spares = nullptr;
    if (manager->getSpareList(&spares) != 0 || spares == nullptr)
        return;
    json::Object row;
    for (const char* key : kTopologyKeys)
        row[key] = value<std::string>("-");
    row["TR"] = value<std::string>("N");
    for (std::uint16_t i = 0; i < spares->getCount(); ++i) {
        PhysicalDevice* pd = nullptr;
        if (spares->get(i) == nullptr || spares->get(i)->getPd(&pd) != 0 || pd == nullptr)
            continue;
        std::uint16_t enclosure = 0;
        std::uint8_t slot = 0;
        if (pd->getEnclDeviceId(&enclosure) != 0 || pd->getSlotNumber(&slot) != 0)
            continue;
        const bool removable = pd->isPDdisabledForRemoval() != 0;
        json::Object info;
        if (pd->PdInfo(info) != 0)
            continue;
        row["EID:Slot"] = info["EID:Slt"];
        row["Type"] = value<std::string>("DRIVE");
        row["Row"] = value<std::string>("-");
        row["DID"] = info["DID"];
        row["FSpace"] = value<std::string>("-");
        row["State"] = info["State"];
        row["Size"] = info["Size"];
        row["TR"] = value<std::string>(removable ? "Y" : "N");
        rows.Insert(json::UnknownElement(row));
    }
}

void CpShowDgrp::allSections(RaidManager* manager, const OptionQuery& query, std::uint32_t oem, json::Object& out)
{
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) == 0 && vds != nullptr && vds->getCount() > 0) {
        json::Array rows;
        std::uint8_t count = 0;
        for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
            VirtualDisk* vd = vds->get(i);
            if (vd == nullptr || !isVdInGivenDgList(vd, query) || vd->isVolumeEPD() != 0)
                continue;
            json::Object info;
            vd->getVdInfo(&info);
            rows.Insert(json::UnknownElement(info));
            ++count;
        }
        if (!rows.Empty()) {
            out["VD LIST"] = rows;
            out["Legacy Message"] = value<std::string>(vds->get(0)->getVdTableLegend(oem));
            out["Total VD Count"] = value<long>(count);
        }
    }
    driveSections(manager, query, out);
    json::Array free;
    CpShowFreeSpc freeSpace;
    const int slots = freeSpace.getFreeSpaceForDgs(manager, free, query);
    if (!free.Empty()) {
        out["FREE SPACE DETAILS"] = free;
        out["Legacy Message"] = value<std::string>(CpShowFreeSpc::getLegend());
        out["Total Free Slots"] = value<long>(slots);
    }
}

void CpShowDgrp::driveSections(RaidManager* manager, const OptionQuery& query, json::Object& out)
{
    ArrayList<PhysicalDevice*>* list = nullptr;
    if (manager->getPdList(&list) != 0 || list == nullptr || list->getCount() == 0)
        return;
    std::vector<PhysicalDevice*> drives;
    for (std::uint16_t i = 0; i < list->getCount(); ++i)
        if (list->get(i) != nullptr)
            drives.push_back(list->get(i));
    std::stable_sort(drives.begin(), drives.end(), drivesBefore);
    json::Array inGroups, unconfigured;
    for (PhysicalDevice* pd : drives) {
        json::Object info;
        if (pd->PdInfo(info) != 0)
            continue;
        bool epd = false;
        std::uint16_t state = 0;
        std::uint8_t type = 255;
        pd->isPdEpd(&epd);
        pd->getFwState(&state);
        pd->getDeviceType(&type);
        if (epd || state == kStateHotSpare || state == kStateJbod || type != 0)
            continue;
        (isPdInGivenDgList(pd, query) ? inGroups : unconfigured).Insert(json::UnknownElement(info));
    }
    const std::string legend = drives.empty() ? std::string() : drives.front()->getPdTableLegend();
    if (!inGroups.Empty()) {
        out["DG Drive LIST"] = inGroups;
        out["Legacy Message"] = value<std::string>(legend);
        out["Total Drive Count"] = value<long>(static_cast<long>(inGroups.Size()));
    }
    if (!unconfigured.Empty() && allGroups(query)) {
        out["UN-CONFIGURED DRIVE LIST"] = unconfigured;
        out["Legacy Message"] = value<std::string>(legend);
        out["Unconfigured Drive Count"] = value<long>(static_cast<long>(unconfigured.Size()));
    }
}

int CpShowDgrp::process_mirror(CpController* controller, const OptionQuery& query,
                               const std::vector<DiskGroup*>& groups)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return reportResult(255, "");
    Adapter* adapter = nullptr;
    bool supported = false;
    if (manager->getAdapter(&adapter) != 0 || adapter == nullptr || adapter->isBreakMirrorSupported(&supported) != 0 ||
        !supported)
        return reportResult(-1, "Mirroring feature is not supported");
    bool missing = notFoundRows(query, groups.size());
    json::Array rows;
    for (std::size_t i = 0; i < groups.size() && i <= 0xFF; ++i) {
        bool foreign = false;
        groups[i]->doesContainFrnCfg(&foreign);
        if (!selected(query, i))
            continue;
        ArrayList<Array*>* arrays = nullptr;
        if (groups[i]->getArrayList(&arrays) != 0 || arrays == nullptr)
            return -1;
        VirtualDisk* vd = firstVd(groups[i]);
        if (vd == nullptr || vd->isJoinMirrorSet() == 0) {
            missing = true;
            continue;
        }
        json::Object info;
        vd->getVdInfo(&info);
        json::Object row;
        row["DG"] = value<long>(static_cast<long>(i));
        row["EID:Slot"] = value<std::string>("-");
        row["DID"] = value<std::string>("-");
        row["Type"] = info.Find("TYPE") != info.End() ? info["TYPE"] : json::UnknownElement(value<std::string>("-"));
        row["State"] = value<std::string>(foreign ? "Frgn" : "-");
        row["Size"] = value<std::string>("-");
        for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (arrays->get(a) == nullptr)
                return -1;
            if (arrays->get(a)->getPdList(&pds) != 0 || pds == nullptr)
                continue;
            for (std::uint16_t p = 0; p < pds->getCount(); ++p) {
                bool gone = false;
                json::Object drive;
                if (pds->get(p) == nullptr || (pds->get(p)->isPdMissing(&gone) == 0 && gone) ||
                    pds->get(p)->PdInfo(drive) != 0)
                    continue;
                row["EID:Slot"] = drive["EID:Slt"];
                row["DID"] = drive["DID"];
                row["Size"] = drive["Size"];
            }
        }
        rows.Insert(json::UnknownElement(row));
    }
    json::Object out;
    if (!rows.Empty()) {
        out["TOPOLOGY"] = rows;
        out["Legacy Message"] = value<std::string>(DiskGroup::getTopologyLegend());
    } else if (textOutput()) {
        out["Legacy Message"] = value<std::string>(oemWording ? "No mirrored Arrays found" : "No mirrored diskgroups found");
    }
    (*responseData)["Response Data"] = out;
    return missing ? reportResult(-1, "Some of the mentioned drive groups doesn't have mirror") : reportResult(0, "");
}

int CpShowDgrp::process_cc(CpController* controller, const std::vector<DiskGroup*>& groups)
{
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    if (manager == nullptr)
        return reportResult(255, "");
    json::Array lumatier;
    long lumatierCount = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        ArrayList<Array*>* arrays = nullptr;
        if (int status = groups[i]->getArrayList(&arrays); status != 0 || arrays == nullptr)
            return static_cast<std::uint8_t>(status != 0 ? status : -1);
        VirtualDisk* vd = firstVd(groups[i]);
        if (vd != nullptr && vd->isVdSSCD() != 0) {
            groups[i]->getTopology(&lumatier, static_cast<std::uint8_t>(i), true, false);
            ++lumatierCount;
        }
    }
    json::Array cached;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) == 0 && vds != nullptr)
        for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
            auto* id = vds->get(i) != nullptr ? dynamic_cast<VdId*>(vds->get(i)->getId()) : nullptr;
            std::uint8_t isCached = 0;
            if (id == nullptr || manager->getSSDCachingStatus(id->getTargetId(), &isCached) != 0 || isCached == 0)
                continue;
            json::Object info;
            vds->get(i)->getVdInfo(&info);
            cached.Insert(json::UnknownElement(info));
        }
    json::Object out;
    if (!lumatier.Empty()) {
        out["Lumatier Virtual Drives"] = lumatier;
        out["Total Lumatier Virtual Drives"] = value<long>(lumatierCount);
        if (!cached.Empty())
            out["Cached Virtual Drives"] = cached;
        out["Total Cached Drives"] = value<long>(static_cast<long>(cached.Size()));
    } else if (textOutput()) {
        out["Legacy Message"] = value<std::string>("Couldn't find any lumatier configuration");
    }
    if (!out.Empty())
        (*responseData)["Response Data"] = out;
    return reportResult(0, "");
}

} // namespace quovarn
