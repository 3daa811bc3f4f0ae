// Byte dumps of an HBA whose text fills a whole number of 16-byte lines:
// the INQUIRY data of show all (128 bytes, eight 48-column lines, each
// ended, then the empty line that ends the member) and a configuration
// page of get otc's config_pages.txt (BIOS page 2, 112 bytes: a line end
// before each line of 16, one after the last, and the next page's title
// after an empty line).

#include "tests/hba_commands/HbaSetRun.h"

#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::hbacmd {
namespace hexblock {

// "%02x " per byte.
std::string dumpOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char b[4];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x ", v);
        text += b;
    }
    return text;
}

// A line end, then each 48 characters followed by a line end.
std::string linesOf(const std::string& dump)
{
    std::string text = "\n";
    for (std::size_t at = 0; at < dump.size(); at += 48)
        text += dump.substr(at, 48) + "\n";
    return text;
}

class HbaHexBlock : public hbasetrun::HbaSetRun {};

TEST_F(HbaHexBlock, InquiryDataOfShowAllIsEightWholeLinesAndAnEmptyLine)
{
    test::RunResult r = run({"/c2/e0/s0", "show", "all", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const Json d = document(r)["Response Data"]["Drive /c2/e0/s0 - Detailed Information"];
    const std::string dump = d.value("Inquiry Data", "");
    ASSERT_EQ(dump.size(), 8u * 48) << d.dump();
    EXPECT_EQ(dump.substr(0, 48), "00 00 06 02 5b 00 00 02 51 56 4e 53 49 4d 20 20 ");

    r = next({"/c2/e0/s0", "show", "all"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The last member of the last section ends the document: the block,
    // the member's end (an empty line), the section's and the end of the
    // response data.
    const std::string block = "\nInquiry Data = " + linesOf(dump) + "\n\n\n";
    ASSERT_GE(r.out.size(), block.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - block.size()), block) << r.out;
}

TEST_F(HbaHexBlock, AConfigurationPageOfWholeLinesInTheCollection)
{
    // BIOS page 2 with a byte of its own in every place after the header
    // (version 4, 28 words, number 2, a changeable BIOS page).
    std::vector<std::uint8_t> page = {0x04, 0x1c, 0x02, 0x12};
    Json set = Json::array();
    for (std::size_t i = 4; i < 112; ++i) {
        page.push_back(static_cast<std::uint8_t>(0x80 + i));
        set.push_back({{"offset", i}, {"width", 1}, {"value", page.back()}});
    }
    Json m = bundledMachine();
    hba(m, 2)["configPages"].push_back({{"type", 2}, {"number", 2}, {"set", set}});
    test::RunResult r = run({"get", "otc"}, m);
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    const std::string pages = dir.read("cli_logs/2-HBA-IT/config_pages.txt");
    // The title, the seven lines, the page's own line end, and the next
    // title's line end: one empty line between the pages.
    const std::string block = "\nBIOS Page 2" + linesOf(dumpOf(page)) + "\n";
    const std::size_t at = pages.find("\nBIOS Page 2\n");
    ASSERT_NE(at, std::string::npos) << pages;
    ASSERT_GT(pages.size(), at + block.size());
    EXPECT_EQ(pages.substr(at, block.size()), block);
    EXPECT_NE(pages[at + block.size()], '\n');
}

} // namespace hexblock
} // namespace quovarn::hbacmd

#endif
