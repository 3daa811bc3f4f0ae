// The machine's working state: created from the description on first use,
// written back atomically when a run changed it, never through a symbolic
// link and never over the description; started again when the description
// is newer or another one.

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {
namespace {

// Each test gets its own temporary directory and points both environment variables into it, so
// every Simulator a test builds finds its description and state there. No state file exists when a
// test starts.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desc = dir.file("machine.json");
        state = dir.file("state/sim.json");
        dir.write("machine.json", smallMachine().dump());
        ::setenv("QUOVARN_SIM_MACHINE", desc.c_str(), 1);
        ::setenv("QUOVARN_SIM_STATE", state.c_str(), 1);
    }
    // One run: load, let f change the machine, save.
    template <typename F>
    void run(F f)
    {
        // The ASSERT leaves only this function, not the calling test: after a failed load f is
        // skipped and nothing is saved, but the test goes on with the failure recorded.
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        f(s);
        s.save();
    }
    std::string productOf()
    {
        // A fresh Simulator has only the files to go by, so this shows what the next run would
        // see. It does not save, so asking leaves the test's own changes as they were.
        Simulator s;
        std::string err;
        EXPECT_TRUE(s.load(err)) << err;
        return s.machine().controllers.at(0).info.value("productName", "");
    }
    void rename(Simulator& s, const char* name)
    {
        // The edit goes through a reference into the machine, so the change has to be marked
        // separately.
        s.machine().controllers[0].info["productName"] = name;
        s.markChanged();
    }

    // These come first because members are built in order and destroyed in reverse: the old values
    // are noted before SetUp replaces them, and put back after the directory is gone.
    quovarn::test::ScopedEnvironment keptMachine{"QUOVARN_SIM_MACHINE"}, keptState{"QUOVARN_SIM_STATE"};
    quovarn::test::TempDir dir;
    std::string desc;
    std::string state;
};

TEST_F(StateTest, ChangesOfOneRunShowInTheNext)
{
    const std::string original = dir.read("machine.json");
    run([&](Simulator& s) { rename(s, "Renamed"); });
    EXPECT_EQ(productOf(), "Renamed");
    EXPECT_EQ(dir.read("machine.json"), original);
    struct stat st;
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    // The mask keeps the group and other bits: 0600 gives 0, while 0640 would leave 040 and fail.
    EXPECT_EQ(st.st_mode & 077, 0); // a private file
    // Deleting the state resets the machine.
    ::unlink(state.c_str());
    EXPECT_EQ(productOf(), "Test Ctrl");
}

TEST_F(StateTest, TextsThatAreNotUtf8AreSavedAsTheyAre)
{
    // Bytes the tool sent: stray continuation bytes, a cut sequence, an
    // overlong form, a surrogate, and a character of the range the escapes
    // use, among plain and other characters.
    const std::string texts[] = {
        std::string("CN=\xff\xfe\x80"),
        std::string("cut \xc3"),
        std::string("\xc0\xaf overlong, \xed\xa0\x80 surrogate"),
        std::string("\xf4\x8f\xbf\xbf last private, \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        run([&](Simulator& s) {
            s.machine().controllers[0].info["productName"] = text;
            // The same bytes serve as a member name and as a nested array element, since both
            // kinds of string must survive the round trip.
            s.machine().controllers[0].fields["keys"] = Json::object({{text, Json::array({text})}});
            s.markChanged();
        });
        EXPECT_EQ(productOf(), text);
        Simulator s;
        std::string err;
        ASSERT_TRUE(s.load(err)) << err;
        EXPECT_EQ(s.machine().controllers[0].fields["keys"], Json::object({{text, Json::array({text})}}));
        // The state file is JSON throughout.
        EXPECT_FALSE(Json::parse(dir.read("state/sim.json"), nullptr, false).is_discarded());
    }
}

TEST_F(StateTest, SleepsAdvanceTheSavedClock)
{
    // The argument is in nanoseconds, the clock below in seconds: 90 * 1000000000 comes out as 90.
    // The cast comes first because the product does not fit in 32 bits.
    run([](Simulator& s) { s.sleepFor(int64_t(90) * 1000000000); });
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err));
    EXPECT_EQ(s.now(), 1767225600 + 90);
}

TEST_F(StateTest, NewerDescriptionStartsAgain)
{
    run([&](Simulator& s) { rename(s, "Renamed"); });
    // The access time stays as it is. The modification time goes an hour ahead, so the description
    // is clearly newer than the state just saved, however coarse the file system's timestamps.
    struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, desc.c_str(), later, 0), 0);
    EXPECT_EQ(productOf(), "Test Ctrl");
}

TEST_F(StateTest, AnotherDescriptionStartsAgain)
{
    run([&](Simulator& s) { rename(s, "Renamed"); });
    Json other = smallMachine();
    other["controllers"][0]["info"]["productName"] = "Other";
    dir.write("other.json", other.dump());
    std::string o = dir.file("other.json");
    // A modification time of 1000 seconds after the epoch makes this description older than the
    // state, so only its being another file can cause the new start.
    struct timespec earlier[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ::utimensat(AT_FDCWD, o.c_str(), earlier, 0);
    ::setenv("QUOVARN_SIM_MACHINE", o.c_str(), 1);
    EXPECT_EQ(productOf(), "Other");
}

TEST_F(StateTest, SymbolicLinkStateIsNeitherReadNorWritten)
{
    dir.write("target.json", "precious");
    ::mkdir(dir.file("state").c_str(), 0700);
    // The directory is made by hand because no run has created it yet, and the link must be in
    // place before the first load.
    ASSERT_EQ(::symlink(dir.file("target.json").c_str(), state.c_str()), 0);
    run([&](Simulator& s) { rename(s, "Renamed"); });
    EXPECT_EQ(dir.read("target.json"), "precious");
    struct stat st;
    // lstat looks at the link itself, where stat would follow it to the target. A save that
    // replaced the link with a new file would spare the target but fail here.
    ASSERT_EQ(::lstat(state.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(StateTest, TheDescriptionIsNeverTheState)
{
    const std::string original = dir.read("machine.json");
    ::setenv("QUOVARN_SIM_STATE", desc.c_str(), 1);
    // Both variables now name one file. The load must still succeed, and the save must leave every
    // byte of it alone.
    run([&](Simulator& s) { rename(s, "Renamed"); });
    EXPECT_EQ(dir.read("machine.json"), original);
}

TEST_F(StateTest, DamagedStateStartsAgain)
{
    // A complete state is saved first and then cut to 20 bytes, so the next load meets broken JSON
    // and must fall back to the description without failing.
    run([&](Simulator& s) { rename(s, "Renamed"); });
    ::truncate(state.c_str(), 20);
    EXPECT_EQ(productOf(), "Test Ctrl");
}

TEST_F(StateTest, BadDescriptionsAreReportedWithTheirReason)
{
    // The reason is only a part of the expected message, so the wording around it may change
    // freely.
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"controllers": [{"info": {"productNam": "x"}}]})", "unknown field productNam"},
        {R"({"controllers": [{"drives": [{"deviceId": 65535}]}]})", "0xFFFF means a missing drive"},
        {R"({"controllers": [{"hostNo": 1}, {"hostNo": 1}]})", "two controllers with host number 1"},
        {R"({"controllers": [{"faults": [{"opcod": 1}]}]})", "unknown fault member opcod"},
    };
    // The state is removed before each load, so that the description alone decides the result.
    for (const Case& c : cases) {
        dir.write("machine.json", c.text);
        ::unlink(state.c_str());
        Simulator s;
        std::string err;
        EXPECT_FALSE(s.load(err)) << c.text;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(StateTest, VarLogIsKeptBesideTheState)
{
    Simulator s;
    std::string err;
    // Nothing is saved in this test: the directory must exist without a save.
    ASSERT_TRUE(s.load(err)) << err;
    EXPECT_EQ(s.varLogDirectory(), dir.file("state/var/log"));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("state/var/log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(StateTest, BundledDefaultMachineLoads)
{
    ::setenv("QUOVARN_SIM_MACHINE", (std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json").c_str(), 1);
    Simulator s;
    std::string err;
    ASSERT_TRUE(s.load(err)) << err;
    const Machine& m = s.machine();
    // This stops the test before controllers 0 and 1 are indexed below. The counts and values that
    // follow mirror default.json and change with it.
    ASSERT_EQ(m.controllers.size(), 2u);
    const Controller& c0 = m.controllers[0];
    EXPECT_EQ(c0.drives.size(), 8u);
    EXPECT_EQ(c0.enclosures.at(0).deviceId, 252);
    EXPECT_EQ(c0.lds.size(), 2u);
    EXPECT_EQ(c0.spares.size(), 1u);
    EXPECT_TRUE(c0.energyPack.present);
    EXPECT_EQ(m.controllers[1].oem, 3);
    EXPECT_TRUE(m.controllers[1].lds.empty());
    EXPECT_EQ(m.controllers[1].drives.size(), 2u);
}

} // namespace
} // namespace quovarn::sim::testing
