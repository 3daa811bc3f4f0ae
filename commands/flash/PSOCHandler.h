#pragma once
// Programs the board microcontroller of an HBA from the microcontroller
// part of a firmware package. The part's flash header (at its offset 0)
// names its layout: "PSOC", one application image, sent in packets of 32
// bytes; "PBLP", two application images behind 64-byte extension headers
// (the first at the offset the header's word at 124 gives, the second at
// the one the first extension's word at 12 gives, both from the header),
// packets of 128 bytes, of which the one not active is programmed, made
// active and verified. The application images are ".cyacd" text, served
// line by line from memory to the bootloader host; the bootloader's
// transport is the HBA's board-microcontroller channel (library request
// 1/49 to the IT flavour). One programming run at a time: the state below
// is the run's.

#include "commands/flash/BootloaderHost.h"

#include <cstddef>
#include <cstdint>

namespace quovarn {

// An application image of the part and what its header line says.
struct PsocAppImage {
    const std::uint8_t* image = nullptr;
    std::uint32_t size = 0;
    std::uint32_t siliconId = 0;
    std::uint32_t siliconRev = 0;
    std::uint32_t checksumType = 0;
};

// Lines of an image in memory.
class PsocImageCursor {
public:
    enum class Line { Served, End, TooLong };

    void open(const std::uint8_t* image, std::uint64_t size);
    void close() { open(nullptr, 0); }
    bool isOpen() const { return base_ != nullptr; }
    // The next line with its "\n" (the last line also without one), copied
    // up to a NUL byte and terminated; a line must be shorter than the
    // capacity. The offset moves past the line only when it is served.
    Line getLine(char* buffer, std::size_t capacity);
    std::uint64_t tell() const { return offset_; }
    // An offset at or past the end becomes the end.
    void seek(std::uint64_t offset) { offset_ = offset < size_ ? offset : size_; }
    bool atEnd() const { return offset_ == size_; }
    // At most count characters up to a NUL, then a NUL (destination holds
    // count + 1); nothing for a null destination or source.
    static void copyText(char* destination, const char* source, std::size_t count);

private:
    const std::uint8_t* base_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;
};

class PSOCHandler {
public:
    PSOCHandler() = delete;

    static constexpr std::size_t kLineBytes = 1536;
    static constexpr unsigned kTransferBytes = 128;
    static constexpr unsigned kTesselTransferBytes = 32;
    static constexpr int kStartAttempts = 10;

    // 0 when an application image was programmed, -1 otherwise. partLength
    // is the bytes the file holds for the part: its header must begin with
    // an image signature; its length field is only logged, the layout
    // fields decide what is read, and every offset and length they give
    // must lie within partLength (bytes after the images, such as a
    // package's padding, are passed over); every line of its applications
    // is read and checked before the bootloader is asked for anything.
    // refused (when given) tells a part refused so, before anything was
    // sent, from a failure once the bootloader was asked.
    static int PSOCProgramming(std::uint32_t ctrlId, const std::uint8_t* part, std::uint32_t partLength,
                               bool* refused = nullptr);
    static const std::uint8_t* getFlashHeader(const std::uint8_t* part) { return part; }

    // The board-microcontroller channel: sub-operations 0-3 of request 1/49
    // to the IT flavour; the library's result, -1 without the flavour.
    static int psocReserve();
    static int psocRelease();
    static int psocRead(std::uint8_t* data, int size);
    static int psocWrite(std::uint8_t* data, int size);

    // The image's header line parsed into the application's entry; the
    // error of the read or the parse.
    static int CyBtldr_ProcessImage(std::uint8_t appId, const std::uint8_t* image, std::uint32_t size, char* line);
    // The rows of the open image programmed: 1 at its end, 0 when a row or
    // a line fails.
    static int CyBtldr_ProgramImage(std::uint8_t appId, char* line);
    static void logRowProgress(std::uint8_t appId, std::uint8_t arrayId, std::uint16_t rowNum);

    // The bootloader host's image lines, served from memory.
    static int CyBtldr_OpenDataFile(const std::uint8_t* image, std::uint64_t size);
    static int CyBtldr_CloseDataFile();
    // 0 and the next line in buffer (kLineBytes) with its length less its
    // trailing "\n" and "\r"; kBtldrErrEof at the end; kBtldrErrFile with
    // no image open or for a line too long for the buffer.
    static int CyBtldr_ReadLine(std::uint32_t* length, char* buffer);

private:
    struct Layout {
        bool twoApplications = false;
    };
    static int checkAndProgram(std::uint32_t ctrlId, const std::uint8_t* part, std::uint32_t partLength,
                               bool* refused);
    static int refusePart(bool* refused, const char* why);
    static bool locateApplications(const std::uint8_t* part, std::uint32_t length, Layout& layout);
    static int channel(std::uint32_t operation, std::uint8_t* data, std::uint32_t size);
    static bool startBootloader();
    static int programOne(char* line);
    static int programInactive(char* line);
    static bool readHeaderLine(std::uint8_t appId, char* line);
    static bool rowsReadable(std::uint8_t appId, char* line);

    static std::uint32_t ctrlId_;
    static PsocAppImage apps_[2];
    static BootloaderTransport transport_;
    static PsocImageCursor cursor_;
};

} // namespace quovarn
