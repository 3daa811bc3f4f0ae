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

// Words that may stand between a secret word typed alone (a blank after
// it) and its value without being the value, in any order and number. No
// key is one of them: a key holds a digit and a character other than a
// letter or a digit.
enum class FollowerKind {
    Bare,       // takes no value
    TakesValue, // keyid=ID, file=PATH, page=N, logfile=NAME, -KeyID ID
};

struct Follower {
    const char* letters;
    FollowerKind kind;
};

const Follower kFollowers[] = {
    // What the command grammar takes after a bare securitykey, and the
    // help forms that name it (the question mark is matched apart).
    {"KEYID", FollowerKind::TakesValue},
    {"FILE", FollowerKind::TakesValue},
    {"USEEKMS", FollowerKind::Bare},
    {"HELP", FollowerKind::Bare},
    {"H", FollowerKind::Bare},
    {"DETAILED", FollowerKind::Bare},
    {"VERBOSE", FollowerKind::Bare},
    // The run options any command may end with.
    {"KRONLY", FollowerKind::Bare},
    {"J", FollowerKind::Bare},
    {"PAGE", FollowerKind::TakesValue},
    {"LOGFILE", FollowerKind::TakesValue},
    {"NOLOG", FollowerKind::Bare},
    // The older syntax's words around its key commands (-KeyID ID, -Force)
    // and its run-wide options; its adapter option (-a0, -a0,1, -aALL) is
    // matched apart.
    {"FORCE", FollowerKind::Bare},
    {"PAGEBRK", FollowerKind::Bare},
    {"SILENT", FollowerKind::Bare},
    {"SETDBGLEVEL", FollowerKind::TakesValue},
    {"APPLOGFILE", FollowerKind::TakesValue},
    {"NEWFILE", FollowerKind::Bare},
    {"APPEND", FollowerKind::Bare},
};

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

// The follower that the word from begin to end is, if it is one.
const Follower* followerOf(const std::string& s, size_t begin, size_t end)
{
    static const Follower kAdapter = {"-aN", FollowerKind::Bare};
    static const Follower kQuestionMark = {"?", FollowerKind::Bare};
    if (isAdapterOption(s, begin, end))
        return &kAdapter;
    std::string word;
    for (size_t p = begin; p < end; ++p)
        if (!isPassedOver(static_cast<unsigned char>(s[p])))
            word += s[p];
    if (word == "?" || word == "-?")
        return &kQuestionMark;
    const std::string letters = lettersOf(s, begin, end);
    if (letters.empty())
        return nullptr;
    for (const Follower& follower : kFollowers)
        if (letters == follower.letters)
            return &follower;
    return nullptr;
}

// Where a secret word that is a word of its own (letters only:
// -CreateSecurityKey -SecurityKey KEY) ends, or npos.
size_t ownSecretWordEnd(const std::string& s, size_t begin, size_t end)
{
    if (lettersOf(s, begin, end).empty())
        return std::string::npos;
    return findSecretWordEnd(s, begin, end);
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
        Value,  // secret words wait for their values
        Quoted, // a value opened a double quote that the piece did not close
    };
    State state = State::None;
    // The secret words that wait for a value. Each word typed alone has a
    // value of its own, wherever it stands after it: in securitykey
    // passphrase=PHRASE KEY the key is the last word.
    int waiting = 0;
    // Only blanks (and bytes passed over) since the secret word or the last
    // follower: the next word may be one that is not a value.
    bool spaced = true;
    // The last word was a follower that takes a value: keyid=ID is its own
    // (the "=" says so), while after -KeyID typed alone the next word may
    // be the key as well as the id, and is hidden.
    bool followerValue = false;
};

// A secret word has ended: it waits for its value.
void startWaiting(Carry& carry)
{
    carry.state = Carry::State::Value;
    ++carry.waiting;
    carry.spaced = true;
    carry.followerValue = false;
}

// The word at start, while secret words wait for their values, goes to out
// as it is (a follower, a follower's value, a secret word of its own) or
// masked (a value); returns where it ends. blankBefore says whether a blank
// stands between it and the word before.
size_t takeWaitingWord(const std::string& piece, size_t start, bool wholePiece, bool blankBefore, Carry& carry,
                       std::string& out)
{
    const bool apart = carry.spaced && blankBefore;
    if (carry.followerValue && !carry.spaced) {
        // keyid=ID: up to the next blank, as the scanner reads a value.
        size_t end = start;
        while (end < piece.size() && !isBlank(static_cast<unsigned char>(piece[end])))
            ++end;
        out.append(piece, start, end - start);
        carry.followerValue = false;
        carry.spaced = true;
        return end;
    }
    if (apart) {
        const size_t word = segmentEnd(piece, start);
        if (const Follower* follower = followerOf(piece, start, word)) {
            out.append(piece, start, word - start);
            carry.followerValue = follower->kind == FollowerKind::TakesValue;
            carry.spaced = true;
            return word;
        }
        const size_t secretEnd = ownSecretWordEnd(piece, start, word);
        if (secretEnd != std::string::npos) {
            out.append(piece, start, secretEnd - start);
            startWaiting(carry);
            return secretEnd;
        }
    }
    // A follower's value typed after a blank may be the key too: it is
    // hidden, and the secret words wait on.
    const bool idOrKey = apart && carry.followerValue;
    carry.followerValue = false;
    const size_t end = valueEnd(piece, start, wholePiece);
    out += kMask;
    if (!idOrKey)
        --carry.waiting;
    carry.spaced = true;
    // A quote the piece does not close goes on in the next pieces.
    if (wholePiece && piece[start] == '"' && piece.find('"', start + 1) == std::string::npos)
        carry.state = Carry::State::Quoted;
    else if (carry.waiting == 0)
        carry.state = Carry::State::None;
    return end;
}

// Masks the values in one piece (an argument, or a whole text), starting in
// the state the previous piece left and leaving its own.
std::string maskPiece(const std::string& piece, bool wholePiece, Carry& carry)
{
    std::string out;
    out.reserve(piece.size());
    // Pieces stand apart as words do.
    bool blankBefore = carry.state == Carry::State::Value;
    size_t i = 0;
    if (carry.state == Carry::State::Quoted) {
        const size_t close = piece.find('"');
        out += kMask;
        if (close == std::string::npos)
            return out;
        carry.state = carry.waiting > 0 ? Carry::State::Value : Carry::State::None;
        i = close + 1;
    }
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
            i = takeWaitingWord(piece, start, wholePiece, blankBefore, carry, out);
            blankBefore = false;
            continue;
        }
        const size_t after = findSecretWordEnd(piece, i, piece.size());
        if (after == std::string::npos) {
            out.append(piece, i, std::string::npos);
            break;
        }
        out.append(piece, i, after - i);
        startWaiting(carry);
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
