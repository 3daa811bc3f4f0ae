#include "parser/Scanner.h"

#include "parser/KeywordTables.h"
#include "parser/TokenIds.h"

#include <cstring>

namespace quovarn::parser {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Rules of the main condition, in the order that breaks ties.
enum MainRule {
    SpecialRun,
    Word,
    Newline,
    Range,
    Negative,
    Decimal,
    Number,
    QuestionMark,
    Colon,
    Equals,
    SlotList,
    NumberList,
    Quoted,
    Comma,
    Slash,
    RuleCount
};

class Matcher {
public:
    Matcher(const std::string& s, size_t start) : s_(s), start_(start) {}

    char at(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
    size_t blanks(size_t i) const
    {
        while (i < s_.size() && isBlank(s_[i]))
            ++i;
        return i;
    }
    size_t digits(size_t i) const
    {
        while (i < s_.size() && isDigit(s_[i]))
            ++i;
        return i;
    }

    size_t specialRun() const
    {
        static const char* const groups[] = {"!#$%&*+.;@`~", "(", ")", "[", "]", "<", ">", "{", "}", "_", "^", "\"", "'"};
        size_t i = start_;
        for (const char* group : groups)
            while (i < s_.size() && s_[i] != '\0' && std::strchr(group, s_[i]) != nullptr)
                ++i;
        i = blanks(i);
        return i - start_;
    }

    size_t word() const
    {
        size_t i = start_;
        if (at(i) == '-')
            ++i;
        i = blanks(i);
        size_t letters = i;
        while (letters < s_.size() && isLetter(s_[letters]))
            ++letters;
        if (letters == i)
            return 0;
        return blanks(letters) - start_;
    }

    // Digits and every "-" written straight after them, with or without
    // digits after each: 1-4, but also 1-0-7, 4- and 1--3, so that a list
    // never loses a dash unseen (1-,2 and /c0-/v1 read as 1,2 and /c0/v1).
    // The grammar's range actions refuse every text but digits-dash-digits.
    size_t range() const
    {
        size_t i = digits(start_);
        if (i == start_ || at(i) != '-')
            return 0;
        while (at(i) == '-')
            i = digits(i + 1);
        return blanks(i) - start_;
    }

    size_t negative() const
    {
        if (at(start_) != '-')
            return 0;
        size_t i = blanks(start_ + 1);
        size_t end = digits(i);
        if (end == i)
            return 0;
        return blanks(end) - start_;
    }

    size_t decimal() const
    {
        size_t i = digits(start_);
        if (at(i) != '.')
            return 0;
        size_t fraction = i + 1;
        size_t end = fraction;
        while (end < fraction + 3 && isDigit(at(end)))
            ++end;
        if (end == fraction)
            return 0;
        return blanks(end) - start_;
    }

    size_t number() const
    {
        size_t i = digits(start_);
        return i == start_ ? 0 : blanks(i) - start_;
    }

    size_t single(char c) const { return at(start_) == c ? blanks(start_ + 1) - start_ : 0; }

    // "[" items "]": an item is either [digits|?] ":" digits (slot lists) or
    // digits (number lists).
    size_t bracketList(bool slots) const
    {
        if (at(start_) != '[')
            return 0;
        size_t i = blanks(start_ + 1);
        for (;;) {
            size_t item = slots ? slotItem(i) : digitItem(i);
            if (item == 0)
                return 0;
            i = blanks(i + item);
            if (at(i) == ',') {
                i = blanks(i + 1);
                continue;
            }
            break;
        }
        if (at(i) != ']')
            return 0;
        return blanks(i + 1) - start_;
    }

    size_t digitItem(size_t i) const { return digits(i) - i; }

    size_t slotItem(size_t i) const
    {
        size_t j = i;
        if (at(j) == '?')
            ++j;
        else
            j = digits(j);
        j = blanks(j);
        if (at(j) != ':')
            return 0;
        j = blanks(j + 1);
        size_t end = digits(j);
        if (end == j)
            return 0;
        return end - i;
    }

    size_t quoted() const
    {
        if (at(start_) != '"')
            return 0;
        size_t i = start_ + 1;
        while (i < s_.size() && s_[i] != '"')
            ++i;
        if (i >= s_.size() || i == start_ + 1)
            return 0;
        return blanks(i + 1) - start_;
    }

    size_t slash() const
    {
        char c = at(start_);
        return c == '/' || c == '\\' ? blanks(start_ + 1) - start_ : 0;
    }

    size_t match(MainRule rule) const
    {
        switch (rule) {
        case SpecialRun: return specialRun();
        case Word: return word();
        case Newline: return at(start_) == '\n' ? 1 : 0;
        case Range: return range();
        case Negative: return negative();
        case Decimal: return decimal();
        case Number: return number();
        case QuestionMark: return single('?');
        case Colon: return single(':');
        case Equals: return single('=');
        case SlotList: return bracketList(true);
        case NumberList: return bracketList(false);
        case Quoted: return quoted();
        case Comma: return single(',');
        case Slash: return slash();
        case RuleCount: break;
        }
        return 0;
    }

private:
    const std::string& s_;
    size_t start_;
};

std::string trimLeftOf(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.substr(i);
}

std::string trimRightOf(const std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string skipDash(const std::string& text)
{
    return !text.empty() && text[0] == '-' ? text.substr(1) : text;
}

bool inRange(int id, int low, int high) { return id >= low && id <= high; }

// Keywords after which the scanner takes an immediate value when the
// command's first word asked for it.
bool isValueKeyword(int id)
{
    switch (id) {
    case 176: case 226: case 472: case 656: case 721: case 733: case 754: case 755: case 758:
    case 800: case 821: case 836: case 837: case 839: case 840:
        return true;
    default:
        return inRange(id, 267, 270) || inRange(id, 369, 372) || inRange(id, 376, 379) || id == 381 ||
               inRange(id, 830, 834) || inRange(id, 842, 844);
    }
}

bool isImmediateFirstWord(int id)
{
    switch (id) {
    case 30: case 55: case 84: case 85: case 87: case 89: case 106:
    case 176: case 226: case 268: case 269: case 472: case 656: case 721: case 733: case 754:
    case 755: case 758: case 800: case 821: case 836: case 837: case 839: case 840:
        return true;
    default:
        return inRange(id, 369, 372) || inRange(id, 376, 381) || inRange(id, 830, 834) ||
               inRange(id, 842, 844);
    }
}

} // namespace

std::string trimmed(const std::string& text)
{
    return trimRightOf(trimLeftOf(text));
}

Scanner::Scanner(const std::string& text, ScanPass pass, ScannerCarryOver& carry, TokenList* tokens)
    : text_(text), pass_(pass), carry_(carry), tokens_(tokens)
{
}

char* Scanner::keep(const std::string& text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    texts_.push_back(std::move(copy));
    return texts_.back().get();
}

void Scanner::appendToken(int id, const std::string& text)
{
    if (tokens_)
        tokens_->append(new Token(static_cast<uint16_t>(id), new TokenValueStr(text)));
}

int Scanner::simpleToken(int id, std::string text, char** value)
{
    appendToken(id, text);
    *value = keep(text);
    return id;
}

void Scanner::echo(char c)
{
    echoed_ += c;
}

std::string Scanner::takeEchoed()
{
    std::string text;
    text.swap(echoed_);
    return text;
}

void Scanner::equalsStep()
{
    if (carry_.pendingEquals) {
        carry_.equalsValue = true;
        condition_ = Value;
    }
    carry_.pendingEquals = false;
}

int Scanner::next(char** value)
{
    static char empty[] = "";
    *value = empty;
    while (pos_ < text_.size()) {
        const size_t start = pos_;
        const char c = text_[start];

        if (condition_ == FirstWord) {
            if (c == '\n') {
                ++pos_;
                continue;
            }
            Matcher m(text_, start);
            size_t i = m.blanks(start);
            if (m.at(i) == '-')
                i = m.blanks(i + 1);
            size_t end = i;
            while (end < text_.size() && !isBlank(text_[end]) && text_[end] != '\n' && text_[end] != '-')
                ++end;
            if (end == i) {
                // Not a word: blanks alone (an empty command), or a "-"
                // before another "-" or a blank. The first-word condition
                // has no rule that shows them: they are passed over.
                ++pos_;
                continue;
            }
            end = m.blanks(end);
            pos_ = end;
            return firstWordAction(end - start, value);
        }

        if (condition_ == Value) {
            if (c == '\n') {
                echo(c);
                ++pos_;
                continue;
            }
            Matcher m(text_, start);
            if (c == '=') {
                char after = m.at(start + 1);
                if (after == ' ' || after == '\t' || after == '\n' || after == '\0') {
                    pos_ = m.blanks(start + 1);
                    int id = simpleToken(TOKEN_EQUAL, trimRightOf(text_.substr(start, pos_ - start)), value);
                    equalsStep();
                    return id;
                }
            }
            size_t end = start;
            while (end < text_.size() && !isBlank(text_[end]) && text_[end] != '\n')
                ++end;
            end = m.blanks(end);
            pos_ = end;
            return valueWordAction(end - start, value);
        }

        // Main condition: the longest match wins, the earlier rule on a tie.
        Matcher m(text_, start);
        size_t best = 0;
        int rule = RuleCount;
        for (int r = 0; r < RuleCount; ++r) {
            size_t length = m.match(static_cast<MainRule>(r));
            if (length > best) {
                best = length;
                rule = r;
            }
        }
        if (rule == RuleCount) {
            // A character no rule takes (control characters, the vertical
            // bar, bytes above 0x7F, a lone "-").
            echo(c);
            ++pos_;
            continue;
        }
        pos_ = start + best;
        const std::string matched = text_.substr(start, best);
        switch (rule) {
        case SpecialRun:
            if (!newPass())
                continue;
            appendToken(TOKEN_NEGATIVE_NUMBER, trimmed(matched));
            *value = keep(trimmed(matched));
            return TOKEN_UNKNOWN;
        case Word:
            return wordAction(best, value);
        case Newline:
            carry_.firstWordContext = 0;
            condition_ = FirstWord;
            continue;
        case Range:
            return simpleToken(TOKEN_RANGE_OF_NUMBERS, trimRightOf(matched), value);
        case Negative:
            return simpleToken(TOKEN_NEGATIVE_NUMBER, trimmed(matched), value);
        case Decimal:
            return simpleToken(TOKEN_DEC_NUMBER, trimmed(matched), value);
        case Number:
            return numberAction(best, value);
        case QuestionMark:
            return simpleToken(TOKEN_Q_MARK, trimRightOf(matched), value);
        case Colon: {
            int id = simpleToken(TOKEN_COLON, trimRightOf(matched), value);
            equalsStep();
            return id;
        }
        case Equals: {
            int id = simpleToken(TOKEN_EQUAL, trimRightOf(matched), value);
            equalsStep();
            return id;
        }
        case SlotList:
        case NumberList: {
            std::string inner = trimmed(matched);
            inner = trimmed(inner.substr(1, inner.size() - 2));
            appendToken(rule == SlotList ? TOKEN_CHANNEL_TARGET_LIST : TOKEN_ENCDEVID_LIST, inner);
            *value = keep("[" + inner);
            return rule == SlotList ? TOKEN_CHANNEL_TARGET_LIST : TOKEN_ENCDEVID_LIST;
        }
        case Quoted: {
            std::string t = trimmed(matched);
            return simpleToken(TOKEN_ALPHANUM_CONSTANT, t.substr(1, t.size() - 2), value);
        }
        case Comma:
            if (!newPass())
                continue;
            return simpleToken(TOKEN_COMMA, trimRightOf(matched), value);
        case Slash:
            if (!newPass())
                continue;
            return simpleToken(TOKEN_SLASH, trimRightOf(matched), value);
        default:
            break;
        }
    }
    return 0;
}

int Scanner::firstWordAction(size_t length, char** value)
{
    std::string copy = trimLeftOf(text_.substr(pos_ - length, length));
    if (!newPass())
        copy = skipDash(copy);
    const std::string word = trimmed(copy);
    int token = TOKEN_UNKNOWN;
    int recordValue = kNoValue;
    lookupKeyword(newPass(), carry_.firstWordContext, word.c_str(), token, recordValue);
    if (token == TOKEN_UNKNOWN) {
        *value = keep(word);
        return TOKEN_UNKNOWN;
    }
    appendToken(token, word);
    carry_.firstWordContext = static_cast<uint16_t>(recordValue);
    if (isImmediateFirstWord(token)) {
        carry_.immediateValue = true;
        condition_ = Main;
    } else if (token == TOKEN_LEGACY) {
        carry_.immediateValue = true;
        condition_ = Value;
    } else if (token == 14 || token == 96) {
        condition_ = Value;
    } else {
        condition_ = Main;
    }
    *value = keep(word);
    return token;
}

int Scanner::wordAction(size_t length, char** value)
{
    std::string copy = text_.substr(pos_ - length, length);
    if (!newPass())
        copy = skipDash(copy);
    const std::string word = trimmed(copy);
    int token = TOKEN_UNKNOWN;
    int recordValue = kNoValue;
    lookupKeyword(newPass(), carry_.firstWordContext, word.c_str(), token, recordValue);
    *value = keep(word);
    if (token == TOKEN_UNKNOWN)
        return TOKEN_UNKNOWN;
    appendToken(token, word);
    if (isValueKeyword(token)) {
        if (carry_.immediateValue || !newPass())
            condition_ = Value;
        carry_.pendingEquals = true;
    } else if (token == TOKEN_NAME || token == TOKEN_FILEPATH) {
        if (carry_.immediateValue)
            condition_ = Value;
        carry_.pendingEquals = true;
    } else if (token == TOKEN_SOURCE_PATH) {
        if (carry_.immediateValue)
            condition_ = Value;
        if (!carry_.mirror)
            carry_.pendingEquals = true;
    } else if (token == TOKEN_MIRROR) {
        carry_.mirror = true;
    } else {
        if (token == TOKEN_LEGACY) {
            carry_.immediateValue = true;
            condition_ = Value;
        }
        // Records name the value condition (2) or none; a first-word context
        // code names no condition here.
        if (recordValue == kValueCondition)
            condition_ = Value;
    }
    return token;
}

int Scanner::valueWordAction(size_t length, char** value)
{
    const std::string text = trimmed(text_.substr(pos_ - length, length));
    if (!carry_.immediateValue) {
        appendToken(TOKEN_ALPHANUM_CONSTANT, text);
        condition_ = Main;
        *value = keep(text);
        return TOKEN_ALPHANUM_CONSTANT;
    }
    carry_.immediateValue = false;
    const std::string word = newPass() ? text : skipDash(text);
    int token = TOKEN_UNKNOWN;
    int recordValue = kNoValue;
    lookupKeyword(newPass(), carry_.firstWordContext, word.c_str(), token, recordValue);
    int id = TOKEN_ALPHANUM_CONSTANT;
    condition_ = Main;
    switch (token) {
    case TOKEN_PAGEBRK:
    case TOKEN_SILENT:
    case TOKEN_NOLOG:
    case TOKEN_JSON:
    case TOKEN_PAGE:
        id = carry_.equalsValue ? TOKEN_ALPHANUM_CONSTANT : token;
        break;
    case TOKEN_HELP:
    case TOKEN_HELP_SHT:
    case TOKEN_Q_MARK:
    case TOKEN_KEYID:
        id = token;
        break;
    case TOKEN_APP_LOG_FILE_NAME:
        id = token;
        condition_ = Value;
        break;
    default:
        break;
    }
    appendToken(id, text);
    carry_.equalsValue = false;
    *value = keep(text);
    return id;
}

int Scanner::numberAction(size_t length, char** value)
{
    const std::string text = trimRightOf(text_.substr(pos_ - length, length));
    long long number = 0;
    for (char c : text) {
        if (number > kLargestNumber)
            break;  // already out of range; the rest cannot bring it back
        number = number * 10 + (c - '0');
    }
    if (number > kLargestNumber)
        return TOKEN_UNKNOWN;
    if (tokens_)
        tokens_->append(new Token(TOKEN_NUMBER, new TokenValueInt(static_cast<int>(number))));
    *value = keep(text);
    return TOKEN_NUMBER;
}

} // namespace quovarn::parser
