#pragma once

#include <cctype>
#include <string>

namespace quovarn::test {

// A parameterised case's name as GoogleTest takes it: the letters and
// digits of its description.
inline std::string paramName(const char* description)
{
    std::string name;
    for (const char* c = description; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

} // namespace quovarn::test
