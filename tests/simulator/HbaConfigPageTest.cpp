// MPI configuration pages of the simulated IOC through the OS layer: CONFIG
// requests on /dev/mpt3ctl (header, reads of the three copies, writes,
// default, a hard reset), the pages the model builds from its facts, pages
// of the description, absent pages and get-next walks, faults that match a
// page and an action, the trace of every request and the state that keeps
// what a run wrote.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "simulator/Simulator.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {


std::string hexBytes(const std::vector<uint8_t>& v)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t b : v) {
        s.push_back(d[b >> 4]);
        s.push_back(d[b & 0xF]);
    }
    return s;
}

// The test HBAs, with pages of the description on the IT HBA: IO unit
// page 1 (changeable, 8 bytes), SAS IO unit page 1 (extended 0x10,
// persistent, 32 bytes, its NVRAM copy apart), and three SAS device pages
// (extended 0x12, walked by handle) described out of order.
Json pageMachine()
{
    Json m = hbaMachine();
    m["hbas"][0]["configPages"] = Json::parse(R"([
      {"type": 0, "number": 1, "version": 3, "attribute": "changeable", "data": "0000000000000100"},
      {"extType": "0x10", "number": 1, "version": 9, "attribute": "persistent", "length": 32,
       "set": [{"offset": 18, "width": 1, "value": 60}], "nvram": "0000000000000000000000000000000000000019"},
      {"extType": "0x12", "number": 0, "address": "0x2000000B", "length": 56, "set": [{"offset": 24, "width": 2, "value": 11}]},
      {"extType": "0x12", "number": 0, "address": "0x20000009", "length": 56, "set": [{"offset": 24, "width": 2, "value": 9}]},
      {"extType": "0x12", "number": 0, "address": "0x2000000A", "length": 56, "set": [{"offset": 24, "width": 2, "value": 10}]}
    ])");
    return m;
}

class HbaConfigPageTest : public HbaNodeTest {
protected:
    // One CONFIG request with a data-in buffer of dataIn bytes (filled with
    // 0xEE) and the data-out bytes given.
    Command config(uint32_t ioc, const std::vector<uint8_t>& frame, size_t dataIn = 0,
                   const std::vector<uint8_t>& dataOut = {})
    {
        Command c(ioc, frame);
        c.dataIn.assign(dataIn, 0xEE);
        c.dataOut = dataOut;
        errno = 0;
        EXPECT_EQ(P().ioctl(fd, kCommand, c.packet()), 0) << std::strerror(errno);
        return c;
    }
    std::vector<uint8_t> read(uint32_t ioc, uint8_t action, uint8_t type, uint8_t number, size_t size,
                              uint8_t extType = 0, uint32_t address = 0)
    {
        Command c = config(ioc, configFrame(action, type, number, address, extType), size);
        EXPECT_EQ(c.iocStatus(), 0u);
        return c.dataIn;
    }
};

TEST_F(HbaConfigPageTest, HeaderAnswersTypeWithAttributeAndLength)
{
    use(pageMachine());
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        uint32_t header;   // reply bytes 20-23
        uint16_t extWords; // reply bytes 4-5
        uint8_t extType;   // reply byte 6
    } cases[] = {
        {"IOC page 0 (read-only)", configFrame(kHeader, 0x01, 0), 0x01000702, 0, 0},
        // The request's own header (length, attribute bits) does not matter.
        {"IO unit page 1 (changeable)", configFrame(kHeader, 0x30, 1, 0, 0, 99), 0x10010203, 0, 0},
        {"manufacturing page 5 of 16 PHYs, persistent", configFrame(kHeader, 0x09, 5), 0x29054403, 0, 0},
        {"SAS IO unit page 1 (extended, persistent)", configFrame(kHeader, 0x0F, 1, 0, 0x10), 0x2F010009, 8, 0x10},
    };
    for (const Case& k : cases) {
        Command c = config(0, k.frame, 16);
        EXPECT_EQ(c.iocStatus(), 0u) << k.what;
        EXPECT_EQ(c.r(20, 4), k.header) << k.what;
        EXPECT_EQ(c.r(4, 2), k.extWords) << k.what;
        EXPECT_EQ(c.r(6, 1), k.extType) << k.what;
        EXPECT_EQ(c.r(0, 1), kHeader) << k.what;      // Action echoed
        EXPECT_EQ(c.r(2, 1), 6u) << k.what;           // a 24-byte reply
        EXPECT_EQ(c.r(3, 1), 0x04u) << k.what;
        EXPECT_EQ(c.r(24, 1), 0xEEu) << k.what;
        EXPECT_EQ(c.dataIn, std::vector<uint8_t>(16, 0xEE)) << k.what; // a header moves no data
    }
    // The IR3 HBA has IOC page 6 (60 bytes); the IT HBA has none.
    EXPECT_EQ(config(1, configFrame(kHeader, 0x01, 6)).r(20, 4), 0x01060F05u);
    EXPECT_EQ(config(0, configFrame(kHeader, 0x01, 6)).iocStatus(), 0x0022u);
}

TEST_F(HbaConfigPageTest, ModelPagesCarryItsFactsAndReadsMoveAtMostTheDataInSize)
{
    use(pageMachine());
    std::vector<uint8_t> ioc0 = read(0, kReadCurrent, 0x01, 0, 28);
    EXPECT_EQ(get(ioc0.data(), 0, 4), 0x01000702u); // its header
    EXPECT_EQ(get(ioc0.data(), 12, 2), 0x1F5Cu);    // VendorID
    EXPECT_EQ(get(ioc0.data(), 14, 2), 0x00E6u);    // DeviceID
    EXPECT_EQ(get(ioc0.data(), 16, 1), 2u);         // RevisionID
    EXPECT_EQ(get(ioc0.data(), 20, 4), 0x010700u);  // ClassCode
    EXPECT_EQ(get(ioc0.data(), 24, 2), 0x1F5Cu);    // SubsystemVendorID
    EXPECT_EQ(get(ioc0.data(), 26, 2), 0x4100u);    // SubsystemID
    EXPECT_EQ(get(read(1, kReadCurrent, 0x01, 0, 28).data(), 14, 2), 0x0097u);

    // Manufacturing page 5: 16 + 16 bytes per PHY, every PHY with the HBA's address.
    Command cut = config(0, configFrame(kReadCurrent, 0x09, 5, 0, 0, 8), 32);
    EXPECT_EQ(cut.iocStatus(), 0u);
    EXPECT_EQ(cut.r(21, 1), 68u); // the real length in the reply
    EXPECT_EQ(get(cut.dataIn.data(), 4, 1), 16u);
    EXPECT_EQ(get(cut.dataIn.data(), 16, 8), 0x5fffff1000e0f000u);
    std::vector<uint8_t> whole = read(0, kReadCurrent, 0x09, 5, 300);
    EXPECT_EQ(get(whole.data(), 16 + 15 * 16, 8), 0x5fffff1000e0f000u);
    EXPECT_EQ(whole[272], 0xEE); // nothing beyond the page
    std::vector<uint8_t> ir = read(1, kReadCurrent, 0x09, 5, 300);
    EXPECT_EQ(get(ir.data(), 4, 1), 8u);
    EXPECT_EQ(get(ir.data(), 16 + 7 * 16, 8), 0x5fffff1000f10000u);
    EXPECT_EQ(ir[16 + 8 * 16], 0xEE);

    // IOC page 6 of the integrated-RAID HBA allows its volumes.
    std::vector<uint8_t> ioc6 = read(1, kReadCurrent, 0x01, 6, 60);
    EXPECT_EQ(get(ioc6.data(), 4, 4), 0x0Eu); // RAID 0, 1E and 1
    EXPECT_EQ(get(ioc6.data(), 8, 1), 8u);    // MaxDrivesRAID0
    EXPECT_EQ(get(ioc6.data(), 12, 1), 2u);   // MinDrivesRAID0
    EXPECT_EQ(get(ioc6.data(), 14, 1), 3u);   // MinDrivesRAID1E
    EXPECT_EQ(get(ioc6.data(), 20, 1), 2u);   // MaxGlobalHotSpares
    EXPECT_EQ(get(ioc6.data(), 21, 1), 16u);  // MaxPhysDisks
    EXPECT_EQ(get(ioc6.data(), 22, 1), 2u);   // MaxVolumes, from the facts
    EXPECT_EQ(get(ioc6.data(), 28, 4), 0x80u);

    // Named fields and set change the model's pages; absent removes one.
    Json m = pageMachine();
    m["hbas"][1]["configPages"] = Json::parse(R"([
      {"type": 1, "number": 6, "fields": {"MaxVolumes": 0, "CapabilitiesFlags": "0x2"}},
      {"type": 9, "number": 5, "set": [{"offset": 16, "width": 8, "value": "0x5000000000000001"}]},
      {"type": 1, "number": 0, "absent": true}])");
    use(m);
    ioc6 = read(1, kReadCurrent, 0x01, 6, 60);
    EXPECT_EQ(get(ioc6.data(), 22, 1), 0u);
    EXPECT_EQ(get(ioc6.data(), 4, 4), 2u);
    EXPECT_EQ(get(ioc6.data(), 21, 1), 16u);
    EXPECT_EQ(get(read(1, kReadCurrent, 0x09, 5, 32).data(), 16, 8), 0x5000000000000001u);
    EXPECT_EQ(config(1, configFrame(kReadCurrent, 0x01, 0), 28).iocStatus(), 0x0022u);
}

TEST_F(HbaConfigPageTest, SasAddressOfPage5LivesInNvramOnly)
{
    use(pageMachine());
    const std::vector<uint8_t> nvram = read(0, kReadNvram, 0x09, 5, 32);
    const std::vector<uint8_t> defaults = read(0, kReadDefault, 0x09, 5, 32);
    EXPECT_EQ(get(nvram.data(), 16, 8), 0x5fffff1000e0f000u);
    EXPECT_EQ(get(defaults.data(), 16, 8), 0u);
    EXPECT_EQ(get(defaults.data(), 4, 1), get(nvram.data(), 4, 1)); // NumPhys
}

TEST_F(HbaConfigPageTest, WritesReplaceTheirCopyDefaultResetsAndReadOnlyPagesRefuse)
{
    use(pageMachine());
    const std::vector<uint8_t> original = {0x03, 0x02, 0x01, 0x10, 0, 0, 1, 0};
    EXPECT_EQ(read(0, kReadCurrent, 0x00, 1, 8), original);

    // Write current: the header stays the page's own.
    Command w = config(0, configFrame(kWriteCurrent, 0x00, 1, 0, 0, 2), 0, {0xFF, 0xFF, 0xFF, 0xFF, 7, 6, 5, 4});
    EXPECT_EQ(w.iocStatus(), 0u);
    EXPECT_EQ(w.r(20, 4), 0x10010203u);
    EXPECT_TRUE(Simulator::instance().changed());
    const std::vector<uint8_t> written = {0x03, 0x02, 0x01, 0x10, 7, 6, 5, 4};
    EXPECT_EQ(read(0, kReadCurrent, 0x00, 1, 8), written);
    EXPECT_EQ(read(0, kReadNvram, 0x00, 1, 8), original);
    EXPECT_EQ(read(0, kReadDefault, 0x00, 1, 8), original);

    // Write NVRAM; a short write leaves zeros behind the bytes sent.
    EXPECT_EQ(config(0, configFrame(kWriteNvram, 0x00, 1), 0, {0, 0, 0, 0, 9}).iocStatus(), 0u);
    EXPECT_EQ(read(0, kReadNvram, 0x00, 1, 8), (std::vector<uint8_t>{0x03, 0x02, 0x01, 0x10, 9, 0, 0, 0}));
    EXPECT_EQ(read(0, kReadCurrent, 0x00, 1, 8), written);

    // Default: the current copy is the default copy again (and is answered).
    EXPECT_EQ(read(0, kDefault, 0x00, 1, 8), original);
    EXPECT_EQ(read(0, kReadCurrent, 0x00, 1, 8), original);

    // Read-only pages refuse both writes; unknown actions are refused.
    const std::vector<uint8_t> ioc0 = read(0, kReadCurrent, 0x01, 0, 28);
    for (uint8_t action : {kWriteCurrent, kWriteNvram})
        EXPECT_EQ(config(0, configFrame(action, 0x01, 0), 0, std::vector<uint8_t>(28, 0x11)).iocStatus(), 0x0020u);
    EXPECT_EQ(read(0, kReadCurrent, 0x01, 0, 28), ioc0);
    EXPECT_EQ(read(0, kReadNvram, 0x01, 0, 28), ioc0);
    Command other = config(0, configFrame(0x07, 0x00, 1), 8);
    EXPECT_EQ(other.iocStatus(), 0x0020u);
    EXPECT_EQ(other.dataIn, std::vector<uint8_t>(8, 0xEE));
}

TEST_F(HbaConfigPageTest, HardResetMakesEveryCurrentCopyItsNvramCopy)
{
    use(pageMachine());
    std::vector<uint8_t> page(32, 0);
    page[18] = 44;
    page[19] = 45;
    ASSERT_EQ(config(0, configFrame(kWriteCurrent, 0x0F, 1, 0, 0x10, 8), 0, page).iocStatus(), 0u);
    ASSERT_EQ(config(0, configFrame(kWriteCurrent, 0x00, 1), 0, std::vector<uint8_t>(8, 0x33)).iocStatus(), 0u);
    std::vector<uint8_t> current = read(0, kReadCurrent, 0x0F, 1, 32, 0x10);
    EXPECT_EQ(get(current.data(), 0, 8), 0x001000082F010009u); // the extended header
    EXPECT_EQ(current[18], 44);
    EXPECT_EQ(current[19], 45);

    ControlRecord reset(0, 0, 0);
    errno = 0;
    ASSERT_EQ(P().ioctl(fd, kHardReset, reset.bytes.data()), 0);
    current = read(0, kReadCurrent, 0x0F, 1, 32, 0x10);
    EXPECT_EQ(current, read(0, kReadNvram, 0x0F, 1, 32, 0x10));
    EXPECT_EQ(current[18], 60);
    EXPECT_EQ(current[19], 0x19);
    EXPECT_EQ(read(0, kReadCurrent, 0x00, 1, 8), (std::vector<uint8_t>{0x03, 0x02, 0x01, 0x10, 0, 0, 1, 0}));
    // The default copy is the description's, apart from the NVRAM copy.
    EXPECT_EQ(read(0, kReadDefault, 0x0F, 1, 32, 0x10)[19], 0);
}

TEST_F(HbaConfigPageTest, AbsentPagesAndGetNextWalksThatNeverWrap)
{
    use(pageMachine());
    Command absent = config(0, configFrame(kReadCurrent, 0x09, 77, 0, 0, 3), 12);
    EXPECT_EQ(absent.iocStatus(), 0x0022u);
    EXPECT_EQ(absent.r(20, 4), 0x094D0300u); // the request's header echoed
    EXPECT_EQ(absent.dataIn, std::vector<uint8_t>(12, 0xEE));
    // A fixed page answers only its own address.
    EXPECT_EQ(config(0, configFrame(kReadCurrent, 0x01, 0, 1), 28).iocStatus(), 0x0022u);

    // SAS device page 0 in the get-next form: from 0xFFFF the lowest handle,
    // then each next higher one, and after the last an invalid page.
    uint32_t handle = 0xFFFF;
    std::vector<uint32_t> walk;
    for (int i = 0; i < 5; ++i) {
        Command c = config(0, configFrame(kReadCurrent, 0x0F, 0, handle, 0x12, 14), 56);
        if (c.iocStatus() != 0) {
            EXPECT_EQ(c.iocStatus(), 0x0022u);
            break;
        }
        handle = static_cast<uint32_t>(get(c.dataIn.data(), 24, 2));
        walk.push_back(handle);
    }
    EXPECT_EQ(walk, (std::vector<uint32_t>{9, 10, 11}));
    EXPECT_EQ(config(0, configFrame(kReadCurrent, 0x0F, 0, 0xFFFE, 0x12), 56).iocStatus(), 0x0022u);
    EXPECT_EQ(get(read(0, kReadCurrent, 0x0F, 0, 56, 0x12, 0x00000003).data(), 24, 2), 9u);
    // The handle form answers that handle only.
    EXPECT_EQ(get(read(0, kReadCurrent, 0x0F, 0, 56, 0x12, 0x2000000A).data(), 24, 2), 10u);
    EXPECT_EQ(config(0, configFrame(kReadCurrent, 0x0F, 0, 0x20000011, 0x12), 56).iocStatus(), 0x0022u);
    // A handle of the HBA's own PHYs (PHY + 1) without a described device
    // is the controller's device on that PHY: answered, never walked.
    EXPECT_EQ(get(read(0, kReadCurrent, 0x0F, 0, 56, 0x12, 0x2000000C).data(), 12, 8), 0x5fffff1000e0f000u);
    // The walk answers the header action as well.
    EXPECT_EQ(config(0, configFrame(kHeader, 0x0F, 0, 0xFFFF, 0x12)).r(4, 2), 14u);
}

TEST_F(HbaConfigPageTest, FaultsMatchAPageByTypeNumberAndAction)
{
    Json m = pageMachine();
    m["hbas"][0]["faults"] = Json::parse(R"([
      {"pageType": 1, "pageNumber": 0, "action": 1, "iocStatus": "0x0020", "iocLogInfo": "0x000F0001", "times": 1},
      {"extPageType": "0x10", "pageNumber": 1, "action": 6, "part": "data", "truncate": 8},
      {"pageType": 9, "pageNumber": 5, "action": 0, "patch": [{"offset": 21, "width": 1, "value": 8}]},
      {"pageType": 0, "pageNumber": 1, "errno": "EIO"}])");
    use(m);
    // The header of IOC page 0 passes; its first read is refused.
    EXPECT_EQ(config(0, configFrame(kHeader, 0x01, 0)).iocStatus(), 0u);
    Command refused = config(0, configFrame(kReadCurrent, 0x01, 0, 0, 0, 7), 28);
    EXPECT_EQ(refused.iocStatus(), 0x8020u);
    EXPECT_EQ(refused.r(16, 4), 0xF0001u);
    EXPECT_EQ(refused.dataIn, std::vector<uint8_t>(28, 0xEE));
    EXPECT_EQ(read(0, kReadCurrent, 0x01, 0, 28)[12], 0x5C); // only once
    // Only the NVRAM read of SAS IO unit page 1 is cut.
    std::vector<uint8_t> nvram = read(0, kReadNvram, 0x0F, 1, 32, 0x10);
    EXPECT_EQ(nvram[7], 0x00);
    EXPECT_EQ(nvram[8], 0xEE);
    EXPECT_EQ(read(0, kReadCurrent, 0x0F, 1, 32, 0x10)[18], 60);
    // The header of manufacturing page 5 comes back with a short length.
    EXPECT_EQ(config(0, configFrame(kHeader, 0x09, 5)).r(21, 1), 8u);
    EXPECT_EQ(config(0, configFrame(kReadCurrent, 0x09, 5), 32).r(21, 1), 68u);
    // An errno fault on one page fails the ioctl for that page only.
    Command io(0, configFrame(kReadCurrent, 0x00, 1));
    io.dataIn.assign(8, 0);
    errno = 0;
    EXPECT_EQ(P().ioctl(fd, kCommand, io.packet()), -1);
    EXPECT_EQ(errno, EIO);
    // The other HBA's pages are not touched.
    EXPECT_EQ(read(1, kReadCurrent, 0x01, 0, 28)[12], 0x5C);

    std::vector<std::string> t = trace();
    EXPECT_EQ(t[1], "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=28 out=0 reply=256 sense=0 "
                    "action=READ_CURRENT type=0x01 number=0 ext=0x00 address=0x00000000 length=28 "
                    "iocstatus=0x8020 loginfo=0x000F0001 fault");
    EXPECT_EQ(t[7], "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=8 out=0 reply=256 sense=0 "
                    "action=READ_CURRENT type=0x00 number=1 ext=0x00 address=0x00000000 length=0 fault errno=EIO");

    struct Bad {
        const char* what;
        Json fault;
    } bad[] = {
        {"page on another function", {{"function", 3}, {"pageNumber", 0}}},
        {"page on another ioctl", {{"ioctl", "MPT3IOCINFO"}, {"action", 1}}},
        {"page type beyond the nibble", {{"pageType", 16}}},
    };
    for (const Bad& b : bad) {
        Json spoilt = hbaMachine();
        spoilt["hbas"][0]["faults"] = Json::array({b.fault});
        EXPECT_THROW(useMachine(spoilt), std::invalid_argument) << b.what;
    }
}

TEST_F(HbaConfigPageTest, TraceLineNamesActionPageAddressLengthAndStatus)
{
    use(pageMachine());
    config(0, configFrame(kHeader, 0x01, 0));
    config(0, configFrame(kReadNvram, 0x0F, 1, 0, 0x10, 8), 32);
    config(0, configFrame(kWriteCurrent, 0x00, 1, 0, 0, 2), 0, std::vector<uint8_t>(8, 0));
    config(1, configFrame(kReadCurrent, 0x0F, 0, 0x0000FFFF, 0x12, 14), 56);
    config(0, configFrame(0x09, 0x01, 6, 0x12345678));
    EXPECT_EQ(trace(),
              (std::vector<std::string>{
                  "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=0 out=0 reply=256 sense=0 "
                  "action=HEADER type=0x01 number=0 ext=0x00 address=0x00000000 length=0 iocstatus=0x0000",
                  "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=32 out=0 reply=256 sense=0 "
                  "action=READ_NVRAM type=0x0F number=1 ext=0x10 address=0x00000000 length=32 iocstatus=0x0000",
                  "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=0 out=8 reply=256 sense=0 "
                  "action=WRITE_CURRENT type=0x00 number=1 ext=0x00 address=0x00000000 length=8 iocstatus=0x0000",
                  "mpi ioc=1 function=0x04 name=CONFIG frame=28 timeout=180 in=56 out=0 reply=256 sense=0 "
                  "action=READ_CURRENT type=0x0F number=0 ext=0x12 address=0x0000FFFF length=56 iocstatus=0x0022",
                  "mpi ioc=0 function=0x04 name=CONFIG frame=28 timeout=180 in=0 out=0 reply=256 sense=0 "
                  "action=0x09 type=0x01 number=6 ext=0x00 address=0x12345678 length=0 iocstatus=0x0022"}));
    // A CONFIG frame shorter than 28 bytes is refused by the driver.
    std::vector<uint8_t> shortFrame = configFrame(kHeader, 0x01, 0);
    shortFrame.resize(24);
    Command c(0, shortFrame);
    EXPECT_EQ(P().ioctl(fd, kCommand, c.packet()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(trace().back(), "mpt ioctl=MPT3COMMAND ioc=0 malformed=frame-length errno=EINVAL");
}

TEST_F(HbaConfigPageTest, PageMistakesAreRefusedAtLoad)
{
    struct Case {
        const char* what;
        const char* page;
    } cases[] = {
        {"unknown member", R"({"type": 0, "number": 1, "data": "00000000", "size": 4})"},
        {"no type", R"({"number": 1, "data": "00000000"})"},
        {"extended without extType", R"({"type": 15, "number": 1, "length": 8})"},
        {"extType on a plain page", R"({"type": 1, "extType": 16, "number": 1, "length": 8})"},
        {"type beyond the nibble", R"({"type": 16, "number": 1, "length": 8})"},
        {"plain page beyond 1020 bytes", R"({"type": 0, "number": 1, "length": 1024})"},
        {"shorter than its header", R"({"extType": "0x10", "number": 1, "data": "00000000"})"},
        {"no data, no length, no layout", R"({"type": 0, "number": 3})"},
        {"walked page in the get-next form", R"({"extType": "0x12", "number": 0, "address": 9, "length": 56})"},
        {"walked page with the start handle", R"({"type": 8, "number": 0, "address": "0x1000FFFF", "length": 44})"},
        {"named fields of an unknown layout", R"({"type": 0, "number": 1, "length": 8, "fields": {"Flags": 1}})"},
        {"unknown field name", R"({"type": 1, "number": 6, "fields": {"MaxVolume": 1}})"},
        {"set beyond the page", R"({"type": 0, "number": 1, "length": 8, "set": [{"offset": 6, "width": 4, "value": 1}]})"},
        {"set at a wrapping offset",
         R"({"type": 0, "number": 1, "length": 8, "set": [{"offset": "0xFFFFFFFE", "width": 4, "value": 1}]})"},
        {"attribute", R"({"type": 0, "number": 1, "length": 8, "attribute": "writable"})"},
        {"data not hex", R"({"type": 0, "number": 1, "data": 12})"},
    };
    for (const Case& c : cases) {
        Json m = hbaMachine();
        m["hbas"][0]["configPages"] = Json::array({Json::parse(c.page)});
        EXPECT_THROW(useMachine(m), std::invalid_argument) << c.what;
    }
}

TEST(HbaConfigPages, WritesPersistInTheStateAndTheBundledHbasHaveTheirPages)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    quovarn::test::TempDir dir;
    Json described = pageMachine();
    described["hbas"][1]["configPages"] = Json::parse(R"([{"type": 1, "number": 0, "absent": true}])");
    dir.write("machine.json", described.dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    auto send = [](Simulator& s, Command& c) { return mptIoctl(s, kCommand, c.packet()); };
    const std::vector<uint8_t> page = {0, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0x01};
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        Command w(0, configFrame(kWriteNvram, 0x00, 1), 180);
        w.dataOut = page;
        ASSERT_EQ(send(s, w), 0);
        ASSERT_EQ(w.iocStatus(), 0u);
        s.save();
    }
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        Command r(0, configFrame(kReadNvram, 0x00, 1));
        r.dataIn.assign(8, 0);
        ASSERT_EQ(send(s, r), 0);
        EXPECT_EQ(hexBytes(r.dataIn), "03020110abcdef01");
        // After a hard reset of the next run the NVRAM copy is the current one.
        ControlRecord reset(0, 0, 0);
        ASSERT_EQ(mptIoctl(s, kHardReset, reset.bytes.data()), 0);
        s.save();
    }
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        Command r(0, configFrame(kReadCurrent, 0x00, 1));
        r.dataIn.assign(8, 0);
        ASSERT_EQ(send(s, r), 0);
        EXPECT_EQ(hexBytes(r.dataIn), "03020110abcdef01");
        // The pages the model built came back whole from the state.
        Command mfg(0, configFrame(kReadCurrent, 0x09, 5));
        mfg.dataIn.assign(272, 0);
        ASSERT_EQ(send(s, mfg), 0);
        EXPECT_EQ(get(mfg.dataIn.data(), 16 + 15 * 16, 8), 0x5fffff1000e0f000u);
        // A model page the description removed is still absent.
        Command gone(1, configFrame(kHeader, 0x01, 0));
        ASSERT_EQ(send(s, gone), 0);
        EXPECT_EQ(gone.iocStatus(), 0x0022u);
    }

    ::setenv("QUOVARN_SIM_MACHINE", (std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("bundled.json").c_str(), 1);
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err)) << err;
    struct Want {
        uint32_t ioc;
        uint8_t type, number;
        uint16_t iocStatus;
        size_t length;
    } wants[] = {
        {0, 0x01, 0, 0, 28}, {0, 0x09, 5, 0, 16 + 16 * 16}, {0, 0x01, 6, 0x0022, 0},
        {1, 0x01, 0, 0, 28}, {1, 0x09, 5, 0, 16 + 16 * 8},  {1, 0x01, 6, 0, 60},
    };
    for (const Want& w : wants) {
        Command c(w.ioc, configFrame(kHeader, w.type, w.number));
        ASSERT_EQ(send(s, c), 0);
        EXPECT_EQ(c.iocStatus(), w.iocStatus) << w.ioc << "/" << int(w.number);
        EXPECT_EQ(c.iocStatus() == 0 ? c.r(21, 1) * 4 : 0, w.length) << w.ioc << "/" << int(w.number);
    }
    Command ioc6(1, configFrame(kReadCurrent, 0x01, 6));
    ioc6.dataIn.assign(60, 0);
    ASSERT_EQ(send(s, ioc6), 0);
    EXPECT_EQ(ioc6.dataIn[22], 2); // MaxVolumes: the IR3 HBA allows volumes
}

} // namespace
} // namespace quovarn::sim::testing
