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
// enclosure or a virtual drive not there keep their codes. Lists that
// could not be read (enclosure lists of both roads, an HBA's drive,
// enclosure and volume lists, also when its device walk could not read a
// page) and an HBA's temperatures whose page could not be read end with
// the read's code.

#include "tests/driver/SimMachineRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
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

// HBA commands whose drive list, enclosure list, named enclosure or volume
// list could not be read: the failure with the library's code (its low 8
// bits, 255 when those are 0), never "No drive found!", "No Enclosure
// found.", "not found" rows or a table left out as if nothing were there.
// The reads are made to fail by the simulator: manufacturing page 7
// (which the IT drive list reads), RECEIVE DIAGNOSTIC RESULTS of the
// enclosure (its status page, which the enclosure list reads; page 1 of
// its SES device alone, which a named enclosure's check reads), IOC page 6
// just before the active RAID configuration page (the IR3 volume list; the
// last such read of the command, found in a run without the fault), the
// first SAS device page header of the discovery's device walk (the drive
// list, and the enclosure list made from it, answer it), and IO unit page
// 7 (the temperatures).
struct HbaReadCase {
    const char* name;
    std::function<void(Json&)> fail; // puts the fault into the bundled machine
    std::vector<std::string> args;   // "src=" takes the test's image
    int exitStatus;
    const char* description;
    const char* row;         // ErrMsg of the one "Detailed Status" row (ErrCd errCd); nullptr: none
    long errCd;
    const char* absent;      // a "Response Data" member the answer may not hold; nullptr: no data at all
    bool text;               // also in text
    bool volumeList = false; // the fault is IOC page 6 read by the last volume list (skip found)
    bool atDiscovery = false; // the read failed at discovery: the command sends its own requests after it
    bool propertyRows = false; // "Response Data" holds only the property road's copy of the rows
};

std::function<void(Json&)> hbaFault(int index, const char* fault)
{
    return [index, fault](Json& m) { m["hbas"][index]["faults"] = Json::parse(fault); };
}

// The drive list of the IT HBA /c2: 0x4008.
const char* const kPage7 = R"([{"pageType": 9, "pageNumber": 7, "action": 1, "iocStatus": "0x0008"}])";
// Every RECEIVE DIAGNOSTIC RESULTS: the enclosure list of /c2 answers 0x4048,
// that of the IR3 HBA /c3 HX_ERR_ENCL_SLOT_COUNT (0x8042).
const char* const kSes = R"([{"cdb": 28, "iocStatus": "0x0048"}])";
// The first SAS device page header, read by the discovery's device walk:
// /c2's drive list, and so its enclosure list, answer 0x4008.
const char* const kWalk = R"([{"extPageType": 18, "action": 0, "iocStatus": "0x0008", "times": 1}])";
// IO unit page 7, whose temperatures the controller record holds: 0x4008.
const char* const kIoUnit7 = R"([{"pageType": 0, "pageNumber": 7, "action": 1, "iocStatus": "0x0008"}])";

TEST_F(ExitStatus, HbaReadsThatFailAreFailuresWithTheirCodes)
{
    // /c2's SES device alone refuses its configuration page (0x404B).
    const auto namedEnclosure = [](Json& m) {
        m["hbas"][0]["sasDevices"][1]["drive"]["faults"] =
            Json::parse(R"([{"cdb": 28, "page": 1, "iocStatus": "0x004B"}])");
    };
    // The same refusals on /c2 without drives, so that its show all reads
    // the enclosure list in the enclosure section only.
    const auto noDrives = [](Json& m) {
        Json& h = m["hbas"][0];
        std::vector<Json> gone; // the drives' SAS addresses (the SES device has a slot too)
        for (const Json& d : h["sasDevices"])
            if (d.contains("slot") && d["deviceInfo"] != "0x00004401")
                gone.push_back(d["sasAddress"]);
        Json devices = Json::array();
        for (Json d : h["sasDevices"]) {
            if (std::find(gone.begin(), gone.end(), d["sasAddress"]) != gone.end())
                continue;
            if (d.contains("expander")) {
                Json attached = Json::array();
                for (const Json& a : d["expander"]["attached"])
                    if (std::find(gone.begin(), gone.end(), a["sasAddress"]) == gone.end())
                        attached.push_back(a);
                d["expander"]["attached"] = attached;
            }
            devices.push_back(d);
        }
        h["sasDevices"] = devices;
        h.erase("pcieDevices");
        for (Json& lane : h["pcieLanes"])
            lane.erase("attached");
        h["faults"] = Json::parse(kSes);
    };
    const auto volumeList = [](Json& m) {
        m["hbas"][1]["faults"] = Json::parse(R"([{"pageType": 1, "pageNumber": 6, "action": 1, "iocStatus": "0x0008"}])");
    };
    const std::vector<HbaReadCase> cases = {
        {"drive show, drive list", hbaFault(0, kPage7), {"/c2/eall/sall", "show"}, 8,
         "Failed to get drive information", nullptr, 0, nullptr, true},
        {"locate, drive list", hbaFault(0, kPage7), {"/c2/e0/s0", "start", "locate"}, 8,
         "Failed to get drive information", nullptr, 0, nullptr, false},
        {"boot drive, drive list", hbaFault(0, kPage7), {"/c2/e0/s0", "set", "bootdrive=on"}, 8,
         "Failed to get drive information", nullptr, 0, nullptr, false},
        {"drive firmware, drive list", hbaFault(0, kPage7), {"/c2/e0/s0", "download", "src="}, 8,
         "Failed to get drive information", nullptr, 0, nullptr, false},
        // Once "HBA enclosure list refused once" in the table above, which
        // answered "No Enclosure found." and ended with 0.
        {"drives of all enclosures, enclosure list", hbaFault(0, kSes), {"/c2/eall/sall", "show"}, 72,
         "Failed to get enclosure information", nullptr, 0, nullptr, true},
        {"drive details, enclosure list", hbaFault(0, kSes), {"/c2/e0/sall", "show", "all"}, 72,
         "Failed to get enclosure information", nullptr, 0, nullptr, false},
        {"enclosure show, enclosure list", hbaFault(0, kSes), {"/c2/e0", "show"}, 72,
         "Failed to get enclosure information", nullptr, 0, nullptr, false},
        {"expander firmware, enclosure list", hbaFault(0, kSes), {"/c2/e0", "download", "src="}, 72,
         "Failed to get expander information", nullptr, 0, nullptr, false},
        {"drive show, named enclosure", namedEnclosure, {"/c2/e0/s0", "show"}, 75,
         "Failed to get enclosure information", nullptr, 0, nullptr, true},
        {"locate, named enclosures", namedEnclosure, {"/c2/e0,5/s0", "start", "locate"}, 75,
         "Failed to get enclosure information", nullptr, 0, nullptr, false},
        {"IR3 hot spare, enclosure list", hbaFault(1, kSes), {"/c3/e0/s3", "add", "hotsparedrive"}, 0x42,
         "Failed to get enclosure information", nullptr, 0, nullptr, false},
        {"IR3 drive offline, enclosure list", hbaFault(1, kSes), {"/c3/e0/s3", "set", "offline"}, 0x42,
         "Failed to get enclosure information", nullptr, 0, nullptr, false},
        // The reports name the section and end with its code.
        {"show all, enclosure list", noDrives, {"/c2", "show", "all"}, 72, "None", "Failed to get Enclosure Info",
         0x4048, "Enclosure Information", true},
        {"IR3 volume show, volume list", volumeList, {"/c3/vall", "show"}, 8, "Failed to get VD information", nullptr,
         0, nullptr, true, true},
        {"IR3 summary, volume list", volumeList, {"/c3", "show"}, 8, "None", "Failed to get VD Info", 0x4008,
         "VD LIST", false, true},
        // Once "HBA enclosure list refused once" in the table above, which
        // answered "No Enclosure found." and ended with 0: the walk's
        // failure is the lists' answer; the HBA keeps its number.
        {"drive show, device walk at discovery", hbaFault(0, kWalk), {"/c2/eall/sall", "show"}, 8,
         "Failed to get drive information", nullptr, 0, nullptr, true, false, true},
        {"enclosure show, device walk at discovery", hbaFault(0, kWalk), {"/c2/e0", "show"}, 8,
         "Failed to get enclosure information", nullptr, 0, nullptr, false, false, true},
        {"summary, device walk at discovery", hbaFault(0, kWalk), {"/c2", "show"}, 8, "None", "Failed to get PD Info",
         0x4008, "PD LIST", false, false, true},
        // Once "HBA temperature sensors not read" in the table above, which
        // said "Controller does not have temperature sensors" and ended
        // with 0.
        {"temperature, IO unit page 7", hbaFault(0, kIoUnit7), {"/c2", "show", "temperature"}, 8, "None",
         "Failed to get temperature", 0x4008, nullptr, true, false, false, true},
    };
    dir.write("fw.bin", std::string(4096, 'Q'));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HbaReadCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
        Json machine = Json::parse(in);
        c.fail(machine);
        const int ioc = machine["hbas"][c.args[0].rfind("/c3", 0) == 0 ? 1 : 0]["ioc"];
        const std::string mine = "mpi ioc=" + std::to_string(ioc) + " ";
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "src=")
                a += dir.file("fw.bin");
        if (c.volumeList) {
            // The fault acts once, on the last IOC page 6 read followed by
            // the active RAID configuration page in a run without it.
            Json& fault = machine["hbas"][1]["faults"][0];
            const Json kept = fault;
            machine["hbas"][1]["faults"] = Json::array();
            dir.write("machine.json", machine.dump());
            std::remove(dir.file("state.json").c_str());
            ASSERT_EQ(again(args).exitStatus, 0);
            std::vector<std::string> lines;
            for (const std::string& line : splitLines(dir.read("trace")))
                if (line.rfind(mine, 0) == 0)
                    lines.push_back(line);
            int matching = 0, target = -1;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (lines[k].find("action=READ_CURRENT type=0x01 number=6 ") == std::string::npos)
                    continue;
                if (k + 1 < lines.size() && lines[k + 1].find("ext=0x16 address=0x20000000 ") != std::string::npos)
                    target = matching;
                ++matching;
            }
            ASSERT_GE(target, 0);
            machine["hbas"][1]["faults"] = Json::array({kept});
            machine["hbas"][1]["faults"][0]["skip"] = target;
            machine["hbas"][1]["faults"][0]["times"] = 1;
        }
        dir.write("machine.json", machine.dump());
        for (bool json : {true, false}) {
            if (!json && !c.text)
                continue;
            std::remove(dir.file("state.json").c_str());
            std::vector<std::string> withMode = args;
            if (json)
                withMode.push_back("J");
            RunResult r = again(withMode);
            EXPECT_EQ(r.exitStatus, c.exitStatus) << r.out << r.err;
            // A command ends at the read that failed; a report goes on with
            // its other sections.
            std::vector<std::string> after;
            bool failed = false;
            for (const std::string& line : splitLines(dir.read("trace"))) {
                if (line.rfind(mine, 0) != 0)
                    continue;
                if (line.find(" fault") != std::string::npos) {
                    failed = true;
                    after.clear();
                } else if (failed) {
                    after.push_back(line);
                }
            }
            EXPECT_TRUE(failed);
            if (c.absent == nullptr && !c.atDiscovery) {
                EXPECT_TRUE(after.empty()) << after.front();
            }
            if (!json) {
                EXPECT_NE(r.out.find("\nStatus = Failure\nDescription = " + std::string(c.description) + "\n"),
                          std::string::npos)
                    << r.out;
                EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
                EXPECT_EQ(r.out.find("No drive found!"), std::string::npos) << r.out;
                continue;
            }
            const Json all = Json::parse(r.out);
            ASSERT_EQ(all["Controllers"].size(), 1u) << r.out;
            const Json& d = all["Controllers"][0];
            // The HBA keeps its number, whatever failed.
            EXPECT_EQ(d["Command Status"]["Controller"], c.args[0].rfind("/c3", 0) == 0 ? 3 : 2) << r.out;
            EXPECT_EQ(d["Command Status"]["Status"], "Failure") << r.out;
            EXPECT_EQ(d["Command Status"]["Description"], c.description) << r.out;
            if (c.row == nullptr) {
                EXPECT_FALSE(d["Command Status"].contains("Detailed Status")) << r.out;
            } else {
                const Json row = {{"Ctrl", d["Command Status"]["Controller"]},
                                  {"Status", "Failed"},
                                  {"ErrCd", c.errCd},
                                  {"ErrMsg", c.row}};
                EXPECT_EQ(d["Command Status"]["Detailed Status"], Json::array({row})) << r.out;
            }
            if (c.propertyRows)
                EXPECT_EQ(d["Response Data"], Json({{"Controller Properties", d["Command Status"]["Detailed Status"]}}))
                    << r.out;
            else if (c.absent == nullptr)
                EXPECT_FALSE(d.contains("Response Data")) << r.out;
            else
                EXPECT_FALSE(d["Response Data"].contains(c.absent)) << r.out;
        }
    }
}

} // namespace
} // namespace quovarn::test

#endif
