#pragma once
// The bootloader of an HBA's board microcontroller, written from the chip
// maker's published bootloader protocol: each write to the ISTWI channel
// is one command packet (start 0x01, command, 16-bit little-endian data
// length, data, 16-bit checksum, end 0x17), and its reply (start, status,
// length, data, checksum, end) becomes what the channel's reads return.
// The model ("bootloader" of "boardMicrocontroller", kept with the state):
// the silicon id and revision, the packet checksum type, the flash arrays
// and their row ranges, the row size, one or two application slots with
// valid and active flags and their programmed rows. The application that
// runs (the active slot once valid) gives the board's firmware version,
// the identity bytes 5-7, from the last three data bytes of its highest
// row. Every command is traced: "bootloader ioc=N command=0xCC length=L
// status=0xSS" and what it acted on.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace quovarn::sim {

class Simulator;
struct Hba;

// One command packet written to the channel of a board whose description
// has a bootloader; micro is the "boardMicrocontroller" member.
void bootloaderCommand(Simulator& sim, const Hba& h, nlohmann::json& micro, const std::vector<uint8_t>& packet);

// The packet checksum of the protocol: type 0 the 16-bit two's complement
// of the byte sum, type 1 a CRC-16 (CCITT polynomial, reflected, from
// 0xFFFF, complemented).
uint16_t bootloaderChecksum(uint8_t type, const uint8_t* bytes, size_t n);

} // namespace quovarn::sim
