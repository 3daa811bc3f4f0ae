#pragma once
// Options the flash commands read alike: the image file they name and the
// one region or image keyword that chooses what they act on.

#include "parser/OptionQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quovarn {

// The file of the file= option into path; null, or the refusal when the
// option is missing ("File option is missing") or empty ("source file
// name is missing").
const char* imageFileOption(const parser::OptionQuery& query, std::string& path);

// One keyword of a command's table: its token, the value it sends and the
// text of its success.
struct OptionChoice {
    int token;
    std::uint8_t value;
    const char* text;
};

// The first entry of the table whose keyword the command gives; null for none.
template <std::size_t N>
const OptionChoice* firstGiven(const parser::OptionQuery& query, const OptionChoice (&table)[N])
{
    for (const OptionChoice& choice : table)
        if (query.getTokenCount(choice.token) > 0)
            return &choice;
    return nullptr;
}

} // namespace quovarn
