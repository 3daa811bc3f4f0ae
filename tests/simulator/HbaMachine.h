#pragma once
// A small machine with HBAs for the simulated mpt3sas driver's tests, and
// the driver's records laid out byte by byte at the offsets of their
// layouts (not through the simulator's structs, so a wrong offset on either
// side fails a test).

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "runtime/os/Platform.h"
#include "simulator/Simulator.h"
#include "tests/simulator/SimMachine.h"
#include "tests/support/TempDir.h"

namespace quovarn::sim::testing {

// The driver loaded; one Corvane controller (host 0, 0000:03:00.0), an IT
// HBA (ioc 0, host 2, 0000:41:00.0) and an IR3 HBA with integrated RAID
// (ioc 1, host 3, 0000:42:00.0).
inline Json hbaMachine()
{
    Json m = smallMachine();
    m["mpt3sas"] = {{"version", "43.100.00.00"}};
    m["hbas"] = Json::parse(R"([
      {"flavour": "IT", "ioc": 0, "hostNo": 2, "pci": "0000:41:00.0", "deviceId": "0x00E6", "revision": 2,
       "subsystemId": "0x4100", "sasAddress": "0x5fffff1000e0f000", "phys": 16,
       "firmware": "24.00.00.00", "bios": "10.00.00.00", "pcie": {"maxSpeed": 4, "maxWidth": 8, "speed": 3, "width": 4}},
      {"flavour": "IR3", "ioc": 1, "hostNo": 3, "pci": "0000:42:00.0", "deviceId": "0x0097",
       "sasAddress": "0x5fffff1000f10000", "phys": 8, "firmware": "24.00.00.00", "bios": "10.00.00.00",
       "iocFacts": {"IOCCapabilities": "0x1000", "MaxVolumes": 2}}
    ])");
    return m;
}

inline os::Platform& P() { return os::platform(); }

inline int openNode() { return P().open("/dev/mpt3ctl", O_RDWR); }

inline void put(uint8_t* p, size_t off, uint64_t v, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        p[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint64_t get(const uint8_t* p, size_t off, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(p[off + i]) << (8 * i);
    return v;
}

// A control record: the 12-byte header (ioc number, port 0, max_data_size)
// and a payload.
struct ControlRecord {
    std::vector<uint8_t> bytes;

    ControlRecord(uint32_t ioc, size_t payload, uint32_t maxData) : bytes(12 + payload, 0)
    {
        put(bytes.data(), 0, ioc, 4);
        put(bytes.data(), 8, maxData, 4);
    }
    uint64_t payload(size_t off, size_t width) const { return get(bytes.data(), 12 + off, width); }
};

// MPT3COMMAND: the packet and the request frame at offset 68, with the
// host's buffers.
struct Command {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> reply;
    std::vector<uint8_t> dataIn;
    std::vector<uint8_t> dataOut;
    std::vector<uint8_t> sense;

    Command(uint32_t ioc, const std::vector<uint8_t>& frame, uint32_t timeout = 180, size_t replySize = 256)
        : bytes(71 + frame.size(), 0), reply(replySize, 0xEE)
    {
        put(bytes.data(), 0, ioc, 4);
        put(bytes.data(), 12, timeout, 4);
        std::memcpy(bytes.data() + 68, frame.data(), frame.size());
        put(bytes.data(), 64, frame.size() / 4, 4);
    }
    // Points the packet at the buffers as they are now.
    uint8_t* packet()
    {
        put(bytes.data(), 16, reinterpret_cast<uintptr_t>(reply.empty() ? nullptr : reply.data()), 8);
        put(bytes.data(), 24, reinterpret_cast<uintptr_t>(dataIn.empty() ? nullptr : dataIn.data()), 8);
        put(bytes.data(), 32, reinterpret_cast<uintptr_t>(dataOut.empty() ? nullptr : dataOut.data()), 8);
        put(bytes.data(), 40, reinterpret_cast<uintptr_t>(sense.empty() ? nullptr : sense.data()), 8);
        put(bytes.data(), 48, reply.size(), 4);
        put(bytes.data(), 52, dataIn.size(), 4);
        put(bytes.data(), 56, dataOut.size(), 4);
        put(bytes.data(), 60, sense.size(), 4);
        return bytes.data();
    }
    uint64_t r(size_t off, size_t width) const { return get(reply.data(), off, width); }
    uint16_t iocStatus() const { return static_cast<uint16_t>(r(14, 2)); }
};

// A 12-byte facts request: function in byte 3, PORT FACTS's port in byte 6.
inline std::vector<uint8_t> factsFrame(uint8_t function, uint8_t port = 0)
{
    std::vector<uint8_t> f(12, 0);
    f[3] = function;
    f[6] = port;
    return f;
}

// The 28-byte CONFIG frame at the offsets of its layout: Action 0,
// Function 3, ExtPageLength 4-5, ExtPageType 6, the page header 20-23
// (PageVersion, PageLength, PageNumber, PageType), PageAddress 24-27.
// CONFIG actions.
enum : uint8_t { kHeader = 0, kReadCurrent = 1, kWriteCurrent = 2, kDefault = 3, kWriteNvram = 4, kReadDefault = 5,
                 kReadNvram = 6 };

inline std::vector<uint8_t> configFrame(uint8_t action, uint8_t type, uint8_t number, uint32_t address = 0,
                                 uint8_t extType = 0, uint16_t words = 0)
{
    std::vector<uint8_t> f(28, 0);
    f[0] = action;
    f[3] = 0x04;
    if (type == 0x0F) {
        put(f.data(), 4, words, 2);
        f[6] = extType;
    } else {
        f[21] = static_cast<uint8_t>(words);
    }
    f[22] = number;
    f[23] = type;
    put(f.data(), 24, address, 4);
    return f;
}

// A test on one machine and an open control node, with the trace of its
// requests.
class HbaNodeTest : public ::testing::Test {
protected:
    void SetUp() override { Simulator::instance().traceTo(dir.file("trace")); }
    void TearDown() override
    {
        if (fd >= 0)
            P().close(fd);
        Simulator::instance().traceTo("");
    }
    void use(const Json& m)
    {
        if (fd >= 0)
            P().close(fd);
        useMachine(m);
        fd = openNode();
        ASSERT_GE(fd, 0) << std::strerror(errno);
    }
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream in(dir.read("trace"));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    quovarn::test::TempDir dir;
    int fd = -1;
};

constexpr unsigned long kIocInfo = 0xC05C4C11;
constexpr unsigned long kCommand = 0xC0484C14;
constexpr unsigned long kHardReset = 0xC00C4C18;

} // namespace quovarn::sim::testing
