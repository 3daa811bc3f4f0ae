// The VPD area of an HBA's manufacturing page 1 as its description gives
// it: the whole 256 bytes in hex, or an identifier string with read-only
// and read-write keywords, the read-only resource closed by its checksum
// keyword "RV", and the end tag (PCI VPD; 16-bit lengths little-endian).

#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/hba/HbaModel.h"
#include "simulator/record/FieldTable.h"

namespace quovarn::sim {
namespace {

// Builds the area front to back in one growing vector: identifier string, read-only keywords,
// read-write keywords, end tag, then zeros up to the full size. The order matters, because the
// checksum sums up what the vector holds when the read-only resource is closed. Input of the wrong
// form is refused with an exception, so a returned area is either empty or exactly 256 bytes long.
constexpr size_t kAreaBytes = 256;
constexpr uint8_t kTagIdString = 0x82;
constexpr uint8_t kTagReadOnly = 0x90;
constexpr uint8_t kTagReadWrite = 0x91;
constexpr uint8_t kTagEnd = 0x78;

void putLength(std::vector<uint8_t>& out, size_t at, size_t length)
{
    // Low byte first: a length of 300 (0x012C) is stored as 2C 01.
    out[at] = static_cast<uint8_t>(length & 0xFF);
    out[at + 1] = static_cast<uint8_t>(length >> 8);
}

// A large resource of keywords; with the checksum, "RV" closes it with the
// byte that makes the sum of the area so far 0 modulo 256.
void resource(std::vector<uint8_t>& out, uint8_t tag, const Json& keywords, bool checksum, const std::string& what)
{
    if (!keywords.is_array())
        throw DescriptionError(what, "must be a list");
    out.push_back(tag);
    // The length is known only after the keywords, so two zero bytes hold its place until
    // putLength fills them.
    const size_t lengthAt = out.size();
    out.push_back(0);
    out.push_back(0);
    for (size_t i = 0; i < keywords.size(); ++i) {
        const Json& k = keywords[i];
        const std::string at = what + "[" + std::to_string(i) + "]";
        if (!k.is_object() || !k.contains("keyword") || !k["keyword"].is_string() || !k.contains("data") ||
            !k["data"].is_string())
            throw std::invalid_argument(at + " must be {\"keyword\", \"data\"} texts");
        for (const auto& member : k.items())
            if (member.key() != "keyword" && member.key() != "data")
                throw DescriptionError(at, std::string("unknown member ") + member.key());
        const std::string keyword = k["keyword"].get<std::string>();
        const std::string data = k["data"].get<std::string>();
        if (keyword.size() != 2)
            throw DescriptionError(at + ".keyword", "must be two characters");
        // The data length is stored in one byte, so 255 is the most it can tell.
        if (data.size() > 0xFF)
            throw DescriptionError(at + ".data", "is longer than 255 characters");
        out.insert(out.end(), keyword.begin(), keyword.end());
        out.push_back(static_cast<uint8_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    // Room for the checksum is added before the length is set, so the length includes it.
    if (checksum) {
        out.push_back('R');
        out.push_back('V');
        out.push_back(1);
        out.push_back(0);
    }
    // Tag and length field are not counted: one keyword with 2 data bytes takes 5 bytes and "RV"
    // 4, so the length is 9.
    putLength(out, lengthAt, out.size() - lengthAt - 2);
    if (checksum) {
        // Runs after putLength because the length bytes are part of the sum. The last byte is
        // still 0 here: a sum of 0x3A gives 0xC6, and a sum of 0 gives 0 after the cast.
        uint8_t sum = 0;
        for (uint8_t b : out)
            sum = static_cast<uint8_t>(sum + b);
        out.back() = static_cast<uint8_t>(0x100 - sum);
    }
}

} // namespace

std::vector<uint8_t> vpdAreaFrom(const Json& vpd)
{
    std::vector<uint8_t> out;
    // No description gives an empty vector, not 256 zero bytes, so callers can tell the two apart.
    if (vpd.is_null())
        return out;
    if (vpd.is_string()) {
        out = bytesFromHex(vpd.get<std::string>());
    } else if (vpd.is_object()) {
        for (const auto& member : vpd.items())
            if (member.key() != "idString" && member.key() != "readOnly" && member.key() != "readWrite" &&
                member.key() != "checksum" && member.key() != "endTag")
                throw std::invalid_argument("vpd: unknown member " + member.key());
        // Without "idString" the resource is still written, with length 0.
        const std::string id = descriptionValue(vpd, "idString", std::string());
        out.push_back(kTagIdString);
        out.push_back(0);
        out.push_back(0);
        putLength(out, 1, id.size());
        out.insert(out.end(), id.begin(), id.end());
        if (vpd.contains("readOnly"))
            resource(out, kTagReadOnly, vpd["readOnly"], descriptionBit(vpd, "checksum", true), "vpd.readOnly");
        if (vpd.contains("readWrite"))
            resource(out, kTagReadWrite, vpd["readWrite"], false, "vpd.readWrite");
        if (descriptionBit(vpd, "endTag", true))
            out.push_back(kTagEnd);
    } else {
        throw DescriptionError("vpd", "must be a hex text or an object");
    }
    // Must come before the resize, which would silently cut a longer area; a shorter one is filled
    // with zeros.
    if (out.size() > kAreaBytes)
        throw DescriptionError("vpd", "is longer than the 256-byte VPD area");
    out.resize(kAreaBytes, 0);
    return out;
}

} // namespace quovarn::sim
