// fuzz-seeds <directory> [target...]: writes the seed corpus and the
// dictionary of each fuzz target (all of them when none is named) into
// <directory>/<target> and <directory>/<target>.dict, from the bundled
// machine.
// fuzz-seeds --describe <file>: what an input of the whole-command target
// runs (its command line, its file and its answer records), for reading a
// finding.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/Answers.h"
#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"

namespace {

int describe(const char* path)
{
    using namespace quovarn::fuzz;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::perror(path);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ByteReader r(bytes.data(), bytes.size());
    const std::uint8_t index = r.u8();
    const std::uint8_t form = r.u8();
    std::string line;
    for (const std::string& w : commandLine(index, form))
        line += " " + w;
    std::printf("command:%s\n", line.c_str());
    if (commandReadsFile(index))
        std::printf("file: %zu bytes\n", r.counted().size());
    for (const AnswerRecord& a : readAnswers(r))
        std::printf("answer: %s mode=0x%02X skip=%u times=%u status=0x%X errno=%u truncate=%u data=%zu bytes\n",
                    a.describe().c_str(), a.mode, a.skip, a.times, a.status, a.errnoIndex, a.truncate, a.data.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quovarn::fuzz;
    if (argc == 3 && std::string(argv[1]) == "--describe")
        return describe(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz-seeds <directory> [command|file|library ...]\n"
                             "       fuzz-seeds --describe <input of the whole-command target>\n");
        return 2;
    }
    std::vector<std::string> targets(argv + 2, argv + argc);
    if (targets.empty())
        targets = {"command", "file", "library"};
    for (const std::string& t : targets) {
        SeedSet set;
        if (t == "command")
            set = commandSeeds();
        else if (t == "file")
            set = fileSeeds();
        else if (t == "library")
            set = librarySeeds();
        else {
            std::fprintf(stderr, "fuzz-seeds: no target %s\n", t.c_str());
            return 2;
        }
        if (!writeSeedSet(argv[1], t, set)) {
            std::perror(("fuzz-seeds: " + t).c_str());
            return 1;
        }
        std::printf("%s: %zu seeds, %zu dictionary entries\n", t.c_str(), set.seeds.size(), set.dictionary.size());
    }
    return 0;
}
