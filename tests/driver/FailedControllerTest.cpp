// A controller that could not be brought up, on both roads: its document
// and its line on standard error say why, naming the OS error of a request
// the OS failed (no firmware status stands behind one), and the system
// summary, overview and count list it in its place without asking it
// anything.

#include "tests/driver/BundledMachine.h"
#include "tests/support/ParamName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test::failedctrl {
namespace {

using Json = nlohmann::ordered_json;

// What a failed controller's document says (why, its code) and what its
// line on standard error says after "could not be initialized: " (why, but
// for a firmware status also the status).
struct Expected {
    std::string why;
    long long code;
    std::string console;
};

struct Failure {
    const char* name;
    std::function<void(Json& machine)> apply;
    // The failed controllers by number.
    std::map<int, Expected> failed;
    // The trace key of each failed controller ("host=0", "ioc=0").
    std::map<int, std::string> traceKeys;
    int exitStatus;
    // The line on standard error before it, for a controller whose number
    // is in doubt too.
    std::string doubtLine = "";
};

const char* const kNodeDenied = "the Corvane driver node cannot be used: open of /dev/corvane_sas_ioctl_node failed: "
                                "Permission denied (errno 13)";

const char* const kLinkDoubt = "Controller numbers /c0 to /c1 may differ from a run in which nothing fails: the PCI "
                               "address of corvane_sas host host1 could not be read\n";

const std::vector<Failure>& failures()
{
    static const std::vector<Failure> all = {
        {"controller information fails in the OS",
         [](Json& m) { m["controllers"][0]["faults"] = Json::parse(R"([{"opcode": "0x01010000", "errno": "EIO"}])"); },
         {{0, {"the controller information request failed: Input/output error (errno 5)", 65535, ""}}},
         {{0, "host=0"}},
         255},
        {"OEM information fails in the OS",
         [](Json& m) { m["controllers"][1]["faults"] = Json::parse(R"([{"opcode": "0x010E8481", "errno": "EIO"}])"); },
         {{1, {"the OEM information request failed: Input/output error (errno 5)", 65535, ""}}},
         {{1, "host=1"}},
         255},
        {"controller information answers a firmware status",
         [](Json& m) { m["controllers"][0]["faults"] = Json::parse(R"([{"opcode": "0x01010000", "status": 3}])"); },
         {{0, {"invalid arguments ", 3, "invalid arguments  (firmware status 3)"}}},
         {{0, "host=0"}},
         3},
        {"driver node that cannot be opened",
         [](Json& m) {
             m["devNodes"] = Json::parse(R"([{"path": "/dev/corvane_sas_ioctl_node", "type": "char", "major": 250,
                                              "minor": 0, "mode": 256, "openErrno": "EACCES"}])");
         },
         {{0, {kNodeDenied, 255, ""}}, {1, {kNodeDenied, 255, ""}}},
         {{0, "host=0"}, {1, "host=1"}},
         255},
        {"SCSI host without a device link",
         [](Json& m) { m["controllers"][1]["deviceLink"] = nullptr; },
         {{1, {"its SCSI host host1 has no device link", 255, ""}}},
         {{1, "host=1"}},
         255, kLinkDoubt},
        {"SCSI host whose device link leads to another host",
         [](Json& m) { m["controllers"][1]["deviceLink"] = "/sys/class/scsi_host/host0/device"; },
         {{1, {"the device link of its SCSI host host1 does not lead to a PCI function's host1 directory", 255, ""}}},
         {{1, "host=1"}},
         255, kLinkDoubt},
        {"HBA whose adapter information fails in the OS",
         [](Json& m) { m["hbas"][0]["faults"] = Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])"); },
         {{2, {"Command failed by OS", 0x8017, "Command failed by OS (library code 0x8017, errno 5)"}}},
         {{2, "ioc=0"}},
         0x17,
         // What it is stays unknown (it may be a switch): the IR3 HBA's
         // number after it is in doubt.
         "Controller numbers /c2 to /c3 may differ from a run in which nothing fails: ioc 0 could not be identified: "
         "neither library flavour could read its adapter information (library code 0x8017, errno 5)\n"},
    };
    return all;
}

// The request lines of a trace that name a controller, by its key.
std::map<std::string, std::multiset<std::string>> requestsByKey(const std::string& trace)
{
    std::map<std::string, std::multiset<std::string>> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        for (std::string w; words >> w;)
            if (w.rfind("host=", 0) == 0 || w.rfind("ioc=", 0) == 0) {
                out[w].insert(line);
                break;
            }
    }
    return out;
}

class FailedController : public testing::TestWithParam<std::size_t> {
protected:
    struct Run {
        RunResult result;
        std::map<std::string, std::multiset<std::string>> requests;
    };

    void SetUp() override
    {
        Json m = bundledDescription();
        failure().apply(m);
        dir.write("machine.json", m.dump());
    }

    const Failure& failure() const { return failures()[GetParam()]; }

    Run run(std::vector<std::string> args)
    {
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        Run r;
        r.result = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::move(args)));
        r.requests = requestsByKey(dir.read("trace"));
        return r;
    }

    // What a failed controller was sent: the same as discovery alone sends
    // it (a run for a number no controller has).
    void expectSentOnlyWhatDiscoverySends(const Run& r)
    {
        const Run quiet = run({"/c9", "show"});
        for (const auto& [number, key] : failure().traceKeys) {
            const auto seen = r.requests.find(key);
            const auto base = quiet.requests.find(key);
            EXPECT_EQ(seen == r.requests.end() ? std::multiset<std::string>() : seen->second,
                      base == quiet.requests.end() ? std::multiset<std::string>() : base->second)
                << key;
        }
    }

    TempDir dir;
};

std::string stderrLine(int number, const std::string& why)
{
    return "Controller " + std::to_string(number) + " could not be initialized: " + why + "\n";
}

// Whether a line of the text holds these words, blanks aside.
bool hasLineOfWords(const std::string& text, const std::string& words)
{
    auto squeeze = [](const std::string& line) {
        std::istringstream in(line);
        std::string joined;
        for (std::string w; in >> w;)
            joined += (joined.empty() ? "" : " ") + w;
        return joined;
    };
    const std::string wanted = squeeze(words);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (squeeze(line) == wanted)
            return true;
    return false;
}

TEST_P(FailedController, ItsDocumentAndStandardErrorSayWhyInTextAndJ)
{
    for (const auto& [number, expected] : failure().failed) {
        const std::string console = failure().doubtLine +
                                    stderrLine(number, expected.console.empty() ? expected.why : expected.console);
        const std::string path = "/c" + std::to_string(number);
        Run r = run({path, "show"});
        EXPECT_EQ(r.result.exitStatus, failure().exitStatus) << r.result.out;
        EXPECT_EQ(r.result.err, console);
        EXPECT_NE(r.result.out.find("Controller = " + std::to_string(number) +
                                    "\nStatus = Failure\nDescription = Controller could not be initialized\n"),
                  std::string::npos)
            << r.result.out;
        EXPECT_TRUE(hasLineOfWords(r.result.out, std::to_string(number) + " Failure " + std::to_string(expected.code) +
                                                     " " + expected.why))
            << r.result.out;
        EXPECT_EQ(r.result.out.find("firmware status 65535"), std::string::npos) << r.result.out;

        r = run({path, "show", "J"});
        EXPECT_EQ(r.result.exitStatus, failure().exitStatus);
        EXPECT_EQ(r.result.err, console);
        const Json all = Json::parse(r.result.out);
        ASSERT_EQ(all["Controllers"].size(), 1u);
        const Json& status = all["Controllers"][0]["Command Status"];
        EXPECT_EQ(status["Description"], "Controller could not be initialized");
        EXPECT_EQ(status["Detailed Status"][0],
                  (Json{{"Ctrl", number}, {"Status", "Failure"}, {"ErrCd", expected.code}, {"ErrMsg", expected.why}}));
        expectSentOnlyWhatDiscoverySends(r);
    }
}

// The summary's J rows of a failed controller: its number, "Could not be
// initialized" as its model, null in the columns a readable row gives as
// numbers and "-" in its other columns, each member keeping its type.
Json failedCorvaneRow(int number)
{
    Json row = {{"Ctl", number}, {"Model", "Could not be initialized"}};
    for (const char* c : {"Ports", "PDs", "DGs", "DNOpt", "VDs", "VNOpt"})
        row[c] = nullptr;
    for (const char* c : {"BBU", "sPR", "DS", "EHS", "Hlth"})
        row[c] = "-";
    return row;
}

Json failedHbaRow(int number)
{
    Json row = {{"Ctl", number}, {"Model", "Could not be initialized"}, {"AdapterType", "-"}};
    for (const char* c : {"VendId", "DevId", "SubVendId", "SubDevId"})
        row[c] = nullptr;
    row["PCI Address"] = "-";
    return row;
}

TEST_P(FailedController, TheSummaryAndOverviewListItInItsPlace)
{
    for (const char* verb : {"show", "show all"}) {
        SCOPED_TRACE(verb);
        std::vector<std::string> args;
        std::istringstream in(verb);
        for (std::string w; in >> w;)
            args.push_back(w);
        args.push_back("J");
        const Run r = run(args);
        EXPECT_EQ(r.result.exitStatus, 0) << r.result.err;
        const Json doc = Json::parse(r.result.out)["Controllers"][0];
        const Json& data = doc["Response Data"];
        EXPECT_EQ(data["Number of Controllers"], 4);
        std::vector<int> numbers;
        for (const char* table : {"System Overview", "IT System Overview"})
            for (const Json& row : data.value(table, Json::array()))
                numbers.push_back(row["Ctl"].get<int>());
        EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3})) << data.dump(1);
        for (const auto& [number, expected] : failure().failed) {
            const bool hba = number >= 2;
            const Json& rows = data[hba ? "IT System Overview" : "System Overview"];
            const Json* found = nullptr;
            for (const Json& row : rows)
                if (row["Ctl"] == number)
                    found = &row;
            ASSERT_NE(found, nullptr) << number;
            EXPECT_EQ(*found, hba ? failedHbaRow(number) : failedCorvaneRow(number));
        }
        expectSentOnlyWhatDiscoverySends(r);
    }
    const Run count = run({"show", "ctrlcount", "J"});
    EXPECT_EQ(Json::parse(count.result.out)["Controllers"][0]["Response Data"]["Controller Count"], 4);
}

// A failed controller's J row has the members of a row that could be read,
// in the same order, each of the same JSON type or null: a reader that
// takes VendId or Ports as a number never meets a text there.
TEST_P(FailedController, ItsJRowKeepsTheMembersTypes)
{
    const Run r = run({"show", "J"});
    const Json doc = Json::parse(r.result.out);
    const Json& data = doc["Controllers"][0]["Response Data"];
    for (const char* table : {"System Overview", "IT System Overview"}) {
        SCOPED_TRACE(table);
        const Json* readable = nullptr;
        std::vector<const Json*> failed;
        const Json rows = data.value(table, Json::array());
        for (const Json& row : rows) {
            if (failure().failed.count(row["Ctl"].get<int>()) != 0)
                failed.push_back(&row);
            else
                readable = &row;
        }
        if (readable == nullptr || failed.empty())
            continue;
        for (const Json* row : failed) {
            ASSERT_EQ(row->size(), readable->size()) << row->dump();
            auto good = readable->begin();
            for (auto it = row->begin(); it != row->end(); ++it, ++good) {
                EXPECT_EQ(it.key(), good.key());
                if (!it->is_null())
                    EXPECT_EQ(it->type_name(), std::string(good->type_name())) << it.key();
                else
                    EXPECT_TRUE(good->is_number()) << it.key();
            }
        }
    }
}

TEST_P(FailedController, TheTextSummaryShowsItsRow)
{
    const Run r = run({"show"});
    EXPECT_EQ(r.result.exitStatus, 0);
    for (const auto& [number, expected] : failure().failed) {
        std::string row = std::to_string(number) + " Could not be initialized";
        for (int i = 0; i < (number >= 2 ? 6 : 11); ++i)
            row += " -";
        EXPECT_TRUE(hasLineOfWords(r.result.out, row)) << row << "\n" << r.result.out;
    }
}

// The summary's status is that of its last row: a failed last controller
// makes it a failure naming the controller (the overview's own text), and
// the run still exits 0.
TEST(FailedLastController, MakesTheSummaryStatusAFailure)
{
    TempDir dir;
    Json m = bundledDescription();
    m["hbas"][1]["faults"] = Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");
    dir.write("machine.json", m.dump());
    const std::pair<const char*, const char*> cases[] = {{"show", "Controller 3 could not be initialized"},
                                                         {"all", "Failed to get Controller Information"}};
    for (const auto& [verb, description] : cases) {
        SCOPED_TRACE(verb);
        std::remove(dir.file("state.json").c_str());
        const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::string(verb) == "all"
                                                                               ? std::vector<std::string>{"show", "all", "J"}
                                                                               : std::vector<std::string>{"show", "J"}));
        EXPECT_EQ(r.exitStatus, 0);
        const Json doc = Json::parse(r.out)["Controllers"][0];
        EXPECT_EQ(doc["Command Status"]["Status Code"], 0x8017);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], description);
        EXPECT_EQ(doc["Response Data"]["IT System Overview"][1], failedHbaRow(3));
    }
}

std::string failureName(const testing::TestParamInfo<std::size_t>& info)
{
    return paramName(failures()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedController, testing::Range<std::size_t>(0, failures().size()), failureName);

} // namespace
} // namespace quovarn::test::failedctrl

#endif
