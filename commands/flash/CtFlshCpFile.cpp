// The package file as the controller flash reads it from disk: its size,
// the component headers found at the probe offsets of each 64 KiB block,
// and the environment data of a component; and the version comparison.

#include "commands/flash/CtFlshCp.h"

#include "runtime/log/DebugLog.h"
#include "runtime/os/FileIO.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace quovarn {
namespace {

constexpr std::uint64_t kBlockBytes = 65536;
constexpr std::uint32_t kProbes[] = {0, 32, 8224, 65408};
constexpr std::size_t kVersionCopyBytes = 128;

// The component code a search type looks for; false for a type that has none.
bool codeOfType(std::uint8_t type, std::uint32_t* code)
{
    switch (type) {
    case 0: *code = 0; return true;
    case 1: *code = flashTag("APP "); return true;
    case 2: *code = flashTag("BIOS"); return true;
    case 3: *code = flashTag("BTBL"); return true;
    case 4: *code = flashTag("CTLR"); return true;
    case 5: *code = flashTag("PCLI"); return true;
    case 6: *code = flashTag("TMMC"); return true;
    case 11: *code = flashTag("CPLD"); return true;
    default: return false;
    }
}

bool fileSignature(std::uint32_t word)
{
    for (std::size_t i = 0; i < kFileSearchSignatureCount; ++i)
        if (kImageSignatureTags[i] == word)
            return true;
    return false;
}

// Reads bytes at a position from the file start; false when fewer came.
bool readAt(FileHandle* file, std::uint64_t position, void* into, std::size_t bytes)
{
    FileIO* io = FileIO::getInstance();
    if (io->seek(file, static_cast<std::int64_t>(position), SEEK_SET) != 0)
        return false;
    return io->read(into, 1, bytes, file) == bytes;
}

// Compares two runs of decimal digits as numbers of any size.
int compareDigits(const char* a, std::size_t na, const char* b, std::size_t nb)
{
    while (na > 0 && *a == '0') {
        ++a;
        --na;
    }
    while (nb > 0 && *b == '0') {
        ++b;
        --nb;
    }
    if (na != nb)
        return na > nb ? 1 : -1;
    const int c = std::strncmp(a, b, na);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

} // namespace

_FLASH_HDR* CtFlshCp::findFlashHdr(FileHandle* file, std::uint32_t offset, std::uint32_t remaining, std::uint8_t type)
{
    std::uint32_t code = 0;
    if (!codeOfType(type, &code))
        return nullptr;
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + remaining;
    for (std::uint64_t block = offset; block < end; block += kBlockBytes) {
        std::uint64_t header = 0;
        bool hit = false;
        for (std::uint32_t probe : kProbes) {
            std::uint8_t word[4];
            if (readAt(file, block + probe, word, sizeof word) && fileSignature(ImageHandler::wordAt(word))) {
                header = block + probe;
                hit = true;
                break;
            }
        }
        if (!hit)
            continue;
        auto* copy = new _FLASH_HDR;
        // A header is only taken whole.
        if (readAt(file, header, copy, sizeof *copy) && (type == 0 || flashComponentWord(*copy) == code)) {
            lastFound_ = {block, header};
            return copy;
        }
        delete copy;
    }
    return nullptr;
}

int CtFlshCp::findFlashHdrList(FileHandle* file, std::uint32_t size)
{
    debugPrint(3, "Entering CtFlshCp::findFlashHdrList");
    if (fwType_ != 1 && size % kBlockBytes != 0)
        return 1;
    if (headerList_ == nullptr)
        headerList_ = new ArrayList<_FLASH_HDR*>(4);
    FileIO::getInstance()->seek(file, 0, SEEK_SET);
    std::uint64_t offset = 0;
    do {
        _FLASH_HDR* header = findFlashHdr(file, static_cast<std::uint32_t>(offset),
                                          static_cast<std::uint32_t>(size - offset), 0);
        if (header == nullptr)
            break;
        std::unique_ptr<_FLASH_HDR> owned(header);
        // A component shorter than its header, or one that ends past the
        // file, makes the file no package: nothing of it is sent.
        if (header->length < sizeof(_FLASH_HDR) || lastFound_.header + header->length > size ||
            headerList_->getCount() == ArrayList<_FLASH_HDR*>::kMaxCount) {
            imageInvalid_ = true;
            return 1;
        }
        headerList_->add(header);
        headerCopies_.push_back(std::move(owned));
        headerPlaces_.push_back(lastFound_);
        offset += header->length;
    } while (offset < size);
    return headerList_->getCount() > 0 ? 0 : 1;
}

std::uint8_t* CtFlshCp::readFlashImgEnvData(FileHandle* file, std::uint32_t size, std::uint8_t type,
                                            std::uint32_t* envLength)
{
    std::unique_ptr<_FLASH_HDR> header(findFlashHdr(file, 0, size, type));
    if (header == nullptr)
        return nullptr;
    // The block is taken only inside its own component and the file.
    const std::uint64_t componentEnd = lastFound_.header + header->length;
    const std::uint64_t at = lastFound_.block + header->environmentOffset;
    std::uint8_t countWord[4];
    if (at < lastFound_.header || at + 4 > componentEnd || componentEnd > size ||
        !readAt(file, at, countWord, sizeof countWord)) {
        imageInvalid_ = true;
        return nullptr;
    }
    const std::uint32_t bytes = ImageHandler::wordAt(countWord);
    if (at + 4 + bytes > componentEnd) {
        imageInvalid_ = true;
        return nullptr;
    }
    auto* data = new (std::nothrow) std::uint8_t[bytes + 1];
    if (data == nullptr || !readAt(file, at + 4, data, bytes)) {
        delete[] data;
        imageInvalid_ = true;
        return nullptr;
    }
    data[bytes] = 0;
    *envLength = bytes;
    return data;
}

std::int16_t CtFlshCp::CompareVersion(const char* a, const char* b)
{
    char x[kVersionCopyBytes] = {};
    char y[kVersionCopyBytes] = {};
    std::snprintf(x, sizeof x, "%s", a);
    std::snprintf(y, sizeof y, "%s", b);
    std::size_t pa = 0;
    std::size_t pb = 0;
    for (;;) {
        std::size_t ea = pa;
        while (std::isdigit(static_cast<unsigned char>(x[ea])))
            ++ea;
        std::size_t eb = pb;
        while (std::isdigit(static_cast<unsigned char>(y[eb])))
            ++eb;
        const bool aEnds = x[ea] == '\0';
        const bool bEnds = y[eb] == '\0';
        const int pending = aEnds && !bEnds ? -1 : bEnds && !aEnds ? 1 : 0;
        const int c = compareDigits(x + pa, ea - pa, y + pb, eb - pb);
        if (c != 0)
            return static_cast<std::int16_t>(c);
        if (aEnds || bEnds)
            return static_cast<std::int16_t>(pending);
        pa = ea + 1;
        pb = eb + 1;
    }
}

} // namespace quovarn
