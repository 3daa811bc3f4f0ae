#pragma once
// The command driver between the process entry and controller command
// management: normalise, tokenise and parse, apply the run-wide options,
// choose the output mode, make one command copy per addressed controller,
// set the run-wide flags and hand the copies on.

#include "driver/CommandProcessor.h"
#include "runtime/os/List.h"

#include <cstdint>
#include <string>

namespace quovarn::parser {
class TokenList;
}

namespace quovarn {

class CmdToolManager {
public:
    static CmdToolManager* getInstance();
    virtual ~CmdToolManager() = default;

    // Writes the prepared command line to command; answers 0.
    int normalizeCommand(const std::string& text, std::string& command);
    // Runs one command line; answers the command's code.
    int process(const std::string& command, CmdObject* commandObject);
    // Page length, log file, silent output, no-log; -1 when an option
    // lacked its value (callers ignore it).
    int applyGlobalOptions(parser::TokenList* tokens);
    bool isNewSyntaxCommand() const { return newSyntax_; }
    // One "Command Status" block answering a command before (or instead
    // of) a processor; answers 0.
    int printCommandStatus(int code, const std::string& text, std::uint8_t ctrlNumber);

private:
    CmdToolManager() = default;
    // One copy of the command per addressed controller (not-found blocks
    // for numbers out of range); true when the command itself went into the
    // list.
    bool fanOut(CmdObject* cmd, bool failed, ArrayList<ParsedObject*>* list);
    // A command refused under J: the refusal as one JSON "Command Status"
    // block on standard output, and the general help that answers it on
    // standard error.
    void answerRefusalAsJson();
    bool newSyntax_ = false;
};

// The run-wide output mode: 1 JSON, 2 text, anything else prints nothing.
void setOutputMode(int mode);
// Console-printer mode bits: 1 console, 2 copy to the printer's file.
void disableConsolePrint();
void disableFilePrint();
void enableFilePrint();

} // namespace quovarn
