// The board microcontroller channel (1/49), its part number (1/50) and
// the identity the controller information shows.

#include "hadrix/core/HxCtrlInfo.h"
#include "tests/hadrix_security/SecurityFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Exercises the request that reserves, reads, writes and releases the board microcontroller's
// channel, and the one that returns its identity as text. initBoard() gives the model known
// register contents, operation() sends one channel step, and istwi() returns the frames that
// resulted. Channel reads work only between a reservation (operation 0) and its release (operation
// 1). The part number request makes that pair of frames itself. Refused operations must leave no
// frame in the trace.
class PsocTest : public SecurityTest {
protected:
    void initBoard(const std::function<void(Json&)>& more = {})
    {
        initWith([&more](Json& h) {
            // The values are hex strings, two digits to a byte: the queue holds five bytes, from
            // 0xA1 to 0xA5, which channel reads hand out from the front.
            h["boardMicrocontroller"] = {{"partNumber", "0102030405060708"},
                                         {"version", "0000000000010203"},
                                         {"queue", "A1A2A3A4A5"}};
            if (more)
                more(h);
        });
    }
    std::uint32_t operation(std::uint32_t op, std::uint8_t* data = nullptr, std::uint32_t size = 0)
    {
        // The operation code travels in the command parameters at byte 8, not in the data buffer;
        // memcpy avoids any alignment demand on that address.
        return request(HX_PSOC_OPERATION, ctrl, data, size,
                       [op](HX_LIB_REQUEST& r) { std::memcpy(r.cmdParam_1b + 8, &op, sizeof op); });
    }
    // The tool number keeps out other TOOLBOX frames, such as the certificate requests with
    // tool=9.
    std::vector<std::string> istwi() const { return tracedWith({"name=TOOLBOX", "tool=3"}); }
};

TEST_F(PsocTest, Ir3HasNoSuchRequests)
{
    if (kIsIT)
        GTEST_SKIP() << "the first flavour serves them";
    initWith();
    std::uint8_t text[64] = {};
    EXPECT_EQ(request(HX_PSOC_OPERATION, ctrl, nullptr, 0), HX_ERR_INVALID_CMD);
    EXPECT_EQ(request(HX_PSOC_GET_PART_NUMBER, ctrl, text, sizeof text), HX_ERR_INVALID_CMD);
}

TEST_F(PsocTest, OperationChecks)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    // The board is present in the model, so it is the firmware version that makes the operation
    // unsupported.
    initBoard([](Json& h) { h["firmware"] = "23.00.00.00"; });
    EXPECT_EQ(operation(0), HX_ERR_PSOC_NOT_SUPPORTED);
    EXPECT_TRUE(istwi().empty());
    EXPECT_TRUE(logged("PsocOperation: PSOC Command not supported."));

    // A second initialisation within one test is preceded by this cleanup, the same order that
    // nextRun() keeps.
    CleanupAenHandler();
    initBoard();
    clearLog();
    // 4 and 9 return the same code and differ only in the logged text, so the log lines are what
    // tells the two cases apart.
    EXPECT_EQ(operation(4), HX_ERR_INVALID_OPERATION);
    EXPECT_TRUE(logged("PsocOperation: Unsupported PSOC operation 0x4"));
    EXPECT_EQ(operation(9), HX_ERR_INVALID_OPERATION);
    EXPECT_TRUE(logged("PsocOperation: Invalid PSOC operation 0x9"));
    std::uint8_t byte = 0;
    // A read with a pointer but no size and a write with a size but no pointer are both refused: a
    // transfer needs the two together.
    EXPECT_EQ(operation(2, &byte, 0), HX_ERR_NULL_POINTER);
    EXPECT_EQ(operation(3, nullptr, 4), HX_ERR_NULL_POINTER);
    EXPECT_TRUE(logged("PsocOperation: Either plcp or pData/dataSize was NULL"));
    EXPECT_TRUE(istwi().empty());
}

TEST_F(PsocTest, ChannelExchangesAndTheirFrames)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBoard();
    const double before = simSeconds();
    ASSERT_EQ(operation(0), HX_SUCCESS);
    std::uint8_t in[3] = {};
    ASSERT_EQ(operation(2, in, sizeof in), HX_SUCCESS);
    EXPECT_EQ(std::vector<std::uint8_t>(in, in + 3), (std::vector<std::uint8_t>{0xA1, 0xA2, 0xA3}));
    EXPECT_GE(simSeconds() - before, 0.049); // the settling time before a channel read
    std::uint8_t out[4] = {0x01, 0x02, 0xFE, 0xFF};
    ASSERT_EQ(operation(3, out, sizeof out), HX_SUCCESS);
    ASSERT_EQ(operation(1), HX_SUCCESS);
    const auto lines = istwi();
    ASSERT_EQ(lines.size(), 4u);
    // The order follows the calls: operation 0 becomes action 0x10, 2 becomes 0x01, 3 becomes 0x02
    // and 1 becomes 0x11. Reserve and release carry no data and use a 60-byte frame; the two
    // transfers use 48 bytes.
    const char* expected[] = {
        " frame=60 timeout=180 in=0 out=0 reply=28 sense=0"
        " tool=3 msgflags=0x01 action=0x10 target=0x006E01E1 write=0 read=0",
        " frame=48 timeout=180 in=3 out=0 reply=28 sense=0"
        " tool=3 msgflags=0x01 action=0x01 target=0x006E01E1 write=0 read=3",
        " frame=48 timeout=180 in=0 out=4 reply=28 sense=0"
        " tool=3 msgflags=0x01 action=0x02 target=0x006E01E1 write=4 read=0",
        " frame=60 timeout=180 in=0 out=0 reply=28 sense=0"
        " tool=3 msgflags=0x01 action=0x11 target=0x006E01E1 write=0 read=0",
    };
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    EXPECT_EQ(tracedWith({"mpidata ioc=0 tool=3 bytes=0102feff"}).size(), 1u); // the bytes written
    // Without a reservation the board refuses the channel.
    EXPECT_EQ(operation(2, in, 1), 0x4007u);
}

TEST_F(PsocTest, PartNumberText)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBoard();
    char text[64];
    // The fill leaves no zero in the buffer, so the string below ends after 8 characters only if
    // the request writes the terminator.
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(request(HX_PSOC_GET_PART_NUMBER, ctrl, text, sizeof text), HX_SUCCESS);
    // Each of the eight bytes 01 to 08 becomes one digit.
    EXPECT_EQ(std::string(text), "12345678");
    // The target differs from the channel's 0x006E01E1, but the read is still accompanied by one
    // reserve and one release frame.
    EXPECT_EQ(tracedWith({"tool=3 msgflags=0x01 action=0x01 target=0x006001E1 write=0 read=8"}).size(), 1u);
    EXPECT_EQ(tracedWith({"tool=3 msgflags=0x01 action=0x10"}).size(), 1u);
    EXPECT_EQ(tracedWith({"tool=3 msgflags=0x01 action=0x11"}).size(), 1u);

    CleanupAenHandler();
    initBoard([](Json& h) { h["boardMicrocontroller"]["partNumber"] = "0000000000000000"; });
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(request(HX_PSOC_GET_PART_NUMBER, ctrl, text, sizeof text), HX_SUCCESS);
    // For an all-zero part number the request succeeds and leaves the buffer untouched, so success
    // alone does not mean that there is text. The comparison goes by length because no terminator
    // was written.
    EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x'));
}

TEST_F(PsocTest, VersionReadOfTheListedDevices)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBoard([](Json& h) {
        h["deviceId"] = "0x00AF";
        h["firmware"] = "23.00.00.00"; // no version check on these devices
    });
    char text[64] = {};
    ASSERT_EQ(request(HX_PSOC_GET_PART_NUMBER, ctrl, text, sizeof text), HX_SUCCESS);
    // The text comes from the version bytes 00 00 00 00 00 01 02 03 and not from the part number.
    // It takes a single read of target 0x006001E2, with no reserve or release around it.
    EXPECT_EQ(std::string(text), "00000123");
    const auto lines = istwi();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("action=0x01 target=0x006001E2 write=0 read=8"), std::string::npos) << lines[0];
}

TEST_F(PsocTest, ControllerInformationShowsTheComponent)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBoard();
    std::vector<std::uint8_t> info(sizeof(KR_CTRL_INFO), 0);
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_GET_CTRL_INFO, ctrl, info.data(), static_cast<std::uint32_t>(info.size())),
              HX_SUCCESS);
    KR_CTRL_INFO r;
    std::memcpy(&r, info.data(), sizeof r);
    bool found = false;
    // The index is held below the reported count and below 16, so a larger count cannot lead the
    // loop past the entries it is meant to read.
    for (std::uint32_t i = 0; i < r.imageComponentCount && i < 16; ++i)
        if (std::memcmp(r.imageComponent[i].name, "PSOC", 4) == 0) {
            found = true;
            EXPECT_EQ(std::string(r.imageComponent[i].version), "12345678");
        }
    EXPECT_TRUE(found);
    // The field is read by length, so this does not depend on a terminator after the five
    // characters.
    EXPECT_EQ(std::string(r.psocPartNumber, 5), "12345");
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
