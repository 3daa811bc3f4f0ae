// /cN show snapdump on a simulated controller: the properties rows, the
// current count and one details row per stored snapdump, the header list
// read once or twice, and the refusals.

#include "tests/commands_diag/SnapdumpRun.h"

#include <gtest/gtest.h>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// Runs the show command for stored snapdumps against a simulated controller and compares both
// output forms with literal expectations. A test first sets fixture fields such as store, enabled,
// info, properties and more, then calls fresh, which has to pick up the new values. Where the text
// form is checked too, again repeats the command with the fields unchanged. The controller
// requests seen through count and snapRequests show how far the command got, which the output
// alone can't tell.
const std::vector<std::string> kShow = {"/c0", "show", "snapdump"};

// Builds one JSON object for the store list; callers add the brackets and commas. The time of day
// is fixed, so expected rows end in 09:08:01 and only the date varies, with 05-07-2024 for the
// defaults.
std::string entry(int id, int type, int format, long size, int month = 5, int day = 7, int year = 2024)
{
    return "{\"id\": " + std::to_string(id) + ", \"year\": " + std::to_string(year) + ", \"month\": " +
           std::to_string(month) + ", \"day\": " + std::to_string(day) +
           ", \"hour\": 9, \"minute\": 8, \"second\": 1, \"type\": " + std::to_string(type) +
           ", \"format\": " + std::to_string(format) + ", \"size\": " + std::to_string(size) + "}";
}

// Adds nothing to its base and gives the tests a suite name of their own. GoogleTest builds a new
// fixture object for each test, so a field changed in one test is not seen by the next; within a
// test, changes stay until they are overwritten.
class SnapdumpShow : public test::SnapdumpRun {};

TEST_F(SnapdumpShow, DisabledShowsOneRowAndReadsNothingMore)
{
    enabled = false;
    // One snapdump is stored on purpose: the missing details then come from the disabled state and
    // not from an empty list.
    store = "[" + entry(3, 2, 1, 100) + "]";
    RunResult r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson d = document(r);
    EXPECT_EQ(d["Command Status"]["Status"], "Success");
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_EQ(d["Response Data"], (OJson{{"SnapDump Properties", OJson::array({property("Snapdump", "OFF")})}}));
    // Neither the snapdump properties (0x01200100) nor the list (0x01200300) may be requested once
    // the feature is found to be off.
    EXPECT_EQ(count("0x01200100"), 0u);
    EXPECT_EQ(count("0x01200300"), 0u);

    RunResult text = again(kShow);
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_NE(text.out.find("Snapdump  OFF"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("SnapDump Details"), std::string::npos) << text.out;
}

TEST_F(SnapdumpShow, ThreeSnapdumpsReadTheListTwiceAndGiveOneRowEach)
{
    // The three entries cover the OnDemand cases: type 2 gives Yes, type 1 gives No, and type 0
    // leaves the member out. Types 1 and 0 share format 0 here, so the type must make that
    // difference.
    store = "[" + entry(3, 2, 1, 40000) + ", " + entry(4, 1, 0, 512, 12, 31, 2025) + ", " + entry(9, 0, 0, 0) + "]";
    RunResult r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson d = document(r);
    EXPECT_EQ(d["Command Status"]["Description"], "None");
    EXPECT_FALSE(d["Command Status"].contains("Detailed Status"));
    const OJson properties = OJson::array({property("Snapdump", "ON"), property("Snapdump Save Count", 2),
                                           property("Snapdump Delay OCR", 30),
                                           property("Snapdump properties", "Read-Write"),
                                           property("Snapdump Preboot Trace Buffer", "ON"),
                                           property("Snapdump Current Count", 3)});
    const OJson details = OJson::array(
        {{{"ID", 3}, {"Snapdump Size", 40000}, {"Snapdump time", "05-07-2024 09:08:01"}, {"OnDemand", "Yes"}},
         {{"ID", 4}, {"Snapdump Size", 512}, {"Snapdump time", "12-31-2025 09:08:01"}, {"OnDemand", "No"}},
         {{"ID", 9}, {"Snapdump Size", 0}, {"Snapdump time", "05-07-2024 09:08:01"}}});
    EXPECT_EQ(d["Response Data"], (OJson{{"SnapDump Properties", properties}, {"SnapDump Details", details}}));
    // The last number of each line is the transfer length. The list takes 8 bytes plus 32 per
    // entry: the first read has room for one entry (40), and its count of 3 sizes the second (8 +
    // 3 x 32 = 104). The order is checked as well, since whole vectors are compared.
    EXPECT_EQ(snapRequests(), (std::vector<std::string>{
                              "0x01020100 000000000000000000000000 64",
                              "0x01200100 000000000000000000000000 16",
                              "0x01200300 010000000000000000000000 40",
                              "0x01200300 010000000000000000000000 104",
                          }));

    // Each expected line is searched with a newline on both sides, so its trailing blanks and
    // column alignment must match exactly.
    RunResult text = again(kShow);
    EXPECT_EQ(text.exitStatus, 0);
    for (const char* line : {"Snapdump                      ON         ",
                             "Snapdump Save Count           2          ",
                             "Snapdump Delay OCR            30         ",
                             "Snapdump Current Count        3          ",
                             "ID Snapdump Size Snapdump time       OnDemand ",
                             " 3         40000 05-07-2024 09:08:01 Yes      ",
                             " 4           512 12-31-2025 09:08:01 No       "})
        EXPECT_NE(text.out.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << text.out;
}

TEST_F(SnapdumpShow, ACountAboveTheEntriesReadShowsOnlyTheEntriesRead)
{
    // The store and the expected rows stay the same for both halves of the test; only the count
    // that the firmware claims is changed.
    store = "[" + entry(3, 2, 1, 40000) + ", " + entry(4, 1, 0, 512, 12, 31, 2025) + "]";
    const OJson details = OJson::array(
        {{{"ID", 3}, {"Snapdump Size", 40000}, {"Snapdump time", "05-07-2024 09:08:01"}, {"OnDemand", "Yes"}},
         {{"ID", 4}, {"Snapdump Size", 512}, {"Snapdump time", "12-31-2025 09:08:01"}, {"OnDemand", "No"}}});

    // The second read claims nine entries in a list sized for two.
    more = faults("{\"opcode\": \"0x01200300\", \"skip\": 1, \"patch\": [{\"offset\": 0, \"width\": 1, \"value\": 9}]}");
    RunResult r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    OJson d = document(r);
    EXPECT_EQ(d["Response Data"]["SnapDump Details"], details) << r.out;
    // The current count comes from the first read, which was left alone and said 2, and not from
    // the 9 in the second.
    EXPECT_EQ(d["Response Data"]["SnapDump Properties"].back(), property("Snapdump Current Count", 2));

    // The first read claims five: the list is sized for five, the answer
    // holds two, and two rows are shown under the count the firmware gave.
    more = faults("{\"opcode\": \"0x01200300\", \"times\": 1, \"patch\": [{\"offset\": 0, \"width\": 1, \"value\": 5}]}");
    // Assigning more replaced the earlier fault, so this run has only the patched first read; with
    // times 1, the second read answers truthfully.
    r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    d = document(r);
    EXPECT_EQ(d["Response Data"]["SnapDump Details"], details) << r.out;
    EXPECT_EQ(d["Response Data"]["SnapDump Properties"].back(), property("Snapdump Current Count", 5));
    // The request is sized by the claimed count, 8 + 5 x 32 = 168 bytes, although two entries come
    // back.
    EXPECT_EQ(snapRequests().back(), "0x01200300 010000000000000000000000 168");
}

TEST_F(SnapdumpShow, FlagsGiveNotApplicableReadOnlyAndTraceOff)
{
    // Flags 0x07: read-only, the save count does not apply, the trace buffer off.
    properties = "0500000f070000000000000000000000";
    store = "[" + entry(1, 2, 0, 10) + "]";
    RunResult r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    const OJson p = document(r)["Response Data"]["SnapDump Properties"];
    // The save count turns from a number into the text N/A, while the delay stays a number. The
    // whole array is compared, so row order counts too.
    EXPECT_EQ(p, OJson::array({property("Snapdump", "ON"), property("Snapdump Save Count", "N/A"),
                               property("Snapdump Delay OCR", 15), property("Snapdump properties", "Read-Only"),
                               property("Snapdump Preboot Trace Buffer", "OFF"),
                               property("Snapdump Current Count", 1)}));
    // One snapdump: the short list is the whole list.
    EXPECT_EQ(count("0x01200300"), 1u);

    // Without the preboot-trace toggle there is no preboot row.
    info = "\"adpOp5SnapDump\": 1";
    r = fresh(with(kShow, "J"));
    const OJson rows = document(r)["Response Data"]["SnapDump Properties"];
    // Six rows become five, so only the preboot row has gone. The assertion also keeps the loop
    // below from passing on an empty list.
    ASSERT_EQ(rows.size(), 5u) << r.out;
    for (const OJson& row : rows)
        EXPECT_NE(row["Ctrl_Prop"], "Snapdump Preboot Trace Buffer");
}

// A failed read of the snapdump properties is not an error for the command: it goes on with a
// record of zeros and exits with 0. Clear flags read as Read-Write and trace buffer ON, because
// the flags mark the opposite states, as the test with flags 0x07 shows.
TEST_F(SnapdumpShow, AFailedPropertiesReadShowsTheZeroedRecord)
{
    store = "[]";
    more = faults(fault("0x01200100", 3));
    RunResult r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(document(r)["Response Data"]["SnapDump Properties"],
              OJson::array({property("Snapdump", "ON"), property("Snapdump Save Count", 0),
                            property("Snapdump Delay OCR", 0), property("Snapdump properties", "Read-Write"),
                            property("Snapdump Preboot Trace Buffer", "ON"), property("Snapdump Current Count", 0)}));
    // With no snapdumps the details section is left out altogether rather than shown as an empty
    // array.
    EXPECT_FALSE(document(r)["Response Data"].contains("SnapDump Details"));
}

TEST_F(SnapdumpShow, Refusals)
{
    // No snapdump support.
    info = "\"adpOp5SnapDump\": 0";
    RunResult r = fresh(with(kShow, "J"));
    // The row carries -1, and a process exit status keeps only the low eight bits, which gives
    // 255.
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(-1, "Show Snapdump", "Snapdump not supported")}));
    EXPECT_EQ(count("0x01200100"), 0u);

    // The enable bit cannot be read: the controller properties fail.
    info = kAllSupport;
    // Support has to be restored just before this, or the first refusal would hide this one. The
    // firmware status 3 shows up in the detailed row, while the exit status is 1.
    more = faults(fault("0x01020100", 3));
    r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 1) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "None");
    EXPECT_EQ(document(r)["Command Status"]["Detailed Status"],
              OJson::array({row(3, "Show Snpadump", "invalid arguments ")}));
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_EQ(count("0x01200100"), 0u);

    // The OEM vocabulary allows only the get form.
    more = "\"oem\": 3";
    // This assignment also drops the fault of the previous step, so the refusal comes from the
    // vocabulary alone.
    r = fresh(with(kShow, "J"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Unsupported Command");
    // The counts are unsigned, so a sum of zero means that neither request was sent.
    EXPECT_EQ(count("0x01200100") + count("0x01200300"), 0u);
    RunResult text = again(kShow);
    EXPECT_EQ(text.exitStatus, 255);
    EXPECT_NE(text.out.find("Description = Unsupported Command\n"), std::string::npos) << text.out;
}

} // namespace
} // namespace quovarn

#endif
