#include "simulator/hba/SecurityModels.h"
#include "simulator/hba/FlashRegions.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "simulator/Simulator.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/FlashImages.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Ioc.h"
#include "simulator/hba/MpiLayout.h"
#include "simulator/hba/MpiPages.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// FW DOWNLOAD and FW UPLOAD request frames (48 bytes) and replies.
struct FwDownloadRequest {
    uint8_t imageType;       // 0x00
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;        // 0x03: 0x09
    uint8_t reserved4[3];
    uint8_t msgFlags;        // 0x07: 0x01 last segment
    uint8_t reserved8[4];
    uint32_t totalImageSize; // 0x0C
    uint8_t reserved10[8];
    uint32_t imageOffset;    // 0x18
    uint32_t imageSize;      // 0x1C
    uint8_t reserved20[16];
};
static_assert(sizeof(FwDownloadRequest) == 48, "FW DOWNLOAD frame");
static_assert(offsetof(FwDownloadRequest, msgFlags) == 0x07, "MsgFlags");
static_assert(offsetof(FwDownloadRequest, totalImageSize) == 0x0C, "TotalImageSize");
static_assert(offsetof(FwDownloadRequest, imageOffset) == 0x18, "ImageOffset");
static_assert(offsetof(FwDownloadRequest, imageSize) == 0x1C, "ImageSize");

using FwUploadRequest = FwDownloadRequest; // no TotalImageSize, the rest alike

struct FwUploadReply {
    uint8_t imageType;
    uint8_t reserved1;
    uint8_t msgLength;
    uint8_t function;
    uint8_t reserved4[10];
    uint16_t iocStatus;      // 0x0E
    uint32_t iocLogInfo;     // 0x10
    uint32_t actualImageSize; // 0x14
};
static_assert(sizeof(FwUploadReply) == 24, "FW UPLOAD reply");
static_assert(offsetof(FwUploadReply, iocStatus) == 0x0E, "IOCStatus");
static_assert(offsetof(FwUploadReply, actualImageSize) == 0x14, "ActualImageSize");

struct ToolboxCleanRequest {
    uint8_t tool;            // 0x00: 0 clean
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;        // 0x03: 0x17
    uint8_t reserved4[4];
    uint8_t vpId;
    uint8_t vfId;
    uint8_t reserved10[2];
    uint32_t flags;          // 0x0C
};
static_assert(sizeof(ToolboxCleanRequest) == 16, "TOOLBOX clean frame");
static_assert(offsetof(ToolboxCleanRequest, flags) == 0x0C, "clean flags");

constexpr uint8_t kTypeCurrentFirmware = 0;
constexpr uint8_t kTypeFirmware = 1;
constexpr uint8_t kTypeBios = 2;
constexpr uint8_t kTypeWholeFlash = 10;
constexpr uint8_t kTypeCoreDump = 23;
constexpr uint64_t kDefaultFlashBytes = 16u << 20;
constexpr uint32_t kCleanPersistent = 0x04000000;
constexpr uint32_t kCleanBootRegion = 0x20000000;

// A download sequence in progress, per HBA (by ioc number) and type; a
// run's sequences never outlive it.
struct Staging {
    uint32_t total = 0;
    std::vector<uint8_t> bytes;
};
std::map<std::pair<uint32_t, uint8_t>, Staging>& stagings()
{
    static std::map<std::pair<uint32_t, uint8_t>, Staging> s;
    return s;
}

std::function<void(const Hba&, uint32_t)>& cleanHook()
{
    static std::function<void(const Hba&, uint32_t)> hook;
    return hook;
}

const Json* flashMember(const Hba& h)
{
    auto it = h.fields.find("flash");
    return it != h.fields.end() && it->is_object() ? &*it : nullptr;
}

std::string key(uint8_t type) { return std::to_string(type); }

std::string versionText(uint32_t v)
{
    char t[16];
    std::snprintf(t, sizeof t, "%02u.%02u.%02u.%02u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return t;
}

std::vector<uint8_t> buildDefaultFirmware(const Hba& h)
{
    images::FirmwareRecipe s =
        images::recipeFor(h.pci.vendorId, h.pci.deviceId, h.pci.revision, h.pci.subsystemVendorId, h.pci.subsystemId,
                          versionWord(h.firmware), versionWord(h.nvdataDefault));
    if (h.flavour == HbaFlavour::IT)
        return images::componentImage(s);
    // The IR3 firmware's header carries the signature words of the MPI 2
    // form, which the tool checks before it flashes an image of that kind.
    s.mpi2Form = true;
    return images::headerFirstImage(s);
}

// The image an HBA of these ids and versions holds, built once: every
// flash read, upload and version query of every run asks for it. Kept to
// the end of the process (the state is saved at exit).
std::vector<uint8_t> defaultFirmware(const Hba& h)
{
    static auto* mutex = new std::mutex;
    static auto* built = new std::map<std::string, std::vector<uint8_t>>;
    char key[160];
    std::snprintf(key, sizeof key, "%d %04X %04X %02X %04X %04X %s %s", h.flavour == HbaFlavour::IT ? 1 : 0,
                  h.pci.vendorId, h.pci.deviceId, h.pci.revision, h.pci.subsystemVendorId, h.pci.subsystemId,
                  h.firmware.c_str(), h.nvdataDefault.c_str());
    std::lock_guard<std::mutex> lock(*mutex);
    auto it = built->find(key);
    if (it == built->end())
        it = built->emplace(key, buildDefaultFirmware(h)).first;
    return it->second;
}

// The option ROM of an IT HBA: x86 BIOS of the HBA's "bios" version, EFI
// and FCode images ("flash" members "efi" and "fcode", default
// "11.00.00.01" and "04.01.02.03"), each for the HBA's device id.
std::vector<uint8_t> defaultBios(const Hba& h)
{
    const Json* flash = flashMember(h);
    const auto text = [flash](const char* key, const char* fallback) {
        return flash != nullptr ? descriptionValue(*flash, key, fallback) : std::string(fallback);
    };
    const uint16_t id = h.pci.deviceId;
    return images::romSet({{images::kCodeX86, id, versionWord(h.bios), 4, false, 3, "x86 BIOS " + h.bios},
                           {images::kCodeEfi, id, versionWord(text("efi", "11.00.00.01")), 4, false, 3, ""},
                           {images::kCodeFcode, id, versionWord(text("fcode", "04.01.02.03")), 2, false, 3, ""}});
}

std::optional<std::vector<uint8_t>> describedCoreDump(const Json& flash)
{
    auto it = flash.find("coreDump");
    if (it == flash.end() || it->is_null())
        return std::nullopt;
    const Json list = descriptionValue(flash, "coreDump", Json::array());
    std::vector<images::CoreDumpRecord> records;
    for (size_t i = 0; i < list.size(); ++i) {
        // A record is its bytes' hex text, or an object with them and its
        // header's fields.
        const Json& p = list[i];
        images::CoreDumpRecord r;
        readingAt(joinPath("coreDump", itemKey(i)), [&p, &r] {
            if (p.is_string()) {
                r.data = bytesFromHex(p.get<std::string>());
                return;
            }
            r.data = descriptionValue(p, "data", std::vector<uint8_t>());
            r.raw = descriptionBit(p, "raw", false);
            r.nameA = static_cast<uint32_t>(descriptionNumber(p, "nameA", 0));
            r.nameB = static_cast<uint32_t>(descriptionNumber(p, "nameB", 0));
            r.compressed = descriptionBit(p, "compressed", false);
            if (p.contains("size"))
                r.size = static_cast<uint32_t>(descriptionNumber(p, "size", 0));
        });
        records.push_back(std::move(r));
    }
    return images::coreDump(records);
}

// The firmware header of an image and the extended-image chain's base.
struct FwView {
    uint32_t version = 0;
    std::optional<uint32_t> nvdata;
};
FwView readFirmware(const Hba& h, const std::vector<uint8_t>& b)
{
    FwView v;
    size_t base = 0;
    uint32_t next = 0;
    if (images::getLe(b, 0, 4) == images::kComponentSignature0) {
        base = images::getLe(b, 0x18, 4);
        v.version = static_cast<uint32_t>(images::getLe(b, base + 0x54, 4));
        next = static_cast<uint32_t>(images::getLe(b, base + 0x7C, 4));
    } else {
        if (h.flavour == HbaFlavour::IT && images::getLe(b, 0x2C, 4) + 0x40 <= b.size() &&
            images::getLe(b, images::getLe(b, 0x2C, 4), 4) == images::kFwSignature)
            base = images::getLe(b, 0x2C, 4);
        v.version = static_cast<uint32_t>(images::getLe(b, base + 0x14, 4));
        next = static_cast<uint32_t>(images::getLe(b, base + 0x30, 4));
    }
    for (int hops = 0; next != 0 && hops < 64 && base + next + 0x4C <= b.size(); ++hops) {
        const size_t at = base + next;
        if (b[at] == images::kExtNvdata) {
            v.nvdata = static_cast<uint32_t>(images::getLe(b, at + 0x48, 4));
            break;
        }
        const uint32_t following = static_cast<uint32_t>(images::getLe(b, at + 0x0C, 4));
        if (following <= next)
            break;
        next = following;
    }
    return v;
}

void setNvdataDefault(Hba& h, uint32_t version)
{
    h.nvdataDefault = versionText(version);
    for (ConfigPage& p : h.configPages) {
        if (p.type != mpi::kPageTypeIoUnit || p.number != 0)
            continue;
        for (std::vector<uint8_t>* copy : {&p.current, &p.defaults, &p.nvram})
            if (copy->size() >= offsetof(mpi::IoUnitPage0, nvdataVersionDefault) + 4)
                images::putLe(*copy, offsetof(mpi::IoUnitPage0, nvdataVersionDefault), version, 4);
    }
}

// The version of the first x86 image of a BIOS region ("" without one),
// for the log entry of a completed flash.
std::string biosVersionText(const std::vector<uint8_t>& b)
{
    size_t at = images::getLe(b, 0, 4) == images::kComponentSignature0 ? 0x100 : 0;
    while (at + 0x40 <= b.size() && images::getLe(b, at, 2) == 0xAA55) {
        const size_t pcir = at + images::getLe(b, at + 0x18, 2);
        const uint64_t blocks = images::getLe(b, pcir + 0x10, 2);
        if (pcir + 0x1E > b.size() || blocks == 0)
            break;
        if (b[pcir + 0x14] == images::kCodeX86) {
            const size_t v = pcir + (b[pcir + 0x0C] <= 2 ? 0x18 : 0x1C);
            const unsigned rev = static_cast<unsigned>(images::getLe(b, pcir + 0x12, 2));
            char text[24];
            std::snprintf(text, sizeof text, "%02u.%02u.%02u.%02u", rev >> 8, rev & 0xFF, b[v], b[v + 1]);
            return text;
        }
        at += blocks * 512;
    }
    return "";
}

void fwUpload(MpiRequest& req)
{
    const uint8_t type = static_cast<uint8_t>(req.field(offsetof(FwUploadRequest, imageType), 1));
    // The running firmware is the firmware region until a reset makes a
    // pending image the region.
    const uint8_t region = type == kTypeCurrentFirmware ? kTypeFirmware : type;
    const uint64_t offset = req.field(offsetof(FwUploadRequest, imageOffset), 4);
    const uint64_t size = req.field(offsetof(FwUploadRequest, imageSize), 4);
    Record r(sizeof(FwUploadReply));
    r.u8(offsetof(FwUploadReply, imageType), type);
    r.u8(offsetof(FwUploadReply, msgLength), sizeof(FwUploadReply) / 4);
    r.u8(offsetof(FwUploadReply, function), mpi::kFunctionFwUpload);
    const Hba& h = req.hba();
    // The region is built once for the request (the firmware's is made
    // from the description's versions every time).
    const auto bytes = region == kTypeWholeFlash ? std::nullopt : flashRegion(h, region);
    const uint64_t length = region == kTypeWholeFlash ? flashLength(h, region) : bytes ? bytes->size() : 0;
    r.u32(offsetof(FwUploadReply, actualImageSize), static_cast<uint32_t>(length));
    req.reply(r);
    req.note(" actual=" + std::to_string(length));
    if (size == 0)
        return;
    if (length == 0 || offset + size > length) {
        req.status(mpi::kIocStatusInvalidField);
        return;
    }
    if (region == kTypeWholeFlash) {
        req.data(std::vector<uint8_t>(static_cast<size_t>(size), 0));
        return;
    }
    req.data(std::vector<uint8_t>(bytes->begin() + static_cast<std::ptrdiff_t>(offset),
                                  bytes->begin() + static_cast<std::ptrdiff_t>(offset + size)));
}

// A segment whose data a fault cut is answered as by a controller whose
// region ends where the bytes end: ActualImageSize is the segment's offset
// plus the bytes given.
void fwUploadCut(MpiRequest& req, size_t given)
{
    const uint64_t end = req.field(offsetof(FwUploadRequest, imageOffset), 4) + given;
    std::vector<uint8_t>& reply = req.replyBytes();
    if (reply.size() >= offsetof(FwUploadReply, actualImageSize) + 4)
        images::putLe(reply, offsetof(FwUploadReply, actualImageSize), end, 4);
    req.note(" short=" + std::to_string(given));
}

void fwDownload(MpiRequest& req)
{
    Record r(20);
    r.u8(0, static_cast<uint8_t>(req.field(0, 1)));
    r.u8(2, 5);
    r.u8(3, mpi::kFunctionFwDownload);
    req.reply(r);
    Hba& h = req.hba();
    const uint8_t type = static_cast<uint8_t>(req.field(offsetof(FwDownloadRequest, imageType), 1));
    const bool last = (req.field(offsetof(FwDownloadRequest, msgFlags), 1) & 0x01) != 0;
    const uint32_t total = static_cast<uint32_t>(req.field(offsetof(FwDownloadRequest, totalImageSize), 4));
    const uint32_t offset = static_cast<uint32_t>(req.field(offsetof(FwDownloadRequest, imageOffset), 4));
    const uint32_t size = static_cast<uint32_t>(req.field(offsetof(FwDownloadRequest, imageSize), 4));
    auto& all = stagings();
    const auto id = std::make_pair(static_cast<uint32_t>(h.ioc), type);
    const auto refuse = [&](const char* why) {
        all.erase(id);
        req.status(mpi::kIocStatusInvalidField);
        req.note(std::string(" refused=") + why);
    };
    if (offset == 0)
        all[id] = Staging{total, {}};
    auto it = all.find(id);
    if (it == all.end())
        return refuse("offset");
    Staging& s = it->second;
    if (s.total != total)
        return refuse("total");
    if (offset != s.bytes.size())
        return refuse("offset");
    if (size != req.dataOut().size() || s.bytes.size() + size > total)
        return refuse("size");
    s.bytes.insert(s.bytes.end(), req.dataOut().begin(), req.dataOut().end());
    const bool complete = s.bytes.size() == total;
    if (complete != last)
        return refuse("msgflags");
    if (!complete)
        return;
    std::vector<uint8_t> image = std::move(s.bytes);
    all.erase(id);
    Json& flash = h.fields["flash"];
    if (type == kTypeFirmware) {
        flash["pending"] = hexOf(image.data(), image.size());
        req.note(" pending=" + versionText(readFirmware(h, image).version));
    } else {
        setFlashRegion(h, type, image);
        req.note(" committed");
        if (type == kTypeBios)
            logFlashCompleted(req.sim(), h, biosVersionText(image));
    }
    req.changed();
}

void toolbox(MpiRequest& req)
{
    if (runToolboxTool(req))
        return;
    Record r(20);
    r.u8(0, static_cast<uint8_t>(req.field(0, 1)));
    r.u8(2, 5);
    r.u8(3, mpi::kFunctionToolbox);
    req.reply(r);
    Hba& h = req.hba();
    if (req.field(offsetof(ToolboxCleanRequest, tool), 1) != 0) {
        req.status(mpi::kIocStatusInvalidField);
        return;
    }
    const uint32_t flags = static_cast<uint32_t>(req.field(offsetof(ToolboxCleanRequest, flags), 4));
    if (cleanHook())
        cleanHook()(h, flags);
    if (const Json* flash = flashMember(h)) {
        auto it = flash->find("cleanStatus");
        char name[16];
        std::snprintf(name, sizeof name, "0x%08X", flags);
        if (it != flash->end() && it->contains(name)) {
            req.status(static_cast<uint16_t>(numberFrom((*it)[name])));
            return;
        }
    }
    if (flags == kCleanPersistent) {
        for (ConfigPage& p : h.configPages)
            if (p.type == mpi::kPageTypeManufacturing)
                p.nvram = p.defaults;
        req.changed();
    } else if (flags == kCleanBootRegion) {
        const Json* flash = flashMember(h);
        const uint8_t region = flash != nullptr && flash->contains("eraseRegion")
                                   ? static_cast<uint8_t>(numberFrom((*flash)["eraseRegion"]))
                                   : kTypeBios;
        h.fields["flash"]["regions"][key(region)] = "";
        req.note(" erased=" + std::to_string(region));
        req.changed();
    } else {
        req.status(mpi::kIocStatusInvalidField);
    }
}

std::string describeTransfer(const std::vector<uint8_t>& frame, bool download)
{
    char line[128];
    const auto f = [&frame](size_t at, size_t w) {
        return static_cast<unsigned>(readLe(frame.data(), frame.size(), at, w));
    };
    if (download)
        std::snprintf(line, sizeof line, " type=0x%02X offset=%u size=%u total=%u flags=0x%02X", f(0, 1), f(0x18, 4),
                      f(0x1C, 4), f(0x0C, 4), f(0x07, 1));
    else
        std::snprintf(line, sizeof line, " type=0x%02X offset=%u size=%u", f(0, 1), f(0x18, 4), f(0x1C, 4));
    return line;
}

} // namespace

std::optional<std::vector<uint8_t>> flashRegion(const Hba& h, uint8_t imageType)
{
    const Json* flash = flashMember(h);
    if (flash != nullptr) {
        auto regions = flash->find("regions");
        if (regions != flash->end() && regions->contains(key(imageType))) {
            std::vector<uint8_t> b = descriptionValue(*regions, key(imageType).c_str(), std::vector<uint8_t>());
            if (b.empty())
                return std::nullopt;
            return b;
        }
        if (imageType == kTypeCoreDump)
            return describedCoreDump(*flash);
    }
    if (imageType == kTypeFirmware)
        return defaultFirmware(h);
    if (imageType == kTypeBios && h.flavour == HbaFlavour::IT)
        return defaultBios(h);
    return std::nullopt;
}

uint64_t flashLength(const Hba& h, uint8_t imageType)
{
    if (imageType == kTypeWholeFlash) {
        const Json* flash = flashMember(h);
        return flash != nullptr && flash->contains("size") ? numberFrom((*flash)["size"]) : kDefaultFlashBytes;
    }
    const auto region = flashRegion(h, imageType);
    return region ? region->size() : 0;
}

void setFlashRegion(Hba& h, uint8_t imageType, const std::vector<uint8_t>& bytes)
{
    h.fields["flash"]["regions"][key(imageType)] = hexOf(bytes.data(), bytes.size());
}

std::string commitPendingFirmware(Simulator& sim, Hba& h)
{
    auto flash = h.fields.find("flash");
    if (flash == h.fields.end() || !flash->contains("pending"))
        return "";
    const std::vector<uint8_t> image = descriptionValue(*flash, "pending", std::vector<uint8_t>());
    flash->erase("pending");
    setFlashRegion(h, kTypeFirmware, image);
    const FwView v = readFirmware(h, image);
    h.firmware = versionText(v.version);
    if (v.nvdata)
        setNvdataDefault(h, *v.nvdata);
    logFlashCompleted(sim, h, h.firmware);
    return " firmware=" + h.firmware;
}

void setToolboxCleanHook(std::function<void(const Hba&, uint32_t)> hook) { cleanHook() = std::move(hook); }

void registerFlashHandlers(MpiRegistry& reg)
{
    reg.add(mpi::kFunctionFwDownload, "FW_DOWNLOAD", sizeof(FwDownloadRequest), fwDownload,
            [](const std::vector<uint8_t>& f) { return describeTransfer(f, true); });
    reg.add(mpi::kFunctionFwUpload, "FW_UPLOAD", sizeof(FwUploadRequest), fwUpload,
            [](const std::vector<uint8_t>& f) { return describeTransfer(f, false); });
    reg.setDataCut(mpi::kFunctionFwUpload, fwUploadCut);
    reg.add(mpi::kFunctionToolbox, "TOOLBOX", sizeof(ToolboxCleanRequest), toolbox,
            [](const std::vector<uint8_t>& f) {
                if (std::string tool = describeToolboxTool(f); !tool.empty())
                    return tool;
                char line[48];
                std::snprintf(line, sizeof line, " tool=%u flags=0x%08X",
                              static_cast<unsigned>(readLe(f.data(), f.size(), 0, 1)),
                              static_cast<unsigned>(readLe(f.data(), f.size(), 0x0C, 4)));
                return std::string(line);
            });
}

} // namespace quovarn::sim
