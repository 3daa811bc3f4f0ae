// /cN add vd on an HBA with integrated RAID, run end to end: the library
// requests of the checks and of the record, the volume the IOC creates
// from it (members in command order, type, size rounded to whole strips,
// name, protection) and what the next run shows; the refusals that send
// no record.

#include "tests/hba_commands/RaidRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd::raidrun {
namespace vdcreate {

// A disk's size as the library reports it (its last LBA), rounded down to
// whole strips of the controller's strip code 7 (128 blocks).
constexpr std::uint64_t kStrip = 128;
constexpr std::uint64_t reportedBlocks(int slot) { return 2000077 + 1000 * slot - 1; }
constexpr std::uint64_t wholeStrips(std::uint64_t blocks) { return blocks / kStrip * kStrip; }
// The device handle of the disk in slot (the SEP holds 9).
constexpr int handleOf(int slot) { return 10 + slot; }

class HbaAddVd : public RaidRun {
protected:
    // The volume that the last run added (the last of the saved state).
    Json newVolume() const { return savedVolumes().back(); }
    // The device handles of a saved volume's members, in member order.
    std::vector<int> memberHandles(const Json& volume) const
    {
        std::vector<int> out;
        for (const Json& n : volume["members"])
            for (const Json& d : savedDisks())
                if (d["number"] == n)
                    out.push_back(d["handle"].get<int>());
        return out;
    }
};

TEST_F(HbaAddVd, RaidOneOnTwoFreeDrivesInCommandOrderAndTheNextRunShowsIt)
{
    watchLibrary();
    test::RunResult r = start({"/c1", "add", "vd", "r1", "name=Fresh", "drives=0:5,4", "J"}, raidMachine(twoMirrors()));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "Add VD Operation Success");
    EXPECT_FALSE(document(r).contains("Response Data"));
    // The drive list, the controller, the configuration (again at its
    // size: two volumes do not fit 872 bytes), each drive for the checks
    // and again for the record, then the record.
    EXPECT_EQ(requestsFrom("1/4"),
              (std::vector<std::string>{"1/4", "1/0", "4/0", "4/0", "2/0", "2/0", "2/0", "2/0", "4/1"}));
    const std::vector<std::string> actions = raidActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].rfind("action=0x02 voldevhandle=0x0000 physdisknum=0 actiondataword=0x00000000 ", 0), 0u)
        << actions[0];
    const Json v = newVolume();
    EXPECT_EQ(v["type"], 2);
    EXPECT_EQ(v["name"], "Fresh");
    EXPECT_EQ(v["state"], 5);
    EXPECT_EQ(memberHandles(v), (std::vector<int>{handleOf(5), handleOf(4)}));
    // The smaller drive (slot 4) rounded to strips is the mirror's size.
    EXPECT_EQ(v["maxLba"].get<std::uint64_t>(), wholeStrips(reportedBlocks(4)) - 1);

    r = again({"/c1/vall", "show", "J"});
    const Json rows = document(r)["Response Data"]["Virtual Drives"];
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[2]["Name"], "Fresh");
    EXPECT_EQ(rows[2]["TYPE"], "RAID1");
    EXPECT_EQ(rows[2]["State"], "Optl");
}

TEST_F(HbaAddVd, LevelsAndSizesAsTheIocCreatesThem)
{
    // Sizes are asked in 512-byte blocks of the drives: 300 MB and 100 MB.
    struct Case {
        std::vector<std::string> args;
        int type;                 // 0 RAID 0, 1 RAID 1E, 2 RAID 1
        std::vector<int> members; // slots
        std::uint64_t blocks;     // the volume's size
        const char* shownType;
        const char* name;
    } cases[] = {
        // RAID 10 of four drives goes as RAID 1E (17): half of the four
        // smallest-drive spans.
        {{"r10", "drives=0:4-7"}, 1, {4, 5, 6, 7}, 2 * wholeStrips(reportedBlocks(4)), "RAID10", ""},
        // Three drives: the odd mirror holds size / 3 x 2 blocks per drive.
        {{"r10", "size=300MB", "drives=0:6,4,5"}, 1, {6, 4, 5}, 614400, "RAID1E", ""},
        // RAID 0: the size over the drives; a name of 15 characters.
        {{"r0", "size=100MB", "name=ABCDEFGHIJKLMNO", "drives=0:7,6"}, 0, {7, 6}, 204800, "RAID0", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"/c1", "add", "vd"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("J");
        test::RunResult r = start(args, raidMachine(twoMirrors()));
        ASSERT_EQ(r.exitStatus, 0) << c.args[0] << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Add VD Operation Success");
        const Json v = newVolume();
        EXPECT_EQ(v["type"], c.type) << c.args[0];
        EXPECT_EQ(v["name"], c.name) << c.args[0];
        std::vector<int> handles;
        for (int slot : c.members)
            handles.push_back(handleOf(slot));
        EXPECT_EQ(memberHandles(v), handles) << c.args[0];
        EXPECT_EQ(v["maxLba"].get<std::uint64_t>() + 1, c.blocks) << c.args[0];
        r = again({"/c1/vall", "show", "J"});
        EXPECT_EQ(document(r)["Response Data"]["Virtual Drives"][2]["TYPE"], c.shownType) << c.args[0];
    }
}

TEST_F(HbaAddVd, TheEnclosuresOwnDeviceInSlotZeroIsNoDrive)
{
    const Json empty = {{"physDisks", Json::array()}, {"volumes", Json::array()}};
    test::RunResult r = start({"/c1", "add", "vd", "r1", "drives=0:0,1", "J"}, raidMachine(empty));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(memberHandles(newVolume()), (std::vector<int>{handleOf(0), handleOf(1)}));
}

TEST_F(HbaAddVd, RefusalsSendNoRecord)
{
    const struct {
        std::vector<std::string> args;
        const char* description;
    } cases[] = {
        {{"r00", "drives=0:4,5"}, "Unsupported RAID level"},
        {{"r5", "drives=0:4,5"}, "Unsupported RAID level"},
        {{"r1", "name=ABCDEFGHIJKLMNOP", "drives=0:4,5"}, "VD name cannot exceed more than 15 characters"},
        {{"r1", "name=one,two", "drives=0:4,5"}, "Multiple VDs in the same array is not supported"},
        {{"r1", "drives=0:4-6"}, "Cannot create configuration with 3 drive(s)"},
        {{"r0", "drives=0:4"}, "Cannot create configuration with 1 drive(s)"},
        {{"r1", "drives=0:4", "drives=0:5,6"}, "Array size mismatch"},
        {{"r1", "drives=0:9,4"}, "Invalid PDs specified"},
        {{"r1", "drives=all"}, "Invalid PDs specified"},
        {{"r1", "drives=0:4,5", "wb"}, "Un-supported option provided"},
        {{"r1", "drives=0:4,5", "strip=64"}, "Un-supported option provided"},
        {{"r1", "drives=0:4,5", "pi"}, "Controller does not support Data Protection."},
        {{"r1", "drives=0:0,4"}, "Some of the specified drives cannot be used for configuration."},
        {{"r1", "size=2TB", "drives=0:4,5"}, "Insufficient space."},
        // Two blocks over three drives leave none on each.
        {{"r0", "size=1KB", "drives=0:4-6"}, "Insufficient space."},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"/c1", "add", "vd"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("J");
        const test::RunResult r = start(args, raidMachine(twoMirrors()));
        const std::string what = c.args[0] + " " + c.args[1];
        EXPECT_EQ(r.exitStatus, 255) << what << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure") << what;
        EXPECT_EQ(status["Description"], c.description) << what;
        EXPECT_TRUE(raidActions().empty()) << what;
    }
}

TEST_F(HbaAddVd, TheOptionsAreCheckedBeforeTheConfigurationAndTheRoomBeforeTheDrives)
{
    // A controller at its most volumes: the configuration read is the last
    // request, no drive is read.
    watchLibrary();
    Json full = raidMachine(twoMirrors());
    ir3Of(full)["iocFacts"]["MaxVolumes"] = 2;
    test::RunResult r = start({"/c1", "add", "vd", "r1", "drives=0:4,5", "J"}, full);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Maximum VD configuration reached");
    EXPECT_EQ(requestsFrom("1/4"), (std::vector<std::string>{"1/4", "1/0", "4/0", "4/0"}));
    // r5 is refused before the configuration is read.
    r = start({"/c1", "add", "vd", "r5", "drives=0:4,5", "J"}, full);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported RAID level");
    EXPECT_EQ(requestsFrom("1/4"), (std::vector<std::string>{"1/4", "1/0"}));
}

TEST_F(HbaAddVd, NoMoreDrivesThanTheArrayHoldsWhateverTheControllerAllows)
{
    watchLibrary();
    Json m = raidMachine(twoMirrors());
    ir3Of(m)["configPages"].push_back({{"type", 1}, {"number", 6}, {"fields", {{"MaxDrivesRAID0", 64}}}});
    std::string drives = "drives=0:4";
    for (int i = 1; i < 33; ++i)
        drives += ",4";
    const test::RunResult r = start({"/c1", "add", "vd", "r0", drives, "J"}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Cannot create configuration with 33 drive(s)");
    EXPECT_EQ(requestsFrom("1/4"), (std::vector<std::string>{"1/4", "1/0"}));
}

TEST_F(HbaAddVd, ProtectionInformationOnCapableDrivesOnly)
{
    Json m = raidMachine(twoMirrors());
    for (Json& page : ir3Of(m)["configPages"])
        if (page["type"] == 9 && page["number"] == 10)
            page["fields"]["PISupported"] = 1; // manufacturing page 10
    for (int slot : {4, 5})
        driveIn(m, slot)["piCapable"] = true;

    const struct {
        const char* drives;
        const char* description;
    } refused[] = {
        {"drives=0:6,7", "One or more drives are not Data Protection capable ."},
        {"drives=0:5,6", "Mix of PI and Non-PI drives."},
    };
    for (const auto& c : refused) {
        test::RunResult r = start({"/c1", "add", "vd", "r1", c.drives, "pi", "J"}, m);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Description"], c.description);
        EXPECT_TRUE(raidActions().empty()) << c.drives;
    }

    test::RunResult r = start({"/c1", "add", "vd", "r1", "drives=0:4,5", "pi", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::vector<std::string> actions = raidActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_NE(actions[0].find("action=0x02 "), std::string::npos);
    EXPECT_NE(actions[0].find(" actiondataword=0x80000000 "), std::string::npos) << actions[0];
    r = again({"/c1/v3", "show", "all", "J"});
    EXPECT_EQ(document(r)["Response Data"]["VD3 Properties"]["Data Protection"], "Enabled") << r.out;
    // Without pi the same drives make a volume without protection.
    r = start({"/c1", "add", "vd", "r1", "drives=0:4,5", "J"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(raidActions().at(0).find(" actiondataword=0x00000000 "), std::string::npos);
    r = again({"/c1/v3", "show", "all", "J"});
    EXPECT_EQ(document(r)["Response Data"]["VD3 Properties"]["Data Protection"], "Disabled") << r.out;
}

TEST_F(HbaAddVd, EveryDriveMixIsRefusedWithItsTextAndMakesNoVolume)
{
    // Slots 4 and 5 are free SAS disks of 512-byte blocks without
    // protection information on a controller that supports it (manufacturing
    // page 10); each case changes the disks it names. With
    // several mixes the last one in the order SAS/SATA, SSD/HDD, sector
    // size, unusable drive, PI names the refusal.
    const Json sata = {{"deviceInfo", "0x00000081"}};
    const struct {
        const char* name;
        std::vector<std::pair<int, Json>> drives; // slot: members of its drive description
        std::vector<std::pair<int, Json>> devices; // slot: members of its SAS device
        const char* level;
        const char* list;
        const char* description;
    } cases[] = {
        {"SAS with SATA", {}, {{5, sata}}, "r1", "drives=0:4,5", "Mix of SAS and SATA type drives"},
        {"SATA with SAS", {}, {{4, sata}}, "r1", "drives=0:4,5", "Mix of SAS and SATA type drives"},
        {"SSD with HDD", {{5, {{"media", "SSD"}}}}, {}, "r1", "drives=0:4,5", "Mix of SSD and HDD type drives"},
        {"4096 with 512-byte sectors", {{5, {{"blockSize", 4096}}}}, {}, "r1", "drives=0:4,5",
         "Mix of different sector sizes"},
        {"PI with non-PI", {{5, {{"piCapable", true}}}}, {}, "r1", "drives=0:4,5", "Mix of PI and Non-PI drives."},
        {"non-PI with PI, three drives", {{4, {{"piCapable", true}}}, {6, {{"piCapable", true}}}}, {},
         "r0", "drives=0:4-6", "Mix of PI and Non-PI drives."},
        {"SATA SSD with SAS HDD", {{5, {{"media", "SSD"}}}}, {{5, sata}}, "r1", "drives=0:4,5",
         "Mix of SSD and HDD type drives"},
        {"SSD and sector sizes", {{5, {{"media", "SSD"}, {"blockSize", 4096}}}}, {}, "r1", "drives=0:4,5",
         "Mix of different sector sizes"},
        {"sector sizes and a drive in use", {{5, {{"blockSize", 4096}}}}, {}, "r0", "drives=0:0,4,5",
         "Some of the specified drives cannot be used for configuration."},
        {"every mix", {{5, {{"media", "SSD"}, {"blockSize", 4096}, {"piCapable", true}}}}, {{5, sata}},
         "r1", "drives=0:4,5", "Mix of PI and Non-PI drives."},
    };
    for (const auto& c : cases) {
        Json m = raidMachine(twoMirrors());
        for (Json& page : ir3Of(m)["configPages"])
            if (page["type"] == 9 && page["number"] == 10)
                page["fields"]["PISupported"] = 1;
        for (const auto& [slot, members] : c.drives)
            driveIn(m, slot).update(members);
        for (const auto& [slot, members] : c.devices)
        {
            ir3Of(m)["sasDevices"][slot + 1].update(members);
            driveIn(m, slot)["interface"] = "SATA";
        }
        for (const bool json : {true, false}) {
            std::vector<std::string> args{"/c1", "add", "vd", c.level, c.list};
            if (json)
                args.push_back("J");
            const std::string what = std::string(c.name) + (json ? " (J)" : " (text)");
            const test::RunResult r = start(args, m);
            EXPECT_EQ(r.exitStatus, 255) << what << r.out << r.err;
            if (json) {
                const Json d = document(r);
                EXPECT_EQ(d["Command Status"]["Status"], "Failure") << what;
                EXPECT_EQ(d["Command Status"]["Description"], c.description) << what;
                EXPECT_FALSE(d.contains("Response Data")) << what;
            } else {
                EXPECT_NE(r.out.find(std::string("Status = Failure\nDescription = ") + c.description + "\n"),
                          std::string::npos)
                    << what << r.out;
            }
            EXPECT_TRUE(raidActions().empty()) << what; // no volume creation asked of the IOC
            // The next run shows the two volumes the machine had, no third.
            const test::RunResult shown = again({"/c1/vall", "show", "J"});
            const Json rows = document(shown)["Response Data"]["Virtual Drives"];
            std::vector<std::string> names;
            for (const Json& row : rows)
                names.push_back(row.value("Name", ""));
            EXPECT_EQ(names, (std::vector<std::string>{"data", "system"})) << what << shown.out;
            EXPECT_EQ(savedVolumes().size(), 2u) << what;
        }
    }
}

} // namespace vdcreate
} // namespace quovarn::hbacmd::raidrun

#endif
