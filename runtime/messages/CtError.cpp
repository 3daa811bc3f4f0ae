#include "runtime/messages/CtError.h"

#include "runtime/messages/CtPrint.h"
#include "runtime/messages/Messages.h"

#include <cstdarg>
#include <cstdio>

namespace quovarn {
namespace {

uint16_t g_lastStatusCode = 0;

const char* tableDescription(int32_t code)
{
    switch (code) {
    case 1: return "Unable to obtain the list of Drives.";
    case 2: return "Unable to obtain the list of Virtual Drives.";
    default: return "None";
    }
}

} // namespace

CtError* CtError::getInstance()
{
    static CtError instance;
    return &instance;
}

int CtError::addStatusMembers(int32_t code, const std::string& description, const json::Object& information,
                              json::Object& target)
{
    target["Status Code"] = json::TrivialType_T<long>(code, 0);
    target["Status"] = json::TrivialType_T<std::string>(code != 0 ? "Failure" : "Success");
    target["Description"] =
        json::TrivialType_T<std::string>(description.empty() ? std::string(tableDescription(code)) : description);
    if (!information.Empty())
        target["Object Information"] = information;
    return 0;
}

void CtError::setStatusCode(uint16_t code) { g_lastStatusCode = code; }

int32_t CtError::getStatusCode() const { return -static_cast<int32_t>(g_lastStatusCode); }

std::string CtError::getErrorText(uint16_t code) const { return CmdToolErrorStrings::getString(code); }

void CtError::printText(const std::string& text) { CtPrint::getInstance()->print(text, false); }

void CtError::reportError(unsigned wideCode, ...)
{
    const uint16_t code = static_cast<uint16_t>(wideCode);
    setStatusCode(code);
    std::string format = getErrorText(code);
    if (format.empty())
        return;
    char text[1024];
    va_list args;
    va_start(args, wideCode);
    std::vsnprintf(text, sizeof text, format.c_str(), args);
    va_end(args);
    printText(text);
}

} // namespace quovarn
