// The bundled machine's HBAs: the drive list after 0/0 and what the
// discovery's rebuild sends.

#include <fstream>
#include <sstream>

#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class BundledTest : public CacheTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        // The trace of the initialisation itself is looked at.
        HX_CTRL_LIST list;
        ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
                  HX_SUCCESS);
        ASSERT_EQ(list.ctrlId[0], kCacheCtrl);
    }
};

TEST_F(BundledTest, TheListHoldsTheSepAndTheDrivesInPageOrder)
{
    const DriveList l = pdList();
    EXPECT_EQ(l.result, HX_SUCCESS);
    if (kIsIT) {
        // The SEP, four SAS HDDs, two SATA SSDs and the NVMe drive.
        ASSERT_EQ(l.count, 8u);
        EXPECT_EQ(l.size, 24u * 8 + 32);
        // The receptacles are known: the SEP shows its enclosure level and slot 0.
        EXPECT_EQ(l.entries[0], (ListEntry{0, 0, 1, 0, HX_SCSI_TYPE_SEP, 0x5fffff3000e0f0feull, 0}));
        const std::uint64_t sas[] = {0x5000c5a0aa000001ull, 0x5000c5a0aa000011ull, 0x5000c5a0aa000021ull,
                                     0x5000c5a0aa000031ull, 0x5000c5a0bb000001ull, 0x5000c5a0bb000011ull,
                                     0x0025385a71b00001ull};
        for (std::uint16_t i = 1; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.entries[i], (ListEntry{i, 0, 2, static_cast<std::uint8_t>(i - 1), 0, sas[i - 1], 0}));
        }
    } else {
        ASSERT_EQ(l.count, 5u);
        EXPECT_EQ(l.size, 24u * 5 + 32);
        EXPECT_EQ(l.entries[0], (ListEntry{0, 0, 1, 0, HX_SCSI_TYPE_SEP, 0x5fffff1000f100feull, 0}));
        for (std::uint16_t i = 1; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.entries[i], (ListEntry{i, 0, 1, static_cast<std::uint8_t>(i - 1), 0,
                                               0x5000c5a0cc000001ull + 0x10u * (i - 1), 0}));
        }
    }
}

TEST_F(BundledTest, DiscoveryWalksTheDevicePagesAndAsksEveryDeviceOnce)
{
    const std::vector<std::string> reads = configRequests();
    const auto addresses = [&reads](const std::string& ext) {
        std::vector<std::string> out;
        for (const std::string& r : reads)
            if (r.rfind("READ_CURRENT " + ext + " ", 0) == 0)
                out.push_back(r.substr(r.find("address=") + 8));
        return out;
    };
    const std::vector<std::string> sasWalk = addresses("ext=0x12");
    ASSERT_FALSE(sasWalk.empty());
    EXPECT_EQ(sasWalk.front(), "0x0000FFFF");
    // The walk ends with the page after the last handle, answered 0x0022.
    const auto mpi = traced("mpi ");
    const std::string last = sasWalk.back();
    EXPECT_NE(std::find_if(mpi.begin(), mpi.end(),
                           [&last](const std::string& l) {
                               return l.find("ext=0x12") != std::string::npos &&
                                      l.find("address=" + last) != std::string::npos &&
                                      l.find("0x0022") != std::string::npos;
                           }),
              mpi.end());
    EXPECT_FALSE(addresses("ext=0x15").empty()) << "the enclosure pages";
    if (kIsIT)
        EXPECT_EQ(addresses("ext=0x1D").front(), "0x0000FFFF") << "the PCIe walk";
    else
        EXPECT_TRUE(addresses("ext=0x1D").empty());
    // One standard INQUIRY per end device for the cache and one more per
    // disk for the firmware-revision list (IT: 8 end devices, 7 of them
    // disks). IR3 reaches the mirror's members through RAID pass-through,
    // for the cache and for the list, and the spare only for the cache.
    std::size_t inquiries = 0;
    std::size_t raidInquiries = 0;
    for (const std::string& l : mpi) {
        if (l.find("cdb=12000000") == std::string::npos)
            continue;
        if (l.find("function=0x00") != std::string::npos)
            ++inquiries;
        if (l.find("function=0x16") != std::string::npos)
            ++raidInquiries;
    }
    EXPECT_EQ(inquiries, kIsIT ? 8u + 7u : 2u + 2u);
    EXPECT_EQ(raidInquiries, kIsIT ? 0u : 3u + 2u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
