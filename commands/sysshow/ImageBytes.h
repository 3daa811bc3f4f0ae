#pragma once
// Bounded little-endian reads of an image file held in memory: every
// position and length taken from the file is tested against the bytes
// read before anything there is used.

#include <cstdint>
#include <cstring>
#include <string>

namespace quovarn {

class ImageBytes {
public:
    ImageBytes(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(data == nullptr ? 0 : size) {}

    std::uint32_t size() const { return size_; }
    const std::uint8_t* at(std::uint64_t offset) const { return data_ + offset; }
    // Whether length bytes from offset lie inside the image.
    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }
    // Reads outside the image give 0; callers test has() where it matters.
    std::uint8_t u8(std::uint64_t offset) const { return has(offset, 1) ? data_[offset] : 0; }
    std::uint16_t u16(std::uint64_t offset) const
    {
        return has(offset, 2) ? static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8) : 0;
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        return static_cast<std::uint32_t>(data_[offset]) | static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
               static_cast<std::uint32_t>(data_[offset + 2]) << 16 |
               static_cast<std::uint32_t>(data_[offset + 3]) << 24;
    }
    // The NUL-terminated text at offset, at most maxChars characters and
    // never past the end of the image.
    std::string text(std::uint64_t offset, std::size_t maxChars) const
    {
        std::string out;
        for (std::uint64_t i = offset; i < size_ && out.size() < maxChars && data_[i] != 0; ++i)
            out += static_cast<char>(data_[i]);
        return out;
    }

private:
    const std::uint8_t* data_;
    std::uint32_t size_;
};

} // namespace quovarn
