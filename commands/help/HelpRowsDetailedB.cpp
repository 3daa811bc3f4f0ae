// Detailed rows of the help table, rows 633 to 791.

#include "commands/help/HelpRows.h"

#include "parser/TokenIds.h"

namespace quovarn::help {

using namespace quovarn::parser;

const HelpRowRecord kDetailedRowsB[] = {
    // 633
    {"NAME: Show version information of image\n"
     "\n"
     "SYNTAX: %s show file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command shows version information of image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n",
     0, 0, 4, {TOKEN_FILEPATH, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 634
    {"NAME: Show controller summary\n"
     "\n"
     "SYNTAX: %s /cx show\n"
     "\n"
     "DESCRIPTION: This command shows controller summary.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 635
    {"NAME: Show controller information\n"
     "\n"
     "SYNTAX: %s /cx show all [noforeign] [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows controller information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 636
    {"NAME: Show Preserved Cache\n"
     "\n"
     "SYNTAX: %s /cx show preservedcache\n"
     "\n"
     "DESCRIPTION: This command shows preserved Cache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PRESERVED_CACHE, TOKEN_TAG_DETAILED}},
    // 637
    {"NAME: Delete Preserved Cache\n"
     "\n"
     "SYNTAX: %s /cx/vx delete preservedcache [force]\n"
     "\n"
     "DESCRIPTION: This command deletes preserved Cache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_PRESERVED_CACHE, TOKEN_TAG_DETAILED}},
    // 638
    {"NAME: Download Drive Firmware\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx download src=<filepath> [satabridge] [mode= 5|7] [parallel [force]] [chunksize=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads drive Firmware.\n"
     "OPTIONS:\n"
     "    src - <filepath>\n"
     "    mode - one of 5, 7\n"
     "    chunksize - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 639
    {"NAME: Download Drive Firmware Status\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx download status\n"
     "\n"
     "DESCRIPTION: This command downloads drive Firmware Status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_STATUS, TOKEN_TAG_DETAILED}},
    // 640
    {"NAME: Download Enclosure Firmware\n"
     "\n"
     "SYNTAX: %s /cx/ex download src=<filepath> [ mode=5 | [forceActivate] mode=7] [bufferid=<val>] [chunksize=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads enclosure Firmware.\n"
     "OPTIONS:\n"
     "    src - <filepath>\n"
     "    mode - one of 5\n"
     "    bufferid - <val>\n"
     "    chunksize - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 641
    {"NAME: Download Enclosure Firmware\n"
     "\n"
     "SYNTAX: %s /cx/ex download src=<filepath> mode=e [offline] [forceActivate [delay=<val>]] [bufferid=<val>] [chunksize=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads enclosure Firmware.\n"
     "OPTIONS:\n"
     "    src - <filepath>\n"
     "    mode - <e>\n"
     "    delay - <val>\n"
     "    bufferid - <val>\n"
     "    chunksize - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 642
    {"NAME: Download Enclosure Firmware\n"
     "\n"
     "SYNTAX: %s /cx/ex download mode=f [offline] [delay=<val>] [bufferid=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads enclosure Firmware.\n"
     "OPTIONS:\n"
     "    mode - <f>\n"
     "    delay - <val>\n"
     "    bufferid - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n",
     0, 0, 5, {TOKEN_TAG_ENCL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 643
    {"NAME: Download Drive Firmware\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx download src=<filepath> mode= E [offline] [activatenow [delay=<val>] ] [chunksize=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads drive Firmware.\n"
     "OPTIONS:\n"
     "    src - <filepath>\n"
     "    mode - <E>\n"
     "    delay - <val>\n"
     "    chunksize - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 644
    {"NAME: Download Drive Firmware\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx download  mode= F [offline] [delay=<val>]\n"
     "\n"
     "DESCRIPTION: This command downloads drive Firmware.\n"
     "OPTIONS:\n"
     "    mode - <F>\n"
     "    delay - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_DETAILED}},
    // 645
    {"NAME: Drive Instant Secure Erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx secureerase [force]\n"
     "\n"
     "DESCRIPTION: Drive Instant Secure Erase.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 3, {TOKEN_TAG_SLOT, TOKEN_SECUREERASE, TOKEN_TAG_DETAILED}},
    // 646
    {"NAME: Securely erases non-SED Drives\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start erase [simple| normal| thorough | standard| threepass | crypto]\n"
     "\t[patternA=<val>] [patternB=<val>]\n"
     "\n"
     "DESCRIPTION: Securely erases non-SED Drives.\n"
     "OPTIONS:\n"
     "    patternA - <val>\n"
     "    patternB - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 647
    {"NAME: Sanitize the Drives\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start sanitize < cryptoerase| blockErase > [ause]\n"
     "\n"
     "DESCRIPTION: Sanitize the Drives.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     19, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_SANITIZE, TOKEN_TAG_DETAILED}},
    // 648
    {"NAME: Sanitize the Drives\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx start sanitize overwrite [ause] [invert] [overwritecount=<val>]\n"
     "\t[pattern=<val>] | blockerase | cryptoerase\n"
     "\n"
     "DESCRIPTION: Sanitize the Drives.\n"
     "OPTIONS:\n"
     "    overwritecount - <val>\n"
     "    pattern - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     19, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_START, TOKEN_SANITIZE, TOKEN_TAG_DETAILED}},
    // 649
    {"NAME: Show drive sanitize status.\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show sanitize\n"
     "\n"
     "DESCRIPTION: This command shows drive sanitize status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     18, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_SANITIZE, TOKEN_TAG_DETAILED}},
    // 650
    {"NAME: Stops secure erase\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx stop erase\n"
     "\n"
     "DESCRIPTION: Stops secure erase.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_STOP, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 651
    {"NAME: Show drive secure erase status.\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show erase\n"
     "\n"
     "DESCRIPTION: This command shows drive secure erase status.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_ERASE, TOKEN_TAG_DETAILED}},
    // 652
    {"NAME: Show JBOD Drive Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show jbod\n"
     "\n"
     "DESCRIPTION: This command shows JBOD Drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_JBOD, TOKEN_TAG_SUMMARY, TOKEN_TAG_DETAILED}},
    // 653
    {"NAME: Show Detailed JBOD Drive Information\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show jbod all\n"
     "\n"
     "DESCRIPTION: This command shows detailed JBOD Drive Information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_JBOD, TOKEN_ALL, TOKEN_TAG_DETAILED}},
    // 654
    {"NAME: Delete JBOD Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx del jbod [force]\n"
     "\n"
     "DESCRIPTION: This command deletes JBOD Drive.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 5, {TOKEN_TAG_SLOT, TOKEN_TAG_DEL, TOKEN_JBOD, TOKEN_FORCE, TOKEN_TAG_DETAILED}},
    // 655
    {"NAME: Set/Unset physical drive as Boot Drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx set bootdrive=<on|off>\n"
     "\n"
     "DESCRIPTION: Set/Unset physical drive as Boot Drive.\n"
     "OPTIONS:\n"
     "    bootdrive - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     0, 0, 6, {TOKEN_TAG_SLOT, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // 656
    {"NAME: Set/Unset Virtual Drive as Boot Drive\n"
     "\n"
     "SYNTAX: %s /cx/vx set bootdrive=<on|off>\n"
     "\n"
     "DESCRIPTION: Set/Unset Virtual Drive as Boot Drive.\n"
     "OPTIONS:\n"
     "    bootdrive - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/vx - specifies the virtual drive where X is the vd ID\n",
     0, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // 657
    {"NAME: Show Boot Drive for the controller\n"
     "\n"
     "SYNTAX: %s /cx show bootdrive\n"
     "\n"
     "DESCRIPTION: This command shows boot Drive for the controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_BOOTDRIVE, TOKEN_TAG_DETAILED}},
    // 658
    {"NAME: Set bootwithpinnedcache on controller\n"
     "\n"
     "SYNTAX: %s /cx set bootwithpinnedcache=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets bootwithpinnedcache on controller.\n"
     "OPTIONS:\n"
     "    bootwithpinnedcache - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_DETAILED}},
    // 659
    {"NAME: Show  bootwithpinnedcache\n"
     "\n"
     "SYNTAX: %s /cx show bootwithpinnedcache\n"
     "\n"
     "DESCRIPTION: This command shows  bootwithpinnedcache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ALLOWBOOTWITHPINNEDCACHE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 660
    {"NAME: Set activityforlocate on controller\n"
     "\n"
     "SYNTAX: %s /cx set activityforlocate=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets activityforlocate on controller.\n"
     "OPTIONS:\n"
     "    activityforlocate - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_DETAILED}},
    // 661
    {"NAME: Show activityforlocate\n"
     "\n"
     "SYNTAX: %s /cx show activityforlocate\n"
     "\n"
     "DESCRIPTION: This command shows activityforlocate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ACTIVITYFORLOCATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 662
    {"NAME: Set copyback on controller\n"
     "\n"
     "SYNTAX: %s /cx set copyback=<on|off> type=ctrl|smartssd|smarthdd|all\n"
     "\n"
     "DESCRIPTION: This command sets copyback on controller.\n"
     "OPTIONS:\n"
     "    copyback - one of on, off\n"
     "    type - one of ctrl, smartssd, smarthdd, all\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_COPYBACK, TOKEN_TAG_DETAILED}},
    // 663
    {"NAME: Show copyback\n"
     "\n"
     "SYNTAX: %s /cx show copyback\n"
     "\n"
     "DESCRIPTION: This command shows copyback.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COPYBACK, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 664
    {"NAME: Set jbod on controller\n"
     "\n"
     "SYNTAX: %s /cx set jbod=<on|off> [force]\n"
     "\n"
     "DESCRIPTION: This command sets jbod on controller.\n"
     "OPTIONS:\n"
     "    jbod - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_JBOD, TOKEN_TAG_DETAILED}},
    // 665
    {"NAME: Show jbod\n"
     "\n"
     "SYNTAX: %s /cx show jbod\n"
     "\n"
     "DESCRIPTION: This command shows jbod.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_JBOD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 666
    {"NAME: Set Assemblynumber On Controller\n"
     "\n"
     "SYNTAX: %s /cx set assemblynumber= xxxx\n"
     "\n"
     "DESCRIPTION: This command sets assemblynumber On Controller.\n"
     "OPTIONS:\n"
     "    assemblynumber - <xxxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_DETAILED}},
    // 667
    {"NAME: Show assemblynumber\n"
     "\n"
     "SYNTAX: %s /cx show assemblynumber\n"
     "\n"
     "DESCRIPTION: This command shows assemblynumber.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 668
    {"NAME: Set tracernumber on controller\n"
     "\n"
     "SYNTAX: %s /cx set tracernumber= xxxx\n"
     "\n"
     "DESCRIPTION: This command sets tracernumber on controller.\n"
     "OPTIONS:\n"
     "    tracernumber - <xxxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TRACERNUMBER, TOKEN_TAG_DETAILED}},
    // 669
    {"NAME: Show tracernumber\n"
     "\n"
     "SYNTAX: %s /cx show tracernumber\n"
     "\n"
     "DESCRIPTION: This command shows tracernumber.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     12, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TRACERNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 670
    {"NAME: Set VPD information on Controller\n"
     "\n"
     "SYNTAX: %s /cx set updatevpd file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command sets VPD information on Controller.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_UPDATE_VPD, TOKEN_TAG_DETAILED}},
    // 671
    {"NAME: Show vpd information\n"
     "\n"
     "SYNTAX: %s /cx show vpd\n"
     "\n"
     "DESCRIPTION: This command shows vpd information.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_VPD, TOKEN_TAG_DETAILED}},
    // 672
    {"NAME: Download EFI BIOS image\n"
     "\n"
     "SYNTAX: %s /cx download efibios file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads EFI BIOS image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_EFIBIOS, TOKEN_TAG_DETAILED}},
    // 673
    {"NAME: Download CPLD image\n"
     "\n"
     "SYNTAX: %s /cx download cpld file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads CPLD image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_CPLD, TOKEN_TAG_DETAILED}},
    // 674
    {"NAME: Download PSoC image\n"
     "\n"
     "SYNTAX: %s /cx download psoc file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads PSoC image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_PSOC, TOKEN_TAG_DETAILED}},
    // 675
    {"NAME: Download BIOS image\n"
     "\n"
     "SYNTAX: %s /cx download bios file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads BIOS image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_BIOS, TOKEN_TAG_DETAILED}},
    // 676
    {"NAME: Download FCODE image\n"
     "\n"
     "SYNTAX: %s /cx download fcode file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command downloads FCODE image.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_FCODE, TOKEN_TAG_DETAILED}},
    // 677
    {"NAME: Erase NVSRAM region\n"
     "\n"
     "SYNTAX: %s /cx erase nvsram\n"
     "\n"
     "DESCRIPTION: This command erases NVSRAM region.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_NVSRAM, TOKEN_TAG_DETAILED}},
    // 678
    {"NAME: Erase Firmware backup region\n"
     "\n"
     "SYNTAX: %s /cx erase fwbackup\n"
     "\n"
     "DESCRIPTION: This command erases firmware backup region.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_FWBACKUP, TOKEN_TAG_DETAILED}},
    // 679
    {"NAME: Erase bootservices region\n"
     "\n"
     "SYNTAX: %s /cx erase bootservices\n"
     "\n"
     "DESCRIPTION: This command erases bootservices region.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_BOOTSERVICES, TOKEN_TAG_DETAILED}},
    // 680
    {"NAME: Erase all\n"
     "\n"
     "SYNTAX: %s /cx erase all [excludemfg] [file=filename]\n"
     "\n"
     "DESCRIPTION: This command erases all.\n"
     "OPTIONS:\n"
     "    file - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_ALL, TOKEN_EXCLUDEMFG, TOKEN_TAG_DETAILED}},
    // 681
    {"NAME: Erase persistent config pages\n"
     "\n"
     "SYNTAX: %s /cx erase perconfpage\n"
     "\n"
     "DESCRIPTION: This command erases persistent config pages.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_PERCONFPAGE, TOKEN_TAG_DETAILED}},
    // 682
    {"NAME: Erase MPB\n"
     "\n"
     "SYNTAX: %s /cx erase mpb\n"
     "\n"
     "DESCRIPTION: This command erases MPB.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_MPB, TOKEN_TAG_DETAILED}},
    // 683
    {"NAME: Show boardname\n"
     "\n"
     "SYNTAX: %s /cx show boardname\n"
     "\n"
     "DESCRIPTION: This command shows boardname.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_BOARDNAME, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 684
    {"NAME: Set sasadd on controller\n"
     "\n"
     "SYNTAX: %s /cx set sasadd = xxxx [devicename] [methodport]\n"
     "\n"
     "DESCRIPTION: This command sets sasadd on controller.\n"
     "OPTIONS:\n"
     "    sasadd - <xxxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADD, TOKEN_TAG_DETAILED}},
    // 685
    {"NAME: Set sasaddhi and sasaddlow on controller\n"
     "\n"
     "SYNTAX: %s /cx set sasaddhi = xxxx  sasaddlow = xxxxx [devicename] [methodport]\n"
     "\n"
     "DESCRIPTION: This command sets sasaddhi and sasaddlow on controller.\n"
     "OPTIONS:\n"
     "    sasaddhi - <xxxx>\n"
     "    sasaddlow - <xxxxx>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SASADDHI, TOKEN_TAG_DETAILED}},
    // 686
    {"NAME: Show sasadd\n"
     "\n"
     "SYNTAX: %s /cx show sasadd\n"
     "\n"
     "DESCRIPTION: This command shows sasadd.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 6, {TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CTRL, TOKEN_SASADD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 687
    {"NAME: Set OOB mode on controller\n"
     "\n"
     "SYNTAX: %s /cx set oob mode=i2c|pcie maxpayloadsize=<payloadsize> maxpacketsize=<packetsize> [spdm=on|off] [pldm=on|off]\n"
     "\n"
     "DESCRIPTION: This command sets OOB mode on controller.\n"
     "OPTIONS:\n"
     "    mode - one of i2c, pcie maxpayloadsize=<payloadsize\n"
     "    maxpayloadsize - <payloadsize>\n"
     "    maxpacketsize - <packetsize>\n"
     "    spdm - one of on, off\n"
     "    pldm - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     94, 0, 8, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_OOB, TOKEN_MODE, TOKEN_PAYLOAD, TOKEN_PACKET, TOKEN_TAG_DETAILED}},
    // 688
    {"NAME: Show OOB mode on controller\n"
     "\n"
     "SYNTAX: %s /cx show oob\n"
     "\n"
     "DESCRIPTION: This command shows OOB mode on controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     94, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_OOB, TOKEN_TAG_DETAILED}},
    // 689
    {"NAME: Set autorebuild state\n"
     "\n"
     "SYNTAX: %s /cx set autorebuild=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets autorebuild state.\n"
     "OPTIONS:\n"
     "    autorebuild - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 690
    {"NAME: Set ldlimit\n"
     "\n"
     "SYNTAX: %s /cx set ldlimit=<default|max>\n"
     "\n"
     "DESCRIPTION: This command sets ldlimit.\n"
     "OPTIONS:\n"
     "    ldlimit - one of default, max\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LDRESTRICT, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 691
    {"NAME: Show autorebuild state\n"
     "\n"
     "SYNTAX: %s /cx show autorebuild\n"
     "\n"
     "DESCRIPTION: This command shows autorebuild state.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOREBUILD, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 692
    {"NAME: Set autoconfig state\n"
     "\n"
     "SYNTAX: %s /cx set autoconfig [= < none | R0 [immediate] | JBOD > [usecurrent] ]\n"
     "\t[usecurrent] - applies the configuration to the drives present now;\n"
     "\tR0 - configures each unconfigured good drive as a RAID 0 virtual drive;\n"
     "\timmediate - applies R0 at once to the drives present now;\n"
     "\tJBOD - exposes the unconfigured drives as JBOD; none - turns it off\n"
     "\n"
     "DESCRIPTION: This command sets autoconfig state.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 693
    {"NAME: Set autoconfig state\n"
     "\n"
     "SYNTAX: %s /cx set autoconfig [= < none | R0 [immediate] | JBOD > [usecurrent] ]\n"
     "\n"
     "DESCRIPTION: This command sets autoconfig state.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 694
    {"NAME: Set autoconfig state\n"
     "\n"
     "SYNTAX: %s /cx set autoconfig = < none | JBOD >\n"
     "\n"
     "DESCRIPTION: This command sets autoconfig state.\n"
     "OPTIONS:\n"
     "    autoconfig - one of none, JBOD\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 695
    {"NAME: Show autoconfig state\n"
     "\n"
     "SYNTAX: %s /cx show autoconfig\n"
     "\n"
     "DESCRIPTION: This command shows autoconfig state.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOCONFIG, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 696
    {"NAME: Set cachebypass on controller\n"
     "\n"
     "SYNTAX: %s /cx set cachebypass=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets cachebypass on controller.\n"
     "OPTIONS:\n"
     "    cachebypass - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CACHEBYPASS, TOKEN_TAG_DETAILED}},
    // 697
    {"NAME: Show cachebypass\n"
     "\n"
     "SYNTAX: %s /cx show cachebypass\n"
     "\n"
     "DESCRIPTION: This command shows cachebypass.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEBYPASS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 698
    {"NAME: Set usefdeonlyencrypt on controller\n"
     "\n"
     "SYNTAX: %s /cx set usefdeonlyencrypt=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets usefdeonlyencrypt on controller.\n"
     "OPTIONS:\n"
     "    usefdeonlyencrypt - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_DETAILED}},
    // 699
    {"NAME: Show usefdeonlyencrypt\n"
     "\n"
     "SYNTAX: %s /cx show usefdeonlyencrypt\n"
     "\n"
     "DESCRIPTION: This command shows usefdeonlyencrypt.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_USEFDEONLYENCRYPT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 700
    {"NAME: Set prcorrectunconfiguredareas on controller\n"
     "\n"
     "SYNTAX: %s /cx set prcorrectunconfiguredareas=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets prcorrectunconfiguredareas on controller.\n"
     "OPTIONS:\n"
     "    prcorrectunconfiguredareas - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_DETAILED}},
    // 701
    {"NAME: Show prcorrectunconfiguredareas\n"
     "\n"
     "SYNTAX: %s /cx show prcorrectunconfiguredareas\n"
     "\n"
     "DESCRIPTION: This command shows prcorrectunconfiguredareas.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PRCORRECTCONFGUREDAREAS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 702
    {"NAME: Set batterywarning on controller\n"
     "\n"
     "SYNTAX: %s /cx set batterywarning=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets batterywarning on controller.\n"
     "OPTIONS:\n"
     "    batterywarning - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BATTERYWARNING, TOKEN_TAG_DETAILED}},
    // 703
    {"NAME: Show batterywarning\n"
     "\n"
     "SYNTAX: %s /cx show batterywarning\n"
     "\n"
     "DESCRIPTION: This command shows batterywarning.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BATTERYWARNING, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 704
    {"NAME: Set abortcconerror on controller\n"
     "\n"
     "SYNTAX: %s /cx set abortcconerror=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets abortcconerror on controller.\n"
     "OPTIONS:\n"
     "    abortcconerror - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ABORTCCONERROR, TOKEN_TAG_DETAILED}},
    // 705
    {"NAME: Show abortcconerror\n"
     "\n"
     "SYNTAX: %s /cx show abortcconerror\n"
     "\n"
     "DESCRIPTION: This command shows abortcconerror.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ABORTCCONERROR, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 706
    {"NAME: Set ncq on controller\n"
     "\n"
     "SYNTAX: %s /cx set ncq=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets ncq on controller.\n"
     "OPTIONS:\n"
     "    ncq - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MNCQ, TOKEN_TAG_DETAILED}},
    // 707
    {"NAME: Show ncq\n"
     "\n"
     "SYNTAX: %s /cx show ncq\n"
     "\n"
     "DESCRIPTION: This command shows ncq.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MNCQ, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 708
    {"NAME: Set maintainpdfailhistory on controller\n"
     "\n"
     "SYNTAX: %s /cx set maintainpdfailhistory=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets maintainpdfailhistory on controller.\n"
     "OPTIONS:\n"
     "    maintainpdfailhistory - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_DETAILED}},
    // 709
    {"NAME: Show maintainpdfailhistory\n"
     "\n"
     "SYNTAX: %s /cx show maintainpdfailhistory\n"
     "\n"
     "DESCRIPTION: This command shows maintainpdfailhistory.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTAINPDFAILHISTORY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 710
    {"NAME: Set restorehotspare on controller\n"
     "\n"
     "SYNTAX: %s /cx set restorehotspare=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets restorehotspare on controller.\n"
     "OPTIONS:\n"
     "    restorehotspare - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_DETAILED}},
    // 711
    {"NAME: Show restorehotspare\n"
     "\n"
     "SYNTAX: %s /cx show restorehotspare\n"
     "\n"
     "DESCRIPTION: This command shows restorehotspare.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RESTOREHOTSPAREONINSERTION, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 712
    {"NAME: Set bios on controller\n"
     "\n"
     "SYNTAX: %s /cx set bios [state=<on|off>] [Mode=<SOE|PE|IE|SME>] [abs=<on|off>]\n"
     "\t[bootwithpinnedcache=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets bios on controller.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "    Mode - one of SOE, PE, IE, SME\n"
     "    abs - one of on, off\n"
     "    bootwithpinnedcache - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BIOS, TOKEN_TAG_DETAILED}},
    // 713
    {"NAME: Show bios\n"
     "\n"
     "SYNTAX: %s /cx show bios\n"
     "\n"
     "DESCRIPTION: This command shows bios.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BIOS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 714
    {"NAME: Set alarm on controller\n"
     "\n"
     "SYNTAX: %s /cx set alarm=<on|off|silence>\n"
     "\n"
     "DESCRIPTION: This command sets alarm on controller.\n"
     "OPTIONS:\n"
     "    alarm - one of on, off, silence\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CTRL_ALARM, TOKEN_TAG_DETAILED}},
    // 715
    {"NAME: Show alarm\n"
     "\n"
     "SYNTAX: %s /cx show alarm\n"
     "\n"
     "DESCRIPTION: This command shows alarm.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CTRL_ALARM, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 716
    {"NAME: Set host device re-ordering on controller\n"
     "\n"
     "SYNTAX: %s /cx set deviceorderbyfirmware=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets host device re-ordering on controller.\n"
     "OPTIONS:\n"
     "    deviceorderbyfirmware - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FIRMWAREDEVICEORDER, TOKEN_TAG_DETAILED}},
    // 717
    {"NAME: Show host device re-ordering\n"
     "\n"
     "SYNTAX: %s /cx show deviceorderbyfirmware\n"
     "\n"
     "DESCRIPTION: This command shows host device re-ordering.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_FIRMWAREDEVICEORDER, TOKEN_TAG_DETAILED}},
    // 718
    {"NAME: Set foreignautoimport on controller\n"
     "\n"
     "SYNTAX: %s /cx set foreignautoimport=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets foreignautoimport on controller.\n"
     "OPTIONS:\n"
     "    foreignautoimport - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_DETAILED}},
    // 719
    {"NAME: Show foreignautoimport\n"
     "\n"
     "SYNTAX: %s /cx show foreignautoimport\n"
     "\n"
     "DESCRIPTION: This command shows foreignautoimport.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FOREIGNAUTOIMPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 720
    {"NAME: Set directpdmapping on controller\n"
     "\n"
     "SYNTAX: %s /cx set directpdmapping=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets directpdmapping on controller.\n"
     "OPTIONS:\n"
     "    directpdmapping - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_DETAILED}},
    // 721
    {"NAME: Show directpdmapping\n"
     "\n"
     "SYNTAX: %s /cx show directpdmapping\n"
     "\n"
     "DESCRIPTION: This command shows directpdmapping.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DIRECTPDMAPPING, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 722
    {"NAME: Set rebuildrate on controller\n"
     "\n"
     "SYNTAX: %s /cx set rebuildrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets rebuildrate on controller.\n"
     "OPTIONS:\n"
     "    rebuildrate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_REBUILDRATE, TOKEN_TAG_DETAILED}},
    // 723
    {"NAME: Show rebuildrate\n"
     "\n"
     "SYNTAX: %s /cx show rebuildrate\n"
     "\n"
     "DESCRIPTION: This command shows rebuildrate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_REBUILDRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 724
    {"NAME: Set loadbalancemode on controller\n"
     "\n"
     "SYNTAX: %s /cx set loadbalancemode=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets loadbalancemode on controller.\n"
     "OPTIONS:\n"
     "    loadbalancemode - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LOADBALANCE, TOKEN_TAG_DETAILED}},
    // 725
    {"NAME: Show loadbalancemode\n"
     "\n"
     "SYNTAX: %s /cx show loadbalancemode\n"
     "\n"
     "DESCRIPTION: This command shows loadbalancemode.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LOADBALANCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 726
    {"NAME: Set eghs on controller\n"
     "\n"
     "SYNTAX: %s /cx set eghs [state=<on|off>] [eug=<on|off>] [smarter=<on|off>]\n"
     "\n"
     "DESCRIPTION: This command sets eghs on controller.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "    eug - one of on, off\n"
     "    smarter - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENBL_GHSP, TOKEN_TAG_DETAILED}},
    // 727
    {"NAME: Show eghs\n"
     "\n"
     "SYNTAX: %s /cx show eghs\n"
     "\n"
     "DESCRIPTION: This command shows eghs.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENBL_GHSP, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 728
    {"NAME: Set cacheflushinterval on controller\n"
     "\n"
     "SYNTAX: %s /cx set cacheflushint=<value>\n"
     "\n"
     "DESCRIPTION: This command sets cacheflushinterval on controller.\n"
     "OPTIONS:\n"
     "    cacheflushint - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_DETAILED}},
    // 729
    {"NAME: Show cacheflushint\n"
     "\n"
     "SYNTAX: %s /cx show cacheflushint\n"
     "\n"
     "DESCRIPTION: This command shows cacheflushint.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CACHEFLUSH_INTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 730
    {"NAME: Set prrate on controller\n"
     "\n"
     "SYNTAX: %s /cx set prrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets prrate on controller.\n"
     "OPTIONS:\n"
     "    prrate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREADRATE, TOKEN_TAG_DETAILED}},
    // 731
    {"NAME: Show prrate\n"
     "\n"
     "SYNTAX: %s /cx show prrate\n"
     "\n"
     "DESCRIPTION: This command shows prrate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PATROLREADRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 732
    {"NAME: Set ccrate on controller\n"
     "\n"
     "SYNTAX: %s /cx set ccrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets ccrate on controller.\n"
     "OPTIONS:\n"
     "    ccrate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CCRATE, TOKEN_TAG_DETAILED}},
    // 733
    {"NAME: Show ccrate\n"
     "\n"
     "SYNTAX: %s /cx show ccrate\n"
     "\n"
     "DESCRIPTION: This command shows ccrate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_CCRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 734
    {"NAME: Show Energypack\n"
     "\n"
     "SYNTAX: %s /cx show energypack\n"
     "\n"
     "DESCRIPTION: This command shows energypack.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     98, 3, 4, {TOKEN_TAG_CTRL, TOKEN_ENERGYPACK, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 735
    {"NAME: Set bgirate on controller\n"
     "\n"
     "SYNTAX: %s /cx set bgirate =<value>\n"
     "\n"
     "DESCRIPTION: This command sets bgirate on controller.\n"
     "OPTIONS:\n"
     "    bgirate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_BGIRATE, TOKEN_TAG_DETAILED}},
    // 736
    {"NAME: Show bgirate\n"
     "\n"
     "SYNTAX: %s /cx show bgirate\n"
     "\n"
     "DESCRIPTION: This command shows bgirate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BGIRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 737
    {"NAME: Show dpm\n"
     "\n"
     "SYNTAX: %s /cx show dpm\n"
     "\n"
     "DESCRIPTION: This command shows dpm.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 738
    {"NAME: start dpm\n"
     "\n"
     "SYNTAX: %s /cx start dpm\n"
     "\n"
     "DESCRIPTION: This command starts dpm.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_START, TOKEN_TAG_DETAILED}},
    // 739
    {"NAME: stop dpm\n"
     "\n"
     "SYNTAX: %s /cx stop dpm\n"
     "\n"
     "DESCRIPTION: This command stops dpm.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DPM, TOKEN_TAG_STOP, TOKEN_TAG_DETAILED}},
    // 740
    {"NAME: Show dpm statistics of the respective drive\n"
     "\n"
     "SYNTAX: %s /cx[/ex]/sx show dpmstat type =  HIST | LCT | RA | EXT [logfile[=filename]]\n"
     "\n"
     "DESCRIPTION: This command shows dpm statistics of the respective drive.\n"
     "OPTIONS:\n"
     "    type - one of HIST, LCT, RA, EXT\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/ex - specifies the enclosure where X is the enclosure device ID\n"
     "/sx - specifies a physical drive where X is the slot number.\n",
     102, 0, 4, {TOKEN_TAG_SLOT, TOKEN_TAG_SHOW, TOKEN_DPMSTAT, TOKEN_TAG_DETAILED}},
    // 741
    {"NAME: Delete requested dpm statistic of the controller\n"
     "\n"
     "SYNTAX: %s /cx delete dpmstat type =  Hist | LCT | RA | EXT | All\n"
     "\n"
     "DESCRIPTION: This command deletes requested dpm statistic of the controller.\n"
     "OPTIONS:\n"
     "    type - one of Hist, LCT, RA, EXT, All\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_DPMSTAT, TOKEN_TAG_DETAILED}},
    // 742
    {"NAME: Set sgpioforce on controller\n"
     "\n"
     "SYNTAX: %s /cx set sgpioforce =<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets sgpioforce on controller.\n"
     "OPTIONS:\n"
     "    sgpioforce - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SGPIOFORCE, TOKEN_TAG_DETAILED}},
    // 743
    {"NAME: Show sgpioforce\n"
     "\n"
     "SYNTAX: %s /cx show sgpioforce\n"
     "\n"
     "DESCRIPTION: This command shows sgpioforce.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 744
    {"NAME: Set reconstruction rate on controller\n"
     "\n"
     "SYNTAX: %s /cx set reconrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets reconstruction rate on controller.\n"
     "OPTIONS:\n"
     "    reconrate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_RECONRATE, TOKEN_TAG_DETAILED}},
    // 745
    {"NAME: Set Patrol read for SSD drives\n"
     "\n"
     "SYNTAX: %s /cx set supportssdpatrolread =<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets patrol read for SSD drives.\n"
     "OPTIONS:\n"
     "    supportssdpatrolread - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUPPORTSSDPATROLREAD, TOKEN_TAG_DETAILED}},
    // 746
    {"NAME: Show reconstruction rate\n"
     "\n"
     "SYNTAX: %s /cx show reconrate\n"
     "\n"
     "DESCRIPTION: This command shows reconstruction rate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 747
    {"NAME: Set spinupdrivecount on controller\n"
     "\n"
     "SYNTAX: %s /cx set spinupdrivecount=<value>\n"
     "\n"
     "DESCRIPTION: This command sets spinupdrivecount on controller.\n"
     "OPTIONS:\n"
     "    spinupdrivecount - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SPINUPDRVCNT, TOKEN_TAG_DETAILED}},
    // 748
    {"NAME: Show spinupdrivecount\n"
     "\n"
     "SYNTAX: %s /cx show spinupdrivecount\n"
     "\n"
     "DESCRIPTION: This command shows spinupdrivecount.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 749
    {"NAME: Show wbsupport\n"
     "\n"
     "SYNTAX: %s /cx show wbsupport\n"
     "\n"
     "DESCRIPTION: This command shows wbsupport.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_WBSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 750
    {"NAME: Set spinupdelay on controller\n"
     "\n"
     "SYNTAX: %s /cx set spinupdelay=<value>\n"
     "\n"
     "DESCRIPTION: This command sets spinupdelay on controller.\n"
     "OPTIONS:\n"
     "    spinupdelay - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SPINUPDELAY, TOKEN_TAG_DETAILED}},
    // 751
    {"NAME: Show spinupdelay\n"
     "\n"
     "SYNTAX: %s /cx show spinupdelay\n"
     "\n"
     "DESCRIPTION: This command shows spinupdelay.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 752
    {"NAME: Set coercion on controller\n"
     "\n"
     "SYNTAX: %s /cx set coercion=<value>\n"
     "\n"
     "DESCRIPTION: This command sets coercion on controller.\n"
     "OPTIONS:\n"
     "    coercion - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MCOERCIONMODE, TOKEN_TAG_DETAILED}},
    // 753
    {"NAME: Show coercion\n"
     "\n"
     "SYNTAX: %s /cx show coercion\n"
     "\n"
     "DESCRIPTION: This command shows coercion.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 754
    {"NAME: Set smartpollinterval on controller\n"
     "\n"
     "SYNTAX: %s /cx set smartpollinterval=<value>\n"
     "\n"
     "DESCRIPTION: This command sets smartpollinterval on controller.\n"
     "OPTIONS:\n"
     "    smartpollinterval - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_DETAILED}},
    // 755
    {"NAME: Show smartpollinterval\n"
     "\n"
     "SYNTAX: %s /cx show smartpollinterval\n"
     "\n"
     "DESCRIPTION: This command shows smartpollinterval.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 756
    {"NAME: Set eccbucketsize on controller\n"
     "\n"
     "SYNTAX: %s /cx set eccbucketsize=<value>\n"
     "\n"
     "DESCRIPTION: This command sets eccbucketsize on controller.\n"
     "OPTIONS:\n"
     "    eccbucketsize - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_DETAILED}},
    // 757
    {"NAME: Show eccbucketsize\n"
     "\n"
     "SYNTAX: %s /cx show eccbucketsize\n"
     "\n"
     "DESCRIPTION: This command shows eccbucketsize.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 758
    {"NAME: Set eccbucketleakrate on controller\n"
     "\n"
     "SYNTAX: %s /cx set eccbucketleakrate=<value>\n"
     "\n"
     "DESCRIPTION: This command sets eccbucketleakrate on controller.\n"
     "OPTIONS:\n"
     "    eccbucketleakrate - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_DETAILED}},
    // 759
    {"NAME: Show eccbucketleakrate\n"
     "\n"
     "SYNTAX: %s /cx show eccbucketleakrate\n"
     "\n"
     "DESCRIPTION: This command shows eccbucketleakrate.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 760
    {"NAME: Set backplane on controller\n"
     "\n"
     "SYNTAX: %s /cx set backplane mode=<value> expose=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets backplane on controller.\n"
     "OPTIONS:\n"
     "    mode - <value>\n"
     "    expose - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_AUTOBACKPLANE, TOKEN_TAG_DETAILED}},
    // 761
    {"NAME: Show backplane\n"
     "\n"
     "SYNTAX: %s /cx show backplane\n"
     "\n"
     "DESCRIPTION: This command shows backplane.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 762
    {"NAME: Show perfmode\n"
     "\n"
     "SYNTAX: %s /cx show perfmode\n"
     "\n"
     "DESCRIPTION: This command shows perfmode.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 763
    {"NAME: Set perfmode on controller\n"
     "\n"
     "SYNTAX: %s /cx set perfmode=<value> [maxflushlines=<value> numiostoorder=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets perfmode on controller.\n"
     "OPTIONS:\n"
     "    perfmode - <value>\n"
     "    maxflushlines - <value>\n"
     "    numiostoorder - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PERFMODE, TOKEN_TAG_DETAILED}},
    // 764
    {"NAME: Show perfmode values\n"
     "\n"
     "SYNTAX: %s /cx show perfmodevalues\n"
     "\n"
     "DESCRIPTION: This command shows perfmode values.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODEVALUES, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 765
    {"NAME: Set Data Protection state on controller\n"
     "\n"
     "SYNTAX: %s /cx set pi state=<on|off>\n"
     "\n"
     "DESCRIPTION: This command sets data Protection state on controller.\n"
     "OPTIONS:\n"
     "    state - one of on, off\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PI, TOKEN_TAG_DETAILED}},
    // 766
    {"NAME: Show Data Protection\n"
     "\n"
     "SYNTAX: %s /cx show pi\n"
     "\n"
     "DESCRIPTION: This command shows data Protection.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 767
    {"NAME: Set controller time\n"
     "\n"
     "SYNTAX: %s /cx set time=<yyyymmdd hh:mm:ss | systemtime>\n"
     "\n"
     "DESCRIPTION: This command sets controller time.\n"
     "OPTIONS:\n"
     "    time - one of yyyymmdd hh:mm:ss, systemtime\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_TIME, TOKEN_TAG_DETAILED}},
    // 768
    {"NAME: Show time\n"
     "\n"
     "SYNTAX: %s /cx show time\n"
     "\n"
     "DESCRIPTION: This command shows time.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 769
    {"NAME: Set Lullwave options on controller\n"
     "\n"
     "SYNTAX: %s /cx set ds=OFF type=1|2|4\n"
     "\t%s /cx set ds=ON type=1|2|4 [defaultldtype=<value>] [disabledefaultld=<value>]\n"
     "\t[properties=<value>] [spinupdelay=<value>] [spindowntime=<value>]\n"
     "\n"
     "DESCRIPTION: This command sets lullwave options on controller.\n"
     "OPTIONS:\n"
     "    ds - one of OFF type=1, 2, 4\n"
     "    type - one of 1, 2, 4\n"
     "    defaultldtype - <value>\n"
     "    disabledefaultld - <value>\n"
     "    properties - <value>\n"
     "    spinupdelay - <value>\n"
     "    spindowntime - <value>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DS, TOKEN_TAG_DETAILED}},
    // 770
    {"NAME: Show Lullwave option on controller\n"
     "\n"
     "SYNTAX: %s /cx show ds\n"
     "\n"
     "DESCRIPTION: This command shows lullwave option on controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 771
    {"NAME: Show pci info\n"
     "\n"
     "SYNTAX: %s /cx show pci\n"
     "\n"
     "DESCRIPTION: This command shows pci info.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PCI, TOKEN_TAG_SHOW, TOKEN_TAG_DETAILED}},
    // 772
    {"NAME: sets factory defaults on the controller.\n"
     "\n"
     "SYNTAX: %s /cx set factory defaults\n"
     "\n"
     "DESCRIPTION: This command sets factory defaults on the controller.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     60, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_DEFAULTS, TOKEN_TAG_DETAILED}},
    // 773
    {"NAME: sets factory data on the controller.\n"
     "\n"
     "SYNTAX: %s /cx set factory [mfcdata|mfgdata|pcidata|sasaddress] file=<filepath>\n"
     "\n"
     "DESCRIPTION: This command sets factory data on the controller.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     61, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_TAG_DETAILED}},
    // 774
    {"NAME: Compares factory data on the controller.\n"
     "\n"
     "SYNTAX: %s /cx Compare factory file=<filepath>\n"
     "\n"
     "DESCRIPTION: Compares factory data on the controller.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     61, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY, TOKEN_TAG_DETAILED}},
    // 775
    {"NAME: Download or Flash controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash controller firmware.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "    fwtype - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 255, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // 776
    {"NAME: Download or Flash controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash controller firmware.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "    fwtype - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 2, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // 777
    {"NAME: Download or Flash controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> [locale= Dual | Active| Backup ] [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash controller firmware.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "    locale - one of Dual, Active, Backup\n"
     "    fwtype - <val>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     105, 3, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // 778
    {"NAME: Download or Flash the IT controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> [noverchk] [noreset] [forcehcb] [force]\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash the IT controller firmware.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_DOWNLOAD, TOKEN_TAG_DETAILED}},
    // 779
    {"NAME: Download or Flash complete flash image on the controller\n"
     "\n"
     "SYNTAX: %s /cx download completeflash [fileone=<firmware image|IT bootloader image>]\n"
     "\t[filetwo=<IT bootloader image|firmware image>] [filethree=<BIOS image>] [filefour=<EFI BIOS image>]\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash complete flash image on the controller.\n"
     "OPTIONS:\n"
     "    fileone - one of firmware image, IT bootloader image\n"
     "    filetwo - one of IT bootloader image, firmware image\n"
     "    filethree - <BIOS image>\n"
     "    filefour - <EFI BIOS image>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     106, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_COMPLETEFLASH, TOKEN_TAG_DETAILED}},
    // 780
    {"NAME: Download individual flash component(s) on to the controller\n"
     "\n"
     "SYNTAX: %s /cx download component fileone=<Hostboot image(CBB-Concatenated)> filetwo=<Flash component(s)>\n"
     "\n"
     "DESCRIPTION: This command downloads individual flash component(s) on to the controller.\n"
     "OPTIONS:\n"
     "    fileone - <Hostboot image(CBB-Concatenated)>\n"
     "    filetwo - <Flash component(s)>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     88, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_COMPONENT, TOKEN_TAG_DETAILED}},
    // 781
    {"NAME: Upload complete flash image of the controller\n"
     "\n"
     "SYNTAX: %s /cx get flash fileone=<IT bootloader image> filetwo=<filename>\n"
     "\n"
     "DESCRIPTION: This command uploads complete flash image of the controller.\n"
     "OPTIONS:\n"
     "    fileone - <IT bootloader image>\n"
     "    filetwo - <filename>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     96, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FLASH, TOKEN_TAG_DETAILED}},
    // 782
    {"NAME: Download or Flash controller firmware\n"
     "\n"
     "SYNTAX: %s /cx download file=<filepath> Package\n"
     "\n"
     "DESCRIPTION: This command downloads or Flash controller firmware.\n"
     "OPTIONS:\n"
     "    file - <filepath>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     107, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_PACKAGE, TOKEN_TAG_DETAILED}},
    // 783
    {"NAME: Flush Adapter/Drive cache\n"
     "\n"
     "SYNTAX: %s /cx flushcache\n"
     "\n"
     "DESCRIPTION: This command flushes adapter/Drive cache.\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TAG_FLUSH, TOKEN_TAG_DETAILED}},
    // 784
    {"NAME: Set PHY Link speed on controller\n"
     "\n"
     "SYNTAX: %s /cx/px set linkspeed=0|1.5|3|6|12|22.5\n"
     "\n"
     "DESCRIPTION: This command sets PHY Link speed on controller.\n"
     "OPTIONS:\n"
     "    linkspeed - one of 0, 1.5, 3, 6, 12, 22.5\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 5, {TOKEN_TAG_PHY, TOKEN_TAG_SET, TOKEN_PHY_LINK_SPEED, TOKEN_PHY, TOKEN_TAG_DETAILED}},
    // 785
    {"NAME: Set PCIe lane speed on controller\n"
     "\n"
     "SYNTAX: %s /cx/lnx set lanespeed=2.5|5|8|16\n"
     "\n"
     "DESCRIPTION: This command sets PCIe lane speed on controller.\n"
     "OPTIONS:\n"
     "    lanespeed - one of 2.5, 5, 8, 16\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/lnx - specifies the PCIe lane where X is the lane index\n",
     111, 255, 4, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 786
    {"NAME: Set PCIe lane speed on controller\n"
     "\n"
     "SYNTAX: %s /cx/lnx set lanespeed=2.5|5|8|16\n"
     "\n"
     "DESCRIPTION: This command sets PCIe lane speed on controller.\n"
     "OPTIONS:\n"
     "    lanespeed - one of 2.5, 5, 8, 16\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/lnx - specifies the PCIe lane where X is the lane index\n",
     111, 3, 4, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_TAG_DETAILED}},
    // 787
    {"NAME: Set PCIe clock mode on controller\n"
     "\n"
     "SYNTAX: %s /cx/lnx set clockmode=1|2|3\n"
     "\n"
     "DESCRIPTION: This command sets PCIe clock mode on controller.\n"
     "OPTIONS:\n"
     "    clockmode - one of 1, 2, 3\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/lnx - specifies the PCIe lane where X is the lane index\n",
     113, 0, 5, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_CLOCKMODE, TOKEN_TAG_DETAILED}},
    // 788
    {"NAME: Compare PHY Linkspeed on controller\n"
     "\n"
     "SYNTAX: %s /cx/px compare linkspeed=<speed>\n"
     "\n"
     "DESCRIPTION: This command compares PHY Linkspeed on controller.\n"
     "OPTIONS:\n"
     "    linkspeed - <speed>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n"
     "/px - specifies the phy where X is the phy index\n",
     0, 0, 6, {TOKEN_TAG_PHY, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_PHY_LINK_SPEED, TOKEN_PHY, TOKEN_TAG_DETAILED}},
    // 789
    {"NAME: Compare BIOS version on the controller\n"
     "\n"
     "SYNTAX: %s /cx compare bios ver =<bios version>\n"
     "\n"
     "DESCRIPTION: This command compares BIOS version on the controller.\n"
     "OPTIONS:\n"
     "    ver - <bios version>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_BIOS, TOKEN_TAG_DETAILED}},
    // 790
    {"NAME: Compare Firmware product ID version on the controller\n"
     "\n"
     "SYNTAX: %s /cx compare fwprodid ver =<fw product id version>\n"
     "\n"
     "DESCRIPTION: This command compares firmware product ID version on the controller.\n"
     "OPTIONS:\n"
     "    ver - <fw product id version>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FWPRODID, TOKEN_TAG_DETAILED}},
    // 791
    {"NAME: Compare SSID version on the controller\n"
     "\n"
     "SYNTAX: %s /cx compare ssid ver =<ssid version>\n"
     "\n"
     "DESCRIPTION: This command compares SSID version on the controller.\n"
     "OPTIONS:\n"
     "    ver - <ssid version>\n"
     "CONVENTION:\n"
     "/cx - specifies the controller where X is the controller index\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_SSID, TOKEN_TAG_DETAILED}},
};

const int kDetailedRowsBCount = static_cast<int>(sizeof kDetailedRowsB / sizeof kDetailedRowsB[0]);

} // namespace quovarn::help
