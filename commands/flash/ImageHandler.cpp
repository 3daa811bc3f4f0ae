#include "commands/flash/ImageHandler.h"

#include "driver/CpController.h"
#include "runtime/log/DebugLog.h"
#include "runtime/messages/Console.h"
#include "runtime/os/FileIO.h"
#include "runtime/os/InputFile.h"
#include "transport/controller/Controller.h"
#include "transport/request/DcmdCvfDpParams.h"
#include "transport/request/DcmdTable.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace quovarn {
namespace {

bool knownComponent(std::uint32_t code)
{
    for (std::uint32_t known : kFlashUpdateComponentCodes)
        if (known == code)
            return true;
    return false;
}

void consoleText(const char* format, const char* text, std::uint32_t number)
{
    char line[600];
    if (text != nullptr)
        std::snprintf(line, sizeof line, format, text);
    else
        std::snprintf(line, sizeof line, format, number);
    consoleMessage(line);
}

} // namespace

std::uint32_t ImageHandler::wordAt(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool ImageHandler::knownSignature(std::uint32_t word)
{
    for (std::uint32_t tag : kImageSignatureTags)
        if (tag == word)
            return true;
    return false;
}

ImageHandler::ImageHandler()
{
    std::memset(static_cast<void*>(slots), 0, sizeof slots);
}

ImageHandler::~ImageHandler()
{
    delete[] buffer;
}

std::uint8_t* ImageHandler::readFile2Buffer(const char* path, std::uint64_t maxBytes, bool* tooLarge)
{
    debugPrint(3, "Entering ImageHandler::readFile2Buffer");
    if (tooLarge != nullptr)
        *tooLarge = false;
    FileIO* io = FileIO::getInstance();
    FileHandle* file = openInputFile(path);
    if (file == nullptr) {
        consoleText("Image file %s open failed \n\n", path, 0);
        return nullptr;
    }
    // The size of the file opened, before anything is read.
    const std::int64_t size = io->size(file);
    if (size <= 0) {
        io->close(file);
        return nullptr;
    }
    if (static_cast<std::uint64_t>(size) > maxBytes) {
        debugPrint(4, "ImageHandler::readFile2Buffer - the file holds %lld bytes, more than the %llu an image can have",
                   static_cast<long long>(size), static_cast<unsigned long long>(maxBytes));
        if (tooLarge != nullptr)
            *tooLarge = true;
        io->close(file);
        return nullptr;
    }
    // The length is 32 bits wide: a larger file cannot be held, and is not read.
    std::uint8_t* data = size > static_cast<std::int64_t>(UINT32_MAX)
                             ? nullptr
                             : new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)];
    if (data == nullptr) {
        consoleText("Could not allocate buffer of %u bytes \n\n", nullptr, static_cast<std::uint32_t>(size));
        io->close(file);
        return nullptr;
    }
    if (io->read(data, static_cast<std::size_t>(size), 1, file) != 1) {
        consoleMessage("Could not read file into buffer \n");
        delete[] data;
        io->close(file);
        return nullptr;
    }
    io->close(file);
    delete[] buffer;
    buffer = data;
    length = static_cast<std::uint32_t>(size);
    return buffer;
}

std::uint32_t ImageHandler::getFlashHeadersInMem()
{
    std::memset(static_cast<void*>(slots), 0, sizeof slots);
    count = 0;
    bool signatureInForce = false;
    std::uint32_t signature = 0;
    std::uint32_t offsetSum = 0;
    std::uint64_t cursor = 0;
    while (buffer != nullptr && cursor + 4 <= length) {
        const std::uint64_t at = cursor;
        const std::uint32_t word = wordAt(buffer + at);
        cursor += 4;
        if (signatureInForce ? word != signature : !knownSignature(word))
            continue;
        // A header is only taken whole.
        if (at + kHeaderBytes > length)
            continue;
        FlashHdrSlot& slot = slots[count];
        slot.headerAddress = buffer + at;
        std::memcpy(&slot.header, buffer + at, kHeaderBytes);
        slot.offset = offsetSum;
        cursor = at + kHeaderBytes;
        if (!knownComponent(flashComponentWord(slot.header))) {
            std::memset(static_cast<void*>(&slot), 0, sizeof slot);
            continue;
        }
        slot.start = slot.headerAddress;
        cursor = at + slot.header.length;
        offsetSum += slot.header.length;
        signature = word;
        signatureInForce = true;
        if (++count > kMaxSlots - 1)
            return kMaxSlots;
    }
    debugPrint(3, "Exiting ImageHandler::getFlashHeadersInMem - Total flash headers:%d", count);
    return count;
}

const char* ImageHandler::findEnvValue(const char* key, const std::uint8_t* block, std::size_t bytes)
{
    if (block == nullptr || bytes < 4)
        return nullptr;
    return findValueInTexts(key, block + 4, bytes - 4);
}

const char* ImageHandler::findValueInTexts(const char* key, const std::uint8_t* texts, std::size_t bytes)
{
    const std::size_t keyLength = std::strlen(key);
    const char* text = reinterpret_cast<const char*>(texts);
    std::size_t left = bytes;
    while (left > 0 && *text != '\0') {
        const std::size_t n = strnlen(text, left);
        if (n == left) // no NUL before the end of the block
            return nullptr;
        if (n > keyLength && std::strncmp(text, key, keyLength) == 0 && text[keyLength] == '=')
            return text + keyLength + 1;
        text += n + 1;
        left -= n + 1;
    }
    return nullptr;
}

int ImageHandler::SendFlashCmd(std::uint32_t opcode, std::uint32_t mbox0, void* data, CpController* controller,
                               std::uint32_t bytes)
{
    DcmdCvfDpParams request(opcode, mbox0, 0, 0, data, bytes, 0, 0);
    return controller->getController()->execute(&request);
}

int ImageHandler::FlashImage(FlashHdrSlot& slot, CpController* controller)
{
    debugPrint(3, "Entering ImageHandler::FlashImage");
    const std::uint32_t total = slot.header.length;
    if (slot.start == nullptr || slot.start < buffer ||
        static_cast<std::uint64_t>(slot.start - buffer) + total > length)
        return -1;
    SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
    int status = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_OPEN, total, nullptr, controller, 0);
    if (status != 0)
        return status;
    for (std::uint32_t sent = 0; sent < total;) {
        const std::uint32_t chunk = total - sent < kChunkBytes ? total - sent : kChunkBytes;
        status = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_DOWNLOAD, sent, slot.start + sent, controller, chunk);
        if (status != 0) {
            SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
            return status;
        }
        sent += chunk;
    }
    std::uint8_t none[4] = {};
    status = SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_FLASH, 0, none, controller, 0);
    if (status != 0)
        SendFlashCmd(KR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
    debugPrint(3, "Exiting ImageHandler::FlashImage status=%d", status);
    return status;
}

std::uint32_t ImageHandler::positionOf(const FlashHdrSlot& slot) const
{
    return static_cast<std::uint32_t>(slot.headerAddress - buffer);
}

bool ImageHandler::componentInside(const FlashHdrSlot& slot) const
{
    if (slot.headerAddress == nullptr || slot.header.length < kHeaderBytes)
        return false;
    return static_cast<std::uint64_t>(positionOf(slot)) + slot.header.length <= length;
}

std::uint32_t ImageHandler::bytesUpToNextComponent(std::uint32_t at) const
{
    std::uint32_t end = length;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t position = positionOf(slots[i]);
        if (position > at && position < end)
            end = position;
    }
    return at < end ? end - at : 0;
}

bool ImageHandler::componentsInside() const
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (!componentInside(slots[i]))
            return false;
    return true;
}

bool ImageHandler::environmentOf(const FlashHdrSlot& slot, const std::uint8_t** block, std::size_t* bytes) const
{
    if (!componentInside(slot))
        return false;
    const std::uint64_t end = slot.header.length;
    const std::uint64_t at = slot.header.environmentOffset;
    if (at + 4 > end)
        return false;
    const std::uint64_t size = 4 + static_cast<std::uint64_t>(wordAt(slot.headerAddress + at));
    if (at + size > end)
        return false;
    *block = slot.headerAddress + at;
    *bytes = static_cast<std::size_t>(size);
    return true;
}

BoardComponentMatch ImageHandler::matchBoardComponent(const std::function<bool(const char*)>& partMatches)
{
    BoardComponentMatch match;
    for (std::uint32_t i = 0; i < count; ++i) {
        FlashHdrSlot& slot = slots[i];
        if (std::strncmp(slot.header.componentCode, "PBLP", 4) != 0)
            continue;
        ++match.boardComponents;
        const bool choosing = match.chosen == nullptr;
        const std::uint8_t* block = nullptr;
        std::size_t bytes = 0;
        if (!environmentOf(slot, &block, &bytes)) {
            match.broken = match.broken || choosing;
            continue;
        }
        const char* part = findEnvValue("BASE_PART_NUMBER", block, bytes);
        if (!choosing) {
            match.accepted += part != nullptr && partMatches(part) ? 1 : 0;
            continue;
        }
        slot.environment = const_cast<std::uint8_t*>(block);
        if (part == nullptr)
            continue;
        match.carriesPart = true;
        if (!partMatches(part))
            continue;
        ++match.accepted;
        match.chosen = &slot;
        match.environment = block;
        match.environmentBytes = bytes;
    }
    return match;
}

bool ImageHandler::versionText(const _FLASH_HDR& header, const char** text)
{
    const auto* bytes = reinterpret_cast<const char*>(&header);
    if (header.versionOffset >= kHeaderBytes ||
        strnlen(bytes + header.versionOffset, kHeaderBytes - header.versionOffset) ==
            kHeaderBytes - header.versionOffset)
        return false;
    *text = bytes + header.versionOffset;
    return true;
}

} // namespace quovarn
