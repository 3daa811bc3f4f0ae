#pragma once
// The MPI request block every MPI sender of the library fills (zeroed
// first) and hands to the driver layer. Its five buffers belong to the
// sender: allocated zero-filled with AllocMpiBuffer before the call, and
// all released with FreeMpiIoctlBuffers on every way out of the sender.

#include <cstddef>
#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

// The head every MPI reply begins with: its length in 32-bit words
// (MsgLength, the words the IOC wrote; the driver copies no more), the
// function it answers, its status and log information.
#pragma pack(push, 1)
struct MPI2_DEFAULT_REPLY {
    std::uint16_t FunctionDependent1;
    std::uint8_t MsgLength;
    std::uint8_t Function;
    std::uint16_t FunctionDependent2;
    std::uint8_t FunctionDependent3;
    std::uint8_t MsgFlags;
    std::uint8_t VP_ID;
    std::uint8_t VF_ID;
    std::uint16_t Reserved1;
    std::uint16_t FunctionDependent5;
    std::uint16_t IOCStatus;
    std::uint32_t IOCLogInfo;
};
#pragma pack(pop)
static_assert(sizeof(MPI2_DEFAULT_REPLY) == 20, "default reply");
static_assert(offsetof(MPI2_DEFAULT_REPLY, MsgLength) == 2, "reply length");
static_assert(offsetof(MPI2_DEFAULT_REPLY, Function) == 3, "reply function");
static_assert(offsetof(MPI2_DEFAULT_REPLY, IOCStatus) == 14, "reply status");
static_assert(offsetof(MPI2_DEFAULT_REPLY, IOCLogInfo) == 16, "reply log information");

struct HX_MPI_IOCTL {
    std::uint8_t* pDataWrite = nullptr;    // data sent to the controller, or null
    std::uint8_t* pMessageFrame = nullptr; // the MPI request frame
    std::uint8_t* pReplyFrame = nullptr;   // room for the MPI reply frame
    std::uint8_t* pDataRead = nullptr;     // room for data from the controller, or null
    std::uint8_t* pSenseData = nullptr;    // room for SCSI sense data, or null
    std::uint32_t ctrlId = 0;              // library controller id
    std::uint16_t direction = 0;           // bit 0: data to the controller (the SCSI sender also sets 0x4000)
    std::uint32_t timeout = 0;             // seconds
    std::uint32_t dataWriteSize = 0;       // bytes at pDataWrite
    std::uint32_t messageFrameSize = 0;    // bytes of the request frame; a multiple of 4
    std::uint32_t replyFrameSize = 0;      // bytes available at pReplyFrame
    std::uint32_t dataReadSize = 0;        // bytes available at pDataRead
    std::uint32_t senseDataSize = 0;       // bytes available at pSenseData
    // In: the bytes of the reply the sender reads (its reply record); 0
    // reads the default reply alone.
    std::uint32_t replyBytesRead = 0;
    // Out: the bytes of the reply the IOC wrote (its MsgLength), at most
    // replyFrameSize; the bytes behind them are zero.
    std::uint32_t replyBytes = 0;
};

constexpr std::uint16_t HX_MPI_DIRECTION_WRITE = 0x0001;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// An answer that came short (HX_ERR_SHORT_ANSWER) is noted on the thread
// that met it, so that the library request it served answers so even where
// the request goes on without the read (an optional page, the end of a
// walk): nothing a request answers rests on bytes that did not come.
// HxShortAnswerScope spans one request: it clears the note on entry and
// puts back the note of a request that encloses it.
void HxNoteShortAnswer();
class HxShortAnswerScope {
public:
    HxShortAnswerScope();
    ~HxShortAnswerScope();
    HxShortAnswerScope(const HxShortAnswerScope&) = delete;
    HxShortAnswerScope& operator=(const HxShortAnswerScope&) = delete;
    // The request's answer: HX_ERR_SHORT_ANSWER when an answer came short
    // while it was served, else its handler's result.
    std::uint32_t answer(std::uint32_t result) const;

private:
    bool enclosing_;
};

// A zero-filled buffer for one of the block's pointers (the program's
// allocation wrapper: running out of memory ends the run).
std::uint8_t* AllocMpiBuffer(std::uint32_t bytes);
// Frees each non-null buffer of the block and clears its pointer.
void FreeMpiIoctlBuffers(HX_MPI_IOCTL* mpiIoctl);

} // namespace quovarn::hadrix::HX_FLAVOUR
