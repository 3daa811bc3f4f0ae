// The keyword file of the HBA VPD write: the bytes each key appends, the
// tokenizer's separators, comments and quotes, the readers' console lines,
// and the files refused before anything could be written (an image over
// the VPD area, a token over 99 characters, a length over its field, a
// number shorter than its prefix); the checksum and the bounds of the VPD
// print.

#include "tests/hba_utils/UtilsFixture.h"

#include "commands/maint/ITStVpdCp.h"
#include "cvfdata/VpdText.h"
#include "driver/CmdToolManager.h"
#include "driver/CpController.h"
#include "hadrix/core/HxDcmdRecord.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"

#include "driver/CmdToolManager.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/output/Output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quovarn {
namespace vpd_parse_test {

// Three keys that parse to exactly kIdBytes. The trailing newline is a separator, so a case can
// append its next key directly and still get a new token. Most cases start with it, since a file
// without an identifier string fails before any other key is looked at.
const std::string kId = "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x02 LR_ID_STRING=ID\n";
// A one-byte tag, a 16-bit length with the low byte first (0x02 becomes 02 00), then the text
// without a terminator.
const std::vector<std::uint8_t> kIdBytes = {0x82, 0x02, 0x00, 'I', 'D'};

// What one parse gives back: the return value, the image, the length reported apart from the
// vector, and the text that reached standard output.
struct Parsed {
    bool ok = false;
    std::vector<std::uint8_t> image;
    std::uint32_t length = 0;
    std::string printed;
};

// Uses a new processor for each text, so no parser state passes between cases. Nothing between the
// start and the end of the capture may return early, or standard output would stay redirected for
// the tests that follow.
Parsed parse(const std::string& text)
{
    // Console mode is set before the capture because the captured standard output is the only
    // place the tests look for the readers' lines.
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    ITStVpdCp processor;
    Parsed p;
    testing::internal::CaptureStdout();
    p.ok = processor.parseVpd(text.data(), text.size(), p.image, p.length);
    p.printed = testing::internal::GetCapturedStdout();
    return p;
}

// Expected image of a text that starts with kId: the five identifier bytes, then the given tail.
// Works on a copy, so the shared constant never changes.
std::vector<std::uint8_t> idAnd(std::vector<std::uint8_t> tail)
{
    std::vector<std::uint8_t> v = kIdBytes;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

TEST(VpdParse, KeysAppendTheirBytes)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint8_t> image;
    };
    // RESERVED is not stored as text: the value becomes as many zero bytes as VPD_LENGTH says,
    // here 0x10 = 16. The word has 8 characters, so the length check for plain values does not
    // apply to it.
    std::vector<std::uint8_t> reserved = {'V', '0', 0x10};
    reserved.insert(reserved.end(), 16, 0);
    // Lengths of resources are stored low byte first, so 0x0102 gives 02 01. In "separators" a
    // doubled = counts as one separator, and the text that follows the closing quote joins the
    // value: A, space, B, two spaces, C and D make the declared 7 characters.
    const Case cases[] = {
        {"PN of four", kId + "VPD_KEYWORD=PN VPD_LENGTH=0x04 VPD_DATA=ABCD", idAnd({'P', 'N', 4, 'A', 'B', 'C', 'D'})},
        {"reserved", kId + "VPD_KEYWORD=V0 VPD_LENGTH=0x10 VPD_DATA=RESERVED\n", idAnd(reserved)},
        {"resource and end tag", kId + "LR_VPD_TAG=0x91\nLR_VPD_LENGTH=0x0102\nSR_END_TAG\n",
         idAnd({0x91, 0x02, 0x01, 0x78})},
        // Only the low byte of a tag is stored; nine digits fill the high word.
        {"long tag", "LR_ID_STRING_TAG=0x100000082 LR_ID_STRING_LENGTH=0x02 LR_ID_STRING=ID", kIdBytes},
        // The first two characters are the prefix, whatever they are.
        {"any prefix", "LR_ID_STRING_TAG=##82 LR_ID_STRING_LENGTH=0X02 LR_ID_STRING=ID", kIdBytes},
        // Comments, blank lines, carriage returns, tabs before tokens and a
        // quoted text of several words with what follows its quotes.
        {"separators", "; head\r\n\r\n\tLR_ID_STRING_TAG = 0x82 ;tag\n  LR_ID_STRING_LENGTH==0x07\n"
                       "LR_ID_STRING=\"A B  C\"D\n; the end",
         {0x82, 0x07, 0x00, 'A', ' ', 'B', ' ', ' ', 'C', 'D'}},
        // Tokens that do not fit the state are skipped by the identifier reader.
        {"skipped", "NOISE LR_ID_STRING=X LR_ID_STRING_TAG=0x82 LR_ID_STRING_TAG=0x83 LR_ID_STRING_LENGTH=0x02 "
                    "LR_ID_STRING=ID",
         kIdBytes},
        // A token that is no key ends the keyword list: the image so far stays.
        {"unknown token", kId + "SR_END_TAG OTHER VPD_KEYWORD=PN", idAnd({0x78})},
        // An empty quoted value is a token of no characters.
        {"empty quotes", "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x00 LR_ID_STRING=\"\"", {0x82, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.text);
        ASSERT_TRUE(p.ok) << p.printed;
        EXPECT_EQ(p.image, c.image);
        // The length is reported separately from the vector and must agree with it, as a caller
        // could use either.
        EXPECT_EQ(p.length, c.image.size());
    }
}

TEST(VpdParse, TheChecksumMakesTheImageSumToZero)
{
    // The resource length 0x08 covers both keywords: each has a three-byte head (two letters and a
    // length) and one data byte, 4 + 4.
    const Parsed p = parse(kId + "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x08 VPD_KEYWORD=PN VPD_LENGTH=0x01 VPD_DATA=Z "
                                 "VPD_KEYWORD=RV VPD_LENGTH=0x01 VPD_DATA=CHECKSUM SR_END_TAG");
    ASSERT_TRUE(p.ok) << p.printed;
    // Identifier 5, resource head 3, PN 4, RV 4 and end tag 1 make 17 bytes. The size is asserted
    // first because the iterators below step back five bytes from the end.
    ASSERT_EQ(p.image.size(), kIdBytes.size() + 3 + 4 + 4 + 1);
    // The four bytes before the end tag. The checksum is compared with itself here, so this pins
    // only the letters and the length; its value is judged by the sum below.
    EXPECT_EQ(std::vector<std::uint8_t>(p.image.end() - 5, p.image.end() - 1),
              (std::vector<std::uint8_t>{'R', 'V', 0x01, p.image[p.image.size() - 2]}));
    unsigned sum = 0;
    // Stops before the last byte: the end tag is not part of the sum. The checksum is, so the
    // total must be a multiple of 256.
    for (std::size_t i = 0; i + 1 < p.image.size(); ++i)
        sum += p.image[i];
    EXPECT_EQ(sum % 256, 0u);
    EXPECT_EQ(p.image.back(), 0x78);

    const std::uint8_t bytes[] = {0x82, 0x01, 0x00, 0xFF};
    // The bytes add up to 0x182, whose low byte is 0x82, and 0x100 - 0x82 = 0x7E. With no bytes
    // the result wraps to 0x00.
    EXPECT_EQ(ITStVpdCp::calcVPDChecksum(bytes, 4), 0x7E);
    EXPECT_EQ(ITStVpdCp::calcVPDChecksum(bytes, 0), 0x00);
}

TEST(VpdParse, FailuresAndTheirLines)
{
    // The lines are listed in the order they must be printed; other text may stand between them.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string long99(99, 'x');
    const std::string long100(100, 'x');
    // Number errors quote the text after the two-character prefix (0xZZ gives ZZ), while the
    // "Failed to parse" lines quote the last token read. The area case needs 5 + 3 + 255 = 263
    // bytes. The quoted token declares 0x64 = 100, its true size, so only the token limit can
    // refuse it; likewise RESERVED keeps a length mismatch out of the 0x100 case.
    const Case cases[] = {
        {"mismatch", kId + "VPD_KEYWORD=PN VPD_LENGTH=0x05 VPD_DATA=ABCD",
         {"Mismatch in length for VPD Value ABCD Expected Length 5 Actual Length 4\n",
          "Failed to parse VPD_KEYWORD ABCD\n"}},
        {"no identifier", "VPD_KEYWORD=PN VPD_LENGTH=0x04 VPD_DATA=ABCD", {"Failed to find LR_ID_STRING"}},
        {"tag without value", "LR_ID_STRING_TAG", {"Failed to find the value of LR_ID_STRING_TAG", "Failed to find LR_ID_STRING"}},
        {"bad tag", "LR_ID_STRING_TAG=0xZZ", {"Failed to convert LR_ID_STRING_TAG value to a number ZZ\n"}},
        {"bad length", "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0xQ", {"Failed to convert LR_ID_STRING_LENGTH value to a numberQ\n"}},
        {"string without value", "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x01 LR_ID_STRING",
         {"Failed to find the value of LR_ID_STRING"}},
        {"zero keyword length", kId + "VPD_KEYWORD=PN VPD_LENGTH=0x00 VPD_DATA=A", {"Invalid VPD LENGTH \n"}},
        {"keyword without value", kId + "VPD_KEYWORD", {"Failed to read the value of VPD_KEYWORD\n"}},
        {"length without value", kId + "VPD_KEYWORD=PN VPD_LENGTH", {"Failed to read the value of VPD_LENGTH\n"}},
        {"keyword runs out", kId + "VPD_KEYWORD=PN VPD_LENGTH=0x02", {"Failed to parse VPD_KEYWORD 0x02\n"}},
        {"tag runs out", kId + "LR_VPD_TAG=0x90 OTHER", {"Failed to find LR_VPD_LENGTH", "Failed to parse LR_VPD_TAG OTHER\n"}},
        {"tag without value", kId + "LR_VPD_TAG", {"Failed to read LR_VPD_TAG value"}},
        // Refused before anything could be written.
        {"over the area", kId + "VPD_KEYWORD=V0 VPD_LENGTH=0xFF VPD_DATA=RESERVED",
         {"VPD data exceeds the 256 bytes of the VPD area\n"}},
        {"quoted token over 99", "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x64 LR_ID_STRING=\"" + long100 + "\"",
         {"A value of the VPD file is longer than 99 characters\n"}},
        {"plain token over 99", kId + long100, {"A value of the VPD file is longer than 99 characters\n"}},
        {"keyword length over its byte", kId + "VPD_KEYWORD=PN VPD_LENGTH=0x100 VPD_DATA=RESERVED",
         {"VPD_LENGTH 0x100 exceeds its field (0xFF)\n"}},
        {"string length over 16 bits", "LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x10000 LR_ID_STRING=ID",
         {"LR_ID_STRING_LENGTH 0x10000 exceeds its field (0xFFFF)\n"}},
        {"resource length over 16 bits", kId + "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x1FFFF",
         {"LR_VPD_LENGTH 0x1FFFF exceeds its field (0xFFFF)\n"}},
        {"number shorter than its prefix", "LR_ID_STRING_TAG=8", {"VPD number 8 is shorter than its two-character prefix\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = parse(c.text);
        EXPECT_FALSE(p.ok);
        // A failure must leave no partial image, even where the identifier string had already been
        // parsed, as in the mismatch case.
        EXPECT_EQ(p.length, 0u);
        EXPECT_TRUE(p.image.empty());
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = p.printed.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << " in " << p.printed;
            // The search resumes after the line just found, which enforces the order. After a miss
            // the position stays, so the remaining lines are still looked for.
            at = found == std::string::npos ? at : found + line.size();
        }
    }
    // 99 characters fit, quoted or not.
    const Parsed fits = parse("LR_ID_STRING_TAG=0x82 LR_ID_STRING_LENGTH=0x63 LR_ID_STRING=\"" + long99 + "\"");
    EXPECT_TRUE(fits.ok) << fits.printed;
    // Length 0x63 is 99: three head bytes and 99 characters.
    EXPECT_EQ(fits.length, 3u + 99u);
}

// PrintVPD of pages whose lengths reach past the VPD area never reads past
// it (the sanitizers watch the page's own 260 bytes).
TEST(VpdPrint, LengthsFromNvramAreBoundToTheArea)
{
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    setOutputMode(OUTPUT_TEXT);
    // In each case, complete is the expected return value of PrintVPD and line is text that must
    // appear in its output.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> area;
        bool complete;
        std::string line;
    };
    // 3 + 253 = 256 bytes: the name ends exactly with the area and leaves no room for an end tag,
    // so the print is incomplete.
    std::vector<std::uint8_t> fullName = {0x82, 0xFD, 0x00};
    fullName.insert(fullName.end(), 253, 'N');
    // 6 + 250 = 256 bytes. The resource length 0xF8 = 248 ends it at offset 254, leaving two
    // bytes, fewer than a three-byte resource head.
    std::vector<std::uint8_t> lastTag = {0x82, 0x00, 0x00, 0x90, 0xF8, 0x00};
    lastTag.insert(lastTag.end(), 250, 0);
    // A resource head in the area's last byte.
    std::vector<std::uint8_t> lastHead = {0x82, 0x00, 0x00, 0x90, 0xF9, 0x00};
    // 249 zeros fill the resource (0xF9) up to offset 254, so the 0x90 added next lands at offset
    // 255 with no length bytes after it.
    lastHead.insert(lastHead.end(), 249, 0);
    lastHead.push_back(0x90);
    // In "keyword past the resource" the keyword claims 9 bytes where its resource has one left.
    // The keyword is dropped, but the resource's own length still leads to the end tag at offset
    // 10, so the print counts as complete.
    const Case cases[] = {
        {"name length 0xFFFF", {0x82, 0xFF, 0xFF, 'A', 'B'}, false, " Product Name   : AB \n"},
        {"name to the last byte", fullName, false, " Product Name   : " + std::string(253, 'N') + " \n"},
        {"resource past the area", {0x82, 0x00, 0x00, 0x90, 0xFF, 0x00, 'P', 'N', 0x01, 'x'}, false, "VPD Information"},
        {"keyword past the resource", {0x82, 0x00, 0x00, 0x90, 0x04, 0x00, 'P', 'N', 0x09, 'x', 0x78}, true,
         "VPD Information"},
        {"a resource up to the end", lastTag, false, "VPD Information"},
        {"a head in the last byte", lastHead, false, "VPD Information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the copy below, which would write past the page if a case were larger than the
        // area.
        ASSERT_LE(c.area.size(), ITStVpdCp::kVpdAreaBytes);
        // Exactly one page on the heap, zero-filled: short cases are followed by zeros, and a read
        // past the end leaves the allocation.
        std::vector<std::uint8_t> page(ITStVpdCp::kPageBytes, 0);
        std::copy(c.area.begin(), c.area.end(), page.begin() + ITStVpdCp::kPageHeaderBytes);
        ITStVpdCp processor;
        // This flag is static, so it would carry over from one case to the next; it is cleared
        // again after the loop for later tests in the same process.
        MWCliRootCp::responsePrinted = false;
        testing::internal::CaptureStdout();
        const bool complete = processor.PrintVPD(page.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(complete, c.complete) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // Two cases hold a PN whose value or resource reaches too far. Such a keyword must be left
        // out, not printed cut short.
        EXPECT_EQ(out.find(" PN "), std::string::npos) << out;
        // The notice and the return value must agree both ways: printed when incomplete, absent
        // when complete.
        EXPECT_EQ(out.find("VPD information incomplete.") == std::string::npos, c.complete) << out;
    }
    MWCliRootCp::responsePrinted = false;
}

// The image a file built, judged as a VPD area before it is written.
TEST(VpdImage, OnlyASoundAreaPasses)
{
    // The identifier string "ID" (0-4), the read-only resource at 5 with PN
    // (keyword at 8) and RV (keyword at 12, checksum at 15).
    auto closed = [](std::vector<std::uint8_t> b) {
        unsigned sum = 0;
        for (std::uint8_t v : b)
            sum += v;
        // Brings the sum to a multiple of 256. A sum that already is one gives 0x100, which the
        // cast turns into 0.
        b.push_back(static_cast<std::uint8_t>(0x100 - sum % 0x100));
        return b;
    };
    // The bytes sum to 843, which is 75 modulo 256, so the checksum is 181 (0xB5). The result is
    // 16 bytes long, and anything appended to it starts at offset 16, the offset in several faults
    // below.
    const std::vector<std::uint8_t> readOnly = closed({0x82, 2, 0, 'I', 'D', 0x90, 8, 0, 'P', 'N', 1, 'Z', 'R', 'V', 1});
    // Appends after the checksum, on copies, so readOnly can serve many cases and the added bytes
    // do not disturb its sum.
    auto with = [](std::vector<std::uint8_t> b, std::vector<std::uint8_t> tail) {
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        const char* fault; // empty: sound
    } cases[] = {
        {"sound", with(readOnly, {0x78}), ""},
        {"with a read-write resource", with(readOnly, {0x91, 5, 0, 'V', '1', 2, 'o', 'k', 0x78}), ""},
        {"an empty read-write resource", with(readOnly, {0x91, 0, 0, 0x78}), ""},
        {"empty", {}, "the image has no end tag"},
        {"the end tag alone", {0x78}, "the image has no read-only resource"},
        {"another first tag", with({0x90, 0, 0}, {0x78}), "the image does not begin with the identifier string"},
        {"a cut head", {0x82, 2}, "the resource at offset 0 is cut at the end of the image"},
        {"a string past the image", {0x82, 9, 0, 'I', 'D'}, "the resource at offset 0 reaches past the image"},
        {"a second identifier string", with(readOnly, {0x82, 0, 0, 0x78}), "the tag 0x82 at offset 16 is no VPD resource"},
        {"a small resource", with(readOnly, {0x10, 0x78}), "the tag 0x10 at offset 16 is no VPD resource"},
        {"a cut keyword head", with({0x82, 0, 0, 0x91, 2, 0, 'V', '1'}, {0x78}),
         "the keyword at offset 6 is cut at the end of its resource"},
        {"a checksum of nothing", {0x82, 0, 0, 0x90, 3, 0, 'R', 'V', 0, 0x78},
         "the checksum keyword RV at offset 6 holds no checksum"},
        {"no checksum keyword", {0x82, 0, 0, 0x90, 4, 0, 'P', 'N', 1, 'Z', 0x78},
         "the read-only resource at offset 3 does not end with the checksum keyword RV"},
        {"an empty read-only resource", {0x82, 0, 0, 0x90, 0, 0, 0x78},
         "the read-only resource at offset 3 does not end with the checksum keyword RV"},
        {"bytes after the end tag", with(readOnly, {0x78, 0}), "the end tag at offset 16 is not the image's last byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For the empty image, data() may be null, so the size of 0 has to decide before any byte
        // is read.
        EXPECT_EQ(vpdImageFault(c.image.data(), c.image.size()), c.fault);
    }
    // A checksum one off.
    std::vector<std::uint8_t> off = with(readOnly, {0x78});
    // Index 15 is the checksum byte of readOnly. One more makes the sum 1 modulo 256 while the
    // structure stays sound, so only the checksum fault can be reported.
    ++off[15];
    EXPECT_EQ(vpdImageFault(off.data(), off.size()), "the checksum at offset 15 does not make the bytes up to it sum to 0");
}

// The page read answered with the library's unknown-controller code.
class VpdPageRead : public hbatest::HbaUtilsTest {};

TEST_F(VpdPageRead, AnUnknownControllerGivesItsLineAndNeverAWrite)
{
    hbatest::g_standIn = [](const char*, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
        // The request data is viewed as a DCMD input only after type and command match; other
        // requests may carry something else. The null check below then comes before any field is
        // read.
        const auto* in = r->cmdType == 6 && r->cmd == 3 ? reinterpret_cast<const hadrix::HX_DCMD_INPUT_S*>(r->pData)
                                                        : nullptr;
        if (in != nullptr && in->opcode == 0x07040000 && in->pData[23] == 9 && in->pData[22] == 1)
            return 0x800Au;
        return std::nullopt;
    };
    CtPrint::getInstance()->setMode(CtPrint::MODE_CONSOLE);
    setOutputMode(OUTPUT_TEXT);
    // The first pass runs the show, the second the programming command, both against the same
    // failing page read.
    for (bool program : {false, true}) {
        SCOPED_TRACE(program);
        // The option list is given the addresses of these objects. They are declared before the
        // command and so are destroyed after it.
        parser::KeyValue vpd(parser::TOKEN_VPD, "");
        parser::KeyValue set(parser::TOKEN_SET, "");
        // This test never creates the file. The programming run prints nothing about it, which
        // shows that the page read comes before the file is looked at.
        parser::KeyValue file(parser::TOKEN_FILEPATH, dir.file("none.vpd"));
        parser::CmdObject command;
        command.getOptionList()->append(program ? &set : &vpd);
        command.getOptionList()->append(&file);
        CpController controller(it_, nullptr);
        ITStVpdCp processor;
        MWCliRootCp::responsePrinted = false;
        testing::internal::CaptureStdout();
        const int code = processor.process(&controller, &command);
        const std::string out = testing::internal::GetCapturedStdout();
        // rfind with position 0 matches only at the very start, so the line must be the first
        // output.
        EXPECT_EQ(out.rfind("GetConfigPageInfo: Invalid controller", 0), 0u) << out;
        if (program) {
            // Nothing to write over: the command ends there.
            EXPECT_EQ(code, -1);
            // Exact equality: neither a status document nor a newline may follow the line when
            // programming stops at the page read.
            EXPECT_EQ(out, "GetConfigPageInfo: Invalid controller");
        } else {
            // The show ends with the read's code.
            EXPECT_EQ(code, 0x800A);
            EXPECT_NE(out.find("Status = Failure\nDescription = Failed to get VPD information\n"), std::string::npos)
                << out;
        }
    }
    MWCliRootCp::responsePrinted = false;
}

} // namespace vpd_parse_test
} // namespace quovarn
