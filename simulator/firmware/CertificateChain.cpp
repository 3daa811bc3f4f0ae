#include "simulator/firmware/CertificateChain.h"

#include <iterator>

namespace quovarn::sim {
namespace {

constexpr uint8_t kDerSequence = 0x30;
constexpr uint8_t kDerLongForm = 0x80;
constexpr size_t kDerMaxLengthBytes = 4;
constexpr size_t kSpdmChainHead = 4; // length, 2 reserved bytes

// The whole length (head included) of the DER SEQUENCE at p when it ends
// within the n bytes, else 0.
size_t derSequenceBytes(const uint8_t* p, size_t n)
{
    if (n < 2 || p[0] != kDerSequence)
        return 0;
    size_t head = 2;
    size_t length = p[1];
    if ((p[1] & kDerLongForm) != 0) {
        const size_t count = p[1] & 0x7Fu;
        if (count == 0 || count > kDerMaxLengthBytes || n - head < count || p[head] == 0)
            return 0;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = length << 8 | p[head + i];
        head += count;
        if (length < kDerLongForm)
            return 0;
    }
    return length <= n - head ? head + length : 0;
}

size_t spdmChainLength(const uint8_t* area, size_t n, size_t rootHashBytes)
{
    if (n < kSpdmChainHead || area[2] != 0 || area[3] != 0)
        return 0;
    const size_t length = static_cast<size_t>(area[0]) | static_cast<size_t>(area[1]) << 8;
    if (length > n || length <= kSpdmChainHead + rootHashBytes)
        return 0;
    // The outer form only: the firmware takes the chain's end from its length.
    return area[kSpdmChainHead + rootHashBytes] == kDerSequence ? length : 0;
}

size_t bareChainLength(const uint8_t* area, size_t n)
{
    size_t at = 0;
    while (at < n && area[at] == kDerSequence) {
        const size_t bytes = derSequenceBytes(area + at, n - at);
        if (bytes == 0)
            return 0;
        at += bytes;
    }
    for (size_t i = at; i < n; ++i)
        if (area[i] != 0)
            return 0;
    return at;
}

} // namespace

size_t spdmRootHashBytes(uint64_t hashAlgo)
{
    static const size_t kDigests[] = {32, 48, 64, 32, 48, 64};
    for (size_t bit = 0; bit < std::size(kDigests); ++bit)
        if (hashAlgo & (uint64_t{1} << bit))
            return kDigests[bit];
    return 48;
}

size_t certificateChainLength(const uint8_t* area, size_t n, size_t rootHashBytes)
{
    if (const size_t spdm = spdmChainLength(area, n, rootHashBytes); spdm != 0)
        return spdm;
    return bareChainLength(area, n);
}

} // namespace quovarn::sim
