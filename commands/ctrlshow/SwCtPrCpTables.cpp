// The configuration tables of the controller summary: drive-group topology,
// missing drives, virtual drives, EPD, JBOD and all drives, and the energy pack.

#include "commands/ctrlshow/SwCtPrCp.h"

#include "commands/enclosure/ShowEncInfoCp.h"
#include "commands/energypack/SwBbuCp.h"
#include "cvfdata/ExtEnclList.h"
#include "driver/CpController.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/SnapShotRaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/SizeFormat.h"
#include "runtime/support/RunFlags.h"

#include <algorithm>
#include <cstring>

namespace quovarn {
namespace {

constexpr std::uint16_t kJbodState = 0x40;
constexpr std::uint16_t kMissingDevice = 0xFFFF;

// The firmware configuration record as the missing-drive walk reads it.
constexpr unsigned kCfgOwnSizeOffset = 0;
constexpr unsigned kCfgArrayCountOffset = 4;
constexpr unsigned kCfgFirstArrayOffset = 32;
constexpr unsigned kArrayDrivesOffset = 32;
constexpr unsigned kArrayCountOffset = 8;
constexpr unsigned kArrayBytes = 288;
constexpr unsigned kArrayExtBytes = 544;
constexpr unsigned kDriveEntryBytes = 8;
constexpr unsigned kDriveEntryExtBytes = 16;

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16); }
std::uint64_t le64(const std::uint8_t* p) { return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32); }

void addCount(json::Object& data, const std::string& name, long count)
{
    data[name] = json::TrivialType_T<long>(count);
}

void addLegend(json::Object& data, const std::string& legend)
{
    data.Insert(json::Object::Member(json::Object::kLegacyMessage, json::TrivialType_T<std::string>(legend)));
}

// A table with rows: its count, the rows and its legend.
void addTable(json::Object& data, const std::string& countName, long count, const std::string& tableName,
              const json::Array& rows, const std::string& legend)
{
    addCount(data, countName, count);
    data[tableName] = rows;
    addLegend(data, legend);
}

void appendRow(json::Array& rows, const json::Object& row)
{
    if (!row.Empty())
        rows.Insert(json::UnknownElement(row));
}

// The drive list, sorted by enclosure and slot; null when it cannot be read.
int sortedPdList(RaidManager* manager, ArrayList<PhysicalDevice*>** list)
{
    *list = nullptr;
    int status = manager->getPdList(list);
    if (status != 0)
        return status;
    if (*list == nullptr)
        return -1;
    (*list)->sort(&SwCtPrCp::comparePdEnclSlot);
    return 0;
}

// The block size of an array's drives, which its per-drive size counts in:
// that of its first drive present, 0 (taken as 512 bytes) when none is.
std::uint16_t arrayBlockSize(RaidManager* manager, const std::uint8_t* array, unsigned entries, unsigned entryBytes)
{
    for (unsigned j = 0; j < entries; ++j) {
        const std::uint16_t id = le16(array + kArrayDrivesOffset + j * entryBytes);
        if (id == kMissingDevice)
            continue;
        std::uint16_t blockSize = 0;
        PhysicalDevice* pd = manager->getPd(id);
        if (pd != nullptr && pd->getBlockSize(&blockSize) == 0)
            return blockSize;
        return 0;
    }
    return 0;
}

// The class whose name the log lines carry.
const char* owner(TableLayout layout)
{
    return layout == TableLayout::fullReport ? "SwCtAlCp" : "SwCtPrCp";
}

} // namespace

int SwCtPrCp::comparePdEnclSlot(const void* first, const void* second)
{
    return compareDrivesByEnclSlot(first, second);
}

int SwCtPrCp::getDGInfo(RaidManager* manager, TableLayout layout)
{
    debugPrint(3, "Entering %s::getDGInfo", owner(layout));
    ArrayList<DiskGroup*>* groups = nullptr;
    int status = manager->getDiskGroupList(&groups);
    if (status != 0)
        return status;
    if (groups == nullptr || groups->getCount() == 0)
        return 0;
    json::Array rows;
    std::uint8_t counter = 0;
    for (std::uint16_t i = 0; i < groups->getCount(); ++i) {
        DiskGroup* group = groups->get(i);
        group->getTopology(&rows, counter, false, false);
        ArrayList<Array*>* arrays = nullptr;
        status = group->getArrayList(&arrays);
        if (status != 0 || arrays == nullptr || arrays->getCount() == 0)
            continue;
        ArrayList<VirtualDisk*>* vds = nullptr;
        // A group whose first array holds no virtual drive takes a number like any other.
        if (arrays->get(0)->getVdList(&vds) == 0 && vds != nullptr && vds->getCount() > 0 &&
            vds->get(0)->isVolumeEPD())
            continue;
        ++counter;
    }
    if (layout == TableLayout::fullReport ? counter != 0 : !rows.Empty()) {
        addTable(*responseData, alternativeVocabulary() ? "Arrays" : "Drive Groups", counter, "TOPOLOGY", rows,
                 DiskGroup::getTopologyLegend());
    }
    return status;
}

int SwCtPrCp::getMissingDrvTable(RaidManager* manager)
{
    debugPrint(3, "Entering SwCtPrCp::getMissingDrvTable");
    std::uint8_t* cfg = nullptr;
    int status = manager->getKrCfgData(&cfg);
    if (cfg == nullptr)
        return status;
    Adapter* adapter = nullptr;
    const bool extended = manager->getAdapter(&adapter) == 0 && adapter != nullptr && adapter->isSupportKrArrayExt();
    const unsigned arrayBytes = extended ? kArrayExtBytes : kArrayBytes;
    const unsigned entryBytes = extended ? kDriveEntryExtBytes : kDriveEntryBytes;
    // The walk stays inside the bytes the record says it holds.
    const std::uint64_t recordBytes = le32(cfg + kCfgOwnSizeOffset);
    const unsigned arrays = le16(cfg + kCfgArrayCountOffset);
    json::Array rows;
    for (unsigned i = 0; i < arrays; ++i) {
        const std::uint64_t at = kCfgFirstArrayOffset + std::uint64_t(i) * arrayBytes;
        if (at + arrayBytes > recordBytes)
            break;
        const std::uint8_t* array = cfg + at;
        const unsigned drives = extended ? le16(array + kArrayCountOffset) : array[kArrayCountOffset];
        const unsigned room = (arrayBytes - kArrayDrivesOffset) / entryBytes;
        const std::uint16_t blockSize = arrayBlockSize(manager, array, std::min(drives, room), entryBytes);
        for (unsigned j = 0; j < drives && j < room; ++j) {
            if (le16(array + kArrayDrivesOffset + j * entryBytes) != kMissingDevice)
                continue;
            char size[kSizeTextBytes];
            formatSize(blocksToKib(le64(array), blockSize), size);
            json::Object row;
            row["Array"] = json::TrivialType_T<long>(i);
            row["Row"] = json::TrivialType_T<long>(j);
            row["Size"] = json::TrivialType_T<std::string>(size);
            rows.Insert(json::UnknownElement(row));
        }
    }
    debugPrint(4, "SwCtPrCp::getMissingDrvTable total missing PDs=%ld", static_cast<long>(rows.Size()));
    if (!rows.Empty()) {
        addCount(*responseData, "Missing Drives Count", static_cast<long>(rows.Size()));
        (*responseData)["Missing Drives"] = rows;
    }
    return status;
}

int SwCtPrCp::getVDInfoTable(RaidManager* manager, TableLayout layout)
{
    debugPrint(3, "Entering %s::getVDInfoTable", owner(layout));
    const bool full = layout == TableLayout::fullReport;
    Adapter* adapter = nullptr;
    std::uint32_t oem = 0;
    int status = manager->getAdapter(&adapter);
    // The full report needs the adapter and asks its OEM value after the list.
    if (full && status != 0)
        return status;
    if (!full && status == 0 && adapter != nullptr)
        adapter->getOem(&oem);
    ArrayList<VirtualDisk*>* vds = nullptr;
    status = manager->getVdList(&vds);
    if (full && adapter != nullptr)
        adapter->getOem(&oem);
    if (status != 0 || vds == nullptr)
        return status;
    manager->sortVdList(vds);
    json::Array rows;
    int count = 0;
    for (std::uint16_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (vd->isVolumeEPD())
            continue;
        json::Object row;
        status = vd->getVdInfo(&row);
        appendRow(rows, row);
        ++count;
    }
    debugPrint(4, "%s::getVDInfoTable processed total VDs=%d", owner(layout), count);
    if (!rows.Empty()) {
        addTable(*responseData, "Virtual Drives", count, "VD LIST", rows, vds->get(0)->getVdTableLegend(oem));
    }
    return status;
}

int SwCtPrCp::getEPDInfoTable(RaidManager* manager, bool epdLabel, TableLayout layout)
{
    debugPrint(3, "Entering %s::getEPDInfoTable%s", owner(layout), layout == TableLayout::summary ? " " : "");
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = sortedPdList(manager, &pds);
    if (status != 0)
        return status;
    json::Array rows;
    int count = 0;
    for (std::uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        bool epd = false;
        VirtualDisk* volume = nullptr;
        if (pd->isPdEpd(&epd) != 0 || !epd || pd->getPdVdConfig(&volume) != 0 || volume == nullptr)
            continue;
        json::Object row;
        volume->getEpdInfo(&row);
        appendRow(rows, row);
        ++count;
    }
    debugPrint(4, "%s::getEPDInfoTable processed total EPDs=%d", owner(layout), count);
    if (!rows.Empty()) {
        addTable(*responseData, epdLabel ? "Emulated Physical Drives" : "JBOD Drives", count,
                 epdLabel ? "EPD LIST" : "JBOD LIST", rows, pds->get(0)->getJbodTableLegend());
    }
    return 0;
}

int SwCtPrCp::getJBODInfoTable(RaidManager* manager)
{
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = sortedPdList(manager, &pds);
    if (status != 0)
        return status;
    json::Array rows;
    int count = 0;
    for (std::uint16_t i = 0; i < pds->getCount(); ++i) {
        PhysicalDevice* pd = pds->get(i);
        std::uint16_t state = 0;
        if (pd->getFwState(&state) != 0 || state != kJbodState)
            continue;
        json::Object row;
        pd->PdInfo(row);
        appendRow(rows, row);
        ++count;
    }
    if (!rows.Empty()) {
        addTable(*responseData, "JBOD Drives", count, "JBOD LIST", rows, pds->get(0)->getJbodTableLegend());
    }
    return 0;
}

int SwCtPrCp::getPDInfoTable(RaidManager* manager, TableLayout layout)
{
    debugPrint(3, "Entering %s::getPDInfoTable", owner(layout));
    ArrayList<PhysicalDevice*>* pds = nullptr;
    int status = sortedPdList(manager, &pds);
    if (status != 0)
        return status;
    debugPrint(4, "%s::getPDInfoTable procesing total PDs=%d", owner(layout), static_cast<int>(pds->getCount()));
    json::Array rows;
    for (std::uint16_t i = 0; i < pds->getCount(); ++i) {
        json::Object row;
        pds->get(i)->PdInfo(row);
        appendRow(rows, row);
    }
    std::uint16_t drives = 0;
    if (manager->getPdCount(&drives) != 0)
        drives = 0;
    if (!rows.Empty()) {
        addTable(*responseData, "Physical Drives", drives, oemWording && layout == TableLayout::summary ? "Drive LIST" : "PD LIST", rows,
                 pds->get(0)->getPdTableLegend());
    }
    return 0;
}

int SwCtPrCp::getEncInfoTable(CpController* controller)
{
    debugPrint(3, "Entering SwCtPrCp::getEncInfoTable");
    ExtEnclList* list = ExtEnclList::getInstance(controller->getController());
    // A list that could not be read is a failed section, not a controller
    // without enclosures (the table of an earlier build is not this one's).
    if (int status = list->extractEnclosureList(controller->getController(), 0); status != 0)
        return status;
    const std::uint16_t count = list->getEnclCount();
    auto* enclosures = static_cast<ShowEncInfoCp*>(ShowEncInfoCp::create(controller->getKind()));
    if (enclosures == nullptr)
        return 0;
    json::Array rows;
    enclosures->getListOfEncls(controller, rows);
    if (!rows.Empty())
        addTable(*responseData, "Enclosures", count, "Enclosure LIST", rows, ShowEncInfoCp::getEnclListLegend());
    delete enclosures;
    return 0;
}

int SwCtPrCp::getBBUInfoTable(CpController* controller)
{
    debugPrint(3, "Entering SwCtPrCp::getBBUInfoTable");
    auto* pack = static_cast<SwBbuCp*>(SwBbuCp::create(controller->getKind()));
    if (pack == nullptr)
        return 0;
    int status = pack->handleBbuShowInfo(controller, *responseData);
    if (status == 1 || status == 34)
        status = 0;
    delete pack;
    return status;
}

} // namespace quovarn
