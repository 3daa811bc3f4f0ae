#include "runtime/log/DebugLog.h"

#include <cstring>

namespace quovarn {

namespace {

// The words after which the command language carries a key or a pass
// phrase, in both keyword tables (the older syntax knows the last two).
const char* const kSecretWords[] = {"OLDSECURITYKEY", "SECURITYKEY", "PASSPHRASE"};

const char kMask[] = "****";

bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// Bytes the scanner passes over between tokens as if they were not there:
// the vertical bar, control bytes other than tab and line feed, DEL and
// every byte from 0x80 on.
bool isPassedOver(unsigned char c) { return c == '|' || (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7F; }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What may stand between a secret word and its value: blanks, the
// separators "=" and ":", and bytes passed over.
bool isValueSeparator(unsigned char c) { return isBlank(c) || c == '=' || c == ':' || isPassedOver(c); }

// A secret word starting at i (a letter not preceded by a letter): its
// letters in any case, with bytes passed over allowed between them, not
// followed by a letter. Answers the position after the word, or 0.
size_t matchSecretWord(const std::string& s, size_t i)
{
    if (i >= s.size() || !isLetter(static_cast<unsigned char>(s[i])))
        return 0;
    if (i > 0 && isLetter(static_cast<unsigned char>(s[i - 1])))
        return 0;
    for (const char* word : kSecretWords) {
        size_t p = i;
        const char* w = word;
        while (*w != '\0' && p < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[p]);
            if (upper(c) == *w) {
                ++w;
                ++p;
            } else if (isPassedOver(c) && w != word) {
                ++p;
            } else {
                break;
            }
        }
        if (*w == '\0' && (p >= s.size() || !isLetter(static_cast<unsigned char>(s[p]))))
            return p;
    }
    return 0;
}

// The end of a value that starts at i: the rest of the piece; within a
// text, the next blank outside double quotes.
size_t valueEnd(const std::string& s, size_t i, bool wholePiece)
{
    if (wholePiece)
        return s.size();
    bool quoted = false;
    size_t p = i;
    for (; p < s.size(); ++p) {
        unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '"')
            quoted = !quoted;
        else if (isBlank(c) && !quoted)
            break;
    }
    return p;
}

// Masks the values in one piece (an argument, or a whole text). pending
// says a secret word stood at the end of the previous piece, so this piece
// starts with its value; on return it says the same of this piece's end.
std::string maskPiece(const std::string& piece, bool wholePiece, bool& pending)
{
    std::string out;
    out.reserve(piece.size());
    size_t i = 0;
    while (i < piece.size()) {
        if (pending) {
            size_t start = i;
            while (start < piece.size() && isValueSeparator(static_cast<unsigned char>(piece[start])))
                ++start;
            out.append(piece, i, start - i);
            if (start >= piece.size())
                break; // only separators here: the value comes later
            size_t end = valueEnd(piece, start, wholePiece);
            out += kMask;
            pending = false;
            i = end;
            continue;
        }
        size_t after = matchSecretWord(piece, i);
        if (after == 0) {
            out += piece[i++];
            continue;
        }
        out.append(piece, i, after - i);
        pending = true;
        i = after;
    }
    return out;
}

} // namespace

std::string maskSecrets(const std::string& commandLine)
{
    bool pending = false;
    return maskPiece(commandLine, false, pending);
}

std::vector<std::string> maskSecretArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> masked;
    masked.reserve(args.size());
    bool pending = false;
    for (const std::string& arg : args)
        masked.push_back(maskPiece(arg, true, pending));
    return masked;
}

} // namespace quovarn
