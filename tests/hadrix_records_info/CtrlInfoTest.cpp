// 1/0: the controller information record of an HBA through the entry, on a
// test HBA whose pages the tests describe.

#include <fstream>
#include <map>

#include "hadrix/core/HxPageReaders.h"
#include "tests/hadrix_records_info/RecordsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Checks the controller information record byte by byte, at fixed offsets, against an HBA whose
// configuration pages are given as JSON. A test first calls initWith, then may re-describe the HBA
// with testHbaWith or write straight into the object GetCtrl returns, and only then fetches a
// record with info. The library stays initialised through a test, so values kept in the controller
// object carry over from one request to the next. Expectations split on kIsIT where the flavours
// differ, and two tests run in one flavour only. BundledInfoTest swaps the described HBA for the
// simulator's default machine.
class CtrlInfoTest : public RecordsTest {
protected:
    // The buffer starts as 0xEE, so an expected 0 shows that the request cleared the byte and did
    // not just leave it alone. The buffer is returned whatever the result, which lets a caller
    // inspect what was filled in before a failure; expected is the code the request must give.
    std::vector<std::uint8_t> info(std::uint32_t expected = HX_SUCCESS)
    {
        std::vector<std::uint8_t> b(2488, 0xEE);
        EXPECT_EQ(request(HX_GET_CTRL_INFO, b, 2488), expected);
        return b;
    }
    // The test HBA changed by change, re-described under the initialised
    // library.
    void testHbaWith(const std::function<void(Json&)>& change)
    {
        // testHba runs before change, so change can replace or extend pages that are already
        // described. The IOC facts in the controller object are not refreshed by this; a test that
        // alters them has to copy them over itself.
        changeMachine([&change](Json& h) {
            testHba(h);
            change(h);
        });
    }
    // Returns a reference into h, so assigning to it replaces the page in place. Extended pages
    // carry extType and no type; they count as type 15 here and cannot be taken for an ordinary
    // page of the same number. A missing page throws, so a variant cannot quietly change nothing.
    static Json& pageOf(Json& h, int type, int number)
    {
        for (Json& p : h["configPages"])
            if (p.value("type", 15) == type && p["number"] == number)
                return p;
        throw std::logic_error("no such page");
    }
    // Component entries are 72 bytes each from offset 184: 8 bytes of name, then 64 of version
    // text. Entry 1 thus has its name at 256 and its text at 264. The number of entries in use is
    // at offset 180.
    static std::string component(const std::vector<std::uint8_t>& b, unsigned n)
    {
        return text(b, 184 + 72 * n, 8) + "=" + text(b, 184 + 72 * n + 8, 64);
    }
};

TEST_F(CtrlInfoTest, RecordOfTheTestHba)
{
    initWith(testHba);
    const auto b = info();
    EXPECT_EQ(at(b, 0, 2), 0x1F5Cu);
    EXPECT_EQ(at(b, 2, 2), 0x00C5u);
    EXPECT_EQ(at(b, 4, 2), 0x1F5Du);
    EXPECT_EQ(at(b, 6, 2), 0x4116u);
    EXPECT_EQ(text(b, 10, 2), kIsIT ? "A1" : "A1");
    EXPECT_EQ(b[32] & 0x02, 0x02);
    EXPECT_EQ(b[39], 1);
    EXPECT_EQ(at(b, 40, 8), kSasAddress);
    EXPECT_EQ(b[104], kIsIT ? 0x7A : 0x3E);
    EXPECT_EQ(b[111], 8); // discovery's port count: eight PHYs, none virtual
    EXPECT_EQ(text(b, 1344, 80), "SIM BOARD NAME 1");
    EXPECT_EQ(std::string(GetCtrl(kRecordsCtrl)->productName), "SIM BOARD NAME 1");
    EXPECT_EQ(text(b, 1424, 32), "TRACER-0001");
    EXPECT_EQ(at(b, 1464, 2), 1000u);
    EXPECT_EQ(at(b, 1466, 2), 100u);
    EXPECT_EQ(at(b, 1468, 4), 40u);
    EXPECT_EQ(at(b, 1478, 2), 0u);
    EXPECT_EQ(at(b, 1920, 2), 256u);
    EXPECT_EQ(b[1959] & 0x10, 0x10);
    EXPECT_EQ(at(b, 180, 4), 2u);
    EXPECT_EQ(component(b, 0), "APP =23.00.00.00"); // the flashed firmware's component header
    EXPECT_EQ(component(b, 1), "NVDATA=05.01.02.03");
    // (212 - 32) * 5 / 9 = 100: the record holds Celsius whatever unit the page uses.
    EXPECT_EQ(b[1993], 100);  // 212 Fahrenheit
    EXPECT_EQ(b[1994], 45);   // Celsius as given
    // One presence bit for each temperature: 0x04 for byte 1993, 0x08 for byte 1994. PageVariants
    // takes them away one at a time.
    EXPECT_EQ(b[1457] & 0x0C, 0x0C);
    EXPECT_EQ(b[1520] & 0x03, 0x01); // SAS drives only
    EXPECT_EQ(b[1506] & 0x60, 0x60); // receptacle 1 valid, operation validation
    EXPECT_EQ(b[1528] & 0x01, 0x01);
    EXPECT_EQ(b[1518], 0x80);
    EXPECT_EQ(b[1519], 0x01);
    // The checks above hold for both flavours apart from the byte at 104. Below, the zeros
    // expected of the other flavour matter as much as the values: they show that the fields are
    // cleared there.
    if (kIsIT) {
        EXPECT_EQ(b[1506] & 0x04, 0x04);
        EXPECT_EQ(b[106], 3);     // the highest lane: 0x40
        EXPECT_EQ(b[107], 3);
        EXPECT_EQ(b[2120] & 0x10, 0x10);
        EXPECT_EQ(b[2123], 0x04);
        EXPECT_EQ(b[2382], 0x5A);
        EXPECT_EQ(b[2383], 0x01 | 0x04 | 0x08); // F = 0x0B
        EXPECT_EQ(b[1550], 4);
        EXPECT_EQ(b[1551], 2);
        EXPECT_EQ(b[1992], 120);
        EXPECT_EQ(b[1507], 0x01 | 0x04 | 0x20);
        EXPECT_EQ(b[1555], 1);
        EXPECT_EQ(b[1556], 1);
        EXPECT_EQ(b[1565], 1);
        EXPECT_EQ(b[1568], 0x01);
        EXPECT_EQ(b[1569], 0x20);
        EXPECT_EQ(b[1343], 0);
        EXPECT_EQ(b[1928], 0);
        EXPECT_EQ(at(b, 1926, 2), 0u);
        EXPECT_TRUE(logged("GetCtrlInfoFunc: Error Invalid ReceptacleID 0x9 for Ph 0x1 in Man Page 7 must be between (1..8)"));
        EXPECT_TRUE(logged("GetCtrlInfoFunc: supportSecurity: 1, supportEKM: 1"));
        EXPECT_TRUE(logged("GetCtrlInfoFunc: PSOC reading part number is not supported"));
        EXPECT_TRUE(logged("GetCtrlInfoFunc: Reading PSOC version failed 0x8045"));
        EXPECT_TRUE(logged("GetCtrlInfoFunc: Exit "));
    } else {
        EXPECT_EQ(b[106], 0);
        EXPECT_EQ(b[107], 0);
        EXPECT_EQ(b[2123], 0);
        EXPECT_EQ(b[1550], 0);
        EXPECT_TRUE(logged("GetCtrlInfoFunc: Error Invalid ReceptacleID 0x9 for Ph 0x1 in Man Page 7 must be between (1..8)"));
        EXPECT_TRUE(logged("GetCtrlInfoFunc: Exit "));
    }
}

TEST_F(CtrlInfoTest, PageVariants)
{
    initWith(testHba);
    struct Variant {
        const char* what;
        std::function<void(Json&)> change;
        // The code the whole request must return. check runs even when this is an error: with
        // manufacturing page 5 absent the result is 0x4022, yet the board name from page 0 must
        // already be in the record.
        std::uint32_t result;
        std::function<void(const std::vector<std::uint8_t>&)> check;
    };
    const Variant variants[] = {
        {"all-zero tracer number",
         [](Json& h) { pageOf(h, 9, 0) = page(9, 0, 76, {{28, chars("BOARD")}}); }, HX_SUCCESS,
         [](const auto& b) { EXPECT_EQ(text(b, 1424, 32), "5fffff1000e0f000"); }},
        {"different NVDATA versions",
         [](Json& h) { pageOf(h, 0, 0) = page(0, 0, 20, {{12, le(0x05010203, 4)}, {16, le(0x05010204, 4)}}); },
         HX_SUCCESS,
         [](const auto& b) {
             // Each byte of the version becomes two digits, so 0x05010203 reads 05.01.02.03. Both
             // versions are shown, with flavour-specific labels, only because they differ; the
             // test HBA's record has a single unlabelled one.
             EXPECT_EQ(component(b, 1), kIsIT ? "NVDATA=05.01.02.03 (D) 05.01.02.04 (P)"
                                              : "NVDATA=05.01.02.03 (default) 05.01.02.04 (persistent)");
             EXPECT_EQ(b[184 + 144], 0); // nothing past the entry
         }},
        {"Fahrenheit 0, board units 0",
         [](Json& h) { pageOf(h, 0, 7) = page(0, 7, 40, {{16, le(0, 2)}, {18, {1}}, {20, le(50, 2)}}); }, HX_SUCCESS,
         [](const auto& b) {
             // 0 Fahrenheit is about -18 Celsius, and the record is expected to hold 0 for it. The
             // reading still counts as present, while the board temperature of 50 without a unit
             // is dropped: 0xFF, and its bit 0x08 clear.
             EXPECT_EQ(b[1993], 0);
             EXPECT_EQ(b[1994], 0xFF);
             EXPECT_EQ(b[1457] & 0x0C, 0x04);
         }},
        {"no IO unit page 7", [](Json& h) { h["configPages"].push_back({{"type", 0}, {"number", 7}, {"absent", true}}); },
         HX_SUCCESS,
         [](const auto& b) {
             EXPECT_EQ(b[1993], 0xFF);
             EXPECT_EQ(b[1994], 0xFF);
             EXPECT_EQ(b[1457] & 0x0C, 0);
         }},
        {"no manufacturing page 0",
         [](Json& h) { h["configPages"].push_back({{"type", 9}, {"number", 0}, {"absent", true}}); }, 0x4022,
         [](const auto& b) { EXPECT_EQ(b[104], kIsIT ? 0x7A : 0x3E); }},
        {"no manufacturing page 5",
         [](Json& h) { h["configPages"].push_back({{"type", 9}, {"number", 5}, {"absent", true}}); }, 0x4022,
         [](const auto& b) { EXPECT_EQ(text(b, 1344, 80), "SIM BOARD NAME 1"); }},
        {"20 PHYs", [](Json& h) { h["phys"] = 20; }, HX_SUCCESS,
         [](const auto& b) { EXPECT_EQ(b[2027] & 0x04, 0x04); }},
        {"16 PHYs", [](Json& h) { h["phys"] = 16; }, HX_SUCCESS, [](const auto& b) { EXPECT_EQ(b[2027], 0); }},
        {"SATA only", [](Json& h) { h["configPages"].push_back(extPage("0x10", 1, 32, {{8, le(0x0400, 2)}})); },
         HX_SUCCESS, [](const auto& b) { EXPECT_EQ(b[1520] & 0x03, 0x02); }},
        {"no SAS IO unit page 1",
         [](Json& h) { h["configPages"].push_back({{"extType", "0x10"}, {"number", 1}, {"absent", true}}); },
         HX_SUCCESS, [](const auto& b) { EXPECT_EQ(b[1520] & 0x03, 0x00); }},
        // Page 0 counts four lanes, page 1 returns two: the two beyond its
        // data count for nothing.
        {"lanes beyond page 1",
         [](Json& h) {
             // Page 1 has 12-byte lane entries from offset 16, so 23 and 35 are the same byte (the
             // eighth) of lanes 0 and 1. The higher value, 0x30, gives the expected 2, just as
             // 0x40 gives 3 for the test HBA.
             h["configPages"].push_back(extPage("0x1B", 0, 16 + 4 * 20, {{12, {4}}}));
             h["configPages"].push_back(extPage("0x1B", 1, 16 + 2 * 12, {{23, {0x20}}, {35, {0x30}}}));
         },
         HX_SUCCESS, [](const auto& b) { EXPECT_EQ(b[106], kIsIT ? 2 : 0); }},
        {"no IO unit page 11",
         [](Json& h) { h["configPages"].push_back({{"type", 0}, {"number", 11}, {"absent", true}}); }, HX_SUCCESS,
         [](const auto& b) {
             EXPECT_EQ(b[1550], 0);
             EXPECT_EQ(b[1992], 0);
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        // Each variant starts again from testHba's description, and the request must follow, since
        // it is the request that reads the changed pages.
        testHbaWith(v.change);
        v.check(info(v.result));
    }
}

TEST_F(CtrlInfoTest, PortAddressesCachedVersionsAndTheMicrocontroller)
{
    initWith(testHba);
    CHXCtrl* c = GetCtrl(kRecordsCtrl);
    // Written after initWith, straight into the controller object, to replace what initialisation
    // left there. The request has to report these values: 20 ports here, although the HBA itself
    // has eight PHYs.
    c->m_portCount = 20;
    for (std::size_t i = 0; i < 24; ++i)
        c->m_portSasAddr[i] = 0x5000000000000100ull + i;
    c->biosVersionX86 = 0x0A000000;
    c->biosVersionEfi = 0x0B000001;
    c->biosVersionFcode = 0x12AB;
    c->psocVersionValid = 1;
    const std::uint8_t psoc[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(c->psocVersion, psoc, 8);
    auto b = info();
    EXPECT_EQ(b[111], 20);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(at(b, 112 + 8 * i, 8), 0x5000000000000100ull + i);
    // The addresses are split over two arrays: ports 0-7 at offset 112, the rest from 1696. With
    // 20 ports the second array takes 12, ports 8-19, and its next slot must stay 0 even though an
    // address for port 20 is set.
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(at(b, 1696 + 8 * i, 8), 0x5000000000000108ull + i);
    EXPECT_EQ(at(b, 1696 + 8 * 12, 8), 0u);
    // 32 characters cut to the 31 the field holds with its terminator.
    EXPECT_EQ(component(b, 0), "APP =23.00.00.00");
    // The x86 and EFI versions are printed as decimal bytes (0x0A is 10), the FCode version as
    // eight hex digits. Joined by "_" they take 11 + 1 + 11 + 1 + 8 = 32 characters, so the final
    // B is lost. The BIOS entry comes before NVDATA and moves it to entry 2.
    EXPECT_EQ(component(b, 1), "BIOS=10.00.00.00_11.00.00.01_000012A");
    EXPECT_EQ(b[184 + 72 + 8 + 31], 0);
    EXPECT_EQ(component(b, 2), "NVDATA=05.01.02.03");
    if (kIsIT) {
        EXPECT_EQ(at(b, 180, 4), 4u);
        // The eight bytes 1 to 8 appear in three forms: all the digits as a component, the first
        // five as text at 2464, and the last three as the number 678 at 2448.
        EXPECT_EQ(component(b, 3), "PSOC=12345678");
        EXPECT_EQ(text(b, 2464, 5), "12345");
        EXPECT_EQ(b[2469], 0);
        EXPECT_EQ(b[2121] & 0x08, 0x08);
        EXPECT_EQ(b[2125], 0x24);
        EXPECT_EQ(at(b, 2448, 2), 678u);
        EXPECT_TRUE(logged("GetCtrlInfoFunc: pCtrlInfo->pSoC.firmwareVer 678"));
    } else {
        EXPECT_EQ(at(b, 180, 4), 3u);
        EXPECT_EQ(b[2125], 0);
        EXPECT_EQ(b[1506] & 0x04, 0x04); // more than 8 ports
    }

    // All-zero microcontroller bytes add no component; a 24-port count
    // drops nothing it has room for, and the x86 BIOS alone has no "_".
    std::memset(c->psocVersion, 0, 8);
    c->m_portCount = 30;
    c->biosVersionEfi = 0;
    b = info();
    EXPECT_EQ(at(b, 180, 4), 3u);
    // A missing EFI version leaves its place empty between the two separators, hence "__". The
    // text is now 21 characters long, so the FCode version keeps its last digit.
    EXPECT_EQ(component(b, 1), "BIOS=10.00.00.00__000012AB");
    c->biosVersionFcode = 0;
    b = info();
    EXPECT_EQ(component(b, 1), "BIOS=10.00.00.00");
    // A count of 30 exceeds the 24 addresses set above. Slot 15 of the second array is port 8 + 15
    // = 23, the last of them: 0x100 + 23 = 0x117 in the low digits.
    EXPECT_EQ(at(b, 1696 + 8 * 15, 8), 0x5000000000000117ull);
    EXPECT_EQ(b[2125], 0);
}


TEST_F(CtrlInfoTest, PlatformSecurityAndSpdm)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IT only";
    initWith(testHba);
    struct Security {
        const char* what;
        std::function<void(Json&)> change;
        // Whole bytes of the record at the offsets in their names, compared without a mask, so a
        // stray bit fails the case too.
        std::uint8_t byte2121, byte2123, byte2124, byte2381;
        const char* line;
    };
    const Security cases[] = {
        {"certificate provisioning",
         [](Json& h) {
             // The capability bit 0x00400000 adds 0x40 to byte 2123, which is 0x04 without it. The
             // fault on extended page type 0x1F is what separates this case from the next: with it
             // byte 2381 becomes 0x02, without it 0.
             h["iocFacts"]["IOCCapabilities"] = "0x00400000";
             h["configPages"].push_back(extPage("0x1A", 49, 16, {{8, {0x04}}}));
             h["faults"] = Json::parse(R"([{"extPageType": "0x1F", "iocStatus": "0x0008"}])");
         },
         0, 0x44, 0, 0x02,
         "GetCtrlInfoFunc: pCtrl->m_iocFactsReply.IOCCapabilities 0x400000,  "
         "pCtrlInfo->adapterOperationExt.adapterOperations5.supportPlatformSec 1 "
         "pCtrlInfo->adapterStatus2.certificateProvision 1"},
        {"no security page",
         [](Json& h) {
             h["iocFacts"]["IOCCapabilities"] = "0x00400000";
             h["configPages"].push_back(extPage("0x1A", 49, 16, {{8, {0x04}}}));
         },
         0, 0x44, 0, 0, "GetCtrlInfoFunc: Security Protocol: SPDM"},
        {"no platform security", [](Json&) {}, 0, 0x04, 0, 0,
         "GetCtrlInfoFunc: pCtrl->m_iocFactsReply.IOCCapabilities 0x0,  "
         "pCtrlInfo->adapterOperationExt.adapterOperations5.supportPlatformSec 0 "
         "pCtrlInfo->adapterStatus2.certificateProvision 0"},
        {"SPDM device",
         [](Json& h) {
             h["deviceId"] = "0x00E6";
             h["revision"] = 0;
             h["iocFacts"]["IOCExceptions"] = "0x1800";
         },
         0x10, 0x04, 0x04, 0x04, "GetCtrlInfoFunc: SPDM self test has failed"},
    };
    for (const Security& c : cases) {
        SCOPED_TRACE(c.what);
        testHbaWith(c.change);
        // The IOC facts are those kept at discovery.
        HX_IOC_FACTS_REPLY facts{};
        ASSERT_EQ(GetIOCFacts(kRecordsCtrl, &facts), HX_SUCCESS);
        // Without this copy the request would still use the facts from initialisation, and the
        // capabilities and exceptions set by the cases would have no effect. It has to come after
        // testHbaWith and before info.
        GetCtrl(kRecordsCtrl)->m_iocFactsReply = facts;
        // Drops the earlier cases' output, so that the line looked for below comes from this
        // case's request.
        clearLog();
        const auto b = info();
        EXPECT_EQ(b[2121], c.byte2121);
        EXPECT_EQ(b[2123], c.byte2123);
        EXPECT_EQ(b[2124], c.byte2124);
        EXPECT_EQ(b[2381], c.byte2381);
        EXPECT_TRUE(logged(c.line));
    }
}

TEST_F(CtrlInfoTest, IntegratedRaidLimits)
{
    if (kIsIT)
        GTEST_SKIP() << "flavour IR3 only";
    initWith(testHba);
    auto b = info();
    EXPECT_EQ(b[104], 0x3E);
    EXPECT_EQ(b[32], 0x02); // the model's capability list ends in PCI Express
    EXPECT_EQ(b[1343], 2);  // IOC page 6 MaxVolumes
    EXPECT_EQ(b[1928], 1);
    EXPECT_EQ(b[1929], 2);
    EXPECT_EQ(at(b, 1926, 2), 512u);
    EXPECT_EQ(b[1456], 0x24);
    EXPECT_EQ(at(b, 1888, 2), 0x82u);
    EXPECT_EQ(at(b, 1890, 2), 0x22u);
    EXPECT_EQ(at(b, 1894, 2), 0x83u);
    EXPECT_EQ(at(b, 1904, 2), 0x83u);
    EXPECT_EQ(at(b, 1924, 2), 2u);
    EXPECT_EQ(b[1512], 7); // RAID0 map 0x80: bit 0 clear
    EXPECT_EQ(b[1513], 7);
    EXPECT_EQ(b[1340], 8);
    EXPECT_EQ(b[1341], 1);
    EXPECT_EQ(b[1342], 2);
    EXPECT_EQ(b[1500], 0x0B);
    EXPECT_EQ(b[1501], 0x06);
    EXPECT_EQ(b[1505], 0x48);
    EXPECT_EQ(b[1507], 0x03); // 0x13, then manufacturing page 10's flags 0x05
    EXPECT_EQ(b[1508], 0x10);
    EXPECT_EQ(b[1516], 0x07);
    EXPECT_EQ(b[1520], 0x61); // SAS only, both mixing bits of page 4
    EXPECT_EQ(b[1506] & 0x04, 0); // no more than 8 ports
    // The properties of the IR3 worker from manufacturing page 4.
    EXPECT_EQ(b[1544], 30);
    EXPECT_EQ(b[1546], 30);
    EXPECT_EQ(b[1547], 30);
    EXPECT_EQ(b[1555], 0);
    EXPECT_EQ(b[1556], 1);
    EXPECT_EQ(b[1565], 1);
    EXPECT_EQ(b[1568], 1);
    EXPECT_EQ(b[1570], 0);
    EXPECT_EQ(b[1956], 0);
    EXPECT_TRUE(logged("ExtFlags: c000"));
    EXPECT_TRUE(logged("GetCtrlInfoFunc: SupportedStripeSizeMapRAID0 = 0x80, SupportedStripeSizeMapRAID1E = 0x80"));
    EXPECT_TRUE(logged("GetCtrlInfoFunc: codedStripeIS = 0x7, codedStripeIME = 0x7"));
    EXPECT_TRUE(logged("GetCtrlInfoFunc: Controller is not PI Supported, 0"));
    // Searched with its newline, so nothing may follow the blank after "Exit".
    EXPECT_NE(logText().find("GetCtrlInfoFunc: Exit \n"), std::string::npos);

    testHbaWith([](Json& h) {
        // 0x81 sets bit 0 of the RAID 0 map, and that alone takes both 1512 and 1513 from 7 to 0.
        // The new manufacturing page 10 brings bit 0x10 of byte 1507 back and turns on the PI
        // fields at 1570 and 1956.
        h["configPages"].push_back({{"type", 1}, {"number", 6}, {"fields", {{"SupportedStripeSizeMapRAID0", 0x81}}}});
        h["configPages"].push_back(page(9, 10, 104, {{4, {1}}, {13, {1}}}));
    });
    b = info();
    EXPECT_EQ(b[1512], 0);
    EXPECT_EQ(b[1513], 0);
    EXPECT_EQ(b[1507], 0x13);
    EXPECT_EQ(b[1956], 1);
    EXPECT_EQ(b[1570], 1);
    EXPECT_TRUE(logged("GetCtrlInfoFunc: Controller is PI Supported, 1"));

    // Without volumes: none of the RAID limits; without manufacturing
    // page 4 no properties and 64 at 1926.
    testHbaWith([](Json& h) {
        // Two changes in one step. MaxVolumes 0 clears the volume counts and limits and leaves
        // 0x20 of the 0x24 at 1456; the absent manufacturing page 4 accounts for the zeros at 1544
        // and 1556.
        h["configPages"].push_back({{"type", 1}, {"number", 6}, {"fields", {{"MaxVolumes", 0}}}});
        h["configPages"].push_back({{"type", 9}, {"number", 4}, {"absent", true}});
    });
    b = info();
    EXPECT_EQ(b[1343], 0);
    EXPECT_EQ(b[1929], 0);
    EXPECT_EQ(b[1456], 0x20);
    EXPECT_EQ(b[1507], 0x01);
    EXPECT_EQ(b[1512], 0);
    EXPECT_EQ(at(b, 1888, 2), 0u);
    EXPECT_EQ(b[1340], 0);
    EXPECT_EQ(at(b, 1926, 2), 64u);
    EXPECT_EQ(b[1544], 0);
    EXPECT_EQ(b[1556], 0);
}

// The bundled machine: IT HBA "SIMHBA2IT0001" with 16 PHYs, IR3 HBA
// "SIMHBA3IR0001" with 8.
class BundledInfoTest : public CtrlInfoTest {
protected:
    Json machine() const override
    {
        // Read from the source tree at run time, so editing serial numbers or PHY counts in that
        // file changes what the test below sees.
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        return Json::parse(in);
    }
};

TEST_F(BundledInfoTest, TheBundledHbasRecords)
{
    initWith();
    const auto b = info();
    EXPECT_EQ(text(b, 1424, 32), kIsIT ? "SIMHBA2IT0001" : "SIMHBA3IR0001");
    EXPECT_EQ(b[1506] & 0x04, kIsIT ? 0x04 : 0); // IT always; IR3 only above 8 ports
    EXPECT_EQ(b[2027] & 0x04, 0);                // 16 PHYs are not more than 16
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
