#pragma once
// The in-memory image handler of the firmware update: reads a package or
// image file whole, finds its flash components (up to 64) and sends one
// component to a Corvane controller through the flash DCMDs. The
// controller flash, the energy-pack flash and the HBA flash each embed one
// by value; readFile2Buffer also serves any command that needs a firmware
// file in memory.

#include "cvfdata/records/FlashHdr.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quovarn {

class CpController;

// One component found by the scan.
struct FlashHdrSlot {
    _FLASH_HDR header;                   // a copy; users may change it
    std::uint8_t* headerAddress;         // the header inside the buffer
    std::uint8_t* environment;           // set by a caller that looks the environment up
    std::uint32_t offset;                // the sum of the lengths of the components before it
    std::uint8_t* start;                 // the component inside the buffer (= headerAddress)
};

// What the board-microcontroller ("PBLP") components of a scan say about
// a board's part number: whether one carries a BASE_PART_NUMBER, and the
// first whose number the caller accepts, with its environment block. A
// component or environment that does not lie in the file carries nothing;
// broken tells that one was met before a choice. The counts are of all
// of the scan's board components and of those whose number the caller
// accepts (a part that stands twice in a file is accepted twice).
struct BoardComponentMatch {
    bool carriesPart = false;
    bool broken = false;
    FlashHdrSlot* chosen = nullptr;
    const std::uint8_t* environment = nullptr;
    std::size_t environmentBytes = 0;
    std::uint32_t boardComponents = 0;
    std::uint32_t accepted = 0;
};

class ImageHandler {
public:
    static constexpr std::uint32_t kMaxSlots = 64;
    static constexpr std::uint32_t kHeaderBytes = sizeof(_FLASH_HDR);
    static constexpr std::uint32_t kChunkBytes = 32768;

    ImageHandler();
    ~ImageHandler();
    ImageHandler(const ImageHandler&) = delete;
    ImageHandler& operator=(const ImageHandler&) = delete;

    // Reads the file whole; null (with the reason on the console) when it
    // cannot be opened, allocated or read, null without a word when empty
    // or larger than maxBytes (then tooLarge, when given, is set and
    // nothing of it is read).
    std::uint8_t* readFile2Buffer(const char* path, std::uint64_t maxBytes, bool* tooLarge = nullptr);
    // Scans the buffer for components; answers the count (at most 64).
    std::uint32_t getFlashHeadersInMem();
    // The value of key in an environment block of bytes bytes (its count
    // word included) or null; a text that runs off the block matches nothing.
    static const char* findEnvValue(const char* key, const std::uint8_t* block, std::size_t bytes);
    // The same over the texts alone (bytes bytes, without the count word).
    static const char* findValueInTexts(const char* key, const std::uint8_t* texts, std::size_t bytes);

    // Sends one flash DCMD (mailbox words 1 and 2 zero; length 0 takes the
    // opcode's own); the status of the controller.
    static int SendFlashCmd(std::uint32_t opcode, std::uint32_t mbox0, void* buffer, CpController* controller,
                            std::uint32_t length);
    // Close, open, download in 32 KiB chunks and flash with flags 0; a
    // failure after the open closes the transfer. -1 before any DCMD when
    // the component does not lie in the buffer.
    int FlashImage(FlashHdrSlot& slot, CpController* controller);

    // Checks of what the scan found, against the buffer: the component's
    // header position, whether its length covers its header and stays in
    // the file, and its environment block inside the component (start and
    // byte count, count word included).
    std::uint32_t positionOf(const FlashHdrSlot& slot) const;
    bool componentInside(const FlashHdrSlot& slot) const;
    bool environmentOf(const FlashHdrSlot& slot, const std::uint8_t** block, std::size_t* bytes) const;
    // The version text of a header copy (field 28): false when it does not
    // lie in the copy with its NUL.
    static bool versionText(const _FLASH_HDR& header, const char** text);
    // The little-endian 32-bit word at p.
    static std::uint32_t wordAt(const std::uint8_t* p);
    // Whether a word is one of the image signatures a header begins with.
    static bool knownSignature(std::uint32_t word);
    // The bytes the file holds from offset at: up to the next component
    // the scan found after it, or to the end of the file.
    std::uint32_t bytesUpToNextComponent(std::uint32_t at) const;
    // Whether every component the scan accepted covers its header and lies
    // in the file.
    bool componentsInside() const;
    // Walks the scan's "PBLP" components in order, storing each one's
    // environment block in its slot, until partMatches accepts the value
    // of a component's BASE_PART_NUMBER; the rest are only counted.
    BoardComponentMatch matchBoardComponent(const std::function<bool(const char* partNumber)>& partMatches);

    FlashHdrSlot slots[kMaxSlots];
    std::uint32_t count = 0;
    std::uint8_t* buffer = nullptr;
    std::uint32_t length = 0;
};

} // namespace quovarn
