#include "simulator/hba/FlashImages.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <stdexcept>

namespace quovarn::sim::images {
namespace {

// Extended images follow the header that starts their chain.
constexpr size_t kChainStart = 0x100;
constexpr size_t kExtHeader = 0x40;
constexpr size_t kDeviceEntry = 16;
constexpr size_t kNvdataRecord = 0x80;    // product record, from the NVDATA header
constexpr size_t kNvdataImageSize = 0xC0;
constexpr size_t kHwBlock = 0x400;

size_t roundUp(size_t v, size_t to) { return (v + to - 1) / to * to; }

// The extended images of a recipe laid out at chainAt; offsets counted from
// base. Returns the end of the last one.
size_t putChain(Bytes& b, const FirmwareRecipe& recipe, size_t base, size_t chainAt, size_t nextField)
{
    struct Ext {
        uint8_t type;
        size_t size;
        size_t index;
    };
    std::vector<Ext> exts;
    if (recipe.hasSupportedDevices)
        exts.push_back({kExtSupportedDevices, roundUp(0x48 + kDeviceEntry * recipe.devices.size(), 16), 0});
    for (size_t i = 0; i < recipe.nvdata.size(); ++i)
        exts.push_back({kExtNvdata, kNvdataImageSize, i});
    size_t at = chainAt;
    size_t link = nextField;
    for (const Ext& e : exts) {
        if (b.size() < at + e.size)
            b.resize(at + e.size, 0);
        putLe(b, link, at - base, 4);
        b[at] = e.type;
        putLe(b, at + 0x08, e.size, 4);
        if (e.type == kExtSupportedDevices) {
            b[at + 0x42] = static_cast<uint8_t>(recipe.devices.size());
            for (size_t i = 0; i < recipe.devices.size(); ++i) {
                const size_t d = at + 0x48 + kDeviceEntry * i;
                putLe(b, d, recipe.devices[i].deviceId, 2);
                b[d + 8] = recipe.devices[i].lowRev;
                b[d + 9] = recipe.devices[i].highRev;
            }
        } else {
            const NvdataImage& n = recipe.nvdata[e.index];
            putLe(b, at + 0x40, kNvdataDataSignature, 4);
            putLe(b, at + 0x48, n.version, 4);
            putLe(b, at + 0x5C, (kNvdataRecord - kExtHeader) / 4, 2);
            const size_t r = at + kNvdataRecord;
            putLe(b, r + 0x28, n.product.vendorId, 2);
            putLe(b, r + 0x2A, n.product.deviceId, 2);
            putLe(b, r + 0x2C, n.product.subsystemVendorId, 2);
            putLe(b, r + 0x2E, n.product.subsystemId, 2);
            b[r + 0x30] = n.product.revisionId;
            b[r + 0x32] = n.product.revisionCeiling;
        }
        link = at + 0x0C;
        at += e.size;
    }
    return at;
}

void putHw(Bytes& b, const HwSettings& hw)
{
    const size_t elements = 2;
    const uint32_t area = hw.areaSize.value_or(static_cast<uint32_t>(40 + 6 * elements));
    const size_t first = kHwBlock + 0x28 + hw.settingsOffset;
    if (b.size() < first + 6 * elements)
        b.resize(first + 6 * elements, 0);
    putLe(b, kHwBlock, 0xA51C, 2);
    putLe(b, kHwBlock + 4, hw.settingsOffset, 4);
    putLe(b, kHwBlock + 8, area, 4);
    putLe(b, first, hw.vendorId, 2);
    putLe(b, first + 2, hw.deviceId, 2);
    putLe(b, first + 4, 0, 2);
    putLe(b, first + 6, hw.subsystemVendorId, 2);
    putLe(b, first + 8, hw.subsystemId, 2);
    putLe(b, first + 10, 11, 2);
}

void putFwHeader(Bytes& b, size_t at, const FirmwareRecipe& recipe)
{
    putLe(b, at, kFwSignature, 4);
    putLe(b, at + 4, recipe.mpi2Form ? kFwSignature0Mpi2 : kFwSignature0Mpi26, 4);
    putLe(b, at + 8, kFwSignature1, 4);
    putLe(b, at + 0x0C, kFwSignature2, 4);
    putLe(b, at + 0x14, recipe.version, 4);
    putLe(b, at + 0x18, recipe.nvdata.empty() ? 0 : recipe.nvdata.front().version, 4);
    putLe(b, at + 0x1C, recipe.packageVersion, 4);
    putLe(b, at + 0x22, recipe.productId, 2);
}

} // namespace

void putLe(Bytes& b, size_t offset, uint64_t value, size_t width)
{
    if (b.size() < offset + width)
        b.resize(offset + width, 0);
    for (size_t i = 0; i < width; ++i)
        b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t getLe(const Bytes& b, size_t offset, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width && offset + i < b.size(); ++i)
        v |= static_cast<uint64_t>(b[offset + i]) << (8 * i);
    return v;
}

uint32_t versionWord(const std::string& text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        throw std::invalid_argument("version \"" + text + "\" is not of the form 24.00.00.00");
    return a << 24 | b << 16 | c << 8 | d;
}

FirmwareRecipe recipeFor(uint16_t vendorId, uint16_t deviceId, uint8_t revision, uint16_t subsystemVendorId,
                     uint16_t subsystemId, uint32_t version, uint32_t nvdataVersion)
{
    FirmwareRecipe s;
    s.version = version;
    s.packageVersion = version;
    s.devices.push_back({deviceId, 0, static_cast<uint8_t>(std::max<unsigned>(revision, 0x10))});
    NvdataImage n;
    n.version = nvdataVersion;
    n.product = {vendorId, deviceId, subsystemVendorId, subsystemId, revision, 0xFF};
    s.nvdata.push_back(n);
    s.hw = HwSettings{vendorId, deviceId, subsystemVendorId, subsystemId, 0x10, std::nullopt};
    return s;
}

uint32_t crc32(uint32_t crc, const uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

void setComponentCrc(Bytes& image, size_t offset)
{
    const size_t size = std::min<size_t>(getLe(image, offset + 0x18, 4), image.size() - offset);
    uint32_t crc = crc32(0, image.data() + offset, 0x38);
    crc = crc32(crc, image.data() + offset + 0x3C, size - 0x3C);
    putLe(image, offset + 0x38, crc, 4);
}

void fixDwordSum(Bytes& image, size_t offset)
{
    image.resize(roundUp(image.size(), 4), 0);
    putLe(image, offset, 0, 4);
    uint32_t sum = 0;
    for (size_t i = 0; i < image.size(); i += 4)
        sum += static_cast<uint32_t>(getLe(image, i, 4));
    putLe(image, offset, 0u - sum, 4);
}

Bytes componentImage(const FirmwareRecipe& recipe)
{
    Bytes b(kAppHeaderOffset + 0x100, 0);
    putLe(b, 0, kComponentSignature0, 4);
    putLe(b, 0x10, kSigCbb, 4);
    putLe(b, 0x18, kAppHeaderOffset, 4);
    putLe(b, 0x2C, recipe.packageVersion, 4);
    putLe(b, 0x54, recipe.version, 4);
    if (recipe.hw)
        putHw(b, *recipe.hw);
    const size_t app = kAppHeaderOffset;
    putLe(b, app, kComponentSignature0, 4);
    putLe(b, app + 0x10, kSigApp, 4);
    putLe(b, app + 0x2C, recipe.packageVersion, 4);
    putLe(b, app + 0x54, recipe.version, 4);
    putLe(b, app + 0x58, recipe.nvdata.empty() ? 0 : recipe.nvdata.front().version, 4);
    const size_t end = putChain(b, recipe, app, app + kChainStart, app + 0x7C);
    b.resize(std::max(end, recipe.size), 0);
    putLe(b, app + 0x18, b.size() - app, 4);
    setComponentCrc(b, 0);
    setComponentCrc(b, app);
    return b;
}

Bytes legacyImage(const FirmwareRecipe& recipe)
{
    Bytes b(kLegacyHeaderOffset + 0x100, 0);
    putLe(b, 0, kFwSignature, 4);
    putLe(b, 4, kFwSignature0Mpi26, 4);
    putLe(b, 8, kFwSignature1, 4);
    putLe(b, 0x0C, kFwSignature2, 4);
    putLe(b, 0x1C, recipe.packageVersion, 4);
    putLe(b, 0x2C, kLegacyHeaderOffset, 4);
    if (recipe.hw)
        putHw(b, *recipe.hw);
    putFwHeader(b, kLegacyHeaderOffset, recipe);
    const size_t end =
        putChain(b, recipe, kLegacyHeaderOffset, kLegacyHeaderOffset + kChainStart, kLegacyHeaderOffset + 0x30);
    b.resize(roundUp(std::max(end, recipe.size), 4), 0);
    putLe(b, kLegacyHeaderOffset + 0x2C, b.size() - kLegacyHeaderOffset, 4);
    fixDwordSum(b, kLegacyHeaderOffset + 0x24);
    return b;
}

Bytes headerFirstImage(const FirmwareRecipe& recipe)
{
    Bytes b(0x100, 0);
    putFwHeader(b, 0, recipe);
    if (recipe.hw)
        putHw(b, *recipe.hw);
    const size_t end = putChain(b, recipe, 0, kChainStart, 0x30);
    b.resize(roundUp(std::max({end, recipe.size, b.size()}), 4), 0);
    putLe(b, 0x2C, b.size(), 4);
    fixDwordSum(b, 0x24);
    return b;
}

Bytes package(const PackageRecipe& recipe)
{
    const size_t table = 0x38;
    Bytes b(table + 16 * recipe.entries.size(), 0);
    putLe(b, 0, kPackageMagic0, 4);
    putLe(b, 4, kPackageMagic1, 4);
    b[8] = recipe.type;
    b[9] = recipe.headerLevel;
    putLe(b, 0x10, recipe.vendorId, 2);
    putLe(b, 0x12, recipe.deviceId, 2);
    putLe(b, 0x14, recipe.subsystemVendorId, 2);
    putLe(b, 0x16, recipe.subsystemId, 2);
    b[0x34] = static_cast<uint8_t>(recipe.entries.size());
    for (size_t i = 0; i < recipe.entries.size(); ++i) {
        const PackageEntry& e = recipe.entries[i];
        const size_t at = roundUp(b.size(), 16);
        b.resize(at, 0);
        b.insert(b.end(), e.data.begin(), e.data.end());
        const size_t entry = table + 16 * i;
        b[entry] = e.type;
        putLe(b, entry + 4, e.offset.value_or(static_cast<uint32_t>(at)), 4);
        putLe(b, entry + 8, e.size.value_or(static_cast<uint32_t>(e.data.size())), 4);
    }
    b[0x37] = 0;
    uint8_t sum = 0;
    for (uint8_t v : b)
        sum = static_cast<uint8_t>(sum + v);
    b[0x37] = static_cast<uint8_t>(recipe.sumOffset - sum);
    return b;
}

Bytes coreDump(const std::vector<CoreDumpRecord>& records)
{
    constexpr size_t kHeader = 0x100;
    constexpr size_t kNames = 0x80;
    Bytes b;
    for (const CoreDumpRecord& r : records) {
        if (r.raw) {
            b.insert(b.end(), r.data.begin(), r.data.end());
            continue;
        }
        const size_t at = b.size();
        const size_t end = kHeader + r.data.size();
        b.resize(at + kHeader, 0);
        putLe(b, at, kComponentSignature0, 4);
        putLe(b, at + 0x08, end, 4);
        putLe(b, at + 0x10, kSigDump, 4);
        putLe(b, at + 0x14, kHeader, 4);
        putLe(b, at + 0x18, end, 4);
        putLe(b, at + 0x24, kNames, 4);
        putLe(b, at + 0x30, kSigFexp, 4);
        b[at + 0x3D] = r.compressed ? 1 : 0;
        putLe(b, at + 0x7C, r.size.value_or(static_cast<uint32_t>(end)), 4);
        putLe(b, at + kNames, r.nameA, 4);
        putLe(b, at + kNames + 4, r.nameB, 4);
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}

Bytes coreDump(const std::vector<Bytes>& payloads)
{
    std::vector<CoreDumpRecord> records;
    for (const Bytes& p : payloads) {
        CoreDumpRecord r;
        r.data = p;
        records.push_back(std::move(r));
    }
    return coreDump(records);
}

Bytes romImage(const RomRecipe& recipe)
{
    Bytes b(recipe.blocks * 512, 0);
    b[0] = 0x55;
    b[1] = 0xAA;
    const size_t pcir = 0x40;
    putLe(b, 0x18, pcir, 2);
    std::memcpy(b.data() + pcir, "PCIR", 4);
    putLe(b, pcir + 0x06, recipe.deviceId, 2);
    b[pcir + 0x0C] = recipe.pcirRevision;
    putLe(b, pcir + 0x10, recipe.blocks, 2);
    b[pcir + 0x14] = recipe.codeType;
    b[pcir + 0x15] = recipe.last ? 0x80 : 0x00;
    std::string what = recipe.what;
    if (recipe.codeType == kCodeContainer) {
        std::memcpy(b.data() + 0x04, "QTXL", 4);
        b[0x34] = 2;
        b[0x3B] = static_cast<uint8_t>(recipe.containerKind << 4);
    }
    if (recipe.codeType == kCodeX86 || recipe.codeType == kCodeEfi) {
        putLe(b, pcir + 0x12, recipe.version >> 16, 2);
        if (recipe.codeType == kCodeEfi) {
            putLe(b, 0x04, 0x0EF1, 2);
            putLe(b, 0x1A, recipe.version & 0xFFFF, 2);
        } else {
            const size_t at = pcir + (recipe.pcirRevision <= 2 ? 0x18 : 0x1C);
            b[at] = static_cast<uint8_t>(recipe.version >> 8);
            b[at + 1] = static_cast<uint8_t>(recipe.version);
        }
    } else if (recipe.codeType == kCodeFcode && what.empty()) {
        char t[64];
        const uint32_t v = recipe.version;
        std::snprintf(t, sizeof t, "FCode Version %u.%02u.%02u.%02u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF,
                      v & 0xFF);
        what = t;
    }
    if (!what.empty()) {
        const std::string w = "@(#)" + what;
        std::memcpy(b.data() + 0x80, w.data(), std::min(w.size(), b.size() - 0x80 - 16));
    }
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i)
        sum = static_cast<uint8_t>(sum + b[i]);
    b.back() = static_cast<uint8_t>(0u - sum);
    return b;
}

Bytes biosComponent(const Bytes& romSet)
{
    Bytes b(0x100, 0);
    putLe(b, 0, kComponentSignature0, 4);
    b.insert(b.end(), romSet.begin(), romSet.end());
    putLe(b, 0x18, b.size(), 4);
    setComponentCrc(b, 0);
    return b;
}

Bytes romSet(std::vector<RomRecipe> recipes)
{
    Bytes out;
    for (size_t i = 0; i < recipes.size(); ++i) {
        recipes[i].last = i + 1 == recipes.size();
        const Bytes one = romImage(recipes[i]);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

} // namespace quovarn::sim::images
