// The flash transfers through the entry (1/44) and the library's own
// callers: uploads in segments, the refused types, the NVDATA image and
// the core dump, the copy rules, FW DOWNLOAD segments and their replies,
// the version readers before and after a flash.

#include <cstring>

#include "hadrix/core/HxInit.h"
#include "hadrix/core/HxRecordServices.h"
#include "hadrix/firmware/HxFwFlash.h"
#include "hadrix/firmware/HxFwTransfer.h"
#include "simulator/record/FieldTable.h"
#include "tests/hadrix_firmware/FirmwareFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class TransferTest : public FirmwareTest {
protected:
    std::uint32_t upload(std::uint8_t type, std::uint8_t* data, std::uint32_t& dataSize)
    {
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_UPLOAD_CTRL_IMAGE;
        r.ctrlId = ctrl;
        r.cmdParam_1b[0] = type;
        r.dataSize = dataSize;
        r.pData = data;
        const std::uint32_t rval = ProcessLibCommand(&r);
        dataSize = r.dataSize;
        return rval;
    }
    static std::uint32_t ProcessLibCommand(HX_LIB_REQUEST* r)
    {
#if defined(QUOVARN_HX_IT)
        return ProcessLibCommandIT(r);
#else
        return ProcessLibCommandIR3(r);
#endif
    }
    // The FW UPLOAD / FW DOWNLOAD trace lines' fields after the function's name.
    std::vector<std::string> transfers(const char* name) const
    {
        std::vector<std::string> out;
        for (const std::string& l : trace()) {
            const auto at = l.find(std::string("name=") + name);
            if (at == std::string::npos)
                continue;
            const auto type = l.find(" type=", at);
            out.push_back(l.substr(type + 1));
        }
        return out;
    }
    static img::Bytes newFirmware(std::size_t size)
    {
        img::FirmwareRecipe s = img::recipeFor(kFwVendor, kFwDevice, kFwRevision, kFwSubsystemVendor, kFwSubsystem,
                                           0x19010203, 0x02000000);
        s.size = size;
        return kIsIT ? img::componentImage(s) : img::headerFirstImage(s);
    }
    static Json region(std::uint8_t type, const img::Bytes& b)
    {
        return {{std::to_string(type), sim::hexOf(b.data(), b.size())}};
    }
};

TEST_F(TransferTest, LengthOnlyAndRefusedTypes)
{
    initWith();
    std::uint32_t size = 0;
    EXPECT_EQ(upload(10, nullptr, size), HX_SUCCESS);
    EXPECT_EQ(size, 16u << 20);
    std::uint32_t one = 0;
    EXPECT_EQ(upload(1, nullptr, one), HX_SUCCESS);
    EXPECT_EQ(one, 0x4000u);
    const std::uint8_t refused[] = {4, 12, 241, 7, 8, 24, 239, 254};
    for (std::uint8_t t : refused) {
        std::uint32_t n = 0;
        clearTrace();
        EXPECT_EQ(upload(t, nullptr, n), HX_ERR_INVALID_PARAMETER) << int(t);
        EXPECT_TRUE(transfers("FW_UPLOAD").empty());
    }
    EXPECT_TRUE(logged(kIsIT ? "UploadCtrlImage: imagetype entered is not Supported"
                             : "UploadCtrlImage: imagetype entered is not Supported"));
    const std::uint8_t irOnlyRefused[] = {9, 11, 13, 23, 240, 255};
    for (std::uint8_t t : irOnlyRefused) {
        std::uint32_t n = 0;
        EXPECT_EQ(upload(t, nullptr, n), kIsIT ? HX_SUCCESS : HX_ERR_INVALID_PARAMETER) << int(t);
    }
    // An absent region: nothing to copy.
    std::vector<std::uint8_t> buf(100, 0xEE);
    std::uint32_t n = 100;
    EXPECT_EQ(upload(5, buf.data(), n), HX_ERR_IMAGE_NOT_PRESENT);
    EXPECT_EQ(buf[0], 0xEE);
    // The information record carries the flashed firmware and the flash size.
    std::vector<std::uint8_t> info(2488, 0);
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, ctrl, info.data(), 2488), HX_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data()) + 184, 4), "APP ");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.data()) + 192), "24.00.00.00");
}

TEST_F(TransferTest, RegionInSegmentsAndTheCopyRules)
{
    img::Bytes big(150000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
    initWith([&big](Json& h) { h["flash"]["regions"] = region(5, big); });
    std::uint32_t n = 0;
    ASSERT_EQ(upload(5, nullptr, n), HX_SUCCESS);
    ASSERT_EQ(n, 150000u);
    clearTrace();
    std::vector<std::uint8_t> buf(n, 0);
    ASSERT_EQ(upload(5, buf.data(), n), HX_SUCCESS);
    EXPECT_EQ(buf, big);
    std::vector<std::string> expected{"type=0x05 offset=0 size=0 iocstatus=0x0000 actual=150000"};
    if (kIsIT) {
        for (const char* s : {"type=0x05 offset=0 size=65536", "type=0x05 offset=65536 size=65536",
                              "type=0x05 offset=131072 size=18928"})
            expected.push_back(std::string(s) + " iocstatus=0x0000 actual=150000");
    } else {
        for (std::uint32_t off = 0; off < 150000; off += 16384)
            expected.push_back("type=0x05 offset=" + std::to_string(off) +
                               " size=" + std::to_string(std::min<std::uint32_t>(16384, 150000 - off)) +
                               " iocstatus=0x0000 actual=150000");
    }
    EXPECT_EQ(transfers("FW_UPLOAD"), expected);
    // Larger and smaller buffers: a region that does not fill the buffer
    // is a short upload, one longer than it fills it.
    std::vector<std::uint8_t> larger(150010, 0xEE);
    std::uint32_t m = 150010;
    ASSERT_EQ(upload(5, larger.data(), m), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(m, 150010u);
    EXPECT_EQ(larger[0], 0xEE);
    EXPECT_TRUE(logged("UploadCtrlImage: Buffer OverRun: 0x249f0 bytes for a buffer of 0x249fa"));
    std::vector<std::uint8_t> smaller(1000, 0xEE);
    m = 999;
    ASSERT_EQ(upload(5, smaller.data(), m), HX_SUCCESS);
    EXPECT_EQ(smaller[998], big[998]);
    EXPECT_EQ(smaller[999], 0xEE);
    EXPECT_TRUE(logged("UploadCtrlImage: Buffer UnderRun"));
    m = 0;
    EXPECT_EQ(upload(5, smaller.data(), m), HX_ERR_IMAGE_NOT_PRESENT);
}

// The controller answers a segment short: its reply gives the region an
// end inside the segment, so the bytes after it are not the region's (the
// short answer's code); a region whose length is not the one the buffer was
// sized by is not read whole (0x800C).
TEST_F(TransferTest, ASegmentAnsweredShortFailsTheUpload)
{
    img::Bytes big(150000, 0x5A);
    // The request's own length request, then the segments (three of 64 KiB
    // at most on the first flavour, ten of 16 KiB on the second).
    const std::string last = std::to_string(kIsIT ? 3 : 10);
    const struct {
        std::string name;
        std::string fault;
        std::size_t buffer;
        std::uint32_t result;
    } cases[] = {
        {"the first data segment cut", R"([{"function": 18, "skip": 1, "part": "data", "truncate": 1000}])",
         big.size(), HX_ERR_SHORT_ANSWER},
        {"the last data segment cut", R"([{"function": 18, "skip": )" + last + R"(, "part": "data", "truncate": 10}])",
         big.size(), HX_ERR_SHORT_ANSWER},
        // The region is longer than its length request said, and than the
        // buffer sized by it: not read whole.
        {"a region the length request finds shorter",
         R"([{"function": 18, "times": 1, "patch": [{"offset": 20, "width": 4, "value": 100000}]}])", 100000,
         HX_ERR_INCORRECT_DATA_SIZE},
        // A buffer the region does not fill.
        {"a region shorter than the buffer", "[]", big.size() + 1, HX_ERR_INCORRECT_DATA_SIZE},
    };
    for (const auto& c : cases) {
        CleanupAenHandler();
        initWith([&](Json& h) {
            h["flash"]["regions"] = region(5, big);
            h["faults"] = Json::parse(c.fault);
        });
        std::vector<std::uint8_t> buf(c.buffer, 0);
        std::uint32_t n = static_cast<std::uint32_t>(buf.size());
        EXPECT_EQ(upload(5, buf.data(), n), c.result) << c.name;
    }
    // A whole upload of the region is one after another of its segments.
    CleanupAenHandler();
    initWith([&](Json& h) {
        h["flash"]["regions"] = region(5, big);
        h["faults"] = Json::parse(R"([{"function": 18, "part": "data", "truncate": 1000}])");
    });
    std::vector<std::uint8_t> buf(big.size(), 0);
    std::uint32_t got = 0;
    EXPECT_EQ(UploadImage(ctrl, 5, buf.data(), static_cast<std::uint32_t>(buf.size()), 0, &got),
              HX_ERR_SHORT_ANSWER);
    EXPECT_EQ(got, 1000u);
    EXPECT_TRUE(logged(kIsIT ? "UploadImage: Upload short, ImageOffset 0x0 ImageSize 0x10000 ActualImageSize 0x3e8"
                             : "UploadImage: Upload short, ImageOffset 0x0 ImageSize 0x4000 ActualImageSize 0x3e8"));
}

TEST_F(TransferTest, NvdataImageAndCoreDump)
{
    initWith([](Json& h) {
        h["nvdataDefault"] = "05.01.02.03";
        h["flash"]["coreDump"] = {"a1a2a3a4a5", "b1b2b3"};
    });
    std::uint32_t n = 0;
    ASSERT_EQ(upload(3, nullptr, n), HX_SUCCESS);
    EXPECT_EQ(n, 0xC0u);
    std::vector<std::uint8_t> nv(n, 0);
    ASSERT_EQ(upload(3, nv.data(), n), HX_SUCCESS);
    EXPECT_EQ(nv[0], 3);
    EXPECT_EQ(img::getLe(nv, 0x48, 4), img::versionWord("05.01.02.03"));
    if (!kIsIT)
        return;
    std::uint32_t d = 0;
    ASSERT_EQ(upload(23, nullptr, d), HX_SUCCESS);
    const img::Bytes dump = img::coreDump({{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}, {0xB1, 0xB2, 0xB3}});
    ASSERT_EQ(d, dump.size());
    std::vector<std::uint8_t> got(d, 0);
    ASSERT_EQ(upload(23, got.data(), d), HX_SUCCESS);
    EXPECT_EQ(got, dump);
}

TEST_F(TransferTest, FailedUploadReportsTheRegionLength)
{
    initWith([](Json& h) {
        h["flash"]["size"] = 1 << 20;
        h["faults"] = Json::parse(R"([{"function": 18, "skip": 0, "iocStatus": "0x0007", "withData": true}])");
    });
    std::vector<std::uint8_t> buf(256, 0);
    std::uint32_t got = 0;
    EXPECT_EQ(UploadImage(ctrl, 10, buf.data(), 256, 0, &got), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(got, 1u << 20);
}

TEST_F(TransferTest, DownloadSegmentsAndTheNextRunsVersion)
{
    initWith();
    EXPECT_EQ(std::string(GetCtrl(ctrl)->packageVersion), "24.00.00.00");
    EXPECT_EQ(GetCtrl(ctrl)->is64BitProcessor, 0); // a component image
    const img::Bytes image = newFirmware(40000);
    ASSERT_EQ(image.size(), 40000u);
    EXPECT_EQ(doFwDownload(ctrl, 1, image.data(), 40000, 0), HX_SUCCESS);
    EXPECT_EQ(transfers("FW_DOWNLOAD"),
              (std::vector<std::string>{
                  "type=0x01 offset=0 size=16384 total=40000 flags=0x00 iocstatus=0x0000",
                  "type=0x01 offset=16384 size=16384 total=40000 flags=0x00 iocstatus=0x0000",
                  "type=0x01 offset=32768 size=7232 total=40000 flags=0x01 iocstatus=0x0000 pending=25.01.02.03"}));
    char text[32] = {};
    ASSERT_EQ(GetFirmwareVersion(ctrl, text), HX_SUCCESS);
    EXPECT_EQ(std::string(text), "24.00.00.00"); // until the reset
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, ctrl), HX_SUCCESS);
    ASSERT_EQ(GetFirmwareVersion(ctrl, text), HX_SUCCESS);
    EXPECT_EQ(std::string(text), "25.01.02.03");
    GetPackageVersion(ctrl, text);
    EXPECT_EQ(std::string(text), "25.01.02.03");
}

TEST_F(TransferTest, DownloadReplies)
{
    struct Case {
        const char* name;
        const char* faults;
        std::uint32_t expected;
        std::size_t segments; // FW DOWNLOAD requests sent
    };
    const Case cases[] = {
        {"busy second", R"([{"function": 9, "skip": 1, "times": 1, "iocStatus": 2}])", 0x4002, 2},
        {"hash key", R"([{"function": 9, "iocStatus": 7, "iocLogInfo": "0x30010427"}])", kIsIT ? 0x8050u : 0x4007u, 1},
        {"other status", R"([{"function": 9, "skip": 2, "iocStatus": "0x0004"}])", 0x4004, 3},
        {"power cycle on the first", R"([{"function": 9, "times": 1, "iocLogInfo": "0x30010412"}])",
         kIsIT ? 0x8160u : 0u, 3},
        {"power cycle on the last", R"([{"function": 9, "skip": 2, "iocLogInfo": "0x30010412"}])",
         kIsIT ? 0x8160u : 0u, 3},
    };
    const img::Bytes image = newFirmware(40000);
    for (const Case& c : cases) {
        CleanupAenHandler();
        initWith([&c](Json& h) { h["faults"] = Json::parse(c.faults); });
        EXPECT_EQ(doFwDownload(ctrl, 1, image.data(), 40000, 0), c.expected) << c.name;
        const auto sent = transfers("FW_DOWNLOAD");
        EXPECT_EQ(sent.size(), c.segments) << c.name;
        if (c.segments == 2) {
            EXPECT_EQ(sent[1].rfind("type=0x01 offset=16384 ", 0), 0u) << c.name; // the first not resent
        }
    }
    EXPECT_EQ(doFwDownload(ctrl + 0x33, 1, image.data(), 40000, 0), HX_ERR_INVALID_CTRL);
}

TEST_F(TransferTest, SixtyFourBitProcessorOfALegacyImage)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour has no such test";
    initWith([](Json& h) { h["flash"]["regions"] = region(1, img::legacyImage(recipe())); });
    EXPECT_EQ(GetCtrl(ctrl)->is64BitProcessor, 1);
    EXPECT_EQ(std::string(GetCtrl(ctrl)->packageVersion), "25.00.00.00");
    char text[32] = {};
    ASSERT_EQ(GetFirmwareVersion(ctrl, text), HX_SUCCESS);
    EXPECT_EQ(std::string(text), "25.00.00.00");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

class EraseTest : public TransferTest {};

TEST_F(EraseTest, OptionsAndTheCleanTool)
{
    if (!kIsIT)
        GTEST_SKIP() << "the second flavour has no 1/45";
    initWith([](Json& h) { h["flash"]["cleanStatus"] = {{"0x04000000", 7}}; });
    struct Case {
        std::uint8_t option;
        std::uint32_t expected;
        bool sent;
    } const cases[] = {{1, 0x8146, false}, {2, 0x8146, false}, {10, 0x8146, false}, {11, 0x8148, false},
                       {0, 0x8148, false}, {3, 0, true}};
    for (const Case& c : cases) {
        clearTrace();
        HX_LIB_REQUEST r{};
        r.cmdType = HX_CTRL_CMD_TYPE;
        r.cmd = HX_CLEAR_CTRL_FLASH;
        r.ctrlId = ctrl;
        r.cmdParam_1b[0] = c.option;
        EXPECT_EQ(ProcessLibCommand(&r), c.expected) << int(c.option);
        const auto sent = traced("mpi ioc=0 function=0x17");
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u) << int(c.option);
        if (c.sent) {
            EXPECT_NE(sent[0].find(" tool=0 flags=0x20000000"), std::string::npos) << sent[0];
        }
    }
    // Option 3 erased the option ROM: the next upload finds the region empty.
    std::uint32_t length = 1;
    std::uint32_t rval = UploadImage(ctrl, 2, nullptr, 0, 0, &length);
    EXPECT_EQ(rval, HX_SUCCESS);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(UseToolBoxToClean(ctrl, 0x04000000), 0x4007u);
    EXPECT_TRUE(logged("UseToolBoxToClean: Existing firmware does not support this operation"));
}

TEST_F(EraseTest, RefusedCleanIsNotSuccess)
{
    initWith([](Json& h) { h["flash"]["cleanStatus"] = {{"0x20000000", 4}}; });
    EXPECT_EQ(UseToolBoxToClean(ctrl, 0x20000000), 0x4004u);
    EXPECT_EQ(UseToolBoxToClean(ctrl + 0x33, 0x20000000), HX_ERR_INVALID_CTRL);
    EXPECT_EQ(UseToolBoxToClean(ctrl, 0x00000001), 0x8146u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
