// The whole-command target's seeds: every command of the list as it runs
// on the bundled machine, and for every request the machine answered, the
// command once more with that answer as the input's own (the first time it
// appears over the list), so that mutation starts from real answers.

#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <set>

#include "fuzz/Answers.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "fuzz/ToolRun.h"
#include "simulator/Simulator.h"

namespace quovarn::fuzz {
namespace {

std::vector<std::uint8_t> selectorOf(const AnswerRecord& r)
{
    ByteWriter w;
    r.writeSelector(w);
    w.u8(r.mode & AnswerRecord::OnData);
    return w.data();
}

} // namespace

// The file a file-reading command of the list starts from: one the tool
// writes on the bundled machine, or one made from it.
std::vector<std::uint8_t> seedFileFor(const std::vector<std::string>& line)
{
    std::string text;
    for (const std::string& w : line)
        text += w + " ";
    struct Producer {
        const char* command; // the list's command (its start)
        const char* writer;  // a command of the tool that writes the file, or
        const char* made;    // a file made from the machine
    };
    static const Producer kProducers[] = {
        {"/c0 set config", "/c0 get config file=@ KRONLY nolog", nullptr},
        {"/c1 set config", "/c1 get config file=@ KRONLY nolog", nullptr},
        {"/c0 show pdfailevents", "/c0 show pdfailevents file=@ KRONLY nolog", nullptr},
        {"/c1 show pdfailevents", "/c1 show pdfailevents file=@ KRONLY nolog", nullptr},
        {"/c2 show pdfailevents", "/c2 show pdfailevents file=@ nolog", nullptr},
        {"/c3 show pdfailevents", "/c3 show pdfailevents file=@ nolog", nullptr},
        {"/c0 set vpd", "/c0 get vpd file=@ KRONLY nolog", nullptr},
        {"/c1 set vpd", "/c1 get vpd file=@ KRONLY nolog", nullptr},
        {"/c0 import security", "/c0 get security spdm slotgroup=0 slot=0 file=@ KRONLY nolog", nullptr},
        {"/c1 import security", "/c1 get security spdm slotgroup=0 slot=0 file=@ KRONLY nolog", nullptr},
        {"/c0 download file=fuzz-input fwtype", nullptr, "energypack"},
        {"/c1 download file=fuzz-input fwtype", nullptr, "energypack"},
        {"/c0 download", nullptr, "package"},
        {"/c1 download", nullptr, "package"},
        {"/c2 download psoc", nullptr, "board"},
        {"/c3 download psoc", nullptr, "board"},
        {"/c2 download", nullptr, "hbaimage"},
        {"/c3 download", nullptr, "hbaimage"},
        {"/c2 set updatevpd", nullptr, "hbavpd"},
        {"/c3 set updatevpd", nullptr, "hbavpd"},
        {"/c0 compare securitykey", nullptr, "key"},
        {"/c1 compare securitykey", nullptr, "key"},
        {"show file", nullptr, "package"},
    };
    for (const Producer& p : kProducers) {
        if (text.compare(0, std::strlen(p.command), p.command) != 0)
            continue;
        if (p.made != nullptr)
            return machineFile(p.made);
        std::string writer = p.writer;
        writer.replace(writer.find('@'), 1, inputFileName());
        std::vector<std::string> words;
        for (size_t at = 0, next; at < writer.size(); at = next + 1) {
            next = writer.find(' ', at);
            if (next == std::string::npos)
                next = writer.size();
            words.push_back(writer.substr(at, next - at));
        }
        removeScratchFile(inputFileName());
        runTool(words);
        std::vector<std::uint8_t> bytes = readScratchFile(inputFileName());
        removeScratchFile(inputFileName());
        return bytes;
    }
    return {};
}

SeedSet commandSeeds()
{
    SeedSet set;
    std::set<std::vector<std::uint8_t>> seen;
    std::set<std::vector<std::uint8_t>> dictionary;
    for (std::size_t index = 0; index < commandCount(); ++index) {
        const std::uint8_t form = 1; // J, no debug log
        ByteWriter head;
        head.u8(static_cast<std::uint8_t>(index)).u8(form);
        if (commandReadsFile(static_cast<std::uint8_t>(index)))
            head.counted(seedFileFor(commandLine(static_cast<std::uint8_t>(index), form)));
        std::vector<AnswerRecord> answered;
        runCommandInput(head.data().data(), head.data().size(), [&answered] {
            sim::Simulator::instance().observeAnswers(
                [&answered](const sim::Simulator::Answer& a) { answered.push_back(recordOfAnswer(a)); });
        });
        sim::Simulator::instance().observeAnswers(nullptr);

        char name[64];
        std::snprintf(name, sizeof name, "c%02zu", index);
        set.seeds.push_back({name, head.data()});
        std::map<std::vector<std::uint8_t>, unsigned> occurrences;
        for (AnswerRecord& r : answered) {
            const std::vector<std::uint8_t> key = selectorOf(r);
            const unsigned n = occurrences[key]++;
            if (n > 0xFF || !seen.insert(key).second)
                continue;
            r.skip = static_cast<std::uint8_t>(n);
            ByteWriter w;
            w.bytes(head.data());
            r.write(w);
            std::snprintf(name, sizeof name, "c%02zu-a%03zu", index, set.seeds.size());
            set.seeds.push_back({name, w.data()});
            ByteWriter selector;
            r.writeSelector(selector);
            if (dictionary.insert(selector.data()).second)
                set.dictionary.push_back({r.describe(), selector.data()});
        }
    }
    return set;
}

} // namespace quovarn::fuzz
