// Host diagnostic buffers through the flavour's requests and the driver's
// state machine: capability checks, register after query, reads in pieces,
// release and the additional query, the default and fixed unique ids.

#include "simulator/hba/SecurityModels.h"
#include "tests/hadrix_security/SecurityFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Registers, queries, reads and releases host diagnostic buffers, and compares the results with
// the exact list of driver ioctls in the trace. The two flavours are tested apart because they use
// different request records, default ids and piece sizes. A test calls initBuffers() first, since
// it sets the capabilities that decide which buffer types are accepted. Registration must come
// before a read or release, and the registered buffer is part of the model that nextRun() saves
// and loads.
class DiagBufferTest : public SecurityTest {
protected:
    // Trace and extended buffers, no snapshot buffer.
    void initBuffers(const std::function<void(Json&)>& more = {})
    {
        initWith([&more](Json& h) {
            h["iocFacts"]["IOCCapabilities"] = kIsIT ? "0x28" : "0x1028";
            if (more)
                more(h);
        });
    }
    // A size or id of zero leaves the choice to the library. The record is copied to out whatever
    // the return code, so a caller can see the size that was filled in.
    std::uint32_t registerIt(std::uint8_t type, std::uint32_t size, std::uint32_t id = 0,
                             HX_DIAG_BUFFER_REGISTER_EXT_S* out = nullptr)
    {
        HX_DIAG_BUFFER_REGISTER_EXT_S r{};
        r.bufferType = type;
        r.bufferSize = size;
        r.uniqueId = id;
        const std::uint32_t rval = request(HX_DIAG_BUFFER_REGISTER_EXT, ctrl, &r, sizeof r);
        if (out != nullptr)
            *out = r;
        return rval;
    }
    // The prefix matches the query, register, read, release and unregister ioctls alike, in the
    // order they were issued.
    std::vector<std::string> ioctls() const { return tracedWith({"mpt ioctl=MPT3DIAG"}); }
};

TEST_F(DiagBufferTest, ItCapabilityAndRecordChecks)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBuffers();
    HX_DIAG_BUFFER_QUERY_EXT_S q{};
    q.bufferType = 1;
    EXPECT_EQ(request(HX_DIAG_BUFFER_QUERY_EXT, ctrl, &q, sizeof q), HX_ERR_DIAG_TYPE_NOT_SUPPORTED);
    // The type is still the unsupported 1, yet the answer is the size error: the record length is
    // checked before the buffer type.
    EXPECT_EQ(request(HX_DIAG_BUFFER_QUERY_EXT, ctrl, &q, 111), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(request(HX_DIAG_BUFFER_QUERY_EXT, ctrl, nullptr, sizeof q), HX_ERR_DIAG_INVALID);
    EXPECT_FALSE(IsDiagBufferTypeSupported(ctrl, 3));
    EXPECT_TRUE(IsDiagBufferTypeSupported(ctrl, 2));
    // The destination stays zero, and the read is refused without an ioctl.
    HX_DIAG_BUFFER_READ_EXT_S rd{};
    rd.length = 4;
    EXPECT_EQ(request(HX_DIAG_BUFFER_READ_EXT, ctrl, &rd, sizeof rd), HX_ERR_DIAG_INVALID);
    // This has to stand before the registration below, because registering on this flavour can
    // query the driver first.
    EXPECT_TRUE(ioctls().empty());
    EXPECT_EQ(registerIt(0, 0), HX_ERR_DIAG_INVALID); // none registered, no size
}

TEST_F(DiagBufferTest, ItRegisterQueryReadRelease)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initBuffers();
    ASSERT_EQ(registerIt(0, 131072), HX_SUCCESS);
    auto lines = ioctls();
    ASSERT_EQ(lines.size(), 2u);
    // Registering first asks the driver whether a buffer of this type exists. Size 0 and id 0 mean
    // none, so the register ioctl follows, with the default id in place of the zero in the record.
    EXPECT_EQ(lines[0], "mpt ioctl=MPT3DIAGQUERY ioc=0 rc=0 type=0 flags=0 size=0 id=0x00000000");
    EXPECT_EQ(lines[1], "mpt ioctl=MPT3DIAGREGISTER ioc=0 type=0 id=0xABCDEF00 size=131072 rc=0");

    // The query after the reload shows that id, size and flags are kept in the saved model and not
    // just in the library's memory.
    nextRun();
    HX_DIAG_BUFFER_QUERY_EXT_S q{};
    ASSERT_EQ(request(HX_DIAG_BUFFER_QUERY_EXT, ctrl, &q, sizeof q), HX_SUCCESS);
    EXPECT_EQ(q.uniqueId, 0xABCDEF00u);
    EXPECT_EQ(q.totalBufferSize, 131072u);
    EXPECT_EQ(q.applicationFlags, 0x7); // owned, valid data, the firmware writing

    clearTrace();
    EXPECT_EQ(registerIt(0, 65536), HX_ERR_DIAG_INVALID);
    EXPECT_EQ(ioctls().size(), 1u); // the query alone
    HX_DIAG_BUFFER_REGISTER_EXT_S back{};
    // With a buffer already registered, size 0 takes it over and reports its 131072 bytes, while
    // the different size above was refused. Without a registered buffer the same call fails, as
    // the previous test shows.
    ASSERT_EQ(registerIt(0, 0, 0, &back), HX_SUCCESS);
    EXPECT_EQ(back.bufferSize, 131072u);

    std::vector<std::uint8_t> data(65537, 0);
    HX_DIAG_BUFFER_READ_EXT_S rd{};
    // One byte more than a full piece of 65536, so the read needs a second ioctl: offset 0 with
    // count 65536, then offset 65536 with count 1.
    rd.length = 65537;
    rd.destination = reinterpret_cast<std::uintptr_t>(data.data());
    clearTrace();
    ASSERT_EQ(request(HX_DIAG_BUFFER_READ_EXT, ctrl, &rd, sizeof rd), HX_SUCCESS);
    lines = ioctls();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "mpt ioctl=MPT3DIAGREADBUFFER ioc=0 id=0xABCDEF00 offset=0 count=65536 rc=0");
    EXPECT_EQ(lines[1], "mpt ioctl=MPT3DIAGREADBUFFER ioc=0 id=0xABCDEF00 offset=65536 count=1 rc=0");
    // Indexes 65535 and 65536 lie on either side of the border between the pieces, where a wrong
    // offset in the second read would show.
    for (std::uint32_t i : {0u, 1u, 4095u, 65535u, 65536u})
        EXPECT_EQ(data[i], sim::diagBufferByte(0, 0xABCDEF00, i)) << i;

    HX_DIAG_BUFFER_ID_EXT_S rel{};
    ASSERT_EQ(request(HX_DIAG_BUFFER_RELEASE_EXT, ctrl, &rel, sizeof rel), HX_SUCCESS);
    HX_DIAG_BUFFER_EXT_QUERY_EXT_S aq{};
    aq.uniqueId = 0xABCDEF00;
    ASSERT_EQ(request(HX_DIAG_BUFFER_EXT_QUERY_EXT, ctrl, &aq, sizeof aq), HX_SUCCESS);
    // A release by request gives 0x3 here; TriggerTest expects 0x5 for a buffer released by a
    // trigger.
    EXPECT_EQ(aq.bufferReleasedCondition, 0x3);
    EXPECT_EQ(aq.triggerType, 0u);
}

TEST_F(DiagBufferTest, ItDriverRefusalAndDefaultIds)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    // The fault is used up by one ioctl, so the first registration fails and the identical second
    // one succeeds. The driver's EIO reaches the caller as the size mismatch code.
    initBuffers([](Json& h) { h["faults"] = Json::parse(R"([{"ioctl": "MPT3DIAGREGISTER", "errno": "EIO", "times": 1}])"); });
    EXPECT_EQ(registerIt(2, 8192), HX_ERR_DIAG_SIZE_MISMATCH);
    ASSERT_EQ(registerIt(2, 8192), HX_SUCCESS);
    clearTrace();
    HX_DIAG_BUFFER_ID_EXT_S un{};
    un.bufferType = 2;
    ASSERT_EQ(request(HX_DIAG_BUFFER_UNREGISTER_EXT, ctrl, &un, sizeof un), HX_SUCCESS);
    const auto lines = ioctls();
    ASSERT_EQ(lines.size(), 1u);
    // The default id carries the buffer type in its low byte: 0xABCDEF00 for type 0 and 0xABCDEF02
    // for type 2.
    EXPECT_EQ(lines[0], "mpt ioctl=MPT3DIAGUNREGISTER ioc=0 id=0xABCDEF02 rc=0");
    // Another id for a registered type: the driver is busy.
    ASSERT_EQ(registerIt(0, 8192, 0x1234), HX_SUCCESS);
    EXPECT_EQ(registerIt(0, 8192, 0x5678), HX_ERR_DIAG_SIZE_MISMATCH);
}

TEST_F(DiagBufferTest, Ir3TraceBufferOnly)
{
    if (kIsIT)
        GTEST_SKIP() << "IR3 only";
    initBuffers();
    HX_DIAG_BUFFER_REGISTER_S r{};
    r.bufferSize = 16384;
    EXPECT_EQ(request(HX_DIAG_BUFFER_REGISTER, ctrl, &r, sizeof r), HX_ERR_DIAG_INVALID);
    r.bufferSize = 16386;
    EXPECT_EQ(request(HX_DIAG_BUFFER_REGISTER, ctrl, &r, sizeof r), HX_ERR_DIAG_INVALID);
    r.bufferType = 1;
    // The size is one that is accepted below for type 0, so the refusal can only come from the
    // type.
    r.bufferSize = 65536;
    EXPECT_EQ(request(HX_DIAG_BUFFER_REGISTER, ctrl, &r, sizeof r), HX_ERR_DIAG_TYPE_NOT_SUPPORTED);
    EXPECT_TRUE(ioctls().empty());
    EXPECT_EQ(request(HX_DIAG_BUFFER_QUERY, ctrl, nullptr, 8), HX_ERR_MEMORY_ALLOC);
    EXPECT_EQ(request(HX_DIAG_BUFFER_QUERY_EXT, ctrl, nullptr, 0), HX_ERR_INVALID_CMD);

    r.bufferType = 0;
    ASSERT_EQ(request(HX_DIAG_BUFFER_REGISTER, ctrl, &r, sizeof r), HX_SUCCESS);
    HX_DIAG_BUFFER_QUERY_S q{};
    ASSERT_EQ(request(HX_DIAG_BUFFER_QUERY, ctrl, &q, sizeof q), HX_SUCCESS);
    EXPECT_EQ(q.totalBufferSize, 65536u);
    std::vector<std::uint8_t> data(40000, 0);
    // This record holds the address of the length and not the length itself, so the variable must
    // stay alive until the request returns.
    std::uint32_t length = 40000;
    HX_DIAG_BUFFER_READ_S rd{};
    rd.destination = reinterpret_cast<std::uintptr_t>(data.data());
    rd.lengthAddress = reinterpret_cast<std::uintptr_t>(&length);
    ASSERT_EQ(request(HX_DIAG_BUFFER_READ, ctrl, &rd, sizeof rd), HX_SUCCESS);
    // The last byte belongs to the second piece: 39999 - 32768 = 7231, the final index of its 7232
    // bytes.
    EXPECT_EQ(data[39999], sim::diagBufferByte(0, 0x07075900, 39999));
    std::uint8_t type = 0;
    ASSERT_EQ(request(HX_DIAG_BUFFER_RELEASE, ctrl, &type, 1), HX_SUCCESS);
    ASSERT_EQ(request(HX_DIAG_BUFFER_UNREGISTER, ctrl, &type, 1), HX_SUCCESS);
    // Registering on this flavour sends no query of its own; the one in the list is the explicit
    // request. Pieces are 32768 bytes, so 40000 splits into 32768 and 7232. The ioc is 1 because
    // the fixture uses the second HBA here.
    const std::vector<std::string> expected = {
        "mpt ioctl=MPT3DIAGREGISTER ioc=1 type=0 id=0x07075900 size=65536 rc=0",
        "mpt ioctl=MPT3DIAGQUERY ioc=1 rc=0 type=0 flags=7 size=65536 id=0x07075900",
        "mpt ioctl=MPT3DIAGREADBUFFER ioc=1 id=0x07075900 offset=0 count=32768 rc=0",
        "mpt ioctl=MPT3DIAGREADBUFFER ioc=1 id=0x07075900 offset=32768 count=7232 rc=0",
        "mpt ioctl=MPT3DIAGRELEASE ioc=1 id=0x07075900 rc=0",
        "mpt ioctl=MPT3DIAGUNREGISTER ioc=1 id=0x07075900 rc=0",
    };
    EXPECT_EQ(ioctls(), expected);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
