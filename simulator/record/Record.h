#pragma once
// A firmware record under construction: a zero-filled byte array with
// little-endian writers. Writes outside the record are dropped, so a wrong
// offset in a field table can never corrupt memory; the record tests catch it.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quovarn::sim {

// Little-endian reads from a byte span, bounded by its size.
inline uint64_t readLe(const uint8_t* p, size_t size, size_t off, size_t width)
{
    if (p == nullptr || off + width > size || width > 8)
        return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(p[off + i]) << (8 * i);
    return v;
}

// Big- and little-endian writes into a byte array, dropped where they
// would fall outside it (as a record's are).
inline void writeBe(std::vector<uint8_t>& d, size_t off, uint64_t v, size_t width)
{
    if (off > d.size() || width > d.size() - off || width > 8)
        return;
    for (size_t i = 0; i < width; ++i)
        d[off + i] = static_cast<uint8_t>(v >> (8 * (width - 1 - i)));
}

inline void writeLe(std::vector<uint8_t>& d, size_t off, uint64_t v, size_t width)
{
    if (off > d.size() || width > d.size() - off || width > 8)
        return;
    for (size_t i = 0; i < width; ++i)
        d[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

class Record {
public:
    explicit Record(size_t size = 0) : bytes_(size, 0) {}

    size_t size() const { return bytes_.size(); }
    void resize(size_t size) { bytes_.resize(size, 0); }
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint8_t* data() { return bytes_.data(); }

    void u8(size_t off, uint64_t v) { put(off, v, 1); }
    void u16(size_t off, uint64_t v) { put(off, v, 2); }
    void u32(size_t off, uint64_t v) { put(off, v, 4); }
    void u64(size_t off, uint64_t v) { put(off, v, 8); }
    void put(size_t off, uint64_t v, size_t width)
    {
        if (off + width > bytes_.size() || width > 8)
            return;
        for (size_t i = 0; i < width; ++i)
            bytes_[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Bits [low, low+count) of the byte at off.
    void bits(size_t off, unsigned low, unsigned count, uint64_t v)
    {
        if (off >= bytes_.size() || low + count > 8 || count == 0)
            return;
        uint8_t mask = static_cast<uint8_t>(((1u << count) - 1u) << low);
        bytes_[off] = static_cast<uint8_t>((bytes_[off] & ~mask) | ((v << low) & mask));
    }
    void bit(size_t off, unsigned bitNo, bool on) { bits(off, bitNo, 1, on ? 1 : 0); }
    // A text in a field of width bytes: cut to width (no terminator when it
    // fills the field), the rest zero.
    void text(size_t off, size_t width, const std::string& s)
    {
        if (off + width > bytes_.size())
            return;
        std::memset(&bytes_[off], 0, width);
        std::memcpy(&bytes_[off], s.data(), s.size() < width ? s.size() : width);
    }
    // A text padded with blanks, as SCSI inquiry fields are.
    void padded(size_t off, size_t width, const std::string& s)
    {
        if (off + width > bytes_.size())
            return;
        std::memset(&bytes_[off], ' ', width);
        std::memcpy(&bytes_[off], s.data(), s.size() < width ? s.size() : width);
    }
    void raw(size_t off, const void* src, size_t n)
    {
        if (n == 0 || src == nullptr || off + n > bytes_.size())
            return;
        std::memcpy(&bytes_[off], src, n);
    }
    void raw(size_t off, const std::vector<uint8_t>& src) { raw(off, src.data(), src.size()); }

    uint64_t get(size_t off, size_t width) const { return readLe(bytes_.data(), bytes_.size(), off, width); }

private:
    std::vector<uint8_t> bytes_;
};

// The 64-bit FNV-1a hash by which the trace names an image a device took.
inline uint64_t fnv1a(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace quovarn::sim
