#include "commands/dg/CpShowFreeSpc.h"

#include "commands/dg/DgCommon.h"
#include "commands/vdpd/VdPdCommon.h"
#include "driver/CpController.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/support/RunFlags.h"

#include <memory>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr unsigned short kCpid = 5;
constexpr std::uint16_t kDefaultBlockSize = 512;

template <typename T>
json::TrivialType_T<T> value(T v)
{
    return json::TrivialType_T<T>(v);
}

// The size text of a free segment's blocks over all spans.
std::string sizeText(std::uint64_t total, std::uint16_t blockSize)
{
    return dg::kibText(blockSize == kDefaultBlockSize ? total / 2 : blockSize * (total / 1024));
}

} // namespace

CommandProcessor* CpShowFreeSpc::create(std::uint16_t kind) { return createForCorvane<CpShowFreeSpc>(kind); }

ArrayList<unsigned short>* CpShowFreeSpc::getTokenList() { return cpidTokenList(kCpid); }

std::string CpShowFreeSpc::getLegend()
{
    return oemWording ? "ID=Index|DG=Array |AftrVD=Identify Freespace After LD \n"
                      : "ID=Index|DG=Drive Group|AftrVD=Identify Freespace After VD \n";
}

int CpShowFreeSpc::process(CpController* controller, CmdObject* command)
{
    debugPrint(3, "Entering CpShowFreeSpc::process");
    RaidManager* manager =
        command != nullptr && controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr) {
        reportResult(255, "");
        handleOuput(255, *descriptionText);
        return 255;
    }
    currentRaidManager = manager;
    json::Array rows;
    const int count = getallfreespace(manager, rows);
    if (count == 0) {
        handleOuput(0, "No FreeSpace found");
        return 0;
    }
    json::Object listing;
    listing["FREE SPACE DETAILS"] = rows;
    listing["Total Slot Count"] = value<long>(count);
    listing["Legacy Message"] = value<std::string>(getLegend());
    (*responseData)["Response Data"] = listing;
    return 0;
}

int CpShowFreeSpc::getallfreespace(RaidManager* manager, json::Array& rows)
{
    const std::vector<DiskGroup*> groups = dg::candidateGroups(manager);
    int nextId = 1;
    for (std::size_t n = 0; n < groups.size(); ++n) {
        json::Array own;
        if (getfreespace(groups[n], static_cast<int>(n), own) > 0)
            appendNumbered(own, rows, &nextId);
    }
    return nextId - 1;
}

int CpShowFreeSpc::getFreeSpaceForDgs(RaidManager* manager, json::Array& rows, const OptionQuery& query)
{
    const int named = query.getTokenCount(parser::TOKEN_OBJ_DG);
    if (named == 0)
        return 0;
    if (vdpd::value(query, parser::TOKEN_OBJ_DG, 0) == vdpd::kAllObjects)
        return getallfreespace(manager, rows);
    const std::vector<DiskGroup*> groups = dg::candidateGroups(manager);
    int nextId = 1;
    for (int i = 0; i < named; ++i) {
        const int number = vdpd::value(query, parser::TOKEN_OBJ_DG, i);
        DiskGroup* group = dg::candidate(groups, number);
        json::Array own;
        if (group != nullptr && getfreespace(group, number, own) > 0)
            appendNumbered(own, rows, &nextId);
    }
    return nextId - 1;
}

int CpShowFreeSpc::getfreespace(DiskGroup* group, int number, json::Array& rows)
{
    ArrayList<Array*>* arrays = nullptr;
    if (group == nullptr || group->getArrayList(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0)
        return -1;
    Array* first = arrays->get(0);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (first == nullptr || first->getVdList(&vds) != 0 || vds == nullptr || vds->getCount() == 0)
        return -1;
    ArrayList<ArraySpaceInfo*>* raw = nullptr;
    if (first->getSpaceUsageInfo(&raw) != 0 || raw == nullptr)
        return -1;
    // The list and its segments are the caller's.
    std::unique_ptr<ArrayList<ArraySpaceInfo*>, void (*)(ArrayList<ArraySpaceInfo*>*)> segments(
        raw, [](ArrayList<ArraySpaceInfo*>* list) {
            for (std::uint16_t i = 0; i < list->getCount(); ++i)
                delete list->get(i);
            delete list;
        });
    std::uint16_t blockSize = 0;
    vds->get(0)->getBlockSizeOfVd(&blockSize);
    if (blockSize == 0)
        blockSize = kDefaultBlockSize;
    int produced = 0;
    json::Object row;
    row["ID"] = value<long>(0);
    row["DG"] = value<long>(0);
    row["AftrVD"] = value<std::string>("-");
    row["Size"] = value<std::string>("0 GB");
    for (std::uint16_t i = 0; i < segments->getCount(); ++i) {
        ArraySpaceInfo* segment = segments->get(i);
        std::uint64_t usable = 0;
        if (first->getUsableSize(segment, &usable) != 0)
            continue;
        if (VirtualDisk* vd = segment->getVd(); vd != nullptr) {
            auto* id = dynamic_cast<VdId*>(vd->getId());
            row["AftrVD"] = value<long>(id != nullptr ? id->getTargetId() : 0);
            continue;
        }
        const std::uint64_t total = usable * arrays->getCount();
        if (total != 0) {
            row["ID"] = value<long>(produced);
            row["DG"] = value<long>(number);
            row["Size"] = value<std::string>(sizeText(total, blockSize));
            rows.Insert(json::UnknownElement(row));
            ++produced;
        }
        row["AftrVD"] = value<std::string>("-");
    }
    return produced;
}

void CpShowFreeSpc::appendNumbered(const json::Array& from, json::Array& rows, int* nextId)
{
    for (auto it = from.Begin(); it != from.End(); ++it) {
        json::Object row = *it;
        row["ID"] = value<long>((*nextId)++);
        rows.Insert(json::UnknownElement(row));
    }
}

int CpShowFreeSpc::reportResult(int code, std::string description)
{
    setError(code, dg::completeDescription(*this, code, description, "Show Freespace Succeeded", "Show Freespace Failed"));
    return code;
}

} // namespace quovarn
