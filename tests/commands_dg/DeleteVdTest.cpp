// /cN/vN del, /cN/vall del, /cN/jbodN del and /cN del config end to end:
// the rows, the delete and clear requests with their mailbox bytes, the
// OS/FS guard, and the next show proving what went.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class DeleteVd : public test::VdPdRun {
protected:
    DeleteVd()
    {
        // VD 0 RAID 1 on drives 0 and 1, VD 1 RAID 0 on drive 2 (it holds
        // an MBR partition), a JBOD volume 2 on drive 3, drive 4 unconfigured.
        controller["drives"] = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(2, 2, "Onln"), test::vdpdDrive(3, 3, "Onln"),
                                             test::vdpdDrive(4, 4, "UGood")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {0, 1}), test::vdpdArray(1, {2}), test::vdpdArray(2, {3})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1"), test::vdpdLd(1, 1, 0, 1, "os"),
                                          test::vdpdLd(2, 2, 0, 1, "j2", 4)});
        controller["lds"][1]["partitions"] = OJson::parse(
            R"({"scheme": "mbr", "entries": [{"boot": true, "type": 131, "first": 2048, "count": 409600}]})");
    }
    // Byte n of a request's mailbox.
    static std::string mboxByte(const std::string& line, int n) { return mbox(line).substr(2 * n, 2); }
    std::vector<std::string> vdNames(RunResult r)
    {
        OJson d = doc(r);
        std::vector<std::string> names;
        for (const auto& row : d["Response Data"]["Virtual Drives"])
            names.push_back(row["Name"]);
        return names;
    }
};

TEST_F(DeleteVd, AnUnusedNumberIsARowAndNoRequest)
{
    RunResult r = cmd({"/c0/v9", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Failure");
    EXPECT_EQ(d["Command Status"]["Description"], "Delete VD failed");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"VD": 9, "Operation": "Delete", "Status": "Failed", "ErrCd": 255, "ErrMsg": "Invalid VD number"}])"));
    EXPECT_TRUE(dcmds("0x03090000").empty());
}

TEST_F(DeleteVd, AnOsVolumeNeedsForceThenGoesWithItsDrive)
{
    RunResult r = cmd({"/c0/v1", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Delete VD failed");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"VD": 1, "Operation": "Delete", "Status": "Failed", "ErrCd": 255,
         "ErrMsg": "VD has OS/FS, use 'force' option"}])"));
    EXPECT_TRUE(dcmds("0x03090000").empty());

    r = again({"/c0/v1", "del", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "Delete VD succeeded");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    const auto sent = dcmds("0x03090000");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mboxByte(sent[0], 0), "01"); // target id
    EXPECT_EQ(mboxByte(sent[0], 4), "01"); // force
    EXPECT_EQ(mboxByte(sent[0], 5), "01");
    EXPECT_EQ(mboxByte(sent[0], 6), "00"); // no discard cache
    // After the firmware's yes, the OS lets the volume go.
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.find("opcode=0x03090000"), trace.find("sysfs write")) << trace;

    EXPECT_EQ(vdNames(again({"/c0/vall", "show", "J"})), (std::vector<std::string>{"m1"}));
    r = again({"/c0/e252/s2", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "UGood") << r.out;
}

TEST_F(DeleteVd, ARepeatedNumberIsHandledOnceAndTextSaysSucceeded)
{
    RunResult r = cmd({"/c0/v0,0", "del", "force"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Delete VD succeeded\n"), std::string::npos) << r.out;
    const auto sent = dcmds("0x03090000");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(mboxByte(sent[0], 0), "00");
}

TEST_F(DeleteVd, EveryVdSkipsTheJbodVolume)
{
    RunResult r = cmd({"/c0/vall", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // VD 0 goes, VD 1 holds an OS and stays; the JBOD volume has no row.
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::parse(R"([
        {"VD": 0, "Operation": "Delete", "Status": "Success", "ErrCd": 0, "ErrMsg": "-"},
        {"VD": 1, "Operation": "Delete", "Status": "Failed", "ErrCd": 255,
         "ErrMsg": "VD has OS/FS, use 'force' option"}])"));
    ASSERT_EQ(dcmds("0x03090000").size(), 1u);
    r = again({"/c0/vall", "del", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    ASSERT_EQ(dcmds("0x03090000").size(), 1u);
    EXPECT_EQ(mboxByte(dcmds("0x03090000")[0], 0), "01");
    OJson lds = OJson::parse(dir.read("state.json"))["controllers"][0]["lds"];
    ASSERT_EQ(lds.size(), 1u);
    EXPECT_EQ(lds[0]["name"], "j2");
}

TEST_F(DeleteVd, TheJbodFormsDeleteOnlyJbodVolumes)
{
    RunResult r = cmd({"/c0/jbod0", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0],
              OJson::parse(R"({"JBOD": 0, "Operation": "Delete", "Status": "Failed", "ErrCd": 255,
                               "ErrMsg": "Invalid JBOD number"})"));
    EXPECT_TRUE(dcmds("0x03090000").empty());
    r = again({"/c0/jbod2", "del", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Delete JBOD succeeded");
    ASSERT_EQ(dcmds("0x03090000").size(), 1u);
    EXPECT_EQ(mboxByte(dcmds("0x03090000")[0], 0), "02");
}

TEST_F(DeleteVd, SnapshotAndCacheRules)
{
    controller["lds"][0]["snapshot"] = 1;
    RunResult r = cmd({"/c0/v0", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrMsg"], "Snapshot is Enabled");
    EXPECT_TRUE(dcmds("0x03090000").empty());

    controller["lds"][0]["snapshot"] = 0;
    controller["info"]["adpOp3DiscardCacheOnLdDelete"] = 0;
    r = cmd({"/c0/v0", "del", "discardcache", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "DiscardCache not supported on Virtual Drive");
    EXPECT_TRUE(dcmds("0x03090000").empty());

    controller["info"]["adpOp3DiscardCacheOnLdDelete"] = 1;
    r = cmd({"/c0/v0", "del", "discardcache", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    ASSERT_EQ(dcmds("0x03090000").size(), 1u);
    EXPECT_EQ(mboxByte(dcmds("0x03090000")[0], 4), "01");
    EXPECT_EQ(mboxByte(dcmds("0x03090000")[0], 6), "01");
}

TEST_F(DeleteVd, ARefusedDeleteShowsTheFirmwareTextAndKeepsTheOsDisk)
{
    controller["faults"] = OJson::parse(R"([{"opcode": "0x03090000", "status": 3}])");
    RunResult r = cmd({"/c0/v0", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson row = doc(r)["Command Status"]["Detailed Status"][0];
    EXPECT_EQ(row["ErrCd"], 3);
    EXPECT_NE(row["ErrMsg"], "Delete VD failed");
    EXPECT_NE(row["ErrMsg"], "-");
    // Nothing asked the OS to let the volume go.
    EXPECT_EQ(dir.read("trace").find("sysfs write"), std::string::npos) << dir.read("trace");
    EXPECT_EQ(vdNames(again({"/c0/vall", "show", "J"})), (std::vector<std::string>{"m1", "os"}));
}

// On kernels without sysfs the tool itself removes the volume's SCSI device
// through /proc/scsi/scsi. The device is looked up while the firmware still
// knows the volume, and removed only once the firmware took the change.
class DeleteVdOlderKernel : public DeleteVd {
protected:
    DeleteVdOlderKernel() { hostRelease = "2.4.21"; }
    std::vector<std::string> procLines() const
    {
        std::vector<std::string> v;
        for (const auto& line : test::splitLines(dir.read("trace")))
            if (line.find("path=/proc/scsi/scsi") != std::string::npos)
                v.push_back(line.substr(line.find(" text=") + 6));
        return v;
    }
};

TEST_F(DeleteVdOlderKernel, TheVolumeLeavesTheOsAfterTheFirmwareDeletedIt)
{
    RunResult r = cmd({"/c0/v0", "del", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Delete VD succeeded");
    EXPECT_EQ(procLines(), (std::vector<std::string>{"scsi_remove-single-device_0_2_0_0\\n"}));
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.find("opcode=0x03020000"), trace.find("opcode=0x03090000")) << trace;
    EXPECT_LT(trace.find("opcode=0x03090000"), trace.find("path=/proc/scsi/scsi")) << trace;
}

TEST_F(DeleteVdOlderKernel, ARefusedDeleteLeavesTheOsDevice)
{
    controller["faults"] = OJson::parse(R"([{"opcode": "0x03090000", "status": 3}])");
    RunResult r = cmd({"/c0/v0", "del", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrCd"], 3);
    EXPECT_TRUE(procLines().empty()) << dir.read("trace");
}

TEST_F(DeleteVdOlderKernel, ClearingTheConfigurationRemovesEveryVolume)
{
    RunResult r = cmd({"/c0", "del", "config", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(procLines(), (std::vector<std::string>{"scsi_remove-single-device_0_2_0_0\\n",
                                                     "scsi_remove-single-device_0_2_1_0\\n",
                                                     "scsi_remove-single-device_0_2_2_0\\n"}));
    const std::string trace = dir.read("trace");
    EXPECT_LT(trace.find("opcode=0x04030000"), trace.find("path=/proc/scsi/scsi")) << trace;

    controller["faults"] = OJson::parse(R"([{"opcode": "0x04030000", "status": 3}])");
    r = cmd({"/c0", "del", "config", "force", "J"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_TRUE(procLines().empty()) << trace;
}

TEST_F(DeleteVd, ClearConfigurationGuardsTheOsVolume)
{
    RunResult r = cmd({"/c0", "del", "config", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "VD has OS/FS, use 'force' option");
    EXPECT_TRUE(dcmds("0x04030000").empty());

    r = again({"/c0", "del", "config", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Configuration cleared successfully");
    ASSERT_EQ(dcmds("0x04030000").size(), 1u);
    EXPECT_EQ(mboxByte(dcmds("0x04030000")[0], 0), "01");
    r = again({"/c0/e252/s0", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "UGood") << r.out;
}

TEST_F(DeleteVd, ClearWithCachedLumatierDataAsksForForce)
{
    controller["lds"].erase(1);
    controller["lumatierCachedData"] = 1;
    RunResult r = cmd({"/c0", "del", "config"});
    EXPECT_EQ(r.exitStatus, 102) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Please use 'force' option"), std::string::npos) << r.out;
    ASSERT_EQ(dcmds("0x04030000").size(), 1u);
    EXPECT_EQ(mboxByte(dcmds("0x04030000")[0], 0), "00");
    r = again({"/c0", "del", "config", "J"});
    EXPECT_EQ(r.exitStatus, 102) << r.out;
    EXPECT_EQ(r.out.find("Please use"), std::string::npos) << r.out; // a plain-text line only
}

} // namespace
} // namespace quovarn

#endif
