// Syntax rows of the help table, first half (rows 0 to 236).

#include "commands/help/HelpRows.h"

#include "parser/TokenIds.h"

namespace quovarn::help {

using namespace quovarn::parser;

const HelpRowRecord kSyntaxRowsA[] = {
    // 0
    {"%s -v \n"
     "%s [verbose] -h| -help| ? \n",
     0, 0, 3, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 1
    {"%s show\n",
     0, 0, 5, {TOKEN_SYSINFO, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 2
    {"%s show all\n",
     0, 0, 6, {TOKEN_SYSINFO, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 3
    {"%s show ctrlcount\n",
     0, 0, 5, {TOKEN_CTRL_CNT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 4
    {"%s show file=<filepath>\n",
     0, 0, 4, {TOKEN_FILEPATH, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 5
    {"%s get rttdump\n",
     95, 0, 3, {TOKEN_TAG_GET, TOKEN_RTTDUMP, TOKEN_TAG_CMDSYTX}},
    // 6
    {"%s get otc [folder=<name>]\n",
     95, 0, 4, {TOKEN_TAG_GET, TOKEN_OTC, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 7
    {"%s /cx add vd r[0|1|5|6|00|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB|AWB] [nora|ra]\n"
     "\t[direct|cached] [cachevault] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n",
     2, 255, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 8
    {"%s /cx add vd r[0|1|5|6|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi]\n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB] [nora|ra]\n"
     "\t[direct|cached] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n",
     2, 2, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 9
    {"%s /cx add vd r[0|1|5|6|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB|AWB] [nora|ra]\n"
     "\t[direct|cached] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n",
     2, 3, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 10
    {"%s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB|AWB] [nora|ra] [direct|cached] [cachevault] [EmulationType=0|1|2]\n"
     "\t[Strip=<8|16|32|64|128|256|512|1024>]\n",
     2, 255, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 11
    {"%s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB] [nora|ra] [direct|cached] [EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>]\n",
     2, 2, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 12
    {"%s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB|AWB] [nora|ra] [direct|cached] [EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>]\n",
     2, 3, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 13
    {"%s /cx add vd r[0|1|10] [Size=<VD1_Sz>] [name=<VDNAME1>,..]             drives=[e:s|e:s-x|e:s-x,y] [PI]\n",
     2, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IR3, TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CMDSYTX}},
    // 14
    {"%s /cx add VD lumatier r[0|1|10]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB|AWB] [assignvds=0,1,2]\n",
     2, 0, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_CC, TOKEN_TAG_CMDSYTX}},
    // 15
    {"%s /cx/ex show\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 16
    {"%s /cx/ex show all\n",
     0, 0, 6, {TOKEN_TAG_ENCL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 17
    {"%s /cx/ex show status [extended]\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // 18
    {"%s /cx/ex show phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 19
    {"%s /cx/ex set time=systemtime\n",
     0, 0, 6, {TOKEN_TAG_ENCL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_TIME, TOKEN_TAG_CMDSYTX}},
    // 20
    {"%s /cx/vx del [lumatier] [discardcache] [force]\n",
     4, 0, 6, {TOKEN_TAG_DEL, TOKEN_TAG_VD, TOKEN_LUMATIER, TOKEN_DISCARDCACHE, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 21
    {"%s /cx delete config [force]\n",
     4, 0, 5, {TOKEN_TAG_DEL, TOKEN_TAG_CTRL, TOKEN_CONFIG, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 22
    {"%s /cx delete events\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_EVENTS, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 23
    {"%s /cx show events [ [type= <sincereboot| sinceshutdown| includedeleted|\n"
     "latest=x| ccincon vd=<0,1,...>] [filter=<[info],[warning],[critical],[fatal]>]\n"
     "[file=<filepath>] [logfile[=filename]] ]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_CMDSYTX}},
    // 24
    {"%s /cx show events [logfile[=filename]] ]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 25
    {"%s /cx show eventcounters [type=sas|pcie]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_EVENT_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 26
    {"%s /cx delete eventcounters [type=sas|pcie]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_DEL, TOKEN_EVENT_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 27
    {"%s /cx show eventloginfo\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTLOG_INFO, TOKEN_TAG_CMDSYTX}},
    // 28
    {"%s /cx delete securitykey\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 29
    {"%s /cx set securitykey useekms\n",
     43, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_USE_EKMS, TOKEN_TAG_CMDSYTX}},
    // 30
    {"%s /cx set securitykey useekms\n",
     43, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_USE_EKMS, TOKEN_TAG_CMDSYTX}},
    // 31
    {"%s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] [VolatileKey=on|off] > | file=filename\n",
     43, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 32
    {"%s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] [VolatileKey=on|off] > | file=filename\n",
     43, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 33
    {"%s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] > | file=filename\n",
     43, 2, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 34
    {"%s /cx set sasaddress=xxxxxxxx\n",
     54, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDRESS, TOKEN_TAG_CMDSYTX}},
    // 35
    {"%s /cx set securitykey < keyid=xxx | file=filename >\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_KEYID, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 36
    {"%s /cx compare securitykey <=xxxxxxxxxx | file=filename>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 37
    {"%s /cx set termlog=on|off|offthisboot\n",
     41, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // 38
    {"%s /cx set termlog=on|off|offthisboot\n",
     41, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // 39
    {"%s /cx show termlog [type=config|contents] [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // 40
    {"%s /cx delete termlog\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TERMLOG, TOKEN_TAG_CMDSYTX}},
    // 41
    {"%s /cx get factorysettings file=<filepath>\n",
     62, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // 42
    {"%s /cx set factorysettings file=<filepath>\n",
     63, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // 43
    {"%s /cx Compare factorysettings file=<filepath>\n",
     64, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // 44
    {"%s /cx Compare factorysettings raw file=<filepath>\n",
     64, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_CMDSYTX}},
    // 45
    {"%s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx] [VolatileKey=on|off]> | file=filename\n",
     43, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 46
    {"%s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx] [VolatileKey=on|off]> | file=filename\n",
     43, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 47
    {"%s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx]> | file=filename\n",
     43, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 48
    {"%s /cx set sesmonitoring=on|off\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMONITORING, TOKEN_TAG_CMDSYTX}},
    // 49
    {"%s /cx show sesmonitoring\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMONITORING, TOKEN_TAG_CMDSYTX}},
    // 50
    {"%s /cx set failpdonsmarterror=on|off\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTERROR, TOKEN_TAG_CMDSYTX}},
    // 51
    {"%s /cx show failpdonsmarterror\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SMARTERROR, TOKEN_TAG_CMDSYTX}},
    // 52
    {"%s /cx/dx show\n",
     3, 0, 3, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_TAG_CMDSYTX}},
    // 53
    {"%s /cx/dall show lumatier\n",
     3, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_LUMATIER, TOKEN_TAG_CMDSYTX}},
    // 54
    {"%s /cx/dx show all\n",
     3, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 55
    {"%s /cx/dall show mirror\n",
     3, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // 56
    {"%s /cx/dall split mirror\n",
     72, 0, 5, {TOKEN_SPLIT, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // 57
    {"%s /cx/dall add mirror src=<val> [force]\n",
     72, 0, 5, {TOKEN_ADD, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_CMDSYTX}},
    // 58
    {"%s /cx show freespace\n",
     5, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_FREESPC, TOKEN_TAG_CTRL, TOKEN_TAG_CMDSYTX}},
    // 59
    {"%s /cx/fall show [all] [securityKey = xxx]\n",
     32, 0, 4, {TOKEN_TAG_SHOW, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 60
    {"%s /cx/fall del|delete [securityKey = xxx]\n",
     32, 0, 4, {TOKEN_TAG_DEL, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 61
    {"%s /cx/fall import [preview] [securityKey = xxx]\n",
     32, 0, 5, {TOKEN_TAG_IMPORT, TOKEN_TAG_PREVIEW, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 62
    {"%s /cx/vx set ssdcaching=on|off\n",
     35, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_CC, TOKEN_SSDCACHING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 63
    {"%s /cx/vx set hidden=on|off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 64
    {"%s /cx/dx set hidden=on|off\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 65
    {"%s /cx/dx set security=on\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_SECURITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 66
    {"%s /cx/vx show expansion\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_EXPANSION, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 67
    {"%s /cx/vx expand Size=<xx> [expandarray]\n",
     44, 0, 4, {TOKEN_TAG_VD, TOKEN_EXPAND, TOKEN_SIZE, TOKEN_TAG_CMDSYTX}},
    // 68
    {"%s /cx set vpd file=<fileName>\n",
     83, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // 69
    {"%s /cx get vpd file=<fileName>\n",
     84, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // 70
    {"%s /cx set persistentpage file=<fileName>\n",
     87, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSISTENTPAGE, TOKEN_TAG_CMDSYTX}},
    // 71
    {"%s /cx[/ex]/sx show\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_SUMMARY, TOKEN_TAG_CMDSYTX}},
    // 72
    {"%s /cx[/ex]/sx show all\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 73
    {"%s /cx[/ex]/sx start rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // 74
    {"%s /cx start diag [duration=<val>]\n",
     56, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_CMDSYTX}},
    // 75
    {"%s /cx start diag [duration=<val>] type=<val>\n",
     101, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_CMDSYTX}},
    // 76
    {"%s /cx[/ex]/sx stop rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // 77
    {"%s /cx[/ex]/sx pause rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // 78
    {"%s /cx[/ex]/sx resume rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // 79
    {"%s /cx[/ex]/sx show rebuild\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_REBUILD, TOKEN_TAG_CMDSYTX}},
    // 80
    {"%s /cx[/ex]/sx show poh [ignoreselftest]\n",
     15, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_POH, TOKEN_TAG_CMDSYTX}},
    // 81
    {"%s /cx[/ex]/sx show smart\n",
     18, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SMART, TOKEN_TAG_CMDSYTX}},
    // 82
    {"%s /cx[/ex]/sx start copyback target=e:s\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // 83
    {"%s /cx[/ex]/sx stop copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // 84
    {"%s /cx[/ex]/sx pause copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // 85
    {"%s /cx[/ex]/sx resume copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // 86
    {"%s /cx[/ex]/sx reset phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 87
    {"%s /cx[/ex]/sx reset errorcounters type = 1|2\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_ERRORCOUNTERS, TOKEN_TAG_CMDSYTX}},
    // 88
    {"%s /cx[/ex]/sx show copyback\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_COPYBACK, TOKEN_TAG_CMDSYTX}},
    // 89
    {"%s /cx[/ex]/sx show patrolread\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 90
    {"%s /cx[/ex]/sx show phyerrorcounters\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 91
    {"%s /cx[/ex]/sx show errorcounters\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERRORCOUNTERS, TOKEN_TAG_CMDSYTX}},
    // 92
    {"%s /cx[/ex]/sx start initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // 93
    {"%s /cx[/ex]/sx stop initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // 94
    {"%s /cx[/ex]/sx show initialization\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_INITIALIZATION, TOKEN_TAG_CMDSYTX}},
    // 95
    {"%s /cx[/ex]/sx start locate\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_START, TOKEN_LOCATE, TOKEN_TAG_CMDSYTX}},
    // 96
    {"%s /cx[/ex]/sx stop locate\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_STOP, TOKEN_LOCATE, TOKEN_TAG_CMDSYTX}},
    // 97
    {"%s /cx[/ex]/sx show securitykey keyid\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_KEYID, TOKEN_TAG_CMDSYTX}},
    // 98
    {"%s /cx[/ex]/sx add hotsparedrive [DGs=<N|0,1,2...>] [enclaffinity]\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_ADD, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 99
    {"%s /cx[/ex]/sx delete hotsparedrive\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 100
    {"%s /cx[/ex]/sx spinup\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINUP, TOKEN_TAG_CMDSYTX}},
    // 101
    {"%s /cx[/ex]/sx spindown\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINDOWN, TOKEN_TAG_CMDSYTX}},
    // 102
    {"%s /cx[/ex]/sx set online\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_ONLINE, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 103
    {"%s /cx[/ex]/sx set offline\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_OFFLINE, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 104
    {"%s /cx[/ex]/sx set missing\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_MISSING, TOKEN_TAG_CMDSYTX}},
    // 105
    {"%s /cx[/ex]/sx set jbod\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_CMDSYTX}},
    // 106
    {"%s /cx[/ex]/sx set security=on\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_TAG_CMDSYTX}},
    // 107
    {"%s /cx[/ex]/sx set good [force]\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_GOOD, TOKEN_TAG_CMDSYTX}},
    // 108
    {"%s /cx[/ex]/sx show scnvram\n",
     97, 3, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SCNVRAM, TOKEN_TAG_CMDSYTX}},
    // 109
    {"%s /cx[/ex]/sx clear scnvram\n",
     97, 3, 4, {TOKEN_TAG_SLOT, TOKEN_CLEAR, TOKEN_SCNVRAM, TOKEN_TAG_CMDSYTX}},
    // 110
    {"%s /cx set challengeval\n",
     99, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CHALLENGEVAL, TOKEN_TAG_CMDSYTX}},
    // 111
    {"%s /cx verify challengeval\n",
     99, 3, 4, {TOKEN_TAG_CTRL, TOKEN_VERIFY, TOKEN_CHALLENGEVAL, TOKEN_TAG_CMDSYTX}},
    // 112
    {"%s /cx[/ex]/sx insert dg=A array=B row=C\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_INSERT, TOKEN_TAG_CMDSYTX}},
    // 113
    {"%s /cx/vx set emulationType=0|1|2\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_EMULATION_TYPE, TOKEN_TAG_CMDSYTX}},
    // 114
    {"%s /cx/vx set Unmap=<On|Off>\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_UNMAP, TOKEN_TAG_CMDSYTX}},
    // 115
    {"%s /cx/vx show Unmap\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_UNMAP, TOKEN_TAG_CMDSYTX}},
    // 116
    {"%s /cx/vx set cbsize=0|1|2 cbmode=0|1|2|3|4|7\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_CACHEBYPASSSIZE, TOKEN_TAG_CMDSYTX}},
    // 117
    {"%s /cx/vx set wrcache=WT|WB|AWB\n",
     35, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_CMDSYTX}},
    // 118
    {"%s /cx/vx set wrcache=WT|WB|FWB\n",
     35, 2, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_CMDSYTX}},
    // 119
    {"%s /cx/vx set wrcache=WT|WB|AWB\n",
     35, 3, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_CMDSYTX}},
    // 120
    {"%s /cx/vx set rdcache=RA|NoRA\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_RC, TOKEN_TAG_CMDSYTX}},
    // 121
    {"%s /cx/vx set iopolicy=Cached|Direct\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_IOPOLICY, TOKEN_TAG_CMDSYTX}},
    // 122
    {"%s /cx/vx set accesspolicy=RW|RO|Blocked|RmvBlkd\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_ACCPOLICY, TOKEN_TAG_CMDSYTX}},
    // 123
    {"%s /cx/vx set pdcache=On|Off|Default\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PDCACHE, TOKEN_TAG_CMDSYTX}},
    // 124
    {"%s /cx/vx set name=<NameString>\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_NAME, TOKEN_TAG_CMDSYTX}},
    // 125
    {"%s /cx/vx set HostAccess=ExclusiveAccess|SharedAccess\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_HOSTACCESS, TOKEN_TAG_CMDSYTX}},
    // 126
    {"%s /cx/vx set autobgi=On|Off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_AUTOBGI, TOKEN_TAG_CMDSYTX}},
    // 127
    {"%s /cx/vx set pi=Off\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_CMDSYTX}},
    // 128
    {"%s /cx/vx show\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 129
    {"%s /cx/vx show all [logfile[=filename]]\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 130
    {"%s /cx/vx show init\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // 131
    {"%s /cx/vx show cc|consistencycheck\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // 132
    {"%s /cx/vx show erase\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 133
    {"%s /cx/vx show migrate\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_MIGRATE, TOKEN_TAG_CMDSYTX}},
    // 134
    {"%s /cx/vx show bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // 135
    {"%s /cx/vx show autobgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_AUTOBGI, TOKEN_TAG_CMDSYTX}},
    // 136
    {"%s /cx set consistencycheck|cc[=off|seq|conc] [delay=value]\n"
     "\tstarttime=yyyy/mm/dd hh [excludevd=x-y,z|none]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // 137
    {"%s /cx show cc|consistencycheck\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // 138
    {"%s /cx show ocr\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OCR, TOKEN_TAG_CMDSYTX}},
    // 139
    {"%s /cx set ocr=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OCR, TOKEN_TAG_CMDSYTX}},
    // 140
    {"%s /cx show sesmultipathcfg\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMULTIPATHCFG, TOKEN_TAG_CMDSYTX}},
    // 141
    {"%s /cx set sesmultipathcfg=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMULTIPATHCFG, TOKEN_TAG_CMDSYTX}},
    // 142
    {"%s /cx/vx start init [Full] [Force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // 143
    {"%s /cx/vx start erase [simple|normal|thorough|standard] [patternA=<val>]\n"
     "\t[patternB=<val>]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 144
    {"%s /cx/vx start cc|consistencycheck [Force]\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_CC, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 145
    {"%s /cx/vx start migrate type=raidx [option=add|remove\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y] [Force]\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_MIGRATE, TOKEN_TAG_CMDSYTX}},
    // 146
    {"%s /cx/vx stop init\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_INIT, TOKEN_TAG_CMDSYTX}},
    // 147
    {"%s /cx/vx stop erase\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 148
    {"%s /cx/vx stop cc|consistencycheck\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_CC, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 149
    {"%s /cx/vx stop bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // 150
    {"%s /cx/vx pause cc|consistencycheck\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // 151
    {"%s /cx/vx pause bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // 152
    {"%s /cx/vx resume cc|consistencycheck\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_CC, TOKEN_TAG_CMDSYTX}},
    // 153
    {"%s /cx/vx resume bgi\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_BGI, TOKEN_TAG_CMDSYTX}},
    // 154
    {"%s /cx show\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 155
    {"%s /cx show all [noforeign] [logfile[=filename]]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 156
    {"%s /cx show preservedcache\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PRESERVED_CACHE, TOKEN_TAG_CMDSYTX}},
    // 157
    {"%s /cx/vx delete preservedcache [force]\n",
     46, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_PRESERVED_CACHE, TOKEN_TAG_CMDSYTX}},
    // 158
    {"%s /cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7] [parallel [force]] [chunksize=<val>]\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 159
    {"%s /cx[/ex]/sx download status\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // 160
    {"%s /cx/ex download src=<filepath> [ mode=5 | [forceActivate] mode=7] [bufferid=<val>] [chunksize=<val>]\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 161
    {"%s /cx/ex download src=<filepath> mode=e [offline] [forceActivate [delay=<val>]] [bufferid=<val>] [chunksize=<val>]\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 162
    {"%s /cx/ex download mode=f [offline] [delay=<val>] [bufferid=<val>]\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 163
    {"%s /cx[/ex]/sx download src=<filepath> mode= E [offline] [activatenow [delay=<val>] ] [chunksize=<val>]\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 164
    {"%s /cx[/ex]/sx download  mode= F [offline] [delay=<val>]\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 165
    {"%s /cx[/ex]/sx secureerase [force]\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_SECUREERASE, TOKEN_TAG_CMDSYTX}},
    // 166
    {"%s /cx[/ex]/sx start erase [simple| normal| thorough | standard| threepass | crypto]\n"
     "\t[patternA=<val>] [patternB=<val>]\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 167
    {"%s /cx[/ex]/sx start sanitize < cryptoerase| blockErase > [ause]\n",
     19, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_SANITIZE, TOKEN_TAG_CMDSYTX}},
    // 168
    {"%s /cx[/ex]/sx start sanitize overwrite [ause] [invert] [overwritecount=<val>]\n"
     "\t[pattern=<val>] | blockerase | cryptoerase\n",
     19, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_SANITIZE, TOKEN_TAG_CMDSYTX}},
    // 169
    {"%s /cx[/ex]/sx stop erase\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 170
    {"%s /cx[/ex]/sx show erase\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_CMDSYTX}},
    // 171
    {"%s /cx[/ex]/sx show sanitize\n",
     18, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SANITIZE, TOKEN_TAG_CMDSYTX}},
    // 172
    {"%s /cx[/ex]/sx show jbod\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_JBOD, TOKEN_TAG_SUMMARY, TOKEN_TAG_CMDSYTX}},
    // 173
    {"%s /cx[/ex]/sx show jbod all\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_JBOD, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 174
    {"%s /cx[/ex]/sx del jbod [force]\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_JBOD, TOKEN_FORCE, TOKEN_TAG_CMDSYTX}},
    // 175
    {"%s /cx[/ex]/sx set bootdrive=<on|off>\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // 176
    {"%s /cx/vx set bootdrive=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // 177
    {"%s /cx show bootdrive\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // 178
    {"%s /cx show bootwithpinnedcache\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 179
    {"%s /cx set bootwithpinnedcache=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_CMDSYTX}},
    // 180
    {"%s /cx show activityforlocate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 181
    {"%s /cx set activityforlocate=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 182
    {"%s /cx show copyback\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 183
    {"%s /cx set copyback=<on|off> type=ctrl|smartssd|smarthdd|all\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 184
    {"%s /cx show jbod\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 185
    {"%s /cx set jbod=<on|off> [force]\n",
     27, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 186
    {"%s /cx set autorebuild=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 187
    {"%s /cx set ldlimit=<default|max>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LDRESTRICT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 188
    {"%s /cx show autorebuild\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 189
    {"%s /cx set autoconfig [= < none | R0 [immediate] | JBOD > [usecurrent] ]\n"
     "\t[usecurrent] - applies the configuration to the drives present now;\n"
     "\tR0 - configures each unconfigured good drive as a RAID 0 virtual drive;\n"
     "\timmediate - applies R0 at once to the drives present now;\n"
     "\tJBOD - exposes the unconfigured drives as JBOD; none - turns it off\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 190
    {"%s /cx set autoconfig [= < none | R0 [immediate] | JBOD > [usecurrent] ]\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 191
    {"%s /cx set autoconfig = < none | JBOD >\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 192
    {"%s /cx show autoconfig\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 193
    {"%s /cx show cachebypass\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 194
    {"%s /cx set cachebypass=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 195
    {"%s /cx show usefdeonlyencrypt\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 196
    {"%s /cx set usefdeonlyencrypt=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 197
    {"%s /cx show prcorrectunconfiguredareas\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 198
    {"%s /cx set prcorrectunconfiguredareas=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 199
    {"%s /cx show batterywarning\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 200
    {"%s /cx set batterywarning=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 201
    {"%s /cx show abortcconerror\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 202
    {"%s /cx set abortcconerror=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 203
    {"%s /cx show ncq\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 204
    {"%s /cx set ncq=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 205
    {"%s /cx show maintainpdfailhistory\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 206
    {"%s /cx set maintainpdfailhistory=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 207
    {"%s /cx show restorehotspare\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 208
    {"%s /cx set restorehotspare=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 209
    {"%s /cx set bios [state=<on|off>] [Mode=<SOE|PE|IE|SME>] [abs=<on|off>]\n"
     "\t[bootwithpinnedcache=<on|off>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 210
    {"%s /cx show bios\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 211
    {"%s /cx show alarm\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 212
    {"%s /cx set alarm=<on|off|silence>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 213
    {"%s /cx show deviceorderbyfirmware\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FIRMWAREDEVICEORDER, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 214
    {"%s /cx set deviceorderbyfirmware=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FIRMWAREDEVICEORDER, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 215
    {"%s /cx show foreignautoimport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 216
    {"%s /cx set foreignautoimport=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 217
    {"%s /cx show directpdmapping\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 218
    {"%s /cx set directpdmapping=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 219
    {"%s /cx show rebuildrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 220
    {"%s /cx set rebuildrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 221
    {"%s /cx show loadbalancemode\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 222
    {"%s /cx set loadbalancemode=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 223
    {"%s /cx show eghs\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 224
    {"%s /cx set eghs [state=<on|off>] [eug=<on|off>] [smarter=<on|off>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 225
    {"%s /cx show cacheflushint\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 226
    {"%s /cx set cacheflushint=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 227
    {"%s /cx show prrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 228
    {"%s /cx set prrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 229
    {"%s /cx show ccrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 230
    {"%s /cx set ccrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 231
    {"%s /cx show bgirate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 232
    {"%s /cx set bgirate =<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 233
    {"%s /cx show dpm\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 234
    {"%s /cx start dpm\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_START, TOKEN_TAG_CMDSYTX}},
    // 235
    {"%s /cx stop dpm\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_STOP, TOKEN_TAG_CMDSYTX}},
    // 236
    {"%s /cx[/ex]/sx show dpmstat type =  HIST | LCT | RA | EXT [logfile[=filename]]\n",
     102, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DPMSTAT, TOKEN_TAG_CMDSYTX}},
};

const int kSyntaxRowsACount = static_cast<int>(sizeof kSyntaxRowsA / sizeof kSyntaxRowsA[0]);

} // namespace quovarn::help
