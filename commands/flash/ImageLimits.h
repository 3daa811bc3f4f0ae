#pragma once
// The largest file each firmware command can use. A file larger than its
// limit is refused from the size of the opened file, before any of it is
// read: no image a target takes is that large, and reading it whole would
// cost its size in memory (or more) and its time for nothing.

#include <cstdint>

namespace quovarn::imagelimits {

constexpr std::uint64_t kMiB = 1024 * 1024;

// A controller's flash: the largest any controller the tool knows has.
constexpr std::uint64_t kMaxFlashBytes = 256 * kMiB;
// An energy-pack image: module firmware and its VPD.
constexpr std::uint64_t kMaxEnergyPackBytes = 16 * kMiB;
// Drive and expander firmware, and the refusal of a larger file.
constexpr std::uint64_t kMaxDeviceFirmwareBytes = 128 * kMiB;
constexpr const char* kDeviceFirmwareTooLarge = "File size is more than 128MB";
// A file the image-file report (show file=) describes.
constexpr std::uint64_t kMaxReportedImageBytes = 256 * kMiB;

// The largest image a controller's flash takes, from the flash size its
// controller information gives in MiB: that size, never above
// kMaxFlashBytes; kMaxFlashBytes when the size is not known (0), as on a
// controller that runs no usable firmware and is being recovered.
constexpr std::uint64_t flashLimit(std::uint16_t flashMiB)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(flashMiB) * kMiB;
    return bytes == 0 || bytes > kMaxFlashBytes ? kMaxFlashBytes : bytes;
}

} // namespace quovarn::imagelimits
