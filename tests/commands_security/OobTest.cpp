// /cN show oob and /cN set oob end to end: the two reads of the firmware
// record, a set that the next show shows, and the refusals that send nothing.

#include "tests/commands_security/SecurityRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;

// Runs the tool against a simulated controller and checks the JSON or table it prints, the exit
// status, and the requests that reached the firmware. Each test starts with on(), which takes
// extra JSON members for the controller and the command line. again() runs a further command on
// the same machine, so a show after a set reads what the set left behind. requests() gives the
// opcode and mailbox of the requests asked for, and written() the data bytes of a write, both as
// hex text.
const std::string kCurrent = "000000000000000000000000";
// The first mailbox byte tells the two reads apart: 00 asks for the current record, 01 for the
// defaults.
const std::string kDefault = "010000000000000000000000";

class Oob : public test::SecurityRun {};

TEST_F(Oob, ShowReadsCurrentThenDefault)
{
    // The two records differ in each value, so a show that swapped them or read one record twice
    // would fail. Mode 2 has to come out as PCIE and mode 0 as I2C.
    RunResult r = on("\"oob\": {\"mode\": 2, \"maxPayload\": 1024, \"maxPacket\": 128}, "
                     "\"oobDefault\": {\"mode\": 0, \"maxPayload\": 64, \"maxPacket\": 32}",
                     {"/c0", "show", "oob", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    // Both sides are compared as dumped text, so a size printed as a string instead of a number
    // fails too.
    EXPECT_EQ(doc["Response Data"].dump(),
              ojson::parse(R"j({"Current OOB Info": [{"Mode": "PCIE", "MaxPayloadSize": 1024, "MaxPacketSize": 128}],
                               "Default OOB Info": [{"Mode": "I2C", "MaxPayloadSize": 64, "MaxPacketSize": 32}]})j")
                  .dump());
    // The list pins the order as well as the count: one read of the current record, then one of
    // the defaults.
    EXPECT_EQ(requests({"0x0B060000"}),
              (std::vector<std::string>{"0x0B060000 " + kCurrent, "0x0B060000 " + kDefault}));

    // Without J the same machine prints tables. The mode is aligned to the left and the sizes to
    // the right of their columns.
    r = again({"/c0", "show", "oob"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Current OOB Info :\n================\n\n"
                         "----------------------------------\n"
                         "Mode MaxPayloadSize MaxPacketSize \n"
                         "----------------------------------\n"
                         "PCIE           1024           128 \n"
                         "----------------------------------\n\n\n"
                         "Default OOB Info :\n================\n\n"
                         "----------------------------------\n"
                         "Mode MaxPayloadSize MaxPacketSize \n"
                         "----------------------------------\n"
                         "I2C              64            32 \n"),
              std::string::npos)
        << r.out;
}

TEST_F(Oob, SetIsShownNextAndKeepsTheDefaults)
{
    // The controller gets no members of its own here, so the defaults shown further down are the
    // simulator's.
    RunResult r = on("", {"/c0", "set", "oob", "mode=pcie", "maxpayloadsize=256", "maxpacketsize=64", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Response Data"].dump(),
              ojson::parse(R"j({"Controller Properties": [{"Ctrl_Prop": "Mode", "Value": "PCIE"},
                               {"Ctrl_Prop": "MaxPayloadSize", "Value": 256},
                               {"Ctrl_Prop": "MaxPacketSize", "Value": 64}]})j")
                  .dump());
    // The set sends its write without reading the record first. The mailbox of the write is all
    // zeros, the same text as that of a current read.
    EXPECT_EQ(requests({"0x0B050000", "0x0B060000"}), (std::vector<std::string>{"0x0B050000 " + kCurrent}));
    // payload 256, packet 64, mode 2 (PCIe), three zero bytes
    EXPECT_EQ(written("0x0B050000"), "0001400002000000");

    // The current section now has the three values of the set, while the default section still
    // says I2C, 64 and 64.
    r = again({"/c0", "show", "oob", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Response Data"].dump(),
              ojson::parse(R"j({"Current OOB Info": [{"Mode": "PCIE", "MaxPayloadSize": 256, "MaxPacketSize": 64}],
                               "Default OOB Info": [{"Mode": "I2C", "MaxPayloadSize": 64, "MaxPacketSize": 64}]})j")
                  .dump());
}

TEST_F(Oob, I2cInEitherCaseSendsModeZero)
{
    // Both spellings must give the same bytes and the same upper-case I2C in the answer.
    for (const char* word : {"mode=I2C", "mode=i2c"}) {
        RunResult r = on("", {"/c0", "set", "oob", word, "maxpayloadsize=64", "maxpacketsize=64", "J"});
        ASSERT_EQ(r.exitStatus, 0) << word << r.out << r.err;
        EXPECT_EQ(document(r)["Response Data"]["Controller Properties"].at(0).dump(),
                  R"({"Ctrl_Prop":"Mode","Value":"I2C"})");
        // 64 is 0x0040 and goes out low byte first, so each size reads 4000. The mode byte after
        // them is 00.
        EXPECT_EQ(written("0x0B050000"), "4000400000000000") << word;
    }
}

TEST_F(Oob, RebootAnswerIsSuccessWithTheRebootText)
{
    // The simulator is told to answer that a reboot is needed. That answer must not turn the set
    // into a failure: exit status 0 and one row for each of the three properties, with only the
    // description changed.
    RunResult r = on("\"oobRebootRequired\": true",
                     {"/c0", "set", "oob", "mode=pcie", "maxpayloadsize=512", "maxpacketsize=128", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "Please reboot the system for the changes to take effect");
    EXPECT_EQ(doc["Response Data"]["Controller Properties"].size(), 3u);
}

TEST_F(Oob, RefusedSetHasOneModeRow)
{
    // The firmware refuses the write with status 3, which comes back as the ErrCd of the row.
    RunResult r = on("\"faults\": [{\"opcode\": \"0x0B050000\", \"status\": 3}]",
                     {"/c0", "set", "oob", "mode=pcie", "maxpayloadsize=512", "maxpacketsize=128", "J"});
    EXPECT_NE(r.exitStatus, 0);
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    // The test for the outer member comes first because operator[] on a document that is not const
    // would add a missing member.
    EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("Controller Properties"));
    // Three properties were given, yet the failure is told in a single row, under Mode and with a
    // dash as value. The blank at the end of the error text belongs to it.
    EXPECT_EQ(doc["Command Status"]["Detailed Status"].dump(),
              ojson::parse(R"j([{"Ctrl": 0, "Status": "Failed", "Ctrl_Prop": "Mode", "Value": "-",
                                 "ErrMsg": "invalid arguments ", "ErrCd": 3}])j")
                  .dump());
}

TEST_F(Oob, FailedReads)
{
    // The current read fails: one row, no data, the defaults are not read.
    RunResult r = on("\"faults\": [{\"opcode\": \"0x0B060000\", \"status\": 3, \"times\": 1}]",
                     {"/c0", "show", "oob", "J"});
    EXPECT_NE(r.exitStatus, 0);
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_FALSE(doc.contains("Response Data") && doc["Response Data"].contains("Current OOB Info")) << r.out;
    ASSERT_EQ(doc["Command Status"]["Detailed Status"].size(), 1u);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"][0]["Ctrl_Prop"], "OOB mode");
    // The fault hits one time only, so a second read would have succeeded and been counted. A
    // count of one shows that the command stopped after the first.
    EXPECT_EQ(requests({"0x0B060000"}).size(), 1u);

    // The default read fails: the current values stay.
    r = on("\"faults\": [{\"opcode\": \"0x0B060000\", \"status\": 3, \"skip\": 1}]", {"/c0", "show", "oob", "J"});
    // Skipping one request lets the current read through and fails the default read. The answer is
    // then partly filled: the status is Failure although the current values are there.
    doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_TRUE(doc["Response Data"].contains("Current OOB Info")) << r.out;
    EXPECT_FALSE(doc["Response Data"].contains("Default OOB Info"));
    EXPECT_EQ(doc["Command Status"]["Detailed Status"].size(), 1u);
}

TEST_F(Oob, RefusalsSendNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char* text;
    };
    // The size limits are those of the two-byte fields in the record: 65536 is the first value
    // that no longer fits. The text about SPDM is also expected where spdm=off stands beside
    // pldm=on.
    const Case cases[] = {
        {{"mode=pcie", "maxpayloadsize=64", "maxpacketsize=64", "spdm=on"},
         "SPDM is Un-supported option for this controller"},
        {{"mode=pcie", "maxpayloadsize=64", "maxpacketsize=64", "spdm=off", "pldm=on"},
         "SPDM is Un-supported option for this controller"},
        {{"mode=pcie", "maxpayloadsize=70000", "maxpacketsize=64"}, "Valid range for maxpayloadsize is from 0 to 65535"},
        {{"mode=i2c", "maxpayloadsize=64", "maxpacketsize=65536"}, "Valid range for maxpacketsize is from 0 to 65535"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"/c0", "set", "oob"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("J");
        RunResult r = on("", args);
        EXPECT_NE(r.exitStatus, 0) << c.text;
        ojson doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << r.out;
        EXPECT_EQ(doc["Command Status"]["Description"], c.text) << r.out;
        // Both opcodes are looked for, so a refused set may neither write the record nor read it
        // beforehand.
        EXPECT_TRUE(requests({"0x0B050000", "0x0B060000"}).empty()) << c.text;
    }
}

} // namespace
} // namespace quovarn

#endif
