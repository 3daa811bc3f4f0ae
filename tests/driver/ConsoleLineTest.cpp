// Console lines the kernel side prints outside the answer document: the
// sysfs attribute walk's notes and the old kernels' /proc device step. With
// J standard output is one JSON text and the line goes to standard error;
// without J the line stays on standard output.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace consoleline {

using Json = nlohmann::ordered_json;
using test::RunResult;

// Two unconfigured drives of enclosure 252.
std::string controllerMembers()
{
    Json drives = Json::array();
    // Device ids equal slot numbers, so drives=252:0-1 in the cases below names exactly these two
    // drives.
    for (int slot = 0; slot < 2; ++slot)
        drives.push_back({{"deviceId", slot},
                          {"enclosure", 252},
                          {"enclosureIndex", 1},
                          {"slot", slot},
                          {"state", "UGood"},
                          {"rawBlocks", 20971520}});
    Json members = {{"enclosures", Json::array({{{"deviceId", 252}, {"index", 1}, {"slots", 8}}})},
                    {"drives", drives},
                    {"mfcFields", {{"defaultStripeSize", 7}}}};
    // The text is cut to bare members because the caller splices it into a controller object:
    // {"a":1} is 7 characters, and substr(1, 5) leaves "a":1. The object must keep at least one
    // member.
    const std::string text = members.dump();
    return text.substr(1, text.size() - 2);
}

// Each run needs its own describe() first, since the machine description and the simulator's state
// are files in the fixture's directory.
class ConsoleLine : public test::SimMachineRun {
protected:
    // A machine of Corvane controllers on hosts 0 .. count - 1 whose kernel
    // leaves the paths out.
    void describe(const std::string& release, const std::vector<std::string>& absent, int count)
    {
        Json machine = {{"host", {{"release", release}, {"absentPaths", absent}}},
                        {"drivers", {{"corvane_sas_ioctl", 250}, {"corvane_swr_ioctl", 0}}},
                        {"controllers", Json::array()}};
        // Host 0 gets 0000:03:00.0 and host 1 gets 0000:04:00.0. The bus keeps two digits only up
        // to host 6 (09), which bounds count at 7.
        for (int host = 0; host < count; ++host)
            machine["controllers"].push_back(Json::parse(
                test::simController(host, "0000:0" + std::to_string(3 + host) + ":00.0", controllerMembers())));
        dir.write("machine.json", machine.dump());
        // State left by an earlier run must not carry over: the add vd cases run twice, and the
        // second run needs both drives unconfigured again. On the first call there is no file yet,
        // so the result is ignored.
        std::remove(dir.file("state.json").c_str());
    }
};

TEST_F(ConsoleLine, UnderJsonTheLineGoesToStandardErrorAndTheAnswerStaysOneText)
{
    const struct {
        const char* name;
        const char* release;
        std::vector<std::string> absent;
        // The first case needs two controllers, because its absent path belongs to host1 while the
        // command names /c0.
        int controllers;
        std::vector<std::string> args;
        // Searched for as a substring: the first two also pin the newline that ends the line, the
        // third leaves open what follows it.
        const char* line;
    } cases[] = {
        {"a SCSI host without its driver name",
         "5.14.0-sim",
         {"/sys/class/scsi_host/host1/proc_name"},
         2,
         {"/c0", "show"},
         "cli_is_path_file: stat on /sys/class/scsi_host/host1/proc_name failed\n"},
        {"a new volume's host without its scan attribute",
         "5.14.0-sim",
         {"/sys/class/scsi_host/host0/scan"},
         1,
         {"/c0", "add", "vd", "r0", "drives=252:0-1"},
         "cli_is_path_file: stat on /sys/class/scsi_host/host0/scan failed\n"},
        {"an old kernel without /proc/scsi/scsi",
         "2.4.21-sim",
         {"/proc/scsi/scsi"},
         1,
         {"/c0", "add", "vd", "r0", "drives=252:0-1"},
         "proc_add_new_ld: Failed to open handle to /proc/scsi/scsi"},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            describe(c.release, c.absent, c.controllers);
            std::vector<std::string> args = c.args;
            if (json)
                args.push_back("J");
            // The checks don't stop the loop, so a failure has to say which of the six runs it
            // came from.
            const std::string what = std::string(c.name) + (json ? " (J)" : " (text)");
            const RunResult r = again(args);
            if (json) {
                // The whole of standard output must parse, so a stray line before or after the
                // document fails here whatever its wording.
                EXPECT_TRUE(Json::accept(r.out)) << what << "\n" << r.out;
                EXPECT_EQ(r.out.find(c.line), std::string::npos) << what << "\n" << r.out;
                EXPECT_NE(r.err.find(c.line), std::string::npos) << what << "\n" << r.err;
            } else {
                EXPECT_NE(r.out.find(c.line), std::string::npos) << what << "\n" << r.out;
                EXPECT_EQ(r.err.find(c.line), std::string::npos) << what << "\n" << r.err;
            }
        }
    }
}

} // namespace consoleline
} // namespace quovarn

#endif
