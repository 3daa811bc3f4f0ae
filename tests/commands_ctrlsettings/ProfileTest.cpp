// /c0 show profile and /c0 set profile profileid=<id> end to end: the
// controller's profile list (a head and entries at the head's stride) and
// the profile change that waits for a reboot.

#include "tests/commands_ctrlsettings/SettingsRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

// Drives show profile and set profile against one simulated controller and compares both the
// printed document and the management requests behind it. A test first calls profiles() to
// describe the controller. profileJson() then runs a command, while changes() and listReads() pick
// that run's profile writes and list reads out of its trace. The simulated controller keeps its
// state between runs, so a profile set by one command shows as pending in the next, and the order
// of the calls inside a test matters. Refusals are checked by exit status, description and the
// absence of requests.
class Profiles : public test::SettingsRun {
protected:
    // Profile 1 (RAID, default, current), 2 (JBOD, optimal, write back),
    // 3 (HBA, compatible).
    static nlohmann::json entries()
    {
        // The current mark has no flag here; it comes from the list's "current" id. Flags 20 is 16
        // + 4, two bits, and gives profile 2 its two marks, optimal and write back.
        return nlohmann::json::parse(R"([
          {"id": 1, "mode": 1, "maxPd": 240, "maxLd": 64, "maxAhci": 0, "maxPcie": 32, "flags": 1},
          {"id": 2, "mode": 8, "maxPd": 128, "maxLd": 0, "maxAhci": 4, "maxPcie": 16, "flags": 20},
          {"id": 3, "mode": 2, "maxPd": 1024, "maxLd": 0, "maxAhci": 2, "maxPcie": 8, "flags": 2}])");
    }
    // Fills in what the test leaves out, so an explicit empty "entries" array stays empty. A list
    // passed as {} arrives as JSON null: contains() is false on it, and the first assignment turns
    // it into an object.
    void profiles(int support, nlohmann::json list, const std::string& extra = "")
    {
        if (!list.contains("entries"))
            list["entries"] = entries();
        if (!list.contains("current"))
            list["current"] = 1;
        machine(capable("\"adpOp5ProfileMgmt\": " + std::to_string(support),
                        "\"profileList\": " + list.dump() + (extra.empty() ? "" : ", " + extra)));
    }
    ordered_json profileJson(std::vector<std::string> words, RunResult* result = nullptr)
    {
        words.insert(words.begin(), "/c0");
        return commandJson(words, result);
    }
    // Numbers are dumped as text, so MaxPhyDrv 240 compares as "240" beside ProfID, which is
    // already a string. The name must be a key of each row, because operator[] on a const document
    // does not create missing keys.
    static std::vector<std::string> column(const ordered_json& doc, const char* name)
    {
        std::vector<std::string> v;
        for (const auto& row : rows(doc))
            v.push_back(row[name].is_string() ? row[name].get<std::string>() : row[name].dump());
        return v;
    }
    // The mailbox of each profile change the last run sent, in order; empty means that nothing was
    // written to the controller.
    std::vector<std::string> changes() const
    {
        std::vector<std::string> v;
        for (const std::string& line : requests("0x011C0200"))
            v.push_back(mbox(line));
        return v;
    }
    // The lengths of the profile-list reads of the last run.
    std::vector<std::string> listReads() const
    {
        std::vector<std::string> v;
        for (const std::string& line : requests("0x011C0300")) {
            // " len=" is five characters, so the value starts at at + 5 and runs up to the next
            // space: " len=208 dir" yields "208".
            size_t at = line.find(" len=");
            v.push_back(line.substr(at + 5, line.find(' ', at + 5) - at - 5));
        }
        return v;
    }
};

TEST_F(Profiles, TableOfEveryProfileWithItsMarks)
{
    // No entry has the id 0xFFFF, so every row shows Pend as No.
    profiles(1, {{"pending", 0xFFFF}});
    RunResult r;
    ordered_json doc = profileJson({"show", "profile"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    ordered_json expected = ordered_json::parse(R"([
      {"Mode": "RAID", "ProfID": "1", "MaxPhyDrv": 240, "MaxLD": 64, "MaxPCIeDev": 32, "MaxAHCIDev": 0,
       "Dflt": "Yes", "Curr": "Yes", "Optm": "No", "Pend": "No", "WBSup": "No", "Cmp": "No"},
      {"Mode": "JBOD", "ProfID": "2", "MaxPhyDrv": 128, "MaxLD": 0, "MaxPCIeDev": 16, "MaxAHCIDev": 4,
       "Dflt": "No", "Curr": "No", "Optm": "Yes", "Pend": "No", "WBSup": "Yes", "Cmp": "No"},
      {"Mode": "HBA", "ProfID": "3", "MaxPhyDrv": 1024, "MaxLD": 0, "MaxPCIeDev": 8, "MaxAHCIDev": 2,
       "Dflt": "No", "Curr": "No", "Optm": "No", "Pend": "No", "WBSup": "No", "Cmp": "Yes"}])");
    // An ordered document compares its keys in order too, so this also fixes the order of the
    // columns, and that ProfID is a string while the limits are numbers.
    EXPECT_EQ(rows(doc), expected);
    // The head first, then room for every entry at 64 bytes.
    EXPECT_EQ(listReads(), (std::vector<std::string>{"80", "208"}));

    r = run({"/c0", "show", "profile"});
    EXPECT_EQ(r.exitStatus, 0);
    for (const char* text :
         {"Controller Properties :\n", "Mode ProfID MaxPhyDrv MaxLD MaxPCIeDev MaxAHCIDev Dflt Curr Optm Pend WBSup Cmp",
          "\nProfID=Profile ID|MaxPhyDrv=Maximum Physical Drives|MaxLD=Maximum Logical Drives\n"
          "MaxPCIeDev=Maximum PCIe Devices|MaxAHCIDev=Maximum AHCI Devices\n"
          "Dflt=Default Profile|WBSup=Write Back Support|Curr=Current Profile\n"
          "Optm=Optimal Profile|Pend=Pending Profile|Cmp=Compatible Profile"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;

    // Mode 8 is eHBA on a controller of OEM value 2.
    profiles(2, {}, "\"oem\": 2");
    doc = profileJson({"show", "profile"});
    EXPECT_EQ(column(doc, "Mode"), (std::vector<std::string>{"RAID", "eHBA", "HBA"}));
}

TEST_F(Profiles, TheStrideOfTheListIsFollowedWithinWhatWasRead)
{
    // Entries 48 bytes apart must be found at the list's own stride; stepping by the usual 64
    // would misread the second and third.
    profiles(1, {{"stride", 48}});
    RunResult r;
    ordered_json doc = profileJson({"show", "profile"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(column(doc, "ProfID"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(doc, "MaxPhyDrv"), (std::vector<std::string>{"240", "128", "1024"}));

    // With a head of 16 bytes, a stride of 100 puts the third entry at 16 + 200 = 216, past the
    // 208 bytes read. A count of 1100 at 64 bytes each would need 70416 bytes.
    const struct {
        const char* name;
        nlohmann::json list;
    } bad[] = {
        {"entries beyond the answer", {{"stride", 100}}},
        {"entries overlapping", {{"stride", 16}}},
        {"a list longer than a read can be", {{"count", 1100}}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        profiles(1, c.list);
        doc = profileJson({"show", "profile"}, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_TRUE(rows(doc).empty());
    }

    // A list with no entries is a success without a data section, unlike the malformed lists
    // above, which fail with 255.
    profiles(1, {{"entries", nlohmann::json::array()}});
    doc = profileJson({"show", "profile"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(doc.contains("Response Data"));
}

TEST_F(Profiles, SetWaitsForTheRebootAndTheNextShowMarksItPending)
{
    profiles(1, {});
    RunResult r;
    ordered_json doc = profileJson({"set", "profile", "profileid=2"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(doc), "ProfileID 2 has been set. Please reboot the system for the changes to take effect");
    // The current personality (RAID) stays; the profile id follows it.
    EXPECT_EQ(changes(), (std::vector<std::string>{"010002000000000000000000"}));
    EXPECT_EQ(requests("0x011C0100").size(), 1u);

    doc = profileJson({"show", "profile"});
    EXPECT_EQ(column(doc, "Pend"), (std::vector<std::string>{"No", "Yes", "No"}));
    EXPECT_EQ(column(doc, "Curr"), (std::vector<std::string>{"Yes", "No", "No"}));

    // The current profile while another is pending goes to the firmware.
    doc = profileJson({"set", "profile", "profileid=1"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(changes(), (std::vector<std::string>{"010001000000000000000000"}));
    // Nothing pending now: the current profile is no change.
    doc = profileJson({"set", "profile", "profileid=1"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(doc), "No change in profile settings");
    EXPECT_TRUE(changes().empty());

    // Taken at once.
    profiles(1, {{"rebootRequired", false}});
    doc = profileJson({"set", "profile", "profileid=3"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(doc), "ProfileID 3 has been set");
}

TEST_F(Profiles, RefusalsOfSet)
{
    // Support 0 refuses everything, 1 allows both verbs, and 2 lists but does not set. 256 and
    // 65536 have a zero low byte, so an id narrowed before its range check would pass for 0. Id 9
    // is in range but names no entry, and ends with 3 instead of 255.
    const struct {
        int support;
        const char* id;
        const char* text;
        int exit;
    } cases[] = {
        {0, "2", "Profile management operations are not supported", 255},
        {2, "2", "Set profile not supported", 255},
        {3, "2", "Set profile not supported", 255},
        {1, "256", "Invalid profile id", 255},
        {1, "65536", "Invalid profile id", 255},
        {1, "9", "invalid arguments ", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " support " + std::to_string(c.support));
        profiles(c.support, {});
        RunResult r;
        ordered_json doc = profileJson({"set", "profile", std::string("profileid=") + c.id}, &r);
        EXPECT_EQ(r.exitStatus, c.exit);
        EXPECT_EQ(description(doc), c.text);
        // The absence of a write is claimed just for the refusals with 255; the case of id 9 makes
        // no statement about what was sent.
        if (c.exit == 255) {
            EXPECT_TRUE(changes().empty());
        }
    }
    profiles(0, {});
    RunResult r;
    ordered_json doc = profileJson({"show", "profile"}, &r);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc), "Profile management operations are not supported");
    EXPECT_TRUE(requests("0x011C0300").empty());

    // Listing only still shows the table.
    profiles(2, {});
    doc = profileJson({"show", "profile"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(rows(doc).size(), 3u);

    // The personality has to be read before the change can be built, since it goes into the same
    // mailbox. When that read fails its status 3 becomes the exit status and no change is sent.
    profiles(1, {}, "\"faults\": [{\"opcode\": \"0x011C0100\", \"status\": 3}]");
    doc = profileJson({"set", "profile", "profileid=2"}, &r);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(description(doc), "Failed to get personality settings");
    EXPECT_TRUE(changes().empty());
}

} // namespace
} // namespace quovarn

#endif
