#include "tests/parser/ParseTable.h"

#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"
#include "parser/ParseDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quovarn::parser::test {

namespace {
std::string* g_capture = nullptr;
void capture(const char* text)
{
    if (g_capture)
        *g_capture += text;
}
} // namespace

ParseResult parseText(const std::string& text)
{
    ParseResult result;
    CmdObject command;
    g_capture = &result.printed;
    setParserMessagePrinter(capture);
    TokenList* tokens = parseCommand(text.c_str(), &command);
    setParserMessagePrinter(nullptr);
    g_capture = nullptr;
    result.accepted = tokens != nullptr;
    delete tokens;
    result.verb = command.getVerb();
    result.cpid = command.getCpid();
    result.level = command.getObjectLevel();
    result.mode = command.getOutputMode();
    result.page = command.getPageValue();
    for (KeyValue* option : *command.getOptionList())
        result.options.emplace_back(option->getKey(), option->getValue());
    return result;
}

ParseResult parseArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"quovarn"};
    argv.insert(argv.end(), args.begin(), args.end());
    PreparedCommandLine prepared = prepareCommandLine(argv);
    return parseText(normalizeCommand(prepared.text, prepared.helpMode));
}

ParseResult parseLikeTheTool(const std::string& command)
{
    std::vector<std::string> args;
    std::istringstream in(command);
    std::string word;
    while (in >> word)
        args.push_back(word);
    return parseArguments(args);
}

void expectParses(const std::vector<ParseCase>& cases)
{
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.command);
        ParseResult r = parseLikeTheTool(c.command);
        EXPECT_TRUE(r.accepted) << r.printed;
        EXPECT_EQ(r.verb, c.verb);
        EXPECT_EQ(r.cpid, c.cpid);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.page, c.page);
        EXPECT_EQ(r.options, c.options);
    }
}

void expectRejected(const std::vector<RejectCase>& cases)
{
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.command);
        ParseResult r = parseLikeTheTool(c.command);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.printed, "\n" + c.message + "\n\n");
    }
}

std::string describe(const ParseResult& r)
{
    std::ostringstream out;
    out << "verb=" << r.verb << "\ncpid=" << r.cpid << "\nlevel=" << r.level << "\nmode=" << r.mode
        << "\npage=" << r.page << "\n";
    for (const auto& option : r.options)
        out << "opt=" << option.first << " " << option.second << "\n";
    return out.str();
}

} // namespace quovarn::parser::test
