// The simulated firmware log page 0 (extended page 0x14, number 0) read
// through CONFIG requests at the offsets of the page and its 48-byte
// entries: the description's entries and generator, the wrapping
// LogSequence, the capacity, the entries the model adds with their stamps,
// the clearing write and its persistence, and the absent page.

#include <cstdlib>
#include <fstream>

#include "simulator/hba/HbaEvents.h"
#include "simulator/hba/HbaModel.h"
#include "simulator/hba/Mpt3Driver.h"
#include "tests/simulator/HbaMachine.h"
#include "tests/support/ProcessState.h"

namespace quovarn::sim::testing {
namespace {

constexpr uint64_t kMachineMs = 1767225600000; // the machine clock's default, in milliseconds

// One entry of the page as the bytes hold it.
struct LogEntryView {
    // The values are copied out of the reply, so a view stays valid after the Command that read it
    // is gone. Within a 48-byte entry the stamp is at 0, the sequence at 12 and the code at 20.
    uint64_t stamp;
    uint16_t sequence;
    uint32_t code;
    std::vector<uint8_t> data; // bytes 28-47
};

class HbaFirmwareLogTest : public HbaNodeTest {
protected:
    Hba& hba(uint32_t ioc) { return *Simulator::instance().hbaSide().findIoc(ioc); }
    // A CONFIG request for log page 0 with a data-in buffer of `in` bytes.
    Command logRequest(uint32_t ioc, uint8_t action, size_t in, uint16_t words = 0)
    {
        // The length in words counts units of 4 bytes, and 0 will do for the header action. The
        // ioctl has to return 0 even where the page is refused, so callers judge by the IOC status
        // of the reply.
        Command c(ioc, configFrame(action, 0x0F, 0, 0, 0x14, words));
        c.dataIn.assign(in, 0);
        EXPECT_EQ(mptIoctl(Simulator::instance(), kCommand, c.packet()), 0);
        return c;
    }
    // The page's entries, read in two passes as a reader does: the header
    // for the length, then the whole page.
    std::vector<LogEntryView> entries(uint32_t ioc, uint16_t* iocStatus = nullptr)
    {
        Command h = logRequest(ioc, kHeader, 0);
        // The read's status replaces the header's only if the header succeeded, so the caller gets
        // the status of the step that failed. It is needed because an empty result alone does not
        // tell a cleared log from a refused page.
        if (iocStatus != nullptr)
            *iocStatus = h.iocStatus();
        std::vector<LogEntryView> out;
        if (h.iocStatus() != 0)
            return out;
        // The length covers the room for the capacity, not the entries present: for 64 entries it
        // is (20 + 64 * 48) / 4 = 773 words.
        const uint16_t words = static_cast<uint16_t>(h.r(4, 2));
        Command r = logRequest(ioc, kReadCurrent, words * 4u, words);
        if (iocStatus != nullptr)
            *iocStatus = r.iocStatus();
        if (r.iocStatus() != 0)
            return out;
        const uint8_t* p = r.dataIn.data();
        const size_t n = get(p, 16, 2);
        // The count n is what the page claims; the second condition keeps the walk inside the
        // bytes received. A buffer of 68 bytes would let entry 0 pass and no other, as 20 + 48 =
        // 68.
        for (size_t i = 0; i < n && 20 + 48 * (i + 1) <= r.dataIn.size(); ++i) {
            const uint8_t* e = p + 20 + 48 * i;
            out.push_back({get(e, 0, 8), static_cast<uint16_t>(get(e, 12, 2)), static_cast<uint32_t>(get(e, 20, 4)),
                           std::vector<uint8_t>(e + 28, e + 48)});
        }
        return out;
    }
};

// Gives the log to HBA 0 and leaves HBA 1 as hbaMachine() made it; a test that needs a second log
// adds it afterwards.
Json logMachine(const Json& log)
{
    Json m = hbaMachine();
    m["hbas"][0]["firmwareLog"] = log;
    return m;
}

TEST_F(HbaFirmwareLogTest, ThePageHoldsTheDescribedEntriesAtTheirOffsets)
{
    // The first entry sets the sequence to 5 and the following ones count on from it. An entry
    // described without a stamp gets 0, not the time of the machine clock.
    use(logMachine(Json::parse(R"({"capacity": 8, "entries": [
        {"code": 1, "words": ["0x1111", "0x2222", "0x3333", "0x4444"], "stamp": 5, "sequence": 5},
        {"code": 2, "stamp": 946771200000},
        {"code": 98, "slot": 2, "group": "0x1A"},
        {"code": 3, "text": "24.00.01.00"}]})")));
    Command h = logRequest(0, kHeader, 0);
    EXPECT_EQ(h.iocStatus(), 0u);
    EXPECT_EQ(h.r(6, 1), 0x14u);                  // ExtPageType
    EXPECT_EQ(h.r(23, 1), 0x1Fu);                 // extended, changeable
    EXPECT_EQ(h.r(4, 2) * 4, 20u + 48u * 8u);     // ExtPageLength: the capacity's room

    // The reader's first pass of 68 bytes: the header and the first entry.
    Command first = logRequest(0, kReadCurrent, 68, 17);
    const uint8_t* p = first.dataIn.data();
    EXPECT_EQ(get(p, 6, 1), 0x14u);
    EXPECT_EQ(get(p, 16, 2), 4u);                 // NumLogEntries
    EXPECT_EQ(get(p, 20, 8), 5u);                 // TimeStamp
    EXPECT_EQ(get(p, 32, 2), 5u);                 // LogSequence
    EXPECT_EQ(get(p, 40, 4), 1u);                 // the code
    // Entry 0 starts at 20 and its data at 28 within it, so the first word lies at 48 and the
    // fourth at 54.
    EXPECT_EQ(get(p, 48, 2), 0x1111u);
    EXPECT_EQ(get(p, 50, 2), 0x2222u);
    EXPECT_EQ(get(p, 54, 2), 0x4444u);

    const std::vector<LogEntryView> e = entries(0);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].sequence, 6u);
    EXPECT_EQ(e[1].stamp, 946771200000u);
    EXPECT_EQ(e[1].code, 2u);
    EXPECT_EQ(e[2].sequence, 7u);
    EXPECT_EQ(e[2].stamp, 0u);                    // a described entry without a stamp
    EXPECT_EQ(e[2].data[0], 2u);
    EXPECT_EQ(e[2].data[1], 0x1Au);
    // Reading up to a zero byte works because the 11 characters do not fill the 20-byte field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e[3].data.data())), "24.00.01.00");
}

TEST_F(HbaFirmwareLogTest, TheGeneratorWrapsTheSequenceAndTheOldestLeavePastTheCapacity)
{
    // The given sequence is the number of the first entry. Five entries take 65534, 65535, 0, 1
    // and 2 with stamps 100 to 140; the capacity of 4 drops the oldest, so the page begins with
    // 65535 and stamp 110.
    use(logMachine(Json::parse(
        R"({"capacity": 4, "sequence": 65534, "entries": [{"generate": 5, "code": 30, "stamp": 100, "stampStep": 10}]})")));
    const std::vector<LogEntryView> e = entries(0);
    ASSERT_EQ(e.size(), 4u);
    const uint16_t sequences[] = {65535, 0, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].sequence, sequences[i]) << i;
        EXPECT_EQ(e[i].stamp, 110u + 10 * i) << i;
        EXPECT_EQ(e[i].code, 30u) << i;
    }
}

TEST_F(HbaFirmwareLogTest, TheModelAddsItsEntriesStampedByTheMachineClock)
{
    struct Case {
        const char* stamps;
        // The 7 seconds slept below count as 7000 on the millisecond clock and as 7 in uptime,
        // which is still 0 at the reset.
        uint64_t resetStamp, laterStamp;
    } cases[] = {
        {"ms", kMachineMs, kMachineMs + 7000},
        {"uptime", 0, 7},
    };
    for (const Case& c : cases) {
        Json m = logMachine({{"stamps", c.stamps}});
        // Becomes the last of the four ids in the reset's entry: the 8 bytes read little-endian as
        // 0x41001F5C00E61F5C are 0x1F5C, 0x00E6, 0x1F5C and 0x4100 in that order.
        m["hbas"][0]["subsystemId"] = "0x4100";
        use(m);
        ControlRecord reset(0, 0, 0);
        // The reset adds the first of the four entries, with code 1. The completed flash adds two,
        // code 3 with the version text and code 4, and the certificate event adds the last.
        ASSERT_EQ(mptIoctl(Simulator::instance(), kHardReset, reset.bytes.data()), 0);
        Simulator::instance().sleepFor(7000000000);
        logFlashCompleted(Simulator::instance(), hba(0), "24.00.02.00-with-a-long-suffix");
        logCertificateEvent(Simulator::instance(), hba(0), 98, 2, 0x1A);
        const std::vector<LogEntryView> e = entries(0);
        ASSERT_EQ(e.size(), 4u) << c.stamps;
        EXPECT_EQ(e[0].code, 1u);
        EXPECT_EQ(e[0].sequence, 1u);
        EXPECT_EQ(e[0].stamp, c.resetStamp) << c.stamps;
        // The PCI ids: vendor, device, subsystem vendor, subsystem.
        EXPECT_EQ(get(e[0].data.data(), 0, 8), 0x41001F5C00E61F5Cu);
        EXPECT_EQ(e[1].code, 3u);
        // The text is cut to the 20 bytes of the field, which leaves no zero byte behind it, so
        // the string is built from iterators and not from a pointer as for a short text.
        EXPECT_EQ(std::string(e[1].data.begin(), e[1].data.end()), "24.00.02.00-with-a-l");
        EXPECT_EQ(e[1].stamp, c.laterStamp) << c.stamps;
        EXPECT_EQ(e[2].code, 4u);
        EXPECT_EQ(e[3].code, 98u);
        EXPECT_EQ(e[3].sequence, 4u);
        EXPECT_EQ(e[3].data[0], 2u);
        EXPECT_EQ(e[3].data[1], 0x1Au);
    }
    EXPECT_THROW(logCertificateEvent(Simulator::instance(), hba(0), 102, 0, 0), std::invalid_argument);
    const std::vector<std::string> t = trace();
    // The stamp of 0 ties this line to the uptime case, as the reset of the other case is stamped
    // with kMachineMs.
    EXPECT_NE(std::find(t.begin(), t.end(), "hba log ioc=0 code=1 sequence=1 stamp=0"), t.end());
}

TEST_F(HbaFirmwareLogTest, AWriteWithNoEntriesClearsTheLogAndTheStateKeepsItCleared)
{
    const quovarn::test::ScopedEnvironment keptMachine("QUOVARN_SIM_MACHINE"), keptState("QUOVARN_SIM_STATE");
    // The three generated entries take the sequences 1 to 3, which makes 4 the number expected
    // after the clearing.
    Json described = logMachine(Json::parse(R"({"entries": [{"generate": 3, "code": 2, "stamp": 9}]})"));
    described["hbas"][1]["firmwareLog"] = Json::parse(R"({"attribute": "read-only", "entries": [{"code": 2}]})");
    dir.write("machine.json", described.dump());
    ::setenv("QUOVARN_SIM_MACHINE", dir.file("machine.json").c_str(), 1);
    ::setenv("QUOVARN_SIM_STATE", dir.file("state.json").c_str(), 1);
    // The header as the page answers it (room for the capacity of 64
    // entries of 48 bytes after 20: 773 words), then zeros.
    auto clearing = [](uint32_t ioc, uint8_t pageType, uint16_t words) {
        // The image is 68 bytes or 17 words, the header with room for one entry. Its entry count
        // at 16 stays 0, and that is what asks for the clearing. The length inside the header must
        // still be that of the whole page, hence the separate argument for it.
        Command w(ioc, configFrame(kWriteCurrent, 0x0F, 0, 0, 0x14, 17));
        w.dataOut.assign(68, 0);
        w.dataOut[3] = pageType;
        put(w.dataOut.data(), 4, words, 2);
        w.dataOut[6] = 0x14;
        return w;
    };
    {
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        // The page type byte carries the attribute in its high four bits: 0x1F is the changeable
        // page of IOC 0, 0x0F the read-only one of IOC 1. Both writes send the header their page
        // answers, so the second is refused for the attribute alone.
        Command w = clearing(0, 0x1F, (20 + 64 * 48) / 4);
        ASSERT_EQ(mptIoctl(s, kCommand, w.packet()), 0);
        EXPECT_EQ(w.iocStatus(), 0u);
        // A read-only page refuses the write and keeps its entry.
        Command ro = clearing(1, 0x0F, (20 + 64 * 48) / 4);
        ASSERT_EQ(mptIoctl(s, kCommand, ro.packet()), 0);
        EXPECT_EQ(ro.iocStatus(), 0x0020u);
        s.save();
    }
    {
        // The saved state is itself a machine description and can be loaded as one. The described
        // entries of HBA 0 must not come back with it.
        useMachine(Json::parse(dir.read("state.json")));
        EXPECT_TRUE(entries(0).empty());
        ASSERT_EQ(entries(1).size(), 1u);
        // The next entry goes on with the sequence, which the clearing kept.
        ASSERT_TRUE(injectFirmwareLogEntry(0, Json::parse(R"({"code": 30})")));
        const std::vector<LogEntryView> e = entries(0);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].sequence, 4u);
        EXPECT_EQ(e[0].stamp, kMachineMs);
    }
}

// A write whose bytes do not begin with the page's own extended header is
// refused and leaves the log as it is; the header as answered clears it.
TEST_F(HbaFirmwareLogTest, AWriteWithAnotherHeaderIsRefused)
{
    useMachine(logMachine(Json::parse(R"({"entries": [{"generate": 2, "code": 2}]})")));
    Command h = logRequest(0, kHeader, 0);
    ASSERT_EQ(h.iocStatus(), 0u);
    // The reply carries the page header from byte 20 on, so 20 is the header's byte 0 and 23 its
    // page type, while the extended length stands at 4 of the reply.
    const uint8_t pageType = static_cast<uint8_t>(h.r(23, 1));
    const uint16_t words = static_cast<uint16_t>(h.r(4, 2));
    ASSERT_EQ(words, (20 + 64 * 48) / 4) << "room for the capacity";
    struct Case {
        const char* name;
        size_t at;     // byte of the image changed
        uint64_t value;
        size_t width;
        size_t size;   // bytes sent
    };
    const Case cases[] = {
        {"a plain page type", 3, 0x10, 1, 68},
        {"another page number", 2, 1, 1, 68},
        {"another extended page type", 6, 0x15, 1, 68},
        {"the length of the image, not of the page", 4, 17, 2, 68},
        {"a length of 0", 4, 0, 2, 68},
        {"no whole header", 0, 0, 1, 6},
        {"the header as answered", 0, h.r(20, 1), 1, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command w(0, configFrame(kWriteCurrent, 0x0F, 0, 0, 0x14, words));
        w.dataOut.assign(68, 0);
        w.dataOut[0] = static_cast<uint8_t>(h.r(20, 1));
        w.dataOut[2] = 0;
        w.dataOut[3] = pageType;
        put(w.dataOut.data(), 4, words, 2);
        w.dataOut[6] = 0x14;
        // Changes one field of an otherwise good image, so a refusal points to that field; the
        // short case instead sends 6 bytes, less than the 8 of an extended header. The last case
        // writes back the value already there. It has to stay last because it empties the log, in
        // which the cases before it expect two entries.
        put(w.dataOut.data(), c.at, c.value, c.width);
        w.dataOut.resize(c.size);
        // The trace grows from case to case, so the test compares the number of clearings before
        // and after its write.
        auto cleared = [this] {
            const std::vector<std::string> t = trace();
            return std::count(t.begin(), t.end(), std::string("hba log ioc=0 cleared"));
        };
        const auto before = cleared();
        ASSERT_EQ(mptIoctl(Simulator::instance(), kCommand, w.packet()), 0);
        const bool good = std::string(c.name) == "the header as answered";
        EXPECT_EQ(w.iocStatus(), good ? 0u : 0x0023u);
        EXPECT_EQ(entries(0).size(), good ? 0u : 2u);
        EXPECT_EQ(cleared() - before, good ? 1 : 0);
    }
}

TEST_F(HbaFirmwareLogTest, AFirmwareWithoutTheLogOrAFaultedPageAnswersInvalidPage)
{
    struct Case {
        const char* what;
        Json log;
        // The two cases fail at different steps of entries(): the absent page at its header, the
        // faulted one at the read, because a fault on action 1 lets the header through. Page types
        // 15 and 20 are the 0x0F and 0x14 of the request.
        Json faults;
    } cases[] = {
        {"absent", {{"absent", true}}, Json::array()},
        {"fault", Json::object(),
         Json::parse(R"([{"pageType": 15, "extPageType": 20, "action": 1, "iocStatus": "0x0022"}])")},
    };
    for (const Case& c : cases) {
        Json m = logMachine(c.log);
        m["hbas"][0]["faults"] = c.faults;
        use(m);
        uint16_t status = 0;
        EXPECT_TRUE(entries(0, &status).empty()) << c.what;
        EXPECT_EQ(status, 0x0022u) << c.what;
    }
}

TEST_F(HbaFirmwareLogTest, TheBundledHbasHaveTheirLogs)
{
    // Loads the description from the source tree, so a change to the logs or the event ring of its
    // first two HBAs has to be matched by the numbers below.
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    useMachine(Json::parse(in));
    const std::vector<LogEntryView> it = entries(0);
    ASSERT_EQ(it.size(), 4u);
    EXPECT_EQ(get(it[0].data.data(), 0, 8), 0x41161F5C00E61F5Cu);
    EXPECT_EQ(it[2].code, 98u);
    EXPECT_EQ(entries(1).size(), 2u);
    EXPECT_EQ(hba(0).events.ring.size(), 2u);
    EXPECT_EQ(hba(0).events.context, 2u);
}

TEST_F(HbaFirmwareLogTest, MistakenLogDescriptionsAreRefused)
{
    // The page length is a 16-bit count of words, 5 + 12 * capacity: 5460 entries give 65525,
    // while 5461 would give 65537. The data of an entry has 20 bytes, so the text of 21 characters
    // is one too long, and 65536 does not fit a 16-bit word.
    const char* cases[] = {
        R"({"capacity": 0})",
        R"({"capacity": 5461})",
        R"({"stamps": "days"})",
        R"({"entries": [{"code": 1, "data": "000000000000000000000000000000000000000000"}]})",
        R"({"entries": [{"code": 3, "text": "a text of twenty-one."}]})",
        R"({"entries": [{"code": 1, "words": [65536]}]})",
        R"({"entries": [{"code": 1, "colour": 3}]})",
        R"({"attribute": "writable"})",
    };
    for (const char* c : cases)
        EXPECT_THROW(useMachine(logMachine(Json::parse(c))), std::invalid_argument) << c;
}

} // namespace
} // namespace quovarn::sim::testing
