// Syntax rows of the help table, second half (rows 237 to 473).

#include "commands/help/HelpRows.h"

#include "parser/TokenIds.h"

namespace quovarn::help {

using namespace quovarn::parser;

const HelpRowRecord kSyntaxRowsB[] = {
    // 237
    {"%s /cx delete dpmstat type =  Hist | LCT | RA | EXT | All\n",
     102, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_DPMSTAT, TOKEN_TAG_CMDSYTX}},
    // 238
    {"%s /cx show sgpioforce\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 239
    {"%s /cx set sgpioforce =<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SGPIOFORCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 240
    {"%s /cx set supportssdpatrolread =<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUPPORTSSDPATROLREAD, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 241
    {"%s /cx show reconrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 242
    {"%s /cx set reconrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_RECONRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 243
    {"%s /cx show spinupdrivecount\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 244
    {"%s /cx show wbsupport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_WBSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 245
    {"%s /cx set spinupdrivecount=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDRVCNT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 246
    {"%s /cx show spinupdelay\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 247
    {"%s /cx set spinupdelay=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SPINUPDELAY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 248
    {"%s /cx show coercion\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 249
    {"%s /cx set coercion=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MCOERCIONMODE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 250
    {"%s /cx show smartpollinterval\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 251
    {"%s /cx set smartpollinterval=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SMARTPOLLINTERVAL, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 252
    {"%s /cx show eccbucketsize\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 253
    {"%s /cx set eccbucketsize=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETSIZE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 254
    {"%s /cx show eccbucketleakrate\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 255
    {"%s /cx set eccbucketleakrate=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ECCBUCKETLEAKRATE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 256
    {"%s /cx show backplane\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 257
    {"%s /cx set backplane mode=<value> expose=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_AUTOBACKPLANE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 258
    {"%s /cx show perfmode\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 259
    {"%s /cx set perfmode=<value> [maxflushlines=<value> numiostoorder=<value>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 260
    {"%s /cx show perfmodevalues\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERFMODEVALUES, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 261
    {"%s /cx show pi\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 262
    {"%s /cx set pi state=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PI, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 263
    {"%s /cx show time\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 264
    {"%s /cx set time=<yyyymmdd hh:mm:ss | systemtime>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TIME, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 265
    {"%s /cx show ds\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 266
    {"%s /cx set ds=OFF type=1|2|4\n"
     "\t%s /cx set ds=ON type=1|2|4 [defaultldtype=<value>] [disabledefaultld=<value>]\n"
     "\t[properties=<value>] [spinupdelay=<value>] [spindowntime=<value>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DS, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 267
    {"%s /cx show pci\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PCI, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 268
    {"%s /cx set factory defaults\n",
     60, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_DEFAULTS, TOKEN_TAG_CMDSYTX}},
    // 269
    {"%s /cx set factory [mfcdata|mfgdata|pcidata|sasaddress] file=<filepath>\n",
     61, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_FACTORY, TOKEN_TAG_CMDSYTX}},
    // 270
    {"%s /cx Compare factory file=<filepath>\n",
     61, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_COMPARE, TOKEN_FACTORY, TOKEN_TAG_CMDSYTX}},
    // 271
    {"%s /cx download file=<filepath> [noverchk] [noreset] [forcehcb] [force]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 272
    {"%s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n",
     105, 255, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_CMDSYTX}},
    // 273
    {"%s /cx download file=<filepath> [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n",
     105, 2, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_CMDSYTX}},
    // 274
    {"%s /cx download file=<filepath> [locale= Dual | Active| Backup ] [fwtype=<val>] [ResetNow] [nosigchk]\n"
     "\t[noverchk] [force]\n",
     105, 3, 3, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_TAG_CMDSYTX}},
    // 275
    {"%s /cx download completeflash [fileone=<firmware image|IT bootloader image>]\n"
     "\t[filetwo=<IT bootloader image|firmware image>] [filethree=<BIOS image>] [filefour=<EFI BIOS image>]\n",
     106, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_COMPLETEFLASH, TOKEN_TAG_CMDSYTX}},
    // 276
    {"%s /cx download component fileone=<Hostboot image(CBB-Concatenated)> filetwo=<Flash component(s)>\n",
     88, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_COMPONENT, TOKEN_TAG_CMDSYTX}},
    // 277
    {"%s /cx get flash fileone=<IT bootloader image> filetwo=<filename>\n",
     96, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_FLASH, TOKEN_TAG_CMDSYTX}},
    // 278
    {"%s /cx download file=<filepath> Package\n",
     107, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DOWNLOAD, TOKEN_PACKAGE, TOKEN_TAG_CMDSYTX}},
    // 279
    {"%s /cx flushcache\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TAG_FLUSH, TOKEN_TAG_CMDSYTX}},
    // 280
    {"%s /cx set  pcilinkspeed = <speed>\n",
     68, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PCI_SET_LINKSPEED, TOKEN_TAG_CMDSYTX}},
    // 281
    {"%s /cx set sbr\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_SBR, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 282
    {"%s /cx/px show\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 283
    {"%s /cx/px show phyerrorcounters\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_PHY_ERROR_COUNTERS, TOKEN_TAG_CMDSYTX}},
    // 284
    {"%s /cx/px show phyevents\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_PHY_EVENTS, TOKEN_TAG_CMDSYTX}},
    // 285
    {"%s /cx/px show all\n",
     0, 0, 5, {TOKEN_PHY, TOKEN_TAG_PHY, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 286
    {"%s /cx/lnx show\n",
     111, 255, 5, {TOKEN_TAG_IT, TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 287
    {"%s /cx/lnx show\n",
     111, 3, 5, {TOKEN_TAG_IT, TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 288
    {"%s /cx show linkconfig\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LINK_INFO, TOKEN_TAG_CMDSYTX}},
    // 289
    {"%s /cx set linkconfig [conname=cx,cy] configid=<val>\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_CMDSYTX}},
    // 290
    {"%s /cx set linkconfig [conname=cx,cy] configid=<val>\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LINK_INFO, TOKEN_TAG_CMDSYTX}},
    // 291
    {"%s /cx/px set linkspeed=0|1.5|3|6|12|22.5\n",
     0, 0, 5, {TOKEN_PHY, TOKEN_TAG_PHY, TOKEN_PHY_LINK_SPEED, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 292
    {"%s /cx show energypack\n",
     98, 3, 4, {TOKEN_TAG_CTRL, TOKEN_ENERGYPACK, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 293
    {"%s /cx/px set state=on|off\n",
     0, 0, 6, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_SET, TOKEN_STATE, TOKEN_TAG_CMDSYTX}},
    // 294
    {"%s /cx/px reset [hard | errorlog]\n",
     0, 0, 5, {TOKEN_PHY, TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_RESET, TOKEN_TAG_CMDSYTX}},
    // 295
    {"%s /cx/lnx set lanespeed=2.5|5|8|16\n",
     111, 255, 4, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 296
    {"%s /cx/lnx set lanespeed=2.5|5|8|16\n",
     111, 3, 4, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 297
    {"%s /cx/lnx set clockmode=1|2|3\n",
     113, 0, 5, {TOKEN_LANE, TOKEN_TAG_LANE, TOKEN_TAG_SET, TOKEN_CLOCKMODE, TOKEN_TAG_CMDSYTX}},
    // 298
    {"%s /cx/bbu show\n",
     0, 0, 3, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 299
    {"%s /cx/bbu show all\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 300
    {"%s /cx/bbu show status\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // 301
    {"%s /cx/bbu show properties\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_PROP, TOKEN_TAG_CMDSYTX}},
    // 302
    {"%s /cx/bbu show learn\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // 303
    {"%s /cx/bbu show gasgauge Offset=xxxx Numbytes=n\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_BBU_GASGAUGEGEEPDATA, TOKEN_TAG_CMDSYTX}},
    // 304
    {"%s /cx/bbu start retentiontest\n",
     65, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_CMDSYTX}},
    // 305
    {"%s /cx/bbu start learn\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // 306
    {"%s /cx/bbu show modes\n",
     0, 0, 4, {TOKEN_TAG_BBU, TOKEN_TAG_SHOW, TOKEN_MODES, TOKEN_TAG_CMDSYTX}},
    // 307
    {"%s /cx/bbu set [ learnDelayInterval=<val> | bbuMode=<val>\n"
     "\t| autoLearnMode=<val> | powermode=sleep |\n"
     "\twriteaccess=sealed ]\n",
     0, 0, 3, {TOKEN_TAG_BBU, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 308
    {"%s /cx/bbu set mfg file=<file path>\n",
     22, 0, 4, {TOKEN_TAG_BBU, TOKEN_SET, TOKEN_MFG, TOKEN_TAG_CMDSYTX}},
    // 309
    {"%s /cx/hc show\n",
     0, 0, 3, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 310
    {"%s /cx/hc show all\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_ALL, TOKEN_TAG_CMDSYTX}},
    // 311
    {"%s /cx/hc show status\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_STATUS, TOKEN_TAG_CMDSYTX}},
    // 312
    {"%s /cx/hc show learn\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_SHOW, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // 313
    {"%s /cx/hc start learn\n",
     0, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_START, TOKEN_LEARNJOB, TOKEN_TAG_CMDSYTX}},
    // 314
    {"%s /cx/hc start retentiontest\n",
     65, 0, 4, {TOKEN_OBJ_HC, TOKEN_TAG_START, TOKEN_RETENTIONTEST, TOKEN_TAG_CMDSYTX}},
    // 315
    {"%s /cx show securitykey keyid\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITYKEY, TOKEN_TAG_CMDSYTX}},
    // 316
    {"%s /cx start pr|patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_START, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 317
    {"%s /cx stop pr|patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_STOP, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 318
    {"%s /cx pause pr|patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_PAUSE, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 319
    {"%s /cx resume pr|patrolread\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_RESUME, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 320
    {"%s /cx show pr|patrolRead\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 321
    {"%s /cx show powermonitoringinfo\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_POWER_MONITORING, TOKEN_TAG_CMDSYTX}},
    // 322
    {"%s /cx show ldlimit\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_LDRESTRICT, TOKEN_TAG_CMDSYTX}},
    // 323
    {"%s /cx set patrolread [=[[on mode=<auto|manual> ]| off]]\n"
     "\t[starttime=<yyyy/mm/dd hh>] [maxconcurrentpd=<value>]\n"
     "\t[includessds=<on|off>] [uncfgareas=on|off]]]\n"
     "%s /cx set patrolread [delay=<value>]\n"
     "%s /cx set patrolread [includessds=<on|off>]\n"
     "%s /cx set patrolread [uncfgareas=<on|off>]\n"
     "%s /cx set patrolread [maxconcurrentpd=<value>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PATROLREAD, TOKEN_TAG_CMDSYTX}},
    // 324
    {"%s /cx show badblocks\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_BADBLOCKS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 325
    {"%s /cx flasherase\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_FLASHERASE, TOKEN_TAG_CMDSYTX}},
    // 326
    {"%s /cx shutdown\n",
     55, 2, 3, {TOKEN_TAG_CTRL, TOKEN_SHUTDOWN, TOKEN_TAG_CMDSYTX}},
    // 327
    {"%s /cx transform iKR\n",
     0, 0, 3, {TOKEN_TAG_CTRL, TOKEN_TRANSFORM, TOKEN_TAG_CMDSYTX}},
    // 328
    {"%s /cx restart\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_RESTART, TOKEN_TAG_CMDSYTX}},
    // 329
    {"%s /cx show SubOEMId\n",
     59, 0, 4, {TOKEN_TAG_CTRL, TOKEN_SUBOEMID, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 330
    {"%s /cx set SubOEMId=<val>\n",
     59, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SUBOEMID, TOKEN_TAG_CMDSYTX}},
    // 331
    {"%s /cx show MFG\n",
     82, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MFG, TOKEN_TAG_CMDSYTX}},
    // 332
    {"%s /cx set MFG file=<fileName>\n",
     66, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_MFG, TOKEN_TAG_CMDSYTX}},
    // 333
    {"%s /cx/vx show BBMT\n",
     69, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_BBMT, TOKEN_TAG_CMDSYTX}},
    // 334
    {"%s /cx/vx delete BBMT\n",
     69, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_DEL, TOKEN_BBMT, TOKEN_TAG_CMDSYTX}},
    // 335
    {"%s /cx delete NVRAM\n",
     70, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_NVRAM, TOKEN_TAG_CMDSYTX}},
    // 336
    {"%s /cx get HWDevice deviceType=<val> [bus=<val> slaveAddress=<val>]\n"
     "\t[file=<filepath>]\n",
     58, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_HW_DEVICE, TOKEN_TAG_CMDSYTX}},
    // 337
    {"%s /cx set HWDevice deviceType=<val> [bus=<val> slaveAddress=<val>]\n"
     "\tfile=<filepath>\n",
     58, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_HW_DEVICE, TOKEN_TAG_CMDSYTX}},
    // 338
    {"%s /cx show dequeuelog file=<filepath>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DEQUEUELOG, TOKEN_TAG_CMDSYTX}},
    // 339
    {"%s /cx set memscrubpattern = <value> [force]\n",
     71, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MEMSCRUBPATTERN, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 340
    {"%s /cx show memscrubpatterns\n",
     71, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MEMSCRUBPATTERNS, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 341
    {"%s /cx show maintenance\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 342
    {"%s /cx set maintenance mode=normal|nodevices\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_MAINTENANCE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 343
    {"%s /cx show fwbootregion\n",
     100, 3, 4, {TOKEN_TAG_CTRL, TOKEN_FWBOOTREGION, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 344
    {"%s /cx set fwbootregion = [Primary|Secondary]\n",
     100, 3, 4, {TOKEN_TAG_CTRL, TOKEN_FWBOOTREGION, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 345
    {"%s /cx show personality\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 346
    {"%s /cx set personality=RAID|HBA|JBOD\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 347
    {"%s /cx set personality=RAID|HBA|eHBA\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 348
    {"%s /cx set personality=RAID|HBA|JBOD\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_PERSONALITY, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 349
    {"%s /cx show profile\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PROFILE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 350
    {"%s /cx set profile profileid=<id>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_PROFILE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 351
    {"%s /cx show jbodwritecache\n",
     12, 255, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 352
    {"%s /cx show jbodwritecache\n",
     12, 3, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 353
    {"%s /cx set jbodwritecache=on|off|default\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 354
    {"%s /cx set jbodwritecache=on|off|default\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_JBODWRITECACHE, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 355
    {"%s /cx show immediateio\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_IMMEDIATE_IO, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 356
    {"%s /cx show driveactivityled\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 357
    {"%s /cx set immediateio=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_IMMEDIATE_IO, TOKEN_TAG_CMDSYTX}},
    // 358
    {"%s /cx show largeiosupport\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 359
    {"%s /cx set largeiosupport=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEIOSUPPORT, TOKEN_TAG_CMDSYTX}},
    // 360
    {"%s /cx show unmap\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_UNMAP, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 361
    {"%s /cx set unmap=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_UNMAP, TOKEN_TAG_CMDSYTX}},
    // 362
    {"%s /cx set driveactivityled=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DRIVEACTIVITY_LED, TOKEN_TAG_CMDSYTX}},
    // 363
    {"%s /cx show pdfailevents [lastoneday] [lastseqnum=<val>] [file=<filepath>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PDFAILEVENTS, TOKEN_TAG_CMDSYTX}},
    // 364
    {"%s /cx show pdfaileventoptions\n",
     12, 255, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 365
    {"%s /cx show pdfaileventoptions\n",
     12, 3, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 366
    {"%s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n",
     27, 255, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 367
    {"%s /cx set pdfaileventoptions [detectionType=<val>] [correctiveaction=<val>] [errorThreshold=<val>]\n",
     27, 3, 4, {TOKEN_TAG_CTRL, TOKEN_PDFAILEVENT_OPT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 368
    {"%s /cx/vx show vfmap\n",
     109, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SHOW, TOKEN_VFMAP, TOKEN_TAG_CMDSYTX}},
    // 369
    {"%s /cx/vx set vfmap [VF=<val> | PF] access=RW|RO|Blocked|Hidden\n",
     109, 0, 4, {TOKEN_TAG_VD, TOKEN_TAG_SET, TOKEN_VFMAP, TOKEN_TAG_CMDSYTX}},
    // 370
    {"%s /cx set assemblynumber= xxxx\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_CMDSYTX}},
    // 371
    {"%s /cx show aliLog [logfile[=filename]]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_MW_ALILOG, TOKEN_TAG_CMDSYTX}},
    // 372
    {"%s /cx get config file=<fileName>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_CONFIG, TOKEN_TAG_CMDSYTX}},
    // 373
    {"%s /cx set config file=<fileName>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CONFIG, TOKEN_TAG_CMDSYTX}},
    // 374
    {"%s /cx show flushwriteverify\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 375
    {"%s /cx set flushwriteverify=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLEFLUSHWRITEVERIFY, TOKEN_TAG_CMDSYTX}},
    // 376
    {"%s /cx/dx set transport=on|off [EDHSP=on|off] [SDHSP=on|off]\n",
     0, 0, 4, {TOKEN_TAG_DG, TOKEN_TRANSPORT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 377
    {"%s /cx show largeQD\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_LARGEQDEPTH, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 378
    {"%s /cx set largeQD=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_LARGEQDEPTH, TOKEN_TAG_CMDSYTX}},
    // 379
    {"%s /cx set debug type=<value> option=<value> [level=<value in hex>]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_CMDSYTX}},
    // 380
    {"%s /cx set debug reset all\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DEBUG, TOKEN_TAG_CMDSYTX}},
    // 381
    {"%s /cx show assemblynumber\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_ASSEMBLYNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 382
    {"%s /cx set tracernumber= xxxx\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_TRACERNUMBER, TOKEN_TAG_CMDSYTX}},
    // 383
    {"%s /cx show tracernumber\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TRACERNUMBER, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 384
    {"%s /cx show boardname\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_BOARDNAME, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 385
    {"%s /cx set sasadd = xxxx [devicename] [methodport]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_SASADD, TOKEN_TAG_CMDSYTX}},
    // 386
    {"%s /cx set sasaddhi = xxxx  sasaddlow = xxxxx [devicename] [methodport]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_SET, TOKEN_SASADDHI, TOKEN_TAG_CMDSYTX}},
    // 387
    {"%s /cx show sasadd\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_SASADD, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 388
    {"%s /cx/px compare linkspeed=<speed>\n",
     0, 0, 5, {TOKEN_TAG_IT, TOKEN_TAG_PHY, TOKEN_TAG_COMPARE, TOKEN_PHY_LINK_SPEED, TOKEN_TAG_CMDSYTX}},
    // 389
    {"%s /cx set updatevpd file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_UPDATE_VPD, TOKEN_TAG_CMDSYTX}},
    // 390
    {"%s /cx show vpd\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_VPD, TOKEN_TAG_CMDSYTX}},
    // 391
    {"%s /cx erase nvsram\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_NVSRAM, TOKEN_TAG_CMDSYTX}},
    // 392
    {"%s /cx erase fwbackup\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_FWBACKUP, TOKEN_TAG_CMDSYTX}},
    // 393
    {"%s /cx erase bootservices\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_BOOTSERVICES, TOKEN_TAG_CMDSYTX}},
    // 394
    {"%s /cx erase all [excludemfg] [file=filename]\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_ALL, TOKEN_EXCLUDEMFG, TOKEN_TAG_CMDSYTX}},
    // 395
    {"%s /cx erase perconfpage\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_PERCONFPAGE, TOKEN_TAG_CMDSYTX}},
    // 396
    {"%s /cx erase mpb\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_ERASE, TOKEN_MPB, TOKEN_TAG_CMDSYTX}},
    // 397
    {"%s /cx download efibios file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_EFIBIOS, TOKEN_TAG_CMDSYTX}},
    // 398
    {"%s /cx download cpld file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_CPLD, TOKEN_TAG_CMDSYTX}},
    // 399
    {"%s /cx download psoc file=<filepath>\n",
     105, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_PSOC, TOKEN_TAG_CMDSYTX}},
    // 400
    {"%s /cx download bios file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // 401
    {"%s /cx download fcode file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_DOWNLOAD, TOKEN_FCODE, TOKEN_TAG_CMDSYTX}},
    // 402
    {"%s /cx compare bios ver =<bios version>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // 403
    {"%s /cx compare fwprodid ver =<fw product id version>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FWPRODID, TOKEN_TAG_CMDSYTX}},
    // 404
    {"%s /cx compare ssid ver =<ssid version>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_SSID, TOKEN_TAG_CMDSYTX}},
    // 405
    {"%s /cx compare firmware ver =<firmware version>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_COMPARE, TOKEN_FIRMWARE, TOKEN_TAG_CMDSYTX}},
    // 406
    {"%s /cx get bios file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_BIOS, TOKEN_TAG_CMDSYTX}},
    // 407
    {"%s /cx get firmware  file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FIRMWARE, TOKEN_TAG_CMDSYTX}},
    // 408
    {"%s /cx get mpb  file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_MPB, TOKEN_TAG_CMDSYTX}},
    // 409
    {"%s /cx get fwbackup  file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FWBACKUP, TOKEN_TAG_CMDSYTX}},
    // 410
    {"%s /cx get nvdata file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_NVDATA, TOKEN_TAG_CMDSYTX}},
    // 411
    {"%s /cx get flash  file=<filename>\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_GET, TOKEN_FLASH, TOKEN_TAG_CMDSYTX}},
    // 412
    {"%s /cx set oob mode=i2c|pcie maxpayloadsize=<payloadsize> maxpacketsize=<packetsize> [spdm=on|off] [pldm=on|off]\n",
     94, 0, 8, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_OOB, TOKEN_MODE, TOKEN_PAYLOAD, TOKEN_PACKET, TOKEN_TAG_CMDSYTX}},
    // 413
    {"%s /cx show oob\n",
     94, 0, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_IT, TOKEN_TAG_SHOW, TOKEN_OOB, TOKEN_TAG_CMDSYTX}},
    // 414
    {"%s /cx show snapdump\n",
     112, 255, 4, {TOKEN_TAG_CTRL, TOKEN_SNAPDUMP, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 415
    {"%s /cx show snapdump\n",
     112, 2, 4, {TOKEN_TAG_CTRL, TOKEN_SNAPDUMP, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 416
    {"%s /cx set snapdump state=on|off\n",
     112, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_STATE, TOKEN_TAG_CMDSYTX}},
    // 417
    {"%s /cx set snapdump state=on|off\n",
     112, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_STATE, TOKEN_TAG_CMDSYTX}},
    // 418
    {"%s /cx set snapdump [ savecount=<value> | delayocr=<value> | preboottrace=<on|off> ]\n",
     112, 255, 7, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_SAVECOUNT, TOKEN_DELAYOCR, TOKEN_PREBOOTTRACE, TOKEN_TAG_CMDSYTX}},
    // 419
    {"%s /cx set snapdump [ savecount=<value> | delayocr=<value> | preboottrace=<on|off>]\n",
     112, 2, 7, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SNAPDUMP, TOKEN_SAVECOUNT, TOKEN_DELAYOCR, TOKEN_PREBOOTTRACE, TOKEN_TAG_CMDSYTX}},
    // 420
    {"%s /cx get snapdump [ id=[ all | <value> file=<fileName>] ] [norttdump]\n",
     112, 255, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_CMDSYTX}},
    // 421
    {"%s /cx get snapdump [ id=[ all | <value> file=<fileName>] ] [norttdump]\n",
     112, 2, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_CMDSYTX}},
    // 422
    {"%s /cx get snapdump\n",
     112, 3, 5, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SNAPDUMP, TOKEN_NORTTDUMP, TOKEN_TAG_CMDSYTX}},
    // 423
    {"%s /cx delete snapdump [force]\n",
     112, 255, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SNAPDUMP, TOKEN_TAG_CMDSYTX}},
    // 424
    {"%s /cx delete snapdump [force]\n",
     112, 2, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_DEL, TOKEN_SNAPDUMP, TOKEN_TAG_CMDSYTX}},
    // 425
    {"%s /cx show colinfo\n",
     79, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COLINFO, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 426
    {"%s /cx delete colinfo\n",
     79, 0, 4, {TOKEN_TAG_CTRL, TOKEN_COLINFO, TOKEN_TAG_DEL, TOKEN_TAG_CMDSYTX}},
    // 427
    {"%s /cx show htbparams\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 428
    {"%s /cx set htbparams=off\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 429
    {"%s /cx set htbparams [= on] maxsize=<value> minsize=<value> decrementsize=<value>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_HTB, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 430
    {"%s /cx show jbodhostledmgmt\n",
     12, 2, 4, {TOKEN_TAG_CTRL, TOKEN_JBODHOSTLEDMGMT, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 431
    {"%s /cx set jbodhostledmgmt=on|off\n",
     27, 2, 4, {TOKEN_TAG_CTRL, TOKEN_JBODHOSTLEDMGMT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 432
    {"%s /cx show failedNvmeDevices\n",
     103, 0, 4, {TOKEN_TAG_CTRL, TOKEN_FAILEDNVMEDEVICES, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 433
    {"%s /cx[/ex]/sx show repair\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 434
    {"%s /cx[/ex]/sx start repair [force]\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_START, TOKEN_TAG_CMDSYTX}},
    // 435
    {"%s /cx[/ex]/sx stop repair\n",
     103, 0, 4, {TOKEN_TAG_SLOT, TOKEN_REPAIR, TOKEN_TAG_STOP, TOKEN_TAG_CMDSYTX}},
    // 436
    {"%s /cx show security spdm slotgroup=xx slot=yy\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 437
    {"%s /cx export security spdm slotgroup=xx slot=yy subject=subjectfile file=filename\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_EXPORT, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 438
    {"%s /cx import security spdm slotgroup=xx slot=yy file=filename [seal]\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_IMPORT, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 439
    {"%s /cx set security spdm slotgroup=xx slot=yy invalidate [force]\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 440
    {"%s /cx get security spdm slotgroup=xx slot=yy file=filename\n",
     114, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_GET, TOKEN_SECURITY, TOKEN_SPDM, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 441
    {"%s /cx show smartPollDAInterval\n",
     113, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_DA_SMARTPOLLINTERVAL, TOKEN_TAG_CMDSYTX}},
    // 442
    {"%s /cx set smartPollDAInterval=<value>\n",
     113, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_DA_SMARTPOLLINTERVAL, TOKEN_TAG_CMDSYTX}},
    // 443
    {"%s /cx show pdspindownatshutdown\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, TOKEN_TAG_CMDSYTX}},
    // 444
    {"%s /cx set pdspindownatshutdown {[sashdd=<on|off>] [satahdd=<on|off>] [sasssd=<on|off>] [satassd=<on|off>] [nvmessd=<on|off>]}\n",
     12, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLE_PDSPINDOWN_AT_SHUTDOWN, TOKEN_TAG_CMDSYTX}},
    // 445
    {"%s /cx show inactivityprint\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_ENABLE_INACTIVITY_PRINT, TOKEN_TAG_CMDSYTX}},
    // 446
    {"%s /cx set inactivityprint=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_ENABLE_INACTIVITY_PRINT, TOKEN_TAG_CMDSYTX}},
    // 447
    {"%s /cx show parityreadcachebypass\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_PARITYREAD_CACHEBYPASS, TOKEN_TAG_CMDSYTX}},
    // 448
    {"%s /cx set parityreadcachebypass=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_PARITYREAD_CACHEBYPASS, TOKEN_TAG_CMDSYTX}},
    // 449
    {"%s /cx show overrideSlowArrayThresholds\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, TOKEN_TAG_CMDSYTX}},
    // 450
    {"%s /cx set overrideSlowArrayThresholds=<on|off> [force]\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, TOKEN_TAG_CMDSYTX}},
    // 451
    {"%s /cx show temperature\n",
     0, 0, 6, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_TEMPERATURE, TOKEN_TAG_IT, TOKEN_TAG_IR3, TOKEN_TAG_CMDSYTX}},
    // 452
    {"%s /cx show refClk\n",
     12, 255, 5, {TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 453
    {"%s /cx show refClk\n",
     12, 3, 5, {TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 454
    {"%s /cx set refClk = 0|1|2\n",
     27, 255, 5, {TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 455
    {"%s /cx set refClk = 0|1|2\n",
     27, 3, 5, {TOKEN_TAG_CTRL, TOKEN_REFCLOCK, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 456
    {"%s /cx show perst\n",
     12, 255, 5, {TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 457
    {"%s /cx show perst\n",
     12, 3, 5, {TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SHOW, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 458
    {"%s /cx set perst = 0|1|2\n",
     27, 255, 5, {TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 459
    {"%s /cx set perst = 0|1|2\n",
     27, 3, 5, {TOKEN_TAG_CTRL, TOKEN_PERST, TOKEN_TAG_SET, TOKEN_TAG_IT, TOKEN_TAG_CMDSYTX}},
    // 460
    {"%s /cx db register type=trace|snapshot [size=<val>] [prodmask=<val>] [iopmask=<val>:<val>] [plmask=<val>:<val>] [irmask=<val>:<val>]\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_REGISTER, TOKEN_TAG_CMDSYTX}},
    // 461
    {"%s /cx db query type=trace|snapshot\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_QUERY, TOKEN_TAG_CMDSYTX}},
    // 462
    {"%s /cx db read type=trace|snapshot file=<filepath>\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_READ, TOKEN_TAG_CMDSYTX}},
    // 463
    {"%s /cx db release type=trace|snapshot\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_RELEASE, TOKEN_TAG_CMDSYTX}},
    // 464
    {"%s /cx db unregister type=trace|snapshot\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_DB_UNREGISTER, TOKEN_TAG_CMDSYTX}},
    // 465
    {"%s /cx db get type= {[master],[event],[ mpi],[ scsi]} | all\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_GET, TOKEN_TAG_CMDSYTX}},
    // 466
    {"%s /cx db delete type= {[master],[event],[ mpi],[ scsi]} | all\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_DEL, TOKEN_TAG_CMDSYTX}},
    // 467
    {"%s /cx db set {[master=<val>] [event EventLogQualifier=<val> EventValue=<val> ]\n"
     "\t[mpi IOCStatus=<val> IOCLogInfo=<val>] [scsi SenseKey=<val> ASC=<val> ASCQ=<val>]}\n",
     0, 0, 5, {TOKEN_TAG_CTRL, TOKEN_DB, TOKEN_TAG_IT, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 468
    {"%s /cx show captureSodPlLogs\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_CAPTURE_SODPLLOGS, TOKEN_TAG_CMDSYTX}},
    // 469
    {"%s /cx set captureSodPlLogs=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_CAPTURE_SODPLLOGS, TOKEN_TAG_CMDSYTX}},
    // 470
    {"%s /cx show nvmeThermalPollInterval\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_NVMETHERMALPOLLINTERVAL, TOKEN_TAG_SHOW, TOKEN_TAG_CMDSYTX}},
    // 471
    {"%s /cx set nvmeThermalPollInterval=<value>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_NVMETHERMALPOLLINTERVAL, TOKEN_TAG_SET, TOKEN_TAG_CMDSYTX}},
    // 472
    {"%s /cx show autoSelectBootDrive\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SHOW, TOKEN_AUTOSELECTBOOTDRIVE, TOKEN_TAG_CMDSYTX}},
    // 473
    {"%s /cx set autoSelectBootDrive=<on|off>\n",
     0, 0, 4, {TOKEN_TAG_CTRL, TOKEN_TAG_SET, TOKEN_AUTOSELECTBOOTDRIVE, TOKEN_TAG_CMDSYTX}},
};

const int kSyntaxRowsBCount = static_cast<int>(sizeof kSyntaxRowsB / sizeof kSyntaxRowsB[0]);

} // namespace quovarn::help
