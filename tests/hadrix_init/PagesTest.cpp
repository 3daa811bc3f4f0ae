// Configuration page access on the simulated HBAs: the header request and
// the page-length cache of each controller, the pages asked before every
// read, the actions each flavour accepts, the MPI failures, and a length
// gone stale.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hadrix/core/HxConfigPage.h"
#include "hadrix/core/HxConfigPageApi.h"
#include "hadrix/core/HxPageReaders.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// The bundled machine's HBAs; the IT HBA (ioc 0, 16 PHYs) also has the log
// page, extended manufacturing page 49 and a persistent SAS IO unit page 1;
// the IR3 HBA (ioc 1, 8 PHYs) a read-only SAS IO unit page 1.
Json pagesMachine()
{
    Json m = sim::testing::hbaMachine();
    m["hbas"][0]["configPages"] = Json::parse(R"([
      {"extType": "0x14", "number": 0, "length": 68},
      {"extType": "0x1A", "number": 49, "length": 16, "set": [{"offset": 8, "width": 2, "value": 515}]},
      {"extType": "0x10", "number": 1, "attribute": "persistent", "length": 40,
       "set": [{"offset": 36, "width": 4, "value": 287454020}]},
      {"extType": "0x1F", "number": 0, "length": 16, "set": [{"offset": 8, "width": 4, "value": 3237998097}]}
    ])");
    m["hbas"][1]["configPages"] =
        Json::parse(R"([{"extType": "0x10", "number": 1, "attribute": "read-only", "length": 32}])");
    return m;
}

class PageTest : public HadrixOsTest {
protected:
    Json machine() const override { return pagesMachine(); }
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        openDriver();
        it = addController(0);
        ir = addController(1);
        clearTrace();
    }
    // The actions of the CONFIG requests traced since the last clear, with
    // their lengths ("HEADER 0", "READ_CURRENT 28").
    std::vector<std::string> configRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& l : traced("mpi ")) {
            const auto a = l.find("action=");
            const auto n = l.find("length=");
            if (a == std::string::npos || n == std::string::npos)
                continue;
            const std::string action = l.substr(a + 7, l.find(' ', a) - a - 7);
            out.push_back(action + " " + l.substr(n + 7, l.find(' ', n) - n - 7));
        }
        return out;
    }
    std::uint32_t read(std::uint32_t ctrlId, std::uint8_t type, std::uint8_t ext, std::uint8_t number,
                       std::uint32_t expected, std::uint8_t action, HX_CONFIG_PAGE* out = nullptr)
    {
        HX_CONFIG_PAGE icp = MakeConfigPageRequest(ctrlId, type, ext, number, 0, expected);
        const std::uint32_t rval = GetConfigPage(&icp, action);
        if (out != nullptr)
            *out = icp;
        return rval;
    }

    std::uint32_t it = 0;
    std::uint32_t ir = 0;
};

using Requests = std::vector<std::string>;

TEST_F(PageTest, LengthsAreLearnedOncePerControllerAndPage)
{
    HXPage page(28, 0);
    ASSERT_EQ(GetIOCPage0(it, page), HX_SUCCESS);
    ASSERT_EQ(page.size(), 28u);
    EXPECT_EQ(page[14] | page[15] << 8, 0x00E6); // DeviceID
    EXPECT_EQ(configRequests(), (Requests{"HEADER 0", "READ_CURRENT 28"}));
    const auto lines = messages();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetIOCPage0: \tDeviceID - 0xE6"), 1);

    clearTrace();
    ASSERT_EQ(GetIOCPage0(it, page), HX_SUCCESS);
    EXPECT_EQ(configRequests(), (Requests{"READ_CURRENT 28"}));

    // Another controller learns its own lengths: manufacturing page 5 is
    // 16 + 16 bytes per PHY, so the buffer grows past the 32 bytes expected.
    clearTrace();
    ASSERT_EQ(GetIOCPage0(ir, page), HX_SUCCESS);
    EXPECT_EQ(page[14] | page[15] << 8, 0x0097);
    HXPage mfg5(32, 0);
    ASSERT_EQ(GetManufacturingPage5(it, mfg5), HX_SUCCESS);
    EXPECT_EQ(mfg5.size(), 272u);
    EXPECT_EQ(mfg5[4], 16);
    ASSERT_EQ(GetManufacturingPage5(ir, mfg5), HX_SUCCESS);
    EXPECT_EQ(mfg5.size(), 144u);
    EXPECT_EQ(mfg5[4], 8);
    EXPECT_EQ(configRequests(),
              (Requests{"HEADER 0", "READ_CURRENT 28", "HEADER 0", "READ_CURRENT 272", "HEADER 0", "READ_CURRENT 144"}));
}

TEST_F(PageTest, LogPageIsAskedEveryTimeAndUncachedPagesNever)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(read(it, 0x0F, MPI2_CONFIG_EXTPAGETYPE_LOG, 0, 0, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT), HX_SUCCESS);
    HXPage page(16, 0);
    ASSERT_EQ(GetIOCExtMfgPage49(it, page), HX_SUCCESS);
    EXPECT_EQ(configRequests(), (Requests{"HEADER 0", "READ_CURRENT 68", "HEADER 0", "READ_CURRENT 68",
                                          "READ_CURRENT 16"}));
    EXPECT_EQ(messages().back(), "GetIOCExtMfgPage49: Flags 0x203");
}

TEST_F(PageTest, StaleLengthIsReplacedAndThePageReadAgain)
{
    // A length learned before the controller changed its PHY count.
    GetCtrl(it)->configPageLength[MPI2_CONFIG_PAGETYPE_MANUFACTURING][5] = 32;
    HXPage mfg5(32, 0);
    ASSERT_EQ(GetManufacturingPage5(it, mfg5), HX_SUCCESS);
    EXPECT_EQ(mfg5.size(), 272u);
    EXPECT_EQ(GetCtrl(it)->configPageLength[MPI2_CONFIG_PAGETYPE_MANUFACTURING][5], 272);
    EXPECT_EQ(configRequests(), (Requests{"READ_CURRENT 32", "READ_CURRENT 272"}));
}

TEST_F(PageTest, ActionsEachFlavourAccepts)
{
    struct ActionCase {
        std::uint8_t action;
        bool accepted;
    };
    for (const ActionCase c : {ActionCase{0x00, true}, ActionCase{0x01, true}, ActionCase{0x02, false},
                               ActionCase{0x03, kIsIT}, ActionCase{0x04, false}, ActionCase{0x05, true},
                               ActionCase{0x06, true}, ActionCase{0x07, false}, ActionCase{0xFF, false}}) {
        SCOPED_TRACE(static_cast<int>(c.action));
        clearTrace();
        clearLog();
        const std::uint32_t rval = read(it, MPI2_CONFIG_PAGETYPE_IOC, 0, 0, 28, c.action);
        if (c.accepted) {
            EXPECT_EQ(rval, HX_SUCCESS);
            EXPECT_FALSE(configRequests().empty());
        } else {
            EXPECT_EQ(rval, HX_ERR_INVALID_PARAMETER);
            EXPECT_TRUE(configRequests().empty());
            char line[64];
            std::snprintf(line, sizeof line, "GetConfigPage: Invalid Action requested (0x%x) ", c.action);
            EXPECT_EQ(messages().back(), line);
        }
    }
}

TEST_F(PageTest, MpiFailuresAnswerTheirStatus)
{
    // IOC page 6 does not exist on the IT HBA: the header request fails.
    EXPECT_EQ(read(it, MPI2_CONFIG_PAGETYPE_IOC, 0, 6, 60, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT), 0x4022u);
    EXPECT_EQ(messages().back(), "GetConfigPageSize: Error: maskedIOCStatus = 0x22");

    // A controller that is not ready: only IT tells it apart.
    Json m = pagesMachine();
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"pageType": 1, "pageNumber": 0, "action": 1, "iocStatus": "0x0020", "iocLogInfo": "0x300F0001", "times": 1},
      {"pageType": 1, "pageNumber": 0, "action": 1, "iocStatus": "0x0020", "iocLogInfo": "0x1F0002"}])");
    sim::Simulator::instance().useMachine(sim::machineFromJson(m));
    EXPECT_EQ(read(it, MPI2_CONFIG_PAGETYPE_IOC, 0, 0, 28, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT),
              kIsIT ? 0xF0001u : 0x4020u);
    EXPECT_EQ(messages().back(), std::string("GetConfigPage: Failed to get configuration page: pageType 0x1, "
                                             "pageNumber 0x0, dataLen 0x1c, rval ") +
                                     (kIsIT ? "0xf0001" : "0x4020"));
    EXPECT_EQ(read(it, MPI2_CONFIG_PAGETYPE_IOC, 0, 0, 28, MPI2_CONFIG_ACTION_PAGE_READ_CURRENT), 0x4020u);
}

TEST_F(PageTest, SasIoUnitPage1IsWrittenWholeOnlyWhenItCanChange)
{
    // Read-only on the IR3 HBA: nothing is written.
    HXPage page(32, 0);
    EXPECT_EQ(SetIOUnitPage1(ir, page), HX_SUCCESS);
    EXPECT_EQ(configRequests(), (Requests{"HEADER 0"}));

    // Persistent on the IT HBA: the whole 40 bytes go out, the entry beyond
    // the first 32 bytes as the caller read it.
    clearTrace();
    ASSERT_EQ(GetSasIOUnitPage1(it, page), HX_SUCCESS);
    ASSERT_EQ(page.size(), 40u);
    page[18] = 7;
    EXPECT_EQ(SetIOUnitPage1(it, page), HX_SUCCESS);
    // IR3 asks the header again before every write.
    const Requests written = kIsIT ? Requests{"HEADER 0", "READ_CURRENT 40", "HEADER 0", "WRITE_CURRENT 40"}
                                   : Requests{"HEADER 0", "READ_CURRENT 40", "HEADER 0", "HEADER 40", "WRITE_CURRENT 40"};
    EXPECT_EQ(configRequests(), written);
    HXPage back(32, 0);
    ASSERT_EQ(GetSasIOUnitPage1(it, back), HX_SUCCESS);
    ASSERT_EQ(back.size(), 40u);
    EXPECT_EQ(back[18], 7);
    EXPECT_EQ(back[19], kIsIT ? 0 : 25); // IR3 puts its default delay into an empty field
    EXPECT_EQ(back[36] | back[37] << 8 | back[38] << 16 | back[39] << 24, 0x11223344);
    // IR3 asked the header of the page again, so its record holds the
    // returned PageType with the persistent attribute.
    EXPECT_EQ(messages().back(), std::string("GetConfigPage: Successfully obtained configuration page: pageType ") +
                                     (kIsIT ? "0xf" : "0x2f") + ", pageNumber 0x1, dataLen 0x28, rval 0x0");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// A KR_SAS_CONFIG_PAGE record of the extended SAS IO unit page 1 with the
// action, room and data bytes given.
std::vector<std::uint8_t> apiRecord(std::uint8_t action, std::uint32_t bytes, std::uint16_t roomWords = 0)
{
    std::vector<std::uint8_t> r(bytes, 0);
    r[0] = action;
    r[4] = static_cast<std::uint8_t>(roomWords);
    r[6] = MPI2_CONFIG_EXTPAGETYPE_SAS_IO_UNIT;
    r[22] = 1;
    r[23] = MPI2_CONFIG_PAGETYPE_EXTENDED;
    return r;
}

TEST_F(PageTest, ApiReadsAndWritesWholePagesWithinTheCallersRoom)
{
    // Read with room for all: the 40-byte page from byte 31, its length
    // written back in words.
    auto r = apiRecord(MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, 31 + 0x100);
    ASSERT_EQ(GetSASConfigPageFunc(it, r.data(), static_cast<std::uint32_t>(r.size())), HX_SUCCESS);
    EXPECT_EQ(r[4], 10);
    EXPECT_EQ(r[31 + 36] | r[31 + 37] << 8, 0x3344);
    EXPECT_EQ(r[31 + 40], 0); // nothing beyond the page

    // A data area of 8 bytes gets 8 bytes, whatever the room says.
    auto small = apiRecord(MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, 31 + 8, 16);
    ASSERT_EQ(GetSASConfigPageFunc(it, small.data(), static_cast<std::uint32_t>(small.size())), HX_SUCCESS);
    EXPECT_EQ(GetSASConfigPageFunc(it, small.data(), 31), HX_ERR_INCORRECT_DATA_SIZE);

    // Actions the flavour does not carry out: the header request alone,
    // result 0, the record and its data area as they were.
    const std::vector<std::uint8_t> idle =
        kIsIT ? std::vector<std::uint8_t>{0x07, 0x08, 0xFF} : std::vector<std::uint8_t>{0x02, 0x03, 0x05, 0x07, 0xFF};
    for (const std::uint8_t action : idle) {
        SCOPED_TRACE(static_cast<int>(action));
        clearTrace();
        auto nothing = apiRecord(action, 64, 3);
        std::fill(nothing.begin() + 31, nothing.end(), std::uint8_t{0xA5});
        const auto before = nothing;
        EXPECT_EQ(GetSASConfigPageFunc(it, nothing.data(), 64), HX_SUCCESS);
        EXPECT_EQ(configRequests(), Requests{"HEADER 0"});
        EXPECT_EQ(nothing, before);
    }
    // A page the controller does not have fails the header request first.
    clearTrace();
    auto absent = apiRecord(0x07, 64);
    absent[22] = 9;
    EXPECT_EQ(GetSASConfigPageFunc(it, absent.data(), 64), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(configRequests(), Requests{"HEADER 0"});

    // Write NVRAM with 16 bytes: the whole page goes out with those bytes
    // over it, the entry at 36 kept; the hard reset brings the NVRAM copy.
    auto w = apiRecord(MPI2_CONFIG_ACTION_PAGE_WRITE_NVRAM, 31 + 16);
    ASSERT_EQ(GetSASConfigPageFunc(it, r.data(), 31 + 8), HX_SUCCESS);
    std::memcpy(w.data() + 31, r.data() + 31, 8); // the page's own header
    w[31 + 12] = 0xA1;
    w[31 + 13] = 0xA2;
    w[31 + 14] = 0xA3;
    w[31 + 15] = 0xA4;
    configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n"); // dumps on
    clearTrace();
    ASSERT_EQ(GetSASConfigPageFunc(it, w.data(), static_cast<std::uint32_t>(w.size())), HX_SUCCESS);
    // The page's length is known to IT; IR3 asks it before the read and the write.
    const Requests written = kIsIT ? Requests{"HEADER 0", "READ_NVRAM 40", "WRITE_NVRAM 40"}
                                   : Requests{"HEADER 0", "HEADER 40", "READ_NVRAM 40", "HEADER 40", "WRITE_NVRAM 40"};
    EXPECT_EQ(configRequests(), written);
    const auto lines = messages();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("a1a2") != std::string::npos ||
                                                              l.find("A1 A2") != std::string::npos ||
                                                              l.find("a1 a2") != std::string::npos; }),
              0); // written data never reaches the log
    ASSERT_EQ(ResetControllerFunc(it), HX_SUCCESS);
    auto back = apiRecord(MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, 31 + 40);
    ASSERT_EQ(GetSASConfigPageFunc(it, back.data(), static_cast<std::uint32_t>(back.size())), HX_SUCCESS);
    // The entry with a length gives the page anew (not the model's page 1,
    // whose SASWideMaxQueueDepth is not changeable), so every written byte
    // comes back.
    EXPECT_EQ(back[31 + 12], 0xA1);
    EXPECT_EQ(back[31 + 13], 0xA2);
    EXPECT_EQ(back[31 + 15], 0xA4);
    EXPECT_EQ(back[31 + 36] | back[31 + 37] << 8, 0x3344);
}

TEST_F(PageTest, ApiDumpsShowNoSecurityPageData)
{
    configure("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    clearLog();
    const auto readApi = [this](std::uint8_t ext, std::uint8_t number) {
        auto r = apiRecord(MPI2_CONFIG_ACTION_PAGE_READ_CURRENT, 31 + 16);
        r[6] = ext;
        r[22] = number;
        EXPECT_EQ(GetSASConfigPageFunc(it, r.data(), static_cast<std::uint32_t>(r.size())), HX_SUCCESS);
        return r;
    };
    // Manufacturing page 49's bytes are dumped; the security page's reach
    // the caller only.
    readApi(0x1A, 49);
    const auto secret = readApi(0x1F, 0);
    EXPECT_EQ(secret[31 + 8], 0x11);
    EXPECT_EQ(secret[31 + 11], 0xC0);
    const std::string text = logText();
    EXPECT_NE(text.find("03 02"), std::string::npos) << text;
    EXPECT_EQ(text.find("11 EE FF C0"), std::string::npos) << text;
}

TEST_F(PageTest, PlainReadOffersTheDefaultTableAndFitsTheDataArea)
{
    EXPECT_EQ(DefaultConfigPageSize(0x09, 5), 32u);
    EXPECT_EQ(DefaultConfigPageSize(0x09, 31), 8u);
    EXPECT_EQ(DefaultConfigPageSize(0x1A, 17), 12u);
    EXPECT_EQ(DefaultConfigPageSize(0x00, 2), 0u);
    EXPECT_EQ(DefaultConfigPageSize(0x1C, 0), 0u);

    // IOC page 0 (28 bytes) needs 31 + 28 bytes.
    std::vector<std::uint8_t> r(31 + 28, 0);
    r[23] = MPI2_CONFIG_PAGETYPE_IOC;
    EXPECT_EQ(ReadSASConfigPageFunc(it, r.data(), 31 + 27), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(messages().back(), "GetSASConfigPageFunc: Buffer Size smaller than the actual page Size ");
    ASSERT_EQ(ReadSASConfigPageFunc(it, r.data(), 31 + 28), HX_SUCCESS);
    EXPECT_EQ(r[31 + 14] | r[31 + 15] << 8, 0x00E6);
    EXPECT_EQ(ReadSASConfigPageFunc(it, r.data(), 31), HX_ERR_INCORRECT_DATA_SIZE);
    r[22] = 6; // IOC page 6 is offered with 60 bytes
    EXPECT_EQ(ReadSASConfigPageFunc(it, r.data(), 59), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(messages().back(), "GetSASConfigPageFunc: Insufficient data size");
    r[22] = 2; // IOC page 2 is not offered
    EXPECT_EQ(ReadSASConfigPageFunc(it, r.data(), 31 + 28), HX_ERR_INVALID_CONFIG_PAGE);
    EXPECT_EQ(ReadSASConfigPageFunc(it, nullptr, 64), HX_ERR_INVALID_PARAMETER);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
