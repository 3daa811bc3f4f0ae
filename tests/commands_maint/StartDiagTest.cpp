// /cN start diag on a simulated controller: the duration's bounds, the
// notice of text output, the per-test rows and the single result row.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::ordered_json;

// With this capability bit alone a run ends in the single "Adapter Diagnostic" row. Per-test rows
// need the second bit that withResults adds.
const std::string kCanDiag = "\"info\": {\"adpOpSelfDiagnostic\": 1}";

// The list is pasted between the brackets as it stands, so the caller joins several result()
// entries with ", " itself.
std::string withResults(const std::string& list)
{
    return "\"info\": {\"adpOpSelfDiagnostic\": 1, \"adpOp2DiagnosticResults\": 1}, \"diagResults\": [" + list + "]";
}

// The name goes into the JSON text without escaping, so it must hold no quote or backslash. An
// outcome of 0 is later expected as "Success" and 1 as "Failed".
std::string result(const std::string& name, int type, int outcome)
{
    return "{\"name\": \"" + name + "\", \"type\": " + std::to_string(type) + ", \"result\": " +
           std::to_string(outcome) + "}";
}

// The 20 seconds are the duration used when the command names none; the same 20 comes back as 0x14
// in the mailbox and as the row's Value.
const char* const kNotice = "Performing Diagnostic on Controller 0.\n It will take 20 seconds to complete. Please wait...\n";

class StartDiag : public test::MaintRun {};

// Both sides of the upper bound are tried: 181 is the first value refused and 180 the last
// accepted. A refusal has to leave the trace without any diagnostic request, not merely return an
// error.
TEST_F(StartDiag, DurationOutsideZeroTo180IsRefusedBeforeAnyRequest)
{
    // The command line takes no negative number: -1 never reaches the controller either.
    RunResult negative = once(kCanDiag, {"/c0", "start", "diag", "duration=-1", "J"});
    EXPECT_EQ(negative.exitStatus, 255);
    EXPECT_TRUE(mailboxes("0x01120100").empty());
    for (const char* d : {"181", "1000"}) {
        RunResult r = once(kCanDiag, {"/c0", "start", "diag", std::string("duration=") + d, "J"});
        EXPECT_EQ(r.exitStatus, 255) << d << r.out;
        EXPECT_EQ(status(r)["Description"],
                  "Running Diag for more than 180 Sec can result in driver disconnect.Failed to Start Diag on Controller.")
            << d;
        EXPECT_TRUE(mailboxes("0x01120100").empty()) << d;
    }
    // The mailbox starts with the duration as a hex byte, so 180 is b4. A duration of 0 is
    // accepted and sent as 0; it does not fall back to the default of 20.
    const struct {
        const char* duration;
        const char* mailbox;
        int value;
    } accepted[] = {{"180", "b40000000000000000000000", 180}, {"0", "000000000000000000000000", 0}};
    for (const auto& c : accepted) {
        RunResult r = once(kCanDiag, {"/c0", "start", "diag", std::string("duration=") + c.duration, "J"});
        EXPECT_EQ(r.exitStatus, 0) << c.duration << r.out;
        EXPECT_EQ(status(r)["Detailed Status"],
                  Json::array({{{"Ctrl", 0}, {"Property", "Adapter Diagnostic"}, {"Value", c.value}}}));
        // Comparing the whole vector also proves that exactly one diagnostic request was sent.
        EXPECT_EQ(mailboxes("0x01120100"), (std::vector<std::string>{c.mailbox}));
    }
}

// The notice belongs to text output only. In J mode any line ahead of the document would keep the
// output from being plain JSON.
TEST_F(StartDiag, TextOutputTellsTheWaitFirstJsonDoesNot)
{
    RunResult r = once(kCanDiag, {"/c0", "start", "diag"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // rfind with position 0 can match only at the very start, so this checks that the notice
    // precedes all other output.
    EXPECT_EQ(r.out.rfind(kNotice, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Diagnostic Completed on Controller\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   0 Adapter Diagnostic    20 \n"), std::string::npos) << r.out;
    // No duration was given, so the default of 20 seconds goes out as 0x14.
    EXPECT_EQ(mailboxes("0x01120100"), (std::vector<std::string>{"140000000000000000000000"}));

    r = once(kCanDiag, {"/c0", "start", "diag", "J"});
    EXPECT_EQ(r.out.find("Performing Diagnostic"), std::string::npos) << r.out;
    Json s = status(r); // the output is the document alone
    EXPECT_EQ(s["Status"], "Success");
    EXPECT_EQ(s["Description"], "Diagnostic Completed on Controller");
    EXPECT_EQ(s["Detailed Status"], Json::parse(R"([{"Ctrl": 0, "Property": "Adapter Diagnostic", "Value": 20}])"));
    EXPECT_FALSE(document(r).contains("Response Data"));
}

// When the controller offers results, each test gets its own row, and the "Adapter Diagnostic" row
// is gone.
TEST_F(StartDiag, PerTestRowsReplaceTheResultRow)
{
    // Types 0 to 4 have names of their own, while 9 stands for a type the command does not know
    // and must show as "Unknown". One test fails here, yet the command still exits with 0.
    RunResult r = once(withResults(result("dma path", 0, 0) + ", " + result("xor engine", 1, 0) + ", " +
                                   result("disk access", 2, 1) + ", " + result("memory", 3, 0) + ", " +
                                   result("nvram", 4, 0) + ", " + result("odd", 9, 0)),
                       {"/c0", "start", "diag", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Detailed Status"], Json::parse(R"([
        {"Type": "DMA", "Name": "dma path", "Status": "Success"},
        {"Type": "XOR", "Name": "xor engine", "Status": "Success"},
        {"Type": "DISK", "Name": "disk access", "Status": "Failed"},
        {"Type": "Memory", "Name": "memory", "Status": "Success"},
        {"Type": "NVRAM", "Name": "nvram", "Status": "Success"},
        {"Type": "Unknown", "Name": "odd", "Status": "Success"}])"));
    // Byte 0 is again the default of 20 seconds. Byte 4 is now 1, where it stays 0 on a controller
    // without the results bit.
    EXPECT_EQ(mailboxes("0x01120100"), (std::vector<std::string>{"140000000100000000000000"}));
}

// The simulated controller holds 300 results, more than the 255 rows the command shows.
TEST_F(StartDiag, AtMost255ResultsAreShownWhateverTheCountSays)
{
    std::string list;
    // The first entry gets no separator. The names count up from t0, so a row's name tells which
    // result it came from.
    for (int i = 0; i < 300; ++i)
        list += (i ? ", " : "") + result("t" + std::to_string(i), 5, 0);
    RunResult r = once(withResults(list), {"/c0", "start", "diag", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const Json rows = status(r)["Detailed Status"];
    ASSERT_EQ(rows.size(), 255u);
    // Index 254 is the last of 255 rows; its name t254 shows that the first results are kept in
    // order and the tail is dropped.
    EXPECT_EQ(rows[254]["Name"], "t254");
    EXPECT_EQ(rows[254]["Type"], "LINK");
}

// Two kinds of failure are told apart: a missing capability ends with 255 and no request, while a
// status from the firmware becomes the exit status itself.
TEST_F(StartDiag, RefusalsAndFirmwareFailures)
{
    RunResult r = once("\"info\": {\"adpOpSelfDiagnostic\": 0}", {"/c0", "start", "diag", "J"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(status(r)["Description"], "Controller doesn't support Self Diagnostics");
    EXPECT_TRUE(mailboxes("0x01120100").empty());

    // The capability bit is set, so the request does go out and is answered with status 3. That 3
    // has to appear both as the exit status and as ErrCd, and the description keeps its trailing
    // blank.
    r = once(kCanDiag + ", " + faults(fault("0x01120100", 3)), {"/c0", "start", "diag", "J"});
    EXPECT_EQ(r.exitStatus, 3) << r.out;
    EXPECT_EQ(status(r)["Status"], "Failure");
    EXPECT_EQ(status(r)["Description"], "invalid arguments ");
    EXPECT_EQ(status(r)["Detailed Status"],
              Json::parse(R"([{"Ctrl": 0, "Status": "Failed", "Ctrl_Oper": "Adapter Diagnostic", "ErrCd": 3}])"));
}

} // namespace
} // namespace quovarn

#endif
