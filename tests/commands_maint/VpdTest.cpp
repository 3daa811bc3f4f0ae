// /cN get vpd [region=N] file=<path> on a simulated controller: the text
// report of a well-formed image, the raw bytes of any other, the refusals,
// and files that keep what they held when nothing is to be written.

#include "tests/commands_maint/MaintRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;
using Bytes = std::vector<std::uint8_t>;

const char* const kOpVpd = "0x010E0384";
// Put in place before runs that must not touch the file. Any truncation, replacement or removal
// then shows up as a difference from this text.
const std::string kOldVpdFile = "kept as it was\n";

// Appends the bare characters, with no length and no terminator; the callers write the lengths
// themselves.
void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
// The low byte comes first, as the lengths in the image are stored: 300 becomes 2c 01.
void put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// A field is its name, one length byte and the value, so a value may have at most 255 bytes; a
// longer one would have its length cut off.
void keyword(Bytes& b, const std::string& name, const std::string& value)
{
    put(b, name);
    b.push_back(static_cast<std::uint8_t>(value.size()));
    put(b, value);
}

// A region-0 image: name, read-only resource with V0..V7, RV, end tag.
Bytes region0(const std::vector<std::string>& keywords, std::uint8_t checksum = 0x5A, std::uint8_t end = 0x79)
{
    // The length 9 has to match "Corvane 9". Head and name together take 3 + 9 = 12 bytes, so the
    // read-only resource starts at offset 12.
    Bytes b{0x82};
    put16(b, 9);
    put(b, "Corvane 9");
    b.push_back(0x90);
    // The length is fixed at 120 whatever keywords are passed. With eight of them the fields take
    // 8 * 7 bytes plus 4 for RV, 60 in all, and the image still counts as well formed.
    put16(b, 120);
    for (size_t i = 0; i < keywords.size(); ++i)
        keyword(b, keywords[i], "val" + std::to_string(i));
    put(b, "RV");
    b.push_back(1);
    // The checksum is simply the given byte and is not computed over the image. Tests choose it to
    // see how the report prints it.
    b.push_back(checksum);
    b.push_back(end);
    return b;
}

// The last name is in lower case on purpose: it must be accepted as V7 and appear in the report
// the way it is stored.
const std::vector<std::string> kV = {"V0", "V1", "V2", "V3", "V4", "V5", "V6", "v7"};

// A region-1 image: name, one keyword-list resource, end tag 0x78.
Bytes region1(std::uint8_t end = 0x78)
{
    // The list is built first because its length has to be written ahead of it. The fields take 8,
    // 8 and 4 bytes, so the length is 20, and the list starts at offset 10 of the image.
    Bytes list;
    keyword(list, "PN", "X-100");
    keyword(list, "SN", "SER42");
    // This value is a single byte, not text, and the report shows it as 0x21.
    keyword(list, "RV", std::string(1, '\x21'));
    Bytes b{0x82};
    put16(b, 4);
    put(b, "Mfg1");
    b.push_back(0x91);
    put16(b, static_cast<unsigned>(list.size()));
    b.insert(b.end(), list.begin(), list.end());
    b.push_back(end);
    return b;
}

std::string hex(const Bytes& b)
{
    std::string s;
    // Room for two hex digits and the terminator that snprintf writes.
    char two[3];
    for (std::uint8_t x : b) {
        std::snprintf(two, sizeof two, "%02x", x);
        s += two;
    }
    return s;
}

// Makes one entry for the list that regions() takes. With badChecksum the simulated controller
// reports the region's checksum as invalid, whatever the bytes are.
std::string image(int region, const Bytes& b, bool badChecksum = false)
{
    return "{\"region\": " + std::to_string(region) + ", \"image\": \"" + hex(b) + "\"" +
           (badChecksum ? ", \"badChecksum\": true" : "") + "}";
}

// Region 1 is served only when the extended bit is present, so tests for it pass true, and leaving
// it out gives the refusal. Several images would be joined with commas by the caller.
std::string regions(const std::string& list, bool extended = false)
{
    return std::string(extended ? "\"info\": {\"adpOp5ExtMfgVpdFlash\": 1}, " : "") + "\"vpdRegions\": [" + list +
           "]";
}

// The whole image as the file holds it when it is saved raw.
std::string raw(Bytes b)
{
    // The vector is a copy, so the caller's image keeps its length. The read is always 256 bytes,
    // and what the image does not fill is expected as zero bytes.
    b.resize(256, 0);
    return std::string(b.begin(), b.end());
}

// The part common to both reports. The two differ in the width of the dashed rules and in the
// title's indentation, so both are passed in.
std::string header(size_t dashes, const std::string& title)
{
    const std::string stars(76, '*');
    return stars + "\nQuovarn controller management\nVital product data of the controller\n" + stars + "\n\n" +
           std::string(dashes, '-') + "\n" + title + "\n" + std::string(dashes, '-') + "\n";
}

// The values val0 to val7 come from the position of each keyword in kV. The checksum byte is
// printed in hex, 0x5a for the default.
const std::string kRegion0Report = header(59, "\t\t\t  VPD Information") +
                                   "Product Name     : Corvane 9\n"
                                   "V0               : val0\n"
                                   "V1               : val1\n"
                                   "V2               : val2\n"
                                   "V3               : val3\n"
                                   "V4               : val4\n"
                                   "V5               : val5\n"
                                   "V6               : val6\n"
                                   "v7               : val7\n"
                                   "RV               : 0x5a\n" +
                                   std::string(59, '-') + "\n";

// The layout differs from region 0: each line starts with its line break, the name and RV lines
// end in a blank, and the closing rule has 79 dashes where the header's have 77.
const std::string kRegion1Report = header(77, "\t\t\t\t\t\t\t\tVPD Information") +
                                   "\n Product Name   : Mfg1 "
                                   "\n PN             : X-100"
                                   "\n SN             : SER42"
                                   "\n RV             : 0x21 \n" +
                                   std::string(79, '-') + "\n";

class Vpd : public test::MaintRun {
protected:
    // An empty region leaves the option out, so the command's default applies, and an empty mode
    // gives text output. The file is always v.txt in the test's own directory.
    std::vector<std::string> args(const std::string& region = "", const char* mode = "J") const
    {
        std::vector<std::string> a{"/c0", "get", "vpd"};
        if (!region.empty())
            a.push_back("region=" + region);
        a.push_back("file=" + dir.file("v.txt"));
        if (*mode)
            a.push_back(mode);
        return a;
    }
};

// The region is the start of the mailbox and is 0 when the option is left out. The report goes to
// the file alone, so the document has no "Response Data".
TEST_F(Vpd, AWellFormedRegionZeroImageGivesTheTextReport)
{
    RunResult r = once(regions(image(0, region0(kV))), args());
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Get VPD Succeeded.");
    EXPECT_FALSE(document(r).contains("Response Data"));
    EXPECT_EQ(mailboxes(kOpVpd), (std::vector<std::string>{"000000000000000000000000"}));
    // The VPD read is the last request of the run and asks for 256 bytes.
    EXPECT_NE(cvfLines().back().find(" len=256 "), std::string::npos) << cvfLines().back();
    EXPECT_EQ(dir.read("v.txt"), kRegion0Report);

    // In text, with a checksum of 0 written as "0".
    r = once(regions(image(0, region0(kV, 0))), args("0", ""));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_NE(r.out.find("Status = Success\nDescription = Get VPD Succeeded.\n"), std::string::npos) << r.out;
    std::string report = kRegion0Report;
    // Only the RV line differs from the default report. "0x5a" occurs once in it, so replacing the
    // first match is enough.
    report.replace(report.find("0x5a"), 4, "0");
    EXPECT_EQ(dir.read("v.txt"), report);
}

// An image that does not parse is no error for the user: the command succeeds with the usual
// description, and the file gets the bytes as read.
TEST_F(Vpd, AnyOtherImageIsSavedRaw)
{
    // The name claims 300 bytes, more than the whole image of 256, so a parser trusting the length
    // would run past the end of the buffer.
    Bytes longName{0x82};
    put16(longName, 300);
    put(longName, "N");
    Bytes longValue = region0({"V0"});
    longValue.resize(14); // name and read-only head end at 15: V0 claims more than is left
    longValue.insert(longValue.end(), {'V', '0', 250});
    const struct {
        const char* what;
        std::string members;
    } cases[] = {
        {"V5 in place of V4", regions(image(0, region0({"V0", "V1", "V2", "V3", "V5", "V5", "V6", "V7"})))},
        {"no end tag after the checksum", regions(image(0, region0(kV, 0x5A, 0x00)))},
        {"a name reaching past the image", regions(image(0, longName))},
        {"a value reaching past the image", regions(image(0, longValue))},
        {"unprogrammed flash", ""},
    };
    for (const auto& c : cases) {
        RunResult r = once(c.members, args());
        EXPECT_EQ(r.exitStatus, 0) << c.what << r.out;
        EXPECT_EQ(status(r)["Description"], "Get VPD Succeeded.") << c.what;
        const std::string file = dir.read("v.txt");
        EXPECT_EQ(file.size(), 256u) << c.what;
        // The first byte shows where the data came from: 0x82 is the name tag of the built images,
        // and 0xff is what flash without any region reads as.
        EXPECT_EQ(file.substr(0, 1), c.members.empty() ? "\xff" : "\x82") << c.what;
    }
    // The loop looks only at size and first byte. This run compares one case byte for byte, zero
    // padding included.
    RunResult r = once(regions(image(0, longName)), args());
    EXPECT_EQ(dir.read("v.txt"), raw(longName));
}

// Region 1 depends on two things besides its bytes: the support bit decides whether it may be read
// at all, and the checksum state changes the description.
TEST_F(Vpd, RegionOneWithItsSupportBitAndChecksumState)
{
    // Without the support bit nothing is read or written.
    RunResult r = once(regions(image(1, region1())), args("1"));
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(status(r)["Description"], "Controller does not support flashing VPD in MPB");
    EXPECT_TRUE(mailboxes(kOpVpd).empty());
    EXPECT_FALSE(dir.exists("v.txt"));

    // An invalid checksum does not hold back the report: the exit status is 0 and the file is
    // written, and only the description tells of it.
    r = once(regions(image(1, region1(), true), true), args("1"));
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(status(r)["Status"], "Success");
    EXPECT_EQ(status(r)["Description"], "Get VPD is success. The checksum for MPB is invalid.");
    // The first mailbox byte is the region number, here 1.
    EXPECT_EQ(mailboxes(kOpVpd), (std::vector<std::string>{"010000000000000000000000"}));
    EXPECT_EQ(dir.read("v.txt"), kRegion1Report);

    // A list whose last field claims more than the list holds, or a small
    // tag other than the end tag: the raw image.
    Bytes overlong = region1();
    // The list starts at 10, PN and SN take 8 bytes each, and the length follows the two letters
    // of RV, which makes offset 28. Only one value byte is left there, so 9 reaches beyond the
    // list.
    overlong[10 + 2 * 8 + 2] = 9; // the RV field's length: past the list
    for (const Bytes& b : {overlong, region1(0x10)}) {
        r = once(regions(image(1, b), true), args("1"));
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(dir.read("v.txt"), raw(b));
    }

    // An image that is not VPD creates no file and leaves an existing one.
    const struct {
        bool badChecksum;
        const char* description;
    } empty[] = {{false, "VPD information is not programmed on this controller"},
                 {true, "The checksum for MPB is invalid, VPD information is not programmed on this controller"}};
    for (const auto& c : empty) {
        ::unlink(dir.file("v.txt").c_str());
        r = once(regions(image(1, Bytes(256, 0xFF), c.badChecksum), true), args("1"));
        EXPECT_EQ(r.exitStatus, 0) << r.out;
        EXPECT_EQ(status(r)["Status"], "Success");
        EXPECT_EQ(status(r)["Description"], c.description);
        EXPECT_FALSE(dir.exists("v.txt"));
        dir.write("v.txt", kOldVpdFile);
        r = once(regions(image(1, Bytes(256, 0xFF), c.badChecksum), true), args("1"));
        EXPECT_EQ(dir.read("v.txt"), kOldVpdFile);
    }
}

// Whatever goes wrong, in the arguments, the read, the write or the path, the user must not lose a
// file saved earlier.
TEST_F(Vpd, RefusalsAndFailuresLeaveTheFileAsItWas)
{
    const struct {
        const char* what;
        std::string members;
        std::string region;
        int exitStatus;
        const char* description;
        // How many VPD reads the controller should see: 0 for a refusal of the arguments, 1 when
        // the read itself was tried and failed.
        size_t reads;
    } cases[] = {
        {"region 2", regions(image(0, region0(kV))), "2", 255, "Invalid VPD region", 0},
        {"region 256", regions(image(0, region0(kV))), "256", 255, "Invalid VPD region", 0},
        {"read fails", regions(image(0, region0(kV))) + ", " + faults(fault(kOpVpd, 3)), "", 3, "Get VPD Failed", 1},
    };
    for (const auto& c : cases) {
        dir.write("v.txt", kOldVpdFile);
        RunResult r = once(c.members, args(c.region));
        EXPECT_EQ(r.exitStatus, c.exitStatus) << c.what << r.out;
        EXPECT_EQ(status(r)["Status"], "Failure") << c.what;
        EXPECT_EQ(status(r)["Description"], c.description) << c.what;
        EXPECT_EQ(mailboxes(kOpVpd).size(), c.reads) << c.what;
        EXPECT_EQ(dir.read("v.txt"), kOldVpdFile) << c.what;
    }

    // A write that fails midway keeps the old file whole.
    dir.write("v.txt", kOldVpdFile);
    // The report has 668 bytes, so the limit is reached partway through writing it.
    fileSizeLimit = 512;
    RunResult r = once(regions(image(0, region0(kV))), args());
    // Cleared so that the runs below fail because of their path and not because of the limit.
    fileSizeLimit = 0;
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // This description ends in a period, while the one for a failed read above does not; they are
    // separate texts.
    EXPECT_EQ(status(r)["Description"], "Get VPD Failed.");
    EXPECT_EQ(dir.read("v.txt"), kOldVpdFile);
    // The old content alone is not enough: the directory must not keep a half-written file either.
    test::expectNothingPartialLeft(dir);

    // A path that cannot be made: the console line in text, the document in J.
    const std::string path = dir.file("no/such/v.txt");
    r = once(regions(image(0, region0(kV))), {"/c0", "get", "vpd", "file=" + path});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("ERROR: Failed to open file " + path + ".\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Get VPD Failed.\n"), std::string::npos) << r.out;
    r = once(regions(image(0, region0(kV))), {"/c0", "get", "vpd", "file=" + path, "J"});
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    // In J mode the message about the path takes the place of the general description, as a
    // separate console line would break the document.
    EXPECT_EQ(status(r)["Description"], "ERROR: Failed to open file " + path + ".");
}

} // namespace
} // namespace quovarn

#endif
