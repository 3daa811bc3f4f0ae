// Help forms and topic keys: each key appends 558 with its topic id, the
// form ends with 558 "560" (short syntax) or 558 "559" (detailed), and the
// version and usage words have options of their own.

#include "tests/parser/ParseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quovarn::parser::test::expectParses;
using quovarn::parser::test::expectRejected;
using quovarn::parser::test::Options;
using quovarn::parser::test::parseLikeTheTool;

namespace {

// Checks that help requests turn into verb 135, CPID 1 and a list of topic options closed by a
// short or detailed marker. The small helpers build that list, run one command and compare the
// result, so most tests need to state just the command and its topic ids. Forms and the run-option
// test use full rows, because they also check the output mode and page length, which the helpers
// leave out. The remaining tests cover refused forms, object paths, word combinations, the
// single-word table and a very long key list.
constexpr int kHelpVerb = 135, kHelpCpid = 1;

// The options of a help command whose topic ids are given, then its final.
Options topics(std::vector<int> ids, int last = 560)
{
    // For ids {596, 564} this gives 558 "596", 558 "564", 558 "560". With no ids only the closing
    // entry is left, which is what plain help gives. Commands with options after the closing
    // entry, such as nolog, cannot use this helper and spell out their lists.
    Options options;
    for (int id : ids)
        options.emplace_back(558, std::to_string(id));
    // The closing marker shares option number 558 with the topics, so its place at the end is what
    // sets it apart.
    options.emplace_back(558, std::to_string(last));
    return options;
}

void expectTopics(const std::string& command, std::vector<int> ids, int last = 560)
{
    // Many calls pass through this helper, some from loops, so the command is attached to whatever
    // failure follows.
    SCOPED_TRACE(command);
    auto result = parseLikeTheTool(command);
    // EXPECT lets the later checks run after a failure, and the printed text shows why the parser
    // refused the line.
    EXPECT_TRUE(result.accepted) << result.printed;
    EXPECT_EQ(result.verb, kHelpVerb);
    EXPECT_EQ(result.cpid, kHelpCpid);
    // Whole lists are compared, so a missing, extra, repeated or reordered topic fails the test.
    EXPECT_EQ(result.options, topics(ids, last));
}

void expectSyntaxError(const std::string& command)
{
    SCOPED_TRACE(command);
    auto result = parseLikeTheTool(command);
    EXPECT_FALSE(result.accepted);
    // Just the opening words are compared, so the helper accepts a syntax error whatever token it
    // names. The exact wording for a few commands is checked in SyntaxErrorMessages.
    EXPECT_EQ(result.printed.rfind("\nsyntax error", 0), 0u) << result.printed;
}

TEST(HelpFamily, Forms)
{
    // The last two numbers in a row are the output mode, 1 when J is given and 2 otherwise, and
    // the page length. A bare page means 20, and the last one typed wins: page=10 page gives 20.
    // The word detailed may stand before or after help and turns the closing 560 into 559. Object
    // numbers are replaced before keys are matched, so /c12/e252/s3 gives the same topic as
    // /cx/ex/sx, while ir3 keeps its digit. Options such as 228 for nolog follow the closing
    // entry.
    expectParses({
        {"help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({})},
        {"?", kHelpVerb, kHelpCpid, 0, 2, 0, topics({})},
        {"h", kHelpVerb, kHelpCpid, 0, 2, 0, topics({})},
        {"-HELP", kHelpVerb, kHelpCpid, 0, 2, 0, topics({})},
        {"help detailed", kHelpVerb, kHelpCpid, 0, 2, 0, topics({}, 559)},
        {"verbose help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({}, 559)},
        {"help page=10", kHelpVerb, kHelpCpid, 0, 2, 10, topics({})},
        {"help page", kHelpVerb, kHelpCpid, 0, 2, 20, topics({})},
        {"help page=10 page", kHelpVerb, kHelpCpid, 0, 2, 20, topics({})},
        {"help page J", kHelpVerb, kHelpCpid, 0, 1, 20, topics({})},
        {"/cx show detailed help page=5 nolog j", kHelpVerb, kHelpCpid, 0, 1, 5,
         {{558, "594"}, {558, "564"}, {558, "559"}, {228, ""}}},
        {"help /cx/ex", kHelpVerb, kHelpCpid, 0, 2, 0, topics({595})},
        {"/cx/ex help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({595})},
        {"help /cx/ex detailed", kHelpVerb, kHelpCpid, 0, 2, 0, topics({595}, 559)},
        {"version", kHelpVerb, kHelpCpid, 0, 2, 0, {{120, "120"}}},
        {"v", kHelpVerb, kHelpCpid, 0, 2, 0, {{120, "120"}}},
        {"-v", kHelpVerb, kHelpCpid, 0, 2, 0, {{120, "120"}}},
        {"version nolog", kHelpVerb, kHelpCpid, 0, 2, 0, {{120, "120"}, {228, ""}}},
        {"help nolog", kHelpVerb, kHelpCpid, 0, 2, 0, {{558, "560"}, {228, ""}}},
        {"help kronly", kHelpVerb, kHelpCpid, 0, 2, 0, {{558, "560"}, {764, ""}}},
        {"pleh ?", kHelpVerb, kHelpCpid, 0, 2, 0, {{561, "561"}, {558, "560"}}},
        {"help pleh", kHelpVerb, kHelpCpid, 0, 2, 0, {{561, "561"}, {558, "560"}}},
        // Help mode: the object numbers of the first word become x.
        {"/c0/e8/s3 show help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({596, 564})},
        {"/c0 help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({594})},
        {"/c0 show help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({594, 564})},
        {"/cx show help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({594, 564})},
        {"/c12/e252/s3 start rebuild help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({596, 568, 447})},
        {"/c0/v1 set help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({597, 565})},
        {"ir3 help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({852})},
        // The system show's own help form wins over the keys show and all.
        {"show all help", kHelpVerb, kHelpCpid, 0, 2, 0, topics({218, 564})},
    });
}

// A run option typed alone is a request for the general usage text and sets
// nothing of its own; after a command, or after this form, the same words
// are run options again.
TEST(HelpFamily, LoneRunOptionAsksForUsage)
{
    // The value repeats the option number, and no 558 entry follows, unlike pleh with help, which
    // gives 561 and then 558 "560".
    const Options usage = {{561, "561"}};
    // The first word is used up by the form, so j alone leaves the output mode at 2 and nolog
    // alone adds no 228. The second word does take effect: j j gives mode 1, and nolog j gives
    // mode 1 but still no 228. In the same way page alone leaves the length at 0, while kronly
    // page=4 sets it to 4. After a command, a bare logfile takes a default file name and
    // logfile=run.log takes the given one.
    expectParses({
        {"j", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"J", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"kronly", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"KRONLY", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"nolog", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"logfile", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"page", kHelpVerb, kHelpCpid, 0, 2, 0, usage},
        {"j nolog", kHelpVerb, kHelpCpid, 0, 2, 0, {{561, "561"}, {228, ""}}},
        {"nolog j", kHelpVerb, kHelpCpid, 0, 1, 0, usage},
        {"j j", kHelpVerb, kHelpCpid, 0, 1, 0, usage},
        {"j kronly", kHelpVerb, kHelpCpid, 0, 2, 0, {{561, "561"}, {764, ""}}},
        {"kronly page=4", kHelpVerb, kHelpCpid, 0, 2, 4, usage},
        {"logfile nolog", kHelpVerb, kHelpCpid, 0, 2, 0, {{561, "561"}, {228, ""}}},
        // After a command the words keep their meaning as run options.
        {"/c0 show nolog", 131, 12, 1, 2, 0, {{305, "0"}, {228, ""}}},
        {"/c0 show J", 131, 12, 1, 1, 0, {{305, "0"}}},
        {"/c0 show logfile", 131, 12, 1, 2, 0, {{305, "0"}, {758, "QuovarnSAS.log"}}},
        {"/c0 show logfile=run.log", 131, 12, 1, 2, 0, {{305, "0"}, {758, "run.log"}}},
        {"/c0 show kronly J", 131, 12, 1, 1, 0, {{305, "0"}, {764, ""}}},
    });
    // The form takes the bare word only.
    for (const char* command : {"logfile=x", "logfile = x", "logfile=", "j=1"})
        expectSyntaxError(command);
}

TEST(HelpFamily, RefusedForms)
{
    // Several entries are near twins of accepted forms. Numbers are not replaced after help, so
    // help /c0 fails where /c0 help works, and help ir3 fails where ir3 help works. With the keys
    // typed first, detailed has to stand between them and help: /cx show detailed help is accepted
    // in Forms, but detailed /cx help and /cx help detailed are refused. When help comes first,
    // detailed has to close the line.
    for (const char* command : {"version help", "help j kronly", "help /c0/e8/s3", "help /c0", "help ir3",
                                "show help all", "help help", "help version", "help detailed /cx",
                                "detailed /cx help", "/cx help detailed", "logfile=out.txt", "help detailed detailed",
                                "help *", "* help"})
        expectSyntaxError(command);
}

TEST(HelpFamily, ObjectKeys)
{
    // A path under a controller counts as one key, so /cx/ex/sx gives just 596. Without the
    // controller, /ex/sx gives two topics, 595 and 596.
    expectTopics("/cx/ex/sx help", {596});
    expectTopics("/ex/sx help", {595, 596});
    expectTopics("/cx/sx help", {596});
    expectTopics("/sx help", {596});
    // The slash matters: the bare word vd has its own topic 318, while /vd belongs with the /vx
    // spellings under 597.
    expectTopics("vd help", {318});
    // Each key is turned into a std::string first, because two character pointers cannot be joined
    // with +.
    for (const char* key : {"/vd", "/cx/vd", "/vx", "vx", "/cx/vx"})
        expectTopics(std::string(key) + " help", {597});
    expectTopics("/lane help", {715});
    expectTopics("/cx/lnx help", {608});
    expectTopics("/lnx help", {608});
    // With the controller in front, /cx/mx show is a phrase with the single topic 131. The set
    // form has no such phrase, so it splits into 599 and 565, just as /mx show splits into 599 and
    // 564.
    expectTopics("/cx/mx show help", {131});
    expectTopics("/mx show help", {599, 564});
    expectTopics("/cx/mx set help", {599, 565});
    // Unlike the drive path, this one gives two topics, 597 for the /cx/vx part and 598 for dx.
    expectTopics("/cx/vx/dx help", {597, 598});
    expectTopics("cx help", {594});
    // Without a slash jbod and jbodx differ, 400 against 682; with a slash both spellings give
    // 682.
    expectTopics("jbod help", {400});
    expectTopics("jbodx help", {682});
    for (const char* key : {"/cx/jbodx", "/cx/jbod", "/jbodx", "/jbod"})
        expectTopics(std::string(key) + " help", {682});
    expectTopics("/cx/phy help", {217});
    expectTopics("/phy help", {217});
    expectTopics("/cx/hc help", {308});
    expectTopics("/hc help", {308});
    // The all form is a topic apart from the numbered one: dall gives 501 and dx 598, and below
    // fall gives 523 and fx 602.
    expectTopics("/cx/dall help", {501});
    expectTopics("/dall help", {501});
    expectTopics("/cx/fall help", {523});
    expectTopics("/fall help", {523});
    expectTopics("/cx/dx help", {598});
    expectTopics("/dx help", {598});
    expectTopics("/cx/fx help", {602});
    expectTopics("/fx help", {602});
    expectTopics("/cx/px help", {607});
    expectTopics("/px help", {607});
    expectTopics("/cx/bbu help", {621});
    expectTopics("/bbu help", {621});
    // Keys match whatever their case, and the next line shows that backslashes work as separators
    // too; they are doubled there because of C++ escaping.
    expectTopics("/CX/VX help", {597});
    expectTopics("\\cx\\vx help", {597});
    // Some of these fail by a small difference from a valid key: /lane is accepted alone but not
    // under /cx, and ex, sx, dx, phy and bbu need their slash, although cx and vx do not.
    for (const char* command : {"/cx/lane help", "/cx/ex/vx help", "/cx/cx help", "/cx/ex/ex help", "ex help",
                                "sx help", "dx help", "phy help", "bbu help", "/foo help", "/ help"})
        expectSyntaxError(command);
}

TEST(HelpFamily, WordKeys)
{
    // Repeated keys are not merged, so each show gives its own 564.
    expectTopics("show show help", {564, 564});
    // The second set joins mode into one phrase with topic 274, leaving the first set as a key of
    // its own with 565.
    expectTopics("set set mode help", {565, 274});
    expectTopics("set mode help", {274});
    expectTopics("securitykey help", {270});
    expectTopics("keyid help", {267});
    // The two words form one phrase here. If they were read apart, 270 would come before 267.
    expectTopics("securitykey keyid help", {267});
    expectTopics("clear scnvram help", {189, 639});
    expectTopics("clear help", {189});
    // Before scnvram, show gives 131 rather than its usual 564, whereas clear keeps 189 in both
    // places.
    expectTopics("show scnvram help", {131, 639});
    // The pair yields the one topic that transform has by itself, with no second entry for iKR.
    expectTopics("transform iKR help", {142});
    expectTopics("SHOW help", {564});
    expectTopics("help /cx show rebuild", {594, 564, 447});
    // The marker changes to 559, while the topics stay the same as for the short form.
    expectTopics("/cx/ex/sx start rebuild detailed help", {596, 568, 447}, 559);
    // This word has no topic alone; it needs clear or show in front, as above.
    expectSyntaxError("scnvram help");
}

// Every one-word key of the verb, word-group and other-key tables.
TEST(HelpFamily, EveryWordKey)
{
    // Synonyms share an id, for example del and delete with 563, stop and abort with 569, and
    // migraterate and reconrate with 347. Topic ids are separate from verb numbers even where they
    // agree: add is 132 in both, but show is 564 here and 131 as a verb. A new single-word key
    // needs its own row, since the table is written by hand.
    const std::vector<std::pair<const char*, int>> keys = {
        {"add", 132},
        {"del", 563},
        {"delete", 563},
        {"show", 564},
        {"set", 565},
        {"get", 566},
        {"compare", 567},
        {"start", 568},
        {"stop", 569},
        {"abort", 569},
        {"resume", 571},
        {"reset", 572},
        {"suspend", 573},
        {"flushcache", 574},
        {"import", 575},
        {"preview", 576},
        {"pause", 577},
        {"freespace", 601},
        {"spindown", 603},
        {"spinup", 604},
        {"insert", 605},
        {"expansion", 606},
        {"apply", 730},
        {"erase", 173},
        {"copyback", 399},
        {"rebuild", 447},
        {"cc", 477},
        {"consistencycheck", 477},
        {"initialization", 509},
        {"locate", 510},
        {"jbod", 400},
        {"online", 505},
        {"missing", 506},
        {"good", 507},
        {"offline", 508},
        {"security", 549},
        {"name", 247},
        {"names", 247},
        {"wrcache", 321},
        {"unmap", 464},
        {"ds", 488},
        {"dorizidurida", 488},
        {"cbsize", 491},
        {"cachebypasssize", 491},
        {"pdcache", 493},
        {"rdcache", 525},
        {"iopolicy", 526},
        {"accesspolicy", 527},
        {"autobgi", 532},
        {"emulationtype", 724},
        {"dpmstat", 116},
        {"secureerase", 118},
        {"lumatier", 126},
        {"flasherase", 140},
        {"transform", 142},
        {"hwdevice", 143},
        {"pcilinkspeed", 144},
        {"download", 153},
        {"restart", 160},
        {"shutdown", 162},
        {"split", 169},
        {"verify", 170},
        {"clear", 189},
        {"wbsupport", 208},
        {"all", 218},
        {"hidden", 259},
        {"keyid", 267},
        {"oldsecuritykey", 268},
        {"securitykey", 270},
        {"mode", 274},
        {"directpdmapping", 294},
        {"mirror", 300},
        {"factorysettings", 301},
        {"rebuildrate", 302},
        {"status", 312},
        {"fwbackup", 313},
        {"nvdata", 314},
        {"flash", 315},
        {"mpb", 316},
        {"config", 334},
        {"mfg", 336},
        {"pnpid", 337},
        {"abortcconerror", 339},
        {"eccbucketsize", 340},
        {"spinupdelay", 341},
        {"prrate", 343},
        {"bgirate", 344},
        {"dpm", 345},
        {"sgpioforce", 346},
        {"reconrate", 347},
        {"migraterate", 347},
        {"autorebuild", 349},
        {"perfmode", 351},
        {"usefdeonlyencrypt", 355},
        {"eccbucketleakrate", 358},
        {"bootwithpinnedcache", 359},
        {"eghs", 363},
        {"loadbalancemode", 366},
        {"spinupdrivecount", 367},
        {"smartpollinterval", 368},
        {"sasaddress", 369},
        {"firmware", 370},
        {"fwprodid", 371},
        {"ssid", 372},
        {"fcode", 373},
        {"efibios", 374},
        {"updatevpd", 375},
        {"sasadd", 376},
        {"sasaddhi", 377},
        {"tracernumber", 379},
        {"boardname", 380},
        {"assemblynumber", 381},
        {"completeflash", 385},
        {"oob", 386},
        {"supportssdpatrolread", 391},
        {"ocr", 392},
        {"autoenhancedimport", 394},
        {"spindownhsp", 396},
        {"cachebypass", 401},
        {"prcorrectunconfiguredareas", 402},
        {"ncq", 406},
        {"maintainpdfailhistory", 407},
        {"restorehotspare", 408},
        {"batterywarning", 409},
        {"cacheflushint", 410},
        {"properties", 418},
        {"gasgauge", 419},
        {"coercion", 430},
        {"activityforlocate", 431},
        {"learn", 434},
        {"retentiontest", 435},
        {"smart", 438},
        {"ctrlcount", 439},
        {"hotsparedrive", 444},
        {"pr", 466},
        {"patrolread", 466},
        {"bootdrive", 468},
        {"eventloginfo", 475},
        {"bios", 476},
        {"events", 481},
        {"each", 485},
        {"pi", 494},
        {"state", 495},
        {"transport", 514},
        {"largeqd", 516},
        {"largeiosupport", 517},
        {"debug", 520},
        {"init", 533},
        {"bgi", 534},
        {"migrate", 535},
        {"termlog", 537},
        {"dequeuelog", 538},
        {"maintenance", 544},
        {"ssdcaching", 547},
        {"duration", 553},
        {"expand", 554},
        {"it", 557},
        {"personality", 579},
        {"immediateio", 582},
        {"driveactivityled", 583},
        {"sesmonitoring", 584},
        {"failpdonsmarterror", 585},
        {"jbodwritecache", 586},
        {"pdfailevents", 587},
        {"pdfaileventoptions", 590},
        {"sysinfo", 610},
        {"systeminfo", 610},
        {"phyerrorcounters", 611},
        {"memscrubpattern", 622},
        {"memscrubpatterns", 623},
        {"badblocks", 624},
        {"colinfo", 625},
        {"sanitize", 628},
        {"ep", 636},
        {"energypack", 636},
        {"challengeval", 637},
        {"fwbootregion", 638},
        {"nvsram", 640},
        {"perconfpage", 641},
        {"bootservices", 642},
        {"time", 645},
        {"configpage", 657},
        {"factory", 658},
        {"autoconfig", 664},
        {"behavior", 669},
        {"snapdump", 687},
        {"savecount", 688},
        {"delayocr", 689},
        {"preservedcache", 691},
        {"alarm", 697},
        {"backplane", 698},
        {"foreignautoimport", 700},
        {"linkspeed", 714},
        {"linkconfig", 720},
        {"modes", 723},
        {"hostaccess", 727},
        {"perfmodevalues", 728},
        {"pci", 729},
        {"diag", 732},
        {"vpd", 734},
        {"persistentpage", 735},
        {"suboemid", 736},
        {"bbmt", 737},
        {"nvram", 738},
        {"ccrate", 739},
        {"autopdcache", 741},
        {"powermonitoringinfo", 744},
        {"ldlimit", 750},
        {"vfmap", 752},
        {"sbr", 753},
        {"profile", 756},
        {"alilog", 759},
        {"flushwriteverify", 760},
        {"cpld", 766},
        {"poh", 767},
        {"rttdump", 773},
        {"errorcounters", 774},
        {"sesmultipathcfg", 775},
        {"htbparams", 777},
        {"psoc", 784},
        {"deviceorderbyfirmware", 785},
        {"clockmode", 787},
        {"jbodhostledmgmt", 788},
        {"failednvmedevices", 794},
        {"repair", 795},
        {"spdm", 796},
        {"export", 799},
        {"useekms", 804},
        {"smartpolldainterval", 805},
        {"preboottrace", 806},
        {"parityreadcachebypass", 807},
        {"temperature", 810},
        {"overrideslowarraythresholds", 816},
        {"refclk", 817},
        {"eventcounters", 818},
        {"otc", 820},
        {"db", 822},
        {"register", 823},
        {"unregister", 824},
        {"release", 825},
        {"read", 826},
        {"query", 827},
        {"phyevents", 848},
        {"perst", 849},
        {"capturesodpllogs", 850},
        {"ir3", 852},
        {"pdspindownatshutdown", 853},
        {"inactivityprint", 859},
        {"nvmethermalpollinterval", 860},
        {"autoselectbootdrive", 861}
    };
    // A word is tested in a command of its own, so it cannot join its neighbours into a phrase
    // such as set mode.
    for (const auto& [word, id] : keys)
        expectTopics(std::string(word) + " help", {id});
}

// Long runs of keys end and keep every key in typed order.
TEST(HelpFamily, LongKeyListsEnd)
{
    // Starting with help puts the keys after it, so the list has to be read to the end of the line
    // before the form closes.
    std::string command = "help";
    std::vector<int> ids;
    // The loop adds 200 copies of each key, which makes a line of 2004 characters and, with the
    // closing entry, 401 expected options.
    for (int i = 0; i < 400; ++i) {
        // Two different keys alternate so that a lost or reversed entry shows up in the
        // comparison; the same test on i below keeps the ids in step.
        command += i % 2 ? " /cx/vx" : " pr";
        ids.push_back(i % 2 ? 597 : 466);
    }
    expectTopics(command, ids);
}

// The parser's message names the word out of place.
TEST(HelpFamily, SyntaxErrorMessages)
{
    // The first two rows name the end of the line as what was expected, while the last two stop
    // after the unexpected token. The help /c0 row also shows that the number was kept, because
    // the token is the one for a controller object.
    expectRejected({
        {"show help all", "syntax error, unexpected TOKEN_ALL, expecting $end"},
        {"version help", "syntax error, unexpected TOKEN_HELP, expecting $end"},
        {"help /c0", "syntax error, unexpected TOKEN_OBJ_CONTROLLER"},
        {"/cx/lane help", "syntax error, unexpected TOKEN_LANE"},
    });
}

} // namespace
