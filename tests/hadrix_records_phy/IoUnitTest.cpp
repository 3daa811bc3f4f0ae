// The port SAS addresses of discovery, the PHY reset and error-log clear
// of request 1/48 and the PHY loopback test of DCMD 0x01120600.

#include "tests/hadrix_records_phy/PhyFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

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
        EXPECT_EQ(ctrl->m_portCount, 6); // eight PHYs, two of them virtual
        EXPECT_EQ(ctrl->m_portSasAddr[0], kExpander);
        EXPECT_EQ(ctrl->m_portSasAddr[1], kExpander);
        EXPECT_EQ(ctrl->m_portSasAddr[2], kDrive);
        EXPECT_EQ(ctrl->m_portSasAddr[3], 0u);
        EXPECT_EQ(ctrl->m_portSasAddr[7], 0u); // disabled: not read
    } else {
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
    const std::vector<std::string> expected = {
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
