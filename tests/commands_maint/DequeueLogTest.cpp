// /cN show dequeuelog file=<path> on a simulated controller: the header and
// the data block it sizes go into the file unchanged; refusals, failed reads
// and failed writes leave an existing file as it was.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

const char* const kOpRead = "0x01090200";
const char* const kHeaderMbox = "000000000100000000000000";
const char* const kDataMbox = "000000000200000000000000";
const std::string kOldFile = "the file as it was\n";

std::string dequeueLog(std::uint64_t base, std::uint64_t unit, int units)
{
    return "\"info\": {\"adpOp3DebugQueue\": 1}, \"dequeueLog\": {\"header\": \"a5a5a5a5\", \"baseLength\": " +
           std::to_string(base) + ", \"unitLength\": " + std::to_string(unit) +
           ", \"unitCount\": " + std::to_string(units) + "}";
}

// The bytes the controller keeps: the header with its length fields, then
// byte k of the data block = 7k + 3.
std::string expectedFile(std::uint32_t base, std::uint32_t unit, std::uint8_t units)
{
    std::string b(192, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>(0xA5);
        b[20 + i] = static_cast<char>(base >> (8 * i));
        b[24 + i] = static_cast<char>(unit >> (8 * i));
    }
    b[28] = static_cast<char>(units);
    const std::uint64_t length = base + std::uint64_t(unit) * units;
    for (std::uint64_t k = 0; k < length; ++k)
        b.push_back(static_cast<char>(7 * k + 3));
    return b;
}

class DequeueLog : public test::MaintRun {
protected:
    std::vector<std::string> args(const char* mode = nullptr) const
    {
        std::vector<std::string> a{"/c0", "show", "dequeuelog", "file=" + dir.file("Deq.Log")};
        if (mode != nullptr)
            a.push_back(mode);
        return a;
    }
};

TEST_F(DequeueLog, HeaderAndDataGoIntoTheFileUnchanged)
{
    RunResult r = once(dequeueLog(4096, 64, 16), args("J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_EQ(mailboxes(kOpRead), (std::vector<std::string>{kHeaderMbox, kDataMbox}));
    EXPECT_NE(cvfLines().at(cvfLines().size() - 1).find(" len=5120 "), std::string::npos) << cvfLines().back();
    const std::string file = dir.read("Deq.Log");
    EXPECT_EQ(file.size(), 5312u);
    EXPECT_EQ(file, expectedFile(4096, 64, 16));
    test::expectNothingPartialLeft(dir);

    // In text the same; the path is used as typed, its case too.
    r = once(dequeueLog(100, 9, 0), {"/c0", "show", "DEQUEUELOG", "file=" + dir.file("MiXeD.bin")});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("MiXeD.bin"), expectedFile(100, 9, 0));

    // An empty data block is not asked for.
    r = once(dequeueLog(0, 64, 0), args("J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes(kOpRead), (std::vector<std::string>{kHeaderMbox}));
    EXPECT_EQ(dir.read("Deq.Log"), expectedFile(0, 64, 0));
}

TEST_F(DequeueLog, RefusalsAndFailedReadsLeaveTheFileAsItWas)
{
    const struct {
        const char* name;
        std::string members;
        int exitStatus;
        const char* description;
        size_t reads;
    } cases[] = {
        {"no support", "\"info\": {\"adpOp3DebugQueue\": 0}, \"dequeueLog\": {\"baseLength\": 10}", 255, "This feature is not supported", 0},
        {"header read fails", dequeueLog(10, 0, 0) + ", " + faults(fault(kOpRead, 3)), 3,
         "Error reading firmware term log data.\n", 1},
        {"data read fails",
         dequeueLog(10, 0, 0) + ", " + faults("{\"opcode\": \"0x01090200\", \"skip\": 1, \"status\": 4}"), 4,
         "Error reading firmware term log data.\n", 2},
        // 64 MiB + 1, and a length whose 32-bit sum would wrap to 0x100.
        {"too long", dequeueLog((64u << 20) + 1, 0, 0), 255, "Invalid dequeue log length", 1},
        {"wraps", dequeueLog(0x100, 0x80000000u, 2), 255, "Invalid dequeue log length", 1},
        {"largest", dequeueLog(0xFFFFFFFFu, 0xFFFFFFFFu, 255), 255, "Invalid dequeue log length", 1},
    };
    for (const auto& c : cases) {
        dir.write("Deq.Log", kOldFile);
        RunResult r = once(c.members, args("J"));
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << c.name;
        EXPECT_EQ(status(r)["Description"], c.description) << c.name;
        EXPECT_EQ(mailboxes(kOpRead).size(), c.reads) << c.name;
        EXPECT_EQ(dir.read("Deq.Log"), kOldFile) << c.name;
        test::expectNothingPartialLeft(dir);
    }
    // A refusal creates no file.
    ::unlink(dir.file("Deq.Log").c_str());
    RunResult r = once(dequeueLog((64u << 20) + 1, 0, 0), args());
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Invalid dequeue log length\n"), std::string::npos) << r.out;
    EXPECT_FALSE(dir.exists("Deq.Log"));
}

TEST_F(DequeueLog, TheSoftwareRaidNodeRefusesTheHeaderReadWithStatusTwo)
{
    RunResult r = onSoftwareRaid(dequeueLog(4096, 0, 0), args("J"));
    EXPECT_EQ(r.exitStatus, 2) << r.out << r.err;
    EXPECT_EQ(status(r)["Description"], "Error reading firmware term log data.\n");
    EXPECT_TRUE(mailboxes(kOpRead).empty());
    EXPECT_FALSE(dir.exists("Deq.Log"));
}

TEST_F(DequeueLog, AFailedWriteKeepsTheOldFileAndPlantedFilesAreRefused)
{
    dir.write("Deq.Log", kOldFile);
    fileSizeLimit = 2048;
    RunResult r = once(dequeueLog(4096, 0, 0), args("J"));
    fileSizeLimit = 0;
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "File write failed.");
    EXPECT_EQ(dir.read("Deq.Log"), kOldFile);
    test::expectNothingPartialLeft(dir);

    // A path that cannot be made: the base reports the failure.
    r = once(dequeueLog(10, 0, 0), {"/c0", "show", "dequeuelog", "file=" + dir.file("no/such/dir/x"), "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");

    // A link, a FIFO, a directory or a read-only file at the name is
    // refused at once and left as it was.
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        r = once(dequeueLog(10, 0, 0), {"/c0", "show", "dequeuelog", "file=" + path, "J"});
        EXPECT_EQ(r.exitStatus, 255) << what << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << what;
        test::expectHostileOutputsUnchanged(dir);
    }

    // A user's file of the name beside the target stays as it was.
    dir.write("Deq.Log.partial", kOldFile);
    r = once(dequeueLog(10, 0, 0), args("J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(dir.read("Deq.Log"), expectedFile(10, 0, 0));
    EXPECT_EQ(dir.read("Deq.Log.partial"), kOldFile);
    ::unlink(dir.file("Deq.Log.partial").c_str());
    test::expectNothingPartialLeft(dir);
}

} // namespace
} // namespace quovarn

#endif
