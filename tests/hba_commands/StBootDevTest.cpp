// /cN[/eE]/sS set bootdrive=on|off and set online|offline on an HBA, run end
// to end: BIOS page 2 read, IOC page 8's mapping mode, the NVRAM writes and
// what the next run shows; the refusals that write nothing; the drive-state
// requests.

#include "tests/hba_commands/DriveRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace stbootdev {

constexpr const char* kReboot = "Please reboot the system for the changes to take effect.";
// The bundled enclosure's logical id and the first disk's SAS address as
// the page holds them (little endian).
const std::vector<int> kLogicalId = {0xfd, 0xf0, 0xe0, 0x00, 0x30, 0xff, 0xff, 0x5f};
const std::vector<int> kSlot0Address = {0x01, 0x00, 0x00, 0xaa, 0xa0, 0xc5, 0x00, 0x50};

std::string hexByte(int b)
{
    char t[3];
    std::snprintf(t, sizeof t, "%02x", b);
    return t;
}

std::vector<int> bytesAt(const std::vector<int>& page, std::size_t at, std::size_t n)
{
    if (page.size() < at + n)
        return {};
    return std::vector<int>(page.begin() + static_cast<long>(at), page.begin() + static_cast<long>(at + n));
}

class HbaBootDrive : public DriveRun {
protected:
    static Json withPages(Json pages)
    {
        Json m = bundledMachine();
        for (Json& p : pages)
            hba(m, 2)["configPages"].push_back(p);
        return m;
    }
    static Json mappingMode(int mode)
    {
        return Json{{"type", 1}, {"number", 8}, {"fields", {{"DeviceMappingMode", mode}}}};
    }
    std::vector<std::string> biosPageRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"name=CONFIG"})) {
            if (line.find("action=HEADER") != std::string::npos)
                continue;
            if (line.find("type=0x02 number=2 ") != std::string::npos ||
                line.find("type=0x01 number=8 ") != std::string::npos)
                out.push_back(line.substr(line.find("action=")));
        }
        return out;
    }
    std::size_t nvramWrites() const { return traced({"name=CONFIG", "action=WRITE_NVRAM"}).size(); }
};

TEST_F(HbaBootDrive, EnclosureSlotMappingWritesFormSixAndTheNextRunShowsIt)
{
    test::RunResult r = fresh({"/c2/e0/s0", "set", "bootdrive=on", "J"}, bundledMachine());
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], kReboot);
    // The page read, IOC page 8, then the two writes (each read back first).
    const std::vector<std::string> requests = biosPageRequests();
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].rfind("action=READ_CURRENT type=0x02", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("action=READ_CURRENT type=0x01 number=8", 0), 0u) << requests[1];
    EXPECT_EQ(nvramWrites(), 2u);

    for (const char* copy : {"current", "nvram"}) {
        const std::vector<int> page = savedPage(2, 2, 2, copy);
        ASSERT_EQ(page.size(), 112u) << copy;
        EXPECT_EQ(page[28], 6) << copy;
        EXPECT_EQ(bytesAt(page, 32, 8), kLogicalId) << copy;
        EXPECT_EQ(bytesAt(page, 48, 2), (std::vector<int>{0, 0})) << copy;
    }
    r = again({"/c2", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "/c2/e0/s0");

    // Off on that drive clears the entry; nothing is requested afterwards.
    r = again({"/c2/e0/s0", "set", "bootdrive=off", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], kReboot);
    EXPECT_EQ(savedPage(2, 2, 2, "nvram")[28], 0);
    r = again({"/c2", "show", "J"});
    EXPECT_EQ(document(r)["Response Data"]["Requested Boot Drive"], "Not Set");
}

TEST_F(HbaBootDrive, DevicePersistenceMappingWritesTheSasAddress)
{
    test::RunResult r = fresh({"/c2/e0/s0", "set", "bootdrive=on"}, withPages(Json::array({mappingMode(0)})));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::vector<int> page = savedPage(2, 2, 2, "current");
    ASSERT_EQ(page.size(), 112u);
    EXPECT_EQ(page[28], 5);
    EXPECT_EQ(bytesAt(page, 32, 8), kSlot0Address);
}

TEST_F(HbaBootDrive, TheDrivesAlternateEntryIsClearedFirst)
{
    std::string alternate;
    for (int b : kSlot0Address)
        alternate += hexByte(b);
    alternate += std::string(32, '0');
    const Json bios = {{"type", 2},
                       {"number", 2},
                       {"fields", {{"ReqAltBootDeviceForm", 5}, {"RequestedAltBootDevice", alternate}}}};
    test::RunResult r = fresh({"/c2/e0/s0", "set", "bootdrive=on"}, withPages(Json::array({bios})));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::vector<int> page = savedPage(2, 2, 2, "nvram");
    ASSERT_EQ(page.size(), 112u);
    EXPECT_EQ(page[56], 0);
    EXPECT_EQ(bytesAt(page, 60, 8), std::vector<int>(8, 0));
    EXPECT_EQ(page[28], 6);
}

TEST_F(HbaBootDrive, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Json machine;
        const char* description;
        const char* rowMessage; // null: no row
        int exitStatus = 255;
    };
    const std::vector<Case> cases = {
        {"off on a drive that is not the boot device", {"/c2/e0/s1", "set", "bootdrive=off", "J"}, bundledMachine(),
         "Set Boot Drive off Failed.", "Not a valid boot device."},
        {"two drives", {"/c2/e0/s0,1", "set", "bootdrive=on", "J"}, bundledMachine(),
         "Only one drive can be set/unset as Boot Drive.", nullptr},
        {"mapping mode 2", {"/c2/e0/s0", "set", "bootdrive=on", "J"}, withPages(Json::array({mappingMode(2)})),
         "Set Boot Drive Failed.", "Unsupported device mapping mode."},
        {"IOC page 8 unreadable", {"/c2/e0/s0", "set", "bootdrive=on", "J"},
         [] {
             Json m = bundledMachine();
             hba(m, 2)["faults"].push_back({{"pageType", 1}, {"pageNumber", 8}, {"iocStatus", "0x0022"}});
             return m;
         }(),
         "Set Boot Drive Failed.", "Cannot retreive IOC Page 8.", 0x8111 & 0xFF},
    };
    for (const Case& c : cases) {
        test::RunResult r = fresh(c.args, c.machine);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << r.out;
        Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure") << c.name;
        EXPECT_EQ(status["Description"], c.description) << c.name;
        if (c.rowMessage != nullptr) {
            ASSERT_TRUE(status.contains("Detailed Status")) << c.name;
            EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], c.rowMessage) << c.name;
        }
        EXPECT_EQ(nvramWrites(), 0u) << c.name;
        EXPECT_EQ(savedPage(2, 2, 2, "nvram")[28], 0) << c.name;
    }
}

TEST_F(HbaBootDrive, PageFailuresKeepTheLibrarysCode)
{
    // The drive in slot 0 as the requested (form 6) or alternate (form 5)
    // boot device; a refused BIOS page 2 request of the given action.
    std::string logicalId, address;
    for (int b : kLogicalId)
        logicalId += hexByte(b);
    for (int b : kSlot0Address)
        address += hexByte(b);
    const Json requested = {{"type", 2},
                            {"number", 2},
                            {"fields", {{"ReqBootDeviceForm", 6}, {"RequestedBootDevice", logicalId + std::string(32, '0')}}}};
    const Json alternate = {{"type", 2},
                            {"number", 2},
                            {"fields", {{"ReqAltBootDeviceForm", 5}, {"RequestedAltBootDevice", address + std::string(32, '0')}}}};
    const auto refusing = [](Json page, int action, int skip) {
        Json m = withPages(page.is_null() ? Json::array() : Json::array({page}));
        hba(m, 2)["faults"].push_back(
            {{"pageType", 2}, {"pageNumber", 2}, {"action", action}, {"skip", skip}, {"iocStatus", "0x0022"}});
        return m;
    };
    struct Case {
        const char* name;
        const char* value;
        Json machine;
        const char* description;
        const char* rowMessage;
        std::size_t writes;    // NVRAM writes that went through
        int requestedForm;     // the NVRAM copy's afterwards
        int alternateForm;
    };
    const std::vector<Case> cases = {
        {"read refused (on)", "bootdrive=on", refusing(nullptr, 1, 0), "None", "Unable to retrieve BIOS pages", 0, 0, 0},
        {"read refused (off)", "bootdrive=off", refusing(requested, 1, 0), "None", "Unable to retrieve BIOS pages", 0,
         6, 0},
        {"off not written", "bootdrive=off", refusing(requested, 4, 0), "Set Boot Drive off Failed.",
         "Unable to set BIOS pages.", 0, 6, 0},
        {"on, first write refused", "bootdrive=on", refusing(alternate, 4, 0), "Set Boot Drive Failed.",
         "Error setting boot device.", 0, 0, 5},
        // The alternate entry is gone; the drive is not yet the requested one.
        {"on, second write refused", "bootdrive=on", refusing(alternate, 4, 1), "Set Boot Drive Failed.",
         "Error setting boot device.", 1, 0, 0},
    };
    for (const Case& c : cases) {
        test::RunResult r = fresh({"/c2/e0/s0", "set", c.value, "J"}, c.machine);
        // 0x4000 and the IOC status, as the library answers a refused page.
        EXPECT_EQ(r.exitStatus, 0x22) << c.name << r.out;
        const Json status = document(r)["Command Status"];
        EXPECT_EQ(status["Status"], "Failure") << c.name;
        EXPECT_EQ(status["Description"], c.description) << c.name;
        EXPECT_EQ(status["Detailed Status"],
                  Json::array({{{"Drive", "/c2/e0/s0"}, {"Status", "Failure"}, {"ErrCd", 0x4022}, {"ErrMsg", c.rowMessage}}}))
            << c.name;
        EXPECT_EQ(traced({"name=CONFIG", "action=WRITE_NVRAM", "iocstatus=0x0000"}).size(), c.writes) << c.name;
        const std::vector<int> page = savedPage(2, 2, 2, "nvram");
        ASSERT_EQ(page.size(), 112u) << c.name;
        EXPECT_EQ(page[28], c.requestedForm) << c.name;
        EXPECT_EQ(page[56], c.alternateForm) << c.name;
    }

    // Text output: the row under "Detailed Status".
    const test::RunResult r = fresh({"/c2/e0/s0", "set", "bootdrive=on"}, refusing(nullptr, 1, 0));
    EXPECT_NE(r.out.find("Status = Failure\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/c2/e0/s0 Failure 16418 Unable to retrieve BIOS pages \n"), std::string::npos) << r.out;
}

TEST_F(HbaBootDrive, DriveStates)
{
    // Controller 2 reports no volumes: the states are not served there.
    test::RunResult r = fresh({"/c2/e0/s0", "set", "online", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported command");
    EXPECT_EQ(debugLog().find("slExtractDriveList"), std::string::npos);

    r = fresh({"/c3/e0/s0", "set", "offline", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Set Drive Offline Succeeded.");
    EXPECT_EQ(traced({"name=RAID_ACTION", "raidaction=PHYSDISK_OFFLINE"}).size(), 1u);
    const std::string log = debugLog();
    EXPECT_NE(log.find("Entering ITStBootDevCp::process  processing Mark OFFLINE for pdDeviceID=1 "), std::string::npos);
    EXPECT_NE(log.find("Entering ITUtils::makeDriveOffline deviceId=1 seqNum=0"), std::string::npos);

    // A drive in no volume: the request fails and its row says so.
    r = fresh({"/c3/e0/s3", "set", "offline", "J"});
    EXPECT_EQ(r.exitStatus, 0x8108 & 0xFF);
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Set Drive Offline Failed.");
    EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], "Set drive offline failed");

    r = fresh({"/c2/e0/s1", "set", "jbod", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported command");
}

// Set online starts the member's rebuild: RAID ACTION offline, then online,
// whatever the drive's state and whatever the offline step answered.
TEST_F(HbaBootDrive, SetOnlineSendsOfflineThenOnline)
{
    const auto actions = [this] {
        std::vector<std::string> out;
        for (const std::string& l : traced({"name=RAID_ACTION", "raidaction=PHYSDISK_"})) {
            const std::size_t at = l.find("raidaction=");
            out.push_back(l.substr(at, l.find(' ', at) - at));
        }
        return out;
    };
    // The healthy member in slot 0: taken offline and brought back, which
    // rebuilds it (the saved model's disk 0 is rebuilding, state 6).
    test::RunResult r = fresh({"/c3/e0/s0", "set", "online", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "Set Drive Online Succeeded.");
    EXPECT_EQ(actions(), (std::vector<std::string>{"raidaction=PHYSDISK_OFFLINE", "raidaction=PHYSDISK_ONLINE"}));
    EXPECT_EQ(traced({"name=RAID_ACTION", "raidaction=PHYSDISK_", "iocstatus=0x0000"}).size(), 2u);
    const Json saved = Json::parse(dir.read("state.json"));
    EXPECT_EQ(saved["hbas"][1]["raid"]["physDisks"][0]["number"], 0);
    EXPECT_EQ(saved["hbas"][1]["raid"]["physDisks"][0]["state"], 6);

    // The IOC refuses the offline step: the online step still goes out and
    // its answer (the member is still online: invalid state) is the row's.
    Json m = directNvme();
    hba(m, 3)["faults"] = Json::parse(R"([{"function": "0x15", "raidAction": "0x0A", "iocStatus": "0x0004"}])");
    r = fresh({"/c3/e0/s1", "set", "online"}, m);
    EXPECT_EQ(r.exitStatus, 0x4008 & 0xFF) << r.out;
    EXPECT_NE(r.out.find("Description = Set Drive Online Failed."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Set drive online failed"), std::string::npos) << r.out;
    EXPECT_EQ(actions(), (std::vector<std::string>{"raidaction=PHYSDISK_OFFLINE", "raidaction=PHYSDISK_ONLINE"}));
    EXPECT_EQ(traced({"raidaction=PHYSDISK_OFFLINE", "iocstatus=0x0004"}).size(), 1u);

    // A drive of no volume: neither step is sent.
    r = fresh({"/c3/e0/s3", "set", "online", "J"});
    EXPECT_EQ(r.exitStatus, 0x8108 & 0xFF);
    status = document(r)["Command Status"];
    EXPECT_EQ(status["Description"], "Set Drive Online Failed.");
    EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], "Set drive online failed");
    EXPECT_TRUE(actions().empty());
}

// Set online of a degraded mirror's members: the healthy one is the only
// good copy of the data, and taking it offline would fail the volume, so
// it is refused before any RAID ACTION; the failed one is taken offline
// and online, which starts its rebuild.
TEST_F(HbaBootDrive, SetOnlineNeverTakesTheLastGoodCopyOffline)
{
    const auto actions = [this] { return traced({"name=RAID_ACTION", "raidaction=PHYSDISK_"}); };
    Json m = directNvme();
    Json& raid = hba(m, 3)["raid"];
    raid["physDisks"][1]["state"] = 2;         // offline
    raid["physDisks"][1]["offlineReason"] = 3; // failed
    raid["volumes"][0]["state"] = 4;           // degraded

    test::RunResult r = fresh({"/c3/e0/s0", "set", "online", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x8232 & 0xFF) << r.out;
    Json status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "Set Drive Online Failed.");
    EXPECT_EQ(status["Detailed Status"],
              Json::array({{{"Drive", "/c3/e0/s0"}, {"Status", "Failure"}, {"ErrCd", 0x8232},
                            {"ErrMsg", "Set drive online failed"}}}));
    EXPECT_TRUE(actions().empty());
    // The text form: the same row.
    r = again({"/c3/e0/s0", "set", "online"});
    EXPECT_EQ(r.exitStatus, 0x32) << r.out;
    EXPECT_NE(r.out.find("Description = Set Drive Online Failed.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/c3/e0/s0 Failure 33330 Set drive online failed \n"), std::string::npos) << r.out;
    EXPECT_TRUE(actions().empty());

    // The next run: the volume is still degraded, the drive still online.
    r = again({"/c3/vall", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Virtual Drives"].at(0)["State"], "Dgrd");
    r = again({"/c3/e0/s0", "show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Drive Information"].at(0)["State"], "Online");

    // The failed member: offline, then online; its rebuild starts.
    r = again({"/c3/e0/s1", "set", "online", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    status = document(r)["Command Status"];
    EXPECT_EQ(status["Status"], "Success");
    EXPECT_EQ(status["Description"], "Set Drive Online Succeeded.");
    const std::vector<std::string> sent = actions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("raidaction=PHYSDISK_OFFLINE"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("raidaction=PHYSDISK_ONLINE"), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("iocstatus=0x0000"), std::string::npos) << sent[1];
    const Json saved = Json::parse(dir.read("state.json"))["hbas"][1]["raid"];
    EXPECT_EQ(saved["physDisks"][1]["state"], 6); // rebuilding
    EXPECT_EQ(saved["volumes"][0]["operation"]["kind"], 3);
}

} // namespace stbootdev
} // namespace quovarn::hbacmd

#endif
