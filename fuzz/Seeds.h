#pragma once
// The seeds and dictionaries of the fuzz targets, made from the bundled
// machine: the answers it gives to the commands of the list and the files
// the tool writes or the simulator holds for it (the corpus tool, and the
// file and library targets' own seed lists).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quovarn::fuzz {

struct Seed {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct SeedSet {
    std::vector<Seed> seeds;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> dictionary; // comment, entry
};

// Files made from the bundled machine: "package" (a firmware package for
// its first Corvane controller), "energypack" (an energy-pack image),
// "board" (a board-microcontroller image for its IT HBA), "hbaimage" (the
// IT HBA's flash image), "hbavpd" (a VPD keyword file), "key" (a key file).
std::vector<std::uint8_t> machineFile(const std::string& kind);

SeedSet commandSeeds();
SeedSet fileSeeds();
SeedSet librarySeeds();

// Writes the set into dir/<target> (one file per seed) and dir/<target>.dict.
bool writeSeedSet(const std::string& dir, const std::string& target, const SeedSet& set);

} // namespace quovarn::fuzz
