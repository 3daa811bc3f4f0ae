#include "runtime/log/DebugLog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace quovarn {

namespace {

// The letters that make a word a key word wherever they stand in it, in
// any case: securitykey, oldsecuritykey, passphrase, the older syntax's
// -CreateSecurityKey, and every way of typing them wrong that keeps one of
// them (secrtkey, seckey, key, the ityKey of -Secur ityKey, passwd).
const char* const kKeyLetters[] = {"KEY", "PASS"};

// A word that holds neither but comes close to a key word (securitykay,
// pasphrase, psaspharse) is a key word as well: up to maxEdits letters
// wrong, missing, doubled or swapped. Blanks are read as letters here, so
// a word split by a blank (security ke y) is found where it comes close.
struct SecretWord {
    const char* letters;
    int maxEdits;
};

const SecretWord kSecretWords[] = {{"SECURITYKEY", 2}, {"PASSPHRASE", 2}};

constexpr size_t kLongestWord = 11;

// The grammars' own words that hold key letters. Typed as they are, they
// stand in the log as typed; every other key word hides what is typed
// straight after its key letters.
const char* const kGrammarKeyWords[] = {
    "SECURITYKEY", "OLDSECURITYKEY", "PASSPHRASE", "KEYID", "VOLATILEKEY", "SENSEKEY", "THREEPASS",
    "CACHEBYPASS", "CACHEBYPASSSIZE", "CACHEBYPASSMODE", "PARITYREADCACHEBYPASS",
    // The older syntax's key commands.
    "CREATESECURITYKEY", "CHANGESECURITYKEY", "VERIFYSECURITYKEY", "DELETESECURITYKEY", "DESTROYSECURITYKEY",
    "GETKEYID", "SETKEYID",
};

// The other words of the grammars that may stand after a key word (the
// question mark and the older syntax's adapter option -a0, -a0,1, -aALL
// are matched apart).
const char* const kFollowers[] = {
    // What the command grammar takes after a bare securitykey, and the
    // help forms that name it.
    "FILE", "USEEKMS", "HELP", "H", "DETAILED", "VERBOSE",
    // The run options any command may end with.
    "KRONLY", "J", "PAGE", "LOGFILE", "NOLOG",
    // The older syntax's words around its key commands and its run-wide
    // options.
    "FORCE", "PAGEBRK", "SILENT", "SETDBGLEVEL", "APPLOGFILE", "NEWFILE", "APPEND",
};

// The words of an object path (each may be followed by its numbers, or by
// the x that stands for them in help texts).
const char* const kObjectWords[] = {"C", "CALL", "CX", "V", "VALL", "D", "DALL", "E", "EALL", "S", "SALL", "P",
                                    "PALL", "LN", "LNALL", "F", "FALL", "M", "MALL", "BBU", "HC"};

const char kMask[] = "****";

template <size_t N>
bool isOneOf(const std::string& word, const char* const (&words)[N])
{
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return word == w; });
}

char upper(unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Bytes the scanner passes over between tokens as if they were not there:
// the vertical bar, control bytes other than tab and line feed, DEL and
// every byte from 0x80 on.
bool isPassedOver(unsigned char c) { return c == '|' || (c < 0x20 && c != '\t' && c != '\n') || c >= 0x7F; }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What ends a word and may stand before a value: a blank, "=" or ":".
bool isWordEnd(unsigned char c) { return isBlank(c) || c == '=' || c == ':'; }

unsigned char at(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }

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

// Where the first text at or after from that comes close to a secret word
// ends: the position after its last character, or npos. Bytes passed over
// are not read. From the first character at which the text is close
// enough, the rest of the word (up to a blank, "=" or ":", and no longer
// than the secret word could still grow) is read on, and the end with the
// fewest edits is taken, the earliest of equals: "securitykay" ends after
// its y, while a value typed straight after the word ("securitykAbc") is
// not taken for a part of it.
size_t findSecretWordEnd(const std::string& s, size_t from)
{
    WordMatcher matchers[] = {WordMatcher(kSecretWords[0]), WordMatcher(kSecretWords[1])};
    static_assert(sizeof matchers / sizeof matchers[0] == sizeof kSecretWords / sizeof kSecretWords[0],
                  "one matcher per secret word");
    for (size_t p = from; p < s.size(); ++p) {
        if (isPassedOver(at(s, p)))
            continue;
        for (WordMatcher& m : matchers) {
            int best = m.feed(upper(at(s, p)));
            if (best > m.maxEdits())
                continue;
            size_t end = p + 1;
            int lookAhead = m.length() + m.maxEdits();
            for (size_t q = end; q < s.size() && lookAhead > 0; ++q) {
                if (isPassedOver(at(s, q)))
                    continue;
                if (isWordEnd(at(s, q)))
                    break;
                --lookAhead;
                const int edits = m.feed(upper(at(s, q)));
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
size_t wordEnd(const std::string& s, size_t i)
{
    while (i < s.size() && !isWordEnd(at(s, i)))
        ++i;
    return i;
}

// The letters of a word as the scanner reads them (one leading "-" of the
// older syntax and the bytes passed over left out) in upper case; empty
// when anything but letters stands in it.
std::string lettersOf(const std::string& s, size_t begin, size_t end)
{
    std::string letters;
    size_t p = begin;
    if (p < end && s[p] == '-')
        ++p;
    for (; p < end; ++p) {
        if (isPassedOver(at(s, p)))
            continue;
        if (!isLetter(at(s, p)))
            return {};
        letters += upper(at(s, p));
    }
    return letters;
}

// The same for a word typed with letters only (and one leading "-"): a
// word with a byte passed over in it is no word of the grammar here.
std::string plainLettersOf(const std::string& s, size_t begin, size_t end)
{
    for (size_t p = begin; p < end; ++p)
        if (isPassedOver(at(s, p)))
            return {};
    return lettersOf(s, begin, end);
}

// Where the key letters in the word from begin to end end (after the first
// of them that ends), or npos. Bytes passed over are not read.
size_t keyLettersEnd(const std::string& s, size_t begin, size_t end)
{
    size_t matched[sizeof kKeyLetters / sizeof kKeyLetters[0]] = {};
    for (size_t p = begin; p < end; ++p) {
        if (isPassedOver(at(s, p)))
            continue;
        const char c = upper(at(s, p));
        for (size_t k = 0; k < sizeof kKeyLetters / sizeof kKeyLetters[0]; ++k) {
            const char* key = kKeyLetters[k];
            // No key's first letter comes again before its end, so a
            // letter that breaks a match can only start a new one.
            matched[k] = key[matched[k]] == c ? matched[k] + 1 : (key[0] == c ? 1 : 0);
            if (key[matched[k]] == '\0')
                return p + 1;
        }
    }
    return std::string::npos;
}

// Where the first key word of s ends, and the word it stands in.
struct KeyWordAt {
    size_t keyEnd = std::string::npos; // after its key letters
    size_t wordEnd = std::string::npos;
};

KeyWordAt firstKeyWord(const std::string& s)
{
    size_t close = findSecretWordEnd(s, 0);
    size_t p = 0;
    while (p < s.size()) {
        while (p < s.size() && isWordEnd(at(s, p)))
            ++p;
        if (p >= s.size())
            break;
        const size_t end = wordEnd(s, p);
        if (close != std::string::npos && close <= p)
            close = findSecretWordEnd(s, p); // the last one ended between words
        KeyWordAt found;
        if (isOneOf(lettersOf(s, p, end), kGrammarKeyWords)) {
            found.keyEnd = end;
        } else {
            found.keyEnd = keyLettersEnd(s, p, end);
            if (close != std::string::npos && close <= end)
                found.keyEnd = found.keyEnd == std::string::npos ? close : std::max(found.keyEnd, close);
        }
        if (found.keyEnd != std::string::npos) {
            found.wordEnd = end;
            return found;
        }
        p = end;
    }
    return {};
}

bool isAdapterOption(const std::string& s, size_t begin, size_t end)
{
    if (end - begin < 3 || s[begin] != '-' || upper(at(s, begin + 1)) != 'A')
        return false;
    std::string rest;
    for (size_t p = begin + 2; p < end; ++p)
        rest += upper(at(s, p));
    return rest == "ALL" || std::all_of(rest.begin(), rest.end(), [](char c) {
               return isDigit(static_cast<unsigned char>(c)) || c == ',';
           });
}

bool isObjectWord(std::string letters)
{
    if (isOneOf(letters, kObjectWords))
        return true;
    if (letters.size() < 2 || letters.back() != 'X')
        return false;
    letters.pop_back();
    return isOneOf(letters, kObjectWords);
}

// Where an object path that starts at begin ends (/c0, /call, /c0/e252/s1-3,
// / c0/ v1 as the command text is normalised, /cx in help), or npos.
size_t objectPathEnd(const std::string& s, size_t begin)
{
    size_t p = begin;
    while (p < s.size() && (s[p] == '/' || s[p] == '\\')) {
        ++p;
        while (p < s.size() && s[p] == ' ')
            ++p;
        const size_t word = p;
        while (p < s.size() && isLetter(at(s, p)))
            ++p;
        if (!isObjectWord(lettersOf(s, word, p)))
            return std::string::npos;
        while (p < s.size() && (isDigit(at(s, p)) || s[p] == ',' || s[p] == '-'))
            ++p;
    }
    if (p == begin || (p < s.size() && !isBlank(at(s, p))))
        return std::string::npos;
    return p;
}

// The end of a hidden word or value that starts at i: the rest of the
// piece; within a text, the next blank outside double quotes.
size_t hiddenEnd(const std::string& s, size_t i, bool wholePiece)
{
    if (wholePiece)
        return s.size();
    bool quoted = false;
    size_t p = i;
    for (; p < s.size(); ++p) {
        if (s[p] == '"')
            quoted = !quoted;
        else if (isBlank(at(s, p)) && !quoted)
            break;
    }
    return p;
}

// Where the masking of a run of pieces stands at the end of a piece.
struct Carry {
    // A key word has been met: every later word is hidden unless it is one
    // of the grammar's own.
    bool secret = false;
    // An "=" or ":" came last: the next word is a value, hidden whatever it
    // is.
    bool value = false;
    // The last word was a key word with only blanks after it: the next word
    // takes its place as a value when it is no word of the grammar, and an
    // object path there may be the key.
    bool afterKeyWord = false;
    // A hidden word opened a double quote that its piece did not close.
    bool quoted = false;
};

size_t hideWord(const std::string& piece, size_t start, bool wholePiece, Carry& carry, std::string& out)
{
    out += kMask;
    const size_t end = hiddenEnd(piece, start, wholePiece);
    if (wholePiece && std::count(piece.begin() + static_cast<std::ptrdiff_t>(start), piece.end(), '"') % 2 == 1)
        carry.quoted = true;
    carry.value = false;
    carry.afterKeyWord = false;
    return end;
}

// The word at start, after a key word, goes to out as it is (a word of the
// grammar) or masked; returns where it ends.
size_t takeWord(const std::string& piece, size_t start, bool wholePiece, Carry& carry, std::string& out)
{
    if (carry.value)
        return hideWord(piece, start, wholePiece, carry, out);
    // Bytes passed over before an "=" or ":" stand between the word and
    // its sign, not in the word.
    size_t end = wordEnd(piece, start);
    if (end < piece.size() && (piece[end] == '=' || piece[end] == ':'))
        while (end > start + 1 && isPassedOver(at(piece, end - 1)))
            --end;
    const std::string letters = plainLettersOf(piece, start, end);
    const bool keyWord = isOneOf(letters, kGrammarKeyWords);
    const std::string word = piece.substr(start, end - start);
    if (keyWord || isOneOf(letters, kFollowers) || word == "?" || word == "-?" ||
        isAdapterOption(piece, start, end)) {
        out += word;
        carry.afterKeyWord = keyWord;
        return end;
    }
    if (!carry.afterKeyWord) {
        const size_t path = objectPathEnd(piece, start);
        if (path != std::string::npos) {
            out.append(piece, start, path - start);
            return path;
        }
    }
    return hideWord(piece, start, wholePiece, carry, out);
}

// Masks one piece (an argument, or a whole text), starting in the state the
// previous piece left and leaving its own.
std::string maskPiece(const std::string& piece, bool wholePiece, Carry& carry)
{
    if (carry.quoted) {
        // The piece that closes the quote is the value's to its end.
        if (std::count(piece.begin(), piece.end(), '"') % 2 == 1)
            carry.quoted = false;
        return kMask;
    }
    std::string out;
    out.reserve(piece.size());
    size_t i = 0;
    if (!carry.secret) {
        const KeyWordAt key = firstKeyWord(piece);
        if (key.keyEnd == std::string::npos)
            return piece;
        out.append(piece, 0, key.keyEnd);
        carry.secret = true;
        carry.afterKeyWord = true;
        i = key.keyEnd;
        // A value typed straight after the key letters.
        if (key.keyEnd < key.wordEnd)
            i = hideWord(piece, i, wholePiece, carry, out);
    }
    while (i < piece.size()) {
        // Blanks, and "=" and ":" with the bytes passed over between them:
        // after the last "=" or ":" (and the blanks after it) a value starts,
        // the bytes passed over at its start included.
        size_t run = i;
        size_t afterSign = std::string::npos;
        while (run < piece.size() && (isWordEnd(at(piece, run)) || isPassedOver(at(piece, run)))) {
            if (piece[run] == '=' || piece[run] == ':')
                afterSign = run + 1;
            ++run;
        }
        size_t start = afterSign == std::string::npos ? i : afterSign;
        while (start < piece.size() && isBlank(at(piece, start)))
            ++start;
        if (afterSign != std::string::npos)
            carry.value = true;
        out.append(piece, i, start - i);
        if (start >= piece.size())
            break; // the word comes in the next piece
        i = takeWord(piece, start, wholePiece, carry, out);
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
    for (size_t i = 0; i < args.size(); ++i)
        masked.push_back(i == 0 ? args[i] : maskPiece(args[i], true, carry));
    return masked;
}

} // namespace quovarn
