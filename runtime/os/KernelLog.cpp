#include "runtime/os/KernelLog.h"

#include "runtime/os/Platform.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>

namespace quovarn::os {
namespace {

constexpr const char* kDevice = "/dev/kmsg";
// The largest record the device hands out in one read.
constexpr std::size_t kRecordBytes = 8192;
// A log written faster than it is read still ends the walk.
constexpr unsigned kMaxRecords = 1u << 20;

// A decimal field that ends at one of the stop characters; false for an
// empty field, a non-digit or a value beyond 64 bits.
bool decimalField(const char* data, std::size_t size, std::size_t& at, std::uint64_t& value)
{
    value = 0;
    const std::size_t start = at;
    while (at < size && data[at] >= '0' && data[at] <= '9') {
        const std::uint64_t digit = static_cast<std::uint64_t>(data[at] - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
        ++at;
    }
    return at > start && at < size && (data[at] == ',' || data[at] == ';');
}

} // namespace

bool parseKernelLogRecord(const char* data, std::size_t size, KernelLogRecord& out)
{
    if (data == nullptr)
        return false;
    std::size_t at = 0;
    std::uint64_t fields[3];
    for (std::uint64_t& field : fields) {
        if (!decimalField(data, size, at, field) || data[at] != ',')
            return false;
        ++at;
    }
    // The flags and any fields a newer kernel adds, up to the text.
    const void* semicolon = std::memchr(data + at, ';', size - at);
    if (semicolon == nullptr)
        return false;
    at = static_cast<std::size_t>(static_cast<const char*>(semicolon) - data) + 1;
    const void* end = std::memchr(data + at, '\n', size - at);
    const std::size_t textEnd = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - data) : size;
    if (fields[0] > 0xFFFFFFFFu)
        return false;
    out.priority = static_cast<unsigned>(fields[0]);
    out.sequence = fields[1];
    out.microseconds = fields[2];
    out.text.assign(data + at, textEnd - at);
    return true;
}

int readKernelLog(const std::function<void(const KernelLogRecord&)>& each)
{
    Platform& p = platform();
    const int fd = p.open(kDevice, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> buffer(kRecordBytes);
    for (unsigned records = 0; records < kMaxRecords;) {
        const ssize_t n = p.read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Records overwritten before they were read: the next one follows.
            if (errno == EPIPE)
                continue;
            break; // EAGAIN: nothing left; anything else ends the walk too
        }
        if (n == 0)
            break;
        ++records;
        KernelLogRecord record;
        if (parseKernelLogRecord(buffer.data(), static_cast<std::size_t>(n), record))
            each(record);
    }
    p.close(fd);
    return 0;
}

bool bootTime(struct timespec* out)
{
    if (out == nullptr)
        return false;
    Platform& p = platform();
    struct timespec now {}, sinceBoot {};
    if (p.clockGettime(CLOCK_REALTIME, &now) != 0 || p.clockGettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return false;
    std::int64_t ns = (static_cast<std::int64_t>(now.tv_sec) - sinceBoot.tv_sec) * 1000000000 +
                      (now.tv_nsec - sinceBoot.tv_nsec);
    if (ns < 0)
        ns = 0;
    out->tv_sec = static_cast<time_t>(ns / 1000000000);
    out->tv_nsec = static_cast<long>(ns % 1000000000);
    return true;
}

std::string kernelLogLocalTime(const struct timespec& boot, std::uint64_t microseconds)
{
    const std::uint64_t ns = static_cast<std::uint64_t>(boot.tv_nsec) + (microseconds % 1000000) * 1000;
    const time_t seconds = boot.tv_sec + static_cast<time_t>(microseconds / 1000000) +
                           static_cast<time_t>(ns / 1000000000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return "0000-00-00 00:00:00";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace quovarn::os
