// AdapterDataCvf's ports against the simulated firmware: connectors, PHYs,
// lanes, multiplexers, link speeds, expander PHY counts and the PHY
// loopback test, with the machine's ports described in each test.

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "cvfdata/AdapterDataCvf.h"
#include "cvfdata/CvfRequest.h"
#include "cvfdata/records/KrPhys.h"
#include "runtime/json/Elements.h"
#include "tests/cvfdata/JsonObjects.h"
#include "tests/model/SimController.h"

namespace quovarn::testing {
namespace {

Json phy(const char* sas, int connector, int port, bool valid, int speed)
{
    return Json{{"sasAddress", sas}, {"connector", connector}, {"port", port}, {"portValid", valid}, {"linkSpeed", speed}};
}

Json connector(const char* name, int location) { return Json{{"name", name}, {"location", location}}; }

Json ports()
{
    return Json{{"connectors", {connector("C0.0", 1), connector("ABCDEFGHIJKLMNOP", 2)}},
                {"phys", {phy("0x5000c50012345678", 0, 5, true, 8), phy("0x0", 255, 0, false, 0),
                          phy("0x5000c500aaaaaaaa", 1, 63, true, 16)}},
                {"lanes", {"00112233445566778899aabbccddeeff", "0102"}},
                {"muxModes", {1, 0, 2}}};
}

TEST(AdapterPorts, ConnectorRecordAnswers)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t count = 0, location = 0;
    ASSERT_EQ(a.getConnectorCount(&count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(a.getConnectorLocation(1, &location), 0);
    EXPECT_EQ(location, 2);
    std::string* name = nullptr;
    ASSERT_EQ(a.getConnectorName(0, &name), 0);
    EXPECT_EQ(*name, "C0.0");
    delete name;
    ASSERT_EQ(a.getConnectorName(1, &name), 0);
    EXPECT_EQ(*name, "ABCDEFGHIJKLMNOP"); // 16 characters fill the field
    delete name;
    name = reinterpret_cast<std::string*>(uintptr_t(0x10));
    EXPECT_EQ(a.getConnectorName(8, &name), -1);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(a.getConnectorLocation(8, &location), -1);
    KrSasConnectors all = {};
    ASSERT_EQ(a.getConnectorsValue(&all), 0);
    EXPECT_EQ(all.count, 2u);
    EXPECT_EQ(all.entry[1].location, 2);
    EXPECT_EQ(sim.count("0x07030000"), 1u); // read once per data object
    EXPECT_EQ(SimController::length(sim.requests("0x07030000")[0]), 168u);
}

TEST(AdapterPorts, CountsAreBoundedByTheRecordsRoom)
{
    Json many = Json::array(), conns = Json::array();
    for (int i = 0; i < 30; ++i)
        many.push_back(phy("0x1", 0, 0, false, 0));
    for (int i = 0; i < 9; ++i)
        conns.push_back(connector("C", i));
    SimController sim(machineWith({{"phys", many}, {"connectors", conns}, {"muxModes", {1, 1, 1, 1, 1, 1}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint32_t phys = 0;
    ASSERT_EQ(a.getPhyCount(&phys), 0);
    EXPECT_EQ(phys, 24u);
    uint8_t count = 0;
    ASSERT_EQ(a.getConnectorCount(&count), 0);
    EXPECT_EQ(count, 8);
    ASSERT_EQ(a.getMuxCount(&count), 0);
    EXPECT_EQ(count, 4);
    uint8_t mode = 0;
    EXPECT_EQ(a.getMuxMode(&mode, 4), -1);
}

TEST(AdapterPorts, PhyAccessors)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    using A = AdapterDataCvf;
    struct Case {
        const char* name;
        std::function<int(A&, std::string*)> query;
        int status;
        std::string expected;
    };
    auto u64 = [](int32_t p) { return [p](A& a, std::string* o) { uint64_t v = 0; int s = a.getSASAddress(p, &v); *o = std::to_string(v); return s; }; };
    auto port = [](int32_t p) { return [p](A& a, std::string* o) { uint32_t v = 99; int s = a.getSASPortNumber(p, &v); *o = std::to_string(v); return s; }; };
    auto valid = [](int32_t p) { return [p](A& a, std::string* o) { uint32_t v = 99; int s = a.getSASPortNumberValid(p, &v); *o = std::to_string(v); return s; }; };
    auto conn = [](int32_t p) { return [p](A& a, std::string* o) { uint8_t v = 99; int s = a.getConnectorIndex(p, &v); *o = std::to_string(v); return s; }; };
    auto speed = [](int32_t p) { return [p](A& a, std::string* o) { int32_t v = 99; int s = a.getLinkSpeed(p, &v); *o = std::to_string(v); return s; }; };
    auto off = [](int32_t p) { return [p](A& a, std::string* o) { bool v = true; int s = a.isPhyDisable(p, &v); *o = std::to_string(v); return s; }; };
    const std::vector<Case> cases = {
        {"address", u64(0), 0, std::to_string(0x5000c50012345678ull)},
        {"port", port(0), 0, "5"},
        {"port of all six bits", port(2), 0, "63"},
        {"port valid", valid(0), 0, "1"},
        {"port not valid", valid(1), 0, "0"},
        {"connector", conn(2), 0, "1"},
        {"speed", speed(0), 0, "8"},
        {"speed 22.5", speed(2), 0, "16"},
        {"disabled", off(1), 0, "1"},
        {"enabled", off(0), 0, "0"},
        {"below the record", speed(-1), -1, "99"},
        {"past the record", speed(24), -1, "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        EXPECT_EQ(c.query(a, &got), c.status);
        EXPECT_EQ(got, c.expected);
    }
    KrPhyConnection entry = {};
    ASSERT_EQ(a.getPhyConnection(&entry, 2), 0);
    EXPECT_EQ(entry.sasAddress, 0x5000c500aaaaaaaaull);
    EXPECT_EQ(sim.count("0x07010000"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x07010000")[0]), 392u);
}

TEST(AdapterPorts, AFailedPhyReadIsNeverLaterAControllerWithoutPhys)
{
    Json m = ports();
    m["faults"] = {{{"opcode", "0x07010000"}, {"status", 3}, {"times", 1}}};
    SimController sim(machineWith(m));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint32_t count = 99;
    EXPECT_EQ(a.getPhyCount(&count), 3);
    EXPECT_EQ(count, 99u);
    ASSERT_EQ(a.getPhyCount(&count), 0); // read again
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(sim.count("0x07010000"), 2u);
}

TEST(AdapterPorts, LinkSpeedWriteShowsInTheNextRead)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    ASSERT_EQ(a.setLinkSpeed(1, 4), 0);
    EXPECT_EQ(SimController::mbox(sim.requests("0x07050000").at(0)), "010400000000000000000000");
    AdapterDataCvf next(sim.ctrl(), nullptr);
    int32_t speed = 0;
    ASSERT_EQ(next.getLinkSpeed(1, &speed), 0);
    EXPECT_EQ(speed, 4);
    EXPECT_NE(a.setLinkSpeed(1, 3), 0); // no such code
}

TEST(AdapterPorts, LinkSpeedTexts)
{
    const std::vector<std::pair<uint8_t, std::string>> cases = {
        {0, "No limit"}, {1, "1.5 Gbps"}, {2, "3.0 Gbps"}, {4, "6.0 Gbps"}, {8, "12.0 Gbps"},
        {16, "22.5 Gbps"}, {3, "N/A"}, {32, "N/A"}, {255, "N/A"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(AdapterDataCvf::GetSASPhyLinkSpeed(code), text) << int(code);

    for (int bit : {0, 1}) {
        SimController sim(machineWith({{"info", {{"adpOp2SetLinkSpeed", bit}}}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        bool supported = !bit;
        ASSERT_EQ(a.isSetLinkSpeedSupported(&supported), 0);
        EXPECT_EQ(supported, bit == 1);
    }
}

TEST(AdapterPorts, LaneEntriesWithinTheCount)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    KrLaneConnection lane = {};
    ASSERT_EQ(a.getLaneConnectionInfo(&lane, 0), 0);
    EXPECT_EQ(lane.bytes[0], 0x00);
    EXPECT_EQ(lane.bytes[15], 0xff);
    ASSERT_EQ(a.getLaneConnectionInfo(&lane, 1), 0);
    EXPECT_EQ(lane.bytes[1], 0x02);
    std::memset(&lane, 0xEE, sizeof lane);
    EXPECT_EQ(a.getLaneConnectionInfo(&lane, 2), 0); // not below the count: untouched
    EXPECT_EQ(lane.bytes[0], 0xEE);
    EXPECT_EQ(sim.count("0x0C010000"), 3u); // read afresh every time
    EXPECT_EQ(SimController::length(sim.requests("0x0C010000")[0]), 392u);
}

TEST(AdapterPorts, MuxModeChanges)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.setMuxMode(2, 0), -1); // no record held yet
    ASSERT_EQ(a.getMuxInfo(), 0);
    uint8_t mode = 0;
    ASSERT_EQ(a.getMuxMode(&mode, 2), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(a.getMuxMode(&mode, 3), -1);
    EXPECT_EQ(a.setMuxMode(2, 1), -1); // cannot be switched
    ASSERT_EQ(a.getMuxMode(&mode, 1), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(a.setMuxMode(0, 0), -1);
    EXPECT_EQ(a.setMuxMode(2, 3), -1);
    ASSERT_EQ(a.setMuxMode(3, 0), 0);
    ASSERT_EQ(a.getMuxMode(&mode, 0), 0);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(sim.count("0x07020100"), 1u);
    EXPECT_EQ(sim.count("0x07020200"), 0u); // nothing is sent
    // The write-back sends the changed record once; without a change nothing.
    ASSERT_EQ(a.endMuxModeUpdate(), 0);
    ASSERT_EQ(sim.count("0x07020200"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x07020200")[0]), 5u);
    ASSERT_EQ(a.endMuxModeUpdate(), 0);
    EXPECT_EQ(sim.count("0x07020200"), 1u);
    AdapterDataCvf next(sim.ctrl(), nullptr);
    ASSERT_EQ(next.getMuxInfo(), 0);
    ASSERT_EQ(next.getMuxMode(&mode, 0), 0);
    EXPECT_EQ(mode, 3);
}

TEST(AdapterPorts, ExpanderPhyCountFromReportGeneral)
{
    Json m = {{"enclosures", {{{"deviceId", 252}, {"slots", 8}, {"sasAddress", "0x5fffff1000a0b0fc"}, {"phys", 36}}}}};
    SimController sim(machineWith(m));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t phys = 0;
    ASSERT_EQ(a.GetExpanderNumPhy(0x5fffff1000a0b0fcull, &phys), 0);
    EXPECT_EQ(phys, 36);
    phys = 99;
    EXPECT_EQ(a.GetExpanderNumPhy(0x5fffff1000a0b0fdull, &phys), 0x0C);
    EXPECT_EQ(phys, 0); // the zeroed response
    auto smp = sim.linesWith("frame=7");
    ASSERT_EQ(smp.size(), 2u);
    EXPECT_NE(smp[0].find("sas=0x5FFFFF1000A0B0FC req=40000000 len=1032"), std::string::npos) << smp[0];
}

TEST(AdapterPorts, LoopbackListsThePhysTestedAndFailsOnAFailedOne)
{
    Json m = ports();
    m["phys"].push_back(phy("0x2", 1, 1, true, 8)); // four PHYs
    m["loopback"] = {{{"failed", 0}, {"linkSpeed", 8}, {"invalidDword", 1}, {"disparity", 2}, {"lossSync", 3}, {"resetProblem", 4}},
                     {{"failed", 1}, {"linkSpeed", 3}, {"invalidDword", 5}},
                     {{"skipped", 1}, {"failed", 1}},
                     {{"failed", 0}, {"linkSpeed", 16}}};
    SimController sim(machineWith(m));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    json::Array results;
    bool passed = true;
    ASSERT_EQ(a.startDiagPhyLoopBackTest(0x102, &results, &passed), 0);
    EXPECT_FALSE(passed);
    EXPECT_EQ(objects(results),
              "{Phy=0;PhysicalLinkRate=12.0 Gbps;InvalidDword=1;DisparityErrors=2;LossDwordSync=3;PhyResetProblem=4;}"
              "{Phy=1;PhysicalLinkRate=N/A;InvalidDword=5;DisparityErrors=0;LossDwordSync=0;PhyResetProblem=0;}"
              "{Phy=3;PhysicalLinkRate=22.5 Gbps;InvalidDword=0;DisparityErrors=0;LossDwordSync=0;PhyResetProblem=0;}");
    auto line = sim.requests("0x01120600").at(0);
    EXPECT_EQ(SimController::mbox(line), "020000000000000000000000");
    EXPECT_EQ(SimController::length(line), 4u * 24 + 72);
}

TEST(AdapterPorts, LoopbackEntriesStayWithinTheBuffer)
{
    Json m = ports(); // three PHYs
    Json loop = Json::array();
    for (int i = 0; i < 6; ++i)
        loop.push_back({{"failed", i >= 3 ? 1 : 0}, {"linkSpeed", 8}});
    m["loopback"] = loop;
    SimController sim(machineWith(m));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    json::Array results;
    bool passed = false;
    ASSERT_EQ(a.startDiagPhyLoopBackTest(0, &results, &passed), 0);
    EXPECT_TRUE(passed); // the failures lie past the PHYs the buffer was sized for
    EXPECT_EQ(results.Size(), 3u);

    Json f = ports();
    f["faults"] = {{{"opcode", "0x07010000"}, {"status", 3}}};
    SimController failing(machineWith(f));
    AdapterDataCvf b(failing.ctrl(), nullptr);
    EXPECT_EQ(b.startDiagPhyLoopBackTest(0, &results, &passed), -1);
    EXPECT_EQ(failing.count("0x01120600"), 0u);
}

Json twelvePhys()
{
    Json l = Json::array();
    for (int i = 0; i < 12; ++i) {
        Json p = phy("0x1", 0, 0, true, 8);
        p["errors"] = {{"invalidDword", 100 + i}, {"disparity", 200 + i}, {"lossSync", 300 + i}, {"resetProblem", 400 + i}};
        l.push_back(p);
    }
    return l;
}

TEST(AdapterPorts, PhyErrorPageAddressesThePhy)
{
    struct Case {
        const char* name;
        int32_t phy;
        bool secondGeneration;
    };
    // The simulated firmware finds the PHY from the page address, the
    // upper-PHY flag at head byte 28 and the second-generation flag at byte 1.
    for (const Case& c : std::vector<Case>{{"PHY 9 from PHY 8 on", 9, false}, {"PHY 9 second generation", 9, true},
                                           {"PHY 3", 3, false}, {"PHY 8", 8, false}, {"PHY 11", 11, true}}) {
        SCOPED_TRACE(c.name);
        SimController sim(machineWith({{"phys", twelvePhys()}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint8_t page[28] = {};
        ASSERT_EQ(c.secondGeneration ? a.getConfigPageInfoMPI2(c.phy, page) : a.getConfigPageInfo(c.phy, page), 0);
        EXPECT_EQ(le32(page + 12), uint32_t(100 + c.phy));
        EXPECT_EQ(le32(page + 16), uint32_t(200 + c.phy));
        EXPECT_EQ(le32(page + 20), uint32_t(300 + c.phy));
        EXPECT_EQ(le32(page + 24), uint32_t(400 + c.phy));
        auto line = sim.requests("0x07040000").at(0);
        EXPECT_EQ(SimController::length(line), 59u);
    }
    SimController sim(machineWith({{"phys", twelvePhys()}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    uint8_t page[28] = {};
    EXPECT_EQ(a.getConfigPageInfo(12, page), -1); // the PHY count itself
    EXPECT_EQ(a.getConfigPageInfoMPI2(-1, page), -1);
    EXPECT_EQ(a.getConfigPageInfo(0, nullptr), -1);
    EXPECT_EQ(sim.count("0x07040000"), 0u);

    SimController none(machineWith({}));
    AdapterDataCvf b(none.ctrl(), nullptr);
    EXPECT_EQ(b.getConfigPageInfo(0, page), -1); // no PHYs
}

TEST(AdapterPorts, SasAddressChangeShowsInTheManufacturingData)
{
    Json mfc = "7856341200c500500000000000000000000000000000000000000000000000000000000000000000"
               "0000000000000000000000000000000000000000000000000000000000000000000000000000000000";
    for (bool secondGeneration : {false, true}) {
        SCOPED_TRACE(secondGeneration);
        SimController sim(machineWith({{"records", {{"0x010E0201", mfc}}}}));
        AdapterDataCvf a(sim.ctrl(), nullptr);
        uint64_t address = 0;
        ASSERT_EQ(a.getAdpSASAddress(&address), 0);
        EXPECT_EQ(address, 0x5000C50012345678ull);
        ASSERT_EQ(a.adpSetSASAdd(0x5000C50011223344ull, secondGeneration), 0);
        if (secondGeneration) {
            EXPECT_EQ(SimController::mbox(sim.requests("0x010E0204").at(0)), "00c500504433221100000000");
            EXPECT_EQ(sim.count("0x010E0202"), 0u);
        } else {
            EXPECT_EQ(sim.count("0x010E0204"), 0u);
            EXPECT_EQ(SimController::length(sim.requests("0x010E0202").at(0)), 80u);
        }
        ASSERT_EQ(a.getAdpSASAddress(&address), 0);
        EXPECT_EQ(address, 0x5000C50011223344ull);
        AdapterDataCvf next(sim.ctrl(), nullptr);
        ASSERT_EQ(next.getAdpSASAddress(&address), 0);
        EXPECT_EQ(address, 0x5000C50011223344ull);
    }
}

TEST(AdapterPorts, AFailedSasAddressWriteIsNotKept)
{
    SimController sim(machineWith({{"faults", {{{"opcode", "0x010E0202"}, {"status", 3}}}}}));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    EXPECT_EQ(a.adpSetSASAdd(0x5000C50011223344ull, false), 3);
    uint64_t address = 1;
    ASSERT_EQ(a.getAdpSASAddress(&address), 0);
    EXPECT_EQ(address, 0u);
}

TEST(AdapterPorts, MuxModeWriteShowsInTheNextRead)
{
    SimController sim(machineWith(ports()));
    AdapterDataCvf a(sim.ctrl(), nullptr);
    ASSERT_EQ(a.beginMuxInfoUpdate(), 0);
    ASSERT_EQ(a.setMuxMode(5, 2), 0);
    ASSERT_EQ(a.endMuxInfoUpdate(), 0);
    EXPECT_EQ(sim.count("0x07020200"), 1u);
    EXPECT_EQ(SimController::length(sim.requests("0x07020200")[0]), 5u);
    AdapterDataCvf next(sim.ctrl(), nullptr);
    uint8_t mode = 0;
    ASSERT_EQ(next.getMuxMode(&mode, 2), 0);
    EXPECT_EQ(mode, 5);
    ASSERT_EQ(next.getMuxMode(&mode, 0), 0);
    EXPECT_EQ(mode, 1);
}

} // namespace
} // namespace quovarn::testing
