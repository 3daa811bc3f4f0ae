// The pass-through requests through the flavour's entry on the fabric
// machine: the records' checks, the MPI requests in the trace and what
// comes back into the records.

#include <cstring>
#include <string>
#include <vector>

#include "hadrix/devices/HxPassthru.h"
#include "hadrix/devices/HxScsiCmd.h"
#include "tests/hadrix_devices_passthru/PassthruFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Builds raw pass-through records byte by byte, sends them through PassthruTest::call() and reads
// the answers back from the same buffer. smpRecord(), stpRecord() and nvmeRecord() each lay out a
// fixed head followed by areas whose lengths the head names, and the tests then break one thing at
// a time. The MPI trace is the second witness: it must stay empty when a record is refused, and it
// shows which function, handle and length went out otherwise. Since the trace adds up over a test,
// clearTrace() has to come before a check that expects an exact number of lines after earlier
// traffic.
bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// An SMP record: head, response area, request area.
std::vector<std::uint8_t> smpRecord(std::uint64_t address, std::uint32_t responseLen,
                                    const std::vector<std::uint8_t>& request, bool ext = false, std::uint8_t port = 0)
{
    // The areas are filled with 0xAB, so a response area the library did not write can be told
    // from one holding zeros. With a 32-byte response and a 4-byte request the record has 60 bytes
    // and the request starts at 56.
    std::vector<std::uint8_t> r(24 + responseLen + request.size(), 0xAB);
    std::memset(r.data(), 0, 24);
    for (int i = 0; i < 8; ++i)
        r[i] = static_cast<std::uint8_t>(address >> (8 * i));
    // The port byte belongs to the extended request. In the plain one it stays 0.
    if (ext)
        r[12] = port;
    std::memcpy(r.data() + 16, &responseLen, 4);
    const std::uint32_t requestLen = static_cast<std::uint32_t>(request.size());
    std::memcpy(r.data() + 20, &requestLen, 4);
    std::memcpy(r.data() + 24 + responseLen, request.data(), request.size());
    return r;
}

const std::vector<std::uint8_t> kReportGeneral = {0x40, 0x00, 0x00, 0x00};

// DISCOVER and REPORT PHY ERROR LOG both take the PHY number in byte 9, so one builder serves
// functions 0x10 and 0x11.
std::vector<std::uint8_t> discoverRequest(std::uint8_t phy, std::uint8_t function = 0x10)
{
    std::vector<std::uint8_t> r(12, 0);
    r[0] = 0x40;
    r[1] = function;
    r[9] = phy;
    return r;
}

TEST_F(PassthruTest, ScsiRecordsAreCheckedBeforeAnythingIsSent)
{
    // One byte less than the 64-byte head.
    std::vector<std::uint8_t> small(63, 0);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, small), HX_ERR_INCORRECT_DATA_SIZE);
    // The size is large enough here, so the null pointer is what gets the record refused.
    std::uint32_t size = 64;
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, nullptr, &size), HX_ERR_NULL_POINTER);
    // A record whose dataSize reaches past the bytes handed over.
    std::vector<std::uint8_t> head(64 + 36, 0);
    HX_SCSI_CMD cmd{};
    cmd.devHandle = deviceIdOf(kB0);
    cmd.readFlag = 1;
    cmd.direction = HX_SCSI_DIR_READ;
    cmd.cdbLength = 6;
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
    std::memcpy(cmd.cdb, inquiry, 6);
    // The record has room for 36 data bytes, but the head asks for 96: 64 + 96 = 160 is more than
    // the 100 bytes handed over.
    cmd.dataSize = 96;
    std::memcpy(head.data(), &cmd, sizeof cmd);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, head), HX_ERR_INCORRECT_DATA_SIZE);
    cmd.devHandle = 0x77;
    // With 36 the data fits exactly, which leaves the unknown id 0x77 as the reason for the error.
    cmd.dataSize = 36;
    std::memcpy(head.data(), &cmd, sizeof cmd);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, head), HX_ERR_DEVICE_NOT_FOUND);
    // Covers every call so far, including the drive list that deviceIdOf() asked for. It has to
    // stay ahead of the first good record.
    EXPECT_TRUE(mpi("0x00").empty());

    // The drive's own id: the command goes to its handle, the data follows the head.
    cmd.devHandle = deviceIdOf(kB0);
    std::memcpy(head.data(), &cmd, sizeof cmd);
    clearTrace();
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, head), HX_SUCCESS);
    // The data starts at 64, and INQUIRY data holds the vendor name from byte 8.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head.data()) + 64 + 8, 6), "QVNSIM");
    const auto lines = mpi("0x00");
    ASSERT_EQ(lines.size(), 1u);
    // The CDB goes out as it was given: it still asks for 0x60, or 96 bytes, although the data
    // area is 36.
    EXPECT_TRUE(has(lines[0], "cdb=120000006000")) << lines[0];
}

#if !defined(QUOVARN_HX_IT)
TEST_F(PassthruTest, Ir3ReachesAVolumeMemberThroughRaidPassThrough)
{
    // The drive as a volume's member with RAID physical disk number 3.
    const std::uint16_t id = deviceIdOf(kB0);
    CHXCtrl* ctrl = GetCtrl(kScsiCtrl);
    ASSERT_NE(ctrl, nullptr);
    std::uint16_t handle = 0;
    for (std::uint32_t i = 0; i < ctrl->m_pdCache.m_count; ++i)
        if (ctrl->m_pdCache.m_pdInfo[i].deviceId == id) {
            // The number is put straight into the cached entry, and the handle is kept to compare
            // with the trace. The entry's number is what turns the request from function 0x00 into
            // 0x16.
            ctrl->m_pdCache.m_pdInfo[i].physDiskNum = 3;
            handle = ctrl->m_pdCache.m_pdInfo[i].devHandle;
        }
    std::vector<std::uint8_t> record(64 + 36, 0);
    HX_SCSI_CMD cmd{};
    cmd.devHandle = id;
    cmd.readFlag = 1;
    cmd.direction = HX_SCSI_DIR_READ;
    cmd.cdbLength = 6;
    const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
    std::memcpy(cmd.cdb, inquiry, 6);
    cmd.dataSize = 36;
    std::memcpy(record.data(), &cmd, sizeof cmd);
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SCSI_PASSTHRU, record), HX_SUCCESS);
    // The answer overwrites the device id the caller put there, so the record cannot be sent a
    // second time without setting it again.
    EXPECT_EQ(record[0], 3); // the record's first field: the physical disk number
    const auto lines = mpi("0x16");
    ASSERT_EQ(lines.size(), 1u);
    char h[16];
    std::snprintf(h, sizeof h, "handle=0x%04X", handle);
    EXPECT_TRUE(has(lines[0], h)) << lines[0];
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.data()) + 64 + 8, 6), "QVNSIM");
}
#endif

TEST_F(PassthruTest, ReportGeneralTravelsAsOneSmpRequest)
{
    std::vector<std::uint8_t> r = smpRecord(kX, 32, kReportGeneral);
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_SUCCESS);
    const auto lines = mpi("0x1A");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(has(lines[0], "frame=36 ")) << lines[0];
    EXPECT_TRUE(has(lines[0], "reply=56 ")) << lines[0];
    // A plain SMP record names no port, and the request carries 0xFF in its place.
    EXPECT_TRUE(has(lines[0], "sasaddress=" + hexAddress(kX) + " port=0xFF smpfunction=0x00")) << lines[0];
    // The response at 24: frame type, function, result, NUMBER OF PHYS.
    EXPECT_EQ(r[24], 0x41);
    EXPECT_EQ(r[24 + 2], 0);
    // The 36 PHYs that fabricMachine() gives X.
    EXPECT_EQ(r[24 + 9], 36);
    // Byte 9 of the head takes the SAS status, 0 for a good answer.
    EXPECT_EQ(r[9], 0);
}

TEST_F(PassthruTest, SmpAnswersOfTheExpander)
{
    // DISCOVER of PHY 8: the SAS disk, big-endian address at 24, SSP target.
    std::vector<std::uint8_t> r = smpRecord(kX, 64, discoverRequest(8));
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_SUCCESS);
    // The upper half of response byte 12 is the attached device type, and 1 is an end device.
    EXPECT_EQ(r[24 + 12] >> 4, 1);
    EXPECT_EQ(r[24 + 15], 0x08);
    // The first and the last byte of kB0, which show the byte order.
    EXPECT_EQ(r[24 + 24], 0x50);
    EXPECT_EQ(r[24 + 31], 0xb0);
    // REPORT PHY ERROR LOG of PHY 2 from the expander's counters.
    r = smpRecord(kX, 32, discoverRequest(2, 0x11));
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_SUCCESS);
    // The counters are four bytes wide and big-endian, so small values sit in the last byte: 12 to
    // 15 hold the invalid dwords and 24 to 27 the reset problems.
    EXPECT_EQ(r[24 + 15], 7);
    EXPECT_EQ(r[24 + 27], 3);
    // A non-zero SAS status is no failure: the area stays as it was.
    r = smpRecord(kX, 32, discoverRequest(7, 0x11));
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_SUCCESS);
    // PHY 7 has the fault set in the fixture. The caller has to look at this byte, as the result
    // alone says success.
    EXPECT_EQ(r[9], 0x10);
    EXPECT_EQ(r[24], 0xAB);
    // A response longer than the area: the area's bytes, and the overrun.
    r = smpRecord(kX, 16, discoverRequest(8));
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), 0x4091u);
    // The part that fits is delivered even though the call returns an error.
    EXPECT_EQ(r[24], 0x41);
    EXPECT_EQ(r[24 + 15], 0x08);
    EXPECT_EQ(r[24 + 16], 0x40); // the request area behind is untouched
    // A reply larger than the controller's reply frame is still answered.
    r = smpRecord(kX, 1032, discoverRequest(9));
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_SUCCESS);
    // The traced reply has IOC status 0x0004, yet the call succeeds and the response is in the
    // record.
    EXPECT_TRUE(has(mpi("0x1A").back(), "iocstatus=0x0004")) << mpi("0x1A").back();
    EXPECT_EQ(r[24 + 15], 0x01); // SATA device
    // An address no expander has.
    r = smpRecord(0x1234, 32, kReportGeneral);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), 0x4043u);
}

TEST_F(PassthruTest, SmpRecordsAreCheckedBeforeAnythingIsSent)
{
    std::vector<std::uint8_t> small(23, 0);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, small), HX_ERR_INCORRECT_DATA_SIZE);
    std::uint32_t size = 24;
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, nullptr, &size), HX_ERR_NULL_POINTER);
    std::vector<std::uint8_t> r = smpRecord(kX, 32, kReportGeneral);
    // The head names 32 + 4 bytes of areas, which makes 60 in all. One byte less is refused.
    r.pop_back();
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(mpi("0x1A").empty());
}

TEST_F(PassthruTest, SmpThroughANamedPortInFlavourIT)
{
    // Z2 lies behind Z1 on HBA PHY 5, so the port in the record decides whether it is reached.
    std::vector<std::uint8_t> r = smpRecord(kZ2, 32, kReportGeneral, true, 5);
    if (!kIsIT) {
        EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU_EXT, r), HX_ERR_INVALID_CMD);
        return;
    }
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU_EXT, r), HX_SUCCESS);
    // Z2 has 8 PHYs, where X would have answered 36.
    EXPECT_EQ(r[24 + 9], 8);
    EXPECT_TRUE(has(mpi("0x1A").back(), "port=0x05")) << mpi("0x1A").back();
    // Port 0 does not lead to Z2.
    r = smpRecord(kZ2, 32, kReportGeneral, true, 0);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU_EXT, r), 0x4043u);
    std::vector<std::uint8_t> small(23, 0);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_SMP_PASSTHRU_EXT, small), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(logged("SendSMPPassthru: Error: Invalid dataSize 0x17"));
}

// An STP record: head, status area, data area.
std::vector<std::uint8_t> stpRecord(std::uint8_t deviceId, std::uint8_t direction, std::uint8_t command,
                                    std::uint32_t statusLength, std::uint32_t dataLength)
{
    // The status area starts at 40 and the data right behind it, so with 20 status bytes the data
    // begins at 60.
    std::vector<std::uint8_t> r(40 + statusLength + dataLength, 0);
    // The id field is a single byte, and a successful request replaces it with the low byte of the
    // drive's handle. Build a fresh record for each request.
    r[0] = deviceId;
    r[1] = direction;
    r[4] = 0x11;
    // The command FIS starts at byte 8: type 0x27 is a host-to-device register FIS, and bit 0x80
    // marks it as a command.
    r[8] = 0x27;
    r[9] = 0x80;
    r[10] = command;
    std::memcpy(r.data() + 32, &statusLength, 4);
    std::memcpy(r.data() + 36, &dataLength, 4);
    return r;
}

TEST_F(PassthruTest, StpReadReturnsTheStatusFisAndTheData)
{
    const std::uint16_t id = deviceIdOf(kB1);
    std::vector<std::uint8_t> r = stpRecord(static_cast<std::uint8_t>(id), 2, 0xEC, 20, 512);
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_SUCCESS);
    EXPECT_EQ(r[40], 0x34);      // device-to-host register FIS
    EXPECT_EQ(r[42], 0x50);      // ready
    // The last word of the 512 bytes holds the signature in its low byte, at 60 + 510.
    EXPECT_EQ(r[60 + 510], 0xA5); // IDENTIFY's integrity signature
    // The record keeps the target's low 8 bits; the request went to the full handle.
    EXPECT_EQ(r[0], kSataHandle & 0xFF);
    const auto lines = mpi("0x1C");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(has(lines[0], "frame=48 ")) << lines[0];
    EXPECT_TRUE(has(lines[0], "reply=48 ")) << lines[0];
    // The handle is the full 0x120 although the record works with 8 bits, and flags is the 0x11
    // that stpRecord() puts at byte 4.
    EXPECT_TRUE(has(lines[0], "handle=0x0120 command=0xEC features=0x00 flags=0x0011 length=512")) << lines[0];
}

TEST_F(PassthruTest, StpRecordLimits)
{
    const std::uint8_t id = static_cast<std::uint8_t>(deviceIdOf(kB1));
    // One byte less than the 40-byte head. Flavour IT refuses it, while IR3 accepts it for a
    // command without data and sends it.
    std::vector<std::uint8_t> r(39, 0);
    r[0] = id;
    r[8] = 0x27;
    r[9] = 0x80;
    r[10] = 0xE7; // FLUSH CACHE, no data
    if (kIsIT) {
        EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
        EXPECT_TRUE(mpi("0x1C").empty());
    } else {
        EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_SUCCESS);
        EXPECT_EQ(mpi("0x1C").size(), 1u);
    }
    clearTrace();
    // The record is as long as its lengths say, so it is the status length of 29 that is refused,
    // where 20 passes.
    r = stpRecord(id, 2, 0xEC, 29, 512);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    r = stpRecord(id, 2, 0xEC, 20, 512);
    r.pop_back();
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    r = stpRecord(0x66, 2, 0xEC, 20, 512);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_ERR_DEVICE_NOT_FOUND);
    // The id and the lengths are good here, so direction 3 is the one thing wrong.
    r = stpRecord(id, 3, 0xEC, 20, 512);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), HX_ERR_INVALID_DIRECTION);
    // Covers the four refused records since clearTrace(). The next record is sent and fails only
    // afterwards.
    EXPECT_TRUE(mpi("0x1C").empty());
    // A SAS disk answers no SATA command.
    r = stpRecord(static_cast<std::uint8_t>(deviceIdOf(kB0)), 2, 0xEC, 20, 512);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_STP_PASSTHRU, r), 0x4043u);
    // The status area keeps the zero from stpRecord(), as no FIS came back.
    EXPECT_EQ(r[40], 0);
}

#if defined(QUOVARN_HX_IT)
std::vector<std::uint8_t> nvmeRecord(std::uint16_t deviceId, std::uint8_t opcode, std::uint32_t cdw10,
                                     std::uint32_t dataLength, std::uint16_t commandLength = 64,
                                     std::uint16_t errorLength = 16)
{
    // The head is 228 bytes: the command at 10, the error response at 142, the copied IOC reply at
    // 176 and the data length at 224, with the data behind it.
    std::vector<std::uint8_t> r(228 + dataLength, 0);
    std::memcpy(r.data(), &deviceId, 2);
    r[2] = 2;
    std::memcpy(r.data() + 8, &commandLength, 2);
    r[10] = opcode;
    // CDW10 is byte 40 of an NVMe command, counted from the command's start at 10.
    std::memcpy(r.data() + 10 + 40, &cdw10, 4);
    std::memcpy(r.data() + 140, &errorLength, 2);
    std::memcpy(r.data() + 224, &dataLength, 4);
    return r;
}

TEST_F(PassthruTest, NvmeIdentifyAndItsFailures)
{
    const std::uint16_t id = deviceIdOf(kNvme);
    std::vector<std::uint8_t> r = nvmeRecord(id, 0x06, 1, 4096);
    ASSERT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), HX_SUCCESS);
    // The serial number starts at byte 4 of the identify data.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()) + 228 + 4, 8), "QVNVME01");
    auto lines = mpi("0x33");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(has(lines[0], "frame=100 ")) << lines[0];
    EXPECT_TRUE(has(lines[0], "reply=24 sense=16")) << lines[0];
    EXPECT_TRUE(has(lines[0], "opcode=0x06 cdw10=0x00000001 length=4096")) << lines[0];

    // A failing IOC: the result, and both error areas filled.
    r = nvmeRecord(id, 0x02, 0x007F0002, 512);
    // The result is 0x4000 plus the IOC status 0x0004 that is checked below in the copied reply.
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), 0x4004u);
    EXPECT_EQ(r[176 + 3], 0x33);                   // the reply's Function
    EXPECT_EQ(le(r, 176 + 14, 2), 0x0004u);        // its IOCStatus
    // All 16 bytes of the error area named in the record were filled.
    EXPECT_EQ(le(r, 176 + 20, 2), 16u);            // ErrorResponseCount
    // The completion's status is in its bytes 14 and 15. Bit 0 is the phase tag, so the word is
    // shifted by one to reach the status code.
    EXPECT_EQ((le(r, 142 + 14, 2) >> 1) & 0xFF, 0x06u); // the completion's status code

    // The limits, before anything is sent.
    clearTrace();
    // One above the limit of 128 command bytes, 0x81 in the log line below.
    r = nvmeRecord(id, 0x06, 1, 4096, 129);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    // An error response length of 33 is refused, while the default of 16 passes above.
    r = nvmeRecord(id, 0x06, 1, 4096, 64, 33);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    r = nvmeRecord(id, 0x06, 1, 4096);
    r.pop_back();
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), HX_ERR_INCORRECT_DATA_SIZE);
    r = nvmeRecord(0x99, 0x06, 1, 4096);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, r), HX_ERR_DEVICE_NOT_FOUND);
    // One byte less than the fixed head.
    std::vector<std::uint8_t> small(227, 0);
    EXPECT_EQ(call(HX_PASSTHRU_CMD_TYPE, HX_NVME_ENCAP_PASSTHRU, small), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_TRUE(mpi("0x33").empty());
    EXPECT_TRUE(logged("FireNVMECmd: pnvme->encapsulatedCmdLength 0x81 should be less than equal to "
                       "HX_NVME_MAX_CMD_LENGTH 0x80"));
}
#endif

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
