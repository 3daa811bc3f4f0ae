#pragma once
// Where the lines of an event listing go: the console, or an open text
// file. The texts come from the message table; a failed file write ends the
// output: nothing more is written through the sink.

#include "runtime/messages/Messages.h"

#include <cstdint>

namespace quovarn {

class FileHandle;

class EventSink {
public:
    explicit EventSink(FileHandle* file) : file_(file) {}

    template <typename... Args>
    void say(std::uint32_t code, Args... args)
    {
        if (failed_)
            return;
        if (file_ == nullptr)
            printMessage(code, args...);
        else if (printMessageToFile(file_, code, args...) == -1)
            failed_ = true;
    }
    // A text built by the caller, printed as data.
    void emit(const char* text) { say(kMsgText, text); }

    bool toFile() const { return file_ != nullptr; }
    int result() const { return failed_ ? -1 : 0; }

private:
    static constexpr std::uint32_t kMsgText = 0x1; // "%s"
    FileHandle* file_;
    bool failed_ = false;
};

} // namespace quovarn
