// An HBA that the driver serves but whose discovery fails (its IOC
// information answers EIO) keeps its controller number, run end to end: the
// HBAs after it keep theirs, a command for it answers the failure document
// (and a line on standard error) without a request to any IOC, and /call
// runs the others beside it.

#include "tests/hba_commands/BundledRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace {

constexpr int kIoctlFailed = 0x8017; // the library's code of a failed driver request
constexpr const char* kStderrLine = "Controller 2 could not be initialized: Command failed by OS (library code 0x8017)\n";

class FailedHbaDiscovery : public BundledRun {
protected:
    static Json itHbaFailing()
    {
        Json m = bundledMachine();
        hba(m, 2)["faults"] = Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");
        return m;
    }
    // The requests of the run that reached an IOC after discovery: a
    // RAID action, a reset, or anything sent to the failing IT HBA (ioc 0)
    // other than its IOC information.
    std::vector<std::string> harmfulRequests() const
    {
        std::vector<std::string> out;
        for (const std::string& line : traced({"ioc="})) {
            const bool toFailing = line.find(" ioc=0 ") != std::string::npos &&
                                   line.find("MPT3IOCINFO") == std::string::npos;
            if (toFailing || line.find("RAID_ACTION") != std::string::npos ||
                line.find("MPT3HARDRESET") != std::string::npos)
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(FailedHbaDiscovery, DestructiveAndResetCommandsForItTouchNoIoc)
{
    for (const char* verb : {"delete config force", "restart"}) {
        SCOPED_TRACE(verb);
        std::vector<std::string> args{"/c2"};
        for (const char* w = verb; *w != '\0';) {
            const char* end = w;
            while (*end != '\0' && *end != ' ')
                ++end;
            args.emplace_back(w, end);
            w = *end == ' ' ? end + 1 : end;
        }
        test::RunResult r = run(args, itHbaFailing());
        EXPECT_EQ(r.exitStatus, kIoctlFailed & 0xFF) << r.out << r.err;
        EXPECT_NE(r.out.find("Controller = 2\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Status = Failure\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Description = Controller could not be initialized\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("   2 Failure 32791 Command failed by OS "), std::string::npos) << r.out;
        EXPECT_EQ(r.err, kStderrLine);
        // The IOC's information was asked (and refused) by both flavours.
        EXPECT_EQ(traced({"mpt ioctl=MPT3IOCINFO ioc=0 fault errno=EIO"}).size(), 2u);
        EXPECT_EQ(harmfulRequests(), std::vector<std::string>{});
    }
}

TEST_F(FailedHbaDiscovery, TheFailureDocumentInJson)
{
    test::RunResult r = run({"/c2", "restart", "J"}, itHbaFailing());
    EXPECT_EQ(r.exitStatus, kIoctlFailed & 0xFF);
    EXPECT_EQ(r.err, kStderrLine);
    const Json all = Json::parse(r.out);
    ASSERT_EQ(all["Controllers"].size(), 1u);
    const Json status = all["Controllers"][0]["Command Status"];
    EXPECT_EQ(keysOf(status), (std::vector<std::string>{"CLI Version", "Operating system", "Controller", "Status",
                                                        "Description", "Detailed Status"}));
    EXPECT_EQ(status["Controller"], 2);
    EXPECT_EQ(status["Status"], "Failure");
    EXPECT_EQ(status["Description"], "Controller could not be initialized");
    ASSERT_EQ(status["Detailed Status"].size(), 1u);
    const Json row = status["Detailed Status"][0];
    EXPECT_EQ(keysOf(row), (std::vector<std::string>{"Ctrl", "Status", "ErrCd", "ErrMsg"}));
    EXPECT_EQ(row["Ctrl"], 2);
    EXPECT_EQ(row["Status"], "Failure");
    EXPECT_EQ(row["ErrCd"], kIoctlFailed);
    EXPECT_EQ(row["ErrMsg"], "Command failed by OS");
    EXPECT_FALSE(all["Controllers"][0].contains("Response Data"));
    EXPECT_EQ(harmfulRequests(), std::vector<std::string>{});
}

TEST_F(FailedHbaDiscovery, TheIr3HbaKeepsNumberThree)
{
    test::RunResult r = run({"/c3", "restart"}, itHbaFailing());
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Controller = 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Description = Reset Controller successful\n"), std::string::npos) << r.out;
    EXPECT_EQ(traced({"mpt ioctl=MPT3HARDRESET"}), (std::vector<std::string>{"mpt ioctl=MPT3HARDRESET ioc=1 rc=0 resets=1"}));
    EXPECT_EQ(r.err, "");

    // No controller after it: /c4 is still not found, with status 0.
    r = run({"/c4", "show"}, itHbaFailing());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Description = Controller 4 not found\n"), std::string::npos) << r.out;
}

TEST_F(FailedHbaDiscovery, AllControllersRunBesideTheFailedOne)
{
    test::RunResult r = run({"/call", "show", "J"}, itHbaFailing());
    // The last controller's code: the IR3 HBA's show.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, kStderrLine);
    const Json all = Json::parse(r.out); // one JSON text
    ASSERT_EQ(all["Controllers"].size(), 4u);
    std::vector<std::pair<int, std::string>> seen;
    for (const Json& d : all["Controllers"])
        seen.emplace_back(d["Command Status"]["Controller"], d["Command Status"]["Status"]);
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                        {0, "Success"}, {1, "Success"}, {2, "Failure"}, {3, "Success"}}));
    EXPECT_EQ(all["Controllers"][2]["Command Status"]["Description"], "Controller could not be initialized");
    EXPECT_EQ(all["Controllers"][3]["Response Data"]["Product Name"], "SIM-HBA-8i IR");
}

} // namespace
} // namespace quovarn::hbacmd

#endif
