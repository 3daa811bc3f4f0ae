// An HBA that the driver serves but whose discovery fails (its IOC
// information answers EIO) keeps its controller number, run end to end: the
// HBAs after it keep theirs, a command for it answers the failure document
// (and a line on standard error) without a request to any IOC, and /call
// runs the others beside it. What it is stays unknown (it may be a switch,
// which takes no number), so the numbers after it are in doubt: they run
// the commands that only read and refuse the others.

#include "tests/hba_commands/BundledRun.h"

#include <tuple>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace {

constexpr int kIoctlFailed = 0x8017; // the library's code of a failed driver request
constexpr const char* kDoubtLine =
    "Controller numbers /c2 to /c3 may differ from a run in which nothing fails: ioc 0 could not be identified: "
    "neither library flavour could read its adapter information (library code 0x8017, errno 5)\n";
const std::string kStderrLine =
    std::string(kDoubtLine) + "Controller 2 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n";

// The J answer for controller 2 when it could not be initialised: one
// document of the failure, the library's code and its text in the Ctrl row.
void expectFailureDocument(const std::string& out, int code, const char* reason)
{
    const Json all = Json::parse(out);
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
    EXPECT_EQ(row["ErrCd"], code);
    EXPECT_EQ(row["ErrMsg"], reason);
    EXPECT_FALSE(all["Controllers"][0].contains("Response Data"));
}

// Per document of a /call J answer (one JSON text): the controller, its
// status and its product name, or the description of a failure.
using Summary = std::vector<std::tuple<int, std::string, std::string>>;
Summary summaryOf(const std::string& out)
{
    Summary seen;
    const Json all = Json::parse(out);
    for (const Json& d : all["Controllers"]) {
        const Json& status = d["Command Status"];
        seen.emplace_back(status["Controller"], status["Status"],
                          status["Status"] == "Success" ? d["Response Data"].value("Product Name", "")
                                                        : status.value("Description", ""));
    }
    return seen;
}

const Summary kBundledWithHbaTwoFailed = {{0, "Success", "Corvane SR-8i Sim"},
                                          {1, "Success", "Corvane SR-4e Sim"},
                                          {2, "Failure", "Controller could not be initialized"},
                                          {3, "Success", "SIM-HBA-8i IR"}};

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
    expectFailureDocument(r.out, kIoctlFailed, "Command failed by OS");
    EXPECT_EQ(harmfulRequests(), std::vector<std::string>{});
}

TEST_F(FailedHbaDiscovery, TheIr3HbaKeepsNumberThreeForReadsAndIsSentNoChange)
{
    test::RunResult r = run({"/c3", "show"}, itHbaFailing());
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Controller = 3\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Product Name = SIM-HBA-8i IR\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, kDoubtLine);
    // Were ioc 0 a switch, /c3 would be no controller and /c2 the IR3 HBA.
    r = run({"/c3", "restart"}, itHbaFailing());
    EXPECT_EQ(r.exitStatus, 255) << r.out << r.err;
    EXPECT_NE(r.out.find("Description = Command not sent: the controller number is uncertain\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(traced({"mpt ioctl=MPT3HARDRESET"}), std::vector<std::string>{});

    // No controller after it in any run: /c4 is still not found, with status 0.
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
    EXPECT_EQ(summaryOf(r.out), kBundledWithHbaTwoFailed);
}

// Whatever the flavour of an HBA that fails discovery, the HBAs that a run
// without the failure numbers after it keep their numbers: it is listed in
// its ioc place among the IT HBAs, which come first (and as it may be a
// switch, the numbers after it are sent no change). Here it sits on ioc 1
// between an IT HBA (ioc 0) and an IR3 HBA (ioc 2), as either flavour.
TEST_F(FailedHbaDiscovery, TheFailedHbaOfEitherFlavourLeavesTheOthersTheirNumbers)
{
    for (const char* flavour : {"IT", "IR3"}) {
        SCOPED_TRACE(flavour);
        Json m = bundledMachine();
        // Its IOC is never reached past its information: no devices.
        Json failing = {{"flavour", flavour},
                        {"ioc", 1},
                        {"hostNo", 4},
                        {"pci", "0001:43:02.1"},
                        {"sasAddress", "0x5fffff1000e1f000"},
                        {"faults", Json::parse(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])")}};
        hba(m, 3)["ioc"] = 2;
        m["hbas"].push_back(failing);

        test::RunResult r = run({"/call", "show", "J"}, m);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(summaryOf(r.out), (Summary{{0, "Success", "Corvane SR-8i Sim"},
                                             {1, "Success", "Corvane SR-4e Sim"},
                                             {2, "Success", "SIM-HBA-16i IT"},
                                             {3, "Failure", "Controller could not be initialized"},
                                             {4, "Success", "SIM-HBA-8i IR"}}));
        // The IR3 HBA after it runs reads by its number and is sent no change.
        r = run({"/c4", "restart"}, m);
        EXPECT_EQ(r.exitStatus, 255) << r.out << r.err;
        EXPECT_EQ(traced({"mpt ioctl=MPT3HARDRESET"}), std::vector<std::string>{});
    }
}

// The IT flavour's initialisation fails after its discovery listed the IT
// HBA (its internal event registration: no firmware log page 0, or the
// driver's event query refused). The tool sends nothing more through the
// IT flavour, the IT HBA keeps number 2 and answers the failure with the
// initialisation's code, and the IR3 HBA stays number 3.
class FailedItInitialisation : public BundledRun {
protected:
    struct Case {
        const char* name;
        const char* change; // JSON members merged into the IT HBA
        int code;
        const char* reason;
    };
    static std::vector<Case> cases()
    {
        return {{"no firmware log page 0", R"({"firmwareLog": {"absent": true}})", 0x4022, "Invalid data"},
                {"event query refused", R"({"faults": [{"ioctl": "MPT3EVENTQUERY", "errno": "EIO"}]})", 0x8017,
                 "Command failed by OS"}};
    }
    static Json machineFor(const Case& c)
    {
        Json m = bundledMachine();
        hba(m, 2).update(Json::parse(c.change));
        return m;
    }
    static std::string stderrLine(const Case& c)
    {
        char line[128];
        std::snprintf(line, sizeof line, "Controller 2 could not be initialized: %s (library code 0x%x)\n", c.reason,
                      static_cast<unsigned>(c.code));
        return line;
    }
    // Every request the run sent to an IOC.
    std::vector<std::string> iocRequests() const { return traced({"ioc="}); }
};

TEST_F(FailedItInitialisation, DestructiveAndResetCommandsTouchNoIoc)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Json m = machineFor(c);
        // What the discovery alone sends: the run of a command that sends
        // nothing to the HBA either.
        test::RunResult r = run({"/c2", "show"}, m);
        const std::vector<std::string> discovery = iocRequests();
        EXPECT_EQ(r.exitStatus, c.code & 0xFF);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"/c2", "delete", "config", "force"}, std::vector<std::string>{"/c2", "restart"}}) {
            SCOPED_TRACE(args[1]);
            r = run(args, m);
            EXPECT_EQ(r.exitStatus, c.code & 0xFF) << r.out << r.err;
            EXPECT_NE(r.out.find("Controller = 2\nStatus = Failure\nDescription = Controller could not be initialized\n"),
                      std::string::npos)
                << r.out;
            char row[96];
            std::snprintf(row, sizeof row, "\n   2 Failure %d %s \n", c.code, c.reason);
            EXPECT_NE(r.out.find(row), std::string::npos) << r.out;
            EXPECT_EQ(r.err, stderrLine(c));
            EXPECT_EQ(iocRequests(), discovery);
            EXPECT_EQ(traced({"MPT3HARDRESET"}), std::vector<std::string>{});
            EXPECT_EQ(traced({"RAID_ACTION"}), std::vector<std::string>{});
            // One initialisation request of the IT flavour and no exit
            // request: the IR3 flavour alone is ended.
            const std::string log = dir.read("quovarn.log");
            EXPECT_EQ(log.find("HX_EXIT_LIB called for IT"), std::string::npos);
            EXPECT_NE(log.find("HX_EXIT_LIB called for IR3"), std::string::npos);
            char why[160];
            std::snprintf(why, sizeof why,
                          "HxItControllerExplorer::explore - IT flavour could not be initialized: InitLib answered "
                          "0x%x; its 1 controllers answer that",
                          static_cast<unsigned>(c.code));
            EXPECT_NE(log.find(why), std::string::npos);
        }
    }
}

TEST_F(FailedItInitialisation, TheFailureDocumentInJson)
{
    const Case c = cases()[0];
    test::RunResult r = run({"/c2", "restart", "J"}, machineFor(c));
    EXPECT_EQ(r.exitStatus, c.code & 0xFF);
    EXPECT_EQ(r.err, stderrLine(c));
    expectFailureDocument(r.out, c.code, c.reason);
}

TEST_F(FailedItInitialisation, TheIr3HbaKeepsNumberThreeAndAllControllersRun)
{
    const Case c = cases()[0];
    test::RunResult r = run({"/c3", "restart"}, machineFor(c));
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Controller = 3\nStatus = Success\nDescription = Reset Controller successful\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(traced({"mpt ioctl=MPT3HARDRESET"}),
              (std::vector<std::string>{"mpt ioctl=MPT3HARDRESET ioc=1 rc=0 resets=1"}));
    EXPECT_EQ(r.err, "");

    r = run({"/call", "show", "J"}, machineFor(c));
    EXPECT_EQ(r.exitStatus, 0) << r.err; // the IR3 HBA's show, the last
    EXPECT_EQ(r.err, stderrLine(c));
    EXPECT_EQ(summaryOf(r.out), kBundledWithHbaTwoFailed);
    EXPECT_EQ(Json::parse(r.out)["Controllers"][2]["Command Status"]["Detailed Status"][0]["ErrCd"], c.code);
}

} // namespace
} // namespace quovarn::hbacmd

#endif
