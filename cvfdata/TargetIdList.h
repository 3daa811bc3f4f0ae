#pragma once
// Target-id lists of the firmware (32-bit total size, 32-bit count, three
// reserved bytes, one target id per entry from byte 11), read in two steps:
// a 16-byte probe, then count x 16 bytes.

#include <cstdint>

class Controller;

namespace quovarn {

constexpr uint32_t kTargetIdListProbe = 16;
constexpr uint32_t kTargetIdListCount = 4;
constexpr uint32_t kTargetIdListIds = 11;
// Target ids are 8 bits wide: no list holds more entries.
constexpr uint32_t kTargetIdListMax = 256;

// Reads the list with mailbox byte 0 = mailboxValue into a new buffer
// (delete[] by the caller). A count beyond what the buffer read holds
// gives -1 and no list.
int readTargetIdList(::Controller* controller, uint32_t opcode, uint8_t mailboxValue, uint8_t** list);

} // namespace quovarn
