// Detailed rows of the help table, rows 792 to 949, and the closing note (row 950).

#include "commands/help/HelpRows.h"

#include "parser/TokenIds.h"

namespace quovarn::help {

using namespace quovarn::parser;

const HelpRowRecord kDetailedRowsC[] = {
    // 792
    {"NAME: Compare firmware version on the controller\n"
     "\n"
     "SYNTAX: %s /cx compare firmware ver =<firmware version>\n"
     "\n"
     "DESCRIPTION: This command compares firmware version on the controller.\n"
     "OPTIONS:\n"
     "    ver - <firmware version>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FIRMWARE, TOKEN_TAG_DETAILED}},
    // 793
    {"NAME: Upload BIOS image\n"
     "\n"
     "SYNTAX: %s /cx get bios file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads BIOS image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_BIOS, TOKEN_TAG_DETAILED}},
    // 794
    {"NAME: Upload Firmware image\n"
     "\n"
     "SYNTAX: %s /cx get firmware  file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads firmware image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FIRMWARE, TOKEN_TAG_DETAILED}},
    // 795
    {"NAME: Upload MPB image\n"
     "\n"
     "SYNTAX: %s /cx get mpb  file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads MPB image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_MPB, TOKEN_TAG_DETAILED}},
    // 796
    {"NAME: Upload FWbackup  image\n"
     "\n"
     "SYNTAX: %s /cx get fwbackup  file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads FWbackup  image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FWBACKUP, TOKEN_TAG_DETAILED}},
    // 797
    {"NAME: Upload NVDATA image\n"
     "\n"
     "SYNTAX: %s /cx get nvdata file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads NVDATA image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_NVDATA, TOKEN_TAG_DETAILED}},
    // 798
    {"NAME: Upload Flash image\n"
     "\n"
     "SYNTAX: %s /cx get flash  file=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads flash image.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FLASH, TOKEN_TAG_DETAILED}},
    // 799
    {"NAME: Set pcilinkspeed\n"
     "\n"
     "SYNTAX: %s /cx set  pcilinkspeed = <speed>\n"
     "\n"
     "DESCRIPTION: This command sets pcilinkspeed.\n"
     "OPTIONS:\n"
     "    pcilinkspeed - <speed>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     68, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PCI_SET_LINKSPEED, TOKEN_TAG_DETAILED}},
    // 800
    {"NAME: Set SBR\n"
     "\n"
     "SYNTAX: %s /cx set sbr\n"
     "\n"
     "DESCRIPTION: This command sets SBR.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_SBR, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 801
    {"NAME: Show PHY information.\n"
     "\n"
     "SYNTAX: %s /cx/px show\n"
     "\n"
     "DESCRIPTION: This command shows PHY information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_PHY, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 802
    {"NAME: Show Lane information.\n"
     "\n"
     "SYNTAX: %s /cx/lnx show\n"
     "\n"
     "DESCRIPTION: This command shows lane information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/lnx - specifies the PCIe lane where X is the lane index\n",
     111, 255, 5, {TOKEN_TAG_IT, TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 803
    {"NAME: Show Lane information.\n"
     "\n"
     "SYNTAX: %s /cx/lnx show\n"
     "\n"
     "DESCRIPTION: This command shows lane information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/lnx - specifies the PCIe lane where X is the lane index\n",
     111, 3, 5, {TOKEN_TAG_IT, TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 804
    {"NAME: Show Link config information.\n"
     "\n"
     "SYNTAX: %s /cx show linkconfig\n"
     "\n"
     "DESCRIPTION: This command shows link config information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LINK_INFO, TOKEN_TAG_DETAILED}},
    // 805
    {"NAME: Set PCIe Link configuration.\n"
     "\n"
     "SYNTAX: %s /cx set linkconfig [conname=cx,cy] configid=<val>\n"
     "\n"
     "DESCRIPTION: This command sets PCIe Link configuration.\n"
     "OPTIONS:\n"
     "    conname - <cx,cy>\n"
     "    configid - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_DETAILED}},
    // 806
    {"NAME: Set PCIe Link configuration.\n"
     "\n"
     "SYNTAX: %s /cx set linkconfig [conname=cx,cy] configid=<val>\n"
     "\n"
     "DESCRIPTION: This command sets PCIe Link configuration.\n"
     "OPTIONS:\n"
     "    conname - <cx,cy>\n"
     "    configid - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_DETAILED}},
    // 807
    {"NAME: Show PHY information.\n"
     "\n"
     "SYNTAX: %s /cx/px show all\n"
     "\n"
     "DESCRIPTION: This command shows PHY information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 5, {TOKEN_PHY, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 808
    {"NAME: Set BBU properties on controller\n"
     "\n"
     "SYNTAX: %s /cx/bbu set [ learnDelayInterval=<val> | bbuMode=<val>\n"
     "\t| autoLearnMode=<val> | powermode=sleep |\n"
     "\twriteaccess=sealed ]\n"
     "\n"
     "DESCRIPTION: This command sets BBU properties on controller.\n"
     "OPTIONS:\n"
     "    learnDelayInterval - <val>\n"
     "    bbuMode - <val>\n"
     "    autoLearnMode - <val>\n"
     "    powermode - one of sleep\n"
     "    writeaccess - <sealed>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     30, 0, 3, {TOKEN_TAG_SET, TOKEN_TAG_BBU, TOKEN_TAG_DETAILED}},
    // 809
    {"NAME: Show Available BBU Modes\n"
     "\n"
     "SYNTAX: %s /cx/bbu show modes\n"
     "\n"
     "DESCRIPTION: This command shows available BBU Modes.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_MODES, TOKEN_TAG_DETAILED}},
    // 810
    {"NAME: Show BBU properties on controller\n"
     "\n"
     "SYNTAX: %s /cx/bbu show properties\n"
     "\n"
     "DESCRIPTION: This command shows BBU properties on controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_PROP, TOKEN_TAG_DETAILED}},
    // 811
    {"NAME: Show BBU properties on controller\n"
     "\n"
     "SYNTAX: %s /cx/bbu show gasgauge Offset=xxxx Numbytes=n\n"
     "\n"
     "DESCRIPTION: This command shows BBU properties on controller.\n"
     "OPTIONS:\n"
     "    Offset - <xxxx>\n"
     "    Numbytes - <n>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_GASGAUGEGEEPDATA, TOKEN_TAG_DETAILED}},
    // 812
    {"NAME: Retention Test on BBU\n"
     "\n"
     "SYNTAX: %s /cx/bbu start retentiontest\n"
     "\n"
     "DESCRIPTION: Retention Test on BBU.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     65, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_DETAILED}},
    // 813
    {"NAME: Show Battery Backup Unit status\n"
     "\n"
     "SYNTAX: %s /cx/bbu show\n"
     "\n"
     "DESCRIPTION: This command shows battery Backup Unit status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 3, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 814
    {"NAME: Show Battery Backup Unit status\n"
     "\n"
     "SYNTAX: %s /cx/bbu show all\n"
     "\n"
     "DESCRIPTION: This command shows battery Backup Unit status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 815
    {"NAME: Show Battery Backup Unit status\n"
     "\n"
     "SYNTAX: %s /cx/bbu show status\n"
     "\n"
     "DESCRIPTION: This command shows battery Backup Unit status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // 816
    {"NAME: Learning Cycle on BBU\n"
     "\n"
     "SYNTAX: %s /cx/bbu start learn\n"
     "\n"
     "DESCRIPTION: Learning Cycle on BBU.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // 817
    {"NAME: Set the date and time for the Battery\n"
     "\n"
     "SYNTAX: %s /cx/bbu set mfg file=<file path>\n"
     "\n"
     "DESCRIPTION: This command sets the date and time for the Battery.\n"
     "OPTIONS:\n"
     "    file - <file path>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     22, 0, 4, {TOKEN_TAG_BBU, TOKEN_SET, TOKEN_MFG, TOKEN_TAG_DETAILED}},
    // 818
    {"NAME: Learning Cycle on holdcell\n"
     "\n"
     "SYNTAX: %s /cx/hc start learn\n"
     "\n"
     "DESCRIPTION: Learning Cycle on holdcell.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // 819
    {"NAME: Retention Test on holdcell\n"
     "\n"
     "SYNTAX: %s /cx/hc start retentiontest\n"
     "\n"
     "DESCRIPTION: Retention Test on holdcell.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     65, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_DETAILED}},
    // 820
    {"NAME: Show holdcell status\n"
     "\n"
     "SYNTAX: %s /cx/hc show\n"
     "\n"
     "DESCRIPTION: This command shows holdcell status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     0, 0, 3, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 821
    {"NAME: Show holdcell status\n"
     "\n"
     "SYNTAX: %s /cx/hc show all\n"
     "\n"
     "DESCRIPTION: This command shows holdcell status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 822
    {"NAME: Show holdcell status\n"
     "\n"
     "SYNTAX: %s /cx/hc show status\n"
     "\n"
     "DESCRIPTION: This command shows holdcell status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // 823
    {"NAME: Show Battery Backup Unit learn\n"
     "\n"
     "SYNTAX: %s /cx/bbu show learn\n"
     "\n"
     "DESCRIPTION: This command shows battery Backup Unit learn.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/bbu - specifies the battery backup unit\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // 824
    {"NAME: Show holdcell learn\n"
     "\n"
     "SYNTAX: %s /cx/hc show learn\n"
     "\n"
     "DESCRIPTION: This command shows holdcell learn.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/hc - specifies the holdcell (energy pack)\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_DETAILED}},
    // 825
    {"NAME: Show Drive KeyID\n"
     "\n"
     "SYNTAX: %s /cx show securitykey keyid\n"
     "\n"
     "DESCRIPTION: This command shows drive KeyID.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITYKEY, TOKEN_TAG_DETAILED}},
    // 826
    {"NAME: Start Patrol read\n"
     "\n"
     "SYNTAX: %s /cx start pr|patrolread\n"
     "\n"
     "DESCRIPTION: This command starts patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 827
    {"NAME: Stop Patrol read\n"
     "\n"
     "SYNTAX: %s /cx stop pr|patrolread\n"
     "\n"
     "DESCRIPTION: This command stops patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 828
    {"NAME: Pause Patrol read\n"
     "\n"
     "SYNTAX: %s /cx pause pr|patrolread\n"
     "\n"
     "DESCRIPTION: This command pauses patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_PAUSE, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 829
    {"NAME: Resume Patrol read\n"
     "\n"
     "SYNTAX: %s /cx resume pr|patrolread\n"
     "\n"
     "DESCRIPTION: This command resumes patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_RESUME, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 830
    {"NAME: Show Patrol read\n"
     "\n"
     "SYNTAX: %s /cx show pr|patrolRead\n"
     "\n"
     "DESCRIPTION: This command shows patrol read.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 831
    {"NAME: Show PowerMonitoring Info\n"
     "\n"
     "SYNTAX: %s /cx show powermonitoringinfo\n"
     "\n"
     "DESCRIPTION: This command shows powerMonitoring Info.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_POWER_MONITORING, TOKEN_TAG_DETAILED}},
    // 832
    {"NAME: Show LD restriction Info\n"
     "\n"
     "SYNTAX: %s /cx show ldlimit\n"
     "\n"
     "DESCRIPTION: This command shows LD restriction Info.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LDRESTRICT, TOKEN_TAG_DETAILED}},
    // 833
    {"NAME: Set Patrol read option\n"
     "\n"
     "SYNTAX: %s /cx set patrolread [=[[on mode=<auto|manual> ]| off]]\n"
     "\t[starttime=<yyyy/mm/dd hh>] [maxconcurrentpd=<value>]\n"
     "\t[includessds=<on|off>] [uncfgareas=on|off]]]\n"
     "%s /cx set patrolread [delay=<value>]\n"
     "%s /cx set patrolread [includessds=<on|off>]\n"
     "%s /cx set patrolread [uncfgareas=<on|off>]\n"
     "%s /cx set patrolread [maxconcurrentpd=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets patrol read option.\n"
     "OPTIONS:\n"
     "    mode - one of auto, manual\n"
     "    starttime - <yyyy/mm/dd hh>\n"
     "    maxconcurrentpd - <value>\n"
     "    includessds - one of on, off\n"
     "    uncfgareas - one of on, off\n"
     "    delay - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 834
    {"NAME: Set Patrol read option\n"
     "\n"
     "SYNTAX: %s /cx set patrolread [=[[on mode=<auto|manual> ]| off]]\n"
     "\t[starttime=<yyyy/mm/dd hh>] [maxconcurrentpd=<value>]\n"
     "\t[includessds=<on|off>] [uncfgareas=on|off]]]\n"
     "%s /cx set patrolread [delay=<value>]\n"
     "%s /cx set patrolread [includessds=<on|off>]\n"
     "%s /cx set patrolread [uncfgareas=<on|off>]\n"
     "%s /cx set patrolread [maxconcurrentpd=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets patrol read option.\n"
     "OPTIONS:\n"
     "    mode - one of auto, manual\n"
     "    starttime - <yyyy/mm/dd hh>\n"
     "    maxconcurrentpd - <value>\n"
     "    includessds - one of on, off\n"
     "    uncfgareas - one of on, off\n"
     "    delay - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 835
    {"NAME: Set Patrol read option\n"
     "\n"
     "SYNTAX: %s /cx set patrolread [=[[on mode=<auto|manual> ]| off]]\n"
     "\t[starttime=<yyyy/mm/dd hh>] [maxconcurrentpd=<value>]\n"
     "\t[includessds=<on|off>] [uncfgareas=on|off]]]\n"
     "%s /cx set patrolread [delay=<value>]\n"
     "%s /cx set patrolread [includessds=<on|off>]\n"
     "%s /cx set patrolread [uncfgareas=<on|off>]\n"
     "%s /cx set patrolread [maxconcurrentpd=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets patrol read option.\n"
     "OPTIONS:\n"
     "    mode - one of auto, manual\n"
     "    starttime - <yyyy/mm/dd hh>\n"
     "    maxconcurrentpd - <value>\n"
     "    includessds - one of on, off\n"
     "    uncfgareas - one of on, off\n"
     "    delay - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_DETAILED}},
    // 836
    {"NAME: Shows the controllers BadBlocks\n"
     "\n"
     "SYNTAX: %s /cx show badblocks\n"
     "\n"
     "DESCRIPTION: This command shows the controllers BadBlocks.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BADBLOCKS, TOKEN_TAG_DETAILED}},
    // 837
    {"NAME: Erases the flash on Adapter.\n"
     "\n"
     "SYNTAX: %s /cx flasherase\n"
     "\n"
     "DESCRIPTION: Erases the flash on Adapter.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_FLASHERASE, TOKEN_TAG_DETAILED}},
    // 838
    {"NAME: Shutdown the adapter.\n"
     "\n"
     "SYNTAX: %s /cx shutdown\n"
     "\n"
     "DESCRIPTION: This command shuts down the adapter.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     55, 2, 3, {TOKEN_TAG_CTRL, TOKEN_SHUTDOWN, TOKEN_TAG_DETAILED}},
    // 839
    {"NAME: Downgrades the Firmware on Adapter.\n"
     "\n"
     "SYNTAX: %s /cx transform iKR\n"
     "\n"
     "DESCRIPTION: Downgrades the Firmware on Adapter.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TRANSFORM, TOKEN_TAG_DETAILED}},
    // 840
    {"NAME: Restarts the Adapter.\n"
     "\n"
     "SYNTAX: %s /cx restart\n"
     "\n"
     "DESCRIPTION: Restarts the Adapter.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_RESTART, TOKEN_TAG_DETAILED}},
    // 841
    {"NAME: Show SubOEMId of the controller\n"
     "\n"
     "SYNTAX: %s /cx show SubOEMId\n"
     "\n"
     "DESCRIPTION: This command shows subOEMId of the controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     59, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUBOEMID, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 842
    {"NAME: Set SubOEMId of the controller\n"
     "\n"
     "SYNTAX: %s /cx set SubOEMId=<val>\n"
     "\n"
     "DESCRIPTION: This command sets subOEMId of the controller.\n"
     "OPTIONS:\n"
     "    SubOEMId - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     59, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUBOEMID, TOKEN_TAG_DETAILED}},
    // 843
    {"NAME: Show MFG data of the controller\n"
     "\n"
     "SYNTAX: %s /cx show MFG\n"
     "\n"
     "DESCRIPTION: This command shows MFG data of the controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     82, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MFG, TOKEN_TAG_DETAILED}},
    // 844
    {"NAME: Set MFG data of the controller\n"
     "\n"
     "SYNTAX: %s /cx set MFG file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command sets MFG data of the controller.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     66, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_DETAILED}},
    // 845
    {"NAME: Shows information about the Bad Block Table.\n"
     "\n"
     "SYNTAX: %s /cx/vx show BBMT\n"
     "\n"
     "DESCRIPTION: This command shows information about the Bad Block Table.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     69, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BBMT, TOKEN_TAG_DETAILED}},
    // 846
    {"NAME: Clears Bad Block Table.\n"
     "\n"
     "SYNTAX: %s /cx/vx delete BBMT\n"
     "\n"
     "DESCRIPTION: Clears Bad Block Table.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     69, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_BBMT, TOKEN_TAG_DETAILED}},
    // 847
    {"NAME: Clears NVRAM on Adapter.\n"
     "\n"
     "SYNTAX: %s /cx delete NVRAM\n"
     "\n"
     "DESCRIPTION: Clears NVRAM on Adapter.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     70, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_NVRAM, TOKEN_TAG_DETAILED}},
    // 848
    {"NAME: Get Hardware Device page\n"
     "\n"
     "SYNTAX: %s /cx get HWDevice deviceType=<val> [bus=<val> slaveAddress=<val>]\n"
     "\t[file=<filepath>]\n"
     "\n"
     "DESCRIPTION: This command gets hardware Device page.\n"
     "OPTIONS:\n"
     "    deviceType - <val>\n"
     "    bus - <val>\n"
     "    slaveAddress - <val>\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     58, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_HW_DEVICE, TOKEN_TAG_DETAILED}},
    // 849
    {"NAME: Set Hardware Device page\n"
     "\n"
     "SYNTAX: %s /cx set HWDevice deviceType=<val> [bus=<val> slaveAddress=<val>]\n"
     "\tfile=<filepath>\n"
     "\n"
     "DESCRIPTION: This command sets hardware Device page.\n"
     "OPTIONS:\n"
     "    deviceType - <val>\n"
     "    bus - <val>\n"
     "    slaveAddress - <val>\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     58, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_HW_DEVICE, TOKEN_TAG_DETAILED}},
    // 850
    {"NAME: Show dequeuelog\n"
     "\n"
     "SYNTAX: %s /cx show dequeuelog file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command shows dequeuelog.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DEQUEUELOG, TOKEN_TAG_DETAILED}},
    // 851
    {"NAME: Shows all the available Controller Memory Scrub patterns\n"
     "\n"
     "SYNTAX: %s /cx show memscrubpatterns\n"
     "\n"
     "DESCRIPTION: This command shows all the available Controller Memory Scrub patterns.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     71, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MEMSCRUBPATTERNS, TOKEN_TAG_DETAILED}},
    // 852
    {"NAME: Set Controller Memory Scrub pattern\n"
     "\n"
     "SYNTAX: %s /cx set memscrubpattern = <value> [force]\n"
     "\n"
     "DESCRIPTION: This command sets controller Memory Scrub pattern.\n"
     "OPTIONS:\n"
     "    memscrubpattern - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     71, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MEMSCRUBPATTERN, TOKEN_TAG_DETAILED}},
    // 853
    {"NAME: Set personality on controller\n"
     "\n"
     "SYNTAX: %s /cx set personality=RAID|HBA|JBOD\n"
     "\n"
     "DESCRIPTION: This command sets personality on controller.\n"
     "OPTIONS:\n"
     "    personality - one of RAID, HBA, JBOD\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSONALITY, TOKEN_TAG_DETAILED}},
    // 854
    {"NAME: Set personality on controller\n"
     "\n"
     "SYNTAX: %s /cx set personality=RAID|HBA|eHBA\n"
     "\n"
     "DESCRIPTION: This command sets personality on controller.\n"
     "OPTIONS:\n"
     "    personality - one of RAID, HBA, eHBA\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSONALITY, TOKEN_TAG_DETAILED}},
    // 855
    {"NAME: Set personality on controller\n"
     "\n"
     "SYNTAX: %s /cx set personality=RAID|HBA|JBOD\n"
     "\n"
     "DESCRIPTION: This command sets personality on controller.\n"
     "OPTIONS:\n"
     "    personality - one of RAID, HBA, JBOD\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERSONALITY, TOKEN_TAG_DETAILED}},
    // 856
    {"NAME: Show personality\n"
     "\n"
     "SYNTAX: %s /cx show personality\n"
     "\n"
     "DESCRIPTION: This command shows personality.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 857
    {"NAME: Set profile on controller\n"
     "\n"
     "SYNTAX: %s /cx set profile profileid=<id>\n"
     "\n"
     "DESCRIPTION: This command sets profile on controller.\n"
     "OPTIONS:\n"
     "    profileid - <id>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PROFILE, TOKEN_TAG_DETAILED}},
    // 858
    {"NAME: Show profile list\n"
     "\n"
     "SYNTAX: %s /cx show profile\n"
     "\n"
     "DESCRIPTION: This command shows profile list.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PROFILE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 859
    {"NAME: Set immediateio on controller\n"
     "\n"
     "SYNTAX: %s /cx set immediateio=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets immediateio on controller.\n"
     "OPTIONS:\n"
     "    immediateio - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_IMMEDIATE_IO, TOKEN_TAG_DETAILED}},
    // 860
    {"NAME: Set largeiosupport on controller\n"
     "\n"
     "SYNTAX: %s /cx set largeiosupport=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets largeiosupport on controller.\n"
     "OPTIONS:\n"
     "    largeiosupport - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_DETAILED}},
    // 861
    {"NAME: Set SCSI unmap on controller\n"
     "\n"
     "SYNTAX: %s /cx set unmap=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets SCSI unmap on controller.\n"
     "OPTIONS:\n"
     "    unmap - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_UNMAP, TOKEN_TAG_DETAILED}},
    // 862
    {"NAME: Set driveactivityled on controller\n"
     "\n"
     "SYNTAX: %s /cx set driveactivityled=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets driveactivityled on controller.\n"
     "OPTIONS:\n"
     "    driveactivityled - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_DETAILED}},
    // 863
    {"NAME: Enable or Disable Flush writeverify on controller\n"
     "\n"
     "SYNTAX: %s /cx set flushwriteverify=<on|off>\n"
     "\n"
     "DESCRIPTION: This command enables or Disable Flush writeverify on controller.\n"
     "OPTIONS:\n"
     "    flushwriteverify - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_DETAILED}},
    // 864
    {"NAME: Show flushwriteverify\n"
     "\n"
     "SYNTAX: %s /cx show flushwriteverify\n"
     "\n"
     "DESCRIPTION: This command shows flushwriteverify.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 865
    {"NAME: Show SCSI unmap\n"
     "\n"
     "SYNTAX: %s /cx show unmap\n"
     "\n"
     "DESCRIPTION: This command shows SCSI unmap.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_UNMAP, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 866
    {"NAME: Show largeiosupport\n"
     "\n"
     "SYNTAX: %s /cx show largeiosupport\n"
     "\n"
     "DESCRIPTION: This command shows largeiosupport.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 867
    {"NAME: Show immediateio\n"
     "\n"
     "SYNTAX: %s /cx show immediateio\n"
     "\n"
     "DESCRIPTION: This command shows immediateio.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_IMMEDIATE_IO, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 868
    {"NAME: Show driveactivityled\n"
     "\n"
     "SYNTAX: %s /cx show driveactivityled\n"
     "\n"
     "DESCRIPTION: This command shows driveactivityled.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 869
    {"NAME: Write cache on JBODs.\n"
     "\n"
     "SYNTAX: %s /cx set jbodwritecache=on|off|default\n"
     "\n"
     "DESCRIPTION: Write cache on JBODs.\n"
     "OPTIONS:\n"
     "    jbodwritecache - one of on, off, default\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_JBODWRITECACHE, TOKEN_TAG_DETAILED}},
    // 870
    {"NAME: Write cache on JBODs.\n"
     "\n"
     "SYNTAX: %s /cx set jbodwritecache=on|off|default\n"
     "\n"
     "DESCRIPTION: Write cache on JBODs.\n"
     "OPTIONS:\n"
     "    jbodwritecache - one of on, off, default\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_JBODWRITECACHE, TOKEN_TAG_DETAILED}},
    // 871
    {"NAME: Show Write cache\n"
     "\n"
     "SYNTAX: %s /cx show jbodwritecache\n"
     "\n"
     "DESCRIPTION: This command shows write cache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 255, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 872
    {"NAME: Show Write cache\n"
     "\n"
     "SYNTAX: %s /cx show jbodwritecache\n"
     "\n"
     "DESCRIPTION: This command shows write cache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 3, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 873
    {"NAME: Show PD Fail Event log.\n"
     "\n"
     "SYNTAX: %s /cx show pdfailevents [lastoneday] [lastseqnum=<val>] [file=<filepath>]\n"
     "\n"
     "DESCRIPTION: This command shows PD Fail Event log.\n"
     "OPTIONS:\n"
     "    lastseqnum - <val>\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PDFAILEVENTS, TOKEN_TAG_DETAILED}},
    // 874
    {"NAME: Set pd failure event options on controller\n"
     "\n"
     "SYNTAX: %s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n"
     "\n"
     "DESCRIPTION: This command sets pd failure event options on controller.\n"
     "OPTIONS:\n"
     "    detectionType - <val>\n"
     "    correctiveaction - <val>\n"
     "    errorThreshold - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_DETAILED}},
    // 875
    {"NAME: Set pd failure event options on controller\n"
     "\n"
     "SYNTAX: %s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n"
     "\n"
     "DESCRIPTION: This command sets pd failure event options on controller.\n"
     "OPTIONS:\n"
     "    detectionType - <val>\n"
     "    correctiveaction - <val>\n"
     "    errorThreshold - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_DETAILED}},
    // 876
    {"NAME: show pd failure event options\n"
     "\n"
     "SYNTAX: %s /cx show pdfaileventoptions\n"
     "\n"
     "DESCRIPTION: This command shows pd failure event options.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 255, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 877
    {"NAME: show pd failure event options\n"
     "\n"
     "SYNTAX: %s /cx show pdfaileventoptions\n"
     "\n"
     "DESCRIPTION: This command shows pd failure event options.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 3, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 878
    {"NAME: Show VD VF mapping\n"
     "\n"
     "SYNTAX: %s /cx/vx show vfmap\n"
     "\n"
     "DESCRIPTION: This command shows VD VF mapping.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_VFMAP, TOKEN_TAG_DETAILED}},
    // 879
    {"NAME: Sets VD VF mapping\n"
     "\n"
     "SYNTAX: %s /cx/vx set vfmap [VF=<val> | PF] access=RW|RO|Blocked|Hidden\n"
     "\n"
     "DESCRIPTION: This command sets VD VF mapping.\n"
     "OPTIONS:\n"
     "    VF - <val>\n"
     "    access - one of RW, RO, Blocked, Hidden\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     35, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_VFMAP, TOKEN_TAG_DETAILED}},
    // 880
    {"NAME: Set NVMeThermalPollInterval on controller\n"
     "\n"
     "SYNTAX: %s /cx set nvmeThermalPollInterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets NVMeThermalPollInterval on controller.\n"
     "OPTIONS:\n"
     "    nvmeThermalPollInterval - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_NVMETHERMALPOLLINTERVAL, TOKEN_TAG_DETAILED}},
    // 881
    {"NAME: Show NVMeThermalPollInterval\n"
     "\n"
     "SYNTAX: %s /cx show nvmeThermalPollInterval\n"
     "\n"
     "DESCRIPTION: This command shows NVMeThermalPollInterval.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_NVMETHERMALPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 882
    {"NAME: show every information of the controller\n"
     "\n"
     "SYNTAX: %s /cx show aliLog [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows every information of the controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MW_ALILOG, TOKEN_TAG_DETAILED}},
    // 883
    {"NAME: SET Controller Config\n"
     "\n"
     "SYNTAX: %s /cx set config file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command sets controller Config.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     92, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CONFIG, TOKEN_TAG_DETAILED}},
    // 884
    {"NAME: GET Controller Config\n"
     "\n"
     "SYNTAX: %s /cx get config file=<fileName>\n"
     "\n"
     "DESCRIPTION: This command gets controller Config.\n"
     "OPTIONS:\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     92, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_CONFIG, TOKEN_TAG_DETAILED}},
    // 885
    {"NAME: Make the drive group Transport Ready/Clear\n"
     "\n"
     "SYNTAX: %s /cx/dx set transport=on|off [EDHSP=on|off] [SDHSP=on|off]\n"
     "\n"
     "DESCRIPTION: Make the drive group Transport Ready/Clear.\n"
     "OPTIONS:\n"
     "    transport - one of on, off\n"
     "    EDHSP - one of on, off\n"
     "    SDHSP - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/dx - specifies the drive group where X is the drive group index\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_TRANSPORT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 886
    {"NAME: Set largeQueueDepth on controller\n"
     "\n"
     "SYNTAX: %s /cx set largeQD=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets largeQueueDepth on controller.\n"
     "OPTIONS:\n"
     "    largeQD - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEQDEPTH, TOKEN_TAG_DETAILED}},
    // 887
    {"NAME: Show largeQueueDepth\n"
     "\n"
     "SYNTAX: %s /cx show largeQD\n"
     "\n"
     "DESCRIPTION: This command shows largeQueueDepth.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEQDEPTH, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 888
    {"NAME: Enable Firmware Debug Variables\n"
     "\n"
     "SYNTAX: %s /cx set debug type=<value> option=<value> [level=<value in hex>]\n"
     "\n"
     "DESCRIPTION: This command enables firmware Debug Variables.\n"
     "OPTIONS:\n"
     "    type - <value>\n"
     "    option - <value>\n"
     "    level - <value in hex>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_DETAILED}},
    // 889
    {"NAME: Resetting the Firmware Debug Variables\n"
     "\n"
     "SYNTAX: %s /cx set debug reset all\n"
     "\n"
     "DESCRIPTION: Resetting the Firmware Debug Variables.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_DETAILED}},
    // 890
    {"NAME: Show Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx show snapdump\n"
     "\n"
     "DESCRIPTION: This command shows snapdump information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 255, 4, {TOKEN_TAG_CTRL, TOKEN_SNAPDUMP, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 891
    {"NAME: Show Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx show snapdump\n"
     "\n"
     "DESCRIPTION: This command shows snapdump information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 2, 4, {TOKEN_TAG_CTRL, TOKEN_SNAPDUMP, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 892
    {"NAME: Sets Snapdump state information\n"
     "\n"
     "SYNTAX: %s /cx set snapdump state=on|off\n"
     "\n"
     "DESCRIPTION: This command sets snapdump state information.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_STATE, TOKEN_TAG_DETAILED}},
    // 893
    {"NAME: Sets Snapdump state information\n"
     "\n"
     "SYNTAX: %s /cx set snapdump state=on|off\n"
     "\n"
     "DESCRIPTION: This command sets snapdump state information.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_STATE, TOKEN_TAG_DETAILED}},
    // 894
    {"NAME: Sets Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx set snapdump [ savecount=<value> | delayocr=<value> | preboottrace=<on|off> ]\n"
     "\n"
     "DESCRIPTION: This command sets snapdump information.\n"
     "OPTIONS:\n"
     "    savecount - <value>\n"
     "    delayocr - <value>\n"
     "    preboottrace - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 255, 7, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_SAVECOUNT, TOKEN_DELAYOCR, TOKEN_PREBOOTTRACE, TOKEN_TAG_DETAILED}},
    // 895
    {"NAME: Sets Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx set snapdump [ savecount=<value> | delayocr=<value> | preboottrace=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets snapdump information.\n"
     "OPTIONS:\n"
     "    savecount - <value>\n"
     "    delayocr - <value>\n"
     "    preboottrace - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 2, 7, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_SAVECOUNT, TOKEN_DELAYOCR, TOKEN_PREBOOTTRACE, TOKEN_TAG_DETAILED}},
    // 896
    {"NAME: Gets Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx get snapdump [ id=[ all | <value> file=<fileName>] ] [norttdump]\n"
     "\n"
     "DESCRIPTION: This command gets snapdump information.\n"
     "OPTIONS:\n"
     "    id - <[>\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_DETAILED}},
    // 897
    {"NAME: Gets Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx get snapdump [ id=[ all | <value> file=<fileName>] ] [norttdump]\n"
     "\n"
     "DESCRIPTION: This command gets snapdump information.\n"
     "OPTIONS:\n"
     "    id - <[>\n"
     "    file - <fileName>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_DETAILED}},
    // 898
    {"NAME: Gets Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx get snapdump\n"
     "\n"
     "DESCRIPTION: This command gets snapdump information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_DETAILED}},
    // 899
    {"NAME: Delete Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx delete snapdump [force]\n"
     "\n"
     "DESCRIPTION: This command deletes snapdump information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SNAPDUMP, TOKEN_TAG_DETAILED}},
    // 900
    {"NAME: Delete Snapdump information\n"
     "\n"
     "SYNTAX: %s /cx delete snapdump [force]\n"
     "\n"
     "DESCRIPTION: This command deletes snapdump information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     112, 2, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SNAPDUMP, TOKEN_TAG_DETAILED}},
    // 901
    {"NAME: Gets rttdump information\n"
     "\n"
     "SYNTAX: %s get rttdump\n"
     "\n"
     "DESCRIPTION: This command gets rttdump information.\n",
     95, 0, 3, {TOKEN_TAG_GET, TOKEN_RTTDUMP, TOKEN_TAG_DETAILED}},
    // 902
    {"NAME: Gets OTC logs\n"
     "\n"
     "SYNTAX: %s get otc [folder=<name>]\n"
     "\n"
     "DESCRIPTION: This command gets OTC logs.\n"
     "OPTIONS:\n"
     "    folder - <name>\n",
     95, 0, 4, {TOKEN_TAG_GET, TOKEN_TAG_IT, TOKEN_OTC, TOKEN_TAG_DETAILED}},
    // 903
    {"NAME: Show Cache Offload information\n"
     "\n"
     "SYNTAX: %s /cx show colinfo\n"
     "\n"
     "DESCRIPTION: This command shows cache Offload information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     79, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COLINFO, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 904
    {"NAME: Deletes Cache Offload information\n"
     "\n"
     "SYNTAX: %s /cx delete colinfo\n"
     "\n"
     "DESCRIPTION: Deletes Cache Offload information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     79, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COLINFO, TOKEN_TAG_DEL, TOKEN_TAG_DETAILED}},
    // 905
    {"NAME: Show Host Trace Buffer parameters\n"
     "\n"
     "SYNTAX: %s /cx show htbparams\n"
     "\n"
     "DESCRIPTION: This command shows host Trace Buffer parameters.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 906
    {"NAME: Disable posting Host trace buffer\n"
     "\n"
     "SYNTAX: %s /cx set htbparams=off\n"
     "\n"
     "DESCRIPTION: This command disables posting Host trace buffer.\n"
     "OPTIONS:\n"
     "    htbparams - <off>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 907
    {"NAME: Set Host Trace Buffer parameters\n"
     "\n"
     "SYNTAX: %s /cx set htbparams [= on] maxsize=<value> minsize=<value> decrementsize=<value>\n"
     "\n"
     "DESCRIPTION: This command sets host Trace Buffer parameters.\n"
     "OPTIONS:\n"
     "    maxsize - <value>\n"
     "    minsize - <value>\n"
     "    decrementsize - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 908
    {"NAME: Show JBOD Host LED Management\n"
     "\n"
     "SYNTAX: %s /cx show jbodhostledmgmt\n"
     "\n"
     "DESCRIPTION: This command shows JBOD Host LED Management.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 2, 4, {TOKEN_TAG_CTRL, TOKEN_JBODHOSTLEDMGMT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 909
    {"NAME: Enable / Disable JBOD Host LED Management\n"
     "\n"
     "SYNTAX: %s /cx set jbodhostledmgmt=on|off\n"
     "\n"
     "DESCRIPTION: This command enables / Disable JBOD Host LED Management.\n"
     "OPTIONS:\n"
     "    jbodhostledmgmt - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_JBODHOSTLEDMGMT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 910
    {"NAME: Show Failed NVMe Devices\n"
     "\n"
     "SYNTAX: %s /cx show failedNvmeDevices\n"
     "\n"
     "DESCRIPTION: This command shows failed NVMe Devices.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     103, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_FAILEDNVMEDEVICES, TOKEN_TAG_DETAILED}},
    // 911
    {"NAME: Show NVMe init repair status\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show repair\n"
     "\n"
     "DESCRIPTION: This command shows NVMe init repair status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 912
    {"NAME: Start NVMe init repair\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start repair [force]\n"
     "\n"
     "DESCRIPTION: This command starts NVMe init repair.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_START, TOKEN_TAG_DETAILED}},
    // 913
    {"NAME: Stop NVMe init repair\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop repair\n"
     "\n"
     "DESCRIPTION: This command stops NVMe init repair.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_STOP, TOKEN_TAG_DETAILED}},
    // 914
    {"NAME: Show certificate slot chain status\n"
     "\n"
     "SYNTAX: %s /cx show security spdm slotgroup=xx slot=yy\n"
     "\n"
     "DESCRIPTION: This command shows certificate slot chain status.\n"
     "OPTIONS:\n"
     "    slotgroup - <xx>\n"
     "    slot - <yy>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 915
    {"NAME: Export certificate slot chain\n"
     "\n"
     "SYNTAX: %s /cx export security spdm slotgroup=xx slot=yy subject=subjectfile file=filename\n"
     "\n"
     "DESCRIPTION: This command exports certificate slot chain.\n"
     "OPTIONS:\n"
     "    slotgroup - <xx>\n"
     "    slot - <yy>\n"
     "    subject - <subjectfile>\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_EXPORT, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 916
    {"NAME: Import certificate slot chain\n"
     "\n"
     "SYNTAX: %s /cx import security spdm slotgroup=xx slot=yy file=filename [seal]\n"
     "\n"
     "DESCRIPTION: This command imports certificate slot chain.\n"
     "OPTIONS:\n"
     "    slotgroup - <xx>\n"
     "    slot - <yy>\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IMPORT, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 917
    {"NAME: Invalidate certificate chain slot for a particular slotgroup/slot combination\n"
     "\n"
     "SYNTAX: %s /cx set security spdm slotgroup=xx slot=yy invalidate [force]\n"
     "\n"
     "DESCRIPTION: This command invalidates certificate chain slot for a particular slotgroup/slot combination.\n"
     "OPTIONS:\n"
     "    slotgroup - <xx>\n"
     "    slot - <yy>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 918
    {"NAME: Read certificate chainslot for a particular slotgroup/slot combination\n"
     "\n"
     "SYNTAX: %s /cx get security spdm slotgroup=xx slot=yy file=filename\n"
     "\n"
     "DESCRIPTION: This command reads certificate chainslot for a particular slotgroup/slot combination.\n"
     "OPTIONS:\n"
     "    slotgroup - <xx>\n"
     "    slot - <yy>\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_DETAILED}},
    // 919
    {"NAME: show smartPollDAInterval\n"
     "\n"
     "SYNTAX: %s /cx show smartPollDAInterval\n"
     "\n"
     "DESCRIPTION: This command shows smartPollDAInterval.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     113, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DA_SMARTPOLLINTERVAL, TOKEN_TAG_DETAILED}},
    // 920
    {"NAME: set smartPollDAInterval\n"
     "\n"
     "SYNTAX: %s /cx set smartPollDAInterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets smartPollDAInterval.\n"
     "OPTIONS:\n"
     "    smartPollDAInterval - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     113, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DA_SMARTPOLLINTERVAL, TOKEN_TAG_DETAILED}},
    // 921
    {"NAME: show pdspindownatshutdown\n"
     "\n"
     "SYNTAX: %s /cx show pdspindownatshutdown\n"
     "\n"
     "DESCRIPTION: This command shows pdspindownatshutdown.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, TOKEN_TAG_DETAILED}},
    // 922
    {"NAME: set pdspindownatshutdown\n"
     "\n"
     "SYNTAX: %s /cx set pdspindownatshutdown {[sashdd=<on|off>] [satahdd=<on|off>] [sasssd=<on|off>] [satassd=<on|off>] [nvmessd=<on|off>]}\n"
     "\n"
     "DESCRIPTION: This command sets pdspindownatshutdown.\n"
     "OPTIONS:\n"
     "    sashdd - one of on, off\n"
     "    satahdd - one of on, off\n"
     "    sasssd - one of on, off\n"
     "    satassd - one of on, off\n"
     "    nvmessd - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, TOKEN_TAG_DETAILED}},
    // 923
    {"NAME: show inactivity timer print for Enhanced FW logging during Boot\n"
     "\n"
     "SYNTAX: %s /cx show inactivityprint\n"
     "\n"
     "DESCRIPTION: This command shows inactivity timer print for Enhanced FW logging during Boot.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ENABLE_INACTIVITY_PRINT, TOKEN_TAG_DETAILED}},
    // 924
    {"NAME: set inactivity timer print for Enhanced FW logging during Boot\n"
     "\n"
     "SYNTAX: %s /cx set inactivityprint=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets inactivity timer print for Enhanced FW logging during Boot.\n"
     "OPTIONS:\n"
     "    inactivityprint - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLE_INACTIVITY_PRINT, TOKEN_TAG_DETAILED}},
    // 925
    {"NAME: show parity read cache bypass\n"
     "\n"
     "SYNTAX: %s /cx show parityreadcachebypass\n"
     "\n"
     "DESCRIPTION: This command shows parity read cache bypass.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PARITYREAD_CACHEBYPASS, TOKEN_TAG_DETAILED}},
    // 926
    {"NAME: set parity read cache bypass\n"
     "\n"
     "SYNTAX: %s /cx set parityreadcachebypass=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets parity read cache bypass.\n"
     "OPTIONS:\n"
     "    parityreadcachebypass - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PARITYREAD_CACHEBYPASS, TOKEN_TAG_DETAILED}},
    // 927
    {"NAME: show Slow array threshold logic\n"
     "\n"
     "SYNTAX: %s /cx show overrideSlowArrayThresholds\n"
     "\n"
     "DESCRIPTION: This command shows slow array threshold logic.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, TOKEN_TAG_DETAILED}},
    // 928
    {"NAME: Sets the Slow array threshold logic\n"
     "\n"
     "SYNTAX: %s /cx set overrideSlowArrayThresholds=<on|off> [force]\n"
     "\n"
     "DESCRIPTION: This command sets the Slow array threshold logic.\n"
     "OPTIONS:\n"
     "    overrideSlowArrayThresholds - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, TOKEN_TAG_DETAILED}},
    // 929
    {"NAME: shows controller temperature\n"
     "\n"
     "SYNTAX: %s /cx show temperature\n"
     "\n"
     "DESCRIPTION: This command shows controller temperature.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TEMPERATURE, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 930
    {"NAME: Show PCIe Reference Clock\n"
     "\n"
     "SYNTAX: %s /cx show refClk\n"
     "\n"
     "DESCRIPTION: This command shows PCIe Reference Clock.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 255, 5, {TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 931
    {"NAME: Show PCIe Reference Clock\n"
     "\n"
     "SYNTAX: %s /cx show refClk\n"
     "\n"
     "DESCRIPTION: This command shows PCIe Reference Clock.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 3, 5, {TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 932
    {"NAME: Set PCIe Reference Clock setting\n"
     "\n"
     "SYNTAX: %s /cx set refClk = 0|1|2\n"
     "\n"
     "DESCRIPTION: This command sets PCIe Reference Clock setting.\n"
     "OPTIONS:\n"
     "    refClk - one of 0, 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_REFCLOCK, TOKEN_TAG_DETAILED}},
    // 933
    {"NAME: Set PCIe Reference Clock setting\n"
     "\n"
     "SYNTAX: %s /cx set refClk = 0|1|2\n"
     "\n"
     "DESCRIPTION: This command sets PCIe Reference Clock setting.\n"
     "OPTIONS:\n"
     "    refClk - one of 0, 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_REFCLOCK, TOKEN_TAG_DETAILED}},
    // 934
    {"NAME: Show PCIe PERST(PCIe Reset Side-Band Signal) setting\n"
     "\n"
     "SYNTAX: %s /cx show perst\n"
     "\n"
     "DESCRIPTION: This command shows PCIe PERST(PCIe Reset Side-Band Signal) setting.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 255, 5, {TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 935
    {"NAME: Show PCIe PERST(PCIe Reset Side-Band Signal) setting\n"
     "\n"
     "SYNTAX: %s /cx show perst\n"
     "\n"
     "DESCRIPTION: This command shows PCIe PERST(PCIe Reset Side-Band Signal) setting.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 3, 5, {TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 936
    {"NAME: Set PCIe PERST(PCIe Reset Side-Band Signal) setting\n"
     "\n"
     "SYNTAX: %s /cx set perst = 0|1|2\n"
     "\n"
     "DESCRIPTION: This command sets PCIe PERST(PCIe Reset Side-Band Signal) setting.\n"
     "OPTIONS:\n"
     "    perst - one of 0, 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_PERST, TOKEN_TAG_DETAILED}},
    // 937
    {"NAME: Set PCIe PERST(PCIe Reset Side-Band Signal) setting\n"
     "\n"
     "SYNTAX: %s /cx set perst = 0|1|2\n"
     "\n"
     "DESCRIPTION: This command sets PCIe PERST(PCIe Reset Side-Band Signal) setting.\n"
     "OPTIONS:\n"
     "    perst - one of 0, 1, 2\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_PERST, TOKEN_TAG_DETAILED}},
    // 938
    {"NAME: Register Diagnostic Buffer\n"
     "\n"
     "SYNTAX: %s /cx db register type=trace|snapshot [size=<val>] [prodmask=<val>] [iopmask=<val>:<val>] [plmask=<val>:<val>] [irmask=<val>:<val>]\n"
     "\n"
     "DESCRIPTION: This command registers diagnostic Buffer.\n"
     "OPTIONS:\n"
     "    type - one of trace, snapshot\n"
     "    size - <val>\n"
     "    prodmask - <val>\n"
     "    iopmask - <val>\n"
     "    plmask - <val>\n"
     "    irmask - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_REGISTER, TOKEN_TAG_DETAILED}},
    // 939
    {"NAME: Query Diagnostic Buffer\n"
     "\n"
     "SYNTAX: %s /cx db query type=trace|snapshot\n"
     "\n"
     "DESCRIPTION: This command queries diagnostic Buffer.\n"
     "OPTIONS:\n"
     "    type - one of trace, snapshot\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_QUERY, TOKEN_TAG_DETAILED}},
    // 940
    {"NAME: Read Diagnostic Buffer\n"
     "\n"
     "SYNTAX: %s /cx db read type=trace|snapshot file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command reads diagnostic Buffer.\n"
     "OPTIONS:\n"
     "    type - one of trace, snapshot file=<filepath\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_READ, TOKEN_TAG_DETAILED}},
    // 941
    {"NAME: Release Diagnostic Buffer\n"
     "\n"
     "SYNTAX: %s /cx db release type=trace|snapshot\n"
     "\n"
     "DESCRIPTION: This command releases diagnostic Buffer.\n"
     "OPTIONS:\n"
     "    type - one of trace, snapshot\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_RELEASE, TOKEN_TAG_DETAILED}},
    // 942
    {"NAME: Unregister Diagnostic Buffer\n"
     "\n"
     "SYNTAX: %s /cx db unregister type=trace|snapshot\n"
     "\n"
     "DESCRIPTION: This command unregisters diagnostic Buffer.\n"
     "OPTIONS:\n"
     "    type - one of trace, snapshot\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_UNREGISTER, TOKEN_TAG_DETAILED}},
    // 943
    {"NAME: Get Diagnostic Buffer Trigger information\n"
     "\n"
     "SYNTAX: %s /cx db get type= {[master],[event],[ mpi],[ scsi]} | all\n"
     "\n"
     "DESCRIPTION: This command gets diagnostic Buffer Trigger information.\n"
     "OPTIONS:\n"
     "    type - <{>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_TAG_DETAILED}},
    // 944
    {"NAME: Delete Diagnostic Buffer Trigger information\n"
     "\n"
     "SYNTAX: %s /cx db delete type= {[master],[event],[ mpi],[ scsi]} | all\n"
     "\n"
     "DESCRIPTION: This command deletes diagnostic Buffer Trigger information.\n"
     "OPTIONS:\n"
     "    type - <{>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_DEL, TOKEN_TAG_DETAILED}},
    // 945
    {"NAME: show capture Sod Pl Log settings\n"
     "\n"
     "SYNTAX: %s /cx show captureSodPlLogs\n"
     "\n"
     "DESCRIPTION: This command shows capture Sod Pl Log settings.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CAPTURE_SODPLLOGS, TOKEN_TAG_DETAILED}},
    // 946
    {"NAME: Sets the SOD PL Logs capture settings\n"
     "\n"
     "SYNTAX: %s /cx set captureSodPlLogs=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets the SOD PL Logs capture settings.\n"
     "OPTIONS:\n"
     "    captureSodPlLogs - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CAPTURE_SODPLLOGS, TOKEN_TAG_DETAILED}},
    // 947
    {"NAME: Sets Diagnostic Buffer Trigger information\n"
     "\n"
     "SYNTAX: %s /cx db set {[master=<val>] [event EventLogQualifier=<val> EventValue=<val> ]\n"
     "\t[mpi IOCStatus=<val> IOCLogInfo=<val>] [scsi SenseKey=<val> ASC=<val> ASCQ=<val>]}\n"
     "\n"
     "DESCRIPTION: This command sets diagnostic Buffer Trigger information.\n"
     "OPTIONS:\n"
     "    master - <val>\n"
     "    EventLogQualifier - <val>\n"
     "    EventValue - <val>\n"
     "    IOCStatus - <val>\n"
     "    IOCLogInfo - <val>\n"
     "    SenseKey - <val>\n"
     "    ASC - <val>\n"
     "    ASCQ - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 948
    {"NAME: show Auto Select Boot Drive settings\n"
     "\n"
     "SYNTAX: %s /cx show autoSelectBootDrive\n"
     "\n"
     "DESCRIPTION: This command shows auto Select Boot Drive settings.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_AUTOSELECTBOOTDRIVE, TOKEN_TAG_DETAILED}},
    // 949
    {"NAME: Sets the Auto Select Boot Drive settings\n"
     "\n"
     "SYNTAX: %s /cx set autoSelectBootDrive=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets the Auto Select Boot Drive settings.\n"
     "OPTIONS:\n"
     "    autoSelectBootDrive - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_AUTOSELECTBOOTDRIVE, TOKEN_TAG_DETAILED}},
    // 950
    {"\n"
     "\n"
     "Note:\n"
     "     1. Use 'page[=x]'as the last option in all the commands to set the page break.\n"
     "        X=lines per page. E.g. '%s help page=10'\n"
     "     2. Use 'nolog' option to disable debug logging. E.g. '%s show nolog'\n"
     "\n",
     0, 0, 5, {TOKEN_HELP, TOKEN_Q_MARK, TOKEN_HELP_SHT, TOKEN_TAG_CMDSYTX, TOKEN_TAG_DETAILED}},
};

const int kDetailedRowsCCount = static_cast<int>(sizeof kDetailedRowsC / sizeof kDetailedRowsC[0]);

} // namespace quovarn::help
