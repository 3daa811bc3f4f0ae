// /cN/vN show and its forms end to end: the VD table, lists naming missing
// or EPD volumes, the operation-status table in every state with both
// time-left rules, auto-BGI and unmap, and the JBOD progress view.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// The fixture keeps a JSON description of one controller; a test edits it, then cmd() builds a
// simulated machine from it and runs the command, while again() runs a further command on the
// machine the previous run left. Edits therefore count only when made before the next cmd().
// Volume 0 is the one plain virtual drive; volumes 1 and 2 carry flag 4, which makes them EPDs, so
// /vN treats them as absent and the JBOD view reaches them. JSON runs are compared through doc(),
// keys(), column() and opRow(), text runs by searching the output.
class VdShow : public test::VdPdRun {
protected:
    VdShow()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(2, 2, "Onln"), test::vdpdDrive(3, 3, "Onln")});
        // The member counts match the volumes below: two drives in array 0 for the RAID 1 volume,
        // one each in arrays 1 and 2 for the single-drive EPDs.
        controller["arrays"] = OJson::array({test::vdpdArray(0, {0, 1}), test::vdpdArray(1, {2}), test::vdpdArray(2, {3})});
        // VD 0 (RAID 1), EPD 1 and a second EPD 2.
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1"), test::vdpdLd(1, 1, 0, 1, "e1", 4),
                                          test::vdpdLd(2, 2, 0, 1, "e2", 4)});
    }
    // ld is the position in the lds list, not the target id; the two agree in this fixture. The
    // whole progress object is replaced, so operations set by an earlier call are gone.
    void progress(int ld, const OJson& ops) { controller["lds"][ld]["progress"] = ops; }
};

// Three volumes are configured but a single row is expected, and the two skipped EPDs leave no
// failure behind: the status stays Success with no detail rows.
TEST_F(VdShow, AllVirtualDrivesSkipEpdsAndCarryTheLegend)
{
    RunResult r = cmd({"/c0/vall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(keys(d["Response Data"]), (std::vector<std::string>{"Virtual Drives"}));
    EXPECT_EQ(column(d["Response Data"]["Virtual Drives"], "DG/VD"), (std::vector<std::string>{"0/0"}));
    // keys() returns the members in document order, so this pins the column order as well as the
    // names.
    EXPECT_EQ(keys(d["Response Data"]["Virtual Drives"][0]),
              (std::vector<std::string>{"DG/VD", "TYPE", "State", "Access", "Consist", "Cache", "Cac", "sCC", "Size",
                                        "Name"}));
    RunResult text = again({"/c0/vall", "show"});
    EXPECT_NE(text.out.find("\nVirtual Drives :\n==============\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("VD=Virtual Drive| DG=Drive Group|Rec=Recovery\n"), std::string::npos) << text.out;
}

// Volume 5 does not exist and volume 1 exists as an EPD; both must give the same message. The
// detail rows follow the order of the argument, 0, 5, 1, and not the numeric order.
TEST_F(VdShow, AListNamingMissingAndEpdVolumesFailsWithBothRows)
{
    RunResult r = cmd({"/c0/v0,5,1", "show", "J"});
    // The result is the status of VD 0's last read.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"VD": 0, "Status": "Success", "ErrCd": 0, "ErrMsg": "-"},
        {"VD": 5, "Status": "Failed", "ErrCd": 255, "ErrMsg": "Invalid VD number"},
        {"VD": 1, "Status": "Failed", "ErrCd": 255, "ErrMsg": "Invalid VD number"}])"));
    // A refused number costs only its own row: the table still shows VD 0.
    EXPECT_EQ(column(d["Response Data"]["Virtual Drives"], "Name"), (std::vector<std::string>{"m1"}));
}

// The one volume left is an EPD, so after skipping it vall has nothing to show. That must read as
// Success with a description and no response data, also for show all.
TEST_F(VdShow, NoVirtualDriveConfiguredIsASuccess)
{
    controller["lds"] = OJson::array({test::vdpdLd(1, 1, 0, 1, "e1", 4)});
    controller["arrays"] = OJson::array({test::vdpdArray(1, {2})});
    RunResult r = cmd({"/c0/vall", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "No VD's have been configured.");
    EXPECT_FALSE(d.contains("Response Data"));
}

// The sections are checked by position, because their order in the document is part of the
// expected output.
TEST_F(VdShow, ShowAllGivesTheDetailSections)
{
    RunResult r = cmd({"/c0/v0", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    std::vector<std::string> k = keys(doc(r)["Response Data"]);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0], "/c0/v0");
    EXPECT_EQ(k[1], "PDs for VD 0");
    EXPECT_EQ(k[2], "VD0 Properties");
}

// The operation-status row of one volume for a command.
OJson opRow(const RunResult& r, const char* section = "VD Operation Status")
{
    // On a non-const document operator[] creates what is absent, so a missing section yields a
    // null row and the caller's comparison fails instead of an exception ending the test.
    return OJson::parse(r.out)["Controllers"][0]["Response Data"][section][0];
}

// Progress counts to 65535 for 100%, and the shown percentage is cut, not rounded: 32767 gives 49.
// Normally the time left is the elapsed time scaled by remaining over done: 13107 is exactly 20%,
// so 600 s gives 600 * 80 / 20 = 2400 s, 40 minutes. With point-in-time progress the elapsed field
// is the seconds per percent: 30 * 80 = 2400 s again.
TEST_F(VdShow, OperationStatesAndTimeLeft)
{
    // Two rows sit on an edge. 16384 is slightly more than a quarter, so the time left falls just
    // under 1800 s and is cut to 29 minutes. 655 shows as 0% yet still gives a time: 900 * 64880 /
    // 655 is about 89148 s, or one day and 45 minutes, so the estimate cannot come from the cut
    // percentage.
    struct Case {
        const char* name;
        OJson ops;
        const char* keyword;
        bool pointInTime;
        OJson row;
    } cases[] = {
        {"running init at 49%", {{"fgi", {{"progress", 32767}, {"elapsed", 30}}}}, "init", false,
         {{"VD", 0}, {"Operation", "INIT"}, {"Progress%", 49}, {"Status", "In progress"},
          {"Estimated Time Left", "30 Seconds"}}},
        {"20% after 600 s", {{"cc", {{"progress", 13107}, {"elapsed", 600}}}}, "cc", false,
         {{"VD", 0}, {"Operation", "CC"}, {"Progress%", 20}, {"Status", "In progress"},
          {"Estimated Time Left", "40 Minutes"}}},
        {"single precision lands a second short", {{"bgi", {{"progress", 16384}, {"elapsed", 600}}}}, "bgi", false,
         {{"VD", 0}, {"Operation", "BGI"}, {"Progress%", 25}, {"Status", "In progress"},
          {"Estimated Time Left", "29 Minutes"}}},
        {"point in time", {{"recon", {{"progress", 13107}, {"elapsed", 30}}}}, "migrate", true,
         {{"VD", 0}, {"Operation", "Migrate"}, {"Progress%", 20}, {"Status", "In progress"},
          {"Estimated Time Left", "40 Minutes"}}},
        {"complete", {{"erase", {{"progress", 65535}, {"elapsed", 9}}}}, "erase", false,
         {{"VD", 0}, {"Operation", "ERASE"}, {"Progress%", 100}, {"Status", "Completed"},
          {"Estimated Time Left", "-"}}},
        {"no progress yet", {{"fgi", {{"progress", 0}, {"elapsed", 5}}}}, "init", false,
         {{"VD", 0}, {"Operation", "INIT"}, {"Progress%", 0}, {"Status", "In progress"},
          {"Estimated Time Left", "0 Seconds"}}},
        {"idle", OJson::object(), "init", false,
         {{"VD", 0}, {"Operation", "INIT"}, {"Progress%", "-"}, {"Status", "Not in progress"},
          {"Estimated Time Left", "-"}}},
        {"days", {{"fgi", {{"progress", 655}, {"elapsed", 900}}}}, "init", false,
         {{"VD", 0}, {"Operation", "INIT"}, {"Progress%", 0}, {"Status", "In progress"},
          {"Estimated Time Left", "1 Days 0 Hours 45 Minutes"}}},
    };
    for (Case& c : cases) {
        progress(0, c.ops);
        // Written for both values, since the controller description outlives the iteration and the
        // point-in-time row would otherwise change the rows after it.
        controller["info"]["adpOp2PointInTimeProgress"] = c.pointInTime ? 1 : 0;
        RunResult r = cmd({"/c0/v0", "show", c.keyword, "J"});
        EXPECT_EQ(r.exitStatus, 0) << c.name << r.out;
        // The whole row is compared, so the idle case also proves that the percentage becomes the
        // text "-" while a running operation gives a number.
        EXPECT_EQ(opRow(r), c.row) << c.name;
    }
}

TEST_F(VdShow, PausedOperationsAndTheJbodView)
{
    // Paused with the running bit clear: paused for the check, which can
    // pause; a paused initialisation reads as not in progress.
    progress(0, {{"cc", {{"progress", 100}, {"paused", true}, {"running", false}}},
                 {"fgi", {{"progress", 100}, {"paused", true}, {"running", false}}}});
    // Both operations carry the same bits, so the differing answers come from the operation alone.
    EXPECT_EQ(opRow(cmd({"/c0/v0", "show", "cc", "J"}))["Status"], "Paused");
    EXPECT_EQ(opRow(cmd({"/c0/v0", "show", "init", "J"}))["Status"], "Not in progress");
    // Paused with the running bit set: still in progress.
    progress(0, {{"cc", {{"progress", 100}, {"paused", true}}}});
    EXPECT_EQ(opRow(cmd({"/c0/v0", "show", "cc", "J"}))["Status"], "In progress");

    // JBOD numbers: the JBOD section and key; a plain VD named as JBOD is refused.
    progress(1, {{"fgi", {{"progress", 32768}, {"elapsed", 10}}}});
    // 32768 is just over 50%, so at 10 s per percent nearly 500 s remain, which is cut to 8
    // minutes. Taken as elapsed time, the same 10 would give only seconds.
    controller["info"]["adpOp2PointInTimeProgress"] = 1;
    RunResult r = cmd({"/c0/jbod1", "show", "init", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(opRow(r, "JBOD Operation Status"),
              OJson::parse(R"({"JBOD": 1, "Operation": "INIT", "Progress%": 50, "Status": "In progress",
                               "Estimated Time Left": "8 Minutes"})"));
    // The reverse of the EPD refusal above: volume 0 exists, but as a plain virtual drive it is no
    // JBOD number.
    r = cmd({"/c0/jbod0", "show", "init", "J"});
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0],
              OJson::parse(R"({"JBOD": 0, "Status": "Failed", "ErrCd": 255, "ErrMsg": "Invalid JBOD number"})"));
}

// The stored flag is the negative of the shown value: bgiDisabled set reads as AutoBGI OFF. The
// row has no progress columns.
TEST_F(VdShow, AutoBgiAndUnmap)
{
    controller["lds"][0]["bgiDisabled"] = true;
    RunResult r = cmd({"/c0/v0", "show", "autobgi", "J"});
    EXPECT_EQ(opRow(r), OJson::parse(R"({"VD": 0, "AutoBGI": "OFF"})")) << r.out;

    // With the capability off, the volume gets a failure row and no response data, so no table
    // with a made-up value appears.
    controller["info"]["vdOpScsiUnmap"] = 0;
    r = cmd({"/c0/v0", "show", "unmap", "J"});
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["ErrMsg"], "SCSI Unmap not supported.");
    EXPECT_FALSE(d.contains("Response Data"));
}

TEST_F(VdShow, ASpannedVirtualDriveListsItsDrivesSpanBySpan)
{
    // The drive list is not in device-id order; span 0 is array 1, which
    // has lost a drive, span 1 array 0.
    controller["drives"] = OJson::array({test::vdpdDrive(5, 0, "Onln"), test::vdpdDrive(3, 1, "Onln"),
                                         test::vdpdDrive(8, 2, "Onln"), test::vdpdDrive(1, 3, "Onln"),
                                         test::vdpdDrive(6, 4, "Onln")});
    // Members are listed as 6, 1 so that array order, id order and slot order all differ. The
    // 0xFFFF member must give no row.
    controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 1}), test::vdpdArray(1, {8, 0xFFFF})});
    OJson ld = test::vdpdLd(0, 1, 1, 2, "r10");
    ld["secondaryLevel"] = 3;
    // The second span points at array 0 after the first pointed at array 1; output sorted by array
    // would start with drive 6 and not with drive 8.
    ld["spans"].push_back({{"startBlock", 0}, {"blocks", 2097152000ull}, {"arrayRef", 0}});
    controller["lds"] = OJson::array({ld});
    RunResult r = cmd({"/c0/v0", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson drives = doc(r)["Response Data"]["PDs for VD 0"];
    // Span 0 gives drive 8 in slot 2, span 1 gives drives 6 and 1 in slots 4 and 3. Drives 5 and 3
    // belong to no array and are not listed.
    EXPECT_EQ(column(drives, "EID:Slt"), (std::vector<std::string>{"252:2", "252:4", "252:3"})) << r.out;
    EXPECT_EQ(column(drives, "DID"), (std::vector<std::string>{"8", "6", "1"}));
    // Each drive's record is read once, in the drive list's order, before
    // any is read again.
    std::vector<std::string> firstReads;
    // The first two mailbox bytes hold the device id, low byte first, so drive 5 reads as 0500.
    // Five different ids among the first five requests show that none was repeated before all were
    // read.
    for (const std::string& line : dcmds("0x02020000"))
        if (firstReads.size() < 5)
            firstReads.push_back(mbox(line).substr(0, 4));
    EXPECT_EQ(firstReads, (std::vector<std::string>{"0500", "0300", "0800", "0100", "0600"}));

    RunResult text = again({"/c0/v0", "show", "all"});
    const size_t at = text.out.find("PDs for VD 0 :");
    ASSERT_NE(at, std::string::npos) << text.out;
    // The leading line end and the trailing space tie each match to the start of a table row.
    // Searching from the heading keeps earlier output out of the comparison.
    const size_t eight = text.out.find("\n252:2 ", at), six = text.out.find("\n252:4 ", at),
                 one = text.out.find("\n252:3 ", at);
    EXPECT_TRUE(eight != std::string::npos && eight < six && six < one) << text.out;
    EXPECT_EQ(text.out.find("\n252:0 ", at), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif
