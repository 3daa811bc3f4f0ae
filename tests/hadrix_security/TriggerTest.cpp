// The trigger files of the controller's SCSI host: IT 1/58 and IR3
// 1/32-1/43, and a trigger firing from the model.

#include "hadrix/core/HxPageReaders.h"
#include "simulator/hba/HbaEvents.h"
#include "simulator/record/FieldTable.h"
#include "tests/hadrix_security/SecurityFixture.h"

namespace quovarn::hadrix::HX_FLAVOUR::testing {
namespace {

// Sets, reads and clears the trigger records kept for a SCSI host, then causes events, a reset and
// a failed page read to see whether a registered diagnostic buffer reacts. On IT, requests go
// through trigger(), which selects record and action by number; IR3 has a separate command for
// each. For a trigger to fire, the buffer must be registered and the trigger set before the cause
// occurs. The outcome is read back through the additional query on IT, and from the model and
// trace on IR3.
class TriggerTest : public SecurityTest {
protected:
    static std::vector<std::uint8_t> eventRecord(std::uint16_t event, std::uint16_t qualifier)
    {
        // A record of one entry in little-endian order: event 0x0F with qualifier 0x1234 gives 0F
        // 00 34 12 from byte 4. The remaining bytes stay zero.
        std::vector<std::uint8_t> r(84, 0);
        r[0] = 1;
        r[4] = static_cast<std::uint8_t>(event);
        r[5] = static_cast<std::uint8_t>(event >> 8);
        r[6] = static_cast<std::uint8_t>(qualifier);
        r[7] = static_cast<std::uint8_t>(qualifier >> 8);
        return r;
    }
    // Type 1 is the master trigger, 2 the event, 3 the SCSI and 4 the MPI one; action 0 sets, 1
    // reads and 2 clears. The record holds only the address of data, so the buffer must outlive
    // the call, and reads and clears write into it.
    std::uint32_t trigger(std::uint32_t type, std::uint32_t action, void* data, std::uint32_t length)
    {
        HX_DIAG_BUFFER_TRIGGER_EXT_S t{};
        t.triggerType = type;
        t.action = action;
        t.length = length;
        t.data = reinterpret_cast<std::uintptr_t>(data);
        return request(HX_DIAG_BUFFER_TRIGGER_EXT, ctrl, &t, sizeof t);
    }
    std::vector<std::string> triggerFiles() const { return tracedWith({"diag_trigger_"}); }
};

TEST_F(TriggerTest, ItGetClearAndRefusals)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    const std::vector<std::uint8_t> rec = eventRecord(0x0F, 0x1234);
    initWith([&rec](Json& h) {
        // 328 hex digits make the 164 bytes of a full MPI record, each 0xAA, so the later clear
        // has something to change.
        h["triggers"] = {{"event", sim::hexOf(rec.data(), rec.size())}, {"scsi", ""},
                         {"mpi", std::string(328, 'a')}};
    });
    std::vector<std::uint8_t> got(84, 0xEE);
    clearLog();
    ASSERT_EQ(trigger(2, 1, got.data(), 84), HX_SUCCESS);
    EXPECT_EQ(got, rec);
    EXPECT_TRUE(logged("SendDiagnosticTriggerIoctl: fileName /sys/class/scsi_host/host2/diag_trigger_event"))
        << ::testing::PrintToString(messages());
    EXPECT_EQ(trigger(3, 1, got.data(), 84), HX_ERR_SCSI_HOST_NOT_FOUND); // an empty file
    std::vector<std::uint8_t> mpi(164, 0x55);
    // Clearing also zeroes the caller's block, which is why the 0x55 fill is gone afterwards.
    ASSERT_EQ(trigger(4, 2, mpi.data(), 164), HX_SUCCESS);
    EXPECT_EQ(mpi, std::vector<std::uint8_t>(164, 0));
    clearLog();
    EXPECT_EQ(trigger(5, 1, got.data(), 84), HX_ERR_TRIGGER_PATH);
    // No file name in the log shows that type 5 is refused before a path is logged.
    for (const std::string& line : messages())
        EXPECT_EQ(line.find("fileName"), std::string::npos) << line;
    EXPECT_EQ(trigger(2, 1, nullptr, 84), HX_ERR_DIAG_INVALID);
    EXPECT_EQ(request(HX_DIAG_BUFFER_TRIGGER_EXT, ctrl, got.data(), 19), HX_ERR_INCORRECT_DATA_SIZE);

    nextRun();
    // The model's array is indexed by type minus one, so the MPI trigger of type 4 is entry 3. The
    // zeros must survive the save and the reload.
    EXPECT_EQ(hba().triggers[3], std::vector<std::uint8_t>(164, 0));
    std::vector<std::uint8_t> again(164, 0x77);
    ASSERT_EQ(trigger(4, 1, again.data(), 164), HX_SUCCESS);
    EXPECT_EQ(again, std::vector<std::uint8_t>(164, 0));
}

TEST_F(TriggerTest, EventTriggerReleasesTheBuffer)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initWith([](Json& h) {
        h["iocFacts"]["IOCCapabilities"] = "0x8";
        h["events"] = {{"mask", Json::array({"0xFFFFFFFF", "0xFFFFFFFF", "0xFFFFFFFF", "0xFFFFFFFF"})}};
    });
    HX_DIAG_BUFFER_REGISTER_EXT_S r{};
    r.bufferSize = 8192;
    ASSERT_EQ(request(HX_DIAG_BUFFER_REGISTER_EXT, ctrl, &r, sizeof r), HX_SUCCESS);
    std::vector<std::uint8_t> rec = eventRecord(0x1C, 0x0007);
    ASSERT_EQ(trigger(2, 0, rec.data(), 84), HX_SUCCESS);
    // The injection itself succeeds, but the buffer must stay unreleased, as the query below
    // confirms with condition 0.
    EXPECT_TRUE(sim::injectDriverEvent(0, {{"event", "0x0F"}}, true)); // not in the list
    HX_DIAG_BUFFER_EXT_QUERY_EXT_S aq{};
    aq.uniqueId = 0xABCDEF00;
    ASSERT_EQ(request(HX_DIAG_BUFFER_EXT_QUERY_EXT, ctrl, &aq, sizeof aq), HX_SUCCESS);
    EXPECT_EQ(aq.bufferReleasedCondition, 0);
    EXPECT_TRUE(sim::injectDriverEvent(0, {{"event", "0x1C"}}, true));
    ASSERT_EQ(request(HX_DIAG_BUFFER_EXT_QUERY_EXT, ctrl, &aq, sizeof aq), HX_SUCCESS);
    EXPECT_EQ(aq.bufferReleasedCondition, 0x5);
    // The type has the same numbering as the request, so 2 is the event trigger. The first info
    // word is the event and the second the qualifier 7 from the record, since the injected event
    // names none.
    EXPECT_EQ(aq.triggerType, 2u);
    EXPECT_EQ(aq.triggerInfo[0], 0x1Cu);
    EXPECT_EQ(aq.triggerInfo[1], 0x7u);
}

TEST_F(TriggerTest, Ir3Requests)
{
    if (kIsIT)
        GTEST_SKIP() << "IR3 only";
    const std::vector<std::uint8_t> rec = eventRecord(0x0F, 1);
    initWith([&rec](Json& h) {
        h["triggers"] = {{"event", sim::hexOf(rec.data(), 40)}, {"master", "01000000"}};
    });
    std::vector<std::uint8_t> block(85, 0);
    // This flavour wants exactly 84 bytes, so one less and one more are both refused. The block
    // has 85 bytes so that either length stays within it.
    EXPECT_EQ(request(HX_EVENT_TRIGGER_SET, ctrl, block.data(), 83), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(request(HX_EVENT_TRIGGER_SET, ctrl, block.data(), 85), HX_ERR_INCORRECT_DATA_SIZE);
    EXPECT_EQ(request(HX_MPI_TRIGGER_GET, ctrl, nullptr, 164), HX_ERR_INCORRECT_DATA_SIZE);
    std::vector<std::uint8_t> got(84, 0xEE);
    ASSERT_EQ(request(HX_EVENT_TRIGGER_GET, ctrl, got.data(), 84), HX_SUCCESS);
    // The file held 40 bytes: the rest reads as zero.
    std::vector<std::uint8_t> expected(rec.begin(), rec.begin() + 40);
    expected.resize(84, 0);
    EXPECT_EQ(got, expected);

    // The master word comes back in the request's own parameter bytes. The fixture's request()
    // keeps its block to itself and returns only the code, so the block is built here.
    HX_LIB_REQUEST get{};
    get.cmdType = HX_CTRL_CMD_TYPE;
    get.cmd = HX_MASTER_TRIGGER_GET;
    get.ctrlId = ctrl;
    ASSERT_EQ(ProcessLibCommandIR3(&get), HX_SUCCESS);
    std::uint32_t word = 0;
    std::memcpy(&word, get.cmdParam_1b, 4);
    EXPECT_EQ(word, 1u);
    HX_LIB_REQUEST clear = get;
    clear.cmd = HX_MASTER_TRIGGER_CLEAR;
    // A non-zero byte in the parameters makes sure that the zero read below was written by the
    // clear.
    clear.cmdParam_1b[0] = 0x44;
    ASSERT_EQ(ProcessLibCommandIR3(&clear), HX_SUCCESS);
    std::memcpy(&word, clear.cmdParam_1b, 4);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(hba().triggers[0], std::vector<std::uint8_t>(4, 0));
    ASSERT_EQ(request(HX_EVENT_TRIGGER_CLEAR, ctrl, nullptr, 0), HX_SUCCESS);
    EXPECT_EQ(hba().triggers[1], std::vector<std::uint8_t>(84, 0));
}

TEST_F(TriggerTest, MasterTriggerOnAResetAndMpiTriggerOnAStatus)
{
    if (!kIsIT)
        GTEST_SKIP() << "IT only";
    initWith([](Json& h) { h["iocFacts"]["IOCCapabilities"] = "0x28"; });
    HX_DIAG_BUFFER_REGISTER_EXT_S r{};
    r.bufferSize = 8192;
    ASSERT_EQ(request(HX_DIAG_BUFFER_REGISTER_EXT, ctrl, &r, sizeof r), HX_SUCCESS);
    // Bits 0 and 1 are armed. The reset raises bit 1, so the info word below is 0x2 and not the
    // whole mask 0x3.
    std::uint32_t master = 0x3;
    ASSERT_EQ(trigger(1, 0, &master, 4), HX_SUCCESS);
    ASSERT_EQ(send(HX_CTRL_CMD_TYPE, HX_RESET_CTRL, ctrl), HX_SUCCESS);
    HX_DIAG_BUFFER_EXT_QUERY_EXT_S aq{};
    aq.uniqueId = 0xABCDEF00;
    ASSERT_EQ(request(HX_DIAG_BUFFER_EXT_QUERY_EXT, ctrl, &aq, sizeof aq), HX_SUCCESS);
    EXPECT_EQ(aq.bufferReleasedCondition, 0x5);
    EXPECT_EQ(aq.triggerType, 1u);
    EXPECT_EQ(aq.triggerInfo[0], 0x2u); // the reset's bit

    // An MPI reply status of the list: the extended buffer goes.
    r.bufferType = 2;
    ASSERT_EQ(request(HX_DIAG_BUFFER_REGISTER_EXT, ctrl, &r, sizeof r), HX_SUCCESS);
    std::vector<std::uint8_t> mpi(164, 0);
    mpi[0] = 1;
    // The status stands in the entry's first bytes without the 0x4000 that the library adds to its
    // return code: 0x22 here matches the 0x4022 of the page read below.
    mpi[4] = 0x22; // a configuration page that does not exist
    ASSERT_EQ(trigger(4, 0, mpi.data(), 164), HX_SUCCESS);
    HXPage page;
    // The failing read is the cause that fires the trigger, so it has to come after the
    // registration and the set.
    EXPECT_EQ(GetSecurityPage0(ctrl, 7, 7, page), 0x4022u);
    // The default id of buffer type 2, the one registered last; the trace buffer was already
    // released by the reset.
    aq.uniqueId = 0xABCDEF02;
    ASSERT_EQ(request(HX_DIAG_BUFFER_EXT_QUERY_EXT, ctrl, &aq, sizeof aq), HX_SUCCESS);
    EXPECT_EQ(aq.bufferReleasedCondition, 0x5);
    EXPECT_EQ(aq.triggerType, 4u);
    EXPECT_EQ(aq.triggerInfo[0], 0x22u);
}

TEST_F(TriggerTest, Ir3TriggerRecordsItsEvent)
{
    if (kIsIT)
        GTEST_SKIP() << "IR3 only";
    initWith();
    HX_DIAG_BUFFER_REGISTER_S r{};
    r.bufferSize = 65536;
    ASSERT_EQ(request(HX_DIAG_BUFFER_REGISTER, ctrl, &r, sizeof r), HX_SUCCESS);
    std::vector<std::uint8_t> rec = eventRecord(0x1C, 0);
    ASSERT_EQ(request(HX_EVENT_TRIGGER_SET, ctrl, rec.data(), 84), HX_SUCCESS);
    EXPECT_TRUE(sim::injectDriverEvent(1, {{"event", "0x1C"}}, true));
    // The buffers are keyed by type, and "0" is the type left at zero in the registration above.
    const Json b = hba().fields["diagBuffers"]["buffers"]["0"];
    EXPECT_EQ(b["condition"], 5);
    EXPECT_EQ(b["triggerType"], 2);
    // The qualifier in the record is zero, which gives the second info word.
    EXPECT_EQ(tracedWith({"mpt trigger ioc=1 type=2 info=0x0000001C,0x00000000 released=0"}).size(), 1u);
    EXPECT_EQ(tracedWith({"mpt event ioc=1 event=0x6E"}).size(), 1u);
}

} // namespace
} // namespace quovarn::hadrix::HX_FLAVOUR::testing
