// The run-wide options of the older syntax's token list: paging, silent
// output, log file names and no-log, applied to the console printer.

#include "driver/CmdToolManager.h"
#include "parser/TokenIds.h"
#include "parser/Token.h"
#include "runtime/messages/CtPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quovarn {
namespace {

// A null text marks a number; otherwise the number member is ignored.
struct Word {
    unsigned short id;
    int number;       // for numbers
    const char* text; // for everything else
};

// Builds the list on the heap in the order of the words; the caller deletes it.
parser::TokenList* tokens(const std::vector<Word>& words)
{
    auto* list = new parser::TokenList();
    for (const Word& w : words) {
        // The cast gives both arms of the conditional one pointer type, since the two value
        // classes don't convert to each other.
        parser::TokenValue* value = w.text != nullptr ? static_cast<parser::TokenValue*>(new parser::TokenValueStr(w.text))
                                                      : new parser::TokenValueInt(w.number);
        list->append(new parser::Token(w.id, value));
    }
    return list;
}

// Every case that expects -1 also expects page length, mode and file name to keep their starting
// values.
TEST(GlobalOptions, PagingSilentLogFileAndNolog)
{
    using namespace parser;
    struct Case {
        const char* name;
        std::vector<Word> words;
        int result;
        int pageLength; // -1: unchanged
        int mode;       // console-printer mode after the pass (starting from 3)
        const char* fileName;
    } cases[] = {
        {"page alone", {{TOKEN_PAGE, 0, "page"}}, 0, 24, 3, ""},
        {"pagebrk and number", {{TOKEN_PAGEBRK, 0, "pagebrk"}, {TOKEN_NUMBER, 10, nullptr}}, 0, 10, 3, ""},
        {"page = number", {{TOKEN_PAGE, 0, "page"}, {TOKEN_EQUAL, 0, "="}, {TOKEN_NUMBER, 7, nullptr}}, 0, 7, 3, ""},
        {"page = nothing", {{TOKEN_PAGE, 0, "page"}, {TOKEN_EQUAL, 0, "="}}, -1, -1, 3, ""},
        {"page and a word", {{TOKEN_PAGE, 0, "page"}, {TOKEN_SILENT, 0, "silent"}}, -1, -1, 3, ""}, // the word is skipped
        {"silent", {{TOKEN_SILENT, 0, "silent"}}, 0, -1, 2, ""},
        {"logfile and name", {{TOKEN_SET_LOG_FILE_NAME, 0, "logfile"}, {TOKEN_ALPHANUM_CONSTANT, 0, "run.log"}}, 0, -1, 2, "run.log"},
        {"applogfile alone", {{TOKEN_APP_LOG_FILE_NAME, 0, "applogfile"}}, 0, -1, 2, ""},
        {"logfile and a number", {{TOKEN_SET_LOG_FILE_NAME, 0, "logfile"}, {TOKEN_NUMBER, 3, nullptr}}, -1, -1, 3, ""},
        {"nolog", {{TOKEN_NOLOG, 0, "nolog"}}, 0, -1, 1, ""},
        {"setdbglevel without level", {{TOKEN_SET_LOG_LEVEL, 0, "setdbglevel"}}, -1, -1, 3, ""},
        {"setdbglevel and level", {{TOKEN_SET_LOG_LEVEL, 0, "setdbglevel"}, {TOKEN_NUMBER, 2, nullptr}}, 0, -1, 3, ""},
        {"append and newfile", {{TOKEN_APPENDLOGFILE, 0, "append"}, {TOKEN_NEWLOGFILE, 0, "newfile"}}, 0, -1, 3, ""},
    };
    CtPrint* printer = CtPrint::getInstance();
    for (const Case& c : cases) {
        // The printer is one shared instance, so each case first resets what an earlier one may
        // have changed. No case expects a page length of 99, so a value that was left alone can be
        // told from one that was set.
        printer->setMode(3);
        printer->setPageLength(99);
        printer->setFileName("");
        parser::TokenList* list = tokens(c.words);
        EXPECT_EQ(CmdToolManager::getInstance()->applyGlobalOptions(list), c.result) << c.name;
        // A negative expectation stands for the starting 99: "silent" has -1 and must still read
        // 99, while "page = number" must read 7.
        EXPECT_EQ(printer->getPageLength(), c.pageLength < 0 ? 99 : c.pageLength) << c.name;
        EXPECT_EQ(printer->getMode(), c.mode) << c.name;
        EXPECT_EQ(printer->getFileName(), c.fileName) << c.name;
        delete list;
    }
    // The printer outlives this test, so mode and page length are put back for whatever runs next
    // in the process. The last case already expects an empty file name.
    printer->setMode(3);
    printer->setPageLength(0);
}

} // namespace
} // namespace quovarn
