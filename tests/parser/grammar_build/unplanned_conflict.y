/* A family whose optional word makes a conflict it does not declare. */
//! entries: ConflictProbe
//! conflicts: 0 shift/reduce, 0 reduce/reduce
%%
ConflictProbe
    : TOKEN_SPLIT ConflictOpt ConflictOpt
    ;

ConflictOpt
    : %empty
    | TOKEN_SHOW
    ;
