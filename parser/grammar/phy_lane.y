//! entries: CtrlPhy CtrlLane
//! needs: ctrl_properties
//! conflicts: 0 shift/reduce, 0 reduce/reduce
/* PHY and PCIe lane commands: show, compare, set and reset a PHY; show a lane and set its speed. */


%%

CtrlPhy
    : PhyNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_PHYINFO); }
      ShowPhyCmdOpt
    | PhyNum TOKEN_COMPARE TOKEN_PHY_LINK_SPEED TOKEN_EQUAL TOKEN_NUMBER
        {
            currentCommand().setVerb(TOKEN_COMPARE);
            appendOption(TOKEN_COMPARE, "");
            appendOption(TOKEN_PHY_LINK_SPEED, $5);
            currentCommand().setCpid(TOKEN_CPID_CTRL_PHYINFO);
        }
    | PhyNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_PHYINFO); }
      SetPhyCmdOpt
    | PhyNum TOKEN_RESET ResetPhyCmdOpt
        { currentCommand().setVerb(TOKEN_RESET); currentCommand().setCpid(TOKEN_CPID_CTRL_PHYINFO); }
    ;

ShowPhyCmdOpt
    : %empty                    { appendOption(TOKEN_PHY_SHOW, ""); }
    | TOKEN_ALL                 { appendOption(TOKEN_ALL, ""); }
    | TOKEN_PHY_ERROR_COUNTERS  { appendOption(TOKEN_PHY_ERROR_COUNTERS, ""); }
    | TOKEN_PHY_EVENTS          { appendOption(TOKEN_PHY_EVENTS, ""); }
    ;

SetPhyCmdOpt
    : TOKEN_PHY_LINK_SPEED TOKEN_EQUAL linkSpeed { appendOption(TOKEN_PHY_LINK_SPEED, $3); }
    | TOKEN_STATE TOKEN_EQUAL onoff              { appendOption(TOKEN_STATE, $3); }
    ;

ResetPhyCmdOpt
    : %empty          { appendOption(TOKEN_RESET, ""); }
    | TOKEN_HARD      { appendOption(TOKEN_HARD, ""); }
    | TOKEN_ERRORLOG  { appendOption(TOKEN_ERRORLOG, ""); }
    ;

linkSpeed : TOKEN_NUMBER | TOKEN_DEC_NUMBER ;
laneSpeed : TOKEN_NUMBER | TOKEN_DEC_NUMBER ;

CtrlLane
    : LaneNum TOKEN_SHOW
        { currentCommand().setVerb(TOKEN_SHOW); currentCommand().setCpid(TOKEN_CPID_CTRL_LANEINFO); }
      ShowLaneCmdOpt
    | LaneNum TOKEN_SET
        { currentCommand().setVerb(TOKEN_SET); currentCommand().setCpid(TOKEN_CPID_CTRL_LANEINFO); }
      SetLaneCmdOpt
    ;

ShowLaneCmdOpt
    : %empty { appendOption(TOKEN_LANE_SHOW, ""); }
    ;

SetLaneCmdOpt
    : TOKEN_PCI_LANE_SPEED TOKEN_EQUAL laneSpeed { appendOption(TOKEN_PCI_LANE_SPEED, $3); }
    ;
