// The HBA VPD on the bundled machine, run end to end: show vpd of the
// programmed, unprogrammed, incomplete and malformed images of
// manufacturing page 1, set updatevpd from keyword files with the NVRAM
// write the next run shows, the files and images that are refused before
// anything is written, and the IR3 refusals.

#include "tests/hba_commands/HbaSetRun.h"

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace vpd_test {

using hbasetrun::bytesOf;

const std::string kDashes = "\n" + std::string(59, '-');
const std::string kTitle = "\n                      VPD Information                      ";

// A keyword file with comments, blank lines, tabs before tokens, a quoted
// identifier string of several words, PN of four characters, 16 reserved
// bytes under V0 and the checksum.
const char* const kKeywordFile = "; VPD of the simulated HBA\n"
                                 "LR_ID_STRING_TAG=0x82\n"
                                 "LR_ID_STRING_LENGTH=0x12\n"
                                 "LR_ID_STRING=\"Quovarn Sim HBA 16\"\n"
                                 "\n"
                                 "   ; the read-only resource\n"
                                 "LR_VPD_TAG=0x90\n"
                                 "LR_VPD_LENGTH=0x1E\n"
                                 "\tVPD_KEYWORD=PN VPD_LENGTH=0x04 \tVPD_DATA=ABCD\n"
                                 "VPD_KEYWORD=V0\n"
                                 "VPD_LENGTH=0x10\n"
                                 "VPD_DATA=RESERVED\n"
                                 "VPD_KEYWORD=RV\n"
                                 "VPD_LENGTH=0x01\n"
                                 "VPD_DATA=CHECKSUM\n"
                                 "SR_END_TAG\n";

// The image the file describes, written down byte by byte.
std::vector<std::uint8_t> expectedImage()
{
    std::vector<std::uint8_t> b = {0x82, 0x12, 0x00};
    for (char c : std::string("Quovarn Sim HBA 16"))
        b.push_back(static_cast<std::uint8_t>(c));
    b.insert(b.end(), {0x90, 0x1E, 0x00, 'P', 'N', 0x04, 'A', 'B', 'C', 'D', 'V', '0', 0x10});
    b.insert(b.end(), 16, 0);
    b.insert(b.end(), {'R', 'V', 0x01});
    unsigned sum = 0;
    for (std::uint8_t v : b)
        sum += v;
    b.push_back(static_cast<std::uint8_t>((0x100 - sum % 0x100) % 0x100));
    b.push_back(0x78);
    return b;
}

// The image of an identifier string "ID" and a read-only resource of PN
// "P1" closed by "RV", without the end tag.
const std::vector<std::uint8_t> kNoEndTag = {0x82, 0x02, 0x00, 'I', 'D', 0x90, 0x09, 0x00,
                                             'P',  'N',  0x02, 'P', '1', 'R',  'V',  0x01};

// The checksum byte after the bytes, as two hexadecimal digits.
std::string checksumOf(const std::vector<std::uint8_t>& bytes)
{
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", (0x100 - sum % 0x100) % 0x100);
    return hex;
}

class HbaVpd : public hbasetrun::HbaSetRun {
protected:
    std::string file(const std::string& name, const std::string& text)
    {
        dir.write(name, text);
        return dir.file(name);
    }
    // The NVRAM copy of the IT HBA's manufacturing page 1 the state keeps.
    std::vector<std::uint8_t> nvramPage() const { return page(2, 9, 1, "nvram"); }
    std::size_t writes() const { return tracedCount({"action=WRITE_NVRAM", "type=0x09 number=1 "}); }
    static Json withVpd(const Json& vpd)
    {
        Json m = bundledMachine();
        if (vpd.is_null())
            hba(m, 2).erase("vpd");
        else
            hba(m, 2)["vpd"] = vpd;
        return m;
    }
    static std::string afterDocument(const test::RunResult& r)
    {
        const std::size_t at = r.out.find("Description = ");
        const std::size_t end = at == std::string::npos ? std::string::npos : r.out.find('\n', at);
        return end == std::string::npos ? std::string() : r.out.substr(end + 1);
    }
};

TEST_F(HbaVpd, ShowPrintsTheBundledIdentifierStringAndKeywords)
{
    test::RunResult r = run({"/c2", "show", "vpd"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    // The document comes first, then the VPD lines.
    EXPECT_NE(r.out.find("Status = Success\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_EQ(afterDocument(r), "\n" + kDashes + kTitle + kDashes +
                                    "\n Product Name   : SIM-HBA-16i IT 12Gb/s SAS NVMe HBA "
                                    "\n PN             : SIMASM-2416-A02"
                                    "\n EC             : A02"
                                    "\n SN             : SIMHBA2IT0001"
                                    "\n MN             : 1F5C"
                                    "\n RV             : 0x30 " +
                                    kDashes + "\n")
        << r.out;
    EXPECT_EQ(tracedCount({"action=READ_NVRAM", "type=0x09 number=1 "}), 1u);

    // With J standard output is the document alone; the lines go to
    // standard error.
    r = run({"/c2", "show", "vpd", "J"});
    ASSERT_EQ(r.exitStatus, 0);
    const Json doc = document(r);
    EXPECT_EQ(doc["Command Status"]["Status"], "Success");
    EXPECT_NE(r.err.find(" PN             : SIMASM-2416-A02"), std::string::npos) << r.err;
}

TEST_F(HbaVpd, SetWritesTheImageToNvramAndTheNextShowPrintsIt)
{
    const std::vector<std::uint8_t> before = [this] {
        run({"/c2", "show", "vpd", "J"});
        return nvramPage();
    }();
    test::RunResult r = run({"/c2", "set", "updatevpd", "file=" + file("hba.vpd", kKeywordFile), "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(document(r)["Command Status"]["Description"],
              "VPD Information Written successfully On the Controller.\n");
    EXPECT_EQ(writes(), 1u);

    const std::vector<std::uint8_t> image = expectedImage();
    const std::vector<std::uint8_t> written = nvramPage();
    ASSERT_EQ(written.size(), 260u);
    // The header stays, the image replaces the first bytes of the area and
    // the rest of the area stays as it was read.
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 4),
              std::vector<std::uint8_t>(before.begin(), before.begin() + 4));
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 4, written.begin() + 4 + image.size()), image);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 4 + image.size(), written.end()),
              std::vector<std::uint8_t>(before.begin() + 4 + image.size(), before.end()));
    unsigned sum = 0;
    for (std::size_t i = 4; i < 4 + image.size() - 1; ++i) // through the checksum
        sum += written[i];
    EXPECT_EQ(sum % 256, 0u);

    r = next({"/c2", "show", "vpd"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "0x%02x ", image[image.size() - 2]);
    EXPECT_EQ(afterDocument(r), "\n" + kDashes + kTitle + kDashes +
                                    "\n Product Name   : Quovarn Sim HBA 16 "
                                    "\n PN             : ABCD"
                                    "\n V0             : "
                                    "\n RV             : " +
                                    checksum + kDashes + "\n")
        << r.out;

    // The text form.
    r = next({"/c2", "set", "updatevpd", "file=" + dir.file("hba.vpd")});
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.out.find("Description = VPD Information Written successfully On the Controller.\n"),
              std::string::npos)
        << r.out;
}

TEST_F(HbaVpd, FilesAndImagesThatAreRefusedWriteNothing)
{
    const std::string idString = "LR_ID_STRING_TAG=0x82\nLR_ID_STRING_LENGTH=0x03\nLR_ID_STRING=HBA\n";
    // The identifier string HBA (bytes 0-5), a read-only resource at 6 of
    // PN (keyword at 9) and RV (keyword at 13, checksum at 16), the end tag.
    const std::string rv = " VPD_KEYWORD=RV VPD_LENGTH=0x01 VPD_DATA=CHECKSUM";
    const std::string pnAndRv = " VPD_KEYWORD=PN VPD_LENGTH=0x01 VPD_DATA=Z" + rv + "\n";
    const std::string readOnly = "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x08" + pnAndRv;
    const char* const kStringLength = "LR_ID_STRING_LENGTH=0x03";
    auto image = [](const std::string& stringLength, const std::string& resources) {
        return "LR_ID_STRING_TAG=0x82\n" + stringLength + "\nLR_ID_STRING=HBA\n" + resources + "\nSR_END_TAG\n";
    };
    std::string long256 = idString + "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0xFF\n";
    for (int i = 0; i < 4; ++i)
        long256 += "VPD_KEYWORD=V" + std::to_string(i) + " VPD_LENGTH=0x40 VPD_DATA=RESERVED\n";
    struct Case {
        const char* what;
        std::string text;
        const char* line;        // a console line, or none
        const char* description; // the document's
    };
    const Case cases[] = {
        {"length mismatch", idString + "VPD_KEYWORD=PN VPD_LENGTH=0x05 VPD_DATA=ABCD\n",
         "Mismatch in length for VPD Value ABCD Expected Length 5 Actual Length 4\n", "VPD File parse failed.\n"},
        {"no identifier string", "VPD_KEYWORD=PN VPD_LENGTH=0x04 VPD_DATA=ABCD\n", "Failed to find LR_ID_STRING",
         "VPD File parse failed.\n"},
        {"empty file", "", nullptr, "Invalid VPD data."},
        {"over the area", long256, "VPD data exceeds the 256 bytes of the VPD area\n", "VPD File parse failed.\n"},
        {"a length over its field", idString + "VPD_KEYWORD=PN VPD_LENGTH=0x104 VPD_DATA=ABCD\n",
         "VPD_LENGTH 0x104 exceeds its field (0xFF)\n", "VPD File parse failed.\n"},
        // Files that parse into images that are no VPD area: the lengths
        // written in a file go into the image as they stand.
        {"a string cut by its length", image("LR_ID_STRING_LENGTH=0x05", readOnly),
         "VPD image refused: the tag 0x00 at offset 8 is no VPD resource\n", "Invalid VPD data."},
        {"a string longer than its length", image("LR_ID_STRING_LENGTH=0x02", readOnly),
         "VPD image refused: the tag 0x41 at offset 5 is no VPD resource\n", "Invalid VPD data."},
        {"a resource past the image", image(kStringLength, "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x20" + pnAndRv),
         "VPD image refused: the resource at offset 6 reaches past the image\n", "Invalid VPD data."},
        {"a resource shorter than its keywords", image(kStringLength, "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x04" + pnAndRv),
         "VPD image refused: the read-only resource at offset 6 does not end with the checksum keyword RV\n",
         "Invalid VPD data."},
        {"a keyword past its resource",
         image(kStringLength, "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x08 VPD_KEYWORD=PN VPD_LENGTH=0x02 VPD_DATA=ZZ" + rv),
         "VPD image refused: the keyword at offset 14 reaches past its resource\n", "Invalid VPD data."},
        {"a wrong checksum",
         image(kStringLength, "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x08 VPD_KEYWORD=PN VPD_LENGTH=0x01 VPD_DATA=Z "
                              "VPD_KEYWORD=RV VPD_LENGTH=0x01 VPD_DATA=Q"),
         "VPD image refused: the checksum at offset 16 does not make the bytes up to it sum to 0\n",
         "Invalid VPD data."},
        {"a keyword after the checksum",
         image(kStringLength, "LR_VPD_TAG=0x90 LR_VPD_LENGTH=0x08" + rv + " VPD_KEYWORD=PN VPD_LENGTH=0x01 VPD_DATA=Z"),
         "VPD image refused: a keyword at offset 13 follows the checksum keyword RV\n", "Invalid VPD data."},
        {"no read-only resource", idString + "SR_END_TAG\n", "VPD image refused: the image has no read-only resource\n",
         "Invalid VPD data."},
        {"no end tag", idString + readOnly, "VPD image refused: the image has no end tag\n", "Invalid VPD data."},
        {"bytes after the end tag", idString + readOnly + "SR_END_TAG LR_VPD_TAG=0x91 LR_VPD_LENGTH=0x00\n",
         "VPD image refused: the end tag at offset 17 is not the image's last byte\n", "Invalid VPD data."},
        {"another resource", image(kStringLength, "LR_VPD_TAG=0x92 LR_VPD_LENGTH=0x08" + pnAndRv),
         "VPD image refused: the tag 0x92 at offset 6 is no VPD resource\n", "Invalid VPD data."},
        {"no identifier string first",
         "LR_ID_STRING_TAG=0x90\nLR_ID_STRING_LENGTH=0x03\nLR_ID_STRING=HBA\n" + readOnly + "SR_END_TAG\n",
         "VPD image refused: the image does not begin with the identifier string\n", "Invalid VPD data."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RunResult r = run({"/c2", "set", "updatevpd", "file=" + file("bad.vpd", c.text)});
        EXPECT_EQ(r.exitStatus, 255) << r.out;
        EXPECT_NE(r.out.find(std::string("Status = Failure\nDescription = ") + c.description), std::string::npos)
            << r.out;
        if (c.line != nullptr) {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        }
        EXPECT_EQ(writes(), 0u);
    }

    // A path that names no regular file.
    for (const std::string& path : {dir.file("missing.vpd"), dir.path()}) {
        SCOPED_TRACE(path);
        test::RunResult r = run({"/c2", "set", "updatevpd", "file=" + path});
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_NE(r.out.find("\nQuovarn: File does not exists or not a regular file. Name: " + path + ".\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Status = Failure\nDescription = None\n"), std::string::npos) << r.out;
        EXPECT_EQ(writes(), 0u);
    }
}

TEST_F(HbaVpd, ImagesThatAreNotProgrammedIncompleteOrMalformed)
{
    struct Case {
        const char* what;
        Json vpd;
        std::string tail; // what follows the document
    };
    const std::string head = "\n" + kDashes + kTitle + kDashes;
    const Case cases[] = {
        {"none", Json(), ""},
        {"another first tag", "900400505401", ""},
        {"no end tag",
         Json::parse(R"({"idString": "ID", "readOnly": [{"keyword": "PN", "data": "P1"}], "endTag": false})"),
         head + "\n Product Name   : ID \n PN             : P1\n RV             : 0x" + checksumOf(kNoEndTag) + " " +
             kDashes + "\n\nQuovarn: VPD information incomplete.\n"},
        // A name longer than the area, then nothing: the name is cut at
        // the area's end.
        {"name past the area", "82ff01" + std::string(2 * 253, '4'),
         head + "\n Product Name   : " + std::string(253, 'D') + " " + kDashes +
             "\n\nQuovarn: VPD information incomplete.\n"},
        // A resource reaching past the area, and a keyword past its resource.
        {"resource past the area", "820100419020015a5a05414243", head + "\n Product Name   : A " + kDashes +
                                                                        "\n\nQuovarn: VPD information incomplete.\n"},
        {"keyword past its resource", "820100419004005031054178", head + "\n Product Name   : A " + kDashes + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RunResult r = run({"/c2", "show", "vpd"}, withVpd(c.vpd));
        ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
        if (c.tail.empty()) {
            EXPECT_NE(r.out.find("Status = Success\nDescription = VPD information is not programmed on this "
                                 "controller\n"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(r.out.find("VPD Information"), std::string::npos);
            continue;
        }
        EXPECT_EQ(afterDocument(r), c.tail) << r.out;
    }
}

TEST_F(HbaVpd, UnreadableAndUnwritablePagesAndTheIr3Flavour)
{
    Json m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"type", 9}, {"number", 1}, {"iocStatus", "0x22"}});
    // The show says so on the console and fails with the read's code (a
    // page it could not read is no page without VPD).
    test::RunResult r = run({"/c2", "show", "vpd"}, m);
    EXPECT_EQ(r.exitStatus, 0x22) << r.out;
    EXPECT_EQ(r.out.rfind("GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x4022\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = Failed to get VPD information\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("VPD Information"), std::string::npos);
    EXPECT_EQ(r.out.find("not programmed"), std::string::npos);
    r = run({"/c2", "show", "vpd", "J"}, m);
    EXPECT_EQ(r.exitStatus, 0x22);
    EXPECT_EQ(r.err, "GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x4022\n");
    EXPECT_EQ(document(r)["Command Status"]["Status"], "Failure");
    EXPECT_EQ(document(r)["Command Status"]["Description"], "Failed to get VPD information");
    EXPECT_EQ(writes(), 0u);

    // A write never puts a zeroed header and area over a page it could not read.
    r = run({"/c2", "set", "updatevpd", "file=" + file("hba.vpd", kKeywordFile)}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_EQ(r.out.rfind("GetConfigPageInfo: ProcessLibCommandCall failed; rval = 0x4022\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = None\n"), std::string::npos) << r.out;
    EXPECT_EQ(writes(), 0u);

    // A page NVRAM does not take: nothing is reported as written.
    m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"type", 9}, {"number", 1}, {"attribute", "read-only"}});
    r = run({"/c2", "set", "updatevpd", "file=" + dir.file("hba.vpd")}, m);
    EXPECT_EQ(r.exitStatus, 255) << r.out;
    EXPECT_NE(r.out.find("Status = Failure\nDescription = VPD write failed.\n"), std::string::npos) << r.out;
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(tracedCount({"action=WRITE_NVRAM", "iocstatus=0x0000"}), 0u);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/c3", "show", "vpd", "J"},
          std::vector<std::string>{"/c3", "set", "updatevpd", "file=" + dir.file("hba.vpd"), "J"}}) {
        test::RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(document(r)["Command Status"]["Description"], "Un-supported Command");
        EXPECT_TRUE(traced({"type=0x09 number=1 "}).empty());
    }
}

} // namespace vpd_test
} // namespace quovarn::hbacmd

#endif
