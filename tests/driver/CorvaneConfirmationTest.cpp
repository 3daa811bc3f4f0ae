// The Corvane road's confirmation before a command that changes a
// controller: each answer the numbering rests on (a driver's major in
// /proc/devices, the SCSI hosts listed, a host's driver name, its device
// link) answers one way at discovery and another when read again before
// the command, at a host before the named controller, at its own and after
// it, with a text of the same length and of another; a host gone from the
// listing, or new in it where it sorts before the named controller, in its
// place or after it. Before and at it the command is refused and nothing
// reaches any controller; after it the command is sent.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/NumberingRuns.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test::numbering {
namespace {

// The bundled machine with a software-RAID controller after the two
// hardware-RAID ones: /c0 host0 (0000:03:00.0), /c1 host1 (0000:81:00.0),
// /c2 host4 (0000:90:00.0, driver name corvsr), the HBAs /c3 and /c4.
Json threeCorvaneMachine()
{
    Json m = bundledDescription();
    Json swr = m["controllers"][1];
    swr["hostNo"] = 4;
    swr["pci"] = "0000:90:00.0";
    swr["driver"] = "corvane_swr";
    swr["sasAddress"] = "0x5fffff1000c4d000";
    swr.erase("procName");
    m["controllers"].push_back(swr);
    m["drivers"]["corvane_swr_ioctl"] = 251;
    return m;
}

// A fourth controller (host5, software RAID, after all the others) that
// the scan's listing leaves out and the confirmation's shows: with one
// host gone, a listing of the same length.
void addLateHost(Json& m)
{
    Json late = m["controllers"][2];
    late["hostNo"] = 5;
    late["pci"] = "0000:91:00.0";
    late["sasAddress"] = "0x5fffff1000c5d000";
    late["listingAnswers"] = Json::array({false, true});
    m["controllers"].push_back(late);
}

// A host the scan's listing leaves out and the confirmation's shows (host6,
// of the driver of the machine's controller `like`, at the PCI address
// given), with the software-RAID host gone too for a listing of the same
// length.
std::function<void(Json&)> appears(int like, const char* pci, bool swrGone)
{
    return [=](Json& m) {
        Json host = m["controllers"][std::size_t(like)];
        host["hostNo"] = 6;
        host["pci"] = pci;
        host["sasAddress"] = "0x5fffff1000c6d000";
        host["listingAnswers"] = Json::array({false, true});
        if (swrGone)
            m["controllers"][2]["listingAnswers"] = Json::array({true, false});
        m["controllers"].push_back(host);
    };
}

// The scan reads /proc/devices once for each driver: the confirmation's
// read is the third.
std::function<void(Json&)> majors(const char* driver, int now)
{
    const int then = std::string(driver) == "corvane_sas_ioctl" ? 250 : 251;
    return [driver, then, now](Json& m) { m["majorAnswers"][driver] = Json::array({then, then, now}); };
}

// The scan's listing is the first of /sys/class/scsi_host.
std::function<void(Json&)> gone(int controller, bool late)
{
    return [controller, late](Json& m) {
        m["controllers"][std::size_t(controller)]["listingAnswers"] = Json::array({true, false});
        if (late)
            addLateHost(m);
    };
}

// The scan reads a Corvane host's driver name and follows its device link
// once.
std::function<void(Json&)> answers(int controller, const char* member, const char* then, const char* now)
{
    return [=](Json& m) { m["controllers"][std::size_t(controller)][member] = Json::array({then, now}); };
}

struct Row {
    const char* kind;
    const char* position; // of the host (or driver) that answers otherwise
    const char* length;   // of the answer read again
    int named;
    std::function<void(Json&)> change;
    bool sent;
    const char* names; // what the refusal names as the answer that differed
};

// A host's own device link is "../..", from its class entry to its PCI
// function's hostN directory.
const std::vector<Row>& rows()
{
    static const std::vector<Row> all = {
        {"/proc/devices", "before", "same", 2, majors("corvane_sas_ioctl", 251), false, "corvane_sas_ioctl"},
        {"/proc/devices", "before", "other", 2, majors("corvane_sas_ioctl", 25), false, "corvane_sas_ioctl"},
        {"/proc/devices", "at", "same", 1, majors("corvane_sas_ioctl", 251), false, "corvane_sas_ioctl"},
        {"/proc/devices", "at", "other", 1, majors("corvane_sas_ioctl", 2500), false, "corvane_sas_ioctl"},
        {"/proc/devices", "after", "same", 1, majors("corvane_swr_ioctl", 252), true, ""},
        {"/proc/devices", "after", "other", 1, majors("corvane_swr_ioctl", 0), true, ""},
        {"host list", "before", "same", 1, gone(0, true), false, "/sys/class/scsi_host"},
        {"host list", "before", "other", 1, gone(0, false), false, "/sys/class/scsi_host"},
        {"host list", "at", "same", 1, gone(1, true), false, "/sys/class/scsi_host"},
        {"host list", "at", "other", 1, gone(1, false), false, "/sys/class/scsi_host"},
        {"host list", "after", "same", 1, gone(2, true), true, ""},
        {"host list", "after", "other", 1, gone(2, false), true, ""},
        // A new host that sorts before the named controller, or where it
        // stands (between /c0 and /c1, taking /c1), moves its number.
        {"host list", "new, before", "same", 1, appears(0, "0000:01:00.0", true), false, "/sys/class/scsi_host"},
        {"host list", "new, before", "other", 1, appears(0, "0000:01:00.0", false), false, "/sys/class/scsi_host"},
        {"host list", "new, at", "same", 1, appears(0, "0000:50:00.0", true), false, "/sys/class/scsi_host"},
        {"host list", "new, at", "other", 1, appears(0, "0000:50:00.0", false), false, "/sys/class/scsi_host"},
        // Every hardware-RAID controller comes before the software-RAID
        // ones, whatever its PCI address; a new software-RAID host before
        // the named one among them moves it too.
        {"host list", "new hardware RAID, after by address", "other", 2, appears(0, "0000:95:00.0", false), false,
         "/sys/class/scsi_host"},
        {"host list", "new software RAID, before", "other", 2, appears(2, "0000:85:00.0", false), false,
         "/sys/class/scsi_host"},
        {"driver name", "before", "same", 1, answers(0, "procNameAnswers", "corvane_sas", "corvane_sax"), false, "host0"},
        {"driver name", "before", "other", 1, answers(0, "procNameAnswers", "corvane_sas", "mpt3sas"), false, "host0"},
        {"driver name", "at", "same", 1, answers(1, "procNameAnswers", "corvane_sas", "corvane_sax"), false, "host1"},
        {"driver name", "at", "other", 1, answers(1, "procNameAnswers", "corvane_sas", "mpt3sas"), false, "host1"},
        {"driver name", "after", "same", 1, answers(2, "procNameAnswers", "corvsr", "corvsx"), true, ""},
        {"driver name", "after", "other", 1, answers(2, "procNameAnswers", "corvsr", "corvsr2"), true, ""},
        {"device link", "before", "same", 1, answers(0, "deviceLinkAnswers", "../..", "../.x"), false, "host0"},
        {"device link", "before", "other", 1, answers(0, "deviceLinkAnswers", "../..", "../../.."), false, "host0"},
        {"device link", "at", "same", 1, answers(1, "deviceLinkAnswers", "../..", "../.x"), false, "host1"},
        {"device link", "at", "other", 1, answers(1, "deviceLinkAnswers", "../..", "../../.."), false, "host1"},
        {"device link", "after", "same", 1, answers(2, "deviceLinkAnswers", "../..", "../.x"), true, ""},
        {"device link", "after", "other", 1, answers(2, "deviceLinkAnswers", "../..", "../../.."), true, ""},
        // A host after the named controller at discovery that reads as one
        // before it now: the software-RAID host, at a PCI address before
        // the named one's, now naming the hardware-RAID driver.
        {"driver name", "after, then before", "other", 1,
         [](Json& m) {
             m["controllers"][2]["pci"] = "0000:05:00.0";
             answers(2, "procNameAnswers", "corvsr", "corvane_sas")(m);
         },
         false, "host4"},
        // What the numbering rests on is the name as the scan trims it and
        // the place the link leads to: other blanks around the name, or
        // another way to the same directory, are the same answer.
        {"driver name", "at, blanks", "other", 1, answers(1, "procNameAnswers", "corvane_sas", "  corvane_sas \r"), true, ""},
        {"device link", "at, same place", "other", 1, answers(1, "deviceLinkAnswers", "../..", "../../../host1"), true,
         ""},
    };
    return all;
}

const int kHostOf[] = {0, 1, 4};

Json controllersOf(const TempDir& dir)
{
    std::ifstream in(dir.file("state.json"));
    return in ? Json::parse(in).value("controllers", Json::array()) : Json::array();
}

// The controllers' state discovery of the machine alone leaves: what a
// refused command leaves, and a sent one but for its controller.
const Json& discoveredState()
{
    static const Json state = [] {
        TempDir dir;
        dir.write("machine.json", threeCorvaneMachine().dump());
        runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/c99", "show"}));
        return controllersOf(dir);
    }();
    return state;
}

std::vector<std::string> cvfLines(const std::string& trace)
{
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(trace))
        if (line.rfind("cvf ", 0) == 0)
            lines.push_back(line);
    return lines;
}

void runRow(const Row& row)
{
    const std::string number = "/c" + std::to_string(row.named);
    SCOPED_TRACE(std::string(row.kind) + " " + row.position + " " + number + ", " + row.length + " length");
    const Json base = threeCorvaneMachine();
    Json machine = base;
    row.change(machine);
    TempDir dir;
    dir.write("machine.json", machine.dump());
    const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {number, "set", "bgirate=40"}));
    const Json after = controllersOf(dir);
    const std::vector<std::string> cvf = cvfLines(dir.read("trace"));
    // Every controller of the machine but the named one (all of them when
    // the command is refused) as discovery leaves it.
    const auto unchangedBut = [&](int namedHost) {
        const Json& discovered = discoveredState();
        ASSERT_GE(after.size(), discovered.size());
        for (std::size_t c = 0; c < discovered.size(); ++c) {
            const int host = discovered[c].value("hostNo", -1);
            const Json& described = machine["controllers"][c];
            const Json& plain = base["controllers"][c];
            const bool same = withoutCaseMembers(after[c], described, plain) ==
                              withoutCaseMembers(discovered[c], described, plain);
            EXPECT_EQ(same, host != namedHost) << "host" << host;
        }
    };
    if (row.sent) {
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Status = Success\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        const std::string writeTo = "host=" + std::to_string(kHostOf[row.named]) + " frame=5 opcode=0x01020200";
        std::size_t writes = 0;
        for (const std::string& line : cvf)
            if (line.find("dir=write") != std::string::npos) {
                EXPECT_NE(line.find(writeTo), std::string::npos) << line;
                ++writes;
            }
        EXPECT_EQ(writes, 1u);
        unchangedBut(kHostOf[row.named]);
        return;
    }
    EXPECT_EQ(r.exitStatus, 255) << r.out << r.err;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Command not sent: the controller number is uncertain\n"),
              std::string::npos)
        << r.out;
    // The row is short; standard error names the answer that differed.
    EXPECT_NE(r.out.find(number + " may name another controller"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(number), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(row.names), std::string::npos) << r.err;
    // Nothing but discovery's two reads of each controller.
    for (const std::string& line : cvf)
        EXPECT_TRUE(line.find("opcode=0x01010000 ") != std::string::npos ||
                    line.find("opcode=0x010E8481 ") != std::string::npos)
            << line;
    unchangedBut(-1);
}

// The rows of one answer kind in each case.
const char* const kKinds[] = {"/proc/devices", "host list", "driver name", "device link"};

class CorvaneConfirmation : public testing::TestWithParam<std::size_t> {};

TEST_P(CorvaneConfirmation, RefusedBeforeAndAtTheNamedControllerSentAfterIt)
{
    const std::string kind = kKinds[GetParam()];
    std::size_t ran = 0;
    for (const Row& row : rows())
        if (row.kind == kind) {
            runRow(row);
            ++ran;
        }
    EXPECT_GE(ran, 6u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CorvaneConfirmation, testing::Range<std::size_t>(0, std::size(kKinds)));

} // namespace
} // namespace quovarn::test::numbering

#endif
