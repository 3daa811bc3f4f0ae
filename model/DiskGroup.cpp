// The disk group: its arrays, its size and free-space figures, and the
// TOPOLOGY rows that describe it.

#include "model/DiskGroup.h"

#include <cstdio>
#include <cstring>

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/ArraySpaceInfo.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"

namespace quovarn {

namespace {

// Start value of the minimum searches, which a smaller size replaces. getMinArraySize returns it
// unchanged when it leaves every array out, and statusValue(-1) has the same bits.
constexpr uint64_t kAllOnes = ~uint64_t(0);
constexpr uint8_t kAccessTransportReady = 14;
constexpr size_t kVdProgressBytes = 36;
constexpr size_t kPdProgressBytes = 32;

// Widening to signed 64 bits first extends the sign, so a status of -1 comes back from a size
// method as 0xFFFFFFFFFFFFFFFF. The caller gets no separate status.
uint64_t statusValue(int status) { return static_cast<uint64_t>(static_cast<int64_t>(status)); }

bool oemVocabulary() { return Resource::getInstance()->getPersonality() == 3; }

// Puts the bytes together lowest first, whatever the host's byte order or the buffer's alignment:
// 2C 01 00 00 gives 300. The BT columns only ask whether the result is nonzero.
uint32_t firstWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

json::String text(const char* value) { return json::String(value, 0); }
json::String yesNo(bool yes) { return text(yes ? "Y" : "N"); }

std::string sizeText(uint64_t kib, bool iec)
{
    char buffer[kSizeTextBytes] = {};
    if (iec)
        formatSizeIec(kib, buffer);
    else
        formatSize(kib, buffer);
    return buffer;
}

} // namespace

RaidElement* DiskGroup::create(RaidElementData* data, ::Controller* controller)
{
    return new DiskGroup(data, controller);
}

// getArrayList lends out this same list, so a pointer obtained there must not be used once the
// group is gone.
DiskGroup::~DiskGroup() { delete arrays_; }

// The list is made with the first array, so arrays_ stays null for a group that was never given
// one. A failed add is reported as -1, whatever status the list gave.
int DiskGroup::addArray(Array* array)
{
    if (arrays_ == nullptr)
        arrays_ = new ArrayList<Array*>(4);
    return arrays_->add(array) == 0 ? 0 : -1;
}

// The caller gets the group's own list and must not delete it. On -1 the out pointer is left as it
// was.
int DiskGroup::getArrayList(ArrayList<Array*>** arrays) const
{
    if (arrays_ == nullptr)
        return -1;
    *arrays = arrays_;
    return 0;
}

uint16_t DiskGroup::getArrayCount() const { return arrays_ != nullptr ? arrays_->getCount() : 0; }

// An index past the end and a null entry both answer false, so false does not prove that the array
// exists.
bool DiskGroup::isArrayMissing(uint8_t index)
{
    if (arrays_ == nullptr || index >= arrays_->getCount() || arrays_->get(index) == nullptr)
        return false;
    bool missing = false;
    arrays_->get(index)->isRecordMissing(&missing);
    return missing;
}

// A failure status comes back as the size itself. When every array is null or missing the result
// is kAllOnes, not 0.
uint64_t DiskGroup::getMinArraySize()
{
    ArrayList<Array*>* arrays = nullptr;
    int status = getArrayList(&arrays);
    if (status != 0)
        return statusValue(status);
    uint64_t minimum = kAllOnes;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(i);
        // An array whose record state cannot be told is left out.
        bool missing = true;
        // The comma operator runs the call for its out value, drops its status and then tests
        // missing.
        if (array == nullptr || (array->isRecordMissing(&missing), missing))
            continue;
        uint64_t size = 0;
        status = array->getSize(&size);
        if (status != 0)
            return statusValue(status);
        if (size < minimum)
            minimum = size;
    }
    return minimum;
}

// The data blocks this array adds to the group, parity and mirror drives taken off. The per-drive
// size is the smallest in the whole group: two arrays of four drives at RAID 5, with 1000 and 800
// blocks per drive, both give 800 * 3 = 2400. The level comes from the array's first VD and stays
// 0 without one.
uint64_t DiskGroup::getArraySize(uint16_t index)
{
    ArrayList<Array*>* arrays = nullptr;
    int status = getArrayList(&arrays);
    if (status != 0)
        return statusValue(status);
    Array* array = index < arrays->getCount() ? arrays->get(index) : nullptr;
    if (array == nullptr)
        return 0;
    uint8_t level = 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (array->getVdList(&vds) == 0 && vds->getCount() > 0 && vds->get(0) != nullptr)
        vds->get(0)->getPrl(&level);
    uint64_t size = 0;
    // The array's own size only serves as a check that it can be read; the result is built on
    // getMinArraySize.
    if (array->getSize(&size) != 0)
        return 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    const uint64_t n = array->getPdList(&pds) == 0 ? pds->getCount() : 0;
    const uint64_t m = getMinArraySize();
    // With m = 1000 and n = 6, levels 0, 1, 5 and 6 give 6000, 3000, 5000 and 4000. The checks on
    // n keep the unsigned subtraction from wrapping.
    switch (level) {
    case 0: return m * n;
    case 1: return m * (n / 2);
    case 5: return n >= 1 ? m * (n - 1) : 0;
    case 6: return n >= 2 ? m * (n - 2) : 0;
    default: return 0;
    }
}

// Multiplies the smallest present array by the count of all arrays, missing ones included: with
// two arrays, one missing and the other of 2400 blocks, the size is 4800.
uint64_t DiskGroup::getSize()
{
    uint64_t smallest = kAllOnes;
    for (uint16_t i = 0; i < getArrayCount(); ++i) {
        if (isArrayMissing(static_cast<uint8_t>(i)))
            continue;
        const uint64_t size = getArraySize(i);
        if (size < smallest)
            smallest = size;
    }
    // A group without an array that has a record has no size.
    return smallest == kAllOnes ? 0 : smallest * getArrayCount();
}

// Adds up the usable part of each free segment. Failures also give 0, so 0 does not prove that the
// array is full.
uint64_t DiskGroup::getArrayFreeSpace(uint16_t index)
{
    if (arrays_ == nullptr || index >= arrays_->getCount() || arrays_->get(index) == nullptr)
        return 0;
    Array* array = arrays_->get(index);
    ArrayList<ArraySpaceInfo*>* free = nullptr;
    if (array->getFreeSpaceList(&free) != 0 || free == nullptr)
        return 0;
    uint64_t total = 0;
    for (uint16_t i = 0; i < free->getCount(); ++i) {
        uint64_t usable = 0;
        if (array->getUsableSize(free->get(i), &usable) == 0)
            total += usable;
        // The segments and the list that holds them belong to this method once getFreeSpaceList
        // has answered. A segment is deleted even when its usable size could not be read.
        delete free->get(i);
    }
    delete free;
    return total;
}

uint64_t DiskGroup::getFreeSpace()
{
    uint64_t total = 0;
    for (uint16_t i = 0; i < getArrayCount(); ++i)
        total += getArrayFreeSpace(i);
    return total;
}

// Stops at the first array that holds a foreign configuration. Missing arrays are skipped, but a
// null entry or a failed read ends the search with an error and leaves the out value unwritten.
int DiskGroup::doesContainFrnCfg(bool* foreign)
{
    ArrayList<Array*>* arrays = nullptr;
    int status = getArrayList(&arrays);
    if (status != 0)
        return status;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(i);
        if (array == nullptr)
            return -1;
        bool missing = false;
        if ((status = array->isRecordMissing(&missing)) != 0)
            return status;
        if (missing)
            continue;
        bool holds = false;
        if ((status = array->doesContainFrnCfg(&holds)) != 0)
            return status;
        if (holds) {
            *foreign = true;
            return 0;
        }
    }
    *foreign = false;
    // The status is 0 here, since each failure above has already returned.
    return status;
}

// The first array that is not optimal settles the answer. Missing arrays are not skipped here,
// unlike in doesContainFrnCfg.
int DiskGroup::areAllVdsOptimal(bool* optimal)
{
    ArrayList<Array*>* arrays = nullptr;
    int status = getArrayList(&arrays);
    if (status != 0)
        return status;
    for (uint16_t i = 0; i < arrays->getCount(); ++i) {
        if (arrays->get(i) == nullptr)
            return -1;
        bool all = false;
        if ((status = arrays->get(i)->areAllVdsOptimal(&all)) != 0)
            return status;
        if (!all) {
            *optimal = false;
            return 0;
        }
    }
    *optimal = true;
    return 0;
}

std::string DiskGroup::getSpanSummary() const
{
    if (arrays_ == nullptr)
        return std::string();
    return "Number of Spans: " + std::to_string(arrays_->getCount()) + "\n";
}

std::string DiskGroup::getPowerPolicyText(uint8_t code)
{
    switch (code) {
    case 1: return "auto";
    case 2: return "max";
    case 6: return "maxnchc";
    case 254: return "none";
    default: return "dflt";
    }
}

// Codes above 1 read as disabled, whereas getPowerPolicyText turns an unlisted code into the
// default.
std::string DiskGroup::getDiskCachePolicyText(uint8_t code)
{
    switch (code) {
    case 0: return "dflt";
    case 1: return "enbl";
    default: return "dsbl";
    }
}

std::string DiskGroup::getTopologyLegend()
{
    if (oemVocabulary())
        return "DG=Array|VD=Logical Drive|Slot=Drive Bay No|Span=Span Index|Row=Row Index|EID=Enclosure Device ID\n"
               "DID=Device ID|Type=Physical Drive or RAID Type|Onln=Online|Rbld=Rebuild|Optl=Optimal|Dgrd=Degraded\n"
               "Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
               "PDC=Drive Cache|PI=Data Integrity Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
               "LW3=Lullwave 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
               "TR=Transport Ready\n";
    return "DG=Disk Group Index|Arr=Array Index|Row=Row Index|EID=Enclosure Device ID\n"
           "DID=Device ID|Type=Drive or RAID Type|Onln=Online|Rbld=Rebuild|Optl=Optimal\n"
           "Dgrd=Degraded|Pdgd=Partially degraded|Offln=Offline|BT=Background Task Active\n"
           "PDC=PD Cache|PI=Protection Info|SED=Self Encrypting Drive|Frgn=Foreign\n"
           "LW3=Lullwave 3|dflt=Default|Msng=Missing|FSpace=Free Space Present\n"
           "TR=Transport Ready\n";
}

namespace {

// What the rows of one group share, worked out once from its first VD.
struct TopologyContext {
    // Together with level 1 this folds the arrays of the group into a single array row.
    bool r1e = false;
    bool foreign = false;
    uint8_t level = 0;
    // Taken from the first drive that is present; stays 0 when there is none.
    uint16_t blockSize = 0;
    bool iec = false;
    std::string pdc, pi, sed, lw3;
    // Shown for a missing drive, which has no information record to take a size from.
    std::string missingSize;
    std::string raidText;
};

// The drive-level members a drive row takes from the group's values.
void setDriveColumns(json::Object& row, const TopologyContext& t)
{
    row["PDC"] = json::String(t.pdc, 0);
    row["PI"] = json::String(t.pi, 0);
    row["SED"] = json::String(t.sed, 0);
    row["LW3"] = json::String(t.lw3, 0);
}

// The row record is reused, so a column that does not apply must be overwritten or it would show
// the value of an earlier row.
void setDashes(json::Object& row, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        row[name] = text("-");
}

} // namespace

// Reads the group's shared values from the first VD of the first array that is not missing, then
// adds the group row, each array row followed by its drive rows, and the spare rows last. Without
// such a VD no row is added. A return further down leaves the rows added so far in place.
void DiskGroup::getTopology(json::Array* rows, uint8_t index, bool sscdOnly, bool foreign)
{
    if (rows == nullptr)
        return;
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return;
    TopologyContext t;
    t.foreign = foreign;
    t.iec = oemVocabulary();
    adapter->isEnhancedRaid1Esupported(&t.r1e);

    ArrayList<Array*>* arrays = nullptr;
    if (getArrayList(&arrays) != 0 || arrays == nullptr)
        return;
    Array* first = nullptr;
    for (uint16_t i = 0; i < arrays->getCount() && first == nullptr; ++i) {
        bool missing = false;
        if (arrays->get(i) != nullptr && (arrays->get(i)->isRecordMissing(&missing), !missing))
            first = arrays->get(i);
    }
    ArrayList<VirtualDisk*>* firstVds = nullptr;
    if (first == nullptr || first->getVdList(&firstVds) != 0 || firstVds->getCount() == 0 || firstVds->get(0) == nullptr)
        return;
    VirtualDisk* vd0 = firstVds->get(0);
    if ((sscdOnly && vd0->isVdSSCD() == 0) || vd0->isVolumeEPD() != 0)
        return;

    // The statuses of these reads are dropped. A value that a call leaves unwritten stays 0 and
    // shows as "N" or "dflt".
    json::Object vdRow;
    uint8_t piByte = 0, encryption = 0, power = 0, diskCache = 0, access = 0;
    uint8_t progress[kVdProgressBytes] = {};
    vd0->getVdInfo(&vdRow);
    vd0->getDsblPIInfo(&piByte);
    vd0->getEncryptionType(&encryption);
    vd0->getPowerPolicy(&power);
    vd0->getDiskCachePolicy(&diskCache);
    vd0->getCurrentAccessPolicy(&access);
    vd0->getProgress(progress);
    vd0->getPrl(&t.level);

    ArrayList<PhysicalDevice*>* firstPds = nullptr;
    if (first->getPdList(&firstPds) == 0) {
        for (uint16_t i = 0; i < firstPds->getCount(); ++i) {
            // Starting from true passes over a drive whose state is not reported.
            bool missing = true;
            firstPds->get(i)->isPdMissing(&missing);
            if (!missing) {
                firstPds->get(i)->getBlockSize(&t.blockSize);
                break;
            }
        }
    }
    // The size methods count blocks while sizeText takes KiB, hence the conversion with the
    // drive's block size.
    const std::string groupSize = sizeText(blocksToKib(getSize(), t.blockSize), t.iec);
    t.missingSize = sizeText(blocksToKib(getMinArraySize(), t.blockSize), false);
    t.pdc = getDiskCachePolicyText(diskCache);
    t.pi = piByte != 0 ? "Y" : "N";
    t.sed = encryption != 0 ? "Y" : "N";
    t.lw3 = getPowerPolicyText(power);
    t.raidText = "RAID" + std::to_string(t.level);
    // In this mode drives are numbered through the whole group: two arrays of two drives show rows
    // 0, 1, 2, 3 instead of 0, 1, 0, 1.
    const bool oneArrayRow = t.r1e && t.level == 1;

    // One row record for the whole table: each kind of row overwrites its
    // own members and keeps the others from the row before.
    json::Object row;
    row["DG"] = json::Number(index, 0);
    row["Arr"] = text("-");
    row["Row"] = text("-");
    row["EID:Slot"] = text("-");
    row["DID"] = text("-");
    row["Type"] = vdRow["TYPE"];
    if (foreign)
        row["State"] = text("Frgn");
    else
        row["State"] = vdRow["State"];
    row["BT"] = yesNo(firstWord(progress) != 0);
    row["Size"] = json::String(groupSize, 0);
    setDriveColumns(row, t);
    row["FSpace"] = yesNo(getFreeSpace() != 0);
    // The array and drive rows below do not set TR, so they repeat the group's value; the spare
    // rows set their own.
    row["TR"] = yesNo(access == kAccessTransportReady);
    rows->Insert(row);

    // Counts drives across the arrays, including those that are missing or get no row.
    uint32_t position = 0;
    for (uint8_t k = 0; k < arrays->getCount(); ++k) {
        Array* array = arrays->get(k);
        if (array == nullptr)
            return;
        row["Type"] = json::String(t.raidText, 0);
        if (oneArrayRow) {
            // Size keeps the group's value here, because this one row stands for the whole group.
            row["Arr"] = json::Number(0, 0);
        } else {
            row["Arr"] = json::Number(k, 0);
            row["Size"] = json::String(sizeText(blocksToKib(getArraySize(k), t.blockSize), t.iec), 0);
        }
        // Clears what the last drive row of the array before left behind.
        setDashes(row, {"EID:Slot", "DID", "Row"});
        row["FSpace"] = yesNo(getArrayFreeSpace(k) != 0);
        bool allOptimal = false;
        array->areAllVdsOptimal(&allOptimal);
        bool missing = false;
        if (array->isRecordMissing(&missing) != 0)
            return;
        // Missing outranks foreign, and foreign outranks the VD state. allOptimal starts as false,
        // so an answer left unwritten shows as degraded.
        row["State"] = text(missing ? "Misng" : foreign ? "Frgn" : allOptimal ? "Optl" : "Dgrd");
        // Later arrays of a folded group get no row of their own, but the loop goes on to list
        // their drives.
        if (!(oneArrayRow && k != 0))
            rows->Insert(row);
        if (missing)
            continue;
        ArrayList<PhysicalDevice*>* pds = nullptr;
        if (array->getPdList(&pds) != 0)
            continue;
        int lastForeignStatus = 0;
        for (uint16_t j = 0; j < pds->getCount(); ++j, ++position) {
            PhysicalDevice* pd = pds->get(j);
            bool pdMissing = false;
            pd->isPdMissing(&pdMissing);
            row["Type"] = text("DRIVE");
            row["Row"] = json::Number(oneArrayRow ? position : j, 0);
            row["FSpace"] = text("-");
            if (pdMissing) {
                setDashes(row, {"EID:Slot", "DID", "PDC", "PI", "SED", "LW3", "BT"});
                row["State"] = text("Msng");
                row["Size"] = json::String(t.missingSize, 0);
                rows->Insert(row);
                continue;
            }
            json::Object pdRow;
            if (pd->PdInfo(pdRow) != 0)
                continue; // no row; its position still counts
            uint8_t pdProgress[kPdProgressBytes] = {};
            pd->getProgress(pdProgress);
            bool holds = false;
            lastForeignStatus = pd->doesPdContainFrnCfg(&holds);
            // The drive's record names this column "EID:Slt", the table "EID:Slot".
            row["EID:Slot"] = pdRow["EID:Slt"];
            row["DID"] = pdRow["DID"];
            if (holds)
                row["State"] = text("Frgn");
            else
                row["State"] = json::String(static_cast<json::String&>(pdRow["State"]), 0);
            row["Size"] = pdRow["Size"];
            // Puts the group's values back after a missing drive's row has set these columns to
            // dashes.
            setDriveColumns(row, t);
            row["BT"] = yesNo(firstWord(pdProgress) != 0);
            rows->Insert(row);
        }
        // Each drive that is asked overwrites this status, so the last one decides. A failure
        // there ends the table before the later arrays and the spares.
        if (lastForeignStatus != 0)
            return;
    }

    // Arr and BT are set once, since no spare row changes them.
    setDashes(row, {"PI", "SED", "LW3", "Arr", "BT"});
    ArrayList<Spare*>* spares = nullptr;
    // The spares are read from the first array in the list alone, even when its record is missing.
    if (arrays->getCount() == 0 || arrays->get(0) == nullptr || arrays->get(0)->getSpareList(&spares) != 0 ||
        spares == nullptr)
        return;
    for (uint16_t i = 0; i < spares->getCount(); ++i) {
        PhysicalDevice* pd = nullptr;
        if (spares->get(i) == nullptr || spares->get(i)->getPd(&pd) != 0 || pd == nullptr)
            continue;
        bool pdMissing = false;
        pd->isPdMissing(&pdMissing);
        const bool disabled = pd->isPDdisabledForRemoval() != 0;
        row["Type"] = text("DRIVE");
        setDashes(row, {"Row", "FSpace", "PDC", "PI", "SED", "LW3"});
        if (pdMissing) {
            setDashes(row, {"EID:Slot", "DID", "Size"});
            row["State"] = text("Msng");
        } else {
            json::Object pdRow;
            if (pd->PdInfo(pdRow) != 0)
                continue;
            row["EID:Slot"] = pdRow["EID:Slt"];
            row["DID"] = pdRow["DID"];
            row["State"] = text(foreign ? "Frgn" : "DHS");
            row["Size"] = pdRow["Size"];
        }
        // For a spare, TR tells whether the drive is disabled for removal, not the access policy
        // used in the group row.
        row["TR"] = yesNo(disabled);
        rows->Insert(row);
    }
}

} // namespace quovarn
