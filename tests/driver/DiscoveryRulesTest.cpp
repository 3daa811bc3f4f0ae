// quovarn-sim on small machines written here: the order in which
// controllers are numbered (PCI domain, then bus, device and function),
// which answers to the OEM query keep a controller, and the alternative
// wording that one controller with OEM code 3 gives the whole run.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using test::simController;

class DiscoveryRules : public test::SimMachineRun {
protected:
    // The hosts whose drive list the command read, in order: each
    // controller that runs reads it once, after discovery's OEM queries.
    std::vector<int> hostsInCommandOrder() const
    {
        std::vector<int> hosts;
        bool numbering = true;
        for (const auto& line : cvfLines()) {
            if (line.find("opcode=0x010E8481") != std::string::npos)
                numbering = false;
            else if (!numbering && line.find("opcode=0x02010000 mbox=000000000000000000000000 len=32") !=
                                       std::string::npos) {
                auto p = line.find(" host=");
                hosts.push_back(std::stoi(line.substr(p + 6)));
            }
        }
        return hosts;
    }
};

TEST_F(DiscoveryRules, ControllersAreNumberedByDomainBusDeviceAndFunction)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> controllers; // host, PCI address, as the machine lists them
        std::vector<int> hosts;                                // of controllers 0, 1, ...
    } cases[] = {
        {"domain before bus", {{0, "0001:01:00.0"}, {1, "0000:80:00.0"}}, {1, 0}},
        {"domain 0x10 after domain 0x9", {{0, "0010:00:00.0"}, {1, "0009:ff:1f.7"}}, {1, 0}},
        {"bus in hexadecimal", {{0, "0000:0a:00.0"}, {1, "0000:09:00.0"}}, {1, 0}},
        {"device before function", {{0, "0000:05:03.0"}, {1, "0000:05:01.7"}}, {1, 0}},
        {"device in hexadecimal", {{0, "0000:05:1f.0"}, {1, "0000:05:02.0"}}, {1, 0}},
        {"function", {{0, "0000:05:01.1"}, {1, "0000:05:01.0"}}, {1, 0}},
        {"four at once",
         {{0, "0000:05:01.1"}, {1, "0001:00:00.0"}, {2, "0000:05:01.0"}, {3, "0000:04:1f.7"}},
         {3, 2, 0, 1}},
        {"already in order", {{0, "0000:03:00.0"}, {1, "0000:03:00.1"}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> machine;
        for (const auto& [host, pci] : c.controllers)
            machine.push_back(simController(host, pci));
        RunResult r = run(machine, {"/call", "show", "J"});
        nlohmann::json docs = nlohmann::json::parse(r.out)["Controllers"];
        ASSERT_EQ(docs.size(), c.hosts.size()) << r.out;
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_EQ(docs[i]["Command Status"]["Controller"], i);
        EXPECT_EQ(hostsInCommandOrder(), c.hosts) << dir.read("trace");

        // A single controller number reaches the same controller.
        run(machine, {"/c" + std::to_string(c.hosts.size() - 1), "show"});
        std::vector<int> last = hostsInCommandOrder();
        ASSERT_EQ(last.size(), 1u) << dir.read("trace");
        EXPECT_EQ(last[0], c.hosts.back());
    }
}

TEST_F(DiscoveryRules, AFailedOemQueryKeepsTheControllerNumberedAndFailed)
{
    struct Case {
        const char* name;
        std::string fault; // on the first controller's OEM query
        int failure;       // the status the first controller then answers every command with; 0 none
        int exitStatus;
    } cases[] = {
        {"status 0", "", 0, 255},
        {"status 251", R"({"opcode": "0x010E8481", "status": 251})", 0, 255},
        {"status 1", R"({"opcode": "0x010E8481", "status": 1})", 1, 255},
        {"status 248", R"({"opcode": "0x010E8481", "status": 248})", 248, 255},
        {"status 252", R"({"opcode": "0x010E8481", "status": 252})", 252, 255},
        {"status 255", R"({"opcode": "0x010E8481", "status": 255})", 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> machine = {
            simController(0, "0000:03:00.0", c.fault.empty() ? "" : "\"faults\": [" + c.fault + "]"),
            simController(1, "0000:04:00.0")};
        RunResult r = run(machine, {"/call", "show", "suboemid", "J"});
        nlohmann::json docs = nlohmann::json::parse(r.out)["Controllers"];
        ASSERT_EQ(docs.size(), 2u) << r.out;
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_EQ(docs[i]["Command Status"]["Controller"], i);
        // A failed controller keeps its number: host 1 stays controller 1,
        // and the failed one is sent no command.
        const std::vector<int> hosts = c.failure == 0 ? std::vector<int>{0, 1} : std::vector<int>{1};
        EXPECT_EQ(hostsInCommandOrder(), hosts);
        EXPECT_EQ(r.exitStatus, c.exitStatus);
        if (c.failure != 0) {
            const nlohmann::json status = docs[0]["Command Status"];
            EXPECT_EQ(status["Status"], "Failure");
            EXPECT_EQ(status["Description"], "Controller could not be initialized");
            EXPECT_EQ(status["Detailed Status"][0]["Ctrl"], 0);
            EXPECT_EQ(status["Detailed Status"][0]["ErrCd"], c.failure);
            EXPECT_NE(r.err.find("Controller 0 could not be initialized: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("(firmware status " + std::to_string(c.failure) + ")\n"), std::string::npos) << r.err;
        }
    }
    // A command for the failed controller alone answers its status.
    RunResult r = run({simController(0, "0000:03:00.0", R"("faults": [{"opcode": "0x010E8481", "status": 1}])"),
                       simController(1, "0000:04:00.0")},
                      {"/c0", "show"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.out.find("Description = Controller could not be initialized\n"), std::string::npos) << r.out;
    EXPECT_EQ(hostsInCommandOrder(), std::vector<int>{});
}

TEST_F(DiscoveryRules, OemCodeThreeOnOneControllerSwitchesTheWordingOfTheWholeRun)
{
    // Controller 0's drive list fails with status 10, whose text differs
    // between the two wordings; controller 1 reports OEM code 3.
    const std::string failing = "\"faults\": [{\"opcode\": \"0x02010000\", \"status\": 10}]";
    struct Case {
        const char* name;
        int secondOem;
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {"both standard", 0, {"/call", "show", "J"}, "error adding physical disk"},
        {"the other controller has code 3", 3, {"/call", "show", "J"}, "error adding physical drive"},
        // A command for controller 0 alone numbers only controller 0.
        {"the code-3 controller is never queried", 3, {"/c0", "show", "J"}, "error adding physical disk"},
        {"the code-3 controller is queried first", 3, {"/c1,0", "show", "J"}, "error adding physical drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> machine = {simController(0, "0000:03:00.0", failing + ", \"oem\": 0"),
                                            simController(1, "0000:04:00.0", "\"oem\": " + std::to_string(c.secondOem))};
        RunResult r = run(machine, c.args);
        nlohmann::json docs = nlohmann::json::parse(r.out)["Controllers"];
        bool found = false;
        for (const auto& doc : docs) {
            if (doc["Command Status"]["Controller"] == 0) {
                found = true;
                EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
                EXPECT_EQ(doc["Command Status"]["Description"], c.text);
            }
        }
        EXPECT_TRUE(found) << r.out;
    }
}

// The wording holds after the controller with OEM code 3 has run too: a
// later controller's own failure (its properties write refused with
// status 10) reads in the alternative wording.
TEST_F(DiscoveryRules, TheWordingOfACodeThreeControllerHoldsForTheControllersAfterIt)
{
    const std::string refusedWrite = "\"faults\": [{\"opcode\": \"0x01020200\", \"status\": 10}]";
    struct Case {
        const char* name;
        int firstOem;
        const char* text;
    } cases[] = {
        {"both standard", 0, "error adding physical disk"},
        {"the first controller has code 3", 3, "error adding physical drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> machine = {simController(0, "0000:03:00.0", "\"oem\": " + std::to_string(c.firstOem)),
                                            simController(1, "0000:04:00.0", refusedWrite + ", \"oem\": 0")};
        RunResult r = run(machine, {"/call", "set", "rebuildrate=30", "J"});
        nlohmann::json docs = nlohmann::json::parse(r.out)["Controllers"];
        ASSERT_EQ(docs.size(), 2u) << r.out;
        EXPECT_EQ(docs[0]["Command Status"]["Status"], "Success");
        EXPECT_EQ(docs[1]["Command Status"]["Status"], "Failure");
        EXPECT_EQ(docs[1]["Command Status"]["Description"], c.text);
    }
}

} // namespace
} // namespace quovarn

#endif
