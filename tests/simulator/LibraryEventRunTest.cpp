// What a run of the real binary does by itself with the library's events,
// on the bundled machine: the event ioctls of the internal registration,
// the enclosure fault monitor under ENCLOSUREPOLLING, the internal
// registration failing without firmware log page 0, and many runs in a row
// ending without a wait.

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#ifdef QUOVARN_SIM_BIN

namespace {

using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;
using quovarn::test::splitLines;

std::string bundledMachineText()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LibraryEventRun : public ::testing::Test {
protected:
    RunResult run(const std::vector<std::string>& args)
    {
        RunOptions o;
        o.args = args;
        o.cwd = dir.path();
        o.env["QUOVARN_SIM_STATE"] = dir.file("state.json");
        o.env["QUOVARN_SIM_TRACE"] = dir.file("trace");
        o.env["ASAN_OPTIONS"] = "detect_leaks=0";
        o.env["QUOVARN_SIM_MACHINE"] = dir.file("machine.json");
        o.timeoutSeconds = 30;
        if (!dir.exists("machine.json"))
            dir.write("machine.json", bundledMachineText());
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    std::vector<std::string> traced(const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& l : splitLines(dir.read("trace")))
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }
    void clearTrace() { dir.write("trace", ""); }
    // The requests an HBA answered (a probe of a missing IOC is none) in a
    // run of the bundled machine until the IT HBA's registration ended
    // with its last read of log page 0.
    std::size_t requestsUntilTheItHbaRegistered()
    {
        dir.write("machine.json", bundledMachineText());
        ::unlink(dir.file("state.json").c_str());
        clearTrace();
        if (run({"/call", "show"}).timedOut)
            return 0;
        std::size_t requests = 0, registered = 0;
        bool reported = false;
        for (const std::string& l : splitLines(dir.read("trace"))) {
            if (l.find(" ioc=") == std::string::npos || l.find(" errno=") != std::string::npos ||
                (l.rfind("mpi ", 0) != 0 && l.rfind("mpt ioctl", 0) != 0))
                continue;
            ++requests;
            if (l.find("ioctl=MPT3EVENTREPORT ioc=0 ") != std::string::npos)
                reported = true;
            if (reported && registered == 0 && l.find("ioc=0 ") != std::string::npos &&
                l.find("action=READ_CURRENT type=0x0F number=0 ext=0x14 ") != std::string::npos)
                registered = requests;
        }
        return registered;
    }

    quovarn::test::TempDir dir;
};

TEST_F(LibraryEventRun, TheFirstRunEnablesTheEventsOfBothHbasAndReadsTheirRing)
{
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    EXPECT_NE(r.out.find("Controller = 3"), std::string::npos);
    const std::vector<std::string> queries = traced("ioctl=MPT3EVENTQUERY");
    ASSERT_EQ(queries.size(), 2u);
    for (const std::string& q : queries)
        EXPECT_NE(q.find("size=32 "), std::string::npos) << q;
    EXPECT_EQ(traced("ioctl=MPT3EVENTENABLE"),
              (std::vector<std::string>{
                  "mpt ioctl=MPT3EVENTENABLE ioc=1 rc=0 size=28 mask=0x30508000,0x00000000,0x00000000,0x00004000",
                  "mpt ioctl=MPT3EVENTENABLE ioc=0 rc=0 size=28 mask=0x30408000,0x000F0000,0x00000000,0x00000000"}));
    const std::vector<std::string> reports = traced("ioctl=MPT3EVENTREPORT");
    ASSERT_GE(reports.size(), 2u);
    for (const std::string& l : reports)
        EXPECT_NE(l.find("size=40012 "), std::string::npos) << l;
    // Each HBA's registration reads the ring, then log page 0: its header
    // and the page.
    const std::vector<std::string> all = splitLines(dir.read("trace"));
    for (const char* ioc : {"ioc=0 ", "ioc=1 "}) {
        SCOPED_TRACE(ioc);
        std::size_t at = 0;
        while (at < all.size() &&
               !(all[at].find("ioctl=MPT3EVENTREPORT") != std::string::npos && all[at].find(ioc) != std::string::npos))
            ++at;
        ASSERT_LT(at + 2, all.size());
        EXPECT_EQ(all[at + 1].rfind(std::string("mpi ") + ioc + "function=0x04 name=CONFIG", 0), 0u) << all[at + 1];
        EXPECT_NE(all[at + 1].find("action=HEADER type=0x0F number=0 ext=0x14 "), std::string::npos) << all[at + 1];
        EXPECT_NE(all[at + 2].find("action=READ_CURRENT type=0x0F number=0 ext=0x14 "), std::string::npos)
            << all[at + 2];
    }
    // No thread of the library outlives the run: the enclosure thread of
    // IR3 ended at once.
    for (const std::string& l : splitLines(dir.read("trace")))
        EXPECT_NE(l.rfind("[delivery] ", 0), 0u) << l;
    // The next run finds the events enabled (the driver's mask is kept in
    // the state) and enables nothing again.
    clearTrace();
    ASSERT_FALSE(run({"/call", "show"}).timedOut);
    EXPECT_EQ(traced("ioctl=MPT3EVENTQUERY").size(), 2u);
    EXPECT_TRUE(traced("ioctl=MPT3EVENTENABLE").empty());
}

// Under ENCLOSUREPOLLING the IT flavour's enclosure monitor makes its first
// pass as it starts, at the end of the library's initialisation: the whole
// pass (its status reads, then the event pump's ring and log page 0 reads)
// comes before the tool's next request, in every run.
TEST_F(LibraryEventRun, TheEnclosureMonitorsFirstPassEndsBeforeTheNextRequest)
{
    dir.write("hadrixconfit.ini", "ENCLOSUREPOLLING=10\n");
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    const std::vector<std::string> lines = splitLines(dir.read("trace"));
    std::size_t first = 0;
    while (first < lines.size() && lines[first].rfind("[enclosure] ", 0) != 0)
        ++first;
    ASSERT_LT(first, lines.size());
    std::size_t end = first;
    while (end < lines.size() &&
           !(lines[end].rfind("[enclosure] mpi ioc=0 ", 0) == 0 &&
             lines[end].find("action=READ_CURRENT type=0x0F number=0 ext=0x14 ") != std::string::npos))
        ++end;
    ASSERT_LT(end, lines.size());
    bool statusRead = false;
    for (std::size_t i = first; i <= end; ++i) {
        statusRead = statusRead || lines[i].find(" cdb=1c0102") != std::string::npos;
        // No request of the tool's own thread in between.
        EXPECT_FALSE(lines[i].rfind("mpi ", 0) == 0 || lines[i].rfind("mpt ioctl", 0) == 0) << lines[i];
    }
    EXPECT_TRUE(statusRead);
}

// Each flavour's log of an earlier run stays, and the run's lines follow it,
// unless the flavour's configuration file says OVERWRITE=1; other values
// append.
TEST_F(LibraryEventRun, TheLibraryLogsOfEarlierRunsStayUnlessOverwriteIsOne)
{
    struct Row {
        const char* overwrite;
        bool kept;
    };
    for (const Row& row : {Row{"", true}, Row{"OVERWRITE=0\n", true}, Row{"OVERWRITE=2\n", true},
                           Row{"OVERWRITE=1\n", false}}) {
        SCOPED_TRACE(row.overwrite);
        ::mkdir(dir.file("var").c_str(), 0700);
        ::mkdir(dir.file("var/log").c_str(), 0700);
        const std::string config = std::string("DEBUGLEVEL=2\nDEBUGDIR=/var/log\n") + row.overwrite;
        dir.write("hadrixconfit.ini", config);
        dir.write("hadrixconf.ini", config);
        for (const char* log : {"var/log/hadrixdebugit.txt", "var/log/hadrixdebugir-3.txt"})
            dir.write(log, "a line of an earlier run\n");
        const RunResult r = run({"/call", "show"});
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.out.find("Controller = 3"), std::string::npos);
        for (const char* log : {"var/log/hadrixdebugit.txt", "var/log/hadrixdebugir-3.txt"}) {
            const std::string text = dir.read(log);
            EXPECT_EQ(text.rfind("a line of an earlier run\n", 0) == 0, row.kept) << log;
            EXPECT_EQ(text.find("a line of an earlier run"), row.kept ? 0u : std::string::npos) << log;
            EXPECT_NE(text.find(std::string(log).find("-3") != std::string::npos ? "DiscoverCtrl: Exit"
                                                                                   : "DiscoverCtrl: Exit with success"),
                      std::string::npos)
                << log;
        }
    }
}

TEST_F(LibraryEventRun, WithoutFirmwareLogTheItHbaAnswersItsFailedInitialisationAndTheIr3HbaShows)
{
    nlohmann::json m = nlohmann::json::parse(bundledMachineText());
    for (nlohmann::json& h : m["hbas"])
        h["firmwareLog"] = {{"absent", true}};
    dir.write("machine.json", m.dump());
    dir.write("hadrixconfit.ini", "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    dir.write("hadrixconf.ini", "DEBUGLEVEL=2\nDEBUGDIR=/var/log\n");
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    // IT answers the failed internal registration as its initialisation's
    // result: its HBA keeps number 2 and answers that; IR3 only logs it.
    EXPECT_NE(r.out.find("Controller = 2\nStatus = Failure\nDescription = Controller could not be initialized\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Controller = 3\nStatus = Success\n"), std::string::npos) << r.out;
    const std::string itLog = dir.read("var/log/hadrixdebugit.txt");
    EXPECT_NE(itLog.find("Failed to internally register for AEN! rval=0x4022"), std::string::npos);
    // The monitor the IT registration had started before it failed is
    // joined at once (IR3's registration ends before it starts one).
    EXPECT_NE(itLog.find("CleanupAenHandler: After Join, freeing gpThreadArgs"), std::string::npos);
    EXPECT_NE(dir.read("var/log/hadrixdebugir-3.txt").find("Failed to internally register for AEN!! rval 0x4022"),
              std::string::npos);
    EXPECT_NE(dir.read("quovarn.log").find("HxItControllerExplorer::explore - IT flavour could not be initialized: "
                                           "InitLib answered 0x4022; its 1 controllers answer that"),
              std::string::npos);
}

// A drive of the IT HBA leaves right after the library registered for its
// events: the monitor wakes, the internal registration's delivery thread
// maps the events and the topology change rebuilds the device cache, all
// before the tool's next request (the simulated machine lets the tool's
// threads finish after each request), in every run.
TEST_F(LibraryEventRun, APendingEventIsMappedByTheInternalRegistrationWithItsCacheRebuild)
{
    nlohmann::json m = nlohmann::json::parse(bundledMachineText());
    nlohmann::json* it = nullptr;
    for (nlohmann::json& h : m["hbas"])
        if (h["ioc"] == 0)
            it = &h;
    ASSERT_NE(it, nullptr);
    // Where the IT HBA's registration ends: its last read of log page 0.
    const std::size_t registered = requestsUntilTheItHbaRegistered();
    ASSERT_NE(registered, 0u);
    (*it)["events"]["pending"] = nlohmann::json::array({{{"after", registered}, {"remove", 0x13}}});
    dir.write("machine.json", m.dump());
    ::unlink(dir.file("state.json").c_str());
    clearTrace();
    const RunResult r = run({"/call", "show"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find("Controller = 2"), std::string::npos);
    const std::vector<std::string> lines = splitLines(dir.read("trace"));
    const auto find = [&lines](std::size_t from, const std::string& what) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(what) != std::string::npos)
                return i;
        return lines.size();
    };
    const std::size_t change = find(0, "hba change ioc=0 remove handle=0x0013");
    ASSERT_LT(change, lines.size());
    EXPECT_LT(find(change, "mpt event ioc=0 event=0x1C context="), lines.size());
    // The monitor reads the ring, the delivery thread maps it and rebuilds
    // the cache: SAS device pages read on the delivery thread.
    const std::size_t woke = find(change, "[monitor] mpt ioctl=MPT3EVENTREPORT ioc=0 ");
    ASSERT_LT(woke, lines.size());
    const std::size_t mapped = find(woke, "[delivery] mpt ioctl=MPT3EVENTREPORT ioc=0 ");
    ASSERT_LT(mapped, lines.size());
    EXPECT_LT(find(mapped, "[delivery] mpi ioc=0 function=0x04 name=CONFIG"), lines.size());
    std::size_t devicePages = 0, lastThreadLine = change;
    for (std::size_t i = mapped; i < lines.size(); ++i) {
        if (lines[i].rfind("[delivery] mpi ioc=0 ", 0) == 0 && lines[i].find(" ext=0x12 ") != std::string::npos)
            ++devicePages;
        if (lines[i].rfind("[delivery] ", 0) == 0 || lines[i].rfind("[monitor] ", 0) == 0)
            lastThreadLine = i;
    }
    EXPECT_GT(devicePages, 0u);
    // All of it before the tool's next request.
    for (std::size_t i = change; i < lastThreadLine; ++i)
        EXPECT_FALSE(lines[i].rfind("mpi ", 0) == 0 || lines[i].rfind("mpt ioctl", 0) == 0) << lines[i];
}

// One event line serves both HBAs, so each flavour's monitor is woken by
// the other HBA's events too, which it never reads. Every change an HBA's
// description can hold pending, made on either HBA while the tool
// discovers the controllers (the third request an HBA answered: before
// the IT HBA's flavour has started, so nothing reads its events until it
// does) or once both flavours have registered for events, leaves the run
// ending with the system summary, the change made and the HBA's events
// read from its ring.
TEST_F(LibraryEventRun, AnEventOfEitherHbaPendingDuringOrAfterDiscoveryEndsTheRunWithItsAnswer)
{
    const std::size_t registered = requestsUntilTheItHbaRegistered();
    ASSERT_NE(registered, 0u);
    using Json = nlohmann::json;
    // The changes of each kind for a drive's handle, made one request
    // after the other (the last at the moment); whether they raise driver
    // events.
    const struct {
        const char* kind;
        Json (*changes)(int handle);
        bool raisesEvents;
    } kinds[] = {
        {"remove", [](int h) { return Json::array({{{"remove", h}}}); }, true},
        {"add", [](int h) { return Json::array({{{"remove", h}}, {{"add", h}}}); }, true},
        {"phy", [](int) { return Json::array({{{"phy", 2}, {"linkRate", "0x09"}}}); }, true},
        {"predictiveFailure", [](int h) { return Json::array({{{"predictiveFailure", h}}}); }, true},
        {"ring form", [](int h) { return Json::array({{{"event", "0x0F"}, {"reason", 5}, {"handle", h}}}); }, true},
        {"log", [](int) { return Json::array({{{"log", {{"code", 2}}}}}); }, false},
        {"reset", [](int) { return Json::array({{{"reset", true}}}); }, false},
        {"ses",
         [](int) {
             const Json types = Json::array({{{"type", 2}, {"count", 1}}});
             return Json::array({{{"ses", {{"enclosure", 1}, {"types", types}}}}});
         },
         false},
        {"revision", [](int h) { return Json::array({{{"revision", "0200"}, {"handle", h}}}); }, false},
    };
    // Each HBA with the events its flavour enables and one of its drives.
    const struct {
        int ioc;
        Json mask;
        int drive;
    } hbas[] = {
        {0, Json::array({"0x30408000", "0x000F0000", 0, 0}), 20},
        {1, Json::array({"0x30508000", 0, 0, "0x00004000"}), 12},
    };
    const std::size_t moments[] = {3, registered + 1};
    for (const auto& k : kinds)
        for (const auto& h : hbas)
            for (std::size_t after : moments) {
                SCOPED_TRACE(std::string(k.kind) + " on ioc " + std::to_string(h.ioc) + " after " +
                             std::to_string(after));
                Json m = Json::parse(bundledMachineText());
                Json pending = k.changes(h.drive);
                for (std::size_t i = 0; i < pending.size(); ++i)
                    pending[i]["after"] = after + i + 1 - pending.size();
                for (Json& hba : m["hbas"])
                    if (hba["ioc"] == h.ioc)
                        hba["events"] = {{"mask", h.mask}, {"context", 7}, {"pending", pending}};
                dir.write("machine.json", m.dump());
                ::unlink(dir.file("state.json").c_str());
                clearTrace();
                const RunResult r = run({"show", "J"});
                ASSERT_FALSE(r.timedOut);
                EXPECT_EQ(r.exitStatus, 0) << r.err;
                const Json doc = Json::parse(r.out, nullptr, false);
                ASSERT_FALSE(doc.is_discarded()) << r.out;
                const Json& c = doc["Controllers"][0];
                EXPECT_EQ(c["Command Status"]["Status"], "Success");
                EXPECT_EQ(c["Response Data"]["Number of Controllers"], 4);
                const Json& overview = c["Response Data"]["IT System Overview"];
                ASSERT_EQ(overview.size(), 2u) << overview.dump();
                EXPECT_EQ(overview[0]["Ctl"], 2);
                EXPECT_EQ(overview[0]["Model"], "SIM-HBA-16i IT");
                EXPECT_EQ(overview[1]["Ctl"], 3);
                EXPECT_EQ(overview[1]["Model"], "SIM-HBA-8i IR");
                // The change was made: nothing of it is left pending.
                const Json state = Json::parse(dir.read("state.json"));
                for (const Json& hba : state["hbas"]) {
                    if (hba["ioc"] == h.ioc) {
                        EXPECT_FALSE(hba["events"].contains("pending")) << hba["events"].dump();
                    }
                }
                if (!k.raisesEvents)
                    continue;
                // The HBA's ring is read with its new events.
                const std::string ioc = "ioc=" + std::to_string(h.ioc) + " ";
                bool raised = false, read = false;
                for (const std::string& l : splitLines(dir.read("trace"))) {
                    raised = raised || l.rfind("mpt event " + ioc + "event=", 0) == 0;
                    read = read || (raised && l.find("mpt ioctl=MPT3EVENTREPORT " + ioc) != std::string::npos &&
                                    l.find(" records=0 ") == std::string::npos);
                }
                EXPECT_TRUE(raised);
                EXPECT_TRUE(read);
            }
}

TEST_F(LibraryEventRun, ManyRunsInARowNeverWait)
{
    for (int i = 0; i < 10; ++i) {
        const RunResult r = run({"/call", "show"});
        ASSERT_FALSE(r.timedOut) << i;
    }
}

} // namespace

#endif // QUOVARN_SIM_BIN
