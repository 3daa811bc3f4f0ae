// get otc, step 3: every configuration page one HBA answers, in a fixed
// order, as hexadecimal lines in "config_pages.txt". Pages that exist per
// port, device, enclosure, expander, switch, PHY or link are found by
// walking the HBA's objects with the page-address forms.

#include "commands/diag/SystemGetCp.h"

#include "commands/diag/SystemGetCpFiles.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/ReplaceFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace quovarn {
namespace {

// Page types, and the extended types of type 15.
constexpr std::uint8_t kIoUnit = 0;
constexpr std::uint8_t kIoc = 1;
constexpr std::uint8_t kBios = 2;
constexpr std::uint8_t kExtSasIoUnit = 0x10;
constexpr std::uint8_t kExtSasExpander = 0x11;
constexpr std::uint8_t kExtSasDevice = 0x12;
constexpr std::uint8_t kExtSasPhy = 0x13;
constexpr std::uint8_t kExtLog = 0x14;
constexpr std::uint8_t kExtSasEnclosure = 0x15;
constexpr std::uint8_t kExtDriverMapping = 0x17;
constexpr std::uint8_t kExtSasPort = 0x18;
constexpr std::uint8_t kExtEthernet = 0x19;
constexpr std::uint8_t kExtManufacturing = 0x1A;
constexpr std::uint8_t kExtPcieIoUnit = 0x1B;
constexpr std::uint8_t kExtPcieSwitch = 0x1C;
constexpr std::uint8_t kExtPcieDevice = 0x1D;
constexpr std::uint8_t kExtPcieLink = 0x1E;
constexpr std::uint8_t kExtSecurity = 0x1F;

// Page addresses: get next after a handle or number (0xFFFF starts a
// walk), one object by handle, one expander PHY, one PCIe link, one
// driver-mapping entry.
constexpr std::uint32_t kWalkStart = 0xFFFF;
constexpr std::uint32_t kByPhyAndHandle = 0x10000000;
constexpr std::uint32_t kByLink = 0x10000000;
constexpr std::uint32_t kByEntry = 0x00010000;
constexpr unsigned kPhyShift = 16;

constexpr std::uint8_t kPage250 = 250;
// A walk ends after this many objects even when the HBA keeps answering.
constexpr unsigned kMaxWalkObjects = 256;
constexpr unsigned kMaxPhys = 256;
constexpr unsigned kMaxLinks = 256;
// IOC page 8 and its MaxPersistentEntries; no bound when it was not read
// (the entries still end at the first one not answered).
constexpr unsigned kIocPage8 = 8;
constexpr std::size_t kMaxPersistentEntriesAt = 8;
constexpr unsigned kNoEntryBound = 0xFFFF;

// One page as the library handed it over, released with the object.
struct Page {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint16_t size = 0;

    bool holds(std::size_t at, std::size_t width) const { return at + width <= size; }
    std::uint8_t u8(std::size_t at) const { return bytes[at]; }
    std::uint16_t u16(std::size_t at) const { return hba::le16(bytes.get() + at); }
    std::uint64_t u64(std::size_t at) const { return hba::le64(bytes.get() + at); }
};

class PageDump {
public:
    PageDump(const hba::HbaIdentity& hba, ReplacementFile& file) : hba_(hba), file_(file) {}

    bool read(std::uint8_t type, std::uint8_t extType, std::uint8_t number, std::uint32_t address, Page& page)
    {
        std::uint8_t* bytes = nullptr;
        std::uint16_t size = 0;
        const int code =
            ITUtils::GetConfigPageByPagenum(hba_.kind, hba_.ctrlId, type, extType, number, &bytes, &size, address);
        page.bytes.reset(bytes);
        page.size = code == 0 && bytes != nullptr ? size : 0;
        return code == 0 && bytes != nullptr;
    }

    // The title (its format begins with a line end), then the bytes in
    // lines of 16 ("%02x "), then one line end.
    void dump(const Page& page, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        char title[128];
        va_list args;
        va_start(args, format);
        std::vsnprintf(title, sizeof title, format, args);
        va_end(args);
        std::string out = title;
        out.reserve(out.size() + 3 * static_cast<std::size_t>(page.size) + page.size / 16 + 2);
        static const char kDigits[] = "0123456789abcdef";
        for (std::size_t i = 0; i < page.size; ++i) {
            if (i % 16 == 0)
                out.push_back('\n');
            out.push_back(kDigits[page.bytes[i] >> 4]);
            out.push_back(kDigits[page.bytes[i] & 15]);
            out.push_back(' ');
        }
        out.push_back('\n');
        if (!file_.write(out.data(), out.size()))
            writeFailed_ = true;
    }

    // The pages first..last of a type by number, address 0; each page read
    // is also handed to seen (number, page).
    template <class Seen>
    void numbered(std::uint8_t type, std::uint8_t extType, unsigned first, unsigned last, const char* format,
                  Seen seen)
    {
        for (unsigned n = first; n <= last; ++n) {
            Page page;
            if (read(type, extType, static_cast<std::uint8_t>(n), 0, page)) {
                dump(page, format, n);
                seen(n, page);
            }
        }
    }
    void numbered(std::uint8_t type, std::uint8_t extType, unsigned first, unsigned last, const char* format)
    {
        numbered(type, extType, first, last, format, [](unsigned, const Page&) {});
    }

    // A get-next walk over the objects of an extended page: each answer
    // names its object at byte `at`, the next request asks for the one
    // after it. The walk ends at the first failed read, at an object that
    // does not come after the one before, at a page too short for the
    // field, and after kMaxWalkObjects objects.
    template <class Each>
    void walk(std::uint8_t extType, std::uint8_t number, std::size_t at, std::size_t width, Each each)
    {
        std::uint32_t address = kWalkStart;
        long previous = -1;
        for (unsigned objects = 0; objects < kMaxWalkObjects; ++objects) {
            Page page;
            if (!read(kPageTypeExtended, extType, number, address, page) || !page.holds(at, width))
                return;
            const std::uint32_t object = width == 1 ? page.u8(at) : page.u16(at);
            if (static_cast<long>(object) <= previous) {
                debugPrint(2, "SystemGetCp: page 0x%x/%d walk answered 0x%x again", extType, number, object);
                return;
            }
            previous = static_cast<long>(object);
            address = object;
            each(page, static_cast<std::uint16_t>(object));
        }
    }

    // Walk B: page 0 of each device or switch, then its further pages by handle.
    void deviceWalk(std::uint8_t extType, std::size_t handleAt, const char* format0,
                    std::initializer_list<std::pair<std::uint8_t, const char*>> further)
    {
        walk(extType, 0, handleAt, 2, [&](const Page& page, std::uint16_t h) {
            dump(page, format0, h);
            for (const auto& f : further) {
                Page more;
                if (read(kPageTypeExtended, extType, f.first, kPageAddressByHandle + h, more))
                    dump(more, f.second, h);
            }
        });
    }

    // Walk C: the pages 250, by the handle at byte 12.
    void page250Walk(std::uint8_t extType, const char* format)
    {
        walk(extType, kPage250, 12, 2, [&](const Page& page, std::uint16_t h) { dump(page, format, h); });
    }

    bool writeFailed() const { return writeFailed_; }

private:
    hba::HbaIdentity hba_;
    ReplacementFile& file_;
    bool writeFailed_ = false;
};

void sasPortWalk(PageDump& d)
{
    d.walk(kExtSasPort, 0, 8, 1, [&](const Page& page, std::uint16_t port) {
        d.dump(page, "\nSAS Port Page 0 / %04X", port);
    });
}

void enclosureWalk(PageDump& d)
{
    d.walk(kExtSasEnclosure, 0, 22, 2, [&](const Page& page, std::uint16_t h) {
        d.dump(page, "\nSAS Enclosure Page 0 / %04X", h);
    });
}

void expanderWalk(PageDump& d)
{
    d.walk(kExtSasExpander, 0, 24, 2, [&](const Page& page, std::uint16_t h) {
        d.dump(page, "\nSAS Expander Page 0 / %04X", h);
        // The PHY count of the page read whole; the PHYs end at the first
        // one the expander does not answer.
        const unsigned phys = page.holds(32, 1) ? page.u8(32) : 0;
        for (unsigned phy = 0; phy < phys; ++phy) {
            Page more;
            if (!d.read(kPageTypeExtended, kExtSasExpander, 1, kByPhyAndHandle + (phy << kPhyShift) + h, more))
                break;
            d.dump(more, "\nSAS Expander Page 1 / Handle %04x / Phy %d", h, phy);
        }
    });
}

void phyWalk(PageDump& d)
{
    for (unsigned phy = 0; phy < kMaxPhys; ++phy) {
        Page page;
        if (!d.read(kPageTypeExtended, kExtSasPhy, 0, phy, page))
            return;
        d.dump(page, "\nSAS Phy Page 0 / Phy %02x", phy);
        static const char* const kFurther[] = {"\nSAS Phy Page 1 / Phy %02x", "\nSAS Phy Page 2 / Phy %02x",
                                               "\nSAS Phy Page 3 / Phy %02x", "\nSAS Phy Page 4 / Phy %02x"};
        for (std::uint8_t n = 1; n <= 4; ++n) {
            Page more;
            if (d.read(kPageTypeExtended, kExtSasPhy, n, phy, more))
                d.dump(more, kFurther[n - 1], phy);
        }
    }
}

// Log page 0; the number of driver-mapping entries it holds (0 unread).
unsigned logPage(PageDump& d)
{
    Page page;
    if (!d.read(kPageTypeExtended, kExtLog, 0, 0, page))
        return 0;
    d.dump(page, "\nLOG Page 0");
    return page.holds(8, 2) ? page.u16(8) : 0;
}

// The entries the log page counts, no more than the IOC's persistent
// mapping table holds (IOC page 8, when it was read); the walk ends at the
// first entry the IOC does not answer.
void driverMappingWalk(PageDump& d, unsigned entries, unsigned tableEntries)
{
    const unsigned last = std::min(entries, tableEntries);
    for (unsigned i = 0; i < last; ++i) {
        Page page;
        if (!d.read(kPageTypeExtended, kExtDriverMapping, 0, kByEntry + i, page))
            return;
        // An entry without a physical identifier maps nothing.
        if (page.holds(8, 8) && page.u64(8) != 0)
            d.dump(page, "\nDriver Mapping Page 0 / %04x", i);
    }
}

// Ethernet page 0 counts the interfaces (and is not dumped itself); the
// interfaces end at the first one whose page 0 the IOC does not answer.
void ethernetWalk(PageDump& d)
{
    Page first;
    if (!d.read(kPageTypeExtended, kExtEthernet, 0, 0, first))
        return;
    const unsigned interfaces = first.holds(8, 1) ? first.u8(8) : 0;
    for (unsigned i = 0; i < interfaces; ++i) {
        Page page;
        if (!d.read(kPageTypeExtended, kExtEthernet, 0, i, page))
            return;
        d.dump(page, "\nEthernet Page 0 / %04x", i);
        if (d.read(kPageTypeExtended, kExtEthernet, 1, i, page))
            d.dump(page, "\nEthernet Page 1 / %04x", i);
    }
}

void linkWalk(PageDump& d)
{
    for (unsigned link = 0; link < kMaxLinks; ++link) {
        Page page;
        if (!d.read(kPageTypeExtended, kExtPcieLink, 1, kByLink + link, page))
            return;
        d.dump(page, "\nPCIe Link Page 1 / Link %02x", link);
        if (d.read(kPageTypeExtended, kExtPcieLink, 2, kByLink + link, page))
            d.dump(page, "\nPCIe Link Page 2 / Link %02x", link);
        if (d.read(kPageTypeExtended, kExtPcieLink, 3, kByLink + link, page))
            d.dump(page, "\nPCIe Link Page 3 / Link %02x", link);
    }
}

} // namespace

int SystemGetCp::processCfgDumpAll(CpController* controller)
{
    debugPrint(3, "Entering SystemGetCp::processCfgDumpAll");
    // The dump replaces the last one only once it is whole.
    ReplacementFile file;
    if (file.open(hbaDir_, "config_pages.txt") != ReplaceFileResult::Written)
        return -1;
    PageDump d(hba::identityOf(controller), file);
    d.numbered(kPageTypeManufacturing, 0, 0, 31, "\nManufacturing Page %d");
    d.numbered(kPageTypeExtended, kExtManufacturing, 40, 60, "\nExt Manufacturing Page %d");
    // IOC page 8 says how many entries the persistent mapping table holds.
    unsigned tableEntries = kNoEntryBound;
    d.numbered(kIoc, 0, 0, 10, "\nIOC Page %d", [&](unsigned n, const Page& page) {
        if (n == kIocPage8 && page.holds(kMaxPersistentEntriesAt, 2))
            tableEntries = page.u16(kMaxPersistentEntriesAt);
    });
    d.numbered(kIoUnit, 0, 0, 13, "\nIO Unit Page %d");
    d.numbered(kPageTypeExtended, kExtSasIoUnit, 0, 16, "\nSAS IO Unit Page %d");
    d.numbered(kPageTypeExtended, kExtSasIoUnit, kPage250, kPage250, "\nSAS IO Unit Page %d");
    d.numbered(kBios, 0, 0, 4, "\nBIOS Page %d");
    sasPortWalk(d);
    d.deviceWalk(kExtSasDevice, 24, "\nSAS Device Page 0 / Handle %04X", {{1, "\nSAS Device Page 1 / Handle %04X"}});
    d.page250Walk(kExtSasDevice, "\nSAS Device Page 250 / Handle %04X");
    enclosureWalk(d);
    expanderWalk(d);
    d.page250Walk(kExtSasExpander, "\nSAS Expander Page 250 / Handle %04x");
    phyWalk(d);
    driverMappingWalk(d, logPage(d), tableEntries);
    ethernetWalk(d);
    d.numbered(kPageTypeExtended, kExtSecurity, 0, 2, "\nSecurity Page %d");
    processCfgDumpPciePages(controller, file);
    // A file that did not get every page is no dump: the last one stays.
    const bool whole = !d.writeFailed() && !pcieWriteFailed_ && file.commit() == ReplaceFileResult::Written;
    debugPrint(3, "Exiting SystemGetCp::processCfgDumpAll");
    return whole ? 0 : -1;
}

void SystemGetCp::processCfgDumpPciePages(CpController* controller, ReplacementFile& file)
{
    PageDump d(hba::identityOf(controller), file);
    d.numbered(kPageTypeExtended, kExtPcieIoUnit, 0, 4, "\nPCIe IO Unit Page %d");
    d.numbered(kPageTypeExtended, kExtPcieIoUnit, kPage250, kPage250, "\nPCIe IO Unit Page %d");
    d.deviceWalk(kExtPcieSwitch, 12, "\nPCIe Switch Page 0 / Handle %04x", {{1, "\nPCIe Switch Page 1 / Handle %04x"}});
    d.page250Walk(kExtPcieSwitch, "\nPCIe Switch Page 250 / Handle %04x");
    d.deviceWalk(kExtPcieDevice, 24, "\nPCIe Device Page 0 / Handle %04x",
                 {{1, "\nPCIe Device Page 1 / Handle %04x"}, {2, "\nPCIe Device Page 2 / Handle %04x"}});
    d.page250Walk(kExtPcieDevice, "\nPCIe Device Page 250 / Handle %04x");
    linkWalk(d);
    pcieWriteFailed_ = d.writeFailed();
}

} // namespace quovarn
