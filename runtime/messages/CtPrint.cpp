#include "runtime/messages/CtPrint.h"

#include "runtime/os/FileIO.h"
#include "runtime/os/Platform.h"
#include "runtime/os/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quovarn {

bool DriveFull = false;
bool LogFileFailed = false;
bool OutputLost = false;

namespace {

// A write into the output file that the C library only reports at the
// flush (buffered streams) still counts as failed.
bool writeAll(FileIO* io, FileHandle* f, const char* text, size_t length)
{
    if (length > 0 && io->write(text, 1, length, f) != length)
        return false;
    return io->flush(f) == 0;
}

void readOneCharacter()
{
    unsigned char c;
    ssize_t n;
    do {
        n = os::platform().read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
}

} // namespace

CtPrint* CtPrint::getInstance()
{
    static OsCtPrint instance;
    return &instance;
}

OsCtPrint::OsCtPrint() : fileIO_(FileIO::getInstance()) {}

OsCtPrint::~OsCtPrint()
{
    if (outputFile_ != nullptr)
        fileIO_->close(outputFile_);
}

void OsCtPrint::print(const std::string& text, bool flush)
{
    if (mode_ & MODE_CONSOLE) {
        printConsole(text);
        std::fflush(stdout);
    }
    if (mode_ & MODE_FILE)
        copyToFile(text, flush);
}

void OsCtPrint::printConsole(const std::string& text)
{
    if (pageLength_ == 0) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        if (nl != std::string::npos)
            ++lineCount_;
        if (DriveFull)
            return;
        std::fwrite(text.data() + start, 1, end - start, stdout);
        if (lineCount_ == pageLength_) {
            std::fputs("Press <ENTER> to continue....\n", stdout);
            std::fflush(stdout);
            readOneCharacter();
            lineCount_ = 0;
        }
        start = end;
    }
}

void OsCtPrint::copyToFile(const std::string& text, bool flush)
{
    if (outputFile_ == nullptr)
        outputFile_ = openOutputFile(fileIO_, AT_FDCWD, fileName_, "a");
    const size_t length = text.size();
    if (bytesBuffered_ + length <= kBufferBytes - 1 && !flush) {
        std::memcpy(buffer_ + bytesBuffered_, text.data(), length);
        bytesBuffered_ += static_cast<uint32_t>(length);
        buffer_[bytesBuffered_] = '\0';
        return;
    }
    bool textWritten = false;
    if (outputFile_ != nullptr) {
        if (!writeAll(fileIO_, outputFile_, buffer_, bytesBuffered_)) {
            DriveFull = true;
            // The buffer keeps its contents; the file is closed so that the
            // next call tries again with a fresh open.
            fileIO_->close(outputFile_);
            outputFile_ = nullptr;
            return;
        }
        // A text that does not fit the buffer is written straight away too.
        if (length > 0 && (flush || length > kBufferBytes - 1)) {
            if (!writeAll(fileIO_, outputFile_, text.data(), length))
                DriveFull = true;
            textWritten = true;
        }
        // What the stream still held reaches the disk at the close.
        if (fileIO_->close(outputFile_) != 0)
            DriveFull = true;
        outputFile_ = nullptr;
    } else {
        LogFileFailed = true;
    }
    std::memset(buffer_, 0, kBufferBytes);
    bytesBuffered_ = 0;
    if (!textWritten && length > 0) {
        size_t kept = length > kBufferBytes - 1 ? kBufferBytes - 1 : length;
        std::memcpy(buffer_, text.data(), kept);
        bytesBuffered_ = static_cast<uint32_t>(kept);
    }
}

void printThroughCtPrint(const std::string& text) { CtPrint::getInstance()->print(text, false); }

} // namespace quovarn
