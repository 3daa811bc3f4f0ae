// /cN/vM show bbmt and delete bbmt end to end: the controller's log read
// once for vall and indexed by target id, the per-VD reads with their
// mailboxes, the refusals and messages, and clears that change the model.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// These tests check both the answers to the bbmt commands and the requests behind them: the three
// opcodes select the trace lines of the last run, whose mailboxes show which volume was addressed.
// The fixture describes two volumes with entries and one EPD; cmd() starts from that description
// each time, while again() continues on the machine the last run left, which is how a clear is
// seen to last. This opcode is the read for a single volume, sent by the numbered show.
const char* const kOpLog = "0x030E0100";
// Read of the whole controller's log, sent by show for vall in place of one read per volume.
const char* const kOpList = "0x030E0200";
// Clear for one volume; counting these lines shows whether a refused delete stayed off the
// controller.
const char* const kOpClear = "0x030E0000";

// Volume 4 is described before volume 0 on purpose of the order checks: output by target id, by
// description and by argument can be told apart. The EPD has an array of its own.
class Bbmt : public test::VdPdRun {
protected:
    Bbmt()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"),
                                             test::vdpdDrive(8, 2, "Onln")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7}), test::vdpdArray(1, {8})});
        controller["lds"] = OJson::array({ld(4, "delta", 7, 1), ld(0, "alpha", 5, 2), epd(2)});
        // Without this capability the commands are refused before they reach the log, as the last
        // test shows for delete.
        controller["info"]["vdOpLdBbm"] = 1;
    }
    static OJson ld(int target, const char* name, int corrected, int uncorrected)
    {
        OJson v = test::vdpdLd(target, 0, 1, 2, name);
        // Both volumes lie on array 0, so the start depends on the target to keep them apart:
        // volume 4 takes blocks 400000 to 400999, volume 0 blocks 0 to 999.
        v["spans"][0]["startBlock"] = 100000 * target;
        v["spans"][0]["blocks"] = 1000;
        v["bbmCorrected"] = corrected;
        v["bbmUncorrected"] = uncorrected;
        // Derived from the counts, so the volume's status cannot contradict its log entries.
        v["badBlockStatus"] = corrected + uncorrected > 0 ? 1 : 0;
        return v;
    }
    static OJson epd(int target) { return test::vdpdLd(target, 1, 0, 1, "", 4); }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    static OJson row(int vd, const char* name, int corrected, int uncorrected)
    {
        return {{"VD", vd}, {"Name", name}, {"Corrected entries", corrected}, {"Un-Corrected entries", uncorrected}};
    }
    // The failure row shared by most refusals here. Controller and error code are fixed; a delete
    // that names an unknown volume has a different row, written out where it is tested.
    static OJson statusRow(int vd, const char* message)
    {
        return {{"Ctrl", 0}, {"VD", vd}, {"Status", "Failed"}, {"ErrCd", 255}, {"ErrMsg", message}};
    }
};

// The EPD gives neither a row nor a failure, and the rows come out as 0, 4 although the
// description lists 4 first.
TEST_F(Bbmt, VallReadsTheControllersLogOnceAndIndexesItByTargetId)
{
    RunResult r = cmd({"/c0/vall", "show", "bbmt", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(doc(r)["Response Data"], OJson::array({row(0, "alpha", 5, 2), row(4, "delta", 7, 1)}));
    ASSERT_EQ(dcmds(kOpList).size(), 1u);
    EXPECT_NE(dcmds(kOpList)[0].find(" len=262152 "), std::string::npos);
    EXPECT_EQ(mbox(dcmds(kOpList)[0]), "010000000000000000000000");
    // The counts of both volumes come from the one list read, so no read per volume may appear.
    EXPECT_TRUE(dcmds(kOpLog).empty());

    r = again({"/c0/vall", "show", "bbmt"});
    EXPECT_NE(r.out.find("------------------------------------------------\n"
                         "VD Name  Corrected entries Un-Corrected entries \n"
                         "------------------------------------------------\n"
                         " 0 alpha                 5                    2 \n"
                         " 4 delta                 7                    1 \n"),
              std::string::npos)
        << r.out;

    // The walk ends at the log's entry count.
    controller["bbmLogCount"] = 1;
    // With one entry counted, only the first row remains: volume 4 gets no row at all, not a row
    // of zeros.
    r = cmd({"/c0/vall", "show", "bbmt", "J"});
    EXPECT_EQ(doc(r)["Response Data"], OJson::array({row(0, "alpha", 5, 2)}));
}

// Two kinds of empty have different texts: only EPDs present, and no volume at all. Both succeed.
// In the second case the log is not even requested.
TEST_F(Bbmt, VallEdgeCases)
{
    controller["lds"] = OJson::array({epd(2)});
    RunResult r = cmd({"/c0/vall", "show", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "No VD's have been configured.");
    EXPECT_FALSE(doc(r).contains("Response Data"));

    controller["lds"] = OJson::array();
    controller["arrays"] = OJson::array();
    r = cmd({"/c0/vall", "show", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "No VDs have been configured");
    EXPECT_TRUE(dcmds(kOpList).empty());
}

// Rows follow the argument, so volume 4 comes before 0. The missing volume 9 and the EPD 2 are
// refused alike and the status becomes Failure, yet the exit status stays 0.
TEST_F(Bbmt, NumberedShowReadsEachVd)
{
    RunResult r = cmd({"/c0/v4,0,9,2", "show", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(doc(r)["Response Data"], OJson::array({row(4, "delta", 7, 1), row(0, "alpha", 5, 2)}));
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({statusRow(9, "Invalid VD Number."), statusRow(2, "Invalid VD Number.")}));
    std::vector<std::string> sent;
    for (const auto& line : dcmds(kOpLog))
        sent.push_back(mbox(line));
    // The mailbox starts with the target id, 04 and then 00. Two requests for four numbers show
    // that the refused ones were never sent.
    EXPECT_EQ(sent, (std::vector<std::string>{"040001000000000000000000", "000001000000000000000000"}));
    EXPECT_TRUE(dcmds(kOpList).empty());
}

// Each fault makes the simulated controller answer one opcode with the given status, which is also
// the expected exit status. The check after the loop reuses the fault left by the last case, so
// the vall case with answer 3 has to stay last; there the description is None and the message
// moves to a detail row.
TEST_F(Bbmt, FirmwareAnswersToTheLogReads)
{
    const struct {
        std::vector<std::string> args;
        const char* opcode;
        int answer;
        int exitStatus;
        const char* description;
    } cases[] = {
        {{"/c0/v0", "show", "bbmt", "J"}, kOpLog, 1, 1, "VD bad block management is not enabled."},
        {{"/c0/v0", "show", "bbmt", "J"}, kOpLog, 12, 12, "Invalid VD Number."},
        {{"/c0/v0", "show", "bbmt", "J"}, kOpLog, 3, 3, "Get VD BBM Log List Failed."},
        {{"/c0/vall", "show", "bbmt", "J"}, kOpList, 1, 1, "VD bad block management is not enabled."},
        {{"/c0/vall", "show", "bbmt", "J"}, kOpList, 3, 3, "None"},
    };
    for (const auto& c : cases) {
        controller["faults"] = OJson::array({{{"opcode", c.opcode}, {"status", c.answer}}});
        RunResult r = cmd(c.args);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.args[0] << " " << c.answer << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure");
        EXPECT_EQ(status(r)["Description"], c.description) << c.args[0] << " " << c.answer;
    }
    // The controller's log unread: one row for the whole command.
    EXPECT_EQ(status(cmd({"/c0/vall", "show", "bbmt", "J"}))["Detailed Status"],
              OJson::array({statusRow(0, "Get VD BBM Log List Failed.")}));
}

// The first delete also covers the short form del. The repeated one must go through again(),
// because cmd() would bring the entries back from the description.
TEST_F(Bbmt, DeleteClearsAndASecondDeleteFindsNothing)
{
    RunResult r = cmd({"/c0/v0", "del", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Successfully cleared BBM Log.");
    ASSERT_EQ(dcmds(kOpClear).size(), 1u);
    EXPECT_EQ(mbox(dcmds(kOpClear)[0]), "000001000000000000000000");
    r = again({"/c0/v0", "show", "bbmt", "J"});
    EXPECT_EQ(doc(r)["Response Data"], OJson::array({row(0, "alpha", 0, 0)}));

    r = again({"/c0/v0", "delete", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({statusRow(0, "There is no Bad Block to clear.")}));
    // The second delete learns from the log that nothing is left and sends no clear; it reports
    // Failure with exit status 0.
    EXPECT_TRUE(dcmds(kOpClear).empty());

    // vall: every VD with entries is cleared, and one document tells all.
    r = cmd({"/c0/vall", "delete", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "None");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({statusRow(2, "There is no Bad Block to clear.")}));
    // Volumes 0 and 4 are cleared. Unlike show, delete for vall does not skip the EPD: having no
    // entries, it gives the row that turns the whole status to Failure.
    EXPECT_EQ(dcmds(kOpClear).size(), 2u);
    // Without the EPD each volume has entries, so the same command succeeds.
    controller["lds"] = OJson::array({ld(4, "delta", 7, 1), ld(0, "alpha", 5, 2)});
    r = cmd({"/c0/vall", "delete", "bbmt", "J"});
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Successfully cleared BBM Log.");
    EXPECT_EQ(dcmds(kOpClear).size(), 2u);
}

TEST_F(Bbmt, DeleteRefusals)
{
    RunResult r = cmd({"/c0/v9", "delete", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The row for an unknown volume has an Operation member and no Ctrl, so statusRow() does not
    // fit.
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::parse(R"([{"VD": 9, "Operation": "-", "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "Invalid VD Number."}])"));

    controller["info"]["vdOpLdBbm"] = 0;
    r = cmd({"/c0/v0", "delete", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Get VD BBM Log List Failed.");
    EXPECT_TRUE(dcmds(kOpClear).empty());

    // The capability is switched on again first, or the run would end at the earlier refusal. Only
    // the clear is made to fail, so the log read still finds entries and the command gets as far
    // as sending it.
    controller["info"]["vdOpLdBbm"] = 1;
    controller["faults"] = OJson::array({{{"opcode", kOpClear}, {"status", 3}}});
    r = cmd({"/c0/v0", "delete", "bbmt", "J"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({statusRow(0, "Failed to Clear BBM log.")}));
}

} // namespace
} // namespace quovarn

#endif
