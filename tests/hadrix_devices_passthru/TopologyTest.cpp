// Request 1/6 through the flavour's entry: the topology buffer of direct
// disks, a dual-ported disk, expanders in a wide port and in cascades, a
// PCIe lane, the copy rule; IR3's connected-port search; the bundled IT HBA.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hadrix/devices/HxTopology.h"
#include "tests/hadrix_devices_passthru/PassthruFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

bool topoHas(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

struct Topology {
    std::uint32_t result = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> bytes;

    std::uint64_t at(std::size_t off, std::size_t width) const
    {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint64_t>(bytes.at(off + i)) << (8 * i);
        return v;
    }
    std::size_t length() const { return at(2, 2); }
    std::uint8_t ctrlType(int phy) const { return bytes.at(8 + 8 * phy + 1); }
    std::uint8_t ctrlRemote(int phy) const { return bytes.at(8 + 8 * phy); }
    std::size_t ctrlNode(int phy) const { return at(8 + 8 * phy + 2, 2); }
    // PHY k of the expander node at off: type, remote PHY, node offset.
    std::uint8_t phyType(std::size_t node, int k) const { return bytes.at(node + 16 + 8 * k); }
    std::uint8_t phyRemote(std::size_t node, int k) const { return bytes.at(node + 16 + 8 * k + 1); }
    std::size_t phyNode(std::size_t node, int k) const { return at(node + 16 + 8 * k + 4, 2); }
};

template <class Test>
Topology topology(Test& t, std::uint32_t size = 65536)
{
    Topology r;
    r.bytes.assign(size, 0xEE);
    r.size = size;
    r.result = t.call(HX_CTRL_CMD_TYPE, HX_GET_TOPOLOGY, r.bytes.data(), &r.size);
    return r;
}

TEST_F(PassthruTest, TopologyOfExpandersInAWidePortAndCascades)
{
    const Topology t = topology(*this);
    ASSERT_EQ(t.result, HX_SUCCESS);
    EXPECT_EQ(t.bytes[0], 1);
    EXPECT_EQ(t.bytes[7], kIsIT ? 16 : 8);
    EXPECT_EQ(t.size, t.length());
    // X first, right after the header: 16 + 36 x 8 bytes.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.ctrlType(i), HX_TOPO_EDGE_EXPANDER);
        EXPECT_EQ(t.ctrlRemote(i), i);
        EXPECT_EQ(t.ctrlNode(i), 200u);
        EXPECT_EQ(t.phyType(200, i), HX_TOPO_CONTROLLER);
        EXPECT_EQ(t.phyRemote(200, i), i);
        EXPECT_EQ(t.phyNode(200, i), 0u);
    }
    EXPECT_EQ(t.bytes[200], HX_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(t.bytes[201], 36);
    EXPECT_EQ(t.at(208, 8), kX);
    EXPECT_EQ(t.bytes[204], HX_TOPO_SMP_TARGET);
    EXPECT_EQ(t.ctrlNode(5), 504u);
    EXPECT_EQ(t.bytes[504], HX_TOPO_FANOUT_EXPANDER);
    EXPECT_EQ(t.ctrlType(4), HX_TOPO_NO_DEVICE);
    EXPECT_EQ(t.ctrlNode(4), 0u);

    // X's PHY 8: the SAS disk's node; PHY 10: Y, whose PHY 0 leads back to X's PHY 10.
    const std::size_t b0 = t.phyNode(200, 8);
    EXPECT_EQ(t.phyType(200, 8), HX_TOPO_END_DEVICE);
    EXPECT_EQ(t.bytes.at(b0), HX_TOPO_END_DEVICE);
    EXPECT_EQ(t.bytes.at(b0 + 1), 1);
    EXPECT_EQ(t.at(b0 + 2, 2), deviceIdOf(kB0));
    EXPECT_EQ(t.bytes.at(b0 + 4), HX_TOPO_SSP_TARGET);
    EXPECT_EQ(t.at(b0 + 12, 8), kB0);
    const std::size_t b1 = t.phyNode(200, 9);
    EXPECT_EQ(t.at(b1 + 12, 8), kB1);
    EXPECT_EQ(t.bytes.at(b1 + 4), HX_TOPO_SATA_DEVICE);
    const std::size_t y = t.phyNode(200, 10);
    EXPECT_EQ(t.phyType(200, 10), HX_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(t.at(y + 8, 8), kY);
    EXPECT_EQ(t.phyType(y, 0), HX_TOPO_EDGE_EXPANDER);
    EXPECT_EQ(t.phyRemote(y, 0), 10);
    EXPECT_EQ(t.phyNode(y, 0), 200u);
    EXPECT_EQ(t.at(t.phyNode(y, 1) + 12, 8), kB2);
    // Z1 -> Z2 -> B3 behind controller PHY 5.
    const std::size_t z2 = t.phyNode(504, 3);
    EXPECT_EQ(t.at(z2 + 8, 8), kZ2);
    EXPECT_EQ(t.phyType(z2, 0), HX_TOPO_FANOUT_EXPANDER);
    EXPECT_EQ(t.phyNode(z2, 0), 504u);
    EXPECT_EQ(t.at(t.phyNode(z2, 6) + 12, 8), kB3);
    EXPECT_EQ(FindConnectedPhy(t.bytes.data(), t.length(), deviceIdOf(kB3)), 5);
    EXPECT_EQ(FindConnectedPhy(t.bytes.data(), t.length(), deviceIdOf(kB2)), 0);

    // Every expander is asked for its PHY count once; IR3 walks by DISCOVER.
    const std::string smpTo = "sasaddress=" + hexAddress(kX) + " port=";
    int general = 0, discovers = 0;
    for (const std::string& l : mpi("0x1A")) {
        if (topoHas(l, smpTo) && topoHas(l, "smpfunction=0x00"))
            ++general;
        if (topoHas(l, "smpfunction=0x10"))
            ++discovers;
    }
    EXPECT_EQ(general, 1);
    EXPECT_EQ(discovers, kIsIT ? 0 : 32 + 8 + 7 + 8);
    if (kIsIT) {
        // The NVMe drive on lane 6, after the SAS PHYs of the first pass.
        EXPECT_EQ(t.ctrlType(6), HX_TOPO_PCIE_END_DEVICE);
        EXPECT_EQ(t.ctrlRemote(6), 0xFF);
        EXPECT_EQ(t.at(t.ctrlNode(6) + 12, 8), kNvme);
        EXPECT_EQ(t.bytes.at(t.ctrlNode(6)), HX_TOPO_END_DEVICE);
        EXPECT_EQ(t.bytes.at(t.ctrlNode(6) + 4), 0);
        EXPECT_EQ(t.length(), 200u + 304 + 3 * 80 + 5 * 44);
    } else {
        EXPECT_EQ(t.length(), 200u + 304 + 3 * 80 + 4 * 44);
    }
}

TEST_F(PassthruTest, TopologyCopyRuleAndNullData)
{
    const Topology whole = topology(*this);
    Topology part = topology(*this, 100);
    EXPECT_EQ(part.result, HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(part.size, whole.length());
    EXPECT_TRUE(std::equal(part.bytes.begin(), part.bytes.end(), whole.bytes.begin()));
    std::uint32_t size = 4096;
    EXPECT_EQ(call(HX_CTRL_CMD_TYPE, HX_GET_TOPOLOGY, nullptr, &size), HX_ERR_NULL_POINTER);
}

#if !defined(QUOVARN_HX_IT)
TEST_F(PassthruTest, ConnectedPortOfADriveBehindTwoCascadedExpanders)
{
    std::uint8_t out = 0x77;
    EXPECT_EQ(GetConnectedPortBitmap(kScsiCtrl, deviceIdOf(kB3), &out), HX_SUCCESS);
    EXPECT_EQ(out, 0x20);
    EXPECT_EQ(GetConnectedPortBitmap(kScsiCtrl, deviceIdOf(kB1), &out), HX_SUCCESS);
    EXPECT_EQ(out, 0x01);
    out = 0x77;
    EXPECT_NE(GetConnectedPortBitmap(kScsiCtrl, 0x3F, &out), HX_SUCCESS);
    EXPECT_EQ(out, 0x77);
}
#endif

TEST(TopologySearch, FollowsOnlyOffsetsInsideTheBuffer)
{
    std::vector<std::uint8_t> b(200 + 16 + 8, 0);
    b[7] = 1;
    b[8 + 1] = HX_TOPO_EDGE_EXPANDER;
    b[8 + 2] = 200;
    b[200] = HX_TOPO_EDGE_EXPANDER;
    b[201] = 200; // claims 200 PHYs, holds one
    b[216] = HX_TOPO_END_DEVICE;
    b[220] = 0xF0; // an offset far outside
    EXPECT_EQ(FindConnectedPhy(b.data(), b.size(), 0), -1);
    // An expander that points to itself is searched once.
    b[216] = HX_TOPO_EDGE_EXPANDER;
    b[220] = 200;
    EXPECT_EQ(FindConnectedPhy(b.data(), b.size(), 0), -1);
}

// Direct disks: A0 and A1 on PHYs 0 and 1, the dual-ported A2 on PHYs 2
// and 3, A3 on PHY 4.
Json directMachine()
{
    Json m = sim::testing::hbaMachine();
    const char* prefix[] = {"0x5000c50000000d0", "0x5000c50000000e0"};
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string p = prefix[i];
        Json phys = Json::array();
        const char* ends[] = {"1", "2", "3", "4", "5"};
        for (int k = 0; k < 5; ++k)
            phys.push_back({{"attached", p + ends[k]}, {"attachedPhy", 0}});
        h["sasPhys"] = phys;
        // A managed enclosure: its SEP (on no PHY) tells the two ports of a drive apart.
        h["enclosures"] = Json::array({{{"handle", 1}, {"logicalId", p + "f"}, {"numSlots", 8},
                                        {"sep", p + "e"}, {"managementType", 1}}});
        auto disk = [&p](const char* end) {
            return Json{{"sasAddress", p + end}, {"deviceInfo", "0x401"}, {"enclosure", 1}, {"slot", end[0] - '0'},
                        {"drive", {{"serial", std::string("QVD") + end}, {"rawBlocks", 1000000}}}};
        };
        Json second = {{"sasAddress", p + "4"}, {"deviceInfo", "0x401"}, {"sameDeviceAs", p + "3"},
                       {"enclosure", 1}, {"slot", 3}};
        Json sep = {{"sasAddress", p + "e"}, {"deviceInfo", "0x4401"}, {"enclosure", 1}, {"slot", 7}};
        h["sasDevices"] = Json::array({sep, disk("1"), disk("2"), disk("3"), second, disk("5")});
    }
    return m;
}

class DirectTopologyTest : public PassthruTest {
protected:
    Json machine() const override { return directMachine(); }
};

TEST_F(DirectTopologyTest, DirectDisksAndADualPortedDisk)
{
    const Topology t = topology(*this);
    ASSERT_EQ(t.result, HX_SUCCESS);
    EXPECT_EQ(t.bytes[7], kIsIT ? 16 : 8);
    EXPECT_EQ(t.length(), 200u + 4 * 44);
    EXPECT_EQ(t.size, 376u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.ctrlType(i), HX_TOPO_END_DEVICE);
    EXPECT_EQ(t.ctrlType(5), HX_TOPO_NO_DEVICE);
    EXPECT_EQ(t.ctrlNode(0), 200u);
    EXPECT_EQ(t.ctrlNode(1), 244u);
    EXPECT_EQ(t.ctrlNode(2), 288u);
    EXPECT_EQ(t.ctrlNode(3), 288u);
    EXPECT_EQ(t.ctrlNode(4), 332u);
    EXPECT_EQ(t.bytes[288 + 1], 2);
    const std::uint64_t base = kIsIT ? 0x5000c50000000d00ull : 0x5000c50000000e00ull;
    EXPECT_EQ(t.at(288 + 12, 8), base + 3);
    EXPECT_EQ(t.at(288 + 28, 8), base + 4);
    EXPECT_EQ(t.at(288 + 2, 2), t.at(244 + 2, 2) + 1);
    EXPECT_TRUE(mpi("0x1A").empty());
}

class BundledTopologyTest : public PassthruTest {
protected:
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
};

TEST_F(BundledTopologyTest, TheBundledHbaShowsItsExpanderWithTheSepAndTheDrives)
{
    const Topology t = topology(*this);
    ASSERT_EQ(t.result, HX_SUCCESS);
    if (!kIsIT) {
        // Four disks on PHYs 0-3.
        EXPECT_EQ(t.length(), 200u + 4 * 44);
        return;
    }
    ASSERT_EQ(t.ctrlType(0), HX_TOPO_EDGE_EXPANDER);
    const std::size_t x = t.ctrlNode(0);
    EXPECT_EQ(t.bytes[x + 1], 17);
    std::vector<std::uint64_t> seen;
    for (int k = 4; k < 17; ++k)
        if (t.phyType(x, k) == HX_TOPO_END_DEVICE)
            seen.push_back(t.at(t.phyNode(x, k) + 12, 8));
    // Six drives in slots 0-5 and the SEP on PHY 16.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen.back(), 0x5fffff3000e0f0feull);
    EXPECT_EQ(seen.front(), 0x5000c5a0aa000001ull);
    // The NVMe drive on lane 8, where no SAS device is attached.
    EXPECT_EQ(t.ctrlType(8), HX_TOPO_PCIE_END_DEVICE);
    EXPECT_EQ(t.ctrlRemote(8), 0xFF);
    EXPECT_EQ(t.at(t.ctrlNode(8) + 12, 8), 0x0025385a71b00001ull);
}

#if defined(QUOVARN_HX_IT)
// Every SAS expander page 0 names the handle the enumeration starts from
// (0xFFFF) and an address no expander has: read by next handle, such pages
// would never end the enumeration.
class EndlessExpanderPagesTest : public PassthruTest {
protected:
    Json machine() const override
    {
        Json m = fabricMachine();
        for (Json& h : m["hbas"])
            h["faults"] = Json::parse(R"([{"extPageType": "0x11", "pageNumber": 0, "action": 1, "part": "data",
              "patch": [{"offset": 12, "width": 8, "value": 1}, {"offset": 24, "width": 2, "value": 65535}]}])");
        return m;
    }
};

TEST_F(EndlessExpanderPagesTest, TheExpanderEnumerationEndsWhenTheHandleDoesNotRise)
{
    clearTrace();
    const Topology t = topology(*this);
    EXPECT_EQ(t.result, HX_ERR_DEVICE_NOT_FOUND);
    // Each of the two expanders on the controller's PHYs (X in the wide
    // port, Z1) reads the first page and the one it names, then gives up.
    std::vector<std::string> reads;
    for (const std::string& l : mpi("0x04"))
        if (topoHas(l, " action=READ_CURRENT ") && topoHas(l, " number=0 ext=0x11 "))
            reads.push_back(l.substr(l.find(" address=")));
    EXPECT_EQ(reads, std::vector<std::string>(4, reads.empty() ? "" : reads.front())) << reads.size();
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

std::string bigAddress(unsigned n)
{
    char b[24];
    std::snprintf(b, sizeof b, "0x500b0000%08x", n);
    return b;
}

// An expander with phys PHYs: PHY 0 to its parent (PHY back), PHYs 1..
// children to the expanders named.
Json expanderEntry(const std::string& self, unsigned phys, const std::string& parent, unsigned parentPhy,
                   const std::vector<std::string>& children)
{
    Json attached = Json::array({{{"phy", 0}, {"sasAddress", parent}, {"attachedPhy", parentPhy}}});
    for (std::size_t k = 0; k < children.size(); ++k)
        attached.push_back({{"phy", k + 1}, {"sasAddress", children[k]}, {"attachedPhy", 0}});
    return {{"sasAddress", self}, {"deviceInfo", "0x102"}, {"expander", {{"phys", phys}, {"attached", attached}}}};
}

// Two root expanders on controller PHYs 0 and 1 with 100 one-PHY children
// each: 202 expanders for a table of 128.
Json manyExpandersMachine()
{
    Json m = sim::testing::hbaMachine();
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string hba = hexAddress(kHbaAddress[i]);
        Json devices = Json::array();
        Json phys = Json::array();
        for (unsigned r = 0; r < 2; ++r) {
            const std::string root = bigAddress(0x1000 * (r + 1));
            phys.push_back({{"attached", root}, {"attachedPhy", 0}, {"port", r}});
            std::vector<std::string> children;
            for (unsigned c = 1; c <= 100; ++c)
                children.push_back(bigAddress(0x1000 * (r + 1) + c));
            devices.push_back(expanderEntry(root, 101, hba, r, children));
            for (unsigned c = 1; c <= 100; ++c)
                devices.push_back(expanderEntry(children[c - 1], 1, root, c, {}));
        }
        h["sasPhys"] = phys;
        h["sasDevices"] = devices;
    }
    return m;
}

class ManyExpandersTest : public PassthruTest {
protected:
    Json machine() const override { return manyExpandersMachine(); }
};

TEST_F(ManyExpandersTest, ExpandersBeyondTheTableAreLeftOut)
{
    const Topology t = topology(*this);
    ASSERT_EQ(t.result, HX_SUCCESS);
    // Both roots and 126 children fit the table: the second root's first 26.
    const std::size_t second = t.ctrlNode(1);
    EXPECT_EQ(t.at(second + 8, 8), 0x500b000000002000ull);
    for (int k = 1; k <= 26; ++k)
        EXPECT_EQ(t.phyType(second, k), HX_TOPO_EDGE_EXPANDER) << k;
    for (int k = 27; k <= 100; ++k) {
        EXPECT_EQ(t.phyType(second, k), 0) << k;
        EXPECT_EQ(t.phyNode(second, k), 0u) << k;
    }
    EXPECT_EQ(t.length(), 200u + 2 * (16 + 8 * 101) + 126 * 24);
}

// One expander of 255 PHYs on controller PHY 0 with 40 children of 255 PHYs:
// more nodes than the buffer (IT) or the 16-bit offsets (IR3) hold.
Json bigNodesMachine()
{
    Json m = sim::testing::hbaMachine();
    for (int i = 0; i < 2; ++i) {
        Json& h = m["hbas"][i];
        const std::string hba = hexAddress(kHbaAddress[i]);
        const std::string root = bigAddress(0x3000);
        std::vector<std::string> children;
        for (unsigned c = 1; c <= 40; ++c)
            children.push_back(bigAddress(0x3000 + c));
        Json devices = Json::array({expanderEntry(root, 255, hba, 0, children)});
        for (unsigned c = 1; c <= 40; ++c)
            devices.push_back(expanderEntry(children[c - 1], 255, root, c, {}));
        h["sasPhys"] = Json::array({{{"attached", root}, {"attachedPhy", 0}, {"port", 0}}});
        h["sasDevices"] = devices;
    }
    return m;
}

class BigNodesTest : public PassthruTest {
protected:
    Json machine() const override { return bigNodesMachine(); }
};

TEST_F(BigNodesTest, ANodeBeyondTheBufferEndsTheRequestWithTheLengthNeeded)
{
    const std::size_t node = 16 + 8 * 255;
    // IT: 45096 bytes hold the root and 20 children; IR3: offsets up to 65535 the root and 30.
    const std::size_t fitting = kIsIT ? 21 : 31;
    Topology t = topology(*this, 200000);
    EXPECT_EQ(t.result, HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(t.size, 200 + (fitting + 1) * node);
    EXPECT_EQ(t.length(), 200 + fitting * node);
    // Nothing was written past the nodes that fit.
    for (std::size_t i = 200 + fitting * node; i < 200 + (fitting + 1) * node; ++i)
        ASSERT_EQ(t.bytes[i], 0xEE) << i;
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
