// /c0 get config file=<f> and /c0 set config file=<f> end to end: the
// configuration goes into a file and back into the controller.

#include "tests/commands_vdpd/VdPdMachine.h"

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
    // A run given a file it must refuse ends at once with this description.
    void refusedAtOnce(const std::vector<std::string>& args, const std::string& text)
    {
        timeoutSeconds = test::kHostileRunSeconds;
        RunResult r = cmd(args);
        timeoutSeconds = 60;
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(doc(r)), text);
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
    test::expectNothingPartialLeft(dir);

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

TEST_F(ConfigFile, SaveWritesOnlyARegularFileOrNoneAndKeepsWhatIsBesideIt)
{
    // A link, a FIFO, a directory or a read-only file at the name is refused
    // and left as it was; nothing is written through it.
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        SCOPED_TRACE(what);
        refusedAtOnce({"/c0", "get", "config", "file=" + path, "J"}, "Failed to get config data");
        test::expectHostileOutputsUnchanged(dir);
    }

    // A directory that does not exist: nothing is written anywhere.
    RunResult r = cmd({"/c0", "get", "config", "file=" + dir.file("no/such.cfg"), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Failed to get config data");

    // A file of the user's with the name a writer might choose beside the
    // target stays; the new file is the only one added.
    dir.write("ctrl.cfg.partial", "mine");
    ASSERT_EQ(cmd({"/c0", "get", "config", "file=" + file(), "J"}).exitStatus, 0);
    EXPECT_EQ(dir.read("ctrl.cfg.partial"), "mine");
    ::unlink(dir.file("ctrl.cfg.partial").c_str());
    test::expectNothingPartialLeft(dir);

    // The configuration cannot be read: the old file stays as it was.
    const std::string before = dir.read("ctrl.cfg");
    controller["faults"] = OJson::array({{{"opcode", "0x01020100"}, {"status", 3}}});
    r = cmd({"/c0", "get", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Failed to get config data");
    EXPECT_EQ(dir.read("ctrl.cfg"), before);

    // A full disk: a failure, and the old file whole.
    controller.erase("faults");
    fileSizeLimit = 256;
    r = cmd({"/c0", "get", "config", "file=" + file(), "J"});
    fileSizeLimit = 0;
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(description(doc(r)), "Failed to get config data");
    EXPECT_EQ(dir.read("ctrl.cfg"), before);
}

TEST_F(ConfigFile, RestoreRefusesFilesThatAreNoRegularFileAtOnce)
{
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        refusedAtOnce({"/c0", "set", "config", "file=" + path, "J"}, "Adapter configuration Failed.");
        EXPECT_TRUE(writeRequests().empty());
    }
}

// A configuration with an SSD-cache virtual drive that caches the mirror:
// its file carries the SSD-caching list.
class CachedConfigFile : public ConfigFile {
protected:
    CachedConfigFile()
    {
        controller["drives"].push_back(test::vdpdDrive(13, 3, "Onln", "SAS", "SSD"));
        controller["arrays"].push_back(test::vdpdArray(1, {13}));
        OJson cache = test::vdpdLd(1, 1, 0, 1, "cache");
        cache["sscType"] = 1;
        cache["associations"] = OJson::array({0});
        controller["lds"].push_back(cache);
    }
    // The saved file, and the same drives without a configuration.
    std::string saveAndClear()
    {
        EXPECT_EQ(cmd({"/c0", "get", "config", "file=" + file()}).exitStatus, 0);
        controller.erase("arrays");
        controller.erase("lds");
        for (auto& d : controller["drives"])
            d["state"] = "UGood";
        EXPECT_EQ(cmd({"/c0/vall", "show", "J"}).exitStatus, 0);
        return dir.read("ctrl.cfg");
    }
};

TEST_F(CachedConfigFile, TheListIsRestoredAfterTheConfigurationAndItsProperties)
{
    const std::string saved = saveAndClear();
    ASSERT_GT(saved.size(), 16u);
    RunResult r = again({"/c0", "set", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(doc(r)), "Config data is restored to the adapter");
    ASSERT_EQ(dcmds("0x04020000").size(), 1u);
    EXPECT_EQ(dcmds("0x01020200").size(), 1u);
    EXPECT_EQ(dcmds("0x03100100").size(), 1u);
}

TEST_F(CachedConfigFile, AListCountTheConfigurationCannotHoldIsRefusedBeforeAnyWrite)
{
    const std::string saved = saveAndClear();
    // The list sits after the header, the record and the properties; its
    // count at byte 4, room for more ids than it has.
    const uint32_t cfgSize = uint8_t(saved[40]) | uint8_t(saved[41]) << 8 | uint8_t(saved[42]) << 16;
    const size_t list = 88 + cfgSize + 64;
    ASSERT_GT(saved.size(), list + 13);
    ASSERT_EQ(saved[list + 4], 1); // one id: the mirror's
    std::string changed = saved;
    changed[list + 4] = 3; // more ids than the file has virtual drives
    dir.write("ctrl.cfg", changed);
    RunResult r = again({"/c0", "set", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(description(doc(r)), "Adapter configuration Failed.");
    EXPECT_TRUE(writeRequests().empty());
}

TEST_F(CachedConfigFile, AFailedPropertiesWriteIsTheAnswerAndTheListIsNotWritten)
{
    saveAndClear();
    controller["faults"] = OJson::array({{{"opcode", "0x01020200"}, {"status", 3}}});
    ASSERT_EQ(cmd({"/c0/vall", "show", "J"}).exitStatus, 0);
    RunResult r = again({"/c0", "set", "config", "file=" + file(), "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(description(doc(r)), "invalid arguments ");
    EXPECT_EQ(dcmds("0x04020000").size(), 1u);
    EXPECT_TRUE(dcmds("0x03100100").empty());
}

TEST_F(ConfigFile, DataFaultsOnTheAcceptedConfigurationWrite)
{
    // The write is accepted, so the controller's model is replaced while
    // the fault that answers it is still being applied.
    ASSERT_EQ(cmd({"/c0", "get", "config", "file=" + file()}).exitStatus, 0);
    controller.erase("arrays");
    controller.erase("lds");
    controller["drives"][0]["state"] = "UGood";
    controller["drives"][1]["state"] = "UGood";
    const OJson faults[] = {{{"opcode", "0x04020000"}, {"truncate", 4}},
                            {{"opcode", "0x04020000"}, {"patch", {{{"offset", 0}, {"width", 4}, {"value", 1}}}}},
                            {{"opcode", "0x04020000"}, {"garbage", true}}};
    for (const OJson& fault : faults) {
        SCOPED_TRACE(fault.dump());
        controller["faults"] = OJson::array({fault});
        RunResult r = cmd({"/c0", "set", "config", "file=" + file(), "J"});
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
        ASSERT_EQ(dcmds("0x04020000").size(), 1u);
        EXPECT_NE(dcmds("0x04020000")[0].find(" status=0x00 fault"), std::string::npos);
    }
}

} // namespace
} // namespace quovarn

#endif
