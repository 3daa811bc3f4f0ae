// The lookups the simulated IOC answers its requests from: configuration
// pages by name and by kind, end devices and every entry by handle, SAS
// entries by address. Each must answer what a walk over the lists would,
// after pages are added or removed, and in a copy of the HBA.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

ConfigPage page(uint8_t type, uint8_t extType, uint8_t number, uint32_t address, uint8_t version)
{
    ConfigPage p;
    p.type = type;
    p.extType = extType;
    p.number = number;
    p.address = address;
    p.version = version;
    return p;
}

TEST(ConfigPageLookups, AnswerAsAWalkOverThePagesWould)
{
    ConfigPageList pages;
    pages.push_back(page(0x0F, 0x12, 0, 0x20000009, 1));
    pages.push_back(page(0x0F, 0x12, 0, 0x2000000A, 2));
    pages.push_back(page(0x01, 0x00, 0, 0, 3));
    pages.push_back(page(0x0F, 0x12, 0, 0x20000009, 4)); // the same name again: the first answers
    ASSERT_NE(pages.find(0x0F, 0x12, 0, 0x20000009), nullptr);
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x20000009)->version, 1);
    EXPECT_EQ(pages.find(0x0F, 0x12, 1, 0x20000009), nullptr); // another number
    EXPECT_EQ(pages.find(0x0F, 0x13, 0, 0x20000009), nullptr); // another extended type
    EXPECT_EQ(pages.ofKind(0x0F, 0x12, 0), (std::vector<uint32_t>{0, 1, 3}));

    // Added after the first lookup: found at once, in list order.
    pages.push_back(page(0x0F, 0x12, 0, 0x2000000B, 5));
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x2000000B)->version, 5);
    EXPECT_EQ(pages.ofKind(0x0F, 0x12, 0), (std::vector<uint32_t>{0, 1, 3, 4}));

    // Removed: the positions after it move, a page of its name is the next one.
    pages.erase(pages.begin());
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x20000009)->version, 4);
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x2000000A)->version, 2);
    EXPECT_EQ(pages.ofKind(0x0F, 0x12, 0), (std::vector<uint32_t>{0, 2, 3}));
    pages.push_back(page(0x0F, 0x12, 0, 0x2000000C, 6));
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x2000000C), &pages[4]);

    // A copy answers from its own pages; the original is not disturbed.
    ConfigPageList copy = pages;
    EXPECT_EQ(copy.find(0x01, 0x00, 0, 0), &copy[1]);
    copy.erase(copy.begin() + 1);
    EXPECT_EQ(copy.find(0x01, 0x00, 0, 0), nullptr);
    EXPECT_EQ(pages.find(0x01, 0x00, 0, 0), &pages[1]);
    pages.clear();
    EXPECT_EQ(pages.find(0x0F, 0x12, 0, 0x2000000A), nullptr);
    EXPECT_TRUE(pages.ofKind(0x0F, 0x12, 0).empty());
}

// An expander, a SEP, two SAS drives, the second path of one of them
// (another address, the same drive), a SATA drive, and an NVMe drive; the
// handles given out of order.
Json devicesMachine()
{
    Json m = hbaMachine();
    Json& it = m["hbas"][0];
    it["lanes"] = 4;
    it["sasPhys"] = Json::parse(R"([{"attached": "0x500000e0dd0000ff"}])");
    it["sasDevices"] = Json::parse(R"([
      {"handle": 40, "sasAddress": "0x500000e0dd0000ff", "deviceInfo": "0x102",
       "expander": {"phys": 8, "attached": [{"phy": 0, "sasAddress": "0x5fffff1000e0f000"},
                                            {"phy": 2, "sasAddress": "0x5000c500d1000001"},
                                            {"phy": 3, "sasAddress": "0x5000c500d1000002"},
                                            {"phy": 4, "sasAddress": "0x5000c500d1000003"},
                                            {"phy": 5, "sasAddress": "0x500000e0dd00003e"}]}},
      {"handle": 35, "sasAddress": "0x5000c500d1000002", "drive": {"serial": "S2"}},
      {"handle": 30, "sasAddress": "0x500000e0dd00003e", "deviceInfo": "0x4401"},
      {"handle": 32, "sasAddress": "0x5000c500d1000001", "drive": {"serial": "S1"}},
      {"handle": 33, "sasAddress": "0x5000c500d1000009", "sameDeviceAs": "0x5000c500d1000001"},
      {"handle": 31, "sasAddress": "0x5000c500d1000003", "deviceInfo": "0x81", "fields": {"AccessStatus": 7}}
    ])");
    it["pcieLanes"] = Json::parse(R"([{"attached": "0x0025385a71b00001"}])");
    it["pcieDevices"] = Json::parse(R"([{"handle": 34, "wwid": "0x0025385a71b00001", "deviceInfo": "0x13"}])");
    return m;
}

TEST(DeviceLookups, AnswerAsAWalkOverTheDevicesWould)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    dir.write("machine.json", devicesMachine().dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    Simulator sim;
    std::string err;
    ASSERT_TRUE(sim.load(err)) << err;
    Hba& h = sim.hbaSide().hbas.at(0);

    // End devices in handle order, SAS before PCIe; the expander is none.
    std::vector<uint16_t> order;
    for (const EndDeviceRef& r : endDevices(h))
        order.push_back(r.handle);
    EXPECT_EQ(order, (std::vector<uint16_t>{30, 31, 32, 33, 35, 34}));
    EXPECT_FALSE(findEndDevice(h, 40));
    EXPECT_FALSE(findEndDevice(h, 36));
    EXPECT_FALSE(findEndDevice(h, 0xFFFF));

    const std::optional<EndDeviceRef> path = findEndDevice(h, 33);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->address, 0x5000c500d1000009u);
    EXPECT_EQ(path->own, &h.sasDevices[4].end);
    EXPECT_EQ(path->model, &h.sasDevices[3].end); // the drive it is a path of answers
    const std::optional<EndDeviceRef> sata = findEndDevice(h, 31);
    ASSERT_TRUE(sata);
    EXPECT_EQ(sata->accessStatus, 7);
    EXPECT_EQ(sata->deviceInfo, 0x81u);
    const std::optional<EndDeviceRef> nvme = findEndDevice(h, 34);
    ASSERT_TRUE(nvme);
    EXPECT_TRUE(nvme->pcie);
    EXPECT_EQ(nvme->own, &h.pcieDevices[0].end);

    EXPECT_EQ(sasDeviceByHandle(h, 40), &h.sasDevices[0]);
    EXPECT_EQ(sasDeviceByHandle(h, 34), nullptr);
    EXPECT_EQ(pcieDeviceByHandle(h, 34), &h.pcieDevices[0]);
    EXPECT_EQ(h.findSasDevice(0x5000c500d1000003), &h.sasDevices[5]);
    EXPECT_EQ(h.findSasDevice(0x5000c500d1000004), nullptr);
    EXPECT_EQ(h.expandersNaming(0x5000c500d1000002), (std::vector<uint32_t>{0}));
    EXPECT_TRUE(h.expandersNaming(0x5000c500d1000009).empty());

    // A copy of the HBA reads its own devices.
    Hba copy = h;
    const std::optional<EndDeviceRef> inCopy = findEndDevice(copy, 33);
    ASSERT_TRUE(inCopy);
    EXPECT_EQ(inCopy->own, &copy.sasDevices[4].end);
    EXPECT_EQ(inCopy->model, &copy.sasDevices[3].end);
    EXPECT_EQ(copy.findSasDevice(0x5000c500d1000001), &copy.sasDevices[3]);
    EXPECT_EQ(copy.configPages.find(0x0F, 0x12, 0, 0x20000000 | 32), &copy.configPages[0] +
              (h.configPages.find(0x0F, 0x12, 0, 0x20000000 | 32) - &h.configPages[0]));
}

} // namespace
} // namespace quovarn::sim::testing
