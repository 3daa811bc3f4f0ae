// The simulated mpt3sas driver through the OS layer: the control node, the
// control records and their checks, MPI requests answered by the IOC model
// (IOC FACTS, PORT FACTS, unknown functions), the hard reset, the faults of
// an HBA and the trace of every request.

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// Drives the simulated control node with ioctls and checks three things against each other: the
// errno, the bytes written back and the trace lines. A test first loads a machine description,
// often with a few members changed, and then sends plain control records through ioctlErrno or
// packed MPI requests through send. Reply buffers start out as 0xEE, so a byte that still reads
// 0xEE was not written by the driver. Faults in the description count matching requests and trace
// lines are compared by position, so adding, dropping or reordering a request shifts the later
// expectations of that test.
class HbaDriverTest : public HbaNodeTest {
protected:
    // The errno of a failed ioctl, 0 for success.
    int ioctlErrno(unsigned long code, void* arg)
    {
        // A successful call need not reset errno, so it is cleared here to keep the value of an
        // earlier failure from being reported as this call's.
        errno = 0;
        int rc = P().ioctl(fd, code, arg);
        return rc == 0 ? 0 : errno;
    }
    // packet() is called on each send, so a test that alters the packed bytes by hand has to pass
    // them to ioctlErrno itself, as CommandPacketsAreChecked does.
    int send(Command& c) { return ioctlErrno(kCommand, c.packet()); }
};

TEST_F(HbaDriverTest, NodeAndProcEntryExistWhileTheDriverIsLoaded)
{
    use(hbaMachine());
    struct stat st;
    ASSERT_EQ(P().stat("/dev/mpt3ctl", &st), 0);
    // Major 10 is Linux's class of miscellaneous character devices; the minor tells this node from
    // the others in it.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(major(st.st_rdev), 10u);
    EXPECT_EQ(minor(st.st_rdev), 221u);
    ASSERT_EQ(P().stat("/proc/mpt", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Each open is a descriptor of its own.
    int second = openNode();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, fd);
    EXPECT_EQ(P().close(second), 0);
    // Sent on the first descriptor after the second is closed: closing one must leave the other
    // usable. The record is a 12-byte header and an 80-byte payload, and 92 is the max_data_size
    // it announces.
    ControlRecord info(0, 80, 92);
    EXPECT_EQ(ioctlErrno(kIocInfo, info.bytes.data()), 0);

    Json m = hbaMachine();
    // Same machine with the driver not loaded: both the node and the proc directory have to go.
    // errno is checked right after the open, before the access call can change it.
    m["mpt3sas"]["loaded"] = false;
    useMachine(m);
    EXPECT_EQ(P().open("/dev/mpt3ctl", O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(P().access("/proc/mpt", F_OK), 0);
}

TEST_F(HbaDriverTest, IocInformationOfAServedIocAndEnodevForAnyOther)
{
    Json m = hbaMachine();
    // Only the SCSI id is set here, so the other values checked below show what the simulator
    // fills in when iocInfo leaves a field out.
    m["hbas"][0]["iocInfo"] = {{"scsiId", 7}};
    use(m);
    ControlRecord it(0, 80, 92);
    ASSERT_EQ(ioctlErrno(kIocInfo, it.bytes.data()), 0);
    EXPECT_EQ(it.payload(0, 4), 7u);          // adapter type: IT
    EXPECT_EQ(it.payload(4, 4), 0u);          // port
    EXPECT_EQ(it.payload(8, 4), 0x00E6u);     // PCI device id
    EXPECT_EQ(it.payload(12, 4), 2u);         // revision
    EXPECT_EQ(it.payload(16, 4), 0x4100u);    // subsystem id
    EXPECT_EQ(it.payload(20, 4), 0x1F5Cu);    // subsystem vendor
    // Versions carry one byte per part, the first part highest: 24 is 0x18, giving 0x18000000, and
    // 10 is 0x0A, giving 0x0A000000.
    EXPECT_EQ(it.payload(28, 4), 0x18000000u); // firmware 24.00.00.00
    EXPECT_EQ(it.payload(32, 4), 0x0A000000u); // BIOS 10.00.00.00
    // payload() offsets start after the 12-byte header, so the driver text at payload offset 36 is
    // byte 48 of the record. Building the string from a pointer relies on a terminating zero
    // within the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(it.bytes.data()) + 12 + 36), "mpt3sas-43.100.00.00");
    EXPECT_EQ(it.payload(69, 1), 7u);         // SCSI id, from the description
    // The bus number sits above the low byte, which holds device and function: 0x41 << 8 is 0x4100
    // with both of them 0.
    EXPECT_EQ(it.payload(72, 4), 0x41u << 8); // bus 0x41, device 0, function 0
    EXPECT_EQ(it.payload(76, 4), 0u);         // segment
    EXPECT_EQ(it.bytes[0], 0);                // the header is left as sent
    EXPECT_EQ(it.bytes[8], 92);

    ControlRecord ir(1, 80, 92);
    ASSERT_EQ(ioctlErrno(kIocInfo, ir.bytes.data()), 0);
    EXPECT_EQ(ir.payload(0, 4), 6u); // IR3
    EXPECT_EQ(ir.payload(8, 4), 0x0097u);
    EXPECT_EQ(ir.payload(72, 4), 0x42u << 8);

    // A well-formed record naming an IOC that no HBA of the description serves: the payload stays
    // zero, and the trace still shows the number that was asked for.
    ControlRecord none(5, 80, 92);
    EXPECT_EQ(ioctlErrno(kIocInfo, none.bytes.data()), ENODEV);
    EXPECT_EQ(none.payload(0, 4), 0u);
    EXPECT_EQ(trace(), (std::vector<std::string>{"mpt ioctl=MPT3IOCINFO ioc=0 rc=0", "mpt ioctl=MPT3IOCINFO ioc=1 rc=0",
                                                 "mpt ioctl=MPT3IOCINFO ioc=5 errno=ENODEV"}));
}

TEST_F(HbaDriverTest, ControlRecordsAreCheckedAsTheDriverDoes)
{
    use(hbaMachine());
    // One record serves all the codes below. Its 268 bytes exceed the largest size they encode,
    // 0x7C or 124 bytes, so the driver can copy a full record for each of them.
    ControlRecord rec(0, 256, 92);
    // An ioctl code packs direction, record size, magic and number. In 0xC0584C11 the size is
    // 0x58, 88 bytes, the magic 0x4C and the number 0x11. A wrong size on a known number gives
    // EINVAL; a wrong number, magic or direction means the request is not known at all, hence
    // ENOTTY.
    struct Case {
        unsigned long code;
        void* arg;
        int err;
    } cases[] = {
        {0xC0584C11, rec.bytes.data(), EINVAL}, // MPT3IOCINFO with an 88-byte record
        {kIocInfo, nullptr, EFAULT},
        {0xC0484C30, rec.bytes.data(), ENOTTY}, // no such number
        {0xC05C4D11, rec.bytes.data(), ENOTTY}, // another magic
        {0x805C4C11, rec.bytes.data(), ENOTTY}, // read-only direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(ioctlErrno(c.code, c.arg), c.err) << std::hex << c.code;
    // The answer must fit in max_data_size.
    ControlRecord small(0, 80, 91);
    // The code still encodes the right record size of 92; it is the announced 91 that is one byte
    // short.
    EXPECT_EQ(ioctlErrno(kIocInfo, small.bytes.data()), EINVAL);
    // The diagnostic-buffer ioctls: a header that does not count the
    // payload and 15 bytes is refused (a read names no registered buffer).
    for (unsigned long code : {0xC0784C1Aul, 0xC0104C1Bul, 0xC0104C1Cul, 0xC07C4C1Dul, 0xC0204C1Eul, 0xC0284C20ul})
        EXPECT_EQ(ioctlErrno(code, rec.bytes.data()), EINVAL) << std::hex << code;
    std::vector<std::string> t = trace();
    // Five table cases, the short max_data_size and six diagnostic codes make 12 lines. Index 5 is
    // therefore the short record and 6 to 11 are the diagnostic codes in loop order.
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0], "mpt ioctl=MPT3IOCINFO malformed=record-size errno=EINVAL");
    EXPECT_EQ(t[1], "mpt ioctl=MPT3IOCINFO errno=EFAULT");
    EXPECT_EQ(t[2], "mpt bad-request=0xC0484C30 errno=ENOTTY");
    EXPECT_EQ(t[5], "mpt ioctl=MPT3IOCINFO ioc=0 malformed=max-data-size errno=EINVAL");
    EXPECT_EQ(t[6], "mpt ioctl=MPT3DIAGREGISTER ioc=0 malformed=max-data-size errno=EINVAL");
    EXPECT_EQ(t[7], "mpt ioctl=MPT3DIAGUNREGISTER ioc=0 malformed=max-data-size errno=EINVAL");
    // The buffer read gets past the header check and fails later, on its zero id, so its line
    // shows the request's fields where its neighbours say malformed.
    EXPECT_EQ(t[10], "mpt ioctl=MPT3DIAGREADBUFFER ioc=0 id=0x00000000 offset=0 count=0 errno=EINVAL");
    EXPECT_EQ(t[11], "mpt ioctl=MPT3ADDNLDIAGQUERY ioc=0 malformed=max-data-size errno=EINVAL");
}

TEST_F(HbaDriverTest, IocFactsComeFromTheDescription)
{
    Json m = hbaMachine();
    // Facts can be given as hexadecimal text or as plain numbers; fields not named keep the
    // simulator's defaults, such as MaxChainDepth 128 below.
    m["hbas"][0]["iocFacts"] = {{"MaxDevHandle", "0x0180"}, {"RequestCredit", 2000}, {"HeaderVersion", "0x2B00"}};
    use(m);
    std::vector<uint8_t> frame = factsFrame(0x03);
    frame[7] = 0x5A; // MsgFlags, echoed
    Command c(0, frame, 0);
    // 68 bytes is the exact length of this reply: MsgLength counts 4-byte words, and 17 * 4 = 68.
    c.reply.assign(68, 0xEE);
    ASSERT_EQ(send(c), 0);
    EXPECT_EQ(c.r(0x00, 2), 0x0206u); // MsgVersion
    EXPECT_EQ(c.r(0x02, 1), 17u);     // MsgLength
    EXPECT_EQ(c.r(0x03, 1), 0x03u);   // Function
    EXPECT_EQ(c.r(0x04, 2), 0x2B00u); // HeaderVersion
    EXPECT_EQ(c.r(0x06, 1), 0u);      // IOCNumber
    EXPECT_EQ(c.r(0x07, 1), 0x5Au);
    EXPECT_EQ(c.iocStatus(), 0u);
    EXPECT_EQ(c.r(0x10, 4), 0u);
    EXPECT_EQ(c.r(0x14, 1), 128u);       // MaxChainDepth
    EXPECT_EQ(c.r(0x18, 2), 2000u);      // RequestCredit
    EXPECT_EQ(c.r(0x1C, 4), 0u);         // IOCCapabilities
    EXPECT_EQ(c.r(0x20, 4), 0x18000000u); // FWVersion
    // Also in 4-byte words: 32 * 4 = 128 bytes, the longest request frame CommandPacketsAreChecked
    // gets accepted.
    EXPECT_EQ(c.r(0x24, 2), 32u);        // IOCRequestFrameSize
    EXPECT_EQ(c.r(0x36, 1), 32u);        // ReplyFrameSize
    EXPECT_EQ(c.r(0x38, 2), 0x0180u);    // MaxDevHandle

    Command ir(1, factsFrame(0x03), 600);
    ASSERT_EQ(send(ir), 0);
    EXPECT_EQ(ir.r(0x06, 1), 1u);
    EXPECT_EQ(ir.r(0x1C, 4), 0x1000u); // integrated RAID
    EXPECT_EQ(ir.r(0x37, 1), 2u);      // MaxVolumes
    // The reply buffer here has the default 256 bytes, so byte 68 is the first one past the
    // 68-byte answer.
    EXPECT_EQ(ir.r(68, 1), 0xEEu);     // nothing beyond the reply

    // A smaller reply buffer takes the first bytes only.
    Command cut(0, factsFrame(0x03));
    // A short reply buffer is no error: the request succeeds, and the trace reports the buffer's
    // size, 20, not the length of the full reply.
    cut.reply.assign(20, 0xEE);
    ASSERT_EQ(send(cut), 0);
    EXPECT_EQ(cut.r(0, 2), 0x0206u);
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "mpi ioc=0 function=0x03 name=IOC_FACTS frame=12 timeout=0 in=0 out=0 reply=68 sense=0 "
                           "iocstatus=0x0000",
                           "mpi ioc=1 function=0x03 name=IOC_FACTS frame=12 timeout=600 in=0 out=0 reply=256 sense=0 "
                           "iocstatus=0x0000",
                           "mpi ioc=0 function=0x03 name=IOC_FACTS frame=12 timeout=180 in=0 out=0 reply=20 sense=0 "
                           "iocstatus=0x0000"}));
}

TEST_F(HbaDriverTest, PortFactsGiveThePortTypeOfPortZero)
{
    Json m = hbaMachine();
    // Only the second HBA gets a port type of its own; the first shows the default, 0x30.
    m["hbas"][1]["portType"] = "0x31";
    use(m);
    Command it(0, factsFrame(0x05));
    ASSERT_EQ(send(it), 0);
    // Seven words are 28 bytes, which is why byte 28 below must still hold the filler.
    EXPECT_EQ(it.r(2, 1), 7u); // MsgLength
    EXPECT_EQ(it.r(3, 1), 0x05u);
    EXPECT_EQ(it.iocStatus(), 0u);
    EXPECT_EQ(it.r(21, 1), 0x30u);
    EXPECT_EQ(it.r(28, 1), 0xEEu); // a 28-byte reply
    Command sw(1, factsFrame(0x05));
    ASSERT_EQ(send(sw), 0);
    EXPECT_EQ(sw.r(21, 1), 0x31u);
    // The second argument is the port, returned in byte 6. The ioctl itself succeeds for a missing
    // port; the refusal is in the reply's IOC status, and the port type stays 0.
    Command other(0, factsFrame(0x05, 1));
    ASSERT_EQ(send(other), 0);
    EXPECT_EQ(other.r(6, 1), 1u);
    EXPECT_EQ(other.iocStatus(), 0x0007u); // no port 1
    EXPECT_EQ(other.r(21, 1), 0u);
}

TEST_F(HbaDriverTest, UnknownFunctionIsAnsweredInvalidFunction)
{
    use(hbaMachine());
    std::vector<uint8_t> frame(28, 0);
    frame[3] = 0x22; // no function of the IOC
    frame[8] = 3;    // VP_ID, echoed
    Command c(0, frame);
    // The buffer is filled with a pattern so that a write to it would show: an unsupported
    // function must leave the caller's data alone, even though the request announces 16 bytes of
    // data-in.
    c.dataIn.assign(16, 0xAB);
    ASSERT_EQ(send(c), 0);
    // Five words, the 20 bytes of a default reply: header, status and log information without any
    // function-specific fields.
    EXPECT_EQ(c.r(2, 1), 5u);
    EXPECT_EQ(c.r(3, 1), 0x22u);
    EXPECT_EQ(c.r(8, 1), 3u);
    EXPECT_EQ(c.iocStatus(), 0x0001u);
    EXPECT_EQ(c.r(20, 1), 0xEEu); // the 20-byte default reply
    EXPECT_EQ(c.dataIn, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(trace().back(),
              "mpi ioc=0 function=0x22 frame=28 timeout=180 in=16 out=0 reply=256 sense=0 iocstatus=0x0001 unsupported");
}

TEST_F(HbaDriverTest, CommandPacketsAreChecked)
{
    use(hbaMachine());
    // Each case damages one field of a valid packet so that a single check can refuse it. Offset
    // 64 holds the frame length in 4-byte words: 33 means 132 bytes, over the limit of 128, and 2
    // means 8 bytes, less than the 12 a facts request needs. Offsets 52, 56 and 60 are the
    // data-in, data-out and sense sizes, and 16 is the 8-byte reply pointer.
    struct Case {
        const char* what;
        std::function<void(Command&)> spoil;
        int err;
        // Null where the refusal is not about the packet's form, as for an IOC that is not served;
        // the trace is then not compared.
        const char* malformed;
    } cases[] = {
        {"no frame", [](Command& c) { put(c.bytes.data(), 64, 0, 4); }, EINVAL, "frame-size"},
        {"frame beyond 128 bytes", [](Command& c) { put(c.bytes.data(), 64, 33, 4); }, EINVAL, "frame-size"},
        {"facts frame of 8 bytes", [](Command& c) { put(c.bytes.data(), 64, 2, 4); }, EINVAL, "frame-length"},
        {"data-in size without buffer", [](Command& c) { put(c.bytes.data(), 52, 64, 4); }, EFAULT, "data-buffer"},
        {"data-out size without buffer", [](Command& c) { put(c.bytes.data(), 56, 8, 4); }, EFAULT, "data-buffer"},
        {"reply size without buffer", [](Command& c) { put(c.bytes.data(), 16, 0, 8); }, EFAULT, "reply-buffer"},
        {"sense size without buffer", [](Command& c) { put(c.bytes.data(), 60, 32, 4); }, EFAULT, "sense-buffer"},
        {"huge data", [](Command& c) { put(c.bytes.data(), 52, 0x7FFFFFFF, 4); }, EINVAL, "data-size"},
        {"unserved ioc", [](Command& c) { put(c.bytes.data(), 0, 9, 4); }, ENODEV, nullptr},
    };
    for (const Case& k : cases) {
        Command c(0, factsFrame(0x03));
        // Packs the valid request first, since spoil edits the packed bytes. They are then sent as
        // they stand, without the second packet() call that send would make.
        c.packet();
        k.spoil(c);
        EXPECT_EQ(ioctlErrno(kCommand, c.bytes.data()), k.err) << k.what;
        // The refusal has to come before any answer is written.
        EXPECT_EQ(c.reply[0], 0xEE) << k.what;
        if (k.malformed != nullptr) {
            EXPECT_EQ(trace().back(), std::string("mpt ioctl=MPT3COMMAND ioc=0 malformed=") + k.malformed + " errno=" +
                                          (k.err == EINVAL ? "EINVAL" : "EFAULT"))
                << k.what;
        }
    }
    // A frame of exactly IOCRequestFrameSize words passes.
    std::vector<uint8_t> full(128, 0);
    // 32 words are exactly 128 bytes, the counterpart of the refused 33. It also shows that a
    // facts frame may be longer than its 12 bytes.
    full[3] = 0x03;
    Command c(0, full);
    EXPECT_EQ(send(c), 0);
}

TEST_F(HbaDriverTest, HardResetIsCountedInTheModel)
{
    use(hbaMachine());
    // A reset returns no data, so a record without payload and with max_data_size 0 is accepted,
    // unlike for the ioctls that answer with a payload.
    ControlRecord reset(1, 0, 0);
    EXPECT_EQ(ioctlErrno(kHardReset, reset.bytes.data()), 0);
    EXPECT_EQ(ioctlErrno(kHardReset, reset.bytes.data()), 0);
    // Resets are counted per HBA: two on the second one leave the first at 0.
    EXPECT_EQ(Simulator::instance().hbaSide().hbas[1].resets, 2u);
    EXPECT_EQ(Simulator::instance().hbaSide().hbas[0].resets, 0u);
    EXPECT_TRUE(Simulator::instance().changed());
    EXPECT_EQ(trace().back(), "mpt ioctl=MPT3HARDRESET ioc=1 rc=0 resets=2");
    ControlRecord none(4, 0, 0);
    EXPECT_EQ(ioctlErrno(kHardReset, none.bytes.data()), ENODEV);
}

TEST_F(HbaDriverTest, BusyDriverAnswersEagainForABoundedNumberOfRequests)
{
    Json m = hbaMachine();
    // The two faults count separately, each for its own ioctl: the 181 refused commands use up
    // none of the three set for MPT3IOCINFO.
    m["hbas"][0]["faults"] = Json::parse(R"([{"ioctl": "MPT3COMMAND", "errno": "EAGAIN", "times": 181},
                                             {"ioctl": "MPT3IOCINFO", "errno": "EAGAIN", "times": 3}])");
    use(m);
    int eagain = 0;
    // One request more than the fault's 181, so the last one shows that the driver recovers.
    for (int i = 0; i < 182; ++i) {
        Command c(0, factsFrame(0x03));
        int e = send(c);
        if (e == EAGAIN)
            ++eagain;
        else
            EXPECT_EQ(e, 0) << i;
        // 0x06 is the low byte of MsgVersion 0x0206, stored little-endian at the start of the
        // reply. A refused request leaves the filler in place.
        EXPECT_EQ(c.reply[0], e == 0 ? 0x06 : 0xEE) << i;
    }
    EXPECT_EQ(eagain, 181);
    for (int i = 0; i < 4; ++i) {
        ControlRecord info(0, 80, 92);
        EXPECT_EQ(ioctlErrno(kIocInfo, info.bytes.data()), i < 3 ? EAGAIN : 0) << i;
    }
    std::vector<std::string> t = trace();
    EXPECT_EQ(t[0], "mpi ioc=0 function=0x03 name=IOC_FACTS frame=12 timeout=180 in=0 out=0 reply=256 sense=0 "
                    "fault errno=EAGAIN");
    EXPECT_EQ(t[181], "mpi ioc=0 function=0x03 name=IOC_FACTS frame=12 timeout=180 in=0 out=0 reply=256 sense=0 "
                      "iocstatus=0x0000");
    EXPECT_EQ(t[182], "mpt ioctl=MPT3IOCINFO ioc=0 fault errno=EAGAIN");
    EXPECT_EQ(t[185], "mpt ioctl=MPT3IOCINFO ioc=0 rc=0");
}

TEST_F(HbaDriverTest, FaultsMatchByIoctlAndFunctionWithSkipAndTimes)
{
    Json m = hbaMachine();
    // The first fault names only an MPI function, so IOC FACTS passes and PORT FACTS fails. The
    // second lets one matching request through, fails the next and is then spent: 0, EIO, 0. The
    // commands sent before do not use up its skip, since it matches MPT3IOCINFO only.
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"function": 5, "errno": "ENODEV"},
      {"ioctl": "MPT3IOCINFO", "skip": 1, "times": 1, "errno": "EIO"}])");
    use(m);
    Command facts(0, factsFrame(0x03));
    EXPECT_EQ(send(facts), 0);
    Command port(0, factsFrame(0x05));
    EXPECT_EQ(send(port), ENODEV);
    for (int expected : {0, EIO, 0}) {
        ControlRecord info(0, 80, 92);
        EXPECT_EQ(ioctlErrno(kIocInfo, info.bytes.data()), expected);
    }
    // The other HBA has no faults.
    Command other(1, factsFrame(0x05));
    EXPECT_EQ(send(other), 0);
}

TEST_F(HbaDriverTest, FaultsGiveIocStatusLogInfoAndDamagedAnswers)
{
    Json m = hbaMachine();
    // The four faults on function 3 hit the first, second, third and fourth facts request in turn.
    // A skip also counts requests that another fault has taken; otherwise the second fault would
    // let the second request pass. One more facts request in between would move every later fault.
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"function": 3, "times": 1, "iocStatus": "0x0004", "iocLogInfo": "0x31120000"},
      {"function": 3, "skip": 1, "times": 1, "iocStatus": "0x0022", "withData": true},
      {"function": 3, "skip": 2, "times": 1, "patch": [{"offset": 56, "width": 2, "value": 7}], "truncate": 60},
      {"function": 3, "skip": 3, "times": 1, "garbage": true},
      {"function": 34, "part": "data", "garbage": true},
      {"ioctl": "MPT3IOCINFO", "truncate": 36, "patch": [{"offset": 0, "width": 4, "value": 0}]}])");
    use(m);
    Command refused(0, factsFrame(0x03));
    ASSERT_EQ(send(refused), 0);
    // The fault asks for 0x0004, and the log information adds the flag 0x8000: 0x8004. The next
    // fault sets no log information, so its status stays plain 0x0022.
    EXPECT_EQ(refused.iocStatus(), 0x8004u); // log information present
    EXPECT_EQ(refused.r(16, 4), 0x31120000u);
    EXPECT_EQ(refused.r(3, 1), 0x03u);
    EXPECT_EQ(refused.r(0x24, 2), 0xEEEEu); // no facts: the default reply only
    EXPECT_EQ(trace().back(), "mpi ioc=0 function=0x03 name=IOC_FACTS frame=12 timeout=180 in=0 out=0 reply=256 "
                              "sense=0 iocstatus=0x8004 loginfo=0x31120000 fault");
    Command withData(0, factsFrame(0x03));
    ASSERT_EQ(send(withData), 0);
    EXPECT_EQ(withData.iocStatus(), 0x0022u);
    // withData keeps the facts next to the error status, whereas the first fault left this field
    // unwritten.
    EXPECT_EQ(withData.r(0x24, 2), 32u);
    Command patched(0, factsFrame(0x03));
    ASSERT_EQ(send(patched), 0);
    // The patch at offset 56, which is 0x38, replaces MaxDevHandle. Its two bytes lie within the
    // 60 that truncate keeps, and byte 60 is the first one cut off.
    EXPECT_EQ(patched.r(0x38, 2), 7u);
    EXPECT_EQ(patched.r(60, 1), 0xEEu);
    Command garbage(0, factsFrame(0x03));
    ASSERT_EQ(send(garbage), 0);
    // The fifth facts request is past all four faults and gives the reference reply to compare
    // with.
    Command clean(0, factsFrame(0x03));
    ASSERT_EQ(send(clean), 0);
    EXPECT_NE(std::vector<uint8_t>(garbage.reply.begin(), garbage.reply.begin() + 68),
              std::vector<uint8_t>(clean.reply.begin(), clean.reply.begin() + 68));
    // Garbage changes the contents of the reply, not its length of 68 bytes.
    EXPECT_EQ(garbage.r(68, 1), 0xEEu);

    std::vector<uint8_t> unknown(28, 0);
    // 0x22 is the 34 of the fault description. With part set to data only the data-in buffer is
    // damaged, and the reply still carries its usual invalid-function status.
    unknown[3] = 0x22;
    Command data(0, unknown);
    data.dataIn.assign(16, 0);
    ASSERT_EQ(send(data), 0);
    EXPECT_NE(data.dataIn, std::vector<uint8_t>(16, 0));
    EXPECT_EQ(data.iocStatus(), 0x0001u);

    ControlRecord info(0, 80, 92);
    ASSERT_EQ(ioctlErrno(kIocInfo, info.bytes.data()), 0);
    // Here truncate counts payload bytes: the 36 kept still include the PCI id at 8 and end just
    // where the driver text starts. The ioctl reports success all the same.
    EXPECT_EQ(info.payload(0, 4), 0u);  // patched adapter type
    EXPECT_EQ(info.payload(8, 4), 0xE6u);
    EXPECT_EQ(info.payload(36, 1), 0u); // cut before the driver text
    EXPECT_EQ(trace().back(), "mpt ioctl=MPT3IOCINFO ioc=0 rc=0 fault");
}

TEST_F(HbaDriverTest, DescriptionMistakesAreRefusedAtLoad)
{
    // Every case makes one mistake in an otherwise valid description: a member that does not exist
    // or does not fit its place, an ioc, host or PCI address already taken, or a value in the
    // wrong form or range, such as three firmware parts where four are expected.
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
    } cases[] = {
        {"Corvane-only fault member", [](Json& m) { m["hbas"][0]["faults"] = {{{"status", 3}}}; }},
        {"function on another ioctl",
         [](Json& m) { m["hbas"][0]["faults"] = {{{"ioctl", "MPT3IOCINFO"}, {"function", 3}}}; }},
        {"unknown ioctl", [](Json& m) { m["hbas"][0]["faults"] = {{{"ioctl", "MPT3RESET"}}}; }},
        {"unknown facts field", [](Json& m) { m["hbas"][0]["iocFacts"] = {{"MaxDevHandles", 1}}; }},
        {"unknown info field", [](Json& m) { m["hbas"][0]["iocInfo"] = {{"adapter", 1}}; }},
        {"two HBAs on one ioc", [](Json& m) { m["hbas"][1]["ioc"] = 0; }},
        {"host of a controller", [](Json& m) { m["hbas"][1]["hostNo"] = 0; }},
        {"PCI address of a controller", [](Json& m) { m["hbas"][0]["pci"] = "0000:03:00.0"; }},
        {"firmware text", [](Json& m) { m["hbas"][0]["firmware"] = "24.0.0"; }},
        {"flavour", [](Json& m) { m["hbas"][0]["flavour"] = "IR"; }},
        {"ioc number", [](Json& m) { m["hbas"][0]["ioc"] = 256; }},
        {"driver member", [](Json& m) { m["mpt3sas"]["versions"] = "1"; }},
    };
    for (const Case& c : cases) {
        // A fresh description for each case, so that no mistake carries over to the next.
        Json m = hbaMachine();
        c.spoil(m);
        // The error has to come from loading itself, before any request could meet the bad
        // description.
        EXPECT_THROW(useMachine(m), std::invalid_argument) << c.what;
    }
}

TEST_F(HbaDriverTest, RequestsFromSeveralThreadsAreAllAnsweredAndTraced)
{
    use(hbaMachine());
    constexpr int kThreads = 4, kRounds = 50;
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element and the sum is read after
    // the joins, so no lock is needed.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread works on its own descriptor, while the model and the trace behind them
            // are shared.
            int own = openNode();
            for (int i = 0; i < kRounds; ++i) {
                Command c(static_cast<uint32_t>(t % 2), factsFrame(0x03));
                ControlRecord info(static_cast<uint32_t>(t % 2), 80, 92);
                FILE* f = P().fopen("/sys/class/scsi_host/host2/unique_id", "r");
                char text[8] = {};
                // Byte 6 is the IOCNumber of the reply: a mismatch would mean that a thread got
                // the answer meant for the other IOC. The chain stops at the first failure, so
                // after a failed command the information request is not sent and the trace count
                // below falls short as well.
                if (P().ioctl(own, kCommand, c.packet()) != 0 || c.r(6, 1) != static_cast<uint64_t>(t % 2) ||
                    P().ioctl(own, kIocInfo, info.bytes.data()) != 0 || f == nullptr ||
                    std::fgets(text, sizeof text, f) == nullptr || std::string(text) != "0\n")
                    ++failures[static_cast<size_t>(t)];
                // The stream is closed whether or not the checks passed, but only if it was
                // opened.
                if (f != nullptr)
                    std::fclose(f);
            }
            P().close(own);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    // Two ioctls a round make 2 * 4 * 50 = 400 lines; opening the node and reading the sysfs file
    // add none.
    EXPECT_EQ(trace().size(), static_cast<size_t>(2 * kThreads * kRounds));
}

} // namespace
} // namespace quovarn::sim::testing
