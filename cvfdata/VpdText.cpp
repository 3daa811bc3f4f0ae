#include "cvfdata/VpdText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quovarn {
namespace {

std::string describe(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string describe(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The keywords of the resource whose data runs from offset at for length
// bytes; a read-only resource must end with its checksum.
std::string keywordFault(const std::uint8_t* image, std::size_t at, std::size_t length, bool readOnly)
{
    std::size_t used = 0;
    bool closed = false;
    while (used < length) {
        if (closed)
            return describe("a keyword at offset %zu follows the checksum keyword RV", at + used);
        VpdKeywordHead field;
        if (length - used < sizeof field)
            return describe("the keyword at offset %zu is cut at the end of its resource", at + used);
        std::memcpy(&field, image + at + used, sizeof field);
        const std::size_t data = at + used + sizeof field;
        used += sizeof field;
        if (field.length > length - used)
            return describe("the keyword at offset %zu reaches past its resource", data - sizeof field);
        if (readOnly && field.keyword[0] == 'R' && field.keyword[1] == 'V') {
            if (field.length == 0)
                return describe("the checksum keyword RV at offset %zu holds no checksum", data - sizeof field);
            unsigned sum = 0;
            for (std::size_t i = 0; i <= data; ++i)
                sum += image[i];
            if (sum % 256 != 0)
                return describe("the checksum at offset %zu does not make the bytes up to it sum to 0", data);
            closed = true;
        }
        used += field.length;
    }
    if (readOnly && !closed)
        return describe("the read-only resource at offset %zu does not end with the checksum keyword RV",
                        at - sizeof(VpdResourceHead));
    return "";
}

} // namespace

std::string vpdImageFault(const std::uint8_t* image, std::size_t size)
{
    bool readOnly = false;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t tag = image[at];
        if (tag == kVpdTagEnd) {
            if (at + 1 != size)
                return describe("the end tag at offset %zu is not the image's last byte", at);
            if (!readOnly)
                return "the image has no read-only resource";
            return "";
        }
        if (at == 0 && tag != kVpdTagIdString)
            return "the image does not begin with the identifier string";
        if (at != 0 && tag != kVpdTagReadOnly && tag != kVpdTagReadWrite)
            return describe("the tag 0x%02X at offset %zu is no VPD resource", static_cast<unsigned>(tag), at);
        VpdResourceHead head;
        if (size - at < sizeof head)
            return describe("the resource at offset %zu is cut at the end of the image", at);
        std::memcpy(&head, image + at, sizeof head);
        const std::size_t data = at + sizeof head;
        if (head.length > size - data)
            return describe("the resource at offset %zu reaches past the image", at);
        if (tag != kVpdTagIdString) {
            const std::string fault = keywordFault(image, data, head.length, tag == kVpdTagReadOnly);
            if (!fault.empty())
                return fault;
        }
        readOnly = readOnly || tag == kVpdTagReadOnly;
        at = data + head.length;
    }
    return "the image has no end tag";
}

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
