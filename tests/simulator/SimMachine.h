#pragma once
// Small simulated machines for the simulator's own tests, and a packet
// builder that lays the driver packet out byte by byte.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/os/Platform.h"
#include "simulator/Simulator.h"

namespace quovarn::sim::testing {

using Json = nlohmann::json;

// One controller (host 0, PCI 0000:03:00.0) with an enclosure of three
// drives, a RAID 1 of drives 0 and 1 and drive 2 unconfigured.
inline Json smallMachine()
{
    return Json::parse(R"({
      "host": {"release": "5.14.0-sim"},
      "drivers": {"corvane_sas_ioctl": 250},
      "controllers": [{
        "hostNo": 0, "pci": "0000:03:00.0", "sasAddress": "0x5fffff1000a0b000", "oem": 0,
        "info": {"productName": "Test Ctrl", "serialNumber": "TSN1"},
        "energyPack": {"type": "BBU"},
        "enclosures": [{"deviceId": 252, "slots": 4}],
        "drives": [
          {"deviceId": 0, "enclosure": 252, "slot": 0, "state": "Onln", "rawBlocks": 2000000, "serial": "S0",
           "sasAddress": ["0x5fffff2000000100", "0"]},
          {"deviceId": 1, "enclosure": 252, "slot": 1, "state": "Onln", "rawBlocks": 2000000, "serial": "S1"},
          {"deviceId": 2, "enclosure": 252, "slot": 2, "state": "UGood", "rawBlocks": 2000000, "serial": "S2",
           "interface": "SATA", "media": "SSD"}],
        "arrays": [{"ref": 0, "blocksPerDrive": 1000000, "members": [0, 1]}],
        "lds": [{"targetId": 0, "name": "m", "raidLevel": 1, "drivesPerSpan": 2,
                 "spans": [{"startBlock": 0, "blocks": 1000000, "arrayRef": 0}]}]
      }]
    })");
}

inline void useMachine(const Json& j) { Simulator::instance().useMachine(machineFromJson(j)); }

// A simulated file's whole content through the OS layer, or "<reason>"
// when it cannot be opened.
inline std::string readAll(const std::string& path)
{
    FILE* f = os::platform().fopen(path.c_str(), "r");
    if (f == nullptr)
        return "<" + std::string(std::strerror(errno)) + ">";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

// The entry names of a simulated directory, "." and ".." included.
inline std::vector<std::string> names(const char* dir)
{
    std::vector<os::DirEntry> e;
    std::vector<std::string> out;
    if (os::platform().readDirectory(dir, e) != 0)
        return out;
    for (const auto& x : e)
        out.push_back(x.name);
    return out;
}

// The driver packet, written at the byte offsets of its layout.
struct Packet {
    uint8_t bytes[404] = {};

    void put(size_t off, uint64_t v, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[off + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint64_t get(size_t off, size_t width) const
    {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v |= static_cast<uint64_t>(bytes[off + i]) << (8 * i);
        return v;
    }
    // Frame byte k sits at packet offset 20 + k.
    void frame(size_t k, uint64_t v, size_t width) { put(20 + k, v, width); }
    uint64_t frame(size_t k, size_t width) const { return get(20 + k, width); }
    uint8_t status() const { return bytes[20 + 2]; }
    uint8_t scsiStatus() const { return bytes[20 + 3]; }
    uint32_t transferLength() const { return static_cast<uint32_t>(frame(20, 4)); }
    void sg(size_t i, const void* address, uint64_t length)
    {
        put(148 + 16 * i, reinterpret_cast<uintptr_t>(address), 8);
        put(148 + 16 * i + 8, length, 8);
    }

    // A DCMD: frame command 5, sg list at frame offset 40, one entry.
    static Packet dcmd(uint16_t host, uint32_t opcode, uint16_t flags, void* buf, uint32_t len,
                       const uint8_t* mbox = nullptr)
    {
        Packet p;
        p.put(0, host, 2);
        p.put(4, len != 0 ? 40 : 0, 4);
        p.put(8, len != 0 ? 1 : 0, 4);
        p.frame(0, 5, 1);
        p.frame(2, 0xFF, 1);
        p.frame(7, 1, 1);
        p.frame(16, flags, 2);
        p.frame(20, len, 4);
        p.frame(24, opcode, 4);
        if (mbox != nullptr)
            for (int i = 0; i < 12; ++i)
                p.frame(28 + i, mbox[i], 1);
        p.frame(40, reinterpret_cast<uintptr_t>(buf), 8);
        p.frame(48, len, 4);
        if (len != 0)
            p.sg(0, buf, len);
        return p;
    }

    // A drive SCSI pass-through: frame command 4, sense address at frame
    // offset 24, CDB at 32, sg list at 48.
    static Packet scsi(uint16_t host, uint8_t target, const std::vector<uint8_t>& cdb, void* buf, uint32_t len,
                       void* sense, uint32_t senseLen)
    {
        Packet p;
        p.put(0, host, 2);
        p.put(4, 48, 4);
        p.put(8, 1, 4);
        p.put(12, 24, 4);
        p.put(16, senseLen, 4);
        p.frame(0, 4, 1);
        p.frame(1, senseLen, 1);
        p.frame(2, 0xFF, 1);
        p.frame(4, target, 1);
        p.frame(6, cdb.size(), 1);
        p.frame(7, 1, 1);
        p.frame(16, 0x14, 2);
        p.frame(18, 30, 2);
        p.frame(20, len, 4);
        p.frame(24, reinterpret_cast<uintptr_t>(sense), 8);
        for (size_t i = 0; i < cdb.size() && i < 16; ++i)
            p.frame(32 + i, cdb[i], 1);
        p.frame(48, reinterpret_cast<uintptr_t>(buf), 8);
        p.frame(56, len, 4);
        p.sg(0, buf, len);
        return p;
    }
};

} // namespace quovarn::sim::testing
