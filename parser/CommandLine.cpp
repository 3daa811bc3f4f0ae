#include "parser/CommandLine.h"

#include <cstring>

namespace quovarn::parser {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCopy(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = upper(c);
    return out;
}

bool equalsIgnoringCase(const std::string& a, const char* b)
{
    return upperCopy(a) == upperCopy(b);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

PreparedCommandLine prepareCommandLine(std::vector<std::string>& args)
{
    PreparedCommandLine prepared;
    for (std::string& arg : args) {
        if (equalsIgnoringCase(arg, "-HELP") || equalsIgnoringCase(arg, "-h") || equalsIgnoringCase(arg, "-?"))
            arg = "h";
        else if (equalsIgnoringCase(arg, "nolog"))
            prepared.noLog = true;
    }
    if (args.size() < 2) {
        prepared.text = "pleh ? ";
        return prepared;
    }
    if (equalsIgnoringCase(args[1], "-v") || equalsIgnoringCase(args[1], "v"))
        prepared.text = "version ";
    else
        prepared.text = args[1] + " ";
    bool helpWord = false;
    bool legacyWord = false;
    for (size_t i = 2; i < args.size(); ++i) {
        prepared.text += args[i];
        prepared.text += ' ';
        const std::string up = upperCopy(args[i]);
        if (up == "HELP" || up == "H" || up == "?")
            helpWord = true;
        if (up == "LEGACY")
            legacyWord = true;
    }
    prepared.helpMode = helpWord && !legacyWord;
    return prepared;
}

std::string normalizeCommand(const std::string& text, bool helpMode)
{
    if (text.find(" -f ") != std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size() * 2);
    bool blankSeen = false;
    bool equalsSeen = false;
    bool pathOpen = false;
    size_t lastReplacedDigit = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char u = upper(c);
        if (c == ' ') {
            blankSeen = true;
            out += c;
        } else if (c == '/' || c == '\\') {
            out += c;
            if (!equalsSeen)
                out += ' ';
            pathOpen = true;
        } else if (u != '\0' && std::strchr("CDEFPSV", u) != nullptr) {
            out += c;
            if (!blankSeen && pathOpen && i + 1 < text.size() && isDigit(text[i + 1]) && !helpMode)
                out += ' ';
        } else if (c == '=') {
            equalsSeen = true;
            out += c;
        } else if (isDigit(c) && helpMode && !blankSeen && pathOpen) {
            if (lastReplacedDigit == std::string::npos || lastReplacedDigit + 1 != i)
                out += 'x';
            lastReplacedDigit = i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace quovarn::parser
