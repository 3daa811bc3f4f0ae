/*
 * Turns the process arguments into one line of text that the grammar can split. prepareArguments
 * runs first and joins the words; its text and help flag are what normalizeCommandText then takes
 * to separate the letters, numbers and slashes of the object path. Every joined word ends in a
 * blank, and the second step relies on that to find where the first word stops.
 */
#include "driver/support/ArgumentPrep.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace quovarn {
namespace {

bool equalsIgnoringCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

std::string upper(const char* text)
{
    // The cast to unsigned char below matters: toupper is undefined for a negative char.
    std::string s = text;
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

PreparedArguments prepareArguments(int argc, char** argv)
{
    PreparedArguments prepared;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr)
            continue;
        if (equalsIgnoringCase(argv[i], "-HELP") || equalsIgnoringCase(argv[i], "-h") ||
            equalsIgnoringCase(argv[i], "-?")) {
            // Overwritten in place: every such word is at least two bytes long.
            argv[i][0] = 'h';
            argv[i][1] = '\0';
        } else if (equalsIgnoringCase(argv[i], "nolog")) {
            prepared.noLog = true;
        }
    }
    // Tested after the loop above, so noLog is set by then.
    if (argc < 2) {
        prepared.text = "pleh ? ";
        return prepared;
    }
    if (equalsIgnoringCase(argv[1], "-v") || equalsIgnoringCase(argv[1], "v"))
        prepared.text = "version ";
    else
        prepared.text = std::string(argv[1]) + " ";
    bool helpWord = false;
    bool legacyWord = false;
    // Starts behind the first argument, so "-h" alone gives "h " without help mode. Words
    // rewritten above are met here as "h".
    for (int i = 2; i < argc; ++i) {
        prepared.text += argv[i];
        prepared.text += ' ';
        std::string word = upper(argv[i]);
        if (word == "HELP" || word == "H" || word == "?")
            helpWord = true;
        if (word == "LEGACY")
            legacyWord = true;
    }
    prepared.helpMode = helpWord && !legacyWord;
    return prepared;
}

std::string normalizeCommandText(const std::string& text, bool helpMode)
{
    // A closing "-f" matches too, since its word ends in a blank; as first word it has no blank
    // before it and does not.
    if (text.find(" -f ") != std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size() * 2);
    bool blankSeen = false;
    bool equalsSeen = false;
    bool pathOpen = false;
    long lastDigit = -2; // position of the last digit replaced by x
    // Outside help mode "/c0/v1 show " becomes "/ c 0/ v 1 show "; in help mode "/c12 " becomes "/
    // cx ".
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool nextIsDigit = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (c == ' ') {
            blankSeen = true;
            out += c;
        } else if (c == '/' || c == '\\') {
            out += c;
            if (!equalsSeen)
                out += ' ';
            pathOpen = true;
        } else if (std::strchr("CDEFPSV", u) != nullptr && u != '\0') {
            out += c;
            if (!blankSeen && pathOpen && nextIsDigit && !helpMode)
                out += ' ';
        } else if (c >= '0' && c <= '9' && helpMode && !blankSeen && pathOpen) {
            // Only the first digit of a run writes an x, so 12 and 7 both give one.
            if (lastDigit != static_cast<long>(i) - 1)
                out += 'x';
            lastDigit = static_cast<long>(i);
        } else {
            if (c == '=')
                equalsSeen = true;
            out += c;
        }
    }
    return out;
}

} // namespace quovarn
