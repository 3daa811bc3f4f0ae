// /cN/eM/sK download src=<image> parallel and download status: one
// prepare for a map of drives, one transfer to a drive of the map, the
// row of each drive from its own outcome, and the controller's status
// table of the update while it lasts.

#include "tests/commands_flash/DrvFwRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::Bytes;
using test::ojson;
using test::RunResult;

const char* const kParallel = "\"pdOpParallelFwUpdate\": 1";
const char* const kBarred = "\"allowedOps\": \"00000100\"";

class DrvFwParallel : public test::DrvFwRun {
protected:
    static ojson statusRow(const char* slot, int id, int code, const char* description)
    {
        // The document shows -1 (no part in the update) by its low byte.
        return ojson{{"EID:Slot", slot}, {"DeviceID", id}, {"RetCode", code & 0xFF}, {"Description", description}};
    }
};

TEST_F(DrvFwParallel, OnePrepareForTheMapAndOneTransferToADriveOfIt)
{
    const Bytes fw = firmware(100000);
    RunResult r = load(fw, {"/c0/e252/s0,2,3", "download", "src=", "parallel", "J"}, kParallel);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Drive Firmware Download Initiated");
    EXPECT_FALSE(status(r).contains("Detailed Status")) << r.out;
    EXPECT_EQ(r.err, "Starting microcode update .....please wait...\nFlashing PD image .....please wait...\n");
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"010001000000000000000000"});
    // Device ids 4, 6 and 7: bits 4, 6 and 7 of map byte 0.
    EXPECT_EQ(block(), expectedBlock(4, 100000, "d0"));
    const std::vector<std::string> sent = scsi();
    ASSERT_EQ(sent.size(), 4u);
    for (const std::string& s : sent)
        EXPECT_EQ(s.substr(0, 2), "7 ") << s;
    EXPECT_EQ(field(downloadLines("activate").at(0), "hash"), hash(test::fnv1a(fw)));
    EXPECT_EQ(revision(4), "QV02");
    EXPECT_EQ(revision(5), "QS01");
    EXPECT_EQ(revision(6), "QV02");
    EXPECT_EQ(revision(7), "QV02");

    // The status of the update, for a list with a drive that took no part.
    r = again({"/c0/e252/s0-2", "download", "status", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "None");
    const ojson data = document(r)["Response Data"];
    EXPECT_EQ(data["Drive Firmware Download status"],
              ojson::array({statusRow("252:0", 4, 0, "Success"),
                            statusRow("252:1", 5, -1, "Firmware update not in progress"),
                            statusRow("252:2", 6, 0, "Success")}));
    EXPECT_EQ(mailboxes("0x01130300"), std::vector<std::string>{"000000000000000000000000"});

    r = again({"/c0/e252/s0-2", "download", "status"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Description = None"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("252:1           5     255 Firmware update not in progress"), std::string::npos) << r.out;
    // The legend under the table (text only).
    EXPECT_NE(r.out.find("EID=Enclosure Device ID"), std::string::npos) << r.out;
}

TEST_F(DrvFwParallel, StatusTableShowsEachDrivesCodeWhileTheDescriptionKeepsIt)
{
    // Drive 6 answers status 12; the status stays 20 seconds.
    const std::string members = "\"parallelFwStatusSeconds\": 20";
    RunResult r = run({machine(kParallel, members)}, {"/c0/e252/s2", "download", "src=" + image(firmware(4096), "fw.bin"),
                                                      "parallel", "force"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(mailboxes("0x01130200"), std::vector<std::string>{"010001010000000000000000"});
    EXPECT_EQ(block(), expectedBlock(1, 4096, "40"));

    r = again({"/c0/e252/s2", "download", "status", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Drive Firmware Download status"],
              ojson::array({statusRow("252:2", 6, 0, "Success")}));

    // 30 seconds later (a mode E activation waits its delay) it is gone.
    r = again({"/c0/e252/s0", "download", "src=" + dir.file("fw.bin"), "mode=e", "offline", "activatenow", "delay=30"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    r = again({"/c0/e252/s2", "download", "status", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Parallel Drive FW Update is not in progress");

    // A status the description gives: a failed drive shows the firmware's text.
    const std::string given =
        "\"parallelFwStatus\": {\"drives\": {\"4\": 0, \"6\": 12}}";
    r = run({machine(kParallel, given)}, {"/c0/e252/s0,2,3", "download", "status", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Drive Firmware Download status"],
              ojson::array({statusRow("252:0", 4, 0, "Success"), statusRow("252:2", 6, 12, "device does not exist"),
                            statusRow("252:3", 7, -1, "Firmware update not in progress")}));
}

TEST_F(DrvFwParallel, RefusalsBeforeTheDriveLoop)
{
    RunResult r = load(firmware(4096), {"/c0/e252/s0,2", "download", "src=", "parallel", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "FW does not support Parallel Drive FW Update.");
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    r = load(firmware(4096), {"/c0/e252/s0", "download", "status", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "FW does not support Parallel Drive FW Update.");

    // SAS drives, then the SATA drive: refused when it is reached.
    r = load(firmware(4096), {"/c0/e252/s0-1", "download", "src=", "parallel", "J"}, kParallel);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Mix of SAS and SATA drives in FW download is not allowed");
    EXPECT_TRUE(mailboxes("0x01130200").empty());

    r = load(firmware(4096), {"/c0/e252/s0", "download", "status", "J"}, kParallel);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Parallel Drive FW Update is not in progress");
}

TEST_F(DrvFwParallel, EachDriveGetsOneRowFromItsOwnOutcome)
{
    // Drive 4 does not allow a download: it gets its failure row only, and
    // the map (and the transfer) hold drives 6 and 7.
    RunResult r = load(firmware(4096), {"/c0/e252/s0,2,3", "download", "src=", "parallel", "J"}, kParallel, "", kBarred);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0", "Operation not allowed.", 255), row("/c0/e252/s2", "-", 0),
                                     row("/c0/e252/s3", "-", 0)}));
    EXPECT_EQ(block(), expectedBlock(1, 4096, "c0"));
    EXPECT_EQ(scsi(), std::vector<std::string>{"7 " + wb10(7, 0, 4096) + " 4096"});
    EXPECT_EQ(revision(4), "QS01");
    EXPECT_EQ(clock() - kStart, 300);

    // No drive in the map: nothing is sent.
    r = load(firmware(4096), {"/c0/e252/s0", "download", "src=", "parallel", "J"}, kParallel, "", kBarred);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Firmware Download Failed.");
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0", "Operation not allowed.", 255)}));
    EXPECT_TRUE(mailboxes("0x01130200").empty());
    EXPECT_TRUE(scsi().empty());
}

TEST_F(DrvFwParallel, FailedPrepareShowsTheControllersStatus)
{
    RunResult r = load(firmware(4096), {"/c0/e252/s0,2", "download", "src=", "parallel", "J"}, kParallel,
                       "\"faults\": [{\"opcode\": \"0x01130200\", \"status\": 3}]");
    // The command ends with the prepare's code; the status display found
    // nothing in progress and printed its own document. The drives get no
    // rows of the prepare's failure: the status display reports them.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Description"], "Firmware Download Status Failed.");
    EXPECT_TRUE(rows(r).is_null() || rows(r).empty()) << r.out;
    EXPECT_EQ(mailboxes("0x01130300").size(), 1u);
    EXPECT_TRUE(scsi().empty());

    // A drive failed in the loop: its row, and a "-" row for the drive
    // reached after it; nothing more from the failed prepare.
    r = load(firmware(4096), {"/c0/e252/s0,2", "download", "src=", "parallel", "J"}, kParallel,
             "\"faults\": [{\"opcode\": \"0x01130200\", \"status\": 3}]", kBarred);
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(rows(r), ojson::array({row("/c0/e252/s0", "Operation not allowed.", 255), row("/c0/e252/s2", "-", 0)}));
}

TEST_F(DrvFwParallel, ModeFiveSendsThePaddedImageOnce)
{
    const Bytes fw = firmware(1000);
    RunResult r = load(fw, {"/c0/e252/s0,2", "download", "src=", "mode=5", "parallel"}, kParallel);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(block(), expectedBlock(1, 1024, "50"));
    EXPECT_EQ(scsi(), std::vector<std::string>{"6 " + wb10(5, 0, 1000) + " 1024"});
    EXPECT_EQ(revision(4), "QV02");
    EXPECT_EQ(revision(6), "QV02");
}

} // namespace
} // namespace quovarn

#endif
