// The security-key file of the key processor: one "KEYWORD value" setting
// a line, "#" comments. The file is the user's own and is only read; its
// values are never logged, and every buffer that held a line is wiped.

#include "commands/security/ScrtyCp.h"

#include "driver/support/TextHelpers.h"
#include "runtime/log/DebugLog.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"
#include "runtime/support/SecureWipe.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace quovarn {
namespace {

// A line is read in pieces of at most 254 characters.
constexpr int kPieceLimit = 255;
// Five settings and their comments fit many times over: a larger file is
// no key file, and is not read.
constexpr std::int64_t kKeyFileMax = 64 * 1024;

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

bool onlyLineEnd(const char* text)
{
    for (; *text != '\0'; ++text)
        if (!isLineEnd(*text))
            return false;
    return true;
}

} // namespace

void ScrtyCp::trimRight(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 1 && isTrimmed(text[n - 1]))
        text[--n] = '\0';
}

void ScrtyCp::trimLeft(char* text)
{
    std::size_t skip = 0;
    while (text[skip] != '\0' && isTrimmed(text[skip]))
        ++skip;
    if (skip != 0)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void ScrtyCp::trimBoth(char* text)
{
    trimRight(text);
    trimLeft(text);
}

int ScrtyCp::processTokenFile(const char* fileName, bool compareMode)
{
    debugPrint(3, "Entering ScrtyCp::processTokenFile: reading the security-key file");
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(fileName);
    const std::int64_t size = io->size(file);
    if (file == nullptr || size < 0) {
        io->close(file);
        return handleOuput(-1, "source file not found");
    }
    if (size > kKeyFileMax) {
        io->close(file);
        return handleOuput(-1, "invalid input");
    }
    char line[256] = {};
    char rest[256] = {};
    int result = 0;
    bool going = true;
    // Nothing past the size the file had when opened is read.
    while (going && io->tell(file) < size && io->gets(line, kPieceLimit, file) != nullptr) {
        // A longer line would be read as two settings (a cut key id is
        // another key id): it is refused instead.
        if (std::strchr(line, '\n') == nullptr && std::strlen(line) == kPieceLimit - 1 &&
            io->gets(rest, kPieceLimit, file) != nullptr && !onlyLineEnd(rest)) {
            result = handleOuput(-1, "invalid input");
            break;
        }
        going = takeFileLine(line, &result);
    }
    io->close(file);
    secureWipe(line, sizeof line);
    secureWipe(rest, sizeof rest);
    if (result != 0)
        return result;
    return checkFileSettings(compareMode);
}

bool ScrtyCp::takeFileLine(char* line, int* result)
{
    stripHashComment(line);
    if (line[0] == '\0' || isLineEnd(line[0]))
        return true;
    trimBoth(line);
    // Only the blank separates the words; the key, then the value.
    char* key = line;
    char* value = std::strchr(line, ' ');
    if (value == nullptr)
        return true;
    *value++ = '\0';
    while (*value == ' ')
        ++value;
    if (*value == '\0')
        return true;
    if (char* end = std::strchr(value, ' '); end != nullptr)
        *end = '\0';
    trimBoth(key);
    trimBoth(value);
    if (key[0] == '\0')
        return true;
    for (char* c = key; *c != '\0'; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));

    if (std::string* setting = textFor(key); setting != nullptr) {
        assignSecret(*setting, value);
    } else if (std::strcmp(key, "VOLATILEKEY") == 0) {
        if (volatileSupported_ == 0) {
            *result = handleOuput(-1, "VolatileKey is not supported");
            return false;
        }
        volatileKey_ = strcasecmp(value, "ON") == 0 ? 1 : 0;
    } else {
        *result = handleOuput(-1, "invalid input");
        return false;
    }
    return true;
}

int ScrtyCp::checkFileSettings(bool compareMode)
{
    const bool key = !texts.securityKey.empty(), passPhrase = !texts.passPhrase.empty();
    const bool keyId = !texts.keyId.empty(), oldKey = !texts.oldSecurityKey.empty();
    const bool accepted = compareMode ? key && !passPhrase && !keyId && !oldKey : key || (!passPhrase && !oldKey);
    if (!accepted)
        return handleOuput(-1, "invalid options present in the file");
    return 0;
}

} // namespace quovarn
