// /cN set <property> on the bundled machine's HBAs, run end to end: the
// board texts in manufacturing page 0, the SAS addresses of manufacturing
// page 5 and the reset after them, the SBR copy of manufacturing page 2,
// the host trace buffer limits, the reference clock and PERST override of
// PCIe IO unit page 1; what the next run shows, what is never written.

#include "tests/hba_commands/HbaSetRun.h"

#include <cstring>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace itstctprcp_test {

using hbasetrun::bytesOf;
using hbasetrun::hexOf;
using hbasetrun::le;

// Page types and an extended type as page() takes them. They match the trace texts in the tests: 9
// is type=0x09, 15 is type=0x0F and 0x1B is ext=0x1B.
constexpr int kMfg = 9;
constexpr int kExt = 15;
constexpr int kExtPcieIoUnit = 0x1B;

// A row of the table shown after a successful set or show; both values are texts, even for
// numbers.
Json propRow(const std::string& label, const std::string& value)
{
    Json row;
    row["Ctrl_Prop"] = label;
    row["Value"] = value;
    return row;
}

// The controller is fixed at 2, so this row fits only commands sent to /c2. ErrCd stays 255 even
// where the process ends with another exit status.
Json failureRow(const std::string& label, const std::string& text)
{
    Json row;
    row["Ctrl"] = 2;
    row["Status"] = "Failed";
    row["Ctrl_Prop"] = label;
    row["Value"] = "-";
    row["ErrMsg"] = text;
    row["ErrCd"] = 255;
    return row;
}

// Copies n raw bytes, zero bytes included, so padding can be compared as well. The caller has to
// make sure that at + n lies within the page, because the iterators are not checked.
std::string textAt(const std::vector<std::uint8_t>& page, std::size_t at, std::size_t n)
{
    return std::string(page.begin() + static_cast<long>(at), page.begin() + static_cast<long>(at + n));
}

// run starts from the bundled machine or the one given, while next carries on with what the
// previous command left in the pages. The trace covers the latest command alone, so count its
// lines before running another.
class HbaSet : public hbasetrun::HbaSetRun {
protected:
    // A command that fails with this description, exit status and no
    // write or reset reaching any page.
    void expectRefused(const test::RunResult& r, const std::string& description)
    {
        EXPECT_EQ(r.exitStatus, 255) << r.out << r.err;
        const Json doc = documentAfterConsole(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Description"], description);
        EXPECT_FALSE(doc.contains("Response Data"));
        // "WRITE_" without the rest of the action's name matches a write to whichever copy of the
        // page.
        EXPECT_EQ(tracedCount({"WRITE_"}), 0u);
        EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 0u);
    }
    // The one row of a successful set under "Controller Properties".
    void expectProperty(const test::RunResult& r, const Json& row)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        const Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Success");
        EXPECT_FALSE(doc["Command Status"].contains("Detailed Status"));
        // The array of one element also rules out extra rows.
        EXPECT_EQ(doc["Response Data"]["Controller Properties"], Json::array({row}));
    }
};

// ---- board texts --------------------------------------------------------

struct BoardText {
    // The same word names the property in set and in show.
    const char* keyword;
    const char* label;
    // Where the 16-byte field starts in manufacturing page 0, counted from the page's first byte.
    std::size_t offset;
    // The space and line end at the end are part of the expected description.
    const char* invalid;
    // The text the bundled machine holds before any set; finding it again proves that a refusal
    // left the field alone.
    const char* bundled;
};
// The two fields touch: the assembly number takes bytes 44 to 59 and the tracer number 60 to 75,
// which ends the 76-byte page. A text one byte too long would run into the next field or past the
// page.
const BoardText kBoardTexts[] = {
    {"tracernumber", "Tracer Number", 60, "Invalid Tracer Number. \n", "SIMHBA2IT0001"},
    {"assemblynumber", "Assembly Number", 44, "Invalid Assembly Number. \n", "SIMASM-2416-A02"},
};

TEST_F(HbaSet, BoardTextGoesToNvramAndTheNextRunShowsIt)
{
    // The first command of each pass is a run, so the second field is tested on a page without the
    // first one's changes.
    for (const BoardText& t : kBoardTexts) {
        SCOPED_TRACE(t.keyword);
        test::RunResult r = run({"/c2", "set", std::string(t.keyword) + "=ABC123", "J"});
        expectProperty(r, propRow(t.label, "ABC123"));
        ASSERT_EQ(tracedCount({"WRITE_NVRAM type=0x09 number=0 ", "length=76", "iocstatus=0x0000"}), 1u);
        const std::vector<std::uint8_t> nvram = page(2, kMfg, 0, "nvram");
        ASSERT_EQ(nvram.size(), 76u);
        // Six characters and ten zero bytes fill the 16. Without the zeros the tail of the longer
        // bundled text would stay behind the new one.
        EXPECT_EQ(textAt(nvram, t.offset, 16), std::string("ABC123") + std::string(10, '\0'));
        r = next({"/c2", "show", t.keyword, "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0], propRow(t.label, "ABC123"));

        // 17 characters keep their first 16; 18 are refused with nothing written.
        r = next({"/c2", "set", std::string(t.keyword) + "=ABCDEFGHIJKLMNOPQ", "J"});
        // The answer repeats all 17 characters as typed although only 16 are stored, so the reply
        // alone does not tell what the page holds.
        expectProperty(r, propRow(t.label, "ABCDEFGHIJKLMNOPQ"));
        EXPECT_EQ(textAt(page(2, kMfg, 0, "nvram"), t.offset, 16), "ABCDEFGHIJKLMNOP");
        // The text form: the row under its title.
        r = next({"/c2", "set", std::string(t.keyword) + "=ABC123"});
        EXPECT_NE(r.out.find("Controller Properties :\n=====================\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("\n") + t.label + " ABC123 \n"), std::string::npos) << r.out;
        // Taken just before the refused command, so the comparison covers the whole page and not
        // the one field alone.
        const std::vector<std::uint8_t> before = page(2, kMfg, 0, "nvram");
        r = next({"/c2", "set", std::string(t.keyword) + "=ABCDEFGHIJKLMNOPQR", "J"});
        expectRefused(r, t.invalid);
        EXPECT_EQ(page(2, kMfg, 0, "nvram"), before);
    }
}

// Some literals are split after an escape, as in "\x9b" "2J": a hexadecimal escape in C++ takes
// every hex digit that follows, and would swallow the 2.
TEST_F(HbaSet, BoardTextsWithControlBytesOrBytesThatAreNoUtf8AreRefused)
{
    // Each would reach the terminal of whoever shows the board texts.
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"an escape sequence", "\x1b[2J\x1b[H"},
        {"a bell", "AB\aC"},
        {"a control byte", "A\x01"},
        {"delete", "AB\x7f"},
        {"a C1 control character", "A\xc2\x9b" "2J"},
        {"the last C1 control character", "A\xc2\x9f" "B"},
        {"a byte that starts no character", "AB\xff"},
        {"an overlong form", "A\xc0\xaf"},
        {"a cut character", "A\xe2\x82"},
        // 17 bytes whose first 16 would end inside the last character.
        {"a character split at 16 bytes", "ABCDEFGHIJKLMNO\xc3\xa9"},
    };
    for (const BoardText& t : kBoardTexts) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.keyword) + ": " + c.what);
            test::RunResult r = run({"/c2", "set", std::string(t.keyword) + "=" + c.value, "J"});
            expectRefused(r, t.invalid);
            // Compares only as many bytes as the bundled text has, enough to show that no part of
            // the refused value replaced it.
            EXPECT_EQ(textAt(page(2, kMfg, 0, "nvram"), t.offset, std::strlen(t.bundled)), t.bundled);
        }
        // UTF-8 text is stored and shown as it is, the first character
        // past the C1 controls (U+00A0, a no-break space) too.
        for (const std::string& typed : {std::string("Gr\xc3\xb6\xc3\x9f" "e-\xe2\x82\xac"),
                                        std::string("A\xc2\xa0" "B")}) {
            SCOPED_TRACE(std::string(t.keyword) + ": " + typed);
            test::RunResult r = run({"/c2", "set", std::string(t.keyword) + "=" + typed, "J"});
            expectProperty(r, propRow(t.label, typed));
            // Sizes are in bytes: the first text has 8 characters but 11 bytes, still within the
            // 16 of the field.
            EXPECT_EQ(textAt(page(2, kMfg, 0, "nvram"), t.offset, typed.size()), typed);
            r = next({"/c2", "show", t.keyword, "J"});
            EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0], propRow(t.label, typed));
            // The text form: the row holds the bytes as typed (its columns
            // are counted in bytes).
            r = next({"/c2", "show", t.keyword});
            EXPECT_NE(r.out.find("\n" + std::string(t.label) + " " + typed + " "), std::string::npos) << r.out;
        }
    }
}

TEST_F(HbaSet, FailedBoardTextReadOrWriteSaysSoOnTheConsole)
{
    // A page 0 too short for the board texts counts as a failed read; a
    // refused write fails likewise.
    Json shortPage = bundledMachine();
    // A length of 60 leaves no room for the tracer number, which starts at 60. The assembly number
    // would just fit, 44 + 16 = 60, yet the second command below must fail on this page too.
    hba(shortPage, 2)["configPages"].push_back({{"type", 9}, {"number", 0}, {"length", 60}, {"attribute", "persistent"}});
    Json refusedWrite = bundledMachine();
    // This fault lets the page be read and refuses the write, so the two machines fail at
    // different steps but must give the same answer.
    hba(refusedWrite, 2)["faults"].push_back({{"pageType", 9}, {"pageNumber", 0}, {"action", 4}, {"iocStatus", "0x0020"}});
    for (const Json* machine : {&shortPage, &refusedWrite}) {
        // With J the line goes to standard error and standard output is
        // the document alone.
        test::RunResult r = run({"/c2", "set", "tracernumber=ABC123", "J"}, *machine);
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        // An exact comparison, so nothing else may reach standard error.
        EXPECT_EQ(r.err, "Adapter 2: Operation failed.\n");
        const Json doc = document(r);
        EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
        EXPECT_EQ(doc["Command Status"]["Detailed Status"],
                  Json::array({failureRow("Tracer Number", "Failed to programmed Tracer Number ")}));
        // A refused write can still leave a line in the trace, so only writes that succeeded are
        // counted.
        EXPECT_EQ(tracedCount({"WRITE_NVRAM", "iocstatus=0x0000"}), 0u);
        // The text form prints it ahead of the document.
        r = run({"/c2", "set", "assemblynumber=ABC123"}, *machine);
        EXPECT_EQ(r.exitStatus, 255);
        // rfind with position 0 tests whether the output starts with the line.
        EXPECT_EQ(r.out.rfind("Adapter 2: Operation failed.\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Status = Failure"), std::string::npos) << r.out;
    }
}

// ---- SAS address --------------------------------------------------------

constexpr std::size_t kPhys = 16;

// Entries of 16 bytes follow a 16-byte head, each with the address in its first half and the
// device name in its second. PHY 1 thus has its address at byte 32 and its device name at byte 40.
std::uint64_t wwidOf(const std::vector<std::uint8_t>& page5, std::size_t phy) { return le(page5, 16 + 16 * phy, 8); }
std::uint64_t deviceNameOf(const std::vector<std::uint8_t>& page5, std::size_t phy)
{
    return le(page5, 24 + 16 * phy, 8);
}

TEST_F(HbaSet, SasAddressCountsOverThePhysThenOneReset)
{
    test::RunResult r = run({"/c2", "set", "sasadd=5fffff1000e0f100", "J"});
    expectProperty(r, propRow("SAS Address", "SAS Address Successfully programmed on this controller."));
    const std::vector<std::string> writes = traced({"WRITE_NVRAM"});
    ASSERT_EQ(writes.size(), 1u);
    // All PHYs go out in one write: 16 bytes of head and 16 entries of 16 bytes make 272.
    EXPECT_NE(writes[0].find("type=0x09 number=5 ext=0x00 address=0x00000000 length=272 iocstatus=0x0000"),
              std::string::npos);
    EXPECT_EQ(tracedCount({"MPT3HARDRESET", "ioc=0 rc=0"}), 1u);
    // The first count asks for a reset that succeeded, this one for no other attempt beside it.
    EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 1u);
    // The reset comes after the write.
    const std::string trace = dir.read("trace");
    // The order matters because the reset is what makes the NVRAM copy current; a reset before the
    // write would leave the old addresses in use.
    EXPECT_LT(trace.find("WRITE_NVRAM"), trace.find("MPT3HARDRESET"));

    const std::vector<std::uint8_t> nvram = page(2, kMfg, 5, "nvram");
    ASSERT_EQ(nvram.size(), 16 + 16 * kPhys);
    // Byte 4 of the page is its PHY count.
    EXPECT_EQ(nvram[4], kPhys);
    for (std::size_t i = 0; i < kPhys; ++i) {
        EXPECT_EQ(wwidOf(nvram, i), 0x5fffff1000e0f100ull + i) << i;
        // Plain counting leaves the device names at zero; only the devicename option fills them.
        EXPECT_EQ(deviceNameOf(nvram, i), 0u) << i;
    }
    // After the reset the new addresses are the current ones.
    EXPECT_EQ(page(2, kMfg, 5, "current"), nvram);
    r = next({"/c2", "show", "sasadd", "J"});
    // The shown value starts with a blank.
    EXPECT_EQ(document(r)["Response Data"]["Controller Properties"][0]["Value"], " 5fffff1000e0f100");

    // The high and low parts give the same page.
    run({"/c2", "set", "sasaddhi=5fffff1", "sasaddlow=000e0f100", "J"});
    // The 7 digits 5fffff1 and the 9 digits 000e0f100 join to the same 16. The command before this
    // started from the bundled machine, so the match is not left over from the first one.
    EXPECT_EQ(page(2, kMfg, 5, "nvram"), nvram);
    EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 1u);
}

// One command and what page 5 must hold after it. The address list names just the PHYs where
// something happens, such as the last one before a wrap and the first after it.
struct AddressCase {
    std::vector<std::string> options;
    std::vector<std::pair<std::size_t, std::uint64_t>> wwids; // PHY, address
    // Zero where the method writes no device names, so a stray name fails the case.
    std::uint64_t deviceName;                                  // of every PHY
};

TEST_F(HbaSet, SasAddressWrapsInItsLowBitsAndFollowsTheChosenMethod)
{
    // In the first case PHY 5 reaches ...ffffffff. PHY 6 carries into the lowest digit of the high
    // word, which goes from f to 0 with no further carry, so 5fffffff becomes 5ffffff0. The length
    // rules count the prefix: 0x5fffff1000e0f1 has 16 characters but 14 digits, and the part
    // 0x5ffff counts as 7.
    const AddressCase cases[] = {
        // The low word wraps at PHY 5: the high word's lowest 4 bits step,
        // from all ones back to zeros.
        {{"sasadd=5ffffffffffffffa"}, {{5, 0x5fffffffffffffffull}, {6, 0x5ffffff000000000ull}, {7, 0x5ffffff000000001ull}}, 0},
        {{"sasadd=5fffff10fffffffe"}, {{1, 0x5fffff10ffffffffull}, {2, 0x5fffff1100000000ull}, {15, 0x5fffff110000000dull}}, 0},
        {{"sasadd=5fffff17ffffffff"}, {{0, 0x5fffff17ffffffffull}, {1, 0x5fffff1800000000ull}}, 0},
        // Every device name the base, the addresses still counting.
        {{"sasadd=5fffff1000e0f100", "devicename"}, {{0, 0x5fffff1000e0f100ull}, {9, 0x5fffff1000e0f109ull}}, 0x5fffff1000e0f100ull},
        // The base plus the port of SAS IO unit page 1 (PHYs 0-3 share port 0).
        {{"sasadd=5fffff1000e0f100", "methodport"}, {{0, 0x5fffff1000e0f100ull}, {3, 0x5fffff1000e0f100ull}, {4, 0x5fffff1000e0f104ull}, {15, 0x5fffff1000e0f10full}}, 0},
        // A prefixed address gives the first 8 digits after its prefix to
        // the high word and the other 6 to the low word.
        {{"sasadd=0x5fffff1000e0f1"}, {{0, 0x5fffff100000e0f1ull}, {1, 0x5fffff100000e0f2ull}}, 0},
        {{"sasaddhi=0x5ffff", "sasaddlow=f1000e0f1"}, {{0, 0x5fffff100000e0f1ull}, {1, 0x5fffff100000e0f2ull}}, 0},
        // A longer low part gives its first 9 characters.
        {{"sasaddhi=5fffff1", "sasaddlow=000e0f1009"}, {{0, 0x5fffff1000e0f100ull}, {15, 0x5fffff1000e0f10full}}, 0},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.options[0] + (c.options.size() > 1 ? " " + c.options[1] : ""));
        std::vector<std::string> args = {"/c2", "set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("J");
        test::RunResult r = run(args);
        // On failure this ends the test, since page 5 would hold none of the expected addresses.
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        const std::vector<std::uint8_t> nvram = page(2, kMfg, 5, "nvram");
        for (const auto& [phy, wwid] : c.wwids)
            EXPECT_EQ(wwidOf(nvram, phy), wwid) << phy;
        // Checks all PHYs, unlike the addresses, because the device name is meant to be the same
        // everywhere.
        for (std::size_t i = 0; i < kPhys; ++i)
            EXPECT_EQ(deviceNameOf(nvram, i), c.deviceName) << i;
    }
}

TEST_F(HbaSet, AddressesThatWouldBeWrongAreNeverWritten)
{
    // Two texts differ only at their end: a wrong total length gives "Invalid SAS Address" with a
    // space and a line end, while a bad digit or a short low part gives it without them. In the
    // short case 7 and 8 characters make 15 digits, one too few.
    const struct {
        std::vector<std::string> options;
        const char* description;
    } cases[] = {
        {{"sasadd=5fffff1000e0f10"}, "Invalid SAS Address \n"},
        {{"sasadd=5fffff1000e0f1000"}, "Invalid SAS Address \n"},
        {{"sasaddhi=5fffff", "sasaddlow=1000e0f100"}, "Partial SAS Address should be 7 hex digits only\n"},
        {{"sasadd=5fffff1000e0f10g"}, "Invalid SAS Address"},
        // A low part of fewer than nine characters would shift the address;
        // a prefix inside the address is no digit.
        {{"sasaddhi=5fffff1", "sasaddlow=00e0f100"}, "Invalid SAS Address"},
        {{"sasaddhi=5fffff1", "sasaddlow=0x0e0f100"}, "Invalid SAS Address"},
        {{"sasaddhi=5fffff1", "sasaddlow=00e0f10g0"}, "Invalid SAS Address"},
    };
    // A property that is refused without any use of page 5, so the page 5 lines in its trace are
    // what a command causes merely by starting up.
    test::RunResult baseline = run({"/c2", "set", "bootwithpinnedcache=on", "J"});
    expectRefused(baseline, "Un-supported Command");
    // Has to be counted here, before the next command replaces the trace. The blank after the 5
    // keeps longer page numbers from matching.
    const std::size_t discoveryReads = tracedCount({"type=0x09 number=5 "});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0]);
        std::vector<std::string> args = {"/c2", "set"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("J");
        test::RunResult r = run(args);
        expectRefused(r, c.description);
        // The description is the whole answer; no row is added for a value refused before
        // programming.
        EXPECT_FALSE(documentAfterConsole(r)["Command Status"].contains("Detailed Status"));
    }
    // A wrong length sends nothing for the page at all.
    run({"/c2", "set", "sasadd=5fffff1000e0f10", "J"});
    // An equal count means that the length check came before the first request for the page.
    EXPECT_EQ(tracedCount({"type=0x09 number=5 "}), discoveryReads);
}

TEST_F(HbaSet, PhyEntriesBeyondThePagesAreNeitherReadNorWritten)
{
    // Page 5 counts 40 PHYs but holds 16 entries.
    Json longCount = bundledMachine();
    // Only the count byte is changed. Forty entries would need 16 + 40 * 16 = 656 bytes while the
    // page still has 272, so trusting the count would run past its end.
    hba(longCount, 2)["configPages"].push_back(
        {{"type", 9}, {"number", 5}, {"set", Json::array({{{"offset", 4}, {"width", 1}, {"value", 40}}})}});
    test::RunResult r = run({"/c2", "set", "sasadd=5fffff1000e0f100", "J"}, longCount);
    expectRefused(r, "None");
    EXPECT_EQ(documentAfterConsole(r)["Command Status"]["Detailed Status"],
              Json::array({failureRow("SAS Address", "Failed to programmed SAS Address ")}));

    // SAS IO unit page 1 without the PHYs' entries: no port for them.
    Json shortPorts = bundledMachine();
    // The methodport option takes each PHY's port from this page; at 32 bytes it has none to give,
    // and the command must stop before it writes page 5.
    hba(shortPorts, 2)["configPages"].push_back({{"extType", "0x10"}, {"number", 1}, {"length", 32}});
    r = run({"/c2", "set", "sasadd=5fffff1000e0f100", "methodport", "J"}, shortPorts);
    expectRefused(r, "Failed to get GetSasIoUnit1");
    // The page is asked for once and not read again after it proves too short.
    EXPECT_EQ(tracedCount({"READ_NVRAM type=0x0F number=1 ext=0x10"}), 1u);
}

TEST_F(HbaSet, FailedResetIsReportedAfterTheWrite)
{
    Json machine = bundledMachine();
    // Only the reset fails, so the write before it goes through and the command ends half done.
    hba(machine, 2)["faults"].push_back({{"ioctl", "MPT3HARDRESET"}, {"errno", "EIO"}});
    test::RunResult r = run({"/c2", "set", "sasadd=5fffff1000e0f100", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    const Json doc = documentAfterConsole(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Failure");
    EXPECT_EQ(doc["Command Status"]["Description"], "Reset Controller failed.");
    // The failure says the page was written, which the trace shows before
    // the refused reset.
    const std::string written =
        "The SAS addresses were written to NVRAM; they take effect once the controller is reset.";
    const std::string trace = dir.read("trace");
    const std::size_t reset = trace.find("mpt ioctl=MPT3HARDRESET ioc=0 fault errno=EIO");
    // Needed before the comparison below: a missing reset line would give npos, and the write
    // would then seem to come before it.
    ASSERT_NE(reset, std::string::npos);
    EXPECT_LT(trace.find("action=WRITE_NVRAM type=0x09 number=5 ext=0x00 address=0x00000000 length=272 "
                         "iocstatus=0x0000"),
              reset);
    // The failed reset is not tried a second time.
    EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 1u);
    EXPECT_EQ(doc["Command Status"]["Detailed Status"], Json::array({failureRow("SAS Address", written)}));
    // The new addresses stay in NVRAM.
    EXPECT_EQ(wwidOf(page(2, kMfg, 5, "nvram"), 1), 0x5fffff1000e0f101ull);
    // The text form carries the row too.
    r = run({"/c2", "set", "sasadd=5fffff1000e0f100"}, machine);
    EXPECT_EQ(r.exitStatus, 255);
    // In the text form the detailed table follows the description after one empty line.
    EXPECT_NE(r.out.find("Description = Reset Controller failed.\n\nDetailed Status :\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n   2 Failed SAS Address -     " + written + "   255 \n"), std::string::npos) << r.out;
}

// ---- SBR ---------------------------------------------------------------

TEST_F(HbaSet, SbrIsWrittenOnlyWhenItsCopiesDiffer)
{
    // On the bundled machine both copies agree, so the command reads each of them once, compares
    // them and writes nothing.
    test::RunResult r = run({"/c2", "set", "sbr", "J"});
    expectProperty(r, propRow("SBR", "SBR update is not required."));
    EXPECT_EQ(tracedCount({"WRITE_"}), 0u);
    EXPECT_EQ(tracedCount({"READ_CURRENT type=0x09 number=2 "}), 1u);
    EXPECT_EQ(tracedCount({"READ_NVRAM type=0x09 number=2 "}), 1u);

    // Both texts are 32 bytes, written as eight groups of four, and differ in the fourth group
    // alone: a5a5 against 5a5a.
    const std::string rom = "00080209" "e6000000" "01000000" "a5a50000" "00000000" "00000000" "00000000" "00000000";
    const std::string nvram = "00080209" "e6000000" "01000000" "5a5a0000" "00000000" "00000000" "00000000" "00000000";
    Json machine = bundledMachine();
    // The copies are given one by one because the command compares the current copy with the one
    // in NVRAM.
    hba(machine, 2)["configPages"].push_back({{"type", 9}, {"number", 2}, {"attribute", "persistent"},
                                              {"current", rom}, {"default", rom}, {"nvram", nvram}});
    r = run({"/c2", "set", "sbr", "J"}, machine);
    expectProperty(r, propRow("SBR", "SBR has been updated.Please reset the adapter."));
    ASSERT_EQ(tracedCount({"WRITE_NVRAM type=0x09 number=2 ", "length=32", "iocstatus=0x0000"}), 1u);
    // Unlike the SAS address, this property leaves the reset to the user, as its message says.
    EXPECT_EQ(tracedCount({"MPT3HARDRESET"}), 0u);
    // (the page's own header bytes aside)
    EXPECT_EQ(hexOf(page(2, kMfg, 2, "nvram")).substr(8), nvram.substr(8));
    // Until the adapter is reset the copies still differ.
    r = next({"/c2", "set", "sbr", "J"});
    // The write reached NVRAM and the current copy is still the old one, so the comparison gives
    // the same result again.
    expectProperty(r, propRow("SBR", "SBR has been updated.Please reset the adapter."));
    // A reset (here the one after a SAS address) makes them agree.
    ASSERT_EQ(next({"/c2", "set", "sasadd=5fffff1000e0f000"}).exitStatus, 0);
    // Repeats the same command to show that the reset, and not the number of tries, ends the
    // difference.
    r = next({"/c2", "set", "sbr", "J"});
    expectProperty(r, propRow("SBR", "SBR update is not required."));
    // The first 8 hex digits are the page's four header bytes, left out of the comparison. The
    // NVRAM contents win over the former current ones.
    EXPECT_EQ(hexOf(page(2, kMfg, 2, "current")).substr(8), nvram.substr(8));

    Json absent = bundledMachine();
    hba(absent, 2)["configPages"].push_back({{"type", 9}, {"number", 2}, {"absent", true}});
    r = run({"/c2", "set", "sbr", "J"}, absent);
    // The exact exit status is left open here; the row below names the failure.
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              Json::array({failureRow("SBR", "Failed to update the SBR.")}));
}

// ---- host trace buffer -------------------------------------------------

TEST_F(HbaSet, HostTraceBufferLimitsAreCheckedInOrder)
{
    // The cases fix the order of the checks. 65536 against 65535 is both out of range and above
    // the maximum, and the range is reported; 2048 over 1024 with a decrement of 256 breaks two
    // rules, and the decrement comes last. Equal sizes, 2048 and 2048, are accepted.
    const struct {
        const char* max;
        const char* min;
        const char* dec;
        const char* label; // empty: accepted
        const char* text;
    } cases[] = {
        {"127", "0", "0", "Host Trace Buffer maximum size", "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        {"65536", "0", "0", "Host Trace Buffer maximum size", "valid range of Host trace buffer max size is 128<=val<=65535 KB"},
        {"65535", "65536", "0", "Host Trace Buffer minimum size", "valid range of Host trace buffer min size is 0<=val<=65535 KB"},
        {"1024", "2048", "1", "Host Trace Buffer minimum size", "Minimum trace buffer size is greater than maximum size"},
        {"1024", "2048", "256", "Host Trace Buffer minimum size", "Minimum trace buffer size is greater than maximum size"},
        {"128", "0", "256", "Host Trace Buffer decrement size", "valid range of Host trace buffer decrement size is 0<=val<=255 KB"},
        {"128", "0", "0", "", ""},
        {"2048", "2048", "255", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.max) + " " + c.min + " " + c.dec);
        test::RunResult r = run({"/c2", "set", "htbparams", std::string("maxsize=") + c.max,
                                 std::string("minsize=") + c.min, std::string("decrementsize=") + c.dec, "J"});
        if (*c.label != '\0') {
            // Besides the message, this makes sure that no value was stored when one of the three
            // is wrong.
            expectRefused(r, "None");
            EXPECT_EQ(document(r)["Command Status"]["Detailed Status"], Json::array({failureRow(c.label, c.text)}));
            continue;
        }
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const Json doc = document(r);
        // The request to reboot stands in the description, and the table below repeats the three
        // accepted values with their unit.
        EXPECT_EQ(doc["Command Status"]["Description"],
                  "Host Trace Buffer parameters successfully programmed on this controller. Please reboot the system "
                  "for the changes to take effect.");
        EXPECT_EQ(doc["Response Data"]["Controller Properties"],
                  Json::array({propRow("Host Trace Buffer Maximum Size", std::string(c.max) + "KB"),
                               propRow("Host Trace Buffer Minimum Size", std::string(c.min) + "KB"),
                               propRow("Host Trace Buffer Decrement Size", std::string(c.dec) + "KB")}));
        EXPECT_EQ(tracedCount({"WRITE_NVRAM type=0x09 number=11 ", "iocstatus=0x0000"}), 1u);
        const std::vector<std::uint8_t> nvram = page(2, kMfg, 11, "nvram");
        // The maximum and the minimum take two bytes each and the decrement one, so the upper
        // limits of 65535 and 255 are the largest values these fields can hold.
        EXPECT_EQ(le(nvram, 80, 2), std::stoul(c.max));
        EXPECT_EQ(le(nvram, 82, 2), std::stoul(c.min));
        EXPECT_EQ(nvram[78], std::stoul(c.dec));
    }
}

TEST_F(HbaSet, HostTraceBufferOffDisablesWithTheDescriptionAlone)
{
    test::RunResult r = run({"/c2", "set", "htbparams=off", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_EQ(doc["Command Status"]["Description"],
              "Host Trace Buffer disabled successfully on this controller. Please reboot the system for the changes "
              "to take effect.");
    EXPECT_FALSE(doc.contains("Response Data"));
    const std::vector<std::uint8_t> nvram = page(2, kMfg, 11, "nvram");
    EXPECT_EQ(nvram[78], 0);
    // Four bytes from 80 cover both sizes at once, so maximum and minimum have to be zero
    // together.
    EXPECT_EQ(le(nvram, 80, 4), 0u);
    // The page as it stands in the text form: no table.
    r = run({"/c2", "set", "htbparams=off"});
    EXPECT_EQ(r.out.find("Controller Properties"), std::string::npos);

    // Without manufacturing page 11.
    Json machine = bundledMachine();
    hba(machine, 2)["configPages"].push_back({{"type", 9}, {"number", 11}, {"absent", true}});
    r = run({"/c2", "set", "htbparams=off", "J"}, machine);
    EXPECT_EQ(r.exitStatus, 255);
    const Json failed = document(r);
    // The same text serves as the description and as the row's message, unlike the refused write
    // below, which leaves the description at "None".
    EXPECT_EQ(failed["Command Status"]["Description"], "man page 11 is not supported.");
    EXPECT_EQ(failed["Command Status"]["Detailed Status"],
              Json::array({failureRow("Host Trace Buffer parameters", "man page 11 is not supported.")}));

    // A write NVRAM refuses: the firmware status table has no text for a
    // library code (above 254), so the row's text is empty and the
    // description its default.
    machine = bundledMachine();
    hba(machine, 2)["faults"].push_back({{"pageType", 9}, {"pageNumber", 11}, {"action", 4}, {"iocStatus", "0x0020"}});
    // Both forms end in the same write, so both must report its refusal in the same way.
    for (const char* form : {"htbparams=off", "htbparams"}) {
        SCOPED_TRACE(form);
        std::vector<std::string> args = {"/c2", "set", form};
        if (std::string(form) == "htbparams")
            args.insert(args.end(), {"maxsize=1024", "minsize=128", "decrementsize=1"});
        args.push_back("J");
        r = run(args, machine);
        // The exit status is the refused write's own status, 0x20 or 32, while the row still
        // carries 255.
        EXPECT_EQ(r.exitStatus, 0x20) << r.out;
        const Json refused = document(r);
        EXPECT_EQ(refused["Command Status"]["Status"], "Failure");
        EXPECT_EQ(refused["Command Status"]["Description"], "None");
        EXPECT_EQ(refused["Command Status"]["Detailed Status"],
                  Json::array({failureRow("Host Trace Buffer parameters", "")}));
        EXPECT_FALSE(refused.contains("Response Data"));
        // One refused attempt, with no retry.
        EXPECT_EQ(tracedCount({"WRITE_NVRAM type=0x09 number=11 ", "iocstatus=0x0020"}), 1u);
    }
}

// ---- reference clock and PERST -----------------------------------------

std::uint16_t controlFlags(const std::vector<std::uint8_t>& page1) { return static_cast<std::uint16_t>(le(page1, 8, 2)); }

TEST_F(HbaSet, ReferenceClockChangesOnlyItsBitsInNvram)
{
    Json machine = bundledMachine();
    // A starting value with many bits set shows whether a neighbouring bit gets lost, which a zero
    // would hide.
    hba(machine, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"fields", {{"ControlFlags", "0xF1A5"}}}});
    test::RunResult r = run({"/c2", "set", "refclk=2", "J"}, machine);
    expectProperty(r, propRow("PCIe Reference Clock", "Please reboot the system for the changes to take effect"));
    EXPECT_EQ(tracedCount({"WRITE_NVRAM type=0x0F number=1 ext=0x1B", "iocstatus=0x0000"}), 1u);
    // 0xF1A5 becomes 0xF5A5: bit 0x0400 is added and the other bits stay.
    EXPECT_EQ(controlFlags(page(2, kExt, 1, "nvram", kExtPcieIoUnit)), 0xF5A5);
    // The current copy keeps the old value, which is why the answer asks for a reboot.
    EXPECT_EQ(controlFlags(page(2, kExt, 1, "current", kExtPcieIoUnit)), 0xF1A5);

    r = run({"/c2", "set", "perst=2", "J"}, machine);
    expectProperty(r, propRow("PERST", "Please reboot the system for the changes to take effect"));
    // This run started from the given machine again, so the clock's 0x0400 is gone. The top digit
    // goes from F to A and the lower twelve bits keep their value.
    EXPECT_EQ(controlFlags(page(2, kExt, 1, "nvram", kExtPcieIoUnit)), 0xA1A5);
}

TEST_F(HbaSet, PerstAlreadySetWritesNothing)
{
    Json machine = bundledMachine();
    // The page already holds the value that is about to be requested.
    hba(machine, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"fields", {{"PerstOverride", 1}}}});
    test::RunResult r = run({"/c2", "set", "perst=1", "J"}, machine);
    expectProperty(r, propRow("PERST", "Requested value is already set."));
    // The command compares before it writes and spares NVRAM a write that would change nothing.
    EXPECT_EQ(tracedCount({"WRITE_"}), 0u);
}

TEST_F(HbaSet, ClockAndPerstRefusals)
{
    // On controller 2 the value 3 is just past the range and is refused with a row. On controller
    // 3 the properties themselves are refused, so valid values are used to keep the range check
    // out of it.
    const struct {
        int ctrl;
        const char* option;
        const char* label; // empty: the document's description alone
        const char* text;
    } cases[] = {
        {2, "refclk=3", "PCIe Reference Clock", "Valid range for reference clock is from 0 to 2"},
        {2, "perst=3", "PERST", "Valid range for PERST is from 0 to 2"},
        {3, "refclk=1", "", "Un-supported Command"},
        {3, "perst=1", "", "Un-supported Command"},
        {3, "htbparams=off", "", "Un-supported Command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        test::RunResult r = run({"/c" + std::to_string(c.ctrl), "set", c.option, "J"});
        // With a row the description is "None"; without one the description carries the text
        // itself.
        expectRefused(r, *c.label != '\0' ? "None" : c.text);
        const Json status = document(r)["Command Status"];
        if (*c.label != '\0')
            EXPECT_EQ(status["Detailed Status"], Json::array({failureRow(c.label, c.text)}));
        else
            EXPECT_FALSE(status.contains("Detailed Status"));
    }
    // Without the page (an HBA without lanes).
    Json machine = bundledMachine();
    hba(machine, 2)["configPages"].push_back({{"extType", "0x1B"}, {"number", 1}, {"absent", true}});
    // The same missing page gives a different text for each property, "set" for the clock and
    // "get" for PERST, so the two cannot share one expectation.
    for (const auto& [option, label, text] :
         {std::tuple{"refclk=1", "PCIe Reference Clock", "Failed to set PcieIo Unit Page1"},
          std::tuple{"perst=1", "PERST", "Failed to get PcieIo Unit Page1"}}) {
        test::RunResult r = run({"/c2", "set", option, "J"}, machine);
        expectRefused(r, "None");
        EXPECT_EQ(document(r)["Command Status"]["Detailed Status"], Json::array({failureRow(label, text)}));
    }
}

} // namespace itstctprcp_test
} // namespace quovarn::hbacmd

#endif
