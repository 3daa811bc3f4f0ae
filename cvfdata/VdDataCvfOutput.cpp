// VdDataCvf: the virtual-drive rows of the VD tables, the detailed VD
// output with its drives and properties, the EPD row and the JBOD detail,
// and the legends printed under those tables.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cvfdata/CvfRequest.h"
#include "cvfdata/StripSize.h"
#include "cvfdata/TargetIdList.h"
#include "cvfdata/VdDataCvf.h"
#include "cvfdata/records/KrConfig.h"
#include "cvfdata/records/KrLdOps.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "runtime/json/Elements.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"
#include "transport/controller/Controller.h"
#include "transport/linux/LinExpLd.h"

namespace quovarn {

namespace {

constexpr uint32_t kOpCtrlInfo = 0x01010000;
constexpr uint32_t kOpGuidList = 0x03010200;
constexpr uint32_t kOpMfgData = 0x010E0201;
constexpr uint32_t kCtrlInfoSize = 2488;
// Byte offset of a 16-bit count inside the kCtrlInfoSize buffer. fillVdRow blanks the Cac column
// when the value there is zero.
constexpr size_t kCurrentSscSize = 1938;
// Length of the first, short read of the GUID list. It has to cover the 32-bit total size at the
// front, which addHaMembers uses to allocate the full read.
constexpr uint32_t kGuidProbe = 40;
constexpr uint32_t kMfgDataSize = 80;
constexpr size_t kMfgEmulationByte = 66;
constexpr size_t kOsNameBytes = 100;

// LD parameters bytes (record byte 32 + k) and LD information bytes.
constexpr size_t kParam = offsetof(KrLdRecord, primaryRaidLevel);
// Offsets into the buffer held by ldInfo_: a 64-bit little-endian block count at 256, a byte of
// host access bits at 303, and the 16 NAA bytes at 312 to 327.
constexpr size_t kInfoSize = 256, kInfoHaBits = 303, kInfoNaa = 312, kNaaBytes = 16;

// Personality 3 changes more than wording: it also switches sizes to formatSizeIec and adds the
// Write Cache Status property, so a change here reaches rows, legends and property names together.
bool oemVocabulary() { return Resource::getInstance()->getPersonality() == 3; }

std::string sizeText(uint64_t kib, bool iec)
{
    char buffer[kSizeTextBytes] = {};
    if (iec)
        formatSizeIec(kib, buffer);
    else
        formatSize(kib, buffer);
    return buffer;
}

// Keeps the low byte of a status, so -1 comes out as 255, the same 0xFF this class returns when
// the manager or adapter cannot be had.
int low8(int status) { return status & 0xFF; }

json::String text(const std::string& s) { return json::String(s, 0); }

// Any state value above 2 reads as optimal, so a new state code needs its own case here or it will
// be shown as healthy.
const char* stateText(uint8_t state)
{
    switch (state) {
    case 0: return "OfLn";
    case 1: return "Pdgd";
    case 2: return "Dgrd";
    default: return "Optl";
    }
}

// Codes without a case, zero included, are shown as read-write. The strings must stay in step with
// the abbreviations explained in getVdTableLegend.
const char* accessText(uint8_t access)
{
    switch (access) {
    case 0x02: return "RO";
    case 0x03: return "B";
    case 0x0E: return "TRANS";
    case 0x0F: return "HD";
    default: return "RW";
    }
}

const char* encryptionText(uint8_t type)
{
    switch (type) {
    case 0: return "None";
    case 1: return "FDE";
    case 2: return "Controller Based";
    default: return "";
    }
}

// Joins three codes without separators: read ahead, write mode, IO mode. p supplies nearly
// everything; q matters just for bit 0x10, and then only when p has write-back on. With p = 0x05,
// q = 0x10 and oem = 0, the parts are R, AWB and D, giving RAWBD; oem 2 turns that into RFWBD.
std::string cacheText(uint8_t p, uint8_t q, uint32_t oem)
{
    // Both accepted patterns have bit 0x04 set, so 0x04 and 0x0C read as R, while 0x08 alone is
    // still NR.
    std::string s = ((p & 0x0C) == 0x0C || (p & 0x0C) == 0x04) ? "R" : "NR";
    if ((p & 0x01) != 0)
        s += (q & 0x10) != 0 ? (oem == 2 ? "FWB" : "AWB") : "WB";
    else
        s += "WT";
    // Cached IO needs both bits of 0x60; one of them alone counts as direct.
    s += (p & 0x60) == 0x60 ? "C" : "D";
    return s;
}

// Reports a single operation even when several active bits are set. The order of the tests is the
// priority: consistency check, initialization, background initialization, reconstruction, erase.
// Moving a block changes which one wins.
std::string activeOperationText(const uint8_t* progress)
{
    const uint8_t a = progress[offsetof(KrLdProgress, active)];
    const uint8_t p = progress[offsetof(KrLdProgress, paused)];
    // Progress is a 16-bit fraction where 65535 means done. A raw 32768 gives 3276800 / 65535 = 50
    // percent, rounded down. The largest product, 6553500, fits in unsigned, so multiplying first
    // loses nothing.
    auto percent = [progress](size_t at) { return unsigned(le16(progress + at)) * 100u / 65535u; };
    const std::string recon = Resource::getInstance()->getPersonality() == 3 ? "Transformation" : "Reconstruction";
    char buf[64];
    if ((a & 0x01) != 0) {
        if ((p & 0x01) != 0)
            return "Consistency Check (paused)";
        std::snprintf(buf, sizeof buf, "Consistency Check (%u%%)", percent(offsetof(KrLdProgress, cc)));
        return buf;
    }
    if ((a & 0x04) != 0) {
        std::snprintf(buf, sizeof buf, "Initialization (%u%%)", percent(offsetof(KrLdProgress, fgi)));
        return buf;
    }
    if ((a & 0x02) != 0) {
        if ((p & 0x02) != 0)
            return "Background Initialization (paused)";
        std::snprintf(buf, sizeof buf, "Background Initialization (%u%%)", percent(offsetof(KrLdProgress, bgi)));
        return buf;
    }
    if ((a & 0x08) != 0) {
        if ((p & 0x08) != 0)
            return recon + " (paused)";
        std::snprintf(buf, sizeof buf, "%s (%u%%)", recon.c_str(), percent(offsetof(KrLdProgress, recon)));
        return buf;
    }
    if ((a & 0x10) != 0) {
        if ((p & 0x10) != 0)
            return "Erase (paused)";
        std::snprintf(buf, sizeof buf, "Erase (%u%%)", percent(offsetof(KrLdProgress, cc)));
        return buf;
    }
    return "None";
}

// Ids of a target-id list handed out by the list readers (the probe, or
// count x 16 bytes), walked within those bytes.
std::vector<uint8_t> idsOf(const uint8_t* list)
{
    std::vector<uint8_t> ids;
    if (list == nullptr)
        return ids;
    const uint32_t count = le32(list + kTargetIdListCount);
    // The byte limit is rebuilt from the count because the list carries no length of its own here:
    // a count of 3 means 48 bytes. With a count of 0 the loop ends at once. The 64-bit arithmetic
    // keeps a huge count from wrapping the limit.
    const uint64_t size = count == 0 ? kTargetIdListProbe : uint64_t(count) * 16;
    for (uint64_t i = 0; i < count && kTargetIdListIds + i < size; ++i)
        ids.push_back(list[kTargetIdListIds + i]);
    return ids;
}

} // namespace

// ---- legends

std::string VdDataCvf::getVdTableLegend(uint32_t oem)
{
    // Personality is tested before oem, so under personality 3 the oem argument has no effect on
    // the text.
    if (oemVocabulary())
        return "DG=Arrays|VD=Virtual Drive/Logical Drive|Rec=Recovery\nCac=Lumatier|OfLn=OffLine|Pdgd=Partially "
               "Degraded|Dgrd=Degraded\nOptl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS="
               "TransportReady\nB=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
               "AWB=Always WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\nCheck Consistency\n";
    // This variant lists FWB in place of AWB, matching what cacheText prints for oem 2. The two
    // must change together.
    if (oem == 2)
        return "VD=Virtual Drive| DG=Drive Group|Rec=Recovery\nCac=Lumatier|Rec=Recovery|OfLn=OffLine|Pdgd=Partially "
               "Degraded|Dgrd=Degraded\nOptl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS="
               "TransportReady\nB=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
               "FWB=Force WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\nCheck Consistency\n";
    return "VD=Virtual Drive| DG=Drive Group|Rec=Recovery\nCac=Lumatier|OfLn=OffLine|Pdgd=Partially "
           "Degraded|Dgrd=Degraded\nOptl=Optimal|dflt=Default|RO=Read Only|RW=Read Write|HD=Hidden|TRANS="
           "TransportReady\nB=Blocked|Consist=Consistent|R=Read Ahead Always|NR=No Read Ahead|WB=WriteBack\n"
           "AWB=Always WriteBack|WT=WriteThrough|C=Cached IO|D=Direct IO|sCC=Scheduled\nCheck Consistency\n";
}

// A nonzero epd labels the ID column as EPD, zero labels it as JBOD. getJbodDetldInfo passes 0.
std::string VdDataCvf::getEpdTableLegend(uint8_t epd)
{
    if (oemVocabulary())
        return epd != 0 ? "ID=EPD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
                          "Offln-Offline|Intf-Interface|Med-Media Type|SeSz-Sector Size\n"
                        : "ID=JBOD ID|EID=Enclosure Device ID|Slt=Drive Bay No|DID=Device ID|Onln=Online\n"
                          "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n";
    return epd != 0 ? "ID=EPD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
                      "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n"
                    : "ID=JBOD ID|EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|Onln=Online\n"
                      "Offln=Offline|Intf=Interface|Med=Media Type|SeSz=Sector Size\n";
}

// ---- row helpers

int VdDataCvf::getDgIndex(uint16_t targetId, uint8_t* dgNum)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    ArrayList<DiskGroup*>* groups = nullptr;
    if (rm == nullptr)
        return -1;
    int status = rm->getDiskGroupList(&groups);
    if (status != 0)
        return status;
    // The running index counts groups in list order. Null entries are skipped without being
    // counted, since the continue bypasses the increment at the end of the loop.
    uint8_t c = 0;
    for (uint16_t g = 0; groups != nullptr && g < groups->getCount(); ++g) {
        ArrayList<Array*>* arrays = nullptr;
        if (groups->get(g) == nullptr)
            continue;
        if ((status = groups->get(g)->getArrayList(&arrays)) != 0)
            return status;
        for (uint16_t a = 0; arrays != nullptr && a < arrays->getCount(); ++a) {
            if (arrays->get(a) == nullptr)
                return -1;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if ((status = arrays->get(a)->getVdList(&vds)) != 0)
                return status;
            for (uint16_t v = 0; vds != nullptr && v < vds->getCount(); ++v) {
                VirtualDisk* vd = vds->get(v);
                if (vd == nullptr)
                    continue;
                if (vd->isVolumeEPD() != 0) {
                    // An EPD volume's group must not use up a number, so this cancels the
                    // increment that follows. With a normal group, an EPD group and another normal
                    // group, c goes 0, 1, back to 0, then 1, and the last group is number 1. If
                    // the EPD group comes first, c wraps to 255 and the increment returns it to 0.
                    --c;
                    break;
                }
                auto* id = dynamic_cast<VdId*>(vd->getId());
                if (id != nullptr && id->getFullTargetId() == targetId) {
                    *dgNum = c;
                    // Leaves just the innermost loop; the remaining arrays and groups are still
                    // walked. When no VD matches, dgNum keeps the caller's value and the status is
                    // still 0, which is why fillVdRow starts it at 0.
                    break;
                }
            }
        }
        ++c;
    }
    modelDebug(4, "VdDataCvf::getDgIndex targetId=%d, dgNum =%d", targetId, *dgNum);
    return 0;
}

// Writes at most three bytes, RW and its terminator, so out must have room for that. On a failing
// status out is left as the caller set it.
int VdDataCvf::getCacheDetails(uint8_t targetId, char* out)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    if (rm == nullptr || out == nullptr)
        return -1;
    uint8_t cached = 0;
    int status = rm->getSSDCachingStatus(targetId, &cached);
    if (status != 0)
        return status;
    // A dash stands both for a VD that is not cached and for a cached one whose mode is neither 1
    // nor 2. The mode is queried just for cached VDs, so a failure of that query cannot affect the
    // others.
    std::string t = "-";
    if (cached == 1) {
        uint8_t mode = 0;
        if ((status = rm->getLumatierState(&mode)) != 0)
            return status;
        t = mode == 2 ? "RW" : mode == 1 ? "R" : "-";
    }
    std::memcpy(out, t.c_str(), t.size() + 1);
    modelDebug(4, "VdDataCvf::getCacheDetails SSDCachingStatus=%s", t.c_str());
    return 0;
}

// Writes scheduled on success alone. fillVdRow treats any nonzero status as unknown and shows a
// dash rather than failing the row.
int VdDataCvf::isCcScheduled(bool* scheduled)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 0xFF;
    uint8_t mode = 0;
    int status = adapter->getCcSchedMode(&mode);
    if (status != 0)
        return low8(status);
    *scheduled = mode != 0;
    return 0;
}

// ---- rows

// The members of both rows; foreign marks the foreign twin's differences.
int VdDataCvf::fillVdRow(json::Object* row, bool foreign)
{
    // Without an id the row carries 65535 as its target, which also goes into the drive group
    // search.
    const uint16_t targetId = vdId_ != nullptr ? vdId_->getFullTargetId() : 0xFFFF;
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (row == nullptr || rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 0xFF;
    uint32_t oem = 0;
    int status;
    // For a native row a failed oem query ends the row. The foreign row skips it here and asks
    // later, falling back to 0, so the same failure costs it nothing but the vendor wording.
    if (!foreign && (status = adapter->getOem(&oem)) != 0)
        return low8(status);
    json::Object& r = *row;

    uint8_t dg = 0;
    if ((status = getDgIndex(targetId, &dg)) != 0)
        return low8(status);
    // Finding the drive group reads the configuration again when the
    // manager holds none (its last read failed), and that refresh makes the
    // manager's adapter anew: the one taken above is gone.
    adapter = nullptr;
    if (rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 0xFF;
    char cell[64];
    std::snprintf(cell, sizeof cell, "%d/%d", dg, targetId);
    r["DG/VD"] = text(cell);
    modelDebug(3, foreign ? "VdDataCvf::getForeignVdInfo displaying VD ID=%s " : "VdDataCvf::getVdInfo displaying VD ID=%s ",
               cell);

    char level[8] = {};
    if ((status = getRAIDLvl(level)) != 0)
        return low8(status);
    if (foreign && adapter->getOem(&oem) != 0)
        oem = 0;
    // The status is ignored on purpose of the default: a failed query leaves 0, and the type then
    // falls to the prefix and level form.
    uint8_t sscType = 0;
    getSSCDType(&sscType);
    std::string type;
    // Cache VDs are settled first, so the flag test below applies to ordinary VDs alone. If the
    // level text is 5, a cache VD shows Cac5 or FenwaCache5, a flagged one Fenwa5 and the rest
    // RAID5. Subtype 2 has a fixed text and ignores the level.
    if (isVdSSCD() == 1)
        type = sscType == 2 ? "R1-EC" : (adapter->isCtrlFenwaCorvane() != 0 ? "FenwaCache" : "Cac") + std::string(level);
    else if (ldParameters_ != nullptr && (ldParameters_[offsetof(KrLdRecord, ldFlags) - kParam] & 0x01) != 0 && isFenwaVd())
        type = "Fenwa" + std::string(level);
    else
        type = "RAID" + std::string(level);
    r["TYPE"] = text(type);

    uint8_t state = 0, consistent = 0, policy = 0;
    if ((status = getState(&state)) != 0)
        return low8(status);
    r["State"] = text(stateText(state));
    r["Access"] = text(accessText(ldParameters_[offsetof(KrLdRecord, currentAccessPolicy) - kParam]));
    if ((status = getConsistentState(&consistent)) != 0)
        return low8(status);
    r["Consist"] = text(consistent != 0 ? "Yes" : "No");

    if ((status = getCurrentCachePolicy(&policy)) != 0)
        return low8(status);
    // The foreign row uses one policy byte for both arguments of cacheText. The native row
    // replaces q with the byte from the freshly read properties, which decides between WB and its
    // AWB or FWB form.
    uint8_t q = policy;
    if (!foreign) {
        // The cache policy in force is read afresh twice from the firmware.
        if ((status = getKrLdProperties()) != 0)
            return low8(status);
        getKrLdProperties();
        q = ldProperties_[offsetof(KrLdRecord, currentCachePolicy)];
    }
    r["Cache"] = text(cacheText(policy, q, oem));

    bool ssc = false;
    if ((status = adapter->isSSCSupported(&ssc)) != 0)
        return low8(status);
    // The dash stays when the adapter does not support the feature, and no caching query is sent
    // in that case.
    std::string cac = "-";
    if (ssc) {
        char details[kCacheDetailsBytes] = "-";
        if ((status = getCacheDetails(static_cast<uint8_t>(targetId), details)) != 0)
            return low8(status);
        cac = details;
        if (!foreign) {
            std::unique_ptr<uint8_t[]> info(new uint8_t[kCtrlInfoSize]());
            if ((status = sendDcmd(getController(), kOpCtrlInfo, Mailbox(), info.get(), 0)) != 0)
                return low8(status);
            // The controller's current size overrides the per-VD answer: with zero here the column
            // shows a dash even if getCacheDetails returned RW. The foreign row skips this check.
            if (le16(info.get() + kCurrentSscSize) == 0)
                cac = "-";
        }
    }
    r["Cac"] = text(cac);

    bool scheduled = false;
    r["sCC"] = text(isCcScheduled(&scheduled) != 0 ? "-" : scheduled ? "ON" : "OFF");

    uint64_t blocks = 0;
    // A VD with a nonzero subtype takes its size from the LD information, which is loaded on
    // demand; the others use getSize. If getSize fails the row survives with a size of zero.
    if (ldParameters_[offsetof(KrLdRecord, sscType) - kParam] != 0) {
        if (ldInfo_ == nullptr && (status = getKrLdInfo()) != 0)
            return status;
        getLdSize(&blocks);
    } else if (getSize(&blocks) != 0) {
        blocks = 0;
    }
    uint16_t bs = 0;
    if (!foreign)
        getBlockSizeOfVd(&bs);
    // Foreign sizes are halved, which treats blocks as 512 bytes: 2097152 blocks become 1048576
    // KiB. Native sizes go through blocksToKib with the VD's own block size, because the same
    // count means more data with larger blocks.
    r["Size"] = text(sizeText(foreign ? blocks >> 1 : blocksToKib(blocks, bs), oemVocabulary()));

    char* name = nullptr;
    if ((status = getName(&name)) != 0)
        return low8(status);
    // Sixteen name characters plus a terminator.
    char nameText[17] = {};
    copyTextField(nameText, sizeof nameText, name, 16);
    r["Name"] = text(nameText);
    if (foreign)
        r["EPD"] = text((ldParameters_[offsetof(KrLdRecord, ldFlags) - kParam] & 0x04) != 0 ? "Y" : "N");
    return 0;
}

int VdDataCvf::getVdInfo(json::Object* row) { return fillVdRow(row, false); }
int VdDataCvf::getForeignVdInfo(json::Object* row) { return fillVdRow(row, true); }

// ---- detail

int VdDataCvf::getVdDetldInfo(json::Object* response)
{
    if (response == nullptr)
        return 0xFF;
    json::Object row;
    // The row comes first for two reasons: a failure returns before anything is put in the
    // response, and building it loads ldProperties_, which fillProperties and its helpers read
    // without loading it themselves.
    int status = getVdInfo(&row);
    if (status != 0)
        return status;
    const uint16_t targetId = vdId_ != nullptr ? vdId_->getFullTargetId() : 0xFFFF;
    modelDebug(3, "VdDataCvf::getVdDetldInfo displaying ID=%d ", targetId);
    RaidManager* rm = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    // The adapter is fetched here, after getVdInfo, because building the row can make the manager
    // replace its adapter. A pointer taken earlier could be stale.
    if (rm == nullptr || rm->getAdapter(&adapter) != 0 || adapter == nullptr)
        return 0xFF;
    json::Object& out = *response;
    const unsigned ctrlNum = getController() != nullptr && getController()->getControllerId() != nullptr
                                 ? getController()->getControllerId()->getCtrlNum()
                                 : 0;
    char key[64];
    // Controller 0 and target 3 give the key /c0/v3. A missing controller or controller id is
    // shown as controller 0.
    std::snprintf(key, sizeof key, "/c%u/v%d", ctrlNum, targetId);
    json::Array rows;
    rows.Insert(row);
    out[key] = rows;
    uint32_t oem = 0;
    adapter->getOem(&oem);
    out[json::Object::kLegacyMessage] = text(getVdTableLegend(oem));

    if ((status = addDriveRows(out, targetId)) != 0)
        return low8(status);
    json::Object props;
    if ((status = fillProperties(props, adapter)) != 0)
        return low8(status);
    std::snprintf(key, sizeof key, "VD%d Properties", targetId);
    // The properties are attached once they are complete. If fillProperties fails, the response
    // still holds the VD row and the drive rows added before it.
    out[key] = props;
    // A failed manufacturing-data or association-list read leaves the
    // properties complete without their members, and is reported.
    return softStatus_;
}

// Adds one row per present drive of the VD. Missing drives are passed over, but a failing query on
// any drive ends the whole detail with that status.
int VdDataCvf::addDriveRows(json::Object& out, uint16_t targetId)
{
    RaidManager* rm = RaidManager::getInstance(getController());
    ArrayList<PhysicalDevice*> pds(32);
    int status = rm->getPdListInLd(&pds, static_cast<uint8_t>(targetId));
    if (status != 0)
        return status;
    json::Array rows;
    PhysicalDevice* last = nullptr;
    for (uint16_t i = 0; i < pds.getCount(); ++i) {
        PhysicalDevice* pd = pds.get(i);
        if (pd == nullptr)
            continue;
        bool missing = true;
        if ((status = pd->isPdMissing(&missing)) != 0)
            return status;
        if (missing)
            continue;
        json::Object pdRow;
        if ((status = pd->PdInfo(pdRow)) != 0)
            return status;
        // Remembered so that the legend can be taken from a drive that was actually read. With no
        // present drive there is no drive legend, while the key for the rows is still written with
        // an empty array.
        last = pd;
        if (!pdRow.Empty())
            rows.Insert(pdRow);
    }
    char key[64];
    std::snprintf(key, sizeof key, "PDs for VD %d", targetId);
    out[key] = rows;
    if (last != nullptr)
        out[json::Object::kLegacyMessage] = text(last->getPdTableLegend());
    return 0;
}

// The properties; 0 or a failing step's status. softStatus_ receives the
// status of a failed manufacturing-data or association-list read.
int VdDataCvf::fillProperties(json::Object& p, Adapter* adapter)
{
    const bool iec = oemVocabulary();
    const bool sscd = isVdSSCD() != 0;
    int status;
    // Cleared on entry so that a soft failure from an earlier call on the same object is not
    // reported again by getVdDetldInfo.
    softStatus_ = 0;
    uint8_t stripe = 0;
    if ((status = getStripeSize(&stripe)) != 0)
        return status;
    if (!sscd)
        p["Strip Size"] = text(stripSizeText(stripe));
    if (ldInfo_ != nullptr)
        p["Number of Blocks"] = json::UNumber(le64(ldInfo_ + kInfoSize), 2);

    // A failed capability query counts as unsupported here and in the similar checks below, so it
    // hides or neutralises a property instead of ending the list.
    bool emulated = false;
    if (adapter->isSupportEmulatedDrives(&emulated) != 0)
        emulated = false;
    if (emulated) {
        uint16_t value = 0;
        isVdEmulated(&value);
        p[iec ? "VD has Emulated Drive" : "VD has Emulated PD"] = text(value != 0 ? "Yes" : "No");
    }

    uint8_t depth = 0, perSpan = 0, prl = 0, drives = 0;
    // The chain stops at the first failing call, and status then holds that call's result.
    if ((status = getSpanDepth(&depth)) != 0 || (status = getNumDrivesPerSpan(&perSpan)) != 0 ||
        (status = getPrl(&prl)) != 0)
        return status;
    bool r1e = false;
    if (adapter->isEnhancedRaid1Esupported(&r1e) != 0)
        r1e = false;
    getNumberOfDrives(&drives);
    // All three conditions are needed. With the feature present and level 1, four drives show N/A
    // in both fields, while two drives show the real depth and drives per span.
    if (r1e && prl == 1 && drives > 2) {
        p["Span Depth"] = text("N/A");
        p["Number of Drives Per Span"] = text("N/A");
    } else {
        p["Span Depth"] = json::Number(depth, 0);
        p["Number of Drives Per Span"] = json::Number(perSpan, 0);
    }

    uint8_t diskCache = 0;
    if ((status = getDiskCachePolicy(&diskCache)) != 0)
        return status;
    // Both bytes come from the properties loaded when the row was built; this method has no load
    // of its own.
    const uint8_t defaultCache = ldProperties_[offsetof(KrLdRecord, defaultCachePolicy)];
    const uint8_t currentCache = ldProperties_[offsetof(KrLdRecord, currentCachePolicy)];
    p["Write Cache(initial setting)"] = text((defaultCache & 0x01) != 0 ? "WriteBack" : "WriteThrough");
    p["Disk Cache Policy"] = text(diskCache == 0 ? "Disk's Default" : diskCache == 1 ? "Enabled" : "Disabled");
    if (iec) {
        // The order matters. A default of 0x01 with a current value of 0x00 is Temp-disabled. A
        // current value of 0x10 also ends there under that default, since bit 0x01 is off, but
        // with a default of 0 it reads Enabled.
        const char* wcs = ((defaultCache & 0x11) != 0 && (currentCache & 0x01) == 0)
                              ? "Temp-disabled"
                              : (currentCache & 0x11) != 0 ? "Enabled" : "Disabled";
        p["Write Cache Status"] = text(wcs);
    }
    uint8_t encryption = 0;
    if ((status = getEncryptionType(&encryption)) != 0)
        return status;
    p["Encryption"] = text(encryptionText(encryption));
    bool pi = false;
    if ((status = adapter->isPISupported(&pi)) != 0)
        return status;
    const char* piWord = Resource::getInstance()->getPersonality() == 3 ? "Data Integrity" : "Data Protection";
    // Support is tested first: None means the controller lacks the feature, Disabled means it has
    // it but this VD does not use it.
    p[piWord] = text(!pi ? "None" : ldParameters_[offsetof(KrLdRecord, piEnabled) - kParam] != 0 ? "Enabled" : "Disabled");

    uint8_t progress[sizeof(KrLdProgress)] = {};
    if ((status = getProgress(progress)) != 0)
        return status;
    p["Active Operations"] = text(activeOperationText(progress));

    // Hidden and transport-ready VDs, like cache VDs, are reported as not exposed. This is the
    // access policy from the properties, while the row's Access column shows the current policy
    // from the parameters.
    const uint8_t access = ldProperties_[offsetof(KrLdRecord, accessPolicy)];
    p["Exposed to OS"] = text(sscd || access == 0x0F || access == 0x0E ? "No" : "Yes");
    char osName[kOsNameBytes] = "N/A";
    // The first byte of the LD information is used as the target when loaded, with targetByte() as
    // the fallback. Without a mapper the N/A text remains.
    if (LinExpLd* mapper = LinExpLd::getInstance())
        mapper->GetOSDriveName(ldInfo_ != nullptr ? ldInfo_[0] : targetByte(), osName, getController());
    osName[kOsNameBytes - 1] = '\0';
    p["OS Drive Name"] = text(osName);

    if (sscd)
        addAssociatedVds(p);
    addCreation(p);
    addHaMembers(p, adapter);

    uint8_t mfg[kMfgDataSize] = {};
    status = sendDcmd(getController(), kOpMfgData, Mailbox(), mfg, sizeof mfg);
    // A failure here skips both the emulation type and the cache bypass members, then carries on
    // with the rest. The status survives in softStatus_.
    if (status != 0) {
        softStatus_ = low8(status);
    } else {
        addEmulationType(p, adapter, mfg, emulated);
        int soft = 0;
        if ((status = addCacheBypass(p, adapter, soft)) != 0)
            return status;
        if (soft != 0 && softStatus_ == 0)
            softStatus_ = low8(soft);
    }
    p["Is LD Ready for OS Requests"] = text(ldParameters_[offsetof(KrLdRecord, notReady) - kParam] == 0 ? "Yes" : "No");
    if (ldInfo_ != nullptr) {
        std::string naa;
        char hex[3];
        // Two padded digits per byte give a fixed 32-character id; a byte of 0x06 has to appear as
        // 06 or the following digits would shift.
        for (size_t i = 0; i < kNaaBytes; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", ldInfo_[kInfoNaa + i]);
            naa += hex;
        }
        p["SCSI NAA Id"] = text(naa);
    }
    bool unmapSupported = false;
    uint8_t unmap = 0;
    // The member is left out if either query fails. N/A means the adapter lacks the feature or has
    // it turned off; otherwise bit 0x10 of the VD's own flags decides.
    if (adapter->isUnmapVDSupported(&unmapSupported) == 0 && adapter->getScsiUnmap(&unmap) == 0)
        p["Unmap Enabled"] = text(unmapSupported && unmap != 0
                                      ? ((ldProperties_[offsetof(KrLdRecord, flags)] & 0x10) != 0 ? "Yes" : "No")
                                      : "N/A");
    return 0;
}

void VdDataCvf::addAssociatedVds(json::Object& p)
{
    uint8_t* raw = nullptr;
    if (getSscdTargetIdsList(&raw) != 0 || raw == nullptr) {
        // The list cannot be read: nothing is known to be associated.
        p["Target ID of associated VDs"] = text("N/A");
        return;
    }
    // The list is handed over as an array the caller must free, so it is wrapped before anything
    // else can return.
    std::unique_ptr<uint8_t[]> list(raw);
    const std::vector<uint8_t> ids = idsOf(list.get());
    std::string s;
    // The comma goes after each id but the last, so ids 1 and 4 give 1,4. The one-byte ids are
    // printed as numbers because std::to_string promotes them to int.
    for (size_t i = 0; i < ids.size(); ++i)
        s += std::to_string(ids[i]) + (i + 1 < ids.size() ? "," : "");
    p["Target ID of associated VDs"] = text(ids.empty() ? "None" : s);
}

void VdDataCvf::addCreation(json::Object& p)
{
    ::Controller* ctrl = getController();
    // Controllers of type 1 get N/A without the creation time being queried.
    if (ctrl != nullptr && ctrl->getControllerId() != nullptr && ctrl->getControllerId()->getType() == 1) {
        p["Creation Date"] = text("N/A");
        p["Creation Time"] = text("N/A");
        return;
    }
    char date[kVdDateTimeTextBytes] = {}, time[kVdDateTimeTextBytes] = {};
    // Date and time share one status, so either both are shown or both are N/A.
    const bool ok = getVdCreatedDateTime(date, time) == 0;
    p["Creation Date"] = text(ok ? date : "N/A");
    p["Creation Time"] = text(ok ? time : "N/A");
}

void VdDataCvf::addHaMembers(json::Object& p, Adapter* adapter)
{
    uint8_t nodes = 0;
    // With a single node there are no peers to describe and no members are added. Later failures
    // in this method also just omit what is left, since it returns no status.
    if (adapter->getMaxHANodes(&nodes) != 0 || nodes <= 1)
        return;
    const uint8_t flags = ldProperties_[offsetof(KrLdRecord, flags)];
    const uint8_t ha = ldInfo_ != nullptr ? ldInfo_[kInfoHaBits] : 0;
    // The VD's own flag chooses exclusive or shared, and the information byte only refines it.
    // Without LD information ha is 0, which gives Exclusive, or Shared with peer access YES.
    if ((flags & 0x04) != 0) {
        p["Host Access Policy"] = text((ha & 0x04) != 0 ? "Exclusive to peer Controller" : "Exclusive");
    } else {
        p["Host Access Policy"] = text("Shared");
        p["Peer Has Access"] = text((ha & 0x08) != 0 ? "NO" : "YES");
    }
    uint8_t probe[kGuidProbe] = {};
    if (sendDcmd(getController(), kOpGuidList, Mailbox(), probe, sizeof probe) != 0)
        return;
    // Target ids are 8 bits wide: no list holds more than 256 entries.
    const uint32_t size = le32(probe);
    // The lower limit guarantees that the count field lies inside the buffer; the upper one bounds
    // an allocation whose size was reported by the controller.
    if (size < sizeof(KrVdGuidListHeader) || size > sizeof(KrVdGuidListHeader) + 256 * sizeof(KrVdGuidEntry))
        return;
    std::unique_ptr<uint8_t[]> list(new uint8_t[size]());
    if (sendDcmd(getController(), kOpGuidList, Mailbox(), list.get(), size) != 0)
        return;
    // Entries are read only within the bytes of the list.
    const uint64_t count = le32(list.get() + offsetof(KrVdGuidListHeader, count));
    const uint8_t target = ldProperties_[offsetof(KrLdRecord, targetId)];
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = sizeof(KrVdGuidListHeader) + i * sizeof(KrVdGuidEntry);
        // The reported count is not enough: an entry must also fit in the allocated bytes, so an
        // excessive count stops at the last whole entry. The offset is 64-bit and does not wrap.
        if (at + sizeof(KrVdGuidEntry) > size)
            break;
        const auto* e = reinterpret_cast<const KrVdGuidEntry*>(list.get() + at);
        if (e->targetId != target)
            continue;
        std::string guid;
        char hex[4];
        for (uint8_t b : e->guid) {
            // Bytes of 0xFF are dropped wherever they stand, so 60 05 FF is shown as 6005 and the
            // text length varies. Small values get a leading zero to keep two digits each.
            if (b == 0xFF)
                continue;
            std::snprintf(hex, sizeof hex, b <= 0x0F ? "0%x" : "%x", b);
            guid += hex;
        }
        p["VD GUID"] = text(guid);
        break;
    }
}

void VdDataCvf::addEmulationType(json::Object& p, Adapter* adapter, const uint8_t* mfg, bool emulatedDrives)
{
    bool forceSupported = false;
    uint8_t force = 0;
    if (adapter->isForceEmulationSupported(&forceSupported) != 0)
        forceSupported = false;
    if (getForceEmulation(&force) != 0)
        force = 0;
    // Forced emulation ends the method either way. If the drives are not emulated or bit 0x20 is
    // clear, the Emulation type member is absent rather than set to default.
    if (forceSupported && force != 0) {
        if (emulatedDrives && (ldProperties_[offsetof(KrLdRecord, flags)] & 0x20) != 0)
            p["Emulation type"] = text("512E-force");
        return;
    }
    bool supported = false;
    uint8_t type = 0;
    if (adapter->isSupportEmulatedDrives(&supported) != 0)
        supported = false;
    if (getEmulationType(&type) != 0)
        type = 0;
    // None needs support, the manufacturing data bit and type 1 together; a failed query leaves
    // its zero value and so leads to default.
    p["Emulation type"] = text(supported && (mfg[kMfgEmulationByte] & 0x04) != 0 && type == 1 ? "None" : "default");
}

// 0, or the status of a failed SSD-cache size query, which ends the
// properties; soft receives the status of a failed association-list read
// (the VD then counts as not SSD-cache related).
int VdDataCvf::addCacheBypass(json::Object& p, Adapter* adapter, int& soft)
{
    bool supported = false;
    if (adapter->isCbsupported(&supported) != 0)
        supported = false;
    uint16_t sscSize = 0;
    int status = adapter->getCurrentSSCSize(&sscSize);
    if (status != 0)
        return status;
    bool related = ldParameters_[offsetof(KrLdRecord, sscType) - kParam] != 0;
    soft = 0;
    // The association list is read just when it can change the answer: the VD is not itself a
    // cache VD and the controller has some cache configured.
    if (!related && sscSize != 0) {
        uint8_t* raw = nullptr;
        soft = getSscdTargetIdsList(&raw);
        if (soft == 0 && raw != nullptr) {
            std::unique_ptr<uint8_t[]> list(raw);
            for (uint8_t id : idsOf(list.get()))
                related = related || id == targetByte();
        }
    }
    // Cache-related VDs get no bypass members. A failed list read may already be recorded in soft
    // at this point, so the caller must look at it even when 0 is returned.
    if (!supported || related)
        return 0;
    uint8_t size = 0, mode = 0;
    if (getCachebypassType(&size, &mode) != 0)
        return 0;
    const uint8_t b = ldProperties_[offsetof(KrLdRecord, cacheBypass)];
    if (mode != 7) {
        // One byte holds two fields: bits 2 to 4 are the size and bits 5 to 7 the mode. A value of
        // 0x24 gives 0x04, Cachebypass-128k, and 0x20, Cachebypass Standard. Patterns without a
        // case, such as 0x0C or 0xA0, add no member.
        switch (b & 0x1C) {
        case 0x00: p["Cachebypass size"] = text("Cachebypass-64k"); break;
        case 0x04: p["Cachebypass size"] = text("Cachebypass-128k"); break;
        case 0x08: p["Cachebypass size"] = text("Cachebypass-256k"); break;
        default: break;
        }
    }
    switch (b & 0xE0) {
    case 0x00: p["Cachebypass Mode"] = text("Cachebypass Intelligent"); break;
    case 0x20: p["Cachebypass Mode"] = text("Cachebypass Standard"); break;
    case 0x40: p["Cachebypass Mode"] = text("Cachebypass Enable Custom Mode 1"); break;
    case 0x60: p["Cachebypass Mode"] = text("Cachebypass Enable Custom Mode 2"); break;
    case 0x80: p["Cachebypass Mode"] = text("Cachebypass Enable Custom Mode 3"); break;
    case 0xE0: p["Cachebypass Mode"] = text("Cachebypass Disable"); break;
    default: break;
    }
    return 0;
}

// ---- EPD row and JBOD detail

PhysicalDevice* VdDataCvf::volumeDrive()
{
    // Takes the first drive in the volume's list and treats it as the volume's drive. Callers must
    // be ready for a null result, which also covers an empty list.
    RaidManager* rm = RaidManager::getInstance(getController());
    if (rm == nullptr)
        return nullptr;
    ArrayList<PhysicalDevice*> pds(32);
    rm->getPdListInLd(&pds, targetByte());
    return pds.getCount() > 0 ? pds.get(0) : nullptr;
}

// Combines LD data and drive data in one row: the size comes from the LD information, while slot,
// state, interface, media, sector size and model are copied from the drive's own row.
int VdDataCvf::getEpdInfo(json::Object* row)
{
    if (row == nullptr)
        return -1;
    PhysicalDevice* pd = volumeDrive();
    int status = getKrLdInfo();
    if (status != 0)
        return status;
    if (ldInfo_ == nullptr)
        return -1;
    uint16_t bs = 0;
    getBlockSizeOfVd(&bs);
    const std::string size = sizeText(blocksToKib(le64(ldInfo_ + kInfoSize), bs), oemVocabulary());
    json::Object& r = *row;
    r["ID"] = json::Number(vdId_ != nullptr ? vdId_->getFullTargetId() : 0xFFFF, 0);
    bool missing = true;
    // An EPD volume without a drive answers like one whose drive is missing.
    if (pd == nullptr || pd->isPdMissing(&missing) != 0 || missing)
        return -1;
    json::Object pdRow;
    pd->PdInfo(pdRow);
    for (const char* key : {"EID:Slt", "DID", "State", "Intf", "Med"})
        r[key] = pdRow[key];
    r["Size"] = text(size);
    r["SeSz"] = pdRow["SeSz"];
    r["Model"] = pdRow["Model"];
    char buffer[30] = {};
    pd->getPDVendorName(buffer);
    buffer[sizeof buffer - 1] = '\0';
    r["Vendor"] = text(buffer);
    // The buffer is reused, so it is cleared to keep the vendor text from showing up as the port
    // if the next call writes nothing.
    std::memset(buffer, 0, sizeof buffer);
    pd->getPDConnectorName(buffer);
    buffer[sizeof buffer - 1] = '\0';
    r["Port"] = text(buffer);
    return 0;
}

int VdDataCvf::getJbodDetldInfo(json::Object* response)
{
    if (response == nullptr)
        return -1;
    json::Object row;
    // A JBOD whose drive is missing fails here, before the response is touched.
    int status = getEpdInfo(&row);
    if (status != 0)
        return status;
    modelDebug(3, "VdDataCvf::getJbodDetldInfo displaying JBOD ");
    PhysicalDevice* pd = volumeDrive();
    // These stay 0 if the drive or a query fails, and the key is then built from zeros.
    uint16_t deviceId = 0, encl = 0;
    uint8_t slot = 0;
    if (pd != nullptr) {
        pd->getDeviceId(&deviceId);
        pd->getSlotNumber(&slot);
        pd->getEnclDeviceId(&encl);
    }
    json::Object props;
    char* name = nullptr;
    char nameText[17] = {};
    if (getName(&name) == 0 && name != nullptr)
        copyTextField(nameText, sizeof nameText, name, 16);
    props["JBOD Name"] = text(nameText);
    props["Encryption"] = text(encryptionText(ldParameters_ != nullptr ? ldParameters_[offsetof(KrLdRecord, encryptionType) - kParam] : 0));
    char osName[kOsNameBytes] = "N/A";
    if (LinExpLd* mapper = LinExpLd::getInstance())
        mapper->GetOSPDDriveName(deviceId, osName, getController());
    osName[kOsNameBytes - 1] = '\0';
    props["OS Drive Name"] = text(osName);

    const unsigned ctrlNum = getController() != nullptr && getController()->getControllerId() != nullptr
                                 ? getController()->getControllerId()->getCtrlNum()
                                 : 0;
    char key[64];
    // An enclosure id of 0xFFFF means there is none to show: slot 4 on controller 0 becomes JBOD
    // /c0/s4, whereas enclosure 252 gives JBOD /c0/e252/s4. The properties key below reuses the
    // same text with a suffix.
    if (encl == 0xFFFF)
        std::snprintf(key, sizeof key, "JBOD /c%u/s%u", ctrlNum, slot);
    else
        std::snprintf(key, sizeof key, "JBOD /c%u/e%u/s%u", ctrlNum, encl, slot);
    json::Array rows;
    rows.Insert(row);
    json::Object& out = *response;
    out[key] = rows;
    out[json::Object::kLegacyMessage] = text(getEpdTableLegend(0));
    out[std::string(key) + " Properties"] = props;
    return 0;
}

} // namespace quovarn
