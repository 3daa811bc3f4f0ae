// The controller report's device section on a simulated controller: the
// disk and enclosure blocks, the defect counts read with READ DEFECT
// DATA(10), sizes, progress, and the failures that end the report.

#include "tests/commands_diag/AliLogRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Lines = std::vector<std::string>;

// Runs the controller report on machines described as JSON text and compares its device section
// character by character, column padding and blank lines included. The tests build a machine with
// machine(), pass it to report(), and judge the exit status, the printed text and the requests the
// run sent. between() and hasLine() pick lines out of the text, while requests() and sent() read
// the request record. That record covers the latest run, so what a test needs from it must be
// taken before the next report(). Without QUOVARN_SIM_BIN defined, none of these tests is
// compiled.
const char* const kHeading = "                              Device Information";
const char* const kEvents = "                            NVRAM Event History";

// A rebuilding SAS disk of 4096-byte blocks with two paths, a JBOD bit and
// defect lists; a spun-down SATA disk whose device id is above 255; the
// enclosure itself.
std::string machine(const std::string& enclosure = "\"connector\": 255", const std::string& extra = "")
{
    // Vendor ACME and four zero bytes, product PRODUCT1, revision REV1, vendor-specific SERIAL and fourteen 3s.
    const std::string inquiry = "000006025b000002" "41434d4500000000" "50524f44554354312020202020202020"
                                "52455631" "53455249414c" + std::string(28, '3') + std::string(80, '0');
    // The text is a list of JSON members without outer braces, so callers can add more through
    // extra. In the first disk's progress bytes, low byte first, 01000000 marks the rebuild, ff7f
    // is 32767 of 65535, which is cut to 49 percent, and 4d00 is 77 seconds. The second disk
    // leaves out block size, coerced size, path count and defects, so that the report's fallbacks
    // for them show.
    return "\"enclosures\": [{\"deviceId\": 252, \"index\": 1, \"slots\": 8, \"sasAddress\": \"0x5fffff1000a0b0fc\", "
           "\"vendor\": \"ENCL\", \"product\": \"BAY\", \"revision\": \"0001\", " +
           enclosure +
           "}], \"drives\": ["
           "{\"deviceId\": 4, \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": 1, \"interface\": \"SAS\", "
           "\"media\": \"HDD\", \"state\": \"Rbld\", \"rawBlocks\": 1000000, \"coercedBlocks\": 999000, \"blockSize\": 4096, \"inquiry\": \"" +
           inquiry +
           "\", \"sasAddress\": [\"0x5fffff2000a00004\", \"0x5fffff2000a00104\"], \"pathCount\": 2, "
           "\"deviceSpeed\": 4, \"mediaErrors\": 3, \"otherErrors\": 4, \"predictiveFailures\": 5, \"epd\": 1, "
           "\"defects\": {\"primary\": 2, \"grown\": 5}, "
           "\"progress\": \"01000000ff7f4d00000000000000000000000000000000000000000000000000\"}, "
           "{\"deviceId\": 300, \"enclosure\": 252, \"enclosureIndex\": 1, \"slot\": 2, \"interface\": \"SATA\", "
           "\"media\": \"SSD\", \"state\": \"UGood\", \"powerState\": 1, \"rawBlocks\": 2000000, \"vendor\": \"ATA\", "
           "\"product\": \"SSD2\", \"revision\": \"R2\", \"serial\": \"S300\", \"deviceSpeed\": 3, "
           "\"sasAddress\": [\"0x5fffff2000a00300\", \"0x0\"]}], "
           "\"events\": [{\"sequence\": 1, \"time\": 0, \"code\": 1, \"class\": 0, \"description\": \"Started\"}]" +
           (extra.empty() ? "" : ", " + extra);
}

// Adds nothing to the base; it gives these tests a suite name of their own, and report(),
// requests(), sent(), between() and faults() are inherited.
class AliLogDrives : public test::AliLogRun {};

TEST_F(AliLogDrives, DiskAndEnclosureBlocks)
{
    RunResult r = report(machine());
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // Sizes are whole MB, rounded down: 1000000 blocks of 4096 bytes are 3906.25 MB and print as
    // 3906, and the 999000 coerced blocks print as 3902. The vendor's four zero bytes appear as
    // blanks, and the JBOD line comes from the epd member, not from the state.
    const Lines disk = {
        "Device Name:       " + pad("ACME    ", 25) + "Product Id:          PRODUCT1        ",
        "Rev:               " + pad("REV1", 25) + "Vendor Specific:     SERIAL33333333333333",
        "Device Type:       " + pad("DISK", 25) + "Device ID:           4 ",
        "SAS Address 0:     0x" + pad("5fffff2000a00004", 23) + "SAS Address 1:       0x5fffff2000a00104",
        "Media Error:       " + pad("3", 25) + "Other Error:         4",
        "PredictiveFail:    " + pad("5", 25) + "Firmware State:      Rebuild",
        "Speed:             " + pad("12.0Gb/s", 25) + "DDF State:           SAS",
        pad("Primary Defect:", 19) + pad("2", 25) + pad("Grown Defect:", 21) + pad("5", 25),
        "Raw size:          " + pad("3906 MB", 25) + "Non-coerced size:    3906 MB",
        "Coerced size:      " + pad("3902 MB", 25) + "Enclosure index:     1 ",
        "Path Count:        " + pad("2", 25) + "Slot Number          1 ",
        pad("Drive Progress Information", 35) + " :" + pad("Rebuild in progress", 35) +
            " : Progress = 49; Elapsed Seconds = 77",
        "",
        "Type:              JBOD",
        "",
        "",
    };
    // between() starts at its first argument's line and stops before its last one, so the blank
    // lines that separate two devices belong to the expected block.
    EXPECT_EQ(between(r.out, disk.front(), "Device Name:       ATA                      Product Id:          SSD2            "),
              disk)
        << r.out;
    // With no block size given, the 2000000 blocks count as 512 bytes each: 976.56 MB, printed as
    // 976. The coerced size falls back to the same figure. Both defect fields show dashes because
    // this disk answers no defect request, and there are no progress or type lines.
    const Lines sata = {
        "Device Name:       " + pad("ATA", 25) + "Product Id:          " + pad("SSD2", 16),
        "Rev:               " + pad("R2", 25) + "Vendor Specific:     " + pad("S300", 20),
        "Device Type:       " + pad("DISK", 25) + "Device ID:           300 ",
        "SAS Address 0:     0x" + pad("5fffff2000a00300", 23) + "SAS Address 1:       0x0",
        "Media Error:       " + pad("0", 25) + "Other Error:         0",
        "PredictiveFail:    " + pad("0", 25) + "Firmware State:      Unconfigured(good), Spun down",
        "Speed:             " + pad("6.0Gb/s", 25) + "DDF State:           SATA",
        pad("Primary Defect:", 19) + pad("---", 25) + pad("Grown Defect:", 21) + "---",
        "Raw size:          " + pad("976 MB", 25) + "Non-coerced size:    976 MB",
        "Coerced size:      " + pad("976 MB", 25) + "Enclosure index:     1 ",
        "Path Count:        " + pad("1", 25) + "Slot Number          2 ",
        "",
        "",
    };
    const std::string enclosureName = "Device Name:       " + pad("ENCL", 25) + "Product Id:          " + pad("BAY", 16);
    EXPECT_EQ(between(r.out, sata.front(), enclosureName), sata);
    EXPECT_TRUE(hasLine(r.out, "Rev:               " + pad("0001", 25) + "Vendor Specific:     " + pad("", 20)));
    // The empty end line makes between() stop at the first blank line, so this checks that the
    // enclosure's block ends after these three lines.
    const Lines enclosure = between(r.out, "Device ID:         " + pad("252", 25) + "Sequence Number:     1", "");
    EXPECT_EQ(enclosure, (Lines{"Device ID:         " + pad("252", 25) + "Sequence Number:     1",
                                "Enclosure's ID:    " + pad("252", 25) + "Enclosure index:     1",
                                "Device Type:       " + pad("Backplane", 25) + "Path Count:          1"}))
        << r.out;
    EXPECT_TRUE(hasLine(r.out, "SAS Address 0:     0x" + pad("5fffff1000a0b0fc", 23) + "SAS Address 1:       0x0"));

    // Defects of each disk by the low 8 bits of its device id: the primary
    // list, and the grown one only when the primary one answered.
    Lines defects;
    // A request passed through to a disk is recorded as frame4, the target and the CDB in hex;
    // rfind() with position 0 is a plain prefix test.
    for (const std::string& q : requests())
        if (q.rfind("frame4:", 0) == 0)
            defects.push_back(q);
    // Device id 300 is 0x12c, and its low 8 bits are 0x2c, so the frame goes to target 44. In CDB
    // byte 2, 0x15 asks for the primary list and 0x0d for the grown one, both in format 5. The
    // allocation length of 4 fetches just the list header, which is enough for a count. Target 44
    // has no second frame because its primary request failed.
    EXPECT_EQ(defects, (Lines{"frame4:4:37001500000000000400", "frame4:4:37000d00000000000400",
                              "frame4:44:37001500000000000400"}));
    // The drive list is read twice: its size, then all of it.
    const Lines lists = sent("0x02010000");
    ASSERT_GE(lists.size(), 2u);
    // The first read has room for one entry, 8 + 24 = 32 bytes; the second fits two disks and the
    // enclosure, 8 + 3 * 24 = 80. Only the last two reads are compared, since the run may read the
    // list earlier for other purposes.
    EXPECT_EQ(Lines(lists.end() - 2, lists.end()),
              (Lines{"000000000000000000000000 32", "000000000000000000000000 80"}));
}

TEST_F(AliLogDrives, EnclosureKinds)
{
    // Connector 0 alone does not make an expander; the controller's hwExpanderPresent decides. The
    // last case has the connector value that prints Backplane in the test above, but OEM 3 turns
    // it into SES ENCLOSURE.
    struct Case {
        std::string enclosure;
        std::string extra;
        const char* kind;
    } cases[] = {
        {"\"connector\": 0", "\"info\": {\"hwExpanderPresent\": 1}", "Expander"},
        {"\"connector\": 0", "", "SES ENCLOSURE"},
        {"\"connector\": 255", "\"oem\": 3", "SES ENCLOSURE"},
    };
    for (const Case& c : cases) {
        RunResult r = report(machine(c.enclosure, c.extra));
        EXPECT_TRUE(hasLine(r.out, "Device Type:       " + pad(c.kind, 25) + "Path Count:          1"))
            << c.kind << "\n" << r.out;
    }
}

TEST_F(AliLogDrives, GrownListFailureShowsDashes)
{
    // CDB opcode 55 is 0x37, READ DEFECT DATA(10). Skipping one match lets the primary request
    // through and fails the grown one with an illegal-request sense.
    const std::string fault = "\"faults\": [{\"cdb\": 55, \"skip\": 1, \"times\": 1, "
                              "\"sense\": \"70000500000000000000000024000000\"}], ";
    std::string m = machine();
    // The fault is put in front of the first "defects" member, which is in the SAS disk's object,
    // so it applies to that disk alone.
    m.insert(m.find("\"defects\""), fault);
    RunResult r = report(m);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(hasLine(r.out, pad("Primary Defect:", 19) + pad("2", 25) + pad("Grown Defect:", 21) + "---")) << r.out;
}

TEST_F(AliLogDrives, FailuresEndTheReportWithTheirCode)
{
    // The drive records the section asks for come after those of the model's reads.
    RunResult clean = report(machine());
    // A failed clean run leaves ops empty; before then becomes -1 and the assertion below stops
    // the test instead of arming a fault at a wrong place.
    const Lines ops = clean.exitStatus == 0 ? requests() : Lines{};
    const auto firstDefect = std::find_if(ops.begin(), ops.end(), [](const std::string& q) { return q.rfind("frame4:", 0) == 0; });
    // The first disk's record is read before its defect counts, so the records ahead of the first
    // frame are the model's plus one. With five model reads, before is 5, and a skip of 6 passes
    // those and the first disk, failing the next device.
    const long before = std::count(ops.begin(), firstDefect, "0x02020000") - 1; // the first disk's own record
    ASSERT_GT(before, 0);

    // The second device's record fails: the first one stays, nothing after it.
    RunResult r = report(machine("\"connector\": 255",
                                 faults("{\"opcode\": \"0x02020000\", \"skip\": " + std::to_string(before + 1) +
                                        ", \"times\": 1, \"status\": 12}")));
    EXPECT_EQ(r.exitStatus, 12) << r.out;
    EXPECT_NE(r.out.find("Device ID:           4 "), std::string::npos);
    EXPECT_EQ(r.out.find("Device ID:           300 "), std::string::npos);
    EXPECT_EQ(r.out.find("# of Logical Drives"), std::string::npos);
    EXPECT_EQ(r.out.find(kEvents), std::string::npos);
    EXPECT_EQ(r.out.find("Online History"), std::string::npos);

    // A count whose entries do not fit the list size the firmware reports,
    // also one whose 24-byte entries wrap 32 bits, is no list.
    for (const char* count : {"4", "178956971"}) {
        // The patch changes the count at offset 4 and leaves the size at offset 0 alone. Four
        // entries need 8 + 4 * 24 = 104 bytes, more than 80. For 178956971 the product is
        // 4294967304, which is 8 in 32 bits, so a narrow multiplication would accept it.
        r = report(machine("\"connector\": 255",
                           faults("{\"opcode\": \"0x02010000\", \"patch\": [{\"offset\": 4, \"width\": 4, \"value\": " +
                                  std::string(count) + "}]}")));
        EXPECT_EQ(r.exitStatus, 255) << count << r.out;
        EXPECT_EQ(r.out.find(kHeading), std::string::npos) << count;
        EXPECT_EQ(r.out.find(kEvents), std::string::npos);
    }
}

} // namespace
} // namespace quovarn

#endif
