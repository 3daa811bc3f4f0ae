// /cN start dpm, stop dpm and delete dpmstat type=... end to end: the state
// command's mailbox, the status rows, and what the next show reads.

#include "tests/commands_diag/DpmRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using nlohmann::ordered_json;

// Drive 10 in 252:3 with a summary, a histogram count in bin 12 and one long time command.
const char* const kData = "\"iops\": 5, \"sectorsRead\": 7, \"readCommands\": 3, \"histogram\": {\"12\": 4}, "
                          "\"commands\": [{\"time\": 86400, \"start\": 100, \"end\": 2600, \"cdb\": \"28\"}]";

class DpmState : public DpmRun {
protected:
    void SetUp() override { dpmMachine({dpmDrive(10, 3, kData)}, "\"dpmState\": 0"); }

    static ordered_json okRow(const char* method)
    {
        ordered_json r;
        r["Ctrl"] = 0;
        r["Method"] = method;
        r["Status"] = "Success";
        return r;
    }
    std::string monitor()
    {
        ordered_json dpm = data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=RA"}), "DPM");
        return dpm.is_object() ? dpm.value("Performance Monitor", std::string()) : std::string();
    }
};

TEST_F(DpmState, StartAndStopTurnTheMonitorOnAndOff)
{
    RunResult r;
    ordered_json doc = commandJson({"/c0", "start", "dpm"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(description(doc), "None");
    EXPECT_EQ(data(doc, "DPM"), ordered_json::array({okRow("Start DPM")}));
    EXPECT_EQ(sent("0x0A030000"), (std::vector<std::string>{"010000000000000001000000 0"}));
    EXPECT_EQ(monitor(), "ON");

    doc = commandJson({"/c0", "stop", "dpm"}, &r);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(data(doc, "DPM"), ordered_json::array({okRow("Stop DPM")}));
    EXPECT_EQ(sent("0x0A030000"), (std::vector<std::string>{"000000000000000001000000 0"}));
    EXPECT_EQ(monitor(), "OFF");

    // The text form of the same answer.
    r = run({"/c0", "start", "dpm"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(hasLine(r.out, "Status = Success")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "Description = None")) << r.out;
    EXPECT_NE(r.out.find("Start DPM"), std::string::npos) << r.out;
}

TEST_F(DpmState, DeleteSendsTheMaskOfTheType)
{
    const struct {
        const char* type;
        const char* mask; // mailbox bytes 4-7
        const char* method;
    } cases[] = {
        {"type=LCT", "02000000", "Delete Long Time Commands"},
        {"type=HIST", "04000000", "Delete Histogram"},
        {"type=RA", "08000000", "Delete Running Average"},
        {"type=EXT", "10000000", "Delete Extended DPM Information"},
        {"type=All", "1e000000", "Delete All DPM Information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RunResult r;
        ordered_json doc = commandJson({"/c0", "delete", "dpmstat", c.type}, &r);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(data(doc, "DPM"), ordered_json::array({okRow(c.method)}));
        EXPECT_EQ(sent("0x0A030000"), (std::vector<std::string>{std::string("02000000") + c.mask + "01000000 0"}));
    }
}

TEST_F(DpmState, DeleteClearsOnlyWhatItNames)
{
    auto histogram = [&] { return data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=HIST"}), "DPM"); };
    auto commands = [&] { return data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=LCT"}), "DPM"); };
    auto details = [&] { return data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=EXT"}), "DPM")["Details"]; };
    ASSERT_TRUE(histogram().contains("Drive /c0/e252/s3"));
    ASSERT_TRUE(commands().contains("Drive /c0/e252/s3"));

    commandJson({"/c0", "delete", "dpmstat", "type=HIST"});
    EXPECT_FALSE(histogram().contains("Drive /c0/e252/s3"));
    EXPECT_TRUE(commands().contains("Drive /c0/e252/s3"));
    EXPECT_EQ(details()[0]["SR"], 7);

    commandJson({"/c0", "delete", "dpmstat", "type=LCT"});
    EXPECT_FALSE(commands().contains("Drive /c0/e252/s3"));
    EXPECT_EQ(details()[0]["RC"], 3);
    ordered_json ra = data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=RA"}), "DPM")["Details"];
    EXPECT_EQ(ra[0]["IOPs"], 5);

    commandJson({"/c0", "delete", "dpmstat", "type=RA"});
    ra = data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=RA"}), "DPM")["Details"];
    EXPECT_EQ(ra[0]["IOPs"], 0);
    EXPECT_EQ(details()[0]["SR"], 7);

    commandJson({"/c0", "delete", "dpmstat", "type=EXT"});
    EXPECT_EQ(details()[0]["SR"], 0);
    EXPECT_EQ(details()[0]["RC"], 0);
}

TEST_F(DpmState, ARefusedCommandIsAFailedRow)
{
    dpmMachine({dpmDrive(10, 3, kData)}, faultsOn("0x0A030000", 3));
    RunResult r;
    ordered_json doc = commandJson({"/c0", "delete", "dpmstat", "type=HIST"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(description(doc), "invalid arguments ");
    ordered_json failed;
    failed["Ctrl"] = 0;
    failed["Status"] = "Failed";
    failed["Method"] = "Delete Histogram";
    failed["ErrCd"] = 3;
    failed["ErrMsg"] = "invalid arguments ";
    EXPECT_EQ(data(doc, "Detailed Status"), ordered_json::array({failed}));
    EXPECT_TRUE(data(doc, "DPM").is_null());
    // Nothing was cleared.
    EXPECT_TRUE(data(commandJson({"/c0/e252/s3", "show", "dpmstat", "type=HIST"}), "DPM").contains("Drive /c0/e252/s3"));

    r = run({"/c0", "delete", "dpmstat", "type=HIST"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_TRUE(hasLine(r.out, "Ctrl Status Method           ErrCd ErrMsg             ")) << r.out;
    EXPECT_TRUE(hasLine(r.out, "   0 Failed Delete Histogram     3 invalid arguments  ")) << r.out;

    doc = commandJson({"/c0", "start", "dpm"}, &r);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(data(doc, "Detailed Status")[0]["Method"], "Start DPM");
    EXPECT_EQ(monitor(), "OFF");
}

TEST_F(DpmState, WithoutTheCapabilityEveryFormIsRefused)
{
    dpmMachine({dpmDrive(10, 3, kData)}, "\"dpmState\": 1", false);
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"/c0", "start", "dpm"},
                                               {"/c0", "stop", "dpm"},
                                               {"/c0", "delete", "dpmstat", "type=All"},
                                               {"/c0/e252/s3", "show", "dpmstat", "type=EXT"}}) {
        SCOPED_TRACE(words.back());
        RunResult r;
        ordered_json doc = commandJson(words, &r);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(description(doc), "DPM Feature is not supported");
        EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("DPM"));
        EXPECT_TRUE(requests("0x0A030000").empty());
        EXPECT_TRUE(requests("0x0A010000").empty());
        EXPECT_TRUE(requests("0x0A020000").empty());
    }
    RunResult r = run({"/c0", "stop", "dpm"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_TRUE(hasLine(r.out, "Description = DPM Feature is not supported")) << r.out;
}

TEST_F(DpmState, AnUnreadableControllerIsTheCommunicationFailure)
{
    // The fourth controller-information read is the command's own.
    dpmMachine({dpmDrive(10, 3, kData)}, faultsOn("0x01010000", 4, 3));
    RunResult r;
    ordered_json doc = commandJson({"/c0", "start", "dpm"}, &r);
    EXPECT_EQ(r.exitStatus, 4);
    EXPECT_EQ(description(doc), "Failed to communicate with the Controller.");
    EXPECT_TRUE(requests("0x0A030000").empty());
}

} // namespace
} // namespace quovarn

#endif
