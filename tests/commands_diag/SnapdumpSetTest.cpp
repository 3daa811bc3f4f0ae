// /cN set snapdump on a simulated controller: state= through the
// controller properties, savecount=, delayocr= and preboottrace= checked
// together before one properties write, status 116 as success, and a later
// show that sees what was written.

#include "tests/commands_diag/SnapdumpRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Drives the set command along its two paths, the enable state in the controller properties and
// the other options in the 16-byte snapdump record, and checks answers, request order and stored
// values. The fixture strings describe the machine that fresh() builds; again() and the show
// helpers then work on that same machine, so earlier writes stay visible. A show replaces the last
// run's trace, so request checks come before it. Changes to the fixture strings last until the end
// of a test, and each test starts with new ones.
const std::vector<std::string> kShowJ = {"/c0", "show", "snapdump", "J"};
// Opcode, mailbox and length as snapRequests() joins them; 16 bytes match the 32 hex digits of the
// fixture's record.
const char* const kPropRead = "0x01200100 000000000000000000000000 16";
const char* const kPropWrite = "0x01200200 000000000000000000000000 16";

// Builds the JSON form of the command; the text runs spell out their arguments instead.
std::vector<std::string> set(std::vector<std::string> options)
{
    std::vector<std::string> a = {"/c0", "set", "snapdump"};
    a.insert(a.end(), options.begin(), options.end());
    a.push_back("J");
    return a;
}

class SnapdumpSet : public test::SnapdumpRun {
protected:
    OJson shownProperties()
    {
        RunResult r = again(kShowJ);
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        return document(r)["Response Data"]["SnapDump Properties"];
    }
    // Runs a complete show for each value asked for. A name that is not listed gives null, which
    // fails a comparison with an expected number or string.
    OJson shown(const std::string& name)
    {
        for (const OJson& p : shownProperties())
            if (p["Ctrl_Prop"] == name)
                return p["Value"];
        return OJson();
    }
};

TEST_F(SnapdumpSet, StateGoesThroughTheControllerProperties)
{
    // Starts disabled, so the later ON can come only from the write.
    enabled = false;
    RunResult r = fresh(set({"state=On"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    // The answer repeats the user's spelling, "On", while the show prints its own "ON".
    EXPECT_EQ(document(r)["Response Data"],
              (OJson{{"Controller Properties", OJson::array({property("Set Snapdump", "On")})}}));
    // The properties are read and then written back at the same 64-byte length, and the snapdump
    // record's own opcodes do not appear.
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{"0x01020100 000000000000000000000000 64",
                                                    "0x01020200 000000000000000000000000 64"}));
    EXPECT_EQ(shown("Snapdump"), "ON");

    r = again({"/c0", "set", "snapdump", "state=off"});
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Set Snapdump off"), std::string::npos) << r.out;
    EXPECT_EQ(shown("Snapdump"), "OFF");

    // A refused write is reported with its status.
    more = faults(fault("0x01020200", 3));
    r = fresh(set({"state=on"}));
    // The exit status is 1 here, while the firmware's 3 appears in the detailed row.
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(3, "Set Snapdump", "invalid arguments ")}));
    EXPECT_FALSE(document(r).contains("Response Data"));

    // Properties that cannot be read are never written as a guess.
    more = faults(fault("0x01020100", 3));
    r = fresh(set({"state=on"}));
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(count("0x01020200"), 0u);
}

TEST_F(SnapdumpSet, OneWriteOfEveryOptionAndALaterShowSeesIt)
{
    // Flags 0x04 (trace off) and bytes the write keeps.
    properties = "02aabb1e04112233445566778899aabb";
    // Byte 0 is the save count, byte 3 the delay and byte 4 the flags. Save count 5 turns 02 into
    // 05, delay 20 turns 1e into 14, and flags 04 stay because the trace is already off.
    RunResult r = fresh(set({"savecount=5", "delayocr=20", "preboottrace=Off"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    EXPECT_EQ(document(r)["Response Data"],
              (OJson{{"Controller Properties",
                      OJson::array({property("SaveCount", 5), property("DelayOCR", 20),
                                    property("Preboot trace Buffer", "Off")})}}));
    // The record is read twice, but three options still share a single write.
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{kPropRead, kPropRead, kPropWrite}));
    const std::string state = dir.read("state.json");
    // Compares the raw record, since a show would not reveal damage to bytes 1, 2 and 5 to 15,
    // which must come back unchanged.
    EXPECT_NE(state.find("05aabb1404112233445566778899aabb"), std::string::npos) << state;
    EXPECT_EQ(shown("Snapdump Save Count"), 5);
    EXPECT_EQ(shown("Snapdump Delay OCR"), 20);
    EXPECT_EQ(shown("Snapdump Preboot Trace Buffer"), "OFF");

    // Without preboottrace= the trace buffer is written on.
    r = again(set({"savecount=0"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    // The answer lists just the option given, although this write also changes the trace flag, as
    // the next show proves.
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"], OJson::array({property("SaveCount", 0)}));
    EXPECT_EQ(shown("Snapdump Preboot Trace Buffer"), "ON");
    EXPECT_EQ(shown("Snapdump Delay OCR"), 20);

    // 255 is the highest save count accepted, as 0 above is the lowest; 256 is refused in the next
    // test.
    r = again(set({"savecount=255", "preboottrace=on"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(shown("Snapdump Save Count"), 255);
}

TEST_F(SnapdumpSet, ABadValueWritesNothing)
{
    const char* const kSaveRange = "Valid range for savecount is from 0 to 255";
    const char* const kDelayRange = "Valid range for delayocr is from 15 to 60";
    struct Case {
        const char* name;
        std::string info;
        std::string properties;
        std::vector<std::string> options;
        OJson rows;
    } cases[] = {
        {"savecount above 255", kAllSupport, "", {"savecount=256"}, OJson::array({row(-1, "SaveCount", kSaveRange)})},
        {"delay below 15", kAllSupport, "", {"delayocr=14"}, OJson::array({row(-1, "DelayOCR", kDelayRange)})},
        {"delay above 60", kAllSupport, "", {"delayocr=61"}, OJson::array({row(-1, "DelayOCR", kDelayRange)})},
        {"only the delay is wrong", kAllSupport, "", {"savecount=5", "delayocr=200"},
         OJson::array({row(-1, "DelayOCR", kDelayRange)})},
        {"both wrong, both reported", kAllSupport, "", {"delayocr=5", "savecount=300"},
         OJson::array({row(-1, "SaveCount", kSaveRange), row(-1, "DelayOCR", kDelayRange)})},
        {"reported range", std::string(kAllSupport) + ", \"adpOp5ReportDelayOcrRange\": 1, \"minOcrDelay\": 30, "
                                                       "\"maxOcrDelay\": 90",
         "", {"delayocr=29"}, OJson::array({row(-1, "DelayOCR", "Valid range for delayocr is from 30 to 90")})},
        {"save count not applicable", kAllSupport, "0200001e020000000000000000000000", {"savecount=3", "delayocr=5"},
         OJson::array({row(-1, "SaveCount", "Snapdump savecount is not supported")})},
        {"no preboot toggle", "\"adpOp5SnapDump\": 1", "", {"delayocr=20", "preboottrace=on"},
         OJson::array({row(-1, "Preboot trace Buffer", "Snapdump Preboot trace buffer is not supported")})},
        {"not supported", "\"adpOp5SnapDump\": 0", "", {"savecount=1"},
         OJson::array({row(-1, "Set Snapdump", "Snapdump not supported")})},
    };
    // Rows come out with SaveCount before DelayOCR even when the options are given the other way
    // round. One bad option also holds back a valid one: savecount=5 with delayocr=200 writes
    // nothing. With flags 02 in the record, the save count refusal is the single row, although
    // delayocr=5 is out of range too.
    for (const Case& c : cases) {
        info = c.info;
        // An empty field stands for the default record. It is assigned on every pass so that one
        // case's record does not carry over to the next.
        properties = c.properties.empty() ? "0200001e000000000000000000000000" : c.properties;
        RunResult r = fresh(set(c.options));
        EXPECT_EQ(r.exitStatus, 255) << c.name << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure") << c.name;
        EXPECT_EQ(document(r)["Command Status"]["Detailed Status"], c.rows) << c.name;
        EXPECT_FALSE(document(r).contains("Response Data")) << c.name;
        EXPECT_EQ(count("0x01200200"), 0u) << c.name;
    }

    // In the reported range 61 is fine.
    info = std::string(kAllSupport) + ", \"adpOp5ReportDelayOcrRange\": 1, \"minOcrDelay\": 30, \"maxOcrDelay\": 90";
    // The same 61 is refused under the default limits of 15 to 60, so passing here shows that the
    // reported 30 to 90 replaces them.
    RunResult r = fresh(set({"delayocr=61"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(count("0x01200200"), 1u);

    // A record that cannot be read: its row, the checks still made, no write.
    info = kAllSupport;
    more = faults(fault("0x01200100", 12));
    // 900 is out of range on purpose: its row after the read failure shows that checking goes on
    // without a record.
    r = fresh(set({"savecount=900"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(12, "Set Snapdump", "device does not exist"), row(-1, "SaveCount", kSaveRange)}));
    EXPECT_EQ(count("0x01200200"), 0u);
}

TEST_F(SnapdumpSet, RebootRequiredIsSuccessAndARefusalIsNot)
{
    more = "\"snapDumpRebootRequired\": true";
    RunResult r = fresh(set({"delayocr=45"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Success");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Status ok and reboot is required to take effect");
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"], OJson::array({property("DelayOCR", 45)}));
    // The value is already visible in a show on the same machine, with no restart in between.
    EXPECT_EQ(shown("Snapdump Delay OCR"), 45);

    RunResult text = again({"/c0", "set", "snapdump", "savecount=7"});
    EXPECT_EQ(text.exitStatus, 0) << text.out;
    EXPECT_NE(text.out.find("Description = Status ok and reboot is required to take effect\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nSaveCount     7 \n"), std::string::npos) << text.out;

    // A refused write names the last option checked.
    more = faults(fault("0x01200200", 3));
    // The new fault string has replaced the reboot setting. Both values are valid, so the refusal
    // comes from the write itself, and its row carries DelayOCR because that is checked after
    // SaveCount.
    r = fresh(set({"savecount=5", "delayocr=20"}));
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"], OJson::array({row(3, "DelayOCR", "invalid arguments ")}));
    EXPECT_FALSE(document(r).contains("Response Data"));
}

} // namespace
} // namespace quovarn

#endif
