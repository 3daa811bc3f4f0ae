// /cN/vN del and /cN delete config on an HBA with integrated RAID, run end
// to end: the boot guard over the volumes' partition tables (an active MBR
// partition or an EFI system partition keeps a volume unless forced), the
// rows and codes, the requests the guard and the deletion send, and what
// the next run shows.

#include "tests/hba_commands/RaidRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd::raidrun {
namespace vddelete {

constexpr const char* kEfiSystem = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B";

// twoMirrors with the second volume's disk partitioned as given.
Json withSystemDisk(const char* scheme, const Json& entries)
{
    Json raid = twoMirrors();
    raid["volumes"][1][scheme] = entries;
    return raid;
}

Json activeMbr() { return Json::array({{{"status", "0x80"}, {"type", "0x83"}, {"start", 2048}, {"sectors", 4096}}}); }

class HbaDeleteVd : public RaidRun {
protected:
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Json& v : savedVolumes())
            out.push_back(v["name"]);
        return out;
    }
};

TEST_F(HbaDeleteVd, ABootableVolumeIsKeptAndTheOtherDeleted)
{
    watchLibrary();
    test::RunResult r = start({"/c1/vall", "del", "J"}, raidMachine(withSystemDisk("mbr", activeMbr())));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "None");
    // Negative codes are written as 255.
    EXPECT_EQ(status["Detailed Status"],
              Json::array({row("Drive", "/c1/v1", "Success", 0, "-"),
                           row("Drive", "/c1/v2", "Failure", 255, "VD has OS/FS, use 'force' option")}));
    // Per volume its map and the partition table of its disk; only the
    // first is read and deleted.
    EXPECT_EQ(requestsFrom("1/13"),
              (std::vector<std::string>{"1/13", "1/12", "0/8", "3/0", "3/3", "1/12", "0/8"}));
    EXPECT_EQ(raidActions().size(), 1u);
    EXPECT_EQ(raidActions().at(0).rfind("action=0x03 voldevhandle=0x03FF ", 0), 0u) << raidActions().at(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"system"}));

    r = again({"/c1/vall", "show", "J"});
    ASSERT_EQ(document(r)["Response Data"]["Virtual Drives"].size(), 1u);
    EXPECT_EQ(document(r)["Response Data"]["Virtual Drives"][0]["Name"], "system");

    // Forced: no map and no partition table is read.
    r = start({"/c1/vall", "del", "force", "J"}, raidMachine(withSystemDisk("mbr", activeMbr())));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "VD Delete successful");
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "3/0", "3/3", "3/0", "3/3"}));
    EXPECT_TRUE(names().empty());
}

TEST_F(HbaDeleteVd, WhatMakesADiskBootable)
{
    const struct {
        const char* scheme;
        Json entries;
        bool kept;
    } cases[] = {
        {"mbr", activeMbr(), true},
        {"mbr", Json::array({nullptr, {{"status", 0}, {"type", "0x83"}, {"sectors", 4096}}}), false},
        {"gpt", {{"partitions", Json::array({{{"type", kEfiSystem}, {"first", 2048}, {"last", 4095}}})}}, true},
        {"gpt", {{"partitions", Json::array({{{"first", 2048}, {"last", 4095}}})}, {"generate", 2}}, false},
    };
    for (const auto& c : cases) {
        const test::RunResult r = start({"/c1/v2", "del", "J"}, raidMachine(withSystemDisk(c.scheme, c.entries)));
        EXPECT_EQ(r.exitStatus, c.kept ? 255 : 0) << c.scheme << r.out;
        EXPECT_EQ(names(), c.kept ? (std::vector<std::string>{"data", "system"}) : (std::vector<std::string>{"data"}))
            << c.scheme << " " << c.entries.dump();
    }
}

// A GPT header that describes 2^32 - 1 entries (and usable blocks beyond
// the disk) is a damaged table: the partition read fails at once, as for a
// wrong signature, and the volume is kept unless forced.
TEST_F(HbaDeleteVd, ADamagedGptHeaderKeepsTheVolume)
{
    const Json damaged = {{"entries", 4294967295u},
                          {"partitions", Json::array({{{"type", kEfiSystem}, {"first", 2048}, {"last", 4095}}})}};
    const Json machine = raidMachine(withSystemDisk("gpt", damaged));
    test::RunResult r = start({"/c1/v2", "del", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0x8023 & 0xFF) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "getting partition infor failed");
    EXPECT_EQ(traced({"sd node=/dev/sd", "getsize64 bytes="}).size(), 1u);
    EXPECT_TRUE(raidActions().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"data", "system"}));

    r = start({"/c1/v2", "del"}, machine);
    EXPECT_EQ(r.exitStatus, 0x23) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = getting partition infor failed\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(names(), (std::vector<std::string>{"data", "system"}));

    r = again({"/c1/v2", "del", "force", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(names(), (std::vector<std::string>{"data"}));
}

TEST_F(HbaDeleteVd, AnIncompleteMapKeepsTheVolume)
{
    // A failed volume has no disk: the map of the volumes cannot be
    // completed (0x801C).
    Json raid = twoMirrors();
    raid["volumes"][1]["state"] = 1;
    const test::RunResult r = start({"/c1/v1", "del", "J"}, raidMachine(raid));
    EXPECT_EQ(r.exitStatus, 0x801C & 0xFF) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("Drive", "/c1/v1", "Failure", 255, "Failed to get VD boot information")}));
    EXPECT_TRUE(raidActions().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"data", "system"}));
}

TEST_F(HbaDeleteVd, NamedVolumesThatAreNotThere)
{
    const test::RunResult r = start({"/c1/v7,1", "del", "J"}, raidMachine(twoMirrors()));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({row("VD", "/c1/v7", "Failure", 255, "VD not found"), row("Drive", "/c1/v1", "Success", 0, "-")}));
    EXPECT_EQ(names(), (std::vector<std::string>{"system"}));
}

TEST_F(HbaDeleteVd, TheConfigurationClear)
{
    watchLibrary();
    const Json machine = raidMachine(withSystemDisk("mbr", activeMbr()));
    test::RunResult r = start({"/c1", "delete", "config", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Some of the VD's has OS/FS, use 'force' option");
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "1/12", "0/8", "0/8"}));
    EXPECT_TRUE(raidActions().empty());

    r = start({"/c1", "delete", "config", "force", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Configuration cleared successfully");
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "4/2"}));
    EXPECT_EQ(raidActions().size(), 2u);
    EXPECT_TRUE(names().empty());

    // Nothing left: the two forms answer with their own texts.
    for (const auto& [args, text] : {std::pair<std::vector<std::string>, const char*>{{"/c1", "delete", "config", "J"},
                                                                                      "No VD is Configured"},
                                     {{"/c1/vall", "del", "J"}, "No VD is configured!"}}) {
        r = again(args);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
        EXPECT_EQ(document(r)["Command Status"]["Description"], text);
    }
}

TEST_F(HbaDeleteVd, AnUnreadablePartitionTableEndsAMultiDriveDelete)
{
    // Three mirrors; the disk of the second holds a GPT whose header is not
    // one ("EFI PART" missing), so its partitions cannot be read.
    Json raid = twoMirrors();
    raid["physDisks"].push_back(physDisk(4, 4));
    raid["physDisks"].push_back(physDisk(5, 5));
    raid["volumes"].push_back(mirror("scratch", 4, 5));
    raid["volumes"][1]["gpt"] = {{"signature", "NOT PART"}, {"partitions", Json::array()}};
    watchLibrary();
    test::RunResult r = start({"/c1/vall", "del", "J"}, raidMachine(raid));
    // The library's code of the read (0x8023, a bad GPT header), its low
    // byte as the exit status.
    EXPECT_EQ(r.exitStatus, 0x8023 & 0xFF) << r.out;
    const Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "getting partition infor failed");
    // The row of the volume deleted before it stays; no row for the others.
    EXPECT_EQ(status["Detailed Status"], Json::array({row("Drive", "/c1/v1", "Success", 0, "-")}));
    // Nothing after the failed read: the third volume is not even looked at.
    EXPECT_EQ(requestsFrom("1/13"), (std::vector<std::string>{"1/13", "1/12", "0/8", "3/0", "3/3", "1/12", "0/8"}));
    EXPECT_EQ(raidActions().size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"system", "scratch"}));

    // The text form shows the same row under the failure.
    r = start({"/c1/vall", "del"}, raidMachine(raid));
    EXPECT_EQ(r.exitStatus, 0x8023 & 0xFF);
    EXPECT_NE(r.out.find("Status = Failure\nDescription = getting partition infor failed\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("/c1/v1 Success     0 -      \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("/c1/v2"), std::string::npos) << r.out;
}


// Commands that send several RAID ACTIONs, on the bundled IR3 HBA (/c3: a
// mirror of the drives in slots 0 and 1, a hot spare in slot 2, slot 3
// free) or a variant of it, with one action refused: the first failure is
// the command's code and text whatever the actions after it answer, the
// actions the library goes on with are sent, and a volume whose deletion
// failed is still shown.
class HbaRaidActionFailure : public RaidRun {
protected:
    // The RAID ACTIONs of the last run: "raidaction=NAME" and its outcome.
    std::vector<std::string> actionsSent() const
    {
        std::vector<std::string> out;
        for (const std::string& line : raidActions())
            out.push_back(line.substr(line.find("raidaction=")));
        return out;
    }
    // The bundled machine with the drive in slot 3 a second volume (a RAID 0
    // of physical disk 3), or with it a second hot spare, or with no spare.
    static Json bundledIr3(const char* variant)
    {
        Json m = bundledMachine();
        Json& raid = m["hbas"][1]["raid"];
        const Json slot3 = {{"number", 3}, {"sasAddress", "0x5000c5a0cc000031"}};
        if (std::string(variant) == "two volumes") {
            raid["physDisks"].push_back(slot3);
            raid["volumes"].push_back({{"type", 0}, {"name", "Scratch"}, {"members", {3}}});
        } else if (std::string(variant) == "two spares") {
            Json spare = slot3;
            spare["state"] = 4;
            spare["hotSparePool"] = 1;
            raid["physDisks"].push_back(spare);
        } else if (std::string(variant) == "no spare") {
            raid["physDisks"].erase(2);
        }
        return m;
    }
};

// A fault on the given RAID ACTION: skip matching requests, then refuse
// one with the IOC status (or errno).
Json refusal(int action, int skip, const char* iocStatus, const char* errnoName = nullptr)
{
    Json f = {{"raidAction", action}, {"skip", skip}, {"times", 1}};
    if (errnoName != nullptr)
        f["errno"] = errnoName;
    else
        f["iocStatus"] = iocStatus;
    return f;
}

TEST_F(HbaRaidActionFailure, TheFirstFailedActionIsTheCommandsResult)
{
    // The library's codes: 0x4000 | IOCStatus for a refused action, 0x8017
    // for an ioctl that failed.
    constexpr int kInvalidVolume = 0x4007;
    constexpr int kIoctlFailed = 0x8017;
    const Json deleteRefused = refusal(0x03, 0, "0x0007");
    const Json spareRefused = refusal(0x1E, 0, "0x0007");
    const struct {
        const char* name;
        const char* machine;
        std::vector<std::string> args;
        Json faults;
        int code;            // the command's code (the exit status is its low byte)
        const char* description;
        Json rows;           // "Detailed Status" (null: none)
        std::vector<std::string> actions;
        std::size_t volumesLeft;
    } cases[] = {
        // A clear that failed says, volume by volume, what it deleted.
        {"clear, the volume refused", "bundled", {"/c3", "delete", "config", "force"}, Json::array({deleteRefused}),
         kInvalidVolume, "Invalid data",
         Json::array({row("VD", "/c3/v1", "Failure", kInvalidVolume, "Not deleted")}),
         {"raidaction=DELETE_VOLUME iocstatus=0x0007 fault", "raidaction=DELETE_HOT_SPARE iocstatus=0x0000"}, 1},
        {"clear, the volume's ioctl failed", "bundled", {"/c3", "delete", "config", "force"},
         Json::array({refusal(0x03, 0, nullptr, "EIO")}), kIoctlFailed, "Command failed by OS",
         Json::array({row("VD", "/c3/v1", "Failure", kIoctlFailed, "Not deleted")}),
         {"raidaction=DELETE_VOLUME fault errno=EIO", "raidaction=DELETE_HOT_SPARE iocstatus=0x0000"}, 1},
        {"clear, the spare refused", "bundled", {"/c3", "delete", "config", "force"}, Json::array({spareRefused}),
         kInvalidVolume, "Invalid data", Json::array({row("VD", "/c3/v1", "Success", 0, "Deleted")}),
         {"raidaction=DELETE_VOLUME iocstatus=0x0000", "raidaction=DELETE_HOT_SPARE iocstatus=0x0007 fault"}, 0},
        {"clear, two volumes, the first refused", "two volumes", {"/c3", "delete", "config", "force"},
         Json::array({deleteRefused}), kInvalidVolume, "Invalid data",
         Json::array({row("VD", "/c3/v1", "Failure", kInvalidVolume, "Not deleted"),
                      row("VD", "/c3/v2", "Success", 0, "Deleted")}),
         {"raidaction=DELETE_VOLUME iocstatus=0x0007 fault", "raidaction=DELETE_VOLUME iocstatus=0x0000",
          "raidaction=DELETE_HOT_SPARE iocstatus=0x0000"},
         1},
        {"vall del, both refused", "two volumes", {"/c3/vall", "del", "force"},
         Json::array({deleteRefused, refusal(0x03, 1, nullptr, "EIO")}), kInvalidVolume, "None",
         Json::array({row("Drive", "/c3/v1", "Failure", kInvalidVolume, "Failed to Delete VD"),
                      row("Drive", "/c3/v2", "Failure", kIoctlFailed, "Failed to Delete VD")}),
         {"raidaction=DELETE_VOLUME iocstatus=0x0007 fault", "raidaction=DELETE_VOLUME fault errno=EIO"}, 2},
        {"vall del, the first refused", "two volumes", {"/c3/vall", "del", "force"}, Json::array({deleteRefused}),
         kInvalidVolume, "None",
         Json::array({row("Drive", "/c3/v1", "Failure", kInvalidVolume, "Failed to Delete VD"),
                      row("Drive", "/c3/v2", "Success", 0, "-")}),
         {"raidaction=DELETE_VOLUME iocstatus=0x0007 fault", "raidaction=DELETE_VOLUME iocstatus=0x0000"}, 1},
        {"two spares added, both refused", "no spare", {"/c3/e0/s2,3", "add", "hotsparedrive"},
         Json::array({refusal(0x1D, 0, "0x0007"), refusal(0x1D, 1, nullptr, "EIO")}), kInvalidVolume, "None",
         Json::array({row("Drive", "/c3/e0/s2", "Failure", kInvalidVolume, "Add hotspare failed"),
                      row("Drive", "/c3/e0/s3", "Failure", kIoctlFailed, "Add hotspare failed")}),
         {"raidaction=CREATE_HOT_SPARE iocstatus=0x0007 fault", "raidaction=CREATE_HOT_SPARE fault errno=EIO"}, 1},
        {"two spares deleted, both refused", "two spares", {"/c3/e0/s2,3", "delete", "hotsparedrive"},
         Json::array({spareRefused, refusal(0x1E, 1, nullptr, "EIO")}), kInvalidVolume, "None",
         Json::array({row("Drive", "/c3/e0/s2", "Failure", kInvalidVolume, "Delete hotspare failed"),
                      row("Drive", "/c3/e0/s3", "Failure", kIoctlFailed, "Delete hotspare failed")}),
         {"raidaction=DELETE_HOT_SPARE iocstatus=0x0007 fault", "raidaction=DELETE_HOT_SPARE fault errno=EIO"}, 1},
        {"two checks started, both refused", "two volumes", {"/c3/vall", "start", "cc"},
         Json::array({refusal(0x21, 0, "0x0007"), refusal(0x21, 1, nullptr, "EIO")}), kInvalidVolume, "None",
         Json::array({row("Drive", "/c3/v1", "Failure", kInvalidVolume, "Start CC failed"),
                      row("Drive", "/c3/v2", "Failure", kIoctlFailed, "Start CC failed")}),
         {"raidaction=START_RAID_FUNCTION iocstatus=0x0007 fault", "raidaction=START_RAID_FUNCTION fault errno=EIO"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json m = bundledIr3(c.machine);
        m["hbas"][1]["faults"] = c.faults;
        std::vector<std::string> json = c.args;
        json.push_back("J");
        test::RunResult r = start(json, m);
        EXPECT_EQ(r.exitStatus, c.code & 0xFF) << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure");
        EXPECT_EQ(status["Description"], c.description);
        if (c.rows.is_null())
            EXPECT_FALSE(status.contains("Detailed Status")) << status.dump();
        else
            EXPECT_EQ(status["Detailed Status"], c.rows);
        EXPECT_EQ(actionsSent(), c.actions);
        EXPECT_EQ(savedVolumes().size(), c.volumesLeft);
        // The next run shows the volumes that stayed.
        r = again({"/c3/vall", "show", "J"});
        const Json shown = document(r);
        if (c.volumesLeft == 0)
            EXPECT_EQ(shown["Command Status"]["Description"], "No VD is configured!") << shown.dump();
        else
            EXPECT_EQ(shown["Response Data"]["Virtual Drives"].size(), c.volumesLeft) << shown.dump();

        // The same in text.
        r = start(c.args, m);
        EXPECT_EQ(r.exitStatus, c.code & 0xFF) << r.out;
        EXPECT_NE(r.out.find(std::string("Status = Failure\nDescription = ") + c.description + "\n"),
                  std::string::npos)
            << r.out;
    }
}

} // namespace vddelete
} // namespace quovarn::hbacmd::raidrun

#endif
