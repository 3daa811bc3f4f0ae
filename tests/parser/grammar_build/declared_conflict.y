/* The same family with its conflict declared. */
//! entries: ConflictProbe
//! conflicts: 1 shift/reduce, 0 reduce/reduce
%%
ConflictProbe
    : TOKEN_SPLIT ConflictOpt ConflictOpt
    ;

ConflictOpt
    : %empty %expect 1
    | TOKEN_SHOW
    ;
