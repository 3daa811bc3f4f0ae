#pragma once
// Table tests of the command grammar: a command line in, the command object
// (verb, CPID, object level, output mode, page value, ordered options) or
// the exact message out.

#include <string>
#include <utility>
#include <vector>

namespace quovarn::parser::test {

using Options = std::vector<std::pair<int, std::string>>;

struct ParseResult {
    bool accepted = false;
    int verb = 0;
    int cpid = 0;
    int level = 0;
    int mode = 0;
    int page = 0;
    Options options;
    std::string printed;  // what the parser printed (messages)
};

// Splits the command at blanks into arguments, then prepares, normalises
// and parses them as the tool does (help mode included), once, without the
// help fallback.
ParseResult parseLikeTheTool(const std::string& command);
ParseResult parseArguments(const std::vector<std::string>& args);
// Parses the text exactly as given (no preparation, no normalisation).
ParseResult parseText(const std::string& text);

struct ParseCase {
    std::string command;
    int verb;
    int cpid;
    int level;
    int mode;
    int page;
    Options options;
};
void expectParses(const std::vector<ParseCase>& cases);

struct RejectCase {
    std::string command;
    std::string message;  // printed as a line feed, the message, two line feeds
};
void expectRejected(const std::vector<RejectCase>& cases);

// The result in the line format of quovarn-parse.
std::string describe(const ParseResult& result);

} // namespace quovarn::parser::test
