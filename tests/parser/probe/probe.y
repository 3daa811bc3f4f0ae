/* Commands that exercise the core's shared forms, for the engine tests
   only. Built into a grammar of the core and this file alone. */
//! entries: ProbeCommand
//! conflicts: 0 shift/reduce, 0 reduce/reduce
%code {
#include "tests/parser/probe/ProbeActions.h"
}
%%
ProbeCommand
    : CtrlNum TOKEN_SHOW { probeForm(TOKEN_SHOW, 12); }
    | PhyNum TOKEN_SHOW { probeForm(TOKEN_SHOW, 110); }
    | LaneNum TOKEN_SHOW { probeForm(TOKEN_SHOW, 111); }
    | EnclNum TOKEN_SHOW { probeForm(TOKEN_SHOW, 25); }
    | PdNum TOKEN_SHOW { probeForm(TOKEN_SHOW, 15); }
    | CtrlNumBbu TOKEN_SHOW { probeForm(TOKEN_SHOW, 29); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW { probeForm(TOKEN_SHOW, 26); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SHOW { probeForm(TOKEN_SHOW, 3); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SHOW { probeForm(TOKEN_SHOW, 23); }
    | CtrlNum TOKEN_SLASH TOKEN_FOREIGN FnNumberList TOKEN_SHOW { probeForm(TOKEN_SHOW, 32); }
    | CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW { probeForm(TOKEN_SHOW, 78); }
    | CtrlNum TOKEN_ADD TOKEN_DRIVES TOKEN_EQUAL { startDrivesList(); } PDNumberList { probeForm(TOKEN_ADD, 16); }
    | CtrlNum TOKEN_ADD TOKEN_RAID_TYPE VDSize VDName { probeForm(TOKEN_ADD, 2); }
    | CtrlNum TOKEN_ADD RaidLevel { probeForm(TOKEN_ADD, 11); }
    | CtrlNum TOKEN_SET TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts useCurrentOpt { probeForm(TOKEN_SET, 27); }
    | CtrlNum TOKEN_SET TOKEN_CONNECTOR_NAME TOKEN_EQUAL LinkAlphaNum { probeForm(TOKEN_SET, 27); }
    | CtrlNum TOKEN_DOWNLOAD fileName { probeForm(TOKEN_DOWNLOAD, 105); }
    | CtrlNum TOKEN_INSERT ArrayOption { probeForm(TOKEN_INSERT, 16); }
    | CtrlNum TOKEN_GET valueOpt mwOnOffOptions mwenDisableOptions { probeForm(TOKEN_GET, 95); }
    | TOKEN_HELP_HELP TOKEN_Q_MARK { probeForm(TOKEN_HELP_MWCLI, 1); appendOption(TOKEN_HELP_HELP, "561"); }
    | TOKEN_CLIVERSION { probeForm(TOKEN_CLIVERSION, 1); }
    | TOKEN_ERASE Four { probeForm(TOKEN_ERASE, 76); }
    | TOKEN_RESET Five { probeForm(TOKEN_RESET, 50); }
    | Deep { probeForm(TOKEN_SPLIT, 72); }
    ;

/* Right recursion keeps every ( on the stack: deep enough input exhausts
   the fixed stack. */
Deep
    : TOKEN_SPLIT
    | TOKEN_SPLIT Deep
    ;

Four
    : TOKEN_SNAPSHOT
    | TOKEN_SHOW
    | TOKEN_ADD
    | TOKEN_SET
    ;

Five
    : TOKEN_SNAPSHOT
    | TOKEN_SHOW
    | TOKEN_ADD
    | TOKEN_SET
    | TOKEN_START
    ;
