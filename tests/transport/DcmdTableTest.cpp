// The DCMD table: direction, transfer length rule and forced mailbox bytes.

#include <gtest/gtest.h>

#include <set>

#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/DcmdTable.h"

namespace {

// Checks the opcode table both through its static lookups and through the request objects that
// build frames from it. A list of expected rows drives the lookup test, a walk over the whole
// table checks that it is consistent, and the remaining tests construct requests and read back
// their mailbox, length, flags and buffer capacity. No test sends a request, so the buffers only
// have to exist.
struct DcmdRow {
    uint32_t opcode;
    // 0 means the caller gave no length. A c/1024 row then yields 1024, while 300 from the caller
    // stays 300.
    uint32_t callerLength;
    // The rows share 0x07. Reads add 0x10 (0x17), the other direction adds 0x08 (0x0F), and both
    // together give 0x1F.
    uint16_t flags;
    uint32_t length;
    // Index of the mailbox byte that is set to 1, or -1 when the row forces none.
    int forcedByte;
};

// Rows of every length rule and direction, every forced byte position, and
// opcodes that have no row.
const DcmdRow kRows[] = {
    {0x01010000, 0, 0x17, 2488, 0},     // fixed read, byte 0 forced
    {0x01010000, 100, 0x17, 2488, 0},   // a fixed row ignores the caller
    {0x01090200, 0, 0x17, 1024, -1},    // c/1024
    {0x01090200, 300, 0x17, 300, -1},
    {0x010F0200, 0, 0x0F, 0, -1},       // c: 0 stays 0
    {0x010F0200, 4096, 0x0F, 4096, -1},
    {0x010E8481, 0, 0x17, 24, -1},
    {0x010F0600, 0, 0x1F, 24, -1},      // both directions
    {0x01030200, 0, 0x07, 0, -1},       // no data
    {0x01180100, 0, 0x07, 65535, -1},
    {0x01170600, 0, 0x17, 8472, 2},
    {0x03010000, 0, 0x17, 4104, 0},
    {0x03010100, 0, 0x17, 16, 2},
    {0x03040010, 0, 0x07, 0, 4},
    {0x03070100, 0, 0x0F, 136, 4},
    {0x03090000, 0, 0x07, 0, 5},
    {0x04030000, 0, 0x07, 0, 1},
    {0x04060500, 0, 0x07, 0, 1},
    {0x04070000, 0, 0x17, 4, 0},
    {0x02010000, 0, 0x17, 32, -1},
    {0x02020000, 7, 0x17, 512, -1},
    {0x05070200, 0, 0x17, 64, -1},
    {0x07010000, 0, 0x17, 392, -1},
    {0x0A020000, 0, 0x17, 96, -1},
    {0x0C030000, 12, 0x07, 12, -1},
    {0x0C060000, 0, 0x0F, 16, -1},
    {0x12345678, 0, 0x17, 65535, -1},   // absent: read, 65535
    {0x12345678, 10, 0x17, 65535, -1},
    {0x010DE100, 0, 0x17, 65535, -1},   // private-only opcode in the main table
};

TEST(DcmdTable, RowsGiveDirectionLengthAndForcedByte)
{
    for (const DcmdRow& r : kRows) {
        // Some opcodes appear twice with different lengths, so a failure has to name both values
        // to identify its row.
        SCOPED_TRACE(testing::Message() << std::hex << r.opcode << " len " << std::dec << r.callerLength);
        EXPECT_EQ(CvfDcmdTable::getFlags(r.opcode), r.flags);
        EXPECT_EQ(CvfDcmdTable::getDataLength(r.opcode, r.callerLength), r.length);
        EXPECT_EQ(CvfDcmdTable::getMboxFlagByte(r.opcode), r.forcedByte);
    }
}

TEST(DcmdTable, HasEveryRowOnceAndTwentyFiveForcedBytes)
{
    ASSERT_EQ(CvfDcmdTable::rowCount(), 245u);
    std::set<uint32_t> seen;
    int forced = 0;
    for (std::size_t i = 0; i < CvfDcmdTable::rowCount(); ++i) {
        const CvfDcmdTable::Row& row = CvfDcmdTable::rows()[i];
        // The second member of insert's result is false for an opcode already seen, which is how a
        // duplicate shows up.
        EXPECT_TRUE(seen.insert(row.opcode).second) << std::hex << row.opcode;
        // Comparing addresses demands the table's own entry, not merely one with equal contents.
        EXPECT_EQ(CvfDcmdTable::find(row.opcode), &row);
        // Position 0 is a real forced byte, so the test is >= 0 and not > 0.
        if (row.mboxByte >= 0)
            ++forced;
    }
    EXPECT_EQ(forced, 25);
    EXPECT_EQ(CvfDcmdPrvTable::rowCount(), 18u);
}

TEST(DcmdTable, ForcedMailboxByteOverwritesTheCallers)
{
    struct Case {
        uint32_t opcode;
        int byte;
    };
    const Case cases[] = {{0x01010000, 0}, {0x04060200, 1}, {0x030D0100, 2}, {0x03100300, 4}, {0x03090000, 5}};
    for (const Case& c : cases) {
        DcmdMbox mbox;
        // 0xAA differs from both 0 and 1, so a byte that was cleared or forced by mistake cannot
        // pass for an untouched one.
        for (auto& b : mbox.b)
            b = 0xAA;
        uint8_t buffer[8472] = {};
        DcmdCvfDpParams request(c.opcode, mbox, buffer, 0, 0, 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(request.getMbox().b[i], i == c.byte ? 1 : 0xAA) << std::hex << c.opcode << " byte " << i;
        // The frame carries the mailbox after the forced byte.
        EXPECT_EQ(request.getFrame()->getU8(uint8_t(28 + c.byte)), 1);
    }
}

TEST(DcmdTable, PrivateRequestTakesPrivateLengthAndDirection)
{
    uint8_t buffer[64] = {};
    DcmdCvfDpPrvParams oem(0x010E8481, 0, 0, 0, buffer, 0, 0, 0);
    EXPECT_EQ(oem.getFrame()->getU16(16), 0x17);  // frame flags from the main table
    EXPECT_EQ(oem.getFrame()->getU32(20), 24u);
    EXPECT_EQ(oem.getFrame()->getU32(48), 24u);
    EXPECT_EQ(oem.getDataLength(), 24u);
    // The request's own flags come from the private row and differ from the frame's 0x17: 0x11 is
    // a read, 0x09 below the other direction, 0x01 no data.
    EXPECT_EQ(oem.getFlags(), 0x11);

    DcmdCvfDpPrvParams noData(0x010DE100, 0, 0, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(noData.getFrame()->getU32(20), 0u);
    EXPECT_EQ(noData.getFrame()->getU32(48), 0u);
    EXPECT_EQ(noData.getFlags(), 0x01);

    DcmdCvfDpPrvParams callers(0x010E0482, 0, 0, 0, buffer, 40, 0, 0);
    EXPECT_EQ(callers.getDataLength(), 40u);
    EXPECT_EQ(callers.getFlags(), 0x09);

    // A row in the main table does not count here: this opcode gets 65535 and read, not its 2488.
    DcmdCvfDpPrvParams other(0x01010000, 0, 0, 0, buffer, 0, 0, 0);
    EXPECT_EQ(other.getDataLength(), 65535u);
    EXPECT_EQ(other.getFlags(), 0x11);
}

TEST(DcmdTable, BufferCapacityNeverExceedsTheCallersLength)
{
    uint8_t small[100] = {};
    DcmdCvfDpParams shortBuffer(KR_DCMD_CTRL_GET_INFO, 0, 0, 0, small, sizeof small, 0, 0);
    EXPECT_EQ(shortBuffer.getDataLength(), 2488u);  // the firmware still gets its length
    EXPECT_EQ(shortBuffer.getBufferCapacity(), 100u);

    DcmdCvfDpParams tableLength(KR_DCMD_CTRL_GET_INFO, 0, 0, 0, small, 0, 0, 0);
    // Without a caller's length the row's length is the capacity, so a caller passing 0 must
    // supply a buffer of that size.
    EXPECT_EQ(tableLength.getBufferCapacity(), 2488u);

    DcmdCvfDpParams longer(0x01090200, 0, 0, 0, small, 50, 0, 0);
    EXPECT_EQ(longer.getBufferCapacity(), 50u);

    // An opcode without a row is sent with 65535 bytes, but without a length
    // of the caller's nothing is copied into its buffer.
    DcmdCvfDpParams unknown(0x12345678, 0, 0, 0, small, 0, 0, 0);
    EXPECT_EQ(unknown.getDataLength(), 65535u);
    EXPECT_EQ(unknown.getBufferCapacity(), 0u);
    DcmdCvfDpParams unknownSized(0x12345678, 0, 0, 0, small, 100, 0, 0);
    EXPECT_EQ(unknownSized.getBufferCapacity(), 100u);
    // The private request follows the same rule: no row and no caller's length give capacity 0,
    // while a known row gives its own 24.
    DcmdCvfDpPrvParams prvUnknown(0x01010000, 0, 0, 0, small, 0, 0, 0);
    EXPECT_EQ(prvUnknown.getBufferCapacity(), 0u);
    DcmdCvfDpPrvParams prvKnown(0x010E8481, 0, 0, 0, small, 0, 0, 0);
    EXPECT_EQ(prvKnown.getBufferCapacity(), 24u);
}

} // namespace
