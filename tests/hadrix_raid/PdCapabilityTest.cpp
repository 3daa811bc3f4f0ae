// Flavour IR3's drive information where the firmware is asked: the
// user-data block size and the protection information through the
// compatibility check (RAID ACTION 0x23), and the hot-spare eligibility
// with the limits of IOC page 6 and the bootable test of the drive's disk.

#include <cctype>
#include <string>
#include <vector>

#include "tests/hadrix_raid/PdOpsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace pd_capability_test {
namespace {

#if !defined(QUOVARN_HX_IT)

enum : std::size_t { kState = 184, kAllowed = 360, kBlockSize = 404, kProperties = 408 };
constexpr std::uint32_t kMakeSpare = 1u << 5;
// Protection information type 2, formatted with it, eligible.
constexpr std::uint32_t kPiType2Formatted = 0x2 | 0x8 | 0x10;

// IOC page 6 offers the compatibility check (CapabilitiesFlags bit 5 with
// RAID 0, 1E and 1); manufacturing page 10 has an OEM identifier (byte 4)
// and protection information (byte 13 bit 0) when `pi`.
Json capabilityPages(bool pi)
{
    Json pages = Json::array();
    pages.push_back({{"type", 1}, {"number", 6}, {"set", {{{"offset", 4}, {"width", 4}, {"value", 0x2E}}}}});
    if (pi)
        pages.push_back({{"type", 9},
                         {"number", 10},
                         {"set", {{{"offset", 4}, {"width", 1}, {"value", 1}}, {{"offset", 13}, {"width", 1}, {"value", 1}}}}});
    return pages;
}

// Member 0 of volume A capable of protection information and using it,
// member 1 capable only; member 3 of volume B has 4096-byte blocks by the
// firmware's word; the free disk 5 is a drive of 4096-byte blocks.
Json compatibilityMachine(bool pi)
{
    Json m = raidDrivesMachine();
    Json& h = m["hbas"][1];
    h["configPages"] = capabilityPages(pi);
    Json& disks = h["raid"]["physDisks"];
    disks[0]["oemAttributes"] = 3;
    disks[1]["oemAttributes"] = 1;
    disks[3]["genericAttributes"] = 0x10;
    h["sasDevices"][5]["drive"]["blockSize"] = 4096;
    return m;
}

class CompatibilityTest : public PdOpsTest {
protected:
    Json machine() const override { return compatibilityMachine(true); }

    // The compatibility checks of the trace as "voldevhandle physdisknum"
    // (of one handle's only, when given: a drive's record also reads the
    // configuration, whose LD records ask for the volumes).
    std::vector<std::string> checks(const std::string& only = "") const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            if (l.find("raidaction=COMPATIBILITY_CHECK") == std::string::npos ||
                (!only.empty() && l.find(" voldevhandle=" + only + " ") == std::string::npos))
                continue;
            const std::size_t v = l.find(" voldevhandle=");
            const std::size_t p = l.find(" physdisknum=");
            out.push_back(l.substr(v + 14, 6) + " " + l.substr(p + 13, l.find(' ', p + 13) - p - 13));
        }
        return out;
    }
    static std::uint32_t ldInfo(std::uint16_t targetId, std::vector<std::uint8_t>& info)
    {
        info.assign(384, 0xEE);
        HX_LIB_REQUEST r{};
        r.cmdType = HX_LD_CMD_TYPE;
        r.cmd = HX_GET_LD_INFO;
        r.ctrlId = kScsiCtrl;
        r.targetId = targetId;
        r.pData = info.data();
        r.dataSize = 384;
        return ProcessLibCommandIR3(&r);
    }
};

TEST_F(CompatibilityTest, TheCheckGivesTheBlockSizeAndTheProtectionInformation)
{
    struct Case {
        int disk;
        const char* handle;  // the check's VolDevHandle: the drive's own
        const char* number;  // and its phys disk number (none: 255)
        std::uint16_t blockSize;
        std::uint32_t pi;
        const char* piLog;
    };
    const Case cases[] = {
        {0, "0x0020", "0", 512, kPiType2Formatted, "PD is PI Enabled"},
        {1, "0x0021", "1", 512, kPiType2Formatted, "PD is PI Disabled"},
        {3, "0x0023", "3", 4096, 0, "PD is not PI Supported"},
        {4, "0x0024", "4", 512, 0, "PD is not PI Supported"},
        {5, "0x0025", "255", 4096, 0, "PD is not PI Supported"},
    };
    for (const Case& c : cases) {
        const std::uint16_t id = disk(c.disk);
        clearTrace();
        clearLog();
        std::vector<std::uint8_t> r;
        ASSERT_EQ(pdInfo(id, r), HX_SUCCESS) << c.disk;
        EXPECT_EQ(at(r, kBlockSize, 2), c.blockSize) << c.disk;
        EXPECT_EQ(at(r, kProperties, 4) & 0x1F, c.pi) << c.disk;
        // Once for the block size, once for the protection information.
        const std::string check = std::string(c.handle) + " " + c.number;
        EXPECT_EQ(checks(c.handle), std::vector<std::string>({check, check})) << c.disk;
        EXPECT_TRUE(logged(std::string("GetPdInfoFunc: ") + c.piLog + ", " + std::to_string(id))) << c.disk;
        EXPECT_EQ(logged("GetPdInfoFunc: PD is 4K Supported, " + std::to_string(id)), c.blockSize == 4096) << c.disk;
        // The block size does not come from READ CAPACITY (10).
        for (const std::string& l : traced("mpi "))
            EXPECT_EQ(l.find("cdb=25"), std::string::npos) << l;
    }
    // The 4096-byte free disk is offered to no 512-byte mirror.
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(5), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kAllowed, 4) & kMakeSpare, 0u);
}

TEST_F(CompatibilityTest, AVolumeIsProtectedWhenItsFirstMemberUsesProtectionInformation)
{
    std::vector<std::uint8_t> info;
    ASSERT_EQ(ldInfo(1, info), HX_SUCCESS);
    EXPECT_EQ(info[49], 2);
    EXPECT_TRUE(logged("GetLDInfoFunc: LD is PI Supported, 2"));
    // The check names the volume and its first member.
    EXPECT_EQ(checks(), std::vector<std::string>{"0x03FF 0"});
    clearTrace();
    ASSERT_EQ(ldInfo(2, info), HX_SUCCESS);
    EXPECT_EQ(info[49], 0);
    EXPECT_EQ(checks(), std::vector<std::string>{"0x03FE 2"});
}

// The firmware refuses every compatibility check.
class RefusedCheckTest : public CompatibilityTest {
protected:
    Json machine() const override
    {
        Json m = compatibilityMachine(true);
        m["hbas"][1]["faults"] = Json::parse(R"([{"raidAction": "0x23", "iocStatus": "0x0007"}])");
        return m;
    }
};

TEST_F(RefusedCheckTest, ARefusedBlockSizeCheckIsTheAnswerAndTheVolumeIsUnprotected)
{
    std::vector<std::uint8_t> r;
    EXPECT_EQ(pdInfo(disk(0), r), 0x4007u);
    EXPECT_TRUE(logged("GetPdInfoFunc: RAID Compatibility Action Failed : 0x4007!!!"));
    std::vector<std::uint8_t> info;
    ASSERT_EQ(ldInfo(1, info), HX_SUCCESS);
    EXPECT_EQ(info[49], 0);
    EXPECT_TRUE(logged("GetLDInfoFunc: RAID Compatibility Action Failed: 0x4007!!!"));
}

// Manufacturing page 10 without an OEM identifier: nothing is protected,
// whatever the drives could do; the block sizes still come from the check.
class NoOemIdentifierTest : public CompatibilityTest {
protected:
    Json machine() const override { return compatibilityMachine(false); }
};

TEST_F(NoOemIdentifierTest, NoDriveOrVolumeHasProtectionInformation)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(0), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kProperties, 4) & 0x1F, 0u);
    EXPECT_EQ(at(r, kBlockSize, 2), 512u);
    EXPECT_TRUE(logged("GetPdInfoFunc: OEM identifier not found."));
    EXPECT_EQ(checks("0x0020").size(), 1u) << "only the block size is asked";
    std::vector<std::uint8_t> info;
    ASSERT_EQ(ldInfo(1, info), HX_SUCCESS);
    EXPECT_EQ(info[49], 0);
    EXPECT_TRUE(logged("GetLdInfoFunc: OEM identifier not found."));
}

// The hot spare's physical disk page says optimal (PhysDiskState 7, as
// some firmware reports an online spare) while the configuration lists it
// as a hot spare.
class OnlineHotSpareTest : public PdOpsTest {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine();
        m["hbas"][1]["faults"] = Json::parse(R"([{"pageType": 10, "pageNumber": 0, "part": "data",
                                                  "patch": [{"offset": 80, "width": 1, "value": 7}]}])");
        return m;
    }
};

TEST_F(OnlineHotSpareTest, AnOnlineHotSpareIsReportedAsHotSpare)
{
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(disk(4), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x02u);
    EXPECT_EQ(at(r, 188, 2), 0x2004u);
    EXPECT_EQ(at(r, kAllowed, 4), (1u << 6) | (1u << 11));
    // An optimal member stays online.
    ASSERT_EQ(pdInfo(disk(0), r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0x18u);
}

// Whether the free disk 5 (2000 blocks) may become the mirrors' hot spare
// on a machine changed by `change`. The configuration holds one spare
// among its five drives; IOC page 6 allows 2 spares of 16 drives.
struct SpareCase {
    const char* what;
    Json change;     // members merged into the IR3 HBA's description
    Json drive;      // members merged into disk 5's drive
    bool allowed;
    bool bootable;
};

Json ioc6(std::size_t offset, int value)
{
    return Json::array({{{"type", 1}, {"number", 6}, {"set", {{{"offset", offset}, {"width", 1}, {"value", value}}}}}});
}

std::vector<SpareCase> spareCases()
{
    const Json none = Json::object();
    const Json bootMbr = {{"mbr", {{{"status", 0x80}, {"type", 0x83}, {"start", 1}, {"sectors", 1000}}}}};
    const Json dataMbr = {{"mbr", {{{"status", 0}, {"type", 0x83}, {"start", 1}, {"sectors", 1000}}}}};
    const Json noIntegratedRaid = {{"iocFacts", {{"IOCCapabilities", "0x1000"}, {"MaxVolumes", 2},
                                                 {"MsgVersion", "0x0105"}, {"HeaderVersion", "0x0C00"}}}};
    const Json integratedRaid = {{"iocFacts", {{"IOCCapabilities", "0x1000"}, {"MaxVolumes", 2},
                                               {"MsgVersion", "0x0105"}, {"HeaderVersion", "0x0D00"}}}};
    return {
        {"room for another spare", none, none, true, false},
        {"one global spare allowed, one there", {{"configPages", ioc6(20, 1)}}, none, false, false},
        {"six drives allowed, six with it", {{"configPages", ioc6(21, 6)}}, none, false, false},
        {"seven drives allowed", {{"configPages", ioc6(21, 7)}}, none, true, false},
        {"IOC facts without integrated RAID", noIntegratedRaid, none, false, false},
        {"integrated RAID from header version 0x0D00", integratedRaid, none, true, false},
        {"a bootable partition", none, bootMbr, false, true},
        {"a partition that is not bootable", none, dataMbr, true, false},
    };
}

class SpareEligibilityTest : public PdOpsTest, public ::testing::WithParamInterface<SpareCase> {
protected:
    Json machine() const override
    {
        Json m = raidDrivesMachine();
        m["hbas"][1].merge_patch(GetParam().change);
        m["hbas"][1]["sasDevices"][5]["drive"].merge_patch(GetParam().drive);
        return m;
    }
};

TEST_P(SpareEligibilityTest, TheFreeDiskIsOfferedOnlyWithinTheLimits)
{
    const SpareCase& c = GetParam();
    const std::uint16_t free = disk(5);
    std::vector<std::uint8_t> r;
    ASSERT_EQ(pdInfo(free, r), HX_SUCCESS);
    EXPECT_EQ(at(r, kState, 2), 0u);
    EXPECT_EQ((at(r, kAllowed, 4) & kMakeSpare) != 0, c.allowed);
    EXPECT_EQ(IsDiskBootable(kScsiCtrl, free), c.bootable ? 1 : 0);
    // A member has no node of its own: never bootable.
    EXPECT_EQ(IsDiskBootable(kScsiCtrl, disk(0)), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, SpareEligibilityTest, ::testing::ValuesIn(spareCases()),
                         [](const ::testing::TestParamInfo<SpareCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

#endif

} // namespace
} // namespace pd_capability_test
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
