// Detailed rows of the help table, rows 474 to 632.

#include "commands/help/HelpRows.h"

#include "parser/TokenIds.h"

namespace quovarn::help {

using namespace quovarn::parser;

const HelpRowRecord kDetailedRowsA[] = {
    // 474
    {"NAME: Show maintenance\n"
     "\n"
     "SYNTAX: %s /cx show maintenance\n"
     "\n"
     "DESCRIPTION: This command shows maintenance.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 475
    {"NAME: Set maintenance on controller\n"
     "\n"
     "SYNTAX: %s /cx set maintenance mode=normal|nodevices\n"
     "\n"
     "DESCRIPTION: This command sets maintenance on controller.\n"
     "OPTIONS:\n"
     "    mode - one of normal, nodevices\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MAINTENANCE, TOKEN_TAG_DETAILED}},
    // 476
    {"NAME: Show fwbootregion\n"
     "\n"
     "SYNTAX: %s /cx show fwbootregion\n"
     "\n"
     "DESCRIPTION: This command shows fwbootregion.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     100, 3, 4, {TOKEN_TAG_CTRL, TOKEN_FWBOOTREGION, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 477
    {"NAME: Set fwbootregion on controller\n"
     "\n"
     "SYNTAX: %s /cx set fwbootregion = [Primary|Secondary]\n"
     "\n"
     "DESCRIPTION: This command sets fwbootregion on controller.\n"
     "OPTIONS:\n"
     "    fwbootregion - one of [Primary, Secondary]\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     100, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FWBOOTREGION, TOKEN_TAG_DETAILED}},
    // 478
    {"NAME: ADD Virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|5|6|00|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB|AWB] [nora|ra]\n"
     "\t[direct|cached] [cachevault] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n"
     "\n"
     "DESCRIPTION: This command adds virtual Drive.\n"
     "OPTIONS:\n"
     "    Size - <VD1_Sz>\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "    PDperArray - <x>\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "    AfterVd - <X>\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Spares - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 255, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 479
    {"NAME: ADD Virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|5|6|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi]\n"
     "\t[DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB] [nora|ra]\n"
     "\t[direct|cached] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n"
     "\n"
     "DESCRIPTION: This command adds virtual Drive.\n"
     "OPTIONS:\n"
     "    Size - <VD1_Sz>\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "    PDperArray - <x>\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "    AfterVd - <X>\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Spares - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 2, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 480
    {"NAME: ADD Virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|5|6|10|50|60]\n"
     "\t[Size=<VD1_Sz>,<VD2_Sz>,..|remaining|all] [name=<VDNAME1>,..]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [PDperArray=x] [SED]\n"
     "\t[pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)] [WT|WB|AWB] [nora|ra]\n"
     "\t[direct|cached] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\t[AfterVd=X] [EmulationType=0|1|2] [Spares=[e:]s|[e:]s-x|[e:]s-x,y] [force]\n"
     "\n"
     "DESCRIPTION: This command adds virtual Drive.\n"
     "OPTIONS:\n"
     "    Size - <VD1_Sz>\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "    PDperArray - <x>\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "    AfterVd - <X>\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Spares - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 3, 4, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 481
    {"NAME: ADD RAID0 for Each Physical Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB|AWB] [nora|ra] [direct|cached] [cachevault] [EmulationType=0|1|2]\n"
     "\t[Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\n"
     "DESCRIPTION: This command adds RAID0 for Each Physical Drive.\n"
     "OPTIONS:\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y], all\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 255, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 482
    {"NAME: ADD RAID0 for Each Physical Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB] [nora|ra] [direct|cached] [EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\n"
     "DESCRIPTION: This command adds RAID0 for Each Physical Drive.\n"
     "OPTIONS:\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y], all\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 2, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 483
    {"NAME: ADD RAID0 for Each Physical Drive\n"
     "\n"
     "SYNTAX: %s /cx add vd each r0 [name=<VDNAME1>,..] [drives=[e:]s|[e:]s-x|[e:]s-x,y]|all\n"
     "\t[SED] [pdcache=on|off|default] [pi] [DimmerSwitch(ds)=default|automatic(auto)|\n"
     "\tnone|maximum(max)|MaximumWithoutCaching(maxnocache)]\n"
     "\t[WT|WB|AWB] [nora|ra] [direct|cached] [EmulationType=0|1|2] [Strip=<8|16|32|64|128|256|512|1024>]\n"
     "\n"
     "DESCRIPTION: This command adds RAID0 for Each Physical Drive.\n"
     "OPTIONS:\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y], all\n"
     "    pdcache - one of on, off, default\n"
     "    DimmerSwitch(ds) - one of default, automatic(auto)\n"
     "    EmulationType - one of 0, 1, 2\n"
     "    Strip - one of 8, 16, 32, 64, 128, 256, 512, 1024\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 3, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_EACH, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 484
    {"NAME: Add virtual drive\n"
     "\n"
     "SYNTAX: %s /cx add vd r[0|1|10] [Size=<VD1_Sz>] [name=<VDNAME1>,..]             drives=[e:s|e:s-x|e:s-x,y] [PI]\n"
     "\n"
     "DESCRIPTION: This command adds virtual drive.\n"
     "OPTIONS:\n"
     "    Size - <VD1_Sz>\n"
     "    name - <VDNAME1>\n"
     "    drives - one of [e:s, e:s-x, e:s-x,y]\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IR3, TOKEN_ADD, TOKEN_VD, TOKEN_TAG_DETAILED}},
    // 485
    {"NAME: ADD Lumatier virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx add VD lumatier r[0|1|10]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB|AWB] [assignvds=0,1,2]\n"
     "\n"
     "DESCRIPTION: This command adds lumatier virtual Drive.\n"
     "OPTIONS:\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "    assignvds - <0,1,2>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 255, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_LUMATIER, TOKEN_TAG_DETAILED}},
    // 486
    {"NAME: ADD Lumatier virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx add VD lumatier r[0|1|10]\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y [WT|WB|AWB] [assignvds=0,1,2]\n"
     "\n"
     "DESCRIPTION: This command adds lumatier virtual Drive.\n"
     "OPTIONS:\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "    assignvds - <0,1,2>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     2, 3, 5, {TOKEN_ADD, TOKEN_VD, TOKEN_TAG_CTRL, TOKEN_LUMATIER, TOKEN_TAG_DETAILED}},
    // 487
    {"NAME: Displays enclosure information.\n"
     "\n"
     "SYNTAX: %s /cx/ex show\n"
     "\n"
     "DESCRIPTION: This command displays enclosure information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 488
    {"NAME: Displays detailed enclosure information.\n"
     "\n"
     "SYNTAX: %s /cx/ex show all\n"
     "\n"
     "DESCRIPTION: This command displays detailed enclosure information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 489
    {"NAME: Show extended enclosure status\n"
     "\n"
     "SYNTAX: %s /cx/ex show status [extended]\n"
     "\n"
     "DESCRIPTION: This command shows extended enclosure status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // 490
    {"NAME: Show enclosure/expander phy error counters\n"
     "\n"
     "SYNTAX: %s /cx/ex show phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command shows enclosure/expander phy error counters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 4, {TOKEN_TAG_ENCL, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // 491
    {"NAME: Sets enclosure timestamp to system time\n"
     "\n"
     "SYNTAX: %s /cx/ex set time=systemtime\n"
     "\n"
     "DESCRIPTION: This command sets enclosure timestamp to system time.\n"
     "OPTIONS:\n"
     "    time - <systemtime>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_ENCL, TOKEN_TAG_SET, TOKEN_TIME, TOKEN_TAG_DETAILED}},
    // 492
    {"NAME: Show phy error counters\n"
     "\n"
     "SYNTAX: %s /cx/px show phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command shows phy error counters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 5, {TOKEN_TAG_PHY, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // 493
    {"NAME: Show phy events\n"
     "\n"
     "SYNTAX: %s /cx/px show phyevents\n"
     "\n"
     "DESCRIPTION: This command shows phy events.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 5, {TOKEN_TAG_PHY, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_PHY_EVENTS, TOKEN_TAG_DETAILED}},
    // 494
    {"NAME: Enable or Disable Phy\n"
     "\n"
     "SYNTAX: %s /cx/px set state=on|off\n"
     "\n"
     "DESCRIPTION: This command enables or Disable Phy.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 5, {TOKEN_TAG_PHY, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_STATE, TOKEN_TAG_DETAILED}},
    // 495
    {"NAME: Reset Phy\n"
     "\n"
     "SYNTAX: %s /cx/px reset [hard | errorlog]\n"
     "\n"
     "DESCRIPTION: This command resets phy.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 4, {TOKEN_TAG_PHY, TOKEN_TAG_IT, TOKEN_TAG_RESET, TOKEN_TAG_DETAILED}},
    // 496
    {"NAME: Show Drive/Slot error counters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show errorcounters\n"
     "\n"
     "DESCRIPTION: This command shows drive/Slot error counters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERRORCOUNTERS, TOKEN_TAG_DETAILED}},
    // 497
    {"NAME: Delete event log.\n"
     "\n"
     "SYNTAX: %s /cx delete events\n"
     "\n"
     "DESCRIPTION: This command deletes event log.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_EVENTS, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 498
    {"NAME: Show Event log.\n"
     "\n"
     "SYNTAX: %s /cx show events [ [type= <sincereboot| sinceshutdown| includedeleted|\n"
     "latest=x| ccincon vd=<0,1,...>] [filter=<[info],[warning],[critical],[fatal]>]\n"
     "[file=<filepath>] [logfile[=filename]] ]\n"
     "\n"
     "DESCRIPTION: This command shows event log.\n"
     "OPTIONS:\n"
     "    type - one of sincereboot, sinceshutdown, includedeleted\n"
     "    latest - one of x, ccincon vd=<0,1,...\n"
     "    vd - <0,1,...>\n"
     "    filter - <[info],[warning],[critical],[fatal]>\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_DETAILED}},
    // 499
    {"NAME: Show Event log.\n"
     "\n"
     "SYNTAX: %s /cx show events [logfile[=filename]] ]\n"
     "\n"
     "DESCRIPTION: This command shows event log.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTS, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 500
    {"NAME: Show Event log.\n"
     "\n"
     "SYNTAX: %s /cx show eventloginfo\n"
     "\n"
     "DESCRIPTION: This command shows event log.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_EVENTLOG_INFO, TOKEN_TAG_DETAILED}},
    // 501
    {"NAME: Show Event counters.\n"
     "\n"
     "SYNTAX: %s /cx show eventcounters [type=sas|pcie]\n"
     "\n"
     "DESCRIPTION: This command shows event counters.\n"
     "OPTIONS:\n"
     "    type - one of sas, pcie\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_EVENT_COUNTERS, TOKEN_TAG_DETAILED}},
    // 502
    {"NAME: Delete Event counters.\n"
     "\n"
     "SYNTAX: %s /cx delete eventcounters [type=sas|pcie]\n"
     "\n"
     "DESCRIPTION: This command deletes event counters.\n"
     "OPTIONS:\n"
     "    type - one of sas, pcie\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_DEL, TOKEN_EVENT_COUNTERS, TOKEN_TAG_DETAILED}},
    // 503
    {"NAME: Delete security key\n"
     "\n"
     "SYNTAX: %s /cx delete securitykey\n"
     "\n"
     "DESCRIPTION: This command deletes security key.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 504
    {"NAME: Set KeyID Passphrase Security key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] [VolatileKey=on|off] > | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets keyID Passphrase Security key.\n"
     "OPTIONS:\n"
     "    passphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    VolatileKey - one of on, off\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 505
    {"NAME: Set KeyID Passphrase Security key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] [VolatileKey=on|off] > | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets keyID Passphrase Security key.\n"
     "OPTIONS:\n"
     "    passphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    VolatileKey - one of on, off\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 506
    {"NAME: Set KeyID Passphrase Security key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey < =xxxxxxxx [passphrase=xxxx] [keyid=xxx] > | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets keyID Passphrase Security key.\n"
     "OPTIONS:\n"
     "    passphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 2, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 507
    {"NAME: Set Sasaddress\n"
     "\n"
     "SYNTAX: %s /cx set sasaddress=xxxxxxxx\n"
     "\n"
     "DESCRIPTION: This command sets sasaddress.\n"
     "OPTIONS:\n"
     "    sasaddress - <xxxxxxxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     54, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDRESS, TOKEN_TAG_DETAILED}},
    // 508
    {"NAME: Start Diagnostic on Adapter\n"
     "\n"
     "SYNTAX: %s /cx start diag [duration=<val>]\n"
     "\n"
     "DESCRIPTION: This command starts diagnostic on Adapter.\n"
     "OPTIONS:\n"
     "    duration - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     56, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_DETAILED}},
    // 509
    {"NAME: Start Diagnostic on Adapter\n"
     "\n"
     "SYNTAX: %s /cx start diag [duration=<val>] type=<val>\n"
     "\n"
     "DESCRIPTION: This command starts diagnostic on Adapter.\n"
     "OPTIONS:\n"
     "    duration - <val>\n"
     "    type - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     101, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_DIAG, TOKEN_DURATION, TOKEN_TAG_DETAILED}},
    // 510
    {"NAME: Set keyID Security Key\n"
     "\n"
     "SYNTAX: %s /cx set securitykey < keyid=xxx | file=filename >\n"
     "\n"
     "DESCRIPTION: This command sets keyID Security Key.\n"
     "OPTIONS:\n"
     "    keyid - one of xxx, file=filename\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_KEYID, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 511
    {"NAME: Set Security Key using EKMS\n"
     "\n"
     "SYNTAX: %s /cx set securitykey useekms\n"
     "\n"
     "DESCRIPTION: This command sets security Key using EKMS.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_USE_EKMS, TOKEN_TAG_DETAILED}},
    // 512
    {"NAME: Set Security Key using EKMS\n"
     "\n"
     "SYNTAX: %s /cx set securitykey useekms\n"
     "\n"
     "DESCRIPTION: This command sets security Key using EKMS.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_USE_EKMS, TOKEN_TAG_DETAILED}},
    // 513
    {"NAME: Compare Security key\n"
     "\n"
     "SYNTAX: %s /cx compare securitykey <=xxxxxxxxxx | file=filename>\n"
     "\n"
     "DESCRIPTION: This command compares security key.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 514
    {"NAME: Set termlog on or off\n"
     "\n"
     "SYNTAX: %s /cx set termlog=on|off|offthisboot\n"
     "\n"
     "DESCRIPTION: This command sets termlog on or off.\n"
     "OPTIONS:\n"
     "    termlog - one of on, off, offthisboot\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     41, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // 515
    {"NAME: Set termlog on or off\n"
     "\n"
     "SYNTAX: %s /cx set termlog=on|off|offthisboot\n"
     "\n"
     "DESCRIPTION: This command sets termlog on or off.\n"
     "OPTIONS:\n"
     "    termlog - one of on, off, offthisboot\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     41, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // 516
    {"NAME: Show termlog\n"
     "\n"
     "SYNTAX: %s /cx show termlog [type=config|contents] [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows termlog.\n"
     "OPTIONS:\n"
     "    type - one of config, contents\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // 517
    {"NAME: Delete termlog\n"
     "\n"
     "SYNTAX: %s /cx delete termlog\n"
     "\n"
     "DESCRIPTION: This command deletes termlog.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_TERMLOG, TOKEN_TAG_DETAILED}},
    // 518
    {"NAME: Get Factory settings\n"
     "\n"
     "SYNTAX: %s /cx get factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command gets factory settings.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     62, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // 519
    {"NAME: Set Factory settings\n"
     "\n"
     "SYNTAX: %s /cx set factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command sets factory settings.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     63, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // 520
    {"NAME: Compare Factory settings\n"
     "\n"
     "SYNTAX: %s /cx Compare factorysettings file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command compares factory settings.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     64, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // 521
    {"NAME: Compare Raw Factory settings\n"
     "\n"
     "SYNTAX: %s /cx Compare factorysettings raw file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command compares raw Factory settings.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     64, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY_SETTINGS, TOKEN_TAG_DETAILED}},
    // 522
    {"NAME: Set sesmonitoring on or off\n"
     "\n"
     "SYNTAX: %s /cx set sesmonitoring=on|off\n"
     "\n"
     "DESCRIPTION: This command sets sesmonitoring on or off.\n"
     "OPTIONS:\n"
     "    sesmonitoring - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMONITORING, TOKEN_TAG_DETAILED}},
    // 523
    {"NAME: Show sesmonitoring\n"
     "\n"
     "SYNTAX: %s /cx show sesmonitoring\n"
     "\n"
     "DESCRIPTION: This command shows sesmonitoring.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMONITORING, TOKEN_TAG_DETAILED}},
    // 524
    {"NAME: Set failpdonsmarterror on or off\n"
     "\n"
     "SYNTAX: %s /cx set failpdonsmarterror=on|off\n"
     "\n"
     "DESCRIPTION: This command sets failpdonsmarterror on or off.\n"
     "OPTIONS:\n"
     "    failpdonsmarterror - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTERROR, TOKEN_TAG_DETAILED}},
    // 525
    {"NAME: Show failpdonsmarterror\n"
     "\n"
     "SYNTAX: %s /cx show failpdonsmarterror\n"
     "\n"
     "DESCRIPTION: This command shows failpdonsmarterror.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SMARTERROR, TOKEN_TAG_DETAILED}},
    // 526
    {"NAME: Set security key.\n"
     "\n"
     "SYNTAX: %s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx] [VolatileKey=on|off]> | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets security key.\n"
     "OPTIONS:\n"
     "    oldsecuritykey - <xxxxxxxx>\n"
     "    passphrase - <xxxx>\n"
     "    oldpassphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    VolatileKey - one of on, off\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_DETAILED}},
    // 527
    {"NAME: Set security key.\n"
     "\n"
     "SYNTAX: %s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx] [VolatileKey=on|off]> | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets security key.\n"
     "OPTIONS:\n"
     "    oldsecuritykey - <xxxxxxxx>\n"
     "    passphrase - <xxxx>\n"
     "    oldpassphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    VolatileKey - one of on, off\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_DETAILED}},
    // 528
    {"NAME: Set security key.\n"
     "\n"
     "SYNTAX: %s /cx set securitykey <=xxxxxxxx oldsecuritykey=xxxxxxxx\n"
     "\t[passphrase=xxxx] [oldpassphrase=xxxx] [keyid=xxx]> | file=filename\n"
     "\n"
     "DESCRIPTION: This command sets security key.\n"
     "OPTIONS:\n"
     "    oldsecuritykey - <xxxxxxxx>\n"
     "    passphrase - <xxxx>\n"
     "    oldpassphrase - <xxxx>\n"
     "    keyid - <xxx>\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     43, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITYKEY, TOKEN_OLDSECURITYKEY, TOKEN_TAG_DETAILED}},
    // 529
    {"NAME: Delete virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx/vx del [lumatier] [discardcache] [force]\n"
     "\n"
     "DESCRIPTION: This command deletes virtual Drive.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     4, 0, 6, {TOKEN_TAG_DEL, TOKEN_TAG_VD, TOKEN_LUMATIER, TOKEN_DISCARDCACHE, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 530
    {"NAME: Delete configuration\n"
     "\n"
     "SYNTAX: %s /cx delete config [force]\n"
     "\n"
     "DESCRIPTION: This command deletes configuration.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     4, 0, 5, {TOKEN_TAG_DEL, TOKEN_TAG_CTRL, TOKEN_CONFIG, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 531
    {"NAME: Show Diskgroup\n"
     "\n"
     "SYNTAX: %s /cx/dx show\n"
     "\n"
     "DESCRIPTION: This command shows diskgroup.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dx - specifies the drive group where X is the drive group index\n",
     3, 0, 3, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_TAG_DETAILED}},
    // 532
    {"NAME: Show Diskgroup\n"
     "\n"
     "SYNTAX: %s /cx/dall show lumatier\n"
     "\n"
     "DESCRIPTION: This command shows diskgroup.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dall - specifies all drive groups\n",
     3, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_LUMATIER, TOKEN_TAG_DETAILED}},
    // 533
    {"NAME: Show Mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall show mirror\n"
     "\n"
     "DESCRIPTION: This command shows mirror.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dall - specifies all drive groups\n",
     3, 0, 5, {TOKEN_TAG_SHOW, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // 534
    {"NAME: Spilt Mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall split mirror\n"
     "\n"
     "DESCRIPTION: This command splits mirror.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dall - specifies all drive groups\n",
     72, 0, 5, {TOKEN_SPLIT, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // 535
    {"NAME: Join Mirror\n"
     "\n"
     "SYNTAX: %s /cx/dall add mirror src=<val> [force]\n"
     "\n"
     "DESCRIPTION: This command joins mirror.\n"
     "OPTIONS:\n"
     "    src - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dall - specifies all drive groups\n",
     72, 0, 5, {TOKEN_ADD, TOKEN_DGALL, TOKEN_TAG_DG, TOKEN_MIRROR, TOKEN_TAG_DETAILED}},
    // 536
    {"NAME: Show Diskgroup\n"
     "\n"
     "SYNTAX: %s /cx/dx show all\n"
     "\n"
     "DESCRIPTION: This command shows diskgroup.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dx - specifies the drive group where X is the drive group index\n",
     3, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_DG, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 537
    {"NAME: Show Free space Information\n"
     "\n"
     "SYNTAX: %s /cx show freespace\n"
     "\n"
     "DESCRIPTION: This command shows free space Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     5, 0, 4, {TOKEN_TAG_SHOW, TOKEN_TAG_FREESPC, TOKEN_TAG_CTRL, TOKEN_TAG_DETAILED}},
    // 538
    {"NAME: Show Foreign Configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall show [all] [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command shows foreign Configuration.\n"
     "OPTIONS:\n"
     "    securityKey - <xxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/fall - specifies all foreign configurations\n",
     32, 0, 4, {TOKEN_TAG_SHOW, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 539
    {"NAME: Delete Foreign Configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall del|delete [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command deletes foreign Configuration.\n"
     "OPTIONS:\n"
     "    securityKey - <xxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/fall - specifies all foreign configurations\n",
     32, 0, 4, {TOKEN_TAG_DEL, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 540
    {"NAME: Import or Preview Foreign Configuration\n"
     "\n"
     "SYNTAX: %s /cx/fall import [preview] [securityKey = xxx]\n"
     "\n"
     "DESCRIPTION: This command imports or Preview Foreign Configuration.\n"
     "OPTIONS:\n"
     "    securityKey - <xxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/fall - specifies all foreign configurations\n",
     32, 0, 5, {TOKEN_TAG_IMPORT, TOKEN_TAG_PREVIEW, TOKEN_FOREIGNALL, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 541
    {"NAME: Toggle SSD caching\n"
     "\n"
     "SYNTAX: %s /cx/vx set ssdcaching=on|off\n"
     "\n"
     "DESCRIPTION: Toggle SSD caching.\n"
     "OPTIONS:\n"
     "    ssdcaching - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     35, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_CC, TOKEN_SSDCACHING, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 542
    {"NAME: Make the Virtual drive hidden on or off\n"
     "\n"
     "SYNTAX: %s /cx/vx set hidden=on|off\n"
     "\n"
     "DESCRIPTION: Make the Virtual drive hidden on or off.\n"
     "OPTIONS:\n"
     "    hidden - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 543
    {"NAME: Make the drive group Secure\n"
     "\n"
     "SYNTAX: %s /cx/dx set security=on\n"
     "\n"
     "DESCRIPTION: Make the drive group Secure.\n"
     "OPTIONS:\n"
     "    security - <on>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dx - specifies the drive group where X is the drive group index\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_SECURITY, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 544
    {"NAME: Make the drive group hidden on or off\n"
     "\n"
     "SYNTAX: %s /cx/dx set hidden=on|off\n"
     "\n"
     "DESCRIPTION: Make the drive group hidden on or off.\n"
     "OPTIONS:\n"
     "    hidden - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dx - specifies the drive group where X is the drive group index\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_HIDE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 545
    {"NAME: Show virtual Drive Expansion\n"
     "\n"
     "SYNTAX: %s /cx/vx show expansion\n"
     "\n"
     "DESCRIPTION: This command shows virtual Drive Expansion.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_EXPANSION, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 546
    {"NAME: Expand virtual Drive\n"
     "\n"
     "SYNTAX: %s /cx/vx expand Size=<xx> [expandarray]\n"
     "\n"
     "DESCRIPTION: This command expands virtual Drive.\n"
     "OPTIONS:\n"
     "    Size - <xx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     44, 0, 4, {TOKEN_TAG_VD, TOKEN_EXPAND, TOKEN_SIZE, TOKEN_TAG_DETAILED}},
    // 547
    {"NAME: SET VPD\n"
     "\n"
     "SYNTAX: %s /cx set vpd file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command sets VPD.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     83, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_VPD, TOKEN_TAG_DETAILED}},
    // 548
    {"NAME: GET VPD\n"
     "\n"
     "SYNTAX: %s /cx get vpd file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command gets VPD.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     84, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_VPD, TOKEN_TAG_DETAILED}},
    // 549
    {"NAME: SET PersistentPage\n"
     "\n"
     "SYNTAX: %s /cx set persistentpage file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command sets persistentPage.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     87, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSISTENTPAGE, TOKEN_TAG_DETAILED}},
    // 550
    {"NAME: Show Drive Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show\n"
     "\n"
     "DESCRIPTION: This command shows drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_TAG_SUMMARY, TOKEN_TAG_DETAILED}},
    // 551
    {"NAME: Show Detailed Drive Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show all\n"
     "\n"
     "DESCRIPTION: This command shows detailed Drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 552
    {"NAME: Start Drive Rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start rebuild\n"
     "\n"
     "DESCRIPTION: This command starts drive Rebuild.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // 553
    {"NAME: Stop Drive Rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop rebuild\n"
     "\n"
     "DESCRIPTION: This command stops drive Rebuild.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // 554
    {"NAME: Pause Drive Rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx pause rebuild\n"
     "\n"
     "DESCRIPTION: This command pauses drive Rebuild.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // 555
    {"NAME: Resume Drive Rebuild\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx resume rebuild\n"
     "\n"
     "DESCRIPTION: This command resumes drive Rebuild.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // 556
    {"NAME: Show Drive Rebuild Status\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show rebuild\n"
     "\n"
     "DESCRIPTION: This command shows drive Rebuild Status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_REBUILD, TOKEN_TAG_DETAILED}},
    // 557
    {"NAME: Show Drive's accumulated power on hours\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show poh [ignoreselftest]\n"
     "\n"
     "DESCRIPTION: This command shows drive's accumulated power on hours.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     15, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_POH, TOKEN_TAG_DETAILED}},
    // 558
    {"NAME: Show Drive Smart information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show smart\n"
     "\n"
     "DESCRIPTION: This command shows drive Smart information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     15, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SMART, TOKEN_TAG_DETAILED}},
    // 559
    {"NAME: Show Patrol read\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show patrolread\n"
     "\n"
     "DESCRIPTION: This command shows patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 560
    {"NAME: Start Drive Copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start copyback target=e:s\n"
     "\n"
     "DESCRIPTION: This command starts drive Copyback.\n"
     "OPTIONS:\n"
     "    target - <e:s>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 561
    {"NAME: Stop Drive Copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop copyback\n"
     "\n"
     "DESCRIPTION: This command stops drive Copyback.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 562
    {"NAME: Pause Drive Copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx pause copyback\n"
     "\n"
     "DESCRIPTION: This command pauses drive Copyback.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_PAUSE, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 563
    {"NAME: Resume Drive Copyback\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx resume copyback\n"
     "\n"
     "DESCRIPTION: This command resumes drive Copyback.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESUME, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 564
    {"NAME: Reset Drive PhyErrorCounters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx reset phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command resets drive PhyErrorCounters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // 565
    {"NAME: Reset Drive/Slot ErrorCounters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx reset errorcounters type = 1|2\n"
     "\n"
     "DESCRIPTION: This command resets drive/Slot ErrorCounters.\n"
     "OPTIONS:\n"
     "    type - one of 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_RESET, TOKEN_ERRORCOUNTERS, TOKEN_TAG_DETAILED}},
    // 566
    {"NAME: Show Drive Copyback Status\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show copyback\n"
     "\n"
     "DESCRIPTION: This command shows drive Copyback Status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 567
    {"NAME: Show Drive PhyErrorCounters\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show phyerrorcounters\n"
     "\n"
     "DESCRIPTION: This command shows drive PhyErrorCounters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_DETAILED}},
    // 568
    {"NAME: Start Drive Initialization\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start initialization\n"
     "\n"
     "DESCRIPTION: This command starts drive Initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // 569
    {"NAME: Stop Drive Initialization\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop initialization\n"
     "\n"
     "DESCRIPTION: This command stops drive Initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // 570
    {"NAME: Show Drive initialization Status\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show initialization\n"
     "\n"
     "DESCRIPTION: This command shows drive initialization Status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_INITIALIZATION, TOKEN_TAG_DETAILED}},
    // 571
    {"NAME: Start Drive Locate\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start locate\n"
     "\n"
     "DESCRIPTION: This command starts drive Locate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_LOCATE, TOKEN_TAG_DETAILED}},
    // 572
    {"NAME: Stop Drive Locate\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop locate\n"
     "\n"
     "DESCRIPTION: This command stops drive Locate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_LOCATE, TOKEN_TAG_DETAILED}},
    // 573
    {"NAME: Show Drive KeyID\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show securitykey keyid\n"
     "\n"
     "DESCRIPTION: This command shows drive KeyID.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_KEYID, TOKEN_TAG_DETAILED}},
    // 574
    {"NAME: Add Hot Spare Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx add hotsparedrive [DGs=<N|0,1,2...>] [enclaffinity]\n"
     "\n"
     "DESCRIPTION: This command adds hot Spare Drive.\n"
     "OPTIONS:\n"
     "    DGs - one of N, 0,1,2...\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_ADD, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 575
    {"NAME: Delete Hot Spare Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx delete hotsparedrive\n"
     "\n"
     "DESCRIPTION: This command deletes hot Spare Drive.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_HOTSPARE_DRIVE, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 576
    {"NAME: Spin Up Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx spinup\n"
     "\n"
     "DESCRIPTION: Spin Up Drive.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINUP, TOKEN_TAG_DETAILED}},
    // 577
    {"NAME: Spin Down Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx spindown\n"
     "\n"
     "DESCRIPTION: Spin Down Drive.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_SPINDOWN, TOKEN_TAG_DETAILED}},
    // 578
    {"NAME: Set Drive Online\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set online\n"
     "\n"
     "DESCRIPTION: This command sets drive Online.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_ONLINE, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 579
    {"NAME: Set Drive Offline\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set offline\n"
     "\n"
     "DESCRIPTION: This command sets drive Offline.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_OFFLINE, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 580
    {"NAME: Set Drive Missing\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set missing\n"
     "\n"
     "DESCRIPTION: This command sets drive Missing.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_MISSING, TOKEN_TAG_DETAILED}},
    // 581
    {"NAME: Set Drive JBOD\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set jbod\n"
     "\n"
     "DESCRIPTION: This command sets drive JBOD.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_DETAILED}},
    // 582
    {"NAME: Set Security on JBOD\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set security=on\n"
     "\n"
     "DESCRIPTION: This command sets security on JBOD.\n"
     "OPTIONS:\n"
     "    security - <on>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_TAG_DETAILED}},
    // 583
    {"NAME: Set Drive Good\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set good [force]\n"
     "\n"
     "DESCRIPTION: This command sets drive Good.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SET, TOKEN_GOOD, TOKEN_TAG_DETAILED}},
    // 584
    {"NAME: Show Smart Carrier Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show scnvram\n"
     "\n"
     "DESCRIPTION: This command shows smart Carrier Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     97, 3, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SCNVRAM, TOKEN_TAG_DETAILED}},
    // 585
    {"NAME: Clear Smart Carrier Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx clear scnvram\n"
     "\n"
     "DESCRIPTION: This command clears smart Carrier Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     97, 3, 4, {TOKEN_TAG_SLOT, TOKEN_CLEAR, TOKEN_SCNVRAM, TOKEN_TAG_DETAILED}},
    // 586
    {"NAME: Set Challenge Value\n"
     "\n"
     "SYNTAX: %s /cx set challengeval\n"
     "\n"
     "DESCRIPTION: This command sets challenge Value.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     99, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CHALLENGEVAL, TOKEN_TAG_DETAILED}},
    // 587
    {"NAME: Verify Challenge Value\n"
     "\n"
     "SYNTAX: %s /cx verify challengeval\n"
     "\n"
     "DESCRIPTION: This command verifies challenge Value.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     99, 3, 4, {TOKEN_TAG_CTRL, TOKEN_VERIFY, TOKEN_CHALLENGEVAL, TOKEN_TAG_DETAILED}},
    // 588
    {"NAME: Insert Drive to replace missing drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx insert dg=A array=B row=C\n"
     "\n"
     "DESCRIPTION: This command inserts drive to replace missing drive.\n"
     "OPTIONS:\n"
     "    dg - <A>\n"
     "    array - <B>\n"
     "    row - <C>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_TAG_INSERT, TOKEN_TAG_DETAILED}},
    // 589
    {"NAME: Change Emulation Type setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set emulationType=0|1|2\n"
     "\n"
     "DESCRIPTION: This command changes emulation Type setting.\n"
     "OPTIONS:\n"
     "    emulationType - one of 0, 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_EMULATION_TYPE, TOKEN_TAG_DETAILED}},
    // 590
    {"NAME: set SCSI UNMAP setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set Unmap=<On|Off>\n"
     "\n"
     "DESCRIPTION: This command sets SCSI UNMAP setting.\n"
     "OPTIONS:\n"
     "    Unmap - one of On, Off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_UNMAP, TOKEN_TAG_DETAILED}},
    // 591
    {"NAME: Show SCSI UNMAP setting\n"
     "\n"
     "SYNTAX: %s /cx/vx show Unmap\n"
     "\n"
     "DESCRIPTION: This command shows SCSI UNMAP setting.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_UNMAP, TOKEN_TAG_DETAILED}},
    // 592
    {"NAME: Sets the Cache bypass size and cache bypass mode setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set cbsize=0|1|2 cbmode=0|1|2|3|4|7\n"
     "\n"
     "DESCRIPTION: This command sets the Cache bypass size and cache bypass mode setting.\n"
     "OPTIONS:\n"
     "    cbsize - one of 0, 1, 2 cbmode=0, 1, 2, 3, 4, 7\n"
     "    cbmode - one of 0, 1, 2, 3, 4, 7\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_CACHEBYPASSSIZE, TOKEN_TAG_DETAILED}},
    // 593
    {"NAME: Change Write cache setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set wrcache=WT|WB|AWB\n"
     "\n"
     "DESCRIPTION: This command changes write cache setting.\n"
     "OPTIONS:\n"
     "    wrcache - one of WT, WB, AWB\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     35, 255, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_DETAILED}},
    // 594
    {"NAME: Change Write cache setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set wrcache=WT|WB|FWB\n"
     "\n"
     "DESCRIPTION: This command changes write cache setting.\n"
     "OPTIONS:\n"
     "    wrcache - one of WT, WB, FWB\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     35, 2, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_DETAILED}},
    // 595
    {"NAME: Change Write cache setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set wrcache=WT|WB|AWB\n"
     "\n"
     "DESCRIPTION: This command changes write cache setting.\n"
     "OPTIONS:\n"
     "    wrcache - one of WT, WB, AWB\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     35, 3, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_WRITE_CACHE, TOKEN_TAG_DETAILED}},
    // 596
    {"NAME: Change Read cache setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set rdcache=RA|NoRA\n"
     "\n"
     "DESCRIPTION: This command sets the read cache policy on a virtual drive to\n"
     "         read ahead or no read ahead.\n"
     "OPTIONS:\n"
     "    RA - Read Ahead\n"
     "    NoRA - No Read Ahead\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_RC, TOKEN_TAG_DETAILED}},
    // 597
    {"NAME: Change IO Policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set iopolicy=Cached|Direct\n"
     "\n"
     "DESCRIPTION: This command changes IO Policy.\n"
     "OPTIONS:\n"
     "    iopolicy - one of Cached, Direct\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_IOPOLICY, TOKEN_TAG_DETAILED}},
    // 598
    {"NAME: Change Access Policy\n"
     "\n"
     "SYNTAX: %s /cx/vx set accesspolicy=RW|RO|Blocked|RmvBlkd\n"
     "\n"
     "DESCRIPTION: This command changes access Policy.\n"
     "OPTIONS:\n"
     "    accesspolicy - one of RW, RO, Blocked, RmvBlkd\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_ACCPOLICY, TOKEN_TAG_DETAILED}},
    // 599
    {"NAME: Change PD Cache Setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set pdcache=On|Off|Default\n"
     "\n"
     "DESCRIPTION: This command changes PD Cache Setting.\n"
     "OPTIONS:\n"
     "    pdcache - one of On, Off, Default\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PDCACHE, TOKEN_TAG_DETAILED}},
    // 600
    {"NAME: Change the VD name\n"
     "\n"
     "SYNTAX: %s /cx/vx set name=<NameString>\n"
     "\n"
     "DESCRIPTION: This command changes the VD name.\n"
     "OPTIONS:\n"
     "    name - <NameString>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_NAME, TOKEN_TAG_DETAILED}},
    // 601
    {"NAME: Change the VD Host Access Property\n"
     "\n"
     "SYNTAX: %s /cx/vx set HostAccess=ExclusiveAccess|SharedAccess\n"
     "\n"
     "DESCRIPTION: This command changes the VD Host Access Property.\n"
     "OPTIONS:\n"
     "    HostAccess - one of ExclusiveAccess, SharedAccess\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_HOSTACCESS, TOKEN_TAG_DETAILED}},
    // 602
    {"NAME: Change auto BGI Setting\n"
     "\n"
     "SYNTAX: %s /cx/vx set autobgi=On|Off\n"
     "\n"
     "DESCRIPTION: This command changes auto BGI Setting.\n"
     "OPTIONS:\n"
     "    autobgi - one of On, Off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_AUTOBGI, TOKEN_TAG_DETAILED}},
    // 603
    {"NAME: Make Data Protection Disable\n"
     "\n"
     "SYNTAX: %s /cx/vx set pi=Off\n"
     "\n"
     "DESCRIPTION: Make Data Protection Disable.\n"
     "OPTIONS:\n"
     "    pi - <Off>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_DETAILED}},
    // 604
    {"NAME: Show Virtual drive Information\n"
     "\n"
     "SYNTAX: %s /cx/vx show\n"
     "\n"
     "DESCRIPTION: This command shows virtual drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 605
    {"NAME: Show Virtual drive Information\n"
     "\n"
     "SYNTAX: %s /cx/vx show all [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows virtual drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 606
    {"NAME: Show Initialization progress\n"
     "\n"
     "SYNTAX: %s /cx/vx show init\n"
     "\n"
     "DESCRIPTION: This command shows initialization progress.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // 607
    {"NAME: Show Check Consistency progress\n"
     "\n"
     "SYNTAX: %s /cx/vx show cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command shows check Consistency progress.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // 608
    {"NAME: Show erase progress\n"
     "\n"
     "SYNTAX: %s /cx/vx show erase\n"
     "\n"
     "DESCRIPTION: This command shows erase progress.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 609
    {"NAME: Schedule a consistency check (CC) operation.\n"
     "\n"
     "SYNTAX: %s /cx set consistencycheck|cc[=off|seq|conc] [delay=value]\n"
     "\tstarttime=yyyy/mm/dd hh [excludevd=x-y,z|none]\n"
     "\n"
     "DESCRIPTION: Schedule a consistency check (CC) operation.\n"
     "OPTIONS:\n"
     "    delay - <value>\n"
     "    starttime - <yyyy/mm/dd>\n"
     "    excludevd - one of x-y,z, none\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // 610
    {"NAME: Get Scheduled CC Information.\n"
     "\n"
     "SYNTAX: %s /cx show cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command gets scheduled CC Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // 611
    {"NAME: Show Online Controller Reset state.\n"
     "\n"
     "SYNTAX: %s /cx show ocr\n"
     "\n"
     "DESCRIPTION: This command shows online Controller Reset state.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OCR, TOKEN_TAG_DETAILED}},
    // 612
    {"NAME: Set Online Controller Reset state\n"
     "\n"
     "SYNTAX: %s /cx set ocr=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets online Controller Reset state.\n"
     "OPTIONS:\n"
     "    ocr - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OCR, TOKEN_TAG_DETAILED}},
    // 613
    {"NAME: Show SESVPDAssociationTypeInMultiPathCfg value.\n"
     "\n"
     "SYNTAX: %s /cx show sesmultipathcfg\n"
     "\n"
     "DESCRIPTION: This command shows SESVPDAssociationTypeInMultiPathCfg value.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SESMULTIPATHCFG, TOKEN_TAG_DETAILED}},
    // 614
    {"NAME: Set SESVPDAssociationTypeInMultiPathCfg value\n"
     "\n"
     "SYNTAX: %s /cx set sesmultipathcfg=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets SESVPDAssociationTypeInMultiPathCfg value.\n"
     "OPTIONS:\n"
     "    sesmultipathcfg - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SESMULTIPATHCFG, TOKEN_TAG_DETAILED}},
    // 615
    {"NAME: Show Migrate operation progress\n"
     "\n"
     "SYNTAX: %s /cx/vx show migrate\n"
     "\n"
     "DESCRIPTION: This command shows migrate operation progress.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_MIGRATE, TOKEN_TAG_DETAILED}},
    // 616
    {"NAME: Show Background Initialization progress\n"
     "\n"
     "SYNTAX: %s /cx/vx show bgi\n"
     "\n"
     "DESCRIPTION: This command shows background Initialization progress.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // 617
    {"NAME: Show Auto BGI setting\n"
     "\n"
     "SYNTAX: %s /cx/vx show autobgi\n"
     "\n"
     "DESCRIPTION: This command shows auto BGI setting.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_AUTOBGI, TOKEN_TAG_DETAILED}},
    // 618
    {"NAME: Start Initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx start init [Full] [Force]\n"
     "\n"
     "DESCRIPTION: This command starts initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // 619
    {"NAME: Securely erases virtual drives\n"
     "\n"
     "SYNTAX: %s /cx/vx start erase [simple|normal|thorough|standard] [patternA=<val>]\n"
     "\t[patternB=<val>]\n"
     "\n"
     "DESCRIPTION: Securely erases virtual drives.\n"
     "OPTIONS:\n"
     "    patternA - <val>\n"
     "    patternB - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 620
    {"NAME: Start Check Consistency\n"
     "\n"
     "SYNTAX: %s /cx/vx start cc|consistencycheck [Force]\n"
     "\n"
     "DESCRIPTION: This command starts check Consistency.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_CC, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 621
    {"NAME: Start Migration\n"
     "\n"
     "SYNTAX: %s /cx/vx start migrate type=raidx [option=add|remove\n"
     "\tdrives=[e:]s|[e:]s-x|[e:]s-x,y] [Force]\n"
     "\n"
     "DESCRIPTION: This command starts migration.\n"
     "OPTIONS:\n"
     "    type - <raidx>\n"
     "    option - one of add, remove\n"
     "    drives - one of [e:]s, [e:]s-x, [e:]s-x,y\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_START, TOKEN_MIGRATE, TOKEN_TAG_DETAILED}},
    // 622
    {"NAME: Stop Initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx stop init\n"
     "\n"
     "DESCRIPTION: This command stops initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_INIT, TOKEN_TAG_DETAILED}},
    // 623
    {"NAME: Stop erase\n"
     "\n"
     "SYNTAX: %s /cx/vx stop erase\n"
     "\n"
     "DESCRIPTION: This command stops erase.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 624
    {"NAME: Stop Check Consistency\n"
     "\n"
     "SYNTAX: %s /cx/vx stop cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command stops check Consistency.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 5, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_CC, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 625
    {"NAME: Stop Background Initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx stop bgi\n"
     "\n"
     "DESCRIPTION: This command stops background Initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_STOP, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // 626
    {"NAME: Pause Check Consistency\n"
     "\n"
     "SYNTAX: %s /cx/vx pause cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command pauses check Consistency.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // 627
    {"NAME: Pause Background Initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx pause bgi\n"
     "\n"
     "DESCRIPTION: This command pauses background Initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_PAUSE, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // 628
    {"NAME: Resume Check Consistency\n"
     "\n"
     "SYNTAX: %s /cx/vx resume cc|consistencycheck\n"
     "\n"
     "DESCRIPTION: This command resumes check Consistency.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_CC, TOKEN_TAG_DETAILED}},
    // 629
    {"NAME: Resume Background Initialization\n"
     "\n"
     "SYNTAX: %s /cx/vx resume bgi\n"
     "\n"
     "DESCRIPTION: This command resumes background Initialization.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_RESUME, TOKEN_BGI, TOKEN_TAG_DETAILED}},
    // 630
    {"NAME: show system summary\n"
     "\n"
     "SYNTAX: %s show\n"
     "\n"
     "DESCRIPTION: This command shows system summary.\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_SYSINFO, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 631
    {"NAME: show detailed system information\n"
     "\n"
     "SYNTAX: %s show all\n"
     "\n"
     "DESCRIPTION: This command shows detailed system information.\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_SYSINFO, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 632
    {"NAME: Controller count\n"
     "\n"
     "SYNTAX: %s show ctrlcount\n"
     "\n"
     "DESCRIPTION: Controller count.\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_CTRL_CNT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
};

const int kDetailedRowsACount = static_cast<int>(sizeof kDetailedRowsA / sizeof kDetailedRowsA[0]);

} // namespace quovarn::help
