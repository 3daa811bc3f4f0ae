// /c0 get config file=<f> and /c0 set config file=<f> end to end: the
// configuration goes into a file and back into the controller.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class ConfigFile : public test::VdPdRun {
protected:
    ConfigFile()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(10, 0, "Onln"), test::vdpdDrive(11, 1, "Onln"),
                                            test::vdpdDrive(12, 2, "UGood")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {10, 11})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "mirror")});
    }
    std::string file() const { return dir.file("ctrl.cfg"); }
    static std::string description(const OJson& d) { return d["Command Status"]["Description"].get<std::string>(); }
    std::vector<std::string> vdNames()
    {
        RunResult r = again({"/c0/vall", "show", "J"});
        OJson d = doc(r);
        std::vector<std::string> names;
        if (d.contains("Response Data") && d["Response Data"].contains("Virtual Drives"))
            for (const auto& row : d["Response Data"]["Virtual Drives"])
                names.push_back(row["Name"].get<std::string>());
        return names;
    }
};

TEST_F(ConfigFile, SavedConfigurationIsRestoredAfterItWasCleared)
{
    RunResult r = cmd({"/c0", "get", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(description(d), "Config data is saved to the file");
    EXPECT_FALSE(d.contains("Response Data"));
    // Configuration and properties are read, nothing is written.
    EXPECT_EQ(dcmds("0x04010000").empty(), false);
    EXPECT_EQ(dcmds("0x01020100").empty(), false);
    EXPECT_TRUE(dcmds("0x04020000").empty());
    ASSERT_TRUE(dir.exists("ctrl.cfg"));
    EXPECT_FALSE(dir.exists("ctrl.cfg.partial"));

    // The same drives without a configuration: the file brings it back.
    controller.erase("arrays");
    controller.erase("lds");
    controller["drives"][0]["state"] = "UGood";
    controller["drives"][1]["state"] = "UGood";
    ASSERT_EQ(cmd({"/c0/vall", "show", "J"}).exitStatus, 0);
    ASSERT_TRUE(vdNames().empty());

    r = again({"/c0", "set", "config", "file=" + file()});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Description = Config data is restored to the adapter\n"), std::string::npos) << r.out;
    ASSERT_EQ(dcmds("0x04020000").size(), 1u);
    EXPECT_EQ(dcmds("0x01020200").size(), 1u);
    EXPECT_EQ(vdNames(), (std::vector<std::string>{"mirror"}));
}

TEST_F(ConfigFile, FilesThatAreNotSavedConfigurationsAreRefused)
{
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"wrong signature", std::string(512, 'x')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("bad.cfg", c.content);
        RunResult r = cmd({"/c0", "set", "config", "file=" + dir.file("bad.cfg"), "J"});
        EXPECT_EQ(r.exitStatus, 255);
        OJson d = doc(r);
        EXPECT_EQ(d["Command Status"]["Status"], "Failure");
        EXPECT_EQ(description(d), "Adapter configuration Failed.");
        EXPECT_TRUE(dcmds("0x04020000").empty());
    }
    RunResult r = cmd({"/c0", "set", "config", "file=" + dir.file("none.cfg")});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_NE(r.out.find("Description = Adapter configuration Failed.\n"), std::string::npos) << r.out;
}

TEST_F(ConfigFile, RestoreShowsTheFirmwareTextOfARefusedConfiguration)
{
    ASSERT_EQ(cmd({"/c0", "get", "config", "file=" + file()}).exitStatus, 0);
    controller["faults"] = OJson::array({{{"opcode", "0x04020000"}, {"status", 3}}});
    RunResult r = cmd({"/c0", "set", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "invalid arguments ");
}

TEST_F(ConfigFile, SaveIsRefusedWhileADriveRebuildsButRestoreIsNot)
{
    ASSERT_EQ(cmd({"/c0", "get", "config", "file=" + file()}).exitStatus, 0);
    const std::string saved = dir.read("ctrl.cfg");
    controller["drives"][1]["state"] = "Rbld";
    RunResult r = cmd({"/c0", "get", "config", "file=" + dir.file("other.cfg"), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Rebuild is going on. Please save config later");
    EXPECT_FALSE(dir.exists("other.cfg"));
    EXPECT_TRUE(dcmds("0x01020100").empty());

    r = cmd({"/c0", "set", "config", "file=" + file(), "J"});
    EXPECT_NE(description(doc(r)), "Rebuild is going on. Please save config later");
    EXPECT_EQ(dcmds("0x04020000").size(), 1u);
}

TEST_F(ConfigFile, SaveNeverWritesThroughAPlantedLinkNorLeavesAPartFile)
{
    // A link at the file's name is replaced, its target left alone.
    dir.write("victim", "keep");
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), file().c_str()), 0);
    RunResult r = cmd({"/c0", "get", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(dir.read("victim"), "keep");
    struct stat st {};
    ASSERT_EQ(::lstat(file().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    // A directory that does not exist: nothing is written anywhere.
    r = cmd({"/c0", "get", "config", "file=" + dir.file("no/such.cfg"), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Failed to get config data");

    // The configuration cannot be read: the old file stays as it was.
    const std::string before = dir.read("ctrl.cfg");
    controller["faults"] = OJson::array({{{"opcode", "0x01020100"}, {"status", 3}}});
    r = cmd({"/c0", "get", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Failed to get config data");
    EXPECT_EQ(dir.read("ctrl.cfg"), before);
    EXPECT_FALSE(dir.exists("ctrl.cfg.partial"));
}

} // namespace
} // namespace quovarn

#endif
