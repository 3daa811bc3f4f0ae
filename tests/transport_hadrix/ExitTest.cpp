// The library exit after a command, through the command driver in process:
// IT, then IR3, each once, of the flavours the run started; a failed exit
// is printed and becomes the code.

#include "tests/transport_hadrix/HbaFixture.h"

#include "driver/CpControllerMgmt.h"
#include "parser/CmdObject.h"
#include "parser/TokenIds.h"

namespace quovarn::hbatest {
namespace {

using Seens = std::vector<Seen>;

class LibraryExit : public HbaTest {
protected:
    std::uint32_t itExit = 0;
    std::uint32_t ir3Exit = 0;
    std::string out;

    void SetUp() override
    {
        HbaTest::SetUp();
        g_standIn = [this](const char* flavour, HX_LIB_REQUEST* r) -> std::optional<std::uint32_t> {
            if (r->cmdType == 0 && r->cmd == 9)
                return std::string(flavour) == "IT" ? itExit : ir3Exit;
            return 0u; // an empty controller list, every other answer good
        };
    }
    // A command without a controller (no processor serves its CPID).
    int runCommand()
    {
        CmdObject base;
        base.setVerb(parser::TOKEN_SHOW);
        base.setCpid(251);
        auto* list = new ArrayList<ParsedObject*>(1);
        list->add(new CmdObject(base, 255));
        ::testing::internal::CaptureStdout();
        int rc = CpControllerMgmt::getInstance()->process(list);
        out = ::testing::internal::GetCapturedStdout();
        return rc;
    }
    // Both flavours started, as the discovery of a command starts them.
    static void startBoth()
    {
        ASSERT_NE(HadrixItDp::getInstance(15), nullptr);
        ASSERT_NE(HadrixItDp::getInstance(16), nullptr);
    }
};

TEST_F(LibraryExit, BothFlavoursEndItFirst)
{
    startBoth();
    EXPECT_EQ(runCommand(), 255); // the unsupported command's code
    std::vector<Seen> exits;
    for (const Seen& s : g_seen)
        if (s.type == 0 && s.code == 9)
            exits.push_back(s);
    EXPECT_EQ(exits, (Seens{req("IT", 0, 9), req("IR3", 0, 9)}));
    EXPECT_EQ(out.find("Failed to Exit"), std::string::npos) << out;
}

TEST_F(LibraryExit, AFailedExitIsPrintedAndReturnedAtOnce)
{
    startBoth();
    itExit = 0x800B;
    EXPECT_EQ(runCommand(), 0x800B);
    EXPECT_NE(out.find("Failed to Exit From Hadrix IT Library.\n"), std::string::npos) << out;
    EXPECT_EQ(seen().back(), req("IT", 0, 9)); // IR3 is not asked
    itExit = 0;
    ir3Exit = 0x8002;
    EXPECT_EQ(runCommand(), 0x8002);
    EXPECT_NE(out.find("Failed to Exit From Hadrix IR3 Library.\n"), std::string::npos) << out;
}

// A command that needed no HBA started no flavour, and none is started
// only to be ended; one flavour started is the only one ended.
TEST_F(LibraryExit, OnlyTheFlavoursTheRunStartedEnd)
{
    EXPECT_EQ(runCommand(), 255);
    EXPECT_TRUE(g_seen.empty());
    ASSERT_NE(HadrixItDp::getInstance(16), nullptr);
    g_seen.clear();
    EXPECT_EQ(runCommand(), 255);
    EXPECT_EQ(g_seen, (Seens{req("IR3", 0, 9)}));
}

TEST_F(LibraryExit, NoExitWithoutTheLibrary)
{
    krOnlyFlag = true;
    EXPECT_EQ(runCommand(), 255); // the unsupported command's code
    EXPECT_TRUE(g_seen.empty());
}

} // namespace
} // namespace quovarn::hbatest
