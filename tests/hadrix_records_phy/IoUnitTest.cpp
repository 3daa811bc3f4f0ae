// The port SAS addresses of discovery, the PHY reset and error-log clear
// of request 1/48 and the PHY loopback test of DCMD 0x01120600.

#include "tests/hadrix_records_phy/PhyFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Runs discovery, PHY resets and the loopback test against a simulated SAS controller and checks
// both the answers and the traffic behind them. PortTest describes PHYs and attached devices as
// configuration pages, then compares the controller's port table and the traced page reads.
// IoUnitTest describes four PHYs in the machine, sends requests through resetPhy and loopback, and
// gets the resulting operations back from the trace with ioUnitControls. Waits are measured on the
// simulated clock, read before and after the call under test. The loopback tests run for IT only.
constexpr std::uint64_t kExpander = 0x500605B000000100ull;
constexpr std::uint64_t kDrive = 0x5000C50000000200ull;

// Eight initiator PHYs: 0 and 1 on one expander, 2 on a drive, 5 and 6
// virtual, 7 disabled.
class PortTest : public PhyTest {
protected:
    Json pages() const override
    {
        Json p = Json::array();
        std::vector<IoUnitPhy> phys(8, IoUnitPhy{0, 0, 0, 0x0B, 0x70, 0});
        phys[7].phyFlags = 0x08;
        p.push_back(sasIoUnitPage0(phys, 8));
        p.push_back(sasPhyPage0(0, 0x11, 0));
        p.push_back(sasPhyPage0(1, 0x11, 1));
        p.push_back(sasPhyPage0(2, 0x12, 0));
        p.push_back(sasPhyPage0(3, 0, 0));
        p.push_back(sasPhyPage0(4, 0, 0));
        p.push_back(sasPhyPage0(5, 0, 0, 0x1000));
        p.push_back(sasPhyPage0(6, 0, 0, 0x1000));
        // PHY 7 names the drive although it is disabled, so a discovery that read it would leave
        // kDrive in its entry.
        p.push_back(sasPhyPage0(7, 0x12, 0));
        p.push_back(sasDevicePage0(0x11, kExpander, 0x0112));
        p.push_back(sasDevicePage0(0x12, kDrive, 0x0401));
        return p;
    }
};

TEST_F(PortTest, DiscoveryRecordsThePortsAndTheirAttachedAddresses)
{
    const CHXCtrl* ctrl = GetCtrl(kPhyCtrl);
    ASSERT_NE(ctrl, nullptr);
    if (kIsIT) {
        // IT leaves out the virtual PHYs but counts the disabled one, 8 - 2 = 6. Its addresses are
        // indexed by PHY, so the expander appears under both 0 and 1.
        EXPECT_EQ(ctrl->m_portCount, 6); // eight PHYs, two of them virtual
        EXPECT_EQ(ctrl->m_portSasAddr[0], kExpander);
        EXPECT_EQ(ctrl->m_portSasAddr[1], kExpander);
        EXPECT_EQ(ctrl->m_portSasAddr[2], kDrive);
        EXPECT_EQ(ctrl->m_portSasAddr[3], 0u);
        EXPECT_EQ(ctrl->m_portSasAddr[7], 0u); // disabled: not read
    } else {
        // IR3 leaves out the disabled PHY but counts the virtual ones, 8 - 1 = 7. Its list holds
        // an address once, so PHYs 0 and 1 share entry 0 and the drive moves up to entry 1.
        EXPECT_EQ(ctrl->m_portCount, 7); // eight PHYs, one disabled
        EXPECT_EQ(ctrl->m_portSasAddrCount, 2);
        EXPECT_EQ(ctrl->m_portSasAddr[0], kExpander);
        EXPECT_EQ(ctrl->m_portSasAddr[1], kDrive);
    }

    // Discovery again, as traced: SAS IO unit page 0, then SAS PHY page 0
    // and the attached device's page 0 of each enabled initiator PHY.
    CleanupAenHandler();
    ResetSystemObject();
    ResetInitState();
    close_ioctl_handler();
    usePages(pages());
    HX_CTRL_LIST list;
    ASSERT_EQ(send(HX_SYSTEM_CMD_TYPE, HX_INIT_LIB, 0, reinterpret_cast<std::uint8_t*>(&list), sizeof list),
              HX_SUCCESS);
    std::vector<std::string> reads;
    for (const std::string& r : configRequests())
        if (r.find("ext=0x1") != std::string::npos && r.rfind("READ_CURRENT", 0) == 0)
            reads.push_back(r);
    // (the version lines' controller information reads pages after them)
    ASSERT_GE(reads.size(), 17u);
    // The 17 are two reads of the device walk, one IO unit page and a pair for each of PHYs 0 to
    // 6. The size is asserted first because resize would pad a shorter list with empty strings.
    reads.resize(17);
    // Address 0x20000011 names handle 0x11 itself, while 0x0000FFFF and 0x00000011 ask for the
    // device that follows. A PHY with nothing attached still causes a read, for handle 0, and its
    // failure is the 0x4022 that IT logs.
    const std::vector<std::string> expected = {
        // the device cache's walk: the expander, then a drive without an
        // enclosure ends it
        "READ_CURRENT ext=0x12 address=0x0000FFFF", "READ_CURRENT ext=0x12 address=0x00000011",
        "READ_CURRENT ext=0x10 address=0x00000000", "READ_CURRENT ext=0x13 address=0x00000000",
        "READ_CURRENT ext=0x12 address=0x20000011", "READ_CURRENT ext=0x13 address=0x00000001",
        "READ_CURRENT ext=0x12 address=0x20000011", "READ_CURRENT ext=0x13 address=0x00000002",
        "READ_CURRENT ext=0x12 address=0x20000012", "READ_CURRENT ext=0x13 address=0x00000003",
        "READ_CURRENT ext=0x12 address=0x20000000", "READ_CURRENT ext=0x13 address=0x00000004",
        "READ_CURRENT ext=0x12 address=0x20000000", "READ_CURRENT ext=0x13 address=0x00000005",
        "READ_CURRENT ext=0x12 address=0x20000000", "READ_CURRENT ext=0x13 address=0x00000006",
        "READ_CURRENT ext=0x12 address=0x20000000"};
    EXPECT_EQ(reads, expected);
    if (kIsIT) {
        EXPECT_TRUE(logged("SetSASAddresses: virtualPhyCount is 0x2 for ctrl id 5000000"));
        EXPECT_TRUE(logged("SetSASAddresses: PhyInfo[5] is 0x1000 for ctrl id 5000000"));
        EXPECT_TRUE(logged("SetSASAddresses: failed to get GetSASDevicePage0, retVal = 0x4022"));
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Four PHYs: 0 disabled, 1 at 6 Gbit/s, 2 at 12 Gbit/s with one invalid
// dword in a loopback, 3 at 12 Gbit/s with counters to clear.
Json loopbackPhys()
{
    return Json::parse(R"([
      {"phyFlags": "0x08"},
      {"negotiatedLinkRate": "0x0A"},
      {"negotiatedLinkRate": "0x0B", "loopbackErrors": {"invalidDwordCount": 1}},
      {"negotiatedLinkRate": "0x0B", "counters": {"invalidDwordCount": 5, "lossDwordSynchCount": 7}}
    ])");
}

class IoUnitTest : public PhyTest {
protected:
    int phys() const override { return 4; }
    Json machine() const override
    {
        Json m = PhyTest::machine();
        m["hbas"][kPhyIoc]["sasPhys"] = loopbackPhys();
        return m;
    }
    static std::uint32_t resetPhy(std::uint8_t code, std::uint8_t phy)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_RESET_PHY_LINK;
        r.ctrlId = kPhyCtrl;
        r.cmdParam_1b[0] = code;
        r.cmdParam_1b[1] = phy;
        return entry(&r);
    }
    // "operation=0x06 phy=2 iocstatus=0x0000" of each IO UNIT CONTROL traced.
    std::vector<std::string> ioUnitControls() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            if (l.find("function=0x1B") == std::string::npos)
                continue;
            // The leading space keeps a key from matching the tail of a longer one. For the last
            // field of a line the inner find gives npos, and the oversized length makes substr run
            // to the end. A missing key gives an empty string.
            const auto field = [&l](const std::string& key) {
                const auto at = l.find(" " + key + "=");
                return at == std::string::npos ? std::string() : l.substr(at + 1, l.find(' ', at + 1) - at - 1);
            };
            out.push_back(field("operation") + " " + field("phy") + " " + field("iocstatus"));
        }
        return out;
    }
    std::uint32_t invalidDwords(std::uint8_t phy)
    {
        HXPage page(28, 0);
        EXPECT_EQ(GetSASPhyPage1(kPhyCtrl, phy, page), HX_SUCCESS);
        return static_cast<std::uint32_t>(le(page.data(), 12, 4));
    }
    // The loopback test of t seconds into a buffer for the four PHYs.
    std::uint32_t loopback(std::vector<std::uint8_t>& buffer, std::uint8_t seconds, std::uint32_t length = 72 + 24 * 4)
    {
        // Refilled to the full 168 bytes on each call, even when length claims fewer, so results
        // of an earlier run cannot pass for new ones.
        buffer.assign(72 + 24 * 4, 0xEE);
        return dcmd(0x01120600, buffer.data(), length, {{HX_DCMD_MBOX_TEST_TIME, seconds}});
    }
};

TEST_F(IoUnitTest, PhyResetCodesAndRefusals)
{
    if (!kIsIT) {
        EXPECT_EQ(resetPhy(1, 2), HX_ERR_INVALID_CMD);
        EXPECT_TRUE(ioUnitControls().empty());
        return;
    }
    for (std::uint8_t code = 1; code <= 5; ++code)
        EXPECT_EQ(resetPhy(code, 2), HX_SUCCESS);
    // The IOC status comes back with 0x4000 added: 0x0007 in the trace is 0x4007 here. An unknown
    // code is still sent, as operation 0 on PHY 0; the PHY 2 that was asked for shows only in the
    // log line.
    EXPECT_EQ(resetPhy(9, 2), 0x4007u); // operation 0, refused
    EXPECT_EQ(resetPhy(1, 9), 0x4007u); // no PHY 9
    const std::vector<std::string> expected = {
        "operation=0x06 phy=2 iocstatus=0x0000", "operation=0x07 phy=2 iocstatus=0x0000",
        "operation=0x08 phy=2 iocstatus=0x0000", "operation=0x85 phy=2 iocstatus=0x0000",
        "operation=0x86 phy=2 iocstatus=0x0000", "operation=0x00 phy=0 iocstatus=0x0007",
        "operation=0x06 phy=9 iocstatus=0x0007"};
    EXPECT_EQ(ioUnitControls(), expected);
    EXPECT_TRUE(logged("ResetPhyLink: Entry operation 0x9, PhyNum 0x2"));
    EXPECT_TRUE(logged("ResetPhyLink: Exit retVal 0x4007"));
    for (const std::string& l : traced("mpi ioc=0 function=0x1B"))
        EXPECT_NE(l.find("frame=44"), std::string::npos) << l;

    // Clearing the error log zeroes the PHY's counters.
    EXPECT_EQ(invalidDwords(3), 5u);
    EXPECT_EQ(resetPhy(3, 3), HX_SUCCESS);
    EXPECT_EQ(invalidDwords(3), 0u);
}

TEST_F(IoUnitTest, LoopbackTimesAndBufferSize)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    std::vector<std::uint8_t> buffer;
    struct TimeCase {
        std::uint8_t given;
        double waited;
    };
    // Times below 2 are raised to 2, and 180 is the longest accepted; 181 is refused further down
    // and logged as 0xb5.
    for (const TimeCase c : {TimeCase{0, 2}, TimeCase{1, 2}, TimeCase{2, 2}, TimeCase{180, 180}}) {
        SCOPED_TRACE(static_cast<int>(c.given));
        const double before = simSeconds();
        EXPECT_EQ(loopback(buffer, c.given), HX_SUCCESS);
        EXPECT_DOUBLE_EQ(simSeconds() - before, c.waited);
    }
    // Drops the operations of the accepted runs, so the empty list below proves that a refused
    // time or size stops the test before any PHY is touched.
    clearTrace();
    EXPECT_EQ(loopback(buffer, 181), HX_ERR_INVALID_OPERATION);
    // (the simulated clock has run on: the text is found in the log as written)
    EXPECT_NE(logText().find("StartPhyLoopbackTest: Error: invalid time is provided for phy loop back - 0xb5\n"),
              std::string::npos);
    EXPECT_EQ(loopback(buffer, 5, 72 + 24 * 4 - 1), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(ioUnitControls().empty());
    EXPECT_EQ(buffer[68], 0xEE);
    EXPECT_EQ(dcmd(0x01120600, nullptr, 200, {{HX_DCMD_MBOX_TEST_TIME, 5}}), HX_ERR_NULL_POINTER);
}

TEST_F(IoUnitTest, LoopbackRecordsOfEachPhy)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(loopback(buffer, 3), HX_SUCCESS);
    // Each PHY's error log cleared, then one diagnostic for all.
    EXPECT_EQ(ioUnitControls(), (std::vector<std::string>{
                                    "operation=0x08 phy=0 iocstatus=0x0000", "operation=0x08 phy=1 iocstatus=0x0000",
                                    "operation=0x08 phy=2 iocstatus=0x0000", "operation=0x08 phy=3 iocstatus=0x0000",
                                    "operation=0x83 phy=0 iocstatus=0x0000"}));
    // The call succeeds although PHYs failed: the overall result is in byte 68, the reason for
    // each PHY in its own record, and byte 69 holds the PHY count.
    EXPECT_EQ(buffer[68], 5);
    EXPECT_EQ(buffer[69], 4);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 68, 0xEE), 68);
    struct Expected {
        std::uint8_t flags, status;
        std::uint16_t rate;
        std::uint32_t invalid, loss;
    };
    // Bit 0 of the flags marks a disabled PHY, 0xEE | 0x01 = 0xEF, and the other bits stay as the
    // caller had them. Status is 1 for disabled, 2 for the 6 Gbit/s link and 4 for the invalid
    // dword. PHY 3 reports 0 rather than its 5 and 7 because the error logs are cleared before the
    // diagnostic.
    const Expected expected[] = {{0xEE | 0x01, 1, 0xEEEE, 0xEEEEEEEE, 0xEEEEEEEE}, // disabled: no counters
                                 {0xEE & ~0x01, 2, 0x0A, 0, 0},
                                 {0xEE & ~0x01, 4, 0x0B, 1, 0},
                                 {0xEE & ~0x01, 0, 0x0B, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Records of 24 bytes follow a 72-byte header: PHY 3 starts at 72 + 72 = 144 and ends with
        // the buffer at 168.
        const std::uint8_t* rec = buffer.data() + 72 + 24 * i;
        EXPECT_EQ(rec[0], expected[i].flags);
        EXPECT_EQ(rec[1], expected[i].status);
        EXPECT_EQ(le(rec, 2, 2), expected[i].rate);
        EXPECT_EQ(le(rec, 4, 4), expected[i].invalid);
        EXPECT_EQ(le(rec, 12, 4), expected[i].loss);
        EXPECT_EQ(le(rec, 20, 4), 0xEEEEEEEEu); // untouched
    }
}

TEST_F(IoUnitTest, RefusedDiagnosticsAndErrorLogClears)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    struct RefusalCase {
        const char* what;
        const char* faults;
        bool allClean;
        std::uint8_t status;
        double waited;
        std::size_t diagnostics;
    };
    // The 3 test seconds pass even when the diagnostic is refused. IOC status 0x0008 brings a
    // second attempt and ten more seconds, 3 + 10 = 13, while 0x0002 is not tried again. A
    // diagnostic that stays refused puts its IOC status in byte 68; one accepted on the second
    // attempt leaves the 5 caused by the failing PHYs.
    const RefusalCase cases[] = {
        {"invalid state twice", R"([{"operation": "0x83", "iocStatus": "0x0008"}])", false, 0x08, 13, 2},
        {"invalid state once", R"([{"operation": "0x83", "iocStatus": "0x0008", "times": 1}])", false, 5, 13, 2},
        {"busy", R"([{"operation": "0x83", "iocStatus": "0x0002"}])", false, 0x02, 3, 1},
        {"clean", "[]", true, 0, 3, 1},
        {"clear refused on a clean PHY", R"([{"operation": "0x08", "iocStatus": "0x0004", "skip": 3}])", true, 5, 3,
         1},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        usePages(pages(), [&c](Json& m) {
            m["hbas"][kPhyIoc]["faults"] = Json::parse(c.faults);
            // Four error-free links replace those of loopbackPhys, so a status other than 0 can
            // come only from the fault.
            if (c.allClean)
                m["hbas"][kPhyIoc]["sasPhys"] = Json::parse(R"([{"negotiatedLinkRate": "0x0B"},
                  {"negotiatedLinkRate": "0x0B"}, {"negotiatedLinkRate": "0x0B"}, {"negotiatedLinkRate": "0x0B"}])");
        });
        std::vector<std::uint8_t> buffer;
        const double before = simSeconds();
        ASSERT_EQ(loopback(buffer, 3), HX_SUCCESS);
        EXPECT_DOUBLE_EQ(simSeconds() - before, c.waited);
        EXPECT_EQ(buffer[68], c.status);
        EXPECT_EQ(buffer[69], 4);
        const auto controls = ioUnitControls();
        EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                                [](const std::string& l) { return l.rfind("operation=0x83", 0) == 0; }),
                  static_cast<long>(c.diagnostics));
        if (std::string(c.what) == "clear refused on a clean PHY") {
            // The skip of 3 lets the clears of PHYs 0 to 2 pass and refuses the one on PHY 3. Its
            // record gets status 6, and the whole test 5, though the link is clean.
            EXPECT_EQ(buffer[72 + 24 * 3 + 1], 6);
        }
    }
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
