#include "driver/CtMain.h"

#include "driver/CmdToolManager.h"
#include "driver/CpControllerMgmt.h"
#include "runtime/support/RunFlags.h"
#include "driver/support/RuntimeBridge.h"
#include "parser/CommandLine.h"
#include "transport/controller/ControllerMgmt.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace quovarn {

CmdToolCleaner::~CmdToolCleaner()
{
    ControllerMgmt::getInstance();
    ControllerMgmt::releaseVendorDeviceIds();
}

namespace {

bool startsWithIgnoringCase(const std::string& text, const char* prefix)
{
    std::size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The keywords whose values are secrets.
const char* const kSecretKeys[] = {"securitykey", "oldsecuritykey", "passphrase"};

// The arguments as the debug log may show them: the value of a secret
// keyword is "****", whether it is written key=value, key = value or
// key value, and whatever blanks the value itself holds.
std::vector<std::string> maskedArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> masked = args;
    for (std::size_t i = 1; i < masked.size(); ++i) {
        for (const char* key : kSecretKeys) {
            std::string withEquals = std::string(key) + "=";
            if (startsWithIgnoringCase(masked[i], withEquals.c_str())) {
                bool valueFollows = masked[i].size() == withEquals.size();
                masked[i] = masked[i].substr(0, withEquals.size()) + "****";
                if (valueFollows && i + 1 < masked.size())
                    masked[++i] = "****";
                break;
            }
            if (strcasecmp(masked[i].c_str(), key) == 0) {
                std::size_t value = i + 1;
                if (value < masked.size() && masked[value] == "=")
                    ++value;
                if (value < masked.size())
                    masked[value] = "****";
                i = value;
                break;
            }
        }
    }
    return masked;
}

} // namespace

int CtMain::main(int argc, char** argv)
{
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

    DebugLog::getInstance(noLog);

    helpMode = prepared.helpMode;
    std::string command;
    manager->normalizeCommand(prepared.text, command);

    // The command line is logged with its secrets masked, prepared from the
    // masked arguments exactly as the command itself was.
    std::vector<std::string> forLog = maskedArguments(args);
    std::string logged = parser::normalizeCommand(parser::prepareCommandLine(forLog).text, helpMode);
    debugPrint(1, "CtMain::main processing for command=%s", maskSecrets(logged).c_str());
    rc = manager->process(command, nullptr);
    debugPrint(1, "CtMain::main command completed with retcode=%d", rc);

    if (!manager->isNewSyntaxCommand() && rc == -1)
        rc = 1;
    DebugLog::destroyInstance();
    return rc;
}

} // namespace quovarn
