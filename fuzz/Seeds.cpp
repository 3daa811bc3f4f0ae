/*
 * Puts a seed set on disk for libFuzzer: one file per seed in the target's directory, and the
 * dictionary beside it. The first failure ends the writing and leaves the files already made.
 */
#include "fuzz/Seeds.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace quovarn::fuzz {
namespace {

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first so that it happens after a short write too; buffered bytes may fail
    // only here.
    return std::fclose(f) == 0 && written;
}

// One dictionary entry in libFuzzer's form: every byte as \xNN.
std::string entryText(const std::vector<std::uint8_t>& bytes)
{
    std::string out = "\"";
    char hex[8];
    for (std::uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
    }
    return out + "\"";
}

} // namespace

bool writeSeedSet(const std::string& dir, const std::string& target, const SeedSet& set)
{
    const std::string into = dir + "/" + target;
    // A directory left by an earlier run is reused: seeds of the same name are overwritten, others
    // stay.
    if (::mkdir(into.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    for (const Seed& s : set.seeds)
        if (!writeFile(into + "/" + s.name, s.bytes))
            return false;
    std::string dict;
    for (const auto& [comment, entry] : set.dictionary)
        dict += "# " + comment + "\n" + entryText(entry) + "\n";
    return writeFile(dir + "/" + target + ".dict", std::vector<std::uint8_t>(dict.begin(), dict.end()));
}

} // namespace quovarn::fuzz
