// The PHY connection table (0x07010000), the connector table (0x07030000),
// the PCIe lane table (0x0C010000) and the controller state word
// (0x0B010000), through request 6/3 on pages laid out by the test.

#include <fstream>
#include <sstream>

#include "hadrix/core/HxDevicePages.h"
#include "tests/hadrix_records_phy/PhyFixture.h"
#include "tests/support/BuildPaths.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Drives the table and state requests against configuration pages the tests lay out themselves and
// compares the answers byte by byte. A fixture supplies the pages or a whole machine, the base
// SetUp initialises the library on it, and a test then sends the request or calls the library
// function directly. Output buffers mostly start as 0xEE, so a byte the library skipped can be
// told from one it cleared. usePages swaps the pages during a test and clears log and trace, so
// later log checks concern the latest swap. Expectations branch on kIsIT where the two flavours
// fill a record differently.
constexpr std::uint64_t kAddr = 0x5000C50000000000ull;

// Eight PHYs on two connectors: PHYs 0-3 on receptacle 2 (internal),
// 4-7 on receptacle 1 (external).
Json twoConnectors()
{
    // The receptacle numbers run against the PHY order on purpose: receptacle 1 belongs to the
    // later PHYs, so a table that merely followed the PHYs would have its two entries swapped.
    // PHYs 0-3 therefore get connector index 1, and PHYs 4-7 get index 0.
    std::vector<Connector> c;
    for (int i = 0; i < 8; ++i)
        c.push_back(i < 4 ? Connector{"Port 0-3", 2, 2} : Connector{"Port 4-7", 4, 1});
    return manufacturingPage7(c);
}

// SAS IO unit page 0 describes six of the eight PHYs (manufacturing page
// 5 has eight); what each PHY names as attached.
Json phyTablePages()
{
    Json p = Json::array();
    // PHY 4 carries the edge values. Its port 0x45 is expected back as 5, so the upper bits must
    // be dropped, and it is the one entry with port flags 0x08, which goes with the missing valid
    // bit. PHY 2 has handle 0 and no PHY page below, so its table entry must stay untouched.
    p.push_back(sasIoUnitPage0({{2, 0, 0, 0x0B, 0x70, 0x11},
                                {3, 0, 0, 0x0B, 0x70, 0x12},
                                {0, 0, 0, 0x0B, 0x70, 0},
                                {0, 0, 0, 0x0B, 0x70, 0x13},
                                {0x45, 0x08, 0, 0x0B, 0x70, 0x14},
                                {1, 0, 0, 0x0B, 0x70, 0x15}},
                               6));
    p.push_back(twoConnectors());
    p.push_back(sasPhyPage0(0, 0x11, 3));
    p.push_back(sasPhyPage0(1, 0x12, 7));
    p.push_back(sasPhyPage0(3, 0x13, 1));
    p.push_back(sasPhyPage0(4, 0x14, 2));
    p.push_back(sasPhyPage0(5, 0x15, 0));
    // PHY 6 lies beyond the six PHYs of the IO unit page, so this page matters just to a reader
    // that counts further: IT reports its device in the connection table, IR3 stops before it.
    p.push_back(sasPhyPage0(6, 0x16, 4));
    // Each address ends in its device's handle, so a mismatch in the table shows at once which
    // device page was used. The low three bits of the last argument are the device type, the
    // higher bits the protocols.
    p.push_back(sasDevicePage0(0x11, kAddr + 0x11, 0x0401)); // end device, SSP target
    p.push_back(sasDevicePage0(0x12, kAddr + 0x12, 0x0113)); // fanout expander, SMP initiator and target
    p.push_back(sasDevicePage0(0x13, kAddr + 0x13, 0x0000)); // nothing attached
    p.push_back(sasDevicePage0(0x14, kAddr + 0x14, 0x0081)); // SATA end device
    // Type 5 has an address and a valid handle but must still leave its entry unwritten, just like
    // type 0 of handle 0x13.
    p.push_back(sasDevicePage0(0x15, kAddr + 0x15, 0x0005)); // no known type
    p.push_back(sasDevicePage0(0x16, kAddr + 0x16, 0x0441)); // end device, SSP initiator and target
    return p;
}

class PhyTableTest : public PhyTest {
protected:
    Json pages() const override { return phyTablePages(); }
};

// Checks the connection table through the request: first the refused calls, then the filled
// entries, the entries left alone, and the tail behind the eighth PHY. The expected lists differ
// by flavour, the comparison loops are shared.
TEST_F(PhyTableTest, PhyConnectionTable)
{
    // 392 bytes are an 8-byte head and 24 entries of 16 bytes. The 0xEE fill shows that a refused
    // call writes nothing and that skipped entries keep the caller's bytes.
    std::vector<std::uint8_t> table(392, 0xEE);
    EXPECT_EQ(dcmd(0x07010000, table.data(), 391), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(table[0], 0xEE);
    EXPECT_EQ(dcmd(0x07010000, nullptr, 392), HX_ERR_NULL_POINTER);
    // Drops the lines of the two refused calls, so the log checks below can be met by the
    // successful request alone.
    clearLog();
    ASSERT_EQ(dcmd(0x07010000, table.data(), 392), HX_SUCCESS);
    // The entry for PHY i starts at 8 + 16 * i, so PHY 4 is at byte 72. Within it the address is
    // at 0, the attached PHY at 8, the connector at 11 and the flag word at 12.
    const auto entry = [&table](std::size_t i) { return table.data() + 8 + 16 * i; };
    struct Expected {
        std::size_t phy;
        std::uint64_t address;
        std::uint8_t attachedPhy;
        std::uint8_t connector;
        std::uint32_t bits;
    };
    const std::uint32_t valid = 1u << 17;
    std::vector<Expected> filled;
    std::vector<std::size_t> untouched;
    if (kIsIT) {
        // The PHY request counts manufacturing page 5's PHYs; PHYs beyond
        // SAS IO unit page 0's have no port.
        EXPECT_EQ(le(table.data(), 0, 4), 8u);
        // The flag word regroups the device info: the type stays in the low bits, 0x400 becomes
        // 0x200, 0x100 becomes 0x080, and 0x80 becomes 0x008. The port number starts at bit 11.
        // For PHY 0, device info 0x0401 and port 2 give 0x001 | 0x200 | 0x1000 plus the valid bit,
        // 0x21201.
        filled = {{0, kAddr + 0x11, 3, 1, 0x001 | 0x200 | 2u << 11 | valid},
                  {1, kAddr + 0x12, 7, 1, 0x003 | 0x010 | 0x080 | 3u << 11 | valid},
                  {4, kAddr + 0x14, 2, 0, 0x001 | 0x008 | 5u << 11},
                  {6, kAddr + 0x16, 4, 0, 0x001 | 0x040 | 0x200}};
        untouched = {2, 3, 5, 7};
        EXPECT_TRUE(logged("GetPhyConnections: Successfully retrieved phyconnections"));
        // The count in this line is the index of the PHY being handled, not the total of 8 in the
        // table's head.
        EXPECT_TRUE(logged("GetSASPhyConnection: count: 0x4, connectorIndex: 0x0, sasPortNumber: 0x5, "
                           "sasPortNumberValid: 0x0"));
        EXPECT_TRUE(logged("GetPhyConnections: Exit rval 0x0"));
    } else {
        // SAS IO unit page 0's count; no connector, port or valid bit.
        EXPECT_EQ(le(table.data(), 0, 4), 6u);
        // IR3 writes just the low ten bits of the flag word, so the upper bits keep what the
        // caller's buffer held. With the 0xEE fill PHY 0 reads 0xEEEEEC00 | 0x201; a caller that
        // wants zeros there has to clear the buffer first.
        const std::uint32_t kept = 0xEEEEEEEEu & ~0x3FFu;
        filled = {{0, kAddr + 0x11, 3, 0xEE, kept | 0x201},
                  {1, kAddr + 0x12, 7, 0xEE, kept | 0x093},
                  {4, kAddr + 0x14, 2, 0xEE, kept | 0x009}};
        untouched = {2, 3, 5, 6, 7};
        EXPECT_TRUE(logged("GetPHYConnections: Successfully Retrieved"));
    }
    for (const Expected& e : filled) {
        SCOPED_TRACE(e.phy);
        EXPECT_EQ(le(entry(e.phy), 0, 8), e.address);
        EXPECT_EQ(entry(e.phy)[8], e.attachedPhy);
        EXPECT_EQ(entry(e.phy)[11], e.connector);
        EXPECT_EQ(le(entry(e.phy), 12, 4), e.bits);
    }
    for (std::size_t i : untouched) {
        SCOPED_TRACE(i);
        // All 16 bytes must still be 0xEE: a PHY without a usable device is skipped whole, not
        // zeroed.
        EXPECT_EQ(std::count(entry(i), entry(i) + 16, 0xEE), 16);
    }
    // Entries 8 to 23 belong to no PHY here, and their 256 bytes must keep the fill as well.
    EXPECT_EQ(std::count(table.begin() + 8 + 16 * 8, table.end(), 0xEE), 392 - 8 - 16 * 8);
}

// Calls the library function directly with its last argument true. In that mode both flavours
// count the PHYs of the IO unit page, 6, whereas the request in IT answers 8 for the same pages.
TEST_F(PhyTableTest, TopologyCountAndTheTwentyFourEntriesOfTheRecord)
{
    KR_SAS_PHY_CONNECTIONS record{};
    ASSERT_EQ(GetSASPhyConnection(kPhyCtrl, &record, true), HX_SUCCESS);
    EXPECT_EQ(record.count, 6u);
    // PHY 6 has a PHY page and a device page, yet its address stays zero, because this mode ends
    // at the sixth PHY.
    EXPECT_EQ(record.phy[6].sasAddress, 0u);

    // A page claiming 40 PHYs: the record holds and counts 24.
    std::vector<IoUnitPhy> many(40, IoUnitPhy{0, 0, 0, 0x0B, 0x70, 0});
    // Swapping the pages also clears the trace, so the requests examined below stem from the next
    // call alone.
    usePages(Json::array({sasIoUnitPage0(many, 40), twoConnectors()}));
    record = {};
    ASSERT_EQ(GetSASPhyConnection(kPhyCtrl, &record, true), HX_SUCCESS);
    EXPECT_EQ(record.count, 24u);
    const auto reads = configRequests();
    // Address 0x17 is PHY 23, the last that fits, and 0x18 is PHY 24. Finding the first and not
    // the second shows that the loop itself is bounded, not just the count reported, so nothing is
    // written past the record's 24 entries.
    EXPECT_NE(std::find(reads.begin(), reads.end(), "READ_CURRENT ext=0x13 address=0x00000017"), reads.end());
    EXPECT_EQ(std::find(reads.begin(), reads.end(), "READ_CURRENT ext=0x13 address=0x00000018"), reads.end());

    // No SAS IO unit page 0: its result, nothing written.
    usePages(Json::array({twoConnectors(), absentPage(extKey(0x10, 0))}));
    // The fill replaces the previous result, so an unchanged count proves that the function failed
    // before writing.
    std::memset(&record, 0xEE, sizeof record);
    EXPECT_EQ(GetSASPhyConnection(kPhyCtrl, &record, true), 0x4022u);
    EXPECT_EQ(record.count, 0xEEEEEEEEu);
    if (kIsIT) {
        // No manufacturing page 7 in IT: its result, nothing written.
        usePages(Json::array({sasIoUnitPage0(many, 4), absentPage(kManufacturing7)}));
        EXPECT_EQ(GetSASPhyConnection(kPhyCtrl, &record, true), 0x4022u);
        EXPECT_EQ(record.count, 0xEEEEEEEEu);
    }
}

class ConnectorTest : public PhyTest {
protected:
    Json pages() const override { return Json::array({twoConnectors()}); }
};

// Checks order, PHY maps, type and name of the connectors, then receptacle numbers outside 1 to 8,
// and last a missing page.
TEST_F(ConnectorTest, ConnectorsInReceptacleOrderWithTheirPhys)
{
    // 168 bytes are an 8-byte head and 8 connectors of 20 bytes, one for each valid receptacle
    // number. One byte less is refused before anything is written.
    std::vector<std::uint8_t> table(168, 0xEE);
    EXPECT_EQ(dcmd(0x07030000, table.data(), 167), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(table[0], 0xEE);
    if (!kIsIT) {
        EXPECT_TRUE(logged("GetControllerConnectorInfo: dataTransferLength (167) < KR_SAS_CONNECTORS (168)"));
    }
    ASSERT_EQ(dcmd(0x07030000, table.data(), 168), HX_SUCCESS);
    EXPECT_EQ(le(table.data(), 0, 4), 2u);
    const auto c = [&table](std::size_t i) { return table.data() + 8 + 20 * i; };
    EXPECT_EQ(c(0)[0], 3); // receptacle 1, external
    // Bit n of this byte stands for PHY n, so PHYs 4-7 give 0xF0. PHYs 8-15 go into the next byte.
    EXPECT_EQ(c(0)[1], 0xF0);
    EXPECT_EQ(c(0)[2], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c(0) + 4)), "Port 4-7");
    EXPECT_EQ(c(1)[0], 2); // receptacle 2, internal
    EXPECT_EQ(c(1)[1], 0x0F);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c(1) + 4)), "Port 0-3");
    // Unlike the connection table, this one is cleared as a whole: the 120 bytes behind the two
    // connectors are zero although the buffer was filled with 0xEE.
    EXPECT_EQ(std::count(table.begin() + 8 + 40, table.end(), 0), 168 - 48);
    EXPECT_EQ(std::count(table.begin() + 4, table.begin() + 8, 0), 4);
    if (kIsIT) {
        EXPECT_TRUE(logged("GetControllerConnectorInfo: receptacleID:quadPhyMap[0]:quadPhyMap[1]:connectorName "
                           "1:240:0:Port 4-7"));
        // A receptacle without PHYs is logged too, with empty maps and name, though it is neither
        // counted nor given an entry.
        EXPECT_TRUE(logged("GetControllerConnectorInfo: receptacleID:quadPhyMap[0]:quadPhyMap[1]:connectorName "
                           "3:0:0:"));
    }

    // One set of connectors and the expected count and first entry. With no valid receptacle the
    // expected entry is all zero.
    struct ReceptacleCase {
        const char* what;
        std::vector<Connector> phys;
        std::uint32_t count;
        std::uint8_t map0;
        std::uint8_t map1;
        std::uint8_t type;
    };
    // Nine PHYs with receptacle 0 are ignored, but they still take up PHY numbers. The tenth is
    // PHY 9, which is bit 1 of the second map byte, 0x02. Its location 7 yields type 0.
    std::vector<Connector> tenth(9, Connector{"none", 2, 0});
    tenth.push_back({"Port 9", 7, 3});
    const ReceptacleCase cases[] = {
        {"all invalid", {{"A", 2, 0}, {"B", 2, 9}}, 0, 0, 0, 0},
        {"PHY 9 alone", tenth, 1, 0, 0x02, 0},
        {"one of two", {{"A", 4, 9}, {"B", 2, 8}}, 1, 0x02, 0, 2},
    };
    for (const ReceptacleCase& rc : cases) {
        SCOPED_TRACE(rc.what);
        usePages(Json::array({manufacturingPage7(rc.phys)}));
        std::fill(table.begin(), table.end(), 0xEE);
        ASSERT_EQ(dcmd(0x07030000, table.data(), 168), HX_SUCCESS);
        EXPECT_EQ(le(table.data(), 0, 4), rc.count);
        EXPECT_EQ(c(0)[0], rc.type);
        EXPECT_EQ(c(0)[1], rc.map0);
        EXPECT_EQ(c(0)[2], rc.map1);
        // Byte 28 is where the second entry starts, 8 + 20, so everything behind the first
        // connector must be cleared.
        EXPECT_EQ(std::count(table.begin() + 28, table.end(), 0), 168 - 28);
    }
    // usePages clears the log for each case, so this line comes from the last one, where PHY 0
    // names receptacle 9.
    EXPECT_TRUE(logged("GetControllerConnectorInfo: Error Invalid ReceptacleID 0x9 for Ph 0x0 in Man Page 7 must be "
                       "between (1..8)"));

    usePages(Json::array({absentPage(kManufacturing7)}));
    EXPECT_EQ(dcmd(0x07030000, table.data(), 168), 0x4022u);
    EXPECT_TRUE(logged(kIsIT ? "GetControllerConnectorInfo: GetManufacturingPage7 failed 0x4022"
                             : "GetControllerConnectorInfo: Error getting Man page 7"));
}

// PCIe IO unit page 0 of three lanes, page 1 describing two of them.
Json lanePages(bool withConnectors)
{
    Json p = Json::array();
    // The PCIe page shares the entry layout of the SAS one, so the same builder serves with
    // another page type. The fields become link number, lane flags, negotiated rate and attached
    // handle, and flag 0x08 marks lane 1 as disabled.
    p.push_back(sasIoUnitPage0({{5, 0, 0, 4, 0, 0x30}, {6, 0, 0x08, 2, 0, 0x31}, {7, 0, 0, 9, 0, 0}}, 3, 0x1B));
    // The entries of this page are 12 bytes apart: bytes 21 and 33 hold the clocking of lanes 0
    // and 1, bytes 23 and 35 their rate limits with the maximum in the high half. Lane 2 has no
    // entry, so its maximum must come out as 0.
    p.push_back(wholePage(extKey(0x1B, 1), 44, {{21, 1, 1}, {23, 1, 0x40}, {33, 1, 3}, {35, 1, 0x41}}));
    // The key address is 0x20000000 plus the handle, which selects the device page by handle. The
    // value at byte 28 gives the type in its low bits: 3 here, and 1 from the 0x21 of the next
    // page.
    p.push_back(wholePage(extKey(0x1D, 0, 0x20000030), 56, {{12, 8, 0x0102030405060708ull}, {24, 2, 0x30}, {28, 4, 3}}));
    p.push_back(wholePage(extKey(0x1D, 0, 0x20000031), 56, {{12, 8, 0x11}, {24, 2, 0x31}, {28, 4, 0x21}}));
    p.push_back(withConnectors ? twoConnectors() : absentPage(kManufacturing7));
    return p;
}

class LaneTest : public PhyTest {
protected:
    Json pages() const override { return lanePages(true); }
};

// Checks the full 16-byte lane entries, then the same request without manufacturing page 7.
TEST_F(LaneTest, LaneTableWithClockingSpeedsAndConnectors)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    std::vector<std::uint8_t> table(392, 0xEE);
    EXPECT_EQ(dcmd(0x0C010000, table.data(), 391), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(table[0], 0xEE);
    ASSERT_EQ(dcmd(0x0C010000, table.data(), 392), HX_SUCCESS);
    const auto lane = [&table](std::size_t i) { return table.data() + 8 + 16 * i; };
    EXPECT_EQ(le(table.data(), 0, 4), 3u);
    struct Expected {
        std::uint64_t wwid;
        std::uint8_t byte10, connector, byte13, maximum, speed;
    };
    // Lane 0: NVMe, SRIS clocking, 8 GT/s of 8; lane 1: a switch on a
    // disabled lane (bit 0, the readers' disabled flag) whose minimum rate
    // is set; lane 2: nothing, outside page 1.
    const Expected expected[] = {{0x0102030405060708ull, 3 << 2 | 2, 1, 5 << 1 | 0x80, 4, 4},
                                 {0x11, 1 << 2 | 0, 1, 6 << 1 | 0x01, 0, 1},
                                 {0, 0, 1, 7 << 1 | 0x80, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(le(lane(i), 0, 8), expected[i].wwid);
        EXPECT_EQ(le(lane(i), 8, 2), 0xFFFFu);
        EXPECT_EQ(lane(i)[10], expected[i].byte10);
        EXPECT_EQ(lane(i)[11], expected[i].connector);
        EXPECT_EQ(lane(i)[12], 0x0F);
        EXPECT_EQ(lane(i)[13], expected[i].byte13);
        EXPECT_EQ(lane(i)[14], expected[i].maximum);
        EXPECT_EQ(lane(i)[15], expected[i].speed);
    }
    EXPECT_EQ(std::count(table.begin() + 8 + 48, table.end(), 0), 392 - 56);
    EXPECT_TRUE(logged("GetCtrlPcieConfigLaneConnectionInfo: laneIndex: 0x2, lane->connectorIndex: 0x1"));

    // Without manufacturing page 7 the lanes are filled and its result answered.
    usePages(lanePages(false));
    // This failure is partial: the caller gets an error result along with a filled table. The
    // connector index is 0xFF for unknown, while count and rates are still there.
    ASSERT_EQ(dcmd(0x0C010000, table.data(), 392), 0x4022u);
    EXPECT_EQ(le(table.data(), 0, 4), 3u);
    EXPECT_EQ(lane(0)[11], 0xFF);
    EXPECT_EQ(lane(0)[14], 4);
}

// The direct call fills a leaner record than the request: there are no clocking bits, no link
// number and no disabled flag, so an enabled lane reads 0x80 and a disabled one 0.
TEST_F(LaneTest, LanesWithASwitchOrNvmeDeviceForTheTopology)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    KR_PCIE_LANE_CONNECTIONS record{};
    ASSERT_EQ(GetPCIeLaneConnection(kPhyCtrl, &record), HX_SUCCESS);
    EXPECT_EQ(record.count, 3u);
    EXPECT_EQ(record.lane[0].wwid, 0x0102030405060708ull);
    EXPECT_EQ(record.lane[0].reserved8, 0xFFFF);
    EXPECT_EQ(record.lane[0].typeAndClocking, 3 << 2);
    EXPECT_EQ(record.lane[0].connectorIndex, 1);
    EXPECT_EQ(record.lane[0].linkAndEnabled, 0x80);
    EXPECT_EQ(record.lane[1].wwid, 0x11u); // a switch, on a disabled lane
    EXPECT_EQ(record.lane[1].typeAndClocking, 1 << 2);
    EXPECT_EQ(record.lane[1].linkAndEnabled, 0);
    // The record starts as zeros, and a lane without a device is skipped whole; a filled lane
    // would read 0xFFFF here.
    EXPECT_EQ(record.lane[2].reserved8, 0); // nothing attached
    EXPECT_TRUE(logged("GetPCIeLaneConnection: count: 0x1, lane->connectorIndex: 0x1"));
}

class StateTest : public PhyTest {
protected:
    Json pages() const override { return Json::array({sasDevicePage0(0x11, kAddr, 0x401)}); }
};

// The state is derived from how a read of a SAS device page ends, so each case steers that read
// through its pages or an injected fault.
TEST_F(StateTest, ControllerStateFromTheDevicePageProbe)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    std::uint8_t state[4];
    EXPECT_EQ(dcmd(0x0B010000, state, 3), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(dcmd(0x0B010000, nullptr, 4), HX_ERR_NULL_POINTER);
    struct StateCase {
        const char* what;
        Json pages;
        Json faults;
        std::uint32_t result;
        std::uint32_t state;
        const char* line;
    };
    const StateCase cases[] = {
        {"a device", pages(), Json::array(), 0, 12, "GetOOBStatus: Controller is operational, controller state: 0xc"},
        {"no device page", Json::array(), Json::array(), 0, 12,
         "GetOOBStatus: Controller is operational, controller state: 0xc"},
        {"not ready", pages(),
         Json::parse(R"([{"extPageType": 18, "iocStatus": "0x0020", "iocLogInfo": "0xF0001"}])"), 0, 11,
         "GetOOBStatus: Controller is not ready,controller state: 0xb"},
        {"busy", pages(), Json::parse(R"([{"extPageType": 18, "iocStatus": "0x0002"}])"), 0x4002, 0,
         "GetOOBStatus: Controller might have reset,controller state: 0x0"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        usePages(c.pages, [&c](Json& m) { m["hbas"][kPhyIoc]["faults"] = c.faults; });
        // The fill makes the zero expected in the busy case meaningful: the word has to be written
        // even when the request fails.
        std::memset(state, 0xEE, sizeof state);
        EXPECT_EQ(dcmd(0x0B010000, state, 4), c.result);
        EXPECT_EQ(le(state, 0, 4), c.state);
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(logged("GetOOBStatus: GetSASDevicePage0 for devHandle 0xffff"));
        EXPECT_TRUE(logged("GetSASDevicePage0: PageAddress(Form:Handle) : 0xffff "));
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The flavour's HBA as its description gives it, the pages built by the
// simulator's model: IT 16 PHYs on four connectors of four, IR3 8 on two;
// an expander on PHYs 0-3, a drive on PHY 4; IT's PCIe lane 0 with an NVMe
// device.
class ModelTest : public PhyTest {
protected:
    // The base machine and the connector loop both take the PHY count from here, so connectors and
    // HBA stay in step.
    int phys() const override { return kIsIT ? 16 : 8; }
    Json machine() const override
    {
        Json m = PhyTest::machine();
        Json& h = m["hbas"][kPhyIoc];
        // The base class has set an empty page list; removing the key leaves the pages to the
        // simulator's model.
        h.erase("configPages");
        Json connectors = Json::array();
        for (int c = 0; c < phys() / 4; ++c)
            connectors.push_back({{"name", "Conn " + std::to_string(c)},
                                  {"location", c % 2 == 0 ? "internal" : "external"},
                                  {"phys", {4 * c, 4 * c + 1, 4 * c + 2, 4 * c + 3}}});
        h["connectors"] = connectors;
        h["sasDevices"] = Json::parse(R"([{"sasAddress": "0x500605B000000100", "deviceInfo": "0x0113"},
                                          {"sasAddress": "0x5000C50000000200", "deviceInfo": "0x0401"}])");
        Json sasPhys = Json::array();
        // PHYs 0-3 form one wide link to the expander, each with its own attached PHY number, and
        // PHY 4 leads to the drive.
        for (int i = 0; i < 5; ++i)
            sasPhys.push_back({{"attached", i < 4 ? "0x500605B000000100" : "0x5000C50000000200"},
                               {"attachedPhy", i},
                               {"deviceInfo", "0x70"}});
        h["sasPhys"] = sasPhys;
        if (kIsIT) {
            h["lanes"] = 2;
            h["pcieDevices"] = Json::parse(R"([{"wwid": "0x0102030405060708", "deviceType": 3}])");
            h["pcieLanes"] = Json::parse(R"([{"attached": "0x0102030405060708"}])");
        }
        return m;
    }
};

// Runs the same requests on the model's pages and also checks the port addresses the library keeps
// for its controller.
TEST_F(ModelTest, TablesFromTheModelsPages)
{
    std::vector<std::uint8_t> connectors(168, 0xEE);
    ASSERT_EQ(dcmd(0x07030000, connectors.data(), 168), HX_SUCCESS);
    EXPECT_EQ(le(connectors.data(), 0, 4), kIsIT ? 4u : 2u);
    for (int c = 0; c < phys() / 4; ++c) {
        SCOPED_TRACE(c);
        const std::uint8_t* e = connectors.data() + 8 + 20 * c;
        EXPECT_EQ(e[0], c % 2 == 0 ? 2 : 3);
        // The two map bytes are read as one little-endian word, so connector 2 with PHYs 8-11
        // gives 0x0F00.
        EXPECT_EQ(le(e, 1, 2), 0x0Fu << (4 * c));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 4), 6), "Conn " + std::to_string(c));
    }

    std::vector<std::uint8_t> table(392, 0);
    ASSERT_EQ(dcmd(0x07010000, table.data(), 392), HX_SUCCESS);
    EXPECT_EQ(le(table.data(), 0, 4), static_cast<std::uint64_t>(phys()));
    const std::uint8_t* expander = table.data() + 8 + 16 * 2;
    EXPECT_EQ(le(expander, 0, 8), 0x500605B000000100ull);
    EXPECT_EQ(expander[8], 2);
    // The mask keeps the ten bits both flavours write, leaving out IT's port number and valid bit.
    EXPECT_EQ(le(expander, 12, 4) & 0x3FFu, 0x093u); // fanout expander, SMP initiator and target
    const std::uint8_t* drive = table.data() + 8 + 16 * 4;
    EXPECT_EQ(le(drive, 0, 8), 0x5000C50000000200ull);
    EXPECT_EQ(le(drive, 12, 4) & 0x3FFu, 0x201u);
    if (kIsIT) {
        EXPECT_EQ(drive[11], 1); // the second connector
    }
    EXPECT_EQ(std::count(table.begin() + 8 + 16 * 5, table.end(), 0), 392 - 8 - 16 * 5);

    const CHXCtrl* ctrl = GetCtrl(kPhyCtrl);
    EXPECT_EQ(ctrl->m_portCount, phys());
    if (kIsIT) {
        // IT keeps one address per PHY, so the expander is still found at index 3 and the drive at
        // 4. IR3 keeps each distinct address once: four PHYs share the expander's entry, the count
        // is 2 and the drive is at index 1.
        EXPECT_EQ(ctrl->m_portSasAddr[3], 0x500605B000000100ull);
        EXPECT_EQ(ctrl->m_portSasAddr[4], 0x5000C50000000200ull);
        std::vector<std::uint8_t> lanes(392, 0);
        ASSERT_EQ(dcmd(0x0C010000, lanes.data(), 392), HX_SUCCESS);
        EXPECT_EQ(le(lanes.data(), 0, 4), 2u);
        EXPECT_EQ(le(lanes.data(), 8, 8), 0x0102030405060708ull);
        // The shift drops the clocking bits and leaves the device type.
        EXPECT_EQ(lanes[8 + 10] >> 2, 3);
        EXPECT_EQ(lanes[8 + 13] & 0x80, 0x80);
        std::uint8_t state[4] = {};
        ASSERT_EQ(dcmd(0x0B010000, state, 4), HX_SUCCESS);
        EXPECT_EQ(le(state, 0, 4), 12u);
    } else {
        EXPECT_EQ(ctrl->m_portSasAddrCount, 2);
        EXPECT_EQ(ctrl->m_portSasAddr[1], 0x5000C50000000200ull);
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing


namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The bundled machine as the tool's simulator binary runs it.
class BundledTest : public PhyTest {
protected:
    // Replaces the base machine completely, so phys() and pages() have no effect here. That is why
    // the test below spells out 16 and 8 instead of calling phys(), which would return 8 for both
    // flavours.
    Json machine() const override
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        std::stringstream text;
        text << in.rdbuf();
        return Json::parse(text.str());
    }
};

TEST_F(BundledTest, ConnectorsPortsAndStateOfTheBundledHbas)
{
    std::vector<std::uint8_t> connectors(168, 0xEE);
    ASSERT_EQ(dcmd(0x07030000, connectors.data(), 168), HX_SUCCESS);
    EXPECT_EQ(le(connectors.data(), 0, 4), kIsIT ? 4u : 2u);
    for (unsigned c = 0; c < (kIsIT ? 4u : 2u); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(le(connectors.data() + 8 + 20 * c, 1, 2), 0x0Fu << (4 * c)); // four PHYs each
    }
    // Every PHY is counted; the bundled machine's drives fill some entries.
    std::vector<std::uint8_t> table(392, 0);
    ASSERT_EQ(dcmd(0x07010000, table.data(), 392), HX_SUCCESS);
    EXPECT_EQ(le(table.data(), 0, 4), kIsIT ? 16u : 8u);
    EXPECT_EQ(GetCtrl(kPhyCtrl)->m_portCount, kIsIT ? 16 : 8);
    std::vector<std::uint8_t> buffer(8, 0);
    EXPECT_EQ(dcmd(0x01130200, nullptr, 8), HX_ERR_NULL_POINTER);
    // The mailbox byte names device 0x50, which the controller does not have. The buffer is valid
    // this time, so the lookup is what fails.
    EXPECT_EQ(dcmd(0x01130200, buffer.data(), 8, {{HX_DCMD_MBOX_DEVICE_ID, 0x50}}), HX_ERR_DEVICE_NOT_FOUND);
    if (kIsIT) {
        std::vector<std::uint8_t> lanes(392, 0);
        ASSERT_EQ(dcmd(0x0C010000, lanes.data(), 392), HX_SUCCESS);
        EXPECT_EQ(le(lanes.data(), 0, 4), 16u);
        std::uint8_t state[4] = {};
        ASSERT_EQ(dcmd(0x0B010000, state, 4), HX_SUCCESS);
        EXPECT_EQ(le(state, 0, 4), 12u);
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
