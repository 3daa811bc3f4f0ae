#include "commands/dg/DgCommon.h"

#include "driver/MWCliRootCp.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"

namespace quovarn::dg {

GroupKind groupKind(DiskGroup* group)
{
    ArrayList<Array*>* arrays = nullptr;
    if (group == nullptr || group->getArrayList(&arrays) != 0 || arrays == nullptr)
        return GroupKind::Unreadable;
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Nothing reads past an empty list: a group without a volume in its
    // first array has nothing a drive-group command could act on.
    if (arrays->getCount() == 0 || arrays->get(0) == nullptr || arrays->get(0)->getVdList(&vds) != 0 ||
        vds == nullptr || vds->getCount() == 0 || vds->get(0) == nullptr)
        return GroupKind::Empty;
    return vds->get(0)->isVolumeEPD() != 0 ? GroupKind::Epd : GroupKind::Candidate;
}

std::vector<DiskGroup*> candidateGroups(RaidManager* manager)
{
    std::vector<DiskGroup*> groups;
    ArrayList<DiskGroup*>* list = nullptr;
    if (manager == nullptr || manager->getDiskGroupList(&list) != 0 || list == nullptr)
        return groups;
    for (std::uint16_t i = 0; i < list->getCount(); ++i)
        if (groupKind(list->get(i)) == GroupKind::Candidate)
            groups.push_back(list->get(i));
    return groups;
}

DiskGroup* candidate(const std::vector<DiskGroup*>& groups, long number)
{
    if (number < 0 || static_cast<unsigned long>(number) >= groups.size())
        return nullptr;
    return groups[static_cast<std::size_t>(number)];
}

std::string kibText(std::uint64_t kib)
{
    char text[kSizeTextBytes] = {};
    if (oemWording)
        formatSizeIec(kib, text);
    else
        formatSize(kib, text);
    return text;
}

std::string completeDescription(MWCliRootCp& cp, int code, const std::string& description, const std::string& success,
                                const std::string& failure)
{
    if (code == 0)
        return description.empty() ? success : description;
    std::string fw = code > 0 && code <= 254 ? cp.getfwerrordescription(code) : std::string();
    if (!fw.empty())
        return fw;
    return description.empty() ? failure : description;
}

} // namespace quovarn::dg
