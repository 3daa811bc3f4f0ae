// /cN/fall show, show all, import preview, import and del end to end: the
// summary and topology tables, the escrow key that unlocks a drive locked
// by a foreign key, the refusals, the next show proving a change, and the
// foreign summary inside /cN show and /cN show all.

#include "tests/commands_foreign/ForeignMachine.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Compared with keys() as ordered lists, so moving a column fails a test just as dropping one
// does.
const std::vector<std::string> kSummaryColumns = {"DG", "EID:Slot", "Type", "State", "Size", "NoVDs"};
const std::vector<std::string> kTopologyColumns = {"DG",   "Arr", "Row", "EID:Slot", "DID", "Type",   "State", "BT",
                                                   "Size", "PDC", "PI",  "SED",      "LW3", "FSpace", "TR"};

// Fixture for the /fall commands on the ForeignRun machine. The tests pair the printed document
// with the trace: which requests went out, how often and in which order.
class Foreign : public test::ForeignRun {
protected:
    OJson data(const RunResult& r) { return doc(r)["Response Data"]; }
    std::string description(const RunResult& r) { return doc(r)["Command Status"]["Description"]; }
    // The position of the first request with the opcode among the run's requests; -1 when none.
    int position(const std::string& opcode) const
    {
        const auto lines = cvfLines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("opcode=" + opcode) != std::string::npos)
                return static_cast<int>(i);
        // -1 is less than every index, so an "A before B" check would pass with A absent. Make
        // sure A was sent before comparing positions.
        return -1;
    }
    // Whether any file of the run directory holds the text.
    bool anyFileHolds(const std::string& text) const
    {
        DIR* d = opendir(dir.path().c_str());
        bool found = false;
        // Names starting with a dot are skipped, which leaves out the entries "." and "..". The
        // scan goes on after a hit, and a null handle passes by both the loop and closedir().
        while (dirent* e = d != nullptr ? readdir(d) : nullptr)
            if (e->d_name[0] != '.' && dir.read(e->d_name).find(text) != std::string::npos)
                found = true;
        if (d != nullptr)
            closedir(d);
        return found;
    }
};

TEST_F(Foreign, ShowListsGroupSpareAndLockedDriveInOrder)
{
    RunResult r = cmd({"/c0/fall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Operation on foreign configuration Succeeded");
    OJson d = data(r);
    EXPECT_EQ(keys(d), (std::vector<std::string>{"FOREIGN CONFIGURATION", "Total foreign Drive Groups",
                                                 "Total Foreign PDs", "Total Locked Foreign PDs"}));
    const OJson& rows = d["FOREIGN CONFIGURATION"];
    // One row for the whole drive group, then the spare, then the locked drive.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_EQ(keys(row), kSummaryColumns);
    EXPECT_EQ(rows[0], OJson::parse(R"({"DG":0,"EID:Slot":"-","Type":"RAID1","State":"Frgn","Size":"1000.000 GB","NoVDs":1})"));
    EXPECT_EQ(rows[1], OJson::parse(R"({"DG":"-","EID:Slot":"252:4","Type":"DRIVE","State":"frgn","Size":"1.171 TB","NoVDs":"-"})"));
    EXPECT_EQ(rows[2], OJson::parse(R"({"DG":"-","EID:Slot":"252:5","Type":"DRIVE","State":"Locked","Size":"1.171 TB","NoVDs":"-"})"));
    EXPECT_EQ(d["Total foreign Drive Groups"], 1);
    // Drives 2 and 3 of the group, spare 4 and locked drive 5. The locked drive is counted here
    // and again in the locked total.
    EXPECT_EQ(d["Total Foreign PDs"], 4);
    EXPECT_EQ(d["Total Locked Foreign PDs"], 1);
    // A show must only look: no import, no delete and no key request.
    EXPECT_EQ(dcmds("0x04060400").size() + dcmds("0x04060500").size() + dcmds("0x01150800").size(), 0u);
    EXPECT_GE(dcmds("0x04060100").size(), 1u);

    r = again({"/c0/fall", "show"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find(" 0 -        RAID1 Frgn   1000.000 GB     1 \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NoVDs - Number of VD in Drive Group\nDG=Disk Group Index|"), std::string::npos);
    const auto total = r.out.find("Total foreign Drive Groups = 1\nTotal Foreign PDs = 4\nTotal Locked Foreign PDs = 1\n");
    EXPECT_NE(total, std::string::npos);
    // The totals follow the legend. A missing legend would give npos, which is not below total, so
    // this check fails in that case too.
    EXPECT_LT(r.out.find("TR=Transport Ready"), total);
}

TEST_F(Foreign, ShowAllGivesTopologyVdListAndLockedRows)
{
    RunResult r = cmd({"/c0/fall", "show", "all", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = data(r);
    EXPECT_EQ(keys(d), (std::vector<std::string>{"Foreign Topology", "Foreign VD List", "Total foreign Drive Groups",
                                                 "Total Foreign PDs", "Total Locked Foreign PDs"}));
    const OJson& rows = d["Foreign Topology"];
    // Six rows: the group, its array, drives 2 and 3, the spare and the locked drive. The summary
    // folds the first four into one.
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows)
        EXPECT_EQ(keys(row), kTopologyColumns);
    EXPECT_EQ(column(rows, "State"),
              (std::vector<std::string>{"Frgn", "Frgn", "Frgn", "Frgn", "frgn", "Locked"}));
    EXPECT_EQ(column(rows, "EID:Slot"), (std::vector<std::string>{"-", "-", "252:2", "252:3", "252:4", "252:5"}));
    // The spare row: TR from the drive, DG, Arr and the cache columns "-".
    EXPECT_EQ(rows[4], OJson::parse(R"({"DG":"-","Arr":"-","Row":"-","EID:Slot":"252:4","DID":4,"Type":"DRIVE",
        "State":"frgn","BT":"-","Size":"1.171 TB","PDC":"-","PI":"-","SED":"-","LW3":"-","FSpace":"-","TR":"N"})"));
    EXPECT_EQ(rows[5]["TR"], "-");
    EXPECT_EQ(rows[5]["DID"], 5);
    // The volume has its own size, not that of the group: 1048576 blocks of 512 bytes are 512 MB,
    // while the summary shows 1000.000 GB for the group.
    EXPECT_EQ(d["Foreign VD List"],
              OJson::parse(R"([{"DG":0,"VD":0,"Size":"512.000 MB","Type":"RAID1","Name":"frgn"}])"));

    r = again({"/c0/fall", "show", "all"});
    EXPECT_NE(r.out.find("Foreign Topology :\n================\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NoVDs - Number of VD in Drive Group\n"), std::string::npos);
}

TEST_F(Foreign, PreviewShowsSparesAsGlobalAndImportsNothing)
{
    RunResult r = cmd({"/c0/fall", "import", "preview", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = data(r);
    EXPECT_EQ(keys(d), (std::vector<std::string>{"FOREIGN PREVIEW", "Total foreign Drive Groups", "Total Foreign PDs"}));
    const OJson& rows = d["FOREIGN PREVIEW"];
    // One row fewer than show all: the locked drive is left out, and so is the locked total in the
    // keys above.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]["State"], "Optl");
    EXPECT_EQ(rows[1]["State"], "Optl");
    // The spare that show lists as frgn appears in the state it would have after an import.
    EXPECT_EQ(rows[4]["State"], "GHS");
    EXPECT_EQ(rows[4]["EID:Slot"], "252:4");
    EXPECT_TRUE(dcmds("0x04060400").empty());

    r = again({"/c0/fall", "import", "preview"});
    const std::string hint = "\nuse \"/cx/fall import preview\" to preview import of single DG present in multiple "
                             "foreign configurations\n";
    const auto legend = r.out.find("TR=Transport Ready");
    const auto total = r.out.find("Total foreign Drive Groups = 1");
    const auto at = r.out.find(hint);
    // Needed besides the order check below, since npos is above total and would satisfy it.
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(legend, total);
    EXPECT_LT(total, at);
    EXPECT_EQ(r.out.find("NoVDs - Number"), std::string::npos); // the preview's legend is the legend alone
    // Nothing changed: the next show still lists the foreign group.
    r = again({"/c0/fall", "show", "J"});
    EXPECT_EQ(data(r)["Total foreign Drive Groups"], 1);
}

TEST_F(Foreign, ImportWithTheEscrowKeyThenNothingIsLeft)
{
    RunResult r = cmd({"/c0/fall", "import", std::string("securitykey=") + test::kForeignKey, "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Operation on foreign configuration Succeeded");
    EXPECT_EQ(keys(data(r)), (std::vector<std::string>{"Total Foreign PDs"}));
    // The key goes first, then the scan, then the import of all (255).
    ASSERT_EQ(dcmds("0x01150800").size(), 1u);
    // The key has to come before the scan so that drive 5 is already unlocked when the foreign
    // configurations are read. The ASSERT above rules out the -1 that position() gives for a
    // missing request.
    EXPECT_LT(position("0x01150800"), position("0x04060100"));
    ASSERT_EQ(dcmds("0x04060400").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x04060400")[0]).substr(0, 2), "ff");
    EXPECT_EQ(stateDrive(5)["locked"], 0);

    r = again({"/c0", "show", "J"});
    // Both volumes had target 0 on their own controllers; after the import the two stand side by
    // side, the own one first.
    EXPECT_EQ(column(data(r)["VD LIST"], "Name"), (std::vector<std::string>{"own", "frgn"})) << r.out;
    EXPECT_FALSE(data(r).contains("FOREIGN CONFIGURATION"));

    r = again({"/c0/fall", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Couldn't find any foreign Configuration");
    EXPECT_EQ(keys(data(r)), (std::vector<std::string>{"Total Foreign PDs"}));
    // Runs after all commands of the test, so files written by the import and by both later shows
    // are searched too.
    EXPECT_FALSE(anyFileHolds(test::kForeignKey));
}

TEST_F(Foreign, AWrongEscrowKeyLeavesTheDriveLocked)
{
    RunResult r = cmd({"/c0/fall", "show", "securitykey=Not-The-Key1", "J"});
    // The status of the refused key is the exit status. The expected description ends in a space,
    // which is part of the text.
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(description(r), "invalid arguments ");
    EXPECT_EQ(data(r)["Total Foreign PDs"], 4);
    // The value is still the boolean of the fixture. After an unlock the state holds the number 0,
    // and the JSON library does not treat booleans and numbers as equal, so the two tests compare
    // with different types.
    EXPECT_EQ(stateDrive(5)["locked"], true);
    // A refused key ends the command: no scan follows it.
    EXPECT_TRUE(dcmds("0x04060100").empty());
    EXPECT_FALSE(anyFileHolds("Not-The-Key1"));
}

TEST_F(Foreign, DeleteForgetsTheConfigurations)
{
    RunResult r = cmd({"/c0/fall", "del", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(description(r), "Operation on foreign configuration Succeeded");
    ASSERT_EQ(dcmds("0x04060500").size(), 1u);
    EXPECT_EQ(mbox(dcmds("0x04060500")[0]).substr(0, 2), "ff");
    // The locked drive stays: it is the only row left.
    r = again({"/c0/fall", "show", "J"});
    OJson d = data(r);
    EXPECT_EQ(d["Total foreign Drive Groups"], 0);
    ASSERT_EQ(d["FOREIGN CONFIGURATION"].size(), 1u);
    EXPECT_EQ(d["FOREIGN CONFIGURATION"][0]["State"], "Locked");
    // Four foreign drives less the group's two and the spare leave drive 5, whose configuration
    // the delete could not reach.
    EXPECT_EQ(d["Total Foreign PDs"], 1);
}

TEST_F(Foreign, RefusalsHandNoKeyOver)
{
    const std::string longKey(104, 'K');
    struct Case {
        std::vector<std::string> args;
        // False in one case only, where a key is offered while the controller has security off;
        // the other cases must fail for their own reason.
        bool securityOn;
        const char* description;
    } cases[] = {
        {{"/c0/f0", "show"}, true, "Individual foreign configuration display not supported. Use /fall"},
        {{"/c0/f0", "import", "securitykey=Key-01"}, true,
         "Individual foreign configuration display not supported. Use /fall"},
        {{"/c0/f1", "del"}, true, "Individual foreign configuration display not supported. Use /fall"},
        {{"/c0/fall", "show", "securitykey=Key-01"}, false, "Security is not enabled on Controller"},
        {{"/c0/fall", "import", "securitykey=" + longKey}, true, "Invalid Key"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because controller outlives the loop step and cmd() reads it at
        // every run.
        controller["info"]["adpOpSecurity"] = c.securityOn ? 1 : 0;
        std::vector<std::string> args = c.args;
        args.push_back("J");
        RunResult r = cmd(args);
        EXPECT_EQ(r.exitStatus, 255) << args[1];
        EXPECT_EQ(description(r), c.description) << args[1];
        // Even a refused command reports the foreign drives, and the count of 4 shows that none
        // was imported or cleared.
        EXPECT_EQ(data(r)["Total Foreign PDs"], 4);
        EXPECT_TRUE(dcmds("0x01150800").empty()) << args[1];
        // Holds for every case, including the del and import ones: the refusal comes before any
        // change is requested.
        EXPECT_TRUE(dcmds("0x04060400").empty() && dcmds("0x04060500").empty());
    }
}

TEST_F(Foreign, NoForeignConfigurationSucceedsWithItsText)
{
    controller["foreignConfigs"] = OJson::array();
    // Emptying the configurations is not enough: a locked foreign drive is a row of its own, as
    // the show after a delete proves.
    controller["drives"][5]["locked"] = false;
    RunResult r = cmd({"/c0/fall", "import", "J"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(description(r), "Couldn't find any foreign Configuration");
    EXPECT_EQ(keys(data(r)), (std::vector<std::string>{"Total Foreign PDs"}));
    // With nothing to import the command succeeds by its text alone and must not send the request.
    EXPECT_TRUE(dcmds("0x04060400").empty());
}

TEST_F(Foreign, ControllerShowsCarryTheSummary)
{
    RunResult r = cmd({"/c0", "show", "J"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = data(r);
    // An ASSERT, because the neighbours of this key are dereferenced below and the iterator would
    // be the end if it were absent.
    ASSERT_TRUE(d.contains("FOREIGN CONFIGURATION")) << r.out;
    EXPECT_EQ(d["FOREIGN CONFIGURATION"].size(), 3u);
    EXPECT_EQ(d["Total foreign Drive Groups"], 1);
    const auto k = keys(d);
    const auto at = std::find(k.begin(), k.end(), "FOREIGN CONFIGURATION");
    // The block has a fixed place in the document, right after Security Protocol and with its
    // totals directly behind it.
    EXPECT_EQ(*(at - 1), "Security Protocol");
    EXPECT_EQ(*(at + 1), "Total foreign Drive Groups");
    EXPECT_EQ(doc(r)["Command Status"]["Status"], "Success");

    r = again({"/c0", "show", "all", "J"});
    EXPECT_EQ(data(r)["FOREIGN CONFIGURATION"].size(), 3u) << r.out;
    // noforeign drops the block although the foreign configuration is still there, as the run just
    // before shows.
    r = again({"/c0", "show", "all", "noforeign", "J"});
    EXPECT_FALSE(data(r).contains("FOREIGN CONFIGURATION"));
}

} // namespace
} // namespace quovarn

#endif
