// The scanner's token streams, token list and start conditions.

#include "parser/Scanner.h"
#include "parser/TokenIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quovarn::parser;

namespace {

struct Scan {
    std::vector<int> ids;
    std::vector<std::string> values;     // semantic values
    std::vector<int> listIds;            // ids in the token list
    std::vector<std::string> listTexts;  // their texts
};

Scan scan(const std::string& text, ScanPass pass = ScanPass::CommandGrammar)
{
    ScannerCarryOver carry;
    TokenList tokens;
    Scanner scanner(text, pass, carry, &tokens);
    Scan s;
    for (int guard = 0; guard < 10000; ++guard) {
        char* value = nullptr;
        int id = scanner.next(&value);
        if (id == 0)
            break;
        s.ids.push_back(id);
        s.values.push_back(value ? value : "<none>");
    }
    for (Token* t : tokens) {
        s.listIds.push_back(t->getId());
        s.listTexts.push_back(t->getValue()->toString());
    }
    return s;
}

TEST(Scanner, TokenStreams)
{
    struct Case {
        std::string text;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"/ c 0 show logfile=/tmp/x.log ", {620, 305, 233, 131, 226, 290, 222}},
        {"/ c 0/ v 1 set wrcache=WB J ", {620, 305, 233, 620, 451, 233, 147, 321, 290, 248, 335}},
        {"show r0 ", {131, 271, 233}},
        {"show 0x1F ", {131, 233, 292, 233, 521}},
        {"ir3 ", {852}},
        {"show ir3 ", {131, 292, 233}},
        {"show 1-3 ", {131, 440}},
        // A dash straight after digits always belongs to the range, which
        // the grammar then refuses when it is not N-M.
        {"show 1-0-7 ", {131, 440}},
        {"show 4- ", {131, 440}},
        {"show 1--3 ", {131, 440}},
        {"show 1-,2 ", {131, 440, 322, 233}},
        {"show 0-/ ", {131, 440, 620}},
        {"show 1.5 ", {131, 235}},
        {"show 1.2345 ", {131, 235, 233}},
        {"show 1. ", {131, 233, 292}},
        {"show 2147483646 ", {131, 233}},
        {"show 2147483647 ", {131, 292}},
        {"show 99999999999999999999999999 ", {131, 292}},
        {"show \"a b\" ", {131, 222}},
        {"show \"\" ", {131, 292}},
        {"show \" ", {131, 292}},
        {"show ! % * ", {131, 292, 292, 292}},
        {"show -5 ", {131, 619}},
        {"show - ", {131, 292}},
        {"show | 5 ", {131, 292, 233}},
        {"show \x80\xff ", {131, 292}},
        {"show \x80\xff", {131}},
        {"show -abc ", {131, 292}},
        {"show ? ", {131, 164}},
        {"show a:b ", {131, 292, 289, 292}},
        {"show [1:2, ?:3] ", {131, 234}},
        {"show [1,2] ", {131, 285}},
        {"show pagetype = VALUE ", {131, 651, 290, 222}},
        {"show pagetype= VALUE ", {131, 651, 290, 222}},
        {"show pagetype=VALUE ", {131, 651, 222}},
        {"v ", {120}},
        {"show v ", {131, 451}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan(c.text).ids, c.ids);
    }
}

TEST(Scanner, ValuesAndTokenList)
{
    Scan s = scan("/ c 0 show logfile=/tmp/x.log ");
    EXPECT_EQ(s.listIds, (std::vector<int>{620, 305, 233, 131, 226, 290, 222}));
    EXPECT_EQ(s.listTexts, (std::vector<std::string>{"/", "c", "0", "show", "logfile", "=", "/tmp/x.log"}));

    s = scan("show \"a b\" pagetype=VALUE 1-3 Foo ");
    EXPECT_EQ(s.values, (std::vector<std::string>{"show", "a b", "pagetype", "=VALUE", "1-3", "Foo"}));
    // An unknown word is not in the list; its value is still handed over.
    EXPECT_EQ(s.listIds, (std::vector<int>{131, 222, 651, 222, 440}));

    // A malformed range is handed over whole, as typed.
    s = scan("show 1-0-7 4- ");
    EXPECT_EQ(s.values, (std::vector<std::string>{"show", "1-0-7", "4-"}));
    EXPECT_EQ(s.listTexts, (std::vector<std::string>{"show", "1-0-7", "4-"}));

    // Numbers carry an integer; an out-of-range number carries nothing.
    s = scan("show 42 2147483647 ");
    ASSERT_EQ(s.listIds, (std::vector<int>{131, 233}));
    EXPECT_EQ(s.listTexts[1], "42");

    // A special-character run is listed with id 619 and returned as 292.
    s = scan("show !! ");
    EXPECT_EQ(s.listIds, (std::vector<int>{131, 619}));
    EXPECT_EQ(s.listTexts[1], "!!");
    // The asterisk, the exclamation mark and the percent sign are such runs
    // even alone: they never come back as punctuation tokens of their own.
    for (const char* text : {"help * ", "help ! ", "help % ", "help *! "}) {
        SCOPED_TRACE(text);
        s = scan(text);
        EXPECT_EQ(s.ids, (std::vector<int>{134, 292}));
        EXPECT_EQ(s.listIds, (std::vector<int>{134, 619}));
    }

    // Bracketed lists: the list holds the inner text, the value keeps "[".
    s = scan("show [ 1:2 ] ");
    EXPECT_EQ(s.listTexts[1], "1:2");
    EXPECT_EQ(s.values[1], "[1:2");
}

TEST(Scanner, OlderSyntaxPass)
{
    // Commas, slashes and special-character runs are skipped; a leading "-"
    // is dropped before the lookup.
    EXPECT_EQ(scan("V , ", ScanPass::Legacy).ids, (std::vector<int>{1}));
    EXPECT_EQ(scan("-V ", ScanPass::Legacy).ids, (std::vector<int>{1}));
    EXPECT_EQ(scan("/ c 0 ", ScanPass::Legacy).ids, (std::vector<int>{292, 292, 292}));
    EXPECT_EQ(scan("show -page ", ScanPass::Legacy).ids, (std::vector<int>{131, 223}));
}

TEST(Scanner, CarryOverFromTheOlderPass)
{
    // A legacy first keyword sets the first-word context, so in the new
    // pass V is the virtual-drive object, not the version.
    ScannerCarryOver carry;
    TokenList legacyTokens, newTokens;
    const std::string text = "V show ";
    char* value = nullptr;
    {
        Scanner legacy(text, ScanPass::Legacy, carry, &legacyTokens);
        EXPECT_EQ(legacy.next(&value), 1);
        EXPECT_EQ(legacy.next(&value), 131);
    }
    Scanner next(text, ScanPass::CommandGrammar, carry, &newTokens);
    EXPECT_EQ(next.next(&value), 451);
}

TEST(Scanner, ValueKeywordsAfterEquals)
{
    // file= takes the next blank-delimited word whole; after other keywords
    // digits are a number.
    EXPECT_EQ(scan("download file=a/b.c,3 ").ids, (std::vector<int>{153, 479, 290, 222}));
    EXPECT_EQ(scan("download file = 12 ").ids, (std::vector<int>{153, 479, 290, 222}));
    EXPECT_EQ(scan("set size=12 ").ids, (std::vector<int>{147, 272, 290, 233}));
    // After MIRROR, src= does not enter the value condition.
    EXPECT_EQ(scan("set mirror src=12 ").ids, (std::vector<int>{147, 300, 695, 290, 233}));
    EXPECT_EQ(scan("set src=12 ").ids, (std::vector<int>{147, 695, 290, 222}));
}

// The characters no rule takes, in order, in both passes; never the blanks
// of an empty command, nor a "-" that starts no first word.
TEST(Scanner, CharactersNoRuleTakes)
{
    auto echoed = [](const std::string& text, ScanPass pass) {
        ScannerCarryOver carry;
        TokenList tokens;
        Scanner scanner(text, pass, carry, &tokens);
        std::string all;
        for (int guard = 0; guard < 1000; ++guard) {
            char* value = nullptr;
            const int id = scanner.next(&value);
            all += scanner.takeEchoed();
            if (id == 0)
                break;
        }
        return all;
    };
    const struct {
        const char* text;
        const char* echoed;
    } cases[] = {
        {"show - ", "-"},
        {"show -= ", "-"},
        {"show | 5 ", "|"},
        {"show \x01\x7f\x80\xff ", "\x01\x7f\x80\xff"},
        {"show name=\nx ", "\n"},
        {"show 1-3 -abc ", ""},
        {"  ", ""},
        {"--x ", ""},
        {"show\nshow ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(echoed(c.text, ScanPass::CommandGrammar), c.echoed);
        EXPECT_EQ(echoed(c.text, ScanPass::Legacy), c.echoed);
    }
}

TEST(Scanner, ArbitraryBytesEnd)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    Scan s = scan(all + all + " " + std::string(100000, 'a') + " " + std::string(5000, '9'));
    EXPECT_LT(s.ids.size(), 10000u);
    s = scan(all, ScanPass::Legacy);
    EXPECT_LT(s.ids.size(), 10000u);
}

} // namespace
