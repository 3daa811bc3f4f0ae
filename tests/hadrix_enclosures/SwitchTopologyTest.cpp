// The topology walk (request 1/6) through a managed PCIe switch: the
// switch's virtual SEP manages its enclosure (method 6, position kind 7),
// its slot count and slot table come from the extended enclosure list, and
// the NVMe drives in two of its slots hang below the switch node.

#include <string>
#include <vector>

#include "hadrix/devices/HxTopology.h"
#include "tests/hadrix_enclosures/EnclFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

constexpr std::uint64_t kSwitchWwid = 0x0025385A71C00000ull;
constexpr std::uint64_t kSwitchSepWwid = 0x0025385A71C000FFull;
constexpr std::uint64_t kNvmeWwid = 0x0025385A71C00010ull; // + slot
constexpr int kSwitchLane = 3;

class SwitchTopologyTest : public CacheTest {
protected:
    Json enclosures() const override
    {
        return Json::parse(R"([{"handle": 1, "logicalId": "0x0025385a71c00000", "managementType": 6, "numSlots": 4,
                                 "fields": {"SEPDevHandle": 65},
                                 "ses": {"types": [{"type": 23, "count": 4,
                                                    "elements": ["01000000", "01000000", "05000000", "05000000"]}]}}])");
    }
    Json pcieDevices() const override
    {
        Json d = Json::array();
        d.push_back({{"handle", 64}, {"wwid", hex64(kSwitchWwid)}, {"deviceInfo", 1}});
        d.push_back({{"handle", 65}, {"wwid", hex64(kSwitchSepWwid)}, {"deviceInfo", 4}, {"enclosure", 1},
                     {"slot", 255}, {"drive", {{"vendor", "QVNSIM"}, {"product", "SWITCH VSEP"}, {"deviceType", 13}}}});
        for (int slot = 0; slot < 2; ++slot)
            d.push_back({{"handle", 66 + slot}, {"wwid", hex64(kNvmeWwid + slot)}, {"deviceInfo", 3},
                         {"enclosure", 1}, {"slot", slot},
                         {"drive", {{"interface", "NVMe"}, {"media", "SSD"}, {"serial", "QVS" + std::to_string(slot)}}}});
        return d;
    }
    Json machine() const override
    {
        Json m = CacheTest::machine();
        Json& h = m["hbas"][kPhyIoc];
        h["lanes"] = 4;
        Json lanes = Json::array({Json::object(), Json::object(), Json::object(), Json::object()});
        lanes[kSwitchLane] = {{"attached", hex64(kSwitchWwid)}};
        h["pcieLanes"] = lanes;
        return m;
    }
    static std::uint16_t idOfWwid(std::uint64_t wwid)
    {
        for (const ListEntry& e : pdList().entries)
            if (e.sas0 == wwid)
                return e.deviceId;
        return 0xFFFF;
    }
};

TEST_F(SwitchTopologyTest, TheManagedSwitchIsANodeWithItsSlotsLeadingToTheDrives)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 walks no PCIe lanes";
    // The switch's enclosure in the extended list: kind 7, four slots, the
    // drives at their slot numbers.
    std::vector<std::uint8_t> list(256, 0);
    HX_LIB_REQUEST r{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_ENCL_LIST;
    r.ctrlId = kCacheCtrl;
    r.cmdParam_1b[0] = 1;
    r.dataSize = static_cast<std::uint32_t>(list.size());
    r.pData = list.data();
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    ASSERT_EQ(le(list.data(), 4, 4), 1u);
    EXPECT_EQ(le(list.data(), 8 + 8, 2), 4u);
    EXPECT_EQ(list[8 + 21], 7);
    EXPECT_EQ(le(list.data(), 8 + 30, 2), idOfWwid(kNvmeWwid));
    EXPECT_EQ(le(list.data(), 8 + 32, 2), idOfWwid(kNvmeWwid + 1));
    EXPECT_EQ(le(list.data(), 8 + 34, 2), 0xFFFFu);

    std::vector<std::uint8_t> t(65536, 0);
    r = HX_LIB_REQUEST{};
    r.cmdType = HX_CTRL_CMD_TYPE;
    r.cmd = HX_GET_TOPOLOGY;
    r.ctrlId = kCacheCtrl;
    r.dataSize = static_cast<std::uint32_t>(t.size());
    r.pData = t.data();
    ASSERT_EQ(entry(&r), HX_SUCCESS);
    const std::uint8_t* phy = t.data() + HX_TOPO_PHYS_AT + HX_TOPO_PHY_ENTRY_BYTES * kSwitchLane;
    EXPECT_EQ(phy[HX_TOPO_CPHY_TYPE], HX_TOPO_PCIE_SWITCH);
    const std::size_t node = le(phy, HX_TOPO_CPHY_OFFSET, 2);
    ASSERT_GE(node, HX_TOPO_HEADER_BYTES);
    EXPECT_EQ(t[node + HX_TOPO_EXP_TYPE], HX_TOPO_PCIE_SWITCH);
    EXPECT_EQ(t[node + HX_TOPO_EXP_NUM_PHY], 4);
    EXPECT_EQ(le(t.data(), node + HX_TOPO_EXP_SAS_ADDRESS, 8), kSwitchSepWwid);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const std::uint8_t* e = t.data() + node + HX_TOPO_EXP_PHYS + 8 * slot;
        EXPECT_EQ(e[HX_TOPO_EPHY_TYPE], HX_TOPO_PCIE_END_DEVICE);
        const std::size_t drive = le(e, HX_TOPO_EPHY_OFFSET, 2);
        ASSERT_GT(drive, node);
        EXPECT_EQ(le(t.data(), drive + HX_TOPO_END_SAS_ADDRESS_1, 8), kNvmeWwid + slot);
        EXPECT_EQ(le(t.data(), drive + HX_TOPO_END_DEVICE_ID, 2), idOfWwid(kNvmeWwid + slot));
    }
    // The empty slot leads nowhere; the lane's own PHY leads back.
    EXPECT_EQ(t[node + HX_TOPO_EXP_PHYS + 8 * 2 + HX_TOPO_EPHY_TYPE], HX_TOPO_NO_DEVICE);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
