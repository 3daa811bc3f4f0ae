#pragma once
// Drive and expander microcode as the devices take it, the same for the
// devices behind a Corvane controller and those behind an HBA: the
// download commands (WRITE BUFFER (10) 3Bh and (16) 96h in modes 05h
// whole, 07h with offsets and activation, 0Eh with offsets and deferred
// activation, 0Fh activation of the deferred microcode, and ATA
// PASS-THROUGH (12) A1h carrying DOWNLOAD MICROCODE 92h with subcommand
// 07h whole or 03h with offsets), the image they assemble, the revision an
// activated image gives the device (the image's first four bytes when they
// are printable, else four hex digits of its hash: INQUIRY bytes 32-35 and
// the drive record), and the image a device keeps for a later activation
// (its "deferredFirmware": bytes, hash and revision). Trace lines:
//   drivefw activate target=<id> mode=<hh> bytes=<n> hash=<fnv-1a 64> revision=<rev>
//   drivefw deferred target=<id> bytes=<n> hash=<...>
//   drivefw refused target=<id> reason=<why>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulator/machine/Machine.h"

namespace quovarn::sim {

class Simulator;

namespace microcode {
inline constexpr uint8_t kWhole = 0x05;
inline constexpr uint8_t kOffsets = 0x07;
inline constexpr uint8_t kDeferred = 0x0E;
inline constexpr uint8_t kActivate = 0x0F;
} // namespace microcode

// One download command: its mode (the ATA subcommands as 05h and 07h),
// where its bytes go and how many the CDB says it carries.
struct MicrocodeCommand {
    uint8_t mode = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
    bool ata = false;
};
// false for a CDB that is no download command.
bool parseMicrocodeCommand(const uint8_t* cdb, size_t cdbLength, MicrocodeCommand& out);

std::string microcodeRevision(const std::vector<uint8_t>& image);
// Copies length bytes of data to offset, growing the image as needed.
void placeMicrocode(std::vector<uint8_t>& image, uint32_t offset, const uint8_t* data, uint32_t length);

// The trace line of an activated image; the revision it brings.
std::string traceActivation(Simulator& sim, unsigned target, uint8_t mode, const std::vector<uint8_t>& image);
void traceRefusal(Simulator& sim, unsigned target, const char* why);
// A drive (or an enclosure's device) shows the revision from now on.
void applyRevision(Drive& d, const std::string& revision);
// The image waits in fields["deferredFirmware"] for its activation.
void keepDeferred(Simulator& sim, Json& fields, unsigned target, const std::vector<uint8_t>& image);
// Activates the image fields keep (trace line, gone from fields); its
// revision, or none when no image waits.
std::optional<std::string> activateDeferred(Simulator& sim, Json& fields, unsigned target);

// The image a device is receiving segment by segment (mode 07h or 0Eh):
// each segment continues where the one before ended; one at offset 0
// starts a new image.
struct MicrocodeSegments {
    uint16_t target = 0;
    uint8_t mode = 0; // 0: none being received
    std::vector<uint8_t> image;
};
// Adds one segment of data (at least the command's length of bytes):
// null when taken, else the reason it is refused ("gap", "overlap"), and
// the image being received is dropped.
const char* addMicrocodeSegment(MicrocodeSegments& s, uint16_t target, const MicrocodeCommand& c,
                                const uint8_t* data);

} // namespace quovarn::sim
