// /cN/vN show expansion and /cN/vN expand size=... [expandarray] end to
// end: the percentage rule, array expansion before the reconstruction, the
// refusals, and the grown size in the next show.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// 2097152 blocks of 512 bytes make 1 GiB. Fractions in the tests multiply before they divide, so
// they stay exact in integers: 3 * kGiB / 2 is 3145728 blocks, or 1.5 GiB.
constexpr unsigned long long kGiB = 2097152ull; // blocks of 512 bytes

// The three drives of the RAID 5 give two drives' worth of data, so usable sizes in these tests
// are twice the per-drive sizes: VD 0 takes 10 GiB per drive and shows as 20 GB.
class Expand : public test::VdPdRun {
protected:
    // A RAID 5 VD 0 of three drives at the start of its array, 10 GiB per
    // drive; free per drive behind it, drives that could hold minDrive.
    void machine(unsigned long long freePerDrive, unsigned long long minDrive)
    {
        controller["drives"] = OJson::array();
        for (int i = 0; i < 3; ++i) {
            OJson d = test::vdpdDrive(i, i, "Onln");
            // The drives' own capacity is set apart from the array's extent below. What
            // coercedBlocks has beyond blocksPerDrive is the room that only expandarray can claim;
            // when the two are equal the array cannot grow.
            d["coercedBlocks"] = minDrive;
            controller["drives"].push_back(d);
        }
        OJson array = test::vdpdArray(0, {0, 1, 2});
        // The VD fills the first 10 GiB of each drive, so freePerDrive is left behind it. Twice
        // that value is the space usable without growing the array.
        array["blocksPerDrive"] = 10 * kGiB + freePerDrive;
        controller["arrays"] = OJson::array({array});
        OJson ld = test::vdpdLd(0, 0, 5, 3, "r5");
        ld["spans"][0]["blocks"] = 10 * kGiB;
        controller["lds"] = OJson::array({ld});
        // With this capability at 0 the expand command is refused, as ZeroSizeAndMissingVds
        // checks, so every other expansion depends on it being set here.
        controller["info"]["adpOpOceNoDriveAdd"] = 1;
    }
    OJson result(const RunResult& r) { return doc(r)["Response Data"]["EXPANSION RESULT"]; }
    std::string vdSize()
    {
        // The size is read by a separate show run through again(), so it reflects what the earlier
        // expand left on the controller and not what that command printed. The rows of a single VD
        // are expected, hence index 0.
        RunResult r = again({"/c0/v0", "show", "J"});
        return doc(r)["Response Data"]["Virtual Drives"][0]["Size"];
    }
};

TEST_F(Expand, HalfTheFreeSpaceSendsFiftyPercentAndTheVdGrows)
{
    machine(10 * kGiB, 10 * kGiB + 10 * kGiB); // 20 GiB usable behind VD 0, no room to grow the array
    RunResult r = cmd({"/c0/v0", "expand", "size=10GB", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "expansion operation succeeded");
    // The figures follow from machine(): Size is 10 GiB times two data drives, FreSpc is the same
    // for the free part, 10 of 20 GB is 50 percent, and NewSize is 20 + 10 = 30 GB.
    EXPECT_EQ(result(r), OJson::parse(R"([{"VD": 0, "Size": "20.000 GB", "FreSpc": "20.000 GB",
        "ReqSize": "10.000 GB", "AbsUsrSz": "10.000 GB", "%FreSpc": 50, "NewSize": "30.000 GB", "Status": "-",
        "NoArrExp": "20.000 GB"}])"));
    // One reconstruction request must go out and no array expansion request (0x04060000), since
    // the requested size fits in the space the array already has.
    ASSERT_EQ(dcmds("0x03070100").size(), 1u);
    EXPECT_TRUE(dcmds("0x04060000").empty());
    EXPECT_EQ(vdSize(), "30.000 GB");
}

TEST_F(Expand, TheResultTableComesBeforeItsLegend)
{
    machine(10 * kGiB, 10 * kGiB + 10 * kGiB);
    RunResult r = cmd({"/c0/v0", "expand", "size=10GB"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    size_t table = r.out.find("EXPANSION RESULT");
    size_t legend = r.out.find("VD=Virtual Drive/Logical Drive | Size - Current VD size");
    // Both finds must succeed before the positions are compared. npos is the largest size_t, so a
    // missing legend would otherwise satisfy the less-than check.
    ASSERT_NE(table, std::string::npos) << r.out;
    ASSERT_NE(legend, std::string::npos) << r.out;
    EXPECT_LT(table, legend) << r.out;
}

TEST_F(Expand, APartialPercentIsRoundedUp)
{
    machine(3 * kGiB / 2, 10 * kGiB + 3 * kGiB / 2); // 3 GiB usable
    RunResult r = cmd({"/c0/v0", "expand", "size=1GB", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // 1 GB of 3 GB is 33.3 percent. Rounding down to 33 would give the user less than was asked
    // for, so 34 is expected.
    EXPECT_EQ(result(r)[0]["%FreSpc"], 34);
    EXPECT_EQ(result(r)[0]["FreSpc"], "3.000 GB");
}

TEST_F(Expand, MoreThanTheFreeSpaceNeedsTheArrayGrownFirst)
{
    // 20 GiB usable behind VD 0; drives of 27.5 GiB: 15 GiB more with array expansion.
    machine(10 * kGiB, 55 * kGiB / 2);
    // 30 GB exceeds the 20 GB free behind the VD but not the 35 GB reachable with array expansion.
    // Without the expandarray word the command must name that remedy and send no reconstruction.
    RunResult r = cmd({"/c0/v0", "expand", "size=30GB", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"],
              OJson::parse(R"([{"VD": 0, "Status": "Insufficient Space, expand array to get the additional space"}])"));
    EXPECT_TRUE(dcmds("0x03070100").empty());

    r = again({"/c0/v0", "expand", "size=30GB", "expandarray", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // Growing each drive's share from 20 to 27.5 GiB adds 2 * 7.5 = 15 GB to the 20 GB already
    // free. 30 of 35 GB is 85.7 percent, rounded up to 86.
    EXPECT_EQ(result(r)[0]["%FreSpc"], 86);
    EXPECT_EQ(result(r)[0]["FreSpc"], "35.000 GB");
    // The array grows before the reconstruction starts.
    const auto lines = cvfLines();
    // Starting at -1 lets the checks after the loop also catch a request that was never sent: a
    // missing array request fails the ASSERT_GE, and a missing reconstruction leaves reconAt below
    // arrayAt.
    int arrayAt = -1, reconAt = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("opcode=0x04060000") != std::string::npos)
            arrayAt = static_cast<int>(i);
        if (lines[i].find("opcode=0x03070100") != std::string::npos)
            reconAt = static_cast<int>(i);
    }
    ASSERT_GE(arrayAt, 0);
    EXPECT_LT(arrayAt, reconAt);
    // NewSize is compared with the next show instead of a literal, because the rounded 86 percent
    // of 35 GB yields slightly more than the 30 GB requested.
    EXPECT_EQ(vdSize(), result(r)[0]["NewSize"]);

    // This run continues from the grown VD. 60 GB is beyond even the full 35 GB that was reachable
    // at the start, so the refusal no longer suggests expanding the array.
    r = again({"/c0/v0", "expand", "size=60GB", "expandarray", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"][0]["Status"], "Insufficient Space");
}

TEST_F(Expand, ZeroSizeAndMissingVds)
{
    machine(10 * kGiB, 55 * kGiB / 2);
    // The word remaining is answered with the size-zero refusal even though 20 GB is free behind
    // the VD, and no reconstruction is sent.
    RunResult r = cmd({"/c0/v0", "expand", "size=remaining", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Online Capacity Expansion with size zero is not needed");
    EXPECT_TRUE(dcmds("0x03070100").empty());

    // The capability is withdrawn in the controller description, so the next run uses cmd(), as
    // these tests do after each change to that description. The size of 1GB would fit, which
    // leaves the capability as the reason for the refusal.
    controller["info"]["adpOpOceNoDriveAdd"] = 0;
    r = cmd({"/c0/v0", "expand", "size=1GB", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"],
              "Online Capacity Expansion without adding drives is not supported");
}

TEST_F(Expand, ShowExpansionWithAndWithoutArrayExpansion)
{
    machine(10 * kGiB, 55 * kGiB / 2);
    // One VD that exists and one that does not: the missing VD 7 makes the exit status 255 and
    // gets its own row, while VD 0 is still listed in the table.
    RunResult r = cmd({"/c0/v0,7", "show", "expansion", "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_EQ(d["Command Status"]["Detailed Status"], OJson::parse(R"([{"VD": 7, "Status": "Not Found"}])"));
    // NoArrExp is 2 * 10 GiB. WithArrExp adds 2 * 7.5 GiB for the part of the 27.5 GiB drives that
    // the array does not cover yet, which gives 35 GB.
    EXPECT_EQ(d["Response Data"]["EXPANSION INFORMATION"],
              OJson::parse(R"([{"VD": 0, "Size": "20.000 GB", "OCE": "Y", "NoArrExp": "20.000 GB",
                                "WithArrExp": "35.000 GB", "Status": "-"}])"));
    EXPECT_TRUE(dcmds("0x03070100").empty());

    RunResult text = again({"/c0/v0", "show", "expansion"});
    EXPECT_EQ(text.exitStatus, 0) << text.out;
    EXPECT_NE(text.out.find("OCE - Online Capacity Expansion | WithArrExp - With Array Expansion \n VD=Virtual Drive | "
                            "NoArrExp - Without Array Expansion\n"),
              std::string::npos)
        << text.out;
}

} // namespace
} // namespace quovarn

#endif
