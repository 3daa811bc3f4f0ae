// show rebuild/copyback/initialization/erase/sanitize/patrolread,
// errorcounters, phyerrorcounters and smart on drives end to end.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// A 32-byte drive progress record: active bits, pairs at 4, 8 and 12,
// paused bits at 16.
std::string progressRecord(int active, int paused, int pair, unsigned progress, unsigned time)
{
    unsigned char b[32] = {};
    b[0] = static_cast<unsigned char>(active);
    b[16] = static_cast<unsigned char>(paused);
    b[pair] = static_cast<unsigned char>(progress), b[pair + 1] = static_cast<unsigned char>(progress >> 8);
    b[pair + 2] = static_cast<unsigned char>(time), b[pair + 3] = static_cast<unsigned char>(time >> 8);
    std::string hex;
    char x[3];
    for (unsigned char c : b) {
        std::snprintf(x, sizeof x, "%02x", c);
        hex += x;
    }
    return hex;
}

class DriveStatus : public test::VdPdRun {
protected:
    DriveStatus()
    {
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "Onln"), test::vdpdDrive(7, 1, "Rbld"),
                                             test::vdpdDrive(8, 2, "UGood", "SATA", "SSD"),
                                             test::vdpdDrive(9, 3, "UGood", "NVMe", "SSD")});
        controller["arrays"] = OJson::array({test::vdpdArray(0, {6, 7})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1")});
    }
    OJson row(const std::string& keyword, int slot = 1)
    {
        RunResult r = cmd({"/c0/e252/s" + std::to_string(slot), "show", keyword, "J"});
        OJson d = doc(r);
        return d["Response Data"].is_array() ? d["Response Data"][0] : OJson();
    }
};

TEST_F(DriveStatus, ProgressStatesAndTheDriveTimeRule)
{
    const struct {
        const char* keyword;
        int active, paused, pair;
        unsigned progress, time;
        bool pointInTime;
        OJson expected;
    } cases[] = {
        {"rebuild", 0x01, 0, 4, 32768, 10, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 50}, {"Status", "In progress"}, {"Estimated Time Left", "8 Minutes"}}},
        {"rebuild", 0x01, 0, 4, 32768, 10, false,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 50}, {"Status", "In progress"}, {"Estimated Time Left", "-"}}},
        {"copyback", 0x08, 0, 4, 65535, 10, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 100}, {"Status", "Completed"}, {"Estimated Time Left", "-"}}},
        {"rebuild", 0x00, 0x01, 4, 100, 10, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", "-"}, {"Status", "Paused"}, {"Estimated Time Left", "-"}}},
        {"initialization", 0x01, 0, 4, 100, 10, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", "-"}, {"Status", "Not in progress"}, {"Estimated Time Left", "-"}}},
        {"erase", 0x10, 0, 12, 65534, 1, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 99}, {"Status", "In progress"}, {"Estimated Time Left", "0 Seconds"}}},
        {"sanitize", 0x40, 0, 12, 0, 600, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 0}, {"Status", "In progress"}, {"Estimated Time Left", "-"}}},
        {"patrolread", 0x02, 0, 8, 13107, 36, true,
         {{"Drive-ID", "/c0/e252/s1"}, {"Progress%", 20}, {"Status", "In progress"}, {"Estimated Time Left", "48 Minutes"}}},
    };
    controller["info"]["pdOpSanitize"] = 1;
    for (const auto& c : cases) {
        controller["drives"][1]["progress"] = progressRecord(c.active, c.paused, c.pair, c.progress, c.time);
        controller["info"]["adpOp2PointInTimeProgress"] = c.pointInTime ? 1 : 0;
        EXPECT_EQ(row(c.keyword), c.expected) << c.keyword << " " << c.progress;
    }
    RunResult r = cmd({"/c0/e252/s1", "show", "rebuild"});
    EXPECT_NE(r.out.find("Description = Show Drive Rebuild Status Succeeded.\n"), std::string::npos) << r.out;
}

TEST_F(DriveStatus, TheEpdViewReadsTheVolumesRecord)
{
    controller["arrays"].push_back(test::vdpdArray(1, {8}));
    OJson epd = test::vdpdLd(1, 1, 0, 1, "e1", 4);
    epd["progress"] = {{"fgi", {{"progress", 13107}, {"elapsed", 600}}}};
    controller["lds"].push_back(epd);
    controller["drives"][2]["state"] = "Onln";
    controller["drives"][2]["epd"] = 1;
    OJson r = row("initialization", 2);
    // Without point-in-time progress the volume rule still estimates.
    EXPECT_EQ(r, OJson::parse(R"({"Drive-ID": "/c0/e252/s2", "Progress%": 20, "Status": "In progress",
                                  "Estimated Time Left": "40 Minutes"})"));
    EXPECT_EQ(dcmds("0x03080000").size(), 1u);
}

TEST_F(DriveStatus, ErrorCountersListEmptySlotsFirst)
{
    controller["drives"][0]["errorCount"] = 3;
    controller["drives"][0]["slotErrorCount"] = 4;
    RunResult r = cmd({"/c0/e252/s0,5", "show", "errorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive/Cable Error Counters Succeeded.");
    EXPECT_EQ(d["Response Data"]["Error Counters"], OJson::parse(R"([
        {"Drive": "/c0/e252/s5", "Error counter for Drive": "-", "Error counter for Slot": 0},
        {"Drive": "/c0/e252/s0", "Error counter for Drive": 3, "Error counter for Slot": 4}])"));
    // The empty slot's counters are read by slot: byte 1 = 2, slot 5, enclosure 252.
    std::vector<std::string> reads = dcmds("0x02020200");
    ASSERT_GE(reads.size(), 1u);
    EXPECT_EQ(mbox(reads[0]).substr(0, 12), "00020500fc00");
}

TEST_F(DriveStatus, PhyCountersOfSasAndSataDrives)
{
    controller["drives"][0]["phyErrors"] = OJson::parse(R"({"ports": [
        {"port": 1, "phys": [{"phy": 0, "invalidDwords": 5, "disparity": 6, "lossOfSync": 7, "resetProblems": 8}]},
        {"port": 2, "phys": [{"phy": 1, "invalidDwords": 9}]}]})");
    RunResult r = cmd({"/c0/e252/s0", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["/c0/e252/s0"], OJson::parse(R"([
        {"Drive-ID": "/c0/e252/s0", "PortNum": 1, "PhyNo": 0, "InvalDwdCnt": 5, "RungDispartyErrCnt": 6,
         "LosOfDwrdSynCnt": 7, "PhyResetPrbCnt": 8},
        {"Drive-ID": "/c0/e252/s0", "PortNum": 2, "PhyNo": 1, "InvalDwdCnt": 9, "RungDispartyErrCnt": 0,
         "LosOfDwrdSynCnt": 0, "PhyResetPrbCnt": 0}])"));
    RunResult text = again({"/c0/e252/s0", "show", "phyerrorcounters"});
    EXPECT_NE(text.out.find("PhyNO-Phy Number |InvalDwdCnt-Invalid Dword count\n"
                            "RungDispartyErrCnt-Running Disparity error count \n"
                            "LosOfDwrdSynCnt-Loss of Dword synchronization count | PhyResetPrbCnt-Phy reset problem count\n"),
              std::string::npos)
        << text.out;

    controller["drives"][2]["phyErrors"] = OJson::parse(R"({"sata": [
        {"id": 11, "length": 4, "value": 12}, {"id": 11, "length": 2, "value": 3, "vendor": true},
        {"id": 1, "length": 2, "value": 1}, {"id": 100, "length": 0, "value": 0}]})");
    r = cmd({"/c0/e252/s2", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["/c0/e252/s2"], OJson::parse(R"({
        "CRC errors within host-to-device FIS": "12",
        "Details": [{"ID": "0xb", "Vendor": 1, "Data Length": 2, "Value": "   3"},
                    {"ID": "0x64", "Vendor": 0, "Data Length": 0, "Value": "   0"}]})")) << r.out;

    r = cmd({"/c0/e252/s3", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrMsg"], "phy error counters is not supported for the device");

    controller["drives"][0]["phyErrors"] = {{"pageCode", 0x98}};
    r = cmd({"/c0/e252/s0,1", "show", "phyerrorcounters", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Could not find Protocol Specific Code");
}

TEST_F(DriveStatus, SmartIsHexInValidJson)
{
    RunResult r = cmd({"/c0/e252/s2", "show", "smart", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive Smart Info Succeeded.");
    const std::string hex = d["Response Data"]["Smart Data Info /c0/e252/s2"];
    EXPECT_EQ(hex.size(), 1536u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef "), std::string::npos);
}

} // namespace
} // namespace quovarn

#endif
