#pragma once
// The host side of the board microcontroller's bootloader, written from the
// chip maker's published bootloader protocol and its ".cyacd" image text.
// A command is one packet written to the transport (start 0x01, command,
// 16-bit little-endian data length, data, 16-bit checksum, end 0x17) and,
// for every command but the exit, one read of the reply (start, status,
// length, data, checksum, end) whose length, framing and checksum are
// checked. One bootload operation at a time: the transport, the checksum
// type and the flash size of the last array asked are kept here from the
// start of an operation to its end.

#include <cstddef>
#include <cstdint>

namespace quovarn {

// The channel the packets travel on; each operation answers 0 on success.
struct BootloaderTransport {
    int (*openConnection)();
    int (*closeConnection)();
    int (*readData)(std::uint8_t* data, int size);
    int (*writeData)(std::uint8_t* data, int size);
    // The largest packet, framing included.
    unsigned maxTransferSize;
};

// Results of the host routines; a status the bootloader answered comes
// back with kBtldrStatusFlag set.
enum BootloaderResult : int {
    kBtldrSuccess = 0x00,
    kBtldrErrFile = 0x01,        // no image open, or a line that cannot be served
    kBtldrErrEof = 0x02,         // the image has no further line
    kBtldrErrLength = 0x03,      // a line, packet or reply of the wrong length
    kBtldrErrData = 0x04,        // text or framing that cannot be read
    kBtldrErrCommand = 0x05,     // a row line that does not begin with ":"
    kBtldrErrDevice = 0x06,      // the silicon id is not the image's
    kBtldrErrVersion = 0x07,     // the silicon revision is not the image's
    kBtldrErrChecksum = 0x08,    // a row, a reply or the application does not check
    kBtldrErrRow = 0x0A,         // a row outside its array
    kBtldrErrTransport = 0x0B,   // the transport failed or is missing
    kBtldrStatusFlag = 0x40,
};

// The packet checksum: 0 the 16-bit two's complement of the byte sum, 1 a
// CRC-16 (the CCITT polynomial, reflected, from 0xFFFF, complemented).
enum BootloaderChecksum : std::uint8_t { kChecksumSum = 0, kChecksumCrc16 = 1 };

enum class RowAction { Program, Verify };
using RowProgress = void (*)(std::uint8_t appId, std::uint8_t arrayId, std::uint16_t rowNum);

// The checksum of n bytes in the given form.
std::uint16_t bootloaderChecksum(std::uint8_t type, const std::uint8_t* bytes, std::size_t n);

// The image's header line: 12 hexadecimal digits, the silicon id (4
// bytes, most significant first), its revision and the checksum type.
int CyBtldr_ParseHeader(std::uint32_t length, const char* line, std::uint32_t* siliconId, std::uint8_t* siliconRev,
                        std::uint8_t* checksumType);
// The checksum the packets of the next operation carry.
void CyBtldr_SetChecksumType(std::uint8_t type);
// Opens the transport and enters the bootloader (0x38); the silicon the
// bootloader reports must be the image's. The bootloader's version out.
// A failure leaves the transport open: the caller closes it.
int CyBtldr_StartBootloadOperation(const BootloaderTransport* transport, std::uint32_t siliconId,
                                   std::uint8_t siliconRev, std::uint32_t* bootloaderVersion);
// The valid and active flags of an application (0x33).
int CyBtldr_GetApplicationStatus(std::uint8_t appId, std::uint8_t* valid, std::uint8_t* active);
// One ".cyacd" row: ":", array id, 16-bit row number, 16-bit data length,
// the data and an 8-bit checksum, in hexadecimal, most significant byte
// first. Its checksum is checked; the array's flash size (0x32) is asked
// once per array and the row must lie in it; programming sends the data
// in pieces (0x37) of the transfer size less 11 bytes and the rest with
// the program command (0x39); the row is then verified (0x3A) against its
// checksum and progress is told.
int ProcessDataRow_v0(RowAction action, std::uint8_t appId, std::uint32_t length, const char* line,
                      RowProgress progress);
// Whether a ".cyacd" row line is one ProcessDataRow_v0 can send, read from
// the line alone: its framing, its length field and its checksum.
int CyBtldr_CheckRow(std::uint32_t length, const char* line);
// Makes the application the active one (0x36).
int CyBtldr_SetApplicationStatus(std::uint8_t appId);
// Whether the programmed application's checksum is good (0x31).
int CyBtldr_VerifyApplication();
// Leaves the bootloader (0x3B, no reply) and closes the transport.
int CyBtldr_EndBootloadOperation();

} // namespace quovarn
