// The IOC FACTS message, the page readers' NumPhys trimming and IOC page 6
// test, and the identity helpers: PCI bus type, chip revision texts, IOC
// status texts.

#include <cstring>
#include <string>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxPageReaders.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The bundled machine's HBAs; the IT HBA has a manufacturing page 7 of two
// entries that claims 8 PHYs.
Json readersMachine()
{
    Json m = sim::testing::hbaMachine();
    // The page is a 36-byte head followed by 28-byte entries, so length 92 is 36 + 2 * 28. The
    // value set at offset 32 is the PHY count. The first entry starts at 36 with its Pinout, and
    // its Location, ReceptacleID and Slot follow at 56, 57 and 58. If the length changes, the
    // count expected in the test changes with it.
    m["hbas"][0]["configPages"] = Json::parse(R"([
      {"type": 9, "number": 7, "length": 92, "set": [{"offset": 32, "width": 1, "value": 8},
                                                     {"offset": 36, "width": 4, "value": 256},
                                                     {"offset": 56, "width": 1, "value": 2},
                                                     {"offset": 57, "width": 1, "value": 3},
                                                     {"offset": 58, "width": 2, "value": 7}]}])");
    return m;
}

class ReaderTest : public HadrixOsTest {
protected:
    Json machine() const override { return readersMachine(); }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        openDriver();
        it = addController(0);
        ir = addController(1);
    }
    std::uint32_t it = 0;
    std::uint32_t ir = 0;
};

TEST_F(ReaderTest, NumPhysIsTrimmedToTheEntriesReturned)
{
    // The buffer starts shorter than the page on purpose: the reader has to grow it from 64 to 92
    // bytes itself.
    HXPage page(64, 0);
    ASSERT_EQ(GetManufacturingPage7(it, page, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT), HX_SUCCESS);
    ASSERT_EQ(page.size(), 92u);
    // The controller claims 8 PHYs, but (92 - 36) / 28 leaves room for 2, and the reader writes
    // that 2 back into the caller's page. A caller looping over the claimed 8 would read up to
    // byte 260 of a 92-byte buffer.
    EXPECT_EQ(page[32], 2);
    const auto lines = messages();
    const auto logged = [&lines](const char* line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(logged("GetManufacturingPage7: \t\tPinout   0x100"));
    // The first entry's Location, ReceptacleID and Slot bytes.
    EXPECT_TRUE(logged("GetManufacturingPage7: \t\tLocation    0x2"));
    EXPECT_TRUE(logged("GetManufacturingPage7: \t\tReceptableID 0x3"));
    EXPECT_TRUE(logged("GetManufacturingPage7: \t\tSlot       0x7"));
    EXPECT_EQ(lines.back(), "GetManufacturingPage7: \tRevised NumPhys 0x2");
}

TEST_F(ReaderTest, IocFactsAreKeptWholeAndAFailedStatusIsAnswered)
{
    HX_IOC_FACTS_REPLY facts{};
    ASSERT_EQ(GetIOCFacts(ir, &facts), HX_SUCCESS);
    // Masked, because the controller may report further capabilities in the same word.
    EXPECT_EQ(facts.IOCCapabilities & HX_IOC_CAP_INTEGRATED_RAID, HX_IOC_CAP_INTEGRATED_RAID);
    EXPECT_EQ(facts.MsgVersion, 0x0206);
    if (kIsIT) {
        const auto lines = messages();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "GetIOCFacts: \tFW Version          - 0x18000000"),
                  lines.end());
        EXPECT_EQ(lines.back(), "GetIOCFacts: Exit rval = 0x0");
    }

    Json m = readersMachine();
    // withData makes the simulated driver deliver the reply data along with the failing status,
    // which is what the MaxTargets check below relies on.
    m["hbas"][0]["faults"] = Json::parse(R"([{"function": 3, "iocStatus": "0x0002", "withData": true}])");
    sim::Simulator::instance().useMachine(sim::machineFromJson(m));
    // Cleared so that the values left by the successful call above cannot satisfy the MaxTargets
    // check.
    std::memset(&facts, 0, sizeof facts);
    // The answer is the IOC status with 0x4000 added: 0x0002 becomes 0x4002.
    EXPECT_EQ(GetIOCFacts(it, &facts), 0x4002u);
    EXPECT_EQ(facts.MaxTargets, 1024); // the reply still copied
}

TEST_F(ReaderTest, IocPage6OnlyOnIntegratedRaidControllers)
{
    HXPage page(60, 0);
    // GetIOCPage6 decides from the facts kept in the controller's record, so they have to be
    // fetched into m_iocFactsReply first. The version checks further down edit that same record
    // instead of changing the machine.
    ASSERT_EQ(GetIOCFacts(ir, &GetCtrl(ir)->m_iocFactsReply), HX_SUCCESS);
    ASSERT_EQ(GetIOCFacts(it, &GetCtrl(it)->m_iocFactsReply), HX_SUCCESS);
    ASSERT_EQ(GetIOCPage6(ir, page), HX_SUCCESS);
    EXPECT_EQ(page.size(), 60u);
    EXPECT_EQ(page[22], 2); // MaxVolumes
    EXPECT_EQ(GetIOCPage6(it, page), HX_ERR_INVALID_CONFIG_PAGE);
    // An MPI older than 1.5 with header 0x0D00 does not count.
    GetCtrl(ir)->m_iocFactsReply.MsgVersion = 0x0105;
    GetCtrl(ir)->m_iocFactsReply.HeaderVersion = 0x0C00;
    EXPECT_EQ(GetIOCPage6(ir, page), HX_ERR_INVALID_CONFIG_PAGE);
    // The lower bound is inclusive: with MsgVersion still 0x0105, header 0x0D00 is accepted where
    // 0x0C00 was refused.
    GetCtrl(ir)->m_iocFactsReply.HeaderVersion = 0x0D00;
    EXPECT_EQ(GetIOCPage6(ir, page), HX_SUCCESS);
    EXPECT_EQ(GetIOCPage6(MakeCtrlId(9), page), HX_ERR_INVALID_CTRL);
    EXPECT_EQ(messages().back(), "GetIOCPage6: pCtrl is NULL, ctrlId " + std::to_string(MakeCtrlId(9)));
}

TEST(HxIdentity, PciBusTypeFromTheCapabilityList)
{
    struct BusCase {
        const char* what;
        std::uint8_t first;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> caps; // at pointer: id, next
        std::uint8_t busType;
    };
    // The expected values are 1 for plain PCI, 2 for PCI Express (capability id 0x10) and 3 for
    // PCI-X (id 0x07). In the second case the PCI-X entry decides although an Express entry
    // follows it.
    const BusCase cases[] = {
        {"express last", 0x40, {{0x40, 0x01}, {0x50, 0x05}, {0x60, 0x10}}, 2},
        {"PCI-X first", 0x40, {{0x40, 0x07}, {0x50, 0x10}}, 3},
        {"plain", 0x40, {{0x40, 0x01}}, 1},
        {"looped list", 0x40, {{0x40, 0x01}, {0x50, 0x05}}, 1},
        {"pointer inside the header", 0x20, {}, 1},
    };
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t config[256] = {};
        // Offset 0x34 of the configuration space holds the pointer to the first capability.
        config[0x34] = c.first;
        for (std::size_t i = 0; i < c.caps.size(); ++i) {
            const std::uint8_t at = i == 0 ? 0x40 : static_cast<std::uint8_t>(0x40 + 0x10 * i);
            config[at] = c.caps[i].second;
            // The byte behind the id points to the next entry, and 0 ends the list. The first case
            // thus links 0x40 to 0x50 to 0x60.
            config[at + 1] = i + 1 < c.caps.size() ? static_cast<std::uint8_t>(at + 0x10) : 0;
        }
        // The second entry's next pointer leads back to 0x40. The walk has to be bounded, or this
        // call would not return.
        if (std::string(c.what) == "looped list")
            config[0x51] = 0x40;
        // An Express id is planted at 0x20, within the standard header. Following the last case's
        // pointer there would give 2 instead of the expected 1.
        config[0x20] = 0x10; // never read: outside the capability area
        config[0x21] = 0x20;
        EXPECT_EQ(PciBusTypeOfConfigSpace(config), c.busType);
    }
}

TEST(HxIdentity, ChipRevisionTexts)
{
    struct ChipCase {
        std::uint32_t device;
        std::uint32_t revision;
        const char* it;
        const char* ir3;
    };
    // Where a flavour has no text for a chip, it answers X and the first hex digit of the
    // revision: 5 gives X5, and 0x1A gives X1.
    for (const ChipCase c : {ChipCase{0xC5, 1, "A1", "A1"}, ChipCase{0xC5, 3, "C0", "X3"},
                             ChipCase{0x10, 0, "X0", "X0"}, ChipCase{0xAB, 2, "C0", "X2"},
                             ChipCase{0xD1, 1, "A0", "X1"}, ChipCase{0xE6, 0, "A0", "X0"},
                             ChipCase{0xE3, 0, "X0", "X0"}, ChipCase{0x97, 2, "X2", "C0"},
                             ChipCase{0x92, 0, "X0", "X0"}, ChipCase{0x10, 5, "X5", "X5"},
                             ChipCase{0x10, 0x1A, "X1", "X1"}}) {
        // Keeps both numbers legible in a failure message: device 0xC5 with revision 3 shows as
        // 197003.
        SCOPED_TRACE(c.device * 1000 + c.revision);
        // Two characters and the terminator. GetChipName is not told the size, so a caller must
        // provide all three bytes.
        char name[3] = {};
        ASSERT_EQ(GetChipName(c.device, c.revision, name), HX_SUCCESS);
        EXPECT_STREQ(name, kIsIT ? c.it : c.ir3);
    }
}

TEST(HxIdentity, IocStatusTexts)
{
    EXPECT_STREQ(GetIOCStatusName(0x00), "Success");
    // A code without a text gives an empty string and not a null pointer, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(GetIOCStatusName(0x05), "");
    EXPECT_STREQ(GetIOCStatusName(0x22), "Invalid Page");
    EXPECT_STREQ(GetIOCStatusName(0x25), "Can't Commit");
    EXPECT_STREQ(GetIOCStatusName(0x4A), kIsIT ? "Task Management Failed" : "Task Managment Failed");
    EXPECT_STREQ(GetIOCStatusName(0xA0), "Diagnostic Buffer Released");
    EXPECT_STREQ(GetIOCStatusName(0xA1), "");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
