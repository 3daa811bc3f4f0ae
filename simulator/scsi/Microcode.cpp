/*
 * Turns the CDBs of microcode downloads into one common form, gathers the data they carry into an
 * image and records what becomes of it. A CDB is parsed first; its command and data then go to the
 * segment assembler, whose progress lives in a MicrocodeSegments the caller keeps between calls. A
 * whole image is either reported as activated, which yields the revision to apply to a drive, or
 * noted in a device's JSON fields for later. The note holds size, hash and revision but not the
 * bytes, and activating it removes it.
 */
#include "simulator/scsi/Microcode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "simulator/Simulator.h"
#include "simulator/record/Record.h"

namespace quovarn::sim {
namespace {

constexpr uint8_t kAtaBlocksToDevice = 0x06; // byte 2 without the off-line bits
constexpr uint8_t kDownloadMicrocode = 0x92;
constexpr size_t kRevisionAt = 32;

uint32_t be(const uint8_t* p, int width)
{
    uint32_t v = 0;
    for (int i = 0; i < width; ++i)
        v = v << 8 | p[i];
    return v;
}

std::string hashText(const std::vector<uint8_t>& image)
{
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(image)));
    return hash;
}

} // namespace

bool parseMicrocodeCommand(const uint8_t* cdb, size_t len, MicrocodeCommand& dc)
{
    dc = MicrocodeCommand();
    if (cdb[0] == 0x3B && len >= 10) {
        dc.mode = cdb[1] & 0x1F;
        dc.offset = be(cdb + 3, 3);
        dc.length = be(cdb + 6, 3);
    } else if (cdb[0] == 0x96 && len >= 16) {
        dc.mode = cdb[1] & 0x1F;
        dc.offset = be(cdb + 6, 4);
        dc.length = be(cdb + 10, 4);
    } else if (cdb[0] == 0xA1 && len >= 12 && cdb[9] == kDownloadMicrocode && cdb[1] == 0x0A &&
               (cdb[2] & 0x3F) == kAtaBlocksToDevice) {
        dc.ata = true;
        // Brings the ATA subcommands to the SCSI modes: 07h becomes 05h and 03h becomes 07h. Any
        // other subcommand becomes 0, which the check at the end refuses.
        dc.mode = cdb[3] == 0x07 ? 0x05 : cdb[3] == 0x03 ? 0x07 : 0;
        // ATA counts in 512-byte blocks, low byte first: 80h in byte 4 and 00h in byte 5 are 128
        // blocks, or 65536 bytes.
        dc.length = static_cast<uint32_t>(cdb[4] | cdb[5] << 8) * 512;
        dc.offset = static_cast<uint32_t>(cdb[6] | cdb[7] << 8) * 512;
    } else {
        return false;
    }
    return dc.mode == 0x05 || dc.mode == 0x07 || dc.mode == 0x0E || dc.mode == 0x0F;
}

std::string microcodeRevision(const std::vector<uint8_t>& image)
{
    // An image shorter than four bytes skips the loop and takes its revision from the hash.
    bool printable = image.size() >= 4;
    for (size_t i = 0; i < 4 && printable; ++i)
        printable = std::isprint(image[i]) != 0;
    if (printable)
        return std::string(image.begin(), image.begin() + 4);
    char text[8];
    // The shift keeps the top 16 bits of the hash, so the text has exactly four digits, as many as
    // applyRevision copies.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(fnv1a(image) >> 48));
    return text;
}

void placeMicrocode(std::vector<uint8_t>& image, uint32_t offset, const uint8_t* data, uint32_t length)
{
    // The image only grows: a gap before offset is filled with zeros, and a segment inside the
    // image overwrites without shortening it.
    if (image.size() < static_cast<size_t>(offset) + length)
        image.resize(static_cast<size_t>(offset) + length, 0);
    std::copy(data, data + length, image.begin() + offset);
}

std::string traceActivation(Simulator& sim, unsigned target, uint8_t mode, const std::vector<uint8_t>& image)
{
    const std::string revision = microcodeRevision(image);
    char line[160];
    std::snprintf(line, sizeof line, "drivefw activate target=%u mode=%02X bytes=%zu hash=%s revision=%s", target,
                  mode, image.size(), hashText(image).c_str(), revision.c_str());
    sim.trace(line);
    return revision;
}

void traceRefusal(Simulator& sim, unsigned target, const char* why)
{
    sim.trace("drivefw refused target=" + std::to_string(target) + " reason=" + why);
}

void applyRevision(Drive& d, const std::string& revision)
{
    d.revision = revision;
    // Inquiry data that ends before byte 36 has no complete revision field and stays as it is; the
    // drive record changes either way.
    if (d.inquiry.size() >= kRevisionAt + 4)
        for (size_t i = 0; i < 4; ++i)
            d.inquiry[kRevisionAt + i] = static_cast<uint8_t>(revision[i]);
}

void keepDeferred(Simulator& sim, Json& fields, unsigned target, const std::vector<uint8_t>& image)
{
    if (image.empty())
        return;
    const std::string hash = hashText(image);
    fields["deferredFirmware"] = {{"bytes", image.size()}, {"hash", hash}, {"revision", microcodeRevision(image)}};
    sim.trace("drivefw deferred target=" + std::to_string(target) + " bytes=" + std::to_string(image.size()) +
              " hash=" + hash);
    sim.markChanged();
}

std::optional<std::string> activateDeferred(Simulator& sim, Json& fields, unsigned target)
{
    if (!fields.is_object() || !fields.contains("deferredFirmware"))
        return std::nullopt;
    // A copy, not a reference, because the erase that follows destroys the member while its values
    // are still needed.
    const Json deferred = fields["deferredFirmware"];
    fields.erase("deferredFirmware");
    const std::string revision = descriptionValue(deferred, "revision", std::string("0000"));
    char line[160];
    std::snprintf(line, sizeof line, "drivefw activate target=%u mode=0F bytes=%llu hash=%s revision=%s", target,
                  static_cast<unsigned long long>(descriptionNumber(deferred, "bytes", 0)),
                  descriptionValue(deferred, "hash", std::string()).c_str(), revision.c_str());
    sim.trace(line);
    sim.markChanged();
    return revision;
}

const char* addMicrocodeSegment(MicrocodeSegments& s, uint16_t target, const MicrocodeCommand& c, const uint8_t* data)
{
    if (c.offset == 0) {
        s.target = target;
        s.mode = c.mode;
        s.image.clear();
    }
    const char* refused = nullptr;
    // The offset must equal the bytes held so far: after 4096 bytes, 8192 is a gap and 2048 an
    // overlap. A change of mode in mid-image is also reported as a gap.
    if (s.mode != c.mode || c.offset > s.image.size())
        refused = "gap";
    else if (c.offset < s.image.size())
        refused = "overlap";
    if (refused != nullptr) {
        // Besides dropping the bytes this sets the mode to 0, so later segments of the same
        // download are refused too until one at offset 0 starts again.
        s = MicrocodeSegments();
        return refused;
    }
    placeMicrocode(s.image, c.offset, data, c.length);
    return nullptr;
}

} // namespace quovarn::sim
