// quovarn-sim on small machines written here: which controllers a command
// creates and queries, how busy and failing controllers are answered, the
// checks before a Corvane command, and the exit statuses. The simulator's
// trace is the witness of the requests.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using test::splitLines;

const std::string kOemQuery = "opcode=0x010E8481";
const std::string kCtrlInfo = "opcode=0x01010000";

std::string controller(int host, const char* pci, const std::string& extra = "")
{
    return test::simController(host, pci, extra);
}

class SimDispatch : public test::SimMachineRun {
protected:
    // The requests of the run that carry the given text, in order.
    std::vector<std::string> requests(const std::string& what) const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.rfind("cvf ", 0) == 0 && line.find(what) != std::string::npos)
                v.push_back(line);
        return v;
    }

    static nlohmann::json documents(const RunResult& r) { return nlohmann::json::parse(r.out)["Controllers"]; }
};

const std::vector<std::string> kTwo = {controller(0, "0000:03:00.0"), controller(1, "0000:04:00.0")};

TEST_F(SimDispatch, OneControllerCommandCreatesOnlyTheControllersUpToItsNumber)
{
    RunResult r = run(kTwo, {"/c0", "show", "suboemid", "J"});
    // The second controller is never created, so nothing reaches it.
    EXPECT_FALSE(requests("host=0 " ).empty());
    EXPECT_TRUE(requests("host=1 ").empty()) << dir.read("trace");
    nlohmann::json docs = documents(r);
    ASSERT_EQ(docs.size(), 1u);
    // No processor serves this command: the document says so, and -1 is 255.
    EXPECT_EQ(docs[0]["Command Status"]["Controller"], 0);
    EXPECT_EQ(docs[0]["Command Status"]["Description"], "Un-supported command");
    EXPECT_EQ(r.exitStatus, 255);
}

TEST_F(SimDispatch, AMissingNumberNumbersEveryControllerAndEndsWithZero)
{
    RunResult r = run(kTwo, {"/c5", "show", "suboemid"});
    // Both are numbered (their OEM codes asked), neither runs the command.
    EXPECT_EQ(requests(kOemQuery).size(), 2u);
    EXPECT_EQ(requests(kCtrlInfo).size(), 2u) << dir.read("trace");
    EXPECT_NE(r.out.find("Controller = 5\nStatus = Failure\nDescription = Controller 5 not found\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(SimDispatch, AllControllersGiveOneDocumentEachInsideOneWrapper)
{
    RunResult r = run(kTwo, {"/call", "show", "suboemid", "J"});
    nlohmann::json docs = documents(r); // one valid JSON text for the whole run
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]["Command Status"]["Controller"], 0);
    EXPECT_EQ(docs[1]["Command Status"]["Controller"], 1);
    EXPECT_FALSE(requests("host=1 frame=5 " + kOemQuery).empty());
}

TEST_F(SimDispatch, MissingAndPresentControllersInOneCommand)
{
    RunResult r = run(kTwo, {"/c0,7", "show", "suboemid", "J"});
    nlohmann::json docs = documents(r);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]["Command Status"]["Description"], "Un-supported command");
    EXPECT_EQ(docs[1]["Command Status"]["Description"], "Controller 7 not found");
    EXPECT_EQ(r.exitStatus, 255); // the code of the last controller that ran
}

TEST_F(SimDispatch, ABusyAnswerToTheOemQueryMakesTheWholeRunBusy)
{
    RunResult r = run({controller(0, "0000:03:00.0", "\"faults\": [{\"opcode\": \"0x010E8481\", \"errno\": \"EBUSY\"}]")},
                      {"/c0", "show", "suboemid", "J"});
    nlohmann::json docs = documents(r);
    ASSERT_EQ(docs.size(), 1u);
    const auto& status = docs[0]["Command Status"];
    EXPECT_EQ(status["Description"], "At least one controller is busy, try after sometime");
    EXPECT_FALSE(status.contains("Controller"));
    EXPECT_EQ(r.exitStatus, 255);

    // Several commands: the busy block ends the run and its JSON text.
    RunResult two = run({controller(0, "0000:03:00.0", "\"faults\": [{\"opcode\": \"0x010E8481\", \"errno\": \"EBUSY\"}]"),
                         controller(1, "0000:04:00.0")},
                        {"/c0,1", "show", "suboemid", "J"});
    nlohmann::json both = documents(two);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0]["Command Status"]["Description"], "At least one controller is busy, try after sometime");
    EXPECT_EQ(two.exitStatus, 255);
}

TEST_F(SimDispatch, AControllerThatDoesNotAnswerItsInformationRequestIsBusy)
{
    // Discovery reads the information once; the check before the command is the second read.
    RunResult r = run({controller(0, "0000:03:00.0",
                                  "\"faults\": [{\"opcode\": \"0x01010000\", \"skip\": 1, \"times\": 1, \"status\": 3}]")},
                      {"/c0", "show", "suboemid", "J"});
    nlohmann::json docs = documents(r);
    ASSERT_GE(docs.size(), 1u) << r.out;
    EXPECT_EQ(docs[0]["Command Status"]["Description"], "At least one controller is busy, try after sometime");
    EXPECT_EQ(docs[0]["Command Status"]["Controller"], 0);
    EXPECT_EQ(r.exitStatus, 250);
}

TEST_F(SimDispatch, FirmwareNewerThanTheApplicationStopsEveryCommand)
{
    RunResult r = run({controller(0, "0000:03:00.0", "\"info\": {\"minAppCompatLevel\": 2}")},
                      {"/c0", "show", "suboemid"});
    EXPECT_NE(r.out.find("Adapter #0: Please Update Application.\nFirmware Forward Compatibility Version:2\n"
                         "Application Forward Compatibility Version:0\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Description = Incomplete configuration data received\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Un-supported command"), std::string::npos) << r.out; // no processor ran
    EXPECT_EQ(r.exitStatus, 255);

    // With J standard output stays one JSON text; the message goes to standard error.
    RunResult j = run({controller(0, "0000:03:00.0", "\"info\": {\"minAppCompatLevel\": 2}")},
                      {"/c0", "show", "suboemid", "J"});
    nlohmann::json docs = documents(j);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["Command Status"]["Description"], "Incomplete configuration data received");
    EXPECT_NE(j.err.find("Adapter #0: Please Update Application."), std::string::npos) << j.err;
    EXPECT_EQ(j.exitStatus, 255);
}

TEST_F(SimDispatch, ACommandWithoutControllerSendsNothing)
{
    RunResult r = run(kTwo, {"help"});
    EXPECT_TRUE(requests("").empty()) << dir.read("trace");
    EXPECT_EQ(r.out.find("Controller = "), std::string::npos) << r.out;
}

} // namespace
} // namespace quovarn

#endif
