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
        {"enclosure number not in use: enclosure rows", "controllers", 0, "[]", {"/c0/e250", "show"}, 0, "None",
         "Enclosure not found"},
        {"virtual-drive number not in use", "controllers", 0, "[]", {"/c0/v5", "set", "wrcache=WT"}, 0, "None",
         "Invalid VD number"},
        {"JBOD number not in use", "controllers", 0, "[]", {"/c0/jbod5", "set", "bootdrive=on"}, 0, "None",
         "Invalid JBOD number"},
        {"stop bgi with none running", "controllers", 0, "[]", {"/c0/v0", "stop", "bgi"}, 0, "None",
         "BGI not in progress"},
        {"HBA BIOS version differs", "hbas", 0, "[]", {"/c2", "compare", "bios", "ver=1.0"}, 0,
         "BIOS Version check FAILED.", nullptr},
        {"drive selection: an enclosure number not in use", "controllers", 0, "[]", {"/c0/e250/s0", "show", "all"}, 0,
         "No drive found!", "Enclosure 250 not found"},
        // The summary and the full report name a section whose enclosure
        // list could not be read, and end with their last step's code.
        {"summary: the enclosure list refused", "controllers", 0, R"([{"opcode": "0x09010000", "status": 3}])",
         {"/c0", "show"}, 0, "None", "invalid arguments "},
        {"show all: the enclosure list refused", "controllers", 0, R"([{"opcode": "0x09010000", "status": 3}])",
         {"/c0", "show", "all"}, 0, "None", "invalid arguments "},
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

// A command that needs the controller's enclosure list, with a read of it
// failing: on the extended list (the bundled /c0's) the first table's probe
// and full read are the first two requests, the second table's the next
// two; on the legacy list one read each.
struct UnreadListCase {
    const char* name;
    std::vector<std::string> args; // "src=" takes the test's image
    bool legacy;                   // the controller gives the legacy list
    const char* fault;             // on 0x09010000
    int exitStatus;
};

TEST_F(ExitStatus, EnclosureListsThatCannotBeReadAreFailuresWithTheirCodes)
{
    const std::vector<UnreadListCase> cases = {
        {"enclosure show", {"/c0/e252", "show"}, false, R"("status": 3)", 3},
        {"all enclosures", {"/c0/eall", "show"}, false, R"("status": 3, "skip": 1)", 3},
        {"enclosure properties", {"/c0/e252", "show", "all"}, false, R"("status": 3, "skip": 2)", 3},
        {"enclosure status", {"/c0/e252", "show", "status"}, false, R"("status": 3, "skip": 3)", 3},
        {"expander counters", {"/c0/eall", "show", "phyerrorcounters"}, true, R"("status": 3, "skip": 1)", 3},
        {"enclosure show, legacy list", {"/c0/e252", "show"}, true, R"("status": 3)", 3},
        {"drive show", {"/c0/e252/s0", "show"}, true, R"("status": 3)", 3},
        {"drive details, busy", {"/c0/e252/sall", "show", "all"}, false, R"("errno": "EBUSY")", 250},
        {"drives of all enclosures", {"/c0/eall/sall", "show"}, false, R"("status": 3, "skip": 2)", 3},
        {"locate started", {"/c0/e252/s0,1", "start", "locate"}, false, R"("status": 3, "skip": 3)", 3},
        {"locate stopped", {"/c0/e252/s0,1", "stop", "locate"}, true, R"("status": 3, "skip": 1)", 3},
        {"drive set offline", {"/c0/e252/s6", "set", "offline"}, false, R"("status": 3, "skip": 1)", 3},
        {"rebuild progress", {"/c0/e252/s0", "show", "rebuild"}, false, R"("status": 3)", 3},
        {"error counters", {"/c0/e252/s0", "show", "errorcounters"}, true, R"("status": 3, "skip": 1)", 3},
        {"counters reset", {"/c0/e252/s0", "reset", "errorcounters", "type=1"}, false, R"("status": 3, "skip": 2)", 3},
        {"hot spare added", {"/c0/e252/s6", "add", "hotsparedrive"}, true, R"("status": 3)", 3},
        {"drive performance", {"/c0/e252/s0", "show", "dpmstat", "type=hist"}, false, R"("status": 3, "skip": 3)", 3},
        {"drive firmware", {"/c0/e252/s0", "download", "src="}, false, R"("status": 3, "skip": 1)", 3},
        {"enclosure firmware", {"/c0/e252", "download", "src="}, true, R"("status": 3)", 3},
        // A list whose length cannot be (the probe's size word beyond any
        // list) is no answer either: -1, exit status 255.
        {"enclosure list of no length", {"/c0/eall", "show"}, false,
         R"("patch": [{"offset": 0, "width": 4, "value": 4294967295}])", 255},
        {"drive selection over a list of no length", {"/c0/e252/s0", "show"}, false,
         R"("patch": [{"offset": 0, "width": 4, "value": 4294967295}])", 255},
    };
    dir.write("fw.bin", std::string(4096, 'Q'));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const UnreadListCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        Json machine = Json::parse(in);
        machine["controllers"][0]["info"]["adpOp2ExtEnclosure"] = c.legacy ? 0 : 1;
        machine["controllers"][0]["faults"] =
            Json::parse(std::string(R"([{"opcode": "0x09010000", "times": 1, )") + c.fault + "}]");
        dir.write("machine.json", machine.dump());
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "src=")
                a += dir.file("fw.bin");
        // Text for every fourth case (the document is the same).
        for (bool json : {true, false}) {
            if (!json && i % 4 != 0)
                continue;
            std::remove(dir.file("state.json").c_str());
            std::vector<std::string> withMode = args;
            if (json)
                withMode.push_back("J");
            RunResult r = again(withMode);
            EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out << r.err;
            // Nothing is done, and nothing asked, after the read that failed.
            const std::vector<std::string> sent = cvfLines();
            ASSERT_FALSE(sent.empty());
            EXPECT_NE(sent.back().find("opcode=0x09010000 "), std::string::npos) << sent.back();
            EXPECT_NE(sent.back().find(" fault"), std::string::npos) << sent.back();
            if (!json) {
                EXPECT_NE(r.out.find("\nStatus = Failure\nDescription = Failed to get enclosure information\n"),
                          std::string::npos)
                    << r.out;
                EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
                continue;
            }
            const Json all = Json::parse(r.out);
            ASSERT_EQ(all["Controllers"].size(), 1u) << r.out;
            const Json& d = all["Controllers"][0];
            EXPECT_EQ(d["Command Status"]["Status"], "Failure");
            EXPECT_EQ(d["Command Status"]["Description"], "Failed to get enclosure information");
            // No enclosure, drive or slot is said missing, and nothing is listed.
            EXPECT_FALSE(d["Command Status"].contains("Detailed Status")) << r.out;
            EXPECT_FALSE(d.contains("Response Data")) << r.out;
        }
    }
}

// An enclosure whose own drive-information record (0x02020000 for its
// device id) cannot be read: its row, the "Failure" status and the
// record's status as the exit status, in text and J. The requests of a run
// in which nothing fails say which 0x02020000 request reads it for the row
// and, in show all, for the properties.
TEST_F(ExitStatus, EnclosureRecordsThatCannotBeReadEndWithTheirStatus)
{
    const std::string enclosure = "mbox=fc00";
    for (const bool all : {false, true}) {
        const std::vector<std::string> args = all ? std::vector<std::string>{"/c0/e252", "show", "all"}
                                                  : std::vector<std::string>{"/c0/e252", "show"};
        SCOPED_TRACE(all ? "show all" : "show");
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        Json machine = Json::parse(in);
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        ASSERT_EQ(again(args).exitStatus, 0);
        std::vector<int> reads; // the positions among the 0x02020000 requests of those for enclosure 252
        int n = 0;
        for (const std::string& line : cvfLines()) {
            if (line.find("opcode=0x02020000 ") == std::string::npos)
                continue;
            if (line.find(enclosure) != std::string::npos)
                reads.push_back(n);
            ++n;
        }
        // The de-duplicated table's, the partner id's, (show all) the
        // properties' record, ... and the row's last.
        ASSERT_GE(reads.size(), all ? 4u : 2u);
        std::vector<int> failing = {reads.back()};
        if (all)
            failing.push_back(reads[2]);
        for (const int position : failing) {
            SCOPED_TRACE("failing at " + std::to_string(position));
            machine["controllers"][0]["faults"] = Json::parse(
                R"([{"opcode": "0x02020000", "status": 3, "times": 1, "skip": )" + std::to_string(position) + "}]");
            dir.write("machine.json", machine.dump());
            std::remove(dir.file("state.json").c_str());
            std::vector<std::string> withJ = args;
            withJ.push_back("J");
            RunResult r = again(withJ);
            EXPECT_EQ(r.exitStatus, 3) << r.out;
            const Json d = Json::parse(r.out)["Controllers"][0];
            EXPECT_EQ(d["Command Status"]["Status"], "Failure");
            EXPECT_EQ(d["Command Status"]["Detailed Status"],
                      Json::parse(R"([{"Ctrl": 0, "EID": 252, "Status": "Failed", "ErrCd": 3,
                                       "ErrMsg": "invalid arguments "}])"))
                << r.out;
            EXPECT_FALSE(d.contains("Response Data")) << r.out;

            std::remove(dir.file("state.json").c_str());
            r = again(args);
            EXPECT_EQ(r.exitStatus, 3) << r.out;
            EXPECT_NE(r.out.find("\nStatus = Failure\n"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("\n   0 252 Failed     3 invalid arguments  \n"), std::string::npos) << r.out;
        }
    }
}

} // namespace
} // namespace quovarn::test

#endif
