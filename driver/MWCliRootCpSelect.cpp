// The base processor's selections and checks: turning the drive and
// virtual-drive parts of an object path into model objects, and the
// membership questions processors ask about volumes, drives and groups.

#include "driver/MWCliRootCp.h"

#include "cvfdata/ExtEnclList.h"
#include "driver/CpController.h"
#include "driver/SelectionIndex.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "parser/CmdObject.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Messages.h"

#include <cstdio>

namespace quovarn {
namespace {

using parser::OptionQuery;

constexpr int kAll = parser::TOKEN_OBJ_ALL;
constexpr std::uint16_t kNoEnclosure = 0xFFFF;
constexpr std::uint16_t kNoDevice = 0xFFFF;

int optionValue(const OptionQuery& query, int token, int n)
{
    const KeyValue* option = query.getKeyValue(token, n);
    return option == nullptr ? 0 : parser::getKeyValueInt(option);
}

bool firstIsAll(const OptionQuery& query, int token)
{
    return query.getKeyValue(token, 0) != nullptr && optionValue(query, token, 0) == kAll;
}

std::string format(const char* pattern, int a, int b = 0, int c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::uint16_t deviceIdOf(PhysicalDevice* pd)
{
    std::uint16_t id = kNoDevice;
    if (pd->getDeviceId(&id) != 0)
        return kNoDevice;
    return id;
}

std::uint16_t enclosureOf(PhysicalDevice* pd)
{
    std::uint16_t id = kNoEnclosure;
    if (pd->getEnclDeviceId(&id) != 0)
        return kNoEnclosure;
    return id;
}

// The volumes of a group's first array; null when they cannot be read.
ArrayList<VirtualDisk*>* firstArrayVolumes(DiskGroup* group, bool* readable)
{
    ArrayList<Array*>* arrays = nullptr;
    *readable = group->getArrayList(&arrays) == 0 && arrays != nullptr;
    if (!*readable || arrays->getCount() == 0)
        return nullptr;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (arrays->get(0)->getVdList(&vds) != 0)
        return nullptr;
    return vds;
}

bool isEpdGroup(ArrayList<VirtualDisk*>* vds)
{
    return vds != nullptr && vds->getCount() > 0 && vds->get(0)->isVolumeEPD() != 0;
}

} // namespace

int MWCliRootCp::compareDrivesByEnclSlot(const void* first, const void* second)
{
    PhysicalDevice* a = *static_cast<PhysicalDevice* const*>(first);
    PhysicalDevice* b = *static_cast<PhysicalDevice* const*>(second);
    std::uint16_t enclA = 0, enclB = 0, idA = 0, idB = 0;
    std::uint8_t slotA = 0, slotB = 0;
    // An unreadable pair counts as equal, so the sort never meets an
    // answer that contradicts another.
    if (a->getEnclDeviceId(&enclA) != 0 || b->getEnclDeviceId(&enclB) != 0 || a->getSlotNumber(&slotA) != 0 ||
        b->getSlotNumber(&slotB) != 0)
        return 0;
    if (enclA != enclB)
        return enclA < enclB ? -1 : 1;
    if (slotA != slotB)
        return slotA < slotB ? -1 : 1;
    if (a->getDeviceId(&idA) != 0 || b->getDeviceId(&idB) != 0 || idA == idB)
        return 0;
    return idA < idB ? -1 : 1;
}

int MWCliRootCp::extractDriveList(CpController* controller, CmdObject* command, ArrayList<PhysicalDevice*>* drives,
                                  ArrayList<EnclSlotId*>* missing)
{
    debugPrint(3, "Entering MWCliRootCp::extractDriveList");
    ArrayList<PhysicalDevice*>* all = nullptr;
    if (currentRaidManager == nullptr || currentRaidManager->getPdList(&all) != 0 || all == nullptr ||
        all->getCount() == 0) {
        debugPrint(1, "MWCliRootCp::extractDriveList Drives are not connected to controller");
        return -1;
    }
    all->sort(&compareDrivesByEnclSlot);

    OptionQuery query(command->getOptionList());
    const bool counters = query.getKeyValue(parser::TOKEN_ERRORCOUNTERS, 0) != nullptr;
    const int firstEncl = optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, 0);
    const bool allEncl = firstEncl == kAll;
    const bool allSlots = firstIsAll(query, parser::TOKEN_OBJ_SLOT);
    const std::vector<std::uint8_t> slots = namedSlots(query);
    const int ctrl = getCurrentCtrlNumber();
    bool anyMissing = false;

    // Every drive of the enclosure (in the sorted order).
    auto takeAllSlots = [&](std::uint16_t encl) {
        for (std::uint16_t i = 0; i < all->getCount(); ++i) {
            PhysicalDevice* pd = all->get(i);
            if (enclosureOf(pd) == encl && deviceIdOf(pd) != kNoDevice)
                drives->add(pd);
        }
    };
    auto noteMissing = [&](std::uint16_t encl, int slot) {
        if (missing != nullptr)
            missing->add(new EnclSlotId(encl, static_cast<std::uint8_t>(slot)));
        anyMissing = true;
    };

    if (firstEncl == kNoEnclosure) {
        if (allSlots) {
            takeAllSlots(kNoEnclosure);
        } else {
            DriveSlotIndex<PhysicalDevice*> bySlot;
            for (std::uint16_t i = 0; i < all->getCount(); ++i) {
                PhysicalDevice* pd = all->get(i);
                std::uint8_t slot = 0;
                if (enclosureOf(pd) == kNoEnclosure && deviceIdOf(pd) != kNoDevice && pd->getSlotNumber(&slot) == 0)
                    bySlot.add(kNoEnclosure, slot, pd);
            }
            for (const std::uint8_t slot : slots) {
                const std::vector<PhysicalDevice*>& found = bySlot.at(kNoEnclosure, slot);
                for (PhysicalDevice* pd : found)
                    drives->add(pd);
                if (!found.empty())
                    continue;
                if (counters)
                    noteMissing(kNoEnclosure, slot);
                else
                    crtDtldStatusForPd(format("/c%d/s%d", ctrl, slot), "Drive not found", -1);
            }
            if (counters && anyMissing)
                return -1;
        }
        if (drives->getCount() == 0)
            return reportNoDrive(allSlots ? format("/c%d/sALL", ctrl) : std::string());
        return 0;
    }

    ExtEnclList* table = ExtEnclList::getInstance(controller->getController());
    if (int status = table->EnclosureCompleteList(controller->getController()); status != 0)
        return reportEnclosuresUnread(status);
    const std::uint8_t completeCount = table->getCompleteListCount();
    if (int status = table->extractEnclosureList(controller->getController(), 0); status != 0) {
        debugPrint(1, "MWCliRootCp::extractDriveList extEnclosureInfoPtr->extractEnclosureList failed");
        return reportEnclosuresUnread(status);
    }
    std::vector<std::uint16_t> enclosures;
    if (allEncl) {
        for (std::uint8_t i = 0; i < completeCount; ++i) {
            std::uint16_t id = 0;
            if (table->getCompleteListEnclDeviceId(i, &id) == 0)
                enclosures.push_back(id);
        }
    } else {
        for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_ENCLOSURE); ++n)
            enclosures.push_back(static_cast<std::uint16_t>(optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, n)));
    }
    auto inTable = [](std::uint8_t count, auto read, std::uint16_t e) {
        for (std::uint8_t i = 0; i < count; ++i) {
            std::uint16_t id = 0;
            if (read(i, &id) == 0 && id == e)
                return true;
        }
        return false;
    };
    auto inComplete = [&](std::uint16_t e) {
        return inTable(completeCount, [&](std::uint8_t i, std::uint16_t* id) {
            return table->getCompleteListEnclDeviceId(i, id); }, e);
    };
    auto inDeduplicated = [&](std::uint16_t e) {
        return inTable(table->getEnclCount(), [&](std::uint8_t i, std::uint16_t* id) {
            return table->getEnclDeviceId(i, id); }, e);
    };

    for (std::uint16_t e : enclosures) {
        if (!inComplete(e)) {
            const std::string message = format("Enclosure %d not found", e);
            if (allSlots) {
                crtDtldStatusForPd(format("/c%d/e%d/sALL", ctrl, e), message, -1);
                continue;
            }
            for (const std::uint8_t slot : slots)
                crtDtldStatusForPd(format("/c%d/e%d/s%d", ctrl, e, slot), message, -1);
            continue;
        }
        if (allSlots) {
            takeAllSlots(e);
            continue;
        }
        for (const std::uint8_t slot : slots) {
            EnclSlotId where(e, slot);
            if (PhysicalDevice* pd = currentRaidManager->getPd(&where)) {
                drives->add(pd);
                continue;
            }
            if (!inDeduplicated(e))
                continue;
            if (counters)
                noteMissing(e, slot);
            else
                crtDtldStatusForPd(format("/c%d/e%d/s%d", ctrl, e, slot), "Drive not found", -1);
        }
    }
    if (counters && anyMissing) {
        drives->sort(&compareDrivesByEnclSlot);
        return -1;
    }
    if (drives->getCount() == 0)
        return reportNoDrive(std::string());
    drives->sort(&compareDrivesByEnclSlot);
    return 0;
}

int MWCliRootCp::reportEnclosuresUnread(int status)
{
    return reportListUnread(status, kEnclosuresUnread);
}

int MWCliRootCp::reportListUnread(int status, const char* description)
{
    handleOuput(status, description);
    return status < 0 ? 255 : status;
}

int MWCliRootCp::reportNoDrive(const std::string& allSlotsObject)
{
    if (!allSlotsObject.empty())
        crtDtldStatusForPd(allSlotsObject, "Drives not found", -1);
    handleOuput(1, "No drive found!");
    return -1;
}

int MWCliRootCp::validateVDorEPDList(CpController* controller, const OptionQuery& query, const std::string& operation,
                                     bool* vdNamed, bool* allNamed)
{
    const std::string word = query.getKeyValue(parser::TOKEN_OBJ_JBOD, 0) != nullptr ? "JBOD" : "EPD";
    *vdNamed = query.getKeyValue(parser::TOKEN_OBJ_VD, 0) != nullptr;
    *allNamed = *vdNamed ? firstIsAll(query, parser::TOKEN_OBJ_VD) : firstIsAll(query, parser::TOKEN_OBJ_EPD);
    const std::string failed = operation + " " + (*vdNamed ? std::string("VD") : word) + " operation failed";

    RaidManager* manager =
        controller != nullptr ? RaidManager::getInstance(controller->getController()) : nullptr;
    if (manager == nullptr) {
        handleOuput(-1, failed);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0) {
        handleOuput(-1, "Failed to communicate with the Controller.");
        return -1;
    }
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdList(&vds) != 0 || vds == nullptr) {
        handleOuput(-1, failed);
        return -1;
    }
    manager->sortVdList(vds);
    int vdCount = 0, epdCount = 0;
    for (std::uint16_t i = 0; i < vds->getCount(); ++i)
        ++(vds->get(i)->isVolumeEPD() != 0 ? epdCount : vdCount);
    debugPrint(4, "MWCliRootCp::validateVDorEPDList vdCnt=%d epdCnt=%d isAllTkn=%d", vdCount, epdCount,
               *allNamed ? 1 : 0);
    if (*vdNamed && *allNamed && vdCount == 0) {
        handleOuput(0, Resource::getInstance()->getMessage(2));
        return kNothingConfigured;
    }
    if (!*vdNamed && *allNamed && epdCount == 0) {
        handleOuput(0, "No " + word + "s have been configured");
        return kNothingConfigured;
    }
    return 0;
}

int MWCliRootCp::validateIsVDorEPD(VirtualDisk* vd, bool userNamedVd, const std::string& operation, bool quiet,
                                   std::uint16_t number, bool userNamedEpd)
{
    const bool epd = vd->isVolumeEPD() != 0;
    debugPrint(3, "Entering MWCliRootCp::validateIsVDorEPD ldNumber=%d isEPD=%d isUserReqisVD=%d", number,
               epd ? 1 : 0, userNamedVd ? 1 : 0);
    if (userNamedVd ? !epd : epd)
        return 0;
    if (quiet)
        return -1;
    const char* message = epd ? "Invalid VD number" : (userNamedEpd ? "Invalid EPD number" : "Invalid JBOD number");
    json::Object row;
    crtDtldStatusForLdOp(static_cast<std::uint8_t>(number), operation, -1, message, row, userNamedVd, userNamedEpd);
    detailedStatus->Insert(json::UnknownElement(row));
    return -1;
}

bool MWCliRootCp::isVdInUsrList(VirtualDisk* vd, const OptionQuery& query)
{
    auto* id = dynamic_cast<VdId*>(vd->getId());
    if (id == nullptr)
        return false;
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_VD); ++n)
        if (static_cast<std::uint16_t>(optionValue(query, parser::TOKEN_OBJ_VD, n)) == id->getTargetId())
            return true;
    return false;
}

bool MWCliRootCp::GivenPdsValid(const OptionQuery& query)
{
    if (query.getKeyValue(parser::TOKEN_OBJ_PD, 0) == nullptr || firstIsAll(query, parser::TOKEN_OBJ_PD))
        return true;
    ArrayList<PhysicalDevice*>* all = nullptr;
    if (currentRaidManager == nullptr || currentRaidManager->getPdList(&all) != 0)
        all = nullptr;
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_PD); ++n) {
        const int encl = optionValue(query, parser::TOKEN_OBJ_ENCLOSURE, n);
        const int slot = optionValue(query, parser::TOKEN_OBJ_PD, n);
        EnclSlotId where(static_cast<std::uint16_t>(encl), static_cast<std::uint8_t>(slot));
        PhysicalDevice* pd = currentRaidManager != nullptr ? currentRaidManager->getPd(&where) : nullptr;
        bool present = false;
        if (pd != nullptr && all != nullptr) {
            const std::uint16_t id = deviceIdOf(pd);
            for (std::uint16_t i = 0; i < all->getCount() && !present; ++i)
                present = deviceIdOf(all->get(i)) == id;
        }
        debugPrint(4, "MWCliRootCp::GivenPdsValid ex:sx=E%d:S%d %s ", encl, slot, present ? "present" : "not-present");
        if (!present)
            return false;
    }
    return true;
}

bool MWCliRootCp::isDgInGivenDgList(int group, const OptionQuery& query)
{
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_DG); ++n)
        if (optionValue(query, parser::TOKEN_OBJ_DG, n) == group)
            return true;
    return false;
}

std::vector<DiskGroup*> MWCliRootCp::numberedDiskGroups(RaidManager* manager)
{
    std::vector<DiskGroup*> numbered;
    ArrayList<DiskGroup*>* groups = nullptr;
    if (manager == nullptr || manager->getDiskGroupList(&groups) != 0 || groups == nullptr)
        return numbered;
    for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
        bool readable = false;
        ArrayList<VirtualDisk*>* vds = firstArrayVolumes(groups->get(i), &readable);
        if (readable && !isEpdGroup(vds))
            numbered.push_back(groups->get(i));
    }
    return numbered;
}

bool MWCliRootCp::isVdInGivenDgList(VirtualDisk* vd, const OptionQuery& query)
{
    if (firstIsAll(query, parser::TOKEN_OBJ_DG))
        return true;
    auto* id = dynamic_cast<VdId*>(vd->getId());
    const std::vector<DiskGroup*> groups = numberedDiskGroups(currentRaidManager);
    for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_DG); ++n) {
        const int number = optionValue(query, parser::TOKEN_OBJ_DG, n);
        if (number < 0 || static_cast<std::size_t>(number) >= groups.size())
            continue;
        bool readable = false;
        ArrayList<VirtualDisk*>* vds = firstArrayVolumes(groups[number], &readable);
        if (!readable)
            return false;
        if (vds == nullptr || isEpdGroup(vds))
            continue;
        for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
            auto* other = dynamic_cast<VdId*>(vds->get(i)->getId());
            if (id != nullptr && other != nullptr && other->getTargetId() == id->getTargetId())
                return true;
        }
    }
    debugPrint(4, "MWCliRootCp::isVdInGivenDgList given vd=%d is not present", id != nullptr ? id->getTargetId() : -1);
    return false;
}

bool MWCliRootCp::isPdInGivenDgList(PhysicalDevice* pd, const OptionQuery& query)
{
    const bool all = firstIsAll(query, parser::TOKEN_OBJ_DG);
    const std::uint16_t deviceId = deviceIdOf(pd);
    debugPrint(4, "MWCliRootCp::isPdInGivenDgList for pdDeviceid=%d dgAll=%d", deviceId, all ? 1 : 0);
    const std::vector<DiskGroup*> groups = numberedDiskGroups(currentRaidManager);
    std::vector<DiskGroup*> searched;
    if (all) {
        searched = groups;
    } else {
        for (int n = 0; n < query.getTokenCount(parser::TOKEN_OBJ_DG); ++n) {
            const int number = optionValue(query, parser::TOKEN_OBJ_DG, n);
            if (number >= 0 && static_cast<std::size_t>(number) < groups.size())
                searched.push_back(groups[number]);
        }
    }
    for (DiskGroup* group : searched) {
        ArrayList<Array*>* arrays = nullptr;
        if (group->getArrayList(&arrays) != 0 || arrays == nullptr)
            return false;
        for (std::uint16_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* members = nullptr;
            if (arrays->get(a)->getPdList(&members) != 0 || members == nullptr)
                continue;
            for (std::uint16_t i = 0; i < members->getCount(); ++i)
                if (deviceIdOf(members->get(i)) == deviceId)
                    return true;
        }
    }
    return false;
}

std::string MWCliRootCp::getLegend()
{
    return "DG=Arrays | Slot=Drive Bay No|VD=Virtual Drive/Logical Drive|EID=Enclosure Device ID";
}

} // namespace quovarn
