#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstring>

namespace quovarn {

namespace {

// The words after which a command line carries a key or a pass phrase.
// They are found wherever they stand inside a word, so every word that
// holds one is a secret word too: oldsecuritykey, the older syntax's
// -CreateSecurityKey, -ChangeSecurityKey and -VerifySecurityKey, a word
// with a letter in front. A word typed with a few letters wrong, missing,
// doubled or swapped (securtykey, passpharse, s\xc3\xa9curitykey, whose
// two bytes the scanner passes over) still holds one: up to maxEdits such
// edits are allowed.
struct SecretWord {
    const char* letters;
    int maxEdits;
};

const SecretWord kSecretWords[] = {{"SECURITYKEY", 2}, {"PASSPHRASE", 2}};

constexpr size_t kLongestWord = 11;

// Words that follow a secret word standing alone (a blank between them)
// without being its value: what the grammar takes after a bare securitykey
// (keyid, file=, useekms), the trailing options, and the older syntax's
// adapter option (-a0, -a0,1, -aALL). No key is one of them: a key holds a
// digit and a character other than a letter or a digit.
const char* const kFollowers[] = {"KEYID", "FILE", "USEEKMS", "J", "NOLOG", "KRONLY", "PAGE", "LOGFILE"};

const char kMask[] = "****";

char upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Bytes the scanner passes over between tokens as if they were not there:
// the vertical bar, control bytes other than tab and line feed, DEL and
// every byte from 0x80 on.
bool isPassedOver(unsigned char c) { return c == '|' || (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7F; }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What may stand between a secret word and its value: blanks, the
// separators "=" and ":", and bytes passed over.
bool isValueSeparator(unsigned char c) { return isBlank(c) || c == '=' || c == ':' || isPassedOver(c); }

// The edits that turn a secret word into the best text ending at the
// character fed last (letters, doubled or missing ones, a swapped pair),
// one column of the edit table per character; the text may start anywhere.
class WordMatcher {
public:
    explicit WordMatcher(const SecretWord& word) : word_(word), length_(std::strlen(word.letters))
    {
        for (size_t i = 0; i <= length_; ++i)
            previous_[i] = static_cast<int>(i);
    }

    int feed(char c)
    {
        int current[kLongestWord + 1];
        current[0] = 0;
        for (size_t i = 1; i <= length_; ++i) {
            const char want = word_.letters[i - 1];
            int best = previous_[i - 1] + (want == c ? 0 : 1);
            best = std::min(best, previous_[i] + 1);
            best = std::min(best, current[i - 1] + 1);
            if (fed_ >= 1 && i >= 2 && want == last_ && word_.letters[i - 2] == c)
                best = std::min(best, beforePrevious_[i - 2] + 1);
            current[i] = best;
        }
        std::memcpy(beforePrevious_, previous_, sizeof previous_);
        std::memcpy(previous_, current, sizeof current);
        last_ = c;
        ++fed_;
        return current[length_];
    }

    int maxEdits() const { return word_.maxEdits; }
    int length() const { return static_cast<int>(length_); }

private:
    const SecretWord& word_;
    size_t length_;
    int previous_[kLongestWord + 1] = {};
    int beforePrevious_[kLongestWord + 1] = {};
    char last_ = 0;
    size_t fed_ = 0;
};

// Where the first secret word at or after from (and before to) ends: the
// position after its last character, or npos. Bytes passed over are not
// read. From the first character at which the word is close enough, the
// rest of the word (up to a blank, "=" or ":", and no longer than the
// secret word could still grow) is read on, and the end with the fewest
// edits is taken, the earliest of equals: "securitykay" ends after its y,
// while a value typed straight after the word ("securitykeyAbc",
// "securitykAbc") is not taken for a part of it.
size_t findSecretWordEnd(const std::string& s, size_t from, size_t to)
{
    WordMatcher matchers[] = {WordMatcher(kSecretWords[0]), WordMatcher(kSecretWords[1])};
    static_assert(sizeof matchers / sizeof matchers[0] == sizeof kSecretWords / sizeof kSecretWords[0],
                  "one matcher per secret word");
    for (size_t p = from; p < to; ++p) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (isPassedOver(c))
            continue;
        for (WordMatcher& m : matchers) {
            int best = m.feed(upper(c));
            if (best > m.maxEdits())
                continue;
            size_t end = p + 1;
            int lookAhead = m.length() + m.maxEdits();
            for (size_t q = end; q < to && lookAhead > 0; ++q) {
                const unsigned char next = static_cast<unsigned char>(s[q]);
                if (isPassedOver(next))
                    continue;
                if (isBlank(next) || next == '=' || next == ':')
                    break;
                --lookAhead;
                const int edits = m.feed(upper(next));
                if (edits < best) {
                    best = edits;
                    end = q + 1;
                }
            }
            return end;
        }
    }
    return std::string::npos;
}

// The end of the word that starts at i: the next blank, "=" or ":".
size_t segmentEnd(const std::string& s, size_t i)
{
    size_t p = i;
    while (p < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (isBlank(c) || c == '=' || c == ':')
            break;
        ++p;
    }
    return p;
}

// The letters of a word (one leading "-" of the older syntax and the
// bytes passed over left out) in upper case; empty when anything but
// letters stands in it.
std::string lettersOf(const std::string& s, size_t begin, size_t end)
{
    std::string letters;
    size_t p = begin;
    if (p < end && s[p] == '-')
        ++p;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (isPassedOver(c))
            continue;
        if (!isLetter(c))
            return {};
        letters += upper(c);
    }
    return letters;
}

bool isAdapterOption(const std::string& s, size_t begin, size_t end)
{
    if (end - begin < 3 || s[begin] != '-' || upper(static_cast<unsigned char>(s[begin + 1])) != 'A')
        return false;
    std::string rest;
    for (size_t p = begin + 2; p < end; ++p)
        rest += upper(static_cast<unsigned char>(s[p]));
    if (rest == "ALL")
        return true;
    for (char c : rest)
        if (!isDigit(static_cast<unsigned char>(c)) && c != ',')
            return false;
    return true;
}

// Whether the word at i, standing after a secret word with only blanks
// (and bytes passed over) between them, is not its value: a word that
// follows a bare secret word, or a secret word of its own (letters only:
// -CreateSecurityKey -SecurityKey KEY), whose value then follows it.
bool isNotAValue(const std::string& s, size_t i)
{
    const size_t end = segmentEnd(s, i);
    if (isAdapterOption(s, i, end))
        return true;
    const std::string letters = lettersOf(s, i, end);
    if (letters.empty())
        return false;
    for (const char* follower : kFollowers)
        if (letters == follower)
            return true;
    return findSecretWordEnd(s, i, end) != std::string::npos;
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
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '"')
            quoted = !quoted;
        else if (isBlank(c) && !quoted)
            break;
    }
    return p;
}

// Where the masking of a run of pieces stands at the end of a piece.
struct Carry {
    enum class State {
        None,
        Value,  // a secret word ended the piece: a later piece holds its value
        Quoted, // a value opened a double quote that the piece did not close
    };
    State state = State::None;
    // Only blanks (and bytes passed over) since the secret word: the next
    // word may be one that is not its value.
    bool spaced = true;
};

// Masks the values in one piece (an argument, or a whole text), starting in
// the state the previous piece left and leaving its own.
std::string maskPiece(const std::string& piece, bool wholePiece, Carry& carry)
{
    std::string out;
    out.reserve(piece.size());
    size_t i = 0;
    if (carry.state == Carry::State::Quoted) {
        const size_t close = piece.find('"');
        out += kMask;
        if (close == std::string::npos)
            return out;
        carry.state = Carry::State::None;
        i = close + 1;
    }
    // Pieces stand apart as words do.
    bool blankBefore = carry.state == Carry::State::Value;
    while (i < piece.size()) {
        if (carry.state == Carry::State::Value) {
            size_t start = i;
            while (start < piece.size() && isValueSeparator(static_cast<unsigned char>(piece[start]))) {
                const unsigned char c = static_cast<unsigned char>(piece[start]);
                if (c == '=' || c == ':')
                    carry.spaced = false;
                blankBefore = blankBefore || isBlank(c);
                ++start;
            }
            out.append(piece, i, start - i);
            if (start >= piece.size())
                break; // only separators here: the value comes later
            carry.state = Carry::State::None;
            if (carry.spaced && blankBefore && isNotAValue(piece, start)) {
                i = start;
                continue;
            }
            const size_t end = valueEnd(piece, start, wholePiece);
            // A quote the piece does not close goes on in the next pieces.
            if (wholePiece && piece[start] == '"' && piece.find('"', start + 1) == std::string::npos)
                carry.state = Carry::State::Quoted;
            out += kMask;
            i = end;
            continue;
        }
        const size_t after = findSecretWordEnd(piece, i, piece.size());
        if (after == std::string::npos) {
            out.append(piece, i, std::string::npos);
            break;
        }
        out.append(piece, i, after - i);
        carry.state = Carry::State::Value;
        carry.spaced = true;
        blankBefore = false;
        i = after;
    }
    return out;
}

} // namespace

std::string maskSecrets(const std::string& commandLine)
{
    Carry carry;
    return maskPiece(commandLine, false, carry);
}

std::vector<std::string> maskSecretArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> masked;
    masked.reserve(args.size());
    Carry carry;
    for (const std::string& arg : args)
        masked.push_back(maskPiece(arg, true, carry));
    return masked;
}

} // namespace quovarn
