#include "commands/help/HelpCp.h"

#include "commands/help/HelpTable.h"
#include "driver/CmdToolManager.h"
#include "driver/CpControllerMgmt.h"
#include "driver/CpRegistry.h"
#include "driver/Version.h"
#include "parser/CmdObject.h"
#include "parser/KeyValue.h"
#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/System.h"
#include "runtime/output/Output.h"
#include "runtime/output/Writers.h"

#include <cstring>
#include <string>

namespace quovarn {
namespace {

constexpr int kTagDetailed = parser::TOKEN_TAG_DETAILED; // 559: the detailed rows
constexpr int kTagSyntax = parser::TOKEN_TAG_CMDSYTX;    // 560: the syntax rows
constexpr int kWildcard = parser::TOKEN_ASTERIX;         // 323: matches every row
constexpr int kMakerOem = 1;

const char* const kGeneralHelp =
    "help - lists all the commands with their usage. E.g. %s help\n"
    "<command> help - gives details about a particular command. E.g. %s add help\n"
    "\n"
    "List of commands:\n"
    "\n"
    "Commands   Description\n"
    "-------------------------------------------------------------------\n"
    "add        Adds/creates a new element to controller like VD,Spare..etc\n"
    "delete     Deletes an element like VD,Spare\n"
    "show       Displays information about an element\n"
    "set        Set a particular value to a property \n"
    "get        Get a particular value to a property \n"
    "compare    Compares particular value to a property\n"
    "start      Start background operation\n"
    "stop       Stop background operation\n"
    "pause      Pause background operation\n"
    "resume     Resume background operation\n"
    "download   Downloads file to given device\n"
    "expand     expands size of given drive\n"
    "insert     inserts new drive for missing\n"
    "transform  downgrades the controller\n"
    "reset      resets the controller phy\n"
    "split      splits the logical drive mirror\n"
    "/cx        Controller specific commands\n"
    "/ex        Enclosure specific commands\n"
    "/sx        Slot/PD specific commands\n"
    "/vx        Virtual drive specific commands\n"
    "/dx        Disk group specific commands\n"
    "/fall      Foreign configuration specific commands\n"
    "/px        Phy specific commands\n"
    "/lnx       Lane specific commands\n"
    "/[bbu|hc]  Battery Backup Unit, Holdcell commands\n"
    "Other aliases : lumatier, freespace, sysinfo\n"
    "\n"
    "Use a combination of commands to filter the output of help further.\n"
    "E.g. '%s cx show help' displays all the show operations on cx.\n"
    "Use verbose for detailed description E.g. '%s add  verbose help'\n"
    "Use 'page[=x]' as the last option in all the commands to set the page break.\n"
    "X=lines per page. E.g. '%s help page=10'\n"
    "Use J as the last option to print the command output in JSON format\n"
    "Command options must be entered in the same order as displayed in the help of \n"
    "the respective commands.\n"
    "Use 'nolog' option to disable debug logging. E.g. '%s show nolog'\n";

const char* const kNotFound = "\nCould not find help for the given combination of commands\n\n";

bool contains(const LinkedList<int32_t>& list, int32_t value)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == value)
            return true;
    return false;
}

void writeText(const std::string& text)
{
    json::Writer* writer = getCurrentWriter();
    if (writer != nullptr && !text.empty())
        writer->outputString(text);
}

} // namespace

CommandProcessor* HelpCp::create(std::uint16_t kind)
{
    return new HelpCp(kind);
}

ArrayList<unsigned short>* HelpCp::getTokenList()
{
    return cpidTokenList(parser::TOKEN_CPID_HELP);
}

HelpCp::HelpCp(std::uint16_t /*kind*/) : MWCliRootCp() {}

HelpCp::~HelpCp() = default;

bool HelpCp::matchesEntry(const LinkedList<int32_t>& typed, const HelpEntry& entry)
{
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        if (*it != kWildcard && !contains(entry.keywords, *it))
            return false;
    }
    return true;
}

bool HelpCp::isEntryHidden(const HelpEntry& entry)
{
    if (entry.processor == 0)
        return false;
    CpSubRegistry* registry = CpSubRegistry::getInstance();
    if (registry == nullptr || entry.processor < 0 || registry->isEmpty(static_cast<unsigned short>(entry.processor)))
        return true;
    if (entry.edition == 0)
        return false;
    const bool makerSupported = isOemSupported(kMakerOem);
    if (entry.edition == 255 && makerSupported)
        return isOemHelpShown();
    const bool shown = isOemSupported(static_cast<std::uint8_t>(entry.edition & 0xFF)) &&
                       (!makerSupported || isOemHelpShown());
    return !shown;
}

bool HelpCp::promoteToDetailed(LinkedList<int32_t>& typed) const
{
    if (countVisibleMatches(typed, 2) != 1)
        return false;
    for (auto it = typed.begin(); it != typed.end(); ++it) {
        if (*it != kTagSyntax)
            continue;
        *it = kTagDetailed;
        // A command whose detailed rows do not carry every typed id keeps
        // its syntax row rather than ending in "Could not find help".
        if (countVisibleMatches(typed, 1) == 0) {
            *it = kTagSyntax;
            return false;
        }
        return true;
    }
    // No syntax marker to turn: the list already asks for what it names.
    return false;
}

int HelpCp::countVisibleMatches(const LinkedList<int32_t>& typed, int limit) const
{
    int matching = 0;
    for (int i = 0; i < rowCount_ && matching < limit; ++i) {
        if (!isEntryHidden(helpTable_[i]) && matchesEntry(typed, helpTable_[i]))
            ++matching;
    }
    return matching;
}

bool HelpCp::hasDetailedTag(const LinkedList<int32_t>& typed)
{
    return contains(typed, kTagDetailed);
}

int HelpCp::process(CpController* /*controller*/, CmdObject* command)
{
    debugPrint(3, "Entering HelpCp::process ");
    LinkedList<int32_t> typed;
    parser::OptionQuery query(command->getOptionList());
    const int tagCount = query.getTokenCount(parser::TOKEN_HELP_TAG);
    for (int i = 0; i < tagCount; ++i) {
        const KeyValue* option = query.getKeyValue(parser::TOKEN_HELP_TAG, i);
        typed.append(parser::getKeyValueInt(option));
    }

    buildHelpTable(this);
    promoteToDetailed(typed);
    const bool detailed = hasDetailedTag(typed);

    // Help is text whatever the command line asked for.
    setOutputMode(OUTPUT_TEXT);
    json::Writer* writer = getCurrentWriter();
    if (writer != nullptr)
        writer->outputPrintf("\n      %s SAS Customization Utility Ver %s\n\n", getProgramName(1), kCliVersionText);

    int result = 0;
    if (query.getTokenCount(parser::TOKEN_HELP_HELP) > 0) {
        printGeneralHelp();
        result = -1;
    } else if (query.getTokenCount(parser::TOKEN_CLIVERSION) == 0) {
        int printed = 0;
        for (int i = 0; i < rowCount_; ++i) {
            const HelpEntry& entry = helpTable_[i];
            if (isEntryHidden(entry) || !matchesEntry(typed, entry))
                continue;
            ++printed;
            printWithProgramName(entry.text);
            if (detailed)
                writeText("\n\n");
        }
        if (printed == 0) {
            writeText(kNotFound);
            printGeneralHelp();
            result = -1;
        }
    }

    flushControllerOutput();
    responsePrinted = true;
    debugPrint(3, "Exiting HelpCp::process retCode=%d", result);
    return result;
}

void printWithProgramName(const char* text)
{
    if (text == nullptr)
        return;
    const std::string name = getProgramName(0);
    const std::string copy = text;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type at = copy.find("%s", start);
        if (at == std::string::npos)
            break;
        writeText(copy.substr(start, at - start));
        writeText(name);
        start = at + 2;
    }
    writeText(copy.substr(start));
}

void printGeneralHelp()
{
    printWithProgramName(kGeneralHelp);
}

} // namespace quovarn
