// bootdrive=off on BIOS page 2 entries that were there before the command:
// a page that already names the drive or volume as the requested, the
// alternate and the current boot device (with the BIOS settings before
// them and the bytes of each entry beside the fields the command clears
// all filled), and a page that names another one. Off clears exactly what
// names the boot device and keeps every other byte of the page; a page
// naming another device is not written at all.

#include "tests/hba_commands/DriveRun.h"
#include "tests/hba_commands/RaidRun.h"

#include <functional>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace bootentries {

using Page = std::vector<std::uint8_t>;

constexpr std::size_t kRequested = 28;
constexpr std::size_t kAlternate = 56;
constexpr std::size_t kCurrent = 84;
constexpr std::size_t kPageBytes = 112;

// The bundled enclosure's logical id and the SAS address of the disk in
// its slot 0 (controller 2, /c2/e0/s0), and the address of its slot 1.
constexpr std::uint64_t kLogicalId = 0x5fffff3000e0f0fdull;
constexpr std::uint64_t kSlot0Address = 0x5000c5a0aa000001ull;
constexpr std::uint64_t kSlot1Address = 0x5000c5a0aa000002ull;

void put(Page& page, std::size_t at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        page.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A page whose every byte after the header holds something: the BIOS
// settings and the bytes of each entry that name no device.
Page busyPage()
{
    Page page(kPageBytes, 0);
    for (std::size_t i = 4; i < kPageBytes; ++i)
        page[i] = static_cast<std::uint8_t>(0x11 + i);
    return page;
}

// One boot device entry at at: its form, its address or logical id, its slot.
void entry(Page& page, std::size_t at, std::uint8_t form, std::uint64_t address, std::uint16_t slot)
{
    page.at(at) = form;
    put(page, at + 4, address, 8);
    put(page, at + 20, slot, 2);
}

// The configPages entry that gives BIOS page 2 these bytes (header aside).
Json biosPage2(const Page& page)
{
    Json set = Json::array();
    for (std::size_t i = 4; i < page.size(); ++i)
        set.push_back({{"offset", i}, {"width", 1}, {"value", page[i]}});
    return Json{{"type", 2}, {"number", 2}, {"set", set}};
}

std::vector<std::size_t> differences(const Page& a, const Page& b)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 4; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            at.push_back(i);
    if (a.size() != b.size())
        at.push_back(kPageBytes);
    return at;
}

class DriveBootEntries : public DriveRun {
protected:
    Page saved(const char* copy) const
    {
        const std::vector<int> bytes = savedPage(2, 2, 2, copy);
        return Page(bytes.begin(), bytes.end());
    }
    test::RunResult onPage(const Page& page, std::vector<std::string> args)
    {
        Json m = bundledMachine();
        hba(m, 2)["configPages"].push_back(biosPage2(page));
        return fresh(std::move(args), m);
    }
};

TEST_F(DriveBootEntries, OffClearsTheRequestedAndCurrentFieldsThatNameTheDrive)
{
    struct Case {
        const char* what;
        std::uint8_t form;
        std::uint64_t address;
        std::uint16_t slot;
        // The fields off clears: the 64-bit values and the slots of the
        // requested and current entries, by form.
        bool clearsAddress;
        bool clearsSlot;
    };
    const Case cases[] = {
        {"SAS address", 5, kSlot0Address, 0x0707, true, false},
        {"enclosure and slot", 6, kLogicalId, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page before = busyPage();
        entry(before, kRequested, c.form, c.address, c.slot);
        entry(before, kAlternate, c.form, c.address, c.slot);
        entry(before, kCurrent, c.form, c.address, c.slot);
        test::RunResult r = onPage(before, {"/c2/e0/s0", "set", "bootdrive=off", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Success");
        EXPECT_EQ(status["Description"], "Please reboot the system for the changes to take effect.");
        EXPECT_FALSE(status.contains("Detailed Status"));
        EXPECT_EQ(traced({"name=CONFIG", "type=0x02 number=2 ", "action=WRITE_NVRAM"}).size(), 1u);

        Page expected = before;
        for (std::size_t at : {kRequested, kCurrent}) {
            expected[at] = 0;
            if (c.clearsAddress)
                put(expected, at + 4, 0, 8);
            if (c.clearsSlot)
                put(expected, at + 20, 0, 2);
        }
        for (const char* copy : {"nvram", "current"}) {
            const Page after = saved(copy);
            ASSERT_EQ(after.size(), kPageBytes) << copy;
            EXPECT_EQ(differences(after, expected), std::vector<std::size_t>()) << copy;
        }
        r = again({"/c2", "show", "J"});
        EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "Not Set");
    }
}

TEST_F(DriveBootEntries, OffOnAPageNamingAnotherDriveWritesNothing)
{
    const struct {
        const char* what;
        std::uint8_t form;
        std::uint64_t address;
        std::uint16_t slot;
    } cases[] = {
        {"another SAS address", 5, kSlot1Address, 0},
        {"another slot of the enclosure", 6, kLogicalId, 1},
        {"the slot of another enclosure", 6, kLogicalId + 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Page before = busyPage();
        entry(before, kRequested, c.form, c.address, c.slot);
        entry(before, kCurrent, c.form, c.address, c.slot);
        // The drive as the alternate boot device only: off is for the
        // requested one.
        entry(before, kAlternate, 6, kLogicalId, 0);
        test::RunResult r = onPage(before, {"/c2/e0/s0", "set", "bootdrive=off", "J"});
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        EXPECT_EQ(status["Description"], "Set Boot Drive off Failed.");
        EXPECT_EQ(status.value("Detailed Status", Json()), Json::array({{{"Drive", "/c2/e0/s0"},
                                                           {"Status", "Failure"},
                                                           {"ErrCd", 255},
                                                           {"ErrMsg", "Not a valid boot device."}}}));
        EXPECT_TRUE(traced({"name=CONFIG", "type=0x02 number=2 ", "action=WRITE_NVRAM"}).empty());
        EXPECT_EQ(differences(saved("nvram"), before), std::vector<std::size_t>());
    }
}

} // namespace bootentries

namespace raidrun {
namespace bootentries {

using hbacmd::bootentries::biosPage2;
using hbacmd::bootentries::busyPage;
using hbacmd::bootentries::differences;
using hbacmd::bootentries::entry;
using hbacmd::bootentries::kAlternate;
using hbacmd::bootentries::kCurrent;
using hbacmd::bootentries::kPageBytes;
using hbacmd::bootentries::kRequested;
using hbacmd::bootentries::Page;

class VolumeBootEntries : public RaidRun {
protected:
    std::uint64_t wwidOf(std::size_t n) const
    {
        return std::stoull(savedVolumes().at(n)["wwid"].get<std::string>(), nullptr, 16);
    }
    // The machine of twoMirrors with BIOS page 2 made by fill from the two
    // volumes' WWIDs (learnt from a first run on it).
    test::RunResult onPage(const std::function<Page(std::uint64_t, std::uint64_t)>& fill,
                           std::vector<std::string> args, Page& before)
    {
        Json m = raidMachine(twoMirrors());
        test::RunResult r = start({"/c1/vall", "show", "J"}, m);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        before = fill(wwidOf(0), wwidOf(1));
        ir3Of(m)["configPages"].push_back(biosPage2(before));
        return start(std::move(args), m);
    }
};

TEST_F(VolumeBootEntries, OffClearsTheEntriesThatNameTheVolumeAndKeepsTheRest)
{
    Page before;
    test::RunResult r = onPage(
        [](std::uint64_t first, std::uint64_t) {
            Page p = busyPage();
            entry(p, kRequested, 5, first, 0);
            entry(p, kAlternate, 5, first, 0);
            entry(p, kCurrent, 5, first, 0);
            return p;
        },
        {"/c1/v1", "set", "bootdrive=off", "J"}, before);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "None");
    EXPECT_EQ(traced({"name=CONFIG", "type=0x02 number=2 ", "action=WRITE_NVRAM"}).size(), 1u);

    // The requested and current entries go whole; the BIOS settings before
    // them and the alternate entry stay as they were.
    Page expected = before;
    ASSERT_EQ(expected.size(), kPageBytes);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if ((i >= kRequested && i < kAlternate) || i >= kCurrent)
            expected[i] = 0;
    for (const char* copy : {"nvram", "current"}) {
        const Page after = page(3, 2, 2, copy);
        ASSERT_EQ(after.size(), kPageBytes) << copy;
        EXPECT_EQ(differences(after, expected), std::vector<std::size_t>()) << copy;
    }
    r = again({"/c1", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "Not Set");
}

TEST_F(VolumeBootEntries, OffOnAPageNamingTheOtherVolumeWritesNothing)
{
    const struct {
        const char* what;
        std::function<Page(std::uint64_t, std::uint64_t)> fill;
    } cases[] = {
        {"the other volume requested and current",
         [](std::uint64_t first, std::uint64_t second) {
             Page p = busyPage();
             entry(p, kRequested, 5, second, 0);
             entry(p, kAlternate, 5, first, 0);
             entry(p, kCurrent, 5, second, 0);
             return p;
         }},
        {"the volume's WWID in an enclosure and slot entry",
         [](std::uint64_t first, std::uint64_t) {
             Page p = busyPage();
             entry(p, kRequested, 6, first, 0);
             entry(p, kCurrent, 6, first, 0);
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Page before;
        test::RunResult r = onPage(c.fill, {"/c1/v1", "set", "bootdrive=off", "J"}, before);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        EXPECT_EQ(status["Description"], "None");
        EXPECT_EQ(status.value("Detailed Status", Json()),
                  Json::array({row("Drive", "/c1/v1", "Failure", 255, "Set Boot VD failed")}));
        EXPECT_TRUE(traced({"name=CONFIG", "type=0x02 number=2 ", "action=WRITE_NVRAM"}).empty());
        EXPECT_EQ(differences(page(3, 2, 2, "nvram"), before), std::vector<std::size_t>());
    }
}

} // namespace bootentries
} // namespace raidrun
} // namespace quovarn::hbacmd

#endif
