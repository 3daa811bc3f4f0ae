// /cN show freespace end to end: candidate numbering around an EPD group,
// IDs across groups, free space before, between and after volumes, the
// nested listing and its legend, and a controller without free space.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

constexpr unsigned long long kHalf = 1048576000ull; // blocks: 500 GiB of 512 bytes

OJson ldAt(int target, int ref, unsigned long long start, unsigned long long blocks, const char* name, int flags = 0)
{
    OJson ld = test::vdpdLd(target, ref, 0, 1, name, flags);
    ld["spans"][0]["startBlock"] = start;
    ld["spans"][0]["blocks"] = blocks;
    return ld;
}

class FreeSpace : public test::VdPdRun {
protected:
    FreeSpace()
    {
        // Group 0: VD 0 in the first half. An EPD group. Group 1: VD 2 in
        // the third quarter, free space before and after it.
        controller["drives"] = OJson::array(
            {test::vdpdDrive(0, 0, "Onln"), test::vdpdDrive(1, 1, "Onln"), test::vdpdDrive(2, 2, "Onln")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {0}), test::vdpdArray(1, {1}), test::vdpdArray(2, {2})});
        controller["lds"] = OJson::array({ldAt(0, 0, 0, kHalf, "a"), test::vdpdLd(1, 1, 0, 1, "e", 4),
                                          ldAt(2, 2, kHalf, kHalf / 2, "b")});
    }
};

TEST_F(FreeSpace, RowsSkipTheEpdGroupAndCountAcrossGroups)
{
    RunResult r = cmd({"/c0", "show", "freespace", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    EXPECT_EQ(keys(d["Response Data"]), (std::vector<std::string>{"Response Data"}));
    OJson listing = d["Response Data"]["Response Data"];
    EXPECT_EQ(keys(listing), (std::vector<std::string>{"FREE SPACE DETAILS", "Total Slot Count"}));
    EXPECT_EQ(listing["FREE SPACE DETAILS"], OJson::parse(R"([
        {"ID": 1, "DG": 0, "AftrVD": 0, "Size": "500.000 GB"},
        {"ID": 2, "DG": 1, "AftrVD": "-", "Size": "500.000 GB"},
        {"ID": 3, "DG": 1, "AftrVD": 2, "Size": "250.000 GB"}])"));
    EXPECT_EQ(listing["Total Slot Count"], 3);
    EXPECT_TRUE(dcmds("0x03090000").empty());

    RunResult text = again({"/c0", "show", "freespace"});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("ID=Index|DG=Drive Group|AftrVD=Identify Freespace After VD \n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Total Slot Count = 3"), std::string::npos) << text.out;
}

TEST_F(FreeSpace, AFullControllerHasNoFreeSpace)
{
    controller["lds"] = OJson::array({ldAt(0, 0, 0, 2 * kHalf, "a"), test::vdpdLd(1, 1, 0, 1, "e", 4),
                                      ldAt(2, 2, 0, 2 * kHalf, "b")});
    RunResult r = cmd({"/c0", "show", "freespace", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "No FreeSpace found");
    EXPECT_FALSE(d.contains("Response Data"));
}

} // namespace
} // namespace quovarn

#endif
