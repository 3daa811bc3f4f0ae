// /cN db on the HBAs end to end: the host diagnostic buffers (register,
// query, read into a file, release, unregister), the option checks and the
// diagnostic triggers, on the bundled machine and variants of it, with a
// second run on the saved state where a write must show.

#include "tests/hba_commands/BundledRun.h"
#include "tests/support/HostileFiles.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace diagbuf_test {

// Runs the simulator program for db commands and judges each run by its exit status, its text or
// JSON answer, the requests in its trace and the files it leaves. A test begins with run(), which
// starts from a machine description, and goes on with again(), which reuses the machine and state
// files in the test's directory, so the order of the calls matters. Buffers, faults and triggers
// that no command of the test creates are written into the machine's JSON before the first run.
// The helpers below turn answers into plain lists and build trigger records in the form the
// machine file holds.
class HbaDiagBuf : public BundledRun {
protected:
    // A run on the state the last run left.
    test::RunResult again(std::vector<std::string> args, unsigned long fileSizeLimit = 0)
    {
        // The old trace goes first, so that traced() sees the requests of this run alone; the
        // tests that expect no request of a kind depend on it.
        std::remove(dir.file("trace").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        // Bounds the size of a file the run may write; the read test passes 100000 to make a dump
        // of 262144 bytes fail.
        o.fileSizeLimit = fileSizeLimit;
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    static std::string description(const test::RunResult& r)
    {
        // Parses the answer as JSON, so the command must have been given J.
        return document(r)["Command Status"]["Description"].get<std::string>();
    }
    static std::vector<std::string> queryRows(const test::RunResult& r)
    {
        // Returns only the values, in document order, after checking that each row is a Prop and
        // Value pair in that key order. Callers compare the whole list, so a missing, extra or
        // moved row fails.
        std::vector<std::string> v;
        // The document is held in a named object because the loop below walks a reference into it.
        const Json doc = document(r);
        for (const Json& row : doc["Response Data"]["Diag Buffer"]) {
            EXPECT_EQ(keysOf(row), (std::vector<std::string>{"Prop", "Value"}));
            EXPECT_EQ(row["Prop"], "DB Query");
            v.push_back(row["Value"].get<std::string>());
        }
        return v;
    }
    static std::string hexRecord(std::uint32_t count, const std::vector<std::uint32_t>& words, std::size_t bytes)
    {
        // Builds a trigger record as hexadecimal text: the entry count, then the words, then zeros
        // up to the record's size. A count of 3 gives 03000000 and the word 0x00010020 gives
        // 20000100.
        std::string out;
        char t[16];
        auto put = [&](std::uint32_t w) {
            // Low byte first, whatever the byte order of the host that runs the test.
            for (int i = 0; i < 4; ++i) {
                std::snprintf(t, sizeof t, "%02X", (w >> (8 * i)) & 0xFF);
                out += t;
            }
        };
        put(count);
        for (std::uint32_t w : words)
            put(w);
        // Two characters stand for one byte, so 84 bytes are 168 characters: a count and 20 words
        // of 4 bytes each. Words beyond the size given would be cut off here, so callers keep to
        // what the record holds.
        out.resize(bytes * 2, '0');
        return out;
    }
};

// The rows a query gives for a trace buffer of 262144 bytes (256 KB) that is registered and not
// yet released. Their order is part of what is checked, and a read shows the same rows.
const std::vector<std::string> kRegisteredRows = {
    "A 256 KB trace buffer is currently registered",
    "Buffer owned by an application.",
    "Buffer contains valid data.",
    "Driver does not support Dynamic Buffer Allocation.",
    "Application cannot register buffer with different size at run time.",
    "Buffer being accessed by firmware.",
};

// Takes one buffer through its whole life; from the second register on, each step needs the state
// the step before it saved.
TEST_F(HbaDiagBuf, RegisterQueryReadReleaseUnregister)
{
    // Nothing registered: the quiet query, then the register with the
    // host trace buffer maximum of manufacturing page 11 (8192 KB).
    test::RunResult r = run({"/c2", "db", "register", "type=trace"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Buffer successfully Registered.\n"), std::string::npos)
        << r.out;
    std::vector<std::string> lines = traced({"mpt ioctl=MPT3DIAG"});
    // The register asks the driver first and registers afterwards, so a query must lead the trace
    // and the register must end it. The size follows from the page: 8192 KB times 1024 is 8388608
    // bytes.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "mpt ioctl=MPT3DIAGQUERY ioc=0 rc=0 type=0 flags=0 size=0 id=0x00000000");
    EXPECT_EQ(lines.back(), "mpt ioctl=MPT3DIAGREGISTER ioc=0 type=0 id=0xABCDEF00 size=8388608 rc=0");

    // This is run() and not again(), since a register with a size is refused while a buffer is
    // registered and the driver cannot reallocate.
    r = run({"/c2", "db", "register", "type=trace", "size=262144"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(traced({"MPT3DIAGREGISTER"}),
              (std::vector<std::string>{"mpt ioctl=MPT3DIAGREGISTER ioc=0 type=0 id=0xABCDEF00 size=262144 rc=0"}));

    r = again({"/c2", "db", "query", "type=trace", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Buffer successfully queried.");
    EXPECT_EQ(queryRows(r), kRegisteredRows);

    r = again({"/c2", "db", "read", "type=trace", "file=t.bin", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Buffer successfully read.");
    EXPECT_EQ(queryRows(r), kRegisteredRows);
    // Compared inside EXPECT_TRUE, so a mismatch does not print 256 KiB of binary data.
    EXPECT_TRUE(dir.read("t.bin") == simulatedDiagBuffer(0, 0xABCDEF00, 262144));
    // 262144 bytes in pieces of 65536 make exactly four requests.
    EXPECT_EQ(traced({"MPT3DIAGREADBUFFER"}).size(), 4u); // 64 KiB pieces

    r = again({"/c2", "db", "release", "type=trace"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Buffer successfully released.\n"), std::string::npos) << r.out;

    // A release leaves the buffer registered and readable by query: the row on firmware access
    // changes, and two rows on the cause of the release are added.
    r = again({"/c2", "db", "query", "type=trace", "J"});
    EXPECT_EQ(queryRows(r), (std::vector<std::string>{
                                "A 256 KB trace buffer is currently registered",
                                "Buffer owned by an application.",
                                "Buffer contains valid data.",
                                "Driver does not support Dynamic Buffer Allocation.",
                                "Application cannot register buffer with different size at run time.",
                                "Buffer released by firmware.",
                                "Buffer released by user",
                                "Buffer not released because of any trigger condition",
                            }));

    r = again({"/c2", "db", "unregister", "type=trace"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Buffer successfully unregistered.\n"), std::string::npos) << r.out;

    // Only after the unregister does the query fail, and the read then stops before it sends a
    // read request.
    r = again({"/c2", "db", "query", "type=trace", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(description(r), "No buffer registered.");
    r = again({"/c2", "db", "read", "type=trace", "file=u.bin"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = No buffer registered.\n"), std::string::npos) << r.out;
    EXPECT_TRUE(traced({"MPT3DIAGREADBUFFER"}).empty());
}

TEST_F(HbaDiagBuf, SnapshotRowEndsWithBlankAndLineFeedAndTriggerReleaseRows)
{
    Json m = bundledMachine();
    // Key 1 holds the snapshot buffer and key 0 the trace buffer. The buffer is put into the
    // machine already released by a trigger, a state that no command here brings about. 2097152
    // bytes show as 2048 KB, and each triggerInfo word becomes a row of its own, in lower case
    // hexadecimal without a prefix.
    hba(m, 2)["diagBuffers"]["buffers"] = {
        {"1", {{"uniqueId", 0xABCDEF01u}, {"size", 2097152}, {"flags", 3}, {"released", true}, {"condition", 5},
               {"triggerType", 4}, {"triggerInfo", {0x4A, 0x31120000}}}}};
    const test::RunResult r = run({"/c2", "db", "query", "type=snapshot", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The values are compared to the last character, so the blank and line feed of the first row
    // and the blank after each trigger word must stay.
    EXPECT_EQ(queryRows(r), (std::vector<std::string>{
                                "A 2048 KB snap shot buffer is currently registered \n",
                                "Buffer owned by an application.",
                                "Buffer contains valid data.",
                                "Driver does not support Dynamic Buffer Allocation.",
                                "Application cannot register buffer with different size at run time.",
                                "Buffer released by firmware.",
                                "Buffer released because of trigger condition set by user",
                                "Trigger MPI Entry Details : 4a ",
                                "Trigger MPI Entry Details : 31120000 ",
                            }));
}

// One command of each form of db on controller ctrl.
std::vector<std::vector<std::string>> everyForm(const std::string& ctrl)
{
    // The verbs with the least options that each needs; J is left to the caller.
    std::vector<std::vector<std::string>> forms = {
        {"register", "type=trace"}, {"query", "type=trace"}, {"read", "type=trace", "file=x.bin"},
        {"release", "type=trace"},  {"unregister", "type=trace"}, {"get", "type=all"},
        {"set", "master=1"},        {"delete", "type=all"}};
    // Controller and db go in front, which puts the verb at index 2, where the tests take it for
    // their messages.
    for (std::vector<std::string>& f : forms)
        f.insert(f.begin(), {ctrl, "db"});
    return forms;
}

TEST_F(HbaDiagBuf, Ir3ControllerRefusesEveryForm)
{
    for (const std::vector<std::string>& args : everyForm("/c3")) {
        const test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255) << args[2];
        EXPECT_NE(r.out.find("Status = Failure\nDescription = Un-supported Command\n"), std::string::npos) << r.out;
        // The filter matches part of a trace line, so this one covers the query, register and read
        // requests together; diag_trigger covers the trigger files.
        EXPECT_TRUE(traced({"MPT3DIAG"}).empty()) << args[2];
        EXPECT_TRUE(traced({"diag_trigger"}).empty()) << args[2];
    }
}

TEST_F(HbaDiagBuf, UnreadableHostTraceBufferLimitsEndEveryFormBeforeAnyRequest)
{
    // No manufacturing page 11: its header cannot be read (-1). A page that
    // NVRAM cannot give: the library's code of the read.
    Json absent = bundledMachine();
    // The absent page ends in exit status 255, which is -1 cut to eight bits. The faulty one below
    // carries its IOC status 0x0022 through to the exit status, 34.
    hba(absent, 2)["configPages"].push_back({{"type", 9}, {"number", 11}, {"absent", true}});
    Json unreadable = bundledMachine();
    hba(unreadable, 2)["faults"].push_back({{"pageType", 9}, {"pageNumber", 11}, {"action", 6}, {"iocStatus", "0x0022"}});
    // The pairs hold pointers, so neither machine is copied; both outlive the loop.
    for (const auto& [machine, exitStatus] : {std::pair<const Json*, int>{&absent, 255}, {&unreadable, 0x22}}) {
        // Taken by value because J is appended to it.
        for (std::vector<std::string> args : everyForm("/c2")) {
            SCOPED_TRACE(args[2] + " " + std::to_string(exitStatus));
            args.push_back("J");
            const test::RunResult r = run(args, *machine);
            EXPECT_EQ(r.exitStatus, exitStatus) << r.out;
            const Json doc = document(r);
            EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
            EXPECT_EQ(doc["Command Status"]["Description"], "unable to retrieve host trace buffer");
            EXPECT_FALSE(doc.contains("Response Data"));
            // The trigger forms fail as well, though they use no trace buffer: the limits are read
            // before the verb is acted on, so nothing may reach the driver or the trigger files.
            EXPECT_TRUE(traced({"MPT3DIAG"}).empty());
            EXPECT_TRUE(traced({"diag_trigger"}).empty());
            EXPECT_FALSE(dir.exists("x.bin"));
        }
    }
}

// One db command and its outcome: args follow the controller and db, description must match the
// whole description of the command status, and exit is the exit status.
struct ParserCase {
    std::vector<std::string> args;
    const char* description;
    int exit;
};

TEST_F(HbaDiagBuf, OptionChecks)
{
    // The cases sit on both sides of each limit. For a trace buffer 131068 is refused and 131072
    // taken; for a snapshot 2097148 is refused, 2097152 and 4195324 are taken and 4195328 is
    // refused again. Values are read as hexadecimal, so master=10 converts to 16 and is turned
    // down for its value, while master=12G fails in the conversion and gets another message. The
    // other trigger values fail by width: 12345 is too long for 16 bits, 100 for 8 bits.
    const ParserCase cases[] = {
        {{"register", "type=trace", "size=131071"}, "Size provided by user is not proper", 255},
        {{"register", "type=trace", "size=131068"},
         "Invalid size specified for Trace Buffer. Size should be greater than 128KB", 255},
        {{"register", "type=trace", "size=131072"}, "Buffer successfully Registered.", 0},
        {{"register", "type=snapshot", "size=2097148"},
         "Invalid size specified for Snapshot Buffer. Size should be greater than 2MB", 255},
        {{"register", "type=snapshot", "size=2097152"}, "Buffer successfully Registered.", 0},
        {{"register", "type=snapshot", "size=4195324"}, "Buffer successfully Registered.", 0},
        {{"register", "type=snapshot", "size=4195328"},
         "User specified buffer size unsupported. Size should be less than 4MB", 255},
        {{"register", "type=trace", "prodmask=0x1F"}, "Buffer successfully Registered.", 0},
        {{"register", "type=trace", "prodmask=1F"}, "Buffer successfully Registered.", 0},
        {{"register", "type=trace", "prodmask=0x123456789"}, "User specified Prod Mask is invalid", 255},
        {{"register", "type=trace", "prodmask=12G4"}, "User specified Prod Mask is invalid", 255},
        {{"register", "type=trace", "iopmask=ff:00"}, "Buffer successfully Registered.", 0},
        {{"register", "type=trace", "iopmask=0xff"}, "User specified IOP Mask is invalid", 255},
        {{"register", "type=trace", "plmask=1:2:3"}, "User specified PL Mask is invalid", 255},
        {{"register", "type=trace", "irmask=123456789:12345678"}, "User specified IR Mask is invalid", 255},
        {{"set", "master=10"}, "Invalid value provided for Master Trigger.", 255},
        {{"set", "master=12G"}, "User specified Master trigger entry is invalid", 255},
        {{"set", "event", "eventlogqualifier=12345", "eventvalue=1"},
         "User specified Event Log qualifier is invalid", 255},
        {{"set", "event", "eventlogqualifier=1", "eventvalue=x"}, "User specified Event Value is invalid", 255},
        {{"set", "mpi", "loginfo=12345", "iocstatus=4"}, "User specified IOC LogInfo is invalid", 255},
        {{"set", "mpi", "loginfo=1", "iocstatus=12345"}, "User specified IOC Status is invalid", 255},
        {{"set", "scsi", "sensekey=100", "asc=1", "ascq=1"}, "User specified SCSI Senseky is invalid", 255},
        {{"set", "scsi", "sensekey=1", "asc=100", "ascq=1"}, "User specified ASC is invalid", 255},
        {{"set", "scsi", "sensekey=1", "asc=1", "ascq=100"}, "User specified ASCQ is invalid", 255},
    };
    for (const ParserCase& c : cases) {
        std::vector<std::string> args = {"/c2", "db"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("J");
        // Each case begins with run(), so a buffer registered by one case cannot make the next
        // register fail.
        const test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, c.exit) << c.args.back() << r.out;
        EXPECT_EQ(description(r), c.description) << c.args.back();
        // A refused option must change nothing: no register request and no write to a trigger
        // file. A query request is not ruled out here.
        if (c.exit != 0) {
            EXPECT_TRUE(traced({"MPT3DIAGREGISTER"}).empty()) << c.args.back();
            EXPECT_TRUE(traced({"sysfs write"}).empty()) << c.args.back();
        }
    }
}

TEST_F(HbaDiagBuf, RegisterWithSizeWhileRegisteredNeedsDynamicAllocation)
{
    // Only sets the scene: a trace buffer of 256 KB is now in the saved state.
    run({"/c2", "db", "register", "type=trace", "size=262144"});
    // The size is the one already registered, and the command is still refused: without dynamic
    // allocation it is giving a size at all that counts, not a different one.
    test::RunResult r = again({"/c2", "db", "register", "type=trace", "size=262144"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = Application cannot register buffer with different size at run time.\n"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(traced({"MPT3DIAGREGISTER"}).empty());
    // Without a size the buffer is registered again with its own size.
    r = again({"/c2", "db", "register", "type=trace"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The size is that of the registered buffer, 262144, and not the 8388608 that a first register
    // without a size takes.
    EXPECT_EQ(traced({"MPT3DIAGREGISTER"}),
              (std::vector<std::string>{"mpt ioctl=MPT3DIAGREGISTER ioc=0 type=0 id=0xABCDEF00 size=262144 rc=0"}));
}

TEST_F(HbaDiagBuf, RegisterOfAnotherSizeWhileRegistered)
{
    // A 256 KB trace buffer is registered; a register asks for 128 KB.
    const struct {
        bool dynamicAllocation;
        int exit;
        const char* description;
        // Compared as a whole list, so the empty one demands that no register request was sent.
        std::vector<std::string> registers; // the register ioctls sent
    } cases[] = {
        // The driver cannot reallocate: refused after the query alone.
        {false, 255, "Application cannot register buffer with different size at run time.", {}},
        // It can: the buffer is registered again with the size the query
        // reported, never with the one given.
        {true, 0, "Buffer successfully Registered.",
         {"mpt ioctl=MPT3DIAGREGISTER ioc=0 type=0 id=0xABCDEF00 size=262144 rc=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dynamicAllocation);
        Json m = bundledMachine();
        // Set in the machine before the first run, so that both the register and the later
        // commands see the same driver.
        hba(m, 2)["diagBuffers"]["dynamicAllocation"] = c.dynamicAllocation;
        test::RunResult r = run({"/c2", "db", "register", "type=trace", "size=262144"}, m);
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        r = again({"/c2", "db", "register", "type=trace", "size=131072", "J"});
        EXPECT_EQ(r.exitStatus, c.exit) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], c.exit == 0 ? "Success" : "Failure");
        EXPECT_EQ(description(r), c.description);
        EXPECT_FALSE(document(r).contains("Response Data"));
        std::vector<std::string> queries = traced({"MPT3DIAGQUERY"});
        ASSERT_FALSE(queries.empty());
        // The query's flags tell the two drivers apart: 7 without dynamic allocation, 15 with it,
        // a difference of the bit 8.
        EXPECT_EQ(queries.front(), std::string("mpt ioctl=MPT3DIAGQUERY ioc=0 rc=0 type=0 flags=") +
                                       (c.dynamicAllocation ? "15" : "7") + " size=262144 id=0xABCDEF00");
        EXPECT_EQ(traced({"MPT3DIAGREGISTER"}), c.registers);
        const Json state = Json::parse(dir.read("state.json"));
        // The first HBA of the state is the one behind /c2, and key 0 is its trace buffer. The
        // size must still be 262144 in both cases, whatever the command answered.
        EXPECT_EQ(state["hbas"][0]["diagBuffers"]["buffers"]["0"]["size"], 262144);
        // The query shows what the driver allows.
        r = again({"/c2", "db", "query", "type=trace", "J"});
        // Row 0 confirms the size from the user's side; rows 3 and 4 are the two that depend on
        // dynamic allocation.
        EXPECT_EQ(queryRows(r).at(0), "A 256 KB trace buffer is currently registered");
        EXPECT_EQ(queryRows(r).at(3), c.dynamicAllocation ? "Driver supports Dynamic Buffer Allocation."
                                                          : "Driver does not support Dynamic Buffer Allocation.");
        EXPECT_EQ(queryRows(r).at(4), c.dynamicAllocation
                                          ? "Application can register buffer with different size at run time."
                                          : "Application cannot register buffer with different size at run time.");
    }
}

TEST_F(HbaDiagBuf, ReadOnlyIntoAWholeFileOfASoundSize)
{
    Json m = bundledMachine();
    // Raised to 128 MiB, well above the buffer of 67108868 bytes (64 MiB and 4 bytes) placed
    // below. The read must refuse that size before its first read request and before it creates a
    // file.
    hba(m, 2)["diagBuffers"]["maxSize"] = 134217728;
    hba(m, 2)["diagBuffers"]["buffers"] = {{"0",
                                            {{"uniqueId", 0xABCDEF00u}, {"size", 67108868}, {"flags", 7},
                                             {"released", false}, {"condition", 0}, {"triggerType", 0},
                                             {"triggerInfo", {0, 0}}}}};
    test::RunResult r = run({"/c2", "db", "read", "type=trace", "file=big.bin"}, m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Invalid buffer parameter\n"), std::string::npos) << r.out;
    EXPECT_TRUE(traced({"MPT3DIAGREADBUFFER"}).empty());
    EXPECT_FALSE(dir.exists("big.bin"));

    // Starts from the bundled machine again, which drops the oversized buffer.
    run({"/c2", "db", "register", "type=trace", "size=262144"});
    // A file that cannot take the whole buffer is a failed read, which
    // leaves no file, or the one that was there as it was.
    dir.write("old.bin", "old dump");
    // The first name does not exist yet and the second does, so the loop covers both a new file
    // and one to be replaced.
    for (const char* file : {"file=short.bin", "file=old.bin"}) {
        // 100000 bytes would hold one piece of 65536 but not two, so the limit is met after the
        // read could already have begun to write.
        r = again({"/c2", "db", "read", "type=trace", file}, 100000);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Buffer successfully read."), std::string::npos) << r.out;
    }
    EXPECT_FALSE(dir.exists("short.bin"));
    EXPECT_EQ(dir.read("old.bin"), "old dump");
    test::expectNothingPartialLeft(dir);
    // A name that shares its file with another gets a file of its own.
    r = again({"/c2", "db", "read", "type=trace", "file=" + test::makeHardLinkedName(dir)});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The full dump stands under the given name, while the other name of the old file must keep
    // its contents, which the next line checks.
    EXPECT_EQ(dir.read("out-hardlink").size(), 262144u);
    test::expectHardLinkedVictimKept(dir);
    // A directory that does not exist: no message of its own, the rows shown.
    r = again({"/c2", "db", "read", "type=trace", "file=nodir/t.bin", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(queryRows(r), kRegisteredRows);
}

// The driver gets the masks as seven words: the product mask, then each pair with its second half
// first. So 0x1F gives 31, ff:00 gives 0 and 255, 1:2 gives 2 and 1, and 3:4 gives 4 and 3.
TEST_F(HbaDiagBuf, RegisterPassesTheMasksInTheirWordOrder)
{
    // The product mask may come with or without the 0x prefix, and both must reach the driver as
    // the same word.
    for (const char* prod : {"prodmask=0x1F", "prodmask=1F"}) {
        const test::RunResult r =
            run({"/c2", "db", "register", "type=snapshot", "size=2097152", prod, "iopmask=ff:00", "plmask=1:2",
                 "irmask=3:4"});
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        const Json state = Json::parse(dir.read("state.json"));
        const Json& b = state["hbas"][0]["diagBuffers"]["buffers"]["1"];
        EXPECT_EQ(b["size"], 2097152);
        EXPECT_EQ(b["productWords"], Json::parse("[31, 0, 255, 2, 1, 4, 3]")) << prod;
    }
}

TEST_F(HbaDiagBuf, FailedTriggerClassesGoToDetailedStatus)
{
    Json m = bundledMachine();
    // Without its SCSI host the HBA's trigger access fails with 0x816F for every class asked for
    // here.
    hba(m, 2)["scsiHost"] = false;
    test::RunResult r = run({"/c2", "db", "get", "type=master,event", "J"}, m);
    // An exit status keeps only the low eight bits, so 0x816F ends as 0x6F, or 111.
    EXPECT_EQ(r.exitStatus, 0x816F & 0xFF);
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Invalid data");
    // Both classes are listed, so the failure of the first does not stop the second. JSON gives
    // the code in decimal, 33135, where the text table further down prints it as 0x816F.
    EXPECT_EQ(status["Detailed Status"], Json::parse(R"([
        {"Operation":"Master Trigger","Message":"Invalid data","ErrorCode":33135},
        {"Operation":"Event Trigger","Message":"Invalid data","ErrorCode":33135}])"));
    EXPECT_FALSE(document(r).contains("Response Data"));
    r = run({"/c2", "db", "delete", "type=scsi"}, m);
    EXPECT_NE(r.out.find("SCSI Trigger Invalid data    0x816F \n"), std::string::npos) << r.out;
}

// ---- triggers ---------------------------------------------------------------

TEST_F(HbaDiagBuf, GetOnACleanHba)
{
    test::RunResult r = run({"/c2", "db", "get", "type=all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Get Trigger");
    const Json data = document(r)["Response Data"];
    // With type=all the classes that have no entries are left out, while the master trigger is a
    // single value and shows even when it is 0.
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"Master Trigger Information"}));
    EXPECT_EQ(data["Master Trigger Information"],
              Json::parse(R"([{"Operation":"Master Trigger Value","Message":"0x0 "}])"));

    // Asking for an empty class alone is still a success, but with another description and no data
    // section.
    r = run({"/c2", "db", "get", "type=event", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "No valid values found for Get Trigger");
    EXPECT_FALSE(document(r).contains("Response Data"));
}

TEST_F(HbaDiagBuf, SetPutsTheNewEntriesFirstAndTheNextRunShowsAll)
{
    Json m = bundledMachine();
    // Three entries are in place beforehand. Each word holds the event value in its low half and
    // the qualifier in its high half: 0x00010020 reads back as value 32 and qualifier 1.
    hba(m, 2)["triggers"]["event"] = hexRecord(3, {0x00010020, 0x00020021, 0x00030022}, 84);
    test::RunResult r = run({"/c2", "db", "set", "event", "eventlogqualifier=7", "eventvalue=0x1c"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Set Trigger\n"), std::string::npos) << r.out;
    // Numbers in hexadecimal; only the new entry.
    EXPECT_NE(r.out.find("Event Value Event Qualifier \n----------------------------\n       0x1C             "
                         "0x7 \n----------------------------\n"),
              std::string::npos)
        << r.out;

    // The set printed its new entry alone; this second run must list four, with the new one ahead
    // of the old ones in their former order. JSON shows 0x1c as 28.
    r = again({"/c2", "db", "get", "type=event", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Event Trigger Information"], Json::parse(R"([
        {"Event Value":28,"Event Qualifier":7},{"Event Value":32,"Event Qualifier":1},
        {"Event Value":33,"Event Qualifier":2},{"Event Value":34,"Event Qualifier":3}])"));
}

TEST_F(HbaDiagBuf, ListsNeverPassTwentyEntries)
{
    Json m = bundledMachine();
    // 19 entries are present and the command brings two more, which would make 21 where the record
    // has room for 20.
    std::vector<std::uint32_t> nineteen(19, 0x00050006);
    hba(m, 2)["triggers"]["event"] = hexRecord(19, nineteen, 84);
    test::RunResult r = run({"/c2", "db", "set", "master=5", "event", "eventlogqualifier=1", "eventvalue=2", "event",
                             "eventlogqualifier=3", "eventvalue=4"},
                            m);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Number of entries for Event trigger reached max count.\n"),
              std::string::npos)
        << r.out;
    // The event class is refused as a whole: the list stays at 19 and does not take the one entry
    // that would still fit. The master value from the same command is kept, so one class failing
    // does not undo another.
    r = again({"/c2", "db", "get", "type=master,event", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Master Trigger Information"][0]["Message"], "0x5 ");
    EXPECT_EQ(document(r)["Response Data"]["Event Trigger Information"].size(), 19u);

    // A driver's count beyond the record is taken as the 20 it holds.
    hba(m, 2)["triggers"]["event"] = hexRecord(0xFFFFFFFF, std::vector<std::uint32_t>(20, 0x00090008), 84);
    r = run({"/c2", "db", "get", "type=event", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Event Trigger Information"].size(), 20u);
    // The limit counts for each class by itself: with the event list full, a SCSI entry is still
    // taken, while one more event entry is not.
    r = again({"/c2", "db", "set", "scsi", "sensekey=1", "asc=2", "ascq=3"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    r = again({"/c2", "db", "set", "event", "eventlogqualifier=1", "eventvalue=2"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = Number of entries for Event trigger reached max count.\n"), std::string::npos);

    // More than 20 groups on the command line: refused before any request.
    std::vector<std::string> args = {"/c2", "db", "set"};
    // 21 groups of three arguments, one group above the limit. The HBA's own list plays no part,
    // because the count is refused while nothing has been read from the trigger files yet.
    for (int i = 0; i < 21; ++i)
        for (const char* a : {"mpi", "loginfo=1", "iocstatus=2"})
            args.push_back(a);
    r = run(args);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = Number of entries for MPI trigger reached max count.\n"), std::string::npos)
        << r.out;
    EXPECT_TRUE(traced({"diag_trigger"}).empty());
}

TEST_F(HbaDiagBuf, MasterValuesAndDeleteOfTwoClasses)
{
    Json m = bundledMachine();
    // The master trigger is one word in the same low byte first form, here 0xF.
    hba(m, 2)["triggers"]["master"] = "0F000000";
    hba(m, 2)["triggers"]["scsi"] = hexRecord(1, {0x00030211}, 84);
    // An MPI entry takes two words, the IOC status and then the log info, so its record is 4 + 20
    // * 8 = 164 bytes. 0x4A and 0x1234 come back at the end as 74 and 4660.
    hba(m, 2)["triggers"]["mpi"] = hexRecord(1, {0x4A, 0x1234}, 164);
    test::RunResult r = run({"/c2", "db", "set", "master=f"}, m);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Master Trigger 0xF     \n"), std::string::npos) << r.out;
    // The same value with a prefix and in upper case must give the same result as the plain f
    // before it.
    r = again({"/c2", "db", "set", "master=0xF", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Master Trigger Information"],
              Json::parse(R"([{"Operation":"Master Trigger","Message":"0xF"}])"));

    // Each class deleted gets a row of its own, in the order master, then SCSI.
    r = again({"/c2", "db", "delete", "type=master,scsi", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Delete Trigger");
    EXPECT_EQ(document(r)["Response Data"], Json::parse(R"({"Trigger information":[
        {"Operation":"Master Trigger","Message":"Master Trigger successfully cleared."},
        {"Operation":"SCSI Trigger","Message":"SCSI Trigger successfully cleared."}]})"));
    r = again({"/c2", "db", "get", "type=all", "J"});
    const Json data = document(r)["Response Data"];
    // The SCSI section is gone, the MPI entry that was not named in the delete is untouched, and
    // the master section remains because its value is listed even when cleared.
    EXPECT_EQ(keysOf(data), (std::vector<std::string>{"Master Trigger Information", "MPI Trigger Information"}));
    EXPECT_EQ(data["MPI Trigger Information"], Json::parse(R"([{"IOC Status":74,"IOC LogInfo":4660}])"));
}

} // namespace diagbuf_test
} // namespace quovarn::hbacmd

#endif
