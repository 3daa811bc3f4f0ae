// /cN show, export, import, set and get security spdm end to end: the slot
// model of the simulator, the records sent, and the files written whole.

#include "tests/commands_security/SecurityRun.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::ojson;
using test::RunResult;

// Two slot groups of two slots; group 0 signs with RSASSA-2048, ECDSA P-256
// and an unnamed bit, hashes with SHA-256.
const std::string kSlots = "\"info\": {\"adpOp5PlatformSecurity\": 1}, \"spdm\": {\"slotGroups\": 2, "
                           "\"slotsPerGroup\": 2, \"groups\": [{\"baseAlgo\": 529, \"hashAlgo\": 1}, "
                           "{\"baseAlgo\": 16, \"hashAlgo\": 2}], \"csr\": \"3082AA55\", "
                           "\"slots\": {\"0/1\": {\"flags\": 5, \"chain\": \"0600AABBCCDD\"}}";

// kSlots leaves its "spdm" object open and the brace added here closes it. Text passed as extra
// therefore lands inside "spdm" and must start with a comma, while text appended to the result,
// such as the "faults" list further down, becomes a sibling of "spdm".
std::string machine(const std::string& extra = "") { return kSlots + extra + "}"; }

// Runs the built program against a described machine: on() starts from the description given,
// again() goes on with the state the previous run left. The tests that import, show and then
// invalidate depend on that carry-over.
class Spdm : public test::SecurityRun {
protected:
    // The list is taken by value, so a caller's table of arguments stays unchanged. The trailing J
    // selects the JSON answer that document() parses; without it the program prints the plain text
    // checked in TextForm.
    std::vector<std::string> cmd(std::vector<std::string> args)
    {
        args.insert(args.begin(), "/c0");
        args.push_back("J");
        return args;
    }
};

// Slot 0/0 has no entry in kSlots and slot 0/1 has one, so the two runs cover both shapes of the
// answer: four members for an empty slot, seven for a filled one.
TEST_F(Spdm, ShowEmptyAndSealedSlots)
{
    RunResult r = on(machine(), cmd({"show", "security", "spdm", "slotgroup=0", "slot=0"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Slot status");
    // Comparing the dumped text fixes the order of the members as well as their values, and fails
    // when an empty slot gains members such as "Sealed".
    EXPECT_EQ(doc["Response Data"].dump(),
              R"({"Slot Status Details":[{"SlotGroup":0,"Slot":0,"IsEmpty":"Yes","ContainsCertificate":"No"}]})");
    EXPECT_EQ(requests({"0x01400100"}).size(), 2u); // page 50, then the slot's page

    r = again(cmd({"show", "security", "spdm", "slotgroup=0", "slot=1"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // Parsing and dumping the expected text removes its line breaks but keeps the member order.
    // The algorithm names come from the group's bit masks: 529 is 512 + 16 + 1, so three bits are
    // set, and the highest, which has no name, prints as "Unknown" instead of being dropped.
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0].dump(),
              ojson::parse(R"j({"SlotGroup": 0, "Slot": 1, "IsEmpty": "No", "ContainsCertificate": "Yes",
                 "Sealed": "Yes", "Base Algorithm": "TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown",
                 "Hash Algorithm": "TPM_ALG_SHA_256"})j")
                  .dump());
}

TEST_F(Spdm, RangeAndSupportChecks)
{
    // Here extra is the whole controller description, not an addition to kSlots; the rows that
    // need another layout write their own "info" and "spdm" objects.
    struct Case {
        std::string extra;
        std::vector<std::string> args;
        const char* text;
    };
    // Indexes start at 0, so group 2 and slot 2 are the first ones past the two that exist. In the
    // row with nine groups, index 8 is below the reported count and still refused, so that count
    // is not the only limit.
    const Case cases[] = {
        {machine(), {"show", "security", "spdm", "slotgroup=256", "slot=0"}, "Invalid Slotgroup"},
        {machine(), {"show", "security", "spdm", "slotgroup=2", "slot=0"}, "Invalid Slotgroup"},
        {machine(), {"show", "security", "spdm", "slotgroup=0", "slot=2"}, "Invalid Slot"},
        {"\"info\": {\"adpOp5PlatformSecurity\": 1}, \"spdm\": {\"slotGroups\": 9, \"slotsPerGroup\": 1}", {"show", "security", "spdm", "slotgroup=8", "slot=0"},
         "Invalid Slotgroup"},
        {"\"info\": {\"adpOp5PlatformSecurity\": 0}", {"show", "security", "spdm", "slotgroup=0", "slot=0"},
         "Platform security feature is not supported"},
        {machine(), {"set", "security", "spdm", "slotgroup=0", "slot=1", "invalidate"},
         "This is a destructive command and invalidates the slot. Please use 'force' option to confirm."},
    };
    for (const Case& c : cases) {
        RunResult r = on(c.extra, cmd(c.args));
        EXPECT_NE(r.exitStatus, 0) << c.text;
        ojson doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure") << r.out;
        EXPECT_EQ(doc["Command Status"]["Description"], c.text) << r.out;
        // These are the opcodes that export, import and invalidate send. A refusal has to come
        // before them, above all for the invalidate without force, which would otherwise have
        // destroyed the chain by the time the message appears.
        EXPECT_TRUE(requests({"0x01300100", "0x01300200", "0x01300300"}).empty());
    }
}

// Checks the record byte by byte. written() returns hex text, two digits for a byte, which is why
// sizes and offsets are multiplied by 2.
TEST_F(Spdm, ExportSendsTheSubjectAndWritesTheCsr)
{
    dir.write("subject", "CN=t\n");
    RunResult r = on(machine(), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject",
                                     "file=csr.der"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "Export Certificate Signing Request");
    const std::string sent = written("0x01300100");
    ASSERT_EQ(sent.size(), 2u * 1312);
    // Eight bytes of zero for group 0 and slot 0, then the group's algorithm masks in
    // little-endian order: 529 is 0x211, sent as 11 02 00 00, and hash mask 1 follows. The length
    // at offset 16 is 5 for the four letters "CN=t" because it counts the terminating zero. The
    // text itself starts at offset 24.
    EXPECT_EQ(sent.substr(0, 2 * 28), "0000000000000000" "11020000" "01000000" "0500" "000000000000"
                                      "434e3d74");
    // The newline of the subject file must not be sent: the bytes right after the text are zero.
    EXPECT_EQ(sent.substr(2 * 28, 2 * 4), "00000000");
    // The length is given because the expected bytes are binary. The file must hold exactly the
    // four bytes of the "csr" setting, with no padding from the larger record.
    EXPECT_EQ(dir.read("csr.der"), std::string("\x30\x82\xAA\x55", 4));

    // Reset asked for: done, reported as success with the firmware's text.
    r = on(machine(", \"answer89\": true"), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0",
                                                  "subject=subject", "file=csr.der"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "To complete the requested operation, please reset the controller");
}

// An existing output file may be replaced only once a usable answer is there. Each refusal below
// is therefore followed by a look at the old content.
TEST_F(Spdm, RefusedExportLeavesTheFileAlone)
{
    dir.write("subject", "CN=t\n");
    dir.write("csr.der", "old");
    // The setting goes inside "spdm" and makes the simulator report a length of 1025. The program
    // must refuse that number before it uses it to copy or write.
    RunResult r = on(machine(", \"csrLength\": 1025"), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0",
                                                            "subject=subject", "file=csr.der"}));
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Invalid length reported by the controller");
    EXPECT_EQ(dir.read("csr.der"), "old");

    // The fault list is appended after machine() and so belongs to the controller, not to "spdm".
    // It makes the request itself fail with status 3, a different path from the bad length above.
    r = on(machine() + ", \"faults\": [{\"opcode\": \"0x01300100\", \"status\": 3}]",
           cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject", "file=csr.der"}));
    EXPECT_NE(r.exitStatus, 0);
    // The blank at the end is part of the message and has to match.
    EXPECT_EQ(document(r)["Command Status"]["Description"], "invalid arguments ");
    EXPECT_EQ(dir.read("csr.der"), "old");

    // A link, a FIFO, a directory or a read-only file at the output name is
    // refused and left as it was; so are the chain files of get.
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        SCOPED_TRACE(what);
        // Opening a FIFO can block until another process opens its other end. The time limit turns
        // such a hang into a failed test, and timedOut is checked before the output is parsed.
        timeoutSeconds = test::kHostileRunSeconds;
        r = on(machine(), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject",
                               "file=" + path}));
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to open the file");
        // Slot 1 of group 0 holds a chain, so get has something to write and the refusal can only
        // concern the output path. With slot 0 the answer would be that the security page is
        // empty.
        r = again(cmd({"get", "security", "spdm", "slotgroup=0", "slot=1", "file=" + path}));
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to open the file");
        test::expectHostileOutputsUnchanged(dir);
    }
}

// The same kinds of path on the reading side, for the subject of an export and the chain of an
// import. Neither command may wait on them or read them in full.
TEST_F(Spdm, InputFilesThatAreNoRegularFileAreRefusedAtOnce)
{
    dir.write("subject", "CN=t\n");
    for (const auto& [what, path] : test::makeHostileInputs(dir)) {
        SCOPED_TRACE(what);
        timeoutSeconds = test::kHostileRunSeconds;
        // The sparse file is a regular file, so it passes the type check and is refused by its
        // size; its message names the limit of the command. The other paths fail earlier, with the
        // message for a file that cannot be used.
        const bool large = what == "a 5 GiB sparse file";
        RunResult r = on(machine(), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=" + path,
                                         "file=csr.der"}));
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_EQ(document(r)["Command Status"]["Description"],
                  large ? "File size is more than 256 bytes" : "Subject file not found");
        r = again(cmd({"import", "security", "spdm", "slotgroup=1", "slot=0", "file=" + path}));
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_EQ(document(r)["Command Status"]["Description"],
                  large ? "File size is more than 4096 bytes" : "Failed to open the file");
        EXPECT_TRUE(requests({"0x01300100", "0x01300200", "0x01300300"}).empty());
    }
}

// JSON text must be UTF-8, so a state file that stores raw subject bytes needs care when it is
// saved.
TEST_F(Spdm, ASubjectThatIsNotUtf8IsKeptByTheMachine)
{
    // The controller keeps the subject as the bytes sent; the next run
    // still finds the machine as this one left it.
    const std::string subject = "CN=\xff\xfe\xc3(\xf4\x8f\xbf\xbf";
    // The bytes mix several cases: FF and FE occur nowhere in UTF-8, C3 opens a two-byte sequence
    // that "(" does not continue, and F4 8F BF BF is the valid encoding of the highest code point.
    dir.write("subject", subject + "\n");
    RunResult r = on(machine(), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject",
                                     "file=csr.der"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // An uncaught exception while saving would print "terminate" to the error output.
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
    ASSERT_TRUE(dir.exists("state.json"));
    // With the last argument false, the parser returns a discarded value for bad JSON instead of
    // throwing, so the next line can report it as a test failure.
    const ojson state = ojson::parse(dir.read("state.json"), nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_TRUE(state["controllers"][0]["spdm"]["slots"]["0/0"].contains("subject")) << state.dump();
    r = again(cmd({"show", "security", "spdm", "slotgroup=0", "slot=1"}));
    EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
}

TEST_F(Spdm, SubjectFileLimits)
{
    // One byte more than the limit of 256. The size is checked on the whole file, not on the first
    // line that would be sent.
    dir.write("big", std::string(257, 'A'));
    RunResult r = on(machine(), cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=big",
                                     "file=csr.der"}));
    EXPECT_EQ(document(r)["Command Status"]["Description"], "File size is more than 256 bytes");
    EXPECT_TRUE(requests({"0x01300100"}).empty());
    r = again(cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=none", "file=csr.der"}));
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Subject file not found");

    // Exactly 256 bytes, the first line only, blanks trimmed.
    dir.write("ok", "  CN=x \nrest" + std::string(256 - 13, 'B'));
    r = again(cmd({"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=ok", "file=csr.der"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // "CN=x" without its blanks is four bytes, and the length again counts the terminating zero,
    // giving 5. The word "rest" from the second line must not follow it.
    EXPECT_EQ(written("0x01300100").substr(2 * 16, 4), "0500");
    EXPECT_EQ(written("0x01300100").substr(2 * 24, 10), "434e3d7800");
}

// A chain as SPDM carries it: its length, two zero bytes, a 48-byte root
// hash (slot group 1 hashes with SHA-384), then one DER certificate (a
// SEQUENCE of an INTEGER).
std::string spdmChain()
{
    // The length covers the whole chain, itself included: 4 + 48 + 5 is 57, or 0x39. The explicit
    // sizes are needed because a plain literal would end at its first zero byte.
    std::string chain = std::string("\x39\x00\x00\x00", 4) + std::string(48, '\xA5');
    return chain + std::string("\x30\x03\x02\x01\x05", 5);
}

// Follows one slot through its life: import, read back, show, invalidate, and show and get once
// more. The steps share one machine, so their order matters.
TEST_F(Spdm, ImportGetInvalidate)
{
    const std::string chain = spdmChain();
    dir.write("chain", chain);
    RunResult r = on(machine(), cmd({"import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain", "seal"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Import Certificate Chain");
    const std::string sent = written("0x01300200");
    // Eight bytes of head and 4096 of chain data. The record has this size whatever the length of
    // the file, which is also where the file limit tested at the end matches it.
    ASSERT_EQ(sent.size(), 2u * 4104);
    EXPECT_EQ(sent.substr(0, 2 * 16), "0100010000000000" "39000000a5a5a5a5");
    // The certificate lies behind the 8-byte head and the 52 bytes of length, reserved bytes and
    // hash. The sixth byte read is the zero padding after its five.
    EXPECT_EQ(sent.substr(2 * (8 + 52), 2 * 6), "300302010500");

    r = again(cmd({"get", "security", "spdm", "slotgroup=1", "slot=0", "file=back"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Get Certificate Chain");
    // The chain was sent padded to 4096 bytes, so get must find the real end again; here the
    // length in the first bytes gives 57.
    EXPECT_EQ(dir.read("back"), chain);
    r = again(cmd({"show", "security", "spdm", "slotgroup=1", "slot=0"}));
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0]["Sealed"], "Yes") << r.out;
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0]["Base Algorithm"], "TPM_ALG_ECDSA_ECC_NIST_P256");

    r = again(cmd({"set", "security", "spdm", "slotgroup=1", "slot=0", "invalidate", "force"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Invalidate Slot Certificate Chain");
    EXPECT_EQ(written("0x01300300"), "0100010000000000");
    r = again(cmd({"show", "security", "spdm", "slotgroup=1", "slot=0"}));
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0]["IsEmpty"], "Yes");
    r = again(cmd({"get", "security", "spdm", "slotgroup=1", "slot=0", "file=back2"}));
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Security page is empty for this slot");

    dir.write("long", std::string(4097, 'C'));
    r = again(cmd({"import", "security", "spdm", "slotgroup=1", "slot=0", "file=long"}));
    EXPECT_EQ(document(r)["Command Status"]["Description"], "File size is more than 4096 bytes");
    // requests() covers the latest run: the import at the start of this test did send this opcode,
    // and the list is nevertheless expected to be empty.
    EXPECT_TRUE(requests({"0x01300200"}).empty());
}

TEST_F(Spdm, ImportTakesOnlyACertificateChain)
{
    // The record carries no length: a file that is no chain is refused
    // before anything is sent.
    const std::string cert = std::string("\x30\x03\x02\x01\x05", 5);
    // Each row breaks one rule. DER wants the shortest form of a length, so 81 03 and 82 00 03 are
    // refused where 03 would do, and 80 marks an indefinite length. The length 82 01 00 claims 256
    // bytes where 200 follow. In the SPDM rows 0x3A says 58 for 57 bytes, and 0x24 matches its 36
    // bytes but leaves no certificate after the hash.
    const struct {
        const char* what;
        std::string file;
        const char* text;
    } refused[] = {
        {"an empty file", "", "File is empty"},
        {"text", "-----BEGIN CERTIFICATE-----\n", "File is not a DER certificate chain"},
        {"another tag", std::string("\x31\x03\x02\x01\x05", 5), "File is not a DER certificate chain"},
        {"a certificate cut", cert.substr(0, 4), "File is not a DER certificate chain"},
        {"a byte after the chain", cert + "\n", "File is not a DER certificate chain"},
        {"a second certificate cut", cert + cert.substr(0, 2), "File is not a DER certificate chain"},
        {"an indefinite length", std::string("\x30\x80\x02\x01\x05\x00\x00", 7), "File is not a DER certificate chain"},
        {"a long form of a short length", std::string("\x30\x81\x03\x02\x01\x05", 6),
         "File is not a DER certificate chain"},
        {"a length with a leading zero", std::string("\x30\x82\x00\x03\x02\x01\x05", 7),
         "File is not a DER certificate chain"},
        {"a length past the file", std::string("\x30\x82\x01\x00", 4) + std::string(200, '\x01'),
         "File is not a DER certificate chain"},
        {"an SPDM chain of another length", "\x3a" + spdmChain().substr(1), "File is not a DER certificate chain"},
        {"an SPDM chain with reserved bytes set", spdmChain().substr(0, 2) + "\x01" + spdmChain().substr(3),
         "File is not a DER certificate chain"},
        {"an SPDM chain without a certificate", std::string("\x24\x00\x00\x00", 4) + std::string(32, '\0'),
         "File is not a DER certificate chain"},
    };
    bool first = true;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        dir.write("chain", c.file);
        const auto args = cmd({"import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain"});
        // The first row sets up the machine and the later ones reuse it, so a refused import must
        // also leave the machine usable for the next run.
        RunResult r = first ? on(machine(), args) : again(args);
        first = false;
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
        EXPECT_EQ(document(r)["Command Status"]["Description"], c.text);
        EXPECT_TRUE(requests({"0x01300200"}).empty());
    }

    // Certificates whose lengths cover the file, with a long-form length
    // among them, go as they are; so does the SPDM form with a 48-byte hash.
    const std::string longCert = std::string("\x30\x81\x82\x04\x81\x7f", 6) + std::string(127, 'L');
    // Again 4 + 48 + 5 bytes, so the length is 0x39. In the long certificate above, 0x82 is 130:
    // three bytes of inner header and 127 of content.
    std::string spdm48 = std::string("\x39\x00\x00\x00", 4) + std::string(48, '\x5a') + cert;
    for (const std::string& file : {cert, cert + longCert, spdm48}) {
        dir.write("chain", file);
        RunResult r = again(cmd({"import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain"}));
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        std::string hex;
        char t[3];
        // The unsigned type matters: a negative char would be widened to ffffffa5 and cut to "ff"
        // by the three-byte buffer.
        for (unsigned char b : file) {
            std::snprintf(t, sizeof t, "%02x", b);
            hex += t;
        }
        // The chain starts after the 8-byte head. Just the file's own length is compared, so the
        // padding behind it plays no part here.
        EXPECT_EQ(written("0x01300200").substr(2 * 8, hex.size()), hex);
    }
}

TEST_F(Spdm, GetOfASlotWithoutAChainLeavesTheFileAlone)
{
    // Flags set, no chain held: nothing to write, and the file stays.
    dir.write("back", "old chain");
    // This adds a second "slots" member after the one in kSlots, and the test relies on the later
    // one taking effect; otherwise slot 0/1 would still hold its chain.
    RunResult r = on(machine(", \"slots\": {\"0/1\": {\"flags\": 2}}"),
                     cmd({"get", "security", "spdm", "slotgroup=0", "slot=1", "file=back"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Security page is empty for this slot");
    EXPECT_EQ(dir.read("back"), "old chain");
}

// Passes the arguments directly instead of through cmd(), which would add the J and turn the
// answer into JSON.
TEST_F(Spdm, TextForm)
{
    RunResult r = on(machine(), {"/c0", "show", "security", "spdm", "slotgroup=0", "slot=0"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Description = Show Slot status\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Slot Status Details :"), std::string::npos) << r.out;
}

} // namespace
} // namespace quovarn

#endif
