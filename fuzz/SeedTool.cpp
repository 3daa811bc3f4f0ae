// fuzz-seeds <directory> [target...]: writes the seed corpus and the
// dictionary of each fuzz target (all of them when none is named) into
// <directory>/<target> and <directory>/<target>.dict, from the bundled
// machine.

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/Seeds.h"

int main(int argc, char** argv)
{
    using namespace quovarn::fuzz;
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz-seeds <directory> [command|file|library ...]\n");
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
