// Factory settings, HBA version checks, VPD update, foreign configurations
// and the controller identity commands.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Checks how the parser reads factory, version, foreign-configuration and identity commands, by
// comparing verb, CPID and option list with literal rows. The CPID alone does not identify a
// command: 99 serves both set and verify of challengeval, and 32 serves show, delete and import of
// foreign configurations, so the verb has to be checked with it. Two delete verbs exist, 133 for
// foreign configurations and 151 for colinfo, and swapping the constants would break those rows.
// Refused lines are checked by their printed text.
constexpr int kShow = 131, kDel = 133, kSet = 147, kGet = 148, kDelete = 151, kCompare = 152, kImport = 163,
              kVerify = 170;

TEST(ForeignFactoryFamily, FactorySettingsAndVersions)
{
    // One subject can have a CPID per verb: factorysettings is 62 for get, 63 for set and 64 for
    // compare. The file option comes before raw although raw is typed first. A version compare
    // stores what is compared, such as 370 for firmware, and then the version text in 472,
    // unchanged even for 0x2221. Without fwtype=, updatevpd still carries 702, with "0".
    expectParses({
        {"/c0 get factorysettings file=fs.bin", kGet, 62, 1, 2, 0, {{305, "0"}, {479, "fs.bin"}}},
        {"/c0 set factorysettings file=fs.bin", kSet, 63, 1, 2, 0, {{305, "0"}, {479, "fs.bin"}}},
        {"/c0 compare factorysettings file=fs.bin", kCompare, 64, 1, 2, 0, {{305, "0"}, {479, "fs.bin"}}},
        {"/c0 compare factorysettings raw file=fs.bin", kCompare, 64, 1, 2, 0,
         {{305, "0"}, {479, "fs.bin"}, {330, "raw"}}},
        {"/c0 compare firmware ver=16.00.01.00", kCompare, 81, 1, 2, 0, {{305, "0"}, {370, ""}, {472, "16.00.01.00"}}},
        {"/c0 compare fwprodid ver=0x2221", kCompare, 81, 1, 2, 0, {{305, "0"}, {371, ""}, {472, "0x2221"}}},
        {"/c0 compare ssid ver=3090", kCompare, 81, 1, 2, 0, {{305, "0"}, {372, ""}, {472, "3090"}}},
        // After ver= the scanner reads a value word, digits alone included.
        {"/c0 compare firmware ver=12", kCompare, 81, 1, 2, 0, {{305, "0"}, {370, ""}, {472, "12"}}},
        {"/c0 compare bios ver=8.37.00.00", kCompare, 81, 1, 2, 0, {{305, "0"}, {476, ""}, {472, "8.37.00.00"}}},
        // The VPD update ends with its own CPID whatever the firmware type set.
        {"/c0 set updatevpd file=vpd.txt", kSet, 89, 1, 2, 0,
         {{305, "0"}, {479, "vpd.txt"}, {702, "0"}, {375, ""}, {147, ""}}},
        {"/c0 set updatevpd file=x fwtype=2", kSet, 89, 1, 2, 0,
         {{305, "0"}, {479, "x"}, {702, "2"}, {375, ""}, {147, ""}}},
    });
}

TEST(ForeignFactoryFamily, ForeignConfigurations)
{
    // Configuration numbers are spread into one 522 entry per object, so f1,2 gives "1" and "2",
    // f0-1 gives "0" and "1", and fall gives the single value "500". The verb is also an option
    // holding the word as typed, which is why SHOW and del appear in that form. It follows preview
    // and the security key, but precedes the 218 of show all.
    expectParses({
        {"/c0/fall show", kShow, 32, 1, 2, 0, {{305, "0"}, {522, "500"}, {131, "show"}}},
        {"/c0/fall SHOW all", kShow, 32, 1, 2, 0, {{305, "0"}, {522, "500"}, {131, "SHOW"}, {218, "all"}}},
        {"/c0/f0 show securitykey=Key-01", kShow, 32, 1, 2, 0,
         {{305, "0"}, {522, "0"}, {219, "Key-01"}, {131, "show"}}},
        {"/c0/f1,2 delete", kDel, 32, 1, 2, 0, {{305, "0"}, {522, "1"}, {522, "2"}, {133, "delete"}}},
        {"/c0/fall del", kDel, 32, 1, 2, 0, {{305, "0"}, {522, "500"}, {133, "del"}}},
        {"/c0/fall del securitykey=k", kDel, 32, 1, 2, 0, {{305, "0"}, {522, "500"}, {219, "k"}, {133, "del"}}},
        {"/c0/fall import", kImport, 32, 1, 2, 0, {{305, "0"}, {522, "500"}, {163, "import"}}},
        {"/c0/fall import preview securitykey=KEY", kImport, 32, 1, 2, 0,
         {{305, "0"}, {522, "500"}, {209, "preview"}, {219, "KEY"}, {163, "import"}}},
        {"/c0/f0-1 import securitykey=KEY", kImport, 32, 1, 2, 0,
         {{305, "0"}, {522, "0"}, {522, "1"}, {219, "KEY"}, {163, "import"}}},
    });
}

TEST(ForeignFactoryFamily, IdentityCommands)
{
    // The verb option is empty in these rows, unlike the foreign-configuration ones. A subject
    // option holds the value when one is set, as in 736 "5", and is empty for show. The boot
    // region keeps its typed case, so Secondary is not folded to lower case.
    expectParses({
        {"/c0 set challengeval", kSet, 99, 1, 2, 0, {{305, "0"}, {147, ""}, {637, ""}}},
        {"/c0 verify challengeval", kVerify, 99, 1, 2, 0, {{305, "0"}, {170, ""}, {637, ""}}},
        {"/c0 show suboemid", kShow, 59, 1, 2, 0, {{305, "0"}, {131, ""}, {736, ""}}},
        {"/c0 set suboemid=5", kSet, 59, 1, 2, 0, {{305, "0"}, {147, ""}, {736, "5"}}},
        {"/c0 show fwbootregion", kShow, 100, 1, 2, 0, {{305, "0"}, {131, ""}, {638, ""}}},
        {"/c0 set fwbootregion=Secondary", kSet, 100, 1, 2, 0, {{305, "0"}, {147, ""}, {638, "Secondary"}}},
        {"/c0 set fwbootregion=primary", kSet, 100, 1, 2, 0, {{305, "0"}, {147, ""}, {638, "primary"}}},
        {"/c0 show colinfo", kShow, 79, 1, 2, 0, {{305, "0"}, {131, ""}}},
        {"/c0 del colinfo", kDelete, 79, 1, 2, 0, {{305, "0"}, {151, ""}}},
        {"/c0 delete colinfo", kDelete, 79, 1, 2, 0, {{305, "0"}, {151, ""}}},
        {"/c0 set mfg file=mfg.bin", kSet, 66, 1, 2, 0, {{305, "0"}, {479, "mfg.bin"}}},
        {"/c0 show mfg", kShow, 82, 1, 2, 0, {{305, "0"}, {131, ""}, {336, ""}}},
        {"/c0 set pnpid file=pnp.bin", kSet, 67, 1, 2, 0, {{305, "0"}, {479, "pnp.bin"}}},
    });
}

TEST(ForeignFactoryFamily, OutOfPlaceWordsDoNotParse)
{
    // Order matters in both directions: preview must come before securitykey= and raw before
    // file=. Other entries lack a required value or verb, or add a word after a complete command.
    for (const char* command : {
             "/c0/fall import securitykey=KEY preview", "/c0/fall show all all", "/c0/fall show securitykey",
             "/c0 compare firmware", "/c0 get factorysettings",
             "/c0 compare factorysettings file=a raw", "/c0 set updatevpd", "/c0 set suboemid",
             "/c0 set fwbootregion=tertiary", "/c0 set mfg", "/c0 show colinfo all", "/c0/fall",
         }) {
        // The loop runs the same checks for all commands, so the trace is what tells a failure
        // report which command was being parsed.
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
    // The form is valid but object number 256 is not, so the range message replaces the syntax
    // error.
    auto result = parseLikeTheTool("/c0/f256 show");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.printed, "\nInvalid object range or count \n\n");
}

// The parser's message names the word out of place.
TEST(ForeignFactoryFamily, SyntaxErrorMessages)
{
    // After the key the command is complete, so the parser expects the end of the line and names
    // preview as the surplus token.
    expectRejected({
        {"/c0/fall import securitykey=KEY preview", "syntax error, unexpected TOKEN_PREVIEW, expecting $end"},
    });
}

} // namespace
