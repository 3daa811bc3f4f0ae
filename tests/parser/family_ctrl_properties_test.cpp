// The controller property list: /cN set PROPERTY [PROPERTY ...].

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

namespace {

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;
using quovarn::parser::test::parseLikeTheTool;

Options ctrl(Options more)
{
    Options o{{305, "0"}};
    o.insert(o.end(), more.begin(), more.end());
    return o;
}

// Every on/off property carries the word as typed.
TEST(CtrlPropertiesFamily, OnOffProperties)
{
    const std::vector<std::pair<std::string, int>> words = {
        {"bootwithpinnedcache", 359}, {"activityforlocate", 431}, {"autoenhancedimport", 394}, {"ocr", 392},
        {"flushwriteverify", 760}, {"sesmultipathcfg", 775}, {"jbod", 400}, {"unmap", 464},
        {"largeiosupport", 517}, {"autorebuild", 349}, {"cachebypass", 401}, {"loadbalancemode", 366},
        {"usefdeonlyencrypt", 355}, {"prcorrectunconfiguredareas", 402}, {"ncq", 406},
        {"maintainpdfailhistory", 407}, {"restorehotspare", 408}, {"batterywarning", 409},
        {"abortcconerror", 339}, {"sgpioforce", 346}, {"stoponerror", 178}, {"soe", 178},
        {"headlesscontinueonerror", 454}, {"hcoe", 454}, {"ie", 454}, {"headlesssafemode", 455}, {"hsm", 455},
        {"sme", 455}, {"deviceorderbyfirmware", 785}, {"foreignautoimport", 700}, {"directpdmapping", 294},
        {"supportssdpatrolread", 391}, {"immediateio", 582}, {"sesmonitoring", 584},
        {"failpdonsmarterror", 585}, {"driveactivityled", 583}, {"largeqd", 516}, {"jbodhostledmgmt", 788},
        {"parityreadcachebypass", 807}, {"inactivityprint", 859}, {"capturesodpllogs", 850},
        {"autoselectbootdrive", 861}};
    std::vector<quovarn::parser::test::ParseCase> cases;
    for (const auto& [word, id] : words) {
        cases.push_back({"/c0 set " + word + "=on", 147, 27, 1, 2, 0, ctrl({{id, "on"}})});
        cases.push_back({"/c0 set " + word + "=OFF", 147, 27, 1, 2, 0, ctrl({{id, "OFF"}})});
    }
    cases.push_back({"/c0 set pi state=off", 147, 27, 1, 2, 0, ctrl({{494, "off"}})});
    cases.push_back({"/c0 set spindownhsp=dsbl", 147, 27, 1, 2, 0, ctrl({{396, "dsbl"}})});
    cases.push_back({"/c0 set spindownhsp=enable", 147, 27, 1, 2, 0, ctrl({{396, "enable"}})});
    cases.push_back({"/c0 set spindownhsp=disable", 147, 27, 1, 2, 0, ctrl({{396, "disable"}})});
    expectParses(cases);
}

TEST(CtrlPropertiesFamily, NumberProperties)
{
    const std::vector<std::pair<std::string, int>> words = {
        {"rebuildrate", 302}, {"smartpollinterval", 368}, {"eccbucketsize", 340}, {"eccbucketleakrate", 358},
        {"cacheflushint", 410}, {"prrate", 343}, {"bgirate", 344}, {"ccrate", 739}, {"reconrate", 347},
        {"migraterate", 347}, {"spinupdelay", 341}, {"spinupdrivecount", 367}, {"coercion", 430},
        {"nvmethermalpollinterval", 860}};
    std::vector<quovarn::parser::test::ParseCase> cases;
    for (const auto& [word, id] : words)
        cases.push_back({"/c0 set " + word + "=30", 147, 27, 1, 2, 0, ctrl({{id, "30"}})});
    cases.push_back({"/c0 set smartpollinterval=-5", 147, 27, 1, 2, 0, ctrl({{368, "-5"}})});
    expectParses(cases);
}

TEST(CtrlPropertiesFamily, ListsInTheOrderTyped)
{
    expectParses({
        {"/c0 set restorehotspare=on ncq=off prrate=30", 147, 27, 1, 2, 0,
         ctrl({{408, "on"}, {406, "off"}, {343, "30"}})},
        {"/c0 set rebuildrate=30 rebuildrate=40", 147, 27, 1, 2, 0, ctrl({{302, "30"}, {302, "40"}})},
        // refclk= and perst= after another property belong to the list.
        {"/c0 set rebuildrate=30 refclk=1 perst=2", 147, 27, 1, 2, 0, ctrl({{302, "30"}, {817, "1"}, {849, "2"}})},
        {"/c0 set jbod=ON", 147, 27, 1, 2, 0, ctrl({{400, "ON"}})},
        {"/c0 set ocr=on J nolog", 147, 27, 1, 1, 0, ctrl({{392, "on"}, {228, ""}})},
        // jbod's force follows its value, overrideslowarraythresholds' precedes it.
        {"/c0 set jbod=off force", 147, 27, 1, 2, 0, ctrl({{400, "off"}, {265, ""}})},
        {"/c0 set overrideslowarraythresholds=on force", 147, 27, 1, 2, 0, ctrl({{265, ""}, {816, "on"}})},
        {"/c0 set overrideslowarraythresholds=on", 147, 27, 1, 2, 0, ctrl({{816, "on"}})},
        {"/c0 set overrideslowarraythresholds=off", 147, 27, 1, 2, 0, ctrl({{816, "off"}})},
        {"/c0 set ldlimit=max", 147, 27, 1, 2, 0, ctrl({{750, "max"}})},
        {"/c0 set ldlimit=maximum", 147, 27, 1, 2, 0, ctrl({{750, "maximum"}})},
        {"/c0 set ldlimit=default", 147, 27, 1, 2, 0, ctrl({{750, "default"}})},
        {"/c0 set alarm=silence alarm=on alarm=off", 147, 27, 1, 2, 0,
         ctrl({{697, "silence"}, {697, "on"}, {697, "off"}})},
        {"/c0 set maintenance mode=normal", 147, 27, 1, 2, 0, ctrl({{544, "normal"}})},
        {"/c0 set maintenance mode=nodevices", 147, 27, 1, 2, 0, ctrl({{544, "nodevices"}})},
        {"/c0 set jbodwritecache=default", 147, 27, 1, 2, 0, ctrl({{586, "default"}})},
    });
}

TEST(CtrlPropertiesFamily, AutomaticConfiguration)
{
    expectParses({
        {"/c0 set autopdcache=r0", 147, 27, 1, 2, 0, ctrl({{747, ""}, {741, ""}})},
        {"/c0 set autopdcache=off", 147, 27, 1, 2, 0, ctrl({{429, ""}, {741, ""}})},
        {"/c0 set autoconfig=r0 immediate", 147, 27, 1, 2, 0, ctrl({{747, ""}, {207, ""}, {664, ""}})},
        {"/c0 set autoconfig=wbr0 usecurrent", 147, 27, 1, 2, 0, ctrl({{749, ""}, {803, ""}, {664, ""}})},
        {"/c0 set autoconfig=0", 147, 27, 1, 2, 0, ctrl({{664, ""}})},
        {"/c0 set autoconfig=none", 147, 27, 1, 2, 0, ctrl({{279, ""}, {664, ""}})},
        {"/c0 set autoconfig=jbod", 147, 27, 1, 2, 0, ctrl({{682, ""}, {664, ""}})},
        {"/c0 set autoconfig=r0 multipath=on lowlatency=low", 147, 27, 1, 2, 0,
         ctrl({{747, ""}, {684, "on"}, {670, "low"}, {664, ""}})},
        {"/c0 set autoconfig multipath=off ocr=on", 147, 27, 1, 2, 0, ctrl({{684, "off"}, {664, ""}, {392, "on"}})},
    });
}

// Long property lists end and keep every option (the lists grow on the
// left, so the parser stack stays flat).
TEST(CtrlPropertiesFamily, LongListsEnd)
{
    const struct {
        const char* head;
        const char* item;
        size_t optionsPerItem;
        size_t fixed;  // controller option and closing markers
    } lists[] = {
        {"/c0 set", " ocr=on", 1, 1},
        {"/c0 set", " ds spindowntime=1", 2, 1},
        {"/c0 set", " ds=on type=1", 2, 1},
        {"/c0 set", " perfmode maxflushlines=1", 2, 1},
        {"/c0 set pdspindownatshutdown", " sashdd=on", 1, 2},
        {"/c0 set pdfaileventoptions", " detectiontype=1", 1, 2},
        {"/c0 set patrolread", " delay=1", 1, 2},
        {"/c0 set cc", " =seq", 1, 2},
    };
    for (const auto& list : lists) {
        std::string command = list.head;
        for (int i = 0; i < 400; ++i)
            command += list.item;
        SCOPED_TRACE(command.substr(0, 60));
        auto r = parseLikeTheTool(command);
        ASSERT_TRUE(r.accepted) << r.printed;
        EXPECT_EQ(r.options.size(), 400 * list.optionsPerItem + list.fixed);
    }
}

TEST(CtrlPropertiesFamily, RefusedForms)
{
    expectRejected({
        {"/c0 set autoconfig=r1", "Invalid type"},
        {"/c0 set pi=off", "syntax error, unexpected TOKEN_EQUAL, expecting TOKEN_STATE"},
        {"/c0 set jbod=on force force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0 set overrideslowarraythresholds=off force", "syntax error, unexpected TOKEN_FORCE, expecting $end"},
        {"/c0 set alarm=default", "syntax error, unexpected TOKEN_DEFAULT, expecting TOKEN_ON or TOKEN_OFF or TOKEN_SILENCE"},
        {"/c0 set ldlimit=min", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_MAX or TOKEN_DEFAULT"},
        {"/c0 set maintenance mode=auto", "syntax error, unexpected TOKEN_MUXAUTO, expecting TOKEN_NODEVICES or TOKEN_NORMAL"},
        {"/c0 set rebuildrate=fast", "syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_NUMBER"},
        {"/c0 set ocr", "syntax error, unexpected $end, expecting TOKEN_EQUAL"},
    });
}

} // namespace
