// The help processor in-process: the command line goes through the tool's
// own preparation and grammar, then HelpCp prints to standard output.

#include "commands/help/HelpCp.h"
#include "commands/help/HelpTable.h"
#include "driver/CmdToolManager.h"
#include "driver/CpRegistry.h"
#include "driver/ProcessorTable.h"
#include "driver/Version.h"
#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/ParseDriver.h"
#include "runtime/output/Output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quovarn {
namespace {

// Stands in for processors not yet in the program: the add-vd (2),
// security-key (43) and shutdown (55) commands.
CommandProcessor* standIn(unsigned short) { return nullptr; }

struct Printed {
    int result = 0;
    std::string out;
};

std::string withName(const char* text)
{
    std::string s = text;
    for (size_t at = s.find("%s"); at != std::string::npos; at = s.find("%s", at))
        s.replace(at, 2, "quovarn");
    return s;
}

const std::string kBanner =
    std::string("\n      Quovarn SAS Customization Utility Ver ") + kCliVersionText + "\n\n";
const std::string kUsageFirst = "help - lists all the commands with their usage. E.g. quovarn help\n";
const std::string kUsageLast = "Use 'nolog' option to disable debug logging. E.g. 'quovarn show nolog'\n";
const std::string kNotFound = "\nCould not find help for the given combination of commands\n\n";

class HelpRun : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initOutputWriters();
        registerCorvaneProcessors();
        CpSubRegistry* registry = CpSubRegistry::getInstance();
        if (registry->isEmpty(1))
            registerSub<HelpCp>();
        for (unsigned short cpid : {2, 43, 55})
            if (registry->isEmpty(cpid))
                registry->add(cpid, ProcessorCreator::bindFunction(&standIn));
    }

    // Runs the words as the tool's arguments (help mode included).
    static Printed help(std::vector<std::string> words, int outputMode = OUTPUT_TEXT)
    {
        std::vector<std::string> args = {"quovarn"};
        args.insert(args.end(), words.begin(), words.end());
        parser::PreparedCommandLine prepared = parser::prepareCommandLine(args);
        std::string text = parser::normalizeCommand(prepared.text, prepared.helpMode);
        parser::CmdObject command;
        parser::TokenList* tokens = parser::parseCommand(text.c_str(), &command);
        EXPECT_NE(tokens, nullptr) << "not accepted: " << text;
        delete tokens;
        EXPECT_EQ(command.getCpid(), 1) << text;

        setOutputMode(outputMode);
        MWCliRootCp::responsePrinted = false;
        Printed p;
        testing::internal::CaptureStdout();
        HelpCp processor(0);
        p.result = processor.process(nullptr, &command);
        p.out = testing::internal::GetCapturedStdout();
        // No response document follows a help command.
        EXPECT_TRUE(MWCliRootCp::responsePrinted);
        return p;
    }

    static const HelpEntry& row(int i) { return buildHelpTable(nullptr)[i]; }
    static bool ends(const std::string& s, const std::string& tail)
    {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(HelpRun, BareInvocationGivesTheGeneralUsageText)
{
    // The tool parses "pleh ? " for a run without arguments.
    Printed p = help({});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.out.substr(0, kBanner.size() + kUsageFirst.size()), kBanner + kUsageFirst);
    EXPECT_TRUE(ends(p.out, kUsageLast)) << p.out;
    EXPECT_NE(p.out.find("\nset        Set a particular value to a property \n"), std::string::npos);
    EXPECT_EQ(p.out.find("Could not find"), std::string::npos);
}

TEST_F(HelpRun, HelpAloneListsTheVisibleSyntaxRowsAndTheClosingNote)
{
    for (const char* word : {"help", "-h", "?", "-HELP"}) {
        SCOPED_TRACE(word);
        Printed p = help({word});
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.out.rfind(kBanner + "quovarn -v \nquovarn [verbose] -h| -help| ? \nquovarn show\nquovarn show all\n", 0),
                  0u)
            << p.out.substr(0, 400);
        EXPECT_TRUE(ends(p.out, "quovarn /cx set autoSelectBootDrive=<on|off>\n" + withName(row(950).text)));
        EXPECT_EQ(p.out.find("NAME:"), std::string::npos);
        // The maker's edition of add vd shows, the OEM editions do not.
        EXPECT_NE(p.out.find(withName(row(7).text)), std::string::npos);
        EXPECT_EQ(p.out.find(withName(row(8).text)), std::string::npos);
        EXPECT_EQ(p.out.find(withName(row(9).text)), std::string::npos);
        // Served by a processor that no set registers.
        EXPECT_EQ(p.out.find("quovarn /cx set sasaddress=xxxxxxxx\n"), std::string::npos);
    }
}

TEST_F(HelpRun, VerboseHelpListsTheDetailedRowsEachFollowedByABlankPair)
{
    Printed p = help({"verbose", "help"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.out.rfind(kBanner + "NAME: Show maintenance\n", 0), 0u) << p.out.substr(0, 300);
    EXPECT_NE(p.out.find(withName(row(596).text) + "\n\n" + withName(row(597).text)), std::string::npos);
    EXPECT_TRUE(ends(p.out, withName(row(950).text) + "\n\n"));
    EXPECT_EQ(p.out.find("\nquovarn -v \n"), std::string::npos);
}

TEST_F(HelpRun, ACommandThatNamesOneRowGetsItsDetailedText)
{
    // /c0/v0 becomes /cx/vx in help mode; its rows hold the virtual-drive tag.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"/c0/v0", "set", "rdcache", "help"}, {"/c0/v0", "set", "rdcache", "verbose", "help"}}) {
        SCOPED_TRACE(words.size());
        Printed p = help(words);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.out, kBanner + withName(row(596).text) + "\n\n");
    }
}

TEST_F(HelpRun, AOneRowCommandWithoutAFittingDetailedRowKeepsItsSyntax)
{
    // The detailed rows of /cx/px show phyerrorcounters do not hold the id
    // of the phy word that its syntax row holds.
    LinkedList<int32_t> typed{607, 217, 557, 564, 611, 560};
    HelpCp processor(0);
    buildHelpTable(&processor);
    EXPECT_FALSE(processor.promoteToDetailed(typed));
    EXPECT_TRUE(HelpCp::matchesEntry(typed, row(283)));
    EXPECT_FALSE(HelpCp::hasDetailedTag(typed));
    // One that has its detailed row is turned.
    LinkedList<int32_t> rdcache{597, 565, 525, 560};
    EXPECT_TRUE(processor.promoteToDetailed(rdcache));
    EXPECT_TRUE(HelpCp::hasDetailedTag(rdcache));
}

TEST_F(HelpRun, SeveralMatchingRowsPrintTheirSyntaxOnly)
{
    Printed p = help({"/c0", "add", "vd", "help"});
    EXPECT_EQ(p.result, 0);
    std::string expected = kBanner;
    for (int i : {7, 10, 13, 14})
        expected += withName(row(i).text);
    EXPECT_EQ(p.out, expected);
}

TEST_F(HelpRun, NothingVisibleMatchesGivesTheNotFoundMessageAndTheUsageText)
{
    // /cx shutdown exists only in an OEM edition's help.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"/c0", "shutdown", "help"}, {"/c0", "add", "show", "help"}}) {
        SCOPED_TRACE(words[1]);
        Printed p = help(words);
        EXPECT_EQ(p.result, -1);
        EXPECT_EQ(p.out.rfind(kBanner + kNotFound + kUsageFirst, 0), 0u) << p.out.substr(0, 300);
        EXPECT_TRUE(ends(p.out, kUsageLast));
    }
}

TEST_F(HelpRun, VersionPrintsTheVersionLineOnly)
{
    for (const char* word : {"version", "-v", "V"}) {
        SCOPED_TRACE(word);
        Printed p = help({word});
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.out, kBanner);
    }
}

TEST_F(HelpRun, JsonAskedStillGivesText)
{
    Printed p = help({"/c0/v0", "set", "rdcache", "help", "J"}, OUTPUT_JSON);
    EXPECT_EQ(p.out, kBanner + withName(row(596).text) + "\n\n");
    EXPECT_EQ(getOutputMode(), OUTPUT_TEXT);
}

TEST(HelpMatch, SetTestWithWildcardAndEmptyList)
{
    const HelpEntry* table = buildHelpTable(nullptr);
    LinkedList<int32_t> plain{594, 564, 560};
    LinkedList<int32_t> wild{323, 564, 594, 323, 560, 564};
    LinkedList<int32_t> empty;
    LinkedList<int32_t> unknown{562, 560}; // the add verb tag: rows hold ADD instead
    int plainCount = 0;
    for (int i = 0; i < kHelpRowCount; ++i) {
        EXPECT_EQ(HelpCp::matchesEntry(plain, table[i]), HelpCp::matchesEntry(wild, table[i])) << i;
        EXPECT_TRUE(HelpCp::matchesEntry(empty, table[i]));
        EXPECT_FALSE(HelpCp::matchesEntry(unknown, table[i])) << i;
        plainCount += HelpCp::matchesEntry(plain, table[i]) ? 1 : 0;
    }
    EXPECT_GT(plainCount, 20);
    EXPECT_TRUE(HelpCp::hasDetailedTag(LinkedList<int32_t>{594, 559}));
    EXPECT_FALSE(HelpCp::hasDetailedTag(plain));
}

TEST(HelpPrint, EveryProgramNamePlaceIsFilled)
{
    initOutputWriters();
    setOutputMode(OUTPUT_TEXT);
    testing::internal::CaptureStdout();
    printWithProgramName("%s%s -x %s\n");
    printWithProgramName("no name here\n");
    printWithProgramName("");
    flushControllerOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "quovarnquovarn -x quovarn\nno name here\n");
}

} // namespace
} // namespace quovarn
