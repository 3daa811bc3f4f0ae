// The real binary on a simulated machine: what a command's refresh of the
// RAID model sends to the firmware, and what a broken configuration does.

#include <map>

#include <gtest/gtest.h>

#include "tests/model/SimController.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::testing {
namespace {

// Ids run from 0 to drives - 1 and must stay below 252, the enclosure's own id; the RAID 1 needs
// at least two drives. Slots repeat from 200 on: drive 200 is in slot 0 again.
Json fleet(int drives)
{
    Json list = Json::array();
    for (int i = 0; i < drives; ++i)
        list.push_back({{"deviceId", i}, {"enclosure", 252}, {"slot", i % 200}, {"state", i < 2 ? "Onln" : "UGood"},
                        {"rawBlocks", 2000000}});
    return machineWith(
        {{"enclosures", Json::array({{{"deviceId", 252}, {"slots", 200}}})},
         {"drives", list},
         {"arrays", Json::array({{{"ref", 0}, {"blocksPerDrive", 1000000}, {"members", {0, 1}}}})},
         {"lds", Json::array({{{"targetId", 0}, {"raidLevel", 1}, {"drivesPerSpan", 2},
                               {"spans", Json::array({{{"startBlock", 0}, {"blocks", 1000000}, {"arrayRef", 0}}})}}})}});
}

struct SimRun {
    test::RunResult result;
    std::vector<std::string> trace;
};

SimRun runOn(const Json& machine, const std::vector<std::string>& args)
{
    // The machine, state and trace files live in a directory of this run, so two runs share no
    // simulated state. The trace has to be read before dir goes out of scope.
    test::TempDir dir;
    dir.write("machine.json", machine.dump());
    test::RunOptions o;
    o.args = args;
    o.cwd = dir.path();
    o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
             {"QUOVARN_SIM_STATE", dir.file("state.json")},
             {"QUOVARN_SIM_TRACE", dir.file("trace")}};
    SimRun r;
    r.result = test::runProgram(QUOVARN_SIM_BIN, o);
    r.trace = test::splitLines(dir.read("trace"));
    return r;
}

std::vector<std::string> withOpcode(const SimRun& r, const std::string& opcode)
{
    std::vector<std::string> out;
    for (const auto& l : r.trace)
        if (l.find("opcode=" + opcode) != std::string::npos)
            out.push_back(l);
    return out;
}

TEST(EndToEnd, RefreshReadsEachListOnceAndEachDriveOnce)
{
    const int drives = 250;
    SimRun r = runOn(fleet(drives), {"/c0", "show"});
    ASSERT_FALSE(r.result.timedOut);
    auto pdList = withOpcode(r, "0x02010000");
    ASSERT_EQ(pdList.size(), 2u);
    // The spaces around the number keep a length such as 320 from matching 32. The second length
    // covers the 250 drives and the enclosure: 8 + 24 * 251 = 6032.
    EXPECT_NE(pdList[0].find(" len=32 "), std::string::npos);
    EXPECT_NE(pdList[1].find(" len=" + std::to_string(8 + 24 * (drives + 1)) + " "), std::string::npos);
    auto cfg = withOpcode(r, "0x04010000");
    ASSERT_EQ(cfg.size(), 2u);
    EXPECT_NE(cfg[1].find(" len=" + std::to_string(32 + 288 + 256) + " "), std::string::npos);
    // The enclosure's own device (252) is read by the enclosure list; each
    // drive is read once.
    std::map<std::string, int> perDrive;
    // "fc00" is 252 in little-endian order. The highest drive id, 249, gives "f900", so this
    // filter drops no drive.
    for (const auto& l : withOpcode(r, "0x02020000"))
        if (SimController::mbox(l).rfind("fc00", 0) != 0)
            ++perDrive[SimController::mbox(l)];
    EXPECT_EQ(perDrive.size(), size_t(drives));
    for (const auto& [mbox, n] : perDrive)
        EXPECT_EQ(n, 1) << mbox;
}

TEST(EndToEnd, InconsistentConfigurationRecordFailsCleanly)
{
    Json m = fleet(4);
    // The second answer claims 900 arrays, which would take 900 * 288 = 259200 bytes where 576
    // were read.
    m["controllers"][0]["faults"] = Json::array(
        {{{"opcode", "0x04010000"}, {"skip", 1}, {"patch", Json::array({{{"offset", 4}, {"width", 2}, {"value", 900}}})}}});
    SimRun r = runOn(m, {"/c0", "show", "J"});
    EXPECT_EQ(r.result.exitStatus, 255) << r.result.err;
    // In a build with sanitizers, a read past the record would leave a report on stderr, even if
    // the command went on to print the expected error.
    EXPECT_EQ(r.result.err.find("Sanitizer"), std::string::npos);
    EXPECT_NE(r.result.out.find("\"Description\" : \"Incomplete configuration data received\""), std::string::npos)
        << r.result.out;
    // The probe and one full read: a refused record is not asked for again.
    EXPECT_EQ(withOpcode(r, "0x04010000").size(), 2u);
}

} // namespace
} // namespace quovarn::testing

#endif
