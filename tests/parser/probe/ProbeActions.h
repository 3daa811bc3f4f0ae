/*
 * Stores a verb and a cpid in the current command.
 */
#pragma once
#include "parser/GrammarSupport.h"

inline void probeForm(int verb, int cpid)
{
    quovarn::parser::currentCommand().setVerb(verb);
    quovarn::parser::currentCommand().setCpid(cpid);
}
