// Request 6/3: the input record's size, the opcode table of each flavour
// with its log lines, the configuration-page opcodes as the tool sends
// them, and the drive download preparation's checks.

#include "tests/hadrix_records_phy/PhyFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

using DcmdTest = PhyTest;

TEST_F(DcmdTest, InputRecordSizeAndUnknownOpcodes)
{
    std::vector<std::uint8_t> buffer(400, 0xEE);
    EXPECT_EQ(dcmd(0x12345678, buffer.data(), 400, {}, 0, 35), HX_ERR_INCORRECT_DATA_SIZE);
    if (!kIsIT) {
        EXPECT_TRUE(logged("plcp->dataSize:35 HX_DCMD_INPUT_S :36"));
    }
    clearLog();
    EXPECT_EQ(dcmd(0x12345678, buffer.data(), 400, {}, 0, 36), HX_ERR_INVALID_CMD);
    if (kIsIT) {
        EXPECT_TRUE(logged("SendDCMDPassthru Opcode: 0x12345678"));
        EXPECT_TRUE(logged("SendDCMDPassthru Invalid Opcode (0x12345678)"));
    } else {
        EXPECT_TRUE(logged("SendDCMDPassthru Opcode: 12345678"));
        EXPECT_TRUE(logged("SendDCMDPassthru Default case."));
    }
    // No input record at all.
    HX_LIB_REQUEST r{};
    r.cmdType = HX_PASSTHRU_CMD_TYPE;
    r.cmd = HX_DCMD_PASSTHRU;
    r.ctrlId = kPhyCtrl;
    r.dataSize = 36;
    EXPECT_EQ(entry(&r), HX_ERR_NULL_POINTER);

    // The opcodes one flavour serves and the other answers as unknown.
    struct OnlyCase {
        std::uint32_t opcode;
        bool it;
        bool ir3;
    };
    for (const OnlyCase c : {OnlyCase{0x01120600, true, false}, OnlyCase{0x01400100, true, false},
                             OnlyCase{0x0B010000, true, false}, OnlyCase{0x0C010000, true, false},
                             OnlyCase{0x01300100, true, false}, OnlyCase{0x07030000, true, true}}) {
        SCOPED_TRACE(c.opcode);
        clearLog();
        const std::uint32_t rval = dcmd(c.opcode, buffer.data(), 400);
        const bool served = kIsIT ? c.it : c.ir3;
        if (served)
            EXPECT_NE(rval, HX_ERR_INVALID_CMD);
        else
            EXPECT_EQ(rval, HX_ERR_INVALID_CMD);
        char invalid[64];
        std::snprintf(invalid, sizeof invalid, "SendDCMDPassthru Invalid Opcode (0x%x)", c.opcode);
        EXPECT_EQ(logged(kIsIT ? invalid : "SendDCMDPassthru Default case."), !served);
    }
}

TEST_F(DcmdTest, MfcDefaultsOfAnItHbaAreClearedAndRefused)
{
    if (!kIsIT)
        GTEST_SKIP() << "flavour IR3 reads manufacturing page 10";
    std::vector<std::uint8_t> buffer(80, 0xEE);
    EXPECT_EQ(dcmd(0x010E0201, buffer.data(), 75), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(dcmd(0x010E0201, nullptr, 76), HX_ERR_NULL_POINTER);
    EXPECT_EQ(dcmd(0x010E0201, buffer.data(), 76), HX_ERR_INVALID_CMD);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 76, 0), 76);
}

TEST_F(DcmdTest, ConfigurationPageOpcodesReachThePageRequest)
{
    // IOC page 0 as the tool asks for it: a header request, then a read.
    const auto request = [](std::uint8_t action) {
        std::vector<std::uint8_t> record(31 + 28, 0xEE);
        std::memset(record.data(), 0, 28);
        record[0] = action;
        record[23] = 0x01; // IOC page, number 0
        return record;
    };
    std::vector<std::uint8_t> read = request(0x01);
    ASSERT_EQ(dcmd(0x07040000, read.data(), static_cast<std::uint32_t>(read.size()), {}, 1), HX_SUCCESS);
    EXPECT_EQ(le(read.data(), 31 + 12, 2), 0x1F5Cu); // VendorID
    EXPECT_EQ(le(read.data(), 31 + 14, 2), kIsIT ? 0x00E6u : 0x0097u);

    std::vector<std::uint8_t> header = request(0x00);
    ASSERT_EQ(dcmd(0x07040000, header.data(), static_cast<std::uint32_t>(header.size()), {}, 1), HX_SUCCESS);
    EXPECT_EQ(header[31 + 3] & 0x0F, 0x01); // the page header only
    EXPECT_EQ(header[31 + 12], 0);
    if (kIsIT) {
        std::vector<std::uint8_t> ext = request(0x01);
        EXPECT_EQ(dcmd(0x01400100, ext.data(), static_cast<std::uint32_t>(ext.size())), HX_SUCCESS);
        EXPECT_EQ(le(ext.data(), 31 + 12, 2), 0x1F5Cu);
    } else {
        // Without parameter byte 1, IR3 reads the page whatever the action.
        std::vector<std::uint8_t> plain = request(0x00);
        ASSERT_EQ(dcmd(0x07040000, plain.data(), static_cast<std::uint32_t>(plain.size()), {}, 0), HX_SUCCESS);
        EXPECT_EQ(le(plain.data(), 31 + 12, 2), 0x1F5Cu);
    }
}

TEST_F(DcmdTest, DownloadPreparationOfAnUnknownDrive)
{
    std::vector<std::uint8_t> buffer(8, 0);
    buffer[1] = 30;
    EXPECT_EQ(dcmd(0x01130200, nullptr, 8, {{HX_DCMD_MBOX_DEVICE_ID, 3}}), HX_ERR_NULL_POINTER);
    // The delay is byte 1: a one-byte buffer has none.
    EXPECT_EQ(dcmd(0x01130200, buffer.data(), 1, {{HX_DCMD_MBOX_DEVICE_ID, 3}}), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(dcmd(0x01130200, buffer.data(), 8, {{HX_DCMD_MBOX_DEVICE_ID, 3}}), HX_ERR_DEVICE_NOT_FOUND);
    EXPECT_TRUE(configRequests().empty()); // nothing read or written

    HX_DCMD_INPUT_S in{};
    in.opcode = 0x01130200;
    in.dataTransferLength = 8;
    in.pData = buffer.data();
    HX_LIB_REQUEST r{};
    r.cmdType = HX_PASSTHRU_CMD_TYPE;
    r.cmd = HX_DCMD_PASSTHRU;
    r.ctrlId = kPhyCtrl + 7;
    r.dataSize = sizeof in;
    r.pData = reinterpret_cast<std::uint8_t*>(&in);
    EXPECT_EQ(entry(&r), HX_ERR_INVALID_CTRL);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
