#pragma once
// The certificate chains the firmware of both controller families takes
// into an SPDM certificate slot. An import carries a chain area of 4096
// bytes and no length: the firmware finds the chain's end in the chain.

#include <cstddef>
#include <cstdint>

namespace quovarn::sim {

// The digest size of the slot group's hash: its lowest named bit (SHA-256,
// SHA-384, SHA-512, SHA3-256, SHA3-384, SHA3-512); 48 without one.
size_t spdmRootHashBytes(uint64_t hashAlgo);

// The length of the chain at the start of the n bytes of a chain area, or 0
// when they hold none the firmware takes. Two forms are taken:
// - the chain as SPDM carries it: its 2-byte length covering the whole
//   (within the area), 2 reserved zero bytes, the root hash
//   (rootHashBytes), then the first certificate's SEQUENCE tag (0x30);
// - bare DER certificates one after another, at least one, each a
//   SEQUENCE (0x30) of a definite length in its shortest form; the chain
//   ends before the first byte that is not 0x30, and the area holds only
//   zero bytes after it.
size_t certificateChainLength(const uint8_t* area, size_t n, size_t rootHashBytes);

} // namespace quovarn::sim
