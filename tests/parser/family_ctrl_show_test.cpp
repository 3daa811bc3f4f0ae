// Controller show with its property words, show all, profiles, the
// termination and dequeue logs and the NVRAM delete.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::parseLikeTheTool;

namespace {

constexpr int kShow = 131, kSet = 147, kDelete = 151;
constexpr int kCtrlInfo = 12, kShowAll = 47, kProfile = 90, kTermLog = 41, kDequeueLog = 42, kNvram = 70;

TEST(CtrlShowFamily, ControllerShow)
{
    expectParses({
        {"/c0 show", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}}},
        {"/c0,1 show J", kShow, kCtrlInfo, 1, 1, 0, {{305, "0"}, {305, "1"}}},
        {"/call show", kShow, kCtrlInfo, 1, 2, 0, {{305, "500"}}},
        {"/c0 show DoriziDurida", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {488, "DoriziDurida"}}},
        {"/c0 show ds", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {488, "ds"}}},
        {"/c0 show pr cc ccrate", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {466, ""}, {477, ""}, {739, ""}}},
        {"/c0 show patrolread consistencycheck pr", kShow, kCtrlInfo, 1, 2, 0,
         {{305, "0"}, {466, ""}, {477, ""}, {466, ""}}},
        {"/c0 show securitykey keyid", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {267, ""}}},
        {"/c0 show ds pci", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {488, "ds"}, {729, ""}}},
        {"/c0 show migraterate reconrate SesMonitoring failpdonsmarterror iov", kShow, kCtrlInfo, 1, 2, 0,
         {{305, "0"}, {347, ""}, {347, ""}, {584, ""}, {585, ""}, {581, ""}}},
        {"/c0 show jbod bios time sbr personality copyback perst refclk", kShow, kCtrlInfo, 1, 2, 0,
         {{305, "0"}, {400, ""}, {476, ""}, {645, ""}, {753, ""}, {579, ""}, {399, ""}, {849, ""}, {817, ""}}},
        {"/c0 show pr logfile=out.txt", kShow, kCtrlInfo, 1, 2, 0, {{305, "0"}, {466, ""}, {758, "out.txt"}}},
        {"/c0 show KRONLY J", kShow, kCtrlInfo, 1, 1, 0, {{305, "0"}, {764, ""}}},
        {"/c0 show ocr nolog page=30", kShow, kCtrlInfo, 1, 2, 30, {{305, "0"}, {392, ""}, {228, ""}}},
    });
}

// Every property word appends the id of its own token with the empty text.
TEST(CtrlShowFamily, EveryPropertyWord)
{
    const std::vector<std::pair<const char*, int>> words = {
        {"flushwriteverify", 760}, {"ocr", 392}, {"sesmultipathcfg", 775}, {"bootwithpinnedcache", 359},
        {"activityforlocate", 431}, {"foreignautoimport", 700}, {"spindownhsp", 396}, {"perfmode", 351},
        {"perfmodevalues", 728}, {"pci", 729}, {"backplane", 698}, {"copyback", 399}, {"sasadd", 376},
        {"sasaddhi", 377}, {"tracernumber", 379}, {"boardname", 380}, {"assemblynumber", 381}, {"jbod", 400},
        {"unmap", 464}, {"largeiosupport", 517}, {"autorebuild", 349}, {"autopdcache", 741},
        {"autoconfig", 664}, {"cachebypass", 401}, {"loadbalancemode", 366}, {"usefdeonlyencrypt", 355},
        {"prcorrectunconfiguredareas", 402}, {"eghs", 363}, {"smartpollinterval", 368}, {"ncq", 406},
        {"maintainpdfailhistory", 407}, {"restorehotspare", 408}, {"batterywarning", 409},
        {"abortcconerror", 339}, {"eccbucketsize", 340}, {"eccbucketleakrate", 358}, {"cacheflushint", 410},
        {"prrate", 343}, {"bgirate", 344}, {"dpm", 345}, {"sgpioforce", 346}, {"ccrate", 739}, {"cc", 477},
        {"consistencycheck", 477}, {"patrolread", 466}, {"pr", 466}, {"reconrate", 347}, {"migraterate", 347},
        {"spinupdrivecount", 367}, {"spinupdelay", 341}, {"coercion", 430}, {"rebuildrate", 302},
        {"bios", 476}, {"bootdrive", 468}, {"time", 645}, {"alarm", 697}, {"deviceorderbyfirmware", 785},
        {"directpdmapping", 294}, {"sbr", 753}, {"badblocks", 624}, {"wbsupport", 208}, {"pi", 494},
        {"powermonitoringinfo", 744}, {"sesmonitoring", 584}, {"failpdonsmarterror", 585}, {"ldlimit", 750},
        {"maintenance", 544}, {"personality", 579}, {"iov", 581}, {"immediateio", 582},
        {"driveactivityled", 583}, {"jbodwritecache", 586}, {"pdfaileventoptions", 590}, {"largeqd", 516},
        {"linkconfig", 720}, {"htbparams", 777}, {"jbodhostledmgmt", 788}, {"parityreadcachebypass", 807},
        {"inactivityprint", 859}, {"temperature", 810}, {"overrideslowarraythresholds", 816}, {"refclk", 817},
        {"perst", 849}, {"capturesodpllogs", 850}, {"pdspindownatshutdown", 853},
        {"nvmethermalpollinterval", 860}, {"autoselectbootdrive", 861},
    };
    for (const auto& [word, id] : words) {
        SCOPED_TRACE(word);
        auto result = parseLikeTheTool(std::string("/c0 show ") + word);
        EXPECT_TRUE(result.accepted) << result.printed;
        EXPECT_EQ(result.cpid, kCtrlInfo);
        const quovarn::parser::test::Options expected = {{305, "0"}, {id, ""}};
        EXPECT_EQ(result.options, expected);
    }
}

TEST(CtrlShowFamily, ShowAllProfilesAndLogs)
{
    expectParses({
        {"/c0 show all", kShow, kShowAll, 1, 2, 0, {{305, "0"}}},
        {"/c0 show all noforeign", kShow, kShowAll, 1, 2, 0, {{305, "0"}, {851, "noforeign"}}},
        {"/c0 show profile", kShow, kProfile, 1, 2, 0, {{305, "0"}, {756, ""}}},
        {"/c0 show profileid=2", kShow, kProfile, 1, 2, 0, {{305, "0"}, {757, "2"}}},
        {"/c1 set profile profileid=3", kSet, kProfile, 1, 2, 0, {{305, "1"}, {757, "3"}}},
        {"/c0 show dequeuelog file=dq.txt", kShow, kDequeueLog, 1, 2, 0, {{305, "0"}, {479, "dq.txt"}}},
        {"/c0 show termlog", kShow, kTermLog, 1, 2, 0, {{305, "0"}, {319, "contents"}}},
        {"/c0 show termlog type=Contents", kShow, kTermLog, 1, 2, 0, {{305, "0"}, {319, "Contents"}}},
        {"/c0 show termlog type=CONFIG", kShow, kTermLog, 1, 2, 0, {{305, "0"}, {319, "CONFIG"}}},
        {"/c0 set termlog=offthisboot", kSet, kTermLog, 1, 2, 0, {{305, "0"}, {537, "offthisboot"}}},
        {"/c0 set termlog=on", kSet, kTermLog, 1, 2, 0, {{305, "0"}, {537, "on"}}},
        {"/c0 delete termlog", kDelete, kTermLog, 1, 2, 0, {{305, "0"}}},
        {"/c0 del termlog", kDelete, kTermLog, 1, 2, 0, {{305, "0"}}},
        {"/c0 del nvram", kDelete, kNvram, 1, 2, 0, {{305, "0"}}},
        {"/c0 delete nvram", kDelete, kNvram, 1, 2, 0, {{305, "0"}}},
    });
}

TEST(CtrlShowFamily, OutOfPlaceWordsDoNotParse)
{
    for (const char* command : {"/c0 show securitykey", "/c0 show ds=on", "/c0 show all all",
                                "/c0 show all pr", "/c0 show profile profileid=2", "/c0 set profileid=2",
                                "/c0 show termlog type=all", "/c0 show dequeuelog", "/c0 set termlog=low",
                                "/c0 show pr all", "/c0 shw"}) {
        SCOPED_TRACE(command);
        auto result = parseLikeTheTool(command);
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.printed.rfind("\nsyntax error, unexpected ", 0), 0u) << result.printed;
    }
}

// Long runs of property words end; no word is taken twice or skipped.
TEST(CtrlShowFamily, LongWordListsEnd)
{
    std::string command = "/c0 show";
    quovarn::parser::test::Options expected = {{305, "0"}};
    for (int i = 0; i < 300; ++i) {
        command += i % 2 ? " pr" : " ncq";
        expected.emplace_back(i % 2 ? 466 : 406, "");
    }
    auto result = parseLikeTheTool(command);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.options, expected);
}

// The parser's message names the word out of place.
TEST(CtrlShowFamily, SyntaxErrorMessages)
{
    expectRejected({
        {"/c0 show all all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
        {"/c0 show securitykey", "syntax error, unexpected $end, expecting TOKEN_KEYID"},
        {"/c0 show ds=on", "syntax error, unexpected TOKEN_EQUAL, expecting $end"},
        {"/c0 show J page", "syntax error, unexpected TOKEN_PAGE, expecting $end"},
    });
}

} // namespace
