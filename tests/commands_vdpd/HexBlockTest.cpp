// Byte dumps whose text fills a whole number of 48-column lines: the text
// form starts the dump on a line of its own, ends every line of 16 bytes
// (the last one too) and then ends the member, so an empty line follows the
// block; JSON carries the same text without line ends. The SMART data of
// show smart (512 bytes, 32 lines) and the INQUIRY or IDENTIFY data of show
// all (128 bytes, 8 lines).

#include "tests/commands_vdpd/VdPdMachine.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::OJson;
using test::RunResult;

// The dump of bytes as the commands write it: "%02x " per byte.
std::string dumpOf(const std::vector<unsigned>& bytes)
{
    std::string text;
    char b[4];
    for (unsigned v : bytes) {
        std::snprintf(b, sizeof b, "%02x ", v & 0xFF);
        text += b;
    }
    return text;
}

// The text form of a dump: a line end first, then each 48 characters
// followed by a line end.
std::string linesOf(const std::string& dump)
{
    std::string text = "\n";
    for (std::size_t at = 0; at < dump.size(); at += 48)
        text += dump.substr(at, 48) + "\n";
    return text;
}

class HexBlock : public test::VdPdRun {
protected:
    std::vector<unsigned> smart;
    HexBlock()
    {
        for (unsigned i = 0; i < 512; ++i)
            smart.push_back((i * 7 + i / 256) & 0xFF);
        std::string hex;
        char b[3];
        for (unsigned v : smart) {
            std::snprintf(b, sizeof b, "%02x", v);
            hex += b;
        }
        OJson sata = test::vdpdDrive(8, 2, "UGood", "SATA", "SSD");
        sata["smart"] = hex;
        controller["drives"] = OJson::array({test::vdpdDrive(6, 0, "UGood"), sata});
    }
};

TEST_F(HexBlock, SmartDataIsThirtyTwoWholeLinesAndAnEmptyLine)
{
    const std::string dump = dumpOf(smart);
    ASSERT_EQ(dump.size(), 32u * 48);
    RunResult r = cmd({"/c0/e252/s2", "show", "smart"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    // The block ends the document: its last line's end, the member's (the
    // empty line) and the end of the response data.
    const std::string block = "\nSmart Data Info /c0/e252/s2 = " + linesOf(dump) + "\n\n";
    ASSERT_GE(r.out.size(), block.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - block.size()), block) << r.out;
    EXPECT_NE(r.out.find("Description = Show Drive Smart Info Succeeded.\n\nSmart Data Info"), std::string::npos)
        << r.out;

    r = cmd({"/c0/e252/s2", "show", "smart", "J"});
    ASSERT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(doc(r)["Response Data"]["Smart Data Info /c0/e252/s2"], dump);
}

TEST_F(HexBlock, InquiryDataOfShowAllIsEightWholeLinesAndAnEmptyLine)
{
    for (const char* drive : {"/c0/e252/s0", "/c0/e252/s2"}) {
        SCOPED_TRACE(drive);
        RunResult r = cmd({drive, "show", "all", "J"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        const OJson d = doc(r);
        const OJson& detail = d["Response Data"][std::string("Drive ") + drive + " - Detailed Information"];
        const std::string dump = detail.value("Inquiry Data", "");
        ASSERT_EQ(dump.size(), 8u * 48) << detail.dump();
        r = cmd({drive, "show", "all"});
        ASSERT_EQ(r.exitStatus, 0) << r.out;
        // The last member of the last section ends the document: the
        // block, the member's end (an empty line), the section's and the
        // end of the response data.
        const std::string block = "\nInquiry Data = " + linesOf(dump) + "\n\n\n";
        ASSERT_GE(r.out.size(), block.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - block.size()), block) << r.out;
    }
}

} // namespace
} // namespace quovarn

#endif
