/*
 * Answers, for a parsed command, whether its processor only reads the controller. Each check looks
 * at the verb, the options or the command id and sends nothing itself. The checks keep no state,
 * so they can be called in any order and give the same answer for the same command.
 */
#include "commands/ReadChecks.h"

#include "commands/foreign/ForeignCp.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"

namespace quovarn::readchecks {
namespace {

bool has(const parser::CmdObject& command, int token)
{
    // Counts occurrences, so an option given twice still counts as present; its value plays no
    // part.
    return parser::OptionQuery(command.getOptionList()).getTokenCount(token) > 0;
}

bool verbIs(const parser::CmdObject& command, int verb) { return command.getVerb() == verb; }

} // namespace

bool alwaysReads(const parser::CmdObject&) { return true; }

bool neverReads(const parser::CmdObject&) { return false; }

bool showReads(const parser::CmdObject& command) { return verbIs(command, parser::TOKEN_SHOW); }

bool getReads(const parser::CmdObject& command) { return verbIs(command, parser::TOKEN_GET); }

bool driveShowReads(const parser::CmdObject& command)
{
    // Show with power-on hours gives false; adding the ignore-self-test option makes it true
    // again.
    return showReads(command) &&
           (!has(command, parser::TOKEN_POH) || has(command, parser::TOKEN_IGNORESELFTEST));
}

bool foreignShowReads(const parser::CmdObject& command)
{
    return (showReads(command) || has(command, parser::TOKEN_PREVIEW)) && !has(command, ForeignCp::kKeyOption);
}

bool downloadStatusReads(const parser::CmdObject& command) { return has(command, parser::TOKEN_STATUS); }

bool oobShowReads(const parser::CmdObject& command)
{
    return showReads(command) && !has(command, parser::TOKEN_SET);
}

bool spdmReads(const parser::CmdObject& command)
{
    return showReads(command) || getReads(command);
}

bool snapdumpReads(const parser::CmdObject& command)
{
    if (showReads(command))
        return true;
    // Any verb other than show or get ends here as false, even with an id.
    return getReads(command) && (has(command, parser::TOKEN_ID) || has(command, parser::TOKEN_ALL));
}

bool nvmeErrorReads(const parser::CmdObject& command)
{
    return showReads(command) && !has(command, parser::TOKEN_START) && !has(command, parser::TOKEN_STOP);
}

bool diagBufferReads(const parser::CmdObject& command)
{
    return has(command, parser::TOKEN_DB_QUERY) || has(command, parser::TOKEN_DB_READ) ||
           has(command, parser::TOKEN_GET);
}

bool expansionShowReads(const parser::CmdObject& command)
{
    // Looks for show among the options, because the verb is add in both forms.
    return has(command, parser::TOKEN_SHOW) && !has(command, parser::TOKEN_SIZE);
}

bool vpdShowReads(const parser::CmdObject& command)
{
    // The processor's row lists two ids, 86 and 89; only the one equal to this constant counts as
    // reading.
    return command.getCpid() == parser::TOKEN_CPID_SHOW_IT_VPD;
}

} // namespace quovarn::readchecks
