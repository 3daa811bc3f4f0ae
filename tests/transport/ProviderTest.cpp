// The CVF data provider against a small kernel: the 404-byte packet as the
// driver receives it (decoded here from the driver's layout, not from the
// tool's structs), busy answers, copy-back per status, sense and resends.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

#include "runtime/os/Platform.h"
#include "tests/support/TempDir.h"
#include "tests/transport/FakeKernel.h"
#include "transport/linux/LinuxCtrlId.h"
#include "transport/provider/LinuxCvfDataProvider.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/PassThroughParams.h"

namespace {

// The packet fields are put together byte by byte, low byte first, so that decoding depends on
// neither the alignment of the pointer nor the tool's own structs. The bytes 0x14 0x00 give
// 0x0014.
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t u64(const uint8_t* p) { return uint64_t(u32(p)) | uint64_t(u32(p + 4)) << 32; }

// One packet as the driver saw it.
struct Seen {
    // The ioctl request code, which differs between the two device nodes.
    unsigned long code = 0;
    std::string node;
    uint16_t host = 0;
    // sglOffset and senseOffset count from the start of the frame, which lies at packet offset 20,
    // not from the start of the packet.
    uint32_t sglOffset = 0, sgeCount = 0, senseOffset = 0, senseLength = 0;
    std::vector<uint8_t> frame;
    // The first two scatter-gather entries as they stand in the packet. The tests compare them
    // with the lengths and buffers the caller gave.
    uint64_t sgeAddr[2] = {}, sgeLen[2] = {};
    std::vector<uint8_t> entry1;  // the bytes of entry 1 at the time of the call
};

// What the simulated firmware answers.
struct Answer {
    // A value other than 0 makes the fake return before it writes data, sense or status, as a
    // driver does that rejects the call.
    int rc = 0;                 // 0 or -errno
    uint8_t status = 0;
    uint8_t scsiStatus = 0;
    // The tests fill their own buffers with 0x11, so a 0xA5 found there was copied back from entry
    // 0.
    uint8_t fill = 0xA5;        // written over the whole of entry 0
    std::vector<uint8_t> sense; // written at the frame's sense address
    int64_t xferLength = -1;    // returned transfer length, -1: unchanged
};

// Builds an answer for a call that fails in the driver. The other fields keep their defaults,
// since the fake does not look at them once rc is set.
Answer errorAnswer(int rc)
{
    Answer a;
    a.rc = rc;
    return a;
}

// Runs the real provider over a fake kernel. The ioctl handler decodes the packet into seen and
// then plays the front of answers. A test queues its answers, calls execute() and checks three
// things: the packet in seen, the result, and what reached the caller's buffers.
class ProviderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: reset gives the kernel its root directory, the nodes are then created
        // in it, and after that they can be opened.
        fakekernel::kernel().reset(dir.path());
        fakekernel::kernel().writeFile("/dev/corvane_sas_ioctl_node", "");
        fakekernel::kernel().writeFile("/dev/corvane_swr_ioctl_node", "");
        hwFd = quovarn::os::platform().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
        swFd = quovarn::os::platform().open("/dev/corvane_swr_ioctl_node", O_RDONLY);
        fakekernel::kernel().ioctl = [this](const std::string& path, unsigned long code, void* arg) {
            auto* p = static_cast<uint8_t*>(arg);
            Seen s;
            s.code = code;
            s.node = path;
            s.host = u16(p);
            s.sglOffset = u32(p + 4);
            s.sgeCount = u32(p + 8);
            s.senseOffset = u32(p + 12);
            s.senseLength = u32(p + 16);
            // The frame takes 128 bytes, 20 to 147. Entries of 16 bytes follow from 148, an
            // address and then a length, so entry 1 has its address at 164 and its length at 172.
            s.frame.assign(p + 20, p + 148);
            for (int i = 0; i < 2; ++i) {
                s.sgeAddr[i] = u64(p + 148 + 16 * i);
                s.sgeLen[i] = u64(p + 156 + 16 * i);
            }
            // The copy is taken during the call because the memory behind the address belongs to
            // the sender and may be reused later. 64 bytes at most are kept, so a 4096-byte entry
            // is recorded in part.
            if (s.sgeCount >= 2 && s.sgeAddr[1] != 0) {
                auto* e1 = reinterpret_cast<const uint8_t*>(uintptr_t(s.sgeAddr[1]));
                s.entry1.assign(e1, e1 + std::min<uint64_t>(s.sgeLen[1], 64));
            }
            // Recorded before the answer is chosen, so a call that fails with an errno is counted
            // in seen too.
            seen.push_back(s);
            // With no answer queued the firmware succeeds and fills entry 0. The last queued
            // answer is not removed and repeats for later calls, which lets a single entry serve a
            // whole series of resends.
            Answer a = answers.empty() ? Answer{} : answers.front();
            if (answers.size() > 1)
                answers.erase(answers.begin());
            if (a.rc != 0)
                return a.rc;
            // The fill uses the full length from the packet, not the caller's. Memory shorter than
            // that length behind the entry would be overrun here, so the provider has to supply an
            // area of that size.
            if (s.sgeCount > 0 && s.sgeAddr[0] != 0)
                std::memset(reinterpret_cast<void*>(uintptr_t(s.sgeAddr[0])), a.fill, size_t(s.sgeLen[0]));
            if (!a.sense.empty() && s.senseLength > 0) {
                // The sense offset leads to a place in the frame that holds an address, not to the
                // sense bytes. With offset 24 the address is read from packet bytes 44 to 51.
                uint64_t senseAddr = u64(p + 20 + s.senseOffset);
                std::memcpy(reinterpret_cast<void*>(uintptr_t(senseAddr)), a.sense.data(),
                            std::min<size_t>(a.sense.size(), s.senseLength));
            }
            // The status goes back in the frame itself, byte 2 for the command and byte 3 for
            // SCSI, as the driver leaves it in the caller's packet.
            p[20 + 2] = a.status;
            p[20 + 3] = a.scsiStatus;
            if (a.xferLength >= 0) {
                uint32_t t = uint32_t(a.xferLength);
                // Frame offset 20 holds the request's data length on the way in. Leaving it alone
                // at -1 means that the provider reads back the length it sent.
                std::memcpy(p + 20 + 20, &t, 4);
            }
            return 0;
        };
    }
    void TearDown() override
    {
        // A short answer a test met is this test's own.
        clearShortAnswerNote();
        quovarn::os::platform().close(hwFd);
        quovarn::os::platform().close(swFd);
        // The handler captures this fixture, so it must not stay behind in the shared kernel once
        // the test object is gone.
        fakekernel::kernel().ioctl = nullptr;
    }

    LinuxCvfDataProvider& provider() { return *LinuxCvfDataProvider::getInstance(); }

    quovarn::test::TempDir dir;
    int hwFd = -1, swFd = -1;
    std::vector<Seen> seen;
    std::vector<Answer> answers;
};

// Follows one read from packet to copy-back. The caller passes length 0, and the 2488 in frame and
// entry comes from the opcode.
TEST_F(ProviderTest, ReadDcmdPacketCarriesHostEntryAndCleanFlags)
{
    LinuxCtrlId id(0, hwFd, 5, 0x81, 0, 0, 0);
    std::vector<uint8_t> info(2488, 0);
    DcmdCvfDpParams r(KR_DCMD_CTRL_GET_INFO, 0, 0, 0, info.data(), 0, 0, 0);
    r.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&r), 0);
    ASSERT_EQ(seen.size(), 1u);
    const Seen& s = seen[0];
    // In a Linux ioctl code bits 16 to 29 give the size of the argument: 0x194 is 404, the size of
    // the packet.
    EXPECT_EQ(s.code, 0xC1944D01ul);
    EXPECT_EQ(s.node, "/dev/corvane_sas_ioctl_node");
    EXPECT_EQ(s.host, 5);
    EXPECT_EQ(s.sglOffset, 40u);
    EXPECT_EQ(s.sgeCount, 1u);
    EXPECT_EQ(s.senseLength, 0u);
    EXPECT_EQ(s.frame[0], 5);
    // The request is built with flags 0x17, as RequestFrameTest shows; without the two low bits
    // 0x14 is left.
    EXPECT_EQ(u16(&s.frame[16]), 0x14);  // 0x01 and 0x02 cleared
    EXPECT_EQ(u32(&s.frame[20]), 2488u);
    EXPECT_EQ(u32(&s.frame[24]), 0x01010000u);
    EXPECT_EQ(s.frame[28], 1);
    EXPECT_EQ(s.sgeLen[0], 2488u);
    EXPECT_NE(s.sgeAddr[0], uint64_t(reinterpret_cast<uintptr_t>(info.data())));  // the provider's own area
    EXPECT_EQ(info[0], 0xA5);
    EXPECT_EQ(info[2487], 0xA5);
    // Success is recorded as 0x02010000 with status 0 in the low part, so it can be told from 0,
    // which means that nothing was recorded.
    EXPECT_EQ(TrvError::getAndClear(), 0x02010000u);
}

// A command without data must leave offset, count and first entry at zero, so that the driver
// finds no address to map. The controller type 1 in the first argument goes with the second ioctl
// code.
TEST_F(ProviderTest, DcmdWithoutDataHasNoEntryAndSoftwareRaidUsesItsCode)
{
    LinuxCtrlId id(1, swFd, 2, 0, 0, 0, 0);
    DcmdCvfDpParams r(KR_DCMD_CTRL_FLASH_FW_DOWNLOAD, 0, 0, 0, nullptr, 0, 0, 0);
    r.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&r), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 0xC1945201ul);
    EXPECT_EQ(seen[0].sglOffset, 0u);
    EXPECT_EQ(seen[0].sgeCount, 0u);
    EXPECT_EQ(seen[0].sgeAddr[0], 0u);
    EXPECT_EQ(seen[0].sgeLen[0], 0u);
    EXPECT_EQ(u16(&seen[0].frame[16]), 0x0C);
}

TEST_F(ProviderTest, BusyDriverGives250ForDcmdsAnd249OtherwiseAndIsRecorded)
{
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    // This one answer stays queued and serves both requests below, the DCMD and the driver
    // command.
    answers = {errorAnswer(-EBUSY)};
    uint8_t buf[112];
    DcmdCvfDpParams dcmd(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, buf, 0, 0, 0);
    dcmd.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&dcmd), 250);
    EXPECT_EQ(TrvError::getAndClear(), 0xFFFFFFFFu);
    DriverCvfDPParams drv(0xF0010100, 0, 0, 0, buf, 0, 0, 0);
    drv.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&drv), 249);
    answers = {errorAnswer(-EIO)};
    EXPECT_EQ(provider().execute(&dcmd), 65535);  // -1 through the 16-bit dispatch
}

// A read is copied back on 0x00, 0x59, 0xB0 and 0x55 but not on 0x2D. Of the three statuses tried
// on a write, 0x55 alone brings data back. The status itself reaches the caller unchanged in each
// case.
TEST_F(ProviderTest, CopyBackFollowsTheStatus)
{
    struct Case {
        uint32_t opcode;  // 0x01090200 read c/1024, 0x01070300 write c/208
        uint8_t status;
        bool copied;
    };
    const Case cases[] = {
        {0x01090200, 0x00, true},  {0x01090200, 0x59, true},  {0x01090200, 0xB0, true},
        {0x01090200, 0x55, true},  {0x01090200, 0x2D, false}, {0x01070300, 0x00, false},
        {0x01070300, 0x55, true},  {0x01070300, 0x59, false}, {0x01070300, 0xB0, false},
    };
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> buf(1024, 0x11);
        DcmdCvfDpParams r(c.opcode, 0, 0, 0, buf.data(), 0, 0, 0);
        r.setCtrlId(&id);
        Answer a;
        a.status = c.status;
        answers = {a};
        EXPECT_EQ(provider().execute(&r), c.status);
        // The buffer starts as 0x11 and the firmware writes 0xA5, so the first byte tells whether
        // a copy took place.
        EXPECT_EQ(buf[0] == 0xA5, c.copied) << std::hex << c.opcode << " status " << int(c.status);
    }
}

// Two lengths are at work: the one the firmware is given and the one the caller's buffer can take.
// The copy-back has to use the smaller one.
TEST_F(ProviderTest, ReadNeverWritesPastTheCallersBuffer)
{
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    // A 100-byte buffer for a fixed 2488-byte read, followed by a guard.
    std::vector<uint8_t> memory(100 + 64, 0x11);
    // Length 100 limits the copy, while the transfer keeps the 2488 bytes of the opcode: bytes 0
    // to 99 change and the 64 guard bytes stay 0x11.
    DcmdCvfDpParams r(KR_DCMD_CTRL_GET_INFO, 0, 0, 0, memory.data(), 100, 0, 0);
    r.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&r), 0);
    EXPECT_EQ(seen[0].sgeLen[0], 2488u);  // the firmware still gets its full length
    EXPECT_EQ(memory[99], 0xA5);
    for (size_t i = 100; i < memory.size(); ++i)
        ASSERT_EQ(memory[i], 0x11) << i;

    // An opcode the table does not know, without a length of the caller's.
    seen.clear();
    std::vector<uint8_t> small(64, 0x11);
    DcmdCvfDpParams unknown(0x0BAD0000, 0, 0, 0, small.data(), 0, 0, 0);
    unknown.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&unknown), 0);
    // With no length from the table or the caller, 65535 is sent. The size of the caller's buffer
    // is then unknown, so nothing is copied back although the command succeeds.
    EXPECT_EQ(seen[0].sgeLen[0], 65535u);
    for (uint8_t b : small)
        ASSERT_EQ(b, 0x11);
}

// A handle of 0 stops the request before the ioctl. The result is 65535, and the last status set
// beforehand stays as it was, because no command ran that could replace it.
TEST_F(ProviderTest, HandleZeroSendsNothing)
{
    LinuxCtrlId id(0, 0, 0, 0, 0, 0, 0);
    uint8_t buf[24];
    DcmdCvfDpParams r(KR_DCMD_CTRL_OEM_INFO_GET, 0, 0, 0, buf, 0, 0, 0);
    r.setCtrlId(&id);
    TrvError::set(7);
    EXPECT_EQ(provider().execute(&r), 65535);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(TrvError::getAndClear(), 7u);
}

// Builds fixed-format SCSI sense data: response code 0x70, the key in byte 2, ASC and ASCQ in
// bytes 12 and 13. Byte 7 counts the bytes after itself, 10, which makes 18 in total.
std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq)
{
    std::vector<uint8_t> s(18, 0);
    s[0] = 0x70;
    s[2] = key;
    s[7] = 10;
    s[12] = asc;
    s[13] = ascq;
    return s;
}

// A command is sent again when the SCSI status is 2 and the sense key is unit attention (6) or
// aborted command (0x0B), except for 0B/13. The count includes the first send, so a condition that
// does not go away ends after 30.
TEST_F(ProviderTest, ScsiResendRule)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> sense;
        uint8_t scsiStatus;
        size_t sends;
    };
    // Descriptor format keeps the key in byte 1 and ASC in byte 2, where fixed format has them in
    // 2 and 12. The rule must look at the response code first, or it would miss this unit
    // attention.
    std::vector<uint8_t> descriptor = {0x72, 0x06, 0x29, 0x00, 0, 0, 0, 0};
    const Case cases[] = {
        {"unit attention every time", fixedSense(6, 0x29, 0), 2, 30},
        {"aborted command", fixedSense(0x0B, 0x47, 0), 2, 30},
        {"aborted, 0B/13", fixedSense(0x0B, 0x0B, 0x13), 2, 1},
        {"descriptor unit attention", descriptor, 2, 30},
        {"medium error", fixedSense(3, 0x11, 0), 2, 1},
        {"good status", fixedSense(6, 0x29, 0), 0, 1},
    };
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        seen.clear();
        Answer a;
        a.status = 0x2D;
        a.scsiStatus = c.scsiStatus;
        a.sense = c.sense;
        answers = {a};
        uint8_t cdb[6] = {0, 0, 0, 0, 0, 0};
        // The caller asks for 32 sense bytes but gives address 0. The fake writes through the
        // address in the frame, so the provider has to put its own area there, and the resend rule
        // works without a caller's buffer.
        DcdbCvfDpParams r(4, 3, 0, 6, cdb, 0, nullptr, 0, 32, 0, 0, 0);
        r.setCtrlId(&id);
        provider().execute(&r);
        EXPECT_EQ(seen.size(), c.sends) << c.what;
    }
}

TEST_F(ProviderTest, AScsiCommandSucceedsOnlyWithStatusGood)
{
    // Command status 0 with a SCSI status other than GOOD is the
    // firmware's "done with error" (0x2D); GOOD alone is success.
    const struct {
        uint8_t scsiStatus;
        int result;
    } cases[] = {{0x00, 0}, {0x08, 0x2D}, {0x18, 0x2D}, {0x28, 0x2D}, {0x02, 0x2D}, {0x04, 0x2D}};
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    // Frame types 3 and 4 both carry a CDB and must follow the same rule. Sense length 0 keeps
    // sense data out of the decision.
    for (uint8_t frame : {3, 4}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "frame " << int(frame) << " scsi status " << int(c.scsiStatus));
            seen.clear();
            Answer a;
            a.status = 0;
            a.scsiStatus = c.scsiStatus;
            answers = {a};
            uint8_t cdb[6] = {0x4C, 0, 0, 0, 0, 0};
            DcdbCvfDpParams r(frame, 3, 0, 6, cdb, 0, nullptr, 0, 0, 0, 0, 0);
            r.setCtrlId(&id);
            EXPECT_EQ(provider().execute(&r), c.result);
        }
    }
}

// The caller wants 80 sense bytes and the firmware has 96, but the packet offers 32. The fake
// therefore writes 32, and the caller's bytes from 32 on keep their zero. Frame byte 1 still shows
// the 80 that was asked for.
TEST_F(ProviderTest, ScsiSenseIsCappedAtTheSenseArea)
{
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    Answer a;
    a.status = 0x2D;
    a.scsiStatus = 2;
    a.sense = std::vector<uint8_t>(96, 0x33);
    answers = {a};
    uint8_t cdb[6] = {0x03, 0, 0, 0, 80, 0};
    std::vector<uint8_t> callerSense(80, 0);
    DcdbCvfDpParams r(4, 3, 0, 6, cdb, 0, nullptr, 0, 80,
                      uint64_t(reinterpret_cast<uintptr_t>(callerSense.data())), 0, 0);
    r.setCtrlId(&id);
    provider().execute(&r);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].senseOffset, 24u);
    EXPECT_EQ(seen[0].senseLength, 32u);
    EXPECT_EQ(seen[0].frame[1], 80);
    EXPECT_EQ(seen[0].sglOffset, 48u);
    EXPECT_EQ(u16(&seen[0].frame[18]), 30);
    EXPECT_EQ(callerSense[31], 0x33);
    EXPECT_EQ(callerSense[32], 0);
}

// A returned length of 0 is taken as the full 64 bytes, 20 copies 20, and 500 is cut to 64. The 16
// bytes behind the response buffer would show a copy that runs too far.
TEST_F(ProviderTest, SmpResponseLengthComesFromTheAnswerWithinTheBuffer)
{
    struct Case {
        int64_t returned;
        size_t copied;
    };
    const Case cases[] = {{0, 64}, {20, 20}, {64, 64}, {500, 64}};
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        seen.clear();
        uint8_t req[12] = {0x40, 0x10};
        // With the fill of 0xA5 the response claims 165 dwords, or 660 bytes, so the buffer size
        // and not the claimed length sets the limit.
        std::vector<uint8_t> resp(64 + 16, 0x11);
        SMPCvfDpParams r(7, 0x500605B000000001ull, 3, req, resp.data(), sizeof req, 64, 0, 0, 0, 0, 0, 0, 0);
        r.setCtrlId(&id);
        Answer a;
        a.xferLength = c.returned;
        answers = {a};
        // The response gives its length (0xA5 dwords) beyond the buffer:
        // fewer bytes than the buffer holds are a short answer.
        EXPECT_EQ(provider().execute(&r), c.copied < 64 ? kShortAnswer : 0) << c.returned;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].sglOffset, 32u);
        EXPECT_EQ(seen[0].sgeCount, 2u);
        // Entry 0 is the response and entry 1 the request, the reverse of the constructor's
        // argument order.
        EXPECT_EQ(seen[0].sgeLen[0], 64u);
        EXPECT_EQ(seen[0].sgeLen[1], 12u);
        // The request bytes travel in the second entry.
        ASSERT_EQ(seen[0].entry1.size(), 12u);
        EXPECT_EQ(seen[0].entry1[0], 0x40);
        EXPECT_EQ(seen[0].entry1[1], 0x10);
        // Counts the leading bytes the provider overwrote, which stops at the first 0x11 and so
        // gives the copied length exactly.
        size_t n = 0;
        while (n < resp.size() && resp[n] == 0xA5)
            ++n;
        EXPECT_EQ(n, c.copied) << c.returned;
    }
}

// Both requests use two entries, and eight guard bytes follow each receiving buffer. The fake
// fills entry 0 alone, so data from entry 1 arrives as zeros; a 0x00 in place of 0x11 proves that
// copy.
TEST_F(ProviderTest, StpAndNvmeCopiesStayInTheirBuffers)
{
    LinuxCtrlId id(0, hwFd, 0, 0, 0, 0, 0);
    uint8_t fis[20] = {0x27, 0x80, 0xEC};
    std::vector<uint8_t> fisResp(20 + 8, 0x11), data(512 + 8, 0x11);
    StpCvfDpParams stp(8, 4, 0, fis, 20, fisResp.data(), 512, data.data(), 2, 0, 0, 0, 0, 0);
    stp.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&stp), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sglOffset, 48u);
    EXPECT_EQ(seen[0].sgeCount, 2u);
    EXPECT_EQ(seen[0].sgeLen[0], 20u);
    EXPECT_EQ(seen[0].sgeLen[1], 512u);
    EXPECT_EQ(fisResp[19], 0xA5);  // entry 0 filled by the firmware
    EXPECT_EQ(fisResp[20], 0x11);
    EXPECT_EQ(data[0], 0x00);  // entry 1 is left zero by the fake firmware and copied whole
    EXPECT_EQ(data[511], 0x00);
    EXPECT_EQ(data[512], 0x11);

    // Emptied so that seen[0] below is the NVMe packet and not the STP one.
    seen.clear();
    uint8_t cmd[64] = {0x06};
    std::vector<uint8_t> id4k(4096 + 8, 0x11);
    NvmeCvfDpParams nvme(9, 0x21, 64, cmd, 4096, id4k.data(), 2, 50, 0, 0, 0, 0);
    nvme.setCtrlId(&id);
    EXPECT_EQ(provider().execute(&nvme), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sglOffset, 28u);
    // For NVMe entry 0 is the 64-byte command and entry 1 the data, so the 0xA5 fill does not show
    // up in id4k.
    EXPECT_EQ(seen[0].sgeLen[0], 64u);
    EXPECT_EQ(seen[0].sgeLen[1], 4096u);
    EXPECT_EQ(id4k[4095], 0x00);
    EXPECT_EQ(id4k[4096], 0x11);
}

} // namespace
