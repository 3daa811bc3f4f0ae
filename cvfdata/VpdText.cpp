#include "cvfdata/VpdText.h"

#include <cstdio>
#include <cstring>

namespace quovarn {

void copyVpdText(char* destination, std::size_t destinationSize, const std::uint8_t* source, std::size_t n)
{
    if (destinationSize == 0)
        return;
    if (n > destinationSize - 1)
        n = destinationSize - 1;
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

bool vpdKeywordLines(const std::uint8_t* data, std::size_t length, std::string& lines)
{
    std::size_t used = 0;
    while (used < length) {
        VpdKeywordHead field;
        if (used + sizeof field > length)
            return false;
        std::memcpy(&field, data + used, sizeof field);
        used += sizeof field;
        if (used + field.length > length)
            return false;
        char value[260] = {};
        copyVpdText(value, sizeof value, data + used, field.length);
        used += field.length;
        char line[300];
        if (field.keyword[0] == 'R' && field.keyword[1] == 'V')
            std::snprintf(line, sizeof line, "\n %c%c             : 0x%02x ", field.keyword[0], field.keyword[1],
                          static_cast<unsigned char>(value[0]));
        else
            std::snprintf(line, sizeof line, "\n %c%c             : %s", field.keyword[0], field.keyword[1], value);
        lines += line;
    }
    return true;
}

} // namespace quovarn
