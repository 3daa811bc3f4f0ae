#include "commands/flash/BootloaderHost.h"

#include "hbadata/ITUtils.h"
#include "runtime/log/DebugLog.h"

#include <cstring>
#include <vector>

namespace quovarn {
namespace {

constexpr std::uint8_t kStartOfPacket = 0x01;
constexpr std::uint8_t kEndOfPacket = 0x17;
// Start, command or status, length (2), checksum (2) and end.
constexpr std::size_t kFrameBytes = 7;
// A send-data piece leaves room for the framing and the row's address.
constexpr std::size_t kPieceOverhead = 11;
constexpr std::size_t kHeaderDigits = 12;
// Array id, row number, data length and checksum of a row line.
constexpr std::size_t kRowFieldBytes = 6;

enum : std::uint8_t {
    kCmdVerifyApplication = 0x31,
    kCmdFlashSize = 0x32,
    kCmdApplicationStatus = 0x33,
    kCmdSetActive = 0x36,
    kCmdSendData = 0x37,
    kCmdEnter = 0x38,
    kCmdProgramRow = 0x39,
    kCmdVerifyRow = 0x3A,
    kCmdExit = 0x3B,
};

// What one bootload operation keeps between its commands.
struct Session {
    const BootloaderTransport* transport = nullptr;
    std::uint8_t checksumType = kChecksumSum;
    bool arrayKnown = false;
    std::uint8_t arrayId = 0;
    std::uint16_t firstRow = 0;
    std::uint16_t lastRow = 0;
};
Session g_session;

// n bytes from 2n hexadecimal digits; false at a character that is none.
bool hexBytes(const char* text, std::size_t n, std::uint8_t* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t high = ITUtils::hexCharValue(text[2 * i], 16);
        const std::uint8_t low = ITUtils::hexCharValue(text[2 * i + 1], 16);
        if (high == 255 || low == 255)
            return false;
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The reply of n data bytes: framing, length, checksum, then the status.
int readReply(std::uint8_t command, std::uint8_t* data, std::size_t n)
{
    std::vector<std::uint8_t> reply(kFrameBytes + n, 0);
    if (g_session.transport->readData(reply.data(), static_cast<int>(reply.size())) != 0)
        return kBtldrErrTransport;
    if (reply[0] != kStartOfPacket)
        return kBtldrErrData;
    const std::size_t length = le16(&reply[2]);
    if (length > n)
        return kBtldrErrLength;
    if (reply[kFrameBytes - 1 + length] != kEndOfPacket)
        return kBtldrErrData;
    if (le16(&reply[4 + length]) != bootloaderChecksum(g_session.checksumType, reply.data(), 4 + length))
        return kBtldrErrChecksum;
    const std::uint8_t status = reply[1];
    debugPrint(4, "CyBtldr: command 0x%02x answered status 0x%02x length %u", command, status,
               static_cast<unsigned>(length));
    if (status != 0)
        return kBtldrStatusFlag | status;
    if (length != n)
        return kBtldrErrLength;
    if (n != 0)
        std::memcpy(data, &reply[4], n);
    return kBtldrSuccess;
}

// One command: its packet written, its reply of replyBytes data bytes read
// into reply (the exit command has none and reads nothing).
int transact(std::uint8_t command, const std::uint8_t* data, std::size_t n, std::uint8_t* reply,
             std::size_t replyBytes)
{
    const BootloaderTransport* t = g_session.transport;
    if (t == nullptr)
        return kBtldrErrTransport;
    const std::size_t size = kFrameBytes + n;
    if (size > t->maxTransferSize || kFrameBytes + replyBytes > t->maxTransferSize)
        return kBtldrErrLength;
    std::vector<std::uint8_t> packet(size, 0);
    packet[0] = kStartOfPacket;
    packet[1] = command;
    packet[2] = static_cast<std::uint8_t>(n);
    packet[3] = static_cast<std::uint8_t>(n >> 8);
    if (n != 0)
        std::memcpy(&packet[4], data, n);
    const std::uint16_t sum = bootloaderChecksum(g_session.checksumType, packet.data(), 4 + n);
    packet[4 + n] = static_cast<std::uint8_t>(sum);
    packet[5 + n] = static_cast<std::uint8_t>(sum >> 8);
    packet[6 + n] = kEndOfPacket;
    debugPrint(4, "CyBtldr: command 0x%02x length %u", command, static_cast<unsigned>(n));
    if (t->writeData(packet.data(), static_cast<int>(size)) != 0)
        return kBtldrErrTransport;
    if (command == kCmdExit)
        return kBtldrSuccess;
    return readReply(command, reply, replyBytes);
}

int knowArray(std::uint8_t arrayId)
{
    if (g_session.arrayKnown && g_session.arrayId == arrayId)
        return kBtldrSuccess;
    std::uint8_t size[4] = {};
    const int rc = transact(kCmdFlashSize, &arrayId, 1, size, sizeof size);
    if (rc != kBtldrSuccess)
        return rc;
    g_session.arrayKnown = true;
    g_session.arrayId = arrayId;
    g_session.firstRow = le16(size);
    g_session.lastRow = le16(size + 2);
    return kBtldrSuccess;
}

int programRow(std::uint8_t arrayId, std::uint16_t row, const std::uint8_t* data, std::size_t n)
{
    const std::size_t piece = g_session.transport->maxTransferSize - kPieceOverhead;
    std::size_t sent = 0;
    while (n - sent > piece) {
        const int rc = transact(kCmdSendData, data + sent, piece, nullptr, 0);
        if (rc != kBtldrSuccess)
            return rc;
        sent += piece;
    }
    std::vector<std::uint8_t> last(3 + n - sent);
    last[0] = arrayId;
    last[1] = static_cast<std::uint8_t>(row);
    last[2] = static_cast<std::uint8_t>(row >> 8);
    std::memcpy(&last[3], data + sent, n - sent);
    return transact(kCmdProgramRow, last.data(), last.size(), nullptr, 0);
}

} // namespace

std::uint16_t bootloaderChecksum(std::uint8_t type, const std::uint8_t* bytes, std::size_t n)
{
    if (type == kChecksumCrc16) {
        std::uint16_t crc = 0xFFFF;
        for (std::size_t i = 0; i < n; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) != 0 ? static_cast<std::uint16_t>(crc >> 1 ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
        }
        return static_cast<std::uint16_t>(~crc);
    }
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum = static_cast<std::uint16_t>(sum + bytes[i]);
    return static_cast<std::uint16_t>(0 - sum);
}

int CyBtldr_ParseHeader(std::uint32_t length, const char* line, std::uint32_t* siliconId, std::uint8_t* siliconRev,
                        std::uint8_t* checksumType)
{
    std::uint8_t b[kHeaderDigits / 2] = {};
    if (line == nullptr || length < kHeaderDigits)
        return kBtldrErrLength;
    if (!hexBytes(line, sizeof b, b) || b[5] > kChecksumCrc16)
        return kBtldrErrData;
    *siliconId = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                 static_cast<std::uint32_t>(b[2]) << 8 | b[3];
    *siliconRev = b[4];
    *checksumType = b[5];
    return kBtldrSuccess;
}

void CyBtldr_SetChecksumType(std::uint8_t type) { g_session.checksumType = type; }

int CyBtldr_StartBootloadOperation(const BootloaderTransport* transport, std::uint32_t siliconId,
                                   std::uint8_t siliconRev, std::uint32_t* bootloaderVersion)
{
    g_session.transport = transport;
    g_session.arrayKnown = false;
    if (transport == nullptr || transport->openConnection() != 0)
        return kBtldrErrTransport;
    std::uint8_t reply[8] = {};
    const int rc = transact(kCmdEnter, nullptr, 0, reply, sizeof reply);
    if (rc != kBtldrSuccess)
        return rc;
    const std::uint32_t reported = static_cast<std::uint32_t>(reply[0]) | static_cast<std::uint32_t>(reply[1]) << 8 |
                                   static_cast<std::uint32_t>(reply[2]) << 16 |
                                   static_cast<std::uint32_t>(reply[3]) << 24;
    if (reported != siliconId)
        return kBtldrErrDevice;
    if (reply[4] != siliconRev)
        return kBtldrErrVersion;
    if (bootloaderVersion != nullptr)
        *bootloaderVersion = static_cast<std::uint32_t>(reply[5]) | static_cast<std::uint32_t>(reply[6]) << 8 |
                             static_cast<std::uint32_t>(reply[7]) << 16;
    return kBtldrSuccess;
}

int CyBtldr_GetApplicationStatus(std::uint8_t appId, std::uint8_t* valid, std::uint8_t* active)
{
    std::uint8_t reply[2] = {};
    const int rc = transact(kCmdApplicationStatus, &appId, 1, reply, sizeof reply);
    if (rc == kBtldrSuccess) {
        *valid = reply[0];
        *active = reply[1];
    }
    return rc;
}

namespace {

// The bytes of a row line: array id, row number, data length, the data and
// the checksum; the line's framing, length and checksum checked.
int parseRow(std::uint32_t length, const char* line, std::vector<std::uint8_t>& b)
{
    if (line == nullptr || length < 1 + 2 * kRowFieldBytes || (length - 1) % 2 != 0)
        return kBtldrErrLength;
    if (line[0] != ':')
        return kBtldrErrCommand;
    b.assign((length - 1) / 2, 0);
    if (!hexBytes(line + 1, b.size(), b.data()))
        return kBtldrErrData;
    const std::size_t size = static_cast<std::size_t>(b[3] << 8 | b[4]);
    if (size + kRowFieldBytes != b.size())
        return kBtldrErrLength;
    std::uint8_t sum = 0;
    for (std::uint8_t v : b)
        sum = static_cast<std::uint8_t>(sum + v);
    return sum == 0 ? kBtldrSuccess : kBtldrErrChecksum;
}

} // namespace

int CyBtldr_CheckRow(std::uint32_t length, const char* line)
{
    std::vector<std::uint8_t> b;
    return parseRow(length, line, b);
}

int ProcessDataRow_v0(RowAction action, std::uint8_t appId, std::uint32_t length, const char* line,
                      RowProgress progress)
{
    std::vector<std::uint8_t> b;
    int rc = parseRow(length, line, b);
    if (rc != kBtldrSuccess)
        return rc;
    const std::uint8_t arrayId = b[0];
    const auto row = static_cast<std::uint16_t>(b[1] << 8 | b[2]);
    const std::size_t size = static_cast<std::size_t>(b[3] << 8 | b[4]);
    rc = knowArray(arrayId);
    if (rc != kBtldrSuccess)
        return rc;
    if (row < g_session.firstRow || row > g_session.lastRow)
        return kBtldrErrRow;
    if (action == RowAction::Program) {
        rc = programRow(arrayId, row, b.data() + 5, size);
        if (rc != kBtldrSuccess)
            return rc;
    }
    const std::uint8_t address[3] = {arrayId, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)};
    std::uint8_t answer = 0;
    rc = transact(kCmdVerifyRow, address, sizeof address, &answer, 1);
    if (rc != kBtldrSuccess)
        return rc;
    // The bootloader answers the checksum of the row's data; the line's
    // checksum covers the address and length bytes as well.
    const auto expected =
        static_cast<std::uint8_t>(b[5 + size] + b[0] + b[1] + b[2] + b[3] + b[4]);
    if (answer != expected)
        return kBtldrErrChecksum;
    if (progress != nullptr)
        progress(appId, arrayId, row);
    return kBtldrSuccess;
}

int CyBtldr_SetApplicationStatus(std::uint8_t appId) { return transact(kCmdSetActive, &appId, 1, nullptr, 0); }

int CyBtldr_VerifyApplication()
{
    std::uint8_t valid = 0;
    const int rc = transact(kCmdVerifyApplication, nullptr, 0, &valid, 1);
    if (rc != kBtldrSuccess)
        return rc;
    return valid != 0 ? kBtldrSuccess : kBtldrErrChecksum;
}

int CyBtldr_EndBootloadOperation()
{
    const BootloaderTransport* t = g_session.transport;
    if (t == nullptr)
        return kBtldrErrTransport;
    const int exited = transact(kCmdExit, nullptr, 0, nullptr, 0);
    const int closed = t->closeConnection() != 0 ? kBtldrErrTransport : kBtldrSuccess;
    g_session.transport = nullptr;
    g_session.arrayKnown = false;
    return exited != kBtldrSuccess ? exited : closed;
}

} // namespace quovarn
