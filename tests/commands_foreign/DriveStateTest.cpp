// /cN/eE/sS set online|offline|missing|good|jbod|bootdrive|security|taskmgmt
// and del jbod end to end: the row of each drive, the exit status, the
// request in the trace and the state the next /c0 show lists.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Sector 0 holding one MBR user partition (type 83h, 2048 blocks from 2048).
std::string mbrSector()
{
    // Two hex digits stand for one byte, so 1024 digits make the 512 bytes of a sector. put()
    // doubles the byte offset to get the digit position: offset 450 lands on digit 900. Every
    // replacement is as long as what it replaces, so the later offsets stay valid.
    std::string hex(1024, '0');
    auto put = [&hex](size_t offset, const std::string& bytes) { hex.replace(2 * offset, bytes.size(), bytes); };
    put(450, "83");
    put(454, "00080000");
    // Start and length are little-endian 32-bit fields: the bytes 00 08 00 00 read as 0x800, which
    // is 2048.
    put(458, "00080000");
    put(510, "55aa");
    return hex;
}

// changesSent() looks for these opcodes alone. A request outside the list, such as 0x0200E100 or
// 0x010C0100, does not show up there and needs its own dcmds() check.
const std::vector<std::string> kChanges = {"0x02030100", "0x02080100", "0x020C0500", "0x030C0000",
                                           "0x03090000", "0x04070200", "0x010C0200"};

// Fixture with one drive for each state the commands tell apart. Tests edit the controller
// description first and then run cmd(), which starts from that description with a fresh trace.
// again() carries on from the state the previous run left, which is how a change is proved by a
// later show.
class DriveState : public test::VdPdRun {
protected:
    DriveState()
    {
        // RAID 1 on drives 0 (online) and 1 (offline); 2 unconfigured good;
        // 3 a JBOD without partitions; 4 a JBOD with a partition, FDE
        // capable; 5 an EPD whose volume holds an OS; 6 unconfigured bad.
        OJson drives = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Offln"),
                                     test::vdpdDrive(2, 2, "UGood"), test::vdpdDrive(3, 3, "JBOD"),
                                     test::vdpdDrive(4, 4, "JBOD"), test::vdpdDrive(5, 5, "Onln"),
                                     test::vdpdDrive(6, 6, "UBad")});
        // Only drive 4 gets a partition table, so without force drive 3 draws the plain JBOD
        // refusal and drive 4 the one that mentions OS/FS.
        drives[4]["sectors"] = {{"0", mbrSector()}};
        // set security=on is accepted for drive 4 and refused for drive 3; this flag is the
        // difference the table of cases relies on.
        drives[4]["fdeCapable"] = 1;
        drives[5]["epd"] = 1;
        controller["drives"] = drives;
        controller["arrays"] = OJson::array({test::vdpdArray(0, {0, 1}), test::vdpdArray(1, {5})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1"), test::vdpdLd(1, 1, 0, 1, "e5", 4)});
        // The OS sits on the volume of array 1, not in the sectors of drive 5. Type 131 is 83h in
        // decimal, the same type mbrSector() writes.
        controller["lds"][1]["partitions"] = OJson::parse(
            R"({"scheme": "mbr", "entries": [{"boot": true, "type": 131, "first": 2048, "count": 409600}]})");
        // With the mode on, set jbod yields a JBOD. JbodModeOffMakesTheDriveAnEpd replaces this
        // object to get the other path.
        controller["propertyFields"] = {{"enableJBOD", 1}};
    }
    static std::string description(const RunResult& r) { return doc(r)["Command Status"]["Description"]; }
    // The drive's state in the PD LIST of the next /c0 show.
    std::string listedState(int slot)
    {
        // Must be again() and not cmd(): a run from the fixture's description would list the state
        // before the change.
        RunResult r = again({"/c0", "show", "J"});
        const OJson list = doc(r)["Response Data"]["PD LIST"];
        for (const auto& row : list)
            if (row["EID:Slt"] == "252:" + std::to_string(slot))
                return row["State"];
        // No drive state has this name, so a drive that dropped out of the list fails the
        // comparison instead of passing unnoticed.
        return "absent";
    }
    // The boot device the next /c0 show bootdrive names.
    std::string bootDrive()
    {
        RunResult r = again({"/c0", "show", "bootdrive", "J"});
        // Reads the first property of the list. The default covers a property without a Value; an
        // empty list makes at() throw, which fails the test.
        return doc(r)["Response Data"]["Controller Properties"].at(0).value("Value", std::string("absent"));
    }
    std::vector<std::string> changesSent() const
    {
        std::vector<std::string> sent;
        // The result is grouped by opcode in the order of kChanges, not by time. Within one opcode
        // the order of the trace is kept, so a test expecting several opcodes must list them in
        // kChanges order.
        for (const std::string& opcode : kChanges)
            for (const std::string& line : dcmds(opcode))
                sent.push_back(opcode + " " + mbox(line));
        return sent;
    }
    // Builds the expected Detailed Status row. A code below 0 marks a refusal by the tool and
    // becomes ErrCd 255; 0 gives Success; a positive code is kept as it is. For example row(2, -1,
    // "x") has Status Failure and ErrCd 255.
    static OJson row(int slot, int code, const char* message)
    {
        return OJson{{"Drive", "/c0/e252/s" + std::to_string(slot)},
                     {"Status", code == 0 ? "Success" : "Failure"},
                     {"ErrCd", code < 0 ? 255 : code},
                     {"ErrMsg", message}};
    }
};

// Each case runs on its own from the fixture's state. Drive 4 becomes UGood under "set good
// force", yet the later "delete jbod" case finds it a JBOD again, so cases can be added or
// reordered freely.
TEST_F(DriveState, EachSubCommandOnEachKindOfDrive)
{
    struct Case {
        int slot;
        std::vector<std::string> words;
        int exit;
        // The literal text None is expected where set missing or set security=on is refused; the
        // other sub-commands have a Failed text of their own.
        const char* description;
        // Compared only when exit is not 0, because a successful command prints no rows.
        const char* message; // "-" for success
        // Opcode and mailbox of each expected change, empty when the command must be refused
        // before a change is sent. For drive 5, good and security go out under other opcodes than
        // for a plain JBOD, and their mailbox begins with 01, not 05.
        std::vector<std::string> sent;
        const char* stateAfter;
    } cases[] = {
        {1, {"set", "online"}, 0, "Set Drive Online Succeeded.", "-", {"0x02030100 010001001800000000000000"}, "Onln"},
        {0, {"set", "online"}, 255, "Set Drive Online Failed.", "Already in requested state.", {}, "Onln"},
        {0, {"set", "offline"}, 0, "Set Drive Offline Succeeded.", "-", {"0x02030100 000001001000000000000000"},
         "Offln"},
        {2, {"set", "offline"}, 255, "Set Drive Offline Failed.", "Operation not allowed.", {}, "UGood"},
        {6, {"set", "good"}, 0, "Set Drive Good Succeeded.", "-", {"0x02030100 060001000000000000000000"}, "UGood"},
        {3, {"set", "good"}, 255, "Set Drive Good Failed.", "Drive is JBOD! Use 'force' option to confirm.", {},
         "JBOD"},
        {4, {"set", "good"}, 255, "Set Drive Good Failed.", "Drive is JBOD with OS/FS! Use 'force' option to confirm.",
         {}, "JBOD"},
        {4, {"set", "good", "force"}, 0, "Set Drive Good Succeeded.", "-", {"0x02030100 040001000000000000000000"},
         "UGood"},
        {5, {"set", "good"}, 255, "Set Drive Good Failed.", "JBOD has OS/FS, Use 'force' option.", {}, "Onln"},
        {5, {"set", "good", "force"}, 0, "Set Drive Good Succeeded.", "-", {"0x03090000 010001000001000000000000"},
         "UGood"},
        {2, {"set", "jbod"}, 0, "Set Drive JBOD Succeeded.", "-", {"0x02030100 020001004000000000000000"}, "JBOD"},
        {3, {"set", "jbod", "force"}, 255, "Set Drive JBOD Failed.", "Already in requested state.", {}, "JBOD"},
        {6, {"set", "jbod"}, 255, "Set Drive JBOD Failed.", "Operation not allowed.", {}, "UBad"},
        {3, {"del", "jbod"}, 0, "Delete JBOD Drive Succeeded.", "-", {"0x02030100 030001000000000000000000"}, "UGood"},
        {4, {"delete", "jbod"}, 255, "Delete JBOD Drive Failed.",
         "Drive is JBOD with OS/FS! Use 'force' option to confirm.", {}, "JBOD"},
        {4, {"del", "jbod", "force"}, 0, "Delete JBOD Drive Succeeded.", "-", {"0x02030100 040001000000000000000000"},
         "UGood"},
        {5, {"del", "jbod"}, 255, "Delete JBOD Drive Failed.", "JBOD has OS/FS, Use 'force' option.", {}, "Onln"},
        {0, {"del", "jbod"}, 255, "Delete JBOD Drive Failed.", "Operation not allowed.", {}, "Onln"},
        {1, {"set", "missing"}, 0, "Set Drive Missing Succeeded.", "-", {"0x02080100 010001000000000000000000"},
         "UBad"},
        {0, {"set", "missing"}, 255, "None", "Operation not allowed.", {}, "Onln"},
        {4, {"set", "security=on"}, 0, "Set JBOD Security On Succeeded.", "-", {"0x020C0500 040001000000000000000000"},
         "JBOD"},
        {3, {"set", "security=on"}, 255, "None", "Operation not allowed.", {}, "JBOD"},
        {5, {"set", "security=on"}, 0, "Set JBOD Security On Succeeded.", "-", {"0x030C0000 010001000000000000000000"},
         "Onln"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/c0/e252/s" + std::to_string(c.slot)};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("J");
        // Names the drive and the first two words in a failure. The force word is not part of it,
        // so the cases with and without force share a label.
        SCOPED_TRACE(args[0] + " " + c.words[0] + " " + c.words.at(1));
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, c.exit) << r.out;
        EXPECT_EQ(description(r), c.description);
        // The rows are shown when the command failed.
        if (c.exit == 0)
            EXPECT_FALSE(doc(r)["Command Status"].contains("Detailed Status"));
        else
            EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({row(c.slot, -1, c.message)}));
        // Checked before listedState(), which runs a further command. An exact match also catches
        // a surplus request, not just a missing one.
        EXPECT_EQ(changesSent(), c.sent);
        EXPECT_EQ(listedState(c.slot), c.stateAfter);
    }
}

// Without the J argument the output is text. The block is searched as a substring, so the lines
// ahead of "Controller" may vary while the table's widths and rulers may not.
TEST_F(DriveState, TextRowsAndTheKeyOrderOfTheDocument)
{
    RunResult r = cmd({"/c0/e252/s0", "set", "online"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Controller = 0\n"
                         "Status = Failure\n"
                         "Description = Set Drive Online Failed.\n"
                         "\n"
                         "Detailed Status :\n"
                         "===============\n"
                         "\n"
                         "------------------------------------------------------\n"
                         "Drive       Status  ErrCd ErrMsg                      \n"
                         "------------------------------------------------------\n"
                         "/c0/e252/s0 Failure   255 Already in requested state. \n"
                         "------------------------------------------------------\n"),
              std::string::npos)
        << r.out;
    // Drive 1 starts offline, so this succeeds, and the key list below must therefore end at
    // Description with no Detailed Status.
    r = again({"/c0/e252/s1", "set", "online", "J"});
    EXPECT_EQ(keys(doc(r)["Command Status"]),
              (std::vector<std::string>{"CLI Version", "Operating system", "Controller", "Status", "Description"}));
    // The firmware refuses a second change of the same kind: it says why.
    r = again({"/c0/e252/s1", "set", "offline", "J"});
    // The previous run brought drive 1 online and again() kept that, so offline is a real change
    // here: Offln, Onln, then Offln once more.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(listedState(1), "Offln");
}

TEST_F(DriveState, JbodModeOffMakesTheDriveAnEpd)
{
    // Replaces the whole propertyFields object, and has to come before cmd() to take effect in
    // that run.
    controller["propertyFields"] = {{"enableJBOD", 0}};
    RunResult r = cmd({"/c0/e252/s2", "set", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Set Drive JBOD Succeeded.");
    EXPECT_EQ(changesSent(), (std::vector<std::string>{"0x04070200 020001000000000000000000"}));
    // An EPD is listed as Onln, not JBOD, so the epd flag in the next check is what tells it from
    // an ordinary array member.
    EXPECT_EQ(listedState(2), "Onln");
    EXPECT_EQ(stateDrive(2)["epd"], 1);
    // Also for a drive in the JBOD state: the firmware's answer decides.
    r = cmd({"/c0/e252/s3", "set", "jbod", "J"});
    // The count of one belongs to drive 3 alone, as cmd() began a new trace. With the mode on, the
    // same drive is refused with "Already in requested state." and nothing is sent.
    ASSERT_EQ(dcmds("0x04070200").size(), 1u);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_NE(doc(r)["Command Status"]["Detailed Status"][0]["ErrMsg"], "Already in requested state.");
}

TEST_F(DriveState, BootDrive)
{
    RunResult r = cmd({"/c0/e252/sall", "set", "bootdrive=on", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(r), "Only one drive can be set as Boot Drive.");
    // 0x010C0100 is not in kChanges, so changesSent() being empty would not prove that it was left
    // out.
    EXPECT_TRUE(dcmds("0x010C0100").empty());
    EXPECT_TRUE(changesSent().empty());

    r = cmd({"/c0/e252/s2", "set", "bootdrive=on", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({row(2, -1, "Drive is not a JBOD.")}));
    EXPECT_TRUE(changesSent().empty());

    r = again({"/c0/e252/s3", "set", "bootdrive=on", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Set Drive Boot Drive Succeeded.");
    ASSERT_EQ(dcmds("0x010C0200").size(), 1u);
    EXPECT_EQ(bootDrive(), "PD:252_3");

    // The EPD boots through its volume.
    r = again({"/c0/e252/s5", "set", "bootdrive=on", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(bootDrive(), "PD:252_5");

    // Turning off accepts a list, unlike turning on. Slot 5 was the boot drive and is not in this
    // list, yet the next show must name no boot drive at all.
    r = again({"/c0/e252/s3,4", "set", "bootdrive=off", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Unset Drive Boot Drive Succeeded.");
    EXPECT_EQ(dcmds("0x010C0200").size(), 2u);
    EXPECT_EQ(bootDrive(), "No Boot Drive");
}

TEST_F(DriveState, TaskManagementGoesFirstWithItsType)
{
    // The fourth mailbox byte carries the type: 01 for both abort and stop, 02 for reset and 03
    // for lunreset. The first byte is the drive, 02.
    const struct {
        const char* word;
        const char* mbox;
    } cases[] = {{"abort", "020000010000000000000000"},
                 {"stop", "020000010000000000000000"},
                 {"reset", "020000020000000000000000"},
                 {"lunreset", "020000030000000000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        RunResult r = cmd({"/c0/e252/s2", "set", "taskmgmt", c.word, "J"});
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(description(r), "Drive Task MGMT Succeeded.");
        // An ASSERT, because the checks below index element 0 of the same list.
        ASSERT_EQ(dcmds("0x0200E100").size(), 1u);
        EXPECT_EQ(mbox(dcmds("0x0200E100")[0]), c.mbox);
        EXPECT_NE(dcmds("0x0200E100")[0].find(" len=0 dir=none status=0x00"), std::string::npos);
        // Task management must not ask for the allowed-operations word first, so this read has to
        // be missing from the trace.
        EXPECT_TRUE(dcmds("0x020A0000").empty());
    }
    // The firmware's status is the drive's.
    controller["faults"] = OJson::array({{{"opcode", "0x0200E100"}, {"status", 0x0C}}});
    RunResult r = cmd({"/c0/e252/s2", "set", "taskmgmt", "reset", "J"});
    // The firmware's 0x0C comes through as exit status 12 and as ErrCd 12. Refusals decided by the
    // tool give 255 instead.
    EXPECT_EQ(r.exitStatus, 0x0C);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrCd"], 0x0C);
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
}

TEST_F(DriveState, AnAbsentDriveFailsTheCommandButThePresentOneChanges)
{
    // The fixture fills slots 0 to 6, so 7 names no drive.
    RunResult r = cmd({"/c0/e252/s2,7", "set", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    const OJson rows = doc(r)["Command Status"]["Detailed Status"];
    ASSERT_EQ(rows.size(), 2u) << r.out;
    // The row of the absent drive comes first although it was named last. The row of drive 2
    // follows with Success: one failed drive makes the command show the rows of all drives named.
    EXPECT_EQ(rows[0]["ErrMsg"], "Drive not found");
    EXPECT_EQ(rows[1], row(2, 0, "-"));
    EXPECT_EQ(listedState(2), "JBOD");
}

TEST_F(DriveState, ChecksThatCannotAnswerRefuse)
{
    // The allowed-operations word cannot be read: no permission.
    controller["faults"] = OJson::array({{{"opcode", "0x020A0000"}, {"status", 0x03}}});
    // Without the fault this very command succeeds in the table of cases, so the refusal comes
    // from the failed read alone.
    RunResult r = cmd({"/c0/e252/s1", "set", "online", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({row(1, -1, "Operation not allowed.")}));
    EXPECT_TRUE(changesSent().empty());

    // An unreadable disk may hold partitions: force is asked for.
    controller["faults"] = OJson::array();
    // 0x28 is the SCSI READ(10) command and status 0x02 is CHECK CONDITION. Drive 3 has no
    // partitions and is deleted without force when it can be read.
    controller["drives"][3]["faults"] = OJson::array({{{"cdb", 0x28}, {"status", 0x02}}});
    r = cmd({"/c0/e252/s3", "del", "jbod", "J"});
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::array({row(3, -1, "Drive is JBOD with OS/FS! Use 'force' option to confirm.")}));
    EXPECT_TRUE(changesSent().empty());

    // The JBOD mode cannot be read: the request is refused with the read's status.
    controller["drives"][3].erase("faults");
    controller["faults"] = OJson::array({{{"opcode", "0x01020100"}, {"status", 0x03}}});
    r = cmd({"/c0/e252/s2", "set", "jbod", "J"});
    // Unlike the unreadable allowed-operations word, which ends in 255, this failed read passes
    // its own status 0x03 on to the exit status and ErrCd.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrCd"], 3);
    EXPECT_TRUE(changesSent().empty());
    controller["faults"] = OJson::array();

    // A drive marked EPD without a volume of its own cannot be returned.
    controller["drives"][3].erase("faults");
    // Drive 2 belongs to no array of the fixture, so the flag has no volume behind it.
    controller["drives"][2]["epd"] = 1;
    r = cmd({"/c0/e252/s2", "del", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::array({row(2, -1, "Operation not allowed.")}));
    EXPECT_TRUE(changesSent().empty());
}

} // namespace
} // namespace quovarn

#endif
