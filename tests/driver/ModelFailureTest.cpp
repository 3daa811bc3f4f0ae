// quovarn-sim on small machines written here: a controller whose RAID model
// cannot be read (the drive list or the configuration read fails) still
// answers with one response document, in text and in J, beside the other
// controllers of the command; a read that failed once and answered when it
// was asked again is a success.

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

// Two drives: one unconfigured, one in the array of a RAID 0 virtual drive,
// so the model's drive elements are needed to read the configuration.
std::string failureController(int host, const char* pci, const std::string& faults)
{
    return simController(host, pci,
           "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8}], "
           "\"drives\": [{\"deviceId\": 4, \"enclosure\": 252, \"slot\": 0, \"state\": \"UGood\"}, "
           "{\"deviceId\": 5, \"enclosure\": 252, \"slot\": 1, \"state\": \"Onln\"}], "
           "\"arrays\": [{\"ref\": 0, \"blocksPerDrive\": 2097152, \"members\": [5]}], "
           "\"lds\": [{\"targetId\": 0, \"raidLevel\": 0, \"drivesPerSpan\": 1, "
           "\"spans\": [{\"startBlock\": 0, \"blocks\": 2097152, \"arrayRef\": 0}]}], "
           "\"faults\": [" + faults + "]");
}

class ModelFailure : public test::SimMachineRun {
protected:
    size_t count(const std::string& what) const
    {
        size_t n = 0;
        for (const auto& line : cvfLines())
            n += line.find(what) != std::string::npos;
        return n;
    }
};

// What a run of /c0 show answers when the controller's model read meets the fault.
struct FailureCase {
    const char* name;
    const char* fault;
    const char* description; // of controller 0's document
    bool controllerMember;   // whether a /call document names controller 0
    int exitStatus;          // of /c0 show
};

const FailureCase kCases[] = {
    // The firmware refuses the drive list: its status text.
    {"drive list status 3", R"({"opcode": "0x02010000", "status": 3})", "invalid arguments ", true, 3},
    {"drive list status 12", R"({"opcode": "0x02010000", "status": 12})", "device does not exist", true, 12},
    // The size probe answers, the read of the whole list does not.
    {"drive list status 4 after the probe", R"({"opcode": "0x02010000", "skip": 1, "status": 4})",
     "check the configuration and retry", true, 4},
    // The configuration read fails: the unconfigured-drive list answers -1.
    {"configuration status 3", R"({"opcode": "0x04010000", "skip": 1, "status": 3})", "Incomplete configuration data received",
     false, 255},
    {"configuration EBUSY", R"({"opcode": "0x04010000", "skip": 1, "errno": "EBUSY"})", "Incomplete configuration data received",
     false, 255},
    // A drive count no answer holds.
    {"drive count 0xFFFFFFFF", R"({"opcode": "0x02010000", "patch": [{"offset": 4, "width": 4, "value": 4294967295}]})",
     "Incomplete configuration data received", false, 255},
    // The list holds three entries (two drives, one enclosure).
    {"drive count above the entries read", R"({"opcode": "0x02010000", "skip": 1, "patch": [{"offset": 4, "width": 4, "value": 7}]})",
     "Incomplete configuration data received", false, 255},
    // Busy all along: the busy block.
    {"drive list always EBUSY", R"({"opcode": "0x02010000", "errno": "EBUSY"})",
     "At least one controller is busy, try after sometime", false, 250},
};

TEST_F(ModelFailure, EveryFailedModelReadGivesOneDocumentPerController)
{
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> one = {failureController(0, "0000:03:00.0", c.fault)};
        const std::vector<std::string> two = {failureController(0, "0000:03:00.0", c.fault),
                                              failureController(1, "0000:04:00.0", "")};

        // Text, one controller.
        RunResult text = run(one, {"/c0", "show", "suboemid"});
        EXPECT_NE(text.out.find("Controller = 0\nStatus = Failure\nDescription = " + std::string(c.description) + "\n"),
                  std::string::npos)
            << text.out;
        EXPECT_EQ(text.out.find("Un-supported command"), std::string::npos) << text.out; // nothing ran
        EXPECT_EQ(text.out.find("Not enough memory"), std::string::npos) << text.out;
        EXPECT_EQ(text.exitStatus, c.exitStatus);

        // J, one controller: one valid JSON text with one document.
        RunResult j = run(one, {"/c0", "show", "suboemid", "J"});
        nlohmann::json docs = nlohmann::json::parse(j.out)["Controllers"];
        ASSERT_EQ(docs.size(), 1u) << j.out;
        EXPECT_EQ(docs[0]["Command Status"]["Status"], "Failure");
        EXPECT_EQ(docs[0]["Command Status"]["Description"], c.description);
        EXPECT_EQ(docs[0]["Command Status"]["Controller"], 0);
        EXPECT_EQ(j.exitStatus, c.exitStatus);

        // J, all of two controllers: the failed one and the one that ran.
        RunResult all = run(two, {"/call", "show", "suboemid", "J"});
        docs = nlohmann::json::parse(all.out)["Controllers"];
        ASSERT_EQ(docs.size(), 2u) << all.out;
        EXPECT_EQ(docs[0]["Command Status"]["Description"], c.description);
        EXPECT_EQ(docs[0]["Command Status"].contains("Controller"), c.controllerMember);
        if (c.controllerMember) {
            EXPECT_EQ(docs[0]["Command Status"]["Controller"], 0);
        }
        EXPECT_EQ(docs[1]["Command Status"]["Controller"], 1);
        EXPECT_EQ(docs[1]["Command Status"]["Description"], "Un-supported command");
        EXPECT_EQ(all.exitStatus, 255); // the last controller's code

        // J, the failed controller last in a list: the JSON text still closes.
        RunResult list = run(two, {"/c1,0", "show", "suboemid", "J"});
        docs = nlohmann::json::parse(list.out)["Controllers"];
        ASSERT_EQ(docs.size(), 2u) << list.out;
        EXPECT_EQ(docs[0]["Command Status"]["Controller"], 1);
        EXPECT_EQ(docs[1]["Command Status"]["Description"], c.description);
        EXPECT_EQ(list.exitStatus, c.exitStatus);

        // Text, two controllers: two documents.
        RunResult both = run(two, {"/call", "show", "suboemid"});
        EXPECT_NE(both.out.find("Description = " + std::string(c.description) + "\n"), std::string::npos) << both.out;
        EXPECT_NE(both.out.find("Controller = 1\nStatus = Failure\nDescription = Un-supported command\n"),
                  std::string::npos)
            << both.out;
    }
}

TEST_F(ModelFailure, AReadThatAnswersWhenAskedAgainIsASuccess)
{
    // The first drive-list read of the refresh answers busy; the next
    // read of the same refresh answers, and the command runs.
    const std::string once = R"({"opcode": "0x02010000", "times": 1, "errno": "EBUSY"})";
    for (const char* mode : {"text", "J"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> args = {"/c0", "show", "suboemid"};
        if (std::string(mode) == "J")
            args.push_back("J");
        RunResult r = run({failureController(0, "0000:03:00.0", once)}, args);
        if (std::string(mode) == "J") {
            nlohmann::json docs = nlohmann::json::parse(r.out)["Controllers"];
            ASSERT_EQ(docs.size(), 1u) << r.out;
            EXPECT_EQ(docs[0]["Command Status"]["Description"], "Un-supported command");
        } else {
            EXPECT_NE(r.out.find("Controller = 0\nStatus = Failure\nDescription = Un-supported command\n"),
                      std::string::npos)
                << r.out;
        }
        EXPECT_EQ(r.exitStatus, 255);
        // The busy probe, its repeat and the full read: nothing else asked twice.
        EXPECT_EQ(count("opcode=0x02010000"), 3u) << dir.read("trace");
        EXPECT_EQ(count("opcode=0x02010000 mbox=000000000000000000000000 len=32 dir=read fault errno=EBUSY"), 1u);
        // The configuration and the system-drive list are read as in a quiet run.
        EXPECT_EQ(count("opcode=0x04010000"), 2u) << dir.read("trace");
    }
}

} // namespace
} // namespace quovarn

#endif
