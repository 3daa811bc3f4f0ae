// /cN show, export, import, set and get security spdm on HBAs end to end:
// the IT HBA answers through the HBA library from the simulated
// certificate slots (pages and TOOLBOX requests in the trace), the IR3 HBA
// refuses every form.

#include "tests/driver/SimMachineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The bundled machine's two HBAs without its Corvane controllers (so the IT
// HBA is /c0 and the IR3 HBA /c1); the IT HBA with platform security and
// three slot groups of four slots.
Json hbaMachine(bool platformSecurity = true)
{
    // The machine file comes from the source tree, not from the test directory. If it can't be
    // opened, the parse throws and the calling test fails.
    std::ifstream in(std::string(QUOVARN_SOURCE_DIR) + "/simulator/machines/default.json");
    Json m = Json::parse(in);
    m["controllers"] = Json::array();
    // A reference into m, so the edits below land in the document that is returned. They rely on
    // the IT HBA being the first entry of "hbas".
    Json& it = m["hbas"][0];
    // Without platform security only this capability word keeps its bundled value. The slot groups
    // below are set either way, so a refusal then comes from the capability and not from missing
    // slots.
    if (platformSecurity)
        it["iocFacts"]["IOCCapabilities"] = "0x00400038";
    // Slots are keyed "group/slot". 0/1 is sealed and holds a 6-byte chain whose first two bytes,
    // 06 00, are its length, low byte first. Reading the page of 2/3 fails with status 8, and 2/2
    // has a flag set but no chain. Group 2 names no algorithms. The tests below depend on these
    // exact slots.
    it["certificates"] = Json::parse(R"({"slotGroups": 3, "slotsPerGroup": 4,
      "groups": [{"baseAlgo": "0x211", "hashAlgo": "0x41"}, {"baseAlgo": "0x10", "hashAlgo": 1}, {}],
      "slots": {"0/1": {"state": "sealed", "chain": "0600AABBCCDD"}, "2/3": {"iocStatus": 8},
                "2/2": {"flags": 2}}})");
    return m;
}

// Fixture whose runs share one directory. runOn() starts from a given machine, a following again()
// meets the slots as the run before left them, and the helpers judge a run by its JSON output and
// its trace.
class SpdmHba : public test::SimMachineRun {
protected:
    // Puts a new machine in place and drops what earlier runs changed, so the slots are exactly as
    // the machine describes them. A test calls this first and uses again() for steps that build on
    // each other.
    RunResult runOn(const Json& machine, std::vector<std::string> args)
    {
        dir.write("machine.json", machine.dump());
        // State left behind would carry over exported requests or imported chains. The result is
        // ignored because there may be no such file yet.
        std::remove(dir.file("state.json").c_str());
        return again(std::move(args));
    }
    // Puts the controller in front and the JSON switch at the end: "/c0" with {"show", "security"}
    // gives {"/c0", "show", "security", "J"}. The arguments are taken by value, so a caller's
    // table stays unchanged.
    static std::vector<std::string> cmd(const std::string& controller, std::vector<std::string> args)
    {
        args.insert(args.begin(), controller);
        args.push_back("J");
        return args;
    }
    // Gives the first controller's part of the output. The ordered JSON type keeps keys as
    // printed, so tests that compare dump() also check the order of the keys.
    static ojson document(const RunResult& r)
    {
        // With exceptions off, output that is no JSON gives a discarded value and then an empty
        // object. Looking up a key in that yields null, so an expectation fails with a message
        // instead of the test being cut short by a throw.
        ojson all = ojson::parse(r.out, nullptr, false);
        if (all.is_discarded() || !all.contains("Controllers"))
            return ojson::object();
        return all["Controllers"].at(0);
    }
    // The HBA requests of the last run holding every part, from "action=" or "tool=" on.
    std::vector<std::string> mpi(std::initializer_list<const char*> parts) const
    {
        std::vector<std::string> v;
        for (const std::string& line : test::splitLines(dir.read("trace"))) {
            // Keeps the requests of the first HBA only; the space after the 0 ends the number.
            if (line.rfind("mpi ioc=0 ", 0) != 0)
                continue;
            // The parts are plain substrings, found anywhere in the line and in any order. A
            // caller that needs an exact number has to include what follows it, as "number=50 "
            // does to leave out 500.
            bool all = true;
            for (const char* p : parts)
                all = all && line.find(p) != std::string::npos;
            if (!all)
                continue;
            // Page requests have an action and tool requests a tool. Cutting there drops the front
            // of the line, so tests compare just the request itself. A line with neither is kept
            // whole, since substr() would throw on npos.
            std::size_t at = line.find("action=");
            if (at == std::string::npos)
                at = line.find("tool=");
            v.push_back(at == std::string::npos ? line : line.substr(at));
        }
        return v;
    }
    // An empty result is how the tests show that a command was refused before it reached the
    // certificate tool.
    std::vector<std::string> certificateRequests() const { return mpi({"name=TOOLBOX", "tool=9"}); }
};

TEST_F(SpdmHba, ShowAnswersFromTheSimulatedSlot)
{
    RunResult r = runOn(hbaMachine(), cmd("/c0", {"show", "security", "spdm", "slotgroup=0", "slot=1"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    ojson doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"], "Show Slot status");
    // Each algorithm bit gives one name, lowest bit first. Base 0x211 has bits 0x001, 0x010 and
    // 0x200, so it shows two names and Unknown; hash 0x41 has 0x01 and 0x40, so one name and
    // Unknown. Parsing the expected text first removes its line breaks and spacing from the
    // comparison.
    EXPECT_EQ(doc["Response Data"].dump(),
              ojson::parse(R"j({"Slot Status Details": [{"SlotGroup": 0, "Slot": 1, "IsEmpty": "No",
                 "ContainsCertificate": "Yes", "Sealed": "Yes",
                 "Base Algorithm": "TPM_ALG_RSASSA_2048, TPM_ALG_ECDSA_ECC_NIST_P256, Unknown",
                 "Hash Algorithm": "TPM_ALG_SHA_256, Unknown"}]})j")
                  .dump());
    EXPECT_EQ(mpi({"READ_CURRENT type=0x0F number=50 "}),
              (std::vector<std::string>{"action=READ_CURRENT type=0x0F number=50 ext=0x1A address=0x00000000 "
                                        "length=176 iocstatus=0x0000"}));
    // The slot page address carries the group in its second lowest byte and the slot in the
    // lowest: group 0, slot 1 is 0x10000001, and group 2, slot 3 is 0x10000203. The page is read
    // just once.
    EXPECT_EQ(mpi({"READ_NVRAM type=0x0F number=0 ext=0x1F address=0x10000001"}).size(), 1u);

    // Bits 1 to 3 without a certificate: not empty, no certificate, nothing more.
    r = again(cmd("/c0", {"show", "security", "spdm", "slotgroup=2", "slot=2"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // The whole object is compared, so a Sealed or algorithm key appearing here would fail the
    // test.
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0].dump(),
              R"({"SlotGroup":2,"Slot":2,"IsEmpty":"No","ContainsCertificate":"No"})");
}

TEST_F(SpdmHba, InvalidStateOfTheSlotPageIsAnEmptySlot)
{
    // Slot 2/3 is the one whose page read the machine answers with status 8. Show still succeeds
    // and reports the slot as empty.
    RunResult r = runOn(hbaMachine(), cmd("/c0", {"show", "security", "spdm", "slotgroup=2", "slot=3"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Response Data"].dump(),
              R"({"Slot Status Details":[{"SlotGroup":2,"Slot":3,"IsEmpty":"Yes","ContainsCertificate":"No"}]})");
    // The status in the trace proves that the empty answer came from the failed read and not from
    // a page that was read and found blank.
    EXPECT_EQ(mpi({"READ_NVRAM", "ext=0x1F address=0x10000203"}),
              (std::vector<std::string>{"action=READ_NVRAM type=0x0F number=0 ext=0x1F address=0x10000203 "
                                        "length=4264 iocstatus=0x0008"}));
    // The same slot is a failure for get, because there is no chain to write, and the output file
    // must not even be created.
    r = again(cmd("/c0", {"get", "security", "spdm", "slotgroup=2", "slot=3", "file=chain.bin"}));
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Security page is empty for this slot");
    EXPECT_FALSE(dir.exists("chain.bin"));
}

TEST_F(SpdmHba, ExportWritesTheCsrAndTheNextRunsSeeTheSlot)
{
    dir.write("subject", "CN=host\n");
    RunResult r = runOn(hbaMachine(), cmd("/c0", {"export", "security", "spdm", "slotgroup=1", "slot=0",
                                                   "subject=subject", "file=csr.pem"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Export Certificate Signing Request");
    // param and hash are group 1's own algorithms from the machine, 0x10 and 1. write=8 is the
    // subject file with its newline, and csr=80 is the length the firmware reports, which the file
    // must match.
    EXPECT_EQ(certificateRequests(),
              (std::vector<std::string>{"tool=9 operation=1 group=1 slot=0 param=0x00000010 hash=0x00000001 "
                                        "format=0x2C kind=0x38 write=8 read=1024 iocstatus=0x0000 csr=80"}));
    const std::string csr = dir.read("csr.pem");
    ASSERT_EQ(csr.size(), 80u); // 64 + twice the 8 subject bytes sent
    EXPECT_EQ(csr.substr(0, 36), "-----BEGIN CERTIFICATE REQUEST-----\n");

    // A second export while the first waits for its chain: refused, the file stays.
    dir.write("csr.pem", "old");
    r = again(cmd("/c0", {"export", "security", "spdm", "slotgroup=1", "slot=0", "subject=subject", "file=csr.pem"}));
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Another export operation in process.");
    // The old content shows that a refused export doesn't truncate or replace its output file.
    EXPECT_EQ(dir.read("csr.pem"), "old");

    // The chain: its length, zero, the 32-byte root hash of the group's
    // SHA-256, a DER sequence (of a NULL).
    std::string chain(40, '\0');
    // The parts add up to 2 + 2 + 32 + 4 = 40 bytes, so the sequence starts at index 36. Its last
    // byte, the NULL's zero length, and the high byte of the chain length are already there from
    // the zero fill.
    chain[0] = 40;
    chain[36] = 0x30;
    chain[37] = 0x02;
    chain[38] = 0x05;
    dir.write("chain", chain);
    // This works because the export above is still waiting for its chain. The seal option is what
    // sets param to 1 and adds "sealed" to the request below.
    r = again(cmd("/c0", {"import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain", "seal"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Import Certificate Chain");
    // The transfer is 4096 bytes although the chain has 40; the chain's own length field tells the
    // firmware where it ends.
    EXPECT_EQ(certificateRequests(),
              (std::vector<std::string>{"tool=9 operation=2 group=1 slot=0 param=0x00000001 hash=0x00000000 "
                                        "format=0x2C kind=0x00 write=4096 read=0 iocstatus=0x0000 chain=40 sealed"}));
    r = again(cmd("/c0", {"get", "security", "spdm", "slotgroup=1", "slot=0", "file=back"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // Get returns the 40 bytes of the chain without the padding of the transfer, and a sealed slot
    // can still be read.
    EXPECT_EQ(dir.read("back"), chain);

    // Sealed: the invalidation is refused with the firmware's text.
    r = again(cmd("/c0", {"set", "security", "spdm", "slotgroup=1", "slot=0", "invalidate", "force"}));
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Contents of the specified slot cannot be altered.");
}

TEST_F(SpdmHba, NoChainIsSentOrWrittenWhereThereIsNone)
{
    // A file that is no certificate chain: no TOOLBOX request at all.
    dir.write("subject", "CN=host\n");
    // The export comes first so that the slot is waiting for a chain, which leaves the file's
    // content as the reason for each refusal below. It also makes the csr.pem that serves as the
    // third bad file.
    RunResult r = runOn(hbaMachine(), cmd("/c0", {"export", "security", "spdm", "slotgroup=1", "slot=0",
                                                   "subject=subject", "file=csr.pem"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // Three files that are no chain: one with no bytes, one of 40 zero bytes, as long as a valid
    // chain but with no certificate in it, and a PEM text where DER is needed.
    for (const auto& [file, text] : {std::pair<std::string, const char*>{"", "File is empty"},
                                     {std::string(40, '\0'), "File is not a DER certificate chain"},
                                     {dir.read("csr.pem"), "File is not a DER certificate chain"}}) {
        SCOPED_TRACE(text);
        dir.write("chain", file);
        r = again(cmd("/c0", {"import", "security", "spdm", "slotgroup=1", "slot=0", "file=chain"}));
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
        EXPECT_EQ(document(r)["Command Status"]["Description"], text);
        EXPECT_TRUE(certificateRequests().empty());
    }

    // A slot whose flags are set but that holds no chain: the file stays.
    dir.write("back", "old chain");
    // Slot 2/2 is not empty by its flags, yet get gives the same answer as for an empty slot.
    r = again(cmd("/c0", {"get", "security", "spdm", "slotgroup=2", "slot=2", "file=back"}));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Security page is empty for this slot");
    EXPECT_EQ(dir.read("back"), "old chain");
}

TEST_F(SpdmHba, OutputsThatAreNoRegularFileAreLeftAlone)
{
    // The CSR and the chain of the HBA road are written the one safe way:
    // a link, a FIFO, a directory or a read-only file at the name is
    // refused and stays as it was.
    dir.write("subject", "CN=host\n");
    bool first = true;
    for (const auto& [what, path] : test::makeHostileOutputs(dir)) {
        SCOPED_TRACE(what);
        // Opening a FIFO can block until the other end is opened, so each run gets a time limit,
        // and a run that hits it fails the test below.
        timeoutSeconds = test::kHostileRunSeconds;
        const auto exportTo = cmd("/c0", {"export", "security", "spdm", "slotgroup=1", "slot=1", "subject=subject",
                                          "file=" + path});
        RunResult r = first ? runOn(hbaMachine(), exportTo) : again(exportTo);
        first = false;
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to open the file");
        // Slot 0/1 holds a chain in the machine, so this get has something to write and only the
        // output path can make it fail.
        r = again(cmd("/c0", {"get", "security", "spdm", "slotgroup=0", "slot=1", "file=" + path}));
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to open the file");
        test::expectHostileOutputsUnchanged(dir);
        // Start the next case with no export waiting.
        dir.write("machine.json", hbaMachine().dump());
        // Same reset as in runOn(), but without a run, so that the next case can start with
        // again().
        std::remove(dir.file("state.json").c_str());
    }
}

TEST_F(SpdmHba, InvalidateEmptiesAnUnsealedSlot)
{
    Json m = hbaMachine();
    // An unsealed slot with content is needed here: 0/1 is sealed and would refuse the
    // invalidation, and an empty slot would show no change.
    m["hbas"][0]["certificates"]["slots"]["0/2"] = {{"state", "loaded"}, {"chain", "0400"}};
    // Without "force" the command stops at its warning and sends nothing, so the slot is still
    // loaded for the second try.
    RunResult r = runOn(m, cmd("/c0", {"set", "security", "spdm", "slotgroup=0", "slot=2", "invalidate"}));
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(document(r)["Command Status"]["Description"],
              "This is a destructive command and invalidates the slot. Please use 'force' option to confirm.");
    EXPECT_TRUE(certificateRequests().empty());
    r = again(cmd("/c0", {"set", "security", "spdm", "slotgroup=0", "slot=2", "invalidate", "force"}));
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Invalidate Slot Certificate Chain");
    // Operation 3 is the invalidation, after 1 for export and 2 for import. It moves no data, so
    // write and read are both 0.
    EXPECT_EQ(certificateRequests(),
              (std::vector<std::string>{"tool=9 operation=3 group=0 slot=2 param=0x0000FFFF hash=0x00000000 "
                                        "format=0x00 kind=0x00 write=0 read=0 iocstatus=0x0000"}));
    // A separate run confirms that the slot itself was emptied, beyond the command reporting
    // success.
    r = again(cmd("/c0", {"show", "security", "spdm", "slotgroup=0", "slot=2"}));
    EXPECT_EQ(document(r)["Response Data"]["Slot Status Details"][0]["IsEmpty"], "Yes") << r.out;
}

TEST_F(SpdmHba, RefusalsBeforeAnyCertificateRequest)
{
    // One refused command: whether the machine has platform security, the arguments after the
    // controller, and the expected description.
    struct Case {
        bool platformSecurity;
        std::vector<std::string> args;
        const char* text;
    };
    // The machine has groups 0 to 2 and slots 0 to 3, so group 3 and slot 4 are the first ones out
    // of range. The last case has a valid slot but names a subject file that was never written.
    const Case cases[] = {
        {false, {"show", "security", "spdm", "slotgroup=0", "slot=0"}, "Platform security feature is not supported"},
        {true, {"show", "security", "spdm", "slotgroup=3", "slot=0"}, "Invalid Slotgroup"},
        {true, {"show", "security", "spdm", "slotgroup=259", "slot=0"}, "Invalid Slotgroup"},
        {true, {"show", "security", "spdm", "slotgroup=0", "slot=4"}, "Invalid Slot"},
        {true, {"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=none", "file=x"},
         "Subject file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a fresh machine because the capability differs between them.
        RunResult r = runOn(hbaMachine(c.platformSecurity), cmd("/c0", c.args));
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        ojson doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], c.text) << r.out;
        EXPECT_TRUE(certificateRequests().empty());
        // Without platform security not even page 50 is read.
        EXPECT_EQ(mpi({"number=50 ext=0x1A"}).empty(), !c.platformSecurity);
    }
}

TEST_F(SpdmHba, PageFailureIsReportedWithTheLibraryText)
{
    Json m = hbaMachine();
    // Makes the read of page 50 fail with status 2, while the slot pages of the machine stay as
    // they were.
    m["hbas"][0]["configPages"].push_back(Json::parse(R"({"extType": "0x1A", "number": 50, "iocStatus": "0x0002"})"));
    RunResult r = runOn(m, cmd("/c0", {"show", "security", "spdm", "slotgroup=0", "slot=1"}));
    EXPECT_EQ(r.exitStatus, 2) << r.out; // 0x4002 in the low 8 bits
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Controller is busy. Please retry after sometime");
    // After page 50 fails, the command stops and doesn't go on to read the slot's page.
    EXPECT_TRUE(mpi({"ext=0x1F address=0x10000001"}).empty());
}

TEST_F(SpdmHba, Ir3RefusesEveryForm)
{
    // Both input files exist, so the refusals below can't be put down to a missing file.
    dir.write("subject", "CN=x\n");
    dir.write("chain", "abc");
    const std::vector<std::vector<std::string>> forms = {
        {"show", "security", "spdm", "slotgroup=0", "slot=0"},
        {"export", "security", "spdm", "slotgroup=0", "slot=0", "subject=subject", "file=out"},
        {"import", "security", "spdm", "slotgroup=0", "slot=0", "file=chain"},
        {"set", "security", "spdm", "slotgroup=0", "slot=0", "invalidate", "force"},
        {"get", "security", "spdm", "slotgroup=0", "slot=0", "file=out"},
    };
    bool first = true;
    for (const auto& form : forms) {
        SCOPED_TRACE(form[0]);
        // /c1 is the IR3 HBA. The machine is written once, and the later forms run on it as it is.
        RunResult r = first ? runOn(hbaMachine(), cmd("/c1", form)) : again(cmd("/c1", form));
        first = false;
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported Command");
        // Checked after each form, as both export and get name this file as their output.
        EXPECT_FALSE(dir.exists("out"));
    }
}

} // namespace
} // namespace quovarn

#endif
