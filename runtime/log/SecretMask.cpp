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
// letters in any case, with bytes passed over allowed between them.
// Whatever follows the word in the same word is taken as its value, since
// a value typed without a separator is still a key. Answers the position
// after the word, or 0.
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
        if (*w == '\0')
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

// Where the masking of a run of pieces stands at the end of a piece.
enum class Carry {
    None,
    Value,   // a secret word ended the piece: the next piece holds its value
    Quoted,  // a value opened a double quote that the piece did not close
};

// Masks the values in one piece (an argument, or a whole text), starting in
// the state the previous piece left and leaving its own.
std::string maskPiece(const std::string& piece, bool wholePiece, Carry& carry)
{
    std::string out;
    out.reserve(piece.size());
    size_t i = 0;
    if (carry == Carry::Quoted) {
        size_t close = piece.find('"');
        out += kMask;
        if (close == std::string::npos)
            return out;
        carry = Carry::None;
        i = close + 1;
    }
    while (i < piece.size()) {
        if (carry == Carry::Value) {
            size_t start = i;
            while (start < piece.size() && isValueSeparator(static_cast<unsigned char>(piece[start])))
                ++start;
            out.append(piece, i, start - i);
            if (start >= piece.size())
                break; // only separators here: the value comes later
            size_t end = valueEnd(piece, start, wholePiece);
            carry = Carry::None;
            // A quote the piece does not close goes on in the next pieces.
            if (wholePiece && piece[start] == '"' && piece.find('"', start + 1) == std::string::npos)
                carry = Carry::Quoted;
            out += kMask;
            i = end;
            continue;
        }
        size_t after = matchSecretWord(piece, i);
        if (after == 0) {
            out += piece[i++];
            continue;
        }
        out.append(piece, i, after - i);
        carry = Carry::Value;
        i = after;
    }
    return out;
}

} // namespace

std::string maskSecrets(const std::string& commandLine)
{
    Carry carry = Carry::None;
    return maskPiece(commandLine, false, carry);
}

std::vector<std::string> maskSecretArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> masked;
    masked.reserve(args.size());
    Carry carry = Carry::None;
    for (const std::string& arg : args)
        masked.push_back(maskPiece(arg, true, carry));
    return masked;
}

} // namespace quovarn
