// SCSI IO (function 0x00) and RAID SCSI IO pass-through (0x16) of the
// simulated IOC: the command goes to the end device the frame's DevHandle
// names and is answered from its drive model (INQUIRY with its VPD pages,
// READ CAPACITY, MODE SENSE of the SAS PHY page, REPORT LUNS) or from a
// fault of the device; a transfer shorter than the request is an underrun.
// The disk image of a drive (its MBR or GPT sectors) lives here too.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#include "simulator/Simulator.h"
#include "simulator/driver/FaultEffects.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiDevicePages.h"
#include "simulator/hba/SesDevice.h"
#include "simulator/record/FieldTable.h"
#include "simulator/record/Record.h"
#include "simulator/scsi/AtaNvme.h"
#include "simulator/scsi/ScsiTarget.h"

namespace quovarn::sim {
namespace {

using namespace mpi;

// Commands enter at scsiIo, which resolves the handle, checks the RAID rules, picks a fault and
// then asks the responders in turn; endDeviceRespond is the last of them and builds its answer
// with the page helpers or scsiRespond. The handler afterwards trims data, sense and status so
// that the reply is consistent, and its finish lambda writes it. scsiIoDataCut corrects a finished
// reply when its data was shortened later. Separately, diskImage turns a partition description
// into leading sectors: the MBR first, then the GPT, then raw sectors that overwrite both.
constexpr size_t kSector = 512;
// The GPT entries an image may write: those of the first 4096 sectors.
constexpr uint64_t kMaxGptImageEntries = (4096 - 2) * kSector / 128;

// Fills the sense and returns the status in one go, so a responder can end with "return
// check(...)". The callers here use key 0x05 (illegal request) with 0x20 for an unknown command,
// 0x24 for a bad CDB field and 0x25 for a missing logical unit.
uint8_t check(std::vector<uint8_t>& sense, uint8_t key, uint8_t asc, uint8_t ascq = 0)
{
    sense = fixedSense(key, asc, ascq);
    return kCheckCondition;
}

// Type 0 is a direct access device, 0x14 a host-managed zoned one; both have a capacity and block
// characteristics.
bool isDisk(const Drive& d) { return d.deviceType == 0 || d.deviceType == 0x14; }

// SCSI identification fields are padded with blanks, not NULs; a longer text is cut. The vector
// must already reach off + width, since nothing is resized here.
void text(std::vector<uint8_t>& d, size_t off, size_t width, const std::string& s)
{
    for (size_t i = 0; i < width; ++i)
        d[off + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : ' ';
}

std::vector<uint8_t> supportedPages(const EndDeviceRef& r)
{
    const Drive& d = r.model->drive;
    std::vector<uint8_t> pages = {0x00, 0x80, 0x83};
    if (d.isSata())
        pages.push_back(0x89);
    if (isDisk(d))
        pages.push_back(0xB1);
    // A described list replaces the derived one entirely, page 0x00 included. endDeviceRespond
    // refuses pages missing from the same list, so the list and the pages offered agree.
    if (r.model->vpdPages)
        pages = *r.model->vpdPages;
    std::vector<uint8_t> p = {d.deviceType, 0x00, 0x00, static_cast<uint8_t>(pages.size())};
    p.insert(p.end(), pages.begin(), pages.end());
    return p;
}

// ATA information: the translating layer's identity, the device signature
// and the drive's IDENTIFY DEVICE data.
std::vector<uint8_t> ataInformation(const EndDevice& e)
{
    const Drive& d = e.drive;
    // A 60-byte head and 512 bytes of IDENTIFY data make 572; the length field counts what follows
    // the first 4 bytes, 568.
    std::vector<uint8_t> p(572, 0);
    p[0] = d.deviceType;
    p[1] = 0x89;
    writeBe(p, 2, p.size() - 4, 2);
    text(p, 8, 8, "QVNSIM");
    text(p, 16, 16, "SAT Layer");
    text(p, 32, 4, "0100");
    p[36] = 0x34; // register device-to-host FIS
    p[56] = 0xEC; // IDENTIFY DEVICE
    const std::vector<uint8_t> id = ataIdentify(d);
    std::copy_n(id.begin(), std::min<size_t>(id.size(), 512), p.begin() + 60);
    // IDENTIFY word 76 holds the SATA capabilities. Words are 2 bytes, little-endian, so it lies
    // at 60 + 152 = 212; the patch has to follow the copy above or it would be overwritten.
    if (e.sataCapabilities)
        writeLe(p, 60 + 2 * 76, *e.sataCapabilities, 2);
    return p;
}

std::vector<uint8_t> blockCharacteristics(const EndDevice& e)
{
    std::vector<uint8_t> p(64, 0);
    p[0] = e.drive.deviceType;
    p[1] = 0xB1;
    writeBe(p, 2, p.size() - 4, 2);
    // A described rate wins; otherwise 1 means a medium that does not rotate and 7200 is the rpm
    // of a plain disk. A described 0 therefore counts as not given.
    const uint16_t rate = e.rotationRate != 0 ? e.rotationRate : e.drive.isSsd() || e.drive.isNvme() ? 1 : 7200;
    writeBe(p, 4, rate, 2);
    p[7] = e.formFactor != 0 ? e.formFactor : e.drive.isSsd() ? 3 : 2; // 2.5 or 3.5 inch
    return p;
}

// The SAS PHY control and discover mode page (0x19, subpage 1) behind a
// 4-byte mode parameter header: one descriptor per port of the drive.
std::vector<uint8_t> sasPhyModePage(const EndDevice& e)
{
    const Drive& d = e.drive;
    constexpr size_t kHead = 4, kPage = 8, kDescriptor = 48;
    std::vector<uint8_t> p(kHead + kPage + 2 * kDescriptor, 0);
    // The mode data length leaves out its own byte: 4 + 8 + 2 * 48 = 108 bytes give 107.
    p[0] = static_cast<uint8_t>(p.size() - 1);
    uint8_t* page = p.data() + kHead;
    page[0] = 0x40 | 0x19; // subpage format
    page[1] = 0x01;
    // The subpage format has a 2-byte length that excludes the page's first 4 bytes: 8 + 96 - 4 =
    // 100, so 0x00 0x64.
    page[2] = static_cast<uint8_t>((kPage + 2 * kDescriptor - 4) >> 8);
    page[3] = static_cast<uint8_t>(kPage + 2 * kDescriptor - 4);
    page[5] = 0x06; // SAS
    page[7] = 2;
    for (size_t i = 0; i < 2; ++i) {
        const size_t at = kHead + kPage + i * kDescriptor;
        const uint64_t address = d.sasAddress[i];
        p[at + 1] = static_cast<uint8_t>(i);
        // A port without an address keeps zeros for attached device and negotiated rate, and so
        // reads as not connected; its descriptor is still there with its hardware rates.
        if (address != 0) {
            p[at + 4] = 0x10;                              // attached: an end device
            p[at + 5] = static_cast<uint8_t>(i == 0 || d.sasAddress[1] != 0 ? 0x0B : 0x00); // 12 Gbit/s
            p[at + 6] = 0x08;                              // attached SSP initiator
        }
        writeBe(p, at + 8, address, 8);
        p[at + 32] = 0x88; // 1.5 Gbit/s minimum
        const uint8_t hwMax = i < e.hwMaxLinkRates.size() ? e.hwMaxLinkRates[i] : 0x0B; // 12 Gbit/s
        // The high nibble is the programmed maximum, fixed at 12 Gbit/s, the low one the hardware
        // maximum: 0x0B gives 0xBB.
        p[at + 33] = static_cast<uint8_t>(0xB0 | hwMax);
    }
    return p;
}

// A SCSI name string designator (UTF-8, target port, padded with NULs to
// a multiple of 4) after the page's others.
void appendNameString(std::vector<uint8_t>& page, const std::string& name)
{
    if (page.size() < 4)
        page.resize(4, 0);
    // Counts one terminating NUL and rounds up to 4: a name of 20 characters takes 24 bytes, one
    // of 23 also 24, one of 24 takes 28.
    const size_t length = (name.size() + 1 + 3) / 4 * 4;
    page.push_back(0x63); // SAS, UTF-8
    page.push_back(0x98); // PIV, target port, SCSI name string
    page.push_back(0x00);
    page.push_back(static_cast<uint8_t>(length));
    for (size_t i = 0; i < length; ++i)
        page.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    // The page length must be written again, or a host would stop reading before the new
    // designator.
    writeBe(page, 2, page.size() - 4, 2);
}

// The header's length counts only the 8-byte entries, and the LUN number sits in byte 1 of an
// entry. Two LUNs give 24 bytes with length 16, and byte 17 is 1. The caller cuts the list to the
// allocation length, leaving the length field at its full value.
std::vector<uint8_t> reportLuns(const EndDevice& e)
{
    std::vector<uint8_t> p(8 + 8 * static_cast<size_t>(e.luns), 0);
    writeBe(p, 0, 8 * static_cast<size_t>(e.luns), 4);
    for (size_t i = 0; i < e.luns; ++i)
        p[8 + 8 * i + 1] = static_cast<uint8_t>(i);
    return p;
}

// Packs the drive into the form scsiRespond takes. A block size of 0 means 512, the same rule as
// in diskBytes; the two must agree or capacity and disk size would differ.
ScsiUnit unitOf(const Drive& d)
{
    ScsiUnit u;
    u.inquiry = driveInquiry(d);
    u.vpd83 = driveVpd83(d);
    u.serial = d.serial;
    u.blocks = d.rawBlocks;
    u.blockSize = d.blockSize == 0 ? 512 : d.blockSize;
    return u;
}

// ---- the disk image ------------------------------------------------------

std::vector<uint8_t> guidBytes(const std::string& text, const std::string& what)
{
    // The first three fields are stored little-endian and the rest in reading order:
    // C12A7328-F81F-11D2-BA4B-00A0C93EC93B becomes 28 73 2A C1 1F F8 D2 11 BA 4B 00 A0 C9 3E C9
    // 3B.
    unsigned a, b, c, d0, d1;
    unsigned long long e;
    int used = 0;
    // The %n position must equal the text's length, which rejects anything after the last field
    // that sscanf would silently ignore.
    if (std::sscanf(text.c_str(), "%8x-%4x-%4x-%2x%2x-%12llx%n", &a, &b, &c, &d0, &d1, &e, &used) != 6 ||
        static_cast<size_t>(used) != text.size())
        throw DescriptionError(what, "a GUID reads like C12A7328-F81F-11D2-BA4B-00A0C93EC93B");
    std::vector<uint8_t> g(16, 0);
    writeLe(g, 0, a, 4);
    writeLe(g, 4, b, 2);
    writeLe(g, 6, c, 2);
    g[8] = static_cast<uint8_t>(d0);
    g[9] = static_cast<uint8_t>(d1);
    writeBe(g, 10, e, 6);
    return g;
}

// Grows the image so that the sector exists, never shrinks it, and fills with zeros: LBA 33 needs
// 34 * 512 = 17408 bytes. A resize may move the storage, so pointers into the image have to be
// taken after this call.
void sectorAt(std::vector<uint8_t>& image, uint64_t lba)
{
    if (image.size() < (lba + 1) * kSector)
        image.resize((lba + 1) * kSector, 0);
}

void mbrEntry(std::vector<uint8_t>& image, size_t slot, uint8_t status, uint8_t type, uint32_t start, uint32_t sectors)
{
    // The four 16-byte entries start at 446; slot 3 covers 494 to 509 and ends just before the
    // 0x55 0xAA signature. The CHS bytes are not written, so only the LBA fields describe the
    // partition.
    const size_t at = 446 + 16 * slot;
    image[at] = status;
    image[at + 4] = type;
    writeLe(image, at + 8, start, 4);
    writeLe(image, at + 12, sectors, 4);
    image[510] = 0x55;
    image[511] = 0xAA;
}

void mbrImage(std::vector<uint8_t>& image, const Json& mbr)
{
    if (!mbr.is_array() || mbr.size() > 4)
        throw DescriptionError("mbr", "must be a list of at most 4 entries");
    for (size_t i = 0; i < mbr.size(); ++i) {
        const Json& e = mbr[i];
        // A null leaves its slot empty but keeps the numbering: [null, {...}] fills slot 1. The
        // boot signature comes from mbrEntry, so a list without any object leaves the sector
        // unsigned.
        if (e.is_null())
            continue;
        if (!e.is_object())
            throw DescriptionError("mbr" + itemKey(i), "must be an object or null");
        // A missing key gives the default; readingAt is handed the full key path, such as
        // mbr[0].start, to go with a value that cannot be read.
        auto num = [&e, i](const char* key, uint64_t dflt) {
            auto it = e.find(key);
            return it == e.end() ? dflt
                                 : readingAt("mbr" + itemKey(i) + "." + key, [&it] { return numberFrom(*it); });
        };
        mbrEntry(image, i, static_cast<uint8_t>(num("status", 0)), static_cast<uint8_t>(num("type", 0x83)),
                 static_cast<uint32_t>(num("start", 2048)), static_cast<uint32_t>(num("sectors", 0)));
    }
}

void gptImage(std::vector<uint8_t>& image, const Json& gpt, uint64_t blocks)
{
    if (!gpt.is_object())
        throw DescriptionError("gpt", "must be an object");
    auto num = [&gpt](const char* key, uint64_t dflt) {
        auto it = gpt.find(key);
        return it == gpt.end() ? dflt : readingAt(std::string("gpt.") + key, [&it] { return numberFrom(*it); });
    };
    // The header may describe any array (a damaged one too); the image
    // holds the sectors up to the last entry written, zeros follow.
    const uint64_t entries = num("entries", 128);
    // Goes into the header only. The entries below are laid out 128 bytes apart whatever this
    // says.
    const uint64_t entrySize = num("entrySize", 128);
    // Sectors the entry array takes, rounded up: 128 entries * 128 bytes / 512 = 32, so the first
    // usable LBA defaults to 34. The cap on the count keeps the product within 64 bits.
    const uint64_t entrySectors = (std::min<uint64_t>(entries, 0xFFFFFFFF) * 128 + kSector - 1) / kSector;
    const uint64_t firstUsable = num("firstUsable", 2 + entrySectors);
    const uint64_t lastUsable = num("lastUsable", blocks - 34);
    // The protective MBR entry: type 0xEE from LBA 1 over the rest of the disk, limited to what 32
    // bits can hold. It takes slot 0 even if an "mbr" description has filled it before.
    mbrEntry(image, 0, 0, 0xEE, 1, static_cast<uint32_t>(std::min<uint64_t>(blocks - 1, 0xFFFFFFFF)));
    // At most 32 entry sectors are reserved up front, so a header claiming billions of entries
    // does not allocate them; partitions in later sectors extend the image on their own.
    sectorAt(image, 1 + std::min<uint64_t>(entrySectors, 32));
    std::string signature = "EFI PART";
    if (auto it = gpt.find("signature"); it != gpt.end() && it->is_string())
        signature = it->get<std::string>();
    // Taken after sectorAt and used only until the partition loop, whose own sectorAt calls may
    // move the image.
    uint8_t* h = image.data() + kSector;
    std::memcpy(h, signature.data(), std::min<size_t>(signature.size(), 8));
    // The header is built aside and copied from byte 8 on, which leaves the signature written
    // above in place. A signature shorter than 8 characters is followed by zeros.
    std::vector<uint8_t> head(92, 0);
    writeLe(head, 8, 0x00010000, 4);
    writeLe(head, 12, 92, 4);
    writeLe(head, 24, 1, 8);
    writeLe(head, 32, blocks - 1, 8);
    writeLe(head, 40, firstUsable, 8);
    writeLe(head, 48, lastUsable, 8);
    writeLe(head, 72, 2, 8);
    writeLe(head, 80, entries, 4);
    writeLe(head, 84, entrySize, 4);
    std::copy(head.begin() + 8, head.end(), h + 8);

    std::vector<Json> parts;
    if (auto it = gpt.find("partitions"); it != gpt.end()) {
        if (!it->is_array())
            throw DescriptionError("gpt.partitions", "must be a list");
        for (const Json& p : *it)
            parts.push_back(p);
    }
    // "generate": n more plain data partitions of 2048 sectors each.
    const uint64_t generated = num("generate", 0);
    // Generated partitions follow the listed ones and carry no index, so they fill free entries.
    // The first spans LBA 2048 to 4095, the second 4096 to 6143.
    for (uint64_t i = 0; i < generated; ++i)
        parts.push_back({{"first", 2048 + 2048 * i}, {"last", 2048 + 2048 * i + 2047}});
    if (parts.size() > entries)
        throw DescriptionError("gpt", "has more partitions than entries");
    // Partitions without an index take the first entries no other claims.
    std::set<uint64_t> claimed;
    // Indexes are gathered before anything is placed, so the order of the list does not matter:
    // with a third partition at index 1, the first two take entries 0 and 2.
    for (const Json& p : parts)
        if (auto it = p.find("index"); p.is_object() && it != p.end() && numberFrom(*it) < entries)
            claimed.insert(numberFrom(*it));
    uint64_t nextFree = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Json& p = parts[i];
        const std::string where = "gpt.partitions" + itemKey(i);
        if (!p.is_object())
            throw DescriptionError(where, std::string("must be an object, not ") + kindOf(p));
        auto pn = [&p, &where](const char* key, uint64_t dflt) {
            auto it = p.find(key);
            return it == p.end() ? dflt : readingAt(where + "." + key, [&it] { return numberFrom(*it); });
        };
        while (claimed.count(nextFree) != 0)
            ++nextFree;
        // nextFree advances only when it is used. Two partitions with the same explicit index are
        // accepted, and the later one replaces the whole 128-byte entry.
        const uint64_t slot = p.contains("index") ? pn("index", 0) : nextFree++;
        if (slot >= entries || slot >= kMaxGptImageEntries)
            throw DescriptionError(where + ".index", "lies beyond the entries");
        // Entries start at LBA 2, four to a sector: slot 5 begins at byte 640 of the array and
        // needs LBA 3.
        sectorAt(image, 2 + 128 * slot / kSector);
        uint8_t* e = image.data() + 2 * kSector + 128 * slot;
        std::string type = "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7";
        if (auto it = p.find("type"); it != p.end()) {
            if (!it->is_string())
                throw DescriptionError(where + ".type", std::string("must be a GUID text, not ") + kindOf(*it));
            type = it->get<std::string>();
        }
        const std::vector<uint8_t> g = guidBytes(type, where + ".type");
        std::memcpy(e, g.data(), 16);
        // Holds the entry from byte 16 on, after the type GUID, so offsets here are 16 less than
        // in the entry: first LBA at 16, last at 24, name at 40.
        std::vector<uint8_t> rest(112, 0);
        // Derived from the slot, so entries of one image differ and the same description gives the
        // same bytes.
        writeLe(rest, 0, 0x1000 + slot, 8); // unique partition GUID (low half)
        writeLe(rest, 16, pn("first", 2048), 8);
        writeLe(rest, 24, pn("last", 4095), 8);
        std::string name = "part" + std::to_string(slot + 1);
        if (auto it = p.find("name"); it != p.end()) {
            if (!it->is_string())
                throw DescriptionError(where + ".name", std::string("must be a text, not ") + kindOf(*it));
            name = it->get<std::string>();
        }
        // The name is UTF-16LE with room for 36 units, ending exactly at byte 112. Each byte of
        // the text becomes one unit with a zero high byte, which is right for ASCII names.
        for (size_t k = 0; k < name.size() && k < 36; ++k)
            rest[40 + 2 * k] = static_cast<uint8_t>(name[k]);
        std::copy(rest.begin(), rest.end(), e + 16);
    }
}

} // namespace

// Capacity in bytes with the same fallback to 512 as unitOf.
uint64_t diskBytes(const EndDevice& d)
{
    return d.drive.rawBlocks * (d.drive.blockSize == 0 ? 512 : d.drive.blockSize);
}

// Builds only the leading sectors that the description touches, so the result is usually far
// smaller than the disk and is at least one sector long. The order matters: "gpt" rewrites MBR
// slot 0, and "sectors" comes last so that it can damage or replace what the other two wrote.
std::vector<uint8_t> diskImage(const Json& partitions, uint64_t blocks)
{
    std::vector<uint8_t> image(kSector, 0);
    // Keeps the blocks - 1 in gptImage from wrapping for a drive without a capacity.
    if (blocks == 0)
        blocks = 1;
    if (auto it = partitions.find("mbr"); it != partitions.end())
        mbrImage(image, *it);
    if (auto it = partitions.find("gpt"); it != partitions.end())
        gptImage(image, *it, blocks);
    if (auto it = partitions.find("sectors"); it != partitions.end()) {
        if (!it->is_object())
            throw DescriptionError("sectors", "must map sector numbers to hex");
        for (auto s = it->begin(); s != it->end(); ++s) {
            const std::string where = "sectors." + s.key();
            const uint64_t lba = readingAt(where, [&s] { return numberFrom(Json(s.key())); });
            if (lba > 4096)
                throw DescriptionError(where, "lies beyond the first 4096 sectors");
            if (!s.value().is_string())
                throw DescriptionError(where, std::string("must be a hex text, not ") + kindOf(s.value()));
            const std::vector<uint8_t> bytes =
                readingAt(where, [&s] { return bytesFromHex(s.value().get<std::string>()); });
            sectorAt(image, lba);
            // Only the bytes given are replaced: a short text patches the start of the sector and
            // keeps the rest, and bytes past 512 are dropped.
            std::copy_n(bytes.begin(), std::min(bytes.size(), kSector), image.begin() + lba * kSector);
        }
    }
    return image;
}

std::vector<uint8_t> diskImage(const EndDevice& d) { return diskImage(d.partitions, d.drive.rawBlocks); }

// Answers one command from the model and changes nothing in it. Data and sense are cleared first,
// so a refusal leaves no data of an earlier command. The CDB length is checked before its bytes
// are used: 6 at least, and more where a command reads further. Answers are cut to the allocation
// length where the command has one, which counts as success.
uint8_t endDeviceRespond(const EndDeviceRef& r, uint8_t lun, const uint8_t* cdb, size_t len, std::vector<uint8_t>& data,
                         std::vector<uint8_t>& sense)
{
    data.clear();
    sense.clear();
    const EndDevice& e = *r.model;
    const Drive& d = e.drive;
    if (len < 6)
        return check(sense, 0x05, 0x20);
    const uint8_t op = cdb[0];
    // Comes before the LUN check because a host asks for the list before it knows which units
    // exist.
    if (op == 0xA0) { // REPORT LUNS, answered for any LUN
        if (len < 12)
            return check(sense, 0x05, 0x20);
        data = reportLuns(e);
        const size_t alloc = static_cast<size_t>(cdb[6]) << 24 | static_cast<size_t>(cdb[7]) << 16 |
                             static_cast<size_t>(cdb[8]) << 8 | cdb[9];
        if (data.size() > alloc)
            data.resize(alloc);
        return kGood;
    }
    if (op == 0x12) {
        if (e.refusesInquiry)
            return check(sense, 0x05, 0x24);
        const size_t alloc = static_cast<size_t>(cdb[3]) << 8 | cdb[4];
        const bool evpd = (cdb[1] & 1) != 0;
        if (lun >= e.luns) {
            // No such logical unit: the peripheral qualifier says so.
            if (evpd)
                return check(sense, 0x05, 0x25);
            // 0x7F is qualifier 3 with type 0x1F: no device can be there. Standard INQUIRY
            // succeeds for a missing unit so that a scan can go on, while a VPD request fails.
            data = driveInquiry(d);
            data[0] = 0x7F;
        } else if (evpd && e.vpdPages &&
                   std::find(e.vpdPages->begin(), e.vpdPages->end(), cdb[2]) == e.vpdPages->end()) {
            return check(sense, 0x05, 0x24); // a page the device does not offer
        } else if (evpd && cdb[2] == 0x00) {
            data = supportedPages(r);
        } else if (evpd && cdb[2] == 0x89) {
            if (!d.isSata())
                return check(sense, 0x05, 0x24);
            data = ataInformation(e);
        } else if (evpd && cdb[2] == 0xB1) {
            if (!isDisk(d))
                return check(sense, 0x05, 0x24);
            data = blockCharacteristics(e);
        } else {
            // Standard data and the remaining VPD pages come from the general target. Only
            // afterwards are the type of this LUN and the name string put in, so they survive its
            // answer.
            const uint8_t status = scsiRespond(unitOf(d), cdb, len, data, sense);
            if (status != kGood)
                return status;
            // A LUN beyond the list keeps the drive's own type; a described entry replaces the
            // whole first byte.
            if (!evpd && lun < e.lunTypes.size() && !data.empty())
                data[0] = e.lunTypes[lun];
            if (evpd && cdb[2] == 0x83 && !e.nameString.empty())
                appendNameString(data, e.nameString);
        }
        if (data.size() > alloc)
            data.resize(alloc);
        return kGood;
    }
    if (lun >= e.luns)
        return check(sense, 0x05, 0x25); // logical unit not supported
    switch (op) {
    case 0x1A: { // MODE SENSE(6): the SAS PHY page of a SAS drive
        // Only page 0x19 with subpage 1 is modelled; the mask strips the page control bits, so
        // current, default and changeable values are answered alike.
        if ((cdb[2] & 0x3F) != 0x19 || cdb[3] != 0x01 || d.isSata() || r.pcie)
            return check(sense, 0x05, 0x24);
        data = sasPhyModePage(e);
        if (data.size() > cdb[4])
            data.resize(cdb[4]);
        return kGood;
    }
    case 0x25:
    case 0x9E: {
        if (!isDisk(d))
            return check(sense, 0x05, 0x20);
        // The unit is a temporary copy, so the LUN's own size replaces the drive's for this answer
        // alone.
        ScsiUnit unit = unitOf(d);
        if (lun < e.lunBlocks.size())
            unit.blocks = e.lunBlocks[lun];
        const uint8_t status = scsiRespond(unit, cdb, len, data, sense);
        // Byte 13 of READ CAPACITY(16) holds the physical block exponent: 3 means 2^3 = 8 logical
        // blocks, 4096 bytes with 512-byte blocks. The size test skips an answer cut short of that
        // byte.
        if (status == kGood && op == 0x9E && data.size() > 13)
            data[13] = static_cast<uint8_t>(d.physicalBlockExp & 0x0F);
        return status;
    }
    case 0xA1: // ATA PASS-THROUGH(12): IDENTIFY DEVICE of a SATA drive
        // Byte 9 of the 12-byte CDB is the ATA command register; anything but IDENTIFY DEVICE
        // counts as an unsupported command.
        if (!d.isSata() || len < 12 || cdb[9] != 0xEC)
            return check(sense, 0x05, 0x20);
        data = ataIdentify(d);
        return kGood;
    case 0x3C: { // READ BUFFER, vendor-specific buffer 5: the board microcontroller's version
        if ((cdb[1] & 0x1F) != 0x01 || cdb[2] != 0x05 || e.boardVersion.empty() || len < 10)
            return check(sense, 0x05, 0x24);
        data = e.boardVersion;
        const size_t alloc = static_cast<size_t>(cdb[6]) << 16 | static_cast<size_t>(cdb[7]) << 8 | cdb[8];
        if (data.size() > alloc)
            data.resize(alloc);
        return kGood;
    }
    case 0x00:
        return kGood;
    default:
        return check(sense, 0x05, 0x20);
    }
}

namespace {

std::string describeScsiIo(const std::vector<uint8_t>& frame)
{
    auto f = [&frame](size_t off, size_t width) { return readLe(frame.data(), frame.size(), off, width); };
    // The low 10 bits of ioFlags give the CDB length, held to the 32 bytes the frame has room for.
    // scsiIo computes it the same way, so the trace shows the bytes that are executed.
    const size_t cdbLength = std::min<size_t>(f(offsetof(ScsiIoRequest, ioFlags), 2) & 0x3FF, 32);
    std::string cdb;
    // A frame too short for its CDB is shown with an empty one instead of being read past its end.
    if (frame.size() >= offsetof(ScsiIoRequest, cdb) + cdbLength)
        cdb = hexOf(frame.data() + offsetof(ScsiIoRequest, cdb), cdbLength);
    const uint32_t control = static_cast<uint32_t>(f(offsetof(ScsiIoRequest, control), 4));
    const char* dir = (control & kControlRead) != 0 ? "read" : (control & kControlWrite) != 0 ? "write" : "none";
    char line[200];
    std::snprintf(line, sizeof line, " handle=0x%04X lun=%u cdb=%s length=%u dir=%s",
                  static_cast<unsigned>(f(offsetof(ScsiIoRequest, devHandle), 2)),
                  static_cast<unsigned>(f(offsetof(ScsiIoRequest, lun) + 1, 1)), cdb.c_str(),
                  static_cast<unsigned>(f(offsetof(ScsiIoRequest, dataLength), 4)), dir);
    return line;
}

} // namespace

// Returns the first acting fault in list order, or null. A criterion that is not set matches
// anything; one set on mode fails for a command without a mode. The CDB must have at least 3
// readable bytes, which is why the SATA handler builds a 3-byte key.
ScsiIoFault* matchEndDeviceFault(EndDevice& e, uint8_t lun, const uint8_t* cdb, std::optional<uint8_t> mode)
{
    ScsiIoFault* chosen = nullptr;
    for (ScsiIoFault& f : e.faults) {
        if (f.cdb && *f.cdb != cdb[0])
            continue;
        if (f.page && *f.page != cdb[2])
            continue;
        if (f.lun && *f.lun != lun)
            continue;
        if (f.mode && f.mode != mode)
            continue;
        // faultActs stands on the left on purpose of order: it is called for each matching fault,
        // even once one is chosen. Swapping the operands would skip those calls.
        if (faultActs(f.effects) && chosen == nullptr)
            chosen = &f;
    }
    return chosen;
}

namespace {

ScsiIoFault* matchScsiFault(EndDevice& e, uint8_t lun, const uint8_t* cdb, size_t cdbLength)
{
    return matchEndDeviceFault(e, lun, cdb, microcodeModeOf(cdb, cdbLength));
}

void scsiIo(MpiRequest& req)
{
    Hba& h = req.hba();
    const uint16_t handle = static_cast<uint16_t>(req.field(offsetof(ScsiIoRequest, devHandle), 2));
    const uint8_t lun = static_cast<uint8_t>(req.field(offsetof(ScsiIoRequest, lun) + 1, 1));
    const uint32_t dataLength = static_cast<uint32_t>(req.field(offsetof(ScsiIoRequest, dataLength), 4));
    const uint32_t control = static_cast<uint32_t>(req.field(offsetof(ScsiIoRequest, control), 4));
    const size_t cdbLength = std::min<size_t>(req.field(offsetof(ScsiIoRequest, ioFlags), 2) & 0x3FF, 32);
    // Zero-filled at full size, so the fault match and later reads of cdb[2] stay in bounds for a
    // short CDB.
    uint8_t cdb[32] = {};
    for (size_t i = 0; i < cdbLength; ++i)
        cdb[i] = static_cast<uint8_t>(req.field(offsetof(ScsiIoRequest, cdb) + i, 1));

    Record reply(sizeof(ScsiIoReply));
    reply.u16(offsetof(ScsiIoReply, devHandle), handle);
    reply.u8(offsetof(ScsiIoReply, msgLength), sizeof(ScsiIoReply) / 4);
    reply.u8(offsetof(ScsiIoReply, function), req.function());
    reply.u8(offsetof(ScsiIoReply, msgFlags), req.field(offsetof(ScsiIoRequest, msgFlags), 1));
    reply.u8(offsetof(ScsiIoReply, vpId), req.field(offsetof(ScsiIoRequest, vpId), 1));
    reply.u8(offsetof(ScsiIoReply, vfId), req.field(offsetof(ScsiIoRequest, vfId), 1));
    // Captured by reference in finish, so setting it later still marks the trace note.
    bool faulted = false;
    auto finish = [&](uint16_t iocStatus, uint8_t scsiStatus, uint8_t state, uint32_t transfer,
                      const std::vector<uint8_t>& sense) {
        reply.u8(offsetof(ScsiIoReply, scsiStatus), scsiStatus);
        reply.u8(offsetof(ScsiIoReply, scsiState), state);
        reply.u32(offsetof(ScsiIoReply, transferCount), transfer);
        reply.u32(offsetof(ScsiIoReply, senseCount), sense.size());
        req.reply(reply);
        req.sense(sense);
        req.status(iocStatus);
        if (!req.tracing())
            return;
        char note[96];
        std::snprintf(note, sizeof note, " scsistatus=0x%02X scsistate=0x%02X transfer=%u", scsiStatus, state,
                      transfer);
        req.note(note);
        if (faulted)
            req.note(" fault");
    };

    // Integrated RAID: a volume answers from its model; its members and the
    // hot spares are reached only by RAID pass-through.
    if (req.function() == kFunctionScsiIo && raidHidesDevice(h, handle)) {
        finish(kIocStatusScsiDeviceNotThere, 0, 0, 0, {});
        return;
    }
    if (const RaidVolume* v = h.raid.described ? h.raid.volumeByHandle(handle) : nullptr) {
        // A volume has the single LUN 0 and is not reachable by RAID pass-through, which is meant
        // for the disks behind it.
        if (v->inactive() || req.function() != kFunctionScsiIo || lun != 0) {
            finish(kIocStatusScsiDeviceNotThere, 0, 0, 0, {});
            return;
        }
        const bool read = (control & kControlRead) != 0;
        const size_t room = read ? std::min<size_t>(dataLength, req.dataInCapacity()) : 0;
        std::vector<uint8_t> data, sense;
        const uint8_t status = volumeRespond(*v, cdb, cdbLength, data, sense);
        if (status != kGood)
            data.clear();
        if (data.size() > room)
            data.resize(room);
        const uint32_t moved = static_cast<uint32_t>(data.size());
        const uint8_t state = status == kCheckCondition && !sense.empty() ? kScsiStateAutosenseValid : 0;
        uint16_t ioc = kIocStatusSuccess;
        if (read && status == kGood && moved < dataLength)
            ioc = kIocStatusScsiDataUnderrun;
        req.data(std::move(data));
        finish(ioc, status, state, moved, sense);
        return;
    }
    std::optional<EndDeviceRef> ref = findEndDevice(h, handle);
    if (!ref || !ref->own->present || !ref->model->present || ref->accessStatus == 7) {
        finish(kIocStatusScsiDeviceNotThere, 0, 0, 0, {});
        return;
    }
    const bool read = (control & kControlRead) != 0;
    // The room for data is 0 unless the frame asks for a read, so an answer to a write or a
    // command without data never reaches the host buffer.
    const size_t room = read ? std::min<size_t>(dataLength, req.dataInCapacity()) : 0;
    std::vector<uint8_t> data, sense;
    uint8_t status = kGood;
    std::optional<uint16_t> iocStatus;
    std::optional<uint32_t> transfer;
    bool autosense = true;
    // An enclosure's SES device answers diagnostic pages from its content.
    bool sesChanged = false;
    std::string sesNote;
    // The responders are asked from special to general, and an empty optional passes the command
    // on. endDeviceRespond has to be last, since it answers whatever is left, if only with a check
    // condition.
    auto respond = [&]() {
        if (std::optional<uint8_t> code =
                microcodeRespond(req.sim(), *ref, lun, cdb, cdbLength, dataLength, req.dataOut(), sense))
            return *code;
        if (std::optional<uint8_t> ses =
                sesDeviceRespond(h, *ref, cdb, cdbLength, req.dataOut(), data, sense, sesChanged, sesNote))
            return *ses;
        return endDeviceRespond(*ref, lun, cdb, cdbLength, data, sense);
    };
    // The fault is chosen before the command runs, so one that sets a status keeps the responders
    // from being called at all.
    ScsiIoFault* f = matchScsiFault(*ref->model, lun, cdb, cdbLength);
    if (f != nullptr && f->gone) {
        // The device leaves as the IOC reports it: pages gone, then its events.
        removeEndDevice(req.sim(), h, handle);
        req.changed();
        faulted = true;
        finish(kIocStatusScsiDeviceNotThere, 0, 0, 0, {});
        return;
    }
    if (f != nullptr) {
        faulted = true;
        // These may be combined with a normal answer: a fault that sets only a transfer count
        // still lets the command run and then shortens it.
        iocStatus = f->iocStatus;
        transfer = f->transferCount;
        autosense = f->autosense;
        if (f->effects.scsiStatus) {
            status = *f->effects.scsiStatus;
            sense = f->effects.sense;
            // A refused download command ends the download; a busy one
            // was not carried out.
            if (status == kCheckCondition && microcodeModeOf(cdb, cdbLength))
                microcodeRefused(*ref->model);
        } else {
            // Without a SCSI status of its own the fault lets the device answer, and damage
            // applies only to an answer that succeeded.
            status = respond();
            // Damaged pages: garbage, patched fields or a cut of the answer.
            if (status == kGood && (f->effects.garbage || !f->effects.patch.empty() || f->effects.truncate))
                applyDataFaults(&f->effects, data, room, static_cast<uint32_t>(handle) << 8 | cdb[2]);
        }
    } else {
        status = respond();
    }
    if (sesChanged)
        req.changed();
    // A failed command moves nothing (an underrun moves what its fault says).
    if (status != kGood || (iocStatus && *iocStatus != kIocStatusSuccess && *iocStatus != kIocStatusScsiDataUnderrun &&
                            !transfer))
        data.clear();
    if (data.size() > room)
        data.resize(room);
    if (transfer && data.size() > *transfer)
        data.resize(*transfer);
    // A write that succeeded took its whole parameter data.
    const uint32_t taken = !read && status == kGood && (control & kControlWrite) != 0
                               ? static_cast<uint32_t>(std::min<size_t>(dataLength, req.dataOut().size()))
                               : 0;
    // A fault's count is reported as given, even if it exceeds the data at hand; otherwise a read
    // counts its bytes after the cuts above.
    const uint32_t moved = transfer ? *transfer : read ? static_cast<uint32_t>(data.size()) : taken;
    uint8_t state = 0;
    // State and sense go together: when the sense is not delivered it is emptied, so senseCount in
    // the reply becomes 0.
    if (status == kCheckCondition && autosense && !sense.empty())
        state = kScsiStateAutosenseValid;
    else
        sense.clear();
    uint16_t ioc = kIocStatusSuccess;
    // A status the fault names wins over the computed one. With only a transfer count of 10 for a
    // 96-byte read, the reply says 10 bytes and an underrun.
    if (iocStatus)
        ioc = *iocStatus;
    else if (read && status == kGood && moved < dataLength)
        ioc = kIocStatusScsiDataUnderrun;
    req.data(std::move(data));
    finish(ioc, status, state, moved, sense);
    // Has to follow finish, so that it stands after the status note in the trace.
    if (!sesNote.empty())
        req.note(sesNote);
}

// Data a fault cut short is a transfer that moved fewer bytes, as the IOC
// says of a target that returned less than DataLength: TransferCount gives
// the bytes that came, and a command that succeeded ends with an underrun.
void scsiIoDataCut(MpiRequest& req, size_t given)
{
    std::vector<uint8_t>& reply = req.replyBytes();
    if (reply.size() < sizeof(ScsiIoReply))
        return;
    const size_t count = offsetof(ScsiIoReply, transferCount);
    // The count is only lowered: a reply that already reports fewer bytes than were given keeps
    // its number.
    if (readLe(reply.data(), reply.size(), count, 4) > given)
        writeLe(reply, count, given, 4);
    const size_t status = offsetof(ScsiIoReply, iocStatus);
    const uint64_t word = readLe(reply.data(), reply.size(), status, 2);
    // Bit 15 of the IOC status is a flag beside the code. It is masked for the comparison and put
    // back on writing; a reply that already holds an error or underrun keeps its status.
    if ((word & 0x7FFF) == kIocStatusSuccess) {
        writeLe(reply, status, (word & 0x8000) | kIocStatusScsiDataUnderrun, 2);
        req.status(kIocStatusScsiDataUnderrun, req.logInfo());
    }
    req.note(" short=" + std::to_string(given));
}

} // namespace

// Both functions share one handler, formatter and data cut; scsiIo tells them apart by
// req.function() where the RAID rules differ. A data cut set for one alone would leave the other's
// replies claiming bytes that did not arrive.
void registerScsiIoHandlers(MpiRegistry& reg)
{
    reg.add(kFunctionScsiIo, "SCSI_IO", 24, scsiIo, describeScsiIo);
    reg.add(kFunctionRaidScsiIoPassthrough, "RAID_SCSI_IO_PASSTHROUGH", 24, scsiIo, describeScsiIo);
    reg.setDataCut(kFunctionScsiIo, scsiIoDataCut);
    reg.setDataCut(kFunctionRaidScsiIoPassthrough, scsiIoDataCut);
}

} // namespace quovarn::sim
