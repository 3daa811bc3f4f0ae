#include "driver/support/ArgumentPrep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quovarn {
namespace {

PreparedArguments prepare(std::vector<std::string> words, std::vector<std::string>* after = nullptr)
{
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const std::string& w : words) {
        storage.emplace_back(w.begin(), w.end());
        storage.back().push_back('\0');
    }
    for (auto& s : storage)
        argv.push_back(s.data());
    PreparedArguments p = prepareArguments(static_cast<int>(argv.size()), argv.data());
    if (after != nullptr)
        for (char* a : argv)
            after->push_back(a);
    return p;
}

TEST(ArgumentPrep, JoinsRewritesAndDetectsModes)
{
    struct Case {
        std::vector<std::string> argv;
        std::string text;
        bool noLog;
        bool helpMode;
    } cases[] = {
        {{"quovarn"}, "pleh ? ", false, false},
        {{"quovarn", "/c0", "show"}, "/c0 show ", false, false},
        {{"quovarn", "-v"}, "version ", false, false},
        {{"quovarn", "V", "x"}, "version x ", false, false},
        {{"quovarn", "/c0", "-v"}, "/c0 -v ", false, false},
        {{"quovarn", "/c0", "show", "-?"}, "/c0 show h ", false, true},
        {{"quovarn", "-HELP"}, "h ", false, false}, // a first help word is not examined
        {{"quovarn", "/c0", "show", "help", "legacy"}, "/c0 show help legacy ", false, false},
        {{"quovarn", "/c0", "show", "NoLog"}, "/c0 show NoLog ", true, false},
    };
    for (const Case& c : cases) {
        PreparedArguments p = prepare(c.argv);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.noLog, c.noLog) << c.text;
        EXPECT_EQ(p.helpMode, c.helpMode) << c.text;
    }
    std::vector<std::string> after;
    prepare({"-h", "/c0", "-Help"}, &after);
    EXPECT_EQ(after, (std::vector<std::string>{"h", "/c0", "h"})); // index 0 included
}

TEST(ArgumentPrep, Normalisation)
{
    struct Case {
        const char* in;
        bool help;
        const char* out;
    } cases[] = {
        {"/c0/d1 set name=x ", false, "/ c 0/ d 1 set name=x "},
        {"/c0/e252/s3 start rebuild ", false, "/ c 0/ e 252/ s 3 start rebuild "},
        {"/call show ", false, "/ call show "},
        {"/c12/d3 show help ", true, "/ cx/ dx show help "},
        {"/c0 download file=/tmp/fw.rom ", false, "/ c 0 download file=/tmp/fw.rom "},
        {"/c0 x -f /a/b ", false, "/c0 x -f /a/b "},
        {"/c0 show /v1 c5 ", false, "/ c 0 show / v1 c5 "},
        {"\\c0 show ", false, "\\ c 0 show "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeCommandText(c.in, c.help), c.out) << c.in;
}

} // namespace
} // namespace quovarn
