#include "commands/flash/MicrocodeCdb.h"

namespace quovarn::microcode {
namespace {

constexpr std::uint8_t kWriteBuffer10 = 0x3B;
constexpr std::uint8_t kWriteBuffer16 = 0x96;
constexpr std::uint8_t kAtaPassThrough12 = 0xA1;
constexpr std::uint8_t kPioDataOut = 0x0A;      // protocol 4 in bits 1-4
constexpr std::uint8_t kToDeviceInBlocks = 0x06; // T_DIR 0, BYT_BLOK 1, T_LENGTH in the count field
constexpr std::uint8_t kDevice = 0xA0;
constexpr std::uint8_t kDownloadMicrocode = 0x92;

void putBe(std::uint8_t* at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

} // namespace

Cdb writeBuffer10(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length)
{
    Cdb c;
    c.bytes[0] = kWriteBuffer10;
    c.bytes[1] = mode;
    c.bytes[2] = bufferId;
    putBe(c.bytes + 3, offset, 3);
    putBe(c.bytes + 6, length, 3);
    c.length = 10;
    return c;
}

Cdb writeBuffer16(std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length)
{
    Cdb c;
    c.bytes[0] = kWriteBuffer16;
    c.bytes[1] = mode;
    putBe(c.bytes + 6, offset, 4);
    putBe(c.bytes + 10, length, 4);
    c.bytes[14] = bufferId;
    c.length = 16;
    return c;
}

Cdb writeBuffer(bool longForm, std::uint8_t mode, std::uint8_t bufferId, std::uint32_t offset, std::uint32_t length)
{
    return longForm ? writeBuffer16(mode, bufferId, offset, length) : writeBuffer10(mode, bufferId, offset, length);
}

bool fitsWriteBuffer10(std::uint32_t offset, std::uint32_t length)
{
    return offset <= kMost24Bit && length <= kMost24Bit;
}

Cdb ataDownloadMicrocode(std::uint8_t offline, std::uint8_t subcommand, std::uint32_t blocks,
                         std::uint32_t blockOffset)
{
    Cdb c;
    c.bytes[0] = kAtaPassThrough12;
    c.bytes[1] = kPioDataOut;
    c.bytes[2] = static_cast<std::uint8_t>((offline & 0x03) << 6 | kToDeviceInBlocks);
    c.bytes[3] = subcommand;
    c.bytes[4] = static_cast<std::uint8_t>(blocks);
    c.bytes[5] = static_cast<std::uint8_t>(blocks >> 8);
    c.bytes[6] = static_cast<std::uint8_t>(blockOffset);
    c.bytes[7] = static_cast<std::uint8_t>(blockOffset >> 8);
    c.bytes[8] = kDevice;
    c.bytes[9] = kDownloadMicrocode;
    c.length = 12;
    return c;
}

std::uint64_t roundUpToBlocks(std::uint64_t length) { return (length + kBlock - 1) / kBlock * kBlock; }

bool chunkBytesFromKib(long long kib, std::uint32_t& bytes)
{
    // The product is formed wide, so neither a negative N nor an overflow
    // gets through.
    if (kib <= 0 || kib > static_cast<long long>(0xFFFFFFFFu / 1024))
        return false;
    bytes = static_cast<std::uint32_t>(kib * 1024);
    return true;
}

} // namespace quovarn::microcode
