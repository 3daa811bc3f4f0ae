// The exit status of a run whose document says "Failure", end to end on the
// bundled machine with one hostile answer each, in text and in J. A failure
// ends with a non-zero status, and a failure code whose low 8 bits are 0 (a
// failed MPI reply 0x4000 | IOCStatus) ends with 255 rather than 0. Where
// the command answers a failure in its document and still ends with the
// code of its last step, that code stays the run's: an absent controller;
// the summary, show all and property queries whose last section answered;
// enclosure rows; virtual-drive and JBOD numbers not in use; a stop with
// nothing running; a drive or enclosure selection that found nothing; an
// HBA version comparison that differs; an HBA property query after a read
// that answered. The HBA answers to a stop with no check running, an
// enclosure or a virtual drive not there keep their codes.

#include "tests/driver/SimMachineRun.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {
namespace {

using Json = nlohmann::json;

struct ExitCase {
    const char* name;
    const char* target;  // the member of the machine whose first entry takes the faults: "controllers" or "hbas"
    int index;           // 0 and 1: the Corvane controllers /c0 and /c1; HBAs: 0 is /c2 (IT), 1 is /c3 (IR3)
    const char* faults;  // its "faults"
    std::vector<std::string> args;
    int exitStatus;
    const char* description; // of the document
    const char* row;         // ErrMsg (of a refusal: Value) of its first "Detailed Status" row; nullptr: none
};

const std::vector<ExitCase>& cases()
{
    static const std::vector<ExitCase> all = {
        // A failure code with low 8 bits of 0: 255.
        {"HBA initialisation refused with IOCStatus 0x0100 (code 0x4100)", "hbas", 0,
         R"([{"extPageType": 20, "action": 1, "iocStatus": "0x0100"}])", {"/c2", "show"}, 255,
         "Controller could not be initialized", "Invalid data"},
        {"HBA summary: manufacturing page 0 refused with IOCStatus 0x0100", "hbas", 0,
         R"([{"pageType": 9, "pageNumber": 0, "action": 6, "iocStatus": "0x0100"}])", {"/c2", "show"}, 255, "None",
         "Failed to get Ctrl info"},
        {"HBA drive table: BIOS page 2 refused with IOCStatus 0x0100, printed at once", "hbas", 0,
         R"([{"pageType": 2, "pageNumber": 2, "action": 1, "iocStatus": "0x0100"}])", {"/c2", "show"}, 255,
         "Failed to retreive Config Page BIOS 2.", nullptr},
        // Other failure codes keep their low 8 bits.
        {"HBA initialisation refused with IOCStatus 0x0008 (code 0x4008)", "hbas", 0,
         R"([{"extPageType": 20, "action": 1, "iocStatus": "0x0008"}])", {"/c2", "show"}, 8,
         "Controller could not be initialized", "Invalid state."},
        {"virtual-drive table refused with status 3", "controllers", 0, R"([{"opcode": "0x03020000", "status": 3}])",
         {"/c0/vall", "show"}, 3, "None", "invalid arguments "},
        // HBA answers whose failure keeps its code where the Corvane twin's
        // ends with 0: the library's refusal of a stop with no check
        // running (0x4007), an enclosure and a virtual drive not there (-1).
        {"IR3 HBA: stop cc with no check running", "hbas", 1, "[]", {"/c3/v1", "stop", "cc"}, 7, "None",
         "CC not in progress"},
        {"IT HBA: enclosure not there", "hbas", 0, "[]", {"/c2/e5", "show"}, 255, "None", "Enclosure  not found"},
        {"IR3 HBA: virtual drive not there", "hbas", 1, "[]", {"/c3/v9", "show"}, 255, "No VD found!", "VD not found"},
        // The command's own code, 0, with the failure in its document.
        {"absent controller", "controllers", 0, "[]", {"/c5", "show"}, 0, "Controller 5 not found", nullptr},
        {"summary: the board data refused", "controllers", 0, R"([{"opcode": "0x010E0301", "status": 1}])",
         {"/c0", "show"}, 0, "None", "command is not supported"},
        {"show all: the board data refused", "controllers", 0, R"([{"opcode": "0x010E0301", "status": 1}])",
         {"/c0", "show", "all"}, 0, "None", "command is not supported"},
        {"property the controller does not support", "controllers", 0, "[]", {"/c0", "show", "deviceorderbyfirmware"},
         0, "None", "Controller does not support firmware based device ordering"},
        {"enclosure list busy once: enclosure rows", "controllers", 0,
         R"([{"opcode": "0x09010000", "status": 1, "times": 1}])", {"/c0/eall", "show"}, 0, "None",
         "Enclosure not found"},
        {"virtual-drive number not in use", "controllers", 0, "[]", {"/c0/v5", "set", "wrcache=WT"}, 0, "None",
         "Invalid VD number"},
        {"JBOD number not in use", "controllers", 0, "[]", {"/c0/jbod5", "set", "bootdrive=on"}, 0, "None",
         "Invalid JBOD number"},
        {"stop bgi with none running", "controllers", 0, "[]", {"/c0/v0", "stop", "bgi"}, 0, "None",
         "BGI not in progress"},
        {"HBA BIOS version differs", "hbas", 0, "[]", {"/c2", "compare", "bios", "ver=1.0"}, 0,
         "BIOS Version check FAILED.", nullptr},
        {"drive selection: the enclosure list busy once", "controllers", 0,
         R"([{"opcode": "0x09010000", "errno": "EBUSY", "times": 1}])", {"/c0/e252/s0", "show", "all"}, 0,
         "No drive found!", "Enclosure 252 not found"},
        {"HBA drive selection without enclosure", "hbas", 0, "[]", {"/c2/sall", "show"}, 0, "No drive found!",
         "Drives not found"},
        {"HBA enclosure list refused once", "hbas", 0,
         R"([{"extPageType": 18, "action": 0, "iocStatus": "0x0008", "times": 1}])", {"/c2/eall/sall", "show"}, 0,
         "No Enclosure found.", nullptr},
        {"HBA temperature sensors not read", "hbas", 0,
         R"([{"pageType": 0, "pageNumber": 7, "action": 1, "iocStatus": "0x0008"}])", {"/c2", "show", "temperature"},
         0, "None", "Controller does not have temperature sensors"},
    };
    return all;
}

class ExitStatus : public SimMachineRun {
protected:
    RunResult runWith(const ExitCase& c, bool json)
    {
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        Json machine = Json::parse(in);
        machine[c.target][c.index]["faults"] = Json::parse(c.faults);
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        std::vector<std::string> args = c.args;
        if (json)
            args.push_back("J");
        return again(args);
    }
};

TEST_F(ExitStatus, FailureDocumentsEndWithTheirCodes)
{
    for (const ExitCase& c : cases()) {
        SCOPED_TRACE(c.name);
        RunResult text = runWith(c, false);
        EXPECT_EQ(text.exitStatus, c.exitStatus) << text.out << text.err;
        EXPECT_NE(text.out.find("\nStatus = Failure\nDescription = " + std::string(c.description) + "\n"),
                  std::string::npos)
            << text.out;

        RunResult j = runWith(c, true);
        EXPECT_EQ(j.exitStatus, c.exitStatus) << j.out << j.err;
        const Json all = Json::parse(j.out);
        ASSERT_EQ(all["Controllers"].size(), 1u) << j.out;
        const Json& status = all["Controllers"][0]["Command Status"];
        EXPECT_EQ(status["Status"], "Failure") << j.out;
        EXPECT_EQ(status["Description"], c.description) << j.out;
        if (c.row == nullptr) {
            EXPECT_FALSE(status.contains("Detailed Status")) << j.out;
        } else {
            ASSERT_TRUE(status.contains("Detailed Status") && !status["Detailed Status"].empty()) << j.out;
            const Json& first = status["Detailed Status"][0];
            EXPECT_EQ(first.value("ErrMsg", first.value("Value", "")), c.row) << j.out;
        }
    }
}

} // namespace
} // namespace quovarn::test

#endif
