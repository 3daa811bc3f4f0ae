// add hotsparedrive and delete hotsparedrive end to end: the 40-byte spare
// record in the trace, the drive's state in the next show, dedicated
// spares over drive groups that skip EPD groups, the refusals.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

class HotSpare : public test::VdPdRun {
protected:
    HotSpare()
    {
        // Groups in order: an EPD group (drive 0), RAID 1 on drives 1 and 2,
        // RAID 0 on drive 3; drives 4 and 5 unconfigured.
        controller["drives"] = OJson::array({test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(2, 2, "Onln"), test::vdpdDrive(3, 3, "Onln"),
                                             test::vdpdDrive(4, 4, "UGood"), test::vdpdDrive(5, 5, "UGood")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {0}), test::vdpdArray(1, {1, 2}), test::vdpdArray(2, {3})});
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 0, 1, "e0", 4), test::vdpdLd(1, 1, 1, 2, "m1"),
                                          test::vdpdLd(2, 2, 0, 1, "r0")});
        controller["info"]["adpOpRevertibleHotSpares"] = 1;
    }
    OJson stateSpares() const { return OJson::parse(dir.read("state.json"))["controllers"][0]["spares"]; }
};

TEST_F(HotSpare, GlobalSpareRoundTrip)
{
    RunResult r = cmd({"/c0/e252/s4", "add", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "Add Hot Spare Succeeded.");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    ASSERT_EQ(dcmds("0x04040000").size(), 1u);
    OJson spares = stateSpares();
    ASSERT_EQ(spares.size(), 1u);
    EXPECT_EQ(spares[0]["deviceId"], 4);
    EXPECT_EQ(spares[0]["type"], 0x02); // revertible, not dedicated
    EXPECT_TRUE(spares[0]["arrays"].empty());

    r = again({"/c0/e252/s4", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "GHS") << r.out;

    r = again({"/c0/e252/s4", "delete", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Delete Hot Spare Succeeded.");
    ASSERT_EQ(dcmds("0x04050000").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x04050000")[0]).substr(0, 4), "0400"); // device id 4
    EXPECT_TRUE(stateSpares().empty());
    r = again({"/c0/e252/s4", "show", "J"});
    EXPECT_EQ(doc(r)["Response Data"]["Drive Information"][0]["State"], "UGood");
}

TEST_F(HotSpare, DedicatedSpareSkipsTheEpdGroupAndTakesEveryArray)
{
    RunResult r = cmd({"/c0/e252/s5", "add", "hotsparedrive", "DGs=1,0", "enclaffinity", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson spares = stateSpares();
    ASSERT_EQ(spares.size(), 1u);
    EXPECT_EQ(spares[0]["type"], 0x07); // dedicated, revertible, enclosure affinity
    // /d1 is the RAID 0 group (array ref 2), /d0 the RAID 1 group (ref 1), in that order.
    EXPECT_EQ(spares[0]["arrays"], OJson::parse("[2, 1]"));
}

TEST_F(HotSpare, RefusalsSendNothing)
{
    // A group number beyond the eligible groups.
    RunResult r = cmd({"/c0/e252/s5", "add", "hotsparedrive", "DGs=0-2", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Drive Group 2 not found.");
    EXPECT_TRUE(dcmds("0x04040000").empty());

    // An online drive.
    r = cmd({"/c0/e252/s1,4", "add", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Add Hot Spare Failed.");
    EXPECT_EQ(d["Command Status"]["Detailed Status"][0],
              OJson::parse(R"({"Drive": "/c0/e252/s1", "Status": "Failure", "ErrCd": 255, "ErrMsg": "Device state invalid."})"));
    EXPECT_EQ(d["Command Status"]["Detailed Status"][1]["ErrMsg"], "-");
    EXPECT_EQ(dcmds("0x04040000").size(), 1u); // the second drive still became a spare

    // Not a spare: the removal is refused by the drive's permissions.
    r = cmd({"/c0/e252/s5", "delete", "hotsparedrive", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["ErrMsg"], "Device state invalid");
    EXPECT_TRUE(dcmds("0x04050000").empty());
}

TEST_F(HotSpare, MoreThanSixteenArraysAreRefused)
{
    OJson drives = OJson::array(), arrays = OJson::array(), lds = OJson::array();
    for (int i = 0; i < 9; ++i) {
        drives.push_back(test::vdpdDrive(10 + 2 * i, 2 * i, "Onln"));
        drives.push_back(test::vdpdDrive(11 + 2 * i, 2 * i + 1, "Onln"));
    }
    drives.push_back(test::vdpdDrive(40, 30, "UGood"));
    // Three groups of six single-drive spans: 18 arrays.
    for (int i = 0; i < 18; ++i)
        arrays.push_back(test::vdpdArray(i, {10 + i}));
    for (int g = 0; g < 3; ++g) {
        OJson ld = test::vdpdLd(g, 6 * g, 0, 1, "g");
        ld["spans"] = OJson::array();
        for (int s = 0; s < 6; ++s)
            ld["spans"].push_back({{"startBlock", 0}, {"blocks", 2097152000ull}, {"arrayRef", 6 * g + s}});
        lds.push_back(ld);
    }
    controller["drives"] = drives;
    controller["arrays"] = arrays;
    controller["lds"] = lds;
    controller["enclosures"][0]["slots"] = 32;
    RunResult r = cmd({"/c0/e252/s30", "add", "hotsparedrive", "DGs=0-2", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "A dedicated Hot Spare can serve at most 16 arrays.");
    EXPECT_TRUE(dcmds("0x04040000").empty());
}

} // namespace
} // namespace quovarn

#endif
