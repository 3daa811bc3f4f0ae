// The whole-command target: one command of the list below, run through
// CtMain on the bundled machine (two Corvane controllers, 0 and 1; an IT
// and an IR3 HBA, 2 and 3), with the answers of the input installed.

#include <sstream>

#include "fuzz/Answers.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"

namespace quovarn::fuzz {
namespace {

enum class Road { Corvane, Hba, System };

struct Command {
    Road road;
    const char* words; // after the controller ("/cN"), or the whole line for the system; "@" the input's file
    bool jsonForm;     // J gives one JSON text (the events and the termination log print their text whatever the mode)
};

// The show, show all and detail commands of everything the tool reads.
const Command kCommands[] = {
    {Road::Corvane, "show", true},
    {Road::Corvane, "show all", true},
    {Road::Corvane, "show pci", true},
    {Road::Corvane, "show bios", true},
    {Road::Corvane, "show profile", true},
    {Road::Corvane, "show personality", true},
    {Road::Corvane, "show freespace", true},
    {Road::Corvane, "show events", false},
    {Road::Corvane, "show eventloginfo", true},
    {Road::Corvane, "show pdfailevents", false},
    {Road::Corvane, "show snapdump", true},
    {Road::Corvane, "show alilog", true},
    {Road::Corvane, "show failedNvmeDevices", true},
    {Road::Corvane, "show termlog", false},
    {Road::Corvane, "/eall/sall show", true},
    {Road::Corvane, "/eall/sall show all", true},
    {Road::Corvane, "/eall/sall show smart", true},
    {Road::Corvane, "/eall/sall show errorcounters", true},
    {Road::Corvane, "/eall/sall show phyerrorcounters", true},
    {Road::Corvane, "/eall/sall show rebuild", true},
    {Road::Corvane, "/eall/sall show dpmstat type=HIST", true},
    {Road::Corvane, "/vall show", true},
    {Road::Corvane, "/vall show all", true},
    {Road::Corvane, "/dall show", true},
    {Road::Corvane, "/fall show", true},
    {Road::Corvane, "/jbodall show", true},
    {Road::Corvane, "/eall show", true},
    {Road::Corvane, "/eall show all", true},
    {Road::Corvane, "/eall show status", true},
    {Road::Corvane, "/pall show", true},
    {Road::Corvane, "/pall show all", true},
    {Road::Corvane, "/lnall show", true},
    {Road::Corvane, "/bbu show", true},
    {Road::Corvane, "/bbu show all", true},
    {Road::Hba, "show", true},
    {Road::Hba, "show all", true},
    {Road::Hba, "show events", false},
    {Road::Hba, "show eventloginfo", true},
    {Road::Hba, "show eventcounters", true},
    {Road::Hba, "show pdfailevents", true},
    {Road::Hba, "show temperature", true},
    {Road::Hba, "show oob", true},
    {Road::Hba, "db get type=all", true},
    {Road::Hba, "db query type=trace", true},
    {Road::Hba, "/eall/sall show", true},
    {Road::Hba, "/eall/sall show all", true},
    {Road::Hba, "/eall show", true},
    {Road::Hba, "/eall show all", true},
    {Road::Hba, "/pall show", true},
    {Road::Hba, "/pall show all", true},
    {Road::Hba, "/lnall show", true},
    {Road::Hba, "show vpd", true},
    {Road::Hba, "/vall show", true},
    {Road::Hba, "/vall show all", true},
    {Road::System, "show", true},
    {Road::System, "show all", true},
    {Road::System, "/call show", true},
    // The commands that read a file: the input carries it.
    {Road::Corvane, "set config file=@", true},
    {Road::Corvane, "download file=@", true},
    {Road::Corvane, "download file=@ fwtype=2", true},
    {Road::Corvane, "import security spdm slotgroup=0 slot=1 file=@", true},
    {Road::Corvane, "compare securitykey file=@", true},
    {Road::Corvane, "show pdfailevents file=@", true},
    {Road::Corvane, "set vpd file=@", true},
    {Road::Hba, "download file=@", true},
    {Road::Hba, "download psoc file=@", true},
    {Road::Hba, "set updatevpd file=@", true},
    {Road::Hba, "show pdfailevents file=@", true},
    {Road::System, "show file=@", true},
};
constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
constexpr std::size_t kMaxRecords = 16;
// The name the input's file has in the scratch directory.
constexpr const char* kInputFile = "fuzz-input";

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

} // namespace

std::size_t commandCount() { return kCommandCount; }

bool commandReadsFile(std::uint8_t index) { return std::string(kCommands[index % kCommandCount].words).find('@') != std::string::npos; }

const char* inputFileName() { return kInputFile; }

std::vector<std::string> commandLine(std::uint8_t index, std::uint8_t form)
{
    const Command& c = kCommands[index % kCommandCount];
    const bool second = (form & 4) != 0;
    std::string text;
    if (c.road == Road::System) {
        text = c.words;
    } else {
        const int ctrl = (c.road == Road::Corvane ? 0 : 2) + (second ? 1 : 0);
        text = "/c" + std::to_string(ctrl) + (c.words[0] == '/' ? "" : " ") + c.words;
    }
    std::vector<std::string> line = words(text);
    for (std::string& w : line) {
        const size_t at = w.find('@');
        if (at != std::string::npos)
            w.replace(at, 1, kInputFile);
    }
    // The Corvane commands leave the library out of the run: the HBA
    // commands fuzz it.
    if (c.road == Road::Corvane)
        line.push_back("KRONLY");
    if ((form & 1) && c.jsonForm)
        line.push_back("J");
    if (!(form & 2))
        line.push_back("nolog");
    return line;
}

int runCommandInput(const std::uint8_t* data, std::size_t size) { return runCommandInput(data, size, {}); }

int runCommandInput(const std::uint8_t* data, std::size_t size, const std::function<void()>& alsoPrepare)
{
    ByteReader in(data, size);
    const std::uint8_t index = in.u8();
    const std::uint8_t form = in.u8();
    std::vector<std::uint8_t> file;
    if (commandReadsFile(index))
        file = in.counted();
    std::vector<AnswerRecord> records;
    while (!in.atEnd() && records.size() < kMaxRecords)
        records.push_back(AnswerRecord::read(in));
    const std::vector<std::string> line = commandLine(index, form);
    ToolResult r = runTool(line, [&records, &file, &alsoPrepare] {
        installAnswers(records);
        writeScratchFile(kInputFile, file);
        if (alsoPrepare)
            alsoPrepare();
    });
    // What the run wrote (its debug log, the files of a get) goes with
    // the input's file: the next input starts in the same empty directory.
    clearScratch();
    requireOneJsonText(line, r.out);
    return 0;
}

} // namespace quovarn::fuzz
