// The controller's flash transfer (0x010F0100 open, 0x010F0200 download,
// 0x010F0300 flash, 0x010F0400 close): a package flashed to the
// controller is held as pending until an online update or a restart
// makes it the running firmware; an energy-pack image ("BQMI") goes to
// the energy pack, whose VPD write (0x010EE101) then completes it.

#include <cstdio>
#include <cstring>
#include <map>

#include "simulator/Simulator.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

// The component header of a package as the firmware reads it.
constexpr size_t kHeaderBytes = 1084;
constexpr size_t kSignatureAt = 0;
constexpr size_t kCodeAt = 16;
constexpr size_t kLengthAt = 24;
constexpr size_t kVersionAt = 28;
constexpr size_t kEnvironmentAt = 40;
constexpr size_t kExtensionAt = 48;
constexpr size_t kCrcAt = 56;
constexpr size_t kCrcResumeAt = 60;
constexpr size_t kModuleVersionAt = 62;
constexpr size_t kModuleVersionChars = 8;
constexpr size_t kVersionChars = 31;

constexpr uint8_t kStatusNoFlashMemory = 0x0E;
constexpr uint8_t kStatusFlashInUse = 0x0F;
constexpr uint8_t kStatusPreservedCache = 0x54;
constexpr uint8_t kStatusImageNotSupported = 0x68;
constexpr uint8_t kStatusShutdownRequired = 0x99;
constexpr uint64_t kDefaultFlashMemory = 64ull << 20;

// The component codes the firmware takes.
const char* const kKnownCodes[] = {"APP ", "BIOS", "BTBL", "NVDT", "CTLR", "PCLI", "HIIM", "BOOT", "BCON",
                                   "CBB ", "TMMC", "TMMB", "CPLD", "PBLP", "BQMI", "SBR"};

// An open transfer of one controller, for the run.
struct Transfer {
    uint32_t length = 0;
    std::vector<uint8_t> bytes;
};
std::map<uint16_t, Transfer>& transfers()
{
    static std::map<uint16_t, Transfer> t;
    return t;
}

Json& flashModel(Controller& c)
{
    Json& f = c.fields["flash"];
    if (!f.is_object())
        f = Json::object();
    return f;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? static_cast<uint32_t>(readLe(b.data(), b.size(), at, 4)) : 0;
}

std::string textAt(const std::vector<uint8_t>& b, size_t at, size_t end, size_t most)
{
    std::string s;
    for (size_t i = at; i < end && i < b.size() && s.size() < most && b[i] != 0; ++i)
        s.push_back(static_cast<char>(b[i]));
    return s;
}

std::string codeOf(const std::vector<uint8_t>& b, size_t at)
{
    std::string code = textAt(b, at + kCodeAt, at + kCodeAt + 4, 4);
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return code;
}

bool knownCode(const std::vector<uint8_t>& b)
{
    std::string code(reinterpret_cast<const char*>(b.data() + kCodeAt), 4);
    for (const char* known : kKnownCodes)
        if (code.compare(0, std::strlen(known), known) == 0 && (std::strlen(known) == 4 || code[3] == '\0'))
            return true;
    return false;
}

// The reflected CRC-32 started at 0, over header bytes 0-55 and 60 up to
// the component's length.
uint32_t imageCrc(const std::vector<uint8_t>& b, size_t length)
{
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t crc = 0;
    for (size_t i = 0; i < length && i < b.size(); ++i)
        if (i < kCrcAt || i >= kCrcResumeAt)
            crc = table[(crc ^ b[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// The value of key= in the environment block of the component at 'at'.
std::string environmentValue(const std::vector<uint8_t>& b, size_t at, size_t end, const char* key)
{
    const size_t block = at + le32(b, at + kEnvironmentAt);
    if (block + 4 > end)
        return "";
    const size_t stop = block + 4 + le32(b, block);
    const std::string prefix = std::string(key) + "=";
    for (size_t p = block + 4; p < stop && p < end && b[p] != 0;) {
        const std::string text = textAt(b, p, stop < end ? stop : end, 4096);
        if (text.compare(0, prefix.size(), prefix) == 0)
            return text.substr(prefix.size());
        p += text.size() + 1;
    }
    return "";
}

// The components of a package, one after another from the start; false
// when a length does not cover its header or runs past the image.
bool componentsOf(const std::vector<uint8_t>& b, std::vector<ImageComponent>& found, std::string& package)
{
    for (size_t at = 0; at + kHeaderBytes <= b.size();) {
        const size_t length = le32(b, at + kLengthAt);
        if (length < kHeaderBytes || at + length > b.size())
            return false;
        const std::string name = codeOf(b, at);
        found.push_back({name, textAt(b, at + le32(b, at + kVersionAt), at + length, kVersionChars)});
        if (name == "APP")
            package = environmentValue(b, at, at + length, "PACKAGE");
        at += length;
    }
    return !found.empty();
}

void replaceImage(std::vector<ImageComponent>& images, const ImageComponent& next)
{
    for (ImageComponent& image : images)
        if (image.name == next.name) {
            image.version = next.version;
            return;
        }
    images.push_back(next);
}

void open(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    Json& f = flashModel(c);
    const uint32_t length = ctx.mbox32(0);
    bool pinned = false;
    for (const LogicalDrive& ld : c.lds)
        pinned = pinned || descriptionNumber(ld.fields, "pinnedCache", 0) != 0;
    if (descriptionNumber(f, "busy", 0) != 0 || transfers().count(c.hostNo) != 0)
        ctx.fail(kStatusFlashInUse);
    else if (pinned)
        ctx.fail(kStatusPreservedCache);
    else if (length == 0 || length > descriptionNumber(f, "memoryBytes", kDefaultFlashMemory))
        ctx.fail(kStatusNoFlashMemory);
    else
        transfers()[c.hostNo].length = length;
}

void download(DcmdContext& ctx)
{
    auto it = transfers().find(ctx.ctrl().hostNo);
    const uint32_t offset = ctx.mbox32(0);
    const std::vector<uint8_t>& in = ctx.input();
    if (it == transfers().end() || offset != it->second.bytes.size() ||
        static_cast<uint64_t>(offset) + in.size() > it->second.length) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    it->second.bytes.insert(it->second.bytes.end(), in.begin(), in.end());
}

void close(DcmdContext& ctx)
{
    transfers().erase(ctx.ctrl().hostNo);
    Json& f = flashModel(ctx.ctrl());
    if (descriptionNumber(f, "busy", 0) != 0) {
        f["busy"] = false;
        ctx.changed();
    }
}

// An energy-pack image: its length, and with the extension its CRC.
void flashEnergyPack(DcmdContext& ctx, const std::vector<uint8_t>& b)
{
    EnergyPack& pack = ctx.ctrl().energyPack;
    if (!pack.present || le32(b, kLengthAt) != b.size()) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const bool extended = std::memcmp(b.data() + kExtensionAt, "FEXP", 4) == 0;
    if (extended && imageCrc(b, b.size()) != le32(b, kCrcAt)) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& f = pack.fields;
    f["firmwareFlashes"] = descriptionNumber(f, "firmwareFlashes", 0) + 1;
    if (extended)
        f["flashedModuleVersion"] = textAt(b, kModuleVersionAt, kModuleVersionAt + kModuleVersionChars,
                                           kModuleVersionChars);
    ctx.changed();
}

void flash(DcmdContext& ctx)
{
    Controller& c = ctx.ctrl();
    auto it = transfers().find(c.hostNo);
    if (it == transfers().end() || it->second.bytes.size() != it->second.length ||
        it->second.bytes.size() < kHeaderBytes) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    const std::vector<uint8_t> image = std::move(it->second.bytes);
    const uint32_t flags = ctx.mbox32(0);
    char line[160];
    std::snprintf(line, sizeof line, "flash image code=%s bytes=%zu hash=%016llx flags=0x%08X",
                  codeOf(image, 0).c_str(), image.size(), static_cast<unsigned long long>(fnv1a(image)), flags);
    ctx.sim().trace(line);
    const uint32_t checkWord = static_cast<uint32_t>(descriptionNumber(c.info, "imageCheckWord", 0));
    if (le32(image, kSignatureAt) != checkWord || !knownCode(image)) {
        ctx.fail(kStatusImageNotSupported);
        return;
    }
    if (codeOf(image, 0) == "BQMI") {
        transfers().erase(it);
        flashEnergyPack(ctx, image);
        return;
    }
    Json& f = flashModel(c);
    const uint8_t answer = static_cast<uint8_t>(descriptionNumber(f, "answer", 0));
    if (answer != 0 && answer != kStatusShutdownRequired) {
        ctx.fail(answer);
        return;
    }
    std::vector<ImageComponent> found;
    std::string package;
    if (!componentsOf(image, found, package)) {
        ctx.fail(kStatusImageNotSupported);
        return;
    }
    transfers().erase(it);
    c.pendingImages = found;
    f["pendingPackage"] = package;
    f["flashes"] = descriptionNumber(f, "flashes", 0) + 1;
    if ((flags & 0xFF) == 1)
        completePendingFlash(c);
    ctx.changed();
    if (answer == kStatusShutdownRequired)
        ctx.fail(kStatusShutdownRequired);
}

// The module VPD after an energy-pack flash: a 7-byte head (its total
// length first) and the bytes the mailbox counts (bytes 8-11); mailbox
// bytes 0-2 are 5, 52h, 1.
void moduleVpd(DcmdContext& ctx)
{
    const std::vector<uint8_t>& in = ctx.input();
    const uint32_t n = ctx.mbox32(2);
    EnergyPack& pack = ctx.ctrl().energyPack;
    if (ctx.mbox8(0) != 5 || ctx.mbox8(1) != 0x52 || ctx.mbox8(2) != 1 || !pack.present ||
        in.size() != static_cast<size_t>(n) + 7 || le32(in, 0) != n + 7) {
        ctx.fail(kStatusInvalidArguments);
        return;
    }
    Json& f = pack.fields;
    f["vpd"] = hexOf(in.data() + 7, n);
    if (f.contains("flashedModuleVersion")) {
        f["moduleVersion"] = f["flashedModuleVersion"];
        f.erase("flashedModuleVersion");
    }
    ctx.changed();
}

} // namespace

void completePendingFlash(Controller& c)
{
    Json& f = flashModel(c);
    if (c.pendingImages.empty())
        return;
    for (const ImageComponent& image : c.pendingImages)
        replaceImage(c.images, image);
    c.pendingImages.clear();
    const std::string package = descriptionValue(f, "pendingPackage", std::string());
    if (!package.empty())
        c.info["packageVersion"] = package;
    f.erase("pendingPackage");
}

void registerFlashHandlers(DcmdRegistry& reg)
{
    reg.add(0x010F0100, open);
    reg.add(0x010F0200, download);
    reg.add(0x010F0300, flash);
    reg.add(0x010F0400, close);
    reg.add(0x010EE101, moduleVpd);
    // A restart (mailbox byte 1 = 1) starts the pending firmware; the
    // handler registered before counts it.
    const DcmdHandler* before = reg.find(0x01050000);
    DcmdHandler counted = before != nullptr ? *before : DcmdHandler();
    reg.add(0x01050000, [counted](DcmdContext& ctx) {
        if (ctx.mbox8(1) == 1 && !ctx.ctrl().pendingImages.empty()) {
            completePendingFlash(ctx.ctrl());
            ctx.changed();
        }
        if (counted)
            counted(ctx);
    });
}

} // namespace quovarn::sim
