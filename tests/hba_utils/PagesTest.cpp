// Configuration pages through request 6/3: the records the layer sends,
// the header-first and read-modify-write patterns, and the pages the
// simulated HBAs answer from their model.

#include "tests/hba_utils/UtilsFixture.h"

#include "driver/CpController.h"
#include "simulator/hba/ConfigPages.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/machine/Machine.h"

namespace quovarn::hbatest {
namespace {

// One 6/3 request as the flavour received it: the DCMD input and the page
// record's head as they were sent.
struct SentPage {
    // Lengths in these records come out as 31 plus the payload: a 32-byte page gives 63 and a
    // 76-byte page gives 107.
    std::uint32_t transferLength;
    std::uint32_t opcode;
    std::uint8_t direction;
    std::uint8_t actionParam;
    std::uint8_t action;
    std::uint8_t flag;
    std::uint16_t extPageLength;
    std::uint8_t extPageType;
    std::uint8_t version;
    std::uint8_t pageLength;
    std::uint8_t number;
    std::uint8_t type;
};

// Records the page requests while the simulated library still answers them, so a test can check
// both what was sent and what came back.
class PageRequests : public HbaUtilsTest {
protected:
    void SetUp() override
    {
        HbaUtilsTest::SetUp();
        // The hook captures this fixture, so it must not be called once the fixture is gone.
        // Returning nullopt leaves the request to the simulated library.
        g_standIn = [this](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            // The record's address takes bytes 28 to 35 of the input, so a buffer shorter than 36
            // bytes cannot hold it and is skipped.
            if (r->cmdType == 6 && r->cmd == 3 && r->dataSize >= 36) {
                const std::uint8_t* in = r->pData;
                std::uint8_t* record = nullptr;
                // The pointer sits at offset 28, which is not a multiple of eight; memcpy reads it
                // without an unaligned access.
                std::memcpy(&record, in + 28, sizeof record);
                SentPage s{};
                std::memcpy(&s.transferLength, in, 4);
                std::memcpy(&s.opcode, in + 4, 4);
                s.direction = in[12];
                s.actionParam = r->cmdParam_1b[0];
                // The fields are copied before the library runs, because its answer may overwrite
                // the same record. Bytes 20 to 23 hold the page header: version, length in 4-byte
                // words, number and type.
                s.action = record[0];
                s.flag = record[1];
                std::memcpy(&s.extPageLength, record + 4, 2);
                s.extPageType = record[6];
                s.version = record[20];
                s.pageLength = record[21];
                s.number = record[22];
                s.type = record[23];
                sent.push_back(s);
            }
            return std::nullopt;
        };
    }
    // The IT HBA's copies of a page.
    const sim::ConfigPage* page(std::uint8_t type, std::uint8_t ext, std::uint8_t number, std::uint32_t ioc = 0)
    {
        // The result points into the simulator's own page, so it shows later writes but must be
        // looked up again after useMachine(). The ioc number has to belong to a simulated HBA.
        sim::Hba* h = sim::Simulator::instance().hbaSide().findIoc(ioc);
        for (const sim::ConfigPage& p : h->configPages)
            if (p.type == type && p.extType == ext && p.number == number)
                return &p;
        return nullptr;
    }
    // The CONFIG actions traced since the mark ("HEADER 0", "READ_NVRAM 88").
    std::vector<std::string> configActions(const char* page)
    {
        std::vector<std::string> out;
        for (const std::string& l : mpiWith({"name=CONFIG", page})) {
            const auto a = l.find("action=");
            const auto n = l.find("length=");
            // The 7 skips "action=" or "length=", and the value runs to the next space. If the
            // length ends the line, find() gives npos and substr() stops at the end of the string.
            out.push_back(l.substr(a + 7, l.find(' ', a) - a - 7) + " " + l.substr(n + 7, l.find(' ', n) - n - 7));
        }
        return out;
    }

    std::vector<SentPage> sent;
};

TEST_F(PageRequests, HeaderFirstReadLearnsTheLength)
{
    std::uint8_t page5[32];
    // The filler makes bytes the call leaves untouched differ from the page in the comparison
    // below.
    std::memset(page5, 0xEE, sizeof page5);
    ASSERT_EQ(ITUtils::GetManufacturingPage5(15, itId, page5), 0);
    EXPECT_EQ(page5[4], 16); // the IT HBA's PHYs
    const sim::ConfigPage* p = page(9, 0, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(page5, p->nvram.data(), 32), 0);
    // Two requests make one header-first read: action 0 asks for the header, then action 6 fetches
    // the page with the length just learned.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].transferLength, 63u);
    EXPECT_EQ(sent[0].opcode, 0x07040000u);
    EXPECT_EQ(sent[0].direction, 3);
    EXPECT_EQ(sent[0].actionParam, 1);
    EXPECT_EQ(sent[0].action, 0);
    EXPECT_EQ(sent[0].flag, 1);
    // Page lengths travel in 4-byte words. The header request carries 4 whatever the page's real
    // size is, and the second request carries the learned length divided by four.
    EXPECT_EQ(sent[0].pageLength, 4);
    EXPECT_EQ(sent[0].type, 9);
    EXPECT_EQ(sent[0].number, 5);
    EXPECT_EQ(sent[1].transferLength, 31u + p->length());
    EXPECT_EQ(sent[1].action, 6);
    EXPECT_EQ(sent[1].pageLength, p->length() / 4);
    // The trace: the header, then the NVRAM read of the learned length.
    const std::vector<std::string> actions = configActions("type=0x09 number=5 ");
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "HEADER 0");
    EXPECT_EQ(actions.back(), "READ_NVRAM " + std::to_string(p->length()));

    EXPECT_EQ(ITUtils::getNumPhys(it_->getControllerId()), 16);
    // The PHY count is another header-first read, so its header request is the last but one. Its
    // first buffer is larger than that of the call above: 31 + 40 = 71.
    EXPECT_EQ(sent[sent.size() - 2].transferLength, 71u);
    EXPECT_EQ(sent.back().transferLength, 31u + p->length());
    EXPECT_EQ(ITUtils::getNumPhys(ir3_->getControllerId()), 8);
}

TEST_F(PageRequests, FixedReadsOfTheBoardPages)
{
    std::uint8_t mfg0[76], bios2[120], ioc8[24];
    std::memset(bios2, 0xEE, sizeof bios2);
    ASSERT_EQ(ITUtils::GetManufacturingPage0(15, itId, mfg0), 0);
    ASSERT_EQ(ITUtils::getBiosPage2(15, itId, bios2), 0);
    ASSERT_EQ(ITUtils::getIocPage8(15, itId, ioc8), 0);
    // Three calls give three requests: these pages are read at a fixed size without asking for the
    // header first.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].transferLength, 31u + 76u);
    EXPECT_EQ(sent[0].action, 6);
    EXPECT_EQ(sent[1].transferLength, 31u + 120u);
    // BIOS page 2 is read with action 1, while manufacturing page 0 above uses action 6.
    EXPECT_EQ(sent[1].action, 1);
    EXPECT_EQ(sent[1].type, 2);
    EXPECT_EQ(sent[1].number, 2);
    EXPECT_EQ(sent[2].type, 1);
    EXPECT_EQ(sent[2].number, 8);
    // BIOS page 2 has 112 bytes: the rest of the 120 are zeros.
    EXPECT_EQ(bios2[0], 0x04);      // its version
    EXPECT_EQ(bios2[1], 112 / 4);   // its length
    EXPECT_EQ(bios2[2], 2);         // page 2
    EXPECT_EQ(bios2[3] & 0x0F, 2);  // of the BIOS
    // The buffer was filled with 0xEE, so zeros here prove that the call cleared the tail and did
    // not just leave it alone.
    for (int i = 112; i < 120; ++i) {
        EXPECT_EQ(bios2[i], 0) << i;
    }
    EXPECT_EQ(ioc8[12] | ioc8[13] << 8, 0x0002); // enclosure/slot mapping
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mfg0) + 4, 7), "SIM00E6");
}

TEST_F(PageRequests, TraceBufferLimitsAreWrittenToNvramOnly)
{
    std::uint32_t maxSize = 0, minSize = 0, decrement = 0;
    ASSERT_EQ(ITUtils::getHTBInfo(15, itId, &maxSize, &minSize, &decrement), 0);
    EXPECT_EQ(maxSize, 8192u);
    EXPECT_EQ(minSize, 1024u);
    EXPECT_EQ(decrement, 2u);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].transferLength, 123u);

    // Both copies are taken by value, since the write below changes the page these vectors come
    // from.
    const std::vector<std::uint8_t> before = page(9, 0, 11)->nvram;
    const std::vector<std::uint8_t> current = page(9, 0, 11)->current;
    sent.clear();
    // The mark keeps the earlier reads out of the trace, so the last action found below belongs to
    // the write.
    mark();
    ASSERT_EQ(ITUtils::SetHTBInfo(15, itId, 0x1234, 0x0567, 0x89), 0);
    // Setting the limits is a read-modify-write: header, read, then action 4 with the whole page.
    // Sending the whole page is what preserves the neighbouring bytes.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].action, 4);
    EXPECT_EQ(sent[2].pageLength, before.size() / 4);
    const std::vector<std::uint8_t> after = page(9, 0, 11)->nvram;
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Byte 78 holds the decrement, 80-81 the maximum and 82-83 the minimum, low byte first, so
        // 0x1234 is stored as 34 12. Byte 79 lies between them and must keep its value.
        const bool written = i == 78 || (i >= 80 && i <= 83);
        if (!written) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_EQ(after[78], 0x89);
    EXPECT_EQ(after[80] | after[81] << 8, 0x1234);
    EXPECT_EQ(after[82] | after[83] << 8, 0x0567);
    EXPECT_EQ(page(9, 0, 11)->current, current);
    const std::vector<std::string> actions = configActions("type=0x09 number=11 ");
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), "WRITE_NVRAM " + std::to_string(before.size()));

    // The next run reads the NVRAM copy back from the state.
    sim::Json state = sim::machineToJson(sim::Simulator::instance().machine());
    // The HBA side is added to the same JSON document, so both halves are needed before the
    // machine is rebuilt from it.
    sim::hbaSideToJson(sim::Simulator::instance().hbaSide(), state);
    useMachine(state);
    ASSERT_EQ(ITUtils::getHTBInfo(15, itId, &maxSize, &minSize, &decrement), 0);
    EXPECT_EQ(maxSize, 0x1234u);
    EXPECT_EQ(minSize, 0x0567u);
    EXPECT_EQ(decrement, 0x89u);
}

TEST_F(PageRequests, ShortTracePageIsRefused)
{
    Json m = utilsMachine();
    // A page of 80 bytes ends at offset 79: the decrement at 78 would fit, but the two sizes at 80
    // to 83 would not.
    m["hbas"][0]["configPages"] = Json::array({{{"type", 9}, {"number", 11}, {"length", 80},
                                                {"attribute", "persistent"}}});
    useMachine(m);
    // The sevens are markers that show whether a refused read touches its outputs.
    std::uint32_t maxSize = 7, minSize = 7, decrement = 7;
    EXPECT_EQ(ITUtils::getHTBInfo(15, itId, &maxSize, &minSize, &decrement), -1);
    EXPECT_EQ(maxSize, 7u);
    const std::vector<std::uint8_t> before = page(9, 0, 11)->nvram;
    sent.clear();
    EXPECT_EQ(ITUtils::SetHTBInfo(15, itId, 1, 2, 3), -1);
    EXPECT_EQ(sent.size(), 2u); // no write
    EXPECT_EQ(page(9, 0, 11)->nvram, before);
}

TEST_F(PageRequests, PcieIoUnitPage1IsWrittenToNvramOnly)
{
    // A PCIe IO unit needs lanes.
    Json m = utilsMachine();
    m["hbas"][0]["lanes"] = 4;
    useMachine(m);
    const sim::ConfigPage* p = page(0x0F, 0x1B, 1);
    ASSERT_NE(p, nullptr);
    std::uint8_t* copy = nullptr;
    // The call allocates the buffer with new[] and the caller frees it with delete[]. The copy has
    // the 32 bytes of the page's current values.
    ASSERT_EQ(ITUtils::getPcieIoUnitPage1(15, itId, &copy), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, p->current.data(), 32), 0);
    const std::vector<std::uint8_t> current = p->current;
    // Flipping bits instead of setting them guarantees a change whatever the page held before.
    copy[8] ^= 0x03; // ControlFlags
    sent.clear();
    ASSERT_EQ(ITUtils::setPcieIoUnitPage1(15, itId, copy), 0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].action, 4);
    EXPECT_EQ(sent[2].extPageType, 0x1B);
    EXPECT_EQ(sent[2].extPageLength, current.size() / 4);
    p = page(0x0F, 0x1B, 1);
    EXPECT_EQ(p->current, current);
    EXPECT_EQ(std::memcmp(p->nvram.data(), copy, 32), 0);
    // The caller supplies 32 bytes, yet the page is longer. The rest must come from the page read
    // before the write, not from zeros.
    EXPECT_TRUE(std::equal(current.begin() + 32, current.end(), p->nvram.begin() + 32));
    delete[] copy;

    std::uint8_t* page0 = nullptr;
    auto cp = std::make_unique<CpController>(it_, nullptr);
    ASSERT_EQ(ITUtils::GetPcieIoUnitPage0(cp.get(), &page0), 0);
    ASSERT_NE(page0, nullptr);
    EXPECT_EQ(std::memcmp(page0, page(0x0F, 0x1B, 0)->current.data(), page(0x0F, 0x1B, 0)->length()), 0);
    delete[] page0;
    std::uint8_t counters[64];
    ASSERT_EQ(ITUtils::GetConfigPcieIoUnitPage250(15, itId, counters), 0);
    // The statistics page goes out with direction 2 and action parameter 0, unlike manufacturing
    // page 5, which used 3 and 1. Its length of 16 words is 64 bytes.
    EXPECT_EQ(sent.back().actionParam, 0);
    EXPECT_EQ(sent.back().direction, 2);
    EXPECT_EQ(sent.back().extPageLength, 16);
    EXPECT_EQ(counters[4] | counters[5] << 8, 64 / 4); // the extended header's length
    EXPECT_EQ(counters[6], 0x1B);
}

TEST_F(PageRequests, PagesByNumberAndTheSasIoUnit)
{
    std::uint8_t* out = nullptr;
    std::uint16_t size = 0;
    ASSERT_EQ(ITUtils::GetConfigPageByPagenum(15, itId, 0x0F, 0x10, 0, &out, &size, 0), 0);
    const sim::ConfigPage* p = page(0x0F, 0x10, 0);
    ASSERT_EQ(size, p->length());
    EXPECT_EQ(std::memcmp(out, p->current.data(), size), 0);
    delete[] out;
    // The header request of this call has room for 36 bytes: 31 + 36 = 67.
    EXPECT_EQ(sent[0].transferLength, 67u);
    EXPECT_EQ(sent[0].direction, 2);
    EXPECT_EQ(sent[1].extPageLength, p->length() / 4);

    out = nullptr;
    // Extended type 0x10 is passed along with page type 9. It must be ignored, because it counts
    // only for page type 0x0F.
    ASSERT_EQ(ITUtils::GetConfigPageByPagenum(15, itId, 9, 0x10, 0, &out, &size, 0), 0);
    EXPECT_EQ(size, page(9, 0, 0)->length());
    EXPECT_EQ(sent.back().extPageType, 0); // not an extended page
    delete[] out;

    out = nullptr;
    // The odd size and the null pointer show that a failed lookup changes neither output and
    // leaves nothing to free.
    size = 77;
    EXPECT_EQ(ITUtils::GetConfigPageByPagenum(15, itId, 9, 0, 99, &out, &size, 0), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 77);

    std::uint8_t counters[72];
    std::memset(counters, 0xEE, sizeof counters);
    ASSERT_EQ(ITUtils::GetConfigSasIoUnitPage250(15, itId, counters), 0);
    EXPECT_EQ(sent.back().transferLength, 31u + 72u);
    EXPECT_EQ(sent.back().extPageLength, 18);
    EXPECT_EQ(counters[4] | counters[5] << 8, 72 / 4);
    EXPECT_EQ(counters[2], 250);
    // IR3 reads whole current pages of the numbers its size table knows:
    // 250 is beyond it, and the library's code comes back unchanged.
    std::memset(counters, 0xEE, sizeof counters);
    EXPECT_EQ(ITUtils::GetConfigSasIoUnitPage250(16, ir3Id, counters), 0x8111);
    // The filler is still there, so the failed read did not write to the caller's buffer.
    EXPECT_EQ(counters[0], 0xEE);

    std::uint8_t io1[32];
    ASSERT_EQ(ITUtils::GetSasIoUnit1(15, itId, io1), 0);
    // The page version differs by page: 9 for SAS IO unit page 1 here and 5 for page 0 below.
    EXPECT_EQ(sent.back().version, 9);
    EXPECT_EQ(sent.back().action, 6);
    std::uint8_t* io0 = nullptr;
    auto cp = std::make_unique<CpController>(it_, nullptr);
    ASSERT_EQ(ITUtils::GetSasIoUnitPage0(cp.get(), &io0), 0);
    EXPECT_EQ(sent.back().version, 5);
    // The 8 skips the extended page header; NumPhys is at offset 4 of the data after it.
    EXPECT_EQ(io0[8 + 4], 16); // NumPhys: the IT HBA's PHYs
    delete[] io0;
}

TEST(ITUtilsEthernet, PageZeroLines)
{
    std::uint8_t p[160] = {};
    p[8] = 2;
    p[12] = 0x01; // enabled, IPv4
    p[16] = 0x83; // full duplex, 1 Gb/s
    // The page stores the MAC address last byte first, so these bytes print as 11:22:33:44:55:66.
    const std::uint8_t mac[6] = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    std::memcpy(p + 20, mac, 6);
    // The address prints from its highest byte down: C0, A8, 0A, 05 become 192.168.10.5.
    const std::uint32_t ip = 0xC0A80A05;
    std::memcpy(p + 28, &ip, 4);
    std::memcpy(p + 124, "simhost", 7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ITUtils::displayEthernetPage0(p, sizeof p), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\tHostName                           : simhost\n"
              "\tNumber of Ethernet interfaces      : 0x2\n"
              "\tEthernet Status                    : Enabled\n"
              "\tMedia State                        : Full Duplex, Connected at 1 Gb/s\n"
              "\tMAC Address                        : 11:22:33:44:55:66\n"
              "\tIP Address                         : 192.168.10.5\n"
              "\tSubnet Mask                        : 0.0.0.0\n"
              "\tGateway IP Address                 : 0.0.0.0\n"
              "\tDNS1 Address                       : 0.0.0.0\n"
              "\tDNS2 Address                       : 0.0.0.0\n"
              "\tDHCP Address                       : 0.0.0.0\n"
              "\n");
    // A short page prints only what it holds.
    testing::internal::CaptureStdout();
    // Seventeen bytes reach just past the media state at 16. The MAC address at 20 and the host
    // name at 124 are outside, so their lines are left out.
    EXPECT_EQ(ITUtils::displayEthernetPage0(p, 17), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\tNumber of Ethernet interfaces      : 0x2\n"
              "\tEthernet Status                    : Enabled\n"
              "\tMedia State                        : Full Duplex, Connected at 1 Gb/s\n"
              "\n");
}

} // namespace
} // namespace quovarn::hbatest
