#pragma once
// The console printer: prints texts on standard output, optionally paged
// with "Press <ENTER> to continue....", and optionally copies them into an
// output file through a 2048-byte buffer.

#include <cstdint>
#include <string>

namespace quovarn {

class FileHandle;
class FileIO;

// Set when a write to the output file fails (full disk); shared with the
// output front end, read and cleared by the response handler.
extern bool DriveFull;
// Set when the output file cannot be opened; read and cleared by the
// response handler.
extern bool LogFileFailed;
// Set by the response handler when it reported either of them: the run's
// output did not all go where it was asked, so the run fails.
extern bool OutputLost;

class CtPrint {
public:
    enum Mode : uint8_t { MODE_CONSOLE = 1, MODE_FILE = 2 };

    static CtPrint* getInstance();

    virtual void print(const std::string& text, bool flush) = 0;
    virtual uint8_t getMode() const { return mode_; }
    virtual void setMode(uint8_t mode) { mode_ = mode; }
    virtual uint8_t getPageLength() const { return pageLength_; }
    virtual void setPageLength(uint8_t lines) { pageLength_ = lines; }
    virtual std::string getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& name) { fileName_ = name; }
    virtual uint16_t getLineCount() const { return lineCount_; }
    virtual void setLineCount(uint16_t count) { lineCount_ = count; }
    virtual ~CtPrint() = default;

protected:
    uint8_t mode_ = MODE_CONSOLE | MODE_FILE;
    uint8_t pageLength_ = 0;
    uint16_t lineCount_ = 0;
    std::string fileName_;
};

class OsCtPrint : public CtPrint {
public:
    static constexpr uint32_t kBufferBytes = 2048;

    OsCtPrint();
    ~OsCtPrint() override;
    void print(const std::string& text, bool flush) override;

    uint32_t bytesBuffered() const { return bytesBuffered_; }

private:
    void printConsole(const std::string& text);
    void copyToFile(const std::string& text, bool flush);

    char buffer_[kBufferBytes] = {};
    FileHandle* outputFile_ = nullptr;
    FileIO* fileIO_ = nullptr;
    uint32_t bytesBuffered_ = 0;
};

// Prints a text unchanged through the console printer.
void printThroughCtPrint(const std::string& text);

} // namespace quovarn

using quovarn::CtPrint;
using quovarn::DriveFull;
using quovarn::LogFileFailed;
using quovarn::OutputLost;
using quovarn::OsCtPrint;
using quovarn::printThroughCtPrint;
