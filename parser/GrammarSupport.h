#pragma once
// What the command grammar's actions use: the command being filled, option
// appends and queries, the text helpers and the error report. Included by
// the generated parser; every family file's actions may call these.

#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/TokenIds.h"

#include <cstdio>
#include <string>

namespace quovarn::parser {

class Scanner;

// Messages of the checking actions, exactly as users see them.
extern const char* const kInvalidObjectRange;         // "Invalid object range or count "
extern const char* const kInvalidObjectRangeNoBlank;  // "Invalid object range or count"
extern const char* const kInvalidType;
extern const char* const kInvalidValue;
extern const char* const kDuplicateObjects;           // "Duplicate objects not accepted "

// The parse in progress. Set by the parse driver; the first reduction of
// every parse (CliYaccInit) fetches the option list.
struct GrammarState {
    CmdObject* command = nullptr;
    LinkedList<KeyValue*>* options = nullptr;
    // Drives lists: the enclosure a slot without one inherits, and the
    // number of drives the current list appended.
    int pdListEnclosure = 65535;
    int pdListCount = 0;
};
GrammarState& grammarState();
// A fresh state for a parse of command (the parse driver's first step).
void startParse(CmdObject* command);

CmdObject& currentCommand();
// Appends a new option; the text is copied at once (nullptr: empty text).
// The parser owns the option until the process ends: never delete it.
void appendOption(int tokenId, const char* text);
// Releases every option created so far; only for a process that parses
// many commands (the fuzzer) once no command object points at them.
void releaseAllOptions();
int optionCount(int tokenId);
// The n-th option carrying the id (from 0), nullptr when there is none.
KeyValue* findOption(int tokenId, int n);
// Whether any option with the id has an integer value above limit.
bool anyOptionAbove(int tokenId, int limit);
// Whether two options with the id have the same integer value.
bool hasDuplicateValues(int tokenId);

// Whether a list appends a number it named already. An object named twice
// would act twice (a controller reset twice, a drive started twice), so
// the object lists keep each number once, in the order first named;
// JBOD lists keep repeats for their refusal.
enum class Repeats { ActOnce, Kept };
// One number of an object list; a number the same list named already is
// left out (ActOnce). Numbers of one list are appended one after the
// other: an option of another kind, or of another list, in between starts
// a new list.
void appendListNumber(int tokenId, const char* text, Repeats repeats = Repeats::ActOnce);
// The numbers with the id named so far: the options plus the repeats the
// lists left out. The count limits of the lists count every number named.
int namedCount(int tokenId);

// The text as a decimal integer (prefix rule of KeyValue::getValueAsInt),
// saturated at the bounds of an int instead of wrapping.
int textToInt(const char* text);

// N-M split at its first "-" into its two numbers, low first. A bound
// larger than the largest number the scanner takes (kLargestNumber) makes
// the range out of bounds. A text that is not exactly digits, one "-" and
// digits (1-0-7, 4-, 1--3: the scanner hands every digit run with dashes
// after it over as one range) is malformed: read as its first two numbers
// it would name other objects than the user wrote.
struct NumberRange {
    int low;
    int high;
    bool outOfBounds;
    bool malformed;
};
NumberRange splitRange(const char* text);

// How a range's appends are checked (the message is given by the caller
// where the kinds differ).
enum class RangeCheck {
    CountAbove,      // after each append: more than limit options with the id
    CountBefore,     // before each append: limit or more options with the id
    ValueAndCount,   // after each append: the number or the count above limit
    EnclosureRange,  // after each append: the number above limit (no blank), count above limit
};
// Expands N-M (low to high) into one option per number (appendListNumber:
// a number the list named already is left out but counted). On a failed check
// the message is reported and false returned; the caller then abandons the
// parse. A malformed range, or one with a bound out of bounds, appends
// nothing and reports kInvalidObjectRange.
bool appendRange(int tokenId, const char* rangeText, RangeCheck check, int limit, const char* message, Scanner* scanner,
                 Repeats repeats = Repeats::ActOnce);

// One drive of a drives list: slot option 441 and enclosure option 442,
// counted in pdListCount and checked against the list limits.
bool appendDrive(const char* slotText, const char* enclosureText, Scanner* scanner);
bool appendDriveRange(const char* rangeText, const char* enclosureText, Scanner* scanner);
// Before each drives list (drives=, spares=).
void startDrivesList();

// One option per non-empty comma-separated piece of text, left to right.
void appendCommaSeparated(int tokenId, const char* text);

// Decimal text of value in a buffer shared by all calls.
const char* intToText(int value);
char* intToTextIn(int value, char* buffer);
// A size text with its unit token id as a count of 512-byte blocks, in a
// buffer shared by all calls.
const char* sizeTextToBlocks(const char* sizeText, int unitTokenId);

// Where the parser's messages go (a line feed, the message, two line feeds
// each through it). The command driver points it at the message catalogue;
// by default it writes to standard output.
using ParserMessagePrinter = void (*)(const char* text);
void setParserMessagePrinter(ParserMessagePrinter printer);
void printParserText(const char* text);
// While held, what the parser prints is kept: the command driver knows only
// after the parse whether the command was refused under J, whose standard
// output must stay one JSON text. Releasing stops holding and prints what
// was kept through the message printer, or writes it to the stream given.
void holdParserMessages();
void releaseParserMessages(std::FILE* stream = nullptr);
// The message of the parse's last refusal ("" when there was none).
const std::string& lastParserMessage();
// Whether the words of the command name the option J (the scanner's
// reading: J as the value of an option is no option).
bool namesJsonOption(const std::string& command);

// The characters the scanner took no rule for since the last call, written
// unchanged through the message printer to standard output, where the
// scanner met them: ahead of the parser's message or of the command's
// answer (a JSON document too).
void printEchoed(Scanner* scanner);

} // namespace quovarn::parser

void yyerror(quovarn::parser::Scanner* scanner, const char* message);

// The error exit of a checking action: report the message and abandon the
// parse (result 1, no syntax-error line).
#define QV_ERROR_EXIT(message) \
    do {                       \
        yyerror(scanner, (message)); \
        YYABORT;               \
    } while (0)
