#pragma once
// One DCMD sent through a controller, and the little-endian readers the
// data classes use on firmware buffers.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "transport/request/DpParams.h"

class Controller;

namespace quovarn {

// Mailbox bytes 0-11 of a DCMD.
struct Mailbox {
    uint8_t b[12] = {};
    void u16(size_t off, uint16_t v)
    {
        b[off] = static_cast<uint8_t>(v);
        b[off + 1] = static_cast<uint8_t>(v >> 8);
    }
    void u32(size_t off, uint32_t v)
    {
        for (size_t i = 0; i < 4; ++i)
            b[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// Sends the DCMD with the buffer (length 0: the opcode table's length)
// through Controller::execute and answers its status. A read takes the
// whole buffer: a good status with fewer bytes answers kShortAnswer.
int sendDcmd(::Controller* controller, uint32_t opcode, const Mailbox& mbox, void* buffer, uint32_t length);

// A read of a record of variable size into a buffer that may be larger
// than the record: the answer must hold at least `least` bytes (the head
// that says how long the record is), and *answered receives how many came,
// against which the caller checks the counts the record gives.
int sendDcmd(::Controller* controller, uint32_t opcode, const Mailbox& mbox, void* buffer, uint32_t length,
             uint32_t least, uint32_t* answered);

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t le64(const uint8_t* p) { return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32); }

// Copies a text field into out (outSize bytes): at most outSize - 1 and at
// most fieldSize characters, stopping at the field's first NUL; out is
// always terminated.
void copyTextField(char* out, size_t outSize, const void* field, size_t fieldSize);

} // namespace quovarn
