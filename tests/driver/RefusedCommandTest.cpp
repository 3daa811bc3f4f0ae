// Command lines the parser refuses, end to end on the bundled machine, in
// text and under J. In text the parser's message comes first and the
// general help follows on standard output. Under J standard output is one
// JSON text, the refusal's "Command Status" block (its message without
// the trailing blanks as "Description"), while the message and the help
// go to standard error, unpaged whatever page the refused line named.
// Either way no controller is asked and the run ends with 255. A lone J
// (or nolog J) is the general help, in text on standard output.

#include "tests/hba_commands/BundledRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn {
namespace {

using test::RunResult;

std::string jsonRefusal(const std::string& description)
{
    return "{\n\"Controllers\":[\n{\n\t\"Command Status\" : {\n"
           "\t\t\"CLI Version\" : \"001.0001.0000.0000 December 16, 2026\",\n"
           "\t\t\"Operating system\" : \"Linux 5.14.0-sim\",\n"
           "\t\t\"Status\" : \"Failure\",\n"
           "\t\t\"Description\" : \"" +
           description + "\"\n\t}\n}\n]\n}\n";
}

class RefusedCommand : public hbacmd::BundledRun {
protected:
    // No request of either road reached a controller.
    void expectNothingAsked()
    {
        EXPECT_TRUE(traced({"cvf "}).empty());
        EXPECT_TRUE(traced({"MPT3COMMAND"}).empty());
        EXPECT_TRUE(traced({"MPT3HARDRESET"}).empty());
    }
};

TEST_F(RefusedCommand, TextAndJsonAnswers)
{
    const RunResult help = run({});
    ASSERT_EQ(help.exitStatus, 255);
    ASSERT_EQ(help.err, "");
    ASSERT_NE(help.out.find("List of commands:"), std::string::npos);

    struct Case {
        std::vector<std::string> words;  // the command line without J
        std::string message;             // the parser's, as printed
    };
    const Case cases[] = {
        {{"/c0/v1-0-7", "del", "force"}, "Invalid object range or count "},
        {{"/c300", "restart"}, "Invalid object range or count "},
        {{"/c0-255", "show"}, "Invalid object range or count"},
        {{"/c0/jbod1,1", "show"}, "Duplicate objects not accepted "},
        {{"/c0", "shw"}, "syntax error, unexpected TOKEN_UNKNOWN"},
        {{"foo"}, "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {{"/c0/e252/s4-3-9", "set", "offline"}, "Invalid object range or count "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        const std::string printed = "\n" + c.message + "\n\n";

        const RunResult text = run(c.words);
        EXPECT_EQ(text.exitStatus, 255);
        EXPECT_EQ(text.out, printed + help.out);
        EXPECT_EQ(text.err, "");
        expectNothingAsked();

        std::vector<std::string> withJ = c.words;
        withJ.push_back("J");
        const RunResult json = run(withJ);
        EXPECT_EQ(json.exitStatus, 255);
        std::string description = c.message;
        while (!description.empty() && description.back() == ' ')
            description.pop_back();
        EXPECT_EQ(json.out, jsonRefusal(description));
        EXPECT_TRUE(nlohmann::json::accept(json.out)) << json.out;
        EXPECT_EQ(json.err, printed + help.out);
        expectNothingAsked();
    }
}

// J before another output option is refused at the second one, the page
// it named unapplied: the help on standard error has no page prompts.
TEST_F(RefusedCommand, JsonThenAnotherOutputOption)
{
    const RunResult help = run({});
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"/c0", "show", "J", "page"}, std::vector<std::string>{"/c0", "show", "page=5", "J"},
          std::vector<std::string>{"/c0", "show", "J", "J"}}) {
        SCOPED_TRACE(words[2] + " " + words[3]);
        const RunResult r = run(words);
        EXPECT_EQ(r.exitStatus, 255);
        const std::string message = "syntax error, unexpected " +
                                    std::string(words[3] == "page" ? "TOKEN_PAGE" : "TOKEN_JSON") + ", expecting $end";
        EXPECT_EQ(r.out, jsonRefusal(message));
        EXPECT_EQ(r.err, "\n" + message + "\n\n" + help.out);
        expectNothingAsked();
    }
}

// A J that is the value of an option names no J: text answer.
TEST_F(RefusedCommand, JsonAsAValueIsNoJsonOption)
{
    const RunResult help = run({});
    const RunResult r = run({"/c0/v0", "set", "name=J", "foo"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(r.out, "\nsyntax error, unexpected TOKEN_UNKNOWN, expecting $end\n\n" + help.out);
    EXPECT_EQ(r.err, "");
}

TEST_F(RefusedCommand, LoneJsonOptionIsTheGeneralHelpInText)
{
    const RunResult help = run({});
    for (const std::vector<std::string>& words : {std::vector<std::string>{"J"}, std::vector<std::string>{"nolog", "J"}}) {
        SCOPED_TRACE(words.front());
        const RunResult r = run(words);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(r.out, help.out);
        EXPECT_EQ(r.err, "");
    }
}

} // namespace
} // namespace quovarn

#endif
