// System show and get with their help forms; patrol read, diagnostics, SAS
// address, memory scrub and the controller report.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;

TEST(SystemCtrlFamily, SystemCommandsAddressNoController)
{
    // With no /c0 in front, the third number is 0 and option 305 is absent; the controller
    // commands further down have 1 there and start with 305. The folder of get otc is listed
    // before marker 820, although it is typed after otc.
    expectParses({
        {"show", 131, 14, 0, 2, 0, {}},
        {"show file=img.rom", 131, 14, 0, 2, 0, {{479, "img.rom"}}},
        {"show all", 131, 14, 0, 2, 0, {{218, ""}}},
        {"show ctrlcount", 131, 14, 0, 2, 0, {{439, ""}}},
        {"show ctrlcount J", 131, 14, 0, 1, 0, {{439, ""}}},
        {"get rttdump", 148, 95, 0, 2, 0, {{773, ""}}},
        {"get otc", 148, 95, 0, 2, 0, {{820, ""}}},
        {"get otc folder=/var/tmp/x", 148, 95, 0, 2, 0, {{821, "/var/tmp/x"}, {820, ""}}},
    });
}

TEST(SystemCtrlFamily, HelpFormsTagTheirTopics)
{
    // Help replaces the verb and family of the command with 135 and 1. What was asked about
    // survives as a series of 558 options whose values are themselves option numbers, such as 439
    // for ctrlcount. Plain help ends in 560, and detailed or verbose help carries 559 instead. The
    // order of the entries varies: show file help puts 479 before 564, the detailed form puts it
    // after.
    expectParses({
        {"show file help", 135, 1, 0, 2, 0, {{558, "479"}, {558, "564"}, {558, "560"}}},
        {"show file detailed help", 135, 1, 0, 2, 0, {{558, "564"}, {558, "479"}, {558, "559"}}},
        {"show file verbose ?", 135, 1, 0, 2, 0, {{558, "564"}, {558, "479"}, {558, "559"}}},
        {"show all h", 135, 1, 0, 2, 0, {{558, "218"}, {558, "564"}, {558, "560"}}},
        {"show all detailed help", 135, 1, 0, 2, 0, {{558, "218"}, {558, "564"}, {558, "559"}}},
        {"show ctrlcount help", 135, 1, 0, 2, 0, {{558, "439"}, {558, "564"}, {558, "560"}}},
        {"show ctrlcount detailed help", 135, 1, 0, 2, 0, {{558, "439"}, {558, "564"}, {558, "559"}}},
        {"get rttdump help", 135, 1, 0, 2, 0, {{558, "566"}, {558, "773"}, {558, "560"}}},
        {"get rttdump detailed help", 135, 1, 0, 2, 0, {{558, "566"}, {558, "559"}, {558, "773"}}},
        {"get otc help", 135, 1, 0, 2, 0, {{558, "566"}, {558, "820"}, {558, "560"}}},
        {"get otc detailed help", 135, 1, 0, 2, 0, {{558, "566"}, {558, "559"}, {558, "820"}}},
    });
}

TEST(SystemCtrlFamily, PatrolReadAndDiagnostics)
{
    // Patrol read has a different family number for each action: 10 to start, 8 to stop, 9 to
    // pause and 6 to resume. Diagnostics go from 56 to 101 as soon as a type is given, with or
    // without a duration, and marker 732 stays last.
    expectParses({
        {"/c0 start patrolread", 145, 10, 1, 2, 0, {{305, "0"}, {466, ""}}},
        {"/c0 stop pr", 146, 8, 1, 2, 0, {{305, "0"}, {466, ""}}},
        {"/c0 abort patrolread", 146, 8, 1, 2, 0, {{305, "0"}, {466, ""}}},
        {"/c0 pause pr", 150, 9, 1, 2, 0, {{305, "0"}, {466, ""}}},
        {"/c0 resume patrolread", 149, 6, 1, 2, 0, {{305, "0"}, {466, ""}}},
        {"/c0 start diag", 145, 56, 1, 2, 0, {{305, "0"}, {732, ""}}},
        {"/c0 start diag duration=5", 145, 56, 1, 2, 0, {{305, "0"}, {553, "5"}, {732, ""}}},
        // A test type goes to the processor of typed diagnostics.
        {"/c0 start diag type=2", 145, 101, 1, 2, 0, {{305, "0"}, {319, "2"}, {732, ""}}},
        {"/c0 start diag duration=5 type=2", 145, 101, 1, 2, 0, {{305, "0"}, {553, "5"}, {319, "2"}, {732, ""}}},
    });
}

TEST(SystemCtrlFamily, SmallControllerCommands)
{
    // The address is kept as typed text, including its 0x prefix. Force is listed before the
    // pattern number, although it is typed after it.
    expectParses({
        {"/c0 set sasaddress=0x500605b012345678", 147, 54, 1, 2, 0, {{305, "0"}, {369, "0x500605b012345678"}}},
        {"/c0 set memscrubpattern=3", 147, 71, 1, 2, 0, {{305, "0"}, {622, "3"}}},
        {"/c0 set memscrubpattern=3 force", 147, 71, 1, 2, 0, {{305, "0"}, {265, ""}, {622, "3"}}},
        {"/c0 show memscrubpatterns", 131, 71, 1, 2, 0, {{305, "0"}, {623, ""}}},
        {"/c0 show alilog", 131, 91, 1, 2, 0, {{305, "0"}, {759, ""}}},
        {"/call show alilog", 131, 91, 1, 2, 0, {{305, "500"}, {759, ""}}},
    });
}

TEST(SystemCtrlFamily, RefusedForms)
{
    // The folder form of get otc has no help variant, so help is refused there like any stray
    // word. After detailed a help word must follow, in one of three spellings. Duration has to
    // come before type, and force is accepted once.
    expectRejected({
        {"get otc folder=x help", "syntax error, unexpected TOKEN_HELP, expecting $end"},
        {"get otc folder=x extra", "syntax error, unexpected TOKEN_UNKNOWN, expecting $end"},
        {"get rttdump detailed", "syntax error, unexpected $end, expecting TOKEN_HELP or TOKEN_HELP_SHT or TOKEN_Q_MARK"},
        {"/c0 start diag type=2 duration=5", "syntax error, unexpected TOKEN_DURATION, expecting $end"},
        {"/c0 pause diag", "syntax error, unexpected TOKEN_DIAG, expecting TOKEN_PATROLREAD"},
        {"/c0 set memscrubpattern=3 force force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
    });
}

} // namespace
