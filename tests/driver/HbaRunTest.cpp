// HBAs through the real binary: discovery by the in-house library, their
// numbering after the Corvane controllers, the system summary's HBA rows and
// library versions, the library requests a run sends (counted in
// quovarn.log) and the dispatch of commands on HBAs.

#include "tests/driver/SimMachineRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {
namespace {

using Json = nlohmann::json;

Json bundledMachine()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    return Json::parse(in);
}

class HbaRun : public SimMachineRun {
protected:
    RunResult runOn(const Json& machine, std::vector<std::string> args)
    {
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("quovarn.log").c_str());
        return again(std::move(args));
    }
    std::vector<std::string> logLines(const std::string& part) const
    {
        std::vector<std::string> v;
        for (const std::string& line : splitLines(dir.read("quovarn.log")))
            if (line.find(part) != std::string::npos)
                v.push_back(line.substr(line.find(" : ") + 3));
        return v;
    }
    // The bridge's lines around the library's calls, in order ("sent" and
    // the result codes), with the exit lines between them.
    std::vector<std::string> bridgeLines() const
    {
        std::vector<std::string> v;
        for (const std::string& line : logLines("HadrixItDp::processLibCommand"))
            v.push_back(line.find("request sent") != std::string::npos ? "sent" : line.substr(line.find("retcode=")));
        return v;
    }
    static std::size_t count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(HbaRun, BundledSummaryListsTheHbasAndTheLibraryVersions)
{
    RunResult r = runOn(bundledMachine(), {"show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Number of Controllers = 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Hadrix IT Version = "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Hadrix IR3 Version = "), std::string::npos) << r.out;
    const std::size_t corvane = r.out.find("System Overview :\n");
    const std::size_t hba = r.out.find("IT System Overview :\n");
    ASSERT_NE(corvane, std::string::npos) << r.out;
    ASSERT_NE(hba, std::string::npos) << r.out;
    EXPECT_LT(corvane, hba);
    EXPECT_NE(r.out.find("  0 CorvaneSR-8iSim", corvane), std::string::npos) << r.out;
    const std::string rows = r.out.substr(hba);
    std::vector<std::string> hbaRows;
    for (const std::string& line : splitLines(rows))
        if (line.rfind("  2 ", 0) == 0 || line.rfind("  3 ", 0) == 0)
            hbaRows.push_back(line);
    ASSERT_EQ(hbaRows.size(), 2u) << rows;
    EXPECT_EQ(hbaRows[0].substr(hbaRows[0].size() - 12), "00:41:00:00 ") << hbaRows[0];
    EXPECT_EQ(hbaRows[1].substr(hbaRows[1].size() - 12), "00:42:00:00 ") << hbaRows[1];
    // The model is the controller information record's board name.
    EXPECT_EQ(hbaRows[0].rfind("  2 SIM-HBA-16i IT ", 0), 0u) << hbaRows[0];
    EXPECT_EQ(hbaRows[1].rfind("  3 SIM-HBA-8i IR ", 0), 0u) << hbaRows[1];
    // Each row reads manufacturing page 5's NVRAM copy through the library.
    const std::string trace = dir.read("trace");
    for (const char* ioc : {"ioc=0 ", "ioc=1 "}) {
        std::size_t reads = 0;
        for (const std::string& line : splitLines(trace))
            if (line.find(ioc) != std::string::npos &&
                line.find("action=READ_NVRAM type=0x09 number=5 ") != std::string::npos)
                ++reads;
        EXPECT_EQ(reads, 1u) << ioc;
    }
}

// A run that needs no controller (the help, the version, a command whose
// number list the parser refuses, which the help follows) asks none: no
// request reaches a controller or the driver, and neither library flavour
// is started only to be ended. A command for an HBA starts and ends both.
TEST_F(HbaRun, ARunThatNeedsNoControllerAsksNoneAndStartsNoLibrary)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitStatus;
        const char* says;
    } cases[] = {
        {"the help", {"help"}, 0, "\nquovarn-sim show ctrlcount\n"},
        {"a command's help", {"/c2", "show", "help"}, 0, "Quovarn SAS Customization Utility"},
        {"the version", {"-v"}, 0, "Quovarn SAS Customization Utility Ver "},
        {"a refused number list", {"/c1-0-7", "show"}, 255, "Invalid object range or count"},
        {"a refused number list, J", {"/c1,,2", "show", "J"}, 255, "unexpected TOKEN_COMMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = runOn(bundledMachine(), c.args);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(dir.read("trace"), "");
        EXPECT_EQ(logLines("HadrixItDp::processLibCommand"), std::vector<std::string>());
        EXPECT_EQ(logLines("HX_EXIT_LIB called"), std::vector<std::string>());
    }
    const RunResult r = runOn(bundledMachine(), {"/c2", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(dir.read("trace").find("mpt ioctl=MPT3IOCINFO ioc=0 rc=0\n"), std::string::npos);
    EXPECT_EQ(logLines("HX_EXIT_LIB called"),
              (std::vector<std::string>{"CpControllerMgmt::process HX_EXIT_LIB called for IT",
                                        "CpControllerMgmt::process HX_EXIT_LIB called for IR3"}));
}

TEST_F(HbaRun, CallShowReachesEveryControllerAndEndsBothFlavours)
{
    RunResult r = runOn(bundledMachine(), {"/call", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_FALSE(r.timedOut);
    for (int n = 0; n < 4; ++n)
        EXPECT_NE(r.out.find("Controller = " + std::to_string(n) + "\n"), std::string::npos) << r.out;
    // The HBAs show their summaries with their drives; the IR3 HBA its volume.
    const std::size_t it = r.out.find("Controller = 2\n");
    const std::size_t ir3 = r.out.find("Controller = 3\n");
    ASSERT_NE(it, std::string::npos);
    ASSERT_NE(ir3, std::string::npos);
    for (int n = 0; n < 4; ++n) {
        const std::size_t at = r.out.find("Controller = " + std::to_string(n) + "\n");
        EXPECT_EQ(r.out.find("Status = Success\n", at), r.out.find("Status", at)) << n;
    }
    EXPECT_LT(r.out.find("PD LIST", it), ir3);
    EXPECT_NE(r.out.find("Virtual Drives = 1\n", ir3), std::string::npos);
    EXPECT_EQ(r.out.find("Un-supported command"), std::string::npos) << r.out;

    // The library requests all answer 0, and the two exits end the run.
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(dir.read("quovarn.log")))
        if (line.find("HadrixItDp::processLibCommand") != std::string::npos ||
            line.find("HX_EXIT_LIB called") != std::string::npos)
            lines.push_back(line.substr(line.find(" : ") + 3));
    ASSERT_GE(lines.size(), 6u) << dir.read("quovarn.log");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"CpControllerMgmt::process HX_EXIT_LIB called for IT",
                                        "HadrixItDp::processLibCommand HX request sent",
                                        "HadrixItDp::processLibCommand HX responded with retcode=0",
                                        "CpControllerMgmt::process HX_EXIT_LIB called for IR3",
                                        "HadrixItDp::processLibCommand HX request sent",
                                        "HadrixItDp::processLibCommand HX responded with retcode=0"}));
    // The IR3 pass comes before the IT flavour is fetched.
    std::vector<std::string> order;
    for (const std::string& line : splitLines(dir.read("quovarn.log")))
        if (line.find("HxItControllerExplorer::explore - Entering") != std::string::npos)
            order.push_back("entering");
        else if (line.find("request sent") != std::string::npos)
            order.push_back("sent");
        else if (line.find("Issuing HX_GET_CTRL_LIST to HXIT - ") != std::string::npos)
            order.push_back("it list");
    // Each initialisation is followed by the read of its flavour's ioc walk.
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 10),
              (std::vector<std::string>{"entering", "sent", "sent", "sent", "sent", "sent", "sent", "sent", "sent",
                                        "it list"}));
}

// One Corvane controller, two IT HBAs and one IR3 HBA.
Json numberingMachine()
{
    Json m = bundledMachine();
    m["controllers"] = Json::array({m["controllers"][0]});
    Json second = m["hbas"][0];
    second["ioc"] = 2;
    second["hostNo"] = 4;
    second["pci"] = "0000:43:00.0";
    second["sasAddress"] = "0x5fffff1000e1f000";
    // The devices behind the first HBA name its address; the copy has none.
    for (const char* member : {"sasPhys", "pcieLanes", "enclosures", "sasDevices", "pcieDevices"})
        second.erase(member);
    m["hbas"] = Json::array({m["hbas"][0], second, m["hbas"][1]});
    return m;
}

TEST_F(HbaRun, HbasAreNumberedAfterTheCorvaneControllerItFirst)
{
    RunResult r = runOn(numberingMachine(), {"show"});
    EXPECT_NE(r.out.find("Number of Controllers = 4\n"), std::string::npos) << r.out;
    for (const char* row : {"  1 ", "  2 ", "  3 "})
        EXPECT_NE(r.out.find(row, r.out.find("IT System Overview")), std::string::npos) << row << r.out;
    const std::string rows = r.out.substr(r.out.find("IT System Overview"));
    EXPECT_LT(rows.find("00:41:00:00"), rows.find("00:43:00:00"));
    EXPECT_LT(rows.find("00:43:00:00"), rows.find("00:42:00:00"));

    // /c2 with a command no HBA processor serves: discovery (IR3 5, IT 3 +
    // 2 per HBA, each flavour's ioc walk read after its initialisation),
    // then the creation and OEM query of /c1 and /c2 only, then the two
    // exits.
    r = runOn(numberingMachine(), {"/c2", "show", "mfg"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Controller = 2\nStatus = Failure\nDescription = Un-supported command\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(logLines("HX request sent").size(), 5u + 7u + 4u + 2u);
    r = runOn(numberingMachine(), {"/c3", "show", "mfg"});
    EXPECT_EQ(logLines("HX request sent").size(), 5u + 7u + 6u + 2u);
}

TEST_F(HbaRun, NoDriverNodeMeansOneFailedInitialisation)
{
    Json m = bundledMachine();
    m["controllers"] = Json::array();
    m["mpt3sas"]["loaded"] = false;
    RunResult r = runOn(m, {"/c0", "show"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Controller 0 not found\n"), std::string::npos) << r.out;
    // IR3 in discovery; the end starts no flavour anew only to end it.
    EXPECT_EQ(bridgeLines(), (std::vector<std::string>{"sent", "retcode=32770"}));
    EXPECT_TRUE(logLines("HX_EXIT_LIB").empty());

    r = runOn(bundledMachine(), {"/c2", "show", "KRONLY"});
    EXPECT_NE(r.out.find("Description = Controller 2 not found\n"), std::string::npos) << r.out;
    EXPECT_TRUE(bridgeLines().empty());
}

TEST_F(HbaRun, CommandsWithoutAnHbaProcessorAreUnsupported)
{
    Json m = bundledMachine();
    m["controllers"] = Json::array();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c0", "show", "mfg"}, {"/c0", "pause", "patrolread"}, {"/c1", "show", "energypack"}}) {
        RunResult r = runOn(m, args);
        EXPECT_EQ(r.exitStatus, 255) << args[1] << " " << args[2] << r.out;
        EXPECT_NE(r.out.find("Description = Un-supported command\n"), std::string::npos) << r.out;
    }
    // Once the Corvane set is registered by a Corvane controller of the run,
    // the processors that serve every kind serve the HBAs as well.
    for (const char* what : {"patrolread", "energypack"}) {
        RunResult r = runOn(bundledMachine(), what == std::string("patrolread")
                                                  ? std::vector<std::string>{"/call", "pause", "patrolread"}
                                                  : std::vector<std::string>{"/call", "show", "energypack"});
        EXPECT_EQ(r.out.find("Un-supported command"), std::string::npos) << what << r.out;
        EXPECT_NE(r.out.find("Controller = 3\n"), std::string::npos) << r.out;
    }
}

// One command per CPID of the HBA processors, on the bundled machine's IT
// HBA (controller 2) and, for the integrated-RAID commands, its IR3 HBA
// (controller 3): each reaches its processor, which sends requests of its
// own (library requests between its start and the run's exits).
TEST_F(HbaRun, DispatchTourReachesEveryHbaProcessor)
{
    struct Stop {
        int cpid;
        std::vector<std::string> args;
        const char* processor;
        // The processor's own refusal, where it makes one.
        const char* refusal;
    };
    dir.write("bad.img", "not an image\n");
    dir.write("hba.vpd", "LR_ID_STRING_TAG=0x82\nLR_ID_STRING_LENGTH=0x06\nLR_ID_STRING=\"Tour 1\"\n"
                         "LR_VPD_TAG=0x90\nLR_VPD_LENGTH=0x08\nVPD_KEYWORD=PN VPD_LENGTH=0x04 VPD_DATA=ABCD\n"
                         "VPD_KEYWORD=RV\nVPD_LENGTH=0x01\nVPD_DATA=\nLR_END_TAG=0x78\n");
    const Stop stops[] = {
        {12, {"/c2", "show"}, "ITSwCtPrCp", nullptr},
        {47, {"/c2", "show", "all"}, "ITSwCtAlCp", nullptr},
        {25, {"/c2/e0", "show"}, "ITShwEncCp", nullptr},
        {15, {"/c2/e0/s0", "show"}, "ITShwDrvCp", nullptr},
        {110, {"/c2/p0", "show"}, "ITCtPhyCp", nullptr},
        {111, {"/c2/ln0", "show"}, "ITCtLaneCp", nullptr},
        {86, {"/c2", "show", "vpd"}, "ITStVpdCp", nullptr},
        {94, {"/c2", "show", "oob"}, "SetShowOobCp", nullptr},
        {114, {"/c2", "show", "security", "spdm", "slotgroup=0", "slot=0"}, "SpdmSecurityCp",
         "Platform security feature is not supported"},
        {7, {"/c2", "show", "events"}, "ITSwEvtCp", nullptr},
        {115, {"/c2", "db", "query", "type=trace"}, "ITDiagBuf", "No buffer registered."},
        {74, {"/c2", "get", "bios", "file=bios.bin"}, "ITGetImageCp", nullptr},
        {81, {"/c2", "compare", "firmware", "ver=24.00.00.00"}, "ITtestCp", nullptr},
        {19, {"/c2/e0/s0", "start", "locate"}, "ITDrlocateCp", nullptr},
        {20, {"/c2/e0/s0", "stop", "locate"}, "ITStopDrCp", nullptr},
        {33, {"/c2/e0/s0", "set", "bootdrive=on"}, "ITStBootDevCp", nullptr},
        {104, {"/c2/e0", "set", "time=systemtime"}, "ITStEncCp", nullptr},
        {27, {"/c2", "set", "htbparams=off"}, "ITStCtPrCp", nullptr},
        {89, {"/c2", "set", "updatevpd", "file=hba.vpd"}, "ITStVpdCp", nullptr},
        {45, {"/c2/e0/s0", "download", "src=bad.img", "mode=7"}, "ITDrEnFwCp", nullptr},
        {105, {"/c2", "download", "file=bad.img"}, "ITCtFlshCp", nullptr},
        {50, {"/c2", "restart"}, "ITRestartCp", nullptr},
        {76, {"/c2", "erase", "perconfpage"}, "ITEraseCp", nullptr},
        {95, {"get", "otc"}, "SystemGetCp", nullptr},
        {26, {"/c3/v1", "show"}, "ITShowVdInfoCp", nullptr},
        {32, {"/c3/fall", "show"}, "ITForeignCp", nullptr},
        {37, {"/c3/v1", "start", "cc"}, "ITStartVdOpCp", nullptr},
        {38, {"/c3/v1", "stop", "cc"}, "ITStopVdOpCp", nullptr},
        {35, {"/c3/v1", "set", "bootdrive=on"}, "ITSetVdCp", nullptr},
        {17, {"/c3/e0/s2", "delete", "hotsparedrive"}, "ITDeleteHSPCp", nullptr},
        {2, {"/c3", "add", "vd", "r1", "drives=0:2,3"}, "ITAddVdCp", nullptr},
        {4, {"/c3/v2", "del"}, "ITCpDelVD", nullptr},
        {16, {"/c3/e0/s3", "add", "hotsparedrive"}, "ITAddHSPCp", nullptr},
    };
    dir.write("machine.json", bundledMachine().dump());
    std::remove(dir.file("state.json").c_str());
    std::set<int> toured;
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.processor);
        std::remove(dir.file("quovarn.log").c_str());
        const RunResult r = again(stop.args);
        toured.insert(stop.cpid);
        const std::vector<std::string> log = splitLines(dir.read("quovarn.log"));
        const std::string entering = std::string("Entering ") + stop.processor + "::process";
        const auto start = std::find_if(log.begin(), log.end(),
                                        [&](const std::string& l) { return l.find(entering) != std::string::npos; });
        ASSERT_NE(start, log.end()) << r.out;
        std::size_t sent = 0;
        for (auto it = start; it != log.end() && it->find("HX_EXIT_LIB called") == std::string::npos; ++it)
            sent += it->find("HX request sent") != std::string::npos ? 1 : 0;
        EXPECT_GT(sent, 0u) << r.out;
        if (stop.refusal == nullptr) {
            EXPECT_EQ(r.out.find("Un-supported command"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("Unsupported command"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find(std::string("Description = ") + stop.refusal), std::string::npos) << r.out;
        }
    }
    // Every CPID of the HBA set's processors (152, a verb token, is no command's).
    EXPECT_EQ(toured, (std::set<int>{2, 4, 7, 12, 15, 16, 17, 19, 20, 25, 26, 27, 32, 33, 35, 37, 38, 45, 47, 50,
                                     74, 76, 81, 86, 89, 94, 95, 104, 105, 110, 111, 114, 115}));
}

TEST_F(HbaRun, ABusyRunSendsNoExitAndStillEndsPromptly)
{
    Json m = bundledMachine();
    m["controllers"][0]["faults"] = Json::parse(R"([{"opcode": "0x010E8481", "errno": "EBUSY"}])");
    timeoutSeconds = 20;
    RunResult r = runOn(m, {"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Description = At least one controller is busy, try after sometime\n"), std::string::npos)
        << r.out;
    // The flavours were initialised by discovery; their finalisers end them.
    EXPECT_FALSE(bridgeLines().empty());
    EXPECT_TRUE(logLines("HX_EXIT_LIB").empty());
    EXPECT_FALSE(logLines("CtMain::main command completed").empty());
}

} // namespace
} // namespace quovarn::test

#endif
