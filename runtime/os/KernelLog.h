#pragma once
// The kernel's message log, read record by record from its record device
// through the platform seam: no shell, no program, nothing blocks.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace quovarn::os {

struct KernelLogRecord {
    unsigned priority = 0;          // facility and level, as the syslog prefix
    std::uint64_t sequence = 0;
    std::uint64_t microseconds = 0; // since boot
    std::string text;               // the message, without the dictionary lines
};

// One record as the device gives it: "prio,seq,usec,flags[,...];text\n",
// then dictionary lines that begin with a blank. False when the head is not
// of that form.
bool parseKernelLogRecord(const char* data, std::size_t size, KernelLogRecord& out);

// Calls each for every record of "/dev/kmsg", oldest first, read with the
// device opened non-blocking until it answers that nothing is left.
// 0 when the log was read; -1 (errno set) when it cannot be opened, as
// under restricted access to the kernel log.
int readKernelLog(const std::function<void(const KernelLogRecord&)>& each);

// The wall-clock time at which the system booted (real-time clock less the
// time since boot); false when a clock cannot be read.
bool bootTime(struct timespec* out);

// "YYYY-MM-DD HH:MM:SS" of a record's stamp in local time, from the boot time.
std::string kernelLogLocalTime(const struct timespec& boot, std::uint64_t microseconds);

} // namespace quovarn::os
