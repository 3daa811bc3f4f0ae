// A machine description whose value has the wrong type ends quovarn-sim
// with exit status 70 and one message naming the value's key path from the
// description's top, for keys of every kind of object: the host, the clock,
// the kernel log, controllers and their drives, virtual drives and their
// partition tables, raw records, faults, HBAs, their devices, disks, pages
// and faults. Values of the forms the description takes (numbers as texts,
// bits as 0 or 1) are taken.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using quovarn::test::RunOptions;
using quovarn::test::RunResult;
using quovarn::test::runProgram;

#ifdef QUOVARN_SIM_BIN

// Parses the file anew on each call, so a change one case makes to its machine does not reach the
// next.
json bundled()
{
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    return json::parse(in);
}

// One wrong value and the start of the message it must cause. pointer and path can differ in
// depth: a case may put in a whole partition table at pointer and have the wrong value deep inside
// it, at path.
struct BadValue {
    const char* pointer; // where the test puts the value (a JSON pointer)
    json value;
    const char* path;    // the key path the message names
    const char* reason;  // what it says the value must be
};

// Runs the simulator program on a changed description inside a temporary directory. The directory
// lives for one test, so the runs within that test share the same file paths, and each starts by
// writing machine.json again.
class DescriptionTypes : public ::testing::Test {
protected:
    RunResult run(const json& machine, std::vector<std::string> args = {"/call", "show"})
    {
        dir.write("machine.json", machine.dump());
        // Takes away the state of the run before, so that each run begins from the description
        // alone and a later check for state.json tells about this run. On the first run there is
        // no file, and the failed removal does no harm.
        std::remove(dir.file("state.json").c_str());
        RunOptions o;
        o.args = std::move(args);
        // Files a command writes under a relative name land in the temporary directory.
        o.cwd = dir.path();
        // Both paths go in through the environment, which points the program at this test's own
        // files.
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")}, {"QUOVARN_SIM_STATE", dir.file("state.json")}};
        return runProgram(QUOVARN_SIM_BIN, o);
    }
    quovarn::test::TempDir dir;
};

TEST_F(DescriptionTypes, AValueOfTheWrongTypeEndsTheRunWithItsKeyPath)
{
    // Bits given as true and as 1 are accepted, so the first two entries pass and the message must
    // name the third, entries[2], where the braces around 1 make a list.
    const json mbr = {{"scheme", "mbr"}, {"entries", {{{"boot", true}}, {{"boot", 1}}, {{"boot", {1}}}}}};
    // In these initialisers braces around a single number, as in {1}, make a list, empty braces
    // make null, and braces around pairs of key and value make an object. A reason may be just the
    // beginning of what the program says, such as "must be a number" without what was found
    // instead, because the loop compares the start of the message.
    const std::vector<BadValue> cases = {
        // The host, the clock, the kernel log, the device nodes, the drivers.
        {"/host/nodename", 1, "host.nodename", "must be a text, not a number"},
        {"/host/memTotalKiB", "lots", "host.memTotalKiB", "must be a number"},
        {"/clock/now", "soon", "clock.now", "must be a number"},
        {"/clock/realTime", json::array(), "clock.realTime", "must be true or false (or 0 or 1), not a list"},
        {"/kernelLog/records/1/text", 5, "kernelLog.records[1].text", "must be a text, not a number"},
        {"/kernelLog/records/0/usec", json::object(), "kernelLog.records[0].usec", "must be a number, not an object"},
        {"/devNodes", json::object(), "devNodes", "must be a list, not an object"},
        {"/drivers/corvane_sas_ioctl", "high", "drivers.corvane_sas_ioctl", "must be a number"},
        // A controller.
        {"/controllers/1/hostNo", "one", "controllers[1].hostNo", "must be a number"},
        {"/controllers/0/driver", 5, "controllers[0].driver", "must be a text, not a number"},
        {"/controllers/0/pci", 3, "controllers[0].pci", "must read like 0000:03:00.0"},
        {"/controllers/0/info", json::array(), "controllers[0].info", "must be an object, not a list"},
        {"/controllers/0/info/productName", 7, "controllers[0].info.productName", "must be a text, not a number"},
        {"/controllers/0/images", json::object(), "controllers[0].images", "must be a list, not an object"},
        {"/controllers/0/records/0x010C0700", 5, "controllers[0].records.0x010C0700", "must be a hex text"},
        {"/controllers/0/propertyFields/predFailPollInterval", "fast", "controllers[0].propertyFields.predFailPollInterval",
         "must be a number"},
        {"/controllers/0/energyPack", 6, "controllers[0].energyPack", "must be an object, not a number"},
        // Its drives, arrays, virtual drives and their partition tables.
        {"/controllers/0/drives/1/rawBlocks", {1}, "controllers[0].drives[1].rawBlocks", "must be a number, not a list"},
        {"/controllers/0/drives/0/state", json::object(), "controllers[0].drives[0].state", "must be a number"},
        {"/controllers/0/drives/2/serial", false, "controllers[0].drives[2].serial", "must be a text"},
        {"/controllers/0/drives/0/sasAddress/1", "far", "controllers[0].drives[0].sasAddress[1]", "must be a number"},
        {"/controllers/0/drives/0/inquiry", "xyz", "controllers[0].drives[0].inquiry", "must be hex digits"},
        {"/controllers/0/arrays/0/members/1", "two", "controllers[0].arrays[0].members[1]", "must be a number"},
        {"/controllers/0/lds/0/spans/0/blocks", {}, "controllers[0].lds[0].spans[0].blocks", "must be a number"},
        {"/controllers/0/lds/0/name", 3, "controllers[0].lds[0].name", "must be a text, not a number"},
        {"/controllers/0/lds/0/partitions", mbr, "controllers[0].lds[0].partitions.entries[2].boot",
         "must be true or false (or 0 or 1), not a list"},
        {"/controllers/0/lds/1/partitions", {{"scheme", "gpt"}, {"entries", {{{"first", "2048"}, {"last", false}}, {{"type", 12}}}}},
         "controllers[0].lds[1].partitions.entries[1].type", "must be efi, reserved, data or a hex GUID, not a number"},
        {"/controllers/0/lds/1/partitions", {{"entries", {{{"count", "many"}}}}},
         "controllers[0].lds[1].partitions.entries[0].count", "must be a number"},
        {"/controllers/0/lds/0/blocks", {{"0", 17}}, "controllers[0].lds[0].blocks.0", "must be a hex text, not a number"},
        // Faults of a controller and of a drive.
        {"/controllers/0/faults", {{{"opcode", "0x01010000"}, {"status", "busy"}}}, "controllers[0].faults[0].status",
         "must be a number"},
        {"/controllers/0/drives/0/faults", {{{"cdb", json::array()}}}, "controllers[0].drives[0].faults[0].cdb",
         "must be a number, not a list"},
        {"/controllers/0/faults", {{{"patch", {{{"offset", 4}, {"value", "big"}}}}}},
         "controllers[0].faults[0].patch[0].value", "must be a number"},
        // The driver, an HBA, its pages, devices, disks and faults.
        {"/mpt3sas/loaded", json::array(), "mpt3sas.loaded", "must be a number, not a list"},
        {"/hbas/0/ioc", "two", "hbas[0].ioc", "must be a number"},
        {"/hbas/1/firmware", 1, "hbas[1].firmware", "must be a text, not a number"},
        {"/hbas/0/pcie/width", "wide", "hbas[0].pcie.width", "must be a number"},
        {"/hbas/0/iocFacts/MaxPersistentEntries", "many", "hbas[0].iocFacts.MaxPersistentEntries", "must be a number"},
        {"/hbas/0/configPages/0/number", "seven", "hbas[0].configPages[0].number", "must be a number"},
        {"/hbas/0/configPages/0/fields/IOCTemperature", "hot", "hbas[0].configPages[0].fields.IOCTemperature",
         "must be a number"},
        {"/hbas/0/sasDevices/1/drive/revision", 5, "hbas[0].sasDevices[1].drive.revision", "must be a text, not a number"},
        {"/hbas/0/sasDevices/1/drive/boardVersion", 5, "hbas[0].sasDevices[1].drive.boardVersion", "must be hex"},
        {"/hbas/0/sasDevices/2/drive/mbr", {{{"status", "active"}}}, "hbas[0].sasDevices[2].drive.mbr[0].status",
         "must be a number"},
        {"/hbas/0/sasDevices/2/drive/gpt", {{"partitions", {{{"first", "start"}}}}},
         "hbas[0].sasDevices[2].drive.gpt.partitions[0].first", "must be a number"},
        {"/hbas/0/sasDevices/2/drive/sectors", {{"1", 7}}, "hbas[0].sasDevices[2].drive.sectors.1",
         "must be a hex text, not a number"},
        {"/hbas/0/sasDevices/2/drive/faults", {{{"lun", "first"}}}, "hbas[0].sasDevices[2].drive.faults[0].lun",
         "must be a number"},
        {"/hbas/0/faults", {{{"times", "often"}}}, "hbas[0].faults[0].times", "must be a number"},
    };
    const std::string description = dir.file("machine.json");
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.pointer);
        json m = bundled();
        // operator[] with a JSON pointer adds a missing key to an object, so a case can also set a
        // key that the bundled description leaves out.
        m[json::json_pointer(c.pointer)] = c.value;
        const RunResult r = run(m);
        EXPECT_EQ(r.exitStatus, 70) << r.out << r.err;
        const std::string head = "quovarn-sim: machine description " + description + ": " + c.path + ": " + c.reason;
        // rfind from position 0 finds the head at 0 or not at all, so this asks whether the
        // message starts with it. More text may follow, since some reasons in the table are cut
        // short.
        EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
        // One newline means one message: the run ends at the wrong value and reports nothing after
        // it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The run has to end before the command prints or saves anything, so standard output stays
        // empty and no state file appears.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(dir.exists("state.json"));
    }
}

TEST_F(DescriptionTypes, AValueOnlyARequestReadsEndsTheRunWhenTheRequestComes)
{
    // The flash erase reads whether erases are forbidden: a text is no bit.
    json m = bundled();
    m["controllers"][0]["eraseForbidden"] = "no";
    EXPECT_EQ(run(m).exitStatus, 0) << "a run that sends no erase never reads it";
    // The same description now fails, because this command makes the simulator read the key. The
    // message gives the bare key, without controllers[0] in front, and is compared whole.
    const RunResult r = run(m, {"/c0", "flasherase"});
    EXPECT_EQ(r.exitStatus, 70) << r.out << r.err;
    EXPECT_EQ(r.err, "quovarn-sim: machine description " + dir.file("machine.json") +
                         ": eraseForbidden: must be true or false (or 0 or 1), not a text\n");
    EXPECT_FALSE(dir.exists("state.json"));
    // 0 counts as false: the erase is not forbidden and the command goes through.
    m["controllers"][0]["eraseForbidden"] = 0;
    EXPECT_EQ(run(m, {"/c0", "flasherase"}).exitStatus, 0);
}

TEST_F(DescriptionTypes, ValuesHandlersReadWhenTheRequestComesNameTheirKey)
{
    // A value that a handler reads when its request comes: of the wrong
    // type, the run ends there with its key; of the right one (numbers as
    // texts, bits as numbers), the command goes through.
    struct RequestValue {
        // Where the bad value and then the good one go, as a JSON pointer into the bundled
        // description.
        const char* pointer;
        json bad;
        // A value in an accepted form, with which the same command must succeed.
        json good;
        // Needs at least two arguments, because the trace line in the loop reads args[0] and
        // args[1].
        std::vector<std::string> args;
        // All that follows the description's file name in the message. The key path starts at the
        // object the handler reads from, so it says widths and not
        // controllers[0].linkConfig.entries[0].widths.
        const char* message;
    };
    // Builds the whole diagBuffers object around one changing member. The bad and the good value
    // then differ in dynamicAllocation alone, and nothing else in the object can cause the
    // failure.
    const auto registered = [](json dynamicAllocation) {
        return json{{"minSize", 4096},
                    {"maxSize", 67108864},
                    {"buffers", {{"1", {{"size", 2097152}, {"flags", 3}}}}},
                    {"dynamicAllocation", dynamicAllocation}};
    };
    // The good values show the looser forms too: "0x02" and "0x18" for numbers, 0 and 1 for bits,
    // and null for lanes, where a text is refused. Each command is one that makes the simulator
    // read the key in question; with another command the wrong value could go unnoticed, as the
    // flash erase test above shows.
    const std::vector<RequestValue> cases = {
        // Corvane firmware: the enclosure list, the link configuration, a virtual drive's progress.
        {"/controllers/0/enclosures/0/connector", {1}, "0x02", {"/c0/e252", "show", "all"},
         "connector: must be a number, not a list"},
        {"/controllers/0/linkConfig/entries/0/widths", "8", {8}, {"/c0", "show", "linkconfig"},
         "widths: must be a list, not a text"},
        {"/controllers/0/lds/0/progress", {{"cc", 5}}, {{"cc", {{"progress", "0x20"}, {"paused", 0}}}},
         {"/c0/v0", "show", "cc"}, "progress.cc: must be an object, not a number"},
        // A SAS drive's protocol-specific port log page.
        {"/controllers/0/drives/0/phyErrors", {{"invalidDwords", "many"}}, {{"invalidDwords", "0x10"}},
         {"/c0/e252/s0", "show", "phyerrorcounters"},
         "invalidDwords: must be a number (a text of one in decimal or 0x hex), not the text \"many\""},
        {"/controllers/0/drives/0/phyErrors", {{"pageCode", {0x18}}}, {{"pageCode", "0x18"}},
         {"/c0/e252/s0", "show", "phyerrorcounters"}, "pageCode: must be a number, not a list"},
        {"/controllers/0/drives/0/phyErrors", {{"invalidDwords", 1.5}}, {{"invalidDwords", 2}},
         {"/c0/e252/s0", "show", "phyerrorcounters"}, "invalidDwords: must be a number, not a number with a fraction"},
        // A controller's list, read whole; an enclosure's SES pages; the startup boot record.
        {"/controllers/0/lanes", "x", nullptr, {"/c0/lnall", "show"}, "lanes: must be a list, not a text"},
        {"/controllers/0/enclosures/0/ses", {1}, json::object(), {"/c0/e252", "show", "all"},
         "ses: must be an object, not a list"},
        {"/controllers/0/enclosures/0/ses/types/1", 2, {{"type", 2}, {"elements", {"01000000", "01000000"}}},
         {"/c0/e252", "show", "all"}, "types[1]: must be an object, not a number"},
        {"/controllers/0/enclosures/0/ses/types/1/elements", {"01000000", 7}, {"01000000", "01000000"},
         {"/c0/e252", "show", "status"}, "elements[1]: must be a hex text, not a number"},
        {"/controllers/0/sbr", 7, "0102", {"/c0", "show", "sbr"}, "sbr: must be a hex text, not a number"},
        // An HBA's diagnostic buffer query; its core dump records, which the collection reads.
        {"/hbas/0/diagBuffers", registered("yes"), registered(1), {"/c2", "db", "query", "type=snapshot"},
         "dynamicAllocation: must be true or false (or 0 or 1), not a text"},
        {"/hbas/0/flash/coreDump/1", 7, "434f5245", {"get", "otc"}, "coreDump[1]: must be an object, not a number"},
        {"/hbas/0/flash/coreDump/1/data", 5, "434f5245", {"get", "otc"},
         "coreDump[1].data: must be a hex text, not a number"},
    };
    const std::string description = dir.file("machine.json");
    for (const RequestValue& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " " + c.args[0] + " " + c.args[1]);
        json m = bundled();
        m[json::json_pointer(c.pointer)] = c.bad;
        RunResult r = run(m, c.args);
        EXPECT_EQ(r.exitStatus, 70) << r.out << r.err;
        // Compared whole, unlike in the first test, so nothing may stand before or after the one
        // message.
        EXPECT_EQ(r.err, "quovarn-sim: machine description " + description + ": " + c.message + "\n");
        EXPECT_FALSE(dir.exists("state.json"));
        // The good value replaces the bad one in the same machine, which shows that the rest of
        // the description was not what ended the first run.
        m[json::json_pointer(c.pointer)] = c.good;
        r = run(m, c.args);
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        // Success must also be silent on standard error: no warning about a number given as a
        // text.
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

TEST_F(DescriptionTypes, NumbersAsTextsAndBitsAsNumbersAreTaken)
{
    json m = bundled();
    // One entry mixes the forms: 1 for a bit, a hex text, a decimal text and a plain number.
    m["controllers"][0]["lds"][0]["partitions"] = {
        {"scheme", "mbr"}, {"entries", {{{"boot", 1}, {"type", "0x83"}, {"first", "2048"}, {"count", 4096}}}}};
    // As a number this is 2342570160, more than a signed 32-bit integer holds.
    m["controllers"][0]["drives"][1]["rawBlocks"] = "0x8BA0C8B0";
    m["clock"]["realTime"] = 0;
    m["hbas"][0]["ioc"] = "0";
    // One run with the default command covers all the values set above, since a refused one would
    // end it with status 70 and a message.
    const RunResult r = run(m);
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

#endif // QUOVARN_SIM_BIN

} // namespace
