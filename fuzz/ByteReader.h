#pragma once
// Reads a fuzz input front to back: numbers little-endian, byte strings
// with a 16-bit length; past the end every read gives 0 or an empty string,
// so any input decodes to something.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quovarn::fuzz {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    std::size_t left() const { return pos_ < size_ ? size_ - pos_ : 0; }

    std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | static_cast<std::uint32_t>(u16()) << 16;
    }
    // At most n bytes (fewer at the end of the input).
    std::vector<std::uint8_t> bytes(std::size_t n)
    {
        n = n < left() ? n : left();
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    // A 16-bit length, then that many bytes.
    std::vector<std::uint8_t> counted() { return bytes(u16()); }
    // Everything not read yet.
    std::vector<std::uint8_t> rest() { return bytes(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The writer of the same form (the corpus tool's seeds).
class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v)
    {
        out_.push_back(v);
        return *this;
    }
    ByteWriter& u16(std::uint16_t v) { return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8)); }
    ByteWriter& u32(std::uint32_t v)
    {
        return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    ByteWriter& bytes(const std::vector<std::uint8_t>& b)
    {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    // At most 65535 bytes of b, behind their 16-bit length.
    ByteWriter& counted(const std::vector<std::uint8_t>& b)
    {
        const std::size_t n = b.size() < 0xFFFF ? b.size() : 0xFFFF;
        u16(static_cast<std::uint16_t>(n));
        out_.insert(out_.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    const std::vector<std::uint8_t>& data() const { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

} // namespace quovarn::fuzz
