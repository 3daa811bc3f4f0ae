/*
 * Carries one command line from text to controller management: the line is tokenized into a
 * command object, the run-wide options are applied from the token list, and a list of command
 * objects goes to CpControllerMgmt, whose answer is the command's code. Much of the result travels
 * through run-wide state rather than arguments: the CtPrint mode bits, the output mode and flags
 * such as allControllersFlag. The order of steps in process therefore matters, because each step
 * prints under whatever the earlier ones have set. Answers given without a processor go through
 * printCommandStatus.
 */
#include "driver/CmdToolManager.h"

#include "driver/CpControllerMgmt.h"
#include "runtime/support/RunFlags.h"
#include "parser/TokenIds.h"
#include "driver/Version.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CmdObject.h"
#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"
#include "parser/OptionQuery.h"
#include "parser/Token.h"
#include "parser/Tokenizer.h"
#include "runtime/os/List.h"
#include "runtime/output/Output.h"

#include <cstdio>
#include <memory>

namespace quovarn {

// The instance is built on the first call and lives until the process ends, so callers must not
// delete the pointer.
CmdToolManager* CmdToolManager::getInstance()
{
    static CmdToolManager instance;
    return &instance;
}

int CmdToolManager::normalizeCommand(const std::string& text, std::string& command)
{
    command = parser::normalizeCommand(text, helpMode);
    return 0;
}

namespace {

// An integer value is read directly; any other kind goes through its text and atoi, so "12ab"
// gives 12 and "abc" gives 0. A missing token or value gives 0 too, so a caller that must tell
// absent from zero has to test the token first.
int tokenInt(const parser::Token* token)
{
    if (token == nullptr || token->getValue() == nullptr)
        return 0;
    if (auto* number = dynamic_cast<const parser::TokenValueInt*>(token->getValue()))
        return number->getValue();
    return std::atoi(token->getValue()->toString().c_str());
}

std::string tokenText(const parser::Token* token)
{
    return token == nullptr || token->getValue() == nullptr ? std::string() : token->getValue()->toString();
}

} // namespace

// Goes over the tokens once, skips those already consumed and marks the ones it uses. A malformed
// option sets the result to -1 but does not end the loop, so later options still take effect.
int CmdToolManager::applyGlobalOptions(parser::TokenList* tokens)
{
    int result = 0;
    if (tokens == nullptr)
        return result;
    int count = tokens->getCount();
    for (int i = 0; i < count; ++i) {
        parser::Token* token = tokens->get(i);
        if (token == nullptr || token->isConsumed())
            continue;
        // For the last token this asks for an index equal to count; the null tests below take a
        // null answer as "nothing follows".
        parser::Token* next = tokens->get(i + 1);
        switch (token->getId()) {
        case parser::TOKEN_PAGE:
        case parser::TOKEN_PAGEBRK:
            token->setConsumed(1);
            if (next == nullptr) {
                // The 24-line default applies only when the option ends the line; a following
                // token that is neither a number nor an equal sign leads to -1 instead.
                CtPrint::getInstance()->setPageLength(24);
            } else if (next->getId() == parser::TOKEN_NUMBER) {
                next->setConsumed(1);
                // The length is kept in 8 bits: 60 stays 60, while 300 arrives as 44.
                CtPrint::getInstance()->setPageLength(static_cast<std::uint8_t>(tokenInt(next)));
                ++i;
            } else if (next->getId() == parser::TOKEN_EQUAL) {
                next->setConsumed(1);
                parser::Token* number = tokens->get(i + 2);
                if (number == nullptr) {
                    result = -1;
                } else {
                    number->setConsumed(1);
                    CtPrint::getInstance()->setPageLength(static_cast<std::uint8_t>(tokenInt(number)));
                }
                // Passes the equal sign and the number. With the option at index 0, the sign at 1
                // and 30 at 2, i becomes 2 and the loop goes on at 3.
                i += 2;
            } else {
                result = -1;
                ++i; // the token that stood in the number's place is skipped
            }
            break;
        case parser::TOKEN_SILENT:
            token->setConsumed(1);
            disableConsolePrint();
            break;
        case parser::TOKEN_SET_LOG_LEVEL:
            token->setConsumed(1);
            if (next != nullptr && next->getId() == parser::TOKEN_NUMBER) {
                next->setConsumed(1);
                setAppDebugLogLevel(tokenInt(next));
                ++i;
            } else {
                // Unlike the page option, this does not skip the token that stood in the value's
                // place, so the next round may still read it as an option.
                result = -1;
            }
            break;
        case parser::TOKEN_SET_LOG_FILE_NAME:
        case parser::TOKEN_APP_LOG_FILE_NAME:
            token->setConsumed(1);
            if (next == nullptr) {
                // With nothing after it, the option only silences the console: the printer's file
                // name stays as it was and the result is not an error.
                disableConsolePrint();
            } else if (next->getId() == parser::TOKEN_ALPHANUM_CONSTANT) {
                next->setConsumed(1);
                CtPrint::getInstance()->setFileName(tokenText(next));
                disableConsolePrint();
                ++i;
            } else {
                result = -1;
            }
            break;
        case parser::TOKEN_NOLOG:
            token->setConsumed(1);
            setAppLogStates(2);
            // process may have set the file bit just before this call; clearing it here lets the
            // option win.
            disableFilePrint();
            break;
        case parser::TOKEN_NEWLOGFILE:
            token->setConsumed(1);
            setAppLogStates(1);
            break;
        default:
            break;
        }
    }
    return result;
}

// The code only picks the word Failure or Success, and the answer is 0 even for a failure, so a
// caller must return its own code.
int CmdToolManager::printCommandStatus(int code, const std::string& text, std::uint8_t ctrlNumber)
{
    json::Object status;
    status["CLI Version"] = json::TrivialType_T<std::string>(kCliVersionText);
    status["Operating system"] = json::TrivialType_T<std::string>(operatingSystemText());
    // 255 means no controller, and a run over all controllers names none, so the key is left out
    // in both cases.
    if (!allControllersFlag && ctrlNumber != 255)
        status["Controller"] = json::TrivialType_T<long>(ctrlNumber);
    status["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failure" : "Success");
    status["Description"] = json::TrivialType_T<std::string>(text.empty() ? std::string("None") : text);
    json::Object document;
    document["Command Status"] = status;
    printResponse(document);
    // The file is closed before the two flags are read, so a failure noted as late as the close is
    // still seen.
    closeOutputFile();
    // A block that could not reach the output file is not lost silently:
    // the failure is said on standard output, as for a processor's document.
    const char* failure = nullptr;
    // A full drive is named first when both flags are set. Only the flag that is reported is
    // cleared, which keeps a later block from reporting the same failure again.
    if (DriveFull) {
        DriveFull = false;
        failure = "Destination does not have enough space";
    } else if (LogFileFailed) {
        LogFileFailed = false;
        failure = "Could not generate log file";
    }
    if (failure != nullptr) {
        // Must come before the second block is printed, which would otherwise be aimed at the file
        // that just failed. Nothing here turns it on again.
        outputToFile = false;
        OutputLost = true;
        json::Object failed;
        failed["CLI Version"] = json::TrivialType_T<std::string>(kCliVersionText);
        failed["Operating system"] = json::TrivialType_T<std::string>(operatingSystemText());
        if (!allControllersFlag && ctrlNumber != 255)
            failed["Controller"] = json::TrivialType_T<long>(ctrlNumber);
        // The status is Failure even when code was 0, since the answer itself did not reach its
        // file.
        failed["Status"] = json::TrivialType_T<std::string>("Failure");
        failed["Description"] = json::TrivialType_T<std::string>(failure);
        json::Object report;
        report["Command Status"] = failed;
        printStandaloneDocument(report);
    }
    return 0;
}

namespace {

// The logfile option: the response text goes only to that file, appended.
void applyLogFileOption(parser::OptionQuery& query)
{
    if (query.getTokenCount(parser::TOKEN_LOG_FILE) == 0)
        return;
    // process clears the file bit when it starts, so it has to be set again here.
    enableFilePrint();
    // When the option is given more than once, the first one names the file.
    std::string name = query.getKeyValue(parser::TOKEN_LOG_FILE, 0)->getValue();
    outputFileName = name;
    CtPrint::getInstance()->setFileName(name);
    outputToFile = true;
    disableConsolePrint();
}

// The verb decides what discovery may accept (recoverable HBAs).
void setVerbFlags(ArrayList<ParsedObject*>* list)
{
    // The first entry with one of these verbs ends the search, so one call raises at most one of
    // the three flags; an empty list raises none.
    for (std::uint16_t i = 0; i < list->getCount(); ++i) {
        std::uint16_t verb = list->get(i)->getVerb();
        if (verb == parser::TOKEN_DOWNLOAD) {
            downloadFlag = true;
            return;
        }
        if (verb == parser::TOKEN_ERASE) {
            eraseFlag = true;
            return;
        }
        if (verb == parser::TOKEN_SET || verb == parser::TOKEN_GET) {
            setGetFlag = true;
            return;
        }
    }
}

// "KRONLY" among the options after the controller numbers.
void setKrOnlyFlag(ArrayList<ParsedObject*>* list)
{
    for (std::uint16_t i = 0; i < list->getCount(); ++i) {
        parser::OptionQuery query(static_cast<CmdObject*>(list->get(i))->getOptionList());
        int total = static_cast<int>(query.getCount());
        // Counts on the controller options standing first in the option list: with two of them,
        // positions 0 and 1 are passed over and the search starts at 2.
        for (int position = query.getTokenCount(parser::TOKEN_OBJ_CONTROLLER); position < total; ++position) {
            parser::KeyValue* option = query.getKeyValueAt(position);
            if (option != nullptr && option->getKey() == parser::TOKEN_KRONLY) {
                krOnlyFlag = true;
                break;
            }
        }
    }
}

} // namespace

bool CmdToolManager::fanOut(CmdObject* cmd, bool failed, ArrayList<ParsedObject*>* list)
{
    parser::OptionQuery query(cmd->getOptionList());
    // After a failed parse the controller options are ignored, so a refused line that names three
    // controllers still gives one entry.
    int controllerOptions = failed ? 0 : query.getTokenCount(parser::TOKEN_OBJ_CONTROLLER);
    if (controllerOptions == 0) {
        setResponseCounts(1);
        list->add(cmd); // the command itself, without a controller (255)
        return true;
    }
    bool all = parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_CONTROLLER, 0)) == parser::TOKEN_OBJ_ALL;
    // Every controller number gives one document (its answer or a
    // not-found block), so the JSON wrapper knows them all from the start.
    setResponseCounts(all ? 1 : static_cast<std::uint64_t>(controllerOptions));
    for (int i = 0; i < controllerOptions; ++i) {
        unsigned number;
        if (all) {
            // 252 lies above the limit tested below, so allControllersFlag has to be set before
            // that test or the copy would be refused.
            number = 252;
            allControllersFlag = true;
        } else {
            number = static_cast<unsigned>(parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_CONTROLLER, i)));
        }
        // 250 still gets a copy, 251 gets a not-found block. The loop goes on, so the other
        // controllers are still served; if no number passes, the list stays empty.
        if (number > 250 && !allControllersFlag) {
            char text[64];
            std::snprintf(text, sizeof text, "Controller %d not found ", static_cast<int>(number & 0xFF));
            printCommandStatus(-1, text, static_cast<std::uint8_t>(number));
            continue;
        }
        list->add(new CmdObject(*cmd, static_cast<std::uint8_t>(number)));
        if (allControllersFlag)
            break; // one copy stands for every controller
    }
    return false;
}

void CmdToolManager::answerRefusalAsJson()
{
    setOutputMode(parser::kOutputJson);
    setOutputPager(0, 0);
    setResponseCounts(1);
    printCommandStatus(-1, parser::lastParserMessage(), 255);
    // Raised only after the block is printed, so that the block itself still goes to standard
    // output.
    textOutputToStandardError = true;
}

int CmdToolManager::process(const std::string& command, CmdObject* commandObject)
{
    // Drops a file bit left by an earlier command, so each command starts without the copy to the
    // file.
    disableFilePrint();
    newSyntax_ = false;

    auto tokenizer = std::make_unique<parser::Tokenizer>();
    // Stays empty when the caller supplies the object, so that one is not deleted here and the
    // release further down has no effect on it.
    std::unique_ptr<CmdObject> owned(commandObject == nullptr ? new CmdObject() : nullptr);
    CmdObject* cmd = commandObject != nullptr ? commandObject : owned.get();

    // The parser's messages and the characters the scanner passed over wait
    // until the output mode is known: under J, whether the command was
    // refused or runs, standard output carries the JSON text alone and they
    // go to standard error, as every other console line of the run does.
    parser::holdParserMessages();
    parser::TokenList* tokens = tokenizer->tokenize(command.c_str(), cmd);
    // The text itself is searched for J, because after a failed parse the output mode held in cmd
    // is not relied on.
    const bool jsonNamed = parser::namesJsonOption(command);
    const bool refusedWithJson = tokenizer->hasFailed() && jsonNamed;
    const bool jsonAnswer = jsonNamed || (!tokenizer->hasFailed() && cmd->getOutputMode() == parser::kOutputJson);
    parser::releaseParserMessages(jsonAnswer ? stderr : nullptr);
    if (!cmd->isNewSyntax())
        enableFilePrint();
    if (tokens == nullptr)
        return -1; // the parser has said why
    applyGlobalOptions(tokens);

    // Comes after the run-wide options, so silent output and log settings apply to this answer
    // too.
    if (!cmd->isNewSyntax()) {
        printCommandStatus(-1, "Deprecated command. Please use the new syntax.", 255);
        return -1;
    }

    newSyntax_ = true;
    // Read before the reset below, which destroys the tokenizer; tokens must not be used after it
    // either.
    bool failed = tokenizer->hasFailed();
    tokenizer.reset(); // and its token list

    if (refusedWithJson) {
        answerRefusalAsJson();
    } else {
        setOutputMode(cmd->getOutputMode());
        setOutputPager(0, cmd->getPageValue());
    }

    auto* list = new ArrayList<ParsedObject*>(4);
    parser::OptionQuery query(cmd->getOptionList());
    // Must precede fanOut, which may print not-found blocks that belong in the log file as well.
    applyLogFileOption(query);
    if (fanOut(cmd, failed, list))
        owned.release(); // the list's entry now; controller management deletes it
    // Both flag setters read the finished list, so they follow fanOut, and they precede the
    // hand-over because discovery depends on the verb flags.
    setVerbFlags(list);
    setKrOnlyFlag(list);
    return CpControllerMgmt::getInstance()->process(list);
}

void setOutputMode(int mode)
{
    OutputMode = mode;
}

void disableConsolePrint()
{
    // Clears bit 0 and keeps the others: mode 3 becomes 2.
    CtPrint::getInstance()->setMode(static_cast<std::uint8_t>(CtPrint::getInstance()->getMode() & ~1));
}

void disableFilePrint()
{
    // Clears bit 1 alone, so mode 3 becomes 1 and the console setting is kept.
    CtPrint::getInstance()->setMode(static_cast<std::uint8_t>(CtPrint::getInstance()->getMode() & ~2));
}

void enableFilePrint()
{
    // Setting a bit that is already set changes nothing, so repeated calls do no harm.
    CtPrint::getInstance()->setMode(static_cast<std::uint8_t>(CtPrint::getInstance()->getMode() | 2));
}

} // namespace quovarn
