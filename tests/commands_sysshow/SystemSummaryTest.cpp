// show, show all and show ctrlcount without a controller, on the bundled
// machine and on small machines of the test's own: the host facts, the
// controller rows and their column values, the drives that need attention,
// the legends, the exit status and the requests sent.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

const char* const kStandardLegend =
    "Ctl=Controller Index|DGs=Drive groups|VDs=Virtual drives|Fld=Failed\n"
    "PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=VD NotOptimal|Opt=Optimal\n"
    "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Unkwn=Unknown\n"
    "sPR=Scheduled Patrol Read|DS=Lullwave|EHS=Emergency Spare Drive\n"
    "Y=Yes|N=No|BBU=Battery backup unit/HC\n"
    "Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode\n"
    "Chrg=Charging | MsngCbl=Cable Failure\n";

const char* const kAlternativeLegend =
    "Ctl=Adapter Index|DGs=Arrays|VDs=Virtual drives/Logical drives|Fld=Failed\n"
    "PDs=Physical drives|DNOpt=Array NotOptimal|VNOpt=LD NotOptimal|Opt=Optimal\n"
    "Msng=Missing|Dgd=Degraded|NdAtn=Need Attention|Chrg=Charging|MsngCbl=Missing Cable\n"
    "Unkwn=Unknown|sPR=Scheduled Patrol Read|DS=Lullwave|EHS=Emergency Spare Drive\n"
    "Y=Yes|N=No|BBU=Energy Pack\n"
    "Hlth=Health|Safe=Safe-mode boot|CertProv-Certificate Provision mode\n"
    "Chrg=Charging | MsngCbl=Cable Failure\n";

const std::vector<std::string> kRowColumns = {"Ctl", "Model", "Ports", "PDs", "DGs", "DNOpt", "VDs",
                                              "VNOpt", "BBU", "sPR", "DS", "EHS", "Hlth"};

std::string drive(int id, int slot, const char* state)
{
    return "{\"deviceId\": " + std::to_string(id) + ", \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": " +
           std::to_string(slot) + ", \"interface\": \"SAS\", \"media\": \"HDD\", \"state\": \"" + state +
           "\", \"rawBlocks\": 2516582400, \"vendor\": \"V\", \"product\": \"P" + std::to_string(slot) +
           "\", \"serial\": \"S" + std::to_string(id) + "\", \"sasAddress\": [\"0x5fffff2000a0000" +
           std::to_string(id) + "\", \"0x0\"]}";
}

const std::string kEnclosure =
    "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": \"0x5fffff1000a0b0fc\"}]";

// A controller of three blank-separated product words, no energy pack,
// unconfigured drives allowed to spin down, hot spares too, no power saving
// on virtual drives, patrol read off, and drives in slots 3 (failed) and 1.
std::string plainController(int host, const std::string& failedState = "Failed")
{
    return test::simController(
        host, "0000:0" + std::to_string(3 + host) + ":00.0",
        "\"info\": {\"productName\": \"Corvane Alpha Beta\", \"vdOpPowerSavings\": 0}, "
        "\"propertyFields\": {\"enableSpinDownUnconfigured\": 1, \"disableSpinDownHotSpares\": 0}, "
        "\"patrolRead\": {\"mode\": 2}, " +
            kEnclosure + ", \"drives\": [" + drive(7, 3, failedState.c_str()) + ", " + drive(4, 1, "UGood") + "]");
}

std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> v;
    for (auto it = object.begin(); it != object.end(); ++it)
        v.push_back(it.key());
    return v;
}

class SystemSummary : public test::SimMachineRun {
protected:
    // The bundled machine, as tools/run shows it.
    RunResult bundled(std::vector<std::string> args)
    {
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        test::RunOptions o;
        o.args = std::move(args);
        o.env = {{"QUOVARN_SIM_MACHINE", std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json"},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        o.cwd = dir.path();
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    static Json document(const RunResult& r) { return Json::parse(r.out)["Controllers"].at(0); }
};

TEST_F(SystemSummary, BundledMachineInJsonListsBothControllersUnderTheHostFacts)
{
    for (const char* verb : {"show", "all"}) {
        std::vector<std::string> args = {"show", "J"};
        if (std::string(verb) == "all")
            args = {"show", "all", "J"};
        RunResult r = bundled(args);
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        Json doc = document(r);
        EXPECT_EQ(keys(doc["Command Status"]), (std::vector<std::string>{"CLI Version", "Operating system",
                                                                          "Status Code", "Status", "Description"}));
        EXPECT_EQ(doc["Command Status"]["Operating system"], "Linux 5.14.0-sim");
        EXPECT_EQ(doc["Command Status"]["Status Code"], 0);
        EXPECT_EQ(doc["Command Status"]["Status"], "Success");
        const Json& data = doc["Response Data"];
        // The bundled machine's two HBAs follow the Corvane controllers, with
        // the library versions among the host facts.
        EXPECT_EQ(keys(data), (std::vector<std::string>{"Number of Controllers", "Host Name", "Operating System ",
                                                         "Hadrix IT Version", "Hadrix IR3 Version", "System Overview",
                                                         "IT System Overview"}))
            << verb;
        EXPECT_EQ(data["Number of Controllers"], 4);
        EXPECT_EQ(data["Host Name"], "qvsim");
        EXPECT_EQ(data["Operating System "], "Linux 5.14.0-sim");
        ASSERT_EQ(data["System Overview"].size(), 2u);
        EXPECT_EQ(keys(data["System Overview"][0]), kRowColumns);
        EXPECT_EQ(data["System Overview"][0],
                  Json::parse(R"({"Ctl": 0, "Model": "CorvaneSR-8iSim", "Ports": 8, "PDs": 8, "DGs": 2, "DNOpt": 0,
                                  "VDs": 2, "VNOpt": 0, "BBU": "Opt", "sPR": "On", "DS": "2&3", "EHS": "Y",
                                  "Hlth": "Opt"})"));
        EXPECT_EQ(data["System Overview"][1]["Ctl"], 1);
        EXPECT_EQ(data["System Overview"][1]["BBU"], "N/A");
        ASSERT_EQ(data["IT System Overview"].size(), 2u);
        EXPECT_EQ(data["IT System Overview"][0]["Ctl"], 2);
        EXPECT_EQ(data["IT System Overview"][0]["PCI Address"], "00:41:00:00");
        EXPECT_EQ(data["IT System Overview"][1]["Ctl"], 3);
        EXPECT_EQ(data["IT System Overview"][1]["PCI Address"], "00:42:00:00");
    }
}

TEST_F(SystemSummary, BundledMachineInTextEndsWithTheLegendOfTheAlternativeWording)
{
    // The second bundled controller reports OEM code 3: the alternative words.
    // Its failed NVMe devices need attention, which widens the health column.
    RunResult r = bundled({"show"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out.find("Controller = "), std::string::npos);
    EXPECT_NE(r.out.find("Status Code = 0\nStatus = Success\nDescription = None\n\n"
                         "Number of Controllers = 4\nHost Name = qvsim\nOperating System  = Linux 5.14.0-sim\n"
                         "Hadrix IT Version = 07.3405.0200.0000\nHadrix IR3 Version = 16.16-0\n\n"
                         "System Overview :\n===============\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Ctl Model           Ports PDs DGs DNOpt VDs VNOpt BBU sPR DS  EHS Hlth  \n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  0 CorvaneSR-8iSim     8   8   2     0   2     0 Opt On  2&3 Y   Opt   \n"), std::string::npos);
    const std::string tail = std::string(kAlternativeLegend) + "\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(SystemSummary, ControllerCountInJsonAndText)
{
    RunResult j = bundled({"show", "ctrlcount", "J"});
    ASSERT_EQ(j.exitStatus, 0);
    EXPECT_EQ(document(j)["Response Data"], Json::parse(R"({"Controller Count": 4})"));
    EXPECT_EQ(document(j)["Command Status"]["Status"], "Success");
    RunResult t = bundled({"show", "ctrlcount"});
    ASSERT_EQ(t.exitStatus, 0);
    EXPECT_NE(t.out.find("Description = None\n\nController Count = 4\n"), std::string::npos) << t.out;
}

TEST_F(SystemSummary, NoControllerGivesTheHostFactsAndZero)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "J"}, std::vector<std::string>{"show", "all", "J"}}) {
        RunResult r = run({}, args);
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Success");
        EXPECT_EQ(doc["Response Data"], Json::parse(R"({"Number of Controllers": 0, "Host Name": "qvsim",
                                                        "Operating System ": "Linux 5.14.0-sim"})"));
    }
    RunResult count = run({}, {"show", "ctrlcount", "J"});
    ASSERT_EQ(count.exitStatus, 0);
    EXPECT_EQ(document(count)["Response Data"], Json::parse(R"({"Controller Count": 0})"));
    RunResult text = run({}, {"show"});
    ASSERT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Status = Success\n"), std::string::npos);
    EXPECT_NE(text.out.find("Number of Controllers = 0\n"), std::string::npos);
    EXPECT_EQ(text.out.find("System Overview"), std::string::npos);
}

TEST_F(SystemSummary, RowColumnsFollowTheControllerRecords)
{
    RunResult r = run({plainController(0)}, {"show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json row = document(r)["Response Data"]["System Overview"].at(0);
    EXPECT_EQ(keys(row), kRowColumns);
    EXPECT_EQ(row["Model"], "CorvaneAlphaBeta");
    EXPECT_EQ(row["PDs"], 2);
    EXPECT_EQ(row["DGs"], 0);
    EXPECT_EQ(row["VDs"], 0);
    EXPECT_EQ(row["BBU"], "N/A");
    EXPECT_EQ(row["sPR"], "Off");
    EXPECT_EQ(row["DS"], "1&2");
}

// A single-drive EPD volume in one drive group and a RAID 1 of the given
// state in another.
std::string epdController(int mirrorState)
{
    const std::string ld = "{\"targetId\": %T, \"sequence\": 1, \"name\": \"v%T\", \"raidLevel\": %R, "
                           "\"drivesPerSpan\": %D, \"spans\": [{\"startBlock\": 0, \"blocks\": 2097152000, "
                           "\"arrayRef\": %T}], \"state\": %S%X}";
    auto fill = [&ld](int target, int level, int drives, int state, const std::string& extra) {
        std::string out = ld;
        const std::pair<const char*, std::string> subs[] = {{"%T", std::to_string(target)},
                                                            {"%R", std::to_string(level)},
                                                            {"%D", std::to_string(drives)},
                                                            {"%S", std::to_string(state)},
                                                            {"%X", extra}};
        for (const auto& s : subs)
            for (size_t at; (at = out.find(s.first)) != std::string::npos;)
                out.replace(at, 2, s.second);
        return out;
    };
    return test::simController(
        0, "0000:03:00.0",
        kEnclosure + ", \"drives\": [" + drive(1, 0, "Onln") + ", " + drive(2, 1, "Onln") + ", " +
            drive(3, 2, "Onln") +
            "], \"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 2097152000, \"members\": "
            "[{\"deviceId\": 1, \"sequence\": 1}]}, {\"ref\": 1, \"blocksPerDrive\": 2097152000, \"members\": "
            "[{\"deviceId\": 2, \"sequence\": 1}, {\"deviceId\": 3, \"sequence\": 1}]}], \"lds\": [" +
            fill(0, 0, 1, 3, ", \"ldFlags\": 4") + ", " + fill(1, 1, 2, mirrorState, "") + "]");
}

TEST_F(SystemSummary, EpdGroupsCountNeitherAsGroupsNorAsVirtualDrives)
{
    RunResult optimal = run({epdController(3)}, {"show", "J"});
    ASSERT_EQ(optimal.exitStatus, 0) << optimal.err;
    Json row = document(optimal)["Response Data"]["System Overview"].at(0);
    EXPECT_EQ(row["PDs"], 3) << optimal.out;
    EXPECT_EQ(row["DGs"], 1);
    EXPECT_EQ(row["VDs"], 1);
    EXPECT_EQ(row["DNOpt"], 0);
    EXPECT_EQ(row["VNOpt"], 0);

    RunResult degraded = run({epdController(2)}, {"show", "J"});
    ASSERT_EQ(degraded.exitStatus, 0) << degraded.err;
    row = document(degraded)["Response Data"]["System Overview"].at(0);
    EXPECT_EQ(row["DGs"], 1) << degraded.out;
    EXPECT_EQ(row["DNOpt"], 1);
    EXPECT_EQ(row["VNOpt"], 1);
}

TEST_F(SystemSummary, BusyControllerGivesExitStatus250)
{
    RunResult r = run({test::simController(0, "0000:03:00.0",
                                           "\"faults\": [{\"opcode\": \"0x010E8481\", \"status\": 250}]")},
                      {"show", "J"});
    EXPECT_EQ(r.exitStatus, 250) << r.out << r.err;
    // One JSON text all the same, the run's busy answer.
    Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "At least one controller is busy, try after sometime");
    EXPECT_FALSE(doc.contains("Response Data"));

    RunResult text = run({test::simController(0, "0000:03:00.0",
                                              "\"faults\": [{\"opcode\": \"0x010E8481\", \"status\": 250}]")},
                         {"show"});
    EXPECT_EQ(text.exitStatus, 250);
    EXPECT_EQ(text.out.find("System Overview"), std::string::npos);
    EXPECT_NE(text.out.find("Description = At least one controller is busy, try after sometime\n"), std::string::npos)
        << text.out;
}

TEST_F(SystemSummary, PowerSavingColumnNamesTheSwitchesThatAreOn)
{
    struct Case {
        int unconfigured, hotSparesOff, onVds;
        const char* text;
    };
    for (const Case& c : {Case{1, 0, 1, "All"}, Case{1, 1, 1, "1&3"}, Case{1, 1, 0, "1"}, Case{0, 0, 0, "2"},
                          Case{0, 1, 1, "3"}, Case{0, 1, 0, "-"}}) {
        RunResult r = run({test::simController(0, "0000:03:00.0",
                                               "\"info\": {\"vdOpPowerSavings\": " + std::to_string(c.onVds) +
                                                   "}, \"propertyFields\": {\"enableSpinDownUnconfigured\": " +
                                                   std::to_string(c.unconfigured) +
                                                   ", \"disableSpinDownHotSpares\": " + std::to_string(c.hotSparesOff) +
                                                   "}")},
                          {"show", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(document(r)["Response Data"]["System Overview"][0]["DS"], c.text) << c.text;
    }
}

TEST_F(SystemSummary, TextSummaryOfTheStandardWordingEndsWithItsLegend)
{
    RunResult r = run({plainController(0)}, {"show"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The failed drive makes the controller need attention.
    EXPECT_NE(r.out.find("  0 CorvaneAlphaBeta     8   2   0     0   0     0 N/A Off 1&2 Y   NdAtn \n"),
              std::string::npos)
        << r.out;
    const std::string tail = std::string(kStandardLegend) + "\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(SystemSummary, OverviewListsTheDrivesThatNeedAttentionPerController)
{
    RunResult r = run({plainController(0), plainController(1, "Offln")}, {"show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    const Json data = document(r)["Response Data"];
    EXPECT_EQ(keys(data), (std::vector<std::string>{"Number of Controllers", "Host Name", "Operating System ",
                                                     "System Overview", "Need Attention"}));
    EXPECT_EQ(keys(data["Need Attention"]), (std::vector<std::string>{"Controller 0", "Controller 1"}));
    ASSERT_EQ(data["Need Attention"]["Controller 0"].size(), 1u);
    EXPECT_EQ(data["Need Attention"]["Controller 0"][0]["EID:Slt"], "252:3");
    EXPECT_EQ(data["Need Attention"]["Controller 0"][0]["DID"], 7);
    EXPECT_EQ(data["Need Attention"]["Controller 1"][0]["EID:Slt"], "252:3");
    EXPECT_EQ(data["Need Attention"]["Controller 1"][0]["State"], "Offln");
}

TEST_F(SystemSummary, TextOverviewPutsTheDriveLegendAfterTheNeedAttentionTable)
{
    RunResult r = run({plainController(0)}, {"show", "all"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const size_t legend = r.out.find(kStandardLegend);
    const size_t attention = r.out.find("Need Attention :");
    ASSERT_NE(legend, std::string::npos) << r.out;
    ASSERT_NE(attention, std::string::npos) << r.out;
    EXPECT_LT(legend, attention);
    EXPECT_NE(r.out.find("Controller 0 :", attention), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("252:3", attention), std::string::npos);
    EXPECT_NE(r.out.find("EID=Enclosure Device ID", attention), std::string::npos) << r.out;
}

TEST_F(SystemSummary, UnreadableHealthShowsUnknown)
{
    // The third controller-information read is the health summary's.
    RunResult r = run({test::simController(0, "0000:03:00.0",
                                           "\"faults\": [{\"opcode\": \"0x01010000\", \"skip\": 2, \"times\": 1, "
                                           "\"status\": 12}]")},
                      {"show", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(document(r)["Response Data"]["System Overview"][0]["Hlth"], "Unkwn") << r.out;
}

TEST_F(SystemSummary, FailedRowIsLeftOutAndTheStatusSaysWhy)
{
    const std::string failingPack = "\"energyPack\": {\"type\": \"BBU\"}, \"faults\": [{\"opcode\": \"0x05010000\", \"status\": 12}]";
    RunResult show = run({test::simController(0, "0000:03:00.0", failingPack)}, {"show", "J"});
    ASSERT_EQ(show.exitStatus, 0) << show.err;
    Json doc = document(show);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << show.out;
    EXPECT_EQ(doc["Response Data"]["System Overview"], Json::array());

    // The overview does not report the failed row as a success.
    RunResult all = run({test::simController(0, "0000:03:00.0", failingPack)}, {"show", "all", "J"});
    ASSERT_EQ(all.exitStatus, 0) << all.err;
    Json overview = document(all);
    EXPECT_EQ(overview["Command Status"]["Status"], "Failure") << all.out;
    EXPECT_EQ(overview["Command Status"]["Description"], "Failed to get Controller Information");
    EXPECT_EQ(overview["Response Data"]["System Overview"], Json::array());
}

TEST_F(SystemSummary, SummaryAsksEachControllerOnceForItsInformationRecord)
{
    RunResult r = run({plainController(0)}, {"show", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    int patrol = 0, properties = 0;
    for (const std::string& line : cvfLines()) {
        patrol += line.find("opcode=0x01070200") != std::string::npos;
        properties += line.find("opcode=0x01020100") != std::string::npos;
    }
    EXPECT_EQ(patrol, 1);
    EXPECT_EQ(properties, 1);
}

} // namespace
} // namespace quovarn

#endif
