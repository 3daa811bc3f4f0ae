/* Needs a family that is not there: left out, the build goes on. */
//! entries: NeedsProbe
//! needs: no_such_family
//! conflicts: 0 shift/reduce, 0 reduce/reduce
%%
NeedsProbe
    : TOKEN_SPLIT NoSuchNonterminal
    ;
