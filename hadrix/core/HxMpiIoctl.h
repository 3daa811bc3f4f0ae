#pragma once
// The MPI request block every MPI sender of the library fills (zeroed
// first) and hands to the driver layer. Its five buffers belong to the
// sender: allocated zero-filled with AllocMpiBuffer before the call, and
// all released with FreeMpiIoctlBuffers on every way out of the sender.

#include <cstdint>

#include "hadrix/core/Flavour.h"

namespace quovarn::hadrix {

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
};

constexpr std::uint16_t HX_MPI_DIRECTION_WRITE = 0x0001;

} // namespace quovarn::hadrix

namespace quovarn::hadrix::HX_FLAVOUR {

// A zero-filled buffer for one of the block's pointers (the program's
// allocation wrapper: running out of memory ends the run).
std::uint8_t* AllocMpiBuffer(std::uint32_t bytes);
// Frees each non-null buffer of the block and clears its pointer.
void FreeMpiIoctlBuffers(HX_MPI_IOCTL* mpiIoctl);

} // namespace quovarn::hadrix::HX_FLAVOUR
