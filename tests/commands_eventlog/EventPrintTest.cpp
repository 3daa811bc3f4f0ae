// How one event prints: the header lines, the time text (UTC, a zone with
// daylight saving, the since-start form), the argument lines of every
// argument type, the alternative wording, and firmware texts that look like
// formats.

#include "tests/commands_eventlog/EventLogRun.h"

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Args;
using test::Event;
using test::RunResult;

const std::string kPd = "Device ID: 9\nEnclosure Index: 1\nSlot Number: 3\n";
const std::string kPdBay = "Device ID: 9\nEnclosure Index: 1\nBay Number: 3\n";

struct TypeCase {
    int argType;
    Args args;
    std::string lines;      // after the "Event Data" underline
    std::string oemLines;   // the same under the alternative wording; empty: unchanged
};

std::string hexBytes(const std::vector<int>& bytes)
{
    std::string s;
    char b[8];
    for (int v : bytes) {
        std::snprintf(b, sizeof b, "%.4x ", v);
        s += b;
    }
    return s + "\n";
}

std::vector<TypeCase> typeCases()
{
    Args cdb = Args().pd(32, 9, 1, 3).u8(36, 6).u8(37, 18).u8(40, 0x28).u8(41, 0x01).u8(55, 0xff).u8(56, 0x70).u8(
        58, 0x03).u8(119, 0x5a);
    std::vector<int> cdbBytes(16, 0), senseBytes(64, 0);
    cdbBytes[0] = 0x28, cdbBytes[1] = 0x01, cdbBytes[15] = 0xff;
    senseBytes[0] = 0x70, senseBytes[2] = 0x03, senseBytes[63] = 0x5a;
    const std::string cdbLines = "CDB Length: 6\nCDB Data:\n" + hexBytes(cdbBytes) + "Sense Length: 18\nSense Data:\n" +
                                 hexBytes(senseBytes);

    Args props = Args().u16(32, 1).u16(36, 1).text(40, "old").u8(56, 1).u8(57, 0).u8(58, 2).u8(59, 3).u8(60, 0)
                     .u16(68, 1).text(72, "sixteencharname!").u8(88, 5).u8(89, 1).u8(90, 2).u8(91, 4).u8(92, 1);
    const std::string propsLines = "Target Id: 1\nPrevious LD Properties\nAccess Policy: 0\nCurrent Cache Policy: 3\n"
                                   "Default Cache Policy: 1\nDisk Cache Policy: 2\nName: old\nNoBgi: 0\n"
                                   "New LD Properties\nAccess Policy: 1\nCurrent Cache Policy: 4\n"
                                   "Default Cache Policy: 5\nDisk Cache Policy: 2\nName: sixteencharname!\nNoBgi: 1\n";

    // Twenty array references claimed: the record holds sixteen.
    Args spares = Args().pd(32, 9, 1, 3).pd(36, 9, 1, 3).u8(40, 0x07).u8(43, 20);
    std::string arrays;
    for (int i = 0; i < 20; ++i)
        spares.u16(44 + 2 * i, i < 16 ? i + 1 : 99);
    for (int i = 1; i <= 16; ++i)
        arrays += std::to_string(i) + " ";

    return {
        {0, Args(), "None\n", ""},
        {1, cdb, kPd + cdbLines, kPdBay + cdbLines},
        {2, Args().u16(32, 5), "Target Id: 5\n", ""},
        {3, Args().u16(32, 2).u32(36, 4), "LD Count: 4\nTarget Id: 2\n", ""},
        {4, Args().u64(32, 0x123456789ULL).u16(40, 1), "LBA: 4886718345\nTarget Id: 1\n", ""},
        {5, Args().u16(32, 1).u32(36, 0).u32(40, 1), "Previous Owner: 0\nNew Owner: 1\nTarget Id: 1\n", ""},
        {6, Args().u64(32, 1000).u64(40, 2000).u16(48, 3).pd(52, 9, 1, 3),
         "VD LBA: 1000\nPD LBA: 2000\nTarget Id: 3\n" + kPd, "VD LBA: 1000\nPD LBA: 2000\nTarget Id: 3\n" + kPdBay},
        {7, Args().u32(32, 7), "None\n", ""},
        {8, Args().u16(32, 2).u32(36, 3).u32(40, 1), "Target Id: 2\nPrevious state: 3\nNew state: 1\n", ""},
        {9, Args().u64(32, 77).u16(40, 4), "Target Id: 4\nStrip: 77\n", ""},
        {10, Args().pd(32, 9, 1, 3), kPd, kPdBay},
        {11, Args().pd(32, 9, 1, 3).u32(36, 5), kPd + "Error: 5\n", kPdBay + "Error: 5\n"},
        {12, Args().u64(32, 512).pd(40, 9, 1, 3), kPd + "LBA: 512\n", kPdBay + "LBA: 512\n"},
        {13, Args().u64(32, 1024).pd(40, 9, 1, 3).u16(44, 6), kPd + "Target Id: 6\nLBA: 1024\n",
         kPdBay + "Target Id: 6\nLBA: 1024\n"},
        {14, Args().u32(32, 14), "", ""},
        {15, Args().pd(32, 9, 1, 3).u32(36, 0).u32(40, 24), kPd + "Previous state: 0\nNew state: 24\n",
         kPdBay + "Previous state: 0\nNew state: 24\n"},
        {16, Args().u16(32, 0x1000).u16(34, 0x10e4).u16(36, 0x1028).u16(38, 0x1fd4),
         "VendorId: 1000\nDeviceId: 10e4\nSubVendorId: 1028\nSubDeviceId: 1fd4\n", ""},
        {17, Args().u32(32, 30), "Rate: 30\n", ""},
        {18, Args().text(32, "Battery %n%s ok"), "String: Battery %n%s ok\n", ""},
        {19, Args().u32(32, 3600).u32(36, 42), "Elapsed Time since power-on: 42\nTime: Sat Jan  1 01:00:00 2000\n\n", ""},
        {20, Args().u32(32, 0xdeadbeef).u32(36, 0x10).text(40, "ecc %s"),
         "ECAR Register: 0xdeadbeef\nELOG Register: 0x00000010\nDescription: ecc %s\n", ""},
        {21, props, propsLines, ""},
        {22, spares, kPd + "Spare Type: Dedicated Revertible Enclosure Affinity\nArrays Dedicated to:" + arrays + "\n",
         kPdBay + "Spare Type: Dedicated Revertible Enclosure Affinity\nArrays Dedicated to:" + arrays + "\n"},
        {22, Args().pd(32, 9, 1, 3).u8(40, 0x04).u8(43, 2).u16(44, 0).u16(46, 7),
         kPd + "Spare Type:   Enclosure Affinity\nArrays Dedicated to:0 7 \n",
         kPdBay + "Spare Type:   Enclosure Affinity\nArrays Dedicated to:0 7 \n"},
        {23, Args().pd(32, 9, 1, 3).u32(36, 7), kPd + "Index: 7\n", kPdBay + "Index: 7\n"},
        {24, Args().u32(32, 3).text(36, "diag1"), "Pass Count: 3\nDiag Name : diag1\n", ""},
        {25, Args().u32(32, 2).u32(36, 0x40).u8(40, 0xaa).u8(41, 0x55).text(44, "memtest"),
         "Pass Count: 2\nOffset of Failure: 64\nGood Data: 170\nBad Data: 85\nDiag Name : memtest\n", ""},
        {26, Args().u64(32, 100).u64(40, 200).pd(48, 9, 1, 3), kPd + "Bad LBA     : 100\nRemapped LBA: 200\n",
         kPdBay + "Bad LBA     : 100\nRemapped LBA: 200\n"},
        {27, Args().u32(32, 1).u32(36, 4), "Port: 1\nPhy : 4\n", ""},
        {28, Args().pd(32, 9, 1, 3).u32(36, 2).u32(40, 1), kPd + "Array: 2\nRow: 1\n", kPdBay + "Array: 2\nRow: 1\n"},
        {29, Args().u16(32, 9).u16(34, 252).u8(36, 1).u8(37, 3).u64(40, 0x5000c500a1b2c3d4ULL).u64(48, 0x5000c500a1b2c3d5ULL),
         "Device ID: 9\nEnclosure Device ID: 252\nEnclosure Index: 1\nSlot Number: 3\nSAS Address 1: 5000c500a1b2c3d4\n"
         "SAS Address 2: 5000c500a1b2c3d5\n",
         "Device ID: 9\nEnclosure Device ID: 252\nEnclosure Index: 1\nBay Number: 3\nSAS Address 1: 5000c500a1b2c3d4\n"
         "SAS Address 2: 5000c500a1b2c3d5\n"},
        {34, Args().u32(32, 9).u32(36, 1), "Redundant path is 1 \n", ""},
        {35, Args().u32(32, 1), "None\n", ""},
        {50, Args().u32(32, 1), "None\n", ""},
        {200, Args().u32(32, 1), "None\n", ""},
    };
}

// The argument lines of each printed event, in order.
std::vector<std::string> argumentBlocks(const std::string& out)
{
    std::vector<std::string> v;
    const std::string heading = "Event Data:\n===========\n";
    for (size_t at = out.find(heading); at != std::string::npos; at = out.find(heading, at + 1)) {
        size_t begin = at + heading.size();
        size_t end = std::min(out.find("\n\nseqNum: ", begin), out.find("CLI Version = ", begin));
        v.push_back(out.substr(begin, end - begin));
    }
    return v;
}

class EventPrint : public test::EventLogRun {
protected:
    void describeTypes(int oem)
    {
        std::vector<Event> events;
        uint32_t seq = 1;
        for (const TypeCase& c : typeCases()) {
            Event e{seq++};
            e.argType = c.argType;
            e.args = c.args.hex();
            events.push_back(e);
        }
        describe("\"oem\": " + std::to_string(oem) + ", " + test::eventsMember(events));
    }
};

TEST_F(EventPrint, EveryArgumentTypePrintsItsLines)
{
    for (int oem : {0, 3}) {
        describeTypes(oem);
        RunResult r = run({"/c0", "show", "events"});
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        std::vector<std::string> blocks = argumentBlocks(r.out);
        std::vector<TypeCase> cases = typeCases();
        ASSERT_EQ(blocks.size(), cases.size()) << r.out;
        for (size_t i = 0; i < cases.size(); ++i) {
            const std::string& expected = oem == 3 && !cases[i].oemLines.empty() ? cases[i].oemLines : cases[i].lines;
            EXPECT_EQ(blocks[i], expected) << "oem " << oem << " argument type " << cases[i].argType;
        }
    }
}

TEST_F(EventPrint, HeaderLinesInBothWordings)
{
    Event e{0x2a};
    e.code = 0x71;
    e.eventClass = -1;
    e.locale = 0x20;
    e.description = "Controller temperature normal";
    describe(test::eventsMember({e}));
    RunResult r = run({"/c0", "show", "events"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.rfind("\n\nseqNum: 0x0000002a\nTime: Sat Jan  1 00:00:00 2000\n\nCode: 0x00000071\nClass: -1\n"
                          "Locale: 0x20\nEvent Description: Controller temperature normal\nEvent Data:\n===========\n"
                          "None\nCLI Version = ",
                          0),
              0u)
        << r.out;

    describe("\"oem\": 3, " + test::eventsMember({e}));
    r = run({"/c0", "show", "events"});
    EXPECT_EQ(r.out.rfind("\n\nseqNum: 42\nTime: Sat Jan  1 00:00:00 2000\n\nCode: 113\nClass: -1\nLocale: 32\n"
                          "Event Description: Controller temperature normal\n",
                          0),
              0u)
        << r.out;
}

TEST_F(EventPrint, TimeStampsInUtcInADaylightZoneAndSinceStart)
{
    // 2000-07-01 00:00:00 on the controller's clock, which knows no daylight saving.
    const uint32_t july = 182 * 86400;
    Event midsummer{1};
    midsummer.time = july;
    Event powerOn{2};
    powerOn.argType = 19;
    powerOn.args = Args().u32(32, july).u32(36, 5).hex();
    Event sinceStart{3};
    sinceStart.time = 0xFF00003C;
    Event winter{4};
    winter.time = 0;
    describe(test::eventsMember({midsummer, powerOn, sinceStart, winter}));

    const struct {
        const char* tz;
        const char* midsummer;
        const char* powerOn;
    } zones[] = {
        {"UTC", "Time: Sat Jul  1 00:00:00 2000\n", "Time: Sat Jul  1 00:00:00 2000\n"},
        // The event time is corrected for daylight saving, the power-on time is not.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "Time: Sat Jul  1 00:00:00 2000\n", "Time: Sat Jul  1 01:00:00 2000\n"},
    };
    for (const auto& z : zones) {
        RunResult r = run({"/c0", "show", "events"}, z.tz);
        ASSERT_EQ(r.exitStatus, 0) << z.tz;
        EXPECT_NE(r.out.find("seqNum: 0x00000001\n" + std::string(z.midsummer)), std::string::npos) << z.tz << r.out;
        EXPECT_NE(r.out.find("Elapsed Time since power-on: 5\n" + std::string(z.powerOn)), std::string::npos)
            << z.tz << r.out;
        EXPECT_NE(r.out.find("seqNum: 0x00000003\nSeconds since last reboot: 60\nCode: "), std::string::npos) << z.tz;
        EXPECT_NE(r.out.find("seqNum: 0x00000004\nTime: Sat Jan  1 00:00:00 2000\n"), std::string::npos) << z.tz;
    }
}

TEST_F(EventPrint, FirmwareTextsAreNeverFormats)
{
    Event full{1};
    full.description = std::string(128, 'A'); // fills the field: no terminator
    Event format{2};
    format.description = "%s%n%x";
    format.argType = 24;
    format.args = Args().u32(32, 1).text(36, "%n%n%s").hex();
    describe(test::eventsMember({full, format}));
    RunResult r = run({"/c0", "show", "events"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("Event Description: " + std::string(127, 'A') + "\nEvent Data:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Event Description: %s%n%x\n"), std::string::npos);
    EXPECT_NE(r.out.find("Pass Count: 1\nDiag Name : %n%n%s\n"), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif
