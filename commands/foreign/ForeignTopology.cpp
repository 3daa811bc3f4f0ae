// The topology outputs of the foreign-configuration processor: show all
// (the foreign drive groups as they are, with their virtual drives and the
// locked drives) and import preview (the groups as an import would leave
// them, foreign spares as global hot spares), and the drive rows that the
// summary shares with them.

#include "commands/foreign/ForeignCp.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"

#include <memory>

namespace quovarn {
namespace {

using Text = json::TrivialType_T<std::string>;
using Number = json::TrivialType_T<long>;

constexpr std::uint8_t kAllConfigs = 255;
constexpr std::uint8_t kReadMode = 1;

const char* const kSummaryColumns[] = {"DG", "EID:Slot", "Type", "State", "Size", "NoVDs"};
const char* const kTopologyColumns[] = {"DG",  "Arr", "Row", "EID:Slot", "DID", "Type",   "State", "BT",
                                        "Size", "PDC", "PI",  "SED",      "LW3", "FSpace", "TR"};

template <std::size_t N>
json::Object dashes(const char* const (&columns)[N])
{
    json::Object row;
    for (const char* column : columns)
        row[column] = Text("-");
    return row;
}

// The drive's own row in a foreign table; false when its drive row cannot be filled.
bool driveRow(PhysicalDevice* pd, bool topology, const char* state, json::Object* row)
{
    json::Object info;
    if (pd->PdInfo(info) != 0)
        return false;
    *row = ForeignCp::rowTemplate(topology);
    (*row)["EID:Slot"] = info["EID:Slt"];
    (*row)["Type"] = Text("DRIVE");
    (*row)["State"] = Text(state);
    (*row)["Size"] = info["Size"];
    if (topology) {
        (*row)["Row"] = Text("-");
        (*row)["DID"] = info["DID"];
        (*row)["FSpace"] = Text("-");
    }
    return true;
}

} // namespace

json::Object ForeignCp::rowTemplate(bool topology)
{
    return topology ? dashes(kTopologyColumns) : dashes(kSummaryColumns);
}

void ForeignCp::addSpareRows(RmCfg* cfg, json::Array* rows, bool topology, const char* state)
{
    ArrayList<Spare*>* spares = cfg != nullptr ? cfg->getSpareList() : nullptr;
    for (std::uint16_t i = 0; spares != nullptr && i < spares->getCount(); ++i) {
        Spare* spare = spares->get(i);
        PhysicalDevice* pd = nullptr;
        if (spare == nullptr || spare->getPd(&pd) != 0 || pd == nullptr || pd->isForeign() != 1)
            continue;
        std::uint16_t enclosure = 0;
        std::uint8_t slot = 0;
        json::Object row;
        if (pd->getEnclDeviceId(&enclosure) != 0 || pd->getSlotNumber(&slot) != 0 ||
            !driveRow(pd, topology, state, &row))
            continue;
        if (topology)
            row["TR"] = Text(pd->isPDdisabledForRemoval() == 1 ? "Y" : "N");
        rows->Insert(json::UnknownElement(row));
    }
}

void ForeignCp::addLockedRows(json::Array* rows, bool topology)
{
    currentRaidManager->refresh();
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (currentRaidManager->getPdList(&pds) != 0 || pds == nullptr)
        return;
    for (std::uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        json::Object row;
        if (pd != nullptr && lockedForeign(pd) && driveRow(pd, topology, "Locked", &row))
            rows->Insert(json::UnknownElement(row));
    }
}

int ForeignCp::process_show_all()
{
    debugPrint(3, "Entering ForeignCp::process_show_all");
    RmCfg* raw = nullptr;
    const int read = currentRaidManager->getFrnRmCfg(&raw, kAllConfigs, kReadMode);
    std::unique_ptr<RmCfg> cfg(raw);
    if (read != 0)
        return setStatus(read, "Failed to read foreign configuration");
    ArrayList<DiskGroup*>* groups = cfg != nullptr ? cfg->getDiskGroupList() : nullptr;
    if (groups == nullptr)
        return 0;

    json::Array topology;
    json::Array vdList;
    int n = 0;
    for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
        DiskGroup* dg = groups->get(g);
        bool foreign = false;
        if (dg == nullptr || dg->doesContainFrnCfg(&foreign) != 0 || !foreign)
            continue;
        ArrayList<Array*>* arrays = nullptr;
        if (int rc = dg->getArrayList(&arrays); rc != 0 || arrays == nullptr)
            return rc != 0 ? rc : -1;
        Array* first = nullptr;
        for (std::uint16_t a = 0; a < arrays->getCount() && first == nullptr; ++a) {
            bool missing = true;
            if (arrays->get(a) != nullptr && arrays->get(a)->isRecordMissing(&missing) == 0 && !missing)
                first = arrays->get(a);
        }
        if (first != nullptr) {
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (int rc = first->getVdList(&vds); rc != 0 || vds == nullptr)
                return setStatus(rc != 0 ? rc : -1, "Failed to get VdList");
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if (int rc = first->getPdList(&pds); rc != 0 || pds == nullptr)
                return setStatus(rc != 0 ? rc : -1, "Failed to get PdList");
            std::uint16_t blockSize = 0;
            for (std::uint16_t p = 0; p < pds->getCount(); ++p) {
                bool pdMissing = true;
                if (pds->get(p) == nullptr || pds->get(p)->isPdMissing(&pdMissing) != 0 || pdMissing)
                    continue;
                if (pds->get(p)->getBlockSize(&blockSize) != 0)
                    blockSize = 0;
                break;
            }
            for (std::uint16_t v = 0; v < vds->getCount(); ++v) {
                VirtualDisk* vd = vds->get(v);
                json::Object info;
                vd->getForeignVdInfo(&info);
                std::uint64_t blocks = 0;
                vd->getSize(&blocks);
                auto* id = dynamic_cast<VdId*>(vd->getId());
                json::Object row;
                row["DG"] = Number(n);
                row["VD"] = Number(id != nullptr ? id->getFullTargetId() : 0);
                row["Size"] = Text(sizeText(blocks, blockSize));
                row["Type"] = info.Find("TYPE") != info.End() ? info["TYPE"] : json::UnknownElement(Text("-"));
                row["Name"] = info.Find("Name") != info.End() ? info["Name"] : json::UnknownElement(Text(""));
                vdList.Insert(json::UnknownElement(row));
            }
        }
        dg->getTopology(&topology, static_cast<std::uint8_t>(n), false, true);
        ++n;
    }
    addSpareRows(cfg.get(), &topology, true, "frgn");
    const std::string legend = DiskGroup::getTopologyLegend();
    cfg.reset();
    addLockedRows(&topology, true);

    if (!topology.Empty()) {
        (*responseData)["Foreign Topology"] = topology;
        if (!vdList.Empty())
            (*responseData)["Foreign VD List"] = vdList;
        (*responseData)["Legacy Message"] = Text(legacyText(legend));
    }
    addGroupTotal(n);
    debugPrint(3, "Exiting ForeignCp::process_show_all");
    return setStatus(0, "");
}

int ForeignCp::process_preview()
{
    debugPrint(3, "Entering ForeignCp::process_preview");
    RmCfg* raw = nullptr;
    const int read = currentRaidManager->getFrnRmCfg(&raw, kAllConfigs, kReadMode);
    std::unique_ptr<RmCfg> cfg(raw);
    if (read != 0)
        return setStatus(read, "Failed to read foreign configuration");
    ArrayList<DiskGroup*>* groups = cfg != nullptr ? cfg->getDiskGroupList() : nullptr;
    if (groups == nullptr)
        return setStatus(-1, "Failed to read foreign configuration");

    json::Array preview;
    int n = 0;
    for (std::uint16_t g = 0; g < groups->getCount(); ++g) {
        DiskGroup* dg = groups->get(g);
        bool foreign = false;
        if (dg == nullptr || dg->doesContainFrnCfg(&foreign) != 0 || !foreign)
            continue;
        dg->getTopology(&preview, static_cast<std::uint8_t>(n), false, false);
        ++n;
    }
    addSpareRows(cfg.get(), &preview, true, "GHS");
    const std::string legend = DiskGroup::getTopologyLegend();
    cfg.reset();

    if (!preview.Empty()) {
        (*responseData)["FOREIGN PREVIEW"] = preview;
        (*responseData)["Legacy Message"] = Text(legend);
    }
    addGroupTotal(n);
    responseData->Insert(json::Object::Member(
        "Legacy Message",
        Text("\nuse \"/cx/fall import preview\" to preview import of single DG present in multiple foreign "
             "configurations\n")));
    debugPrint(3, "Exiting ForeignCp::process_preview");
    return setStatus(0, "");
}

} // namespace quovarn
