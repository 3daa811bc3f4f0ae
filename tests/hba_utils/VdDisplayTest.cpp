// The virtual-drive requests, the VD row and detail, the RAID level names
// and the legends against the simulated IR3 HBA with integrated RAID, and
// the IT HBA's refusals.

#include "tests/hba_utils/VdFixture.h"

namespace quovarn::hbatest {
namespace vd_display_test {

using vd_fixture::dump;
using vd_fixture::keys;
using vd_fixture::member;
using vd_fixture::VdTest;

// The library's own refusal, sent back after a request has reached it. It differs from -1, with
// which a wrapper refuses before sending anything.
constexpr int kInvalidCmd = 0x800E;

// A record made by hand, so the display can be tested without a volume behind it. Level 1 with two
// drives in one span reads as RAID1, state 3 as Optl, and 1000 blocks of 512 bytes as 500 KB. The
// name needs no terminator of its own because the record starts zeroed.
HX_LD_INFO record(std::uint8_t target)
{
    HX_LD_INFO ld{};
    ld.head.targetId = target;
    ld.head.prl = 1;
    ld.head.numDrvs = 2;
    ld.head.spanDepth = 1;
    ld.head.state = 3;
    ld.size = 1000;
    std::memcpy(ld.head.name, "vd", 2);
    return ld;
}

class VdDisplay : public VdTest {};

TEST_F(VdDisplay, TheMirrorsRowThroughTheLibrary)
{
    // The ids come in list order, so t[0] is the mirror vol0 and t[1] the three-drive vol1. The
    // list request this causes is checked below as well.
    const std::vector<std::uint8_t> t = targets();
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(kept(1, 13).size(), 1u);
    EXPECT_EQ(kept(1, 13)[0].dataSize, 4104u);

    HX_LD_INFO ld;
    // With a non-zero fill, the zero expected further down for the cache policy must come from the
    // call; in a record zeroed beforehand it would prove nothing.
    std::memset(&ld, 0xEE, sizeof ld);
    requests.clear();
    ASSERT_EQ(ITUtils::getLdInfo(16, ir3Id, t[0], &ld), 0);
    ASSERT_EQ(kept(3, 0).size(), 1u);
    EXPECT_EQ(kept(3, 0)[0].targetId, t[0]);
    EXPECT_EQ(kept(3, 0)[0].dataSize, 384u);
    EXPECT_EQ(ld.head.prl, 1);
    EXPECT_EQ(ld.head.state, 3);
    EXPECT_EQ(ld.head.stripeSize, 7);
    EXPECT_EQ(std::string(ld.head.name), "vol0");
    // The library leaves the current cache policy and the consistent flag
    // alone: a record as the firmware of a consistent write-back volume
    // would give it.
    EXPECT_EQ(ld.head.currentCachePolicy, 0);
    json::Object plain;
    ASSERT_EQ(ITUtils::hxGetLdInfo(16, ir3Id, plain, ld), 0);
    EXPECT_EQ(dump(member(plain, "Cache")), "\"NRWTD\"");
    EXPECT_EQ(dump(member(plain, "Consist")), "\"No\"");

    ld.head.currentCachePolicy = 0x0D;
    ld.head.isConsistent = 1;
    // Drops the requests of the plain row, so the single drive-list request expected below belongs
    // to this row alone.
    requests.clear();
    json::Object row;
    // The size is 1000 blocks of 512 bytes, 512000 bytes or 500 KB. Policy 0x0D has bit 0 for
    // write back and bit 2 for read ahead, hence RWBD.
    ASSERT_EQ(ITUtils::hxGetLdInfo(16, ir3Id, row, ld), 0);
    EXPECT_EQ(dump(row), "{\"VD\":\"" + std::to_string(t[0]) +
                             "\",\"TYPE\":\"RAID1\",\"State\":\"Optl\",\"Access\":\"RW\",\"Consist\":\"Yes\","
                             "\"Cache\":\"RWBD\",\"Size\":\"500 KB\",\"Name\":\"vol0\"}");
    // The block size comes from the first drive of the VD.
    ASSERT_EQ(kept(3, 11).size(), 1u);
    EXPECT_EQ(kept(3, 11)[0].targetId, t[0]);
    EXPECT_EQ(kept(3, 11)[0].dataSize, 516u);
}

TEST_F(VdDisplay, RaidOneEOfThreeDrivesAndTheLevelNames)
{
    const std::vector<std::uint8_t> t = targets();
    ASSERT_EQ(t.size(), 2u);
    HX_LD_INFO ld{};
    ASSERT_EQ(ITUtils::getLdInfo(16, ir3Id, t[1], &ld), 0);
    json::Object row;
    ITUtils::hxGetLdInfo(16, ir3Id, row, ld);
    EXPECT_EQ(dump(member(row, "TYPE")), "\"RAID1E\"");
    EXPECT_EQ(dump(member(row, "Name")), "\"vol1\"");
    // Three drives of 1000 blocks mirrored: 1500 blocks.
    EXPECT_EQ(dump(member(row, "Size")), "\"750 KB\"");

    struct Case {
        std::uint8_t prl, rlq, spanDepth, numDrvs;
        const char* name;
    };
    // Level 17 is not named by its number alone: four drives with rlq 0 give RAID10, while three
    // drives with rlq 1, or five with span depth 0, give RAID1E. A span depth of 2 turns levels 0
    // and 1 into RAID00 and RAID10 but leaves level 5 without a name. Span depth 0 reads like 1
    // for level 5, and rlq does not matter for level 0.
    const Case cases[] = {
        {17, 0, 1, 4, "RAID10"}, {17, 1, 1, 3, "RAID1E"}, {17, 0, 0, 5, "RAID1E"}, {0, 0, 2, 2, "RAID00"},
        {1, 0, 2, 2, "RAID10"},  {5, 0, 2, 3, "-"},       {5, 0, 0, 3, "RAID5"},   {5, 0, 1, 3, "RAID5"},
        {6, 0, 1, 4, "RAID6"},   {0, 9, 1, 2, "RAID0"},   {1, 0, 1, 2, "RAID1"},   {3, 0, 1, 3, "-"},
    };
    for (const Case& c : cases) {
        // Exactly room for the longest names, six characters and a terminator. The filler shows
        // whether a shorter name such as "-" gets its own terminator, since otherwise the x's
        // would follow it.
        char text[7] = "xxxxxx";
        ITUtils::getRAIDLvl(c.prl, c.rlq, c.spanDepth, c.numDrvs, text);
        EXPECT_STREQ(text, c.name) << int(c.prl) << " " << int(c.spanDepth) << " " << int(c.numDrvs);
    }
}

TEST_F(VdDisplay, RowTextsOfStateAccessCacheAndName)
{
    // Target 9 has no VD: its drive list fails and 512-byte blocks count.
    struct Case {
        std::uint8_t state, access, cache, consistent;
        const char* texts; // State, Access, Consist, Cache
    };
    // Values outside the known ones have a fallback: state 7 shows as Optl and access 4 as RW, and
    // a consistent flag of 2 still counts as Yes. In the cache text bit 0 gives WB, bit 2 gives R,
    // and bit 4 beside bit 0 makes it AWB, so 0x15 reads RAWBD. Bit 3 alone does not count as read
    // ahead, as 0x08 shows. Bit 5 or bit 6 alone still reads D; the row with both, 0x7D, reads C.
    const Case cases[] = {
        {0, 0, 0x0D, 1, "OfLn RW Yes RWBD"}, {1, 1, 0x08, 0, "Pdgd RW No NRWTD"},
        {2, 2, 0x7D, 0, "Dgrd RO No RAWBC"}, {3, 3, 0x21, 0, "Optl B No NRWBD"},
        {7, 15, 0x15, 2, "Optl HD Yes RAWBD"}, {3, 4, 0x41, 0, "Optl RW No NRWBD"},
    };
    for (const Case& c : cases) {
        HX_LD_INFO ld = record(9);
        ld.head.state = c.state;
        ld.head.currentAccessPolicy = c.access;
        ld.head.currentCachePolicy = c.cache;
        ld.head.isConsistent = c.consistent;
        json::Object row;
        ASSERT_EQ(ITUtils::hxGetLdInfo(16, ir3Id, row, ld), 0);
        const std::string got = static_cast<const json::String&>(member(row, "State")).Value() + " " +
                                static_cast<const json::String&>(member(row, "Access")).Value() + " " +
                                static_cast<const json::String&>(member(row, "Consist")).Value() + " " +
                                static_cast<const json::String&>(member(row, "Cache")).Value();
        EXPECT_EQ(got, c.texts);
        // Comparing the whole vector fixes the order of the columns as well as their names.
        EXPECT_EQ(keys(row), (std::vector<std::string>{"VD", "TYPE", "State", "Access", "Consist", "Cache", "Size",
                                                       "Name"}));
        EXPECT_EQ(dump(member(row, "Size")), "\"500 KB\"");
    }
    // A name of all 16 characters is shown whole, nothing beyond it.
    HX_LD_INFO ld = record(9);
    // The copy fills all 16 characters and leaves no terminator, so the length of the field must
    // end the text.
    std::memcpy(ld.head.name, "ABCDEFGHIJKLMNOP", 16);
    // A printable value in another field of the header, so that a read running on past the name
    // could show up in the text.
    ld.head.defaultCachePolicy = 'Q';
    json::Object row;
    ITUtils::hxGetLdInfo(16, ir3Id, row, ld);
    EXPECT_EQ(dump(member(row, "Name")), "\"ABCDEFGHIJKLMNOP\"");
}

TEST_F(VdDisplay, SizeInKbFromTheFirstDrivesBlockSize)
{
    struct Case {
        int listResult;
        std::uint16_t blockSize;
        std::uint64_t blocks;
        const char* size;
    };
    // Whole KB are cut off, not rounded: 1000 blocks of 520 bytes are 507.8 KB and show as 507.
    // From 1024 KB on the unit changes, so 4000 KB become 3.906 MB while 1000 KB stay. The last
    // row is 2^73 bytes, too many for 64 bits, yet only 2^63 when counted in KB. A block size of 0
    // and a failed drive list both count as 512 bytes.
    const Case cases[] = {
        {0, 0, 1000, "500 KB"},        {0, 512, 1000, "500 KB"},  {0, 4096, 1000, "3.906 MB"},
        {0, 520, 1000, "507 KB"},      {0, 1023, 1000, "999 KB"}, {0, 1024, 1000, "1000 KB"},
        {0x800C, 4096, 1000, "500 KB"}, {0, 4096, 1ull << 61, "8.000 ZB"},
    };
    std::uint16_t device = 100;
    for (const Case& c : cases) {
        ++device; // a fresh drive each time: records are kept per command
        g_standIn = [&](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == 3 && r->cmd == 11) {
                HX_LD_PD_LIST list{};
                list.count = 2;
                list.deviceId[0] = device;
                list.deviceId[1] = 7;
                std::memcpy(r->pData, &list, sizeof list);
                // The list is filled in even when the result is an error, so the 0x800C row shows
                // that its content is ignored after a failure.
                return static_cast<std::uint32_t>(c.listResult);
            }
            if (r->cmdType == 2 && r->cmd == 0) {
                EXPECT_EQ(r->deviceId, device);
                KrPdInfo pd{};
                pd.deviceId = device;
                pd.userDataBlockSize = c.blockSize;
                std::memcpy(r->pData, &pd, sizeof pd);
                return 0u;
            }
            return std::nullopt;
        };
        HX_LD_INFO ld = record(4);
        ld.size = c.blocks;
        json::Object row;
        ITUtils::hxGetLdInfo(16, ir3Id, row, ld);
        EXPECT_EQ(dump(member(row, "Size")), std::string("\"") + c.size + "\"") << c.blockSize;
        // Here a failed list is visible as 0, which the row then turns into 512. A drive that
        // reports 0 already comes back as 512 from this call.
        EXPECT_EQ(ITUtils::GetUserDataBlockSizeOfPdInLD(16, ir3Id, 4),
                  c.listResult != 0 ? 0 : c.blockSize == 0 ? 512 : c.blockSize);
    }
}

TEST_F(VdDisplay, DetailOfTheMirror)
{
    const std::vector<std::uint8_t> t = targets();
    ASSERT_EQ(t.size(), 2u);
    HX_LD_INFO ld{};
    ASSERT_EQ(ITUtils::getLdInfo(16, ir3Id, t[0], &ld), 0);
    json::Object out;
    const std::string vd = "/c1/v" + std::to_string(t[0]);
    ASSERT_EQ(ITUtils::hxLdInfoDetail(16, ir3Id, vd, out, ld), 0);
    const std::string target = std::to_string(t[0]);
    // The name "Legacy Message" occurs twice in one object, so the members are compared as a
    // sequence.
    EXPECT_EQ(keys(out), (std::vector<std::string>{vd, "Legacy Message", "PDs for VD " + target, "Legacy Message",
                                                   "VD" + target + " Properties"}));
    json::Object row;
    ITUtils::hxGetLdInfo(16, ir3Id, row, ld);
    // The first section is a one-element array holding the same row that hxGetLdInfo gives, so a
    // change to the row shows in both displays.
    EXPECT_EQ(dump(member(out, vd)), "[" + dump(row) + "]");
    // member() would give only the first of the two legends, so they are collected by walking the
    // object.
    std::vector<std::string> legends;
    for (auto it = out.Begin(); it != out.End(); ++it)
        if ((*it).name == "Legacy Message")
            legends.push_back(static_cast<const json::String&>((*it).element).Value());
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0], ITUtils::getVdLegend());
    EXPECT_EQ(legends[1], ITUtils::getVdPdLegend());

    // The drive rows of disks A and B, in list order.
    const json::Array& drives = member(out, "PDs for VD " + target);
    ASSERT_EQ(drives.Size(), 2u);
    // The text starts with a quote and a one-character enclosure id, which puts the colon at index
    // 2. The closing quote in the pattern makes sure that the slot is 0 and not a longer number
    // starting with 0.
    EXPECT_EQ(dump(static_cast<const json::Object&>(drives[0])["EID:Slt"]).find(":0\""), 2u);
    EXPECT_EQ(dump(static_cast<const json::Object&>(drives[1])["EID:Slt"]).find(":1\""), 2u);

    // Stripe code 7 stands for 64 KB. The block count is the raw number from the record, with no
    // block size applied. The default and current write policies are spelled differently, and the
    // expected text keeps that.
    EXPECT_EQ(dump(member(out, "VD" + target + " Properties")),
              "{\"Strip Size\":\"64 KB\",\"Encryption\":\"None\",\"Data Protection\":\"Disabled\","
              "\"Default Read Policy\":\"No Read Ahead\",\"Default Write Policy\":\"WriteThrough\","
              "\"Default Cache Policy\":\"Direct IO\",\"Current Read Policy\":\"No Read Ahead\","
              "\"Current Write Policy\":\"Write through\",\"Current Cache Policy\":\"Direct IO\","
              "\"Disk Cache Policy\":\"Enabled\",\"Access Policy\":\"Read Write\","
              "\"Background Initialization\":\"Enabled\",\"Number of Blocks\":\"1000\",\"Span Depth\":\"1\","
              "\"Number of Drives Per Span\":\"2\"}");
}

TEST_F(VdDisplay, DetailPropertyTexts)
{
    struct Case {
        std::uint8_t stripe, encryption, protection, def, cur, disk, access, noBgi;
        const char* expected;
    };
    // Stripe code n gives 2^(n-1) KB, so 1 is 1 KB and 8 is 128 KB, while 0 stays 0 KB. Bit 2 of a
    // cache policy gives Read Ahead, and together with bit 3 Adaptive Read Ahead, a difference the
    // short row does not make: 0x0D is a plain R there. Encryption 3 has no text and leaves an
    // empty field, and disk cache value 7 reads Disabled like 2.
    const Case cases[] = {
        {0, 1, 1, 0x05, 0x15, 0, 2, 1,
         "0 KB|FDE|Enabled|Read Ahead|WriteBack|Direct IO|Read Ahead|Write caching ok if bad BBU|Direct IO|"
         "Disk's Default|Read Only|Disabled"},
        {8, 2, 0, 0x15, 0x21, 2, 3, 0,
         "128 KB|Controller Based|Disabled|Read Ahead|Write caching ok if bad BBU|Direct IO|No Read Ahead|"
         "Write  Back|Cached IO|Disabled|Blocked|Enabled"},
        {1, 3, 0, 0x4C, 0x0C, 7, 15, 0,
         "1 KB||Disabled|Adaptive Read Ahead|WriteThrough|Cached IO|Adaptive Read Ahead|Write through|Direct IO|"
         "Disabled|Hidden|Enabled"},
    };
    for (const Case& c : cases) {
        HX_LD_INFO ld = record(9);
        ld.head.stripeSize = c.stripe;
        ld.head.encryptionType = c.encryption;
        ld.head.dataProtection = c.protection;
        ld.head.defaultCachePolicy = c.def;
        ld.head.currentCachePolicy = c.cur;
        ld.head.diskCachePolicy = c.disk;
        ld.head.currentAccessPolicy = c.access;
        ld.head.noBGI = c.noBgi;
        // Both differ from the values record() sets, so the last two checks show that the numbers
        // are taken from this record and are not mixed up.
        ld.head.spanDepth = 3;
        ld.head.numDrvs = 4;
        json::Object out;
        ITUtils::hxLdInfoDetail(16, ir3Id, "/c1/v9", out, ld);
        // No drive list for target 9: one legend, no drive section.
        EXPECT_EQ(keys(out), (std::vector<std::string>{"/c1/v9", "Legacy Message", "VD9 Properties"}));
        const json::Object& p = member(out, "VD9 Properties");
        // Twelve texts that are joined and compared below, and three numbers that the loop leaves
        // out.
        ASSERT_EQ(p.Size(), 15u);
        std::string got;
        for (auto it = p.Begin(); it != p.End() && got.size() < 1000; ++it) {
            const std::string& name = (*it).name;
            if (name == "Number of Blocks" || name == "Span Depth" || name == "Number of Drives Per Span")
                continue;
            // No separator is put while got is empty, which works because the first text, the
            // strip size, is never empty. A later empty text still shows, as the "||" in the third
            // case.
            got += (got.empty() ? "" : "|") + static_cast<const json::String&>((*it).element).Value();
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(dump(p["Span Depth"]), "\"3\"");
        EXPECT_EQ(dump(p["Number of Drives Per Span"]), "\"4\"");
    }
}

TEST_F(VdDisplay, Legends)
{
    // The detail test compares its legends with what these functions return, so this is where the
    // wording, separators and line ends themselves are pinned.
    EXPECT_EQ(ITUtils::getVdLegend(),
              "VD=Virtual Drive|OfLn=OffLine|Pdgd=Partially Degraded|Dgrd=Degraded\n"
              "Optl=Optimal|RO=Read Only|RW=Read Write|Consist=Consistent|R=Read Ahead Always\n"
              "NR=No Read Ahead|WB=WriteBack|AWB=Always WriteBack|WT=WriteThrough|C=Cached IO\n"
              "D=Direct IO|Check Consistency\n");
    EXPECT_EQ(ITUtils::getVdPdLegend(),
              "EID=Enclosure Device ID|Slt=Slot No|DID=Device ID|DG=DriveGroup\n"
              "DHS=Dedicated Hot Spare|UGood=Unconfigured Good|GHS=Global Hotspare\n"
              "UBad=Unconfigured Bad|Sntze=Sanitize|Onln=Online|Offln=Offline|Intf=Interface\n"
              "Med=Media Type|SED=Self Encryptive Drive|PI=PI Eligible\n"
              "SeSz=Sector Size|Sp=Spun|U=Up|D=Down|T=Transition|F=Foreign\n"
              "UGUnsp=UGood Unsupported|UGShld=UGood shielded|HSPShld=Hotspare shielded\n"
              "CFShld=Configured shielded|Cpybck=CopyBack|CBShld=Copyback Shielded\n"
              "UBUnsp=UBad Unsupported|Rbld=Rebuild\n");
}

TEST_F(VdDisplay, TheItHbaHasNoVirtualDrives)
{
    HX_LD_LIST list;
    std::memset(&list, 0, sizeof list);
    EXPECT_EQ(ITUtils::GetLdList(15, itId, &list), kInvalidCmd);
    EXPECT_EQ(list.count, 0u);
    HX_LD_INFO ld{};
    EXPECT_EQ(ITUtils::getLdInfo(15, itId, 0, &ld), kInvalidCmd);
    HX_LD_PD_LIST pds{};
    EXPECT_EQ(ITUtils::getPDsInLd(15, itId, 0, &pds), kInvalidCmd);
    // This map is more than 10 KB, so it lives on the heap; the parentheses zero it.
    std::unique_ptr<HX_LD_OS_DRIVE_LIST> map(new HX_LD_OS_DRIVE_LIST());
    EXPECT_EQ(ITUtils::getLdDistributionList(15, itId, map.get(), 0, 0), kInvalidCmd);
    // All four requests did reach the library, so these refusals are its answers and not the
    // wrappers' own.
    EXPECT_EQ(seen("IT").size(), 4u);

    // No buffer, no flavour: nothing is sent.
    g_seen.clear();
    EXPECT_EQ(ITUtils::GetLdList(16, ir3Id, nullptr), -1);
    EXPECT_EQ(ITUtils::GetLdList(17, ir3Id, &list), -1);
    EXPECT_EQ(ITUtils::getLdInfo(3, ir3Id, 0, &ld), -1);
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(VdDisplay, DistributionAndPartitionRequests)
{
    std::unique_ptr<HX_LD_OS_DRIVE_LIST> map(new HX_LD_OS_DRIVE_LIST());
    // The fourth argument decides whether the target id counts: with 1 the request carries 0x2A in
    // its second byte, with 0 that byte is 0 even though the same id is passed.
    ITUtils::getLdDistributionList(16, ir3Id, map.get(), 1, 0x2A);
    ITUtils::getLdDistributionList(16, ir3Id, map.get(), 0, 0x2A);
    const std::vector<HX_LIB_REQUEST> maps = kept(1, 12);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].dataSize, 10804u);
    EXPECT_EQ(maps[0].cmdParam_1b[0], 1);
    EXPECT_EQ(maps[0].cmdParam_1b[1], 0x2A);
    EXPECT_EQ(maps[1].cmdParam_1b[0], 0);
    EXPECT_EQ(maps[1].cmdParam_1b[1], 0);

    struct Case {
        std::uint32_t osDrive, ld;
        int code;
        std::uint8_t bytes[4]; // request bytes 16-19
    };
    // OS drive 254 still goes out under code 8, with one byte for each number. From 255 on code 11
    // is used with two 16-bit fields, low byte first: 0x1234 and 0x0102 become 34 12 02 01.
    const Case cases[] = {
        {254, 3, 8, {254, 3, 0, 0}},
        {255, 3, 11, {255, 0, 3, 0}},
        {0x1234, 0x0102, 11, {0x34, 0x12, 0x02, 0x01}},
    };
    for (const Case& c : cases) {
        requests.clear();
        // The call allocates the buffer and hands it over, so the pointer starts null and the test
        // frees it with delete[].
        std::uint8_t* buffer = nullptr;
        ITUtils::getLdPartitionInfo(16, ir3Id, &buffer, c.osDrive, c.ld);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].cmdType, 0);
        EXPECT_EQ(requests[0].cmd, c.code);
        EXPECT_EQ(requests[0].dataSize, 14344u);
        EXPECT_EQ(std::memcmp(requests[0].cmdParam_1b, c.bytes, 4), 0) << c.osDrive;
        delete[] buffer;
    }
    // The buffer is handed over zero-filled even when the request fails.
    g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // OS drive 1 below is sent under code 8, so this answer makes exactly that request fail
        // without the library seeing it.
        return r->cmdType == 0 && r->cmd == 8 ? std::optional<std::uint32_t>(0x8017u) : std::nullopt;
    };
    std::uint8_t* buffer = nullptr;
    // The caller owns the buffer after a failure too and must still free it, so an early return on
    // the error code alone would leak it.
    EXPECT_EQ(ITUtils::getLdPartitionInfo(16, ir3Id, &buffer, 1, 0), 0x8017);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::count(buffer, buffer + 14344, 0), 14344);
    delete[] buffer;
}

} // namespace vd_display_test
} // namespace quovarn::hbatest
