// An object named more than once in a list acts once, in the order first
// named, end to end on the bundled machine (Corvane controllers 0 and 1,
// the IT HBA 2 and the IR3 HBA 3): destructive commands on both roads send
// one request per named controller or object, in first-named order, and
// the show commands answer each object once. Slots are 8-bit, so 1 and
// 257 name the same bay.

#include "tests/hba_commands/BundledRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

constexpr const char* kRestart = "opcode=0x01050000";
constexpr const char* kHbaReset = "ioctl=MPT3HARDRESET";
constexpr const char* kSetDriveState = "opcode=0x02030100";
constexpr const char* kDeleteLd = "opcode=0x03090000";

class ListOnce : public hbacmd::BundledRun {
protected:
    // The controller key (host=N, ioc=N) of every traced line holding the part, in order.
    std::vector<std::string> controllersOf(const char* part) const
    {
        std::vector<std::string> keys;
        for (const std::string& line : traced({part}))
            for (const char* key : {"host=", "ioc="}) {
                const std::size_t at = line.find(key);
                if (at != std::string::npos)
                    keys.push_back(line.substr(at, line.find(' ', at) - at));
            }
        return keys;
    }
};

// Restart on both roads: one request per named controller, first-named order.
TEST_F(ListOnce, RepeatedControllersActOnceInFirstNamedOrder)
{
    struct Case {
        std::string path;
        std::vector<std::string> restarted;  // the Corvane controllers, in order
        std::vector<std::string> reset;      // the HBAs, in order
        std::vector<int> documents;          // "Controller" of each answer
    };
    const Case cases[] = {
        {"/c0,0,0,0", {"host=0"}, {}, {0}},
        {"/c0,1,0,0,1", {"host=0", "host=1"}, {}, {0, 1}},
        {"/c1,0-1,0", {"host=1", "host=0"}, {}, {1, 0}},
        {"/c2,2", {}, {"ioc=0"}, {2}},
        {"/c3,2,3,2-3", {}, {"ioc=1", "ioc=0"}, {3, 2}},
        {"/c2,0,2,0", {"host=0"}, {"ioc=0"}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RunResult r = run({c.path, "restart"});
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(controllersOf(kRestart), c.restarted);
        EXPECT_EQ(controllersOf(kHbaReset), c.reset);
        EXPECT_EQ(hbacmd::countOf(r.out, "Controller = "), c.documents.size());

        r = run({c.path, "restart", "J"});
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(controllersOf(kRestart), c.restarted);
        EXPECT_EQ(controllersOf(kHbaReset), c.reset);
        std::vector<int> documents;
        const hbacmd::Json answer = hbacmd::Json::parse(r.out);
        for (const hbacmd::Json& d : answer["Controllers"])
            documents.push_back(d["Command Status"]["Controller"].get<int>());
        EXPECT_EQ(documents, c.documents);
    }
    // Where the Corvane controller is named first, it is restarted before
    // the HBA is reset.
    run({"/c0,2,0", "restart"});
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.find(kRestart), trace.find(kHbaReset));
}

// Drive state, virtual-drive delete: one request per object named, the
// virtual drives in first-named order.
TEST_F(ListOnce, RepeatedObjectsOfDestructiveCommandsActOnce)
{
    struct Case {
        std::vector<std::string> args;
        const char* request;
        std::vector<std::string> mailboxStarts;
    };
    const Case cases[] = {
        {{"/c0/e252/s3,3", "set", "offline"}, kSetDriveState, {"mbox=0300"}},
        {{"/c0/e252/s3,259", "set", "offline"}, kSetDriveState, {"mbox=0300"}},
        // A drive selection is in enclosure and slot order.
        {{"/c0/e252/s4,3,4-3", "set", "offline"}, kSetDriveState, {"mbox=0300", "mbox=0400"}},
        {{"/c0/e252,252/s3", "set", "offline"}, kSetDriveState, {"mbox=0300"}},
        {{"/c0,0/e252/s3", "set", "offline"}, kSetDriveState, {"mbox=0300"}},
        {{"/c0/v1,1", "del", "force"}, kDeleteLd, {"mbox=01"}},
        {{"/c0/v1,0,1-0", "del", "force"}, kDeleteLd, {"mbox=01", "mbox=00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        std::vector<std::string> starts;
        for (const std::string& line : traced({c.request})) {
            const std::size_t at = line.find("mbox=");
            starts.push_back(line.substr(at, std::string(c.mailboxStarts.front()).size()));
        }
        EXPECT_EQ(starts, c.mailboxStarts);
    }
}

// Show commands of every object kind answer each object once.
TEST_F(ListOnce, RepeatedObjectsAreShownOnce)
{
    struct Case {
        std::vector<std::string> args;
        const char* table;  // the answer's list of objects
        std::size_t rows;
    };
    const Case cases[] = {
        {{"/c0/e252/s1,1,257", "show", "J"}, "Drive Information", 1},
        {{"/c0/e252,252/s1", "show", "J"}, "Drive Information", 1},
        {{"/c2/e0/s1,1", "show", "J"}, "Drive Information", 1},
        {{"/c3/e0/s1,1,257", "show", "J"}, "Drive Information", 1},
        {{"/c3/v1,1", "show", "J"}, "Virtual Drives", 1},
        {{"/c2/p1,1", "show", "J"}, "Test Link State", 1},
        {{"/c2/ln0,0", "show", "J"}, "LaneInformation", 1},
        {{"/c0/e252,252", "show", "J"}, "Properties", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Response Data"][c.table].size(), c.rows) << r.out;
    }
}

// A bay named twice that holds no drive is reported once, on both roads.
TEST_F(ListOnce, RepeatedEmptyBayIsReportedOnce)
{
    for (const char* path : {"/c0/e252/s1,9,9,265", "/c3/e0/s1,9,9,265", "/c2/s9,9,265"}) {
        SCOPED_TRACE(path);
        const RunResult r = run({path, "show"});
        EXPECT_EQ(hbacmd::countOf(r.out, "Drive not found"), 1u) << r.out;
    }
}

} // namespace
} // namespace quovarn

#endif
