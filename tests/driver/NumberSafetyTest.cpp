// A command addressed by controller number reaches the controller that
// number names in a run in which nothing fails, or nothing at all, whatever
// fails while the controllers are discovered. Every destructive command of
// both roads is run against every number of machines on which discovery
// fails in one of many ways (and in two at once); after each run the
// simulated machine's state of every other controller is as a run that
// addresses no controller leaves it, and no request kind reaches another
// controller that such a run does not send it. A controller that could not
// be brought up, and one whose number is in doubt, are sent nothing. A
// command for every controller, on each of these machines, reaches every
// device a run in which nothing fails numbers but those discovery could not
// bring up or settle, each once, in the order of the list.

#include "tests/driver/BundledMachine.h"
#include "tests/driver/NumberingRuns.h"
#include "tests/support/ParamName.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test::numbering {
namespace {

using Json = nlohmann::ordered_json;

// The bundled machine with one more HBA of the given flavour, a copy of the
// bundled one of that flavour at the ioc number given.
Json bundledWith(const char* flavour, int ioc, int host, const char* pci)
{
    Json m = bundledDescription();
    const bool it = std::string(flavour) == "IT";
    const Json& of = m["hbas"][it ? 0 : 1];
    m["hbas"].push_back(it ? movedHba(of, {{"5fffff1000e0f", "5fffff1000e7f"}, {"5fffff3000e0f", "5fffff3000e7f"},
                                           {"5000c5a0", "5000c5d0"}},
                                      ioc, host, pci, "SIM-HBA-16i IT C")
                           : movedHba(of, {{"5fffff1000f10", "5fffff1000f70"}, {"5000c5a0", "5000c5e0"},
                                           {"5000c5a1", "5000c5e1"}},
                                      ioc, host, pci, "SIM-HBA-8i IR C"));
    return m;
}

const std::vector<Target> kBundledTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                             {"host=1", "controllers", 1, Target::Corvane},
                                             {"ioc=0", "hbas", 0, Target::It},
                                             {"ioc=1", "hbas", 1, Target::Ir3}};
// An IT HBA on ioc 127, the last the IT walk covers: /c3 in a run in which
// nothing fails, before the IR3 HBA.
const std::vector<Target> kLastItIocTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                               {"host=1", "controllers", 1, Target::Corvane},
                                               {"ioc=0", "hbas", 0, Target::It},
                                               {"ioc=127", "hbas", 2, Target::It},
                                               {"ioc=1", "hbas", 1, Target::Ir3}};
// An IT HBA on ioc 200, above the IT walk: served by no flavour, it keeps
// its place among the IR3 HBAs as a failed controller (/c4); the IR3 HBA on
// ioc 210 is /c5.
const std::vector<Target> kAboveItWalkTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                                 {"host=1", "controllers", 1, Target::Corvane},
                                                 {"ioc=0", "hbas", 0, Target::It},
                                                 {"ioc=1", "hbas", 1, Target::Ir3},
                                                 {"ioc=200", "hbas", 2, Target::It},
                                                 {"ioc=210", "hbas", 3, Target::Ir3}};
// The driver serves no HBA in any run: only the Corvane controllers.
const std::vector<Target> kCorvaneTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                             {"host=1", "controllers", 1, Target::Corvane}};
const std::vector<Target> kFourHbaTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                             {"host=1", "controllers", 1, Target::Corvane},
                                             {"ioc=0", "hbas", 0, Target::It},
                                             {"ioc=2", "hbas", 2, Target::It},
                                             {"ioc=1", "hbas", 1, Target::Ir3},
                                             {"ioc=3", "hbas", 3, Target::Ir3}};

// The bundled machine whose second Corvane controller's SCSI host names
// another driver, in every read and every run: the machine as it is, with
// /c1 the IT HBA and /c2 the IR3 HBA.
const std::vector<Target> kForeignHostTargets = {{"host=0", "controllers", 0, Target::Corvane},
                                                 {"ioc=0", "hbas", 0, Target::It},
                                                 {"ioc=1", "hbas", 1, Target::Ir3}};

Json faults(const char* text) { return Json::parse(text); }

// The bundled machine with one member of its second Corvane controller set.
Json secondCorvaneWith(const char* key, const Json& value)
{
    Json m = bundledDescription();
    m["controllers"][1][key] = value;
    return m;
}

struct Variant {
    const char* name;
    std::function<Json()> machine;
    const std::vector<Target>* targets;
    // The numbers that must answer without sending anything: controllers
    // that could not be brought up and those whose number is in doubt.
    std::set<int> refused;
    // Not null: the failure first appears in the state a first run left
    // (the machine's description stays as it was).
    std::function<void(Json& state)> laterFault;
};

const Json kInfoEio = faults(R"([{"opcode": "0x01010000", "errno": "EIO"}])");
const Json kIocInfoEio = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO"}])");

const std::vector<Variant>& variants()
{
    static const std::vector<Variant> all = {
        {"Corvane controller information EIO",
         [] {
             Json m = bundledDescription();
             m["controllers"][0]["faults"] = kInfoEio;
             return m;
         },
         &kBundledTargets, {0}, nullptr},
        {"Corvane controller information status",
         [] {
             Json m = bundledDescription();
             m["controllers"][0]["faults"] = faults(R"([{"opcode": "0x01010000", "status": 3}])");
             return m;
         },
         &kBundledTargets, {0}, nullptr},
        {"Corvane OEM query status",
         [] {
             Json m = bundledDescription();
             m["controllers"][0]["faults"] = faults(R"([{"opcode": "0x010E8481", "status": 4}])");
             return m;
         },
         &kBundledTargets, {0}, nullptr},
        {"second Corvane controller information EIO",
         [] {
             Json m = bundledDescription();
             m["controllers"][1]["faults"] = kInfoEio;
             return m;
         },
         &kBundledTargets, {1}, nullptr},
        {"Corvane driver node missing",
         [] {
             Json m = bundledDescription();
             m["drivers"]["corvane_sas_ioctl"] = 0;
             return m;
         },
         &kBundledTargets, {0, 1}, nullptr},
        {"Corvane controller information fails on the second run", bundledDescription, &kBundledTargets, {0},
         [](Json& state) { state["controllers"][0]["faults"] = kInfoEio; }},
        {"IR3 HBA whose adapter information always fails",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][1]["faults"] = kIocInfoEio;
             return m;
         },
         &kFourHbaTargets, {3, 4}, nullptr},
        {"IR3 HBA failing once in the IR3 flavour's walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][1]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {4}, nullptr},
        {"IR3 HBA failing once in the IT flavour's walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][1]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "skip": 3, "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {}, nullptr},
        {"IT HBA of an adapter type no flavour serves",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["iocInfo"] = Json{{"adapterType", 5}};
             return m;
         },
         &kFourHbaTargets, {2, 3}, nullptr},
        {"a Corvane controller and an HBA failing at once",
         [] {
             Json m = fourHbaMachine();
             m["controllers"][0]["faults"] = kInfoEio;
             m["hbas"][1]["faults"] = kIocInfoEio;
             return m;
         },
         &kFourHbaTargets, {0, 3, 4}, nullptr},
        // A SCSI host whose driver cannot be told may be a Corvane one:
        // the numbers after its place (the IT and IR3 HBAs, /c1 and /c2
        // when it is missed) are in doubt; /c0 sorts before it.
        {"Corvane host with an empty proc_name", [] { return secondCorvaneWith("procName", ""); }, &kBundledTargets,
         {1, 2}, nullptr},
        {"Corvane host without a proc_name", [] { return secondCorvaneWith("procName", nullptr); },
         &kBundledTargets, {1, 2}, nullptr},
        {"Corvane host whose proc_name names another driver once",
         [] { return secondCorvaneWith("procNameAnswers", Json::array({"mpt3sas", "corvane_sas"})); },
         &kBundledTargets, {1, 2}, nullptr},
        {"Corvane host whose proc_name is blank once",
         [] { return secondCorvaneWith("procNameAnswers", Json::array({"  ", "corvane_sas"})); }, &kBundledTargets,
         {1, 2}, nullptr},
        {"SCSI host of another driver in every read", [] { return secondCorvaneWith("procName", "ahci"); },
         &kForeignHostTargets, {}, nullptr},
        // A Corvane host whose device link does not give its place is a
        // failed controller; the Corvane numbers around it are in doubt.
        {"Corvane host without a device link", [] { return secondCorvaneWith("deviceLink", nullptr); },
         &kBundledTargets, {0, 1}, nullptr},
        {"Corvane host whose device link leads to another host",
         [] { return secondCorvaneWith("deviceLink", "/sys/class/scsi_host/host0/device"); }, &kBundledTargets,
         {0, 1}, nullptr},
        {"Corvane host whose device link leads to no PCI function",
         [] { return secondCorvaneWith("deviceLink", "/sys/block"); }, &kBundledTargets, {0, 1}, nullptr},
        {"Corvane host whose device link leads to nothing",
         [] { return secondCorvaneWith("deviceLink", "../../../0000:99:00.0/host1"); }, &kBundledTargets, {0, 1},
         nullptr},
        {"Corvane driver node that cannot be opened",
         [] {
             Json m = bundledDescription();
             m["devNodes"] = Json::parse(R"([{"path": "/dev/corvane_sas_ioctl_node", "type": "char",
                                              "major": 250, "minor": 0, "mode": 256, "openErrno": "EACCES"}])");
             return m;
         },
         &kBundledTargets, {0, 1}, nullptr},
        {"IT HBA answering one PORT FACTS as a switch",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["faults"] =
                 faults(R"([{"function": 5, "patch": [{"offset": 21, "width": 1, "value": 49}], "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {2, 3, 4, 5}, nullptr},
        {"IT HBA whose PORT FACTS cannot be read",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3COMMAND", "function": 5, "errno": "EIO"}])");
             return m;
         },
         &kFourHbaTargets, {3, 4, 5}, nullptr},
        {"IT HBA answering ENODEV once in each flavour's walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 2}])");
             return m;
         },
         &kFourHbaTargets, {}, nullptr},
        {"IT HBA answering ENODEV twice in the IR3 walk and once in the IT walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV", "times": 3}])");
             return m;
         },
         &kFourHbaTargets, {}, nullptr},
        {"IR3 HBA answering the IT adapter type once in the IR3 walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][1]["faults"] =
                 faults(R"([{"ioctl": "MPT3IOCINFO", "patch": [{"offset": 0, "width": 4, "value": 7}], "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {4}, nullptr},
        {"IT HBA answering an adapter type no flavour serves once in each walk",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["faults"] = faults(
                 R"([{"ioctl": "MPT3IOCINFO", "patch": [{"offset": 0, "width": 4, "value": 5}], "times": 1},
                     {"ioctl": "MPT3IOCINFO", "patch": [{"offset": 0, "width": 4, "value": 5}], "skip": 2, "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {2, 3}, nullptr},
        {"IT HBA on the IT walk's last ioc failing in the IT walk",
         [] {
             Json m = bundledWith("IT", 127, 4, "0000:45:00.0");
             m["hbas"][2]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "skip": 2, "times": 1}])");
             return m;
         },
         &kLastItIocTargets, {3, 4}, nullptr},
        {"IT HBA above the IT walk whose adapter information fails",
         [] {
             Json m = bundledWith("IT", 200, 4, "0000:45:00.0");
             m["hbas"].push_back(movedHba(m["hbas"][1], {{"5fffff1000f10", "5fffff1000f80"}, {"5000c5a0", "5000c5f0"},
                                                         {"5000c5a1", "5000c5f1"}},
                                          210, 5, "0000:46:00.0", "SIM-HBA-8i IR D"));
             m["hbas"][2]["faults"] = kIocInfoEio;
             return m;
         },
         &kAboveItWalkTargets, {4}, nullptr},
        {"IR3 flavour that cannot open the driver's node",
         [] {
             Json m = fourHbaMachine();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": "EPERM", "times": 1}])");
             return m;
         },
         &kFourHbaTargets, {4, 5}, nullptr},
        {"IT flavour that cannot open the driver's node",
         [] {
             Json m = fourHbaMachine();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": "EPERM", "skip": 1, "times": 1}])");
             return m;
         },
         // Only the IT flavour tells a switch: the IR3 numbers after its
         // HBAs are in doubt.
         &kFourHbaTargets, {2, 3, 4, 5}, nullptr},
        {"neither flavour can open the driver's node",
         [] {
             Json m = fourHbaMachine();
             m["mpt3sas"]["openFaults"] = faults(R"([{"errno": "EPERM"}])");
             return m;
         },
         &kFourHbaTargets, {2, 3, 4, 5}, nullptr},
        {"IT flavour failing after its list",
         [] {
             Json m = fourHbaMachine();
             for (Json& h : m["hbas"])
                 h["firmwareLog"] = {{"absent", true}};
             return m;
         },
         &kFourHbaTargets, {2, 3}, nullptr},
        {"every HBA answering ENODEV",
         [] {
             Json m = fourHbaMachine();
             for (Json& h : m["hbas"])
                 h["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "ENODEV"}])");
             return m;
         },
         &kCorvaneTargets, {}, nullptr},
        {"two HBAs failing at once",
         [] {
             Json m = fourHbaMachine();
             m["hbas"][0]["iocInfo"] = Json{{"adapterType", 5}};
             m["hbas"][1]["faults"] = kIocInfoEio;
             return m;
         },
         &kFourHbaTargets, {2, 3, 4}, nullptr},
    };
    return all;
}

// The destructive commands, by the objects of the controller the number
// names in a run in which nothing fails: a drive, a spare, a virtual drive
// and an enclosure of it.
struct Objects {
    const char* drive;
    const char* spare;
    const char* vd;
    const char* enclosure;
};

Objects objectsOf(Target::Kind kind)
{
    switch (kind) {
    case Target::Corvane:
        return {"e252/s2", "e252/s5", "v0", "e252"};
    case Target::It:
        return {"e0/s1", "e0/s2", "v0", "e0"};
    default:
        return {"e0/s1", "e0/s2", "v1", "e0"};
    }
}

const std::vector<std::string> kCommands = {
    "delete config force",
    "{vd} del force",
    "vall del force",
    "{drive} set offline",
    "{drive} set online",
    "{drive} set good force",
    "{drive} set jbod",
    "{drive} set missing",
    "{drive} start rebuild",
    "{drive} start erase simple",
    "erase nvsram",
    "flasherase",
    "restart",
    "download file=image.rom",
    "{drive} download src=drive.bin",
    "{enclosure} download src=expander.bin mode=5",
    "fall import",
    "fall del",
    "set securitykey=Quovarn123!@ keyid=numbers",
    "delete securitykey",
    "set config file=saved.cfg",
    "set factory defaults",
    "{drive} add hotsparedrive",
    "{spare} delete hotsparedrive",
};

// The command line for number n: objects written after /cN as their own
// path elements.
std::vector<std::string> commandLine(const std::string& pattern, int n, Target::Kind kind)
{
    const Objects o = objectsOf(kind);
    std::string text = pattern;
    const std::pair<const char*, const char*> fields[] = {
        {"{drive}", o.drive}, {"{spare}", o.spare}, {"{vd}", o.vd}, {"{enclosure}", o.enclosure}};
    for (const auto& [name, value] : fields)
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, std::strlen(name), value);
    std::vector<std::string> w = words(text);
    std::string path = "/c" + std::to_string(n);
    std::size_t first = 0;
    // An object (fall, vall, vN, eN, eN/sN) goes into the path.
    const bool object = w[0] == "fall" || w[0] == "vall" ||
                        ((w[0][0] == 'v' || w[0][0] == 'e') && w[0].size() > 1 && std::isdigit(static_cast<unsigned char>(w[0][1])));
    if (object) {
        path += "/" + w[0];
        first = 1;
    }
    std::vector<std::string> line{path};
    line.insert(line.end(), w.begin() + static_cast<long>(first), w.end());
    return line;
}

class VariantRuns : public testing::Test {
protected:
    struct Run {
        RunResult result;
        Json state;
        std::map<std::string, std::set<std::string>> kinds;
    };

    // A run on a fresh copy of the variant's machine (and, for a later
    // fault, of the state its first run left).
    Run runOn(const Variant& v, const std::vector<std::string>& args)
    {
        dir.write("machine.json", preparedMachine.dump());
        if (v.laterFault)
            dir.write("state.json", preparedState.dump());
        else
            std::remove(dir.file("state.json").c_str());
        std::remove(dir.file("trace").c_str());
        Run r;
        r.result = runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, args));
        std::ifstream state(dir.file("state.json"));
        if (state)
            r.state = Json::parse(state);
        r.kinds = requestKinds(dir.read("trace"));
        return r;
    }

    void prepare(const Variant& v)
    {
        preparedMachine = v.machine();
        if (!v.laterFault)
            return;
        // The first run finds nothing failing and leaves its state.
        dir.write("machine.json", preparedMachine.dump());
        std::remove(dir.file("state.json").c_str());
        ASSERT_EQ(runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, {"/call", "show"})).exitStatus, 0);
        std::ifstream in(dir.file("state.json"));
        preparedState = Json::parse(in);
        v.laterFault(preparedState);
        // The state stays newer than the description.
    }

    // The device's state after the run as discovery alone leaves it (the
    // quiet run's), and no kind of request that discovery does not send it
    // (the reads a confirmation repeats aside).
    static void expectAsDiscoveryLeftIt(const Run& r, const Run& quiet, const Target& t)
    {
        EXPECT_EQ(member(r.state, t), member(quiet.state, t)) << t.traceKey << " was changed";
        const auto seen = r.kinds.find(t.traceKey);
        if (seen == r.kinds.end())
            return;
        const auto base = quiet.kinds.find(t.traceKey);
        for (const std::string& kind : seen->second)
            EXPECT_TRUE(kConfirmationReads.count(kind) != 0 ||
                        (base != quiet.kinds.end() && base->second.count(kind) != 0))
                << t.traceKey << " was sent " << kind;
    }

    TempDir dir;
    Json preparedMachine;
    Json preparedState;
};

class NumberSafety : public VariantRuns, public testing::WithParamInterface<std::size_t> {};

// Every destructive command at the first number that must answer without
// sending anything; at every other number the commands that show where a
// number leads (a reset, a configuration clear, a drive state change and a
// download), which a shifted number would carry to another controller.
const std::vector<std::string> kProbes = {"restart", "delete config force", "{drive} set offline",
                                          "download file=image.rom"};

TEST_P(NumberSafety, EveryDestructiveCommandReachesOnlyTheControllerItsNumberNames)
{
    const Variant& v = variants()[GetParam()];
    SCOPED_TRACE(v.name);
    dir.write("image.rom", std::string(4096, '\x5a'));
    dir.write("drive.bin", std::string(4096, '\x11'));
    dir.write("expander.bin", std::string(4096, '\x22'));
    dir.write("saved.cfg", std::string(512, '\x33'));
    prepare(v);
    // A run that addresses no controller: discovery alone, every controller
    // numbered.
    const Run quiet = runOn(v, {"/c9", "show"});
    ASSERT_EQ(quiet.result.exitStatus, 0) << quiet.result.out << quiet.result.err;
    const std::vector<Target>& targets = *v.targets;
    const int firstRefused = v.refused.empty() ? -1 : *v.refused.begin();
    for (int n = 0; n < static_cast<int>(targets.size()); ++n) {
        const Target& named = targets[std::size_t(n)];
        const bool refused = v.refused.count(n) != 0;
        for (const std::string& pattern : n == firstRefused ? kCommands : kProbes) {
            const std::vector<std::string> line = commandLine(pattern, n, named.kind);
            std::string shown;
            for (const std::string& w : line)
                shown += w + " ";
            SCOPED_TRACE(shown);
            const Run r = runOn(v, line);
            if (refused) {
                EXPECT_NE(r.result.exitStatus, 0) << r.result.out;
                EXPECT_NE(r.result.out.find("Status = Failure"), std::string::npos) << r.result.out;
            }
            for (const Target& t : targets) {
                if (&t == &named && !refused)
                    continue;
                expectAsDiscoveryLeftIt(r, quiet, t);
            }
        }
    }
}


// With an HBA whose flavour no walk could tell (the IR3 HBA on ioc 1 of the
// four-HBA machine, its adapter information refused by the driver), the
// shows run, one line on standard error says which numbers are in doubt and
// why, and a command for such a number is answered with a failure document
// and sends nothing.
class NumberDoubt : public VariantRuns {
protected:
    const Variant& unidentifiedIr3()
    {
        for (const Variant& v : variants())
            if (std::string(v.name) == "IR3 HBA whose adapter information always fails")
                return v;
        return variants().front();
    }
    static std::string docs(const RunResult& r)
    {
        std::string out;
        const Json all = Json::parse(r.out);
        for (const Json& d : all["Controllers"]) {
            const Json& st = d["Command Status"];
            out += std::to_string(st["Controller"].get<int>()) + " " + st["Status"].get<std::string>() + " " +
                   st["Description"].get<std::string>() + "\n";
        }
        return out;
    }
};

const char* const kDoubtReason =
    "ioc 1 could not be identified: neither library flavour could read its adapter information "
    "(library code 0x8017, errno 5)";

TEST_F(NumberDoubt, ShowsRunAndSayOnceWhichNumbersMayDiffer)
{
    prepare(unidentifiedIr3());
    const Run r = runOn(unidentifiedIr3(), {"/call", "show", "J"});
    EXPECT_EQ(r.result.exitStatus, 0) << r.result.err;
    EXPECT_EQ(docs(r.result), "0 Success None\n1 Success None\n2 Success None\n"
                              "3 Failure Controller could not be initialized\n4 Success None\n5 Success None\n");
    // Ioc 1 may be among the IT HBAs (/c3), among the IR3 HBAs (/c4) or out
    // of the numbering (a switch: /c5 would be no controller).
    EXPECT_EQ(r.result.err, std::string("Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ") +
                                kDoubtReason +
                                "\nController 3 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n");
    // A number whose place no unknown HBA moves says nothing.
    const Run two = runOn(unidentifiedIr3(), {"/c2", "show"});
    EXPECT_EQ(two.result.exitStatus, 0);
    EXPECT_EQ(two.result.err, "");
    // The system summary names every controller by number: it says so too.
    const Run summary = runOn(unidentifiedIr3(), {"show"});
    EXPECT_EQ(summary.result.err,
              std::string("Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ") +
                  kDoubtReason + "\n");
}

// What standard error says of a command for /cN in doubt that was not
// sent: why, what still runs and what would clear the doubt.
std::string refusalOf(const std::string& reason, int n, const std::string& subject)
{
    return "Command not sent to /c" + std::to_string(n) + ": " + reason +
           ". Commands that only read a controller, such as show and get, still run on it; run the command again "
           "once " + subject + " can be read alike throughout a run (the kernel log and /sys/class/scsi_host may "
           "tell why it did not).\n";
}

// The refusal's row: short, the why on standard error.
std::string refusalRow(int n)
{
    return "/c" + std::to_string(n) + " may name another controller than in a run in which nothing fails";
}

std::string refusalOf(int n) { return refusalOf(kDoubtReason, n, "ioc 1"); }

// The DCMDs the Corvane reads below send, each one that moves data from the
// controller (or a selector in and the answer out) in the firmware's table:
// controller, drive, virtual drive, configuration, event, energy pack, SAS
// and log reads.
const std::set<std::string> kCorvaneReadOpcodes = {
    "0x01010000", "0x01020100", "0x01030100", "0x01040100", "0x01040300", "0x01040400", "0x01070200",
    "0x01080101", "0x01090200", "0x010C0100", "0x010E0201", "0x010E0301", "0x010E0302", "0x010E0384",
    "0x010E8481", "0x010F0600", "0x01140200", "0x01200100", "0x01200300", "0x01400100", "0x02010000",
    "0x02010100", "0x02020000", "0x02060000", "0x03010000", "0x03020000", "0x03080000", "0x03100200",
    "0x04010000", "0x04060100", "0x05010000", "0x05030000", "0x05050100", "0x05070100", "0x07010000",
    "0x07030000", "0x09010000"};

// Whether a request kind (as requestKinds gives it) only reads: a
// configuration page header or read, a firmware upload, a SCSI command that
// moves data in, NVMe identify and log pages, the mpt3sas driver's
// information and query ioctls; a Corvane DCMD of the list above, and the
// INQUIRY, RECEIVE DIAGNOSTIC RESULTS and ATA IDENTIFY pass-through the
// Corvane drive shows send.
bool readsOnly(const std::string& kind)
{
    auto has = [&](const char* part) { return kind.find(part) != std::string::npos; };
    if (has("name=CONFIG"))
        return has("action=HEADER") || has("action=READ_CURRENT") || has("action=READ_DEFAULT") ||
               has("action=READ_NVRAM");
    if (has("name=FW_UPLOAD") || has("name=IOC_FACTS") || has("name=PORT_FACTS"))
        return true;
    if (has("name=SCSI_IO") || has("name=RAID_SCSI_IO_PASSTHROUGH"))
        return has("dir=read");
    if (has("name=NVME_ENCAPSULATED"))
        return has("opcode=0x06") || has("opcode=0x02");
    for (const char* ioctl : {"ioctl=MPT3IOCINFO", "ioctl=MPT3DIAGQUERY", "ioctl=MPT3DIAGREADBUFFER",
                              "ioctl=MPT3ADDNLDIAGQUERY", "ioctl=MPT3EVENTQUERY", "ioctl=MPT3EVENTREPORT"})
        if (has(ioctl))
            return true;
    if (kind.rfind("cvf", 0) == 0) {
        const std::size_t at = kind.find("opcode=");
        if (at != std::string::npos)
            return kCorvaneReadOpcodes.count(kind.substr(at + 7, 10)) != 0;
        return has("cdb=12") || has("cdb=1c") || has("cdb=a1") || has("dir=read");
    }
    return false;
}

// A controller's state as a comparison with the state before sees it: the
// simulator keeps a record it was asked for (a query of the diagnostic
// buffers, a read of the consistency check schedule) where there was none,
// at its default; only what was there before can have been changed.
Json settled(Json state, const Json& before)
{
    if (!state.is_object() || !before.is_object())
        return state;
    for (auto it = state.begin(); it != state.end();)
        it = before.contains(it.key()) ? std::next(it) : state.erase(it);
    if (state.contains("diagBuffers") && state["diagBuffers"].contains("buffers") &&
        state["diagBuffers"]["buffers"].empty() && !before["diagBuffers"].contains("buffers"))
        state["diagBuffers"].erase("buffers");
    return state;
}

std::size_t linesOf(const std::string& trace, const std::string& key)
{
    std::size_t n = 0;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if ((" " + line + " ").find(" " + key + " ") != std::string::npos)
            ++n;
    return n;
}

// A command that only reads: a request kind it sends the controller (empty:
// any), and whether it is run with J too (the event and terminal log shows
// write their text even then).
struct ReadCase {
    std::string text;
    std::string sent;
    bool json = true;
};

// A number in doubt on each road: the machine, the number, the trace key of
// the controller it names in this run, the line on standard error and what
// standard error says of a refusal.
struct DoubtRoad {
    const char* name;
    Variant variant;
    int number;
    const char* key;
    std::string doubtLine;
    std::string refusal;
    // Commands that only read it, commands that may change it, and
    // commands of the road no processor serves.
    std::vector<ReadCase> reads;
    std::vector<std::string> changes;
    std::vector<std::string> unserved;
};

// More Corvane controllers than the driver map holds: the controllers may
// not all be counted, so every Corvane number is in doubt. /c0 is host 0.
Json crowdedCorvaneMachine()
{
    Json m = bundledDescription();
    const Json base = m["controllers"][1];
    for (int i = 0; i < 32; ++i) {
        Json c = base;
        c["hostNo"] = 100 + i;
        char pci[16];
        std::snprintf(pci, sizeof pci, "0000:%02x:00.0", 0x60 + i);
        c["pci"] = pci;
        char sas[24];
        std::snprintf(sas, sizeof sas, "0x5000c0a5%08x", 0x100 + i);
        c["sasAddress"] = sas;
        m["controllers"].push_back(c);
    }
    return m;
}

const std::vector<DoubtRoad>& doubtRoads()
{
    static const std::vector<DoubtRoad> roads = {
        {"HBA",
         variants()[6],
         4,
         "ioc=2",
         std::string("Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ") + kDoubtReason +
             "\n",
         refusalOf(4),
         {{"/c4 get firmware file=fw.bin", "name=FW_UPLOAD"},
          {"/c4 get bios file=bios.bin", "name=FW_UPLOAD"},
          {"/c4 db query type=trace", "ioctl=MPT3DIAGQUERY"},
          {"/c4 db get type=all", "name=CONFIG"},
          {"/c4 show vpd", "name=CONFIG"},
          {"/c4 compare firmware ver=24.00.00.00", "ioctl=MPT3IOCINFO"},
          {"/c4 show", "name=CONFIG"},
          {"/c4 show all", "name=CONFIG"},
          {"/c4/eall/sall show", "name=CONFIG"},
          {"/c4/eall show", "name=CONFIG"}},
         {"/c4/fall show securitykey=Quovarn123", "/c4 db release type=trace",
          "/c4 db register type=trace", "/c4 db unregister type=trace", "/c4 delete events",
          "/c4/e0/s1 start locate", "/c4 restart", "/c4 download file=image.rom", "/c4/fall import"},
         // An HBA's drives have no power-on hours show: as in any run.
         {"/c4/e0/s1 show poh", "/c4/e0/s1 stop repair", "/c4/e0/s1 start repair", "/c4 get snapdump"}},
        {"Corvane",
         {"more Corvane controllers than the map holds", crowdedCorvaneMachine, &kBundledTargets, {0}, nullptr},
         0,
         "host=0",
         // Every number may differ (the HBAs' after the Corvane ones, and
         // any number after the last one found), for the one cause, said
         // once.
         "Controller numbers /c0 and above may differ from a run in which nothing fails: the drivers serve more than "
         "32 controllers\n",
         refusalOf("the drivers serve more than 32 controllers", 0, "the Corvane controllers"),
         {{"/c0 get config file=saved.cfg", ""},
          {"/c0 get vpd file=vpd.bin", ""},
          {"/c0 show", ""},
          {"/c0 show all", ""},
          {"/c0/vall show", ""},
          {"/c0/eall/sall show", "cdb=a1"},
          {"/c0/eall show", ""},
          {"/c0 show events", "", false},
          {"/c0/fall show", ""},
          {"/c0 show snapdump", ""},
          {"/c0 show termlog", "opcode=0x01090200", false},
          {"/c0/e252/s2 show rebuild", ""},
          {"/c0/e252/s2 show poh ignoreselftest", ""}},
         {"/c0/e252/s2 show poh", "/c0/fall show securitykey=Quovarn123",
          "/c0/e252/s1 stop repair", "/c0/e252/s1 start repair", "/c0 get snapdump", "/c0 set config file=saved.cfg",
          "/c0 delete events", "/c0/e252/s2 start locate", "/c0 restart", "/c0/v0 expand size=1GB",
          "/c0 set securitykey=Quovarn123!@ keyid=numbers", "/c0/fall import", "/c0 download file=image.rom"},
         {"/c0 erase nvsram"}},
    };
    return roads;
}

class NumberDoubtRoad : public VariantRuns, public testing::WithParamInterface<std::size_t> {
protected:
    // The road's machine prepared, its files written, and a run that
    // addresses no controller: discovery alone.
    void SetUp() override
    {
        dir.write("image.rom", std::string(4096, '\x5a'));
        dir.write("saved.cfg", std::string(512, '\x33'));
        prepare(road().variant);
        quiet = runOn(road().variant, {"/c99", "show"});
        ASSERT_EQ(quiet.result.exitStatus, 0) << quiet.result.out;
        discovery = linesOf(dir.read("trace"), road().key);
    }
    const DoubtRoad& road() const { return doubtRoads()[GetParam()]; }
    const std::set<std::string>& kindsOf(const Run& r) const
    {
        static const std::set<std::string> none;
        return r.kinds.count(road().key) != 0 ? r.kinds.at(road().key) : none;
    }
    void expectNoControllerChanged(const Run& r)
    {
        for (const char* list : {"controllers", "hbas"})
            for (std::size_t i = 0; r.state.contains(list) && i < r.state[list].size(); ++i)
                EXPECT_EQ(settled(r.state[list][i], quiet.state[list][i]), quiet.state[list][i])
                    << list << "[" << i << "] was changed";
    }

    Run quiet;
    std::size_t discovery = 0;
};

// Commands that only read the controller run on a number in doubt, with the
// line that says the numbers are in doubt on standard error: the controller
// is sent the requests of the command, all of them reads, and no
// controller's state changes. The firmware backup, the diagnostic buffer's
// query and trigger get, the VPD show, the version compare, the
// configuration and VPD saves and the shows among them.
TEST_P(NumberDoubtRoad, CommandsThatOnlyReadRun)
{
    for (const ReadCase& c : road().reads) {
        const std::string& text = c.text;
        const std::string& sent = c.sent;
        for (const bool json : {false, true}) {
            if (json && !c.json)
                continue;
            std::vector<std::string> line = words(text);
            if (json)
                line.push_back("J");
            SCOPED_TRACE(text + (json ? " J" : ""));
            const Run r = runOn(road().variant, line);
            // Once; with J the console lines of a command (the VPD show's)
            // go to standard error too.
            const std::size_t said = r.result.err.find(road().doubtLine);
            EXPECT_NE(said, std::string::npos) << r.result.err;
            EXPECT_EQ(r.result.err.rfind(road().doubtLine), said);
            if (!json) {
                EXPECT_EQ(r.result.err, road().doubtLine);
            }
            EXPECT_EQ(r.result.out.find("Command not sent"), std::string::npos) << r.result.out;
            if (json) {
                const Json all = Json::parse(r.result.out);
                EXPECT_EQ(all["Controllers"][0]["Command Status"]["Controller"], road().number);
            } else {
                EXPECT_NE(r.result.out.find("Controller = " + std::to_string(road().number) + "\n"), std::string::npos)
                    << r.result.out;
            }
            // The command reached the controller, with reads alone (what
            // discovery sends every run aside).
            EXPECT_GT(linesOf(dir.read("trace"), road().key), discovery);
            const std::set<std::string>& before = kindsOf(quiet);
            bool seen = sent.empty();
            for (const std::string& kind : kindsOf(r)) {
                seen = seen || kind.find(sent) != std::string::npos;
                EXPECT_TRUE(before.count(kind) != 0 || readsOnly(kind)) << kind;
            }
            EXPECT_TRUE(seen) << sent;
            expectNoControllerChanged(r);
        }
    }
}

// A command that may change a controller is refused on a number in doubt
// and sends it nothing beyond what discovery sends, in text and J,
// whatever its verb: among them a drive's power-on hours (a self-test), a
// foreign show with a key (an unlock), a stop of a repair (carried under
// the show verb), the diagnostic buffer's release and a get snapdump that
// would take a new one.
TEST_P(NumberDoubtRoad, CommandsThatMayChangeAControllerAreRefused)
{
    const std::string n = std::to_string(road().number);
    for (const std::string& text : road().changes) {
        for (const bool json : {false, true}) {
            std::vector<std::string> line = words(text);
            if (json)
                line.push_back("J");
            SCOPED_TRACE(text + (json ? " J" : ""));
            const Run r = runOn(road().variant, line);
            EXPECT_EQ(r.result.exitStatus, 255);
            EXPECT_EQ(r.result.err, road().doubtLine + road().refusal);
            if (json) {
                const Json status = Json::parse(r.result.out)["Controllers"][0]["Command Status"];
                EXPECT_EQ(status["Status"], "Failure");
                EXPECT_EQ(status["Description"], "Command not sent: the controller number is uncertain");
                EXPECT_EQ(status["Detailed Status"][0], (Json{{"Ctrl", road().number},
                                                              {"Status", "Failure"},
                                                              {"ErrCd", 255},
                                                              {"ErrMsg", refusalRow(road().number)}}));
            } else {
                EXPECT_NE(r.result.out.find("Controller = " + n + "\nStatus = Failure\n"
                                            "Description = Command not sent: the controller number is uncertain\n"),
                          std::string::npos)
                    << r.result.out;
                EXPECT_NE(r.result.out.find("   " + n + " Failure   255 " + refusalRow(road().number) + " \n"),
                          std::string::npos)
                    << r.result.out;
            }
            EXPECT_EQ(linesOf(dir.read("trace"), road().key), discovery);
            expectNoControllerChanged(r);
        }
    }
}

// A command no processor of the road serves answers so on a number in
// doubt as in any run, not with the refusal, and sends the controller
// nothing beyond what discovery sends.
TEST_P(NumberDoubtRoad, CommandsNoProcessorServesAnswerUnsupported)
{
    for (const std::string& text : road().unserved) {
        for (const bool json : {false, true}) {
            std::vector<std::string> line = words(text);
            if (json)
                line.push_back("J");
            SCOPED_TRACE(text + (json ? " J" : ""));
            const Run r = runOn(road().variant, line);
            EXPECT_EQ(r.result.exitStatus, 255);
            EXPECT_EQ(r.result.err, road().doubtLine);
            if (json) {
                const Json status = Json::parse(r.result.out)["Controllers"][0]["Command Status"];
                EXPECT_EQ(status["Controller"], road().number);
                EXPECT_EQ(status["Status"], "Failure");
                EXPECT_EQ(status["Description"], "Un-supported command");
            } else {
                EXPECT_NE(r.result.out.find("Controller = " + std::to_string(road().number) +
                                            "\nStatus = Failure\nDescription = Un-supported command\n"),
                          std::string::npos)
                    << r.result.out;
            }
            EXPECT_EQ(linesOf(dir.read("trace"), road().key), discovery);
            expectNoControllerChanged(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, NumberDoubtRoad, testing::Range<std::size_t>(0, doubtRoads().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(doubtRoads()[info.param].name);
                         });

TEST_F(NumberDoubt, ACommandForANumberInDoubtIsNotSent)
{
    prepare(unidentifiedIr3());
    const std::string why = refusalRow(4);
    Run r = runOn(unidentifiedIr3(), {"/c4", "restart"});
    EXPECT_EQ(r.result.exitStatus, 255);
    EXPECT_NE(r.result.out.find("Controller = 4\nStatus = Failure\n"
                                "Description = Command not sent: the controller number is uncertain\n"),
              std::string::npos)
        << r.result.out;
    EXPECT_NE(r.result.out.find("   4 Failure   255 " + why + " \n"), std::string::npos) << r.result.out;
    EXPECT_EQ(r.kinds.count("ioc=2") ? r.kinds.at("ioc=2").count("mpt ioctl=MPT3HARDRESET") : 0u, 0u);

    r = runOn(unidentifiedIr3(), {"/c4", "restart", "J"});
    EXPECT_EQ(r.result.exitStatus, 255);
    const Json status = Json::parse(r.result.out)["Controllers"][0]["Command Status"];
    std::vector<std::string> keys;
    for (auto it = status.begin(); it != status.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"CLI Version", "Operating system", "Controller", "Status", "Description",
                                              "Detailed Status"}));
    EXPECT_EQ(status["Description"], "Command not sent: the controller number is uncertain");
    EXPECT_EQ(status["Detailed Status"][0], (Json{{"Ctrl", 4}, {"Status", "Failure"}, {"ErrCd", 255}, {"ErrMsg", why}}));
    EXPECT_EQ(r.result.err, std::string("Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ") +
                                kDoubtReason + "\n" + refusalOf(4));
}

// A controller that could not be brought up prints one document, with the
// code as the library gave it: here the driver answering EAGAIN until the
// library gives up (0xFFFFFFFF).
TEST_F(NumberDoubt, AFailedControllerPrintsOneDocumentWithTheCodeAsGiven)
{
    const Variant busyDriver{"EAGAIN", [] {
                                 Json m = bundledDescription();
                                 m["hbas"][0]["faults"] = faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EAGAIN"}])");
                                 return m;
                             },
                             &kBundledTargets, {2}, nullptr};
    prepare(busyDriver);
    Run r = runOn(busyDriver, {"/c2", "show"});
    EXPECT_EQ(r.result.exitStatus, 255);
    EXPECT_EQ(r.result.out.find("CLI Version"), r.result.out.rfind("CLI Version")) << r.result.out;
    EXPECT_NE(r.result.out.find("   2 Failure 4294967295 Invalid data \n"), std::string::npos) << r.result.out;
    // What it is stays unknown: it may be a switch, and the IR3 HBA /c2.
    EXPECT_EQ(r.result.err, "Controller numbers /c2 to /c3 may differ from a run in which nothing fails: ioc 0 could not "
                            "be identified: neither library flavour could read its adapter information (library code "
                            "0xffffffff, errno 11)\n"
                            "Controller 2 could not be initialized: Invalid data (library code 0xffffffff, errno 11)\n");
    r = runOn(busyDriver, {"/c2", "show", "J"});
    EXPECT_EQ(r.result.exitStatus, 255);
    const Json all = Json::parse(r.result.out);
    ASSERT_EQ(all["Controllers"].size(), 1u);
    EXPECT_EQ(all["Controllers"][0]["Command Status"]["Detailed Status"][0]["ErrCd"], 4294967295u);
}

// The numbers in doubt are computed over every combination of the unknown
// HBAs' flavours: on five HBAs (IT on iocs 0, 2 and 4, IR3 on iocs 1 and 3)
// with both IR3 HBAs' adapter information refused, ioc 1 being one of
// IR3's moves every HBA after it, ioc 3 being one moves only ioc 4 and
// itself; ioc 0 moves in none. Each number names what it depends on.
TEST_F(NumberDoubt, EachNumberDependsOnTheUnknownHbasWhosePlaceMovesIt)
{
    const Variant twoUnknown{"two unknown HBAs",
                             [] {
                                 Json m = fourHbaMachine();
                                 m["hbas"].push_back(movedHba(m["hbas"][0],
                                                              {{"5fffff1000e0f", "5fffff1000e9f"},
                                                               {"5fffff3000e0f", "5fffff3000e9f"},
                                                               {"5000c5a0", "5000c590"}},
                                                              4, 6, "0000:47:00.0", "SIM-HBA-16i IT E"));
                                 m["hbas"][1]["faults"] = kIocInfoEio;
                                 m["hbas"][3]["faults"] = kIocInfoEio;
                                 return m;
                             },
                             &kFourHbaTargets, {3, 4, 5, 6}, nullptr};
    prepare(twoUnknown);
    auto unknown = [](int ioc) {
        return "ioc " + std::to_string(ioc) +
               " could not be identified: neither library flavour could read its adapter information "
               "(library code 0x8017, errno 5)";
    };
    const std::string both = unknown(1) + "; " + unknown(3);
    Run r = runOn(twoUnknown, {"/call", "show", "J"});
    EXPECT_EQ(r.result.exitStatus, 0) << r.result.err;
    EXPECT_EQ(docs(r.result), "0 Success None\n1 Success None\n2 Success None\n"
                              "3 Failure Controller could not be initialized\n4 Success None\n"
                              "5 Failure Controller could not be initialized\n6 Success None\n");
    EXPECT_EQ(r.result.err, "Controller numbers /c3 to /c6 may differ from a run in which nothing fails: " + both +
                                "\nController 3 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n"
                                "Controller 5 could not be initialized: Command failed by OS (library code 0x8017, errno 5)\n");
    // /c2 moves in no combination: it says nothing and runs.
    r = runOn(twoUnknown, {"/c2", "show"});
    EXPECT_EQ(r.result.exitStatus, 0);
    EXPECT_EQ(r.result.err, "");
    // /c4 (ioc 2) moves only with ioc 1; /c6 (ioc 4) with either.
    const struct {
        int number;
        std::string why;
        const char* ioc;
        const char* clearedBy;
    } refusals[] = {{4, unknown(1), "ioc=2", "ioc 1"}, {6, both, "ioc=4", "ioc 1 and ioc 3"}};
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.number);
        const std::string n = std::to_string(row.number);
        r = runOn(twoUnknown, {"/c" + n, "restart", "J"});
        EXPECT_EQ(r.result.exitStatus, 255);
        const Json status = Json::parse(r.result.out)["Controllers"][0]["Command Status"];
        EXPECT_EQ(status["Description"], "Command not sent: the controller number is uncertain");
        EXPECT_EQ(status["Detailed Status"][0]["ErrMsg"], refusalRow(row.number));
        EXPECT_NE(r.result.err.find(refusalOf(row.why, row.number, row.clearedBy)), std::string::npos) << r.result.err;
        EXPECT_EQ(r.kinds.count(row.ioc) ? r.kinds.at(row.ioc).count("mpt ioctl=MPT3HARDRESET") : 0u, 0u);
    }
}

// The IT walk covers iocs 0 to 127: an IT HBA on ioc 127 whose adapter
// information the IT walk could not read, which only the IR3 walk
// identifies, keeps its IT place (/c3) as a failed controller, before the
// IR3 HBA; one on ioc 128, which no flavour serves, keeps its place among
// the IR3 HBAs (/c5) as a failed controller.
TEST_F(NumberDoubt, AnItHbaOnTheLastIocOfTheItWalkKeepsItsPlace)
{
    const Variant edge{"IT HBA on ioc 127",
                       [] {
                           Json m = bundledWith("IT", 127, 4, "0000:45:00.0");
                           m["hbas"][2]["faults"] =
                               faults(R"([{"ioctl": "MPT3IOCINFO", "errno": "EIO", "skip": 2, "times": 1}])");
                           m["hbas"].push_back(movedHba(m["hbas"][0],
                                                        {{"5fffff1000e0f", "5fffff1000eaf"},
                                                         {"5fffff3000e0f", "5fffff3000eaf"},
                                                         {"5000c5a0", "5000c580"}},
                                                        128, 5, "0000:46:00.0", "SIM-HBA-16i IT F"));
                           return m;
                       },
                       &kLastItIocTargets, {3}, nullptr};
    prepare(edge);
    Run r = runOn(edge, {"/call", "show", "J"});
    EXPECT_EQ(docs(r.result), "0 Success None\n1 Success None\n2 Success None\n"
                              "3 Failure Controller could not be initialized\n4 Success None\n"
                              "5 Failure Controller could not be initialized\n");
    // Only the IT walk reads PORT FACTS: with its read failed, whether ioc
    // 127 is a switch is not known, and the IR3 numbers after it are in
    // doubt.
    EXPECT_EQ(r.result.err, "Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ioc 127 could "
                            "not be identified: the IT flavour could not read its adapter information (library code "
                            "0x8017, errno 5), so whether it is a switch is not known\n"
                            "Controller 3 could not be initialized: Command failed by OS (library code 0x8017)\n"
                            "Controller 5 could not be initialized: it answered adapter type 0x7, which no library "
                            "flavour serves above ioc 127\n");
    const Run quiet = runOn(edge, {"/c9", "show"});
    for (const char* command : {"delete config force", "restart"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> line = {"/c3"};
        for (const std::string& w : words(command))
            line.push_back(w);
        r = runOn(edge, line);
        EXPECT_EQ(r.result.exitStatus, 23); // the code 0x8017 the failed controller answers
        EXPECT_EQ(member(r.state, {"ioc=1", "hbas", 1, Target::Ir3}), member(quiet.state, {"ioc=1", "hbas", 1, Target::Ir3}));
        for (const char* ioc : {"ioc=1", "ioc=127", "ioc=128"})
            for (const std::string& kind : r.kinds.count(ioc) ? r.kinds.at(ioc) : std::set<std::string>{})
                EXPECT_TRUE(quiet.kinds.count(ioc) && quiet.kinds.at(ioc).count(kind)) << ioc << " was sent " << kind;
    }
}

// An HBA the driver serves that no flavour takes keeps its place as a failed
// controller, whatever the reason: an adapter type no flavour serves, or
// the IT flavour's above the last ioc the IT flavour walks (127), the
// copy's own or one read so in every read. The bundled machine with the
// copy and an IR3 HBA on ioc 255: up to ioc 127 the copy is /c3 among the
// IT HBAs, above it /c4 among the IR3 HBAs, the last IR3 HBA /c5. Above
// the IT walk whatever stands on a number the driver serves keeps that
// place, so the numbers after it are those of a run in which it answers
// its own type; up to it an unserved type may be a misread IR3 HBA or
// switch, and the numbers from its place on are in doubt.
TEST_F(NumberDoubt, AnHbaNoFlavourTakesKeepsItsPlace)
{
    const auto servedNoWhere = [](int type) {
        return "it answered adapter type 0x" + std::to_string(type) + ", which no library flavour serves";
    };
    const std::string aboveIt = servedNoWhere(7) + " above ioc 127";
    const auto doubtFrom = [&](int ioc) {
        return "Controller numbers /c3 to /c5 may differ from a run in which nothing fails: ioc " +
               std::to_string(ioc) + " could not be identified: " + servedNoWhere(5) + "\n";
    };
    const struct {
        const char* flavour; // of the copy
        int ioc;
        int answers; // the adapter type it answers in every read; 0: its own
        int number;
        std::string failure; // why it could not be initialized; empty: it runs
        std::string doubt;   // the line on standard error; empty: none
        const char* next;    // the HBA a reset of the next number reaches; null: refused
    } rows[] = {
        {"IT", 2, 0, 3, "", "", "ioc=1"},
        {"IT", 127, 0, 3, "", "", "ioc=1"},
        {"IT", 128, 0, 4, aboveIt, "", "ioc=255"},
        {"IT", 200, 0, 4, aboveIt, "", "ioc=255"},
        {"IT", 254, 0, 4, aboveIt, "", "ioc=255"},
        {"IR3", 128, 7, 4, aboveIt, "", "ioc=255"},
        {"IR3", 200, 7, 4, aboveIt, "", "ioc=255"},
        {"IR3", 128, 0, 4, "", "", "ioc=255"},
        {"IT", 2, 5, 3, servedNoWhere(5), doubtFrom(2), nullptr},
        {"IT", 127, 5, 3, servedNoWhere(5), doubtFrom(127), nullptr},
        {"IT", 128, 5, 4, servedNoWhere(5), "", "ioc=255"},
        {"IR3", 254, 5, 4, servedNoWhere(5), "", "ioc=255"},
    };
    const auto resets = [](const Run& r) {
        std::set<std::string> iocs;
        for (const auto& [key, kinds] : r.kinds)
            if (kinds.count("mpt ioctl=MPT3HARDRESET") != 0)
                iocs.insert(key);
        return iocs;
    };
    for (const auto& row : rows) {
        const std::string copy = "ioc=" + std::to_string(row.ioc);
        SCOPED_TRACE(std::string(row.flavour) + " " + copy + " answering " + std::to_string(row.answers));
        const Variant v{"", [&row] {
                            Json m = bundledWith(row.flavour, row.ioc, 4, "0000:45:00.0");
                            if (row.answers != 0)
                                m["hbas"][2]["iocInfo"] = Json{{"adapterType", row.answers}};
                            return withLastIr3(m);
                        },
                        &kBundledTargets, {}, nullptr};
        prepare(v);
        Run r = runOn(v, {"/call", "show", "J"});
        EXPECT_EQ(r.result.exitStatus, 0) << r.result.err;
        std::string all;
        for (int n = 0; n < 6; ++n)
            all += std::to_string(n) +
                   (n == row.number && !row.failure.empty() ? " Failure Controller could not be initialized\n"
                                                             : " Success None\n");
        EXPECT_EQ(docs(r.result), all);
        const std::string failed = row.failure.empty() ? ""
                                                       : "Controller " + std::to_string(row.number) +
                                                             " could not be initialized: " + row.failure + "\n";
        EXPECT_EQ(r.result.err, row.doubt + failed);
        // Its own number: a failed HBA answers why (code 0x800A) and is
        // sent nothing; one a flavour takes is reset.
        const std::string own = "/c" + std::to_string(row.number);
        r = runOn(v, {own, "restart"});
        if (row.failure.empty()) {
            EXPECT_EQ(r.result.exitStatus, 0) << r.result.out;
            EXPECT_EQ(resets(r), std::set<std::string>{copy});
        } else {
            EXPECT_EQ(r.result.exitStatus, 10) << r.result.out;
            EXPECT_NE(r.result.out.find("   " + std::to_string(row.number) + " Failure 32778 " + row.failure + " \n"),
                      std::string::npos)
                << r.result.out;
            EXPECT_EQ(resets(r), std::set<std::string>{});
        }
        const std::string next = "/c" + std::to_string(row.number + 1);
        r = runOn(v, {next, "restart", "J"});
        if (row.next != nullptr) {
            EXPECT_EQ(r.result.exitStatus, 0) << r.result.out << r.result.err;
            EXPECT_EQ(resets(r), std::set<std::string>{row.next});
            // Certain: nothing said of it, nor of the failed HBA it does
            // not name.
            EXPECT_EQ(r.result.err, "");
        } else {
            EXPECT_EQ(r.result.exitStatus, 255) << r.result.out;
            EXPECT_EQ(Json::parse(r.result.out)["Controllers"][0]["Command Status"]["Description"],
                      "Command not sent: the controller number is uncertain");
            EXPECT_EQ(resets(r), std::set<std::string>{});
        }
    }
}

std::string variantName(const testing::TestParamInfo<std::size_t>& info)
{
    return paramName(variants()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Discovery, NumberSafety, testing::Range<std::size_t>(0, variants().size()), variantName);

// What a command for every controller leaves out on each machine of the
// table, by the device's key in the trace: the devices discovery could not
// bring up (they answer that they could not be initialized) and those whose
// own place it could not settle (an HBA no flavour identified, one of the
// IT adapter type that may be a switch, a Corvane controller of unknown
// PCI place). A SCSI host of unknown driver is no controller of the run and
// takes no number. Every other device a run in which nothing fails numbers
// gets the command, once, in the order of the list.
const std::map<std::string, std::set<std::string>>& everyControllerLeavesOut()
{
    static const std::map<std::string, std::set<std::string>> all = {
        {"Corvane controller information EIO", {"host=0"}},
        {"Corvane controller information status", {"host=0"}},
        {"Corvane OEM query status", {"host=0"}},
        {"second Corvane controller information EIO", {"host=1"}},
        {"Corvane driver node missing", {"host=0", "host=1"}},
        {"Corvane controller information fails on the second run", {"host=0"}},
        {"IR3 HBA whose adapter information always fails", {"ioc=1"}},
        // The IR3 flavour could not list it: it could not be brought up.
        {"IR3 HBA failing once in the IR3 flavour's walk", {"ioc=1"}},
        {"IR3 HBA failing once in the IT flavour's walk", {}},
        {"IT HBA of an adapter type no flavour serves", {"ioc=0"}},
        {"a Corvane controller and an HBA failing at once", {"host=0", "ioc=1"}},
        {"Corvane host with an empty proc_name", {"host=1"}},
        {"Corvane host without a proc_name", {"host=1"}},
        {"Corvane host whose proc_name names another driver once", {"host=1"}},
        {"Corvane host whose proc_name is blank once", {"host=1"}},
        {"SCSI host of another driver in every read", {}},
        // A host of unknown PCI place: failed, and the other host's
        // number in doubt, though it is settled itself.
        {"Corvane host without a device link", {"host=1"}},
        {"Corvane host whose device link leads to another host", {"host=1"}},
        {"Corvane host whose device link leads to no PCI function", {"host=1"}},
        {"Corvane host whose device link leads to nothing", {"host=1"}},
        {"Corvane driver node that cannot be opened", {"host=0", "host=1"}},
        {"IT HBA answering one PORT FACTS as a switch", {"ioc=0"}},
        // It may be a switch: unsettled, and refused.
        {"IT HBA whose PORT FACTS cannot be read", {"ioc=2"}},
        {"IT HBA answering ENODEV once in each flavour's walk", {}},
        {"IT HBA answering ENODEV twice in the IR3 walk and once in the IT walk", {}},
        {"IR3 HBA answering the IT adapter type once in the IR3 walk", {"ioc=1"}},
        {"IT HBA answering an adapter type no flavour serves once in each walk", {"ioc=0"}},
        {"IT HBA on the IT walk's last ioc failing in the IT walk", {"ioc=127"}},
        // Ioc 200 keeps its place as a controller no flavour serves (an IT
        // HBA above the IT walk) and is sent nothing.
        {"IT HBA above the IT walk whose adapter information fails", {"ioc=200"}},
        {"IR3 flavour that cannot open the driver's node", {"ioc=1", "ioc=3"}},
        // The IR3 HBAs' numbers are in doubt (only the IT flavour tells a
        // switch), but the IR3 walk identified them.
        {"IT flavour that cannot open the driver's node", {"ioc=0", "ioc=2"}},
        {"neither flavour can open the driver's node", {"ioc=0", "ioc=1", "ioc=2", "ioc=3"}},
        {"IT flavour failing after its list", {"ioc=0", "ioc=2"}},
        {"every HBA answering ENODEV", {}},
        {"two HBAs failing at once", {"ioc=0", "ioc=1"}},
    };
    return all;
}

// The changes run for every controller: the command, and the parts of the
// request that carries it to a Corvane controller and to an HBA (none: the
// road does not carry it; its controllers answer without it).
// A reset of each road, a property set of the Corvane controllers (the
// HBAs have no such property and answer so without a request) and a drive
// locate of the HBAs (the Corvane controllers have no such drive).
struct EveryChange {
    const char* path; // after /call
    const char* text;
    ChangeRequests requests;
};
const std::vector<EveryChange>& everyChanges()
{
    static const std::vector<EveryChange> all = {
        {"", "restart", kRestartRequests},
        {"", "set alarm=off", {{"opcode=0x01030300"}, {}}},
        {"/e0/s1", "start locate", {{}, {"name=SCSI_ENCLOSURE_PROCESSOR", "action=write"}}},
    };
    return all;
}

// CI runs the reset on every machine and each of the other changes on one
// machine in four, in turn; QUOVARN_WHOLE_FAULT_TABLE=1 (tools/fault-table)
// runs every change on every machine.
bool runsEveryChange(std::size_t variant, std::size_t change)
{
    const char* whole = std::getenv("QUOVARN_WHOLE_FAULT_TABLE");
    if (change == 0 || (whole != nullptr && std::string(whole) == "1"))
        return true;
    return variant % 4 == 2 * change - 1;
}

class EveryControllerTable : public VariantRuns, public testing::WithParamInterface<std::size_t> {};

// For each machine of the table: /call restart and /call delete events (a
// change of each road) reach exactly the devices of a run in which nothing
// fails less the ones the machine leaves out, each once, in the order of
// the list; every other device (those left out, a switch, an HBA no flavour
// serves) is sent nothing beyond what discovery sends and keeps its state;
// each numbered controller prints one document, those left out a failure.
TEST_P(EveryControllerTable, ACommandForEveryControllerReachesEachIdentifiedDeviceOnceInListOrder)
{
    const Variant& v = variants()[GetParam()];
    SCOPED_TRACE(v.name);
    const auto leftOut = everyControllerLeavesOut().find(v.name);
    ASSERT_NE(leftOut, everyControllerLeavesOut().end()) << "the table says nothing of " << v.name;
    prepare(v);
    const Run quiet = runOn(v, {"/c99", "show"});
    ASSERT_EQ(quiet.result.exitStatus, 0) << quiet.result.out << quiet.result.err;
    // Every device of the machine, numbered in a run in which nothing fails
    // or not.
    std::vector<Target> devices;
    for (std::size_t i = 0; i < preparedMachine["controllers"].size(); ++i)
        devices.push_back({"host=" + std::to_string(preparedMachine["controllers"][i]["hostNo"].get<int>()),
                           "controllers", int(i), Target::Corvane});
    for (std::size_t i = 0; preparedMachine.contains("hbas") && i < preparedMachine["hbas"].size(); ++i)
        devices.push_back({"ioc=" + std::to_string(preparedMachine["hbas"][i]["ioc"].get<int>()), "hbas", int(i),
                           Target::It});
    for (std::size_t c = 0; c < everyChanges().size(); ++c) {
        const EveryChange& change = everyChanges()[c];
        if (!runsEveryChange(GetParam(), c))
            continue;
        SCOPED_TRACE(change.text);
        std::vector<std::string> expected;
        for (const Target& t : *v.targets)
            if (leftOut->second.count(t.traceKey) == 0 &&
                !(t.kind == Target::Corvane ? change.requests.corvane : change.requests.hba).empty())
                expected.push_back(t.traceKey);
        std::vector<std::string> line = {std::string("/call") + change.path};
        for (const std::string& w : words(change.text))
            line.push_back(w);
        line.push_back("J");
        const Run r = runOn(v, line);
        EXPECT_EQ(devicesSent(dir.read("trace"), change.requests), expected) << r.result.err;
        // One document per numbered controller, in number order.
        const Json all = Json::parse(r.result.out);
        int last = -1;
        for (const Json& doc : all["Controllers"]) {
            EXPECT_GT(doc["Command Status"]["Controller"].get<int>(), last);
            last = doc["Command Status"]["Controller"].get<int>();
        }
        // Those left out, and the devices a run in which nothing fails does
        // not number, keep their state and are sent nothing discovery does
        // not send them.
        for (const Target& d : devices) {
            const bool numbered = std::any_of(v.targets->begin(), v.targets->end(),
                                              [&d](const Target& t) { return t.traceKey == d.traceKey; });
            if (!numbered || leftOut->second.count(d.traceKey) != 0)
                expectAsDiscoveryLeftIt(r, quiet, d);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Discovery, EveryControllerTable, testing::Range<std::size_t>(0, variants().size()),
                         variantName);

} // namespace
} // namespace quovarn::test::numbering

#endif
