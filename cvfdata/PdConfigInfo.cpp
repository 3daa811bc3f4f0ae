// PdDataCvf: the drive's place in the configuration (drive group, span and
// arm, its virtual drive, the drive groups a dedicated spare serves), the
// texts derived from the drive (world wide name, NAND vendor, connector
// names) and the scan of its partition tables.

#include "cvfdata/PdDataCvf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cvfdata/CvfData.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/ExtEnclList.h"
#include "cvfdata/records/KrPdInfo.h"
#include "cvfdata/records/KrPhys.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/ModelDebug.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"

namespace quovarn {

namespace {

constexpr size_t kCfgHeader = 32;
// Offsets of 16-bit little-endian header fields. The sizes of array and logical drive records are
// taken from the data itself; only the spare record has a fixed size here.
constexpr size_t kCfgArrayCount = 4, kCfgArraySize = 6, kCfgLdCount = 8, kCfgLdSize = 10, kCfgSpareCount = 12;
constexpr size_t kSpareRecordSize = 40, kSpareArrayCount = 7, kSpareRefs = 8;
// Bounds both the connector index list and the number of lane entries read in getConnectorName.
constexpr size_t kMaxConnectors = 24;
constexpr size_t kPartitionBuffer = 4096;
constexpr uint8_t kEfiSystemGuid[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                        0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

// A null drive and a failed read both give 0xFFFF, so such a slot does not match a drive that has
// a real id.
uint16_t deviceIdOf(PhysicalDevice* pd)
{
    uint16_t id = 0xFFFF;
    if (pd == nullptr || pd->getDeviceId(&id) != 0)
        return 0xFFFF;
    return id;
}

// Appends a formatted text to buf (cap bytes) without overflowing it.
template <typename... Args>
void appendf(char* buf, size_t cap, const char* format, Args... args)
{
    const size_t n = std::strlen(buf);
    // buf must already be terminated, since the end of its text is where writing starts. A full
    // buffer is left as it is, and a text that does not fit is cut by snprintf.
    if (n + 1 >= cap)
        return;
    std::snprintf(buf + n, cap - n, format, args...);
}

} // namespace

// ---- configuration

int PdDataCvf::getPdConfigInfo(uint8_t* diskGroup, uint8_t* span, uint8_t* arm, uint8_t* apply)
{
    // Walks groups, arrays and slots until a slot holds this drive's device id. The span is the
    // array's index within its group and the arm is the slot's index within the array.
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    bool enhanced = false;
    adapter->isEnhancedRaid1Esupported(&enhanced);
    ArrayList<DiskGroup*>* groups = nullptr;
    int status = manager->getDiskGroupList(&groups);
    if (status != 0)
        return status;
    if (groups == nullptr)
        return -1;
    uint16_t own = 0xFFFF;
    if ((status = getDeviceId(&own)) != 0)
        return status;
    // Runs apart from the list index d because EPD groups take no number. With an ordinary group,
    // a one-array EPD group and the group of this drive, g goes 0, 1, down to 0 and back to 1, so
    // the drive is reported in group 1 although d is 2.
    int g = 0;
    unsigned members = 0;
    uint8_t level = 0;
    uint8_t applies = 1;
    bool found = false;
    uint16_t foundSpan = 0, foundArm = 0;
    for (uint16_t d = 0; d < groups->getCount() && !found; ++d) {
        ArrayList<Array*>* arrays = nullptr;
        if ((status = groups->get(d)->getArrayList(&arrays)) != 0)
            return status;
        for (uint16_t a = 0; arrays != nullptr && a < arrays->getCount() && !found; ++a) {
            Array* array = arrays->get(a);
            if (array == nullptr)
                return -1;
            ArrayList<VirtualDisk*>* vds = nullptr;
            // The first virtual drive of the array supplies the RAID level and, through its target
            // id, the number of drives; both feed the test below.
            if (array->getVdList(&vds) == 0 && vds != nullptr && vds->getCount() > 0) {
                VirtualDisk* vd = vds->get(0);
                if (vd == nullptr)
                    return -1;
                vd->getPrl(&level);
                ArrayList<PhysicalDevice*> drives(32);
                auto* vdId = static_cast<VdId*>(vd->getId());
                if (vdId != nullptr && manager->getPdListInLd(&drives, vdId->getTargetId()) == 0 &&
                    drives.getCount() > 0)
                    members = drives.getCount();
            }
            // With enhanced RAID 1E support, level 1 over 4 drives clears applies, so no span and
            // arm are reported; level 1 over 2 drives keeps them.
            if (enhanced && members > 2 && level == 1)
                applies = 0;
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if ((status = array->getPdList(&pds)) != 0)
                return status;
            for (uint16_t k = 0; pds != nullptr && k < pds->getCount(); ++k) {
                PhysicalDevice* pd = pds->get(k);
                bool epd = false;
                // The decrement cancels the increment made at the end of the group. This test
                // comes before the id comparison, so an EPD slot ends the array without being
                // matched.
                if (pd != nullptr && pd->isPdEpd(&epd) == 0 && epd) {
                    --g;
                    break;
                }
                if (deviceIdOf(pd) == own) {
                    found = true;
                    foundSpan = a;
                    foundArm = k;
                    break;
                }
            }
        }
        // The group that holds the drive must keep its number, so the counter moves on only after
        // a miss.
        if (!found)
            ++g;
    }
    *diskGroup = static_cast<uint8_t>(g);
    // Otherwise span and arm keep the caller's values. The caller must set them beforehand,
    // because the trace below reads them in either case.
    if (applies != 0 && found) {
        *span = static_cast<uint8_t>(foundSpan);
        *arm = static_cast<uint8_t>(foundArm);
    }
    if (apply != nullptr)
        *apply = applies;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPdConfigInfo) DG=%d span=%d arm=%d", idDeviceId(), *diskGroup,
               *span, *arm);
    // After a miss *diskGroup has still been written, with the number of groups counted, so the
    // status has to be checked before it is used.
    return found ? 0 : -1;
}

// Finds the array that holds this drive and gives the first virtual drive of that array.
int PdDataCvf::getPdVdConfig(VirtualDisk** out)
{
    modelDebug(3, "PdDataCvf::getPdVdConfig Entering");
    RaidManager* manager = RaidManager::getInstance(getController());
    Adapter* adapter = nullptr;
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr)
        return -1;
    modelDebug(3, "PdDataCvf::getPdVdConfig - Getting getDgList");
    ArrayList<DiskGroup*>* groups = nullptr;
    int status = manager->getDiskGroupList(&groups);
    if (status != 0)
        return status;
    uint16_t own = 0xFFFF;
    if ((status = getDeviceId(&own)) != 0)
        return status;
    for (uint16_t d = 0; groups != nullptr && d < groups->getCount(); ++d) {
        ArrayList<Array*>* arrays = nullptr;
        modelDebug(3, "PdDataCvf::getPdVdConfig getArrayList");
        if ((status = groups->get(d)->getArrayList(&arrays)) != 0)
            return status;
        if (arrays != nullptr)
            modelDebug(3, "PdDataCvf::getPdVdConfig Got getArrayList");
        for (uint16_t a = 0; arrays != nullptr && a < arrays->getCount(); ++a) {
            Array* array = arrays->get(a);
            if (array == nullptr)
                return -1;
            // Starts at null for each array. A drive in an array without virtual drives therefore
            // gives status 0 with *out null, which the caller has to tell apart from the -1 for a
            // drive found in no array.
            VirtualDisk* candidate = nullptr;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (array->getVdList(&vds) == 0 && vds != nullptr && vds->getCount() > 0) {
                candidate = vds->get(0);
                if (candidate == nullptr)
                    return -1;
            }
            ArrayList<PhysicalDevice*>* pds = nullptr;
            if ((status = array->getPdList(&pds)) != 0)
                return status;
            for (uint16_t k = 0; pds != nullptr && k < pds->getCount(); ++k) {
                if (deviceIdOf(pds->get(k)) == own) {
                    modelDebug(3, "PdDataCvf::getPdVdConfig Exiting");
                    *out = candidate;
                    return 0;
                }
            }
        }
    }
    modelDebug(3, "PdDataCvf::getPdVdConfig Exiting with -1");
    return -1;
}

// Finds this drive's spare record in the raw configuration data and adds the number of each group
// whose arrays are all referenced by it. The list is only appended to, so what it held before
// stays.
int PdDataCvf::getDedicatedDGList(ArrayList<uint8_t>* list)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getDedicatedDGList) ", idDeviceId());
    CvfData* data = CvfData::getInstance(getController());
    if (data == nullptr)
        return -1;
    uint8_t* cfg = nullptr;
    uint32_t size = 0;
    int status = data->getKrCfgData(&cfg, 0, &size);
    if (status != 0)
        return status;
    if (cfg == nullptr)
        return -1;
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr)
        return -1;
    ArrayList<DiskGroup*>* groups = nullptr;
    if ((status = manager->getDiskGroupList(&groups)) != 0)
        return status;
    if (groups == nullptr || groups->getCount() == 0)
        return 0;
    // The numbers reported are indexes into this vector, not into the manager's list. If the
    // second of three groups is EPD, the third is reported as 1. Groups without a readable first
    // virtual drive are left out as well and take no number.
    std::vector<DiskGroup*> candidates;
    for (uint16_t d = 0; d < groups->getCount(); ++d) {
        ArrayList<Array*>* arrays = nullptr;
        if (groups->get(d)->getArrayList(&arrays) != 0 || arrays == nullptr || arrays->getCount() == 0)
            continue;
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (arrays->get(0) == nullptr || arrays->get(0)->getVdList(&vds) != 0 || vds == nullptr ||
            vds->getCount() == 0 || vds->get(0) == nullptr)
            continue;
        if (vds->get(0)->isVolumeEPD() != 1)
            candidates.push_back(groups->get(d));
    }
    uint16_t own = 0xFFFF;
    if ((status = getDeviceId(&own)) != 0)
        return status;
    // The spare records follow the header, the arrays and the logical drives;
    // every offset is checked against the bytes read.
    const uint64_t spares = uint64_t(kCfgHeader) + uint64_t(le16(cfg + kCfgArrayCount)) * le16(cfg + kCfgArraySize) +
                            uint64_t(le16(cfg + kCfgLdCount)) * le16(cfg + kCfgLdSize);
    // Example for the start of the spares: 2 arrays of 288 bytes and 3 logical drives of 256 bytes
    // put the first record at 32 + 576 + 768 = 1376. The 64-bit arithmetic keeps large counts and
    // sizes from wrapping past the bounds check.
    const unsigned spareCount = le16(cfg + kCfgSpareCount);
    const uint8_t* spare = nullptr;
    for (unsigned i = 0; i < spareCount; ++i) {
        const uint64_t at = spares + uint64_t(i) * kSpareRecordSize;
        // The whole record must lie within the data; the first one that does not ends the search,
        // as those after it lie further out.
        if (at + kSpareRecordSize > size)
            break;
        if (le16(cfg + at) == own) {
            spare = cfg + at;
            break;
        }
    }
    // The drive is not listed as a spare: success, with nothing added.
    if (spare == nullptr)
        return 0;
    // 16 references of 2 bytes starting at byte 8 end at byte 40, exactly the record size that was
    // checked against the data. A larger count would read beyond the record.
    unsigned refCount = spare[kSpareArrayCount];
    if (refCount > 16)
        refCount = 16;
    for (size_t d = 0; d < candidates.size(); ++d) {
        ArrayList<Array*>* arrays = nullptr;
        if ((status = candidates[d]->getArrayList(&arrays)) != 0)
            return status;
        // A group is served only if all its arrays are referenced. With arrays 3 and 4 and a spare
        // that names only 3, the second pass clears served. A null array or an unreadable
        // reference also counts as not listed.
        bool served = arrays != nullptr && arrays->getCount() > 0;
        for (uint16_t a = 0; served && a < arrays->getCount(); ++a) {
            uint16_t ref = 0;
            bool listed = false;
            if (arrays->get(a) != nullptr && arrays->get(a)->getArrayRef(&ref) == 0)
                for (unsigned r = 0; r < refCount; ++r)
                    listed = listed || le16(spare + kSpareRefs + 2 * r) == ref;
            served = listed;
        }
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::getDedicatedDGList) found=%d in dg=%d", idDeviceId(),
                   served ? 1 : 0, static_cast<int>(d));
        if (served)
            list->add(static_cast<uint8_t>(d));
    }
    return 0;
}

// ---- texts derived from the drive

uint8_t PdDataCvf::getPdWWN(char* text, size_t textSize)
{
    // text is written only when a matching designator is found, so the caller sets it to an empty
    // string first. A return of 0 covers missing arguments and unreadable drive information.
    if (text == nullptr || textSize == 0 || getKrPdInfo() != 0)
        return 0;
    uint8_t page[128];
    // The two 64-byte halves are joined so that a designator crossing the boundary can be read in
    // one piece.
    std::memcpy(page, pdInfo_ + offsetof(KrPdInfo, vpdPage83), 64);
    std::memcpy(page + 64, pdInfo_ + offsetof(KrPdInfo, vpdPage83Ext), 64);
    const uint8_t intf = pdInfo_[offsetof(KrPdInfo, interfaceType)];
    // Length byte of the first designator, which starts at byte 4. The walk below replaces it with
    // the length of each designator it meets, so the return value describes the last one walked
    // and not the text.
    uint8_t last = page[7];
    if (intf == 2 || intf == 5) {
        // Bytes still to walk according to the page's length byte. A designator with 16 data bytes
        // takes 20 off, its 4-byte head included, and moves at from 4 to 24.
        int remaining = page[3];
        size_t at = 4;
        while (remaining != 0 && at + 4 <= sizeof page) {
            const uint8_t type = page[at + 1] & 0x0F;
            const size_t n = page[at + 3];
            last = page[at + 3];
            remaining -= static_cast<int>(n + 4);
            // The stored length may reach past the page, so the end is held at 128 bytes.
            const size_t end = at + 4 + n <= sizeof page ? at + 4 + n : sizeof page;
            // Both branches write from the start of text, so a later matching designator replaces
            // an earlier one.
            if (intf == 2 && type == 8 && at + 8 <= end) {
                // The name string without its first four characters, within the designator.
                size_t len = end - (at + 8);
                if (len > textSize - 1)
                    len = textSize - 1;
                std::memcpy(text, page + at + 8, len);
                text[len] = '\0';
            } else if (intf == 5 && type == 3) {
                // appendf adds to what is there, so the text is emptied before the digits are
                // written.
                text[0] = '\0';
                for (size_t i = at + 4; i < end; ++i)
                    appendf(text, textSize, "%X%X", page[i] >> 4, page[i] & 0x0F);
            }
            if (remaining <= 0)
                break;
            at += 4 + n;
        }
    } else if (intf == 3) {
        text[0] = '\0';
        // Bytes 8 to 15 are the first 8 data bytes of the first designator, after the 4-byte page
        // head and its own 4-byte head. Two digits per byte make 16 characters.
        for (size_t i = 8; i < 16; ++i)
            appendf(text, textSize, "%X%X", page[i] >> 4, page[i] & 0x0F);
    }
    return last;
}

// Chooses the vendor by the letter after the first dash, in either case. True only says that the
// model has a dash: with an unlisted letter, or nothing after the dash, *vendor keeps its old
// value.
bool PdDataCvf::getPdNandVendor(std::string* vendor, const std::string& model)
{
    const size_t dash = model.find('-');
    if (dash == std::string::npos)
        return false;
    if (dash + 1 < model.size()) {
        switch (model[dash + 1]) {
        case 'G': case 'g': *vendor = "Garnet Flash"; break;
        case 'I': case 'i': *vendor = "Ironleaf"; break;
        case 'M': case 'm': *vendor = "Mistral Memory"; break;
        case 'S': case 's': *vendor = "Saltmarsh"; break;
        case 'T': case 't': *vendor = "Tidewater NAND"; break;
        default: break;
        }
    }
    modelDebug(4, "returning Drive deviceID=%d (PdDataCvf::getPdNandVendor) ", idDeviceId());
    return true;
}

// Builds one name per active path and joins them. All returns give 0, also when the adapter or the
// drive information is unavailable, so the caller must set text beforehand and judge by its
// content.
int PdDataCvf::getPDConnectorName(char* text)
{
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getPDConnectorName) ", idDeviceId());
    Adapter* adapter = nullptr;
    RaidManager* manager = RaidManager::getInstance(getController());
    if (manager == nullptr || manager->getAdapter(&adapter) != 0 || adapter == nullptr || getKrPdInfo() != 0)
        return 0;
    ExtEnclList* table = ExtEnclList::getInstance(getController());
    const uint16_t encl = le16(pdInfo_ + offsetof(KrPdInfo, enclDeviceId));
    const EnclRecord* record = nullptr;
    // Rebuilds the shared complete table, which invalidates record pointers taken from it earlier.
    // The one found here is used before anything else in this method could rebuild it.
    if (table->EnclosureCompleteList(getController()) == 0) {
        for (uint8_t i = 0; i < table->getCompleteListCount() && record == nullptr; ++i) {
            EnclRecord* r = nullptr;
            table->getCompleteListRecord(i, &r);
            if (r != nullptr && r->deviceId == encl)
                record = r;
        }
    }
    const uint8_t c0 = pdInfo_[offsetof(KrPdInfo, connectorIndex)];
    const uint8_t c1 = pdInfo_[offsetof(KrPdInfo, connectorIndex) + 1];
    // Asks getConnectorName to leave out the counted width. It takes a known enclosure record and
    // at least one connector index other than 0xFF; for a drive whose enclosure is not in the
    // table the width is shown.
    const bool noWidth = record != nullptr && record->type != 3 && record->subtype != 5 && record->subtype != 6 &&
                         record->subtype != 14 && (c0 != 0xFF || c1 != 0xFF);
    bool more16 = false, more8 = false;
    adapter->moreThan16Phys(&more16);
    adapter->moreThan8Phys(&more8);
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDConnectorName) ctrlHasMoreThan16Phys=%d ctrlHasMoreThan8Phys=%d ",
               idDeviceId(), more16 ? 1 : 0, more8 ? 1 : 0);
    uint8_t* sas = nullptr;
    bool path[2] = {false, false};
    if (getPathInfoSasAddr(&sas) == 0) {
        // A path counts as present when its 8-byte SAS address is not zero; if the addresses
        // cannot be read, neither path does.
        path[0] = le64(sas) != 0;
        path[1] = le64(sas + 8) != 0;
    }
    char name[2][kConnectorNameSize] = {};
    if (more16 || more8) {
        for (int p = 0; p < 2; ++p) {
            if (!path[p])
                continue;
            // Above 16 phys each path has its own port byte. Otherwise the two ports share one
            // byte, 4 bits for each: 0x21 means port 1 for path 0 and port 2 for path 1.
            uint8_t port = more16 ? pdInfo_[offsetof(KrPdInfo, portNumber) + p]
                                  : static_cast<uint8_t>((pdInfo_[offsetof(KrPdInfo, connectedPortBitmap)] >> (4 * p)) & 0x0F);
            getConnectorName(port, name[p], noWidth);
        }
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDConnectorName) path0=%d, path1=%d name1=%s, name2=%s",
               idDeviceId(), path[0] ? 1 : 0, path[1] ? 1 : 0, name[0], name[1]);
    // Without a port number for the paths no name is made and the text stays as it is.
    if (more16 || more8) {
        if (path[0] && path[1])
            sortConName(name[0], name[1], text);
        else if (path[0] || path[1])
            std::snprintf(text, kConnectorTextSize, "%s", path[0] ? name[0] : name[1]);
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getPDConnectorName) connName=%s", idDeviceId(), text);
    return 0;
}

// Collects the connectors whose lanes or phys lead to the port, then writes their names and the
// link width. text must be a terminated string in a buffer of kConnectorNameSize bytes, and empty
// for a fresh name, because everything is appended.
int PdDataCvf::getConnectorName(uint8_t port, char* text, bool noWidth)
{
    int status = getKrPdInfo();
    if (status != 0)
        return status;
    const uint8_t intf = pdInfo_[offsetof(KrPdInfo, interfaceType)];
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::getConnectorName) value=0x%02X intf=%d", idDeviceId(), port, intf);
    Adapter* adapter = nullptr;
    if ((status = getAdapter(&adapter)) != 0)
        return status;
    uint8_t connectors = 0;
    if ((status = adapter->getConnectorCount(&connectors)) != 0)
        return status;
    uint8_t list[kMaxConnectors];
    // 0xFF marks a free slot, and slots fill from the front.
    std::memset(list, 0xFF, sizeof list);
    size_t distinct = 0;
    unsigned width = 0;
    auto record = [&](uint8_t index) {
        for (size_t i = 0; i < kMaxConnectors; ++i) {
            // Also drops an index of 0xFF, which equals the first free slot, so a lane without a
            // connector adds to the width but gives no name.
            if (list[i] == index)
                return;
            if (list[i] == 0xFF) {
                list[i] = index;
                ++distinct;
                return;
            }
        }
    };
    if (intf == 5) {
        KrPcieLaneConnections lanes{};
        // A failed read is not returned as an error here: no connector is recorded and the name
        // stays without one.
        if (adapter->getAllLaneConnectionInfo(&lanes) == 0) {
            uint32_t count = lanes.count;
            if (count > kMaxConnectors)
                count = kMaxConnectors;
            for (uint32_t i = 0; i < count; ++i) {
                // Entry bytes 13 (attached port and valid bit) and 11 (connector index).
                const uint8_t lane = lanes.entry[i].bytes[13];
                // Lane byte 0x86 has the valid bit set and (0x86 >> 1) & 0x3F = 3, so it counts
                // for port 3; 0x06 is skipped.
                if ((lane & 0x80) != 0 && ((lane >> 1) & 0x3F) == port) {
                    ++width;
                    record(lanes.entry[i].bytes[11]);
                }
            }
        }
    } else {
        uint32_t phys = 0;
        if ((status = adapter->getPhyCount(&phys)) != 0)
            return status;
        for (uint32_t phy = 0; phy < phys; ++phy) {
            uint32_t number = 0, valid = 0;
            uint8_t index = 0xFF;
            // A phy that cannot be read is passed over, so one failure does not cost the names of
            // the others.
            if (adapter->getSASPortNumber(phy, &number) != 0 || adapter->getSASPortNumberValid(phy, &valid) != 0 ||
                adapter->getConnectorIndex(phy, &index) != 0)
                continue;
            if (valid != 0 && number == port) {
                ++width;
                record(index);
            }
        }
    }
    // Only the filled slots are sorted; the 0xFF ones behind them stay out. The names then come in
    // index order, whatever the order of lanes or phys.
    if (distinct > 1)
        std::sort(list, list + distinct);
    for (size_t i = 0; i < distinct; ++i) {
        std::string* connector = nullptr;
        if (adapter->getConnectorName(list[i], &connector) != 0 || connector == nullptr)
            continue;
        // The adapter allocates the string for the caller, so it is copied, cut to the buffer's
        // size, and then deleted.
        const std::string name = connector->substr(0, kConnectorNameSize - 1);
        delete connector;
        modelDebug(4, "Drive deviceID=%d (PdDataCvf::getConnectorName) index=%d name=%s", idDeviceId(), list[i], name.c_str());
        // A name with which the text already begins is not added again. Each name ends in a space,
        // ready for "&" or the width: names C0 and C1 with 8 matching phys give "C0 & C1 x8".
        if (text[0] == '\0')
            appendf(text, kConnectorNameSize, "%s ", name.c_str());
        else if (std::strncmp(text, name.c_str(), name.size()) != 0)
            appendf(text, kConnectorNameSize, "& %s ", name.c_str());
    }
    const uint8_t laneCode = pdInfo_[offsetof(KrPdInfo, nvmeLaneWidth)] >> 4;
    // When the adapter supports NVMe widths, the drive's own lane code decides. A code of 0 then
    // gives no width at all, without falling back to the number of lanes counted.
    if (intf == 5 && adapter->isNvmeWidthsSupported() != 0) {
        if (laneCode != 0)
            appendf(text, kConnectorNameSize, "x%d", getNVMeMaxWidth(laneCode));
    } else if (!noWidth && width != 0) {
        appendf(text, kConnectorNameSize, "x%u", width);
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::getConnectorName) ret with connname=%s", idDeviceId(), text);
    return 0;
}

// Reads two numbers from a name, such as 2 and 4 from "C2 x4". It returns 0 only if the two differ
// and the name ends right after the second; "C0 & C1 x8" is refused because text follows the 1. On
// refusal both outputs are -1.
int PdDataCvf::splitConnectorName(const char* name, int* first, int* second)
{
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::splitConnectorName) split=%s", idDeviceId(), name);
    *first = *second = -1;
    const char* p = name;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto number = [&](int* out) {
        long v = 0;
        while (isDigit(*p)) {
            // Once v reaches 100000000, further digits are skipped but still consumed. The largest
            // result is 99999999 * 10 + 9 = 999999999, which fits an int.
            if (v < 100000000)
                v = v * 10 + (*p - '0');
            ++p;
        }
        *out = static_cast<int>(v);
    };
    while (*p != '\0' && !isDigit(*p))
        ++p;
    if (isDigit(*p))
        number(first);
    while (*p != '\0' && !isDigit(*p))
        ++p;
    if (isDigit(*p))
        number(second);
    if (*p == '\0' && *first != -1 && *second != -1 && *first != *second)
        return 0;
    *first = *second = -1;
    return 1;
}

// Joins the two path names in a stable order, so the text does not depend on which path came first
// when the names can be ranked.
int PdDataCvf::sortConName(const char* name0, const char* name1, char* out)
{
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::sortConName) name1=%s name2=%s", idDeviceId(), name0, name1);
    int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    const bool split0 = splitConnectorName(name0, &a0, &b0) == 0;
    const bool split1 = splitConnectorName(name1, &a1, &b1) == 0;
    if (split0 && split1) {
        // Compares the first numbers as numbers: "C2 x4" goes before "C10 x4", which a plain
        // string comparison would reverse. Equal first numbers keep path 0 in front.
        if (a1 < a0)
            std::snprintf(out, kConnectorTextSize, "%s & %s", name1, name0);
        else
            std::snprintf(out, kConnectorTextSize, "%s & %s", name0, name1);
    } else if (name0[0] != '\0' && name1[0] != '\0') {
        if (std::strcmp(name0, name1) > 0)
            std::snprintf(out, kConnectorTextSize, "%s & %s", name1, name0);
        else
            std::snprintf(out, kConnectorTextSize, "%s & %s", name0, name1);
    } else if (name0[0] != '\0' || name1[0] != '\0') {
        // One name is empty, so the other stands alone without "&". If both are empty, out is not
        // written.
        std::snprintf(out, kConnectorTextSize, "%s", name0[0] != '\0' ? name0 : name1);
    }
    return 0;
}

// ---- partition tables

int PdDataCvf::scanPdPartitions()
{
    // Returns 1 when partitions are found or the drive cannot be examined, and 0 when none are
    // found, so 1 is not proof of a partition. It reads the MBR in block 0 first and follows a GPT
    // only if the MBR points to one.
    modelDebug(3, "Drive deviceID=%d (PdDataCvf::scanPdPartitions) ", idDeviceId());
    uint16_t blockSize = 0;
    uint64_t coerced = 0;
    if (getBlockSize(&blockSize) != 0 || getCoercedSize(&coerced) != 0)
        return 1;
    if (blockSize == 0)
        blockSize = 512;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::scanPdPartitions) coercedSize=%ld ", idDeviceId(),
               static_cast<long>(coerced));
    // A block larger than the buffer cannot be read into it; nothing can be
    // said about its partitions, so the drive is taken to have some.
    if (blockSize > kPartitionBuffer)
        return 1;
    std::unique_ptr<uint8_t[]> sector(new uint8_t[kPartitionBuffer]());
    // A sector that cannot be read may hold partitions: the answer errs on the safe side.
    if (readSector(sector.get(), 0, 1) != 0)
        return 1;
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::scanPdPartitions) after readSector Sec0[508]=%d, Sec0[509]=%d ",
               idDeviceId(), sector[508], sector[509]);
    bool gpt = false, boot = false, user = false;
    // Without the boot signature the four entries are not looked at, and the drive counts as
    // having no partitions. The entries of 16 bytes run from 446 to 510, right up to the
    // signature.
    if (sector[510] == 0x55 && sector[511] == 0xAA) {
        for (int i = 0; i < 4; ++i) {
            const uint8_t* e = sector.get() + 446 + 16 * i;
            // Type 0xEE is the protective entry of a GPT disk. It is tested before the range
            // check, so the entry that covers the disk is not itself taken for a user partition.
            if (e[0] == 0 && e[4] == 0xEE) {
                gpt = true;
                break;
            }
            // Bytes 8 and 12 hold the first block and the block count. A partition counts if it
            // starts within the coerced size and is not empty.
            if (le32(e + 8) < coerced && le32(e + 12) != 0)
                user = true;
            // 0x80 marks an active entry, which alone decides the answer, so the remaining entries
            // need no look.
            if (e[0] == 0x80) {
                boot = true;
                break;
            }
        }
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::scanPdPartitions) _hasGPT=%d ", idDeviceId(), gpt ? 1 : 0);
    if (gpt) {
        // Clears block 0 out of the buffer, so that nothing from it can be taken for header
        // content.
        std::memset(sector.get(), 0, kPartitionBuffer);
        if (readSector(sector.get(), 1, 1) != 0)
            return 1;
        if (std::memcmp(sector.get(), "EFI PART", 8) != 0)
            return 0;
        const uint64_t entries = le32(sector.get() + 80);
        const uint32_t start = le32(sector.get() + 72);
        // Rounds up to whole blocks: 128 entries of 128 bytes are 16384 bytes, which is 32 blocks
        // of 512 or 4 blocks of 4096.
        const uint64_t blocks = (entries * 128 + blockSize - 1) / blockSize;
        // The entry array is read only as far as a sane table reaches.
        constexpr uint64_t kMaxEntryBlocks = 1024;
        // With no entries or an oversized table the entry array is not read, and the answer rests
        // on what the MBR showed.
        if (blocks == 0 || blocks > kMaxEntryBlocks)
            return boot || user ? 1 : 0;
        std::unique_ptr<uint8_t[]> table(new uint8_t[blocks * blockSize]());
        if (readSector(table.get(), start, static_cast<int>(blocks)) != 0)
            return 1;
        const uint64_t readable = blocks * blockSize / 128;
        for (uint64_t i = 0; i < entries && i < readable; ++i) {
            const uint8_t* e = table.get() + i * 128;
            // The type GUID comes first in an entry and is compared as raw bytes. An EFI system
            // partition settles the result, so the loop stops.
            if (std::memcmp(e, kEfiSystemGuid, sizeof kEfiSystemGuid) == 0) {
                boot = true;
                break;
            }
            const uint64_t firstLba = le64(e + 32), lastLba = le64(e + 40);
            // An unused entry is all zero, so its last block is not above its first and it is not
            // counted. Both ends must also lie within the coerced size.
            if (lastLba > firstLba && firstLba < coerced && lastLba < coerced)
                user = true;
        }
    }
    modelDebug(4, "Drive deviceID=%d (PdDataCvf::scanPdPartitions) _hasBootPartition=%d, _hasUserPartition=%d ",
               idDeviceId(), boot ? 1 : 0, user ? 1 : 0);
    return boot || user ? 1 : 0;
}

} // namespace quovarn
