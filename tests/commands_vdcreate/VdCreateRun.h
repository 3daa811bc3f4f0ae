#pragma once
// A simulated controller with unconfigured drives for the create command:
// runs quovarn-sim with a state kept between runs (so that the next run's
// /c0 show sees what the command made), and reads the trace: the requests
// and the bytes of the configuration writes.

#include "tests/support/RunProgram.h"
#include "tests/support/SimRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef QUOVARN_SIM_BIN

namespace quovarn::test {

using Json = nlohmann::ordered_json;

constexpr uint64_t kTenGiB = 20971520; // 512-byte blocks

// One drive of enclosure 252.
inline Json simDrive(int id, int slot, const char* media = "HDD", const char* intf = "SAS", int blockSize = 512)
{
    return Json{{"deviceId", id},       {"enclosure", 252},         {"enclosureIndex", 1}, {"slot", slot},
                {"interface", intf},    {"media", media},           {"state", "UGood"},
                {"rawBlocks", blockSize == 512 ? kTenGiB : kTenGiB / 8}, {"blockSize", blockSize}};
}

// Slots 0-7: SAS HDDs (ids 20-27); 8, 9: SATA SSDs (28, 29); 10: a SAS HDD
// of 4096-byte blocks (30); 11: a secured SAS HDD (31). Ten GiB each.
inline Json testController()
{
    Json drives = Json::array();
    for (int s = 0; s < 8; ++s)
        drives.push_back(simDrive(20 + s, s));
    drives.push_back(simDrive(28, 8, "SSD", "SATA"));
    drives.push_back(simDrive(29, 9, "SSD", "SATA"));
    drives.push_back(simDrive(30, 10, "HDD", "SAS", 4096));
    Json secured = simDrive(31, 11);
    secured["secured"] = 1;
    drives.push_back(secured);
    return Json{{"hostNo", 0},
                {"pci", "0000:03:00.0"},
                {"driver", "corvane_sas"},
                {"procName", "corvane_sas"},
                {"sasAddress", "0x500605b000a0b000"},
                {"enclosures", Json::array({Json{{"deviceId", 252}, {"index", 1}, {"slots", 16}}})},
                {"drives", drives},
                {"mfcFields", Json{{"defaultStripeSize", 7}, {"powerSavingOption", 255}}},
                {"info", Json::object()}};
}

class VdCreateRun : public testing::Test {
protected:
    void SetUp() override { controller = testController(); }

    // Writes the machine and forgets the state of earlier runs.
    void fresh()
    {
        Json machine = {{"host", {{"release", "5.14.0-sim"}}},
                        {"drivers", {{"corvane_sas_ioctl", 250}, {"corvane_swr_ioctl", 0}}},
                        {"controllers", Json::array({controller})}};
        dir.write("machine.json", machine.dump());
        std::remove(dir.file("state.json").c_str());
        started = true;
    }

    // One run on the state the runs before it left; the trace holds this run only.
    RunResult run(std::vector<std::string> args)
    {
        if (!started)
            fresh();
        std::remove(dir.file("trace").c_str());
        return runProgram(QUOVARN_SIM_BIN, simRunOptions(dir, std::move(args)));
    }

    // "/c0 add vd r1 ..." as one argument list.
    RunResult runWords(const std::string& command, bool json = false)
    {
        std::vector<std::string> args;
        size_t at = 0;
        while (at < command.size()) {
            size_t end = command.find(' ', at);
            if (end == std::string::npos)
                end = command.size();
            if (end > at)
                args.push_back(command.substr(at, end - at));
            at = end + 1;
        }
        if (json)
            args.push_back("J");
        return run(args);
    }

    std::vector<std::string> traceLines(const std::string& text) const
    {
        std::vector<std::string> v;
        for (const auto& line : splitLines(dir.read("trace")))
            if (line.find(text) != std::string::npos)
                v.push_back(line);
        return v;
    }
    size_t requests(const std::string& opcode) const { return traceLines("cvf node=sas host=0 frame=5 opcode=" + opcode).size(); }

    // The bytes of each write of the opcode, in order.
    std::vector<std::vector<uint8_t>> written(const std::string& opcode) const
    {
        std::vector<std::vector<uint8_t>> all;
        const std::string head = "cvfdata dcmd=" + opcode + " bytes=";
        for (const auto& line : traceLines(head)) {
            std::vector<uint8_t> bytes;
            for (size_t i = head.size(); i + 1 < line.size(); i += 2)
                bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
            all.push_back(bytes);
        }
        return all;
    }

    // /c0 add vd <options> in J on a fresh machine: refused with the exit
    // status and description, and no configuration written.
    void expectRefused(const std::string& options, int exit, const std::string& description)
    {
        fresh();
        RunResult r = runWords("/c0 add vd " + options, true);
        EXPECT_EQ(r.exitStatus, exit) << r.out;
        if (!description.empty()) {
            EXPECT_EQ(status(r)["Description"], description);
        }
        EXPECT_EQ(requests("0x04020000"), 0u);
    }

    static Json document(const RunResult& r) { return Json::parse(r.out).at("Controllers").at(0); }
    static Json status(const RunResult& r) { return document(r).at("Command Status"); }

    // The /c0 show table of the next run.
    Json showTable(const char* table)
    {
        RunResult r = run({"/c0", "show", "J"});
        Json data = document(r)["Response Data"];
        return data.contains(table) ? data[table] : Json::array();
    }

    Json controller;
    TempDir dir;
    bool started = false;
};

// Little-endian fields of a written record.
inline unsigned le(const std::vector<uint8_t>& b, size_t at, int width)
{
    unsigned v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | (at + i < b.size() ? b[at + i] : 0u);
    return v;
}
inline uint64_t le64(const std::vector<uint8_t>& b, size_t at)
{
    return le(b, at, 4) | (static_cast<uint64_t>(le(b, at + 4, 4)) << 32);
}

// The configuration record as the firmware reads it: a 32-byte head (size,
// array count and record size, VD count and size, spare count and size),
// then the arrays, the VDs and the spares.
struct ConfigRecord {
    std::vector<uint8_t> b;
    unsigned arrays() const { return le(b, 4, 2); }
    unsigned arraySize() const { return le(b, 6, 2); }
    unsigned vds() const { return le(b, 8, 2); }
    unsigned spares() const { return le(b, 12, 2); }
    size_t array(unsigned i) const { return 32 + i * arraySize(); }
    unsigned arrayDrives(unsigned i) const { return le(b, array(i) + 8, 1); }
    unsigned arrayDrive(unsigned i, unsigned k) const { return le(b, array(i) + 32 + 8 * k, 2); }
    size_t vd() const { return 32 + arrays() * arraySize(); }
    std::string name() const { return std::string(reinterpret_cast<const char*>(b.data() + vd() + 4)).substr(0, 15); }
    unsigned prl() const { return b.at(vd() + 32); }
    unsigned stripe() const { return b.at(vd() + 35); }
    unsigned perSpan() const { return b.at(vd() + 36); }
    unsigned spanDepth() const { return b.at(vd() + 37); }
    unsigned sscType() const { return b.at(vd() + 47); }
    uint64_t spanStart(unsigned s) const { return le64(b, vd() + 64 + 24 * s); }
    uint64_t spanBlocks(unsigned s) const { return le64(b, vd() + 64 + 24 * s + 8); }
    size_t spare(unsigned i) const { return vd() + 256 * vds() + 40 * i; }
    unsigned spareDrive(unsigned i) const { return le(b, spare(i), 2); }
    unsigned spareType(unsigned i) const { return b.at(spare(i) + 4); }
};

} // namespace quovarn::test

#endif
