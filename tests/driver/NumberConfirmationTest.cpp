// The answers a controller number rests on, wrongly read at discovery or
// when read again before a command that may change a controller: the
// command reaches the controller the number names in a run in which
// nothing fails, or is refused with why and reaches nothing. Each case is
// a hostile answer of one device of the bundled machine (or of one with
// two HBAs of each flavour), the commands it would carry to another
// adapter, and what the run says and sends. A command for every controller
// reaches each device discovery identified; a number in doubt answers a
// command every controller it may name answers alike.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/NumberingRuns.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test::numbering {
namespace {

Json faults(const char* text) { return Json::parse(text); }

Json bundledSwitchWith(const char* fault)
{
    Json m = bundledDescription();
    m["hbas"][0]["portType"] = "0x31";
    m["hbas"][0]["faults"] = faults(fault);
    return m;
}

const std::string kDiffers = " may differ from a run in which nothing fails: ";

// The refusal's row: short, with why on standard error.
std::string refusal(int n)
{
    return "   " + std::to_string(n) + " Failure   255 /c" + std::to_string(n) +
           " may name another controller than in a run in which nothing fails \n";
}

// What standard error says of the refusal: why, what still runs and what
// would clear the doubt.
std::string notSent(int n, const std::string& reason, const std::string& subject)
{
    return "Command not sent to /c" + std::to_string(n) + ": " + reason +
           ". Commands that only read a controller, such as show and get, still run on it; run the command again "
           "once " + subject + " can be read alike throughout a run (the kernel log and /sys/class/scsi_host may "
           "tell why it did not).\n";
}

struct Expect {
    std::vector<std::string> line;
    int exitStatus;
    std::vector<std::string> out; // texts standard output holds
    std::string err;              // standard error, exactly
    std::vector<std::string> sent;    // trace lines that must be there (all their parts)
    std::vector<std::string> notSent; // parts no trace line holds
    // Not empty: texts standard error holds (the numbers in doubt may be
    // more than a case names), instead of err exactly.
    std::vector<std::string> errHas = {};
};

struct HostileCase {
    const char* name;
    std::function<Json()> machine;
    std::vector<Expect> runs;
};

const std::string kSwitchUnread =
    "ioc 0 could not be identified: its PORT FACTS could not be read (library code 0x4007), so whether it is a "
    "switch is not known";
const std::string kSwitchOnce = "ioc 0 could not be identified: its PORT FACTS answered a switch once and not a second time";
const std::string kSwappedType =
    "its number was not confirmed before the command: ioc 0 answered adapter type 0x7 to the IT flavour at discovery "
    "and adapter type 0x6 when read again before the command";
const std::string kEnodev =
    "its number was not confirmed before the command: ioc 0 answered ENODEV (no HBA served there) to the IT flavour "
    "at discovery and adapter type 0x7 when read again before the command";
const std::string kLateSwitch =
    "its number was not confirmed before the command: ioc 0's PORT FACTS answered no switch to the IT flavour at "
    "discovery and answered a switch when read again before the command";
const std::string kNeither =
    "ioc 127 could not be identified: neither library flavour could read its adapter information (library code "
    "0x8017, errno 5)";
const std::string kTwoWays = "the driver of SCSI host host1 read as \"mpt3sas\" and then as \"corvane_sas\"";
const std::string kNotSent = "Description = Command not sent: the controller number is uncertain\n";
const std::string kAnswersNow =
    "its number was not confirmed before the command: ioc 0 answered a failure (library code 0x8017, errno 5) to the "
    "IT flavour at discovery and adapter type 0x7 when read again before the command";
// An ioc whose adapter information neither walk could read.
std::string kUnread(int ioc)
{
    return "ioc " + std::to_string(ioc) +
           " could not be identified: neither library flavour could read its adapter information (library code "
           "0x8017, errno 5)";
}
std::string kSwitchLine(const std::string& numbers, int ioc)
{
    return "Controller numbers " + numbers + kDiffers + kUnread(ioc) + "\n";
}
const std::string kDisputed = "the driver answered both library flavours ENODEV (no HBA served there) while a SCSI "
                              "host of mpt3sas carries it";
const std::string kDisputedLine = "Controller numbers /c2 to /c3" + kDiffers + "ioc 0 could not be identified: " + kDisputed + "\n";
const std::string kEmptyName = "SCSI host host1 names no driver (its proc_name is empty)";
const std::string kBound = "SCSI host host1 names the driver \"mpt3sas\" while its PCI function is bound to corvane_sas";
const std::string kBoundLine = "Controller numbers /c1 to /c3" + kDiffers + kBound + "\n";
const std::string kBoundSwr = "SCSI host host1 names the driver \"ahci\" while its PCI function is bound to corvane_swr";
const std::string kBoundSwrLine = "Controller numbers /c1 to /c3" + kDiffers + kBoundSwr + "\n";
const std::string kBothBound = "SCSI host host0 names the driver \"ahci\" while its PCI function is bound to "
                               "corvane_sas; SCSI host host1 names the driver \"ahci\" while its PCI function is "
                               "bound to corvane_sas";
const std::string kBothBoundLine = "Controller numbers /c0 to /c3" + kDiffers + kBothBound + "\n";
const std::string kEmptyNameLine = "Controller numbers /c1 to /c3" + kDiffers + kEmptyName + "\n";
const std::string kNeitherStarted = "neither library flavour could be started (library code 0x8002)";
const std::string kBothDownDoubt = "Controller numbers /c2 to /c3" + kDiffers + "ioc 0 could not be identified: " +
                                   kNeitherStarted + "; ioc 1 could not be identified: " + kNeitherStarted + "\n";
const std::string kBothDown = kBothDownDoubt + "Controller 2 could not be initialized: " + kNeitherStarted + "\n";

// The bundled machine with IR3 HBAs on iocs 200 and 255, above the IT walk:
// /c4 and /c5.
Json aboveItWalk(const char* faultsOf200)
{
    Json m = withLastIr3(bundledDescription());
    m["hbas"].insert(m["hbas"].begin() + 2,
                     movedIr3(m["hbas"][1], "7", 200, 4, "0000:45:00.0", "SIM-HBA-8i IR C"));
    if (faultsOf200 != nullptr)
        m["hbas"][2]["faults"] = faults(faultsOf200);
    return m;
}
const std::string kDisputed200 = "ioc 200 could not be identified: the driver answered the IR3 flavour ENODEV (no HBA "
                                 "served there) while a SCSI host of mpt3sas carries it";
const std::string kIr3NotStarted = " could not be initialized: the IR3 flavour could not be started (library code 0x8002)\n";

const std::vector<HostileCase>& hostileCases()
{
    static const std::vector<HostileCase> all = {
        {"a switch whose PORT FACTS answers an IOC status in every read",
         [] { return bundledSwitchWith(R"([{"function": 5, "iocStatus": "0x0007"}])"); },
         {{{"/c2", "restart"},
           255,
           {kNotSent, refusal(2)},
           "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n" + notSent(2, kSwitchUnread, "ioc 0"),
           {},
           {"MPT3HARDRESET"}},
          {{"/c2/e0/s1", "download", "src=drive.bin"}, 255, {kNotSent}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n" + notSent(2, kSwitchUnread, "ioc 0"), {}, {"cdb=3b"}},
          {{"/c2", "download", "file=image.rom"}, 255, {kNotSent}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n" + notSent(2, kSwitchUnread, "ioc 0"), {}, {"name=FW_DOWNLOAD"}},
          {{"/c3", "restart"}, 255, {kNotSent, refusal(3)}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n" + notSent(3, kSwitchUnread, "ioc 0"), {}, {"MPT3HARDRESET"}},
          // Commands that only read run on the numbers in doubt.
          // The drives' download status has no processor on an HBA.
          {{"/c3/eall/sall", "download", "status"}, 255, {"Description = Un-supported command\n"}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n", {}, {"MPT3HARDRESET"}},
          {{"/c3/fall", "import", "preview"}, 0, {"Description = Couldn't find any foreign Configuration\n"}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n", {}, {"Command not sent"}}}},
        {"a switch whose PORT FACTS answers an IOC status once",
         [] { return bundledSwitchWith(R"([{"function": 5, "iocStatus": "0x0004", "times": 1}])"); },
         {{{"/c2", "restart"},
           4,
           {"Description = Controller could not be initialized\n", "   2 Failure 16388 its PORT FACTS answered a switch once and not a second time \n"},
           "Controller numbers /c2 to /c3" + kDiffers + kSwitchOnce +
               "\nController 2 could not be initialized: its PORT FACTS answered a switch once and not a second time\n",
           {},
           {"MPT3HARDRESET"}},
          {{"/c3", "restart"}, 255, {kNotSent, refusal(3)}, "Controller numbers /c2 to /c3" + kDiffers + kSwitchOnce + "\n" + notSent(3, kSwitchOnce, "ioc 0"), {}, {"MPT3HARDRESET"}}}},
        {"an HBA that answers PORT FACTS as a switch only when read again",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["faults"] =
                 faults(R"([{"function": 5, "patch": [{"offset": 21, "width": 1, "value": 49}], "skip": 1, "times": 1}])");
             return m;
         },
         {{{"/c2", "restart"}, 255, {kNotSent, refusal(2)}, "Controller number /c2" + kDiffers + kLateSwitch + "\n" + notSent(2, kLateSwitch, "ioc 0"), {}, {"MPT3HARDRESET"}},
          // A show is not confirmed: it runs with nothing said.
          {{"/c2", "show"}, 0, {"Status = Success"}, "", {}, {}}}},
        {"swapped HBAs whose adapter type is misread once in each walk",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["ioc"] = 1;
             m["hbas"][1]["ioc"] = 0;
             m["hbas"][1]["faults"] = faults(
                 R"([{"ioctl": "MPT3IOCINFO", "patch": [{"offset": 0, "width": 4, "value": 7}], "times": 1},
                     {"ioctl": "MPT3IOCINFO", "patch": [{"offset": 0, "width": 4, "value": 7}], "skip": 2, "times": 1}])");
             return m;
         },
         {{{"/c2", "restart"}, 255, {kNotSent, refusal(2)}, "Controller number /c2" + kDiffers + kSwappedType + "\n" + notSent(2, kSwappedType, "ioc 0"), {}, {"MPT3HARDRESET"}}}},
        {"ENODEV twice for an HBA without a SCSI host",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["scsiHost"] = false;
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 2}])");
             return m;
         },
         {{{"/c2", "delete", "config", "force"},
           255,
           {kNotSent, refusal(2)},
           "Controller number /c2" + kDiffers + kEnodev + "\n" + notSent(2, kEnodev, "ioc 0"),
           {},
           {"name=RAID_ACTION", "Configuration cleared"}}}},
        {"a Corvane host whose proc_name holds a tab",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["procName"] = " \tcorvane_sas";
             return m;
         },
         {{{"/c1", "restart"},
           0,
           {"Controller = 1\nStatus = Success\n"},
           "",
           {"cvf node=sas host=1 frame=5 opcode=0x01050000"},
           {"MPT3HARDRESET"}}}},
        // A driver name read two ways: the numbers after the host's place
        // in doubt, the cause said once.
        {"a Corvane host whose driver name is read two ways",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["procNameAnswers"] = Json::array({"mpt3sas", "corvane_sas"});
             return m;
         },
         {{{"/c2", "restart"},
           255,
           {kNotSent, refusal(2)},
           "Controller numbers /c1 to /c3" + kDiffers + kTwoWays + "\n" + notSent(2, kTwoWays, "the Corvane controllers"),
           {},
           {"MPT3HARDRESET"}}}},
        {"a Corvane host without a device link",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["deviceLink"] = nullptr;
             return m;
         },
         {{{"/c0/eall/sall", "download", "status"},
           255,
           {"Controller = 0\nStatus = Failure\nDescription = Parallel Drive FW Update is not in progress\n"},
           "Controller numbers /c0 to /c1" + kDiffers + "the PCI address of corvane_sas host host1 could not be read\n",
           {"host=0 frame=5 opcode=0x01130300"},
           {"Command not sent"}},
          {{"/c0/fall", "import", "preview"},
           0,
           {"Controller = 0\nStatus = Success\nDescription = Couldn't find any foreign Configuration\n"},
           "Controller numbers /c0 to /c1" + kDiffers + "the PCI address of corvane_sas host host1 could not be read\n",
           {"host=0 frame=5 opcode=0x04060100", "host=0 frame=5 opcode=0x04010000"},
           {"Command not sent"}}}},
        {"an adapter type read once and not confirmed, the IT read failing",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "skip": 1, "times": 2}])");
             return m;
         },
         {{{"/c2", "show"},
           23,
           {"   2 Failure 32791 the IT flavour could not read its adapter information (library code 0x8017, errno 5), "
            "and the IR3 flavour read its adapter type 0x7 once and not a second time \n"},
           // Ioc 0 may also be out of the numbering: every HBA number after
           // it may differ.
           "Controller numbers /c2 to /c5" + kDiffers +
               "ioc 0 could not be identified: the IT flavour could not read its adapter information (library code "
               "0x8017, errno 5), and the IR3 flavour read its adapter type 0x7 once and not a second time\n"
               "Controller 2 could not be initialized: the IT flavour could not read its adapter information "
               "(library code 0x8017, errno 5), and the IR3 flavour read its adapter type 0x7 once and not a second "
               "time\n",
           {},
           {}}}},
        // The IT walk reads an IR3 HBA's type once and not a second time;
        // the IR3 walk took it, so no number depends on it: the IT HBA
        // after it runs a reset.
        {"an adapter type the IT walk reads once, the IR3 walk taking the HBA",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][1]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "skip": 3, "times": 1}])");
             return m;
         },
         {{{"/c3", "restart"}, 0, {"Description = Reset Controller successful\n"}, "", {"MPT3HARDRESET ioc=2"}, {"MPT3HARDRESET ioc=0", "MPT3HARDRESET ioc=1", "MPT3HARDRESET ioc=3"}},
          {{"/c4", "restart"}, 0, {"Description = Reset Controller successful\n"}, "", {"MPT3HARDRESET ioc=1"}, {"MPT3HARDRESET ioc=0", "MPT3HARDRESET ioc=2", "MPT3HARDRESET ioc=3"}}}},
        {"an IT HBA on ioc 127 that neither flavour identifies",
         [] {
             Json m = bundledDescription();
             m["hbas"].push_back(movedHba(m["hbas"][0], {{"5fffff1000e0f", "5fffff1000e7f"}, {"5fffff3000e0f", "5fffff3000e7f"},
                                                         {"5000c5a0", "5000c5d0"}},
                                          127, 4, "0000:45:00.0", "SIM-HBA-16i IT C"));
             m["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");
             return m;
         },
         {{{"/c3", "restart"}, 23, {"Description = Controller could not be initialized\n"}, "Controller numbers /c3 to /c4" + kDiffers + kNeither + "\nController 3 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n", {}, {"MPT3HARDRESET"}},
          {{"/c4", "restart"}, 255, {kNotSent, refusal(4)}, "Controller numbers /c3 to /c4" + kDiffers + kNeither + "\n" + notSent(4, kNeither, "ioc 127"), {}, {"MPT3HARDRESET"}}}},
        // The log-info bit over success is success: the IT HBA stays
        // known to be no switch, and nothing is in doubt.
        {"PORT FACTS answering success with log info",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["faults"] = faults(R"([{"function": 5, "iocLogInfo": "0x31120303"}])");
             return m;
         },
         {{{"/c2", "restart"},
           0,
           {"Description = Reset Controller successful\n"},
           "",
           {"name=PORT_FACTS iocstatus=0x8000 loginfo=0x31120303", "MPT3HARDRESET ioc=0"},
           {"MPT3HARDRESET ioc=1"}}}},
        // A switch's PORT FACTS cut after the IOC status, before the port
        // type, in every read: whether it is a switch is not known, so the
        // numbers from its place on are in doubt. Clean, /c3 is ioc 3.
        {"a switch whose PORT FACTS reply stops before the port type",
         [] {
             Json m = mixedDescription();
             m["hbas"][2]["faults"] = faults(R"([{"function": 5, "truncate": 16}])");
             return m;
         },
         {{{"/c3", "restart"}, 255, {}, "", {"name=PORT_FACTS iocstatus=0x0000 fault"}, {"MPT3HARDRESET"},
           {"Controller numbers /c3 to ", kDiffers, "ioc 2 could not be identified: its PORT FACTS could not be read"}},
          {{"/c4", "restart"}, 255, {kNotSent}, "", {}, {"MPT3HARDRESET"},
           {"Controller numbers /c3 to ", kDiffers, "ioc 2 could not be identified: its PORT FACTS could not be read"}}}},
        {"a flavour that cannot be started",
         [] {
             Json m = bundledDescription();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": 13, "times": 1}])");
             return m;
         },
         {{{"/c3", "show"},
           2,
           {"   3 Failure 32770 the IR3 flavour could not be started (library code 0x8002) \n"},
           "Controller 3 could not be initialized: the IR3 flavour could not be started (library code 0x8002)\n",
           {},
           {}}}},
        // Neither flavour can be started: the code, the exit status and the
        // text name the same failure, as with one flavour failing.
        {"neither flavour can be started",
         [] {
             Json m = bundledDescription();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": 13}])");
             return m;
         },
         {{{"/c2", "show"}, 2, {"   2 Failure 32770 " + kNeitherStarted + " \n"}, kBothDown, {}, {}},
          {{"/c2", "show", "J"}, 2, {"\"ErrCd\" : 32770,", "\"ErrMsg\" : \"" + kNeitherStarted + "\""}, kBothDown, {}, {}}}},
        {"a kernel release the library refuses",
         [] {
             Json m = bundledDescription();
             m["host"]["release"] = "5.14.0-ESX";
             return m;
         },
         {{{"/c3", "show"}, 2, {"   3 Failure 32770 " + kNeitherStarted + " \n"},
           kBothDownDoubt + "Controller 3 could not be initialized: " + kNeitherStarted + "\n", {}, {}}}},
        // An HBA neither flavour identifies may be a switch (out of the
        // numbering) as well as of either flavour: on the mixed machine
        // (clean: /c2 ioc 0, /c3 ioc 3, /c4 ioc 1, /c5 ioc 4) the switch
        // failing its adapter information twice is a failed /c3, /c3 to /c6
        // are in doubt, and /c6, no controller in a clean run, resets
        // nothing.
        {"a switch whose adapter information fails in both walks",
         [] {
             Json m = mixedDescription();
             m["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 2}])");
             return m;
         },
         {{{"/c6", "restart"}, 255, {kNotSent, refusal(6)}, kSwitchLine("/c3 to /c6", 2) + notSent(6, kUnread(2), "ioc 2"), {}, {"MPT3HARDRESET"}}}},
        // The bundled IT HBA a switch failing every read, an IT HBA added
        // at ioc 2: a clean run has no /c4.
        {"a switch failing every read before an IT HBA",
         [] {
             Json m = bundledSwitchWith(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 1000000}])");
             m["hbas"].push_back(movedIt(m["hbas"][0], "b", 2, 4, "0000:43:00.0", "SIM-HBA-16i IT B"));
             m["hbas"][2].erase("faults");
             m["hbas"][2]["portType"] = "0x30";
             return m;
         },
         {{{"/c4", "restart"}, 255, {kNotSent, refusal(4)}, kSwitchLine("/c2 to /c4", 0) + notSent(4, kUnread(0), "ioc 0"), {}, {"MPT3HARDRESET"}},
          {{"/c4/e0/s1", "start", "locate"}, 255, {kNotSent}, kSwitchLine("/c2 to /c4", 0) + notSent(4, kUnread(0), "ioc 0"), {}, {"cdb=1d", "MPT3HARDRESET"}}}},
        // Eight HBAs (clean: /c2 ioc 0, /c3 ioc 3, /c4 ioc 7, /c5 ioc 1,
        // /c6 ioc 5, /c7 ioc 128, /c8 ioc 200), the switch on ioc 2 failing
        // every read: every HBA number after it and the one past the last.
        {"a switch failing every read among eight HBAs",
         [] {
             Json m = highDescription();
             m["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 1000000}])");
             return m;
         },
         {{{"/c7", "restart"}, 255, {kNotSent}, kSwitchLine("/c3 to /c9", 2) + notSent(7, kUnread(2), "ioc 2"), {}, {"MPT3HARDRESET"}},
          {{"/c8", "restart"}, 255, {kNotSent}, kSwitchLine("/c3 to /c9", 2) + notSent(8, kUnread(2), "ioc 2"), {}, {"MPT3HARDRESET"}},
          {{"/c9", "restart"}, 255, {kNotSent}, kSwitchLine("/c3 to /c9", 2) + notSent(9, kUnread(2), "ioc 2"), {}, {"MPT3HARDRESET"}},
          {{"/c2", "restart"}, 0, {"Description = Reset Controller successful\n"}, "", {"MPT3HARDRESET ioc=0"}, {"MPT3HARDRESET ioc=3"}}}},
        // ENODEV in every read while a SCSI host of the driver carries the
        // ioc: the sources disagree, the HBA is unknown and keeps its place.
        {"ENODEV in every read of an HBA a SCSI host carries",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 1000000}])");
             return m;
         },
         {{{"/c2", "restart"}, 23, {"   2 Failure 32791 " + kDisputed + " \n"}, kDisputedLine + "Controller 2 could not be initialized: " + kDisputed + "\n", {}, {"MPT3HARDRESET"}},
          {{"/c2", "delete", "config", "force"}, 23, {"   2 Failure 32791 " + kDisputed + " \n"}, kDisputedLine + "Controller 2 could not be initialized: " + kDisputed + "\n", {}, {"name=RAID_ACTION"}},
          {{"/c3", "restart"}, 255, {kNotSent}, kDisputedLine + notSent(3, "ioc 0 could not be identified: " + kDisputed, "ioc 0"), {}, {"MPT3HARDRESET"}}}},
        // A host whose driver name is empty at discovery may be /c1: the IR3
        // HBA is /c3 in a clean run, past the last number of this one.
        {"a number past the last one found",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["procNameAnswers"] = Json::array({"", "corvane_sas"});
             return m;
         },
         {{{"/c3", "restart"}, 255, {kNotSent, refusal(3)}, kEmptyNameLine + notSent(3, kEmptyName, "the Corvane controllers"), {}, {"MPT3HARDRESET"}},
          {{"/c3", "show"}, 0, {"Description = Controller 3 not found\n"}, kEmptyNameLine, {}, {}},
          // No controller stands at /c4 in any run: certain, said nothing of.
          {{"/c4", "restart"}, 0, {"Description = Controller 4 not found\n"}, "", {}, {"MPT3HARDRESET"}}}},
        // A Corvane host whose driver name reads as another driver's in every
        // read, its PCI function bound to corvane_sas: the sources disagree,
        // so it may be /c1, and the HBAs /c2 and /c3.
        {"a Corvane host named as another driver's, bound to corvane_sas",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["procNameAnswers"] = Json::array({"mpt3sas"});
             return m;
         },
         {{{"/c2", "restart"}, 255, {kNotSent, refusal(2)}, kBoundLine + notSent(2, kBound, "the Corvane controllers"), {}, {"MPT3HARDRESET"}},
          {{"/c0", "restart"}, 0, {"Controller = 0\nStatus = Success\n"}, "", {"host=0 frame=5 opcode=0x01050000"}, {"MPT3HARDRESET"}}}},
        // The same with the second Corvane controller a software-RAID one:
        // its PCI function bound to corvane_swr, the numbers from its
        // place on (/c1, the HBAs /c2 and /c3) are in doubt; /c0, a
        // hardware-RAID controller before it, is not.
        {"a software-RAID host named as another driver's, bound to corvane_swr",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["driver"] = "corvane_swr";
             m["controllers"][1]["procNameAnswers"] = Json::array({"ahci"});
             m["drivers"]["corvane_swr_ioctl"] = 251;
             return m;
         },
         {{{"/c1", "restart"}, 255, {kNotSent, refusal(1)}, kBoundSwrLine + notSent(1, kBoundSwr, "the Corvane controllers"), {}, {"MPT3HARDRESET", "opcode=0x01050000"}},
          {{"/c3", "restart", "J"}, 255, {"\"Description\" : \"Command not sent: the controller number is uncertain\""}, kBoundSwrLine + notSent(3, kBoundSwr, "the Corvane controllers"), {}, {"MPT3HARDRESET"}},
          {{"/c0", "restart"}, 0, {"Controller = 0\nStatus = Success\n"}, "", {"host=0 frame=5 opcode=0x01050000"}, {"MPT3HARDRESET", "host=1 frame=5 opcode=0x01050000"}}}},
        // Both bundled Corvane hosts disputed: in this run the HBAs are /c0
        // and /c1, and /c3 is past the last one found; it names the IR3 HBA
        // only when both hosts are Corvane controllers, so it is in doubt
        // through that combination alone, and a change is refused rather
        // than answered "not found" (a show answers that).
        {"both Corvane hosts named as another driver's, bound to corvane_sas",
         [] {
             Json m = bundledDescription();
             for (Json& c : m["controllers"])
                 c["procNameAnswers"] = Json::array({"ahci"});
             return m;
         },
         {{{"/c3", "restart"}, 255, {kNotSent, refusal(3)}, kBothBoundLine + notSent(3, kBothBound, "the Corvane controllers"), {}, {"MPT3HARDRESET"}},
          {{"/c3", "restart", "J"}, 255, {"\"Description\" : \"Command not sent: the controller number is uncertain\"", "\"ErrCd\" : 255,"}, kBothBoundLine + notSent(3, kBothBound, "the Corvane controllers"), {}, {"MPT3HARDRESET"}},
          {{"/c3", "show"}, 0, {"Description = Controller 3 not found\n"}, kBothBoundLine, {}, {}},
          {{"/c4", "restart"}, 0, {"Description = Controller 4 not found\n"}, "", {}, {"MPT3HARDRESET"}}}},
        // Only the IR3 flavour unable to start: the IT HBA's place rests on
        // the Corvane count and the IT walk, which confirm it.
        {"only the IR3 flavour unable to start",
         [] {
             Json m = bundledDescription();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": "EIO", "times": 1}])");
             return m;
         },
         {{{"/c2", "restart"}, 0, {"Description = Reset Controller successful\n"}, "", {"MPT3HARDRESET ioc=0"}, {}}}},
        // The IT HBA's adapter information failing in both walks and
        // answering again before the command: a clean run has no /c4, but
        // an answer that failed at discovery and answers now is a
        // difference, so the change is refused rather than "not found";
        // a show answers "not found" without a word.
        {"an adapter information that failed at discovery and answers at the confirmation",
         [] {
             Json m = bundledDescription();
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 2}])");
             return m;
         },
         {{{"/c4", "restart"}, 255, {kNotSent, refusal(4)}, "Controller number /c4" + kDiffers + kAnswersNow + "\n" + notSent(4, kAnswersNow, "ioc 0"), {}, {"MPT3HARDRESET"}},
          {{"/c4", "show"}, 0, {"Description = Controller 4 not found\n"}, "", {}, {}}}},
        // Above the IT walk whatever stands on an ioc number the driver
        // serves keeps its place among the IR3 HBAs: one whose adapter
        // information fails in every read is a failed /c4, and /c5 after
        // it is certain.
        {"an HBA above the IT walk whose adapter information fails in every read",
         [] { return aboveItWalk(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])"); },
         {{{"/c5", "restart"}, 0, {"Description = Reset Controller successful\n"}, "", {"MPT3HARDRESET ioc=255"}, {"MPT3HARDRESET ioc=200", "MPT3HARDRESET ioc=1"}},
          {{"/c4", "restart"}, 23, {"   4 Failure 32791 Command failed by OS \n"}, "Controller 4 could not be initialized: Command failed by OS (library code 0x8017)\n", {}, {"MPT3HARDRESET"}}}},
        // ENODEV there while a SCSI host carries it: the driver may not
        // serve it, and /c5 may be ioc 255 or no controller.
        {"an HBA above the IT walk answering ENODEV in every read while a SCSI host carries it",
         [] { return aboveItWalk(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV"}])"); },
         {{{"/c5", "restart"}, 255, {kNotSent, refusal(5)}, "Controller numbers /c4 to /c5" + kDiffers + kDisputed200 + "\n" + notSent(5, kDisputed200, "ioc 200"), {}, {"MPT3HARDRESET"}}}},
        // The IR3 flavour unable to start: the HBAs above the IT walk that
        // SCSI hosts carry keep their places, failed, and no number is in
        // doubt.
        {"the IR3 flavour unable to start, with HBAs above the IT walk",
         [] {
             Json m = aboveItWalk(nullptr);
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": "EPERM", "times": 1}])");
             return m;
         },
         {{{"/call", "show"}, 2, {"   5 Failure 32770 the IR3 flavour could not be started (library code 0x8002) \n"},
           "Controller 3" + kIr3NotStarted + "Controller 4" + kIr3NotStarted + "Controller 5" + kIr3NotStarted, {}, {}}}},
    };
    return all;
}

class HostileAnswer : public testing::TestWithParam<std::size_t> {};

TEST_P(HostileAnswer, TheCommandReachesOnlyItsControllerOrIsRefusedWithWhy)
{
    const HostileCase& c = hostileCases()[GetParam()];
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("machine.json", c.machine().dump());
    dir.write("image.rom", std::string(4096, '\x5a'));
    dir.write("drive.bin", std::string(4096, '\x11'));
    for (const Expect& e : c.runs) {
        std::string shown;
        for (const std::string& w : e.line)
            shown += w + " ";
        SCOPED_TRACE(shown);
        std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        const RunResult r = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, e.line));
        EXPECT_EQ(r.exitStatus, e.exitStatus) << r.out << r.err;
        for (const std::string& text : e.out)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        if (e.errHas.empty()) {
            EXPECT_EQ(r.err, e.err);
        }
        for (const std::string& text : e.errHas)
            EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
        const std::string trace = dir.read("trace");
        const std::vector<std::string> traced = splitLines(trace);
        for (const std::string& line : e.sent) {
            const std::vector<std::string> parts = words(line);
            const bool found = std::any_of(traced.begin(), traced.end(), [&](const std::string& l) {
                return std::all_of(parts.begin(), parts.end(),
                                   [&](const std::string& part) { return l.find(part) != std::string::npos; });
            });
            EXPECT_TRUE(found) << line;
        }
        for (const std::string& part : e.notSent) {
            EXPECT_EQ(trace.find(part), std::string::npos) << part;
            EXPECT_EQ(r.out.find(part), std::string::npos) << part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileAnswer, testing::Range<std::size_t>(0, hostileCases().size()));

// A run of the tool on a machine in a directory of its own: its result and
// its trace.
struct SimRunOf {
    RunResult result;
    std::string trace;
};

SimRunOf runOnMachine(TempDir& dir, const Json& machine, const std::vector<std::string>& line)
{
    dir.write("machine.json", machine.dump());
    for (const char* f : {"state.json", "trace"})
        std::remove(dir.file(f).c_str());
    SimRunOf r;
    r.result = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, line));
    r.trace = dir.read("trace");
    return r;
}

// The documents of a text answer, one line each: number, status and
// description.
std::string textDocuments(const std::string& out)
{
    std::string docs;
    std::string pending;
    for (const std::string& line : splitLines(out)) {
        for (const char* key : {"Controller = ", "Status = ", "Description = "})
            if (line.rfind(key, 0) == 0)
                pending += (pending.empty() ? "" : " ") + line.substr(std::strlen(key));
        if (line.rfind("Description = ", 0) == 0) {
            docs += pending + "\n";
            pending.clear();
        }
    }
    return docs;
}

const char* const kVersionText = "001.0001.0000.0000 December 16, 2026";

// The document of one controller in J: its status, description and rows.
Json jsonDocument(int number, bool success, const std::string& description, const Json& rows)
{
    Json status;
    status["CLI Version"] = kVersionText;
    status["Operating system"] = "Linux 5.14.0-sim";
    status["Controller"] = number;
    status["Status"] = success ? "Success" : "Failure";
    status["Description"] = description;
    status["Detailed Status"] = rows;
    return Json{{"Command Status", status}};
}

Json restartRow(int number) { return Json::array({{{"Ctrl", number}, {"Property", "Adapter Restart"}, {"Value", 0}}}); }

const std::string kCorvaneRestart = "Controller Restart in progress, wait for few moments.";
const std::string kHbaReset = "Reset Controller successful";

// A command for every controller goes to each device discovery identified,
// whatever its number: on the mixed machine (clean: /c2 ioc 0, /c3 ioc 3,
// /c4 ioc 1, /c5 ioc 4, the switch on ioc 2 out of the numbering) whose
// switch fails its adapter information in both walks, the switch is a
// failed /c3 and every HBA number after it is in doubt, yet /call restart
// resets both Corvane controllers and ioc 0, 3, 1 and 4, each once, in the
// order of the list; the switch answers that it could not be initialized
// and is sent nothing. A list of typed numbers keeps the typed numbers'
// rules.
TEST(EveryController, AnUnidentifiedSwitchKeepsNoOtherControllerFromTheCommand)
{
    TempDir dir;
    Json machine = mixedDescription();
    machine["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 2}])");
    const std::string err = kSwitchLine("/c3 to /c6", 2) +
                            "Controller 3 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n";
    const std::vector<std::string> order = {"host=0", "host=1", "ioc=0", "ioc=3", "ioc=1", "ioc=4"};

    SimRunOf r = runOnMachine(dir, machine, {"/call", "restart"});
    EXPECT_EQ(r.result.exitStatus, 0);
    EXPECT_EQ(r.result.err, err);
    EXPECT_EQ(textDocuments(r.result.out), "0 Success " + kCorvaneRestart + "\n1 Success " + kCorvaneRestart + "\n2 Success " +
                                               kHbaReset + "\n3 Failure Controller could not be initialized\n4 Success " +
                                               kHbaReset + "\n5 Success " + kHbaReset + "\n6 Success " + kHbaReset + "\n");
    EXPECT_NE(r.result.out.find("   3 Failure 32791 Command failed by OS \n"), std::string::npos) << r.result.out;
    EXPECT_EQ(devicesSent(r.trace, kRestartRequests), order);

    r = runOnMachine(dir, machine, {"/call", "restart", "J"});
    EXPECT_EQ(r.result.exitStatus, 0);
    EXPECT_EQ(r.result.err, err);
    Json expected = Json::array();
    expected.push_back(jsonDocument(0, true, kCorvaneRestart, restartRow(0)));
    expected.push_back(jsonDocument(1, true, kCorvaneRestart, restartRow(1)));
    expected.push_back(jsonDocument(2, true, kHbaReset, restartRow(2)));
    expected.push_back(jsonDocument(3, false, "Controller could not be initialized",
                                    Json::array({{{"Ctrl", 3}, {"Status", "Failure"}, {"ErrCd", 32791},
                                                  {"ErrMsg", "Command failed by OS"}}})));
    for (int n = 4; n <= 6; ++n)
        expected.push_back(jsonDocument(n, true, kHbaReset, restartRow(n)));
    EXPECT_EQ(Json::parse(r.result.out), (Json{{"Controllers", expected}}));
    EXPECT_EQ(devicesSent(r.trace, kRestartRequests), order);

    // Typed, the numbers after the switch's place stay refused.
    r = runOnMachine(dir, machine, {"/c2,3,4", "restart"});
    EXPECT_EQ(r.result.exitStatus, 255);
    EXPECT_EQ(textDocuments(r.result.out), "2 Success " + kHbaReset +
                                               "\n3 Failure Controller could not be initialized\n"
                                               "4 Failure Command not sent: the controller number is uncertain\n");
    EXPECT_EQ(r.result.err, err + notSent(4, kUnread(2), "ioc 2"));
    EXPECT_EQ(devicesSent(r.trace, kRestartRequests), std::vector<std::string>{"ioc=0"});
}

// Devices whose own answers differ, or that discovery could not settle,
// under /call restart on the bundled machine (host 0, host 1, ioc 0, ioc
// 1): each is answered and sent nothing, the others go on in list order.
TEST(EveryController, OnlyTheDeviceThatCannotBeToldIsLeftOut)
{
    const std::string lateName = "what it is was not confirmed before the command: the driver name (proc_name) of "
                                 "SCSI host host1 read \"corvane_sas\" at discovery and \"mpt3sas\" when read again "
                                 "before the command";
    const std::string lateSwitch = "what it is was not confirmed before the command: ioc 0's PORT FACTS answered no "
                                   "switch to the IT flavour at discovery and answered a switch when read again before "
                                   "the command";
    const char* const kNotSentDoc = "Failure Command not sent: the controller number is uncertain\n";
    const struct {
        const char* name;
        std::function<void(Json&)> fault;
        std::string docs;
        std::string err;
        std::vector<std::string> resets;
    } cases[] = {
        // A host whose driver name is empty at discovery is left out; the
        // HBAs after it are numbered /c1 and /c2, in doubt, and reset.
        {"a host of unknown driver",
         [](Json& m) { m["controllers"][1]["procNameAnswers"] = Json::array({"", "corvane_sas"}); },
         "0 Success " + kCorvaneRestart + "\n1 Success " + kHbaReset + "\n2 Success " + kHbaReset + "\n",
         kEmptyNameLine,
         {"host=0", "ioc=0", "ioc=1"}},
        // Host 1's driver name reads otherwise before the change: host 1
        // alone is refused; the HBAs' identity does not rest on it.
        {"a host whose driver name reads otherwise before the change",
         [](Json& m) { m["controllers"][1]["procNameAnswers"] = Json::array({"corvane_sas", "mpt3sas"}); },
         "0 Success " + kCorvaneRestart + "\n1 " + kNotSentDoc + "2 Success " + kHbaReset + "\n3 Success " + kHbaReset +
             "\n",
         "Controller number /c1" + kDiffers + lateName + "\n" + notSent(1, lateName, "SCSI host host1"),
         {"host=0", "ioc=0", "ioc=1"}},
        {"an HBA that answers PORT FACTS as a switch only when read again",
         [](Json& m) {
             m["hbas"][0]["faults"] =
                 faults(R"([{"function": 5, "patch": [{"offset": 21, "width": 1, "value": 49}], "skip": 1, "times": 1}])");
         },
         "0 Success " + kCorvaneRestart + "\n1 Success " + kCorvaneRestart + "\n2 " + kNotSentDoc + "3 Success " +
             kHbaReset + "\n",
         "Controller number /c2" + kDiffers + lateSwitch + "\n" + notSent(2, lateSwitch, "ioc 0"),
         {"host=0", "host=1", "ioc=1"}},
        // An HBA of the IT adapter type whose PORT FACTS cannot be read may
        // be a switch: it is refused with why; the IR3 HBA after it runs.
        {"an HBA that may be a switch",
         [](Json& m) { m["hbas"][0]["faults"] = faults(R"([{"function": 5, "iocStatus": "0x0007"}])"); },
         "0 Success " + kCorvaneRestart + "\n1 Success " + kCorvaneRestart + "\n2 " + kNotSentDoc + "3 Success " +
             kHbaReset + "\n",
         "Controller numbers /c2 to /c3" + kDiffers + kSwitchUnread + "\n" + notSent(2, kSwitchUnread, "ioc 0"),
         {"host=0", "host=1", "ioc=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Json machine = bundledDescription();
        c.fault(machine);
        const SimRunOf r = runOnMachine(dir, machine, {"/call", "restart"});
        EXPECT_EQ(r.result.exitStatus, 0);
        EXPECT_EQ(textDocuments(r.result.out), c.docs);
        EXPECT_EQ(r.result.err, c.err);
        EXPECT_EQ(devicesSent(r.trace, kRestartRequests), c.resets);
    }
}

// A number in doubt and a command every controller it may name answers
// alike before sending anything: answered as in any run, with nothing
// sent; where one of them may be sent something, refused as uncertain.
// The controllers the numbers may name: on four HBAs (IT on iocs 0 and 2,
// IR3 on iocs 1 and 3) with ioc 2's PORT FACTS unreadable, /c3 ioc 2 or
// ioc 1 (an IT or an IR3 HBA), /c4 and /c5 IR3 HBAs only; on the bundled
// machine with host 1 of unknown driver, /c1 host 1 or ioc 0 (a Corvane
// controller or an IT HBA), /c2 ioc 0 or ioc 1; with host 1's place
// unknown, /c0 either Corvane controller.
TEST(NumberInDoubt, ACommandEveryControllerItMayNameAnswersAlikeIsAnsweredSo)
{
    Json fourPortFacts = fourHbaMachine();
    fourPortFacts["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3COMMAND", "function": 5, "errno": "EIO"}])");
    Json emptyName = bundledDescription();
    emptyName["controllers"][1]["procNameAnswers"] = Json::array({"", "corvane_sas"});
    Json noLink = bundledDescription();
    noLink["controllers"][1]["deviceLink"] = nullptr;
    const std::string portFacts = "ioc 2 could not be identified: its PORT FACTS could not be read (library code "
                                  "0x8017), so whether it is a switch is not known";
    const std::string portFactsLine = "Controller numbers /c3 to /c5" + kDiffers + portFacts + "\n";
    const std::string noPlace = "the PCI address of corvane_sas host host1 could not be read";
    const std::string noPlaceLine = "Controller numbers /c0 to /c1" + kDiffers + noPlace + "\n";
    const char* const kSmall = "Un-supported command";
    const char* const kCapital = "Un-supported Command";
    const struct {
        const Json* machine;
        std::string line;
        int number;
        // The answer; empty: refused as uncertain, with why.
        std::string answer;
        std::string doubtLine;
        std::string reason;
        std::string subject;
    } rows[] = {
        {&fourPortFacts, "/c3/p0 set linkspeed=6", 3, kSmall, portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c3 set alarm=off", 3, kCapital, portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c3/e0/s1 stop repair", 3, kSmall, portFactsLine, portFacts, "ioc 2"},
        // The IT HBA sets a PHY's state and the host trace buffer.
        {&fourPortFacts, "/c3/p0 set state=off", 3, "", portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c3 set htbparams=off", 3, "", portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c3 restart", 3, "", portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c4/p0 set state=off", 4, kCapital, portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c4 set htbparams=off", 4, kCapital, portFactsLine, portFacts, "ioc 2"},
        {&fourPortFacts, "/c5/p0 set linkspeed=6", 5, kSmall, portFactsLine, portFacts, "ioc 2"},
        // A Corvane controller sets a PHY's link speed and repairs NVMe
        // devices: /c1 may be one.
        {&emptyName, "/c1/p0 set linkspeed=6", 1, "", kEmptyNameLine, kEmptyName, "the Corvane controllers"},
        {&emptyName, "/c1/e0/s1 stop repair", 1, "", kEmptyNameLine, kEmptyName, "the Corvane controllers"},
        {&emptyName, "/c2/p0 set linkspeed=6", 2, kSmall, kEmptyNameLine, kEmptyName, "the Corvane controllers"},
        {&noLink, "/c0 erase nvsram", 0, kSmall, noPlaceLine, noPlace, "the Corvane controllers"},
        {&noLink, "/c0/p0 set linkspeed=6", 0, "", noPlaceLine, noPlace, "the Corvane controllers"},
    };
    TempDir dir;
    std::map<const Json*, std::map<std::string, std::set<std::string>>> quiet;
    for (const auto& row : rows) {
        if (quiet.count(row.machine) == 0)
            quiet[row.machine] = requestKinds(runOnMachine(dir, *row.machine, {"/c99", "show"}).trace);
        // J for the answers as in any run; the refusal's J document is the
        // number-in-doubt tables' own.
        for (const bool json : {false, true}) {
            if (json && row.answer.empty())
                continue;
            SCOPED_TRACE(row.line + (json ? " J" : ""));
            std::vector<std::string> line = words(row.line);
            if (json)
                line.push_back("J");
            const SimRunOf r = runOnMachine(dir, *row.machine, line);
            EXPECT_EQ(r.result.exitStatus, 255);
            const std::string description =
                row.answer.empty() ? "Command not sent: the controller number is uncertain" : row.answer;
            EXPECT_EQ(r.result.err,
                      row.doubtLine + (row.answer.empty() ? notSent(row.number, row.reason, row.subject) : ""));
            if (json) {
                const Json status = Json::parse(r.result.out)["Controllers"][0]["Command Status"];
                EXPECT_EQ(status["Controller"], row.number);
                EXPECT_EQ(status["Status"], "Failure");
                EXPECT_EQ(status["Description"], description);
            } else {
                EXPECT_EQ(textDocuments(r.result.out), std::to_string(row.number) + " Failure " + description + "\n");
            }
            // Nothing beyond what discovery sends, to any controller.
            for (const auto& [key, kinds] : requestKinds(r.trace)) {
                const auto base = quiet[row.machine].find(key);
                for (const std::string& kind : kinds)
                    EXPECT_TRUE(kConfirmationReads.count(kind) != 0 ||
                                (base != quiet[row.machine].end() && base->second.count(kind) != 0))
                        << key << " was sent " << kind;
            }
        }
    }
}

} // namespace
} // namespace quovarn::test::numbering

#endif
