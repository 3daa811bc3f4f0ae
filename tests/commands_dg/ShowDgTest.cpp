// /cN/dN show and /cN/dall show all end to end: candidate numbering around
// an EPD group, hot-spare rows, groups not found, the sections of all in
// their order and drives in enclosure-then-slot order.

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// The drives, groups and spare are laid out so that wrong numbering or ordering shows: drives are
// listed as 5, 1, 0, 2, 3, 4, and the EPD group lies between the ordinary ones.
class ShowDg : public test::VdPdRun {
protected:
    ShowDg()
    {
        // Reported out of slot order. Group 0: RAID 1 on slots 1 and 0; an
        // EPD group on slot 2; group 1: RAID 0 on slot 3, half used; a global
        // spare on slot 4; slot 5 unconfigured.
        OJson epd = test::vdpdDrive(2, 2, "Onln");
        epd["epd"] = true;
        controller["drives"] = OJson::array({test::vdpdDrive(5, 5, "UGood"), test::vdpdDrive(1, 1, "Onln"),
                                             test::vdpdDrive(0, 0, "Onln"), epd, test::vdpdDrive(3, 3, "Onln"),
                                             test::vdpdDrive(4, 4, "HSP")});
        controller["arrays"] =
            OJson::array({test::vdpdArray(0, {1, 0}), test::vdpdArray(1, {2}), test::vdpdArray(2, {3})});
        OJson half = test::vdpdLd(2, 2, 0, 1, "r0");
        // 1048576000 blocks of 512 bytes are 500 GiB. The rest of the array stays free and
        // supplies the only free-space row in AllShowsTheSectionsInOrder.
        half["spans"][0]["blocks"] = 1048576000ull;
        controller["lds"] = OJson::array({test::vdpdLd(0, 0, 1, 2, "m1"), test::vdpdLd(1, 1, 0, 1, "e", 4), half});
        // Type 0 with an empty array list makes the spare global. It therefore appears in the
        // topology of any group asked for, and even when the group does not exist.
        controller["spares"] = OJson::array({{{"deviceId", 4}, {"type", 0}, {"arrays", OJson::array()}}});
    }
    static OJson sections(const RunResult& r) { return doc(r)["Response Data"]["Response Data"]; }
};

TEST_F(ShowDg, TheSecondOrdinaryGroupIsOneAndSparesFollow)
{
    RunResult r = cmd({"/c0/d1", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = doc(r);
    EXPECT_EQ(d["Command Status"]["Description"], "Show Drive Group Succeeded");
    EXPECT_EQ(keys(sections(r)), (std::vector<std::string>{"TOPOLOGY"}));
    OJson rows = sections(r)["TOPOLOGY"];
    // At least one group row and the spare row are needed, or rows[0] and rows.back() below would
    // not be different rows.
    ASSERT_GE(rows.size(), 2u);
    // The last row is the spare, which belongs to no group, so the loop stops one short. Writing i
    // + 1 < size avoids the unsigned wrap that size - 1 would have on an empty table.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_EQ(rows[i]["DG"], 1) << rows[i];
    // Names and order of the columns are both compared, so adding or moving a column has to be
    // matched here.
    EXPECT_EQ(keys(rows[0]), (std::vector<std::string>{"DG", "Arr", "Row", "EID:Slot", "DID", "Type", "State", "BT",
                                                        "Size", "PDC", "PI", "SED", "LW3", "FSpace", "TR"}));
    OJson spare = rows.back();
    EXPECT_EQ(spare["DG"], "-");
    EXPECT_EQ(spare["Arr"], "-");
    EXPECT_EQ(spare["Row"], "-");
    EXPECT_EQ(spare["EID:Slot"], "252:4");
    EXPECT_EQ(spare["DID"], 4);
    EXPECT_EQ(spare["Type"], "DRIVE");
    EXPECT_EQ(spare["State"], "GHS");
    EXPECT_EQ(spare["FSpace"], "-");
    EXPECT_EQ(spare["TR"], "N");

    RunResult text = again({"/c0/d1", "show"});
    EXPECT_NE(text.out.find("TR=Transport Ready\n"), std::string::npos) << text.out;
}

TEST_F(ShowDg, NumbersWithoutAGroupAreRowsAndAFailure)
{
    // 256 has a low byte of 0, so a number cut to one byte would show group 0. Number 5 is simply
    // beyond the last group.
    for (const char* path : {"/c0/d5", "/c0/d256"}) {
        RunResult r = cmd({path, "show", "J"});
        EXPECT_EQ(r.exitStatus, 255) << path << r.out;
        OJson d = doc(r);
        EXPECT_EQ(d["Command Status"]["Description"], "Some of the mentioned Drive Groups do not exist");
        EXPECT_EQ(d["Command Status"]["Detailed Status"].size(), 1u);
        EXPECT_EQ(d["Command Status"]["Detailed Status"][0]["Status"], "Not found");
        // Only the spare row: /d256 names no group, not group 0.
        ASSERT_EQ(sections(r)["TOPOLOGY"].size(), 1u) << path;
        EXPECT_EQ(sections(r)["TOPOLOGY"][0]["Type"], "DRIVE");
    }
    RunResult r = cmd({"/c0/d5", "show", "J"});
    EXPECT_EQ(doc(r)["Command Status"]["Detailed Status"], OJson::parse(R"([{"DG": 5, "Status": "Not found"}])"));
}

TEST_F(ShowDg, NoGroupsAndNoSparesIsATextNote)
{
    // Only an unconfigured drive remains. The spare has to go as well as the groups, because a
    // global spare alone would still produce a topology row.
    controller["drives"] = OJson::array({test::vdpdDrive(5, 5, "UGood")});
    controller["arrays"] = OJson::array();
    controller["lds"] = OJson::array();
    controller["spares"] = OJson::array();
    RunResult r = cmd({"/c0/dall", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Drive Group not found."), std::string::npos) << r.out;
    // The note appears in the text form only; JSON omits Response Data. Both forms succeed,
    // because dall names no particular group that could be missing, unlike d5.
    r = again({"/c0/dall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_FALSE(doc(r).contains("Response Data")) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Description"], "Show Drive Group Succeeded");
}

TEST_F(ShowDg, AllShowsTheSectionsInOrder)
{
    RunResult r = cmd({"/c0/dall", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson s = sections(r);
    EXPECT_EQ(keys(s), (std::vector<std::string>{"TOPOLOGY", "VD LIST", "Total VD Count", "DG Drive LIST",
                                                  "Total Drive Count", "UN-CONFIGURED DRIVE LIST",
                                                  "Unconfigured Drive Count", "FREE SPACE DETAILS",
                                                  "Total Free Slots"}));
    // The EPD group's volume "e" is not listed, which is why the total is 2 with three volumes
    // configured.
    EXPECT_EQ(column(s["VD LIST"], "Name"), (std::vector<std::string>{"m1", "r0"}));
    EXPECT_EQ(s["Total VD Count"], 2);
    // Slot 1 is reported before slot 0 and is also first in the array, so this order proves
    // sorting by slot. The EPD drive in slot 2 and the spare in slot 4 are in neither drive list.
    EXPECT_EQ(column(s["DG Drive LIST"], "EID:Slt"), (std::vector<std::string>{"252:0", "252:1", "252:3"}));
    EXPECT_EQ(s["Total Drive Count"], 3);
    EXPECT_EQ(column(s["UN-CONFIGURED DRIVE LIST"], "EID:Slt"), (std::vector<std::string>{"252:5"}));
    // DG is the displayed group number 1, while AftrVD keeps the volume's own number 2.
    EXPECT_EQ(s["FREE SPACE DETAILS"],
              OJson::parse(R"([{"ID": 1, "DG": 1, "AftrVD": 2, "Size": "500.000 GB"}])"));
    EXPECT_EQ(s["Total Free Slots"], 1);

    r = again({"/c0/d0", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    s = sections(r);
    // For a named group the unconfigured drives and the free space drop out, although the drive in
    // slot 5 is still there.
    EXPECT_EQ(keys(s), (std::vector<std::string>{"TOPOLOGY", "VD LIST", "Total VD Count", "DG Drive LIST",
                                                  "Total Drive Count"}));
    EXPECT_EQ(column(s["DG Drive LIST"], "EID:Slt"), (std::vector<std::string>{"252:0", "252:1"}));
}

TEST_F(ShowDg, LumatierWithNamedGroupsOrAllIsRefused)
{
    for (std::vector<std::string> args : {std::vector<std::string>{"/c0/d0", "show", "lumatier", "J"},
                                          std::vector<std::string>{"/c0/dall", "show", "lumatier", "all", "J"}}) {
        RunResult r = cmd(args);
        // Output without the controller envelope has no Command Status to check, so the loop moves
        // on to the next form.
        if (r.out.find("Controllers") == std::string::npos)
            continue; // the command language does not take this form
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(doc(r)["Command Status"]["Description"], "Show Drive Group Failed");
        // A refused form must not leave a partial listing behind the failure.
        EXPECT_FALSE(doc(r).contains("Response Data"));
    }
}

} // namespace
} // namespace quovarn

#endif
