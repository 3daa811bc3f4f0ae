// The frames the request classes write, byte for byte, and the frame
// setters' range checks.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/DpParams.h"
#include "transport/request/PassThroughParams.h"

namespace {

// Takes a snapshot of the first 64 bytes, the range the frame setters can write. Being a copy, it
// does not follow later changes to the request.
std::vector<uint8_t> bytes(const CvfDpParams& r)
{
    const uint8_t* f = r.getFrame()->getBuffer();
    return std::vector<uint8_t>(f, f + 64);
}

// Widens a pointer to the 64-bit form in which frames store addresses.
uint64_t address(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// A write takes effect when its offset is a multiple of its width and it ends within 64 bytes;
// otherwise it is dropped without an error. A 64-bit write at 4 lies in range but is misaligned,
// and a 32-bit write at 68 is aligned but out of range.
TEST(CvfFrame, SettersDropMisalignedAndOutOfRangeWrites)
{
    CvfFrame frame;
    std::vector<uint8_t> zero(64, 0);
    struct Write {
        int width;
        uint8_t offset;
    };
    const Write dropped[] = {{16, 1}, {16, 63}, {32, 2}, {32, 62}, {64, 4}, {64, 60},
                             {8, 64}, {16, 64}, {32, 64}, {64, 64}, {8, 255}, {32, 68}};
    for (const Write& w : dropped) {
        switch (w.width) {
        case 8: frame.setU8(w.offset, 0xEE); break;
        case 16: frame.setU16(w.offset, 0xEEEE); break;
        case 32: frame.setU32(w.offset, 0xEEEEEEEE); break;
        case 64: frame.setU64(w.offset, ~0ull); break;
        }
        // The same frame goes through the whole table, so a write that got through would remain
        // and fail the later rows as well.
        EXPECT_EQ(std::memcmp(frame.getBuffer(), zero.data(), 64), 0) << w.width << "@" << int(w.offset);
    }
    frame.setU8(63, 1);
    // These are the highest offsets that fit each width or lie just below, and they show the byte
    // order: 0x0302 at 62 puts 0x02 in byte 62 and 0x03 in byte 63.
    frame.setU16(62, 0x0302);  // overwrites 63
    frame.setU32(56, 0x07060504);
    frame.setU64(48, 0x0F0E0D0C0B0A0908ull);
    const uint8_t* b = frame.getBuffer();
    EXPECT_EQ(b[62], 0x02);
    EXPECT_EQ(b[63], 0x03);
    EXPECT_EQ(b[56], 0x04);
    EXPECT_EQ(b[59], 0x07);
    EXPECT_EQ(b[48], 0x08);
    EXPECT_EQ(b[55], 0x0F);
    // The buffer starts on a 256-byte boundary, a stricter alignment than the setters need.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 256, 0u);
    frame.clear();
    EXPECT_EQ(std::memcmp(frame.getBuffer(), zero.data(), 64), 0);
}

// Length 0 is passed in and the opcode supplies 2488, which appears twice: as transfer length at
// 20 and in the entry at 48. The bytes behind that entry must stay zero.
TEST(DcmdFrame, ControllerInformationReadIsLaidOutInFull)
{
    uint8_t info[2488];
    DcmdCvfDpParams r(KR_DCMD_CTRL_GET_INFO, 0, 0x11223344, 0x55667788, info, 0, 7, 9);
    auto f = bytes(r);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[1], 0);
    // Byte 2 is where the firmware puts its status. Starting from 0xFF keeps an unanswered frame
    // from looking like status 0.
    EXPECT_EQ(f[2], 0xFF);
    EXPECT_EQ(f[3], 0);
    EXPECT_EQ(f[7], 1);
    // The frame carries its own address at offset 8, so its bytes are tied to the buffer they were
    // built in.
    EXPECT_EQ(r.getFrame()->getU64(8), address(r.getFrame()->getBuffer()));
    EXPECT_EQ(r.getFrame()->getU16(16), 0x17);
    EXPECT_EQ(r.getFrame()->getU16(18), 0);  // timeout is never in a DCMD frame
    EXPECT_EQ(r.getFrame()->getU32(20), 2488u);
    EXPECT_EQ(r.getFrame()->getU32(24), 0x01010000u);
    EXPECT_EQ(r.getFrame()->getU32(28), 1u);  // mailbox byte 0 forced
    EXPECT_EQ(r.getFrame()->getU32(32), 0x11223344u);
    EXPECT_EQ(r.getFrame()->getU32(36), 0x55667788u);
    EXPECT_EQ(r.getFrame()->getU64(40), address(info));
    EXPECT_EQ(r.getFrame()->getU32(48), 2488u);
    for (int i = 52; i < 64; ++i)
        EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(r.getKind(), REQ_DCMD);
    // The timeout and control code stay in the request object, where getters reach them; the frame
    // has 0 at offset 18.
    EXPECT_EQ(r.getTimeout(), 7);
    EXPECT_EQ(r.getControlCode(), 9u);
    EXPECT_EQ(r.getMbox0(), 1u);
}

// The frame's address at 40 is written during construction and is not updated by setData(). After
// a change of buffer getData() and the frame disagree on purpose here, so code must not take one
// for the other.
TEST(DcmdFrame, SetDataChangesOnlyThePointer)
{
    uint8_t a[24], b[24];
    DcmdCvfDpParams r(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, a, 0, 0, 0);
    r.setData(b);
    EXPECT_EQ(r.getData(), b);
    EXPECT_EQ(r.getFrame()->getU64(40), address(a));
}

// A 20-byte CDB is cut to 16 because it occupies bytes 32 to 47 and the data entry begins at 48. A
// seventeenth byte would land in the address.
TEST(PassThroughFrame, ScsiClampsTheCdbAndCarriesSense)
{
    uint8_t cdb[20];
    for (int i = 0; i < 20; ++i)
        cdb[i] = uint8_t(i + 1);
    uint8_t data[512];
    DcdbCvfDpParams r(4, 9, 2, 20, cdb, sizeof data, data, 2, 32, 0x1122334455667788ull, 0, 0);
    auto f = bytes(r);
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[1], 32);
    EXPECT_EQ(f[2], 0xFF);
    EXPECT_EQ(f[4], 9);
    EXPECT_EQ(f[5], 2);
    EXPECT_EQ(f[6], 16);
    EXPECT_EQ(f[7], 1);
    EXPECT_EQ(r.getFrame()->getU16(16), 0x17);
    EXPECT_EQ(r.getFrame()->getU16(18), 30);
    EXPECT_EQ(r.getFrame()->getU32(20), 512u);
    // The caller's sense address at offset 24 is the field that the packet's sense offset of 24
    // points to.
    EXPECT_EQ(r.getFrame()->getU64(24), 0x1122334455667788ull);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f[32 + i], i + 1);
    EXPECT_EQ(r.getFrame()->getU64(48), address(data));
    EXPECT_EQ(r.getFrame()->getU32(56), 512u);
    EXPECT_EQ(r.getFrame()->getU32(60), 0u);

    uint8_t shortCdb[6] = {0x12, 1, 0x83, 0, 0x60, 0};
    DcdbCvfDpParams six(3, 0, 0, 6, shortCdb, 0, nullptr, 0, 0, 0, 0, 0);
    auto g = bytes(six);
    EXPECT_EQ(g[0], 3);
    EXPECT_EQ(g[6], 6);
    // A CDB of 6 bytes ends at 37; the rest of its 16-byte field has to be zero and not left over.
    for (int i = 38; i < 48; ++i)
        EXPECT_EQ(g[i], 0) << i;
}

// The two low bits of the direction are shifted left by three and added to a base of 0x07 for SCSI
// and STP or 0x06 for SMP and NVMe. Direction 2 gives 0x10, hence 0x17 and 0x16; direction 7 is
// masked to 3 and gives 0x1F and 0x1E.
TEST(PassThroughFrame, DirectionBecomesFlagBits)
{
    struct Case {
        uint8_t direction;
        uint16_t scsiStp;
        uint16_t smpNvme;
    };
    const Case cases[] = {{0, 0x07, 0x06}, {1, 0x0F, 0x0E}, {2, 0x17, 0x16}, {3, 0x1F, 0x1E}, {7, 0x1F, 0x1E}};
    uint8_t buf[32] = {};
    for (const Case& c : cases) {
        DcdbCvfDpParams scsi(4, 0, 0, 6, buf, 16, buf, c.direction, 0, 0, 0, 0);
        StpCvfDpParams stp(8, 0, 0, buf, 20, buf, 16, buf, c.direction, 0, 0, 0, 0, 0);
        SMPCvfDpParams smp(7, 0, c.direction, buf, buf, 4, 16, 0, 0, 0, 0, 0, 0, 0);
        NvmeCvfDpParams nvme(9, 0, 16, buf, 16, buf, c.direction, 50, 0, 0, 0, 0);
        EXPECT_EQ(scsi.getFlags(), c.scsiStp);
        EXPECT_EQ(stp.getFlags(), c.scsiStp);
        EXPECT_EQ(smp.getFlags(), c.smpNvme);
        EXPECT_EQ(nvme.getFlags(), c.smpNvme);
        EXPECT_EQ(scsi.getFrame()->getU16(16), c.scsiStp);
        EXPECT_EQ(nvme.getFrame()->getU16(16), c.smpNvme);
    }
}

// The FIS is cut from 24 to 20 bytes: it fills 24 to 43, and the word at 44 belongs to another
// argument, here 0xA5A5.
TEST(PassThroughFrame, StpKeepsOnlyTheLowDataWordAndClampsTheFis)
{
    uint8_t fis[24];
    for (int i = 0; i < 24; ++i)
        fis[i] = uint8_t(0x40 + i);
    uint8_t resp[20], data[512];
    StpCvfDpParams r(8, 5, 0, fis, 24, resp, sizeof data, data, 2, 0xA5A5, 0, 0, 0, 0);
    auto f = bytes(r);
    EXPECT_EQ(r.getFisLength(), 20u);
    EXPECT_EQ(f[0], 8);
    EXPECT_EQ(f[2], 0xFF);
    EXPECT_EQ(f[4], 5);
    EXPECT_EQ(f[5], 0);
    EXPECT_EQ(f[6], 0);
    EXPECT_EQ(f[7], 2);
    EXPECT_EQ(r.getFrame()->getU16(18), 30);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f[24 + i], 0x40 + i);
    EXPECT_EQ(r.getFrame()->getU32(44), 0xA5A5u);
    EXPECT_EQ(r.getFrame()->getU64(48), address(resp));
    EXPECT_EQ(r.getFrame()->getU32(56), 20u);
    // The second entry would start at 60, and four bytes remain in the frame, enough for the low
    // half of the address. The full address and length can travel in the packet's own entries.
    EXPECT_EQ(r.getFrame()->getU32(60), uint32_t(address(data)));
}

// A timeout of 0 becomes 180 here, where the SCSI, STP and NVMe frames get 30.
TEST(PassThroughFrame, SmpTimeoutAndConnectionByte)
{
    uint8_t req[12], resp[1032];
    SMPCvfDpParams r(7, 0x5000ABCD00000001ull, 3, req, resp, sizeof req, sizeof resp, 0, 0, 0, 5, 0, 5, 1);
    auto f = bytes(r);
    EXPECT_EQ(r.getTimeout(), 180);
    EXPECT_EQ(r.getFrame()->getU16(18), 180);
    EXPECT_EQ(f[2], 0);
    // The connection byte is the value shifted left by one with the flag in bit 0: 5 becomes 10,
    // and with the flag 11, or 0x0B. Without the flag the byte is 0 whatever the value, as noFlag
    // shows.
    EXPECT_EQ(f[4], 0x0B);
    EXPECT_EQ(f[7], 2);
    EXPECT_EQ(r.getFrame()->getU32(20), 1032u);
    EXPECT_EQ(r.getFrame()->getU64(24), 0x5000ABCD00000001ull);
    EXPECT_EQ(r.getFrame()->getU64(32), address(resp));
    EXPECT_EQ(r.getFrame()->getU32(40), 1032u);
    // Offset 44 is not a multiple of 8, so a 64-bit write there would be dropped. The address is
    // stored and read as two 32-bit halves, low half first.
    EXPECT_EQ(uint64_t(r.getFrame()->getU32(44)) | uint64_t(r.getFrame()->getU32(48)) << 32, address(req));
    EXPECT_EQ(r.getFrame()->getU32(52), 12u);

    SMPCvfDpParams noFlag(7, 0, 3, req, resp, 4, 16, 0, 0, 0, 0, 0, 5, 0);
    EXPECT_EQ(noFlag.getConnectionByte(), 0);
    SMPCvfDpParams wide(7, 0, 3, req, resp, 4, 16, 0, 0, 0, 0, 0, 0xFF, 3);
    // The shift pushes the top bit of 0xFF out of the byte: 0x1FE is cut to 0xFE, and the flag
    // makes it 0xFF.
    EXPECT_EQ(wide.getConnectionByte(), 0xFF);
}

// The command's length is not in the frame: byte 6 is 0 and getCommandLength() gives the 64. The
// first entry at 28 holds 212 as its length, while the provider's packet entry for the same
// request says 64.
TEST(PassThroughFrame, NvmeCarries212AndItsValue)
{
    uint8_t cmd[64] = {}, data[4096] = {};
    NvmeCvfDpParams r(9, 0x21, 64, cmd, sizeof data, data, 2, 50, 0, 0, 0, 0);
    auto f = bytes(r);
    EXPECT_EQ(f[0], 9);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(r.getFrame()->getU16(4), 0x21);
    EXPECT_EQ(f[6], 0);
    EXPECT_EQ(f[7], 2);
    EXPECT_EQ(r.getFrame()->getU16(18), 30);
    EXPECT_EQ(r.getFrame()->getU16(20), 50);
    EXPECT_EQ(r.getFrame()->getU16(22), 0);
    EXPECT_EQ(r.getFrame()->getU32(24), 4096u);
    EXPECT_EQ(uint64_t(r.getFrame()->getU32(28)) | uint64_t(r.getFrame()->getU32(32)) << 32, address(cmd));
    EXPECT_EQ(r.getFrame()->getU32(36), 212u);
    EXPECT_EQ(r.getFrame()->getU64(40), address(data));
    EXPECT_EQ(r.getFrame()->getU32(48), 4096u);
    EXPECT_EQ(r.getCommandLength(), 64u);
}

// The length comes from the command code, even against the caller: 7 is passed for the second
// request and 112 comes out. A code without a known length gets 65535 and flags without direction
// bits.
TEST(PassThroughFrame, DriverCommandLengthsAndEntryCount)
{
    uint8_t buf[112];
    DriverCvfDPParams rtt(0xF0020C00, 0, 0, 0, buf, 0, 0, 0);
    EXPECT_EQ(rtt.getDataLength(), 20u);
    EXPECT_EQ(rtt.getFlags(), 0x1F);
    // A driver command counts no entries in the frame, although it has a buffer.
    EXPECT_EQ(rtt.getFrame()->getU8(7), 0);
    EXPECT_EQ(rtt.getFrame()->getU8(2), 0xFF);
    // The low 16 bits of the code are cleared, so 0xF0020C00 becomes 0xF0020000; the frame keeps
    // the full code.
    EXPECT_EQ(rtt.getControlCode(), 0xF0020000u);
    EXPECT_EQ(rtt.getTimeout(), 180);
    EXPECT_EQ(rtt.getKind(), REQ_DRIVER);
    DriverCvfDPParams name(0xF0010100, 0, 0, 0, buf, 7, 0, 0);
    EXPECT_EQ(name.getDataLength(), 112u);
    EXPECT_EQ(name.getFrame()->getU32(24), 0xF0010100u);
    DriverCvfDPParams unknown(0xF0990000, 0, 0, 0, buf, 0, 0, 0);
    EXPECT_EQ(unknown.getDataLength(), 65535u);
    EXPECT_EQ(unknown.getFlags(), 0x07);
}

TEST(TrvError, KeepsTheLastStatusUntilRead)
{
    // The status outlives a single test, so whatever an earlier one left is read away first.
    TrvError::getAndClear();
    setLastStatus(0x02010000 | 0x2D);
    EXPECT_EQ(TrvError::getAndClear(), 0x0201002Du);
    EXPECT_EQ(TrvError::getAndClear(), 0u);
}

} // namespace
