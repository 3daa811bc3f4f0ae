// Controller event log: events with type, filter and file, event-log
// information, drive-failure events, event counters and the deletes.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Feeds event-log command lines to the parser and checks the outcome against literal tables. An
// accepted line gives a verb, CPID 7 and an ordered list of numbered options that opens with 305
// and the controller number. A refused line is judged by the text it prints. The tests share no
// state beyond these constants, so verb numbers are kept here while option numbers are written out
// in the rows.
constexpr int kShow = 131, kDelete = 151, kEvents = 7;

TEST(EventLogFamily, ShowEvents)
{
    // A filter adds one option per level and then 482 with just the first word: warning,fatal
    // gives 201, 203 and 482 "warning". Repeats are kept, so Warning,warning gives 201 twice, and
    // 482 keeps the typed case. The arguments of a type come before its 319: vd=0,1 gives two 451
    // entries, latest=20 gives 453 "20".
    expectParses({
        {"/c0 show events", kShow, kEvents, 1, 2, 0, {{305, "0"}, {481, ""}}},
        {"/c0 show events type=sinceshutdown filter=warning,fatal file=ev.txt", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {319, "sinceshutdown"}, {201, ""}, {203, ""}, {482, "warning"}, {479, "ev.txt"}, {481, ""}}},
        {"/c0 show events type=ccincon vd=0,1", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {451, "0"}, {451, "1"}, {318, "vd"}, {319, "ccincon"}, {481, ""}}},
        {"/c0 show events type=latest=20", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {453, "20"}, {319, "latest"}, {481, ""}}},
        {"/c0 show events type=sincereboot", kShow, kEvents, 1, 2, 0, {{305, "0"}, {319, "sincereboot"}, {481, ""}}},
        {"/c0 show events type=IncludeDeleted file=a.log", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {319, "IncludeDeleted"}, {479, "a.log"}, {481, ""}}},
        {"/c0 show events filter=info,critical", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {205, ""}, {202, ""}, {482, "info"}, {481, ""}}},
        {"/c0 show events filter=Warning,warning", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {201, ""}, {201, ""}, {482, "Warning"}, {481, ""}}},
        {"/c0 show eventloginfo", kShow, kEvents, 1, 2, 0, {{305, "0"}, {475, ""}}},
    });
}

TEST(EventLogFamily, DriveFailureEventsAndCounters)
{
    // Modifiers come out in reverse of typing, with 587 last: lastoneday lastseqnum=100
    // file=pf.txt gives 479, 589, 588, 587. Counter types become numbers, pcie 319 "388" and sas
    // 319 "819". Both del and delete give verb 151.
    expectParses({
        {"/c0 show pdfailevents", kShow, kEvents, 1, 2, 0, {{305, "0"}, {587, ""}}},
        {"/c0 show pdfailevents file=pf.txt", kShow, kEvents, 1, 2, 0, {{305, "0"}, {479, "pf.txt"}, {587, ""}}},
        {"/c0 show pdfailevents lastoneday", kShow, kEvents, 1, 2, 0, {{305, "0"}, {588, ""}, {587, ""}}},
        {"/c0 show pdfailevents lastseqnum=5 file=x", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {479, "x"}, {589, "5"}, {587, ""}}},
        {"/c0 show pdfailevents lastoneday lastseqnum=100 file=pf.txt", kShow, kEvents, 1, 2, 0,
         {{305, "0"}, {479, "pf.txt"}, {589, "100"}, {588, ""}, {587, ""}}},
        {"/c0 show eventcounters", kShow, kEvents, 1, 2, 0, {{305, "0"}, {818, ""}}},
        {"/c0 show eventcounters type=pcie", kShow, kEvents, 1, 2, 0, {{305, "0"}, {319, "388"}, {818, ""}}},
        {"/c0 delete eventcounters type=sas", kDelete, kEvents, 1, 2, 0, {{305, "0"}, {319, "819"}, {818, ""}}},
        {"/c0 del eventcounters", kDelete, kEvents, 1, 2, 0, {{305, "0"}, {818, ""}}},
        {"/c0 del events", kDelete, kEvents, 1, 2, 0, {{305, "0"}, {481, ""}}},
        {"/c0 delete events", kDelete, kEvents, 1, 2, 0, {{305, "0"}, {481, ""}}},
    });
}

TEST(EventLogFamily, OutOfPlaceWordsDoNotParse)
{
    // Besides wrong order, the list holds repeated clauses, unknown words and clauses cut short,
    // such as latest without its count and ccincon without vd=.
    for (const char* command : {
             "/c0 show events filter=info type=sincereboot",   // filter before type
             "/c0 show events file=a filter=info",             // file before filter
             "/c0 show events type=sincereboot type=sinceshutdown",
             "/c0 show pdfailevents lastseqnum=5 lastoneday",
             "/c0 show events filter=debug",
             "/c0 show events filter=",
             "/c0 show eventloginfo all",
             "/c0 show eventcounters type=all",
             "/c0 show events type=latest",
             "/c0 show events type=ccincon",
         }) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the token named after it may differ per command.
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
    // The words are in order here, but 256 is out of range, so a different message is expected and
    // compared whole, trailing space and newlines included.
    auto result = parseLikeTheTool("/c0 show events type=ccincon vd=1,256");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.printed, "\nInvalid object range or count \n\n");
}

// The parser's message names the word out of place.
TEST(EventLogFamily, SyntaxErrorMessages)
{
    // These rows give the message without the newline that precedes it in the printed text.
    expectRejected({
        {"/c0 show events filter=info type=sincereboot", "syntax error, unexpected TOKEN_RAID_TYPE, expecting $end"},
        {"/c0 show pdfailevents lastseqnum=5 lastoneday", "syntax error, unexpected TOKEN_LASTONEDAY, expecting $end"},
    });
}

} // namespace
