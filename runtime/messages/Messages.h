#pragma once
// The message catalogue (`CtMessage`), the object vocabularies of the
// message templates (`Resource`) and the three code-keyed string tables.

#include <cstdarg>
#include <cstdint>
#include <string>

namespace quovarn {

class FileHandle;

class CtMessage {
public:
    explicit CtMessage(uint32_t code);
    virtual ~CtMessage();
    CtMessage(const CtMessage&) = delete;
    CtMessage& operator=(const CtMessage&) = delete;

    // The text of the code (a printf format), or an empty text.
    const std::string& getText();
    uint32_t getCode() const { return code_; }

private:
    uint32_t code_;
    std::string* text_;
};

// Formats the message of the code with the arguments (at most 2047
// characters) and prints it through the console printer; the exit-code
// message 0x80002 is flushed at once. An unknown code prints nothing.
void printMessage(uint32_t code, ...);
// The message of the code formatted with the arguments (at most 2047
// characters) into the text; false, and the text untouched, for an
// unknown code.
bool formatMessage(uint32_t code, va_list args, std::string& text);
// Writes the formatted message (at most 1023 characters) into the file;
// 0, or -1 when the write fails.
int printMessageToFile(FileHandle* file, uint32_t code, ...);

class Resource {
public:
    static constexpr int kTextBytes = 200;
    static constexpr int kWordCount = 14;

    static Resource* getInstance();
    virtual ~Resource() = default;

    // OEM code 3 selects the words "LD", "Array", "Adapter"...; any other
    // code "VD", "Drive Group", "Controller"...
    void setPersonality(int32_t oemCode);
    int32_t getPersonality() const { return code_; }
    // The template with its placeholders replaced; valid until the next
    // call. An unknown id gives an empty text.
    const char* getMessage(int32_t id);

private:
    Resource() = default;

    char text_[kTextBytes] = {};
    const char* words_[kWordCount] = {};
    int32_t code_ = 0;
};

class CmdToolErrorStrings {
public:
    static const std::string& getString(uint16_t code);
};

class CtAppLogDebugStrings {
public:
    static const std::string& getString(uint16_t code);
};

class CmdToolDebugStrings {
public:
    static const std::string& getString(uint16_t code);
};

} // namespace quovarn

using quovarn::CmdToolDebugStrings;
using quovarn::CmdToolErrorStrings;
using quovarn::CtAppLogDebugStrings;
using quovarn::CtMessage;
using quovarn::printMessage;
using quovarn::printMessageToFile;
using quovarn::Resource;
