// The simulated Corvane driver, driven with packets laid out by hand: what
// it returns in the frame, what data it moves, and how it refuses a packet
// it cannot trust.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "runtime/os/Platform.h"
#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// These tests lay out ioctl packets byte by byte, send them to the simulated device node and check
// the return code, frame, data buffers, trace and model afterwards. Each test builds a machine
// description and passes it to start(), which installs it, directs the trace to a temporary file
// and opens the node; send() then issues the request. The answer comes back in the packet's own
// bytes, so status and lengths are read from the object that was sent. A refused packet shows as
// -1 with errno, whereas a firmware refusal shows as a status in the frame of a successful ioctl.
constexpr unsigned long kIoc = 0xC1944D01;
constexpr uint16_t kRead = 0x14;  // flags 0x17 less 0x01 and 0x02, as the driver receives them
// Shares bit 0x04 with kRead and carries 0x08 in place of 0x10, which is how the direction
// differs.
constexpr uint16_t kWrite = 0x0C;

// A file that cannot be opened reads as an empty string, so a trace that was never written looks
// like one without lines.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DriverPacketTest : public ::testing::Test {
protected:
    // Has to run before send() or ctrl(). The description is taken by value, so the node added
    // here does not show up in the caller's copy.
    void start(Json machine)
    {
        // The whole list is assigned, so device nodes already in the description are replaced. The
        // path must stay the one opened below.
        machine["devNodes"] = Json::array({{{"path", "/dev/corvane_sas_ioctl_node"}, {"major", 250}}});
        useMachine(machine);
        tracePath = dir.path() + "/trace";
        // Tracing starts before the open, yet tests that send one packet expect exactly one line,
        // so opening the node must not add any.
        Simulator::instance().traceTo(tracePath);
        fd = os::platform().open("/dev/corvane_sas_ioctl_node", O_RDONLY);
        ASSERT_GE(fd, 0) << std::strerror(errno);
    }
    void TearDown() override
    {
        // fd is still -1 when the open failed or start() was not reached.
        if (fd >= 0)
            os::platform().close(fd);
        // The simulator instance is shared by all tests, while the directory holding the trace
        // file goes away with this fixture right after TearDown.
        Simulator::instance().traceTo("");
    }
    // The result tells only whether the driver took the packet; what the firmware answered is in
    // p.status(), which means nothing new when this returns -1.
    int send(Packet& p) { return os::platform().ioctl(fd, kIoc, p.bytes); }
    // Reaches past the driver into the live model. The index is the position in the description's
    // controller list, not a host number.
    Controller& ctrl(size_t i = 0) { return Simulator::instance().machine().controllers[i]; }
    // Reads the file anew on each call, so it also sees requests sent since the last one. Only
    // text ended by a newline counts: "a\nb" gives the single line "a".
    std::vector<std::string> traceLines()
    {
        std::vector<std::string> out;
        std::string t = readFile(tracePath), line;
        for (char c : t) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return out;
    }

    quovarn::test::TempDir dir;
    std::string tracePath;
    int fd = -1;
};

TEST_F(DriverPacketTest, ControllerInformationFillsTheRecordAndTheFrame)
{
    start(smallMachine());
    // The 0xEE fill marks bytes the driver has not written; the same trick is used throughout
    // these tests.
    std::vector<uint8_t> buf(2488, 0xEE);
    // One set byte followed by eleven zeros, which the trace below must print as 01 and 22 zero
    // digits.
    uint8_t mbox[12] = {1};
    Packet p = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 2488, mbox);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.scsiStatus(), 0);
    EXPECT_EQ(p.transferLength(), 2488u);
    // Fields are little-endian: bytes 0xA5, 0xC0 at offset 0 read as 0xC0A5. Other tests use those
    // two bytes as the sign that the record arrived.
    auto u16 = [&](size_t o) { return buf[o] | (buf[o + 1] << 8); };
    EXPECT_EQ(u16(0), 0xC0A5);
    EXPECT_STREQ(reinterpret_cast<char*>(&buf[1344]), "Test Ctrl");
    EXPECT_STREQ(reinterpret_cast<char*>(&buf[1424]), "TSN1");
    EXPECT_EQ(u16(1472), 1);           // virtual drives present
    EXPECT_EQ(u16(1480), 3);           // drives present
    EXPECT_EQ(buf[1456] & 1, 1);       // energy pack present
    EXPECT_EQ(buf[180], 4);            // image components
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[184]), 3), "APP");
    EXPECT_EQ(buf[1500] & 0x04, 0x04); // RAID 5
    // The controller clock: seconds since 2000 of the machine clock.
    uint32_t t = buf[1460] | buf[1461] << 8 | buf[1462] << 16 | static_cast<uint32_t>(buf[1463]) << 24;
    // Both numbers are Unix times, 2026-01-01 and 2000-01-01 at midnight UTC, so the field holds
    // 820540800.
    EXPECT_EQ(t, 1767225600u - 946684800u);
    // A fatal check, because the next one indexes the first line.
    ASSERT_EQ(traceLines().size(), 1u);
    EXPECT_EQ(traceLines()[0], "cvf node=sas host=0 frame=5 opcode=0x01010000 mbox=010000000000000000000000 "
                               "len=2488 dir=read status=0x00");
}

TEST_F(DriverPacketTest, DataStopsAtTheEntryLength)
{
    start(smallMachine());
    std::vector<uint8_t> buf(200, 0xEE);
    // The entry length is 100 although the buffer has 200 bytes and the full record 2488, so the
    // second half of the buffer can catch an overrun.
    Packet p = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 100);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.transferLength(), 100u);
    EXPECT_EQ(buf[0], 0xA5);
    // ASSERT stops at the first overwritten byte instead of reporting up to a hundred of them.
    for (size_t i = 100; i < 200; ++i)
        ASSERT_EQ(buf[i], 0xEE) << i;
}

TEST_F(DriverPacketTest, OemRecordCarriesTheOemCode)
{
    Json m = smallMachine();
    m["controllers"][0]["oem"] = 3;
    start(m);
    std::vector<uint8_t> buf(24, 0xEE);
    Packet p = Packet::dcmd(0, 0x010E8481, kRead, buf.data(), 24);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(buf[0], 3);
    EXPECT_EQ(buf[1], 0);
    // The last byte turning from 0xEE to 0 shows that the whole 24-byte record was written, not
    // just the code.
    EXPECT_EQ(buf[23], 0);
}

TEST_F(DriverPacketTest, UnknownOpcodeIsAnInvalidCommandAndTheTraceSaysSo)
{
    start(smallMachine());
    std::vector<uint8_t> buf(16, 0xEE);
    Packet p = Packet::dcmd(0, 0x01FF0000, kRead, buf.data(), 16);
    // The ioctl itself succeeds: an opcode the firmware does not know is answered in the frame,
    // with no data moved.
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0x01);
    EXPECT_EQ(p.transferLength(), 0u);
    EXPECT_EQ(buf[0], 0xEE);
    ASSERT_EQ(traceLines().size(), 1u);
    // The extra word matters because a known opcode can answer 0x01 as well; the status alone
    // would not tell the two apart.
    EXPECT_NE(traceLines()[0].find("status=0x01 unsupported"), std::string::npos);
}

TEST_F(DriverPacketTest, WritesChangeTheModelAndLaterReadsShowIt)
{
    start(smallMachine());
    std::vector<uint8_t> props(64, 0);
    props[33] = 0x20; // JBOD mode on
    Packet w = Packet::dcmd(0, 0x01020200, kWrite, props.data(), 64);
    ASSERT_EQ(send(w), 0);
    EXPECT_EQ(w.status(), 0);
    std::vector<uint8_t> back(64, 0xEE);
    Packet r = Packet::dcmd(0, 0x01020100, kRead, back.data(), 64);
    ASSERT_EQ(send(r), 0);
    // All 64 bytes must come back, not only the one bit that was set.
    EXPECT_EQ(back, props);
    std::vector<uint8_t> info(2488, 0);
    Packet i = Packet::dcmd(0, 0x01010000, kRead, info.data(), 2488);
    ASSERT_EQ(send(i), 0);
    EXPECT_EQ(info[1536 + 33], 0x20); // the copy inside the controller information
    EXPECT_TRUE(Simulator::instance().changed());
}

// What a fault does to one read of the controller information.
struct FaultCase {
    const char* name;
    // JSON text of one fault; the test parses it and makes it the controller's only one.
    const char* fault;
    int ioctlResult;
    // Compared only when the ioctl fails; the rows that succeed put 0 here.
    int err;
    // Compared only when the ioctl succeeds, since a failed one leaves the frame as it was built.
    uint8_t status;
    // Judged by the record's first byte, 0xA5, against the 0xEE fill.
    bool dataArrives;
};

class DriverFaultTest : public DriverPacketTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DriverFaultTest, Answer)
{
    const FaultCase& c = GetParam();
    Json m = smallMachine();
    m["controllers"][0]["faults"] = Json::array({Json::parse(c.fault)});
    start(m);
    std::vector<uint8_t> buf(2488, 0xEE);
    Packet p = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 2488);
    // Cleared so that a value left by an earlier call cannot pass for the fault's errno.
    errno = 0;
    int rc = send(p);
    EXPECT_EQ(rc, c.ioctlResult);
    if (rc != 0) {
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(p.status(), 0xFF); // the frame is not touched
        EXPECT_NE(traceLines().at(0).find("fault errno=EBUSY"), std::string::npos);
        return;
    }
    EXPECT_EQ(p.status(), c.status);
    // Comparing the two booleans checks both directions: data must arrive when expected and must
    // stay away when not.
    EXPECT_EQ(buf[0] == 0xA5, c.dataArrives);
}

// An opcode of "*" matches any request, and a fault without an opcode applies to this read too.
// Status may be a number or a hex string: 45 is 0x2D. A failing status moves no data unless
// withData is set. With skip 1 the single read of this test passes before the fault would act. The
// names go to gtest, which accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, DriverFaultTest,
    ::testing::Values(FaultCase{"ebusy_on_every_request", R"({"opcode": "*", "errno": "EBUSY"})", -1, EBUSY, 0, false},
                      FaultCase{"ebusy_on_the_opcode", R"({"opcode": "0x01010000", "ebusy": true})", -1, EBUSY, 0, false},
                      FaultCase{"other_opcode_untouched", R"({"opcode": "0x02010000", "ebusy": true})", 0, 0, 0, true},
                      FaultCase{"status_0x2d_moves_no_data", R"({"status": 45})", 0, 0, 0x2D, false},
                      FaultCase{"status_0x59_with_data", R"({"status": "0x59", "withData": true})", 0, 0, 0x59, true},
                      FaultCase{"status_0xb0_with_data", R"({"status": "0xB0", "withData": true})", 0, 0, 0xB0, true},
                      FaultCase{"skip_lets_the_first_pass", R"({"status": 45, "skip": 1})", 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST_F(DriverPacketTest, FailedWriteLeavesTheModelAlone)
{
    Json m = smallMachine();
    // Tied to the write opcode, so the fault strikes the one request this test sends.
    m["controllers"][0]["faults"] = Json::array({{{"opcode", "0x01020200"}, {"status", 0x55}}});
    start(m);
    std::vector<uint8_t> props(64, 0x11);
    Packet w = Packet::dcmd(0, 0x01020200, kWrite, props.data(), 64);
    ASSERT_EQ(send(w), 0);
    EXPECT_EQ(w.status(), 0x55);
    EXPECT_EQ(props, std::vector<uint8_t>(64, 0x11)); // the write buffer is the host's
    // The properties may not have been created yet, so emptiness is tested before the first byte
    // is indexed. A leaked write would show 0x11 there.
    EXPECT_TRUE(ctrl().properties.empty() || ctrl().properties[0] == 0);
    EXPECT_FALSE(Simulator::instance().changed());
}

TEST_F(DriverPacketTest, CountFaultsPatchTruncateAndGarble)
{
    Json m = smallMachine();
    // Three faults on one opcode take turns. Read 1 meets the patch, which is then used up; read 2
    // meets the truncation, whose skip of 1 was spent on read 1; read 3 meets the garbage, after
    // skipping two. Requests hit by another fault therefore count towards a skip.
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x01010000"}, {"times", 1}, {"patch", {{{"offset", 1480}, {"width", 2}, {"value", 999}}}}},
         {{"opcode", "0x01010000"}, {"skip", 1}, {"times", 1}, {"truncate", 10}},
         {{"opcode", "0x01010000"}, {"skip", 2}, {"garbage", true}}});
    start(m);
    std::vector<uint8_t> buf(2488, 0);
    Packet a = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 2488);
    ASSERT_EQ(send(a), 0);
    // 999 is 0x03E7, stored as 0xE7, 0x03; the machine really has 3 drives.
    EXPECT_EQ(buf[1480] | buf[1481] << 8, 999); // an oversized count
    std::fill(buf.begin(), buf.end(), 0xEE);
    Packet b = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 2488);
    ASSERT_EQ(send(b), 0);
    EXPECT_EQ(b.transferLength(), 10u);
    EXPECT_EQ(buf[9], 0);
    EXPECT_EQ(buf[10], 0xEE);
    // Zeroed because the truncated read left 0xA5, 0xC0 at the start, which would make the last
    // check fail wrongly if nothing were written.
    std::fill(buf.begin(), buf.end(), 0);
    Packet c = Packet::dcmd(0, 0x01010000, kRead, buf.data(), 2488);
    ASSERT_EQ(send(c), 0);
    EXPECT_EQ(c.transferLength(), 2488u);
    // The full length is still reported, so only the content gives the garbling away. One
    // differing byte is enough.
    EXPECT_FALSE(buf[0] == 0xA5 && buf[1] == 0xC0); // not the record any more
}

// A malformed packet never reaches the firmware.
struct MalformedCase {
    const char* name;
    // Receives the packet, the request code and the null flag, and changes one of them. It is a
    // plain function pointer, so the lambdas in the table cannot capture anything.
    void (*spoil)(Packet&, unsigned long&, bool&);
    int err;
};

class DriverMalformedTest : public DriverPacketTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(DriverMalformedTest, Refused)
{
    start(smallMachine());
    std::vector<uint8_t> buf(64, 0xEE);
    std::vector<uint8_t> sense(32, 0);
    // A well-formed INQUIRY to drive 0, with the allocation length in CDB byte 4 equal to the
    // buffer's 64. As the rest is valid, a refusal can be put down to the one spoiled field.
    Packet p = Packet::scsi(0, 0, {0x12, 0, 0, 0, 64, 0}, buf.data(), 64, sense.data(), 32);
    unsigned long code = kIoc;
    bool nullArg = false;
    GetParam().spoil(p, code, nullArg);
    errno = 0;
    EXPECT_EQ(os::platform().ioctl(fd, code, nullArg ? nullptr : p.bytes), -1);
    EXPECT_EQ(errno, GetParam().err);
    EXPECT_EQ(buf[0], 0xEE);
    // 0xFF is the status the packet was built with, so no answer was written. This also holds in
    // the null case, where p exists but was not passed.
    EXPECT_EQ(p.status(), 0xFF);
}

// put() writes into the packet and frame() into the frame inside it, both as offset, value, width:
// put(8, 17, 4) stores 17 in four bytes at offset 8. The expected errno separates the kinds of
// refusal: ENOTTY for the request code, ENODEV for the host, EFAULT for a missing address, EINVAL
// for a count, length, offset or command out of range.
INSTANTIATE_TEST_SUITE_P(
    Packets, DriverMalformedTest,
    ::testing::Values(
        MalformedCase{"wrong_request_code", [](Packet&, unsigned long& c, bool&) { c = 0xC1945201; }, ENOTTY},
        MalformedCase{"null_packet", [](Packet&, unsigned long&, bool& n) { n = true; }, EFAULT},
        MalformedCase{"unknown_host", [](Packet& p, unsigned long&, bool&) { p.put(0, 7, 2); }, ENODEV},
        MalformedCase{"unknown_frame_command", [](Packet& p, unsigned long&, bool&) { p.frame(0, 6, 1); }, EINVAL},
        MalformedCase{"too_many_entries", [](Packet& p, unsigned long&, bool&) { p.put(8, 17, 4); }, EINVAL},
        MalformedCase{"sg_offset_outside_frame", [](Packet& p, unsigned long&, bool&) { p.put(4, 200, 4); }, EINVAL},
        MalformedCase{"entry_without_address", [](Packet& p, unsigned long&, bool&) { p.put(148, 0, 8); }, EFAULT},
        MalformedCase{"entry_too_long", [](Packet& p, unsigned long&, bool&) { p.put(156, 1ull << 30, 8); }, EINVAL},
        MalformedCase{"sense_too_long", [](Packet& p, unsigned long&, bool&) { p.put(16, 200, 4); }, EINVAL},
        MalformedCase{"sense_offset_outside_frame", [](Packet& p, unsigned long&, bool&) { p.put(12, 124, 4); }, EINVAL},
        MalformedCase{"sense_without_address", [](Packet& p, unsigned long&, bool&) { p.frame(24, 0, 8); }, EFAULT}),
    [](const ::testing::TestParamInfo<MalformedCase>& i) { return std::string(i.param.name); });

TEST_F(DriverPacketTest, DrivePassThroughAnswersInquiry)
{
    start(smallMachine());
    std::vector<uint8_t> buf(96, 0), sense(32, 0);
    Packet p = Packet::scsi(0, 0, {0x12, 0, 0, 0, 96, 0}, buf.data(), 96, sense.data(), 32);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.scsiStatus(), 0);
    EXPECT_EQ(p.transferLength(), 96u);
    // Standard INQUIRY data has the vendor at byte 8; the drive's serial is expected at byte 36.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[8]), 6), "QVNSIM");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[36]), 2), "S0");
    EXPECT_EQ(sense[0], 0);
    // No drive 99 exists, and that is a firmware answer, not a driver error: the ioctl still
    // returns 0.
    Packet absent = Packet::scsi(0, 99, {0x12, 0, 0, 0, 96, 0}, buf.data(), 96, sense.data(), 32);
    ASSERT_EQ(send(absent), 0);
    EXPECT_EQ(absent.status(), 0x0C);
}

TEST_F(DriverPacketTest, CheckConditionWritesSenseUpToTheSenseLength)
{
    Json m = smallMachine();
    // This fault hangs on the drive instead of the controller and is matched by the CDB's first
    // byte, 0x12 for INQUIRY.
    m["controllers"][0]["drives"][0]["faults"] =
        Json::array({{{"cdb", "0x12"}, {"sense", "700006000000000a000000002900000000000000"}}});
    start(m);
    std::vector<uint8_t> buf(96, 0xEE), sense(32, 0xEE);
    // The sense buffer has 32 bytes but the packet allows 8, so bytes 8 onwards must keep their
    // fill.
    Packet p = Packet::scsi(0, 0, {0x12, 0, 0, 0, 96, 0}, buf.data(), 96, sense.data(), 8);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0x2D);
    // SCSI status 2 is CHECK CONDITION, which sends the host to the sense data.
    EXPECT_EQ(p.scsiStatus(), 2);
    EXPECT_EQ(sense[0], 0x70);
    EXPECT_EQ(sense[2], 0x06); // unit attention
    EXPECT_EQ(sense[7], 0x0A);
    EXPECT_EQ(sense[8], 0xEE); // only the 8 bytes allowed
    EXPECT_EQ(buf[0], 0xEE);   // no data with the check condition
    EXPECT_NE(traceLines().at(0).find("scsi=0x02 sense fault"), std::string::npos);
}

TEST_F(DriverPacketTest, SmpReturnsItsOwnResponseLength)
{
    Json m = smallMachine();
    // The request below names this address; it has to be the same value for the enclosure to
    // answer.
    m["controllers"][0]["enclosures"][0]["sasAddress"] = "0x5fffff1000a0b0fc";
    start(m);
    std::vector<uint8_t> resp(1032, 0xEE);
    std::vector<uint8_t> req = {0x40, 0x00, 0x00, 0x00};
    Packet p;
    p.put(0, 0, 2);
    // Offset 4 is where the entries start within the frame and offset 8 is their number, matching
    // the two sg() calls below.
    p.put(4, 32, 4);
    p.put(8, 2, 4);
    p.frame(0, 7, 1);
    p.frame(7, 2, 1);
    p.frame(16, 0x1C, 2);
    p.frame(18, 180, 2);
    p.frame(20, 1032, 4);
    p.frame(24, 0x5fffff1000a0b0fcull, 8);
    // Order matters: entry 0 receives the response and entry 1 supplies the request.
    p.sg(0, resp.data(), 1032);
    p.sg(1, req.data(), 4);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0);
    // The response is 32 bytes long although the entry offers 1032, and the byte after it stays
    // untouched.
    EXPECT_EQ(p.transferLength(), 32u);
    EXPECT_EQ(resp[0], 0x41);
    EXPECT_EQ(resp[9], 4); // the enclosure's slots
    EXPECT_EQ(resp[32], 0xEE);
    // An address nobody has.
    p.frame(24, 0x1234, 8);
    // The same packet goes out again with only the address changed. Its status was 0 from the
    // first send, so 0x0C must come from this one.
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0x0C);
}

TEST_F(DriverPacketTest, SataDriveAnswersIdentifyAndSmartThroughStp)
{
    Json m = smallMachine();
    m["controllers"][0]["drives"][2]["product"] = "SIMSSD";
    // Hex text for the start of the SMART data: bytes 0x10, 0x00, 0xAA, checked further down.
    m["controllers"][0]["drives"][2]["smart"] = "1000aa";
    start(m);
    std::vector<uint8_t> fisAnswer(20, 0xEE), data(512, 0xEE);
    // Both packets point at the same two buffers, so the results of one command must be checked
    // before the next is sent.
    auto stp = [&](uint8_t command, uint8_t feature) {
        Packet p;
        p.put(4, 48, 4);
        p.put(8, 2, 4);
        p.frame(0, 8, 1);
        p.frame(2, 0xFF, 1);
        p.frame(4, 2, 1); // drive 2, the SATA SSD
        p.frame(7, 2, 1);
        p.frame(16, 0x14, 2);
        p.frame(20, 512, 4);
        // A host-to-device register FIS: type 0x27, the command bit 0x80, then command and
        // feature. 0x4F and 0xC2 in the LBA bytes are the signature ATA SMART commands require.
        uint8_t fis[20] = {0x27, 0x80, command, feature, 0, 0x4F, 0xC2};
        for (int i = 0; i < 20; ++i)
            p.frame(24 + i, fis[i], 1);
        p.sg(0, fisAnswer.data(), 20);
        p.sg(1, data.data(), 512);
        return p;
    };
    Packet id = stp(0xEC, 0);
    ASSERT_EQ(send(id), 0);
    EXPECT_EQ(id.status(), 0);
    EXPECT_EQ(fisAnswer[0], 0x34);
    // Byte 2 of the returned FIS is the ATA status; its error bit, bit 0, is clear in 0x50.
    EXPECT_EQ(fisAnswer[2], 0x50);
    // Model number words 27-46, the first character of a pair in the high byte.
    EXPECT_EQ(data[54], 'I');
    EXPECT_EQ(data[55], 'S');
    // The serial starts at word 10, byte 20, and is swapped in pairs like the model.
    EXPECT_EQ(data[20 + 1], 'S'); // serial "S2"
    EXPECT_EQ(data[20 + 0], '2');
    uint8_t sum = 0;
    // ATA chooses the last byte so that all 512 add up to 0 modulo 256.
    for (uint8_t b : data)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0); // integrity word
    Packet smart = stp(0xB0, 0xD0);
    ASSERT_EQ(send(smart), 0);
    EXPECT_EQ(data[0], 0x10);
    EXPECT_EQ(data[2], 0xAA);
    // A SAS drive takes no STP.
    Packet sas = stp(0xEC, 0);
    // Drive 0 is SAS. Only the target changes, so the refusal cannot come from the command.
    sas.frame(4, 0, 1);
    ASSERT_EQ(send(sas), 0);
    EXPECT_EQ(sas.status(), 0x0C);
}

TEST_F(DriverPacketTest, NvmeDriveAnswersIdentifyController)
{
    Json m = smallMachine();
    // Device ID 7 is given explicitly because the frame below addresses the drive by it.
    m["controllers"][0]["drives"].push_back(
        {{"deviceId", 7}, {"interface", "NVMe"}, {"media", "SSD"}, {"serial", "NV7"}, {"product", "SIMNVME"}});
    start(m);
    std::vector<uint8_t> block(212, 0), data(4096, 0xEE);
    block[0] = 0x01;
    block[1] = 0x40;
    block[3] = 0x30;
    block[4] = 0x06; // Identify
    // The NVMe command starts at byte 4 of the block, and Identify takes its selector from command
    // dword 10, 40 bytes in: 4 + 40 = 44.
    block[44] = 1;   // Identify Controller
    Packet p;
    p.put(0, 0, 2);
    p.put(4, 28, 4);
    p.put(8, 2, 4);
    p.frame(0, 9, 1);
    p.frame(4, 7, 2);
    p.frame(7, 2, 1);
    p.frame(16, 0x16, 2);
    p.frame(20, 50, 2);
    p.frame(24, 4096, 4);
    // As with SMP the entries have fixed roles, but here the outgoing block comes first and the
    // data second.
    p.sg(0, block.data(), 212);
    p.sg(1, data.data(), 4096);
    ASSERT_EQ(send(p), 0);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.frame(24, 4), 4096u);
    // Identify Controller data holds the serial at byte 4 and the model at byte 24.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&data[4]), 3), "NV7");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&data[24]), 7), "SIMNVME");
}

TEST_F(DriverPacketTest, AtaPassThroughIdentifiesSataDrivesOnly)
{
    start(smallMachine());
    std::vector<uint8_t> buf(512, 0xEE), sense(32, 0);
    // ATA PASS-THROUGH (12): byte 1 selects PIO data-in, and byte 9 carries the ATA command, 0xEC
    // for IDENTIFY DEVICE.
    std::vector<uint8_t> cdb = {0xA1, 0x08, 0x0B, 0, 0, 0, 0, 0, 0, 0xEC, 0, 0};
    Packet sata = Packet::scsi(0, 2, cdb, buf.data(), 512, sense.data(), 32);
    ASSERT_EQ(send(sata), 0);
    EXPECT_EQ(sata.status(), 0);
    // The signature of the integrity word, so the block arrived to its end.
    EXPECT_EQ(buf[510], 0xA5);
    Packet sas = Packet::scsi(0, 0, cdb, buf.data(), 512, sense.data(), 32);
    ASSERT_EQ(send(sas), 0);
    // Here the refusal comes from the drive as a check condition with sense, unlike the STP case,
    // which fails in the frame status.
    EXPECT_EQ(sas.scsiStatus(), 2);
    EXPECT_EQ(sense[2], 0x05); // illegal request
}

} // namespace
} // namespace quovarn::sim::testing
