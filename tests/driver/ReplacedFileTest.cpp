// Every command that writes a file through the replacement writer, on a
// disk that fills part-way through the new contents: the command fails
// (status and exit code), the file that was there keeps every byte, and no
// unfinished file is left beside it. Both roads, on the bundled machine
// with certificate slots added to its first Corvane controller and its IT
// HBA.

#include "tests/driver/CertificateMachine.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using Json = nlohmann::json;
using test::RunResult;

const std::string kOld = "the old contents\n";

Json machine() { return test::certificateMachine(); }

// Each test gets a fresh fixture and so a directory of its own. The simulated machine, its state,
// the trace and the files the commands write all lie there, which lets a test put an old file in
// place, run the program as a separate process and look at what is left.
class ReplacedFile : public testing::Test {
protected:
    RunResult runCmd(std::vector<std::string> args, unsigned long fileSizeLimit = 0)
    {
        test::RunOptions o;
        o.args = std::move(args);
        // The machine's state is kept in a file and not in the process, so what one run changes is
        // there for the next. The diagnostic buffer case needs this: the buffer is registered by
        // one run and read by another.
        o.env = {{"QUOVARN_SIM_MACHINE", dir.file("machine.json")},
                 {"QUOVARN_SIM_STATE", dir.file("state.json")},
                 {"QUOVARN_SIM_TRACE", dir.file("trace")}};
        // The cases name their files relatively. Running in the temporary directory makes the file
        // a command writes the same one that dir.read(c.file) opens.
        o.cwd = dir.path();
        o.fileSizeLimit = fileSizeLimit;
        return test::runProgram(QUOVARN_SIM_BIN, o);
    }
    // Parsing is told not to throw. Output that is no JSON, or has no "Controllers", gives an
    // empty object, whose value() lookups return their defaults, so the checks fail with the
    // output printed instead of ending in an exception.
    static Json status(const RunResult& r)
    {
        const Json all = Json::parse(r.out, nullptr, false);
        if (all.is_discarded() || !all.contains("Controllers"))
            return Json::object();
        return all["Controllers"].back()["Command Status"];
    }
    test::TempDir dir;
};

TEST_F(ReplacedFile, AWriteThatFailsPartWayKeepsTheOldFileAndFailsTheCommand)
{
    // Input of the two signing request cases. It is written once, since the loop renews only the
    // machine and its state.
    dir.write("subject", "CN=host\n");
    struct Case {
        const char* what;
        std::vector<std::string> before; // run first, on a disk with room
        std::vector<std::string> args;
        std::string file;
        unsigned long limit; // below the new contents' size
        int exitStatus;
        const char* description;
        const char* rowMessage; // the "Detailed Status" row's, or null for none
    };
    // Descriptions are compared exactly, down to the newline after the HBA region messages and the
    // blank after "OTC". The snapdump case answers "None" there and gives its reason in the row,
    // so it alone sets rowMessage.
    const std::vector<Case> cases = {
        {"VPD", {}, {"/c0", "get", "vpd", "file=v.txt"}, "v.txt", 256, 255, "Get VPD Failed.", nullptr},
        {"dequeue log", {}, {"/c0", "show", "dequeuelog", "file=deq.log"}, "deq.log", 256, 255, "File write failed.",
         nullptr},
        {"saved configuration", {}, {"/c0", "get", "config", "file=ctrl.cfg"}, "ctrl.cfg", 512, 255,
         "Failed to get config data", nullptr},
        {"snapdump", {}, {"/c0", "get", "snapdump", "id=0", "file=s.zip"}, "s.zip", 4096, 255, "None",
         "File write failed."},
        {"certificate signing request",
         {},
         {"/c0", "export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject", "file=csr.der"},
         "csr.der",
         128,
         255,
         "Failed to write the file",
         nullptr},
        {"certificate chain", {}, {"/c0", "get", "security", "spdm", "slotgroup=0", "slot=1", "file=chain.der"},
         "chain.der", 128, 255, "Failed to write the file", nullptr},
        {"HBA NVDATA region", {}, {"/c2", "get", "nvdata", "file=nv.bin"}, "nv.bin", 64, 255,
         "Failed to write the image to the file.\n", nullptr},
        {"HBA BIOS region", {}, {"/c2", "get", "bios", "file=b.bin"}, "b.bin", 1000, 255,
         "Failed to write the image to the file.\n", nullptr},
        {"HBA certificate signing request",
         {},
         {"/c2", "export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject", "file=hcsr.der"},
         "hcsr.der",
         128,
         255,
         "Failed to write the file",
         nullptr},
        {"HBA certificate chain", {}, {"/c2", "get", "security", "spdm", "slotgroup=0", "slot=1", "file=hchain.der"},
         "hchain.der", 128, 255, "Failed to write the file", nullptr},
        {"HBA diagnostic buffer", {"/c2", "db", "register", "type=trace"},
         {"/c2", "db", "read", "type=trace", "file=t.bin"}, "t.bin", 4096, 255, "None", nullptr},
        {"HBA collection's page dump", {"get", "otc"}, {"get", "otc"}, "cli_logs/2-HBA-IT/config_pages.txt", 2000, 255,
         "OTC ", nullptr},
        {"HBA collection's flash image", {"get", "otc"}, {"get", "otc"}, "cli_logs/2-HBA-IT/fw.bin", 2000, 255, "OTC ",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("machine.json", machine().dump());
        // Without this a case would start from the state the previous one left.
        std::remove(dir.file("state.json").c_str());
        // On a disk with room the command writes more than the limit.
        if (!c.before.empty()) {
            // The state this run leaves is kept on purpose, as the command under test builds on
            // it.
            ASSERT_EQ(runCmd(c.before).exitStatus, 0);
        }
        std::vector<std::string> args = c.args;
        args.push_back("J");
        if (c.before.empty()) {
            RunResult whole = runCmd(args);
            ASSERT_EQ(whole.exitStatus, 0) << whole.out;
            // Guards the case itself: with contents no larger than the limit, the limited run
            // would never hit it and would prove nothing.
            ASSERT_GT(dir.read(c.file).size(), c.limit);
            // The limited run then starts from the same state as the full run just measured.
            std::remove(dir.file("state.json").c_str());
        }
        // Replaces what the full run wrote. These 17 bytes fit under the smallest limit, 64, so
        // they differ from a cut-off file as well as from a finished one.
        dir.write(c.file, kOld);

        RunResult r = runCmd(args, c.limit);
        EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out << r.err;
        const Json s = status(r);
        EXPECT_EQ(s.value("Status", ""), "Failure") << r.out;
        EXPECT_EQ(s.value("Description", ""), c.description) << r.out;
        if (c.rowMessage != nullptr) {
            // at(0) throws when there are no rows, which fails the test instead of reading past an
            // empty array.
            EXPECT_EQ(s.value("Detailed Status", Json::array()).at(0).value("ErrMsg", ""), c.rowMessage) << r.out;
        }
        EXPECT_EQ(dir.read(c.file), kOld);
        // The search goes into subdirectories because the collection cases write below cli_logs.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace quovarn

#endif
