// The driver interface on the simulated mpt3sas driver: the MPT3COMMAND
// packet as the driver receives it, the retry rules on the simulated clock,
// the fixed control records, the hard reset and the diagnostic-buffer
// ioctls of each flavour.

#include <cstring>
#include <vector>

#include "hadrix/core/HxFacts.h"
#include "tests/hadrix_os/HadrixOsFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Runs on the fixture's own machine with only ioc 0 added; tests that need another controller add
// it themselves.
class DriverTest : public HadrixOsTest {
protected:
    void SetUp() override
    {
        HadrixOsTest::SetUp();
        openDriver();
        it = addController(0);
    }
    // The fixture's machine with faults on the IT HBA (ioc 0).
    void useFaults(const Json& faults)
    {
        // The driver is closed before the machine is exchanged and opened again on the new one.
        // Trace and log are cleared last, so that tests comparing the whole message list see
        // nothing of the reopening. The controller id in it stays in use.
        close_ioctl_handler();
        Json m = machine();
        // Replaces the whole fault list on a fresh copy of the machine, so faults do not add up
        // between calls and an empty array removes them.
        m["hbas"][0]["faults"] = faults;
        sim::Simulator::instance().useMachine(sim::machineFromJson(m));
        openDriver();
        clearTrace();
        clearLog();
    }
    // An IOC FACTS request of frameBytes bytes with the given timeout.
    std::uint32_t sendFacts(std::uint32_t ctrlId, std::uint32_t timeout, std::uint32_t frameBytes = 12)
    {
        HX_MPI_IOCTL m{};
        m.ctrlId = ctrlId;
        m.timeout = timeout;
        m.messageFrameSize = frameBytes;
        m.replyFrameSize = 68;
        // Both frames come from AllocMpiBuffer because FreeMpiIoctlBuffers releases them below;
        // buffers on the stack must not be put here.
        m.pMessageFrame = AllocMpiBuffer(frameBytes);
        m.pReplyFrame = AllocMpiBuffer(68);
        // Byte 3 of an MPI request is its function code.
        m.pMessageFrame[3] = MPI2_FUNCTION_IOC_FACTS;
        const std::uint32_t rval = SendMpiIoctl(&m);
        // Copied before the buffers are released. This happens whatever the result, so after a
        // failure the member says nothing about a reply from the controller.
        reply.assign(m.pReplyFrame, m.pReplyFrame + 68);
        FreeMpiIoctlBuffers(&m);
        return rval;
    }

    std::uint32_t it = 0;
    std::vector<std::uint8_t> reply;
};

std::uint32_t word(const std::uint8_t* p, std::size_t off)
{
    std::uint32_t v;
    // memcpy, because the offset need not be aligned for a 32-bit read. The caller has to make
    // sure that four bytes exist at off.
    std::memcpy(&v, p + off, 4);
    return v;
}

TEST_F(DriverTest, PacketCarriesTheBlockAtTheDriversOffsets)
{
    struct Case {
        std::uint32_t timeout;
        std::uint32_t sent;
    };
    // Timeouts below 180 are raised to it, 0 included, and larger ones pass unchanged.
    for (const Case c : {Case{0, 180}, Case{179, 180}, Case{180, 180}, Case{600, 600}}) {
        SCOPED_TRACE(c.timeout);
        std::uint8_t frame[28] = {};
        frame[3] = MPI2_FUNCTION_IOC_FACTS;
        // Marks the last byte of the frame, so that finding it at 68 + 27 proves the frame was
        // copied to its end.
        frame[27] = 0x5A;
        std::uint8_t replyBuf[68] = {};
        std::uint8_t in[16] = {};
        HX_MPI_IOCTL m{};
        m.ctrlId = it;
        m.timeout = c.timeout;
        m.pMessageFrame = frame;
        m.messageFrameSize = sizeof frame;
        m.pReplyFrame = replyBuf;
        m.replyFrameSize = sizeof replyBuf;
        m.pDataRead = in;
        m.dataReadSize = sizeof in;
        // Filled with 0xEE so that the zeros expected later must have been written by
        // BuildMpiCommandPacket.
        std::vector<std::uint8_t> packet(Mpt3CommandPacketBytes(m.messageFrameSize), 0xEE);
        // 68 bytes in front of the frame, the 28 of the frame and 3 behind it, indices 96 to 98.
        EXPECT_EQ(packet.size(), 99u);
        BuildMpiCommandPacket(m, packet.data(), packet.size());
        EXPECT_EQ(word(packet.data(), 0), 0u);  // ioc number
        EXPECT_EQ(word(packet.data(), 8), 0u);  // max_data_size
        EXPECT_EQ(word(packet.data(), 12), c.sent);
        std::uint64_t replyAddress;
        std::memcpy(&replyAddress, packet.data() + 16, 8);
        // The packet carries the address of the reply buffer, not its contents, so the buffer must
        // outlive the ioctl.
        EXPECT_EQ(replyAddress, reinterpret_cast<std::uintptr_t>(replyBuf));
        EXPECT_EQ(word(packet.data(), 48), 68u);
        EXPECT_EQ(word(packet.data(), 52), 16u);
        // Counted in 32-bit words from the start of the frame: 28 / 4 = 7, directly behind the
        // request.
        EXPECT_EQ(word(packet.data(), 64), 7u); // data SGE offset in words
        EXPECT_EQ(packet[68 + 3], MPI2_FUNCTION_IOC_FACTS);
        EXPECT_EQ(packet[68 + 27], 0x5A);
        EXPECT_EQ(packet[98], 0); // zero-filled behind the frame
    }
    // As the driver sees them.
    EXPECT_EQ(sendFacts(it, 0, 28), HX_SUCCESS);
    EXPECT_EQ(sendFacts(it, 600, 28), HX_SUCCESS);
    const auto lines = traced("mpi ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("mpi ioc=0 function=0x03 name=IOC_FACTS frame=28 timeout=180 "), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("frame=28 timeout=600 "), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("iocstatus=0x0000"), std::string::npos) << lines[1];
    EXPECT_EQ(reply[3], MPI2_FUNCTION_IOC_FACTS);
}

TEST_F(DriverTest, ControllerIdSelectsTheIocNumber)
{
    const std::uint32_t ir3 = addController(1);
    EXPECT_EQ(sendFacts(ir3, 0), HX_SUCCESS);
    EXPECT_EQ(sendFacts(0x05000033, 0), HX_SUCCESS); // no such controller: ioc 0
    const auto lines = traced("mpi ");
    ASSERT_EQ(lines.size(), 2u);
    // The ten characters include the blank after the number, so ioc=1 cannot be confused with
    // ioc=10.
    EXPECT_EQ(lines[0].compare(0, 10, "mpi ioc=1 "), 0) << lines[0];
    EXPECT_EQ(lines[1].compare(0, 10, "mpi ioc=0 "), 0) << lines[1];
}

TEST_F(DriverTest, EagainIsRetriedTwoSimulatedSecondsApart)
{
    struct Case {
        std::uint32_t busy;
        std::uint32_t result;
        std::size_t requests;
        double seconds;
    };
    // SendMpiIoctl makes at most 181 attempts and waits two seconds after each EAGAIN, the last
    // one included. With 181 busy answers that is 181 * 2 = 362 seconds and a failure; with 180 it
    // is 360 seconds and the last attempt succeeds.
    for (const Case c : {Case{181, 0xFFFFFFFFu, 181, 362}, Case{180, HX_SUCCESS, 181, 360}}) {
        SCOPED_TRACE(c.busy);
        useFaults(Json::parse(R"([{"ioctl": "MPT3COMMAND", "errno": "EAGAIN", "times": )" +
                              std::to_string(c.busy) + "}]"));
        // Taken after useFaults, so that only the waits of the call itself are measured.
        const double start = simSeconds();
        EXPECT_EQ(sendFacts(it, 0), c.result);
        EXPECT_DOUBLE_EQ(simSeconds() - start, c.seconds);
        const auto lines = traced("mpi ioc=0 ");
        EXPECT_EQ(lines.size(), c.requests);
        std::size_t busy = 0;
        for (const auto& l : lines)
            busy += l.find("fault errno=EAGAIN") != std::string::npos ? 1 : 0;
        EXPECT_EQ(busy, c.busy);
        EXPECT_EQ(messages(), std::vector<std::string>{}); // EAGAIN is not an error
    }
}

TEST_F(DriverTest, OtherErrnosFailAtOnce)
{
    struct Case {
        const char* name;
        const char* line;
    };
    // The errno is logged in hex: ENODEV is 19, or 0x13, and EIO is 5.
    for (const Case c : {Case{"ENODEV", "SendMpiIoctl: Linux IOCTL Failed, rval = 0xffffffff, errno = 0x13"},
                         Case{"EIO", "SendMpiIoctl: Linux IOCTL Failed, rval = 0xffffffff, errno = 0x5"}}) {
        SCOPED_TRACE(c.name);
        useFaults(Json::parse(std::string(R"([{"ioctl": "MPT3COMMAND", "errno": ")") + c.name + "\"}]"));
        const double start = simSeconds();
        EXPECT_EQ(sendFacts(it, 0), HX_ERR_IOCTL_FAILED);
        // An unmoved simulated clock and a single traced request show that there was neither a
        // wait nor a second attempt.
        EXPECT_EQ(simSeconds(), start);
        EXPECT_EQ(traced("mpi ").size(), 1u);
        EXPECT_EQ(messages(), std::vector<std::string>{c.line});
    }
}

TEST_F(DriverTest, PassThruTriesFourTimesAndCopiesBackOnlyOnSuccess)
{
    std::uint8_t payload[80];
    // Preset to a value other than 0, so that the check after the failed call shows that status is
    // written on failure too.
    std::int32_t status = 7;
    // Without a times entry the fault does not run out, so every attempt meets EAGAIN.
    useFaults(Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EAGAIN"}])"));
    std::memset(payload, 0xAB, sizeof payload);
    double start = simSeconds();
    EXPECT_EQ(DriverPassThru(it, MPT3IOCINFO, payload, sizeof payload, &status), 0xFFFFFFFFu);
    EXPECT_EQ(status, 0);
    // Four seconds for four attempts, an average of one each, against two per attempt in
    // SendMpiIoctl.
    EXPECT_DOUBLE_EQ(simSeconds() - start, 4);
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO ioc=0 fault errno=EAGAIN").size(), 4u);
    // The 0xAB fill is still there: a failed call leaves the caller's payload alone.
    EXPECT_EQ(payload[0], 0xAB);

    useFaults(Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])"));
    start = simSeconds();
    EXPECT_EQ(DriverPassThru(it, MPT3IOCINFO, payload, sizeof payload, &status), HX_ERR_IOCTL_FAILED);
    EXPECT_EQ(simSeconds(), start);
    EXPECT_EQ(payload[79], 0xAB);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"DriverPassThru: Linux IOCTL Failed, rval = 0xffffffff, errno = 0x5"});

    useFaults(Json::array());
    EXPECT_EQ(DriverPassThru(it, MPT3IOCINFO, payload, sizeof payload, &status), HX_SUCCESS);
    EXPECT_EQ(word(payload, 0), 7u); // adapter type of the IT HBA
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO ioc=0 rc=0"), std::vector<std::string>{"mpt ioctl=MPT3IOCINFO ioc=0 rc=0"});
}

TEST_F(DriverTest, AdapterInformationOfEachHba)
{
    const std::uint32_t ir3 = addController(1);
    MPT3_IOC_INFO info;
    ASSERT_EQ(GetAdapterInfo(it, &info), HX_SUCCESS);
    EXPECT_EQ(info.adapterType, 7u);
    EXPECT_EQ(info.pciId, 0x00E6u);
    EXPECT_EQ(info.hwRev, 2u);
    EXPECT_EQ(info.subSystemDevice, 0x4100u);
    EXPECT_EQ(info.firmwareVersion, 0x18000000u);
    EXPECT_EQ(info.pciInformation, 0x4100u); // bus 0x41, device 0, function 0
    EXPECT_EQ(info.segment, 0u);
    // The field is taken with its fixed width of 32, so no terminator is needed in it; c_str()
    // then ends the comparison at the first zero byte.
    EXPECT_STREQ(std::string(info.driverVersion, 32).c_str(), "mpt3sas-43.100.00.00");
    const auto lines = messages();
    EXPECT_EQ(lines.front(), "GetAdapterInfo: Entry");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GetAdapterInfoCommon: MPI Version - 24.00.00.00"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "GetAdapterInfoCommon: Adapter Type - SAS3 (7)"), lines.end());
    ASSERT_EQ(GetAdapterInfo(ir3, &info), HX_SUCCESS);
    EXPECT_EQ(info.adapterType, 6u);
    // The bus number sits above the low byte, which holds device and function: 0x4200 is bus 0x42,
    // device 0, function 0.
    EXPECT_EQ(info.pciInformation, 0x4200u);
    // An ioc number the driver does not serve.
    const std::uint32_t none = addController(9);
    // A non-zero fill, so that the 0 found after the failed call must come from GetAdapterInfo.
    // Unlike DriverPassThru, it does not keep the caller's old bytes on failure.
    std::memset(&info, 0xCC, sizeof info);
    EXPECT_EQ(GetAdapterInfo(none, &info), HX_ERR_IOCTL_FAILED);
    EXPECT_EQ(info.adapterType, 0u); // zero-filled first
    EXPECT_EQ(traced("mpt ioctl=MPT3IOCINFO ioc=9"), std::vector<std::string>{"mpt ioctl=MPT3IOCINFO ioc=9 errno=ENODEV"});
}

TEST_F(DriverTest, HardResetAnswersTheIoctlsOwnResult)
{
    EXPECT_EQ(ResetControllerFunc(it), 0u);
    EXPECT_EQ(traced("mpt ioctl=MPT3HARDRESET"), std::vector<std::string>{"mpt ioctl=MPT3HARDRESET ioc=0 rc=0 resets=1"});
    useFaults(Json::parse(R"([{"ioctl": "MPT3HARDRESET", "errno": "EIO"}])"));
    // The ioctl's -1 is passed on as an unsigned value; it is not turned into HX_ERR_IOCTL_FAILED
    // as DriverPassThru does for the same errno.
    EXPECT_EQ(ResetControllerFunc(it), 0xFFFFFFFFu);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "ResetControllerFunc: ioctl for MPT3HARDRESET failed. Return value = 0xffffffff"});
}

TEST_F(DriverTest, DiagnosticIoctlsOfEachFlavour)
{
    // Records whose header does not count the payload and 15 bytes are
    // refused (EINVAL), and request code 0 as any unknown code.
    std::uint8_t record[124] = {};
    const double start = simSeconds();
    if (kIsIT) {
        // The sizes passed leave out the 15 bytes: 85 + 15 = 100 here and 25 + 15 = 40 below. The
        // record is all zero, so its header counts nothing and the simulated driver refuses it for
        // its max-data-size.
        EXPECT_EQ(SendDiagnosticIoctl(it, HX_DIAG_OP_REGISTER, record, 100 - 15), HX_ERR_DIAG_IOCTL);
        EXPECT_EQ(SendDiagnosticIoctl(it, HX_DIAG_OP_ADDNL_QUERY, record, 25), HX_ERR_DIAG_IOCTL);
        EXPECT_EQ(trace(), (std::vector<std::string>{"mpt ioctl=MPT3DIAGREGISTER ioc=0 malformed=max-data-size errno=EINVAL",
                                                     "mpt ioctl=MPT3ADDNLDIAGQUERY ioc=0 malformed=max-data-size errno=EINVAL"}));
        EXPECT_EQ(messages().back(), "SendDiagnosticIoctl: Linux IOCTL Failed, retval = -1, errno = 22");
    } else {
        EXPECT_EQ(SendDiagnosticIoctl(it, HX_DIAG_OP_QUERY, record, 124 - 15), HX_ERR_IOCTL_FAILED);
        // This flavour has no request code for the additional query. Code 0 goes out and is
        // answered with ENOTTY, whereas the query above is known and fails on its header.
        EXPECT_EQ(SendDiagnosticIoctl(it, HX_DIAG_OP_ADDNL_QUERY, record, 25), HX_ERR_IOCTL_FAILED);
        EXPECT_EQ(trace(), (std::vector<std::string>{"mpt ioctl=MPT3DIAGQUERY ioc=0 malformed=max-data-size errno=EINVAL",
                                                     "mpt bad-request=0x00000000 errno=ENOTTY"}));
    }
    // Neither EINVAL nor ENOTTY is retried, so no simulated time has passed.
    EXPECT_EQ(simSeconds(), start);
    // A Linux ioctl code packs direction, argument size, type and number: 0xC0204C1E reads as read
    // and write, 0x20 = 32 bytes, type 0x4C, number 0x1E. The additional query carries 0x28 = 40
    // bytes and number 0x20.
    EXPECT_EQ(DiagnosticIoctlCode(HX_DIAG_OP_READ_BUFFER), 0xC0204C1Eu);
    EXPECT_EQ(DiagnosticIoctlCode(HX_DIAG_OP_ADDNL_QUERY), kIsIT ? 0xC0284C20u : 0u);
    EXPECT_EQ(DiagnosticIoctlCode(7), 0u);
}

TEST_F(DriverTest, NoNodeMeansNoDriver)
{
    // The fixture's SetUp has already opened the driver, so it is closed before the machine
    // without a loaded driver is put in place.
    close_ioctl_handler();
    Json m = machine();
    m["mpt3sas"]["loaded"] = false;
    sim::Simulator::instance().useMachine(sim::machineFromJson(m));
    EXPECT_EQ(init_ioctl_handler(), HX_ERR_DRIVER_NOT_AVAILABLE);
    EXPECT_EQ(HXDriverDescriptor(), -1);
    // errno 2 is ENOENT: the device node itself is absent, as opposed to an open that was refused.
    EXPECT_EQ(messages(), std::vector<std::string>{"init_ioctl_handler: Couldn't open /dev/mpt3ct  errno: 0x2"});
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
