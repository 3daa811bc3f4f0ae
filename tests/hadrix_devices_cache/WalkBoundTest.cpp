// The rebuild's walks at their bounds: a walk that ends at 256 device pages
// or at 256 cached devices while the IOC still names devices logs it, and
// the drive list of request 1/4 says so in the request's answer flags; a
// walk that reaches the IOC's last device does neither.

#include "tests/hadrix_devices_cache/CacheFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint64_t kBoundDrive(unsigned n) { return 0x500000E0000C0000ull + n; }
constexpr std::uint64_t kBoundNvme(unsigned n) { return 0x500000E0000D0000ull + n; }
constexpr int kSlotsPerEnclosure = 100;

const std::string kPagesLine = kIsIT ? "CollectSasDevInfo: The walk ended at its bound of 256 device pages while the "
                                       "IOC names more devices: not every device is listed"
                                     : "UpdateCtrlCache: The walk ended at its bound of 256 device pages while the "
                                       "IOC names more devices: not every device is listed";
const std::string kCacheLine = "CollectPcieDevInfo: The walk ended at its bound of 256 cached devices while the IOC "
                               "names more devices: not every device is listed";

class WalkBoundTest : public CacheTest {
protected:
    // Three managed enclosures of 100 bays each.
    Json enclosures() const override
    {
        Json all = Json::array();
        for (std::uint16_t h = 1; h <= 3; ++h) {
            Json e = enclosure(h, 0x500000E0000C1000ull + h, 1);
            e["numSlots"] = kSlotsPerEnclosure;
            all.push_back(e);
        }
        return all;
    }
    // n SAS drives, 100 to an enclosure, and m NVMe drives in the last one.
    void useDrives(int n, int m = 0)
    {
        Json sas = Json::array();
        for (int i = 0; i < n; ++i)
            sas.push_back(sasDev(static_cast<std::uint16_t>(0x20 + i), kBoundDrive(i), kSsp,
                                 static_cast<std::uint16_t>(1 + i / kSlotsPerEnclosure),
                                 static_cast<std::uint16_t>(i % kSlotsPerEnclosure)));
        Json pcie = Json::array();
        for (int i = 0; i < m; ++i)
            pcie.push_back(Json{{"wwid", hex64(kBoundNvme(i))},
                                {"enclosure", 3},
                                {"slot", 90 + i},
                                {"drive", {{"interface", "NVMe"}, {"media", "SSD"}}}});
        usePages(pages(), [&](Json& machine) {
            Json& h = machine["hbas"][kPhyIoc];
            h["sasDevices"] = sas;
            h["pcieDevices"] = pcie;
            h["pcieLanes"] = Json::array();
        });
        rebuild();
    }
    // Request 1/4 and the answer flags it leaves in the request.
    static std::pair<std::uint32_t, std::uint8_t> listCountAndFlags()
    {
        std::vector<std::uint8_t> buffer(HX_PD_LIST_BYTES, 0);
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_GET_PD_LIST;
        r.ctrlId = kCacheCtrl;
        r.dataSize = HX_PD_LIST_BYTES;
        r.pData = buffer.data();
        EXPECT_EQ(entry(&r), HX_SUCCESS);
        return {static_cast<std::uint32_t>(le(buffer.data(), 4, 4)), r.answerFlags};
    }
};

TEST_F(WalkBoundTest, TheDevicePageBoundLeavesDevicesOutAndSaysSo)
{
    useDrives(257);
    EXPECT_TRUE(logged(kPagesLine));
    EXPECT_EQ(listCountAndFlags(), std::make_pair(256u, HX_ANSWER_DEVICES_LEFT_OUT));
    EXPECT_FALSE(GetPdInfoBySasAddress(cache(), kBoundDrive(256)));

    // The IOC's last device reached at the bound: nothing left out, and a
    // rebuild that lists every device forgets the earlier walk's loss.
    clearLog();
    useDrives(256);
    EXPECT_FALSE(logged(kPagesLine));
    EXPECT_EQ(listCountAndFlags(), std::make_pair(256u, std::uint8_t{0}));
    EXPECT_TRUE(GetPdInfoBySasAddress(cache(), kBoundDrive(255)));
}

TEST_F(WalkBoundTest, AFullCacheLeavesTheNextWalksDevicesOut)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 walks no PCIe devices";
    useDrives(250, 10);
    EXPECT_TRUE(logged(kCacheLine));
    EXPECT_FALSE(logged(kPagesLine));
    EXPECT_EQ(listCountAndFlags(), std::make_pair(256u, HX_ANSWER_DEVICES_LEFT_OUT));
    EXPECT_TRUE(GetPdInfoBySasAddress(cache(), kBoundNvme(5)));
    EXPECT_FALSE(GetPdInfoBySasAddress(cache(), kBoundNvme(6)));

    clearLog();
    useDrives(250, 6);
    EXPECT_FALSE(logged(kCacheLine));
    EXPECT_EQ(listCountAndFlags(), std::make_pair(256u, std::uint8_t{0}));
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
