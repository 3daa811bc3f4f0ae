#pragma once
// A bounds-checked view of an image's bytes: every field is read through
// it, and a read that does not fit the view fails instead of reading past
// the image.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace quovarn::hadrix {

class HxImageView {
public:
    HxImageView() = default;
    HxImageView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data != nullptr ? size : 0) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    // [offset, offset + length) lies inside the view.
    bool has(std::size_t offset, std::size_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }
    // A record of type T at offset; false (and out zeroed) when it does not fit.
    template <typename T>
    bool read(std::size_t offset, T& out) const
    {
        static_assert(std::is_trivially_copyable_v<T>, "records only");
        if (!has(offset, sizeof(T))) {
            std::memset(static_cast<void*>(&out), 0, sizeof(T));
            return false;
        }
        std::memcpy(static_cast<void*>(&out), data_ + offset, sizeof(T));
        return true;
    }
    // Little-endian fields; 0 beyond the view (callers check has() first
    // where 0 could be taken for a value).
    std::uint32_t u8(std::size_t offset) const { return has(offset, 1) ? data_[offset] : 0; }
    std::uint32_t u16(std::size_t offset) const
    {
        return has(offset, 2) ? static_cast<std::uint32_t>(data_[offset] | data_[offset + 1] << 8) : 0;
    }
    std::uint32_t u32(std::size_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        return static_cast<std::uint32_t>(data_[offset]) | static_cast<std::uint32_t>(data_[offset + 1]) << 8 |
               static_cast<std::uint32_t>(data_[offset + 2]) << 16 | static_cast<std::uint32_t>(data_[offset + 3]) << 24;
    }
    // The part [offset, offset + length) cut to the view; empty when offset
    // lies beyond it. A window never grows past the view.
    HxImageView sub(std::size_t offset, std::size_t length) const
    {
        if (offset > size_)
            return {};
        const std::size_t n = length < size_ - offset ? length : size_ - offset;
        return {data_ + offset, n};
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace quovarn::hadrix
