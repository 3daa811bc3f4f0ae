// The walks over a log of a thousand events: the start of each type, the
// class filter, the latest N newest first across batches, the batches sent,
// the text file (heading, layout, appending, unusable paths) and the
// consistency-check inconsistencies of chosen virtual drives.

#include "tests/commands_eventlog/EventLogRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Args;
using test::Event;
using test::RunResult;

// Writes a sequence number the way the listing prints it, zero-padded to eight hex digits, so the
// lists can be compared as strings: 1000 gives "0x000003e8". Ten characters and the terminator fit
// the buffer.
std::string hex8(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%08x", v);
    return b;
}

// Both ends are included when the steps land on them: descending(1000, 4, 4) ends with 4. The step
// must not be 0, or the loop would not end.
std::vector<std::string> descending(uint32_t from, uint32_t to, uint32_t step = 1)
{
    std::vector<std::string> v;
    // The second condition is for unsigned wrap-around. From 5 down to 1 in steps of 4, the value
    // after 1 is 0xfffffffd, which still passes s >= to; only s <= from stops the loop there.
    for (uint32_t s = from; s >= to && s <= from; s -= step)
        v.push_back(hex8(s));
    return v;
}

std::vector<std::string> ascending(uint32_t from, uint32_t to)
{
    std::vector<std::string> v;
    for (uint32_t s = from; s <= to; ++s)
        v.push_back(hex8(s));
    return v;
}

// Events 1 to 1000, a minute apart; event s has class (s - 1) % 4.
std::string thousandEvents(uint32_t clear = 990)
{
    // Returns bare object members without the enclosing braces, so a test can append further
    // members such as "faults". Only the clear sequence number can be chosen; it is where the
    // listing without a type begins.
    return "\"eventClearSeq\": " + std::to_string(clear) +
           ", \"eventShutdownSeq\": 900, \"eventRebootSeq\": 950, \"eventSeries\": [{\"first\": 1, \"count\": 1000, "
           "\"code\": 10, \"classes\": [0, 1, 2, 3], \"locales\": [1, 2, 4, 16], \"time\": 86400, \"timeStep\": 60, "
           "\"description\": \"Event {seq}\"}]";
}

class EventWalk : public test::EventLogRun {};

// Runs each type against one log and checks both sides: the sequence numbers printed up to 1000,
// and the mailbox bytes of the count request and of the first list request, which must name the
// same start.
TEST_F(EventWalk, EachTypeStartsAtItsSequenceNumber)
{
    describe(thousandEvents());
    const struct {
        std::vector<std::string> args;
        const char* word;
        uint32_t first;
        // Expected list requests at 128 events a batch. From 990 there are 11 events, from 950
        // there are 51 and from 900 there are 101, so one request does; 1000 events need seven
        // full batches and one of 104.
        size_t lists;
    } cases[] = {
        {{"/c0", "show", "events"}, "GETEVENTS", 990, 1},
        {{"/c0", "show", "events", "type=sincereboot"}, "SINCEREBOOT", 950, 1},
        {{"/c0", "show", "events", "type=sinceshutdown"}, "SINCESHUTDOWN", 900, 1},
        // Computed as 0, raised to the oldest: 1000 events in 8 batches.
        {{"/c0", "show", "events", "type=includedeleted", "J"}, "INCLUDEDELETED", 1, 8},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.args);
        ASSERT_EQ(r.exitStatus, 0) << c.word << r.err;
        EXPECT_EQ(printedSequences(r.out), ascending(c.first, 1000)) << c.word;
        // Text also with J: the events, then the document.
        EXPECT_EQ(r.out.find("{"), std::string::npos) << c.word;
        EXPECT_NE(r.out.find(std::string("\nEvents = ") + c.word + "\n"), std::string::npos) << c.word << r.out;
        EXPECT_NE(r.out.find("   0 Success handleSuboption Events \n"), std::string::npos) << r.out;
        std::vector<std::string> counts = requests("0x01040400");
        ASSERT_EQ(counts.size(), 1u);
        char mbox[64];
        // The start stands in the mailbox low byte first: 990 is 0x03de and gives "de03". The
        // upper two bytes are written as zeros, so this pattern holds only for starts below 65536.
        std::snprintf(mbox, sizeof mbox, "mbox=%02x%02x0000ffff00ff00000000", c.first & 0xFF, c.first >> 8);
        EXPECT_NE(counts[0].find(mbox), std::string::npos) << counts[0];
        std::vector<std::string> lists = requests("0x01040300");
        ASSERT_EQ(lists.size(), c.lists) << c.word;
        // A list request asks for a whole batch even when fewer events remain: 8 bytes ahead of
        // the records and 128 records of 256 bytes make 32776.
        EXPECT_NE(lists[0].find(std::string(mbox) + " len=32776"), std::string::npos) << lists[0];
    }
}

TEST_F(EventWalk, ExactlyOneFullBatchTakesOneRequest)
{
    // Events 873 to 1000 are exactly 128. A walk that asks again after every full batch, without
    // looking at how many events are left, would send a second request here.
    describe(thousandEvents(873));
    RunResult r = run({"/c0", "show", "events"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(printedSequences(r.out).size(), 128u);
    EXPECT_EQ(requests("0x01040300").size(), 1u);
}

TEST_F(EventWalk, FilterPrintsOnlyTheChosenClasses)
{
    describe(thousandEvents());
    RunResult r = run({"/c0", "show", "events", "type=sincereboot", "filter=warning,fatal"});
    ASSERT_EQ(r.exitStatus, 0);
    std::vector<std::string> expected;
    // Classes 1 and 3 fall on the even sequence numbers, so the expected list runs 950, 952 and so
    // on to 1000, which is 26 of the 51 events.
    for (uint32_t s = 950; s <= 1000; ++s)
        if ((s - 1) % 4 == 1 || (s - 1) % 4 == 3)
            expected.push_back(hex8(s));
    EXPECT_EQ(printedSequences(r.out), expected);
    // The class lines are counted as well as the sequence numbers, so a skipped event whose text
    // still reached the output would be noticed.
    EXPECT_EQ(occurrences(r.out, "Class: 0\n") + occurrences(r.out, "Class: 2\n"), 0u);
}

// Checks the backward walk: the events come out newest first although each batch is requested by
// its lowest sequence number, and the starts of the requests show how far back the walk went.
TEST_F(EventWalk, LatestPrintsTheNewestFirstAcrossBatches)
{
    describe(thousandEvents());
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> printed;
        // The first batch starts at 1000 - 128 + 1 = 873, or 0x0369, written "69030000"; each
        // further start is 128 lower: 745, 617, 489, 361, 233, 105. The next would fall below 1,
        // so the last request starts at 1. For the latest 300, two batches give 256 events and the
        // third gives the 44 from 744 down to 701.
        std::vector<std::string> starts; // mailbox word 0 of each list request
    } cases[] = {
        {{"/c0", "show", "events", "type=latest=5"}, descending(1000, 996), {"69030000"}},
        {{"/c0", "show", "events", "type=latest=300"}, descending(1000, 701), {"69030000", "e9020000", "69020000"}},
        // Only the 250 fatal events exist: the walk ends at the oldest, the
        // last batch holding only the events below the one before.
        {{"/c0", "show", "events", "type=latest=400", "filter=fatal"},
         descending(1000, 4, 4),
         {"69030000", "e9020000", "69020000", "e9010000", "69010000", "e9000000", "69000000", "01000000"}},
        // Every event once: the last batch is cut to the events not yet shown.
        {{"/c0", "show", "events", "type=latest=1000"},
         descending(1000, 1),
         {"69030000", "e9020000", "69020000", "e9010000", "69010000", "e9000000", "69000000", "01000000"}},
        {{"/c0", "show", "events", "type=latest=0"}, {}, {}},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.args);
        ASSERT_EQ(r.exitStatus, 0) << c.args[3];
        EXPECT_EQ(printedSequences(r.out), c.printed) << c.args[3];
        // "type=latest=" is twelve characters long, so the rest is the number as the user typed
        // it, which the result row must repeat.
        EXPECT_NE(r.out.find("\nLatest Event = " + c.args[3].substr(12) + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("   0 Success GetLatest Latest Event \n"), std::string::npos) << r.out;
        std::vector<std::string> lists = requests("0x01040300");
        ASSERT_EQ(lists.size(), c.starts.size()) << c.args[3];
        // The requests are compared in the order they were sent. The length also stays that of a
        // full batch for the latest 5, and the mailbox is the same with filter=fatal, so the
        // filter acts on the records received and not in the request.
        for (size_t i = 0; i < lists.size(); ++i)
            EXPECT_NE(lists[i].find("mbox=" + c.starts[i] + "ffff00fe00000000 len=32776"), std::string::npos)
                << lists[i];
        // The count request starts at event 1 whatever number was asked for. It is sent even for
        // the latest 0, which sends no list request at all.
        EXPECT_NE(requests("0x01040400").at(0).find("mbox=01000000ffff00fe00000000"), std::string::npos);
    }
}

// The expected file is built from a console run of the same log, so the layout is compared byte
// for byte without being spelled out here; only the heading and the drive-failure part differ.
TEST_F(EventWalk, FileReceivesTheHeadingAndTheEventsOnEveryRun)
{
    Event pdFail{12};
    pdFail.code = 543;
    pdFail.locale = 2;
    pdFail.argType = 51;
    pdFail.args = Args().u16(32, 9).text(36, "VEND").u16(66, 3).hex();
    Event ld{13};
    ld.argType = 2;
    ld.args = Args().u16(32, 4).hex();
    Event plain{11};
    describe(test::eventsMember({plain, pdFail, ld}));

    RunResult console = run({"/c0", "show", "events"});
    RunResult r = run({"/c0", "show", "events", "file=events.txt"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_TRUE(printedSequences(r.out).empty()) << r.out;
    // The command's own result begins at "CLI Version = "; only the event text before it belongs
    // in the file.
    const std::string events = console.out.substr(0, console.out.find("CLI Version = "));
    // The drive-failure lines stay on the console; the file says "None".
    const size_t failStart = events.find("Vendor: VEND");
    // Event 13 follows the drive failure in the log, so its first line marks where the failure's
    // data ends. The cut leaves the two line breaks before it in place.
    const size_t failEnd = events.find("\n\nseqNum: 0x0000000d");
    ASSERT_NE(failStart, std::string::npos);
    const std::string inFile = events.substr(0, failStart) + "None\n" + events.substr(failEnd);
    const std::string heading = "\nAdapter: 0 - Number of Events : 3\n\n";
    EXPECT_EQ(dir.read("events.txt"), heading + inFile);

    r = run({"/c0", "show", "events", "file=events.txt"});
    // The second run appends to what is there: the heading is written again, and the same three
    // events follow it once more.
    EXPECT_EQ(dir.read("events.txt"), heading + inFile + heading + inFile);

    r = run({"/c0", "show", "events", "type=latest=2", "file=latest.txt"});
    EXPECT_EQ(r.exitStatus, 0);
    // A latest walk keeps its order in a file too: 13 comes before 12, newest first.
    EXPECT_EQ(printedSequences(dir.read("latest.txt")), (std::vector<std::string>{"0x0000000d", "0x0000000c"}));
}

TEST_F(EventWalk, UnusableFileFailsTheWalk)
{
    describe(thousandEvents());
    dir.write("target.txt", "kept\n");
    ASSERT_EQ(symlink(dir.file("target.txt").c_str(), dir.file("planted.txt").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
    // Three ways a path is unusable: its directory does not exist, it is a symbolic link, or it is
    // a directory. The last two are relative names, which the tool resolves inside the test
    // directory.
    for (const std::string& path : {dir.file("missing/events.txt"), std::string("planted.txt"), std::string("adir")}) {
        for (const char* type : {"type=sincereboot", "type=latest=3"}) {
            RunResult r = run({"/c0", "show", "events", type, "file=" + path, "J"});
            EXPECT_EQ(r.exitStatus, 255) << path << r.out;
            EXPECT_TRUE(printedSequences(r.out).empty()) << path;
            EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
            // The sixth character is the first after "type=": 's' for sincereboot, 'l' for latest.
            // The two walks report under different method names, so each has its own failure row.
            const char* failure = type[5] == 's' ? "   0 Failed handleSuboption handleSuboption failed   255 \n"
                                                 : "   0 Failed GetLatest Latest failed   255 \n";
            EXPECT_NE(r.out.find(failure), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("Controller Properties"), std::string::npos) << r.out;
        }
    }
    // The link was neither followed nor its target truncated or appended to, in any of the six
    // runs.
    EXPECT_EQ(dir.read("target.txt"), "kept\n");
}

// Tries each of the prepared outputs with both kinds of walk, then a file that opens normally but
// cannot take all the text. Both must end as a failure row and exit status 255.
TEST_F(EventWalk, AFileThatIsNoRegularFileOrCannotBeWrittenWholeFailsTheWalk)
{
    describe(thousandEvents());
    const struct {
        const char* type;
        const char* failure;
    } walks[] = {{"type=sincereboot", "   0 Failed handleSuboption handleSuboption failed   255 \n"},
                 {"type=latest=3", "   0 Failed GetLatest Latest failed   255 \n"}};
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        for (const auto& walk : walks) {
            SCOPED_TRACE(what + " " + walk.type);
            // The time limit turns a run that blocks on such an output into a failed assertion
            // instead of a test that never returns.
            timeoutSeconds = test::kHostileRunSeconds;
            RunResult r = run({"/c0", "show", "events", walk.type, "file=" + path});
            ASSERT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitStatus, 255) << r.out;
            EXPECT_NE(r.out.find(walk.failure), std::string::npos) << r.out;
            // Checked after every run rather than once at the end, so the trace names the output
            // and the walk that changed something.
            test::expectHostileOutputsUnchanged(dir);
        }
    }

    // A disk that fills before the last bytes: the text held back until the
    // file is closed is lost, so the walk fails.
    ASSERT_EQ(run({"/c0", "show", "events", "file=whole.txt"}).exitStatus, 0);
    const size_t whole = dir.read("whole.txt").size();
    // Guards the subtraction below: size_t is unsigned, so an empty file would turn size - 10 into
    // a huge limit and nothing would be cut.
    ASSERT_GT(whole, 100u);
    fileSizeLimit = whole - 10;
    RunResult r = run({"/c0", "show", "events", "file=cut.txt"});
    // The limit is a member of the fixture and applies to each later run, so it is cleared as soon
    // as the cut run is over.
    fileSizeLimit = 0;
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find(walks[0].failure), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Success"), std::string::npos) << r.out;
}

TEST_F(EventWalk, MalformedListAnswersCannotHoldTheWalk)
{
    const struct {
        const char* fault;
        const char* type;
        // An upper bound and not an exact count: the test asks that a wrong answer ends the walk,
        // not how many of its records are shown.
        size_t maxPrinted;
        int exitStatus;
    } cases[] = {
        // The batch's last record repeats an earlier sequence number.
        {"{\"opcode\": \"0x01040300\", \"patch\": [{\"offset\": 32520, \"width\": 4, \"value\": 0}]}",
         "type=includedeleted", 128, 0},
        // A count far beyond the batch: at most one batch of records is
        // read. The latest 500 fill their batches, whose records all came;
        // the 51 events since the reboot fill no batch, and the records the
        // count names beyond the bytes that came are none: the short
        // answer's status, 254.
        {"{\"opcode\": \"0x01040300\", \"patch\": [{\"offset\": 0, \"width\": 4, \"value\": 100000}]}",
         "type=sincereboot", 128, 254},
        {"{\"opcode\": \"0x01040300\", \"patch\": [{\"offset\": 0, \"width\": 4, \"value\": 100000}]}",
         "type=latest=500", 500, 0},
    };
    for (const auto& c : cases) {
        describe(thousandEvents() + ", \"faults\": [" + c.fault + "]");
        RunResult r = run({"/c0", "show", "events", c.type});
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.type << r.err;
        EXPECT_LE(printedSequences(r.out).size(), c.maxPrinted) << c.type;
        // Eight requests are what the whole log of 1000 needs, so more would mean that the walk
        // repeats itself.
        EXPECT_LE(requests("0x01040300").size(), 8u) << c.type;
    }
}

// Two virtual drives on one array; consistency-check events before and
// after the reboot sequence number 5.
std::string ccMachine(uint32_t reboot = 5)
{
    // The identifier is appended as the last digit of the address, which makes sixteen hex digits
    // only for identifiers 0 to 9.
    auto drive = [](int id, int slot) {
        return "{\"deviceId\": " + std::to_string(id) +
               ", \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": " + std::to_string(slot) +
               ", \"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"Onln\", \"rawBlocks\": 2516582400, "
               "\"serial\": \"S" + std::to_string(id) + "\", \"sasAddress\": [\"0x5fffff2000a0000" +
               std::to_string(id) + "\", \"0x0\"]}";
    };
    // An inconsistency at a known strip: the strip number takes eight bytes at offset 32, and the
    // target follows at 40.
    auto strip = [](uint32_t seq, uint16_t target, uint64_t strip) {
        Event e{seq};
        e.code = 63;
        e.argType = 9;
        e.args = Args().u64(32, strip).u16(40, target).hex();
        return e;
    };
    // The form without a strip: here the target itself stands at offset 32, so the reader has to
    // go by the event's code or argument type to find the drive.
    auto whole = [](uint32_t seq, uint16_t target) {
        Event e{seq};
        e.code = 64;
        e.argType = 2;
        e.args = Args().u16(32, target).hex();
        return e;
    };
    // Two events for drive 0 that must not be printed. Event 9 differs in locale and is not even
    // fetched; event 10 has the right locale and is fetched, but its code is another.
    Event otherLocale = whole(9, 0);
    otherLocale.locale = 2;
    Event otherCode = whole(10, 0);
    otherCode.code = 65;
    return "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8}], \"drives\": [" + drive(0, 0) + ", " +
           drive(1, 1) +
           "], \"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 2097152000, \"members\": "
           "[{\"deviceId\": 0, \"sequence\": 1}, {\"deviceId\": 1, \"sequence\": 1}]}], "
           "\"lds\": [{\"targetId\": 0, \"sequence\": 1, \"name\": \"a\", \"raidLevel\": 1, \"drivesPerSpan\": 2, "
           "\"spans\": [{\"startBlock\": 0, \"blocks\": 1048576, \"arrayRef\": 0}]}, "
           "{\"targetId\": 1, \"sequence\": 1, \"name\": \"b\", \"raidLevel\": 1, \"drivesPerSpan\": 2, "
           "\"spans\": [{\"startBlock\": 1048576, \"blocks\": 1048576, \"arrayRef\": 0}]}], "
           "\"eventRebootSeq\": " + std::to_string(reboot) + ", " +
           test::eventsMember({strip(2, 0, 11), whole(3, 1), strip(6, 0, 12), whole(7, 0), strip(8, 1, 13), otherLocale,
                               otherCode});
}

// Events 2 and 3 lie before the reboot at 5 and stay out. The printed order follows the drives as
// named: "vd=1,0" gives event 8 of drive 1 first, then 6 and 7 of drive 0.
TEST_F(EventWalk, CcInconsistenciesOfTheNamedDrivesSinceReboot)
{
    describe(ccMachine());
    const struct {
        const char* vds;
        std::vector<std::string> printed;
    } cases[] = {
        {"vd=0", {"0x00000006", "0x00000007"}},
        {"vd=1,0", {"0x00000008", "0x00000006", "0x00000007"}},
        {"vd=3", {}}, // no such virtual drive
    };
    for (const auto& c : cases) {
        RunResult r = run({"/c0", "show", "events", "type=ccincon", c.vds});
        ASSERT_EQ(r.exitStatus, 0) << c.vds << r.out;
        EXPECT_EQ(r.out.rfind("Adapter #0\n\n", 0), 0u) << r.out;
        EXPECT_EQ(printedSequences(r.out), c.printed) << c.vds;
        // Compares two truths, so the line must appear when nothing is printed and must be absent
        // when something is. A drive that does not exist still counts as success.
        EXPECT_EQ(r.out.find("There are no CC errors logged. \n\n") != std::string::npos, c.printed.empty()) << r.out;
        EXPECT_NE(r.out.find("\nCCINCON = Event with Included VDs\n"), std::string::npos);
        EXPECT_NE(r.out.find("   0 Success GetCCIncon CCINCON \n"), std::string::npos) << r.out;
        EXPECT_NE(requests("0x01040400").at(0).find("mbox=050000000100000000000000"), std::string::npos);
        // The four virtual-drive events from the reboot on, in one request of their size.
        std::vector<std::string> lists = requests("0x01040300");
        ASSERT_EQ(lists.size(), 1u);
        // The four are 6, 7, 8 and 10, and 8 + 4 * 256 = 1032. One request serves both drives of
        // "vd=1,0"; the choice of drives is made on the records received.
        EXPECT_NE(lists[0].find("mbox=050000000100000000000000 len=1032"), std::string::npos) << lists[0];
    }
    EXPECT_NE(run({"/c0", "show", "events", "type=ccincon", "vd=0"}).out.find("Target Id: 0\nStrip: 12\n"),
              std::string::npos);
}

TEST_F(EventWalk, CcInconsistenciesGoToTheFileOrTheConsole)
{
    describe(ccMachine());
    RunResult r = run({"/c0", "show", "events", "type=ccincon", "vd=1", "file=cc.txt"});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(printedSequences(r.out).empty());
    const std::string file = dir.read("cc.txt");
    // The heading ends in two line breaks and each event begins with two, which makes the four in
    // a row.
    EXPECT_EQ(file.rfind("Adapter #0\n\n\n\nseqNum: 0x00000008\n", 0), 0u) << file;

    // A path that cannot be opened leaves the listing on the console.
    r = run({"/c0", "show", "events", "type=ccincon", "vd=1", "file=" + dir.file("missing/cc.txt")});
    // Unlike the walks by sequence number and the latest events, this type does not fail on a
    // missing directory.
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(printedSequences(r.out), std::vector<std::string>{"0x00000008"});

    // Nothing of the drive-group locale since the reboot.
    describe(ccMachine(11));
    r = run({"/c0", "show", "events", "type=ccincon", "vd=0"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.rfind("Adapter 0: No VD related event logged.\n", 0), 0u) << r.out;
    EXPECT_TRUE(requests("0x01040300").empty());
}

} // namespace
} // namespace quovarn

#endif
