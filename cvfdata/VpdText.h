#pragma once
// PCI vital product data as the controller family stores it (an
// identifier string, large resources of keywords, the end tag; 16-bit
// lengths little-endian) and the text lines that show its keywords,
// shared by the Corvane VPD report and the HBA VPD show.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace quovarn {

#pragma pack(push, 1)
// A large resource: its tag and the length of the data behind it.
struct VpdResourceHead {
    std::uint8_t tag;
    std::uint16_t length;
};
// A keyword field of a resource: two letters, the length of the data behind.
struct VpdKeywordHead {
    char keyword[2];
    std::uint8_t length;
};
#pragma pack(pop)
static_assert(sizeof(VpdResourceHead) == 3);
static_assert(offsetof(VpdResourceHead, length) == 1);
static_assert(sizeof(VpdKeywordHead) == 3);
static_assert(offsetof(VpdKeywordHead, length) == 2);

constexpr std::uint8_t kVpdTagIdString = 0x82;
constexpr std::uint8_t kVpdTagReadOnly = 0x90;
constexpr std::uint8_t kVpdTagReadWrite = 0x91;
constexpr std::uint8_t kVpdTagEnd = 0x78;
// Tags above this one are large resources.
constexpr std::uint8_t kVpdTagLargeBase = 0x80;

// Copies n bytes and ends them with a zero byte; the destination holds
// destinationSize bytes, so at most destinationSize - 1 are copied.
void copyVpdText(char* destination, std::size_t destinationSize, const std::uint8_t* source, std::size_t n);

// One line per keyword of a resource's data (length bytes): "\n %c%c
// ...: %s" with the data as text, the checksum keyword "RV" as
// "0x%02x " of its first byte. False when a keyword reaches past the
// data; the lines before it are kept.
bool vpdKeywordLines(const std::uint8_t* data, std::size_t length, std::string& lines);

// What keeps an image from being a VPD area, or an empty text for a sound
// one: the identifier string first; after it only read-only and read-write
// resources, each inside the image, their keywords covering them exactly;
// at least one read-only resource, each closed by the keyword "RV" whose
// first byte makes every byte of the image up to it sum to 0 modulo 256;
// the end tag as the image's last byte.
std::string vpdImageFault(const std::uint8_t* image, std::size_t size);

// How a walk over the resources of an image ended.
enum class VpdWalkEnd {
    EndTag,    // the end tag
    OtherTag,  // a small-resource tag other than the end tag
    AreaEnd,   // the area ended without a tag
    Malformed, // a resource reaching past the area, or one its reader refused
};
// Walks the large resources of an image from offset at up to the end tag,
// never past the size bytes of the image: onResource(data, length) for
// each whole resource, false from it ending the walk as malformed.
template <class OnResource>
VpdWalkEnd walkVpdResources(const std::uint8_t* image, std::size_t size, std::size_t at, OnResource onResource)
{
    while (at < size) {
        if (image[at] <= kVpdTagLargeBase)
            return image[at] == kVpdTagEnd ? VpdWalkEnd::EndTag : VpdWalkEnd::OtherTag;
        VpdResourceHead head;
        if (at + sizeof head > size)
            return VpdWalkEnd::Malformed;
        std::memcpy(&head, image + at, sizeof head);
        at += sizeof head;
        if (at + head.length > size || !onResource(image + at, head.length))
            return VpdWalkEnd::Malformed;
        at += head.length;
    }
    return VpdWalkEnd::AreaEnd;
}

} // namespace quovarn
