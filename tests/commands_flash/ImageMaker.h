#pragma once
// Firmware package and energy-pack image fixtures made by the tests: a
// component header of 1084 bytes (signature 0, code 16, length 24, version
// offset 28, environment offset 40; energy-pack extension at 48-85), the
// version text and the environment block behind it. Nothing here comes
// from a real product: signatures, codes and versions are made up.

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quovarn::test {

using Bytes = std::vector<std::uint8_t>;

// The signature the simulated controller reports, as text and as its word.
constexpr const char* kSignature = "QVB2";
constexpr std::uint32_t kCheckWord = 0x32425651;

struct ComponentSpec {
    std::string code;                 // four characters
    std::string version;              // at byte 128 of the component
    std::vector<std::string> env;     // key=value texts at byte 256
    std::uint32_t length = 65536;     // bytes of the component, header included
    std::string signature = kSignature;
    // Written into the header instead of the real values when set.
    std::int64_t lengthField = -1;
    std::int64_t versionField = -1;
    std::int64_t envField = -1;
    std::int64_t envCountField = -1;
};

inline void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

inline Bytes component(const ComponentSpec& s)
{
    Bytes b(s.length, 0);
    for (std::size_t i = 1084; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + s.code[0]);
    std::memcpy(b.data(), s.signature.data(), 4);
    std::memcpy(b.data() + 16, s.code.data(), s.code.size() < 4 ? s.code.size() : 4);
    put32(b, 24, s.lengthField >= 0 ? static_cast<std::uint32_t>(s.lengthField) : s.length);
    put32(b, 28, s.versionField >= 0 ? static_cast<std::uint32_t>(s.versionField) : 128);
    std::memset(b.data() + 128, 0, 128);
    std::memcpy(b.data() + 128, s.version.data(), s.version.size());
    put32(b, 40, s.envField >= 0 ? static_cast<std::uint32_t>(s.envField) : 256);
    std::size_t at = 260;
    for (const std::string& e : s.env) {
        std::memcpy(b.data() + at, e.data(), e.size());
        b[at + e.size()] = 0;
        at += e.size() + 1;
    }
    b[at++] = 0;
    put32(b, 256, s.envCountField >= 0 ? static_cast<std::uint32_t>(s.envCountField)
                                       : static_cast<std::uint32_t>(at - 260));
    return b;
}

inline Bytes package(const std::vector<ComponentSpec>& parts)
{
    Bytes all;
    for (const ComponentSpec& s : parts) {
        const Bytes b = component(s);
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

inline Bytes randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 g(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(g());
    return b;
}

// The reflected CRC-32 from 0, not inverted, over bytes 0-55 and 60 up to n.
inline std::uint32_t imageCrc(const Bytes& b, std::size_t n)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= 56 && i < 60)
            continue;
        crc ^= b[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

// An energy-pack image: one "BQMI" component of firmware bytes followed by
// VPD bytes; with the extension ("FEXP") the header carries the module
// version and both lengths, and a CRC that is deliberately wrong.
struct PackImage {
    bool extension = true;
    std::string moduleVersion = "41023.06";
    std::uint32_t firmwareLength = 4096;
    std::uint32_t vpdLength = 64;
    std::int64_t firmwareField = -1;
    std::string code = "BQMI";
    std::string signature = kSignature;
};

inline Bytes energyPackImage(const PackImage& s)
{
    ComponentSpec c;
    c.code = s.code;
    c.signature = s.signature;
    c.version = "";
    c.length = s.firmwareLength + s.vpdLength;
    Bytes b = component(c);
    if (s.extension) {
        std::memcpy(b.data() + 48, "FEXP", 4);
        put32(b, 56, 0xDEADBEEF);
        std::memset(b.data() + 62, 0, 8);
        std::memcpy(b.data() + 62, s.moduleVersion.data(), s.moduleVersion.size() < 8 ? s.moduleVersion.size() : 8);
        put32(b, 78, s.firmwareField >= 0 ? static_cast<std::uint32_t>(s.firmwareField) : s.firmwareLength);
        put32(b, 82, s.vpdLength);
    }
    for (std::uint32_t i = 0; i < s.vpdLength; ++i)
        b[s.firmwareLength + i] = static_cast<std::uint8_t>(0xA0 + i);
    return b;
}

// The FNV-1a hash the simulator's trace gives a flashed image.
inline std::uint64_t fnv1a(const Bytes& b, std::size_t from = 0, std::size_t n = SIZE_MAX)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = from; i < b.size() && i - from < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace quovarn::test
