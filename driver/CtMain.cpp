#include "driver/CtMain.h"

#include "driver/CmdToolManager.h"
#include "driver/CpControllerMgmt.h"
#include "runtime/messages/CtPrint.h"
#include "runtime/support/RunFlags.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CommandLine.h"
#include "parser/GrammarSupport.h"
#include "runtime/os/DiagnosticStream.h"
#include "runtime/os/Platform.h"
#include "transport/controller/ControllerMgmt.h"

#include <string>
#include <vector>

namespace quovarn {

CmdToolCleaner::~CmdToolCleaner()
{
    ControllerMgmt::getInstance();
    ControllerMgmt::releaseVendorDeviceIds();
}

int exitStatusOf(int code)
{
    return code != 0 && (code & 0xFF) == 0 ? 255 : code;
}

int CtMain::main(int argc, char** argv)
{
    // A file size limit fails a write as a full disk does: the command
    // says so, and the file it replaces keeps what it had.
    os::platform().ignoreFileSizeSignal();
    CmdToolCleaner cleaner;
    int rc = 0;
    CmdToolManager* manager = CmdToolManager::getInstance();

    // -help/-h/-? become h; nolog switches the debug log off (the word
    // still reaches the parser).
    std::vector<std::string> args(argv, argv + argc);
    parser::PreparedCommandLine prepared = parser::prepareCommandLine(args);
    bool noLog = prepared.noLog;
    if (noLog)
        DEBUGLEVEL = 0;
    if (!isOemSupported(1))
        DEBUGLEVEL = 0;
    helpMode = prepared.helpMode;
    std::string command;
    manager->normalizeCommand(prepared.text, command);
    // With J, standard output carries the JSON text only, also before the
    // command is parsed (the debug log's echo to the screen among others).
    // J is the word the scanner reads as the option, never a J inside a
    // value: a file path with a J in it leaves a text answer's lines where
    // they belong.
    setJsonOutputRequested(parser::namesJsonOption(command));

    DebugLog::getInstance(noLog);

    // The command line is logged with its secrets masked, prepared from the
    // masked arguments exactly as the command itself was.
    std::vector<std::string> forLog = maskSecretArguments(args);
    std::string logged = parser::normalizeCommand(parser::prepareCommandLine(forLog).text, helpMode);
    debugPrint(1, "CtMain::main processing for command=%s", maskSecrets(logged).c_str());
    rc = manager->process(command, nullptr);
    // Output that did not reach the file it was asked for fails the run,
    // however the command itself went.
    if (OutputLost && rc == 0)
        rc = -1;
    debugPrint(1, "CtMain::main command completed with retcode=%d", rc);

    if (!manager->isNewSyntaxCommand() && rc == -1)
        rc = 1;
    rc = exitStatusOf(rc);
    DebugLog::destroyInstance();
    return rc;
}

} // namespace quovarn
