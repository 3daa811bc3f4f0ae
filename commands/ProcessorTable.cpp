/*
 * Holds two constant tables of command processors, one for HBAs and one for RAID controllers, and
 * offers each table in two ways. A caller can ask for the rows and their number, which changes
 * nothing, or have the table registered, which walks it from top to bottom and calls the
 * registration function of each row with that row's read check and early answer. Two flags local
 * to this code keep each table from being registered more than once. The two ways share only the
 * constant tables, so neither has to be used before the other.
 */
#include "driver/ProcessorTable.h"

#include "commands/ReadChecks.h"

#include "commands/ctrlcfg/SetPersonalityCp.h"
#include "commands/ctrlcfg/ShowEpdInfoCp.h"
#include "commands/ctrlset/CtLaneCp.h"
#include "commands/ctrlset/CtProfileCp.h"
#include "commands/ctrlset/ITCtLaneCp.h"
#include "commands/ctrlset/ITStCtPrCp.h"
#include "commands/ctrlset/SetGetConfigCp.h"
#include "commands/ctrlset/ShwMcCp.h"
#include "commands/ctrlset/StCtPrCp.h"
#include "commands/ctrlshow/ITSwCtAlCp.h"
#include "commands/ctrlshow/ITSwCtPrCp.h"
#include "commands/ctrlshow/SwCtAlCp.h"
#include "commands/ctrlshow/SwCtPrCp.h"
#include "commands/dg/CpDelVD.h"
#include "commands/dg/CpShowDgrp.h"
#include "commands/dg/CpShowFreeSpc.h"
#include "commands/dg/ExpandVdCp.h"
#include "commands/dg/ITCpDelVD.h"
#include "commands/dg/MirrorCp.h"
#include "commands/dg/SetDgCp.h"
#include "commands/diag/DpmStatCp.h"
#include "commands/diag/ITDiagBuf.h"
#include "commands/diag/NvmeErrorHandlerCp.h"
#include "commands/diag/SnapdumpCp.h"
#include "commands/diag/SwAliLogCp.h"
#include "commands/diag/SystemGetCp.h"
#include "commands/enclosure/ITShwEncCp.h"
#include "commands/enclosure/ITStEncCp.h"
#include "commands/enclosure/ShowEncInfoCp.h"
#include "commands/energypack/StBbuCp.h"
#include "commands/energypack/SwBbuCp.h"
#include "commands/eventlog/ITSwEvtCp.h"
#include "commands/eventlog/SwEvtCp.h"
#include "commands/flash/CtFlshCp.h"
#include "commands/flash/CtGGFlashCp.h"
#include "commands/flash/DrvOrEncFWDwnldCp.h"
#include "commands/flash/ITCtFlshCp.h"
#include "commands/flash/ITDrEnFwCp.h"
#include "commands/flash/ITEraseCp.h"
#include "commands/flash/ITGetImageCp.h"
#include "commands/flash/ITtestCp.h"
#include "commands/foreign/ForeignCp.h"
#include "commands/foreign/ITForeignCp.h"
#include "commands/help/HelpCp.h"
#include "commands/maint/CtModeMuxCp.h"
#include "commands/maint/DeqLgCp.h"
#include "commands/maint/GetVPDCp.h"
#include "commands/maint/ITRestartCp.h"
#include "commands/maint/ITStVpdCp.h"
#include "commands/maint/MaintOperCp.h"
#include "commands/maint/PatrolReadCp.h"
#include "commands/maint/StartDiagCp.h"
#include "commands/maint/TrmLgCP.h"
#include "commands/pdstate/ITStBootDevCp.h"
#include "commands/pdstate/InsertDrvCp.h"
#include "commands/pdstate/SetDrvStateCp.h"
#include "commands/phy/CtPhyCp.h"
#include "commands/phy/ITCtPhyCp.h"
#include "commands/phy/ResetDrvPhyErrorCcounters.h"
#include "commands/security/ScrtyCp.h"
#include "commands/security/SetShowOobCp.h"
#include "commands/security/SpdmSecurityCp.h"
#include "commands/sysshow/ShowSystemCp.h"
#include "commands/vdcreate/AddVDCp.h"
#include "commands/vdcreate/ITAddVdCp.h"
#include "commands/vdpd/HotSpareCp.h"
#include "commands/vdpd/ITAddHSPCp.h"
#include "commands/vdpd/ITDeleteHSPCp.h"
#include "commands/vdpd/ITDrlocateCp.h"
#include "commands/vdpd/ITShowVdInfoCp.h"
#include "commands/vdpd/ITShwDrvCp.h"
#include "commands/vdpd/ITStopDrCp.h"
#include "commands/vdpd/ShowDriveCp.h"
#include "commands/vdpd/ShowDrvOpStatus.h"
#include "commands/vdpd/ShowVdInfoCp.h"
#include "commands/vdpd/StartDrvOps.h"
#include "commands/vdpd/StopPauseResumeDrvOps.h"
#include "commands/vdset/BbmtCp.h"
#include "commands/vdset/ITSetVdCp.h"
#include "commands/vdset/ITStartVdOpCp.h"
#include "commands/vdset/ITStopVdOpCp.h"
#include "commands/vdset/PreservedCacheCp.h"
#include "commands/vdset/SetVdPropCp.h"
#include "commands/vdset/StartVdOpCp.h"
#include "commands/vdset/StopVdOps.h"
#include "driver/MWCliRootCp.h"

// A processor joins the program by filling its row below: its registration
// (&registerSub<Class>), its id list (&Class::getTokenList) and its read
// check (commands/ReadChecks.h: whether it only reads the controller for a
// command, which decides what runs on a number in doubt), with the include
// of its header here; one that answers some commands before it sends
// anything (forms its kind never serves) adds the function that gives that
// answer, which its process asks too. Rows stay in registration order: on a shared
// CPID the first creator that accepts the controller's kind wins.

namespace quovarn {
namespace {

// The HBA set, in registration order.
constexpr ProcessorRow kHbaSet[] = {
    {"ShowSystemCp", &registerSub<ShowSystemCp>, &ShowSystemCp::getTokenList, {14}, &readchecks::alwaysReads}, // kinds: 0
    {"MWCliRootCp", &registerRoot<MWCliRootCp>, &MWCliRootCp::getTokenList, {}, nullptr},
    {"ITCtFlshCp", &registerSub<ITCtFlshCp>, &ITCtFlshCp::getTokenList, {105}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITSwCtPrCp", &registerSub<ITSwCtPrCp>, &ITSwCtPrCp::getTokenList, {12}, &readchecks::showReads}, // kinds: 15, 16
    {"ITSwCtAlCp", &registerSub<ITSwCtAlCp>, &ITSwCtAlCp::getTokenList, {47}, &readchecks::showReads}, // kinds: 15, 16
    {"ITStopDrCp", &registerSub<ITStopDrCp>, &ITStopDrCp::getTokenList, {20}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITShwEncCp", &registerSub<ITShwEncCp>, &ITShwEncCp::getTokenList, {25}, &readchecks::showReads}, // kinds: 15, 16
    // An HBA's drive show starts no self-test: power-on hours answer
    // "Un-supported command" with nothing sent.
    {"ITShwDrvCp", &registerSub<ITShwDrvCp>, &ITShwDrvCp::getTokenList, {15}, &readchecks::showReads}, // kinds: 15, 16
    {"ITDrlocateCp", &registerSub<ITDrlocateCp>, &ITDrlocateCp::getTokenList, {19, 20}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITStBootDevCp", &registerSub<ITStBootDevCp>, &ITStBootDevCp::getTokenList, {33}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITDrEnFwCp", &registerSub<ITDrEnFwCp>, &ITDrEnFwCp::getTokenList, {45}, &readchecks::downloadStatusReads}, // kinds: 15, 16
    {"HelpCp", &registerSub<HelpCp>, &HelpCp::getTokenList, {1}, &readchecks::alwaysReads}, // kinds: every kind
    {"ITCtPhyCp", &registerSub<ITCtPhyCp>, &ITCtPhyCp::getTokenList, {110}, &readchecks::showReads, &ITCtPhyCp::answerBeforeSending}, // kinds: 15, 16
    {"ITGetImageCp", &registerSub<ITGetImageCp>, &ITGetImageCp::getTokenList, {74}, &readchecks::alwaysReads}, // kinds: 15, 16
    {"ITStCtPrCp", &registerSub<ITStCtPrCp>, &ITStCtPrCp::getTokenList, {27}, &readchecks::neverReads, &ITStCtPrCp::answerBeforeSending}, // kinds: 15, 16
    {"ITRestartCp", &registerSub<ITRestartCp>, &ITRestartCp::getTokenList, {50}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITStVpdCp", &registerSub<ITStVpdCp>, &ITStVpdCp::getTokenList, {86, 89}, &readchecks::vpdShowReads}, // kinds: 15, 16
    {"ITtestCp", &registerSub<ITtestCp>, &ITtestCp::getTokenList, {152, 81}, &readchecks::alwaysReads}, // kinds: 15, 16
    {"ITCtLaneCp", &registerSub<ITCtLaneCp>, &ITCtLaneCp::getTokenList, {111}, &readchecks::showReads}, // kinds: 15
    {"ITEraseCp", &registerSub<ITEraseCp>, &ITEraseCp::getTokenList, {76}, &readchecks::neverReads}, // kinds: 15
    {"ITShowVdInfoCp", &registerSub<ITShowVdInfoCp>, &ITShowVdInfoCp::getTokenList, {26}, &readchecks::showReads}, // kinds: 15, 16
    {"ITCpDelVD", &registerSub<ITCpDelVD>, &ITCpDelVD::getTokenList, {4}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITAddHSPCp", &registerSub<ITAddHSPCp>, &ITAddHSPCp::getTokenList, {16}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITDeleteHSPCp", &registerSub<ITDeleteHSPCp>, &ITDeleteHSPCp::getTokenList, {17}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITForeignCp", &registerSub<ITForeignCp>, &ITForeignCp::getTokenList, {32}, &readchecks::foreignShowReads}, // kinds: 15, 16
    {"ITStartVdOpCp", &registerSub<ITStartVdOpCp>, &ITStartVdOpCp::getTokenList, {37}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITStopVdOpCp", &registerSub<ITStopVdOpCp>, &ITStopVdOpCp::getTokenList, {38}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITSetVdCp", &registerSub<ITSetVdCp>, &ITSetVdCp::getTokenList, {35}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITAddVdCp", &registerSub<ITAddVdCp>, &ITAddVdCp::getTokenList, {2}, &readchecks::neverReads}, // kinds: 15, 16
    {"ITStEncCp", &registerSub<ITStEncCp>, &ITStEncCp::getTokenList, {104}, &readchecks::neverReads}, // kinds: 15, 16
    {"SetShowOobCp", &registerSub<SetShowOobCp>, &SetShowOobCp::getTokenList, {94}, &readchecks::oobShowReads}, // kinds: 7, 15, 16
    {"SpdmSecurityCp", &registerSub<SpdmSecurityCp>, &SpdmSecurityCp::getTokenList, {114}, &readchecks::spdmReads}, // kinds: 7, 15
    {"ITSwEvtCp", &registerSub<ITSwEvtCp>, &ITSwEvtCp::getTokenList, {7}, &readchecks::showReads}, // kinds: 15
    {"SystemGetCp", &registerSub<SystemGetCp>, &SystemGetCp::getTokenList, {95}, &readchecks::alwaysReads}, // kinds: 0
    {"ITDiagBuf", &registerSub<ITDiagBuf>, &ITDiagBuf::getTokenList, {115}, &readchecks::diagBufferReads}, // kinds: 15, 16
};

// The RAID-controller set, in registration order.
constexpr ProcessorRow kCorvaneSet[] = {
    {"CtFlshCp", &registerSub<CtFlshCp>, &CtFlshCp::getTokenList, {105}, &readchecks::neverReads}, // kinds: 7
    {"DrvOrEncFWDwnldCp", &registerSub<DrvOrEncFWDwnldCp>, &DrvOrEncFWDwnldCp::getTokenList, {45}, &readchecks::downloadStatusReads}, // kinds: 7
    {"MWCliRootCp", &registerRoot<MWCliRootCp>, &MWCliRootCp::getTokenList, {}, nullptr},
    {"SwCtPrCp", &registerSub<SwCtPrCp>, &SwCtPrCp::getTokenList, {12}, &readchecks::showReads}, // kinds: 7
    {"StCtPrCp", &registerSub<StCtPrCp>, &StCtPrCp::getTokenList, {27}, &readchecks::neverReads}, // kinds: 7
    {"ScrtyCp", &registerSub<ScrtyCp>, &ScrtyCp::getTokenList, {43}, &readchecks::neverReads}, // kinds: 7
    {"SwCtAlCp", &registerSub<SwCtAlCp>, &SwCtAlCp::getTokenList, {47}, &readchecks::showReads}, // kinds: 7
    {"SwAliLogCp", &registerSub<SwAliLogCp>, &SwAliLogCp::getTokenList, {91}, &readchecks::showReads}, // kinds: 7
    {"SwBbuCp", &registerSub<SwBbuCp>, &SwBbuCp::getTokenList, {29}, &readchecks::showReads}, // kinds: 7
    {"ShowSystemCp", &registerSub<ShowSystemCp>, &ShowSystemCp::getTokenList, {14}, &readchecks::alwaysReads}, // kinds: 0
    {"ShowVdInfoCp", &registerSub<ShowVdInfoCp>, &ShowVdInfoCp::getTokenList, {26}, &readchecks::showReads}, // kinds: 7
    {"ShowDriveCp", &registerSub<ShowDriveCp>, &ShowDriveCp::getTokenList, {15}, &readchecks::driveShowReads}, // kinds: 7
    {"StartDrvOps", &registerSub<StartDrvOps>, &StartDrvOps::getTokenList, {19}, &readchecks::neverReads}, // kinds: 7
    {"StopDrvOps", &registerSub<StopDrvOps>, &StopDrvOps::getTokenList, {20}, &readchecks::neverReads}, // kinds: 7
    {"ShowDrvOpStatus", &registerSub<ShowDrvOpStatus>, &ShowDrvOpStatus::getTokenList, {18}, &readchecks::showReads}, // kinds: 7
    {"CpDelVD", &registerSub<CpDelVD>, &CpDelVD::getTokenList, {4}, &readchecks::neverReads}, // kinds: 7
    {"AddVDCp", &registerSub<AddVDCp>, &AddVDCp::getTokenList, {2}, &readchecks::neverReads}, // kinds: 7
    {"ForeignCp", &registerSub<ForeignCp>, &ForeignCp::getTokenList, {32}, &readchecks::foreignShowReads}, // kinds: 7
    {"HelpCp", &registerSub<HelpCp>, &HelpCp::getTokenList, {1}, &readchecks::alwaysReads}, // kinds: every kind
    {"StartVdOpCp", &registerSub<StartVdOpCp>, &StartVdOpCp::getTokenList, {37}, &readchecks::neverReads}, // kinds: 7
    {"CtPhyCp", &registerSub<CtPhyCp>, &CtPhyCp::getTokenList, {110}, &readchecks::showReads}, // kinds: 7
    {"PreservedCacheCp", &registerSub<PreservedCacheCp>, &PreservedCacheCp::getTokenList, {46}, &readchecks::showReads}, // kinds: 7
    {"ShowEncInfoCp", &registerSub<ShowEncInfoCp>, &ShowEncInfoCp::getTokenList, {25}, &readchecks::showReads}, // kinds: 7
    {"SetFacDefaultsCp", &registerSub<SetFacDefaultsCp>, &SetFacDefaultsCp::getTokenList, {60}, &readchecks::neverReads}, // kinds: 7
    {"SetGetConfigCp", &registerSub<SetGetConfigCp>, &SetGetConfigCp::getTokenList, {92}, &readchecks::getReads}, // kinds: 7
    {"SwEvtCp", &registerSub<SwEvtCp>, &SwEvtCp::getTokenList, {7}, &readchecks::showReads}, // kinds: 7
    {"SetDrvStateCp", &registerSub<SetDrvStateCp>, &SetDrvStateCp::getTokenList, {33}, &readchecks::neverReads}, // kinds: 7
    {"StopVdOpCp", &registerSub<StopVdOpCp>, &StopVdOpCp::getTokenList, {38}, &readchecks::neverReads}, // kinds: 7
    {"NvmeErrorHandlerCp", &registerSub<NvmeErrorHandlerCp>, &NvmeErrorHandlerCp::getTokenList, {103}, &readchecks::nvmeErrorReads}, // kinds: 7
    {"ResCtrP", &registerSub<ResCtrP>, &ResCtrP::getTokenList, {6}, &readchecks::neverReads}, // kinds: 7
    {"StopCtrP", &registerSub<StopCtrP>, &StopCtrP::getTokenList, {8}, &readchecks::neverReads}, // kinds: 7
    {"StrtCtrP", &registerSub<StrtCtrP>, &StrtCtrP::getTokenList, {10}, &readchecks::neverReads}, // kinds: 7
    {"SusCtrP", &registerSub<SusCtrP>, &SusCtrP::getTokenList, {9}, &readchecks::neverReads}, // kinds: every kind
    {"StBbuCp", &registerSub<StBbuCp>, &StBbuCp::getTokenList, {30}, &readchecks::neverReads}, // kinds: 7
    {"AddHSPCp", &registerSub<AddHSPCp>, &AddHSPCp::getTokenList, {16}, &readchecks::neverReads}, // kinds: 7
    {"DeleteHSPCp", &registerSub<DeleteHSPCp>, &DeleteHSPCp::getTokenList, {17}, &readchecks::neverReads}, // kinds: 7
    {"PauseDrvOps", &registerSub<PauseDrvOps>, &PauseDrvOps::getTokenList, {21}, &readchecks::neverReads}, // kinds: 7
    {"ResumeDrvOps", &registerSub<ResumeDrvOps>, &ResumeDrvOps::getTokenList, {24}, &readchecks::neverReads}, // kinds: 7
    {"CpShowFreeSpc", &registerSub<CpShowFreeSpc>, &CpShowFreeSpc::getTokenList, {5}, &readchecks::showReads}, // kinds: 7
    {"CpShowDgrp", &registerSub<CpShowDgrp>, &CpShowDgrp::getTokenList, {3}, &readchecks::showReads}, // kinds: 7
    {"InsertDrvCp", &registerSub<InsertDrvCp>, &InsertDrvCp::getTokenList, {34}, &readchecks::neverReads}, // kinds: 7
    {"SetVdPropCp", &registerSub<SetVdPropCp>, &SetVdPropCp::getTokenList, {35}, &readchecks::neverReads}, // kinds: 7
    {"SuspendVdOpCp", &registerSub<SuspendVdOpCp>, &SuspendVdOpCp::getTokenList, {39}, &readchecks::neverReads}, // kinds: 7
    {"ResumeVdOpCp", &registerSub<ResumeVdOpCp>, &ResumeVdOpCp::getTokenList, {40}, &readchecks::neverReads}, // kinds: 7
    {"ExpandVdCp", &registerSub<ExpandVdCp>, &ExpandVdCp::getTokenList, {44}, &readchecks::expansionShowReads}, // kinds: 7
    {"CtLaneCp", &registerSub<CtLaneCp>, &CtLaneCp::getTokenList, {111}, &readchecks::showReads}, // kinds: 7
    {"ShwMcCp", &registerSub<ShwMcCp>, &ShwMcCp::getTokenList, {98}, &readchecks::showReads}, // kinds: every kind
    {"FlushCacheCp", &registerSub<FlushCacheCp>, &FlushCacheCp::getTokenList, {48}, &readchecks::neverReads}, // kinds: 7
    {"FlashEraseCp", &registerSub<FlashEraseCp>, &FlashEraseCp::getTokenList, {49}, &readchecks::neverReads}, // kinds: 7
    {"DownGradeCp", &registerSub<DownGradeCp>, &DownGradeCp::getTokenList, {53}, &readchecks::neverReads}, // kinds: 7
    {"RestartCp", &registerSub<RestartCp>, &RestartCp::getTokenList, {50}, &readchecks::neverReads}, // kinds: 7
    {"SetDgCp", &registerSub<SetDgCp>, &SetDgCp::getTokenList, {36}, &readchecks::neverReads}, // kinds: 7
    {"CtModeMuxCp", &registerSub<CtModeMuxCp>, &CtModeMuxCp::getTokenList, {23}, &readchecks::showReads}, // kinds: 7
    {"ShutDownCp", &registerSub<ShutDownCp>, &ShutDownCp::getTokenList, {55}, &readchecks::neverReads}, // kinds: 7
    {"BbmtCp", &registerSub<BbmtCp>, &BbmtCp::getTokenList, {69}, &readchecks::showReads}, // kinds: 7
    {"TrmLgCP", &registerSub<TrmLgCP>, &TrmLgCP::getTokenList, {41}, &readchecks::showReads}, // kinds: 7
    {"MirrorCp", &registerSub<MirrorCp>, &MirrorCp::getTokenList, {72}, &readchecks::neverReads}, // kinds: 7
    {"CtProfileCp", &registerSub<CtProfileCp>, &CtProfileCp::getTokenList, {90}, &readchecks::showReads}, // kinds: 7
    {"ShowEpdInfoCp", &registerSub<ShowEpdInfoCp>, &ShowEpdInfoCp::getTokenList, {78}, &readchecks::showReads}, // kinds: 7
    {"SetPersonalityCp", &registerSub<SetPersonalityCp>, &SetPersonalityCp::getTokenList, {77}, &readchecks::neverReads}, // kinds: 7
    {"StartDiagCp", &registerSub<StartDiagCp>, &StartDiagCp::getTokenList, {56}, &readchecks::neverReads}, // kinds: 7
    {"ResetDrvPhyErrorCcounters", &registerSub<ResetDrvPhyErrorCcounters>, &ResetDrvPhyErrorCcounters::getTokenList, {51}, &readchecks::neverReads}, // kinds: 7
    {"CtGGFlashCp", &registerSub<CtGGFlashCp>, &CtGGFlashCp::getTokenList, {73}, &readchecks::neverReads}, // kinds: 7
    {"DeqLgCp", &registerSub<DeqLgCp>, &DeqLgCp::getTokenList, {42}, &readchecks::showReads}, // kinds: 7
    {"SnapdumpCp", &registerSub<SnapdumpCp>, &SnapdumpCp::getTokenList, {112}, &readchecks::snapdumpReads}, // kinds: 7
    {"SystemGetCp", &registerSub<SystemGetCp>, &SystemGetCp::getTokenList, {95}, &readchecks::alwaysReads}, // kinds: 0
    {"GetVPDCp", &registerSub<GetVPDCp>, &GetVPDCp::getTokenList, {84}, &readchecks::getReads}, // kinds: 7
    {"DpmStatCp", &registerSub<DpmStatCp>, &DpmStatCp::getTokenList, {102}, &readchecks::showReads}, // kinds: 7
    {"SetShowOobCp", &registerSub<SetShowOobCp>, &SetShowOobCp::getTokenList, {94}, &readchecks::oobShowReads}, // kinds: 7, 15, 16
    {"SpdmSecurityCp", &registerSub<SpdmSecurityCp>, &SpdmSecurityCp::getTokenList, {114}, &readchecks::spdmReads}, // kinds: 7, 15
};

// Takes the table by reference to an array, so that N comes from the type and the loop covers
// exactly the rows that are there; a plain pointer parameter would lose the length. A new row
// therefore needs no count to be changed by hand: kHbaSet with its 35 rows gives N = 35, and one
// more row gives 36. The tables differ in length, so each gets its own instance of the template.
template <unsigned N>
void registerSet(const ProcessorRow (&rows)[N])
{
    // Goes from the first row to the last because position decides who gets a shared id. In
    // kHbaSet both ITStopDrCp and ITDrlocateCp list id 20 for kinds 15 and 16; ITStopDrCp stands
    // higher, is registered first and so gets it. Sorting the rows by name would hand id 20 to
    // ITDrlocateCp. The null test lets a row stay visible to callers of the set functions without
    // being registered. The check is passed on as it stands, so registerRoot gets a null one for
    // MWCliRootCp.
    for (const ProcessorRow& row : rows)
        if (row.registerProcessor != nullptr)
            row.registerProcessor(row.onlyReads, row.unsentAnswer);
}

// True until the RAID-controller table has been handed to registerSet; nothing sets it back to
// true, so registration cannot be repeated within one run of the program. It is a plain bool
// without a lock, so the first calls must not come from two threads at once. Its initial value is
// a constant, which means it is already in place when static constructors of other source files
// run.
bool corvanePending = true;
// The same for the HBA table, kept apart so that a run can register one table, the other or both,
// in either order. The flags count tables, not classes: HelpCp, MWCliRootCp, ShowSystemCp,
// SystemGetCp, SetShowOobCp and SpdmSecurityCp stand in both tables, so a run that registers both
// calls their registration functions twice.
bool hbaPending = true;

} // namespace

// Gives read access to the RAID-controller rows without registering anything and without looking
// at corvanePending, so the result is the same before and after registration. The caller must
// allow for a null onlyReads and an empty id list, since the row of MWCliRootCp has both. The
// kinds noted behind the rows are comments only and cannot be read from the result; a class
// decides on the kind in its own create function, as SetPersonalityCp does.
const ProcessorRow* corvaneProcessorSet(unsigned& count)
{
    // Computed from the array itself, so it follows the table when rows come or go: the size of 70
    // rows divided by the size of one gives 70. This works only where the array type is visible;
    // on the returned pointer the same division would give a meaningless number. Whatever the
    // caller had in count is overwritten.
    count = sizeof kCorvaneSet / sizeof kCorvaneSet[0];
    // The array turns into a pointer to its first row here, which is why the length has to travel
    // separately in count. The rows have static storage: the pointer stays valid until the program
    // ends, the caller must not free it, and two calls return the same address.
    return kCorvaneSet;
}

// The HBA counterpart, with the same rules for the caller: nothing is registered, and the root row
// has neither ids nor a read check. Searching by id must go on past the first hit if all
// candidates are wanted, because a row may list several ids and an id may stand in several rows.
// Id 20, for example, is found under ITStopDrCp and again under ITDrlocateCp, whose list is 19 and
// 20.
const ProcessorRow* hbaProcessorSet(unsigned& count)
{
    // Both sizeof operands must name the same table. Taking the other table by mistake would still
    // compile, but would give 70 for these 35 rows, and a caller looping up to count would then
    // read past the end.
    count = sizeof kHbaSet / sizeof kHbaSet[0];
    // Rows come back in registration order, so a caller that takes the first match for an id and a
    // kind agrees with the precedence that registration sets up. The pointer is to const rows: a
    // caller can read them but not alter what a later registration will use.
    return kHbaSet;
}

// Registers the RAID-controller processors on the first call and does nothing on later ones, so
// several start-up paths may call it without agreeing on who goes first. It returns nothing, so a
// caller cannot tell from it whether this call did the work or found it done.
void registerCorvaneProcessors()
{
    // Without this return a second call would run all the registration functions again, in the
    // same order, and offer every creator a second time.
    if (!corvanePending)
        return;
    // Cleared before the rows are walked, not after. If a registration function came back into
    // this function, the inner call would return at once instead of starting the table again from
    // its first row. The price is that a walk broken off by an exception is not taken up again by
    // a later call: the rows after the break stay unregistered.
    corvanePending = false;
    // CtFlshCp is the first row to be registered and SpdmSecurityCp the last. The root processor
    // comes third here but second in the HBA table, so nothing may count on the root being there
    // before the first command processor.
    registerSet(kCorvaneSet);
}

// Registers kHbaSet, although the function is named after the prefix that many of its classes
// carry. It is independent of registerCorvaneProcessors: neither calls the other or looks at the
// other's flag. When both are called, ids such as 105 get a creator from each table, CtFlshCp for
// kind 7 and ITCtFlshCp for kinds 15 and 16, and the kind tells them apart.
void registerItProcessors()
{
    // Tests the flag of this table only. Sharing one flag between the two functions would make
    // whichever is called second return without registering its rows.
    if (!hbaPending)
        return;
    // Must stay ahead of registerSet for the same reason as in registerCorvaneProcessors: a nested
    // call has to find the work already claimed.
    hbaPending = false;
    // The template gets N from kHbaSet itself, so the table must be passed under its own name. The
    // pointer that hbaProcessorSet returns would not fit the parameter, as it no longer carries a
    // length.
    registerSet(kHbaSet);
}

} // namespace quovarn
