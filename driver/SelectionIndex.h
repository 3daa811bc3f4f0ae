#pragma once
// What the drive selections of the base processor look up by number: the
// slot numbers of the command, each once, and the drives of a list by
// enclosure and slot. A path of n slot numbers then costs n steps, not n
// walks over the drive list, and a slot named twice acts once: slots are
// compared as 8-bit values, so 1 and 257 name the same slot, which the
// grammar (keeping each number once) cannot see.

#include "parser/OptionQuery.h"
#include "parser/TokenIds.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quovarn {

// The slot options' values as 8-bit slots, each once, in the order first
// named.
inline std::vector<std::uint8_t> namedSlots(const parser::OptionQuery& query)
{
    std::vector<std::uint8_t> slots;
    std::unordered_set<std::uint8_t> seen;
    const int count = query.getTokenCount(parser::TOKEN_OBJ_SLOT);
    for (int n = 0; n < count; ++n) {
        const auto slot = static_cast<std::uint8_t>(parser::getKeyValueInt(query.getKeyValue(parser::TOKEN_OBJ_SLOT, n)));
        if (seen.insert(slot).second)
            slots.push_back(slot);
    }
    return slots;
}

// Entries of a drive list by enclosure and slot, each key's in the order
// they were added.
template <class Entry>
class DriveSlotIndex {
public:
    void add(std::uint16_t enclosure, std::uint8_t slot, const Entry& entry) { byKey_[key(enclosure, slot)].push_back(entry); }

    // The entries of the enclosure's slot (none: empty).
    const std::vector<Entry>& at(std::uint16_t enclosure, std::uint8_t slot) const
    {
        static const std::vector<Entry> kNone;
        const auto found = byKey_.find(key(enclosure, slot));
        return found == byKey_.end() ? kNone : found->second;
    }

private:
    static std::uint32_t key(std::uint16_t enclosure, std::uint8_t slot)
    {
        return static_cast<std::uint32_t>(enclosure) << 8 | slot;
    }

    std::unordered_map<std::uint32_t, std::vector<Entry>> byKey_;
};

} // namespace quovarn
