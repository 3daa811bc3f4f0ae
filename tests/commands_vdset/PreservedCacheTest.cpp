// /cN show preservedcache and /cN/vM delete preservedcache [force] end to
// end: the bitmap in both forms, the rows of present and missing VDs, the
// discard requests with their mailboxes, unblocking, force and the one
// document a delete prints.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Runs the command line against a simulated controller and checks what it prints, how it exits and
// which requests reach the firmware. The fixture describes the machine in the JSON object
// controller, which a test edits before a run. A run by cmd starts from that object, while again
// goes on from the state the previous run left, so a check that a discard lasted has to use again.
// The trace behind dcmds and sentMboxes covers the latest run alone, so it must be read before the
// next command.
const char* const kOpMap = "0x030D0000";
const char* const kOpDiscard = "0x030D0100";

// The tests count on this mix: VDs 0, 2 and 70 have preserved cache, VD 3 exists without it, and
// number 9 has cache but no VD.
class PreservedCache : public test::VdPdRun {
protected:
    PreservedCache()
    {
        // The larger blocks under array 1 show that a size depends on the drives' block size. VD 2
        // has 1000 blocks like the others, but reads 1000 * 4096 bytes = 3.906 MB where 512-byte
        // blocks give 500 KB.
        OJson big8 = test::vdpdDrive(8, 2, "Onln");
        OJson big9 = test::vdpdDrive(9, 3, "Onln");
        big8["blockSize"] = 4096;
        big9["blockSize"] = 4096;
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"), big8, big9});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7}), test::vdpdArray(1, {8, 9})});
        controller["lds"] = OJson::array({ld(0, 0, 3), ld(2, 1, 1), ld(3, 0, 3, false), ld(70, 0, 0)});
        // No entry of lds has target 9, so its row has no size and the state "Missing".
        controller["pinnedCacheTargets"] = OJson::array({9});
        // Without this flag the map ends at VD 63 and VD 70 drops out of it.
        controller["info"]["adpOp3ExtendedLd"] = 1;
        controller["info"]["vdOpSscWriteBack"] = 1;
    }
    // The state is the firmware's number, which show puts into words: 3 is "Optimal", 1 "Partially
    // Degraded" and 0 "Offline".
    static OJson ld(int target, int array, int state, bool pinned = true)
    {
        OJson v = test::vdpdLd(target, array, 1, 2, ("v" + std::to_string(target)).c_str());
        // Spacing by target id keeps the spans on array 0 apart: VD 0 takes blocks 0 to 999, VD 3
        // starts at 12000 and VD 70 at 280000.
        v["spans"][0]["startBlock"] = 4000 * target;
        v["spans"][0]["blocks"] = 1000;
        v["sizeBlocks"] = 1000;
        v["state"] = state;
        if (pinned)
            v["pinnedCache"] = 1;
        return v;
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    std::vector<std::string> sentMboxes(const std::string& opcode)
    {
        std::vector<std::string> v;
        for (const std::string& line : dcmds(opcode))
            v.push_back(mbox(line));
        return v;
    }
    // The expected 12 mailbox bytes as 24 hex digits. Only the first byte varies, so target 70
    // gives "46" followed by the fixed rest; a target above 255 would need a third digit and shift
    // it.
    static std::string discardMbox(int target)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%02x0101000000000000000000", target);
        return text;
    }
};

TEST_F(PreservedCache, ShowListsEveryMarkedNumber)
{
    RunResult r = cmd({"/c0", "show", "preservedcache", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(doc(r)["Response Data"], OJson::parse(R"([
        {"VD": 0, "Size": "500 KB", "State": "Optimal"},
        {"VD": 2, "Size": "3.906 MB", "State": "Partially Degraded"},
        {"VD": 9, "Size": "-", "State": "Missing"},
        {"VD": 70, "Size": "500 KB", "State": "Offline"}])"));
    ASSERT_EQ(dcmds(kOpMap).size(), 1u);
    // 32 bytes hold 256 bits, one for each VD number, so bit 70 fits; the legacy map's 8 bytes end
    // at bit 63.
    EXPECT_NE(dcmds(kOpMap)[0].find(" len=32 "), std::string::npos) << dcmds(kOpMap)[0];
    EXPECT_EQ(mbox(dcmds(kOpMap)[0]), "010000000000000000000000");

    r = again({"/c0", "show", "preservedcache"});
    EXPECT_EQ(r.exitStatus, 0);
    // The widest entries set the columns, "3.906 MB" for the size and "Partially Degraded" for the
    // state: 2 + 8 + 18 characters and a space after each column make the 31 dashes.
    EXPECT_NE(r.out.find("-------------------------------\n"
                         "VD     Size State              \n"
                         "-------------------------------\n"
                         " 0   500 KB Optimal            \n"
                         " 2 3.906 MB Partially Degraded \n"
                         " 9        - Missing            \n"
                         "70   500 KB Offline            \n"),
              std::string::npos)
        << r.out;

    // The legacy map names VDs 0 to 63 only.
    controller["info"]["adpOp3ExtendedLd"] = 0;
    r = cmd({"/c0", "show", "preservedcache", "J"});
    EXPECT_EQ(column(doc(r)["Response Data"], "VD"), (std::vector<std::string>{"0", "2", "9"}));
    EXPECT_NE(dcmds(kOpMap)[0].find(" len=8 "), std::string::npos) << dcmds(kOpMap)[0];

    // Without write-back of the cache every present VD reads offline.
    controller["info"]["vdOpSscWriteBack"] = 0;
    // The edits to controller add up within a test: the legacy map is still in force here, so VD
    // 70 stays out of the list.
    r = cmd({"/c0", "show", "preservedcache", "J"});
    EXPECT_EQ(column(doc(r)["Response Data"], "State"), (std::vector<std::string>{"Offline", "Offline", "Missing"}));

    // EPD behaviour: the number column is "VD/EPD".
    controller["info"]["adpOp3PersonalityChange"] = 1;
    controller["autoConfig"] = "00000000000005000000000000000000";
    r = cmd({"/c0", "show", "preservedcache", "J"});
    EXPECT_EQ(keys(doc(r)["Response Data"][0]), (std::vector<std::string>{"VD/EPD", "Size", "State"}));
}

TEST_F(PreservedCache, NothingPreservedAndAFailedRead)
{
    controller["lds"] = OJson::array({ld(0, 0, 3, false)});
    controller.erase("pinnedCacheTargets");
    // With an empty map even a VD named on the command line gives a success, not the failed row
    // that VD 3 gets while other numbers are marked.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0", "show", "preservedcache", "J"},
          std::vector<std::string>{"/c0/v0", "delete", "preservedcache", "J"}}) {
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(status(r)["Status"], "Success");
        EXPECT_EQ(status(r)["Description"], "No Virtual Drive has Preserved Cache Data.");
        EXPECT_TRUE(dcmds(kOpDiscard).empty());
    }
    controller["faults"] = OJson::array({{{"opcode", kOpMap}, {"status", 3}}});
    RunResult r = cmd({"/c0", "show", "preservedcache", "J"});
    // The firmware's status 3 does not become the exit status here, unlike that of a refused
    // discard.
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Failed to get preserved cache info.");
}

TEST_F(PreservedCache, DeleteDiscardsAndReportsOnce)
{
    RunResult r = cmd({"/c0/v0", "delete", "preservedcache", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Virtual Drive preserved Cache Data Cleared.");
    EXPECT_EQ(sentMboxes(kOpDiscard), (std::vector<std::string>{discardMbox(0)}));
    r = again({"/c0", "show", "preservedcache", "J"});
    EXPECT_EQ(column(doc(r)["Response Data"], "VD"), (std::vector<std::string>{"2", "9", "70"}));

    // A VD without preserved cache is a row; the others still go.
    r = again({"/c0/v3,2", "delete", "preservedcache", "J"});
    // The exit status stays 0 beside the "Failure" status, because no request failed: VD 3 was
    // turned down without asking the firmware.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::parse(R"([{"Ctrl": 0, "VD": 3, "Status": "Failed", "ErrCd": 255,
        "ErrMsg": "Virtual Drive doesn't have Preserved Cache Data."}])"));
    // VD 3 is named first, so this also shows that its row does not end the command.
    EXPECT_EQ(sentMboxes(kOpDiscard), (std::vector<std::string>{discardMbox(2)}));

    // vall skips numbers without cache silently and clears the rest, also
    // that of a VD no longer configured.
    r = again({"/c0/vall", "delete", "preservedcache", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    // VDs 0 and 2 were cleared by the runs before, which leaves 9 and 70; VD 3 gets neither a row
    // nor a request.
    EXPECT_EQ(sentMboxes(kOpDiscard), (std::vector<std::string>{discardMbox(9), discardMbox(70)}));
    r = again({"/c0", "show", "preservedcache", "J"});
    EXPECT_EQ(status(r)["Description"], "No Virtual Drive has Preserved Cache Data.");
}

TEST_F(PreservedCache, ForceDeletesOnlyAnOfflineVd)
{
    RunResult r = cmd({"/c0/v0,70", "delete", "preservedcache", "force"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Preserved cache data cleared and offline VD deleted.\n"),
              std::string::npos)
        << r.out;
    // Both VDs lose their cache, whatever their state; force adds the deletion for the offline
    // one.
    EXPECT_EQ(sentMboxes(kOpDiscard), (std::vector<std::string>{discardMbox(0), discardMbox(70)}));
    ASSERT_EQ(dcmds("0x03090000").size(), 1u);
    // 0x46 is 70, the VD in state 0; the optimal VD 0 must not be deleted.
    EXPECT_EQ(mbox(dcmds("0x03090000")[0]).substr(0, 2), "46");
    std::vector<int> targets;
    // The state the simulator saved after the run tells whether the VD is really gone, not just
    // reported so.
    const OJson state = OJson::parse(dir.read("state.json"));
    for (const auto& v : state["controllers"][0]["lds"])
        targets.push_back(v["targetId"]);
    EXPECT_EQ(targets, (std::vector<int>{0, 2, 3}));
}

TEST_F(PreservedCache, BlockedVdsAndFailedRequests)
{
    // A blocked VD is unblocked and keeps its cache for now.
    controller["lds"][0]["currentAccessPolicy"] = 3;
    controller["lds"][0]["accessPolicyStatus"] = 1;
    RunResult r = cmd({"/c0/v0", "delete", "preservedcache", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(dcmds("0x03040010").size(), 1u);
    // One delete does not both unblock and discard, so the cache must still be there after this
    // run.
    EXPECT_TRUE(dcmds(kOpDiscard).empty());

    controller["faults"] = OJson::array({{{"opcode", "0x03040010"}, {"status", 4}}});
    r = cmd({"/c0/v0", "delete", "preservedcache", "J"});
    // The exit status is the firmware's 4, while the row has the general code 255.
    EXPECT_EQ(r.exitStatus, 4) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"], OJson::parse(R"([{"Ctrl": 0, "VD": 0, "Status": "Failed", "ErrCd": 255,
        "ErrMsg": "Remove Blocked access failed"}])"));

    // A refused discard is a row, the next VD is still handled, and the
    // exit status is that of the refused discard, the first failure.
    controller["lds"][0].erase("currentAccessPolicy");
    // A VD 0 still blocked would get the unblocking request instead of a discard, and the fault
    // set below would not meet it.
    controller["lds"][0].erase("accessPolicyStatus");
    // One time only, so that VD 0's discard is refused and VD 2's goes through.
    controller["faults"] = OJson::array({{{"opcode", kOpDiscard}, {"status", 3}, {"times", 1}}});
    r = cmd({"/c0/v0,2", "delete", "preservedcache", "J"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::parse(R"([{"Ctrl": 0, "VD": 0, "Status": "Failed", "ErrCd": 255,
        "ErrMsg": "Virtual Drive preserved Cache Data Not Cleared."}])"));
    EXPECT_EQ(sentMboxes(kOpDiscard), (std::vector<std::string>{discardMbox(0), discardMbox(2)}));
    r = again({"/c0", "show", "preservedcache", "J"});
    // The refused discard leaves VD 0 marked; only VD 2 has left the list.
    EXPECT_EQ(column(doc(r)["Response Data"], "VD"), (std::vector<std::string>{"0", "9", "70"}));
}

} // namespace
} // namespace quovarn

#endif
