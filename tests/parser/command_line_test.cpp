// Argument preparation and normalisation of the command line.

#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"

#include <gtest/gtest.h>

using namespace quovarn::parser;

namespace {

TEST(CommandLine, Preparation)
{
    struct Case {
        std::vector<std::string> args;  // without the program name
        std::string text;
        bool helpMode;
        bool noLog;
    };
    const Case cases[] = {
        {{}, "pleh ? ", false, false},
        {{"-V"}, "version ", false, false},
        {{"v", "show"}, "version show ", false, false},
        {{"-v", "-v"}, "version -v ", false, false},
        {{"/c0", "show", "-?"}, "/c0 show h ", true, false},
        {{"/c0", "show", "-HELP"}, "/c0 show h ", true, false},
        {{"/c0", "show", "help"}, "/c0 show help ", true, false},
        {{"/c0", "show", "help", "legacy"}, "/c0 show help legacy ", false, false},
        {{"help"}, "help ", false, false},
        {{"-h"}, "h ", false, false},
        {{"/c0", "show", "NoLog"}, "/c0 show NoLog ", false, true},
        {{"", "show"}, " show ", false, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"quovarn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        PreparedCommandLine p = prepareCommandLine(argv);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.helpMode, c.helpMode);
        EXPECT_EQ(p.noLog, c.noLog);
    }
    std::vector<std::string> rewritten{"-H", "/c0", "-Help"};
    prepareCommandLine(rewritten);
    EXPECT_EQ(rewritten, (std::vector<std::string>{"h", "/c0", "h"}));
}

TEST(CommandLine, Normalisation)
{
    struct Case {
        const char* in;
        bool helpMode;
        const char* out;
    };
    const Case cases[] = {
        {"/c0/d1 set name=x ", false, "/ c 0/ d 1 set name=x "},
        {"/c0/e252/s3 start rebuild ", false, "/ c 0/ e 252/ s 3 start rebuild "},
        {"/call show ", false, "/ call show "},
        {"/c12/d3 show help ", true, "/ cx/ dx show help "},
        {"/c0 download file=/tmp/fw.rom ", false, "/ c 0 download file=/tmp/fw.rom "},
        {"/c0 x -f /a/b ", false, "/c0 x -f /a/b "},
        {"/c0 show /x ", false, "/ c 0 show / x "},
        {"/c0 show c1 ", false, "/ c 0 show c1 "},
        {"/c0 show 12 ", true, "/ cx show 12 "},
        {"\\c0 show ", false, "\\ c 0 show "},
        {"c0 show ", false, "c0 show "},
        {"/C0/V1 show ", false, "/ C 0/ V 1 show "},
        {"/c0,1 show ", true, "/ cx,x show "},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(normalizeCommand(c.in, c.helpMode), c.out);
    }
}

TEST(CommandLine, JsonOptionIsTheWordJAsTheScannerReadsIt)
{
    // The command's output mode is decided before it is parsed from this
    // answer (where its console lines go): a J inside a value or a path is
    // no option.
    const struct {
        std::vector<std::string> args;
        bool json;
    } cases[] = {
        {{"/c0", "show", "J"}, true},
        {{"/c0", "show", "j"}, true},
        {{"/c0 show all J"}, true},
        {{"/call", "show", "J", "nolog"}, true},
        {{"/c0", "show"}, false},
        {{"/c0", "download", "file=/tmp/quovarn-test-J4x/fw.rom"}, false},
        {{"/c0", "download", "file=/tmp/a.j/J"}, false},
        {{"/c0/e252/s0", "download", "src=/tmp/x-J-1/fw.bin"}, false},
        {{"/c0/v0", "set", "name=J"}, false},
        {{"/c0", "show", "Jx"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{"quovarn"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const PreparedCommandLine p = prepareCommandLine(argv);
        SCOPED_TRACE(p.text);
        EXPECT_EQ(namesJsonOption(normalizeCommand(p.text, p.helpMode)), c.json);
    }
}

} // namespace
