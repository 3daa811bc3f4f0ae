#include "parser/GrammarSupport.h"

#include "parser/OptionQuery.h"
#include "parser/Scanner.h"
#include "runtime/messages/Messages.h"
#include "runtime/os/SizeFormat.h"

#include <climits>
#include <cstdarg>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quovarn::parser {

const char* const kInvalidObjectRange = "Invalid object range or count ";
const char* const kInvalidObjectRangeNoBlank = "Invalid object range or count";
const char* const kInvalidType = "Invalid type";
const char* const kInvalidValue = "Invalid value";
const char* const kDuplicateObjects = "Duplicate objects not accepted ";

namespace {

// The message catalogue's plain-text entry ("%s"), through the console
// printer like every other text of the tool.
void printThroughCatalogue(const char* text)
{
    printMessage(1, text);
}

ParserMessagePrinter g_printer = printThroughCatalogue;
bool g_holding = false;
std::string g_held;
std::string g_lastMessage;

// The catalogue's text of the code with the arguments.
std::string catalogueText(uint32_t code, ...)
{
    std::string text;
    va_list args;
    va_start(args, code);
    formatMessage(code, args, text);
    va_end(args);
    return text;
}

std::string withoutTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

char g_intBuffer[64];
char g_blockBuffer[64];

} // namespace

GrammarState& grammarState()
{
    static GrammarState state;
    return state;
}

CmdObject& currentCommand()
{
    return *grammarState().command;
}

namespace {
// The options the grammar creates live until the end of the run (command
// objects and their per-controller copies point at them without owning
// them); they are released together when the process ends.
std::vector<std::unique_ptr<KeyValue>>& optionStore()
{
    static std::vector<std::unique_ptr<KeyValue>> store;
    return store;
}
} // namespace

namespace {

// Counts and first options per token id of the option list being filled,
// so that the checks after every appended number do not walk the list
// again. Rebuilt whenever the list is not the one indexed or has grown by
// other means than appendOption.
struct OptionIndex {
    static constexpr int kIds = 1024;
    const LinkedList<KeyValue*>* list = nullptr;
    int32_t size = -1;
    int counts[kIds] = {};
    KeyValue* first[kIds] = {};

    void add(KeyValue* option)
    {
        const int id = option->getKey();
        if (id < kIds) {
            if (counts[id]++ == 0)
                first[id] = option;
        }
        ++size;
    }

    void sync(const LinkedList<KeyValue*>* options)
    {
        if (options == list && options != nullptr && options->getCount() == size)
            return;
        list = options;
        size = 0;
        for (int i = 0; i < kIds; ++i) {
            counts[i] = 0;
            first[i] = nullptr;
        }
        if (options)
            for (KeyValue* option : *options)
                add(option);
    }
};

OptionIndex& optionIndex()
{
    static OptionIndex index;
    return index;
}

// The object list being appended to: its kind, where it ends in the
// option list, and the numbers it named; and per kind the repeats the
// lists of the parse left out.
struct ListState {
    int tokenId = -1;
    const LinkedList<KeyValue*>* options = nullptr;
    int32_t endsAt = -1;
    std::unordered_set<long long> named;
    std::unordered_map<int, int> repeats;
};

ListState& listState()
{
    static ListState state;
    return state;
}

} // namespace

void startParse(CmdObject* command)
{
    GrammarState& state = grammarState();
    state = GrammarState();
    state.command = command;
    optionIndex().sync(nullptr);
    listState() = ListState();
}

void releaseAllOptions()
{
    optionStore().clear();
}

void appendOption(int tokenId, const char* text)
{
    GrammarState& state = grammarState();
    LinkedList<KeyValue*>* options = state.options ? state.options : state.command->getOptionList();
    optionStore().push_back(std::make_unique<KeyValue>(tokenId, text ? text : ""));
    KeyValue* option = optionStore().back().get();
    OptionIndex& index = optionIndex();
    const bool inSync = index.list == options && index.size == options->getCount();
    options->append(option);
    if (inSync)
        index.add(option);
}

static LinkedList<KeyValue*>* currentOptions()
{
    GrammarState& state = grammarState();
    return state.options ? state.options : (state.command ? state.command->getOptionList() : nullptr);
}


int optionCount(int tokenId)
{
    LinkedList<KeyValue*>* options = currentOptions();
    const int id = static_cast<uint16_t>(tokenId);
    if (id >= OptionIndex::kIds)
        return OptionQuery(options).getTokenCount(tokenId);
    OptionIndex& index = optionIndex();
    index.sync(options);
    return index.counts[id];
}

KeyValue* findOption(int tokenId, int n)
{
    LinkedList<KeyValue*>* options = currentOptions();
    const int id = static_cast<uint16_t>(tokenId);
    if (n == 0 && id < OptionIndex::kIds) {
        OptionIndex& index = optionIndex();
        index.sync(options);
        return index.first[id];
    }
    return OptionQuery(options).getKeyValue(tokenId, n);
}

bool anyOptionAbove(int tokenId, int limit)
{
    LinkedList<KeyValue*>* options = currentOptions();
    if (!options)
        return false;
    for (KeyValue* option : *options)
        if (option->getKey() == static_cast<uint16_t>(tokenId) && option->getValueAsInt() > limit)
            return true;
    return false;
}

bool hasDuplicateValues(int tokenId)
{
    LinkedList<KeyValue*>* options = currentOptions();
    if (!options)
        return false;
    const uint16_t id = static_cast<uint16_t>(tokenId);
    std::unordered_set<int> seen;
    for (KeyValue* option : *options)
        if (option->getKey() == id && !seen.insert(option->getValueAsInt()).second)
            return true;
    return false;
}

void appendListNumber(int tokenId, const char* text, Repeats repeats)
{
    LinkedList<KeyValue*>* options = currentOptions();
    ListState& list = listState();
    const bool sameList =
        list.tokenId == tokenId && list.options == options && options != nullptr && list.endsAt == options->getCount();
    if (!sameList) {
        list.tokenId = tokenId;
        list.options = options;
        list.named.clear();
    }
    const bool repeated = !list.named.insert(decimalPrefixValue(text ? text : "")).second;
    if (repeated && repeats == Repeats::ActOnce)
        ++list.repeats[static_cast<uint16_t>(tokenId)];
    else
        appendOption(tokenId, text);
    list.endsAt = options != nullptr ? options->getCount() : -1;
}

int namedCount(int tokenId)
{
    const auto found = listState().repeats.find(static_cast<uint16_t>(tokenId));
    return optionCount(tokenId) + (found == listState().repeats.end() ? 0 : found->second);
}

int textToInt(const char* text)
{
    const long long value = decimalPrefixValue(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

namespace {
// Digits, one "-", digits, and nothing else.
bool isNumberDashNumber(const char* text)
{
    const char* p = text;
    auto digitRun = [&p] {
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        return p != start;
    };
    if (!digitRun() || *p != '-')
        return false;
    ++p;
    return digitRun() && *p == '\0';
}
} // namespace

NumberRange splitRange(const char* text)
{
    NumberRange range{0, 0, false, true};
    if (text == nullptr)
        return range;
    range.malformed = !isNumberDashNumber(text);
    const char* dash = std::strchr(text, '-');
    const long long low = decimalPrefixValue(text);
    const long long high = dash ? decimalPrefixValue(dash + 1) : 0;
    range.outOfBounds = low > kLargestNumber || high > kLargestNumber;
    range.low = textToInt(text);
    range.high = dash ? textToInt(dash + 1) : 0;
    if (range.low > range.high) {
        int swap = range.low;
        range.low = range.high;
        range.high = swap;
    }
    return range;
}

// The range of a list, or false (reported) when it is malformed or out of
// bounds: nothing of it is appended then.
static bool readRange(const char* rangeText, Scanner* scanner, NumberRange& range)
{
    range = splitRange(rangeText);
    if (range.malformed || range.outOfBounds) {
        yyerror(scanner, kInvalidObjectRange);
        return false;
    }
    return true;
}

bool appendRange(int tokenId, const char* rangeText, RangeCheck check, int limit, const char* message, Scanner* scanner,
                 Repeats repeats)
{
    NumberRange range;
    if (!readRange(rangeText, scanner, range))
        return false;
    char text[64];
    for (long long i = range.low; i <= range.high; ++i) {
        if (check == RangeCheck::CountBefore && namedCount(tokenId) >= limit) {
            yyerror(scanner, message);
            return false;
        }
        appendListNumber(tokenId, intToTextIn(static_cast<int>(i), text), repeats);
        switch (check) {
        case RangeCheck::CountAbove:
            if (namedCount(tokenId) > limit) {
                yyerror(scanner, message);
                return false;
            }
            break;
        case RangeCheck::CountBefore:
            break;
        case RangeCheck::ValueAndCount:
            if (i > limit || namedCount(tokenId) > limit) {
                yyerror(scanner, message);
                return false;
            }
            break;
        case RangeCheck::EnclosureRange:
            if (i > limit) {
                yyerror(scanner, kInvalidObjectRangeNoBlank);
                return false;
            }
            if (namedCount(tokenId) > limit) {
                yyerror(scanner, kInvalidObjectRange);
                return false;
            }
            break;
        }
    }
    return true;
}

static bool checkDriveCounts(Scanner* scanner)
{
    if (optionCount(TOKEN_OBJ_PD) > 255 || optionCount(TOKEN_OBJ_ENCLOSURE) > 65535) {
        yyerror(scanner, kInvalidObjectRange);
        return false;
    }
    return true;
}

bool appendDrive(const char* slotText, const char* enclosureText, Scanner* scanner)
{
    appendOption(TOKEN_OBJ_PD, slotText);
    appendOption(TOKEN_OBJ_ENCLOSURE, enclosureText);
    ++grammarState().pdListCount;
    return checkDriveCounts(scanner);
}

bool appendDriveRange(const char* rangeText, const char* enclosureText, Scanner* scanner)
{
    NumberRange range;
    if (!readRange(rangeText, scanner, range))
        return false;
    char text[64];
    for (long long i = range.low; i <= range.high; ++i) {
        appendOption(TOKEN_OBJ_PD, intToTextIn(static_cast<int>(i), text));
        appendOption(TOKEN_OBJ_ENCLOSURE, enclosureText);
        ++grammarState().pdListCount;
        if (!checkDriveCounts(scanner))
            return false;
    }
    return true;
}

void startDrivesList()
{
    grammarState().pdListCount = 0;
    grammarState().pdListEnclosure = 65535;
}

void appendCommaSeparated(int tokenId, const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    while (*p) {
        const char* comma = std::strchr(p, ',');
        size_t length = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        if (length > 0)
            appendOption(tokenId, std::string(p, length).c_str());
        if (!comma)
            break;
        p = comma + 1;
    }
}

char* intToTextIn(int value, char* buffer)
{
    std::snprintf(buffer, 64, "%d", value);
    return buffer;
}

const char* intToText(int value)
{
    return intToTextIn(value, g_intBuffer);
}

const char* sizeTextToBlocks(const char* sizeText, int unitTokenId)
{
    int unit = 1;
    switch (unitTokenId) {
    case TOKEN_SZ_KB: unit = 0; break;
    case TOKEN_SZ_MB: unit = 1; break;
    case TOKEN_SZ_GB: unit = 2; break;
    case TOKEN_SZ_TB: unit = 3; break;
    default: unit = 1; break;
    }
    int64_t whole = 0;
    int32_t fraction = 0;
    parseDecimalSize(sizeText ? sizeText : "", &whole, &fraction);
    uint64_t blocks = 0;
    sizeToBlocks(static_cast<uint16_t>(unit), whole < 0 ? 0 : static_cast<uint64_t>(whole),
                 fraction < 0 ? 0 : static_cast<uint32_t>(fraction), fraction != 0 ? 1 : 0, &blocks);
    // A count beyond what the option text can carry is shown as the largest.
    const long long shown = blocks > static_cast<uint64_t>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(blocks);
    std::snprintf(g_blockBuffer, sizeof g_blockBuffer, "%lld", shown);
    return g_blockBuffer;
}

void setParserMessagePrinter(ParserMessagePrinter printer)
{
    g_printer = printer ? printer : printThroughCatalogue;
}

void printParserText(const char* text)
{
    if (g_holding)
        g_held += text;
    else
        g_printer(text);
}

namespace {

// A text of any length through the message printer, in pieces the
// catalogue's formatting never cuts.
void printInPieces(const std::string& text)
{
    constexpr size_t kPiece = 1024;
    for (size_t at = 0; at < text.size(); at += kPiece)
        printParserText(text.substr(at, kPiece).c_str());
}

} // namespace

void holdParserMessages()
{
    g_holding = true;
    g_held.clear();
    g_lastMessage.clear();
}

void releaseParserMessages(std::FILE* stream)
{
    g_holding = false;
    const std::string text = std::move(g_held);
    g_held.clear();
    if (stream != nullptr) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    printInPieces(text);
}

const std::string& lastParserMessage()
{
    return g_lastMessage;
}

bool namesJsonOption(const std::string& command)
{
    ScannerCarryOver carry;
    TokenList tokens;
    Scanner scanner(command, ScanPass::CommandGrammar, carry, &tokens);
    char* value = nullptr;
    for (int id = scanner.next(&value); id != 0; id = scanner.next(&value))
        if (id == TOKEN_JSON)
            return true;
    return false;
}

void printEchoed(Scanner* scanner)
{
    if (scanner == nullptr)
        return;
    printInPieces(scanner->takeEchoed());
}

} // namespace quovarn::parser

void yyerror(quovarn::parser::Scanner* scanner, const char* message)
{
    using quovarn::parser::printParserText;
    // What the scanner passed over before the word in question comes first.
    quovarn::parser::printEchoed(scanner);
    if (message == nullptr) {
        // No text: the catalogue's "invalid input" line with the word last read.
        const char* near = scanner ? scanner->lastText() : "";
        if (quovarn::parser::g_printer == quovarn::parser::printThroughCatalogue) {
            const std::string line = quovarn::parser::catalogueText(0x10001, near);
            quovarn::parser::g_lastMessage = quovarn::parser::withoutTrailingBlanks(line);
            while (!quovarn::parser::g_lastMessage.empty() &&
                   (quovarn::parser::g_lastMessage.front() == '\n' || quovarn::parser::g_lastMessage.front() == '\r'))
                quovarn::parser::g_lastMessage.erase(0, 1);
            printParserText(line.c_str());
        } else {
            std::string line = "\n\rInvalid input at or near token ";
            line += near;
            line += "\n";
            printParserText(line.c_str());
        }
        return;
    }
    quovarn::parser::g_lastMessage = quovarn::parser::withoutTrailingBlanks(message);
    printParserText("\n");
    printParserText(message);
    printParserText("\n");
    printParserText("\n");
}
