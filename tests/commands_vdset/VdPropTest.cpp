// Virtual-drive properties end to end: the rows, the status and exit code,
// the LD properties written (their bytes in the trace) and what the next
// run's show reads back.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Sets virtual-drive properties on a simulated controller and follows each value from the printed
// row to the bytes written and, for some, to a later show. A run by cmd starts from the JSON
// object controller as the test has edited it, so changes made by an earlier run do not leak into
// it; again, which vdList uses, continues from the state of the run before. The helper writes
// picks the property data out of the latest run's trace, and row builds the row expected for it.
// Both must therefore be used with the order of runs in mind: read the trace first, then call
// vdList, which starts a run of its own.
class VdProp : public test::VdPdRun {
protected:
    VdProp()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Onln"),
                                             test::vdpdDrive(8, 2, "Onln"), test::vdpdDrive(9, 3, "Onln")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7}), test::vdpdArray(1, {8, 9})});
        OJson v0 = test::vdpdLd(0, 0, 1, 2, "alpha");
        v0["defaultCache"] = 0x60; // no read ahead, write through, cached I/O
        v0["currentCache"] = 0x60;
        // The two VDs have different sequence numbers, so a write that mixed up their target and
        // sequence would show in its first four bytes.
        v0["sequence"] = 4;
        OJson v1 = test::vdpdLd(1, 1, 1, 2, "beta");
        // VD 1 starts with no cache bit set, so each bit an option adds can be read directly from
        // its written byte.
        v1["defaultCache"] = 0x00;
        v1["currentCache"] = 0x00;
        v1["sequence"] = 9;
        controller["lds"] = OJson::array({v0, v1});
        // The write policy must be changeable and the energy pack present, so that write back is
        // accepted without a warning; tests of the other cases take these away.
        controller["info"]["vdOpWritePolicy"] = 1;
        controller["energyPack"] = {{"present", true}};
    }
    OJson status(const RunResult& r) { return doc(r)["Command Status"]; }
    // A code of 116 counts as a success that keeps its code, as a reboot is all that is left to
    // do. A negative code marks a failure found without a firmware status, shown as ErrCd 255:
    // row(7, "-", "-", -1, "Invalid VD number") expects "Failed" and 255.
    static OJson row(int vd, const char* property, const char* value, int code = 0, const char* error = "-")
    {
        const bool ok = code == 0 || code == 116;
        return OJson{{"VD", vd},       {"Property", property}, {"Value", value}, {"Status", ok ? "Success" : "Failed"},
                     {"ErrCd", code < 0 ? 255 : code}, {"ErrMsg", error}};
    }
    // The 32 LD property bytes of each write, in hex.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> v;
        for (const auto& line : test::splitLines(dir.read("trace")))
            if (line.rfind("cvfdata dcmd=0x03040000 bytes=", 0) == 0)
                v.push_back(line.substr(30));
        return v;
    }
    // Two hex digits make a byte, so offset 20 is read from characters 40 and 41.
    static std::string byteAt(const std::string& hex, size_t offset) { return hex.substr(2 * offset, 2); }
    // This uses again, so it shows what the last command stored, and it replaces the trace of that
    // command.
    OJson vdList()
    {
        RunResult r = again({"/c0", "show", "J"});
        return doc(r)["Response Data"]["VD LIST"];
    }
};

TEST_F(VdProp, WriteCacheTable)
{
    struct Case {
        const char* value;
        int oem;
        int exitStatus;
        const char* status;
        const char* description;
        // A null value means that the status must have no detailed rows at all, which is how a
        // refused option differs from a failed VD.
        OJson rows;
        const char* byte20; // "" when nothing is written
    } cases[] = {
        {"WB", 0, 0, "Success", "None", OJson::array({row(0, "wrCache", "WB")}), "61"},
        {"WT", 0, 0, "Success", "None", OJson::array({row(0, "wrCache", "WT")}), "60"},
        {"AWB", 0, 0, "Success", "None", OJson::array({row(0, "wrCache", "AWB")}), "71"},
        {"FWB", 2, 0, "Success", "None", OJson::array({row(0, "wrCache", "AWB")}), "71"},
        {"AWB", 2, 255, "Failure", "Unsupported writecache option", OJson(), ""},
        {"FWB", 0, 255, "Failure", "Unsupported writecache option", OJson(), ""},
    };
    for (const Case& c : cases) {
        // The OEM number decides which word for forced write back is known: OEM 0 takes AWB and
        // OEM 2 takes FWB. Both write the same byte and are reported as AWB.
        controller["oem"] = c.oem;
        RunResult r = cmd({"/c0/v0", "set", std::string("wrcache=") + c.value, "J"});
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.value << r.out;
        EXPECT_EQ(status(r)["Status"], c.status) << c.value;
        EXPECT_EQ(status(r)["Description"], c.description) << c.value;
        if (c.rows.is_null())
            EXPECT_FALSE(status(r).contains("Detailed Status")) << c.value;
        else
            EXPECT_EQ(status(r)["Detailed Status"], c.rows) << c.value;
        std::vector<std::string> w = writes();
        // An option refused as unsupported must not reach the firmware, so the table's empty
        // string asks for no write.
        ASSERT_EQ(w.size(), c.byte20[0] ? 1u : 0u) << c.value;
        if (!w.empty()) {
            EXPECT_EQ(w[0].substr(0, 8), "00000400") << "target id 0, sequence 4";
            // VD 0 starts at 0x60. WB adds bit 0 for 0x61, AWB adds bit 4 as well for 0x71, and WT
            // leaves 0x60; the cached I/O bits must survive each change.
            EXPECT_EQ(byteAt(w[0], 20), c.byte20) << c.value;
            const std::vector<std::string> sent = dcmds("0x03040000");
            ASSERT_EQ(sent.size(), 1u);
            // The mailbox repeats the target and sequence that open the data, with the sequence
            // low byte first: 04 00.
            EXPECT_EQ(mbox(sent[0]).substr(0, 8), "00000400");
        }
    }
}

TEST_F(VdProp, WriteBackWithoutEnergyPackWarnsAndShowsTheChange)
{
    controller.erase("energyPack");
    RunResult r = cmd({"/c0/v0", "set", "wrcache=WB", "J"});
    // The setting is stored but not in force, which is a warning in the description and not a
    // failure.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "VD is currently operating in WT mode.\n");
    // Besides the write, the command sends one request of this opcode for VD 0, whose target id
    // makes the mailbox all zeros.
    ASSERT_EQ(dcmds("0x03030000").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x03030000")[0]), "000000000000000000000000");

    r = cmd({"/c0/v0", "set", "wrcache=WB"});
    EXPECT_NE(r.out.find("Description = VD is currently operating in WT mode.\n"), std::string::npos) << r.out;

    // Under OEM 3 the warning names the logical drive.
    controller["oem"] = 3;
    r = cmd({"/c0/v0", "set", "wrcache=WB", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Description"], "LD is currently operating in WT mode.\n");
    // The next check is about the energy pack alone, so the OEM wording is put back.
    controller["oem"] = 0;

    // With the pack, write back takes effect: no warning, the list shows it.
    controller["energyPack"] = {{"present", true}};
    r = cmd({"/c0/v0", "set", "wrcache=WB", "J"});
    EXPECT_EQ(status(r)["Description"], "None") << r.out;
    // The stored byte is 0x61: no read ahead, write back, cached I/O.
    EXPECT_EQ(vdList()[0]["Cache"], "NRWBC");
}

TEST_F(VdProp, CommitAnsweredRebootNeeded)
{
    // Status 116 is not zero, yet it must not be treated as a refusal: the exit status stays 0,
    // and its message appears both in the description and in the row.
    controller["faults"] = OJson::array({{{"opcode", "0x03040000"}, {"status", 116}}});
    RunResult r = cmd({"/c0/v0", "set", "rdcache=RA", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Status ok and reboot is required to take effect");
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(0, "rdCache", "RA", 116, "Status ok and reboot is required to take effect")}));
}

TEST_F(VdProp, TwoVdsTwoOptionsInObjectOrderAndPersisted)
{
    RunResult r = cmd({"/c0/v0,1", "set", "wrcache=WB", "rdcache=RA", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(0, "wrCache", "WB"), row(0, "rdCache", "RA"), row(1, "wrCache", "WB"),
                            row(1, "rdCache", "RA")}));
    std::vector<std::string> w = writes();
    // Each option is a write of its own, so two VDs with two options make four.
    ASSERT_EQ(w.size(), 4u);
    // The read-ahead change starts from the byte the write-back change left.
    EXPECT_EQ(byteAt(w[0], 20), "61");
    // 0x61 with the read-ahead bit 0x04 makes 0x65. Starting again from the original 0x60 would
    // give 0x64 and undo the write back just set.
    EXPECT_EQ(byteAt(w[1], 20), "65");
    EXPECT_EQ(byteAt(w[3], 20), "05");
    // This is VD 1's second write, and it still has the sequence number 9 of the first.
    EXPECT_EQ(w[3].substr(0, 8), "01000900");
    OJson list = vdList();
    EXPECT_EQ(list[0]["Cache"], "RWBC");
    // The last letter shows the I/O policy: VD 0 kept its cached bits (C), while VD 1 never had
    // them (D).
    EXPECT_EQ(list[1]["Cache"], "RWBD");

    r = cmd({"/c0/v0,1", "set", "wrcache=WB", "rdcache=RA"});
    EXPECT_NE(r.out.find("Status = Success"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VD Property Value Status  ErrCd ErrMsg"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 1 rdCache  RA    Success     0 -"), std::string::npos) << r.out;
}

TEST_F(VdProp, UnknownVdNumberAndAccessPolicy)
{
    RunResult r = cmd({"/c0/v7", "set", "accesspolicy=RO", "J"});
    // No request was sent that could fail, so the exit status is 0 although the command reports a
    // failure.
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(7, "-", "-", -1, "Invalid VD number")}));
    EXPECT_TRUE(writes().empty());

    r = cmd({"/c0/v1", "set", "accesspolicy=RO", "pdcache=off", "iopolicy=cached", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(1, "AccPolicy", "RO"), row(1, "PdCac", "Off"), row(1, "IoPolicy", "Cached")}))
        << r.out;
    std::vector<std::string> w = writes();
    ASSERT_EQ(w.size(), 3u);
    // Each policy has its own byte: access at 21, drive cache at 22, and the I/O policy in the
    // cache byte 20, where cached sets 0x60 on VD 1's 0x00.
    EXPECT_EQ(byteAt(w[0], 21), "02");
    EXPECT_EQ(byteAt(w[1], 22), "02");
    EXPECT_EQ(byteAt(w[2], 20), "60");
    OJson list = vdList();
    EXPECT_EQ(list[1]["Access"], "RO");
    EXPECT_EQ(list[1]["Cache"], "NRWTC");
}

TEST_F(VdProp, NamesAndHostAccess)
{
    // These are 15 characters, the longest name accepted; the next command has one more.
    RunResult r = cmd({"/c0/v1", "set", "name=abcdefghijklmno", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Name", "abcdefghijklmno")})) << r.out;
    EXPECT_EQ(vdList()[1]["Name"], "abcdefghijklmno");

    r = cmd({"/c0/v1", "set", "name=abcdefghijklmnop", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(status(r)["Status"], "Failure");
    // The row has "-" in place of the name that was too long.
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(1, "Name", "-", -1, "VD name cannot exceed 15 characters")}));
    EXPECT_TRUE(writes().empty());

    r = cmd({"/c0/v1", "set", "name=a,b", "J"});
    // A second name is an error of the command with exit status 255, whereas a name that is too
    // long only fails its row and exits with 0.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Multiple names not accepted.");
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Name", "b", -1, "Multiple names not accepted.")}));
    EXPECT_TRUE(writes().empty());

    r = cmd({"/c0/v1", "set", "hostaccess=ExclusiveAccess", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(1, "HostAccess", "-", -1, "This feature is not supported on this Controller")}));
}

TEST_F(VdProp, FailedCommitIsNotCarriedByALaterOne)
{
    controller["faults"] = OJson::array({{{"opcode", "0x03040000"}, {"status", 3}, {"times", 1}}});
    RunResult r = cmd({"/c0/v1", "set", "wrcache=WB", "rdcache=RA", "J"});
    // The failed write is the command's result, the later success aside.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(status(r)["Detailed Status"].size(), 2u);
    EXPECT_EQ(status(r)["Detailed Status"][0]["Status"], "Failed");
    EXPECT_EQ(status(r)["Detailed Status"][0]["ErrCd"], 3);
    EXPECT_EQ(status(r)["Detailed Status"][1], row(1, "rdCache", "RA"));
    std::vector<std::string> w = writes();
    ASSERT_EQ(w.size(), 2u);
    // VD 1 starts at 0x00, so read ahead alone gives 0x04. A 0x05 would mean that the refused
    // write-back bit had stayed in the data for the next write.
    EXPECT_EQ(byteAt(w[1], 20), "04") << "the refused write back is not sent again";
}

TEST_F(VdProp, FurtherPropertyBytes)
{
    // Support for these options is read from the controller's info; without the first flag unmap
    // is refused, as the end of this test shows.
    controller["info"]["vdOpScsiUnmap"] = 1;
    controller["info"]["adpOp3VdCacheBypass"] = 1;
    controller["info"]["adpOp2EmulatedDrives"] = 1;
    struct Case {
        std::vector<std::string> options;
        OJson rows;
        // The offset counts into the 32 property bytes and is not used when nothing is written.
        size_t offset;
        const char* byte; // "" when nothing is written
    } cases[] = {
        {{"unmap=on"}, OJson::array({row(1, "SCSI Unmap", "ON")}), 25, "10"},
        {{"autobgi=off"}, OJson::array({row(1, "AutoBGI", "Off")}), 24, "01"},
        {{"cbsize=1", "cbmode=2"}, OJson::array({row(1, "Cachebypass", "-")}), 28, "44"},
        {{"cbsize=1", "cbmode=8", "rdcache=RA"}, OJson::array({row(1, "Cachebypass", "1", -1, "range 0<=val<=7")}), 0, ""},
        {{"cbsize=8", "cbmode=1"}, OJson::array({row(1, "Cachebypass", "8", -1, "range 0<=val<=7")}), 0, ""},
        {{"emulationType=1"}, OJson::array({row(1, "Emulation Type", "1")}), 25, "08"},
        {{"emulationType=3"}, OJson::array({row(1, "Emulation Type", "3", -1, "Invalid Emulation Type.")}), 0, ""},
        {{"emulationType=2"},
         OJson::array({row(1, "Emulation Type", "2", -1, "512E-Force Emulation is disabled on this Controller..")}), 0, ""},
    };
    // Each case starts from the unchanged VD 1. Unmap and the emulation type share byte 25, and
    // the later 0x08 would read 0x18 if the unmap bit 0x10 were carried over.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/c0/v1", "set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 0) << c.options[0] << r.out;
        // The two cache bypass options give one row. If either is out of range, the row shows the
        // cbsize value, and nothing else is done for the VD: the case with rdcache=RA has no
        // rdCache row and no write.
        EXPECT_EQ(status(r)["Detailed Status"], c.rows) << c.options[0];
        std::vector<std::string> w = writes();
        ASSERT_EQ(w.size(), c.byte[0] ? 1u : 0u) << c.options[0];
        if (!w.empty()) {
            EXPECT_EQ(byteAt(w[0], c.offset), c.byte) << c.options[0];
        }
    }
    controller["info"]["vdOpScsiUnmap"] = 0;
    // Even switching the feature off is refused when the controller does not support it.
    RunResult r = cmd({"/c0/v1", "set", "unmap=off", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(1, "SCSI Unmap", "OFF", -1, "SCSI Unmap not supported.")}));
}

TEST_F(VdProp, HideBootDriveAndSecurity)
{
    RunResult r = cmd({"/c0/v1", "set", "hidden=on", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Hidden", "On")})) << r.out;
    // Hiding has a request of its own instead of a property write, but it names the VD in the same
    // way, by target and sequence.
    ASSERT_EQ(dcmds("0x03040020").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x03040020")[0]).substr(0, 8), "01000900");
    // The VD has to be hidden already for this step, so it goes on from the run before.
    r = again({"/c0/v1", "set", "hidden=off", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Hidden", "Off")})) << r.out;
    ASSERT_EQ(dcmds("0x03040030").size(), 1u);

    r = cmd({"/c0/v1", "set", "bootdrive=on", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Boot Drive", "On")})) << r.out;
    ASSERT_EQ(dcmds("0x010C0200").size(), 1u);
    OJson state = OJson::parse(dir.read("state.json"));
    // The record is written with opcode 0x010C0200, but the simulator keeps it under the opcode
    // 0x010C0100.
    const std::string bios = state["controllers"][0]["records"]["0x010C0100"];
    EXPECT_EQ(bios.substr(0, 4), "0100") << "boot device: target id 1";
    unsigned sum = 0;
    for (size_t i = 0; i < 64; ++i)
        sum += std::stoul(bios.substr(2 * i, 2), nullptr, 16);
    // One byte makes up the difference to a multiple of 256: if the other 63 add up to 0x1F3, it
    // has to be 0x0D.
    EXPECT_EQ(sum % 256, 0u) << "the checksum makes the record add up to 0";

    r = cmd({"/c0/v0,1", "set", "bootdrive=on", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Only one VD can be set as Boot Drive.");
    // The command is refused as a whole before any VD is handled, so there are no rows.
    EXPECT_FALSE(status(r).contains("Detailed Status"));

    r = cmd({"/c0/v1", "set", "security=off", "J"});
    EXPECT_EQ(status(r)["Detailed Status"],
              OJson::array({row(1, "Security", "Off", -1, "disabling security is not supported")}))
        << r.out;
    // The validity check comes first.
    controller["lds"][1]["allowedOps"] = 0;
    // The same option now fails with "Not allowed" and the value "-", so the message about
    // disabling security is not reached.
    r = cmd({"/c0/v1", "set", "security=off", "J"});
    EXPECT_EQ(status(r)["Detailed Status"], OJson::array({row(1, "Security", "-", -1, "Not allowed")})) << r.out;
    // The refusal comes from the command itself, with no security request sent to the firmware.
    EXPECT_TRUE(dcmds("0x030C0000").empty());
}

} // namespace
} // namespace quovarn

#endif
